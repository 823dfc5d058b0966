// Ordering of curve entities into one connected sequence by their end
// points.

#include "docshape/gen_vxtpad_order.h"

#include <cmath>
#include <vector>

#include "foundry/memory.h"
#include "reckon/curve.h"
#include "reckon/entity.h"

namespace {

// Sorts curve entities into one chain by matching end points within a tolerance, rewriting the
// caller's tag array in chain order. All end points are read first, then the walk starts at an
// open end and adds one touching curve at a time. The optional reverse array tells which curves
// run against the chain.
struct OrderEnds {
  double a[3], b[3];
};

bool order_ends_of(tag_t tag, OrderEnds* e) {
  OZ_CURVE_struct_s* c = evcrvu(tag);
  double l[2];
  const bool ok = c && evcrvp(c, l) == 0 && evcrve(c, 0, l[0], e->a) == 0 && evcrve(c, 0, l[1], e->b) == 0;
  evcrvf(c);
  return ok;
}

double order_gap(const double* p, const double* q) { return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]); }

}  // namespace

extern "C" {

int GEN_VXTPAD_order_curves(double tol, int count, tag_t* tags, int mode, int** reverse, tag_t* replacement) {
  (void)mode;
  if (reverse) *reverse = nullptr;
  if (replacement) *replacement = 0;
  if (count < 1 || !tags) return 1;
  std::vector<OrderEnds> ends(count);
  for (int i = 0; i < count; ++i)
    if (!order_ends_of(tags[i], &ends[i])) return 1;
  // The curve under test is left out, since its own end would match at distance 0.
  auto joined = [&](const double* p, int except) {
    for (int j = 0; j < count; ++j)
      if (j != except && (order_gap(p, ends[j].a) <= tol || order_gap(p, ends[j].b) <= tol)) return true;
    return false;
  };
  // Start at an open end: a curve one of whose ends meets no other curve.
  int first = 0, first_flip = 0;
  // In a closed loop no end is open, and the walk starts at curve 0 unflipped.
  for (int i = 0; i < count; ++i) {
    if (!joined(ends[i].a, i)) {
      first = i, first_flip = 0;
      break;
    }
    if (!joined(ends[i].b, i)) {
      first = i, first_flip = 1;
      break;
    }
  }
  std::vector<int> order{first}, flips{first_flip};
  std::vector<bool> used(count, false);
  used[first] = true;
  const double* at = first_flip ? ends[first].a : ends[first].b;
  while (static_cast<int>(order.size()) < count) {
    int next = -1, flip = 0;
    for (int j = 0; j < count && next < 0; ++j) {
      if (used[j]) continue;
      if (order_gap(at, ends[j].a) <= tol) next = j, flip = 0;
      else if (order_gap(at, ends[j].b) <= tol) next = j, flip = 1;
    }
    // A gap in the chain fails here, before tags has been changed.
    if (next < 0) return 1;
    used[next] = true;
    order.push_back(next);
    flips.push_back(flip);
    at = flip ? ends[next].a : ends[next].b;
  }
  std::vector<tag_t> copy(tags, tags + count);
  // Reads from the copy because tags is overwritten: order {2, 0, 1} turns A, B, C into C, A, B.
  // flips already follows the new order.
  for (int i = 0; i < count; ++i) tags[i] = copy[order[i]];
  if (reverse) {
    *reverse = static_cast<int*>(SM_alloc(sizeof(int) * count));
    for (int i = 0; i < count; ++i) (*reverse)[i] = flips[i];
  }
  return 0;
}

}  // extern "C"
