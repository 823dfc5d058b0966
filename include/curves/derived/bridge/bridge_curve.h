#pragma once
// Bridge curves: the construction record, the construction of a bridge
// between two end objects (points, curves or edges, faces), its geometric
// helpers and the bridge curve feature.
//
// A bridge is one B-curve that meets each end with a continuity (0
// position, 1 tangent, 2 curvature, 3 flow) and takes its shape from two
// tangent magnitudes, a depth and a skew, a conic's rho or a template curve.
// Lengths in the record are part units; match positions are fractions 0..1.

#include "brenfold_export.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "foundry/types.h"
#include "reckon/curve.h"
#include "reckon/surface.h"

namespace Vorn {
class EXP_expression;
class BRIDGECRV_feature_parms;
}  // namespace Vorn

// The combined shape kind (see BRDGCRV_get_method_type).
typedef enum BRDGCRV_type_t {
  BRDGCRV_TANG_ENDS = 0,
  BRDGCRV_TANG_PEAK = 1,
  BRDGCRV_CURV_ENDS = 2,
  BRDGCRV_CURV_PEAK = 3,
  BRDGCRV_INHERIT = 4,
  BRDGCRV_CONIC = 5,
  BRDGCRV_POS_ENDS = 6,
  BRDGCRV_POS_PEAK = 7,
  BRDGCRV_FLOW_ENDS = 8,
  BRDGCRV_FLOW_PEAK = 9,
} BRDGCRV_type_t;

enum { BRDGCRV_TEXT_SIZE = 1024 };

// Codes of the construction and the feature.
enum BRDGCRV_error_e {
  BRDGCRV_ERR_no_faces = 2,            // (read) the face collector holds no faces
  BRDGCRV_ERR_no_tangent = 670078,      // conic or template build with an end without tangent
  BRDGCRV_ERR_lost_edge = 670178,       // an input edge has lost its kernel edge
  BRDGCRV_ERR_parents = 674252,         // parents cannot be replaced: an input object is missing
  BRDGCRV_ERR_read = 671365,            // the parameters cannot be read or the curve not built
  BRDGCRV_ERR_profile_empty = 671366,   // old profile set: a profile without curves
  BRDGCRV_ERR_profile_1 = 671367,       // old profile set: the first profile
  BRDGCRV_ERR_order = 671368,           // old profile set: the second; or the symmetry object comes later
  BRDGCRV_ERR_profile_3 = 671369,       // old profile set: the third
  BRDGCRV_ERR_off_plane = 671381,       // conic: the ends do not lie in the plane of the tangents
  BRDGCRV_ERR_parallel = 671382,        // conic: parallel tangents
  BRDGCRV_ERR_post_process = 671391,    // sewing, projection, end fix or rebuild failed
  BRDGCRV_ERR_sections = 690030,        // the feature uses section inputs
  BRDGCRV_ERR_expression = 800000,      // a negative shape control or a match position outside 0..100
};

