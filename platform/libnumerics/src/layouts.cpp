/*
 * Converts between several ways of storing a spatial transform and applies them to points and
 * vectors. RowMotion treats a point as a row vector, with the translation in m[12..14]; Placement
 * treats it as a column vector, with the translation in m[3], m[7] and m[11], so each converts to
 * the other by a transpose. PackedTransform and Frame reach that pair through Placement. Raw
 * arrays enter through the of functions, which copy without checking; callers test with is_rigid,
 * is_valid or is_orthonormal.
 */
#include "numerics/layouts.h"

#include <cmath>
#include <cstring>

#include "numerics/mtx3.h"
#include "numerics/vec3.h"

using namespace Vorn::Math;

namespace Vorn::Math {

namespace {

constexpr double kRigidTol = 1e-9;

// The tolerance is absolute, and a NaN on either side compares as not near.
bool near(double a, double b) { return std::fabs(a - b) <= kRigidTol; }

// The 4x4 layouts share their storage: sixteen doubles m.
template <class Layout>
Layout identity_of() {
  Layout l;
  // Indices 0, 5, 10 and 15 are the diagonal, so the result is the same in row and column layouts.
  for (int i = 0; i < 16; ++i) l.m[i] = (i % 5 == 0) ? 1.0 : 0.0;
  return l;
}

template <class Layout>
Layout copy_of(const double raw[16]) {
  Layout l;
  std::memcpy(l.m, raw, sizeof l.m);
  return l;
}

double det3(const double a[9]) {
  return a[0] * (a[4] * a[8] - a[5] * a[7]) - a[1] * (a[3] * a[8] - a[5] * a[6]) + a[2] * (a[3] * a[7] - a[4] * a[6]);
}

// The two 4x4 layouts of one map are transposes of each other: (p, 1) M as a
// row vector is M^T (p, 1) as a column vector.
void transpose16(const double in[16], double out[16]) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out[4 * r + c] = in[4 * c + r];
}

// out = A v for a 3x3 A given row by row.
void mul3(const double a[9], const double v[3], double out[3]) {
  // All three products are taken before out is written, so out may be the same array as v.
  const double x = dot(a, v), y = dot(a + 3, v), z = dot(a + 6, v);
  out[0] = x;
  out[1] = y;
  out[2] = z;
}

}  // namespace

RowMotion RowMotion::identity() { return identity_of<RowMotion>(); }

RowMotion RowMotion::of(const double raw[16]) { return copy_of<RowMotion>(raw); }

void RowMotion::store(double raw[16]) const { std::memcpy(raw, m, sizeof m); }

void RowMotion::apply_point(const double p[3], double out[3]) const {
  double h[4];
  for (int j = 0; j < 4; ++j) h[j] = p[0] * m[j] + p[1] * m[4 + j] + p[2] * m[8 + j] + m[12 + j];
  double w = h[3];
  // Keeps the divisor away from zero without changing its sign; an exact zero becomes +1e-19, so
  // the point goes very far out instead of dividing by zero.
  if (w >= 0 && w < 1e-19) w = 1e-19;
  if (w < 0 && w > -1e-19) w = -1e-19;
  for (int i = 0; i < 3; ++i) out[i] = h[i] / w;
}

void RowMotion::apply_vector(const double v[3], double out[3]) const {
  double q[3];
  // A direction takes neither the translation row nor the division by w.
  for (int j = 0; j < 3; ++j) q[j] = v[0] * m[j] + v[1] * m[4 + j] + v[2] * m[8 + j];
  copy(q, out);
}

// Copies the block in row-vector order, which is the transpose of the linear part that placement()
// yields.
void RowMotion::rotation(double out[9]) const {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out[3 * i + j] = m[4 * i + j];
}

bool RowMotion::is_rigid() const {
  // Orthonormal columns of the block are orthonormal rows of its transpose.
  const double block[9] = {m[0], m[4], m[8], m[1], m[5], m[9], m[2], m[6], m[10]};
  return MTX3_is_ortho_normal(block) && near(m[3], 0.0) && near(m[7], 0.0) && near(m[11], 0.0) && near(m[15], 1.0);
}

