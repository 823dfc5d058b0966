// Dimension annotations as object-manager objects.

#include "markup/annotation.h"

#include <cstddef>
#include <map>
#include <memory>
#include <new>

#include "foundry/registration_kit.h"

namespace Vorn {
namespace Annot {

// One integer reached by several routes: ThisClassId refers to it, and both the attribute table
// and the class description carry its address. The lookups and object creation below read it
// directly.
int BaseDimensionClassId = 0;
int& BaseDimension::ThisClassId = BaseDimensionClassId;
OM::AttributeId BaseDimension::entityAttId, BaseDimension::expressionAttId, BaseDimension::associationsAttId;

// Constructs in storage supplied by the caller and passes a null through. The constructor sets
// none of the three fields itself.
OM::Object* BaseDimension::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) BaseDimension(type, context) : nullptr;
}

namespace {

const char* const kSchemaNames[] = {"MARKUP", "Vorn::MARKUP"};
constexpr unsigned int kSchemaVersion = 1;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
int* const D = &BaseDimensionClassId;
// Ties each attribute id to the offset of its member. A changed field has to be changed here as
// well; associations is the one of variable length.
const OM::ClassAttributeStruct kDimension[] = {
    OM::MemberAttribute(D, &BaseDimension::entityAttId, "entity", 101, offsetof(BaseDimension, entity), 0,
                        OM::AttTypeTag, 0),
    OM::MemberAttribute(D, &BaseDimension::expressionAttId, "expression", 102, offsetof(BaseDimension, expression),
                        0, OM::AttTypeTag, 0),
    OM::MemberAttribute(D, &BaseDimension::associationsAttId, "associations", 103,
                        offsetof(BaseDimension, associations), OM::AttFlagVariable, OM::AttTypeTag,
                        OM::AttCountVariable),
};
#pragma GCC diagnostic pop

// Registered at load, destroyed at unload.
struct RegistrantDeleter {
  void operator()(OM::ClassRegistrant* registrant) const { OM::ClassRegistrant::Destroy(registrant); }
};
// The 3 is the number of rows in kDimension and must follow it when an attribute is added or
// removed.
const OM::PlatformClass kDimensionClass{BaseDimension::ThisClassName(), &BaseDimensionClassId, 0x80000001u,
                                        OM::ClassFlagTransient,       3,                     kDimension,
                                        "Vorn::OM::TaggedObject",     BaseDimension::Create, BaseDimension::Size};
// Defined after the class description and the tables because it reads them while it is being
// initialised, and objects in one source file are initialised in order of definition.
const std::unique_ptr<OM::ClassRegistrant, RegistrantDeleter> g_registrant(
    OM::BuildRegistrant(kDimensionClass, kSchemaNames, kSchemaVersion));

struct MarkupState {
  std::vector<Call> calls;
  // Every dimension made for an annotation entity, oldest first. The live one
  // is looked up through the object manager, so an undo that brings a deleted
  // dimension back, or removes a new one, needs nothing here.
  std::map<tag_t, std::vector<tag_t>> made;
};

// Built on first use, so it does not depend on the order in which other globals are initialised.
MarkupState& state() {
  static MarkupState s;
  return s;
}

// The reference points into the log vector and may dangle after the next record, so callers append
// their remaining arguments right away.
Call& record(const char* name, tag_t annotation) {
  Call call;
  call.name = name;
  call.tags.push_back(annotation);
  state().calls.push_back(std::move(call));
  return state().calls.back();
}

// Walks the tags from newest to oldest and takes the first that still resolves to a dimension of
// this annotation. If tags 50 and 60 were made and 60 is gone, 50 is found as soon as it exists
// again. Class and entity are both checked, so a tag that resolves to some other object is passed
// over.
BaseDimension* find(tag_t annotation) {
  if (annotation == NULL_TAG) return nullptr;
  auto it = state().made.find(annotation);
  if (it == state().made.end()) return nullptr;
  for (auto t = it->second.rbegin(); t != it->second.rend(); ++t) {
    OM_object_t* object = TAG_ask_pointer_of_tag(*t);
    if (object && OM_ask_object_class(object) == BaseDimensionClassId) {
      auto* d = static_cast<BaseDimension*>(object);
      if (d->entity == annotation) return d;
    }
  }
  return nullptr;
}

}  // namespace

