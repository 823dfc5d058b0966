// Continuity of two faces along an edge.

#include "laws/ModlUtils_SurfaceContinuity.h"

#include <algorithm>
#include <cmath>

#include "docshape/animbb.h"
#include "document/es.h"
#include "numerics/dgeom.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/law_fit.h"
#include "splinework/locators.h"
#include "splinework/vx_wrappers.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlUtils {

namespace {

using Math::Point3;
using Math::Vector3;

// Measures how smoothly two faces meet along an edge. Execute samples the first edge through
// SampleEdge, finds the kernel curves and faces through GetVXEdgeFace, then locates each sample on
// both faces and compares the surfaces there. What it finds is appended to parallel member lists,
// which the getters copy out, so they have nothing to give before Execute has run. Sample points
// are scaled by pxsfac[0] for the kernel calls, and positions and G0 distances are scaled by
// pxsfac[1] when stored.
Vector3 Vec(const double* d) { return Vector3{d[0], d[1], d[2]}; }
Vector3 Vec(const VX_VECTOR_s& v) { return Vector3{v.x, v.y, v.z}; }

}  // namespace

SurfaceContinuity::SurfaceContinuity() = default;
SurfaceContinuity::~SurfaceContinuity() = default;

// Both outputs start at 0, and on a false return the curve may already be set, so callers must go
// by the return value. The edge needs at least one face of its own even when the caller names a
// face.
bool SurfaceContinuity::GetVXEdgeFace(tag_t edge, tag_t face, int& curve, int& kernel_face) const {
  curve = kernel_face = 0;
  const int kernel_edge = static_cast<int>(ES_solid_ask_kernvex_tag(edge));
  if (kernel_edge == 0) return false;
  if (VX_EDGE_ask_curve(kernel_edge, &curve) != 0) curve = 0;
  // An edge that has no curve itself borrows the curve of its first fin; without fins or a fin
  // curve the edge is refused.
  if (curve == 0) {
    int n = 0;
    KernelArray<int> fins;
    if (VX_EDGE_ask_fins(kernel_edge, &n, fins.out()) != 0 || n < 1) return false;
    if (VX_FIN_ask_curve(fins[0], &curve) != 0) curve = 0;
    fins.reset();
    if (curve == 0) return false;
  }
  int n = 0;
  KernelArray<int> faces;
  if (VX_EDGE_ask_faces(kernel_edge, &n, faces.out()) != 0 || n < 1) return false;
  kernel_face = faces[0];
  // The caller's face wins over the edge's first face, but only if it resolves to a kernel tag;
  // otherwise the first face stays.
  if (face != 0)
    if (const int given = static_cast<int>(ES_solid_ask_kernvex_tag(face))) kernel_face = given;
  return true;
}

bool SurfaceContinuity::SampleEdge(tag_t edge, int samples, List<Point3>& points, List<double>& params) const {
  int status = 0, kind = 0;
  void* data = nullptr;
  ANIMBB_ask_geom_data(edge, &status, &kind, &data);
  // This record is borrowed and used only with status 1. The one in loaded is owned, so loaded
  // must outlive every use of curve and is reset only after the points are evaluated.
  const OZ_CURVE_struct_s* curve = status == 1 && data ? static_cast<const OZ_CURVE_struct_s*>(data) : nullptr;
  CurveRecord loaded(curve ? nullptr : evcrvu_p(edge));
  // Without the host's entity services an edge entity reads as its kernel edge.
  if (!curve && !loaded)
    if (const tag_t kernel = ES_solid_ask_kernvex_tag(edge)) loaded.reset(evcrvu_p(kernel));
  if (!curve) curve = loaded.get();
  if (!curve || samples < 1) return false;
  points.resize(static_cast<size_t>(samples));
  params.resize(static_cast<size_t>(samples));
  double range[2] = {0, 0};
  evcrvp(curve, range);
  const int counts[2] = {samples, 1};
  // Coordinates lie flat, three per sample: sample 2 occupies entries 6, 7 and 8.
  std::vector<double> xyz(3 * static_cast<size_t>(samples));
  const int rc = ev_pts_on_arclen(curve, counts, range, params.data(), xyz.data());
  loaded.reset();
  if (rc != 0) return false;
  for (int i = 0; i < samples; ++i)
    points[i] = Point3{xyz[3 * i] * pxsfac[0], xyz[3 * i + 1] * pxsfac[0], xyz[3 * i + 2] * pxsfac[0]};
  return true;
}

