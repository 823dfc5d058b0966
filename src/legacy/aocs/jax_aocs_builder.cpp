// Adapters of the older build's "Features.AOCSBuilder": the journal's
// enumerations and options onto the offset-curve-on-face builder.

#include "automation/Features_AOCSBuilder_Interface.h"
#include "document/uicomp_list.h"
#include "docshape/section.h"
#include "foundry/errors.h"
#include "foundry/referenced.h"
#include "foundry/services.h"
#include "legacy/aocs/aocs_builder.h"

namespace jax_aocs_builder {

// Raised for a null builder tag, and by flip_offset for a null item as well.
constexpr int kNullBuilder = 3520011;

// Turns the tag into the builder the adapters work on. The null test relies on ERROR_raise not
// returning, since the code behind it uses the tag. The class is tested only while
// MACH__checking_level is above 0; at level 0 the caller alone answers for passing a builder's
// tag.
Vorn::AOCS_builder& AocsBuilderOf(tag_t tag) {
  if (tag == NULL_TAG) ERROR_raise(__FILE__, __LINE__, kNullBuilder, "%s", "Builder is NULL, cannot do operation");
  if (MACH__checking_level > 0) OM_check_tag_class(tag, Vorn::AOCS_builderClassId, "jax_aocs_builder");
  return *Vorn::OM::TagToPointer<Vorn::AOCS_builder>(tag);
}

// Tests a tag argument other than the builder. Unlike AocsBuilderOf it lets NULL_TAG pass, so a
// null collector or list goes on to the builder's setter instead of raising here.
void check_class(tag_t tag, int class_id) {
  if (tag != NULL_TAG && MACH__checking_level > 0) OM_check_tag_class(tag, class_id, "jax_aocs_builder");
}

}  // namespace jax_aocs_builder

using jax_aocs_builder::AocsBuilderOf;

int JAX_AOCS_BUILDER_get_face_collector(tag_t object, tag_t* collector) {
  if (Vorn::SC_collector* c = AocsBuilderOf(object).get_face_collector()) *collector = OM_ask_object_tag(c);
  return 0;
}

int JAX_AOCS_BUILDER_set_face_collector(tag_t object, tag_t collector) {
  Vorn::AOCS_builder& b = AocsBuilderOf(object);
  // The class test has to come before TagAs, which converts the tag to a collector pointer.
  jax_aocs_builder::check_class(collector, Vorn::SC_collectorClassId);
  b.set_face_collector(Vorn::OM::TagAs<Vorn::SC_collector>(collector));
  return 0;
}

int JAX_AOCS_BUILDER_get_offsets(tag_t object, tag_t* list) {
  // The builder is resolved before the output is written, so a null builder leaves the caller's
  // list tag as it was. A builder without a list then answers NULL_TAG with status 0.
  Vorn::AOCS_builder& b = AocsBuilderOf(object);
  *list = NULL_TAG;
  if (Vorn::UICOMPJA_list* l = b.get_offset_strings_list()) *list = OM_ask_object_tag(l);
  return 0;
}

// A second name for get_offsets; both give the same list, so a change there changes this one too.
int JAX_AOCS_BUILDER_get_offset_strings_list(tag_t object, tag_t* list) {
  return JAX_AOCS_BUILDER_get_offsets(object, list);
}

int JAX_AOCS_BUILDER_set_offset_strings_list(tag_t object, tag_t list) {
  Vorn::AOCS_builder& b = AocsBuilderOf(object);
  jax_aocs_builder::check_class(list, Vorn::UICOMPJA_listClassId);
  b.set_offset_strings_list(Vorn::OM::TagAs<Vorn::UICOMPJA_list>(list));
  return 0;
}

int JAX_AOCS_BUILDER_get_offset_mode(tag_t object, JA_AOCS_BUILDER_offset_type* mode) {
  *mode = static_cast<JA_AOCS_BUILDER_offset_type>(AocsBuilderOf(object).get_offset_method());
  return 0;
}

int JAX_AOCS_BUILDER_set_offset_mode(tag_t object, JA_AOCS_BUILDER_offset_type mode) {
  // The builder calls this value its offset method; the number is passed on without conversion or
  // range test.
  AocsBuilderOf(object).set_offset_method(mode);
  return 0;
}

// Only the trim method is read, not the extend method. Any nonzero trim method answers 1, so a
// stored 1 and a stored 2 look the same here.
int JAX_AOCS_BUILDER_get_trim_extend_method(tag_t object, JA_AOCS_BUILDER_trim_extend* method) {
  *method = static_cast<JA_AOCS_BUILDER_trim_extend>(AocsBuilderOf(object).GetTrimMethod() != 0 ? 1 : 0);
  return 0;
}

