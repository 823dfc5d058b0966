#pragma once
// Offset curves in faces: strings of curves offset across the faces of a
// sheet by one or more distances each. The run record of one computation
// and its data sets, projections, faces and results; the construction, the
// post-processing and the feature's creation functions. Lengths of the
// records are in part units; kernel tags and lengths handed to the kernel
// are kernel units.

#include <vector>

#include "brenfold_export.h"
#include "featurebase/types.h"
#include "foundry/types.h"

namespace csf {
class AOCSOptions;
class DiagnosticData;
struct Vector3d;
}  // namespace csf
namespace Vorn {
class SC_section;
class SC_collector;
class EXP_expression;
class MODL_law;
class OCF_feature_parms;
class OCF_strings;
class OCF_track;
namespace Math {
struct Point3;
struct Vector3;
}  // namespace Math
}  // namespace Vorn
struct MODL_law_r_data;
struct OCF_appl_data_s;

extern "C" {

enum OCF_error_e {
  OCF_ERR_no_face_side = 670500,       // no projected curve has a face on the asked side
  OCF_ERR_sheet_bodies = 670502,       // the faces give more than one sheet body
  OCF_ERR_projection = 670503,         // the string could not be projected onto the faces
  OCF_ERR_no_faces = 670504,           // no faces to make the sheet of
  OCF_ERR_no_curves = 670505,          // a string without curves
  OCF_ERR_options = 670509,            // the options cannot be completed
  OCF_ERR_no_profile = 670952,         // "Cannot create profile curve!"
  OCF_ERR_bad_law = 671050,            // "Bad law Data"
  OCF_ERR_time_stamp = 680029,         // the record's inputs are newer than the record
  OCF_ERR_kernel_curve = 690026,       // "Unexpected error creating kernvex curve from wb curve"
  OCF_ERR_edge_curve = 690027,         // "Unable to convert kernvex edge to wb curve"
  OCF_ERR_tight_tolerance = 1070044,   // "Tolerance too tight to convert kv edge to WB curve"
  OCF_ERR_spcurves = 3605522,          // "ocf_create_make_spcurves returned more than one curve"
  OCF_ERR_engine_no_code = 3605199,    // the engine raised an error that carries no code
  OCF_DIAG_loop_removed = 3605531,     // a self-intersecting loop was removed
  OCF_DIAG_fillets = 3605532,          // corner fillet problems
  OCF_DIAG_rebuild = 3605533,          // a rebuilt curve deviates by more than the tolerance
  OCF_DIAG_join = 671373,              // a chain failed to join
  OCF_ERR_no_kernel_body = 670422,     // the body entity has no kernel body
};

}  // extern "C"

// Tracking of one output curve before it becomes a persistent track.
struct OCF_track_data_s {
  tag_t parent_curves[2] = {0, 0};
  int* faces = nullptr;  // SM_alloc'd
  int face_count = 0;
  int piece = 0;  // 0 first, counting up, -1 last of a run of several
};

// The projection of one string onto the face sheet.
struct OCF_projected_string_s {
  int count = 0;
  int* kernel_curves = nullptr;
  tag_t* source_curves = nullptr;
  int* faces[2] = {nullptr, nullptr};        // side +1, side -1
  int* side_curves[2] = {nullptr, nullptr};  // SP-curves on those faces
};

struct OCF_face_data_s {
  tag_t body = 0;
  Vorn::SC_collector* face_collector = nullptr;
  int sheet = 0;
  int sheet_state = 0;  // 0 current, 1 to be rebuilt, 3 being built
};

struct OCF_result_curves_s {
  std::vector<int> curves;
  std::vector<OCF_track_data_s*> tracks;
  int* transitions = nullptr;  // csf::TransitionType per curve, SM_alloc'd
  char* expression_text = nullptr;
  double distance = 0.0;
  Vorn::EXP_expression* expression = nullptr;
  int direction = 1;
  bool needs_post = true;
  bool raw_saved = false;
  std::vector<int> saved_curves;
  std::vector<OCF_track_data_s*> saved_tracks;
  csf::DiagnosticData* diagnostics = nullptr;
  int state = 1;
};

