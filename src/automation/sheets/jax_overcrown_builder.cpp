// Adapters of "Features.OvercrownBuilder": each passes one value to the
// global shaping builder or reads one back, unchanged (no enumeration is
// range checked). The region, forming point and both directions refuse
// tag 0 with 3520001 before the builder is looked at; a tag that names no
// builder answers 3520011, and with checking on a tag of another class is
// reported by the object manager's class check.

#include "automation/Features_OvercrownBuilder_Interface.h"
#include "foundry/errors.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "foundry/services.h"
#include "vorn/OVERCROWN_BLDR.h"

namespace jax_overcrown_builder {

// Gives the automation interface its access to the global shaping builder. Each adapter resolves
// the tag through Builder and makes one call on the object; apart from set_height, which returns
// the builder's own code, it then returns 0. Failures travel two ways: a tag without a builder is
// raised as an error, while a refused tag 0 comes back as a plain return value. No state is kept
// here between calls.
constexpr int kNullBuilder = 3520011;
constexpr int kBadArgument = 3520001;

Vorn::OVERCROWN_BLDR* Builder(tag_t tag) {
  // Tag 0 skips the class check, so it ends in the null builder error below whether checking is on
  // or off.
  if (MACH__checking_level > 0 && tag != NULL_TAG)
    OM_check_tag_class(tag, Vorn::OVERCROWN_BLDR::ThisClassId, "jax_overcrown_builder");
  auto* builder = Vorn::OM::TagAs<Vorn::OVERCROWN_BLDR>(tag);
  // The adapters use the result at once, so a null pointer must not get past this point.
  if (builder == nullptr)
    ERROR_raise(__FILE__, __LINE__, kNullBuilder, "%s", "Builder is NULL, cannot do operation");
  return builder;
}

}  // namespace jax_overcrown_builder

using jax_overcrown_builder::Builder;
using jax_overcrown_builder::kBadArgument;

