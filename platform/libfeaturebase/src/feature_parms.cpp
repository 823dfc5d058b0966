// The parameter base class: what every feature's parameters answer unless
// their class overrides it.

#include "featurebase/feature_parms.h"

#include "document/rm.h"
#include "featurebase/feature_record.h"
#include "featurebase/help_direction.h"
#include "foundry/containers.h"
#include "foundry/memory.h"
#include "kelp/klink.h"
#include "internal.h"

namespace Vorn {

int FEATURE_PARMSClassId = 0;
// Bound to the plain global, so both names always give the same id.
int& FEATURE_PARMS::ThisClassId = FEATURE_PARMSClassId;

const char* FEATURE_PARMS::ThisClassName() { return "Vorn::FEATURE_PARMS"; }

FEATURE_PARMS::FEATURE_PARMS(int memoryType, void* context) : OM::SubObject(memoryType, context) {}

FEATURE_PARMS::~FEATURE_PARMS() = default;

// Constructs in place in the memory supplied; null memory gives null.
OM::Object* FEATURE_PARMS::CreateFEATURE_PARMSCallback(void* memory, int memoryType, void* context) {
  if (memory == nullptr) return nullptr;
  return ::new (memory) FEATURE_PARMS(memoryType, context);
}

size_t FEATURE_PARMS::SizeCallback(void*) { return sizeof(FEATURE_PARMS); }

OM::AttributeId FEATURE_PARMS::direction_referenceAttId;

int FEATURE_PARMS::ask_direction_reference_count() const {
  return OM_vask_array_length(this, direction_referenceAttId);
}

// Null stands for an index out of range, an empty slot and an object of another class alike.
HELPDIR* FEATURE_PARMS::ask_direction_reference(int index) const {
  if (index < 0 || index >= ask_direction_reference_count()) return nullptr;
  OM_object_t* o = OM_ask_pointer_elem(this, direction_referenceAttId, index);
  return o && OM_is_subclass(o->GetClassId(), HELPDIRClassId) ? static_cast<HELPDIR*>(o) : nullptr;
}

// Stores the direction at the index, growing the array if needed, and deletes the direction it
// replaces. Callers must therefore not keep using a replaced one.
void FEATURE_PARMS::set_direction_reference(int index, HELPDIR* direction) {
  if (index < 0) return;
  const int n = ask_direction_reference_count();
  OM_object_t* old = index < n ? OM_ask_pointer_elem(this, direction_referenceAttId, index) : nullptr;
  // Setting the same object again must stop here, or the delete at the end would destroy the
  // object still stored.
  if (old == direction) return;
  // Index 2 on an empty array makes the length 3.
  if (index >= n) OM_set_array_length(this, direction_referenceAttId, index + 1);
  OM_set_pointer_elem(this, direction_referenceAttId, index, direction);
  // Deleted only after the slot holds the new pointer, so the array does not point to a deleted
  // object.
  if (old != nullptr) OM_delete_object(old);
}

// Makes a new persistent string on each call, while ask_journal_class_name uses the plain
// SM_string_copy.
char* FEATURE_PARMS::ask_name_prefix() { return SM_string_copy_persistent("Feature"); }

char* FEATURE_PARMS::ask_journal_class_name() { return SM_string_copy("Features.Feature"); }

void FEATURE_PARMS::ask_icon(const char** icon) {
  // Points to a string literal, so the caller must not free it.
  if (icon) *icon = "feature";
}

void FEATURE_PARMS::ask_category(int* category) {
  if (category) *category = 0;
}

bool FEATURE_PARMS::CanFeatureBeEdited() { return true; }

bool FEATURE_PARMS::CanFeatureBeDeleted() { return true; }

// Leaves the caller's modes untouched, so they need a value before the call.
void FEATURE_PARMS::CanFeatureBePatterned(ModlFeature::PatternSupportModes&) const {}

void FEATURE_PARMS::AskPatternReusableParents(std::vector<PatternDataReuse>&) const {}

bool FEATURE_PARMS::AllowEditInNoHistory() { return false; }

int FEATURE_PARMS::ask_labeling_scheme(PEM_ls**) { return 0; }

// Without parts of their own yet, no reference can lie in another part.
bool FEATURE_PARMS::DetectIpReferences() const { return false; }

// The generic rule attribute of every feature: "Suppress?", the user's
// suppression of the owning record. It is appended to the caller's arrays.
void FEATURE_PARMS::ask_kbe_attributes(int* count, unsigned int** tokens, int** kinds) {
  if (count == nullptr || tokens == nullptr || kinds == nullptr) return;
  // A negative count is treated as an empty list. With a count of 2, both arrays grow to 3 and the
  // new entry takes index 2.
  const int n = *count < 0 ? 0 : *count;
  auto* t = static_cast<unsigned int*>(SM_realloc(*tokens, (n + 1) * sizeof(unsigned int)));
  auto* k = static_cast<int*>(SM_realloc(*kinds, (n + 1) * sizeof(int)));
  t[n] = DFK_get_token("Suppress?");
  k[n] = KLINK_KIND_boolean;
  *tokens = t;
  *kinds = k;
  *count = n + 1;
}

namespace {

// Null when the parameters have no owner or the owner is not a feature record, so callers can use
// the result as their check.
FEATURE_RECORD* OwningRecord(FEATURE_PARMS* parms) {
  OM::Object* owner = OM_ask_owner(parms);
  return owner && OM_is_subclass(OM_ask_object_class(owner), FEATURE_RECORDClassId)
             ? static_cast<FEATURE_RECORD*>(owner)
             : nullptr;
}

// The cast is checked at run time, so a value of another type gives null, which the attribute
// calls turn into KLINK_ERR_bad_value.
IM::BooleanInstanceValue* AsBoolean(OM::Object* value) {
  return value ? dynamic_cast<IM::BooleanInstanceValue*>(value) : nullptr;
}

}  // namespace

// Tokens other than the generic ones are left alone (0, the value untouched).
int FEATURE_PARMS::ask_kbe_attribute_value(unsigned int token, OM::Object* value) {
  // Testing for 0 first keeps a zero token from matching when the name lookup itself yields 0.
  if (token == 0 || token != DFK_ask_token("Suppress?")) return 0;
  IM::BooleanInstanceValue* flag = AsBoolean(value);
  if (flag == nullptr) return KLINK_ERR_bad_value;
  flag->Set(SUP_is_feature_actually_suppressed(OwningRecord(this)));
  return 0;
}

// Applies the flag to the owning record. An unknown token returns 0 and changes nothing; a wrong
// value type and a missing record each have their own error.
int FEATURE_PARMS::set_kbe_attribute_value(unsigned int token, OM::Object* value) {
  if (token == 0 || token != DFK_ask_token("Suppress?")) return 0;
  IM::BooleanInstanceValue* flag = AsBoolean(value);
  if (flag == nullptr) return KLINK_ERR_bad_value;
  FEATURE_RECORD* record = OwningRecord(this);
  if (record == nullptr) return FEATBASE_ERR_no_record;
  const bool suppressed = SUP_is_feature_actually_suppressed(record);
  // Suppression is touched only on a real change: setting true on an already suppressed feature
  // does nothing.
  if (flag->Value() != suppressed) SUP_set_suppress_frec(record, flag->Value() ? 1 : 0);
  return 0;
}

const char* FEATURE_PARMS::ask_kbe_class_name() { return nullptr; }

OM::Object* FEATURE_PARMS::create_klink(OM::Object*) { return nullptr; }

void FEATURE_PARMS::convert_parms(FEATURE_PARMS*, FEATURE_RECORD*, FEATURE_RECORD*) {}

bool FEATURE_PARMS::SetNoHistory() {
  // The references are cleared first; the false that follows is a fixed answer and does not report
  // on that step.
  RemoveParameters();
  return false;
}

// Writes 0 into each slot whose tag leads to a reference or a feature record. Slots holding other
// values keep them.
void FEATURE_PARMS::RemoveParameters() {
  for (const fb::Slot& slot : fb::ReferenceSlots(this))
    if (fb::ReferenceOfTag(slot.value) || fb::RecordOfTag(slot.value)) fb::WriteSlot(slot, 0);
}

namespace {

tag_t BodyOfOwner(FEATURE_PARMS* parms) {
  FEATURE_RECORD* record = OwningRecord(parms);
  return record ? record->body_eid : NULL_TAG;
}

}  // namespace

// While this is false, EXTRACT_UTILS_FindExtractOfLink gives up before it asks for sources, so a
// linked class must override both this and ask_extract_sources.
bool FEATURE_PARMS::is_extraction() { return false; }

// The state is read from the owning record's body, not from the parameters. Without a record or a
// body the answer is false.
bool FEATURE_PARMS::is_extract_dumb() {
  const tag_t body = BodyOfOwner(this);
  return body != NULL_TAG && RM_ask_got_dumb_state(body) != 0;
}

void FEATURE_PARMS::make_extract_dumb() {
  const tag_t body = BodyOfOwner(this);
  // Sets the mark that is_extract_dumb reads. Without a live body nothing is stored.
  if (body != NULL_TAG && RM_is_entity(body)) RM_set_got_dumb_state(body, true);
}

// Returns a new empty set that the caller deletes, as EXTRACT_UTILS_FindExtractOfLink does. An
// override must not hand out a set it still needs.
OM::Set* FEATURE_PARMS::ask_extract_sources() { return OM_create_tag_set(); }

OM::Set* FEATURE_PARMS::ask_extract_xforms() { return OM_create_tag_set(); }

// The link queries from here on give fixed answers and their setters store nothing, so a class
// with real link state has to override each pair together.
bool FEATURE_PARMS::is_link_invalid() { return false; }
void FEATURE_PARMS::set_link_invalid(bool) {}
bool FEATURE_PARMS::is_link_dormant() { return false; }
void FEATURE_PARMS::set_link_dormant(bool) {}
int FEATURE_PARMS::get_link_update_state() { return 0; }
void FEATURE_PARMS::set_link_update_state(int) {}
bool FEATURE_PARMS::is_link_legacy_for_update() { return false; }
void FEATURE_PARMS::make_link_not_legacy_for_update() {}
void FEATURE_PARMS::acknowledge_extract_is_dumb() {}
bool FEATURE_PARMS::is_extract_acknowledged_dumb() { return false; }

bool FEATURE_PARMS::is_extract_inactive(int* reason) {
  // Set even though the answer is false, so the caller does not read an old reason.
  if (reason) *reason = 0;
  return false;
}

void FEATURE_PARMS::acknowledge_extract_inactive() {}
bool FEATURE_PARMS::is_extract_acknowledged_inactive() { return false; }
void FEATURE_PARMS::SetIpTethraLinkOnTheFly(bool) {}
bool FEATURE_PARMS::IsIpTethraLinkOnTheFly() { return false; }
bool FEATURE_PARMS::detect_broken_link(OM::Set*, OM::Set*) { return false; }
UpdateDelayedResult FEATURE_PARMS::is_delayable(bool) { return UpdateDelayedResult_Delayable; }
bool FEATURE_PARMS::can_undefer() { return false; }
void FEATURE_PARMS::set_ip_parent_partnames() {}

// No names means a count of 0 and a null array, so there is nothing to free.
int FEATURE_PARMS::ask_ip_parent_partnames(char*** names) {
  if (names) *names = nullptr;
  return 0;
}

StubResolveRule FEATURE_PARMS::ask_stubref_resolve_rule(const OM::AttributeId&, int, Stub*) {
  return StubResolveRule_Default;
}

void FEATURE_PARMS::on_reference_of_assembly_context_being_deleted(void*) {}
bool FEATURE_PARMS::was_reference_of_assembly_context_deleted_for_object(tag_t) { return false; }
OM::UpdateResult FEATURE_PARMS::unsuppress(int) { return OM::UpdateResult(1); }

}  // namespace Vorn
