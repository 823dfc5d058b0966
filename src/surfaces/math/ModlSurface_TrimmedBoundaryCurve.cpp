// One side of a trimmed face's boundary: its samples, its iso-line test and
// its fitted curves.

#include "surfaces/math/ModlSurface_TrimmedBoundaryCurve.h"

#include <algorithm>
#include <cmath>

#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "splinework/curve.h"
#include "vxengine/vx.h"

namespace Vorn::ModlSurface {

namespace {

// Samples one side of a face boundary, a chain of curves, evenly along each curve's parameter, and
// works from those samples. MakeSamplingData spreads the samples over the curves by length and
// stores two lists of equal size, surface parameters and scaled points. The iso test and the curve
// methods fill these lists on first use and share them afterwards. The surface curve is drawn from
// the parameters and the space curve from the points, both with the current template knots.
constexpr const char* kBoundaryCurveSource = "ModlSurface_TrimmedBoundaryCurve";
constexpr int kDefaultSamples = 100;

}  // namespace

// Each curve has two entries in intervals, its start at 2i and its end at 2i + 1, and the start
// may be the larger one. The default template is of degree 3 with 17 knots, which means 13 poles.
TrimmedBoundaryCurve::TrimmedBoundaryCurve(int face, const std::vector<int>& finCurves,
                                           const std::vector<double>& intervals)
    : m_face(face),
      m_finCurves(finCurves),
      m_intervals(intervals),
      m_template(3, {0, 0, 0, 0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1, 1, 1, 1}, -1) {}

TrimmedBoundaryCurve::~TrimmedBoundaryCurve() = default;

// Takes effect for curves made afterwards. The samples do not depend on the template and stay
// valid.
void TrimmedBoundaryCurve::SetTemplateKnotVector(const ModlMath::KnotVector& knots) { m_template = knots; }

// Splits count - 1 samples over the fins by length; the one left over is the end point that
// MakeSamplingData places itself. With count 10 and lengths 1 and 2, the first fin gets 9 * 1 / 3
// = 3 and the last the remaining 6.
void TrimmedBoundaryCurve::ComputeSamplingNumberOnMultipleEdges(int count, std::vector<int>& counts) {
  const int n = static_cast<int>(m_finCurves.size());
  counts.assign(static_cast<size_t>(n), 0);
  if (n == 0) return;
  std::vector<double> lengths(static_cast<size_t>(n), 0.0);
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    double lo = m_intervals[static_cast<size_t>(2 * i)], hi = m_intervals[static_cast<size_t>(2 * i + 1)];
    // Reversed fins store the larger parameter first, while the interval for the length query is
    // given low end first.
    if (lo > hi) std::swap(lo, hi);
    double length = 0;
    Error::report_and_continue(kBoundaryCurveSource, __LINE__, [&] {
      // A fin whose length cannot be found counts as length zero and still gets a sample below.
      if (VX_CURVE_find_length(m_finCurves[static_cast<size_t>(i)], VX_INTERVAL_s{lo, hi}, &length) != 0) length = 0;
    });
    lengths[static_cast<size_t>(i)] = length;
    sum += length;
  }
  int total = 0;
  for (int i = 0; i + 1 < n; ++i) {
    // The shares are rounded down, and what is lost goes to the last fin. If the lengths add up to
    // nearly nothing, the fins share equally instead of dividing by zero.
    int c = std::fabs(sum) > 1e-10 ? static_cast<int>((count - 1) * lengths[static_cast<size_t>(i)] / sum)
                                   : (count - 1) / n;
    if (c == 0) c = 1;
    counts[static_cast<size_t>(i)] = c;
    total += c;
    if (total == count) {
      for (int k = 0; k <= i; ++k)
        if (counts[static_cast<size_t>(k)] > 1) {
          --counts[static_cast<size_t>(k)];
          --total;
          break;
        }
    }
  }
  // Many short fins can claim more than the count-1 samples there are: take
  // samples back, from the fins with the most first, then whole fins from
  // the end, so that exactly count - 1 are placed before the last sample.
  while (total > count - 1) {
    int most = -1;
    for (int k = 0; k + 1 < n; ++k)
      if (counts[static_cast<size_t>(k)] > 1 && (most < 0 || counts[static_cast<size_t>(k)] > counts[static_cast<size_t>(most)]))
        most = k;
    if (most < 0) {
      // Reached when no fin has more than one sample. Three samples over four equal fins start as
      // 1, 1, 1; the third is taken back here, leaving 1, 1, 0 and nothing for the last fin.
      for (int k = n - 2; k >= 0; --k)
        if (counts[static_cast<size_t>(k)] > 0) {
          most = k;
          break;
        }
    }
    if (most < 0) break;
    --counts[static_cast<size_t>(most)];
    --total;
  }
  counts[static_cast<size_t>(n - 1)] = count - total - 1;
}

