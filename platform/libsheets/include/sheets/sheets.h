#pragma once
// Drawing-sheet services of curves: the hand-over of an output curve to the
// drawing sheets before its feature records it. The host has no drawing
// sheets, so the hand-over changes nothing: each call keeps the tag it was
// given, in order, for tests to read. View-dependent geometry (ES_VDG_*) is
// the entity store's, in libdocument.

#include <vector>

#include "foundry/types.h"

extern "C" {

// Hands an output curve to the drawing sheets; the curve and its tag are
// left as they are. A null tag is kept as given.
void es0025(tag_t curve);

}  // extern "C"

// The tags es0025 was given since the last reset, oldest first.
const std::vector<tag_t>& ES0025_TEST_ask_calls();
void ES0025_TEST_reset();
