#pragma once
// The collector of entities that lose their associativity: while a command
// that makes features dumb runs (it creates the collector and deletes it on
// every exit), each feature whose parameters are removed hands it the curves
// and points it made, which stay in the part as plain entities. The
// collector keeps, per feature, the indices of its entities in the
// collected list; a feature that goes drops them, the entities stay.
//
// One collector per process at a time; none exists unless a command made one.

#include <map>
#include <vector>

#include "foundry/types.h"

namespace Vorn {
class FEATURE_RECORD;

namespace ModlFeature {

class NonAssociativeEntityCollector {
 public:
  // A new collector (an earlier one is deleted).
  static NonAssociativeEntityCollector* CreateInstance();
  // The running command's collector; null when none collects.
  static NonAssociativeEntityCollector* GetInstance();
  // Deletes the collector; nothing when there is none.
  static void DeleteInstance();

  // Collects the live curves and points linked to the feature as its
  // developed curves, each once, and caches their indices under the feature.
  void AddCurvesAndPointsOfFeature(FEATURE_RECORD* record);
  // Drops the indices cached for the feature.
  void RemoveCachedSidIndices(FEATURE_RECORD* record);

  // The collected entities, in the order they came.
  const std::vector<tag_t>& Entities() const { return m_entities; }
  // The indices into Entities() cached for the feature (empty for none).
  std::vector<int> CachedSidIndices(const FEATURE_RECORD* record) const;

 private:
  NonAssociativeEntityCollector() = default;
  std::vector<tag_t> m_entities;
  std::map<const FEATURE_RECORD*, std::vector<int>> m_indices;
};

}  // namespace ModlFeature
}  // namespace Vorn
