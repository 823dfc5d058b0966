// The geometry checker chain.

#include <cmath>

#include "surfaces/math/geometry_checker_chain.h"

namespace Vorn::ModlMath {

// Runs a list of geometry checkers in order and merges their reports into one list of error values
// and one of locations. With m_quitAtFailure the first failure ends the run with false; otherwise
// all of them run and the result is true. Reporting either joins the lists as they come or drops
// repeated locations, as m_avoidSameLocations selects.
bool GeometryCheckerChain::ExecuteCheck() {
  for (IGeometryChecker* c : m_checkers)
    if (!c->ExecuteCheck() && m_quitAtFailure) return false;
  return true;
}

void GeometryCheckerChain::ReportCheckResult(std::vector<double>& errorValues,
                                             std::vector<std::pair<double, double>>& errorLocations) {
  errorValues.clear();
  errorLocations.clear();
  if (m_avoidSameLocations)
    AdvancedAggregation(errorValues, errorLocations);
  else
    SimpleAggregation(errorValues, errorLocations);
}

void GeometryCheckerChain::SimpleAggregation(std::vector<double>& errorValues,
                                             std::vector<std::pair<double, double>>& errorLocations) {
  for (IGeometryChecker* c : m_checkers) {
    std::vector<double> values;
    std::vector<std::pair<double, double>> locations;
    c->ReportCheckResult(values, locations);
    for (double v : values) errorValues.push_back(v);
    for (const auto& l : locations) errorLocations.push_back(l);
  }
}

void GeometryCheckerChain::AdvancedAggregation(std::vector<double>& errorValues,
                                               std::vector<std::pair<double, double>>& errorLocations) {
  for (IGeometryChecker* c : m_checkers) {
    std::vector<double> values;
    std::vector<std::pair<double, double>> locations;
    c->ReportCheckResult(values, locations);
    if (values.size() != locations.size()) {
      // A report that does not pair up: the plain aggregation of all.
      errorValues.clear();
      errorLocations.clear();
      // Asks the checkers for their reports a second time, after the partial result has been
      // cleared so that nothing is entered twice.
      SimpleAggregation(errorValues, errorLocations);
      return;
    }
    for (size_t k = 0; k < values.size(); ++k) {
      bool seen = false;
      // Compares with everything kept so far, including this checker's own entries. The first
      // value at a location stays, even if a later one is larger.
      for (const auto& l : errorLocations)
        if (std::fabs(l.first - locations[k].first) < 1e-10 && std::fabs(l.second - locations[k].second) < 1e-10) {
          seen = true;
          break;
        }
      if (seen) continue;
      errorValues.push_back(values[k]);
      errorLocations.push_back(locations[k]);
    }
  }
}

}  // namespace Vorn::ModlMath
