#pragma once
// Two-dimensional constraint systems laid on a plane frame. A system holds
// geometry (points, lines, arcs and fixed curves of any kind), the vertices
// it puts on them (a line's start and end; an arc's centre, start and end),
// and constraints between them; evaluating it moves the free geometry until
// every constraint holds, changing it as little as possible from where it
// starts. Geometry added is free until fixed (CS2_util_fully_fix); the
// solved geometry reaches its entities by synchronisation (mode 1).
//
// Systems, vertices and constraints live until the system is deleted and
// never reach a part file; they are plain tags that no object or entity
// has. Coincident and tangent constraints carry help data (helped
// constraints): CS2_ask_help_data reads where their contact ended. All
// lengths are part units; 2D coordinates are along the frame's X and Y axes
// from its origin.

#include "foundry/om.h"

extern "C" {

enum CS2_error_e {
  CS2_ERR_bad_system = 1715001,      // the tag is no live constraint system
  CS2_ERR_bad_geometry = 1715002,    // an entity of a kind the system cannot hold, or not in the system
  CS2_ERR_bad_constraint = 1715003,  // a constraint between geometry it cannot relate
  CS2_ERR_not_solved = 1715004,      // the constraints could not all be satisfied
  CS2_ERR_bad_frame = 1715005,       // axes not orthonormal or not finite
  CS2_ERR_not_dragging = 1715006,    // a drag step without a drag
  CS2_ERR_no_alternate = 1720039,    // the tangent has no other solution the rest allows
};

// Constraint types (CS2_ask_con_types_of_con, CS2_con_exist).
enum CS2_con_type_e {
  CS2_CON_fixed = 1,
  CS2_CON_radius = 7,
  CS2_CON_diameter = 8,
  CS2_CON_coincident = 9,
  CS2_CON_tangent = 10,
  CS2_CON_parallel = 11,
  CS2_CON_angle = 12,
};

// Geometry types in a system: a point, line or arc in the frame's plane;
// other curves (conics, splines, curves off the plane, edges of other
// kinds) are held fixed through their evaluator.
enum CS2_geom_type_e {
  CS2_GEOM_point = 1,
  CS2_GEOM_line = 2,
  CS2_GEOM_arc = 3,
  CS2_GEOM_conic = 4,
  CS2_GEOM_spline = 5,
  CS2_GEOM_curve = 6,
};

// Geometry status: 3 when fully defined (no degree of freedom left), 2
// under-defined, 1 over-defined or failing, 0 fixed geometry.
enum { CS2_GEOM_fully_defined = 3 };

typedef struct CS2_prefs_s {
  double value[2];  // linear tolerance, and the tolerance of internal steps
  unsigned char flag[8];
} CS2_prefs_t;

// The system's frame: origin, X, Y and normal Z (3D), as CS2_ask_cs_csys_data gives it.
typedef struct CS2_csys_s {
  double origin[3];
  double x[3];
  double y[3];
  double z[3];
} CS2_csys_t;

typedef bool (*CS2_member_test_fn_t)(tag_t geom);
typedef void (*CS2_display_fn_t)(tag_t cs);

int CS2_ask_cs_prefs(CS2_prefs_t* prefs);
int CS2_create_cs(const CS2_prefs_t* prefs, tag_t part, const double x[3], const double y[3], const double origin[3],
                  tag_t* cs);
void CS2_delete_cs(tag_t cs);
void CS2_activate_cs(tag_t cs);  // 0: none
tag_t CS2_ask_active_cs(void);
int CS2_ask_cs_csys_data(tag_t cs, CS2_csys_t* frame);

// Geometry: a point, line or arc entity, a straight or circular edge, or any
// curve the evaluator reads (conics, splines, edges). Adding makes its vertices.
int CS2_add_geom(tag_t cs, tag_t geom);
int CS2_remove_geom(tag_t cs, tag_t geom);
int CS2_util_fully_fix(tag_t cs, tag_t geom, bool flag, int* count, tag_t** constraints);
int CS2_ask_assoc_vertex(tag_t geom, int* count, tag_t** vertices);  // caller frees (SM_free)
int CS2_ask_coords_of_vertex(tag_t vertex, double xyz[3]);
int CS2_remove_vertex(tag_t vertex);
int CS2_ask_geom_status(tag_t geom);
bool CS2__geom_is_cs_axis(tag_t cs, tag_t geom);  // the system keeps no axes of its own: false
// The solver node of a geometry: its first vertex, or the geometry itself.
tag_t CS2_agnode(tag_t geom);
// The current direction of a solved line node (unit, 2D in the frame).
int CS2_ask_node_direction(tag_t node, double direction[2]);
void CS2__transform_vector(const CS2_csys_t* frame, const double v[2], double out[3]);
// A 3D point into frame coordinates (to_frame) or back; z ignored on the way back.
void CS2_util_transform_point(const CS2_csys_t* frame, bool to_frame, const double in[3], double out[3]);
int CS2_ask_coords_of_circle(tag_t arc, double centre[3], double first[3], double second[3]);

// Constraints. Help type: 0 none, 1 the first help point, 2 the second, 3
// both; help points pick the branch (the foot on a curve, the tangency
// side and contact, the vertex a tangent binds). The last argument receives
// the constraint (may be null).
int CS2_create_coincident_con(tag_t cs, tag_t a, tag_t b, unsigned char help_type, const double help[6], bool flag,
                              tag_t* con);
int CS2_create_tangent_con(tag_t cs, tag_t curve, tag_t object, unsigned char help_type, const double help[6],
                           bool flag, tag_t* con);
int CS2_create_radius_con(tag_t cs, int kind, tag_t curve, tag_t reserved, double value, tag_t expression,
                          bool flag, tag_t* con);
int CS2_create_diameter_con(tag_t cs, int kind, tag_t curve, tag_t reserved, double value, tag_t expression,
                            bool flag, tag_t* con);
int CS2_create_parallel_con(tag_t cs, tag_t object, tag_t curve, tag_t* con);
int CS2_create_angle_con(tag_t cs, tag_t object, tag_t curve, tag_t reserved, double degrees, tag_t expression,
                         bool flag, tag_t* con);
int CS2__delete_con(tag_t con);
int CS2_delete_con(tag_t con);
int CS2_ask_con_status(tag_t con, int* status);  // 0 satisfied
bool CS2_con_exist(tag_t cs, tag_t a, tag_t b, int type, tag_t* con);
int CS2_ask_con_types_of_con(tag_t con, int* type);
// Where a helped constraint's contact ended after the last evaluation, as
// the attributes of CS2_helped_constraint describe it (any pointer may be
// null); CS2_ERR_bad_constraint for a constraint without help data.
int CS2_ask_help_data(tag_t con, int* has_help_point, double help_point[6], int* has_help_parameter,
                      double help_parameter[2]);
int CS2_ask_assoc_geom(tag_t con, int* count, tag_t** geoms);  // creation order; caller frees
void CS2_set_ap_con_type_of_con(tag_t con, int type);
int CS2_ask_ap_con_type_of_con(tag_t con);
// Switches a tangent to its other solution: the contact moves to the other
// side, and the next evaluation starts from there.
int CS2_switch_tangent_alternate(tag_t con);

// The constraints on a geometry or on its vertices, in creation order
// (caller frees); the two ints are kept as callers pass them. Codes: 0;
// CS2_ERR_bad_system; CS2_ERR_bad_geometry.
int CS2__ask_assoc_con_of_geom(tag_t cs, tag_t geom, int reserved1, int reserved2, int* count, tag_t** cons);
tag_t CS2_adnode(tag_t con);  // the solver's node of a constraint; 0 for none
int CS2__ask_coords_of_vertex(tag_t vertex, double xyz[3]);

// Solve and synchronisation. Evaluate: 0, or CS2_ERR_not_solved with each
// unsatisfied constraint's status set. Synchronise mode 1 writes the free
// geometry to its entities; mode 0 reads every geometry from its entity.
// A geometry whose entity now holds a curve of another type is not read
// until CS2_xg_adjust_geoms_and_cons has replaced it: it keeps the shape
// the system has.
int CS2_evaluate_cs(tag_t cs);
int CS2_synchronize_cs(tag_t cs, int mode, void* reserved1, void* reserved2);
// Reads the current geometry of the reference members: every geometry but
// curve and those the test accepts (a null test accepts none). The
// constraints on what was read start their contacts afresh.
int CS2_synchronize_cs_ref_member(tag_t cs, CS2_member_test_fn_t test, tag_t curve);

// Type changes. The geometry whose entity now holds a curve of another type
// than the system read (a line become an arc, an arc a conic or spline ...),
// those the test accepts left out (a null test accepts none); the array is
// the caller's (SM_free), null when none.
int CS2_xg_ask_all_type_changed_geoms(tag_t cs, CS2_member_test_fn_t test, int* count, tag_t** geoms);
// Replaces each such geometry by one of its new type, read from its entity,
// with new vertices: the constraints on it or on its vertices move to the
// new one (a vertex by its place: start, end, centre), those that cannot
// hold on the new type are deleted (a parallel or angle to what is no
// longer a line, a radius of what is no longer an arc, a constraint on a
// vertex the new type lacks), and the fixing the system made is deleted
// with the geometry left free until CS2_xg_apply_cs2_created_cons. Geometry
// of an unchanged type, or not in the system, is left as it is.
int CS2_xg_adjust_geoms_and_cons(tag_t cs, int count, const tag_t* geoms);
// Makes again the constraints the system made for the geometry adjusted
// since the last call: a fixed geometry is fixed again.
int CS2_xg_apply_cs2_created_cons(tag_t cs);

// Dragging a free point towards a target: the point moves by the in-plane
// delta as far as the constraints allow, the rest changing least.
void CS2_reg_display_function(CS2_display_fn_t fn);
int CS2_init_drag_geom(tag_t cs, tag_t geom);
int CS2_drag_geom(tag_t cs, int type, const double delta[2]);
int CS2_exit_drag_geom(tag_t cs);

}  // extern "C"

namespace Vorn {

extern int CS2_constraintClassId;
extern int CS2_helped_constraintClassId;

class CS2_constraint : public OM::TaggedObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::CS2_constraint"; }
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(CS2_constraint); }

 protected:
  CS2_constraint(int memoryType, void* context) : TaggedObject(memoryType, context) {}
};

// The class of coincident and tangent constraints that carry help data:
// where the contact ended after the last evaluation. has_help_point: 0 none,
// 1 the first help point (on the solved curve), 2 the second (on the
// object), 3 both; has_help_parameter likewise for the two parameters. The
// class stays registered with these attributes; the constraints of a system
// are records that CS2_ask_help_data reads in this form.
class CS2_helped_constraint : public CS2_constraint {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::CS2_helped_constraint"; }
  static OM::AttributeId has_help_pointAttId, help_pointAttId, has_help_parameterAttId, help_parameterAttId;
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(CS2_helped_constraint); }

  double help_point[6];
  double help_parameter[2];
  int has_help_point;
  int has_help_parameter;

 protected:
  CS2_helped_constraint(int memoryType, void* context) : CS2_constraint(memoryType, context) {}
};

}  // namespace Vorn
