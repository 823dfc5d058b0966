// The styled corner's update: boundary curves for the dialog, interior
// curves on a preliminary surface, and the corner B-surface from the curve
// network.


#include "surfaces/styled/corner/stycorner_surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "docutil/mesh_bsurf.h"
#include "docutil/px.h"
#include "docutil/shortest_path_curves.h"
#include "document/update.h"
#include "docshape/refit.h"
#include "document/es.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "ledger/undo.h"
#include "foundry/memory.h"
#include "foundry/services.h"
#include "laws/modl_refit.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bsurface_iso.h"
#include "reckon/bsurface_ops.h"
#include "reckon/curve.h"
#include "reckon/curve_chain.h"
#include "reckon/entity.h"
#include "reckon/foot_search.h"
#include "reckon/law_fit.h"
#include "reckon/reint.h"
#include "reckon/surface.h"
#include "reckon/tracer.h"
#include "shapes/ffu_records.h"
#include "surfaces/styled/corner/stycorner_curves.h"
#include "surfaces/styled/corner/stycorner_internal.h"
#include "surfaces/styled/network/styled_surf.h"
#include "visual/display.h"
#include "vxengine/vx.h"
#include "vxengine/vx_imprint_curves.h"
#include "vxengine/vx_owners.h"

namespace M = Vorn::Math;
using Vorn::Error::KernelCode;
using namespace stycorner;

