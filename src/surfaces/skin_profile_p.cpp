// Profiles of occurrences as the surfacing code reads them.

#include "surfaces/skin_profile.h"

void SKIN_assign_skin_profile_p(Vorn::FEATURE_RECORD* record, Vorn::CM_profile* profile, PROFILE_CURVES* curves,
                                int* error) {
  SKIN_assign_skin_profile(record, profile, curves, error);
}
