// Creating, including, applying, updating and deleting feature records.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/boolean.h"
#include "featurebase/bref.h"
#include "featurebase/cmerr.h"
#include "featurebase/part_observers.h"
#include "featurebase/cmp.h"
#include "featurebase/fmi.h"
#include "featurebase/transforms.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/file.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "ledger/undo.h"
#include "vxengine/vx.h"
#include "internal.h"

using Vorn::FEATURE_HISTORY;
using Vorn::FEATURE_PARMS;
using Vorn::FEATURE_RECORD;
using namespace Vorn::fb;

namespace {

FEATURE_RECORD* g_created = nullptr;
FEATURE_RECORD* g_redefined = nullptr;  // the record being redefined in place

// The record the feature methods see as the global one, for a scope: the
// previous one comes back at its end, also when an error passes.
class GlobalRecordScope {
 public:
  explicit GlobalRecordScope(FEATURE_RECORD* record) : m_previous(FREC_ask_global_feature_record()) {
    FREC_set_global_feature_record(record);
  }
  ~GlobalRecordScope() { FREC_set_global_feature_record(m_previous); }
  GlobalRecordScope(const GlobalRecordScope&) = delete;
  GlobalRecordScope& operator=(const GlobalRecordScope&) = delete;

 private:
  FEATURE_RECORD* m_previous;
};

// Creation failures end quietly and answer their code; what the house passes
// on goes on.
constexpr Vorn::Error::CatchPolicy kQuiet{Vorn::Error::passes_house, Vorn::Error::reports_none};

const char* TypeOfCode(int code) {
  switch (code) {
    case 80: return "DATUM_AXIS";
    case 81: return "DATUM_PLANE";
    case 75: return "SKIN";
    // Dialog feature types of relative datums.
    case 43: return "DATUM_PLANE";
    case 47: return "EDGE_EDGE_DATUM_PLANE";
    case 48: return "PARALLEL_THROUGH_POINT_DATUM_PLANE";
    case 49: return "DATUM_AXIS";
    case 50: return "CYL_DATUM_PLANE";
    case 51: return "EDGE_ANGLE_DATUM_PLANE";
    case 52: return "TANGENT_TANGENT_DATUM_PLANE";
    case 53: return "TANGENT_POINT_DATUM_PLANE";
    case 54: return "TANGENT_PARALLEL_DATUM_PLANE";
    case 55: return "TANGENT_NORMAL_DATUM_PLANE";
    case 56: return "AXIS_AXIS_DATUM_PLANE";
    case 57: return "EDGE_AXIS_DATUM_PLANE";
    case 58: return "AXIS_CYL_DATUM_PLANE";
    case 59: return "AXIS_POINT_DATUM_PLANE";
    case 60: return "AXIS_NORMAL_DATUM_PLANE";
    case 62: return "AXIS_ANGLE_DATUM_PLANE";
    case 63: return "CYL_ANGLE_DATUM_PLANE";
    case 64: return "CYL_CYL_DATUM_PLANE";
    case 68: return "EDGE_CYL_DATUM_PLANE";
    case 69: return "EDGE_POINT_DATUM_PLANE";
    case 70: return "EDGE_NORMAL_DATUM_PLANE";
    case 71: return "EDGE_PARALLEL_DATUM_PLANE";
    case 83: return "FRENET_DATUM_PLANE";
    default: return nullptr;
  }
}

// Creators registered per feature type code (CM_set_ui_feature_creator).
std::map<int, CM_ui_feature_creator_f>& UiCreators() {
  static std::map<int, CM_ui_feature_creator_f> creators;
  return creators;
}

// Edit functions registered per type string (CM_set_edit_feature_function).
std::map<std::string, CM_edit_feature_f>& EditFunctions() {
  static std::map<std::string, CM_edit_feature_f> functions;
  return functions;
}

// A new record computes at the current algorithm version; records of older
// parts keep the version they were stored with.
FEATURE_RECORD* NewRecord() {
  auto* record = static_cast<FEATURE_RECORD*>(OM_create_object(Vorn::FEATURE_RECORDClassId));
  OM_set_int(record, FEATURE_RECORD::timeStampAttId, FREC_no_time_stamp);
  OM_set_int(record, FEATURE_RECORD::algorithmVersionAttId, FREC_ask_current_version());
  return record;
}

// The body a rebuild made becomes the record's tool body. The one it
// replaces is deleted when it is still a kernel body that nothing else
// holds; a family that keeps its body, or deletes the old one itself,
// leaves nothing here to delete.
void ReplaceToolBody(FEATURE_RECORD* record, int body) {
  const int old = FREC_ask_tool_body(record);
  FREC_set_tool_body(record, body);
  if (old == 0 || old == body) return;
  int cls = 0;
  if (Vorn::Error::KernelCode([&] { return VX_ENTITY_ask_class(old, &cls); }) != 0 || cls != VX_CLASS_body) return;
  if (BodyHeldElsewhere(record, old)) return;
  Vorn::Error::KernelCode([&] { return VX_ENTITY_delete(1, &old); });
}

// The update of a class that applies as well: the body the create-body
// made is put in place and the apply takes it into the model (trims,
// Booleans), as after a creation. A refused apply leaves the record and the
// part as they were before the create-body; a create-body that fails or
// makes no body ends as before.
int UpdateAndApply(FEATURE_RECORD* record) {
  Vorn::UndoMark<UNDO_WB_invisible> mark("Update Feature");
  if (!mark.is_set()) return mark.error();
  int body = 0;
  const int code = InvokeUpdate(record, &body);
  if (code != 0 || body == 0) {
    mark.keep();
    return code;
  }
  ReplaceToolBody(record, body);
  const int applied = FMI_invoke_apply_feature(record, 2, 0, 0, nullptr);
  if (applied != 0) return applied;
  // A body the apply let go of without handing it on stays the record's.
  if (FREC_ask_tool_body(record) == 0 && !BodyHeldElsewhere(record, body)) FREC_set_tool_body(record, body);
  mark.keep();
  return 0;
}

// Whether the record's failure was reported already in this update (by the
// feature's own rebuild, say): the queue then adds no second warning.
bool WarnedThisUpdate(FEATURE_RECORD* record, int code) {
  int n = 0;
  int* codes = nullptr;
  UPDATE_ask_update_warnings(record->GetTag(), &n, &codes);
  const bool warned = record->error == code && std::find(codes, codes + n, code) != codes + n;
  SM_free(codes);
  return warned;
}

// Rebuild of a record: create-body in update mode; suppressed records wait
// unless their class applies them while suppressed.
int RebuildRecord(FEATURE_RECORD* record) {
  if (SUP_is_feature_actually_suppressed(record) && !FMA_apply_when_suppressed(record)) return 0;
  int body = 0, code = 0;
  // A failure raised while the record rebuilds (a kernel call refused, say)
  // ends as the record's code, so the update goes on with the next record.
  code = Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    // Snapshots follow their edges while these resolve, and keep the old curve otherwise.
    CMP_fix_up_frec_snapshot(record);
    int result = 0;
    GlobalRecordScope global(record);
    // A family that rebuilds through the update entry point registered for
    // its type string, and has no create-body callback, is rebuilt by it.
    const char* type = FREC_ask_type(record);
    auto edit = type ? EditFunctions().find(type) : EditFunctions().end();
    if (edit != EditFunctions().end() && !FMI_has_create_body(record))
      edit->second(record, &result);
    else if (FMA_without_kv_tag(record) || !AppliesAfterBody(record))
      result = InvokeUpdate(record, &body);
    else
      result = UpdateAndApply(record);
    return result;
  });
  if (code == 0 && body != 0 && !FMA_without_kv_tag(record)) ReplaceToolBody(record, body);
  if (code != 0 && !WarnedThisUpdate(record, code)) CMERR_log_error_frec(record, code);
  else if (code == 0 && record->error != 0) FREC_set_error(record, 0);
  return code;
}

