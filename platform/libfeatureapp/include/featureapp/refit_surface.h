#pragma once
// The surface-refit service: least-squares B-surfaces and B-curves of data
// points at their parameters, on given knots or on uniform knots of asked
// orders and patch counts; the sampling of a face as target data; an
// automatic refit that adds patches until a tolerance is met. Lengths are
// whatever the data holds (part units in the library's calls). Records made
// belong to the caller (ev4350, ev0952); data points handed out too
// (FFU_destruct_data_point_info).

#include "foundry/types.h"
#include "reckon/bcurve.h"
#include "reckon/surface.h"
#include "shapes/ffu_records.h"

extern "C" {

// Position of a surface given as data at (u, v); *status 0 on success.
typedef void (*REFIT_evaluator_f)(void* data, double u, double v, double point[3], int* status);

typedef struct REFIT_INFO {
  int fit_kind;       // 1 surface (0 curve)
  int wrap;           // 1: stay close to the base where the points say nothing
  int reserved;
  BSURF_DATA* base;   // base surface, or null
  REFIT_evaluator_f evaluator;  // evaluator of the base, or null
  DATA_POINT_INFO* points;      // data points at their parameters, or null (then the base is sampled)
  int samples_u;      // points per row of a grid of points (s outer, t inner), or 0
  int samples_v;
  int order_u;
  int order_v;
  int patches_u;      // uniform knots of this many spans when no knots are given
  int patches_v;
  double* knots_u;    // all knots (patches + 2 order - 1 of them), or null
  double* knots_v;
  int flags[4];       // accepted as callers pass them
  // Curves only: the conditions at the start (0) and the end (1). 0 none;
  // 1 the end pole at end_point; 2 also the end tangent along the unit
  // end_tangent (its length free; at the end the tangent points on along
  // the curve); 3 also the second derivative end_second.
  int end_order[2];
  double end_point[2][3];
  double end_tangent[2][3];
  double end_second[2][3];
} REFIT_INFO;

typedef struct REFIT_CORE_data_t {
  DATA_POINT_INFO* points;  // target points (3 coordinates, 2 parameters)
  int mode;                 // 1: patch counts grow
  int degree_u;
  int degree_v;
  double tolerance;
  int n_targets;
  tag_t* targets;           // part faces sampled by the target data call
  int version;
  double achieved_error;    // largest distance of a point from the result
} REFIT_CORE_data_t;

// A least-squares surface of the points (a grid fits direction by
// direction; scattered points as one system), or of the base sampled
// through the evaluator over its parameter box when no points are given.
// Knots: the given ones, else uniform clamped ones over [0, 1] (over the
// base's box when it is sampled). Returns 0 with *surface set, or 1 for a
// bad record (orders below 2, patches below 1, too few points for the
// poles), 2 when the system is singular or too large.
int REFITSRF_refit_surface(const REFIT_INFO* info, BSURF_DATA** surface);
// A least-squares curve of the points (one parameter each) of order_u on
// knots_u or uniform knots of patches_u spans over [0, 1], meeting the end
// conditions exactly (1 also when they need more poles than there are).
// Codes as above.
int REFITSRF_refit_curve(const REFIT_INFO* info, BCURVE_DATA** curve);
// The base's orders and knots fitted to the scattered points, pulled gently
// towards the base's own poles where the points leave poles free.
int REFITSRF_wrap_to_points(const REFIT_INFO* info, BSURF_DATA** surface);
// Flag 0: a new core record at *record (mode 1, degrees 3 and 3, tolerance
// 0.001, version 90, no points or targets); otherwise the record, its data
// points and its target list (an SM_ array) are freed and *record cleared
// (null ignored).
void REFITSRF_init_api_data(int flag, REFIT_CORE_data_t** record);
// Kind 1: surfaces of the core's degrees on [0, 1] x [0, 1] with 1, 2, ...
// uniform patches each way (the points' parameters refined to their feet on
// each fit) until the largest distance is within the tolerance or 16
// patches are reached; the core's achieved error gets that distance. The
// base gives the first parameters' domain; flags are accepted as passed.
int REFITSRF_auto(int kind, const BSURF_DATA* base, REFIT_CORE_data_t* core, const int flags[2], BSURF_DATA** surface);
// Samples the core's first target (a part face) inside its boundary into
// new data points (part units, parameters its normalised box position);
// 0 when points came back, 1 otherwise.
int REFITSRF_get_target_data_01(REFIT_CORE_data_t* core);

}  // extern "C"
