// String curves of extract features: none exist here.

#include "docshape/extract_string.h"

extern "C" logical EXTRACT_is_string_curve(tag_t) { return false; }
