// The first-generation blend of a block whose top is split in two at
// x = 50: one procedure face and one segment per top face, a smooth join
// between them, one sheet of two faces on the quarter cylinder; and the
// kernel blend that splits its faces where a side changes wall face.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../feature/afb_block_blend.h"
#include "afb_create_faults.h"
#include "foundry/file.h"
#include "foundry/om.h"
#include "second_process.h"
#include "faceblend/afb_feature_data.h"
#include "faceblend/afb_utility.h"
#include "faceblend/legacy/afb_procedure_face.h"
#include "faceblend/legacy/afb_segment.h"
#include "faceblend/sheet/afb_helper.h"
#include "vxengine/vx.h"
#include "vxengine/vx_face_blend_split.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_thicken.h"

namespace {

using Vorn::ModlSurface::AFBFeatureData;
using Vorn::ModlSurface::AFBProcedureFace;
using Vorn::ModlSurface::AFBSegment;
using Vorn::ModlSurface::AFBSegmentManager;
using Vorn::ModlFeature::AFBParms;
using Vorn::ModlSurface::AFBUtility;

// A 100 x 60 x 40 mm block whose top is cut at x = 50 ("top a" below it,
// "top b" above), blended from both top faces to the front at version 89.
class AfbLegacySplitTop : public afbtest::AfbBlockBlend {
 protected:
  void SetUp() override {
    afbtest::AfbBlockBlend::SetUp();
    if (HasFatalFailure()) return;
    fixtures::KernelBody cut;
    const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    ASSERT_EQ(VX_BODY_create_solid_block(0.1, 0.06, 0.04, &basis, &cut.body), 0);
    const VX_LINE_sf_s across{{0.05, 0, 0.04}, {0, 1, 0}};
    Vorn::ScratchEntity line;
    ASSERT_EQ(VX_LINE_create(&across, line.out()), 0);
    const int lines[1] = {line.get()};
    const VX_INTERVAL_s intervals[1] = {{0, 0.06}};
    const VX_BODY_imprint_cus_normal_o_s options = VX_BODY_imprint_cus_normal_o_m;
    VX_TOPOL_track_r_s tracking{0, nullptr};
    ASSERT_EQ(VX_BODY_imprint_cus_normal(cut.body, 1, lines, intervals, 1e-7, &options, &tracking), 0);
    VX_TOPOL_track_r_f(&tracking);
    for (int face : AFBUtility::KernelList(VX_BODY_ask_faces, cut.body)) {
      VX_BOX_s box{};
      ASSERT_EQ(VX_TOPOL_find_box(face, &box), 0);
      if (box.coord[2] > 0.04 - 1e-9) cut.faces[box.coord[3] < 0.05 + 1e-9 ? "top a" : "top b"] = face;
      if (box.coord[4] < 1e-9) cut.faces["front"] = face;
    }
    ASSERT_EQ(cut.faces.size(), 3u);
    walls = fixtures::reference_body(cut);
    p->SetLeftFaceCollector(Collector({walls.face("top a"), walls.face("top b")}));
    p->SetRightFaceCollector(Collector({walls.face("front")}));
    p->SetSewAllFaces(false);
    p->SetTrimBlendOption(0);
    p->SetAlgorithmVersion(89);
    p->SetG0Tolerance(0.01);
    p->SetG1Tolerance(0.5);
  }
  void TearDown() override {
    VX_ENTITY_delete(1, &walls.kernel.body);
    afbtest::AfbBlockBlend::TearDown();
  }
  int Kernel(const char* name) { return walls.kernel.faces.at(name); }
  fixtures::ReferencedBody walls;
};

// The kernel blend alone: two blend faces in chain order, each on its own
// top face and the front, meeting along the section at x = 50, each contact
// edge from its one wall; the blend of one top face (its plane running on
// past x = 50) is not split.
TEST_F(AfbLegacySplitTop, TheKernelBlendGivesOneFacePerTopFace) {
  VX_FACE_make_blend_o_s options{};
  VX_FACE_make_blend_o_init(&options);
  options.walls = VX_blend_walls_unattached_c;
  options.radius = 0.005;
  options.size = VX_blend_size_radius_c;
  const struct {
    std::vector<int> left;
    size_t faces;
  } cases[] = {{{Kernel("top a"), Kernel("top b")}, 2}, {{Kernel("top a")}, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.faces);
    const int before = VXP_entity_count();
    const int right = Kernel("front");
    int nSheets = 0, nBlends = 0;
    Vorn::KernelArray<int> sheets, blends;
    Vorn::KernelArray<VX_TOPOL_array_s> sources;
    VX_fxf_error_s fault{};
    ASSERT_EQ(VX_FACE_make_blend_split(int(c.left.size()), c.left.data(), 1, &right, true, true, &options, &nSheets,
                                       sheets.out(), &nBlends, blends.out(), sources.out(), nullptr, &fault),
              0);
    ASSERT_EQ(fault.fault, VX_fxf_fault_no_fault_c);
    ASSERT_EQ(nSheets, 1);
    std::vector<int> faces;
    for (int i = 0; i < nBlends; ++i) {
      int kind = 0;
      ASSERT_EQ(VX_ENTITY_ask_class(blends.get()[i], &kind), 0);
      const std::vector<int> from(sources.get()[i].topols, sources.get()[i].topols + sources.get()[i].n_topols);
      if (kind == VX_CLASS_face) {
        faces.push_back(blends.get()[i]);
        // Each face on one top face and the front, the top face under it.
        ASSERT_EQ(from.size(), 2u);
        EXPECT_EQ(from[0] == right || from[1] == right, true);
        VX_BOX_s box{};
        ASSERT_EQ(VX_TOPOL_find_box(blends.get()[i], &box), 0);
        const int top = from[0] == right ? from[1] : from[0];
        if (c.faces == 2) {
          EXPECT_EQ(top, box.coord[3] < 0.05 + 1e-7 ? Kernel("top a") : Kernel("top b"));
        }
      } else {
        EXPECT_FALSE(from.empty());
      }
      SM_free(sources.get()[i].topols);
    }
    ASSERT_EQ(faces.size(), c.faces);
    double area = 0;
    for (int f : faces) area += afbtest::Amount(f);
    EXPECT_NEAR(area, 7.85398e-4, 1e-9);
    if (faces.size() == 2) {
      VX_BOX_s first{}, second{};
      ASSERT_EQ(VX_TOPOL_find_box(faces[0], &first), 0);
      ASSERT_EQ(VX_TOPOL_find_box(faces[1], &second), 0);
      EXPECT_NEAR(first.coord[3], 0.05, 1e-7);
      EXPECT_NEAR(second.coord[0], 0.05, 1e-7);
    }
    VX_ENTITY_delete(1, sheets.get());
    EXPECT_EQ(VXP_entity_count(), before);
  }
}

// The pipeline: two procedure faces, neighbours of one another through the
// section edge, which is a smooth join (flag 0); two segments; one sheet of
// two faces on the quarter cylinder, each labelled from its top face and
// the front.
TEST_F(AfbLegacySplitTop, TwoSegmentsMakeOneSheet) {
  AFBFeatureData data;
  ASSERT_EQ(data.PopulateParmsData(r), 0);
  {
    AFBProcedureFace face;
    ASSERT_EQ(face.Create(&data), 0);
    ASSERT_EQ(face.ProcedureFaces().size(), 2u);
    const int a = face.ProcedureFaces()[0], b = face.ProcedureFaces()[1];
    int around[2] = {0, 0};
    face.GetAdjacentProcedureFace(a, around);
    EXPECT_TRUE(around[0] == b || around[1] == b);
    std::vector<int> shared;
    face.GetVXMiterEdge(a, b, shared);
    ASSERT_EQ(shared.size(), 1u);
    std::vector<int> left, right;
    data.GetLeftWallFaces(left);
    data.GetRightWallFaces(right);
    EXPECT_EQ(face.GetMiterFlag(shared[0], left, right, 1.0), Vorn::ModlSurface::AFB_miter_none);
    AFBSegmentManager manager;
    ASSERT_EQ(manager.CreateSegments(&data, &face), 0);
    ASSERT_EQ(manager.GetNumberOfSegments(), 2);
    std::vector<AFBSegment*> segments;
    manager.GetAllSegments(segments);
    for (AFBSegment* s : segments) {
      int sheet = 0;
      if (s->GetAcceleratedFace() && VX_FACE_ask_body(s->GetAcceleratedFace(), &sheet) == 0)
        Vorn::DeleteScratchEntity(sheet);
    }
  }
  std::vector<int> bodies;
  const int before = VXP_entity_count();
  ASSERT_EQ(AFBUtility::CreateAFBBody(&data, bodies), 0);
  ASSERT_EQ(bodies.size(), 1u);
  Vorn::ScratchEntity sheet(bodies[0]);
  const int made = VXP_entity_count() - before;
  const std::vector<int> faces = AFBUtility::KernelList(VX_BODY_ask_faces, bodies[0]);
  ASSERT_EQ(faces.size(), 2u);
  double area = 0;
  for (int f : faces) area += afbtest::Amount(f);
  EXPECT_NEAR(area, 7.85398e-4, 4e-8);
  Vorn::ModlSurface::AFBBlendFaceOrigination origination;
  data.GetBlendFaceOrigination(origination);
  ASSERT_EQ(origination.size(), 2u);
  std::vector<unsigned> tops;
  for (const auto& [face, labels] : origination) {
    ASSERT_EQ(labels.size(), 2u);
    tops.push_back(labels[0]);
    EXPECT_EQ(labels[1], walls.face("front")->GetTag());
  }
  std::sort(tops.begin(), tops.end());
  std::vector<unsigned> expected = {walls.face("top a")->GetTag(), walls.face("top b")->GetTag()};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(tops, expected);
  // The sheet is all the run leaves.
  sheet.reset();
  EXPECT_EQ(VXP_entity_count(), before) << made;
}

// The split in two under every kernel call failing in turn, answered and
// raised: no procedure face, and the part as it was.
TEST_F(AfbLegacySplitTop, EveryKernelFailureLeavesThePartAsItWas) { afbtest::ExpectEveryCreateFailureContained(r); }

const char* const kLegacyReadBack = "AFB_LEGACY_READ_BACK_FILE";

// The total area of the record's labelled blend faces and their count.
double LabelledArea(AFBParms* p, int* count) {
  Vorn::TRACK_label_table* t = p->GetFaceTrackLabelTable();
  *count = t ? t->Count() : 0;
  double area = 0;
  for (int i = 0; i < *count; ++i) area += afbtest::Amount(t->Target(i)->OutputKernelEntity());
  return area;
}

// The reading process: the record comes back at version 89 and updates to
// two labelled faces; lifted to version 90 it updates again.
TEST(AfbLegacyReadBack, InANewProcess) {
  const char* path = std::getenv(kLegacyReadBack);
  if (!path) GTEST_SKIP() << "run by AfbLegacySplitTop.SavedAndReadBackInANewProcess";
  AFBParms::InitMethod();
  const fixtures::SavedFeature saved = fixtures::read_saved_feature(path, AFBParms::ThisClassId);
  ASSERT_NE(saved.feature, nullptr);
  auto* p = Vorn::OM::ObjectAs<AFBParms>(FREC_ask_parms(saved.feature));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetAlgorithmVersion(), 89);
  int count = 0;
  ASSERT_EQ(p->ApplyFeature(saved.feature, 1, 0, 0, nullptr), 0);
  EXPECT_NEAR(LabelledArea(p, &count), 7.85398e-4, 4e-8);
  EXPECT_EQ(count, 2);
  p->SetAlgorithmVersion(90);
  ASSERT_EQ(p->ApplyFeature(saved.feature, 1, 0, 0, nullptr), 0);
  EXPECT_NEAR(LabelledArea(p, &count), 7.85398e-4, 4e-8);
  EXPECT_GE(count, 1);
}

