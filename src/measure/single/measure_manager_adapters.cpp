// Adapters of the automation class MeasureManager.

#include <algorithm>
#include <cstring>
#include <vector>

#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/referenced.h"
#include "instances/occ.h"
#include "../measure_sets.h"
#include "measure/measure_feature.h"
#include "measure/measure_interface.h"
#include "measure/measure_manager.h"
#include "automation/MeasureManager_Interface.h"
#include "measure/measure_manager_adapters.h"
#include "measure/single_measure.h"
#include "measure_single_internal.h"
#include "shapes/measure_names.h"
#include "shapes/measure_so.h"

using Vorn::FEATURE_RECORD;

namespace Vorn {
namespace Measure {

// Builds, reads back and edits measurements for the automation interface. The new_ functions turn
// arguments into a persistent DLOG__ja_data_t record, the initialize_ functions fill such a record
// from an existing feature, and the edit_ functions put new objects into a feature or a named
// smart object without making a record. Records start here with their defaults, and the caller's
// settings are written over them afterwards. Type, form and mode together say what is measured,
// and the object slots or the object list say on what. Results are status codes, with 0 for
// success, and the record comes back through the data argument.
DLOG__ja_data_t* NewRecord(tag_t part, tag_t units) {
  auto* d = static_cast<DLOG__ja_data_t*>(SM_alloc_persistent(sizeof(DLOG__ja_data_t)));
  JAUTL_MEASURE_MANAGER_init_measure_data(d, part);
  d->unit = units;
  return d;
}

// Both slots are marked 2, for a plain object. Elsewhere in this code 1 marks a point with
// coordinates and 4 a direction.
void Pair(DLOG__ja_data_t* d, tag_t a, tag_t b) {
  d->object[0] = a, d->object[1] = b;
  d->point_type[0] = d->point_type[1] = 2;
}

// A qualifier other than start or end point becomes 0. The angle edit stores these same codes in
// the feature, which is why initialize_angle can copy them back without translating them.
int Endpoint(int qualifier) {
  return qualifier == JA_MEASURE_MANAGER_endpoint_StartPoint ? 2
         : qualifier == JA_MEASURE_MANAGER_endpoint_EndPoint ? 3
                                                             : 0;
}

// The objects of a list that pass the kind test, in a persistent array.
void KeepList(DLOG__ja_data_t* d, int count, const tag_t* objects, bool (*is)(tag_t)) {
  std::vector<tag_t> kept;
  // A null list counts as empty and a null test keeps everything. Order and duplicates are
  // preserved.
  for (int i = 0; objects && i < count; ++i)
    if (!is || is(objects[i])) kept.push_back(objects[i]);
  // The count is that of the kept objects: five objects with three curves among them give
  // n_objects 3. When nothing passes, the record holds 0 and a null list, and the caller gets no
  // error from here.
  d->n_objects = static_cast<int>(kept.size());
  d->object_list = nullptr;
  if (kept.empty()) return;
  // The vector ends with this function, so the record needs its own copy in persistent memory.
  d->object_list = static_cast<tag_t*>(SM_alloc_persistent(kept.size() * sizeof(tag_t)));
  std::copy(kept.begin(), kept.end(), d->object_list);
}

FEATURE_RECORD* RecordOf(tag_t tag) {
  return tag ? Vorn::OM::ObjectAs<FEATURE_RECORD>(CM_ask_object_of_eid(tag)) : nullptr;
}

// The measure expression's smart object of the name, when it is of the kind.
tag_t ByName(tag_t part, const char* name, logical (*is)(tag_t)) {
  // A null or empty name gives 0 without a lookup, and so does an object of another kind. Callers
  // can therefore try one kind after the other with the same name.
  const tag_t so = name && *name ? MEASURE_ask_so_of_name(part, name) : 0;
  return so && is(so) ? so : 0;
}

}  // namespace Measure
}  // namespace Vorn

using Vorn::Measure::ByName;
using Vorn::Measure::Endpoint;
using Vorn::Measure::KeepList;
using Vorn::Measure::NewRecord;
using Vorn::Measure::Pair;
using Vorn::Measure::RecordOf;


