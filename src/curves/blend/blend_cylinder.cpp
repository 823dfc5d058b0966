// The blend cylinder: the arc's through point on its curve, where the input
// curves meet the cylinder, the cylinder's height, seam and tangent senses,
// and the cylinder as a kernel solid.

#include <cmath>
#include <vector>

#include "curves/blend/blend_steps.h"
#include "curves/projected/cproj.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/es_curves.h"
#include "document/part.h"
#include "document/rm.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/mtx3.h"
#include "numerics/layouts.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/dplane.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"


namespace {

using blend::Services;

[[noreturn]] void RaiseCyl(int code, const char* text) {
  ERROR_raise("ModlCurve_CircularBlendCurveServices", __LINE__, code, "%s", text);
}

// After the call f0 leads from part to kernel units and f1 back again. Both are preset to 1.
void KernelScale(double* f0, double* f1) {
  *f0 = *f1 = 1.0;
  PART_ask_kv_scale_factors(CONTEXT_ask_work_part(), f1, f0);  // kernel-to-part comes first
}

// Unit direction of the cylinder axis: the plane normal, or the z axis when there is no plane.
void AxisOf(Services* s, double n[3]) {
  n[0] = n[1] = 0.0;
  n[2] = 1.0;
  if (s->m_planeTag) DPLANE_ask_direction(s->m_planeTag, n);
  VEC3_unitize(n, 1e-10, nullptr, n);
}

// The stored matrix has the arc's axes as columns.
void AbsoluteCentre(Services* s, double c[3]) {
  // The centre is stored in the axes of the arc's own matrix, so it has to be turned into absolute
  // coordinates before it is compared with points on the curves.
  Vorn::Math::Orientation::of(s->m_solvedArcMatrix).transposed().apply_transpose(s->m_solvedArcCenterRadius, c);
}

// Signed distance of a point from the cylinder surface (positive outside).
double RadialGap(const double p[3], const double c[3], const double n[3], double r, double* axial) {
  double w[3];
  Vorn::Math::difference(p, c, w);
  // The axis must have unit length for this split into axial and radial parts. With c at the
  // origin, n = (0, 0, 1) and r = 3, the point (5, 0, 7) has axial height 7 and a gap of 2.
  const double h = Vorn::Math::dot(w, n);
  if (axial) *axial = h;
  double radial[3];
  Vorn::Math::add_scaled(w, -h, n, radial);
  return Vorn::Math::length(radial) - r;
}

// Parameters where the curve meets the cylinder: crossings and touches.
std::vector<double> CylinderHits(OZ_CURVE_struct_s* c, const double centre[3], const double n[3], double r,
                                 double halfHeight, double tol) {
  double lim[2];
  evcrvp(c, lim);
  // The curve is sampled at 257 equally spaced parameters. Sign changes of the gap between
  // neighbours are bisected and minima of its size are searched for touches. Two crossings inside
  // one step show no sign change and depend on the second search.
  constexpr int kSteps = 256;
  auto gap = [&](double t) {
    double p[3];
    evcrve(c, 0, t, p);
    return RadialGap(p, centre, n, r, nullptr);
  };
  std::vector<double> ts, gs;
  for (int i = 0; i <= kSteps; ++i) {
    ts.push_back(lim[0] + (lim[1] - lim[0]) * i / kSteps);
    gs.push_back(gap(ts.back()));
  }
  std::vector<double> hits;
  // Gate for every candidate: it must lie on the surface within the tolerance, within the half
  // height along the axis, and not repeat an earlier hit. The parameter tolerance grows with t,
  // from 1e-9 at t = 0 to 1e-8 at t = 9.
  auto keep = [&](double t) {
    double p[3], h = 0.0;
    evcrve(c, 0, t, p);
    if (std::fabs(RadialGap(p, centre, n, r, &h)) > tol || std::fabs(h) > halfHeight) return;
    for (double u : hits)
      if (std::fabs(u - t) <= 1e-9 * (1.0 + std::fabs(t))) return;
    hits.push_back(t);
  };
  for (int i = 0; i < kSteps; ++i) {
    // A sample exactly on the surface makes the product below zero rather than negative, so it is
    // recorded here. The last sample has no interval of its own and is checked after the loop.
    if (gs[i] == 0.0) keep(ts[i]);
    if (gs[i] * gs[i + 1] < 0.0) {
      double a = ts[i], b = ts[i + 1], ga = gs[i];
      for (int k = 0; k < 80; ++k) {
        const double m = 0.5 * (a + b), gm = gap(m);
        // The end a moves only to points with the same sign of the gap, so the crossing stays
        // between a and b through the 80 halvings.
        if ((gm < 0.0) == (ga < 0.0)) a = m, ga = gm;
        else b = m;
      }
      keep(0.5 * (a + b));
    }
  }
  if (gs[kSteps] == 0.0) keep(ts[kSteps]);
  // Touches: local minima of the gap's size.
  for (int i = 0; i <= kSteps; ++i) {
    // A crossing is usually a minimum of the size as well, and is then found a second time. The
    // duplicate test in keep removes it.
    const double here = std::fabs(gs[i]);
    const bool left = i == 0 || here <= std::fabs(gs[i - 1]);
    const bool right = i == kSteps || here <= std::fabs(gs[i + 1]);
    if (!left || !right) continue;
    double a = ts[i > 0 ? i - 1 : i], b = ts[i < kSteps ? i + 1 : i];
    // Golden section factor, about 0.618: each round keeps that share of the interval. The limit
    // of 100 rounds ends the search where large parameters cannot be told apart down to 1e-14.
    const double phi = 0.5 * (std::sqrt(5.0) - 1.0);
    for (int k = 0; k < 100 && b - a > 1e-14; ++k) {
      const double x1 = b - phi * (b - a), x2 = a + phi * (b - a);
      if (std::fabs(gap(x1)) < std::fabs(gap(x2))) b = x2;
      else a = x1;
    }
    keep(0.5 * (a + b));
  }
  return hits;
}

// The point of the curve whose projection onto the arc plane is nearest to
// the arc's end.
bool SeedFromArcEnd(Services* s, OZ_CURVE_struct_s* c, const double end[3], double out[3]) {
  // The fallback for a curve without cylinder hits. It takes the best of 257 samples, refines
  // between the neighbours on both sides, and returns false without touching out when even the
  // best point lies outside the tolerance.
  double plane[6] = {0, 0, 0, 0, 0, 1};
  blend::GetPlaneData(s, plane);
  double lim[2];
  evcrvp(c, lim);
  auto offPlane = [&](double t) {
    double p[3], q[3];
    int status = 0;
    evcrve(c, 0, t, p);
    // The curve may leave the arc plane, so its points are projected along the normal before they
    // are measured against the arc's end.
    CPROJ_point_vec_plane(p, plane, plane + 3, 1, q, &status);
    return Vorn::Math::distance(q, end);
  };
  constexpr int kSteps = 256;
  double best = lim[0], bestD = offPlane(lim[0]);
  for (int i = 1; i <= kSteps; ++i) {
    const double t = lim[0] + (lim[1] - lim[0]) * i / kSteps, d = offPlane(t);
    if (d < bestD) best = t, bestD = d;
  }
  const double step = (lim[1] - lim[0]) / kSteps;
  // The search interval is clipped to the curve's limits, since the best sample may be the first
  // or the last one.
  double a = std::fmax(lim[0], best - step), b = std::fmin(lim[1], best + step);
  const double phi = 0.5 * (std::sqrt(5.0) - 1.0);
  for (int k = 0; k < 100 && b - a > 1e-14; ++k) {
    const double x1 = b - phi * (b - a), x2 = a + phi * (b - a);
    if (offPlane(x1) < offPlane(x2)) b = x2;
    else a = x1;
  }
  best = 0.5 * (a + b);
  if (offPlane(best) > s->m_distanceTolerance) return false;
  evcrve(c, 0, best, out);
  return true;
}

// Finds where one input curve touches the blend. The choices are, in turn, the given through
// point, a single cylinder hit, the best of several hits, and the point nearest the arc's end. A
// curve that satisfies none of them raises an error.
void ContactPoint(Services* s, tag_t curve, int which, double* parameter, double point[3]) {
  const Vorn::CurveRecord cHeld(evcrvu(curve));
  OZ_CURVE_struct_s* c = cHeld.get();
  if (!c)
    RaiseCyl(674300,
             "Can not convert TQ curve to Kernvex curve , Error from "
             "ModlCurve::CircularBlendCurveServices::GetContactPointInformation.");
  double contact[3] = {0, 0, 0};
  // Matches the constraints: option 0 puts the through point on curve 1 and option 1 puts it on
  // curve 2. For that curve no intersection is needed.
  const bool throughPoint = (which == 1 && s->m_radiusOption == 0) || (which == 2 && s->m_radiusOption == 1);
  if (throughPoint && s->m_newPointOnCurve) {
    ES_ask_coordinates_of_point(s->m_newPointOnCurve, contact);
  } else {
    double centre[3], n[3], f0 = 1.0, f1 = 1.0;
    AbsoluteCentre(s, centre);
    AxisOf(s, n);
    KernelScale(&f0, &f1);
    const double r = s->m_solvedArcCenterRadius[3];
    const std::vector<double> hits = CylinderHits(c, centre, n, r, 450.0 * f1, s->m_distanceTolerance);
    double A[3], other[3];
    if (which == 1) blend::GetStartAndEndInfoOfSolvedArc(s, A, other, nullptr, nullptr);
    else blend::GetStartAndEndInfoOfSolvedArc(s, other, A, nullptr, nullptr);
    if (hits.size() == 1) {
      evcrve(c, 0, hits[0], contact);
    } else if (hits.size() > 1) {
      double e1[3], e2[3];
      Vorn::Math::Point3 a{0, 0, 0}, b{0, 0, 0};
      s->GetOutputCurveEndPoints(&a, &b);
      e1[0] = a.x, e1[1] = a.y, e1[2] = a.z, e2[0] = b.x, e2[1] = b.y, e2[2] = b.z;
      // Several hits are separated by two tests. A hit must project onto the solved arc's end
      // within the tolerance, and of those the nearest to the earlier contact point wins, so the
      // blend stays on the branch it was on.
      const double* B = which == 1 ? e1 : e2;
      double plane[6] = {0, 0, 0, 0, 0, 1};
      blend::GetPlaneData(s, plane);
      bool found = false;
      double bestD = 0.0;
      for (double t : hits) {
        double p[3], q[3];
        int status = 0;
        evcrve(c, 0, t, p);
        CPROJ_point_vec_plane(p, plane, plane + 3, 1, q, &status);
        if (Vorn::Math::distance(q, A) > s->m_distanceTolerance) continue;
        if (!found || Vorn::Math::distance(p, B) < bestD)
          Vorn::Math::copy(p, contact), bestD = Vorn::Math::distance(p, B), found = true;
      }
      // When no hit projects onto the arc's end, the first one found is used.
      if (!found) evcrve(c, 0, hits[0], contact);
    } else if (!SeedFromArcEnd(s, c, A, contact)) {
      RaiseCyl(674300, "The curve does not meet the blend cylinder, Error from "
                       "ModlCurve::CircularBlendCurveServices::GetContactPointInformation.");
    }
  }
  // The last step gives the parameter that belongs to the contact and moves a point slightly off
  // the curve onto it.
  EVC_ask_closest_point(c, contact, 1, parameter, point);
}

}  // namespace

