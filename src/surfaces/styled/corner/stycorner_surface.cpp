// The styled corner's update: boundary curves for the dialog, interior
// curves on a preliminary surface, the corner B-surface from the curve
// network; the trimming of the input blends along the trim curves with the
// side to keep; the sewing of the results and the preview sew list.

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

// The preview sew list; it grows as bodies are added.
std::vector<int>& PreviewSewList() {
  static std::vector<int> list;
  return list;
}

// Curve re-interpolation mode 2 with the record's tolerances while a
// corner entry point runs, mode 0 after it on every way out.
class ReinterpolationMode {
 public:
  explicit ReinterpolationMode(const STYCORNER_data_t* d) {
    const int ints[3] = {2, 0, 0};
    const double reals[2] = {d->dist_tol, d->angle_tol};
    kfp_crv_reint_set(ints, reals);
  }
  ~ReinterpolationMode() {
    const int ints[3] = {0, 0, 0};
    const double reals[2] = {0.0, 0.0};
    kfp_crv_reint_set(ints, reals);
  }
  ReinterpolationMode(const ReinterpolationMode&) = delete;
  ReinterpolationMode& operator=(const ReinterpolationMode&) = delete;
};

bool RefitRequested(const STYCORNER_data_t* d) {
  return d->rebuild_data && (d->rebuild_data->u_method != 0 || d->rebuild_data->v_method != 0);
}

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

int SheetOfFace(int face, Vorn::ScratchEntities* sheets) {
  int kernel = KernelFace(face);
  if (kernel == 0) return 0;
  int sheet = 0;
  if (KernelCode([&] { return VX_FACE_make_sheet_body(1, &kernel, &sheet); }) != 0) return 0;
  return sheets->add(sheet);
}

// The projection of a point on the B-surface; false when it fails.
bool Project(SURF* surf, const double point[3], double uv[2], double foot[3], double su[3], double sv[3]) {
  int status = -1;
  return em76b(surf, point, uv) == 0 && em0158(surf, point, uv, foot, su, sv, &status) == 0 && status == 1;
}

// The interior curve's ends set from the surface's iso through its driving end.
int PlaceIsoCurve(STYCORNER_data_t* d, int index, Vorn::CurveRecord* iso_out) {
  STYCORNER_ISOCURVE_s& iso = d->isocurves[index];
  const Vorn::Owned<SURF, evsrff> surf(SURF_create_bsurf(FFU_copy_a_BSURF_DATA(d->corner_surface)));
  if (!surf) return STYCORNER_LOCAL_no_vertex;
  const bool start_drives = iso.start_drives != 0;
  const double* driving = start_drives ? iso.start_point : iso.end_point;
  double uv[2], foot[3], su[3], sv[3];
  if (!Project(surf.get(), driving, uv, foot, su, sv)) return STYCORNER_LOCAL_no_vertex;
  const int direction = index == 0 ? 1 : 2;
  Vorn::CurveRecord iso_curve(ev09p1(em0918(d->corner_surface, direction, index == 0 ? uv[0] : uv[1])));
  if (!iso_curve) return STYCORNER_LOCAL_no_vertex;
  double first[3], last[3];
  if (!CurveAt(iso_curve.get(), 0.0, first, nullptr) || !CurveAt(iso_curve.get(), 1.0, last, nullptr))
    return STYCORNER_LOCAL_no_vertex;
  if (M::distance(first, driving) > srfc1[0]) {
    iso_curve.reset(BCurveCopy(iso_curve.get(), -1));
    if (!iso_curve) return STYCORNER_LOCAL_no_vertex;
    std::swap(first, last);
  }
  // The other end moves to the other boundary curve.
  OZ_CURVE_struct_s* other = start_drives ? iso.end_curve : iso.start_curve;
  double* other_point = start_drives ? iso.end_point : iso.start_point;
  double* other_param = start_drives ? &iso.end_param : &iso.start_param;
  if (other && other->type == OZ_CURVE_POINT) {
    CurveAt(other, 0.0, other_point, nullptr);
    *other_param = 0.5;
  } else {
    double t = 0.0;
    if (!ClosestOnCurve(other, last, &t, other_point)) return STYCORNER_LOCAL_no_vertex;
    *other_param = t;
  }
  // End directions: unit(N x T) with T along the surface's own direction.
  for (int e = 0; e < 2; ++e) {
    const double* at = e == 0 ? iso.start_point : iso.end_point;
    double* dir = e == 0 ? iso.start_dir : iso.end_dir;
    if (!Project(surf.get(), at, uv, foot, su, sv)) return STYCORNER_LOCAL_no_vertex;
    double n[3], c[3];
    M::cross(su, sv, n);
    M::cross(n, index == 0 ? sv : su, c);
    if (!M::unit(c, 1e-15, dir)) return STYCORNER_LOCAL_no_vertex;
  }
  *iso_out = std::move(iso_curve);
  return 0;
}

