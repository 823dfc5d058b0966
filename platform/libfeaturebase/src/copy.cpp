// Copy closures, UI parent entries and the generic method-table behaviours
// that walk a parameter object's references.

#include <cstdlib>
#include <cstring>

#include "featurebase/cmcp.h"
#include "featurebase/fmi.h"
#include "foundry/introspect.h"
#include "foundry/memory.h"
#include "generic.h"
#include "internal.h"

using Vorn::CMCP_closure;
using Vorn::FEATURE_RECORD;
using namespace Vorn::fb;

namespace Vorn {

// Starts with an empty tag map and identity motion. Copying a feature duplicates its parameter
// object, then walks the duplicate's reference slots and redirects those found in the map. The
// same slot walk also answers which parents a record has, whether a deletion reaches it and what
// the UI lists. The map is shared through the closure, so each copied feature becomes a target for
// later ones.
CMCP_closure::CMCP_closure() : m_map(OM_create_tag_map()) {
  std::memset(m_motion, 0, sizeof m_motion);
  m_motion[0] = m_motion[5] = m_motion[10] = m_motion[15] = 1.0;
}

CMCP_closure::~CMCP_closure() {
  // The closure owns the map, but it is a managed object, so its validity is checked before
  // deletion.
  if (m_map && OM_valid_pointer(m_map)) OM_delete_object(m_map);
}

// The argument must hold 16 values, as all of them are copied.
void CMCP_closure::SetMotion(const double motion[16]) { std::memcpy(m_motion, motion, sizeof m_motion); }

bool CMCP_closure::IsIdentity(double tolerance) const {
  // Indices 0, 5, 10 and 15 are the diagonal, where 1 is expected; elsewhere it is 0.
  for (int i = 0; i < 16; ++i)
    if (std::abs(m_motion[i] - ((i % 5 == 0) ? 1.0 : 0.0)) > tolerance) return false;
  return true;
}

namespace fb {

namespace {
// Climbs from the object's class through its parents and records each nonzero reference. Owned
// objects are not recorded but searched in turn, so references inside them are found as well. The
// depth limit ends the descent if ownership runs very deep or in a circle.
void Collect(OM_object_t* object, std::vector<Slot>& out, int depth) {
  if (object == nullptr || depth > 32) return;
  for (int cls = object->GetClassId(); cls != 0; cls = OM_ask_parent_class(cls)) {
    OM_class_info_t info;
    if (OM_ask_class_info(cls, &info) != 0) break;
    for (unsigned i = 0; i < info.attributeCount; ++i) {
      const OM::ClassAttributeStruct& a = info.attributes[i];
      // The low 16 bits hold the type and the high 16 bits the count, so 0x00030002 splits into
      // type 2 and count 3.
      unsigned type = a.typeAndCount & 0xFFFF, count = a.typeAndCount >> 16;
      if (type != OM::AttTypeTag && type != OM::AttTypePointer) continue;
      OM::AttributeId id = *a.attributeId;
      bool owned = (a.flags & OM::AttFlagOwned) != 0;
      // A variable attribute is an array whatever count it was registered with.
      bool array = count != 0 || (a.flags & OM::AttFlagVariable) != 0;
      int n = array ? OM_vask_array_length(object, id) : 1;
      for (int k = 0; k < n; ++k) {
        // An index of -1 marks a single attribute, which WriteSlot uses to choose between the
        // plain and the element setter.
        int index = array ? k : -1;
        if (type == OM::AttTypeTag) {
          tag_t v = index < 0 ? OM_ask_tag(object, id) : OM_ask_tag_elem(object, id, k);
          if (v) out.push_back({object, id, index, false, v});
        } else {
          OM_object_t* p = index < 0 ? OM_ask_pointer(object, id) : OM_ask_pointer_elem(object, id, k);
          if (p == nullptr) continue;
          if (owned) Collect(p, out, depth + 1);
          else if (tag_t v = OM_ask_object_tag(p)) out.push_back({object, id, index, true, v});
        }
      }
    }
  }
}
}  // namespace

// The slots are a snapshot, so a caller can write to them while looping over the list.
std::vector<Slot> ReferenceSlots(OM_object_t* object) {
  std::vector<Slot> out;
  Collect(object, out, 0);
  return out;
}

// Pointer slots also carry a tag as their value, so it is turned back into a pointer here; zero
// clears the slot.
void WriteSlot(const Slot& s, tag_t value) {
  if (s.pointer) {
    OM_object_t* p = value ? TAG_ask_pointer_of_tag(value) : nullptr;
    if (s.index < 0) OM_set_pointer(s.holder, s.attribute, p);
    else OM_set_pointer_elem(s.holder, s.attribute, s.index, p);
  } else if (s.index < 0) {
    OM_set_tag(s.holder, s.attribute, value);
  } else {
    OM_set_tag_elem(s.holder, s.attribute, s.index, value);
  }
}

}  // namespace fb
}  // namespace Vorn

