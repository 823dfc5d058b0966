#pragma once
// Highlighting the developed curves of a curve feature.

#include "featurebase/types.h"

extern "C" {

// Highlights (on) or unhighlights every curve linked to the record as its
// developed curve. Codes: 0.
int hilight_dcurve_feature(bool on, Vorn::FEATURE_RECORD* record);

}  // extern "C"