bool SurfaceNeedsRebuild(const STYCORNER_data_t* d, const bool active[2]) {
  if (d->recalc_trim[0] == 1 || d->recalc_trim[1] == 1 || d->recalc_top == 1 || d->recalc_bottom == 1) return true;
  if (!d->corner_surface) return true;
  for (int i = 0; i < 2; ++i)
    if (active[i] && d->recalc_iso[i] && d->curve_options[2 + i].type == 2) return true;
  return false;
}

// The body's nearest face to the point: status -1 when it has no faces.
bool BodyFaceNearest(int body, const double point[3], int* face, int* status) {
  *face = 0;
  int n = 0;
  Vorn::KernelArray<int> faces;
  if (KernelCode([&] { return VX_BODY_ask_faces(body, &n, faces.out()); }) != 0 || n == 0) {
    *status = -1;
    return false;
  }
  *status = STYCORNER_find_nearest_face(body, point, face);
  return *status == 0 && *face != 0;
}

// True when the point lies on the B-surface: its projection falls inside
// the parameter box, or on or beyond the box's edge (the projection stops
// there) with the edge point within tolerance.
bool OnSurface(SURF* surf, const BSURF_DATA* bs, const double point[3], double tolerance) {
  double uv[2], foot[3], su[3], sv[3];
  if (!Project(surf, point, uv, foot, su, sv)) return false;
  const double lo[2] = {bs->knots_u[bs->order_u - 1], bs->knots_v[bs->order_v - 1]};
  const double hi[2] = {bs->knots_u[bs->num_poles_u], bs->knots_v[bs->num_poles_v]};
  bool inside = true;
  double clamped[2];
  for (int k = 0; k < 2; ++k) {
    clamped[k] = std::clamp(uv[k], lo[k], hi[k]);
    if (clamped[k] - lo[k] <= 1e-10 || hi[k] - clamped[k] <= 1e-10) inside = false;
  }
  if (inside) return true;
  double edge[3];
  if (ev4300(bs, clamped[0], clamped[1], 0, edge) != 0) return false;
  return M::distance(edge, point) <= tolerance;
}

}  // namespace

