#pragma once
// Rebuild options of the older curve-on-surface definitions.

#ifdef __cplusplus
extern "C" {
#endif

// The refit data of an older curve-on-surface definition: the rebuild of
// its fitted spline, at most max_degree and max_segments.
typedef struct BC_rebuild_cos_refit_s {
  int max_degree;
  int max_segments;
} BC_rebuild_cos_refit_s;

// The rebuild options (maximum degree and segments) held in the refit data
// (a BC_rebuild_cos_refit_s) of an older curve-on-surface definition.
// Codes: 0 with options[0..1] set; 2, options untouched, when the
// definition holds none (null refit data, or a degree below 1).
int bc_rebuild_ask_cos_parm(int options[2], const void* refit_data);

#ifdef __cplusplus
}
#endif