Placement RowMotion::placement() const {
  Placement p;
  transpose16(m, p.m);
  return p;
}

Placement Placement::identity() { return identity_of<Placement>(); }

Placement Placement::of(const double raw[16]) { return copy_of<Placement>(raw); }

// Takes nine linear entries row by row, then the translation; starting from the identity supplies
// the last row 0 0 0 1.
Placement Placement::of_block(const double block[12]) {
  Placement p = identity();
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) p.m[4 * r + c] = block[3 * r + c];
    p.m[4 * r + 3] = block[9 + r];
  }
  return p;
}

void Placement::store(double raw[16]) const { std::memcpy(raw, m, sizeof m); }

// The fourth row is dropped, so a round trip through of_block preserves the placement only if that
// row is 0 0 0 1.
void Placement::store_block(double block[12]) const {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) block[3 * r + c] = m[4 * r + c];
    block[9 + r] = m[4 * r + 3];
  }
}

void Placement::apply_point(const double p[3], double out[3]) const {
  double q[3];
  // The fourth row is not read and there is no division by w, so a projective matrix acts
  // differently here than in RowMotion::apply_point.
  for (int r = 0; r < 3; ++r) q[r] = m[4 * r] * p[0] + m[4 * r + 1] * p[1] + m[4 * r + 2] * p[2] + m[4 * r + 3];
  copy(q, out);
}

void Placement::apply_vector(const double v[3], double out[3]) const {
  double q[3];
  for (int r = 0; r < 3; ++r) q[r] = m[4 * r] * v[0] + m[4 * r + 1] * v[1] + m[4 * r + 2] * v[2];
  copy(q, out);
}

void Placement::translation(double out[3]) const {
  out[0] = m[3];
  out[1] = m[7];
  out[2] = m[11];
}

// Reads column j of the linear part, the image of unit axis j; j must be 0 to 2, as 3 would give
// the translation.
void Placement::axis_image(int j, double out[3]) const {
  out[0] = m[j];
  out[1] = m[4 + j];
  out[2] = m[8 + j];
}

bool Placement::is_rigid() const {
  const double block[9] = {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]};
  return MTX3_is_ortho_normal(block) && near(m[12], 0.0) && near(m[13], 0.0) && near(m[14], 0.0) &&
         near(m[15], 1.0);
}

// Inverts the affine part and ignores the fourth row. On failure out holds the identity. It is
// reset before m is read, so out must be a different object from this one.
bool Placement::inverse(Placement* out) const {
  *out = identity();
  const double a[9] = {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]};
  const double det = det3(a);
  // Written as a negated comparison so that a NaN determinant is refused as well.
  if (!(std::fabs(det) > 1e-300)) return false;
  // The adjugate, which is the transposed cofactor matrix, row by row; divided by det it is the
  // inverse.
  const double adj[9] = {a[4] * a[8] - a[5] * a[7], a[2] * a[7] - a[1] * a[8], a[1] * a[5] - a[2] * a[4],
                         a[5] * a[6] - a[3] * a[8], a[0] * a[8] - a[2] * a[6], a[2] * a[3] - a[0] * a[5],
                         a[3] * a[7] - a[4] * a[6], a[1] * a[6] - a[0] * a[7], a[0] * a[4] - a[1] * a[3]};
  double inv[9];
  for (int i = 0; i < 9; ++i) inv[i] = adj[i] / det;
  double t[3], back[3];
  translation(t);
  mul3(inv, t, back);
  double block[12];
  std::memcpy(block, inv, sizeof inv);
  for (int i = 0; i < 3; ++i) block[9 + i] = -back[i];
  *out = of_block(block);
  return true;
}

RowMotion Placement::motion() const {
  RowMotion r;
  transpose16(m, r.m);
  return r;
}

PackedTransform PackedTransform::of(const double raw[16]) { return copy_of<PackedTransform>(raw); }

