// Adapters of "GeometricUtilities.CurveShapingBuilder": each reads one
// attribute of the curve-shaping builder or passes its values to one of its
// operations. A null builder answers 3520011.

#include "automation/GeometricUtilities_CurveShapingBuilder_Interface.h"
#include "docshape/quick_aim_builder.h"
#include "foundry/errors.h"
#include "vorn/ModlCurveJA/CurveShapingBuilder.h"

using Vorn::ModlCurveJA::CurveShapingBuilder;

namespace jax_curve_shaping_builder {

CurveShapingBuilder* Checked(CurveShapingBuilder* builder) {
  if (builder == nullptr) ERROR_raise(__FILE__, __LINE__, 3520011, "%s", "Builder is NULL, cannot do operation");
  return builder;
}

}  // namespace jax_curve_shaping_builder

using jax_curve_shaping_builder::Checked;

int JAX_CURVE_SHAPING_BUIDLER_get_InsertionMethod(CurveShapingBuilder* b,
                                                  JA_CURVE_SHAPING_BUIDLER_InsertionMethodOptions* value) {
  *value = static_cast<JA_CURVE_SHAPING_BUIDLER_InsertionMethodOptions>(Checked(b)->GetInsertionMethod());
  return 0;
}
int JAX_CURVE_SHAPING_BUIDLER_set_InsertionMethod(CurveShapingBuilder* b,
                                                  JA_CURVE_SHAPING_BUIDLER_InsertionMethodOptions value) {
  Checked(b)->SetInsertionMethod(value);
  return 0;
}
int JAX_CURVE_SHAPING_BUIDLER_get_SpecifyPoints(CurveShapingBuilder* b, Vorn::SELECT_OBJECT_list** list) {
  *list = Checked(b)->GetSpecifyPoints();
  return 0;
}
int JAX_CURVE_SHAPING_BUIDLER_get_Number(CurveShapingBuilder* b, int* value) {
  *value = Checked(b)->GetNumber();
  return 0;
}
int JAX_CURVE_SHAPING_BUIDLER_set_Number(CurveShapingBuilder* b, int value) {
  Checked(b)->SetNumber(value);
  return 0;
}
int JAX_CURVE_SHAPING_BUIDLER_get_SelectCurves(CurveShapingBuilder* b, Vorn::SELECT_OBJECT_list** list) {
  *list = Checked(b)->GetSelectCurves();
  return 0;
}
int JAX_CURVE_SHAPING_BUIDLER_get_ConstraintManager(CurveShapingBuilder* b,
                                                    Vorn::ModlUtilsJA::GeometricConstraintDataManager** manager) {
  *manager = Checked(b)->GetConstraintManager();
  return 0;
}
int JAX_CURVE_SHAPING_BUIDLER_get_HasLinearTransition(CurveShapingBuilder* b, logical* value) {
  *value = Checked(b)->HasLinearTransition();
  return 0;
}
int JAX_CURVE_SHAPING_BUIDLER_set_HasLinearTransition(CurveShapingBuilder* b, logical value) {
  Checked(b)->SetHasLinearTransition(value != 0);
  return 0;
}
int JAX_CURVE_SHAPING_BUIDLER_get_CanMoveAlongCurve(CurveShapingBuilder* b, logical* value) {
  *value = Checked(b)->CanMoveAlongCurve();
  return 0;
}
int JAX_CURVE_SHAPING_BUIDLER_set_CanMoveAlongCurve(CurveShapingBuilder* b, logical value) {
  Checked(b)->SetCanMoveAlongCurve(value != 0);
  return 0;
}
int JAX_CURVE_SHAPING_BUIDLER_get_MovementMethod(CurveShapingBuilder* b,
                                                 JA_CURVE_SHAPING_BUIDLER_MovementMethodType* value) {
  *value = static_cast<JA_CURVE_SHAPING_BUIDLER_MovementMethodType>(Checked(b)->GetMovementMethod());
  return 0;
}
int JAX_CURVE_SHAPING_BUIDLER_set_MovementMethod(CurveShapingBuilder* b,
                                                 JA_CURVE_SHAPING_BUIDLER_MovementMethodType value) {
  Checked(b)->SetMovementMethod(value);
  return 0;
}
int JAX_CURVE_SHAPING_BUIDLER_get_WCSOption(CurveShapingBuilder* b, JA_CURVE_SHAPING_BUIDLER_WCSOptionType* value) {
  *value = static_cast<JA_CURVE_SHAPING_BUIDLER_WCSOptionType>(Checked(b)->GetWCSOption());
  return 0;
}
int JAX_CURVE_SHAPING_BUIDLER_set_WCSOption(CurveShapingBuilder* b, JA_CURVE_SHAPING_BUIDLER_WCSOptionType value) {
  Checked(b)->SetWCSOption(value);
  return 0;
}
int JAX_CURVE_SHAPING_BUIDLER_get_QuickAim(CurveShapingBuilder* b, Vorn::ModlUtilsJA::QuickAimBuilder** qa) {
  *qa = Checked(b)->GetQuickAim();
  return 0;
}
int JAX_CURVE_SHAPING_BUIDLER_get_MovementVector(CurveShapingBuilder* b, tag_t* value) {
  *value = Checked(b)->GetMovementVector();
  return 0;
}
int JAX_CURVE_SHAPING_BUIDLER_set_MovementVector(CurveShapingBuilder* b, tag_t value) {
  Checked(b)->SetMovementVector(value);
  return 0;
}
int JAX_CURVE_SHAPING_BUIDLER_get_MovementPlane(CurveShapingBuilder* b, tag_t* value) {
  *value = Checked(b)->GetMovementPlane();
  return 0;
}
int JAX_CURVE_SHAPING_BUIDLER_set_MovementPlane(CurveShapingBuilder* b, tag_t value) {
  Checked(b)->SetMovementPlane(value);
  return 0;
}
int JAX_CURVE_SHAPING_BUIDLER_get_StartContinuity(CurveShapingBuilder* b, JA_CONTINUITY_continuity_types* value) {
  *value = static_cast<JA_CONTINUITY_continuity_types>(Checked(b)->GetStartContinuity());
  return 0;
}
int JAX_CURVE_SHAPING_BUIDLER_set_StartContinuity(CurveShapingBuilder* b, JA_CONTINUITY_continuity_types value) {
  Checked(b)->SetStartContinuity(value);
  return 0;
}
int JAX_CURVE_SHAPING_BUIDLER_get_EndContinuity(CurveShapingBuilder* b, JA_CONTINUITY_continuity_types* value) {
  *value = static_cast<JA_CONTINUITY_continuity_types>(Checked(b)->GetEndContinuity());
  return 0;
}
int JAX_CURVE_SHAPING_BUIDLER_set_EndContinuity(CurveShapingBuilder* b, JA_CONTINUITY_continuity_types value) {
  Checked(b)->SetEndContinuity(value);
  return 0;
}
// Points are always inserted on a newly added curve.
int JAX_CURVE_SHAPING_BUIDLER_AddCurve(CurveShapingBuilder* b, tag_t curve) {
  Checked(b)->AddCurve(curve, true);
  return 0;
}
int JAX_CURVE_SHAPING_BUIDLER_RemoveCurve(CurveShapingBuilder* b, tag_t curve) {
  Checked(b)->DeleteCurve(curve);
  return 0;
}
int JAX_CURVE_SHAPING_BUIDLER_SetActivePoints(CurveShapingBuilder* b, int count, const tag_t* points,
                                              tag_t masterpoint) {
  Checked(b)->SetActivePoints(count, points, masterpoint);
  return 0;
}
int JAX_CURVE_SHAPING_BUIDLER_Deform(CurveShapingBuilder* b) {
  Checked(b)->Deform();
  return 0;
}
int JAX_CURVE_SHAPING_BUIDLER_ApplyParameterValue(CurveShapingBuilder* b, tag_t sourcepoint, int count,
                                                  const tag_t* destinationpoints) {
  Checked(b)->ApplyParameterValue(sourcepoint, count, destinationpoints);
  return 0;
}
// Curve 0 means all curves.
int JAX_CURVE_SHAPING_BUIDLER_DeleteAllPoints(CurveShapingBuilder* b, tag_t curve) {
  Checked(b)->DeleteAllPoints(curve);
  return 0;
}
