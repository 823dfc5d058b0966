#pragma once
// The parameter box of a fin: its edge's curve on its face's surface.

#include "vxengine/vx_types.h"

extern "C" {
// {u low, v low, u high, v high} of the fin's parameter curve on its face.
// Codes: 0; VX_ERROR_wrong_class for another entity; VX_ERROR_not_an_entity.
int VX_FIN_find_uvbox(int fin, VX_UVBOX_s* uvbox);
}
