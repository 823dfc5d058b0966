#pragma once
// Offset constraints of sketches: a sketch curve that is the offset of other
// curves. The constraint holds the offset's parameter object (which it owns)
// and the curve; it adds no equation to the solve (the curve is fixed), and
// it outlives the sketch's constraint system, which is made again on demand.

#include "foundry/om.h"

extern "C" {

// The entity subtype of an offset constraint (CS2_ask_con_types_of_con).
enum { CS2_CON_offset = 6 };

// A new offset constraint on the curve, which must be geometry of the
// sketch's system. Codes: 0; 1720006 no sketch; CS2_ERR_bad_geometry when
// the system does not hold the curve.
int SKET_create_offset_curve(tag_t sketch, tag_t curve, tag_t* con);
// The curve joins the sketch's members (named and shown with the sketch);
// 0, or 1720006 for no sketch.
int SKET_add_geom_name_and_display(tag_t sketch, tag_t curve);
// The constraints on a geometry in the system of its sketch, offset
// constraints included (caller frees). Codes: 0; CS2_ERR_bad_geometry for
// a geometry of no sketch.
int CS2_ask_assoc_con(tag_t geom, int* count, tag_t** cons);
// Reads one geometry again from its entity. Codes: 0; CS2_ERR_bad_system;
// CS2_ERR_bad_geometry.
int CS2_reread_geom(tag_t cs, tag_t geom);
// Every live offset constraint of the session (caller frees).
int CS2_ask_offset_constraints(int* count, tag_t** cons);
}

namespace Vorn {

extern int CS2_offset_constraintClassId;

class CS2_offset_constraint : public OM::TaggedObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::CS2_offset_constraint"; }
  static OM::AttributeId offset_parmsAttId, curveAttId, sketchAttId;
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(CS2_offset_constraint); }
  ~CS2_offset_constraint() override;

  OM::Object* offset_parms;  // the offset's parameters (owned)
  tag_t curve;               // the sketch curve the offset makes
  tag_t sketch;

 protected:
  CS2_offset_constraint(int memoryType, void* context);
};

// The live offset constraint of a tag, or null.
CS2_offset_constraint* CS2_offset_constraint_of(tag_t con);

}  // namespace Vorn
