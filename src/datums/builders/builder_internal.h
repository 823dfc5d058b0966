#pragma once
// Pieces the plane and axis builders share.

#include "datums/datum_constr.h"
#include "datums/datum_constr_solver.h"

namespace datum_builders {

// Work coordinates (a point or a vector) to absolute, and into the assembly.
void to_absolute(const double w[3], bool point, double out[3]);

// The slot holds the geometry as the class and kind, without attribute,
// parameter type or value.
void slot_as(CONSTR_MNGMT_cst_data_t& s, tag_t tag, int cls, int kind);

// The work coordinate system recorded in absolute coordinates.
void record_wcs(DATUM_CONSTRAINT_ui_data_s* d);

// A point and a direction in the first two slots: the point coincident, the
// direction of the kind; with classify both are classified first.
void point_and_direction_slots(CONSTR_MNGMT_data_t& c, tag_t point, tag_t direction, int kind, bool classify);

// One geometry of a typed two-geometry call and its choices; types count
// from 1.
struct TypedChoice {
  tag_t geometry;
  int type;
  int attribute;
  double value;
  const char* text;
};

// Places the given geometries in the first slots (a lone second one first)
// and answers how many; 0 leaves the record as it was.
int place_choices(CONSTR_MNGMT_data_t& c, TypedChoice (&choices)[2]);
// The placed slots take their values, texts, kinds and attributes.
void store_choices(CONSTR_MNGMT_data_t& c, const TypedChoice (&choices)[2]);

}  // namespace datum_builders
