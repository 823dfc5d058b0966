// The face blend's update: wall bodies, the feature data, the engine run,
// result bodies with their labels and feature tags, the track label tables
// merged into the stored ones, and the minimum radius diagnostic.

#include <algorithm>
#include <vector>

#include "docutil/px.h"
#include "document/rm.h"
#include "faceblend/afb_feature_data.h"
#include "faceblend/afb_utility.h"
#include "faceblend/feature/afb_parms_internal.h"
#include "faceblend/utility/afb_kernel_checks.h"
#include "featurebase/body_tracking.h"
#include "featurebase/board.h"
#include "featurebase/solid_services.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "featurebase/meta_features.h"
#include "featurebase/model_attributes.h"
#include "featurebase/references.h"
#include "featurebase/track_label.h"
#include "foundry/containers.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "vxengine/vx.h"
#include "vxengine/vx_attrib.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlFeature {

namespace {

// The first two are returned as the status of the update. The third never is: it goes to the
// feature's diagnostics, and the update still succeeds.
constexpr int kNoBody = 4015310;
constexpr int kTooManyFaces = 4015315;
constexpr int kMinimumRadius = 4015317;

// A result body's faces; a failed query stops the update.
std::vector<int> FacesOf(int body) { return ModlSurface::afb_kernel::List(VX_BODY_ask_faces, body); }

// Faces of a body into faces; the kernel's code when it cannot say.
int AskFaces(int body, std::vector<int>& faces) {
  // Cleared first, so a failed query leaves an empty list and not the faces of the body asked
  // before. The code is returned, unlike in FacesOf, because ApplyFeature must still delete its
  // bodies when the query fails.
  faces.clear();
  int n = 0;
  KernelArray<int> list;
  if (const int code = VX_BODY_ask_faces(body, &n, list.out())) return code;
  if (list.get()) faces.assign(list.get(), list.get() + n);
  return 0;
}

// A linear search, used to keep a body shared by both walls from being tagged twice.
bool Holds(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

}  // namespace

// Runs in a fixed order: prepare the tools, collect the wall bodies, build the blend, label and
// tag it, trim the walls, merge the label tables. Failures up to the face count return at once; a
// failed wall trim is carried to the end, so the tables are still merged.
int AFBParms::ApplyFeature(FEATURE_RECORD* frec, int mode, int, int, OM::Set*) {
  if (!frec || !FREC_ask_parms_of_frec(frec) ||
      FREC_ask_parms_of_frec(frec)->GetClassId() != AFBParms::ThisClassId)
    return afb::kNoRecord;
  // An ordinary suppressed feature has nothing to update, and its feature tags stay. One that
  // SUP_is_edu_suppressed_frec accepts goes on, which is why suppression is asked again below.
  if (SUP_is_feature_suppressed(frec) && !SUP_is_edu_suppressed_frec(frec)) return 0;
  FREC_delete_feature_tags(frec);
  if (SUP_is_feature_suppressed(frec))
    for (int i = 0; i < GetNumTools(); ++i) {
      BREF* tool = GetTool(i);
      const int body = tool ? BREF_ask_kvtag_of_bref(tool) : 0;
      // Each lookup depends on the one before, so a null tool or a tool without a body gives 0 and
      // is skipped.
      const tag_t eid = body ? BREF_ask_wbeid_of_bref(tool) : 0;
      // A sleeping tool body wakes for the update.
      if (eid && RM_ask_sleep_state(eid)) {
        assign_wb_body(body, eid);
        process_wb_body(body, eid);
        compress_wb_solid(1, body, 1, 1, 1, 0);
      }
    }
  SetToolBrefs(frec, mode == 1);
  if (m_sewAllFaces) {
    int n = 0;
    PoolArray<BREF*> brefs;
    FREC_ask_brefs(frec, &n, brefs.out());
    // Without any bref the partition is set with tag 0.
    BREF* first = brefs.get() && n > 0 ? brefs.get()[0] : nullptr;
    UNDO_CM_set_bref_partition(first ? first->GetTag() : 0);
    for (int i = 0; i < GetNumTools(); ++i) {
      BREF* tool = GetTool(i);
      // Tools without a body have nothing to sew and are passed over, but they keep their place in
      // the tool array.
      if (!tool || !BREF_ask_kvtag_of_bref(tool)) continue;
      BREF_set_meta_frec_of_bref(tool, frec);
      int ignored = 0;
      ASSO_process_tool_body(frec, tool, 0, 0, &ignored);
    }
  }

  std::vector<int> leftBodies, rightBodies;
  OM::Set* left = OM_create_tag_set();
  GetFrefSetOfCollector(m_leftFaceCollector, left);
  GetValidBodies(left, OM_create_tag_set(), leftBodies);
  OM::Set* right = OM_create_tag_set();
  GetFrefSetOfCollector(m_rightFaceCollector, right);
  GetValidBodies(right, OM_create_tag_set(), rightBodies);
  // Both sides need at least one body. This must precede the tagging below, which reads
  // leftBodies[0] when sewing.
  if (leftBodies.empty() || rightBodies.empty()) return afb::kNoWallBody;

  int group = 0;
  if (m_sewAllFaces) {
    FREC_create_and_add_feature_tag(frec, leftBodies[0], &group);
  } else if (m_trimInputFaces) {
    for (int b : leftBodies) FREC_create_and_add_feature_tag(frec, b, &group);
    // A body that carries both walls is tagged once. With left bodies 10, 11 and right bodies 11,
    // 12 the tags go to 10, 11 and 12.
    for (int b : rightBodies)
      if (!Holds(leftBodies, b)) FREC_create_and_add_feature_tag(frec, b, &group);
  }

  ModlSurface::AFBFeatureData data(frec);
  data.GetLeftWallOriginalBodies(leftBodies);
  data.GetRightWallOriginalBodies(rightBodies);
  if (data.GetSewAllFaces()) {
    data.SetUseBodyCopy(false);
    int scratch = 0;
    pxebul(&scratch);
  } else {
    data.SetUseBodyCopy(true);
  }
  data.SetIsPreview(false);

  std::vector<int> bodies, transition;
  // Versions below 90 keep their own engine path, so an old feature is not rebuilt by the newer
  // one until its version is lifted.
  int status = m_algorithmVersion < 90 ? data.CreateBodies(bodies) : data.CreateBodies2(bodies, transition);
  if (status != 0) return status;
  if (bodies.empty()) return kNoBody;

  ModlSurface::AFBBlendFaceOrigination origination;
  data.GetBlendFaceOrigination(origination);
  if (!data.GetSewAllFaces()) {
    // A body whose faces cannot be counted fails the update like too many.
    size_t faces = 0;
    // Counts the faces of all result bodies against the entries of origination. With 5 entries,
    // bodies of 4 and 2 faces make 6 and fail; 5 or fewer pass. This stands before the labelling
    // and tagging of the result bodies, so on failure they can simply be deleted.
    int code = 0;
    std::vector<int> bodyFaces;
    for (int b : bodies) {
      if ((code = AskFaces(b, bodyFaces)) != 0) break;
      faces += bodyFaces.size();
    }
    if (code != 0 || faces > origination.size()) {
      for (int b : bodies) DeleteScratchEntity(b);
      return code != 0 ? code : kTooManyFaces;
    }
  }
  TRACK_label_table* faceTable = nullptr;
  TRACK_label_table* edgeTable = nullptr;
  data.CreateBlendFaceTrackLabelTable(origination, &faceTable);
  data.CreateBlendEdgeTrackLabelTable(origination, &edgeTable);

  if (!data.GetSewAllFaces()) {
    for (int b : bodies) {
      std::vector<unsigned> labels;
      for (int face : FacesOf(b)) {
        // A face without an origination entry adds no labels. Otherwise its first two labels
        // count, and each is kept once per body: faces with 7, 9 and 9, 12, 15 give the body 7, 9,
        // 12.
        auto it = std::find_if(origination.begin(), origination.end(), [&](auto& e) { return e.first == face; });
        if (it == origination.end()) continue;
        for (size_t i = 0; i < it->second.size() && i < 2; ++i)
          if (std::find(labels.begin(), labels.end(), it->second[i]) == labels.end()) labels.push_back(it->second[i]);
      }
      LabelBody(frec, b, nullptr, labels, 0);
    }
    for (int b : bodies) {
      int tagGroup = 0;
      FREC_create_and_add_feature_tag(frec, b, &tagGroup);
      const std::vector<int> faces = FacesOf(b);
      // The kernel call needs a group and at least one face, so it is skipped when either is
      // lacking.
      if (tagGroup && !faces.empty())
        ModlSurface::afb_kernel::Vx(VX_GROUP_add_entities(tagGroup, int(faces.size()), faces.data()));
    }
  } else {
    std::vector<int> faces;
    // When sewing, the blend faces are taken from the origination entries and not from the result
    // bodies.
    for (const auto& entry : origination) faces.push_back(entry.first);
    if (!faces.empty()) FREC_add_entities_to_feature_tag(frec, int(faces.size()), faces.data());
  }

  bool trimmed = false;
  if (data.GetTrimInputFaces() && !data.GetSewAllFaces()) {
    trimmed = true;
    std::vector<BREF*> brefs[2];
    for (int k = 0; k < 2; ++k)
      for (int b : k == 0 ? leftBodies : rightBodies) {
        const tag_t eid = pxlook(b);
        // A null is pushed when no bref is found, so brefs[k][b] keeps matching body b of its
        // side.
        brefs[k].push_back(eid ? BREF_ask_bref_of_eidbody(eid) : nullptr);
      }
    // CreateTrimCurves gets a temporary copy, so nothing it does to the list reaches origination,
    // which the trim edge table below still needs.
    if (data.GetVersion() < 90) data.CreateTrimCurves(bodies, ModlSurface::AFBBlendFaceOrigination(origination));
    std::vector<std::vector<int>> curves[2], sheets[2], edges[2];
    data.GetLeftTrimCurvesPerBody(curves[0]);
    data.GetRightTrimCurvesPerBody(curves[1]);
    // Copies of the body lists go to the trimmer, so leftBodies and rightBodies stay unchanged.
    std::vector<int> walls[2] = {leftBodies, rightBodies};
    status = ModlSurface::AFBUtility::TrimAFBWalls(bodies, walls[0], walls[1], curves[0], curves[1],
                                                   GetG0Tolerance() * pxsfac[0], sheets[0], sheets[1], edges[0],
                                                   edges[1]);
    if (status == 0) {
      std::vector<int> trimEdges;
      for (int k = 0; k < 2; ++k)
        for (size_t b = 0; b < sheets[k].size(); ++b) {
          for (int sheet : sheets[k][b]) {
            std::vector<unsigned> none;
            // Kind 2 makes LabelBody take its tags from the sheet's faces, so the label list
            // passed is empty. The size test covers a trimmer result with more entries than there
            // were wall bodies.
            LabelBody(frec, sheet, b < brefs[k].size() ? brefs[k][b] : nullptr, none, 2);
            int sheetGroup = 0;
            FREC_create_and_add_feature_tag(frec, sheet, &sheetGroup);
          }
          if (b < edges[k].size()) trimEdges.insert(trimEdges.end(), edges[k][b].begin(), edges[k][b].end());
        }
      data.CreateTrimEdgeTrackLabelTable(origination, trimEdges, &edgeTable);
    }
  }
  // Faces go before edges: both calls share the stored maximum index, so edge labels go on from
  // where the face labels ended.
  UpdateTrackLabelTable(frec, faceTable, false);
  UpdateTrackLabelTable(frec, edgeTable, true);
  FREC_set_tool_bodies(frec, 0, nullptr);
  if (data.GetSewAllFaces() && !leftBodies.empty()) CM_merge_attributes(leftBodies[0]);
  if (status == 0 && data.GetCheckMinimumRadius()) {
    std::vector<double> values;
    data.GetMinimumRadiusViolationValues(values);
    if (!values.empty()) FREC_log_diagnostic(frec, kMinimumRadius, ERROR_decode(kMinimumRadius), false, 2);
  }
  // Any earlier nonzero status has already returned, so a nonzero value here can only come from
  // wall trimming.
  return trimmed ? status : 0;
}

void AFBParms::LabelBody(FEATURE_RECORD* frec, int body, BREF* bref, std::vector<unsigned>& labels, int kind) {
  std::vector<unsigned> tags;
  // A kind other than 0 labels the body by the references of its faces, with 0 for a face that has
  // none, so there is one tag per face. Kind 0 uses the labels of the caller.
  if (kind != 0) {
    for (int face : FacesOf(body)) {
      FACE_REFERENCE* f = FREF_find_fref_of_face(face);
      tags.push_back(f ? OM_ask_object_tag(f) : 0u);
    }
  } else {
    tags = labels;
  }
  CM_RECIPE* recipe = CM_RECIPE_tagsFactory::with_tags_and_body(tags, body);
  FREC_add_body_tracking_data(frec, CM_MATCH_data_kv_bodyFactory::from_recipe(recipe, body, bref, kind));
  // The caller's list is emptied in both cases; it must not be read after the call.
  labels.clear();
}

void AFBParms::UpdateTrackLabelTable(FEATURE_RECORD* frec, TRACK_label_table* fresh, bool edges) {
  // From here on this method disposes of the fresh table: it is stored, or merged and deleted, or
  // deleted because it is empty. The caller must not use it afterwards.
  if (!fresh) return;
  TRACK_label_table* stored = edges ? GetEdgeTrackLabelTable() : GetFaceTrackLabelTable();
  if (stored) {
    if (!stored->LoosenMatchOrder()) stored->SetLoosenMatchOrderFlag(true);
    stored->PrepareForMatching();
  }
  auto* matcher = OM::ObjectAs<TRACK_match_maker>(OM_create_object(TRACK_match_makerClassId));
  TRACK_labeling_manager* manager = TRACK_labeling_managerFactory::object(fresh, stored, matcher);
  if (edges) FREC_set_frec_version(frec, 2);
  // Numbering starts at 1 at the least: a stored 0 gives 1, a stored 7 gives 7. Whatever Run
  // leaves in next is stored for the following call.
  int next = m_maxTrackLabelIndex > 0 ? m_maxTrackLabelIndex : 1;
  manager->Run(frec, &next);
  SetMaxTrackIndex(next);
  // The manager was built on the matcher, so it goes first.
  delete manager;
  if (matcher) OM_delete_object(matcher);
  if (stored) {
    // The labels must move over before the fresh table is deleted.
    stored->TakeOverLabels(fresh);
    OM_delete_object(fresh);
  } else if (fresh->Count() > 0) {
    if (edges)
      SetEdgeTrackLabelTable(fresh);
    else
      SetFaceTrackLabelTable(fresh);
  } else {
    OM_delete_object(fresh);
  }
}

}  // namespace Vorn::ModlFeature