void BaseDimension::SetDrivenExpression(tag_t value) {
  record("BaseDimension::SetDrivenExpression", entity).tags.push_back(value);
  // The call is logged either way, but the object manager sees a write just when the value
  // differs.
  if (value != expression) OM_set_tag(this, expressionAttId, value);
}

}  // namespace Annot
}  // namespace Vorn

using Vorn::Annot::BaseDimension;
using Vorn::Annot::find;
using Vorn::Annot::record;
using Vorn::Annot::state;

extern "C" {

Vorn::Annot::BaseDimension* ANN_ask_dimension(tag_t annotation) { return find(annotation); }

int ANN_ASSOC_ask_assoc_obj(tag_t annotation, int index, tag_t* object) {
  // Recorded ahead of the checks, so refused calls appear in the log too.
  record("ANN_ASSOC_ask_assoc_obj", annotation).ints.push_back(index);
  BaseDimension* d = find(annotation);
  if (d == nullptr) return ANN_ERR_not_annotation;
  // A null output pointer shares the code for a bad index. An unknown annotation is reported
  // before either.
  if (index < 1 || object == nullptr) return ANN_ERR_bad_index;
  *object = index <= OM_vask_array_length(d, BaseDimension::associationsAttId)
                ? OM_ask_tag_elem(d, BaseDimension::associationsAttId, index - 1)
                : NULL_TAG;
  return 0;
}

int ANN_ASSOC_replace_assoc_obj(tag_t annotation, int index, tag_t object) {
  Vorn::Annot::Call& call = record("ANN_ASSOC_replace_assoc_obj", annotation);
  call.ints.push_back(index);
  call.tags.push_back(object);
  BaseDimension* d = find(annotation);
  if (d == nullptr) return ANN_ERR_not_annotation;
  if (index < 1) return ANN_ERR_bad_index;
  const int length = OM_vask_array_length(d, BaseDimension::associationsAttId);
  // Setting past the end lengthens the array first: with length 2 and index 5 it becomes 5 long,
  // and element 4 is then written.
  if (index > length) {
    if (object == NULL_TAG) return 0;  // nothing there to remove
    OM_vset_array_length(d, BaseDimension::associationsAttId, index, 0);
  }
  // Removing an object inside the array stores 0 and keeps the length, so later associations keep
  // their indices.
  OM_set_tag_elem(d, BaseDimension::associationsAttId, index - 1, object);
  return 0;
}

int es260t(tag_t annotation) {
  record("es260t", annotation);
  BaseDimension* d = find(annotation);
  if (d == nullptr) return ANN_ERR_not_annotation;
  // The tag stays in the made table, which is how the dimension is found again after an undo.
  OM_delete_object(d);
  return 0;
}

}  // extern "C"

// Refers to the live log rather than a snapshot, so later calls show up in it and a reset empties
// it.
const std::vector<Vorn::Annot::Call>& ANN_TEST_ask_calls() { return state().calls; }

void ANN_TEST_create_dimension(tag_t annotation, int count, const tag_t* objects, tag_t expression) {
  if (annotation == NULL_TAG) return;
  // The old dimension goes before the new one is made, so that the annotation does not end up with
  // two live ones.
  if (BaseDimension* old = find(annotation)) OM_delete_object(old);
  auto* d = static_cast<BaseDimension*>(OM_create_object(Vorn::Annot::BaseDimensionClassId));
  OM_set_tag(d, BaseDimension::entityAttId, annotation);
  OM_set_tag(d, BaseDimension::expressionAttId, expression);
  // A null array or a count below 1 gives a dimension without associations.
  const int n = objects != nullptr && count > 0 ? count : 0;
  OM_vset_array_length(d, BaseDimension::associationsAttId, n, 0);
  for (int i = 0; i < n; ++i) OM_set_tag_elem(d, BaseDimension::associationsAttId, i, objects[i]);
  // Appended last, which makes it the first one the lookup tries.
  state().made[annotation].push_back(OM_ask_object_tag(d));
}

bool ANN_TEST_exists(tag_t annotation) { return find(annotation) != nullptr; }

void ANN_TEST_reset() {
  // Deletion has to come before the state is replaced, because the made table is what leads to the
  // objects.
  for (const auto& entry : state().made)
    if (BaseDimension* d = find(entry.first)) OM_delete_object(d);
  state() = Vorn::Annot::MarkupState();
}
