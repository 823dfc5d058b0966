// Profiles as the surfacing code reads them.

#include "surfaces/skin_profile.h"

#include "featurebase/cmp.h"
#include "featurebase/feature_record.h"
#include "vorn/SKIN_PARMS.h"
#include "foundry/memory.h"

namespace {
constexpr int kSnapshotFailed = 670178;
}

void SKIN_assign_skin_profile(Vorn::FEATURE_RECORD* record, Vorn::CM_profile* profile, PROFILE_CURVES* curves,
                              int* error) {
  *error = 0;
  // Earlier contents are released first, so the structure must be initialised before the first
  // call.
  PROFILE_CURVES_free(curves);
  curves->direction = 1;
  if (!profile || !OM_valid_pointer(profile)) {
    *error = CMP_ERR_no_profile;
    return;
  }
  const int n = OM_vask_array_length(profile, Vorn::CM_profile::grefAttId);
  // A profile without curves is not an error; it gives a null array.
  curves->curves = n > 0 ? static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * n)) : nullptr;
  for (int i = 0; i < n; ++i) {
    int e = 0;
    const tag_t snapshot =
        CMP_ask_curve_snapshot(OM_ask_tag_elem(profile, Vorn::CM_profile::grefAttId, i), record, true, -1.0, &e);
    // One curve that fails discards the whole set, so callers do not see a partly filled profile.
    if (e != 0 || snapshot == 0) {
      PROFILE_CURVES_free(curves);
      *error = kSnapshotFailed;
      return;
    }
    curves->curves[i] = snapshot;
  }
  // The count is set only after every snapshot is in place.
  curves->num_curves = n;
  curves->direction = (profile->flags & CMP_PROFILE_reversed) ? -1 : 1;
  const int na = OM_vask_array_length(profile, Vorn::CM_profile::align_indexAttId);
  if (na > 0) {
    curves->align_index = static_cast<int*>(SM_alloc(sizeof(int) * na));
    curves->align_parms = static_cast<double*>(SM_alloc(sizeof(double) * na));
    for (int i = 0; i < na; ++i) {
      // Stored indices count from 1 and the surfacing code's from 0, so a stored 3 becomes 2.
      curves->align_index[i] = OM_ask_int_elem(profile, Vorn::CM_profile::align_indexAttId, i) - 1;
      curves->align_parms[i] = OM_ask_real_elem(profile, Vorn::CM_profile::align_parmsAttId, i);
    }
    curves->num_align = na;
  }
}

// The record must be valid before its parameters are read, and these must be of the skin class.
// Then the version bit has to be set and the subtype lie from 1 to 4.
bool SKIN_can_use_section_builders(Vorn::FEATURE_RECORD* record) {
  if (!record || !OM_valid_pointer(record)) return false;
  OM_object_t* parms = FREC_ask_parms_of_frec(record);
  if (!parms || !OM_is_subclass(OM_ask_object_class(parms), Vorn::SKIN_PARMSClassId)) return false;
  const int kind = FREC_ask_subtype(record);
  return (FREC_ask_frec_version(record) & 0x200) != 0 && kind >= 1 && kind <= 4;
}
