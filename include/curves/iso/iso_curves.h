#pragma once
// Isoparametric curves of a face: lines of constant u (direction 1) or v
// (direction 2) made on the face's surface, cut to the face and turned into
// curve entities of the work part, one group per parameter value visited.

#include "brenfold_export.h"
#include "foundry/types.h"

namespace Vorn {
class FACE_REFERENCE;
class FEATURE_RECORD;
}  // namespace Vorn

enum ISOCRV_error_e {
  ISOCRV_ERR_create_failed = 800040,     // the lines of a direction could not be made
  ISOCRV_ERR_point_off_face = 800041,    // a through-point cannot be placed on the face
  ISOCRV_ERR_convert_failed = 690027,    // "Error converting trim curve"
  ISOCRV_ERR_invalid_inputs = 690000,    // no direction, no number, a bad spacing or the wrong points
  ISOCRV_ERR_no_face = 3715003,          // the feature has no face
  ISOCRV_ERR_bad_face = 671387,          // the first face does not resolve to a kernel face
  ISOCRV_ERR_no_curves = 672086,         // the construction made no curve
};

extern "C" {

// Groups of curves: sizes[i] curves of group i, all groups' curves one after
// the other in `curves`. SM_ pool arrays, freed by ISOCRV_free_groups.
typedef struct ISOCRV_groups_s {
  int n_groups;
  int* sizes;
  tag_t* curves;
} ISOCRV_groups_t;

// Walks the range of the kernel face's parameter of the direction (the
// face's own extent when use_face_range) from range[0] towards range[1], in
// count values spread evenly, or spacing_percent of the face's extent apart
// when positive; switch_direction runs from the other end. Each value gives
// one group (empty when its line misses the face), a line the face cannot
// cut is tried again closer to the face's middle unless no_retry. tolerance
// in part units. *made counts the curves; *status 0, or the kernel code that
// stopped the run (the groups made until then are kept).
BRENFOLD_API void ISOCRV_create_iso_curves_groups(int kernel_face, int direction, logical use_face_range,
                                                  logical no_retry, const double range[2], int count,
                                                  double spacing_percent, logical switch_direction,
                                                  double tolerance, ISOCRV_groups_t* groups, int* made,
                                                  int* status);

// The range between two points' parameters a1 and a2: a periodic direction
// (period given) is crossed forwards through its seam, backwards when
// switched.
BRENFOLD_API void ISOCRV_between_points_range(double a1, double a2, logical periodic, double period,
                                              logical switch_direction, double range[2]);

// The lines of one direction of the face for a placement: 0 uniform over
// the face (switch_direction runs from the other end), 2 between the two
// points (part units; the run goes from the first point's parameter to the
// second's, through the seam of a periodic direction, backwards when
// switched); no line for any other placement, without exactly two points
// or with a point off the face. Answers 0 or ISOCRV_ERR_create_failed
// (nothing made).
BRENFOLD_API int ISOCRV_create_one_direction(int kernel_face, int placement, int direction, int count,
                                             logical spacing_enabled, double spacing, logical switch_direction,
                                             int n_points, const double (*points)[3], double tolerance,
                                             ISOCRV_groups_t* groups);

// Through each point (part units) one line per enabled direction: one group
// per point and direction, in point order. Answers 0,
// ISOCRV_ERR_point_off_face or ISOCRV_ERR_create_failed (nothing made).
BRENFOLD_API int ISOCRV_create_through_points(int kernel_face, logical u_enabled, logical v_enabled, int n_points,
                                              const double (*points)[3], double tolerance, ISOCRV_groups_t* groups_u,
                                              ISOCRV_groups_t* groups_v);

BRENFOLD_API void ISOCRV_free_groups(ISOCRV_groups_t* groups);

// The inputs of an isoparametric curves feature: placement 0 uniform over the
// face, 1 through each point, 2 between the two points; the face and the
// point objects (tags of point entities) are the feature's.
typedef struct ISOCRV_feature_s {
  int placement;
  logical u_enabled, v_enabled;
  int number_u, number_v;
  logical u_spacing_enabled, v_spacing_enabled;
  double spacing_u, spacing_v;  // percent of the face's extent
  logical switch_u, switch_v;
  Vorn::FACE_REFERENCE* face;
  int n_points;
  const tag_t* points;
} ISOCRV_feature_t;

// A new feature in the work part made from the inputs and updated, inside
// an undo mark: any failure rolls the part back and answers its code
// (*record null). Codes: 0; ISOCRV_ERR_* and the update's.
BRENFOLD_API int ISOCRV_create_feature(const ISOCRV_feature_t* inputs, Vorn::FEATURE_RECORD** record);
// The feature's inputs replaced and the feature updated inside an undo mark;
// a failure rolls back to the feature as it was. Output curves that stay
// keep their tags.
BRENFOLD_API int ISOCRV_edit_feature(Vorn::FEATURE_RECORD* record, const ISOCRV_feature_t* inputs);
// The feature's inputs as stored; the points go into a new SM_ array in
// *points (the caller frees it), which inputs->points names.
BRENFOLD_API int ISOCRV_ask_feature(Vorn::FEATURE_RECORD* record, ISOCRV_feature_t* inputs, tag_t** points);
// The output curves, U lines first, each line's pieces in order (SM_ array
// the caller frees; null when none).
BRENFOLD_API int ISOCRV_ask_output_curves(Vorn::FEATURE_RECORD* record, int* count, tag_t** curves);
}