struct OCF_data_set_s {
  Vorn::SC_section* section = nullptr;
  int side = 1;
  std::vector<OCF_result_curves_s*> results;
  OCF_projected_string_s* projection = nullptr;
  tag_t source_filter = 0;
  int state = 1;  // 0 current, 1 to compute, 2 deleted, 3 failed
};

using OCF_data_set_list = std::vector<OCF_data_set_s*>;

struct OCF_caller_data_s {
  double values[3] = {0, 0, 0};
};

// The run record of one offset-in-face computation.
struct OCF_appl_data_s {
  Vorn::FEATURE_RECORD* frec = nullptr;
  OCF_data_set_list* data_sets = nullptr;
  OCF_face_data_s* face_data = nullptr;
  int offset_method = 0;
  int trim_method = 2;
  int extend_method = 1;
  bool cross_boundaries = false;
  int spanning_option = 0;
  double distance_tol = 0.0;
  double angle_tol = 0.0;
  double string_tol = 0.0;
  int out_quintic_type = 1;
  unsigned char algorithm_version = 10;
  int offset_distance_type = 0;
  OCF_data_set_list* constant_data_sets = nullptr;
  OCF_data_set_list* law_data_sets = nullptr;
  Vorn::MODL_law* variable_law = nullptr;
  void* distance_function = nullptr;  // Vorn::ModlCurve::VariableDistanceFunction, owned
  tag_t offset_normal_vector = 0;
  tag_t fillet_direction_vector = 0;
  Vorn::EXP_expression* fillet_radius = nullptr;
  tag_t project_plane_normal = 0;
  bool remove_self_intersection = true;
  bool options_changed = true;
  csf::AOCSOptions* options = nullptr;
  int max_degree = 0;
  int max_segments = 0;
  int join_type = 0;
  OCF_caller_data_s* caller_data = nullptr;
};

