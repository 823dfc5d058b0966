// The first-generation blend of the block's top and front along a spine
// over the middle of their edge (x from 20 to 80 mm): the ball runs on past
// the spine's ends, and the blend has one procedure face and one segment
// per stretch, joined smoothly, sewn into one sheet on the quarter cylinder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "../feature/afb_block_blend.h"
#include "faceblend/afb_feature_data.h"
#include "faceblend/afb_utility.h"
#include "faceblend/legacy/afb_procedure_face.h"
#include "faceblend/legacy/afb_segment.h"
#include "docshape/section.h"
#include "featurebase/track_label.h"
#include "laws/modl_law_rd_ini.h"
#include "reckon/curve.h"
#include "fixtures/curve_entity_fixtures.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_platform.h"

namespace {

using Vorn::ModlSurface::AFBFeatureData;
using Vorn::ModlSurface::AFBProcedureFace;
using Vorn::ModlSurface::AFBSegment;
using Vorn::ModlSurface::AFBSegmentManager;
using Vorn::ModlSurface::AFBUtility;

// Where the faces end along x (mm): the ball runs on a twentieth of the
// spine and two radii past each of its ends.
constexpr double kEnds[4] = {7, 20, 80, 93};

class AfbLegacySpineSplit : public afbtest::AfbBlockBlend {
 protected:
  void SetUp() override {
    afbtest::AfbBlockBlend::SetUp();
    if (HasFatalFailure()) return;
    p->SetSewAllFaces(false);
    p->SetTrimBlendOption(0);
    p->SetAlgorithmVersion(89);
    p->SetG0Tolerance(0.01);
    p->SetG1Tolerance(0.5);
    // Sections across a spine along the edge from 20 to 80 mm.
    const double a[3] = {20, 0, 40}, b[3] = {80, 0, 40};
    Vorn::SC_section* section = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
    ASSERT_NE(section, nullptr);
    ASSERT_EQ(SC_section_add_input(section, fixtures::line_entity(part, a, b)), 0);
    p->SetSectionAlignmentMethod(1);
    p->SetSpineCurve(section);
  }
  void Load(AFBFeatureData& data) { ASSERT_EQ(data.PopulateParmsData(r), 0); }
  static VX_BOX_s Box(int topol) {
    VX_BOX_s box{};
    EXPECT_EQ(VX_TOPOL_find_box(topol, &box), 0);
    return box;
  }
};

// Three procedure faces in chain order, each on the top and the front,
// neighbours through one smooth edge (flag 0); three segments.
TEST_F(AfbLegacySpineSplit, OneProcedureFaceAndSegmentPerStretch) {
  AFBFeatureData data;
  Load(data);
  AFBProcedureFace face;
  ASSERT_EQ(face.Create(&data), 0);
  const std::vector<int> faces = face.ProcedureFaces();
  ASSERT_EQ(faces.size(), 3u);
  const bool up = Box(faces[0]).coord[0] < Box(faces[2]).coord[0];
  std::vector<int> left, right;
  data.GetLeftWallFaces(left);
  data.GetRightWallFaces(right);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const VX_BOX_s box = Box(faces[i]);
    const size_t k = up ? i : 2 - i;
    EXPECT_NEAR(box.coord[0], kEnds[k] * 1e-3, 1e-6);
    EXPECT_NEAR(box.coord[3], kEnds[k + 1] * 1e-3, 1e-6);
    int walls[2] = {0, 0};
    face.FindMissingWallFacesFromVXTrackData(faces[i], left, right, walls);
    EXPECT_EQ(walls[0], left[0]);
    EXPECT_EQ(walls[1], right[0]);
    int around[2] = {0, 0};
    face.GetAdjacentProcedureFace(faces[i], around);
    EXPECT_EQ(around[0], i > 0 ? faces[i - 1] : 0);
    EXPECT_EQ(around[1], i < 2 ? faces[i + 1] : 0);
    if (i == 2) continue;
    std::vector<int> shared;
    face.GetVXMiterEdge(faces[i], faces[i + 1], shared);
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(face.GetMiterFlag(shared[0], left, right, data.GetG1Tolerance()),
              Vorn::ModlSurface::AFB_miter_none);
  }
  // The blend's end arcs: one on the first face, one on the last.
  std::vector<int> start, end;
  face.FindEndLaminaEdges(start, end);
  ASSERT_EQ(start.size(), 1u);
  ASSERT_EQ(end.size(), 1u);
  AFBSegmentManager manager;
  ASSERT_EQ(manager.CreateSegments(&data, &face), 0);
  ASSERT_EQ(manager.GetNumberOfSegments(), 3);
  std::vector<AFBSegment*> segments;
  manager.GetAllSegments(segments);
  for (size_t i = 0; i < segments.size(); ++i) {
    EXPECT_EQ(segments[i]->GetProcedureFace(), faces[i]);
    EXPECT_NE(segments[i]->GetAcceleratedFace(), 0) << i;
    int sheet = 0;
    if (segments[i]->GetAcceleratedFace() && VX_FACE_ask_body(segments[i]->GetAcceleratedFace(), &sheet) == 0)
      Vorn::DeleteScratchEntity(sheet);
  }
}

