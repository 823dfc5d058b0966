// Kernel curve services of the washout: deletion, trims against walls and
// spheres, the nearest boundary point of a face, and refits with end
// conditions through the spline library's tolerance approximator.

#include "faceblend/washout/afb_washout_utility.h"

#include <cmath>
#include <memory>

#include "ModlMath_VxBodyPatcher_internal.h"
#include "foundry/error_kit.h"
#include "numerics/vec3.h"
#include "splinework/contact.h"
#include "splinework/curve_searches.h"
#include "splinework/fit.h"
#include "splinework/vx_curves.h"
#include "splinework/vx_factories.h"
#include "surfaces/math/wall_geom_info.h"
#include "vxengine/vx.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlMath {

namespace afb_washout_utility {

using vx_body_patcher::Vx;

// Span count for the fits that have no knots of their own to go by; ApproximateVXCurve replaces it
// when the input is a B-curve.
constexpr int kSpans = 20;

// Kernel failures end here, reported; the rest go on.
const Error::CatchPolicy kKernelEnds{Error::passes_unless_kernel};

std::vector<double> Coordinates(const double* p) { return {p[0], p[1], p[2]}; }

// The curve over the kept range: 0 when the range is shorter than the
// tolerance, a B-curve of it when it is shorter than the whole interval by
// at least the tolerance, else a copy of the whole curve.
int KeepRange(int curve, const VX_INTERVAL_s& whole, double a, double b, double tolerance) {
  // Both comparisons are made in parameter units. On an interval 0 to 10 with tolerance 0.1, the
  // ends 7 and 2 are swapped and 5 is kept, so a B-curve is made; keeping 9.95 loses just 0.05 and
  // copies the whole curve; keeping 0.05 gives 0. A result other than 0 is a new entity that the
  // caller must delete, and the input stays alive.
  if (a > b) std::swap(a, b);
  const double kept = b - a;
  if (kept < tolerance) return 0;
  int result = 0;
  if ((whole.high - whole.low) - kept >= tolerance) {
    logical exact = false;
    Vx(VX_CURVE_make_bcurve(curve, VX_INTERVAL_s{a, b}, false, false, tolerance, &result, &exact));
  } else {
    Vx(VX_ENTITY_copy(curve, &result));
  }
  return result;
}

// Fits the curve under the constraints, which it deletes on every path.
BSplineCurve* Fit(const AbsCurve& curve, int degree, int spans, std::vector<ICurveContactConstraint*>& constraints,
                  double tolerance) {
  // Ownership is taken before the approximator is built, so an exception from it frees the
  // constraints too. The caller's vector still holds the old pointers afterwards and must not be
  // used or deleted again.
  std::vector<std::unique_ptr<ICurveContactConstraint>> owned(constraints.begin(), constraints.end());
  AbsCurveTolApproximator approximator(degree, spans);
  return approximator.Approximate(&curve, constraints, tolerance);
}

// A kernel B-curve of the spline curve, which is deleted.
int ToKernel(BSplineCurve* fitted) {
  // A null fit passes through as tag 0, so the callers can hand over the result of a fit without
  // testing it first.
  std::unique_ptr<BSplineCurve> owned(fitted);
  return owned ? VxCurveFactory::CreateVxBCurve(owned.get()) : 0;
}

}  // namespace afb_washout_utility

// The tag is checked for life before deletion, so a curve that has already gone with another
// entity does no harm, and it is zeroed so that a second call does nothing.
void AfbWashoutUtility::VxGeomDeleteSingle(int& geometry) {
  if (geometry != 0) {
    logical alive = false;
    if (VX_ENTITY_is(geometry, &alive) == 0 && alive) afb_washout_utility::Vx(VX_GEOM_delete_single(geometry));
  }
  geometry = 0;
}

void AfbWashoutUtility::FreeTempVXCurveArray(std::vector<int>& curves) {
  for (int& c : curves) VxGeomDeleteSingle(c);
  curves.clear();
}

bool AfbWashoutUtility::GetClosestPointOnFaceBoundary(const VX_VECTOR_s& point, int face, VX_VECTOR_s& nearest,
                                                      int& boundary, double& distance) {
  using namespace afb_washout_utility;
  // The outputs are reset first and filled together only after the search has succeeded. After
  // false they read as the origin, boundary 0 and distance 1e10, whichever step stopped.
  nearest = VX_VECTOR_s{0, 0, 0};
  boundary = 0;
  distance = 1e10;
  if (face == 0) return false;
  bool found = false;
  Error::firewall(__FILE__, __LINE__, [&] {
    int n = 0;
    KernelArray<int> edges;
    Vx(VX_FACE_ask_edges(face, &n, edges.out()));
    // A face without edges, such as a whole sphere, has no boundary to measure and ends here with
    // false.
    if (n < 1) return;
    VX_range_o_s options = VX_range_o_m;
    int result = VX_range_result_no_result_c;
    VX_range_1_r_s range{};
    Vx(VX_TOPOL_range_array_vector(n, edges.get(), &point, &options, &result, &range));
    if (result != VX_range_result_found_c) return;
    nearest = range.end.vector;
    boundary = range.end.entity_2;
    distance = range.distance;
    found = true;
  }, kKernelEnds);
  return found;
}

