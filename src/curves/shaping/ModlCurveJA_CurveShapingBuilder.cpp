// The curve-shaping builder: the shaped curves and their shaping points,
// point insertion, the events for the driving party, and the change
// dispatch from the builder's own settings, its selection lists and its
// constraint-point list.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "curves/shaping/curve_shaping_builder_observer.h"
#include "curves/shaping/curve_shaping_evaluator.h"
#include "docshape/geometric_constraint_data_manager.h"
#include "docshape/quick_aim_builder.h"
#include "docshape/smart_constraint.h"
#include "document/es.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/select_object_list.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/tag_object_map.h"
#include "numerics/layouts.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "curves/shaping/procedural_displacement_curve_factory.h"
#include "reckon/curve.h"
#include "reckon/curve_shaping_data.h"
#include "reckon/entity.h"
#include "shapes/dirr_axis_queries.h"
#include "curves/shaping/shape_curve_geometry.h"
#include "visual/view_matrix.h"
#include "vorn/ModlCurveJA/CurveShapingBuilder.h"
#include "vorn/ModlCurveJA/ShapeCurveData.h"
#include "vorn/ModlCurveJA/ShapeCurvePoint.h"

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

namespace {

enum ShapingInsertion { kShapingUniform = 0, kShapingThroughPoints = 1, kShapingBetweenPoints = 2 };
enum ShapingMovement { kShapingWcs = 0, kShapingView = 1, kShapingVector = 2, kShapingPlane = 3, kShapingNormal = 4 };
enum ShapingEvent {
  kShapingEventActivePoints = 1,
  kShapingEventDeformAlong = 2,
  kShapingEventParameter = 3,
  kShapingEventDeform = 4,
  kShapingEventInsert = 5,
  kShapingEventDelete = 6,
  kShapingEventAddCurve = 7,
  kShapingEventDeleteCurve = 8,
  kShapingEventLinear = 9,
};
constexpr double kShapingRangeTol = 1e-10;
constexpr int kShapingUpdateOption = 1;

// A smart-point utility object for one operation, deleted at its end.
struct ShapingSmartDeleter {
  void operator()(ModlUtils::SmartConstraint* s) const { OM_delete_object(s); }
};
using ShapingSmartHolder = std::unique_ptr<ModlUtils::SmartConstraint, ShapingSmartDeleter>;
constexpr double kShapingUnitTol = 1e-10;

// Sets the builder's notification lock for a scope, restoring the old state.
class ShapingNotificationLock {
 public:
  explicit ShapingNotificationLock(CurveShapingBuilder* b) : m_builder(b), m_was(b->IsNotificationLocked()) {
    b->SetIsNotificationLocked(true);
  }
  ~ShapingNotificationLock() { m_builder->SetIsNotificationLocked(m_was); }
  ShapingNotificationLock(const ShapingNotificationLock&) = delete;
  ShapingNotificationLock& operator=(const ShapingNotificationLock&) = delete;

 private:
  CurveShapingBuilder* m_builder;
  bool m_was;
};

OM_tag_object_map* ShapingPointMap(const CurveShapingBuilder* b) {
  return dynamic_cast<OM_tag_object_map*>(b->m_pointShapeCurveMap);
}
OM::Set* ShapingCurveSet(const CurveShapingBuilder* b) { return dynamic_cast<OM::Set*>(b->m_curveSet); }

struct ShapingCurveRange {
  CurveRecord record;
  double limits[2] = {0.0, 1.0};
  double length = 0.0;
  bool periodic = false;
};

// The curve's evaluator, parameter range, length and periodicity.
bool ShapingRangeOf(tag_t curve, ShapingCurveRange* out) {
  if (curve == 0) return false;
  out->record.reset(evcrvu(curve));
  if (!out->record || evcrvp(out->record.get(), out->limits) != 0 || !(out->limits[1] > out->limits[0]))
    return false;
  double partial = 0.0;
  if (!ShapeCurveLengths(out->record.get(), 1.0, &partial, &out->length)) return false;
  CurveRecord b = ShapeCurveAsBCurve(curve);
  const auto* data = static_cast<const BCURVE_DATA*>(b->data);
  out->periodic = data && data->periodic == 1;
  return true;
}

// Fraction of the curve's length from its start to the point.
bool ShapingFractionOf(tag_t point, tag_t curve, double* fraction) {
  double t = 0.0;
  if (!ShapePointOnCurve(point, curve, &t)) return false;
  CurveRecord record(evcrvu(curve));
  double partial = 0.0, whole = 0.0;
  if (!ShapeCurveLengths(record.get(), t, &partial, &whole) || !(whole > 0.0)) return false;
  *fraction = partial / whole;
  return true;
}

// The view's axes as a frame's rows; false when the display has no such view.
bool ShapingViewFrame(tag_t view, Math::Frame* frame) {
  return DSS_VIEW_ask_3x3(view, frame->axes) == 0;
}

}  // namespace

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

