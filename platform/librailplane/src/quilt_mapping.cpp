// A loop of a quilt followed to a new plane: the candidates there are scored
// by the faces and edges they share with the old loop, else by distance.

#include "railplane/quilt_mapping.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundry/om.h"
#include "numerics/scale.h"
#include "railplane/evaluators.h"
#include "railplane/quilt_plane.h"
#include "vxengine/vx.h"

namespace Vorn {
namespace PGS {

namespace {

// Finds, on a new plane, the loop that continues an old one. A Reference holds the entities and
// centre to match; Follow cuts the quilt, picks the best loop and makes it the next Reference, so
// a run of cuts tracks the loop as it changes. GetMasterAILoop makes one cut on the new plane,
// while GetAILoopAt walks the plane evaluator from the old parameter to the one asked for. The
// intersector drops its loops at the next cut, so CopyOut builds a new loop object for the caller.
constexpr int kNoLoop = 3680011;

// The faces and edges a loop runs over, sorted.
std::vector<int> Entities(const VXPlus::Loop* loop) {
  std::vector<int> out;
  // A null loop or one without tracking gives an empty list, which scores 0 against any loop.
  const VXPlus::LoopTrackingInfo* info = loop ? loop->GetLoopTrackingInfo() : nullptr;
  for (int i = 0; info && i < info->Count(); ++i) {
    const VXPlus::CurveTrackingInfo* r = info->Get(i);
    out.insert(out.end(), r->Faces().begin(), r->Faces().end());
    out.insert(out.end(), r->StartEdges().begin(), r->StartEdges().end());
    out.insert(out.end(), r->EndEdges().begin(), r->EndEdges().end());
  }
  // Shared needs sorted input, and removing duplicates makes a face crossed by several curves
  // count once: {7, 3, 7} becomes {3, 7}.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

int Shared(const std::vector<int>& a, const std::vector<int>& b) {
  std::vector<int> both;
  // Lists {3, 7, 9} and {7, 9, 12} score 2.
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(both));
  return static_cast<int>(both.size());
}

// Mean of the curves' start points, projected on the plane of the normal.
bool Centre(const VXPlus::Loop* loop, const double normal[3], double out[3]) {
  std::vector<int> curves;
  if (!loop) return false;
  loop->GetEntities(curves);
  double sum[3] = {0, 0, 0};
  int n = 0;
  for (int c : curves) {
    VX_INTERVAL_s range{};
    VX_VECTOR_s p{};
    // A curve the kernel can't evaluate is left out of the mean; if none can be evaluated, the
    // function returns false and out is not written.
    if (VX_CURVE_ask_interval(c, &range) != 0 || VX_CURVE_eval(c, range.low, 0, &p) != 0) continue;
    sum[0] += p.x, sum[1] += p.y, sum[2] += p.z, ++n;
  }
  if (n == 0) return false;
  for (double& s : sum) s /= n;
  const double along = sum[0] * normal[0] + sum[1] * normal[1] + sum[2] * normal[2];
  // Dropping the part along the normal lets cuts on parallel planes be compared by their sideways
  // shift alone. With normal (0, 0, 1) a mean of (2, 3, 5) becomes (2, 3, 0). The normal has to be
  // of unit length for this.
  for (int k = 0; k < 3; ++k) out[k] = sum[k] - along * normal[k];
  return true;
}

}  // namespace

// Splits the way from a to b, in either direction, into steps of 0.1 that end exactly on b: 0 to
// 0.25 gives 0, 0.1, 0.2, 0.25. Equal ends give b alone.
std::vector<double> PathSteps(double a, double b) {
  if (std::fabs(a - b) <= 1e-10) return {b};
  // A move shorter than one step still gets a midpoint: 0 to 0.05 gives 0, 0.025, 0.05.
  if (std::fabs(a - b) < 0.1 - 1e-10) return {a, a + (b - a) * 0.5, b};
  const double step = a > b + 1e-10 ? -0.1 : 0.1;
  std::vector<double> out;
  for (int i = 0;; ++i) {
    // Multiplying instead of adding up steps keeps rounding errors from growing.
    const double t = a + i * step;
    // The margin stops a grid point that falls on b, give or take rounding, from being listed just
    // before b itself.
    if ((step > 0 ? t >= b - 1e-10 : t <= b + 1e-10)) break;
    out.push_back(t);
  }
  out.push_back(b);
  return out;
}

AILoopsData::AILoopsData(VXPlus::Loop* loop, const PLN3_s& plane, bool owned)
    : m_loop(loop), m_plane(plane), m_owned(owned) {}
AILoopsData::AILoopsData(VXPlus::Loop* loop, double parameter, const PLN3_s& plane, bool owned)
    : m_loop(loop), m_plane(plane), m_parameter(parameter), m_hasParameter(true), m_owned(owned) {}
AILoopsData::~AILoopsData() {
  // Only the loop can be owned; the candidates are left to whoever supplied them.
  if (m_owned) delete m_loop;
}
VXPlus::Loop* AILoopsData::Get(int i) const {
  return i >= 0 && i < Count() ? m_candidates[static_cast<size_t>(i)] : nullptr;
}

// What a cut is matched against: the entities and the centre of the loop
// chosen at the cut before (or of the old loop).
struct RobustQuiltMapping::Reference {
  std::vector<int> entities;
  double centre[3] = {0, 0, 0};
  bool hasCentre = false;
  void Take(const VXPlus::Loop* loop, const double normal[3]) {
    entities = Entities(loop);
    hasCentre = Centre(loop, normal, centre);
  }
};

RobustQuiltMapping::RobustQuiltMapping(VXPlus::Quilt* quilt, AILoopsData* initial, AILoopsData* old,
                                       const PLN3_s& newPlane, bool)
    : m_quilt(quilt), m_initial(initial), m_old(old), m_newPlane(newPlane) {}

RobustQuiltMapping::RobustQuiltMapping(VXPlus::Quilt* quilt, AILoopsData* initial, AILoopsData* old,
                                       const IPlaneEvaluator* planes, bool)
    : m_quilt(quilt), m_initial(initial), m_old(old), m_planes(planes) {}

RobustQuiltMapping::RobustQuiltMapping(VXPlus::Quilt* quilt, AILoopsData* old, const IPlaneEvaluator* planes, bool)
    : m_quilt(quilt), m_old(old), m_planes(planes) {}

RobustQuiltMapping::~RobustQuiltMapping() {
  if (m_intersector) OM_delete_object(m_intersector);
}

void RobustQuiltMapping::Prepare() {
  // The intersector is made at the first cut and reused, but its settings are passed again before
  // each cut so that changes made between calls take effect.
  if (!m_intersector) m_intersector = QuiltPlaneIntersectFactory::CreateFromQuilt(m_quilt);
  m_intersector->SetDistTolerance(m_distTol);
  m_intersector->SetAngTolerance(m_angTol);
  m_intersector->SetJoinFlag(m_join);
  m_intersector->SetOptimizationFlag(m_optimize);
}

RobustQuiltMapping::Reference RobustQuiltMapping::StartReference() const {
  const VXPlus::Loop* loop = m_old ? m_old->GetLoop() : nullptr;
  const AILoopsData* data = m_old.get();
  // The old loop has priority, and the initial one is used when there is no old loop. The data
  // moves along with the loop so that the centre is projected with the normal of that loop's own
  // plane.
  if (!loop && m_initial) loop = m_initial->GetLoop(), data = m_initial.get();
  Reference r;
  r.Take(loop, data ? data->GetPlane().normal : m_newPlane.normal);
  return r;
}

VXPlus::Loop* RobustQuiltMapping::Follow(Reference& reference, const PLN3_s& kernelPlane, bool hasParameter,
                                         double parameter) {
  Prepare();
  PLN3_s plane = kernelPlane;  // the intersector takes part units
  // IntersectPlane multiplies the origin by the same factor again. The division is done on a copy
  // because the helper and the centres below still need the plane as it was passed in.
  for (double& c : plane.origin) c /= pxsfac[0];
  m_intersector->IntersectPlane(plane);
  ++m_sections;
  const int n = m_intersector->LoopCount();
  if (n == 0) return nullptr;
  std::vector<VXPlus::Loop*> best;
  int bestScore = 0;
  for (int i = 0; i < n; ++i) {
    const int score = Shared(reference.entities, Entities(m_intersector->GetLoop(i)));
    // A higher score discards the loops kept so far and an equal one joins them. Scores 0, 2, 1, 2
    // leave the second and fourth loops; a score of 0 never enters the list.
    if (score > bestScore) best.clear(), bestScore = score;
    if (score == bestScore && score > 0) best.push_back(m_intersector->GetLoop(i));
  }
  VXPlus::Loop* chosen = best.size() == 1 ? best[0] : nullptr;
  // The helper is asked just to settle a tie. An index outside the list leaves the choice to the
  // distances below.
  if (best.size() > 1 && m_helper) {
    AILoopsData question = hasParameter ? AILoopsData(nullptr, parameter, kernelPlane, false)
                                        : AILoopsData(nullptr, kernelPlane, false);
    question.SetCandidates(best);
    const int k = m_helper->IdentifyALoop(question);
    if (k >= 0 && k < static_cast<int>(best.size())) chosen = best[static_cast<size_t>(k)];
  }
  if (!chosen) {  // by distance of the loops' centres in the plane
    std::vector<VXPlus::Loop*> pool = best;
    // With nothing shared, all loops of the cut compete; after a tie, just the tied ones do.
    if (pool.empty())
      for (int i = 0; i < n; ++i) pool.push_back(m_intersector->GetLoop(i));
    double nearest = std::numeric_limits<double>::max();
    for (VXPlus::Loop* candidate : pool) {
      double c1[3];
      if (!reference.hasCentre || !Centre(candidate, kernelPlane.normal, c1)) {
        // The first loop that can't be measured is a stopgap, so that some loop is returned; a
        // later one with a distance replaces it.
        if (!chosen) chosen = candidate;
        continue;
      }
      const double d = std::hypot(c1[0] - reference.centre[0], c1[1] - reference.centre[1], c1[2] - reference.centre[2]);
      if (d < nearest) nearest = d, chosen = candidate;
    }
  }
  // The next cut is compared with this loop and no longer with the one the walk began from.
  if (chosen) reference.Take(chosen, kernelPlane.normal);
  return chosen;
}

VXPlus::Loop* RobustQuiltMapping::CopyOut(const VXPlus::Loop* chosen) const {
  std::vector<int> curves;
  chosen->GetEntities(curves);
  VXPlus::Loop* loop = VXPlus::LoopFactory::CreateFromCurves(static_cast<int>(curves.size()), curves.data(), chosen->IsClosed());
  const VXPlus::LoopTrackingInfo* info = chosen->GetLoopTrackingInfo();
  std::vector<VXPlus::CurveTrackingInfo*> records;
  // The tracking records are made anew, since the chosen loop keeps its own.
  for (int i = 0; info && i < info->Count(); ++i) {
    const VXPlus::CurveTrackingInfo* r = info->Get(i);
    records.push_back(new VXPlus::CurveTrackingInfo(r->Faces(), r->StartEdges(), r->EndEdges(), r->Curve()));
  }
  loop->SetLoopTrackingInfo(VXPlus::LoopTrackingInfoFactory::Create(static_cast<int>(records.size()), records.data()));
  if (m_join) {
    loop->SetJoinedLoop(
        VXPlus::LoopFactory::CreateFromCurves(static_cast<int>(curves.size()), curves.data(), chosen->IsClosed()));
  }
  return loop;
}

int RobustQuiltMapping::GetMasterAILoop(VXPlus::Loop*& loop) {
  loop = nullptr;
  Reference reference = StartReference();
  const VXPlus::Loop* chosen = Follow(reference, m_newPlane, false, 0.0);
  if (!chosen) return kNoLoop;
  loop = CopyOut(chosen);
  return 0;
}

int RobustQuiltMapping::GetAILoopAt(double t, VXPlus::Loop*& loop) {
  loop = nullptr;
  if (!m_planes) return kNoLoop;
  // Without an old parameter the walk starts at t itself, so PathSteps returns one value and a
  // single cut is made.
  const double a = m_old && m_old->HasParameter() ? m_old->GetParameter() : t;
  Reference reference = StartReference();
  const VXPlus::Loop* chosen = nullptr;
  // Small moves make it likely that neighbouring cuts share faces and edges; one long jump could
  // share none and leave the choice to distance.
  for (double at : PathSteps(a, t)) {
    const csf::Plane p = m_planes->Evaluate(at);
    PLN3_s plane{};
    p.Origin().CopyTo(plane.origin);
    p.Normal().CopyTo(plane.normal);
    chosen = Follow(reference, plane, true, at);
    // Once a cut is empty there is nothing to carry on from, so later steps are not tried.
    if (!chosen) return kNoLoop;
  }
  loop = CopyOut(chosen);
  return 0;
}

}  // namespace PGS
}  // namespace Vorn
