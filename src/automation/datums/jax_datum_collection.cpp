// Adapters of "DatumCollection": a part's datum planes (entity type 197),
// then its datum axes (196). Fixed datums are created only in the work
// part (3520000 otherwise, nothing made); a journal identifier that names
// no datum answers 3520016. The enumerate function keeps the type it is at
// in the second 32-bit field of the caller's state.

#include <cstring>

#include "automation/DatumCollection_Interface.h"
#include "automation/datum_collection.h"
#include "datums/datum_fixed.h"
#include "document/jautl.h"
#include "document/part.h"
#include "document/rm.h"
#include "featurebase/feature_record.h"
#include "foundry/journal_identifier.h"
#include "foundry/om.h"
#include "foundry/text.h"
#include "foundry/ustring.h"

namespace jax_datum_collection {

constexpr int kNotWorkPart = 3520000;
constexpr int kNullState = 3520011;
constexpr int kNotFound = 3520016;
constexpr int kTypes[2] = {197, 196};  // datum planes, then datum axes

int& TypeIndex(void* state) { return static_cast<int*>(state)[1]; }

}  // namespace jax_datum_collection

int JAX_DATUM_COLLECTION_enumerate(tag_t part, tag_t* tag, void* state);

int JAX_DATUM_COLLECTION_create_fixed_datum_plane(tag_t object, const double* origin, const double* orientation,
                                                  tag_t* datumPlane) {
  using namespace jax_datum_collection;
  *datumPlane = NULL_TAG;
  if (object == NULL_TAG || object != CONTEXT_ask_work_part()) return kNotWorkPart;
  JAUTL_UPDATE__ensure_update_protected("create datum plane");
  Vorn::FEATURE_RECORD* record = nullptr;
  const int code = ABS_DPLANE_create_frec(origin, orientation, &record);
  if (code != 0) return code;
  if (record != nullptr) *datumPlane = FREC_ask_body_eid_p(record);
  return 0;
}

int JAX_DATUM_COLLECTION_create_fixed_datum_axis(tag_t object, const double* start, const double* end,
                                                 tag_t* datumAxis) {
  using namespace jax_datum_collection;
  *datumAxis = NULL_TAG;
  if (object == NULL_TAG || object != CONTEXT_ask_work_part()) return kNotWorkPart;
  JAUTL_UPDATE__ensure_update_protected("create datum axis");
  Vorn::FEATURE_RECORD* record = nullptr;
  const int code = ABS_DAXIS_create_frec(start, end, &record);
  if (code != 0) return code;
  if (record != nullptr) *datumAxis = FREC_ask_body_eid_p(record);
  return 0;
}

int JAX_DATUM_COLLECTION_find_object(tag_t object, const TEXT_s* journalIdentifier, tag_t* found) {
  using namespace jax_datum_collection;
  const tag_t part = PART_ask_rm_part_of_part(object);
  *found = NULL_TAG;
  const Vorn::UString wanted(journalIdentifier != nullptr ? TEXT_ask_utf8(journalIdentifier) : "");
  for (const int type : kTypes) {
    for (tag_t e = RM_cycle_entities_by_type(part, type); e != NULL_TAG; e = RM_next_entity_of_type(part, type, e)) {
      if (Vorn::OM::AskJournalIdentifierOfTag(e) == wanted) {
        *found = e;
        return 0;
      }
    }
  }
  return kNotFound;
}

int JAX_DATUM_COLLECTION_enumerate(tag_t part, tag_t* tag, void* state) {
  using namespace jax_datum_collection;
  if (tag == nullptr || state == nullptr) return kNullState;
  if (*tag == NULL_TAG) TypeIndex(state) = 0;
  while (TypeIndex(state) >= 0 && TypeIndex(state) < 2) {
    const int code = JAUTL_PART__type_enumerate(part, kTypes[TypeIndex(state)], tag, state);
    if (code != 0) return code;
    if (*tag != NULL_TAG) return 0;
    ++TypeIndex(state);
  }
  *tag = NULL_TAG;
  return 0;
}

// The collection's enumerate step for the automation runtime, not journaled.
int XJA_DatumCollection_enumerate(tag_t part, tag_t* tag, void* state) {
  return JAX_DATUM_COLLECTION_enumerate(part, tag, state);
}