extern "C" {

int STYCORNER_get_trim_inputs(STYCORNER_data_t* d) {
  const ReinterpolationMode reint(d);
  if (d->recalc_vertexes) {
    if (const int code = STYCORNER_calculate_vertexes(d)) return code;
    STYCORNER_reorder_inputblends_new(d->vertexes, d->open_vertexes, d->trimcurves, &d->bottomcurve, &d->topcurve);
    d->recalc_vertexes = 0;
  }
  STYCORNER_set_continuity(d);
  if (const int code = STYCORNER_update_boundary_curves(d)) return code;
  return STYCORNER_update_top_curve(d) == 0 ? 0 : STYCORNER_ERR_top;
}

int STYCORNER_update_geometry(STYCORNER_data_t* d) {
  const ReinterpolationMode reint(d);
  Vorn::CurveFitVersionGuard fit_version;
  if (d->version >= 40) fit_version.RaiseTo(d->version);
  STYCORNER_set_continuity(d);
  return STYCORNER_final_calculation(d);
}

int STYCORNER_final_calculation(STYCORNER_data_t* d) {
  const bool refit = RefitRequested(d);
  if (refit) d->rebuild_data->version = std::max(d->rebuild_data->version, 40);
  if (const int code = STYCORNER_update_boundary_curves(d)) return code;
  if (STYCORNER_update_top_curve(d) != 0) return STYCORNER_ERR_top;
  if (const int code = STYCORNER_update_iso_curves(d)) return code;
  int result = 0;
  if (refit) {
    if (d->accurate != 0 || !d->corner_surface) {
      if (d->corner_surface) ev4350(std::exchange(d->corner_surface, nullptr));
      result = STYCORNER_create_styled_surf_rb(d);
    }
  } else {
    if (d->corner_surface) ev4350(std::exchange(d->corner_surface, nullptr));
    result = STYCORNER_create_styled_surf(d);
  }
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

int STYCORNER_update_iso_curves(STYCORNER_data_t* d) {
  if (d->iso_mode == 0) return 0;
  const bool active[2] = {d->iso_mode == 1 || d->iso_mode == 3, d->iso_mode == 2 || d->iso_mode == 3};
  int preliminary = 0;
  if (SurfaceNeedsRebuild(d, active)) {
    for (STYCORNER_ISOCURVE_s& iso : d->isocurves) ReplaceCurve(d, &iso.curve, nullptr);
    if (d->corner_surface) ev4350(std::exchange(d->corner_surface, nullptr));
    preliminary = STYCORNER_create_styled_surf(d);
  }
  for (int i = 0; i < 2; ++i) {
    if (!active[i]) continue;
    STYCORNER_ISOCURVE_s& iso = d->isocurves[i];
    if (!iso.curve) d->recalc_iso[i] = 1;
    if (d->recalc_iso[i]) ReplaceCurve(d, &iso.curve, nullptr);
  }
  for (int i = 0; i < 2; ++i) {
    if (!active[i] || !d->recalc_iso[i]) continue;
    STYCORNER_ISOCURVE_s& iso = d->isocurves[i];
    const STYCORNER_CURVE_OPTION_s& from = d->curve_options[2 + i];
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
      int shared = 0;
      for (int fa : {d->bottomcurve.start.blend_a.face, d->bottomcurve.start.blend_b.face})
        for (int fb : {d->bottomcurve.end.blend_a.face, d->bottomcurve.end.blend_b.face})
          if (SameFace(fa, fb)) shared = fa;
      iso.start_face = shared;
      iso.end_face = 0;
      if (iso.end_curve) {
        CurveAt(iso.end_curve, iso.end_param, iso.end_point, nullptr);
        int nearest = 0;
        if (STYCORNER_find_nearest_face(d->base_body, iso.end_point, &nearest) == 0) iso.end_face = nearest;
      }
    }
    if (!iso.start_curve || !iso.end_curve || iso.start_face == 0 || iso.end_face == 0)
      return STYCORNER_LOCAL_iso_ends;
    CurveAt(iso.start_curve, iso.start_param, iso.start_point, nullptr);
    CurveAt(iso.end_curve, iso.end_param, iso.end_point, nullptr);
    if (preliminary != 0 || !d->corner_surface) continue;
    Vorn::CurveRecord reference;
    if (PlaceIsoCurve(d, i, &reference) != 0) return i == 0 ? STYCORNER_ERR_iso_0 : STYCORNER_ERR_iso_1;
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

int STYCORNER_create_styled_surf_rb(STYCORNER_data_t* d) {
  if (!d->rebuild_data) return STYCORNER_ERR_no_rebuild;
  if (d->num_sides == 3) {
    mtStatusArea("No rebuild for three-sided styled corner surface");
    return STYCORNER_ERR_no_rebuild;
  }
  return STYCORNER_create_styled_surf(d);
}

int STYCORNER_create_styled_surf(STYCORNER_data_t* d) {
  if (!LongEnough(d->trimcurves[0].curve) || !LongEnough(d->trimcurves[1].curve) || !LongEnough(d->bottomcurve.curve))
    return STYCORNER_ERR_surface;
  if (!d->topcurve.curve) return STYCORNER_ERR_surface;
  std::memset(d->constraint_report, 0, sizeof d->constraint_report);
  std::vector<OZ_CURVE_struct_s*> first{d->bottomcurve.curve}, second{d->trimcurves[0].curve};
  if (d->isocurves[0].curve) first.push_back(d->isocurves[0].curve);
  if (d->isocurves[1].curve) second.push_back(d->isocurves[1].curve);
  first.push_back(d->topcurve.curve);
  second.push_back(d->trimcurves[1].curve);
  const bool both = d->isocurves[0].curve && d->isocurves[1].curve;
  const bool either = d->isocurves[0].curve || d->isocurves[1].curve;
  const bool refit = RefitRequested(d);
  double third = both ? 10.0 : 0.02;
  if (d->version >= 52 && d->rebuild_data) third = either ? 2.0 : d->rebuild_data->curvature_tolerance;
  const double tolerances[4] = {d->dist_tol, d->angle_tol, third, d->angle_tol};
  const int ctor_version = d->version == 1 ? 9 : d->version;
  Vorn::ScratchEntities sheets;
  int sides[4] = {SheetOfFace(d->open_vertexes[0].face, &sheets), SheetOfFace(d->open_vertexes[1].face, &sheets),
                  SheetOfFace(ThirdBlend(d), &sheets), d->base_body};
  int orders[4] = {d->side_continuity[0], d->side_continuity[1], d->side_continuity[2], d->side_continuity[3]};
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
    BSURF_DATA* refitted = MODL_refit_bsurf(surface, rb, 0, &refit_status);
    ev4350(std::exchange(surface, refitted));
  }
  sheets.clear();
  if (ctor_version < 50) mesh_bsurf_constraint_error_report();
  if (!surface) return STYCORNER_ERR_surface;
  if (status != 0 && status != -2) {
    // A surface that is not stored is freed.
    ev4350(surface);
    return status;
  }
  const double* apex = d->open_vertexes[0].default_point;
  auto at_default = [](const STYCORNER_OPEN_VRTX_s& o) {
    double diff[3];
    M::difference(o.point, o.default_point, diff);
    return M::dot(diff, diff) <= 1e-12;
  };
  if (d->num_sides == 3 && at_default(d->open_vertexes[0]) && at_default(d->open_vertexes[1])) {
    // The top curve is the last curve across the trim curves: the poles of
    // the last u row.
    const int last = surface->num_poles_u - 1;
    for (int iv = 0; iv < surface->num_poles_v; ++iv) {
      double* pole = surface->poles + 4 * (last * surface->num_poles_v + iv);
      for (int c = 0; c < 3; ++c) pole[c] = apex[c] * pole[3];
    }
  }
  d->corner_surface = surface;
  return 0;
}

int STYCORNER_create_kv_curve(const OZ_CURVE_struct_s* curve, int* kernel_curve) {
  if (!kernel_curve) return 1;
  *kernel_curve = 0;
  if (!curve) return 1;
  if (curve->type == OZ_CURVE_KERNEL) {
    const auto* held = static_cast<const EVC_kernel_curve_s*>(curve->data);
    if (!held || held->curve == 0) return 1;
    *kernel_curve = held->curve;
    return 0;
  }
  // A kernel failure on the way ends here as a failed conversion.
  const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&] {
    tag_t entity = 0;
    int error = 0;
    kcrvev(curve, &entity, &error);
    if (error != 0 || entity == 0) return 1;
    UPDATE_log_entity_to_delete(entity);
    *kernel_curve = pxcvpr(entity);
    return *kernel_curve != 0 ? 0 : 1;
  });
  if (code != 0 && *kernel_curve != 0) Vorn::DeleteScratchEntity(std::exchange(*kernel_curve, 0));
  return code == 0 ? 0 : 1;
}

