#pragma once
// Parameters of a linked point feature: the feature's point follows a source
// point through a transform (the point's own definition, a POINT_extract_parms
// of libshapes); these parameters name the point and keep the link's state
// and the cached description of its source for a broken link.

#include "featurebase/feature_parms.h"
#include "foundry/om.h"

namespace Vorn {

extern int EXTRACT_point_parmsClassId;

class EXTRACT_point_parms : public FEATURE_PARMS {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::EXTRACT_point_parms"; }
  static OM::AttributeId pointAttId, extract_stateAttId, broken_link_dataAttId;

  tag_t point;                   // the linked point (a two-way reference)
  int extract_state;             // EXTRACT_POINT_state_e bits
  OM::Object* broken_link_data;  // owned ModlUtils::CachedTethraLinkData, null until filled

  tag_t GetPointTag() const;
  void SetPointTag(tag_t point);  // logged write
  // Completes a new link: the cached description of its source (this
  // parameters' feature record and the source point), replaced when kept.
  // Nothing for a dumb link.
  void FillCachedTethraLinkData();

  bool is_extraction() override;
  // The link made dumb, or a point that no longer follows a source.
  bool is_extract_dumb() override;
  // The point keeps its place and loses its definition; the state says dumb.
  void make_extract_dumb() override;
  // New sets (the caller deletes them): the source point, and the transform.
  OM::Set* ask_extract_sources() override;
  OM::Set* ask_extract_xforms() override;
  void acknowledge_extract_is_dumb() override;
  bool is_extract_acknowledged_dumb() override;
  // A point linked within its own part has no parent part names to keep.
  void set_ip_parent_partnames() override;

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(EXTRACT_point_parms); }

 protected:
  EXTRACT_point_parms(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

}  // namespace Vorn

extern "C" {

enum EXTRACT_POINT_state_e {
  EXTRACT_POINT_dumb = 0x1,               // made dumb: the point follows nothing
  EXTRACT_POINT_acknowledged_dumb = 0x2,  // the user acknowledged the dumb link
};

// The point of extract-point parameters (subclasses included); 0 for other
// parameters or none.
tag_t EXTRACT_ask_child_point(Vorn::FEATURE_PARMS* parms);

}  // extern "C"
