#pragma once
// The modelling application's own features as datum code asks about them:
// the master of an instance feature and the axis direction expressions of
// primitive and form features (blocks, cylinders, holes, pockets, ...). This
// host has none of these features: every query answers "none" and records
// its call for tests to read back.

#include <string>
#include <vector>

#include "featurebase/feature_record.h"
#include "foundry/om.h"

enum FEATAPP_error_e {
  FEATAPP_ERR_no_direction = 5550001,  // the tag is no direction expression of a feature
};

extern "C" {

// The master feature of an "INSTANCE" record: null, there are no instances.
Vorn::FEATURE_RECORD* ui_get_master_feature(Vorn::FEATURE_RECORD* instance);
// Up to two axis direction expressions of a feature, 0 where absent: both
// 0, as no feature keeps any. Code 0.
int get_axis_tags(Vorn::FEATURE_RECORD* record, tag_t axes[2]);
// The three values of a direction expression. Codes: 0;
// FEATAPP_ERR_no_direction, nothing written.
int get_direction_values(tag_t direction, double values[3]);
// The corner face of a styled corner feature: the one face of the record's
// tool body (the corner's sheet) as its face entity; 0 when the record has
// no such body or the face has no entity.
tag_t STYCORNER__ask_blend_face_eid_from_frec(Vorn::FEATURE_RECORD* record);

}  // extern "C"

namespace Vorn {
namespace FeatureApp {

// One call: the function and the tag of its argument (0 for none).
struct Call {
  std::string name;
  tag_t tag = 0;
};

}  // namespace FeatureApp
}  // namespace Vorn

// Calls of the queries above, oldest first; the reset empties the record.
const std::vector<Vorn::FeatureApp::Call>& FEATAPP_TEST_ask_calls();
void FEATAPP_TEST_reset();
