// Ribbons and the axes they give in a plane crossing the rail.

#include <cmath>

#include "curvefab/composite.h"
#include "curvefab/tolerances.h"
#include "foundry/errors.h"
#include "railplane/errors.h"
#include "railplane/ribbons.h"
#include "vxengine/vx.h"

namespace Vorn {
namespace PGS {

namespace {

using Vorn::Error::KernelCode;

// Unit normal of the face (its own sense) at the face point nearest p.
csf::Vector3d FaceNormal(int face, const csf::Vector3d& p) {
  int surf = 0, result = 0;
  logical orientation = true;
  VX_range_1_r_s range{};
  const VX_VECTOR_s v{p.x, p.y, p.z};
  VX_VECTOR_s point{}, normal{};
  // The range query supplies the surface parameters at which the normal is evaluated, so the calls
  // must run in this order; || stops at the first failure.
  if (KernelCode([&] { return VX_FACE_ask_oriented_surf(face, &surf, &orientation); }) != 0 ||
      KernelCode([&] { return VX_TOPOL_range_vector(face, &v, nullptr, &result, &range); }) != 0 ||
      result != VX_range_result_found_c ||
      KernelCode([&] {
        return VX_SURF_eval_with_normal(surf, VX_UV_s{range.end.parameters[0], range.end.parameters[1]}, 0, 0, false,
                                        &point, &normal);
      }) != 0)
    ERROR_raise(__FILE__, __LINE__, PGS_ERR_face_query, "normal of face %d not found", face);
  const csf::Vector3d n(normal.x, normal.y, normal.z);
  // The evaluated normal belongs to the surface, so it is negated when the face runs against it.
  return orientation ? n : -n;
}

}  // namespace

Ribbon::Ribbon(const csf::IParametricCurve& rail, bool left, std::vector<Span> spans)
    : m_rail(rail), m_left(left), m_spans(std::move(spans)) {}

// The first matching stretch wins: with [0, 0.4] and [0.4, 1], a parameter of 0.4 gives the first
// one's face.
int Ribbon::FaceAt(double t) const {
  if (m_spans.empty()) return 0;
  // Stretches lie on the natural range of a closed rail.
  if (const auto* e = dynamic_cast<const csf::ExtensibleCompositeCurve*>(&m_rail); e && e->IsPeriodic())
    t = csf::ExtensibleCompositeCurve::FromPeriodicToNonPeriodic(t, csf::Interval(0.0, 1.0), csf::CONTINUITY_SIDE_NONE);
  const double tol = csf::Tolerances::getKnotTol();
  for (const Span& s : m_spans)
    if (t >= s.from - tol && t <= s.to + tol) return s.face;
  // Past either end the end stretch's face carries on, while a parameter in a gap between
  // stretches gets 0.
  if (t < m_spans.front().from) return m_spans.front().face;
  if (t > m_spans.back().to) return m_spans.back().face;
  return 0;
}

std::vector<double> RibbonNormalEvaluator::GetG0Discontinuities() const {
  std::vector<double> found;
  const auto& spans = m_ribbon.Spans();
  const double tol = csf::Tolerances::getKnotTol();
  for (size_t i = 0; i < spans.size(); ++i) {
    // A stretch without a face is reported at its start, a gap at the end of the stretch before
    // it: [0, 0.3] and [0.5, 1] give 0.3 alone.
    if (spans[i].face == 0) found.push_back(spans[i].from);
    if (i + 1 < spans.size() && spans[i + 1].from - spans[i].to > tol) found.push_back(spans[i].to);
  }
  return found;
}

RibbonPlaneIntersect::RibbonPlaneIntersect(const Ribbon* ribbon, bool) : m_ribbon(ribbon), m_normals(*ribbon) {}

void RibbonPlaneIntersect::Evaluate(double t, const csf::Vector3d& plane_normal, csf::Vector3d* tangent,
                                    csf::Vector3d* normal) const {
  const int face = m_ribbon->FaceAt(t);
  if (!face) ERROR_raise(__FILE__, __LINE__, PGS_ERR_face_query, "no ribbon face at %g", t);
  csf::Vector3d e[2];
  m_ribbon->GetRail().Evaluate(t, 1, csf::CONTINUITY_SIDE_NONE, e);
  csf::Vector3d rail_tangent = e[1].Normalized();
  // Without m_keepNormal the plane is square to the rail and plane_normal is not used.
  const csf::Vector3d n = m_keepNormal ? plane_normal.Normalized() : rail_tangent;
  const csf::Vector3d face_normal = FaceNormal(face, e[0]);
  // Perpendicular to both normals, this is the direction in which the plane cuts the face's
  // tangent plane; its sign is settled below.
  csf::Vector3d along = n.Cross(face_normal);
  if (!along.Normalize(1e-12)) ERROR_raise(__FILE__, __LINE__, PGS_ERR_no_plane, "plane contains the face normal");
  // Into the face: a face on the left lies towards N x T, one on the right towards T x N.
  const csf::Vector3d into = m_ribbon->IsLeft() ? face_normal.Cross(rail_tangent) : rail_tangent.Cross(face_normal);
  // With rail tangent +x as plane normal and face normal +z, along starts as -y. On a left ribbon
  // into is +y, so along flips to +y; on a right one it stays.
  if (along.Dot(into) < 0.0) along = -along;
  // Since along is square to the face normal, this is the face normal's projection into the plane,
  // up to sign.
  csf::Vector3d up = n.Cross(along).Normalized();
  if (up.Dot(face_normal) < 0.0) up = -up;
  *tangent = along;
  *normal = up;
}

// With a reparametrised plane evaluator, t is a fraction of path length: 0.25 on a path of 200
// becomes the parameter at arc length 50.
csf::Vector3d RibbonAxisEvaluator::XAxis(double t, const csf::Vector3d& normal) const {
  // A ribbon is laid along the rail's own parameter.
  if (const auto* reparam = dynamic_cast<const PlaneEvaluatorReparam*>(&m_planes))
    t = reparam->InverseArcLength(reparam->PathLength() * t);
  csf::Vector3d tangent, up;
  m_ribbon.Evaluate(t, normal, &tangent, &up);
  return tangent;
}

}  // namespace PGS
}  // namespace Vorn