// Update of a record: the bodies it modifies start again from their
// pristine snapshots where they keep one, then the record rebuilds. A
// failure of either rolls back both.
int UpdateRecord(tag_t tag) {
  FEATURE_RECORD* record = RecordOfTag(tag);
  if (record == nullptr) return 0;
  if (!RestoresPristineBodies(record)) {
    bool rebuilt = false;
    if (const int code = ReplayPristineBodies(record, &rebuilt, RebuildRecord)) {
      if (!WarnedThisUpdate(record, code)) CMERR_log_error_frec(record, code);
      return code;
    }
    return rebuilt ? 0 : RebuildRecord(record);
  }
  int code = 0;
  {
    Vorn::UndoMark<UNDO_WB_invisible> mark("Update Feature");
    if (!mark.is_set()) return mark.error();
    bool rebuilt = false;
    code = Vorn::Error::firewall(__FILE__, __LINE__,
                                 [&] { return ReplayPristineBodies(record, &rebuilt, RebuildRecord); });
    if (code == 0 && !rebuilt) code = RebuildRecord(record);
    if (code == 0) mark.keep();
  }
  // The roll-back took the record's error along: it is the record's again.
  if (code != 0 && !WarnedThisUpdate(record, code)) CMERR_log_error_frec(record, code);
  return code;
}

