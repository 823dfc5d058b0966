#pragma once
// Transmit of the whole session to a file. Same conventions as vx.h.

#include "vxengine/vx_types.h"

extern "C" {

typedef struct VX_SESSION_transmit_o_s {
  int o_t_version;  // 2
  int format;       // 18220: binary
  logical all;      // every body of the session
  int what;         // 18230: bodies only
} VX_SESSION_transmit_o_s;
#define VX_SESSION_transmit_o_m { 2, 18220, true, 18230 }

// Writes every body of the session, as one compound in the modelling
// library's binary form, to a new file of that path (made for the owner
// only). An existing file or link of the name is never written through:
// VX_ERROR_bad_value for a null or empty name, VX_ERROR_general_failure
// when the file cannot be made or written.
int VX_SESSION_transmit(const char* file, const VX_SESSION_transmit_o_s* options);
}
