// Records of the extreme and convexity decompositions of a sample.

#include "arc_spline_decomposition.h"

#include <cstring>

#include "arc_spline_internal.h"
#include "foundry/memory.h"

using namespace arcspl;

extern "C" {

// Creates and frees decomposition records and gives their parts an unset state that differs from
// plain zeros. A record can be made with capacity 0 and receive its parts array in a later call,
// but an array already present is refused rather than grown. Freeing releases the array before the
// record that points to it and nulls the caller's pointer, so repeating the call does nothing.
void ARC_SPLINE_init_decomposition_comp(ARC_SPLINE_decomposition_comp_s* comp) {
  if (!comp) return;
  std::memset(comp, 0, sizeof *comp);
  comp->end_slot = -1;
  comp->extreme = -1;
  comp->convexity = -2;
}

void ARC_SPLINE_copy_decomposition_comp(const ARC_SPLINE_decomposition_comp_s* source,
                                        ARC_SPLINE_decomposition_comp_s* destination) {
  if (!source || !destination) ARCSPL_RAISE(kDataOps, "One of the input pointers is null.");
  *destination = *source;
}

void ARC_SPLINE_alloc_extreme_decomposition(int capacity, ARC_SPLINE_extreme_decomposition_comps_s** record) {
  ARCSPL_REQUIRE(kDataOps, record, "One of the input pointers is null.");
  // A call with capacity 0 on a filled record passes this test and changes nothing.
  if (*record && capacity > 0 && (*record)->capacity != 0)
    ARCSPL_RAISE(kDataOps, "The input structure has the field comps_array already allocated.");
  if (!*record) {
    auto* r = static_cast<ARC_SPLINE_extreme_decomposition_comps_s*>(
        SM_calloc(1, sizeof(ARC_SPLINE_extreme_decomposition_comps_s)));
    ARC_SPLINE_init_hull_and_gulf_data(&r->hull);
    r->end_code = 12;
    *record = r;
  }
  if (capacity <= 0) return;
  auto* parts = static_cast<ARC_SPLINE_decomposition_comp_s*>(
      SM_alloc(sizeof(ARC_SPLINE_decomposition_comp_s) * capacity));
  // The array comes from a plain allocation, so each part must be initialised before the record
  // shows it.
  for (int i = 0; i < capacity; ++i) ARC_SPLINE_init_decomposition_comp(&parts[i]);
  (*record)->parts = parts;
  (*record)->capacity = capacity;
}

void ARC_SPLINE_free_extreme_decomposition(ARC_SPLINE_extreme_decomposition_comps_s** record) {
  if (!record || !*record) return;
  SM_free((*record)->parts);
  SM_free(*record);
  *record = nullptr;
}

}  // extern "C"
