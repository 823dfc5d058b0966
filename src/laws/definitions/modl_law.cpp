// The stored law: accessors, the user-facing expression list, validation of
// smart spine points and their parents.

#include <cstdio>
#include <cstring>
#include <vector>

#include "document/exp.h"
#include "document/so.h"
#include "featurebase/cmcp.h"
#include "featurebase/cmcp_merge.h"
#include "featurebase/cmcp_so_ui_parents.h"
#include "featurebase/profile.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/services.h"
#include "laws/definitions/law_internal.h"
#include "laws/modl_law_rd_ini.h"
#include "vorn/MODL_law.h"
#include "vorn/ModlUtils/SmartSpinePointData.h"

namespace Vorn {

namespace {

// Grows the two caller arrays by one entry.
void append_entry(EXP_expression*** exps, char*** labels, int* count, EXP_expression* exp, char* label) {
  *exps = static_cast<EXP_expression**>(SM_realloc(*exps, sizeof(EXP_expression*) * (*count + 1)));
  *labels = static_cast<char**>(SM_realloc(*labels, sizeof(char*) * (*count + 1)));
  (*exps)[*count] = exp;
  (*labels)[*count] = label;
  // The count moves last because both reallocations and both writes use the old value: with 2
  // entries the arrays grow to 3 and slot 2 is filled.
  ++*count;
}

// Builds a numbered label as a new string from SM_sprintf. Numbers shown to the user start at 1,
// so callers pass the index plus one.
char* point_label(const char* format, int number) {
  const char* text = nat110(format);
  return SM_sprintf(text, number);
}

}  // namespace

int MODL_law::GetType() const { return type; }
// Getters read the member directly, while setters go through the object manager with the attribute
// id. New setters should keep to that path rather than assign the member.
void MODL_law::SetType(int value) { OM_set_int(this, typeAttId, value); }
double MODL_law::GetScale() const { return scale; }
void MODL_law::SetScale(double value) { OM_set_real(this, scaleAttId, value); }
CM_profile* MODL_law::GetSpine() const { return static_cast<CM_profile*>(spine); }
CM_profile* MODL_law::GetLawCV() const { return static_cast<CM_profile*>(law_cv); }
tag_t MODL_law::GetBaseLine() const { return b_line; }
int MODL_law::GetBaseDirection() const { return b_dir; }
void MODL_law::SetBaseDirection(int value) { OM_set_int(this, b_dirAttId, value); }

double MODL_law::GetTolerance(int index) const {
  // Four tolerances are stored, so 0 to 3 are the valid indices for both reading and writing.
  if (index < 0 || index >= 4) OM::ThrowIndexOutOfRange(index, 0, 4);
  return tol[index];
}

void MODL_law::SetTolerance(int index, double value) {
  if (index < 0 || index >= 4) OM::ThrowIndexOutOfRange(index, 0, 4);
  OM_set_real_elem(this, tolAttId, index, value);
}

// A missing array counts as length 0. Every index then fails the range test in GetNthExpression,
// before the null array could be read.
int MODL_law::GetNumExpressions() const { return sp_f_exps ? sp_f_exps->Length() : 0; }

EXP_expression* MODL_law::GetNthExpression(int index) const {
  const int n = GetNumExpressions();
  if (index < 0 || index >= n) OM::VariableObject::ThrowIndexOutOfRange(index, 0, n);
  // Null is a valid answer for an index in range: the slot may be empty or hold an object of
  // another class.
  return laws::AsExpression(sp_f_exps->Value(index));
}

EXP_expression* MODL_law::GetParameterExpression() const { return laws::AsExpression(law_t_equats); }
EXP_expression* MODL_law::GetFunctionExpression() const { return laws::AsExpression(law_f_equats); }
int MODL_law::GetNumSmartPoints() const { return m_smartSpinePointData ? m_smartSpinePointData->Length() : 0; }

ModlUtils::SmartSpinePointData* MODL_law::GetNthSmartPoint(int index) const {
  const int n = GetNumSmartPoints();
  if (index < 0 || index >= n) OM::VariableObject::ThrowIndexOutOfRange(index, 0, n);
  return static_cast<ModlUtils::SmartSpinePointData*>(m_smartSpinePointData->Value(index));
}

OM::PointerVla* MODL_law::GetSmartPoints() const { return m_smartSpinePointData; }
bool MODL_law::GetIsSimpleCubicAlongSpine() const { return m_isSimpleCubicAlongSpine != 0; }
void MODL_law::SetIsSimpleCubicAlongSpine(bool value) { OM_set_logical(this, m_isSimpleCubicAlongSpineAttId, value); }

// Appends to what the caller already has, so the arrays and the count must agree on entry. Which
// entries appear depends on the law type; types without a case add nothing.
void MODL_law::ModlLawAskUIExps(EXP_expression*** exps, char*** labels, int* count) {
  const int n = GetNumExpressions();
  // Unlike GetNthExpression this gives null past the end, so a type 2 law with one expression
  // lists its start value and no end value.
  auto exp_of = [&](int i) { return i < n ? GetNthExpression(i) : nullptr; };
  switch (type) {
    case 1:
      if (EXP_expression* e = exp_of(0)) append_entry(exps, labels, count, e, SM_string_copy(nat110("Constant Value")));
      break;
    case 2:
    case 3:
      if (EXP_expression* e = exp_of(0)) append_entry(exps, labels, count, e, SM_string_copy(nat110("Start Value")));
      if (EXP_expression* e = exp_of(1)) append_entry(exps, labels, count, e, SM_string_copy(nat110("End Value")));
      break;
    case 4:
    case 6:
    case 8:
    case 11:
    case 12: {
      // An empty slot still gets an entry, with a null expression, so that there is one value
      // entry per slot of the expression array.
      for (int i = 0; i < n; ++i) append_entry(exps, labels, count, exp_of(i), point_label("Point %d: Value", i + 1));
      const int m = GetNumSmartPoints();
      for (int i = 0; i < m; ++i) {
        ModlUtils::SmartSpinePointData* p = GetNthSmartPoint(i);
        // Points without a parameter expression and those of parameter type 2 have no location
        // entry. The label keeps the point's own number, so locations may read 1 and then 3.
        if (!p || !p->GetParameterExpression() || p->GetParameterType() == 2) continue;
        append_entry(exps, labels, count, p->GetParameterExpression(), point_label("Point %d: Location", i + 1));
      }
      break;
    }
    default:
      break;
  }
}

// Evaluates each smart point and removes those that fail, together with their entries in the
// parallel arrays. The error comes back only when something was dropped and fewer than two points
// remain: 3 points losing one still give 0, losing two gives the error.
int MODL_law::ValidateLawParms() {
  bool dropped = false;
  // Runs from the last point to the first, so that removing entry i does not shift the entries
  // still to be visited.
  for (int i = GetNumSmartPoints() - 1; i >= 0; --i) {
    ModlUtils::SmartSpinePointData* p = GetNthSmartPoint(i);
    if (!p) continue;
    double scratch = 0.0;
    // The evaluated value is not used; a zero return says that the evaluation went through, and
    // the point is kept. Reporting is turned off because a failure is an expected outcome here.
    if (Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] { p->EvaluateNormalisedParameter(&scratch); },
                                         {.reports = Vorn::Error::reports_none}) == 0)
      continue;
    // The parallel arrays may be shorter than the list of smart points, so each removal first
    // checks that the array reaches that far.
    auto drop = [&](OM::AttributeId att, int index, int count) {
      if (index + count <= OM_vask_array_length(this, att)) OM_remove_elems(this, att, index, count);
    };
    drop(m_smartSpinePointDataAttId, i, 1);
    drop(sp_t_valsAttId, i, 1);
    drop(sp_f_valsAttId, i, 1);
    drop(sp_f_expsAttId, i, 1);
    // Spine points are stored as three coordinates each, so point 2 takes up elements 6 to 8.
    drop(sp_pntsAttId, 3 * i, 3);
    if (type == 8) drop(sp_f_typeAttId, i, 1);
    OM_set_int(this, n_f_valAttId, n_f_val - 1);
    // The point is deleted after its slot has been removed, so the array does not refer to a
    // deleted object.
    OM_delete_object(p);
    dropped = true;
  }
  return dropped && n_f_val < 2 ? MODL_LAW_ERR_points_dropped : 0;
}

