#pragma once
// Helpers of the styled corner's units: normalised curve parameters, the
// curves the record owns, kernel tags of face entities and the copies of
// the open vertexes in the curve records.

#include "surfaces/styled/corner/stycorner_data.h"

struct SURF;
struct BSURF_DATA;

namespace stycorner {

constexpr double kDegreesPerRadian = 57.29577951308232;

// The curve parameter of a normalised one, and back.
double CurveParameter(const OZ_CURVE_struct_s* curve, double t);
double NormalisedParameter(const OZ_CURVE_struct_s* curve, double parameter);
// Point and first derivative (either may be null) at a normalised parameter; false
// for a null curve or a failed evaluation.
bool CurveAt(const OZ_CURVE_struct_s* curve, double t, double point[3], double d1[3]);
// Normalised parameter and point of the curve nearest to the point.
bool ClosestOnCurve(const OZ_CURVE_struct_s* curve, const double point[3], double* t, double foot[3]);
// A B-curve copy of the curve (direction 1), or one running the other way
// (-1); null when the curve has no B-curve.
OZ_CURVE_struct_s* BCurveCopy(const OZ_CURVE_struct_s* curve, int direction);
// Kernel tag of a face entity; 0 when it has none or it is no kernel face.
int KernelFace(int face);
// The record's curve in slot becomes curve: the old one is freed and every
// other field that still names it is cleared.
void ReplaceCurve(STYCORNER_data_t* data, OZ_CURVE_struct_s** slot, OZ_CURVE_struct_s* curve);
// The open vertexes copied into the trim curves and the top curve.
void CopyOpenVertexes(STYCORNER_data_t* data);
// The face entity of a blend face is the open vertex's face.
inline bool SameFace(int a, int b) { return a != 0 && a == b; }

// True when the point lies on the B-surface: its projection falls inside
// the parameter box, or on or beyond the box's edge (the projection stops
// there) with the edge point within tolerance.
bool OnSurface(SURF* surf, const BSURF_DATA* bs, const double point[3], double tolerance);

}  // namespace stycorner
