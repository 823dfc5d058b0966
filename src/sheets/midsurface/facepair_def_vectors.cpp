// Vector routines and boxes of the face pair toolkit. The degree and radian
// factors are the toolkit's own rounded constants.

#include <algorithm>
#include <cmath>

#include "numerics/vec3.h"
#include "sheets/midsurface/facepair_def_utils.h"

namespace M = Vorn::Math;

namespace {

// Vector geometry on plain doubles, with no kernel calls and no state kept between calls. Most
// routines take their unit vectors from norm, which leaves a vector too short to scale as it was,
// so degenerate input travels on to the thresholds of the calling routine. Some build on others:
// the signed angle on the plain one, the foot on a line on the line intersection. Boxes hold three
// lows followed by three highs and must be initialised before they are extended.
constexpr double kDegToRad = 0.0174533;
constexpr double kRadToDeg = 57.29578;
constexpr double kEmptyBox = 3.4028234663852886e38;

// The unit vector of v, or v itself when too short.
void Unit(double v[3]) { norm(v, v + 1, v + 2, true); }

}  // namespace

extern "C" {

// Works in place and clears components below 1e-7 of the length even when unitize is false: (1,
// 1e-9, 0) becomes (1, 0, 0). A length of 1e-10 or less, or one that is not a number, leaves the
// vector alone.
void norm(double* x, double* y, double* z, bool unitize) {
  double* c[3] = {x, y, z};
  double length = std::sqrt(*x * *x + *y * *y + *z * *z);
  if (!(length > 1e-10)) return;
  bool zeroed = false;
  for (double* v : c)
    if (std::fabs(*v) < 1e-7 * length && *v != 0.0) {
      *v = 0.0;
      zeroed = true;
    }
  if (!unitize) return;
  // The length is taken again after clearing, so that the result really has length one.
  if (zeroed) length = std::sqrt(*x * *x + *y * *y + *z * *z);
  for (double* v : c) *v /= length;
}

// The answer is in degrees from 0 to 180. A zero vector stays zero, has a dot product of 0 and
// therefore gives 90.
double FACEPAIR_DEF_angle_between_vectors(double ax, double ay, double az, double bx, double by, double bz) {
  double a[3] = {ax, ay, az}, b[3] = {bx, by, bz};
  Unit(a);
  Unit(b);
  const double d = M::dot(a, b);
  // Snapping near the ends also keeps rounding from pushing acos out of its domain. A margin of
  // 1e-7 in the cosine is about 0.026 degrees.
  if (d + 1e-7 > 1.0) return 0.0;
  if (d - 1e-7 < -1.0) return 180.0;
  return std::acos(d) * kRadToDeg;
}

double FACEPAIR_DEF_signed_angle_around_vector(double ax, double ay, double az, double bx, double by, double bz,
                                               double nx, double ny, double nz) {
  const double angle = FACEPAIR_DEF_angle_between_vectors(ax, ay, az, bx, by, bz);
  const double a[3] = {ax, ay, az}, b[3] = {bx, by, bz}, n[3] = {nx, ny, nz};
  double c[3];
  M::cross(a, b, c);
  // With a along x, b along y and n along -z, the cross product points against n and the answer is
  // -90. A cross product at right angles to n keeps the angle positive.
  return M::dot(c, n) < 0.0 ? -angle : angle;
}

void FACEPAIR_DEF_rotate_around_vector(double angle, double qx, double qy, double qz, double dx, double dy, double dz,
                                       double px, double py, double pz, double* x, double* y, double* z) {
  const double q[3] = {qx, qy, qz}, p[3] = {px, py, pz};
  double d[3] = {dx, dy, dz}, w[3], c[3];
  M::difference(p, q, w);
  M::cross(d, w, c);
  *x = px;
  *y = py;
  *z = pz;
  // A point on the axis, or an axis without direction, returns the point as given, which is why
  // the outputs are set beforehand.
  if (std::fabs(c[0]) < 1e-10 && std::fabs(c[1]) < 1e-10 && std::fabs(c[2]) < 1e-10) return;
  Unit(d);
  double wu[3] = {w[0], w[1], w[2]};
  Unit(wu);
  const double cosine = M::dot(wu, d);
  if (cosine >= 1.0) return;
  const double length = M::length(w);
  // Splits the offset into a part along the axis, which stays, and a radius that turns. For the z
  // axis through the origin, p = (2, 0, 3) and 90 degrees, along is 3, radial is 2, rx is x and ry
  // is y, giving (0, 2, 3) up to rounding.
  const double along = length * cosine;
  const double radial = std::sqrt(std::max(0.0, length * length - along * along));
  double ry[3], rx[3];
  M::cross(d, w, ry);
  Unit(ry);
  M::cross(ry, d, rx);
  Unit(rx);
  const double t = angle * kDegToRad;
  const double a = radial * std::cos(t), b = radial * std::sin(t);
  *x = q[0] + a * rx[0] + b * ry[0] + along * d[0];
  *y = q[1] + a * rx[1] + b * ry[1] + along * d[1];
  *z = q[2] + a * rx[2] + b * ry[2] + along * d[2];
}

bool FACEPAIR_DEF_project_onto_plane(double lx, double ly, double lz, double dx, double dy, double dz, double px,
                                     double py, double pz, double nx, double ny, double nz, double* x, double* y,
                                     double* z) {
  double d[3] = {dx, dy, dz}, n[3] = {nx, ny, nz};
  Unit(d);
  Unit(n);
  const double dn = M::dot(d, n);
  // Refuses a direction within about 0.11 degrees of the plane, where the division would throw the
  // point far away.
  if (std::fabs(dn) <= 0.002) return false;
  const double l[3] = {lx, ly, lz}, p[3] = {px, py, pz};
  double pl[3];
  M::difference(p, l, pl);
  // A negative t is accepted, so a plane behind the start point is reached as well.
  const double t = M::dot(pl, n) / dn;
  *x = lx + t * d[0];
  *y = ly + t * d[1];
  *z = lz + t * d[2];
  return true;
}

bool FACEPAIR_DEF_find_plane_plane_intersection(const double p[3], const double m[3], const double q[3],
                                                const double k[3], double point[3], double direction[3]) {
  double d[3];
  M::cross(m, k, d);
  Unit(d);
  // Rows m, k, d; right-hand sides m.p, k.q, d.q; Cramer's rule.
  const double r[3] = {M::dot(m, p), M::dot(k, q), M::dot(d, q)};
  const double* rows[3] = {m, k, d};
  auto det = [](const double* a, const double* b, const double* c) {
    double t[3];
    M::cross(b, c, t);
    return M::dot(a, t);
  };
  const double det0 = det(rows[0], rows[1], rows[2]);
  // As d is the unit vector of m x k, this determinant is the length of that product, which
  // vanishes for parallel planes. The third row picks the point of the line level with q.
  if (std::fabs(det0) < 1e-7) return false;
  for (int i = 0; i < 3; ++i) {
    double cols[3][3];
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col) cols[row][col] = col == i ? r[row] : rows[row][col];
    point[i] = det(cols[0], cols[1], cols[2]) / det0;
  }
  M::copy(d, direction);
  return true;
}

