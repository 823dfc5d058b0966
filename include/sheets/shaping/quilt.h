#pragma once
// The quilt: a sheet that follows target faces, made from a driver network
// or face projected onto them.

#include "brenfold_export.h"

extern "C" {

// The five tolerances (inside distance, inside angle, edge distance, edge
// angle in degrees, projection limit): *status 1 when a distance is not
// positive or an angle or the limit negative (in that order), else 2 when
// either angle exceeds 90, else 0.
BRENFOLD_API void QUILT_verify_tolerances(const double tols[5], int* status);

}  // extern "C"

#include "foundry/types.h"
#include "foundry/ustring.h"

namespace Vorn {
class FEATURE_RECORD;
class EXP_expression;
}  // namespace Vorn
struct CMP_profile_s;
struct CMP_STRING_s;

// Codes of the quilt.
enum {
  QUILT_ERR_no_driver_face = 670047,
  QUILT_ERR_profile = 670305,
  QUILT_ERR_no_target_hit = 1395018,
  QUILT_ERR_failed = 1395019,
  QUILT_ERR_no_surface = 1395020,
  QUILT_ERR_tolerances = 1395023,
  QUILT_ERR_no_driver = 1395025,
};

// The number of the callback reason "QUILT: return tol achieved" (set by
// QUILT_init_method); its functions get the three achieved ints.
extern "C" {
BRENFOLD_API extern int QUILT_ret_tol_achieved_reason;
}  // extern "C"

// Creates a quilt under an undo mark that a failure rolls back. The limit
// text becomes "0" unless the projection uses the limit (projection type not
// 0 and driver type not 2). tol_achieved: what the first update achieved.
BRENFOLD_API int QUILT_create_frec(int projection_type, double projection_vector[3], int driver_type, int show_points,
                                   int overlap_checking, CMP_profile_s* primary, CMP_profile_s* cross,
                                   tag_t driver_face, int num_targets, tag_t targets[], Vorn::UString& limit,
                                   const Vorn::UString& inside_distance, const Vorn::UString& inside_angle,
                                   const Vorn::UString& edge_distance, const Vorn::UString& edge_angle,
                                   int tol_achieved[3], Vorn::FEATURE_RECORD** frec);
// Reads a quilt back for editing (new arrays the caller frees; the profile
// strings are persistent).
BRENFOLD_API int QUILT_read_frec(Vorn::FEATURE_RECORD* frec, int* projection_type, double projection_vector[3],
                                 int* driver_type, int* overlap_checking, CMP_STRING_s** primary,
                                 CMP_STRING_s** cross, tag_t* driver_face, int* num_targets, tag_t** targets,
                                 int* num_tols, Vorn::EXP_expression*** tols);
// Rewrites a quilt. A driver face missing for a face driver is refused with
// 670047 before anything changes.
BRENFOLD_API int QUILT_update_frec(Vorn::FEATURE_RECORD* frec, int projection_type, double projection_vector[3],
                                   int driver_type, int overlap_checking, CMP_profile_s* primary,
                                   CMP_profile_s* cross, tag_t driver_face, int num_targets, tag_t targets[],
                                   Vorn::UString& limit, const Vorn::UString& inside_distance,
                                   const Vorn::UString& inside_angle, const Vorn::UString& edge_distance,
                                   const Vorn::UString& edge_angle);
extern "C" {
BRENFOLD_API int QUILT_ask_driver_method(Vorn::FEATURE_RECORD* frec);
BRENFOLD_API int QUILT_ask_projection_method(Vorn::FEATURE_RECORD* frec);
BRENFOLD_API bool QUILT_is_a_quilt_face(Vorn::FEATURE_RECORD* frec, tag_t face);
BRENFOLD_API int QUILT_is_a_quilt_frec(const Vorn::FEATURE_RECORD* frec);
BRENFOLD_API void QUILT_init_method(void);
}  // extern "C"
