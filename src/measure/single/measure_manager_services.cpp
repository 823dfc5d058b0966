// Measure manager services: tag validity, kinds of objects, the object
// checks of the automation adapters, occurrences and the annotation callback.

#include <algorithm>
#include <initializer_list>

#include "docutil/px.h"
#include "document/es.h"
#include "document/es_class.h"
#include "document/part.h"
#include "document/rm.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "instances/occ.h"
#include "instances/occ_kinds.h"
#include "../measure_sets.h"
#include "measure/measure_feature.h"
#include "measure/measure_manager.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/ip.h"
#include "shapes/line_face_axis.h"
#include "shapes/measure_so.h"
#include "vxengine/vx.h"

namespace {

// Entity type numbers compared with Kind::type. They are all positive, so the -1 of an unknown
// kind matches none of them.
constexpr int kServicePoint = 2, kLine = 3, kArc = 5, kConic = 6, kSpline = 9, kPolygon = 31, kPlane = 46, kServiceSolid = 70,
              kServiceFacet = 139, kDatumAxis = 196, kDatumPlane = 197, kComponentSet = 204, kDisplayedFeature = 205,
              kDirection = 217;

// One callback for the whole process; it is null until init is called, and a later init replaces
// it.
JAUTL_MEASURE_MANAGER_annotation_cb_t g_annotation = nullptr;

// Entity type and subtype of an object; the pair -1, -1 means that the tag is not usable or its
// type could not be read.
struct Kind {
  int type = -1, subtype = -1;
};

// The tag is tested before the type query, so callers may pass zero or a dead tag. On failure a
// fresh Kind is returned, so a half-filled result never gets out.
Kind KindOf(tag_t tag) {
  Kind k;
  if (!JAUTL_MEASURE_MANAGER_tag_ok(tag) || RM_ask_entity_type_and_subtype(tag, &k.type, &k.subtype) != 0) return {};
  return k;
}

bool OneOf(int v, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), v) != set.end(); }

// An occurrence passes whatever part it comes from; any other object has to lie in the given part.
bool InPartOrOccurrence(tag_t part, tag_t tag) {
  return OCC_is_occurrence(tag) || PART_ask_part_of_object(tag) == part;
}

// The subtype test comes first, so the centerline check is asked only about solid edges.
bool StraightEdge(tag_t tag) {
  const Kind k = KindOf(tag);
  return k.type == kServiceSolid && k.subtype == RM_solid_edge && MEASURE_check_centerline(tag);
}

// The pair test of a minimum distance.
bool MinimumPair(tag_t first, tag_t second) {
  // Judges the first object in the light of the second, so the caller has to ask in both orders. A
  // facet with a polygon fails at once; a polygon with a facet passes this call and fails when the
  // two are swapped.
  const Kind a = KindOf(first), b = KindOf(second);
  if (OneOf(a.type, {kServicePoint, kLine, kArc, kConic, kSpline, kPolygon, kPlane, 63, 65, kServiceSolid, kDatumAxis, kDatumPlane}))
    return true;
  // An unusable second object is let through here and below, so that the swapped call fails
  // instead and the error names the second object, not the first.
  if (a.type == kServiceFacet)
    return !JAUTL_MEASURE_MANAGER_tag_ok(second) ||
           OneOf(b.type, {kLine, kArc, kConic, kSpline, kServiceSolid, kServiceFacet, kDatumAxis, kDatumPlane, kServicePoint});
  if (a.type == kComponentSet) return !JAUTL_MEASURE_MANAGER_tag_ok(second) || b.type == kComponentSet;
  return false;
}

