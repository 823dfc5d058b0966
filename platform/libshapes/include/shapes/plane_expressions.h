#pragma once
// The user-interface expressions of a plane object.

#include "document/exp.h"
#include "foundry/types.h"

extern "C" {
// Appends the expressions of the plane's constraints (an offset or angle
// value, a curve parameter) and of its offset (a smart plane's definition's;
// a plain plane's record's when the record allows one), each with its name,
// to the caller's arrays (grown with SM_realloc; names SM_alloc'd). A plain
// plane made from values, or a tag that is no plane, appends nothing.
void PLANE_ask_ui_exp(tag_t plane, Vorn::EXP_expression*** expressions, char*** names, int* count);
}
