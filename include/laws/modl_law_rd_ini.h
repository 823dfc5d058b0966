#pragma once
// Laws: the transient and run-time law records, their conversions from and
// to the stored law (Vorn::MODL_law), the law registry with evaluation by
// law id, the law curves behind it, conversions of law curves, and the
// constructors of new laws.
//
// A law is a scalar function of a normalised parameter s in [0, 1]. Law
// types: 1 constant, 2 linear, 3 cubic with zero end slopes, 4 linear along
// spine, 5 by equation, 6 cubic along spine, 7 by law curve, 8
// multi-segment along spine, 9 simple cubic along spine (transient and
// run-time records only; stored as 6 with the simple flag), 11 three-point
// conic, 12 S-shaped transition, 13 cubic with end slopes.
//
// Statuses and errors are plain integers in out-arguments; nothing here
// raises except a smart spine point without spine (674047) while a law is
// read with evaluation. Records are allocated with SM_alloc and released by
// their own free functions.

#include "brenfold_export.h"
#include "featurebase/profile.h"
#include "foundry/types.h"
#include "foundry/ustring.h"
#include "reckon/curve.h"

namespace Vorn {
class MODL_law;
class EXP_expression;
class FEATURE_RECORD;
namespace ModlUtils {
class SmartSpinePointData;
}
}  // namespace Vorn

// Transient law record, for creating and editing laws.
typedef struct MODL_law_t_data {
  int type;
  double scale;
  double tolerances[4];
  Vorn::CM_profile* spine;
  Vorn::CM_profile* law_cv;
  tag_t base_line;
  int base_kind;
  double base[6];  // point then direction
  int n_spine_coords;
  int n_points;
  int* point_types;  // type 8 only
  double* spine_coords;
  double* params;
  double* values;
  Vorn::EXP_expression** exps;  // one per point; null entries use the value
  Vorn::EXP_expression* param_exp;
  Vorn::EXP_expression* equation_exp;
  Vorn::FEATURE_RECORD* record;
  int algorithm_version;
  Vorn::ModlUtils::SmartSpinePointData** smart_points;  // one per point, or null
} MODL_law_t_data;

// Run-time law record: the profiles have become curves and the base line a
// point and a direction.
typedef struct MODL_law_r_data {
  int type;
  double scale;
  double tolerances[4];
  OZ_CURVE_struct_s* spine;
  OZ_CURVE_struct_s* law_cv;
  int base_kind;
  double base_point[3];
  double base_direction[3];
  int n_points;
  int* point_types;  // owned for type 8
  int n_spine_coords;
  double* spine_coords;
  double* params;
  double* values;
  Vorn::EXP_expression* param_exp;     // not owned
  Vorn::EXP_expression* equation_exp;  // not owned
  int algorithm_version;
} MODL_law_r_data;

enum MODL_law_error_e {
  MODL_LAW_ERR_points_dropped = 674048,  // smart points dropped, fewer than two points left
  MODL_LAW_ERR_no_spine = 674047,        // a smart spine point without spine
};

