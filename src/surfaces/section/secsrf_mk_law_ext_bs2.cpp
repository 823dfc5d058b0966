// The multi-patch law extension: the base curve cut at its discontinuities,
// the far side of each piece approximated by a B-curve, one lofted patch per
// piece, corner patches over the gaps, and the patches made sheets and sewn.


#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "curve_samples/optcrv_queries.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_sampler.h"
#include "curve_samples/optcrv_utils_conversions.h"
#include "curve_samples/optcrv_utils_entity_helpers.h"
#include "curve_samples/optcrv_utils_normals.h"
#include "curve_samples/optcrv_utils_sheets.h"
#include "curves/fit/tq_curve_factory.h"
#include "docshape/refit.h"
#include "docutil/ruled_sheet.h"
#include "featurebase/feature_record.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "laws/modl_law_rd_ini.h"
#include "laws/modl_refit.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bsurface_ops.h"
#include "reckon/law_extension.h"
#include "reckon/procedural_approx.h"
#include "reckon/spine_limits.h"
#include "sheets/asc/asc.h"
#include "shapes/dirr.h"
#include "splinework/fit.h"
#include "splinework/law_extension_curve.h"
#include "surfaces/section/secsrf.h"
#include "surfaces/section/secsrf_create.h"
#include "surfaces/section/secsrf_data.h"
#include "surfaces/section/secsrf_internal.h"
#include "surfaces/section/secsrf_law_ext.h"
#include "surfaces/section/flange/sflange_body.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "surfaces/section/secsrf_mk_law_ext_bs2_internal.h"

namespace M = Vorn::Math;


namespace secsrf {

// Takes a section data record through to a sheet body made of several extension patches.
// SECSRF__cre_law_ext_body prepares the inputs, fills the extension record, has
// SECSRF__compute_law_ext build the patches, makes a sheet of each one and sews them. The
// extension record borrows the caller's curves, laws and refit data, and the curve evaluator reads
// that same record during the build. A status of -1 is a warning that still delivers patches.
// RefitLawExtension swaps a surface for its refitted form and adds the outcome to the refit
// totals.
int RefitLawExtension(REBUILD_data_s* refit, int version, BSURF_DATA** bs) {
  int status = 0;
  REBUILD_data_s* flipped = nullptr;
  REBUILD_init_api_data(0, &flipped);
  // The flip overwrites this pointer with the refit data's own texts. It is kept so that the
  // release below meets the texts this copy was made with.
  char** own_texts = flipped->tolerance_texts;
  MODL_refit_flip_rb_data(flipped, refit);
  BSURF_DATA* rebuilt = MODL_refit_split_rb_bs(*bs, flipped, 0, &status);
  flipped->tolerance_texts = own_texts;  // the copied texts stay the refit data's
  // The refit is counted on the feature's record.
  refit->refit_count += flipped->refit_count;
  refit->refit_warnings += flipped->refit_warnings;
  refit->refit_failures += flipped->refit_failures;
  // Counts add up over the patches, but the deviation keeps the worst: 0.002 followed by 0.005
  // leaves 0.005.
  refit->refit_deviation = std::max(refit->refit_deviation, flipped->refit_deviation);
  REBUILD_init_api_data(1, &flipped);
  // Without a rebuilt surface the old one stays in *bs and remains usable.
  if (rebuilt) {
    ev4350(*bs);
    *bs = rebuilt;
  }
  // From version 63 on, a refit status is not passed on. Before that it gives 101 if either
  // direction uses method 2, else 100, even when *bs was replaced.
  if (version < 63 && status != 0) return refit->u_method == 2 || refit->v_method == 2 ? 101 : 100;
  return 0;
}

}  // namespace secsrf