int AskParents(tag_t tag, int* count, tag_t** parents) {
  *count = 0;
  *parents = nullptr;
  FEATURE_RECORD* record = RecordOfTag(tag);
  if (record == nullptr) return 0;
  Vorn::OM::Set* set = OM_create_tag_set();
  int code = FMI_invoke_ask_parents(record, 1, set);
  if (code == 0) OM_flatten_tag_set(set, count, parents);
  OM_delete_object(set);
  return code;
}

long long AskOrder(tag_t tag) {
  FEATURE_RECORD* record = RecordOfTag(tag);
  return (record && record->included) ? record->timeStamp : 0x7FFFFFFF;
}

// A free parameter object becomes the record's own; one owned elsewhere is copied.
void Attach(FEATURE_RECORD* record, OM_object_t* parms) {
  if (OM_ask_owner(parms) != nullptr) parms = OM_deep_copy_object(parms, record);
  if (OM_ask_pointer(record, FEATURE_RECORD::parmsAttId) != nullptr)
    OM_delete_referenced_object(record, FEATURE_RECORD::parmsAttId);
  OM_set_pointer(record, FEATURE_RECORD::parmsAttId, parms);
}

void DeleteRecordNow(FEATURE_RECORD* record) {
  NotifyFeatureModel(PartOf(record), Vorn::FeatureModelNotice::kFeatureDeleted, record);
  FEATURE_HISTORY* history = History(PartOf(record), false);
  if (history != nullptr) {
    int n = OM_vask_array_length(history, FEATURE_HISTORY::recordsAttId);
    for (int i = n - 1; i >= 0; --i)
      if (OM_ask_tag_elem(history, FEATURE_HISTORY::recordsAttId, i) == record->GetTag())
        OM_remove_elems(history, FEATURE_HISTORY::recordsAttId, i, 1);
  }
  UPDATE_unlog_entity(record->GetTag(), false);
  FREC_delete_parms_of_frec(record);
  OM_delete_object(record);
}

}  // namespace

namespace Vorn {
namespace fb {
// A body entity counts because the part file saves it.
bool BodyHeldElsewhere(FEATURE_RECORD* record, int body) {
  OM_file_t* file = OM_ask_file_of_object(record);
  if (!file) return true;
  for (OM_object_t* o : Vorn::OM::FileObjects(file)) {
    if (o == record) continue;
    const int cls = OM_ask_object_class(o);
    if (OM_is_subclass(cls, Vorn::FEATURE_RECORDClassId)) {
      if (FREC_ask_tool_body(static_cast<FEATURE_RECORD*>(o)) == body) return true;
    } else if (OM_is_subclass(cls, Vorn::BREFClassId)) {
      if (BREF_ask_kvtag_of_bref(o) == body) return true;
    } else {
      const tag_t tag = OM_ask_object_tag(o);
      if (tag && RM_is_entity(tag) && RM_ask_entity_type(tag) == RM_type_solid &&
          static_cast<int>(ES_solid_ask_kernvex_tag(tag)) == body)
        return true;
    }
  }
  return false;
}

void EnsureUpdateRegistered() {
  static const UPDATE_class_methods_t methods = {UpdateRecord, AskParents, AskOrder};
  static bool done = false;
  if (!done) done = UPDATE_register_class(FEATURE_RECORDClassId, &methods) == 0;
}
}  // namespace fb
}  // namespace Vorn

