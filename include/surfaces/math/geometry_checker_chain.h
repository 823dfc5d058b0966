#pragma once
// A list of geometry checkers run as one: optionally ending at the first
// failure, and reporting their combined errors with locations reported
// twice merged.

#include <utility>
#include <vector>

#include "brenfold_export.h"
#include "surfaces/math/cross_section.h"

namespace Vorn {
namespace ModlMath {

class BRENFOLD_API GeometryCheckerChain : public IGeometryChecker {
 public:
  GeometryCheckerChain() = default;
  ~GeometryCheckerChain() override = default;
  // Checkers are borrowed; neither Clear nor the destructor deletes them.
  void PushBack(IGeometryChecker* checker) { m_checkers.push_back(checker); }
  void Clear() { m_checkers.clear(); }
  int Size() const { return static_cast<int>(m_checkers.size()); }
  void SetQuitAtFailure(bool quit) { m_quitAtFailure = quit; }
  void SetAvoidSameLocationsInReport(bool avoid) { m_avoidSameLocations = avoid; }

  // Runs the checkers in order; false at the first failure when quitting
  // at failure, else true once all have run.
  bool ExecuteCheck() override;
  void ReportCheckResult(std::vector<double>& errorValues,
                         std::vector<std::pair<double, double>>& errorLocations) override;

 private:
  void SimpleAggregation(std::vector<double>& errorValues, std::vector<std::pair<double, double>>& errorLocations);
  void AdvancedAggregation(std::vector<double>& errorValues, std::vector<std::pair<double, double>>& errorLocations);

  std::vector<IGeometryChecker*> m_checkers;
  bool m_quitAtFailure = true;
  bool m_avoidSameLocations = true;
};

}  // namespace ModlMath
}  // namespace Vorn
