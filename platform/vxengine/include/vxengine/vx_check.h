#pragma once
// Checks of bodies and faces: the faults of their topology and geometry.
// Same conventions as vx.h.

#include "vxengine/vx_types.h"

extern "C" {

typedef struct VX_TOPOL_check_o_s {
  int o_t_version;  // 1
  int max_faults;   // 0: every fault
} VX_TOPOL_check_o_s;
#define VX_TOPOL_check_o_m { 1, 0 }

// Fault states: the kind of fault found.
enum {
  VX_check_fault_invalid_c = 22100,      // the entity's geometry or topology is unusable
  VX_check_fault_curve_off_c = 22101,    // an edge's curve leaves its faces' surfaces
  VX_check_fault_not_closed_c = 22102,   // a loop or shell that should close does not
  VX_check_fault_self_int_c = 22103,     // a loop or shell meets itself
  VX_check_fault_orientation_c = 22104,  // faces or edges run against their neighbours
  VX_check_fault_vertex_off_c = 22105,   // a vertex lies off its edges or faces
  VX_check_fault_other_c = 22199,
};

typedef struct VX_check_fault_s {
  int state;     // VX_check_fault_*_c
  int entity_1;  // the entity at fault (the checked body or face when none is named)
  int entity_2;  // a second entity it concerns, else 0
} VX_check_fault_s;

// The faults of the body, at most max_faults of them: *faults is the
// caller's to free (null when none). VX_ERROR_wrong_class for a tag that is
// no body.
int VX_BODY_check(int body, const VX_TOPOL_check_o_s* options, int* n_faults, VX_check_fault_s** faults);
// The faults of the faces, each face checked on its own and in its body.
int VX_FACE_check(int n_faces, const int* faces, const VX_TOPOL_check_o_s* options, int* n_faults,
                  VX_check_fault_s** faults);

}  // extern "C"
