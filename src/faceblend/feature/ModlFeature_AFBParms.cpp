// The face blend parameters: plain accessors of the three classes. The
// reference, owned-object and array setters are generated.

#include "docshape/section.h"
#include "document/exp.h"
#include "featurebase/bref.h"
#include "featurebase/references.h"
#include "featurebase/track_label.h"
#include "foundry/errors.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "vorn/MODL_law.h"
#include "vorn/ModlFeature/AFBParms.h"
#include "vorn/ModlFeature/AFBTrimObject.h"
#include "vorn/ModlFeature/AFBWashoutObject.h"

namespace Vorn::ModlFeature {

namespace {

// A null array counts as length 0, so an attribute that holds no array reads as an empty list. The
// count getters below and the bounds test in ElementOf both rest on this.
int LengthOf(const OM::VariableObject* array) { return array ? array->Length() : 0; }

// Element i of a pointer array; past the end raises the index error.
template <class T>
T* ElementOf(const OM::PointerVla* array, int index) {
  // The length comes through LengthOf, not from the array directly, so a null array gives n = 0.
  // The test below then raises for whatever index came in, before array->Value could touch the
  // null pointer.
  const int n = LengthOf(array);
  // Valid indices run from 0 to n - 1. With three elements index 2 passes, while 3 raises with the
  // bounds 0 and 2; for an empty array the upper bound reported is -1.
  if (index < 0 || index >= n) OM::VariableObject::ThrowIndexOutOfRange(index, 0, n - 1);
  return OM::ObjectAs<T>(array->Value(index));
}

// Common body of the logged setters. T is deduced from the member and from the value, so both must
// have exactly the same type; a mismatch does not compile.
template <class Owner, class T>
void Store(Owner* owner, T& member, T value) {
  // The owner is logged before the member changes, and this order must stay. The old value is not
  // compared, so storing an equal value logs the object too.
  OM::OM__log(owner);
  member = value;
}

}  // namespace

// The collectors are held as tags, not pointers. Code that needs the object resolves the tag
// first, as the navigator method does, and tests for 0 before that.
tag_t AFBParms::GetLeftFaceCollector() const { return m_leftFaceCollector; }
tag_t AFBParms::GetRightFaceCollector() const { return m_rightFaceCollector; }
// The index refers to the face array that PopulateParmsFromSC fills from the collector's output.
// An index outside it raises, so loops must stop at GetNumLeftFaces.
FACE_REFERENCE* AFBParms::GetLeftFace(int index) const { return ElementOf<FACE_REFERENCE>(m_leftFaces, index); }
FACE_REFERENCE* AFBParms::GetRightFace(int index) const { return ElementOf<FACE_REFERENCE>(m_rightFaces, index); }
int AFBParms::GetNumLeftFaces() const { return LengthOf(m_leftFaces); }
int AFBParms::GetNumRightFaces() const { return LengthOf(m_rightFaces); }

bool AFBParms::GetReverseLeftNormal() const { return m_reverseLeftNormal; }
// The cast gives Store a value of the member's own type, as its deduction of T demands. The other
// flag setters follow the same pattern.
void AFBParms::SetReverseLeftNormal(bool on) { Store(this, m_reverseLeftNormal, logical(on)); }
bool AFBParms::GetReverseRightNormal() const { return m_reverseRightNormal; }
void AFBParms::SetReverseRightNormal(bool on) { Store(this, m_reverseRightNormal, logical(on)); }

// Stored without a range check. Check and DeriveFrec treat 0 as rolling ball, 1 as spine curve and
// 2 as vector alignment, and the spine curve or the vector is expected only under its own method.
int AFBParms::GetSectionAlignmentMethod() const { return m_sectionAlignmentMethod; }
void AFBParms::SetSectionAlignmentMethod(int method) { Store(this, m_sectionAlignmentMethod, method); }
// The spine curve is kept as an object pointer, whereas the smart vector beside it is a tag, so
// the two are tested and cleared by different calls.
SC_section* AFBParms::GetSpineCurve() const { return OM::ObjectAs<SC_section>(m_spineCurve); }
tag_t AFBParms::GetSmartVector() const { return m_smartVector; }
// FMIPartConvert turns a chord length into a law only when this value is 1.
int AFBParms::GetTangentLineMethod() const { return m_tangentLineMethod; }
void AFBParms::SetTangentLineMethod(int method) { Store(this, m_tangentLineMethod, method); }
int AFBParms::GetCrossSectionType() const { return m_crossSectionType; }
void AFBParms::SetCrossSectionType(int type) { Store(this, m_crossSectionType, type); }

// The parameters own their laws: DeleteParms detaches each one and then frees it. A law may be
// absent, so callers test for null.
MODL_law* AFBParms::GetBaseRadiusLawParms() const { return OM::ObjectAs<MODL_law>(m_baseRadiusLawParms); }
MODL_law* AFBParms::GetCenterRadiusLawParms() const { return OM::ObjectAs<MODL_law>(m_centerRadiusLawParms); }
MODL_law* AFBParms::GetChordLengthLawParms() const { return OM::ObjectAs<MODL_law>(m_chordLengthLawParms); }
MODL_law* AFBParms::GetCenterChordLengthLawParms() const {
  return OM::ObjectAs<MODL_law>(m_centerChordLengthLawParms);
}
bool AFBParms::GetIsSameLawTransition() const { return m_isSameLawTransition; }
void AFBParms::SetIsSameLawTransition(bool on) { Store(this, m_isSameLawTransition, logical(on)); }

// Listed and checked only for algorithm versions below 90; from 90 on Check follows the chord
// length laws instead.
EXP_expression* AFBParms::GetChordLength() const { return OM::ObjectAs<EXP_expression>(m_chordLength); }
EXP_expression* AFBParms::GetMinimumRadius() const { return OM::ObjectAs<EXP_expression>(m_minimumRadius); }
// The two tangent magnitudes come into play from algorithm version 90; AskExps leaves them out
// below that.
EXP_expression* AFBParms::GetStartTangentMagnitude() const {
  return OM::ObjectAs<EXP_expression>(m_startTangentMagnitude);
}
EXP_expression* AFBParms::GetEndTangentMagnitude() const {
  return OM::ObjectAs<EXP_expression>(m_endTangentMagnitude);
}

int AFBParms::GetLeftContinuity() const { return m_leftContinuity; }
void AFBParms::SetLeftContinuity(int order) { Store(this, m_leftContinuity, order); }
int AFBParms::GetRightContinuity() const { return m_rightContinuity; }
void AFBParms::SetRightContinuity(int order) { Store(this, m_rightContinuity, order); }
// Returned exactly as stored. ApplyFeature multiplies it by pxsfac[0] before wall trimming, so a
// caller that hands it to the same engine has to scale it as well.
double AFBParms::GetG0Tolerance() const { return m_g0Tolerance; }
void AFBParms::SetG0Tolerance(double value) { Store(this, m_g0Tolerance, value); }
double AFBParms::GetG1Tolerance() const { return m_g1Tolerance; }
void AFBParms::SetG1Tolerance(double value) { Store(this, m_g1Tolerance, value); }
double AFBParms::GetG2Tolerance() const { return m_g2Tolerance; }
void AFBParms::SetG2Tolerance(double value) { Store(this, m_g2Tolerance, value); }

int AFBParms::GetTrimBlendOption() const { return m_trimBlendOption; }
void AFBParms::SetTrimBlendOption(int option) { Store(this, m_trimBlendOption, option); }
int AFBParms::GetSegmentationOption() const { return m_segmentationOption; }
void AFBParms::SetSegmentationOption(int option) { Store(this, m_segmentationOption, option); }
int AFBParms::GetRhoType() const { return m_rhoType; }
void AFBParms::SetRhoType(int type) { Store(this, m_rhoType, type); }
int AFBParms::GetOptions() const { return m_options; }
void AFBParms::SetOptions(int options) { Store(this, m_options, options); }

// Sewing takes precedence: ApplyFeature trims the walls only when this flag is on and
// m_sewAllFaces is off.
bool AFBParms::GetTrimInputFaces() const { return m_trimInputFaces; }
void AFBParms::SetTrimInputFaces(bool on) { Store(this, m_trimInputFaces, logical(on)); }
// When on, a successful update asks for the violation values and logs a diagnostic if there are
// any; the update itself does not fail because of them.
bool AFBParms::GetCheckMinimumRadius() const { return m_checkMinimumRadius; }
void AFBParms::SetCheckMinimumRadius(bool on) { Store(this, m_checkMinimumRadius, logical(on)); }
bool AFBParms::GetOutputRationalSurface() const { return m_outputRationalSurface; }
void AFBParms::SetOutputRationalSurface(bool on) { Store(this, m_outputRationalSurface, logical(on)); }
bool AFBParms::GetRemoveSelfIntersection() const { return m_removeSelfIntersection; }
void AFBParms::SetRemoveSelfIntersection(bool on) { Store(this, m_removeSelfIntersection, logical(on)); }
bool AFBParms::GetBlendAcrossSharpEdges() const { return m_blendAcrossSharpEdges; }
void AFBParms::SetBlendAcrossSharpEdges(bool on) { Store(this, m_blendAcrossSharpEdges, logical(on)); }
bool AFBParms::GetUseRho() const { return m_useRho; }
void AFBParms::SetUseRho(bool on) { Store(this, m_useRho, logical(on)); }
// Decides much of the update's path: with sewing on, the blend works without a body copy, the
// tools are tied to the feature record, and the wall trimming step is skipped.
bool AFBParms::GetSewAllFaces() const { return m_sewAllFaces; }
void AFBParms::SetSewAllFaces(bool on) { Store(this, m_sewAllFaces, logical(on)); }
bool AFBParms::GetOutputBezierSurface() const { return m_outputBezierSurface; }
void AFBParms::SetOutputBezierSurface(bool on) { Store(this, m_outputBezierSurface, logical(on)); }
bool AFBParms::GetOutputCenterCurve() const { return m_outputCenterCurve; }
void AFBParms::SetOutputCenterCurve(bool on) { Store(this, m_outputCenterCurve, logical(on)); }
bool AFBParms::GetUseSubtendedAngle() const { return m_useSubtendedAngle; }
void AFBParms::SetUseSubtendedAngle(bool on) { Store(this, m_useSubtendedAngle, logical(on)); }

double AFBParms::GetSharpEdgeAngle() const { return m_sharpEdgeAngle; }
void AFBParms::SetSharpEdgeAngle(double value) { Store(this, m_sharpEdgeAngle, value); }
double AFBParms::GetRhoValue() const { return m_rhoValue; }
void AFBParms::SetRhoValue(double value) { Store(this, m_rhoValue, value); }
double AFBParms::GetMinimumEdgeLength() const { return m_minimumEdgeLength; }
void AFBParms::SetMinimumEdgeLength(double value) { Store(this, m_minimumEdgeLength, value); }
double AFBParms::GetWashoutAngle() const { return m_washoutAngle; }
void AFBParms::SetWashoutAngle(double value) { Store(this, m_washoutAngle, value); }
double AFBParms::GetSubtendedAngle() const { return m_subtendedAngle; }
void AFBParms::SetSubtendedAngle(double value) { Store(this, m_subtendedAngle, value); }
int AFBParms::GetUDegree() const { return m_uDegree; }
void AFBParms::SetUDegree(int degree) { Store(this, m_uDegree, degree); }
int AFBParms::GetVDegree() const { return m_vDegree; }
void AFBParms::SetVDegree(int degree) { Store(this, m_vDegree, degree); }

BREF* AFBParms::GetTool(int index) const { return ElementOf<BREF>(m_tools, index); }
int AFBParms::GetNumTools() const { return LengthOf(m_tools); }
// The value 90 is the dividing line in the update, the checks and the expression list. The type is
// unsigned char, so only 0 to 255 fit: 256 would arrive as 0 and select the old path.
unsigned char AFBParms::GetAlgorithmVersion() const { return m_algorithmVersion; }
void AFBParms::SetAlgorithmVersion(unsigned char version) { Store(this, m_algorithmVersion, version); }

// Null until an update has produced labels; UpdateTrackLabelTable then stores its first non-empty
// table here and merges later ones into it.
TRACK_label_table* AFBParms::GetFaceTrackLabelTable() const {
  return OM::ObjectAs<TRACK_label_table>(m_faceTrackLabelTable);
}
TRACK_label_table* AFBParms::GetEdgeTrackLabelTable() const {
  return OM::ObjectAs<TRACK_label_table>(m_edgeTrackLabelTable);
}
// One counter serves both the face and the edge table, so labels of the two are numbered from a
// common sequence.
int AFBParms::GetMaxTrackIndex() const { return m_maxTrackLabelIndex; }

// The attribute's value block holds the minimum 0; the range is tested
// before the object is logged.
void AFBParms::SetMaxTrackIndex(int index) {
  // Zero is allowed: 0 and 5 pass, -1 raises with the value in the message.
  if (index < 0)
    ERROR_raise(__FILE__, __LINE__, FOUNDRY_ERR_ATTRIBUTE_RANGE, "m_maxTrackLabelIndex %d below 0", index);
  Store(this, m_maxTrackLabelIndex, index);
}

bool AFBParms::GetIsDerivedFrec() const { return m_isDerivedFrec; }
void AFBParms::SetIsDerivedFrec(bool on) { Store(this, m_isDerivedFrec, logical(on)); }

// The spine direction of a derived feature is stored without logging.
void AFBParms::GetDerivedSpineDir(double dir[3]) {
  // Fills all three elements of the caller's array, which must have room for them.
  for (int i = 0; i < 3; ++i) dir[i] = m_derivedSpineDir[i];
}
void AFBParms::SetDerivedSpineDir(const double dir[3]) {
  // The components are copied as they come, with no normalising. DeriveFrec makes the vector a
  // unit vector before it calls this.
  for (int i = 0; i < 3; ++i) m_derivedSpineDir[i] = dir[i];
}

// A washout object may be missing, and its presence alone does not switch the washout on; its own
// create flag does that.
AFBWashoutObject* AFBParms::GetStartWashout() const { return OM::ObjectAs<AFBWashoutObject>(m_startWashout); }
AFBWashoutObject* AFBParms::GetEndWashout() const { return OM::ObjectAs<AFBWashoutObject>(m_endWashout); }
AFBTrimObject* AFBParms::GetTrimObject(int index) const { return ElementOf<AFBTrimObject>(m_trimObjects, index); }
int AFBParms::GetNumberOfTrimObjects() const { return LengthOf(m_trimObjects); }

// A version below the current one is lifted to it.
bool AFBParms::UpdateParmsVersion() {
  // Version 40 or 89 becomes 90, while 90 and 95 stay as they are and the object is not logged.
  // The result is true either way, so it does not tell whether anything changed. Lifting the
  // version moves the next update from CreateBodies to CreateBodies2.
  if (m_algorithmVersion < 90) SetAlgorithmVersion(90);
  return true;
}

// A trim object can refer to a face collector, a plane or an edge collector. ProcessDeleteLinks
// looks at them in that order and handles the first one that is set.
tag_t AFBTrimObject::GetTrimFaceCollector() const { return m_trimFaceCollector; }
tag_t AFBTrimObject::GetTrimPlane() const { return m_trimPlane; }
tag_t AFBTrimObject::GetOriginPoint() const { return m_originPoint; }
tag_t AFBTrimObject::GetTrimEdgeCollector() const { return m_trimEdgeCollector; }
// CopyFrec works out the trim direction from the face collector only when this flag is on; the
// plane has its own flag for the same purpose.
bool AFBTrimObject::GetUseFaceCapBlend() const { return m_useFaceCapBlend; }
void AFBTrimObject::SetUseFaceCapBlend(bool on) { Store(this, m_useFaceCapBlend, logical(on)); }
bool AFBTrimObject::GetUsePlaneCapBlend() const { return m_usePlaneCapBlend; }
void AFBTrimObject::SetUsePlaneCapBlend(bool on) { Store(this, m_usePlaneCapBlend, logical(on)); }
// CopyFrec recomputes this on the copy when the pick point service gives an answer; otherwise the
// copied value stands.
bool AFBTrimObject::GetReverseTrimDirection() const { return m_reverseTrimDirection; }
void AFBTrimObject::SetReverseTrimDirection(bool on) { Store(this, m_reverseTrimDirection, logical(on)); }

// Gates the scaling factor: AskExps lists the expression only for a washout whose flag is on.
bool AFBWashoutObject::GetCreateWashout() const { return m_createWashout; }
void AFBWashoutObject::SetCreateWashout(bool on) { Store(this, m_createWashout, logical(on)); }
double AFBWashoutObject::GetStartPosition() const { return m_startPosition; }
void AFBWashoutObject::SetStartPosition(double value) { Store(this, m_startPosition, value); }
double AFBWashoutObject::GetEndPosition() const { return m_endPosition; }
void AFBWashoutObject::SetEndPosition(double value) { Store(this, m_endPosition, value); }
// An expression, not a number. DeleteParms clears this link before it deletes the washout object
// that holds it.
EXP_expression* AFBWashoutObject::GetScalingFactor() const { return OM::ObjectAs<EXP_expression>(m_scalingFactor); }

}  // namespace Vorn::ModlFeature
