#pragma once
// Moving features in the history of their part.

#include "foundry/types.h"

namespace Vorn {
class FEATURE_RECORD;
class CM_LIST;
namespace OM {
class Set;
}
}  // namespace Vorn

extern "C" {

// Puts the record right after the other in the history: the records from
// the one after `after` up to the record move one stamp on. Codes: 0;
// FEATBASE_ERR_no_record for a record not in the history (nothing moves)
// or one of another part.
int FREC_reorder_after(Vorn::FEATURE_RECORD* record, Vorn::FEATURE_RECORD* after);
// Moves the record in the history: mode 1 right after the last listed
// record, mode 2 right before the first (a record already there stays); a
// record outside the history is included first.
// Codes, also in *status: 0; FEATBASE_ERR_bad_argument (no record, no
// other listed record, another mode); FEATBASE_ERR_no_record for a listed
// record of another part or outside the history. Nothing moves on a code.
int insert_feature(Vorn::FEATURE_RECORD* record, Vorn::CM_LIST* list, int mode, int* status);
// Moves each listed record that lies after the record to just before it
// (the mode and the set of the older interface are accepted). Codes: 0;
// FEATBASE_ERR_no_record for a record outside the history; insert_feature's.
int FREC_insert_feature_no_checking(Vorn::FEATURE_RECORD* record, Vorn::CM_LIST* list, int mode, Vorn::OM::Set* set);
// Gives the part's included records the stamps 1, 2, 3, ... in their order.
void FREC_compress_time_stamps(tag_t part);
// Renumbers the work part's history after an insertion: its included
// records take the stamps 1, 2, 3, ... in their order.
void FREC_adjust_time_stamps(void);
// The record takes the stamp (no other record holding it).
void FREC_take_time_stamp(Vorn::FEATURE_RECORD* record, int stamp);
}
