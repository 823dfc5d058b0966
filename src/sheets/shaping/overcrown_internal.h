#pragma once
// Shared steps of the global shaping feature and its builder.

#include "sheets/shaping/overcrown.h"

namespace Vorn {
class OVERCROWN_feature_parms;
}

namespace overcrown {

// The parameters of a global shaping feature, null for another feature.
Vorn::OVERCROWN_feature_parms* ParmsOf(Vorn::FEATURE_RECORD* frec);
// Target kernel faces of a feature (SM_alloc'd, the caller's): 671418 when
// there is none.
int AskTargetFaces(Vorn::FEATURE_RECORD* frec, int* count, int** faces);
// Resets a record (its law-surface record included) to a new builder's
// values; frees nothing.
void ResetRecord(OVERCROWN_s* record);
// Frees what the record owns (faces, law-surface data) and clears them.
void FreeRecord(OVERCROWN_s* record);
// The unparameterised-result flag of the last create-body call.
int& UnparameterisedFlag();

}  // namespace overcrown