// True means that the edges, faces and surfaces were resolved, not that a sample counted. A sample
// that fails a step is skipped, so the lists can be shorter than the requested number, or empty.
bool SurfaceContinuity::Execute(tag_t edge1, tag_t face1, tag_t edge2, tag_t face2, int samples) {
  if (edge1 == 0 || edge2 == 0) return false;
  List<Point3> points;
  List<double> params;
  if (!SampleEdge(edge1, samples, points, params)) return false;
  int c1 = 0, f1 = 0, c2 = 0, f2 = 0;
  if (!GetVXEdgeFace(edge1, face1, c1, f1) || !GetVXEdgeFace(edge2, face2, c2, f2)) return false;
  int s1 = 0, s2 = 0;
  if (VX_FACE_ask_surf(f1, &s1) != 0 || VX_FACE_ask_surf(f2, &s2) != 0 || s1 == 0 || s2 == 0) return false;

  const ModlMath::VxSurface surface1(s1), surface2(s2);
  const ModlMath::VDAContinuityChecker checker(1e-10, 1e-10);
  const ModlMath::CrvBasedFaceClstPntLocator first(f1, {c1});
  const ModlMath::CosClstPntLocator second(f2, {c2});
  // The two order lists are read in pairs: entry 4 is (1, 1), the mixed derivative. The ten pairs
  // cover all partials up to total order 3, three doubles each, so the position starts at 0, du at
  // 3 and dv at 6. Reordering them breaks the offsets used below.
  const std::vector<int> u_orders = {0, 1, 0, 2, 1, 0, 3, 2, 1, 0};
  const std::vector<int> v_orders = {0, 0, 1, 0, 1, 2, 0, 1, 2, 3};
  const double to_model = pxsfac[1];

  for (size_t i = 0; i < points.size(); ++i) {
    const double p[3] = {points[i].x, points[i].y, points[i].z};
    double uva[2];
    if (first.Locate(p, uva) != 0) continue;
    double t2 = 0, uvb[2];
    int e2 = 0;
    bool found = false;
    second.Locate(p, &t2, &e2, uvb, &found);
    if (!found || e2 == 0) continue;
    VX_VECTOR_s q[2];
    if (VX_CURVE_eval(e2, t2, 1, q) != 0) continue;
    const Vector3 offset{q[0].x - p[0], q[0].y - p[1], q[0].z - p[2]};
    // Within 1e-6 the sample counts as lying on the second edge and needs no direction test, which
    // a near-zero offset could not support.
    if (Math::length(offset) > 1e-6) {
      // Off the second edge the sample counts only at a perpendicular foot.
      Vector3 uo, ut;
      if (!Math::unit(offset, 1e-10, &uo) || !Math::unit(Vec(q[1]), 1e-10, &ut)) continue;
      // This drops samples that lie beyond an end of the second edge. If that edge runs along x
      // and ends at (10, 0, 0), a sample at (12, 1, 0) has offset (-2, -1, 0), whose unit dot with
      // the tangent is about -0.89, and it is skipped.
      if (std::fabs(Math::dot(uo, ut)) > 0.001) continue;
    }
    std::vector<double> d1, d2;
    double n1[3], n2[3];
    if (!surface1.Eval(uva[0], uva[1], u_orders, v_orders, d1, n1) ||
        !surface2.Eval(uvb[0], uvb[1], u_orders, v_orders, d2, n2))
      continue;
    const ModlMath::DG3SrfPnt pt1(d1.data()), pt2(d2.data());
    VX_VECTOR_s c[2];
    if (VX_CURVE_eval(c1, params[i], 1, c) != 0) continue;
    Vector3 x;
    // The direction across the edge, tangent to the first face, used by the G2 and G3 measures.
    // Tangent (1, 0, 0) and normal (0, 0, 1) give (0, -1, 0); a degenerate product gives the zero
    // vector.
    if (!Math::unit(Math::cross(Vec(c[1]), Vec(n1)), 1e-10, &x)) x = Vector3{};
    // Nothing is pushed until every query for the sample has succeeded, so one index means the
    // same sample in all lists. A new early exit must stay above this point.
    m_deviations[0].push_back(checker.GetG0Deviation(pt1, pt2) * to_model);
    m_deviations[1].push_back(checker.GetG1Deviation(pt1, pt2));
    m_deviations[2].push_back(checker.GetG2Deviation(pt1, pt2, x));
    m_deviations[3].push_back(checker.GetG3Deviation(pt1, pt2, x));
    const std::vector<double>* d[2] = {&d1, &d2};
    const double* uv[2] = {uva, uvb};
    const double* n[2] = {n1, n2};
    for (int side = 0; side < 2; ++side) {
      const std::vector<double>& ds = *d[side];
      m_positions[side].push_back(Point3{ds[0] * to_model, ds[1] * to_model, ds[2] * to_model});
      m_uvValues[side].push_back(Point3{uv[side][0], uv[side][1], 0.0});
      m_uDerivs[side].push_back(Vec(&ds[3]));
      m_vDerivs[side].push_back(Vec(&ds[6]));
      m_normals[side].push_back(Vec(n[side]));
    }
  }
  return true;
}

bool SurfaceContinuity::GetMinMaxDeviation(double minimum[4], double maximum[4]) const {
  // The four deviation lists grow together, so testing the first covers them all. On false the
  // outputs are left untouched.
  if (m_deviations[0].empty()) return false;
  for (int k = 0; k < 4; ++k) {
    minimum[k] = *std::min_element(m_deviations[k].begin(), m_deviations[k].end());
    maximum[k] = *std::max_element(m_deviations[k].begin(), m_deviations[k].end());
  }
  return true;
}

int SurfaceContinuity::GetPositionNormal(int side, List<Point3>& positions, List<Vector3>& normals) const {
  // An out-of-range side is clamped, not refused: -1 reads the first face and 5 the second.
  side = std::clamp(side, 0, 1);
  positions = m_positions[side];
  normals = m_normals[side];
  return static_cast<int>(positions.size());
}

int SurfaceContinuity::GetUvValueDeriv(int side, List<Point3>& uv, List<Vector3>& du, List<Vector3>& dv) const {
  side = std::clamp(side, 0, 1);
  uv = m_uvValues[side];
  du = m_uDerivs[side];
  dv = m_vDerivs[side];
  return static_cast<int>(uv.size());
}

int SurfaceContinuity::GetDeviation(int kind, List<double>& values) const {
  // Kinds 0 to 3 select G0 to G3; a larger kind, such as 7, gives G3.
  values = m_deviations[std::clamp(kind, 0, 3)];
  return static_cast<int>(values.size());
}

}  // namespace Vorn::ModlUtils
