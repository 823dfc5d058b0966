// Faces moved by a point map, refined until they follow it, and the sheets
// of the moved faces sewn.

#include "sheet_moves.h"

#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <algorithm>

#include "numerics/scale.h"
#include "vxengine/vx_face_moves.h"
#include "kernel_util.h"

namespace sheet_moves {

namespace {

// Moves faces by a point map and joins the resulting sheets. A face's surface becomes a spline,
// Deformed moves its poles and inserts knots until sampled points follow the map, and the result
// returns to the kernel. MoveFace builds a whole patch directly over its parameter box and
// rebuilds a trimmed face's loops on the moved surface; Sew then makes one body of several sheets.
// A failure at any checked step leaves as a thrown Failed, while scratch owners hold the
// intermediate entities.
constexpr int kRefinements = 6;
// Limit for each direction, tested against twice the present count: 200 poles may still be
// refined, 201 may not.
constexpr int kMaxPoles = 400;
// Check points in each direction with both ends of the box included, so 81 for a face.
constexpr int kGrid = 9;

// Copies everything out of the kernel's arrays, so the caller may free them as soon as this
// returns.
Handle(Geom_BSplineSurface) SplineOf(const VX_BSURF_sf_s& f) {
  TColgp_Array2OfPnt poles(1, f.n_u_vertices, 1, f.n_v_vertices);
  TColStd_Array2OfReal weights(1, f.n_u_vertices, 1, f.n_v_vertices);
  for (int i = 0; i < f.n_u_vertices; ++i)
    for (int j = 0; j < f.n_v_vertices; ++j) {
      // The poles lie row by row with v running fastest. With 5 poles in v and dimension 4, the
      // pole at i = 2, j = 3 starts at (2 * 5 + 3) * 4 = 52.
      const double* v = f.vertex + (static_cast<size_t>(i) * f.n_v_vertices + j) * f.vertex_dim;
      // Rational kernel poles are stored multiplied by their weight, while the spline class wants
      // them Cartesian: (8, 4, 2, 2) becomes the pole (4, 2, 1) with weight 2.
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

// The reverse of SplineOf, with the same pole order. The new entity is returned without an owner,
// so the callers wrap it at once.
int KernelSurface(const Handle(Geom_BSplineSurface)& s) {
  const bool rat = s->IsURational() || s->IsVRational();
  const int nu = s->NbUPoles(), nv = s->NbVPoles(), dim = rat ? 4 : 3;
  std::vector<double> vtx(static_cast<size_t>(nu) * nv * dim);
  for (int i = 1; i <= nu; ++i)
    for (int j = 1; j <= nv; ++j) {
      const gp_Pnt p = s->Pole(i, j);
      const double w = rat ? s->Weight(i, j) : 1.0;
      double* o = vtx.data() + (static_cast<size_t>(i - 1) * nv + (j - 1)) * dim;
      // Back to the multiplied form; the fourth number exists only for a rational surface.
      o[0] = p.X() * w, o[1] = p.Y() * w, o[2] = p.Z() * w;
      if (rat) o[3] = w;
    }
  std::vector<double> uk(s->NbUKnots()), vk(s->NbVKnots());
  std::vector<int> um(s->NbUKnots()), vm(s->NbVKnots());
  for (int i = 1; i <= s->NbUKnots(); ++i) uk[i - 1] = s->UKnot(i), um[i - 1] = s->UMultiplicity(i);
  for (int i = 1; i <= s->NbVKnots(); ++i) vk[i - 1] = s->VKnot(i), vm[i - 1] = s->VMultiplicity(i);
  // The structure is filled by position and points into the vectors above, which must stay alive
  // until the create call has returned.
  VX_BSURF_sf_s f{s->UDegree(), s->VDegree(), nu, nv, dim, rat, vtx.data(), VX_BSURF_form_unset_c,
                  static_cast<int>(uk.size()), static_cast<int>(vk.size()), um.data(), vm.data(), uk.data(),
                  vk.data(), VX_knot_unset_c, VX_knot_unset_c, s->IsUPeriodic(), s->IsVPeriodic(),
                  s->IsUClosed(), s->IsVClosed(), VX_self_int_unset_c, VX_convexity_unset_c};
  int bs = 0;
  Check(KQ(VX_BSURF_create(&f, &bs)));
  return bs;
}

// Works on a copy, because each round has to map the unmoved poles again. Weights, knots and
// parameters stay as they were.
Handle(Geom_BSplineSurface) MovePoles(const PointMap& map, const Handle(Geom_BSplineSurface)& s) {
  Handle(Geom_BSplineSurface) m = Handle(Geom_BSplineSurface)::DownCast(s->Copy());
  for (int i = 1; i <= s->NbUPoles(); ++i)
    for (int j = 1; j <= s->NbVPoles(); ++j) m->SetPole(i, j, map(s->Pole(i, j)));
  return m;
}

// A knot in the middle of every span, each direction in one insertion.
void Refine(const Handle(Geom_BSplineSurface)& s) {
  // One span fewer than knots. Knots 0, 1 and 4 have two spans and receive 0.5 and 2.5.
  const int nu = s->NbUKnots() - 1, nv = s->NbVKnots() - 1;
  TColStd_Array1OfReal us(1, nu), vs(1, nv);
  TColStd_Array1OfInteger um(1, nu), vm(1, nv);
  for (int i = 1; i <= nu; ++i) us.SetValue(i, 0.5 * (s->UKnot(i) + s->UKnot(i + 1))), um.SetValue(i, 1);
  for (int i = 1; i <= nv; ++i) vs.SetValue(i, 0.5 * (s->VKnot(i) + s->VKnot(i + 1))), vm.SetValue(i, 1);
  // Insertion changes the surface in place but neither its shape nor its parameters, so the check
  // points stay valid. A cubic with one span goes from 4 poles to 5, then 7, then 11.
  s->InsertUKnots(us, um, 0.0);
  s->InsertVKnots(vs, vm, 0.0);
}

}  // namespace

void Check(int code, int status) {
  if (code != 0) throw Failed{status};
}

FaceSurface SurfaceOf(int face, double tol) {
  FaceSurface out;
  logical whole = false;
  Check(KQ(VX_FACE_is_uvbox(face, &whole, &out.box)));
  // A trimmed face would lose its loops if it were rebuilt from the box alone, so only a full
  // patch passes.
  if (!whole) throw Failed{2};
  int surf = 0;
  logical sense = true;
  Check(KQ(VX_FACE_ask_oriented_surf(face, &surf, &sense)));
  out.sense = sense;
  VX_SURF_make_bsurf_o_s options = VX_SURF_make_bsurf_o_m;
  // The conversion to a B-surface may use a tenth of the tolerance, scaled from part to kernel
  // units. The rest is left for the move.
  options.tolerance = 0.1 * tol * pxsfac[0];
  Vorn::ScratchEntity bsurf;
  int status = 0, status_2 = 0;
  double deviation = 0.0;
  Check(KQ(VX_SURF_make_bsurf_2(surf, out.box, &options, bsurf.out(), &status, &status_2, &deviation)));
  VX_BSURF_sf_s f{};
  Check(KQ(VX_BSURF_ask(bsurf.get(), &f)));
  out.base = SplineOf(f);
  // These arrays were handed over by the ask call. SplineOf has copied them, so they are released
  // here.
  for (void* a : {static_cast<void*>(f.vertex), static_cast<void*>(f.u_knot), static_cast<void*>(f.v_knot),
                  static_cast<void*>(f.u_knot_mult), static_cast<void*>(f.v_knot_mult)})
    VX_MEMORY_free(a);
  return out;
}

Handle(Geom_BSplineSurface) Deformed(const PointMap& map, const FaceSurface& face, double tol,
                                     const std::vector<std::pair<double, double>>& extra) {
  // The box holds low u, low v, high u, high v. For u from 0 to 4, the grid index 2 of 8 lands on
  // u = 1.
  const VX_UVBOX_s& box = face.box;
  std::vector<std::pair<double, double>> checks;
  for (int i = 0; i < kGrid; ++i)
    for (int j = 0; j < kGrid; ++j)
      checks.emplace_back(box.param[0] + (box.param[2] - box.param[0]) * i / (kGrid - 1),
                          box.param[1] + (box.param[3] - box.param[1]) * j / (kGrid - 1));
  checks.insert(checks.end(), extra.begin(), extra.end());
  Handle(Geom_BSplineSurface) work = Handle(Geom_BSplineSurface)::DownCast(face.base->Copy());
  // A flat patch of degree 1 can only take up bilinear shapes. Raising it to degree 3 lets it bend
  // without altering its shape or parameters beforehand.
  work->IncreaseDegree(std::max(3, work->UDegree()), std::max(3, work->VDegree()));
  // Where the map takes each check point, found once.
  std::vector<gp_Pnt> wanted;
  wanted.reserve(checks.size());
  // Targets come from the unmoved base, so refining the working copy cannot shift them.
  for (const auto& [u, v] : checks) wanted.push_back(map(face.base->Value(u, v)));
  Handle(Geom_BSplineSurface) moved;
  // Moving poles is not the same as moving the surface's points unless the map is affine. Each
  // refinement brings the poles closer to the surface, and with them the moved surface closer to
  // the map.
  for (int round = 0; round <= kRefinements; ++round) {
    moved = MovePoles(map, work);
    // The first check beyond the tolerance settles the round.
    bool within = true;
    // Distances arise in kernel units and are scaled to part units, in which tol is given.
    for (size_t c = 0; c < checks.size() && within; ++c)
      within = wanted[c].Distance(moved->Value(checks[c].first, checks[c].second)) * pxsfac[1] <= tol;
    // Doubling is a safe upper estimate, since a refinement adds one pole per span. At the limit,
    // the surface of this round is the one returned.
    if (within || 2 * work->NbUPoles() > kMaxPoles || 2 * work->NbVPoles() > kMaxPoles) break;
    Refine(work);
  }
  return moved;
}

// The sheet keeps its scratch owner until it has been turned to match the face, and only then
// passes to the caller.
int SheetOf(const Handle(Geom_BSplineSurface)& surface, const FaceSurface& face) {
  Vorn::ScratchEntity moved(KernelSurface(surface));
  Vorn::ScratchEntity sheet;
  Check(KQ(VX_SURF_make_sheet_body(moved.get(), face.box, sheet.out())));
  if (!face.sense) Check(KQ(VX_BODY_reverse_orientation(sheet.get())));
  return sheet.release();
}

int MoveFace(int face, double tol, const MapOf& map_of, const ExtraOf& extra_of) {
  logical whole = false;
  VX_UVBOX_s box{};
  Check(KQ(VX_FACE_is_uvbox(face, &whole, &box)));
  if (whole) {
    // The map and the extra parameters are asked for after the surface is known, since both may
    // depend on it.
    const FaceSurface fs = SurfaceOf(face, tol);
    return SheetOf(Deformed(map_of(fs), fs, tol, extra_of(fs)), fs);
  }
  // A trimmed face: its surface and loops as B-splines, the surface moved and
  // the loops rebuilt on it in the same parameters.
  Vorn::ScratchEntity sheet, bsurf;
  FaceSurface fs;
  // This call also fills the parameter box, which Deformed needs for its grid.
  Check(KQ(VX_FACE_make_bspline_sheet(face, sheet.out(), bsurf.out(), &fs.box)));
  VX_BSURF_sf_s f{};
  Check(KQ(VX_BSURF_ask(bsurf.get(), &f)));
  fs.base = SplineOf(f);
  for (void* a : {static_cast<void*>(f.vertex), static_cast<void*>(f.u_knot), static_cast<void*>(f.v_knot),
                  static_cast<void*>(f.u_knot_mult), static_cast<void*>(f.v_knot_mult)})
    VX_MEMORY_free(a);
  logical sense = true;
  int surf = 0;
  Check(KQ(VX_FACE_ask_oriented_surf(face, &surf, &sense)));
  fs.sense = sense;
  Vorn::ScratchEntity moved(KernelSurface(Deformed(map_of(fs), fs, tol, extra_of(fs))));
  int out = 0;
  // Deformed keeps the parameters of the base, which is why loops described in them still fit the
  // moved surface.
  Check(KQ(VX_SHEET_rebuild_on_bsurf(sheet.get(), moved.get(), &out)));
  return out;
}

// The gap is in kernel units. An empty list is refused with status 1, and a sewing that does not
// end in exactly one body with status 3.
int Sew(Vorn::ScratchEntities& sheets, double gap) {
  const std::vector<int> inputs = sheets.entities();
  if (inputs.empty()) throw Failed{1};
  if (inputs.size() == 1) {
    // The owner lets go first, otherwise it would still hold the sheet that is being returned.
    sheets.release();
    return inputs[0];
  }
  VX_BODY_sew_bodies_o_s sew = VX_BODY_sew_bodies_o_m;
  int n_sewn = 0, n_unsewn = 0, n_problems = 0;
  Vorn::KernelArray<int> sewn, unsewn;
  VX_TOPOL_array_s* problems = nullptr;
  const int rc = KQ(VX_BODY_sew_bodies(static_cast<int>(inputs.size()), inputs.data(), gap, &sew, &n_sewn,
                                       sewn.out(), &n_unsewn, unsewn.out(), &n_problems, &problems));
  // Released before the result is tested, so the failure path does not leave the array behind.
  VX_MEMORY_free(problems);
  // A failed call leaves the inputs; a done one consumed them.
  if (rc != 0) throw Failed{3};
  sheets.release();
  // The list no longer holds anything at this point, so the pieces have to be deleted here. Three
  // sheets that sew into two bodies lose both and end in status 3.
  if (n_sewn != 1 || n_unsewn != 0) {
    for (int k = 0; k < n_sewn; ++k) Vorn::DeleteScratchEntity(sewn[k]);
    for (int k = 0; k < n_unsewn; ++k) Vorn::DeleteScratchEntity(unsewn[k]);
    throw Failed{3};
  }
  return sewn[0];
}

}  // namespace sheet_moves
