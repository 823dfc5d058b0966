// The direction of a profile and the end points of one of its references.

#include "featurebase/cmp.h"
#include "featurebase/profile.h"
#include "reckon/entity.h"

extern "C" {

int CMP_ask_profile_direction(const Vorn::CM_profile* profile, int* direction) {
  if (profile == nullptr) return CMP_ERR_no_profile;
  *direction = (profile->flags & CMP_PROFILE_reversed) ? -1 : 1;
  return 0;
}

logical CMP_ask_endpoints_of_gref(tag_t reference, Vorn::FEATURE_RECORD* record, double start[3], double end[3]) {
  const tag_t curve = reference ? CMP_ask_curve_snapshot(reference, record, false, -1.0, nullptr) : 0;
  return curve != 0 && em20(curve, start, end) == 0;
}

}  // extern "C"
