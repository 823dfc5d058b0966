// Collectors: their inputs (face references, or body entities for all their
// faces) and what their rules select.

#include <algorithm>
#include <vector>

#include "document/es.h"
#include "featurebase/references.h"
#include "foundry/containers.h"
#include "foundry/memory.h"
#include "section_internal.h"
#include "vxengine/vx.h"

using namespace Vorn;

namespace {

bool IsFaceInput(tag_t tag) {
  OM_object_t* object = TAG_ask_pointer_of_tag(tag);
  if (!object) return false;
  return OM_is_subclass(OM_ask_object_class(object), FACE_REFERENCE::ThisClassId) ||
         (RM_is_entity(tag) && ES_solid_is_a_body(tag));
}

// Kernel faces of one input; false when it resolves to none.
bool FacesOf(tag_t input, std::vector<int>* faces) {
  OM_object_t* object = TAG_ask_pointer_of_tag(input);
  if (object && OM_is_subclass(OM_ask_object_class(object), FACE_REFERENCE::ThisClassId)) {
    const int face = ASSO_ask_kv_tag_of_fref(static_cast<FACE_REFERENCE*>(object));
    if (!face) return false;
    faces->push_back(face);
    return true;
  }
  const int body = static_cast<int>(ES_solid_ask_kernvex_tag(input));
  int n = 0;
  int* all = nullptr;
  if (!body || VX_BODY_ask_faces(body, &n, &all) != 0) return false;
  faces->insert(faces->end(), all, all + n);
  VX_MEMORY_free(all);
  return n > 0;
}

std::vector<SC_rule*> Rules(SC_collector* collector) {
  std::vector<SC_rule*> rules;
  for (int i = 0; i < OM_vask_array_length(collector, SC_collector::rulesAttId); ++i)
    if (auto* rule = static_cast<SC_rule*>(OM_ask_pointer_elem(collector, SC_collector::rulesAttId, i)))
      rules.push_back(rule);
  return rules;
}

// Drops the tags of the array that are in the deleted set (when deleting);
// true when it held any. *left: how many are not in the set.
bool DropDeleted(OM_object_t* holder, OM::AttributeId att, bool deleting, OM::Set* deleted, int* left) {
  std::vector<tag_t> kept;
  const int n = OM_vask_array_length(holder, att);
  for (int i = 0; i < n; ++i) {
    const tag_t input = OM_ask_tag_elem(holder, att, i);
    if (!OM_is_member_of_set(deleted, input)) kept.push_back(input);
  }
  *left = static_cast<int>(kept.size());
  if (static_cast<int>(kept.size()) == n) return false;
  if (deleting) {
    OM_set_array_length(holder, att, static_cast<int>(kept.size()));
    for (size_t i = 0; i < kept.size(); ++i) OM_set_tag_elem(holder, att, static_cast<int>(i), kept[i]);
  }
  return true;
}

}  // namespace

