#pragma once
// Parameters of the divide-face feature: the faces it divides and, for each
// face it makes, the divided face it came from.

#include "featurebase/feature_parms.h"
#include "foundry/om.h"

namespace Vorn {

class FACE_REFERENCE;

extern int DIVIDEFACE_PARMSClassId;

class DIVIDEFACE_PARMS : public FEATURE_PARMS {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::DIVIDEFACE_PARMS"; }
  static OM::AttributeId input_facesAttId, output_facesAttId, output_inputsAttId;

  OM::TagVla* input_faces;   // references of the divided faces
  OM::TagVla* output_faces;  // references of the faces made
  OM::ValueVla* output_inputs;  // per face made, the index of its divided face

  // Appends a face made from the divided face at the index (logged writes).
  void add_output(FACE_REFERENCE* output, int input_index);
  // Appends a divided face; its index.
  int add_input(FACE_REFERENCE* input);

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(DIVIDEFACE_PARMS); }

 protected:
  DIVIDEFACE_PARMS(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

// The divided face a face made by a divide-face feature came from: null for
// a reference of no such feature or one it does not list.
FACE_REFERENCE* GetInputFaceCorrespondingToOutputFace(FACE_REFERENCE* output);

}  // namespace Vorn
