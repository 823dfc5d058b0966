#pragma once
// Projected curves: the settings record of one projection and the records
// that carry projected curves through the post-processing of an update.
// Planes are six values: a point of the plane, then its normal.

#include <stdbool.h>

#include "brenfold_export.h"
#include "foundry/containers.h"
#include "foundry/types.h"

namespace Vorn {
class FEATURE_RECORD;
}

extern "C" {

// Projection types.
enum CPROJ_projection_type_e {
  CPROJ_along_face_normals = 1,
  CPROJ_toward_point = 2,
  CPROJ_along_vector = 3,
  CPROJ_angle_to_vector = 4,
  CPROJ_toward_line = 5,
  CPROJ_equal_arc_length = 6,
  CPROJ_hidden_normal = 7,
};

// Settings of one projection; CPROJ_init_data gives the defaults noted.
typedef struct CPROJ_data_s {
  int algorithm_version;             // CPROJ_latest_version()
  int multiplicity;                  // 1 along the vector only, 2 both ways
  int arcl_opt;                      // 1: arc-length option
  int out_quintic_type;              // 0 no fit, 1 reinterpolation, 2 rebuild, 3 curve fit
  int degree;                        // 3: degree, or maximum degree (fit method 3)
  int segments;                      // 999: segments, or maximum segments (fit method 3)
  int projection_type;               // 1, see CPROJ_projection_type_e
  tag_t proj_entity;                 // point (types 2, 6) or line (type 5)
  double proj_vec[3];                // vector of types 3, 4, 6
  double xvec[3];                    // x direction of an arc-length projection
  double angle;                      // radians (type 4)
  char angle_text[1024];             // expression text of the value 0
  double ref_point[3];               // side of an angle projection
  bool evaluate_ref_point;           // true: the curve-list projection recomputes ref_point
  tag_t section;                     // the parameters' section (edit only)
  tag_t face_collector;              // the parameters' face collector (edit only)
  int join_type;                     // 0 to 3
  tag_t proj_vector;                 // direction object of proj_vec
  tag_t x_vector;                    // direction object of xvec
  bool nearest_option;               // keep the nearest curves and points only
  bool gap_option;                   // bridge the gaps between outputs
  double bridged_gap_size;           // 1.0: largest gap bridged
  double distance_tolerance_factor;  // 0: of the curve optimisation data
  double distance_tolerance;         // modelling distance tolerance
  double angle_tolerance_factor;     // 0: of the curve optimisation data
  double angular_tolerance;          // modelling angular tolerance
  int fit_method;                    // 1: curve-fit method 0 to 3
  bool align_shape;                  // false
  int minimum_degree;                // 3: degree (methods 0 to 2), minimum degree (method 3)
  bool advanced_fit;                 // false
} CPROJ_data_s;

BRENFOLD_API int CPROJ_latest_version(void);
BRENFOLD_API void CPROJ_init_data(CPROJ_data_s* data);

// The intersection of the line through point along direction with the
// plane; status 1 when the point lies in the plane or (mode 2, or the
// intersection ahead along the direction), else 0. Output and point may be
// the same array.
BRENFOLD_API void CPROJ_point_vec_plane(const double point[3], const double plane[6], const double direction[3],
                                        int mode, double out[3], int* status);

// A new point entity at the projection of a point object onto the plane;
// *count is the number of points made (0 or 1).
BRENFOLD_API void CPROJ_create_points_plane(tag_t point, const double plane[6], CPROJ_data_s* data,
                                            Vorn::OM::Set* set, int* count);
// New curve entities of the curve projected onto the plane by the record's
// projection type, inserted into the set; *count is their number.
BRENFOLD_API void CPROJ_create_curves_plane(const tag_t* curve, const double plane[6], const double* tolerance,
                                            CPROJ_data_s* data, Vorn::OM::Set* set, int* count);

// Highlights (on non-zero) or unhighlights the curves of a curve feature.
BRENFOLD_API int CPROJ_highlight_feature(Vorn::FEATURE_RECORD* record, int on);

}  // extern "C"

#ifdef __cplusplus
// One projected curve (or point): the target it lies on, the input that
// was projected and the output entity. No ownership of the entities.
struct CPROJ_project_curve_s {
  tag_t target;
  tag_t input_curve;
  tag_t output_curve;
};

// A projected curve with its position in the list it was taken from.
struct CPROJ_project_curve_segment_s {
  CPROJ_project_curve_s curve;
  int index;  // -1 none
};

// Working record of the gap search. group: index of the input-curve group,
// -1 none, another negative value the one's complement of a group index
// whose joined input curve needs the closing-gap check.
struct CPROJ_grouped_segment_s {
  CPROJ_project_curve_segment_s segment;
  int group;
  double position;  // ordering key along the group
};

// One gap between two projected curves (start == end for the closing gap
// of one curve). Tangents are unit, in each curve's own direction.
struct CPROJ_gap_info_s {
  CPROJ_project_curve_segment_s start;
  CPROJ_project_curve_segment_s end;
  Vorn::Math::Point3 start_point;
  Vorn::Math::Point3 end_point;
  double start_parameter;
  double end_parameter;
  double distance;
  Vorn::Math::Vector3 start_tangent;
  Vorn::Math::Vector3 end_tangent;
};

// Origin of one labelled output curve.
struct CPROJ_origination_s {
  tag_t input_face;
  tag_t input_curve;
  unsigned origin_index;  // position of the output in its lookup entry
  tag_t output_curve;
};

// Initialisers; a null pointer is ignored.
BRENFOLD_API void CPROJ_initialize_project_curve_data(CPROJ_project_curve_s* record);
BRENFOLD_API void CPROJ_initialize_project_curve_segment(CPROJ_project_curve_segment_s* record);
BRENFOLD_API void CPROJ_initialize_grouped_segment(CPROJ_grouped_segment_s* record);
BRENFOLD_API void CPROJ_initialize_gap_info(CPROJ_gap_info_s* record);
BRENFOLD_API void CPROJ_initialize_origination_data(CPROJ_origination_s* record);
#endif
