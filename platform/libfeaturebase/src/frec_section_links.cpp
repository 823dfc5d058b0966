// The links of a record's sections and collectors to deleted objects
// (through handlers the sections' library registers), the records that
// depend on a record, and the switch of the update's link warnings.

#include "featurebase/section_links.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "featurebase/fmi.h"
#include "foundry/memory.h"
#include "internal.h"

namespace {

using Handler = std::pair<int, FREC_delete_links_handler_f>;

std::vector<Handler>& LinkHandlers(int kind) {
  static std::vector<Handler> sections, collectors;
  return kind == FREC_links_collector ? collectors : sections;
}

FREC_delete_links_handler_f HandlerOf(int kind, int classId) {
  for (const Handler& h : LinkHandlers(kind))
    if (OM_is_subclass(classId, h.first)) return h.second;
  return nullptr;
}

int ProcessLinks(int kind, Vorn::FEATURE_RECORD* record, Vorn::OM::Set* deleted, bool deleting) {
  if (!Vorn::fb::Record(record) || !deleted || LinkHandlers(kind).empty()) return 0;
  OM_object_t* parms = OM_ask_pointer(record, Vorn::FEATURE_RECORD::parmsAttId);
  if (!parms) return 0;
  std::vector<OM_object_t*> seen;
  for (const Vorn::fb::Slot& slot : Vorn::fb::ReferenceSlots(parms)) {
    OM_object_t* holder = slot.value ? TAG_ask_pointer_of_tag(slot.value) : nullptr;
    if (!holder || std::find(seen.begin(), seen.end(), holder) != seen.end()) continue;
    if (FREC_delete_links_handler_f handler = HandlerOf(kind, OM_ask_object_class(holder))) {
      seen.push_back(holder);
      handler(holder, deleting, deleted);
    }
  }
  return static_cast<int>(seen.size());
}

bool g_updateLinkWarnings = true;

}  // namespace

extern "C" {

void FREC_register_delete_links_handler(int kind, int classId, FREC_delete_links_handler_f handler) {
  std::vector<Handler>& handlers = LinkHandlers(kind);
  handlers.erase(std::remove_if(handlers.begin(), handlers.end(), [classId](const Handler& h) { return h.first == classId; }),
                 handlers.end());
  if (handler && classId) handlers.emplace_back(classId, handler);
}

int FREC_process_delete_links_on_section(Vorn::FEATURE_RECORD* record, Vorn::OM::Set* deleted, bool deleting) {
  return ProcessLinks(FREC_links_section, record, deleted, deleting);
}

int FREC_process_delete_links_on_sc(Vorn::FEATURE_RECORD* record, Vorn::OM::Set* deleted, bool deleting) {
  return ProcessLinks(FREC_links_collector, record, deleted, deleting);
}

void CM_ask_children_by_class(OM_object_t* object, int classId, int* count, Vorn::FEATURE_RECORD*** children) {
  *count = 0;
  *children = nullptr;
  if (!object) return;
  const tag_t tag = OM_ask_object_tag(object);
  std::vector<Vorn::FEATURE_RECORD*> found;
  Vorn::FEATURE_HISTORY* history = Vorn::fb::History(Vorn::fb::PartOf(object), false);
  int n = 0;
  Vorn::FEATURE_RECORD** users = nullptr;
  OM_ask_referencing_top_objects(object, Vorn::FEATURE_RECORD::ThisClassId, &n,
                                 reinterpret_cast<OM_object_t***>(&users));
  const std::vector<Vorn::FEATURE_RECORD*> referring(users, users + n);
  SM_free(users);
  for (Vorn::FEATURE_RECORD* r : history ? Vorn::fb::HistoryRecords(history) : std::vector<Vorn::FEATURE_RECORD*>()) {
    if (static_cast<OM_object_t*>(r) == object || !OM_is_subclass(OM_ask_object_class(r), classId)) continue;
    bool child = std::find(referring.begin(), referring.end(), r) != referring.end();
    if (!child && tag) {
      Vorn::OM::Set* parents = OM_create_tag_set();
      FMI_invoke_ask_parents(r, 1, parents);
      child = OM_is_member_of_set(parents, tag);
      OM_delete_object(parents);
    }
    if (child) found.push_back(r);
  }
  // Records that refer to it outside the history come last.
  for (Vorn::FEATURE_RECORD* r : referring)
    if (static_cast<OM_object_t*>(r) != object && OM_is_subclass(OM_ask_object_class(r), classId) &&
        std::find(found.begin(), found.end(), r) == found.end())
      found.push_back(r);
  if (found.empty()) return;
  *children = static_cast<Vorn::FEATURE_RECORD**>(SM_alloc(found.size() * sizeof(Vorn::FEATURE_RECORD*)));
  std::copy(found.begin(), found.end(), *children);
  *count = static_cast<int>(found.size());
}

}  // extern "C"

namespace Vorn {
namespace UpdateUtils {

bool EnableUpdateLinkWarnings(bool enable) {
  const bool previous = g_updateLinkWarnings;
  g_updateLinkWarnings = enable;
  return previous;
}

bool UpdateLinkWarningsEnabled() { return g_updateLinkWarnings; }

}  // namespace UpdateUtils
}  // namespace Vorn
