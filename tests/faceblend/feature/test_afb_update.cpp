// The face blend's update and load beyond the radius blend: the chord length
// twin, kernel failures raised by the host's handler, the load's codes, a
// sleeping tool body, the spines of spine and vector alignment, and labels
// across an edit that adds a wall face.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "afb_block_blend.h"
#include "datum_fixtures.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "faceblend/afb_feature_data.h"
#include "docutil/shortest_path_curves.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/dirr.h"
#include "vxengine/vx.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_owners.h"

namespace {

using afbtest::AfbBlockBlend;

// A chord of 5 sqrt(2) between square walls spans the quarter circle of
// radius 5: the same block as the radius blend.
TEST_F(AfbBlockBlend, TheChordTwinRoundsTheSameEdge) {
  p->SetTangentLineMethod(1);
  Vorn::EXP_expression* exps[1] = {Exp("7.0710678118654752")};
  const double values[1] = {5 * M_SQRT2};
  int error = 0;
  p->SetChordLengthLawParms(MODL_law_mk_smp_pm(1, exps, values, &error));
  ASSERT_EQ(error, 0);
  ASSERT_EQ(p->ApplyFeature(r, 1, 0, 0, nullptr), 0);
  ExpectRoundedBlock();
}

// Each kernel failure raised as 820000 + n instead of answered: the update
// ends with a code and its mark takes the part back.
TEST_F(AfbBlockBlend, EveryRaisedKernelFailureOfTheUpdateLeavesThePartAsItWas) {
  ExpectEveryKernelFailureRolledBack(r, p, true);
  if (HasFatalFailure()) return;
  ExpectRoundedBlock();
}

// Loading the parameters with each kernel call failing in turn, the host's
// handler off: a failure the load meets comes back raised as 820000 + n
// (the update's code), or, where the walls still load, the spine is the one
// made without it; nothing is left behind.
TEST_F(AfbBlockBlend, AKernelFailureWhileLoadingIsRaisedNotPassedOver) {
  auto spineLength = [](const Vorn::ModlSurface::AFBFeatureData& d) {
    double limits[2] = {0, 0}, length = -1;
    if (OZ_CURVE_struct_s* c = d.GetLawSpine())
      if (evcrvp(c, limits) == 0) ev_crv_length(c, limits, &length);
    return length;
  };
  double expected = 0;
  std::vector<int> walls;
  {
    Vorn::ModlSurface::AFBFeatureData d(r);
    expected = spineLength(d);
    d.GetLeftWallOriginalFaces(walls);
  }
  ASSERT_NEAR(expected, 100, 1e-6);
  const long calls = fixtures::count_kernel_calls([&] { Vorn::ModlSurface::AFBFeatureData d(r); });
  const std::string before = fixtures::dump_all();
  VXP_set_error_handler(nullptr);
  int raised = 0;
  for (long k = 1; k <= calls; ++k) {
    SCOPED_TRACE(k);
    int mark = 0;
    ASSERT_EQ(CMERR_set_undo_mark(&mark, "load"), 0);
    VXT_fail_call(int(k), fixtures::kInjectedKernelFailure);
    const int code = fixtures::raised_code([&] {
      Vorn::ModlSurface::AFBFeatureData d(r);
      std::vector<int> loaded;
      d.GetLeftWallOriginalFaces(loaded);
      if (loaded == walls) EXPECT_NEAR(spineLength(d), expected, 1e-6);
    });
    VXT_fail_call(0, 0);
    if (code != 0) {
      EXPECT_EQ(code, 820000 + fixtures::kInjectedKernelFailure);
      ++raised;
    }
    ASSERT_EQ(CMERR_undo_and_delete_mark(&mark, "load"), 0);
    EXPECT_EQ(fixtures::dump_all(), before);
  }
  KI_install_error_handler();
  EXPECT_GT(raised, calls / 2);
}

// The function of the injected failure, as the kernel reports it.
const char* g_injectedAt = nullptr;
void NoteInjected(const VX_ERROR_s* error) {
  if (error && error->code == fixtures::kInjectedKernelFailure) g_injectedAt = error->function;
}

// The blend sheet's end edges take sources from the wall edges they cross
// (the range from the end edge to the wall face's edges). With each kernel
// call of the edge table failing in turn, the host's handler off, the
// failure is raised, or the table is the one made without it (but where the
// holding line's iso curve is not made: the edge is then none): a failed
// range never reads as no edge crossed.
TEST_F(AfbBlockBlend, AFailedQueryOfTheEdgeTableIsRaised) {
  p->SetSewAllFaces(false);
  ASSERT_EQ(p->ApplyFeature(r, 1, 0, 0, nullptr), 0);
  Vorn::TRACK_label_table* faces = p->GetFaceTrackLabelTable();
  ASSERT_NE(faces, nullptr);
  ASSERT_EQ(faces->Count(), 1);
  const int blend = faces->Target(0)->OutputKernelEntity();
  Vorn::ScratchEntity sheet;
  ASSERT_EQ(VX_FACE_ask_body(blend, sheet.out()), 0);
  const Vorn::ModlSurface::AFBBlendFaceOrigination origination{
      {blend, {block.face("top")->GetTag(), block.face("front")->GetTag()}}};
  // Per edge of the table, its sources.
  auto table = [&] {
    std::vector<std::vector<tag_t>> sources;
    Vorn::ModlSurface::AFBFeatureData d;
    Vorn::TRACK_label_table* t = nullptr;
    struct Drop {
      Vorn::TRACK_label_table*& t;
      ~Drop() {
        if (t) OM_delete_object(t);
      }
    } drop{t};
    d.CreateBlendEdgeTrackLabelTable(origination, &t);
    for (int i = 0; t && i < t->Count(); ++i) sources.push_back(t->Target(i)->Origination(0)->SourceTags());
    return sources;
  };
  const std::vector<std::vector<tag_t>> expected = table();
  ASSERT_EQ(expected.size(), 4u);
  size_t crossing = 0;
  for (const auto& s : expected) crossing = std::max(crossing, s.size());
  EXPECT_GE(crossing, 3u);  // an end edge: a wall edge it crosses and both walls
  const long calls = fixtures::count_kernel_calls([&] { table(); });
  VXP_set_error_handler(NoteInjected);
  int raised = 0;
  for (long k = 1; k <= calls; ++k) {
    SCOPED_TRACE(k);
    g_injectedAt = nullptr;
    VXT_fail_call(int(k), fixtures::kInjectedKernelFailure);
    std::vector<std::vector<tag_t>> got;
    const int code = fixtures::raised_code([&] { got = table(); });
    VXT_fail_call(0, 0);
    if (code != 0) {
      EXPECT_EQ(code, 820000 + fixtures::kInjectedKernelFailure);
      ++raised;
    } else {
      const std::string failed = g_injectedAt ? g_injectedAt : "";
      if (failed != "VX_SURF_make_curve_u_isoparam") EXPECT_EQ(got, expected) << failed;
    }
  }
  KI_install_error_handler();
  EXPECT_GT(raised, 0);
}

// What loading the parameters answers: the first missing thing, after
// every option is copied.
TEST_F(AfbBlockBlend, LoadingAnswersTheFirstMissingInput) {
  {
    Vorn::ModlSurface::AFBFeatureData walls;
    EXPECT_EQ(walls.PopulateParmsData(r), 0);
  }
  p->SetSectionAlignmentMethod(1);
  p->SetSpineCurve(Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5));  // no curve in it
  {
    Vorn::ModlSurface::AFBFeatureData empty;
    EXPECT_EQ(empty.PopulateParmsData(r), 4015303);
  }
  const tag_t right = p->GetRightFaceCollector();
  p->SetRightFaceCollector(Collector({}));
  Vorn::ModlSurface::AFBFeatureData noRight;
  EXPECT_EQ(noRight.PopulateParmsData(r), 4015301);
  EXPECT_EQ(noRight.GetSectionAlignment(), Vorn::ModlSurface::AFB_section_alignment_spine);
  p->SetRightFaceCollector(right);
}