int STYCORNER__trim_input_blend_face_with_trimcurve(unsigned face, int face_tag, OZ_CURVE_struct_s* trim_curve,
                                                    double* keep_region_pt, unsigned* trimmed_body, int* kept_face) {
  if (MACH__checking_level > 0 && (!trim_curve || !keep_region_pt))
    ERROR_assertion_failed(__FILE__, __LINE__, "trim_curve && keep_region_pt");
  if (!trim_curve || !keep_region_pt || !trimmed_body || !kept_face) return 1;
  *kept_face = 0;
  const int kernel_face = face_tag ? face_tag : KernelFace(static_cast<int>(face));
  int body = 0;
  if (kernel_face == 0 || KernelCode([&] { return VX_FACE_ask_body(kernel_face, &body); }) != 0 || body == 0) return 1;
  int curve = 0;
  if (TraceConvertWBToKernvexCurve(trim_curve, &curve) != 0 || curve == 0) return 1;
  Vorn::ScratchEntity kernel_curve(curve);
  const double tolerance = std::max(1e-10 * pxsfac[0], 1e-5);
  int n = 0;
  Vorn::KernelArray<int> edges;
  if (KernelCode([&] { return VX_BODY_imprint_curves_normal(body, 1, &curve, tolerance, &n, edges.out()); }) != 0 ||
      n == 0)
    return 1;
  int keep = 0, status = 0;
  if (!STYCORNER__get_face_from_body_and_point(body, keep_region_pt, &keep, &status)) {
    *trimmed_body = static_cast<unsigned>(pxlook(body));
    return 1;
  }
  if (KernelCode([&] { return VX_BODY_trim(body, n, edges.get(), 1, &keep, true); }) != 0) return 1;
  *kept_face = keep;
  *trimmed_body = static_cast<unsigned>(pxlook(body));
  return 0;
}

