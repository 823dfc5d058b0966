// The shaping state of one curve and of its shaping points: the base shape
// at the last rebase, each point's parameter and reference location, the
// active points, and the shaping record built from them.

#include <cmath>
#include <memory>
#include <vector>

#include "docshape/smart_constraint.h"
#include "docutil/bcurve_entity.h"
#include "document/update.h"
#include "foundry/containers.h"
#include "foundry/errors.h"
#include "foundry/referenced.h"
#include "foundry/tag_object_map.h"
#include "numerics/scale.h"
#include "curves/shaping/procedural_displacement_curve_factory.h"
#include "reckon/curve_shaping_data.h"
#include "reckon/entity.h"
#include "curves/shaping/shape_curve_geometry.h"
#include "vorn/ModlCurve/BCurveData.h"
#include "vorn/ModlCurveJA/CurveShapingBuilder.h"
#include "vorn/ModlCurveJA/ShapeCurveData.h"
#include "vorn/ModlCurveJA/ShapeCurvePoint.h"

namespace Vorn::ModlCurveJA {

namespace {

// Parameters run from 0 to 1 along the curve, and a point counts as lying at an end when it is
// within this distance of 0 or 1, bounds included.
constexpr double kEndParameter = 1e-10;
// Compared with a squared distance, so the real threshold is 1e-10 in model units.
constexpr double kDisplacedSquared = 1e-20;
constexpr int kNoEndCondition = 4;

bool AtStart(double p) { return std::fabs(p) <= kEndParameter; }
bool AtEnd(double p) { return std::fabs(p - 1.0) <= kEndParameter; }

// 4 becomes -1 and other values pass unchanged. The displacement factory reads -1 as an end that
// is not to be held.
int HandedOnContinuity(int c) { return c == kNoEndCondition ? -1 : c; }

// Holds point tags, not ShapeCurvePoint objects. Null once implement_destroy has run, which is why
// several callers test it first.
OM::Set* ActiveSet(const ShapeCurveData* d) { return static_cast<OM::Set*>(d->m_activePointsSet); }
OM_tag_object_map* PointMap(const ShapeCurveData* d) { return static_cast<OM_tag_object_map*>(d->m_pointMap); }

}  // namespace

// --- ShapeCurveData --------------------------------------------------------

void ShapeCurveData::InitCreate(tag_t curve, CurveShapingBuilder* builder) {
  SetCurve(curve);
  CurveRecord record = ShapeCurveAsBCurve(curve);
  ModlCurve::BCurveData* base = ModlCurve::BCurveDataFactory::Create();
  BCURVE_DATA* data = ShapeCurveBCurveData(record.get());
  base->SetBCurveData(data);
  // ev0952 releases the B-curve data, so data must not be used below this line.
  ev0952(data);
  SetBaseCurve(base);
  SetSmartConstraint(ModlUtils::SmartConstraintFactory::Create(0, 1));
  SetPointMap(OM_tag_object_mapFactory::Create());
  SetActivePointsSet(OM::ObjectFactory::CreateObject(OM::SetClassId, 1, nullptr));
  // The parent has to be set before UpdateParentData, which reads the builder through GetParent
  // and does nothing when there is none.
  SetParent(builder);
  UpdateParentData();
}

void ShapeCurveData::implement_destroy() {
  // Points still held go with their curve data, at the next update.
  for (int i = GetNumberOfPoints() - 1; i >= 0; --i)
    if (auto* p = dynamic_cast<ShapeCurvePoint*>(OM_ask_pointer_elem(this, m_pointsAttId, i)))
      UPDATE_log_object_to_delete(p);
  SetCurve(0);
  if (OM::Object* map = m_pointMap) {
    // The field is emptied before the object is deleted, so this object never refers to a deleted
    // map. The active set below is handled the same way.
    SetPointMap(static_cast<OM::Object*>(nullptr));
    OM_delete_object(map);
  }
  if (OM::Object* set = m_activePointsSet) {
    SetActivePointsSet(static_cast<OM::Object*>(nullptr));
    OM_delete_object(set);
  }
  SetParent(static_cast<OM::Object*>(nullptr));
}

tag_t ShapeCurveData::GetCurve() const { return m_curve; }
ModlCurve::BCurveData* ShapeCurveData::GetBaseCurve() const { return static_cast<ModlCurve::BCurveData*>(m_baseCurve); }
ModlUtils::SmartConstraint* ShapeCurveData::GetSmartConstraint() const {
  return static_cast<ModlUtils::SmartConstraint*>(m_smartConstraint);
}
int ShapeCurveData::GetNumberOfPoints() const { return OM_vask_array_length(this, m_pointsAttId); }
ShapeCurvePoint* ShapeCurveData::GetNthPoint(int index) const {
  return Vorn::OM::AskPointerElemAs<ShapeCurvePoint>(this, m_pointsAttId, index);
}
CurveShapingBuilder* ShapeCurveData::GetParent() const { return static_cast<CurveShapingBuilder*>(m_parent); }
// The builder's value as copied by UpdateParentData, with 4 still standing for no end condition.
// The change to -1 happens in GetShapingData.
int ShapeCurveData::GetStartContinuity() const { return m_startContinuity; }
int ShapeCurveData::GetEndContinuity() const { return m_endContinuity; }
bool ShapeCurveData::HasLinearTransition() const { return m_hasLinearTransition; }
bool ShapeCurveData::CanKeepParameterization() const { return m_canKeepParameterization; }

// Holds only until the next UpdateParentData with a builder, which writes the builder's flag over
// it. Rebase and SetActivePoints both lead there.
void ShapeCurveData::SetCanKeepParameterization(bool flag) { OM_set_logical(this, m_canKeepParameterizationAttId, flag); }

// Copies the builder's settings into this object, so that GetShapingData works from the values of
// the last copy and not from later edits in the builder. Without a builder the old values stay.
void ShapeCurveData::UpdateParentData() {
  const CurveShapingBuilder* builder = GetParent();
  if (!builder) return;
  OM_set_int(this, m_startContinuityAttId, builder->m_startContinuity);
  OM_set_int(this, m_endContinuityAttId, builder->m_endContinuity);
  OM_set_logical(this, m_hasLinearTransitionAttId, builder->m_hasLinearTransition);
  OM_set_logical(this, m_canKeepParameterizationAttId, builder->m_canKeepParameterization);
}

void ShapeCurveData::UpdateParentDataIfActive() {
  // Membership in the set is enough here. Unlike HasActivePoints, it does not ask whether the
  // points have moved.
  if (ActiveSet(this) && ActiveSet(this)->Size() > 0) UpdateParentData();
}

// Lookup by tag, used by most methods that take a point. Gives null for tag 0, for a tag that was
// not added, and when there is no map.
ShapeCurvePoint* ShapeCurveData::GetPointData(tag_t point) const {
  OM_tag_object_map* map = PointMap(this);
  return map && point ? static_cast<ShapeCurvePoint*>(map->Find(point)) : nullptr;
}

double ShapeCurveData::GetParameter(tag_t point) const {
  const ShapeCurvePoint* p = GetPointData(point);
  // -1.0 means the point is not held. It lies outside 0 to 1, so it cannot be taken for a point at
  // either end.
  return p ? p->m_parameter : -1.0;
}

bool ShapeCurveData::IsCandidate(tag_t point) const {
  // The test for 0 matters because ShapeSmartPointCurve gives 0 for a point on no curve, which
  // would otherwise match a cleared m_curve.
  return m_curve != 0 && ShapeSmartPointCurve(point, nullptr) == m_curve;
}

void ShapeCurveData::AddPoint(tag_t point) {
  // A point already held is left as it is, with its parameter and reference location, even if it
  // no longer passes IsCandidate.
  if (GetPointData(point)) return;
  if (!IsCandidate(point))
    ERROR_raise(__FILE__, __LINE__, ModlCurve::CURVE_SHAPING_ERR_not_shaped, "The point does not lie on the curve.");
  ShapeCurvePoint* p = ShapeCurvePointFactory::Create(point, this);
  // Writing at index GetNumberOfPoints() appends. The array gives the order and the map the lookup
  // by tag, so both must change together, here and on deletion.
  SetNthPoint(GetNumberOfPoints(), p);
  PointMap(this)->Insert(point, p);
}

// Measures against the reference locations from the last rebase, not against where the points are
// now. With a tolerance of 0.01, an offset of (0.006, 0.006, 0) gives 0.000072, which is below
// 0.0001, so the location is refused.
bool ShapeCurveData::CanAddPoint(const Math::Point3& location) const {
  const double tol = TOLER_ask_distance_tol();
  for (int i = 0; i < GetNumberOfPoints(); ++i) {
    const ShapeCurvePoint* p = GetNthPoint(i);
    const double dx = p->m_location[0] - location.x, dy = p->m_location[1] - location.y,
                 dz = p->m_location[2] - location.z;
    if (dx * dx + dy * dy + dz * dz <= tol * tol) return false;
  }
  return true;
}

bool ShapeCurveData::DeletePoint(tag_t point) {
  ShapeCurvePoint* p = GetPointData(point);
  if (!p) return false;
  // Runs from the back so that a removal does not shift the elements still to be visited.
  for (int i = GetNumberOfPoints() - 1; i >= 0; --i)
    if (GetNthPoint(i) == p) OM_remove_elems(this, m_pointsAttId, i, 1);
  PointMap(this)->Remove(point);
  if (ActiveSet(this)) ActiveSet(this)->Remove(point);
  // Logged last, after the array, the map and the active set have let go of the point.
  UPDATE_log_object_to_delete(p);
  return true;
}

void ShapeCurveData::DeleteAllPoints() {
  for (int i = GetNumberOfPoints() - 1; i >= 0; --i) {
    ShapeCurvePoint* p = GetNthPoint(i);
    PointMap(this)->Remove(p->m_point);
    if (ActiveSet(this)) ActiveSet(this)->Remove(p->m_point);
    UPDATE_log_object_to_delete(p);
  }
  // The array is emptied after the loop because GetNthPoint still reads from it there.
  OM_set_array_length(this, m_pointsAttId, 0);
}

void ShapeCurveData::GetPoints(std::vector<unsigned>& points) const {
  points.clear();
  for (int i = 0; i < GetNumberOfPoints(); ++i) points.push_back(GetNthPoint(i)->m_point);
}

// Adds to the active set without clearing it, so repeated calls accumulate until Rebase. Unknown
// tags are skipped, and if none is known the builder's settings are not copied again.
void ShapeCurveData::SetActivePoints(const std::vector<unsigned>& points) {
  bool inserted = false;
  for (tag_t t : points) {
    if (!GetPointData(t)) continue;
    ActiveSet(this)->Insert(t);
    inserted = true;
  }
  if (inserted) UpdateParentData();
}

// A point is active when its tag is in the active set and it has moved from its reference
// location. With flags given, it must have room for three values: start, interior, end. With null,
// the search stops at the first active point.
bool ShapeCurveData::HasActivePoints(bool* flags) const {
  auto active = [this](const ShapeCurvePoint* p) {
    return p->HasDisplacement() && ActiveSet(this) && ActiveSet(this)->IsMember(p->m_point);
  };
  if (!flags) {
    for (int i = 0; i < GetNumberOfPoints(); ++i)
      if (active(GetNthPoint(i))) return true;
    return false;
  }
  flags[0] = flags[1] = flags[2] = false;
  bool startSeen = false, endSeen = false;
  for (int i = 0; i < GetNumberOfPoints(); ++i) {
    const ShapeCurvePoint* p = GetNthPoint(i);
    // The first point found at each end decides that end's flag, and further points there fall
    // through to flags[1]. For parameters 0, 0 and 1 the three points go to flags[0], flags[1] and
    // flags[2]. No point is dropped, so the result agrees with the null form.
    if (!startSeen && AtStart(p->m_parameter)) {
      startSeen = true;
      flags[0] = active(p);
    } else if (!endSeen && AtEnd(p->m_parameter)) {
      endSeen = true;
      flags[2] = active(p);
    } else {
      flags[1] = flags[1] || active(p);
    }
  }
  return flags[0] || flags[1] || flags[2];
}

// Finds the builder's master point among the points held here. On success exactly one of the three
// flags is true. With no builder, no master, or a master that belongs to another curve, it returns
// null with all three false.
ShapeCurvePoint* ShapeCurveData::GetMasterPoint(bool& atStart, bool& atEnd, bool& interior) const {
  atStart = atEnd = interior = false;
  const CurveShapingBuilder* builder = GetParent();
  ShapeCurvePoint* p = builder && builder->m_masterPoint ? GetPointData(builder->m_masterPoint) : nullptr;
  if (!p) return nullptr;
  if (AtStart(p->m_parameter))
    atStart = true;
  else if (AtEnd(p->m_parameter))
    atEnd = true;
  else
    interior = true;
  return p;
}

bool ShapeCurveData::GetPercentArcLength(tag_t point, double& fraction) const {
  const ShapeCurvePoint* p = GetPointData(point);
  if (!m_curve || !p) return false;
  CurveRecord record(evcrvu(m_curve));
  double partial = 0.0, whole = 0.0;
  // Written as !(whole > 0.0) so that a NaN length is refused along with zero, before the
  // division. On failure fraction keeps its old value.
  if (!ShapeCurveLengths(record.get(), p->m_parameter, &partial, &whole) || !(whole > 0.0)) return false;
  // A fraction, not a percentage: 3 of 12 length units gives 0.25. GetParameterAtPercentArcLength
  // takes the same scale.
  fraction = partial / whole;
  return true;
}

bool ShapeCurveData::GetParameterAtPercentArcLength(double fraction, double& parameter) const {
  if (!m_curve) return false;
  CurveRecord record(evcrvu(m_curve));
  return ShapeCurveParameterAtFraction(record.get(), fraction, &parameter);
}

void ShapeCurveData::UpdateSOPoints() {
  for (int i = 0; i < GetNumberOfPoints(); ++i) GetNthPoint(i)->UpdateSOPoint();
}

// Makes the present shape the new starting point. Point locations and base curve must be renewed
// together, since displacements are measured from both. Afterwards no point is active, so
// GetShapingData(true) gives null until points are activated and moved again.
void ShapeCurveData::Rebase() {
  if (ActiveSet(this)) ActiveSet(this)->Clear();
  for (int i = 0; i < GetNumberOfPoints(); ++i) GetNthPoint(i)->Rebase();
  CurveRecord record = ShapeCurveAsBCurve(m_curve);
  BCURVE_DATA* data = ShapeCurveBCurveData(record.get());
  GetBaseCurve()->SetBCurveData(data);
  ev0952(data);
  UpdateParentData();
}

// Changes the curve but not the base curve or the reference locations, so the next shaping record
// still starts from the shape at the last rebase. Null leaves the curve alone.
void ShapeCurveData::SetDeformedCurve(BCURVE_DATA* bcurve) {
  if (bcurve) j0990c(m_curve, bcurve);
}

// Builds the record that the displacement factory turns into constraints. The caller owns the
// result. With onlyActive set, null means there is nothing to shape.
ModlCurve::CurveShapingData* ShapeCurveData::GetShapingData(bool onlyActive) const {
  if (onlyActive && !HasActivePoints(nullptr)) return nullptr;
  auto data = std::make_unique<ModlCurve::CurveShapingData>();
  data->m_curve = m_curve;
  BCURVE_DATA* base = nullptr;
  GetBaseCurve()->GetBCurveData(&base);
  data->SetBaseBCurve(base);
  auto enter = [&data](const ShapeCurvePoint* p) {
    double at[3] = {0.0, 0.0, 0.0};
    ShapePointLocation(p->m_point, at);
    // The order is parameter, x, y, z, with the point's present location as the target. The
    // factory reads the entries by these positions.
    data->m_points.push_back({p->m_parameter, at[0], at[1], at[2]});
  };
  if (!m_hasLinearTransition) {
    // Points that have not moved are entered too, so they act as constraints that hold the curve
    // in place.
    for (int i = 0; i < GetNumberOfPoints(); ++i) enter(GetNthPoint(i));
  } else {
    // At most the master point and one more displaced point, by where they lie.
    bool s = false, e = false, interior = false;
    // The master claims its place through these flags even when it has not moved and is not
    // entered. With a master at 0, a moved point at 0.5 is skipped and one at 1 is taken. With an
    // interior master, no other point is taken.
    const ShapeCurvePoint* master = GetMasterPoint(s, e, interior);
    if (master && master->HasDisplacement()) enter(master);
    for (int i = 0; i < GetNumberOfPoints(); ++i) {
      const ShapeCurvePoint* p = GetNthPoint(i);
      if (p == master || !p->HasDisplacement()) continue;
      if (AtStart(p->m_parameter)) {
        if (s || interior) continue;
        s = true;
      } else if (AtEnd(p->m_parameter)) {
        if (e || interior) continue;
        e = true;
      } else {
        // An interior point is taken only when no other place is claimed, and it then shuts out
        // all later points.
        if (s || e || interior) continue;
        interior = true;
      }
      enter(p);
    }
  }
  data->m_startContinuity = HandedOnContinuity(m_startContinuity);
  data->m_endContinuity = HandedOnContinuity(m_endContinuity);
  // The record stores the opposite sense of the flag held here.
  data->m_noLinearTransition = m_hasLinearTransition ? 0 : 1;
  data->m_fixedValue = 50.0;
  data->m_keepParameterization = m_canKeepParameterization ? 1 : 0;
  return data.release();
}

// --- ShapeCurvePoint -------------------------------------------------------

void ShapeCurvePoint::InitCreate(tag_t point, ShapeCurveData* owner) {
  SetPoint(point);
  double t = 0.0;
  // A point that is not tied to a curve gets its parameter from its position on the owner's curve.
  if (ShapeSmartPointCurve(point, &t) == 0 && owner) ShapePointOnCurve(point, owner->m_curve, &t);
  OM_set_real(this, m_parameterAttId, t);
  double at[3] = {0.0, 0.0, 0.0};
  ShapePointLocation(point, at);
  // The reference starts at the point's present location, so a new point has no displacement.
  SetLocation(Math::Point3{at[0], at[1], at[2]});
  SetParent(owner);
}

void ShapeCurvePoint::implement_destroy() { SetParent(static_cast<OM::Object*>(nullptr)); }

double ShapeCurvePoint::GetParameter() const { return m_parameter; }
void ShapeCurvePoint::SetParameter(double parameter) { OM_set_real(this, m_parameterAttId, parameter); }
tag_t ShapeCurvePoint::GetPoint() const { return m_point; }
ShapeCurveData* ShapeCurvePoint::GetParent() const { return static_cast<ShapeCurveData*>(m_parent); }

void ShapeCurvePoint::GetLocation(Math::Point3& location) const {
  location = Math::Point3{m_location[0], m_location[1], m_location[2]};
}

void ShapeCurvePoint::SetLocation(const Math::Point3& location) {
  // The array is written directly and not through an OM_set call, so the object has to be logged
  // before the first change.
  OM__log(this);
  m_location[0] = location.x;
  m_location[1] = location.y;
  m_location[2] = location.z;
}

double ShapeCurvePoint::GetLocationElement(int index) const {
  if (index < 0 || index > 2) ERROR_raise(__FILE__, __LINE__, FOUNDRY_ERR_INDEX_RANGE, "index %d not in 0..3", index);
  return m_location[index];
}

void ShapeCurvePoint::SetLocationElement(int index, double value) {
  // Checked ahead of OM__log, so that a bad index is raised before the object is logged for a
  // change.
  if (index < 0 || index > 2) ERROR_raise(__FILE__, __LINE__, FOUNDRY_ERR_INDEX_RANGE, "index %d not in 0..3", index);
  OM__log(this);
  m_location[index] = value;
}

// Compares the present location with the reference. A move of 1e-9 gives 1e-18 and counts; one of
// 1e-11 gives 1e-22 and does not. A point whose location cannot be read counts as not moved.
bool ShapeCurvePoint::HasDisplacement() const {
  double at[3];
  if (!ShapePointLocation(m_point, at)) return false;
  const double dx = at[0] - m_location[0], dy = at[1] - m_location[1], dz = at[2] - m_location[2];
  return dx * dx + dy * dy + dz * dz > kDisplacedSquared;
}

// Brings the stored parameter and the point entity back into line. While the point lies on a
// curve, the point decides and the parameter follows. Otherwise the stored parameter decides and
// the point is defined again from it.
void ShapeCurvePoint::UpdateSOPoint() {
  const ShapeCurveData* owner = GetParent();
  if (!owner) return;
  const ModlUtils::SmartConstraint* smart = owner->GetSmartConstraint();
  if (!smart) return;
  double t = 0.0;
  if (ShapeSmartPointCurve(m_point, &t) != 0) {
    SetParameter(t);
    smart->UpdatePoint(m_point);
    return;
  }
  // No longer on a curve: defined again on this curve at the stored parameter.
  const tag_t replacement = smart->CreatePointOnCurve(owner->m_curve, m_parameter);
  // If the redefinition fails, the replacement is logged for deletion so that no stray point is
  // left. A tag of 0 means none was created.
  if (replacement != 0 && !smart->RedefinePoint(m_point, replacement)) UPDATE_log_entity_to_delete(replacement);
}

void ShapeCurvePoint::Rebase() {
  // Must come before the location is read, since it may redefine the point. If the location cannot
  // be read, the old reference stays.
  UpdateSOPoint();
  double at[3] = {0.0, 0.0, 0.0};
  if (ShapePointLocation(m_point, at)) SetLocation(Math::Point3{at[0], at[1], at[2]});
}

}  // namespace Vorn::ModlCurveJA
