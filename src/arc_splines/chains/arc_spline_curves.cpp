// Arc-spline conversion: evaluator line and arc data to segments of a fresh
// section and back, B-curves of straights, arcs and chains, and the curve
// entity a 3D chain carries.

#include <algorithm>
#include <cmath>
#include <vector>

#include "arc_splines/arc_spline_internal.h"
#include "docshape/gen_vxtpad.h"
#include "docutil/curve_entity.h"
#include "document/rm.h"
#include "document/update.h"
#include "foundry/memory.h"
#include "numerics/arcvec.h"
#include "numerics/vec.h"
#include "reckon/bcurve_ops.h"
#include "reckon/entity.h"
#include "foundry/holders.h"

using namespace arcspl;
using namespace Vorn::Math;

namespace {

// About 0.001 degree.
constexpr double kAngleTol = 1.7453e-5;  // radians

// Quadratic rational B-curve with poles a, b (weight w), c.
BCURVE_DATA* curves_quadratic(const double* a, const double* b, double w, const double* c) {
  // Three poles of order 3 need 3 + 3 = 6 knots, and each pole takes four values, x, y, z and
  // weight. The holders free both arrays if no record is made.
  Vorn::PoolArray<double> knots(static_cast<double*>(SM_alloc(6 * sizeof(double))));
  Vorn::PoolArray<double> poles(static_cast<double*>(SM_alloc(12 * sizeof(double))));
  const double k[6] = {0, 0, 0, 1, 1, 1};
  std::copy(k, k + 6, knots.get());
  const double* p[3] = {a, b, c};
  const double ws[3] = {1.0, w, 1.0};
  for (int i = 0; i < 3; ++i) {
    // The poles are stored multiplied by their weight: x = 10 with weight 0.5 is written as 5 next
    // to 0.5.
    for (int j = 0; j < 3; ++j) poles[4 * i + j] = p[i][j] * ws[i];
    poles[4 * i + 3] = ws[i];
  }
  BCURVE_DATA* data = BCEV_from_nurb(3, 3, knots.get(), poles.get());
  if (data) {
    // The record keeps the arrays.
    knots.release();
    poles.release();
  }
  return data;
}

// One quadratic describes an arc of less than 180 degrees only, so an arc is
// cut into pieces of at most 90 degrees and the pieces joined; a full circle
// comes back as a closed curve.
BCURVE_DATA* curves_arc_bcurve(const ARC_SPLINE_1_seg_2d_s* seg, const MTX4_s* m, double tol) {
  // The segment is const, so the central angle call gets a copy of the end angle that it may
  // adjust.
  double end_angle = seg->end_angle;
  const double central =
      ARC_SPLINE_ask_central_angle_from_inclination_angles(seg->start_angle, &end_angle, seg->orientation);
  const double r = seg->radius_or_length;
  // The test is on the arc length and not on the chord, so a full circle is kept although its ends
  // coincide. 90 degrees at radius 10 gives a length of about 15.7.
  if (central * optcrv::kDegree * r < tol) return nullptr;
  // 200 degrees give three pieces of 66.67 each. The 1e-9 keeps a quarter turn that is a rounding
  // error too large from being split in two.
  const int n = std::max(1, static_cast<int>(std::ceil(central / 90.0 - 1e-9)));
  const double step = central / n;
  // The middle weight of a quadratic arc is the cosine of half its sweep, 0.7071 for a quarter
  // turn. Dividing r by it also gives the distance of the apex from the centre.
  const double w = std::cos(0.5 * step * optcrv::kDegree);
  std::vector<BCURVE_DATA*> pieces;
  // The pieces are plain pointers, so each path that leaves the function has to free them or hand
  // them on.
  auto free_pieces = [&] {
    for (BCURVE_DATA* p : pieces) ev0952(p);
  };
  double p0[2], t0[2];
  ARC_SPLINE_evaluate_arc_seg_2d(seg, 1, seg->start_angle, p0, t0);
  for (int k = 0; k < n; ++k) {
    // The angles are inclinations of the tangent. They advance with the orientation, so a
    // clockwise arc counts downwards.
    const double a1 = seg->start_angle + seg->orientation * step * (k + 1);
    double p1[2], t1[2], apex[2];
    ARC_SPLINE_evaluate_arc_seg_2d(seg, 1, a1, p1, t1);
    // The apex lies on the bisector of the piece at r / cos(half step).
    const double mid[2] = {0.5 * (p0[0] + p1[0]) - seg->center[0], 0.5 * (p0[1] + p1[1]) - seg->center[1]};
    // A piece spans at most 90 degrees, so the middle of its chord stays at least 0.7 r from the
    // centre and the division by ml is sound.
    const double ml = std::hypot(mid[0], mid[1]);
    apex[0] = seg->center[0] + mid[0] / ml * r / w;
    apex[1] = seg->center[1] + mid[1] / ml * r / w;
    double a3[3], b3[3], c3[3];
    ARC_SPLINE_transform_pt_vec_2d_to_3d(p0, nullptr, m->m, a3, nullptr);
    ARC_SPLINE_transform_pt_vec_2d_to_3d(apex, nullptr, m->m, b3, nullptr);
    ARC_SPLINE_transform_pt_vec_2d_to_3d(p1, nullptr, m->m, c3, nullptr);
    BCURVE_DATA* piece = curves_quadratic(a3, b3, w, c3);
    if (!piece) {
      free_pieces();
      ARCSPL_RAISE(kDataOps, "The called function BCEV_from_nurb failed.");
    }
    pieces.push_back(piece);
    // The next piece starts from the very point where this one ended, so the joints match without
    // rounding gaps.
    p0[0] = p1[0], p0[1] = p1[1];
  }
  // A single piece goes to the caller as it is. Several pieces are freed after the join whether it
  // succeeded or not, because only the joined curve is returned.
  if (pieces.size() == 1) return pieces[0];
  BCURVE_DATA* joined = bc_jnt_bcs(static_cast<int>(pieces.size()), pieces.data(), 1, 0, tol);
  free_pieces();
  if (!joined) ARCSPL_RAISE(kDataOps, "The called function bc_jnt_bcs failed.");
  return joined;
}

// The arc from start to end whose tangent lines meet at apex, turning by
// central degrees, as pieces of at most 90 degrees joined: a single quadratic
// of weight cos(central / 2) would be the complementary arc above 180
// degrees. Null when the centre cannot be placed (the apex on the chord).
BCURVE_DATA* curves_arc_pieces_3d(const double* start, const double* apex, const double* end, double central,
                                  double tol) {
  double mid[3], away[3], chord[3];
  for (int i = 0; i < 3; ++i) {
    mid[i] = 0.5 * (start[i] + end[i]);
    away[i] = mid[i] - apex[i];
    chord[i] = end[i] - start[i];
  }
  // The centre lies beyond the chord as seen from the apex, for minor and
  // major arcs alike.
  const double half = 0.5 * central * optcrv::kDegree;
  const double c = Vorn::Math::length(chord);
  if (VEC3_unitize(away, 1e-10, nullptr, away) != 0 || !(std::sin(half) > 1e-12)) return nullptr;
  const double r = 0.5 * c / std::sin(half);
  double centre[3], e1[3], e2[3];
  for (int i = 0; i < 3; ++i) centre[i] = mid[i] + away[i] * r * std::fabs(std::cos(half));
  // e1 points from the centre to the start, and e2 is the direction of travel there, made
  // perpendicular to e1. In this frame at(phi) is the point reached after turning by phi from the
  // start, which works for any plane in space.
  for (int i = 0; i < 3; ++i) e1[i] = start[i] - centre[i];
  if (VEC3_unitize(e1, 1e-10, nullptr, e1) != 0) return nullptr;
  // The sense of travel at the start: towards the apex on a minor arc, away
  // from it on a major one.
  const double sense = central > 180.0 ? -1.0 : 1.0;
  for (int i = 0; i < 3; ++i) e2[i] = sense * (apex[i] - start[i]);
  // Removes what is left of e1 in e2, so that rounding in the given points does not skew the
  // circle.
  const double d = dot(e2, e1);
  for (int i = 0; i < 3; ++i) e2[i] -= d * e1[i];
  if (VEC3_unitize(e2, 1e-10, nullptr, e2) != 0) return nullptr;
  const int n = std::max(1, static_cast<int>(std::ceil(central / 90.0 - 1e-9)));
  const double step = central / n * optcrv::kDegree;
  const double w = std::cos(0.5 * step);
  auto at = [&](double phi, double radius, double* p) {
    for (int i = 0; i < 3; ++i) p[i] = centre[i] + radius * (std::cos(phi) * e1[i] + std::sin(phi) * e2[i]);
  };
  std::vector<BCURVE_DATA*> pieces;
  auto free_pieces = [&] {
    for (BCURVE_DATA* p : pieces) ev0952(p);
  };
  for (int k = 0; k < n; ++k) {
    double a[3], b[3], e[3];
    // The first and last poles are the given end points and not computed ones, so the curve meets
    // its neighbours exactly.
    if (k == 0) copy(start, a);
    else at(step * k, r, a);
    // The middle pole lies on the bisector of the piece, outside the circle at r / w, where the
    // tangents of its two ends meet.
    at(step * (k + 0.5), r / w, b);
    if (k == n - 1) copy(end, e);
    else at(step * (k + 1), r, e);
    BCURVE_DATA* piece = curves_quadratic(a, b, w, e);
    if (!piece) {
      free_pieces();
      ARCSPL_RAISE(kDataOps, "The called function BCEV_from_nurb failed.");
    }
    pieces.push_back(piece);
  }
  if (pieces.size() == 1) return pieces[0];
  BCURVE_DATA* joined = bc_jnt_bcs(static_cast<int>(pieces.size()), pieces.data(), 1, 0, tol);
  free_pieces();
  if (!joined) ARCSPL_RAISE(kDataOps, "The called function bc_jnt_bcs failed.");
  return joined;
}

void curves_map_point(const MTX4_s* m, const double* p3, double* p2) {
  ARC_SPLINE_transform_pt_vec_3d_to_2d(p3, nullptr, m->m, p2, nullptr);
}

}  // namespace