extern "C" {

OM_object_t* CM_create_object(int classId) {
  if (OM_ask_class_name(classId) == nullptr) return nullptr;
  OM_object_t* object = nullptr;
  const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&] { object = OM_create_object(classId); }, kQuiet);
  return code == 0 ? object : nullptr;
}

int CM_create_frec(int classId, FEATURE_RECORD** record) {
  if (record == nullptr) return FEATBASE_ERR_bad_argument;
  *record = nullptr;
  if (!OM_is_subclass(classId, Vorn::FEATURE_PARMSClassId)) return FEATBASE_ERR_no_record;
  if (CONTEXT_ask_work_part() == 0) return PART_ERR_no_part;
  EnsureUpdateRegistered();
  OM_object_t* parms = CM_create_object(classId);
  if (parms == nullptr) return FEATBASE_ERR_no_record;
  FEATURE_RECORD* r = NewRecord();
  OM_set_pointer(r, FEATURE_RECORD::parmsAttId, parms);
  *record = r;
  return 0;
}

int FREC_create_frec(tag_t part, FEATURE_RECORD** record) {
  if (record == nullptr) return FEATBASE_ERR_bad_argument;
  *record = nullptr;
  tag_t work = CONTEXT_ask_work_part();
  if (part == 0) part = work;
  if (part == 0) return PART_ERR_no_part;
  if (part != work && CONTEXT_set_work_part(part) != 0) return PART_ERR_no_part;
  EnsureUpdateRegistered();
  FEATURE_RECORD* r = NewRecord();
  OM_set_short(r, FEATURE_RECORD::creationAttId, 1);
  if (part != work && work != 0) CONTEXT_set_work_part(work);
  *record = r;
  return 0;
}

int create_feature_record(int type_code, int subtype, tag_t reference_body, FEATURE_RECORD** record) {
  if (record == nullptr) return FEATBASE_ERR_bad_argument;
  *record = nullptr;
  const char* type = TypeOfCode(type_code);
  if (type == nullptr) return FEATBASE_ERR_bad_type_code;
  FEATURE_RECORD* r = nullptr;
  if (int code = FREC_create_frec(0, &r)) return code;
  FREC_set_type(r, type);
  FREC_set_subtype(r, subtype);
  if (reference_body != 0) r->set_body_entity(reference_body);
  *record = r;
  return 0;
}

void assign_feature_record(int body, int, FEATURE_PARMS* parms, FEATURE_RECORD** record, int* error) {
  int code = 0;
  // A body without parameters: the record's new tool body, whose body
  // reference holds the record (there are no Booleans here, so every sign
  // makes the body a body of its own).
  if (parms == nullptr && body != 0 && record != nullptr && Record(*record) != nullptr) {
    int cls = 0;
    if (Vorn::Error::KernelCode([&] { return VX_ENTITY_ask_class(body, &cls); }) != 0 || cls != VX_CLASS_body) {
      if (error) *error = FEATBASE_ERR_no_record;
      return;
    }
    Vorn::BREF* bref = FREC_ask_bref(*record);
    if (bref == nullptr) {
      bref = BREF_create_bref();
      if (bref == nullptr) {
        if (error) *error = PART_ERR_no_part;
        return;
      }
      BREF_add_frec_to_bref(bref, *record);
    }
    BREF_set_kvtag_of_bref(bref, body);
    BREF_set_wbeid_of_bref(bref, FREC_ask_body_eid_p(*record));
    BREF_set_current_bref(bref);
    if (error) *error = 0;
    return;
  }
  if (record == nullptr || Record(*record) == nullptr || parms == nullptr || !OM_valid_pointer(parms) ||
      !OM_is_subclass(parms->GetClassId(), Vorn::FEATURE_PARMSClassId))
    code = FEATBASE_ERR_no_record;
  else
    Attach(*record, parms);
  if (error) *error = code;
}

int CM_include_frec(FEATURE_RECORD* record, logical) {
  if (!Record(record)) return FEATBASE_ERR_no_record;
  if (record->included) return 0;
  EnsureUpdateRegistered();
  FEATURE_HISTORY* history = History(PartOf(record), true);
  if (history == nullptr) return PART_ERR_no_part;
  OM_set_logical(record, FEATURE_RECORD::includedAttId, true);
  FREC_set_time_stamp(record);
  AppendTag(history, FEATURE_HISTORY::recordsAttId, record->GetTag());
  NotifyFeatureModel(PartOf(record), Vorn::FeatureModelNotice::kFeatureAdded, record);
  return 0;
}

