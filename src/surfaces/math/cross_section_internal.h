#pragma once
// What both cross-section surfacers do alike with a lofting record.

#include <vector>

#include "splinework/fit.h"
#include "splinework/knot_vector.h"
#include "surfaces/math/cross_section.h"

namespace Vorn::ModlMath {

// Sizes the fit point's deviation and tolerance slots to the record's
// largest order of contact + 1 and writes the failures of its last check:
// slot 0 the worst failing end position, 1 the failing interior, k + 1 the
// worst failing end order k (k = 1 to 3); only deviations above 0, end 0
// winning a tie.
void RecordSectionErrorsInFitPoint(const CrossSectionLoftingInfo& section, CurveFitPnt& point);

// The older loft knots: averaged from the fit points over targetSpanCount
// spans of the template's degree up to the first iteration, later the loft
// knots with the knots the target still lacks inserted at the locations. A
// new vector, or null.
KnotVector* RefineLoftKnotsAtLocations(int iteration, const KnotVector& templateKnots, int targetSpanCount,
                                       KnotVector& loftKnots, const std::vector<CurveFitPnt*>& fitPoints,
                                       std::vector<double>& locations);

// The loft knots become the refined ones, re-entered with the template's
// degree and periodicity when the template is periodic.
void AdoptRefinedLoftKnots(const KnotVector& templateKnots, KnotVector& refined, KnotVector& loftKnots);

}  // namespace Vorn::ModlMath