namespace {

// Curve re-interpolation mode 2 with the record's tolerances while a
// corner entry point runs, mode 0 after it on every way out.
class ReinterpolationMode {
 public:
  // The setting is global to the curve code, so it is tied to a scope and no early return can
  // leave it on. The record must not be null.
  explicit ReinterpolationMode(const STYCORNER_data_t* d) {
    const int ints[3] = {2, 0, 0};
    const double reals[2] = {d->dist_tol, d->angle_tol};
    kfp_crv_reint_set(ints, reals);
  }
  // Goes back to mode 0, not to the mode found on entry. An inner instance would thus switch the
  // mode off for the rest of an outer one.
  ~ReinterpolationMode() {
    const int ints[3] = {0, 0, 0};
    const double reals[2] = {0.0, 0.0};
    kfp_crv_reint_set(ints, reals);
  }
  // A copy would reset the mode when it is destroyed, while the first object is still in use.
  ReinterpolationMode(const ReinterpolationMode&) = delete;
  ReinterpolationMode& operator=(const ReinterpolationMode&) = delete;
};

// Rebuild data alone does not ask for a refit; at least one of the u and v methods must be set.
bool RefitRequested(const STYCORNER_data_t* d) {
  return d->rebuild_data && (d->rebuild_data->u_method != 0 || d->rebuild_data->v_method != 0);
}

// A null curve, a failed measurement and a length below 1e-10 all give false, so a point curve
// cannot serve as a side that has to have length.
bool LongEnough(const OZ_CURVE_struct_s* c) {
  if (!c) return false;
  double length = 0.0;
  const double range[2] = {c->range[0], c->range[0] + c->range[1]};
  return ev_crv_length(c, range, &length) == 0 && length >= 1e-10;
}

// The blend face of the record that is neither open vertex's.
int ThirdBlend(const STYCORNER_data_t* d) {
  for (const STYCORNER_BLEND_s& b : d->blends)
    if (!SameFace(b.face, d->open_vertexes[0].face) && !SameFace(b.face, d->open_vertexes[1].face)) return b.face;
  return 0;
}

// The kernel makes a separate sheet body from the face, and the holder given by the caller owns
// it. A result of 0 covers both a face that is not in the kernel and a failed call.
int SheetOfFace(int face, Vorn::ScratchEntities* sheets) {
  int kernel = KernelFace(face);
  if (kernel == 0) return 0;
  int sheet = 0;
  if (KernelCode([&] { return VX_FACE_make_sheet_body(1, &kernel, &sheet); }) != 0) return 0;
  return sheets->add(sheet);
}

// The projection of a point on the B-surface; false when it fails.
bool Project(SURF* surf, const double point[3], double uv[2], double foot[3], double su[3], double sv[3]) {
  // The first call finds uv and the second gives foot and derivatives there. The status is preset
  // to -1, so only an explicit 1 counts as success.
  int status = -1;
  return em76b(surf, point, uv) == 0 && em0158(surf, point, uv, foot, su, sv, &status) == 0 && status == 1;
}

// The interior curve's ends set from the surface's iso through its driving end.
int PlaceIsoCurve(STYCORNER_data_t* d, int index, Vorn::CurveRecord* iso_out) {
  // Expects corner_surface to exist. The driving end stays put; the other end is moved to where
  // the surface's iso curve meets the opposite boundary, and that iso curve is handed back as a
  // template.
  STYCORNER_ISOCURVE_s& iso = d->isocurves[index];
  // The surface object frees its data when it goes, so it is given a copy and the record's corner
  // surface survives.
  const Vorn::Owned<SURF, evsrff> surf(SURF_create_bsurf(FFU_copy_a_BSURF_DATA(d->corner_surface)));
  if (!surf) return STYCORNER_LOCAL_no_vertex;
  const bool start_drives = iso.start_drives != 0;
  const double* driving = start_drives ? iso.start_point : iso.end_point;
  double uv[2], foot[3], su[3], sv[3];
  if (!Project(surf.get(), driving, uv, foot, su, sv)) return STYCORNER_LOCAL_no_vertex;
  // Curve 0 joins the trim curves and follows a fixed u; curve 1 joins bottom and top and follows
  // a fixed v.
  const int direction = index == 0 ? 1 : 2;
  Vorn::CurveRecord iso_curve(ev09p1(em0918(d->corner_surface, direction, index == 0 ? uv[0] : uv[1])));
  if (!iso_curve) return STYCORNER_LOCAL_no_vertex;
  double first[3], last[3];
  if (!CurveAt(iso_curve.get(), 0.0, first, nullptr) || !CurveAt(iso_curve.get(), 1.0, last, nullptr))
    return STYCORNER_LOCAL_no_vertex;
  // The iso curve is turned if needed so that it starts at the driving end. The end points are
  // swapped with it, because last must be the far end below.
  if (M::distance(first, driving) > srfc1[0]) {
    iso_curve.reset(BCurveCopy(iso_curve.get(), -1));
    if (!iso_curve) return STYCORNER_LOCAL_no_vertex;
    std::swap(first, last);
  }
  // The other end moves to the other boundary curve.
  OZ_CURVE_struct_s* other = start_drives ? iso.end_curve : iso.start_curve;
  double* other_point = start_drives ? iso.end_point : iso.start_point;
  double* other_param = start_drives ? &iso.end_param : &iso.start_param;
  // Each parameter of a point curve gives the same point, so the search is skipped and the middle
  // parameter stored.
  if (other && other->type == OZ_CURVE_POINT) {
    CurveAt(other, 0.0, other_point, nullptr);
    *other_param = 0.5;
  } else {
    double t = 0.0;
    // The far end is moved onto the boundary curve itself, which the iso curve may miss slightly.
    if (!ClosestOnCurve(other, last, &t, other_point)) return STYCORNER_LOCAL_no_vertex;
    *other_param = t;
  }
  // End directions: unit(N x T) with T along the surface's own direction.
  for (int e = 0; e < 2; ++e) {
    const double* at = e == 0 ? iso.start_point : iso.end_point;
    double* dir = e == 0 ? iso.start_dir : iso.end_dir;
    if (!Project(surf.get(), at, uv, foot, su, sv)) return STYCORNER_LOCAL_no_vertex;
    // The direction lies in the tangent plane, square to the interior curve. On a flat surface
    // with su = X and sv = Y the normal is Z, so curve 0 gets Z x Y = -X and curve 1 gets Z x X =
    // Y.
    double n[3], c[3];
    M::cross(su, sv, n);
    M::cross(n, index == 0 ? sv : su, c);
    if (!M::unit(c, 1e-15, dir)) return STYCORNER_LOCAL_no_vertex;
  }
  *iso_out = std::move(iso_curve);
  return 0;
}

// Tells whether the surface that interior curves are laid on is out of date: a boundary curve is
// to be recalculated, there is no surface, or an active interior curve with option type 2 is to be
// recalculated.
bool SurfaceNeedsRebuild(const STYCORNER_data_t* d, const bool active[2]) {
  if (d->recalc_trim[0] == 1 || d->recalc_trim[1] == 1 || d->recalc_top == 1 || d->recalc_bottom == 1) return true;
  if (!d->corner_surface) return true;
  for (int i = 0; i < 2; ++i)
    if (active[i] && d->recalc_iso[i] && d->curve_options[2 + i].type == 2) return true;
  return false;
}

}  // namespace

