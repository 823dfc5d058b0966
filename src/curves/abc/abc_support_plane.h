#pragma once
// The plane-constraint list of a recipe and the inference tolerances.

#include "curves/abc/abc_curves.h"

namespace abc_support_plane {

// Adds an entry at a position (1 to 3), or gives the entry already there the
// new kind and object.
void add_entry(CURVE_ABC_create_data_s* recipe, tag_t object, int kind, int position);
// Empties the list; objects of entries marked temporary (value -1) are logged for deletion.
void reset_entries(CURVE_ABC_create_data_s* recipe);
void set_help(CURVE_ABC_create_data_s* recipe, const double help[6], int help_type, int position);
// The project flag of every curve constraint of the slot.
void set_projection(CURVE_ABC_create_data_s* recipe, int slot, bool project);
int entry_count(const CURVE_ABC_create_data_s* recipe);
// A plane object (Vorn::PLANE) rather than a datum plane.
bool is_plane_class(tag_t plane);

}  // namespace abc_support_plane
