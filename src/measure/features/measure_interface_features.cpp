// The measurement C interface, feature level: creation of a smart object
// and its feature under one undo mark, edits through the first smart object
// and asks with the unit of the first expression.

#include <vector>

#include "document/exp.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/referenced.h"
#include "instances/occ.h"
#include "instances/occ_kinds.h"
#include "measure/measure_feature.h"
#include "measure/measure_interface.h"
#include "measure_interface_internal.h"
#include "shapes/ip.h"

using Vorn::FEATURE_RECORD;
using Vorn::UNIT_type;

namespace {

// Creates, edits and reads measurement features on top of the smart-object calls of the same
// interface. A creation goes through CreateFeature, which makes the smart object, updates the part
// and only then makes the feature record, so that a failure on the way rolls the whole step back.
// An edit or an ask goes the other way: it starts from the record, finds the first smart object
// behind it and hands the work to a smart-object call. The entry points add what differs per
// measurement, as input checks and lambdas, to the shared templates. This code keeps no state of
// its own between calls.
constexpr const char* kInterfaceFeaturesSource = "measure_interface_features";

using Vorn::Measure::AnyOccurrence;
using Vorn::Measure::AnyZero;

// Creates the smart object (make) and, when it succeeds, the update and the
// record (record) under the mark named text.
template <class Make, class Record>
int CreateFeature(const char* text, tag_t* feature, Make&& make, Record&& record) {
  *feature = 0;
  tag_t eid = 0;
  // The creators called by make may set marks of their own inside this one. Their rollback covers
  // only the smart object, while this outer mark also covers the update and the record.
  const int code = Vorn::Measure::UnderMark(kInterfaceFeaturesSource, __LINE__, text, [&] {
    tag_t so = 0;
    // A code from make skips the update and the record; returning it is enough for UnderMark to go
    // back to the mark.
    if (const int c = make(&so)) return c;
    // The update runs between the two steps, so record works on a part in which the new smart
    // object has been updated.
    UPDATE_do_update();
    return record(so, &eid);
  });
  // The tag is collected in a local and handed out only on code 0, since after a rollback it would
  // name a record that is gone.
  if (code == 0) *feature = eid;
  return code;
}

// The first smart object of the feature; 0 for none.
tag_t FirstSo(FEATURE_RECORD* frec) {
  int n = 0;
  Vorn::PoolArray<unsigned> sos;
  MEASURE__ask_so_of_frec(frec, &n, sos.out());
  // The count is tested before the array is read, as a record without smart objects has nothing at
  // index 0. EditFeature and AskFeature both take 0 as nothing to work on.
  return n > 0 ? sos[0] : 0;
}

// Takes the unit from the first expression of the record; nullptr when there is no expression or
// the first entry is null. Later expressions are not looked at.
UNIT_type* FirstUnit(FEATURE_RECORD* frec) {
  int n = 0;
  Vorn::PoolArray<Vorn::EXP_expression*> exps;
  MEASURE_ask_exps_of_frec(frec, &n, exps.out());
  return n > 0 && exps[0] ? EXP_ask_unit_type(exps[0]) : nullptr;
}

// Runs the time-stamp check of the objects given without a transform (skip:
// objects exempt), then edits the first smart object and logs the feature.
template <class Edit>
int EditFeature(FEATURE_RECORD* frec, const std::vector<tag_t>& checked, Edit&& edit) {
  // Guarded sets no undo mark: a raised error becomes the answered code, but unlike in
  // CreateFeature nothing is rolled back at this level.
  return Vorn::Measure::Guarded(kInterfaceFeaturesSource, __LINE__, [&] {
    // The objects are all checked before anything is changed, so a refused one leaves the feature
    // as it was. An empty list skips the check. The cast keeps the returns of the lambda at one
    // type, int, which the deduction of its return type needs.
    for (tag_t object : checked)
      if (!Vorn::Measure::FeatureTimestampCheck(frec, object)) return static_cast<int>(MEASURE_ERR_time_stamp);
    // A record without a smart object is answered with 0 and is neither edited nor logged.
    if (const tag_t so = FirstSo(frec)) {
      edit(so);  // its code is not passed on
      // An error raised by edit leaves the block before this line, so such an edit is not logged.
      IP_log_for_change(CM_ask_eid_of_object(frec));
    }
    return 0;
  });
}

// Picks the objects whose time stamps have to be compared. A null transforms array means that no
// object has one, so all are kept, less the part occurrences when skip_part_occ is set. With
// objects {A, B} and transforms {0, T} the result is {A}.
std::vector<tag_t> Untransformed(int count, const tag_t* objects, const tag_t* transforms, bool skip_part_occ) {
  std::vector<tag_t> out;
  for (int i = 0; i < count; ++i)
    if (!(transforms && transforms[i]) && !(skip_part_occ && OCC_is_part_occurrence(objects[i])))
      out.push_back(objects[i]);
  return out;
}

// Finds the record an object belongs to: the object itself when it is a record, else the one
// behind a face or edge reference. nullptr means that no such record was found, which
// FeatureTimestampCheck accepts for a non-null frec.
FEATURE_RECORD* OwnerRecord(tag_t object) {
  if (auto* record = Vorn::OM::TagAs<FEATURE_RECORD>(object)) return record;
  if (auto* fref = Vorn::OM::TagAs<Vorn::FACE_REFERENCE>(object)) return FREF_ask_frec_of_fref(fref);
  if (auto* eref = Vorn::OM::TagAs<Vorn::EDGE_REFERENCE>(object)) {
    // An edge reference can answer two records; the second is used only when the first is null.
    // Both start as null, so an edge without records gives nullptr.
    FEATURE_RECORD *a = nullptr, *b = nullptr;
    EREF_ask_frecs_of_eref(eref, &a, &b);
    return a ? a : b;
  }
  return nullptr;
}

// The common course of the feature asks. The caller's kind test arrives as is, and wrong is the
// code for both a null record and one of another kind. Callers clear their own out parameters
// beforehand, because the early returns here touch only the unit.
template <class Ask>
int AskFeature(FEATURE_RECORD* frec, bool is, int wrong, UNIT_type** unit, Ask&& ask) {
  *unit = nullptr;
  if (!frec) return wrong;
  if (!is) return wrong;
  const tag_t so = FirstSo(frec);
  // A missing smart object is not an error: the answer is 0 with the caller's zeroes and a null
  // unit, so a caller has to look at the values and not only at the code.
  if (!so) return 0;
  // The unit is looked up only after the ask has succeeded; with a failing code it stays null.
  if (const int code = ask(so)) return code;
  *unit = FirstUnit(frec);
  return 0;
}

}  // namespace

