#pragma once
// Pieces the plane and axis builders share.

#include "datum_constr.h"

namespace datum_builders {

// Work coordinates (a point or a vector) to absolute, and into the assembly.
void to_absolute(const double w[3], bool point, double out[3]);

// The slot holds the geometry as the class and kind, without attribute,
// parameter type or value.
void slot_as(CONSTR_MNGMT_cst_data_t& s, tag_t tag, int cls, int kind);

// The work coordinate system recorded in absolute coordinates.
void record_wcs(DATUM_CONSTRAINT_ui_data_s* d);

}  // namespace datum_builders
