// Cylinders and cones fitted to facets (centre points with unit normals):
// an axis perpendicular to (cylinder) or at a constant angle with (cone) the
// normals from the principal axes, the lines along the normals through the
// axis for its place, then Gauss-Newton on the distances of the points from
// the surface.

#include "numerics/lsfit_rulings.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "numerics/dense.h"
#include "numerics/lsfit.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"

using namespace Vorn::Math;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The parameters of a fit: axis tilts (t1, t2) about the start frame, the
// axis point's offsets (c1, c2) in it, the radius and (cones) tan of the
// semi-angle.
struct Frame {
  double o[3], x[3], y[3], z[3];
};

struct Shape {
  double a[3];  // unit axis
  double c[3];  // axis point
  double radius;
  double slope;  // tan of the semi-angle
};

Shape shapeOf(const Frame& f, const double* p, bool cone) {
  Shape s;
  double a[3];
  for (int i = 0; i < 3; ++i) a[i] = f.z[i] + p[0] * f.x[i] + p[1] * f.y[i];
  unit(a, 0.0, s.a);
  for (int i = 0; i < 3; ++i) s.c[i] = f.o[i] + p[2] * f.x[i] + p[3] * f.y[i];
  s.radius = p[4];
  s.slope = cone ? p[5] : 0.0;
  return s;
}

// Signed distance of a point from the surface (normal to it).
double residual(const Shape& s, const double* q) {
  double w[3], c[3];
  difference(q, s.c, w);
  const double z = dot(w, s.a);
  cross(w, s.a, c);
  const double rho = length(c);
  return (rho - (s.radius + z * s.slope)) / std::sqrt(1.0 + s.slope * s.slope);
}

// Gauss-Newton with a numerical Jacobian; false when a step fails.
bool refine(const Frame& f, int n, const double* points, bool cone, double* p, double scale) {
  const int m = cone ? 6 : 5;
  std::vector<double> r(static_cast<size_t>(n)), jac(static_cast<size_t>(n * m));
  for (int iteration = 0; iteration < 30; ++iteration) {
    const Shape s = shapeOf(f, p, cone);
    for (int i = 0; i < n; ++i) r[static_cast<size_t>(i)] = residual(s, points + 3 * i);
    for (int k = 0; k < m; ++k) {
      const double h = (k < 2 || k == 5 ? 1e-7 : 1e-7 * scale);
      double q[6];
      std::copy(p, p + m, q);
      q[k] += h;
      const Shape t = shapeOf(f, q, cone);
      for (int i = 0; i < n; ++i) jac[static_cast<size_t>(i * m + k)] = (residual(t, points + 3 * i) - r[static_cast<size_t>(i)]) / h;
    }
    double a[36] = {0}, b[6] = {0};
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < m; ++j) {
        b[j] -= jac[static_cast<size_t>(i * m + j)] * r[static_cast<size_t>(i)];
        for (int k = 0; k < m; ++k) a[j * m + k] += jac[static_cast<size_t>(i * m + j)] * jac[static_cast<size_t>(i * m + k)];
      }
    for (int j = 0; j < m; ++j) a[j * m + j] *= 1.0 + 1e-9;
    if (!lu_solve_system(m, a, 1, b, PivotTolerance{1e-14, 0.0})) return iteration > 0;
    double step = 0.0;
    for (int j = 0; j < m; ++j) {
      p[j] += b[j];
      step = std::max(step, std::fabs(b[j]) / (j < 2 || j == 5 ? 1.0 : scale));
    }
    if (!std::isfinite(step)) return false;
    if (step < 1e-12) break;
  }
  return true;
}

// The smallest eigenvector of the sum of v v^T over unit vectors, after
// taking their mean away when centred.
void leastSpread(int n, const double* normals, bool centred, double out[3]) {
  double mean[3] = {0, 0, 0};
  if (centred)
    for (int i = 0; i < n; ++i) add_scaled(mean, 1.0 / n, normals + 3 * i, mean);
  double a[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  for (int i = 0; i < n; ++i) {
    double v[3];
    difference(normals + 3 * i, mean, v);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) a[r][c] += v[r] * v[c];
  }
  double values[3], vectors[3][3];
  LSFIT_sym3_eigen(a, values, vectors, 1e-30, 0.0);
  int k = 0;
  for (int i = 1; i < 3; ++i)
    if (values[i] < values[k]) k = i;
  for (int i = 0; i < 3; ++i) out[i] = vectors[i][k];
}