extern "C" {

// Made with new, so it must go back through SECSRF__release_law_ext_data and not SM_free.
SECSRF_law_ext_data_t* SECSRF__new_law_ext_data(void) {
  auto* le = new SECSRF_law_ext_data_t;
  EVM_init_surf_law_extension(&le->ext);
  return le;
}

void SECSRF__release_law_ext_data(SECSRF_law_ext_data_t* le) { delete le; }

// The pointer leads into le itself and is dead once le is released.
EVM_surf_law_extension_s* SECSRF__law_ext_record(SECSRF_law_ext_data_t* le) { return le ? &le->ext : nullptr; }

// Copies pointers and not curves, so d must outlive le. The law types are read once the ids are in
// place, because they decide between the general mode and the constant one.
void SECSRF__fill_law_ext(SECSRF_data_t* d, int family, int method, SECSRF_law_ext_data_t* le) {
  auto iv = [&](int i) { return i < d->i_count && d->i_values ? d->i_values[i] : 0; };
  auto rv = [&](int i) { return i < d->r_count && d->r_values ? d->r_values[i] : 0.0; };
  le->face_count = d->face_count_1;
  le->continuity = iv(1);
  le->symmetric = iv(2);
  le->bcurve_count = d->bcurve_count;
  le->bcurves = d->bcurves;
  le->family = family;
  le->method = method;
  le->version = d->algorithm_version;
  le->refit = d->refit;
  le->distance_tolerance = d->distance_tolerance;
  le->angle_tolerance = d->angle_tolerance;
  EVM_surf_law_extension_s& e = le->ext;
  // Mode 3 with both flags set is the general case. It is cut down to mode 2 below when the laws
  // are constant, and FarDirection may narrow it further.
  e.mode = 3;
  e.laws_flag = 1;
  e.laws_flag_2 = 1;
  e.seed_sheet = d->sheet_1;
  e.base = d->eval_curves[0];
  e.spine = d->eval_spine;
  double r[3] = {0, 0, 0};
  if (d->face_count_1 == 0) {
    if (d->smart_dir) {
      if (DIRR_ask_direction(d->smart_dir, r) != 0) r[0] = r[1] = r[2] = 0.0;
    } else {
      r[0] = rv(2), r[1] = rv(3), r[2] = rv(4);
    }
  }
  // A zero direction is a signal: PrepareBase refuses it when there are no faces, and FarDirection
  // takes it to mean that the seed sheet is the reference.
  if (!M::unit(r, 1e-10, e.direction)) e.direction[0] = e.direction[1] = e.direction[2] = 0.0;
  e.length_law = d->radius_law_id;
  e.angle_law = d->angle_law_id;
  e.second_length_law = d->rho_law_id;
  e.side = d->algorithm_version >= 60 && iv(3) == 1 ? 1 : 0;
  e.law_range[0] = 0.0;
  e.law_range[1] = 1.0;
  e.tolerances[0] = d->distance_tolerance;
  e.tolerances[1] = d->angle_tolerance;
  e.tolerances[2] = d->curvature_tolerance;
  e.tolerance_5 = 5.0 * d->distance_tolerance;
  e.first_approx = 0;
  const int laws[3] = {e.length_law, e.angle_law, e.second_length_law};
  int types[3];
  // A missing law has type 0, so an extension without a second length can still pass the tests
  // below.
  for (int i = 0; i < 3; ++i) types[i] = laws[i] ? MODL_law_id_type(laws[i]) : 0;
  e.type8 = types[0] == 8 || types[1] == 8 || types[2] == 8;
  // Straight when every type-8 law of this record has a straight law curve.
  e.type8_linear = 0;
  if (e.type8) {
    bool linear = true;
    for (int i = 0; i < 3 && linear; ++i) {
      if (types[i] != 8) continue;
      int status = 0;
      secsrf::Curve law_curve;
      law_curve.reset(MODL_law_get_law_cv(laws[i], 0, nullptr, &status));
      const OZ_CURVE_struct_s* c = law_curve.record;
      const auto* data = c && c->type == OZ_CURVE_BCURVE ? static_cast<const BCURVE_DATA*>(c->data) : nullptr;
      // Straight here means order 2 with two poles. A law curve that is missing or of another kind
      // counts as not straight, and the first such law ends the loop.
      linear = data && data->order == 2 && data->num_poles == 2;
    }
    e.type8_linear = linear ? 1 : 0;
  }
  // Laws of type 1 are read once at 0 and kept as plain numbers. The second law may be absent; a
  // symmetric extension then uses the first length on both sides, so 10 gives 10 and 10.
  if (types[0] == 1 && types[1] == 1 && (types[2] == 0 || types[2] == 1)) {
    e.mode = 2;
    e.laws_flag = 0;
    e.laws_flag_2 = 0;
    double v[2] = {0, 0};
    MODL_law_ev_e(e.length_law, 0, 0.0, v);
    e.length = v[0];
    MODL_law_ev_e(e.angle_law, 0, 0.0, v);
    e.angle = v[0];
    if (e.second_length_law) {
      MODL_law_ev_e(e.second_length_law, 0, 0.0, v);
      e.second_length = v[0];
    } else if (le->symmetric == 1) {
      e.second_length = e.length;
    }
  }
}

// Called back with an untyped record, which must be the extension record. It returns 0 on success
// and writes the point followed by its derivatives, three doubles apiece.
int SECSRF__proc_curve_evaluator(const void* record, double t, int nderiv, double* out) {
  const auto* e = static_cast<const EVM_surf_law_extension_s*>(record);
  if (!e || !e->base) return 1;
  if (e->first_approx) {
    // The first approximation follows the base curve itself.
    double d[9];
    // The buffer holds a point and two derivatives, so higher requests are cut to 2. Asking for 1
    // copies 6 doubles; asking for 3 copies 9 and leaves the rest of out untouched.
    if (evcrve(e->base, std::min(nderiv, 2), t, d) != 0) return 1;
    std::copy(d, d + 3 * (std::min(nderiv, 2) + 1), out);
    return 0;
  }
  return e->spine ? EVM_eval_far_side_of_linear_extension_surf_along_spine(e, t, nderiv, out)
                  : EVM_eval_far_side_of_linear_extension_surf(e, t, nderiv, out);
}

// On 0 or -1 the caller owns the array and the patches in it; other codes leave a count of 0 and a
// null array.
int SECSRF__compute_law_ext(SECSRF_law_ext_data_t* le, int* count, BSURF_DATA*** patches) {
  *count = 0;
  *patches = nullptr;
  if (!le) return secsrf_lx2::kCannotPrepare;
  MODL_law_register_evaluator_services();  // the evaluators read the run-time laws
  // PrepareBase may point the record's spine at a curve owned by b, which is gone after the
  // return. The caller's pointers are kept here and put back below on each road.
  OZ_CURVE_struct_s* const base = le->ext.base;
  const OZ_CURVE_struct_s* const spine = le->ext.spine;
  secsrf_lx2::Base b;
  int status = secsrf_lx2::PrepareBase(le, b);
  secsrf_lx2::Patches made;
  if (status == 0) {
    // A raised error is caught so that the restoring code still runs. The far-direction code
    // becomes 1 and others pass through as they are.
    const int ended = Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] { status = secsrf_lx2::BuildPatches(le, b, made); });
    if (ended != 0) status = ended == secsrf_lx2::kFarDirection ? 1 : ended;
  }
  // The record's curves are the caller's again.
  le->ext.base = base;
  le->ext.spine = const_cast<OZ_CURVE_struct_s*>(spine);
  // Both of these point into b as well, so they are cleared before it goes.
  le->ext.full_base = nullptr;
  le->ext.spine_sample = nullptr;
  if (status != 0 && status != -1) return status;
  *count = static_cast<int>(made.list.size());
  *patches = static_cast<BSURF_DATA**>(SM_alloc(sizeof(BSURF_DATA*) * std::max<size_t>(made.list.size(), 1)));
  std::copy(made.list.begin(), made.list.end(), *patches);
  // The patches now belong to the caller's array, so the list must let go of them.
  made.list.clear();
  return status;
}

