// Services of the derived curve features.

#include "curves/derived/derived_curve_services.h"


Vorn::UString temporary_name_ustring(const char* text) { return Vorn::UString(text); }
