#pragma once
// What the trimmed-surface refit's domain and sampling and its fitting
// steps share: the source name and the owners of their records.

#include "surfaces/math/ModlSurface_TrimmedSurfaceRefit.h"
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>
#include "curves/fit/tq_curve_factory.h"
#include "docutil/bsurface.h"
#include "docutil/check_points.h"
#include "docutil/px.h"
#include "document/es.h"
#include "featureapp/refit_surface.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "ledger/ki.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bsurface_ops.h"
#include "reckon/curve.h"
#include "shapes/ffu_records.h"
#include "shapes/gordon_surface.h"
#include "splinework/curve.h"
#include "splinework/surface.h"
#include "surfaces/math/ModlSurface_SurfaceFactories.h"
#include "surfaces/math/ModlSurface_TrimmedBoundaryLoop.h"
#include "surfaces/math/ModlSurface_VXFaceApproximator.h"
#include "surfaces/math/surface_math_internal.h"
#include "vxengine/vx.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlSurface::trimmed_refit {

constexpr const char* kRefitSource = "ModlSurface_TrimmedSurfaceRefit";
using Points = Owned<DATA_POINT_INFO, FFU_destruct_data_point_info>;
using math_detail::BSurfRecord;
using BCurveRecord = Owned<BCURVE_DATA, ev0952>;

}  // namespace Vorn::ModlSurface::trimmed_refit
