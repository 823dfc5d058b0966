// The curve optimiser: tiny curves retired, neighbours that meet end to end
// with their tangents in line joined into the first of them.

#include "featureapp/optimize_curve_data.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "docutil/curve_entity.h"
#include "docutil/join.h"
#include "document/rm.h"
#include "numerics/vec.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/entity.h"

namespace {

// Reduces a list of curves by retiring tiny ones and joining pairs whose ends meet with tangents
// in line. Curves are inserted first, either freely or as an oriented chain, and OptimizeCurve
// then works on them until no pair can be joined. Entries are not erased: a joined or tiny curve's
// tag goes into the retired set, which the later scans and Curves() skip. The end points, tangents
// and lengths read here drive those decisions, and a holder at the bottom keeps one optimiser for
// the process.
struct CurveEnds {
  double point[2][3];
  double tangent[2][3];
  double length = 0.0;
};

// Points and first derivatives at both ends, and the length; false when the
// curve cannot be read.
bool ends_of(const OZ_CURVE_struct_s* c, CurveEnds* e) {
  double lim[2], out[6];
  if (!c || evcrvp(c, lim) != 0 || ev_crv_length(c, lim, &e->length) != 0) return false;
  for (int k = 0; k < 2; ++k) {
    if (evcrve(c, 1, lim[k], out) != 0) return false;
    for (int i = 0; i < 3; ++i) {
      e->point[k][i] = out[i];
      e->tangent[k][i] = out[3 + i];
    }
  }
  return true;
}

// The angle in degrees between two directions (180 when one is no direction).
double angle_between(const double* a, const double* b) {
  double ua[3], ub[3];
  // A zero-length tangent counts as 180 degrees, so a smaller angle tolerance refuses the join.
  if (!Vorn::Math::unit(a, 1e-10, ua) || !Vorn::Math::unit(b, 1e-10, ub)) return 180.0;
  // Rounding can push the dot product of two unit vectors just past 1, where acos would give NaN.
  const double c = std::clamp(ua[0] * ub[0] + ua[1] * ub[1] + ua[2] * ub[2], -1.0, 1.0);
  return std::acos(c) * 180.0 / M_PI;
}

std::unique_ptr<OptimizeCurveDataHolder> g_holder;

}  // namespace

namespace Vorn {
namespace ModlUtils {

// Each tolerance is the absolute product of value and factor: 0.01 with factor 2 lets ends lie
// 0.02 apart. The angle is in degrees, as angle_between returns it.
OptimizeCurveData::OptimizeCurveData(double distanceTolerance, double distanceFactor, double angleTolerance,
                                     double angleFactor)
    : m_distance(std::fabs(distanceTolerance * distanceFactor)), m_angle(std::fabs(angleTolerance * angleFactor)) {}

void OptimizeCurveData::InsertCurve(tag_t curve, int edge) {
  if (curve) m_entries.push_back({curve, edge, false});
}

void OptimizeCurveData::InsertCurvesAndGenerateTopologicalConnectionInfo(int n, const tag_t* curves,
                                                                         const int* edges, const int* statuses) {
  // A nonzero status marks the entry as fixed: it is neither retired as tiny nor joined. A null
  // edge list gives every entry edge 0.
  for (int i = 0; i < n && curves; ++i)
    if (curves[i]) m_entries.push_back({curves[i], edges ? edges[i] : 0, statuses && statuses[i] != 0});
}

void OptimizeCurveData::SetTopolConnectionForOrientedcurves(int n, const tag_t* curves, bool closed) {
  // An oriented chain replaces what was inserted before, since the neighbour test relies on
  // positions in this list alone.
  m_entries.clear();
  for (int i = 0; i < n && curves; ++i)
    if (curves[i]) m_entries.push_back({curves[i], 0, false});
  m_oriented = true;
  m_closed = closed;
}

std::vector<tag_t> OptimizeCurveData::Curves() const {
  std::vector<tag_t> kept;
  for (const Entry& e : m_entries)
    if (!m_retired.count(e.curve)) kept.push_back(e.curve);
  return kept;
}

bool OptimizeCurveData::Neighbours(size_t a, size_t b) const {
  if (!m_oriented) return true;
  const size_t n = m_entries.size();
  // Expects a < b. The wrap from last to first needs more than two entries, because with two the
  // pair 0 and 1 is already adjacent.
  return b == a + 1 || (m_closed && n > 2 && a == 0 && b == n - 1);
}

bool OptimizeCurveData::TryMerge(size_t a, size_t b) {
  const tag_t first = m_entries[a].curve, second = m_entries[b].curve;
  Vorn::CurveRecord ca(evcrvu(first)), cb(evcrvu(second));
  CurveEnds ea, eb;
  if (!ends_of(ca.get(), &ea) || !ends_of(cb.get(), &eb)) return false;
  // The nearest pair of ends; ka, kb: which end (0 start, 1 end) of each.
  int ka = 1, kb = 0;
  // All four pairings of ends are tried, so curves running in opposite directions can still be
  // joined.
  double best = 1e300;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      const double d = Vorn::Math::distance(ea.point[i], eb.point[j]);
      if (d < best) {
        best = d;
        ka = i;
        kb = j;
      }
    }
  if (best > m_distance) return false;
  if (m_threshold) {
    // No third curve end at the meeting point.
    for (size_t k = 0; k < m_entries.size(); ++k) {
      // Retired curves no longer count as a branch here; their shape is already part of another
      // curve or was dropped as tiny.
      if (k == a || k == b || m_retired.count(m_entries[k].curve)) continue;
      Vorn::CurveRecord ck(evcrvu(m_entries[k].curve));
      CurveEnds ek;
      if (!ends_of(ck.get(), &ek)) continue;
      for (int i = 0; i < 2; ++i)
        if (Vorn::Math::distance(ek.point[i], ea.point[ka]) <= m_distance) return false;
    }
  }
  // Both tangents along the chain: the first runs into the point, the second out of it.
  const int sa = ka == 1 ? 1 : -1, sb = kb == 0 ? 1 : -1;
  double ta[3], tb[3];
  Vorn::Math::scale(ea.tangent[ka], sa, ta);
  Vorn::Math::scale(eb.tangent[kb], sb, tb);
  if (angle_between(ta, tb) > m_angle) return false;