namespace {

// An invalid record and one without parameters both give an empty list.
std::vector<Slot> SlotsOfRecord(FEATURE_RECORD* record) {
  if (!Record(record)) return {};
  return ReferenceSlots(OM_ask_pointer(record, FEATURE_RECORD::parmsAttId));
}

int g_pasteFailures = 0;

}  // namespace

// Gives the copy its own duplicate of the source's parameters, then redirects the references
// through the closure's map. Without a closure the references still lead to the source's parents.
int FB_generic_copy(FEATURE_RECORD* source, CMCP_closure* closure, FEATURE_RECORD* copy) {
  if (!Record(source) || !Record(copy)) return FEATBASE_ERR_no_record;
  OM_object_t* parms = OM_ask_pointer(source, FEATURE_RECORD::parmsAttId);
  if (parms == nullptr) return FEATBASE_ERR_no_parms;
  OM_object_t* duplicate = OM_deep_copy_object(parms, copy);
  // Parameters the copy already has are deleted before the attribute is overwritten, because the
  // pointer to them is lost afterwards.
  if (OM_ask_pointer(copy, FEATURE_RECORD::parmsAttId) != nullptr)
    OM_delete_referenced_object(copy, FEATURE_RECORD::parmsAttId);
  OM_set_pointer(copy, FEATURE_RECORD::parmsAttId, duplicate);
  return closure ? FB_generic_replace_parents(copy, closure->TagMap()) : 0;
}

// Adds each referenced tag and, for a reference object, its owner1 too. The record's own tag is
// left out when it is that owner, so it does not become its own parent by this route.
int FB_generic_ask_parents(FEATURE_RECORD* record, int, Vorn::OM::Set* parents) {
  if (parents == nullptr) return 0;
  for (const Slot& s : SlotsOfRecord(record)) {
    parents->Insert(s.value);
    if (Vorn::CM_reference* r = ReferenceOfTag(s.value))
      if (r->owner1 && r->owner1 != record->GetTag()) parents->Insert(r->owner1);
  }
  return 0;
}

// Adds the record to the deleted set when something it refers to, or the other owner of such a
// reference, is already in it. One hit is enough.
int FB_generic_process_delete_links(FEATURE_RECORD* record, bool, Vorn::OM::Set* deleted) {
  if (deleted == nullptr || !Record(record) || deleted->IsMember(record->GetTag())) return 0;
  for (const Slot& s : SlotsOfRecord(record)) {
    bool gone = deleted->IsMember(s.value);
    if (Vorn::CM_reference* r = ReferenceOfTag(s.value))
      gone = gone || (r->owner1 && r->owner1 != record->GetTag() && deleted->IsMember(r->owner1));
    if (gone) {
      deleted->Insert(record->GetTag());
      break;
    }
  }
  return 0;
}

// References missing from the map keep their present target, so a copy can still share parents
// that were not copied.
int FB_generic_replace_parents(FEATURE_RECORD* record, Vorn::OM_tag_map* map) {
  if (map == nullptr) return 0;
  for (const Slot& s : SlotsOfRecord(record))
    if (tag_t to = OM_lookup_in_tag_map(map, s.value)) WriteSlot(s, to);
  return 0;
}

// Appends one entry per slot, so a parent referenced twice appears twice. The caller owns the
// grown array and frees its entries.
int FB_generic_ui_parents(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  if (parents == nullptr || count == nullptr) return FEATBASE_ERR_bad_argument;
  for (const Slot& s : SlotsOfRecord(record)) {
    auto* grown = static_cast<CMCP_parent_select_c*>(SM_realloc(*parents, (*count + 1) * sizeof **parents));
    *parents = grown;
    // Clearing must come before the triple query, which frees whatever triples pointer it finds.
    CMCP_init_cmcp_parent_select(&grown[*count]);
    CMCP_ask_triple_of_tag(s.value, &grown[*count]);
    ++*count;
  }
  return 0;
}

