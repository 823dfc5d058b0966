#pragma once
// Closest points between points and curves and between two curves, with
// discrete samples as the fallback of the fast searches and a selection
// rule among several minima. Part units; 1e19 is the distance of nothing
// found.

#include "brenfold_export.h"
#include "curve_samples/optcrv_types.h"
#include "reckon/curve.h"

extern "C" {

// Closest point of a curve entity (by record) to point: the evaluator's
// answer, refined through a sample (given, or built here) when it is
// missing, farther than threshold, or force is 1. Returns the distance.
// "The input curve pointer is NULL." (670156) for a null record.
BRENFOLD_API double OPTCRV_ask_closest_point_2(tag_t curve, curvsamp_s* sample, const double point[3], int force,
                                               double threshold, double* param, double closest[3]);
BRENFOLD_API double OPTCRV_ask_dist_pt_to_curve_geom(OZ_CURVE_struct_s* curve, curvsamp_s* sample,
                                                     const double point[3], int force, double threshold,
                                                     double* param, double closest[3]);
// Distance to a curve entity: method 0 the evaluator's minimum (a, b and c
// are not read), 1 the closest point with the sample fallback, 2 all minima
// of the minimum service with the nearest refined. closest = point, first
// derivative. *status: method 0 -1 nothing, 1 found; 4 no minimum; 5 no
// tag (callers read -1 and values above 3 as failure).
BRENFOLD_API double OPTCRV_ask_dist_pt_to_curve_tag(int method, int force, double threshold, const double point[3],
                                                    tag_t curve, int a, int b, int c, double* param,
                                                    double closest[6], int* status);
// The closest point, the unit tangent there, its parameter and distance.
// Returns 0, or 1 when the tag is missing or the search failed.
BRENFOLD_API int OPTCRV_ask_min_data_pt_to_curve(int method, tag_t curve, const double point[3], double* param,
                                                 double closest[3], double tangent[3], double* distance);
// Minimum distance between two curve entities, from the minimum service or
// (use_samples) from samples, given or built here and handed back. Returns
// 0, 670156 for a missing tag, or the code of a failure caught inside.
BRENFOLD_API int OPTCRV_min_curve_curve(int use_samples, const double* tols, tag_t curve1, tag_t curve2,
                                        curvsamp_s** sample1, curvsamp_s** sample2, double* distance,
                                        double point1[3], double point2[3], double* param1, double* param2,
                                        double* extra1, double* extra2, int* used_samples);
// One minimum between two curves chosen by the selection rule: 0 the
// nearest to the reference point (without one the first minimum), 10 / 11
// the smallest / largest parameter on curve 1, 20 / 21 on curve 2. *found
// counts the replacements (0 nothing found, also after a caught and
// reported failure).
BRENFOLD_API void OPTCRV_ask_min_data_curve_to_curve_wrt_pt(const double point[3], tag_t curve1, tag_t curve2,
                                                            const double* tols, int selection, int* found,
                                                            double point1[3], double point2[3], double tangent1[3],
                                                            double tangent2[3], double* param1, double* param2,
                                                            double* distance);

}  // extern "C"