TEST_F(AfbLegacySplitTop, SavedAndReadBackInANewProcess) {
  ASSERT_EQ(p->ApplyFeature(r, 1, 0, 0, nullptr), 0);
  ASSERT_EQ(CM_include_frec(r, false), 0);
  char folder[] = "/tmp/afb_legacy_read_back_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/part.prt";
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  const int status =
      fixtures::run_tests_in_second_process("AfbLegacyReadBack.InANewProcess", kLegacyReadBack, path, false);
  std::filesystem::remove_all(folder);
  EXPECT_EQ(status, 0) << "the reading process failed";
  int sheet = 0;
  VX_FACE_ask_body(p->GetFaceTrackLabelTable()->Target(0)->OutputKernelEntity(), &sheet);
  VX_ENTITY_delete(1, &sheet);
}

// A block whose top rises by 2 degrees from x = 50 on (a prism of the
// profile in the front plane, 60 mm deep): the top's two faces meet at a
// crease, so the two procedure faces meet at an even miter (flag 1), which
// is built, and the run is still one sheet of two faces.
class AfbLegacyCreasedTop : public afbtest::AfbBlockBlend {
 protected:
  void SetUp() override {
    afbtest::AfbBlockBlend::SetUp();
    if (HasFatalFailure()) return;
    const double rise = 0.05 * std::tan(2 * M_PI / 180);
    // In the frame's (x, y): x along x, y up.
    const VX_VECTOR_s profile[5] = {{0, 0, 0}, {0.1, 0, 0}, {0.1, 0.04 + rise, 0}, {0.05, 0.04, 0}, {0, 0.04, 0}};
    const VX_AXIS2_sf_s frame{{0, 0, 0}, {0, -1, 0}, {1, 0, 0}};
    fixtures::KernelBody prism;
    ASSERT_EQ(VX_BODY_create_sheet_planar(5, profile, &frame, &prism.body), 0);
    const VX_BODY_thicken_o_s options = VX_BODY_thicken_o_m;
    VX_TOPOL_track_r_s tracking{};
    VX_TOPOL_local_r_s results{};
    ASSERT_EQ(VX_BODY_thicken_3(prism.body, 0.06, 0, 1e-6, &options, &tracking, &results), 0);
    VX_TOPOL_track_r_f(&tracking);
    VX_TOPOL_local_r_f(&results);
    for (int face : AFBUtility::KernelList(VX_BODY_ask_faces, prism.body)) {
      VX_BOX_s box{};
      ASSERT_EQ(VX_TOPOL_find_box(face, &box), 0);
      if (box.coord[2] > 0.04 - 1e-9) prism.faces[box.coord[3] < 0.05 + 1e-9 ? "top a" : "top b"] = face;
      if (box.coord[1] > -1e-9 && box.coord[4] < 1e-9) prism.faces["front"] = face;
    }
    ASSERT_EQ(prism.faces.size(), 3u);
    // The kernel gives a face its surface and an edge its curve the first
    // time they are asked for: asked here, the run's entity count holds.
    for (int face : AFBUtility::KernelList(VX_BODY_ask_faces, prism.body)) {
      int surface = 0;
      ASSERT_EQ(VX_FACE_ask_surf(face, &surface), 0);
    }
    for (int edge : AFBUtility::KernelList(VX_BODY_ask_edges, prism.body))
      Vorn::ModlMath::AfbHelper::GetVXCurveFromVXEdge(edge);
    walls = fixtures::reference_body(prism);
    p->SetLeftFaceCollector(Collector({walls.face("top a"), walls.face("top b")}));
    p->SetRightFaceCollector(Collector({walls.face("front")}));
    p->SetSewAllFaces(false);
    p->SetTrimBlendOption(0);
    p->SetAlgorithmVersion(89);
    p->SetG0Tolerance(0.01);
    p->SetG1Tolerance(0.5);
  }
  void TearDown() override {
    VX_ENTITY_delete(1, &walls.kernel.body);
    afbtest::AfbBlockBlend::TearDown();
  }
  fixtures::ReferencedBody walls;
};

