// Parameters of the divide-face feature and the divided face of a face it
// made.

#include "featurebase/divideface.h"

#include <cstddef>
#include <new>

#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/registration_kit.h"
#include "foundry/referenced.h"
#include "internal.h"

namespace Vorn {

int DIVIDEFACE_PARMSClassId = 0;
int& DIVIDEFACE_PARMS::ThisClassId = DIVIDEFACE_PARMSClassId;
OM::AttributeId DIVIDEFACE_PARMS::input_facesAttId, DIVIDEFACE_PARMS::output_facesAttId,
    DIVIDEFACE_PARMS::output_inputsAttId;

OM::Object* DIVIDEFACE_PARMS::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) DIVIDEFACE_PARMS(type, context) : nullptr;
}

int DIVIDEFACE_PARMS::add_input(FACE_REFERENCE* input) {
  const int n = OM_vask_array_length(this, input_facesAttId);
  OM_vset_array_length(this, input_facesAttId, n + 1, 0);
  OM_set_tag_elem(this, input_facesAttId, n, input ? OM_ask_object_tag(input) : 0);
  return n;
}

void DIVIDEFACE_PARMS::add_output(FACE_REFERENCE* output, int input_index) {
  const int n = OM_vask_array_length(this, output_facesAttId);
  OM_vset_array_length(this, output_facesAttId, n + 1, 0);
  OM_set_tag_elem(this, output_facesAttId, n, output ? OM_ask_object_tag(output) : 0);
  OM_vset_array_length(this, output_inputsAttId, n + 1, 0);
  OM_set_int_elem(this, output_inputsAttId, n, input_index);
}

FACE_REFERENCE* GetInputFaceCorrespondingToOutputFace(FACE_REFERENCE* output) {
  FEATURE_RECORD* record = output ? FREF_ask_frec_of_fref(output) : nullptr;
  FEATURE_PARMS* p = record ? FREC_ask_parms(record) : nullptr;
  if (!p || !OM_is_subclass(p->GetClassId(), DIVIDEFACE_PARMSClassId)) return nullptr;
  const int n = OM_vask_array_length(p, DIVIDEFACE_PARMS::output_facesAttId);
  const int inputs = OM_vask_array_length(p, DIVIDEFACE_PARMS::input_facesAttId);
  for (int i = 0; i < n; ++i) {
    if (OM_ask_tag_elem(p, DIVIDEFACE_PARMS::output_facesAttId, i) != OM_ask_object_tag(output)) continue;
    const int k = OM_ask_int_elem(p, DIVIDEFACE_PARMS::output_inputsAttId, i);
    return k >= 0 && k < inputs ? OM::TagAs<FACE_REFERENCE>(OM_ask_tag_elem(p, DIVIDEFACE_PARMS::input_facesAttId, k))
                                : nullptr;
  }
  return nullptr;
}

namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const OM::ClassAttributeStruct kDivideFaceAtts[] = {
    fb::Att(&DIVIDEFACE_PARMSClassId, &DIVIDEFACE_PARMS::input_facesAttId, "input_faces", 3301,
            offsetof(DIVIDEFACE_PARMS, input_faces), OM::AttFlagVariable, OM::AttTypeTag, OM::AttCountVariable),
    fb::Att(&DIVIDEFACE_PARMSClassId, &DIVIDEFACE_PARMS::output_facesAttId, "output_faces", 3302,
            offsetof(DIVIDEFACE_PARMS, output_faces), OM::AttFlagVariable, OM::AttTypeTag, OM::AttCountVariable),
    fb::Att(&DIVIDEFACE_PARMSClassId, &DIVIDEFACE_PARMS::output_inputsAttId, "output_inputs", 3303,
            offsetof(DIVIDEFACE_PARMS, output_inputs), OM::AttFlagVariable, OM::AttTypeInt, OM::AttCountVariable),
};
#pragma GCC diagnostic pop

struct DivideFaceRegistration {
  OM::ClassRegistrant* registrant = nullptr;
  DivideFaceRegistration() {
    const OM::PlatformClass c{"Vorn::DIVIDEFACE_PARMS", &DIVIDEFACE_PARMSClassId, 3300, OM::ClassFlagSubObject, 3,
                              kDivideFaceAtts, "Vorn::FEATURE_PARMS", DIVIDEFACE_PARMS::Create,
                              DIVIDEFACE_PARMS::Size};
    registrant = OM::BuildRegistrant(c, fb::kSchemaNames, fb::kSchemaVersion);
  }
  ~DivideFaceRegistration() {
    if (registrant) OM::ClassRegistrant::Destroy(registrant);
  }
};
DivideFaceRegistration g_divideFaceRegistration;

}  // namespace
}  // namespace Vorn
