#pragma once
// Kernel geometry as records (part units), shared by the tag-based calls.

#include "reckon/curve.h"
#include "reckon/surface.h"
#include "vxengine/vx.h"

namespace reckon_detail {

// Class of a live kernel tag, 0 for anything else.
int kernel_class(int tag);
bool is_curve_class(int cls);
bool is_surface_class(int cls);

void free_bcurve_sf(VX_BCURVE_sf_s& form);
// Clamped B-curve data of a standard form with xyz scaled; null for a
// periodic form.
BCURVE_DATA* bcurve_from_sf(const VX_BCURVE_sf_s& form, double scale);
// Clamped B-curve data of a kernel curve over [t0, t1], xyz scaled.
BCURVE_DATA* kernel_bcurve(int curve, double t0, double t1, double scale);
// Record of a kernel curve over [t0, t1].
OZ_CURVE_struct_s* kernel_curve_record(int curve, double t0, double t1);

// Callback curves: the evaluation, and the release of both blocks (false
// for a record of another kind).
int evaluate_callback_curve(const OZ_CURVE_struct_s* curve, int order, double t, double* out);
bool release_callback_curve(OZ_CURVE_struct_s* curve);

// B-curve record over the record's range (exact for lines, arcs, conics).
OZ_CURVE_struct_s* record_as_bcurve(const OZ_CURVE_struct_s* curve);

// New kernel B-curve of data in part units; 0 when the kernel refuses it.
int kernel_bcurve_of(const BCURVE_DATA* data);

}  // namespace reckon_detail

#include "foundry/errors.h"

// A kernel call whose failure this library handles itself: a kernel error the
// host's handler raises is ended and comes back as its code.
#define KQ(call) ::Vorn::Error::KernelCode([&]() -> int { return call; })