  JOIN_CURVES_ENTRY entries[2] = {};
  JOIN_CURVES_ENTRY* order[2] = {&entries[0], &entries[1]};
  entries[0] = {first, 0, ca.get(), sa, {}, 1, 0};
  entries[1] = {second, 0, cb.get(), sb, {}, -1, 0};
  double points[2][3];
  Vorn::Math::copy(ea.point[ka], points[0]);
  Vorn::Math::copy(eb.point[kb], points[1]);
  JOIN_CURVES_HEADER header{2, 4, order, 2, 0, points};
  // The floor keeps the distance tolerance handed to the join above zero.
  const double tolerances[2] = {std::max(m_distance, 1e-9), m_angle};
  BCURVE_DATA* joined = nullptr;
  int status = 0;
  join_general_bc_2(&header, tolerances, &joined, &status);
  if (status != 1 || !joined) {
    ev0952(joined);
    return false;
  }
  const tag_t made = k0990c(joined);
  ev0952(joined);
  // The first curve keeps its tag and takes the joined shape. The second is retired only once that
  // replacement has worked, so a failure leaves it in the list.
  if (!made || RM_replace_object_data(first, made) != 0) return false;
  m_retired.insert(second);
  return true;
}

int OptimizeCurveData::OptimizeCurve() {
  const size_t before = m_retired.size();
  if (m_skipTiny) {
    for (const Entry& e : m_entries) {
      Vorn::CurveRecord c(evcrvu(e.curve));
      CurveEnds ends;
      // A curve that cannot be read is kept, as its length is unknown.
      if (!e.fixed && ends_of(c.get(), &ends) && ends.length < m_distance) m_retired.insert(e.curve);
    }
  }
  // A join changes the shape and ends of the first curve, so the scan starts over after each one.
  // It ends because every join retires one more tag.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t a = 0; a < m_entries.size() && !merged; ++a) {
      if (m_entries[a].fixed || m_retired.count(m_entries[a].curve)) continue;
      for (size_t b = a + 1; b < m_entries.size() && !merged; ++b) {
        if (m_entries[b].fixed || m_retired.count(m_entries[b].curve) || !Neighbours(a, b)) continue;
        merged = TryMerge(a, b);
      }
    }
  }
  // Only tags retired in this call are counted, tiny and joined ones together.
  return static_cast<int>(m_retired.size() - before);
}

}  // namespace ModlUtils
}  // namespace Vorn

OptimizeCurveDataHolder* OptimizeCurveDataHolder::CreateInstance(double distanceTolerance, double distanceFactor,
                                                                 double angleTolerance, double angleFactor) {
  // The old holder goes before the factors are checked, so a refused creation leaves none. The
  // negated tests refuse NaN factors as well.
  g_holder.reset();
  if (!(distanceFactor > 0.0) || !(angleFactor > 0.0)) return nullptr;
  g_holder.reset(new OptimizeCurveDataHolder(distanceTolerance, distanceFactor, angleTolerance, angleFactor));
  return g_holder.get();
}

OptimizeCurveDataHolder* OptimizeCurveDataHolder::GetInstance() { return g_holder.get(); }

void OptimizeCurveDataHolder::DeleteInstance() { g_holder.reset(); }
