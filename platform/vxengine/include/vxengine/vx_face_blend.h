#pragma once
// Blends between two sets of wall faces: the blend surface (the caller's or
// the kernel's rolling ball) is made a face, sectioned with the walls, walls
// and blend face are split along the sections, the side of each wall that
// the blend continues is kept, and with the walls attached everything is
// sewn into one body (a solid when it closes).

#include "vxengine/vx_types.h"

extern "C" {

enum {
  VX_blend_trim_none_c = 17401,
  VX_blend_trim_to_walls_c = 17402,
  VX_blend_walls_attach_c = 17404,
  VX_blend_trim_short_c = 17420,
  VX_blend_trim_long_c = 17421,
  VX_blend_walls_unattached_c = 18480,
  VX_blend_update_default_c = 23340,
  VX_blend_update_current_c = 23341,
};

// Faults of a blend (the first field of the fault record).
enum {
  VX_fxf_fault_no_fault_c = 17451,
  VX_fxf_fault_sheet_c = 17452,
  VX_fxf_fault_unknown_c = 17453,
  VX_fxf_fault_insufficient_c = 17454,
  VX_fxf_fault_inconsistent_c = 17455,
  VX_fxf_fault_wall_c = 17456,
  VX_fxf_fault_range_c = 17457,
  VX_fxf_fault_thl_c = 17458,
  VX_fxf_fault_cliff_c = 17459,
  VX_fxf_fault_curved_c = 17460,
  VX_fxf_fault_small_c = 17461,
  VX_fxf_fault_large_c = 17462,
  VX_fxf_fault_left_c = 17463,
  VX_fxf_fault_right_c = 17464,
  VX_fxf_fault_both_c = 17465,
  VX_fxf_fault_sheet_clash_c = 17466,
  VX_fxf_fault_wall_clash_c = 17467,
  VX_fxf_fault_self_int_c = 17468,
  VX_fxf_fault_face_face_c = 17469,
  VX_fxf_fault_rho_value_c = 17470,
  VX_fxf_fault_asymmetric_c = 17471,
  VX_fxf_fault_chl_c = 17472,
  VX_fxf_fault_bad_spine_c = 17473,
  VX_fxf_fault_bad_ribs_c = 17474,
  VX_fxf_fault_self_faces_c = 17475,  // made, but these blend faces meet themselves
  VX_fxf_fault_limit_c = 17476,       // a limit plane or topology misses the blend
  VX_fxf_fault_cap_c = 17477,         // a cap misses the blend
};

// Other tokens of the options.
enum {
  VX_blend_xsection_ball_c = 18490,   // sections in the planes across the ball's centre line
  VX_blend_xsection_spine_c = 18491,  // sections in the planes normal to the spine
  VX_blend_rib_none_c = 21020,
  VX_blend_rib_count_c = 21021,       // ribs at int_1 stations spread evenly
  VX_blend_rib_spacing_c = 21022,     // ribs every `value` along the centre line
  VX_blend_size_radius_c = 22710,     // the size is the `radius` field alone
  VX_blend_size_set_c = 22712,        // the sizes of the fields below (see shape)
  VX_blend_centre_radius_none_c = 22850,
  VX_blend_centre_radius_law_c = 22852,
  VX_blend_shape_default_c = 22990,   // the first size set: chord, laws, left/right, constant
  VX_blend_shape_law_c = 22991,       // a chord (tangent-line) size or law, else the size laws
  VX_blend_shape_constant_c = 22993,  // the constant size
  VX_blend_runout_c = 24750,          // a sheet cut to the shorter contact run runs on by
                                      // the size over tan(runout_angle)
  VX_blend_runout_off_c = 24751,
};

// Rib control: where sections are reported (the rib result); a blend with
// ribs is solved station by station. int_2 non-zero keeps the end ribs,
// int_3 non-zero makes each rib's section a kernel curve.
typedef struct VX_blend_rib_control_s {
  int kind;  // VX_blend_rib_none_c, _count_c or _spacing_c
  int int_1;
  int int_2;
  int int_3;
  double value;
} VX_blend_rib_control_s;

// The ribs made: per rib its fraction of the spine's run (0 to 1), its
// section curve (0 unless asked for) and its ball centre. Arrays the
// caller's; VX_blend_rib_r_f frees them.
typedef struct VX_blend_rib_r_s {
  int n_ribs;
  double* parameters;
  int* curves;
  VX_VECTOR_s* centres;
} VX_blend_rib_r_s;

void VX_blend_rib_r_f(VX_blend_rib_r_s* ribs);

// Options, version 21. VX_FACE_make_blend_o_init gives the defaults: trim to
// the walls, walls attached, tolerance 1e-5, no user surface, update 23340,
// no radius, size token 22710 (the radius alone), ball sections, no limits,
// no runout (angle 0.1), no ribs. Sizes are kernel lengths; a law (a
// one-dimensional B-curve, none while it has no vertices) runs over the
// spine from its start to its end, its knot range mapped onto the spine's
// interval.
typedef struct VX_FACE_make_blend_o_s {
  int o_t_version;
  int trim;           // 17402 to the walls, 17401 none, 17420 / 17421 the
                      // sheet to the shorter / longer contact run
  int walls;          // VX_blend_walls_attach_c or VX_blend_walls_unattached_c
  double tolerance;   // kernel lengths
  int user_surface;   // the blend surface; none: the kernel's rolling ball
  int update;         // 23340 or 23341; both behave alike
  double radius;      // the rolling ball's constant radius (kernel lengths)
  int xsection;       // VX_blend_xsection_ball_c or _spine_c
  int shape;          // VX_blend_shape_*
  int size;           // VX_blend_size_radius_c or _set_c
  double constant_size;
  double left_size, right_size;
  double tangent_line_size;          // chord between the contact lines
  VX_LAW_sf_s size_laws[2];          // left and right radius laws
  VX_LAW_sf_s tangent_line_law;      // chord law
  int spine;                         // a curve; 0: found from the walls
  int centre_radius;                 // VX_blend_centre_radius_*
  VX_LAW_sf_s centre_radius_law;     // conic sections of this middle radius
  double rho;                        // conic sections of this rho (0: none)
  double tangent_magnitudes[2];      // conic sections by end tangents (0: none)
  logical have_limit_planes;
  int limit_planes[2];               // plane surfaces; the blend keeps their normal's side
  int n_caps;
  int* caps;                         // faces; the blend keeps their normal's side
  char* reverse_caps;                // per cap, 1: the other side
  int n_limit_topols;
  int* limit_topols;                 // faces, edges, bodies: the piece at the middle stays
  int runout;                        // VX_blend_runout_c or _off_c
  double runout_angle;               // radians
  VX_blend_rib_control_s rib_control;
  // Settings for walls whose faces meet at edges. 22201: a sheet alone, or
  // a blend sewn into one solid without limits that takes material off,
  // blends across a side's sharp edges, stretch by stretch, the stretches
  // meeting at miters; faces meet sharply where their normals turn by more
  // than pi - angle (angle_set; else half a degree). 24131: a B-surface
  // wall (polynomial or rational) is grown past its domain by twice the
  // ball's width (its end spans continued), so the ball rolls on where it
  // leaves the domain.
  // 24091: a sheet alone trimmed to the walls whose faces do not close it
  // off ends where the shorter contact run does (else the fault range). The
  // logical with 18410 is checked and changes nothing.
  int sharp_edges;                   // 22200 (default) or 22201
  int end_mode;                      // 24090 (default) or 24091
  int overflow;                      // 24130 (default) or 24131
  logical smooth_across;             // with 18410
  logical angle_set;
  double angle;                      // smooth-edge angle (0: none)
  int partition;                     // where the new sheet, its geometry and rib
                                     // curves go; 0: the current partition
} VX_FACE_make_blend_o_s;

void VX_FACE_make_blend_o_init(VX_FACE_make_blend_o_s* options);

// What went wrong when the blend is not made: the fault token, the entities
// it concerns (walls without contact, for instance) and values: for small
// the size and the tolerance, for large the size, for curved the section's
// radius and the wall's, for self_int the radius and the centre line's.
typedef struct VX_fxf_error_s {
  int fault;
  int n_entities;
  int* entities;
  int n_entities_2;
  int* entities_2;
  int n_values;
  double* values;
} VX_fxf_error_s;

// Frees the arrays of a fault record and zeroes it.
void VX_fxf_error_r_f(VX_fxf_error_s* fault);

// Blends the left wall faces to the right ones. The reversal flags turn a
// side's face normals: the two sides must then meet the blend face with one
// orientation, else the fault is inconsistent. Which side of a wall is kept
// follows the blend: the wall piece into which the blend's surface normal,
// less its direction into the blend face, points at the contact.
//
// The blend surface is the options' user surface, or the kernel's rolling
// ball of the sizes the options select: between planar walls with one
// constant radius the cylinder that touches both, otherwise the ball is
// solved station by station along the spine (the options', else the walls'
// intersection, else where the walls offset by the sizes meet) and its
// sections, circular or conic, are interpolated into one surface. Walls are
// planes, cylinders or B-surfaces (else the fault unknown).
//
// Walls attached, they are cut back along the contact lines and they and
// the blend become one body (the first wall body's tag, the others
// deleted), returned as the one sheet, whatever the trim: the sewn body
// needs the cut. Walls unattached, the blend faces are a sheet of their own
// and the walls stay: cut where the walls' faces cut it (17402, 17401), or
// across where the shorter (17420) or longer (17421) contact run ends.
// Limits, caps and limit topologies cut the sheet alone. With walls attached
// they keep the blend's change to the walls on their kept sides (of a limit
// topology's pieces, the one at the blend's middle) and leave the walls as
// they were elsewhere: walls of one solid, or sheets (no limit topology
// there); other walls are VX_ERROR_bad_value. Sewn into open sheet walls the
// blend ends where the shorter contact run leaves them.
//
// blend_faces holds the blend faces in chain order, then their edges;
// blend_walls (may be null) per entry its sources. ribs (may be null) gets
// the ribs the rib control asks for. On a fault nothing is changed and every
// result is empty, but for the fault self_faces: the blend is made and the
// fault lists its faces. Faults found: small (a size not above the
// tolerance), large (a wall nearer the centre than the ball's radius),
// wall (no contact), curved (a wall bent tighter than the section),
// self_int (a centre line tighter than the radius), bad_spine (a law
// without a spine, or a spine whose stations miss the walls), rho_value,
// range (a middle radius not above 0), bad_ribs, limit and cap. Codes: 0
// (see the fault); VX_ERROR_partition_mismatch for walls of different
// partitions; VX_ERROR_bad_value for empty sides, a face on both sides or
// options out of their domain. Each result array is the caller's
// (VX_MEMORY_free), blend_walls with the topols array of each entry; fault
// arrays through VX_fxf_error_r_f, ribs through VX_blend_rib_r_f.
int VX_FACE_make_blend(int n_left, const int* left, int n_right, const int* right, logical left_reversed,
                       logical right_reversed, const VX_FACE_make_blend_o_s* options, int* n_sheets, int** sheets,
                       int* n_blends, int** blend_faces, VX_TOPOL_array_s** blend_walls, VX_blend_rib_r_s* ribs,
                       VX_fxf_error_s* fault);

}  // extern "C"

// The call without a rib result.
inline int VX_FACE_make_blend(int n_left, const int* left, int n_right, const int* right, logical left_reversed,
                              logical right_reversed, const VX_FACE_make_blend_o_s* options, int* n_sheets,
                              int** sheets, int* n_blends, int** blend_faces, VX_TOPOL_array_s** blend_walls,
                              VX_fxf_error_s* fault) {
  return VX_FACE_make_blend(n_left, left, n_right, right, left_reversed, right_reversed, options, n_sheets, sheets,
                            n_blends, blend_faces, blend_walls, static_cast<VX_blend_rib_r_s*>(nullptr), fault);
}
