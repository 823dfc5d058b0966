#pragma once
// Queries on the host's swept features (extrusions and revolves): whether a
// feature is one, its axis, a revolve's dummy face reference and its profile
// normal. This host has no swept features, so every query answers "not a
// sweep" and records its call for tests to read back.

#include <string>
#include <string_view>
#include <vector>

#include "featurebase/feature_record.h"
#include "foundry/om.h"

enum DOCSHAPE_error_e {
  DOCSHAPE_ERR_not_a_sweep = 1706001,  // the feature is no swept feature
};

extern "C" {

// Whether the body's type agrees with the solid flag: *report 0 when a
// solid is a solid (5601) and a non-solid no solid, 1 otherwise, 2 for no
// body. Callers may ignore the report.
void SWEEP_check_body_type(int body, int solid, int* report);
// Whether the feature is a sweep: false.
logical SWEEP_is_a_sweep_frec(Vorn::FEATURE_RECORD* record);
// Whether the feature is a revolved sweep: false.
logical SWEEP_is_a_revolved_frec(Vorn::FEATURE_RECORD* record);
// Whether a revolved sweep makes a solid body: false.
bool SWEEP_is_a_solid_body(Vorn::FEATURE_RECORD* record);
// Point and unit direction of a sweep's axis, part units. Codes: 0;
// DOCSHAPE_ERR_not_a_sweep, nothing written.
int SWEEP_ask_axis(Vorn::FEATURE_RECORD* record, double point[3], double direction[3]);
// Whether the object is the dummy face reference of a revolve: false.
bool SWEEP_is_rev_dummy_fref(OM_object_t* object);
// The unit normal of a revolve's profile; nothing is written for a feature
// that is no revolve.
void SWEEP_ask_rev_profile_normal(Vorn::FEATURE_RECORD* record, double normal[3]);

}  // extern "C"

namespace Vorn {
namespace DocShape {

// One call: the function and the tag of its object argument (0 for none).
struct Call {
  std::string_view name;
  tag_t tag = 0;
};

}  // namespace DocShape
}  // namespace Vorn

// Calls of the queries above, oldest first (the newest few thousand); the
// reset empties the record.
const std::vector<Vorn::DocShape::Call>& DOCSHAPE_TEST_ask_calls();
void DOCSHAPE_TEST_reset();
