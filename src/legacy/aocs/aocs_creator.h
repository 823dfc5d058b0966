#pragma once
// The "Features.FeatureCollection" creator of the offset-curve-on-face
// builder, journaled as "CreateAocsBuilder" on the part: a replayed journal
// makes a new builder for the calls recorded on the old one.

#include "brenfold_export.h"
#include "foundry/types.h"

// A feature of 0 makes a builder for a new feature, else one editing it.
extern "C" BRENFOLD_API int JA_FEATURE_COLLECTION_create_aocs_builder(tag_t part, tag_t feature, tag_t* builder);
