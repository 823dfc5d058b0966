// The sketch intersection curve's parameters: accessors, checks, the
// exported queries, deletion and removal, and the pairing of output curves
// with a copy's.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "docshape/section.h"
#include "document/sketch.h"
#include "drafter/sketches.h"
#include "featurebase/feature_record.h"
#include "featurebase/track_label.h"
#include "fixtures/curve_entity_fixtures.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_fixtures.h"
#include "foundry/check.h"
#include "foundry/holders.h"
#include "sketch/sketch_intersection_curve.h"
#include "vorn/Sketch/IntersectionCurveParms.h"

namespace {

using Vorn::FEATURE_RECORD;
using Vorn::Sketch::IntersectionCurveParms;

// Tests the parameter object on its own, without cutting any faces: the output curves are plain
// lines that Table enters in a track table, as if the feature had made them. That table is the
// state most tests work on, since the curve queries, the deletion and the pairing with a copy all
// read it. SetUp creates one record and takes its parameters; tests that need a second feature
// create another record themselves.
class IntersectionCurveParmsTest : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MillimetrePart::SetUp());
    ASSERT_EQ(CM_create_frec(IntersectionCurveParms::ThisClassId, &record), 0);
    parms = static_cast<IntersectionCurveParms*>(FREC_ask_parms(record));
    ASSERT_NE(parms, nullptr);
  }
  // A track table whose labels target the curves, each on one face reference tag.
  Vorn::TRACK_label_table* Table(const std::vector<tag_t>& curves, const std::vector<tag_t>& faces = {}) {
    // Keeps the order of the curves and accepts the tag 0 as a curve. A curve beyond the end of
    // faces gets an origination without any source, which leaves it nothing to be matched by.
    auto* table = static_cast<Vorn::TRACK_label_table*>(OM_create_object(Vorn::TRACK_label_tableClassId));
    for (size_t i = 0; i < curves.size(); ++i) {
      auto* origination = static_cast<Vorn::TRACK_origination*>(OM_create_object(Vorn::TRACK_originationClassId));
      if (i < faces.size()) origination->AddTagSource(faces[i], 0);
      table->Append(Vorn::TRACK_curve_target_entityFactory::object(curves[i], origination));
    }
    return table;
  }
  // A line of length 10 at the given x, so different values give curves that can be told apart.
  tag_t Line(double x) {
    const double a[3] = {x, 0, 0}, b[3] = {x, 10, 0};
    return fixtures::line_entity(part, a, b);
  }
  FEATURE_RECORD* record = nullptr;
  IntersectionCurveParms* parms = nullptr;
};

// Here a and b are the numbers of curves in the source and the copy. The pairs must be listed by
// rising source index, the order in which the test collects them.
struct PairCase {
  int a, b;
  std::vector<std::pair<int, int>> pairs;  // indices into the source's and the copy's curves
};

// Without faces to match by, the curves pair by halves: the first halves
// from the front, the second from the back.
TEST_F(IntersectionCurveParmsTest, UnmatchedCurvesPairByHalves) {
  // The smaller count decides how many pairs there are, and its first half is rounded up. For 3
  // against 5 that is three pairs: 0 and 1 from the front, then the last with the last, 2 with 4.
  // With 4 against 6 two pairs come from each end, and a single curve pairs from the front.
  const PairCase cases[] = {
      {3, 5, {{0, 0}, {1, 1}, {2, 4}}},
      {5, 3, {{0, 0}, {1, 1}, {4, 2}}},
      {4, 6, {{0, 0}, {1, 1}, {2, 4}, {3, 5}}},
      {2, 2, {{0, 0}, {1, 1}}},
      {1, 3, {{0, 0}}},
      {0, 3, {}},
  };
  for (const PairCase& c : cases) {
    FEATURE_RECORD* source = nullptr;
    FEATURE_RECORD* copy = nullptr;
    // New records for each case, so no table is left over from the case before.
    ASSERT_EQ(CM_create_frec(IntersectionCurveParms::ThisClassId, &source), 0);
    ASSERT_EQ(CM_create_frec(IntersectionCurveParms::ThisClassId, &copy), 0);
    std::vector<tag_t> a, b;
    for (int i = 0; i < c.a; ++i) a.push_back(Line(i));
    for (int i = 0; i < c.b; ++i) b.push_back(Line(50 + i));
    auto* from = static_cast<IntersectionCurveParms*>(FREC_ask_parms(source));
    from->set_curve_track_label_table(Table(a));
    static_cast<IntersectionCurveParms*>(FREC_ask_parms(copy))->set_curve_track_label_table(Table(b));
    Vorn::OM_tag_map* map = OM_create_tag_map();
    // The map starts empty and the tables name no faces, so matching by face finds nothing and the
    // pairing by halves alone decides. The pairs are entered in this same map, source curve to
    // copy curve.
    from->SetOutputCurveMap(source, map, nullptr, copy);
    std::vector<std::pair<int, int>> got;
    // Looks at every combination instead of only the expected ones, so a pair too many fails as
    // well as a missing one.
    for (int i = 0; i < c.a; ++i)
      for (int j = 0; j < c.b; ++j)
        if (OM_lookup_in_tag_map(map, a[i]) == b[j]) got.push_back({i, j});
    EXPECT_EQ(got, c.pairs) << c.a << " against " << c.b;
    OM_delete_object(map);
  }
}