// The side to keep is chosen by the wall nearest to the point: the curve is cut at the foot of the
// point, and the half that leaves along the wall's normal is kept. The input curve is left alone
// and the result is a new entity, or 0 when a step fails or the kept half is too short.
int AfbWashoutUtility::TrimCurveWithFaces(int curve, const std::vector<int>& faces, bool reverse,
                                          const VX_VECTOR_s& point, double) {
  using namespace afb_washout_utility;
  if (curve == 0 || faces.empty()) return 0;
  int trimmed = 0;
  Error::firewall(__FILE__, __LINE__, [&] {
    VX_INTERVAL_s whole{};
    Vx(VX_CURVE_ask_interval(curve, &whole));
    double u = 0, v = 0, distance = 0;
    int face = 0;
    const WallFaceList walls(faces.begin(), faces.end());
    if (WallGeomInfo().GetClosestFaceFromWallsWithoutGuess(point, walls, u, v, distance, face) != 0 || face == 0)
      return;
    int surface = 0;
    logical agrees = true;
    Vx(VX_FACE_ask_oriented_surf(face, &surface, &agrees));
    VX_VECTOR_s at{}, normal{};
    Vx(VX_SURF_eval_with_normal(surface, VX_UV_s{u, v}, 0, 0, false, &at, &normal));
    double n[3] = {normal.x, normal.y, normal.z};
    // The surface normal is first turned to the face's own side, then to the side that the caller
    // asks for. With both flips the two cancel.
    if (!agrees) Math::scale(n, -1.0, n);
    if (reverse) Math::scale(n, -1.0, n);
    VX_range_o_s options = VX_range_o_m;
    int result = VX_range_result_no_result_c;
    VX_range_1_r_s range{};
    Vx(VX_GEOM_range_vector(curve, &point, &options, &result, &range));
    if (result != VX_range_result_found_c) return;
    const double t = range.end.parameters[0];
    VX_VECTOR_s p[2]{};
    Vx(VX_CURVE_eval(curve, t, 1, p));
    double tangent[3] = {p[1].x, p[1].y, p[1].z};
    Math::unit(tangent, 1e-10, tangent);
    // With normal (0, 0, 1), interval 0 to 1 and a foot at 0.4, a tangent (0, 0, -1) keeps 0 to
    // 0.4 and a tangent (0, 0, 1) keeps 0.4 to 1. A tangent square to the normal counts as ahead.
    const bool ahead = Math::dot(tangent, n) >= 0;
    double precision = 0;
    Vx(VX_SESSION_ask_precision(&precision));
    // The shortest range worth keeping follows the session: a precision of 1e-8 gives a limit of
    // 1e-6, measured in the curve's parameter.
    trimmed = ahead ? KeepRange(curve, whole, t, whole.high, 100 * precision)
                    : KeepRange(curve, whole, whole.low, t, 100 * precision);
  }, kKernelEnds);
  return trimmed;
}

// No firewall stands here, so a kernel failure is left to the caller; TrimCurveWithDistance wraps
// the call in one. As with the wall trim, the input curve survives and the caller owns the result.
int AfbWashoutUtility::TrimCurveWithSphere(int curve, const Math::Point3& centre, double radius, double tolerance) {
  using namespace afb_washout_utility;
  if (curve == 0) return 0;
  VX_INTERVAL_s whole{};
  Vx(VX_CURVE_ask_interval(curve, &whole));
  const VxCurve wrapped(curve);
  double t = 0;
  int result = 0;
  // Without a crossing there is nowhere to cut and the whole curve is copied, so the caller gets
  // an entity of its own in this case as well.
  if (!ChordLengthFinder(&wrapped).CircleIntersection(Math::xyz(centre), radius, whole.low, t)) {
    Vx(VX_ENTITY_copy(curve, &result));
    return result;
  }
  VX_VECTOR_s a{}, b{};
  Vx(VX_CURVE_eval(curve, whole.low, 0, &a));
  Vx(VX_CURVE_eval(curve, whole.high, 0, &b));
  const double c[3] = {centre.x, centre.y, centre.z};
  const double pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
  // The part that runs to the end nearer the centre is kept. On a line from x = 10 to x = 0, with
  // the centre at the origin and radius 3, the high end is nearer and the piece from x = 3 to x =
  // 0 remains.
  if (Math::distance(pa, c) >= Math::distance(pb, c)) return KeepRange(curve, whole, t, whole.high, tolerance);
  return KeepRange(curve, whole, whole.low, t, tolerance);
}

