#pragma once
// The function table of the kernel's repair add-on, found at run time: a
// missing add-on leaves no table.

extern "C" {
// Index of the curve simplification in the table: int (*)(int curve, const
// VX_REPAIR_simplify_o_s*, int* simple, logical* same_sense) of vxengine.
enum { VXR_simplify_curve_entry = 9, VXR_table_size = 16 };
// Binds the add-on; 0 when it is there, 1 when it is not.
int VXR_init(void);
// The table bound by VXR_init, or null when the add-on is missing or not bound.
void** VXR_ask_pvtbl(void);
}