namespace stycorner {

// True when the point lies on the B-surface: its projection falls inside
// the parameter box, or on or beyond the box's edge (the projection stops
// there) with the edge point within tolerance.
bool OnSurface(SURF* surf, const BSURF_DATA* bs, const double point[3], double tolerance) {
  double uv[2], foot[3], su[3], sv[3];
  if (!Project(surf, point, uv, foot, su, sv)) return false;
  // The valid range runs from knot order - 1 to knot num_poles. For order 4 with 4 poles and knots
  // 0 0 0 0 1 1 1 1 these are knots 3 and 4, the values 0 and 1.
  const double lo[2] = {bs->knots_u[bs->order_u - 1], bs->knots_v[bs->order_v - 1]};
  const double hi[2] = {bs->knots_u[bs->num_poles_u], bs->knots_v[bs->num_poles_v]};
  bool inside = true;
  double clamped[2];
  for (int k = 0; k < 2; ++k) {
    // Exactly one clamped value within 1e-10 of a border is enough to leave the quick way out. A
    // projection truly inside is accepted without measuring the distance; tolerance applies just
    // to the border case.
    clamped[k] = std::clamp(uv[k], lo[k], hi[k]);
    if (clamped[k] - lo[k] <= 1e-10 || hi[k] - clamped[k] <= 1e-10) inside = false;
  }
  if (inside) return true;
  double edge[3];
  if (ev4300(bs, clamped[0], clamped[1], 0, edge) != 0) return false;
  return M::distance(edge, point) <= tolerance;
}

}  // namespace stycorner

