// Surface points with derivatives and the sections through them.

#include "numerics/dgeom.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "numerics/dgeom_section.h"
#include "numerics/vec3.h"

using namespace Vorn::Math;

namespace Vorn::ModlMath {

namespace {

void set(double* o, const Math::Vector3& v) {
  o[0] = v.x;
  o[1] = v.y;
  o[2] = v.z;
}
void set(double* o, const Math::Point3& v) {
  o[0] = v.x;
  o[1] = v.y;
  o[2] = v.z;
}
Math::Vector3 vec(const double* a) { return Math::Vector3{a[0], a[1], a[2]}; }

// Solves [a1 b1; a2 b2] (x, y) = (r1, r2); false when singular.
bool solve2(double a1, double b1, double a2, double b2, double r1, double r2, double* x, double* y) {
  const double det = a1 * b2 - a2 * b1;
  // Comparing the determinant with the size of its own terms makes the singularity test
  // independent of the units of the derivatives.
  const double scale = std::fabs(a1 * b2) + std::fabs(a2 * b1);
  if (!(std::fabs(det) > 1e-14 * scale) || !(scale > 0)) return false;
  *x = (r1 * b2 - r2 * b1) / det;
  *y = (a1 * r2 - a2 * r1) / det;
  return true;
}

}  // namespace

// Arc-length derivatives of the curve in which the plane (point, m) cuts the
// surface: c' = t, c'' the curvature vector, c''' its rate, from the
// parameter-space derivatives (a, b), (a2, b2), (a3, b3) of the curve.
class DGSectionCurve {
 public:
  double t[3]{}, c2[3]{}, c3[3]{};

