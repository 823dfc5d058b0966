#pragma once
// The older form of the silhouette flange, a section surface of kind 26,
// turned into a silhouette flange.

#include "brenfold_export.h"

namespace Vorn {
class FEATURE_RECORD;
}

extern "C" {

// Replaces the record's section surface parameters by silhouette flange
// parameters holding the same inputs; entries an old array lacks read 0.
// Nothing happens for a record without section surface parameters.
BRENFOLD_API void SFLANGE_convert_parms(Vorn::FEATURE_RECORD* record);

}  // extern "C"
