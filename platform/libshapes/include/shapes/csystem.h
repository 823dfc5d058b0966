#pragma once
// Coordinate systems: entities of type 45 holding an origin and three unit
// axes (the entity record's data: origin, then rows X, Y, Z), a display scale
// and the mark that they belong to a datum coordinate system. One defined by
// an xform is a smart object whose definition is a CSYSTEM_xform_parms; it
// follows the xform when evaluated. One made from doubles has no definition.

#include "document/rm.h"
#include "foundry/om.h"
#include "shapes/entity.h"

namespace Vorn {

extern int CSYSTEMClassId, CSYSTEM_xform_parmsClassId;

class CSYSTEM : public RM_displayable_entity {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::CSYSTEM"; }
  static OM::AttributeId ownerAttId, updateOptionAttId, displayScaleAttId, datumCsysAttId;
  static inline OM::AttributeId& parmsAttId = RM_displayable_entity::soParmsAttId;

  tag_t owner;
  int updateOption;
  double displayScale;
  logical datumCsys;

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(CSYSTEM); }

 protected:
  CSYSTEM(int memoryType, void* context) : RM_displayable_entity(memoryType, context) {}
};

class CSYSTEM_xform_parms : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::CSYSTEM_xform_parms"; }
  static OM::AttributeId xformAttId;
  tag_t xform;

  tag_t AskXform() const { return xform; }
  // The inter-part sources of a linked system and, in parallel, their
  // transforms (arrays the caller frees). A single part links nothing: none.
  void AskSources(int* count, tag_t** sources, tag_t** xforms) const;

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(CSYSTEM_xform_parms); }

 protected:
  CSYSTEM_xform_parms(int memoryType, void* context) : SubObject(memoryType, context) {}
};

}  // namespace Vorn

extern "C" {

// New coordinate system in the work part following the xform (evaluated at
// once); 0, making nothing, without a work part or for a tag that is no xform.
tag_t CSYSTEM_xform_create(tag_t owner, int update_option, tag_t xform);
// A fixed coordinate system from an origin and an orthonormal frame (rows X,
// Y, Z); 0 for a frame that is not orthonormal.
tag_t CSYSTEM_create_doubles(tag_t owner, int update_option, const double origin[3], const double matrix[9]);
logical CSYSTEM_is_csystem(tag_t tag);
// The xform of the definition; 0 for a system without one.
tag_t CSYSTEM_ask_xform(tag_t csys);
// Recomputes the system from its xform; nothing without a definition.
// Codes: 0; SHAPES_ERR_not_csys; SHAPES_ERR_not_xform (its xform is gone).
int CSYSTEM_evaluate(tag_t csys);

// Codes: 0; SHAPES_ERR_not_csys.
int CSYSTEM_set_display_scale_factor(tag_t csys, double scale);
double CSYSTEM_ask_display_scale_factor(tag_t csys);  // 1 for a tag that is no system
int CSYSTEM_set_datum_csys_flag(tag_t csys, logical flag);
logical CSYSTEM_ask_datum_csys_flag(tag_t csys);
}
