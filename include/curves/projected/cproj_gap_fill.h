#pragma once
// Bridges over the gaps between projected curves: which way each end's
// tangent must run, and the bridge curve itself.

#include "curves/projected/cproj.h"

// Whether each tangent of the gap must be reversed to run along the bridge,
// from the start point to the end point (reverse[0] start, reverse[1] end).
// Answers the last angle measured (degrees), or the distance of the last
// tie test.
BRENFOLD_API double CPROJ_ask_bridge_reversals(const CPROJ_gap_info_s& gap, int reverse[2]);
// *flag 1 when a step of the modelling tolerance from the point along the
// tangent stays on the curve (within half the tolerance); answers the
// distance of the stepped point from the curve.
BRENFOLD_API double CPROJ_tangent_points_into_curve(const Vorn::Math::Vector3& tangent,
                                                    const Vorn::Math::Point3& point, tag_t curve, int* flag);
// A new bridge curve tangent to the first curve at its parameter and to the
// second at its, each end's direction reversed when asked; 0 or the code
// (690034 for a curve the bridge does not take), *bridge 0 on failure.
BRENFOLD_API int CPROJ_create_gap_bridge(bool curvature, tag_t first, tag_t second, double first_parameter,
                                         double second_parameter, bool reverse_first, bool reverse_second,
                                         tag_t* bridge);
// The gap's distance ("%.3f") shown as temporary text at the middle of its
// two points, with a marker there.
BRENFOLD_API void CPROJ_display_text_of_gap_distance(const CPROJ_gap_info_s& gap);
