#pragma once
// The intersection curve that matters near a point: of two sheets, of a
// sheet and a planar sheet made around the point, and of a sheet and a
// plane. Tolerance vectors: [0] distance, [1] angle, [2] grouping distance;
// the whole vector goes on to the joins.
#include "brenfold_export.h"
#include "foundry/types.h"
#include "numerics/types.h"
extern "C" {
// The tool imprinted on the target (a copy of it with copy set): the
// component of the imprinted curves nearest the point joined (by the
// method of OPTCRV_join_curves) and its curve nearest the point as *curve
// (the caller's; 0 when the sheets do not meet), run against the plane's
// normal where it crosses the plane (when given). *distance from the point
// to the nearest imprinted curve, -1 without one; *count 0 and *array null.
// Raises 670156 "This option is not currently available.", "The call to
// VX_BODY_imprint_body failed.", "The conversion of an imprinted edge to wb
// curve failed.", "The component selection failed.".
BRENFOLD_API void OPTCRV_int_sheet_sheet_wrt_pt(int target, int tool, const Vorn::Math::Point3* point,
                                                const PLN3_s* plane, int joining, int copy, int option,
                                                const double* tols, double* distance, tag_t* curve, int* count,
                                                tag_t** array);
// The same against a planar sheet through the point (normal and x
// direction) trimmed to the box (kernel units; null: the sheet's box grown
// by 20 tols[0]), deleted afterwards. Returns 0, or 1 after a reported
// failure (*curve 0).
BRENFOLD_API int OPTCRV_int_sheet_with_trim_pl_wrt_pt(const Vorn::Math::Point3* point, const double x_direction[3],
                                                      const double normal[3], const PLN3_s* plane, int joining,
                                                      int sheet, const double* box, int trim_kind,
                                                      const double limits[2], double margin, const double* tols,
                                                      double* distance, tag_t* curve);
// The component of the plane's section of the sheet nearest the point
// (by the nearer end point with end_mode, else the closest point), joined
// when joining > 0, pieces not longer than tols[0] dropped, the curve
// nearest the point first. *curves new (SM_free; null when none); the
// section curves not returned are logged for deletion; *distance -1 without
// a section. Raises 670156 "The sheet is not input.", "The component
// selection failed.".
BRENFOLD_API void OPTCRV_pl_sheet_intsec_wrt_pt(int sheet, const Vorn::Math::Point3* origin,
                                                const Vorn::Math::Vector3* normal, const Vorn::Math::Point3* point,
                                                int end_mode, int method, int joining, const double* tols,
                                                double* distance, int* count, tag_t** curves);
}  // extern "C"