// The run: one sheet of three faces on the quarter cylinder of radius 5
// about (x, 5, 35) over the whole run (its area and 11 stations within the
// position tolerance), each face labelled from the top and the front; with
// the data gone, the sheet is all the run leaves.
TEST_F(AfbLegacySpineSplit, TheRunSewsOneSheetOnTheQuarterCylinder) {
  const int before = VXP_entity_count();
  Vorn::ScratchEntity sheet;
  {
    AFBFeatureData data;
    Load(data);
    std::vector<int> bodies;
    ASSERT_EQ(AFBUtility::CreateAFBBody(&data, bodies), 0);
    ASSERT_EQ(bodies.size(), 1u);
    sheet.reset(bodies[0]);
    const std::vector<int> faces = AFBUtility::KernelList(VX_BODY_ask_faces, bodies[0]);
    ASSERT_EQ(faces.size(), 3u);
    double area = 0;
    for (int f : faces) area += afbtest::Amount(f);
    const double run = (kEnds[3] - kEnds[0]) * 1e-3, r = 0.005;
    EXPECT_NEAR(area, run * M_PI / 2 * r, 5e-5 * run * r);
    const double g0 = data.GetG0Tolerance();
    for (int i = 0; i <= 10; ++i) {
      const VX_VECTOR_s axis{(kEnds[0] + (kEnds[3] - kEnds[0]) * i / 10) * 1e-3, r, 0.04 - r};
      int result = 0;
      VX_range_1_r_s range{};
      ASSERT_EQ(VX_TOPOL_range_vector(bodies[0], &axis, nullptr, &result, &range), 0);
      EXPECT_NEAR(range.distance, r, g0) << i;
    }
    Vorn::ModlSurface::AFBBlendFaceOrigination origination;
    data.GetBlendFaceOrigination(origination);
    ASSERT_EQ(origination.size(), 3u);
    for (const auto& [f, labels] : origination) {
      ASSERT_EQ(labels.size(), 2u);
      EXPECT_EQ(labels[0], block.face("top")->GetTag());
      EXPECT_EQ(labels[1], block.face("front")->GetTag());
    }
  }
  sheet.reset();
  EXPECT_EQ(VXP_entity_count(), before);
}

