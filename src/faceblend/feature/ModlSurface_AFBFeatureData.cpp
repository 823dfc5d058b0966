// The face blend's feature data: construction, destruction, its records and
// lists, and a fresh body reference for an edit.

#include <algorithm>

#include "document/update.h"
#include "faceblend/afb_feature_data.h"
#include "faceblend/afb_utility.h"
#include "faceblend/sheet/afb_blend_creator.h"
#include "faceblend/sheet/afb_option_nodes.h"
#include "faceblend/utility/afb_kernel_checks.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "featurebase/track_label.h"
#include "foundry/error_kit.h"
#include "foundry/om.h"
#include "laws/modl_law_rd_ini.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "vxengine/vx.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlSurface {

namespace {

// What a blend stored below version 90 answers while the first-generation
// pipeline is not in the library: the blend cannot be made.
constexpr int kSurfaceNotConverged = 4015318;

bool Alive(int tag) {
  logical is = false;
  return tag && VX_ENTITY_is(tag, &is) == 0 && is;
}

void DeleteIfAlive(int tag) {
  if (Alive(tag)) VX_ENTITY_delete(1, &tag);
}

// The distinct bodies of the faces, in order of first appearance; a face
// the kernel cannot place raises its failure.
std::vector<int> BodiesOf(const std::vector<int>& faces) {
  std::vector<int> bodies;
  for (int f : faces) {
    int body = 0;
    if (f) afb_kernel::Vx(VX_FACE_ask_body(f, &body));
    if (body && std::find(bodies.begin(), bodies.end(), body) == bodies.end()) bodies.push_back(body);
  }
  return bodies;
}

}  // namespace

FeatureData::FeatureData() : m_g0Tolerance(srfc1[0] * pxsfac[0]), m_g1Tolerance(srfc1[1]) {}
FeatureData::~FeatureData() { m_frec = nullptr; }

AFBWashoutData::~AFBWashoutData() {
  m_scalingFactor = nullptr;
  if (m_spineCurve) {
    UPDATE_log_entity_to_delete(m_spineCurve);
    m_spineCurve = 0;
  }
}

AFBFeatureData::AFBFeatureData() : m_blendCreator(new ModlMath::AfbBlendCreator) {}

AFBFeatureData::AFBFeatureData(FEATURE_RECORD* record) : AFBFeatureData() {
  PopulateParmsData(record);
  m_frec = record;
}

// A destructor raises nothing: its kernel deletions are the owners' own,
// which end a raised failure and try once more.
AFBFeatureData::~AFBFeatureData() {
  if (m_useBodyCopy && !(m_isPreview && m_isWallTrimmed)) {
    for (int body : m_leftWallBodies) DeleteScratchEntity(body);
    for (int body : m_rightWallBodies) DeleteScratchEntity(body);
  }
  // Each law id made for this data goes alone: the other laws of the
  // register stay.
  for (int* id : {&m_baseRadiusLawId, &m_centerRadiusLawId, &m_chordLengthLawId, &m_centerChordLengthLawId})
    if (*id != 0) {
      MODL_law_id_free(*id);
      *id = 0;
    }
  if (m_lawSpine) evcrvf(m_lawSpine);
  m_lawSpine = nullptr;
  for (int* spine : {&m_vxParameterSpine, &m_vxLawSpine})
    if (*spine) {
      DeleteScratchEntity(*spine);
      *spine = 0;
    }
  for (TRACK_label_table** table : {&m_blendFaceTrackLabelTable, &m_blendEdgeTrackLabelTable})
    if (*table) {
      (*table)->cleanup_tracking_data();
      OM_delete_object(*table);
      *table = nullptr;
    }
  for (const auto& side : {&m_leftTrimCurvesPerBody, &m_rightTrimCurvesPerBody})
    for (const std::vector<int>& curves : *side)
      for (int c : curves) DeleteScratchEntity(c);
  SetNumberOfTrimObjects(0);
  for (int plane : m_madePlanes) DeleteScratchEntity(plane);
  m_minimumRadius = m_chordLength = m_startTangentMagnitude = m_endTangentMagnitude = nullptr;
  m_baseRadiusLawParms = m_centerRadiusLawParms = m_chordLengthLawParms = m_centerChordLengthLawParms = nullptr;
  m_startWashout = m_endWashout = nullptr;
  delete m_ownedStartWashout;
  delete m_ownedEndWashout;
  delete m_blendCreator;
  m_blendCreator = nullptr;
  delete m_centreLaw;
}

