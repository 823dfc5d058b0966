#pragma once
// Steps of the gap search between projected curves: the input-curve groups
// of a section, the position of a projected segment along its input curve,
// segments sorted into one chain per group, gap candidates between the
// chains of a group, and the gaps of chains.

#include <climits>
#include <vector>

#include "curves/projected/cproj.h"

namespace Vorn {
class SC_loop;
}

// Codes of the gap search.
enum CPROJ_gaps_error_e {
  CPROJ_ERR_no_section = 670461,     // no section object
  CPROJ_ERR_no_kernel_face = 670001, // a target face without a kernel face
  CPROJ_ERR_no_loop = 670314,        // a null loop
};

// Group of a segment whose input curve lies in no input-curve group: a
// value of its own (-1 is the one's complement of group 0). Such segments
// are searched for no gap.
constexpr int CPROJ_no_group = INT_MIN;

// Tags of one group of input curves.
struct CPROJ_curve_group_s {
  std::vector<tag_t> curves;
};

// The input curves of the section's loops, one group per loop in order.
BRENFOLD_API int CPROJ_ask_section_loop_curves(tag_t section, std::vector<CPROJ_curve_group_s>& groups);
// The input curve's parameter where the line through the midpoint of the
// projected curve along the projection direction meets it (0 first).
BRENFOLD_API int CPROJ_ask_position_on_input_curve(tag_t projected, tag_t input, tag_t target,
                                                   const CPROJ_data_s* data, double* position);
// Normal of the kernel surface at its point nearest to the point (part
// units); the kernel's code.
BRENFOLD_API int CPROJ_ask_surface_normal_near_point(int surface, const double point[3], double normal[3]);
// The segments ordered by group and position, one list per group.
BRENFOLD_API int CPROJ_sort_and_group_segments(const std::vector<CPROJ_grouped_segment_s>& segments,
                                               std::vector<std::vector<CPROJ_grouped_segment_s>>& chains);
// Gap candidates of one group: the shortest end connections that link the
// chains its output curves form, in increasing distance.
BRENFOLD_API int CPROJ_find_gaps_between_chains(const std::vector<CPROJ_grouped_segment_s>& segments,
                                                std::vector<CPROJ_gap_info_s>& gaps);
// The nearest pair of ends of two loops: distance, the curve at each end and
// the end's parameter on it.
BRENFOLD_API int CPROJ_find_closest_loop_ends(Vorn::SC_loop* a, Vorn::SC_loop* b, double* distance, tag_t* curve_a,
                                              tag_t* curve_b, double* parameter_a, double* parameter_b);
// Parameter of the curve's point nearest to the point.
BRENFOLD_API int CPROJ_ask_parameter_of_point(tag_t curve, const double point[3], double* parameter);
// Point and first derivative of the curve at the parameter.
BRENFOLD_API int CPROJ_evaluate_curve_point(tag_t curve, double parameter, double point[3], double derivative[3]);

// Gaps of every chain / of one chain, appended to the list.
BRENFOLD_API int CPROJ_find_gaps_in_groups(const CPROJ_data_s* data,
                                           const std::vector<std::vector<CPROJ_grouped_segment_s>>& chains,
                                           std::vector<CPROJ_gap_info_s>& gaps);
BRENFOLD_API int CPROJ_find_gaps_in_group(const CPROJ_data_s* data, const std::vector<CPROJ_grouped_segment_s>& chain,
                                          std::vector<CPROJ_gap_info_s>& gaps);
