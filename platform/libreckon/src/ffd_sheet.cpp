// A sheet deformed by the trivariate displacement volume: each face as a
// B-surface whose poles the field moves, refined until the moved surface
// follows the field.

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineSurface.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/ffd_boxes.h"
#include "reckon/ffd_volume.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "ffd_internal.h"
#include "kernel_util.h"
#include "sheet_moves.h"

namespace ffd_sheet {

using sheet_moves::Check;
using sheet_moves::Failed;

// Above this many sources a search tree of the surface pays for itself.
constexpr int kTreeSources = 16;

// The kernel point moved by the field (kernel units in and out).
gp_Pnt Moved(const EVM_trivariate_def_s* def, const gp_Pnt& p) {
  const double q[3] = {p.X() * pxsfac[1], p.Y() * pxsfac[1], p.Z() * pxsfac[1]};
  double d[3];
  FFD_eval_trivariate_def(def, q, d);
  return gp_Pnt((q[0] + d[0]) * pxsfac[0], (q[1] + d[1]) * pxsfac[0], (q[2] + d[2]) * pxsfac[0]);
}

// The face moved by the field within the tolerance (part units) at a grid
// over the face and at the sources lying on it.
int DeformFace(const EVM_trivariate_def_s* def, int face, double tol, int n, const Vorn::Math::Point3* sources) {
  const auto extra_of = [&](const sheet_moves::FaceSurface& fs) {
    const VX_UVBOX_s& box = fs.box;
    std::vector<std::pair<double, double>> extra;
    // One projector for all the sources: its sampling of the surface is made
    // once, as a search tree when there are many.
    GeomAPI_ProjectPointOnSurf proj;
    proj.Init(fs.base, box.param[0], box.param[2], box.param[1], box.param[3],
              n > kTreeSources ? Extrema_ExtAlgo_Tree : Extrema_ExtAlgo_Grad);
    for (int i = 0; i < n; ++i) {
      const gp_Pnt p(sources[i].x * pxsfac[0], sources[i].y * pxsfac[0], sources[i].z * pxsfac[0]);
      proj.Perform(p);
      if (!proj.IsDone() || proj.NbPoints() == 0 || proj.LowerDistance() * pxsfac[1] > 10.0 * tol) continue;
      double u = 0.0, v = 0.0;
      proj.LowerDistanceParameters(u, v);
      extra.emplace_back(u, v);
    }
    return extra;
  };
  const auto map_of = [def](const sheet_moves::FaceSurface&) {
    return sheet_moves::PointMap([def](const gp_Pnt& p) { return Moved(def, p); });
  };
  return sheet_moves::MoveFace(face, tol, map_of, extra_of);
}

}  // namespace ffd_sheet

extern "C" {

int FFD_deform_sheet(int control_x, int degree, int control_y, int control_z, double blend, double margin,
                     const MTX4_s* local_to_world, const MTX4_s* world_to_local, int body,
                     const EVM_trivariate_local_morphing_data_s* data, int n, const Vorn::Math::Point3* sources,
                     const Vorn::Math::Vector3* vectors, int* new_body, EVM_trivariate_def_s** definition) {
  using namespace ffd_sheet;
  if (new_body) *new_body = 0;
  if (definition) *definition = nullptr;
  if (!new_body || !definition || !body || n < 0 || (n > 0 && (!sources || !vectors)) || !(margin >= 0.0))
    return 1;
  if (data && FFD_eval_transition_function(data->function_kind, data->function_parameter, 0.5, 0, nullptr, nullptr,
                                           nullptr) != 0)
    return 1;
  double box[6];
  if (KQ(EVM_ask_kv_entity_box_in_req_units(body, 'u', box)) != 0) return 3;
  EVM_trivariate_def_s* def =
      ffd_detail::BuildVolume(control_x, degree, control_y, control_z, blend, margin, box, data, n, sources, vectors);
  if (!def) return 4;
  if (local_to_world) std::copy(local_to_world->m, local_to_world->m + 16, def->local_to_world);
  if (world_to_local) std::copy(world_to_local->m, world_to_local->m + 16, def->world_to_local);
  const double tol = data && data->distance_tol > 0.0 ? data->distance_tol : srfc1[0];
  Vorn::ScratchEntities sheets;
  int result = 0;
  try {
    int nf = 0;
    Vorn::KernelArray<int> faces;
    Check(KQ(VX_BODY_ask_faces(body, &nf, faces.out())));
    if (nf < 1) throw Failed{1};
    for (int i = 0; i < nf; ++i) sheets.add(DeformFace(def, faces[i], tol, n, sources));
    const int out = sheet_moves::Sew(sheets, 10.0 * tol * pxsfac[0]);
    *new_body = out;
    *definition = def;
    return 0;
  } catch (const Failed& f) {
    // A refusal or kernel failure of one face: the sheets made so far go.
    result = f.status;
  }
  EVM_free_trivariate_def(def);
  return result;
}

}  // extern "C"
