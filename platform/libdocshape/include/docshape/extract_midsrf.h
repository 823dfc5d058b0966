#pragma once
// Parameters of the midsurface by offset, an extract feature: the seed face
// of the solid whose wall is offset by half its thickness, the solid, and
// the thickness.

#include "featurebase/feature_parms.h"
#include "foundry/om.h"

namespace Vorn {

class EXP_expression;
class FACE_REFERENCE;

extern int EXTRACT_midsrf_parmsClassId;

class EXTRACT_midsrf_parms : public FEATURE_PARMS {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::EXTRACT_midsrf_parms"; }
  static OM::AttributeId seed_faceAttId, solid_brefAttId, thicknessAttId;

  OM::Object* seed_face;   // FACE_REFERENCE of the seed face (two-way)
  OM::Object* solid_bref;  // BREF of the solid
  OM::Object* thickness;   // EXP_expression (two-way), null when none

  virtual EXP_expression* ask_thickness();
  virtual void set_thickness(EXP_expression* thickness);  // logged write
  // The seed face's entity in the work part (0 when the reference names no
  // face); the solid's body entity (0 without one).
  virtual tag_t ask_seed_face();
  virtual tag_t ask_body();
  void set_seed_face(FACE_REFERENCE* face);
  // The body entity's reference (none when it has none).
  void set_body(tag_t body_entity);

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(EXTRACT_midsrf_parms); }

 protected:
  EXTRACT_midsrf_parms(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

}  // namespace Vorn
