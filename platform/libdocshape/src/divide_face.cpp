// Parameters of the face-split feature.

#include "docshape/divide_face.h"

#include <cstddef>
#include <new>

#include "class_registration.h"
#include "featurebase/references.h"
#include "foundry/referenced.h"

namespace Vorn {

int MODL_divide_feature_parmsClassId = 0;
int& MODL_divide_feature_parms::ThisClassId = MODL_divide_feature_parmsClassId;
OM::AttributeId MODL_divide_feature_parms::input_faceAttId;

OM::Object* MODL_divide_feature_parms::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) MODL_divide_feature_parms(type, context) : nullptr;
}

FACE_REFERENCE* MODL_divide_feature_parms::ask_input_face() const {
  return OM::ObjectAs<FACE_REFERENCE>(OM_ask_pointer(this, input_faceAttId));
}

void MODL_divide_feature_parms::set_input_face(FACE_REFERENCE* face) { OM_set_pointer(this, input_faceAttId, face); }

namespace {

const char* const kDivideSchema[] = {"DOCSHAPE", "Vorn::DOCSHAPE"};
constexpr unsigned kDivideSchemaVersion = 1;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const OM::ClassAttributeStruct kDivideAtts[] = {
    OM::MemberAttribute(&MODL_divide_feature_parmsClassId, &MODL_divide_feature_parms::input_faceAttId, "input_face",
                        621, offsetof(MODL_divide_feature_parms, input_face), OM::AttFlagTwoWay, OM::AttTypePointer,
                        0),
};
#pragma GCC diagnostic pop

const DocShape::ClassRegistration g_divide_registration(
    OM::PlatformClass{"Vorn::MODL_divide_feature_parms", &MODL_divide_feature_parmsClassId, 620,
                      OM::ClassFlagSubObject, 1, kDivideAtts, "Vorn::FEATURE_PARMS", MODL_divide_feature_parms::Create,
                      MODL_divide_feature_parms::Size},
    kDivideSchema, kDivideSchemaVersion);

}  // namespace
}  // namespace Vorn
