#pragma once
// Parameters of the face-split feature of part modelling: the face it
// divides, which the faces it makes come from.

#include "featurebase/feature_parms.h"
#include "foundry/om.h"

namespace Vorn {

class FACE_REFERENCE;

extern int MODL_divide_feature_parmsClassId;

class MODL_divide_feature_parms : public FEATURE_PARMS {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::MODL_divide_feature_parms"; }
  static OM::AttributeId input_faceAttId;

  OM::Object* input_face;  // FACE_REFERENCE of the divided face (two-way)

  FACE_REFERENCE* ask_input_face() const;
  void set_input_face(FACE_REFERENCE* face);  // logged write

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(MODL_divide_feature_parms); }

 protected:
  MODL_divide_feature_parms(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

}  // namespace Vorn
