// The corner fillet evaluator: the circle of radius R touching the two sides
// of a corner of a chain on faces, as two equations in the two touching
// parameters, with its exact Jacobian; the sharp-corner test, the first
// guess, the supporting faces and the arc itself.

#include <cmath>

#include "curvefab/debug_graphics.h"
#include "curvefab/tolerances.h"
#include "curvefabvx/adapters.h"
#include "curves/offset/ocf/ModlCurve_FilletCurves.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "vxengine/vx.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_owners.h"

namespace Vorn {
namespace ModlCurve {

namespace {

using csf::Vector3d;

constexpr int kErrFillet = 3605508;
constexpr int kErrSupport = 3605505;

// d of the unit vector of v: (dv - u (dv . u)) / |v|.
Vector3d UnitDerivative(const Vector3d& v, const Vector3d& dv) {
  // A zero or NaN length gives a zero derivative instead of a division by zero, so callers that
  // need a real direction must test the length themselves, as MovingFrame does.
  const double l = v.Length();
  if (!(l > 0.0)) return Vector3d();
  const Vector3d u = v / l;
  return (dv - u * dv.Dot(u)) / l;
}

}  // namespace

// Without an axis, the plane of the fillet depends on the two touching points: Residual and
// MakeFilletArc rebuild m_frame from the face normals there each time.
FilletCurveEvaluator::FilletCurveEvaluator(double radius, const std::vector<int>& side0, const std::vector<int>& side1,
                                           const CurveFaces& faces, int body, double tol_d, double tol_a)
    : m_radius(radius), m_faces(faces), m_body(body), m_tolD(tol_d), m_tolA(tol_a) {
  m_sides[0] = side0;
  m_sides[1] = side1;
  Init(false, Vector3d());
}

// With a given axis, Init builds m_frame once. Its derivatives stay zero, and Residual then skips
// the face normals and leaves the frame alone.
FilletCurveEvaluator::FilletCurveEvaluator(double radius, const std::vector<int>& side0, const std::vector<int>& side1,
                                           const Vector3d& axis, const CurveFaces& faces, int body, double tol_d,
                                           double tol_a)
    : m_radius(radius), m_faces(faces), m_body(body), m_tolD(tol_d), m_tolA(tol_a) {
  m_sides[0] = side0;
  m_sides[1] = side1;
  Init(true, axis);
}

FilletCurveEvaluator::~FilletCurveEvaluator() = default;

void FilletCurveEvaluator::Init(bool has_axis, const Vector3d& axis) {
  m_hasAxis = has_axis;
  // The fallback tolerances only let the composites be built; a non-positive input tolerance still
  // ends in state 2 at the bottom of this method.
  m_constraint.distance = m_tolD > 0.0 ? m_tolD : 1e-8;
  m_constraint.angle = m_tolA > 0.0 ? m_tolA : 0.0087;
  m_constraint.type = 1;
  if (m_body) {
    int n = 0;
    KernelArray<int> faces;
    if (VX_BODY_ask_faces(m_body, &n, faces.out()) == 0) m_bodyFaces.assign(faces.get(), faces.get() + n);
  }
  for (int s = 0; s < 2; ++s) {
    std::vector<const csf::IParametricCurve*> members;
    for (int c : m_sides[s]) {
      if (!c) continue;
      // m_members owns the curve adapters, while the composite is handed plain pointers to them.
      // Zero tags are skipped, so a side holding only zeros gets no composite and fails the final
      // check.
      m_members[s].push_back(std::make_unique<csf::vx::VxParametricCurve>(c, 0, false));
      members.push_back(m_members[s].back().get());
    }
    if (!members.empty()) {
      m_composite[s] = std::make_unique<csf::SmartCompositeCurve>(members, false, m_constraint, false);
      // Both sides run over 0 to 1, so the corner is at parameter 1 of side 0 and parameter 0 of
      // side 1. The corner test and the first guess rely on this.
      m_composite[s]->SetParameterDomain(0.0, 1.0);
    }
  }
  if (has_axis) {
    Vector3d a = axis;
    if (!a.Normalize(1e-300)) {
      state = 2;
      ERROR_raise(__FILE__, __LINE__, kErrFillet, "Zeor vector for the fillet!");
    }
    // The reference must not be nearly parallel to the axis, or the cross products in FixedFrame
    // would come close to zero; an axis near X therefore takes Y.
    const Vector3d ref = a.IsParallel(Vector3d(1, 0, 0), 0.174) ? Vector3d(0, 1, 0) : Vector3d(1, 0, 0);
    FixedFrame(a, ref);
  }
  // Written as a negated conjunction so that NaN tolerances fail too. Since the distance tolerance
  // must be positive and below the radius, a radius that passes is positive as well.
  if (!(m_tolD > 0.0 && m_tolA > 0.0 && m_tolD < m_radius && m_body && !m_sides[0].empty() && !m_sides[1].empty() &&
        m_composite[0] && m_composite[1]))
    state = 2;
}

// Builds an orthonormal frame: e[0] along v, e[1] and e[2] spanning the plane across it. Neither
// input has to be of unit length. It is const but overwrites the shared m_frame, so a later call
// replaces what an earlier one left.
void FilletCurveEvaluator::FixedFrame(const Vector3d& v, Vector3d w) const {
  if (w.Length() < csf::Tolerances::getMsTol()) {
    const double x = std::fabs(v.x), y = std::fabs(v.y), z = std::fabs(v.z);
    // A very short w, as when the two touching points meet at the corner, gives no direction. The
    // coordinate axis with the smallest component of v replaces it, being the farthest from
    // parallel: v = (0.1, 0.9, 0.4) picks X.
    w = (z <= x && z <= y) ? Vector3d(0, 0, 1) : (x > y ? Vector3d(0, 1, 0) : Vector3d(1, 0, 0));
  }
  Vector3d e[3] = {v, v.Cross(w), v.Cross(v.Cross(w))};
  // A zero v, such as two opposite normals that cancel, or a w parallel to v leaves a vector that
  // cannot be normalized and sets state 6.
  for (Vector3d& u : e)
    if (!u.Normalize(1e-300)) {
      const_cast<FilletCurveEvaluator*>(this)->state = 6;
      ERROR_raise(__FILE__, __LINE__, kErrFillet, "Cannot compute the Fillet");
    }
  for (int i = 0; i < 3; ++i) {
    m_frame.e[i] = e[i];
    m_frame.d1[i] = m_frame.d2[i] = Vector3d();
  }
}

// Same frame as FixedFrame, plus its derivatives. Suffix 1 is the derivative by the parameter on
// side 0, suffix 2 by the one on side 1. The product rule is applied to the raw cross products
// first, and UnitDerivative then accounts for the normalization.
void FilletCurveEvaluator::MovingFrame(const Vector3d& v, const Vector3d& v1, const Vector3d& v2, Vector3d w,
                                       Vector3d w1, Vector3d w2) const {
  if (w.Length() < csf::Tolerances::getMsTol()) {
    const double x = std::fabs(v.x), y = std::fabs(v.y), z = std::fabs(v.z);
    w = (z <= x && z <= y) ? Vector3d(0, 0, 1) : (x > y ? Vector3d(0, 1, 0) : Vector3d(1, 0, 0));
    // The substitute axis does not move with the parameters, so its derivatives must be zero;
    // keeping those of the old w would make the Jacobian disagree with the frame.
    w1 = w2 = Vector3d();
  }
  const Vector3d a = v.Cross(w), b = v.Cross(a);
  const Vector3d a1 = v1.Cross(w) + v.Cross(w1), a2 = v2.Cross(w) + v.Cross(w2);
  const Vector3d b1 = v1.Cross(a) + v.Cross(a1), b2 = v2.Cross(a) + v.Cross(a2);
  const Vector3d base[3] = {v, a, b}, der1[3] = {v1, a1, b1}, der2[3] = {v2, a2, b2};
  for (int i = 0; i < 3; ++i) {
    if (!(base[i].Length() > 0.0)) {
      const_cast<FilletCurveEvaluator*>(this)->state = 6;
      ERROR_raise(__FILE__, __LINE__, kErrFillet, "Cannot compute the Fillet");
    }
    m_frame.e[i] = base[i].Normalized();
    m_frame.d1[i] = UnitDerivative(base[i], der1[i]);
    m_frame.d2[i] = UnitDerivative(base[i], der2[i]);
  }
}

bool FilletCurveEvaluator::GetDomain(int i, double* lower, double* upper) const {
  if (i != 0 && i != 1) {
    *lower = *upper = 0.0;
    return false;
  }
  *lower = 0.0;
  *upper = 1.0;
  return true;
}

// Finds the surface under the side at t by measuring the distance from the curve point to
// candidate surfaces. Faces listed for the curve come first, the other faces of the body only if
// none of those is within m_tolD. Const, yet it reorders the face list and fills the adapter and
// sense caches.
const csf::vx::VxSurface* FilletCurveEvaluator::Support(int side, double t, int* curve, double* own, int* face,
                                                        double* u, double* v, bool* same) const {
  double s = 0.0;
  const csf::IParametricCurve* member =
      m_composite[side] ? m_composite[side]->GetMemberAt(t, csf::CONTINUITY_SIDE_BELOW, &s) : nullptr;
  if (!member) {
    const_cast<FilletCurveEvaluator*>(this)->state = 9;
    ERROR_raise(__FILE__, __LINE__, kErrSupport, "FilletCurveEvaluator:Cannot find original curve!");
  }
  const Vector3d p = member->Point(s);
  const int c = member->KernelTag();
  if (curve) *curve = c;
  if (own) *own = s;
  std::vector<int>& list = Slot(m_faces, c);
  int best_face = 0, best_surf = 0;
  bool best_same = true;
  double best = 1e19, bu = 0.0, bv = 0.0;
  auto try_face = [&](int f) {
    if (!f) return;
    int surf = 0;
    logical sense = true;
    if (VX_FACE_ask_oriented_surf(f, &surf, &sense) != 0 || !surf) return;
    VX_range_o_s o = VX_range_o_m;
    o.have_lower_bound = true;
    o.lower_bound = 0.2 * m_tolD;
    o.have_upper_bound = true;
    o.upper_bound = 1.1 * m_tolD;
    int result = 0;
    VX_range_1_r_s r{};
    const VX_VECTOR_s q{p.x, p.y, p.z};
    if (VX_GEOM_range_vector(surf, &q, &o, &result, &r) != 0) return;
    // The range search reaches slightly beyond the tolerance, so the distance is compared again
    // with m_tolD itself.
    if (result == VX_range_result_not_in_bound_c || result == VX_range_result_no_result_c || r.distance > m_tolD)
      return;
    if (r.distance < best) {
      best = r.distance;
      best_face = f;
      best_surf = surf;
      best_same = sense;
      bu = r.end.parameters[0];
      bv = r.end.parameters[1];
    }
  };
  // A distance below 1e-8 counts as exact and ends the search; otherwise the nearest face wins,
  // and on a tie the one tried first.
  for (auto it = list.rbegin(); it != list.rend() && best >= 1e-8; ++it) try_face(*it);
  if (best_face) {
    auto it = std::find(list.begin(), list.end(), best_face);
    // Moving the winner to the front lets the face lookup below, which takes the first listed face
    // on the chosen surface, return this one.
    if (it != list.begin()) std::iter_swap(it, list.begin());
  } else {
    for (int f : m_bodyFaces) {
      if (best < 1e-8) break;
      if (std::find(list.begin(), list.end(), f) == list.end()) try_face(f);
    }
  }
  if (!best_face) {
    const_cast<FilletCurveEvaluator*>(this)->state = 7;
    ERROR_raise(__FILE__, __LINE__, kErrSupport, "Curve not on surfaces!");
  }
  const csf::vx::VxSurface* adapter = nullptr;
  for (const auto& a : m_surfaces[side])
    if (a->KernelTag() == best_surf) adapter = a.get();
  if (!adapter) {
    m_surfaces[side].push_back(std::make_unique<csf::vx::VxSurface>(best_surf, false));
    adapter = m_surfaces[side].back().get();
    // The sense is stored once, together with the new adapter. Later hits on the same surface for
    // this side reuse it, whichever face led there.
    Slot(m_senses[side], best_surf) = best_same;
  }
  if (face) {
    *face = 0;
    // Only listed faces are reported. A support found among the remaining body faces leaves the
    // result at 0 unless a listed face has the same surface.
    for (int f : list) {
      int surf = 0;
      if (f && VX_FACE_ask_surf(f, &surf) == 0 && surf == best_surf) {
        *face = f;
        break;
      }
    }
  }
  if (u) *u = bu;
  if (v) *v = bv;
  if (same) *same = Slot(m_senses[side], best_surf);
  return adapter;
}

// Evaluates a side at t up to order n and, on request, the normal of its support or that normal
// with its derivative along the curve. Derivatives not asked for keep their default value.
FilletCurveEvaluator::SideEval FilletCurveEvaluator::Side(int side, double t, int n, bool want_normal,
                                                          bool want_normal_d) const {
  SideEval out;
  Vector3d d[3];
  m_composite[side]->Evaluate(t, std::max(n, want_normal_d ? 1 : 0), csf::CONTINUITY_SIDE_BELOW, d);
  out.p = d[0];
  out.d[1] = d[1];
  out.d[2] = d[2];
  if (want_normal || want_normal_d) {
    double u = 0, v = 0;
    bool same = true;
    const csf::vx::VxSurface* s = Support(side, t, nullptr, nullptr, nullptr, &u, &v, &same);
    if (want_normal_d) {
      Vector3d pts[3], nn, nu, nv;
      s->Evaluate(u, v, pts);
      double a = 0, b = 0;
      // Writes the curve tangent as a Su + b Sv by solving the 2x2 system of the first fundamental
      // form; a and b are then the rates of u and v along the curve. With Su = (2,0,0), Sv =
      // (0,1,0) and tangent (4,3,0), det is 4, a = 8/4 = 2 and b = 12/4 = 3.
      const double e = pts[1].Dot(pts[1]), f = pts[1].Dot(pts[2]), g = pts[2].Dot(pts[2]);
      const double det = e * g - f * f;
      // Where the surface tangents are dependent the system has no unique solution; a and b stay 0
      // and the normal is treated as constant.
      if (det > 0.0) {
        const double pu = d[1].Dot(pts[1]), pv = d[1].Dot(pts[2]);
        a = (g * pu - f * pv) / det;
        b = (e * pv - f * pu) / det;
      }
      s->UnitNormalWithDerivatives(u, v, &nn, &nu, &nv);
      out.normal = nn;
      out.normal_d = nu * a + nv * b;
    } else {
      out.normal = s->UnitNormal(u, v);
    }
    // Turns the surface normal to the side of the face. The derivative must flip with it, or the
    // moving frame would get the wrong sign.
    if (!same) {
      out.normal = -out.normal;
      out.normal_d = -out.normal_d;
    }
  }
  return out;
}

// Offsets each touching point by the radius towards the other side and measures the gap between
// the two centres in the plane of e[1] and e[2]. Both values vanish when one circle touches both
// sides; a gap along e[0] is ignored. Without an axis this also resets m_frame.
void FilletCurveEvaluator::Residual(const double* x, double* f, double* jac) const {
  const bool with_j = jac != nullptr;
  // The Jacobian needs second derivatives because the offset directions are built from the curve
  // tangents.
  const SideEval s1 = Side(0, x[0], with_j ? 2 : 1, !m_hasAxis && !with_j, !m_hasAxis && with_j);
  const SideEval s2 = Side(1, x[1], with_j ? 2 : 1, !m_hasAxis && !with_j, !m_hasAxis && with_j);
  const Vector3d D1 = s1.d[1], D2 = s2.d[1];
  if (!m_hasAxis) {
    if (with_j)
      MovingFrame(s1.normal + s2.normal, s1.normal_d, s2.normal_d, s2.p - s1.p, -D1, D2);
    else
      FixedFrame(s1.normal + s2.normal, s2.p - s1.p);
  }
  const Frame& fr = m_frame;
  const Vector3d d = s2.p - s1.p;
  Vector3d m1 = fr.e[0].Cross(D1), m2 = fr.e[0].Cross(D2);
  // The signs make the first direction point towards the second point and the second one back. For
  // points (-1,0,0) and (0,1,0), tangents along X and Y, e[0] = Z and radius 1, the directions are
  // (0,1,0) and (-1,0,0), both centres are (-1,1,0) and the residual is zero. The Jacobian treats
  // the signs as constants.
  const double sign1 = m1.Dot(d) < 0.0 ? -1.0 : 1.0;
  const double sign2 = m2.Dot(d) > 0.0 ? -1.0 : 1.0;
  m1 = m1 * sign1;
  m2 = m2 * sign2;
  const Vector3d q1 = m1.Normalized(), q2 = m2.Normalized();
  const Vector3d r = d + (q2 - q1) * m_radius;
  f[0] = r.Dot(fr.e[1]);
  f[1] = r.Dot(fr.e[2]);
  if (!with_j) return;
  const Vector3d D1p = s1.d[2], D2p = s2.d[2];
  // Each direction depends on its own parameter through the tangent and on both through e[0]. With
  // a fixed axis the frame terms are zero and only the second derivative of the curve remains.
  const Vector3d m1_1 = (fr.d1[0].Cross(D1) + fr.e[0].Cross(D1p)) * sign1, m1_2 = fr.d2[0].Cross(D1) * sign1;
  const Vector3d m2_1 = fr.d1[0].Cross(D2) * sign2, m2_2 = (fr.d2[0].Cross(D2) + fr.e[0].Cross(D2p)) * sign2;
  const Vector3d q1_1 = UnitDerivative(m1, m1_1), q1_2 = UnitDerivative(m1, m1_2);
  const Vector3d q2_1 = UnitDerivative(m2, m2_1), q2_2 = UnitDerivative(m2, m2_2);
  const Vector3d r1 = -D1 + (q2_1 - q1_1) * m_radius, r2 = D2 + (q2_2 - q1_2) * m_radius;
  for (int k = 0; k < 2; ++k) {
    const Vector3d& e = fr.e[k + 1];
    // Product rule on r . e: the frame turns while r changes. Rows are the equations, columns the
    // parameters of side 0 and side 1.
    jac[k * 2 + 0] = r.Dot(fr.d1[k + 1]) + r1.Dot(e);
    jac[k * 2 + 1] = r.Dot(fr.d2[k + 1]) + r2.Dot(e);
  }
}

void FilletCurveEvaluator::Evaluate(const double* x, double* f) const { Residual(x, f, nullptr); }
void FilletCurveEvaluator::EvaluateWithJacobian(const double* x, double* f, double* j) const { Residual(x, f, j); }

// True when the tangents at the corner differ by more than m_tolA and both sides lie on one
// surface or on surfaces whose normals agree there. A corner across a face edge with differing
// normals is rejected.
bool FilletCurveEvaluator::IsSharpCorner() {
  if (state != 1) return false;
  const SideEval a = Side(0, 1.0, 1, true, false);
  const SideEval b = Side(1, 0.0, 1, true, false);
  if (a.d[1].IsParallel(b.d[1], m_tolA)) return false;
  const int sa = m_surfaces[0].empty() ? 0 : m_surfaces[0].back()->KernelTag();
  double u = 0, v = 0;
  const csf::vx::VxSurface* s0 = Support(0, 1.0, nullptr, nullptr, nullptr, &u, &v, nullptr);
  const csf::vx::VxSurface* s1 = Support(1, 0.0, nullptr, nullptr, nullptr, &u, &v, nullptr);
  (void)sa;
  if (s0->KernelTag() != s1->KernelTag() && !a.normal.IsParallel(b.normal, m_tolA)) return false;
  return true;
}

// Treats both sides as straight with constant speed. If state is not 1, x is left untouched; if
// the corner gives no usable angle, x is set to 0.5 and 0.5. Both cases return false.
bool FilletCurveEvaluator::GuessParameters(double x[2]) {
  if (state != 1) return false;
  const SideEval a = Side(0, 1.0, 1, false, false);
  const SideEval b = Side(1, 0.0, 1, false, false);
  const Vector3d t1 = a.d[1].Normalized(), t2 = b.d[1].Normalized();
  Vector3d w = t2 - t1;
  const bool usable = w.Normalize(1e-300);
  // w bisects the corner, so c is the sine of half its inner angle and k the cotangent; k times
  // the radius is the distance from corner to touching point. For a right angle k = 1, so with
  // radius 1 and sides of length 4 the guess is 0.75 and 0.25. Tangents that agree or oppose each
  // other give no usable c.
  const double c = usable ? w.Cross(t2).Length() : 0.0;
  if (usable && c >= 1e-10) {
    const double k = std::sqrt(std::max(0.0, 1.0 - c * c)) / c;
    x[0] = std::max(0.0, 1.0 - k * m_radius / a.d[1].Length());
    x[1] = std::min(1.0, k * m_radius / b.d[1].Length());
    return true;
  }
  x[0] = x[1] = 0.5;
  return false;
}

void FilletCurveEvaluator::AskCornerPoint(Vector3d* point) { *point = m_composite[0]->Point(1.0); }

void FilletCurveEvaluator::AskSupport(int side, double t, int* curve, double* own, int* face, double* u, double* v) {
  Support(side, t, curve, own, face, u, v, nullptr);
}

// Builds the arc from the solved parameters. arc stays 0 if the circle cannot be created or the
// arc is too short; the latter also sets state 5.
void FilletCurveEvaluator::MakeFilletArc(const double x[2], Vector3d* axis, Vector3d ends[2], int* arc) {
  *arc = 0;
  const SideEval s1 = Side(0, x[0], 1, !m_hasAxis, false);
  const SideEval s2 = Side(1, x[1], 1, !m_hasAxis, false);
  if (!m_hasAxis) FixedFrame(s1.normal + s2.normal, s2.p - s1.p);
  // The ends are the points on the sides themselves. If they differ in height along the axis,
  // ends[1] lies off the plane of the arc, which uses the projected p2.
  ends[0] = s1.p;
  ends[1] = s2.p;
  const Vector3d e1 = m_frame.e[0];
  const Vector3d p2 = s2.p - e1 * e1.Dot(s2.p - s1.p);
  Vector3d a = e1.Cross(s1.d[1]);
  // Here a points from the centre to the first point, away from the second, which is opposite to
  // the offset direction in Residual; hence the minus in the centre.
  if (a.Dot(p2 - s1.p) > 0.0) a = -a;
  a = a.Normalized();
  const Vector3d centre = s1.p - a * m_radius;
  const Vector3d u = (p2 - centre).Normalized();
  // Taking a x u as normal, with a as the circle's X direction, makes the arc start at the first
  // point with angle 0 and turn the short way to the second at theta, at most pi. The clamp keeps
  // rounding from pushing acos out of its range.
  const Vector3d normal = a.Cross(u).Normalized();
  const double theta = std::acos(std::clamp(a.Dot(u), -1.0, 1.0));
  *axis = e1;
  const VX_CIRCLE_sf_s sf{{{centre.x, centre.y, centre.z}, {normal.x, normal.y, normal.z}, {a.x, a.y, a.z}},
                          std::fabs(m_radius)};
  int circle = 0;
  if (VX_CIRCLE_create(&sf, &circle) != 0) return;
  const ScratchEntity held(circle);
  if (theta * m_radius >= m_tolD) {
    logical exact = false;
    VX_CURVE_make_bcurve(circle, VX_INTERVAL_s{0.0, theta}, false, false, 0.5 * m_tolD, arc, &exact);
  } else {
    state = 5;
  }
}

void FilletCurveEvaluator::ShowFillet(const double x[2]) {
  csf::IDebugGraphics* g = csf::IDebugGraphics::inst();
  if (!g) return;
  double f[2];
  // Called for its effect on m_frame, which the directions below read; the residual itself is not
  // used.
  Evaluate(x, f);
  const SideEval s1 = Side(0, x[0], 1, false, false), s2 = Side(1, x[1], 1, false, false);
  const Vector3d d = s2.p - s1.p;
  Vector3d q1 = m_frame.e[0].Cross(s1.d[1]), q2 = m_frame.e[0].Cross(s2.d[1]);
  if (q1.Dot(d) < 0.0) q1 = -q1;
  if (q2.Dot(d) > 0.0) q2 = -q2;
  q1 = q1.Normalized();
  q2 = q2.Normalized();
  g->drawPoint(s1.p, 4);
  g->drawPoint(s2.p, 4);
  // The two centres are drawn separately, so a poor solution shows up as two distinct points.
  g->drawPoint(s1.p + q1 * m_radius, 4);
  g->drawPoint(s2.p + q2 * m_radius, 4);
  g->drawVector(s1.p, q1 * m_radius, 10.0, 4);
  g->drawVector(s2.p, q2 * m_radius, 10.0, 4);
  g->showMessage("Fillets!");
}

}  // namespace ModlCurve
}  // namespace Vorn
