// Smart plane objects: a frame moved along its normal by an offset
// expression, evaluated by the smart-object service and the update.

#include <cmath>

#include "document/exp.h"
#include "document/so.h"
#include "document/update.h"
#include "foundry/om.h"
#include "geom.h"
#include "motion.h"
#include "plane_record.h"
#include "shapes/plane.h"
#include "shapes/smart.h"
#include "smart_internal.h"

namespace Vorn {

// Gives a plane a definition: a base frame, an optional offset expression and a flip flag.
// PLANE_create_smart makes the plane and its definition and evaluates them; EvaluatePlane then
// computes the plane's frame from the base frame and writes it with PLANE_set_frame. The base
// frame stays free of the offset, so evaluating again does not add it up. Moving the plane changes
// the base frame, while the setters log the plane as changed for the update.
int PLANE_parmsClassId = 0, PLANE_CONSTR_parmsClassId = 0, PLANE_CAE_parmsClassId = 0;
int& PLANE_parms::ThisClassId = PLANE_parmsClassId;
int& PLANE_CONSTR_parms::ThisClassId = PLANE_CONSTR_parmsClassId;
int& PLANE_CAE_parms::ThisClassId = PLANE_CAE_parmsClassId;
OM::AttributeId PLANE_parms::offsetAttId, PLANE_parms::offsetFlipAttId, PLANE_parms::originAttId,
    PLANE_parms::matrixAttId, PLANE_CONSTR_parms::methodTypeAttId, PLANE_CAE_parms::methodTypeAttId;

OM::Object* PLANE_parms::Create(void* memory, int type, void* context) {
  return memory ? new (memory) PLANE_parms(type, context) : nullptr;
}
OM::Object* PLANE_CONSTR_parms::Create(void* memory, int type, void* context) {
  return memory ? new (memory) PLANE_CONSTR_parms(type, context) : nullptr;
}
OM::Object* PLANE_CAE_parms::Create(void* memory, int type, void* context) {
  return memory ? new (memory) PLANE_CAE_parms(type, context) : nullptr;
}

namespace {

// The plane entity a definition belongs to, 0 when it has none yet.
tag_t PlaneOfDefinition(const OM_object_t* parms) {
  const OM_object_t* owner = OM_ask_owner(parms);
  return owner ? OM_ask_object_tag(owner) : 0;
}

}  // namespace

void PLANE_parms::SetOffset(tag_t expression) {
  // An unchanged expression returns early, so it causes no update. A definition without an owner
  // yet is changed but has no plane to log.
  if (offset == expression) return;
  OM_set_tag(this, offsetAttId, expression);
  if (const tag_t plane = PlaneOfDefinition(this)) UPDATE_log_entity_changed(plane);
}

void PLANE_parms::SetOffsetFlip(bool flip) {
  if (GetOffsetFlip() == flip) return;
  OM_set_logical(this, offsetFlipAttId, flip ? 1 : 0);
  if (const tag_t plane = PlaneOfDefinition(this)) UPDATE_log_entity_changed(plane);
}

}  // namespace Vorn

using Vorn::PLANE;
using Vorn::PLANE_parms;
using namespace Vorn::Shapes;