int SECSRF__law_ext_patch_to_sheet(const BSURF_DATA* patch, SECSRF_data_t* d, int* sheet) {
  *sheet = 0;
  int made = 0;
  // Version 70 takes the knit road outright. Later versions take it without a feature record, or
  // with one whose version has bit 0x4000 set; a version 75 record without that bit goes to the
  // other road and is labelled afterwards.
  const bool knit = d->algorithm_version == 70 ||
                    (d->algorithm_version > 70 && (!d->record || (FREC_ask_frec_version(d->record) & 0x4000)));
  if (knit) {
    SECSRF__sheet_from_bsurf(patch, d->record, &d->distance_tolerance, d->algorithm_version, sheet, &made);
  } else {
    SFLANGE_cre_body_from_bs(patch, &d->distance_tolerance, sheet, d->algorithm_version, &made);
    if (made == 0 && *sheet && d->algorithm_version > 70 && d->record) made = SECSRF_label_body(d->record, *sheet, 2);
  }
  return made;
}

// Returns the body, or 0 with the reason in *status. A body can also come with -1, the warning
// from the patches.
int SECSRF__cre_law_ext_body(SECSRF_data_t* d, int* status) {
  *status = 0;
  secsrf::CurveFitVersion raised(d->algorithm_version);
  if (!d->geometry_ready) {
    SECSRF__prepare_inputs(d, status);
    if (*status != 0) {
      *status = SECSRF_ERR_bad_input;
      return 0;
    }
  }
  std::unique_ptr<SECSRF_law_ext_data_t, void (*)(SECSRF_law_ext_data_t*)> le(SECSRF__new_law_ext_data(),
                                                                            SECSRF__release_law_ext_data);
  SECSRF__fill_law_ext(d, 2, 10, le.get());
  int count = 0;
  BSURF_DATA** patches = nullptr;
  *status = SECSRF__compute_law_ext(le.get(), &count, &patches);
  // Frees the patches on each way out, whether or not sheets were made from them.
  struct Held {
    int n;
    BSURF_DATA** list;
    ~Held() {
      for (int i = 0; i < n; ++i) ev4350(list[i]);
      SM_free(list);
    }
  } held{count, patches};
  // The warning is set aside because the steps below take a nonzero status as failure. It is put
  // back at the end if nothing else went wrong.
  const bool warning = *status == -1;
  if (warning) *status = 0;
  int body = 0;
  std::vector<int> sheets;
  // A raised failure of the sheets' kernel work ends here as the status, so
  // the single-surface road can follow.
  const int ended = Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] {
    if (*status != 0 || !patches) return;
    for (int i = 0; i < count && *status == 0; ++i) {
      if (!patches[i]) continue;
      int sheet = 0;
      *status = SECSRF__law_ext_patch_to_sheet(patches[i], d, &sheet);
      // A call that reports success without a sheet is still a failure, or the body would have a
      // hole in it.
      if (*status == 0 && !sheet) *status = SECSRF_ERR_body;
      if (sheet && *status == 0) sheets.push_back(sheet);
    }
    if (*status != 0 || sheets.empty()) {
      if (*status == 0) *status = SECSRF_ERR_body;
      return;
    }
    // A single sheet is the body. It leaves the list so that the cleanup cannot delete it.
    if (sheets.size() == 1) {
      body = sheets[0];
      sheets.clear();
      return;
    }
    int failed = 0;
    // The list is emptied before the sewing and not after, so that an error raised in the middle
    // does not send consumed sheets to the cleanup.
    std::vector<int> sewn = sheets;
    sheets.clear();  // the sewing consumes them
    OPTCRV_sew_array_of_sheets(static_cast<int>(sewn.size()), sewn.data(), d->distance_tolerance, 3, &body, &failed);
    if (failed || !body) {
      body = 0;
      *status = secsrf::kNotSewn;
    }
  });
  // After a raised error a body may already exist. It joins the list to be deleted, and 0 is
  // returned with the raised code.
  if (ended != 0) {
    if (body) sheets.push_back(body);
    body = 0;
    *status = ended;
  }
  // Reached with sheets left over when a later patch failed or an error was raised, so half an
  // extension does not stay in the model.
  if (body == 0 && !sheets.empty()) {
    int* list = sheets.data();
    OPTCRV_delete_bodies(true, static_cast<int>(sheets.size()), &list);
  }
  if (warning && *status == 0) *status = -1;
  return body;
}

}  // extern "C"
