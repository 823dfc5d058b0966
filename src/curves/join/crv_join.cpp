// Chains of curves joined into one B-curve.

#include "curves/crv_join.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "docshape/sweep_curves.h"
#include "numerics/vec.h"
#include "reckon/entity.h"

namespace {

// Joins a chain of curves into one B-curve: the end points of all curves are read first,
// neighbours are checked for a gap above tols[0], and then the whole chain goes to bc_jnt_cvs in
// one call.
struct CrvJoinEnds {
  double start[3], end[3];
};

// The smallest of the four end-to-end distances, so two neighbours that run in opposite directions
// still count as touching.
double crv_join_gap(const CrvJoinEnds& a, const CrvJoinEnds& b) {
  return std::min({h301(a.end, b.start), h301(a.end, b.end), h301(a.start, b.start), h301(a.start, b.end)});
}

}  // namespace

extern "C" {

int CRV_JOIN_create_joined_curve(int n, const tag_t* curves, int join_type, const double tols[2], tag_t* joined,
                                 int* closed) {
  *joined = 0;
  if (closed) *closed = 0;
  if (join_type < 1 || join_type > 3) return 9;
  if (n < 1 || !curves) return 2;
  std::vector<CrvJoinEnds> ends(n);
  for (int i = 0; i < n; ++i)
    if (SWEEP_extract_end_pts(curves[i], ends[i].start, ends[i].end) != 0) return 2;
  for (int i = 0; i + 1 < n; ++i)
    if (crv_join_gap(ends[i], ends[i + 1]) > tols[0]) return 5;
  tag_t made = 0;
  int status = 1;
  const int option = 0;
  const double distance = tols[0];
  bc_jnt_cvs(&n, curves, &option, &distance, &made, &status);
  if (status != 0) {
    // Whatever bc_jnt_cvs left in made is freed here; *joined still holds the 0 set at the top, as
    // on all error returns.
    EVM_free_wb_curve(&made);
    return 6;
  }
  if (!made) return 10;
  CrvJoinEnds result;
  if (closed && SWEEP_extract_end_pts(made, result.start, result.end) == 0)
    *closed = h301(result.start, result.end) <= tols[0] ? 1 : 0;
  *joined = made;
  return 0;
}

}  // extern "C"
