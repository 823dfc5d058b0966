#pragma once
// Parameters of extracted curve features: the feature's curve follows a
// source curve (the curve's own definition, a WireFrame::CurveExtractParms
// of the geometry library); these parameters name the curve and keep the
// link's state.

#include "featurebase/feature_parms.h"
#include "foundry/om.h"

namespace Vorn {

extern int EXTRACT_curve_parmsClassId;

class EXTRACT_curve_parms : public FEATURE_PARMS {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::EXTRACT_curve_parms"; }
  static OM::AttributeId curveAttId, extract_stateAttId;

  tag_t curve;        // the extracted curve (a two-way reference)
  int extract_state;  // EXTRACT_CURVE_state_e bits

  tag_t GetCurveTag() const;
  void SetCurveTag(tag_t curve);  // logged write

  bool is_extraction() override;
  // The link made dumb, or a curve that no longer follows a source.
  bool is_extract_dumb() override;
  // The curve keeps its shape and loses its definition; the state says dumb.
  void make_extract_dumb() override;
  // New sets (the caller deletes them): the source curve; no transform.
  OM::Set* ask_extract_sources() override;
  OM::Set* ask_extract_xforms() override;
  void acknowledge_extract_is_dumb() override;
  bool is_extract_acknowledged_dumb() override;
  void set_ip_parent_partnames() override;

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(EXTRACT_curve_parms); }

 protected:
  EXTRACT_curve_parms(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

}  // namespace Vorn

extern "C" {

enum EXTRACT_CURVE_state_e {
  EXTRACT_CURVE_dumb = 0x1,               // made dumb: the curve follows nothing
  EXTRACT_CURVE_acknowledged_dumb = 0x2,  // the user acknowledged the dumb link
};

// The curve of extracted-curve parameters (subclasses included); 0 for
// other parameters or none.
tag_t EXTRACT_curve_ask_curve(Vorn::FEATURE_PARMS* parms);
// Whether the record's parameters are extracted-curve parameters.
bool EXTRACT_is_curve_frec(Vorn::FEATURE_RECORD* record);

}  // extern "C"
