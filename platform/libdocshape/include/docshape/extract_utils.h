#pragma once
// Helpers of extracted (linked) objects.

#include "foundry/types.h"

extern "C" {

// The positioned transform a link into the part takes: within one part (no
// assemblies here) the identity, as a transform object of the part that
// callers store with the link and log for deletion with it. 0 without a part.
tag_t EXTRACT_UTILS_CreatePiloXform(tag_t part);
}