bool STYCORNER__get_face_from_body_and_point(int sheet_body_tag, double* point_coords, int* face, int* status) {
  if (MACH__checking_level > 0 && (!sheet_body_tag || !point_coords))
    ERROR_assertion_failed(__FILE__, __LINE__, "sheet_body_tag && point_coords");
  if (!sheet_body_tag || !point_coords || !face || !status) return false;
  return BodyFaceNearest(sheet_body_tag, point_coords, face, status);
}

bool STYCORNER__find_trimpoint(STYCORNER_data_t* d, int index, double* point) {
  if (!d || !point || index < 0 || index > 1) return false;
  const STYCORNER_OPEN_VRTX_s& ov = d->open_vertexes[index];
  if (d->trimcurves[index].option.type == 2) return false;
  if (!d->topcurve.curve || d->topcurve.curve->type == OZ_CURVE_POINT) return false;
  if (M::distance(ov.point, ov.default_point) < 1e-6 || !ov.curve) return false;
  double t_default = 0.0;
  if (!ClosestOnCurve(ov.curve, ov.default_point, &t_default, nullptr)) return false;
  const double far_end = ov.param < t_default ? 0.0 : 1.0;
  double halfway[3];
  if (!CurveAt(ov.curve, 0.5 * (ov.param + far_end), halfway, nullptr)) return false;
  const int kernel_face = ov.face_tag ? ov.face_tag : KernelFace(ov.face);
  int status = 0;
  double uv[2], du[3], dv[3], foot[3];
  if (em700p(static_cast<tag_t>(kernel_face), halfway, &status, uv, du, dv, foot) != 0 || status != 1) return false;
  M::copy(foot, point);
  return true;
}

bool STYCORNER_find_region_preference_point_on_face(unsigned face, OZ_CURVE_struct_s* trim_curve,
                                                    BSURF_DATA* corner_surface, double tolerance,
                                                    double* keep_region_pt) {
  if (MACH__checking_level > 0 && (!face || !keep_region_pt || !trim_curve || !corner_surface))
    ERROR_assertion_failed(__FILE__, __LINE__, "face_id_in && keep_region_pt && trim_curve && STYCORNER_bsurf_data");
  if (!face || !keep_region_pt || !trim_curve || !corner_surface) return false;
  const Vorn::Owned<SURF, evsrff> surf(SURF_create_bsurf(FFU_copy_a_BSURF_DATA(corner_surface)));
  if (!surf) return false;
  const int kernel_face = KernelFace(static_cast<int>(face));
  if (kernel_face == 0) return false;
  const double step = std::max(2.0 * tolerance, 0.015);
  std::vector<double> tries{0.5};
  for (int k = 1; k <= 17; ++k) {
    tries.push_back(0.5 - 0.025 * k);
    tries.push_back(0.5 + 0.025 * k);
    if (tries.size() >= 18) break;
  }
  tries.push_back(0.0);
  tries.push_back(1.0);
  auto on_face = [&](const double p[3], double foot[3], double normal[3]) {
    int status = 0;
    double uv[2], du[3], dv[3];
    if (em700p(static_cast<tag_t>(kernel_face), p, &status, uv, du, dv, foot) != 0 || status != 1) return false;
    if (normal) {
      double n[3];
      M::cross(du, dv, n);
      if (!M::unit(n, 1e-15, normal)) return false;
    }
    return true;
  };
  for (const double t : tries) {
    double p[3], tangent[3], f[3], n[3];
    if (!CurveAt(trim_curve, t, p, tangent) || !on_face(p, f, n)) continue;
    if (!OnSurface(surf.get(), corner_surface, p, tolerance)) continue;
    double w[3], c[3];
    M::cross(tangent, n, c);
    if (!M::unit(c, EQ_ask_length_tolerance(), w)) continue;
    for (const double sign : {1.0, -1.0}) {
      double candidate[3], foot[3];
      M::add_scaled(f, sign * step, w, candidate);
      if (!on_face(candidate, foot, nullptr)) continue;
      if (OnSurface(surf.get(), corner_surface, candidate, tolerance)) continue;
      M::copy(foot, keep_region_pt);
      return true;
    }
  }
  return false;
}

