// A sheet deformed by the trivariate displacement volume: each face as a
// B-surface whose poles the field moves, refined until the moved surface
// follows the field.

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineSurface.hxx>

#include <algorithm>
#include <cmath>
#include <memory>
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
constexpr int kSeeds = 9;  // samples a side from which the feet are sought

// Samples of the surface over its box, the seeds of the feet.
struct Seeds {
  std::vector<gp_Pnt> points;
  std::vector<std::pair<double, double>> params;
};

Seeds SeedsOf(const Handle(Geom_BSplineSurface)& s, const VX_UVBOX_s& box) {
  Seeds out;
  for (int i = 0; i < kSeeds; ++i)
    for (int j = 0; j < kSeeds; ++j) {
      const double u = box.param[0] + (box.param[2] - box.param[0]) * i / (kSeeds - 1);
      const double v = box.param[1] + (box.param[3] - box.param[1]) * j / (kSeeds - 1);
      out.params.emplace_back(u, v);
      out.points.push_back(s->Value(u, v));
    }
  return out;
}

// The foot of p on the surface within the box by Newton's method on the
// distance from the nearest seed; false when it does not settle.
bool NewtonFoot(const Handle(Geom_BSplineSurface)& s, const VX_UVBOX_s& box, const Seeds& seeds, const gp_Pnt& p,
                double* u, double* v) {
  size_t best = 0;
  for (size_t k = 1; k < seeds.points.size(); ++k)
    if (seeds.points[k].SquareDistance(p) < seeds.points[best].SquareDistance(p)) best = k;
  double a = seeds.params[best].first, b = seeds.params[best].second;
  const double du_span = box.param[2] - box.param[0], dv_span = box.param[3] - box.param[1];
  for (int it = 0; it < 30; ++it) {
    gp_Pnt q;
    gp_Vec su, sv, suu, svv, suv;
    s->D2(a, b, q, su, sv, suu, svv, suv);
    const gp_Vec r(p, q);
    const double f = r.Dot(su), g = r.Dot(sv);
    const double j11 = su.Dot(su) + r.Dot(suu), j12 = su.Dot(sv) + r.Dot(suv), j22 = sv.Dot(sv) + r.Dot(svv);
    const double det = j11 * j22 - j12 * j12;
    if (!(std::fabs(det) > 1e-300)) return false;
    const double da = (f * j22 - g * j12) / det, db = (g * j11 - f * j12) / det;
    const double na = std::clamp(a - da, box.param[0], box.param[2]);
    const double nb = std::clamp(b - db, box.param[1], box.param[3]);
    const bool settled = std::fabs(na - a) <= 1e-12 * du_span && std::fabs(nb - b) <= 1e-12 * dv_span;
    a = na, b = nb;
    if (settled) {
      *u = a, *v = b;
      return true;
    }
  }
  return false;
}

// The kernel point moved by the field (kernel units in and out).
gp_Pnt Moved(const EVM_trivariate_def_s* def, ffd_detail::AxisCache* cache, const gp_Pnt& p) {
  const double q[3] = {p.X() * pxsfac[1], p.Y() * pxsfac[1], p.Z() * pxsfac[1]};
  double d[3];
  ffd_detail::EvalCached(def, q, cache, d);
  return gp_Pnt((q[0] + d[0]) * pxsfac[0], (q[1] + d[1]) * pxsfac[0], (q[2] + d[2]) * pxsfac[0]);
}

// The face moved by the field within the tolerance (part units) at a grid
// over the face and at the sources lying on it.
int DeformFace(const EVM_trivariate_def_s* def, int face, double tol, int n, const Vorn::Math::Point3* sources) {
  const auto extra_of = [&](const sheet_moves::FaceSurface& fs) {
    const VX_UVBOX_s& box = fs.box;
    std::vector<std::pair<double, double>> extra;
    if (n <= 0) return extra;
    // Each source's foot by Newton's method from the nearest sample; a
    // projector (its sampling of the surface made once, as a search tree
    // when there are many sources) where that finds none close enough.
    const Seeds seeds = SeedsOf(fs.base, box);
    std::unique_ptr<GeomAPI_ProjectPointOnSurf> proj;
    for (int i = 0; i < n; ++i) {
      const gp_Pnt p(sources[i].x * pxsfac[0], sources[i].y * pxsfac[0], sources[i].z * pxsfac[0]);
      double u = 0.0, v = 0.0;
      if (NewtonFoot(fs.base, box, seeds, p, &u, &v) && fs.base->Value(u, v).Distance(p) * pxsfac[1] <= 10.0 * tol) {
        extra.emplace_back(u, v);
        continue;
      }
      if (!proj) {
        proj = std::make_unique<GeomAPI_ProjectPointOnSurf>();
        proj->Init(fs.base, box.param[0], box.param[2], box.param[1], box.param[3],
                   n > kTreeSources ? Extrema_ExtAlgo_Tree : Extrema_ExtAlgo_Grad);
      }
      proj->Perform(p);
      if (!proj->IsDone() || proj->NbPoints() == 0 || proj->LowerDistance() * pxsfac[1] > 10.0 * tol) continue;
      proj->LowerDistanceParameters(u, v);
      extra.emplace_back(u, v);
    }
    return extra;
  };
  const auto map_of = [def](const sheet_moves::FaceSurface&) {
    // The poles of a row share coordinates: the axis bases are kept between points.
    auto cache = std::make_shared<ffd_detail::AxisCache>();
    return sheet_moves::PointMap([def, cache](const gp_Pnt& p) { return Moved(def, cache.get(), p); });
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
