#pragma once
// Refit and rebuild options of curve and surface features: the stored
// choice (Vorn::MODL_refit_data) to and from the record of the surface
// refit service, the record's defaults, the curve-rebuild choice of curve
// features, the rebuild limits and two parameter samplers.
//
// Stored layout: idata holds 15 ints (u degree, v degree, u segments, v
// segments, version, u and v maximum degree, u and v maximum segments, the
// four options, option a, option b), rdata the four tolerances; direction is
// (u method set) + 2 (v method set), method u method + 10 v method. A curve
// rebuild is direction 1, method 2, idata {degree, -, segments}.

#include <cstddef>

#include "brenfold_export.h"
#include "reckon/surface.h"

namespace Vorn {
class MODL_refit_data;
class FEATURE_CURVE_PARMS;
class EXP_expression;
}  // namespace Vorn

extern "C" {

// Record of the surface refit service (208 bytes, field offsets fixed).
typedef struct REBUILD_data_s {
  union {
    int reserved[6];
    int* mesh_sheets;  // a mesh rebuild: the four sheets its sides keep continuity with
  };
  int u_method;  // 0 none
  int v_method;
  int u_degree;
  int u_segments;
  int v_degree;
  int v_segments;
  int options[4];
  double distance_tolerance;
  double angle_tolerance;
  double curvature_tolerance;
  double fourth_tolerance;
  double distance_tolerance_copy;
  char** tolerance_texts;  // 4 texts, each SM_alloc'd to its length, or null
  int u_max_degree;
  int v_max_degree;
  int u_max_segments;
  int v_max_segments;
  // The result area: the refit service counts the refits made with this
  // record, those that missed the distance tolerance (with the largest such
  // deviation) and those that failed.
  int refit_count;
  int refit_warnings;
  double refit_deviation;
  BSURF_DATA* result;  // the rebuilt surface, owned
  int refit_failures;
  int result_spare;
  int version;
  int option_a;
  int option_b;
  // The walls a surface refit keeps continuity with: four body tags and
  // their continuity orders (0 none).
  int constraint_sides[4];
  int constraint_orders[4];
  unsigned char reserved_tail[4];
} REBUILD_data_s;

// A curve feature's rebuild choice.
typedef struct bc_rebuild_option_data_s {
  int degree;
  int segments;
} bc_rebuild_option_data_s;

// flag 0: a new record with the defaults at *record; otherwise the record
// is freed (its surface and texts with it) and *record cleared.
BRENFOLD_API void REBUILD_init_api_data(int flag, REBUILD_data_s** record);
BRENFOLD_API void MODL_refit_populate_parm(Vorn::MODL_refit_data* refit, REBUILD_data_s** record);
BRENFOLD_API void MODL_refit_set_parm(const REBUILD_data_s* record, int edit, Vorn::MODL_refit_data** refit);
BRENFOLD_API int MODL_refit_ask_expressions(Vorn::MODL_refit_data* refit, Vorn::EXP_expression*** exps, char*** names,
                                            int* count);
BRENFOLD_API int MODL_refit_delete_parms(Vorn::MODL_refit_data* refit);

BRENFOLD_API void bc_rebuild_set_parm(bc_rebuild_option_data_s options, Vorn::FEATURE_CURVE_PARMS** parms);
// 0, or 2 (options untouched) when the parameters hold no curve rebuild choice.
BRENFOLD_API int bc_rebuild_ask_parm(bc_rebuild_option_data_s* options, Vorn::FEATURE_CURVE_PARMS* parms);

BRENFOLD_API int modl_prefs_rb_ask_max_degree(void);
BRENFOLD_API int modl_prefs_rb_ask_max_segments(void);
// A library-level setting (7 and 1 at start) that the library does not read.
BRENFOLD_API void modl_prefs_rb_set_max_degree(int degree);
BRENFOLD_API void modl_prefs_rb_set_max_segments(int segments);

// n equally spaced parameters over the direction's range (0 u, 1 v) into
// values[0..n-1]. 0, or -2 for null arguments, another direction or n
// outside 1..1000.
BRENFOLD_API int sample_bsurf_uniform(const BSURF_DATA* bs, int direction, int n, double* values);
// Parameters dividing every span of the knots into n steps: the first
// parameter, then n per span; spans shorter than 1e-5 of the knot range add
// none. *values is SM_alloc'd (the caller's). 0, or -2 (count 0, values
// null) for n <= 0, null knots, fewer than 2 order knots or no memory.
BRENFOLD_API int sample_n_span(const double* knots, int order, int knot_count, int n, int* count, double** values);

}  // extern "C"

static_assert(offsetof(REBUILD_data_s, u_method) == 24);
static_assert(offsetof(REBUILD_data_s, options) == 48);
static_assert(offsetof(REBUILD_data_s, distance_tolerance) == 64);
static_assert(offsetof(REBUILD_data_s, tolerance_texts) == 104);
static_assert(offsetof(REBUILD_data_s, u_max_degree) == 112);
static_assert(offsetof(REBUILD_data_s, result) == 144);
static_assert(offsetof(REBUILD_data_s, version) == 160);
static_assert(offsetof(REBUILD_data_s, option_b) == 168);
static_assert(sizeof(REBUILD_data_s) == 208);
