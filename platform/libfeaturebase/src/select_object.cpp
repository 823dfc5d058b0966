// Single selections of builders.

#include "featurebase/select_object.h"

#include <cstddef>
#include <new>

#include "foundry/registration_kit.h"

namespace Vorn {

int SELECT_OBJECTClassId = 0;
int& SELECT_OBJECT::ThisClassId = SELECT_OBJECTClassId;
OM::AttributeId SELECT_OBJECT::valueAttId, SELECT_OBJECT::viewAttId, SELECT_OBJECT::pointAttId;

OM::Object* SELECT_OBJECT::Create(void* memory, int memoryType, void* context) {
  return memory ? ::new (memory) SELECT_OBJECT(memoryType, context) : nullptr;
}
size_t SELECT_OBJECT::SizeCallback(void*) { return sizeof(SELECT_OBJECT); }

void SELECT_OBJECT::SetValue(tag_t object) {
  const double none[3] = {0, 0, 0};
  SetValue(object, 0, none);
}

void SELECT_OBJECT::SetValue(tag_t object, tag_t pickView, const double pickPoint[3]) {
  OM_set_tag(this, valueAttId, object);
  OM_set_tag(this, viewAttId, pickView);
  for (int i = 0; i < 3; ++i) OM_set_real_elem(this, pointAttId, i, pickPoint ? pickPoint[i] : 0.0);
  if (m_parent) m_parent->Notify(this);
}

void SELECT_OBJECT::GetPickPoint(double out[3]) const {
  for (int i = 0; i < 3; ++i) out[i] = point[i];
}

SELECT_OBJECT* SELECT_OBJECTFactory::Create(PART_part*) {
  return static_cast<SELECT_OBJECT*>(OM::ObjectFactory::CreateObject(SELECT_OBJECTClassId, 1, nullptr));
}

namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
int* const kSelectClass = &SELECT_OBJECTClassId;
const OM::ClassAttributeStruct kSelectAtts[] = {
    OM::MemberAttribute(kSelectClass, &SELECT_OBJECT::pointAttId, "point", 0x80000002u,
                        offsetof(SELECT_OBJECT, point), OM::AttFlagTransient, OM::AttTypeDouble, 3),
    OM::MemberAttribute(kSelectClass, &SELECT_OBJECT::valueAttId, "value", 0x80000003u,
                        offsetof(SELECT_OBJECT, value), OM::AttFlagTransient, OM::AttTypeTag, 0),
    OM::MemberAttribute(kSelectClass, &SELECT_OBJECT::viewAttId, "view", 0x80000004u, offsetof(SELECT_OBJECT, view),
                        OM::AttFlagTransient, OM::AttTypeTag, 0),
};
#pragma GCC diagnostic pop

const char* const kSelectSchemaNames[] = {"SELECTOBJECT", "Vorn::SELECTOBJECT"};

struct SelectRegistration {
  OM::ClassRegistrant* registrant = nullptr;
  SelectRegistration() {
    const OM::PlatformClass c{"Vorn::SELECT_OBJECT", &SELECT_OBJECTClassId, 0x80000001u, OM::ClassFlagTransient, 3,
                              kSelectAtts, "Vorn::OM::TaggedObject", SELECT_OBJECT::Create,
                              SELECT_OBJECT::SizeCallback};
    registrant = OM::BuildRegistrant(c, kSelectSchemaNames, 1);
  }
  ~SelectRegistration() {
    if (registrant) OM::ClassRegistrant::Destroy(registrant);
  }
};

SelectRegistration g_selectRegistration;

}  // namespace
}  // namespace Vorn
