// The silhouette flange's B-surface: the spine, the radius surface and its
// curves (grown until the base side ends on face edges), the tube with its
// isoclines, the full sections swept along the spine, and the section frame.

#include "surfaces/section/flange/sflange_surface.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "docutil/bsurface.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "laws/modl_law_rd_ini.h"
#include "numerics/layouts.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/box_curve.h"
#include "reckon/bsurface_iso.h"
#include "reckon/bsurface_ops.h"
#include "reckon/curve_part.h"
#include "reckon/foot_search.h"
#include "reckon/law_fit.h"
#include "reckon/law_extension.h"
#include "reckon/ruled_surface.h"
#include "reckon/section_surface.h"
#include "reckon/spine_limits.h"
#include "reckon/surface.h"
#include "reckon/sweep_frames.h"
#include "surfaces/section/secsrf_law_ext.h"
#include "surfaces/section/flange/sflange_base_curves.h"
#include "surfaces/section/flange/sflange_curve_ops.h"
#include "surfaces/section/flange/sflange_projection.h"
#include "surfaces/section/flange/sflange_queries.h"
#include "surfaces/section/flange/sflange_sections.h"
#include "surfaces/styled/blend/stybld_tube.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_surface_lines.h"

namespace {

namespace M = Vorn::Math;
using Vorn::Error::KernelCode;

// Builds the flange surface in two passes over one SFLANGE_data_t record.
// SFLANGE_build_radius_surface sweeps the radius sections and leaves the start, apex and end
// curves; SFLANGE_create_tube runs it and adds a tube for directions that need an isocline.
// SFLANGE_update_flange reuses those curves while curves_valid is set, finds the flange's end
// curve and sweeps the full sections with surface_pass set to 1. SFLANGE_eval_local_csys reads the
// same curves to give a frame at one parameter. The spine may be borrowed from the record or owned
// by the caller, so each function tracks which it holds and hands it over or frees it exactly
// once.
constexpr double kRadians = 0.01745329251994328;

using BSurfRecord = Vorn::Owned<BSURF_DATA, ev4350>;

// The evaluator's curve-fit version raised to the record's algorithm
// version for a computation; the guard sets it back on every way out.
struct FitVersion {
  Vorn::CurveFitVersionGuard saved;
  explicit FitVersion(int version) {
    // Records of version 40 and below run at the version already in force.
    if (version > 40) saved.RaiseTo(version);
  }
};

// A spine that may be the record's (borrowed) or the caller's.
struct Spine {
  // The two members match what SFLANGE_ask_spine returns. With owned at 0 the curve belongs to the
  // record, and freeing it here would leave the record with a dangling pointer.
  OZ_CURVE_struct_s* curve = nullptr;
  int owned = 0;
  ~Spine() { reset(); }
  void reset() {
    if (owned) evcrvf(curve);
    curve = nullptr;
    owned = 0;
  }
};

// Curve records sharing B-curves of the record, with their closed flags
// cleared; the records alone are freed.
struct Shared {
  // Four slots cover the largest use, the start, apex, end and silhouette curves of
  // SFLANGE_update_flange; add does not check for a fifth.
  OZ_CURVE_struct_s* curves[4] = {};
  int count = 0;
  ~Shared() {
    for (OZ_CURVE_struct_s* c : curves) ev0951(c);
  }
  void add(BCURVE_DATA* bc) {
    OZ_CURVE_struct_s* c = ev09p1(bc);
    if (c) c->flag = 0;
    // The count rises even when no record could be made, so the later curves keep the positions by
    // which the sections read them.
    curves[count++] = c;
  }
};

// The slot owns its curve, so the old one is freed first. The new value must be a different
// object; it may have been computed from the old one, since arguments are evaluated before the
// call.
void Replace(BCURVE_DATA** slot, BCURVE_DATA* value) {
  ev0952(*slot);
  *slot = value;
}

void ReplaceCurve(OZ_CURVE_struct_s** slot, OZ_CURVE_struct_s* value) {
  evcrvf(*slot);
  *slot = value;
}

// The flange code of a section-surface maker's status; -2 is kept only for
// the flange's own sweep.
int SweepCode(int status, bool update) {
  // Examples: 4 becomes 3, 7 and 8 both become 8, and 12 passes through. A -2 from the radius pass
  // becomes 0, and the builder then finds no surface and no error and fits the curves singly.
  switch (status) {
    case -1: return 9;
    case -2: return update ? -2 : 0;
    case 1: return 2;
    case 2: return 14;
    case 3: return 15;
    case 4: return 3;
    case 5: return 13;
    case 6: return 7;
    case 7:
    case 8: return 8;
    default: return status > 8 ? status : 0;
  }
}

bool Limits(const OZ_CURVE_struct_s* c, double l[2]) { return c && evcrvp(c, l) == 0; }

bool At(const OZ_CURVE_struct_s* c, double t, double p[3]) { return c && evcrve(c, 0, t, p) == 0; }

// The buffer must hold three doubles for the point and three more for each derivative asked for.
bool BcAt(const BCURVE_DATA* c, double t, double* out, int derivatives = 0) {
  return c && BCEV_evaluate(c, derivatives, t, out) == 0;
}

// Without clamped ends the outer knots lie outside the usable span, so the ends are read at knot
// order - 1 and knot num_poles: order 4 with 7 poles uses knots 3 and 7.
double BcStart(const BCURVE_DATA* c) { return c->knots[c->order - 1]; }
double BcEnd(const BCURVE_DATA* c) { return c->knots[c->num_poles]; }

// The bounds of the law's values; false without a law or when it is refused.
bool LawBox(int law, double box[2]) {
  // No law means no bounds, so a fixed radius never counts as a zero law in the checks built on
  // this.
  if (law == 0) return false;
  int error = 0;
  MODL_law_f_val_box(law, box, &error);
  return error == 0;
}

// The faces of the base sheet into base_faces; false when they cannot be listed.
bool BaseFacesOfSheet(SFLANGE_data_t* d) {
  int n = 0;
  Vorn::KernelArray<int> faces;
  if (KernelCode([&] { return VX_BODY_ask_faces(d->base_sheet, &n, faces.out()); }) != 0 || n < 1) return false;
  // The kernel's array is freed with its holder, so the tags are copied into SM memory, which is
  // how base_faces is released. The old list goes after the new one is ready, and a failed query
  // leaves it in place.
  auto* copy = static_cast<int*>(SM_alloc(sizeof(int) * static_cast<size_t>(n)));
  std::copy(faces.get(), faces.get() + n, copy);
  SM_free(d->base_faces);
  d->base_faces = copy;
  d->base_face_count = n;
  return true;
}

// The fields a pass of the radius surface changes, put back on every way out.
struct PassFields {
  // A snapshot without a destructor: each way out of the pass has to call restore itself.
  SFLANGE_data_t* d;
  int ref_dir, flip_dir, flip_side;
  double length;
  explicit PassFields(SFLANGE_data_t* data)
      : d(data), ref_dir(data->ref_dir), flip_dir(data->flip_dir), flip_side(data->flip_side),
        length(data->length) {}
  void restore() const {
    d->ref_dir = ref_dir;
    d->flip_dir = flip_dir;
    d->flip_side = flip_side;
    d->length = length;
  }
};

// The start curve of the radius surface: beside a parent with four section
// curves the parent-side curve over the swept range, else the fitted arc
// centres. 0 or a code.
int RadiusCentres(SFLANGE_data_t* d, const BSURF_DATA* bs) {
  // Cleared at once so that a failure does not leave the curve of an earlier pass behind.
  Replace(&d->start_curve, nullptr);
  if (d->flange_type == 1 && d->curve_count == 4 && (d->ref_dir == 0 || d->ref_dir == 2 || d->ref_dir == 3)) {
    const Vorn::CurveRecord part(kpart_cv(d->spine_curve, d->used_range[0], d->used_range[1]));
    const OZ_CURVE_struct_s* chain[1] = {d->curves[2]};
    double range[2];
    if (!part || !chain[0] || spine_limits_1(1, chain, part.get(), 2, range) != 0) return 7;
    // The limits may come in falling order when the curve runs against the spine, so they are
    // sorted: (0.8, 0.2) cuts from 0.2 to 0.8.
    const Vorn::CurveRecord cut(kpart_cv(d->curves[2], std::min(range[0], range[1]), std::max(range[0], range[1])));
    int failed = 0;
    d->start_curve = cut ? em0960(cut.get(), 1, &failed) : nullptr;
    if (!d->start_curve || failed) {
      Replace(&d->start_curve, nullptr);
      return 7;
    }
    return 0;
  }
  // A provisional curve along the middle of the arcs. The arc-centre fit reads start_curve to
  // learn on which side of the chord the arc lies, and its result then takes the curve's place.
  d->start_curve = em0918(bs, 1, 0.5);
  const int saved = d->fit_mode;
  int error = 0;
  BCURVE_DATA* fitted = SFLANGE_fit_section_curve(d, SFLANGE_FIT_arc_centre, &error);
  d->fit_mode = saved;
  // A failed fit leaves start_curve null and still returns 0, so callers test the curve itself.
  Replace(&d->start_curve, error ? nullptr : fitted);
  if (error) ev0952(fitted);
  return 0;
}

// The unit end tangent of the middle section of the surface.
void FlangeDirection(SFLANGE_data_t* d, const BSURF_DATA* bs) {
  // A section at half the spine stands for the whole flange. If it cannot be evaluated or its end
  // tangent vanishes, flange_direction keeps its former value.
  const Vorn::BCurveData section(em0918(bs, 2, 0.5));
  double e[6];
  if (!section || !BcAt(section.get(), BcEnd(section.get()), e, 1)) return;
  double unit[3];
  if (M::unit(e + 3, 1e-10, unit)) M::copy(unit, d->flange_direction);
}

}  // namespace