namespace {

// The frame the definition stands on, moved along Z by the offset.
int EvaluatePlane(tag_t so, OM_object_t* parms) {
  const auto* d = static_cast<const PLANE_parms*>(parms);
  double distance = 0.0;
  // Without an expression the distance stays 0 and the plane lies on its base frame.
  if (d->offset) {
    EXP_expression_t* e = NumericExpression(d->offset);
    if (!e) return SHAPES_ERR_bad_expression;
    distance = EXP_ask_value_of_exp(e);
    if (!std::isfinite(distance)) return SHAPES_ERR_bad_expression;
    if (d->offsetFlip) distance = -distance;
  }
  double origin[3];
  // With the base at z = 0, Z pointing up, an offset of 5 and the flip set, the plane's origin
  // lands at z = -5. The matrix is passed on as it is.
  Vorn::Math::add_scaled(d->origin, distance, Orientation::of(d->matrix).z(), origin);
  return PLANE_set_frame(so, origin, d->matrix);
}

int PlaneParents(tag_t, OM_object_t* parms, int, int* count, tag_t** parents) {
  return ListParents({static_cast<const PLANE_parms*>(parms)->offset}, count, parents);
}

// The frame it stands on moves with the motion; the offset keeps its value.
int MovePlane(tag_t, OM_object_t* parms, const double matrix[16]) {
  double r[9], scale = 1.0;
  if (!SplitRotation(matrix, r, &scale)) return SHAPES_ERR_not_orthonormal;
  auto* d = static_cast<PLANE_parms*>(parms);
  double origin[3];
  // The origin goes through the full motion, but the axes below are turned by the rotation part r
  // alone, so a scale in the motion does not stretch them.
  Vorn::Math::Placement::of(matrix).apply_point(d->origin, origin);
  const Orientation rotation = Orientation::of(r), from = Orientation::of(d->matrix);
  Orientation frame;
  for (int row = 0; row < 3; ++row) rotation.apply(from.row(row), frame.row(row));
  // Only the definition is written here; the plane's own frame follows when it is next evaluated.
  SetReals(d, PLANE_parms::originAttId, origin, 3);
  SetReals(d, PLANE_parms::matrixAttId, frame.m, 9);
  return 0;
}

}  // namespace

namespace Vorn {
namespace Shapes {

void RegisterPlaneParms() {
  const SO_class_methods_t methods = {EvaluatePlane, PlaneParents, MovePlane, nullptr};
  // The class ids start at 0, so this has to run after they have been assigned.
  SO_register_parms_class(PLANE_parmsClassId, &methods);
  RegisterSmartUpdate(PLANEClassId);
}

}  // namespace Shapes
}  // namespace Vorn

extern "C" {

tag_t PLANE_create_smart(tag_t owner, int update_option, int parms_class, const double origin[3],
                         const double matrix[9], int method_type, tag_t offset, logical flip) {
  // The caller chooses the kind of definition by class id; 0 or a class outside the PLANE_parms
  // family is refused.
  if (parms_class == 0 || !OM_is_subclass(parms_class, Vorn::PLANE_parmsClassId)) return 0;
  if (!origin || !matrix || !Finite(origin, 3) || !Finite(matrix, 9) ||
      !Orientation::of(matrix).is_orthonormal(kUnitTolerance))
    return 0;
  // Tested before the plane is created, so a bad expression leaves no entity behind.
  if (offset && !NumericExpression(offset)) return 0;
  const tag_t plane = PLANE_create_doubles(owner, update_option, origin, matrix);
  if (!plane) return 0;
  auto* d = static_cast<PLANE_parms*>(OM_create_object(parms_class));
  SetReals(d, PLANE_parms::originAttId, origin, 3);
  SetReals(d, PLANE_parms::matrixAttId, matrix, 9);
  OM_set_tag(d, PLANE_parms::offsetAttId, offset);
  OM_set_logical(d, PLANE_parms::offsetFlipAttId, flip ? 1 : 0);
  // Both subclasses have a method type, under different attribute ids. For other classes
  // method_type is ignored.
  if (OM_is_subclass(parms_class, Vorn::PLANE_CONSTR_parmsClassId))
    OM_set_int(d, Vorn::PLANE_CONSTR_parms::methodTypeAttId, method_type);
  else if (OM_is_subclass(parms_class, Vorn::PLANE_CAE_parmsClassId))
    OM_set_int(d, Vorn::PLANE_CAE_parms::methodTypeAttId, method_type);
  return AttachAndEvaluate(plane, d, update_option);
}

Vorn::PLANE_parms* PLANE_ask_parms(tag_t plane) {
  // Null is the normal answer for a plane without a definition, and callers use it to tell plain
  // planes from smart ones.
  if (!PLANE_is_plane(plane) || !SO_is_so(plane)) return nullptr;
  OM_object_t* parms = SO_ask_parms(plane);
  return ParmsOfClass(parms, Vorn::PLANE_parmsClassId) ? static_cast<PLANE_parms*>(parms) : nullptr;
}

}  // extern "C"
