// The face blend's update: refusals before anything is made, and the merge
// of fresh track label tables into the stored ones.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "afb_block_blend.h"
#include "afb_part.h"
#include "datum_fixtures.h"
#include "docshape/section.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/track_label.h"
#include "feature_fixtures.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "kernel_fixtures.h"
#include "laws/modl_law_rd_ini.h"
#include "kernel_faults.h"
#include "second_process.h"
#include "foundry/file.h"
#include "featurebase/body_tracking.h"
#include "document/part.h"
#include "featurebase/cmcp.h"
#include "numerics/scale.h"
#include "featurebase/cmerr.h"
#include "vxengine/vx.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_platform.h"
#include "faceblend/afb_feature_data.h"
#include "vorn/ModlFeature/AFBParms.h"

namespace {

using Vorn::FEATURE_RECORD;
using Vorn::ModlFeature::AFBParms;

using afbtest::AfbApply;
using afbtest::AfbBlockBlend;
using afbtest::Amount;

TEST_F(AfbApply, RefusesWithoutARecordOrWithoutWallsOnBothSides) {
  FEATURE_RECORD* r = nullptr;
  AFBParms* p = Parms(&r);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->ApplyFeature(nullptr, 2, 0, 0, nullptr), 670314);
  const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  p->SetLeftFaceCollector(Collector({block.face("top")}));
  p->SetRightFaceCollector(Collector({}));
  p->SetAlgorithmVersion(90);
  EXPECT_EQ(FMI_invoke_apply_feature(r, 2, 0, 0, nullptr), 674536);
  p->SetRightFaceCollector(0);
  EXPECT_EQ(FMI_invoke_apply_feature(r, 2, 0, 0, nullptr), 674536);
}

TEST_F(AfbApply, FreshTablesBecomeOrMergeIntoTheStoredOnes) {
  FEATURE_RECORD* r = nullptr;
  AFBParms* p = Parms(&r);
  ASSERT_NE(p, nullptr);
  p->UpdateTrackLabelTable(r, Table({}), false);  // empty and nothing stored: gone
  EXPECT_EQ(p->GetFaceTrackLabelTable(), nullptr);
  p->UpdateTrackLabelTable(r, Table({11, 12}), false);
  Vorn::TRACK_label_table* stored = p->GetFaceTrackLabelTable();
  ASSERT_NE(stored, nullptr);
  ASSERT_EQ(stored->Count(), 2);
  EXPECT_EQ(stored->Target(0)->Label(), 1);  // labelling starts at 1
  const int first = p->GetMaxTrackIndex();
  EXPECT_GT(first, 1);
  // The same originations again keep their labels; a new one gets the next.
  p->UpdateTrackLabelTable(r, Table({12, 11, 13}), false);
  EXPECT_EQ(p->GetFaceTrackLabelTable(), stored);
  ASSERT_EQ(stored->Count(), 3);
  std::vector<int> labels;
  for (int i = 0; i < 3; ++i) labels.push_back(stored->Target(i)->Label());
  EXPECT_EQ(labels[0], 2);
  EXPECT_EQ(labels[1], 1);
  EXPECT_GE(labels[2], first);
  EXPECT_EQ(p->GetEdgeTrackLabelTable(), nullptr);

  // The labelling entities: each source once, in target order, faces then edges.
  p->UpdateTrackLabelTable(r, Table({21}), true);
  int n = 0;
  unsigned* tags = nullptr;
  Vorn::OM::Set** sets = nullptr;
  ASSERT_EQ(p->AskLabelingEntites(r, &n, &tags, &sets), 0);
  ASSERT_EQ(n, 4);
  EXPECT_EQ(std::vector<unsigned>(tags, tags + n), (std::vector<unsigned>{1012, 1011, 1013, 1021}));
  for (int i = 0; i < n; ++i) OM_delete_object(sets[i]);
  SM_free(tags);
  SM_free(sets);
}

}  // namespace

