#pragma once
// Chord length along a sample, stepping and walking by it, neighbours of a
// slot (closed samples wrap) and the location of a parameter or a point
// among the slots. Failures raise OPTCRV_ERR (670156) with the text given.

#include "brenfold_export.h"
#include "curve_samples/optcrv_types.h"

extern "C" {

// Summed span lengths from i1 to i2 (indices outside become first and last;
// i1 > i2 runs from i1 to last and from first to i2).
BRENFOLD_API void OPTCRV_curvsamp_ccl(int i1, int i2, curvsamp_s* sample, double* length);
// Whole chord length at most length. "The sample is not inlut." for null.
BRENFOLD_API bool OPTCRV_curvsamp_is_within_length(curvsamp_s* sample, double length);

// The slot reached by walking dist forward (back) from start: an overshoot
// above tol stops one slot short. Forward walks on a closed sample go on from
// first; a walk past its start ends at the slot before the start (modulo the
// closed loop). "The input slot index is out of limits." for a start outside.
BRENFOLD_API void OPTCRV_curvsamp_advance_by_ccl(curvsamp_s* sample, int start, double dist, double tol, int* slot,
                                                 double* length);
BRENFOLD_API void OPTCRV_curvsamp_step_back_by_ccl(curvsamp_s* sample, int start, double dist, double tol,
                                                   int* slot, double* length);

// Parameters by chord length from 0 at first; present d1 vectors made unit.
BRENFOLD_API void OPTCRV_curvsamp_reparametrize_with_ccl(curvsamp_s* sample);

// slot - back and slot + ahead; outside the sample they wrap modulo the
// closed loop (more than 3 slots, ends within 0.0254 mm; the closing point
// counts once) or are clamped to the ends.
BRENFOLD_API void OPTCRV_curvsamp_ask_adjacent_slots(int slot, int back, int ahead, curvsamp_s* sample, int* left,
                                                     int* right);
// Length of the span to the neighbour on side dir ('l' or 'r'), its unit
// vector towards the rising slot index and the neighbour; -1, -1 and zero at
// an open end (periodic 0).
BRENFOLD_API double OPTCRV_curvsamp_ask_chord_to_adjacent_slot(int periodic, char dir, int slot,
                                                               curvsamp_s* sample, Vorn::Math::Vector3* unit,
                                                               int* adjacent);
// Walks dist from fraction of the span at slot towards dir; at_end 1 when an
// open end stopped the walk.
BRENFOLD_API void OPTCRV_curvsamp_walk_by_ccl(int periodic, char dir, int slot, double fraction, double dist,
                                              curvsamp_s* sample, int* out_slot, double* out_fraction, int* at_end);

// Slots from i1 to i2 (across the closing point for i1 > i2). "The original
// curve sample is not input." / "The input limit indices are invalid.".
BRENFOLD_API int OPTCRV_curvsamp_ask_num_of_slots_in_range(curvsamp_s* sample, int i1, int i2);
// Parameters k slots either side of slot, clamped to the sample.
BRENFOLD_API void OPTCRV_curvsamp_ask_slot_parm_bounds(curvsamp_s* sample, int slot, int k, double bounds[2]);

// The slot at or next to parameter t: distances to the point when given,
// else to the parameter; on_slot 1 within tol. "Invalid curvsamp_structure."
// for an empty sample or one not starting at slot 0.
BRENFOLD_API void OPTCRV_curvsamp_locate_parm(curvsamp_s* sample, double t, Vorn::Math::Point3* point, double tol,
                                              int* slot, int* on_slot);
// The same with the point required.
BRENFOLD_API void OPTCRV_curvsamp_ask_is_parm_in(curvsamp_s* sample, double t, Vorn::Math::Point3* point,
                                                 double tol, int* slot, int* on_slot);
// The same, the upper slot chosen off the slots only when nearer by more
// than 1e-10.
BRENFOLD_API void OPTCRV_parm_is_in_curvsamp(curvsamp_s* sample, double t, Vorn::Math::Point3* point, double tol,
                                             int* slot, int* on_slot);
// The point against the polygon: on slot (between 0) or between slot and
// slot + 1 with a parameter interpolated by distance. "Something awfully
// wrong has occurred." for fewer than two slots.
BRENFOLD_API void OPTCRV_curvsamp_place_xyz_pt(Vorn::Math::Point3* point, double tol, curvsamp_s* sample, double* t,
                                               int* between, int* slot);

}  // extern "C"