TEST_F(AfbLegacyCreasedTop, AnEvenMiterJoinsTheTwoSegmentsInOneSheet) {
  // Loading the parameters of this spine with a corner leaves a curve on the
  // part, outside the run: what one load leaves is allowed for.
  const int unloaded = VXP_entity_count();
  {
    AFBFeatureData data;
    ASSERT_EQ(data.PopulateParmsData(r), 0);
  }
  const int perLoad = VXP_entity_count() - unloaded;
  EXPECT_EQ(perLoad, 0);
  const int before = VXP_entity_count() + perLoad;
  {
    AFBFeatureData data;
    ASSERT_EQ(data.PopulateParmsData(r), 0);
    {
      AFBProcedureFace face;
      ASSERT_EQ(face.Create(&data), 0);
      ASSERT_EQ(face.ProcedureFaces().size(), 2u);
      std::vector<int> shared, left, right;
      face.GetVXMiterEdge(face.ProcedureFaces()[0], face.ProcedureFaces()[1], shared);
      ASSERT_EQ(shared.size(), 1u);
      data.GetLeftWallFaces(left);
      data.GetRightWallFaces(right);
      EXPECT_EQ(face.GetMiterFlag(shared[0], left, right, 1.0), Vorn::ModlSurface::AFB_miter_even);
    }
    std::vector<int> bodies;
    ASSERT_EQ(AFBUtility::CreateAFBBody(&data, bodies), 0);
    ASSERT_EQ(bodies.size(), 1u);
    Vorn::ScratchEntity sheet(bodies[0]);
    const std::vector<int> faces = AFBUtility::KernelList(VX_BODY_ask_faces, bodies[0]);
    ASSERT_EQ(faces.size(), 2u);
    // Each face keeps to the quarter cylinder of its own top face, within
    // G0, half way along it.
    for (int f : faces) {
      VX_BOX_s box{};
      ASSERT_EQ(VX_TOPOL_find_box(f, &box), 0);
      const bool first = box.coord[3] < 0.05 + 1e-4;
      const double x = first ? 0.025 : 0.075, z = first ? 0.035 : 0.035 + 0.025 * std::tan(2 * M_PI / 180);
      const VX_VECTOR_s axis{x, 0.005, z};
      int result = 0;
      VX_range_1_r_s range{};
      ASSERT_EQ(VX_TOPOL_range_vector(f, &axis, nullptr, &result, &range), 0);
      EXPECT_NEAR(range.distance, 0.005, 5e-5) << first;
    }
  }
  // The sheet and the data's wall copies gone, nothing of the run is left.
  EXPECT_EQ(VXP_entity_count(), before);
}

}  // namespace
