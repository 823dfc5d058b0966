#pragma once
// Measurement utilities handed to the geometry library as callbacks.

#include "brenfold_export.h"
#include "foundry/types.h"

extern "C" {
// Whether the component (a part occurrence) holds a solid body; false for
// anything else and for a component whose part is not loaded.
BRENFOLD_API bool MEASURE__any_solids_in_component(tag_t occurrence, bool visible_only);

// False for an exact request; otherwise true when either object is a
// lightweight solid topology object (class Vorn::Solid::Topol or a subclass).
BRENFOLD_API logical MEASURE_UTILS_is_topology_cb(logical exact, tag_t first, tag_t second);

// Minimum distance between two objects, the points serving as guesses; fills
// result (distance, point on first, point on second) and returns whether it
// measured.
BRENFOLD_API logical MEASURE_UTILS_minimum_distance_cb(tag_t first, double* firstPoint, tag_t second,
                                                       double* secondPoint, double* result);
}