// The construction record: owned by its caller, filled by
// BRDGCRV_init_brdg_data and then by the caller, released by
// BRDGCRV_clean_brdg.
typedef struct BRDGCRV_s {
  int version;
  Vorn::FEATURE_RECORD* frec;
  int end_continuity[2];
  int shape_method;  // 0 tangent magnitudes, 1 depth and skew, 2 conic, 3 inherit
  BRDGCRV_type_t method_type;
  int associative;
  CMP_RT_s old_profiles;  // records below version 50
  double old_tolerances[2];
  tag_t end_object[2];
  tag_t shape_curve_tag;
  OZ_CURVE_struct_s* end_curve[2];
  OZ_CURVE_struct_s* shape_curve;
  SURF* end_surface[2];
  double last_percent;
  double curve_param[2];
  double shape_value[2];
  double face_uv[2][2];
  double string_tol;
  double distance_tol;
  double angle_tol;
  int reverse[2];
  int stiffness_method;
  int symmetry_kind;  // 0 none, 1 axis or direction, 2 datum plane
  tag_t reference_point[2];
  tag_t symmetry_object;
  char match_text_old[2][BRDGCRV_TEXT_SIZE];
  char match_u_text[2][BRDGCRV_TEXT_SIZE];
  char match_v_text[2][BRDGCRV_TEXT_SIZE];
  char shape_text[2][BRDGCRV_TEXT_SIZE];
  tag_t curve_entity;
  tag_t bridge_curve_tag;
  OZ_CURVE_struct_s* result_curve;
  int output_type;  // 0 none, 1 quintic, 2 rebuild
  int rebuild_degree;
  int rebuild_segments;
  tag_t face_collector;
  int face_count;
  int* face_tags;  // SM_alloc, owned
  tag_t sewn_sheet;
  int min_radius_type;  // 0 off, else the minimum-radius kind plus one
  char min_radius_text[BRDGCRV_TEXT_SIZE];
  double min_radius;
  tag_t point_dir[2];
  int end_dir_option[2];
  char angle_text[2][BRDGCRV_TEXT_SIZE];
  double angle[2];
  tag_t perp_face[2];
  SURF* perp_surface[2];
  OZ_CURVE_struct_s* full_curve[2];
  OZ_CURVE_struct_s* full_shape_curve;
  Vorn::EXP_expression* exp_match_u[2];
  Vorn::EXP_expression* exp_match_v[2];
  Vorn::EXP_expression* exp_angle[2];
  Vorn::EXP_expression* exp_min_radius;
  Vorn::EXP_expression* exp_shape_ends[2];
  Vorn::EXP_expression* exp_shape_peak[2];
  Vorn::EXP_expression* exp_rho;
} BRDGCRV_s;