extern "C" {

int SC_collector_add_input(SC_collector* collector, tag_t input) {
  if (!collector || !IsFaceInput(input)) return DOCSHAPE_ERR_bad_input;
  const int n = OM_vask_array_length(collector, SC_collector::inputsAttId);
  OM_set_array_length(collector, SC_collector::inputsAttId, n + 1);
  OM_set_tag_elem(collector, SC_collector::inputsAttId, n, input);
  return 0;
}

int SC_collector_set_inputs(SC_collector* collector, int count, const tag_t* inputs) {
  if (!collector || count < 0 || (count > 0 && !inputs)) return DOCSHAPE_ERR_bad_input;
  for (int i = 0; i < count; ++i)
    if (!IsFaceInput(inputs[i])) return DOCSHAPE_ERR_bad_input;
  OM_set_array_length(collector, SC_collector::inputsAttId, count);
  for (int i = 0; i < count; ++i) OM_set_tag_elem(collector, SC_collector::inputsAttId, i, inputs[i]);
  return 0;
}

int SC_collector_ask_inputs(SC_collector* collector, int* count, tag_t** inputs) {
  *count = 0;
  *inputs = nullptr;
  if (!collector) return DOCSHAPE_ERR_bad_input;
  const int n = OM_vask_array_length(collector, SC_collector::inputsAttId);
  if (n == 0) return 0;
  *inputs = static_cast<tag_t*>(SM_alloc(n * sizeof(tag_t)));
  for (int i = 0; i < n; ++i) (*inputs)[i] = OM_ask_tag_elem(collector, SC_collector::inputsAttId, i);
  *count = n;
  return 0;
}

int SC_collector_ask_faces(SC_collector* collector, int* count, int** faces) {
  *count = 0;
  *faces = nullptr;
  if (!collector) return DOCSHAPE_ERR_bad_input;
  std::vector<int> all;
  std::vector<tag_t> sources;
  int code = docshape::CollectorObjects(collector, true, &sources);
  for (tag_t source : sources) {
    std::vector<int> some;
    if (!FacesOf(source, &some)) code = DOCSHAPE_ERR_input_gone;
    for (int f : some)
      if (std::find(all.begin(), all.end(), f) == all.end()) all.push_back(f);
  }
  if (!all.empty()) {
    *faces = static_cast<int*>(SM_alloc(all.size() * sizeof(int)));
    std::copy(all.begin(), all.end(), *faces);
  }
  *count = static_cast<int>(all.size());
  return code;
}

logical SC_collector_is_empty(SC_collector* collector) {
  int n = 0;
  int* faces = nullptr;
  SC_collector_ask_faces(collector, &n, &faces);
  SM_free(faces);
  if (n > 0 || !collector) return n == 0;
  // Edges and curves of other rules.
  std::vector<tag_t> objects;
  for (int i = 0; i < OM_vask_array_length(collector, SC_collector::rulesAttId); ++i) {
    const auto* rule = static_cast<const SC_rule*>(OM_ask_pointer_elem(collector, SC_collector::rulesAttId, i));
    if (rule && !OM_is_subclass(OM_ask_object_class(rule), SC_FACEClassId)) rule->Evaluate(&objects);
  }
  return objects.empty();
}

void SC_collector_ask_parents(SC_collector* collector, OM::Set* parents) {
  if (!collector || !parents) return;
  std::vector<tag_t> held;
  for (int i = 0; i < OM_vask_array_length(collector, SC_collector::inputsAttId); ++i)
    held.push_back(OM_ask_tag_elem(collector, SC_collector::inputsAttId, i));
  for (const SC_rule* rule : Rules(collector)) {
    if (rule->Body()) held.push_back(rule->Body());
    for (int i = 0; i < rule->Count(); ++i) held.push_back(rule->Input(i));
  }
  for (tag_t input : held) {
    OM_insert_into_tag_set(parents, input);
    OM_object_t* object = TAG_ask_pointer_of_tag(input);
    if (object && OM_is_subclass(OM_ask_object_class(object), FACE_REFERENCE::ThisClassId))
      OM_insert_into_set(parents, FREF_ask_frec_of_fref(static_cast<FACE_REFERENCE*>(object)));
  }
}

void SC_collector_process_delete_links(SC_collector* collector, bool deleting, OM::Set* deleted) {
  if (!collector || !deleted) return;
  int kept = 0;
  bool dropped = DropDeleted(collector, SC_collector::inputsAttId, deleting, deleted, &kept);
  bool left = kept > 0;
  for (SC_rule* rule : Rules(collector)) {
    dropped = DropDeleted(rule, SC_rule::inputsAttId, deleting, deleted, &kept) || dropped;
    const bool body_gone = rule->Body() && OM_is_member_of_set(deleted, rule->Body());
    left = left || kept > 0 || (rule->Body() && !body_gone);
    if (body_gone && deleting) OM_set_tag(rule, SC_rule::bodyAttId, 0);
    dropped = dropped || body_gone;
  }
  if (dropped && !left) OM_insert_into_set(deleted, collector);
}

}  // extern "C"
