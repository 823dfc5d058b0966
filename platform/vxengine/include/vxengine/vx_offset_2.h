#pragma once
// Offsets of free surfaces, and of bodies with a local-operation result.
// Same conventions as vx.h.

#include "vxengine/vx_types.h"

extern "C" {

// The surface offset in place by the signed distance along its normal (the
// tag stays; it becomes an offset surface of its former self). A plane,
// cylinder, cone, sphere or torus stays of its kind (a cylinder of radius r
// offset by d has radius r + d); VX_ERROR_general_failure when the offset
// would be degenerate (a radius at or below the precision).
int VX_SURF_offset(int surf, double distance);

typedef struct VX_BODY_offset_2_o_s {
  int o_t_version;  // 12
  int n_faces;      // the faces to offset: every face of the body (0: all)
  const int* faces;
  int update;       // local-operations update option, accepted
  int offset_step;  // 18340 or 18341, accepted
  int offset_type;  // 22150 or 22151, accepted
} VX_BODY_offset_2_o_s;
#define VX_BODY_offset_2_o_m { 12, 0, nullptr, 0, 18341, 22150 }

// Offsets the body in place by the signed distance along its faces' normals,
// each face on its own surface's offset (sheets and solids; faces keep their
// tags). results->status VX_local_status_ok_c, or VX_local_status_failed_c
// with the body as the failing entity and nothing changed. tracking (may be
// null): one derive record per face, the face before and after. A face list
// that does not name every face of the body is VX_ERROR_bad_value.
int VX_BODY_offset_2(int body, double distance, double tolerance, const VX_BODY_offset_2_o_s* options,
                     VX_TOPOL_track_r_s* tracking, VX_TOPOL_local_r_s* results);

}  // extern "C"
