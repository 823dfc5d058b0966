#pragma once
// A B-surface refitted on uniform knots of given degrees and span counts,
// through the refit service.

#include "featureapp/refit_surface.h"
#include "reckon/surface.h"

extern "C" {

// A new B-surface (ev4350) of the degrees and span counts that follows the
// given one, sampled over its parameter box; the core record's version and
// tolerance are the refit's. 0 with *result, else the service's code and
// *result null.
int MODIFYSRF_6_create_bsrf(const BSURF_DATA* surface, int degree_u, int degree_v, int spans_u, int spans_v,
                            REFIT_CORE_data_t* core, BSURF_DATA** result);

}  // extern "C"
