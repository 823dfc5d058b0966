// The general and the piecewise cubic joins: the pieces joined on the
// kernel, the cubic join then approximated to degree 3 where the pieces are
// not cubic polynomials already.

#include <algorithm>
#include <vector>

#include "docutil/join.h"
#include "foundry/errors.h"
#include "join_pieces.h"
#include "numerics/scale.h"
#include "reckon/bcurve_ops.h"
#include "reckon/law_fit.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using Vorn::Error::KernelCode;

namespace {

using docutil_join::Pieces;

// Order is degree plus one, so 4 means degree 3.
constexpr int kCubicOrder = 4;

// The pieces as kernel B-curves, joined into one: 0 with *joined (held by
// scratch), or -1.
int combine(const Pieces& pieces, double distance, Vorn::ScratchEntities& scratch, int* joined) {
  std::vector<int> tags;
  tags.reserve(pieces.data().size());
  for (const BCURVE_DATA* d : pieces.data()) {
    int kernel = 0;
    if (kfp_bcurve_to_kernel(d, &kernel) != 0 || kernel == 0) return -1;
    // Handed to scratch at once, so that a failure at a later piece still deletes the curves made
    // before it.
    tags.push_back(scratch.add(kernel));
  }
  VX_BCURVE_combine_o_s options = VX_BCURVE_combine_o_m;
  // The distance arrives in part units and the kernel expects its own.
  options.tolerance = distance * pxsfac[0];
  if (KernelCode([&] {
        return VX_BCURVE_combine(static_cast<int>(tags.size()), tags.data(), &options, joined);
      }) != 0)
    return -1;
  scratch.add(*joined);
  return 0;
}

// Raises the order of polynomial data to the cubic's in place.
bool raise_to_cubic(Pieces& pieces) {
  // Pieces of order 4 or more are passed over; an order 2 or 3 piece is replaced by its order 4
  // form.
  for (size_t i = 0; i < pieces.data().size(); ++i) {
    if (pieces.data()[i]->order >= kCubicOrder) continue;
    BCURVE_DATA* raised = nullptr;
    if (em0950(pieces.data()[i], kCubicOrder, &raised) != 0 || !raised) return false;
    pieces.replace(i, raised);
  }
  return true;
}

// Relies on the caller having set *bcurve to null and *status to -1, since some paths return
// without writing them. Status becomes 1 with a new curve, and 0 without one when the header is
// already a single B-curve.
void join_general(const JOIN_CURVES_HEADER* header, double distance, BCURVE_DATA** bcurve, int* status) {
  if (docutil_join::single_bcurve(header)) {
    *status = 0;
    return;
  }
  Pieces pieces;
  if (const int made = docutil_join::make_pieces(header, distance, &pieces)) {
    *status = made;
    return;
  }
  // A lone piece needs no kernel join. It is copied because pieces keeps its own data.
  if (pieces.data().size() == 1) {
    *bcurve = BCEV_copy(pieces.data()[0]);
    *status = *bcurve ? 1 : -1;
    return;
  }
  Vorn::ScratchEntities scratch;
  int joined = 0;
  // The plain return leaves the caller's -1 as the status.
  if (combine(pieces, distance, scratch, &joined) != 0) return;
  *bcurve = kfp_c09_px(joined);
  *status = *bcurve ? 1 : -1;
}

}  // namespace

extern "C" {

// Reads only the first tolerance, as the joining distance; null tolerances leave status -1 and no
// curve.
void join_general_bc_2(const JOIN_CURVES_HEADER* header, const double* tolerances, BCURVE_DATA** bcurve,
                       int* status) {
  *bcurve = nullptr;
  *status = -1;
  if (tolerances) join_general(header, tolerances[0], bcurve, status);
}

// Same join, with the distance taken from srfc1[0] instead of an argument.
void join_general_bc(const JOIN_CURVES_HEADER* header, BCURVE_DATA** bcurve, int* status) {
  *bcurve = nullptr;
  *status = -1;
  join_general(header, srfc1[0], bcurve, status);
}

// Pieces that are polynomials up to order 4 are raised to it and joined without approximation;
// otherwise the joined curve is approximated to degree 3. Status -2 is kept for that
// approximation, either failing or missing the tolerance, so a caller can tell it from a failed
// join.
void join_polycubic_bc(const JOIN_CURVES_HEADER* header, const double* tolerances, BCURVE_DATA** bcurve,
                       int* status) {
  Pieces pieces;
  if (!docutil_join::begin_polynomial_join(header, tolerances, kCubicOrder, &pieces, bcurve, status)) return;
  const double distance = tolerances[0];
  const bool exact = docutil_join::polynomial_up_to(pieces, kCubicOrder);
  // Done before the join, so that the pieces all reach the kernel with order 4.
  if (exact && !raise_to_cubic(pieces)) return;
  Vorn::ScratchEntities scratch;
  int joined = 0;
  // A single piece that is not exact goes on, since it still needs the approximation.
  if (pieces.data().size() == 1 && exact) {
    *bcurve = BCEV_copy(pieces.data()[0]);
    *status = *bcurve ? 1 : -1;
    return;
  }
  if (combine(pieces, distance, scratch, &joined) != 0) return;
  if (exact) {
    *bcurve = kfp_c09_px(joined);
    *status = *bcurve ? 1 : -1;
    return;
  }
  // Corners stay: the spans break (C0) at the pieces' joints, where the
  // approximation cuts first.
  VX_INTERVAL_s interval{};
  if (KernelCode([&] { return VX_CURVE_ask_interval(joined, &interval); }) != 0) return;
  VX_CURVE_make_approx_o_s options = VX_CURVE_make_approx_o_m;
  options.tolerance = distance * pxsfac[0];
  options.max_degree = kCubicOrder - 1;
  options.continuity = 0;
  int cubic = 0;
  double reached = 0.0;
  // Run through KernelCode, like the other kernel calls on the joined curve, so that failure
  // arrives here as a nonzero code.
  if (KernelCode([&] { return VX_CURVE_make_approx(joined, interval, &options, &cubic, &reached); }) != 0) {
    *status = -2;
    return;
  }
  scratch.add(cubic);
  // A successful call may still miss the request, so the reached deviation is checked. Both values
  // are in kernel units: 0.02 reached for 0.01 asked gives -2.
  if (reached > options.tolerance) {
    *status = -2;
    return;
  }
  Pieces result;
  result.data().push_back(kfp_c09_px(cubic));
  // The approximation may come back with a lower degree, for instance on a straight chain, so its
  // order is raised to 4 as well.
  if (!result.data()[0] || !raise_to_cubic(result)) return;
  *bcurve = BCEV_copy(result.data()[0]);
  *status = *bcurve ? 1 : -1;
}

}  // extern "C"
