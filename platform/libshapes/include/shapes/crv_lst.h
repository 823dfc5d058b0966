#pragma once
// Chains of connected curve entities: curves whose ends meet within a
// distance are linked end to start, each taken with a sense (-1 when it runs
// against the chain). Closed chains form the first group, open chains the
// second.
#include "foundry/types.h"
extern "C" {
typedef struct CRV_LST_loop_s {
  int count;
  tag_t* curves;  // in chain order
  int* senses;    // +1 along the chain, -1 against it
  int closed;
  struct CRV_LST_loop_s* next;
} CRV_LST_loop_t;

// Groups the curves into chains (mode 0 or 1 accepted as callers pass it).
// Returns 0, or 1 (lists null) for a null array, a count below 1 or a tag
// without curve. Each list is released with CRV_LST_free_curve_list.
int CRV_LST_make_loops(const tag_t* curves, int count, int mode, double distance, int* n_first,
                       CRV_LST_loop_t** first, int* n_second, CRV_LST_loop_t** second);
// A chain's curves (and senses) in order as new arrays (SM_free).
void CRV_LST_get_eids_in_loop(const CRV_LST_loop_t* loop, int* count, tag_t** curves);
void CRV_LST_get_eids_and_senses_in_loop(const CRV_LST_loop_t* loop, int* count, tag_t** curves, int** senses);
// Releases a chain list; null is ignored.
void CRV_LST_free_curve_list(CRV_LST_loop_t* list);
}  // extern "C"
