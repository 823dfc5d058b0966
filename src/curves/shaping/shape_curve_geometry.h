#pragma once
// Geometry of shaped curves and their shaping points. A shaping point is a
// point entity lying on its curve: it is on the curve while its position is
// within the modelling distance tolerance of it, and its parameter is
// normalised (0 at the curve start, 1 at its end).

#include "foundry/types.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"

namespace Vorn::ModlCurveJA {

// The evaluator curve of a curve entity as a B-curve: a spline entity read
// directly, another curve converted as a profile of that one curve. Raises
// 671366 when the curve cannot be read or converted.
CurveRecord ShapeCurveAsBCurve(tag_t curve);
// A copy of the B-curve data of such a record (caller frees with ev0952).
BCURVE_DATA* ShapeCurveBCurveData(const OZ_CURVE_struct_s* record);

// Coordinates of a point entity; false for a tag that is no point.
bool ShapePointLocation(tag_t point, double location[3]);
// Whether the point lies on the curve, with its normalised parameter there.
bool ShapePointOnCurve(tag_t point, tag_t curve, double* parameter);
// Puts the point entity on the curve at the normalised parameter.
bool ShapePointPlaceOnCurve(tag_t point, tag_t curve, double parameter);
// Curve parameter of a normalised parameter and back.
double ShapeCurveParameter(const OZ_CURVE_struct_s* record, double normalised);
// Arc length from the start to the normalised parameter, and the whole length.
bool ShapeCurveLengths(const OZ_CURVE_struct_s* record, double normalised, double* partial, double* whole);
// Normalised parameter at the fraction of the whole arc length.
bool ShapeCurveParameterAtFraction(const OZ_CURVE_struct_s* record, double fraction, double* normalised);

}  // namespace Vorn::ModlCurveJA

namespace Vorn::ModlCurveJA {

// The curve of a smart point defined on a curve, with its normalised
// parameter; 0 for any other point.
tag_t ShapeSmartPointCurve(tag_t point, double* parameter);

}  // namespace Vorn::ModlCurveJA
