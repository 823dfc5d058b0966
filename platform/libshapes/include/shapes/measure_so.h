#pragma once
// Measure smart objects: scalars (entity type 214) whose value is measured
// from their defining objects, each object held with one assembly transform
// (0: the object in place; one part here, so every transform is the
// identity). The update evaluates them after their parents; a measure whose
// value changes hands it at once to the expressions whose formulas name it
// (document/exp_measure.h). A measure is named by MEASURE_create_scalar_name
// ("Measure<n>"), and that name is the formula text of its expressions.
//
// Values are in part units: lengths, areas, volumes in the part's length
// unit and its square and cube; angles in degrees.

#include "foundry/containers.h"
#include "foundry/om.h"
#include "foundry/types.h"

namespace Vorn {

extern int SCALAR_parmsClassId, SCALAR_distance_parmsClassId, SCALAR_local_dist_parmsClassId,
    SCALAR_projected_dist_parmsClassId, SCALAR_max_dist_parmsClassId, SCALAR_dist_comp_sets_parmsClassId,
    SCALAR_angle_parmsClassId, SCALAR_angle_3_pts_parmsClassId, SCALAR_length_parmsClassId,
    SCALAR_arc_radius_parmsClassId, MEASURE_obj_parmsClassId, SCALAR_area_property_parmsClassId,
    SCALAR_mass_property_parmsClassId;

// Base of the measure definitions: the defining objects, one transform each,
// and the measure's name.
class SCALAR_parms : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::SCALAR_parms"; }
  static OM::AttributeId objectsAttId, xformsAttId, nameAttId;
  OM::TagVla* objects;
  OM::TagVla* xforms;
  OM::ValueVla* name;
  int ObjectCount() const;
  tag_t Object(int i) const;
  tag_t Xform(int i) const;  // 0 past the transforms held
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(SCALAR_parms); }

 protected:
  SCALAR_parms(int memoryType, void* context) : SubObject(memoryType, context) {}
};

#define VORN_MEASURE_PARMS_CLASS(Class, Base, ...)                                      \
  class Class : public Base {                                                          \
   public:                                                                             \
    static int& ThisClassId;                                                           \
    static const char* ThisClassName() { return "Vorn::" #Class; }                     \
    __VA_ARGS__ static OM::Object* Create(void* memory, int type, void* context);          \
    static size_t Size(void*) { return sizeof(Class); }                                \
                                                                                       \
   protected:                                                                          \
    Class(int memoryType, void* context) : Base(memoryType, context) {}                \
  };

// Minimum distance of two objects.
VORN_MEASURE_PARMS_CLASS(SCALAR_distance_parms, SCALAR_parms, )
// Distance of the two objects' points nearest the help points point0, point1.
VORN_MEASURE_PARMS_CLASS(SCALAR_local_dist_parms, SCALAR_distance_parms,
                         static OM::AttributeId point0AttId, point1AttId; tag_t point0; tag_t point1;)
// Along the direction dir: 1 minimum clearance, 2 maximum clearance, else
// the minimum distance's span along it.
VORN_MEASURE_PARMS_CLASS(SCALAR_projected_dist_parms, SCALAR_distance_parms,
                         static OM::AttributeId dirAttId, projection_typeAttId; tag_t dir; int projection_type;)
// Largest distance of two objects (not a distance measure).
VORN_MEASURE_PARMS_CLASS(SCALAR_max_dist_parms, SCALAR_parms, )
// Minimum distance of two component sets.
VORN_MEASURE_PARMS_CLASS(SCALAR_dist_comp_sets_parms, SCALAR_parms, )
// Angle of two objects: qualifiers 0 none, 2 start point, 3 end point;
// angle option 0 inner, 1 outer, 2 inner true, 3 outer true.
VORN_MEASURE_PARMS_CLASS(SCALAR_angle_parms, SCALAR_parms,
                         static OM::AttributeId qualifiersAttId, angle_optionAttId; int qualifiers[2];
                         int angle_option;)
// Angle at the first of three points between the other two.
VORN_MEASURE_PARMS_CLASS(SCALAR_angle_3_pts_parms, SCALAR_parms,
                         static OM::AttributeId angle_optionAttId; int angle_option;)
// Sum of the curves' lengths.
VORN_MEASURE_PARMS_CLASS(SCALAR_length_parms, SCALAR_parms, )
// Radius of an arc, circular edge or cylindrical face.
VORN_MEASURE_PARMS_CLASS(SCALAR_arc_radius_parms, SCALAR_parms,
                         static OM::AttributeId arc_flagAttId; logical arc_flag;)
// Face and body properties: the value type picks the property.
VORN_MEASURE_PARMS_CLASS(MEASURE_obj_parms, SCALAR_parms,
                         static OM::AttributeId m_valueTypeAttId, accuracyAttId; double accuracy; int m_valueType;)
// Faces: value type 0 area, 1 perimeter.
VORN_MEASURE_PARMS_CLASS(SCALAR_area_property_parms, MEASURE_obj_parms, )
// Bodies: value type 0 surface area, 1 volume, 2 mass, 3 or 40 radius of
// gyration, 4 or 41 weight; the units code, accuracy type and values are
// kept as given.
VORN_MEASURE_PARMS_CLASS(SCALAR_mass_property_parms, MEASURE_obj_parms,
                         static OM::AttributeId accuracy_valuesAttId, units_codeAttId, accuracy_typeAttId;
                         OM::ValueVla* accuracy_values; int units_code; int accuracy_type;)

#undef VORN_MEASURE_PARMS_CLASS

}  // namespace Vorn

