#pragma once
// The builder through which dialogs and journals make virtual curve
// features: a collector of faces of revolution (for rotation axes), one of
// blend faces (for blend centre lines and the lines where a blend's walls
// meet) and the kind. The commit hands the builder to the feature service
// the virtual curve library registers.

#include "featurebase/builders.h"
#include "featurebase/types.h"
#include "foundry/om.h"

enum DOCSHAPE_virtual_curve_builder_error_e {
  DOCSHAPE_ERR_bad_virtual_curve_type = 1706007,    // a kind that is none of the three
  DOCSHAPE_ERR_no_virtual_curve_service = 1706008,  // no virtual curve library registered its feature service
  DOCSHAPE_ERR_virtual_curve_edit = 1706009,        // a builder of an existing feature commits nothing
};

namespace Vorn {
class SC_collector;
namespace ModlCurveJA {
class VirtualCurveBuilder;
}

// The virtual curve library's side of the commit: makes a feature of the
// builder's kind from the builder's collector of that kind (*record set on
// success, null otherwise). 0 or a code.
struct VIRTUAL_CURVE_BUILDER_feature_service_s {
  int (*create)(ModlCurveJA::VirtualCurveBuilder* builder, FEATURE_RECORD** record);
};

// Installs the service (null removes it); the last one installed serves.
void VIRTUAL_CURVE_BUILDER_register_feature_service(const VIRTUAL_CURVE_BUILDER_feature_service_s* service);

namespace ModlCurveJA {

extern int VirtualCurveBuilderClassId;

class VirtualCurveBuilder : public JAX_FEAT_BUILDER {
 public:
  enum Types { TypesRotationAxis = 0, TypesBlendCenterline = 1, TypesBlendIntersection = 2 };

  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::ModlCurveJA::VirtualCurveBuilder"; }
  static OM::AttributeId revolvedFaceAttId, blendFaceAttId, typeAttId;

  // A newly allocated "VirtualCurveBuilder" (SM_free).
  char* ask_journal_class_name() override;
  // 0, or DOCSHAPE_ERR_bad_virtual_curve_type for a kind that is none.
  int validate_nothrow() override;
  // A new feature through the service: 0 (*record the feature), the
  // service's code, DOCSHAPE_ERR_no_virtual_curve_service, or
  // DOCSHAPE_ERR_virtual_curve_edit for a builder of an existing feature
  // (the feature follows its own collector). *record null on failure.
  int commit_feature(FEATURE_RECORD** record) override;

  // The collectors the builder holds (null when none or no longer a
  // collector).
  virtual SC_collector* GetRevolvedFace() const;
  virtual SC_collector* GetBlendFace() const;
  // Holds another collector (null: none).
  virtual void SetRevolvedFace(SC_collector* collector);
  virtual void SetBlendFace(SC_collector* collector);
  virtual int GetType() const;
  // Codes: 0; DOCSHAPE_ERR_bad_virtual_curve_type (the kind unchanged).
  virtual int SetType(int type);

  static OM::Object* Create(void* memory, int memoryType, void* context);
  static size_t SizeCallback(void*);

 protected:
  VirtualCurveBuilder(int memoryType, void* context) : JAX_FEAT_BUILDER(memoryType, context) {}

 private:
  tag_t m_revolvedFace = NULL_TAG;
  tag_t m_blendFace = NULL_TAG;
  int m_type = TypesRotationAxis;
  friend struct VirtualCurveBuilderLayout;
};

class VirtualCurveBuilderFactory {
 public:
  // A builder of a new feature (record null) or of the given one, in the
  // feature-model part (null: the work part), holding no collector; null
  // without a part.
  static VirtualCurveBuilder* Create(CM_part* part, FEATURE_RECORD* record);
};

}  // namespace ModlCurveJA
}  // namespace Vorn