extern "C" {

// --- construction --------------------------------------------------------

// Fills the defaults: version 90, tangent continuity at both ends, tangent
// magnitudes 1.0, match texts "0.0" and "100.0", senses +1, the modelling
// tolerances, the output settings of the customer defaults, nothing else.
BRENFOLD_API void BRDGCRV_init_brdg_data(BRDGCRV_s* rec);
// Builds the bridge into result_curve (the previous one is freed on
// success); with make_entity also a curve entity into curve_entity. From
// version 50 a tangent-magnitude shape with one end free of tangent is built
// through depth and skew; the caller's shape method, method type and shape
// values are back on every exit. Returns 0, or 670078, 671381, 671382,
// 671391, 1 (a zero tangent or refused defining data) or a bridge maker's
// status; on failure result_curve and curve_entity stay as they were and the
// curve-fit version is back.
BRENFOLD_API int BRDGCRV_create_crv(BRDGCRV_s* rec, int make_entity);
// One build with the record's current settings (same results and codes).
BRENFOLD_API int BRDGCRV_create_bridge_for_control_shape_conversion(BRDGCRV_s* rec, int make_entity);
// The tangent-magnitude bridge of two end data arrays (position and three
// derivatives; 15 doubles in data mode 2), senses, kind 0 tangent, 1
// curvature, 2 flow, and the shape record; null with *ifail 1 for a zero
// tangent, or the defining-data check's code.
BRENFOLD_API OZ_CURVE_struct_s* BRDGCRV_cre_end_tan_bc(double* start, double* end, int* senses, int kind, int data_mode,
                                                       double* shape, int* ifail);
// The combined kind of a shape method and the two continuities.
BRENFOLD_API BRDGCRV_type_t BRDGCRV_get_method_type(int shape_method, int* const continuity);
// Kind of end 0 or 1: -1 none, 0 point, 1 curve, 2 face, 3 symmetric to a
// datum plane, 4 symmetric to an axis or direction.
BRENFOLD_API int BRDGCRV_get_object_type(int end, BRDGCRV_s* rec);
// Frees what the record owns and clears those fields; may be called twice.
BRENFOLD_API void BRDGCRV_clean_brdg(BRDGCRV_s* rec);

// --- geometric helpers ---------------------------------------------------

// Surface point and derivatives up to order (third: by differences of the
// second) into the outputs given: point (3), unit normal (3), Su and Sv (6),
// Suu, Suv, Svv (9), Suuu, Suuv, Suvv, Svvv (12). A null surface raises an
// internal error.
BRENFOLD_API void BRDGCRV_evaluate_surf(SURF* surface, double u, double v, int order, double* point, double* normal,
                                        double* d1, double* d2, double* d3);
// Closest point of a point on a curve entity: out (9 doubles) the parameter,
// then the foot and the first derivative; returns 0 when found, else 1.
BRENFOLD_API int BRDGCRV_project_points_to_curve(tag_t curve, double* const point, double* const out);
// Closest point on a face's surface from a sampled start: status 1 gives
// (u, v), the foot, Su and Sv (11 doubles); other statuses the first sample.
BRENFOLD_API int BRDGCRV_project_points_to_surface(tag_t face, double* const point, double* const out);
// Closest point through the kernel: (u, v) normalised to 0..1 of the face's
// parameter box and the point (part units). Face 0 does nothing.
BRENFOLD_API void BRDGCRV_VXProjectPointOnSurface(tag_t face, double* const point, double tolerance,
                                                  double* const uv, double* const out_point);
// unit(N x T) at the normalised parameter t of the curve on the face;
// *failed and the zero vector when the face is not live.
BRENFOLD_API Vorn::Math::Vector3 BRDGCRV_get_perp_direction(tag_t curve, tag_t face, double t, bool* failed);
BRENFOLD_API bool BRDGCRV_input_objects_coplanar(tag_t* const objects);
// Parameter at a fraction of the arc length; null out does nothing.
BRENFOLD_API void BRDGCRV_get_parameter_by_arc_percent(OZ_CURVE_struct_s* curve, double fraction, double* out);
BRENFOLD_API tag_t BRDGCRV__create_crv_from_2_pts(double* const points);
// Line curve of a datum plane (kind 2, along its normal), a datum axis or a
// direction (kind 1); *ifail 1 for no object, 2 for another kind.
BRENFOLD_API OZ_CURVE_struct_s* BRDGCRV_cnvt_sym_obj(tag_t object, int* kind, int* ifail);
BRENFOLD_API tag_t BRDGCRV_get_om_tag_from_entity(tag_t entity);
BRENFOLD_API tag_t BRDGCRV_get_rm_tag_from_om_tag(tag_t object);
BRENFOLD_API bool BRDGCRV_check_dead_face(tag_t face);

// --- the feature ---------------------------------------------------------

BRENFOLD_API int BRDGCRV_read_parms(Vorn::BRIDGECRV_feature_parms* parms, bool flag, BRDGCRV_s* rec);
BRENFOLD_API void BRDGCRV_read_parms_expressions(Vorn::FEATURE_RECORD* feature, BRDGCRV_type_t kind, BRDGCRV_s* rec);
// Creates, stores and applies a "BRIDGE_CURVE" feature under the undo mark
// "BRDGCRV_create_frec"; the new record in rec->frec. Returns 0, or a code
// with the part rolled back and rec->frec null.
BRENFOLD_API int BRDGCRV_create_frec(BRDGCRV_s* rec);
// Stores the record into the existing feature rec->frec (no mark, no
// update). Returns 0 or a code.
BRENFOLD_API int BRDGCRV_update_frec(BRDGCRV_s* rec);
BRENFOLD_API int BRDGCRV_remove_parms(Vorn::FEATURE_RECORD* feature);
BRENFOLD_API int BRDGCRV_init_method(void);
// The corruption fix-up registered for the family: a smart reference point
// built on a face or edge of a feature after the bridge becomes a plain
// point. Returns 0.
BRENFOLD_API int BRDGCRV_fix_corruption(Vorn::FEATURE_RECORD* feature);

}  // extern "C"