int STYCORNER_base_wall_trim_curve(STYCORNER_data_t* d, bool given, int* bodies, OZ_CURVE_struct_s** curve) {
  *curve = nullptr;
  // A curve pressed onto a body: imprinted normally and the one new edge
  // converted back; the imprint undone.
  auto press = [&](const OZ_CURVE_struct_s* c, int body, Vorn::CurveRecord* out) -> int {
    int kernel_curve = 0;
    if (TraceConvertWBToKernvexCurve(c, &kernel_curve) != 0 || kernel_curve == 0) return 1;
    const Vorn::ScratchEntity entity(kernel_curve);
    const Vorn::UndoMark<UNDO_WB_invisible> mark("Imprint curve");
    if (!mark.is_set()) return STYCORNER_LOCAL_curve_imprint;
    int n = 0;
    Vorn::KernelArray<int> edges;
    if (KernelCode([&] { return VX_BODY_imprint_curves_normal(body, 1, &kernel_curve, 1e-8, &n, edges.out()); }) != 0 ||
        n != 1)
      return STYCORNER_LOCAL_curve_imprint;
    out->reset(STYCORNER_edge_to_curve(edges[0], d->dist_tol));
    return *out ? 0 : 1;
  };
  auto body_of = [&](int k) {
    if (given && bodies) return bodies[k];
    int body = 0;
    STYCORNER_find_kv_body(d->trimcurves[k].ovrtx.face, &body);
    return body;
  };
  Vorn::CurveRecord pressed[2], top_copy;
  if (const int code = press(d->trimcurves[0].curve, body_of(0), &pressed[0])) return code;
  std::vector<Vorn::CurveRecord*> chain{&pressed[0]};
  if (d->topcurve.curve && STYCORNER_get_curve_chord_len(d->topcurve.curve) > d->dist_tol) {
    top_copy.reset(BCurveCopy(d->topcurve.curve, 1));
    if (!top_copy) return 1;
    chain.push_back(&top_copy);
  }
  if (const int code = press(d->trimcurves[1].curve, body_of(1), &pressed[1])) return code;
  chain.push_back(&pressed[1]);
  // Each piece runs on from the one before; the first towards the second.
  auto ends = [](const OZ_CURVE_struct_s* c, double a[3], double b[3]) {
    return CurveAt(c, 0.0, a, nullptr) && CurveAt(c, 1.0, b, nullptr);
  };
  auto reverse = [](Vorn::CurveRecord* c) {
    c->reset(BCurveCopy(c->get(), -1));
    return c->get() != nullptr;
  };
  for (size_t i = 0; i < chain.size(); ++i) {
    double a[3], b[3], na[3], nb[3];
    if (!ends(chain[i]->get(), a, b)) return 1;
    bool flip = false;
    if (i == 0) {
      if (!ends(chain[1]->get(), na, nb)) return 1;
      flip = std::min(M::distance(a, na), M::distance(a, nb)) < std::min(M::distance(b, na), M::distance(b, nb));
    } else {
      double pa[3], pb[3];
      if (!ends(chain[i - 1]->get(), pa, pb)) return 1;
      flip = M::distance(pb, b) < M::distance(pb, a);
    }
    if (flip && !reverse(chain[i])) return 1;
  }
  std::vector<const OZ_CURVE_struct_s*> parts;
  for (Vorn::CurveRecord* c : chain) parts.push_back(c->get());
  OZ_CURVE_struct_s* joined = bc_jnt_crv(parts.data(), static_cast<int>(parts.size()), d->dist_tol);
  if (!joined) return 1;
  Vorn::CurveRecord result(joined);
  if (joined->type == OZ_CURVE_BCURVE && joined->data) {
    auto* b = static_cast<BCURVE_DATA*>(joined->data);
    double* first = b->poles;
    double* last = b->poles + 4 * (b->num_poles - 1);
    const double p0[3] = {first[0] / first[3], first[1] / first[3], first[2] / first[3]};
    const double p1[3] = {last[0] / last[3], last[1] / last[3], last[2] / last[3]};
    if (M::distance(p0, p1) <= 0.5 * d->dist_tol)
      for (int c = 0; c < 3; ++c) last[c] = p0[c] * last[3];
  }
  *curve = result.release();
  return 0;
}

