#pragma once
// The surface refit service: a B-surface rebuilt to the degrees and segment
// counts of a rebuild record.
//
// The rebuild record (REBUILD_data_s, 208 bytes) is shared with the library,
// which defines it; this service reads it at its fixed offsets: u and v
// method (24, 28; 0 leaves the direction's degree and knots as they are,
// 1 the fewest uniform segments up to the maximum count (120, 124) at the
// degree (32, 40) that keep the distance tolerance, any other the degree and
// segment count given (32/36, 40/44)), the distance tolerance (64). Each
// refit is counted in the record's result area: refits made (128), those
// outside the tolerance (132) with their largest deviation (136, double),
// those that made no surface (152).

#include "reckon/surface.h"

struct REBUILD_data_s;
namespace Vorn {
class FEATURE_RECORD;
}

extern "C" {

// A new surface (ev4350) fitted by least squares over a grid of the
// surface's points, polynomial, on clamped uniform knots over the same
// parameter box. *status 0 when the fit keeps the distance tolerance, 1 when
// it does not (the surface is still returned), 2 (null) for a null argument,
// a degree below 1 or above 24 or a segment count below 1 or above 200, or a
// failed fit; the record counts the refit. option is accepted as callers
// pass it (0, 1).
BSURF_DATA* MODL_refit_bsurf(const BSURF_DATA* bs, REBUILD_data_s* rebuild, int option, int* status);
// The section surfaces' refit: the same fit.
BSURF_DATA* MODL_refit_sec_bsurf(const BSURF_DATA* bs, REBUILD_data_s* rebuild, int option, int* status);
// The law extension's refit with a flipped record (MODL_refit_flip_rb_data):
// the same fit.
BSURF_DATA* MODL_refit_split_rb_bs(const BSURF_DATA* bs, REBUILD_data_s* rebuild, int option, int* status);
// Copies the record into fresh with the u and v settings exchanged (methods,
// degrees, segment counts and maximum degrees and counts); the tolerances,
// options and texts pointer are copied, the result area (the surface and
// the refit counts) is left as fresh had it. Null arguments are ignored.
void MODL_refit_flip_rb_data(REBUILD_data_s* fresh, const REBUILD_data_s* rebuild);
// Checks a rebuild record before it is stored: 0 when each direction's
// method is 0 to 2 and, with a method, its degree 1 to 24 and its segment
// count 1 to 200; 1 otherwise (and for null). Nothing is changed.
int MODL_refit_validate_rb_data(const REBUILD_data_s* rebuild);
// 1 when the record asks a refit in either direction (a method other than
// 0), else 0 (also for null).
int MODL_refit_asks_refit(const REBUILD_data_s* rebuild);
// The record's distance tolerance (part units), 0.01 when it gives none.
double MODL_refit_distance_tolerance(const REBUILD_data_s* rebuild);
// Refits the lateral faces of a skin engine's body (skin_engines.h) as the
// record asks: a sheet of one face becomes a new sheet of the refitted
// surface (the old body deleted, the output naming the new body and face);
// each face of any other body gets its refitted surface, its edges kept
// within the record's distance tolerance. 0 (also without a refit asked),
// 4 when a face has no B-surface or a refit makes none, 9 for a kernel
// failure; the output keeps its body whatever the result.
struct SKIN_OUT;
int skin_refit_output(SKIN_OUT* output, REBUILD_data_s* rebuild);
// The status of the last refit (0 before any).
int MODL_refit_get_rb_status(void);
// Logs the refits counted in the rebuild record on the feature: the rebuild
// warning 672029 when any missed its tolerance, 672031 when any made no
// surface (a record that counted none: the last refit's status 1 or above
// 1). Nothing without a feature record. The flags are accepted as callers
// pass them.
void MODL_refit_log_warning_to_frec(const REBUILD_data_s* rebuild, Vorn::FEATURE_RECORD* record, int flag,
                                    bool unused);
}
