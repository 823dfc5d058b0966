// The face blend's feature data and its parameters: loading, writing back
// and the first-generation input test.

#include <algorithm>
#include <vector>

#include "docshape/section.h"
#include "document/exp.h"
#include "document/update.h"
#include "faceblend/afb_feature_data.h"
#include "faceblend/afb_utility.h"
#include "faceblend/feature/afb_parms_internal.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "featurebase/frec_body_links.h"
#include "featurebase/meta_features.h"
#include "featurebase/references.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/referenced.h"
#include "laws/modl_law_fix_up_links.h"
#include "laws/modl_law_rd_ini.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "reckon/curve_reverse.h"
#include "reckon/entity.h"
#include "vorn/MODL_law.h"
#include "vorn/ModlFeature/AFBParms.h"
#include "vorn/ModlFeature/AFBTrimObject.h"
#include "vorn/ModlFeature/AFBWashoutObject.h"
#include "faceblend/utility/afb_kernel_checks.h"
#include "vxengine/vx.h"

namespace Vorn::ModlSurface {

using ModlFeature::AFBParms;
using ModlFeature::AFBTrimObject;
using ModlFeature::AFBWashoutObject;

namespace {

// Moves the face blend's settings between the record's AFBParms and AFBFeatureData, and tests the
// input. PopulateParmsData reads the parameters, resolves the wall collectors into kernel faces
// and builds the law spine; PushDataToParms writes the settings back and makes the trim objects
// anew. The distance tolerance and the minimum edge length are multiplied by pxsfac[0] on loading
// and pxsfac[1] on writing, so both directions have to change together. The section alignment
// decides which spine source is read, written or tested, and version 90 decides how the chord
// length is stored. CheckData works on data already filled in and answers 0 or one of the codes
// below.
constexpr int kNoLeftFace = 4015300;
constexpr int kNoRightFace = 4015301;
constexpr int kNoSpine = 4015303;
constexpr int kSpineOfSeveralCurves = 4015305;
constexpr int kSpineNotSmooth = 4015306;
constexpr int kBadWallBody = 4015307;
constexpr int kBodyTypeRefused = 5601;

std::vector<int> FacesOfCollector(tag_t collector) {
  std::vector<int> faces;
  AFBFeatureData::GetVXFacesFromCollector(collector, faces);
  return faces;
}

// The section's curves as curve records, the caller's to free (evcrvf).
std::vector<OZ_CURVE_struct_s*> SectionCurves(SC_section* section, int* outputs) {
  // The count in outputs is that of the section's curves, while the list holds just those evcrvu
  // gave a record for, so the list can be the shorter one. A null section gives an empty list and
  // a count of 0.
  std::vector<OZ_CURVE_struct_s*> records;
  int n = 0;
  PoolArray<tag_t> curves;
  PoolArray<logical> reversed;
  if (section) SC_section_ask_output_curves(section, &n, curves.out(), reversed.out());
  if (outputs) *outputs = curves.get() ? n : 0;
  for (int i = 0; curves.get() && i < n; ++i)
    if (OZ_CURVE_struct_s* r = evcrvu(curves.get()[i])) records.push_back(r);
  return records;
}

// A law slot written from the data: the data's law linked to the record,
// else the law the parameters held unlinked and freed.
void WriteLaw(FEATURE_RECORD* record, AFBParms* p, MODL_law* law, MODL_law* held,
              void (AFBParms::*set)(OM::Object*)) {
  // The slot is set before the law is linked to the record. The held law is not looked at on this
  // path; it matters only when the data has no law.
  if (law) {
    (p->*set)(law);
    MODL_law_fix_up_links(1, record, law);
    return;
  }
  // The order matters: the links are undone while the law still exists, and the slot is emptied
  // before the law is freed, so the parameters do not point at freed memory.
  if (held) {
    MODL_law_fix_up_links(2, record, held);
    (p->*set)(nullptr);
    MODL_law_pm_free(held);
  }
}

// Parameters without a washout object leave the data's washout as it was, which may be null.
// Otherwise the values are copied into the held washout, or into a new one when there is none.
AFBWashoutData* LoadWashout(const AFBWashoutObject* w, AFBWashoutData* held, AFBWashoutData** owned) {
  if (!w) return held;
  AFBWashoutData* d = held;
  if (!d) {
    // A washout made here is also noted in *owned, which keeps it apart from one the data already
    // held; for a held one *owned is left untouched.
    d = new AFBWashoutData;
    *owned = d;
  }
  d->m_createWashout = w->m_createWashout;
  d->m_scalingFactor = w->GetScalingFactor();
  d->SetStartPosition(w->m_startPosition);
  d->SetEndPosition(w->m_endPosition);
  d->m_isUserWashoutPoint = true;
  return d;
}

// The parameters' washout object for the record, made when missing; none
// and the old one deleted when no washout is wanted.
OM::Object* PushWashout(const AFBWashoutData* d, AFBWashoutObject* held) {
  // The held object is reused, so a washout that stays switched on keeps its object and only its
  // values change. The caller stores the returned pointer in the slot, and a null return empties
  // it.
  if (d && d->m_createWashout) {
    AFBWashoutObject* w = held ? held : OM::ObjectAs<AFBWashoutObject>(CM_create_object(AFBWashoutObject::ThisClassId));
    if (!w) return nullptr;
    w->SetCreateWashout(true);
    w->SetStartPosition(d->m_startPosition);
    w->SetEndPosition(d->m_endPosition);
    w->SetScalingFactor(d->m_scalingFactor);
    return w;
  }
  if (held) OM_delete_object(held);
  return nullptr;
}

}  // namespace

// The list is cleared first, so a zero tag, a tag that is no collector, or a query without a
// result gives an empty list and not the caller's old contents.
void AFBFeatureData::GetVXFacesFromCollector(unsigned collector, std::vector<int>& faces) {
  faces.clear();
  SC_collector* c = collector ? OM::TagAs<SC_collector>(collector) : nullptr;
  if (!c) return;
  int n = 0;
  PoolArray<int> out;
  SC_collector_ask_faces(c, &n, out.out());
  if (out.get()) faces.assign(out.get(), out.get() + n);
}

// Collector members that are not edge references, or whose reference has no kernel edge, are
// passed over, so the result can be shorter than the collector. The order of the members is kept.
void AFBFeatureData::GetVXEdgesFromCollector(unsigned collector, std::vector<int>& edges) {
  edges.clear();
  SC_collector* c = collector ? OM::TagAs<SC_collector>(collector) : nullptr;
  if (!c) return;
  int n = 0;
  PoolArray<tag_t> members;
  SC_collector_ask_objects(c, &n, members.out());
  for (int i = 0; members.get() && i < n; ++i)
    if (auto* e = OM::TagAs<EDGE_REFERENCE>(members.get()[i]))
      if (const int edge = ASSO_ask_kv_tag_of_eref(e)) edges.push_back(edge);
}

// Finds which trim input a kernel entity comes from. The answer is the tag of the plane or
// collector, not of the trim object, and 0 when nothing matches. The trim objects are tried in
// list order, so an entity held by two of them is credited to the first.
unsigned AFBFeatureData::FindParentTrimObject(int entity) const {
  int kind = 0;
  if (!entity) return 0;
  afb_kernel::Vx(VX_ENTITY_ask_class(entity, &kind));
  // A fin is replaced by its edge, because the edge collectors are compared by edge. From here on
  // entity holds the edge, and a fin without one matches nothing.
  if (kind == VX_CLASS_fin) {
    afb_kernel::Vx(VX_FIN_ask_edge(entity, &entity));
    if (!entity) return 0;
    kind = VX_CLASS_edge;
  }
  std::vector<int> members;
  for (const AFBTrimObjectData* t : m_trimObjects) {
    if (kind == VX_CLASS_plane && t->m_trimPlane && t->m_vxPlane == entity) return t->m_trimPlane;
    if (kind == VX_CLASS_face && t->m_trimFaceCollector) {
      GetVXFacesFromCollector(t->m_trimFaceCollector, members);
      if (std::find(members.begin(), members.end(), entity) != members.end()) return t->m_trimFaceCollector;
    }
    if (kind == VX_CLASS_edge && t->m_trimEdgeCollector) {
      GetVXEdgesFromCollector(t->m_trimEdgeCollector, members);
      if (std::find(members.begin(), members.end(), entity) != members.end()) return t->m_trimEdgeCollector;
    }
  }
  return 0;
}

// Loads everything even when an input is missing, so the data is filled in as far as possible and
// the code tells what was wrong. Only a record without face blend parameters returns early, with
// the data unchanged.
int AFBFeatureData::PopulateParmsData(FEATURE_RECORD* record) {
  AFBParms* p = ModlFeature::afb::ParmsOf(record);
  if (!p) return ModlFeature::afb::kNoRecord;
  int status = 0;
  // The first code wins: when both walls are empty the result is 4015300 for the left one, and
  // 4015301 is dropped.
  auto keep = [&](int code) {
    if (status == 0) status = code;
  };
  m_leftWallFaceCollector = p->GetLeftFaceCollector();
  m_reverseLeftFaceNormal = p->GetReverseLeftNormal();
  // The faces are looked up afresh through the collector; the face references PushDataToParms
  // stores beside it are not read here.
  SetLeftWallOriginalFaces(FacesOfCollector(m_leftWallFaceCollector));
  if (m_leftWallOriginalFaces.empty()) keep(kNoLeftFace);
  m_rightWallFaceCollector = p->GetRightFaceCollector();
  m_reverseRightFaceNormal = p->GetReverseRightNormal();
  SetRightWallOriginalFaces(FacesOfCollector(m_rightWallFaceCollector));
  if (m_rightWallOriginalFaces.empty()) keep(kNoRightFace);

  m_tangentLineMethod = AFB_tangent_line_method(p->GetTangentLineMethod());
  m_baseRadiusLawParms = p->GetBaseRadiusLawParms();
  m_centerRadiusLawParms = p->GetCenterRadiusLawParms();
  m_isSameLawTransition = p->GetIsSameLawTransition();
  m_chordLength = p->GetChordLength();
  m_chordLengthLawParms = p->GetChordLengthLawParms();
  m_centerChordLengthLawParms = p->GetCenterChordLengthLawParms();
  // Below version 90 the chord length may be present only as a law. The law's first expression
  // then stands in for the missing one, which is what PushDataToParms writes for those versions.
  if (p->GetAlgorithmVersion() < 90 && !m_chordLength && m_chordLengthLawParms) {
    EXP_expression** exps = nullptr;
    char** names = nullptr;
    int n = 0;
    MODL_law_ask_pm_exp(m_chordLengthLawParms, &exps, &names, &n);
    if (n > 0) m_chordLength = exps[0];
    // The name strings and both arrays are freed here. The expressions are not, since
    // m_chordLength goes on pointing at one of them.
    for (int i = 0; names && i < n; ++i) SM_free(names[i]);
    SM_free(names);
    SM_free(exps);
  }

  m_startTangentMagnitude = p->GetStartTangentMagnitude();
  m_endTangentMagnitude = p->GetEndTangentMagnitude();
  m_checkMinimumRadius = p->GetCheckMinimumRadius();
  m_minimumRadius = p->GetMinimumRadius();
  m_leftContinuity = p->GetLeftContinuity();
  m_rightContinuity = p->GetRightContinuity();
  m_sectionShape = AFB_cross_section_type(p->GetCrossSectionType());
  m_sectionAlignment = AFB_section_alignment_type(p->GetSectionAlignmentMethod());
  if (m_sectionAlignment == AFB_section_alignment_spine)
    m_parameterSpine = p->m_spineCurve ? OM_ask_object_tag(p->m_spineCurve) : 0;
  if (m_sectionAlignment == AFB_section_alignment_vector) m_smartVector = p->GetSmartVector();

  m_uDegree = p->GetUDegree();
  m_vDegree = p->GetVDegree();
  m_trimBlendOption = AFB_trim_options(p->GetTrimBlendOption());
  m_trimInputFaces = p->GetTrimInputFaces();
  m_sewAllFaces = p->GetSewAllFaces();
  m_useRho = p->GetUseRho();
  m_rhoType = AFB_rho_type(p->GetRhoType());
  m_rhoValue = p->GetRhoValue();
  m_segmentationOption = AFB_segmentation_type(p->GetSegmentationOption());
  // Only the two lengths, this one and the G0 tolerance, are scaled on loading; the G1 and G2
  // tolerances are taken as they stand.
  m_minimumEdgeLength = p->GetMinimumEdgeLength() * pxsfac[0];
  m_g0Tolerance = p->GetG0Tolerance() * pxsfac[0];
  m_g1Tolerance = p->GetG1Tolerance();
  m_g2Tolerance = p->GetG2Tolerance();

  // The spine: along the spine section its first curve.
  if (m_lawSpine) evcrvf(m_lawSpine);
  // Cleared right after the old curve is freed, because a section that is missing or yields no
  // curve assigns nothing below and would leave a dangling pointer.
  m_lawSpine = nullptr;
  if (m_sectionAlignment == AFB_section_alignment_spine) {
    if (SC_section* section = p->GetSpineCurve()) {
      int outputs = 0;
      std::vector<OZ_CURVE_struct_s*> curves = SectionCurves(section, &outputs);
      // A section without output curves is reported, but loading goes on with no law spine.
      if (outputs == 0) keep(kNoSpine);
      // The first curve becomes the data's own and is freed at the next load; the others have no
      // further owner and are freed at once.
      for (size_t i = 0; i < curves.size(); ++i)
        if (i == 0)
          m_lawSpine = curves[0];
        else
          evcrvf(curves[i]);
      // A tangent continuous spine keeps no corners of its pieces' joints.
      if (m_lawSpine && ev_crv_is_g1_continous(m_lawSpine, m_g1Tolerance) != 0) {
        // pxsfac[1] takes the G0 tolerance back to the unit it has in the parameters, undoing the
        // scaling done on loading.
        double tolerances[2] = {m_g0Tolerance * pxsfac[1], m_g1Tolerance};
        // A refit that yields nothing leaves the section's own curve in place, so the old curve is
        // freed only once its successor exists.
        if (OZ_CURVE_struct_s* refit = AFBUtility::RefitSpineCurve(m_lawSpine, tolerances)) {
          evcrvf(m_lawSpine);
          m_lawSpine = refit;
        }
      }
    }
  }
  if (m_sectionAlignment == AFB_section_alignment_vector) {
    // The vector alone gives a direction; the faces of both walls, left ones first, go along with
    // it to make the straight spine.
    std::vector<int> faces = m_leftWallOriginalFaces;
    faces.insert(faces.end(), m_rightWallOriginalFaces.begin(), m_rightWallOriginalFaces.end());
    m_lawSpine = AFBUtility::CreateLinearSpineFromVector(faces, m_smartVector);
  }
  if (m_sectionAlignment == AFB_section_alignment_rolling_ball) {
    m_lawSpine = AFBUtility::CreateSpineCurve(int(m_leftWallOriginalFaces.size()), m_leftWallOriginalFaces.data(),
                                              int(m_rightWallOriginalFaces.size()), m_rightWallOriginalFaces.data(),
                                              m_g0Tolerance, m_g1Tolerance, m_version);
    double limits[2] = {0, 0}, point[6] = {0, 0, 0, 0, 0, 0};
    // A derived record carries the direction its spine should run in. The curve is evaluated at
    // its start with one derivative, which lies in point[3] to point[5].
    if (m_lawSpine && p->GetIsDerivedFrec() && evcrvp(m_lawSpine, limits) == 0 &&
        evcrve(m_lawSpine, 1, limits[0], point) == 0) {
      double dir[3] = {0, 0, 0};
      p->GetDerivedSpineDir(dir);
      // A negative dot product means the spine runs the other way: tangent (1, 0, 0) against
      // direction (-1, 0, 0) gives -1 and the curve is turned. With the zero default direction the
      // product is 0 and the curve stays.
      if (point[3] * dir[0] + point[4] * dir[1] + point[5] * dir[2] < 0) {
        OZ_CURVE_struct_s* reversed = ev_rev_dir(m_lawSpine);
        if (reversed) {
          evcrvf(m_lawSpine);
          m_lawSpine = reversed;
        }
      }
    }
  }
  // Has to follow the refit and the reversal above, so that m_lawSpine already has its final shape
  // and direction.
  m_vxLawSpine = CreateVXLawSpine();

  m_blendCrossSharpEdges = p->GetBlendAcrossSharpEdges();
  m_sharpEdgeAngle = p->GetSharpEdgeAngle();
  m_outputRationalSurface = p->GetOutputRationalSurface();
  m_outputBezierSurface = p->GetOutputBezierSurface();
  m_useSubtendedAngle = p->GetUseSubtendedAngle();
  m_subtendedAngle = p->GetSubtendedAngle();
  m_startWashout = LoadWashout(p->GetStartWashout(), m_startWashout, &m_ownedStartWashout);
  m_endWashout = LoadWashout(p->GetEndWashout(), m_endWashout, &m_ownedEndWashout);
  m_washoutAngle = p->GetWashoutAngle();

  const int n = p->GetNumberOfTrimObjects();
  // Sizes m_trimObjects before the loop indexes it; slot i of the data matches slot i of the
  // parameters.
  SetNumberOfTrimObjects(n);
  for (int i = 0; i < n; ++i) {
    const AFBTrimObject* t = p->GetTrimObject(i);
    AFBTrimObjectData* d = m_trimObjects[size_t(i)];
    // An empty slot in the parameters keeps its place in the data, so the indices of the later
    // ones do not shift.
    if (!t) continue;
    // One kind of trim input is taken per object: a face collector goes before a plane, and a
    // plane before an edge collector. PushDataToParms tests them in the same order.
    if (t->m_trimFaceCollector) {
      d->m_trimFaceCollector = t->m_trimFaceCollector;
      d->m_useFaceCapBlend = t->m_useFaceCapBlend;
    } else if (t->m_trimPlane) {
      d->m_trimPlane = t->m_trimPlane;
      d->m_usePlaneCapBlend = t->m_usePlaneCapBlend;
      if (t->m_originPoint) d->m_originPoint = t->m_originPoint;
    } else if (t->m_trimEdgeCollector) {
      d->m_trimEdgeCollector = t->m_trimEdgeCollector;
    }
    d->m_reverseTrimDirection = t->m_reverseTrimDirection;
  }
  m_outputCenterCurve = p->GetOutputCenterCurve();
  m_version = p->GetAlgorithmVersion();
  return status;
}

// Laws, washouts and trim objects held by the parameters are replaced or deleted on the way, so
// pointers to them taken earlier may no longer be valid afterwards.
int AFBFeatureData::PushDataToParms(FEATURE_RECORD* record) {
  AFBParms* p = ModlFeature::afb::ParmsOf(record);
  if (!p) return ModlFeature::afb::kNoRecord;
  auto faces = [&](tag_t collector, void (AFBParms::*setCollector)(tag_t), const std::vector<int>& original,
                   void (AFBParms::*setNum)(int), void (AFBParms::*setFace)(int, OM::Object*)) {
    (p->*setCollector)(collector);
    (p->*setNum)(int(original.size()));
    // Faces without a reference are skipped and the rest stored without gaps. With five faces of
    // which one has no reference, slots 0 to 3 are filled and the count, first set to 5, is
    // lowered to 4.
    int stored = 0;
    for (int face : original)
      if (FACE_REFERENCE* f = FREF_find_fref_of_face(face)) (p->*setFace)(stored++, f);
    (p->*setNum)(stored);
  };
  faces(m_leftWallFaceCollector, &AFBParms::SetLeftFaceCollector, m_leftWallOriginalFaces, &AFBParms::SetNumLeftFaces,
        &AFBParms::SetLeftFace);
  p->SetReverseLeftNormal(m_reverseLeftFaceNormal);
  faces(m_rightWallFaceCollector, &AFBParms::SetRightFaceCollector, m_rightWallOriginalFaces,
        &AFBParms::SetNumRightFaces, &AFBParms::SetRightFace);
  p->SetReverseRightNormal(m_reverseRightFaceNormal);

  p->SetSectionAlignmentMethod(m_sectionAlignment);
  // Both spine sources are cleared first, so a change of alignment leaves no stale one behind.
  // Rolling ball alignment ends with neither set.
  p->SetSpineCurve(nullptr);
  p->SetSmartVector(0);
  if (m_sectionAlignment == AFB_section_alignment_spine && m_parameterSpine)
    p->SetSpineCurve(TAG_ask_pointer_of_tag(m_parameterSpine));
  if (m_sectionAlignment == AFB_section_alignment_vector && m_smartVector) p->SetSmartVector(m_smartVector);
  p->SetTangentLineMethod(m_tangentLineMethod);
  p->SetCrossSectionType(m_sectionShape);

  WriteLaw(record, p, m_baseRadiusLawParms, p->GetBaseRadiusLawParms(), &AFBParms::SetBaseRadiusLawParms);
  WriteLaw(record, p, m_centerRadiusLawParms, p->GetCenterRadiusLawParms(), &AFBParms::SetCenterRadiusLawParms);
  p->SetIsSameLawTransition(m_isSameLawTransition);
  // Below version 90 the chord length goes out as an expression, and the two chord length laws in
  // the parameters are left alone; from 90 on it is the other way round.
  if (m_version < 90) {
    p->SetChordLength(m_chordLength);
  } else {
    WriteLaw(record, p, m_chordLengthLawParms, p->GetChordLengthLawParms(), &AFBParms::SetChordLengthLawParms);
    WriteLaw(record, p, m_centerChordLengthLawParms, p->GetCenterChordLengthLawParms(),
             &AFBParms::SetCenterChordLengthLawParms);
  }

  p->SetStartTangentMagnitude(m_startTangentMagnitude);
  p->SetEndTangentMagnitude(m_endTangentMagnitude);
  p->SetLeftContinuity(m_leftContinuity);
  p->SetRightContinuity(m_rightContinuity);
  // Back to the parameters' unit, the counterpart of the pxsfac[0] scaling on loading; the minimum
  // edge length below is treated likewise.
  p->SetG0Tolerance(m_g0Tolerance * pxsfac[1]);
  p->SetG1Tolerance(m_g1Tolerance);
  p->SetG2Tolerance(m_g2Tolerance);
  p->SetTrimBlendOption(m_trimBlendOption);
  p->SetTrimInputFaces(m_trimInputFaces);
  p->SetSewAllFaces(m_sewAllFaces);
  p->SetUseRho(m_useRho);
  p->SetRhoType(m_rhoType);
  p->SetRhoValue(m_rhoValue);
  p->SetSegmentationOption(m_segmentationOption);
  p->SetMinimumEdgeLength(pxsfac[1] * m_minimumEdgeLength);
  p->SetCheckMinimumRadius(m_checkMinimumRadius);
  p->SetMinimumRadius(m_minimumRadius);
  p->SetOutputRationalSurface(m_outputRationalSurface);
  p->SetOutputBezierSurface(m_outputBezierSurface);
  p->SetRemoveSelfIntersection(false);
  // Below version 90 the option is written as true, whatever the data says.
  p->SetBlendAcrossSharpEdges(m_version >= 90 ? m_blendCrossSharpEdges : true);
  p->SetSharpEdgeAngle(m_sharpEdgeAngle);
  p->SetUDegree(m_uDegree);
  p->SetVDegree(m_vDegree);
  p->SetAlgorithmVersion(static_cast<unsigned char>(m_version));
  p->SetUseSubtendedAngle(m_useSubtendedAngle);
  p->SetSubtendedAngle(m_subtendedAngle);

  p->SetStartWashout(PushWashout(m_startWashout, p->GetStartWashout()));
  p->SetEndWashout(PushWashout(m_endWashout, p->GetEndWashout()));
  p->SetWashoutAngle(m_washoutAngle);

  // Old trim objects: what no record of the data uses any more goes.
  for (int i = 0; i < p->GetNumberOfTrimObjects(); ++i) {
    AFBTrimObject* t = p->GetTrimObject(i);
    if (!t) continue;
    // Pairs each tag with the setter that clears it, so one loop can handle the plane, its origin
    // point and both collectors.
    const struct {
      tag_t value;
      void (AFBTrimObject::*clear)(tag_t);
    } tags[] = {{t->m_trimPlane, &AFBTrimObject::SetTrimPlane},
                {t->m_originPoint, &AFBTrimObject::SetOriginPoint},
                {t->m_trimFaceCollector, &AFBTrimObject::SetTrimFaceCollector},
                {t->m_trimEdgeCollector, &AFBTrimObject::SetTrimEdgeCollector}};
    for (const auto& tag : tags)
      if (tag.value && !IsTrimObjectAlive(tag.value)) {
        // The entity is put down for deletion and its tag taken out of the trim object, before
        // that object is itself deleted below.
        UPDATE_log_entity_to_delete(tag.value);
        (t->*tag.clear)(0);
      }
    // The slot is emptied first, so the parameters do not refer to a deleted object.
    p->SetTrimObject(i, nullptr);
    OM_delete_object(t);
  }
  p->SetNumberOfTrimObjects(0);
  if (!m_trimObjects.empty()) {
    p->SetNumberOfTrimObjects(int(m_trimObjects.size()));
    for (size_t i = 0; i < m_trimObjects.size(); ++i) {
      const AFBTrimObjectData* d = m_trimObjects[i];
      auto* t = OM::ObjectAs<AFBTrimObject>(CM_create_object(AFBTrimObject::ThisClassId));
      // A trim object that could not be created leaves its slot unset; the others keep their
      // index.
      if (!t) continue;
      p->SetTrimObject(int(i), t);
      if (d->m_trimFaceCollector) {
        t->SetTrimFaceCollector(d->m_trimFaceCollector);
        t->SetUseFaceCapBlend(d->m_useFaceCapBlend);
      } else if (d->m_trimPlane) {
        t->SetTrimPlane(d->m_trimPlane);
        t->SetUsePlaneCapBlend(d->m_usePlaneCapBlend);
        if (d->m_originPoint) t->SetOriginPoint(d->m_originPoint);
      } else if (d->m_trimEdgeCollector) {
        t->SetTrimEdgeCollector(d->m_trimEdgeCollector);
      }
      t->SetReverseTrimDirection(d->m_reverseTrimDirection);
    }
  }
  p->SetOutputCenterCurve(m_outputCenterCurve);
  p->SetOptions(0);
  // The parameters leave here marked as version 90 while m_version keeps its value. A later load
  // therefore skips the fallback from the chord length law.
  p->SetAlgorithmVersion(90);
  return 0;
}

// Returns the first problem found, the spine before the wall bodies. Alignments other than the
// spine skip the curve tests.
int AFBFeatureData::CheckData() {
  if (m_sectionAlignment == AFB_section_alignment_spine) {
    SC_section* section = m_parameterSpine ? OM::TagAs<SC_section>(m_parameterSpine) : nullptr;
    if (!section) return kNoSpine;
    int outputs = 0;
    std::vector<OZ_CURVE_struct_s*> curves = SectionCurves(section, &outputs);
    int code = 0;
    // The order of the cases matters: the smoothness test reads curves[0], so the empty list has
    // to be ruled out before it. Two or more curves give 4015305 without being tested for
    // smoothness.
    if ((m_frec && outputs == 0) || curves.empty())
      code = kNoSpine;
    else if (curves.size() > 1)
      code = kSpineOfSeveralCurves;
    else if (ev_crv_is_g1_continous(curves[0], m_g1Tolerance) == 0)
      code = kSpineNotSmooth;
    // The curve records belong to this method, so they are freed before the code is returned.
    for (OZ_CURVE_struct_s* c : curves) evcrvf(c);
    if (code != 0) return code;
  }
  // The wall bodies' type counts only when the input faces are to be trimmed.
  if (!m_trimInputFaces) return 0;
  for (const auto* side : {&m_leftWallOriginalBodies, &m_rightWallOriginalBodies})
    for (int body : *side) {
      int type = 0;
      // A body whose type cannot be asked is not refused; only a successful query with the refused
      // type is.
      if (VX_BODY_ask_type(body, &type) == 0 && type == kBodyTypeRefused) return kBadWallBody;
    }
  return 0;
}

}  // namespace Vorn::ModlSurface