// The tag and its part are checked first, then the kind. Points, lines, datums and directions
// always pass; lenient also lets in planes, displayed features and bent edges, and arcs, conics
// and splines need either lenient or true_angle.
bool AngleObject(tag_t part, tag_t tag, bool lenient, bool true_angle) {
  if (!JAUTL_MEASURE_MANAGER_tag_ok(tag) || !InPartOrOccurrence(part, tag)) return false;
  const Kind k = KindOf(tag);
  if (OneOf(k.type, {kServicePoint, kLine, kDatumAxis, kDatumPlane, kDirection})) return true;
  if (k.type == kPolygon && (k.subtype == 9 || k.subtype == 10)) return true;
  if (k.type == kServiceSolid && k.subtype == RM_solid_face) return true;
  if (k.type == kServiceSolid && k.subtype == RM_solid_edge) return lenient || StraightEdge(tag);
  if (OneOf(k.type, {kArc, kConic, kSpline})) return lenient || true_angle;
  if (OneOf(k.type, {kPlane, kDisplayedFeature})) return lenient;
  return false;
}

// All entries must pass the predicate. A null array counts as zero tags, which the predicates used
// here reject. A count of zero or less runs no test and returns true, so callers that need at
// least one object must check that themselves.
template <class Predicate>
bool ValidArray(tag_t part, int count, const tag_t* objects, bool refuse, Predicate&& is) {
  for (int i = 0; i < count; ++i) {
    const tag_t t = objects ? objects[i] : 0;
    if (!is(t)) return false;
    // For an occurrence the answer depends on refuse alone and its part is not looked at; other
    // objects must belong to the part.
    if (OCC_is_occurrence(t) ? refuse : PART_ask_part_of_object(t) != part) return false;
  }
  return true;
}

}  // namespace

