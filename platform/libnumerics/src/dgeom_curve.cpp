// Curvature, Frenet frame and curvature rate of a curve from its derivatives.

#include "numerics/dgeom_curve.h"

#include <cmath>

#include "numerics/dgeom.h"
#include "numerics/vec3.h"

namespace {

using namespace Vorn::Math;

// Smallest speed at which a tangent is defined; kStraight is the curvature at or below which a
// point counts as straight.
constexpr double kRegular = 1e-12;
constexpr double kStraight = 1e-10;

void zero(double* v) {
  if (v) v[0] = v[1] = v[2] = 0;
}

}  // namespace

extern "C" {

// Outputs are optional and are zeroed first, so they hold zero when 1 is returned for a vanishing
// first derivative.
int DGEOM_crv_curvature(const double d1[3], const double d2[3], double curvature_vector[3], double* curvature) {
  zero(curvature_vector);
  if (curvature) *curvature = 0;
  const double v2 = dot(d1, d1);
  if (!(std::sqrt(v2) > kRegular)) return 1;
  double b[3], k[3];
  cross(d1, d2, b);
  // The double product keeps the part of d2 across d1, scaled by the squared speed; dividing by
  // the fourth power of speed gives the curvature vector. For d1 (0, 2, 0) and d2 (-2, 0, 0), k is
  // (-8, 0, 0) / 16 = (-0.5, 0, 0).
  cross(b, d1, k);
  scale(k, 1.0 / (v2 * v2), k);
  if (curvature_vector) copy(k, curvature_vector);
  if (curvature) *curvature = length(k);
  return 0;
}

int DGEOM_convert_to_geometric_deriv(const double* derivs, double* out) {
  const double v = length(derivs + 3);
  if (!(v > kRegular)) return -2;
  double k[3];
  // Computed into a local before out is written, so it still reads the raw derivatives if out and
  // derivs are the same array.
  DGEOM_crv_curvature(derivs + 3, derivs + 6, k, nullptr);
  copy(derivs, out);
  scale(derivs + 3, 1.0 / v, out + 3);
  copy(k, out + 6);
  return 0;
}

int DGEOM_crv_diff_property(const double d1[3], const double d2[3], const double d3[3], double tangent[3],
                            double normal[3], double binormal[3], double* curvature, double* rate) {
  zero(tangent);
  zero(normal);
  zero(binormal);
  if (curvature) *curvature = 0;
  if (rate) *rate = 0;
  const double v = length(d1);
  if (!(v > kRegular)) return 1;
  if (tangent) scale(d1, 1.0 / v, tangent);
  double b[3];
  cross(d1, d2, b);
  const double lb = length(b);
  const double k = lb / (v * v * v);
  // A straight point has no defined normal or binormal. They stay zero with the curvature and
  // rate, and the result is still 0 because the tangent is valid.
  if (!(k > kStraight)) return 0;
  if (curvature) *curvature = k;
  if (binormal) scale(b, 1.0 / lb, binormal);
  if (normal) {
    double n[3];
    cross(b, d1, n);
    unit(n, 0.0, n);
    copy(n, normal);
  }
  if (rate && d3) {
    // k = |b| / v^3 with b = d1 x d2, db/dt = d1 x d3 and dv/dt = d1.d2 / v.
    double db[3];
    cross(d1, d3, db);
    // Rate of change of the length of b: the component of db along b.
    const double dlb = dot(b, db) / lb;
    // Quotient rule for |b| / v^3 with a common v^2 cancelled. Dividing by v afterwards turns the
    // rate per parameter into a rate per arc length.
    const double dk = (dlb * v - 3.0 * lb * dot(d1, d2) / v) / (v * v * v * v);
    *rate = dk / v;
  }
  return 0;
}

// Angle in degrees from 0 to 180, without normalising: (1, 0, 0) and (0, 3, 0) give 90. A zero
// vector gives 0.
double h058(const double a[3], const double b[3]) {
  const double la = length(a), lb = length(b);
  if (!(la > 0) || !(lb > 0)) return 0;
  double c[3];
  cross(a, b, c);
  return std::atan2(length(c), dot(a, b)) * 180.0 / M_PI;
}

}  // extern "C"

namespace Vorn::ModlMath {

void DG2CrvPnt::SetDG2CrvDers(const Math::Point3& p, const Math::Vector3& d1, const Math::Vector3& d2) {
  SetPoint(p);
  Math::copy(Math::xyz(d1), m_d[0]);
  Math::copy(Math::xyz(d2), m_d[1]);
}

Math::Vector3 DG2CrvPnt::GetD1() const { return Math::Vector3{m_d[0][0], m_d[0][1], m_d[0][2]}; }
Math::Vector3 DG2CrvPnt::GetD2() const { return Math::Vector3{m_d[1][0], m_d[1][1], m_d[1][2]}; }

bool DG2CrvPnt::GetUnitTangent(Math::Vector3* t) const {
  Math::Vector3 unit{};
  // On failure t is left untouched, whereas GetCurvatureVector writes a zero vector in the same
  // situation.
  if (!Math::unit(GetD1(), kRegular, &unit)) return false;
  if (t) *t = unit;
  return true;
}

bool DG2CrvPnt::GetCurvatureVector(Math::Vector3* k) const {
  double vector[3], curvature = 0;
  const bool regular = DGEOM_crv_curvature(m_d[0], m_d[1], vector, &curvature) == 0;
  if (k) *k = Math::Vector3{vector[0], vector[1], vector[2]};
  return regular;
}

// The status is not needed here, since curvature is already zero where the curve has no tangent.
double DG2CrvPnt::GetCurvature() const {
  double vector[3], curvature = 0;
  DGEOM_crv_curvature(m_d[0], m_d[1], vector, &curvature);
  return curvature;
}

}  // namespace Vorn::ModlMath
