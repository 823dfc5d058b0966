#pragma once
// Associative lines and arcs: the constraint recipe records the modelling
// library fills, the smart line or arc made from a recipe, and its
// persistent definition (Vorn::CURVE_ABC_parms holding Vorn::CONSTRAINT
// objects and two limit records).
//
// The records are laid out byte for byte as the modelling library's recipe
// interface gives them; the static assertions below hold the layout. A
// smart line or arc evaluates by rebuilding a recipe from its definition and
// handing it to the solver the modelling library registers
// (CURVE_ABC_set_solver); without a solver the evaluation fails with
// CURVE_ABC_ERR_no_solver and the curve keeps its geometry.

#include <cstddef>

#include "foundry/containers.h"
#include "foundry/int_object_map.h"
#include "foundry/om.h"
#include "toolbox/ll.h"

extern "C" {

typedef enum CURVE_ABC_constraint_type_e {
  ABC_CONSTR_POINT = 1,
  ABC_CONSTR_PARALLEL_X = 2,
  ABC_CONSTR_PARALLEL_Y = 3,
  ABC_CONSTR_PARALLEL_Z = 4,
  ABC_CONSTR_TANGENT = 5,
  ABC_CONSTR_NORMAL = 6,
  ABC_CONSTR_ANGLE = 7,
  ABC_CONSTR_RADIUS = 8,
  ABC_CONSTR_ON_PLANE = 9,
  ABC_CONSTR_CURVE_PLANE = 10,
  ABC_CONSTR_PARALLEL_CURVE_PLANE = 11,
  ABC_CONSTR_PLANE_HELP = 12,
  ABC_CONSTR_DIAMETER = 13,
} CURVE_ABC_constraint_type_t;

typedef enum CURVE_ABC_method_e {
  ABC_METHOD_LINE_POINT_POINT = 1,
  ABC_METHOD_LINE_ANGLE = 2,
  ABC_METHOD_LINE_PARALLEL_X = 3,
  ABC_METHOD_LINE_PARALLEL_Y = 4,
  ABC_METHOD_LINE_PARALLEL_Z = 5,
  ABC_METHOD_LINE_TANGENT = 6,
  ABC_METHOD_LINE_NORMAL = 7,
  ABC_METHOD_ARC_THREE_POINTS = 8,
  ABC_METHOD_ARC_POINTS_RADIUS = 9,
  ABC_METHOD_ARC_TANGENT = 10,
  ABC_METHOD_ARC_CENTER_START = 11,
  ABC_METHOD_ARC_CENTER_RADIUS = 12,
  ABC_METHOD_ARC_CENTER_TANGENT = 13,
  ABC_METHOD_LINE_TANGENT_PARALLEL_X = 14,
  ABC_METHOD_LINE_TANGENT_PARALLEL_Y = 15,
  ABC_METHOD_LINE_TANGENT_PARALLEL_Z = 16,
  ABC_METHOD_LINE_TANGENT_ANGLE = 17,
} CURVE_ABC_method_t;

typedef struct CURVE_ABC_constraint_s {
  CURVE_ABC_constraint_type_t type;
  tag_t object;
  double value;
  bool project;
  double help_data[6];
  int help_type;  // 0 none, 1 first help point, 2 second, 3 both
  int group;
  int slot;  // 0 start, 1 end, 2 third (3: centre, inside a solve)
  bool curve_reference;
  double location[3];
  char value_text[1024];
  tag_t value_expression;
  double saved_help_data[6];
  int saved_help_type;
} CURVE_ABC_constraint_s;

typedef struct CURVE_ABC_limit_s {
  int option;  // 0 by value, 1 up to an object, 2 at the constraint
  double value;
  tag_t object;
  unsigned end;
  double help[2];
  int limit_status;
  char value_text[1024];
  unsigned reserved2;
  bool limit_flag_a;
  bool limit_flag_b;
  double limit_point[3];
} CURVE_ABC_limit_s;

typedef struct CURVE_ABC_plane_data_s {
  LL_ptr_s* constraints;  // CURVE_ABC_constraint_s* entries
  unsigned count;
  bool is_default;
} CURVE_ABC_plane_data_s;

typedef struct CURVE_ABC_create_data_s {
  tag_t frec;
  unsigned curve_kind;  // 0 line, 1 arc
  unsigned arc_kind;    // 0 by three constraints, 1 from the centre
  unsigned reserved0;
  LL_ptr_s* constraints;  // CURVE_ABC_constraint_s* entries
  CURVE_ABC_limit_s limits[2];
  tag_t support_plane;
  bool project_all;
  bool complement;
  double geometry[6];
  double arc_matrix[9];
  double unextended_start;
  double unextended_end;
  double reserved1[3];
  bool arc_reversed;
  int solve_state;
  unsigned full_circle;
  unsigned reserved2;
  double plane_frame[9];
  tag_t plane_object;
  CURVE_ABC_plane_data_s* plane_data;
  double plane_values[3];
  tag_t preselected_face;
  bool plane_retrieved;
  Vorn::OM_tag_map* projection_map;
  Vorn::OM_tag_map* plane_reference_map;
  Vorn::OM::Set* temporary_objects;
  tag_t work_occurrence;
  bool limits_enabled;
  bool associative;
  tag_t work_part;
  int update_option;
  double distance_tolerance;
  double angle_sine;
  unsigned plane_mode;
  bool alternates_computed;
  bool alternates_available;
  unsigned reserved3;
  int alternate_index;
  int alternate_count;
  int alternate_constraint[10];
  int alternate_result;
  bool alternate_requested;
  bool flip;
  unsigned reserved4;
  tag_t plane_object_2d;
  bool keep_end_value;
  unsigned plane_state;
  unsigned char reserved5;
  bool has_plane_point;
  double plane_point[3];
  bool has_through_point;
  bool plane_2d_flag;
  bool help_point_off_arc;
  double through_point[3];
  bool condemned_copies;
} CURVE_ABC_create_data_s;

typedef struct CURVE_ABC_rubberband_data_s {
  double geometry[6];
  double arc_matrix[9];
  double unextended_start;
  double unextended_end;
} CURVE_ABC_rubberband_data_s;

// Solver of a recipe: fills the recipe's geometry; 0 or a code.
typedef int (*CURVE_ABC_solver_fn_t)(CURVE_ABC_create_data_s* recipe);

enum CURVE_ABC_error_e {
  CURVE_ABC_ERR_no_solver = 1600001,  // no solver registered
  CURVE_ABC_ERR_bad_recipe = 1600002, // null recipe, or a curve kind other than line or arc
};

// Registers (null: clears) the solver of every smart line and arc.
void CURVE_ABC_set_solver(CURVE_ABC_solver_fn_t solver);

// New smart line (curve_kind 0) or arc (1) in the part of `owner` (0: the
// recipe's work part, or the work part) from a solved recipe: constraint
// objects, the support plane and limit objects are mapped through tag_map
// when it maps them; value expressions of constraints (by value slot) and
// limits (slots 7 and 8) through value_map. A value without expression
// gets a new expression of its value text. The curve is evaluated once.
// Returns its tag; 0 for a bad recipe or a failed evaluation (nothing left).
tag_t CURVE_ABC_create(CURVE_ABC_create_data_s* recipe, tag_t owner, int update_option, Vorn::OM_tag_map* tag_map,
                       Vorn::OM_int_object_map* value_map);

// The code of the last CURVE_ABC_create that answered 0.
int CURVE_ABC_ask_last_error(void);

// Value slots of a constraint kind (2 angle, 3 radius, 4 on plane, 5
// parallel to a curve's plane, 6 diameter; 0 for kinds without value).
int CURVE_ABC_value_slot(int kind);

}  // extern "C"

