#pragma once
// Life cycle of discrete curve samples and the unit conversions of the
// toolkit. Every failure raises OPTCRV_ERR (670156) with the text given; a
// raise comes before any change, so the samples stay as they were.

#include "brenfold_export.h"
#include "curve_samples/optcrv_types.h"

extern "C" {

// Creates (*sample null) or empties a sample: first 0, last -1, the two
// levels, sampling status 0, the geom fields zero; allocated arrays stay
// (their references are cleared when the capacity is 0). "curvsamp &
// curvgeom out of synch." for a record without geom.
BRENFOLD_API void OPTCRV_curvsamp_init(int deriv_order, int side_level, curvsamp_s** sample);

// (Re)allocates the per-slot arrays for capacity slots after releasing the
// present ones: points, parameters and break codes (-3) always; d1 (slot 0
// zero), d2, d3 by deriv_order; with side_level > 0 uv and side status (-2),
// the geom flags (zero) above 10 and at 12, su, sv, suu, suv, svv by
// deriv_order; side vectors by side_vectors. A capacity of 0 or less
// allocates nothing. "Unexpected input." for a null sample, "curvsamp_t is
// allocated but curvgeom_t is not." without geom.
BRENFOLD_API void OPTCRV_curvsamp_allo(int capacity, int deriv_order, int side_level, int side_vectors,
                                       curvsamp_s* sample);

// Releases the arrays; keep_record 0 releases the record too, otherwise an
// empty record stays. Null is ignored.
BRENFOLD_API void OPTCRV_curvsamp_free(curvsamp_s* sample, int keep_record);

// Grows the sample to room for slots first .. last + extra, keeping indices
// and the record. "Invalid augmentation length." for extra <= 0.
BRENFOLD_API void OPTCRV_curvsamp_aug(curvsamp_s* sample, int extra);

// Copies one slot with every optional entry both samples have; the samples
// may be the same. "The original slot index is out of limits." / "The copy
// slot index is out of limits." for indices outside the capacities.
BRENFOLD_API void OPTCRV_curvsamp_copy_slot(int from, curvsamp_s* src, int to, curvsamp_s* dst);

// Moves src into dst (dst's arrays released first); src is left empty.
// "Unexpected input." for a null sample.
BRENFOLD_API void OPTCRV_curvsamp_assign(curvsamp_s* src, curvsamp_s* dst);

// Deep copy with the given capacity into *dst (its arrays replaced, or a new
// record), slots at the same indices. "Unexpected relation: new_length <
// old_length" when the capacity does not hold slots first .. last.
BRENFOLD_API void OPTCRV_curvsamp_copy(curvsamp_s* src, int capacity, curvsamp_s** dst);

// Copies the slot range from max(from, first) to to (to last when to lies
// before the start or beyond last) into *dst from slot 0; a *dst with room is
// reused, else replaced. "The original curvsamp_s is empty." for an empty
// source (nothing changed).
BRENFOLD_API void OPTCRV_curvsamp_copy_part(curvsamp_s* src, int from, int to, curvsamp_s** dst);

// Removes one interior slot; end slots and indices outside are ignored.
BRENFOLD_API void OPTCRV_curvsamp_remove_slot(int slot, curvsamp_s* sample);
// Removes slots from .. to; a range reaching outside empties the sample.
// "The input is not there." for a null sample.
BRENFOLD_API void OPTCRV_curvsamp_remove_slots(int from, int to, curvsamp_s* sample);

// Appends s2 behind s1 into a new sample in *out; ends within tols[0] are
// coincident (s2's first point takes s1's last). The joint slot gets
// joint_code (-3 becomes 0 for coincident ends); a positive code drops the
// shared point once. keep_inputs 0 releases both inputs. "The input samples
// of the join are empty." for an empty input (nothing changed).
BRENFOLD_API void OPTCRV_curvsamp_join_2(curvsamp_s* s1, curvsamp_s* s2, int keep_inputs, int joint_code,
                                         double* tols, curvsamp_s** out);

// Bare form of a sample: move 1 hands over points, parameters and codes and
// releases the rest (*sample null); otherwise copies slots first .. last.
// "The input structure is NULL." for a null *sample.
BRENFOLD_API void OPTCRV_curvsamp_to_simple(int move, curvsamp_s** sample, OPTCRV_simple_curvsamp_s** out);
BRENFOLD_API void OPTCRV_simple_curvsamp_allo(int capacity, OPTCRV_simple_curvsamp_s** out);
BRENFOLD_API void OPTCRV_simple_curvsamp_free(OPTCRV_simple_curvsamp_s** simple);

BRENFOLD_API void OPTCRV_init_evalcurv(evalcurv_s* eval);
BRENFOLD_API void OPTCRV_init_evalsurf(evalsurf_s* eval);
// Copies parameter, point and the three derivatives.
BRENFOLD_API void OPTCRV_evalcurv_copy(evalcurv_s* dst, const evalcurv_s* src);
BRENFOLD_API void OPTCRV_init_corner_eval(OPTCRV_corner_eval_s* eval);

// Millimetres in the units of the work part (divided by 25.4 in an inch part).
BRENFOLD_API double OPTCRV_convert_mm_to_part_units(double mm);

// Kernel units and frame to part units and the occurrence's frame (tag 0:
// scaling only), and back. A vector of unit length (within 1e-10) is a
// direction: it is not scaled and stays unit.
BRENFOLD_API void OPTCRV_kv_to_wb_point(tag_t occurrence, Vorn::Math::Point3* p);
BRENFOLD_API void OPTCRV_kv_to_wb_vector(tag_t occurrence, Vorn::Math::Vector3* v);
BRENFOLD_API void OPTCRV_wb_to_kv_point(tag_t occurrence, Vorn::Math::Point3* p);
BRENFOLD_API void OPTCRV_wb_to_kv_vector(tag_t occurrence, Vorn::Math::Vector3* v);

}  // extern "C"
