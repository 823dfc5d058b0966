// Queries of the face blend features: none exist here.

#include "docshape/blef.h"

extern "C" logical BLEF_can_use_section_builders(Vorn::FEATURE_RECORD*) { return false; }
