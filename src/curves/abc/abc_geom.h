#pragma once
// Vector helpers of the associative curve code. Frames are nine values,
// rows X, Y, Z; arc values are start, end, centre in the arc frame, radius.

#include <cmath>
#include <cstring>

namespace abc_geom {

constexpr double kTwoPi = 2.0 * M_PI;

inline double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline void cross(const double* a, const double* b, double* r) {
  const double x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2], z = a[0] * b[1] - a[1] * b[0];
  r[0] = x, r[1] = y, r[2] = z;
}
inline void sub(const double* a, const double* b, double* r) {
  for (int i = 0; i < 3; ++i) r[i] = a[i] - b[i];
}
inline void add(const double* a, const double* b, double* r) {
  for (int i = 0; i < 3; ++i) r[i] = a[i] + b[i];
}
inline void axpy(double s, const double* x, const double* y, double* r) {  // r = y + s x
  for (int i = 0; i < 3; ++i) r[i] = y[i] + s * x[i];
}
inline void copy(const double* a, double* r, int n = 3) { std::memmove(r, a, n * sizeof(double)); }
inline double dist2(const double* a, const double* b) {
  double d[3];
  sub(a, b, d);
  return dot(d, d);
}
inline double dist(const double* a, const double* b) { return std::sqrt(dist2(a, b)); }
inline double norm(const double* a) { return std::sqrt(dot(a, a)); }
// Unit copy; false (r zero) when shorter than tol.
inline bool unit(const double* v, double tol, double* r) {
  const double l = norm(v);
  if (!(l > tol)) {
    r[0] = r[1] = r[2] = 0.0;
    return false;
  }
  for (int i = 0; i < 3; ++i) r[i] = v[i] / l;
  return true;
}
inline void transpose(const double* m, double* r) {
  double t[9];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) t[3 * i + j] = m[3 * j + i];
  copy(t, r, 9);
}
// Model coordinates of frame coordinates c in the frame rows m.
inline void frame_to_model(const double* m, const double* c, double* r) {
  double t[3];
  for (int i = 0; i < 3; ++i) t[i] = m[i] * c[0] + m[3 + i] * c[1] + m[6 + i] * c[2];
  copy(t, r);
}
// Frame coordinates of model point p in the frame rows m.
inline void model_to_frame(const double* m, const double* p, double* r) {
  const double t[3] = {dot(m, p), dot(m + 3, p), dot(m + 6, p)};
  copy(t, r);
}

}  // namespace abc_geom