namespace {

// Labels from scratch: from 1 on, the edge table going on after the face
// table; a missing face table leaves the held one and labels the edges from 1.
TEST_F(AfbApply, TablesLabelledFromScratchAreHeldByTheData) {
  FEATURE_RECORD* r = nullptr;
  Parms(&r);
  auto labels = [](Vorn::TRACK_label_table* t) {
    std::vector<int> out;
    for (int i = 0; t && i < t->Count(); ++i) out.push_back(t->Target(i)->Label());
    return out;
  };
  {
    Vorn::ModlSurface::AFBFeatureData d;
    d.SetFrec(r);
    Vorn::TRACK_label_table* edges = Table({21, 22});
    d.AssignFaceEdgeLabels(nullptr, edges);
    EXPECT_EQ(d.GetBlendFaceTrackLabelTable(), nullptr);
    EXPECT_EQ(d.GetBlendEdgeTrackLabelTable(), edges);
    EXPECT_EQ(labels(edges), (std::vector<int>{1, 2}));
  }
  Vorn::ModlSurface::AFBFeatureData d;
  d.SetFrec(r);
  Vorn::TRACK_label_table* faces = Table({11, 12});
  Vorn::TRACK_label_table* edges = Table({21, 22, 23});
  d.AssignFaceEdgeLabels(faces, edges);
  EXPECT_EQ(labels(faces), (std::vector<int>{1, 2}));
  EXPECT_EQ(labels(edges), (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(d.GetBlendFaceTrackLabelTable(), faces);
}

TEST_F(AfbApply, ABuilderCreatesAndEditsARecordThroughTheData) {
  const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  const int before = fixtures::feature_count(part, AFBParms::ThisClassId);
  Vorn::ModlSurface::AFBFeatureData d;
  d.SetLeftWallFaceCollector(Collector({block.face("top")}));
  d.SetRightWallFaceCollector(Collector({block.face("front")}));
  d.SetLeftWallOriginalFaces({block.kernel.face("top")});
  d.SetRightWallOriginalFaces({block.kernel.face("front")});
  d.SetReverseLeftFaceNormal(true);
  d.SetVersion(80);  // stored as the current version whatever it held
  FEATURE_RECORD* r = nullptr;
  ASSERT_EQ(d.CreateFrec(&r), 0);
  ASSERT_NE(r, nullptr);
  records.push_back(r);
  EXPECT_EQ(fixtures::feature_count(part, AFBParms::ThisClassId), before + 1);
  EXPECT_EQ(d.GetFrec(), r);
  auto* p = Vorn::OM::ObjectAs<AFBParms>(FREC_ask_parms(r));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetAlgorithmVersion(), 90);
  EXPECT_TRUE(p->GetReverseLeftNormal());
  ASSERT_EQ(p->GetNumLeftFaces(), 1);
  EXPECT_EQ(p->GetLeftFace(0), block.face("top"));
  ASSERT_EQ(p->GetNumRightFaces(), 1);
  EXPECT_EQ(p->GetRightFace(0), block.face("front"));

  Vorn::ModlSurface::AFBFeatureData edit(r);
  EXPECT_EQ(edit.GetVersion(), 90);
  std::vector<int> faces;
  edit.GetLeftWallOriginalFaces(faces);
  EXPECT_EQ(faces, std::vector<int>{block.kernel.face("top")});
  edit.SetRhoValue(0.3);
  EXPECT_EQ(edit.EditFrec(r), 0);
  EXPECT_EQ(p->GetRhoValue(), 0.3);
}


}  // namespace

namespace {


TEST_F(AfbBlockBlend, ASewnBlendRoundsTheTopFrontEdge) {
  ASSERT_EQ(p->ApplyFeature(r, 1, 0, 0, nullptr), 0);
  ExpectRoundedBlock();
}

// Updated again, the sewn blend runs between walls that no longer share an
// edge: the spine comes from the walls' surfaces and the block stays round.
TEST_F(AfbBlockBlend, ASewnBlendUpdatesTwice) {
  for (int update = 0; update < 2; ++update) {
    SCOPED_TRACE(update);
    ASSERT_EQ(p->ApplyFeature(r, 1, 0, 0, nullptr), 0);
    ExpectRoundedBlock();
  }
}

// Every kernel call of the update failing in turn: a failed update answers
// a code (or passes a raised error on) and its mark takes the part back.
TEST_F(AfbBlockBlend, EveryKernelFailureOfTheUpdateLeavesThePartAsItWas) {
  ExpectEveryKernelFailureRolledBack(r, p);
  if (HasFatalFailure()) return;
  ExpectRoundedBlock();
}

// Not sewn: the blend is a sheet of its own, labelled and tagged for the
// feature; the block stays whole.
TEST_F(AfbBlockBlend, AnUnsewnBlendIsASheetOfItsOwn) {
  p->SetSewAllFaces(false);
  ASSERT_EQ(p->ApplyFeature(r, 1, 0, 0, nullptr), 0);
  EXPECT_NEAR(Amount(block.kernel.body), 2.4e-4, 1e-12);
  Vorn::TRACK_label_table* faces = p->GetFaceTrackLabelTable();
  ASSERT_NE(faces, nullptr);
  ASSERT_EQ(faces->Count(), 1);
  const int blend = faces->Target(0)->OutputKernelEntity();
  EXPECT_NEAR(Amount(blend), 7.85398e-4, 1e-9);
  int sheet = 0;
  ASSERT_EQ(VX_FACE_ask_body(blend, &sheet), 0);
  EXPECT_NE(sheet, block.kernel.body);
  ASSERT_EQ(FREC_ask_body_tracking_count(r), 1);
  const Vorn::CM_MATCH_data_kv_body* tracking = FREC_ask_body_tracking_data(r, 0);
  EXPECT_EQ(tracking->body, sheet);
  EXPECT_EQ(tracking->recipe->tags.size(), 2u);  // the two wall faces
  ASSERT_NE(p->GetEdgeTrackLabelTable(), nullptr);
  EXPECT_EQ(p->GetEdgeTrackLabelTable()->Count(), 4);  // the sheet's free edges
  VX_ENTITY_delete(1, &sheet);
}


// Labels come from where the results came from: two more updates give the
// blend face and its edges the labels they had.
TEST_F(AfbBlockBlend, LabelsSurviveUpdates) {
  p->SetSewAllFaces(false);
  auto labels = [&] {
    std::vector<int> out;
    for (Vorn::TRACK_label_table* t : {p->GetFaceTrackLabelTable(), p->GetEdgeTrackLabelTable()})
      for (int i = 0; t && i < t->Count(); ++i) out.push_back(t->Target(i)->Label());
    return out;
  };
  std::vector<int> sheets;
  auto update = [&] {
    EXPECT_EQ(p->ApplyFeature(r, 1, 0, 0, nullptr), 0);
    int sheet = 0;
    VX_FACE_ask_body(p->GetFaceTrackLabelTable()->Target(0)->OutputKernelEntity(), &sheet);
    sheets.push_back(sheet);
  };
  update();
  const std::vector<int> first = labels();
  ASSERT_EQ(first.size(), 5u);
  update();
  update();
  EXPECT_EQ(labels(), first);
  for (int sheet : sheets) VX_ENTITY_delete(1, &sheet);
}

// An edit of the radius to 8 through the feature data, then the update: the
// blend face grows to the quarter cylinder of radius 8 and keeps its label.
TEST_F(AfbBlockBlend, AnEditedRadiusUpdates) {
  p->SetSewAllFaces(false);
  ASSERT_EQ(p->ApplyFeature(r, 1, 0, 0, nullptr), 0);
  const int label = p->GetFaceTrackLabelTable()->Target(0)->Label();
  int first = 0;
  VX_FACE_ask_body(p->GetFaceTrackLabelTable()->Target(0)->OutputKernelEntity(), &first);
  Vorn::ModlSurface::AFBFeatureData edit(r);
  Vorn::EXP_expression* exps[1] = {Exp("8")};
  const double values[1] = {8};
  int error = 0;
  edit.SetBaseRadiusLawParms(MODL_law_mk_smp_pm(1, exps, values, &error));
  ASSERT_EQ(edit.EditFrec(r), 0);
  ASSERT_EQ(p->ApplyFeature(r, 1, 0, 0, nullptr), 0);
  const int blend = p->GetFaceTrackLabelTable()->Target(0)->OutputKernelEntity();
  EXPECT_NEAR(Amount(blend), M_PI / 2 * 0.008 * 0.1, 1e-9);
  EXPECT_EQ(p->GetFaceTrackLabelTable()->Target(0)->Label(), label);
  int second = 0;
  VX_FACE_ask_body(blend, &second);
  VX_ENTITY_delete(1, &first);
  VX_ENTITY_delete(1, &second);
}

// The minimum radius check: a blend of radius 5 is tighter than 6, not than
// 4.
TEST_F(AfbBlockBlend, TheMinimumRadiusCheckFindsTighterBlends) {
  p->SetSewAllFaces(false);
  p->SetCheckMinimumRadius(true);
  for (const char* limit : {"4", "6"}) {
    SCOPED_TRACE(limit);
    p->SetMinimumRadius(Exp(limit));
    Vorn::ModlSurface::AFBFeatureData data(r);
    data.SetIsPreview(false);
    std::vector<int> bodies, transition;
    ASSERT_EQ(data.CreateBodies2(bodies, transition), 0);
    std::vector<double> radii;
    data.GetMinimumRadiusViolationValues(radii);
    if (limit[0] == '4') {
      EXPECT_TRUE(radii.empty());
    } else {
      ASSERT_FALSE(radii.empty());
      EXPECT_NEAR(radii[0], 5.0, 1e-6);
    }
    for (int b : bodies) VX_ENTITY_delete(1, &b);
  }
}

// A source of a blend face made at a trim object names that object: the
// face collector of a face, the trim plane of its kernel plane.
TEST_F(AfbBlockBlend, TrimObjectsOwnTheirKernelEntities) {
  Vorn::ModlSurface::AFBFeatureData d;
  d.SetNumberOfTrimObjects(2);
  std::vector<Vorn::ModlSurface::AFBTrimObjectData*> trims;
  d.GetTrimObjects(trims);
  const tag_t collector = Collector({block.face("left")});
  trims[0]->SetTrimFaceCollector(collector);
  const VX_PLANE_sf_s sf{{{0, 0, 0.02}, {0, 0, 1}, {1, 0, 0}}};
  int plane = 0;
  ASSERT_EQ(VX_PLANE_create(&sf, &plane), 0);
  trims[1]->SetTrimPlane(4242);
  trims[1]->SetVXPlane(plane);
  EXPECT_EQ(d.FindParentTrimObject(block.kernel.face("left")), collector);
  EXPECT_EQ(d.FindParentTrimObject(plane), 4242u);
  EXPECT_EQ(d.FindParentTrimObject(block.kernel.face("right")), 0u);
  EXPECT_EQ(d.FindParentTrimObject(0), 0u);
  VX_GEOM_delete_single(plane);
}

// The dialog's parents: the two face chains with their selection codes, in
// the feature's part.
TEST_F(AfbBlockBlend, TheFaceChainsAreTheDialogsParents) {
  CMCP_parent_select_c* parents = nullptr;
  int n = 0;
  ASSERT_EQ(p->AskUiParents(r, &parents, &n), 0);
  ASSERT_EQ(n, 2);
  const char* prompts[2] = {"Face Chain 1", "Face Chain 2"};
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(parents[i].label, prompts[i]);
    EXPECT_EQ(parents[i].tag, i == 0 ? p->GetLeftFaceCollector() : p->GetRightFaceCollector());
    EXPECT_EQ(parents[i].selection[0], 127);
    EXPECT_EQ(parents[i].selection[1], 16);
    EXPECT_EQ(parents[i].selection[2], 4);
    EXPECT_EQ(parents[i].partFlag, 1);
  }
  for (int i = 0; i < n; ++i) CMCP_free_cmcp_parent_select(&parents[i]);
  SM_free(parents);
}

// Deleting the parameters lets go of the walls, the laws and the washouts;
// a deleted left collector claims the record.
TEST_F(AfbBlockBlend, DeletionLetsGoOfWhatTheParametersHold) {
  Vorn::OM::Set* deleted = OM_create_tag_set();
  OM_insert_into_tag_set(deleted, p->GetLeftFaceCollector());
  EXPECT_EQ(p->ProcessDeleteLinks(r, false, deleted), 0);
  EXPECT_TRUE(OM_is_member_of_set(deleted, r->GetTag()));
  EXPECT_NE(p->GetLeftFaceCollector(), 0u);  // not applied
  OM_delete_object(deleted);
  p->SetLeftFace(0, block.face("top"));
  ASSERT_EQ(p->DeleteParms(r), 0);
  EXPECT_EQ(p->GetNumLeftFaces(), 0);
  EXPECT_EQ(p->GetLeftFaceCollector(), 0u);
  EXPECT_EQ(p->GetRightFaceCollector(), 0u);
  EXPECT_EQ(p->GetBaseRadiusLawParms(), nullptr);
}

// The stored version chooses the pipeline, compared unsigned: 90 and 200
// are the engine's; 89 is the first generation's.
TEST_F(AfbBlockBlend, TheStoredVersionChoosesThePipeline) {
  p->SetSewAllFaces(false);
  const struct {
    unsigned char version;
    int code;
  } cases[] = {{89, 0}, {90, 0}, {200, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.version));
    p->SetAlgorithmVersion(c.version);
    EXPECT_EQ(p->ApplyFeature(r, 1, 0, 0, nullptr), c.code);
    if (c.code != 0) continue;
    int sheet = 0;
    VX_FACE_ask_body(p->GetFaceTrackLabelTable()->Target(0)->OutputKernelEntity(), &sheet);
    VX_ENTITY_delete(1, &sheet);
  }
}