namespace Vorn {

extern int CONSTRAINTClassId;
extern int CURVE_ABC_limitClassId;
extern int CURVE_ABC_parmsClassId;

// One constraint of a smart line or arc.
class CONSTRAINT : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::CONSTRAINT"; }
  static OM::AttributeId typeAttId, objectAttId, valueAttId, valueDoubleAttId, helpTypeAttId, helpDataAttId,
      projectedAttId, slotAttId, projectAttId, locationAttId, curveReferenceAttId;

  int GetType() const { return type; }
  tag_t GetObject() const { return object; }
  double GetValueDouble() const;  // the expression's value when it has one
  tag_t GetValue() const { return value; }
  void SetValue(tag_t expression);
  int GetHelpType() const { return helpType; }
  void GetHelpData(double data[6]) const;
  void SetHelpData(int help_type, const double data[6]);
  tag_t GetProjectedObject() const { return projected; }
  void SetProjectedObject(tag_t copy);
  int GetSlot() const { return slot; }
  bool GetProject() const { return project; }
  void SetObject(tag_t object);
  void SetType(int kind);
  void ClearHelpData();

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(CONSTRAINT); }

  double valueDouble;
  double helpData[6];
  double location[3];
  tag_t object;
  tag_t value;  // value expression
  tag_t projected;
  int type;
  int helpType;
  int slot;
  logical project;
  logical curveReference;

 protected:
  CONSTRAINT(int memoryType, void* context) : SubObject(memoryType, context) {}
};

