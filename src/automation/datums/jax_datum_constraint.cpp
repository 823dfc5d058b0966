// Adapters of "DatumConstraint": the fields of one transient record.
// Enumeration values are stored as given; a null record answers 3520011
// and a text longer than the record holds 3520001, the record unchanged.

#include <cstring>

#include "automation/datums/datum_constraint_record.h"
#include "foundry/errors.h"
#include "foundry/memory.h"

namespace {

// Makes, reads, changes and frees transient constraint records, which are plain memory and not
// objects with tags. A record starts in ja_datum_constraint_new, is filled through the setters and
// ends in dispose; each adapter passes its pointer through Checked before touching a field.
constexpr int kConstraintNullRecord = 3520011;
constexpr int kConstraintBadArgument = 3520001;

// Raises on null and otherwise hands the same pointer back, so a call can be chained straight into
// a field access.
JA_DATUM_CONSTRAINT_s* Checked(JA_DATUM_CONSTRAINT_s* record) {
  if (record == nullptr) ERROR_raise(__FILE__, __LINE__, kConstraintNullRecord, "%s", "Record is NULL, cannot do operation");
  return record;
}

}  // namespace

JA_DATUM_CONSTRAINT_s* ja_datum_constraint_new() {
  auto* record = static_cast<JA_DATUM_CONSTRAINT_s*>(SM_alloc_persistent(sizeof(JA_DATUM_CONSTRAINT_s)));
  // Zeroing gives every field a known start. Type 0 lies below the builder's numbering:
  // set_constraints would store it in a slot as -1, so a type should be set first.
  std::memset(record, 0, sizeof *record);
  // The length text starts as a number that can be read, not as an empty string.
  std::strcpy(record->arc_length_text, "0.0");
  return record;
}

int JAX_DATUM_CONSTRAINT_get_constraint_type(JA_DATUM_CONSTRAINT_s* object, JA_DATUM_CONSTRAINT_type* type) {
  *type = static_cast<JA_DATUM_CONSTRAINT_type>(Checked(object)->constraint_type);
  return 0;
}

int JAX_DATUM_CONSTRAINT_set_constraint_type(JA_DATUM_CONSTRAINT_s* object, JA_DATUM_CONSTRAINT_type type) {
  Checked(object)->constraint_type = type;
  return 0;
}

int JAX_DATUM_CONSTRAINT_get_geometry(JA_DATUM_CONSTRAINT_s* object, tag_t* geometry) {
  *geometry = Checked(object)->geometry;
  return 0;
}

int JAX_DATUM_CONSTRAINT_set_geometry(JA_DATUM_CONSTRAINT_s* object, tag_t geometry) {
  Checked(object)->geometry = geometry;
  return 0;
}

int JAX_DATUM_CONSTRAINT_get_arc_length_type(JA_DATUM_CONSTRAINT_s* object, JA_DATUM_CONSTRAINT_curve_option* option) {
  *option = static_cast<JA_DATUM_CONSTRAINT_curve_option>(Checked(object)->arc_length_type);
  return 0;
}

int JAX_DATUM_CONSTRAINT_set_arc_length_type(JA_DATUM_CONSTRAINT_s* object, JA_DATUM_CONSTRAINT_curve_option option) {
  Checked(object)->arc_length_type = option;
  return 0;
}

// Answers the expression's tag, while set_arc_length writes the text; setting a text leaves this
// tag as it was.
int JAX_DATUM_CONSTRAINT_get_arc_length(JA_DATUM_CONSTRAINT_s* object, tag_t* expression) {
  *expression = Checked(object)->arc_length;
  return 0;
}

int JAX_DATUM_CONSTRAINT_set_arc_length(JA_DATUM_CONSTRAINT_s* object, const char* length) {
  JA_DATUM_CONSTRAINT_s* record = Checked(object);
  // The >= leaves room for the closing null: with the 135 characters the message names, a text of
  // 135 fits and one of 136 is refused.
  if (length == nullptr || std::strlen(length) >= sizeof record->arc_length_text)
    ERROR_raise(__FILE__, __LINE__, kConstraintBadArgument, "%s", "Arc length text is longer than 135 characters");
  std::strcpy(record->arc_length_text, length);
  return 0;
}

int JAX_DATUM_CONSTRAINT_get_alternate_solution(JA_DATUM_CONSTRAINT_s* object, JA_DATUM_CONSTRAINT_solution* solution) {
  *solution = static_cast<JA_DATUM_CONSTRAINT_solution>(Checked(object)->alternate_solution);
  return 0;
}

int JAX_DATUM_CONSTRAINT_set_alternate_solution(JA_DATUM_CONSTRAINT_s* object, JA_DATUM_CONSTRAINT_solution solution) {
  Checked(object)->alternate_solution = solution;
  return 0;
}

// The pointer must not be used after this call, nor disposed of a second time.
int JAX_DATUM_CONSTRAINT_dispose(JA_DATUM_CONSTRAINT_s* object) {
  SM_free(Checked(object));
  return 0;
}
