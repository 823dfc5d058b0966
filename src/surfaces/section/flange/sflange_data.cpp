// The silhouette flange's working record: emptied of what it owns, reset
// to its starting values, made and freed.

#include "surfaces/section/flange/sflange_data.h"

#include <cstring>

#include "foundry/errors.h"
#include "foundry/memory.h"
#include "ledger/ki.h"
#include "reckon/bsurface_ops.h"
#include "vxengine/vx.h"

namespace {

void FreeText(char*& text) {
  SM_free(text);
  text = nullptr;
}

void FreeCurve(OZ_CURVE_struct_s*& curve) {
  evcrvf(curve);
  curve = nullptr;
}

void FreeBcurve(BCURVE_DATA*& curve) {
  ev0952(curve);
  curve = nullptr;
}

// Frees everything the record owns; the fields stay as they were.
void Empty(SFLANGE_data_t* d) {
  for (char** text : {&d->radius_exp_name, &d->gap_exp_name, &d->distance_tol_exp_name, &d->angle_tol_exp_name})
    FreeText(*text);
  SM_free(d->profiles);
  FreeCurve(d->spine_curve);
  for (BCURVE_DATA** c : {&d->start_curve, &d->end_curve, &d->apex_curve, &d->ref_end_curve, &d->alt_end_curve,
                          &d->edge_curve})
    FreeBcurve(*c);
  ev4350(d->tube_surface);
  BSRF_seg_prof_free_data(d->seg_profile_data);
  for (OZ_CURVE_struct_s*& c : d->curves) FreeCurve(c);
  FreeCurve(d->parent_curve);
  SM_free(d->base_faces);
  SM_free(d->ref_faces);
  if (d->base_sheet) {
    logical alive = false;
    // A sheet already gone (deleted by an undo or by its user) stays gone.
    if (Vorn::Error::KernelCode([&] { return VX_ENTITY_is(d->base_sheet, &alive); }) == 0 && alive)
      Vorn::Error::KernelCode([&] { return KI_delent(d->base_sheet); });
  }
  REFITSRF_init_api_data(1, &d->refit_data);
}

void Reset(SFLANGE_data_t* d) {
  const double distance = d->distance_tol, angle = d->angle_tol;
  std::memset(d, 0, sizeof *d);
  d->distance_tol = distance;
  d->angle_tol = angle;
  d->ref_dir = 2;
  d->merge = 1;
  d->start_on_edge = d->end_on_edge = 1;
  d->loft_method = 11;
  d->spine_range[1] = 1.0;
  d->used_range[1] = 1.0;
  d->algorithm_version = 90;
}

}  // namespace

extern "C" {

void SFLANGE_init_api_data(int flag, SFLANGE_data_t** data) {
  if (!data) return;
  if (*data) {
    Empty(*data);
    if (flag != 0) {
      SM_free(*data);
      *data = nullptr;
      return;
    }
    Reset(*data);
    return;
  }
  if (flag != 0) return;
  auto* d = static_cast<SFLANGE_data_t*>(SM_calloc(1, sizeof(SFLANGE_data_t)));
  Reset(d);
  *data = d;
}

}  // extern "C"
