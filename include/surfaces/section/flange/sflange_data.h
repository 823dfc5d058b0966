#pragma once
// The silhouette flange's working record: the inputs and intermediate
// geometry of one flange computation, made, emptied and freed by
// SFLANGE_init_api_data. Texts are owned SM_ strings sized to their text.

#include "brenfold_export.h"
#include "featureapp/refit_surface.h"
#include "foundry/types.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"
#include "reckon/law_extension.h"
#include "reckon/surface.h"

namespace Vorn {
class CM_profile;
class FEATURE_RECORD;
class MODL_law;
}  // namespace Vorn

typedef struct SFLANGE_data_t {
  int flange_type;
  OZ_CURVE_struct_s* spine_curve;  // owned
  int curve_count;
  Vorn::CM_profile** profiles;     // owned array of 2; the profiles are borrowed
  OZ_CURVE_struct_s* curves[4];    // owned
  int base_face_count;
  int* base_faces;                 // owned kernel face tags
  int ref_face_count;
  int* ref_faces;                  // owned kernel face tags
  int base_sheet;                  // owned kernel sheet body
  tag_t base_collector;
  tag_t ref_collector;
  Vorn::MODL_law* length_law;      // borrowed
  Vorn::MODL_law* angle_law;
  Vorn::MODL_law* radius_law;
  Vorn::MODL_law* parent_radius_law;
  int length_law_id, angle_law_id, radius_law_id;
  int parent_radius_law_id;
  OZ_CURVE_struct_s* parent_curve;  // owned
  Vorn::FEATURE_RECORD* parent_frec;
  int ref_dir;
  tag_t smart_dir;
  int base_cont, flange_cont;
  int base_scale, flange_scale;
  double ref_vector[3];
  double flange_direction[3];
  double radius;
  char* radius_exp_name;           // owned
  double gap;
  char* gap_exp_name;              // owned
  double length;
  double angle;
  int flip_dir, flip_side;
  char* distance_tol_exp_name;     // owned
  char* angle_tol_exp_name;        // owned
  double distance_tol;             // kept by a reset
  double angle_tol;                // kept by a reset
  int output_type;
  int merge;
  int trim;
  int extend;
  int start_on_edge, end_on_edge;
  int loft_method;
  int fit_mode;
  int curves_valid;
  int surface_pass;
  int section_side;
  int curve_projected;
  double spine_range[2];
  double used_range[2];
  int parent_flip_dir, parent_flip_side, parent_ref_dir, parent_section_side;
  double parent_radius;
  double parent_flange_direction[3];
  BSRF_seg_data_t* seg_profile_data;  // owned
  BCURVE_DATA* start_curve;           // owned: centres of the radius arcs
  BCURVE_DATA* end_curve;             // owned: flange-side edge of the radius
  BCURVE_DATA* apex_curve;            // owned: base-side edge of the radius
  BCURVE_DATA* ref_end_curve;         // owned: start of the flange line
  BCURVE_DATA* alt_end_curve;         // owned: silhouette of the tube
  BCURVE_DATA* edge_curve;            // owned: boundary of the last flange surface
  BSURF_DATA* tube_surface;           // owned
  REFIT_CORE_data_t* refit_data;      // owned
  int algorithm_version;
} SFLANGE_data_t;

extern "C" {

// With *data set, frees everything the record owns (the base sheet only
// while it is still an entity); then flag non-zero frees the record and
// clears *data, flag 0 resets it: merge 1, loft method 11, reference
// direction method 2, version 90, both ends on edges, both ranges (0, 1),
// the tolerances kept, everything else zero. With *data null, flag 0
// allocates a reset record; flag non-zero does nothing.
BRENFOLD_API void SFLANGE_init_api_data(int flag, SFLANGE_data_t** data);

}  // extern "C"
