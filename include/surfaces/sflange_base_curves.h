#pragma once
// The base curves of a flange beside a parent or on a spine: the curve of
// the radius arcs' centres and the curve where the arcs touch the base
// faces, or on a spine the flange-side curve. Part units.

#include "brenfold_export.h"
#include "surfaces/sflange_data.h"

extern "C" {

// The base curves' own failure codes (SFLANGE_ERR_no_parent_edge and
// SFLANGE_ERR_no_flange_curve of sflange_queries.h besides).
enum SFLANGE_base_error_e {
  SFLANGE_BASE_ERR_no_tube = 1,        // the offset tube is not built; a varying radius beside a parent
  SFLANGE_BASE_ERR_no_tube_sheet = 2,  // the tube gives no sheet
  SFLANGE_BASE_ERR_no_offset = 3,      // the base sheet's copy does not offset
  SFLANGE_BASE_ERR_no_apex = 4,        // the centre curve does not project onto the base sheet
};

// The point at the fraction x of slot 0 moved towards slot 1 (away from it
// with flip_side) by the parent radius, the radius (their laws at x, the
// radius law over the used range) and the gap; slot 0's point when the two
// slots meet there (within 1e-10). The slots are read at the fraction x of
// their ranges.
BRENFOLD_API void SFLANGE_offset_point(const SFLANGE_data_t* data, double x, double point[3]);

// Fills the base curves for the record's flange type; nothing for type 0.
// Constant radii: the centre curve (start_curve) is where the tube about
// slot 0 at the gap and both radii meets the base sheet's copy offset by the
// radius, and its projection onto the base sheet along the normals is the
// apex curve; on a given spine (type 2) the spine itself is the flange-side
// curve (end_curve; projected along the reference vector below version 40).
// Kernel work is made on copies that are deleted: the base sheet stays as
// it was. Returns (and puts in *error) 0 or a code: SFLANGE_base_error_e,
// SFLANGE_ERR_no_parent_edge when the tube does not meet the offset sheet,
// SFLANGE_ERR_no_flange_curve, or the code of the curves' joining or of
// the parent law's transfer.
BRENFOLD_API int SFLANGE_compute_base_curves(SFLANGE_data_t* data, int* error);

}  // extern "C"
