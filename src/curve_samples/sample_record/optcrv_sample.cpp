// The sample record: creation, growth, copies, cuts and joins.

#include <cstring>

#include "curve_samples/common/optcrv_internal.h"
#include "foundry/memory.h"
#include "curve_samples/optcrv_sample.h"

using namespace optcrv;
using namespace Vorn::Math;

// OPTCRV_evalcurv_copy copies by a count of doubles, so a changed layout has to stop the build
// here.
static_assert(sizeof(evalcurv_s) == 26 * sizeof(double), "evalcurv_s holds 26 doubles");
static_assert(sizeof(evalsurf_s) == 50 * sizeof(double), "evalsurf_s holds 50 doubles");
// OPTCRV_init_corner_eval sets fields by word number, which holds only while the record is 49
// words of 8 bytes.
static_assert(sizeof(OPTCRV_corner_eval_s) == 49 * 8, "OPTCRV_corner_eval_s holds 49 words");

namespace {

// Fills in no values; the caller does. n must not be negative, as the cast to size_t would turn it
// into a huge count.
template <class T>
T* alloc_array(int n) {
  return static_cast<T*>(SM_alloc(sizeof(T) * static_cast<size_t>(n)));
}

// Nulling the pointer keeps a later release from freeing the same block again. Arrays the sample
// does not carry reach SM_free as null.
template <class T>
void release(T*& p) {
  SM_free(p);
  p = nullptr;
}

// Forgets the arrays without freeing them, so it fits only a sample whose arrays now belong to
// another one or that has none. It needs geom to be present.
void clear_references(curvsamp_s* s) {
  s->points = nullptr;
  s->parms = nullptr;
  s->d1 = s->d2 = s->d3 = nullptr;
  s->uv = nullptr;
  s->su = s->sv = s->suu = s->suv = s->svv = nullptr;
  s->side_status = nullptr;
  s->breaks = nullptr;
  s->side_info_1 = s->side_info_2 = nullptr;
  s->geom->flags_1 = s->geom->flags_2 = nullptr;
}

// Frees the arrays but leaves capacity as it was; OPTCRV_curvsamp_free resets that. A new per-slot
// array has to be added here, in clear_references, in both slot copiers and in
// OPTCRV_curvsamp_allo.
void release_arrays(curvsamp_s* s) {
  release(s->points);
  release(s->parms);
  release(s->d1);
  release(s->d2);
  release(s->d3);
  release(s->uv);
  release(s->su);
  release(s->sv);
  release(s->suu);
  release(s->suv);
  release(s->svv);
  release(s->side_status);
  release(s->breaks);
  release(s->side_info_1);
  release(s->side_info_2);
  if (s->geom) {
    release(s->geom->flags_1);
    release(s->geom->flags_2);
  }
}

// Gives the side_vectors argument with which OPTCRV_curvsamp_allo makes the same arrays again.
// side_info_2 without side_info_1 counts as 0.
int side_vector_count(const curvsamp_s* s) {
  if (s->side_info_1 && s->side_info_2) return 2;
  return s->side_info_1 ? 1 : 0;
}

// Leaves out flags_1 and flags_2, which are arrays owned by one record: a copy fills its own, and
// OPTCRV_curvsamp_assign moves them.
void copy_geom_fields(const curvgeom_t* from, curvgeom_t* to) {
  to->kind = from->kind;
  to->curve_tag = from->curve_tag;
  to->curve = from->curve;
  to->aux_1 = from->aux_1;
  to->aux_2 = from->aux_2;
}

template <class T>
void copy_entry(const T* from_array, int from, T* to_array, int to) {
  // An array missing on either side is skipped, so samples with different derivative orders can
  // exchange slots.
  if (from_array && to_array) to_array[to] = from_array[from];
}

void check_ready(const curvsamp_s* s) {
  if (!s) OPTCRV_RAISE("Unexpected input.");
}

template <class T>
void sample_copy_run(const T* from_array, int from, T* to_array, int to, int n) {
  if (from_array && to_array && n > 0) std::memcpy(to_array + to, from_array + from, sizeof(T) * n);
}

// Slots from .. from + n - 1 of src into to .. of dst, array by array (the
// ranges lie within both capacities and do not overlap).
void sample_copy_slots(const curvsamp_s* src, int from, curvsamp_s* dst, int to, int n) {
  sample_copy_run(src->points, from, dst->points, to, n);
  sample_copy_run(src->parms, from, dst->parms, to, n);
  sample_copy_run(src->d1, from, dst->d1, to, n);
  sample_copy_run(src->d2, from, dst->d2, to, n);
  sample_copy_run(src->d3, from, dst->d3, to, n);
  if (src->geom && dst->geom) {
    sample_copy_run(src->geom->flags_1, from, dst->geom->flags_1, to, n);
    sample_copy_run(src->geom->flags_2, from, dst->geom->flags_2, to, n);
  }
  // Here T is double[2], so offsets and byte counts go by pairs.
  sample_copy_run(src->uv, from, dst->uv, to, n);
  sample_copy_run(src->su, from, dst->su, to, n);
  sample_copy_run(src->sv, from, dst->sv, to, n);
  sample_copy_run(src->suu, from, dst->suu, to, n);
  sample_copy_run(src->suv, from, dst->suv, to, n);
  sample_copy_run(src->svv, from, dst->svv, to, n);
  sample_copy_run(src->side_status, from, dst->side_status, to, n);
  sample_copy_run(src->breaks, from, dst->breaks, to, n);
  sample_copy_run(src->side_info_1, from, dst->side_info_1, to, n);
  sample_copy_run(src->side_info_2, from, dst->side_info_2, to, n);
}

}  // namespace

