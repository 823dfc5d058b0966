// The measurement C interface, smart-object level: checks, update options,
// creation under marks, measure names, edits and asks.

#include <cstring>

#include "document/part.h"
#include "document/part_kind.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/references.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/referenced.h"
#include "instances/occ.h"
#include "instances/occ_kinds.h"
#include "measure/measure_feature.h"
#include "measure/measure_interface.h"
#include "measure_interface_internal.h"
#include "shapes/line_face_axis.h"
#include "shapes/measure_names.h"
#include "shapes/measure_so.h"

namespace {

// Creates, edits and reads the smart objects that hold a measurement, as the layer between the
// feature calls and the SCALAR_ functions. A creator checks its input, picks an update option,
// calls its SCALAR_create_ function and passes the result through Named; several do so under an
// undo mark, so that a half-made object is rolled back. An edit repeats input checks and sets the
// definition inside Guarded, and an ask only reads. The mark and input-check helpers defined here
// also serve the feature level. The update option depends on the current work part, so equal
// arguments can give another option once that part changes.
constexpr const char* kInterfaceSoSource = "measure_interface_so";

using Vorn::Measure::AnyNonZero;
using Vorn::Measure::AnyOccurrence;
using Vorn::Measure::AnyZero;
using Vorn::Measure::UpdateOption;

// The new smart object named and handed out; a creator that made nothing
// measured nothing.
int Named(tag_t made, tag_t* so) {
  // A 0 from the creator becomes an error code, since UnderMark would take a plain 0 for success
  // and the caller would get no object.
  if (!made) return SHAPES_ERR_not_measured;
  // The tag is written last, so an object whose naming fails is not handed out and the caller's
  // variable keeps its value.
  if (const int code = MEASURE_create_scalar_name(made)) return code;
  *so = made;
  return 0;
}

// The own option is 3 when each entry has a transform and 1 when at least one lacks it. A null
// transforms array counts as lacking, while an empty list gives 3. For two entries {T, 0} the
// result is 1, where PairOption gives 3.
int ListOption(int count, const tag_t* transforms) {
  return UpdateOption(count > 0 && AnyZero(count, transforms) ? 1 : 3);
}
// One transform is enough for 3 here; {0, 0} or a null array gives 1.
int PairOption(const tag_t transforms[2]) { return UpdateOption(AnyNonZero(2, transforms) ? 3 : 1); }

}  // namespace

namespace Vorn {
namespace Measure {

// Answers the refusal through error instead of raising it, so that UnderMark can return that code
// without running its body.
UNDO_WB_mark_t SetMark(const char* text, int* error) {
  *error = 0;
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(UNDO_WB_visible, text, error);
  // A refusal without a code cannot be passed on: UnderMark would answer 0, which reads as success
  // although the body never ran. It is made an internal error instead.
  if (!mark && *error == 0) ERROR_internal(kInterfaceSoSource, __LINE__, "UNDO_WB_set_mark failed code %d", *error);
  return mark;
}

// UnderMark calls this after success and after a rollback alike, with the text the mark was set
// with.
void DeleteMark(UNDO_WB_mark_t mark, const char* text) {
  if (const int code = UNDO_WB_delete_mark(mark, text))
    ERROR_internal(kInterfaceSoSource, __LINE__, "UNDO_WB_delete_mark failed code %d\n", code);
}

// The kind is asked of the current work part, not of the part a creator is given. With own 3 and a
// work part of kind 4 the answer is 2; with always set it stays 3.
int UpdateOption(int own, bool always) {
  const tag_t work = CONTEXT_ask_work_part();
  if (!always && (AP_is_type(work, 3) || AP_is_type(work, 4) || AP_is_type(work, 6))) return 2;
  return own;
}

// A null array has no entries to find, so the answer is false. That lets PairOption take a missing
// transforms array as no transforms.
bool AnyNonZero(int count, const tag_t* tags) {
  for (int i = 0; tags && i < count; ++i)
    if (tags[i]) return true;
  return false;
}

// Treats a null array as all zeroes, so it is true for a positive count. A negative count gives
// false, which is why callers with a list test count < 0 on their own.
bool AnyZero(int count, const tag_t* tags) {
  if (!tags) return count > 0;
  for (int i = 0; i < count; ++i)
    if (!tags[i]) return true;
  return false;
}

// A null array gives false here, so callers run AnyZero first to refuse a missing list.
bool AnyOccurrence(int count, const tag_t* tags) {
  for (int i = 0; tags && i < count; ++i)
    if (OCC_is_occurrence(tags[i])) return true;
  return false;
}

}  // namespace Measure
}  // namespace Vorn

