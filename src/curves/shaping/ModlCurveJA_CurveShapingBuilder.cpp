// The curve-shaping builder: the shaped curves and their shaping points,
// point insertion, the events for the driving party, and the change
// dispatch from the builder's own settings, its selection lists and its
// constraint-point list.


#include "curves/shaping/curve_shaping_builder_internal.h"

namespace Vorn::ModlCurveJA {

ICurveShapingBuilderObserver::~ICurveShapingBuilderObserver() = default;
void ICurveShapingBuilderObserver::PreEvaluate() {}
void ICurveShapingBuilderObserver::Evaluate(unsigned int) {}
void ICurveShapingBuilderObserver::BeginEvaluateMoveData(const std::set<int>&) {}
bool ICurveShapingBuilderObserver::EvaluateMoveData(int, unsigned int, unsigned int*, Math::Point3*, Math::Vector3*,
                                                    bool&) {
  return false;
}
void ICurveShapingBuilderObserver::EndEvaluateMoveData() {}

}  // namespace Vorn::ModlCurveJA

Vorn::ModlCurve::ICurveShapingEvaluator::~ICurveShapingEvaluator() = default;

namespace Vorn::ModlCurveJA {

// --- Creation and destruction ------------------------------------------------

void CurveShapingBuilder::InitCreate(PART_part* part) {
  init_object(part);
  SELECT_OBJECT_list* specify = SELECT_OBJECT_listFactory::Create(part);
  SELECT_OBJECT_list* select = SELECT_OBJECT_listFactory::Create(part);
  specify->SetParent(this);
  select->SetParent(this);
  SetSpecifyPoints(specify);
  SetSelectCurves(select);
  ModlUtilsJA::GeometricConstraintDataManager* manager = ModlUtilsJA::GeometricConstraintDataManagerFactory::Create(part);
  manager->SetParent(this);
  SetConstraintManager(manager);
  SetQuickAim(ModlUtilsJA::QuickAimBuilderFactory::Create(part));
  SetCurveSet(OM::ObjectFactory::CreateObject(OM::SetClassId, 1, nullptr));
  SetPointShapeCurveMap(OM_tag_object_mapFactory::Create());
}

void CurveShapingBuilder::implement_destroy() {
  ShapingNotificationLock lock(this);
  if (OM::Object* map = m_pointShapeCurveMap) {
    SetPointShapeCurveMap(static_cast<OM::Object*>(nullptr));
    OM_delete_object(map);
  }
  if (OM::Object* set = m_curveSet) {
    SetCurveSet(static_cast<OM::Object*>(nullptr));
    OM_delete_object(set);
  }
  Refresh();
  for (OM::Object** slot : {&m_specifyPoints, &m_selectCurves, &m_constraintManager, &m_quickAim}) {
    OM::Object* child = *slot;
    if (!child) continue;
    if (slot == &m_specifyPoints) SetSpecifyPoints(static_cast<OM::Object*>(nullptr));
    if (slot == &m_selectCurves) SetSelectCurves(static_cast<OM::Object*>(nullptr));
    if (slot == &m_constraintManager) SetConstraintManager(static_cast<OM::Object*>(nullptr));
    if (slot == &m_quickAim) SetQuickAim(static_cast<OM::Object*>(nullptr));
    OM_delete_object(child);
  }
}

char* CurveShapingBuilder::ask_journal_class_name() {
  static const char kName[] = "GeometricUtilities.CurveShapingBuilder";
  auto* copy = static_cast<char*>(SM_alloc(sizeof kName));
  std::memcpy(copy, kName, sizeof kName);
  return copy;
}

int CurveShapingBuilder::validate_nothrow() { return 0; }

// --- Getters and plain setters ----------------------------------------------

ICurveShapingBuilderObserver* CurveShapingBuilder::GetObserver() const {
  return static_cast<ICurveShapingBuilderObserver*>(m_observer);
}
void CurveShapingBuilder::SetObserver(ICurveShapingBuilderObserver* observer) {
  OM__log(this);
  m_observer = observer;
}
SELECT_OBJECT_list* CurveShapingBuilder::GetSpecifyPoints() const {
  return dynamic_cast<SELECT_OBJECT_list*>(m_specifyPoints);
}
SELECT_OBJECT_list* CurveShapingBuilder::GetSelectCurves() const {
  return dynamic_cast<SELECT_OBJECT_list*>(m_selectCurves);
}
ModlUtilsJA::GeometricConstraintDataManager* CurveShapingBuilder::GetConstraintManager() const {
  return dynamic_cast<ModlUtilsJA::GeometricConstraintDataManager*>(m_constraintManager);
}
ModlUtilsJA::QuickAimBuilder* CurveShapingBuilder::GetQuickAim() const {
  return dynamic_cast<ModlUtilsJA::QuickAimBuilder*>(m_quickAim);
}
int CurveShapingBuilder::GetNumberOfCurves() const { return OM_vask_array_length(this, m_curvesAttId); }
ShapeCurveData* CurveShapingBuilder::GetNthCurve(int index) const {
  return dynamic_cast<ShapeCurveData*>(OM_ask_pointer_elem(this, m_curvesAttId, index));
}
int CurveShapingBuilder::GetInsertionMethod() const { return m_insertionMethod; }
int CurveShapingBuilder::GetNumber() const { return m_number; }
int CurveShapingBuilder::GetMovementMethod() const { return m_movementMethod; }
int CurveShapingBuilder::GetWCSOption() const { return m_wcsOption; }
tag_t CurveShapingBuilder::GetMovementVector() const { return m_movementVector; }
tag_t CurveShapingBuilder::GetMovementPlane() const { return m_movementPlane; }
int CurveShapingBuilder::GetStartContinuity() const { return m_startContinuity; }
int CurveShapingBuilder::GetEndContinuity() const { return m_endContinuity; }
tag_t CurveShapingBuilder::GetMasterPoint() const { return m_masterPoint; }
bool CurveShapingBuilder::HasLinearTransition() const { return m_hasLinearTransition; }
bool CurveShapingBuilder::CanMoveAlongCurve() const { return m_canMoveAlongCurve; }
bool CurveShapingBuilder::CanKeepParameterization() const { return m_canKeepParameterization; }
bool CurveShapingBuilder::IsNotificationLocked() const { return m_isNotificationLocked; }
bool CurveShapingBuilder::GetCanJournal() const { return m_canJournal; }

void CurveShapingBuilder::SetInsertionMethodPrivate(int method) { OM_set_int(this, m_insertionMethodAttId, method); }
void CurveShapingBuilder::SetNumberPrivate(int number) { OM_set_int(this, m_numberAttId, number); }
void CurveShapingBuilder::SetMovementMethodPrivate(int method) { OM_set_int(this, m_movementMethodAttId, method); }
void CurveShapingBuilder::SetCanMoveAlongCurvePrivate(bool flag) {
  OM_set_logical(this, m_canMoveAlongCurveAttId, flag);
}
void CurveShapingBuilder::SetHasLinearTransitionPrivate(bool flag) {
  OM_set_logical(this, m_hasLinearTransitionAttId, flag);
}
void CurveShapingBuilder::SetWCSOption(int option) { OM_set_int(this, m_wcsOptionAttId, option); }
void CurveShapingBuilder::SetStartContinuity(int continuity) { OM_set_int(this, m_startContinuityAttId, continuity); }
void CurveShapingBuilder::SetEndContinuity(int continuity) { OM_set_int(this, m_endContinuityAttId, continuity); }
void CurveShapingBuilder::SetCanKeepParameterization(bool flag) {
  OM_set_logical(this, m_canKeepParameterizationAttId, flag);
}
void CurveShapingBuilder::SetIsNotificationLocked(bool flag) {
  OM_set_logical(this, m_isNotificationLockedAttId, flag);
}
void CurveShapingBuilder::SetCanJournal(bool flag) { OM_set_logical(this, m_canJournalAttId, flag); }
void CurveShapingBuilder::SetEvent(int event) { OM_set_int(this, m_eventAttId, event); }
void CurveShapingBuilder::SetIsMasterPointABoundaryPoint(bool flag) {
  OM_set_logical(this, m_isMasterPointABoundaryPointAttId, flag);
}
void CurveShapingBuilder::SetMovementMethod(int method) { SetMovementMethodPrivate(method); }

// --- Notifying setters and the change dispatch --------------------------------

void CurveShapingBuilder::SetInsertionMethod(int method) {
  SetInsertionMethodPrivate(method);
  Notify(&m_insertionMethod);
}

void CurveShapingBuilder::SetNumber(int number) {
  SetNumberPrivate(number);
  Notify(&m_number);
}

void CurveShapingBuilder::SetCanMoveAlongCurve(bool flag) {
  SetCanMoveAlongCurvePrivate(flag);
  Notify(&m_canMoveAlongCurve);
}

void CurveShapingBuilder::SetHasLinearTransition(bool flag) {
  SetHasLinearTransitionPrivate(flag);
  for (int i = 0; i < GetNumberOfCurves(); ++i) GetNthCurve(i)->UpdateParentDataIfActive();
  OM_set_int(this, m_eventAttId, kShapingEventLinear);
  Notify(&m_hasLinearTransition);
}

void CurveShapingBuilder::Notify(void* changed) {
  if (m_isNotificationLocked || !changed) return;
  // The builder itself: its base keeps no observers of its own here.
  if (changed == static_cast<void*>(this)) return;
  if (changed == &m_canMoveAlongCurve || changed == &m_hasLinearTransition) {
    Rebase();
  } else if (changed == &m_insertionMethod) {
    DeleteSpecifiedPoints(false);
    DeleteAllPoints(0);
    InsertPoints();
  } else if (changed == &m_number) {
    InsertPoints();
  } else if (m_specifyPoints && changed == static_cast<void*>(GetSpecifyPoints())) {
    const SELECT_OBJECT_list* list = GetSpecifyPoints();
    if (list->Count() == 0) {
      DeleteAllPoints(0);
      return;
    }
    if (m_insertionMethod == kShapingBetweenPoints && list->Count() == 3) DeleteSpecifiedPoints(true);
    InsertPoints();
  } else if (m_selectCurves && changed == static_cast<void*>(GetSelectCurves())) {
    if (m_insertionMethod != kShapingThroughPoints) InsertPoints();
  } else if (m_constraintManager && changed == static_cast<void*>(GetConstraintManager())) {
    tag_t point = 0;
    const int event = GetConstraintManager()->GetEvent(&point);
    if (event == ModlUtilsJA::GeometricConstraintDataManager::EventAdded ||
        event == ModlUtilsJA::GeometricConstraintDataManager::EventInserted)
      AddPoint(point);
    else if (event == ModlUtilsJA::GeometricConstraintDataManager::EventRemoved)
      PostConstraintManagerDeletePoint(point);
  }
}

int CurveShapingBuilder::GetEvent() {
  const int event = m_event;
  OM_set_int(this, m_eventAttId, 0);
  return event;
}

// --- Curves ---------------------------------------------------------------------

ShapeCurveData* CurveShapingBuilder::GetCurveData(tag_t curve) const {
  for (int i = 0; i < GetNumberOfCurves(); ++i)
    if (ShapeCurveData* d = GetNthCurve(i); d && d->GetCurve() == curve) return d;
  return nullptr;
}

bool CurveShapingBuilder::IsMember(tag_t curve) const {
  return curve != 0 && ShapingCurveSet(this) && ShapingCurveSet(this)->IsMember(curve);
}

void CurveShapingBuilder::AddCurve(tag_t curve, bool insertPoints) {
  if (curve == 0 || GetCurveData(curve)) return;
  ShapeCurveData* data = ShapeCurveDataFactory::Create(curve, this);
  SetNthCurve(GetNumberOfCurves(), data);
  if (insertPoints) InsertPointsUniformOnACurve(curve, m_insertionMethod == kShapingUniform ? m_number : 1);
  ShapingCurveSet(this)->Insert(curve);
  OM_set_int(this, m_eventAttId, kShapingEventAddCurve);
  Notify(this);
}

void CurveShapingBuilder::DeleteCurve(tag_t curve) {
  ShapeCurveData* data = GetCurveData(curve);
  if (!data) return;
  for (int i = GetNumberOfCurves() - 1; i >= 0; --i)
    if (GetNthCurve(i) == data) OM_remove_elems(this, m_curvesAttId, i, 1);
  {
    ShapingNotificationLock lock(this);
    ModlUtilsJA::GeometricConstraintDataManager* manager = GetConstraintManager();
    for (int i = manager->Count() - 1; i >= 0; --i) {
      const tag_t point = manager->ItemAt(i);
      if (!data->GetPointData(point)) continue;
      ShapingPointMap(this)->Remove(point);
      manager->RemoveAt(i);
    }
    GetSelectCurves()->Remove(curve);
  }
  UPDATE_log_object_to_delete(data);
  ShapingCurveSet(this)->Remove(curve);
  OM_set_int(this, m_eventAttId, kShapingEventDeleteCurve);
  Notify(this);
}

bool CurveShapingBuilder::IsActive(tag_t curve, bool* flags) const {
  const ShapeCurveData* data = GetCurveData(curve);
  return data && data->HasActivePoints(flags);
}

bool CurveShapingBuilder::HasPoints() const {
  for (int i = 0; i < GetNumberOfCurves(); ++i)
    if (GetNthCurve(i)->GetNumberOfPoints() > 0) return true;
  return false;
}

}  // namespace Vorn::ModlCurveJA