BSplineCurve* AfbWashoutUtility::ApproximateVXCurve(int curve, int degree, double tolerance) {
  using namespace afb_washout_utility;
  if (curve == 0) return nullptr;
  int spans = kSpans;
  int kind = 0;
  Vx(VX_ENTITY_ask_class(curve, &kind));
  if (kind == VX_CLASS_bcurve) {
    VX_BCURVE_sf_s form{};
    Vx(VX_BCURVE_ask(curve, &form));
    // These owners are never read; they take the arrays that the query allocated and release them
    // at the end of the block.
    const KernelArray<double> vertices(form.vertex), knots(form.knot);
    const KernelArray<int> multiplicities(form.knot_mult);
    // The form lists distinct knots with their multiplicities, so the spans are one fewer than the
    // knots: 0, 0.5 and 1 with multiplicities 4, 1 and 4 give 2 spans.
    spans = std::max(1, form.n_knots - 1);
  }
  const VxCurve wrapped(curve);
  std::vector<ICurveContactConstraint*> constraints;
  CreateCurveEndpointConstraints(&wrapped, 1, constraints);
  return Fit(wrapped, degree, spans, constraints, tolerance);
}

BSplineCurve* AfbWashoutUtility::ApproximateVXCurveWithEndConstraints(int curve, const Math::Vector3& startTangent,
                                                                      const Math::Vector3& endTangent, int degree,
                                                                      double tolerance) {
  using namespace afb_washout_utility;
  if (curve == 0) return nullptr;
  const VxCurve wrapped(curve);
  double t0 = 0, t1 = 0;
  wrapped.GetInterval(t0, t1);
  std::vector<std::vector<double>> a, b;
  // The end points are read before any contact is allocated, so this return has nothing to free.
  if (!wrapped.evaluate(0, t0, 0, a) || !wrapped.evaluate(0, t1, 0, b)) return nullptr;
  // The contacts sit at the curve's own interval ends, where the fit's
  // parameters put its ends.
  std::vector<ICurveContactConstraint*> constraints{
      new FixedCurveG1Contact(Coordinates(Math::xyz(startTangent)), a[0], t0),
      new FixedCurveG1Contact(Coordinates(Math::xyz(endTangent)), b[0], t1)};
  return Fit(wrapped, degree, kSpans, constraints, tolerance);
}

// The spline fit is an intermediate that ToKernel deletes; a failed fit comes back as 0. The
// original curve is not replaced, and the caller holds both afterwards.
int AfbWashoutUtility::RebuildVXCurveWithEndConstraints(int curve, const Math::Vector3& startTangent,
                                                        const Math::Vector3& endTangent, int degree,
                                                        double tolerance) {
  return afb_washout_utility::ToKernel(
      ApproximateVXCurveWithEndConstraints(curve, startTangent, endTangent, degree, tolerance));
}

BSplineCurve* AfbWashoutUtility::ApproximateVXCurveList(const std::vector<int>& curves, int degree, double tolerance) {
  using namespace afb_washout_utility;
  // The chain is fitted as one curve, so the constraints apply to its two outer ends and not to
  // the joints between the pieces.
  const VxConnectedCurves joined(curves);
  std::vector<ICurveContactConstraint*> constraints;
  CreateCurveEndpointConstraints(&joined, 1, constraints);
  return Fit(joined, degree, kSpans, constraints, tolerance);
}

int AfbWashoutUtility::G2G0ApproximateVXCurveList(const CurvePointGeomInfo& start, const Math::Point3& end,
                                                  std::vector<int>& curves, int degree, double tolerance) {
  using namespace afb_washout_utility;
  // The start contact must carry curvature, marked by order 2, since the contact below reads its
  // normal and curvature as well as its direction. Any other order, an empty list or a zero tag
  // gives 0 before a fit is tried.
  if (start.m_orderOfContact != 2 || curves.empty()) return 0;
  for (int c : curves)
    if (c == 0) return 0;
  const VxConnectedCurves joined(curves);
  double t0 = 0, t1 = 0;
  joined.GetInterval(t0, t1);
  // The start is held in position, direction and curvature, the far end in position alone, so the
  // fit is free to choose the direction in which it arrives. The input curves stay with the
  // caller.
  std::vector<ICurveContactConstraint*> constraints{
      new FixedCurveG2Contact(Coordinates(start.m_point), Coordinates(start.m_direction), Coordinates(start.m_normal),
                              start.m_curvature, t0),
      new FixedCurveG0Contact(Coordinates(Math::xyz(end)), t1)};
  return ToKernel(Fit(joined, degree, kSpans, constraints, tolerance));
}

}  // namespace Vorn::ModlMath
