// Adapters of the measurement automation classes MeasureDistance,
// MeasureAngle and MeasureLength.

#include <cstdio>

#include "document/part.h"
#include "document/rm.h"
#include "foundry/memory.h"
#include "foundry/referenced.h"
#include "instances/occ.h"
#include "../measure_sets.h"
#include "measure/measure_automation.h"
#include "measure/measure_interface.h"
#include "measure/measure_manager.h"
#include "measure/single_measure.h"
#include "visual/layout.h"

namespace {

// Turns a measurement record (distance, angle or length) into a live measurement in the record's
// part. The embedded entry points answer a name: normally that of the expression behind a new
// smart object, but the computed value as text when the session is on a drawing or an input is an
// occurrence. The feature entry points make a measurement feature instead, filling in a default
// unit if the record has none. Both check the record first, then map the inputs and load their
// parts before creating. The record's form and mode choose the kind of measurement.
constexpr int kComponentSet = 204;

// Ten decimals are kept, so 2.5 becomes "2.5000000000". That is already 12 characters, so the
// width of 12 adds no padding to a finite number. The text is copied because the buffer ends with
// this call; snprintf cuts a number too long for 64 bytes rather than overrunning.
char* ValueText(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%12.10lf", value);
  return SM_string_copy(text);
}

// The default is stored in the record itself, so a record used again keeps the unit found the
// first time; kind matters only while the unit is unset.
Vorn::UNIT_type* UnitOf(DLOG__ja_data_t* d, int kind) {
  if (!d->unit) d->unit = UNIT_ask_default_unit_type_for_measure(kind);
  return Vorn::OM::TagAs<Vorn::UNIT_type>(d->unit);
}

// Mode 5 gives projection type 2, mode 4 gives type 1, and other modes give the plain type 0.
// MtypeOfProjection in the loader maps these back, so the two must change together.
int ProjectionType(const DLOG__ja_data_t* d) { return d->mode == 5 ? 2 : d->mode == 4 ? 1 : 0; }
// Packs two settings into one number: orientation 1 with mode 2 gives 3, with another mode it
// stays 1. The angle builder's loader unpacks it by testing for values above 1.
int AngleOption(const DLOG__ja_data_t* d) { return d->orientation + (d->mode == 2 ? 2 : 0); }

// Creation failures surface here: the callers pass on no code from the creating call, so a smart
// object still at 0 is what tells them nothing was made.
int Named(tag_t so, char** name) {
  if (!so) return JAX_MEASURE_ERR_no_so;
  return MEASURE__ask_exp_name_of_measure_so(so, name);
}

// The distance smart object or feature the record asks for.
template <class Radius, class Sets, class Projected, class Local, class Maximum, class Minimum>
int DistanceKind(DLOG__ja_data_t* d, const Vorn::Measure::MappedObjects& m, Radius&& radius, Sets&& sets, Projected&& projected,
                 Local&& local, Maximum&& maximum, Minimum&& minimum) {
  // The radius form is tested first because its callers map a single object; the tests below also
  // read the second one.
  if (d->form == 4) return radius(m.objects[0], m.transforms[0]);
  // Component sets are recognised on the record's own objects and handed on unmapped, unlike the
  // other kinds, which use the mapped objects and transforms.
  if (RM_ask_entity_type(d->object[0]) == kComponentSet || RM_ask_entity_type(d->object[1]) == kComponentSet)
    return sets(d->object);
  // Form 1 wins over the mode, so a projected measurement with mode 2 or 3 is still projected,
  // with type 0.
  if (d->form == 1) return projected(ProjectionType(d));
  if (d->mode == 2) {
    // The two smart points are created only in this branch, so the other kinds leave no extra
    // points in the part.
    const tag_t points[2] = {JAUTL_SINGLE_MEASURE_create_smart_point(d->part, d->point[0]),
                             JAUTL_SINGLE_MEASURE_create_smart_point(d->part, d->point[1])};
    return local(points);
  }
  if (d->mode == 3) return maximum();
  return minimum();
}

}  // namespace

