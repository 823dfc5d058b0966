#pragma once
// What both cross-section surfacers do alike with a lofting record.

#include "splinework/fit.h"
#include "surfaces/math/cross_section.h"

namespace Vorn::ModlMath {

// Sizes the fit point's deviation and tolerance slots to the record's
// largest order of contact + 1 and writes the failures of its last check:
// slot 0 the worst failing end position, 1 the failing interior, k + 1 the
// worst failing end order k (k = 1 to 3); only deviations above 0, end 0
// winning a tie.
void RecordSectionErrorsInFitPoint(const CrossSectionLoftingInfo& section, CurveFitPnt& point);

}  // namespace Vorn::ModlMath
