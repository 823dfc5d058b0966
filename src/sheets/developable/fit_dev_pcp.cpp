// A formed sheet as a composite developable: a fitted cone (or its
// cylinder or plane fallback) as the anchor with a plane on each long
// straight leg of its cross-section; radius edits of a curved anchor that
// keep one of its rulings.

#include <cmath>

#include "arc_splines/arc_spline_data.h"
#include "curve_samples/optcrv_flats.h"
#include "curve_samples/optcrv_sample.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "sheets/developable/fit_dev_anchor.h"
#include "sheets/developable/fit_dev_append.h"
#include "sheets/developable/fit_dev_internal.h"
#include "sheets/developable/fit_dev_module.h"
#include "sheets/developable/fit_dev_pcp.h"
#include "vxengine/vx_owners.h"

using Cd = FIT_DEV_composite_developable_s;
using Geom = LSFIT_simple_developable_geom_s;

namespace {

// What the section fit hands back, freed at scope exit.
struct SectionFit {
  // Zero and null mean "not made". The caller tests the four handles before it reads the section.
  tag_t curve = 0;
  curvsamp_s* sample = nullptr;
  OZ_CURVE_struct_s* record = nullptr;
  ARC_SPLINE_seg_chain_3d_s* chain = nullptr;
  // Runs on the early return for an incomplete section and on a raise as well as at the normal
  // end. An instance must not be copied, since both copies would free the same handles.
  ~SectionFit() {
    OPTCRV_curvsamp_free(sample, 0);
    evcrvf(record);
    ARC_SPLINE_free_seg_chain_3d(&chain);
    if (curve != 0) EVM_free_wb_curve(&curve);
  }
};

// The radius of the patch at v fraction vf along the ruling at uf.
double radiusAt(const double* tols, const Geom* g, double uf, double vf) {
  // The query also returns the foot point, plane and frames, which are dropped here. It raises on
  // failure, so it must be called inside a guarded block.
  double uv[2], r = 0, foot[3];
  PLN3_s plane;
  MTX4_s frame, inverse;
  if (FIT_DEV__ask_normal_plane_to_axis_of_cyl_or_cone(tols[0], g, uf, vf, uv, &r, foot, &plane, &frame, &inverse) != 0)
    FIT_DEV_RAISE("The 1st call to FIT_DEV__ask_normal_plane_to_axis_of_cyl_or_cone failed.");
  return r;
}

}  // namespace

