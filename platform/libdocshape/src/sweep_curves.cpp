// End points of curve entities.

#include "docshape/sweep_curves.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "document/es.h"
#include "document/part.h"
#include "featurebase/cmp.h"
#include "featurebase/profile.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"

extern "C" {

// Evaluates curve entities to find their ends, tangents, extents and the number of dimensions they
// span, and uses these to choose a guide's running direction and to test joints for tangency. A
// curve is opened as a record, its parameter limits are read, points are evaluated between them,
// and the record is released before the result is judged. SWEEP_ask_wb_endpoints supplies both the
// direction choice and the joint test. The end point queries zero their outputs first and fill
// them only once every evaluation has succeeded.
int SWEEP_extract_end_pts(tag_t curve, double start[3], double end[3]) {
  for (int i = 0; i < 3; ++i) start[i] = end[i] = 0.0;
  OZ_CURVE_struct_s* c = curve ? evcrvu(curve) : nullptr;
  if (!c) return 1;
  double limits[2], a[3], b[3];
  // The && chain stops at the first failure, so limits is never used unless evcrvp filled it.
  const bool ok = evcrvp(c, limits) == 0 && evcrve(c, 0, limits[0], a) == 0 && evcrve(c, 0, limits[1], b) == 0;
  evcrvf(c);
  if (!ok) return 1;
  for (int i = 0; i < 3; ++i) {
    start[i] = a[i];
    end[i] = b[i];
  }
  return 0;
}

// With one derivative asked for, each evaluation gives the point in elements 0 to 2 and the
// derivative in 3 to 5. Both tangents are unit vectors towards increasing parameter, so the end
// tangent points out of the curve. A derivative no longer than 1e-10 gives a zero tangent, and the
// call still succeeds.
int SWEEP_ask_wb_endpoints(tag_t curve, double start[3], double start_tangent[3], double end[3],
                           double end_tangent[3]) {
  for (int i = 0; i < 3; ++i) start[i] = start_tangent[i] = end[i] = end_tangent[i] = 0.0;
  OZ_CURVE_struct_s* c = curve ? evcrvu(curve) : nullptr;
  if (!c) return 1;
  double limits[2], a[6], b[6];
  const bool ok = evcrvp(c, limits) == 0 && evcrve(c, 1, limits[0], a) == 0 && evcrve(c, 1, limits[1], b) == 0;
  evcrvf(c);
  if (!ok) return 1;
  const double la = std::sqrt(a[3] * a[3] + a[4] * a[4] + a[5] * a[5]);
  const double lb = std::sqrt(b[3] * b[3] + b[4] * b[4] + b[5] * b[5]);
  for (int i = 0; i < 3; ++i) {
    start[i] = a[i];
    end[i] = b[i];
    start_tangent[i] = la > 1e-10 ? a[3 + i] / la : 0.0;
    end_tangent[i] = lb > 1e-10 ? b[3 + i] / lb : 0.0;
  }
  return 0;
}

// Takes the extents from 257 evenly spaced parameter values, both limits included, not from an
// exact bound of the curve.
int SWEEP_ask_curve_box(tag_t curve, int* kind, double values[3]) {
  *kind = 0;
  values[0] = values[1] = values[2] = 0.0;
  OZ_CURVE_struct_s* c = curve ? evcrvu(curve) : nullptr;
  if (!c) return 1;
  double limits[2];
  bool ok = evcrvp(c, limits) == 0;
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  const int n = 256;
  for (int k = 0; k <= n && ok; ++k) {
    double p[3];
    ok = evcrve(c, 0, limits[0] + (limits[1] - limits[0]) * k / n, p) == 0;
    for (int i = 0; i < 3 && ok; ++i) {
      lo[i] = std::min(lo[i], p[i]);
      hi[i] = std::max(hi[i], p[i]);
    }
  }
  evcrvf(c);
  if (!ok) return 1;
  // kind counts the axes with an extent above 1e-5, with 1 as its least value. Extents of 10, 4
  // and 0 give 2; a curve shrunk to a point has a spread of 0 and gives 1. A straight line across
  // two axes also gives 2.
  int spread = 0;
  for (int i = 0; i < 3; ++i) {
    values[i] = hi[i] - lo[i];
    if (values[i] > 1e-5) ++spread;
  }
  *kind = spread <= 1 ? 1 : spread;
  return 0;
}

// Answers 1 for collinear, 2 for coplanar, 3 for neither, and 0 when there are no curves or one
// cannot be read.
int SWEEP_ask_curves_dimension(int n_curves, const tag_t* curves, double tolerance) {
  std::vector<double> pts;
  for (int i = 0; i < n_curves && curves; ++i) {
    Vorn::CurveRecord c(curves[i] ? evcrvu(curves[i]) : nullptr);
    double limits[2];
    if (!c.get() || evcrvp(c.get(), limits) != 0) return 0;
    constexpr int kSteps = 32;
    for (int k = 0; k <= kSteps; ++k) {
      double p[3];
      if (evcrve(c.get(), 0, limits[0] + (limits[1] - limits[0]) * k / kSteps, p) != 0) return 0;
      pts.insert(pts.end(), p, p + 3);
    }
  }
  if (pts.empty()) return 0;
  namespace M = Vorn::Math;
  const size_t n = pts.size() / 3;
  // The sample farthest from the first one gives the longest base for the axis, which keeps its
  // direction least sensitive to noise in the points.
  size_t far = 0;
  for (size_t i = 1; i < n; ++i)
    if (M::distance(&pts[0], &pts[3 * i]) > M::distance(&pts[0], &pts[3 * far])) far = i;
  double axis[3], span[3];
  bool linear = true;
  M::difference(&pts[3 * far], &pts[0], span);
  // If no unit vector can be made of the span, linear stays true and the answer is 1.
  if (M::unit(span, tolerance, axis)) {
    for (size_t i = 0; i < n && linear; ++i) {
      double d[3], c[3];
      M::difference(&pts[3 * i], &pts[0], d);
      // With a unit axis, the length of the cross product is the distance from the line: d = (3,
      // 4, 0) against (1, 0, 0) gives 4.
      M::cross(d, axis, c);
      linear = M::length(c) <= tolerance;
    }
  }
  if (linear) return 1;
  return CMP_ask_curves_coplanar_tol(n_curves, curves, tolerance) ? 2 : 3;
}

// Chooses which curve to begin with and whether to run it forward (1) or backward (2), judged from
// the start point and start tangent of the first reference curve. On failure it returns 1 with
// start 0 and direction 1.
int SWEEP_check_guide_dir(double tolerance, int k, const tag_t* curves, int n_reference, const tag_t* reference,
                          int* start, int* direction, double* distance) {
  *start = 0;
  *direction = 1;
  if (distance) *distance = 0.0;
  double p[3], t[3], e[3], et[3];
  if (k < 1 || !curves || n_reference < 1 || !reference || SWEEP_ask_wb_endpoints(reference[0], p, t, e, et) != 0)
    return 1;
  struct Leave {
    int index, direction;
    double gap, along;
  };
  std::vector<Leave> leaves;
  for (int i = 0; i < k; ++i) {
    double s[3], st[3], f[3], ft[3];
    if (SWEEP_ask_wb_endpoints(curves[i], s, st, f, ft) != 0) return 1;
    const auto gap = [&](const double* q) {
      return std::sqrt((q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]) + (q[2] - p[2]) * (q[2] - p[2]));
    };
    // Leaving from the start runs along the curve; from the end, against it.
    leaves.push_back({i, 1, gap(s), st[0] * t[0] + st[1] * t[1] + st[2] * t[2]});
    leaves.push_back({i, 2, gap(f), -(ft[0] * t[0] + ft[1] * t[1] + ft[2] * t[2])});
  }
  double nearest = leaves[0].gap;
  for (const Leave& l : leaves) nearest = std::min(nearest, l.gap);
  // Among the ends within tolerance of the nearest gap, the one leaving most nearly along the
  // reference tangent wins, and the 1e-12 margin keeps the earlier one on a tie. On a smooth
  // closed curve both gaps are 0; alignments of 1 and -1 then choose direction 1.
  const Leave* best = nullptr;
  for (const Leave& l : leaves)
    if (l.gap <= nearest + tolerance && (!best || l.along > best->along + 1e-12)) best = &l;
  *start = best->index;
  *direction = best->direction;
  // This is the smallest gap found, which can be less than that of the chosen end by up to the
  // tolerance.
  if (distance) *distance = nearest;
  return 0;
}