// --- Point insertion --------------------------------------------------------------

void CurveShapingBuilder::GetInsertionParameters(tag_t curve, double startLength, double, double step, int count,
                                                 std::vector<double>& out) const {
  out.clear();
  CurveRecord record(curve ? evcrvu(curve) : nullptr);
  double limits[2];
  if (!record || evcrvp(record.get(), limits) != 0) return;
  EV_arclrepar_s repar{};
  const bool filled = ev_fill_arclrepar(record.get(), limits[0], limits[1] - limits[0], &repar) == 0;
  const PoolArray<double> params(repar.params), lengths(repar.lengths);
  if (!filled) return;
  for (int i = 0; i < count; ++i) {
    double t = 0.0;
    if (ev_cv_par_by_arcl(record.get(), &repar, startLength + i * step, &t) != 0) {
      out.clear();
      return;
    }
    if (t < limits[0] - kShapingRangeTol) t = limits[0];
    if (t > limits[1] + kShapingRangeTol) t = limits[1];
    out.push_back(t);
  }
}

void CurveShapingBuilder::AddPoints(tag_t curve, const std::vector<double>& parameters) {
  const ShapeCurveData* data = GetCurveData(curve);
  if (!data)
    ERROR_raise(__FILE__, __LINE__, ModlCurve::CURVE_SHAPING_ERR_not_shaped, "The curve is not shaped here.");
  CurveRecord record(evcrvu(curve));
  double limits[2];
  if (!record || evcrvp(record.get(), limits) != 0 || !(limits[1] > limits[0])) return;
  const ShapingSmartHolder smart(ModlUtils::SmartConstraintFactory::Create(curve, kShapingUpdateOption));
  for (double t : parameters) {
    double at[3];
    if (evcrve(record.get(), 0, t, at) != 0) continue;
    if (!data->CanAddPoint(Math::Point3{at[0], at[1], at[2]})) continue;
    const tag_t point = smart->CreatePointOnCurve(curve, (t - limits[0]) / (limits[1] - limits[0]));
    if (point == 0) continue;
    // The manager reports the new item, which registers the point.
    GetConstraintManager()->Append(point, curve, true);
  }
}

void CurveShapingBuilder::AddPoint(tag_t point) {
  // Only smart points defined on a curve are shaping points.
  const tag_t curve = ShapeSmartPointCurve(point, nullptr);
  if (curve == 0) return;
  ShapeCurveData* data = GetCurveData(curve);
  if (!data)
    ERROR_raise(__FILE__, __LINE__, ModlCurve::CURVE_SHAPING_ERR_not_shaped, "The point's curve is not shaped here.");
  data->AddPoint(point);
  ShapingPointMap(this)->Insert(point, data);
}

void CurveShapingBuilder::InsertPoints() {
  Rebase();
  switch (m_insertionMethod) {
    case kShapingUniform:
      InsertPointsUniform();
      break;
    case kShapingThroughPoints:
      InsertPointsThroughPoint();
      break;
    case kShapingBetweenPoints:
      InsertPointsBetweenPoints();
      break;
    default:
      break;
  }
  OM_set_int(this, m_eventAttId, kShapingEventInsert);
}

void CurveShapingBuilder::InsertPointsUniformOnACurve(tag_t curve, int count) {
  ShapingCurveRange range;
  if (!ShapingRangeOf(curve, &range)) return;
  const int c = range.periodic ? count : count - 1;
  const double start = c <= 0 ? range.length / 2.0 : 0.0;
  const double step = c <= 0 ? 0.0 : range.length / c;
  std::vector<double> parameters;
  GetInsertionParameters(curve, start, range.limits[0], step, count, parameters);
  DeleteAllPoints(curve);
  AddPoints(curve, parameters);
}