extern "C" {

// --- records ------------------------------------------------------------------
BRENFOLD_API OCF_appl_data_s* OCF_create_appl_data(void);
BRENFOLD_API int OCF_copy_appl_data(OCF_appl_data_s* from, OCF_appl_data_s** copy);
// Releases the contents; the block stays the caller's (SM_free). Null does nothing.
BRENFOLD_API void OCF_free_appl_data(OCF_appl_data_s* data);
BRENFOLD_API OCF_data_set_s* OCF_create_data_set(void);
BRENFOLD_API void OCF_free_data_set(OCF_data_set_s* data_set);
BRENFOLD_API OCF_face_data_s* OCF_create_face_data(void);
BRENFOLD_API OCF_result_curves_s* OCF_create_result_curves(void);
BRENFOLD_API void OCF_free_result_curves(OCF_result_curves_s* result);
BRENFOLD_API int OCF_copy_track_data(OCF_track_data_s* from, OCF_track_data_s** copy);
BRENFOLD_API bool OCF_is_severe_error(int code);
BRENFOLD_API void OCF_get_diagnostic_data(OCF_result_curves_s* result, bool create, csf::DiagnosticData** out);
BRENFOLD_API void OCF_add_diagnostic_data(OCF_result_curves_s* result, const csf::DiagnosticData* data);
BRENFOLD_API void OCF_clear_error_code(OCF_result_curves_s* result, int code);
BRENFOLD_API void OCF_clear_diagnostic_data(OCF_result_curves_s* result, bool destroy);
BRENFOLD_API bool OCF_update_AOCS_options(OCF_appl_data_s* data);
// The direction of a direction or axis object; canonical: the component of
// largest magnitude (x before y before z on ties) made positive.
BRENFOLD_API bool OCF_get_vector_data(bool normalize, bool canonical, tag_t tag, Vorn::Math::Vector3* out);
BRENFOLD_API void OCF_vec3_to_vector3d(const Vorn::Math::Vector3* in, csf::Vector3d* out);
BRENFOLD_API void OCF_vector3d_to_vec3(const csf::Vector3d* in, Vorn::Math::Vector3* out);
BRENFOLD_API void OCF_clean_up_law_function(bool destroy, OCF_appl_data_s* data);
BRENFOLD_API int OCF_update_law_function_with_data(bool flip, MODL_law_r_data* r_data, OCF_appl_data_s* data);
BRENFOLD_API void OCF_update_law_function_with_parm(Vorn::MODL_law* law, OCF_appl_data_s* data);
BRENFOLD_API void OCF_get_matching(int count, Vorn::OCF_track** tracks, const tag_t parents[2],
                                   Vorn::EXP_expression* expression, int index, tag_t* out);
BRENFOLD_API void OCF_get_tracked_curves(Vorn::OCF_feature_parms* parms, const tag_t parents[2],
                                         Vorn::EXP_expression* expression, int* count, tag_t** curves);
BRENFOLD_API void OCF_track_match_and_replace_data(Vorn::OCF_feature_parms* parms, int new_count,
                                                   Vorn::OCF_track** new_tracks, int old_count,
                                                   Vorn::OCF_track** old_tracks);
BRENFOLD_API void OCF_cleanup_string(Vorn::OCF_strings* string, bool force);

// --- faces and sections -------------------------------------------------------
BRENFOLD_API int OCF_get_faces(Vorn::SC_collector* collector, int* count, int** faces);
BRENFOLD_API int OCF_ask_body_faces(tag_t body, int* count, int** faces);
BRENFOLD_API tag_t OCF_get_face_collector_body(Vorn::SC_collector* collector);
BRENFOLD_API void OCF_infer_body(tag_t curve, tag_t* body);
BRENFOLD_API void OCF_infer_body_for_section(Vorn::SC_section* section, tag_t* body);
BRENFOLD_API bool OCF_is_datum_plane(Vorn::SC_collector* collector, tag_t* plane);
BRENFOLD_API void OCF_get_plane_data(tag_t plane, double point[3], double normal[3]);
BRENFOLD_API Vorn::SC_section* OCF_create_section(int count, const tag_t* tags, double first, double second,
                                                  double third);
BRENFOLD_API bool OCF_section_is_closed(Vorn::SC_section* section);
BRENFOLD_API void OCF_section_ask_output_entities(Vorn::SC_section* section, int* count, tag_t** curves,
                                                  bool** reversed);
BRENFOLD_API bool offset_ask_reference_point(OCF_result_curves_s* result, const double point[3], double nearest[3]);
BRENFOLD_API double OCF_ask_default_offset(void);
BRENFOLD_API double OCF_ask_default_offset_1(OCF_data_set_s* data_set);

BRENFOLD_API bool OCF_get_body_from_face(tag_t face, tag_t* body);
BRENFOLD_API void OCF_section_curve_close_to_pt(Vorn::SC_section* section, const double point[3], tag_t* curve,
                                                double* parameter, double nearest[3]);
// The middle of the first loop: its curves joined into one (the caller's),
// the point and unit tangent there.
BRENFOLD_API bool OCF_get_section_midpoint(Vorn::SC_section* section, double tolerance, tag_t* combined,
                                           double point[3], double tangent[3]);
// A point of the string (nearest the pick, else its middle) and the offset
// direction there on the faces: true when it comes from a face.
BRENFOLD_API bool section_ask_reference(Vorn::SC_section* section, OCF_face_data_s* face_data, double tolerance,
                                        int side, bool use_midpoint, const double* pick, double point[3],
                                        double direction[3]);
BRENFOLD_API void OCF_move_track_data_list(bool copy, std::vector<OCF_track_data_s*>* from,
                                           std::vector<OCF_track_data_s*>* to);
BRENFOLD_API void OCF_delete_track_data(std::vector<OCF_track_data_s*>* list);
BRENFOLD_API void OCF_move_kv_tag_list(bool copy, std::vector<int>* from, std::vector<int>* to);
BRENFOLD_API void OCF_delete_kv_tag_data(std::vector<int>* list);

// --- kernel curve operations --------------------------------------------------
BRENFOLD_API bool OCF_check_if_aligned(tag_t a, tag_t b, double tolerance);
BRENFOLD_API void OCF_imprint_curve(int body, int count, const int* curves, double tolerance, int* n, int** out);
BRENFOLD_API int MapOCFAlgorithmVersion(int version);
BRENFOLD_API int OCF_create_sheet_body(OCF_appl_data_s* data);
BRENFOLD_API void OCF_create_plane_sheet(Vorn::SC_collector* collector, double size, int* sheet);
BRENFOLD_API int OCF_project_curves(int count, const tag_t* curves, const bool* reversed, Vorn::SC_section* section,
                                    int face_count, const int* faces, double tolerance, int* piece_count,
                                    tag_t** product_curves, tag_t** source_curves, int* out_faces[2], bool* all_ok,
                                    std::vector<tag_t>* failed);
BRENFOLD_API bool OCF_check_string_for_overlap(OCF_appl_data_s* data, OCF_data_set_s* data_set, bool keep_partial,
                                               std::vector<tag_t>* failed);
BRENFOLD_API bool OCF_are_faces_valid(OCF_data_set_s* data_set, std::vector<int>* bad);
BRENFOLD_API bool OCF_check_if_aligned_kv(int a, int b);
BRENFOLD_API void OCF_check_deviation(int a, const double interval_a[2], int b, const double interval_b[2],
                                      double sampling, double tolerance, bool* ok);
BRENFOLD_API int OCF_trim_intersecting_curves(int minimum, tag_t c1, int end1, tag_t c2, int end2, double tolerance);
BRENFOLD_API int OCF_trim_2_intersecting_curves(int minimum, tag_t c1, int end1, tag_t c2, int end2,
                                                double tolerance);
BRENFOLD_API bool OCF_remove_self_interescting_loops(int curve, double tolerance, int* count, int** pieces);
BRENFOLD_API bool OCF_remove_self_interesctions(int curve, double tolerance, int* count, int** pieces);
BRENFOLD_API void OCF_create_wb_curve(int curve, double tolerance, bool simplify, bool remove_loops, tag_t* out);
BRENFOLD_API void OCF_LogDiagnosticData(const csf::DiagnosticData& data, int type);

// --- construction ---------------------------------------------------------------
BRENFOLD_API int OCF_create_offcrv_on_surface(OCF_appl_data_s* data, bool continue_on_failure);
BRENFOLD_API int OCF_create_offpnt_on_surface(OCF_appl_data_s* data, OCF_data_set_s* data_set,
                                              Vorn::Math::Point3* point, double offset, Vorn::Math::Point3* out_point,
                                              Vorn::Math::Vector3* out_direction);
BRENFOLD_API int OCF_create_kv_curve(int count, const tag_t* product_curves, int* const faces[2], double tolerance,
                                     int** out_kernel_curves, int* const out_side_curves[2]);
BRENFOLD_API void OCF_post_process_results(OCF_appl_data_s* data);
BRENFOLD_API void OCF_log_result_diagnostics(OCF_appl_data_s* data);
BRENFOLD_API void OCF_renumber_pieces(std::vector<OCF_track_data_s*>* tracks);

// --- feature ----------------------------------------------------------------------
BRENFOLD_API int OCF_init_method(void);
BRENFOLD_API int OCF_create_frec(OCF_appl_data_s* data);
BRENFOLD_API int OCF_update_frec(OCF_appl_data_s* data);
// Opens the debug log inside the debug directory (null: none); 0 when open.
BRENFOLD_API int OCF_set_log_file(const char* path);
BRENFOLD_API int OCF_remove_parms(Vorn::FEATURE_RECORD* record);

}  // extern "C"
