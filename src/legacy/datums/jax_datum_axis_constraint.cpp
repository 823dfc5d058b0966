// Adapters of the older build's "DatumAxisConstraint": the fields of one
// record that the caller allocated. Nothing but the record and the text
// length is checked; enumeration values are stored as given.

#include <cstring>

#include "foundry/errors.h"
#include "foundry/memory.h"
#include "legacy/datums/datum_axis_constraint_record.h"

namespace jax_datum_axis_constraint {

constexpr int kNullRecord = 3520011;
constexpr int kBadArgument = 3520001;

// Gives the adapters a reference, so that each field access goes through the null test first.
// ERROR_raise must not return, since the next line dereferences the pointer.
JA_DATUM_AXIS_CONSTRAINT_s& Record(JA_DATUM_AXIS_CONSTRAINT_s* object) {
  if (object == nullptr) ERROR_raise(__FILE__, __LINE__, kNullRecord, "%s", "Record is NULL, cannot do operation");
  return *object;
}

}  // namespace jax_datum_axis_constraint

using jax_datum_axis_constraint::Record;

// Record runs before the assignment, so a null record leaves the caller's output as it was; the
// other getters work the same way.
int JAX_DATUM_AXIS_CONSTRAINT_get_constraint_type(JA_DATUM_AXIS_CONSTRAINT_s* object, JA_DATUM_AXIS_CONSTRAINT_type* type) {
  *type = static_cast<JA_DATUM_AXIS_CONSTRAINT_type>(Record(object).constraint_type);
  return 0;
}

int JAX_DATUM_AXIS_CONSTRAINT_set_constraint_type(JA_DATUM_AXIS_CONSTRAINT_s* object, JA_DATUM_AXIS_CONSTRAINT_type type) {
  Record(object).constraint_type = type;
  return 0;
}

int JAX_DATUM_AXIS_CONSTRAINT_get_geometry(JA_DATUM_AXIS_CONSTRAINT_s* object, tag_t* geometry) {
  *geometry = Record(object).geometry;
  return 0;
}

int JAX_DATUM_AXIS_CONSTRAINT_set_geometry(JA_DATUM_AXIS_CONSTRAINT_s* object, tag_t geometry) {
  // The tag alone is stored; nothing here tests that it names an object.
  Record(object).geometry = geometry;
  return 0;
}

int JAX_DATUM_AXIS_CONSTRAINT_get_arc_length_type(JA_DATUM_AXIS_CONSTRAINT_s* object,
                                                  JA_DATUM_AXIS_CONSTRAINT_curve_option* option) {
  *option = static_cast<JA_DATUM_AXIS_CONSTRAINT_curve_option>(Record(object).arc_length_type);
  return 0;
}

int JAX_DATUM_AXIS_CONSTRAINT_set_arc_length_type(JA_DATUM_AXIS_CONSTRAINT_s* object,
                                                  JA_DATUM_AXIS_CONSTRAINT_curve_option option) {
  // Changes only how the position is to be read; the stored expression and text are not converted.
  Record(object).arc_length_type = option;
  return 0;
}

int JAX_DATUM_AXIS_CONSTRAINT_get_arc_length(JA_DATUM_AXIS_CONSTRAINT_s* object, tag_t* exp) {
  *exp = Record(object).arc_length;
  return 0;
}

// The text only; the position's expression stays as it was.
int JAX_DATUM_AXIS_CONSTRAINT_set_arc_length(JA_DATUM_AXIS_CONSTRAINT_s* object, const char* length) {
  // Resolved first, so a null record is reported ahead of a bad text.
  JA_DATUM_AXIS_CONSTRAINT_s& record = Record(object);
  // The null test must stand before strlen, which may not be given a null pointer; a null text
  // raises the same error as a long one. The field has 136 bytes: 135 characters pass, 136 are
  // refused because the terminating zero would not fit.
  if (length == nullptr || std::strlen(length) >= sizeof record.arc_length_text)
    ERROR_raise(__FILE__, __LINE__, jax_datum_axis_constraint::kBadArgument, "%s",
                "Arc length text is longer than 135 characters");
  // The added 1 copies the terminating zero, so an empty text writes one byte. Bytes behind the
  // zero keep their old content. The source must not overlap the record's own text, as memcpy does
  // not allow it.
  std::memcpy(record.arc_length_text, length, std::strlen(length) + 1);
  return 0;
}

int JAX_DATUM_AXIS_CONSTRAINT_get_alternate_solution(JA_DATUM_AXIS_CONSTRAINT_s* object,
                                                     JA_DATUM_AXIS_CONSTRAINT_solution* solution) {
  *solution = static_cast<JA_DATUM_AXIS_CONSTRAINT_solution>(Record(object).alternate_solution);
  return 0;
}

int JAX_DATUM_AXIS_CONSTRAINT_set_alternate_solution(JA_DATUM_AXIS_CONSTRAINT_s* object,
                                                     JA_DATUM_AXIS_CONSTRAINT_solution solution) {
  Record(object).alternate_solution = solution;
  return 0;
}

int JAX_DATUM_AXIS_CONSTRAINT_dispose(JA_DATUM_AXIS_CONSTRAINT_s* object) {
  // Going through Record makes a null pointer raise the error instead of reaching SM_free.
  SM_free(&Record(object));
  return 0;
}