void CurveShapingBuilder::InsertPointsUniform() {
  std::vector<tag_t> curves = GetSelectCurves()->Tags();
  if (curves.empty())
    for (int i = 0; i < GetNumberOfCurves(); ++i) curves.push_back(GetNthCurve(i)->GetCurve());
  for (tag_t curve : curves) InsertPointsUniformOnACurve(curve, m_number);
}

namespace {

// A specified point lies on a curve when it lies on a shaped curve.
tag_t ShapingCurveOfSpecifiedPoint(const CurveShapingBuilder* b, tag_t point) {
  for (int i = 0; i < b->GetNumberOfCurves(); ++i) {
    const tag_t curve = b->GetNthCurve(i)->GetCurve();
    if (ShapePointOnCurve(point, curve, nullptr)) return curve;
  }
  return 0;
}

}  // namespace

void CurveShapingBuilder::InsertPointsThroughPoint() {
  const SELECT_OBJECT_list* list = GetSpecifyPoints();
  if (!list || list->Count() == 0) return;
  const tag_t point = list->At(list->Count() - 1);
  const tag_t own = ShapingCurveOfSpecifiedPoint(this, point);
  double t = 0.0, fraction = 0.0;
  if (own == 0 || !ShapePointOnCurve(point, own, &t) || !ShapingFractionOf(point, own, &fraction)) return;
  // A curve that is not shaped here is reported and gets no points; every
  // other failure goes on.
  const Error::CatchPolicy notShaped{[](int code) { return code != ModlCurve::CURVE_SHAPING_ERR_not_shaped; }};
  if (Error::report_and_continue(__FILE__, __LINE__, [&] {
        const CurveRecord record(evcrvu(own));
        AddPoints(own, {ShapeCurveParameter(record.get(), t)});
      }, notShaped) != 0)
    return;
  for (tag_t curve : GetSelectCurves()->Tags()) {
    ShapingCurveRange range;
    if (!ShapingRangeOf(curve, &range)) continue;
    std::vector<double> parameters;
    GetInsertionParameters(curve, fraction * range.length, range.limits[0], 0.0, 1, parameters);
    AddPoints(curve, parameters);
  }
}

void CurveShapingBuilder::InsertPointsBetweenPoints() {
  const SELECT_OBJECT_list* list = GetSpecifyPoints();
  if (!list || list->Count() == 0) return;
  if (list->Count() != 2) {
    DeleteAllPoints(0);
    return;
  }
  const tag_t a = list->At(0), b = list->At(1);
  const tag_t curveA = ShapingCurveOfSpecifiedPoint(this, a), curveB = ShapingCurveOfSpecifiedPoint(this, b);
  double fA = 0.0, fB = 0.0;
  if (curveA == 0 || curveB == 0 || !ShapingFractionOf(a, curveA, &fA) || !ShapingFractionOf(b, curveB, &fB)) return;
  if (fA > fB) std::swap(fA, fB);
  std::vector<tag_t> curves = GetSelectCurves()->Tags();
  if (curves.empty()) {
    for (int i = 0; i < GetNumberOfCurves(); ++i) curves.push_back(GetNthCurve(i)->GetCurve());
  } else {
    bool added = false;
    for (tag_t c : {curveA, curveB}) {
      bool listed = false;
      for (tag_t s : curves) listed = listed || s == c;
      if (!listed) {
        curves.push_back(c);
        added = true;
      }
    }
    if (added) std::sort(curves.data(), curves.data() + curves.size());
  }
  const int m = m_number;
  for (tag_t curve : curves) {
    ShapingCurveRange range;
    if (!ShapingRangeOf(curve, &range)) continue;
    const double L = range.length;
    const double step = m < 2 ? 0.0 : (fB - fA) * L / (range.periodic ? m : m - 1);
    const double start = m < 2 ? (fA + fB) * L / 2.0 : fA * L;
    std::vector<double> parameters;
    GetInsertionParameters(curve, start, range.limits[0], step, m, parameters);
    DeleteAllPoints(curve);
    AddPoints(curve, parameters);
  }
}

// --- Point removal ------------------------------------------------------------------

void CurveShapingBuilder::PostConstraintManagerDeletePoint(tag_t point) {
  OM_tag_object_map* map = ShapingPointMap(this);
  if (auto* data = map ? static_cast<ShapeCurveData*>(map->Find(point)) : nullptr) {
    map->Remove(point);
    data->DeletePoint(point);
  }
  OM_set_int(this, m_eventAttId, kShapingEventDelete);
}

