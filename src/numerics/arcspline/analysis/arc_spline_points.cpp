// Principal line, length and width of point sets.

#include <cmath>

#include "arc_spline_points.h"
#include "common/optcrv_internal.h"

using namespace optcrv;

namespace {

// Centroid and principal direction (largest eigenvector of the scatter
// matrix by power iteration).
void asp_principal(int n, const Point3* p, double c[3], double axis[3]) {
  zero3(c);
  zero3(axis);
  if (n < 1) return;
  for (int i = 0; i < n; ++i) add(c, xyz(p[i]), c);
  scale(c, 1.0 / n, c);
  double m[3][3] = {};
  int far = 0;
  double far_d = -1.0;
  for (int i = 0; i < n; ++i) {
    double d[3];
    sub(xyz(p[i]), c, d);
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) m[a][b] += d[a] * d[b];
    if (dot(d, d) > far_d) far_d = dot(d, d), far = i;
  }
  double v[3];
  sub(xyz(p[far]), c, v);
  if (!unit(v, v)) return;
  for (int it = 0; it < 100; ++it) {
    double w[3] = {0, 0, 0};
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) w[a] += m[a][b] * v[b];
    if (!unit(w, w)) return;
    const bool done = dist(w, v) < 1e-15;
    copy3(w, v);
    if (done) break;
  }
  copy3(v, axis);
}

double asp_off_line(const double* q, const double c[3], const double axis[3], double* along) {
  double d[3], perp[3];
  sub(q, c, d);
  *along = dot(d, axis);
  for (int i = 0; i < 3; ++i) perp[i] = d[i] - *along * axis[i];
  return norm(perp);
}

}  // namespace

extern "C" {

void ARC_SPLINE_ask_approx_plane_of_pts(int n, const Point3* pts, double tol, double centroid[3], double farthest[3],
                                        double axis[3], bool* point_like, bool* line_like, double* length,
                                        double* width) {
  asp_principal(n, pts, centroid, axis);
  zero3(farthest);
  double lo = 0.0, hi = 0.0, wide = 0.0, far = -1.0;
  for (int i = 0; i < n; ++i) {
    double along = 0.0;
    wide = std::fmax(wide, asp_off_line(xyz(pts[i]), centroid, axis, &along));
    lo = i == 0 ? along : std::fmin(lo, along);
    hi = i == 0 ? along : std::fmax(hi, along);
    const double d = dist(xyz(pts[i]), centroid);
    if (d > far) far = d, copy3(xyz(pts[i]), farthest);
  }
  *length = hi - lo;
  *width = wide;
  *point_like = far <= tol;
  *line_like = wide <= tol;
}

double ARC_SPLINE_ask_pts_width_to_length_ratio(double tol, const Point3* pts, int first, int last, int* from_line,
                                                int* from_centroid) {
  (void)tol;
  *from_line = *from_centroid = -1;
  const int n = last - first + 1;
  if (!pts || n < 2) return 0.0;
  double c[3], axis[3];
  asp_principal(n, pts + first, c, axis);
  double wide = 0.0, far = 0.0;
  for (int i = first; i <= last; ++i) {
    double along = 0.0;
    const double w = asp_off_line(xyz(pts[i]), c, axis, &along), d = dist(xyz(pts[i]), c);
    if (w > wide) wide = w, *from_line = i;
    if (d > far) far = d, *from_centroid = i;
  }
  return far > 1e-300 ? wide / far : 0.0;
}

}  // extern "C"
