// Measure names: the name of the expression a measure scalar follows.

#include "shapes/measure_names.h"

#include <cstdio>
#include <cstring>

#include "document/es.h"
#include "document/part.h"
#include "foundry/memory.h"
#include "shapes/scalar.h"
#include "shapes/smart.h"
#include "measure_so_internal.h"
#include "smart_internal.h"

using Vorn::SCALAR_parms;
using namespace Vorn::Shapes;

extern "C" {

// Counts up until a name is free both among the part's expressions and among its measures, since a
// measure's name may live in its definition alone. With an expression Measure1 and a measured
// scalar Measure2, the result is Measure3.
int MEASURE_create_scalar_name(tag_t so) {
  const tag_t part = PART_ask_part_of_object(so);
  char name[32];
  for (int n = 1;; ++n) {
    std::snprintf(name, sizeof name, "Measure%d", n);
    if (!EXP_generic_ask_exp_of_var(part, name) && !MEASURE_get_so_of_name(part, name)) break;
  }
  // A measured scalar keeps its name in its definition; its expressions name it.
  if (SCALAR_parms* p = MeasureParmsOf(so, Vorn::SCALAR_parmsClassId)) {
    OM_set_string(p, Vorn::SCALAR_parms::nameAttId, name);
    return 0;
  }
  EXP_expression_t* e = SCALAR_is_scalar(so) ? NumericExpression(SCALAR_ask_exp(so)) : nullptr;
  if (!e) return SHAPES_ERR_not_scalar;
  return EXP_rename_exp(e, name);
}

// Names kept in definitions are searched first and win over an expression of the same name. Zero
// means no match.
tag_t MEASURE_get_so_of_name(tag_t part, const char* name) {
  if (!part || !name || !*name) return 0;
  for (tag_t so = 0; ES_cycle_entities_by_type(part, SHAPES_type_scalar, &so) == 0 && so;) {
    const SCALAR_parms* p = MeasureParmsOf(so, Vorn::SCALAR_parmsClassId);
    const char* own = p ? OM_ask_string(p, Vorn::SCALAR_parms::nameAttId) : nullptr;
    if (own && std::strcmp(own, name) == 0) return so;
  }
  Vorn::EXP_generic* named = EXP_generic_ask_exp_of_var(part, name);
  if (!named) return 0;
  const tag_t exp = OM_ask_object_tag(named);
  // The second pass takes any scalar that follows the named expression, measured or not.
  for (tag_t so = 0; ES_cycle_entities_by_type(part, SHAPES_type_scalar, &so) == 0 && so;)
    if (SCALAR_ask_exp(so) == exp) return so;
  return 0;
}

tag_t MEASURE_ask_so_of_name(tag_t part, const char* name) { return MEASURE_get_so_of_name(part, name); }

// At most one expression comes back, in an array from SM_alloc. The outputs are cleared first, so
// a tag without a numeric expression leaves 0 and null, and nothing is allocated unless both
// pointers are given.
void MEASURE_get_expressions_of_so(tag_t so, int* count, EXP_expression_t*** expressions) {
  if (count) *count = 0;
  if (expressions) *expressions = nullptr;
  EXP_expression_t* e = SCALAR_is_scalar(so) ? NumericExpression(SCALAR_ask_exp(so)) : nullptr;
  if (!e || !count || !expressions) return;
  *expressions = static_cast<EXP_expression_t**>(SM_alloc(sizeof(EXP_expression_t*)));
  (*expressions)[0] = e;
  *count = 1;
}

}  // extern "C"