bool STYCORNER_find_wall_keep_region_point(int body, int face, OZ_CURVE_struct_s* trim_curve, OZ_CURVE_struct_s*,
                                           double tolerance, double, int version, double* p, double* q,
                                           double* keep_point) {
  if (!trim_curve || !keep_point || body == 0 || face == 0) return false;
  int kernel_curve = 0;
  if (TraceConvertWBToKernvexCurve(trim_curve, &kernel_curve) != 0 || kernel_curve == 0) return false;
  const Vorn::ScratchEntity entity(kernel_curve);
  Vorn::UndoMark<UNDO_WB_invisible> mark("Imprint curve");
  if (!mark.is_set()) return false;
  int n = 0;
  Vorn::KernelArray<int> edges;
  if (KernelCode([&] { return VX_BODY_imprint_curves_normal(body, 1, &kernel_curve, 1e-8, &n, edges.out()); }) != 0 ||
      n == 0)
    return false;
  double m[3];
  bool found = false;
  for (int i = 0; i < n && !found; ++i) {
    const Vorn::CurveRecord c(STYCORNER_edge_to_curve(edges[i], tolerance));
    if (!c || !CurveAt(c.get(), 0.5, m, nullptr)) continue;
    if (version < 54) {
      found = true;
      break;
    }
    if (p && q && M::distance(m, p) > M::distance(q, p)) found = true;
  }
  if (!found) return false;
  // The point of the face nearest M, moved 10 % of the face's box inwards
  // from the nearest side; its reflection in M on the wall.
  const VX_VECTOR_s at{m[0] * pxsfac[0], m[1] * pxsfac[0], m[2] * pxsfac[0]};
  VX_range_o_s options = VX_range_o_m;
  int result = 0;
  VX_range_1_r_s range{};
  int surface = 0;
  VX_UVBOX_s box{};
  VX_UV_s uv{};
  if (KernelCode([&] { return VX_TOPOL_range_vector(face, &at, &options, &result, &range); }) != 0 ||
      KernelCode([&] { return VX_FACE_ask_surf(face, &surface); }) != 0 ||
      KernelCode([&] { return VX_SURF_ask_uvbox(surface, &box); }) != 0 ||
      KernelCode([&] { return VX_SURF_parameterise_vector(surface, &range.end.vector, &uv); }) != 0)
    return false;
  const double lo[2] = {box.param[0], box.param[1]}, hi[2] = {box.param[2], box.param[3]};
  double w[2] = {uv.u, uv.v};
  const double gaps[4] = {w[0] - lo[0], hi[0] - w[0], w[1] - lo[1], hi[1] - w[1]};
  int side = 0;
  for (int k = 1; k < 4; ++k)
    if (gaps[k] < gaps[side]) side = k;
  const int dir = side / 2;
  const double step = 0.1 * (hi[dir] - lo[dir]);
  w[dir] += side % 2 == 0 ? step : -step;
  VX_VECTOR_s s{};
  if (KernelCode([&] { return VX_SURF_eval(surface, VX_UV_s{w[0], w[1]}, 0, 0, false, &s); }) != 0) return false;
  const VX_VECTOR_s reflected{2.0 * at.x - s.x, 2.0 * at.y - s.y, 2.0 * at.z - s.z};
  VX_range_1_r_s wall{};
  if (KernelCode([&] { return VX_TOPOL_range_vector(body, &reflected, &options, &result, &wall); }) != 0) return false;
  keep_point[0] = wall.end.vector.x * pxsfac[1];
  keep_point[1] = wall.end.vector.y * pxsfac[1];
  keep_point[2] = wall.end.vector.z * pxsfac[1];
  // The imprint stays for the caller to trim with.
  mark.keep();
  return true;
}

int STYCORNER_find_unique_body_from_faces(int count, int* faces, int* count_out, int** bodies) {
  *count_out = 0;
  *bodies = nullptr;
  if (count <= 0 || !faces) return STYCORNER_LOCAL_no_body;
  std::vector<int> found;
  for (int i = 0; i < count; ++i) {
    if (faces[i] == 0) continue;
    int body = 0;
    if (KernelCode([&] { return VX_FACE_ask_body(faces[i], &body); }) != 0) return STYCORNER_LOCAL_no_body;
    if (std::find(found.begin(), found.end(), body) == found.end()) found.push_back(body);
  }
  auto* out = static_cast<int*>(SM_alloc(sizeof(int) * std::max<size_t>(found.size(), 1)));
  std::copy(found.begin(), found.end(), out);
  *bodies = out;
  *count_out = static_cast<int>(found.size());
  return 0;
}

