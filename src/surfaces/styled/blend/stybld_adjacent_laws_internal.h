#pragma once
// What taking over an adjacent styled blend's laws and checking the
// continuity with it share: the ends, the adjacent records, curve limits and
// points.

#include "foundry/error_kit.h"
#include "numerics/vec3.h"
#include "surfaces/styled/blend/stybld_data.h"
#include "surfaces/styled/blend/stybld_surface_internal.h"
#include "surfaces/styled/network/styled_surf.h"

namespace stybld_adjacent_laws {

namespace styled = Vorn::ModlSurface::Styled;

using Vorn::Error::KernelCode;
using Vorn::Math::cross;
using Vorn::Math::distance;
using Vorn::Math::dot;
using Vorn::Math::length;

constexpr int kFailed = -2;
constexpr double kSmall = 1e-10;

STYBLD_adjacent_end_s& EndOf(STYBLD_data_s* data, bool start);

STYBLD_data_s* AdjacentOf(STYBLD_data_s* data, bool start);

int EndIndex(bool start);

using stybld_surface::Limits;

bool Length(const OZ_CURVE_struct_s* c, const double range[2], double* out);

bool WholeLength(const OZ_CURVE_struct_s* c, double* out);

// Point and first derivative at t.
bool PointAndTangent(const OZ_CURVE_struct_s* c, double t, double out[6]);

// A copy of a curve's B-curve data (ev0952), any curve converted.
BCURVE_DATA* BcurveCopy(const OZ_CURVE_struct_s* c);

// A curve record of B-curve data, the data freed when no record is made.
OZ_CURVE_struct_s* RecordOf(BCURVE_DATA* bc);

void ReplaceCurve(OZ_CURVE_struct_s** slot, OZ_CURVE_struct_s* curve);

}  // namespace stybld_adjacent_laws
