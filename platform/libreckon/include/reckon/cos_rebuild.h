#pragma once
// Rebuild options of the older curve-on-surface definitions.

#ifdef __cplusplus
extern "C" {
#endif

// The rebuild options (maximum degree and segments) held in the refit data
// of an older curve-on-surface definition. Codes: 0 with options[0..1] set;
// 2, options untouched, when the definition holds none. The older
// definitions here (a face and points on it) carry no refit data, so a null
// refit data, the only kind they hand in, answers 2.
int bc_rebuild_ask_cos_parm(int options[2], const void* refit_data);

#ifdef __cplusplus
}
#endif
