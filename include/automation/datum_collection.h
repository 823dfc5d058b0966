#pragma once
// The datum collection's enumerate step for the automation runtime: the
// part's datum planes, then its datum axes, one a call; *tag 0 starts again
// and is 0 after the last. The state is the caller's record of at least two
// 32-bit fields, kept between calls. Not journaled. Codes: 0; 3520011 for a
// null tag or state; the part service's code for a tag that is no part.

#include "brenfold_export.h"
#include "foundry/types.h"

extern "C" BRENFOLD_API int XJA_DatumCollection_enumerate(tag_t part, tag_t* tag, void* state);
