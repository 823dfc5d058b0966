// Adapters of "Features.DatumBuilder": a datum builder's constraints, datum
// name and display values. The builder tag must name a datum builder
// (3520011 otherwise). SetConstraints checks every record before it writes
// any slot: a count outside 0 to 3 or a null record answers 3520001 and
// leaves the builder as it was.

#include <cstring>

#include "automation/datums/datum_constraint_record.h"
#include "datums/datum_builders.h"
#include "datums/datum_constr.h"
#include "document/exp.h"
#include "document/part.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/referenced.h"
#include "vorn/DATUM_BUILDER.h"

namespace {

using Vorn::DATUM_BUILDER;

// Copies constraints between transient records and a datum builder's slots, and passes the datum's
// name, color, layer, line font and line width through. Apart from the adapter that makes a blank
// record, each one resolves its tag with Builder first, and all answer 0 on success. Record types
// run one higher than slot types, so reading adds 1 and writing takes it off again.
constexpr int kNullBuilder = 3520011;
constexpr int kBadArgument = 3520001;

// Raises on a null result, so the adapters use the pointer without a test of their own.
DATUM_BUILDER* Builder(tag_t tag) {
  auto* builder = Vorn::OM::TagAs<DATUM_BUILDER>(tag);
  if (builder == nullptr)
    ERROR_raise(__FILE__, __LINE__, kNullBuilder, "%s", "Builder is NULL, cannot do operation");
  return builder;
}

// Takes the record's type, not the slot's, hence the + 1 on each constant: if the distance slot
// type were 3, its record type would be 4.
bool HasValue(int type) {
  return type == CONSTR_MNGMT_CONSTR_DISTANCE + 1 || type == CONSTR_MNGMT_CONSTR_ANGLE + 1 ||
         type == CONSTR_MNGMT_CONSTR_FRENET + 1;
}

}  // namespace

// The tag is not used: a new record belongs to no builder until its values are passed to
// set_constraints.
int JAX_DATUM_BUILDER_create_constraint(tag_t, JA_DATUM_CONSTRAINT_s** constraint) {
  *constraint = ja_datum_constraint_new();
  return 0;
}

int JAX_DATUM_BUILDER_get_constraints(tag_t object, int* count, JA_DATUM_CONSTRAINT_s*** constraints) {
  DATUM_BUILDER* b = Builder(object);
  int n = b->get_num_constraints();
  // The count is held to the slot range before it sizes the array and drives the loop: -1 becomes
  // 0, and one above the maximum becomes the maximum.
  if (n < 0) n = 0;
  if (n > CONSTR_MNGMT_MAX_SLOTS) n = CONSTR_MNGMT_MAX_SLOTS;
  // The extra pointer keeps the request above zero bytes when n is 0, so an empty builder still
  // gets an array allocated.
  auto** records = static_cast<JA_DATUM_CONSTRAINT_s**>(SM_alloc_persistent(sizeof(JA_DATUM_CONSTRAINT_s*) * (n + 1)));
  for (int i = 0; i < n; ++i) {
    // Each record is an allocation of its own, apart from the array that lists them.
    JA_DATUM_CONSTRAINT_s* r = ja_datum_constraint_new();
    r->constraint_type = b->get_constraint_type(i) + 1;
    r->geometry = b->get_geometry(i);
    r->arc_length_type = b->get_arc_length_type(i);
    r->arc_length = b->get_arc_length(i);
    r->alternate_solution = b->get_alternate_solution(i);
    records[i] = r;
  }
  *count = n;
  *constraints = records;
  return 0;
}

int JAX_DATUM_BUILDER_set_constraints(tag_t object, int count, JA_DATUM_CONSTRAINT_s* const* constraints) {
  DATUM_BUILDER* b = Builder(object);
  // A null array is accepted with count 0; the loops below then do nothing.
  if (count < 0 || count > CONSTR_MNGMT_MAX_SLOTS || (count > 0 && constraints == nullptr))
    ERROR_raise(__FILE__, __LINE__, kBadArgument, "%s", "Constraint count out of range");
  // A loop of its own, so that a null third record is found before the first slot is written.
  for (int i = 0; i < count; ++i)
    if (constraints[i] == nullptr) ERROR_raise(__FILE__, __LINE__, kBadArgument, "%s", "Constraint record is NULL");
  DATUM_CONSTRAINT_ui_data_s* data = Vorn::datum_builder_data(b);
  for (int i = 0; i < count; ++i) {
    const JA_DATUM_CONSTRAINT_s& r = *constraints[i];
    b->set_constraint_type(r.constraint_type - 1, i);
    b->set_geometry(r.geometry, i);
    b->set_arc_length_type(r.arc_length_type, i);
    b->set_arc_length_proper(r.arc_length_text, r.arc_length, i);
    b->set_alternate_solution(r.alternate_solution, i);
    // The setters above have already run for this slot; only the edit of an existing expression is
    // skipped.
    if (!HasValue(r.constraint_type) || data == nullptr) continue;
    CONSTR_MNGMT_cst_data_t& slot = data->constraint_data.cst_data[i];
    if (slot.exp_tag == NULL_TAG) continue;
    const int code = EXP_edit_exp_tag(PART_ask_part_of_object(slot.exp_tag), slot.exp_tag, r.arc_length_text);
    if (code != 0) ERROR_raise(__FILE__, __LINE__, code, "%s", ERROR_decode(code));
    // The new length came as text, so its number is read back from the edited expression to keep
    // the slot in step with it.
    slot.cst_value = EXP_ask_value_of_exp_tag(slot.exp_tag);
  }
  return 0;
}

int JAX_DATUM_BUILDER_get_datum_name(tag_t object, char** name) {
  Builder(object)->get_datum_name(name);
  return 0;
}

int JAX_DATUM_BUILDER_set_datum_name(tag_t object, const char* name) {
  Builder(object)->set_datum_name(name);
  return 0;
}

int JAX_DATUM_BUILDER_get_color(tag_t object, int* color) {
  Builder(object)->get_color(color);
  return 0;
}

int JAX_DATUM_BUILDER_set_color(tag_t object, int color) {
  Builder(object)->set_color(color);
  return 0;
}

int JAX_DATUM_BUILDER_get_layer(tag_t object, int* layer) {
  Builder(object)->get_layer(layer);
  return 0;
}

int JAX_DATUM_BUILDER_set_layer(tag_t object, int layer) {
  Builder(object)->set_layer(layer);
  return 0;
}

int JAX_DATUM_BUILDER_get_line_font(tag_t object, JA_DISPLAYABLE_OBJECT_object_font* font) {
  // The builder writes an int, so a local takes it before the cast to the enumeration.
  int value = 0;
  Builder(object)->get_line_font(&value);
  *font = static_cast<JA_DISPLAYABLE_OBJECT_object_font>(value);
  return 0;
}

int JAX_DATUM_BUILDER_set_line_font(tag_t object, JA_DISPLAYABLE_OBJECT_object_font font) {
  Builder(object)->set_line_font(font);
  return 0;
}

int JAX_DATUM_BUILDER_get_line_width(tag_t object, JA_DISPLAYABLE_OBJECT_object_width* width) {
  int value = 0;
  Builder(object)->get_line_width(&value);
  *width = static_cast<JA_DISPLAYABLE_OBJECT_object_width>(value);
  return 0;
}

int JAX_DATUM_BUILDER_set_line_width(tag_t object, JA_DISPLAYABLE_OBJECT_object_width width) {
  Builder(object)->set_line_width(width);
  return 0;
}
