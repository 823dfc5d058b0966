#pragma once
// Helpers the face pair and midsurface units share.

#include <utility>
#include <vector>

#include "featurebase/feature_record.h"
#include "foundry/error_kit.h"
#include "vorn/FACEPAIR_DEF_parms.h"
#include "vorn/FACEPAIR_SEL_parms.h"
#include "vorn/FACEPAIR_parms.h"
#include "vorn/MIDSRF_feature_parms.h"

namespace Vorn::Midsurface {

// The record's parameters as the class, null for another class or none.
FACEPAIR_parms* PairParmsOf(FEATURE_RECORD* record);
FACEPAIR_DEF_parms* DefParmsOf(FEATURE_RECORD* record);
FACEPAIR_SEL_parms* SelParmsOf(FEATURE_RECORD* record);
MIDSRF_feature_parms* MidsrfParmsOf(FEATURE_RECORD* record);

// The face references of a side (attribute side1 or side2), in order.
std::vector<OM::Object*> SideRefs(FACEPAIR_parms* parms, OM::AttributeId side);
// Appends a reference to a side (or any variable pointer array).
void AppendRef(OM::Object* owner, OM::AttributeId attribute, OM::Object* value);

// Writes the pair's wall thickness (kernel lengths), logged for undo.
void SetAverageThickness(FEATURE_RECORD* record, double thickness);

// The display module's highlight of a reference or a body, looked up at
// each call; false when the module offers none.
bool HighlightReference(OM::Object* reference, int colour);
bool HighlightBody(tag_t body, int colour);

// A step whose failure is noted and ends there (nothing reported): its
// answer, or the code of what it raised.
template <class Body>
int Quietly(Body&& body) {
  return Error::report_and_continue(__FILE__, __LINE__, std::forward<Body>(body),
                                    Error::CatchPolicy{Error::passes_nothing, Error::reports_none});
}

// The sheet check of the constructions: at most 10 faults asked, any fault
// or a refused check fails.
bool SheetIsSound(int body);
// The sheet when it checks sound; a faulty one is deleted and *sheet cleared.
bool KeepSoundSheet(int* sheet);

// Whether a pair goes with the objects being deleted: with its midsurface,
// or with one of its parents (ask_parents the kind's method). Added to the
// set then, and detached from its sides and midsurface with remove_links;
// false leaves everything as it was.
bool PairGoesWith(FEATURE_RECORD* record, bool remove_links, OM::Set* deleted,
                  int (*ask_parents)(FEATURE_RECORD*, int, OM::Set*));

// The new pair record's body reference, made current with a partition of
// its own, which becomes current too; the record's time stamp, type and
// creation flag.
void StartPairRecord(FEATURE_RECORD* record, const char* type);

// Offsets every face of the sheet by the distance (kernel lengths) with the
// body offset of the record's algorithm version: true when the kernel
// reports success; the sheet as it was otherwise.
bool OffsetWholeSheet(int sheet, double distance, double tolerance, const FEATURE_RECORD* record);

}  // namespace Vorn::Midsurface
