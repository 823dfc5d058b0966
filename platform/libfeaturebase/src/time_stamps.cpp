// Reordering and renumbering the history of a part.

#include "featurebase/time_stamps.h"

#include <algorithm>
#include <vector>

#include "document/part.h"
#include "featurebase/feature_record.h"
#include "featurebase/lists.h"
#include "internal.h"

namespace {

using Vorn::FEATURE_RECORD;

// The included records of the part in history order.
std::vector<FEATURE_RECORD*> Ordered(tag_t part) {
  // The result is a separate vector, so callers can change stamps while they walk it. A part
  // without a history gives an empty one.
  std::vector<FEATURE_RECORD*> out;
  Vorn::FEATURE_HISTORY* h = Vorn::fb::History(part, false);
  if (!h) return out;
  for (int i = 0; i < OM_vask_array_length(h, Vorn::FEATURE_HISTORY::recordsAttId); ++i) {
    FEATURE_RECORD* r = Vorn::fb::Record(TAG_ask_pointer_of_tag(OM_ask_tag_elem(h, Vorn::FEATURE_HISTORY::recordsAttId, i)));
    if (r && r->included) out.push_back(r);
  }
  std::sort(out.begin(), out.end(), [](FEATURE_RECORD* a, FEATURE_RECORD* b) { return a->timeStamp < b->timeStamp; });
  return out;
}

}  // namespace

extern "C" {

int FREC_reorder_after(FEATURE_RECORD* record, FEATURE_RECORD* after) {
  if (!Vorn::fb::Record(record) || !Vorn::fb::Record(after) || !record->included || !after->included ||
      Vorn::fb::PartOf(record) != Vorn::fb::PartOf(after))
    return FEATBASE_ERR_no_record;
  // Already later than the other record; its place is kept even if others lie between them.
  if (record->timeStamp > after->timeStamp) return 0;
  const int target = after->timeStamp;
  // The records between the two close the gap by moving one stamp down. With record at 2 and after
  // at 5, the stamps 3, 4, 5 become 2, 3, 4 and record takes 5. The set of stamps in use stays the
  // same.
  for (FEATURE_RECORD* r : Ordered(Vorn::fb::PartOf(record)))
    if (r != record && r->timeStamp > record->timeStamp && r->timeStamp <= target)
      OM_set_int(r, FEATURE_RECORD::timeStampAttId, r->timeStamp - 1);
  OM_set_int(record, FEATURE_RECORD::timeStampAttId, target);
  return 0;
}

void FREC_adjust_time_stamps(void) { FREC_compress_time_stamps(CONTEXT_ask_work_part()); }

// Stamps become 1, 2, 3 and so on in the present order: 2, 5, 9 turn into 1, 2, 3 and the next
// stamp into 4. Records that already fit are not written. An empty history restarts at 1.
void FREC_compress_time_stamps(tag_t part) {
  int stamp = 1;
  for (FEATURE_RECORD* r : Ordered(part)) {
    if (r->timeStamp != stamp) OM_set_int(r, FEATURE_RECORD::timeStampAttId, stamp);
    ++stamp;
  }
  if (Vorn::FEATURE_HISTORY* h = Vorn::fb::History(part, false))
    OM_set_int(h, Vorn::FEATURE_HISTORY::nextStampAttId, stamp);
}

// Mode 1 puts the record after the latest listed one, mode 2 before the earliest. The list may
// come in any order. The checks run before anything is moved, and the code goes to both status and
// the return value.
int insert_feature(FEATURE_RECORD* record, Vorn::CM_LIST* list, int mode, int* status) {
  int code = 0;
  std::vector<FEATURE_RECORD*> listed;
  for (Vorn::CM_NODE* n = CM_LIST_ask_list_head(list); n; n = CM_LIST_ask_next_node(n))
    if (FEATURE_RECORD* r = Vorn::fb::Record(CM_LIST_ask_cm_node_object(n)); r && r != record) listed.push_back(r);
  if (!Vorn::fb::Record(record) || listed.empty() || (mode != 1 && mode != 2)) code = FEATBASE_ERR_bad_argument;
  for (FEATURE_RECORD* r : listed)
    if (code == 0 && (!r->included || Vorn::fb::PartOf(r) != Vorn::fb::PartOf(record))) code = FEATBASE_ERR_no_record;
  // A record not yet in the history joins it here.
  if (code == 0 && !record->included) code = CM_include_frec(record, false);
  if (code == 0) {
    std::sort(listed.begin(), listed.end(), [](FEATURE_RECORD* a, FEATURE_RECORD* b) { return a->timeStamp < b->timeStamp; });
    if (mode == 1) {
      code = FREC_reorder_after(record, listed.back());
    } else if (record->timeStamp > listed.front()->timeStamp) {
      // Before the first listed record: it and the records up to this one
      // move one stamp on.
      const int target = listed.front()->timeStamp;
      // With the record at 6 and the earliest listed one at 3, the stamps 3, 4, 5 become 4, 5, 6
      // and the record takes 3. The stamp of record must stay unchanged until the loop ends, as it
      // bounds the range.
      for (FEATURE_RECORD* r : Ordered(Vorn::fb::PartOf(record)))
        if (r != record && r->timeStamp >= target && r->timeStamp < record->timeStamp)
          OM_set_int(r, FEATURE_RECORD::timeStampAttId, r->timeStamp + 1);
      OM_set_int(record, FEATURE_RECORD::timeStampAttId, target);
    }
  }
  if (status) *status = code;
  return code;
}

int FREC_insert_feature_no_checking(FEATURE_RECORD* record, Vorn::CM_LIST* list, int, Vorn::OM::Set*) {
  if (!Vorn::fb::Record(record) || !record->included) return FEATBASE_ERR_no_record;
  // Each listed record later than this one moves right before it.
  for (Vorn::CM_NODE* n = CM_LIST_ask_list_head(list); n; n = CM_LIST_ask_next_node(n)) {
    FEATURE_RECORD* r = Vorn::fb::Record(CM_LIST_ask_cm_node_object(n));
    if (!r || r == record || !r->included || r->timeStamp < record->timeStamp) continue;
    Vorn::CM_LIST* before = nullptr;
    // The roles are swapped: record becomes the one-element list and r is inserted before it.
    // Since each r lands directly before record, listed records A, B end up as A, B, record.
    CM_add_node_to_tail(&before, record);
    int status = 0;
    insert_feature(r, before, 2, &status);
    // The helper list is freed before the status is looked at, so an error does not leak it. Moves
    // already made stay in place when a later one fails.
    CM_delete_node_list(before);
    if (status) return status;
  }
  return 0;
}

// Sets the stamp as given without moving other records. Keeping stamps distinct and the history's
// next stamp beyond them is up to the caller.
void FREC_take_time_stamp(FEATURE_RECORD* record, int stamp) {
  if (Vorn::fb::Record(record)) OM_set_int(record, FEATURE_RECORD::timeStampAttId, stamp);
}

}  // extern "C"