  // Finds the tangent first, then the second and third derivatives, each from the lower ones. At
  // each stage the unknown parameter derivatives follow from two linear conditions. On failure the
  // members may be partly filled, so callers must not use them.
  bool Build(const DG3SrfPnt& p, const double* m_in, const double* towards, int order) {
    const double* su = p.m_d1[0];
    const double* sv = p.m_d1[1];
    double n0[3], n[3], m[3];
    cross(su, sv, n0);
    const double ref = length(su) * length(sv);
    // The threshold is relative to the lengths of su and sv, so it rejects nearly parallel
    // derivatives whatever their scale. A zero plane normal is refused too.
    if (!(length(n0) > 1e-12 * ref) || !unit(n0, 0.0, n) || !unit(m_in, 0.0, m)) return false;
    double tt[3];
    cross(n, m, tt);
    // Both n and m are unit vectors, so this length is the sine of the angle between them. Near
    // zero, the plane is almost tangent to the surface and fixes no curve direction.
    if (!(length(tt) > 1e-9) || !unit(tt, 0.0, t)) return false;
    // Flipping t reverses c3 but leaves c2 unchanged, so the direction matters for the curvature
    // rate alone.
    if (towards && dot(t, towards) < 0) scale(t, -1.0, t);
    const double e = dot(su, su), f = dot(su, sv), g = dot(sv, sv);
    double a, b;
    // Expresses t as a * su + b * sv through the dot products of su and sv. With su (2, 0, 0), sv
    // (0, 1, 0) and t (1, 0, 0), a is 0.5 and b is 0.
    if (!solve2(e, f, f, g, dot(su, t), dot(sv, t), &a, &b)) return false;
    const double* suu = p.m_d2[0];
    const double* suv = p.m_d2[1];
    const double* svv = p.m_d2[2];
    double q2[3];
    // The part of the second derivative that comes from a and b alone; su * a2 + sv * b2 completes
    // it below.
    for (int i = 0; i < 3; ++i) q2[i] = suu[i] * a * a + 2 * suv[i] * a * b + svv[i] * b * b;
    double a2, b2;
    // At unit speed c'' has no component along t, and a curve in the plane has none along m. These
    // two conditions fix a2 and b2.
    if (!solve2(dot(su, t), dot(sv, t), dot(su, m), dot(sv, m), -dot(q2, t), -dot(q2, m), &a2, &b2)) return false;
    for (int i = 0; i < 3; ++i) c2[i] = q2[i] + su[i] * a2 + sv[i] * b2;
    // Third derivatives are not read for order 2, so they may be left unset, and c3 stays zero.
    if (order < 3) return true;
    const double* suuu = p.m_d3[0];
    const double* suuv = p.m_d3[1];
    const double* suvv = p.m_d3[2];
    const double* svvv = p.m_d3[3];
    double q3[3];
    // Chain rule for the third derivative without its a3 and b3 terms, which the next solve
    // supplies.
    for (int i = 0; i < 3; ++i)
      q3[i] = suuu[i] * a * a * a + 3 * suuv[i] * a * a * b + 3 * suvv[i] * a * b * b + svvv[i] * b * b * b +
              3 * (suu[i] * a * a2 + suv[i] * (a * b2 + b * a2) + svv[i] * b * b2);
    double a3, b3;
    // c''' . t = -|c''|^2 (arc length), c''' . m = 0 (the plane).
    if (!solve2(dot(su, t), dot(sv, t), dot(su, m), dot(sv, m), -dot(c2, c2) - dot(q3, t), -dot(q3, m), &a3, &b3))
      return false;
    for (int i = 0; i < 3; ++i) c3[i] = q3[i] + su[i] * a3 + sv[i] * b3;
    return true;
  }
};

Math::Point3 DGPnt::GetPoint() const { return Math::Point3{m_p[0], m_p[1], m_p[2]}; }
void DGPnt::SetPoint(const Math::Point3& p) { set(m_p, p); }

void DG1SrfPnt::SetDG1SurfDers(const Math::Point3& p, const Math::Vector3& su, const Math::Vector3& sv) {
  set(m_p, p);
  set(m_d1[0], su);
  set(m_d1[1], sv);
}
Math::Vector3 DG1SrfPnt::GetSu() const { return vec(m_d1[0]); }
Math::Vector3 DG1SrfPnt::GetSv() const { return vec(m_d1[1]); }

// Returns false and leaves out untouched where su and sv are parallel or zero.
bool DG1SrfPnt::GetUnitNormal(Math::Vector3* out) const {
  double n[3], u[3];
  cross(m_d1[0], m_d1[1], n);
  if (!(length(n) > 1e-12 * length(m_d1[0]) * length(m_d1[1])) || !unit(n, 0.0, u)) return false;
  *out = vec(u);
  return true;
}

// Gives the zero vector where no normal exists, because n starts at zero and the other overload
// does not write on failure.
Math::Vector3 DG1SrfPnt::GetUnitNormal() const {
  Math::Vector3 n{};
  GetUnitNormal(&n);
  return n;
}

void DG2SrfPnt::SetDG2SurfDers(const Math::Point3& p, const Math::Vector3& su, const Math::Vector3& sv,
                               const Math::Vector3& suu, const Math::Vector3& suv, const Math::Vector3& svv) {
  SetDG1SurfDers(p, su, sv);
  set(m_d2[0], suu);
  set(m_d2[1], suv);
  set(m_d2[2], svv);
}

Math::Vector3 DG2SrfPnt::GetSuu() const { return vec(m_d2[0]); }
Math::Vector3 DG2SrfPnt::GetSuv() const { return vec(m_d2[1]); }
Math::Vector3 DG2SrfPnt::GetSvv() const { return vec(m_d2[2]); }

bool DG2SrfPnt::GetSectNormalCurvatureVectorWithPlaneNormal(Math::Vector3* out,
                                                             const Math::Vector3& plane_normal) const {
  DG3SrfPnt p;
  // The third derivatives of p are not filled in, which is fine because Build is asked for order
  // 2.
  p.SetDG2SurfDers(GetPoint(), vec(m_d1[0]), vec(m_d1[1]), vec(m_d2[0]), vec(m_d2[1]), vec(m_d2[2]));
  DGSectionCurve c;
  double m[3];
  set(m, plane_normal);
  *out = Math::Vector3{};
  // Returns the whole curvature vector of the cut curve, which lies in the plane and leaves the
  // surface normal when the plane is oblique. A cylinder of radius 2 cut square to its axis gives
  // length 0.5, pointing at the axis. No direction is needed, as c'' is the same both ways.
  if (!c.Build(p, m, nullptr, 2)) return false;
  *out = vec(c.c2);
  return true;
}


// The order is point, su, sv, suu, suv, svv, suuu, suuv, suvv, svvv; the constructor from 30
// doubles uses the same one.
DG3SrfPnt::DG3SrfPnt(const Math::Vector3 d[10]) {
  SetDG3SurfDers(Math::Point3{d[0].x, d[0].y, d[0].z}, d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9]);
}