// The principal or view axis nearest the estimate, sign included: the
// estimate turned to agree with it.
void agreeWithAxes(const double* principal, const double* view, double a[3]) {
  double best = -1.0;
  const double* pick = nullptr;
  for (const double* set : {principal, view}) {
    if (!set) continue;
    for (int i = 0; i < 3; ++i) {
      const double c = std::fabs(dot(a, set + 3 * i));
      if (c > best) best = c, pick = set + 3 * i;
    }
  }
  if (pick && dot(a, pick) < 0.0) scale(a, -1.0, a);
}

// The axis point where the lines along the normals (projected across the
// axis) meet, in least squares, as offsets in the frame; false when they
// are all parallel.
bool linesMeet(const Frame& f, int n, const double* points, const double* normals, double c[2]) {
  double a[4] = {0, 0, 0, 0}, b[2] = {0, 0};
  for (int i = 0; i < n; ++i) {
    double w[3];
    difference(points + 3 * i, f.o, w);
    const double q[2] = {dot(w, f.x), dot(w, f.y)};
    const double m[2] = {dot(normals + 3 * i, f.x), dot(normals + 3 * i, f.y)};
    const double g[2] = {-m[1], m[0]};  // the line: g . (c - q) = 0
    const double rhs = g[0] * q[0] + g[1] * q[1];
    for (int r = 0; r < 2; ++r) {
      b[r] += g[r] * rhs;
      for (int k = 0; k < 2; ++k) a[2 * r + k] += g[r] * g[k];
    }
  }
  const double det = a[0] * a[3] - a[1] * a[2];
  const double size = a[0] + a[3];
  if (!(std::fabs(det) > 1e-12 * size * size)) return false;
  c[0] = (b[0] * a[3] - a[1] * b[1]) / det;
  c[1] = (a[0] * b[1] - a[2] * b[0]) / det;
  return true;
}

Frame frameAlong(const double origin[3], const double a[3]) {
  Frame f;
  copy(origin, f.o);
  copy(a, f.z);
  VEC3_ask_perpendicular(a, f.x);
  cross(f.z, f.x, f.y);
  return f;
}

// Angular range of the points about the axis: from the start of the
// largest empty gap, round to the last point; the reference direction
// points to the start. Degrees.
void angularRange(const Shape& s, int n, const double* points, double ref[3], double range[2]) {
  double x[3], y[3];
  VEC3_ask_perpendicular(s.a, x);
  cross(s.a, x, y);
  std::vector<double> angles;
  for (int i = 0; i < n; ++i) {
    double w[3];
    difference(points + 3 * i, s.c, w);
    double phi = std::atan2(dot(w, y), dot(w, x));
    if (phi < 0.0) phi += 2 * kPi;
    angles.push_back(phi);
  }
  std::sort(angles.begin(), angles.end());
  double gap = angles.front() + 2 * kPi - angles.back(), start = angles.front();
  for (size_t i = 1; i < angles.size(); ++i)
    if (angles[i] - angles[i - 1] > gap) gap = angles[i] - angles[i - 1], start = angles[i];
  const double span = 2 * kPi - gap;
  for (int i = 0; i < 3; ++i) ref[i] = std::cos(start) * x[i] + std::sin(start) * y[i];
  range[0] = 0.0;
  range[1] = span * 180.0 / kPi;
}

// The points' extent along the axis: the axis segment and its ends' parameters.
void segmentOf(const Shape& s, int n, const double* points, double segment[6], double t[2]) {
  t[0] = 1e300, t[1] = -1e300;
  for (int i = 0; i < n; ++i) {
    double w[3];
    difference(points + 3 * i, s.c, w);
    const double z = dot(w, s.a);
    t[0] = std::min(t[0], z), t[1] = std::max(t[1], z);
  }
  add_scaled(s.c, t[0], s.a, segment);
  add_scaled(s.c, t[1], s.a, segment + 3);
}

double extentOf(int n, const double* points, const double centre[3]) {
  double e = 0.0;
  for (int i = 0; i < n; ++i) e = std::max(e, distance(points + 3 * i, centre));
  return e;
}

double largestResidual(const Shape& s, int n, const double* points) {
  double d = 0.0;
  for (int i = 0; i < n; ++i) d = std::max(d, std::fabs(residual(s, points + 3 * i)));
  return d;
}

}  // namespace

