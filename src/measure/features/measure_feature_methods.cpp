// Feature methods shared by every measurement, and the C functions of the
// measurement parameter base.

#include <cstdio>
#include <string>

#include "browsetree/partnav.h"
#include "document/exp.h"
#include "document/exp_measure.h"
#include "document/part.h"
#include "document/so.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "foundry/check.h"
#include "foundry/containers.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/referenced.h"
#include "measure/measure_feature.h"
#include "scribe/jam.h"
#include "measure_features_internal.h"
#include "shapes/measure_so.h"
#include "toolbox/rtenv.h"
#include "vorn/MEASURE_FEATURE_PARMS.h"

using Vorn::EXP_expression;
using Vorn::FEATURE_RECORD;
using Vorn::MEASURE_FEATURE_PARMS;

namespace {

constexpr const char* kSource = "measure_feature_methods";

// Applying a measurement never fails here: broken extraction links are logged as a diagnostic, and
// the result is still 0. The extraction flag is refreshed after that in both cases, so it follows
// the current smart objects even when the links are broken.
int Apply(FEATURE_RECORD* record, int, int, int, Vorn::OM::Set*) {
  MEASURE_FEATURE_PARMS* p = Vorn::Measure::ParmsOf(record);
  if (!p) return 0;
  if (p->is_extract_dumb())
    FREC_log_diagnostic(record, MEASURE_ERR_dumb_extraction, ERROR_decode(MEASURE_ERR_dumb_extraction), false, 2);
  p->UpdateExtractionFlag();
  return 0;
}

// Gives out a fresh copy, not the literal, because AskExpressions releases the names it gets back
// through FMI_invoke_ask_name with SM_free.
int AskName(FEATURE_RECORD*, char** name) {
  *name = SM_string_copy("MEASURE");
  return 0;
}

// Both the measure smart objects and what they depend on count as parents. The results go into the
// caller's set, which may already hold other tags, so nothing is cleared here.
int AskParents(FEATURE_RECORD* record, int, Vorn::OM::Set* set) {
  int n = 0;
  Vorn::PoolArray<unsigned> sos;
  MEASURE__ask_so_of_frec(record, &n, sos.out());
  for (int i = 0; i < n; ++i) {
    SCALAR__ask_parents_of_measure_so(sos[i], set);
    OM_insert_into_tag_set(set, sos[i]);
  }
  return 0;
}

// The two arrays run in parallel and are handed to the caller. Outputs are cleared first, so a
// record that is no measurement or has no expressions leaves null, null and 0 with a success code.
int AskExpressions(FEATURE_RECORD* record, EXP_expression*** exps, char*** names, int* count) {
  *exps = nullptr;
  *names = nullptr;
  *count = 0;
  MEASURE_FEATURE_PARMS* p = Vorn::Measure::ParmsOf(record);
  if (!p) return 0;
  p->ask_exps(count, exps);
  if (*count == 0) return 0;
  *names = static_cast<char**>(SM_alloc(*count * sizeof(char*)));
  for (int i = 0; i < *count; ++i) {
    char* name = nullptr;
    // The parameter class ignores the index, so a feature with three expressions gets its own name
    // three times, each as a separate copy.
    p->ask_exp_name(i, &name);
    (*names)[i] = SM_string_copy(name ? name : "");
    SM_free(name);
  }
  return 0;
}

// A measurement goes with the features it measures, when all of them go.
int ProcessDeleteLinks(FEATURE_RECORD* record, bool, Vorn::OM::Set* deleted) {
  // A record already in the set needs no further test; this ends the work early when deletion
  // reaches it twice.
  if (OM_is_member_of_set(deleted, record->GetTag())) return 0;
  int n = 0;
  Vorn::PoolArray<unsigned> sos;
  MEASURE__ask_so_of_frec(record, &n, sos.out());
  if (n == 0 || !SO_is_so(sos[0])) return 0;
  Vorn::OM::Set* parents = OM_create_tag_set();
  // The parents are read from the first smart object only, into a set of their own, so the
  // deletion set stays unchanged until the decision is made.
  SO_ask_parent_frecs(sos[0], true, parents);
  int m = 0;
  Vorn::PoolArray<tag_t> members;
  OM_flatten_tag_set(parents, &m, members.out());
  OM_delete_object(parents);
  // Starting from m > 0 matters: with no parents the loop would not run, and a plain true would
  // delete the measurement along with unrelated features. With parents A and B and only A deleted,
  // the test turns false at B and the measurement stays.
  bool all = m > 0;
  for (int i = 0; i < m && all; ++i) all = OM_is_member_of_set(deleted, members[i]);
  if (all) OM_insert_into_set(deleted, record);
  return 0;
}

}  // namespace

