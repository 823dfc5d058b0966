#pragma once
// The spline law feature: one associative B-curve whose coordinates in a
// coordinate system of the feature are three laws of a common parameter.
// Type string "SPLINE_LAW".
//
// Coordinate system methods: 0 explicit (base point and orientation), 1 a
// coordinate system feature or smart coordinate system, 2 two datum planes
// and a datum axis, 3 three datum planes.

#include "brenfold_export.h"
#include "featurebase/types.h"
#include "foundry/types.h"
#include "laws/modl_law_rd_ini.h"

namespace Vorn {
class MODL_law;
}

// Working record of the feature.
typedef struct MODL_lawcv_data_t {
  int csys_method;
  Vorn::MODL_law* x_law;
  Vorn::MODL_law* y_law;
  Vorn::MODL_law* z_law;
  double base_point[3];
  double axes[9];  // X, Y, Z; Z is always X x Y
  int csys_refs[3];
  int rev_placement_plane;
  int rev_horizontal_ref;
  double tolerance;
  tag_t curve;
  tag_t m_csys;
  int axis_flags[3];
  MODL_law_r_data* x_rdata;
  MODL_law_r_data* y_rdata;
  MODL_law_r_data* z_rdata;
  int algorithm_version;
} MODL_lawcv_data_t;

enum MODL_law_method_error_e {
  MODL_LAW_ERR_no_csys = 1395094,   // the coordinate system cannot be built
  MODL_LAW_ERR_no_curve = 671129,   // a run-time law or the B-curve cannot be made
  MODL_LAW_ERR_wrong_entity = 671130,  // the scripting entry was given no spline law feature
};

extern "C" {

BRENFOLD_API int MODL_law_create_frec(Vorn::MODL_law* x_law, Vorn::MODL_law* y_law, Vorn::MODL_law* z_law,
                                      int csys_method, const double base_point[3], const double orientation[6],
                                      const tag_t* refs, int rev_placement_plane, int rev_horizontal_ref,
                                      Vorn::FEATURE_RECORD** record);
BRENFOLD_API int LDS_create_frec(MODL_lawcv_data_t* data, Vorn::FEATURE_RECORD** record);
BRENFOLD_API int MODL_law_vantel_ufun(Vorn::MODL_law* x_law, Vorn::MODL_law* y_law, Vorn::MODL_law* z_law,
                                      int csys_method, const double base_point[3], const double orientation[6],
                                      const tag_t* refs, int rev_placement_plane, int rev_horizontal_ref,
                                      unsigned* feature);
BRENFOLD_API int MODL_law_update_frec(Vorn::MODL_law* x_law, Vorn::MODL_law* y_law, Vorn::MODL_law* z_law,
                                      Vorn::FEATURE_RECORD* record);
BRENFOLD_API int MODL_law_read_frec(Vorn::FEATURE_RECORD* record, Vorn::MODL_law** x_law, Vorn::MODL_law** y_law,
                                    Vorn::MODL_law** z_law);
BRENFOLD_API bool MODL_law_frec_is_spline_law(Vorn::FEATURE_RECORD* record);
BRENFOLD_API int MODL_law_remove_parms(Vorn::FEATURE_RECORD* record);
BRENFOLD_API void LDS_populate_parm(Vorn::FEATURE_RECORD* record, MODL_lawcv_data_t** data, int* error);
BRENFOLD_API void LDS_set_parm(Vorn::FEATURE_RECORD* record, int replace, MODL_lawcv_data_t* data, int* error);
BRENFOLD_API struct BCURVE_DATA* LDS_create_bcurve(MODL_lawcv_data_t* data, int* error);
BRENFOLD_API void MODL_law_init_method(void);

}  // extern "C"