int JAX_MEASURE_MANAGER_new_distance(tag_t part, tag_t units, JA_MEASURE_MANAGER_measure_type min_max, tag_t object1, tag_t object2,
                                      DLOG__ja_data_t** data) {
  *data = nullptr;
  const int mode = min_max != 0 ? JAUTL_MEASURE_check_maximum : JAUTL_MEASURE_check_minimum;
  // The check comes before the allocation, so a refused pair leaves *data null and no record
  // behind.
  if (int code = JAUTL_MEASURE_MANAGER_distance_objects_ok(part, object1, object2, mode, false)) return code;
  DLOG__ja_data_t* d = NewRecord(part, units);
  Pair(d, object1, object2);
  // In the other case type, form and mode stay as the initialisation left them.
  if (min_max == 1) d->type = JA_GENERIC_MEASURE_MaximumDistance, d->mode = 3;
  *data = d;
  return 0;
}

int JAX_MEASURE_MANAGER_new_distance(tag_t part, tag_t units, tag_t object1, tag_t object2, DLOG__ja_data_t** data) {
  return JAX_MEASURE_MANAGER_new_distance(part, units, JA_MEASURE_MANAGER_Minimum, object1, object2, data);
}

int JAX_MEASURE_MANAGER_new_distance(tag_t part, tag_t units, tag_t object1, const double start1[3], tag_t object2,
                                      const double start2[3], DLOG__ja_data_t** data) {
  *data = nullptr;
  if (int code = JAUTL_MEASURE_MANAGER_distance_objects_ok(part, object1, object2, 0, true)) return code;
  DLOG__ja_data_t* d = NewRecord(part, units);
  Pair(d, object1, object2);
  // Mode 2 is the one the listing shows as "Local Minimum". The start points are copied into the
  // record, so the caller's arrays need not outlive the call.
  d->type = JA_GENERIC_MEASURE_LocalMinimumDistance, d->mode = 2;
  for (int i = 0; i < 3; ++i) d->point[0][i] = start1[i], d->point[1][i] = start2[i];
  *data = d;
  return 0;
}

int JAX_MEASURE_MANAGER_new_distance(tag_t part, tag_t units, tag_t object1, tag_t object2, tag_t direction,
                                      JA_MEASURE_MANAGER_projection_type projection, DLOG__ja_data_t** data) {
  *data = nullptr;
  const int mode = projection == JA_MEASURE_MANAGER_projection_Minimum ? 0 : 1;
  // Objects are checked before the direction, so when both are bad the caller gets the code for
  // the objects. Nothing is allocated until both have passed.
  if (int code = JAUTL_MEASURE_MANAGER_distance_objects_ok(part, object1, object2, mode, false)) return code;
  if (int code = JAUTL_MEASURE_MANAGER_direction_ok(direction)) return code;
  DLOG__ja_data_t* d = NewRecord(part, units);
  Pair(d, object1, object2);
  d->type = JA_GENERIC_MEASURE_ProjectedDistance, d->form = 1;
  // The direction takes the third slot, after the two measured objects, and is marked 4 so that it
  // is not taken for one of them.
  d->object[2] = direction, d->point_type[2] = 4;
  // Modes 4 and 5 are the minimum and maximum clearance and 1 is the plain minimum. They must
  // agree with the mode table of the distance report and with initialize_distance.
  d->mode = projection == JA_MEASURE_MANAGER_projection_MinClearance   ? 4
            : projection == JA_MEASURE_MANAGER_projection_MaxClearance ? 5
                                                                       : 1;
  *data = d;
  return 0;
}

int JAX_MEASURE_MANAGER_new_distance(tag_t part, tag_t units, tag_t object1, tag_t object2, tag_t direction,
                                      DLOG__ja_data_t** data) {
  return JAX_MEASURE_MANAGER_new_distance(part, units, object1, object2, direction,
                                           JA_MEASURE_MANAGER_projection_Minimum, data);
}