// Tests neighbouring curves within each string. *error is written only on a failure, so the caller
// must set it beforehand.
void SWEEP_ask_guide104_condition(int continuity_passed, const CMP_profile_s* strings, const tag_t*, int* error) {
  if (!continuity_passed || !strings || !error) return;
  // Unit tangents may differ by one degree at most, a dot product of about 0.99985.
  const double limit = std::cos(M_PI / 180.0);
  for (int i = 0; i < strings->num_strings; ++i) {
    const CMP_STRING_s& string = strings->strings[i];
    for (int c = 0; c + 1 < string.num_curves; ++c) {
      double a[3], at[3], b[3], bt[3], c0[3], c0t[3], c1[3], c1t[3];
      const tag_t first = CMP_ask_curve_snapshot(string.curves[c], nullptr, false, -1.0, nullptr);
      const tag_t second = CMP_ask_curve_snapshot(string.curves[c + 1], nullptr, false, -1.0, nullptr);
      if (SWEEP_ask_wb_endpoints(first, a, at, b, bt) != 0 || SWEEP_ask_wb_endpoints(second, c0, c0t, c1, c1t) != 0) {
        *error = 670969;
        return;
      }
      // The joint is where the two curves' ends meet; compare the tangents
      // running on through it.
      const double* ends_a[2] = {a, b};
      const double* tans_a[2] = {at, bt};
      const double* ends_b[2] = {c0, c1};
      const double* tans_b[2] = {c0t, c1t};
      int ia = 1, ib = 0;
      double gap = 1e300;
      for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y) {
          const double d = std::sqrt((ends_a[x][0] - ends_b[y][0]) * (ends_a[x][0] - ends_b[y][0]) +
                                     (ends_a[x][1] - ends_b[y][1]) * (ends_a[x][1] - ends_b[y][1]) +
                                     (ends_a[x][2] - ends_b[y][2]) * (ends_a[x][2] - ends_b[y][2]));
          if (d < gap) gap = d, ia = x, ib = y;
        }
      // Turns both tangents to run on through the joint. If the second curve meets it with its
      // end, a stored tangent of (-1, 0, 0) counts as (1, 0, 0). A zero tangent makes the dot
      // product 0 and so fails the test.
      const double sa = ia == 1 ? 1.0 : -1.0, sb = ib == 0 ? 1.0 : -1.0;
      double dot = 0.0;
      for (int j = 0; j < 3; ++j) dot += sa * tans_a[ia][j] * sb * tans_b[ib][j];
      if (dot < limit) {
        *error = 670969;
        return;
      }
    }
  }
}

tag_t SWEEP_create_cable_profile(const double point[3], const double tangent[3], double tolerance) {
  const double l = std::sqrt(tangent[0] * tangent[0] + tangent[1] * tangent[1] + tangent[2] * tangent[2]);
  // Written as a negation so that a NaN length is refused too.
  if (!(l > tolerance)) return 0;
  const double ends[6] = {point[0], point[1], point[2], point[0] + tangent[0] / l, point[1] + tangent[1] / l,
                          point[2] + tangent[2] / l};
  tag_t line = 0;
  return ES_create_line_in_part(CONTEXT_ask_work_part(), ends, &line) == 0 ? line : 0;
}

}  // extern "C"
