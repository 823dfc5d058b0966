// The curve-shaping builder's shaping points: inserted uniformly, through
// a point or between points, and removed.

#include <array>
#include <unordered_map>

#include "curves/shaping/curve_shaping_builder_internal.h"
#include "numerics/scale.h"

namespace Vorn::ModlCurveJA {

namespace ModlCurveJA_CurveShapingBuilder_points {

// The points one curve's shaping data holds, in cells of the distance
// tolerance: a location within the tolerance of a point lies in the point's
// cell or a neighbour, so only those are compared. The same test as the
// data's own CanAddPoint, which is used when the cells cannot be formed.
class PointCells {
 public:
  PointCells(const ShapeCurveData* data, double tol) : m_data(data), m_tol(tol) {}

  // Takes in the points the data gained since the last call.
  void Update() {
    const int n = m_data->GetNumberOfPoints();
    if (n < m_indexed) {
      m_cells.clear();
      m_indexed = 0;
    }
    for (; m_indexed < n; ++m_indexed) {
      Math::Point3 at{};
      m_data->GetNthPoint(m_indexed)->GetLocation(at);
      Key key{};
      if (!KeyOf(at, key)) m_usable = false;
      m_cells[key].push_back(at);
    }
  }

  bool CanAdd(const Math::Point3& location) const {
    Key key{};
    if (!m_usable || !KeyOf(location, key)) return m_data->CanAddPoint(location);
    for (long long dx = -1; dx <= 1; ++dx)
      for (long long dy = -1; dy <= 1; ++dy)
        for (long long dz = -1; dz <= 1; ++dz) {
          const auto found = m_cells.find(Key{key[0] + dx, key[1] + dy, key[2] + dz});
          if (found == m_cells.end()) continue;
          for (const Math::Point3& p : found->second) {
            const double ex = p.x - location.x, ey = p.y - location.y, ez = p.z - location.z;
            if (ex * ex + ey * ey + ez * ez <= m_tol * m_tol) return false;
          }
        }
    return true;
  }

 private:
  using Key = std::array<long long, 3>;
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return std::hash<long long>()(k[0]) ^ (std::hash<long long>()(k[1]) * 31) ^ (std::hash<long long>()(k[2]) * 131);
    }
  };

  bool KeyOf(const Math::Point3& p, Key& key) const {
    if (!(m_tol > 0)) return false;
    const double c[3] = {p.x / m_tol, p.y / m_tol, p.z / m_tol};
    for (int k = 0; k < 3; ++k) {
      if (!(std::fabs(c[k]) < 1e15)) return false;
      key[static_cast<size_t>(k)] = static_cast<long long>(std::floor(c[k]));
    }
    return true;
  }

  const ShapeCurveData* m_data;
  double m_tol;
  int m_indexed = 0;
  bool m_usable = true;
  std::unordered_map<Key, std::vector<Math::Point3>, KeyHash> m_cells;
};

}  // namespace ModlCurveJA_CurveShapingBuilder_points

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
  ModlCurveJA_CurveShapingBuilder_points::PointCells held(data, TOLER_ask_distance_tol());
  for (double t : parameters) {
    double at[3];
    if (evcrve(record.get(), 0, t, at) != 0) continue;
    held.Update();
    if (!held.CanAdd(Math::Point3{at[0], at[1], at[2]})) continue;
    const tag_t point = smart->CreatePointOnCurve(curve, (t - limits[0]) / (limits[1] - limits[0]));
    if (point == 0) continue;
    // The manager reports the new item, which registers the point; the
    // point is new, so the list is not searched for it.
    GetConstraintManager()->AppendMade(point, curve, true);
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

}  // namespace Vorn::ModlCurveJA