extern "C" {

// Returns 1 when enough sampled points lie on the sheet. It returns 0 if one is found off it and
// also when the question cannot be settled, in which case SFLANGE_ask_spine projects the curve.
int SFLANGE_curve_on_base_sheet(SFLANGE_data_t* d, int* error) {
  *error = 0;
  if (d->flange_type != 0 || !d->curves[0]) return 0;
  int n = 0;
  Vorn::KernelArray<int> faces;
  if (KernelCode([&] { return VX_BODY_ask_faces(d->base_sheet, &n, faces.out()); }) != 0 || n < 1) return 0;
  double l[2], p[3];
  if (!Limits(d->curves[0], l)) return 0;
  int on = 0;
  auto classify = [&](double t) {
    // A point that cannot be evaluated gets a value that counts neither for nor against the curve.
    if (!At(d->curves[0], t, p)) return 3;
    return SFLANGE_project_pt_on_faces(p, n, faces.get(), d->distance_tol, 1e-5);
  };
  const int middle = classify(0.5 * (l[0] + l[1]));
  if (middle == 2) return 0;
  if (middle == 1) on = 1;
  // The ten samples include both ends. Three hits settle the matter, and the middle point counts
  // as one: if it lies on the sheet, two more are enough.
  for (int j = 0; j < 10; ++j) {
    const int at = classify(l[0] + j * (l[1] - l[0]) / 9.0);
    if (at == 2) return 0;
    if (at == 1 && ++on == 3) return 1;
  }
  return 0;
}

// Returns the spine with owned at 0 when it is the record's and at 1 when the caller must free it.
// It also changes the record: the first curve may be replaced by its projection, and the reference
// vector is made unit for ref_dir 1.
OZ_CURVE_struct_s* SFLANGE_ask_spine(SFLANGE_data_t* d, int* owned, int* error) {
  *owned = 0;
  *error = 0;
  if (d->spine_curve) return d->spine_curve;
  Vorn::CurveRecord spine;
  if (d->flange_type == 0 || d->curve_count < 2) {
    if (!d->curves[0]) {
      *error = 1;
      return nullptr;
    }
    // The projection is done once for each record. The flag is set even if the curve already lay
    // on the sheet, so neither the test nor the projection is repeated.
    if (!d->curve_projected) {
      const bool along_faces = d->ref_dir == 0 || d->ref_dir == 2 || d->ref_dir == 3;
      if (d->flange_type == 0 && along_faces && SFLANGE_curve_on_base_sheet(d, error) == 0) {
        double l[2], start[3];
        double tolerances[2] = {d->distance_tol, d->angle_tol};
        if (!Limits(d->curves[0], l) || !At(d->curves[0], l[0], start)) {
          *error = 1;
          return nullptr;
        }
        int ifail = 0;
        BCURVE_DATA* projected = SFLANGE_project_curve_to_body(d->base_sheet, d->curves[0], d->curves[0],
                                                               d->ref_dir != 0, d->ref_vector, start, tolerances,
                                                               &ifail);
        if (!projected || ifail) {
          ev0952(projected);
          *error = ifail ? ifail : 1;
          return nullptr;
        }
        // The projection was computed from the curve in slot 0, so that curve is freed after the
        // new one exists.
        ReplaceCurve(&d->curves[0], ev09p1(projected));
      }
      d->curve_projected = 1;
    }
    int failed = 0;
    // Converting to a B-curve gives the spine a curve of its own, independent of the control
    // curve.
    BCURVE_DATA* bc = em0960(d->curves[0], 1, &failed);
    if (!bc || failed) {
      ev0952(bc);
      *error = failed ? failed : 1;
      return nullptr;
    }
    spine.reset(ev09p1(bc));
  } else if (d->curve_count == 2) {
    if (d->algorithm_version >= 40 && d->flange_type == 1) {
      spine.reset(ev_copy_curve(d->curves[0]));
      if (!spine) {
        *error = 1;
        return nullptr;
      }
      // Only ref_dir 1 needs the flattening below, so the copy goes back as it is.
      if (d->ref_dir != 1) {
        *owned = 1;
        return spine.release();
      }
    } else {
      const int saved = d->fit_mode;
      BCURVE_DATA* fitted = SFLANGE_fit_section_curve(d, SFLANGE_FIT_parent_offset, error);
      // The fit sets fit_mode for its callback, so the caller's value is put back whether or not
      // the fit succeeded.
      d->fit_mode = saved;
      if (!fitted || *error) {
        ev0952(fitted);
        if (!*error) *error = 1;
        return nullptr;
      }
      spine.reset(ev09p1(fitted));
    }
  } else {
    int failed = 0;
    BCURVE_DATA* bc = d->curves[2] ? em0960(d->curves[2], 1, &failed) : nullptr;
    if (!bc || failed) {
      ev0952(bc);
      *error = 1;
      return nullptr;
    }
    spine.reset(ev09p1(bc));
  }
  if (d->ref_dir == 1) {
    // Flattened along the reference direction onto the plane through the
    // origin normal to it.
    if (M::length(d->ref_vector) < 1e-10) {
      *error = 1;
      return nullptr;
    }
    // The vector is made unit in the record itself. SFLANGE_section_points later removes
    // components along it without scaling, which is correct for a unit vector alone.
    M::unit(d->ref_vector, 1e-10, d->ref_vector);
    int count = 0;
    double box[12], extents[3];
    // The box's first axis becomes the frame's first row, so a curve with no extent along it gives
    // no usable direction.
    if (BoxCurve(spine.get(), nullptr, &count, box, extents) != 0 || count < 1 || std::fabs(extents[0]) < 1e-10) {
      *error = 1;
      return nullptr;
    }
    M::Orientation rows{};
    M::copy(box + 3, rows.row(0));
    M::copy(d->ref_vector, rows.row(2));
    double frame[9];
    rows.store(frame);
    if ((*error = BSRF_get_a_mtx(frame)) != 0) return nullptr;
    int failed = 0;
    const Vorn::BCurveData bc(em0960(spine.get(), 1, &failed));
    const double origin[3] = {0, 0, 0};
    if (!bc || failed || ev0940_x(bc.get(), 0, frame, origin, 1.0, 0) != 0) {
      *error = 1;
      return nullptr;
    }
    // In this frame the third coordinate is the height along the reference vector. Zeroing it in
    // each four-value pole flattens the curve whatever the weights: (3, 4, 7, 1) becomes (3, 4, 0,
    // 1). The next call turns the curve back.
    for (int i = 0; i < bc->num_poles; ++i) bc->poles[4 * i + 2] = 0.0;
    ev0940_x(bc.get(), 1, frame, origin, 1.0, 0);
    // bc frees its curve at the end of this block, so the spine is built on a copy.
    spine.reset(ev09p1(BCEV_copy(bc.get())));
  }
  *owned = 1;
  return spine.release();
}

// Lengthens the first curve at one end by four radii and then the second curve until it is level
// with the new end. The end point and tangent are read before the extension, as the new end is
// computed from them.
int SFLANGE_extend_control_curves(SFLANGE_data_t* d, int at_start) {
  double l[2], e[6];
  if (!Limits(d->curves[0], l) || evcrve(d->curves[0], 1, at_start ? l[0] : l[1], e) != 0) return 1;
  double t[3];
  if (!M::unit(e + 3, 1e-10, t)) return 1;
  const double grow = 4.0 * d->radius;
  if (const int code = SFLANGE_extend_curve_linear(&d->curves[0], at_start ? grow : 0.0, at_start ? 0.0 : grow,
                                                   &d->distance_tol))
    return code;
  double end[3], x[3], ex[3];
  M::add_scaled(e, at_start ? -grow : grow, t, end);
  double l1[2];
  if (!Limits(d->curves[1], l1) || !At(d->curves[1], at_start ? l1[0] : l1[1], x)) return 1;
  M::difference(x, end, ex);
  // Measures along the tangent how far the second curve falls short of the first curve's new end.
  // With a radius of 2.5 the first grows by 10; a second curve that ended level with it gives 10
  // at the start or -10 at the end, and grows by 10 as well. One that already reaches further gets
  // no extension.
  const double f = M::dot(t, ex);
  const double start_length = at_start && f >= d->distance_tol ? f : 0.0;
  const double end_length = !at_start && f <= d->distance_tol ? std::fabs(f) : 0.0;
  return SFLANGE_extend_curve_linear(&d->curves[1], start_length, end_length, &d->distance_tol);
}

// Sweeps the radius sections and, when extend is set, lengthens the control curves and sweeps
// again until the apex curve ends on face edges. It leaves the start, apex and end curves in the
// record. A null result without an error is possible when no surface could be swept; the caller
// owns a surface that is returned.
BSURF_DATA* SFLANGE_build_radius_surface(SFLANGE_data_t* d, int* error) {
  *error = 0;
  if (d->base_sheet && !BaseFacesOfSheet(d)) {
    *error = 1;
    return nullptr;
  }
  // The fits inside the loop overwrite fit_mode, while the fallback further down still needs the
  // value the caller set.
  const int entry_fit_mode = d->fit_mode;
  BSurfRecord bs;
  for (int checks = 0;; ++checks) {
    const PassFields saved(d);
    OZ_CURVE_struct_s* aside = nullptr;  // the spine of flange type 2, put aside for the pass
    auto put_back_spine = [&] {
      if (d->flange_type != 2 || !aside) return;
      ReplaceCurve(&d->spine_curve, aside);
      aside = nullptr;
    };
    if (d->flange_type != 0) {
      // Value 4 means that the flange takes its reference direction from the parent; restore
      // brings the 4 back.
      if (d->flange_type == 1 && d->ref_dir == 4) d->ref_dir = d->parent_ref_dir;
      int code = 0;
      SFLANGE_compute_base_curves(d, &code);
      if (code) {
        saved.restore();
        *error = code;
        return nullptr;
      }
      d->curve_count = 2;
      if (d->flange_type == 1) {
        if (d->start_curve) {
          // The curve record takes the B-curve over, so the field is cleared without freeing.
          // Slots 2 and 3 are where the type 1 section looks for the parent's centre and base
          // points.
          ReplaceCurve(&d->curves[2], ev09p1(d->start_curve));
          d->start_curve = nullptr;
          d->curve_count = 3;
        }
        if (d->apex_curve) {
          ReplaceCurve(&d->curves[3], ev09p1(d->apex_curve));
          d->apex_curve = nullptr;
          d->curve_count = 4;
        }
        // Dropping the spine makes SFLANGE_ask_spine derive a new one from the first curve, which
        // the base-curve step may have changed.
        if (d->algorithm_version >= 40) ReplaceCurve(&d->spine_curve, nullptr);
      } else if (d->flange_type == 2) {
        if (d->end_curve) {
          ReplaceCurve(&d->curves[2], ev09p1(d->end_curve));
          d->end_curve = nullptr;
          d->curve_count = 3;
        }
        // With the field empty SFLANGE_ask_spine derives a spine from the control curves; the
        // flange's own spine returns after the pass.
        aside = d->spine_curve;
        d->spine_curve = nullptr;
      }
      int flip = 0, side = 0, offset_side = 0;
      SFLANGE_side_test(d, d->curves[2], &flip, &side, &offset_side);
      d->flip_dir = flip;
      d->section_side = side;
      // Chosen so that flip_side and flip_dir differ exactly when side is 1, the rule by which
      // RadiusOnFaces derives section_side. With flip 1 and side 1, flip_side becomes 0.
      if (d->flange_type == 2) d->flip_side = side == 0 ? flip : !flip;
    }
    int owned = 0, code = 0;
    OZ_CURVE_struct_s* spine = SFLANGE_ask_spine(d, &owned, &code);
    if (!spine || code) {
      if (owned) evcrvf(spine);
      put_back_spine();
      saved.restore();
      *error = code ? code : 1;
      return nullptr;
    }
    if (owned) d->spine_curve = spine;
    Limits(spine, d->spine_range);
    std::copy(d->spine_range, d->spine_range + 2, d->used_range);
    // Set before the sweep so that the fits below keep this used range instead of finding it anew.
    d->curves_valid = 1;
    d->surface_pass = 0;
    d->length = 0.0;
    // The profile follows the first curve, which grows between passes, so it is rebuilt each time.
    // With a single base face the sections take the normal from the face list.
    BSRF_seg_prof_free_data(d->seg_profile_data);
    d->seg_profile_data = nullptr;
    if (d->base_face_count > 1 && d->algorithm_version >= 40 &&
        (d->ref_dir == 0 || d->ref_dir == 2 || d->ref_dir == 3)) {
      const std::vector<tag_t> faces(d->base_faces, d->base_faces + d->base_face_count);
      BSRF_seg_prof_on_faces(d->curves[0], d->base_face_count, faces.data(), d->distance_tol, &d->seg_profile_data);
    }
    const double tolerances[3] = {2.0 * d->distance_tol, d->angle_tol, d->angle_tol};
    const BSRF_sec_options_t options{{0, 0}, 0, 11, d->loft_method, d->algorithm_version};
    const int pair[2] = {d->loft_method == 11 ? 3 : 0, 0};
    double range[2] = {1.0, 1.0};
    int status = -1;
    bs.reset(BSRF_cre_sec_bsurf(d, SFLANGE_section_cb, d->spine_curve, d->curve_count, d->curves, tolerances,
                                &options, pair, range, &status));
    code = SweepCode(status, false);
    // The sweep may cover less than the whole spine; later sections and fits have to stay within
    // what it reports.
    if (!code) std::copy(range, range + 2, d->used_range);
    if (code) bs.reset();
    if (bs) {
      // The section parameter runs from the touch point at 0 to the far side of the arc at 1, so
      // these two lines are the surface's long edges.
      Replace(&d->apex_curve, em0918(bs.get(), 1, 0.0));
      Replace(&d->end_curve, em0918(bs.get(), 1, 1.0));
      code = RadiusCentres(d, bs.get());
      if (!code) FlangeDirection(d, bs.get());
    } else if (!code) {
      // No surface and no error: the caller's fit mode says which curves are wanted, with 2 for
      // the apex curve, 3 for the end curve and 4 for both.
      if (entry_fit_mode == 2 || entry_fit_mode == 4) {
        int e = 0;
        Replace(&d->apex_curve, SFLANGE_fit_section_curve(d, SFLANGE_FIT_touch, &e));
      }
      if (entry_fit_mode == 3 || entry_fit_mode == 4) {
        int e = 0;
        Replace(&d->end_curve, SFLANGE_fit_section_curve(d, SFLANGE_FIT_side, &e));
      }
      d->fit_mode = entry_fit_mode;
    }
    put_back_spine();
    // Counting from 0, this ends the loop after the sixth build even if the ends are still open,
    // and the last surface is kept.
    if (code || !d->extend || checks >= 5) {
      saved.restore();
      *error = code;
      break;
    }
    const OZ_CURVE_struct_s* apex = d->apex_curve ? ev09p1(d->apex_curve) : nullptr;
    double distances[2];
    SFLANGE_ends_on_face_edges(d->base_faces, d->base_face_count, apex, d->distance_tol, &d->start_on_edge,
                               &d->end_on_edge, &distances[0], &distances[1]);
    // The record was made around the apex B-curve, which stays with d, so the record alone is
    // freed.
    ev0951(const_cast<OZ_CURVE_struct_s*>(apex));
    if (d->start_on_edge && d->end_on_edge) {
      saved.restore();
      break;
    }
    // Grow the control curves at the open ends and build again.
    bs.reset();
    Replace(&d->start_curve, nullptr);
    Replace(&d->apex_curve, nullptr);
    Replace(&d->end_curve, nullptr);
    // Type 0 has one control curve to lengthen. The other types must lengthen two and keep them
    // level, which SFLANGE_extend_control_curves does.
    if (d->flange_type == 0) {
      const double grow = 4.0 * d->radius;
      code = SFLANGE_extend_curve_linear(&d->curves[0], d->start_on_edge ? 0.0 : grow, d->end_on_edge ? 0.0 : grow,
                                         &d->distance_tol);
    } else {
      if (!d->start_on_edge) code = SFLANGE_extend_control_curves(d, 1);
      if (!code && !d->end_on_edge) code = SFLANGE_extend_control_curves(d, 0);
    }
    // The old spine was derived from the shorter curves, so keeping it would repeat the same
    // sweep.
    ReplaceCurve(&d->spine_curve, nullptr);
    // Restored before the next round takes its snapshot, or the values changed for this pass would
    // be saved as the record's own.
    saved.restore();
    if (code) {
      *error = code;
      break;
    }
    owned = 0;
    spine = SFLANGE_ask_spine(d, &owned, &code);
    if (!spine || code) {
      if (owned) evcrvf(spine);
      *error = code ? code : 1;
      break;
    }
    if (owned) d->spine_curve = spine;
  }
  if (*error) {
    // On success the profile stays in the record for later sections; on failure it is dropped, and
    // bs frees whatever surface it holds.
    BSRF_seg_prof_free_data(d->seg_profile_data);
    d->seg_profile_data = nullptr;
    return nullptr;
  }
  if (d->algorithm_version >= 63 && d->flange_type != 0 && bs) {
    if ((*error = SFLANGE_check_gap_tube(d)) != 0) return nullptr;
  }
  return bs.release();
}

void SFLANGE_isocline_ref_point(const SFLANGE_data_t* d, double point[3]) {
  double a[6], b[3], dd[3], n[3];
  if (!BcAt(d->start_curve, BcStart(d->start_curve), a, 1) || !BcAt(d->apex_curve, BcStart(d->apex_curve), b)) {
    M::copy(a, point);
    return;
  }
  // The reference point lies a quarter turn from the touch point, on the side given by
  // section_side. With the centre at the origin, the tangent along z and the touch point at (-2,
  // 0, 0), it is (0, 2, 0) when section_side is set and (0, -2, 0) when not.
  M::difference(a, b, dd);
  const double l = M::length(dd);
  if (d->section_side)
    M::cross(a + 3, dd, n);
  else
    M::cross(dd, a + 3, n);
  // A tangent parallel to the radius, or a radius of no length, gives no direction, so the centre
  // itself is returned.
  if (!M::unit(n, 1e-10, n)) {
    M::copy(a, point);
    return;
  }
  M::add_scaled(a, l, n, point);
}

// Tests whether the isocline lies on the flange's side of the touch line at both ends and spans
// the same length as the guiding curve. Returns 0 or SFLANGE_ERR_section_side, also when a curve
// is missing or cannot be evaluated.
int SFLANGE_check_isocline_side(const SFLANGE_data_t* d, double t) {
  const BCURVE_DATA *r = d->ref_end_curve, *s = d->start_curve, *a = d->apex_curve;
  const OZ_CURVE_struct_s* g = d->flange_type != 0 ? d->curves[2] : d->curves[0];
  if (!r || !s || !a || !g) return SFLANGE_ERR_section_side;
  double p[3], q[3];
  if (!BcAt(r, BcStart(r), p) || !BcAt(r, BcEnd(r), q)) return SFLANGE_ERR_section_side;
  double s0[3], s1[3], b0[3], b1[3];
  if (!BcAt(s, BcStart(s), s0) || !BcAt(s, BcEnd(s), s1) || !BcAt(a, BcStart(a), b0) || !BcAt(a, BcEnd(a), b1))
    return SFLANGE_ERR_section_side;
  // When the isocline's ends meet, they would give one point for both ends of the flange, and the
  // comparisons below need one for each.
  if (d->algorithm_version >= 90 && M::distance(p, q) < d->distance_tol) {
    // A closed isocline: its points nearest to the centre curve's ends.
    const Vorn::CurveRecord rr(ev09p1(BCEV_copy(r)));
    double near0[7], near1[7];
    if (!rr || em015c(rr.get(), s0, near0) != 0 || em015c(rr.get(), s1, near1) != 0) return SFLANGE_ERR_section_side;
    M::copy(near0 + 1, p);
    M::copy(near1 + 1, q);
  }
  double c0[7], c1[7], t0[3], t1[3];
  if (em015c(g, p, c0) != 0 || em015c(g, q, c1) != 0 || !M::unit(c0 + 4, 1e-10, t0) || !M::unit(c1 + 4, 1e-10, t1))
    return SFLANGE_ERR_section_side;
  double pa[3], ba[3], qa[3], bb[3], x[3], y[3];
  M::difference(p, s0, pa);
  M::difference(b0, s0, ba);
  M::difference(q, s1, qa);
  M::difference(b1, s1, bb);
  M::cross(pa, ba, x);
  M::cross(qa, bb, y);
  // The signs of m and k tell to which side of the touch direction the isocline is turned at the
  // start and at the end. With the tangent along z, the touch direction (1, 0, 0) and the isocline
  // at (1, 1, 0) from the centre, m is -1. A positive along means that at the end it is less than
  // a quarter turn from the touch direction.
  const double m = M::dot(t0, x), k = M::dot(t1, y), along = M::dot(bb, qa);
  // Opposite signs mean that the isocline changes sides along the flange. The two tests after it
  // refuse a curve that is on the wrong side throughout.
  if (m * k < 0 && along > 0) return SFLANGE_ERR_section_side;
  if (d->section_side && m < 0 && k < 0 && along > 0) return SFLANGE_ERR_section_side;
  if (!d->section_side && m > 0 && k > 0 && along > 0) return SFLANGE_ERR_section_side;
  double pc[3], qc[3];
  M::difference(p, c0 + 1, pc);
  M::difference(q, c1 + 1, qc);
  // Each end must lie close to the plane normal to the guiding curve at its nearest point; a
  // larger offset along the tangent means the isocline stops short or runs past. With t = 0.01 the
  // limit is 0.02.
  if (std::fabs(M::dot(t0, pc)) > 2 * t || std::fabs(M::dot(t1, qc)) > 2 * t) return SFLANGE_ERR_section_side;
  return 0;
}

// Makes a sheet body from the tube, imprints the isocline for the reference direction and angle on
// its faces, and joins the edges into ref_end_curve. Returns 0 or a code.
int SFLANGE_imprint_isocline(SFLANGE_data_t* d, const BSURF_DATA* tube) {
  int status = 0, warning = 0;
  const int made = tube ? pxbsby_a(tube, 0, 0, &warning, &status) : 0;
  if (!made || status) return 1;
  // The sheet is needed for the imprint alone, and this holder disposes of it on each return.
  const Vorn::ScratchEntity sheet(made);
  int n = 0;
  Vorn::KernelArray<int> faces;
  if (KernelCode([&] { return VX_BODY_ask_faces(made, &n, faces.out()); }) != 0 || n < 1) return 1;
  double direction[3];
  M::scale(d->ref_vector, d->flip_dir ? -1.0 : 1.0, direction);
  double angle = d->angle;
  if (d->angle_law_id) {
    // The law is read at 0 and that one value serves the whole isocline.
    double value[4] = {0, 0, 0, 0};
    MODL_law_ev_e(d->angle_law_id, 0, 0.0, value);
    angle = value[0];
  }
  angle *= kRadians;
  double a0[3], b0[3], ab[3];
  if (BcAt(d->start_curve, BcStart(d->start_curve), a0) && BcAt(d->apex_curve, BcStart(d->apex_curve), b0)) {
    M::difference(a0, b0, ab);
    // The angle's sign follows the direction from touch point to centre, so that the same setting
    // leans the flange the same way whichever side the tube lies on.
    if (M::dot(ab, direction) > 0) angle = -angle;
  }
  // The tolerance is scaled to kernel units. From version 61 a quarter is used, so 0.01 becomes
  // 0.0025 before scaling, which leaves room for the later joining at the full tolerance.
  double tolerance = d->distance_tol * pxsfac[0];
  if (d->algorithm_version >= 61) tolerance *= 0.25;
  const VX_VECTOR_s dir{direction[0], direction[1], direction[2]};
  VX_FACE_imprint_cus_isoclin_o_s options = VX_FACE_imprint_cus_isoclin_o_m;
  int count = 0;
  Vorn::KernelArray<int> edges;
  const int code = Vorn::Error::report_and_continue(
      __FILE__, __LINE__,
      [&] { return VX_FACE_imprint_cus_isoclin(n, faces.get(), &dir, angle, tolerance, &options, &count, edges.out()); },
      {Vorn::Error::passes_unless_kernel});
  if (code || count < 2) return SFLANGE_ERR_section_side;
  double reference[3];
  SFLANGE_isocline_ref_point(d, reference);
  int error = 0;
  BCURVE_DATA* joined = SFLANGE_edges_to_bcurve(count, 0, edges.get(), d->curves[0], reference, &d->distance_tol,
                                                &error);
  if (!joined || error) {
    ev0952(joined);
    return SFLANGE_ERR_section_side;
  }
  // Stored before the side test because the test reads the curve from the record. A refused
  // isocline therefore stays in ref_end_curve while the error goes back.
  Replace(&d->ref_end_curve, joined);
  return SFLANGE_check_isocline_side(d, d->distance_tol);
}

// Returns a tube the caller owns and keeps a second one in the record. It runs the radius pass
// first, so the start, apex and end curves are renewed too.
BSURF_DATA* SFLANGE_create_tube(SFLANGE_data_t* d, int* error) {
  *error = 0;
  const FitVersion version(d->algorithm_version);
  d->fit_mode = SFLANGE_FIT_none;
  int owned = 0;
  OZ_CURVE_struct_s* spine = SFLANGE_ask_spine(d, &owned, error);
  if (!spine || *error) {
    if (owned) evcrvf(spine);
    if (!*error) *error = 1;
    return nullptr;
  }
  if (owned) d->spine_curve = spine;
  // This clears the record's spine even if the record held it before the call, so callers have to
  // ask for the spine again, as SFLANGE_update_flange does.
  auto drop_spine = [&] { ReplaceCurve(&d->spine_curve, nullptr); };
  double box[2];
  // Both bounds inside the tolerance mean that the radius is zero along the whole flange; a law
  // that touches zero at one place passes.
  if (LawBox(d->radius_law_id, box) && std::fabs(box[0]) < d->distance_tol && std::fabs(box[1]) < d->distance_tol) {
    drop_spine();
    *error = SFLANGE_ERR_zero_radius;
    return nullptr;
  }
  d->fit_mode = SFLANGE_FIT_none;
  // The surface is thrown away; the pass is run for the curves it leaves in the record.
  ev4350(SFLANGE_build_radius_surface(d, error));
  BSURF_DATA* tube = nullptr;
  if (!*error && d->start_curve && d->end_curve) {
    Shared rails;
    rails.add(d->start_curve);
    rails.add(d->end_curve);
    const double tolerances[2] = {d->distance_tol, d->angle_tol};
    // A varying radius beside a parent takes the tube from the two parent curves in slots 2 and 3.
    // Otherwise the start and end curves together with the radius define it.
    if (d->flange_type == 1 && d->radius_law_id && !SFLANGE_law_is_constant(d->radius_law_id, d->distance_tol)) {
      const int options[5] = {0, 0, 1, 0, 90};
      tube = BSRF_tube_by_2_cvs(d->curves[2], d->curves[3], d->spine_curve, options, 0.0, tolerances, error);
    } else {
      tube = SFLANGE_conic_tube(d->spine_curve, rails.curves[0], rails.curves[1], d->radius_law_id, d->radius,
                                tolerances, d->algorithm_version, error);
    }
    if (*error || !tube) {
      ev4350(tube);
      tube = nullptr;
      if (!*error) *error = 1;
    }
  } else if (!*error) {
    *error = 1;
  }
  drop_spine();
  if (!tube) return nullptr;
  // The record keeps a copy of the tube over [0, 1] x [0, 1].
  const Vorn::Owned<SURF, evsrff> held(SURF_create_bsurf(tube));
  // The unit ranges let SFLANGE_tube_normal_near use its 0-to-1 fraction directly as a surface
  // parameter.
  double whole[4] = {0.0, 1.0, 0.0, 1.0};
  ev4350(d->tube_surface);
  d->tube_surface = held ? em4341(held.get(), whole) : nullptr;
  // held has taken the tube's data over and frees it on return, so the caller gets a surface
  // extracted from it.
  return held ? em4341(held.get(), nullptr) : nullptr;
}

// Brings the curves up to date, finds the flange's end curve and sweeps the full sections. With
// output_type 1 it stops after the curves and returns null with no error, so callers must look at
// the error and not at the pointer.
BSURF_DATA* SFLANGE_update_flange(SFLANGE_data_t* d, int* error) {
  *error = 0;
  const FitVersion version(d->algorithm_version);
  Spine spine;
  spine.curve = SFLANGE_ask_spine(d, &spine.owned, error);
  if (!spine.curve || *error) {
    if (!*error) *error = 1;
    return nullptr;
  }
  double box[2];
  const auto zero_radius = [&] {
    return LawBox(d->radius_law_id, box) && std::fabs(box[0]) < d->distance_tol && std::fabs(box[1]) < d->distance_tol;
  };
  if (zero_radius()) {
    // Nothing is swept for a radius that is zero everywhere.
    *error = SFLANGE_ERR_zero_radius;
    return nullptr;
  }
  if (!(d->curves_valid && d->start_curve && d->end_curve && d->apex_curve)) {
    if (spine.owned) {
      // The spine passes to the record for the radius pass, and owned is cleared so that the two
      // do not free it twice.
      ReplaceCurve(&d->spine_curve, spine.curve);
      spine.owned = 0;
    }
    d->fit_mode = SFLANGE_FIT_none;
    // Directions 2 and 3 end the flange on an isocline, which is imprinted on a tube; the others
    // need the radius surface alone. Either result is freed, as the curves in the record are what
    // is wanted.
    const bool tube = d->ref_dir == 2 || d->ref_dir == 3;
    ev4350(tube ? SFLANGE_create_tube(d, error) : SFLANGE_build_radius_surface(d, error));
    spine.curve = nullptr;
    ReplaceCurve(&d->spine_curve, nullptr);
    if (*error) return nullptr;
    // The first pass may have lengthened the control curves, so the spine is derived again from
    // what they are now.
    spine.curve = SFLANGE_ask_spine(d, &spine.owned, error);
    if (!spine.curve || *error) {
      if (!*error) *error = 1;
      return nullptr;
    }
  }
  if (d->output_type != 1) {
    if ((d->ref_dir == 2 || d->ref_dir == 3) && d->tube_surface) {
      // Records below version 40 have no separate silhouette: the isocline at the angle is the one
      // extra curve.
      if (d->algorithm_version < 40) {
        *error = SFLANGE_imprint_isocline(d, d->tube_surface);
      } else if (d->angle_law_id ? SFLANGE_law_is_zero(d->angle_law_id, d->distance_tol)
                                 : std::fabs(d->angle) <= d->distance_tol) {
        *error = SFLANGE_imprint_isocline(d, d->tube_surface);
        // At angle 0 the isocline is itself the silhouette, so a copy serves as the fourth section
        // curve.
        if (!*error && d->ref_end_curve) Replace(&d->alt_end_curve, BCEV_copy(d->ref_end_curve));
      } else {
        // The silhouette (angle 0) first, then the isocline at the angle.
        const int law = d->angle_law_id;
        const double angle = d->angle;
        // The imprint reads its angle from the record, so angle and law are set to zero for the
        // silhouette and put back before the second call. A silhouette that fails is not an error;
        // alt_end_curve then stays as it was.
        d->angle_law_id = 0;
        d->angle = 0.0;
        const int silhouette = SFLANGE_imprint_isocline(d, d->tube_surface);
        d->angle_law_id = law;
        d->angle = angle;
        if (!silhouette && d->ref_end_curve) Replace(&d->alt_end_curve, BCEV_copy(d->ref_end_curve));
        *error = SFLANGE_imprint_isocline(d, d->tube_surface);
      }
    } else if (d->ref_dir == 0 && d->ref_face_count > 0) {
      const int saved = d->fit_mode;
      int e = 0;
      BCURVE_DATA* fitted = SFLANGE_fit_section_curve(d, SFLANGE_FIT_flange_start, &e);
      d->fit_mode = saved;
      // The fitted curve refines the flange's start on the reference faces. If the fit fails, the
      // sweep goes on with the curves at hand.
      if (fitted && !e)
        Replace(&d->ref_end_curve, fitted);
      else
        ev0952(fitted);
    }
  }
  if (!d->start_curve || !d->end_curve || !d->apex_curve) {
    if (!*error) *error = 1;
    return nullptr;
  }
  if (*error || d->output_type == 1) return nullptr;
  Shared sections;
  // The order is fixed: SFLANGE_section_points reads the centre, touch and end points from the
  // first three curves and the silhouette point from the fourth.
  sections.add(d->start_curve);
  sections.add(d->apex_curve);
  sections.add(d->ref_end_curve ? d->ref_end_curve : d->end_curve);
  if (d->alt_end_curve) sections.add(d->alt_end_curve);
  const double angle_tol = d->angle_tol < 1e-10 ? srfc1[1] : d->angle_tol;
  // Versions 12 to 39 trim the spine for each flange type, later ones for type 0 alone. If the cut
  // fails, the whole spine is used.
  if (d->algorithm_version >= 12 && (d->algorithm_version < 40 || d->flange_type == 0)) {
    OZ_CURVE_struct_s* cut = kpart_cv(spine.curve, d->used_range[0], d->used_range[1]);
    if (cut) {
      // The cut was made from the old spine, so that one is released afterwards.
      spine.reset();
      spine.curve = cut;
      spine.owned = 1;
    }
  }
  // Knots at the laws' breaks; whether the last insertion added any.
  int inserted = -1;
  auto insert_knots = [&](int law, int second) {
    OZ_CURVE_struct_s* knotted = nullptr;
    int status = 0;
    // Stays -1 when no law asked for knots, and otherwise becomes 1 if a new spine came back and 0
    // if not. The choice of sweep below treats -1 and 0 alike.
    inserted = SECSRF__ck_law_c0(spine.curve, law, second, angle_tol, &knotted, d->algorithm_version, &status) == 0 &&
               knotted;
    if (knotted) {
      spine.reset();
      spine.curve = knotted;
      spine.owned = 1;
    }
  };
  if (d->radius_law_id) {
    insert_knots(d->radius_law_id, 0);
    if (zero_radius()) {
      *error = SFLANGE_ERR_zero_radius;
      return nullptr;
    }
  }
  if (d->length_law_id && d->angle_law_id) {
    insert_knots(d->length_law_id, d->angle_law_id);
    // The length comes from the law in the sections, so this field merely records whether it
    // varies: bounds 2 and 5 set 1, equal bounds set 0.
    if (LawBox(d->length_law_id, box) && box[1] - box[0] >= d->distance_tol) {
      d->length = 1.0;
    } else {
      d->length = 0.0;
      if (d->output_type == 2 && std::fabs(box[0]) < d->distance_tol) {
        *error = SFLANGE_ERR_no_length;
        return nullptr;
      }
    }
  }
  const int merge = d->merge;
  // One merged surface is made only if merging is asked for and no knots went in at a law's break;
  // otherwise the maker for several pieces is used with merge cleared for the sweep.
  const bool single = d->merge && inserted <= 0;
  int merge_code = single ? 11 : 0;
  if (d->output_type == 2) merge_code = 0;
  if (!single) d->merge = 0;
  d->curves_valid = 1;
  // From here the sections read their points from the given curves instead of constructing arcs on
  // the faces.
  d->surface_pass = 1;
  const double tolerances[3] = {2.0 * d->distance_tol, d->angle_tol, d->angle_tol};
  const BSRF_sec_options_t options{{0, 0}, 0, merge_code, d->loft_method, d->algorithm_version};
  const int pair[2] = {d->loft_method == 11 ? 3 : 0, 0};
  double range[2] = {1.0, 1.0};
  int status = 0;
  BSurfRecord surface(
      single ? BSRF_cre_sec_bsurf(d, SFLANGE_section_cb, spine.curve, sections.count, sections.curves, tolerances,
                                  &options, pair, range, &status)
             : BSRF_cre_m_sec_bsurf(d, SFLANGE_section_cb, spine.curve, sections.count, sections.curves, tolerances,
                                    &options, pair, range, &status));
  // The setting is the user's, so it is put back before the status is looked at.
  d->merge = merge;
  *error = SweepCode(status, true);
  // The profile served the sections of this sweep and is dropped on success and failure alike.
  BSRF_seg_prof_free_data(d->seg_profile_data);
  d->seg_profile_data = nullptr;
  if (*error) return nullptr;
  if (d->algorithm_version >= 60 && d->output_type == 0 && surface) {
    if ((*error = SFLANGE_check_flange_length(d, surface.get())) != 0) return nullptr;
  }
  // The line at section parameter 0 is kept as the flange's edge curve; from version 50 on, output
  // type 2 leaves the former one in place.
  if (surface && (d->algorithm_version < 50 || d->output_type != 2)) Replace(&d->edge_curve, em0918(surface.get(), 1, 0.0));
  return surface.release();
}

// Gives a frame at the fraction x with its origin on the centre curve and its axes taken from the
// directions to the touch and end points and from the spine. It builds the radius surface first if
// the record lacks the curves. Returns 0 on success.
int SFLANGE_eval_local_csys(SFLANGE_data_t* d, double x, double origin[3], double axes[9]) {
  const FitVersion version(d->algorithm_version);
  Spine spine;
  int code = 0;
  spine.curve = SFLANGE_ask_spine(d, &spine.owned, &code);
  if (!spine.curve || code) return code ? code : 1;
  if (!(d->curves_valid && d->start_curve && d->end_curve && d->apex_curve)) {
    if (spine.owned) {
      ReplaceCurve(&d->spine_curve, spine.curve);
      spine.owned = 0;
    }
    d->fit_mode = SFLANGE_FIT_none;
    ev4350(SFLANGE_build_radius_surface(d, &code));
    // The builder leaves its spine in the record. It is moved into the local holder and the field
    // cleared, so it is freed once, at the end of this call.
    spine.curve = d->spine_curve;
    spine.owned = spine.curve != nullptr;
    d->spine_curve = nullptr;
    if (code || !spine.curve) return 1;
  }
  if (!d->start_curve || !d->end_curve || !d->apex_curve) return 1;
  Shared given;
  given.add(d->start_curve);
  given.add(d->apex_curve);
  given.add(d->alt_end_curve ? d->alt_end_curve : d->end_curve);
  BCURVE_DATA* refitted[3] = {nullptr, nullptr, nullptr};
  const double tolerances[2] = {d->distance_tol, d->angle_tol};
  Vorn::CurveRecord fitted[3];
  const OZ_CURVE_struct_s* c[3] = {given.curves[0], given.curves[1], given.curves[2]};
  // Refitting against the first curve is meant to let one fraction x hit the same section on all
  // three. If it fails, the given curves are used, and a single missing result falls back by
  // itself.
  if (d->curves[0] && crvfit_spine(given.curves, 3, d->curves[0], 1, tolerances, refitted) == 0) {
    for (int i = 0; i < 3; ++i) {
      fitted[i].reset(refitted[i] ? ev09p1(refitted[i]) : nullptr);
      if (fitted[i]) c[i] = fitted[i].get();
    }
  }
  double s[6];
  // The spine is read over the used range, the stretch the sections cover, and s + 3 gives its
  // direction there.
  if (evcrve(spine.curve, 1, (1 - x) * d->used_range[0] + x * d->used_range[1], s) != 0) return 1;
  double l[3][2], p0[3], p1[3], p2[3];
  for (int i = 0; i < 3; ++i)
    if (!Limits(c[i], l[i])) return 1;
  auto at = [&](int i, double p[3]) { return At(c[i], l[i][0] + x * (l[i][1] - l[i][0]), p); };
  if (!at(0, p0) || !at(1, p1)) return 1;
  if (d->alt_end_curve) {
    // The silhouette is read at its point nearest to the centre, so the result does not depend on
    // how its own parameter runs.
    double nearest[7];
    if (em015c(c[2], p0, nearest) != 0) return 1;
    M::copy(nearest + 1, p2);
  } else if (!at(2, p2)) {
    return 1;
  }
  M::copy(p0, origin);
  double a[3], b[3], t[3];
  M::difference(p1, p0, a);
  M::difference(p2, p0, b);
  M::copy(s + 3, t);
  if (d->ref_dir == 2 || d->ref_dir == 3) {
    double tv[3], normal[3];
    M::cross(t, d->ref_vector, tv);
    // The double cross product is the spine tangent without its part along the reference vector: t
    // = (1, 0, 1) with the vector along z gives (1, 0, 0). A spine parallel to the vector leaves
    // nothing, and the call fails at the unit step.
    M::cross(d->ref_vector, tv, normal);
    if (M::dot(normal, s + 3) <= 0) M::scale(normal, -1.0, normal);
    if (!M::unit(normal, 1e-10, t)) return 1;
    // Both directions are brought into the plane normal to the new t, so that the frame is
    // measured in the plane containing the reference vector.
    M::add_scaled(b, -M::dot(b, t), t, b);
    M::add_scaled(a, -M::dot(a, t), t, a);
    M::unit(b, 1e-10, b);
    M::unit(a, 1e-10, a);
  }
  double ba[3];
  M::cross(b, a, ba);
  // Turns t so that b, a and t form a right-handed set: with b along x and a along y, a t of -z
  // becomes z.
  if (M::dot(t, ba) < 0) M::scale(t, -1.0, t);
  double rows[9];
  M::Orientation frame{};
  M::copy(b, frame.row(0));
  M::copy(a, frame.row(1));
  M::copy(t, frame.row(2));
  frame.store(rows);
  // The directions to the touch and end points need not be at right angles, so the rows are made
  // into a proper frame before the axes are read from them.
  if ((code = BSRF_get_a_mtx(rows)) != 0) return code;
  frame = M::Orientation::of(rows);
  M::Orientation result{};
  M::scale(frame.row(1), -1.0, result.row(0));
  M::copy(frame.row(0), result.row(1));
  M::scale(frame.row(2), -1.0, result.row(2));
  result.store(axes);
  return 0;
}

}  // extern "C"