// The spine is read from the first smart point alone; the others are not compared with it.
SC_section* MODL_law::GetSmartSpinePointsSpine() {
  if (GetNumSmartPoints() == 0) return nullptr;
  ModlUtils::SmartSpinePointData* first = GetNthSmartPoint(0);
  if (!first || first->GetSpine() == 0) return nullptr;
  return laws::SectionOfTag(first->GetSpine());
}

// Hands the caller an array of the nonzero point tags. Null entries and zero tags are skipped, so
// position k in the result need not be smart point k. With no tags at all the outputs stay 0 and
// null.
void MODL_law::GetSmartSpinePointDataPoints(int* n, tag_t** points) {
  *n = 0;
  *points = nullptr;
  const int m = GetNumSmartPoints();
  if (m == 0) return;
  // Sized for the largest possible result and held by the array holder until it is shrunk to the k
  // tags found.
  PoolArray<tag_t> out(static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * m)));
  int k = 0;
  for (int i = 0; i < m; ++i)
    if (ModlUtils::SmartSpinePointData* p = GetNthSmartPoint(i))
      if (tag_t t = p->GetSmartPoint()) out[k++] = t;
  if (k == 0) return;
  *points = static_cast<tag_t*>(SM_realloc(out.release(), sizeof(tag_t) * k));
  *n = k;
}

// Collects the parents of all smart points in a list of its own and merges that into the caller's
// list in one step, then frees the list.
void MODL_law::GetSOUIParentOfSmartPoints(tag_t owner, char* label, int* count, CMCP_parent_select_c** parents) {
  int n = 0;
  PoolArray<tag_t> points;
  GetSmartSpinePointDataPoints(&n, points.out());
  CMCP_parent_select_c* temp = nullptr;
  int temp_count = 0;
  for (int i = 0; i < n; ++i)
    CMCP_ask_so_ui_parents(points[i], owner, true, label, SO_IsSoInternal(points[i]), -1, -1, &temp, &temp_count);
  CMCP_MergeAndReplace(parents, count, temp, temp_count);
  CMCP_free_cmcp_parent_select_array(temp, temp_count);
}

// Deletes the expressions in the law's value list.
void MODL_law::implement_destroy() {
  const int n = GetNumExpressions();
  for (int i = 0; i < n; ++i) {
    EXP_expression* e = laws::AsExpression(sp_f_exps->Value(i));
    if (!e) continue;
    // The slot is cleared before the expression is deleted, so the law no longer points at it
    // during the deletion.
    OM_set_pointer_elem(this, sp_f_expsAttId, i, nullptr);
    EXP_delete_exp(e);
  }
  if (sp_f_exps) OM_set_array_length(this, sp_f_expsAttId, 0);
}

}  // namespace Vorn
