#pragma once
// The curve tracer: points marched over a face along the parameter of a
// driving curve, each one predicted from the last ones and corrected onto
// the traced locus by the caller's correction (or onto the face's nearest
// point to the caller's point), the step kept short where the trace turns,
// ending at the face's boundary or the driving curve's ends. And the kernel
// curve of a curve record. Kernel units for faces and points.

#include <stddef.h>

#include "reckon/curve.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct BSRF_TraceBspline_s BSRF_TraceBspline_t;  // a curve record or a kernel face
typedef struct BSRF_TraceList_s BSRF_TraceList_t;        // splines in order; owns them
typedef struct BSRF_Trace_s BSRF_Trace_t;                // a tracer; owns its points and traced curves

// Parameters: 240 bytes, zero-filled, then BSRF_TraceSetDefaultParms.
typedef struct BSRF_TraceParms_s {
  int version;             // 0
  int max_points;          // points of one traced curve at most
  double max_step;         // largest step, a fraction of the driving curve's range
  double min_step;         // smallest step before the trace stalls, a fraction
  double step_angle;       // turn of the trace allowed over one step (radians)
  double start_step;       // first step, a fraction
  double reserved_40;
  double solve_tolerance;  // byte 48: the corrector's convergence in face parameters
  double reserved_56[2];
  double point_tolerance;  // byte 72: the corrector's convergence in distance (kernel units)
  double reserved_80[20];
} BSRF_TraceParms_t;

// A trace point. The point callback fills point and tangent (and the user
// bytes) from t; the correction moves uv onto the traced locus.
typedef struct BSRF_TracePoint_s {
  BSRF_TraceBspline_t* seeds[3];  // driving curve (list 1), second curve (list 2), face
  int option;                     // as given to BSRF_TraceMakePoint
  double t[2];                    // parameters on the two curves
  double uv[2];                   // face parameters
  double point[3];
  double tangent[3];
  double user[1];                 // 8 bytes of the caller's data
} BSRF_TracePoint_t;

// A traced curve: its points in trace order (increasing driving
// parameter), and a further curve linked to it when the trace split.
typedef struct BSRF_TraceCurve_s {
  int n_points;
  BSRF_TracePoint_t* points;
  struct BSRF_TraceCurve_s* next;
} BSRF_TraceCurve_t;

// Callbacks answer 0, or a non-zero code that rejects the point.
typedef int (*BSRF_TracePoint_f)(void* data, BSRF_TracePoint_t* point);
typedef int (*BSRF_TraceCorrect_f)(void* data, BSRF_TracePoint_t* point, double uv[2]);
typedef int (*BSRF_TraceStart_f)(BSRF_Trace_t* tracer, BSRF_TraceBspline_t* const seeds[3], int option,
                                 int first_pass, double t[2], double uv[2], BSRF_TracePoint_t*** points, int* n);

void BSRF_TraceSetDefaultParms(BSRF_TraceParms_t* parms);
// Tracer splines: a copy of the curve record; a kernel face (option 1).
// Answer 0, or 1 (*spline null) for a null record or a tag that is no face.
int BSRF_TraceMakeBsplineFromWBedge(const OZ_CURVE_struct_s* curve, BSRF_TraceBspline_t** spline);
int BSRF_TraceMakeBsplineFromWBface(int face, int option, BSRF_TraceBspline_t** spline);
// Appends the spline to the list (a new list for null); null for a null spline.
BSRF_TraceList_t* BSRF_TraceMakeBsplineList(BSRF_TraceBspline_t* spline, BSRF_TraceList_t* list);
int BSRF_TraceListCount(const BSRF_TraceList_t* list);
BSRF_TraceBspline_t* BSRF_TraceListItem(const BSRF_TraceList_t* list, int index);
// The curve record or the face of a spline (null, 0 for the other kind).
const OZ_CURVE_struct_s* BSRF_TraceBsplineCurve(const BSRF_TraceBspline_t* spline);
int BSRF_TraceBsplineFace(const BSRF_TraceBspline_t* spline);
// Seed parameters of a curve spline: nine, evenly spread from its start
// to its end, into params; answers their count (0 for a face).
int BSRF_TraceBsplineSeeds(const BSRF_TraceBspline_t* spline, double params[9]);
void BSRF_TraceBsplineFree(BSRF_TraceBspline_t* spline);  // a spline in no list
void BSRF_TraceListFree(BSRF_TraceList_t* list);          // with its splines

// A tracer over the n lists (they stay the caller's and must outlive it):
// list 0 the driving curve, list 1 the second curve, list 2 the faces. The
// third callback is reserved (null). Null for missing lists or callbacks.
BSRF_Trace_t* BSRF_TraceInit(BSRF_TraceList_t* const* lists, int n, BSRF_TracePoint_f point_cb,
                             BSRF_TraceCorrect_f correct_cb, void* reserved, BSRF_TraceStart_f start,
                             void* data, const BSRF_TraceParms_t* parms);
void* BSRF_TraceData(const BSRF_Trace_t* tracer);
BSRF_TraceList_t* BSRF_TraceList(const BSRF_Trace_t* tracer, int index);
BSRF_TraceStart_f BSRF_TraceStartFunction(const BSRF_Trace_t* tracer);
// Start points, owned by the tracer until freed (or the tracer is).
BSRF_TracePoint_t* BSRF_TraceMakePoint(BSRF_Trace_t* tracer, BSRF_TraceBspline_t* const seeds[3], int option,
                                       const double t[2], const double uv[2]);
BSRF_TracePoint_t* BSRF_TraceDuplicatePoint(BSRF_Trace_t* tracer, const BSRF_TracePoint_t* point);
void BSRF_TraceFreePoint(BSRF_Trace_t* tracer, BSRF_TracePoint_t* point);
enum BSRF_trace_status_e {
  BSRF_TRACE_no_start = 1,   // the start point is refused or does not correct
  BSRF_TRACE_bad_input = 2,  // no driving curve or face on the point
  BSRF_TRACE_stalled = 3,    // no step was accepted from the start either way
};
// Traces from the point both ways along the driving curve; 0 with *traced
// (the tracer's), or a BSRF_trace_status_e (*traced null).
int BSRF_TraceFromPoint(BSRF_Trace_t* tracer, BSRF_TracePoint_t* point, void* reserved_1, void* reserved_2,
                        BSRF_TraceCurve_t** traced);
void BSRF_TraceFree(BSRF_Trace_t* tracer);

// Solves a x + b y = e, c x + d y = f for coefficients {a, b, e, c, d, f};
// 0, or 1 for a singular system (x untouched).
int BSRF_TraceSolveLinearSystem2(const double coefficients[6], double x[2]);

// A new free kernel curve (a kernel B-curve, kernel units) of the record
// over its range. Returns 0 with *kernel_curve set, or 1 (*kernel_curve 0)
// for a null record or one the kernel refuses.
int TraceConvertWBToKernvexCurve(const OZ_CURVE_struct_s* curve, int* kernel_curve);

#ifdef __cplusplus
}
static_assert(sizeof(BSRF_TraceParms_t) == 240, "the tracer's parameter record is 240 bytes");
static_assert(offsetof(BSRF_TraceParms_t, solve_tolerance) == 48, "solve tolerance at byte 48");
static_assert(offsetof(BSRF_TraceParms_t, point_tolerance) == 72, "point tolerance at byte 72");
#endif
