#pragma once
// The steps of a circular blend computation on its services object, in the
// order create_body runs them: input curves, arc plane and guesses, arc
// solve, cylinder and contact points, output curve.

#include "curves/abc/abc_curves.h"
#include "foundry/types.h"
#include "numerics/layouts.h"
#include "vorn/ModlCurve/CircularBlendCurveParms.h"
#include "vorn/ModlCurve/CircularBlendCurveServices.h"

namespace blend {

using Services = Vorn::ModlCurve::CircularBlendCurveServices;

constexpr int kCurrentVersion = 8000;

// n doubles of an attribute array copied into the caller's array.
inline void CopyDoubles(const double* from, int n, double* to) {
  for (int i = 0; i < n; ++i) to[i] = from[i];
}

// Input curves: sections, or curve entities and edges standing for a
// one-chain section of themselves.
bool IsSection(Vorn::OM::Object* object);
// The curve a section's path runs along: a curve stands for itself; a
// section's single chain is joined into a temporary curve the holder
// deletes (0 when the section has no single chain).
class SectionPath {
 public:
  SectionPath(Vorn::OM::Object* section, double distance);
  ~SectionPath();
  SectionPath(const SectionPath&) = delete;
  SectionPath& operator=(const SectionPath&) = delete;
  tag_t curve() const { return curve_; }

 private:
  tag_t curve_ = 0;
  bool owned_ = false;
};
void CreateJoinCurve(Services* s, int which);
tag_t JoinSection(Services* s, Vorn::OM::Object* section);
void ValidateSection(Vorn::OM::Object* section);
void ExtendNewCurves(Services* s);
void ExtendOldCurves(Services* s);
void UpdateOldCurveAndPoint(Services* s);
// The through point before this update: the last solved arc's end on its curve.
void CreateOldPointOnCurve(Services* s);
double CurveLength(tag_t curve);
void DestroyIntermediates(Services* s);

// Arc plane and guesses.
void CreateDatumPlane(Services* s);
// The arc plane's axes as rows.
Vorn::Math::Orientation PlaneFrame(Services* s);
void GetPlaneData(Services* s, double plane[6]);
void GetPlaneNormal(Services* s, double normal[3]);
tag_t GetLastSolvedArc(Services* s);
void SetArcFlipped(Services* s, tag_t arc);
bool CheckInitialGuess(tag_t arc);
void GetStartAndEndInfoOfSolvedArc(Services* s, double start[3], double end[3], double startTangent[3],
                                   double endTangent[3]);
void CreateInitialGuessUsingTwoPoints(Services* s, double p1[3], double p2[3], const double plane[6], tag_t* arc,
                                      bool* flipped);
void CreateInitialGuessFromCurrentInputs(Services* s, tag_t* arc, bool* flipped);
void ApplyTransformationToLastSolvedArc(Services* s);
void TurnPlane(Services* s, const double normal[3]);

// Arc solve and cylinder.
void CreateCylinder(Services* s);
void GetCylinderRadiusCenter(Services* s);

// Contact points and the cylinder body.
void CreateContactPointOnCurve(Services* s);
void ComputeCylinderHeightSeamVectorAndTangentsSign(Services* s);
void GetDerivativesAtContactPoint(Services* s, double d1[9], double d2[9]);
void GetCylinderBodyCenter(Services* s, double centre[3]);
int CreateCylinderBody(Services* s, double height, const double centre[3]);
int ExtractCylinderFace(int body);
void ResetTangentSignIfRequired(Services* s);

// Output curve.
void CreatePSCurve(Services* s);
void CreateMSCurve(Services* s);
void UpdateArclengthExpressions(Services* s);

// Paths of sections: the point at a percentage of the arc length (0 or an
// error code) and the arc-length fraction of the point nearest p.
int PathPoint(Vorn::OM::Object* section, double percent, double out[3]);
bool PathParameterOf(Vorn::OM::Object* section, const double p[3], double* fraction);
// Joining tolerance of a section's chain (part units).
constexpr double kSectionJoinTolerance = 0.01;
// Contact points for a copy on new sections: the output curve's ends at the
// same path fractions of the new sections.
void SeedPointsForCopy(Vorn::ModlCurve::CircularBlendCurveParms* parms, Vorn::OM::Object* new1,
                       Vorn::OM::Object* new2, double p1[3], double p2[3]);

// The value of an expression object (0 for none).
double ValueOf(Vorn::OM::Object* expression);

}  // namespace blend
