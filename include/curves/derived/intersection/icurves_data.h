#pragma once
// Intersection curves: the records of their computation and of their
// feature, and the computation's entry points.
//
// Entity types of a set: ICURVES_bodies (kernel bodies), ICURVES_faces
// (kernel faces, sheet faces included), ICURVES_datum_planes (datum plane
// entities only) and ICURVES_planes (plane objects); the computation treats
// the last two alike.

#include "brenfold_export.h"
#include "foundry/containers.h"
#include "foundry/types.h"

namespace Vorn {
class CM_reference;
class FEATURE_RECORD;
}

extern "C" {

enum ICURVES_set_type_e {
  ICURVES_no_set = 0,
  ICURVES_bodies = 1,
  ICURVES_faces = 2,
  ICURVES_datum_planes = 3,
  ICURVES_planes = 4,
};

enum ICURVES_error_e {
  ICURVES_ERR_same_body = 670493,       // both sets on one body ("target body cannot also be a tool body")
  ICURVES_ERR_cannot_imprint = 670494,  // "Unable to imprint the selected objects"
  ICURVES_ERR_no_intersection = 1395061,  // "No Intersection Found"
  ICURVES_ERR_two_datum_planes = 1395062,
  ICURVES_ERR_set1_newer = 1395063,     // an input of set 1 is newer than the feature
  ICURVES_ERR_set2_newer = 1395064,
  ICURVES_ERR_no_usable_input = 1395075,  // an input set resolves to no usable entity
  ICURVES_ERR_bad_tolerance = 1395088,  // distance tolerance not above 1e-10
  ICURVES_ERR_fit_failed = 4015001,     // the curve fitter made no curve
  ICURVES_ERR_timestamp = 680029,       // the feature's time-stamp check failed
};

// The computation's input: filled by ICURVES_init_update_data and by the
// feature's update. Lengths and tolerances in part units, angles in degrees.
typedef struct ICURVES_update_data_t {
  double distance_tolerance;
  int type_1;
  int type_2;
  tag_t* planes_1;  // datum plane entities and plane objects of set 1 (types 3, 4), ascending
  tag_t* planes_2;
  int count_1;      // members of set 1 (planes or entities)
  int* entities_1;  // kernel faces or bodies of set 1 (types 1, 2)
  int count_2;
  int* entities_2;
  int refit_method;      // 1 reinterpolation, 2 rebuild, 3 curve fit (least squares)
  int maximum_degree;    // rebuild degree (method 2) or maximum degree (method 3)
  int maximum_segments;  // rebuild segments (method 2) or maximum segments (method 3)
  double angle_tolerance;
  double distance_tolerance_factor;  // curve optimisation
  double angle_tolerance_factor;
  logical use_tolerance_for_imprint;
  int fit_method;
  logical align_shape;
  int minimum_degree;
  logical advanced_fit;
  int degree;
  int segments;
} ICURVES_update_data_t;

// The feature's creation and edit record; the caller owns its arrays.
typedef struct ICURVES_data_t {
  double distance_tolerance;
  int type_1;
  int type_2;
  int count_1;
  tag_t* entities_1;  // body, face, datum plane or plane entities of set 1
  int count_2;
  tag_t* entities_2;
  tag_t feature;      // the feature read by ICURVES_read_parms; 0 on creation
  tag_t collector_1;
  tag_t collector_2;
  int refit_method;
  int maximum_degree;
  int maximum_segments;
  double angle_tolerance;
  double distance_tolerance_factor;
  double angle_tolerance_factor;
  logical use_tolerance_for_imprint;
  int fit_method;
  logical align_shape;
  int minimum_degree;
  logical advanced_fit;
  int degree;
  int segments;
} ICURVES_data_t;

// Defaults: the modelling distance and angle tolerances, maximum degree 7,
// maximum segments 1, minimum degree 3, degree 7, segments 1, all else 0.
BRENFOLD_API void ICURVES_init_update_data(ICURVES_update_data_t* data);
BRENFOLD_API void ICURVES_init_data(ICURVES_data_t* data);

// Computes the intersection curves of the two sets as curve entities of the
// work part, optimised when both tolerance factors exceed 1e-10: count and
// three parallel caller-freed arrays (SM_free): the curves, the reference of
// the set-1 object and of the set-2 object of each (face or edge references,
// or null; the plane's face reference first in the plane cases). Curves of
// edges the kernel reported as touching go into the report set. The kernel
// is as it was afterwards. Raises ICURVES_ERR_same_body,
// ICURVES_ERR_cannot_imprint, ICURVES_ERR_fit_failed and the kernel's
// errors; nothing is handed out then.
BRENFOLD_API void ICURVES_create_optimized_icurves(ICURVES_update_data_t* data, int* count,
                                                   Vorn::CM_reference*** refs1, Vorn::CM_reference*** refs2,
                                                   unsigned** curves, Vorn::OM::Set* report_set);
// The same without optimisation.
BRENFOLD_API void ICURVES_create_icurves(ICURVES_update_data_t* data, int* count, Vorn::CM_reference*** refs1,
                                         Vorn::CM_reference*** refs2, unsigned** curves,
                                         Vorn::OM::Set* report_set);
// The curves where two kernel bodies meet, through the body-body road; the
// tolerance in part units. Raises as above.
BRENFOLD_API void ICURVES_body_body_simple(int body1, int body2, double tolerance, int* count, unsigned** curves);

// The intersection curves feature. Creation and edit run under an undo mark:
// a failure leaves the part as it was and answers the first code.
// ICURVES_create_feature makes, applies and updates a new feature;
// ICURVES_update_feature replaces its inputs and queues it for update;
// ICURVES_read_parms fills the record from a feature (its entity arrays are
// the caller's, SM_free). ICURVES_ask_developed_curves: the non-null output
// curves in order, a caller-freed array, null for none.
BRENFOLD_API int ICURVES_create_feature(ICURVES_data_t* data, tag_t* feature);
BRENFOLD_API int ICURVES_update_feature(ICURVES_data_t* data, tag_t feature);
BRENFOLD_API int ICURVES_read_parms(tag_t feature, ICURVES_data_t* data);
BRENFOLD_API int ICURVES_ask_collectors(tag_t feature, tag_t collectors[2]);
BRENFOLD_API int ICURVES_ask_developed_curves(Vorn::FEATURE_RECORD* record, int* count, tag_t** curves);
// 0 for a feature with curves; ICURVES_ERR_no_intersection without;
// ICURVES_ERR_two_datum_planes, its parameters removed, between two datum
// planes.
BRENFOLD_API int ICURVES_validate_frec(Vorn::FEATURE_RECORD* record);
// Unlinks and forgets the output curves; 0.
BRENFOLD_API int ICURVES_remove_parms(Vorn::FEATURE_RECORD* record);
// Matches computed curves (with the references of their inputs) with the
// feature's previous ones by the tracking table: a previous curve that goes
// on takes the new curve's geometry and its tag replaces the new one in
// curves. first_time: the table was just made of these curves; rebuild: the
// table is entered anew. *mapped: a caller-freed array of count curves in
// matching order (null for none). 0, or the first code.
BRENFOLD_API int ICURVES_map_int_curves(Vorn::FEATURE_RECORD* record, int count, Vorn::CM_reference** refs1,
                                        Vorn::CM_reference** refs2, tag_t* curves, bool first_time,
                                        bool rebuild_table, tag_t** mapped);
// Older input forms into section collectors: a body reference becomes a
// collector of the body (the set its faces, type 2), face references a
// collector of them; null references go, a collector that is gone is
// cleared. 0.
BRENFOLD_API int ICURVES_convert_to_collector(Vorn::FEATURE_RECORD* record);
BRENFOLD_API void ICURVES_init_method(void);

}  // extern "C"
