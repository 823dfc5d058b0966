// Records of the extreme and convexity decompositions of a sample.

#include "arc_splines/arc_spline_decomposition.h"

#include <cstring>

#include "arc_splines/arc_spline_internal.h"
#include "foundry/memory.h"
#include "curve_samples/optcrv_types.h"
#include "reckon/entity.h"
#include "foundry/holders.h"

using namespace arcspl;

extern "C" {

// Builds, frees and edits decomposition records, each of which owns an array of parts covering
// slot ranges of a sample. Parts start out unset, with end_slot and extreme at -1 and convexity at
// -2, and are filled in by the caller. Splicing swaps one part for the finer parts of a sub-record
// with the same slot range, and may first split a one-span straight piece off a part whose turn
// opposes the one before it.
void ARC_SPLINE_init_decomposition_comp(ARC_SPLINE_decomposition_comp_s* comp) {
  if (!comp) return;
  std::memset(comp, 0, sizeof *comp);
  comp->end_slot = -1;
  comp->extreme = -1;
  comp->convexity = -2;
}

void ARC_SPLINE_copy_decomposition_comp(const ARC_SPLINE_decomposition_comp_s* source,
                                        ARC_SPLINE_decomposition_comp_s* destination) {
  if (!source || !destination) ARCSPL_RAISE(kDataOps, "One of the input pointers is null.");
  *destination = *source;
}

// Works in two steps if needed: capacity 0 creates the record alone, and a later call adds the
// parts once their number is known. A second array is refused because it would replace the first
// without freeing it. count is not set here.
void ARC_SPLINE_alloc_extreme_decomposition(int capacity, ARC_SPLINE_extreme_decomposition_comps_s** record) {
  ARCSPL_REQUIRE(kDataOps, record, "One of the input pointers is null.");
  if (*record && capacity > 0 && (*record)->capacity != 0)
    ARCSPL_RAISE(kDataOps, "The input structure has the field comps_array already allocated.");
  if (!*record) {
    auto* r = static_cast<ARC_SPLINE_extreme_decomposition_comps_s*>(
        SM_calloc(1, sizeof(ARC_SPLINE_extreme_decomposition_comps_s)));
    ARC_SPLINE_init_hull_and_gulf_data(&r->hull);
    r->end_code = 12;
    *record = r;
  }
  if (capacity <= 0) return;
  auto* parts = static_cast<ARC_SPLINE_decomposition_comp_s*>(
      SM_alloc(sizeof(ARC_SPLINE_decomposition_comp_s) * capacity));
  for (int i = 0; i < capacity; ++i) ARC_SPLINE_init_decomposition_comp(&parts[i]);
  (*record)->parts = parts;
  (*record)->capacity = capacity;
}

// Frees just the parts and the record. The curve, sample and hull arrays it refers to are left to
// their owners.
void ARC_SPLINE_free_extreme_decomposition(ARC_SPLINE_extreme_decomposition_comps_s** record) {
  if (!record || !*record) return;
  SM_free((*record)->parts);
  SM_free(*record);
  *record = nullptr;
}

}  // extern "C"

namespace {

bool decomposition_is_turn(int c) { return c == 1 || c == -1; }

// A sample without parameters gets 0.0. The copy starts at x and fills all of start_pt, so it
// relies on the coordinates lying one after another.
void decomposition_set_start(const curvsamp_s* s, int slot, ARC_SPLINE_decomposition_comp_s* part) {
  part->start_slot = slot;
  part->start_parm = s->parms ? s->parms[slot] : 0.0;
  std::memcpy(part->start_pt, &s->points[slot].x, sizeof part->start_pt);
}

void decomposition_set_end(const curvsamp_s* s, int slot, ARC_SPLINE_decomposition_comp_s* part) {
  part->end_slot = slot;
  part->end_parm = s->parms ? s->parms[slot] : 0.0;
  std::memcpy(part->end_pt, &s->points[slot].x, sizeof part->end_pt);
}

}  // namespace

