// Points along a curve and the plane normal to a curve at a point.

#include "docutil/crv_spacing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundry/memory.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"

namespace {

namespace vm = Vorn::Math;

// Cumulative arc length of a curve record over its limits, from a table of
// Gauss-Legendre sums, and its inverse.
class SpacingArcTable {
 public:
  // m_s[i] is the length from t0 to Knot(i). It starts at 0 and never falls, which the binary
  // search in parameter_at relies on.
  SpacingArcTable(const OZ_CURVE_struct_s* c, double t0, double t1) : m_curve(c), m_t0(t0), m_t1(t1) {
    m_s.assign(kSpans + 1, 0.0);
    for (int i = 0; i < kSpans; ++i) m_s[i + 1] = m_s[i] + Piece(Knot(i), Knot(i + 1));
  }
  double total() const { return m_s.back(); }
  // The parameter at arc length s from the start.
  double parameter_at(double s) const {
    s = std::clamp(s, 0.0, total());
    // Finds the span holding s. At the full length upper_bound runs off the end and gives 256,
    // which the clamp brings back to 255, the last span.
    const int i = std::clamp(static_cast<int>(std::upper_bound(m_s.begin(), m_s.end(), s) - m_s.begin()) - 1, 0,
                             kSpans - 1);
    double lo = Knot(i), hi = Knot(i + 1);
    const double want = s - m_s[i];
    // Bisects on the length from the span's start to mid, which only grows with mid.
    for (int k = 0; k < 60 && hi - lo > 1e-15 * (1.0 + std::fabs(hi)); ++k) {
      const double mid = 0.5 * (lo + hi);
      (Piece(Knot(i), mid) < want ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
  }

 private:
  static constexpr int kSpans = 256;
  double Knot(int i) const { return m_t0 + (m_t1 - m_t0) * i / kSpans; }
  double Speed(double t) const {
    double d[6];
    if (evcrve(m_curve, 1, t, d) != 0) return 0.0;
    return vm::length(d + 3);
  }
  // Five-point rule moved from -1..1 to a..b. The weights sum to 2, so a constant speed of 3 over
  // 0 to 4 gives 2 * 6 = 12.
  double Piece(double a, double b) const {
    static const double x[5] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831,
                                0.9061798459386640};
    static const double w[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889, 0.4786286704993665,
                                0.2369268850561891};
    double sum = 0.0;
    for (int k = 0; k < 5; ++k) sum += w[k] * Speed(0.5 * (a + b) + 0.5 * (b - a) * x[k]);
    return 0.5 * (b - a) * sum;
  }
  const OZ_CURVE_struct_s* m_curve;
  double m_t0, m_t1;
  std::vector<double> m_s;
};

// Largest distance of the curve between two parameters from its chord.
double SpacingChordDeviation(const OZ_CURVE_struct_s* c, double a, double b) {
  double pa[3], pb[3];
  if (evcrve(c, 0, a, pa) != 0 || evcrve(c, 0, b, pb) != 0) return 0.0;
  double chord[3];
  vm::difference(pb, pa, chord);
  const double len2 = vm::dot(chord, chord);
  double worst = 0.0;
  for (int k = 1; k < 8; ++k) {
    double p[3], d[3];
    if (evcrve(c, 0, a + (b - a) * k / 8.0, p) != 0) continue;
    vm::difference(p, pa, d);
    // A chord of no length, as on a closed curve, leaves the foot at pa, so plain distance from
    // that point is measured.
    const double along = len2 > 0.0 ? vm::dot(d, chord) / len2 : 0.0;
    double foot[3];
    vm::add_scaled(pa, along, chord, foot);
    worst = std::max(worst, vm::distance(p, foot));
  }
  return worst;
}

// Adds only the right end of each piece, so the caller must add a first; the parameters then come
// out in rising order without repeats. The depth limit allows at most 65536 pieces.
void SpacingChordal(const OZ_CURVE_struct_s* c, double a, double b, double tol, int depth, std::vector<double>& out) {
  if (depth < 16 && SpacingChordDeviation(c, a, b) > tol) {
    const double m = 0.5 * (a + b);
    SpacingChordal(c, a, m, tol, depth + 1, out);
    SpacingChordal(c, m, b, tol, depth + 1, out);
    return;
  }
  out.push_back(b);
}

}  // namespace

extern "C" {

// count works both ways: on entry it holds the number of points wanted, on return the number made.
// The chordal and increment methods ignore the wanted number. Any output pointer may be null.
int CRV_create_pts_and_tans(tag_t curve, int direction, int space_method, double start_pct, double end_pct,
                            double ratio, double chord_tol, double increment, int* count, double** parameters,
                            double** points, double** tangents) {
  // Has to be read before the next line clears it.
  const int asked = count ? *count : 0;
  if (count) *count = 0;
  if (parameters) *parameters = nullptr;
  if (points) *points = nullptr;
  if (tangents) *tangents = nullptr;
  if (space_method < CRV_SPACING_equal_arc_length || space_method > CRV_SPACING_increment)
    return CRV_SPACING_ERR_bad_value;
  // Only the value used by the chosen method is checked. The negated form also turns away NaN.
  if ((space_method == CRV_SPACING_geometric && !(ratio > 0.0)) ||
      (space_method == CRV_SPACING_chordal && !(chord_tol > 0.0)) ||
      (space_method == CRV_SPACING_increment && !(increment > 0.0)))
    return CRV_SPACING_ERR_bad_value;
  const Vorn::CurveRecord c(evcrvu(curve));
  double lim[2];
  if (!c || evcrvp(c.get(), lim) != 0 || !(lim[1] > lim[0])) return CRV_SPACING_ERR_no_curve;
  const SpacingArcTable arcs(c.get(), lim[0], lim[1]);
  const double total = arcs.total();
  // Here the percentages are of the arc length, in either order.
  double s0 = std::clamp(std::min(start_pct, end_pct), 0.0, 100.0) * 0.01 * total;
  double s1 = std::clamp(std::max(start_pct, end_pct), 0.0, 100.0) * 0.01 * total;

  std::vector<double> t;
  switch (space_method) {
    case CRV_SPACING_equal_arc_length:
    case CRV_SPACING_geometric: {
      if (asked < 1) break;
      // A single point has no gaps, so it is handled before the weights, whose sum would be zero.
      if (asked == 1) {
        t.push_back(arcs.parameter_at(s0));
        break;
      }
      // Arc i is ratio^i times the first (all equal for the first method).
      const double r = space_method == CRV_SPACING_geometric ? ratio : 1.0;
      std::vector<double> weight(asked - 1, 1.0);
      for (int i = 1; i < asked - 1; ++i) weight[i] = weight[i - 1] * r;
      double sum = 0.0;
      for (double w : weight) sum += w;
      double s = s0;
      t.push_back(arcs.parameter_at(s0));
      for (int i = 0; i < asked - 1; ++i) {
        // With ratio 2 and four points over a length of 7, the weights 1, 2, 4 put the points at
        // 0, 1, 3 and 7. The last one takes s1 itself, free of summed rounding.
        s += (s1 - s0) * weight[i] / sum;
        t.push_back(arcs.parameter_at(i == asked - 2 ? s1 : s));
      }
      break;
    }
    case CRV_SPACING_equal_parameter: {
      if (asked < 1) break;
      const double a = arcs.parameter_at(s0), b = arcs.parameter_at(s1);
      for (int i = 0; i < asked; ++i) t.push_back(asked == 1 ? a : a + (b - a) * i / (asked - 1));
      break;
    }
    case CRV_SPACING_chordal: {
      const double a = arcs.parameter_at(s0), b = arcs.parameter_at(s1);
      t.push_back(a);
      if (b > a) SpacingChordal(c.get(), a, b, chord_tol, 0, t);
      break;
    }
    case CRV_SPACING_increment: {
      const double slack = 1e-9 * (1.0 + total);
      // The slack keeps a point due exactly at s1 from being lost to rounding, and parameter_at
      // clamps any overshoot of the curve's end. The size limit bounds the work for a tiny
      // increment.
      for (double s = s0; s <= s1 + slack && t.size() < 100000; s += increment) t.push_back(arcs.parameter_at(s));
      break;
    }
  }
  // Reverses the order of the points only; the tangents are turned round further down to match.
  if (direction == -1) std::reverse(t.begin(), t.end());
  const int n = static_cast<int>(t.size());
  if (n == 0) return 0;
  auto* par = static_cast<double*>(SM_alloc(sizeof(double) * n));
  auto* pts = static_cast<double*>(SM_alloc(sizeof(double) * 3 * n));
  auto* tans = static_cast<double*>(SM_alloc(sizeof(double) * 3 * n));
  for (int i = 0; i < n; ++i) {
    double d[6] = {0, 0, 0, 0, 0, 0};
    evcrve(c.get(), 1, t[i], d);
    par[i] = t[i];
    vm::copy(d, pts + 3 * i);
    // A derivative too short to normalise is passed on as it is.
    if (!vm::unit(d + 3, 1e-12, tans + 3 * i)) vm::copy(d + 3, tans + 3 * i);
    if (direction == -1) vm::scale(tans + 3 * i, -1.0, tans + 3 * i);
  }
  if (count) *count = n;
  // Each array goes either to the caller, who then owns it, or back to the allocator.
  if (parameters) *parameters = par; else SM_free(par);
  if (points) *points = pts; else SM_free(pts);
  if (tangents) *tangents = tans; else SM_free(tans);
  return 0;
}

// Builds a frame at point with z along the line and the axes as the rows of matrix. Returns 1 for
// a line too short to have a direction, with origin and matrix untouched.
int v6068(const double line_start[3], const double line_end[3], const double point[3], double origin[3],
          double matrix[9]) {
  double normal[3];
  vm::difference(line_end, line_start, normal);
  double z[3];
  if (!vm::unit(normal, 1e-12, z)) return 1;
  // The x axis: the world axis least along the normal, made square to it.
  const int least = std::fabs(z[0]) <= std::fabs(z[1]) && std::fabs(z[0]) <= std::fabs(z[2]) ? 0
                    : std::fabs(z[1]) <= std::fabs(z[2])                                   ? 1
                                                                                           : 2;
  double axis[3] = {0, 0, 0};
  axis[least] = 1.0;
  double square[3], x[3] = {0, 0, 0}, y[3];
  vm::add_scaled(axis, -vm::dot(axis, z), z, square);
  vm::unit(square, 1e-12, x);
  vm::cross(z, x, y);
  vm::copy(point, origin);
  vm::copy(x, matrix);
  vm::copy(y, matrix + 3);
  vm::copy(z, matrix + 6);
  return 0;
}

}  // extern "C"
