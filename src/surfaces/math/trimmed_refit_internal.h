#pragma once
// What the trimmed-surface refit's domain and sampling and its fitting
// steps share: the source name and the owners of their records.

#include "shapes/ffu_records.h"
#include "surfaces/math/surface_math_internal.h"

namespace Vorn::ModlSurface::trimmed_refit {

constexpr const char* kRefitSource = "ModlSurface_TrimmedSurfaceRefit";
using Points = Owned<DATA_POINT_INFO, FFU_destruct_data_point_info>;
using math_detail::BSurfRecord;
using BCurveRecord = Owned<BCURVE_DATA, ev0952>;

}  // namespace Vorn::ModlSurface::trimmed_refit