int CM_apply_frec(FEATURE_RECORD* record, logical new_body) {
  if (!Record(record)) return FEATBASE_ERR_no_record;
  if (int code = CM_include_frec(record, new_body)) return code;
  if (SUP_is_feature_actually_suppressed(record) && !FMA_apply_when_suppressed(record)) return 0;
  int code = 0, body = 0;
  {
    GlobalRecordScope global(record);
    code = FMI_invoke_apply_feature(record, 1, 0, 0, nullptr);
    if (code == 0) code = FMI_invoke_create_body(record, 1, &body);
  }
  if (code == 0 && body != 0 && !FMA_without_kv_tag(record)) ReplaceToolBody(record, body);
  FREC_set_error(record, code);
  return code;
}

int CM_edit_body_of_frec(FEATURE_RECORD* record) {
  if (!Record(record)) return FEATBASE_ERR_no_record;
  const char* type = FREC_ask_type(record);
  auto edit = type ? EditFunctions().find(type) : EditFunctions().end();
  if (edit != EditFunctions().end()) {
    int failure = 0;
    edit->second(record, &failure);
    return failure;
  }
  return UpdateRecord(record->GetTag());
}

void CM_set_edit_feature_function(const char* type, CM_edit_feature_f edit) {
  if (type == nullptr) return;
  if (edit == nullptr)
    EditFunctions().erase(type);
  else
    EditFunctions()[type] = edit;
}

int CM_delete_frec(FEATURE_RECORD* record) {
  if (!Record(record)) return FEATBASE_ERR_no_record;
  Vorn::TagSetHolder holder;
  Vorn::OM::Set* doomed = holder.get();
  doomed->Insert(record->GetTag());
  int code = 0;
  // Records later in the history may depend on doomed ones: repeat until
  // no record joins.
  std::vector<FEATURE_RECORD*> all;
  {
    int n = 0;
    FEATURE_RECORD** list = nullptr;
    FREC_ask_frecs_of_part(PartOf(record), &n, &list);
    all.assign(list, list + n);
    SM_free(list);
  }
  // The roots of the bodies each record changes, asked before any link is
  // let go.
  std::map<FEATURE_RECORD*, std::vector<FEATURE_RECORD*>> changed_roots;
  for (FEATURE_RECORD* r : all) changed_roots[r] = RootsOfChangedBodies(r);
  if (!record->included) changed_roots[record] = RootsOfChangedBodies(record);
  for (bool grew = true; grew && code == 0;) {
    grew = false;
    for (FEATURE_RECORD* r : all) {
      if (doomed->IsMember(r->GetTag())) continue;
      code = FMI_invoke_process_delete_links(r, true, doomed);
      if (code) break;
      if (doomed->IsMember(r->GetTag())) grew = true;
    }
  }
  std::vector<FEATURE_RECORD*> order, left_roots;
  if (code == 0) {
    for (FEATURE_RECORD* r : all)
      if (doomed->IsMember(r->GetTag())) order.push_back(r);
    if (!record->included) order.push_back(record);
    for (FEATURE_RECORD* r : order)
      for (FEATURE_RECORD* root : changed_roots[r])
        if (!doomed->IsMember(root->GetTag()) &&
            std::find(left_roots.begin(), left_roots.end(), root) == left_roots.end())
          left_roots.push_back(root);
    // Latest first, so that no record outlives what it needs.
    for (auto it = order.rbegin(); it != order.rend() && code == 0; ++it) code = FMI_invoke_delete(*it);
  }
  if (code == 0)
    for (auto it = order.rbegin(); it != order.rend(); ++it) DeleteRecordNow(*it);
  // A body the records changed comes back without them on its root's rebuild.
  if (code == 0)
    for (FEATURE_RECORD* root : left_roots) UPDATE_log_object_to_update(root);
  return code;
}

