#pragma once
// The styled blend's working record and its settings record: the inputs of
// one computation (walls, sections, curves, laws, the adjacent blends at the
// two ends with their trim-edge records), their defaults and clean-up, the
// wall points and normals, and the readiness check before a surface is made.
//
// Both records are plain and zero-filled on creation (SM_calloc) and freed
// with SM_free. Curves, surfaces and kernel sheets are owned by the working
// record and freed by STYBLD__clean_data; stored laws and profiles belong to
// the feature parameters and are only borrowed.

#include <cstdint>

#include "brenfold_export.h"
#include "foundry/types.h"
#include "reckon/curve.h"
#include "reckon/surface.h"
#include "surfaces/styled/blend/stybld_end_data.h"

namespace Vorn {
class FEATURE_RECORD;
class MODL_law;
class CM_profile;
}  // namespace Vorn
struct REBUILD_data_s;

enum { STYBLD_TEXT_LENGTH = 1024, STYBLD_LAW_SLOTS = 6, STYBLD_VERSION = 90 };

// Continuity to a wall.
typedef enum STYBLD_cont_options_e {
  STYBLD_CONT_position = 0,
  STYBLD_CONT_tangent = 1,
  STYBLD_CONT_curvature = 2,
} STYBLD_cont_options_t;

// Error codes of the working data.
enum STYBLD_data_error_e {
  STYBLD_ERR_no_wall1 = 1395097,
  STYBLD_ERR_wall1_not_sewn = 1395099,
  STYBLD_ERR_no_wall2 = 1395101,
  STYBLD_ERR_wall2_not_sewn = 1395103,
  STYBLD_ERR_no_tangent_crv1 = 1395105,
  STYBLD_ERR_no_tangent_crv1_found = 1395106,
  STYBLD_ERR_tangent_crv1_many = 1395108,
  STYBLD_ERR_tangent_crv1_one = 1395109,
  STYBLD_ERR_no_tangent_crv2 = 1395111,
  STYBLD_ERR_no_tangent_crv2_found = 1395112,
  STYBLD_ERR_tangent_crv2_many = 1395114,
  STYBLD_ERR_tangent_crv2_one = 1395115,
  STYBLD_ERR_no_center_found = 1395122,
  STYBLD_ERR_center_many = 1395124,
  STYBLD_ERR_center_one = 1395125,
  STYBLD_ERR_no_ext_center = 1395127,
  STYBLD_ERR_no_tube1 = 1395142,
  STYBLD_ERR_no_tube2 = 1395143,
  STYBLD_ERR_closed_and_open = 1395148,
};

// One end point of the common edge with an adjacent styled blend.
typedef struct STYBLD_trim_edge_s {
  STYBLD_wall_point_s wall_point;
  int32_t wall;
  double center_param;
  double spine_param;
  STYBLD_wall_point_s adj_wall_point;
  int32_t adj_wall;
  double adj_center_param;
  double adj_spine_param;
  int32_t u_end;
  double face_point[3];
  double face_d1[3];
  double face_d2[3];
} STYBLD_trim_edge_s;

// The adjacent styled blend at one end.
typedef struct STYBLD_adjacent_end_s {
  uint32_t edge_eid;
  uint32_t blend_face;
  uint32_t blend_body;
  uint32_t edge;
  uint32_t edge_eid_2;
  SURF* surface;
  OZ_CURVE_struct_s* tube_rail;
  OZ_CURVE_struct_s* boundary_crv;
  double boundary_length;
  int32_t edge_at_start;
  double transition;
  int32_t matched_edge_index;
  STYBLD_trim_edge_s trim_edge[2];
} STYBLD_adjacent_end_s;

typedef char STYBLD_text_t[STYBLD_TEXT_LENGTH];

// The values and texts of the six law slots.
typedef struct STYBLD_law_slots_s {
  double law_start[STYBLD_LAW_SLOTS];
  double law_end[STYBLD_LAW_SLOTS];
  double law_peak[STYBLD_LAW_SLOTS];
  double law_slope[STYBLD_LAW_SLOTS];
  double law_position[STYBLD_LAW_SLOTS];
  STYBLD_text_t law_start_text[STYBLD_LAW_SLOTS];
  STYBLD_text_t law_end_text[STYBLD_LAW_SLOTS];
  STYBLD_text_t law_peak_text[STYBLD_LAW_SLOTS];
  STYBLD_text_t law_slope_text[STYBLD_LAW_SLOTS];
  STYBLD_text_t law_position_text[STYBLD_LAW_SLOTS];
} STYBLD_law_slots_s;

// The settings record.
typedef struct STYBLD_data_ui_t {
  int32_t dialog_page;
  int32_t tangent_method;  // 0 given curves, 1 law tubes, 2 projected curve
  uint8_t reverse_normal_1, reverse_normal_2;
  int32_t reverse_center;
  int32_t spine_mode;
  uint8_t bridge_direction[2];
  double tube_radius;
  STYBLD_text_t tube_radius_text;
  int32_t min_radius_mode;  // 0 off, 1 at least, 2 equal
  double min_radius;
  STYBLD_text_t min_radius_text;
  double extension[2];
  STYBLD_text_t extension_text[2];
  int32_t shape_control_option;
  int32_t shape_control;  // 2 depth and skew, 3 minimum radius, 4 tangent magnitudes
  int32_t current_law_type;
  STYBLD_text_t current_law_texts[5];
  int32_t law_type[STYBLD_LAW_SLOTS];
  STYBLD_law_slots_s laws;
  STYBLD_law_slots_s reset_laws;
  int32_t both_walls;
  int32_t flow_direction[2];
  int32_t continuity[2];
  int32_t adjacent_control[2];
  int32_t stiffness;
  int32_t v_degree_is_5;
  int32_t v_degree;
  int32_t trim;  // 0 attached to the walls, 1 sheet, 2 walls trimmed, 3 adjacent blends trimmed
  int32_t use_spine_for_tangents;
  double distance_tol, angle_tol;
  STYBLD_text_t distance_tol_text, angle_tol_text;
  REBUILD_data_s* rebuild;
  // Kept for the dialog module alone.
  int32_t dialog_option;
  int32_t dialog_scratch[3];
  STYBLD_text_t dialog_texts[3];
} STYBLD_data_ui_t;

