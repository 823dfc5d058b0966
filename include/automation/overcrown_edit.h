#pragma once
// Edits a global shaping feature through the journaled interface of
// "Features.OvercrownBuilder": every setting of the record is sent to the
// builder as a journaled call, then the builder is committed.

#include "brenfold_export.h"
#include "foundry/types.h"

struct OVERCROWN_s;

extern "C" {

// Sends the record's types, target faces, reverse normal and tolerances,
// then by its law-surface type the base and control surfaces (1) or the
// height, region, forming point, direction, transition and law (0), and
// commits the builder. Returns 0 with the committed feature in the record;
// every failure is raised: 674250 no base surface, 674251 no control
// surface, a failed commit's code (all "JA_FEATURE_BUILDER_commit_feature
// failed"); 3520001 for a null record or a record without law-surface
// parameters where they are read. A record without a feature gives up its
// law-surface parameters only once the commit has succeeded.
BRENFOLD_API int JAUTL_OVERCROWN_edit_overcrown_feature(tag_t builder, OVERCROWN_s* record);

}  // extern "C"
