// Adapters of the older build's "Features.SketchOnPathBuilder": the journal's
// calls onto the sketch-on-path builder. The builder's own exceptions pass
// on to the journaled wrapper.

#include "automation/Features_SketchOnPathBuilder_Interface.h"
#include "docshape/section.h"
#include "foundry/errors.h"
#include "foundry/referenced.h"
#include "foundry/services.h"
#include "legacy/sketch_on_path/sop_builder.h"

namespace jax_sketch_on_path_builder {

constexpr int kBadArgument = 3520001;

Vorn::SOP_BUILDER& SopBuilderOf(tag_t tag) {
  if (MACH__checking_level > 0) OM_check_tag_class(tag, Vorn::SOP_BUILDERClassId, "jax_sketch_on_path_builder");
  return *Vorn::OM::TagToPointer<Vorn::SOP_BUILDER>(tag);
}

tag_t axis(tag_t object, int i) {
  tag_t axes[4] = {};
  SopBuilderOf(object).ask_axes(axes);
  return axes[i];
}

}  // namespace jax_sketch_on_path_builder

using jax_sketch_on_path_builder::SopBuilderOf;

int JAX_SKETCH_ON_PATH_BUILDER_set_path(tag_t object, tag_t section) {
  Vorn::SOP_BUILDER& b = SopBuilderOf(object);
  if (section != NULL_TAG && MACH__checking_level > 0)
    OM_check_tag_class(section, Vorn::SC_sectionClassId, "jax_sketch_on_path_builder");
  b.set_path(Vorn::OM::TagAs<Vorn::SC_section>(section));
  return 0;
}

int JAX_SKETCH_ON_PATH_BUILDER_get_path(tag_t object, tag_t* section) {
  Vorn::SC_section* path = SopBuilderOf(object).ask_path();
  *section = path ? OM_ask_object_tag(path) : NULL_TAG;
  return 0;
}

int JAX_SKETCH_ON_PATH_BUILDER_set_axis(tag_t object, tag_t axis) {
  SopBuilderOf(object).set_vector(axis);
  return 0;
}

int JAX_SKETCH_ON_PATH_BUILDER_get_axis(tag_t object, tag_t* axis) {
  *axis = SopBuilderOf(object).ask_vector();
  return 0;
}

int JAX_SKETCH_ON_PATH_BUILDER_set_plane_orientation(tag_t object, JA_SKETCH_ON_PATH_BUILDER_orientation_type type) {
  Vorn::SOP_BUILDER& b = SopBuilderOf(object);
  if (type < 0 || type > 3) {
    ERROR_note(__FILE__, __LINE__, "Unhandled JA_SKETCH_ON_PATH_BUILDER_orientation_type");
    return jax_sketch_on_path_builder::kBadArgument;
  }
  b.set_orient_method(type);
  return 0;
}

int JAX_SKETCH_ON_PATH_BUILDER_get_plane_orientation(tag_t object, JA_SKETCH_ON_PATH_BUILDER_orientation_type* type) {
  const int method = SopBuilderOf(object).ask_orient_method();
  if (method < 0 || method > 3) {
    ERROR_note(__FILE__, __LINE__, "Unhandled DOP_orient_method_t");
    *type = static_cast<JA_SKETCH_ON_PATH_BUILDER_orientation_type>(0);
    return 0;
  }
  *type = static_cast<JA_SKETCH_ON_PATH_BUILDER_orientation_type>(method);
  return 0;
}

int JAX_SKETCH_ON_PATH_BUILDER_set_thru_point(tag_t object, tag_t point) {
  SopBuilderOf(object).set_thru_point(point);
  return 0;
}

int JAX_SKETCH_ON_PATH_BUILDER_get_thru_point(tag_t object, tag_t* point) {
  *point = SopBuilderOf(object).ask_thru_point();
  return 0;
}

int JAX_SKETCH_ON_PATH_BUILDER_set_value(tag_t object, const char* value) {
  SopBuilderOf(object).set_value(value);
  return 0;
}

// The builder keeps the value as text only.
int JAX_SKETCH_ON_PATH_BUILDER_get_value(tag_t, tag_t* value) {
  *value = NULL_TAG;
  return 0;
}

int JAX_SKETCH_ON_PATH_BUILDER_set_value_type(tag_t object, JA_TYPE_curve_parameter_type type) {
  SopBuilderOf(object).set_value_type(type);
  return 0;
}

int JAX_SKETCH_ON_PATH_BUILDER_get_value_type(tag_t object, JA_TYPE_curve_parameter_type* type) {
  *type = static_cast<JA_TYPE_curve_parameter_type>(SopBuilderOf(object).ask_value_type());
  return 0;
}

int JAX_SKETCH_ON_PATH_BUILDER_set_sketch_on_path_name(tag_t object, const char* name) {
  SopBuilderOf(object).set_sketch_name(name);
  return 0;
}

int JAX_SKETCH_ON_PATH_BUILDER_flip_plane_normal(tag_t object) {
  SopBuilderOf(object).flip_plane_normal();
  return 0;
}

int JAX_SKETCH_ON_PATH_BUILDER_flip_horizontal_reference(tag_t object) {
  SopBuilderOf(object).flip_horizontal_reference();
  return 0;
}

int JAX_SKETCH_ON_PATH_BUILDER_get_plane(tag_t object, tag_t* plane) {
  *plane = SopBuilderOf(object).ask_plane_tag();
  return 0;
}

int JAX_SKETCH_ON_PATH_BUILDER_set_reference_direction(tag_t object, const double* vector) {
  SopBuilderOf(object).set_ref_dir(vector);
  return 0;
}

int JAX_SKETCH_ON_PATH_BUILDER_get_primary_tangent_axis(tag_t object, tag_t* axis) {
  *axis = jax_sketch_on_path_builder::axis(object, 0);
  return 0;
}

int JAX_SKETCH_ON_PATH_BUILDER_get_primary_normal_axis(tag_t object, tag_t* axis) {
  *axis = jax_sketch_on_path_builder::axis(object, 1);
  return 0;
}

int JAX_SKETCH_ON_PATH_BUILDER_get_secondary_tangent_axis(tag_t object, tag_t* axis) {
  *axis = jax_sketch_on_path_builder::axis(object, 2);
  return 0;
}

int JAX_SKETCH_ON_PATH_BUILDER_get_secondary_normal_axis(tag_t object, tag_t* axis) {
  *axis = jax_sketch_on_path_builder::axis(object, 3);
  return 0;
}

int JAX_SKETCH_ON_PATH_BUILDER_set_horizontal_reference(tag_t object, tag_t reference) {
  SopBuilderOf(object).set_horizontal_reference(reference);
  return 0;
}

int JAX_SKETCH_ON_PATH_BUILDER_get_horizontal_reference(tag_t object, tag_t* reference) {
  *reference = SopBuilderOf(object).ask_horizontal_reference();
  return 0;
}

int JAX_SKETCH_ON_PATH_BUILDER_get_point_on_path(tag_t object, tag_t* point) {
  *point = SopBuilderOf(object).ask_point_on_path();
  return 0;
}

int JAX_SKETCH_ON_PATH_BUILDER_get_value_count(tag_t object, int* count) {
  *count = SopBuilderOf(object).ask_value_count();
  return 0;
}

int JAX_SKETCH_ON_PATH_BUILDER_set_value_index(tag_t object, int index) {
  SopBuilderOf(object).set_value_index(index);
  return 0;
}

int JAX_SKETCH_ON_PATH_BUILDER_get_value_index(tag_t object, int* index) {
  *index = SopBuilderOf(object).ask_value_index();
  return 0;
}
