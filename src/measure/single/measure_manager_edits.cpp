// Adapters of the automation class MeasureManager, continued: edits of
// local, projected and true-angle measurements, by feature and by measure
// expression name, the face and body edits by name, and the record of a body
// measurement.

#include <algorithm>
#include <vector>

#include "document/es.h"
#include "document/part.h"
#include "document/so.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/referenced.h"
#include "instances/occ.h"
#include "../measure_sets.h"
#include "measure/measure_body.h"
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
using Vorn::Measure::ByName;
using Vorn::Measure::Endpoint;
using Vorn::Measure::NewRecord;
using Vorn::Measure::RecordOf;

namespace {

// True as soon as one tag is an occurrence. The by-name distance and angle edits use it to turn
// away occurrences with their own error code, after the object checks have passed.
bool AnyOccurrence(std::initializer_list<tag_t> objects) {
  for (tag_t t : objects)
    if (OCC_is_occurrence(t)) return true;
  return false;
}

// A body measurement's settings: units code, accuracy type and its eleven
// values (the accuracy first in mode 1, else the tolerances).
struct MassSettings {
  // These defaults stand when no body measure is found, so an edit or a new record can still go
  // ahead with accuracy mode 1 and 0.99.
  int units_code = 0;
  int accuracy_type = 1;
  // The vector holds eleven entries on every path, because callers pass its data pointer on, or
  // copy the whole range, without a length.
  std::vector<double> values = std::vector<double>{0.99, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
};

// The settings of the body measure; the defaults (accuracy mode 1, 0.99)
// when there is none.
MassSettings SettingsOf(tag_t so) {
  MassSettings s;
  // A zero tag skips the parameter lookup, so a feature without a smart object simply gets the
  // defaults.
  auto* p = so ? Vorn::OM::ObjectAs<Vorn::SCALAR_mass_property_parms>(SO_ask_parms(so)) : nullptr;
  if (!p) return s;
  s.units_code = p->units_code;
  s.accuracy_type = p->accuracy_type;
  // The stored array may be shorter or longer than eleven; capping the count keeps the loop below
  // inside the vector.
  const int n = std::min(OM_vask_array_length(p, Vorn::SCALAR_mass_property_parms::accuracy_valuesAttId), 11);
  // With no stored values the units code and accuracy type just read are kept, and the values stay
  // at their defaults.
  if (n <= 0) return s;
  // Clearing first keeps the default 0.99 from surviving as if it had been stored. With three
  // stored values, entries 0 to 2 are read and entries 3 to 10 are 0.
  s.values.assign(11, 0.0);
  for (int i = 0; i < n; ++i) s.values[i] = OM_ask_real_elem(p, Vorn::SCALAR_mass_property_parms::accuracy_valuesAttId, i);
  return s;
}

// Smart points at the two start points, in the part.
void StartPoints(tag_t part, const double* start1, const double* start2, tag_t help[2]) {
  // A null start point gives tag 0, so the help array is fully set whichever of the two points the
  // caller supplies.
  help[0] = start1 ? JAUTL_SINGLE_MEASURE_create_smart_point(part, start1) : 0;
  help[1] = start2 ? JAUTL_SINGLE_MEASURE_create_smart_point(part, start2) : 0;
}

}  // namespace


// Edits a local distance held by a feature. The feature kind is checked first, then the objects,
// and the smart points are made only after both pass, so a refused call creates nothing in the
// part.
int JAX_MEASURE_MANAGER_edit_distance(tag_t part, tag_t feature, tag_t object1, const double start1[3],
                                       tag_t object2, const double start2[3]) {
  FEATURE_RECORD* f = RecordOf(feature);
  if (!MEASURE_is_local_distance_frec(f)) return JAX_MEASURE_ERR_bad_feature;
  if (int code = JAUTL_MEASURE_MANAGER_distance_objects_ok(part, object1, object2, 0, true)) return code;
  tag_t help[2];
  // The points go into the part that owns the feature, which need not be the part argument. The
  // by-name form has no feature to ask and uses the part argument.
  StartPoints(PART_ask_part_of_object(f->GetTag()), start1, start2, help);
  const tag_t objects[2] = {object1, object2};
  // The mapped arrays belong to this local object and are freed when it goes out of scope, so it
  // has to live until the edit call has returned.
  const Vorn::Measure::MappedObjects m(2, objects);
  if (JAUTL_MEASURE_MANAGER_ensure_parts_fully_loaded(2, m.objects) != 0) return 0;
  MEASURE_edit_local_dist_feature(f, m.objects, m.transforms, help);
  return 0;
}

// Edits a projected distance held by a feature. The direction is checked before the feature, so
// when both are bad the caller sees the direction's code. The by-name form resolves its measure
// first and would answer bad_feature.
int JAX_MEASURE_MANAGER_edit_distance(tag_t part, tag_t feature, tag_t object1, tag_t object2, tag_t direction,
                                       JA_MEASURE_MANAGER_projection_type projection) {
  if (int code = JAUTL_MEASURE_MANAGER_direction_ok(direction)) return code;
  FEATURE_RECORD* f = RecordOf(feature);
  if (!MEASURE_is_projected_distance_frec(f)) return JAX_MEASURE_ERR_bad_feature;
  if (int code = JAUTL_MEASURE_MANAGER_distance_objects_ok(part, object1, object2, 0, false)) return code;
  const tag_t objects[2] = {object1, object2};
  const Vorn::Measure::MappedObjects m(2, objects);
  if (JAUTL_MEASURE_MANAGER_ensure_parts_fully_loaded(2, m.objects) != 0) return 0;
  MEASURE_edit_projected_dist_feature(f, m.objects, m.transforms, direction, projection);
  return 0;
}

// Shorthand that projects with the minimum type; the checks and the edit are those of the longer
// overload.
int JAX_MEASURE_MANAGER_edit_distance(tag_t part, tag_t feature, tag_t object1, tag_t object2, tag_t direction) {
  return JAX_MEASURE_MANAGER_edit_distance(part, feature, object1, object2, direction,
                                            JA_MEASURE_MANAGER_projection_Minimum);
}

// Edits a local distance found by its expression name. ByName takes the kind test as a filter, and
// a zero result is answered as bad_feature. Unlike the feature form, this one refuses occurrences.
int JAX_MEASURE_MANAGER_edit_distance(tag_t part, const char* name, tag_t object1, const double start1[3],
                                        tag_t object2, const double start2[3]) {
  const tag_t so = ByName(part, name, SCALAR_is_local_dist_so);
  if (!so) return JAX_MEASURE_ERR_bad_feature;
  // The specific object code is dropped here: a bad first or second object is answered as
  // bad_feature, while the feature form returns the code itself.
  if (JAUTL_MEASURE_MANAGER_distance_objects_ok(part, object1, object2, 0, true)) return JAX_MEASURE_ERR_bad_feature;
  if (AnyOccurrence({object1, object2})) return JAX_MEASURE_ERR_occurrence;
  tag_t help[2];
  // Made after all refusals, so that a rejected call leaves no stray smart points in the part.
  StartPoints(part, start1, start2, help);
  const tag_t objects[2] = {object1, object2};
  const Vorn::Measure::MappedObjects m(2, objects);
  if (JAUTL_MEASURE_MANAGER_ensure_parts_fully_loaded(2, m.objects) != 0) return 0;
  MEASURE_edit_local_dist_so_parms(so, m.objects, m.transforms, help);
  return 0;
}

int JAX_MEASURE_MANAGER_edit_distance(tag_t part, const char* name, tag_t object1, tag_t object2, tag_t direction,
                                        JA_MEASURE_MANAGER_projection_type projection) {
  const tag_t so = ByName(part, name, SCALAR_is_projected_dist_so);
  if (!so) return JAX_MEASURE_ERR_bad_feature;
  // An unusable direction is told before unusable objects.
  if (int code = JAUTL_MEASURE_MANAGER_direction_ok(direction)) return code;
  // False means not local, so an unusable object2 comes back with the third-object code, the same
  // one a bad direction gives.
  if (int code = JAUTL_MEASURE_MANAGER_distance_objects_ok(part, object1, object2, 0, false)) return code;
  if (AnyOccurrence({object1, object2})) return JAX_MEASURE_ERR_occurrence;
  const tag_t objects[2] = {object1, object2};
  const Vorn::Measure::MappedObjects m(2, objects);
  if (JAUTL_MEASURE_MANAGER_ensure_parts_fully_loaded(2, m.objects) != 0) return 0;
  MEASURE_edit_projected_dist_so_parms(so, m.objects, m.transforms, direction, projection);
  return 0;
}

int JAX_MEASURE_MANAGER_edit_distance(tag_t part, const char* name, tag_t object1, tag_t object2, tag_t direction) {
  return JAX_MEASURE_MANAGER_edit_distance(part, name, object1, object2, direction,
                                             JA_MEASURE_MANAGER_projection_Minimum);
}

// Edits an angle held by a feature. The flag word adds two independent choices: minor with a plain
// angle gives 0, outer gives 1, minor with true angle gives 2, and outer with true angle gives 1 +
// 2 = 3.
int JAX_MEASURE_MANAGER_edit_angle(tag_t part, tag_t feature, tag_t object1, JA_MEASURE_MANAGER_endpoint_type qualifier1, tag_t object2,
                                     JA_MEASURE_MANAGER_endpoint_type qualifier2, logical minor, logical true_angle) {
  FEATURE_RECORD* f = RecordOf(feature);
  if (!MEASURE_is_angle_frec(f)) return JAX_MEASURE_ERR_bad_feature;
  // The lenient argument is false, so arcs, conics and splines are accepted only when a true angle
  // is asked for, and an edge has to be straight.
  if (int code = JAUTL_MEASURE_MANAGER_angle_objects_ok(part, object1, object2, false, true_angle)) return code;
  const tag_t objects[2] = {object1, object2};
  // The automation qualifiers are converted by Endpoint before they go on; they stay in the same
  // order as the objects, entry 0 belonging to object1.
  const int qualifiers[2] = {Endpoint(qualifier1), Endpoint(qualifier2)};
  const Vorn::Measure::MappedObjects m(2, objects);
  if (JAUTL_MEASURE_MANAGER_ensure_parts_fully_loaded(2, m.objects) != 0) return 0;
  // Flag 1 the outer angle, 2 the true angle.
  MEASURE_edit_angle_feature(f, m.objects, qualifiers, m.transforms, (minor ? 0 : 1) + (true_angle ? 2 : 0));
  return 0;
}

int JAX_MEASURE_MANAGER_edit_angle(tag_t part, const char* name, tag_t object1, JA_MEASURE_MANAGER_endpoint_type qualifier1, tag_t object2,
                                     JA_MEASURE_MANAGER_endpoint_type qualifier2, logical minor, logical true_angle) {
  const tag_t so = ByName(part, name, SCALAR_is_angle_so);
  if (!so) return JAX_MEASURE_ERR_bad_feature;
  if (int code = JAUTL_MEASURE_MANAGER_angle_objects_ok(part, object1, object2, false, true_angle)) return code;
  if (AnyOccurrence({object1, object2})) return JAX_MEASURE_ERR_occurrence;
  const tag_t objects[2] = {object1, object2};
  const int qualifiers[2] = {Endpoint(qualifier1), Endpoint(qualifier2)};
  const Vorn::Measure::MappedObjects m(2, objects);
  if (JAUTL_MEASURE_MANAGER_ensure_parts_fully_loaded(2, m.objects) != 0) return 0;
  MEASURE_edit_angle_so_parms(so, m.objects, qualifiers, m.transforms, minor ? 0 : 1);
  return 0;
}

// Shorthand without the true angle, so arcs, conics and splines are refused by the object check.
int JAX_MEASURE_MANAGER_edit_angle(tag_t part, const char* name, tag_t object1, JA_MEASURE_MANAGER_endpoint_type qualifier1, tag_t object2,
                                     JA_MEASURE_MANAGER_endpoint_type qualifier2, logical minor) {
  return JAX_MEASURE_MANAGER_edit_angle(part, name, object1, qualifier1, object2, qualifier2, minor, false);
}

// Edits a three-point angle. The points go to the edit call as given, without mapping or
// transforms, since occurrences have already been refused. The order matters: base first, then the
// two ends.
int JAX_MEASURE_MANAGER_edit_angle(tag_t part, const char* name, tag_t base, tag_t end1, tag_t end2, logical minor) {
  const tag_t so = ByName(part, name, SCALAR_is_angle_3_pts_so);
  if (!so) return JAX_MEASURE_ERR_bad_feature;
  if (int code = JAUTL_MEASURE_MANAGER_point_objects_ok(part, base, end1, end2)) return code;
  if (AnyOccurrence({base, end1, end2})) return JAX_MEASURE_ERR_occurrence;
  const tag_t points[3] = {base, end1, end2};
  MEASURE_edit_angle_3_points_so_parms(so, points, minor ? 0 : 1);
  return 0;
}

int JAX_MEASURE_MANAGER_edit_face_properties(tag_t part, const char* name, int count, const tag_t* objects) {
  const tag_t so = ByName(part, name, SCALAR_is_area_property_so);
  if (!so) return JAX_MEASURE_ERR_bad_feature;
  // Occurrences are refused inside the array check, so they are answered with the first-object
  // code instead of the occurrence code. That code is also used when a later entry of the array is
  // the bad one.
  if (!JAUTL_MEASURE_MANAGER_valid_face_array(part, count, objects, true)) return JAUTL_MEASURE_ERR_first_object;
  int n = 0, kind = 0;
  double accuracy = 0.99;
  Vorn::PoolArray<tag_t> faces, xforms;
  // Reads the present settings so that the edit changes only the faces. Only kind and accuracy are
  // used afterwards; the old faces and transforms are released with their pool arrays.
  MEASURE_ask_area_property_so_parms(so, &n, faces.out(), xforms.out(), &kind, &accuracy);
  const Vorn::Measure::MappedObjects m(count, objects);
  if (JAUTL_MEASURE_MANAGER_ensure_parts_fully_loaded(count, m.objects) != 0) return 0;
  MEASURE_edit_area_property_so_parms(so, count, m.objects, m.transforms, kind, accuracy);
  return 0;
}

// Replaces the bodies of a feature's mass measurement. Units code, accuracy type and values are
// read from the feature's first smart object and written back, so they survive the change.
// Occurrences are allowed here and refused in the by-name form.
int JAX_MEASURE_MANAGER_edit_mass_properties(tag_t part, tag_t feature, int count, const tag_t* objects) {
  FEATURE_RECORD* f = RecordOf(feature);
  if (!MEASURE_is_mass_property_frec(f)) return JAX_MEASURE_ERR_bad_feature;
  if (!JAUTL_MEASURE_MANAGER_valid_body_array(part, count, objects, false)) return JAUTL_MEASURE_ERR_first_object;
  const MassSettings s = SettingsOf(Vorn::Measure::FirstSoOf(f));
  const Vorn::Measure::MappedObjects m(count, objects);
  if (JAUTL_MEASURE_MANAGER_ensure_parts_fully_loaded(count, m.objects) != 0) return 0;
  MEASURE_edit_mass_property_frec(f, count, m.objects, m.transforms, s.units_code, s.accuracy_type, s.values.data());
  return 0;
}

int JAX_MEASURE_MANAGER_edit_mass_properties(tag_t part, const char* name, int count, const tag_t* objects) {
  const tag_t so = ByName(part, name, SCALAR_is_mass_property_so);
  if (!so) return JAX_MEASURE_ERR_bad_feature;
  if (!JAUTL_MEASURE_MANAGER_valid_body_array(part, count, objects, true)) return JAUTL_MEASURE_ERR_first_object;
  const MassSettings s = SettingsOf(so);
  // The value type says which result the expression stands for, so it is carried over unchanged; 0
  // is used when the parameters cannot be had as this class.
  auto* p = Vorn::OM::ObjectAs<Vorn::MEASURE_obj_parms>(SO_ask_parms(so));
  const Vorn::Measure::MappedObjects m(count, objects);
  if (JAUTL_MEASURE_MANAGER_ensure_parts_fully_loaded(count, m.objects) != 0) return 0;
  MEASURE_edit_mass_property_so_parms(so, count, m.objects, m.transforms, p ? p->m_valueType : 0, s.units_code,
                                      s.accuracy_type, s.values.data());
  return 0;
}

// Builds a record from an existing mass measurement. The record is handed out before the feature
// is checked, so the caller receives one even when the answer is bad_feature.
int JAX_MEASURE_MANAGER_initialize_mass_properties(tag_t part, tag_t feature, DLOG__ja_data_t** data) {
  DLOG__ja_data_t* d = NewRecord(part, 0);
  d->type = JA_GENERIC_MEASURE_MassProperties, d->form = 0, d->mode = 0;
  *data = d;
  FEATURE_RECORD* f = RecordOf(feature);
  if (!MEASURE_is_mass_property_frec(f)) return JAX_MEASURE_ERR_bad_feature;
  const MassSettings s = SettingsOf(Vorn::Measure::FirstSoOf(f));
  d->accuracy_mode = s.accuracy_type;
  // Mode 1 needs just the single accuracy. In the other modes all eleven values are copied, so the
  // record's tolerance array has to hold at least eleven.
  if (s.accuracy_type == 1)
    d->mass_accuracy = s.values[0];
  else
    std::copy(s.values.begin(), s.values.end(), d->tolerance);
  int n = 0;
  Vorn::PoolArray<tag_t> bodies, xforms, units;
  MEASURE_ask_mass_property_frec_objects(f, &n, bodies.out(), xforms.out(), units.out());
  // The units are copied only when the query returned an array; otherwise the record keeps what
  // NewRecord gave it.
  for (int i = 0; units.get() && i < 5; ++i) d->units[i] = units[i];
  int code = 0;
  std::vector<tag_t> kept;
  for (int i = 0; i < n; ++i) {
    // Each stored body is replaced by the occurrence found for it before it is tested, and it is
    // that tag which enters the record.
    const tag_t o = MEASURE_ask_occurrence(bodies[i]);
    // The second test is not a repeat: is_a_body accepts facet and polygon bodies without asking
    // for a kernel tag, and asks the prototype for solids. Here the object itself must have one.
    if (JAUTL_MEASURE_MANAGER_is_a_body(o) && ES_solid_ask_kernvex_tag(o) != 0)
      kept.push_back(o);
    else
      code = JAX_MEASURE_ERR_unresolved;
  }
  // Bodies that fail do not stop the loop. With three bodies and the second unresolved, the record
  // gets the first and third in order, and the call returns the unresolved code.
  Vorn::Measure::KeepList(d, static_cast<int>(kept.size()), kept.data(), nullptr);
  return code;
}

