#pragma once
// The older build's own curve offsets, called by the offset curve feature's
// update for features of the newer algorithm.

#include "brenfold_export.h"
#include "curves/offset/offcrv.h"
#include "foundry/types.h"
#include "laws/modl_law_rd_ini.h"
#include "reckon/curve.h"

namespace Vorn {
class OFFCRV_feature_parms;
}

extern "C" {

// The rough planar offset of a chain: sampled as a machining boundary,
// offset as a chain and rebuilt as lines and arcs, joined unless every input
// is a line or an arc and the version is 2000 or later. 0, or 1395038 with
// no curve.
BRENFOLD_API int OFFCRV_toolpath_2d(int count, unsigned int* curves, double* start_point, double* start_tangent,
                                    double* normal, double distance, int side, int open, int trim_method,
                                    double* tolerances, int version, int* out_count, unsigned int** out_curves);

// The 3D axial offset of a chain: points offset along tangent x axis,
// cut into runs at corners above 30 degrees, each run a B-curve, the runs
// joined and the longest kept. The point generation's status (0 with one
// curve), or 1395038 with none.
BRENFOLD_API int OFFCRV_toolpath_3d(int version, int count, unsigned int* curves, double* origin,
                                    double* start_tangent, double* axis, double distance, double* tolerances,
                                    int* out_count, unsigned int** out_curves);

// The older planar offset, one curve at a time, with its corner
// connections; results in the caller's arrays of four entries per input
// curve. 0, 1395071 (a collapsing arc kept as a copy), 670938 (a law offset
// failed), 671322 (no gap between two offsets), 641142 (more results than
// the arrays hold) or the tangent arc's code; *out_count entries written.
BRENFOLD_API int OFFCRV_2d_old(Vorn::OFFCRV_feature_parms* parms, int version, OFFCRV_copy_type_items_t copy_type,
                               int count, unsigned int* curves, OZ_CURVE_struct_s* curve, int profile_flags,
                               double* normal, double distance, double extension_limit, MODL_law_r_data* law,
                               bool is_law, bool direction_changed, unsigned int* references, int* senses,
                               unsigned int* first_parents, unsigned int* second_parents, int two_curve_loop,
                               double* tolerances, int* out_count, unsigned int* out_curves);

}  // extern "C"
