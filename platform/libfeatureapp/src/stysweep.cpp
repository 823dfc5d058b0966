// The styled sweep's record and the services of its section helpers.

#include "featureapp/stysweep.h"

#include "foundry/memory.h"
#include "numerics/vec3.h"
#include "reckon/curve_reverse.h"

namespace {

// Start and end of a curve's range.
bool ends_of(const OZ_CURVE_struct_s* curve, double start[3], double end[3]) {
  double limits[2];
  return curve && evcrvp(curve, limits) == 0 && evcrve(curve, 0, limits[0], start) == 0 &&
         evcrve(curve, 0, limits[1], end) == 0;
}

// True when the curve runs against the reference from start to end.
bool runs_against(const OZ_CURVE_struct_s* curve, const double ref_start[3], const double ref_end[3]) {
  double s[3], e[3];
  // A curve whose ends cannot be read counts as not running against, so callers leave it as it is.
  if (!ends_of(curve, s, e)) return false;
  // For a reference from 0 to 10 and a curve from 9 to 1, along is 18 and against 2, so the curve
  // is opposed. A closed curve gives equal sums and is not.
  const double along = Vorn::Math::distance(s, ref_start) + Vorn::Math::distance(e, ref_end);
  const double against = Vorn::Math::distance(s, ref_end) + Vorn::Math::distance(e, ref_start);
  return against < along;
}

// Replaces *curve by its reverse; false (curve kept) when none is made.
bool reverse_in_place(OZ_CURVE_struct_s** curve) {
  OZ_CURVE_struct_s* reversed = ev_rev_dir(*curve);
  if (!reversed) return false;
  // The old curve is freed only once its reverse exists.
  evcrvf(*curve);
  *curve = reversed;
  return true;
}

}  // namespace

extern "C" {

void STYSWEEP_init_api_data(int flag, STYSWEEP_data_t** data) {
  if (!data) return;
  // A nonzero flag releases the record with everything it holds and nulls the caller's pointer, so
  // a repeated release does nothing. Zero makes a new record and overwrites the pointer without
  // releasing what was there.
  if (flag != 0) {
    if (STYSWEEP_data_t* d = *data) {
      if (d->sections) {
        // Without a release callback only the array of sections is freed, not what its entries
        // refer to.
        if (d->release_section)
          for (int i = 0; i < d->section_count; ++i) d->release_section(d->sections[i]);
        SM_free(d->sections);
      }
      evcrvf(d->guide1_curve);
      evcrvf(d->guide2_curve);
      evcrvf(d->orientation_curve);
      evcrvf(d->extra_curve);
      SM_free(d->tolerance_names[0]);
      SM_free(d->tolerance_names[1]);
      SM_free(d);
    }
    *data = nullptr;
    return;
  }
  auto* d = static_cast<STYSWEEP_data_t*>(SM_calloc(1, sizeof(STYSWEEP_data_t)));
  if (d) d->version = STYSWEEP_current_version;
  *data = d;
}

int STYSWEEP__cnvt_prof_2_cv(Vorn::CM_profile* profile, const double tolerances[2], OZ_CURVE_struct_s** curve) {
  if (!curve) return 1;
  *curve = nullptr;
  if (!profile) return 1;
  // Preset to failure, so success needs the converter to write 0.
  int error = 1;
  *curve = CMP_cnvt_profile_2_ev_crv(nullptr, profile, nullptr, tolerances, &error);
  if (error == 0 && *curve) return 0;
  evcrvf(*curve);
  *curve = nullptr;
  return 1;
}

// Rebuilds the four curves from their profiles, all or none: the new ones are collected aside and
// stored only when every step has worked.
int STYSWEEP_align_guide(STYSWEEP_data_t* data) {
  if (!data || !data->guide1_profile) return 1;
  const double tolerances[2] = {data->distance_tolerance, data->angle_tolerance};
  Vorn::CM_profile* profiles[4] = {data->guide1_profile, data->guide2_profile, data->orientation_profile,
                                   data->extra_profile};
  OZ_CURVE_struct_s* made[4] = {nullptr, nullptr, nullptr, nullptr};
  bool whole = true;
  // A profile that is absent leaves a null curve and is no failure.
  for (int i = 0; i < 4 && whole; ++i)
    if (profiles[i]) whole = STYSWEEP__cnvt_prof_2_cv(profiles[i], tolerances, &made[i]) == 0;
  double s[3], e[3];
  whole = whole && ends_of(made[0], s, e);
  // Only the second guide and the orientation curve are turned to follow the first guide; the
  // extra curve keeps its own direction.
  for (int i = 1; i < 3 && whole; ++i)
    if (made[i] && runs_against(made[i], s, e)) whole = reverse_in_place(&made[i]);
  if (!whole) {
    for (OZ_CURVE_struct_s* c : made) evcrvf(c);
    return 1;
  }
  OZ_CURVE_struct_s** slots[4] = {&data->guide1_curve, &data->guide2_curve, &data->orientation_curve,
                                  &data->extra_curve};
  for (int i = 0; i < 4; ++i) {
    // An absent profile also clears the curve held from an earlier call.
    evcrvf(*slots[i]);
    *slots[i] = made[i];
  }
  return 0;
}

// Raises an older version number to the current one and changes no other field.
void STYSWEEP_map_tq4_to_tq5(STYSWEEP_data_t* data) {
  if (data && data->version < STYSWEEP_current_version) data->version = STYSWEEP_current_version;
}

// Turns the later curves to run like the first, judged by their ends alone. A reversed curve
// replaces its array entry and the old record is freed, so other pointers to it go stale.
int STYSWEEP_align_section_cvs_by_sharp_corners(int count, OZ_CURVE_struct_s** curves) {
  if (count < 1 || !curves) return 1;
  // All entries are checked before any is reversed.
  for (int i = 0; i < count; ++i)
    if (!curves[i]) return 1;
  double s[3], e[3];
  if (!ends_of(curves[0], s, e)) return 1;
  for (int i = 1; i < count; ++i) {
    if (EVC_is_curve_periodic(curves[i])) continue;
    double a[3], b[3];
    // Ends that coincide give no direction to compare, so such a curve is passed over.
    if (!ends_of(curves[i], a, b) || Vorn::Math::distance(a, b) <= 1e-9) continue;
    if (runs_against(curves[i], s, e)) reverse_in_place(&curves[i]);
  }
  return 0;
}

}  // extern "C"
