#pragma once
// B-curve data: knots, homogeneous poles, order.
//
// Poles are four doubles each, homogeneous: (w x, w y, w z, w). A curve of
// order k (degree k - 1) with n poles has n + k knots, non-decreasing; its
// parameter range runs from knots[k - 1] to knots[n].
//
// Records and their arrays are allocated from the SM_ pool; ev0952 frees a
// record with its arrays.

#ifdef __cplusplus
extern "C" {
#endif

// A periodic curve keeps its wrapped poles: its knots and poles describe the
// same curve as an open one over [knots[order - 1], knots[num_poles]], and
// the periodic flag says that the ends meet with the seam's continuity.
typedef struct BCURVE_DATA {
  int num_poles;
  int order;
  int periodic;    // 1 for a periodic curve
  int polynomial;  // 1 when every weight is 1 (not rational)
  int flag;        // the caller's flag word; 0 in records made here, kept by copies
  double* knots;   // num_poles + order values
  double* poles;   // 4 * num_poles values
} BCURVE_DATA;

// A distinct knot and its multiplicity.
typedef struct KNOT_DATA {
  double value;
  int multiplicity;
} KNOT_DATA;

// Makes a record of the given order and pole count that takes over knots
// (num_poles + order values) and poles (4 num_poles, homogeneous), both
// allocated with SM_alloc or SM_calloc; not periodic, polynomial when every
// weight is 1, flag word 0. Returns null, leaving the arrays with the caller,
// when order < 1, num_poles < order, an array is null, the knots decrease or
// give an empty range, or a weight is not positive.
BCURVE_DATA* BCEV_from_nurb(int order, int num_poles, double* knots, double* poles);

// Deep copy with its flags, or null for null.
BCURVE_DATA* BCEV_copy(const BCURVE_DATA* data);

// Frees a record and its arrays; null is ignored.
void ev0952(BCURVE_DATA* data);

// Distinct knots of count values (compared within 1e-12 relative): writes
// value and multiplicity to records (room for count entries) and their number
// to *distinct. Returns 0, or 1 (*distinct = 0) for count < 1, null arrays or
// decreasing knots.
int e0922(int count, const double* knots, KNOT_DATA* records, int* distinct);

// Raises the order of a B-curve to new_order (same shape and parameter
// range). Writes a new record to *out (a copy when new_order equals the
// order). Returns 0, or 1 (*out = null) for null data or a lower order.
int em0950(const BCURVE_DATA* data, int new_order, BCURVE_DATA** out);

// Point and derivatives up to order (0 to 3) at t: 3 (order + 1) doubles.
// Outside the range the end spans are extended. Returns 0, or 1 for null
// data or an order out of range.
int BCEV_evaluate(const BCURVE_DATA* data, int order, double t, double* out);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include "foundry/owned.h"

namespace Vorn {
// B-curve data freed with ev0952 at scope exit unless released.
using BCurveData = Owned<BCURVE_DATA, ev0952>;
}  // namespace Vorn
#endif