extern "C" {

// Has no effect unless EVM_hide_logical_req(false) holds. A preceding value of 1 or -1 that
// opposes the first part selects that part; otherwise the last reversal inside the record is used.
// For convexities 1, -1, 0, 1, -1 that is index 4.
void ARC_SPLINE_split_off_first_span_of_comp(int preceding, ARC_SPLINE_extreme_decomposition_comps_s* d) {
  if (!EVM_hide_logical_req(false)) return;
  ARCSPL_REQUIRE(kDiscrete, d, "The input extreme_decomp_of_part is NULL.");
  if (d->count <= 0 || !d->parts) return;
  ARC_SPLINE_decomposition_comp_s* parts = d->parts;
  int b = -1;
  auto last_reversal = [&] {
    for (int k = d->count - 1; k >= 1; --k)
      if (decomposition_is_turn(parts[k].convexity) && parts[k].convexity == -parts[k - 1].convexity) return k;
    return -1;
  };
  if (preceding == -2)
    b = last_reversal();
  else if (decomposition_is_turn(preceding) && decomposition_is_turn(parts[0].convexity) &&
           parts[0].convexity == -preceding)
    b = 0;
  else
    b = last_reversal();
  if (b < 0) return;
  // A part of one span or less cannot be split, so its convexity is marked unsettled instead.
  if (parts[b].end_slot - parts[b].start_slot <= 1) {
    parts[b].convexity = -2;
    return;
  }
  if (d->count >= d->capacity) ARCSPL_RAISE(kDiscrete, "The allocated length not enough to expand by a slot.");
  ARCSPL_REQUIRE(kDiscrete, d->sample, "The discrete curve is missing.");
  // Shifting from the back leaves a copy of part b at b + 1, which keeps the original turn. A part
  // 4-9 becomes 4-5 with convexity 0 and 5-9 with the old sign.
  for (int k = d->count; k > b; --k) parts[k] = parts[k - 1];
  const int split = parts[b].start_slot + 1;
  decomposition_set_end(d->sample, split, &parts[b]);
  parts[b].convexity = 0;
  decomposition_set_start(d->sample, split, &parts[b + 1]);
  // The split-off span counts as straight, so the direction at its start is repeated at its end.
  // This writes to the shared sample.
  if (d->sample->d1) d->sample->d1[split] = d->sample->d1[parts[b].start_slot];
  ++d->count;
}

// On success *sub is freed and nulled, also when the matching part is already extreme and the
// sub-record is dropped. An empty sub-record is left with the caller.
void ARC_SPLINE_splice_sub_decomposition(ARC_SPLINE_extreme_decomposition_comps_s* d,
                                         ARC_SPLINE_extreme_decomposition_comps_s** sub) {
  ARCSPL_REQUIRE(kDiscrete, d, "The input extreme_decomp is missing.");
  ARCSPL_REQUIRE(kDiscrete, sub && *sub, "The input extreme_decomp_of_part is missing.");
  ARC_SPLINE_extreme_decomposition_comps_s* part = *sub;
  if (part->count <= 0) return;
  int at = -1;
  for (int k = 0; k < d->count && at < 0; ++k)
    if (d->parts[k].start_slot == part->start_slot && d->parts[k].end_slot == part->end_slot) at = k;
  if (at < 0) ARCSPL_RAISE(kDiscrete, "The component is invalid.");
  if (d->parts[at].extreme == 1) {
    ARC_SPLINE_free_extreme_decomposition(sub);
    return;
  }
  if (EVM_hide_logical_req(false)) {
    const int before = at > 0 ? d->parts[at - 1].convexity : -2;
    ARC_SPLINE_split_off_first_span_of_comp(decomposition_is_turn(before) ? before : -2, part);
  }
  // The count is read after the split above, which may have added a part. Replacing one of 3 parts
  // by 4 gives 3 + 4 - 1 = 6.
  const int n = part->count, total = d->count + n - 1;
  Vorn::PoolArray<ARC_SPLINE_decomposition_comp_s> merged(
      static_cast<ARC_SPLINE_decomposition_comp_s*>(SM_alloc(sizeof(ARC_SPLINE_decomposition_comp_s) * total)));
  int copied = 0;
  for (int k = 0; k < at; ++k) merged[copied++] = d->parts[k];
  for (int k = 0; k < n; ++k) merged[copied++] = part->parts[k];
  for (int k = at + 1; k < d->count; ++k) merged[copied++] = d->parts[k];
  if (copied != total) ARCSPL_RAISE(kDiscrete, "Something went wrong in the counting of elements.");
  SM_free(d->parts);
  d->parts = merged.release();
  d->capacity = d->count = total;
  ARC_SPLINE_free_extreme_decomposition(sub);
}

}  // extern "C"
