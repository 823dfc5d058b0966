// Creators, definition setters and asks of the measure smart objects.

#include <algorithm>
#include <vector>

#include "document/part.h"
#include "entity_geometry.h"
#include "foundry/memory.h"
#include "geom.h"
#include "shapes/dirr.h"
#include "measure_so_internal.h"
#include "shapes/scalar.h"
#include "shapes/smart.h"
#include "smart_internal.h"

using namespace Vorn;
using namespace Vorn::Shapes;

namespace {

// Builds the definitions of measure smart objects, hands them over to be attached and evaluated,
// and reads them back. Helpers fill a fresh definition from the caller's arrays; a creator passes
// it to NewMeasure with an update option and a dimensionality, while a setter passes it to
// RedefineMeasure with the class the measure must already have. The creator and setters of one
// kind go through the same helper, so both write the same attributes. The asks find the definition
// through MeasureParmsOf and answer SHAPES_ERR_wrong_definition when the class does not fit. The
// last functions measure or inspect objects directly, with no smart object involved.
template <class T>
T* New(int classId) {
  return static_cast<T*>(NewMeasureParms(classId));
}

// A null objects array gives a definition without objects, not a failure; MeasureValue then counts
// it as missing an object, answers 0 and leaves the value alone. A non-null array must hold two
// tags.
SCALAR_parms* Pair(int classId, const tag_t objects[2], const tag_t xforms[2]) {
  SCALAR_parms* p = NewMeasureParms(classId);
  SetObjects(p, objects ? 2 : 0, objects, xforms);
  return p;
}

// Null help points are stored as 0. Such a definition can be built, but MeasureValue answers
// SHAPES_ERR_not_point for it once both objects are there.
SCALAR_local_dist_parms* Local(const tag_t objects[2], const tag_t xforms[2], const tag_t help[2]) {
  // The downcast holds only because the class id given to Pair names the same class as the cast;
  // the two must change together.
  auto* p = static_cast<SCALAR_local_dist_parms*>(Pair(SCALAR_local_dist_parmsClassId, objects, xforms));
  OM_set_tag(p, SCALAR_local_dist_parms::point0AttId, help ? help[0] : 0);
  OM_set_tag(p, SCALAR_local_dist_parms::point1AttId, help ? help[1] : 0);
  return p;
}

// The type is stored as given. MeasureValue compares extents along the vector for types 1 and 2
// and projects the nearest points for other values.
SCALAR_projected_dist_parms* Projected(const tag_t objects[2], const tag_t xforms[2], tag_t vector, int type) {
  auto* p = static_cast<SCALAR_projected_dist_parms*>(Pair(SCALAR_projected_dist_parmsClassId, objects, xforms));
  OM_set_tag(p, SCALAR_projected_dist_parms::dirAttId, vector);
  OM_set_int(p, SCALAR_projected_dist_parms::projection_typeAttId, type);
  return p;
}

SCALAR_angle_parms* Angle(const tag_t objects[2], const int qualifiers[2], const tag_t xforms[2], int option) {
  auto* p = static_cast<SCALAR_angle_parms*>(Pair(SCALAR_angle_parmsClassId, objects, xforms));
  // Both elements are written even without qualifiers, as 0. MeasureValue reverses an object's
  // direction for qualifier 3 alone, so 0 leaves it as it is.
  for (int i = 0; i < 2; ++i) OM_set_int_elem(p, SCALAR_angle_parms::qualifiersAttId, i, qualifiers ? qualifiers[i] : 0);
  OM_set_int(p, SCALAR_angle_parms::angle_optionAttId, option);
  return p;
}

// The order of the points matters: MeasureValue takes the first as the vertex and measures between
// the directions to the second and third. There are no transforms to pass, so they are stored as
// 0.
SCALAR_angle_3_pts_parms* Angle3(const tag_t points[3], int option) {
  auto* p = New<SCALAR_angle_3_pts_parms>(SCALAR_angle_3_pts_parmsClassId);
  SetObjects(p, points ? 3 : 0, points, nullptr);
  OM_set_int(p, SCALAR_angle_3_pts_parms::angle_optionAttId, option);
  return p;
}

// The count matters only with an array: count 4 and null objects still give an empty definition.
SCALAR_parms* List(int classId, int count, const tag_t* objects, const tag_t* xforms) {
  SCALAR_parms* p = NewMeasureParms(classId);
  SetObjects(p, objects ? count : 0, objects, xforms);
  return p;
}

// Value type 1 asks for the perimeter and other values for the area, as AreaValue reads it.
MEASURE_obj_parms* Area(int count, const tag_t* faces, const tag_t* xforms, int value_type, double accuracy) {
  auto* p = static_cast<MEASURE_obj_parms*>(List(SCALAR_area_property_parmsClassId, count, faces, xforms));
  OM_set_int(p, MEASURE_obj_parms::m_valueTypeAttId, value_type);
  OM_set_real(p, MEASURE_obj_parms::accuracyAttId, accuracy);
  return p;
}

// Length of the stored accuracy array. For accuracy types other than 1 the caller's array must
// hold this many values, because Mass reads them all.
constexpr int kAccuracyValues = 11;

SCALAR_mass_property_parms* Mass(int count, const tag_t* bodies, const tag_t* xforms, int value_type, int units,
                                 int accuracy_type, const double* values) {
  auto* p = static_cast<SCALAR_mass_property_parms*>(List(SCALAR_mass_property_parmsClassId, count, bodies, xforms));
  OM_set_int(p, MEASURE_obj_parms::m_valueTypeAttId, value_type);
  OM_set_int(p, SCALAR_mass_property_parms::units_codeAttId, units);
  OM_set_int(p, SCALAR_mass_property_parms::accuracy_typeAttId, accuracy_type);
  // The array gets its length before the loop below writes elements into it. Null values give
  // length 0, which the ask later reports as a null array.
  OM_vset_array_length(p, SCALAR_mass_property_parms::accuracy_valuesAttId, values ? kAccuracyValues : 0, 0);
  // Accuracy type 1 passes its one accuracy; the others eleven tolerances.
  const int given = accuracy_type == 1 ? 1 : kAccuracyValues;
  // All eleven slots are written, but with accuracy type 1 only values[0] is read, so a caller may
  // pass a single number: 0.01 is stored as 0.01 followed by ten zeros.
  for (int i = 0; values && i < kAccuracyValues; ++i)
    OM_set_real_elem(p, SCALAR_mass_property_parms::accuracy_valuesAttId, i, i < given ? values[i] : 0.0);
  // The first accuracy is also kept in the attribute that area definitions use; without values it
  // is not written.
  if (values) OM_set_real(p, MEASURE_obj_parms::accuracyAttId, values[0]);
  return p;
}

// Dimensionalities as NewMeasure takes them. Radii and perimeters count as lengths, while areas
// and all mass properties go in as plain.
enum { kPlain = 0, kLength = 1, kAngle = 5 };

// Copes with a null definition and with fewer than two objects: with one object out[1] stays 0.
void Pair2(const SCALAR_parms* p, tag_t out[2], bool xforms) {
  out[0] = out[1] = 0;
  for (int i = 0; p && i < 2 && i < p->ObjectCount(); ++i) out[i] = xforms ? p->Xform(i) : p->Object(i);
}

// The outputs are zeroed before the class is checked, so a measure of another kind leaves 0, 0 and
// not the caller's old contents.
int AskPair(tag_t so, int classId, tag_t out[2], bool xforms) {
  out[0] = out[1] = 0;
  const SCALAR_parms* p = MeasureParmsOf(so, classId);
  if (!p) return SHAPES_ERR_wrong_definition;
  Pair2(p, out, xforms);
  return 0;
}

// The copy is SM_alloc memory that passes to the caller, to be released with SM_free. An empty
// list gives null, without an allocation.
tag_t* CopyTags(const std::vector<tag_t>& v) {
  if (v.empty()) return nullptr;
  auto* out = static_cast<tag_t*>(SM_alloc(v.size() * sizeof(tag_t)));
  std::copy(v.begin(), v.end(), out);
  return out;
}

// Either array pointer may be null when the caller does not want that list; count may not be.
int AskList(tag_t so, int classId, int* count, tag_t** objects, tag_t** xforms) {
  *count = 0;
  // Cleared ahead of the lookup, so after an error there is nothing for the caller to release.
  if (objects) *objects = nullptr;
  if (xforms) *xforms = nullptr;
  const SCALAR_parms* p = MeasureParmsOf(so, classId);
  if (!p) return SHAPES_ERR_wrong_definition;
  const std::vector<tag_t> o = ObjectsOf(p), x = XformsOf(p);
  *count = static_cast<int>(o.size());
  if (objects) *objects = CopyTags(o);
  if (xforms) *xforms = CopyTags(x);
  return 0;
}

}  // namespace

