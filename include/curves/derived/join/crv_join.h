#pragma once
// Joining chains of curves into one B-curve: the service every subsystem
// that joins curves calls.
//
// The curves are given in chain order; each may run either way. Tolerances
// are two doubles: {distance (part units), angle (degrees)}. The distance
// bounds the gap at every joint; the angle only decides whether a joint is
// smooth. Join types: 1 piecewise cubic polynomial, 2 general B-spline, 3
// piecewise quintic polynomial.
//
// Result codes:
//    0  joined
//    1  a curve failed the curve check (degenerate); checked for n above 1
//    2  an allocation, a curve load or the join itself failed
//    3  the senses are inconsistent: a middle curve would run both ways
//    4  no curves
//    5  a gap above the distance tolerance
//    6  no curve of the join type lies within the distance tolerance
//    9  a join type other than 1, 2 or 3 (nothing is loaded)
//   10  nothing was made (a single curve that already has the type's form)
// Raised errors (a user abort, a kernel failure the host raises while a
// curve loads) pass on; the chain record is freed on every path.

#include "brenfold_export.h"
#include "docutil/join.h"
#include "featurebase/profile.h"
#include "foundry/types.h"
#include "reckon/bcurve.h"

namespace Vorn {
class KLINK_joined_curve_feat;
}

