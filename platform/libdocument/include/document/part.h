#pragma once
// Parts, their units, the work part and the assembly context.
//
// A part is a tagged object of its own class; every object made while a part
// is the work part joins that part's file, so the part of any object is the
// part whose file holds the object's top object.

#include "foundry/om.h"

namespace Vorn {

extern int PART_partClassId;
extern int UNIT_typeClassId;

// A document part. Units: 0 millimetres, 1 inches.
class PART_part : public OM::TaggedObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::PART_part"; }
  static OM::AttributeId unitsAttId, nameAttId, releaseAttId, systemCounterAttId, lengthUnitAttId, angleUnitAttId;

  int units;
  OM::ValueVla* name;
  int release;
  int systemCounter;
  tag_t lengthUnit;
  tag_t angleUnit;

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(PART_part); }

  // A part read from a part file joins the session's parts.
  void cascade_post_load() override;

 protected:
  PART_part(int memoryType, void* context) : TaggedObject(memoryType, context) {}
};

// A unit of one measure kind; factor turns a value in this unit into the
// measure's base (millimetres for lengths, degrees for angles).
class UNIT_type : public OM::TaggedObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::UNIT_type"; }
  static OM::AttributeId measureAttId, nameAttId, factorAttId;

  int measure;
  OM::ValueVla* name;
  double factor;

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(UNIT_type); }

 protected:
  UNIT_type(int memoryType, void* context) : TaggedObject(memoryType, context) {}
};

}  // namespace Vorn

extern "C" {

enum PART_units_e { PART_units_millimetres = 0, PART_units_inches = 1 };

// Measure kinds of units.
enum UNIT_MEASURE_TYPE_t {
  UNIT_MEASURE_none = -1,
  UNIT_MEASURE_length = 0,
  UNIT_MEASURE_area = 1,
  UNIT_MEASURE_volume = 2,
  UNIT_MEASURE_mass = 3,
  UNIT_MEASURE_angle = 7,
  UNIT_MEASURE_force = 10,
};

enum PART_error_e {
  PART_ERR_bad_units = 1100001,  // units code other than 0 or 1
  PART_ERR_no_part = 1100002,    // tag is not a live part
  PART_ERR_marks_open = 1100003, // refused while an undo mark is open
};

// New part with its units, in a file of its own. The first part created
// becomes the work part. Codes: 0 with *part set; PART_ERR_bad_units (*part 0,
// nothing created).
int PART_create(const char* name, int units, tag_t* part);
// Closes the part, as the host does: its objects (records, expressions,
// entities and what they own) are freed at once, without their methods, with
// the kernel bodies of its entities, the curves its spline entities made, the
// bodies and free geometry its objects name in kernel-tag attributes and the
// partitions of its body references;
// the session's other parts and the objects in no part stay, and the closed
// part's tags answer as gone. When it was the work part, the part opened
// last of those still open becomes the work part (none: 0, no current file).
// Codes: 0; PART_ERR_no_part; PART_ERR_marks_open while an undo mark is
// open, since a roll-back would need the part (both change nothing); the
// kernel's code (820000 + n) when it refuses to delete the bodies (nothing
// freed).
int PART_close(tag_t part);
// Part whose file holds the object's top object; 0 for an object in no part,
// a dead or unknown tag.
tag_t PART_ask_part_of_object(tag_t object);
Vorn::PART_part* PART_ask_part_of_object_p(tag_t object);
// 0 millimetres, 1 inches; -1 for a tag that is not a part.
int PART_ask_units(tag_t part);
// first: kernel to part lengths; second: part to kernel lengths (the reverse
// order of pxsfac). A tag that is not a part leaves both untouched and answers
// PART_ERR_no_part; otherwise 0.
int PART_ask_kv_scale_factors(tag_t part, double* first, double* second);
int PART_ask_release_number(tag_t part);
// Feature-model part of a part: the part itself (every part models); 0 for a non-part.
tag_t PART_ask_cm_part_of_part(tag_t part);
Vorn::PART_part* PART_ask_cm_part_of_part_p(Vorn::PART_part* part);
// Entity-owning part of a part: the part itself (every part owns its
// entities); 0 for a non-part.
tag_t PART_ask_rm_part_of_part(tag_t part);
logical PART_partially_loaded(tag_t part);  // parts load whole: false
logical PART_is_ideal_part(tag_t part);     // false

// The work part receives new objects; 0 while no part exists.
tag_t CONTEXT_ask_work_part(void);
Vorn::PART_part* CONTEXT_ask_work_part_p(void);
// Makes a live part the work part (its file becomes the current file).
// Codes: 0; PART_ERR_no_part (unchanged).
int CONTEXT_set_work_part(tag_t part);
// Displayed part: the work part (no assemblies).
tag_t CONTEXT_ask_root_part(void);
tag_t CONTEXT_ask_work_occ(void);         // no assemblies: 0
logical CONTEXT_ask_in_context(void);     // false
logical CONTEXT_IsDesignInContext(tag_t object);  // false
logical CONTEXT_IsDownHierarchy(tag_t object);    // false
// Geometry context codes: 3 component, 4 assembly. Without an assembly context
// these are copies (in place allowed); direction output is unit length.
void CONTEXT_adjust_point(int from, const double in[3], int to, double out[3]);
void CONTEXT_adjust_vector(int from, const double in[3], int to, double out[3]);
void CONTEXT_adjust_direction(int from, const double in[3], int to, double out[3]);
void CONTEXT_adjust_matrix(int from, const double in[9], int to, double out[9]);

// Work coordinate system: absolute unless set. Matrix rows are the X, Y, Z axes.
void WCS_ask_origin(double origin[3]);
void WCS_ask_matrix(double matrix[9]);
void WCS_ask_z_axis(double axis[3]);
// Origin and axes with the axes as matrix columns (the transpose of WCS_ask_matrix).
void WCS_ask_coordinate_system(double origin[3], double columns[9]);
// Sets origin and rows; the rows must be orthonormal within 1e-9. Codes: 0; 1 (unchanged).
int WCS_set(const double origin[3], const double matrix[9]);

// Default unit of the work part for a measure kind: length millimetre or inch,
// angle degrees; null (0) for none and kinds without a unit here.
Vorn::UNIT_type* UNIT_ask_default_unit_obj_for_measure(int measure);
tag_t UNIT_ask_default_unit_type_for_measure(int measure);
int UNIT_ask_measure_of_unit(tag_t unit);  // -1 for a non-unit
const char* UNIT_ask_unit_type_name(tag_t unit);  // null for a non-unit
// Base unit names of a measure kind in the metric and English systems
// (length "MilliMeter" / "Inch", angle "Degrees"); null for other kinds.
const char* UNIT_root_get_metric_base_unit_type(int measure);
const char* UNIT_root_get_english_base_unit_type(int measure);
// The work part's unit of the measure kind with that display name; 0 for none.
tag_t UNITS_get_unit_type_by_disp_name(int measure, const char* name);
// Converts between units of one measure. Codes 0; 1 for a non-unit or different measures (*out unchanged).
int UNIT_convert_value(tag_t from, tag_t to, double value, double* out);

// No delayed update here: nothing is delayed.
int DUC_should_be_delayed(tag_t object);
logical DUC_are_geometry_and_expressions_delayed(logical delay_aware, tag_t part);
void DUC_undelay_object(tag_t object);

}  // extern "C"
