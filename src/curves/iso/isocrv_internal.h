#pragma once
// The construction engine of isoparametric curves: lines of constant u or v
// of a kernel face, cut to the face, as curve entities of the work part.

#include <vector>

#include "foundry/types.h"

namespace Vorn {
class FEATURE_RECORD;
namespace ModlCurve {

class IsoparametricCurvesParms;

// The isoparametric curves parameters of a record; null for any other.
IsoparametricCurvesParms* IsoParmsOfRecord(FEATURE_RECORD* record);

using IsoCurveGroups = std::vector<std::vector<tag_t>>;

// Walks the parameter range of the face (its own extent when useFaceRange)
// in count steps, or in steps of spacingPercent of the face's extent when
// positive, from the range's first value towards its second (the other way
// when switchDirection), and makes one group per value visited: the pieces
// of the iso line inside the face, in order along the line, as curve
// entities (tolerance in part units). groups is replaced; made counts the
// curves; status is 0, or the kernel code that stopped the run (903 as 901).
void IsoCurvesGroupsOnFace(int kernel_face, int direction, bool useFaceRange, bool noRetry, const double range[2],
                           int count, double spacingPercent, bool switchDirection, double tolerance,
                           IsoCurveGroups& groups, int& made, int& status);

// The run between two points' parameters a1 and a2 of one direction: range
// (a1, a2), with a2 moved by the period when the direction is periodic so
// that the run crosses the seam forwards (backwards when switched).
void IsoCurvesBetweenPointsRange(double a1, double a2, bool periodic, double period, bool switchDirection,
                                 double range[2]);

// Where a point (part units) lies on the kernel face: false when it is off
// the face's surface or outside the face.
bool IsoPointOnFace(int kernel_face, const double point[3], double uv[2]);

// The lines of one direction: placement 0 over the whole face, 2 between the
// two points (exactly two, both on the face, or no line), any other none.
// Answers 0; a run stopped by the kernel fails with 800040.
int IsoCurvesOneDirectionOnFace(int kernel_face, int placement, int direction, int count,
                                              bool spacingEnabled, double spacing, bool switchDirection,
                                              int n_points, const double (*points)[3], double tolerance,
                                              IsoCurveGroups& groups);

// One line per enabled direction through each point, in point order (an
// empty group when the line misses the face). Answers 0; fails with 800041
// for a point off the face and 800040 for a run stopped by the kernel.
int IsoCurvesThroughPointsOnFace(int kernel_face, bool uEnabled, bool vEnabled, int n_points,
                                           const double (*points)[3], double tolerance, IsoCurveGroups& groupsU,
                                           IsoCurveGroups& groupsV);

}  // namespace ModlCurve
}  // namespace Vorn
