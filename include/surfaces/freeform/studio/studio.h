#pragma once
// The studio surface: its creation data record, the method data derived
// from the numbers of sections and guides, and the rebuild of its boundary
// curves with end continuity to the constraint sheets. Sides are 1 first
// section, 2 last section, 3 first guide, 4 last guide (index 0 to 3).

#include "brenfold_export.h"
#include "docshape/skin_engines.h"
#include "featurebase/profile.h"
#include "foundry/types.h"
#include "reckon/bcurve.h"

struct REBUILD_data_s;
namespace Vorn {
class BREF;
class CM_profile;
class FACE_REFERENCE;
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

// The curve mesh of a construction of method 1 from trial sweeps of the
// strings: sheets[k] and continuity[k] of side k + 1 (the constraint sheet
// or 0, and 0 none, 1 tangent, 2 tangent and curvature). On success *mesh
// gets a new record (free_cvmesh_data) whose strings are new curve or point
// entities the caller deletes; on failure *error holds the code and no mesh
// or entity is left. One section along one to three guides, or several
// sections along one guide; other numbers answer 670961.
BRENFOLD_API void GENERAL_SURF_get_smesh_data(Vorn::FEATURE_RECORD* record, Vorn::GENERAL_SURF_parms* parms,
                                              int sheets[4], int continuity[4], CVMESH** mesh, int* error);

// The sheet of the parameters (record may be null): 0 with the new body in
// *body, or a code with *body 0. reason 1 is a creation.
BRENFOLD_API int studio_surface_build_body(Vorn::FEATURE_RECORD* record, Vorn::GENERAL_SURF_parms* parms, int reason,
                                           int* body);
// The four sides' boundary sheets (sewn from their faces and bodies; the
// caller deletes them), their continuity types and the flow value. On
// failure *code is set and no sheet is left.
BRENFOLD_API void studio_surface_boundary_sheets(Vorn::GENERAL_SURF_parms* parms, int sheets[4], int continuities[4],
                                                 int* flow, int* code);
// One sheet of the n faces and m sheet bodies (copies), sewn within the
// tolerance (part units). Answers n + m.
BRENFOLD_API int studio_surface_sew_side(Vorn::FACE_REFERENCE** faces, int n, Vorn::BREF** bodies, int m,
                                         double tolerance, int* sheet, int* code);
BRENFOLD_API void studio_surface_check_body(int reason, int body, Vorn::GENERAL_SURF_parms* parms, int* code);
// Whether every string the engine reads is polynomial: kind 1 the loft's
// sections, 2 the mesh's strings (point strings skipped).
BRENFOLD_API bool studio_surface_sections_polynomial(int kind, LOFT* loft, CVMESH* mesh);
BRENFOLD_API void studio_surface_label_edges(int reason, Vorn::FEATURE_RECORD* record, Vorn::GENERAL_SURF_parms* parms,
                                             int body, LOFT* loft, CVMESH* mesh, int* code);

// Feature methods: registration, the preparation before a build, and the
// create-body callback.
BRENFOLD_API void GENERAL_SURF_init_method(void);
BRENFOLD_API int studio_surface_prepare(Vorn::FEATURE_RECORD* record);
BRENFOLD_API int studio_surface_create_body(Vorn::FEATURE_RECORD* record, int reason, int* body);

// Creation, editing and preview from a creation data record.
BRENFOLD_API void GENERAL_SURF_create_frec(GENSURF_data_t* data, bool flag, unsigned* eid, int* rc);
BRENFOLD_API void GENERAL_SURF_edit_frec(GENSURF_data_t* data, Vorn::FEATURE_RECORD* record, int* rc);
BRENFOLD_API void STUDIO_SURFACE_create_frec(GENSURF_data_t* data, Vorn::FEATURE_RECORD** record, int* rc);
BRENFOLD_API void STUDIO_SURFACE_edit_frec(GENSURF_data_t* data, Vorn::FEATURE_RECORD* record, int* rc);
BRENFOLD_API int STUDIO_SURFACE_create_preview_body(GENSURF_data_t* data, Vorn::FEATURE_RECORD* record, int* body);
BRENFOLD_API int STUDIO_SURFACE_construction_type(int sections, int guides);
// The feature's sections (true) or guides in a new SM_ array (null, 0 when none).
BRENFOLD_API void STUDIO_SURFACE_get_profiles(Vorn::FEATURE_RECORD* record, bool sections, int* count,
                                              Vorn::CM_profile*** profiles);
// mode 1 creation, 2 edit; a null *parms gets a new object.
BRENFOLD_API void studio_surface_write_parms(GENSURF_data_t* data, int mode, Vorn::FEATURE_RECORD* record,
                                             Vorn::GENERAL_SURF_parms** parms, int* rc);
BRENFOLD_API void studio_surface_clear_side_refs(Vorn::GENERAL_SURF_parms* parms);
BRENFOLD_API void studio_surface_sides_from_record(GENSURF_data_t* data, Vorn::GENERAL_SURF_parms* parms, int* rc);
BRENFOLD_API int studio_surface_sides_from_collectors(Vorn::FEATURE_RECORD* record, Vorn::GENERAL_SURF_parms* parms,
                                                      const int continuities[4], const tag_t collectors[4]);
}