extern "C" {

// Zero is ruled out before the allocation query. KindOf relies on this test, and so do the kind
// checks built on it.
bool JAUTL_MEASURE_MANAGER_tag_ok(tag_t tag) { return tag != 0 && TAG_allocated_tag(tag); }

void JAUTL_MEASURE_MANAGER_init(JAUTL_MEASURE_MANAGER_annotation_cb_t callback) { g_annotation = callback; }

// Returns whether the callback was called, not whether anything was drawn; without a callback or a
// record nothing happens.
bool JAUTL_MEASURE_MANAGER_display_annotation(Vorn::FEATURE_RECORD* record, bool flag) {
  if (!g_annotation || !record) return false;
  g_annotation(record, flag);
  return true;
}

// The third argument is ignored. The caller supplies an output array with room for count tags.
void JAUTL_MEASURE_MANAGER_ask_occurrence(int count, const tag_t* objects, const tag_t*, tag_t* occurrences) {
  for (int i = 0; i < count; ++i) occurrences[i] = MEASURE_ask_occurrence(objects[i]);
}

int JAUTL_MEASURE_MANAGER_ensure_parts_fully_loaded(int, const tag_t*) { return 0; }

// Facet and polygon edges are recognised by subtype alone. For the rest the class decides, after
// unusable tags and axis lines are excluded; a datum-like axis line is therefore not a curve here.
bool JAUTL_MEASURE_MANAGER_is_a_curve(tag_t tag) {
  const Kind k = KindOf(tag);
  if ((k.type == kServiceFacet && k.subtype == 5) || (k.type == kPolygon && k.subtype == 10)) return true;
  if (k.type < 0 || LINE_is_axis_line(tag)) return false;
  const int cls = es0017(tag);
  return cls == ES_class_curve || cls == ES_class_edge;
}

bool JAUTL_MEASURE_MANAGER_is_a_face(tag_t tag) {
  const Kind k = KindOf(tag);
  if ((k.type == kServiceFacet && k.subtype == 4) || (k.type == kPolygon && k.subtype == 9)) return true;
  return k.type == kServiceSolid && k.subtype == RM_solid_face && ES_solid_ask_kernvex_tag(tag) != 0;
}

// A solid body counts only when its prototype has a kernel tag, which lets an occurrence of a body
// pass; facet and polygon bodies need no such tag.
bool JAUTL_MEASURE_MANAGER_is_a_body(tag_t tag) {
  const Kind k = KindOf(tag);
  if ((k.type == kServiceFacet && k.subtype == 3) || (k.type == kPolygon && k.subtype == 12)) return true;
  return k.type == kServiceSolid && k.subtype == RM_solid_body && ES_solid_ask_kernvex_tag(OCC_ask_prototype_of_occ(tag)) != 0;
}

bool JAUTL_MEASURE_MANAGER_is_a_cylinder(tag_t tag) {
  const Kind k = KindOf(tag);
  return k.type == kServiceSolid && k.subtype == RM_solid_face && PX_face_ask_type(tag) == VX_CLASS_cyl;
}

// Cylindrical faces count as circular. A solid edge is settled by the class of its kernel curve
// and does not fall through to the evaluator, so an elliptical edge answers false.
bool JAUTL_MEASURE_MANAGER_is_circular(tag_t tag) {
  if (JAUTL_MEASURE_MANAGER_is_a_cylinder(tag)) return true;
  if (!JAUTL_MEASURE_MANAGER_tag_ok(tag)) return false;
  const Kind k = KindOf(tag);
  if (k.type == kServiceSolid && k.subtype == RM_solid_edge) {
    int curve = 0, cls = 0;
    const int edge = static_cast<int>(ES_solid_ask_kernvex_tag(tag));
    // Each query runs only if the one before succeeded, so a missing edge, a missing curve or a
    // kernel error ends in false.
    return edge && VX_EDGE_ask_curve(edge, &curve) == 0 && curve && VX_ENTITY_ask_class(curve, &cls) == 0 &&
           cls == VX_CLASS_circle;
  }
  OZ_CURVE_struct_s* c = EVC_initialize(tag);
  // The type has to be read before the evaluator is freed on the next line.
  const bool arc = c && c->type == 5;  // the evaluator's circle or arc
  EVC_free(c);
  return arc;
}

bool JAUTL_MEASURE_MANAGER_is_linear(tag_t tag) {
  const Kind k = KindOf(tag);
  return k.type == kLine || StraightEdge(tag);
}

bool JAUTL_MEASURE_MANAGER_valid_curve_array(tag_t part, int count, const tag_t* objects, bool refuse) {
  return ValidArray(part, count, objects, refuse, JAUTL_MEASURE_MANAGER_is_a_curve);
}
bool JAUTL_MEASURE_MANAGER_valid_face_array(tag_t part, int count, const tag_t* objects, bool refuse) {
  return ValidArray(part, count, objects, refuse, JAUTL_MEASURE_MANAGER_is_a_face);
}
bool JAUTL_MEASURE_MANAGER_valid_body_array(tag_t part, int count, const tag_t* objects, bool refuse) {
  return ValidArray(part, count, objects, refuse, JAUTL_MEASURE_MANAGER_is_a_body);
}

// Checks the objects of a distance for the given mode and returns 0 or the code of the first bad
// one. The local flag only chooses whether a bad object2 is reported as the second or the third
// object.
int JAUTL_MEASURE_MANAGER_distance_objects_ok(tag_t part, tag_t object1, tag_t object2, int mode, bool local) {
  const int second = local ? JAUTL_MEASURE_ERR_second_object : JAUTL_MEASURE_ERR_third_object;
  switch (mode) {
    case JAUTL_MEASURE_check_minimum:
      // Both orders are tried. For a line and a component set the first call passes because a line
      // is accepted with anything, and the swapped call fails because a component set needs
      // another one, so object2 is blamed.
      if (!MinimumPair(object1, object2)) return JAUTL_MEASURE_ERR_first_object;
      return MinimumPair(object2, object1) ? 0 : second;
    case JAUTL_MEASURE_check_maximum: {
      const tag_t objects[2] = {object1, object2};
      const int codes[2] = {JAUTL_MEASURE_ERR_first_object, second};
      // Here each object is judged alone, with no pairing rule. Facets, polygons and component
      // sets are not in the list and are refused.
      for (int i = 0; i < 2; ++i) {
        const Kind k = KindOf(objects[i]);
        if (k.type < 0 || !InPartOrOccurrence(part, objects[i]) ||
            !OneOf(k.type, {kServicePoint, kLine, kArc, kConic, kSpline, kPlane, 63, 65, kServiceSolid, kDatumAxis, kDatumPlane}))
          return codes[i];
      }
      return 0;
    }
    // Only object1 matters for a radial distance; object2 is not looked at.
    case JAUTL_MEASURE_check_radial: {
      const bool kind = JAUTL_MEASURE_MANAGER_is_a_curve(object1) || JAUTL_MEASURE_MANAGER_is_a_cylinder(object1);
      // No polygon edges here: a circular object is one the evaluator or the kernel calls so.
      const bool ok = kind && InPartOrOccurrence(part, object1) && JAUTL_MEASURE_MANAGER_is_circular(object1);
      return ok ? 0 : JAUTL_MEASURE_ERR_first_object;
    }
    // A mode without a case of its own accepts the objects unchecked.
    default:
      return 0;
  }
}

int JAUTL_MEASURE_MANAGER_angle_objects_ok(tag_t part, tag_t object1, tag_t object2, bool lenient, bool true_angle) {
  if (!AngleObject(part, object1, lenient, true_angle)) return JAUTL_MEASURE_ERR_first_object;
  if (!AngleObject(part, object2, lenient, true_angle)) return JAUTL_MEASURE_ERR_second_object;
  return 0;
}

// The points are tested in the order base, end1, end2, and the code tells which one failed first.
// They must be point entities, not merely objects that have a position.
int JAUTL_MEASURE_MANAGER_point_objects_ok(tag_t part, tag_t base, tag_t end1, tag_t end2) {
  const tag_t points[3] = {base, end1, end2};
  const int codes[3] = {JAUTL_MEASURE_ERR_first_object, JAUTL_MEASURE_ERR_second_object, JAUTL_MEASURE_ERR_third_object};
  for (int i = 0; i < 3; ++i)
    if (KindOf(points[i]).type != kServicePoint || !InPartOrOccurrence(part, points[i])) return codes[i];
  return 0;
}

// A zero direction has the unknown kind and is refused, so the projected edits always need a real
// direction object.
int JAUTL_MEASURE_MANAGER_direction_ok(tag_t direction) {
  return KindOf(direction).type == kDirection ? 0 : JAUTL_MEASURE_ERR_third_object;
}

// Allocates both arrays with at least one entry, so a count of zero still yields blocks that can
// be freed. The caller owns them and releases them with SM_free, as MappedObjects does. The
// objects are copied unchanged and every transform is 0.
void JAUTL_MEASURE_MANAGER_map_possible_occurrence(int count, const tag_t* objects, bool force, tag_t** mapped,
                                                   tag_t** transforms) {
  *mapped = static_cast<tag_t*>(SM_alloc((count > 0 ? count : 1) * sizeof(tag_t)));
  *transforms = static_cast<tag_t*>(SM_alloc((count > 0 ? count : 1) * sizeof(tag_t)));
  for (int i = 0; i < count; ++i) {
    tag_t object = objects[i];
    tag_t context = 0;
    // One part: no object lies outside the work context, so no assembly
    // transform is made; a part occurrence is taken as it is.
    if (!OCC_is_part_occurrence(object) && (OCC_is_occurrence(object) || force))
      IP_is_object_not_in_work_context(object, &context);
    (*mapped)[i] = object;
    (*transforms)[i] = 0;
  }
}

}  // extern "C"

namespace Vorn {
namespace Measure {

// Gives 0 when the feature has no smart object; SettingsOf takes that as a request for the
// defaults.
tag_t FirstSoOf(FEATURE_RECORD* record) {
  int n = 0;
  PoolArray<unsigned> sos;
  MEASURE__ask_so_of_frec(record, &n, sos.out());
  return n > 0 ? sos[0] : 0;
}

// Owns the two arrays from the mapping until destruction, so each return path of an adapter frees
// them without further code.
MappedObjects::MappedObjects(int count, const tag_t* in) {
  JAUTL_MEASURE_MANAGER_map_possible_occurrence(count, in, false, &objects, &transforms);
}

MappedObjects::~MappedObjects() {
  SM_free(objects);
  SM_free(transforms);
}

}  // namespace Measure
}  // namespace Vorn
