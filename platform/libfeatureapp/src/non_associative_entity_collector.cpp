// The collector of entities made dumb by a command.

#include "featureapp/non_associative_entity_collector.h"

#include <algorithm>
#include <memory>

#include "document/rm.h"
#include "featurebase/es_dcurve.h"
#include "foundry/holders.h"

namespace Vorn {
namespace ModlFeature {

namespace {
// Keeps one process-wide collector of the curve and point tags found on features. Tags go into one
// shared list without duplicates, and each feature record maps to the positions of its own tags in
// that list. CreateInstance has to come before GetInstance gives anything but null, and creating
// again or deleting ends the earlier collector, so pointers to it must not be kept.
std::unique_ptr<NonAssociativeEntityCollector> g_collector;

// Curves and points: the entity types a curve feature's outputs have.
bool IsCurveOrPoint(tag_t entity) {
  switch (RM_ask_entity_type(entity)) {
    case RM_type_point:
    case RM_type_line:
    case RM_type_arc:
    case RM_type_conic:
    case RM_type_spline:
      return true;
    default:
      return false;
  }
}
}  // namespace

NonAssociativeEntityCollector* NonAssociativeEntityCollector::CreateInstance() {
  g_collector.reset(new NonAssociativeEntityCollector());
  return g_collector.get();
}

NonAssociativeEntityCollector* NonAssociativeEntityCollector::GetInstance() { return g_collector.get(); }

void NonAssociativeEntityCollector::DeleteInstance() { g_collector.reset(); }

void NonAssociativeEntityCollector::AddCurvesAndPointsOfFeature(FEATURE_RECORD* record) {
  int n = 0;
  PoolArray<tag_t> curves;
  if (!record || !FREC_collect_all_dcurve(record, &n, curves.out())) return;
  std::vector<int>& cached = m_indices[record];
  for (int i = 0; i < n; ++i) {
    if (!IsCurveOrPoint(curves[i])) continue;
    // A tag shared by two features keeps its one position, which both records then refer to.
    auto at = std::find(m_entities.begin(), m_entities.end(), curves[i]);
    if (at == m_entities.end()) at = m_entities.insert(m_entities.end(), curves[i]);
    const int index = static_cast<int>(at - m_entities.begin());
    if (std::find(cached.begin(), cached.end(), index) == cached.end()) cached.push_back(index);
  }
  // The lookup above creates an entry even when nothing qualifies, so an empty one is taken out
  // again.
  if (cached.empty()) m_indices.erase(record);
}

// The tags stay in the shared list, because erasing one would shift the positions other records
// hold.
void NonAssociativeEntityCollector::RemoveCachedSidIndices(FEATURE_RECORD* record) { m_indices.erase(record); }

std::vector<int> NonAssociativeEntityCollector::CachedSidIndices(const FEATURE_RECORD* record) const {
  const auto it = m_indices.find(record);
  return it == m_indices.end() ? std::vector<int>{} : it->second;
}

}  // namespace ModlFeature
}  // namespace Vorn
