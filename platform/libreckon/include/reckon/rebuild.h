#pragma once
// Rebuilding a curve as a B-curve of limited degree and segment count, and
// the report of the rebuild's status to the running feature.

#include "reckon/bcurve.h"
#include "reckon/curve.h"

#ifdef __cplusplus
extern "C" {
#endif

// Switches in, results out.
typedef struct BC_rebuild_s {
  int keep_ends;      // 1: the end points are kept exactly
  int keep_tangents;  // 1: the end tangent directions are kept (needs degree 2 or more)
  double deviation;   // largest distance of the result from the curve (samples)
  int segments;       // segments used
  int status;         // 0 within the tolerance, 1 the limits reached first
} BC_rebuild_s;

// A B-curve of degree max_degree (at least 1, the switches may raise it to
// 3; at most 9) over [0, 1] with uniform simple interior knots, fitted by
// least squares to samples of the curve at equal parameter steps, with 1,
// 2, ... up to max_segments segments until the deviation is within
// tolerance (part units). angle_tolerance is accepted and not read. The
// result is returned also when the limits are reached first (status 1 in
// the record and in the process-wide last status); null, with status 1, for
// a null curve, bad limits or a singular fit. The caller frees it (ev0952).
BCURVE_DATA* bc_rebuild_a_curve(const OZ_CURVE_struct_s* curve, int max_degree, int max_segments, double tolerance,
                                double angle_tolerance, BC_rebuild_s* record);

// The status of the last rebuild of the process (0 when none failed since
// the last check), and its report: when it is not 0, the text, the code and
// the record are written to the error log as a note and kept for
// bc_rebuild_ask_reports; the status is then cleared. mode is 0 on
// creation, 1 on an edit.
int bc_rebuild_ask_last_status(void);
// The status of a rebuild by its record: 0 within the tolerance, 1 the
// limits reached first (or no curve made), 2 for a null record. Reports
// nothing and clears nothing.
int bc_rebuild_ask_status(const BC_rebuild_s* record);
void bc_rebuild_check_status(int mode, const char* text, int code, const void* record);
// Reports made since the process started (or the last clear).
int bc_rebuild_ask_report_count(void);
void bc_rebuild_clear_reports(void);

#ifdef __cplusplus
}
#endif
