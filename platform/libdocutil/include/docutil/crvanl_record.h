#pragma once
// The curve-analysis record of a curve entity: which analyses its display
// shows and how. Kept with the entity (saved with it, every write logged),
// so a curve whose geometry is replaced can keep its analysis display.

#include "foundry/types.h"

extern "C" {

enum {
  CRVANL_show_comb = 1,         // curvature comb
  CRVANL_show_peaks = 2,        // curvature peak points
  CRVANL_show_inflections = 4,  // inflection points
};

typedef struct CRVANL_CA_record_s {
  int shown;          // CRVANL_show_ bits; 0 shows nothing
  int comb_density;   // needles along the shown range
  double comb_scale;  // needle length per unit of curvature
  double start, end;  // shown range, fractions of the parameter range
} CRVANL_CA_record_t;

// The record of a curve entity (lines, arcs, conics and splines). *found is
// false and the record zeroed when the curve holds none. Codes: 0;
// RM_ERR_not_entity; RM_ERR_bad_type for an entity that is no curve.
int CRVANL_read_CARecord(tag_t curve, CRVANL_CA_record_t* record, logical* found);
// Writes the record (a null record removes it). Codes as for reading;
// nothing is written on a failure.
int CRVANL_write_CARecord(tag_t curve, const CRVANL_CA_record_t* record);
}
