#pragma once
// Queries of the string curves of extract features.

#include "foundry/types.h"

extern "C" {

// Whether the curve is a string curve of an extract feature. There are no
// extract string features here: false for every tag.
logical EXTRACT_is_string_curve(tag_t curve);

}  // extern "C"