extern "C" {

void LSFIT_cylinder_to_lines(int mode, const double tol[3], int n, const double* points, const double* normals,
                             const double principal_axes[9], const double view_axes[9], const double centre[3],
                             double axis_point[3], double* radius, double axis[3], double ref_direction[3],
                             double angle_range[2], double segment[6], int* status, double* deviation) {
  (void)mode;
  *status = 1;
  *radius = 0.0;
  *deviation = 0.0;
  if (n < 3 || !points || !normals || !centre) return;
  double a[3];
  leastSpread(n, normals, false, a);
  agreeWithAxes(principal_axes, view_axes, a);
  const Frame f = frameAlong(centre, a);
  double c[2];
  if (!linesMeet(f, n, points, normals, c)) return;
  const double extent = extentOf(n, points, centre);
  double p[6] = {0, 0, c[0], c[1], 0, 0};
  Shape s = shapeOf(f, p, false);
  double mean = 0.0;
  for (int i = 0; i < n; ++i) {
    double w[3], x[3];
    difference(points + 3 * i, s.c, w);
    cross(w, s.a, x);
    mean += length(x) / n;
  }
  p[4] = mean;
  if (!refine(f, n, points, false, p, std::max(extent, 1e-30))) return;
  s = shapeOf(f, p, false);
  if (!(s.radius > 0.0) || !std::isfinite(s.radius) || s.radius > 1e6 * std::max(extent, 1e-30)) return;
  copy(s.a, axis);
  *radius = s.radius;
  double t[2];
  segmentOf(s, n, points, segment, t);
  copy(segment, axis_point);
  angularRange(s, n, points, ref_direction, angle_range);
  *deviation = largestResidual(s, n, points);
  *status = 0;
  (void)tol;
}

void LSFIT_cone_to_lines(int mode, const double tol[3], int n, const double* points, const double* normals,
                         const double principal_axes[9], const double view_axes[9], const double centre[3],
                         int* status, double segment[6], double axis[3], double ref_direction[3],
                         double angle_range[2], double* radius, double* semi_angle) {
  (void)mode;
  *status = 1;
  *radius = *semi_angle = 0.0;
  if (n < 6 || !points || !normals || !centre) return;
  double a[3];
  leastSpread(n, normals, true, a);
  agreeWithAxes(principal_axes, view_axes, a);
  const Frame f = frameAlong(centre, a);
  double c[2];
  if (!linesMeet(f, n, points, normals, c)) return;
  // Radius and slope along the axis, linear in least squares.
  double p[6] = {0, 0, c[0], c[1], 0, 0};
  Shape s = shapeOf(f, p, false);
  double sz = 0, szz = 0, sr = 0, szr = 0;
  for (int i = 0; i < n; ++i) {
    double w[3], x[3];
    difference(points + 3 * i, s.c, w);
    const double z = dot(w, s.a);
    cross(w, s.a, x);
    const double rho = length(x);
    sz += z, szz += z * z, sr += rho, szr += z * rho;
  }
  const double det = n * szz - sz * sz;
  if (!(det > 0.0)) return;
  p[5] = (n * szr - sz * sr) / det;
  p[4] = (sr - p[5] * sz) / n;
  const double extent = extentOf(n, points, centre);
  if (!refine(f, n, points, true, p, std::max(extent, 1e-30))) return;
  s = shapeOf(f, p, true);
  // The radius grows along the axis.
  if (s.slope < 0.0) {
    scale(s.a, -1.0, s.a);
    s.slope = -s.slope;
  }
  const double alpha = std::atan(s.slope) * 180.0 / kPi;
  const double angleTol = tol ? tol[1] : 0.0;
  if (!(alpha > angleTol) || alpha >= 85.0 || !std::isfinite(alpha)) {
    *status = 2;  // no cone: a cylinder or a plane
    return;
  }
  double t[2];
  segmentOf(s, n, points, segment, t);
  const double r0 = s.radius + t[0] * s.slope;
  if (!(r0 > 0.0)) {
    *status = 3;  // the apex lies inside the points' extent
    return;
  }
  copy(s.a, axis);
  *radius = r0;
  *semi_angle = alpha;
  angularRange(s, n, points, ref_direction, angle_range);
  *status = 0;
}

}  // extern "C"
