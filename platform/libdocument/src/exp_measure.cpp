// Measure expressions: formulas that read smart scalars by measure name.

#include "document/exp_measure.h"

#include <algorithm>
#include <string>
#include <vector>

#include "document/es.h"
#include "document/es_curves.h"
#include "foundry/memory.h"
#include "internal.h"

namespace Vorn {
namespace Doc {

namespace {
EXP_measure_finder_t g_finder = nullptr;

EXP_expression* NumberExp(const EXP_generic* exp) {
  return static_cast<EXP_expression*>(LivePointerOfClass(exp, EXP_expressionClassId));
}

// Inputs of the expression that are no expressions: the measures it reads.
std::vector<tag_t> MeasuresOf(const EXP_generic* exp) {
  std::vector<tag_t> out;
  const EXP_expression* e = NumberExp(exp);
  if (!e) return out;
  for (tag_t t : InputsOfExp(e))
    if (!LiveOfClass(t, EXP_genericClassId) && std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
  return out;
}
}  // namespace

tag_t MeasureSoOfName(const PART_part* part, const std::string& name) {
  return g_finder && part ? g_finder(part->GetTag(), name.c_str()) : 0;
}

bool MeasureSoValue(tag_t so, double* value) {
  int n = 0;
  double* data = nullptr;
  ES_ask_entity_data(so, &n, &data);
  const bool ok = n >= 1;
  if (ok) *value = data[0];
  SM_free(data);
  return ok;
}

}  // namespace Doc
}  // namespace Vorn

using namespace Vorn;
using namespace Vorn::Doc;

extern "C" {

void EXP_rq_register_measure_finder(EXP_measure_finder_t finder) { g_finder = finder; }

int EXP_rq_create_system_exp(tag_t part, ExpRq::TypeString, const char* unit_name, const char* text,
                             EXP_expression_t** exp) {
  if (exp) *exp = nullptr;
  char *name = nullptr, *rhs = nullptr;
  if (!text || EXP_dissect_assignment(text, &name, &rhs) != 0 || !name || !*name) {
    SM_free(name);
    SM_free(rhs);
    return EXP_ERR_syntax;
  }
  UNIT_type* unit = nullptr;
  int code = 0;
  if (unit_name && *unit_name) {
    const tag_t u = UNITS_get_unit_type_by_untranslated_name(unit_name);
    unit = u ? Live<UNIT_type>(u) : nullptr;
    if (!unit) code = EXP_ERR_bad_unit;
  }
  if (code == 0) code = CreateNamedSystem(part, name, rhs, unit, exp);
  SM_free(name);
  SM_free(rhs);
  return code;
}

void EXP_rq_ask_so_parents(EXP_generic* exp, int* count, tag_t** sos) {
  *count = 0;
  *sos = nullptr;
  const std::vector<tag_t> m = MeasuresOf(exp);
  if (m.empty()) return;
  *sos = static_cast<tag_t*>(SM_alloc(m.size() * sizeof(tag_t)));
  std::copy(m.begin(), m.end(), *sos);
  *count = static_cast<int>(m.size());
}

logical EXP_rq_is_measure_exp(const EXP_generic* exp) { return !MeasuresOf(exp).empty(); }

OM::Object* EXP_rq_ask_frec_of_measure(const EXP_generic* exp) {
  EXP_expression* e = NumberExp(exp);
  const int recordClass = OM_ask_class_id_of_name("Vorn::FEATURE_RECORD");
  if (!e || !recordClass || MeasuresOf(e).empty()) return nullptr;
  int n = 0;
  OM_object_t** tops = nullptr;
  OM_ask_referencing_top_objects(e, recordClass, &n, &tops);
  OM::Object* first = n > 0 ? tops[0] : nullptr;
  SM_free(tops);
  return first;
}

int EXP_rq_follow_measure(tag_t so) {
  PART_part* part = PART_ask_part_of_object_p(so);
  return part ? FollowMeasure(part, so) : 0;
}

tag_t UNITS_get_unit_type_by_untranslated_name(const char* name) {
  if (!name || !*name) return 0;
  for (int measure = UNIT_MEASURE_length; measure <= UNIT_MEASURE_force; ++measure)
    if (const tag_t u = UNITS_get_unit_type_by_disp_name(measure, name)) return u;
  return 0;
}

const char* UNIT_ask_unit_type_db_name(tag_t unit) { return UNIT_ask_unit_type_name(unit); }
const char* UNIT_get_unit_type_name_design_logic(tag_t unit) { return UNIT_ask_unit_type_name(unit); }

}  // extern "C"

#include "document/part_kind.h"

extern "C" logical AP_is_type(tag_t part, int kind) {
  return Vorn::Doc::Live<Vorn::PART_part>(part) != nullptr && kind == AP_kind_modelling;
}