namespace Vorn {
namespace Measure {

// The null result is the class test the rest of the code relies on: MEASURE_is_measure_frec is
// nothing but this lookup, so a change here changes which records count as measurements.
MEASURE_FEATURE_PARMS* ParmsOf(FEATURE_RECORD* record) {
  return record ? OM::ObjectAs<MEASURE_FEATURE_PARMS>(FREC_ask_parms_of_frec(record)) : nullptr;
}

// A record without measurement parameters leaves n at 0 and is reported too, with tag 0 when the
// record itself is null.
int CheckHasExpression(FEATURE_RECORD* record, OM::OM_check_control_s* control) {
  MEASURE_FEATURE_PARMS* p = ParmsOf(record);
  int n = 0;
  PoolArray<EXP_expression*> exps;
  if (p) p->ask_exps(&n, exps.out());
  if (n > 0) return 0;
  OM_check_message(control, "Measure feature %u has no expression", record ? record->GetTag() : 0u);
  return 5;
}

}  // namespace Measure
}  // namespace Vorn

extern "C" {

// Walks from the record to its parameters, their expressions and the smart objects those read. The
// set removes duplicates: expressions reading {70} and {70, 71} give two tags, not three. The
// array passes to the caller, and a record that is no measurement gives 0 tags and success.
int MEASURE__ask_so_of_frec(FEATURE_RECORD* frec, int* n, unsigned** sos) {
  *n = 0;
  *sos = nullptr;
  MEASURE_FEATURE_PARMS* p = Vorn::Measure::ParmsOf(frec);
  if (!p) return 0;
  Vorn::OM::Set* set = OM_create_tag_set();
  int count = 0;
  Vorn::PoolArray<EXP_expression*> exps;
  p->ask_exps(&count, exps.out());
  for (int i = 0; i < count; ++i) {
    // An expression slot can hold null, so each one is tested before its parents are asked.
    if (!exps[i]) continue;
    int k = 0;
    Vorn::PoolArray<tag_t> parents;
    EXP_rq_ask_so_parents(exps[i], &k, parents.out());
    for (int j = 0; j < k; ++j) OM_insert_into_tag_set(set, parents[j]);
  }
  OM_flatten_tag_set(set, n, sos);
  OM_delete_object(set);
  return 0;
}

// Builds the text "name=formula" under a new system name and creates the expression in the part of
// the smart object. A zero smart object is success with a null expression, so callers must test
// the pointer as well as the code.
int MEASURE_create_measure_exp(unsigned so, Vorn::UNIT_type* unit, EXP_expression** exp) {
  *exp = nullptr;
  if (so == 0) return 0;
  const tag_t part = PART_ask_part_of_object(so);
  Vorn::PoolArray<char> formula(SCALAR_ask_formula_text(so));
  Vorn::PoolArray<char> name(EXP_create_system_name(part, ""));
  // This must come before the text is joined, since building a std::string from a null pointer is
  // undefined.
  if (!formula || !name) return SHAPES_ERR_not_measured;
  const std::string text = std::string(name.get()) + "=" + formula.get();
  // Without a unit, or with a unit whose name cannot be found, the expression is created with an
  // empty unit name.
  const char* unitName = unit ? UNIT_get_unit_type_name_design_logic(unit->GetTag()) : "";
  return EXP_rq_create_system_exp(part, Vorn::ExpRq::TypeString(0), unitName ? unitName : "", text.c_str(), exp);
}

// A record that is no measurement yields an empty list and success here, whereas the feedback
// functions below return an error for it.
int MEASURE_ask_exps_of_frec(FEATURE_RECORD* frec, int* n, EXP_expression*** exps) {
  *n = 0;
  *exps = nullptr;
  if (MEASURE_FEATURE_PARMS* p = Vorn::Measure::ParmsOf(frec)) p->ask_exps(n, exps);
  return 0;
}

int MEASURE_ask_feedback_attributes(FEATURE_RECORD* frec, double leader[3], double dimension[3], double* text_size,
                                    int* text_style, int* box_color, int* text_color, int* line_color) {
  MEASURE_FEATURE_PARMS* p = Vorn::Measure::ParmsOf(frec);
  // On this error the output arguments are left untouched, so the caller must not read them.
  if (!p) return MEASURE_ERR_distance_object;
  p->ask_feedback_attributes(leader, dimension, text_size, text_style, box_color, text_color, line_color);
  return 0;
}

int MEASURE_set_feedback_attributes(FEATURE_RECORD* frec, double leader[3], double dimension[3], double text_size,
                                    int text_style, int box_color, int text_color, int line_color) {
  MEASURE_FEATURE_PARMS* p = Vorn::Measure::ParmsOf(frec);
  if (!p) return MEASURE_ERR_distance_object;
  p->set_feedback_attributes(leader, dimension, text_size, text_style, box_color, text_color, line_color);
  return 0;
}

bool MEASURE_is_measure_frec(FEATURE_RECORD* frec) { return Vorn::Measure::ParmsOf(frec) != nullptr; }

// Asks the expression for its feature and then filters by class, so a record of another kind comes
// back as null.
FEATURE_RECORD* MEASURE_ask_measure_frec_of_exp(const Vorn::EXP_generic* exp) {
  auto* record = Vorn::OM::ObjectAs<FEATURE_RECORD>(EXP_rq_ask_frec_of_measure(exp));
  return MEASURE_is_measure_frec(record) ? record : nullptr;
}

// Finds the feature from the other side, through the records that refer to the expression. The
// first one found is returned without a test of its parameter class.
FEATURE_RECORD* MEASURE_ask_frec_of_measure_exp(Vorn::EXP_generic* exp) {
  if (!EXP_rq_is_measure_exp(exp)) return nullptr;
  int n = 0;
  Vorn::PoolArray<FEATURE_RECORD*> records;
  FREC_ask_referencing_frecs_of_object(exp, &n, records.out());
  return n > 0 ? records[0] : nullptr;
}

// The callbacks in the unnamed namespace cannot be named from other source files, so this
// registration is what makes them reachable. The class id is read once at the start and must have
// its final value by then.
int MEASURE_feature_init_method(void) {
  const int c = Vorn::MEASURE_FEATURE_PARMSClassId;
  FMI_set_apply_feature(c, Apply);
  FMI_set_ask_name(c, AskName);
  FMI_set_ask_parents(c, AskParents);
  FMI_set_ask_exps(c, AskExpressions);
  FMI_set_process_delete_links(c, ProcessDeleteLinks);
  FMI_set_check(c, Vorn::Measure::CheckHasExpression);
  FMA_set_can_be_moved(c, false);
  FMA_set_without_kv_tag(c, true);
  JAM_register_substitution_fn("MeasureManager", [](const char*, int, char** out) {
    if (out) *out = nullptr;  // nothing to substitute
  });
  return 0;
}

}  // extern "C"
