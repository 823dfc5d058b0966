// Edit dimension builders.

#include "featureapp/edit_dimension_builder.h"

#include <cstddef>
#include <new>

#include "featurebase/select_object.h"
#include "featurebase/select_object_list.h"
#include "foundry/memory.h"
#include "foundry/registration_kit.h"

namespace Vorn::ModlFeatureJA {

// Registers a transient builder class with the object model and makes its instances. A static
// registration object passes the model this id's address, the attribute table and the callbacks
// for size and construction; the factory then creates objects by the id, so registration has to
// come first. Each builder made by the factory gets two selection objects, which it deletes in
// dispose.
int EditDimensionBuilderClassId = 0;
int& EditDimensionBuilder::ThisClassId = EditDimensionBuilderClassId;
OM::AttributeId EditDimensionBuilder::m_displayAsPmiAttId;

// Constructs in the memory handed in and allocates nothing itself; null memory gives null.
OM::Object* EditDimensionBuilder::Create(void* memory, int memoryType, void* context) {
  return memory ? ::new (memory) EditDimensionBuilder(memoryType, context) : nullptr;
}
size_t EditDimensionBuilder::SizeCallback(void*) { return sizeof(EditDimensionBuilder); }

// The pointers are cleared after deletion, so a second call does not delete the selection objects
// again; the base class's dispose runs last.
void EditDimensionBuilder::dispose() {
  if (m_featureSet != nullptr) OM_delete_object(m_featureSet);
  if (m_dimension != nullptr) OM_delete_object(m_dimension);
  m_featureSet = nullptr;
  m_dimension = nullptr;
  JAX_BUILDER::dispose();
}

// Written through the attribute id instead of straight to the member, so the change passes through
// the object model.
void EditDimensionBuilder::SetDisplayAsPmi(bool value) { OM_set_logical(this, m_displayAsPmiAttId, value); }

char* EditDimensionBuilder::ask_journal_class_name() { return SM_string_copy("Features.EditDimensionBuilder"); }

EditDimensionBuilder* EditDimensionBuilderFactory::Create(PART_part* part) {
  auto* builder =
      static_cast<EditDimensionBuilder*>(OM::ObjectFactory::CreateObject(EditDimensionBuilderClassId, 1, nullptr));
  builder->init_object(part);
  builder->m_featureSet = SELECT_OBJECT_listFactory::Create(part);
  builder->m_dimension = SELECT_OBJECTFactory::Create(part);
  return builder;
}

struct EditDimensionLayout {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
  static constexpr size_t pmi = offsetof(EditDimensionBuilder, m_displayAsPmi);
#pragma GCC diagnostic pop
};

namespace {

const char* const kSchemaNames[] = {"EDITDIMBUILDER", "Vorn::EDITDIMBUILDER"};
int* const kClass = &EditDimensionBuilderClassId;
const OM::ClassAttributeStruct kAtts[] = {
    OM::MemberAttribute(kClass, &EditDimensionBuilder::m_displayAsPmiAttId, "m_displayAsPmi", 0x80000002u,
                        EditDimensionLayout::pmi, OM::AttFlagTransient, OM::AttTypeLogical, 0),
};

struct EditDimensionRegistration {
  OM::ClassRegistrant* registrant = nullptr;
  EditDimensionRegistration() {
    const OM::PlatformClass c{"Vorn::ModlFeatureJA::EditDimensionBuilder",
                              &EditDimensionBuilderClassId,
                              0x80000001u,
                              OM::ClassFlagTransient,
                              1,
                              kAtts,
                              "Vorn::JAX_BUILDER",
                              EditDimensionBuilder::Create,
                              EditDimensionBuilder::SizeCallback};
    registrant = OM::BuildRegistrant(c, kSchemaNames, 0);
  }
  ~EditDimensionRegistration() {
    if (registrant) OM::ClassRegistrant::Destroy(registrant);
  }
};

// Its constructor registers the class during static initialization, and its destructor withdraws
// the registrant at unload or exit.
EditDimensionRegistration g_editDimensionRegistration;

}  // namespace
}  // namespace Vorn::ModlFeatureJA
