// The wall angle along the walls' intersection chains: where it takes a
// value, the start-angle positions beside a tangency, the washout spine and
// relative positions along it. A sample where the kernel gives no angle is
// passed over by every search.

#include <algorithm>
#include <cmath>
#include <memory>

#include "afb_washout_internal.h"
#include "faceblend/sheet/afb_option_nodes.h"
#include "faceblend/washout/afb_washout_locator.h"
#include "foundry/error_kit.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "splinework/curve_searches.h"
#include "splinework/fit.h"
#include "splinework/vx_curves.h"
#include "splinework/vx_factories.h"
#include "splinework/vx_wrappers.h"
#include "vxengine/vx_bcurve_reparameterise.h"
#include "vxengine/vx_curve_reversed.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_patch_queries.h"
#include "numerics/scale.h"

namespace Vorn::ModlMath {

namespace afb_washout_angles {

using afb_washout::CurveInterval;
using afb_washout::CurvePoint;
using afb_washout::NearestParameter;
using afb_washout::Vx;

constexpr double kDegrees = Vorn::Math::kDegreesPerRadian;
// FindWallAngleCandidates steps by a literal 0.02, one fiftieth of the range, so this count and
// that step must change together.
constexpr int kChainSamples = 50;

const Error::CatchPolicy kKernelEnds{Error::passes_unless_kernel};

// Works whichever way round lo and hi are, as the backward search needs: 3 between 5 and 1 gives
// -2 * -2 = 4. The ends count as inside.
bool Between(double a, double lo, double hi) { return (a - lo) * (hi - a) > -1e-20; }

// The curve's length over [a, b]; 0, reported, when the kernel refuses.
double LengthOver(int curve, double a, double b) {
  double length = 0;
  Error::firewall(__FILE__, __LINE__, [&] { Vx(VX_CURVE_find_length(curve, VX_INTERVAL_s{a, b}, &length)); },
                  Error::CatchPolicy{Error::passes_nothing});
  return length;
}

// A foot from the last one counts only this near the point (kernel units):
// the walls' points come from their intersection curves.
constexpr double kFootReach = 1e-5;

// Gauss-Newton steps on the surface from uv to the foot of the point; false
// unless they settle within reach of it.
bool FootFrom(int surface, const VX_VECTOR_s& point, double uv[2], double normal[3]) {
  static const std::vector<int> us{0, 1, 0}, vs{0, 0, 1};
  const VxSurface wall(surface);
  std::vector<double> r;
  for (int i = 0; i < 8; ++i) {
    double n[3];
    if (!wall.Eval(uv[0], uv[1], us, vs, r, n) || r.size() < 9) return false;
    const double d[3] = {point.x - r[0], point.y - r[1], point.z - r[2]};
    const double *su = &r[3], *sv = &r[6];
    const double a = Math::dot(su, su), b = Math::dot(su, sv), c = Math::dot(sv, sv);
    const double gu = Math::dot(d, su), gv = Math::dot(d, sv), det = a * c - b * b;
    if (!(det > 0)) return false;
    const double du = (c * gu - b * gv) / det, dv = (a * gv - b * gu) / det;
    double step[3];
    for (int k = 0; k < 3; ++k) step[k] = du * su[k] + dv * sv[k];
    // Settling is not enough. The step also becomes tiny at a foot far from the point, for
    // instance when the last foot led to another part of the surface, and the reach test turns
    // that away.
    if (Math::length(step) <= 1e-12) return Math::length(d) <= kFootReach && Math::unit(n, 1e-20, normal);
    uv[0] += du;
    uv[1] += dv;
  }
  return false;
}

}  // namespace afb_washout_angles

// Finds the unit normal at the foot of the point, first by a few steps from the last foot on the
// same surface, then by the kernel's full search. Although const, it updates m_feet, so calls on
// one locator share state and must not run at the same time.
bool AfbWashoutLocator::ComputeSurfaceNormalAt(int surface, const VX_VECTOR_s& point, Math::Vector3& normal) const {
  using namespace afb_washout_angles;
  normal = Math::Vector3{0, 0, 0};
  bool found = false;
  Error::firewall(__FILE__, __LINE__, [&] {
    auto foot = std::find_if(m_feet.begin(), m_feet.end(), [&](const SurfaceFoot& f) { return f.surface == surface; });
    if (foot != m_feet.end()) {
      double uv[2] = {foot->uv[0], foot->uv[1]};
      if (FootFrom(surface, point, uv, Math::xyz(normal))) {
        foot->uv[0] = uv[0], foot->uv[1] = uv[1];
        found = true;
        return;
      }
    }
    VX_range_o_s options = VX_range_o_m;
    int result = VX_range_result_no_result_c;
    VX_range_1_r_s range{};
    Vx(VX_GEOM_range_vector(surface, &point, &options, &result, &range));
    if (result != VX_range_result_found_c) return;
    VX_VECTOR_s at{}, n{};
    Vx(VX_SURF_eval_with_normal(surface, VX_UV_s{range.end.parameters[0], range.end.parameters[1]}, 0, 0, false,
                                &at, &n));
    const double raw[3] = {n.x, n.y, n.z};
    found = Math::unit(raw, 1e-20, Math::xyz(normal));
    if (!found) return;
    const SurfaceFoot last{surface, {range.end.parameters[0], range.end.parameters[1]}};
    if (foot != m_feet.end()) *foot = last; else m_feet.push_back(last);
  }, kKernelEnds);
  return found;
}

// Gives the signed angle in degrees between the two wall normals, measured about the piece's chord
// and folded into -90 to 90, with 0 for tangent walls. On false the output is left alone.
bool AfbWashoutLocator::ComputeWallAngle(const AfbWashoutICurve& piece, double t, double& angle) const {
  using namespace afb_washout_angles;
  bool found = false;
  Error::firewall(__FILE__, __LINE__, [&] {
    const VX_VECTOR_s a = CurvePoint(piece.curve, piece.interval.low), b = CurvePoint(piece.curve, piece.interval.high);
    const VX_VECTOR_s p = CurvePoint(piece.curve, t);
    Math::Vector3 nl, nr;
    if (!ComputeSurfaceNormalAt(piece.leftSurface, p, nl) || !ComputeSurfaceNormalAt(piece.rightSurface, p, nr))
      return;
    // One axis for the whole piece keeps the sign comparable from sample to sample, which the
    // bracketing relies on.
    const double chord[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
    double degrees = VEC3_angle_between(Math::xyz(nl), Math::xyz(nr), chord) * kDegrees;
    if (degrees > 180) degrees -= 360;
    // Opposed normals count as tangent too: 350 has become -10 above and stays, 170 becomes 10,
    // and 190 becomes -170 and then -10.
    if (std::fabs(degrees) > 90) degrees = (degrees > 0 ? 180.0 : -180.0) - degrees;
    angle = degrees;
    found = true;
  }, kKernelEnds);
  return found;
}

// Solves by false position: the next parameter is where a straight line through both known angles
// meets the target. Angles of 0 at 0 and 20 at 10 with target 5 give f = 0.25 and parameter 2.5.
// It makes up to seven tries, and x and residual are also written when the last one misses the
// tolerance.
bool AfbWashoutLocator::SolveWallAngle(const AfbWashoutICurve& piece, double x0, double x1, double y0, double y1,
                                       double target, double tolerance, double& x, double& residual) const {
  double xlo = x0, ylo = y0, xhi = x1, yhi = y1;
  if (ylo > yhi) std::swap(xlo, xhi), std::swap(ylo, yhi);
  const bool spread = yhi - ylo > tolerance;
  auto step = [&](double& g, double& h) {
    const double f = yhi - ylo > tolerance ? (target - ylo) / (yhi - ylo) : 0.5;
    g = (1 - f) * xlo + f * xhi;
    return ComputeWallAngle(piece, g, h);
  };
  double g = 0, h = 0;
  if (!step(g, h)) return false;
  for (int i = 0; spread && i < 6; ++i) {
    if (std::fabs(h - target) <= tolerance) break;
    if (h > target)
      xhi = g, yhi = h;
    else
      xlo = g, ylo = h;
    if (std::fabs(yhi - ylo) < tolerance) break;
    if (!step(g, h)) return false;
  }
  x = g;
  residual = std::fabs(h - target);
  return residual <= tolerance;
}

// Tries the target, then its negative, since the angle is signed, and otherwise halves the span
// down to a sixteenth. A hit may therefore lie at minus the target. The half next to x0 is
// searched first.
bool AfbWashoutLocator::BracketWallAngle(const AfbWashoutICurve& piece, double x0, double x1, double y0, double y1,
                                         double target, double tolerance, int depth, double& x,
                                         double& residual) const {
  using namespace afb_washout_angles;
  bool bracketed = false;
  if ((target - y0) * (y1 - target) > -1e-20) {
    bracketed = true;
    if (SolveWallAngle(piece, x0, x1, y0, y1, target, tolerance, x, residual)) return true;
  } else {
    target = -target;
    if ((target - y0) * (y1 - target) > -1e-20) {
      bracketed = true;
      if (SolveWallAngle(piece, x0, x1, y0, y1, target, tolerance, x, residual)) return true;
    }
  }
  const double xm = 0.5 * (x0 + x1);
  double ym = 0;
  if (!ComputeWallAngle(piece, xm, ym)) return false;
  // A middle angle between the two end angles suggests a steady run that misses the target. For
  // ends 2 and 6 and target 10, a middle of 4 stops the search, while 8 hints at a peak and lets
  // it go on.
  if ((!bracketed && (y0 - ym) * (y1 - ym) < -1e-20) || depth >= 4) return false;
  return BracketWallAngle(piece, x0, xm, y0, ym, target, tolerance, depth + 1, x, residual) ||
         BracketWallAngle(piece, xm, x1, ym, y1, target, tolerance, depth + 1, x, residual);
}

// Returns the first hit found on the way from r0 to r1. A failed scan may write x too, from the
// sample with the largest angle or from a missed solve, so it is then a guess and not a root.
bool AfbWashoutLocator::ScanForWallAngle(const AfbWashoutICurve& piece, double r0, double r1, int samples,
                                         double target, double tolerance, double& x) const {
  if (samples <= 0) return false;
  double largest = 1e-19;
  bool havePrevious = false;
  double xp = 0, yp = 0;
  for (int i = 0; i <= samples; ++i) {
    const double xi = r0 + i * (r1 - r0) / samples;
    double yi = 0;
    if (!ComputeWallAngle(piece, xi, yi)) {
      havePrevious = false;  // no angle here: no bracket across it
      continue;
    }
    if (std::fabs(yi) > largest + 1e-10) {
      largest = std::fabs(yi);
      x = xi;
    }
    double residual = 0;
    if (havePrevious && BracketWallAngle(piece, xp, xi, yp, yi, target, tolerance, 0, x, residual)) return true;
    havePrevious = true;
    xp = xi, yp = yi;
  }
  return false;
}

// Follows the chain from start until an angle of the target's size turns up. On success piece and
// curve name the place. On failure piece is null, curve is 0 and x is a fallback, which
// FindStartAnglePositions still uses.
void AfbWashoutLocator::SearchChainForWallAngle(const AfbWashoutICurve*& piece, double start, bool backward,
                                                double target, double tolerance, double& x, int& curve) const {
  using namespace afb_washout_angles;
  double fallback = start;
  curve = 0;
  const int firstCurve = piece ? piece->curve : 0;
  for (const AfbWashoutICurve* p = piece; p; p = backward ? p->previous : p->next) {
    double from = backward ? p->interval.high : p->interval.low;
    const double to = backward ? p->interval.low : p->interval.high;
    if (std::fabs(to - from) <= 0) continue;  // a piece without length has nothing to sample
    int samples = kChainSamples;
    if (p->curve == firstCurve && Between(start, from, to)) {
      // Keeps the sample spacing on a part of a piece: from 0 to 10 with start 4 leaves 30 of the
      // 50 samples. Close to the end this rounds down to 0, and the search passes on to the next
      // piece.
      samples = static_cast<int>((to - start) * kChainSamples / (to - from));
      from = start;
    }
    double found = fallback;
    if (ScanForWallAngle(*p, from, to, samples, target, tolerance, found)) {
      x = found;
      curve = p->curve;
      piece = p;
      return;
    }
    double angle = 0;
    if (ComputeWallAngle(*p, found, angle) && std::fabs(angle) > tolerance + 1e-19 &&
        std::fabs(angle) < target + tolerance)
      fallback = found;
  }
  piece = nullptr;
  x = fallback;
}

// Samples the range, solves between neighbouring samples, and returns the parameters with the
// smallest deviation first. Equal deviations keep their sampling order.
bool AfbWashoutLocator::FindWallAngleCandidates(const AfbWashoutICurve& piece, double r0, double r1, double target,
                                                double tolerance, std::vector<double>& candidates) const {
  candidates.clear();
  std::vector<std::pair<double, double>> recorded;  // (parameter, deviation)
  const double fine = tolerance > 1 ? 0.1 : 0.1 * tolerance;
  bool havePrevious = false;
  double tp = 0, ap = 0;
  for (int i = 0; i <= afb_washout_angles::kChainSamples; ++i) {
    double ti = r0 + i * (r1 - r0) * 0.02;
    if (!((ti - r0) * (r1 - ti) >= 0)) ti = r1;
    double ai = 0;
    if (!ComputeWallAngle(piece, ti, ai)) {
      havePrevious = false;
      continue;
    }
    if (std::fabs(ai - target) <= tolerance) recorded.emplace_back(ti, std::fabs(ai - target));
    if (havePrevious)
      for (int j = 0; j < 2; ++j) {
        // The second pass looks for the edge of the tangent band, at target plus tolerance, with a
        // finer limit. It is recorded with at least the full tolerance as its deviation, so it
        // ranks behind hits well inside the band. With tolerance 0.5, fine is 0.05 and edge hits
        // carry 0.5 to 0.55.
        double root = 0, residual = 0;
        if (!BracketWallAngle(piece, tp, ti, ap, ai, target + j * tolerance, j == 0 ? tolerance : fine, 0, root,
                              residual))
          continue;
        const bool known =
            std::any_of(recorded.begin(), recorded.end(), [&](const auto& r) { return r.first == root; });
        if (!known) recorded.emplace_back(root, j * tolerance + residual);
      }
    havePrevious = true;
    tp = ti, ap = ai;
  }
  std::stable_sort(recorded.begin(), recorded.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  for (const auto& r : recorded) candidates.push_back(r.first);
  return !candidates.empty();
}

// Sets a0 where the angle reaches the lower start angle on the chosen side of the tangency, and a1
// where it reaches the upper one farther out. With 10 and 30 degrees, a tangency at 8 and those
// angles at 6 and 3, a0 is 6 and a1 is 3.
bool AfbWashoutLocator::FindStartAnglePositions(const AfbWashoutICurve& piece, double tangency,
                                                const std::vector<int>& surfaces, bool atStart, double& a0,
                                                double& a1) const {
  double range[2] = {10.0, 30.0};
  if (m_washoutOption) m_washoutOption->GetStartAngleRange(range);
  const AfbWashoutICurve* pieces[2] = {&piece, &piece};
  double parameters[2] = {tangency, tangency};
  int curves[2] = {0, 0};
  SearchChainForWallAngle(pieces[0], tangency, true, range[0], m_angleTolerance, parameters[0], curves[0]);
  SearchChainForWallAngle(pieces[1], tangency, false, range[0], m_angleTolerance, parameters[1], curves[1]);
  int k = ChooseWashoutDirection(curves, parameters, surfaces, tangency, atStart, m_distanceTolerance);
  // Neither side was usable, so the parameters left by the two searches get a second try on the
  // piece's own curve. One still at the tangency is skipped there, and a0 and a1 then coincide.
  if (k == -1) {
    curves[0] = curves[1] = piece.curve;
    k = ChooseWashoutDirection(curves, parameters, surfaces, tangency, atStart, m_distanceTolerance);
    if (k == -1) return false;
    a0 = a1 = parameters[k];
    return true;
  }
  a0 = a1 = parameters[k];
  const AfbWashoutICurve* from = pieces[k] ? pieces[k] : &piece;
  int curve = 0;
  SearchChainForWallAngle(from, a0, k == 0, range[1], m_angleTolerance, a1, curve);
  return true;
}

// Gives 0 for the backward side, 1 for the forward side and -1 for neither. A sole usable side is
// taken without the test on v. With two, v decides first, then the distance to the blend, then the
// smaller step in v.
int AfbWashoutLocator::ChooseWashoutDirection(const int curves[2], const double parameters[2],
                                              const std::vector<int>& surfaces, double tangency, bool atStart,
                                              double tolerance) const {
  bool found[2] = {false, false};
  double distance[2] = {0, 0}, v[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    if (!curves[k] || std::fabs(tangency - parameters[k]) <= 1e-10) continue;
    const VX_VECTOR_s p = afb_washout::CurvePoint(curves[k], parameters[k]);
    VX_VECTOR_s nearest{};
    if (!FindNearestSurface(surfaces, p, &v[k], &nearest)) continue;
    found[k] = true;
    const double a[3] = {p.x, p.y, p.z}, b[3] = {nearest.x, nearest.y, nearest.z};
    distance[k] = Math::distance(a, b);
  }
  if (!found[0] && !found[1]) return -1;
  if (found[0] != found[1]) return found[0] ? 0 : 1;
  double vc = 0;
  if (!FindNearestSurface(surfaces, afb_washout::CurvePoint(curves[0], tangency), &vc)) return -1;
  // At the start the washout has to lie at larger v than the tangency. With vc = 0.2 and v of 0.1
  // and 0.5, side 1 is chosen there, and side 0 at the other end.
  auto inside = [&](double vk) { return atStart ? vk > vc - 1e-10 : vk < vc + 1e-10; };
  const bool in0 = inside(v[0]), in1 = inside(v[1]);
  if (in0 && in1) {
    if (std::fabs(distance[0] - distance[1]) > tolerance) return distance[0] < distance[1] ? 0 : 1;
    return std::fabs(v[1] - vc) < std::fabs(v[0] - vc) ? 1 : 0;
  }
  if (in0) return 0;
  if (in1) return 1;
  return -1;
}

// The parameter is found once, on the given piece's curve, and compared with the intervals along
// the chain, so the pieces of a chain must share one parametrisation. On a shared border the
// earlier piece wins.
bool AfbWashoutLocator::FindChainPieceAtPoint(const AfbWashoutICurve* piece, const VX_VECTOR_s& point,
                                              const AfbWashoutICurve*& found, double& t) const {
  found = nullptr;
  if (!piece || !afb_washout::NearestParameter(piece->curve, point, t)) return false;
  while (piece->previous) piece = piece->previous;
  for (; piece; piece = piece->next)
    if ((t - piece->interval.low) * (piece->interval.high - t) >= -1e-20) {
      found = piece;
      return true;
    }
  return false;
}

int AfbWashoutLocator::ApproximateCurveOnInterval(int curve, const VX_INTERVAL_s& interval, double tolerance) const {
  int result = 0;
  Error::report_and_continue(__FILE__, __LINE__, [&] {
    const double range[2] = {interval.low, interval.high};
    const VxTrimmedCurve trimmed(curve, range);
    std::vector<ICurveContactConstraint*> raw;
    CreateCurveEndpointConstraints(&trimmed, 1, raw);
    // Owns the constraints. The approximator works with the raw pointers, so these owners must
    // live until it is done.
    std::vector<std::unique_ptr<ICurveContactConstraint>> constraints(raw.begin(), raw.end());
    AbsCurveTolApproximator approximator(3, 100);
    std::unique_ptr<BSplineCurve> fitted(approximator.Approximate(&trimmed, raw, tolerance));
    if (fitted) result = VxCurveFactory::CreateVxBCurve(fitted.get());
  });
  return result;
}

// On return the first two parameters refer to the new spine, the other two still to the curve. The
// caller owns the spine; 0 means that the fit failed and the parameters are unchanged.
int AfbWashoutLocator::CreateWashoutSpine(int curve, double parameters[4], double tolerance) const {
  using namespace afb_washout_angles;
  const VX_INTERVAL_s interval{std::min(parameters[2], parameters[3]), std::max(parameters[2], parameters[3])};
  double precision = 0;
  Vx(VX_SESSION_ask_precision(&precision));
  ScratchEntity spine(ApproximateCurveOnInterval(curve, interval, std::min(tolerance, precision)));
  if (!spine) return 0;
  VX_VECTOR_s points[2];
  for (int k = 0; k < 2; ++k) {
    points[k] = CurvePoint(curve, parameters[k]);
    double t = 0;
    if (NearestParameter(spine.get(), points[k], t)) parameters[k] = t;
  }
  // Directs the spine from start to tangency. Reversing changes the parameters, so both points are
  // looked up again.
  if (parameters[1] + 1e-10 < parameters[0]) {
    ScratchEntity reversed;
    Vx(VX_CURVE_make_curve_reversed(spine.get(), reversed.out()));
    spine = std::move(reversed);
    for (int k = 0; k < 2; ++k) Vx(VX_CURVE_parameterise_vector(spine.get(), &points[k], &parameters[k]));
  }
  return spine.release();
}

// Positions count -1 at the spine's start, 0 at the first reference, 1 at the second and 2 at the
// end. With references at 2 and 6 on a length of 10, -0.5 gives 1, 0.25 gives 3 and 1.5 gives 8. A
// position outside -1 to 2 leaves its parameter at 0.
void AfbWashoutLocator::ParametersFromRelativePositions(int curve, const VX_VECTOR_s& r0, const VX_VECTOR_s& r1,
                                                        const double positions[2], double parameters[2]) const {
  using namespace afb_washout_angles;
  parameters[0] = parameters[1] = 0;
  ScratchEntity copy;
  if (Error::KernelCode([&] { return VX_ENTITY_copy(curve, copy.out()); }) != 0 || !copy) return;
  const VX_INTERVAL_s own = CurveInterval(copy.get());
  double length = 0;
  if (own.high - own.low > 1e-8) length = LengthOver(copy.get(), own.low, own.high);
  Vx(VX_BCURVE_reparameterise(copy.get(), VX_INTERVAL_s{0, length}, nullptr));
  double c = 0, b = 0;
  if (!NearestParameter(copy.get(), r0, c) || !NearestParameter(copy.get(), r1, b)) return;
  for (int k = 0; k < 2; ++k) {
    const double r = positions[k];
    if (r < -1 || r > 2) continue;
    const double s = r < 0 ? (r + 1) * c : r < 1 ? c + r * (b - c) : b + (r - 1) * (length - b);
    const VX_VECTOR_s p = CurvePoint(copy.get(), s);
    Vx(VX_CURVE_parameterise_vector(curve, &p, &parameters[k]));
  }
}

void AfbWashoutLocator::RelativePositionsFromPoints(int curve, const VX_VECTOR_s& r0, const VX_VECTOR_s& r1,
                                                    const VX_VECTOR_s& p0, const VX_VECTOR_s& p1,
                                                    double positions[2]) const {
  using namespace afb_washout_angles;
  // The value -2 lies outside the scale and marks a position that could not be measured.
  positions[0] = positions[1] = -2;
  double b = 0, c = 0;
  if (!NearestParameter(curve, r0, b) || !NearestParameter(curve, r1, c)) return;
  if (b > c) std::swap(b, c);
  const VX_INTERVAL_s own = CurveInterval(curve);
  const VX_VECTOR_s* points[2] = {&p0, &p1};
  for (int k = 0; k < 2; ++k) {
    double g = 0;
    if (!NearestParameter(curve, *points[k], g)) continue;
    // Picks the section that holds the point; its number and the point's share of its arc length
    // add up to the position. On an evenly parametrised curve from 0 to 10 with references at 2
    // and 6, a point at 1 gives -1 + 1/2 = -0.5 and one at 8 gives 1 + 2/4 = 1.5.
    const double from = g < b ? own.low : g < c ? b : c;
    const double to = g < b ? b : g < c ? c : own.high;
    const double offset = g < b ? -1 : g < c ? 0 : 1;
    const double whole = to - from > 1e-8 ? LengthOver(curve, from, to) : 0;
    // A section without length has no share to measure, and dividing by it must be avoided, so the
    // point takes the section's lower number.
    if (std::fabs(whole) <= 1e-10) {
      positions[k] = offset;
      continue;
    }
    const double part = std::fabs(g - from) > 1e-8 ? LengthOver(curve, from, g) : 0;
    if (whole > 0) positions[k] = offset + part / whole;
  }
}

}  // namespace Vorn::ModlMath
