// Run-time strings: one string loaded from a curve list, the entities of
// every string, and the direction of a string.

#include "featurebase/profile.h"
#include "foundry/memory.h"
#include "numerics/scale.h"

namespace {

// Gives the number of strings: a record whose items point at its built-in storage has one whatever
// count says, and a separate block has count. The functions below load one string from a curve
// list, gather entities across all strings, and read or set a direction. Item access is checked
// against this number.
int RtStringTotal(const CMP_RT_s* rt) { return !rt || !rt->items ? 0 : rt->items == &rt->storage ? 1 : rt->count; }

// An index outside the range gives null, which callers take as no such string.
CMP_RT_item_s* RtStringItem(CMP_RT_s* rt, int string) {
  return string >= 0 && string < RtStringTotal(rt) ? &rt->items[string] : nullptr;
}

}  // namespace

extern "C" {

// The old contents are released before the new string is examined, so an empty string returns
// CMP_RT_ERR_empty with the record already reset.
int CMP_RT_from_string(CMP_RT_s* rt, const CMP_STRING_s* string, tag_t section, const double tolerances[2]) {
  if (!rt) return CMP_RT_ERR_empty;
  // A caller's item block stays in place (its first item holds the string).
  CMP_RT_free(rt);
  if (rt->items && rt->items != &rt->storage) {
    rt->count = 1;
    rt->items[0] = CMP_RT_item_s{0, nullptr, 1, 0};
  } else {
    rt->items = nullptr;
    CMP_RT_init(rt, 1);
  }
  rt->tolerances[0] = tolerances ? tolerances[0] : srfc1[0];
  rt->tolerances[1] = tolerances ? tolerances[1] : srfc1[1];
  int n = 0;
  if (string && string->curves)
    for (int i = 0; i < string->num_curves; ++i)
      if (string->curves[i]) ++n;
  // Zero tags are not counted and are skipped again when copying, so curves 8, 0, 9 become two
  // entities.
  if (n == 0) return CMP_RT_ERR_empty;
  CMP_RT_item_s& it = rt->items[0];
  it.entities = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * n));
  for (int i = 0, k = 0; i < string->num_curves; ++i)
    if (string->curves[i]) it.entities[k++] = string->curves[i];
  it.num_entities = n;
  // Either the flag or a negative first direction reverses the string; later directions are not
  // looked at.
  const bool reversed =
      (string->flags & CMP_STRING_reversed) || (string->directions && string->num_curves > 0 && string->directions[0] < 0);
  it.direction = reversed ? -1 : 1;
  it.section = section;
  return 0;
}

// A null tags argument asks for the count alone, while a null n returns nothing. The caller owns
// the array.
void CMP_RT_ask_all_rm_entities(const CMP_RT_s* rt, int* n, tag_t** tags) {
  if (n) *n = 0;
  if (tags) *tags = nullptr;
  if (!n) return;
  const int strings = RtStringTotal(rt);
  int total = 0;
  // A negative count adds nothing, matching the copy loop below, which then does not run.
  for (int i = 0; i < strings; ++i) total += rt->items[i].num_entities > 0 ? rt->items[i].num_entities : 0;
  *n = total;
  if (!tags || total == 0) return;
  *tags = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * total));
  for (int i = 0, k = 0; i < strings; ++i)
    for (int j = 0; j < rt->items[i].num_entities; ++j) (*tags)[k++] = rt->items[i].entities[j];
}

// Zero means no such string, so it never stands for a stored direction.
int CMP_RT_ask_direction(const CMP_RT_s* rt, int string) {
  const CMP_RT_item_s* it = RtStringItem(const_cast<CMP_RT_s*>(rt), string);
  return !it ? 0 : it->direction < 0 ? -1 : 1;
}

// Zero and positive values are both stored as 1.
void CMP_RT_set_direction(CMP_RT_s* rt, int string, int direction) {
  if (CMP_RT_item_s* it = RtStringItem(rt, string)) it->direction = direction < 0 ? -1 : 1;
}

}  // extern "C"
