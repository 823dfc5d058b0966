#pragma once
// The list-based kernel interface: a face of the same kernel as vx.h (same
// entities, tags, kernel units, marks and allocator).
//
// Errors. A kernel failure n inside a KI_ call goes through the host's kernel
// error handler (KI_install_error_handler), which raises Vorn::Error::Exception(820000 + n) unless n is on the
// hit list announced for this call (KI_error_set_hit_list) or n is mild while
// mild errors are ignored; then the call returns n. Misuse of the interface's
// own objects (a dead list handle, a position out of range, a list of another
// type) is always returned, with the kernel's numbers for it:
// KI_ERROR_not_a_list, KI_ERROR_bad_position, KI_ERROR_wrong_type.
//
// Lists. Handles are ints from the top of the kernel tag range downwards, so
// they never name an entity or an object-manager object. Positions count from
// 1; writing at position 0 appends. Lists are not rolled back by marks.

#include "foundry/types.h"

extern "C" {

enum {
  KI_list_int_c = 10001,
  KI_list_real_c = 10002,
  KI_list_tag_c = 10003,
};

enum {
  KI_ERROR_bad_position = 67,  // position or count outside the list
  KI_ERROR_not_a_list = 68,    // handle of no live list
  KI_ERROR_wrong_type = 22,    // list of another item type, or an unknown type
};

// Edge types (KI_enedty).
enum {
  KI_EDGE_open_c = 5301,      // two distinct vertices
  KI_EDGE_closed_c = 5302,    // one vertex at both ends
  KI_EDGE_ring_c = 5303,      // no vertex
  KI_EDGE_laminar_c = 5306,   // open edge of exactly one face
};

// Classes asked for by KI_idscen besides the kernel's own (5004 face, ...).
enum { KI_CLASS_surface_c = 2003 };

// Parameterisation tokens, one per range end (KI_encupa, KI_ensupa).
enum {
  KI_PARAM_periodic_c = 13701,
  KI_PARAM_bounded_c = 13702,
  KI_PARAM_unbounded_c = 13703,
  KI_PARAM_degenerate_c = 13741,
};

// Options and result tokens of the closest-point search (KI_clpten).
enum {
  KI_CLPTEN_tolerance_c = 14703,    // value: real list holding the search tolerance
  KI_CLPTEN_on_boundary_c = 15405,  // result: the nearest point lies on a boundary
};

// Option of the intersection calls: face list terminator, value a real list
// with a box (low x, y, z, high x, y, z) the results must meet.
enum { KI_OPTION_box_c = 16101 };

enum { KI_MODP_linear_tolerance_c = 1 };
// Mass-property tokens.
enum { KI_MASS_amount_c = 14003, KI_MASS_mass_c = 14004, KI_MASS_centre_c = 14006, KI_MASS_inertia_c = 14007 };

// --- errors ------------------------------------------------------------------
// Installs the host's kernel error handler. The host does this at start-up
// (the host program, test fixtures); loading the library does not. Without
// it every kernel failure only comes back as the call's code.
void KI_install_error_handler(void);
// Kernel numbers the next KI_ call returns instead of raising; the list ends
// with that call (also when it raises).
void KI_error_set_hit_list(int n_codes, const int* codes);
void KI_error_vset_hit_list(int code, ...);  // zero-ended
void KI__set_ignore_mild_errors(logical ignore);
logical KI_is_kernvex_error(int code);  // 820001 .. 829999

// --- lists -------------------------------------------------------------------
int KI_crlist(int type, int* list);     // codes: 0, KI_ERROR_wrong_type
int KI_colist(int list, int* length);   // a null list has length 0
int KI_delist(int list);
int KI_ask_list_count(void);  // live lists, for leak checks
int KI_ptinli(int list, int position, int n, const int* values);
int KI_gtinli(int list, int position, int n, int* values);
int KI_pttgli(int list, int position, int n, const int* tags);
int KI_gttgli(int list, int position, int n, int* tags);
int KI_ptrlli(int list, int position, int n, const double* values);
int KI_gtrlli(int list, int position, int n, double* values);
// Position of the first item equal to value, 0 when absent (code 0).
int KI_srchil(int list, int value, int* position);
// A trimmed curve of the basis over [t0, t1] (kernel parameters).
int KI_crtrcu(int basis, double t0, double t1, int* trimmed);

// Deletes a list, or a kernel entity (body or free geometry).
int KI_delent(int entity);
// A copy of a kernel entity (a body with all its topology, or free
// geometry) in the current partition. Codes: 0 with *copy, or the kernel's
// (*copy 0).
int KI_copyen(int entity, int* copy);
// Reverses a sheet's normals (the sheet keeps its tag). Codes: 0 or the kernel's.
int KI_negent(int sheet);
// A kernel transform of a 4x4 matrix, rows, translation in the fourth column
// in kernel units: 0 with *transform (deleted with KI_delent), or the
// kernel's code for a matrix it refuses.
int KI_cretfm(const double matrix[16], int* transform);
// Transforms a body, or each body of a tag list, in place. Codes: 0;
// KI_ERROR_wrong_type for an entity that is no body; the kernel's.
int KI_apptra(int entity, int transform);
// Deletes the faces of a tag list, all of one body, which becomes a sheet of
// the others; the option (13304: leave the body open) is taken as callers
// pass it, and no result list is made (*result 0). Codes: 0;
// KI_ERROR_not_a_list; KI_ERROR_wrong_type; the kernel's.
int KI_delfas(int faces, int option, int* result);

int delist(int list);
int gtinli(int list, int position, int n, int* values);
int delent(int entity);

// --- thicken -------------------------------------------------------------------
// States of KI_thiken.
enum {
  KI_THICKEN_ok = 17001,
  KI_THICKEN_cant_offset = 17002,
  KI_THICKEN_side_failed = 17004,
  KI_THICKEN_faces_meet = 17009,
  KI_THICKEN_edges_remain = 17014,
  KI_THICKEN_no_curve = 17017,
};
// Thickens the sheet in place to front along its normals and back against
// them (the kernel's thicken, kernel units); the two ints are the callers'
// (0, 10) and not read. New lists: faces, the sheet entity of each face of
// the result (its sheet face, or the free edge a side face stands on),
// sides parallel to it (the new face, 0 where the entry is the sheet face
// itself), and failed, the sheet faces blamed for a failed state (0 when
// none). Codes: 0 with *state; the kernel's (939, 1072, 1043, 1075, ...).
int KI_thiken(int body, double front, double back, int reserved, double tolerance, int count, int* faces,
              int* sides, int* failed, int* state);

// --- queries (kernel units) ----------------------------------------------------
// New tag list of the entities of a class connected to the entity, in kernel
// order: faces, edges, vertices of a body; edges, vertices, loops of a face;
// fins, faces, vertices (distinct) of an edge; face, edge of a fin; faces of a
// vertex; fins of a loop; the body of a face or edge.
int KI_idcoen(int entity, int entity_class, int* list);
// The one entity of a class: surface (2003) of a face, face (5004) of a fin or
// loop, edge (5002) of a fin, body (5007) of a face or edge.
int KI_idscen(int entity, int entity_class, int* result);
// Surface of a face; sense 1 when the face normal runs with the surface normal.
int KI_idsoff(int face, int* surface, int* sense);
// Unit normal of the surface at its point nearest the given point.
int KI_enpogs(int surface, const double point[3], double normal[3]);
int KI_enbyty(int body, int* body_type);  // 5601 solid, 5602 sheet, ...
int KI_enedty(int edge, int* edge_type);  // KI_EDGE_*
int KI_enbxen(int entity, double box[6]);
// Mass properties of a topology (tokens KI_MASS_*, accuracy 0 the kernel's
// own, else at most 1): five new real lists, the amount (volume, area or
// length), the mass, the periphery, the centre (three reals) and the
// inertia (nine); the caller deletes them. Codes: 0; KI_ERROR_wrong_type
// for another token or accuracy; the kernel's.
int KI_masspr(int entity, int n_tokens, const int* tokens, double accuracy, int lists[5]);
// Linear modelling tolerance for KI_MODP_linear_tolerance_c.
int KI_oumodp(int code, double* value);
// Edge geometry: curve, class, the two ends in the edge's sense, their curve
// parameters (params[0] at the start) and the sense (1: the edge runs with its
// curve). option is accepted as the callers pass it.
int KI_ougeef(int edge, int option, int* curve, int* curve_class, double start[3], double end[3],
              double params[2], int* sense);
// Curve data: a line gives start and its unit direction (v2 zero); a circle
// its centre, unit normal and radius vector at parameter 0; an ellipse its
// centre and major and minor radius vectors (normal along v1 x v2). Other
// curves give start and zero vectors.
int KI_outcur(int curve, const double start[3], const double end[3], double centre[3], double v1[3],
              double v2[3]);
// Interval of a curve and a new int list of two tokens, one per end (KI_PARAM_*).
int KI_encupa(int curve, double interval[2], int* tokens);
int encupa(int curve, double interval[2], int* tokens);
// Ranges (u low, u high, v low, v high) and one token list per direction.
int KI_ensupa(int surface, double ranges[4], int* u_tokens, int* v_tokens);
int KI_enpaps(int surface, const double point[3], double* u, double* v);
// Point and derivatives to (n_u, n_v) in the kernel's order (index
// iv * (n_u + 1) + iu), then the unit normal when normal is set; three
// doubles each, into caller storage.
int KI_enpops(int surface, double u, double v, int n_u, int n_v, int normal, double* results);
// Closest point on a face: foot, its (u, v), status 1 for a foot inside the
// face and 0 for one on its boundary. Options are accepted and ignored.
int KI_clptfa(int face, const double point[3], int n_options, const int* tokens, const double* values,
              double foot[3], double uv[2], int* status);
// Nearest of a tag list (or one entity: topology, or free curves and
// surfaces) to a point: foot and distance, and
// new lists: the nearest entity (tags), its parameters (reals: u, v or t, 0)
// and tokens (ints, KI_CLPTEN_on_boundary_c when on a boundary). No result:
// the lists stay 0, code 0.
int KI_clpten(int entities, const double point[3], int n_options, const int* tokens, const int* values,
              double foot[3], double* distance, int* result_list, int* param_list, int* token_list);
// Ray from origin along direction against the faces of the targets (an entity
// or tag list): the number of hits and new lists of hit points (reals, three
// each), faces (tags) and the topology hit (tags: the face, or an edge or
// vertex of its boundary), in ray order; mode 1 keeps the first hit only,
// mode 2 all. transforms must be 0.
int KI_rayfir(int targets, int transforms, int mode, const double origin[3], const double direction[3],
              int* n_hits, int* points, int* faces, int* topols);
// Sheet body of a copy of the face.
int KI_crshfa(int face, int* sheet);
// Intersection of a surface with a face: the number of isolated points with a
// new real list of them, the number of curves with a new tag list of them
// (free bounded curves the caller deletes), and a new int list of the kinds
// (1 curve). Option KI_OPTION_box_c limits the result to a box.
int KI_insufa(int surface, int face, int n_options, const int* tokens, const int* values, int* n_points,
              int* points, int* n_results, int* results, int* kinds);
// The same for two faces: the curves where they meet (the face's copy
// imprinted with the other's), with the same outputs and box option.
int KI_infafa(int face, int other, int n_options, const int* tokens, const int* values, int* n_points,
              int* points, int* n_results, int* results, int* kinds);

// Parameter of a point on a curve (kernel units); KI_ERROR_bad_position for
// a point off the curve.
int KI_enpapc(int curve, const double point[3], double* t);
// The basis curve of a trimmed curve and its parameter pair; a curve that is
// not trimmed gives itself and its interval.
int KI_outrcu(int curve, int* basis, double* r0, double* r1);

}  // extern "C"

// --- analytic surface data ----------------------------------------------------
extern "C" {
// Kind (4001 plane, 4002 cylinder, 4003 cone, 4004 sphere, 4005 torus),
// location and normal or axis of a kernel surface (kernel units); the radius
// of a cylinder or cone (at the location), of a sphere, the minor radius of a
// torus, and a cone's half angle (radians); outputs a surface has no
// value for, and every output on a failure, keep what the caller put there.
// KI_ERROR_wrong_type for any other surface.
int KI_outsur(int surface, int* kind, double point[3], double direction[3], double* radius, double* half_angle);
}

// Ignores the kernel's mild errors while alive, also when a call raises.
class KI_IgnoreMildErrors {
 public:
  KI_IgnoreMildErrors() { KI__set_ignore_mild_errors(true); }
  ~KI_IgnoreMildErrors() { KI__set_ignore_mild_errors(false); }
  KI_IgnoreMildErrors(const KI_IgnoreMildErrors&) = delete;
  KI_IgnoreMildErrors& operator=(const KI_IgnoreMildErrors&) = delete;
};
