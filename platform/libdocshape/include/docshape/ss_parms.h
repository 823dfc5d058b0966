#pragma once
// Parameters of the older constructed-surface feature, kept so that parts
// holding them load and their features convert to section surfaces.

#include "featurebase/feature_parms.h"
#include "foundry/om.h"

namespace Vorn {

extern int SS_PARMSClassId;

// Construction type 1 general (subtypes 1 to 10), 2 fillet (subtypes 1 to
// 3). Expressions and face, edge and direction references are referenced
// objects; the control curves and the spine are tags.
class SS_PARMS : public FEATURE_PARMS {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::SS_PARMS"; }
  static OM::AttributeId typeAttId, subtypeAttId, rho_methodAttId, section_typeAttId, curvesAttId, spineAttId,
      spine_dirAttId, ss1tolAttId, ss2tolAttId, ss3tolAttId, ss1valAttId, ss2valAttId, rdataAttId, thickAttId,
      face_refsAttId, edge_refsAttId, ss1refAttId, dir1AttId, ss2refAttId, dir2AttId;

  int type;                // 1 general, 2 fillet
  int subtype;
  int rho_method;          // 1 constant, 2 linear, 3 cubic, other least tension
  int section_type;        // 0 conic, 1 cubic, 2 quintic
  OM::TagVla* curves;      // control curves, in order
  tag_t spine;             // spine curve, 0 for none
  int spine_dir;           // 1 when the spine runs reversed
  OM::Object* ss1tol;      // distance tolerance (expression)
  OM::Object* ss2tol;
  OM::Object* ss3tol;
  OM::Object* ss1val;      // start rho
  OM::Object* ss2val;      // end rho
  OM::PointerVla* rdata;   // six expressions
  OM::Object* thick;
  OM::PointerVla* face_refs;
  OM::PointerVla* edge_refs;
  OM::PointerVla* ss1ref;
  OM::PointerVla* dir1;
  OM::PointerVla* ss2ref;
  OM::PointerVla* dir2;

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(SS_PARMS); }

 protected:
  SS_PARMS(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

}  // namespace Vorn