int JAX_MEASURE_MANAGER_new_distance(tag_t part, tag_t units, tag_t object1, DLOG__ja_data_t** data) {
  *data = nullptr;
  // A radius has a single object, so 0 stands in for the second one and check mode 2 is passed.
  // The second slot of the record is left alone.
  if (int code = JAUTL_MEASURE_MANAGER_distance_objects_ok(part, object1, 0, 2, false)) return code;
  DLOG__ja_data_t* d = NewRecord(part, units);
  // Form 4 makes the listing print "Radial Distance" and label the value "Radius". The mode word
  // is left out for this form.
  d->type = JA_GENERIC_MEASURE_RadialDistance, d->form = 4, d->mode = 1;
  d->object[0] = object1, d->point_type[0] = 2;
  *data = d;
  return 0;
}

int JAX_MEASURE_MANAGER_new_length(tag_t part, tag_t units, int count, const tag_t* objects, DLOG__ja_data_t** data) {
  DLOG__ja_data_t* d = NewRecord(part, units);
  d->type = JA_GENERIC_MEASURE_Length, d->form = 3;
  // Objects that are not curves are dropped without an error, so even a list with no curve returns
  // 0 and a record with no objects. edit_length, in contrast, refuses the whole list.
  KeepList(d, count, objects, JAUTL_MEASURE_MANAGER_is_a_curve);
  *data = d;
  return 0;
}

int JAX_MEASURE_MANAGER_new_angle(tag_t part, tag_t units, tag_t object1, JA_MEASURE_MANAGER_endpoint_type qualifier1, tag_t object2,
                                    JA_MEASURE_MANAGER_endpoint_type qualifier2, logical minor, logical true_angle, DLOG__ja_data_t** data) {
  *data = nullptr;
  if (int code = JAUTL_MEASURE_MANAGER_angle_objects_ok(part, object1, object2, true, true_angle)) return code;
  DLOG__ja_data_t* d = NewRecord(part, units);
  Pair(d, object1, object2);
  // A true angle is mode 2, not 1, because the angle report takes mode 1 as projected into the WCS
  // XY plane.
  d->type = JA_GENERIC_MEASURE_TwoObjectAngle, d->form = 1, d->mode = true_angle ? 2 : 0;
  d->endpoint[0] = Endpoint(qualifier1), d->endpoint[1] = Endpoint(qualifier2);
  // Orientation is 0 for the minor angle and 1 otherwise, the same coding that the edit functions
  // pass on.
  d->orientation = minor ? 0 : 1;
  *data = d;
  return 0;
}

int JAX_MEASURE_MANAGER_new_angle(tag_t part, tag_t units, tag_t object1, JA_MEASURE_MANAGER_endpoint_type qualifier1, tag_t object2,
                                    JA_MEASURE_MANAGER_endpoint_type qualifier2, logical minor, DLOG__ja_data_t** data) {
  return JAX_MEASURE_MANAGER_new_angle(part, units, object1, qualifier1, object2, qualifier2, minor, false, data);
}

int JAX_MEASURE_MANAGER_new_angle(tag_t part, tag_t units, tag_t base, tag_t end1, tag_t end2, logical minor,
                                    DLOG__ja_data_t** data) {
  *data = nullptr;
  if (int code = JAUTL_MEASURE_MANAGER_point_objects_ok(part, base, end1, end2)) return code;
  DLOG__ja_data_t* d = NewRecord(part, units);
  d->type = JA_GENERIC_MEASURE_ThreePointAngle, d->form = 0, d->mode = 0;
  // The base point, where the two legs meet, goes into slot 0 and the leg ends into 1 and 2.
  // initialize_angle fills the slots in the same order.
  const tag_t points[3] = {base, end1, end2};
  for (int i = 0; i < 3; ++i) {
    d->object[i] = points[i];
    d->point_type[i] = 1;
    // The coordinates are stored next to the tag as they are now; the copy in the record does not
    // follow a point that is moved later.
    ES_ask_coordinates_of_point(points[i], d->point[i]);
  }
  d->orientation = minor ? 0 : 1;
  *data = d;
  return 0;
}

int JAX_MEASURE_MANAGER_new_face_properties(tag_t part, tag_t area_unit, tag_t length_unit, double accuracy, int count,
                                            const tag_t* objects, DLOG__ja_data_t** data) {
  // The single unit stays 0 because this measurement needs two, held in units[]: area first, then
  // length. initialize_face_properties reads them back in that order.
  DLOG__ja_data_t* d = NewRecord(part, 0);
  d->type = JA_GENERIC_MEASURE_FaceProperties, d->mode = 0;
  d->units[0] = area_unit, d->units[1] = length_unit;
  d->face_accuracy = accuracy;
  KeepList(d, count, objects, JAUTL_MEASURE_MANAGER_is_a_face);
  *data = d;
  return 0;
}