extern "C" {

// Fills the zeroed header with the chain: each curve loaded, its order, its
// sense and its joint status with the next curve. Returns *status: 0, or 1,
// 2, 3, 4 as above. The header is the caller's to free (CRV_JOIN_free), also
// when the status is not 0.
BRENFOLD_API int CRV_JOIN_allocate(int n, const double* tolerances, const tag_t* tags, JOIN_CURVES_HEADER* header,
                                   int* status);
// Frees every entry's curve and entry, the entry and point arrays, and the
// header itself (SM_ pool); null does nothing.
BRENFOLD_API void CRV_JOIN_free(JOIN_CURVES_HEADER* header);

// Joins the chain into one new curve entity: on 0 *curve holds it (its
// ownership passes to the caller; the inputs are untouched), else 0.
// *not_smooth (may be null) is 1 when a joint is a corner or a spline input
// has a tangent break (set once the joints are measured, whatever the join
// routine then answers), else 0. Returns the code.
BRENFOLD_API int CRV_JOIN_create_joined_curve(int n, const tag_t* tags, int type, const double* tolerances,
                                              tag_t* curve, int* not_smooth);

// The joined B-curve data (the caller frees it with ev0952), or null with
// *code set. Type 2 joins at the modelling tolerance. For n above 1 and a
// curve made, *joint_params gets the n - 1 knots of the joined curve at the
// joints (SM_alloc'd, the caller frees it), or null when a joint could not
// be placed on it. *flags: 1 for a corner or a spline's tangent break, plus
// 2 when the joint parameters are missing.
BRENFOLD_API BCURVE_DATA* CRV_JOIN_create_joined_curve_1(int n, const tag_t* tags, int type,
                                                         const double* tolerances, double** joint_params,
                                                         int* flags, int* code);

// Sorts the curves into chains within the distance tolerance and joins each
// chain (a chain that makes nothing is copied): *curves gets *count new curve
// entities, closed chains first (a persistent array the caller frees with
// SM_free). Returns 0; 3 when the curves form no chain; otherwise the first
// failing join's code, with *count the curves made before it.
BRENFOLD_API int CRV_JOIN_auto_join_curves(int n, const tag_t* tags, int type, const double* tolerances,
                                           int* count, tag_t** curves);

// The same two calls with the curve-fit algorithm version raised to 3 for
// their duration when it is lower.
BRENFOLD_API int CRV_JOIN_cre_v17_joined_cv(int n, const tag_t* tags, int type, const double* tolerances,
                                            tag_t* curve, int* not_smooth);
BRENFOLD_API int CRV_JOIN_auto_v17_join_cvs(int n, const tag_t* tags, int type, const double* tolerances,
                                            int* count, tag_t** curves);

// --- the join curve feature ("JOIN_CURVE") ----------------------------------
// A string of curves replaced by one associative curve: the input string is
// a profile of the feature, joined anew on every update into the same
// output curve.
//
// Codes of the feature:
//   1395030  string tolerance zero          1395034  string tolerance negative
//   1395088  distance tolerance zero        1395085  distance tolerance negative
//   1395087  angle tolerance zero           1395086  angle tolerance negative
//   1395037  the strings make no profile
//   1395090  the join made no curve
//   670999   any other join failure (also a gap or a direction failure that
//            the reordered retry could not mend)

enum CRV_JOIN_error_e {
  CRV_JOIN_ERR_string_tol_zero = 1395030,
  CRV_JOIN_ERR_string_tol_negative = 1395034,
  CRV_JOIN_ERR_no_profile = 1395037,
  CRV_JOIN_ERR_distance_tol_negative = 1395085,
  CRV_JOIN_ERR_angle_tol_negative = 1395086,
  CRV_JOIN_ERR_angle_tol_zero = 1395087,
  CRV_JOIN_ERR_distance_tol_zero = 1395088,
  CRV_JOIN_ERR_nothing_made = 1395090,
  CRV_JOIN_ERR_join_failed = 670999,
};

// Join methods: 0 cubic polynomial (join type 1), 1 general spline (2), 2
// quintic polynomial (3), 3 general join rebuilt to the rebuild degree and
// segments.
typedef struct CRV_JOIN_instance_s {
  int join_method;
  int rebuild_degree;
  int rebuild_segments;
  double string_tol;    // part units
  double distance_tol;  // part units
  double angle_tol;     // degrees
  CMP_profile_s cmp_profile;         // working selection
  Vorn::CM_profile* input_curves;    // ownership passes to the feature on creation
  CMP_op_link_status_t link_status;  // link mode of an edit
  Vorn::FEATURE_RECORD* feature;     // null: validation accepts the record unchecked
  int not_smooth;                    // after creation: 1 when the join had a corner
} CRV_JOIN_instance_s;

// Creates the feature under the undo mark "CRV_JOIN_create_frec": on 0
// *feature holds it, *profile is null (the feature owns it) and *not_smooth
// tells whether the join had a corner; on failure the part is as it was.
BRENFOLD_API int CRV_JOIN_create_frec_new(int method, int degree, int segments, double string_tol,
                                          double distance_tol, double angle_tol, Vorn::CM_profile** profile,
                                          int* not_smooth, Vorn::FEATURE_RECORD** feature);
BRENFOLD_API int CRV_JOIN_create_frec(CRV_JOIN_instance_s* instance, Vorn::FEATURE_RECORD** feature);
// Stores the settings (tolerances as absolute values) and a new profile, and
// queues the feature for update. Returns 0.
BRENFOLD_API int CRV_JOIN_update_frec_new(int method, int degree, int segments, Vorn::CM_profile* profile,
                                          double distance_tol, double angle_tol, double string_tol,
                                          CMP_op_link_status_t link_status, Vorn::FEATURE_RECORD* feature);
BRENFOLD_API int CRV_JOIN_update_frec(CRV_JOIN_instance_s* instance, Vorn::FEATURE_RECORD* feature);
// Fills the record's method, rebuild options, tolerances and profile from
// the feature and resets its working selection. Returns 0.
BRENFOLD_API int CRV_JOIN_read_frec(Vorn::FEATURE_RECORD* feature, CRV_JOIN_instance_s* instance);
// The tolerance checks, in this order: string (negative or not a number,
// then zero), distance zero, angle zero, angle negative, distance negative.
// 0 for a record without a feature.
BRENFOLD_API int CRV_JOIN_validate_input(const CRV_JOIN_instance_s* instance);
// A profile of the strings chained within {distance, angle, 0.02}: 0 with
// *profile set, or 1395037.
BRENFOLD_API int CRV_JOIN_create_profile(const CMP_string_list_s* strings, const double* tolerances,
                                         Vorn::FEATURE_RECORD* feature, Vorn::CM_profile** profile);
// The class's rule-language attributes ("Profile", "Join_Method",
// "Join_Tolerance"), appended to the caller's arrays (SM_free).
BRENFOLD_API void CRV_JOIN_PARMS_ask_kbe_attributes(int* count, unsigned int** tokens, int** kinds);
// A join curve feature from the rule instance of the link: the numbers
// "Join_Tolerance" (string tolerance), "Distance_Tolerance" and
// "Angular_Tolerance", the entities "Profile" joined as one string, the name
// "Join_Method" ("Polynomial" or "Spline"). A missing or refused value raises
// a rule error on it, a failed creation raises its code with "Unable to
// create CURVE JOIN"; the instance's base parameter values are set on the
// new feature's parameters.
BRENFOLD_API Vorn::FEATURE_RECORD* CRV_JOIN_PARMS_create_crv_join_feat_for_klink(Vorn::KLINK_joined_curve_feat* link);
// The output curve of a join curve feature (0 for any other record).
BRENFOLD_API tag_t CRV_JOIN_ask_joined_curve(Vorn::FEATURE_RECORD* feature);
BRENFOLD_API void CRV_JOIN_init_method(void);

}  // extern "C"
