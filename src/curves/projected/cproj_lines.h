#pragma once
// Temporary lines of the projected-curve post-processing (library only).

#include "foundry/types.h"

// A line entity of the work part from point - extent * unit to point +
// extent * unit; 0 when none is made (a raised failure is reported). The
// caller logs it for deletion.
tag_t CPROJ_make_line_along(const Vorn::Math::Point3& point, const Vorn::Math::Vector3& unit, double extent);
