#pragma once
// Measure names: a measure is a scalar following an expression, and its
// name is the name of that expression, so formulas of the part refer to the
// measure by it and the name is saved with the part.

#include "document/exp.h"
#include "foundry/types.h"

extern "C" {

// Gives the measure (a scalar following an expression) a name of its part
// no other expression has, "Measure<n>", by renaming its expression.
// Codes: 0; SHAPES_ERR_not_scalar for anything else; the rename's code.
int MEASURE_create_scalar_name(tag_t so);
// The measure of the part whose name is the given one: the scalar that
// follows the expression of that name; 0 for an empty name, an unknown name
// or an expression no scalar follows. The two names give the same answer.
tag_t MEASURE_get_so_of_name(tag_t part, const char* name);
tag_t MEASURE_ask_so_of_name(tag_t part, const char* name);
// The expressions a measure owns (its one expression), in an SM_ array the
// caller frees; count 0 and no array for anything else.
void MEASURE_get_expressions_of_so(tag_t so, int* count, EXP_expression_t*** expressions);

}  // extern "C"