namespace blend {

// Point at a fraction of the arc length of a section's path.
int PathPoint(Vorn::OM::Object* section, double percent, double out[3]) {
  const SectionPath path(section, kSectionJoinTolerance);
  const Vorn::CurveRecord cHeld(path.curve() ? evcrvu(path.curve()) : nullptr);
  OZ_CURVE_struct_s* c = cHeld.get();
  if (!c) return 674307;
  double lim[2];
  evcrvp(c, lim);
  EV_arclrepar_s repar{};
  int code = ev_fill_arclrepar(c, lim[0], lim[1] - lim[0], &repar);
  // The holders take over both arrays before the code is looked at, so they are also released when
  // filling them failed.
  const Vorn::PoolArray<double> params(repar.params), lengths(repar.lengths);
  double t = lim[0];
  if (code == 0) {
    // The percentage is limited to the path: 150 gives the end and -5 the start. The curve
    // parameter is then found from the length, as equal parameter steps need not be equal lengths.
    const double s = std::fmin(std::fmax(percent / 100.0, 0.0), 1.0) * repar.total;
    code = ev_cv_par_by_arcl(c, &repar, s, &t);
  }
  if (code == 0) evcrve(c, 0, t, out);
  return code == 0 ? 0 : 674311;
}

// Normalised arc-length position (0 to 1) of the point of the path nearest p.
bool PathParameterOf(Vorn::OM::Object* section, const double p[3], double* fraction) {
  // The counterpart of PathPoint: 3 units along a path of 12 gives 0.25, which PathPoint takes as
  // 25 percent. A path without a curve or without length returns false and leaves the fraction
  // unset, which also avoids dividing by zero.
  const SectionPath path(section, kSectionJoinTolerance);
  const Vorn::CurveRecord cHeld(path.curve() ? evcrvu(path.curve()) : nullptr);
  OZ_CURVE_struct_s* c = cHeld.get();
  if (!c) return false;
  double lim[2], t = 0.0, foot[3], part = 0.0, whole = 0.0;
  evcrvp(c, lim);
  EVC_ask_closest_point(c, p, 1, &t, foot);
  const double a[2] = {lim[0], t};
  ev_crv_length(c, a, &part);
  ev_crv_length(c, lim, &whole);
  if (whole <= 1e-10) return false;
  *fraction = part / whole;
  return true;
}

// Carries the ends of the old output curve over to the copied sections by relative position: an
// end at a quarter of the old path lands at a quarter of the new one.
void SeedPointsForCopy(Vorn::ModlCurve::CircularBlendCurveParms* parms, Vorn::OM::Object* new1,
                       Vorn::OM::Object* new2, double p1[3], double p2[3]) {
  double e[2][3] = {{0, 0, 0}, {0, 0, 0}};
  em20(parms->m_outputCurve, e[0], e[1]);
  Vorn::OM::Object* olds[2] = {parms->m_section1, parms->m_section2};
  Vorn::OM::Object* news[2] = {new1, new2};
  double* out[2] = {p1, p2};
  for (int i = 0; i < 2; ++i) {
    // A section picked at a point takes that point.
    if (IsSection(news[i]) && static_cast<Vorn::SC_section*>(news[i])->GetSeedPoint(out[i], false)) continue;
    Vorn::Math::copy(e[i], out[i]);
    double fraction = 0.0;
    if (!PathParameterOf(olds[i], e[i], &fraction) || PathPoint(news[i], 100.0 * fraction, out[i]) != 0) {
      // A position that cannot be carried over is noted and not raised. The old end is copied
      // again because the failed attempt may have written to out.
      ERROR_note("ModlCurve_CircularBlendCurveParms", __LINE__, "no seed point on the copied section %d", i + 1);
      Vorn::Math::copy(e[i], out[i]);
    }
  }
}

void CreateContactPointOnCurve(Services* s) {
  // With a radius given, the arc has no through point, so there is nothing to create.
  if (s->m_radiusOption == 2) return;
  Vorn::OM::Object* section = s->m_radiusOption == 0 ? s->m_section1 : s->m_section2;
  double percent = 0.0;
  switch (s->m_pointOption) {
    // The picked point is brought onto the path by its nearest position. If it is missing, of
    // another type or unreadable, the percentage stays 0, the start of the path.
    case 2: {
      double p[3], fraction = 0.0;
      if (s->m_point && RM_ask_entity_type(s->m_point) == RM_type_point &&
          ES_ask_coordinates_of_point(s->m_point, p) == 0 && PathParameterOf(section, p, &fraction))
        percent = 100.0 * fraction;
      break;
    }
    case 1: percent = ValueOf(s->m_pointLocationPercentArclength); break;
    default: {
      const double L = CurveLength(SectionPath(section, kSectionJoinTolerance).curve());
      const double arclength = ValueOf(s->m_pointLocationArclength);
      // A length of 100 on a path of 400 becomes 25 percent. An excess within the tolerance is
      // accepted, and PathPoint then limits it to the end.
      if (arclength > L + s->m_distanceTolerance) RaiseCyl(674324, "Arclength value is greater than the path length");
      if (L > 1e-10) percent = arclength / L * 100.0;
      break;
    }
  }
  double p[3];
  if (int code = PathPoint(section, percent, p)) RaiseCyl(code, "Can not create contact point on curve");
  // An existing point is moved and not replaced, so its tag stays the same from one solve to the
  // next.
  if (s->m_newPointOnCurve) {
    ES_edit_point(s->m_newPointOnCurve, p);
  } else {
    tag_t t = 0;
    ES_create_point_in_part_condemn(CONTEXT_ask_work_part(), p, &t);
    OM_set_tag(s, Services::m_newPointOnCurveAttId, t);
  }
}

// Fills nine values for each curve: the contact point, the first derivative and the second. It
// also sets the seam to some direction perpendicular to the axis, which
// ComputeCylinderHeightSeamVectorAndTangentsSign later replaces.
void GetDerivativesAtContactPoint(Services* s, double d1[9], double d2[9]) {
  double n[3], raw[9];
  AxisOf(s, n);
  MTX3_init_z(n, raw);
  VEC3_unitize(Vorn::Math::Orientation::of(raw).x(), 1e-12, nullptr, s->m_cylinderSeamVector);
  double t1 = 0.0, t2 = 0.0, p[3];
  ContactPoint(s, s->m_newCurve1, 1, &t1, p);
  ContactPoint(s, s->m_newCurve2, 2, &t2, p);
  for (int which = 1; which <= 2; ++which) {
    const Vorn::CurveRecord cHeld(evcrvu(which == 1 ? s->m_newCurve1 : s->m_newCurve2));
    OZ_CURVE_struct_s* c = cHeld.get();
    double* d = which == 1 ? d1 : d2;
    // Zeros first, so a curve without a record returns defined values.
    for (int k = 0; k < 9; ++k) d[k] = 0.0;
    if (!c) continue;
    evcrve(c, 2, which == 1 ? t1 : t2, d);
  }
}

// Takes the contact points of the solved arc and derives the cylinder's height from their
// distance, the seam from the arc's middle, and the tangent signs from the curve directions. The
// arc must be solved and current before this runs.
void ComputeCylinderHeightSeamVectorAndTangentsSign(Services* s) {
  double d1[9], d2[9];
  GetDerivativesAtContactPoint(s, d1, d2);
  std::copy_n(d1, 6, s->m_derivativesAtContactPointCurve1);
  std::copy_n(d2, 6, s->m_derivativesAtContactPointCurve2);
  const double gap = Vorn::Math::distance(d1, d2);
  if (gap < s->m_distanceTolerance + 1e-10)
    RaiseCyl(674300, "Distance between contact point on curve1 and curve2 is less than tolerance.");
  // A distance of 40 gives a height of 60. The body is centred at the mean axial height of the two
  // points, so each lies at most 20 from the middle along the axis, inside the half height of 30.
  s->m_cylinderHeight = 1.5 * gap;
  double values[6], M[3], C[3], n[3];
  ES_ask_data_of_arc(GetLastSolvedArc(s), values);
  const Vorn::CurveRecord arcHeld(evcrvu(s->m_solvedArc));
  OZ_CURVE_struct_s* arc = arcHeld.get();
  double lim[2] = {values[0], values[1]}, a0[6] = {}, a1[6] = {};
  if (arc) {
    evcrvp(arc, lim);
    evcrve(arc, 0, 0.5 * (lim[0] + lim[1]), M);
    evcrve(arc, 1, lim[0], a0);
    evcrve(arc, 1, lim[1], a1);
  }
  AbsoluteCentre(s, C);
  AxisOf(s, n);
  double u1[3], u2[3], a1s[3], a2s[3];
  // The parts along the axis are removed, so the curve tangents are compared with the arc's in the
  // arc plane.
  Vorn::Math::add_scaled(d1 + 3, -Vorn::Math::dot(d1 + 3, n), n, u1);
  Vorn::Math::add_scaled(d2 + 3, -Vorn::Math::dot(d2 + 3, n), n, u2);
  VEC3_unitize(u1, 1e-12, nullptr, u1);
  VEC3_unitize(u2, 1e-12, nullptr, u2);
  double startIn[3], endIn[3];
  VEC3_unitize(a0 + 3, 1e-12, nullptr, startIn);
  // The end tangent runs out of the arc. Negated, it points inwards like the start tangent, and
  // both signs then mean the same thing.
  for (int k = 0; k < 3; ++k) endIn[k] = -a1[3 + k];
  VEC3_unitize(endIn, 1e-12, nullptr, endIn);
  // On a flipped arc curve 1 meets the arc's end and curve 2 its start, so the two directions
  // change places.
  Vorn::Math::copy(s->m_arcFlipped ? endIn : startIn, a1s);
  Vorn::Math::copy(s->m_arcFlipped ? startIn : endIn, a2s);
  // The small negative limit makes a tangent that is perpendicular within rounding count as 1, so
  // it does not jump between the signs.
  int s1 = Vorn::Math::dot(u1, a1s) > -1e-10 ? 1 : -1;
  int s2 = Vorn::Math::dot(u2, a2s) > -1e-10 ? 1 : -1;
  double r[3];
  // Up to half a turn the seam points from the arc's middle towards the centre, which puts it
  // opposite the arc. For a longer arc, such as 0 to 1.5 pi, the seam and both signs are reversed.
  if (values[1] - values[0] > M_PI) {
    Vorn::Math::difference(M, C, r);
    s1 = -s1, s2 = -s2;
  } else {
    Vorn::Math::difference(C, M, r);
  }
  if (s->m_complement) {
    for (double& x : r) x = -x;
    s1 = -s1, s2 = -s2;
  }
  // Signs that are already set are kept, so a recomputation does not change the side chosen
  // before. A zero asks for a new choice.
  const int old1 = s->m_signTangent1, old2 = s->m_signTangent2;
  if (!old1) s->m_signTangent1 = s1;
  if (!old2) s->m_signTangent2 = s2;
  // When both kept signs contradict the new ones, the seam is turned over to go with them. A
  // single disagreement leaves it as computed.
  if (s->m_mode == 2 && old1 && old2 && s1 != old1 && s2 != old2)
    for (double& x : r) x = -x;
  VEC3_unitize(r, 1e-12, nullptr, s->m_cylinderSeamVector);
}

void GetCylinderBodyCenter(Services* s, double centre[3]) {
  double O[3] = {0, 0, 0}, n[3];
  if (s->m_planeTag) DPLANE_ask_point(s->m_planeTag, O);
  AxisOf(s, n);
  double C[3];
  AbsoluteCentre(s, C);
  const double* P1 = s->m_derivativesAtContactPointCurve1;
  const double* P2 = s->m_derivativesAtContactPointCurve2;
  // Mean height of the contact points above the plane's origin, measured along the axis: heights 2
  // and 6 move the centre up by 4.
  const double h =
      ((Vorn::Math::dot(n, P1) - Vorn::Math::dot(n, O)) + (Vorn::Math::dot(n, P2) - Vorn::Math::dot(n, O))) / 2.0;
  Vorn::Math::add_scaled(C, h, n, centre);
}

int CreateCylinderBody(Services* s, double height, const double centre[3]) {
  double f0 = 1.0, f1 = 1.0;
  KernelScale(&f0, &f1);
  double axis[3], seam[3];
  AxisOf(s, axis);
  const double radius = s->m_solvedArcCenterRadius[3];
  double base[3];
  // The height arrives in kernel units, so f1 takes it back to part units before f0 converts the
  // whole. With f0 = 0.001, f1 = 1000, height 0.06 and the centre at 0, the base lies at -0.03
  // along the axis.
  for (int k = 0; k < 3; ++k) base[k] = f0 * (centre[k] - 0.5 * height * f1 * axis[k]);
  const bool axisOk = (VEC3_unitize(axis, f0 * s->m_distanceTolerance, nullptr, axis) == 0);
  const bool seamOk = (VEC3_unitize(s->m_cylinderSeamVector, f0 * s->m_distanceTolerance, nullptr, seam) == 0);
  // The kernel frame needs two usable directions at right angles. A seam more than about half a
  // degree off is refused before the kernel is called.
  if (!axisOk || !seamOk || !VEC3_is_perpendicular(axis, seam, std::cos(89.5 * M_PI / 180.0)))
    RaiseCyl(674304, "Cylinder not created, CircularBlendCurveServices::CreateCylinderBody().");
  VX_AXIS2_sf_s basis{};
  basis.location = VX_VECTOR_s{base[0], base[1], base[2]};
  basis.axis = VX_VECTOR_s{axis[0], axis[1], axis[2]};
  basis.ref_direction = VX_VECTOR_s{seam[0], seam[1], seam[2]};
  int body = 0;
  const int code = Vorn::Error::firewall(
      __FILE__, __LINE__, [&] { return VX_BODY_create_solid_cyl(radius * f0, height, &basis, &body); },
      Vorn::Error::CatchPolicy{Vorn::Error::passes_house, Vorn::Error::reports_none});
  if (code != 0 || !body) RaiseCyl(674304, "Cylinder not created, CircularBlendCurveServices::CreateCylinderBody().");
  return body;
}

// Returns the first face that lies on a cylindrical surface, passing over the flat end faces. The
// result is 0 when there is none, so the caller has to check it.
int ExtractCylinderFace(int body) {
  if (!body)
    RaiseCyl(674304, "Cylinder not created before a call to CircularBlendCurveServices::ExtractCylinderFace().");
  int n = 0, found = 0;
  Vorn::KernelArray<int> faces;
  VX_BODY_ask_faces(body, &n, faces.out());
  for (int i = 0; i < n && !found; ++i) {
    int surf = 0, kind = 0;
    if (VX_FACE_ask_surf(faces[i], &surf) == 0 && VX_ENTITY_ask_class(surf, &kind) == 0 && kind == VX_CLASS_cyl)
      found = faces[i];
  }
  return found;
}

// Drops both tangent signs as soon as one end of the output curve no longer lies on its input
// curve within the tolerance. The next cylinder computation then chooses them again. If the ends
// cannot be read, the signs stay.
void ResetTangentSignIfRequired(Services* s) {
  if (!s->m_outputCurve || !s->m_newCurve1 || !s->m_newCurve2) return;
  double e[2][3];
  if (em20(s->m_outputCurve, e[0], e[1]) != 0) return;
  for (int which = 0; which < 2; ++which) {
    const Vorn::CurveRecord cHeld(evcrvu(which == 0 ? s->m_newCurve1 : s->m_newCurve2));
    OZ_CURVE_struct_s* c = cHeld.get();
    if (!c) continue;
    double t = 0.0, q[3];
    EVC_ask_closest_point(c, e[which], 1, &t, q);
    if (Vorn::Math::distance(q, e[which]) > s->m_distanceTolerance) {
      s->m_signTangent1 = 0;
      s->m_signTangent2 = 0;
      return;
    }
  }
}

}  // namespace blend
