#include "numerics/tangent.h"

#include <cmath>
#include <initializer_list>

#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"

using namespace Vorn::Math;

namespace {

constexpr double kParallelSine = 1e-7;

struct Planes {
  int count = 0;
  double points[12];
  double normals[12];
  void add(const double* p, const double* n) {
    copy(p, points + 3 * count);
    copy(n, normals + 3 * count);
    ++count;
  }
};

void publish(const Planes& s, int* count, double* points, double* normals, int* status) {
  *count = s.count;
  for (int i = 0; i < 3 * s.count; ++i) {
    points[i] = s.points[i];
    normals[i] = s.normals[i];
  }
  *status = 1;
}

// Normals n = c e + sign sqrt(1 - c^2) f with c = d / D: one solution when d
// is |D| within tol, none when it is larger, else two (+ first).
int angles(double d, double D, double tol, double cosines[2], double sines[2]) {
  const double ad = std::fabs(d);
  if (ad > D + tol) return 0;
  const double c = (ad >= D - tol) ? (d < 0.0 ? -1.0 : 1.0) : d / D;
  if (ad >= D - tol) {
    cosines[0] = c;
    sines[0] = 0.0;
    return 1;
  }
  const double s = std::sqrt(1.0 - c * c);
  cosines[0] = cosines[1] = c;
  sines[0] = s;
  sines[1] = -s;
  return 2;
}

// Common tangents of the circles (p1, r1) and (p2, r2) seen along the unit
// axis a. Tangency points on the first circle, at the height of level.
int circle_tangents(const double* p1, double r1, const double* a, const double* p2, double r2,
                    const double* level, double tol, Planes& out) {
  double w[3], d[3];
  difference(p2, p1, w);
  add_scaled(w, -dot(w, a), a, d);
  const double D = length(d);
  if (D <= tol) return std::fabs(r1 - r2) <= tol ? 3 : 2;
  double e[3], f[3];
  scale(d, 1.0 / D, e);
  cross(a, e, f);
  double base[3], lw[3];
  difference(level, p1, lw);
  add_scaled(p1, dot(lw, a), a, base);
  // Outer tangents: D cos = r1 - r2; inner ones: D cos = r1 + r2.
  const double offsets[2] = {r1 - r2, r1 + r2};
  for (double off : offsets) {
    double cs[2], sn[2];
    const int k = angles(off, D, tol, cs, sn);
    for (int i = 0; i < k; ++i) {
      double n[3], q[3];
      for (int j = 0; j < 3; ++j) n[j] = cs[i] * e[j] + sn[i] * f[j];
      unit(n, 0.0, n);
      add_scaled(base, r1, n, q);
      out.add(q, n);
    }
  }
  return out.count > 0 ? 1 : 2;
}

}  // namespace