void CurveShapingBuilder::DeleteAllPoints(tag_t curve) {
  ShapingNotificationLock lock(this);
  ModlUtilsJA::GeometricConstraintDataManager* manager = GetConstraintManager();
  if (curve != 0) {
    if (ShapeCurveData* data = GetCurveData(curve)) {
      std::vector<unsigned> points;
      data->GetPoints(points);
      std::sort(points.data(), points.data() + points.size());
      for (tag_t point : points) {
        manager->RemoveAt(manager->Find(point));
        ShapingPointMap(this)->Remove(point);
      }
      data->DeleteAllPoints();
    }
  } else {
    for (int i = manager->Count() - 1; i >= 0; --i) {
      ShapingPointMap(this)->Remove(manager->ItemAt(i));
      manager->RemoveAt(i);
    }
    for (int i = 0; i < GetNumberOfCurves(); ++i) GetNthCurve(i)->DeleteAllPoints();
  }
  OM_set_int(this, m_eventAttId, kShapingEventDelete);
}

void CurveShapingBuilder::DeleteSpecifiedPoints(bool keepNewest) {
  SELECT_OBJECT_list* list = GetSpecifyPoints();
  if (!list) return;
  ShapingNotificationLock lock(this);
  std::vector<tag_t> out;
  const std::vector<tag_t> held = list->Tags();
  if (keepNewest) {
    if (held.size() > 1) out.push_back(held[0]);
    if (held.size() > 2) out.push_back(held[1]);
  } else {
    out = held;
  }
  // Only points the picking made are the builder's to delete.
  std::vector<tag_t> made;
  for (tag_t p : out)
    if (list->IsMadeByPicking(p)) made.push_back(p);
  for (tag_t p : out) list->Remove(p);
  for (tag_t p : made) UPDATE_log_entity_to_delete(p);
}

void CurveShapingBuilder::Refresh() {
  ShapingNotificationLock lock(this);
  if (OM_tag_object_map* map = ShapingPointMap(this); map && map->Size() > 0) {
    SetPointShapeCurveMap(OM_tag_object_mapFactory::Create());
    OM_delete_object(map);
  }
  if (OM::Set* set = ShapingCurveSet(this); set && set->Size() > 0) {
    set->Clear();
    if (GetSelectCurves()) GetSelectCurves()->Clear();
  }
  for (int i = GetNumberOfCurves() - 1; i >= 0; --i) {
    ShapeCurveData* data = GetNthCurve(i);
    OM_remove_elems(this, m_curvesAttId, i, 1);
    if (data) UPDATE_log_object_to_delete(data);
  }
  if (GetConstraintManager()) GetConstraintManager()->RemoveAll();
  DeleteSpecifiedPoints(false);
}

// --- Activity, parameters and deformation --------------------------------------------

void CurveShapingBuilder::SetActivePoints(int count, const tag_t* points, tag_t masterPoint) {
  std::vector<unsigned> active;
  for (int i = 0; i < count; ++i)
    if (points[i] != 0) active.push_back(points[i]);
  if (masterPoint != 0) active.push_back(masterPoint);
  SetMasterPoint(masterPoint);
  bool found = false, atEnd = false;
  for (int i = 0; i < GetNumberOfCurves() && !found; ++i) {
    const ShapeCurvePoint* p = masterPoint ? GetNthCurve(i)->GetPointData(masterPoint) : nullptr;
    if (!p) continue;
    found = true;
    atEnd = std::fabs(p->GetParameter()) <= kShapingRangeTol || std::fabs(p->GetParameter() - 1.0) <= kShapingRangeTol;
  }
  if (found && m_hasLinearTransition && atEnd != static_cast<bool>(m_isMasterPointABoundaryPoint)) Rebase();
  OM_set_logical(this, m_isMasterPointABoundaryPointAttId, atEnd);
  for (int i = 0; i < GetNumberOfCurves(); ++i) GetNthCurve(i)->SetActivePoints(active);
  OM_set_int(this, m_eventAttId, kShapingEventActivePoints);
  Notify(this);
}

