#pragma once
// The section surface's working record: the inputs of one construction
// between the creation interface, the parameters and the geometry, with the
// services creation, update and construction share.

#include "brenfold_export.h"
#include "foundry/types.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"
#include "reckon/surface.h"

namespace Vorn {
class FEATURE_RECORD;
class SECSRF_feature_parms;
class CM_profile;
class MODL_law;
class FACE_REFERENCE;
}  // namespace Vorn
struct REBUILD_data_s;

// Owned members are freed by SECSRF_init_api_data.
struct SECSRF_data_t {
  int create_method;     // the kind, 1 to 26
  int section_type;      // 0 conic, 1 cubic, 2 quintic
  int rho_method;        // 0, 1 constant, 4 least tension, 5 law
  int make_solid;
  int direction;
  int curve_count;
  Vorn::CM_profile* profiles[6];  // control curve profiles (not owned)
  Vorn::CM_profile* spine_profile;
  Vorn::MODL_law* rho_law;        // kind 25: the opposite length law
  Vorn::MODL_law* radius_law;     // kind 25: the length law
  Vorn::MODL_law* angle_law;
  tag_t tangent_collector_1;
  int face_count_1;
  int* face_tags_1;  // owned: object tags of the first face set
  tag_t tangent_collector_2;
  int face_count_2;
  int* face_tags_2;  // owned
  tag_t smart_dir;
  char* rho_exp_text;        // owned
  char* tolerance_exp_text;  // owned
  char* spare_text_1;        // owned, never read here
  char* spare_text_2;        // owned, never read here
  int i_count;
  int* i_values;     // owned: i_count entries and one more holding 0
  int r_count;
  double* r_values;  // owned: r_count entries and two more holding 0.5
  REBUILD_data_s* refit;  // owned; none when not refitted
  int geometry_ready;
  int law_trimmed;
  int sheet_1, sheet_2;  // owned kernel sheets of the two face sets
  OZ_CURVE_struct_s* eval_curves[6];  // owned
  OZ_CURVE_struct_s* eval_spine;      // owned
  SURF* surfaces[2];                  // owned
  int rho_law_id, radius_law_id, angle_law_id;  // cancelled with the record
  Vorn::FACE_REFERENCE** face_refs_1;  // owned array
  int* faces_1;                        // owned kernel faces
  Vorn::FACE_REFERENCE** face_refs_2;  // owned array
  int* faces_2;                        // owned
  double law_range[2];
  double rho;
  double distance_tolerance;
  double angle_tolerance;
  double curvature_tolerance;
  int algorithm_version;
  Vorn::FEATURE_RECORD* record;  // none for a temporary construction
  int create_apex_curve;
  int bcurve_count;
  BCURVE_DATA** bcurves;  // owned
  int law_ext_status;
};

extern "C" {

// Flag 0: empties *data (everything it owns freed) or allocates a new record,
// then sets every field to its initial value; non-zero: empties and frees it,
// *data null.
BRENFOLD_API void SECSRF_init_api_data(int free_flag, SECSRF_data_t** data);

// The error code of a construction status; -1 raises 903.
BRENFOLD_API int SECSRF_status_to_error(int status);

// Labels every face of the body for the record (1 for a B-surface face, 2 for
// another, from algorithm version 4; else its position), then the body.
// Returns 0, the labelling's status, or 670961 when a step raised.
BRENFOLD_API int SECSRF_label_body(Vorn::FEATURE_RECORD* record, int body, int mode);

// Trims the radius, angle and rho laws (ids[0..2], replaced) and the curve
// (the spine, else curves[0]) to the range; *trimmed the new curve, or null.
// Returns non-zero when a curve was trimmed.
BRENFOLD_API int SECSRF_trim_laws_to_range(Vorn::SECSRF_feature_parms* parms, const double range[2], int ids[3],
                                           OZ_CURVE_struct_s** curves, OZ_CURVE_struct_s* spine,
                                           OZ_CURVE_struct_s** trimmed, int* error);

// Kernel faces of the face references: each reference's face when the
// feature has tangent collectors, else every face of the sheets they lie on
// (each sheet once). *faces a new array (SM_free). False when none found.
BRENFOLD_API bool SECSRF_find_all_faces_of_sheets(Vorn::FEATURE_RECORD* record, int count,
                                                  Vorn::FACE_REFERENCE** refs, int* face_count, int** faces);

// The face sets rebuilt from the collectors that produce them.
BRENFOLD_API void SECSRF_faces_from_collectors(Vorn::FEATURE_RECORD* record);

// Frees the six curves and two surfaces (slots set to none), the curve and
// the B-surface.
BRENFOLD_API void SECSRF_free_construction_geometry(OZ_CURVE_struct_s* curves[6], SURF* surfaces[2],
                                                    OZ_CURVE_struct_s* curve, BSURF_DATA* bsurface);

}  // extern "C"