int JAX_MEASURE_MANAGER_new_mass_properties(tag_t part, int n_units, const tag_t* units, double accuracy, int count,
                                              const tag_t* objects, DLOG__ja_data_t** data) {
  DLOG__ja_data_t* d = NewRecord(part, 0);
  d->type = JA_GENERIC_MEASURE_MassProperties, d->mode = 0;
  // At most five units are taken, so 7 given units copy the first 5. With fewer, or with a null
  // array, the remaining entries keep their initial values.
  for (int i = 0; units && i < std::min(n_units, 5); ++i) d->units[i] = units[i];
  d->mass_accuracy = accuracy;
  KeepList(d, count, objects, JAUTL_MEASURE_MANAGER_is_a_body);
  *data = d;
  return 0;
}

int JAX_MEASURE_MANAGER_new_mass_properties(tag_t part, int n_units, const tag_t* units, int n_tolerances,
                                              const double* tolerances, int count, const tag_t* objects,
                                              DLOG__ja_data_t** data) {
  // The status can be ignored because that overload has no failing path and always sets *data,
  // which the next statement dereferences.
  JAX_MEASURE_MANAGER_new_mass_properties(part, n_units, units, 0.99, count, objects, data);
  (*data)->accuracy_mode = 2;
  // All eleven tolerances are written. With three given, entries 0 to 2 are copied and 3 to 10
  // become 0.0; a null array gives zeros throughout.
  for (int i = 0; i < 11; ++i) (*data)->tolerance[i] = tolerances && i < n_tolerances ? tolerances[i] : 0.0;
  return 0;
}

int JAX_MEASURE_MANAGER_new_points_on_curves_length(tag_t part, tag_t units, int count, const tag_t* objects,
                                                    DLOG__ja_data_t** data) {
  *data = nullptr;
  // Two objects are required and only the first two are used; further ones are ignored. They go
  // into the fixed slots, not into the object list.
  if (count < 2 || !objects) return JAX_MEASURE_ERR_bad_feature;
  DLOG__ja_data_t* d = NewRecord(part, units);
  d->type = JA_GENERIC_MEASURE_PointsOnCurves, d->form = 5;
  d->object[0] = objects[0], d->object[1] = objects[1];
  *data = d;
  return 0;
}

int JAX_MEASURE_MANAGER_new_routing_path_length(tag_t part, tag_t units, int count, const tag_t* objects,
                                                DLOG__ja_data_t** data) {
  DLOG__ja_data_t* d = NewRecord(part, units);
  d->type = JA_GENERIC_MEASURE_RoutingPathLength, d->form = 6;
  // No kind test is applied here, so the list is stored whole and in the caller's order.
  KeepList(d, count, objects, nullptr);
  *data = d;
  return 0;
}