void CurveShapingBuilder::ApplyParameterValue(tag_t sourcePoint, int count, const tag_t* destinationPoints) {
  OM_tag_object_map* map = ShapingPointMap(this);
  const auto* source = map ? static_cast<ShapeCurveData*>(map->Find(sourcePoint)) : nullptr;
  if (!source) return;
  Rebase();
  double fraction = 0.0;
  if (!source->GetPercentArcLength(sourcePoint, fraction)) return;
  const ShapingSmartHolder smart(ModlUtils::SmartConstraintFactory::Create(source->GetCurve(), kShapingUpdateOption));
  for (int i = 0; i < count; ++i) {
    auto* target = static_cast<ShapeCurveData*>(map->Find(destinationPoints[i]));
    double u = 0.0;
    if (!target || !target->GetParameterAtPercentArcLength(fraction, u)) continue;
    const tag_t replacement = smart->CreatePointOnCurve(target->GetCurve(), u);
    if (replacement == 0) continue;
    if (!smart->RedefinePoint(destinationPoints[i], replacement)) {
      UPDATE_log_entity_to_delete(replacement);
      continue;
    }
    smart->UpdatePoint(destinationPoints[i]);
    if (ShapeCurvePoint* p = target->GetPointData(destinationPoints[i])) p->SetParameter(u);
  }
  OM_set_int(this, m_eventAttId, kShapingEventParameter);
  Notify(this);
}

void CurveShapingBuilder::Deform() {
  OM_set_int(this, m_eventAttId, m_canMoveAlongCurve ? kShapingEventDeformAlong : kShapingEventDeform);
  Notify(this);
}

void CurveShapingBuilder::Rebase() {
  ICurveShapingBuilderObserver* observer = GetObserver();
  if (!observer) return;
  observer->PreEvaluate();
  for (int i = 0; i < GetNumberOfCurves(); ++i) {
    ShapeCurveData* data = GetNthCurve(i);
    observer->Evaluate(data->GetCurve());
    data->Rebase();
  }
}

void CurveShapingBuilder::GetShapingData(std::vector<ModlCurve::CurveShapingData*>& out, bool onlyActive) const {
  for (int i = 0; i < GetNumberOfCurves(); ++i)
    if (ModlCurve::CurveShapingData* record = GetNthCurve(i)->GetShapingData(onlyActive)) out.push_back(record);
}

void CurveShapingBuilder::SetDeformedCurve(tag_t curve, BCURVE_DATA* data) {
  if (ShapeCurveData* d = GetCurveData(curve); d && data) d->SetDeformedCurve(data);
}

void CurveShapingBuilder::UpdatePostDeformation() {
  ICurveShapingBuilderObserver* observer = GetObserver();
  for (int i = 0; i < GetNumberOfCurves(); ++i) {
    ShapeCurveData* data = GetNthCurve(i);
    if (!data->HasActivePoints(nullptr)) {
      if (observer) observer->Evaluate(data->GetCurve());
      data->UpdateSOPoints();
    } else if (m_hasLinearTransition) {
      data->UpdateSOPoints();
    }
  }
}

// The curve entities carry their own display: nothing is cached here.
void CurveShapingBuilder::RegenerateCurveDisplay() {}

void CurveShapingBuilder::UpdateContinuities() {
  for (int i = 0; i < GetNumberOfCurves(); ++i) GetNthCurve(i)->UpdateParentData();
}

void CurveShapingBuilder::UpdateCanKeepParameterization() {
  for (int i = 0; i < GetNumberOfCurves(); ++i) GetNthCurve(i)->SetCanKeepParameterization(m_canKeepParameterization);
}

// --- Points, orientation and movement --------------------------------------------------

bool CurveShapingBuilder::GetPointLocation(int index, Math::Point3& location) const {
  const tag_t point = GetConstraintManager() ? GetConstraintManager()->ItemAt(index) : 0;
  double at[3];
  if (!ShapePointLocation(point, at)) return false;
  location = Math::Point3{at[0], at[1], at[2]};
  return true;
}

tag_t CurveShapingBuilder::GetCurve(tag_t point, double* parameter) const {
  OM_tag_object_map* map = ShapingPointMap(this);
  const auto* data = map && point ? static_cast<ShapeCurveData*>(map->Find(point)) : nullptr;
  if (!data) return 0;
  if (parameter) *parameter = data->GetParameter(point);
  return data->GetCurve();
}