extern "C" {

int STYCORNER_get_trim_inputs(STYCORNER_data_t* d) {
  const ReinterpolationMode reint(d);
  // Vertexes come first because the curves are built from them, and the reordering uses the
  // freshly computed ones. The flag is cleared last, so a failure makes the next call try again.
  if (d->recalc_vertexes) {
    if (const int code = STYCORNER_calculate_vertexes(d)) return code;
    STYCORNER_reorder_inputblends_new(d->vertexes, d->open_vertexes, d->trimcurves, &d->bottomcurve, &d->topcurve);
    d->recalc_vertexes = 0;
  }
  STYCORNER_set_continuity(d);
  if (const int code = STYCORNER_update_boundary_curves(d)) return code;
  // Each failure of the top curve becomes one code, while those of the vertexes and boundary
  // curves are passed on unchanged.
  return STYCORNER_update_top_curve(d) == 0 ? 0 : STYCORNER_ERR_top;
}

int STYCORNER_update_geometry(STYCORNER_data_t* d) {
  const ReinterpolationMode reint(d);
  // Declared outside the test so that a raised version holds until the calculation returns. A
  // record of version 39 changes nothing, one of version 52 raises it to 52.
  Vorn::CurveFitVersionGuard fit_version;
  if (d->version >= 40) fit_version.RaiseTo(d->version);
  STYCORNER_set_continuity(d);
  return STYCORNER_final_calculation(d);
}

// Boundary curves, top curve, interior curves and surface are brought up to date in that order,
// since each step uses the curves of the ones before. The caller sets the re-interpolation mode
// and the continuity first.
int STYCORNER_final_calculation(STYCORNER_data_t* d) {
  const bool refit = RefitRequested(d);
  // The rebuild version is lifted to at least 40 and stays so in the record: 35 becomes 40, 52 is
  // kept.
  if (refit) d->rebuild_data->version = std::max(d->rebuild_data->version, 40);
  if (const int code = STYCORNER_update_boundary_curves(d)) return code;
  if (STYCORNER_update_top_curve(d) != 0) return STYCORNER_ERR_top;
  if (const int code = STYCORNER_update_iso_curves(d)) return code;
  int result = 0;
  if (refit) {
    // With a refit, a surface that is already there, possibly just made for the interior curves,
    // is kept unless accurate is set. Without a refit it is made anew each time, so that it takes
    // in the interior curves.
    if (d->accurate != 0 || !d->corner_surface) {
      // The field is cleared as the surface is freed, so a failed build leaves null and not a
      // dangling pointer.
      if (d->corner_surface) ev4350(std::exchange(d->corner_surface, nullptr));
      result = STYCORNER_create_styled_surf_rb(d);
    }
  } else {
    if (d->corner_surface) ev4350(std::exchange(d->corner_surface, nullptr));
    result = STYCORNER_create_styled_surf(d);
  }
  // Only the missing rebuild and the statuses 26 and 27 keep a meaning of their own; all others
  // become the general surface error.
  switch (result) {
    case 0:
      return 0;
    case STYCORNER_ERR_no_rebuild:
      return STYCORNER_ERR_no_rebuild;
    case 26:
      return STYCORNER_ERR_surface_26;
    case 27:
      return STYCORNER_ERR_surface_27;
    default:
      return STYCORNER_ERR_surface;
  }
}

// Works in two stages: a preliminary surface from the boundary curves alone, then the interior
// curves fitted on it. The result is that of the preliminary surface, or an error from a curve.
int STYCORNER_update_iso_curves(STYCORNER_data_t* d) {
  if (d->iso_mode == 0) return 0;
  // Mode 1 uses curve 0, mode 2 curve 1 and mode 3 both.
  const bool active[2] = {d->iso_mode == 1 || d->iso_mode == 3, d->iso_mode == 2 || d->iso_mode == 3};
  int preliminary = 0;
  if (SurfaceNeedsRebuild(d, active)) {
    // Both interior curves go first, since the surface builder takes in any it finds and the
    // preliminary surface must not depend on them.
    for (STYCORNER_ISOCURVE_s& iso : d->isocurves) ReplaceCurve(d, &iso.curve, nullptr);
    if (d->corner_surface) ev4350(std::exchange(d->corner_surface, nullptr));
    preliminary = STYCORNER_create_styled_surf(d);
  }
  for (int i = 0; i < 2; ++i) {
    if (!active[i]) continue;
    STYCORNER_ISOCURVE_s& iso = d->isocurves[i];
    // Clearing may have dropped a curve whose flag was not set, so a missing curve always counts
    // as one to recalculate.
    if (!iso.curve) d->recalc_iso[i] = 1;
    if (d->recalc_iso[i]) ReplaceCurve(d, &iso.curve, nullptr);
  }
  for (int i = 0; i < 2; ++i) {
    if (!active[i] || !d->recalc_iso[i]) continue;
    STYCORNER_ISOCURVE_s& iso = d->isocurves[i];
    const STYCORNER_CURVE_OPTION_s& from = d->curve_options[2 + i];
    // Options 2 and 3 of the record belong to interior curves 0 and 1. Type 3 is treated as type 1
    // here, and the record's own option is not changed.
    iso.option.type = from.type == 3 ? 1 : from.type;
    iso.option.start_magnitude = from.start_magnitude;
    iso.option.end_magnitude = from.end_magnitude;
    iso.option.depth = from.depth;
    iso.option.skew = from.skew;
    iso.option.tolerance = from.tolerance;
    iso.option.template_curve = d->bottomcurve.curve;
    iso.index = i;
    if (i == 0) {
      iso.start_curve = d->trimcurves[0].curve;
      iso.end_curve = d->trimcurves[1].curve;
      iso.start_face = d->trimcurves[0].ovrtx.face;
      iso.end_face = d->trimcurves[1].ovrtx.face;
    } else {
      iso.start_curve = d->bottomcurve.curve;
      iso.end_curve = d->topcurve.curve;
      // The blend face that both bottom vertexes have in common is the face along the bottom
      // curve. It stays 0 when there is none, which ends the call below.
      int shared = 0;
      for (int fa : {d->bottomcurve.start.blend_a.face, d->bottomcurve.start.blend_b.face})
        for (int fb : {d->bottomcurve.end.blend_a.face, d->bottomcurve.end.blend_b.face})
          if (SameFace(fa, fb)) shared = fa;
      iso.start_face = shared;
      iso.end_face = 0;
      // The top end has no face of its own in the record, so the nearest face of the base body is
      // looked up at that point.
      if (iso.end_curve) {
        CurveAt(iso.end_curve, iso.end_param, iso.end_point, nullptr);
        int nearest = 0;
        if (STYCORNER_find_nearest_face(d->base_body, iso.end_point, &nearest) == 0) iso.end_face = nearest;
      }
    }
    if (!iso.start_curve || !iso.end_curve || iso.start_face == 0 || iso.end_face == 0)
      return STYCORNER_LOCAL_iso_ends;
    // The stored points may date from earlier boundary curves, so they are evaluated again from
    // the parameters before the surface is used.
    CurveAt(iso.start_curve, iso.start_param, iso.start_point, nullptr);
    CurveAt(iso.end_curve, iso.end_param, iso.end_point, nullptr);
    // Without a surface the ends are still set up for each active curve, but no curve is built.
    // The flag stays set, so a later call makes it.
    if (preliminary != 0 || !d->corner_surface) continue;
    Vorn::CurveRecord reference;
    if (PlaceIsoCurve(d, i, &reference) != 0) return i == 0 ? STYCORNER_ERR_iso_0 : STYCORNER_ERR_iso_1;
    // The template is lent to the builder and belongs to reference, which frees it at the end of
    // this pass. The bottom curve is put back straight after the call, before the code is tested,
    // so no path keeps a pointer to the freed curve.
    iso.option.template_curve = reference.get();
    OZ_CURVE_struct_s* made = nullptr;
    const int code = STYCORNER_build_iso_curve(d, i, &made);
    iso.option.template_curve = d->bottomcurve.curve;
    if (code != 0) return i == 0 ? STYCORNER_ERR_iso_0 : STYCORNER_ERR_iso_1;
    iso.curve = made;
    d->recalc_iso[i] = 0;
  }
  return preliminary;
}

// Only checks that a refit is possible; the refit itself happens in the common builder, which
// looks at the rebuild data again.
int STYCORNER_create_styled_surf_rb(STYCORNER_data_t* d) {
  if (!d->rebuild_data) return STYCORNER_ERR_no_rebuild;
  if (d->num_sides == 3) {
    mtStatusArea("No rebuild for three-sided styled corner surface");
    return STYCORNER_ERR_no_rebuild;
  }
  return STYCORNER_create_styled_surf(d);
}

// Builds the surface from two crossing sets of curves and stores it in the record. corner_surface
// must already be freed and null, because the pointer is overwritten.
int STYCORNER_create_styled_surf(STYCORNER_data_t* d) {
  if (!LongEnough(d->trimcurves[0].curve) || !LongEnough(d->trimcurves[1].curve) || !LongEnough(d->bottomcurve.curve))
    return STYCORNER_ERR_surface;
  // The top curve only has to exist: it may be a point, as in a corner that closes to a tip.
  if (!d->topcurve.curve) return STYCORNER_ERR_surface;
  std::memset(d->constraint_report, 0, sizeof d->constraint_report);
  // The order matters to the mesh: each set runs from one side to the opposite one with the
  // interior curve between. The first is bottom, curve 0, top; the second trim 0, curve 1, trim 1.
  // With both interior curves this is a mesh of three by three.
  std::vector<OZ_CURVE_struct_s*> first{d->bottomcurve.curve}, second{d->trimcurves[0].curve};
  if (d->isocurves[0].curve) first.push_back(d->isocurves[0].curve);
  if (d->isocurves[1].curve) second.push_back(d->isocurves[1].curve);
  first.push_back(d->topcurve.curve);
  second.push_back(d->trimcurves[1].curve);
  const bool both = d->isocurves[0].curve && d->isocurves[1].curve;
  const bool either = d->isocurves[0].curve || d->isocurves[1].curve;
  const bool refit = RefitRequested(d);
  // Interior curves loosen the third tolerance. With one of them, version 51 uses 0.02, but
  // version 52 with rebuild data uses 2.0; with none, version 52 takes the rebuild data's own
  // value.
  double third = both ? 10.0 : 0.02;
  if (d->version >= 52 && d->rebuild_data) third = either ? 2.0 : d->rebuild_data->curvature_tolerance;
  const double tolerances[4] = {d->dist_tol, d->angle_tol, third, d->angle_tol};
  const int ctor_version = d->version == 1 ? 9 : d->version;
  Vorn::ScratchEntities sheets;
  // Sides and continuity orders share one index: the two open vertex faces, the remaining blend,
  // the base body. The first three are temporary sheets owned by the holder; the base body is the
  // record's and is not deleted with them.
  int sides[4] = {SheetOfFace(d->open_vertexes[0].face, &sheets), SheetOfFace(d->open_vertexes[1].face, &sheets),
                  SheetOfFace(ThirdBlend(d), &sheets), d->base_body};
  int orders[4] = {d->side_continuity[0], d->side_continuity[1], d->side_continuity[2], d->side_continuity[3]};
  // Below version 50 a top curve that is a point puts no condition on the base body side.
  if (d->version < 50 && d->topcurve.curve->type == OZ_CURVE_POINT) {
    sides[3] = 0;
    orders[3] = 0;
  }
  // The end conditions of every curve (zeros for a point).
  std::vector<double> first_ends(14 * first.size(), 0.0), second_ends(14 * second.size(), 0.0);
  auto end_conditions = [](const std::vector<OZ_CURVE_struct_s*>& list, std::vector<double>* out) {
    for (size_t i = 0; i < list.size(); ++i) {
      const OZ_CURVE_struct_s* c = list[i];
      if (c->type == OZ_CURVE_POINT) continue;
      // Owns the data only for a curve that had to be converted; a B-curve's data is read straight
      // from the record and must not be freed here.
      Vorn::BCurveData converted;
      const BCURVE_DATA* data = static_cast<const BCURVE_DATA*>(c->data);
      if (c->type != OZ_CURVE_BCURVE) {
        int error = 0;
        converted.reset(em0960(c, 1, &error));
        data = converted.get();
      }
      if (!data) return false;
      BSRF_cal_bc_end_cnd(data, out->data() + 14 * i);
    }
    return true;
  };
  if (!end_conditions(first, &first_ends) || !end_conditions(second, &second_ends)) return STYCORNER_ERR_surface;
  // The older mesh constructor below version 50 and for refits.
  const bool older = ctor_version < 50 || refit;
  BSURF_DATA* surface = nullptr;
  int status = 0;
  // Errors raised inside the constructors come back as a code, so the holders and the surface can
  // still be cleaned up. Both constructors take the second set of curves before the first.
  const int raised = Vorn::Error::firewall(__FILE__, __LINE__, [&] {
    if (older) {
      BSURF_DATA* const no_surfaces[4] = {};
      int held = 0;
      surface = mesh_bsurf_constr(static_cast<int>(second.size()), second.data(), static_cast<int>(first.size()),
                                  first.data(), 3, tolerances, second_ends.data(), first_ends.data(), ctor_version,
                                  no_surfaces, sides, orders, 0, 4, &status, &held);
    } else {
      surface = Vorn::ModlSurface::Styled::StyledMeshSurf(second.data(), first.data(), static_cast<int>(second.size()),
                                                          static_cast<int>(first.size()), 6, 6, sides, orders, 3,
                                                          tolerances, ctor_version, &status, d->constraint_report);
    }
  });
  if (raised != 0) {
      if (surface) ev4350(std::exchange(surface, nullptr));
    ERROR_lprintf(older ? "STYLED CORNER: mesh_bsurf_constr() failed\n" : "STYLED CORNER: StyledMeshSurf() failed\n");
    return raised;
  }
  if (surface && refit) {
    REBUILD_data_s* rb = d->rebuild_data;
    rb->fourth_tolerance = rb->distance_tolerance_copy = rb->distance_tolerance;
    std::copy(sides, sides + 4, rb->constraint_sides);
    std::copy(orders, orders + 4, rb->constraint_orders);
    int refit_status = 0;
    // The refit returns a new surface and the unrefitted one is freed. If it returns null, surface
    // becomes null and the test below reports the error.
    BSURF_DATA* refitted = MODL_refit_bsurf(surface, rb, 0, &refit_status);
    ev4350(std::exchange(surface, refitted));
  }
  // The sheets have to last through both the construction and the refit, as sides holds their
  // tags.
  sheets.clear();
  if (ctor_version < 50) mesh_bsurf_constraint_error_report();
  if (!surface) return STYCORNER_ERR_surface;
  // Status -2 is accepted like 0, and the caller is then told 0.
  if (status != 0 && status != -2) {
    // A surface that is not stored is freed.
    ev4350(surface);
    return status;
  }
  const double* apex = d->open_vertexes[0].default_point;
  auto at_default = [](const STYCORNER_OPEN_VRTX_s& o) {
    double diff[3];
    M::difference(o.point, o.default_point, diff);
    // The squared distance is compared, so 1e-12 means within 1e-6.
    return M::dot(diff, diff) <= 1e-12;
  };
  // When both open vertexes sit at their default places on a three-sided corner, the whole top
  // side is pulled into one point, so that it closes exactly and not just within tolerance.
  if (d->num_sides == 3 && at_default(d->open_vertexes[0]) && at_default(d->open_vertexes[1])) {
    // The top curve is the last curve across the trim curves: the poles of
    // the last u row.
    const int last = surface->num_poles_u - 1;
    for (int iv = 0; iv < surface->num_poles_v; ++iv) {
      // Poles are stored with v running fastest, four numbers each. With 4 by 5 poles the last u
      // row starts at pole 15, which is number 60 of the array.
      double* pole = surface->poles + 4 * (last * surface->num_poles_v + iv);
      // The coordinates are stored multiplied by the weight, so the tip is too: x = 4 with weight
      // 0.5 is stored as 2. The weight itself is kept.
      for (int c = 0; c < 3; ++c) pole[c] = apex[c] * pole[3];
    }
  }
  d->corner_surface = surface;
  return 0;
}

}  // extern "C"