TEST_F(IntersectionCurveParmsTest, AccessorsAndNames) {
  parms->SetJoinOption(true);
  parms->SetFillHoleOption(true);
  parms->SetDistTolerance(0.02);
  parms->SetAngTolerance(0.5);
  parms->SetCurveFitOption(2);
  parms->SetParameterAtInitialLocation(0.25);
  parms->SetParameterAtOldLocation(0.75);
  // The six numbers are not all alike, and the plane read back starts at zero, so a result that
  // was never written would show.
  PLN3_s plane = {{1, 2, 3}, {0, 0, 1}}, back{};
  parms->SetPlaneAtInitialLocation(plane);
  parms->GetPlaneAtInitialLocation(&back);
  EXPECT_TRUE(parms->GetJoinOption());
  EXPECT_TRUE(parms->GetFillHoleOption());
  EXPECT_DOUBLE_EQ(parms->GetDistTolerance(), 0.02);
  EXPECT_DOUBLE_EQ(parms->GetAngTolerance(), 0.5);
  EXPECT_EQ(parms->GetCurveFitOption(), 2);
  EXPECT_DOUBLE_EQ(parms->GetParameterAtInitialLocation(), 0.25);
  EXPECT_DOUBLE_EQ(parms->GetParameterAtOldLocation(), 0.75);
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(back.origin[i], plane.origin[i]);
    EXPECT_DOUBLE_EQ(back.normal[i], plane.normal[i]);
  }
  // The journal name and the feature name belong to the caller: the holder releases the first,
  // SM_free the second. The icon comes back as a pointer to const and is not freed.
  Vorn::PoolArray<char> journal(parms->ask_journal_class_name());
  EXPECT_STREQ(journal.get(), "SketchIntersectionCurve");
  char* name = nullptr;
  EXPECT_EQ(parms->GetName(&name), 0);
  EXPECT_STREQ(name, "Intersection Curve");
  SM_free(name);
  const char* icon = nullptr;
  parms->ask_icon(&icon);
  EXPECT_STREQ(icon, "intersect_curve");
}

TEST_F(IntersectionCurveParmsTest, CheckNamesBothMissingInputs) {
  Vorn::OM::OM_check_control_s control;
  // The answer is 5 whether one input is missing or both, so only the messages tell which; the
  // placement face is reported first.
  EXPECT_EQ(parms->Check(&control), 5);
  ASSERT_EQ(control.messages.size(), 2u);
  EXPECT_NE(control.messages[0].text.find("has no placement face"), std::string::npos);
  EXPECT_NE(control.messages[1].text.find("has no faces to intersect"), std::string::npos);
  // An empty collector is enough to silence the second message: the check asks whether there is a
  // collector, not whether it holds faces.
  parms->SetFaceCollector(Vorn::SC_collectorFactory::object(part));
  // A second control, so the messages collected above are not counted again.
  Vorn::OM::OM_check_control_s again;
  EXPECT_EQ(parms->Check(&again), 5);
  EXPECT_EQ(again.messages.size(), 1u);
}

TEST_F(IntersectionCurveParmsTest, CurvesOfTheFeatureAndTheFeatureOfACurve) {
  // A pointer that is not null but is never read: without a track table only the count 0 matters,
  // and the next query overwrites it.
  tag_t* curves = reinterpret_cast<tag_t*>(1);
  EXPECT_EQ(Sketch_IntersectionCurve_ask_curves_of_frec(record, &curves), 0);
  const tag_t a = Line(0), b = Line(5);
  // The 0 in the middle must keep its place: the count is 3, not 2, so positions in the answer
  // match positions in the table.
  parms->set_curve_track_label_table(Table({a, 0, b}));
  ASSERT_EQ(Sketch_IntersectionCurve_ask_curves_of_frec(record, &curves), 3);
  EXPECT_EQ(curves[0], a);
  EXPECT_EQ(curves[1], 0u);
  EXPECT_EQ(curves[2], b);
  SM_free(curves);
  // Passing null asks for the count alone, with no array to free.
  EXPECT_EQ(Sketch_IntersectionCurve_ask_curves_of_frec(record, nullptr), 3);
  Vorn::SC_collector* collector = Vorn::SC_collectorFactory::object(part);
  parms->SetFaceCollector(collector);
  // Finds the feature by way of its collector, which therefore has to be set first; the tag 0
  // leads to no feature.
  EXPECT_EQ(Sketch_IntersectionCurve_ask_frec_of_component(OM_ask_object_tag(collector)), record);
  EXPECT_EQ(Sketch_IntersectionCurve_ask_frec_of_component(0), nullptr);
  Vorn::OM::Set* children = nullptr;
  EXPECT_EQ(parms->AskRmChildren(&children), 0);
  // Both the track table and the collector are set by now. The returned set is the caller's to
  // delete.
  EXPECT_EQ(children->Size(), 2);
  OM_delete_object(children);
}

