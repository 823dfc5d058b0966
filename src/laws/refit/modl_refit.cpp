// Refit and rebuild options between the stored choice and the refit record.

#include "laws/modl_refit.h"

#include <cstring>
#include <memory>
#include <string>

#include "document/exp.h"
#include "document/part.h"
#include "featurebase/feature_record.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/owned.h"
#include "laws/definitions/law_internal.h"
#include "numerics/scale.h"
#include "presets/presets.h"
#include "reckon/bsurface_ops.h"
#include "vorn/FEATURE_CURVE_PARMS.h"
#include "vorn/MODL_refit_data.h"

using Vorn::MODL_refit_data;

namespace {

// Moves rebuild options between the flat REBUILD_data_s record a caller fills in and the
// MODL_refit_data object that stores them. MODL_refit_set_parm writes a record out, with one
// expression for each of the first three tolerances, and MODL_refit_populate_parm reads the object
// back into a fresh record. Both go through the Int and Tolerance slot tables, so the stored
// element order is set in one place. The bc_rebuild pair keeps a smaller curve form in the same
// class of object. The two samplers at the end are independent of this and work on knot vectors.
constexpr int kInts = 15;
constexpr int kTolerances = 4;
constexpr int kCurveDirection = 1;
constexpr int kCurveMethod = 2;

// The library-level rebuild limits the setters record.
int g_max_degree = 7;
int g_max_segments = 1;

char* CopyText(const char* text) {
  const size_t n = std::strlen(text) + 1;
  auto* out = static_cast<char*>(SM_alloc(n));
  std::memcpy(out, text, n);
  return out;
}

// The old text is freed before the new one is copied, so text must not point at the string already
// in that slot. A null text is stored as an empty string.
void SetText(REBUILD_data_s* r, int i, const char* text) {
  SM_free(r->tolerance_texts[i]);
  r->tolerance_texts[i] = CopyText(text ? text : "");
}

// Slots 0 to 2 are the tolerances that can be driven by expressions; slot 3 is stored as a plain
// number. The index is not checked.
double* Tolerance(REBUILD_data_s* r, int i) {
  double* t[kTolerances] = {&r->distance_tolerance, &r->angle_tolerance, &r->curvature_tolerance,
                            &r->fourth_tolerance};
  return t[i];
}

// The texts of the tolerances as their values read.
void FormatTexts(REBUILD_data_s* r) {
  for (int i = 0; i < kTolerances; ++i) SetText(r, i, EXP_format_value(*Tolerance(r, i)));
}

// The order here is the element order of the stored idata array, so moving an entry changes how
// existing objects are read. The bc_rebuild functions depend on it too: their elements 0 and 2 are
// u_degree and u_segments.
int* Int(REBUILD_data_s* r, int i) {
  int* slots[kInts] = {&r->u_degree,      &r->v_degree,      &r->u_segments,   &r->v_segments, &r->version,
                       &r->u_max_degree,  &r->v_max_degree,  &r->u_max_segments, &r->v_max_segments,
                       &r->options[0],    &r->options[1],    &r->options[2],   &r->options[3], &r->option_a,
                       &r->option_b};
  return slots[i];
}

Vorn::EXP_expression* ToleranceExp(const MODL_refit_data* refit, int i) {
  return Vorn::laws::AsExpression(refit->tol_exps[i]);
}

void FreeRecord(REBUILD_data_s* r) { REBUILD_init_api_data(1, &r); }

MODL_refit_data* RefitOf(Vorn::FEATURE_CURVE_PARMS* parms) {
  return parms ? static_cast<MODL_refit_data*>(parms->do_refit) : nullptr;
}

}  // namespace