void ui_create_feature(int*, int* type, int* subtype, int* sign, FEATURE_PARMS* parms, int* failure) {
  int code = 0;
  int mark = 0;
  const int the_sign = sign ? *sign : 0;
  // A signed feature is combined with the body that was current before it.
  Vorn::BREF* target_bref = BREF_ask_current_bref(0);
  const tag_t target = target_bref ? OM_ask_object_tag(target_bref) : 0;
  const char* typeName = type ? TypeOfCode(*type) : nullptr;
  if (typeName == nullptr) code = FEATBASE_ERR_bad_type_code;
  else if (parms == nullptr || !OM_valid_pointer(parms) ||
           !OM_is_subclass(parms->GetClassId(), Vorn::FEATURE_PARMSClassId))
    code = FEATBASE_ERR_no_record;
  std::string name = std::string("Create ") + (typeName ? typeName : "") + " feature";
  for (char& c : name)
    if (c == '_') c = ' ';
  if (code == 0) code = CMERR_set_temp_undo_mark(&mark, name.c_str());
  if (code == 0) {
    try {
      FEATURE_RECORD* record = nullptr;
      code = create_feature_record(*type, subtype ? *subtype : 0, 0, &record);
      if (code == 0) FREC_set_sign(record, the_sign);
      auto creator = UiCreators().find(*type);
      if (code == 0 && creator != UiCreators().end()) {
        // The type's creator binds the copy to the record and builds its body.
        auto* copy = static_cast<FEATURE_PARMS*>(OM_deep_copy_object(parms, nullptr));
        int completion = 1;
        creator->second(0, copy, &record, &completion, &code);
        if (code == 0) code = CM_apply_frec(record, true);
      } else if (code == 0) {
        Attach(record, OM_deep_copy_object(parms, nullptr));
        code = CM_apply_frec(record, true);
      }
      if (code == 0 && the_sign != 0) {
        auto* bref = static_cast<Vorn::BREF*>(TAG_ask_pointer_of_tag(target));
        if (bref != nullptr && bref != FREC_ask_bref(record)) BREF_set_current_bref(bref);
        boolean_feature(FEATBASE_boolean_of_sign(the_sign), record, 0, 0, 0, nullptr, &code);
      }
      if (code == 0) code = UPDATE_do_update_no_message();
      if (code == 0) {
        UNDO_WB_delete_mark(mark, name.c_str());
        g_created = record;
      }
    } catch (Vorn::Error::Exception& e) {  // what passes on goes once the part is back at the mark (which may raise)
      if (kQuiet.passes(e.askCode())) CMERR_undo_and_delete_mark(&mark, name.c_str());
      code = Vorn::Error::end_here(e, __FILE__, __LINE__, kQuiet);
    }
    if (code != 0) CMERR_undo_and_delete_mark(&mark, name.c_str());
  }
  if (failure) *failure = code;
}

FEATURE_RECORD* CM_GBL_ask_created_frec(void) { return Record(g_created); }
FEATURE_RECORD* CM_ask_redef_frec(void) { return Record(g_redefined); }
void CM_set_redef_frec(FEATURE_RECORD* record) { g_redefined = record; }

void CM_set_ui_feature_creator(int type, CM_ui_feature_creator_f creator) {
  if (creator == nullptr)
    UiCreators().erase(type);
  else
    UiCreators()[type] = creator;
}