extern "C" {

enum MEASURE_so_error_e {
  SHAPES_ERR_not_measured = 1700110,  // the objects give no value of this kind
};

// Creators: a new measure in the part (0: the work part), evaluated once;
// the update option as SO_update_option_t. Every creator answers 0 (nothing
// made) when the first evaluation fails or an input is refused.
tag_t SCALAR_create_minimum_distance(tag_t part, int update_option, const tag_t objects[2], const tag_t xforms[2]);
tag_t SCALAR_create_local_dist(tag_t part, int update_option, const tag_t objects[2], const tag_t xforms[2],
                               const tag_t help_points[2]);
tag_t SCALAR_create_projected_dist(tag_t part, int update_option, const tag_t objects[2], const tag_t xforms[2],
                                   tag_t vector, int projection_type);
tag_t SCALAR_create_maximum_distance(tag_t part, int update_option, const tag_t objects[2], const tag_t xforms[2]);
tag_t SCALAR_create_dist_comp_sets(tag_t part, int update_option, const tag_t sets[2]);
tag_t SCALAR_create_angle_2_objects_new(tag_t part, int update_option, const tag_t objects[2],
                                        const int qualifiers[2], const tag_t xforms[2], int angle_option);
tag_t SCALAR_create_angle_3_pts(tag_t part, int update_option, const tag_t points[3], int angle_option);
tag_t SCALAR_create_length(tag_t part, int update_option, int count, const tag_t* curves, const tag_t* xforms);
tag_t SCALAR_create_arc_radius(tag_t part, int update_option, tag_t arc, tag_t xform, logical arc_flag);
tag_t SCALAR_create_area_property(tag_t part, int update_option, int count, const tag_t* faces,
                                  const tag_t* xforms, int value_type, double accuracy);
tag_t SCALAR_create_mass_property(tag_t part, int update_option, int count, const tag_t* bodies,
                                  const tag_t* xforms, int value_type, int units_code, int accuracy_type,
                                  const double* accuracy_values);

// Definition setters: the measure takes the new objects (zero objects are
// accepted: the value stays until objects are given) and is evaluated; on a
// failed evaluation the old definition comes back. Codes: 0;
// SHAPES_ERR_wrong_definition for a measure of another kind; the evaluation's.
int SCALAR_distance_set_definition(tag_t so, int update_option, const tag_t objects[2], const tag_t xforms[2]);
int SCALAR_local_dist_set_definition(tag_t so, int update_option, const tag_t objects[2], const tag_t xforms[2],
                                     const tag_t help_points[2]);
int SCALAR_projected_dist_set_definition(tag_t so, int update_option, const tag_t objects[2],
                                         const tag_t xforms[2], tag_t vector, int projection_type);
int SCALAR_max_dist_set_definition(tag_t so, int update_option, const tag_t objects[2], const tag_t xforms[2]);
int SCALAR_dist_component_sets_set_definition(tag_t so, int update_option, const tag_t sets[2]);
int SCALAR_angle_set_definition(tag_t so, int update_option, const tag_t objects[2], const int qualifiers[2],
                                const tag_t xforms[2]);
int SCALAR_angle_3_pts_set_definition(tag_t so, int update_option, const tag_t points[3], int angle_option);
int SCALAR_length_set_definitions(tag_t so, int update_option, int count, const tag_t* curves,
                                  const tag_t* xforms);
int SCALAR_arc_radius_set_definition(tag_t so, int update_option, tag_t arc, tag_t xform);
int SCALAR_area_property_set_definitions(tag_t so, int update_option, int count, const tag_t* faces,
                                         const tag_t* xforms, int value_type, double accuracy);
int SCALAR_mass_property_set_definitions(tag_t so, int update_option, int count, const tag_t* bodies,
                                         const tag_t* xforms, int value_type, int units_code, int accuracy_type,
                                         const double* accuracy_values);

// Asks: outputs cleared first; arrays are SM_ arrays the caller frees.
// Codes: 0; SHAPES_ERR_wrong_definition.
int SCALAR_distance_ask_objects(tag_t so, tag_t objects[2]);
int SCALAR_distance_ask_xforms(tag_t so, tag_t xforms[2]);
int SCALAR_ask_local_dist(tag_t so, tag_t objects[2], tag_t xforms[2], tag_t help_points[2]);
int SCALAR_max_dist_ask_objects(tag_t so, tag_t objects[2]);
int SCALAR_max_dist_ask_xforms(tag_t so, tag_t xforms[2]);
int SCALAR_dist_component_sets_ask_objects(tag_t so, tag_t sets[2]);
int SCALAR_angle_ask_objects(tag_t so, tag_t objects[2]);
int SCALAR_angle_ask_xforms(tag_t so, tag_t xforms[2]);
int SCALAR_angle_ask_qualifiers(tag_t so, int qualifiers[2]);
int SCALAR_angle_3_pts_ask_objects(tag_t so, tag_t points[3], int* angle_option);
int SCALAR_length_ask_objects(tag_t so, int* count, tag_t** curves, tag_t** xforms);
int SCALAR_arc_radius_ask_objects(tag_t so, tag_t* arc, tag_t* xform);
int SCALAR_area_property_ask_objects(tag_t so, int* count, tag_t** faces, tag_t** xforms, int* value_type,
                                     double* accuracy);
int SCALAR_mass_property_ask_objects(tag_t so, int* count, tag_t** bodies, tag_t** xforms, int* value_type,
                                     int* units_code, int* accuracy_type, double** accuracy_values);

// Kind tests (a local or projected distance is a distance; a maximum
// distance and a component-set distance are not).
logical SCALAR_is_measure_so(tag_t so);
logical SCALAR_is_distance_so(tag_t so);
logical SCALAR_is_local_dist_so(tag_t so);
logical SCALAR_is_projected_dist_so(tag_t so);
logical SCALAR_is_max_dist_so(tag_t so);
logical SCALAR_is_dist_comp_sets_so(tag_t so);
logical SCALAR_is_angle_so(tag_t so);
logical SCALAR_is_angle_3_pts_so(tag_t so);
logical SCALAR_is_length_so(tag_t so);
logical SCALAR_is_arc_radius_so(tag_t so);
logical SCALAR_is_area_property_so(tag_t so);
logical SCALAR_is_mass_property_so(tag_t so);

// The measure's parents (defining objects, their transforms, help points and
// direction) into the set. Codes: 0; SHAPES_ERR_wrong_definition.
int SCALAR__ask_parents_of_measure_so(tag_t so, Vorn::OM::Set* set);
// The feature records among the measure's parents (references give their
// records), into the set. Codes: 0; SHAPES_ERR_wrong_definition.
int SO_ask_parent_frecs(tag_t so, logical include_references, Vorn::OM::Set* records);
// Logs those records for update. Codes: as SO_ask_parent_frecs.
int SO__update_parent_frecs(tag_t so);
// The measure's formula text (its name), a new SM_ string; null for none.
char* SCALAR_ask_formula_text(tag_t so);
// The measure's name (a new SM_ string; null for an unnamed one or another object).
char* SCALAR_ask_measure_name(tag_t so);

// The defining objects and transforms of any measure (SM_ arrays).
int MEASURE_ask_so_objects(tag_t so, int* count, tag_t** objects, tag_t** xforms);
// One part: an object is its own occurrence, and its transform the identity.
tag_t MEASURE_ask_occurrence(tag_t object);
int MEASURE_ask_asmo_transform(tag_t object, double matrix[16]);
// Point parents of a measure (help points, the three points of an angle).
int MEASURE_ask_so_point_parents(tag_t so, int* count, tag_t** points);
// Area (value type 0) or perimeter (1) of faces, in part units.
int MEASURE_calculate_area_property(int count, const tag_t* faces, int value_type, double* value);
// Surface area, volume, mass, radius of gyration, weight and centroid of
// bodies (part units), into values[0..7].
int MEASURE_calculate_mass_properties(int count, const tag_t* bodies, double values[8]);
// Point and unit normal of a planar object (datum plane, plane, planar
// face: *planar true) or point and unit direction of a linear one (datum
// axis, line, direction, straight edge, axis of a cylindrical or conical
// face). False for anything else.
logical MEASURE_ask_point_and_direction(tag_t object, double point[3], double direction[3], logical* planar);
// Whether the curve is a line or a linear edge (one that has a centre line).
logical MEASURE_check_centerline(tag_t object);

}  // extern "C"