extern "C" {

// Accepts a list only when each entry is an edge reference or an entity of an accepted type; the
// first entry that is neither ends the check. An empty list is valid.
bool MEASURE_validate_length_curves(int count, const tag_t* objects) {
  for (int i = 0; i < count; ++i) {
    int type = 0, subtype = 0;
    // Tested inside the loop, so a null list fails only when count is positive.
    if (!objects) return false;
    // Edge references are accepted before the type lookup and never reach it.
    if (Vorn::OM::TagAs<Vorn::EDGE_REFERENCE>(objects[i])) continue;  // the edge of a solid
    // An entity whose type cannot be asked counts as unsuitable; the code of the lookup is not
    // passed on.
    if (RM_ask_entity_type_and_subtype(objects[i], &type, &subtype) != 0) return false;
    // These types pass whatever their subtype: type 5 is accepted with subtype 0 as well as 7.
    const bool any = type == 3 || type == 5 || type == 6 || type == 9 || type == 70;
    if (!any && type != 31 && subtype != 3 && subtype != 10) return false;
  }
  return true;
}

int MEASURE_create_length_so(tag_t part, int count, const tag_t* curves, const tag_t* transforms, tag_t* so) {
  if (count < 0 || (count > 0 && !curves) || AnyZero(count, curves)) return MEASURE_ERR_list_object;
  if (!MEASURE_validate_length_curves(count, curves)) return MEASURE_ERR_length_curves;
  if (AnyOccurrence(count, curves)) return MEASURE_ERR_occurrence;
  // The option is settled before the mark is set, so the lambda only creates and names.
  const int option = ListOption(count, transforms);
  // The mark has no name. When the creation comes from CreateFeature it lies inside the named one,
  // and a failure here is first rolled back to this mark, then to the outer one.
  return Vorn::Measure::UnderMark(kInterfaceSoSource, __LINE__, nullptr, [&] {
    return Named(SCALAR_create_length(part, option, count, curves, transforms), so);
  });
}

int MEASURE_create_distance_so(tag_t part, const tag_t objects[2], const tag_t transforms[2], tag_t* so) {
  if (!objects || AnyZero(2, objects)) return MEASURE_ERR_distance_object;
  // Part occurrences are let through, while other occurrences are refused.
  for (int i = 0; i < 2; ++i)
    if (OCC_is_occurrence(objects[i]) && !OCC_is_part_occurrence(objects[i])) return MEASURE_ERR_occurrence;
  const bool partOcc = OCC_is_part_occurrence(objects[0]) || OCC_is_part_occurrence(objects[1]);
  // A part occurrence forces the own option 1 even when transforms are given. Two plain objects
  // with {T, 0} give 3, but if one of them is a part occurrence the same transforms give 1.
  const int option = UpdateOption(partOcc || !AnyNonZero(2, transforms) ? 1 : 3);
  // No mark is set at this level; under CreateFeature the outer mark covers the creation and the
  // naming.
  return Named(SCALAR_create_minimum_distance(part, option, objects, transforms), so);
}

// Clears the result before the checks, so it is 0 after a refusal too; the other creators here
// leave it as it was.
int MEASURE_create_projected_dist_so(tag_t part, const tag_t objects[2], const tag_t transforms[2], tag_t vector,
                                     int projection_type, tag_t* so) {
  *so = 0;
  if (!objects || AnyZero(2, objects)) return MEASURE_ERR_distance_object;
  if (AnyOccurrence(2, objects)) return MEASURE_ERR_occurrence;
  return Named(SCALAR_create_projected_dist(part, PairOption(transforms), objects, transforms, vector, projection_type),
               so);
}

int MEASURE_create_local_dist_so(tag_t part, const tag_t objects[2], const tag_t transforms[2],
                                 const tag_t help_points[2], tag_t* so) {
  if (!objects || AnyZero(2, objects)) return MEASURE_ERR_distance_object;
  if (AnyOccurrence(2, objects)) return MEASURE_ERR_occurrence;
  // PairOption looks at the transforms alone; help_points has no influence on the option.
  return Named(SCALAR_create_local_dist(part, PairOption(transforms), objects, transforms, help_points), so);
}

int MEASURE_create_angle_so(tag_t part, const tag_t objects[2], const int qualifiers[2], const tag_t transforms[2],
                            int angle_option, tag_t* so) {
  if (!objects || AnyZero(2, objects)) return MEASURE_ERR_angle_object;
  if (AnyOccurrence(2, objects)) return MEASURE_ERR_occurrence;
  // Transforms do not count for an angle: the own option is 1 with or without them, and only the
  // kind of the work part can turn it into 2.
  const int option = UpdateOption(1);
  return Vorn::Measure::UnderMark(kInterfaceSoSource, __LINE__, nullptr, [&] {
    // Axis lines that are smart objects themselves are set to the same option 1 as the angle built
    // on them. This happens under the mark, so a failed creation takes the change back as well.
    // With option 2 they are left alone.
    if (option == 1)
      for (int i = 0; i < 2; ++i)
        if (LINE_is_axis_line(objects[i]) && SO_is_so(objects[i])) SO_set_update_option(objects[i], 1);
    return Named(SCALAR_create_angle_2_objects_new(part, option, objects, qualifiers, transforms, angle_option), so);
  });
}

int MEASURE_create_angle_3_points_so(tag_t part, const tag_t points[3], int angle_option, tag_t* so) {
  if (!points || AnyZero(3, points)) return MEASURE_ERR_angle_object;
  // Points come without transforms, so there is nothing that could call for option 3.
  const int option = UpdateOption(1);
  return Vorn::Measure::UnderMark(kInterfaceSoSource, __LINE__, nullptr, [&] {
    return Named(SCALAR_create_angle_3_pts(part, option, points, angle_option), so);
  });
}

// The unnamed bool and const double* are accepted for the signature and have no effect on the
// result.
int MEASURE_create_mass_property_so(tag_t part, int count, const tag_t* bodies, const tag_t* transforms,
                                    int result_kind, int units_code, int accuracy_type, const double* accuracy_values,
                                    bool, const double*, tag_t* so) {
  if (count < 0 || AnyZero(count, bodies)) return MEASURE_ERR_list_object;
  if (AnyOccurrence(count, bodies)) return MEASURE_ERR_occurrence;
  const int option = ListOption(count, transforms);
  return Vorn::Measure::UnderMark(kInterfaceSoSource, __LINE__, nullptr, [&] {
    const int code = Named(SCALAR_create_mass_property(part, option, count, bodies, transforms, result_kind,
                                                       units_code, accuracy_type, accuracy_values),
                           so);
    // Updates only after the object is made and named, and still under the mark, so an error
    // raised by the update rolls the creation back. Length, distance and the other kinds that have
    // a feature creator leave this update to CreateFeature.
    if (code == 0) UPDATE_do_update();
    return code;
  });
}

// Runs the same steps as the mass property creator, but takes a single accuracy in place of a type
// with values.
int MEASURE_create_area_property_so(tag_t part, int count, const tag_t* faces, const tag_t* transforms,
                                    int result_kind, double accuracy, tag_t* so) {
  if (count < 0 || AnyZero(count, faces)) return MEASURE_ERR_list_object;
  if (AnyOccurrence(count, faces)) return MEASURE_ERR_occurrence;
  const int option = ListOption(count, transforms);
  return Vorn::Measure::UnderMark(kInterfaceSoSource, __LINE__, nullptr, [&] {
    const int code =
        Named(SCALAR_create_area_property(part, option, count, faces, transforms, result_kind, accuracy), so);
    // As above, the update lies within the mark, and a failed creation skips it.
    if (code == 0) UPDATE_do_update();
    return code;
  });
}

int MEASURE_create_arc_radius_so(tag_t part, tag_t arc, tag_t transform, bool arc_flag, tag_t* so) {
  if (!arc) return MEASURE_ERR_distance_object;
  if (OCC_is_occurrence(arc)) return MEASURE_ERR_occurrence;
  // With a single object the rule is simply 3 with a transform and 1 without.
  const int option = UpdateOption(transform ? 3 : 1);
  return Vorn::Measure::UnderMark(kInterfaceSoSource, __LINE__, nullptr, [&] {
    return Named(SCALAR_create_arc_radius(part, option, arc, transform, arc_flag), so);
  });
}

int MEASURE_create_max_dist_so(tag_t part, const tag_t objects[2], const tag_t transforms[2], tag_t* so) {
  if (!objects || AnyZero(2, objects)) return MEASURE_ERR_distance_object;
  if (AnyOccurrence(2, objects)) return MEASURE_ERR_occurrence;
  // Takes no account of part occurrences, as those have already been refused together with all
  // others.
  return Named(SCALAR_create_maximum_distance(part, PairOption(transforms), objects, transforms), so);
}

int MEASURE_create_dist_comp_sets_so(tag_t part, const tag_t sets[2], tag_t* so) {
  if (!sets || AnyZero(2, sets)) return MEASURE_ERR_distance_object;
  // The always flag keeps the option at 1, also in a work part of kind 3, 4 or 6, where the other
  // creators get 2.
  return Named(SCALAR_create_dist_comp_sets(part, UpdateOption(1, true), sets), so);
}

// Edits: the creator's checks, then the definition setter inside a guarded block.
int MEASURE_edit_length_so_parms(tag_t so, int count, const tag_t* curves, const tag_t* transforms) {
  if (count < 0 || AnyZero(count, curves)) return MEASURE_ERR_list_object;
  if (!MEASURE_validate_length_curves(count, curves)) return MEASURE_ERR_length_curves;
  if (AnyOccurrence(count, curves)) return MEASURE_ERR_occurrence;
  // The checks stay outside the guarded block and answer their codes directly. The block turns
  // errors raised by the setter, or while the option is worked out, into a code.
  return Vorn::Measure::Guarded(kInterfaceSoSource, __LINE__, [&] {
    return SCALAR_length_set_definitions(so, UpdateOption(1), count, curves, transforms);
  });
}

int MEASURE_edit_distance_so_parms(tag_t so, const tag_t objects[2], const tag_t transforms[2]) {
  if (!objects || AnyZero(2, objects)) return MEASURE_ERR_distance_object;
  if (OCC_is_entity_occurrence(objects[0]) || OCC_is_entity_occurrence(objects[1])) return MEASURE_ERR_occurrence;
  // Two plain objects without transforms get option 1 and with at least one transform 3, unless
  // the work part makes it 2. No undo mark is set, so a setter that fails halfway is not rolled
  // back here.
  return Vorn::Measure::Guarded(kInterfaceSoSource, __LINE__,
                                [&] { return SCALAR_distance_set_definition(so, PairOption(transforms), objects, transforms); });
}

int MEASURE_edit_projected_dist_so_parms(tag_t so, const tag_t objects[2], const tag_t transforms[2], tag_t vector,
                                         int projection_type) {
  if (!objects || AnyZero(2, objects)) return MEASURE_ERR_distance_object;
  if (AnyOccurrence(2, objects)) return MEASURE_ERR_occurrence;
  return Vorn::Measure::Guarded(kInterfaceSoSource, __LINE__, [&] {
    // The option is worked out anew from the transforms passed in, so an edit that adds the first
    // transform moves it from 1 to 3.
    return SCALAR_projected_dist_set_definition(so, PairOption(transforms), objects, transforms, vector,
                                                projection_type);
  });
}

int MEASURE_edit_local_dist_so_parms(tag_t so, const tag_t objects[2], const tag_t transforms[2],
                                     const tag_t help_points[2]) {
  if (!objects || AnyZero(2, objects)) return MEASURE_ERR_distance_object;
  if (AnyOccurrence(2, objects)) return MEASURE_ERR_occurrence;
  return Vorn::Measure::Guarded(kInterfaceSoSource, __LINE__, [&] {
    return SCALAR_local_dist_set_definition(so, PairOption(transforms), objects, transforms, help_points);
  });
}

int MEASURE_edit_angle_so_parms(tag_t so, const tag_t objects[2], const int qualifiers[2], const tag_t transforms[2],
                                int angle_option) {
  if (!objects || AnyZero(2, objects)) return MEASURE_ERR_angle_object;
  if (AnyOccurrence(2, objects)) return MEASURE_ERR_occurrence;
  return Vorn::Measure::Guarded(kInterfaceSoSource, __LINE__, [&] {
    // A refused definition ends the edit before the angle option is written.
    if (const int code = SCALAR_angle_set_definition(so, UpdateOption(1), objects, qualifiers, transforms)) return code;
    auto* p = Vorn::OM::ObjectAs<Vorn::SCALAR_angle_parms>(SO_ask_parms(so));
    // The setter above does not take the angle option, so it is written straight into the
    // parameters, and the evaluation must follow for the value to reflect it. When the parameters
    // are not SCALAR_angle_parms, both are skipped and the answer is 0.
    if (p) OM_set_int(p, Vorn::SCALAR_angle_parms::angle_optionAttId, angle_option);
    return p ? SO_evaluate(so) : 0;
  });
}

int MEASURE_edit_angle_3_points_so_parms(tag_t so, const tag_t points[3], int angle_option) {
  if (!points || AnyZero(3, points)) return MEASURE_ERR_angle_object;
  return Vorn::Measure::Guarded(
      kInterfaceSoSource, __LINE__, [&] { return SCALAR_angle_3_pts_set_definition(so, UpdateOption(1), points, angle_option); });
}

int MEASURE_edit_mass_property_so_parms(tag_t so, int count, const tag_t* bodies, const tag_t* transforms,
                                        int result_kind, int units_code, int accuracy_type,
                                        const double* accuracy_values) {
  if (count < 0 || AnyZero(count, bodies)) return MEASURE_ERR_list_object;
  if (AnyOccurrence(count, bodies)) return MEASURE_ERR_occurrence;
  return Vorn::Measure::Guarded(kInterfaceSoSource, __LINE__, [&] {
    // Uses the same list rule as the creator: one entry without a transform is enough for option
    // 1.
    return SCALAR_mass_property_set_definitions(so, ListOption(count, transforms), count, bodies, transforms,
                                                result_kind, units_code, accuracy_type, accuracy_values);
  });
}

int MEASURE_edit_area_property_so_parms(tag_t so, int count, const tag_t* faces, const tag_t* transforms,
                                        int result_kind, double accuracy) {
  if (count < 0 || AnyZero(count, faces)) return MEASURE_ERR_list_object;
  if (AnyOccurrence(count, faces)) return MEASURE_ERR_occurrence;
  return Vorn::Measure::Guarded(kInterfaceSoSource, __LINE__, [&] {
    // Unlike the creator, the edit runs no UPDATE_do_update itself.
    return SCALAR_area_property_set_definitions(so, ListOption(count, transforms), count, faces, transforms,
                                                result_kind, accuracy);
  });
}

int MEASURE_edit_arc_radius_so_parms(tag_t so, tag_t arc, tag_t transform) {
  if (!arc) return MEASURE_ERR_distance_object;
  if (OCC_is_occurrence(arc)) return MEASURE_ERR_occurrence;
  return Vorn::Measure::Guarded(kInterfaceSoSource, __LINE__, [&] { return SCALAR_arc_radius_set_definition(so, 1, arc, transform); });
}

int MEASURE_edit_max_dist_so_parms(tag_t so, const tag_t objects[2], const tag_t transforms[2]) {
  if (!objects || AnyZero(2, objects)) return MEASURE_ERR_distance_object;
  if (AnyOccurrence(2, objects)) return MEASURE_ERR_occurrence;
  return Vorn::Measure::Guarded(
      kInterfaceSoSource, __LINE__, [&] { return SCALAR_max_dist_set_definition(so, PairOption(transforms), objects, transforms); });
}

int MEASURE_edit_dist_comp_sets_so_parms(tag_t so, const tag_t sets[2]) {
  if (!sets || AnyZero(2, sets)) return MEASURE_ERR_distance_object;
  return Vorn::Measure::Guarded(
      kInterfaceSoSource, __LINE__, [&] { return SCALAR_dist_component_sets_set_definition(so, UpdateOption(1), sets); });
}

// Asks.
int MEASURE_ask_length_so_parms(tag_t so, int* count, tag_t** curves, tag_t** transforms) {
  *count = 0;
  *curves = nullptr;
  // The transforms are optional for the caller, whereas count and curves are written without a
  // test and must be given.
  if (transforms) *transforms = nullptr;
  return SCALAR_length_ask_objects(so, count, curves, transforms);
}

int MEASURE_ask_distance_so_parms(tag_t so, tag_t objects[2], tag_t transforms[2]) {
  // Nothing is cleared here, and a failing code leaves the transforms unasked.
  // MEASURE_ask_distance_feature_parms relies on its own zeroes for that reason.
  if (const int code = SCALAR_distance_ask_objects(so, objects)) return code;
  return SCALAR_distance_ask_xforms(so, transforms);
}

int MEASURE_ask_projected_dist_so_parms(tag_t so, tag_t objects[2], tag_t transforms[2], tag_t* vector,
                                        int* projection_type) {
  objects[0] = objects[1] = transforms[0] = transforms[1] = 0;
  *vector = 0;
  *projection_type = 0;
  auto* p = Vorn::OM::ObjectAs<Vorn::SCALAR_projected_dist_parms>(SO_ask_parms(so));
  // An object with other parameters is not an error: the answer is 0 and all results stay cleared.
  if (!p) return 0;
  // Bounded by both the caller's arrays of two and the stored count; with one stored object,
  // objects[1] and transforms[1] stay 0.
  for (int i = 0; i < 2 && i < p->ObjectCount(); ++i) {
    objects[i] = p->Object(i);
    transforms[i] = p->Xform(i);
  }
  *vector = p->dir;
  *projection_type = p->projection_type;
  return 0;
}

int MEASURE_ask_local_dist_so_parms(tag_t so, tag_t objects[2], tag_t transforms[2], tag_t help_points[2]) {
  return SCALAR_ask_local_dist(so, objects, transforms, help_points);
}

// Only the ask for the objects decides the code. On failure only the angle option has been
// cleared, so a caller that reads the other arrays has to zero them first, as
// MEASURE_ask_angle_parms does.
int MEASURE_ask_angle_so_parms(tag_t so, tag_t objects[2], int qualifiers[2], tag_t transforms[2], int* angle_option) {
  *angle_option = 0;
  if (const int code = SCALAR_angle_ask_objects(so, objects)) return code;
  SCALAR_angle_ask_xforms(so, transforms);
  SCALAR_angle_ask_qualifiers(so, qualifiers);
  // Reads the same field that MEASURE_edit_angle_so_parms writes; it stays 0 when the parameters
  // are of another class.
  if (auto* p = Vorn::OM::ObjectAs<Vorn::SCALAR_angle_parms>(SO_ask_parms(so))) *angle_option = p->angle_option;
  return 0;
}

int MEASURE_ask_angle_3_points_so_parms(tag_t so, tag_t points[3], int* angle_option) {
  return SCALAR_angle_3_pts_ask_objects(so, points, angle_option);
}

int MEASURE_ask_mass_property_so_parms(tag_t so, int* count, tag_t** bodies, tag_t** transforms, int* result_kind,
                                       int* units_code, int* accuracy_type, double** accuracy_values) {
  return SCALAR_mass_property_ask_objects(so, count, bodies, transforms, result_kind, units_code, accuracy_type,
                                          accuracy_values);
}

int MEASURE_ask_area_property_so_parms(tag_t so, int* count, tag_t** faces, tag_t** transforms, int* result_kind,
                                       double* accuracy) {
  return SCALAR_area_property_ask_objects(so, count, faces, transforms, result_kind, accuracy);
}

int MEASURE_ask_arc_radius_so_parms(tag_t so, tag_t* arc, tag_t* transform) {
  return SCALAR_arc_radius_ask_objects(so, arc, transform);
}

int MEASURE_ask_max_dist_so_parms(tag_t so, tag_t objects[2], tag_t transforms[2]) {
  // The transforms are asked only once the objects have been read.
  if (const int code = SCALAR_max_dist_ask_objects(so, objects)) return code;
  return SCALAR_max_dist_ask_xforms(so, transforms);
}

int MEASURE_ask_dist_comp_sets_so_parms(tag_t so, tag_t sets[2]) { return SCALAR_dist_component_sets_ask_objects(so, sets); }

// Hands the string out unreleased, so it is the caller's to free; the overload below frees the
// same kind of string with SM_free.
int MEASURE__ask_exp_name_of_measure_so(tag_t so, char** name) {
  *name = SCALAR_ask_measure_name(so);
  return 0;
}

}  // extern "C"

// Stands outside the extern "C" block because only one function of a given name can have C
// linkage. It spares C++ callers the release of the name.
Vorn::UString MEASURE__ask_exp_name_of_measure_so(tag_t so) {
  char* name = SCALAR_ask_measure_name(so);
  Vorn::UString out(name);
  // The result is built before the string is released, as the constructor still reads it.
  SM_free(name);
  return out;
}
