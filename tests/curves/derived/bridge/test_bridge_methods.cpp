// The bridge curve feature's constraint faces from its face collector, its
// user-interface parents, the fix-up of reference points built on later
// features, and the report of an edit whose rebuild misses its tolerance.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bridge_fixture.h"
#include "curve_sample_fixtures.h"
#include "curves/derived/bridge/bridge_curve.h"
#include "datum_fixtures.h"
#include "docshape/mod_ui_maps.h"
#include "docshape/section.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "feature_fixtures.h"
#include "featurebase/cmcp.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/references.h"
#include "fixtures/second_process.h"
#include "foundry/errors.h"
#include "foundry/file.h"
#include "foundry/holders.h"
#include "foundry/om.h"
#include "kernel_faults.h"
#include "kernel_fixtures.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/rebuild.h"
#include "shapes/curve_entities.h"
#include "shapes/point.h"
#include "vorn/BRIDGECRV_feature_parms.h"

namespace {

using sampletest::Point3;
using Vorn::BRIDGECRV_feature_parms;

using bridge_tests::parms;
using bridge_tests::Record;

// Least and greatest distance from the z axis of the feature's curve over
// 21 samples.
void radius_range(Vorn::FEATURE_RECORD* f, double* low, double* high) {
  const Vorn::CurveRecord c(evcrvu(parms(f)->bridge_curve));
  ASSERT_TRUE(c);
  double lim[2];
  evcrvp(c.get(), lim);
  *low = 1e300;
  *high = -1e300;
  for (int i = 0; i <= 20; ++i) {
    double p[3];
    evcrve(c.get(), 0, lim[0] + (lim[1] - lim[0]) * i / 20, p);
    *low = std::min(*low, std::hypot(p[0], p[1]));
    *high = std::max(*high, std::hypot(p[0], p[1]));
  }
}

class BridgeMethods : public bridge_tests::BridgeFeaturePart {
 protected:
  // Tangent ends from the end of the first line to the start of the second.
  void Fill(Record& b, tag_t first, tag_t second) {
    b->end_object[0] = first;
    b->end_object[1] = second;
    std::strcpy(b->match_u_text[0], "100.0");
    std::strcpy(b->match_u_text[1], "0.0");
    b->method_type = BRDGCRV_TANG_ENDS;
    b->output_type = 0;
  }
  tag_t Collector(const std::vector<tag_t>& inputs) {
    Vorn::SC_collector* c = Vorn::SC_collectorFactory::object(part);
    EXPECT_NE(c, nullptr);
    for (tag_t t : inputs) EXPECT_EQ(SC_collector_add_input(c, t), 0);
    return OM_ask_object_tag(c);
  }
};

// With a cylinder's side in its collector a bridge between two lines along
// the side, which cuts inside the cylinder on its own, is laid onto the side,
// also after an edit of its start; the read gives the
// face entity of each reference (0 for one that resolves on no body); an
// empty collector makes the read answer 2 and the update fail; a body in
// it gives the entities of all its faces.
TEST_F(BridgeMethods, ConstraintFacesFromTheCollector) {
  const fixtures::ReferencedBody cyl = fixtures::reference_body(fixtures::make_cylinder(10, 40));
  const tag_t high = KeptLine({10, 0, 2}, {10, 0, 10}), low = KeptLine({0, 10, 25}, {0, 10, 33});
  Record free_bridge;
  Fill(free_bridge, high, low);
  ASSERT_EQ(Create(free_bridge), 0);
  double lo = 0, hi = 0;
  radius_range(free_bridge->frec, &lo, &hi);
  EXPECT_GT(hi - lo, 1.0);

  Vorn::FACE_REFERENCE* side = cyl.face("side");
  ASSERT_NE(side, nullptr);
  Record on_side;
  Fill(on_side, high, low);
  on_side->face_collector = Collector({OM_ask_object_tag(side)});
  ASSERT_EQ(Create(on_side), 0);
  radius_range(on_side->frec, &lo, &hi);
  EXPECT_NEAR(lo, 10.0, 0.01);
  EXPECT_NEAR(hi, 10.0, 0.01);
  auto* match = static_cast<EXP_expression_t*>(
      OM_ask_pointer(parms(on_side->frec), BRIDGECRV_feature_parms::matchparm1_expAttId));
  ASSERT_NE(match, nullptr);
  ASSERT_EQ(EXP_edit_exp(part, match, "50"), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  radius_range(on_side->frec, &lo, &hi);
  EXPECT_NEAR(lo, 10.0, 0.01);
  EXPECT_NEAR(hi, 10.0, 0.01);

  Record read;
  ASSERT_EQ(BRDGCRV_read_parms(parms(on_side->frec), false, read.get()), 0);
  ASSERT_EQ(read->face_count, 1);
  EXPECT_EQ(read->face_tags[0], static_cast<int>(MOD_UI_disp_entity_of_ref(OM_ask_object_tag(side))));
  EXPECT_NE(read->face_tags[0], 0);

  // A reference that resolves on no body counts, as 0.
  const FREF_face_label_s_t label{nullptr, 7, 0};
  Vorn::FACE_REFERENCE* loose = FREF_create_fref(&label);
  ASSERT_NE(loose, nullptr);
  OM_set_tag(parms(on_side->frec), BRIDGECRV_feature_parms::face_collectorAttId,
             Collector({OM_ask_object_tag(side), OM_ask_object_tag(loose)}));
  Record two;
  ASSERT_EQ(BRDGCRV_read_parms(parms(on_side->frec), false, two.get()), 0);
  ASSERT_EQ(two->face_count, 2);
  EXPECT_NE(two->face_tags[0], 0);
  EXPECT_EQ(two->face_tags[1], 0);

  // A body in the collector stands for its faces: each gives its entity.
  OM_set_tag(parms(on_side->frec), BRIDGECRV_feature_parms::face_collectorAttId, Collector({cyl.body_entity}));
  Record body;
  ASSERT_EQ(BRDGCRV_read_parms(parms(on_side->frec), false, body.get()), 0);
  int kernel_faces = 0;
  Vorn::PoolArray<int> all;
  ASSERT_EQ(SC_collector_ask_faces(static_cast<Vorn::SC_collector*>(
                                       TAG_ask_pointer_of_tag(parms(on_side->frec)->face_collector)),
                                   &kernel_faces, all.out()),
            0);
  ASSERT_EQ(body->face_count, kernel_faces);
  ASSERT_GT(body->face_count, 1);
  bool side_found = false;
  for (int i = 0; i < body->face_count; ++i) {
    EXPECT_NE(body->face_tags[i], 0) << i;
    side_found = side_found || body->face_tags[i] == read->face_tags[0];
  }
  EXPECT_TRUE(side_found);

  OM_set_tag(parms(on_side->frec), BRIDGECRV_feature_parms::face_collectorAttId, Collector({}));
  Record empty;
  EXPECT_EQ(BRDGCRV_read_parms(parms(on_side->frec), false, empty.get()), BRDGCRV_ERR_no_faces);
  EXPECT_EQ(empty->face_count, 0);
  Record empty_new;
  Fill(empty_new, high, low);
  empty_new->face_collector = Collector({});
  EXPECT_EQ(Create(empty_new), BRDGCRV_ERR_read);
  EXPECT_EQ(empty_new->frec, nullptr);
}

// Every kernel call of a creation with constraint faces failing in turn:
// no feature, sheet or curve is left and the code comes back.
TEST_F(BridgeMethods, ConstraintFacesUnderKernelFaults) {
  const fixtures::ReferencedBody cyl = fixtures::reference_body(fixtures::make_cylinder(10, 40));
  const tag_t high = KeptLine({10, 0, 2}, {10, 0, 10}), low = KeptLine({0, 10, 25}, {0, 10, 33});
  const tag_t collector = Collector({OM_ask_object_tag(cyl.face("side"))});
  const int failed = fixtures::fail_each_kernel_call(
      [&] {
        Record b;
        Fill(b, high, low);
        b->face_collector = collector;
        return Create(b);
      },
      "bridge");
  EXPECT_GT(failed, 0);
}

// A smart reference point is shown through its parents under its label
// and no longer as itself; a plain point stays as the base lists it; the
// parameters are as they were.
TEST_F(BridgeMethods, UserInterfaceParents) {
  const tag_t first = KeptLine({0, 0, 0}, {10, 0, 0}), second = KeptLine({30, 10, 0}, {40, 10, 0});
  const double values[6] = {0.0, M_PI, 20.0, 30.0, 0.0, 5.0}, columns[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t arc = ARC__create(part, 1, values, columns);
  ASSERT_NE(arc, 0u);
  kept.push_back(arc);
  const tag_t smart = POINT_create_center_of_conic(part, SO_update_within_modeling, arc);
  ASSERT_NE(smart, 0u);
  ASSERT_TRUE(SO_is_so(smart));
  const tag_t plain = Point(35, 10, 0);
  Record b;
  Fill(b, first, second);
  b->reference_point[0] = smart;
  b->reference_point[1] = plain;
  ASSERT_EQ(Create(b), 0);
  ASSERT_EQ(parms(b->frec)->reference_point1, smart);

  CMCP_parent_select_c* list = nullptr;
  int count = 0;
  ASSERT_EQ(FMI_invoke_ui_parents(b->frec, &list, &count), 0);
  bool smart_listed = false, plain_listed = false, arc_labelled = false;
  for (int i = 0; i < count; ++i) {
    smart_listed = smart_listed || list[i].tag == smart;
    plain_listed = plain_listed || list[i].tag == plain;
    arc_labelled = arc_labelled || (list[i].tag == arc && std::string(list[i].label) == "First reference object");
  }
  CMCP_free_cmcp_parent_select_array(list, count);
  EXPECT_FALSE(smart_listed);
  EXPECT_TRUE(plain_listed);
  EXPECT_TRUE(arc_labelled);
  EXPECT_EQ(parms(b->frec)->reference_point1, smart);
  EXPECT_EQ(parms(b->frec)->reference_point2, plain);

  // An internal smart point is not shown, and stays in the parameters.
  SO_set_internal(smart, true);
  list = nullptr;
  count = 0;
  ASSERT_EQ(FMI_invoke_ui_parents(b->frec, &list, &count), 0);
  arc_labelled = false;
  for (int i = 0; i < count; ++i) arc_labelled = arc_labelled || list[i].tag == arc;
  CMCP_free_cmcp_parent_select_array(list, count);
  EXPECT_FALSE(arc_labelled);
  EXPECT_EQ(parms(b->frec)->reference_point1, smart);
}

// A smart reference point on a face whose feature comes after the bridge
// (a record not yet in the history) becomes a plain point; one on a face
// of no feature stays smart.
TEST_F(BridgeMethods, FixUpOfReferencePointsOnLaterFeatures) {
  const fixtures::KernelBody block = fixtures::make_block(40, 20, 10);
  Vorn::FEATURE_RECORD* later = nullptr;
  ASSERT_EQ(FREC_create_frec(part, &later), 0);
  FREC_set_type(later, "BLOCK");
  const FREF_face_label_s_t label{later, 1, 0};
  Vorn::FACE_REFERENCE* top_of_later = FREF_create_fref(&label);
  ASSERT_NE(top_of_later, nullptr);
  ASSERT_NE(block.face("top"), 0);
  ASSERT_NE(block.face("bottom"), 0);
  ASSERT_TRUE(top_of_later);
  ASSERT_EQ(ASSO_ask_kv_tag_of_fref(top_of_later), 0);
  ASSO_set_kv_tag_of_fref(top_of_later, block.face("top"));
  Vorn::FACE_REFERENCE* bottom = FREF_ask_fref_of_face(block.face("bottom"));
  ASSERT_NE(bottom, nullptr);

  const tag_t first = KeptLine({0, 0, 0}, {10, 0, 20}), second = KeptLine({30, 10, -5}, {40, 10, 5});
  const tag_t pierce_top = KeptLine({5, 5, -20}, {5, 5, 20});
  const double help[3] = {5, 5, 10}, help_low[3] = {5, 5, 0};
  const tag_t on_later = POINT_create_surface_curve(part, SO_update_within_modeling, OM_ask_object_tag(top_of_later),
                                                    pierce_top, help);
  const tag_t on_plain = POINT_create_surface_curve(part, SO_update_within_modeling, OM_ask_object_tag(bottom),
                                                    pierce_top, help_low);
  ASSERT_NE(on_later, 0u);
  ASSERT_NE(on_plain, 0u);
  Record b;
  Fill(b, first, second);
  b->reference_point[0] = on_later;
  b->reference_point[1] = on_plain;
  ASSERT_EQ(Create(b), 0);
  ASSERT_TRUE(SO_is_so(on_later));
  EXPECT_EQ(FREC_sort_frecs(b->frec, later), -1);

  EXPECT_EQ(BRDGCRV_fix_corruption(b->frec), 0);
  EXPECT_FALSE(SO_is_so(on_later));
  EXPECT_TRUE(SO_is_so(on_plain));
  EXPECT_EQ(parms(b->frec)->reference_point1, on_later);
  CM_delete_frec(later);
}

// A rebuilt output that misses its tolerance: the edit's update reports it
// once with the text "Bridge Curve: Edit"; the creation does not, nor an
// edit within a tolerance it meets.
TEST_F(BridgeMethods, EditReportsARebuildOutsideTolerance) {
  // A conic (an elliptic arc) that no single cubic span meets within 1e-9.
  const tag_t first = KeptLine({0, 0, 0}, {10, 0, 0}), second = KeptLine({30, 10, 0}, {30, 20, 0});
  Record b;
  Fill(b, first, second);
  b->method_type = BRDGCRV_CONIC;
  std::strcpy(b->shape_text[0], "0.7");
  b->output_type = 2;
  b->rebuild_degree = 3;
  b->rebuild_segments = 1;
  b->distance_tol = 1e-9;
  bc_rebuild_clear_reports();
  ASSERT_EQ(Create(b), 0);
  EXPECT_EQ(bc_rebuild_ask_report_count(), 0);

  auto* match = static_cast<EXP_expression_t*>(
      OM_ask_pointer(parms(b->frec), BRIDGECRV_feature_parms::matchparm1_expAttId));
  ASSERT_NE(match, nullptr);
  ASSERT_EQ(EXP_edit_exp(part, match, "90"), 0);
  const int lines = ERROR_ask_log_count();
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(bc_rebuild_ask_report_count(), 1);
  bool reported = false;
  for (int i = lines; i < ERROR_ask_log_count(); ++i)
    reported = reported || std::string(ERROR_ask_log_line(i)).find("Bridge Curve: Edit") != std::string::npos;
  EXPECT_TRUE(reported);

  // Within a tolerance it can meet, the same edit reports nothing.
  Record loose;
  ASSERT_EQ(BRDGCRV_read_parms(parms(b->frec), false, loose.get()), 0);
  loose->frec = b->frec;
  loose->distance_tol = 5.0;
  ASSERT_EQ(BRDGCRV_update_frec(loose.get()), 0);
  ASSERT_EQ(EXP_edit_exp(part, match, "80"), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(bc_rebuild_ask_report_count(), 1);
  bc_rebuild_clear_reports();
}

}  // namespace

namespace {

const char* const kFacesReadBackFile = "BRENFOLD_BRIDGE_FACES_READ_BACK";

// The second process: the bridge on the cylinder's side comes back with its
// collector, reads its one constraint face and stays on the side after an
// edit of its start.
void ReadBackOnSide(const char* path) {
  bridge_tests::BridgeReadBack saved;
  bridge_tests::read_back_bridge_part(path, &saved);
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_NE(parms(saved.bridge)->face_collector, 0u);
  {
    Record read;
    ASSERT_EQ(BRDGCRV_read_parms(parms(saved.bridge), false, read.get()), 0);
    ASSERT_EQ(read->face_count, 1);
    EXPECT_NE(read->face_tags[0], 0);
  }
  auto* match = static_cast<EXP_expression_t*>(OM_ask_pointer(parms(saved.bridge), BRIDGECRV_feature_parms::matchparm1_expAttId));
  ASSERT_NE(match, nullptr);
  ASSERT_EQ(EXP_edit_exp(saved.part, match, "95"), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  double lo = 0, hi = 0;
  radius_range(saved.bridge, &lo, &hi);
  EXPECT_NEAR(lo, 10.0, 0.01);
  EXPECT_NEAR(hi, 10.0, 0.01);
}

TEST_F(BridgeMethods, ConstraintFacesSavedAndReadBackInAFreshProcess) {
  const fixtures::ReferencedBody cyl = fixtures::reference_body(fixtures::make_cylinder(10, 40));
  const tag_t high = KeptLine({10, 0, 2}, {10, 0, 10}), low = KeptLine({0, 10, 25}, {0, 10, 33});
  Record on_side;
  Fill(on_side, high, low);
  on_side->face_collector = Collector({OM_ask_object_tag(cyl.face("side"))});
  ASSERT_EQ(Create(on_side), 0);
  EXPECT_EQ(bridge_tests::read_back_in_second_process(part, "bridge_faces_read_back_", "BridgeFacesReadBack.*", kFacesReadBackFile), 0)
      << "the reading process failed";
}

// Runs only as the second process of the test above.
TEST(BridgeFacesReadBack, SecondProcess) {
  const char* path = std::getenv(kFacesReadBackFile);
  if (!path) return;
  ReadBackOnSide(path);
}

}  // namespace