PackedTransform PackedTransform::of_placement(const Placement& placement) {
  PackedTransform p;
  double block[12];
  placement.store_block(block);
  std::memcpy(p.m, block, sizeof block);
  // Any scale is already inside the linear entries, so the separate factor m[12] must be 1.
  p.m[12] = 1.0;
  p.m[13] = p.m[14] = p.m[15] = 0.0;
  return p;
}

void PackedTransform::store(double raw[16]) const { std::memcpy(raw, m, sizeof m); }

void PackedTransform::linear(double out[9]) const {
  // m[12] multiplies the linear part but not the translation: an identity block with m[12] = 2
  // doubles p and then adds m[9..11] as stored.
  for (int i = 0; i < 9; ++i) out[i] = m[i] * m[12];
}

void PackedTransform::translation(double out[3]) const { copy(m + 9, out); }

void PackedTransform::apply_point(const double p[3], double out[3]) const {
  double a[9], q[3];
  linear(a);
  mul3(a, p, q);
  add_scaled(q, 1.0, m + 9, out);
}

void PackedTransform::apply_vector(const double v[3], double out[3]) const {
  double a[9];
  linear(a);
  mul3(a, v, out);
}

bool PackedTransform::is_valid() const {
  // Entries 13 to 15 take no part in the transform and are not checked.
  for (int i = 0; i < 13; ++i)
    if (!std::isfinite(m[i])) return false;
  double a[9];
  linear(a);
  // The bound is absolute and includes the scale cubed: an identity block with m[12] = 1e-5 has
  // determinant 1e-15 and is refused.
  return std::fabs(det3(a)) > 1e-12;
}

Placement PackedTransform::placement() const {
  double block[12];
  linear(block);
  copy(m + 9, block + 9);
  return Placement::of_block(block);
}

Frame Frame::of(const double raw[12]) {
  Frame f;
  std::memcpy(f.axes, raw, sizeof f.axes);
  copy(raw + 9, f.origin);
  return f;
}

void Frame::store(double raw[12]) const {
  std::memcpy(raw, axes, sizeof axes);
  copy(origin, raw + 9);
}

void Frame::to_world(const double local[3], double out[3]) const {
  double q[3];
  for (int i = 0; i < 3; ++i) q[i] = origin[i] + local[0] * axes[i] + local[1] * axes[3 + i] + local[2] * axes[6 + i];
  copy(q, out);
}

bool Frame::is_orthonormal() const {
  if (!MTX3_is_ortho_normal(axes)) return false;
  double xy[3];
  cross(x(), y(), xy);
  // Orthonormal axes may still be left-handed; x cross y must point along z, not against it.
  return dot(xy, z()) > 0.0;
}

Placement Frame::placement() const {
  // Columns of the linear part are the axes.
  Placement p = Placement::identity();
  for (int r = 0; r < 3; ++r) {
    // The axes are stored as rows and Placement needs them as columns, hence the swapped indices.
    for (int c = 0; c < 3; ++c) p.m[4 * r + c] = axes[3 * c + r];
    p.m[4 * r + 3] = origin[r];
  }
  return p;
}

Orientation Orientation::identity() {
  Orientation o;
  for (int i = 0; i < 9; ++i) o.m[i] = (i % 4 == 0) ? 1.0 : 0.0;
  return o;
}

Orientation Orientation::of(const double raw[9]) {
  Orientation o;
  std::memcpy(o.m, raw, sizeof o.m);
  return o;
}

// memmove permits raw to overlap m.
void Orientation::store(double raw[9]) const { std::memmove(raw, m, sizeof m); }

Orientation Orientation::transposed() const {
  Orientation t;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) t.m[3 * j + i] = m[3 * i + j];
  return t;
}

bool Orientation::is_orthonormal(double tol) const {
  for (int i = 0; i < 3; ++i)
    for (int j = i; j < 3; ++j)
      if (!(std::fabs(dot(row(i), row(j)) - (i == j ? 1.0 : 0.0)) <= tol)) return false;
  return true;
}

}  // namespace Vorn::Math