extern "C" {

// --- conversions between the three forms ---------------------------------

BRENFOLD_API void MODL_law_pm_2_td(Vorn::MODL_law* law, MODL_law_t_data* record);
BRENFOLD_API void MODL_law_pm_2_td_no_evaluation(Vorn::MODL_law* law, MODL_law_t_data* record);
// Stores the record into the law and frees the record.
BRENFOLD_API void MODL_law_td_2_pm(MODL_law_t_data* record, Vorn::MODL_law* law);
BRENFOLD_API void MODL_law_td_2_pm_with_cmp_rt(MODL_law_t_data* record, CMP_RT_s* spine, CMP_RT_s* law_cv,
                                               Vorn::MODL_law* law);
// New run-time record; *error 0, or 1 when a profile cannot be read or made
// into one curve (the partly filled record is returned and must be freed).
BRENFOLD_API MODL_law_r_data* MODL_law_td_2_rd(MODL_law_t_data* record, int* error);
BRENFOLD_API MODL_law_r_data* MODL_law_pm_2_rd(Vorn::MODL_law* law, int* error);
BRENFOLD_API MODL_law_t_data* MODL_law_td_copy(const MODL_law_t_data* record);
BRENFOLD_API Vorn::MODL_law* MODL_law_copy_parm(Vorn::MODL_law* law);

BRENFOLD_API void MODL_law_td_free(MODL_law_t_data* record);
BRENFOLD_API void MODL_law_td_free_with_section_builder(MODL_law_t_data* record);
BRENFOLD_API void MODL_law_rd_free(MODL_law_r_data* record);  // null accepted
BRENFOLD_API void MODL_law_pm_free(Vorn::MODL_law* law);
BRENFOLD_API void MODL_law_pm_free_with_section_builder(Vorn::MODL_law* law);

BRENFOLD_API void MODL_law_add_sc_2_old_law(Vorn::MODL_law* law, int* error);
BRENFOLD_API OZ_CURVE_struct_s* convert_profile_2_cv(struct PROFILE_CURVES* curves, double tolerance, int* error);
BRENFOLD_API bool ck_str_is_a_num(const Vorn::UString& text, double value);

// --- registry and evaluation ---------------------------------------------

// Law id of a run-time record, or 0 with *error 1 (no law curve), 2 (base
// direction of zero length), 4 (law curve rejected) or 6 (type 7 without
// law curve).
BRENFOLD_API int MODL_law_rd_ini(MODL_law_r_data* record, int* error);
// Law id of a stored law; *error 7 for a spine law without spine, else the
// errors of the conversion and of MODL_law_rd_ini.
BRENFOLD_API int MODL_law_register(Vorn::MODL_law* law, int* error);
BRENFOLD_API int MODL_law_sp_regist(Vorn::MODL_law* law, Vorn::CM_profile* spine, int* error);
// Registers a copy of the curve (x the parameter, y the value).
BRENFOLD_API int MODL_law_ev_u(int type, const OZ_CURVE_struct_s* curve, double offset, double scale);
// out[0] the value at s, out[1] with a non-zero flag the slope d/ds. An id
// that names no live law writes nothing.
BRENFOLD_API void MODL_law_ev_e(int id, int derivative, double s, double* out);
// Type of a live law; 0 outside 1 .. count; -1 for a freed id.
BRENFOLD_API int MODL_law_id_type(int id);
BRENFOLD_API void MODL_law_id_free(int id);
// Frees every law. The registry never hands out an id twice, also after this.
BRENFOLD_API void MODL_law_ev_f(int unused);
BRENFOLD_API void MODL_law_cancel(int unused);
// Copy of the law curve: mode 0 as registered; modes 1 and 2 with every
// control point (x, y, z, w) rewritten to (y, y, 0.5, w), mode 2 first
// reparameterised by x for a type-7 law. Null with *status 1 for a dead id.
BRENFOLD_API OZ_CURVE_struct_s* MODL_law_get_law_cv(int id, int mode, const double* tolerances, int* status);
// Smallest and largest law value before the scale factor; *error 1 for a dead id.
BRENFOLD_API void MODL_law_f_val_box(int id, double* out, int* error);
// Number of ids handed out so far (live or freed).
BRENFOLD_API int MODL_law_ask_id_count(void);
// Hands the evaluator library the law services its law builders call back
// (run by the start-up routine).
void MODL_law_register_evaluator_services(void);

// --- law curves -----------------------------------------------------------

BRENFOLD_API int MODL_law_ck_law_bc(struct BCURVE_DATA* bc, OZ_CURVE_struct_s** spine, double* bound, int* status);
BRENFOLD_API int MODL_law_mk_g1_cv_per(OZ_CURVE_struct_s** curve, OZ_CURVE_struct_s** second,
                                       const double tolerances[3], int version, int* status);
BRENFOLD_API int MODL_law_mk_cv_per(OZ_CURVE_struct_s** curve, OZ_CURVE_struct_s** second,
                                    const double tolerances[3], int* status);

// --- conversions, smoothness, trimming -------------------------------------

struct VX_LAW_sf_s;
BRENFOLD_API struct VX_LAW_sf_s* MODL_law_cv_2_vxlaw(const OZ_CURVE_struct_s* curve, int count, const int* lengths,
                                                     int* error);
BRENFOLD_API int MODL_law_cv_2_vxbc(const OZ_CURVE_struct_s* curve, int count, const int* lengths, int* kernel_curve,
                                    int* error);
BRENFOLD_API int MODL_law_ck_law_smooth(const OZ_CURVE_struct_s* reference, int id, double angle, int* n_breaks,
                                        double** breaks, int* error);
BRENFOLD_API void MODL_law_get_mul_cv(int count, Vorn::MODL_law** laws, OZ_CURVE_struct_s** result,
                                      OZ_CURVE_struct_s** spine, int* error);
BRENFOLD_API int MODL_law_trim_type_8_law(const OZ_CURVE_struct_s* spine, double range[2], int ids[3],
                                          MODL_law_r_data* records[3], OZ_CURVE_struct_s** new_spine, int* error);

// --- constructors, expression lists, scaling -------------------------------

BRENFOLD_API MODL_law_t_data* MODL_law_cre_new_td(int type);
BRENFOLD_API MODL_law_t_data* MODL_law_smp_td(int type, Vorn::EXP_expression** exps, const double* values,
                                              int* error);
BRENFOLD_API Vorn::MODL_law* MODL_law_mk_smp_pm(int type, Vorn::EXP_expression** exps, const double* values,
                                                int* error);
BRENFOLD_API MODL_law_r_data* MODL_law_mk_smp_rd(int type, Vorn::EXP_expression** exps, const double* values,
                                                 int* error);
BRENFOLD_API Vorn::MODL_law* MODL_law_mk_multi_seg_pm(int n, const int* point_types, const double* params,
                                                      const double* values, Vorn::EXP_expression** exps,
                                                      Vorn::CM_profile* spine, int* error);
BRENFOLD_API void MODL_law_read_pm_type(Vorn::MODL_law* law, int* type, Vorn::EXP_expression** exps,
                                        double* values);
BRENFOLD_API void MODL_law_ask_pm_exp(Vorn::MODL_law* law, Vorn::EXP_expression*** exps, char*** names,
                                      int* count);
BRENFOLD_API void MODL_law_scale_pm(Vorn::MODL_law* law, int mode, double factor);

}  // extern "C"

// Law from expression texts and curve strings: values are the n parameters
// then the n values; returns the error of the text evaluation (no law made)
// or of the string validation (the law made all the same).
BRENFOLD_API int MODL_law_create_pm(int type, const Vorn::UString& first, const Vorn::UString& second,
                                    const CMP_string_list_s* curves, int n, const double* spine_coords,
                                    const double* params_and_values, tag_t base_line, int base_kind,
                                    Vorn::MODL_law** law);
BRENFOLD_API int MODL_law_create_pm(int type, const char* first, const char* second, const CMP_string_list_s* curves,
                                    int n, const double* spine_coords, const double* params_and_values,
                                    tag_t base_line, int base_kind, Vorn::MODL_law** law);
