// The far side of a law extension as an evaluable curve.

#include "splinework/law_extension_curve.h"

#include <algorithm>

namespace Vorn {
namespace ModlMath {

// Presents a callback and its opaque record as a three-dimensional curve over a fixed interval.
// Derivatives up to the second come from the callback, and the third is estimated from it. The
// record is not owned and must outlive the curve.
LawExtensionFarSideCurve::LawExtensionFarSideCurve(const void* record, Evaluator evaluate, double start, double end,
                                                   bool closed)
    : m_record(record), m_evaluate(evaluate), m_start(start), m_end(end), m_closed(closed) {}

LawExtensionFarSideCurve::~LawExtensionFarSideCurve() = default;

bool LawExtensionFarSideCurve::evaluate(int n, double t, int side, std::vector<std::vector<double>>& out) const {
  (void)side;
  if (!m_evaluate || n < 0 || !(m_end > m_start)) return false;
  // Rows above the third derivative keep these zeros.
  out.assign(size_t(n) + 1, std::vector<double>(3, 0.0));
  double d[9];
  if (m_evaluate(m_record, t, std::min(n, 2), d) != 0) return false;
  for (int k = 0; k <= std::min(n, 2); ++k)
    for (int c = 0; c < 3; ++c) out[size_t(k)][size_t(c)] = d[3 * k + c];
  if (n >= 3) {
    // The third derivative by differences of the second.
    const double h = (m_end - m_start) * 1e-4;
    // Keeps both samples inside the interval, so within h of an end the estimate is the one at
    // distance h from it.
    const double a = std::clamp(t, m_start + h, m_end - h);
    double lo[9], hi[9];
    if (m_evaluate(m_record, a - h, 2, lo) != 0 || m_evaluate(m_record, a + h, 2, hi) != 0) return false;
    for (int c = 0; c < 3; ++c) out[3][size_t(c)] = (hi[6 + c] - lo[6 + c]) / (2 * h);
  }
  return true;
}

void LawExtensionFarSideCurve::GetInterval(double& start, double& end) const {
  start = m_start;
  end = m_end;
}

}  // namespace ModlMath
}  // namespace Vorn