int JAX_MEASURE_MANAGER_initialize_distance(tag_t part, tag_t feature, DLOG__ja_data_t** data) {
  *data = nullptr;
  FEATURE_RECORD* f = RecordOf(feature);
  if (!f) return JAX_MEASURE_ERR_bad_feature;
  // From here on the caller receives the record even when an error code is returned, as for a
  // feature of an unknown kind. The new_distance functions leave *data null on error instead.
  DLOG__ja_data_t* d = NewRecord(part, 0);
  *data = d;
  tag_t objects[2] = {0, 0}, xforms[2] = {0, 0};
  Vorn::UNIT_type* unit = nullptr;
  int code = 0;
  bool radius = false;
  // The special kinds are tested before the general distance test at the end. edit_distance shows
  // that the general test can also hold for a maximum distance, so moving it up would read such a
  // feature as a plain one.
  if (MEASURE_is_projected_distance_frec(f)) {
    tag_t dir = 0;
    int type = 0;
    MEASURE_ask_projected_dist_feature_parms(f, objects, xforms, &dir, &type, &unit);
    d->object[2] = dir, d->point_type[2] = 4;
    d->type = JA_GENERIC_MEASURE_ProjectedDistance, d->form = 1;
    // The stored projection types 1 and 2 become the clearance modes 4 and 5, and any other value
    // becomes the minimum, 1, just as new_distance sets them.
    d->mode = type == 1 ? 4 : type == 2 ? 5 : 1;
  } else if (MEASURE_is_local_distance_frec(f)) {
    tag_t help[2] = {0, 0};
    MEASURE_ask_local_dist_feature_parms(f, objects, xforms, help, &unit);
    // The help points play the part of the start points in new_distance, so their coordinates go
    // into the same fields.
    for (int i = 0; i < 2; ++i) ES_ask_coordinates_of_point(help[i], d->point[i]);
    d->type = JA_GENERIC_MEASURE_LocalMinimumDistance, d->mode = 2;
  } else if (MEASURE_is_max_dist_frec(f)) {
    MEASURE_ask_max_dist_feature_parms(f, objects, xforms, &unit);
    d->type = JA_GENERIC_MEASURE_MaximumDistance, d->mode = 3;
  } else if (MEASURE_is_arc_radius_frec(f)) {
    MEASURE_ask_arc_radius_parms(f, &objects[0], &xforms[0], &unit);
    d->type = JA_GENERIC_MEASURE_RadialDistance, d->form = 4, d->mode = 1;
    radius = true;
  } else if (MEASURE_is_distance_frec(f)) {
    MEASURE_ask_distance_feature_parms(f, objects, xforms, &unit);
  } else {
    return JAX_MEASURE_ERR_bad_feature;
  }
  // Without a unit in the feature the record keeps 0, and the distance report then fills in the
  // default length unit.
  if (unit) d->unit = unit->GetTag();
  // A radius has only objects[0], so the second one is required for the other kinds only. Loading
  // comes before the occurrences are looked up.
  if (objects[0] && (radius || objects[1])) {
    JAUTL_MEASURE_MANAGER_ensure_parts_fully_loaded(2, objects);
    // A slot is filled only if its occurrence is found. Otherwise it keeps its initial values, and
    // the return value does not change.
    for (int i = 0; i < (radius ? 1 : 2); ++i)
      if (const tag_t o = MEASURE_ask_occurrence(objects[i])) d->object[i] = o, d->point_type[i] = 2;
  }
  return code;
}

int JAX_MEASURE_MANAGER_initialize_length(tag_t part, tag_t feature, DLOG__ja_data_t** data) {
  *data = nullptr;
  FEATURE_RECORD* f = RecordOf(feature);
  if (!MEASURE_is_length_frec(f)) return JAX_MEASURE_ERR_bad_feature;
  DLOG__ja_data_t* d = NewRecord(part, 0);
  d->type = JA_GENERIC_MEASURE_Length, d->form = 3;
  int n = 0;
  tag_t *curves = nullptr, *xforms = nullptr;
  Vorn::UNIT_type* unit = nullptr;
  MEASURE_ask_length_feature_parms(f, &n, &curves, &xforms, &unit);
  if (unit) d->unit = unit->GetTag();
  std::vector<tag_t> resolved;
  // The feature's curves are turned into occurrences first, and KeepList then tests those, not the
  // stored tags.
  for (int i = 0; i < n; ++i) resolved.push_back(MEASURE_ask_occurrence(curves[i]));
  KeepList(d, static_cast<int>(resolved.size()), resolved.data(), JAUTL_MEASURE_MANAGER_is_a_curve);
  // Both arrays from the feature query are released here. This has to wait until KeepList has made
  // its own copy for the record.
  SM_free(curves);
  SM_free(xforms);
  *data = d;
  return 0;
}

