#pragma once
// Body tracking data of a record: for a result body, the tags that label
// it (its recipe), the body, the body reference it belongs to and the kind
// of the match. Kept per record for the session, newest per (body, kind).

#include <memory>
#include <vector>

#include "featurebase/types.h"
#include "foundry/types.h"

namespace Vorn {
class BREF;
class FEATURE_RECORD;

struct CM_RECIPE {
  std::vector<tag_t> tags;
  int body = 0;
};

class CM_RECIPE_tagsFactory {
 public:
  static CM_RECIPE* with_tags_and_body(const std::vector<unsigned>& tags, int body);
};

struct CM_MATCH_data_kv_body {
  std::unique_ptr<CM_RECIPE> recipe;
  int body = 0;
  BREF* bref = nullptr;
  int kind = 0;
};

class CM_MATCH_data_kv_bodyFactory {
 public:
  // Takes the recipe over.
  static CM_MATCH_data_kv_body* from_recipe(CM_RECIPE* recipe, int body, BREF* bref, int kind);
};

}  // namespace Vorn

extern "C" {
// The record takes the data over; an older entry for the same body and
// kind goes.
void FREC_add_body_tracking_data(Vorn::FEATURE_RECORD* record, Vorn::CM_MATCH_data_kv_body* data);
int FREC_ask_body_tracking_count(Vorn::FEATURE_RECORD* record);
// Entry i in the order added; null outside.
const Vorn::CM_MATCH_data_kv_body* FREC_ask_body_tracking_data(Vorn::FEATURE_RECORD* record, int i);
// The record's tool bodies: the first (0 for none) becomes its tool body.
void FREC_set_tool_bodies(Vorn::FEATURE_RECORD* record, int count, const int* bodies);
}
