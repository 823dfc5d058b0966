// Meta features: the target search of a set of face references, the
// absorption of a tool body and the update of a released tool's features.

#include "featurebase/meta_features.h"

#include <algorithm>

#include "document/update.h"
#include "featurebase/boolean.h"
#include "featurebase/bref.h"
#include "featurebase/feature_parms.h"
#include "featurebase/references.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "internal.h"
#include "ledger/undo.h"
#include "vxengine/vx.h"

using Vorn::BREF;
using Vorn::FEATURE_RECORD;
using namespace Vorn::fb;

namespace {

constexpr Vorn::Error::CatchPolicy kQuiet{Vorn::Error::passes_house, Vorn::Error::reports_none};

// Whether the tool is among the tools the record's parameters list.
bool IsToolOf(FEATURE_RECORD* record, BREF* tool) {
  Vorn::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(record);
  if (parms == nullptr || !parms->is_a_meta_feature()) return false;
  Vorn::PoolArray<BREF*> tools;
  const int n = parms->ask_tool_brefs_of_meta_frec(tools.out());
  return n > 0 && std::find(tools.get(), tools.get() + n, tool) != tools.get() + n;
}

// A target search that found no body: the code, and no body.
int NoTarget(int code, int* error) {
  if (error != nullptr) *error = code;
  return 0;
}

}  // namespace

extern "C" {

int ask_target_body_of_refs(FEATURE_RECORD* record, int n_refs, Vorn::CM_reference* const* refs, int, int,
                            int* error) {
  if (Record(record) == nullptr) return NoTarget(FEATBASE_ERR_no_record, error);
  if (n_refs < 1 || refs == nullptr) return NoTarget(FEATBASE_ERR_bad_argument, error);
  BREF* target = nullptr;
  int body = 0;
  const int code = Vorn::Error::firewall(
      __FILE__, __LINE__,
      [&]() -> int {
        for (int i = 0; i < n_refs; ++i) {
          Vorn::CM_reference* r = refs[i];
          if (!IsRef(r, Vorn::CM_referenceClassId) || r->datum) continue;
          BREF* top = CM_reference_ask_top_bref(r, record);
          if (top == nullptr) continue;
          if (target == nullptr) target = top;
          else if (top != target) return FEATBASE_ERR_other_body;
        }
        if (target == nullptr) return FEATBASE_ERR_no_target;
        body = BREF_ask_kvtag_of_bref(target);
        if (!LiveKernelBody(body)) return FEATBASE_ERR_no_body;
        // The feature's kernel work goes into the target's partition.
        const tag_t tag = target->GetTag();
        return UNDO_CM_ask_bref_partition(tag) != 0 ? UNDO_CM_set_bref_partition(tag) : 0;
      },
      kQuiet);
  if (code != 0) return NoTarget(code, error);
  BREF_add_frec_to_bref(target, record);
  BREF_set_current_bref(target);
  if (error != nullptr) *error = 0;
  return body;
}

int ASSO_process_tool_body(FEATURE_RECORD* record, OM_object_t* tool, int, int, int* body) {
  if (body != nullptr) *body = 0;
  if (Record(record) == nullptr) return FEATBASE_ERR_no_record;
  BREF* t = AsBref(tool);
  if (t == nullptr || BREF_ask_meta_frec_of_bref(t) != record || !IsToolOf(record, t)) return FEATBASE_ERR_bad_argument;
  BREF* own = FREC_ask_bref(record);
  int tool_body = 0;
  // Everything is asked before anything changes: a refusal leaves the links as they were.
  const int code = Vorn::Error::firewall(
      __FILE__, __LINE__,
      [&]() -> int {
        if (own == nullptr || own == t || !LiveKernelBody(BREF_ask_kvtag_of_bref(own))) return FEATBASE_ERR_no_target;
        tool_body = BREF_ask_kvtag_of_bref(t);
        if (!LiveKernelBody(tool_body)) return FEATBASE_ERR_no_body;
        const int partition = BREF_ask_partition_of_bref(own);
        if (partition == 0) return 0;
        int current = 0;
        if (const int c = Vorn::Error::KernelCode([&] { return VX_ENTITY_ask_partition(tool_body, &current); }))
          return c;
        if (current == partition) return 0;
        return Vorn::Error::KernelCode([&] { return UNDO_KV_change_partition(tool_body, partition); });
      },
      kQuiet);
  if (code != 0) return code;
  // The top follows the record's body reference as it is now.
  BREF_set_meta_frec_of_bref(t, record);
  BREF_add_usedby_frec_to_bref(t, record);
  if (body != nullptr) *body = tool_body;
  return 0;
}

void FREC_log_bref_features_to_update(FEATURE_RECORD* record, OM_object_t* bref) {
  BREF* b = AsBref(bref);
  if (b == nullptr) return;
  int n = 0;
  Vorn::PoolArray<FEATURE_RECORD*> records;
  BREF_ask_frecs_of_bref(b, &n, records.out());
  for (int i = 0; i < n; ++i)
    if (FEATURE_RECORD* r = records.get()[i]; r != record) UPDATE_log_object_to_update(r);
}

}  // extern "C"
