// Reordering and renumbering the history of a part.

#include "featurebase/time_stamps.h"

#include <algorithm>
#include <vector>

#include "featurebase/feature_record.h"
#include "internal.h"

namespace {

using Vorn::FEATURE_RECORD;

// The included records of the part in history order.
std::vector<FEATURE_RECORD*> Ordered(tag_t part) {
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
  if (record->timeStamp > after->timeStamp) return 0;
  const int target = after->timeStamp;
  for (FEATURE_RECORD* r : Ordered(Vorn::fb::PartOf(record)))
    if (r != record && r->timeStamp > record->timeStamp && r->timeStamp <= target)
      OM_set_int(r, FEATURE_RECORD::timeStampAttId, r->timeStamp - 1);
  OM_set_int(record, FEATURE_RECORD::timeStampAttId, target);
  return 0;
}

void insert_feature(FEATURE_RECORD* before, FEATURE_RECORD* const* records, int count, int* code) {
  *code = 0;
  if (!Vorn::fb::Record(before) || !before->included) {
    *code = FEATBASE_ERR_no_record;
    return;
  }
  const tag_t part = Vorn::fb::PartOf(before);
  for (int i = 0; i < count; ++i)
    if (!Vorn::fb::Record(records[i]) || records[i] == before || Vorn::fb::PartOf(records[i]) != part) {
      *code = FEATBASE_ERR_no_record;
      return;
    }
  for (int i = 0; i < count; ++i) {
    FEATURE_RECORD* r = records[i];
    if (!r->included && (*code = CM_include_frec(r, false)) != 0) return;
    const int at = before->timeStamp;
    if (r->timeStamp < at) {  // already earlier: it goes up to just before
      FEATURE_RECORD* prior = nullptr;
      for (FEATURE_RECORD* o : Ordered(part))
        if (o->timeStamp < at) prior = o;
      if (prior != r) FREC_reorder_after(r, prior);
      continue;
    }
    const int from = r->timeStamp;
    for (FEATURE_RECORD* o : Ordered(part))
      if (o != r && o->timeStamp >= at && o->timeStamp < from) OM_set_int(o, FEATURE_RECORD::timeStampAttId, o->timeStamp + 1);
    OM_set_int(r, FEATURE_RECORD::timeStampAttId, at);
  }
}

void FREC_compress_time_stamps(tag_t part) {
  int stamp = 1;
  for (FEATURE_RECORD* r : Ordered(part)) {
    if (r->timeStamp != stamp) OM_set_int(r, FEATURE_RECORD::timeStampAttId, stamp);
    ++stamp;
  }
  if (Vorn::FEATURE_HISTORY* h = Vorn::fb::History(part, false))
    OM_set_int(h, Vorn::FEATURE_HISTORY::nextStampAttId, stamp);
}

void FREC_take_time_stamp(FEATURE_RECORD* record, int stamp) {
  if (Vorn::fb::Record(record)) OM_set_int(record, FEATURE_RECORD::timeStampAttId, stamp);
}

}  // extern "C"
