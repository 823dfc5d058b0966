#pragma once
// Thickening of a sheet into a solid. Same conventions as vx.h.

#include "vxengine/vx_types.h"

extern "C" {

enum {
  VX_ERROR_bad_thickness = 1072,         // front + back offsets not above the precision
  VX_ERROR_cant_thicken = 1075,          // the sheet is not one connected shell
  VX_ERROR_inconsistent_offset = 5111,   // per-face offsets that differ from the body's
  VX_ERROR_inconsistent_thicken = 5112,  // faces whose normals disagree across an edge
};

// Failure statuses of a thicken (success is VX_local_status_ok_c).
enum {
  VX_local_status_cant_get_cu_c = 21454,   // an edge of the offset could not be trimmed
  VX_local_status_cant_offset_c = 21456,   // a face's offset surface could not be made
  VX_local_status_side_su_fail_c = 21458,  // a side face on a free edge could not be made
  VX_local_status_fa_fa_fail_c = 21461,    // the faces of the result meet or are unsound
  VX_local_status_ed_remains_c = 21462,    // the offset faces do not close into a solid
};

// Field order and widths as the callers fill them; the per-face offset
// arrays must agree with the body's offsets, and edge or surface lists are
// refused (VX_ERROR_bad_value).
typedef struct VX_BODY_thicken_o_s {
  int o_t_version;              // 10
  int n_faces;
  const int* faces;
  const double* front_offsets;  // per face, when n_faces > 0
  const double* back_offsets;
  int update;                   // 18340
  int method;                   // 22040: by offset
  VX_VECTOR_s punch_dir;
  int offset_method;            // 22150 accurate, 22151 approximate, 22152
  logical allow_disjoint;
  int step;                     // 24850, 24852
  logical keep_blends;
  int n_edges;
  const int* edges;
  int n_surfaces;
  const int* surfaces;
  int blend_edges;              // 22640: no blends
  double blend_radius;
  logical check_self;
  int local_check;              // 24330, 23320
  int check_fa_fa;              // 22310
  const void* reserved;
  int update_option;            // 24120
} VX_BODY_thicken_o_s;
#define VX_BODY_thicken_o_m \
  { 10, 0, nullptr, nullptr, nullptr, 18340, 22040, {0, 0, 0}, 22150, false, 24850, false, 0, nullptr, 0, nullptr, 22640, 0.0, false, 24330, 22310, nullptr, 24120 }

// Thickens the sheet in place into a solid reaching front along the faces'
// normals and back against them (front + back is the thickness). The sheet
// keeps its tag; its faces, edges and vertices keep theirs on the side at
// -back. results->status VX_local_status_ok_c, or a failure status with the
// sheet's faces that failed (the sheet then as it was). Tracking: a derive
// record per sheet face (its two faces of the solid), a create record per
// free edge (its side face). Errors: VX_ERROR_not_sheet for another body,
// VX_ERROR_bad_thickness, VX_ERROR_bad_tolerance for a tolerance not below
// the thickness, and the others above.
int VX_BODY_thicken_3(int sheet, double front, double back, double tolerance, const VX_BODY_thicken_o_s* options,
                      VX_TOPOL_track_r_s* tracking, VX_TOPOL_local_r_s* results);
}
