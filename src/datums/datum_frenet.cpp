// Moving frame of a curve at one evaluation.

#include "datum_frenet.h"

#include <cmath>

#include "document/rm.h"
#include "numerics/vec.h"
#include "reckon/curve.h"
#include "reckon/entity.h"

namespace {

constexpr double unit_tol = 1e-10;
// Compared with a squared length, so it stands for a length of 1e-10.
constexpr double zero_sq = 1e-20;
constexpr int err_zero_direction = 671238;

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// All components are computed before any is stored, so out may be the same array as a or b.
void cross(const double a[3], const double b[3], double out[3]) {
  const double x = a[1] * b[2] - a[2] * b[1];
  const double y = a[2] * b[0] - a[0] * b[2];
  const double z = a[0] * b[1] - a[1] * b[0];
  out[0] = x;
  out[1] = y;
  out[2] = z;
}

// A vector perpendicular to v, built on v's largest component k (ties go to
// the lower index): out[k] = -v[k+1], out[k+1] = v[k], out[k+2] = 0.
void perpendicular_by_largest(const double v[3], double out[3]) {
  // For v = (1, -5, 3) the largest component is at k = 1, which gives out = (0, -3, -5); its dot
  // product with v is 15 - 15 = 0. Using the largest component keeps the result away from zero for
  // any nonzero v.
  int k = 0;
  if (std::fabs(v[1]) > std::fabs(v[k])) k = 1;
  if (std::fabs(v[2]) > std::fabs(v[k])) k = 2;
  const int j = (k + 1) % 3, m = (k + 2) % 3;
  out[k] = -v[j];
  out[j] = v[k];
  out[m] = 0.0;
}

}  // namespace

extern "C" {

// The evaluation holds point, first and second derivative, three numbers each. The normal is the
// second derivative less its part along the first, and it is not unitized here.
void curve_normal_from_derivatives(double normal[3], const double evaluation[9]) {
  const double* d1 = evaluation + 3;
  const double* d2 = evaluation + 6;
  const double len_sq = dot(d1, d1);
  // The test avoids dividing by zero at a stationary point.
  const double s = len_sq > 0.0 ? dot(d2, d1) / len_sq : 0.0;
  double n[3];
  for (int i = 0; i < 3; ++i) n[i] = d2[i] - s * d1[i];
  // No curvature is left, as on a straight stretch or at an inflection, so any perpendicular of
  // the tangent has to do.
  if (dot(n, n) <= zero_sq) {
    perpendicular_by_largest(d1, normal);
    return;
  }
  for (int i = 0; i < 3; ++i) normal[i] = n[i];
}

// Fills a right-handed frame in which normal cross binormal gives the tangent. All outputs are
// written even when an error code is returned, so the caller gets the point and a default frame
// together with the code.
int DATUM_frenet_frame_from_evaluation(const double evaluation[9], int is_line, const double* plane_normal,
                                       double origin[3], double tangent[3], double normal[3], double binormal[3],
                                       double matrix[9]) {
  for (int i = 0; i < 3; ++i) origin[i] = evaluation[i];
  if (VEC3_unitize(evaluation + 3, unit_tol, nullptr, tangent) != 0) {
    // A stationary point: no tangent, so no frame of the curve's own.
    for (int i = 0; i < 3; ++i) {
      normal[i] = i == 0 ? 1.0 : 0.0;
      binormal[i] = i == 1 ? 1.0 : 0.0;
      tangent[i] = i == 2 ? 1.0 : 0.0;
    }
  } else if (plane_normal && !is_line) {
    // With the plane's normal as binormal, the curve normal stays in the plane and does not flip
    // sides where the curvature changes sign.
    VEC3_unitize(plane_normal, unit_tol, nullptr, binormal);
    cross(binormal, tangent, normal);
  } else {
    double n[3];
    if (is_line)
      perpendicular_by_largest(tangent, n);
    else
      curve_normal_from_derivatives(n, evaluation);
    VEC3_unitize(n, unit_tol, nullptr, normal);
    cross(tangent, normal, binormal);
  }
  // The matrix rows are normal, binormal and tangent, so the tangent takes the place of Z.
  for (int i = 0; i < 3; ++i) {
    matrix[i] = normal[i];
    matrix[3 + i] = binormal[i];
    matrix[6 + i] = tangent[i];
  }
  double d1_sq = dot(evaluation + 3, evaluation + 3);
  return d1_sq > unit_tol * unit_tol ? 0 : err_zero_direction;
}

}  // extern "C"

// Planarity of curves is the feature core's; while it is not linked in,
// every curve takes the curvature frame.
extern "C" {
// A weak function that is not linked in has a null address, which is why both are tested before
// they are called.
__attribute__((weak)) int CMP_ask_curves_coplanar(int n_curves, const tag_t* curves);
__attribute__((weak)) int CMP_find_planar_normal(int n_curves, const tag_t* curves, double normal[3],
                                                 double point[3]);
}

extern "C" {

// Evaluates the curve at t, decides whether a planar frame applies and leaves the frame itself to
// DATUM_frenet_frame_from_evaluation.
void DATUM_ask_frenet_of_curve(unsigned int curve, double t, bool planar_frame, double origin[3],
                               double tangent[3], double normal[3], double binormal[3], double matrix[9],
                               int* failure) {
  *failure = 0;
  OZ_CURVE_struct_s* record = evcrvu(curve);
  // The zeros matter when there is no curve record: the first derivative is then zero, and failure
  // becomes err_zero_direction.
  double eval[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  if (record) evcrve(record, 2, t, eval);
  const tag_t tag = curve;
  const int is_line = RM_ask_entity_type(curve) == 3;
  double plane_normal[3] = {0, 0, 0}, plane_point[3];
  // The order of the tests keeps lines and unlinked functions away from the calls, and the normal
  // is asked for only after the curve is found coplanar.
  const bool planar = planar_frame && !is_line && CMP_ask_curves_coplanar && CMP_find_planar_normal &&
                      CMP_ask_curves_coplanar(1, &tag) != 0 &&
                      CMP_find_planar_normal(1, &tag, plane_normal, plane_point) == 0;
  *failure = DATUM_frenet_frame_from_evaluation(eval, is_line, planar ? plane_normal : nullptr, origin, tangent,
                                                normal, binormal, matrix);
  if (record) evcrvf(record);
}

}  // extern "C"
