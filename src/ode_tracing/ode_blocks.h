#pragma once
// The blocks of 50 points a tracer fills, and the status mapping both
// tracers share.

#include <utility>

#include "ode_tracing/ode_internal.h"

namespace optcrv_ode {

constexpr int kMaxBlocks = OPTCRV_ODE_MAX_POINTS / OPTCRV_ODE_BLOCK;

// The blocks of 50 points a trace fills, freed unless handed out. They are a
// plain array because the join takes them as one.
struct TraceBlocks {
  curvsamp_s* b[kMaxBlocks] = {};
  int n = 0;
  // Every block still here is freed, also those a failed join left.
  ~TraceBlocks() {
    for (curvsamp_s*& block : b) optcrv::free_sample(std::exchange(block, nullptr));
  }
  curvsamp_s* last() const { return n > 0 ? b[n - 1] : nullptr; }
  void drop_last() { optcrv::free_sample(std::exchange(b[--n], nullptr)); }
  int count() const {
    int c = 0;
    for (int i = 0; i < n; ++i) c += b[i] ? optcrv::slot_count(b[i]) : 0;
    return c;
  }
  // The blocks joined end to start into one sample (null without blocks),
  // which takes them; status -7 and a raise past the point limit.
  optcrv::Sample join(const double* tols, int* status) {
    optcrv::Sample joined;
    if (n == 1) {
      joined.reset(std::exchange(b[0], nullptr));
      n = 0;
    } else if (n > 1) {
      if (count() > OPTCRV_ODE_MAX_POINTS) {
        *status = -7;
        OPTCRV_RAISE("The maximum number of points was exceeded.");
      }
      const int blocks = std::exchange(n, 0);
      OPTCRV_curvsamp_combine_components(blocks, b, nullptr, 0, tols, joined.out());
    }
    return joined;
  }
};

// Appends a point, opening a new block when the last one is full; status
// -7 and a raise past the point limit.
template <class Open>
void trace_append(TraceBlocks& blocks, Open&& open, evalcurv_s* c, evalsurf_s* s, int inside, const double* side,
                  int* status, int* outcome) {
  curvsamp_s* last = blocks.last();
  if (!last || last->last + 1 >= OPTCRV_ODE_BLOCK) {
    if (blocks.n >= kMaxBlocks) {
      *status = -7;
      *outcome = 1;
      OPTCRV_RAISE("The maximum number of points was exceeded.");
    }
    blocks.b[blocks.n++] = open();
    last = blocks.last();
  }
  OPTCRV_curvsamp_store_pt_data(c, -1, OPTCRV_BREAK_REGULAR, s, inside, side, last);
}


// Status of the first evaluation or of a step: 999 stays, 99 and 100 are
// -3, negatives stay, other positives become other.
inline int trace_map(int st, int other) {
  if (st == 999) return 999;
  if (st == 99 || st == 100) return -3;
  if (st < 0) return st;
  return st > 0 ? other : 0;
}


// A closed trace: the first slot's point and derivatives copied onto the
// last, whose parameter becomes the previous one's plus the largest
// coordinate difference of the last two points.
void close_on_start(curvsamp_s* s);

}  // namespace optcrv_ode