// The working record.
typedef struct STYBLD_data_s {
  int32_t algorithm_version;
  STYBLD_data_ui_t* dialog;
  int32_t num_wall1_faces;
  uint32_t* wall1_faces;
  uint32_t wall1_sheet;
  int32_t num_wall2_faces;
  uint32_t* wall2_faces;
  uint32_t wall2_sheet;
  uint8_t wall2_is_datum_plane;
  int32_t tube_law_id[2];
  int32_t depth_law_id;
  int32_t skew_law_id;
  STYBLD_adjacent_end_s start_adjacent;
  STYBLD_adjacent_end_s end_adjacent;
  double tube_radius_ends[2][3];
  double depth_ends[2][3];
  double skew_ends[2][3];
  OZ_CURVE_struct_s* tube_radius_law_crv[2];
  Vorn::FEATURE_RECORD* start_adjacent_frec;
  Vorn::FEATURE_RECORD* end_adjacent_frec;
  struct STYBLD_data_s* start_adjacent_data;
  struct STYBLD_data_s* end_adjacent_data;
  uint8_t has_closed_section;
  OZ_CURVE_struct_s* spine_crv;
  OZ_CURVE_struct_s* tangent_crv1;
  OZ_CURVE_struct_s* tangent_crv2;
  OZ_CURVE_struct_s* project_crv;
  uint8_t auto_center;
  uint8_t has_center_copy;
  uint8_t in_update;
  uint8_t reverse_center;
  uint32_t center_copy;
  int32_t num_center_crvs;
  OZ_CURVE_struct_s* center_crv;
  OZ_CURVE_struct_s* ext_center_crv;
  OZ_CURVE_struct_s* drag_chord_crv;
  Vorn::MODL_law* depth_law;
  Vorn::MODL_law* skew_law;
  Vorn::MODL_law* depth_law_4;
  Vorn::MODL_law* skew_law_4;
  Vorn::MODL_law* tube_law[2];
  Vorn::CM_profile* tangent_crv1_profile;
  Vorn::CM_profile* tangent_crv2_profile;
  Vorn::CM_profile* project_crv_profile;
  Vorn::CM_profile* center_crv_profile;
  Vorn::CM_profile* spine_profile;
  void* profile_builder[4];
  uint8_t profile_set[5];
  uint8_t profile_stored[5];
  uint32_t tangent_collection_1;
  uint32_t tangent_collection_2;
  int32_t adjacent_state[6];
  int32_t drag_chord_state;
  int32_t no_adjacent_warnings;
  SURF* surfaces[3];  // the blend, then the two tubes
  uint32_t analysis_source;
  double wall1_point[3], wall2_point[3];
  double wall1_normal[3], wall2_normal[3];
  int32_t num_tangent_crvs[2];
  OZ_CURVE_struct_s** tangent_crv_list[2];
  OZ_CURVE_struct_s* drag_chord_bounds[2];
  Vorn::FEATURE_RECORD* frec;
  int32_t update_mode;
  int32_t from_feature;
} STYBLD_data_s;

extern "C" {

// Resets the working record (the settings record pointer stays); with
// reset_dialog the settings record takes its defaults too.
BRENFOLD_API void STYBLD__init_data(STYBLD_data_s* data, bool reset_dialog);
BRENFOLD_API void STYBLD__init_dialog_data(STYBLD_data_ui_t* dialog);
// Frees what the record owns and clears it, also the run-time laws it made;
// with release_rebuild the settings' rebuild options too. Twice is harmless.
BRENFOLD_API void STYBLD__clean_data(STYBLD_data_s* data, int release_rebuild);
BRENFOLD_API int STYBLD__is_dialog_preview(STYBLD_data_s* data);
BRENFOLD_API void STYBLD_copy_dialog_data(STYBLD_data_ui_t* to, const STYBLD_data_ui_t* from);
BRENFOLD_API void STYBLD_init_reset_transition_data(STYBLD_data_s* data);
// One curve of a section for the blend (the caller frees it), or null.
BRENFOLD_API OZ_CURVE_struct_s* STYBLD__profile_to_crv(STYBLD_data_s* data, Vorn::CM_profile* section);
// Mid points of the walls and their normals towards the blend; 0 when a
// wall is missing, else 1.
BRENFOLD_API int STYBLD_init_face_normal_point(STYBLD_data_s* data);
// 1 when the edge lies along the low second-parameter boundary of the face.
BRENFOLD_API int STYBLD_is_start_adjacent_blend(uint32_t face, uint32_t edge);
// True when the record holds what a surface needs; else *error names the
// first thing missing.
BRENFOLD_API bool STYBLD__is_ready_to_create(STYBLD_data_s* data, int* error);
BRENFOLD_API void STYBLD_convert_continuity(int value, STYBLD_cont_options_t* out);

}  // extern "C"
