#pragma once
// Orientation of a view: rows X, Y, Z of the screen in model space, Z
// towards the viewer. Views here look down the model z axis.

#include "foundry/types.h"

extern "C" {
// Codes: 0; DSS_ERR_no_view for a view the display does not have (matrix untouched).
int DSS_VIEW_ask_3x3(tag_t view, double matrix[9]);
}
