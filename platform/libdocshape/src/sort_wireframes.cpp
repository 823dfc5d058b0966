// Wire-frame curves sorted into loops over the chaining of curve lists.

#include "docshape/sort_wireframes.h"

#include <cmath>
#include <vector>

#include "foundry/memory.h"
#include "foundry/om.h"
#include "shapes/crv_lst.h"

namespace {

// Turns chains of curves into loop objects, either from one chain the caller has already ordered
// or from loose curves chained within a tolerance. Both entry points describe a chain as a
// CRV_LST_loop_t and pass it to this function, which sizes the three parallel arrays before
// filling them by index. A negative sense is stored as reversed; a missing sense list means
// forward throughout.
Vorn::SC_loop* NewWireframeLoop(const CRV_LST_loop_t& chain) {
  using Vorn::SC_loop;
  auto* loop = static_cast<SC_loop*>(OM_create_object(Vorn::SC_loopClassId));
  OM_set_array_length(loop, SC_loop::inputsAttId, chain.count);
  OM_set_array_length(loop, SC_loop::subsAttId, chain.count);
  OM_set_array_length(loop, SC_loop::reversedAttId, chain.count);
  for (int i = 0; i < chain.count; ++i) {
    OM_set_tag_elem(loop, SC_loop::inputsAttId, i, chain.curves[i]);
    OM_set_int_elem(loop, SC_loop::subsAttId, i, 0);
    OM_set_int_elem(loop, SC_loop::reversedAttId, i, chain.senses && chain.senses[i] < 0 ? 1 : 0);
  }
  OM_set_logical(loop, SC_loop::closedAttId, chain.closed != 0);
  return loop;
}

// Chain lists released at scope exit.
struct WireframeChains {
  // Both lists start null and are handed to the free call on every return after the chaining, its
  // failure included.
  CRV_LST_loop_t* closed = nullptr;
  CRV_LST_loop_t* open = nullptr;
  ~WireframeChains() {
    CRV_LST_free_curve_list(closed);
    CRV_LST_free_curve_list(open);
  }
};

}  // namespace

extern "C" Vorn::SC_loop* SC_loop__create_from_wireframe_entities(int count, const tag_t* curves, const int* reversed,
                                                                 bool closed) {
  if (count <= 0 || !curves) return nullptr;
  std::vector<int> senses(static_cast<size_t>(count), 1);
  // Without a reversed array the loop body never runs and every sense stays 1.
  for (int i = 0; reversed && i < count; ++i) senses[static_cast<size_t>(i)] = reversed[i] ? -1 : 1;
  CRV_LST_loop_t chain{};
  chain.count = count;
  chain.curves = const_cast<tag_t*>(curves);
  chain.senses = senses.data();
  chain.closed = closed ? 1 : 0;
  return NewWireframeLoop(chain);
}

extern "C" int SC_sort_wireframes(const tag_t* curves, int count, double tolerance, int* loop_count,
                                  Vorn::SC_loop*** loops) {
  if (loop_count) *loop_count = 0;
  if (loops) *loops = nullptr;
  // Written as a negated comparison so that a NaN tolerance is refused along with zero and
  // negative ones.
  if (count < 0 || (count > 0 && !curves) || !(tolerance > 0.0) || !std::isfinite(tolerance))
    return DOCSHAPE_ERR_bad_input;
  if (count == 0) return 0;
  WireframeChains chains;
  int n_closed = 0, n_open = 0;
  if (CRV_LST_make_loops(curves, count, 0, tolerance, &n_closed, &chains.closed, &n_open, &chains.open) != 0)
    return DOCSHAPE_ERR_bad_input;
  const int n = n_closed + n_open;
  if (loop_count) *loop_count = n;
  // A null loops argument makes this a pure count: the total is reported and no loop objects are
  // created.
  if (!loops || n == 0) return 0;
  auto* out = static_cast<Vorn::SC_loop**>(SM_alloc(sizeof(Vorn::SC_loop*) * n));
  int at = 0;
  // Closed loops come first: with two closed and one open, slots 0 and 1 are closed and slot 2 is
  // open.
  for (const CRV_LST_loop_t* c = chains.closed; c && at < n; c = c->next) out[at++] = NewWireframeLoop(*c);
  for (const CRV_LST_loop_t* c = chains.open; c && at < n; c = c->next) out[at++] = NewWireframeLoop(*c);
  // Should the lists run shorter than the reported counts, the remaining slots become null instead
  // of staying uninitialised.
  for (; at < n; ++at) out[at] = nullptr;
  *loops = out;
  return 0;
}