int DATUM_convert_to_fixed_datum(FEATURE_RECORD* record) {
  if (!Record(record)) return FEATBASE_ERR_no_record;
  const char* type = FREC_ask_type(record);
  if (type && std::strstr(type, "ABSOLUTE_DATUM")) return 0;
  const bool plane = type && std::strstr(type, "DATUM_PLANE");
  const bool axis = !plane && type && std::strstr(type, "DATUM_AXIS");
  if (!plane && !axis) return FEATBASE_ERR_no_record;
  const int fixedClass = OM_ask_class_id_of_name(plane ? "Vorn::ABS_DPLANE_PARMS" : "Vorn::ABS_DAXIS_PARMS");
  if (fixedClass == 0 || !OM_is_subclass(fixedClass, Vorn::FEATURE_PARMSClassId)) return FEATBASE_ERR_no_record;

  // The placement as the datum entity holds it now.
  double values[12] = {};
  OM_object_t* entity = TAG_ask_pointer_of_tag(record->body_eid);
  if (entity == nullptr) return FEATBASE_ERR_no_datum;
  const char* entityClass = OM_ask_class_name(entity->GetClassId());
  if (!entityClass || std::strcmp(entityClass, plane ? "Vorn::DPLANE" : "Vorn::DAXIS") != 0)
    return FEATBASE_ERR_no_datum;
  // Each field: `count` values of the entity's `from` from element `first` on.
  struct Field {
    const char* from;
    int first;
    const char* to;
    int count;
  };
  const Field planeFields[] = {{"point", 0, "point", 3}, {"matrix", 0, "matrix", 9}};
  const Field axisFields[] = {{"end_points", 0, "origin", 3}, {"end_points", 3, "point", 3}};
  const Field* fields = plane ? planeFields : axisFields;
  int n = 0;
  for (int f = 0; f < 2; ++f) {
    Vorn::OM::AttributeId from = AttributeOf(entity, fields[f].from);
    if (!from.IsValid()) return FEATBASE_ERR_no_datum;
    for (int i = 0; i < fields[f].count; ++i) values[n++] = OM_ask_real_elem(entity, from, fields[f].first + i);
  }

  OM_object_t* fixed = CM_create_object(fixedClass);
  if (fixed == nullptr) return FEATBASE_ERR_no_record;
  n = 0;
  for (int f = 0; f < 2; ++f) {
    Vorn::OM::AttributeId to = AttributeOf(fixed, fields[f].to);
    if (!to.IsValid()) {
      OM_delete_object(fixed);
      return FEATBASE_ERR_no_record;
    }
    for (int i = 0; i < fields[f].count; ++i) OM_set_real_elem(fixed, to, i, values[n++]);
  }

  // The old definition's transform goes with it; its other parts are owned.
  if (OM_object_t* old = FREC_ask_parms_of_frec(record)) {
    Vorn::OM::AttributeId transformAtt = AttributeOf(old, "transform_tag");
    OM_object_t* transform = transformAtt.IsValid() ? OM_ask_pointer(old, transformAtt) : nullptr;
    if (transform != nullptr) {
      int error = 0;
      OM_set_pointer(old, transformAtt, nullptr);
      delete_transform(OM_ask_object_tag(transform), &error);
      if (error != 0) {
        OM_set_pointer(old, transformAtt, transform);
        OM_delete_object(fixed);
        return error;
      }
    }
  }
  Attach(record, fixed);
  FREC_set_subtype(record, 0);
  FREC_set_type(record, plane ? "ABSOLUTE_DATUM_PLANE" : "ABSOLUTE_DATUM_AXIS");
  Vorn::OM::AttributeId fixedAtt = AttributeOf(entity, "fixed");
  if (fixedAtt.IsValid()) OM_set_logical(entity, fixedAtt, true);
  return 0;
}

int CM_process_rm_children(FEATURE_RECORD* record) {
  if (!Record(record)) return FEATBASE_ERR_no_record;
  Vorn::OM::Set* children = nullptr;
  int code = FMI_invoke_ask_rm_children(record, &children);
  if (code == 0 && children != nullptr) {
    int count = 0;
    tag_t* tags = nullptr;
    OM_flatten_tag_set(children, &count, &tags);
    const bool asleep = SUP_is_feature_suppressed(record);
    for (int i = 0; i < count; ++i) {
      if (asleep)
        CM_suppress_entity(tags[i]);
      else
        CM_wake_entity(tags[i]);
    }
    SM_free(tags);
  }
  if (children != nullptr) OM_delete_object(children);
  return code;
}

tag_t CM_ask_eid_of_object(OM_object_t* object) {
  return (object && OM_valid_pointer(object)) ? OM_ask_object_tag(object) : 0;
}

OM_object_t* CM_ask_object_of_eid(tag_t tag) { return TAG_ask_pointer_of_tag(tag); }

Vorn::PART_part* CM_ask_cm_part_of_object(OM_object_t* object) {
  return PART_ask_part_of_object_p(object ? OM_ask_object_tag(OM_ask_top_object(object)) : 0);
}

Vorn::PART_part* CM__ask_current_part_ptr(void) { return CONTEXT_ask_work_part_p(); }
Vorn::PART_part* CM_ask_current_part_ptr(void) { return CONTEXT_ask_work_part_p(); }

}  // extern "C"