// Line A runs through p0 and p1, line B through p2 and p3, and both are unbounded. Skew lines also
// succeed, so true does not prove that they meet.
bool FACEPAIR_DEF_find_line_line_intersection(const double p0[3], const double p1[3], const double p2[3],
                                              const double p3[3], double result[3]) {
  double d1[3], d2[3], d3[3], c2[3], c3[3];
  M::difference(p1, p0, d1);
  M::difference(p2, p0, d2);
  M::difference(p3, p0, d3);
  Unit(d1);
  Unit(d2);
  Unit(d3);
  M::cross(d1, d2, c2);
  M::cross(d1, d3, c3);
  double e2[3], e3[3];  // p2 - p0, p3 - p0 unscaled
  M::difference(p2, p0, e2);
  M::difference(p3, p0, e3);
  const double* normal = nullptr;
  const double* test = nullptr;
  const double l2 = M::length(c2), l3 = M::length(c3);
  if (l2 >= 1e-7 && l3 >= 1e-7) {
    if (std::fabs(M::dot(e2, c3)) >= std::fabs(M::dot(e3, c2))) {
      normal = c2;
      test = p3;
    } else {
      normal = c3;
      test = p2;
    }
  } else if (l2 >= 1e-7) {
    normal = c2;
    test = p3;
  } else {
    normal = c3;
    test = p2;
  }
  // Neither p2 nor p3 spans a plane with line A, as when the four points are collinear.
  if (M::length(normal) < 1e-7) return false;
  double tp[3];
  M::difference(test, p0, tp);
  // The point not used for the normal lies off the plane of the other three.
  if (std::fabs(M::dot(tp, normal)) >= 1e-7) {
    // Skew: the midpoint of the closest points.
    double e[3], m[3];
    M::difference(p3, p2, e);
    Unit(e);
    M::cross(d1, e, m);
    const double mm = M::dot(m, m);
    // Here m is the common perpendicular of the two directions; near zero they are parallel and no
    // closest pair is singled out.
    if (mm < 1e-7) return false;
    double t1[3], t2[3];
    M::cross(e2, e, t1);
    M::cross(e2, d1, t2);
    const double s = M::dot(t1, m) / mm, t = M::dot(t2, m) / mm;
    for (int i = 0; i < 3; ++i) result[i] = 0.5 * ((p0[i] + s * d1[i]) + (p2[i] + t * e[i]));
    return true;
  }
  double k[3];
  // k lies in the plane at right angles to line A, so the offsets of p2 and p3 along it tell how
  // far they are from A.
  M::cross(d1, normal, k);
  Unit(k);
  const double r = M::dot(e2, k);
  const double s = M::dot(e3, k) - r;
  // Equal offsets mean that line B runs parallel to A. Otherwise, offsets of 1 and -3 give s = -4
  // and t = 0.25, a quarter of the way from p2 to p3.
  if (std::fabs(s) < 1e-7) return false;
  // Line B at the parameter where it crosses line A (offset 0 along k).
  const double t = -r / s;
  double b[3];
  for (int i = 0; i < 3; ++i) b[i] = p2[i] + t * (p3[i] - p2[i]);
  // The point of line A there.
  double bp[3];
  M::difference(b, p0, bp);
  const double along = M::dot(bp, d1);
  for (int i = 0; i < 3; ++i) result[i] = p0[i] + along * d1[i];
  return true;
}

