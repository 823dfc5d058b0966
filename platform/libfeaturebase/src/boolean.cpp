// Adding feature bodies to the model through the kernel's Booleans, and
// turning features into plain body features.

#include "featurebase/boolean.h"

#include <vector>

#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/fmi.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/memory.h"
#include "internal.h"
#include "ledger/undo.h"
#include "vxengine/vx.h"

using Vorn::BREF;
using Vorn::FEATURE_PARMS;
using Vorn::FEATURE_RECORD;
using namespace Vorn::fb;

namespace {

// Brings a record's tool body into the model, either as the body of the record's own reference or
// as a copy combined with the current target, and can strip a feature of its parameters. Both jobs
// run inside an invisible undo mark and an error firewall. Returned codes and raised errors come
// out as one code, and the mark is kept on 0 alone, so a failure part way leaves no half-added
// feature.
constexpr Vorn::Error::CatchPolicy kQuiet{Vorn::Error::passes_house, Vorn::Error::reports_none};

bool IsBody(int tag) {
  int cls = 0;
  // Tag 0 never reaches the kernel, and a failed class query counts as no body instead of an
  // error.
  return tag != 0 && Vorn::Error::KernelCode([&] { return VX_ENTITY_ask_class(tag, &cls); }) == 0 &&
         cls == VX_CLASS_body;
}

// Raises the kernel's code of a failed call, so that the mark rolls back.
void Kernel(int code) {
  if (code != 0) ERROR_raise(__FILE__, __LINE__, code, "kernel failure %d while adding a feature", code);
}

void Insert(Vorn::OM::Set* set, int body) {
  if (set != nullptr && body != 0) OM_insert_into_tag_set(set, static_cast<tag_t>(body));
}

// A body reference of the record's root, with its own partition, for a body.
BREF* NewBref(FEATURE_RECORD* record, int body) {
  // The record goes in first and so becomes the reference's root. The partition is made under the
  // reference's tag, so the reference must exist before it.
  BREF* bref = BREF_create_bref();
  if (bref == nullptr) ERROR_raise(__FILE__, __LINE__, FEATBASE_ERR_no_target, "no work part for a body reference");
  BREF_add_frec_to_bref(bref, record);
  Kernel(UNDO_CM_create_bref_partition(OM_ask_object_tag(bref)));
  BREF_set_kvtag_of_bref(bref, body);
  return bref;
}

int VxFunction(int operation) {
  switch (operation) {
    case FEATBASE_BOOLEAN_unite: return VX_boolean_unite_c;
    case FEATBASE_BOOLEAN_subtract: return VX_boolean_subtract_c;
    case FEATBASE_BOOLEAN_intersect: return VX_boolean_intersect_c;
    // 0 stands for an unknown operation, which boolean_feature answers with a bad argument error
    // before it opens a mark.
    default: return 0;
  }
}

// The tool body stands alone in the record's first body reference; a body
// of an earlier run that the reference held goes when nothing else holds it.
void AddAsNewBody(FEATURE_RECORD* record, int tool, Vorn::OM::Set* bodies) {
  BREF* bref = FREC_ask_bref(record);
  if (bref == nullptr) bref = NewBref(record, tool);
  // Read before the overwrite below. For a reference just made by NewBref it equals the tool, so
  // nothing is deleted.
  const int previous = BREF_ask_kvtag_of_bref(bref);
  BREF_set_kvtag_of_bref(bref, tool);
  // When a rerun replaces body 41 by 57, the reference already names 57 here, and 41 is deleted
  // unless something else holds it.
  if (previous != tool && IsBody(previous) && !BodyHeldElsewhere(record, previous))
    Kernel(Vorn::Error::KernelCode([&] { return VX_ENTITY_delete(1, &previous); }));
  // The record's stored entity fills an empty link only; an entity the reference already has is
  // kept.
  if (record->body_eid != 0 && BREF_ask_wbeid_of_bref(bref) == 0) BREF_set_wbeid_of_bref(bref, record->body_eid);
  BREF_set_current_bref(bref);
  Insert(bodies, tool);
}

// A copy of the tool body goes into the current target by the operation.
void Combine(int function, FEATURE_RECORD* record, int tool, Vorn::OM::Set* bodies) {
  BREF* target_bref = BREF_ask_current_bref(0);
  const int target = target_bref ? BREF_ask_kvtag_of_bref(target_bref) : 0;
  // The target must be a live body other than the tool, since a body cannot be combined with
  // itself.
  if (!IsBody(target) || target == tool)
    ERROR_raise(__FILE__, __LINE__, FEATBASE_ERR_no_target, "no target body to combine the feature with");
  int copy = 0;
  // The Boolean is given a copy, so the record's own tool body is not the one used up by it.
  Kernel(Vorn::Error::KernelCode([&] { return VX_ENTITY_copy(tool, &copy); }));
  VX_BODY_boolean_o_s options = VX_BODY_boolean_o_m;
  options.function = function;
  int n = 0;
  Vorn::PoolArray<int> pieces;
  Kernel(Vorn::Error::KernelCode([&] { return VX_BODY_boolean_2(target, 1, &copy, &options, &n, pieces.out(), nullptr); }));
  // The tool's own reference, when the record has one, becomes a tool of the target's.
  BREF* own = FREC_ask_bref(record);
  // The record's own reference has to be asked before this call: afterwards FREC_ask_bref could
  // answer the target, which now holds the record too.
  BREF_add_frec_to_bref(target_bref, record);
  if (own != nullptr && own != target_bref && BREF_ask_kvtag_of_bref(own) == tool)
    BREF_set_meta_frec_of_bref(own, record);
  // Piece 0 stays with the target's reference, so the loop starts at 1. With n = 3, pieces 1 and 2
  // get references of their own, rooted at this record.
  for (int i = 1; i < n; ++i) NewBref(record, pieces.get()[i]);
  BREF_set_current_bref(target_bref);
  for (int i = 0; i < n; ++i) Insert(bodies, pieces.get()[i]);
}

int Answer(int code, int* error) {
  if (error != nullptr) *error = code;
  return code;
}

}  // namespace

