// Blend faces recognised from their shape: a cylinder meeting two other
// faces tangentially along two straight edges parallel to its axis.

#include <cmath>
#include <vector>

#include "foundry/errors.h"
#include "vxengine/vx.h"
#include "vxengine/vx_blend.h"
#include "vxengine/vx_owners.h"

namespace {

// Normals of faces meeting along a spring edge agree to this (the cosine
// of about 0.08 degrees).
constexpr double kTangentCosine = 1.0 - 1e-6;
// An edge is parallel to the axis when its direction's cosine with it is this.
constexpr double kParallelCosine = 1.0 - 1e-9;

// The face's outward normal at a point on it; false when the kernel has none.
bool FaceNormalAt(int face, const VX_VECTOR_s& p, double n[3]) {
  int surf = 0;
  logical sense = true;
  if (VX_FACE_ask_oriented_surf(face, &surf, &sense) != 0) return false;
  VX_UV_s uv{};
  if (VX_SURF_parameterise_vector(surf, &p, &uv) != 0) return false;
  VX_VECTOR_s at{}, normal{};
  if (VX_SURF_eval_with_normal(surf, uv, 0, 0, false, &at, &normal) != 0) return false;
  const double s = sense ? 1.0 : -1.0;
  n[0] = s * normal.x;
  n[1] = s * normal.y;
  n[2] = s * normal.z;
  const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (!(l > 0.0)) return false;
  for (int i = 0; i < 3; ++i) n[i] /= l;
  return true;
}

// The other face of an edge that two faces share; 0 otherwise.
int OtherFace(int edge, int face) {
  int n = 0;
  Vorn::KernelArray<int> faces;
  if (VX_EDGE_ask_faces(edge, &n, faces.out()) != 0 || n != 2) return 0;
  const int a = faces.get()[0], b = faces.get()[1];
  return a == face ? b : b == face ? a : 0;
}

// A straight edge parallel to the axis along which the neighbour meets the
// face tangentially: its neighbour, else 0.
int SpringNeighbour(int face, int edge, const double axis[3]) {
  int curve = 0, cls = 0;
  VX_VECTOR_s ends[2] = {};
  VX_INTERVAL_s interval{};
  logical sense = true;
  if (VX_EDGE_ask_geometry(edge, true, &curve, &cls, ends, &interval, &sense) != 0 || cls != VX_CLASS_line) return 0;
  const double d[3] = {ends[1].x - ends[0].x, ends[1].y - ends[0].y, ends[1].z - ends[0].z};
  const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  if (!(l > 0.0) || std::fabs((d[0] * axis[0] + d[1] * axis[1] + d[2] * axis[2]) / l) < kParallelCosine) return 0;
  const int other = OtherFace(edge, face);
  if (!other) return 0;
  const VX_VECTOR_s mid{(ends[0].x + ends[1].x) * 0.5, (ends[0].y + ends[1].y) * 0.5, (ends[0].z + ends[1].z) * 0.5};
  double n1[3], n2[3];
  if (!FaceNormalAt(face, mid, n1) || !FaceNormalAt(other, mid, n2)) return 0;
  return n1[0] * n2[0] + n1[1] * n2[1] + n1[2] * n2[2] >= kTangentCosine ? other : 0;
}

}  // namespace

namespace {

int AskBlend(int face, logical* is_blend, VX_BLEND_face_s* blend) {
  int surf = 0, cls = 0;
  if (const int code = VX_FACE_ask_surf(face, &surf)) return code;
  if (const int code = VX_ENTITY_ask_class(surf, &cls)) return code;
  if (cls != VX_CLASS_cyl) return 0;
  VX_CYL_sf_s cyl{};
  if (const int code = VX_CYL_ask(surf, &cyl)) return code;
  const double axis[3] = {cyl.basis_set.axis.x, cyl.basis_set.axis.y, cyl.basis_set.axis.z};
  int n = 0;
  Vorn::KernelArray<int> edges;
  if (const int code = VX_FACE_ask_edges(face, &n, edges.out())) return code;
  std::vector<int> springs, walls;
  for (int i = 0; i < n; ++i) {
    const int edge = edges.get()[i];
    if (const int wall = SpringNeighbour(face, edge, axis)) {
      springs.push_back(edge);
      walls.push_back(wall);
    }
  }
  // Two spring edges on two different walls; a cylinder sewn to one wall
  // or closed round its axis is no blend.
  if (springs.size() != 2 || walls[0] == walls[1]) return 0;
  if (is_blend) *is_blend = true;
  if (blend) {
    blend->radius = cyl.radius;
    for (int k = 0; k < 2; ++k) {
      blend->spring_edges[k] = springs[k];
      blend->walls[k] = walls[k];
    }
  }
  return 0;
}

}  // namespace

// The queries answer their codes here even when the host's handler raises
// kernel errors.
extern "C" int VX_BLEND_ask_face(int face, logical* is_blend, VX_BLEND_face_s* blend) {
  if (is_blend) *is_blend = false;
  return Vorn::Error::KernelCode([&] { return AskBlend(face, is_blend, blend); });
}

namespace Vorn {
namespace ModlDirect {

bool FindUtils::IsBlend(int face) {
  logical is = false;
  return VX_BLEND_ask_face(face, &is, nullptr) == 0 && is;
}

}  // namespace ModlDirect
}  // namespace Vorn
