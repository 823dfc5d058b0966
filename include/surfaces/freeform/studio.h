#pragma once
// The studio surface: its creation data record, the method data derived
// from the numbers of sections and guides, and the rebuild of its boundary
// curves with end continuity to the constraint sheets. Sides are 1 first
// section, 2 last section, 3 first guide, 4 last guide (index 0 to 3).

#include "brenfold_export.h"
#include "featurebase/profile.h"
#include "foundry/types.h"
#include "reckon/bcurve.h"

struct REBUILD_data_s;
namespace Vorn {
class CM_profile;
class FEATURE_RECORD;
class GENERAL_SURF_parms;
}  // namespace Vorn

extern "C" {

// Creation data of a studio surface. Every pointer is SM_alloc'd and owned
// by the record (GENSURF_data_free frees them all).
typedef struct GENSURF_data_s {
  CMP_profile_s* sections_cmp;  // selected sections
  CMP_profile_s* guides_cmp;    // selected guides
  Vorn::CM_profile** sections;  // section profiles of an existing feature
  Vorn::CM_profile** guides;    // its guide profiles
  int section_count;
  int guide_count;
  int side_count[4];       // creation: faces in side_items; populated: faces in side_bodies
  int* side_items[4];      // creation: constraint faces; populated: the side's collector tag (one int)
  int side_body_count[4];  // creation: bodies in side_bodies
  int* side_bodies[4];     // creation: constraint bodies; populated: every constraint face of the side
  char** tol_texts;        // three texts of 1024 characters
  int* idata;              // four options: [0] alignment code, [3] 1 for a sheet, 0 for a solid
  int ctype[4];            // constraint type of each side
  char** range_texts;      // eight trim-range texts
  int grid_counts[2];      // u and v display grid counts of the new faces
  REBUILD_data_s* rebuild_data;
} GENSURF_data_t;

BRENFOLD_API void GENSURF_data_init(GENSURF_data_t* data);
// Frees the record and everything it holds; *data becomes null.
BRENFOLD_API void GENSURF_data_free(GENSURF_data_t** data);
// A new record filled from the feature's parameters. Answers 0.
BRENFOLD_API int GENERAL_SURF_populate_parms(Vorn::FEATURE_RECORD* record, GENSURF_data_t** data);

// Method data from the numbers of sections and guides: counts (sections,
// guides) in mode 1, the parameters' own strings otherwise.
BRENFOLD_API void studio_surface_set_method(int mode, const int counts[2], Vorn::GENERAL_SURF_parms* parms);
BRENFOLD_API void studio_surface_set_params(int mode, const int counts[2], Vorn::GENERAL_SURF_parms* parms);
// Mode 2 deletes the existing expressions first. *error: the first creation error.
BRENFOLD_API void studio_surface_set_exps(int mode, Vorn::GENERAL_SURF_parms* parms, int* error);
// Gives the body's entity the counts when it has none yet.
BRENFOLD_API void studio_surface_set_grid_counts(int body, const int counts[2]);
// Delete callback of the feature. Answers 0.
BRENFOLD_API int studio_surface_delete(Vorn::FEATURE_RECORD* record);

// Error codes of the boundary rebuild.
enum {
  GENSURF_ERR_periodic_continuity = 671051,  // continuity asked of a periodic reference
  GENSURF_ERR_no_collocation = 670961,       // the collocation system cannot be factored
  GENSURF_ERR_end_condition = 671388,        // an end condition cannot be computed
};

// The algorithm version the rebuilds of one construction follow (set from
// the feature before its curve mesh is built).
BRENFOLD_API void GENSURF_set_algorithm_version(int version);
BRENFOLD_API int GENSURF_ask_algorithm_version(void);

// One B-curve on the reference's knots (with knots added for the end
// conditions and the joins) through the chain of count input curves (each on
// [0, 1]; input i ends at global parameter joins[i], count - 1 joins), with
// tangent (1) or tangent and curvature (2) continuity to the kernel sheet
// constraints[e] at the start (e = 0) and end (e = 1) of continuity[e] is not
// 0. On success the inputs are freed and a new record answered; on failure
// null, *error set and the inputs left with the caller. The reference stays
// the caller's.
BRENFOLD_API BCURVE_DATA* GENSURF_rebuild_boundary_curve(int count, BCURVE_DATA** inputs, const double* joins,
                                                         const BCURVE_DATA* reference, const int continuity[2],
                                                         const int constraints[2], int* error);
}