extern "C" {

int boolean_feature(int operation, FEATURE_RECORD* record, int include, int apply, int new_body,
                    Vorn::OM::Set* bodies, int* error) {
  if (Record(record) == nullptr) return Answer(FEATBASE_ERR_no_record, error);
  const int function = VxFunction(operation);
  if (function == 0) return Answer(FEATBASE_ERR_bad_argument, error);
  Vorn::UndoMark<UNDO_WB_invisible> mark("Add Feature");
  if (!mark.is_set()) return Answer(mark.error(), error);
  const int code = Vorn::Error::firewall(
      __FILE__, __LINE__,
      [&]() -> int {
        // Apply wins when both flags are set. With neither, the tool body the record already has
        // is used, as BOOLEAN_new_body does.
        if (apply != 0) {
          if (const int c = CM_apply_frec(record, new_body != 0)) return c;
        } else if (include != 0) {
          if (const int c = CM_include_frec(record, new_body != 0)) return c;
        }
        const int tool = FREC_ask_tool_body(record);
        // A record without a tool body is a success with nothing to add, and the mark is kept with
        // whatever apply or include did.
        if (tool == 0 || FMA_without_kv_tag(record)) return 0;
        if (!IsBody(tool)) return FEATBASE_ERR_no_body;
        if (new_body != 0)
          AddAsNewBody(record, tool, bodies);
        else
          Combine(function, record, tool, bodies);
        return 0;
      },
      kQuiet);
  if (code == 0) mark.keep();
  return Answer(code, error);
}

int FEATBASE_boolean_of_sign(int sign) {
  switch (sign) {
    case UI_FEATURE_SIGN_subtract: return FEATBASE_BOOLEAN_subtract;
    case UI_FEATURE_SIGN_intersect: return FEATBASE_BOOLEAN_intersect;
    // Every other sign, not just an explicit unite, adds material.
    default: return FEATBASE_BOOLEAN_unite;
  }
}

int add_feature(FEATURE_RECORD* record, int include, int apply, int new_body, Vorn::OM::Set* bodies, int* error) {
  if (Record(record) == nullptr) return Answer(FEATBASE_ERR_no_record, error);
  return boolean_feature(FEATBASE_boolean_of_sign(record->sign), record, include, apply, new_body, bodies, error);
}

int BOOLEAN_new_body(FEATURE_RECORD* record, int) {
  // The operation only has to pass the argument check here, because the new-body path does not use
  // it.
  return boolean_feature(FEATBASE_BOOLEAN_unite, record, 0, 0, 1, nullptr, nullptr);
}

int convert_to_brep_feature(FEATURE_RECORD* record, int* error) {
  if (Record(record) == nullptr) return Answer(FEATBASE_ERR_no_record, error);
  const int tool = FREC_ask_tool_body(record);
  BREF* bref = FREC_ask_bref(record);
  // Either body will do: the record's tool body or the one its first reference names. The check
  // comes before the mark, so a refusal changes nothing.
  if (!IsBody(tool) && !(bref != nullptr && IsBody(BREF_ask_kvtag_of_bref(bref))))
    return Answer(FEATBASE_ERR_no_body, error);
  Vorn::UndoMark<UNDO_WB_invisible> mark("Remove Parameters");
  if (!mark.is_set()) return Answer(mark.error(), error);
  const int code = Vorn::Error::firewall(
      __FILE__, __LINE__,
      [&] {
        // The parameters are told first, because the next call deletes them.
        if (auto* parms = static_cast<FEATURE_PARMS*>(FREC_ask_parms_of_frec(record))) parms->SetNoHistory();
        FREC_delete_parms_of_frec(record);
        FREC_set_type(record, "UNPARAMETERIZED_FEATURE");
        FREC_set_error(record, 0);
        UPDATE_unlog_entity(record->GetTag(), false);
      },
      kQuiet);
  if (code == 0) mark.keep();
  return Answer(code, error);
}

}  // extern "C"
