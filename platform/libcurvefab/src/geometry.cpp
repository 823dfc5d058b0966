// Vectors, planes, intervals and tolerances of the curve framework, and the
// texts of its error codes.

#include <algorithm>
#include <cmath>

#include "curvefab/errors.h"
#include "curvefab/geometry.h"
#include "curvefab/tolerances.h"
#include "foundry/errors.h"

namespace csf {

bool Vector3d::Normalize(double tol) {
  Vorn::Math::Vector3 v = AsVector3();
  if (!Vorn::Math::unit(v, tol, &v)) return false;
  *this = Vector3d(v.x, v.y, v.z);
  return true;
}

Vector3d Vector3d::Normalized() const {
  Vector3d v = *this;
  v.Normalize();
  return v;
}

double Vector3d::angleFrom(const Vector3d& o) const {
  const double a = Length(), b = o.Length();
  if (a == 0.0 || b == 0.0) return 0.0;
  // atan2 of |a x b| and a . b keeps the accuracy near 0 and pi.
  return std::atan2(Cross(o).Length(), Dot(o));
}

bool Vector3d::IsParallel(const Vector3d& o, double angle) const {
  const double t = angleFrom(o);
  return t <= angle || t >= M_PI - angle;
}

Vector3d Vector3d::AnyPerpendicular() const {
  // Cross with the axis least aligned with the vector.
  const double ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
  const Vector3d axis = ax <= ay && ax <= az ? Vector3d(1, 0, 0) : ay <= az ? Vector3d(0, 1, 0) : Vector3d(0, 0, 1);
  return Cross(axis).Normalized();
}

Plane::Plane(const Vector3d& origin, const Vector3d& normal) : m_origin(origin), m_normal(normal) {
  if (!m_normal.Normalize()) ERROR_raise(__FILE__, __LINE__, CSF_ERR_zero_vector, "plane normal of zero length");
}

Vector3d Plane::defineArbitraryXaxis() const {
  // Global x projected into the plane, or global y when x is (nearly) the normal.
  Vector3d x = Vector3d(1, 0, 0) - m_normal * m_normal.x;
  if (x.SquareLength() < 1e-8) x = Vector3d(0, 1, 0) - m_normal * m_normal.y;
  return x.Normalized();
}

Interval Interval::Intersection(const Interval& o) const {
  return Interval(std::max(m_lo, o.m_lo), std::min(m_hi, o.m_hi));
}

namespace {

double g_msTol = 1e-8;
double g_shapeMsTol = 1e-8;
double g_shapeAngTol = 0.5 * M_PI / 180.0;

const ERROR_decode_table_t kTexts[] = {
    {CSF_ERR_degenerate_curve, "curve of no length, or a zero derivative where a direction is needed"},
    {CSF_ERR_zero_vector, "plane normal or axis of zero length"},
    {CSF_ERR_bad_parameter, "parameter outside the curve's domain"},
    {CSF_ERR_not_a_member, "curve is not a member of the composite"},
    {CSF_ERR_kernel, "kernel query on a curve failed"},
    {CSF_ERR_no_curve, "composite without members"},
    {0, nullptr},
};

struct DecoderRegistration {
  DecoderRegistration() { ERROR_register_decoder_fn(3680001, 7, ERROR_decode_in_table, kTexts); }
} g_decoder;

}  // namespace

double Tolerances::getKnotTol() { return 1e-10; }
double Tolerances::getMsTol() { return g_msTol; }
void Tolerances::setMsTol(double tol) { g_msTol = tol; }
double Tolerances::getShapeMsTol() { return g_shapeMsTol; }
void Tolerances::setShapeMsTol(double tol) { g_shapeMsTol = tol; }
double Tolerances::getShapeAngTol() { return g_shapeAngTol; }
void Tolerances::setShapeAngTol(double tol) { g_shapeAngTol = tol; }
double Tolerances::getMachineTol() { return 1e-12; }

}  // namespace csf
