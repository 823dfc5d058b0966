#pragma once
// Isoparametric curves of a face: lines of constant u (direction 1) or v
// (direction 2) made on the face's surface, cut to the face and turned into
// curve entities of the work part, one group per parameter value visited.

#include "brenfold_export.h"
#include "foundry/types.h"

enum ISOCRV_error_e {
  ISOCRV_ERR_create_failed = 800040,     // the lines of a direction could not be made
  ISOCRV_ERR_point_off_face = 800041,    // a through-point cannot be placed on the face
  ISOCRV_ERR_convert_failed = 690027,    // "Error converting trim curve"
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
}