extern "C" {

void v6049(const double first[7], int code, const double second[7], int* count, double points[12],
           double normals[12], int* status) {
  *count = 0;
  const double tol = EQ_ask_length_tolerance();
  double a1[3];
  const double r1 = first[6], r2 = second[6];
  if ((code != 1 && code != 2) || !unit(first + 3, 1e-10, a1) || !(r1 > tol) || !(r2 > tol)) {
    *status = 3;
    return;
  }
  Planes s;
  if (code == 2) {
    const int st = circle_tangents(first, r1, a1, second, r2, second, tol, s);
    if (st != 1) {
      *status = st;
      return;
    }
    publish(s, count, points, normals, status);
    return;
  }
  double a2[3];
  if (!unit(second + 3, 1e-10, a2)) {
    *status = 3;
    return;
  }
  if (VEC3_is_parallel(a1, a2, kParallelSine)) {
    const int st = circle_tangents(first, r1, a1, second, r2, first, tol, s);
    if (st != 1) {
      *status = st;
      return;
    }
    publish(s, count, points, normals, status);
    return;
  }
  // Crossing axes: the normal must be perpendicular to both axes. With c1 and
  // c2 the closest points of the axes and h the signed gap along n, the plane
  // n.x = n.c1 + s r1 touches the second cylinder when |s r1 - h| = r2.
  double n[3];
  cross(a1, a2, n);
  unit(n, 0.0, n);
  double w[3];
  difference(second, first, w);
  const double h = dot(w, n);
  const double c12 = dot(a1, a2);
  const double denom = 1.0 - c12 * c12;
  const double t1 = (dot(w, a1) - c12 * dot(w, a2)) / denom;
  double c1[3];
  add_scaled(first, t1, a1, c1);
  for (double sgn : {1.0, -1.0}) {
    if (std::fabs(std::fabs(sgn * r1 - h) - r2) <= tol) {
      double m[3], q[3];
      scale(n, sgn, m);
      add_scaled(c1, r1, m, q);
      s.add(q, m);
    }
  }
  if (s.count == 0) {
    *status = 3;
    return;
  }
  publish(s, count, points, normals, status);
}

void v6057(const double point[3], int type, const double face[8], int* count, double points[12],
           double normals[12], int* status) {
  *count = 0;
  *status = 2;
  const double tol = EQ_ask_length_tolerance();
  double a[3];
  if (!unit(face + 3, 1e-10, a)) return;
  const double r = face[6];
  Planes s;
  if (type == 1) {
    if (!(r > tol)) return;
    double w[3], wp[3];
    difference(point, face, w);
    const double h = dot(w, a);
    add_scaled(w, -h, a, wp);
    const double rho = length(wp);
    if (rho < r - tol || rho <= tol) return;
    double e[3], f[3], base[3];
    scale(wp, 1.0 / rho, e);
    cross(a, e, f);
    add_scaled(face, h, a, base);
    double cs[2], sn[2];
    const int k = angles(r, rho, tol, cs, sn);
    for (int i = 0; i < k; ++i) {
      double n[3], q[3];
      for (int j = 0; j < 3; ++j) n[j] = cs[i] * e[j] + sn[i] * f[j];
      unit(n, 0.0, n);
      add_scaled(base, r, n, q);
      s.add(q, n);
    }
  } else if (type == 2) {
    const double half = face[7];
    if (!(r >= 0.0) || !(half > 1e-12) || !(half < M_PI / 2.0 - 1e-12)) return;
    const double ts = std::tan(half), sh = std::sin(half), ch = std::cos(half);
    double apex[3];
    add_scaled(face, -r / ts, a, apex);
    double w[3], wp[3];
    difference(point, apex, w);
    if (length(w) <= tol) return;
    const double alpha = dot(w, a);
    add_scaled(w, -alpha, a, wp);
    const double rho = length(wp);
    // The plane along the generator g = cos(half) a + sin(half) u has normal
    // -sin(half) a + cos(half) u and holds the apex; it holds the point when
    // rho cos(phi) = alpha tan(half), phi the angle of u from the point's side.
    // Distances are compared across the generator: (rho - |alpha| tan) cos.
    if (rho <= tol) return;
    const double need = alpha * ts;
    if ((std::fabs(need) - rho) * ch > tol) return;
    double e[3], f[3];
    scale(wp, 1.0 / rho, e);
    cross(a, e, f);
    double cs[2], sn[2];
    const int k = angles(need * ch, rho * ch, tol, cs, sn);
    for (int i = 0; i < k; ++i) {
      double u[3], n[3], g[3], q[3];
      for (int j = 0; j < 3; ++j) u[j] = cs[i] * e[j] + sn[i] * f[j];
      unit(u, 0.0, u);
      for (int j = 0; j < 3; ++j) {
        n[j] = -sh * a[j] + ch * u[j];
        g[j] = ch * a[j] + sh * u[j];
      }
      add_scaled(apex, dot(w, g), g, q);
      s.add(q, n);
    }
  } else {
    return;
  }
  if (s.count == 0) return;
  publish(s, count, points, normals, status);
}

}  // extern "C"
