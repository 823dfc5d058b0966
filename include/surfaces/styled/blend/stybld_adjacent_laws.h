#pragma once
// Adjacent styled blends, after their trim edges are known: the depth and
// skew laws and the tube radius laws taken over from the adjacent blends as
// end conditions, the tangent-holding curves snapped onto the common edges
// (or, for closed law tubes, re-seamed), and the continuity checks at the
// common edges with their warning texts and dialog.
//
// Results: 0, -2 for a kernel, evaluator, law or projection failure, or the
// code below.

#include "brenfold_export.h"
#include "surfaces/styled/blend/stybld_data.h"

enum STYBLD_adjacent_laws_error_e {
  STYBLD_ERR_tangent_not_snapped = 1395165,  // a tangent-holding curve misses the common edges
};

// What the continuity checks find, one code per failed check.
typedef enum STYBLD_adjacent_warnings_e {
  STYBLD_ADJ_face_chain_1_blend_1 = 0,
  STYBLD_ADJ_face_chain_2_blend_1 = 1,
  STYBLD_ADJ_face_chain_1_blend_2 = 2,
  STYBLD_ADJ_face_chain_2_blend_2 = 3,
  STYBLD_ADJ_center_blend_1 = 4,
  STYBLD_ADJ_center_blend_2 = 5,
  STYBLD_ADJ_spine_blend_1 = 6,
  STYBLD_ADJ_spine_blend_2 = 7,
  STYBLD_ADJ_tangent_1_blend_1 = 8,
  STYBLD_ADJ_tangent_2_blend_1 = 9,
  STYBLD_ADJ_tangent_1_blend_2 = 10,
  STYBLD_ADJ_tangent_2_blend_2 = 11,
  STYBLD_ADJ_profile_blend_1 = 12,
  STYBLD_ADJ_profile_blend_2 = 13,
  STYBLD_ADJ_spine_option_blend_1 = 14,
  STYBLD_ADJ_spine_option_blend_2 = 15,
} STYBLD_adjacent_warnings_t;

// Room a code array needs: no run finds more codes than this.
enum { STYBLD_ADJACENT_WARNINGS_MAX = 16 };

extern "C" {

// depth_ends and skew_ends (value and slope at each end) from the adjacent
// blends' depth and skew laws at the common edges, or measured on the edge
// when an adjacent blend is in minimum-radius mode and this one is not; the
// shape control and the two law slots' types follow. 0 without adjacent
// blend or when a law length is below 1e-10 (nothing written); -2 for
// missing tangent-holding curves, a failed law or measurement, or two
// adjacent blends of different shape control.
BRENFOLD_API int STYBLD_set_adjacent_shape_law(STYBLD_data_s* data);
// The two tube radius laws (tube_radius_law_crv) on the rails between the
// common edges (tube_rail of the start end for tube 1, of the end end for
// tube 2), their end values the distances to the center curve and their
// slopes those that keep the tube on the adjacent boundary. 0 without
// adjacent edge; -2 when an end has no trim point on the tube's wall, the
// rail is shorter than 1e-6 or a derivative fails.
BRENFOLD_API int STYBLD_set_adjacent_radius_law(STYBLD_data_s* data);
// Moves the end poles of the tangent-holding curves onto the trim points of
// the common edges (within 50 distance tolerances, at least 0.1); for
// closed law-tube curves instead re-seams the second at the first's start.
// 0, -2 for a missing curve, or 1395165 when a curve cannot be snapped
// (both curves then as they were).
BRENFOLD_API int STYBLD_match_tangent_curve_ends(STYBLD_data_s* data);
// Runs the continuity checks at the common edges: the codes found go to
// codes (room for STYBLD_ADJACENT_WARNINGS_MAX) and their number to *count.
// 1 when nothing was found, else 0.
BRENFOLD_API int STYBLD_adjacent_continuity(STYBLD_data_s* data, STYBLD_adjacent_warnings_t* codes, int* count);
// Shows what the checks find in one warning dialog "Styled Blend"; with
// allow_dont_show a second button "Don't show again" silences it for the
// record's life.
BRENFOLD_API void STYBLD_adjacent_warnings(STYBLD_data_s* data, int allow_dont_show);
// The fixed text of a code; -2 and *text untouched outside 0..15.
BRENFOLD_API int STYBLD_adjacent_warning_code_message(STYBLD_adjacent_warnings_t code, char** text);
// The update's report: a status-line message when a check fails.
BRENFOLD_API void STYBLD__report_adjacent_continuity(STYBLD_data_s* data);

}  // extern "C"
