#pragma once
// A body moved into a kernel partition for the midsurface constructions.

#include "brenfold_export.h"

extern "C" {

// Moves the body into the partition (*moved the body). When the kernel
// refuses the move (821088), a copy is made in the partition instead and the
// source body deleted (*moved the copy); other failures are raised.
BRENFOLD_API void MIDSRF_move_body_partition(int body, int partition, int* moved);

}  // extern "C"