DG3SrfPnt::DG3SrfPnt(const double d[30]) {
  Math::Vector3 v[10];
  for (int i = 0; i < 10; ++i) v[i] = vec(d + 3 * i);
  SetDG3SurfDers(Math::Point3{d[0], d[1], d[2]}, v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
}

void DG3SrfPnt::SetDG3SurfDers(const Math::Point3& p, const Math::Vector3& su, const Math::Vector3& sv,
                               const Math::Vector3& suu, const Math::Vector3& suv, const Math::Vector3& svv,
                               const Math::Vector3& suuu, const Math::Vector3& suuv, const Math::Vector3& suvv,
                               const Math::Vector3& svvv) {
  SetDG2SurfDers(p, su, sv, suu, suv, svv);
  set(m_d3[0], suuu);
  set(m_d3[1], suuv);
  set(m_d3[2], suvv);
  set(m_d3[3], svvv);
}

// The result changes sign with the direction of travel, so towards picks the sense of the curve.
// Out is zero when the section cannot be built.
bool DG3SrfPnt::GetSectCurvatureRateVector(Math::Vector3* out, const Math::Vector3& plane_normal,
                                           const Math::Vector3& towards) const {
  DGSectionCurve c;
  double m[3], w[3];
  set(m, plane_normal);
  set(w, towards);
  *out = Math::Vector3{};
  if (!c.Build(*this, m, w, 3)) return false;
  *out = vec(c.c3);
  return true;
}

bool DG3SrfPnt::GetAccelerationVector(Math::Vector3* out, const Math::Vector3& direction) const {
  *out = Math::Vector3{};
  Math::Vector3 n;
  if (!GetUnitNormal(&n)) return false;
  double nn[3], d[3], m[3];
  set(nn, n);
  set(d, direction);
  // This normal makes the plane contain both the direction and the surface normal. A direction
  // along the surface normal gives a zero vector here, and the call then returns false.
  cross(d, nn, m);
  return GetSectCurvatureRateVector(out, vec(m), direction);
}

VDAContinuityChecker::VDAContinuityChecker(double length_tolerance, double angle_tolerance)
    : m_lengthTol(length_tolerance), m_angleTol(angle_tolerance) {}

double VDAContinuityChecker::GetG0Deviation(const DG3SrfPnt& a, const DG3SrfPnt& b) const {
  const Math::Point3 p = a.GetPoint(), q = b.GetPoint();
  const double d[3] = {p.x - q.x, p.y - q.y, p.z - q.z};
  return length(d);
}

double VDAContinuityChecker::GetG1Deviation(const DG3SrfPnt& a, const DG3SrfPnt& b) const {
  Math::Vector3 na, nb;
  // A missing normal counts as 90 degrees, the largest value this function can return.
  if (!a.GetUnitNormal(&na) || !b.GetUnitNormal(&nb)) return 90.0;
  double x[3], y[3], c[3];
  set(x, na);
  set(y, nb);
  // The absolute cosine below makes opposite normals count as aligned, so surfaces with reversed
  // orientation still compare as tangent.
  cross(x, y, c);
  // atan2 of |sin| and |cos| stays accurate for small angles.
  const double s = length(c), co = std::fabs(dot(x, y));
  // The tolerance is compared with the sine, so it acts as radians for small angles, while the
  // result is in degrees.
  if (s <= m_angleTol) return 0.0;
  return std::atan2(s, co) * 180.0 / M_PI;
}

bool VDAContinuityChecker::SectionPlane(const DG3SrfPnt& a, const Math::Vector3& x, Math::Vector3* normal) const {
  Math::Vector3 na;
  if (!a.GetUnitNormal(&na)) return false;
  double n[3], d[3], m[3];
  set(n, na);
  set(d, x);
  cross(n, d, m);
  // The normal n has unit length, so this is the length of the part of x across it; both a short x
  // and one along the normal are refused.
  if (!(length(m) > m_lengthTol)) return false;
  *normal = vec(m);
  return true;
}

double VDAContinuityChecker::GetG2Deviation(const DG3SrfPnt& a, const DG3SrfPnt& b, const Math::Vector3& x) const {
  Math::Vector3 m, ka, kb;
  // One plane, built from the normal of a, cuts both surfaces so that their curvatures are
  // comparable. Zero is also returned when the plane or a section cannot be formed.
  if (!SectionPlane(a, x, &m)) return 0.0;
  if (!a.GetSectNormalCurvatureVectorWithPlaneNormal(&ka, m) ||
      !b.GetSectNormalCurvatureVectorWithPlaneNormal(&kb, m))
    return 0.0;
  const double d[3] = {ka.x - kb.x, ka.y - kb.y, ka.z - kb.z};
  return length(d);
}

double VDAContinuityChecker::GetG3Deviation(const DG3SrfPnt& a, const DG3SrfPnt& b, const Math::Vector3& x) const {
  Math::Vector3 m, ra, rb;
  if (!SectionPlane(a, x, &m)) return 0.0;
  // Passing x to both calls makes the two curves run the same way. Otherwise opposite surface
  // normals would give rates of opposite sign, and the difference would add them up.
  if (!a.GetSectCurvatureRateVector(&ra, m, x) || !b.GetSectCurvatureRateVector(&rb, m, x)) return 0.0;
  const double d[3] = {ra.x - rb.x, ra.y - rb.y, ra.z - rb.z};
  return length(d);
}

}  // namespace Vorn::ModlMath

