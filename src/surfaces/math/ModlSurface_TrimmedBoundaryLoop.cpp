// The boundary loop of a trimmed face as sides of smoothly joined fins.

#include "surfaces/math/ModlSurface_TrimmedBoundaryLoop.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "curves/fit/tq_curve_factory.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "splinework/curve.h"
#include "surfaces/math/ModlSurface_TrimmedBoundaryCurve.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlSurface {

namespace {

// Gathers the fins of a face's loops, joins neighbours that meet smoothly into sides, and offers
// the curves of a four-sided boundary in matched pairs. Grouping runs on the first query that
// needs it, and m_grouped marks it as done. It fills flat lists of curves and intervals, tests
// each fin against the next one, and turns each run of smooth joins into a TrimmedBoundaryCurve
// that the loop object owns. The curve getters then fit the sides, turn two of them round so that
// opposite sides run the same way, and make each pair compatible.
constexpr double kDegreesPerRadian = Vorn::Math::kDegreesPerRadian;

// Position and first derivative of a kernel curve at t.
bool CurveDerivative(int curve, double t, VX_VECTOR_s d[2]) {
  return Error::KernelCode([&] { return VX_CURVE_eval(curve, t, 1, d); }) == 0;
}

}  // namespace

TrimmedBoundaryLoop::TrimmedBoundaryLoop(int face, int startEdge)
    : m_face(static_cast<unsigned>(face)),
      m_startEdge(static_cast<unsigned>(startEdge)),
      m_distanceTolerance(TOLER_ask_distance_tol()),
      m_angularTolerance(TOLER_ask_angular_tol()) {}

TrimmedBoundaryLoop::~TrimmedBoundaryLoop() {
  for (TrimmedBoundaryCurve* side : m_sides) delete side;
}

// The distance is multiplied by pxsfac[0] before use and the angle is in degrees. Set them before
// the first query: sides that are already grouped are not worked out again.
void TrimmedBoundaryLoop::SetTolerance(double distance, double angle) {
  m_distanceTolerance = distance;
  m_angularTolerance = angle;
}

// Appends one curve and two interval ends per fin, in loop order, so fin i owns the interval
// entries 2i and 2i + 1. Nothing is cleared first; m_grouped tells the other methods that the
// lists are already filled.
void TrimmedBoundaryLoop::InitCreate() {
  int n_loops = 0;
  PoolArray<int> loops;
  if (Error::KernelCode([&] { return VX_FACE_ask_loops(static_cast<int>(m_face), &n_loops, loops.out()); }) != 0)
    return;
  int n_edge_fins = 0;
  PoolArray<int> edge_fins;
  if (Error::KernelCode([&] { return VX_EDGE_ask_fins(static_cast<int>(m_startEdge), &n_edge_fins, edge_fins.out()); }) !=
      0)
    n_edge_fins = 0;
  for (int l = 0; l < n_loops; ++l) {
    int n = 0;
    PoolArray<int> fins;
    if (Error::KernelCode([&] { return VX_LOOP_ask_fins(loops.get()[l], &n, fins.out()); }) != 0 || n == 0) continue;
    int fin = fins.get()[0];
    // The walk starts at the fin that belongs to the start edge, if this loop has one, which
    // decides which side comes first.
    for (int e = 0; e < n_edge_fins; ++e)
      if (std::find(fins.get(), fins.get() + n, edge_fins.get()[e]) != fins.get() + n) {
        fin = edge_fins.get()[e];
        break;
      }
    // Records a fin; false when the kernel gives no geometry for it.
    auto record = [&](int f) {
      int curve = 0, cls = 0;
      VX_VECTOR_s ends[2];
      VX_INTERVAL_s interval{};
      logical sense = true;
      if (!f ||
          Error::KernelCode([&] { return VX_FIN_ask_geometry(f, true, &curve, &cls, ends, &interval, &sense); }) != 0)
        return false;
      m_finCurves.push_back(curve);
      // The ends are stored in walking order: a fin with interval 0 to 2 that runs against its
      // curve is stored as 2, 0. Later code reads the direction from this order.
      m_intervals.push_back(sense ? interval.low : interval.high);
      m_intervals.push_back(sense ? interval.high : interval.low);
      return true;
    };
    if (!record(fin)) continue;
    // One step fewer than there are fins, so the first one is not recorded again. A failed step
    // ends this loop but keeps the fins recorded so far.
    for (int k = 1; k < n; ++k) {
      int next = 0;
      if (Error::KernelCode([&] { return VX_FIN_ask_next_in_loop(fin, &next); }) != 0) break;
      fin = next;
      if (!record(fin)) break;
    }
  }
}