void CurveShapingBuilder::GetDisplayOrientation(const std::vector<tag_t>& points,
                                                std::vector<Math::Frame>& matrices) const {
  std::map<tag_t, CurveRecord> cache;
  for (tag_t point : points) {
    double s = 0.0;
    const tag_t curve = GetCurve(point, &s);
    auto it = cache.find(curve);
    if (it == cache.end()) it = cache.emplace(curve, CurveRecord(curve ? evcrvu(curve) : nullptr)).first;
    double d[6] = {0, 0, 0, 1, 0, 0}, x[3] = {1, 0, 0}, length = 0.0;
    if (it->second) evcrve(it->second.get(), 1, ShapeCurveParameter(it->second.get(), s), d);
    if (VEC3_unitize(d + 3, kShapingUnitTol, &length, x) != 0) x[0] = 1.0, x[1] = x[2] = 0.0;
    Math::Frame frame{};
    std::memcpy(frame.x(), x, sizeof x);
    VEC3_ask_perpendicular(frame.x(), frame.y());
    Math::cross(frame.x(), frame.y(), frame.z());
    matrices.push_back(frame);
  }
}

void CurveShapingBuilder::BeginEvaluateMoveData(const std::set<int>& indices) {
  if (ICurveShapingBuilderObserver* observer = GetObserver()) observer->BeginEvaluateMoveData(indices);
}

void CurveShapingBuilder::EndEvaluateMoveData() {
  if (ICurveShapingBuilderObserver* observer = GetObserver()) observer->EndEvaluateMoveData();
}

bool CurveShapingBuilder::EvaluateMoveData(int index, tag_t view, tag_t* curve, Math::Point3* origin,
                                           Math::Vector3* direction, bool& isPlaneNormal) {
  if (ICurveShapingBuilderObserver* observer = GetObserver();
      observer && observer->EvaluateMoveData(index, view, curve, origin, direction, isPlaneNormal))
    return true;
  *curve = 0;
  const tag_t point = GetConstraintManager()->ItemAt(index);
  double s = 0.0;
  const tag_t onCurve = GetCurve(point, &s);
  if (m_canMoveAlongCurve) {
    *curve = onCurve;
    return true;
  }
  double at[3] = {0, 0, 0};
  ShapePointLocation(point, at);
  *origin = Math::Point3{at[0], at[1], at[2]};
  auto give = [&](const double v[3], bool normal) {
    *direction = Math::Vector3{v[0], v[1], v[2]};
    isPlaneNormal = normal;
    return true;
  };
  Math::Frame frame{};
  switch (m_movementMethod) {
    case kShapingWcs: {
      WCS_ask_matrix(frame.axes);
      const double* rows[3] = {frame.x(), frame.y(), frame.z()};
      if (m_wcsOption >= 0 && m_wcsOption <= 2) return give(rows[m_wcsOption], false);
      if (m_wcsOption >= 3 && m_wcsOption <= 5) return give(rows[m_wcsOption - 3], true);
      return false;
    }
    case kShapingView:
      return ShapingViewFrame(view, &frame) && give(frame.z(), true);
    case kShapingVector: {
      double v[3];
      return m_movementVector != 0 && AXIS_ask_direction(m_movementVector, v) == 0 && give(v, false);
    }
    case kShapingPlane: {
      double o[3], n[3];
      return m_movementPlane != 0 && ES_ask_plane_data(m_movementPlane, o, n) == 0 && give(n, true);
    }
    case kShapingNormal: {
      CurveRecord record(onCurve ? evcrvu(onCurve) : nullptr);
      double d[9];
      if (!record || evcrve(record.get(), 2, ShapeCurveParameter(record.get(), s), d) != 0) return false;
      const double* d1 = d + 3;
      const double* d2 = d + 6;
      double t[3], length = 0.0, dir[3] = {0, 0, 0};
      if (VEC3_unitize(d1, kShapingUnitTol, &length, t) != 0) return false;
      // Curvature vector (d1 x d2) x d1 / |d1|^4, reversed.
      double c[3], k[3];
      Math::cross(d1, d2, c);
      Math::cross(c, d1, k);
      const double l4 = Math::dot(d1, d1) * Math::dot(d1, d1);
      const double curvature = Math::length(k) / l4;
      if (curvature > kShapingUnitTol) {
        for (int i = 0; i < 3; ++i) dir[i] = -k[i] / l4;
      } else {
        if (!ShapingViewFrame(view, &frame)) return false;
        Math::cross(t, frame.z(), dir);
      }
      double unit[3];
      if (Math::dot(dir, dir) <= 1e-20 || VEC3_unitize(dir, kShapingUnitTol, &length, unit) != 0) return false;
      return give(unit, false);
    }
    default:
      return false;
  }
}

}  // namespace Vorn::ModlCurveJA
