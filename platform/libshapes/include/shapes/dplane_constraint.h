#pragma once
// Datum planes defined by plane constraints (the support planes of
// associative lines and arcs). Each constraint is a recipe record with the
// kind in type, an object, the position in slot (1 to 3) and optional help
// points:
//   1  through a point, or through a straight curve (line, straight edge,
//      datum axis)
//   6  normal to a direction
//   9  on a planar face or datum plane
//   10 the plane of a planar curve
//   11 parallel to the plane of a planar curve, through the point of
//      another entry
//   12 through the point of the entry at position 2, containing the normal
//      of a datum plane or planar face, or the foot of that point on a curve
//      and the curve's tangent there; the help point (second, else first)
//      picks the foot
// The plane follows its objects: it is evaluated again before a smart line
// or arc built on it is solved.

#include "foundry/containers.h"
#include "shapes/curve_abc.h"

namespace Vorn {

extern int DPLANE_CONSTRAINT_parmsClassId;

class DPLANE_CONSTRAINT_parms : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::DPLANE_CONSTRAINT_parms"; }
  static OM::AttributeId constraintsAttId;

  int ConstraintCount() const;
  CONSTRAINT* GetConstraint(int index) const;

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(DPLANE_CONSTRAINT_parms); }

  OM::PointerVla* constraints;

 protected:
  DPLANE_CONSTRAINT_parms(int memoryType, void* context) : SubObject(memoryType, context) {}
};

}  // namespace Vorn

enum DPLANE_CONSTRAINT_error_e {
  DPLANE_ERR_no_plane = 1600020,  // the constraints fix no plane (nothing made)
};

extern "C" {

// New constrained datum plane in the part from the plane data's list;
// objects are mapped through reference_map when it maps them. Returns its
// tag, 0 when the constraints fix no plane.
tag_t DPLANE_create_constraint(tag_t part, int update_option, const CURVE_ABC_plane_data_s* data,
                               Vorn::OM_tag_map* reference_map);
// The plane constraints as records in a caller-freed (SM_free) array. Codes:
// 0; DPLANE_ERR_no_plane for a plane without them.
int DPLANE_CONSTRAINT_ask_constraints(tag_t plane, int* count, CURVE_ABC_constraint_s** entries);
// Appends the definition's constraints to the plane data's list as new
// records (SM_alloc), each object entered into map (object to itself).
int DPLANE_CONSTRAINT_get_plane_data(Vorn::OM::Object* parms, CURVE_ABC_plane_data_s* data, Vorn::OM_tag_map* map);
// Display corners of the plane (its current corners). Codes: 0; DPLANE_ERR_no_plane.
int DPLANE_CONSTRAINT_parms_get_end_points(tag_t plane, double c0[3], double c1[3], double c2[3], double c3[3]);

}  // extern "C"