// A limit of a smart line or arc.
class CURVE_ABC_limit : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::CURVE_ABC_limit"; }
  static OM::AttributeId valueAttId, helpAttId, pointAttId, expressionAttId, objectAttId, optionAttId, endAttId,
      statusAttId, flagAAttId, flagBAttId;

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(CURVE_ABC_limit); }

  double value;
  double help[2];
  double point[3];
  tag_t expression;
  tag_t object;
  int option;
  int end;
  int status;
  logical flagA;
  logical flagB;

 protected:
  CURVE_ABC_limit(int memoryType, void* context) : SubObject(memoryType, context) {}
};

// Definition of a smart line or arc.
class CURVE_ABC_parms : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::CURVE_ABC_parms"; }
  static OM::AttributeId geometryAttId, arcMatrixAttId, unextendedAttId, planeFrameAttId, planeValuesAttId,
      throughPointAttId, distanceToleranceAttId, angleSineAttId, constraintsAttId, limitsAttId[2], supportPlaneAttId,
      curveKindAttId, arcKindAttId, solveStateAttId, fullCircleAttId, alternateIndexAttId, alternateCountAttId,
      alternateConstraintAttId, alternateResultAttId, flagsAttId, hasPlaneAttId;

  // Flags bits.
  enum : int {
    kProjectAll = 1 << 0,
    kComplement = 1 << 1,
    kArcReversed = 1 << 2,
    kLimitsEnabled = 1 << 3,
    kAlternateRequested = 1 << 4,
    kFlip = 1 << 5,
    kKeepEndValue = 1 << 6,
    kHasThroughPoint = 1 << 7,
    kHelpPointOffArc = 1 << 8,
    kCondemnedCopies = 1 << 9,
    kAlternatesComputed = 1 << 10,
    kAlternatesAvailable = 1 << 11,
  };

  // Constraints in recipe order; the caller frees the array (SM_free).
  void GetConstraints(int* count, CONSTRAINT*** constraints) const;
  int ConstraintCount() const;
  CONSTRAINT* GetConstraint(int index) const;
  // Limit record of an end (0 start, 1 end); null when removed.
  CURVE_ABC_limit* GetLimit(int end) const;
  // Removes and deletes the limit record of an end.
  void RemoveLimit(int end);
  tag_t GetSupportPlane() const { return supportPlane; }
  void SetSupportPlane(tag_t plane);  // 0 detaches the plane (the record stays set)
  bool HasPlaneData() const { return hasPlane != 0; }
  void GetPlaneFrame(double frame[9], double point[3]) const;
  void SetPlaneFrame(const double frame[9], const double point[3]);
  int GetCurveKind() const { return curveKind; }
  int GetArcKind() const { return arcKind; }
  bool HasFlag(int bit) const { return (flags & bit) != 0; }

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(CURVE_ABC_parms); }

  double geometry[6];
  double arcMatrix[9];
  double unextended[2];
  double planeFrame[9];
  double planeValues[3];
  double throughPoint[3];
  double distanceTolerance;
  double angleSine;
  OM::PointerVla* constraints;
  Object* limits[2];
  tag_t supportPlane;
  int curveKind;
  int arcKind;
  int solveState;
  int fullCircle;
  int alternateIndex;
  int alternateCount;
  int alternateConstraint[10];
  int alternateResult;
  int flags;
  logical hasPlane;

 protected:
  CURVE_ABC_parms(int memoryType, void* context) : SubObject(memoryType, context) {}
};

}  // namespace Vorn

