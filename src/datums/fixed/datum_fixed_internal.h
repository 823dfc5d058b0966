#pragma once
// Shared by the fixed datum modules.

#include "featurebase/feature_record.h"

inline constexpr const char* kFixedAxisType = "ABSOLUTE_DATUM_AXIS";
inline constexpr const char* kFixedPlaneType = "ABSOLUTE_DATUM_PLANE";

namespace datum_fixed {

bool IsFixedAxis(Vorn::FEATURE_RECORD* record);
bool IsFixedPlane(Vorn::FEATURE_RECORD* record);

}  // namespace datum_fixed