extern "C" {

// A nonzero flag frees the record and clears the pointer, so a second such call does nothing. A
// zero flag allocates a record with defaults and overwrites *record without looking at what it
// held.
void REBUILD_init_api_data(int flag, REBUILD_data_s** record) {
  if (!record) return;
  if (flag != 0) {
    if (REBUILD_data_s* r = *record) {
      ev4350(r->result);
      // The texts go before the array that holds them, and the array before the record, because
      // each pointer is read from the block freed after it.
      if (r->tolerance_texts)
        for (int i = 0; i < kTolerances; ++i) SM_free(r->tolerance_texts[i]);
      SM_free(r->tolerance_texts);
      SM_free(r);
    }
    *record = nullptr;
    return;
  }
  auto* r = static_cast<REBUILD_data_s*>(SM_calloc(1, sizeof(REBUILD_data_s)));
  r->u_degree = r->v_degree = 3;
  r->u_segments = r->v_segments = 1;
  r->distance_tolerance = r->fourth_tolerance = r->distance_tolerance_copy = srfc1[0];
  r->angle_tolerance = srfc1[1];
  r->curvature_tolerance = 0.5;
  r->u_max_degree = r->v_max_degree = modl_prefs_rb_ask_max_degree();
  r->u_max_segments = r->v_max_segments = modl_prefs_rb_ask_max_segments();
  r->version = 90;
  r->option_a = r->option_b = 1;
  // The pointers must start as null because FormatTexts goes through SetText, which frees the old
  // content of a slot first.
  r->tolerance_texts = static_cast<char**>(SM_calloc(kTolerances, sizeof(char*)));
  FormatTexts(r);
  *record = r;
}

void MODL_refit_populate_parm(MODL_refit_data* refit, REBUILD_data_s** record) {
  REBUILD_data_s* fresh = nullptr;
  REBUILD_init_api_data(0, &fresh);
  // The guard owns the record until release() at the end, so leaving early frees it and *record
  // stays unwritten.
  Vorn::Owned<REBUILD_data_s, FreeRecord> r(fresh);
  const Vorn::OM::AttributeId rdata = MODL_refit_data::rdataAttId;
  // Expression 0 decides for all. If it is there, tolerances 0 to 2 come from the expressions, a
  // missing one reading as 0.0 with an empty text, and only the fourth comes from rdata.
  if (ToleranceExp(refit, 0)) {
    for (int i = 0; i < 3; ++i) {
      Vorn::EXP_expression* e = ToleranceExp(refit, i);
      SetText(r.get(), i, e ? EXP_ask_exp_str_of_exp(e) : nullptr);
      *Tolerance(r.get(), i) = e ? EXP_ask_value_of_exp(e) : 0.0;
    }
    r->fourth_tolerance = OM_ask_real_elem(refit, rdata, 3);
    SetText(r.get(), 3, EXP_format_value(r->fourth_tolerance));
  } else {
    if (OM_vask_array_length(refit, rdata) > 0) {
      for (int i = 0; i < kTolerances; ++i) *Tolerance(r.get(), i) = OM_ask_real_elem(refit, rdata, i);
    } else {
      for (int i = 0; i < kTolerances; ++i) *Tolerance(r.get(), i) = srfc1[0];
    }
    FormatTexts(r.get());
  }
  const int n = OM_vask_array_length(refit, MODL_refit_data::idataAttId);
  // A shorter array is legal: bc_rebuild_set_parm stores three elements, so slots 3 to 14 then
  // become 0 in place of the defaults.
  for (int i = 0; i < kInts; ++i) *Int(r.get(), i) = i < n ? OM_ask_int_elem(refit, MODL_refit_data::idataAttId, i) : 0;
  r->u_method = refit->method % 10;
  r->v_method = refit->method / 10;
  *record = r.release();
}

// With edit 0 new expressions are made even if *refit already exists; any other value edits the
// existing ones in place. A null *refit is created here and handled as new.
void MODL_refit_set_parm(const REBUILD_data_s* r, int edit, MODL_refit_data** refit) {
  if (!r || !refit) return;
  bool make_new = edit == 0;
  if (!*refit) {
    *refit = static_cast<MODL_refit_data*>(CM_create_object(Vorn::MODL_refit_dataClassId));
    make_new = true;
  }
  MODL_refit_data* d = *refit;
  const Vorn::OM::AttributeId exps = MODL_refit_data::tol_expsAttId;
  if (r->tolerance_texts) {
    const tag_t part = CONTEXT_ask_work_part();
    for (int i = 0; i < 3; ++i) {
      const char* text = r->tolerance_texts[i] ? r->tolerance_texts[i] : "";
      Vorn::EXP_expression* old = ToleranceExp(d, i);
      if (!make_new && old) {
        EXP_edit_exp(part, old, text);
        continue;
      }
      Vorn::EXP_expression* e = nullptr;
      // If no expression can be made from the text, the slot keeps its old reference and the loop
      // goes on.
      if (EXP_create_const(part, text, &e) != 0) continue;
      // The reference moves to the new expression first, so this object no longer holds the old
      // one when its deletion is asked for.
      Vorn::OM::SetReferencedObject(d, exps, i, e);
      // The replaced expression goes unless another object still holds it.
      if (old) EXP_delete_exp(old);
    }
  } else {
    // Clearing the references makes MODL_refit_populate_parm take the tolerances from rdata.
    for (int i = 0; i < 3; ++i) Vorn::OM::SetReferencedObject(d, exps, i, static_cast<Vorn::OM::Object*>(nullptr));
  }
  // Direction is a sum of two bits: 1 if u has a method, 2 if v has one, so 3 means both.
  OM_set_int(d, MODL_refit_data::directionAttId, (r->u_method != 0 ? 1 : 0) + (r->v_method != 0 ? 2 : 0));
  // Both methods share one decimal number: u 2 and v 1 give 12, which reads back as 12 % 10 = 2
  // and 12 / 10 = 1. This needs u_method within 0 to 9.
  OM_set_int(d, MODL_refit_data::methodAttId, r->u_method + 10 * r->v_method);
  // The slot tables hand out writable pointers, hence the cast; the record is only read here.
  auto* writable = const_cast<REBUILD_data_s*>(r);
  OM_set_array_length(d, MODL_refit_data::idataAttId, kInts);
  for (int i = 0; i < kInts; ++i) OM_set_int_elem(d, MODL_refit_data::idataAttId, i, *Int(writable, i));
  OM_set_array_length(d, MODL_refit_data::rdataAttId, kTolerances);
  for (int i = 0; i < kTolerances; ++i) OM_set_real_elem(d, MODL_refit_data::rdataAttId, i, *Tolerance(writable, i));
}

// On success the caller gets two new arrays and three copied names, but the expressions are the
// refit object's own. Entries 1 and 2 may be null, as only the first expression is tested.
int MODL_refit_ask_expressions(MODL_refit_data* refit, Vorn::EXP_expression*** exps, char*** names, int* count) {
  *count = 0;
  *names = nullptr;
  if (!refit || !ToleranceExp(refit, 0)) return 0;
  static const char* const kNames[3] = {"Dis_Tolerance", "Ang_Tolerance", "Curv_Tolerance"};
  *exps = static_cast<Vorn::EXP_expression**>(SM_calloc(3, sizeof(Vorn::EXP_expression*)));
  *names = static_cast<char**>(SM_calloc(3, sizeof(char*)));
  for (int i = 0; i < 3; ++i) {
    (*exps)[i] = ToleranceExp(refit, i);
    (*names)[i] = CopyText(kNames[i]);
  }
  *count = 3;
  return 0;
}

int MODL_refit_delete_parms(MODL_refit_data* refit) {
  if (!refit) return 0;
  if (ToleranceExp(refit, 0)) {
    for (int i = 0; i < 3; ++i) {
      Vorn::EXP_expression* e = ToleranceExp(refit, i);
      // The pointer is fetched before the reference is cleared, and the reference is cleared
      // before the deletion, so the refit object does not hold the expression at that moment.
      Vorn::OM::SetReferencedObject(refit, MODL_refit_data::tol_expsAttId, i, static_cast<Vorn::OM::Object*>(nullptr));
      if (e) EXP_delete_exp(e);
    }
  }
  OM_delete_object(refit);
  return 0;
}

// An existing refit object is changed in place, and a new one is attached only once it is filled.
// Direction 1 with method 2 is also what MODL_refit_set_parm writes for u_method 2 and v_method 0.
void bc_rebuild_set_parm(bc_rebuild_option_data_s options, Vorn::FEATURE_CURVE_PARMS** parms) {
  if (!parms || !*parms) return;
  MODL_refit_data* refit = RefitOf(*parms);
  const bool fresh = refit == nullptr;
  if (fresh) refit = static_cast<MODL_refit_data*>(CM_create_object(Vorn::MODL_refit_dataClassId));
  OM_set_int(refit, MODL_refit_data::directionAttId, kCurveDirection);
  OM_set_int(refit, MODL_refit_data::methodAttId, kCurveMethod);
  OM_set_array_length(refit, MODL_refit_data::idataAttId, 3);
  OM_set_int_elem(refit, MODL_refit_data::idataAttId, 0, options.degree);
  OM_set_int_elem(refit, MODL_refit_data::idataAttId, 2, options.segments);
  if (fresh) Vorn::OM::SetReferencedSubObject(*parms, Vorn::FEATURE_CURVE_PARMS::do_refitAttId, refit);
}

// Returns 2 and leaves options untouched unless the stored object has exactly the curve direction
// and method and at least three integers.
int bc_rebuild_ask_parm(bc_rebuild_option_data_s* options, Vorn::FEATURE_CURVE_PARMS* parms) {
  const MODL_refit_data* refit = RefitOf(parms);
  if (!options || !refit || refit->direction != kCurveDirection || refit->method != kCurveMethod ||
      OM_vask_array_length(refit, MODL_refit_data::idataAttId) < 3)
    return 2;
  options->degree = OM_ask_int_elem(refit, MODL_refit_data::idataAttId, 0);
  options->segments = OM_ask_int_elem(refit, MODL_refit_data::idataAttId, 2);
  return 0;
}

int modl_prefs_rb_ask_max_degree(void) { return modl_prefs_rebuild_ask_max_degree(); }
int modl_prefs_rb_ask_max_segments(void) { return modl_prefs_rebuild_ask_max_segments(); }
void modl_prefs_rb_set_max_degree(int degree) { g_max_degree = degree; }
void modl_prefs_rb_set_max_segments(int segments) { g_max_segments = segments; }

// Fills n evenly spaced parameters, both ends included; values must have room for them. With order
// 4, four poles and knots 0,0,0,0,1,1,1,1 the range is knots[3] to knots[4], so n = 5 gives 0,
// 0.25, 0.5, 0.75, 1. A single sample is the start of the range.
int sample_bsurf_uniform(const BSURF_DATA* bs, int direction, int n, double* values) {
  if (!bs || !values || (direction != 0 && direction != 1) || n < 1 || n > 1000) return -2;
  const double* knots = direction == 0 ? bs->knots_u : bs->knots_v;
  const int count = direction == 0 ? bs->num_poles_u : bs->num_poles_v;
  const int order = direction == 0 ? bs->order_u : bs->order_v;
  // The parameter range: knot order - 1 to knot count.
  const double t0 = knots[order - 1], tn = knots[count];
  const double step = n == 1 ? 0.0 : (tn - t0) / (n - 1);
  for (int i = 0; i < n; ++i) values[i] = t0 + i * step;
  return 0;
}

// Divides each knot span into n steps. Knots 0,0,0,0,1,2,2,2,2 with order 4 have 9 - 8 + 1 = 2
// spans, so n = 2 gives 0, 0.5, 1, 1.5, 2. On success the caller receives the allocated array; on
// failure count is 0 and values is null.
int sample_n_span(const double* knots, int order, int knot_count, int n, int* count, double** values) {
  *count = 0;
  *values = nullptr;
  if (n <= 0 || !knots || knot_count <= 0 || order < 1 || knot_count < 2 * order) return -2;
  const int spans = knot_count - 2 * order + 1;
  auto* out = static_cast<double*>(SM_alloc(sizeof(double) * (static_cast<size_t>(spans) * n + 1)));
  if (!out) return -2;
  const double range = knots[knot_count - 1] - knots[0];
  int k = 0;
  out[k++] = knots[order - 1];
  for (int s = 0; s < spans; ++s) {
    const double start = knots[order - 1 + s], step = (knots[order + s] - start) / n;
    // Repeated knots give a zero step and are skipped, so count can be lower than the allocated
    // size. The test is on the step, not the span, and its negated form also skips a step that is
    // not a number.
    if (!(step > 1e-5 * range)) continue;
    // Starting at j = 1 keeps a knot shared by two spans from appearing twice; the first knot was
    // written before the loop.
    for (int j = 1; j <= n; ++j) out[k++] = start + j * step;
  }
  *count = k;
  *values = out;
  return 0;
}

}  // extern "C"
