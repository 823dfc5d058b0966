// Smart spine points: associative locations of law points along a spine.

#include <cmath>
#include <cstring>

#include "document/exp.h"
#include "document/so.h"
#include "document/update.h"
#include "document/part.h"
#include "featurebase/cmcp.h"
#include "featurebase/cmcp_so_ui_parents.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/services.h"
#include "laws/definitions/law_internal.h"
#include "ledger/undo.h"
#include "laws/modl_law_rd_ini.h"
#include "numerics/scale.h"
#include "shapeutil/on_path.h"
#include "vorn/ModlUtils/SmartSpinePointData.h"

namespace Vorn::ModlUtils {

namespace {

// Holds a location on a spine as references to the spine, an optional smart point and an
// expression, with a type that tells how the expression's value is read.
// EvaluateNormalisedParameter turns these into a fraction of the spine, directly where it can and
// otherwise through a temporary path builder. Dependency and AskUIParents report the referenced
// objects, and implement_destroy lets go of them.
constexpr int kNotThisClass = 690000;

// The caller finds the new entry at index *count - 1 and can fill in its remaining fields there.
void new_entry(CMCP_parent_select_c** parents, int* count, tag_t tag, const char* label) {
  PoolArray<char> text(SM_sprintf("%s", nat110(label)));
  CMCP_append_ui_parent(parents, count, tag, text.get());
}

// Releases a referenced entity nothing else refers to any more.
void release_entity(tag_t tag) {
  // The caller must drop its own reference first, or the count would still include it and the
  // entity would stay. Tag 0 is ignored.
  OM_object_t* object = tag ? TAG_ask_pointer_of_tag(tag) : nullptr;
  if (object && OM_count_referencing_top_objects(object, OM::ObjectClassId) == 0) UPDATE_log_entity_to_delete(tag);
}

}  // namespace

int SmartSpinePointData::GetParameterType() const { return m_parameterType; }
void SmartSpinePointData::SetParameterType(int value) { OM_set_int(this, m_parameterTypeAttId, value); }
EXP_expression* SmartSpinePointData::GetParameterExpression() const {
  return laws::AsExpression(m_parameterExpression);
}
tag_t SmartSpinePointData::GetSpine() const { return m_spine; }
tag_t SmartSpinePointData::GetSmartPoint() const { return m_smartPoint; }

// Writes a fraction, so 100 percent becomes 1.0. A missing expression counts as the value 0, while
// a missing spine raises an error.
int SmartSpinePointData::EvaluateNormalisedParameter(double* out) {
  if (m_spine == 0)
    ERROR_raise("ModlUtils_SmartSpinePointData", __LINE__, MODL_LAW_ERR_no_spine,
                "The curve supplied is invalid for a law definition.");
  EXP_expression* exp = GetParameterExpression();
  const double value = exp ? EXP_ask_value_of_exp(exp) : 0.0;
  const double tol = EQ_ask_number_tolerance();
  // For type 1 only the two ends are taken directly: 0 gives 0.0 and 100 gives 1.0 within the
  // tolerance. A value such as 50 has to be measured by the builder below.
  if (m_parameterType == 1 && (std::fabs(value) <= tol || std::fabs(value - 100.0) <= tol)) {
    *out = value * 0.01;
    return 0;
  }
  // Type 3 is converted directly over its whole range: 25 gives 0.25.
  if (m_parameterType == 3) {
    *out = value * 0.01;
    return 0;
  }
  // Measured along the spine by a builder that the undo mark discards.
  const bool percent = m_smartPoint ? !(exp && EXP_is_number_type(exp)) : m_parameterType != 0;
  int error = 0;
  // The mark has to be set before the builder is created, so that undoing to it removes the
  // builder as well.
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(UNDO_WB_visible, "SmartSpinePointData_Evaluator", &error);
  // With a smart point the percent flag is on unless the expression is of number type; without one
  // it is on for every type but 0.
  OnPathDimBuilder* builder = OnPathDimBuilderFactory::New(exp, m_spine, false, percent, false);
  builder->SetPathEvaluator(AlongSpineEvaluatorFactory::Create(m_spine));
  if (m_smartPoint) builder->SetThroughPoint(m_smartPoint);
  const bool former = builder->IsValueAsParameterAvailable();
  // Switched on before GetValue is called; the former setting is kept for the case where no undo
  // restores it.
  builder->SetValueAsParameterAvailable(true);
  *out = builder->GetValue() * 0.01;
  // The value has been read by now, because the builder does not survive the undo. Without a
  // usable mark the flag is put back by hand and the builder is logged for deletion.
  if (mark != 0 && error == 0) {
    UNDO_WB_undo_to_mark(mark, "SmartSpinePointData_Evaluator");
    UNDO_WB_delete_to_mark(mark, "SmartSpinePointData_Evaluator");
  } else {
    builder->SetValueAsParameterAvailable(former);
    UPDATE_log_object_to_delete(builder);
  }
  return 0;
}

// The copy is given this object's own expression, smart point and spine; none of them is cloned
// here.
SmartSpinePointData* SmartSpinePointData::CopyParms() {
  auto* copy = static_cast<SmartSpinePointData*>(OM_create_object(SmartSpinePointDataClassId));
  copy->SetParameterExpression(m_parameterExpression);
  copy->SetParameterType(m_parameterType);
  copy->SetSmartPoint(m_smartPoint);
  copy->SetSpine(m_spine);
  return copy;
}

int SmartSpinePointData::AskUIParents(CMCP_parent_select_c** parents, int* count) {
  // An object of a derived class is refused with 690000 and the list stays as it was.
  if (GetClassId() != ThisClassId) return kNotThisClass;
  bool listed = false;
  // A spine that is already in the caller's list, matched by tag, is not added again.
  for (int i = 0; i < *count && !listed; ++i) listed = m_spine != 0 && (*parents)[i].tag == m_spine;
  if (m_spine && !listed) {
    new_entry(parents, count, m_spine, "Parent Spine");
    // Taken only after the append, since new_entry receives the array by address and may replace
    // it.
    CMCP_parent_select_c* e = &(*parents)[*count - 1];
    e->selection[0] = 207;
    e->selection[1] = 5;
    e->selection[2] = 2;
    if (OM_object_t* spine = TAG_ask_pointer_of_tag(m_spine)) e->collectorClass = OM_ask_object_class(spine);
  }
  if (m_smartPoint && SO_is_so(m_smartPoint)) {
    PoolArray<char> label(SM_sprintf("%s", nat110("SO parent")));
    CMCP_ask_so_ui_parents(m_smartPoint, CONTEXT_ask_work_part(), false, label.get(), SO_IsSoInternal(m_smartPoint),
                           -1, -1, parents, count);
  }
  return 0;
}

// A null set is accepted and gives 0, as does every other path.
int SmartSpinePointData::Dependency(OM::Set* set) {
  if (!set) return 0;
  laws::AddSectionBuilderDependency(m_spine, set);
  if (m_smartPoint) {
    OM_insert_into_tag_set(set, m_smartPoint);
    if (SO_is_so(m_smartPoint)) {
      int n = 0;
      PoolArray<tag_t> tags;
      // The smart point's own parents join the set too. If they cannot be read, the point alone
      // stays in it.
      if (SO_ask_parent_tags(m_smartPoint, 0, &n, tags.out()) == 0)
        for (int i = 0; i < n; ++i) OM_insert_into_tag_set(set, tags[i]);
    }
  }
  return 0;
}

void SmartSpinePointData::implement_destroy() {
  if (auto* exp = GetParameterExpression()) {
    SetParameterExpression(nullptr);
    EXP_delete_exp(exp);
  }
  // The tag is kept in a local because SetSpine(0) clears the member. Clearing comes before the
  // release so that this object no longer counts as a reference; the smart point below follows the
  // same order.
  if (const tag_t spine = m_spine) {
    SetSpine(0);
    release_entity(spine);
  }
  if (const tag_t point = m_smartPoint) {
    SetSmartPoint(0);
    release_entity(point);
  }
}

}  // namespace Vorn::ModlUtils