// Centre-law sections with a centre radius from 6 to 8 along the spine: the
// middle segment, under the spine, takes its proxy over its whole loft
// range; the segments before and after it the spine's start and end.
TEST_F(AfbLegacySpineSplit, OnlyTheMiddleSegmentHasASpineProxy) {
  AFBFeatureData data;
  Load(data);
  data.SetSectionShape(Vorn::ModlSurface::AFB_cross_section_center_law);
  Vorn::EXP_expression* exps[2] = {Exp("6"), Exp("8")};
  const double values[2] = {6, 8};
  int error = 0;
  Vorn::MODL_law* centre = MODL_law_mk_smp_pm(2, exps, values, &error);
  ASSERT_EQ(error, 0);
  data.SetCenterRadiusLawParms(centre);
  double full[2] = {0, 0};
  ASSERT_EQ(evcrvp(data.GetLawSpine(), full), 0);
  {
    AFBProcedureFace face;
    ASSERT_EQ(face.Create(&data), 0);
    AFBSegmentManager manager;
    ASSERT_EQ(manager.CreateSegments(&data, &face), 0);
    std::vector<AFBSegment*> segments;
    manager.GetAllSegments(segments);
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[0]->GetCenterRadiusSpineProxy(), 0);
    EXPECT_EQ(segments[2]->GetCenterRadiusSpineProxy(), 0);
    const int proxy = segments[1]->GetCenterRadiusSpineProxy();
    ASSERT_NE(proxy, 0);
    VX_INTERVAL_s range{};
    ASSERT_EQ(VX_CURVE_ask_interval(proxy, &range), 0);
    EXPECT_NEAR(range.low, full[0], 1e-9);
    EXPECT_NEAR(range.high, full[1], 1e-9);
    const bool up = Box(segments[0]->GetProcedureFace()).coord[0] < Box(segments[2]->GetProcedureFace()).coord[0];
    EXPECT_DOUBLE_EQ(segments[0]->GetExtParm(), up ? full[0] : full[1]);
    EXPECT_DOUBLE_EQ(segments[2]->GetExtParm(), up ? full[1] : full[0]);
    VX_UVBOX_s box{};
    ASSERT_EQ(VX_FACE_find_uvbox(segments[1]->GetProcedureFace(), &box), 0);
    const int k = segments[1]->GetLoftDirection() == 1 ? 0 : 1;
    EXPECT_NEAR(segments[1]->GetStartSpineParm(), box.param[k], 1e-6);
    EXPECT_NEAR(segments[1]->GetEndSpineParm(), box.param[k + 2], 1e-6);
    for (AFBSegment* s : segments) {
      EXPECT_NE(s->GetAcceleratedFace(), 0);
      int sheet = 0;
      if (s->GetAcceleratedFace() && VX_FACE_ask_body(s->GetAcceleratedFace(), &sheet) == 0)
        Vorn::DeleteScratchEntity(sheet);
    }
  }
  data.SetCenterRadiusLawParms(nullptr);
  OM_delete_object(centre);
}

// The update labels the three faces of its sheet from the top and the
// front; sewn into the block, whose faces run on past the blend's ends, the
// kernel refuses it (a code) and the block keeps its six faces.
TEST_F(AfbLegacySpineSplit, TheUpdateLabelsEachStretchAndASewnOneIsRefused) {
  ASSERT_EQ(p->ApplyFeature(r, 1, 0, 0, nullptr), 0);
  Vorn::TRACK_label_table* t = p->GetFaceTrackLabelTable();
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->Count(), 3);
  double area = 0;
  for (int i = 0; i < t->Count(); ++i) {
    area += afbtest::Amount(t->Target(i)->OutputKernelEntity());
    const std::vector<tag_t> sources = t->Target(i)->Origination(0)->SourceTags();
    EXPECT_NE(std::find(sources.begin(), sources.end(), block.face("top")->GetTag()), sources.end());
    EXPECT_NE(std::find(sources.begin(), sources.end(), block.face("front")->GetTag()), sources.end());
  }
  const double run = (kEnds[3] - kEnds[0]) * 1e-3, r5 = 0.005;
  EXPECT_NEAR(area, run * M_PI / 2 * r5, 5e-5 * run * r5);
  int sheet = 0;
  ASSERT_EQ(VX_FACE_ask_body(t->Target(0)->OutputKernelEntity(), &sheet), 0);
  VX_ENTITY_delete(1, &sheet);
  p->SetSewAllFaces(true);
  EXPECT_NE(p->ApplyFeature(r, 1, 0, 0, nullptr), 0);
  EXPECT_EQ(AFBUtility::KernelList(VX_BODY_ask_faces, block.kernel.body).size(), 6u);
}

}  // namespace
