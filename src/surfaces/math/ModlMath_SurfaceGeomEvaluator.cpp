// The surface geometry evaluator: derivatives through the kernel surface
// evaluator, the nearest point by a quick Newton search with the kernel's
// range search behind it, and the G1 to G3 contact measures.

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundry/error_kit.h"
#include "foundry/services.h"
#include "numerics/dgeom_surface.h"
#include "numerics/vec3.h"
#include "shapes/ffu_checks.h"
#include "splinework/searches.h"
#include "splinework/vx_factories.h"
#include "splinework/vx_wrappers.h"
#include "surfaces/math/modl_math_codes.h"
#include "surfaces/math/surface_geom_evaluator.h"
#include "vxengine/vx.h"
#include "vxengine/vx_offset_in_face.h"

namespace Vorn::ModlMath {

namespace evaluator_detail {

constexpr const char* kEvaluatorSource = "ModlMath_SurfaceGeomEvaluator";
// The G2 and G3 tests both pass this to their deviation helpers, so the two measures share one
// threshold.
constexpr double kRelativeThreshold = 1e-6;

// The fixed request lists, (u order, v order) in order.
const std::vector<int> kFirstU = {0, 1, 0}, kFirstV = {0, 0, 1};
// Evaluate unpacks results by position, so the order here must match its setter calls. Entry 4
// asks for u order 1 and v order 1, and comes back as At(r, 4), the mixed second derivative.
const std::vector<int> kSecondU = {0, 1, 0, 2, 1, 0}, kSecondV = {0, 0, 1, 0, 1, 2};
const std::vector<int> kThirdU = {0, 1, 0, 2, 1, 0, 3, 2, 1, 0}, kThirdV = {0, 0, 1, 0, 1, 2, 0, 1, 2, 3};
const std::vector<int> kPointU = {0}, kPointV = {0};

// The results are packed three doubles to a request, so k = 2 reads r[6] to r[8]. Nothing is
// range-checked here; Evaluate compares the size with its request list before it calls this.
Math::Vector3 At(const std::vector<double>& r, int k) {
  return Math::Vector3{r[static_cast<size_t>(3 * k)], r[static_cast<size_t>(3 * k + 1)],
                       r[static_cast<size_t>(3 * k + 2)]};
}

Math::Point3 PointAt(const std::vector<double>& r) { return Math::Point3{r[0], r[1], r[2]}; }

// w = direction x normal, made unit when longer than 1e-10.
Math::Vector3 SidewaysOf(const Math::Vector3& direction, const Math::Vector3& normal) {
  Math::Vector3 w = Math::cross(direction, normal);
  Math::Vector3 unit_w = w;
  // When the direction is nearly parallel to the normal, the tiny raw product is returned instead
  // of a unit vector. WithoutComponent then removes next to nothing, and no division by a
  // vanishing length takes place.
  if (Math::length(w) > codes::kZero && Math::unit(w, 0.0, &unit_w)) return unit_w;
  return w;
}

// The vector less its component along w.
Math::Vector3 WithoutComponent(const Math::Vector3& a, const Math::Vector3& w) {
  // This is a true projection only for a unit w. With a = (3, 4, 5) and w = (0, 1, 0), s is 4 and
  // the result is (3, 0, 5).
  const double s = Math::dot(a, w);
  return Math::Vector3{a.x - s * w.x, a.y - s * w.y, a.z - s * w.z};
}

}  // namespace evaluator_detail

using namespace evaluator_detail;

// The surface tag stays the caller's: m_ownsSurface is not set here, and the destructor deletes
// the kernel surface only when that flag is set.
SurfaceGeomEvaluator::SurfaceGeomEvaluator(int surface) : m_surface(surface) {
  if (MACH__checking_level > 0 && surface == 0) ERROR_assertion_failed(kEvaluatorSource, __LINE__, "surface != NULL_TAG");
  m_srfEvaluator = new VxSurface(surface);
}

// Builds a kernel surface from the B-spline. Ownership is taken only when creation gave a nonzero
// tag, so the destructor does not try to delete a null one.
SurfaceGeomEvaluator::SurfaceGeomEvaluator(const BSplineSurface* bsurface) {
  if (MACH__checking_level > 0 && !bsurface) ERROR_assertion_failed(kEvaluatorSource, __LINE__, "bsurface != NULL");
  m_surface = VxSurfaceFactory::CreateVxBSurface(bsurface);
  m_ownsSurface = m_surface != 0;
  m_srfEvaluator = new VxSurface(m_surface);
}

SurfaceGeomEvaluator::~SurfaceGeomEvaluator() {
  // The evaluator was built on m_surface, so it goes first, before the kernel surface under it can
  // be deleted.
  delete m_srfEvaluator;
  m_srfEvaluator = nullptr;
  if (m_ownsSurface) {
    // A deletion the kernel refuses once is tried again; nothing leaves a
    // destructor.
    for (int attempt = 0; attempt < 2; ++attempt)
      if (Error::firewall(kEvaluatorSource, __LINE__, [&] { return VX_GEOM_delete_single(m_surface); },
                          Error::CatchPolicy{Error::passes_nothing, Error::reports_none}) == 0)
        break;
  }
  m_surface = 0;
}

void SurfaceGeomEvaluator::AskUvBox(double u_range[2], double v_range[2]) const {
  if (m_srfEvaluator) m_srfEvaluator->AskUvBox(u_range, v_range);
}

// Maps the order to a request list, evaluates once and hands the vectors to the matching setter.
// An order other than 1 or 2 is treated as 3. The normal is optional; callers that don't need it
// pass null.
bool SurfaceGeomEvaluator::Evaluate(double u, double v, int order, DG3SrfPnt& point, double* normal) const {
  const std::vector<int>& uo = order == 1 ? kFirstU : order == 2 ? kSecondU : kThirdU;
  const std::vector<int>& vo = order == 1 ? kFirstV : order == 2 ? kSecondV : kThirdV;
  std::vector<double> r;
  // The size test guards the fixed positions read below: order 2 makes six requests and must
  // return 18 doubles. On failure the point is reset and the normal zeroed, so no values from an
  // earlier call survive.
  if (!m_srfEvaluator || !m_srfEvaluator->Eval(u, v, uo, vo, r, normal) || r.size() != 3 * uo.size()) {
    point = DG3SrfPnt{};
    if (normal) normal[0] = normal[1] = normal[2] = 0.0;
    return false;
  }
  if (order == 1)
    point.SetDG1SurfDers(PointAt(r), At(r, 1), At(r, 2));
  else if (order == 2)
    point.SetDG2SurfDers(PointAt(r), At(r, 1), At(r, 2), At(r, 3), At(r, 4), At(r, 5));
  else
    point.SetDG3SurfDers(PointAt(r), At(r, 1), At(r, 2), At(r, 3), At(r, 4), At(r, 5), At(r, 6), At(r, 7), At(r, 8),
                         At(r, 9));
  return true;
}

// This and the two wrappers after it drop the success flag. A caller that must tell a failed
// evaluation from a real one has to use Evaluate itself.
void SurfaceGeomEvaluator::EvalFirstDerivative(double u, double v, DG3SrfPnt& point) const {
  Evaluate(u, v, 1, point, nullptr);
}

void SurfaceGeomEvaluator::EvalSecondDerivative(double u, double v, DG3SrfPnt& point) const {
  Evaluate(u, v, 2, point, nullptr);
}

void SurfaceGeomEvaluator::EvalThirdDerivative(double u, double v, DG3SrfPnt& point) const {
  Evaluate(u, v, 3, point, nullptr);
}

// Tries the quick search from the guess first and falls back to the kernel only when that does not
// report Found. A quick success leaves status at 0. The search works on the copies u and v, so the
// caller's guess changes only on the fallback path.
void SurfaceGeomEvaluator::GetClosestPointOnSurface(const Math::Point3& point, double guess[2], double uv[2],
                                                    Math::Point3& foot, double& distance, int& status) const {
  status = 0;
  uv[0] = uv[1] = 0.0;
  const SrfClosestPntRefiner refiner;
  const double p[3] = {point.x, point.y, point.z};
  double u = guess[0], v = guess[1], f[3], su[3], sv[3];
  if (m_srfEvaluator && refiner.QuickSearching(p, m_srfEvaluator, u, v, f, su, sv) == SrfClosestPntRefiner::Found) {
    uv[0] = u;
    uv[1] = v;
    foot = Math::Point3{f[0], f[1], f[2]};
    distance = Math::distance(foot, point);
    return;
  }
  GetClosestPointOnSurfaceVX(point, guess, uv, foot, distance, status);
}

// Runs the kernel's range search on the whole surface, starting from the guess. On failure status
// is kNotFound and uv, foot and distance keep what they held before, so read status first.
void SurfaceGeomEvaluator::GetClosestPointOnSurfaceVX(const Math::Point3& point, double guess[2], double uv[2],
                                                      Math::Point3& foot, double& distance, int& status) const {
  int result = VX_range_result_no_result_c;
  VX_range_1_r_s range{};
  // A kernel failure is reported and ends here as the search's status;
  // every other raised error goes on.
  status = Error::report_and_continue(
      kEvaluatorSource, __LINE__,
      [&] {
        VX_UVBOX_s box{};
        if (const int rc = VX_SURF_ask_uvbox(m_surface, &box)) return rc;
        // The guess is pulled into the parameter box in the caller's own array: with a u range of
        // 0 to 1, a guess of 1.3 becomes 1. The inner max keeps the upper bound from falling below
        // the lower one, which std::clamp requires.
        guess[0] = std::clamp(guess[0], box.param[0], std::max(box.param[0], box.param[2]));
        guess[1] = std::clamp(guess[1], box.param[1], std::max(box.param[1], box.param[3]));
        VX_range_o_s options = VX_range_o_m;
        options.guess_1 = VX_range_guess_given_c;
        options.guess_param_1 = VX_UV_s{guess[0], guess[1]};
        const VX_VECTOR_s at{point.x, point.y, point.z};
        return VX_GEOM_range_vector(m_surface, &at, &options, &result, &range);
      },
      Error::CatchPolicy{Error::passes_unless_kernel});
  // The call can succeed without finding a point, so both the result code and the status are
  // tested. Whatever the kernel's own code was, the caller sees kNotFound.
  if (result != VX_range_result_found_c || status != 0) {
    status = codes::kNotFound;
    return;
  }
  uv[0] = range.end.parameters[0];
  uv[1] = range.end.parameters[1];
  foot = Math::Point3{range.end.vector.x, range.end.vector.y, range.end.vector.z};
  distance = Math::distance(foot, point);
}

// Measures to the surface point at the given parameters, not to the nearest one. It requests
// position alone, so no derivatives are computed, and distance is left unwritten on failure.
bool SurfaceGeomEvaluator::GetPointToSurfacePointDistance(const Math::Point3& point, const double uv[2],
                                                          double& distance) const {
  std::vector<double> r;
  if (!m_srfEvaluator || !m_srfEvaluator->Eval(uv[0], uv[1], kPointU, kPointV, r, nullptr) || r.size() != 3)
    return false;
  distance = Math::distance(PointAt(r), point);
  return true;
}

bool SurfaceGeomEvaluator::IsPointCloseEnoughToSurface(const Math::Point3& point, double u, double v,
                                                       double tolerance, double& distance, int& status) const {
  const double at[2] = {u, v};
  // The cheap test comes first: the point at (u, v) is no nearer than the closest one, so if it is
  // within tolerance the answer is already yes. Only otherwise is the search run, with (u, v) as
  // its guess.
  if (GetPointToSurfacePointDistance(point, at, distance) && distance <= tolerance) return true;
  double guess[2] = {u, v}, uv[2];
  Math::Point3 foot;
  GetClosestPointOnSurface(point, guess, uv, foot, distance, status);
  return status == 0 && distance <= tolerance;
}

// Projects the section's normal curvature vector on the unit normal to get a signed value. A false
// orientation flips the sign, so 0.5 becomes -0.5. The point needs second derivatives, which is
// why the caller evaluates at order 2 or 3 first.
double SurfaceGeomEvaluator::CalculateCurvature(const Math::Vector3& planeNormal, bool orientation,
                                                const DG3SrfPnt& point) const {
  Math::Vector3 k;
  point.GetSectNormalCurvatureVectorWithPlaneNormal(&k, planeNormal);
  const double c = Math::dot(k, point.GetUnitNormal());
  return orientation ? c : -c;
}

// Takes the size of the normal part of the acceleration vector along the direction. The result is
// unsigned, so the orientation argument has no influence and is left unnamed.
double SurfaceGeomEvaluator::CalculateDerivativeOfCurvature(const Math::Vector3& direction, bool,
                                                            const DG3SrfPnt& point) const {
  Math::Vector3 a;
  point.GetAccelerationVector(&a, direction);
  const Math::Vector3 n = point.GetUnitNormal();
  return std::fabs(Math::dot(WithoutComponent(a, SidewaysOf(direction, n)), n));
}

void SurfaceGeomEvaluator::HarmonizeSectionDirection(const DG3SrfPnt& point, const Math::Vector3& planeNormal,
                                                     Math::Vector3& direction) const {
  // The cross product lies in both the tangent plane and the section plane, so it is the tangent
  // of the section curve. A normal of (0, 0, 1) and a plane normal of (1, 0, 0) give (0, 1, 0); an
  // incoming direction of (0, -2, 0) turns that to (0, -1, 0).
  const Math::Vector3 t = Math::cross(point.GetUnitNormal(), planeNormal);
  const double length = Math::length(t);
  // When the surface normal is parallel to the plane normal the two planes define no common line,
  // so the caller's direction is kept as it is.
  if (!(length > codes::kZero)) return;
  Math::Vector3 d{t.x / length, t.y / length, t.z / length};
  if (Math::dot(d, direction) < 0) d = Math::Vector3{-d.x, -d.y, -d.z};
  direction = d;
}

void SurfaceGeomEvaluator::CalculateCurvePointGeomInfo(const double uv[2], const Math::Vector3& planeNormal,
                                                       const Math::Vector3& direction, bool orientation,
                                                       DG3SrfPnt& point, CurvePointGeomInfo& info) const {
  // Orders above 3 are handled as 3. Below 2 only the point and direction are filled, and the
  // curvature fields of info are not touched.
  const int order = std::min(info.m_orderOfContact, 3);
  Math::Vector3 d = direction;
  if (order < 2) {
    EvalFirstDerivative(uv[0], uv[1], point);
    HarmonizeSectionDirection(point, planeNormal, d);
  } else {
    if (order == 2)
      EvalSecondDerivative(uv[0], uv[1], point);
    else
      EvalThirdDerivative(uv[0], uv[1], point);
    info.m_curvature = CalculateCurvature(planeNormal, orientation, point);
    // The direction must be brought onto the section before the curvature derivative, which is
    // measured along d.
    HarmonizeSectionDirection(point, planeNormal, d);
    if (order == 3) info.m_curvatureDerivative = CalculateDerivativeOfCurvature(d, orientation, point);
  }
  const Math::Point3 p = point.GetPoint();
  info.m_point[0] = p.x;
  info.m_point[1] = p.y;
  info.m_point[2] = p.z;
  info.m_direction[0] = d.x;
  info.m_direction[1] = d.y;
  info.m_direction[2] = d.z;
}

// Measures the angle between the contact's normal and the surface normal at (u, v). A failed
// evaluation reports a right angle, the largest value this measure can give.
bool SurfaceGeomEvaluator::IsContactG1ToSurface(const CrvDGSrfPntContactConstraint& contact, double u, double v,
                                                double tolerance, double& angle) const {
  int count = 0;
  SURF_DERIVATIVES target;
  contact.AskContactDerivatives(count, target);
  double N[3];
  Math::cross(target.Su, target.Sv, N);
  DG3SrfPnt here;
  double n[3];
  if (!Evaluate(u, v, 1, here, n)) {
    angle = M_PI / 2;
    return false;
  }
  const double ln = Math::length(N), lm = Math::length(n);
  double s = 0.0;
  if (ln > codes::kZero && lm > codes::kZero) {
    double c[3];
    Math::cross(n, N, c);
    // The length of the cross product over both lengths is the sine of the angle: 0.5 gives about
    // 0.524 radians. It is unsigned, so exactly opposite normals also measure zero. Rounding could
    // push the ratio just past 1, where asin returns NaN, hence the cap.
    s = std::min(1.0, Math::length(c) / ln / lm);
  }
  angle = std::asin(s);
  return angle <= tolerance;
}

bool SurfaceGeomEvaluator::IsContactG2ToSurface(const CrvDGSrfPntContactConstraint& contact, double u, double v,
                                                double tolerance, double& deviation) const {
  int count = 0;
  SURF_DERIVATIVES t;
  contact.AskContactDerivatives(count, t);
  DG3SrfPnt here;
  double n[3];
  if (!Evaluate(u, v, 2, here, n)) {
    deviation = 1.0;
    return false;
  }
  const Math::Vector3 su = here.GetSu(), sv = here.GetSv(), suu = here.GetSuu(), suv = here.GetSuv(),
                      svv = here.GetSvv();
  const double Su[3] = {su.x, su.y, su.z}, Sv[3] = {sv.x, sv.y, sv.z}, Suu[3] = {suu.x, suu.y, suu.z},
               Suv[3] = {suv.x, suv.y, suv.z}, Svv[3] = {svv.x, svv.y, svv.z};
  double m[3];
  // This one direction serves both curvature calls below. Measuring each surface along its own
  // direction would make k1 and k2 incomparable.
  Math::cross(n, Sv, m);
  double k1 = 0.0, k2 = 0.0;
  DGEOM_srf_normal_curvature(Su, Sv, Suu, Suv, Svv, n, m, &k1);
  double N[3];
  Math::cross(t.Su, t.Sv, N);
  if (Math::length(N) > codes::kZero) Math::unit(N, 0.0, N);
  DGEOM_srf_normal_curvature(t.Su, t.Sv, t.Suu, t.Suv, t.Svv, N, m, &k2);
  deviation = FFU_compute_relative_G2G3_deviation(k1, k2, kRelativeThreshold);
  return deviation <= tolerance;
}

bool SurfaceGeomEvaluator::IsContactG3ToSurface(const CrvDGSrfPntContactConstraint& contact,
                                                const Math::Vector3& direction, double u, double v,
                                                double tolerance, double& deviation) const {
  const DG3SrfPnt a = contact.GetContactPoint();
  DG3SrfPnt b;
  if (!Evaluate(u, v, 3, b, nullptr)) {
    deviation = 1.0;
    return false;
  }
  // Gives each point's acceleration along the shared direction, less the part sideways to the
  // direction and that point's own normal. Using the same steps for both sides keeps the two
  // vectors comparable.
  auto term = [&](const DG3SrfPnt& p) {
    Math::Vector3 acc;
    p.GetAccelerationVector(&acc, direction);
    return WithoutComponent(acc, SidewaysOf(direction, p.GetUnitNormal()));
  };
  const Math::Vector3 ta = term(a), tb = term(b);
  const double va[3] = {ta.x, ta.y, ta.z}, vb[3] = {tb.x, tb.y, tb.z};
  deviation = FFU_compute_relative_G2G3_deviation_vectors(vb, va, kRelativeThreshold);
  return deviation <= tolerance;
}

}  // namespace Vorn::ModlMath