void AFBFeatureData::SetLeftWallOriginalFaces(const std::vector<int>& faces) {
  m_leftWallOriginalFaces = faces;
  m_leftWallOriginalBodies = BodiesOf(faces);
}

void AFBFeatureData::SetRightWallOriginalFaces(const std::vector<int>& faces) {
  m_rightWallOriginalFaces = faces;
  m_rightWallOriginalBodies = BodiesOf(faces);
}

void AFBFeatureData::SetNumberOfTrimObjects(int n) {
  for (AFBTrimObjectData* t : m_trimObjects) delete t;
  m_trimObjects.clear();
  for (int i = 0; i < n; ++i) m_trimObjects.push_back(new AFBTrimObjectData);
}

bool AFBFeatureData::IsTrimObjectAlive(unsigned tag) const {
  if (tag == 0) return false;
  for (const AFBTrimObjectData* t : m_trimObjects)
    if (tag == t->m_trimPlane || tag == t->m_originPoint || tag == t->m_trimFaceCollector ||
        tag == t->m_trimEdgeCollector)
      return true;
  return false;
}

// The held curves go, also those of bodies the new lists no longer have.
void AFBFeatureData::SetLeftTrimCurvesPerBody(const std::vector<std::vector<int>>& curves) {
  for (const std::vector<int>& held : m_leftTrimCurvesPerBody)
    for (int c : held) DeleteIfAlive(c);
  m_leftTrimCurvesPerBody = curves;
}
void AFBFeatureData::SetRightTrimCurvesPerBody(const std::vector<std::vector<int>>& curves) {
  for (const std::vector<int>& held : m_rightTrimCurvesPerBody)
    for (int c : held) DeleteIfAlive(c);
  m_rightTrimCurvesPerBody = curves;
}

// From the engine on, sources are the references of what the blend came
// from: a wall face's face reference; kernel entities that are gone drop out.
void AFBFeatureData::SetBlendFaceOrigination(const AFBBlendFaceOrigination& origination) {
  m_blendFaceOrigination.clear();
  if (m_version < 90) {
    m_blendFaceOrigination = origination;
    return;
  }
  for (const auto& [face, sources] : origination) {
    std::vector<unsigned> converted;
    for (unsigned s : sources) {
      int kind = 0;
      logical is = false;
      if (s) afb_kernel::Vx(VX_ENTITY_is(int(s), &is));
      if (!is) continue;
      afb_kernel::Vx(VX_ENTITY_ask_class(int(s), &kind));
      const unsigned parent = FindParentTrimObject(int(s));
      if (kind == VX_CLASS_plane || kind == VX_CLASS_fin || parent) {
        converted.push_back(parent);
        continue;
      }
      FACE_REFERENCE* f = FREF_find_fref_of_face(int(s));
      converted.push_back(f ? OM_ask_object_tag(f) : 0u);
    }
    m_blendFaceOrigination.emplace_back(face, converted);
  }
}

void AFBFeatureData::GetBrefsOfOriginalWallBodies(std::vector<BREF*>& out) const {
  out.clear();
  for (const auto* side : {&m_leftWallOriginalBodies, &m_rightWallOriginalBodies})
    for (int body : *side) {
      BREF* b = BREF_ask_bref_of_target(body);
      if (b && std::find(out.begin(), out.end(), b) == out.end()) out.push_back(b);
    }
}

// A new body reference with a partition of its own, holding a minimal body
// asleep.
BREF* AFBFeatureData::CreateNewBref() {
  BREF* bref = BREF_create_bref();
  if (!bref) return nullptr;
  UNDO_CM_create_bref_partition(bref->GetTag());
  int body = 0;
  {
    CurrentPartitionScope keep;
    UNDO_CM_set_bref_partition(bref->GetTag());
    const VX_VECTOR_s origin{0, 0, 0};
    int point = 0;
    if (VX_POINT_create(&origin, &point) == 0) VX_POINT_make_minimum_body(point, &body);
  }
  BREF_set_wbeid_of_bref(bref, BREF_create_sleeping_eid(body));
  BREF_set_kvtag_of_bref(bref, 0);
  return bref;
}

// The first-generation pipeline builds blends stored below version 90; a
// surface that did not converge is a diagnostic, the blend kept.
int AFBFeatureData::CreateBodies(std::vector<int>& bodies) {
  if (!m_frec) return 0;
  const int status = AFBUtility::CreateAFBBody(this, bodies);
  if (status != kSurfaceNotConverged) return status;
  FREC_log_diagnostic(m_frec, kSurfaceNotConverged, ERROR_decode(kSurfaceNotConverged), false, 2);
  return 0;
}

}  // namespace Vorn::ModlSurface