// A feature suppressed by the edu state still updates and first wakes its
// sleeping tool bodies; one the user suppressed leaves them asleep.
TEST_F(AfbBlockBlend, AnEduSuppressedFeatureWakesItsSleepingTool) {
  fixtures::Placement away;
  away.origin[0] = 300;
  const fixtures::KernelBody tool = fixtures::make_block(5, 5, 5, 0.001, away);
  tag_t eid = 0;
  ASSERT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(tool.body), RM_solid_body, &eid), 0);
  Vorn::BREF* bref = BREF_create_bref();
  ASSERT_NE(bref, nullptr);
  BREF_set_kvtag_of_bref(bref, tool.body);
  BREF_set_wbeid_of_bref(bref, eid);
  p->SetTool(0, bref);
  for (int state : {1, 2}) {
    SCOPED_TRACE(state);
    RM_set_sleep_state(eid, true);
    SUP_set_suppress_frec(r, state);
    p->ApplyFeature(r, 1, 0, 0, nullptr);
    EXPECT_EQ(bool(RM_ask_sleep_state(eid)), state == 1);
    EXPECT_EQ(ES_solid_ask_kernvex_tag(eid), static_cast<tag_t>(tool.body));
  }
  SUP_set_suppress_frec(r, 0);
}

// A spine section's tangent continuous curve with a joint is refitted into
// a piecewise cubic through the same ends.
TEST_F(AfbBlockBlend, ASpineSectionsJointIsRefitted) {
  const double a[3] = {0, 0, 40}, b[3] = {50, 0, 40}, c[3] = {100, 0, 40};
  // Two straight pieces joined as one B-curve of degree 1: a knot where
  // they meet, no corner.
  Vorn::CurveRecord ab(EVC_create_line(a, b)), bc(EVC_create_line(b, c));
  int error = 0;
  Vorn::BCurveData first(em0960(ab.get(), 1, &error)), second(em0960(bc.get(), 1, &error));
  BCURVE_DATA* pieces[2] = {first.get(), second.get()};
  Vorn::CurveRecord line(ev09p1(bc_jnt_bcs(2, pieces, 1, 0, 0.01)));
  ASSERT_NE(line.get(), nullptr);
  tag_t joined = 0;
  kcrvev(line.get(), &joined, &error);
  ASSERT_NE(joined, 0u);
  Vorn::SC_section* section = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
  ASSERT_EQ(SC_section_add_input(section, joined), 0);
  p->SetSectionAlignmentMethod(1);
  p->SetSpineCurve(section);
  {
    Vorn::ModlSurface::AFBFeatureData data(r);
    const OZ_CURVE_struct_s* spine = data.GetLawSpine();
    ASSERT_NE(spine, nullptr);
    ASSERT_EQ(spine->type, OZ_CURVE_BCURVE);
    EXPECT_EQ(static_cast<const BCURVE_DATA*>(spine->data)->order, 4);
    double limits[2], p0[3], p1[3];
    ASSERT_EQ(evcrvp(spine, limits), 0);
    ASSERT_EQ(evcrve(spine, 0, limits[0], p0), 0);
    ASSERT_EQ(evcrve(spine, 0, limits[1], p1), 0);
    EXPECT_NEAR(std::fabs(p1[0] - p0[0]), 100, 1e-4);
  }
  p->SetSpineCurve(nullptr);
  p->SetSectionAlignmentMethod(0);
  tag_t made = joined;
  UPDATE_delete_objects_immediately(1, &made);
}