// Leaves uv untouched if either kernel call fails, so the caller must set it beforehand. The point
// is expected in kernel units.
void TrimmedBoundaryCurve::GetParaInfoPointOnSurface(const VX_VECTOR_s& point, double* const uv) {
  int surface = 0;
  VX_UV_s found{0, 0};
  if (Error::KernelCode([&] { return VX_FACE_ask_surf(m_face, &surface); }) == 0 &&
      Error::KernelCode([&] { return VX_SURF_parameterise_vector(surface, &point, &found); }) == 0) {
    uv[0] = found.u;
    uv[1] = found.v;
  }
}

// Replaces both sample lists. A count below one or a side without fins gives lists of zeros, or
// empty ones.
void TrimmedBoundaryCurve::MakeSamplingData(int count) {
  std::vector<std::array<double, 3>> params(static_cast<size_t>(std::max(count, 0)), {0, 0, 0});
  std::vector<std::array<double, 3>> samples(params.size(), {0, 0, 0});
  const int n = static_cast<int>(m_finCurves.size());
  if (count < 1 || n == 0) {
    m_parameterSamples = params;
    m_samples = samples;
    return;
  }
  std::vector<int> counts;
  ComputeSamplingNumberOnMultipleEdges(count, counts);
  auto sample = [&](int fin, double t, int index) {
    VX_VECTOR_s p{};
    // A failed evaluation leaves zeros at this index, so the two lists keep their length and stay
    // matched.
    if (Error::KernelCode([&] { return VX_CURVE_eval(m_finCurves[static_cast<size_t>(fin)], t, 0, &p); }) != 0) return;
    double uv[2] = {0, 0};
    // The unscaled point goes to the surface query; only the stored sample is scaled by pxsfac[1].
    GetParaInfoPointOnSurface(p, uv);
    params[static_cast<size_t>(index)] = {uv[0], uv[1], 0};
    samples[static_cast<size_t>(index)] = {p.x * pxsfac[1], p.y * pxsfac[1], p.z * pxsfac[1]};
  };
  int index = 0;
  for (int i = 0; i < n && index < count - 1; ++i) {
    const int c = counts[static_cast<size_t>(i)];
    const double start = m_intervals[static_cast<size_t>(2 * i)], end = m_intervals[static_cast<size_t>(2 * i + 1)];
    // The fin's end is left out because the next fin starts there: from 0 to 1 with c = 4 gives 0,
    // 0.25, 0.5 and 0.75. When start is above end the parameters run downwards.
    for (int j = 0; j < c && index < count - 1; ++j) sample(i, start + (end - start) * j / c, index++);
  }
  // Closes the side at the exact end of its last fin.
  sample(n - 1, m_intervals[static_cast<size_t>(2 * n - 1)], count - 1);
  m_parameterSamples = params;
  m_samples = samples;
}

// Holds when u or v stays within the tolerance of the first sample over the whole side. Only a
// true answer is remembered; a false one is worked out again on the next call. Fewer than two
// samples cannot show a direction and give false.
bool TrimmedBoundaryCurve::IsIsoCurve() {
  if (m_isIso) return true;
  if (m_samples.empty()) MakeSamplingData(kDefaultSamples);
  if (m_parameterSamples.size() < 2) return false;
  const std::array<double, 3>& first = m_parameterSamples.front();
  bool along_u = true, along_v = true;
  for (const auto& p : m_parameterSamples) {
    along_u = along_u && std::fabs(p[0] - first[0]) <= m_isoTolerance;
    along_v = along_v && std::fabs(p[1] - first[1]) <= m_isoTolerance;
  }
  m_isIso = along_u || along_v;
  return m_isIso;
}

// Passes on the (u, v) samples with a third coordinate of 0. The error is 1 when no curve results.
ModlMath::BSplineCurve* TrimmedBoundaryCurve::CreateSPCurveOfBoundary(int* error) {
  if (m_samples.empty()) MakeSamplingData(kDefaultSamples);
  std::vector<std::vector<double>> points;
  for (const auto& p : m_parameterSamples) points.push_back({p[0], p[1], p[2]});
  ModlMath::BSplineCurve* curve = CurveFitting(points, m_template);
  *error = curve ? 0 : 1;
  return curve;
}

// The same steps on the scaled space points.
ModlMath::BSplineCurve* TrimmedBoundaryCurve::CreateBCurveOfBoundary(int* error) {
  if (m_samples.empty()) MakeSamplingData(kDefaultSamples);
  std::vector<std::vector<double>> points;
  for (const auto& p : m_samples) points.push_back({p[0], p[1], p[2]});
  ModlMath::BSplineCurve* curve = CurveFitting(points, m_template);
  *error = curve ? 0 : 1;
  return curve;
}

ModlMath::BSplineCurve* TrimmedBoundaryCurve::CurveFitting(const std::vector<std::vector<double>>& points,
                                                           const ModlMath::KnotVector& knots) const {
  // The fit is the math library's constrained curve fitter (spring, stretch
  // and bend energies, both ends held), which this build does not have yet:
  // no side is fitted.
  (void)knots;
  if (points.size() < 2) return nullptr;
  return nullptr;
}

}  // namespace Vorn::ModlSurface