int STYCORNER_find_unique_bodies(int count, int* tags, int* count_out, int** unique) {
  *count_out = 0;
  *unique = nullptr;
  std::vector<int> found;
  for (int i = 0; i < count && tags; ++i)
    if (std::find(found.begin(), found.end(), tags[i]) == found.end()) found.push_back(tags[i]);
  if (found.empty()) return 1;
  auto* out = static_cast<int*>(SM_alloc(sizeof(int) * found.size()));
  std::copy(found.begin(), found.end(), out);
  *unique = out;
  *count_out = static_cast<int>(found.size());
  return 0;
}

void STYCORNER_find_unique_face_bodies(int count, unsigned* faces, int* count_out, unsigned** bodies) {
  *count_out = 0;
  *bodies = nullptr;
  std::vector<unsigned> found;
  for (int i = 0; i < count && faces; ++i) {
    const auto body = static_cast<unsigned>(PX_face_ask_body_sm(static_cast<tag_t>(faces[i])));
    if (body != 0 && std::find(found.begin(), found.end(), body) == found.end()) found.push_back(body);
  }
  if (found.empty()) return;
  auto* out = static_cast<unsigned*>(SM_alloc(sizeof(unsigned) * found.size()));
  std::copy(found.begin(), found.end(), out);
  *bodies = out;
  *count_out = static_cast<int>(found.size());
}

int STYCORNER_sew_bodies(int count, int* bodies, bool copy, int** sewn, STYCORNER_data_t* data) {
  (void)data;
  *sewn = nullptr;
  if (count <= 0) return 0;
  if (count == 1) {
    *sewn = static_cast<int*>(SM_alloc(sizeof(int)));
    (*sewn)[0] = bodies[0];
    return 0;
  }
  Vorn::ScratchEntities copies;
  std::vector<int> inputs(bodies, bodies + count);
  if (copy) {
    for (int& b : inputs) {
      int made = 0;
      if (KernelCode([&] { return VX_ENTITY_copy(b, &made); }) != 0 || made == 0) return STYCORNER_ERR_sew;
      b = copies.add(made);
    }
  }
  const VX_BODY_sew_bodies_o_s options = VX_BODY_sew_bodies_o_m;
  int n_sewn = 0, n_unsewn = 0, n_problems = 0;
  Vorn::KernelArray<int> sewn_bodies, unsewn;
  Vorn::KernelArray<VX_TOPOL_array_s> problems;
  const int code = KernelCode([&] {
    return VX_BODY_sew_bodies(count, inputs.data(), 0.025 * pxsfac[0], &options, &n_sewn, sewn_bodies.out(), &n_unsewn,
                              unsewn.out(), &n_problems, problems.out());
  });
  if (code != 0 || n_sewn > 1 || n_unsewn != 0 || n_sewn == 0) {
    // The copies are deleted; the kernel consumed them into what it sewed.
    if (code == 0) {
      copies.release();
      if (copy) {
        for (int i = 0; i < n_sewn; ++i) Vorn::DeleteScratchEntity(sewn_bodies[i]);
        for (int i = 0; i < n_unsewn; ++i) Vorn::DeleteScratchEntity(unsewn[i]);
      }
    }
    return STYCORNER_ERR_sew;
  }
  copies.release();
  *sewn = static_cast<int*>(SM_alloc(sizeof(int)));
  (*sewn)[0] = sewn_bodies[0];
  if (copy) add_preview_sew_body(sewn_bodies[0]);
  return 0;
}

int STYCORNER_sew_faces(int count, int* faces, bool copy, int** sewn, STYCORNER_data_t* data) {
  *sewn = nullptr;
  if (count <= 0 || !faces) return STYCORNER_ERR_sew;
  int n = 0;
  int* raw = nullptr;
  if (const int code = STYCORNER_find_unique_body_from_faces(count, faces, &n, &raw)) return code;
  const Vorn::PoolArray<int> bodies(raw);
  return STYCORNER_sew_bodies(n, bodies.get(), copy, sewn, data);
}

void add_preview_sew_body(int body) { PreviewSewList().push_back(body); }

void remove_a_sew_body(int body) {
  std::vector<int>& list = PreviewSewList();
  const auto it = std::find(list.begin(), list.end(), body);
  if (it == list.end()) return;
  *it = list.back();
  list.pop_back();
}

void delete_preview_sew_bodies(void) {
  std::vector<int>& list = PreviewSewList();
  for (const int body : list) Vorn::DeleteScratchEntity(body);
  list.clear();
}

}  // extern "C"
