#pragma once
// Moving features in the history of their part.

#include "foundry/types.h"

namespace Vorn {
class FEATURE_RECORD;
}

extern "C" {

// Puts the record right after the other in the history: the records from
// the one after `after` up to the record move one stamp on. Codes: 0;
// FEATBASE_ERR_no_record for a record not in the history (nothing moves)
// or one of another part.
int FREC_reorder_after(Vorn::FEATURE_RECORD* record, Vorn::FEATURE_RECORD* after);
// Puts the records, in order, right before `before` in the history (a
// record not yet included is included first); the records from `before` on
// move one stamp on for each. *code: 0; FEATBASE_ERR_no_record when `before`
// is not in the history or a record is of another part (nothing moves).
void insert_feature(Vorn::FEATURE_RECORD* before, Vorn::FEATURE_RECORD* const* records, int count, int* code);
// Gives the part's included records the stamps 1, 2, 3, ... in their order.
void FREC_compress_time_stamps(tag_t part);
// The record takes the stamp (no other record holding it).
void FREC_take_time_stamp(Vorn::FEATURE_RECORD* record, int stamp);
}