int JAX_MEASURE_MANAGER_initialize_angle(tag_t part, tag_t feature, DLOG__ja_data_t** data) {
  *data = nullptr;
  // Only a zero tag leaves *data null. Later errors return a code together with a record that
  // already has the two-object defaults.
  if (!feature) return JAX_MEASURE_ERR_bad_feature;
  DLOG__ja_data_t* d = NewRecord(part, 0);
  *data = d;
  d->type = JA_GENERIC_MEASURE_TwoObjectAngle, d->form = 1, d->mode = 0;
  FEATURE_RECORD* f = RecordOf(feature);
  if (!f) return JAX_MEASURE_ERR_bad_feature;
  Vorn::UNIT_type* unit = nullptr;
  int code = 0;
  if (MEASURE_is_angle_3_points_frec(f)) {
    tag_t points[3] = {0, 0, 0};
    MEASURE_ask_angle_3_points_parms(f, points, &d->orientation, &unit);
    d->type = JA_GENERIC_MEASURE_ThreePointAngle, d->form = 0;
    // So points[0] goes to slot 1, points[1] to slot 0 and points[2] to slot 2, which gives the
    // base-first order of new_angle.
    const int slots[3] = {1, 0, 2};  // the feature's second point is the base point
    for (int i = 0; i < 3; ++i) {
      const int s = slots[i];
      // A point that fails does not stop the loop. The others are still filled in, the failed slot
      // keeps its object and point_type, and the caller learns of it through the unresolved code.
      if (!JAUTL_MEASURE_MANAGER_tag_ok(points[i]) || ES_ask_coordinates_of_point(points[i], d->point[s]) != 0) {
        code = JAX_MEASURE_ERR_unresolved;
        continue;
      }
      d->object[s] = points[i], d->point_type[s] = 1;
    }
  } else if (MEASURE_is_angle_frec(f)) {
    tag_t objects[2] = {0, 0}, xforms[2] = {0, 0};
    int qualifiers[2] = {0, 0}, option = 0;
    MEASURE_ask_angle_parms(f, objects, qualifiers, xforms, &option, &unit);
    // The option holds two settings in one number: 2 is added for a true angle, and the rest is
    // the orientation. Option 3 therefore gives mode 2 and orientation 1, while option 1 leaves
    // the mode at 0.
    if (option > 1) d->mode = 2, option -= 2;
    d->orientation = option;
    // An object missing from the feature itself ends the call as a bad feature. One that is
    // present but cannot be resolved below only sets the unresolved code and lets the other be
    // filled.
    if (!objects[0] || !objects[1]) return JAX_MEASURE_ERR_bad_feature;
    for (int i = 0; i < 2; ++i) {
      const tag_t o = MEASURE_ask_occurrence(objects[i]);
      if (!JAUTL_MEASURE_MANAGER_tag_ok(o)) {
        code = JAX_MEASURE_ERR_unresolved;
        continue;
      }
      d->object[i] = o, d->point_type[i] = 2, d->endpoint[i] = qualifiers[i];
    }
  } else {
    return JAX_MEASURE_ERR_bad_feature;
  }
  if (unit) d->unit = unit->GetTag();
  return code;
}

int JAX_MEASURE_MANAGER_initialize_face_properties(tag_t part, tag_t feature, DLOG__ja_data_t** data) {
  // The record is made before the feature is tested, so the caller gets one in every case, with
  // the type already set.
  DLOG__ja_data_t* d = NewRecord(part, 0);
  d->type = JA_GENERIC_MEASURE_FaceProperties, d->mode = 0;
  *data = d;
  FEATURE_RECORD* f = RecordOf(feature);
  if (!MEASURE_is_area_property_frec(f)) return JAX_MEASURE_ERR_bad_feature;
  int n = 0;
  tag_t *faces = nullptr, *xforms = nullptr, *units = nullptr;
  MEASURE_ask_area_property_frec_objects(f, &n, &faces, &xforms, &d->face_accuracy, &units);
  if (units) d->units[0] = units[0], d->units[1] = units[1];
  int code = 0;
  std::vector<tag_t> kept;
  for (int i = 0; i < n; ++i) {
    const tag_t o = MEASURE_ask_occurrence(faces[i]);
    // A face that no longer resolves is left out and noted in the code. With four faces and one
    // failure the record holds three, and the return value is the unresolved error.
    if (JAUTL_MEASURE_MANAGER_is_a_face(o))
      kept.push_back(o);
    else
      code = JAX_MEASURE_ERR_unresolved;
  }
  // The faces have been tested already, so no test is passed; this call only makes the persistent
  // copy.
  KeepList(d, static_cast<int>(kept.size()), kept.data(), nullptr);
  SM_free(faces);
  SM_free(xforms);
  SM_free(units);
  return code;
}