extern "C" {

// Finds the target record as the owner of new_parms and takes the source from the closure, so
// SetSource must have been called.
int CMCP_copy_subobject(OM_object_t* new_parms, CMCP_closure* closure) {
  FEATURE_RECORD* copy = new_parms ? Record(OM_ask_owner(new_parms)) : nullptr;
  if (copy == nullptr || closure == nullptr) return FEATBASE_ERR_no_record;
  return FB_generic_copy(closure->Source(), closure, copy);
}

// Creates a bare record, carries over type, subtype and versions, and lets the copy method of the
// parameter class fill it. The output stays null unless everything succeeds.
int CMCP_copy_feature(FEATURE_RECORD* source, CMCP_closure* closure, FEATURE_RECORD** copy) {
  if (copy == nullptr) return FEATBASE_ERR_bad_argument;
  *copy = nullptr;
  if (!Record(source) || closure == nullptr) return FEATBASE_ERR_no_record;
  FEATURE_RECORD* r = nullptr;
  if (int code = FREC_create_frec(0, &r)) return code;
  FREC_set_type(r, FREC_ask_type(source));
  FREC_set_subtype(r, source->subtype);
  FREC_set_frec_version(r, source->version);
  FREC_set_algorithm_version(r, source->algorithmVersion);
  // The source must be set before the copy method runs, because CMCP_copy_subobject reads it from
  // the closure.
  closure->SetSource(source);
  // A source without parameters is dispatched on the base parameter class.
  int parmsClass = source->parms ? source->parms->GetClassId() : Vorn::FEATURE_PARMSClassId;
  int code = FMI_invoke_copy_as_class(source, parmsClass, closure, r);
  if (code == 0) {
    // Mapping happens only after success, so no later copy is redirected to a record that gets
    // deleted.
    OM_insert_into_tag_map(closure->TagMap(), source->GetTag(), r->GetTag());
    *copy = r;
    return 0;
  }
  // The failure is registered while the new record still exists; its parameters and then the
  // record are deleted. The caller sees FEATBASE_ERR_paste_failed in place of the method's own
  // code.
  CMCP_register_paste_failed_feature(0, source, r, code);
  FREC_delete_parms_of_frec(r);
  OM_delete_object(r);
  return FEATBASE_ERR_paste_failed;
}

// Works like FB_generic_replace_parents but starts at any object, so it also serves objects that
// are not a record's parameters.
int CMCP_replace_parents(OM_object_t* object, Vorn::OM_tag_map* map) {
  if (object == nullptr || map == nullptr) return FEATBASE_ERR_bad_argument;
  for (const Slot& s : ReferenceSlots(object))
    if (tag_t to = OM_lookup_in_tag_map(map, s.value)) WriteSlot(s, to);
  return 0;
}

// Only the running count is kept; it is not reset, so callers compare values from before and
// after.
void CMCP_register_paste_failed_feature(int, FEATURE_RECORD*, FEATURE_RECORD*, int) { ++g_pasteFailures; }

int CMCP_ask_paste_failure_count(void) { return g_pasteFailures; }

// CMCP_ask_object_pick_point: datum_services.cpp, beside the pick-point table.

void CMCP_init_cmcp_parent_select(CMCP_parent_select_c* entry) {
  if (entry == nullptr) return;
  // The triples pointer is cleared without being freed, so an entry that holds triples needs
  // CMCP_free_cmcp_parent_select first.
  std::memset(static_cast<void*>(entry), 0, sizeof *entry);
  entry->partFlag = 1;
}

void CMCP_init_cmcp_parent_select_array(CMCP_parent_select_c* entries, int count) {
  for (int i = 0; entries && i < count; ++i) CMCP_init_cmcp_parent_select(&entries[i]);
}

// Gives the destination its own triples block, so both entries can be freed separately. The
// destination's old triples are not freed here; copying an entry onto itself does nothing.
void CMCP_copy_cmcp_parent_select(CMCP_parent_select_c* destination, const CMCP_parent_select_c* source) {
  if (destination == nullptr || source == nullptr || destination == source) return;
  std::memcpy(static_cast<void*>(destination), source, sizeof *source);
  // The byte copy left the source's pointer here; it must go before a new block is assigned.
  destination->triples = nullptr;
  if (source->triples && source->tripleCount > 0) {
    size_t size = source->tripleCount * sizeof(SEL_filter_triple_t);
    destination->triples = SM_alloc(size);
    std::memcpy(destination->triples, source->triples, size);
  }
}

void CMCP_free_cmcp_parent_select(CMCP_parent_select_c* entry) {
  if (entry == nullptr) return;
  SM_free(entry->triples);
  // Clearing pointer and count lets the entry be freed again or reused.
  entry->triples = nullptr;
  entry->tripleCount = 0;
}

// Frees the array as well as the triples, so it must be a heap block from the SM allocator and not
// a local array.
void CMCP_free_cmcp_parent_select_array(CMCP_parent_select_c* entries, int count) {
  if (entries == nullptr) return;
  for (int i = 0; i < count; ++i) CMCP_free_cmcp_parent_select(&entries[i]);
  SM_free(entries);
}

// The entry must be initialised, because its old triples are freed. It ends up owning exactly one
// triple.
void CMCP_ask_triple_of_tag(tag_t tag, CMCP_parent_select_c* entry) {
  if (entry == nullptr) return;
  entry->tag = tag;
  SM_free(entry->triples);
  auto* t = static_cast<SEL_filter_triple_t*>(SM_alloc(sizeof(SEL_filter_triple_t)));
  OM_object_t* object = TAG_ask_pointer_of_tag(tag);
  int cls = object ? object->GetClassId() : 0;
  // Face and edge references differ in the second number alone; any other object, or a tag that
  // does not resolve, gets -1 throughout.
  if (cls && OM_is_subclass(cls, Vorn::FACE_REFERENCEClassId)) *t = {70, 2, -1};
  else if (cls && OM_is_subclass(cls, Vorn::EDGE_REFERENCEClassId)) *t = {70, 3, -1};
  else *t = {-1, -1, -1};
  entry->triples = t;
  entry->tripleCount = 1;
  entry->selection[0] = 63, entry->selection[1] = 16, entry->selection[2] = 1;
}

}  // extern "C"