TEST_F(IntersectionCurveParmsTest, RemovingParametersKeepsTheCurves) {
  const tag_t a = Line(0);
  parms->set_curve_track_label_table(Table({a}));
  // With 0 the parameters let go of the table but leave its curves in the part, neither deleted
  // nor logged for deletion.
  parms->DeleteParms(0);
  EXPECT_EQ(parms->get_curve_track_label_table(), nullptr);
  EXPECT_NE(TAG_ask_pointer_of_tag(a), nullptr);
  EXPECT_FALSE(UPDATE_is_entity_logged_to_delete(a));
}

TEST_F(IntersectionCurveParmsTest, DeletingKeepsSketchCurvesAndDropsFreeOnes) {
  const double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, origin[3] = {0, 0, 0};
  Vorn::SKETCH_new_sketch* s = Vorn::SKETCH_new_sketchFactory::Sketch(part, "S", frame);
  int code = -1;
  ui_create_sketch(OM_ask_object_tag(s), frame, origin, &code);
  ASSERT_EQ(code, 0);
  const tag_t inSketch = Line(0), other = Line(5);
  // Only the first line joins the sketch; the other one stays free on purpose.
  ASSERT_EQ(SKET_add_and_fully_fix_geom(OM_ask_object_tag(s), inSketch, true), 0);
  parms->set_curve_track_label_table(Table({inSketch, other}));
  parms->DeleteParms(1);
  EXPECT_FALSE(UPDATE_is_entity_logged_to_delete(inSketch));
  // This curve is in no sketch and is still kept: the first curve in the table decides for all of
  // them, and that one is in the sketch.
  EXPECT_FALSE(UPDATE_is_entity_logged_to_delete(other));
  // The first curve in no sketch: every curve goes.
  IntersectionCurveParms* free = nullptr;
  FEATURE_RECORD* second = nullptr;
  // Needs a feature of its own, because the parameters of the first have just been deleted.
  ASSERT_EQ(CM_create_frec(IntersectionCurveParms::ThisClassId, &second), 0);
  free = static_cast<IntersectionCurveParms*>(FREC_ask_parms(second));
  const tag_t c = Line(8), d = Line(9);
  free->set_curve_track_label_table(Table({c, d}));
  free->DeleteParms(1);
  // Deletion is only logged at this point, so the test asks for the log entry and not whether the
  // curve still exists.
  EXPECT_TRUE(UPDATE_is_entity_logged_to_delete(c));
  EXPECT_TRUE(UPDATE_is_entity_logged_to_delete(d));
}

TEST_F(IntersectionCurveParmsTest, OutputCurvesOfACopyFollowTheirFaces) {
  FEATURE_RECORD* copy = nullptr;
  ASSERT_EQ(CM_create_frec(IntersectionCurveParms::ThisClassId, &copy), 0);
  auto* target = static_cast<IntersectionCurveParms*>(FREC_ask_parms(copy));
  const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  const tag_t f0 = OM_ask_object_tag(block.face("top")), f1 = OM_ask_object_tag(block.face("bottom"));
  const tag_t g0 = OM_ask_object_tag(block.face("front")), g1 = OM_ask_object_tag(block.face("back"));
  Vorn::SC_collector* collector = Vorn::SC_collectorFactory::object(part);
  ASSERT_EQ(SC_collector_add_input(collector, f0), 0);
  ASSERT_EQ(SC_collector_add_input(collector, f1), 0);
  parms->SetFaceCollector(collector);
  const tag_t a0 = Line(0), a1 = Line(1), a2 = Line(2);
  const tag_t b0 = Line(10), b1 = Line(11), b2 = Line(12), b3 = Line(13);
  // The face order is reversed against the collector and the middle curve has face 0, so pairing
  // by position alone would give other results than pairing by face.
  parms->set_curve_track_label_table(Table({a0, a1, a2}, {f1, 0, f0}));
  target->set_curve_track_label_table(Table({b0, b1, b2, b3}, {g0, 0, g1, 0}));
  Vorn::OM_tag_map* map = OM_create_tag_map();
  // The face pairs must be in the map before the call, since they are how a source face leads to
  // the copy's face.
  OM_insert_into_tag_map(map, f0, g0);
  OM_insert_into_tag_map(map, f1, g1);
  parms->SetOutputCurveMap(record, map, nullptr, copy);
  // By face: a2 (on f0) -> b0 (on g0), a0 (on f1) -> b2 (on g1); the rest by halves.
  EXPECT_EQ(OM_lookup_in_tag_map(map, a2), b0);
  EXPECT_EQ(OM_lookup_in_tag_map(map, a0), b2);
  // Left over are a1 on one side and b1 and b3 on the other. One pair by halves comes from the
  // front, so a1 gets b1 and b3 stays without a partner.
  EXPECT_EQ(OM_lookup_in_tag_map(map, a1), b1);
  OM_delete_object(map);
}

}  // namespace
