// Finishing of tool bodies, the face-creation mode, feature names with
// their marks, and the Boolean of a tool body in the older calling form.

#include "featurebase/solid_services.h"

#include <cstdio>

#include "featurebase/boolean.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "featurebase/ref_queries.h"
#include "foundry/containers.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "ledger/ki.h"
#include "vxengine/vx.h"

namespace {

int g_face_creation_mode = 0;
bool g_bopbys_hits = false;

// The class is asked only after the entity has proved alive, and a failing kernel call counts as
// no body.
bool LiveBody(int body) {
  logical alive = false;
  int cls = 0;
  return body && VX_ENTITY_is(body, &alive) == 0 && alive && VX_ENTITY_ask_class(body, &cls) == 0 &&
         cls == VX_CLASS_body;
}

// The result 0 marks a token that is no Boolean operation; the caller turns it into a bad
// argument.
int OperationOf(int token) {
  switch (token) {
    case BOPBYS_unite: return FEATBASE_BOOLEAN_unite;
    case BOPBYS_subtract: return FEATBASE_BOOLEAN_subtract;
    case BOPBYS_intersect: return FEATBASE_BOOLEAN_intersect;
    default: return 0;
  }
}

}  // namespace

extern "C" {

int compress_wb_solid(int, int body, int, int, int, int) { return LiveBody(body) ? 0 : FEATBASE_ERR_no_body; }

// Returns the previous mode so that a caller can put it back when finished.
int ES_set_face_creation_mode(int mode) {
  const int previous = g_face_creation_mode;
  g_face_creation_mode = mode;
  return previous;
}

int ES_ask_face_creation_mode(void) { return g_face_creation_mode; }

// The result is a new string in every case, empty for no record. A proper name of Block with stamp
// 3 gives Block(3). Text beyond 511 characters is cut by snprintf, mark included.
char* FREC_ask_feature_name_with_mark(Vorn::FEATURE_RECORD* record) {
  if (!record) return SM_string_copy("");
  Vorn::PoolArray<char> name(FREC_ask_proper_name(record));
  char text[512];
  std::snprintf(text, sizeof text, "%s(%d)", name.get() ? name.get() : "", FREC_ask_time_stamp(record));
  return SM_string_copy(text);
}

// Holds for the next Boolean alone: BOOLEAN_bopbys_via_VX_boolean_2 reads the flag and resets it.
void CM_set_bopbys_hit_list(void) { g_bopbys_hits = true; }

int BOOLEAN_bopbys_via_VX_boolean_2(Vorn::FEATURE_RECORD* record, int target, int tool, int n_options,
                                    const int* options, int* bodies, int* error) {
  *bodies = 0;
  *error = 0;
  // Taken and reset before the first return, so a call that fails on its arguments also uses the
  // flag up and it cannot leak into a later Boolean.
  const bool hits = g_bopbys_hits;
  g_bopbys_hits = false;
  const int operation = n_options >= 1 && options ? OperationOf(options[0]) : 0;
  if (!record || operation == 0) return *error = FEATBASE_ERR_bad_argument;
  Vorn::BREF* target_bref = BREF_ask_bref_of_target(target);
  if (!target_bref || !LiveBody(target)) return *error = FEATBASE_ERR_no_target;
  // The root record's untouched body has to be saved before boolean_feature changes the target.
  // This is skipped when the root is the record being made.
  if (Vorn::FEATURE_RECORD* root = BREF_ask_root_frec_of_bref(target_bref))
    if (root != record && FREC_can_optimize_pristine_body(root)) FREC_save_pristine_body(root);
  BREF_set_current_bref(target_bref);
  FREC_set_tool_body(record, tool);
  const Vorn::TagSetHolder made;
  const int code = boolean_feature(operation, record, 0, 0, 0, made.get(), nullptr);
  // With the hit flag set the failure is reported through the code alone, without raising it.
  if (code != 0 && !hits) ERROR_raise(__FILE__, __LINE__, code, "Boolean of the tool body failed");
  *error = code;
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  OM_flatten_tag_set(made.get(), &n, tags.out());
  // The list is made even when no tags came back, so a caller past the argument checks gets a
  // list, possibly empty. The early returns leave bodies at 0.
  KI_crlist(KI_list_tag_c, bodies);
  for (int i = 0; i < n; ++i) {
    const int body = static_cast<int>(tags[i]);
    KI_pttgli(*bodies, 0, 1, &body);
  }
  return code;
}

int CM_ask_boolean_error(int error) { return error; }

// Adds the record when at least one reference it uses is already in the set. The first hit
// decides, and a record that is in the set is not examined again.
void OPERATION_add_ref_to_delete(Vorn::FEATURE_RECORD* record, bool, Vorn::OM::Set* set) {
  if (!record || !set || OM_is_member_of_set(set, OM_ask_object_tag(record))) return;
  const Vorn::TagSetHolder refs;
  FREC_traverse_frefs_of_frec(record, refs.get());
  int n = 0;
  Vorn::PoolArray<OM_object_t*> objects;
  OM_flatten_set(refs.get(), &n, objects.out());
  for (int i = 0; i < n; ++i)
    if (OM_is_member_of_set(set, OM_ask_object_tag(objects[i]))) {
      OM_insert_into_set(set, record);
      return;
    }
}

}  // extern "C"