// In an inch part the radius is read in inches: 5 mm, written as its inches,
// gives the same quarter cylinder; tolerances convert with the part's factors.
TEST_F(AfbApply, AnInchPartReadsItsRadiusInInches) {
  tag_t inch = 0;
  ASSERT_EQ(PART_create("afb_inch", PART_units_inches, &inch), 0);
  ASSERT_EQ(CONTEXT_set_work_part(inch), 0);
  ASSERT_EQ(pxsfac_set_part_units(PART_ask_units(inch)), 0);
  {
    const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
    FEATURE_RECORD* r = nullptr;
    AFBParms* p = Parms(&r);
    ASSERT_NE(p, nullptr);
    p->SetLeftFaceCollector(Collector({block.face("top")}));
    p->SetRightFaceCollector(Collector({block.face("front")}));
    p->SetReverseLeftNormal(true);
    p->SetReverseRightNormal(true);
    p->SetCrossSectionType(1);
    p->SetAlgorithmVersion(90);
    p->SetG0Tolerance(0.001);
    EXP_expression_t* radius = nullptr;
    ASSERT_EQ(EXP_create_system_exp(inch, "0.1968503937007874", &radius), 0);
    Vorn::EXP_expression* exps[1] = {radius};
    const double values[1] = {5 / 25.4};
    int error = 0;
    p->SetBaseRadiusLawParms(MODL_law_mk_smp_pm(1, exps, values, &error));
    Vorn::ModlSurface::AFBFeatureData data(r);
    EXPECT_DOUBLE_EQ(data.GetG0Tolerance(), 0.001 * 0.0254);
    ASSERT_EQ(p->ApplyFeature(r, 1, 0, 0, nullptr), 0);
    const int blend = p->GetFaceTrackLabelTable()->Target(0)->OutputKernelEntity();
    EXPECT_NEAR(Amount(blend), M_PI / 2 * 0.005 * 0.1, 1e-9);
    int sheet = 0;
    VX_FACE_ask_body(blend, &sheet);
    VX_ENTITY_delete(1, &sheet);
    CM_delete_frec(r);
    records.pop_back();
  }
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);
  ASSERT_EQ(pxsfac_set_part_units(PART_ask_units(part)), 0);
}

