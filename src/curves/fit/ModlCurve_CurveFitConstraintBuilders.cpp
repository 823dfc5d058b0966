// End contacts of refitted curves: an edge projected onto a face, and a
// curve where two faces meet.

#include <cmath>
#include <vector>

#include "curves/projected/cproj.h"
#include "curves/fit/curve_fit_constraint_builders.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve_sampling.h"
#include "shapes/ffu_records.h"
#include "splinework/vx_curves.h"
#include "vxengine/vx.h"

namespace Vorn::ModlCurve {

namespace {

// Reach of the projection line on either side of its point, in multiples of the direction's
// length.
constexpr double kProjectionHalfLength = 100000.0;
// Compared with the length of the cross product of two unit normals, which is the sine of the
// angle between them.
constexpr double kTangentFaces = 1e-5;
constexpr double kUnitLength = 1e-10;

// Unit in place; false (v as it was) when not longer than kUnitLength.
bool UnitizeInPlace(double v[3]) { return Math::unit(v, kUnitLength, v); }

// On success out[k] holds the k-th derivative for k up to derivatives. The coordinate count is
// checked for the point alone, not for the derivatives.
bool CurvePointAt(const ModlMath::AbsCurve& curve, double t, int derivatives, std::vector<std::vector<double>>& out) {
  return curve.evaluate(derivatives, t, 0, out) && out.size() > static_cast<size_t>(derivatives) && out[0].size() >= 3;
}

double Distance(const std::vector<double>& a, const double b[3]) { return Math::distance(a.data(), b); }

// Unit normal of a surface at (u, v); false when it cannot be evaluated.
bool SurfaceNormal(int surf, const double uv[2], double point[3], double normal[3]) {
  // One slot is enough, since no derivatives in u or v are asked for.
  VX_VECTOR_s results[1];
  VX_VECTOR_s n{};
  if (VX_SURF_eval_with_normal(surf, VX_UV_s{uv[0], uv[1]}, 0, 0, false, results, &n) != 0) return false;
  if (point) {
    point[0] = results[0].x;
    point[1] = results[0].y;
    point[2] = results[0].z;
  }
  normal[0] = n.x;
  normal[1] = n.y;
  normal[2] = n.z;
  return UnitizeInPlace(normal);
}

// Unit normal of the face's surface at the point nearest to p; false for no result.
bool NearestFaceNormal(int face, int surf, const std::vector<double>& p, double normal[3]) {
  VX_range_o_s options = VX_range_o_m;
  const VX_VECTOR_s at{p[0], p[1], p[2]};
  int result = VX_range_result_no_result_c;
  VX_range_1_r_s range{};
  if (VX_TOPOL_range_array_vector(1, &face, &at, &options, &result, &range) != 0) return false;
  // The call can succeed without finding a nearest point, so the result code is tested apart from
  // the return value.
  if (result == VX_range_result_no_result_c) return false;
  return SurfaceNormal(surf, range.end.parameters, nullptr, normal);
}

}  // namespace

// The direction may be null; the projection then follows the surface normal at each end.
VxEdgeConstraintBuilder::VxEdgeConstraintBuilder(OZ_CURVE_struct_s* productCurve, int edge,
                                                 ModlMath::VxTrimmedCurve* trimmedCurve, Math::Vector3* direction,
                                                 int continuity)
    : m_productCurve(productCurve),
      m_edge(edge),
      m_trimmedCurve(trimmedCurve),
      m_direction(direction),
      m_continuity(continuity) {}

VxEdgeConstraintBuilder::~VxEdgeConstraintBuilder() = default;
VxEdgeConstraintBuilder::VxEdgeConstraintBuilder(VxEdgeConstraintBuilder&& other) noexcept = default;
VxEdgeConstraintBuilder& VxEdgeConstraintBuilder::operator=(VxEdgeConstraintBuilder&& other) noexcept = default;

// Makes a straight line through the point as a B-curve of order 2 with two poles. The builder
// keeps the line, so the returned pointer is good until the next call, which resets it. The
// direction argument counts just when no direction was given at construction.
OZ_CURVE_struct_s* VxEdgeConstraintBuilder::BuildProjectionCurve(const Math::Point3& point, Math::Vector3& direction) {
  m_projectionLine.reset();
  BCURVE_DATA* data = FFU_create_empty_BCURVE_DATA(2, 2, 0);
  if (!data) return nullptr;
  const double knots[4] = {0.0, 0.0, 1.0, 1.0};
  for (int i = 0; i < 4; ++i) data->knots[i] = knots[i];
  const Math::Vector3& d = m_direction ? *m_direction : direction;
  const double s = pxsfac[1];
  // The point is scaled, the direction is not.
  const double p[3] = {s * point.x, s * point.y, s * point.z}, dv[3] = {d.x, d.y, d.z};
  for (int c = 0; c < 3; ++c) {
    // Parameter 0 lies on the positive side of the direction and parameter 1 on the negative side.
    // The point itself is midway, at 0.5, which is why the intersection search starts there.
    data->poles[c] = p[c] + kProjectionHalfLength * dv[c];
    data->poles[4 + c] = p[c] - kProjectionHalfLength * dv[c];
  }
  m_projectionLine.reset(ev09p1(data));
  return m_projectionLine.get();
}

void VxEdgeConstraintBuilder::GetConstraints(std::vector<ModlMath::ICurveContactConstraint*>& constraints) {
  if (!m_trimmedCurve) return;
  double t0 = 0.0, t1 = 0.0;
  m_trimmedCurve->GetInterval(t0, t1);
  std::vector<std::vector<double>> at;
  // Position contacts need neither the edge's face nor the product curve: the two ends of the
  // trimmed curve are pinned to fit parameters 0 and 1. An end that cannot be evaluated is left
  // out without affecting the other.
  if (m_continuity == 0) {
    if (CurvePointAt(*m_trimmedCurve, t0, 0, at)) constraints.push_back(new ModlMath::FixedCurveG0Contact(at[0], 0.0));
    if (CurvePointAt(*m_trimmedCurve, t1, 0, at)) constraints.push_back(new ModlMath::FixedCurveG0Contact(at[0], 1.0));
    return;
  }
  int fin = 0, face = 0, surf = 0;
  logical positive = true;
  if (VX_EDGE_ask_first_fin(m_edge, &fin) != 0 || fin == 0 || VX_FIN_is_positive(fin, &positive) != 0) return;
  if (VX_FIN_ask_face(fin, &face) != 0 || VX_FACE_ask_surf(face, &surf) != 0) return;
  // The ends are taken in the direction of the fin. With an interval from 2 to 5, a positive fin
  // gives 2, 5 and a negative one 5, 2.
  const double ends[2] = {positive ? t0 : t1, positive ? t1 : t0};
  for (int i = 0; i < 2; ++i) {
    VX_UV_s uv{};
    // From here on a failing step drops this end and still lets the other one produce its contact.
    if (VX_FIN_find_surf_parameters(fin, ends[i], nullptr, &uv) != 0) continue;
    const double uvs[2] = {uv.u, uv.v};
    double p[3], n[3];
    if (!SurfaceNormal(surf, uvs, p, n)) continue;
    Math::Vector3 normal{n[0], n[1], n[2]};
    const OZ_CURVE_struct_s* line = BuildProjectionCurve(Math::Point3{p[0], p[1], p[2]}, normal);
    // The search starts in the middle of the line and at the end of the product curve that matches
    // this end of the fin. Status 1 is required besides a zero return.
    double lineT = 0.5, curveT = 0.0;
    int status = -1;
    if (!line || em0151(line, m_productCurve.get(), 0.5, i == 0 ? 0.0 : 1.0, &lineT, &curveT, nullptr, &status) != 0 ||
        status != 1)
      continue;
    double d1[6];
    // The result holds the point in the first three doubles and the first derivative in the next
    // three.
    if (evcrve(m_productCurve.get(), 1, curveT, d1) != 0) continue;
    double tangent[3] = {d1[3], d1[4], d1[5]};
    if (!UnitizeInPlace(tangent)) continue;
    // The tangent moved along the projection direction into the plane normal
    // to N; a direction in that plane has no such move and the end no tangent.
    const Math::Vector3 along = m_direction ? *m_direction : normal;
    const double dir[3] = {along.x, along.y, along.z};
    double dirUnit[3] = {along.x, along.y, along.z};
    if (!UnitizeInPlace(dirUnit) || std::fabs(Math::dot(dirUnit, n)) <= kUnitLength)
      continue;
    // The plane passes through the origin because a vector is being moved, not a position. With
    // normal and direction both (0, 0, 1), the tangent (0.6, 0, 0.8) becomes (0.6, 0, 0), and (1,
    // 0, 0) once made unit.
    const double plane[6] = {0.0, 0.0, 0.0, n[0], n[1], n[2]};
    double moved[3] = {0.0, 0.0, 0.0};
    int planeStatus = 0;
    CPROJ_point_vec_plane(tangent, plane, dir, 1, moved, &planeStatus);
    if (!std::isfinite(moved[0]) || !std::isfinite(moved[1]) || !std::isfinite(moved[2]) || !UnitizeInPlace(moved))
      continue;
    // The product curve is matched to the fin's direction, so on a negative fin its tangent is
    // turned to run with the trimmed curve.
    if (!positive)
      for (double& c : moved) c = -c;
    std::vector<std::vector<double>> e0, e1;
    if (!CurvePointAt(*m_trimmedCurve, t0, 0, e0) || !CurvePointAt(*m_trimmedCurve, t1, 0, e1)) continue;
    // The contact takes the parameter of the trimmed curve's end nearer to the surface point, so
    // it does not depend on the fin's order. A tie goes to t1.
    const double t = Distance(e0[0], p) < Distance(e1[0], p) ? t0 : t1;
    constraints.push_back(new ModlMath::FixedCurveG1Contact({moved[0], moved[1], moved[2]}, {p[0], p[1], p[2]}, t));
  }
}

VxFaceClosestPtConstraintBuilder::VxFaceClosestPtConstraintBuilder(int firstFace, int secondFace,
                                                                   ModlMath::AbsCurve* curve, int continuity)
    : m_curve(curve), m_firstFace(firstFace), m_secondFace(secondFace), m_continuity(continuity) {}

void VxFaceClosestPtConstraintBuilder::GetConstraints(std::vector<ModlMath::ICurveContactConstraint*>& constraints) {
  if (!m_curve) return;
  double t0 = 0.0, t1 = 0.0;
  m_curve->GetInterval(t0, t1);
  int surf1 = 0, surf2 = 0;
  if (VX_FACE_ask_surf(m_firstFace, &surf1) != 0 || VX_FACE_ask_surf(m_secondFace, &surf2) != 0) return;
  // The ends are handled independently: one where a face gives no normal adds no contact and does
  // not stop the other.
  for (double t : {t0, t1}) {
    std::vector<std::vector<double>> at;
    if (!CurvePointAt(*m_curve, t, 1, at)) continue;
    double n1[3], n2[3];
    if (!NearestFaceNormal(m_firstFace, surf1, at[0], n1) || !NearestFaceNormal(m_secondFace, surf2, at[0], n2))
      continue;
    double across[3];
    Math::cross(n1, n2, across);
    // Nearly parallel normals do not fix a direction for the line where the faces meet. Normals
    // 1e-6 radians apart give a length near 1e-6, and the end is skipped. Written as a negation,
    // the test also rejects NaN.
    if (!(Math::length(across) > kTangentFaces)) continue;
    const std::vector<double> point(at[0].begin(), at[0].begin() + 3);
    // Without tangency the point is enough, though the end still had to pass the test on the
    // normals above.
    if (m_continuity < 1) {
      constraints.push_back(new ModlMath::FixedCurveG0Contact(point, t));
      continue;
    }
    // The tangent is the curve's own first derivative; the normals serve to decide whether the
    // contact is made, not to compute it.
    double tangent[3] = {at[1][0], at[1][1], at[1][2]};
    if (!UnitizeInPlace(tangent)) continue;
    constraints.push_back(new ModlMath::FixedCurveG1Contact({tangent[0], tangent[1], tangent[2]}, point, t));
  }
}

}  // namespace Vorn::ModlCurve
