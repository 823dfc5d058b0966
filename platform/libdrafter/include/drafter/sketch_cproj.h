#pragma once
// Sketch services a hidden normal projection meets: the projection is the
// slave of a sketch feature (its owning feature) whose members its outputs
// are. This sketcher keeps no reference curves.

#include "drafter/cs2.h"
#include "foundry/types.h"

// The synchronisation's warning: members the projection made earlier left
// the sketch.
enum { SKET_WARN_cproj_curves_lost = 671265 };

namespace Vorn {
class FEATURE_RECORD;
namespace Sketch {

// Synchronises the master sketch with the slave projection's new outputs
// (its developed curves; count and curves before the re-projection): new
// outputs become fixed members, those it holds are read again, and earlier
// outputs the projection no longer makes leave the sketch. Codes: 0 (also
// for a master that is no sketch feature); SKET_WARN_cproj_curves_lost when
// a member left; the system's code for an output it cannot take.
int SynchroniseCproj(FEATURE_RECORD* master, FEATURE_RECORD* slave, int count, const tag_t* curves_before);

}  // namespace Sketch
}  // namespace Vorn

extern "C" {
// The geometric type of a curve in a constraint system (CS2_geom_type_e):
// as the system holds it, else as its entity would be read; 0 for no curve.
int CS2_ask_geom_type(tag_t cs, tag_t curve);
// Adjusts the sketch geometry and constraints of the curves whose type
// changed (old type differs from new): their geometry in the system is
// replaced by the new type's, the constraints moved or dropped, the system's
// own fixing made again. 0, or the system's code.
int SKET_xg_adjust_geoms_and_cons(tag_t cs, int count, const tag_t* curves, const int* old_types,
                                  const int* new_types);
// Whether a curve is a reference (non-solved) curve of the sketch, or of
// any sketch for 0: false.
bool SKET_is_reference(tag_t sketch, tag_t curve);
// Sets the reference state of count curves (of the sketch, or of any sketch
// for 0): nothing to set here.
void SKET_set_reference_state(tag_t sketch, const tag_t* curves, int count, bool reference);
// Sets one curve's reference bit: nothing to set here.
void SKET_set_ref_bit_state(tag_t curve, bool reference);
}