// Vector alignment: the law spine is the straight line across both walls
// along the direction; without a direction entity there is none.
TEST_F(AfbBlockBlend, AVectorAlignedBlendRunsAlongTheDirection) {
  const double origin[3] = {0, 0, 0}, along[3] = {1, 0, 0};
  const tag_t direction = DIRR_create_doubles(0, 1, origin, along);
  ASSERT_NE(direction, 0u);
  p->SetSectionAlignmentMethod(2);
  p->SetSmartVector(direction);
  {
    Vorn::ModlSurface::AFBFeatureData data(r);
    const OZ_CURVE_struct_s* spine = data.GetLawSpine();
    ASSERT_NE(spine, nullptr);
    double limits[2], a[3], b[3];
    ASSERT_EQ(evcrvp(spine, limits), 0);
    ASSERT_EQ(evcrve(spine, 0, limits[0], a), 0);
    ASSERT_EQ(evcrve(spine, 0, limits[1], b), 0);
    EXPECT_NEAR(b[1] - a[1], 0, 1e-9);
    EXPECT_NEAR(b[2] - a[2], 0, 1e-9);
    EXPECT_GE(b[0] - a[0], 100 - 1e-6);
    EXPECT_NE(data.GetVXLawSpine(), 0);
  }
  p->SetSmartVector(0);
  Vorn::ModlSurface::AFBFeatureData none(r);
  EXPECT_EQ(none.GetLawSpine(), nullptr);
  tag_t made = direction;
  UPDATE_delete_objects_immediately(1, &made);
}

