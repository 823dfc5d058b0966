// Fit-point parameters from a product curve: closest points, or crossings
// of lines along directions, with one direction of travel and the ends of
// a closed curve put where the points run.

#include <cmath>
#include <utility>
#include <vector>

#include "curves/fit/fit_point_parameterizers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve_sampling.h"
#include "reckon/foot_search.h"
#include "shapes/ffu_records.h"

namespace Vorn::ModlCurve {

namespace {

using ModlMath::CurveFitPnt;
using Status = ModlMath::ICurveFitParameterizer::FitParameterizationStatus;

// Largest distance at which two points count as the same, both for the ends of the run and for the
// ends of the curve.
constexpr double kCoincidentEnds = 1e-10;
constexpr double kLineHalfLength = 100000.0;

// Coordinates that a fit point does not have are taken as zero, so a point with two lies in the
// plane z = 0.
Math::Point3 ScaledPoint(const CurveFitPnt& p, bool scale) {
  const std::vector<double>& v = p.GetFitPoint();
  const double s = scale ? pxsfac[1] : 1.0;
  Math::Point3 out;
  out.x = (v.size() > 0 ? v[0] : 0.0) * s;
  out.y = (v.size() > 1 ? v[1] : 0.0) * s;
  out.z = (v.size() > 2 ? v[2] : 0.0) * s;
  return out;
}

// On a closed curve, a run of points whose first and last meet gets its
// first and last parameters at the range ends beside their neighbours'.
// Done before the one-way check, which such a run could not pass otherwise.
void FixClosedEnds(const OZ_CURVE_struct_s* curve, const Math::Point3& first, const Math::Point3& last,
                   std::vector<double>& t) {
  const size_t n = t.size();
  // With fewer than four points the second and the second last are not two different neighbours,
  // and the comparisons below would say nothing about the direction.
  if (n < 4) return;
  if (Math::distance(first, last) > kCoincidentEnds) return;
  double range[2], s[3], e[3];
  if (evcrvp(curve, range) != 0 || evcrve(curve, 0, range[0], s) != 0 || evcrve(curve, 0, range[1], e) != 0) return;
  // Only a closed curve has a seam to put the ends at.
  if (Math::distance(s, e) > kCoincidentEnds) return;
  // The original values are kept, so that correcting the first parameter does not affect the
  // decision on the last.
  const double a = t[0], b = t[1], c = t[n - 2], d = t[n - 1];
  // An end is moved when it lies nearer to the neighbour of the other end. On a range 0 to 1, the
  // parameters 1, 0.1, 0.5, 0.9, 0 have both ends on the wrong side of the seam and become 0, 0.1,
  // 0.5, 0.9, 1.
  if (std::fabs(a - b) > std::fabs(a - c)) t[0] = std::fabs(range[1] - b) <= std::fabs(range[0] - b) ? range[1] : range[0];
  if (std::fabs(d - c) > std::fabs(d - b)) t[n - 1] = std::fabs(range[0] - c) <= std::fabs(range[1] - c) ? range[0] : range[1];
}

// Strictly one way; equalAsDecreasing lets the second parameter equal the first.
bool RunsOneWay(const std::vector<double>& t, bool equalAsDecreasing) {
  if (t.size() < 2) return true;
  if (t[1] == t[0] && !equalAsDecreasing) return false;
  // The first two parameters set the direction for the rest. If they are equal and that is
  // allowed, the run counts as decreasing: 0.4, 0.4, 0.2 passes and 0.4, 0.4, 0.6 does not.
  const bool increasing = t[1] > t[0];
  // The negated comparisons make NaN fail as well as a repeated value.
  for (size_t i = 2; i < t.size(); ++i)
    if (increasing ? !(t[i] > t[i - 1]) : !(t[i] < t[i - 1])) return false;
  return true;
}

// Needs as many parameters as points. Both parameterizers call it after their last check, so a
// failure leaves the points' earlier parameters untouched.
void WriteParameters(const std::vector<double>& t, std::vector<CurveFitPnt*>& points) {
  for (size_t i = 0; i < points.size(); ++i) points[i]->m_parameter = t[i];
}

}  // namespace

WBCurveClstPntParameterizer::WBCurveClstPntParameterizer(OZ_CURVE_struct_s* curve, bool scale)
    : m_curve(curve), m_scale(scale) {}

WBCurveClstPntParameterizer::~WBCurveClstPntParameterizer() = default;
WBCurveClstPntParameterizer::WBCurveClstPntParameterizer(WBCurveClstPntParameterizer&& other) noexcept = default;
WBCurveClstPntParameterizer& WBCurveClstPntParameterizer::operator=(WBCurveClstPntParameterizer&& other) noexcept =
    default;

Status WBCurveClstPntParameterizer::Parameterize(int, const ModlMath::BSplineCurve*,
                                                 std::vector<CurveFitPnt*>& points) {
  // Fewer than two points have no order to establish; they count as success and keep their
  // parameters.
  if (points.size() < 2) return Success;
  return Error::with_site(__FILE__, __LINE__, [&] {
    OZ_CURVE_struct_s* curve = m_curve.get();
    PoolArray<double> samples;
    int count = 0;
    // The curve is sampled once, and the samples then give a starting value for each point.
    if (em0152(curve, nullptr, samples.out(), &count) != 0 || count < 1) return Failure;
    std::vector<double> t(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
      const Math::Point3 p = ScaledPoint(*points[i], m_scale);
      const double* at = Math::xyz(p);
      int status = -1;
      // The search for the closest point starts from the sample picked for this point; a start far
      // away could settle on another part of the curve.
      if (em015a(curve, at, em0156c(samples.get(), count, at), &t[i], nullptr, nullptr, &status) != 0 || status < 0)
        return Failure;
    }
    FixClosedEnds(curve, ScaledPoint(*points.front(), m_scale), ScaledPoint(*points.back(), m_scale), t);
    // Two neighbouring points with the same closest point are refused here, the first pair
    // included.
    if (!RunsOneWay(t, false)) return Failure;
    WriteParameters(t, points);
    return Success;
  });
}

WBCurveVecParameterizer::WBCurveVecParameterizer(OZ_CURVE_struct_s* curve, const std::vector<Math::Vector3>& directions,
                                                 bool scale)
    : m_curve(curve), m_directions(directions), m_scale(scale) {}

WBCurveVecParameterizer::WBCurveVecParameterizer(OZ_CURVE_struct_s* curve, const Math::Vector3& direction, bool scale)
    : m_curve(curve), m_directions(1, direction), m_scale(scale) {}

WBCurveVecParameterizer::~WBCurveVecParameterizer() = default;
WBCurveVecParameterizer::WBCurveVecParameterizer(WBCurveVecParameterizer&& other) noexcept = default;
WBCurveVecParameterizer& WBCurveVecParameterizer::operator=(WBCurveVecParameterizer&& other) noexcept = default;

// The point must already be scaled. It lies at parameter 0.5, halfway between the two poles, and
// the caller owns the returned line.
OZ_CURVE_struct_s* WBCurveVecParameterizer::BuildProjectionCurve(const Math::Point3& point,
                                                                 Math::Vector3& direction) const {
  BCURVE_DATA* data = FFU_create_empty_BCURVE_DATA(2, 2, 0);
  if (!data) return nullptr;
  const double knots[4] = {0.0, 0.0, 1.0, 1.0};
  for (int i = 0; i < 4; ++i) data->knots[i] = knots[i];
  const double p[3] = {point.x, point.y, point.z}, d[3] = {direction.x, direction.y, direction.z};
  for (int c = 0; c < 3; ++c) {
    data->poles[c] = p[c] + kLineHalfLength * d[c];
    data->poles[4 + c] = p[c] - kLineHalfLength * d[c];
  }
  return ev09p1(data);
}

Status WBCurveVecParameterizer::Parameterize(int, const ModlMath::BSplineCurve*, std::vector<CurveFitPnt*>& points) {
  if (points.size() < 2) return Success;
  // Either one direction serves all points or there is one for each; another count could not be
  // matched to the points.
  if (m_directions.size() != 1 && m_directions.size() != points.size()) return Failure;
  return Error::with_site(__FILE__, __LINE__, [&] {
    OZ_CURVE_struct_s* curve = m_curve.get();
    PoolArray<double> samples;
    int count = 0;
    if (em0152(curve, nullptr, samples.out(), &count) != 0 || count < 1) return Failure;
    std::vector<double> t(points.size());
    // Start value on the line, 0.5 being the point itself; from the second point on it is the
    // parameter found for the one before.
    double lineStart = 0.5;
    for (size_t i = 0; i < points.size(); ++i) {
      // The line meets the curve in part units, where the points are after scaling.
      const Math::Point3 p = ScaledPoint(*points[i], m_scale);
      // A copy, because BuildProjectionCurve takes the direction by non-const reference.
      Math::Vector3 direction = m_directions[m_directions.size() == 1 ? 0 : i];
      const CurveRecord line(BuildProjectionCurve(p, direction));
      if (!line) return Failure;
      const double* at = Math::xyz(p);
      double lineT = lineStart;
      int status = -1;
      // The line is searched from the previous crossing and the curve from the sample chosen for
      // this point. One point without a crossing of status 1 fails the whole set.
      if (em0151(line.get(), curve, lineStart, em0156c(samples.get(), count, at), &lineT, &t[i], nullptr, &status) !=
              0 ||
          status != 1)
        return Failure;
      // Neighbouring points tend to lie at similar distances from the curve, which makes this
      // crossing a good start for the next.
      lineStart = lineT;
    }
    FixClosedEnds(curve, ScaledPoint(*points.front(), m_scale), ScaledPoint(*points.back(), m_scale), t);
    // Unlike the closest-point version, this accepts an equal first pair, provided the remaining
    // parameters decrease.
    if (!RunsOneWay(t, true)) return Failure;
    WriteParameters(t, points);
    return Success;
  });
}

}  // namespace Vorn::ModlCurve
