#pragma once
// The host's modelling features as datum code asks about them: instance
// sets and the placement of positioned features. This host builds neither:
// no record is an instance, no feature is positioned. Each function answers
// so and records its call for tests to read back. Body references and the
// current target body are in featurebase/bref.h.

#include <string>
#include <vector>

#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "foundry/om.h"

extern "C" {

// Whether the record is an instance of an instance set: false.
logical ISET_is_an_instance_frec(Vorn::FEATURE_RECORD* record);
// The initial master of an instance: null, there are no instances.
Vorn::FEATURE_RECORD* ISET_ask_initial_master_of_ins(Vorn::FEATURE_RECORD* record);
// Whether the record is an instance-set feature: false, there are none.
logical ISET_is_an_iset_frec(Vorn::FEATURE_RECORD* record);
// The initial master of an instance-set feature: null, there are none.
Vorn::FEATURE_RECORD* get_initial_master(Vorn::FEATURE_RECORD* record);

// The feature's placement, 4x4 row-major with the translation in the fourth
// column: the identity, as no feature is positioned. side and units are
// taken as the callers pass them.
void cm_eval_transform(Vorn::FEATURE_RECORD* record, int side, int units, double matrix[16]);
// Moves a positioned feature by a motion (rows, applied to row vectors):
// FEATBASE_ERR_no_placement, and nothing moves.
int cm_move_feature(Vorn::FEATURE_RECORD* record, const double motion[16]);

}  // extern "C"

namespace Vorn {
namespace FeatureBase {

// One call: the function and the tags of its object arguments (0 for none).
struct Call {
  std::string name;
  std::vector<tag_t> tags;
};

}  // namespace FeatureBase
}  // namespace Vorn

// Calls of the functions above, oldest first; the reset empties the record.
const std::vector<Vorn::FeatureBase::Call>& FEATBASE_TEST_ask_calls();
void FEATBASE_TEST_reset();