// Intersects the line with a second one through the point, perpendicular to it. The foot is the
// point itself when it already lies on the line, when a equals b, or when the intersection fails.
void FACEPAIR_DEF_project_on_line(const double point[3], const double a[3], const double b[3], double foot[3]) {
  double ab[3], ap[3], c[3], dir[3];
  M::difference(b, a, ab);
  M::difference(point, a, ap);
  Unit(ab);
  Unit(ap);
  M::cross(ab, ap, c);
  M::cross(c, ab, dir);
  M::copy(point, foot);
  if (M::length(dir) < 1e-10) return;
  double along[3];
  M::sum(point, dir, along);
  double meet[3];
  if (FACEPAIR_DEF_find_line_line_intersection(a, b, point, along, meet)) M::copy(meet, foot);
}

bool FACEPAIR_DEF_find_circle_center(const double a[3], const double b[3], const double c[3], double centre[3]) {
  double ba[3], ca[3], ab[3], cb[3], ac[3], bc[3];
  M::difference(b, a, ba);
  M::difference(c, a, ca);
  M::difference(a, b, ab);
  M::difference(c, b, cb);
  M::difference(a, c, ac);
  M::difference(b, c, bc);
  const double dA = M::dot(ba, ca), dB = M::dot(ab, cb), dC = M::dot(ac, bc);
  // This equals the squared length of the cross product of two sides, so it nears zero for
  // collinear or coincident points, which have no circle.
  const double sum = dA * dB + dB * dC + dC * dA;
  if (sum < 1e-10) return false;
  // Weights of the corners for the circumcentre. For (0,0), (2,0), (0,2) the dot products are 0,
  // 4, 4, the sum is 16 and the weights are 0, 16, 16, giving (1,1).
  const double wa = dA * (dB + dC), wb = dB * (dC + dA), wc = dC * (dA + dB);
  for (int i = 0; i < 3; ++i) centre[i] = (wa * a[i] + wb * b[i] + wc * c[i]) / (2.0 * sum);
  return true;
}

// Lows start above highs, so the first box merged in replaces them both.
void FACEPAIR_DEF_init_box(double box[6]) {
  for (int i = 0; i < 3; ++i) {
    box[i] = kEmptyBox;
    box[i + 3] = -kEmptyBox;
  }
}

void FACEPAIR_DEF_extend_box(const double box[6], double grown[6]) {
  for (int i = 0; i < 3; ++i) {
    if (box[i] < grown[i]) grown[i] = box[i];
    if (box[i + 3] > grown[i + 3]) grown[i + 3] = box[i + 3];
  }
}

bool FACEPAIR_DEF_boxes_overlap(const double first[6], const double second[6], double gap) {
  // The comparison is strict: boxes that just touch at 1 do not overlap with a gap of 0, but do
  // with 0.1.
  for (int i = 0; i < 3; ++i)
    if (!(first[i] < second[i + 3] + gap && second[i] < first[i + 3] + gap)) return false;
  return true;
}

}  // extern "C"