int JAX_AOCS_BUILDER_set_trim_extend_method(tag_t object, JA_AOCS_BUILDER_trim_extend method) {
  Vorn::AOCS_builder& b = AocsBuilderOf(object);
  // One value goes unconverted to both settings; a later set_trim_method or set_extend_method
  // changes just its own half.
  b.set_trim_method(method);
  b.set_extend_method(method);
  return 0;
}

int JAX_AOCS_BUILDER_get_trim_method(tag_t object, JA_AOCS_BUILDER_trim* method) {
  *method = static_cast<JA_AOCS_BUILDER_trim>(AocsBuilderOf(object).GetTrimMethod() != 0 ? 1 : 0);
  return 0;
}

int JAX_AOCS_BUILDER_set_trim_method(tag_t object, JA_AOCS_BUILDER_trim method) {
  // The builder's number differs from the caller's: 1 is stored as 2, and any other value as 0.
  // get_trim_method folds nonzero back to 1, so 1 becomes 2 and reads as 1, while 0 stays 0.
  AocsBuilderOf(object).set_trim_method(method == 1 ? 2 : 0);
  return 0;
}

int JAX_AOCS_BUILDER_get_extend_method(tag_t object, JA_AOCS_BUILDER_extend* method) {
  *method = static_cast<JA_AOCS_BUILDER_extend>(AocsBuilderOf(object).GetExtendMethod());
  return 0;
}

int JAX_AOCS_BUILDER_set_extend_method(tag_t object, JA_AOCS_BUILDER_extend method) {
  // No renumbering here, unlike the trim method: the getter returns the builder's number as it
  // stands.
  AocsBuilderOf(object).set_extend_method(method);
  return 0;
}

int JAX_AOCS_BUILDER_get_trim_to_face_edges_option(tag_t object, logical* option) {
  *option = AocsBuilderOf(object).get_cross_boundaries_options() != 0;
  return 0;
}

int JAX_AOCS_BUILDER_set_trim_to_face_edges_option(tag_t object, logical option) {
  // Reduced to 1 or 0 on the way in; the getter treats any nonzero setting as true.
  AocsBuilderOf(object).set_cross_boundaries_options(option ? 1 : 0);
  return 0;
}

int JAX_AOCS_BUILDER_get_extend_to_face_option(tag_t object, JA_AOCS_BUILDER_extend_to_face* option) {
  *option = static_cast<JA_AOCS_BUILDER_extend_to_face>(AocsBuilderOf(object).get_spanning_option());
  return 0;
}

int JAX_AOCS_BUILDER_set_extend_to_face_option(tag_t object, JA_AOCS_BUILDER_extend_to_face option) {
  // Anything but 1 is stored as 0, so an option of 2 would read back as 0.
  AocsBuilderOf(object).set_spanning_option(option == 1 ? 1 : 0);
  return 0;
}

int JAX_AOCS_BUILDER_get_distance_tolerance(tag_t object, double* tolerance) {
  *tolerance = AocsBuilderOf(object).get_dist_tolerance();
  return 0;
}

int JAX_AOCS_BUILDER_set_distance_tolerance(tag_t object, double tolerance) {
  AocsBuilderOf(object).set_dist_tolerance(tolerance);
  return 0;
}

int JAX_AOCS_BUILDER_get_angular_tolerance(tag_t object, double* tolerance) {
  *tolerance = AocsBuilderOf(object).get_ang_tolerance();
  return 0;
}

int JAX_AOCS_BUILDER_set_angular_tolerance(tag_t object, double tolerance) {
  AocsBuilderOf(object).set_ang_tolerance(tolerance);
  return 0;
}

int JAX_AOCS_BUILDER_get_associative_output_option(tag_t object, logical* associative) {
  *associative = AocsBuilderOf(object).get_associative_output();
  return 0;
}

int JAX_AOCS_BUILDER_set_associative_output_option(tag_t object, logical associative) {
  // The comparison turns any nonzero logical into plain true before it is stored.
  AocsBuilderOf(object).set_associative_output(associative != 0);
  return 0;
}

int JAX_AOCS_BUILDER_flip_all_offsets_of_section(tag_t object, tag_t section) {
  // The section goes on as a tag, with neither a null nor a class test here.
  AocsBuilderOf(object).flip_all_offsets_of_section(section);
  return 0;
}

int JAX_AOCS_BUILDER_flip_offset(tag_t object, tag_t item) {
  // The builder is resolved first, so a call with both tags null reports the builder. The item's
  // class is not tested at any checking level; it must be the tag of a section item.
  Vorn::AOCS_builder& b = AocsBuilderOf(object);
  if (item == NULL_TAG)
    ERROR_raise(__FILE__, __LINE__, jax_aocs_builder::kNullBuilder, "%s", "Builder is NULL, cannot do operation");
  b.flip_offset(Vorn::OM::TagToPointer<Vorn::UICOMPJA_sdlist_section_item>(item));
  return 0;
}