// Compares the end of A with the start of B, in position and then in direction. A failed
// evaluation counts as not smooth.
bool TrimmedBoundaryLoop::IsSmoothConnection(int curveA, double* const intervalA, int curveB,
                                             double* const intervalB) const {
  VX_VECTOR_s a[2], b[2];
  if (!CurveDerivative(curveA, intervalA[1], a) || !CurveDerivative(curveB, intervalB[0], b)) return false;
  Math::Vector3 ta{a[1].x, a[1].y, a[1].z}, tb{b[1].x, b[1].y, b[1].z};
  // The derivative points towards rising parameters, so it is turned round for a fin walked
  // downwards. Otherwise a smooth join between opposed curves would look like a half turn.
  if (intervalA[1] < intervalA[0]) ta = -ta;
  if (intervalB[0] > intervalB[1]) tb = -tb;
  const Math::Vector3 gap{a[0].x - b[0].x, a[0].y - b[0].y, a[0].z - b[0].z};
  // The curve positions are unscaled kernel values, so the tolerance is brought to their units.
  const double tol = m_distanceTolerance * pxsfac[0];
  if (Math::dot(gap, gap) > tol * tol) return false;
  const double la = Math::length(ta), lb = Math::length(tb);
  // A zero derivative has no direction to compare, and dividing by its length would spoil the
  // cosine.
  if (!(la > 0) || !(lb > 0)) return false;
  // Rounding can push the cosine just past 1, where acos gives no number.
  const double c = std::max(-1.0, std::min(1.0, Math::dot(ta, tb) / (la * lb)));
  return std::fabs(std::acos(c) * kDegreesPerRadian) <= m_angularTolerance;
}

// Flag i describes the join from fin i to the next one, and the last flag the join back to fin 0.
// A single fin is tested against itself, end against start.
std::vector<bool> TrimmedBoundaryLoop::GetAdjacentEdgesRelation() {
  const size_t n = m_finCurves.size();
  std::vector<bool> flags(n, false);
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    flags[i] = IsSmoothConnection(m_finCurves[i], &m_intervals[2 * i], m_finCurves[j], &m_intervals[2 * j]);
  }
  return flags;
}

// Collects runs of smooth joins starting at fin 0. With five fins and smooth joins only after fins
// 0 and 4, the groups are 0 1, then 2, then 3, then 4 0 1. The last one replaces the first, which
// leaves three sides.
void TrimmedBoundaryLoop::MakeBoundaryEdgesGroup() {
  m_grouped = true;
  InitCreate();
  const int n = static_cast<int>(m_finCurves.size());
  if (n == 0) return;
  const std::vector<bool> flags = GetAdjacentEdgesRelation();
  auto side_of = [&](const std::vector<int>& group) {
    std::vector<int> curves;
    std::vector<double> intervals;
    for (int f : group) {
      curves.push_back(m_finCurves[static_cast<size_t>(f)]);
      intervals.push_back(m_intervals[static_cast<size_t>(2 * f)]);
      intervals.push_back(m_intervals[static_cast<size_t>(2 * f + 1)]);
    }
    return new TrimmedBoundaryCurve(static_cast<int>(m_face), curves, intervals);
  };
  int wraps = 0;
  for (int i = 0; i < n;) {
    std::vector<int> group{i};
    int current = i;
    bool wrapped = false;
    while (flags[static_cast<size_t>(current)] && wraps < 2) {
      if (++current == n) {
        current = 0;
        wrapped = true;
        // Passing the end twice means that no join stopped the walk. Without this limit a fully
        // smooth loop would never leave the while.
        if (++wraps >= 2) break;
      }
      group.push_back(current);
    }
    if (wraps >= 2) {
      // Every join is smooth: one side of every fin once.
      for (TrimmedBoundaryCurve* side : m_sides) delete side;
      m_sides.clear();
      std::vector<int> all(static_cast<size_t>(n));
      for (int k = 0; k < n; ++k) all[static_cast<size_t>(k)] = k;
      m_sides.push_back(side_of(all));
      return;
    }
    m_sides.push_back(side_of(group));
    if (wrapped) {
      // The wrapped group ran through the first group's fins again.
      if (m_sides.size() > 1) {
        delete m_sides.front();
        // The merged group takes the first place, so the side with fin 0 stays at the front and
        // the others keep their order.
        m_sides.front() = m_sides.back();
        m_sides.pop_back();
      }
      return;
    }
    i = current + 1;
  }
}

// A side may consist of several fins, so four sides does not mean four edges.
bool TrimmedBoundaryLoop::IsRectangular() {
  if (!m_grouped) MakeBoundaryEdgesGroup();
  return m_sides.size() == 4;
}

// Stops at the first side that fails. With no sides at all the answer is true.
bool TrimmedBoundaryLoop::IsAllIsoCurve() {
  if (!m_grouped) MakeBoundaryEdgesGroup();
  for (TrimmedBoundaryCurve* side : m_sides)
    if (!side->IsIsoCurve()) return false;
  return true;
}