static_assert(sizeof(CURVE_ABC_constraint_s) == 1200, "constraint record layout");
static_assert(offsetof(CURVE_ABC_constraint_s, value) == 8 && offsetof(CURVE_ABC_constraint_s, project) == 16 &&
                  offsetof(CURVE_ABC_constraint_s, help_data) == 24 &&
                  offsetof(CURVE_ABC_constraint_s, help_type) == 72 && offsetof(CURVE_ABC_constraint_s, group) == 76 &&
                  offsetof(CURVE_ABC_constraint_s, slot) == 80 &&
                  offsetof(CURVE_ABC_constraint_s, curve_reference) == 84 &&
                  offsetof(CURVE_ABC_constraint_s, location) == 88 &&
                  offsetof(CURVE_ABC_constraint_s, value_text) == 112 &&
                  offsetof(CURVE_ABC_constraint_s, value_expression) == 1136 &&
                  offsetof(CURVE_ABC_constraint_s, saved_help_data) == 1144 &&
                  offsetof(CURVE_ABC_constraint_s, saved_help_type) == 1192,
              "constraint record layout");
static_assert(sizeof(CURVE_ABC_limit_s) == 1104 && offsetof(CURVE_ABC_limit_s, value) == 8 &&
                  offsetof(CURVE_ABC_limit_s, object) == 16 && offsetof(CURVE_ABC_limit_s, end) == 20 &&
                  offsetof(CURVE_ABC_limit_s, help) == 24 && offsetof(CURVE_ABC_limit_s, limit_status) == 40 &&
                  offsetof(CURVE_ABC_limit_s, value_text) == 44 && offsetof(CURVE_ABC_limit_s, reserved2) == 1068 &&
                  offsetof(CURVE_ABC_limit_s, limit_flag_a) == 1072 &&
                  offsetof(CURVE_ABC_limit_s, limit_flag_b) == 1073 &&
                  offsetof(CURVE_ABC_limit_s, limit_point) == 1080,
              "limit block layout");