// The block's top and front cut in three at x = 30 and 70 ("a", "b", "c"
// along x), referenced; the blend starts between the top's "a" face and the
// whole front.
class AfbCutBlockBlend : public AfbBlockBlend {
 protected:
  void SetUp() override {
    AfbBlockBlend::SetUp();
    fixtures::KernelBody cut;
    const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    ASSERT_EQ(VX_BODY_create_solid_block(0.1, 0.06, 0.04, &basis, &cut.body), 0);
    Vorn::ScratchEntities lines;
    std::vector<VX_INTERVAL_s> intervals;
    for (double x : {0.03, 0.07}) {
      const VX_LINE_sf_s across[2] = {{{x, 0, 0.04}, {0, 1, 0}}, {{x, 0, 0}, {0, 0, 1}}};
      for (const VX_LINE_sf_s& sf : across) {
        int line = 0;
        ASSERT_EQ(VX_LINE_create(&sf, &line), 0);
        lines.add(line);
      }
      intervals.push_back({0, 0.06});
      intervals.push_back({0, 0.04});
    }
    const std::vector<int> tags = lines.entities();
    const VX_BODY_imprint_cus_normal_o_s options = VX_BODY_imprint_cus_normal_o_m;
    VX_TOPOL_track_r_s tracking{0, nullptr};
    ASSERT_EQ(VX_BODY_imprint_cus_normal(cut.body, 4, tags.data(), intervals.data(), 1e-7, &options, &tracking), 0);
    VX_TOPOL_track_r_f(&tracking);
    int n = 0;
    Vorn::KernelArray<int> faces;
    ASSERT_EQ(VX_BODY_ask_faces(cut.body, &n, faces.out()), 0);
    for (int i = 0; i < n; ++i) {
      VX_BOX_s box{};
      ASSERT_EQ(VX_TOPOL_find_box(faces.get()[i], &box), 0);
      const char* third = box.coord[3] < 0.03 + 1e-9 ? " a" : box.coord[3] < 0.07 + 1e-9 ? " b" : " c";
      if (box.coord[2] > 0.04 - 1e-9) cut.faces[std::string("top") + third] = faces.get()[i];
      if (box.coord[4] < 1e-9) cut.faces[std::string("front") + third] = faces.get()[i];
    }
    ASSERT_EQ(cut.faces.size(), 6u);
    walls = fixtures::reference_body(cut);
    p->SetSewAllFaces(false);
    p->SetLeftFaceCollector(Collector({walls.face("top a")}));
    p->SetRightFaceCollector(Collector({walls.face("front a"), walls.face("front b"), walls.face("front c")}));
  }
  void TearDown() override {
    VX_ENTITY_delete(1, &walls.kernel.body);
    AfbBlockBlend::TearDown();
  }
  // The label of the blend face made from the two faces; 0 for none.
  int LabelFrom(const char* top, const char* front) {
    Vorn::TRACK_label_table* t = p->GetFaceTrackLabelTable();
    for (int i = 0; t && i < t->Count(); ++i) {
      const std::vector<tag_t> s = t->Target(i)->Origination(0)->SourceTags();
      if (std::find(s.begin(), s.end(), walls.face(top)->GetTag()) != s.end() &&
          std::find(s.begin(), s.end(), walls.face(front)->GetTag()) != s.end())
        return t->Target(i)->Label();
    }
    return 0;
  }
  void Update() {
    ASSERT_EQ(p->ApplyFeature(r, 1, 0, 0, nullptr), 0);
    for (int i = 0; i < p->GetFaceTrackLabelTable()->Count(); ++i) {
      int sheet = 0;
      VX_FACE_ask_body(p->GetFaceTrackLabelTable()->Target(i)->OutputKernelEntity(), &sheet);
      if (std::find(sheets.begin(), sheets.end(), sheet) == sheets.end()) sheets.push_back(sheet);
    }
  }
  fixtures::ReferencedBody walls;
  std::vector<int> sheets;
};

// Two updates keep the blend face's label, and so does an edit that adds
// the top's "c" face: the blend face made from the "a" faces keeps its
// label, whatever further wall faces it now meets (a side's faces come
// first-left, first-right in its origination).
TEST_F(AfbCutBlockBlend, LabelsSurviveUpdatesAndAnAddedWallFace) {
  Update();
  const int label = LabelFrom("top a", "front a");
  ASSERT_NE(label, 0);
  Update();
  Update();
  EXPECT_EQ(LabelFrom("top a", "front a"), label);
  p->SetLeftFaceCollector(Collector({walls.face("top a"), walls.face("top c")}));
  Update();
  EXPECT_EQ(LabelFrom("top a", "front a"), label);
  for (int sheet : sheets) VX_ENTITY_delete(1, &sheet);
}

}  // namespace
