#pragma once
// Measure expressions: a formula may name a measure (a smart scalar measured
// from geometry) by its measure name; the expression then reads the scalar's
// value, and when the update gives the scalar a new value the expressions
// reading it, and their dependants, take it at once. The measure names
// belong to the library of the scalars, which tells this one how to find
// them.

#include "document/exp.h"
#include "foundry/types.h"

namespace Vorn {
namespace ExpRq {
enum TypeString : int { Number = 0 };
}  // namespace ExpRq
}  // namespace Vorn

extern "C" {

// The measure of a part with that name (0: none), asked by formulas.
typedef tag_t (*EXP_measure_finder_t)(tag_t part, const char* name);
// Set once by the library of the measures; null takes it away.
void EXP_rq_register_measure_finder(EXP_measure_finder_t finder);

// A system expression of the part from "name=formula" in the unit of that
// (untranslated) name, empty for none. Codes: 0; EXP_ERR_syntax for a text
// without a name; EXP_ERR_bad_unit for an unknown unit name; the creation's.
int EXP_rq_create_system_exp(tag_t part, Vorn::ExpRq::TypeString type, const char* unit_name, const char* text,
                             EXP_expression_t** exp);
// The smart objects the expression's formula reads, in an SM_ array the
// caller frees (count 0 and no array for none or a bad expression).
void EXP_rq_ask_so_parents(Vorn::EXP_generic* exp, int* count, tag_t** sos);
// Whether the expression's formula reads a measure.
logical EXP_rq_is_measure_exp(const Vorn::EXP_generic* exp);
// The first feature record holding the measure expression; null for none.
Vorn::OM::Object* EXP_rq_ask_frec_of_measure(const Vorn::EXP_generic* exp);
// The measure's new value reaches the expressions reading it and their
// dependants (logged). Codes: 0; the evaluation's (nothing changed).
int EXP_rq_follow_measure(tag_t so);

// Units by their untranslated names ("MilliMeter", "Degrees", ...) and back.
tag_t UNITS_get_unit_type_by_untranslated_name(const char* name);
const char* UNIT_ask_unit_type_db_name(tag_t unit);
const char* UNIT_get_unit_type_name_design_logic(tag_t unit);

}  // extern "C"
