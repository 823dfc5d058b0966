// A loop of a quilt followed to a new plane: the candidates there are scored
// by the faces and edges they share with the old loop, else by distance.

#include "railplane/quilt_mapping.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundry/om.h"
#include "numerics/scale.h"
#include "railplane/quilt_plane.h"
#include "vxengine/vx.h"

namespace Vorn {
namespace PGS {

namespace {

constexpr int kNoLoop = 3680011;

// The faces and edges a loop runs over, sorted.
std::vector<int> Entities(const VXPlus::Loop* loop) {
  std::vector<int> out;
  const VXPlus::LoopTrackingInfo* info = loop ? loop->GetLoopTrackingInfo() : nullptr;
  for (int i = 0; info && i < info->Count(); ++i) {
    const VXPlus::CurveTrackingInfo* r = info->Get(i);
    out.insert(out.end(), r->Faces().begin(), r->Faces().end());
    out.insert(out.end(), r->StartEdges().begin(), r->StartEdges().end());
    out.insert(out.end(), r->EndEdges().begin(), r->EndEdges().end());
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

int Shared(const std::vector<int>& a, const std::vector<int>& b) {
  std::vector<int> both;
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
    if (VX_CURVE_ask_interval(c, &range) != 0 || VX_CURVE_eval(c, range.low, 0, &p) != 0) continue;
    sum[0] += p.x, sum[1] += p.y, sum[2] += p.z, ++n;
  }
  if (n == 0) return false;
  for (double& s : sum) s /= n;
  const double along = sum[0] * normal[0] + sum[1] * normal[1] + sum[2] * normal[2];
  for (int k = 0; k < 3; ++k) out[k] = sum[k] - along * normal[k];
  return true;
}

}  // namespace

AILoopsData::AILoopsData(VXPlus::Loop* loop, const PLN3_s& plane, bool owned)
    : m_loop(loop), m_plane(plane), m_owned(owned) {}
AILoopsData::AILoopsData(VXPlus::Loop* loop, double parameter, const PLN3_s& plane, bool owned)
    : m_loop(loop), m_plane(plane), m_parameter(parameter), m_hasParameter(true), m_owned(owned) {}
AILoopsData::~AILoopsData() {
  if (m_owned) delete m_loop;
}

RobustQuiltMapping::RobustQuiltMapping(VXPlus::Quilt* quilt, AILoopsData* initial, AILoopsData* old,
                                       const PLN3_s& newPlane, bool)
    : m_quilt(quilt), m_initial(initial), m_old(old), m_newPlane(newPlane) {}

RobustQuiltMapping::~RobustQuiltMapping() {
  if (m_intersector) OM_delete_object(m_intersector);
}

int RobustQuiltMapping::GetMasterAILoop(VXPlus::Loop*& loop) {
  loop = nullptr;
  if (!m_intersector) m_intersector = QuiltPlaneIntersectFactory::CreateFromQuilt(m_quilt);
  m_intersector->SetDistTolerance(m_distTol);
  m_intersector->SetAngTolerance(m_angTol);
  m_intersector->SetJoinFlag(m_join);
  m_intersector->SetOptimizationFlag(m_optimize);
  PLN3_s plane = m_newPlane;  // the intersector takes part units
  for (double& c : plane.origin) c /= pxsfac[0];
  m_intersector->IntersectPlane(plane);
  const int n = m_intersector->LoopCount();
  if (n == 0) return kNoLoop;
  const VXPlus::Loop* reference = m_old ? m_old->GetLoop() : nullptr;
  if (!reference && m_initial) reference = m_initial->GetLoop();
  const std::vector<int> old = Entities(reference);
  std::vector<VXPlus::Loop*> best;
  int bestScore = 0;
  for (int i = 0; i < n; ++i) {
    const int score = Shared(old, Entities(m_intersector->GetLoop(i)));
    if (score > bestScore) best.clear(), bestScore = score;
    if (score == bestScore && score > 0) best.push_back(m_intersector->GetLoop(i));
  }
  VXPlus::Loop* chosen = best.size() == 1 ? best[0] : nullptr;
  if (best.size() > 1 && m_helper) {
    const int k = m_helper->ChooseAmong(best);
    if (k >= 0 && k < static_cast<int>(best.size())) chosen = best[static_cast<size_t>(k)];
  }
  if (!chosen) {  // by distance of the loops' centres in the plane
    const std::vector<VXPlus::Loop*> pool = best.empty() ? [&] {
      std::vector<VXPlus::Loop*> all;
      for (int i = 0; i < n; ++i) all.push_back(m_intersector->GetLoop(i));
      return all;
    }() : best;
    double c0[3];
    const bool known = Centre(reference, m_newPlane.normal, c0);
    double nearest = std::numeric_limits<double>::max();
    for (VXPlus::Loop* candidate : pool) {
      double c1[3];
      if (!known || !Centre(candidate, m_newPlane.normal, c1)) {
        if (!chosen) chosen = candidate;
        continue;
      }
      const double d = std::hypot(c1[0] - c0[0], c1[1] - c0[1], c1[2] - c0[2]);
      if (d < nearest) nearest = d, chosen = candidate;
    }
  }
  if (!chosen) return kNoLoop;
  std::vector<int> curves;
  chosen->GetEntities(curves);
  loop = VXPlus::LoopFactory::CreateFromCurves(static_cast<int>(curves.size()), curves.data(), chosen->IsClosed());
  const VXPlus::LoopTrackingInfo* info = chosen->GetLoopTrackingInfo();
  std::vector<VXPlus::CurveTrackingInfo*> records;
  for (int i = 0; info && i < info->Count(); ++i) {
    const VXPlus::CurveTrackingInfo* r = info->Get(i);
    records.push_back(new VXPlus::CurveTrackingInfo(r->Faces(), r->StartEdges(), r->EndEdges(), r->Curve()));
  }
  loop->SetLoopTrackingInfo(VXPlus::LoopTrackingInfoFactory::Create(static_cast<int>(records.size()), records.data()));
  if (m_join) {
    loop->SetJoinedLoop(
        VXPlus::LoopFactory::CreateFromCurves(static_cast<int>(curves.size()), curves.data(), chosen->IsClosed()));
  }
  return 0;
}

}  // namespace PGS
}  // namespace Vorn
