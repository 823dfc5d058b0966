// Adapters of "Features.WrapBuilder": each reads one value of the wrap
// builder or passes one to its setter. A null builder answers 3520011.

#include "automation/Features_WrapBuilder_Interface.h"
#include "docshape/section.h"
#include "document/exp.h"
#include "featurebase/select_object_list.h"
#include "foundry/errors.h"
#include "vorn/ModlFeatureJA/WrapBuilder.h"

using Vorn::ModlFeatureJA::WrapBuilder;

namespace jax_wrap_builder {

WrapBuilder* Checked(WrapBuilder* builder) {
  if (builder == nullptr) ERROR_raise(__FILE__, __LINE__, 3520011, "%s", "Builder is NULL, cannot do operation");
  return builder;
}

}  // namespace jax_wrap_builder

using jax_wrap_builder::Checked;

int JAX_WRAP_BUILDER_get_curves(WrapBuilder* b, Vorn::SC_section** curves) {
  *curves = Checked(b)->GetCurves();
  return 0;
}
int JAX_WRAP_BUILDER_get_faces(WrapBuilder* b, Vorn::SC_collector** faces) {
  *faces = Checked(b)->GetFaces();
  return 0;
}
int JAX_WRAP_BUILDER_get_plane(WrapBuilder* b, Vorn::SELECT_OBJECT_list** plane) {
  *plane = dynamic_cast<Vorn::SELECT_OBJECT_list*>(Checked(b)->GetPlane());
  return 0;
}
int JAX_WRAP_BUILDER_get_specify_plane(WrapBuilder* b, tag_t* plane) {
  *plane = Checked(b)->GetSpecifyPlane();
  return 0;
}
int JAX_WRAP_BUILDER_set_specify_plane(WrapBuilder* b, tag_t plane) {
  Checked(b)->SetSpecifyPlane(plane);
  return 0;
}
int JAX_WRAP_BUILDER_get_associative(WrapBuilder* b, logical* associative) {
  *associative = Checked(b)->GetAssociative();
  return 0;
}
int JAX_WRAP_BUILDER_set_associative(WrapBuilder* b, logical associative) {
  Checked(b)->SetAssociative(associative != 0);
  return 0;
}
int JAX_WRAP_BUILDER_get_cut_line_angle(WrapBuilder* b, Vorn::EXP_expression** angle) {
  *angle = Checked(b)->GetCutLineAngle();
  return 0;
}
int JAX_WRAP_BUILDER_get_distance_tolerance(WrapBuilder* b, double* tolerance) {
  *tolerance = Checked(b)->GetDistanceTolerance();
  return 0;
}
int JAX_WRAP_BUILDER_set_distance_tolerance(WrapBuilder* b, double tolerance) {
  Checked(b)->SetDistanceTolerance(tolerance);
  return 0;
}
int JAX_WRAP_BUILDER_get_angle_tolerance(WrapBuilder* b, double* tolerance) {
  *tolerance = Checked(b)->GetAngleTolerance();
  return 0;
}
int JAX_WRAP_BUILDER_set_angle_tolerance(WrapBuilder* b, double tolerance) {
  Checked(b)->SetAngleTolerance(tolerance);
  return 0;
}
int JAX_WRAP_BUILDER_get_type(WrapBuilder* b, JA_WRAP_BUILDER_types* type) {
  *type = static_cast<JA_WRAP_BUILDER_types>(Checked(b)->GetType());
  return 0;
}
int JAX_WRAP_BUILDER_set_type(WrapBuilder* b, JA_WRAP_BUILDER_types type) {
  Checked(b)->SetType(type);
  return 0;
}
