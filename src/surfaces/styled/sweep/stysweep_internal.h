#pragma once
// What the styled sweep's section units share: frames at a station, the
// placing of a section, the scale and stretch of its data and the section
// records themselves.

#include "numerics/layouts.h"
#include "reckon/bcurve.h"
#include "surfaces/styled/sweep/stysweep.h"

namespace Vorn::ModlSurface::Styled::Sweep {

// Error codes of the section helpers.
enum Code {
  kMissing = -1,      // fitting between guides: a missing curve or guide
  kDegenerate = 1,    // a missing section, a degenerate or parallel frame vector
  kParallel = 2,      // a chord along the guide tangent
  kTolerance = 3,     // a tolerance expression cannot be evaluated
  kUpdateRange = 4,   // invalid ranges on update
  kNoCurve = 5,       // a profile gives no curve; a section not located on the guides
  kGuides = 6,        // the guides cannot be prepared
  kOrientation = 7,   // the clay orientation fails; a closed section where an open one is needed
  kCreateRange = 8,   // invalid ranges on creation
  kSearch = 9,        // the section-guide search fails; a zero direction
  kConversion = 12,   // no B-curve data
};

// Vectors not longer than this have no direction.
constexpr double kTiny = 1e-12;

double LengthTolerance();

bool TwoGuideFrame(const STYSWEEP_data_t* d);
bool Is(const STYSWEEP_data_t* d, int type, int placement, int subtype);

// Point and unit-free tangent of a curve at station s of its range.
int PointAtStation(const OZ_CURVE_struct_s* curve, double s, double point[3], double tangent[3]);

// (P2 - P1) x (T1 + T2) of the two guides at station t.
int GuideNormal(const STYSWEEP_data_t* d, double t, double normal[3]);

// The frame of the sweep at station s of section S: rows x, y, z into csys,
// its origin p1 on the first guide and p2 on the second (p1 without one).
int FrameAtStation(const STYSWEEP_data_t* d, const STYSWEEP_section_t* s, double station, Math::Orientation& csys,
                   double p1[3], double p2[3]);

// The section's own frame (chord, start tangent).
Math::Orientation OwnFrame(const OZ_CURVE_struct_s* curve);

// Places section S at section parameter x with the orientation vector.
int PlaceSection(const STYSWEEP_data_t* d, STYSWEEP_section_t* s, double x, const double orientation[3]);

// Turns S's csys so that the axis (1 to 3; another changes nothing) lies
// along the direction taken in frame.
int TurnToDirection(const Math::Orientation& frame, STYSWEEP_section_t* s, int axis, const double direction[3]);

// Scale a and stretch b of B-curve data in the frame of its chord.
void ScaleAndStretch(BCURVE_DATA* data, double a, double b, int placement);

// Section records.
int MakeSection(const STYSWEEP_data_t* d, Vorn::CM_profile* profile, OZ_CURVE_struct_s* curve, double station,
                int option, STYSWEEP_section_t** out);
void ReleaseSection(STYSWEEP_section_t* s);

// The section (part units) turned about the axis through p1 along csys's z
// until it meets the second guide; null when it does not or the kernel
// refuses a step. Every kernel entity made for it is deleted.
OZ_CURVE_struct_s* RevolveToSecondGuide(const STYSWEEP_data_t* d, const OZ_CURVE_struct_s* section,
                                        const Math::Orientation& csys, const double p1[3]);

// Copies of curves as records of B-curve data.
OZ_CURVE_struct_s* CurveOfData(BCURVE_DATA* data);

}  // namespace Vorn::ModlSurface::Styled::Sweep
