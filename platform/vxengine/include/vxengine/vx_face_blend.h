#pragma once
// Blends between two sets of wall faces. The blend surface is the caller's
// (user-surface mode): it is made a face, sectioned with the walls, walls
// and blend face are split along the sections, the side of each wall that
// the blend continues is kept, and with the walls attached everything is
// sewn into one body (a solid when it closes). The kernel builds no blend
// surface of its own here: a call without a user surface is refused.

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
  VX_blend_xsection_ball_c = 18490,
  VX_blend_xsection_spine_c = 18491,
  VX_blend_shape_default_c = 22990,
  VX_blend_shape_laws_c = 22991,
  VX_blend_shape_constant_c = 22993,
  VX_blend_centre_radius_none_c = 22850,
  VX_blend_centre_radius_law_c = 22852,
  VX_blend_size_default_c = 22710,
  VX_blend_size_set_c = 22712,
  VX_blend_runout_c = 24750,
  VX_blend_runout_none_c = 24751,
  VX_blend_propagation_default_c = 22200,
  VX_blend_propagation_set_c = 22201,
  VX_blend_end_overlap_default_c = 24090,
  VX_blend_end_overlap_set_c = 24091,
  VX_blend_notch_default_c = 24130,
  VX_blend_notch_set_c = 24131,
  VX_blend_rib_none_c = 21020,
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
};

// Options, version 21. VX_FACE_make_blend_o_init gives the defaults: trim to
// the walls, walls attached, tolerance 1e-5, no user surface, update 23340,
// no radius.
typedef struct VX_FACE_make_blend_o_s {
  int o_t_version;
  int trim;           // VX_blend_trim_to_walls_c; the others are taken as it
  int walls;          // VX_blend_walls_attach_c: the only walls option made
  double tolerance;   // kernel lengths
  int user_surface;   // the blend surface; none: the kernel's rolling ball
  int update;         // 23340 or 23341; both behave alike
  double radius;      // the rolling ball's constant radius (kernel lengths)
  // Section orientation: 18490 rolling ball, 18491 along the spine.
  int xsection;
  // Size shape: 22990 default, 22991 by laws, 22993 constant size (radius).
  int size_shape;
  double left_size, right_size;  // sizes on the two walls
  double thl_size;               // tangent holding line size
  VX_LAW_sf_s size_law_1, size_law_2, thl_law;
  int spine;
  // Centre radius: 22850 none, 22852 by the law.
  int centre_radius;
  VX_LAW_sf_s centre_radius_law;
  int size_token;  // 22710 / 22712
  logical has_limit_planes;
  int limit_planes[2];
  int n_caps;
  int* caps;
  unsigned char* reverse_caps;  // one byte per cap, 1: reversed
  int n_limit_topols;
  int* limit_topols;
  int runout;  // 24750 run out at the angle, 24751 none
  double runout_angle;
  int rib_kind;  // 21020: no rib control
  int rib_ints[3];
  double rib_value;
  int propagation;   // 22200 / 22201
  int end_overlap;   // 24090 / 24091
  int notch;         // 24130 / 24131
  logical sharp_edges;   // with 18410
  logical has_smooth_angle;
  double smooth_angle;
} VX_FACE_make_blend_o_s;

// A rib control of the blend: a kind (21020 none), three integers, a value.
typedef struct VX_blend_rib_control_s {
  int kind;
  int ints[3];
  double value;
} VX_blend_rib_control_s;

void VX_FACE_make_blend_o_init(VX_FACE_make_blend_o_s* options);

// What went wrong when the blend is not made: the fault token, the entities
// it concerns (walls without contact, for instance) and values (none yet).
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

// Blends the left wall faces to the right ones with the options' user
// surface. The reversal flags turn a side's face normals: the two sides must
// then meet the blend face with one orientation, else the fault is
// inconsistent. Which side of a wall is kept follows the blend: the wall
// piece into which the blend's surface normal, less its direction into the
// blend face, points at the contact. On success (fault no_fault) the wall
// bodies become one body (the first wall body's tag, the others deleted),
// returned as the one sheet, with the blend face and per blend face the
// faces around it (blend_walls, one array each; may be null). On a fault
// nothing is changed and every result is empty. Codes: 0 (see the fault);
// VX_ERROR_partition_mismatch for walls of different partitions;
// VX_ERROR_bad_value for empty sides, a face on both sides, no user
// surface or options other than walls attached. Without a user surface the
// kernel rolls a ball of the options' radius between the walls: planar walls
// on each side are blended with the cylinder that touches both; a radius not
// above the tolerance is the fault small, parallel walls the fault wall, and
// other walls the fault unknown (they are not blended yet). Each
// result array is the caller's (VX_MEMORY_free), blend_walls with the
// topols array of each entry; fault arrays through VX_fxf_error_r_f.
int VX_FACE_make_blend(int n_left, const int* left, int n_right, const int* right, logical left_reversed,
                       logical right_reversed, const VX_FACE_make_blend_o_s* options, int* n_sheets, int** sheets,
                       int* n_blends, int** blend_faces, VX_TOPOL_array_s** blend_walls, VX_fxf_error_s* fault);

}  // extern "C"