extern "C" {

// A null *sample gets a new zeroed record with its geom; an existing one is emptied in place and
// keeps its arrays and capacity. The orders are only recorded here, and OPTCRV_curvsamp_allo makes
// the arrays for them.
void OPTCRV_curvsamp_init(int deriv_order, int side_level, curvsamp_s** sample) {
  if (!sample) OPTCRV_RAISE("Unexpected input.");
  curvsamp_s* s = *sample;
  if (!s) {
    s = static_cast<curvsamp_s*>(SM_calloc(1, sizeof(curvsamp_s)));
    s->geom = static_cast<curvgeom_t*>(SM_calloc(1, sizeof(curvgeom_t)));
    *sample = s;
  } else {
    if (!s->geom) OPTCRV_RAISE("curvsamp & curvgeom out of synch.");
    curvgeom_t* g = s->geom;
    g->kind = 0;
    g->curve_tag = 0;
    g->curve = nullptr;
    g->aux_1 = g->aux_2 = 0;
    if (g->flags_1 && g->flags_2 && s->capacity > 0) {
      std::memset(g->flags_1, 0, sizeof(int) * s->capacity);
      std::memset(g->flags_2, 0, sizeof(int) * s->capacity);
    }
  }
  // first = 0 with last = -1 is the empty state; the other functions test it as last < first.
  s->first = 0;
  s->last = -1;
  s->side_level = side_level;
  s->deriv_order = deriv_order;
  s->sampling_status = 0;
  if (s->capacity == 0) clear_references(s);
}

// Replaces the arrays, so the old contents are lost. The orders passed in decide which arrays
// exist but are not stored, so callers pass the same values to OPTCRV_curvsamp_init. A capacity of
// 0 or less leaves an empty record without arrays.
void OPTCRV_curvsamp_allo(int capacity, int deriv_order, int side_level, int side_vectors, curvsamp_s* s) {
  if (!s) OPTCRV_RAISE("Unexpected input.");
  if (!s->geom) OPTCRV_RAISE("curvsamp_t is allocated but curvgeom_t is not.");
  // This also resets first, last and the geom fields through OPTCRV_curvsamp_init, so callers set
  // those after the allocation.
  OPTCRV_curvsamp_free(s, 1);
  s->capacity = capacity;
  if (capacity <= 0) return;
  s->points = alloc_array<Point3>(capacity);
  s->parms = alloc_array<double>(capacity);
  s->breaks = alloc_array<int>(capacity);
  for (int i = 0; i < capacity; ++i) s->breaks[i] = OPTCRV_BREAK_UNSET;
  if (deriv_order > 0) {
    s->d1 = alloc_array<Vector3>(capacity);
    s->d1[0] = Vector3{};
  }
  if (deriv_order > 1) s->d2 = alloc_array<Vector3>(capacity);
  if (deriv_order > 2) s->d3 = alloc_array<Vector3>(capacity);
  // Level 11 with derivative order 1, for example, gives uv, side_status, flags_1, su and sv;
  // flags_2 comes only with level 12, and the second derivatives only from order 2.
  if (side_level > 0) {
    s->uv = static_cast<double(*)[2]>(SM_alloc(sizeof(double[2]) * capacity));
    s->side_status = alloc_array<int>(capacity);
    for (int i = 0; i < capacity; ++i) s->side_status[i] = -2;
    if (side_level > 10) s->geom->flags_1 = static_cast<int*>(SM_calloc(capacity, sizeof(int)));
    if (side_level == 12) s->geom->flags_2 = static_cast<int*>(SM_calloc(capacity, sizeof(int)));
    if (deriv_order > 0) {
      s->su = alloc_array<Vector3>(capacity);
      s->sv = alloc_array<Vector3>(capacity);
    }
    if (deriv_order > 1) {
      s->suu = alloc_array<Vector3>(capacity);
      s->suv = alloc_array<Vector3>(capacity);
      s->svv = alloc_array<Vector3>(capacity);
    }
  }
  if (side_vectors > 0) s->side_info_1 = alloc_array<Vector3>(capacity);
  if (side_vectors > 1) s->side_info_2 = alloc_array<Vector3>(capacity);
}

// With keep_record 0 the record goes too and the caller's pointer must not be used again.
// Otherwise the record stays at its address as an empty sample of capacity 0, and a missing geom
// is made. A null sample is ignored, which OPTCRV_curvsamp_copy_part relies on.
void OPTCRV_curvsamp_free(curvsamp_s* s, int keep_record) {
  if (!s) return;
  release_arrays(s);
  if (!keep_record) {
    SM_free(s->geom);
    SM_free(s);
    return;
  }
  // Set before the init call, which clears the array pointers only when capacity is 0.
  s->capacity = 0;
  if (!s->geom) s->geom = static_cast<curvgeom_t*>(SM_calloc(1, sizeof(curvgeom_t)));
  OPTCRV_curvsamp_init(s->deriv_order, s->side_level, &s);
}

// Grows through a temporary copy whose arrays are then moved into s. The record keeps its address,
// but pointers into its old arrays become invalid. With last = 9 and extra = 5 the new capacity is
// 15.
void OPTCRV_curvsamp_aug(curvsamp_s* s, int extra) {
  check_ready(s);
  if (extra <= 0) OPTCRV_RAISE("Invalid augmentation length.");
  // Slot indices stay, so the room counts from slot 0, not from first.
  Sample grown;
  OPTCRV_curvsamp_copy(s, s->last + 1 + extra, grown.slot());
  OPTCRV_curvsamp_free(s, 1);
  OPTCRV_curvsamp_assign(grown.get(), s);
}

// The limits are those of the capacity, not of last, so a slot past the end can be filled; last
// does not move and is the caller's to update.
void OPTCRV_curvsamp_copy_slot(int from, curvsamp_s* src, int to, curvsamp_s* dst) {
  check_ready(src);
  check_ready(dst);
  if (from < 0 || from >= src->capacity) OPTCRV_RAISE("The original slot index is out of limits.");
  if (to < 0 || to >= dst->capacity) OPTCRV_RAISE("The copy slot index is out of limits.");
  if (src == dst && from == to) return;
  dst->points[to] = src->points[from];
  dst->parms[to] = src->parms[from];
  copy_entry(src->d1, from, dst->d1, to);
  copy_entry(src->d2, from, dst->d2, to);
  copy_entry(src->d3, from, dst->d3, to);
  if (src->geom && dst->geom) {
    copy_entry(src->geom->flags_1, from, dst->geom->flags_1, to);
    copy_entry(src->geom->flags_2, from, dst->geom->flags_2, to);
  }
  // C arrays cannot be assigned, so the pair is copied by element.
  if (src->uv && dst->uv) {
    dst->uv[to][0] = src->uv[from][0];
    dst->uv[to][1] = src->uv[from][1];
  }
  copy_entry(src->su, from, dst->su, to);
  copy_entry(src->sv, from, dst->sv, to);
  copy_entry(src->suu, from, dst->suu, to);
  copy_entry(src->suv, from, dst->suv, to);
  copy_entry(src->svv, from, dst->svv, to);
  copy_entry(src->side_status, from, dst->side_status, to);
  copy_entry(src->breaks, from, dst->breaks, to);
  copy_entry(src->side_info_1, from, dst->side_info_1, to);
  copy_entry(src->side_info_2, from, dst->side_info_2, to);
}

// Moves rather than copies: dst takes over the arrays and src stays alive as an empty sample of
// capacity 0. The old arrays of dst are freed first.
void OPTCRV_curvsamp_assign(curvsamp_s* src, curvsamp_s* dst) {
  if (!src || !dst) OPTCRV_RAISE("Unexpected input.");
  if (src == dst) return;
  OPTCRV_curvsamp_free(dst, 1);
  curvgeom_t* dst_geom = dst->geom;
  curvgeom_t* src_geom = src->geom;
  *dst = *src;
  // The whole-record copy has just overwritten this pointer; without putting it back both samples
  // would share one geom and the one of dst would be lost.
  dst->geom = dst_geom;
  copy_geom_fields(src_geom, dst_geom);
  dst_geom->flags_1 = src_geom->flags_1;
  dst_geom->flags_2 = src_geom->flags_2;
  // From here on the arrays belong to dst. The references are cleared only after the flags were
  // taken over, since clear_references nulls those in src as well.
  src->capacity = 0;
  clear_references(src);
  OPTCRV_curvsamp_init(src->deriv_order, src->side_level, &src);
}

// Slots keep their indices, so capacity must reach last + 1 even when first is above 0; an empty
// source takes any capacity. An existing *dst is reused as a record, but its arrays are made anew.
void OPTCRV_curvsamp_copy(curvsamp_s* src, int capacity, curvsamp_s** dst) {
  check_ready(src);
  if (!dst) OPTCRV_RAISE("Unexpected input.");
  if (src->last >= src->first && capacity < src->last + 1)
    OPTCRV_RAISE("Unexpected relation: new_length < old_length");
  // Refused because freeing *dst below would destroy the source.
  if (src == *dst) OPTCRV_RAISE("Unexpected input.");
  if (*dst) OPTCRV_curvsamp_free(*dst, 1);
  OPTCRV_curvsamp_init(src->deriv_order, src->side_level, dst);
  curvsamp_s* d = *dst;
  OPTCRV_curvsamp_allo(capacity, src->deriv_order, src->side_level, side_vector_count(src), d);
  d->first = src->first;
  d->last = src->last;
  copy_geom_fields(src->geom, d->geom);
  d->sampling_status = src->sampling_status;
  if (src->last >= src->first) sample_copy_slots(src, src->first, d, src->first, src->last - src->first + 1);
}

// The copied slots are renumbered from 0. An existing *dst is reused when it has room, except when
// it is src itself, which stays intact while *dst gets a new sample.
void OPTCRV_curvsamp_copy_part(curvsamp_s* src, int from, int to, curvsamp_s** dst) {
  check_ready(src);
  if (!dst) OPTCRV_RAISE("Unexpected input.");
  // The check comes before *dst is taken: a refused copy leaves the caller's sample.
  if (src->last < src->first) OPTCRV_RAISE("The original curvsamp_s is empty.");
  curvsamp_s* d = *dst;
  *dst = nullptr;
  if (d == src) d = nullptr;
  // from is raised to first, and a to outside start..last means last. With slots 0..9, from 3 and
  // to 20 copy 3..9 into 0..6. from itself must not lie beyond last.
  const int start = std::max(from, src->first);
  const int end = (to < start || to > src->last) ? src->last : to;
  const int n = end - start + 1;
  if (d && d->capacity >= n) {
    // A reused sample keeps its own set of arrays, so only those that both samples have are
    // filled.
    OPTCRV_curvsamp_init(d->deriv_order, d->side_level, &d);
  } else {
    OPTCRV_curvsamp_free(d, 0);
    d = nullptr;
    OPTCRV_curvsamp_init(src->deriv_order, src->side_level, &d);
    OPTCRV_curvsamp_allo(n, src->deriv_order, src->side_level, side_vector_count(src), d);
  }
  d->first = 0;
  d->last = n - 1;
  copy_geom_fields(src->geom, d->geom);
  for (int i = 0; i < n; ++i) OPTCRV_curvsamp_copy_slot(start + i, src, i, d);
  *dst = d;
}

// The first and last slots are never removed; such a request is silently ignored.
void OPTCRV_curvsamp_remove_slot(int slot, curvsamp_s* s) {
  if (!s || slot <= s->first || slot >= s->last) return;
  // Going upward reads each slot before it is overwritten.
  for (int k = slot; k < s->last; ++k) OPTCRV_curvsamp_copy_slot(k + 1, s, k, s);
  --s->last;
}

void OPTCRV_curvsamp_remove_slots(int from, int to, curvsamp_s* s) {
  if (!s) OPTCRV_RAISE("The input is not there.");
  if (s->last < s->first || to < from) return;
  if (from < s->first || to > s->last) {
    // A range that reaches outside the sample empties it.
    s->last = s->first - 1;
    return;
  }
  // Closes the hole by moving the tail down: removing 3..5 from 0..9 moves 6..9 to 3..6 and leaves
  // last = 6.
  int k = from;
  for (int i = to + 1; i <= s->last; ++i, ++k) OPTCRV_curvsamp_copy_slot(i, s, k, s);
  s->last = k - 1;
}

// Appends s2 behind s1 and puts joint_code on the joint slot. Unless keep_inputs is set both
// inputs are consumed, and *out may then be s1 itself. The result has the arrays of s1, so data
// that only s2 carries is dropped.
void OPTCRV_curvsamp_join_2(curvsamp_s* s1, curvsamp_s* s2, int keep_inputs, int joint_code, double* tols,
                            curvsamp_s** out) {
  if (!out) OPTCRV_RAISE("Unexpected input.");
  *out = nullptr;
  check_ready(s1);
  check_ready(s2);
  if (s1->last < s1->first || s2->last < s2->first) OPTCRV_RAISE("The input samples of the join are empty.");
  if (!tols) OPTCRV_RAISE("Unexpected input.");
  const int k = slot_count(s2);
  Sample result;
  const bool in_place = !keep_inputs && s1 != s2;
  if (in_place) {
    // s1 is consumed: the joined sample grows from it, by half again when
    // it is full, so that joining piece after piece stays linear.
    if (s1->capacity < s1->last + k + 5) {
      Sample bigger;
      OPTCRV_curvsamp_copy(s1, std::max(s1->last + k + 5, s1->capacity + s1->capacity / 2), bigger.slot());
      OPTCRV_curvsamp_assign(bigger.get(), s1);
    }
  } else {
    OPTCRV_curvsamp_copy(s1, s1->last + k + 5, result.slot());
  }
  curvsamp_s* r = in_place ? s1 : result.get();
  // Taken before r->last moves, because r and s1 are the same record when joining in place.
  const int joint = s1->last;
  const bool coincident = distance(s1->points[s1->last], s2->points[s2->first]) <= tols[0];
  // Makes the joint exact; this writes to s2 even when the inputs are kept.
  if (coincident) s2->points[s2->first] = s1->points[s1->last];
  const int code = coincident && joint_code == OPTCRV_BREAK_UNSET ? 0 : joint_code;
  r->breaks[joint] = code;
  int from = s2->first;
  // A positive code merges the two coincident end slots into one: 10 and 4 slots give 13. With
  // code 0 both stay, giving 14.
  if (coincident && k > 1 && joint_code > 0) ++from;
  if (from <= s2->last) {
    sample_copy_slots(s2, from, r, r->last + 1, s2->last - from + 1);
    r->last += s2->last - from + 1;
  }
  r->sampling_status = s2->sampling_status;
  // Both copies of the joint then carry the same code. It has to follow the slot copy, which
  // brought in the break value of s2.
  if (coincident && joint_code <= 0 && k > 1) r->breaks[joint + 1] = code;
  if (!keep_inputs) {
    if (!in_place) OPTCRV_curvsamp_free(s1, 0);
    // A sample joined to itself is freed only once.
    if (s2 != s1) OPTCRV_curvsamp_free(s2, 0);
  }
  *out = in_place ? s1 : result.release();
}

// A capacity of 0 gives a record without arrays, which the move in OPTCRV_curvsamp_to_simple
// fills.
void OPTCRV_simple_curvsamp_allo(int capacity, OPTCRV_simple_curvsamp_s** out) {
  if (!out) OPTCRV_RAISE("Unexpected input.");
  auto* s = static_cast<OPTCRV_simple_curvsamp_s*>(SM_calloc(1, sizeof(OPTCRV_simple_curvsamp_s)));
  s->first = 0;
  s->last = -1;
  if (capacity > 0) {
    s->capacity = capacity;
    s->points = alloc_array<Point3>(capacity);
    s->parms = alloc_array<double>(capacity);
    s->breaks = alloc_array<int>(capacity);
  }
  *out = s;
}

void OPTCRV_simple_curvsamp_free(OPTCRV_simple_curvsamp_s** p) {
  if (!p || !*p) return;
  SM_free((*p)->points);
  SM_free((*p)->parms);
  SM_free((*p)->breaks);
  SM_free(*p);
  *p = nullptr;
}

// With move equal to 1 the three arrays change owner, the rest of the sample is freed and the
// caller's pointer becomes null. Otherwise the sample is left as it is and its slots are copied
// under the same indices.
void OPTCRV_curvsamp_to_simple(int move, curvsamp_s** sample, OPTCRV_simple_curvsamp_s** out) {
  if (!out) OPTCRV_RAISE("Unexpected input.");
  *out = nullptr;
  if (!sample || !*sample) OPTCRV_RAISE("The input structure is NULL.");
  curvsamp_s* s = *sample;
  OPTCRV_simple_curvsamp_s* simple = nullptr;
  if (move == 1) {
    OPTCRV_simple_curvsamp_allo(0, &simple);
    simple->capacity = s->capacity;
    // The exchange leaves null behind, so OPTCRV_curvsamp_free below does not free the arrays just
    // handed over.
    simple->points = std::exchange(s->points, nullptr);
    simple->parms = std::exchange(s->parms, nullptr);
    simple->breaks = std::exchange(s->breaks, nullptr);
    simple->first = s->first;
    simple->last = s->last;
    OPTCRV_curvsamp_free(s, 0);
    *sample = nullptr;
  } else {
    OPTCRV_simple_curvsamp_allo(s->last + 1, &simple);
    simple->first = s->first;
    simple->last = s->last;
    for (int i = s->first; i <= s->last; ++i) {
      simple->points[i] = s->points[i];
      simple->parms[i] = s->parms[i];
      simple->breaks[i] = s->breaks[i];
    }
  }
  *out = simple;
}

void OPTCRV_init_evalcurv(evalcurv_s* e) {
  if (e) std::memset(e, 0, sizeof(*e));
}

void OPTCRV_init_evalsurf(evalsurf_s* e) {
  if (e) std::memset(e, 0, sizeof(*e));
}

void OPTCRV_evalcurv_copy(evalcurv_s* dst, const evalcurv_s* src) {
  if (!dst || !src || dst == src) return;
  // Copies the first 13 of the 26 doubles; the others in dst keep their values.
  std::memcpy(dst, src, 13 * sizeof(double));
}

void OPTCRV_init_corner_eval(OPTCRV_corner_eval_s* e) {
  if (!e) return;
  // Zeroing comes first, since the lines after it set just the words with special starting values.
  // An 8-byte word is written either as one double or as int halves.
  std::memset(e, 0, sizeof(*e));
  e->words[3].i[0] = -1;
  e->words[14].d = 1.0;
  e->words[21].d = 360.0;
  e->words[22].d = 360.0;
  e->words[23].i[0] = -1;
  e->words[44].i[0] = 0;
  e->words[44].i[1] = -1;
  e->words[45].d = -1.0;
}

}  // extern "C"
