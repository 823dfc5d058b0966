// Attribute records of points and conics, kept as an optional value of the
// entity record: four ints per record (the bits word, then the reserved words).

#include "document/es.h"
#include "entity.h"

using Vorn::RM_entity;
using Vorn::Doc::Entity;

namespace {

constexpr int kRecordWords = 4;
// Records are stored as bare ints, so the struct must stay exactly four words; a new field also
// needs changes in ReadRecord and StoreRecord.
static_assert(sizeof(ES_APATT_record_t) == kRecordWords * sizeof(int));

// The entity when it may hold records; *code says why not.
RM_entity* RecordHolder(tag_t tag, int* code) {
  RM_entity* e = Entity(tag);
  *code = !e ? RM_ERR_not_entity : (e->type == RM_type_point || e->type == RM_type_conic) ? 0 : RM_ERR_bad_type;
  return *code ? nullptr : e;
}

// All records share one flat int array, so 8 stored ints mean 2 records.
int RecordCount(const RM_entity* e) { return OM_vask_array_length(e, RM_entity::m_apattRecordsAttId) / kRecordWords; }

ES_APATT_record_t ReadRecord(const RM_entity* e, int index) {
  int words[kRecordWords];
  // Word 1 of record 2 sits at element 2 * 4 + 1 = 9.
  for (int k = 0; k < kRecordWords; ++k)
    words[k] = OM_ask_int_elem(e, RM_entity::m_apattRecordsAttId, index * kRecordWords + k);
  return {static_cast<unsigned>(words[0]),
          {static_cast<unsigned>(words[1]), static_cast<unsigned>(words[2]), static_cast<unsigned>(words[3])}};
}

// Overwrites the record at an index below the count; an index equal to the count adds a record at
// the end.
void StoreRecord(RM_entity* e, int index, const ES_APATT_record_t& r) {
  const unsigned words[kRecordWords] = {r.bits, r.reserved[0], r.reserved[1], r.reserved[2]};
  for (int k = 0; k < kRecordWords; ++k)
    OM_set_int_elem(e, RM_entity::m_apattRecordsAttId, index * kRecordWords + k, static_cast<int>(words[k]));
}

}  // namespace

extern "C" {

int ES_count_APATTRecord(tag_t entity) {
  int code = 0;
  const RM_entity* e = RecordHolder(entity, &code);
  // The code is dropped here, so a tag that cannot hold records counts 0, just like an entity
  // without any.
  return e ? RecordCount(e) : 0;
}

int ES_read_APATTRecord(tag_t entity, int index, void* record) {
  int code = 0;
  const RM_entity* e = RecordHolder(entity, &code);
  if (!e) return code;
  if (!record || index < 0 || index >= RecordCount(e)) return ES_ERR_bad_record;
  *static_cast<ES_APATT_record_t*>(record) = ReadRecord(e, index);
  return 0;
}

int ES_write_APATTRecord(tag_t entity, const void* record) {
  int code = 0;
  RM_entity* e = RecordHolder(entity, &code);
  if (!e) return code;
  if (!record) return ES_ERR_bad_record;
  // The current count is the next free index, so each write appends and earlier records stay as
  // they are.
  StoreRecord(e, RecordCount(e), *static_cast<const ES_APATT_record_t*>(record));
  return 0;
}

int ES_set_bit_APATTRecord(tag_t entity, int bit, logical on) {
  int code = 0;
  RM_entity* e = RecordHolder(entity, &code);
  if (!e) return code;
  // Shifting a 32-bit word by 32 or more, or by a negative amount, is undefined.
  if (bit < 0 || bit >= 32) return ES_ERR_bad_record;
  const bool made = RecordCount(e) > 0;
  // Only the first record carries these bits; without one, the change starts from all zeros.
  ES_APATT_record_t r = made ? ReadRecord(e, 0) : ES_APATT_record_t{};
  const unsigned mask = 1u << bit;
  const unsigned bits = on ? r.bits | mask : r.bits & ~mask;
  // An unchanged word is not written again. With no record yet, even clearing a bit goes on and
  // stores a zero record.
  if (made && bits == r.bits) return 0;
  r.bits = bits;
  StoreRecord(e, 0, r);
  return 0;
}

}  // extern "C"