// No other adapter here makes this call, so initialising the data is a separate step for the
// caller.
int JAX_OVERCROWN_BUILDER_init_data(tag_t b) {
  Builder(b)->init_data();
  return 0;
}
// The enumeration goes to the builder as its number; a value outside the declared ones is not
// stopped here.
int JAX_OVERCROWN_BUILDER_set_operator_operation_type(tag_t b, JA_OVERCROWN_BUILDER_operation_type type) {
  Builder(b)->set_operator_operation_type(type);
  return 0;
}
int JAX_OVERCROWN_BUILDER_set_operator_control_type(tag_t b, JA_OVERCROWN_BUILDER_control_type type) {
  Builder(b)->set_operator_control_type(type);
  return 0;
}
int JAX_OVERCROWN_BUILDER_set_operator_output_type(tag_t b, JA_OVERCROWN_BUILDER_output_type type) {
  Builder(b)->set_operator_output_type(type);
  return 0;
}
// The count and the array belong together: count says how many tags faces holds, and neither is
// looked at here.
int JAX_OVERCROWN_BUILDER_set_target_faces(tag_t b, int count, const tag_t* faces) {
  Builder(b)->set_target_faces(count, faces);
  return 0;
}
// Unlike the boundary section, tag 0 is not refused here but passed on to the builder;
// set_base_surface does the same.
int JAX_OVERCROWN_BUILDER_set_control_surface(tag_t b, tag_t control) {
  Builder(b)->set_control_surface(control);
  return 0;
}
int JAX_OVERCROWN_BUILDER_set_base_surface(tag_t b, tag_t base) {
  Builder(b)->set_base_surface(base);
  return 0;
}
int JAX_OVERCROWN_BUILDER_set_boundary_section(tag_t b, tag_t section) {
  // Tested before Builder is called, so with both tags 0 the caller gets 3520001 as a return value
  // and no error is raised.
  if (section == NULL_TAG) return kBadArgument;
  Builder(b)->set_boundary_section(section);
  return 0;
}
int JAX_OVERCROWN_BUILDER_set_point_in_forming_region(tag_t b, tag_t point) {
  if (point == NULL_TAG) return kBadArgument;
  Builder(b)->set_point_in_forming_region(point);
  return 0;
}
// Takes no point, whereas set_point_in_forming_region needs a tag other than 0.
int JAX_OVERCROWN_BUILDER_set_center_point(tag_t b) {
  Builder(b)->set_center_point();
  return 0;
}
// The way to ask for the default, since set_direction refuses tag 0 and so cannot be used for
// that.
int JAX_OVERCROWN_BUILDER_set_default_direction(tag_t b) {
  Builder(b)->set_default_direction();
  return 0;
}
int JAX_OVERCROWN_BUILDER_set_direction(tag_t b, tag_t direction) {
  if (direction == NULL_TAG) return kBadArgument;
  Builder(b)->set_direction(direction);
  return 0;
}
// The builder refuses a text of 1024 characters or more (3030611) and keeps
// the height it had.
int JAX_OVERCROWN_BUILDER_set_height(tag_t b, const char* height) { return Builder(b)->set_height(height); }
int JAX_OVERCROWN_BUILDER_set_operator_transition_type(tag_t b, JA_OVERCROWN_BUILDER_transition_type type) {
  Builder(b)->set_operator_transition_type(type);
  return 0;
}
// The number is passed on as given; no range is applied here.
int JAX_OVERCROWN_BUILDER_set_shape_control(tag_t b, double shape) {
  Builder(b)->set_shape_control(shape);
  return 0;
}
// Refuses tag 0 as set_direction does, but has no counterpart here that asks for a default.
int JAX_OVERCROWN_BUILDER_set_stretch_direction(tag_t b, tag_t stretch) {
  if (stretch == NULL_TAG) return kBadArgument;
  Builder(b)->set_stretch_direction(stretch);
  return 0;
}
// Stays an int all the way and is not reduced to 0 or 1 here.
int JAX_OVERCROWN_BUILDER_set_reverse_normal(tag_t b, int reverse) {
  Builder(b)->set_reverse_normal(reverse);
  return 0;
}
// The tolerance goes through without a unit conversion or a sign test, as does the angular one.
int JAX_OVERCROWN_BUILDER_set_distance_tolerance(tag_t b, double tolerance) {
  Builder(b)->set_distance_tolerance(tolerance);
  return 0;
}
int JAX_OVERCROWN_BUILDER_set_angular_tolerance(tag_t b, double tolerance) {
  Builder(b)->set_angular_tolerance(tolerance);
  return 0;
}
int JAX_OVERCROWN_BUILDER_get_operator_operation_type(tag_t b, JA_OVERCROWN_BUILDER_operation_type* type) {
  // The builder's getter writes an int, so the value lands in a local first and is then cast.
  // Starting from 0 gives the caller a defined value even if nothing is written.
  int v = 0;
  Builder(b)->get_operator_operation_type(&v);
  *type = static_cast<JA_OVERCROWN_BUILDER_operation_type>(v);
  return 0;
}
int JAX_OVERCROWN_BUILDER_get_operator_control_type(tag_t b, JA_OVERCROWN_BUILDER_control_type* type) {
  int v = 0;
  Builder(b)->get_operator_control_type(&v);
  *type = static_cast<JA_OVERCROWN_BUILDER_control_type>(v);
  return 0;
}
int JAX_OVERCROWN_BUILDER_get_operator_output_type(tag_t b, JA_OVERCROWN_BUILDER_output_type* type) {
  int v = 0;
  Builder(b)->get_operator_output_type(&v);
  *type = static_cast<JA_OVERCROWN_BUILDER_output_type>(v);
  return 0;
}
// Both outputs are filled by the builder; this adapter neither allocates nor copies the array.
int JAX_OVERCROWN_BUILDER_get_target_faces(tag_t b, int* count, tag_t** faces) {
  Builder(b)->get_target_faces(count, faces);
  return 0;
}
int JAX_OVERCROWN_BUILDER_get_direction(tag_t b, tag_t* direction) {
  Builder(b)->get_direction(direction);
  return 0;
}
// The text pointer comes from the builder as it is, with no copy made here.
int JAX_OVERCROWN_BUILDER_get_height(tag_t b, char** height) {
  Builder(b)->get_height(height);
  return 0;
}
int JAX_OVERCROWN_BUILDER_get_operator_transition_type(tag_t b, JA_OVERCROWN_BUILDER_transition_type* type) {
  // Same int local and cast as the other enumeration getters.
  int v = 0;
  Builder(b)->get_operator_transition_type(&v);
  *type = static_cast<JA_OVERCROWN_BUILDER_transition_type>(v);
  return 0;
}
int JAX_OVERCROWN_BUILDER_get_shape_control(tag_t b, double* shape) {
  Builder(b)->get_shape_control(shape);
  return 0;
}
int JAX_OVERCROWN_BUILDER_get_stretch_direction(tag_t b, tag_t* stretch) {
  Builder(b)->get_stretch_direction(stretch);
  return 0;
}
int JAX_OVERCROWN_BUILDER_get_reverse_normal(tag_t b, int* reverse) {
  Builder(b)->get_reverse_normal(reverse);
  return 0;
}
int JAX_OVERCROWN_BUILDER_get_boundary_section(tag_t b, tag_t* section) {
  Builder(b)->get_boundary_section(section);
  return 0;
}
// Without law-surface parameters the builder writes nothing: the result is 0.
int JAX_OVERCROWN_BUILDER_get_point_in_forming_region(tag_t b, tag_t* point) {
  *point = NULL_TAG;
  // Runs after the output is cleared, so a builder that writes nothing cannot leave the caller's
  // old tag in place.
  Builder(b)->get_point_in_forming_region(point);
  return 0;
}
// The output is not cleared first, so what it holds afterwards is up to the builder; the base
// surface getter works the same way.
int JAX_OVERCROWN_BUILDER_get_control_surface(tag_t b, tag_t* control) {
  Builder(b)->get_control_surface(control);
  return 0;
}
int JAX_OVERCROWN_BUILDER_get_base_surface(tag_t b, tag_t* base) {
  Builder(b)->get_base_surface(base);
  return 0;
}
int JAX_OVERCROWN_BUILDER_get_distance_tolerance(tag_t b, double* tolerance) {
  Builder(b)->get_distance_tolerance(tolerance);
  return 0;
}
int JAX_OVERCROWN_BUILDER_get_angular_tolerance(tag_t b, double* tolerance) {
  Builder(b)->get_angular_tolerance(tolerance);
  return 0;
}