extern "C" {

// Fits the sheet, makes the fit the anchor, then cuts a section through the middle and measures
// its segments. Segments 1 and 3 are the straight legs beside the arc, and each one longer than
// 400 * tols[0] gets a plane, on anchor edge -1 or -2. With tols[0] = 0.01 a leg must exceed 4. A
// planar fit, or a section that could not be made, still succeeds with the anchor alone.
int FIT_DEV_fit_plane_cone_plane_to_sheet(const double tols[4], tag_t sheet, Cd** cd) {
  *cd = nullptr;
  // Kept outside the guarded block so that the failure path can free it; *cd receives it only on
  // success.
  Cd* made = nullptr;
  Vorn::ScratchEntity fitted;
  const int failed = FIT_DEV_GUARDED({
    int type = -1;
    tag_t body = 0;
    Geom g;
    if (FIT_DEV_simple_developable_to_lines(true, 4, tols, sheet, &type, &body, &g) > 0)
      FIT_DEV_RAISE("The call to FIT_DEV_simple_developable_to_lines failed.");
    fitted.reset(static_cast<int>(body));
    tag_t given = static_cast<tag_t>(fitted.release());
    if (FIT_DEV_create_anchor_comp(tols, nullptr, nullptr, &given, &made) > 0 || !made) {
      // The creation call takes the body by address, so whatever tag is left in given goes back to
      // its scratch owner before the raise.
      fitted.reset(static_cast<int>(given));
      FIT_DEV_RAISE("The call to FIT_DEV_create_anchor_comp failed.");
    }
    if (type == 2 || type == -1) return;
    const double flat = OPTCRV_ask_flatness_tol_from_kv_entity(sheet, 2.4);
    const double section[3] = {tols[0], tols[1], flat != 0.0 ? 1.0 / flat : 0.0};
    SectionFit s;
    double uv[2], radius = 0, foot[3];
    MTX4_s frame, inverse;
    if (FIT_DEV_fit_mono_arc_to_planar_section_in_sheet(section, sheet, &made->anchor.geom, 0.5, 0.5, uv, &radius, foot,
                                                        &s.curve, &s.sample, &s.record, &s.chain, &frame,
                                                        &inverse) > 0)
      FIT_DEV_RAISE("The call to FIT_DEV_fit_mono_arc_to_planar_section_in_sheet failed.");
    if (!s.chain || s.curve == 0 || !s.sample || !s.record) return;
    int segType = 0, status = 0;
    ARC_SPLINE_ask_ith_seg_radius_3d(2, s.chain, &segType, &status);
    if (status > 0) FIT_DEV_RAISE("The call to ARC_SPLINE_ask_ith_seg_radius_3d failed.");
    const double legs[2] = {ARC_SPLINE_ask_arcl_of_ith_seg_2d_2(1, s.chain->seg_chain_2d),
                            ARC_SPLINE_ask_arcl_of_ith_seg_2d_2(3, s.chain->seg_chain_2d)};
    const double shortest = 400.0 * tols[0];
    int index = 0;
    if (legs[0] > shortest && FIT_DEV_append_planar_face(true, true, 1, -1, legs[0], 0.0, made, &index) != 0)
      FIT_DEV_RAISE("The 1st call to FIT_DEV_append_planar_face failed.");
    if (legs[1] > shortest && FIT_DEV_append_planar_face(true, true, 1, -2, legs[1], 0.0, made, &index) != 0)
      FIT_DEV_RAISE("The 2nd call to FIT_DEV_append_planar_face failed.");
  });
  if (failed != 0) {
    // This also drops a plane already appended when the second one fails.
    FIT_DEV_free_cd(&made);
    return 1;
  }
  *cd = made;
  return 0;
}

// The selector says which end gets the new radius. With 3 at v 0, 4 at v 1 and a radius of 5,
// selector 1 gives {3, 5}, selector 0 gives {5, 4} and another value gives {5, 5}. The ruling at
// uf stays in place.
int FIT_DEV_edit_radius_of_anchor_comp(const double tols[2], double uf, double selector, double radius, bool make_sheet,
                                       const Geom* in, int unused, Geom* out, tag_t* sheet) {
  (void)unused;
  // The output is reset before the input is read, so in and out must be different records.
  LSFIT_init_simple_developable_geom(out);
  *sheet = 0;
  if (!in) return 1;
  // A plane has no radius to edit: success is returned with out in its initial state and no sheet.
  if (in->type == 2) return 0;
  int status = 0;
  const int failed = FIT_DEV_GUARDED({
    double r[2] = {radius, radius};
    if (std::fabs(selector - 1.0) <= 1e-10)
      r[0] = radiusAt(tols, in, uf, 0.0);
    else if (std::fabs(selector) <= 1e-10)
      r[1] = radiusAt(tols, in, uf, 1.0);
    status = FIT_DEV_edit_radii_of_cone_keep_ruling(tols, uf, r[0], r[1], in, out);
    if (status == 0 && make_sheet &&
        (FIT_DEV_cre_sheet_from_simple_developable_geom(out, sheet) != 0 || *sheet == 0))
      FIT_DEV_RAISE("The call to FIT_DEV_cre_sheet_from_simple_developable_geom failed.");
  });
  // A raise gives 2; otherwise the radius edit's own status is passed on, and a sheet is made only
  // when that is 0.
  return failed != 0 ? 2 : status;
}

// Turns a cylinder into a cone about its middle ruling by shrinking the radius at one end and
// growing it at the other. With radius 10, a v range of 20 and tan(angle) = 0.1 the end radii are
// 8 and 12. Other types return 0 and leave out untouched, so callers must not read it then.
int FIT_DEV_perturb_cylinder_to_cone_keep_ruling(const double tols[2], double angle, const Geom* in, Geom* out) {
  if (!in) return 1;
  if (in->type != 3) return 0;
  int status = 0;
  const int failed = FIT_DEV_GUARDED({
    const double delta = in->uv_box[3] - in->uv_box[1];
    if (delta < tols[0]) FIT_DEV_RAISE("The v domain range is not positive as expected.");
    const double t = std::tan(angle);
    status = FIT_DEV_edit_radii_of_cone_keep_ruling(tols, 0.5, in->radius - t * delta, in->radius + t * delta, in, out);
  });
  return failed != 0 ? 2 : status;
}

}  // extern "C"
