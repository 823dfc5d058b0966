#pragma once
// The kernel's debug report: a text file that records the kernel's bodies
// when a report starts and when it stops. Same conventions as vx.h.

#include "vxengine/vx_types.h"

extern "C" {

typedef struct VX_DEBUG_report_start_o_s {
  int o_t_version;  // 3
  short level;      // 1
  logical bodies;   // list the bodies with their faces, edges and vertices
  int format;       // 23141, accepted
} VX_DEBUG_report_start_o_s;
#define VX_DEBUG_report_start_o_m { 3, 1, true, 23141 }

// Starts a report into "<file>.txt" (the path as given: callers put it in a
// private folder). One report at a time: VX_ERROR_bad_value while one runs
// or when the file cannot be made.
int VX_DEBUG_report_start(const char* file, const VX_DEBUG_report_start_o_s* options);
// Ends the running report (0 too when none runs).
int VX_DEBUG_report_stop(void);

}  // extern "C"
