#pragma once
// Plain array utilities: compacting and searching tag arrays, and sorts of
// doubles, integers, tags by integer keys and points by parameters. Arrays
// are the caller's and rewritten in place; the sorts are not stable.
#include "brenfold_export.h"
#include "foundry/types.h"
extern "C" {
// Non-zero tags moved to the front in their order, the rest zeroed; *n
// becomes their number.
BRENFOLD_API void OPTCRV_consolidate_array_of_kv_topol_entities(int* n, int* tags);
// True and the first position of tag; false with -1 for a null array, n < 1
// or tag 0.
BRENFOLD_API bool OPTCRV_kv_entity_is_in_array(int n, const int* tags, int tag, int* index);
BRENFOLD_API bool OPTCRV_wb_entity_is_in_array(int n, const tag_t* tags, tag_t tag, int* index);
// Ascending, compared exactly (values within 1e-10 of each other may come
// in either order).
BRENFOLD_API void OPTCRV_sort_doubles(int n, double* values);
BRENFOLD_API void OPTCRV_sort_integers(int n, int* values);
// The (key, tag) pairs by ascending key.
BRENFOLD_API void OPTCRV_sort_kv_tags_on_integers(int n, int* tags, int* keys);
// The (parameter, point) records by ascending parameter; points are three
// doubles each.
BRENFOLD_API void OPTCRV_sort_pts_on_parms(int n, double* points, double* parms);
}  // extern "C"