const char* const kReadBackFile = "AFB_READ_BACK_FILE";

// The reading process: the parameters and the labels came back with the
// part; an update there labels the blend as the writing session did.
TEST(AfbReadBack, InANewProcess) {
  const char* path = std::getenv(kReadBackFile);
  if (!path) GTEST_SKIP() << "run by AfbBlockBlend.WrittenAndReadBackInANewProcess";
  AFBParms::InitMethod();
  const fixtures::SavedFeature saved = fixtures::read_saved_feature(path, AFBParms::ThisClassId);
  ASSERT_NE(saved.feature, nullptr);
  auto* p = Vorn::OM::ObjectAs<AFBParms>(FREC_ask_parms(saved.feature));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetAlgorithmVersion(), 90);
  EXPECT_TRUE(p->GetReverseLeftNormal());
  EXPECT_TRUE(p->GetReverseRightNormal());
  EXPECT_NE(p->GetBaseRadiusLawParms(), nullptr);
  ASSERT_NE(p->GetFaceTrackLabelTable(), nullptr);
  ASSERT_EQ(p->GetFaceTrackLabelTable()->Count(), 1);
  const int label = p->GetFaceTrackLabelTable()->Target(0)->Label();
  const int index = p->GetMaxTrackIndex();
  EXPECT_GT(index, 0);
  ASSERT_EQ(p->ApplyFeature(saved.feature, 1, 0, 0, nullptr), 0);
  EXPECT_EQ(p->GetFaceTrackLabelTable()->Target(0)->Label(), label);
  EXPECT_EQ(p->GetMaxTrackIndex(), index);
}

