#pragma once
// Small vector helpers and entity queries shared by the datum sizing units.

#include <cmath>

#include "foundry/om.h"

namespace Vorn::DatumSizing {

constexpr double kLengthTol = 1e-10;
constexpr double kSquaredTol = 1e-20;

inline double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline void sub(const double a[3], const double b[3], double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = a[i] - b[i];
}
inline double dist(const double a[3], const double b[3]) {
  double d[3];
  sub(a, b, d);
  return std::sqrt(dot(d, d));
}
inline void cross(const double a[3], const double b[3], double out[3]) {
  const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  for (int i = 0; i < 3; ++i) out[i] = c[i];
}
// Box of six doubles grown to hold the point.
inline void box_add(double box[6], const double p[3]) {
  for (int i = 0; i < 3; ++i) {
    box[i] = std::fmin(box[i], p[i]);
    box[i + 3] = std::fmax(box[i + 3], p[i]);
  }
}
inline double box_diagonal(const double box[6]) {
  double d[3];
  sub(box + 3, box, d);
  return std::sqrt(dot(d, d));
}
// The eight corners of a box.
inline void box_corner(const double box[6], int k, double p[3]) {
  p[0] = box[(k & 1) ? 3 : 0];
  p[1] = box[(k & 2) ? 4 : 1];
  p[2] = box[(k & 4) ? 5 : 2];
}

// The feature record a datum entity was made for, or null when its owner is
// a part or anything else.
OM_object_t* feature_of_datum_entity(tag_t entity);

}  // namespace Vorn::DatumSizing