namespace Vorn {
namespace Measure {

// Decides by history whether frec may refer to object. With an own stamp of 12, an object whose
// record is stamped 9 passes, while 12 or 15 fails, as the comparison is strict.
bool FeatureTimestampCheck(FEATURE_RECORD* frec, tag_t object) {
  FEATURE_RECORD* owner = OwnerRecord(object);
  // One comparison settles two cases: a null owner gives true for a non-null frec, and an owner
  // equal to frec gives false, since a feature must not measure its own result.
  if (!owner || owner == frec) return owner != frec;
  const int own = FREC_ask_time_stamp(frec), theirs = FREC_ask_time_stamp(owner);
  // Tested before the other stamp, so a feature without a stamp accepts objects of any other
  // feature, even an unstamped one. Once it has a stamp, an unstamped owner is refused.
  if (own == FREC_no_time_stamp) return true;
  return theirs != FREC_no_time_stamp && theirs < own;
}

}  // namespace Measure
}  // namespace Vorn

extern "C" {

// Makes the same list checks as MEASURE_create_length_so, but ahead of CreateFeature, so that bad
// input is answered before a mark is set.
int MEASURE_create_length_feature(tag_t part, int count, const tag_t* curves, const tag_t* transforms, UNIT_type* unit,
                                  tag_t* feature) {
  *feature = 0;
  // AnyZero also catches a null list with a positive count. A count of 0 passes this and the next
  // two checks and goes on to the creation.
  if (count < 0 || AnyZero(count, curves)) return MEASURE_ERR_list_object;
  if (!MEASURE_validate_length_curves(count, curves)) return MEASURE_ERR_length_curves;
  if (AnyOccurrence(count, curves)) return MEASURE_ERR_occurrence;
  // The code of MEASURE_create_length_frec is passed on, so a refusal there also takes the smart
  // object back.
  return CreateFeature(
      "Create length feature", feature,
      [&](tag_t* so) { return MEASURE_create_length_so(part, count, curves, transforms, so); },
      [&](tag_t so, tag_t* eid) { return MEASURE_create_length_frec(so, unit, eid); });
}

// Leaves the input checks to MEASURE_create_distance_so, whose code comes back through make and
// ends the creation. The mark is set without a name.
int MEASURE_create_distance_feature(tag_t part, const tag_t objects[2], const tag_t transforms[2], UNIT_type* unit,
                                    tag_t* feature) {
  return CreateFeature(
      nullptr, feature, [&](tag_t* so) { return MEASURE_create_distance_so(part, objects, transforms, so); },
      [&](tag_t so, tag_t* eid) {
        // The lambda answers 0 after this call, so only a raised error can make the record step
        // fail. The creators below do the same.
        MEASURE_create_distance_frec(so, unit, eid);
        return 0;
      });
}

// The objects are checked in MEASURE_create_projected_dist_so, thus after the named mark is set;
// UnderMark deletes that mark again when they are refused.
int MEASURE_create_projected_dist_feature(tag_t part, const tag_t objects[2], const tag_t transforms[2], tag_t vector,
                                          int projection_type, UNIT_type* unit, tag_t* feature) {
  return CreateFeature(
      "Create projected distance", feature,
      [&](tag_t* so) { return MEASURE_create_projected_dist_so(part, objects, transforms, vector, projection_type, so); },
      [&](tag_t so, tag_t* eid) {
        MEASURE_create_projected_distance_frec(so, unit, eid);
        return 0;
      });
}

int MEASURE_create_local_dist_feature(tag_t part, const tag_t objects[2], const tag_t transforms[2],
                                      const tag_t help_points[2], UNIT_type* unit, tag_t* feature) {
  // The objects are checked one level down, while help_points reaches SCALAR_create_local_dist as
  // given.
  return CreateFeature(
      "Create local distance", feature,
      [&](tag_t* so) { return MEASURE_create_local_dist_so(part, objects, transforms, help_points, so); },
      [&](tag_t so, tag_t* eid) {
        MEASURE_create_local_distance_frec(so, unit, eid);
        return 0;
      });
}

int MEASURE_create_angle_feature(tag_t part, const tag_t objects[2], const int qualifiers[2],
                                 const tag_t transforms[2], int angle_option, UNIT_type* unit, tag_t* feature) {
  *feature = 0;
  // The null test comes first only for clarity of the pair: AnyZero answers true for a null array
  // of two as well.
  if (!objects || AnyZero(2, objects)) return MEASURE_ERR_angle_object;
  if (AnyOccurrence(2, objects)) return MEASURE_ERR_occurrence;
  return CreateFeature(
      "Create angle feature", feature,
      [&](tag_t* so) { return MEASURE_create_angle_so(part, objects, qualifiers, transforms, angle_option, so); },
      [&](tag_t so, tag_t* eid) {
        MEASURE_create_angle_frec(so, unit, eid);
        return 0;
      });
}

int MEASURE_create_angle_3_points_feature(tag_t part, const tag_t points[3], int angle_option, UNIT_type* unit,
                                          tag_t* feature) {
  *feature = 0;
  // Three points take the place of two objects with qualifiers and transforms, so null and zero
  // are all that is refused here.
  if (!points || AnyZero(3, points)) return MEASURE_ERR_angle_object;
  return CreateFeature(
      "Create angle 3 points feature", feature,
      [&](tag_t* so) { return MEASURE_create_angle_3_points_so(part, points, angle_option, so); },
      [&](tag_t so, tag_t* eid) {
        MEASURE_create_angle_3_points_frec(so, unit, eid);
        return 0;
      });
}

int MEASURE_create_arc_radius_feature(tag_t part, tag_t arc, tag_t transform, UNIT_type* unit, bool arc_flag,
                                      tag_t* feature) {
  *feature = 0;
  // A missing arc answers the same code as a missing object of a distance.
  if (!arc) return MEASURE_ERR_distance_object;
  if (OCC_is_occurrence(arc)) return MEASURE_ERR_occurrence;
  return CreateFeature(
      "Create arc radius feature", feature,
      [&](tag_t* so) { return MEASURE_create_arc_radius_so(part, arc, transform, arc_flag, so); },
      [&](tag_t so, tag_t* eid) {
        MEASURE_create_arc_radius_frec(so, unit, eid);
        return 0;
      });
}

int MEASURE_create_max_dist_feature(tag_t part, const tag_t objects[2], const tag_t transforms[2], UNIT_type* unit,
                                    tag_t* feature) {
  return CreateFeature(
      "Create max distance feature", feature,
      [&](tag_t* so) { return MEASURE_create_max_dist_so(part, objects, transforms, so); },
      [&](tag_t so, tag_t* eid) {
        MEASURE_create_max_dist_frec(so, unit, eid);
        return 0;
      });
}

int MEASURE_create_dist_comp_sets_feature(tag_t part, const tag_t sets[2], UNIT_type* unit, tag_t* feature) {
  // Sets carry no transforms; a null or zero set is refused in MEASURE_create_dist_comp_sets_so.
  return CreateFeature(
      "Create component distance feature", feature,
      [&](tag_t* so) { return MEASURE_create_dist_comp_sets_so(part, sets, so); },
      [&](tag_t so, tag_t* eid) {
        MEASURE_create_dist_comp_sets_frec(so, unit, eid);
        return 0;
      });
}

// Asks.
int MEASURE_ask_length_feature_parms(FEATURE_RECORD* frec, int* count, tag_t** curves, tag_t** transforms,
                                     UNIT_type** unit) {
  *count = 0;
  *curves = nullptr;
  *transforms = nullptr;
  return AskFeature(frec, MEASURE_is_length_frec(frec), MEASURE_ERR_not_length, unit,
                    [&](tag_t so) { return MEASURE_ask_length_so_parms(so, count, curves, transforms); });
}

int MEASURE_ask_distance_feature_parms(FEATURE_RECORD* frec, tag_t objects[2], tag_t transforms[2], UNIT_type** unit) {
  objects[0] = objects[1] = transforms[0] = transforms[1] = 0;
  return AskFeature(frec, MEASURE_is_distance_frec(frec), MEASURE_ERR_not_distance, unit, [&](tag_t so) {
    MEASURE_ask_distance_so_parms(so, objects, transforms);
    // The codes of these asks are dropped and the objects decide: the next kind is tried only
    // while both are still 0, which relies on the zeroes set above. Sets have no transforms, so
    // the last attempt fills the objects only.
    if (!objects[0] && !objects[1]) MEASURE_ask_max_dist_so_parms(so, objects, transforms);
    if (!objects[0] && !objects[1]) MEASURE_ask_dist_comp_sets_so_parms(so, objects);
    return 0;
  });
}

int MEASURE_ask_projected_dist_feature_parms(FEATURE_RECORD* frec, tag_t objects[2], tag_t transforms[2],
                                             tag_t* vector, int* projection_type, UNIT_type** unit) {
  objects[0] = objects[1] = transforms[0] = transforms[1] = 0;
  *vector = 0;
  *projection_type = 0;
  // A record of another kind gives the same code as in the other distance asks, so the code does
  // not tell which kind was expected.
  return AskFeature(frec, MEASURE_is_projected_distance_frec(frec), MEASURE_ERR_not_distance, unit, [&](tag_t so) {
    return MEASURE_ask_projected_dist_so_parms(so, objects, transforms, vector, projection_type);
  });
}

int MEASURE_ask_local_dist_feature_parms(FEATURE_RECORD* frec, tag_t objects[2], tag_t transforms[2],
                                         tag_t help_points[2], UNIT_type** unit) {
  objects[0] = objects[1] = transforms[0] = transforms[1] = help_points[0] = help_points[1] = 0;
  return AskFeature(frec, MEASURE_is_local_distance_frec(frec), MEASURE_ERR_not_distance, unit, [&](tag_t so) {
    return MEASURE_ask_local_dist_so_parms(so, objects, transforms, help_points);
  });
}

int MEASURE_ask_angle_parms(FEATURE_RECORD* frec, tag_t objects[2], int qualifiers[2], tag_t transforms[2],
                            int* angle_option, UNIT_type** unit) {
  objects[0] = objects[1] = transforms[0] = transforms[1] = 0;
  qualifiers[0] = qualifiers[1] = 0;
  *angle_option = 0;
  return AskFeature(frec, MEASURE_is_angle_frec(frec), MEASURE_ERR_not_angle, unit, [&](tag_t so) {
    return MEASURE_ask_angle_so_parms(so, objects, qualifiers, transforms, angle_option);
  });
}

int MEASURE_ask_angle_3_points_parms(FEATURE_RECORD* frec, tag_t points[3], int* angle_option, UNIT_type** unit) {
  points[0] = points[1] = points[2] = 0;
  *angle_option = 0;
  return AskFeature(frec, MEASURE_is_angle_3_points_frec(frec), MEASURE_ERR_not_angle, unit,
                    [&](tag_t so) { return MEASURE_ask_angle_3_points_so_parms(so, points, angle_option); });
}

int MEASURE_ask_arc_radius_parms(FEATURE_RECORD* frec, tag_t* arc, tag_t* transform, UNIT_type** unit) {
  *arc = *transform = 0;
  return AskFeature(frec, MEASURE_is_arc_radius_frec(frec), MEASURE_ERR_not_distance, unit,
                    [&](tag_t so) { return MEASURE_ask_arc_radius_so_parms(so, arc, transform); });
}

int MEASURE_ask_max_dist_feature_parms(FEATURE_RECORD* frec, tag_t objects[2], tag_t transforms[2], UNIT_type** unit) {
  objects[0] = objects[1] = transforms[0] = transforms[1] = 0;
  // Accepts max distance records only, whereas MEASURE_ask_distance_feature_parms reads the max
  // distance parameters as a fallback.
  return AskFeature(frec, MEASURE_is_max_dist_frec(frec), MEASURE_ERR_not_distance, unit,
                    [&](tag_t so) { return MEASURE_ask_max_dist_so_parms(so, objects, transforms); });
}

int MEASURE_ask_dist_comp_sets_feature_parms(FEATURE_RECORD* frec, tag_t sets[2], UNIT_type** unit) {
  sets[0] = sets[1] = 0;
  return AskFeature(frec, MEASURE_is_dist_comp_sets_frec(frec), MEASURE_ERR_not_distance, unit,
                    [&](tag_t so) { return MEASURE_ask_dist_comp_sets_so_parms(so, sets); });
}

// Edits.
int MEASURE_edit_length_feature(FEATURE_RECORD* frec, int count, const tag_t* curves, const tag_t* transforms) {
  if (!frec || count < 0 || AnyZero(count, curves)) return MEASURE_ERR_list_object;
  if (!MEASURE_validate_length_curves(count, curves)) return MEASURE_ERR_length_curves;
  if (AnyOccurrence(count, curves)) return MEASURE_ERR_occurrence;
  // The empty list means that no time stamps are compared for the curves.
  return EditFeature(frec, {}, [&](tag_t so) { return MEASURE_edit_length_so_parms(so, count, curves, transforms); });
}

int MEASURE_edit_distance_feature(FEATURE_RECORD* frec, const tag_t objects[2], const tag_t transforms[2]) {
  if (!frec || !objects || AnyZero(2, objects)) return MEASURE_ERR_distance_object;
  if (!MEASURE_is_distance_frec(frec)) return MEASURE_ERR_not_distance;
  // Only entity occurrences are refused, so part occurrences can be measured. The true passed
  // below keeps them out of the time-stamp check.
  if (OCC_is_entity_occurrence(objects[0]) || OCC_is_entity_occurrence(objects[1])) return MEASURE_ERR_occurrence;
  return EditFeature(frec, Untransformed(2, objects, transforms, true),
                     [&](tag_t so) { return MEASURE_edit_distance_so_parms(so, objects, transforms); });
}

int MEASURE_edit_projected_dist_feature(FEATURE_RECORD* frec, const tag_t objects[2], const tag_t transforms[2],
                                        tag_t vector, int projection_type) {
  if (!frec || !objects || AnyZero(2, objects)) return MEASURE_ERR_distance_object;
  if (!MEASURE_is_projected_distance_frec(frec)) return MEASURE_ERR_not_distance;
  if (AnyOccurrence(2, objects)) return MEASURE_ERR_occurrence;
  // An object with a transform is exempt from the time-stamp check: with transforms {T, 0} only
  // objects[1] is compared.
  return EditFeature(frec, Untransformed(2, objects, transforms, false), [&](tag_t so) {
    return MEASURE_edit_projected_dist_so_parms(so, objects, transforms, vector, projection_type);
  });
}

int MEASURE_edit_local_dist_feature(FEATURE_RECORD* frec, const tag_t objects[2], const tag_t transforms[2],
                                    const tag_t help_points[2]) {
  if (!frec || !objects || AnyZero(2, objects)) return MEASURE_ERR_distance_object;
  if (!MEASURE_is_local_distance_frec(frec)) return MEASURE_ERR_not_distance;
  if (AnyOccurrence(2, objects)) return MEASURE_ERR_occurrence;
  return EditFeature(frec, Untransformed(2, objects, transforms, false),
                     [&](tag_t so) { return MEASURE_edit_local_dist_so_parms(so, objects, transforms, help_points); });
}

int MEASURE_edit_angle_feature(FEATURE_RECORD* frec, const tag_t objects[2], const int qualifiers[2],
                               const tag_t transforms[2], int angle_option) {
  if (!frec || !objects || AnyZero(2, objects)) return MEASURE_ERR_angle_object;
  if (!MEASURE_is_angle_frec(frec)) return MEASURE_ERR_not_angle;
  if (AnyOccurrence(2, objects)) return MEASURE_ERR_occurrence;
  // The smart-object edit checks the objects again, but EditFeature drops its code, so the checks
  // above are the ones whose codes reach the caller.
  return EditFeature(frec, Untransformed(2, objects, transforms, false), [&](tag_t so) {
    return MEASURE_edit_angle_so_parms(so, objects, qualifiers, transforms, angle_option);
  });
}

int MEASURE_edit_angle_3_points_feature(FEATURE_RECORD* frec, const tag_t points[3], int angle_option) {
  if (!frec || !points || AnyZero(3, points)) return MEASURE_ERR_angle_object;
  if (!MEASURE_is_angle_3_points_frec(frec)) return MEASURE_ERR_not_angle;
  // Points have no transforms, so all three are compared; a single one that fails ends the edit
  // before the smart object is touched.
  return EditFeature(frec, {points[0], points[1], points[2]},
                     [&](tag_t so) { return MEASURE_edit_angle_3_points_so_parms(so, points, angle_option); });
}

int MEASURE_edit_arc_radius_feature(FEATURE_RECORD* frec, tag_t arc, tag_t transform) {
  if (!frec || !arc) return MEASURE_ERR_distance_object;
  if (OCC_is_occurrence(arc)) return MEASURE_ERR_occurrence;
  return EditFeature(frec, {}, [&](tag_t so) { return MEASURE_edit_arc_radius_so_parms(so, arc, transform); });
}

int MEASURE_edit_max_dist_feature(FEATURE_RECORD* frec, const tag_t objects[2], const tag_t transforms[2]) {
  if (!frec || !objects || AnyZero(2, objects)) return MEASURE_ERR_distance_object;
  if (!MEASURE_is_max_dist_frec(frec)) return MEASURE_ERR_not_distance;
  if (AnyOccurrence(2, objects)) return MEASURE_ERR_occurrence;
  return EditFeature(frec, Untransformed(2, objects, transforms, false),
                     [&](tag_t so) { return MEASURE_edit_max_dist_so_parms(so, objects, transforms); });
}

int MEASURE_edit_dist_comp_sets_feature(FEATURE_RECORD* frec, const tag_t sets[2]) {
  if (!frec || !sets || AnyZero(2, sets)) return MEASURE_ERR_distance_object;
  if (!MEASURE_is_dist_comp_sets_frec(frec)) return MEASURE_ERR_not_distance;
  // The sets are handed on without a time-stamp comparison.
  return EditFeature(frec, {}, [&](tag_t so) { return MEASURE_edit_dist_comp_sets_so_parms(so, sets); });
}

}  // extern "C"