static_assert(sizeof(CURVE_ABC_plane_data_s) == 16, "plane data layout");
static_assert(sizeof(CURVE_ABC_create_data_s) == 2744, "recipe layout");
static_assert(offsetof(CURVE_ABC_create_data_s, constraints) == 16 &&
                  offsetof(CURVE_ABC_create_data_s, limits) == 24 &&
                  offsetof(CURVE_ABC_create_data_s, support_plane) == 2232 &&
                  offsetof(CURVE_ABC_create_data_s, project_all) == 2236 &&
                  offsetof(CURVE_ABC_create_data_s, complement) == 2237 &&
                  offsetof(CURVE_ABC_create_data_s, geometry) == 2240 &&
                  offsetof(CURVE_ABC_create_data_s, arc_matrix) == 2288 &&
                  offsetof(CURVE_ABC_create_data_s, unextended_start) == 2360 &&
                  offsetof(CURVE_ABC_create_data_s, unextended_end) == 2368 &&
                  offsetof(CURVE_ABC_create_data_s, arc_reversed) == 2400 &&
                  offsetof(CURVE_ABC_create_data_s, solve_state) == 2404 &&
                  offsetof(CURVE_ABC_create_data_s, full_circle) == 2408 &&
                  offsetof(CURVE_ABC_create_data_s, plane_frame) == 2416 &&
                  offsetof(CURVE_ABC_create_data_s, plane_object) == 2488 &&
                  offsetof(CURVE_ABC_create_data_s, plane_data) == 2496 &&
                  offsetof(CURVE_ABC_create_data_s, plane_values) == 2504 &&
                  offsetof(CURVE_ABC_create_data_s, preselected_face) == 2528 &&
                  offsetof(CURVE_ABC_create_data_s, plane_retrieved) == 2532 &&
                  offsetof(CURVE_ABC_create_data_s, projection_map) == 2536 &&
                  offsetof(CURVE_ABC_create_data_s, plane_reference_map) == 2544 &&
                  offsetof(CURVE_ABC_create_data_s, temporary_objects) == 2552 &&
                  offsetof(CURVE_ABC_create_data_s, work_occurrence) == 2560 &&
                  offsetof(CURVE_ABC_create_data_s, limits_enabled) == 2564 &&
                  offsetof(CURVE_ABC_create_data_s, associative) == 2565 &&
                  offsetof(CURVE_ABC_create_data_s, work_part) == 2568 &&
                  offsetof(CURVE_ABC_create_data_s, update_option) == 2572 &&
                  offsetof(CURVE_ABC_create_data_s, distance_tolerance) == 2576 &&
                  offsetof(CURVE_ABC_create_data_s, angle_sine) == 2584 &&
                  offsetof(CURVE_ABC_create_data_s, plane_mode) == 2592 &&
                  offsetof(CURVE_ABC_create_data_s, alternates_computed) == 2596 &&
                  offsetof(CURVE_ABC_create_data_s, alternates_available) == 2597 &&
                  offsetof(CURVE_ABC_create_data_s, reserved3) == 2600 &&
                  offsetof(CURVE_ABC_create_data_s, alternate_index) == 2604 &&
                  offsetof(CURVE_ABC_create_data_s, alternate_count) == 2608 &&
                  offsetof(CURVE_ABC_create_data_s, alternate_constraint) == 2612 &&
                  offsetof(CURVE_ABC_create_data_s, alternate_result) == 2652 &&
                  offsetof(CURVE_ABC_create_data_s, alternate_requested) == 2656 &&
                  offsetof(CURVE_ABC_create_data_s, flip) == 2657 &&
                  offsetof(CURVE_ABC_create_data_s, reserved4) == 2660 &&
                  offsetof(CURVE_ABC_create_data_s, plane_object_2d) == 2664 &&
                  offsetof(CURVE_ABC_create_data_s, keep_end_value) == 2668 &&
                  offsetof(CURVE_ABC_create_data_s, plane_state) == 2672 &&
                  offsetof(CURVE_ABC_create_data_s, reserved5) == 2676 &&
                  offsetof(CURVE_ABC_create_data_s, has_plane_point) == 2677 &&
                  offsetof(CURVE_ABC_create_data_s, plane_point) == 2680 &&
                  offsetof(CURVE_ABC_create_data_s, has_through_point) == 2704 &&
                  offsetof(CURVE_ABC_create_data_s, plane_2d_flag) == 2705 &&
                  offsetof(CURVE_ABC_create_data_s, help_point_off_arc) == 2706 &&
                  offsetof(CURVE_ABC_create_data_s, through_point) == 2712 &&
                  offsetof(CURVE_ABC_create_data_s, condemned_copies) == 2736,
              "recipe layout");
static_assert(sizeof(CURVE_ABC_rubberband_data_s) == 136, "rubber-band layout");