extern "C" {

tag_t SCALAR_create_minimum_distance(tag_t part, int option, const tag_t objects[2], const tag_t xforms[2]) {
  return NewMeasure(part, Pair(SCALAR_distance_parmsClassId, objects, xforms), option, kLength);
}
tag_t SCALAR_create_local_dist(tag_t part, int option, const tag_t objects[2], const tag_t xforms[2],
                               const tag_t help_points[2]) {
  return NewMeasure(part, Local(objects, xforms, help_points), option, kLength);
}
tag_t SCALAR_create_projected_dist(tag_t part, int option, const tag_t objects[2], const tag_t xforms[2],
                                   tag_t vector, int projection_type) {
  return NewMeasure(part, Projected(objects, xforms, vector, projection_type), option, kLength);
}
tag_t SCALAR_create_maximum_distance(tag_t part, int option, const tag_t objects[2], const tag_t xforms[2]) {
  return NewMeasure(part, Pair(SCALAR_max_dist_parmsClassId, objects, xforms), option, kLength);
}
// Component sets take no transforms, so the definition stores 0 for them.
tag_t SCALAR_create_dist_comp_sets(tag_t part, int option, const tag_t sets[2]) {
  return NewMeasure(part, Pair(SCALAR_dist_comp_sets_parmsClassId, sets, nullptr), option, kLength);
}
tag_t SCALAR_create_angle_2_objects_new(tag_t part, int option, const tag_t objects[2], const int qualifiers[2],
                                        const tag_t xforms[2], int angle_option) {
  return NewMeasure(part, Angle(objects, qualifiers, xforms, angle_option), option, kAngle);
}
tag_t SCALAR_create_angle_3_pts(tag_t part, int option, const tag_t points[3], int angle_option) {
  return NewMeasure(part, Angle3(points, angle_option), option, kAngle);
}
tag_t SCALAR_create_length(tag_t part, int option, int count, const tag_t* curves, const tag_t* xforms) {
  return NewMeasure(part, List(SCALAR_length_parmsClassId, count, curves, xforms), option, kLength);
}
tag_t SCALAR_create_arc_radius(tag_t part, int option, tag_t arc, tag_t xform, logical arc_flag) {
  // The addresses of the arguments serve as arrays of one. The definition therefore has one entry
  // even when arc is 0, and MeasureValue then finds the object missing.
  SCALAR_parms* p = List(SCALAR_arc_radius_parmsClassId, 1, &arc, &xform);
  // The flag has to be in the definition before NewMeasure takes and evaluates it.
  OM_set_logical(p, SCALAR_arc_radius_parms::arc_flagAttId, arc_flag);
  return NewMeasure(part, p, option, kLength);
}
tag_t SCALAR_create_area_property(tag_t part, int option, int count, const tag_t* faces, const tag_t* xforms,
                                  int value_type, double accuracy) {
  // Only the perimeter, value type 1, has a length's dimensionality.
  return NewMeasure(part, Area(count, faces, xforms, value_type, accuracy), option, value_type == 1 ? kLength : kPlain);
}
// MeasureValue accepts value types 0 to 4, 40 and 41; with another type the evaluation fails and
// the creator answers 0. accuracy_values may be null.
tag_t SCALAR_create_mass_property(tag_t part, int option, int count, const tag_t* bodies, const tag_t* xforms,
                                  int value_type, int units_code, int accuracy_type, const double* accuracy_values) {
  return NewMeasure(part, Mass(count, bodies, xforms, value_type, units_code, accuracy_type, accuracy_values), option,
                    kPlain);
}

// Serves several distance classes: the new definition is built in the class the measure already
// has, so a maximum distance does not turn into a minimum one.
int SCALAR_distance_set_definition(tag_t so, int option, const tag_t objects[2], const tag_t xforms[2]) {
  // A local or projected distance keeps its kind and its own data.
  if (auto* l = static_cast<SCALAR_local_dist_parms*>(MeasureParmsOf(so, SCALAR_local_dist_parmsClassId))) {
    // The caller has no argument for help points here, so they are carried over from the current
    // definition; passing null to Local would store 0 and make the measure impossible to evaluate.
    const tag_t help[2] = {l->point0, l->point1};
    return RedefineMeasure(so, SCALAR_local_dist_parmsClassId, Local(objects, xforms, help), option);
  }
  // The direction and projection type are read from the current definition while the new one is
  // being built, before RedefineMeasure puts it in place.
  if (auto* p = static_cast<SCALAR_projected_dist_parms*>(MeasureParmsOf(so, SCALAR_projected_dist_parmsClassId)))
    return RedefineMeasure(so, SCALAR_projected_dist_parmsClassId, Projected(objects, xforms, p->dir, p->projection_type),
                           option);
  // These kinds hold nothing beyond objects and transforms, so Pair rebuilds them completely. The
  // first class that matches is used for both the check and the new definition.
  for (int cls : {SCALAR_distance_parmsClassId, SCALAR_max_dist_parmsClassId, SCALAR_dist_comp_sets_parmsClassId})
    if (MeasureParmsOf(so, cls)) return RedefineMeasure(so, cls, Pair(cls, objects, xforms), option);
  return SHAPES_ERR_wrong_definition;
}
// Unlike SCALAR_distance_set_definition, this replaces the help points too; null ones are stored
// as 0 and the old ones are not kept.
int SCALAR_local_dist_set_definition(tag_t so, int option, const tag_t objects[2], const tag_t xforms[2],
                                     const tag_t help_points[2]) {
  return RedefineMeasure(so, SCALAR_local_dist_parmsClassId, Local(objects, xforms, help_points), option);
}
int SCALAR_projected_dist_set_definition(tag_t so, int option, const tag_t objects[2], const tag_t xforms[2],
                                         tag_t vector, int projection_type) {
  return RedefineMeasure(so, SCALAR_projected_dist_parmsClassId, Projected(objects, xforms, vector, projection_type),
                         option);
}
int SCALAR_max_dist_set_definition(tag_t so, int option, const tag_t objects[2], const tag_t xforms[2]) {
  return RedefineMeasure(so, SCALAR_max_dist_parmsClassId, Pair(SCALAR_max_dist_parmsClassId, objects, xforms), option);
}
int SCALAR_dist_component_sets_set_definition(tag_t so, int option, const tag_t sets[2]) {
  return RedefineMeasure(so, SCALAR_dist_comp_sets_parmsClassId, Pair(SCALAR_dist_comp_sets_parmsClassId, sets, nullptr),
                         option);
}
int SCALAR_angle_set_definition(tag_t so, int option, const tag_t objects[2], const int qualifiers[2],
                                const tag_t xforms[2]) {
  // The signature has no angle option, so the current one must be read and kept. That is why the
  // class is checked here already and not left to RedefineMeasure.
  auto* old = static_cast<SCALAR_angle_parms*>(MeasureParmsOf(so, SCALAR_angle_parmsClassId));
  if (!old) return SHAPES_ERR_wrong_definition;
  return RedefineMeasure(so, SCALAR_angle_parmsClassId, Angle(objects, qualifiers, xforms, old->angle_option), option);
}
int SCALAR_angle_3_pts_set_definition(tag_t so, int option, const tag_t points[3], int angle_option) {
  return RedefineMeasure(so, SCALAR_angle_3_pts_parmsClassId, Angle3(points, angle_option), option);
}
// The given curves replace the whole list; nothing is added to the old one.
int SCALAR_length_set_definitions(tag_t so, int option, int count, const tag_t* curves, const tag_t* xforms) {
  return RedefineMeasure(so, SCALAR_length_parmsClassId, List(SCALAR_length_parmsClassId, count, curves, xforms),
                         option);
}
int SCALAR_arc_radius_set_definition(tag_t so, int option, tag_t arc, tag_t xform) {
  // The arc flag is not an argument either, so it is copied from the current definition, which
  // therefore has to be found first.
  auto* old = static_cast<SCALAR_arc_radius_parms*>(MeasureParmsOf(so, SCALAR_arc_radius_parmsClassId));
  if (!old) return SHAPES_ERR_wrong_definition;
  SCALAR_parms* p = List(SCALAR_arc_radius_parmsClassId, 1, &arc, &xform);
  OM_set_logical(p, SCALAR_arc_radius_parms::arc_flagAttId, old->arc_flag);
  return RedefineMeasure(so, SCALAR_arc_radius_parmsClassId, p, option);
}
int SCALAR_area_property_set_definitions(tag_t so, int option, int count, const tag_t* faces, const tag_t* xforms,
                                         int value_type, double accuracy) {
  return RedefineMeasure(so, SCALAR_area_property_parmsClassId, Area(count, faces, xforms, value_type, accuracy),
                         option);
}
// The definition is built anew, so null accuracy_values leave it with an empty array instead of
// the earlier accuracies.
int SCALAR_mass_property_set_definitions(tag_t so, int option, int count, const tag_t* bodies, const tag_t* xforms,
                                         int value_type, int units_code, int accuracy_type,
                                         const double* accuracy_values) {
  return RedefineMeasure(so, SCALAR_mass_property_parmsClassId,
                         Mass(count, bodies, xforms, value_type, units_code, accuracy_type, accuracy_values), option);
}

int SCALAR_distance_ask_objects(tag_t so, tag_t objects[2]) {
  return AskPair(so, SCALAR_distance_parmsClassId, objects, false);
}
int SCALAR_distance_ask_xforms(tag_t so, tag_t xforms[2]) {
  return AskPair(so, SCALAR_distance_parmsClassId, xforms, true);
}
int SCALAR_ask_local_dist(tag_t so, tag_t objects[2], tag_t xforms[2], tag_t help_points[2]) {
  help_points[0] = help_points[1] = 0;
  // This first ask settles that the class is right. The code of the second ask can then be
  // ignored, and the lookup after it needs no null check.
  if (int code = AskPair(so, SCALAR_local_dist_parmsClassId, objects, false)) return code;
  AskPair(so, SCALAR_local_dist_parmsClassId, xforms, true);
  auto* l = static_cast<SCALAR_local_dist_parms*>(MeasureParmsOf(so, SCALAR_local_dist_parmsClassId));
  help_points[0] = l->point0;
  help_points[1] = l->point1;
  return 0;
}
int SCALAR_max_dist_ask_objects(tag_t so, tag_t objects[2]) {
  return AskPair(so, SCALAR_max_dist_parmsClassId, objects, false);
}
int SCALAR_max_dist_ask_xforms(tag_t so, tag_t xforms[2]) { return AskPair(so, SCALAR_max_dist_parmsClassId, xforms, true); }
int SCALAR_dist_component_sets_ask_objects(tag_t so, tag_t sets[2]) {
  return AskPair(so, SCALAR_dist_comp_sets_parmsClassId, sets, false);
}
int SCALAR_angle_ask_objects(tag_t so, tag_t objects[2]) { return AskPair(so, SCALAR_angle_parmsClassId, objects, false); }
int SCALAR_angle_ask_xforms(tag_t so, tag_t xforms[2]) { return AskPair(so, SCALAR_angle_parmsClassId, xforms, true); }
int SCALAR_angle_ask_qualifiers(tag_t so, int qualifiers[2]) {
  qualifiers[0] = qualifiers[1] = 0;
  auto* p = static_cast<SCALAR_angle_parms*>(MeasureParmsOf(so, SCALAR_angle_parmsClassId));
  if (!p) return SHAPES_ERR_wrong_definition;
  qualifiers[0] = p->qualifiers[0];
  qualifiers[1] = p->qualifiers[1];
  return 0;
}
// The points array is required, while angle_option may be null.
int SCALAR_angle_3_pts_ask_objects(tag_t so, tag_t points[3], int* angle_option) {
  points[0] = points[1] = points[2] = 0;
  if (angle_option) *angle_option = 0;
  auto* p = static_cast<SCALAR_angle_3_pts_parms*>(MeasureParmsOf(so, SCALAR_angle_3_pts_parmsClassId));
  if (!p) return SHAPES_ERR_wrong_definition;
  // The count bounds the loop because a definition made from null points holds no objects; the
  // points then stay 0 and the answer is still 0.
  for (int i = 0; i < 3 && i < p->ObjectCount(); ++i) points[i] = p->Object(i);
  if (angle_option) *angle_option = p->angle_option;
  return 0;
}
// Both arrays are copies that the caller releases with SM_free.
int SCALAR_length_ask_objects(tag_t so, int* count, tag_t** curves, tag_t** xforms) {
  return AskList(so, SCALAR_length_parmsClassId, count, curves, xforms);
}
int SCALAR_arc_radius_ask_objects(tag_t so, tag_t* arc, tag_t* xform) {
  *arc = *xform = 0;
  const SCALAR_parms* p = MeasureParmsOf(so, SCALAR_arc_radius_parmsClassId);
  if (!p) return SHAPES_ERR_wrong_definition;
  // A definition without objects answers 0 with both tags 0, so the caller has to look at the tags
  // as well as the code.
  if (p->ObjectCount() > 0) *arc = p->Object(0), *xform = p->Xform(0);
  return 0;
}
int SCALAR_area_property_ask_objects(tag_t so, int* count, tag_t** faces, tag_t** xforms, int* value_type,
                                     double* accuracy) {
  *value_type = 0;
  *accuracy = 0.0;
  // Success means the class fits, so the definition looked up next is not null. On an error the
  // value type and accuracy keep the zeros set above.
  if (int code = AskList(so, SCALAR_area_property_parmsClassId, count, faces, xforms)) return code;
  auto* p = static_cast<MEASURE_obj_parms*>(MeasureParmsOf(so, SCALAR_area_property_parmsClassId));
  *value_type = p->m_valueType;
  *accuracy = p->accuracy;
  return 0;
}
int SCALAR_mass_property_ask_objects(tag_t so, int* count, tag_t** bodies, tag_t** xforms, int* value_type,
                                     int* units_code, int* accuracy_type, double** accuracy_values) {
  *value_type = *units_code = *accuracy_type = 0;
  if (accuracy_values) *accuracy_values = nullptr;
  if (int code = AskList(so, SCALAR_mass_property_parmsClassId, count, bodies, xforms)) return code;
  auto* p = static_cast<SCALAR_mass_property_parms*>(MeasureParmsOf(so, SCALAR_mass_property_parmsClassId));
  *value_type = p->m_valueType;
  *units_code = p->units_code;
  *accuracy_type = p->accuracy_type;
  // The length is read from the definition; Mass writes 11 or 0. With accuracy type 1 the caller
  // still gets eleven numbers, the last ten being 0.0.
  const int n = OM_vask_array_length(p, SCALAR_mass_property_parms::accuracy_valuesAttId);
  // Without stored accuracies the output stays null; otherwise the array is the caller's to
  // release with SM_free.
  if (accuracy_values && n > 0) {
    *accuracy_values = static_cast<double*>(SM_alloc(n * sizeof(double)));
    for (int i = 0; i < n; ++i)
      (*accuracy_values)[i] = OM_ask_real_elem(p, SCALAR_mass_property_parms::accuracy_valuesAttId, i);
  }
  return 0;
}

int MEASURE_calculate_area_property(int count, const tag_t* faces, int value_type, double* value) {
  *value = 0.0;
  std::vector<int> topols;
  for (int i = 0; i < count; ++i) {
    // A null array with a positive count ends here with SHAPES_ERR_no_surface. A count of 0 passes
    // the loop, and AreaValue then answers SHAPES_ERR_not_measured.
    const int k = faces ? KernelTopolOf(faces[i]) : 0;
    if (!k) return SHAPES_ERR_no_surface;
    topols.push_back(k);
  }
  double p2k = 1.0, k2p = 1.0;
  // With no measure to give a part, the scale comes from the work part; MeasureValue uses the part
  // of the smart object instead.
  PART_ask_kv_scale_factors(CONTEXT_ask_work_part(), &k2p, &p2k);
  // AreaValue writes the value only when it succeeds, so after a failure it is still 0.0.
  return Error::KernelCode([&] { return AreaValue(topols, p2k, value_type, value); });
}

// The eight values come in the order MassValues fills them: surface area first, centroid last.
int MEASURE_calculate_mass_properties(int count, const tag_t* bodies, double values[8]) {
  for (int i = 0; i < 8; ++i) values[i] = 0.0;
  std::vector<int> topols;
  for (int i = 0; i < count; ++i) {
    const int k = bodies ? KernelTopolOf(bodies[i]) : 0;
    // One body without a kernel topology fails the whole call, and the values stay 0; no partial
    // sum is given.
    if (!k) return SHAPES_ERR_not_measured;
    topols.push_back(k);
  }
  double p2k = 1.0, k2p = 1.0;
  PART_ask_kv_scale_factors(CONTEXT_ask_work_part(), &k2p, &p2k);
  return Error::KernelCode([&] { return MassValues(topols, p2k, values); });
}

// Tries planar data, then a direction object, then linear data; the first that fits decides.
logical MEASURE_ask_point_and_direction(tag_t object, double point[3], double direction[3], logical* planar) {
  *planar = false;
  if (!object) return false;
  if (PlanarData(object, point, direction)) {
    *planar = true;
    // planar is already true here and stays so even when the direction is too short to normalize,
    // so callers must test the returned value before using the direction.
    return unit(direction, kZeroLength, direction);
  }
  // A direction object whose point or direction cannot be read is not an error; it falls through
  // to LinearData.
  if (DIRR_is_dirr(object) && DIRR_ask_point(object, point) == 0 && DIRR_ask_direction(object, direction) == 0)
    return unit(direction, kZeroLength, direction);
  return LinearData(object, point, direction);
}

// Only LinearData decides; the point and direction it fills are dropped.
logical MEASURE_check_centerline(tag_t object) {
  double p[3], d[3];
  return object && LinearData(object, p, d);
}

}  // extern "C"
