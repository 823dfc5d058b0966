// Body tracking data of records, and their tool bodies.

#include "featurebase/body_tracking.h"

#include <map>

#include "featurebase/feature_record.h"
#include "foundry/om.h"

namespace Vorn {

namespace {
// Keeps body tracking entries in process memory, one list per record under the record's tag, and
// answers counts and pointers that stay owned by the table. An added entry replaces one of equal
// body and kind, so indices and earlier pointers may not outlast an add. The tool body setter
// writes to the record instead and leaves the table alone.
std::map<tag_t, std::vector<std::unique_ptr<CM_MATCH_data_kv_body>>>& Table() {
  static std::map<tag_t, std::vector<std::unique_ptr<CM_MATCH_data_kv_body>>> table;
  return table;
}
}  // namespace

CM_RECIPE* CM_RECIPE_tagsFactory::with_tags_and_body(const std::vector<unsigned>& tags, int body) {
  auto* r = new CM_RECIPE;
  r->tags.assign(tags.begin(), tags.end());
  r->body = body;
  return r;
}

CM_MATCH_data_kv_body* CM_MATCH_data_kv_bodyFactory::from_recipe(CM_RECIPE* recipe, int body, BREF* bref,
                                                                  int kind) {
  auto* m = new CM_MATCH_data_kv_body;
  // The entry owns the recipe from here on, so the caller must neither delete it nor give it to a
  // second entry.
  m->recipe.reset(recipe);
  m->body = body;
  m->bref = bref;
  m->kind = kind;
  return m;
}

}  // namespace Vorn

extern "C" {

void FREC_add_body_tracking_data(Vorn::FEATURE_RECORD* record, Vorn::CM_MATCH_data_kv_body* data) {
  // Ownership is taken before the null checks, so the data is freed even when a null record makes
  // the call return early.
  std::unique_ptr<Vorn::CM_MATCH_data_kv_body> held(data);
  if (!record || !data) return;
  auto& list = Vorn::Table()[record->GetTag()];
  // With (body 7, kind 1) and (7, 2) stored, adding another (7, 1) leaves (7, 2), (7, 1): the
  // newest goes last.
  for (auto it = list.begin(); it != list.end();)
    it = ((*it)->body == data->body && (*it)->kind == data->kind) ? list.erase(it) : it + 1;
  list.push_back(std::move(held));
}

int FREC_ask_body_tracking_count(Vorn::FEATURE_RECORD* record) {
  if (!record) return 0;
  // Uses find, as operator[] would create an empty list for every record asked about.
  auto it = Vorn::Table().find(record->GetTag());
  return it == Vorn::Table().end() ? 0 : int(it->second.size());
}

const Vorn::CM_MATCH_data_kv_body* FREC_ask_body_tracking_data(Vorn::FEATURE_RECORD* record, int i) {
  if (!record || i < 0 || i >= FREC_ask_body_tracking_count(record)) return nullptr;
  return Vorn::Table()[record->GetTag()][size_t(i)].get();
}

void FREC_set_tool_bodies(Vorn::FEATURE_RECORD* record, int count, const int* bodies) {
  if (!record) return;
  Vorn::OM::OM__log(record);
  record->toolBody = count > 0 && bodies ? bodies[0] : 0;
}

}  // extern "C"