// Matches two curves by a round trip through the kernel. Both outputs are null until the last step
// and stay so if an earlier one fails. The inputs are left alone, and the caller owns the new
// curves.
void TrimmedBoundaryLoop::MakeSPCurveCompatible(ModlMath::BSplineCurve* a, ModlMath::BSplineCurve* b,
                                                ModlMath::BSplineCurve** const out) const {
  out[0] = out[1] = nullptr;
  const ModlCurve::VXBsplineCurveFactory to_kernel;
  const ScratchEntity ka(to_kernel.CreateAbsBsplineCurve(a)), kb(to_kernel.CreateAbsBsplineCurve(b));
  if (!ka.get() || !kb.get()) return;
  const VX_BCURVE_make_matched_o_s options = VX_BCURVE_make_matched_o_m;
  ScratchEntity ma, mb;
  if (Error::KernelCode([&] { return VX_BCURVE_make_matched(ka.get(), kb.get(), &options, ma.out(), mb.out()); }) != 0)
    return;
  const ModlCurve::FFMBsplineCurveFactory from_kernel;
  out[0] = from_kernel.CreateAbsBsplineCurve(ma.get());
  out[1] = from_kernel.CreateAbsBsplineCurve(mb.get());
}

// Clears the four outputs before anything else, so an early return leaves no stale pointers in
// them. The status tells a boundary without fins, one without four sides and a failed fit apart.
void TrimmedBoundaryLoop::GetCurves(ModlMath::BSplineCurve** const curves, bool is3d, int* status) {
  for (int k = 0; k < 4; ++k) curves[k] = nullptr;
  *status = Success;
  if (!m_grouped) MakeBoundaryEdgesGroup();
  if (m_finCurves.empty()) {
    *status = NoFins;
    return;
  }
  if (m_sides.size() != 4) {
    *status = NotFourSides;
    return;
  }
  auto fit = [&](int side) {
    int error = 0;
    ModlMath::BSplineCurve* c = is3d ? m_sides[static_cast<size_t>(side)]->CreateBCurveOfBoundary(&error)
                                     : m_sides[static_cast<size_t>(side)]->CreateSPCurveOfBoundary(&error);
    // A curve that comes with an error is deleted here, so the caller sees either a usable curve
    // or null.
    return std::unique_ptr<ModlMath::BSplineCurve>(error == 0 ? c : (delete c, nullptr));
  };
  const std::unique_ptr<ModlMath::BSplineCurve> s0 = fit(0), s2 = s0 ? fit(2) : nullptr;
  if (!s0 || !s2) {
    *status = FitFailed;
    return;
  }
  // The sides follow each other round the loop, so opposite ones run against each other: if side 0
  // goes from A to B, side 2 goes from C to D. Reversed, it runs from D to C, alongside side 0.
  s2->reverse();
  const std::unique_ptr<ModlMath::BSplineCurve> s3 = fit(3), s1 = s3 ? fit(1) : nullptr;
  if (!s3 || !s1) {
    *status = FitFailed;
    return;
  }
  s3->reverse();
  ModlMath::BSplineCurve* pair[2];
  MakeSPCurveCompatible(s0.get(), s2.get(), pair);
  curves[0] = pair[0];
  curves[2] = pair[1];
  // Side 3 is the reversed one of this pair and goes first, so curves[1] comes from side 3 and
  // curves[3] from side 1.
  MakeSPCurveCompatible(s3.get(), s1.get(), pair);
  curves[1] = pair[0];
  curves[3] = pair[1];
}

void TrimmedBoundaryLoop::GetSPCurves(ModlMath::BSplineCurve** const curves, int* status) {
  GetCurves(curves, false, status);
}

void TrimmedBoundaryLoop::GetBCurves(ModlMath::BSplineCurve** const curves, const ModlMath::KnotVector& u,
                                     const ModlMath::KnotVector& v, int* status) {
  // The templates are set on the sides, so the sides must exist first, and the templates must be
  // in place before GetCurves starts fitting.
  if (!m_grouped) MakeBoundaryEdgesGroup();
  if (m_sides.size() == 4) {
    // Opposite sides share a template, u for sides 0 and 2 and v for 1 and 3. For any other number
    // of sides nothing is set and GetCurves reports the status.
    m_sides[0]->SetTemplateKnotVector(u);
    m_sides[2]->SetTemplateKnotVector(u);
    m_sides[1]->SetTemplateKnotVector(v);
    m_sides[3]->SetTemplateKnotVector(v);
  }
  GetCurves(curves, true, status);
}

}  // namespace Vorn::ModlSurface