TEST_F(AfbBlockBlend, WrittenAndReadBackInANewProcess) {
  p->SetSewAllFaces(false);
  ASSERT_EQ(p->ApplyFeature(r, 1, 0, 0, nullptr), 0);
  ASSERT_EQ(CM_include_frec(r, false), 0);
  char folder[] = "/tmp/afb_read_back_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/part.prt";
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  const int status = fixtures::run_tests_in_second_process("AfbReadBack.InANewProcess", kReadBackFile, path, false);
  std::filesystem::remove_all(folder);
  EXPECT_EQ(status, 0) << "the reading process failed";
  int sheet = 0;
  VX_FACE_ask_body(p->GetFaceTrackLabelTable()->Target(0)->OutputKernelEntity(), &sheet);
  VX_ENTITY_delete(1, &sheet);
}

}  // namespace

namespace {

// A cylinder of radius 10 standing on a plate, blended at its foot with
// radius 2: the quarter torus from the plate round to the cylinder.
class AfbCylinderFoot : public AfbApply {
 protected:
  void SetUp() override {
    AfbApply::SetUp();
    fixtures::KernelBody kernel = fixtures::make_block(60, 60, 10);
    fixtures::Placement on_top;
    on_top.origin[0] = on_top.origin[1] = 30;
    on_top.origin[2] = 10;
    const fixtures::KernelBody post = fixtures::make_cylinder(10, 20, fixtures::kMillimetre, on_top);
    VX_BODY_boolean_o_s unite = VX_BODY_boolean_o_m;
    int n_bodies = 0;
    int* bodies = nullptr;
    ASSERT_EQ(VX_BODY_boolean_2(kernel.body, 1, &post.body, &unite, &n_bodies, &bodies, nullptr), 0);
    ASSERT_EQ(n_bodies, 1);
    kernel.body = bodies[0];
    VX_MEMORY_free(bodies);
    // The faces by a point of each.
    kernel.faces.clear();
    kernel.edges.clear();
    const struct {
      const char* name;
      VX_VECTOR_s at;
    } named[] = {{"top", {0.005, 0.005, 0.01}}, {"side", {0.03, 0.04, 0.02}}};
    for (const auto& n : named) {
      int result = 0;
      VX_range_1_r_s range{};
      ASSERT_EQ(VX_TOPOL_range_vector(kernel.body, &n.at, nullptr, &result, &range), 0);
      kernel.faces[n.name] = range.end.entity;
    }
    plate = fixtures::reference_body(kernel);
    p = Parms(&r);
    ASSERT_NE(p, nullptr);
    p->SetLeftFaceCollector(Collector({plate.face("top")}));
    p->SetRightFaceCollector(Collector({plate.face("side")}));
    p->SetSewAllFaces(true);
    p->SetCrossSectionType(1);
    p->SetAlgorithmVersion(90);
    Vorn::EXP_expression* exps[1] = {Exp("2")};
    const double values[1] = {2};
    int error = 0;
    p->SetBaseRadiusLawParms(MODL_law_mk_smp_pm(1, exps, values, &error));
    ASSERT_EQ(error, 0);
  }
  void ExpectQuarterTorus() {
    const double R = 0.010, rb = 0.002;
    Vorn::TRACK_label_table* faces = p->GetFaceTrackLabelTable();
    ASSERT_NE(faces, nullptr);
    ASSERT_EQ(faces->Count(), 1);
    const int blend = faces->Target(0)->OutputKernelEntity();
    EXPECT_NEAR(Amount(blend), M_PI * M_PI * rb * (R + rb) - 2 * M_PI * rb * rb, 1e-9);
    const double ring = 2 * M_PI * (rb * rb * (R + rb / 2) - M_PI * rb * rb * (R + rb) / 4 + rb * rb * rb / 3);
    EXPECT_NEAR(Amount(plate.kernel.body), 0.06 * 0.06 * 0.01 + M_PI * R * R * 0.02 + ring, 1e-10);
    const std::vector<tag_t> sources = faces->Target(0)->Origination(0)->SourceTags();
    EXPECT_NE(std::find(sources.begin(), sources.end(), plate.face("top")->GetTag()), sources.end());
    EXPECT_NE(std::find(sources.begin(), sources.end(), plate.face("side")->GetTag()), sources.end());
  }
  fixtures::ReferencedBody plate;
  FEATURE_RECORD* r = nullptr;
  AFBParms* p = nullptr;
};

TEST_F(AfbCylinderFoot, TheBallAtTheFootIsTheQuarterTorus) {
  ASSERT_EQ(p->ApplyFeature(r, 1, 0, 0, nullptr), 0);
  ExpectQuarterTorus();
}

TEST_F(AfbCylinderFoot, TheFootUpdatesTwice) {
  for (int update = 0; update < 2; ++update) {
    SCOPED_TRACE(update);
    ASSERT_EQ(p->ApplyFeature(r, 1, 0, 0, nullptr), 0);
    ExpectQuarterTorus();
  }
}

// Every kernel call of the update failing in turn: the part as it was each
// time, the quarter torus when nothing fails.
TEST_F(AfbCylinderFoot, EveryKernelFailureOfTheUpdateLeavesThePartAsItWas) {
  ExpectEveryKernelFailureRolledBack(r, p);
  if (HasFatalFailure()) return;
  ExpectQuarterTorus();
}

// The block's top and front copied as one sheet, blended with radius 5 and
// trimmed back to the blend: the sheet keeps the top beyond the holding line
// y = 5, a sheet copy of it keeps the front below z = 35, and the new
// boundary edges are labelled from the faces they bound.
class AfbTrimmedWalls : public AfbApply {
 protected:
  void SetUp() override {
    AfbApply::SetUp();
    const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
    const int faces[2] = {block.face("top"), block.face("front")};
    fixtures::KernelBody sheet;
    ASSERT_EQ(VX_FACE_make_sheet_body(2, faces, &sheet.body), 0);
    VX_ENTITY_delete(1, &block.body);
    for (const auto& [name, at] : {std::pair{"top", VX_VECTOR_s{0.05, 0.03, 0.04}},
                                   std::pair{"front", VX_VECTOR_s{0.05, 0.0, 0.02}}}) {
      int result = 0;
      VX_range_1_r_s range{};
      ASSERT_EQ(VX_TOPOL_range_vector(sheet.body, &at, nullptr, &result, &range), 0);
      sheet.faces[name] = range.end.entity;
    }
    walls = fixtures::reference_body(sheet);
    p = Parms(&r);
    ASSERT_NE(p, nullptr);
    p->SetLeftFaceCollector(Collector({walls.face("top")}));
    p->SetRightFaceCollector(Collector({walls.face("front")}));
    p->SetReverseLeftNormal(true);
    p->SetReverseRightNormal(true);
    p->SetTrimInputFaces(true);
    p->SetCrossSectionType(1);
    p->SetAlgorithmVersion(90);
    Vorn::EXP_expression* exps[1] = {Exp("5")};
    const double values[1] = {5};
    int error = 0;
    p->SetBaseRadiusLawParms(MODL_law_mk_smp_pm(1, exps, values, &error));
  }
  void TearDown() override {
    VX_ENTITY_delete(1, &walls.kernel.body);
    AfbApply::TearDown();
  }
  // Blend sheet, trimmed wall and the copy's piece; the new bodies tracked,
  // the trim edges labelled from the wall faces they bound.
  void ExpectTrimmedWalls() {
    EXPECT_NEAR(Amount(walls.kernel.body), 0.1 * 0.055, 1e-9);
    // The last update tracked the blend sheet, then the copy's piece.
    const int tracked = FREC_ask_body_tracking_count(r);
    ASSERT_GE(tracked, 2);
    const Vorn::CM_MATCH_data_kv_body* blend = FREC_ask_body_tracking_data(r, tracked - 2);
    const Vorn::CM_MATCH_data_kv_body* piece = FREC_ask_body_tracking_data(r, tracked - 1);
    // The blend's length over open sheet walls is the kernel's; its section
    // is the quarter circle about (x, 5, 35).
    int n = 0;
    Vorn::KernelArray<int> faces;
    ASSERT_EQ(VX_BODY_ask_faces(blend->body, &n, faces.out()), 0);
    ASSERT_EQ(n, 1);
    for (double x : {0.025, 0.05, 0.075}) {
      const VX_VECTOR_s axis{x, 0.005, 0.035};
      int result = 0;
      VX_range_1_r_s range{};
      ASSERT_EQ(VX_TOPOL_range_vector(faces.get()[0], &axis, nullptr, &result, &range), 0);
      EXPECT_NEAR(range.distance, 0.005, 1e-9);
    }
    EXPECT_NEAR(Amount(piece->body), 0.1 * 0.035, 1e-9);
    EXPECT_EQ(piece->kind, 2);
    EXPECT_EQ(piece->recipe->tags.size(), 1u);  // its one face, new
    Vorn::TRACK_label_table* edges = p->GetEdgeTrackLabelTable();
    ASSERT_NE(edges, nullptr);
    Vorn::KernelArray<int> blendEdges;
    ASSERT_EQ(VX_BODY_ask_edges(blend->body, &n, blendEdges.out()), 0);
    // The blend's free edges, then a trim edge on each wall.
    ASSERT_EQ(edges->Count(), n + 2);
    for (int i = n; i < n + 2; ++i) {
      const std::vector<tag_t> sources = edges->Target(i)->Origination(0)->SourceTags();
      ASSERT_EQ(sources.size(), 1u);
      int m = 0;
      Vorn::KernelArray<int> bounded;
      ASSERT_EQ(VX_EDGE_ask_faces(edges->Target(i)->OutputKernelEntity(), &m, bounded.out()), 0);
      ASSERT_EQ(m, 1);
      Vorn::FACE_REFERENCE* ref = FREF_find_fref_of_face(bounded.get()[0]);
      ASSERT_NE(ref, nullptr);
      EXPECT_EQ(sources[0], ref->GetTag());
    }
    for (int body : {blend->body, piece->body}) VX_ENTITY_delete(1, &body);
  }
  fixtures::ReferencedBody walls;
  FEATURE_RECORD* r = nullptr;
  AFBParms* p = nullptr;
};

TEST_F(AfbTrimmedWalls, TheWallsEndAtTheHoldingLines) {
  ASSERT_EQ(p->ApplyFeature(r, 1, 0, 0, nullptr), 0);
  ExpectTrimmedWalls();
}

TEST_F(AfbTrimmedWalls, EveryKernelFailureOfTheUpdateLeavesThePartAsItWas) {
  ExpectEveryKernelFailureRolledBack(r, p);
  if (HasFatalFailure()) return;
  ExpectTrimmedWalls();
}

TEST_F(AfbTrimmedWalls, EveryRaisedKernelFailureOfTheUpdateLeavesThePartAsItWas) {
  ExpectEveryKernelFailureRolledBack(r, p, true);
  if (HasFatalFailure()) return;
  ExpectTrimmedWalls();
}

// A solid wall is not trimmed: the update answers it after the blend.
TEST_F(AfbBlockBlend, ASolidWallIsNotTrimmed) {
  p->SetSewAllFaces(false);
  p->SetTrimInputFaces(true);
  EXPECT_EQ(p->ApplyFeature(r, 1, 0, 0, nullptr), 4015307);
  EXPECT_NEAR(Amount(block.kernel.body), 2.4e-4, 1e-12);
  int sheet = FREC_ask_body_tracking_count(r) > 0 ? FREC_ask_body_tracking_data(r, 0)->body : 0;
  if (sheet) VX_ENTITY_delete(1, &sheet);
}

}  // namespace
