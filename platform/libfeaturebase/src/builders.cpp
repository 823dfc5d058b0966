// Builder bases: object-manager constructors and create callbacks.

#include "featurebase/builders.h"

#include <new>

#include "featurebase/feature_record.h"
#include "foundry/memory.h"
#include "internal.h"

namespace Vorn {

// Class ids start at zero and are exposed through the reference members, so the global and the
// class member name one integer. The create callbacks build builders in memory the caller
// supplies. A feature builder is then given a part and a record by init_object. commit validates,
// lets commit_feature produce the record and hands it to SetObject, which decides what
// GetCommittedObjects later returns.
int JAX_BASE_BUILDERClassId = 0;
int JAX_BUILDERClassId = 0;
int JAX_FEAT_BUILDERClassId = 0;

int& JAX_BASE_BUILDER::ThisClassId = JAX_BASE_BUILDERClassId;
int& JAX_BUILDER::ThisClassId = JAX_BUILDERClassId;
int& JAX_FEAT_BUILDER::ThisClassId = JAX_FEAT_BUILDERClassId;

const char* JAX_BASE_BUILDER::ThisClassName() { return "Vorn::JAX_BASE_BUILDER"; }
const char* JAX_BUILDER::ThisClassName() { return "Vorn::JAX_BUILDER"; }
const char* JAX_FEAT_BUILDER::ThisClassName() { return "Vorn::JAX_FEAT_BUILDER"; }

JAX_BASE_BUILDER::JAX_BASE_BUILDER(int memoryType, void* context) : OM::TaggedObject(memoryType, context) {}
JAX_BUILDER::JAX_BUILDER(int memoryType, void* context) : JAX_BASE_BUILDER(memoryType, context) {}
JAX_FEAT_BUILDER::JAX_FEAT_BUILDER(int memoryType, void* context) : JAX_BUILDER(memoryType, context) {}

JAX_BASE_BUILDER::~JAX_BASE_BUILDER() = default;

OM::AttributeId fb::g_builderOwningPartAttId;

// A null or invalid part is stored as a null pointer, so the attribute never receives a pointer
// that failed OM_valid_pointer.
void JAX_BASE_BUILDER::init_object(PART_part* part) {
  OM_set_pointer(this, fb::g_builderOwningPartAttId, OM_valid_pointer(part) ? reinterpret_cast<OM_object_t*>(part) : nullptr);
}
char* JAX_BASE_BUILDER::ask_journal_class_name() { return nullptr; }
int JAX_BASE_BUILDER::validate_nothrow() { return 0; }

void JAX_FEAT_BUILDER::init_object(PART_part* part, FEATURE_RECORD* record) {
  JAX_BASE_BUILDER::init_object(part);
  set_frec(record);
}

// The output is cleared first, so a validation failure leaves it null. The record from
// commit_feature is passed out even with an error code, but it becomes the committed object only
// when the code is zero.
int JAX_FEAT_BUILDER::commit(FEATURE_RECORD** record) {
  if (record != nullptr) *record = nullptr;
  if (const int code = validate_nothrow()) return code;
  FEATURE_RECORD* made = nullptr;
  const int code = commit_feature(&made);
  if (record != nullptr) *record = made;
  if (code == 0 && made != nullptr) SetObject(made);
  return code;
}

int JAX_FEAT_BUILDER::commit_feature(FEATURE_RECORD** record) {
  if (record != nullptr) *record = m_frec;
  return 0;
}

int JAX_FEAT_BUILDER::edit_feature(FEATURE_RECORD*) { return 0; }

void JAX_FEAT_BUILDER::set_frec(FEATURE_RECORD* record) {
  // The object is logged before m_frec changes.
  OM__log(this);
  m_frec = record;
  SetObject(record);
}

void JAX_BASE_BUILDER::dispose() { OM_delete_object(this); }

void JAX_BUILDER::SetObject(OM::Object* object) {
  m_object = object;
  FEATURE_RECORD* redefined = CM_ask_redef_frec();
  // Mode 0 means no object, 2 means the object is the record CM_ask_redef_frec returns, and 1 is
  // any other object.
  m_mode = object == nullptr ? 0 : redefined != nullptr && static_cast<OM::Object*>(redefined) == object ? 2 : 1;
}

// Returns one tag in an SM_alloc block that passes to the caller, or null with a count of zero
// when no object is set.
tag_t* JAX_BUILDER::GetCommittedObjects(int* count) {
  if (count == nullptr) return nullptr;
  *count = 0;
  if (m_object == nullptr) return nullptr;
  auto* tags = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
  tags[0] = OM_ask_object_tag(m_object);
  *count = 1;
  return tags;
}

JAX_BUILDER::~JAX_BUILDER() = default;
JAX_FEAT_BUILDER::~JAX_FEAT_BUILDER() = default;

OM::Object* JAX_BASE_BUILDER::CreateJAX_BASE_BUILDERCallback(void* memory, int memoryType, void* context) {
  // Null memory yields null; otherwise the object is built in place and nothing is allocated here.
  if (memory == nullptr) return nullptr;
  return ::new (memory) JAX_BASE_BUILDER(memoryType, context);
}

OM::Object* JAX_BUILDER::CreateJAX_BUILDERCallback(void* memory, int memoryType, void* context) {
  if (memory == nullptr) return nullptr;
  return ::new (memory) JAX_BUILDER(memoryType, context);
}

OM::Object* JAX_FEAT_BUILDER::CreateJAX_FEAT_BUILDERCallback(void* memory, int memoryType, void* context) {
  if (memory == nullptr) return nullptr;
  return ::new (memory) JAX_FEAT_BUILDER(memoryType, context);
}

}  // namespace Vorn