extern "C" {

// On success the caller reads the kind of answer from so: nonzero means name is an expression
// name, 0 means it is a plain value with nothing created in the part.
int JAX_MEASURE_DISTANCE_create_embedded_object(DLOG__ja_data_t* d, char** name, tag_t* so) {
  // A record that fails the check returns before the outputs are cleared, so callers must not read
  // name or so after an error from here.
  if (int check = JAUTL_GENERIC_MEASURE_check_record(d, JAUTL_MEASURE_distance_types)) return check;
  *name = nullptr;
  *so = 0;
  // The second object is not looked at for the radius form, which uses just the first.
  if (DSS_LYT_is_drawing() || OCC_is_occurrence(d->object[0]) || (d->form != 4 && OCC_is_occurrence(d->object[1]))) {
    *name = ValueText(JAUTL_SINGLE_MEASURE_get_distance(d));
    return 0;
  }
  // The mapping must come before the loading and creation, since both work on m.objects rather
  // than on the record's tags.
  const Vorn::Measure::MappedObjects m(d->form == 4 ? 1 : 2, d->object);
  if (int code = JAUTL_MEASURE_MANAGER_ensure_parts_fully_loaded(d->form == 4 ? 1 : 2, m.objects)) return code;
  const tag_t part = d->part;
  // The callbacks share one signature pattern but differ in what they create; DistanceKind runs
  // exactly one of them, and the result comes back through so.
  DistanceKind(
      d, m, [&](tag_t arc, tag_t x) { return MEASURE_create_arc_radius_so(part, arc, x, true, so); },
      [&](const tag_t* sets) { return MEASURE_create_dist_comp_sets_so(part, sets, so); },
      [&](int type) { return MEASURE_create_projected_dist_so(part, m.objects, m.transforms, d->object[2], type, so); },
      [&](const tag_t* points) { return MEASURE_create_local_dist_so(part, m.objects, m.transforms, points, so); },
      [&] { return MEASURE_create_max_dist_so(part, m.objects, m.transforms, so); },
      [&] { return MEASURE_create_distance_so(part, m.objects, m.transforms, so); });
  return Named(*so, name);
}

// Drops the smart object's tag, so the caller can't tell an expression name from a value; one that
// must know uses the _object form.
int JAX_MEASURE_DISTANCE_create_embedded(DLOG__ja_data_t* d, char** name) {
  tag_t so = 0;
  return JAX_MEASURE_DISTANCE_create_embedded_object(d, name, &so);
}

int JAX_MEASURE_DISTANCE_create_feature(DLOG__ja_data_t* d, tag_t* feature) {
  if (int check = JAUTL_GENERIC_MEASURE_check_record(d, JAUTL_MEASURE_distance_types)) return check;
  *feature = 0;
  // Missing objects are not reported as an error: the answer is 0 with a zero feature, so a caller
  // has to test the feature as well as the code.
  if (!d->object[0] || (d->form != 4 && !d->object[1])) return 0;
  const Vorn::Measure::MappedObjects m(d->form == 4 ? 1 : 2, d->object);
  if (int code = JAUTL_MEASURE_MANAGER_ensure_parts_fully_loaded(d->form == 4 ? 1 : 2, m.objects)) return code;
  // Taken after the parts are loaded, so a load failure leaves the record's unit as it was.
  Vorn::UNIT_type* unit = UnitOf(d, UNIT_MEASURE_length);
  const tag_t part = d->part;
  DistanceKind(
      d, m, [&](tag_t arc, tag_t x) { return MEASURE_create_arc_radius_feature(part, arc, x, unit, true, feature); },
      [&](const tag_t* sets) { return MEASURE_create_dist_comp_sets_feature(part, sets, unit, feature); },
      [&](int type) {
        return MEASURE_create_projected_dist_feature(part, m.objects, m.transforms, d->object[2], type, unit, feature);
      },
      [&](const tag_t* points) {
        return MEASURE_create_local_dist_feature(part, m.objects, m.transforms, points, unit, feature);
      },
      [&] { return MEASURE_create_max_dist_feature(part, m.objects, m.transforms, unit, feature); },
      [&] { return MEASURE_create_distance_feature(part, m.objects, m.transforms, unit, feature); });
  // The tag decides success, not the code returned by the creating call.
  return *feature ? 0 : JAX_MEASURE_ERR_no_feature;
}

int JAX_MEASURE_ANGLE_create_embedded_object(DLOG__ja_data_t* d, char** name, tag_t* so) {
  if (int check = JAUTL_GENERIC_MEASURE_check_record(d, JAUTL_MEASURE_angle_types)) return check;
  *name = nullptr;
  *so = 0;
  // An unusable input answers 0 with a null name and no smart object. The third object counts only
  // for form 0, the angle by three points.
  if (!JAUTL_MEASURE_MANAGER_tag_ok(d->object[0]) || !JAUTL_MEASURE_MANAGER_tag_ok(d->object[1]) ||
      (d->form == 0 && !JAUTL_MEASURE_MANAGER_tag_ok(d->object[2])))
    return 0;
  // A nonzero answer from the angle check sends the two objects to the text value here, whereas
  // create_feature refuses them with JAX_MEASURE_ERR_not_angle.
  const bool value = DSS_LYT_is_drawing() || OCC_is_occurrence(d->object[0]) || OCC_is_occurrence(d->object[1]) ||
                     (d->form != 0 &&
                      JAUTL_MEASURE_MANAGER_angle_objects_ok(d->part, d->object[0], d->object[1], false, d->mode == 2)) ||
                     (d->form == 0 && OCC_is_occurrence(d->object[2]));
  if (value) {
    *name = ValueText(JAUTL_SINGLE_MEASURE_compute_single_angle(d));
    return 0;
  }
  // The three points go in as the record holds them, without mapping or part loading, and with the
  // bare orientation: the mode's extra 2 from AngleOption applies to two-object angles.
  if (d->form == 0) {
    const tag_t points[3] = {d->object[0], d->object[1], d->object[2]};
    MEASURE_create_angle_3_points_so(d->part, points, d->orientation, so);
  } else {
    const Vorn::Measure::MappedObjects m(2, d->object);
    if (int code = JAUTL_MEASURE_MANAGER_ensure_parts_fully_loaded(2, m.objects)) return code;
    MEASURE_create_angle_so(d->part, m.objects, d->endpoint, m.transforms, AngleOption(d), so);
  }
  return Named(*so, name);
}

int JAX_MEASURE_ANGLE_create_embedded(DLOG__ja_data_t* d, char** name) {
  tag_t so = 0;
  return JAX_MEASURE_ANGLE_create_embedded_object(d, name, &so);
}

int JAX_MEASURE_ANGLE_create_feature(DLOG__ja_data_t* d, tag_t* feature) {
  if (int check = JAUTL_GENERIC_MEASURE_check_record(d, JAUTL_MEASURE_angle_types)) return check;
  *feature = 0;
  Vorn::UNIT_type* unit = UnitOf(d, UNIT_MEASURE_angle);
  if (d->form == 0) {
    const tag_t points[3] = {d->object[0], d->object[1], d->object[2]};
    MEASURE_create_angle_3_points_feature(d->part, points, d->orientation, unit, feature);
    return *feature ? 0 : JAX_MEASURE_ERR_no_feature;
  }
  // A nonzero answer means the pair can't become an angle feature; there is no fallback to a text
  // value as in the embedded form.
  if (JAUTL_MEASURE_MANAGER_angle_objects_ok(d->part, d->object[0], d->object[1], false, d->mode == 2))
    return JAX_MEASURE_ERR_not_angle;
  const Vorn::Measure::MappedObjects m(2, d->object);
  if (int code = JAUTL_MEASURE_MANAGER_ensure_parts_fully_loaded(2, m.objects)) return code;
  MEASURE_create_angle_feature(d->part, m.objects, d->endpoint, m.transforms, AngleOption(d), unit, feature);
  return *feature ? 0 : JAX_MEASURE_ERR_no_feature;
}

int JAX_MEASURE_LENGTH_create_embedded_object(DLOG__ja_data_t* d, char** name, tag_t* so) {
  if (int check = JAUTL_GENERIC_MEASURE_check_record(d, JAUTL_MEASURE_length_types)) return check;
  *so = 0;
  *name = nullptr;
  bool occurrences = false;
  // One occurrence among the curves is enough to turn the whole length into a text value. An empty
  // list leaves this false.
  for (int i = 0; i < d->n_objects; ++i) occurrences = occurrences || OCC_is_occurrence(d->object_list[i]);
  if (DSS_LYT_is_drawing() || occurrences) {
    *name = ValueText(JAUTL_SINGLE_MEASURE_compute_total_arc_length(d));
    return 0;
  }
  const Vorn::Measure::MappedObjects m(d->n_objects, d->object_list);
  if (int code = JAUTL_MEASURE_MANAGER_ensure_parts_fully_loaded(d->n_objects, m.objects)) return code;
  MEASURE_create_length_so(d->part, d->n_objects, m.objects, m.transforms, so);
  return Named(*so, name);
}

int JAX_MEASURE_LENGTH_create_embedded(DLOG__ja_data_t* d, char** name) {
  tag_t so = 0;
  return JAX_MEASURE_LENGTH_create_embedded_object(d, name, &so);
}

int JAX_MEASURE_LENGTH_create_feature(DLOG__ja_data_t* d, tag_t* feature) {
  if (int check = JAUTL_GENERIC_MEASURE_check_record(d, JAUTL_MEASURE_length_types)) return check;
  *feature = 0;
  // There is no drawing or occurrence test on the feature path: the inputs are mapped and a
  // feature is attempted in either case.
  const Vorn::Measure::MappedObjects m(d->n_objects, d->object_list);
  if (int code = JAUTL_MEASURE_MANAGER_ensure_parts_fully_loaded(d->n_objects, m.objects)) return code;
  Vorn::UNIT_type* unit = UnitOf(d, UNIT_MEASURE_length);
  MEASURE_create_length_feature(d->part, d->n_objects, m.objects, m.transforms, unit, feature);
  return *feature ? 0 : JAX_MEASURE_ERR_no_feature;
}

}  // extern "C"