int JAX_MEASURE_MANAGER_edit_distance(tag_t part, tag_t feature, tag_t object1, tag_t object2) {
  FEATURE_RECORD* f = RecordOf(feature);
  if (!f || !MEASURE_is_distance_frec(f)) return JAX_MEASURE_ERR_bad_feature;
  const tag_t objects[2] = {object1, object2};
  // This kind takes the two objects directly, without mapping or transforms, and therefore leaves
  // before the common path.
  if (MEASURE_is_dist_comp_sets_frec(f)) {
    if (int code = JAUTL_MEASURE_MANAGER_distance_objects_ok(part, object1, object2, 0, false)) return code;
    MEASURE_edit_dist_comp_sets_feature(f, objects);
    return 0;
  }
  // The feature's own kind decides between minimum and maximum. An edit replaces the objects but
  // cannot turn one kind into the other.
  const bool maximum = MEASURE_is_max_dist_frec(f);
  if (int code = JAUTL_MEASURE_MANAGER_distance_objects_ok(part, object1, object2, maximum ? 1 : 0, false)) return code;
  const Vorn::Measure::MappedObjects m(2, objects);
  if (JAUTL_MEASURE_MANAGER_ensure_parts_fully_loaded(2, m.objects) != 0) return 0;
  if (maximum)
    MEASURE_edit_max_dist_feature(f, m.objects, m.transforms);
  else
    MEASURE_edit_distance_feature(f, m.objects, m.transforms);
  return 0;
}

int JAX_MEASURE_MANAGER_edit_distance(tag_t part, tag_t feature, tag_t object1) {
  // Without a second object this overload serves only radius features; other distance features are
  // refused.
  FEATURE_RECORD* f = RecordOf(feature);
  if (!MEASURE_is_arc_radius_frec(f)) return JAX_MEASURE_ERR_bad_feature;
  if (int code = JAUTL_MEASURE_MANAGER_distance_objects_ok(part, object1, 0, 2, false)) return code;
  const Vorn::Measure::MappedObjects m(1, &object1);
  MEASURE_edit_arc_radius_feature(f, m.objects[0], m.transforms[0]);
  return 0;
}

int JAX_MEASURE_MANAGER_edit_distance(tag_t part, const char* name, tag_t object1, tag_t object2) {
  tag_t so = ByName(part, name, SCALAR_is_distance_so);
  // The maximum kind is looked up only when the name is not a plain distance. The flag is true
  // just when that second lookup succeeds, and it later selects both the check mode and the edit
  // call.
  const bool maximum = !so && (so = ByName(part, name, SCALAR_is_max_dist_so)) != 0;
  if (!so) return JAX_MEASURE_ERR_bad_feature;
  if (int code = JAUTL_MEASURE_MANAGER_distance_objects_ok(part, object1, object2, maximum ? 1 : 0, false)) return code;
  // Editing by name refuses occurrences, a test the edits by feature do not make. It follows the
  // general object check, so that check's code takes precedence.
  if (OCC_is_occurrence(object1) || OCC_is_occurrence(object2)) return JAX_MEASURE_ERR_occurrence;
  const tag_t objects[2] = {object1, object2};
  const Vorn::Measure::MappedObjects m(2, objects);
  if (maximum)
    MEASURE_edit_max_dist_so_parms(so, m.objects, m.transforms);
  else
    MEASURE_edit_distance_so_parms(so, m.objects, m.transforms);
  return 0;
}

int JAX_MEASURE_MANAGER_edit_distance(tag_t part, const char* name, tag_t object1) {
  // The name must belong to a radius expression. A distance or maximum distance of that name gives
  // the bad feature code, since those need the overload with two objects.
  const tag_t so = ByName(part, name, SCALAR_is_arc_radius_so);
  if (!so) return JAX_MEASURE_ERR_bad_feature;
  if (int code = JAUTL_MEASURE_MANAGER_distance_objects_ok(part, object1, 0, 2, false)) return code;
  if (OCC_is_occurrence(object1)) return JAX_MEASURE_ERR_occurrence;
  const Vorn::Measure::MappedObjects m(1, &object1);
  MEASURE_edit_arc_radius_so_parms(so, m.objects[0], m.transforms[0]);
  return 0;
}

