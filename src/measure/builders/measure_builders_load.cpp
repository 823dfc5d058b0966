// Loading an existing measurement (a measurement feature or a measure smart
// object) into the angle, distance and face builders. Missing or stale
// inputs are skipped.

#include <vector>

#include "document/es.h"
#include "featurebase/feature_record.h"
#include "featurebase/select_object.h"
#include "featurebase/select_object_list.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "instances/cset.h"
#include "measure/measure_feature.h"
#include "measure/measure_interface.h"
#include "measure/measure_manager.h"
#include "shapes/measure_so.h"
#include "shapes/scalar.h"
#include "vorn/Dlog/MeasureAngleBuilder.h"
#include "vorn/Dlog/MeasureDistanceBuilder.h"
#include "vorn/Dlog/MeasureFaceBuilder.h"

namespace Vorn {
namespace Dlog {

namespace measure_builders_load {

// What a builder is opened on: a measure smart object, or a feature record.
struct Opened {
  // At most one of the two is set. The loaders test so and record in turn, and with neither set
  // they read no inputs.
  tag_t so = 0;
  FEATURE_RECORD* record = nullptr;
};

Opened Classify(OM::Object* object) {
  Opened o;
  const tag_t tag = object ? OM_ask_object_tag(object) : 0;
  // The scalar test comes first, so a smart object is never tried as a feature record.
  if (tag && SCALAR_is_scalar(tag))
    o.so = tag;
  else
    o.record = OM::ObjectAs<FEATURE_RECORD>(object);
  return o;
}

// The order matters: the tag is checked before it is turned into a pointer, and the pointer is
// tested for null before the stub test reads it. A stub is an object that can't serve as an input.
bool Usable(tag_t tag) {
  if (!JAUTL_MEASURE_MANAGER_tag_ok(tag)) return false;
  OM_object_t* object = TAG_ask_pointer_of_tag(tag);
  return object && !OM_is_stub(object);
}

// The objects mapped to their occurrences, the unusable ones dropped (the
// order kept).
std::vector<tag_t> Occurrences(int n, const tag_t* objects, const tag_t* transforms) {
  // A negative count is treated as empty, as it would otherwise become a huge size. Positions
  // shift when something is dropped: if the second of three objects is unusable, the third ends up
  // at index 1, so results can't be matched to the inputs by index.
  std::vector<tag_t> mapped(n > 0 ? n : 0);
  if (n > 0) JAUTL_MEASURE_MANAGER_ask_occurrence(n, objects, transforms, mapped.data());
  std::vector<tag_t> kept;
  for (tag_t t : mapped)
    if (Usable(t)) kept.push_back(t);
  return kept;
}

// Both objects of a two-object measurement, each mapped and set when usable.
void SetPair(const tag_t objects[2], const tag_t transforms[2], SELECT_OBJECT* first, SELECT_OBJECT* second) {
  // Both inputs must be present or neither is set. After the mapping they are judged one by one,
  // so a stale second object still leaves the first one selected.
  if (!objects[0] || !objects[1]) return;
  tag_t mapped[2] = {0, 0};
  JAUTL_MEASURE_MANAGER_ask_occurrence(2, objects, transforms, mapped);
  SELECT_OBJECT* to[2] = {first, second};
  for (int i = 0; i < 2; ++i)
    if (to[i] && Usable(mapped[i])) to[i]->SetValue(mapped[i]);
}

void SetOne(tag_t object, tag_t transform, SELECT_OBJECT* to) {
  if (!object || !to) return;
  // Starts at 0 so that a mapping that writes nothing doesn't leave a random tag to be tested.
  tag_t mapped = 0;
  JAUTL_MEASURE_MANAGER_ask_occurrence(1, &object, &transform, &mapped);
  if (Usable(mapped)) to->SetValue(mapped);
}

// Projection type 1 is the minimum clearance, 2 the maximum; else a minimum.
int MtypeOfProjection(int projection_type) { return projection_type == 1 ? 4 : projection_type == 2 ? 5 : 1; }

// Callback for CSET_for_all_members. The list arrives untyped, so the caller must pass a
// SELECT_OBJECT_list pointer and no other type. Zero members are skipped, and the answer is 0 for
// each member.
int AddMember(tag_t member, void* list) {
  if (member) static_cast<SELECT_OBJECT_list*>(list)->Add(member);
  return 0;
}

}  // namespace measure_builders_load

namespace L = measure_builders_load;

// Reads the parameters by kind into local variables first and sets the builder afterwards, so
// smart objects and features share the same final steps. Inputs that could not be read stay 0 and
// are skipped there.
void MeasureAngleBuilder::InitFromPersistentData(OM::Object* object) {
  const L::Opened o = L::Classify(object);
  tag_t points[3] = {0, 0, 0}, objects[2] = {0, 0}, transforms[2] = {0, 0};
  int qualifiers[2] = {0, 0}, option = 0;
  bool threePoints = false;
  if (o.so) {
    threePoints = SCALAR_is_angle_3_pts_so(o.so);
    if (threePoints)
      MEASURE_ask_angle_3_points_so_parms(o.so, points, &option);
    else
      MEASURE_ask_angle_so_parms(o.so, objects, qualifiers, transforms, &option);
  } else if (o.record) {
    UNIT_type* unit = nullptr;
    threePoints = MEASURE_is_angle_3_points_frec(o.record);
    if (threePoints)
      MEASURE_ask_angle_3_points_parms(o.record, points, &option, &unit);
    else
      MEASURE_ask_angle_parms(o.record, objects, qualifiers, transforms, &option, &unit);
  }
  if (o.so || o.record) {
    // The three points are set together or not at all, so the builder never holds part of a
    // three-point angle.
    if (threePoints && points[0] && points[1] && points[2]) {
      SetBasePoint(points[0]);
      SetBaseEnd(points[1]);
      SetProtractorEnd(points[2]);
    }
    if (!threePoints) L::SetPair(objects, transforms, GetObject1(), GetObject2());
    // Options above 1 are true angles; the rest inner (0) or outer (1).
    SetPtype(option > 1 ? 2 : 0);
    // Undoes AngleOption of the adapters: option 3 gives type 2 and orientation 1, option 1 gives
    // type 0 and orientation 1.
    SetOrientation(option > 1 ? option - 2 : option);
  }
  SetIsExact(true);
}

// Finds the kind of measurement, sets the matching type and reads the inputs. The flags local,
// radius and pair record what was read successfully, and the selections are filled from them at
// the end, the same way for features and smart objects. Lengths and component sets fill their
// lists directly.
void MeasureDistanceBuilder::InitFromPersistentData(OM::Object* object) {
  const L::Opened o = L::Classify(object);
  UNIT_type* unit = nullptr;
  tag_t objects[2] = {0, 0}, transforms[2] = {0, 0}, help[2] = {0, 0};
  bool local = false, radius = false, pair = false;
  tag_t arc = 0, arcTransform = 0;
  // Length is tested before the feature and smart object branches because it is handled alike for
  // both. It leaves the measure type untouched.
  if ((o.record && MEASURE_is_length_frec(o.record)) || (o.so && SCALAR_is_length_so(o.so))) {
    int n = 0;
    PoolArray<tag_t> curves, xforms;
    if (o.record)
      MEASURE_ask_length_feature_parms(o.record, &n, curves.out(), xforms.out(), &unit);
    else
      MEASURE_ask_length_so_parms(o.so, &n, curves.out(), xforms.out());
    const std::vector<tag_t> kept = L::Occurrences(n, curves.get(), xforms.get());
    // The array is set even when no curve is usable, which gives an empty list.
    if (SELECT_OBJECT_list* list = GetLengthObjects()) list->SetArray(static_cast<int>(kept.size()), kept.data());
  } else if (o.record) {
    int projection = 0;
    tag_t vector = 0, sets[2] = {0, 0};
    if (MEASURE_is_dist_comp_sets_frec(o.record)) {
      SetMtype(1);
      MEASURE_ask_dist_comp_sets_feature_parms(o.record, sets, &unit);
      if (sets[0] && sets[1]) {
        CSET_for_all_members(sets[0], L::AddMember, GetSet1());
        CSET_for_all_members(sets[1], L::AddMember, GetSet2());
      }
    } else if (MEASURE_is_max_dist_frec(o.record)) {
      SetMtype(3);
      // The call answers 0 on success; after a failure pair stays false and the selections are
      // left empty, though the type is already set.
      pair = MEASURE_ask_max_dist_feature_parms(o.record, objects, transforms, &unit) == 0;
    } else if (MEASURE_is_arc_radius_frec(o.record)) {
      SetMtype(1);
      radius = MEASURE_ask_arc_radius_parms(o.record, &arc, &arcTransform, &unit) == 0;
    } else if (MEASURE_is_projected_distance_frec(o.record)) {
      pair = MEASURE_ask_projected_dist_feature_parms(o.record, objects, transforms, &vector, &projection, &unit) == 0;
      // Set after the parameters are read because the type depends on them: projection 2 gives
      // type 5. If the read leaves projection at 0, the type becomes 1.
      SetMtype(L::MtypeOfProjection(projection));
    } else if (MEASURE_is_local_distance_frec(o.record)) {
      SetMtype(2);
      // One answer sets both flags: a local distance has two objects and also two help points.
      local = pair = MEASURE_ask_local_dist_feature_parms(o.record, objects, transforms, help, &unit) == 0;
    } else if (MEASURE_is_distance_frec(o.record)) {
      SetMtype(1);
      pair = MEASURE_ask_distance_feature_parms(o.record, objects, transforms, &unit) == 0;
    }
  } else if (o.so) {
    // The derived kinds are tested before the plain distance they derive from.
    int projection = 0;
    tag_t vector = 0;
    if (SCALAR_is_max_dist_so(o.so)) {
      SetMtype(3);
      pair = MEASURE_ask_max_dist_so_parms(o.so, objects, transforms) == 0;
    } else if (SCALAR_is_arc_radius_so(o.so)) {
      SetMtype(1);
      radius = MEASURE_ask_arc_radius_so_parms(o.so, &arc, &arcTransform) == 0;
    } else if (SCALAR_is_local_dist_so(o.so)) {
      SetMtype(2);
      local = pair = MEASURE_ask_local_dist_so_parms(o.so, objects, transforms, help) == 0;
    } else if (SCALAR_is_projected_dist_so(o.so)) {
      pair = MEASURE_ask_projected_dist_so_parms(o.so, objects, transforms, &vector, &projection) == 0;
      SetMtype(L::MtypeOfProjection(projection));
    } else if (SCALAR_is_distance_so(o.so)) {
      SetMtype(1);
      pair = MEASURE_ask_distance_so_parms(o.so, objects, transforms) == 0;
    }
  }
  if (local) {
    double values[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 2; ++i)
      if (help[i] && ES_ask_coordinates_of_point(help[i], values + 3 * i) != 0)
        for (int k = 0; k < 3; ++k) values[3 * i + k] = 0.0;
    SetLocalPoints(values);
  }
  // A feature's arc goes to the radius selection, a smart object's to the first.
  if (radius) L::SetOne(arc, arcTransform, o.record ? GetRadiusObjects() : GetObject1());
  if (pair) L::SetPair(objects, transforms, GetObject1(), GetObject2());
  SetIsExact(true);
}

void MeasureFaceBuilder::InitFromPersistentData(OM::Object* object) {
  const L::Opened o = L::Classify(object);
  int n = 0;
  PoolArray<tag_t> faces, xforms;
  if (o.so) {
    // Kind and accuracy are received because the call asks for them; only the faces and their
    // transforms are used.
    int kind = 0;
    double accuracy = 0;
    MEASURE_ask_area_property_so_parms(o.so, &n, faces.out(), xforms.out(), &kind, &accuracy);
  } else if (o.record) {
    double accuracy = 0;
    PoolArray<tag_t> units;
    MEASURE_ask_area_property_frec_objects(o.record, &n, faces.out(), xforms.out(), &accuracy, units.out());
  }
  // With no faces recorded the list is left as InitCreate made it, and no mapping is attempted.
  if (n <= 0) return;
  std::vector<tag_t> kept;
  // A face has to pass two filters: it must be usable after mapping, and it must have a nonzero
  // kernvex tag. Of four faces with one stale and one without that tag, two are selected, in their
  // recorded order.
  for (tag_t face : L::Occurrences(n, faces.get(), xforms.get()))
    if (ES_solid_ask_kernvex_tag(face) != 0) kept.push_back(face);
  if (SELECT_OBJECT_list* list = GetFaceObjects()) list->SetArray(static_cast<int>(kept.size()), kept.data());
}

}  // namespace Dlog
}  // namespace Vorn
