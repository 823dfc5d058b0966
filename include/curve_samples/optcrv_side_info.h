#pragma once
// The side vectors of a sample at any curve parameter: interpolated between
// slots, taken on slots (at corners from the curve's osculating plane), and
// a trimming plane through the curve point normal to them.

#include "brenfold_export.h"
#include "curve_samples/optcrv_types.h"

extern "C" {

// which 1 side_info_1, other side_info_2; 100 added mirrors the reference
// of a corner in the xy plane. plane_size >= 0 also makes a trimming plane
// (*plane). Returns the plane creation's result, 0 without a plane, or 1
// after a caught failure ("The discrete curve is missing.", "The curve tag
// is missing.", "The curve geom is missing.", "The side info requested are
// not available.").
BRENFOLD_API int OPTCRV_curvsamp_interp_side_info(curvsamp_s* sample, int which, double t, int plane_size,
                                                  Vorn::Math::Point3* point, Vorn::Math::Vector3* vec, int* plane,
                                                  bool* on_slot, int* slot);

}  // extern "C"
