// A sheet deformed by the trivariate displacement volume: each face as a
// B-surface whose poles the field moves, refined until the moved surface
// follows the field.

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>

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

namespace ffd_sheet {

namespace M = Vorn::Math;
constexpr int kRefinements = 6;
constexpr int kMaxPoles = 400;
constexpr int kGrid = 9;

struct Failed {
  int status;
};

void Check(int code, int status = 3) {
  if (code != 0) throw Failed{status};
}

Handle(Geom_BSplineSurface) SplineOf(const VX_BSURF_sf_s& f) {
  TColgp_Array2OfPnt poles(1, f.n_u_vertices, 1, f.n_v_vertices);
  TColStd_Array2OfReal weights(1, f.n_u_vertices, 1, f.n_v_vertices);
  for (int i = 0; i < f.n_u_vertices; ++i)
    for (int j = 0; j < f.n_v_vertices; ++j) {
      const double* v = f.vertex + (static_cast<size_t>(i) * f.n_v_vertices + j) * f.vertex_dim;
      const double w = f.is_rational ? v[f.vertex_dim - 1] : 1.0;
      poles.SetValue(i + 1, j + 1, gp_Pnt(v[0] / w, v[1] / w, v[2] / w));
      weights.SetValue(i + 1, j + 1, w);
    }
  TColStd_Array1OfReal uk(1, f.n_u_knots), vk(1, f.n_v_knots);
  TColStd_Array1OfInteger um(1, f.n_u_knots), vm(1, f.n_v_knots);
  for (int i = 0; i < f.n_u_knots; ++i) uk.SetValue(i + 1, f.u_knot[i]), um.SetValue(i + 1, f.u_knot_mult[i]);
  for (int i = 0; i < f.n_v_knots; ++i) vk.SetValue(i + 1, f.v_knot[i]), vm.SetValue(i + 1, f.v_knot_mult[i]);
  return new Geom_BSplineSurface(poles, weights, uk, vk, um, vm, f.u_degree, f.v_degree, f.is_u_periodic,
                                 f.is_v_periodic);
}

int KernelSurface(const Handle(Geom_BSplineSurface)& s) {
  const bool rat = s->IsURational() || s->IsVRational();
  const int nu = s->NbUPoles(), nv = s->NbVPoles(), dim = rat ? 4 : 3;
  std::vector<double> vtx(static_cast<size_t>(nu) * nv * dim);
  for (int i = 1; i <= nu; ++i)
    for (int j = 1; j <= nv; ++j) {
      const gp_Pnt p = s->Pole(i, j);
      const double w = rat ? s->Weight(i, j) : 1.0;
      double* o = vtx.data() + (static_cast<size_t>(i - 1) * nv + (j - 1)) * dim;
      o[0] = p.X() * w, o[1] = p.Y() * w, o[2] = p.Z() * w;
      if (rat) o[3] = w;
    }
  std::vector<double> uk(s->NbUKnots()), vk(s->NbVKnots());
  std::vector<int> um(s->NbUKnots()), vm(s->NbVKnots());
  for (int i = 1; i <= s->NbUKnots(); ++i) uk[i - 1] = s->UKnot(i), um[i - 1] = s->UMultiplicity(i);
  for (int i = 1; i <= s->NbVKnots(); ++i) vk[i - 1] = s->VKnot(i), vm[i - 1] = s->VMultiplicity(i);
  VX_BSURF_sf_s f{s->UDegree(), s->VDegree(), nu, nv, dim, rat, vtx.data(), VX_BSURF_form_unset_c,
                  static_cast<int>(uk.size()), static_cast<int>(vk.size()), um.data(), vm.data(), uk.data(),
                  vk.data(), VX_knot_unset_c, VX_knot_unset_c, s->IsUPeriodic(), s->IsVPeriodic(),
                  s->IsUClosed(), s->IsVClosed(), VX_self_int_unset_c, VX_convexity_unset_c};
  int bs = 0;
  Check(KQ(VX_BSURF_create(&f, &bs)));
  return bs;
}

// The kernel point moved by the field (kernel units in and out).
gp_Pnt Moved(const EVM_trivariate_def_s* def, const gp_Pnt& p) {
  const double q[3] = {p.X() * pxsfac[1], p.Y() * pxsfac[1], p.Z() * pxsfac[1]};
  double d[3];
  FFD_eval_trivariate_def(def, q, d);
  return gp_Pnt((q[0] + d[0]) * pxsfac[0], (q[1] + d[1]) * pxsfac[0], (q[2] + d[2]) * pxsfac[0]);
}

Handle(Geom_BSplineSurface) MovePoles(const EVM_trivariate_def_s* def, const Handle(Geom_BSplineSurface)& s) {
  Handle(Geom_BSplineSurface) m = Handle(Geom_BSplineSurface)::DownCast(s->Copy());
  for (int i = 1; i <= s->NbUPoles(); ++i)
    for (int j = 1; j <= s->NbVPoles(); ++j) m->SetPole(i, j, Moved(def, s->Pole(i, j)));
  return m;
}

void Refine(const Handle(Geom_BSplineSurface)& s) {
  std::vector<double> us, vs;
  for (int i = 1; i < s->NbUKnots(); ++i) us.push_back(0.5 * (s->UKnot(i) + s->UKnot(i + 1)));
  for (int i = 1; i < s->NbVKnots(); ++i) vs.push_back(0.5 * (s->VKnot(i) + s->VKnot(i + 1)));
  for (double u : us) s->InsertUKnot(u, 1, 0.0);
  for (double v : vs) s->InsertVKnot(v, 1, 0.0);
}

// The face's surface moved by the field within the tolerance (part units)
// at a grid over the face and at the sources lying on it.
Handle(Geom_BSplineSurface) DeformedSurface(const EVM_trivariate_def_s* def, const Handle(Geom_BSplineSurface)& base,
                                            const VX_UVBOX_s& box, double tol, int n,
                                            const Vorn::Math::Point3* sources) {
  std::vector<std::pair<double, double>> checks;
  for (int i = 0; i < kGrid; ++i)
    for (int j = 0; j < kGrid; ++j)
      checks.emplace_back(box.param[0] + (box.param[2] - box.param[0]) * i / (kGrid - 1),
                          box.param[1] + (box.param[3] - box.param[1]) * j / (kGrid - 1));
  for (int i = 0; i < n; ++i) {
    const gp_Pnt p(sources[i].x * pxsfac[0], sources[i].y * pxsfac[0], sources[i].z * pxsfac[0]);
    GeomAPI_ProjectPointOnSurf proj(p, base, box.param[0], box.param[2], box.param[1], box.param[3]);
    if (proj.NbPoints() == 0 || proj.LowerDistance() * pxsfac[1] > 10.0 * tol) continue;
    double u = 0.0, v = 0.0;
    proj.LowerDistanceParameters(u, v);
    checks.emplace_back(u, v);
  }
  Handle(Geom_BSplineSurface) work = Handle(Geom_BSplineSurface)::DownCast(base->Copy());
  work->IncreaseDegree(std::max(3, work->UDegree()), std::max(3, work->VDegree()));
  // Where the field takes each check point, found once.
  std::vector<gp_Pnt> wanted;
  wanted.reserve(checks.size());
  for (const auto& [u, v] : checks) wanted.push_back(Moved(def, base->Value(u, v)));
  Handle(Geom_BSplineSurface) moved;
  for (int round = 0; round <= kRefinements; ++round) {
    moved = MovePoles(def, work);
    double worst = 0.0;
    for (size_t c = 0; c < checks.size(); ++c)
      worst = std::max(worst, wanted[c].Distance(moved->Value(checks[c].first, checks[c].second)) * pxsfac[1]);
    if (worst <= tol || 2 * work->NbUPoles() > kMaxPoles || 2 * work->NbVPoles() > kMaxPoles) break;
    Refine(work);
  }
  return moved;
}

int DeformFace(const EVM_trivariate_def_s* def, int face, double tol, int n, const Vorn::Math::Point3* sources) {
  logical whole = false;
  VX_UVBOX_s box{};
  Check(KQ(VX_FACE_is_uvbox(face, &whole, &box)));
  if (!whole) throw Failed{2};
  int surf = 0;
  logical sense = true;
  Check(KQ(VX_FACE_ask_oriented_surf(face, &surf, &sense)));
  VX_SURF_make_bsurf_o_s options = VX_SURF_make_bsurf_o_m;
  options.tolerance = 0.1 * tol * pxsfac[0];
  Vorn::ScratchEntity bsurf;
  int status = 0, status_2 = 0;
  double deviation = 0.0;
  Check(KQ(VX_SURF_make_bsurf_2(surf, box, &options, bsurf.out(), &status, &status_2, &deviation)));
  VX_BSURF_sf_s f{};
  Check(KQ(VX_BSURF_ask(bsurf.get(), &f)));
  Handle(Geom_BSplineSurface) base = SplineOf(f);
  for (void* a : {static_cast<void*>(f.vertex), static_cast<void*>(f.u_knot), static_cast<void*>(f.v_knot),
                  static_cast<void*>(f.u_knot_mult), static_cast<void*>(f.v_knot_mult)})
    VX_MEMORY_free(a);
  Vorn::ScratchEntity moved(KernelSurface(DeformedSurface(def, base, box, tol, n, sources)));
  Vorn::ScratchEntity sheet;
  Check(KQ(VX_SURF_make_sheet_body(moved.get(), box, sheet.out())));
  if (!sense) Check(KQ(VX_BODY_reverse_orientation(sheet.get())));
  return sheet.release();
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
    int out = sheets.entities()[0];
    if (nf > 1) {
      VX_BODY_sew_bodies_o_s sew = VX_BODY_sew_bodies_o_m;
      int n_sewn = 0, n_unsewn = 0, n_problems = 0;
      Vorn::KernelArray<int> sewn, unsewn;
      VX_TOPOL_array_s* problems = nullptr;
      const std::vector<int> inputs = sheets.entities();
      const int rc = KQ(VX_BODY_sew_bodies(nf, inputs.data(), 10.0 * tol * pxsfac[0], &sew, &n_sewn, sewn.out(),
                                           &n_unsewn, unsewn.out(), &n_problems, &problems));
      VX_MEMORY_free(problems);
      // A failed call leaves the inputs; a done one consumed them.
      if (rc != 0) throw Failed{3};
      sheets.release();
      if (n_sewn != 1 || n_unsewn != 0) {
        for (int k = 0; k < n_sewn; ++k) Vorn::DeleteScratchEntity(sewn[k]);
        for (int k = 0; k < n_unsewn; ++k) Vorn::DeleteScratchEntity(unsewn[k]);
        throw Failed{3};
      }
      out = sewn[0];
    } else {
      sheets.release();
    }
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
