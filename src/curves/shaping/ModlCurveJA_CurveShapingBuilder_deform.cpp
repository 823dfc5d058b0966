// The curve-shaping builder's active points, parameter values, the
// deformation and its update, and the points' orientation and movement.

#include "curves/shaping/curve_shaping_builder_internal.h"

namespace Vorn::ModlCurveJA {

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