namespace arcspl {

BCURVE_DATA* arc_seg_bcurve(const ARC_SPLINE_1_seg_2d_s* seg, const MTX4_s* to_absolute, double tol) {
  return curves_arc_bcurve(seg, to_absolute, tol);
}

}  // namespace arcspl

extern "C" {

void OPTCRV_cre_bcurve_of_strt_seg(Vorn::Math::Point3 start, Vorn::Math::Point3 end, double tol,
                                   BCURVE_DATA** bcurve) {
  *bcurve = nullptr;
  const double* a = Vorn::Math::xyz(start);
  const double* c = Vorn::Math::xyz(end);
  // A straight shorter than tol has no curve, and the caller gets null.
  if (Vorn::Math::distance(a, c) < tol) return;
  double mid[3];
  // A middle pole halfway with weight 1 keeps the curve straight and gives it the same order and
  // knots as the arc pieces it can be joined with.
  for (int i = 0; i < 3; ++i) mid[i] = 0.5 * (a[i] + c[i]);
  *bcurve = curves_quadratic(a, mid, 1.0, c);
}

void ARC_SPLINE_cre_bcurve_of_arc_seg_3d(const double start[3], const double apex[3], const double end[3],
                                         double central_angle, int reverse, double tol, BCURVE_DATA** bcurve) {
  *bcurve = nullptr;
  ARCSPL_REQUIRE(kDataOps, start && apex && end, "The arc geometry is missing.");
  if (Vorn::Math::distance(start, end) < tol) return;
  if (central_angle > 90.0) *bcurve = curves_arc_pieces_3d(start, apex, end, central_angle, tol);
  if (!*bcurve) {
    const double w = std::fabs(std::cos(central_angle * optcrv::kPi / 360.0));
    *bcurve = curves_quadratic(start, apex, w, end);
  }
  if (*bcurve && reverse) bc_rev_dir(*bcurve);
}

// The segment stores inclinations of its tangent, whereas the arc data needs angles about the
// centre, so the end points are evaluated and measured from there. A counterclockwise arc with
// start inclination 90 begins at angle 0.
void ARC_SPLINE_convert_arc_spline_to_arc_data(const MTX4_s* to_absolute, const ARC_SPLINE_1_seg_2d_s* seg,
                                               EVC_arc_data_s* arc) {
  ARCSPL_REQUIRE(kDataOps, to_absolute, "sec_to_abs_right_handed_matrix");
  ARCSPL_REQUIRE(kDataOps, seg && seg->type == 1, "seg_ptr->type == 1");
  ARCSPL_REQUIRE(kDataOps, arc, "The arc data is missing.");
  double end_angle = seg->end_angle;
  const double central =
      ARC_SPLINE_ask_central_angle_from_inclination_angles(seg->start_angle, &end_angle, seg->orientation);
  *arc = EVC_arc_data_s{};
  arc->full_circle = std::fabs(central * optcrv::kDegree - 2.0 * optcrv::kPi) <= kAngleTol ? 1 : 0;
  ARC_SPLINE_transform_pt_vec_2d_to_3d(seg->center, nullptr, to_absolute->m, arc->centre, nullptr);
  // The first row of the matrix holds the section's x axis and the row starting at entry 4 its y
  // axis, both in absolute space.
  copy(to_absolute->m, arc->x_axis);
  copy(to_absolute->m + 4, arc->y_axis);
  arc->radius = seg->radius_or_length;
  double p0[2], p1[2];
  if (ARC_SPLINE_evaluate_arc_seg_2d(seg, 1, seg->start_angle, p0, nullptr) ||
      ARC_SPLINE_evaluate_arc_seg_2d(seg, 1, end_angle, p1, nullptr))
    ARCSPL_RAISE(kDataOps, "local_status_flag == 0");
  double s = h053(p0[1] - seg->center[1], p0[0] - seg->center[0]);
  double e = h053(p1[1] - seg->center[1], p1[0] - seg->center[0]);
  // Equal angles can only mean a full turn here. Otherwise e is moved by one turn until it lies
  // beyond s in the direction of travel.
  if (std::fabs(e - s) <= 1e-10) e = s + 2.0 * optcrv::kPi;
  if (seg->orientation == 1 && e < s) e += 2.0 * optcrv::kPi;
  if (seg->orientation == -1 && s < e) e -= 2.0 * optcrv::kPi;
  // The arc data runs from the smaller to the larger angle, so a clockwise arc is stored with its
  // ends exchanged. From 0.5 to 1.0 clockwise, e first becomes -5.28, and the stored range is
  // -5.28 to 0.5.
  if (s > e) std::swap(s, e);
  arc->start_angle = s;
  arc->end_angle = e;
}

// Several arguments are both input and output: origin is filled from the line unless keep_origin
// is set, a y_direction near zero is replaced by the one used, and line itself is turned round
// when its far end comes first. The caller owns the new segment.
void ARC_SPLINE_cre_strt_seg_from_line_data(EVC_line_data_s* line, int keep_origin, double origin[3],
                                            double y_direction[3], const double normal[3], int nearer_end_first,
                                            MTX4_s* to_absolute, ARC_SPLINE_1_seg_2d_s** seg) {
  ARCSPL_REQUIRE(kDataOps, line && origin && y_direction && normal && to_absolute && seg,
                 "The line data is missing.");
  *seg = nullptr;
  if (!keep_origin) copy(line->start, origin);
  // The comparison is strict, and when the origin was just taken from the line's start that
  // distance is 0, so the line is turned only for a kept origin.
  if (nearer_end_first && Vorn::Math::distance(line->end, origin) < Vorn::Math::distance(line->start, origin)) {
    for (int i = 0; i < 3; ++i) {
      std::swap(line->start[i], line->end[i]);
      line->direction[i] = -line->direction[i];
    }
  }
  // With y as normal x direction, the section's x axis runs along the line.
  if (dot(y_direction, y_direction) <= 1e-20) {
    cross(normal, line->direction, y_direction);
    VEC3_unitize(y_direction, 1e-10, nullptr, y_direction);
  }
  MTX4_s inverse;
  ARC_SPLINE_cre_local_csys(Vorn::Math::Point3{origin[0], origin[1], origin[2]},
                            Vorn::Math::Vector3{y_direction[0], y_direction[1], y_direction[2]},
                            Vorn::Math::Vector3{normal[0], normal[1], normal[2]}, to_absolute, &inverse);
  double a[2], b[2], d[2];
  curves_map_point(&inverse, line->start, a);
  curves_map_point(&inverse, line->end, b);
  // A direction is mapped without the origin of the system, hence the null point.
  ARC_SPLINE_transform_pt_vec_3d_to_2d(nullptr, line->direction, inverse.m, nullptr, d);
  Seg made;
  ARC_SPLINE_allo_1_seg_2d(made.slot());
  ARC_SPLINE_cre_strt_seg_2d(a, b, d, made.get());
  *seg = made.release();
}

void ARC_SPLINE_cre_arc_seg_from_arc_data(const EVC_arc_data_s* arc, int keep_origin, double origin[3],
                                          double y_direction[3], double normal[3], int reorient, MTX4_s* to_absolute,
                                          ARC_SPLINE_1_seg_2d_s** seg) {
  ARCSPL_REQUIRE(kDataOps, arc && origin && y_direction && normal && to_absolute && seg, "The arc data is missing.");
  *seg = nullptr;
  double s = arc->start_angle, e = arc->end_angle;
  const bool full = std::fabs(s) <= kAngleTol && std::fabs(e - 2.0 * optcrv::kPi) <= kAngleTol;
  // Angles within the tolerance are set to exact values, so that both ends of a full circle map to
  // the same point.
  if (full) s = 0.0, e = 2.0 * optcrv::kPi;
  // On a half circle the two end radii are opposite and their cross product is near zero, so its
  // sign says nothing about the turn. This case is decided by the middle of the arc further down.
  const bool half = std::fabs(e - s - optcrv::kPi) <= kAngleTol;
  auto on_arc = [&](double theta, double* p) {
    for (int i = 0; i < 3; ++i)
      p[i] = arc->centre[i] + arc->radius * (std::cos(theta) * arc->x_axis[i] + std::sin(theta) * arc->y_axis[i]);
  };
  double p0[3], p1[3];
  on_arc(s, p0);
  on_arc(e, p1);
  if (!keep_origin) copy(p0, origin);
  // Missing directions are taken from the arc and written back, so the caller learns which system
  // was used.
  if (dot(y_direction, y_direction) <= 1e-20) copy(arc->y_axis, y_direction);
  if (dot(normal, normal) <= 1e-20) {
    cross(arc->x_axis, arc->y_axis, normal);
    VEC3_unitize(normal, 1e-10, nullptr, normal);
  }
  MTX4_s inverse;
  ARC_SPLINE_cre_local_csys(Vorn::Math::Point3{origin[0], origin[1], origin[2]},
                            Vorn::Math::Vector3{y_direction[0], y_direction[1], y_direction[2]},
                            Vorn::Math::Vector3{normal[0], normal[1], normal[2]}, to_absolute, &inverse);
  double a[2], b[2], c2[2];
  curves_map_point(&inverse, p0, a);
  curves_map_point(&inverse, p1, b);
  curves_map_point(&inverse, arc->centre, c2);
  auto radial = [&](const double* p, double* u) {
    u[0] = p[0] - c2[0], u[1] = p[1] - c2[1];
    VEC2_unitize(u, 1e-10, nullptr, u);
  };
  double u0[2], u1[2];
  radial(a, u0);
  radial(b, u1);
  int orientation = 1;
  // The sine of the angle from the start radius to the end radius as seen in the section. The turn
  // has to be found again here, because the section's normal may point against the arc's own axis.
  const double c = u0[0] * u1[1] - u0[1] * u1[0];
  if (half) {
    double pm[3], am[2], um[2];
    on_arc(0.5 * (s + e), pm);
    curves_map_point(&inverse, pm, am);
    radial(am, um);
    orientation = u0[0] * um[1] - u0[1] * um[0] > 0.0 ? 1 : -1;
  } else {
    // The sign is right only for sweeps below 180 degrees and is reversed above. A
    // counterclockwise 270 gives c = -1, first taken as clockwise and then turned back to 1. A
    // full circle keeps 1.
    if (std::fabs(c) >= std::sin(kAngleTol) && c < 0.0) orientation = -1;
    if (e - s > optcrv::kPi && !full) orientation = -orientation;
  }
  // The tangent is the radius turned by 90 degrees in the direction of travel: from (1, 0) it
  // becomes (0, 1) for orientation 1 and (0, -1) for -1.
  double t0[2] = {-orientation * u0[1], orientation * u0[0]};
  double t1[2] = {-orientation * u1[1], orientation * u1[0]};
  const double start_incl = ARC_SPLINE_ask_angle_from_tan(t0[1], t0[0], 360);
  double central;
  // Start and end inclinations of a full circle are equal and could not tell 360 from 0.
  if (full) {
    central = 360.0;
  } else {
    double end_incl = ARC_SPLINE_ask_angle_from_tan(t1[1], t1[0], 360);
    central = ARC_SPLINE_ask_central_angle_from_inclination_angles(start_incl, &end_incl, orientation);
  }
  double* from = a;
  // With a kept origin the segment can start at the end nearer to it. Running the arc backwards
  // negates the end tangent and flips the orientation, while sweep and radius stay. A full circle
  // has only one end point and is left alone.
  if (reorient == 1 && keep_origin == 1 && std::fabs(central - 360.0) > 0.01) {
    const double o2[2] = {0.0, 0.0};  // the origin in its own section
    if (dist2d(b, o2) < dist2d(a, o2)) {
      from = b;
      t0[0] = -t1[0], t0[1] = -t1[1];
      orientation = -orientation;
    }
  }
  Seg made;
  ARC_SPLINE_allo_1_seg_2d(made.slot());
  if (ARC_SPLINE_cre_arc_seg_2d(from, t0, central, arc->radius, orientation, made.get(), nullptr, nullptr))
    ARCSPL_RAISE(kDataOps, "The call to ARC_SPLINE_cre_arc_seg_2d failed.");
  *seg = made.release();
}

// Joins the curves of all segments in slot order. No curve at all leaves null, a single one is
// handed over without a join, and the caller owns the result.
void ARC_SPLINE_cre_bcurve_of_seg_chain_3d(const ARC_SPLINE_seg_chain_3d_s* chain, const double tols[2],
                                           BCURVE_DATA** bcurve) {
  *bcurve = nullptr;
  ARCSPL_REQUIRE(kDataOps, chain && chain->seg_chain_2d && chain->sec_to_abs_mtx, "The section geometry is missing.");
  ARCSPL_REQUIRE(kDataOps, tols, "The tolerances are missing.");
  const int n = chain->seg_chain_2d->slot_count;
  if (n < 1) return;
  std::vector<BCurve> pieces;
  for (int i = 1; i <= n; ++i) {
    BCurve piece;
    int status = 0;
    ARC_SPLINE_ask_ith_seg_3d_data(i, chain, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, nullptr, nullptr, piece.out(), &status);
    // Slots that yield no curve are passed over, so a gap does not stop the joining of the others.
    if (piece) pieces.push_back(std::move(piece));
  }
  if (pieces.size() == 1) {
    *bcurve = pieces[0].release();
  } else if (pieces.size() > 1) {
    // The join takes plain pointers, while pieces keeps ownership and frees the single curves on
    // return.
    std::vector<BCURVE_DATA*> data;
    for (const BCurve& p : pieces) data.push_back(p.get());
    int status = 0;
    BCurve joined(bc_jnt_bcs(static_cast<int>(data.size()), data.data(), 1, 0, tols[1], nullptr, &status));
    if (!joined || status) ARCSPL_RAISE(kDataOps, "The called function bc_jnt_bcs failed.");
    *bcurve = joined.release();
  }
}

void ARC_SPLINE_cre_tag_under_seg_chain_3d(double tol, ARC_SPLINE_seg_chain_3d_s* chain) {
  ARCSPL_REQUIRE(kDataOps, chain, "The section geometry is missing.");
  // The old curve is logged for deletion and the tag cleared before the new one is built, so the
  // chain does not refer to a deleted curve if building raises.
  if (chain->curve_tag) UPDATE_log_entity_to_delete(chain->curve_tag);
  chain->curve_tag = 0;
  const double tols[2] = {tol, tol};
  BCurve data;
  ARC_SPLINE_cre_bcurve_of_seg_chain_3d(chain, tols, data.slot());
  // A chain without any curve leaves the tag at 0.
  if (data.get()) chain->curve_tag = k0990c(data.get());
  RM_condemn_entity_quick(chain->curve_tag);
}

// The curve is built on first request and kept for later ones. Mode 1 returns the chain's own tag,
// which goes stale when the curve is rebuilt; other modes return a copy that is independent of the
// chain. The result is 0 when the chain has no curve.
tag_t ARC_SPLINE_ask_tag_of_seg_chain_3d(ARC_SPLINE_seg_chain_3d_s* chain, int mode) {
  ARCSPL_REQUIRE(kDataOps, chain, "The section geometry is missing.");
  if (!chain->curve_tag) ARC_SPLINE_cre_tag_under_seg_chain_3d(match_tol(), chain);
  if (mode == 1 || !chain->curve_tag) return chain->curve_tag;
  return GEN_VXTPAD_curve_copy_asleep(chain->curve_tag);
}

}  // extern "C"