int JAX_MEASURE_MANAGER_edit_length(tag_t part, tag_t feature, int count, const tag_t* objects) {
  FEATURE_RECORD* f = RecordOf(feature);
  if (!MEASURE_is_length_frec(f)) return JAX_MEASURE_ERR_bad_feature;
  // One unsuitable list refuses the whole edit before the feature is touched, so the curves
  // already stored remain.
  if (!JAUTL_MEASURE_MANAGER_valid_curve_array(part, count, objects, false)) return JAUTL_MEASURE_ERR_first_object;
  const Vorn::Measure::MappedObjects m(count, objects);
  MEASURE_edit_length_feature(f, count, m.objects, m.transforms);
  return 0;
}

int JAX_MEASURE_MANAGER_edit_length(tag_t part, const char* name, int count, const tag_t* objects) {
  const tag_t so = ByName(part, name, SCALAR_is_length_so);
  if (!so) return JAX_MEASURE_ERR_bad_feature;
  if (!JAUTL_MEASURE_MANAGER_valid_curve_array(part, count, objects, true)) return JAUTL_MEASURE_ERR_first_object;
  const Vorn::Measure::MappedObjects m(count, objects);
  MEASURE_edit_length_so_parms(so, count, m.objects, m.transforms);
  return 0;
}

int JAX_MEASURE_MANAGER_edit_angle(tag_t part, tag_t feature, tag_t object1, JA_MEASURE_MANAGER_endpoint_type qualifier1, tag_t object2,
                                     JA_MEASURE_MANAGER_endpoint_type qualifier2, logical minor) {
  FEATURE_RECORD* f = RecordOf(feature);
  if (!MEASURE_is_angle_frec(f)) return JAX_MEASURE_ERR_bad_feature;
  if (int code = JAUTL_MEASURE_MANAGER_angle_objects_ok(part, object1, object2, false, false)) return code;
  const tag_t objects[2] = {object1, object2};
  // The qualifiers are translated to the stored codes 2, 3 and 0 before they reach the feature,
  // not passed as the interface's own values.
  const int qualifiers[2] = {Endpoint(qualifier1), Endpoint(qualifier2)};
  const Vorn::Measure::MappedObjects m(2, objects);
  MEASURE_edit_angle_feature(f, m.objects, qualifiers, m.transforms, minor ? 0 : 1);
  return 0;
}

int JAX_MEASURE_MANAGER_edit_angle(tag_t part, tag_t feature, tag_t base, tag_t end1, tag_t end2, logical minor) {
  FEATURE_RECORD* f = RecordOf(feature);
  // The three-point form has its own kind of feature. One that measures between two objects is
  // refused here and belongs to the overload with endpoint qualifiers.
  if (!MEASURE_is_angle_3_points_frec(f)) return JAX_MEASURE_ERR_bad_feature;
  if (int code = JAUTL_MEASURE_MANAGER_point_objects_ok(part, base, end1, end2)) return code;
  const tag_t points[3] = {base, end1, end2};
  MEASURE_edit_angle_3_points_feature(f, points, minor ? 0 : 1);
  return 0;
}

int JAX_MEASURE_MANAGER_edit_face_properties(tag_t part, tag_t feature, int count, const tag_t* objects) {
  FEATURE_RECORD* f = RecordOf(feature);
  if (!MEASURE_is_area_property_frec(f)) return JAX_MEASURE_ERR_bad_feature;
  if (!JAUTL_MEASURE_MANAGER_valid_face_array(part, count, objects, false)) return JAUTL_MEASURE_ERR_first_object;
  int n = 0;
  tag_t *faces = nullptr, *xforms = nullptr, *units = nullptr;
  double accuracy = 0.99;
  // The query is made for the accuracy alone, so that the edit can hand the stored value back and
  // change only the faces. The arrays that come with it are not used and are released at once.
  MEASURE_ask_area_property_frec_objects(f, &n, &faces, &xforms, &accuracy, &units);
  SM_free(faces);
  SM_free(xforms);
  SM_free(units);
  const Vorn::Measure::MappedObjects m(count, objects);
  MEASURE_edit_area_property_frec(f, count, m.objects, m.transforms, accuracy);
  return 0;
}