// Fills out with the point and, up to the order, the unit tangent, curvature vector and curvature
// rate of the section. Order is clamped to 0 to 3, and order 0 needs no plane.
extern "C" int DGEOM_compute_sectional_geometric_deriv(const double* derivs, const double direction[3],
                                                       const double plane_normal[3], int order, double* out) {
  const int k = order < 0 ? 0 : order > 3 ? 3 : order;
  // Out is cleared before derivs is read, so the two must not overlap. The point is written last,
  // so out stays all zero when -2 is returned.
  std::memset(out, 0, sizeof(double) * 3 * static_cast<size_t>(k + 1));
  double record[30] = {};
  // Doubles to read for each order: 1, 3, 6 or 10 vectors of three.
  const int known[4] = {3, 9, 18, 30};
  std::memcpy(record, derivs, sizeof(double) * static_cast<size_t>(known[k]));
  if (k >= 1) {
    const Vorn::ModlMath::DG3SrfPnt point(record);
    Vorn::ModlMath::DGSectionCurve section;
    // Order 1 still runs the second-order step, with second derivatives left at zero in record.
    // That does not affect the tangent, the one vector it copies.
    if (!section.Build(point, plane_normal, direction, k < 2 ? 2 : k)) return -2;
    std::memcpy(out + 3, section.t, sizeof section.t);
    if (k >= 2) std::memcpy(out + 6, section.c2, sizeof section.c2);
    if (k >= 3) std::memcpy(out + 9, section.c3, sizeof section.c3);
  }
  std::memcpy(out, record, sizeof(double) * 3);
  return 0;
}
