// Sections of the 100 x 60 x 40 block by the plane of a sketch: the loop
// made sketch curves, their tracking, a moved plane keeping the curve tags,
// and the failures that leave the feature as it was.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "../builders/sketch_builder_fixture.h"
#include "document/update.h"
#include "drafter/cs2.h"
#include "featurebase/track_label.h"
#include "foundry/referenced.h"
#include "fixtures/kernel_faults.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "reckon/entity.h"
#include "sketch/sketch_intersection_curve.h"
#include "sketch/sketch_intersection_multiplicity.h"
#include "vorn/Sketch/IntersectionCurveServices.h"
#include "vorn/Sketch/IntersectionCurveParms.h"
#include "vorn/LINK_FACE_PARMS.h"
#include "featurebase/face_placement.h"
#include "featurebase/es_dcurve.h"

namespace {

using Vorn::FEATURE_RECORD;
using Vorn::Sketch::IntersectionCurveParms;

class IntersectionCurveSections : public fixtures::SketchBlockPart {
 protected:
  static void SetUpTestSuite() {
    SketchBlockPart::SetUpTestSuite();
    Sketch_IntersectionCurve_init_method();
  }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SketchBlockPart::SetUp());
    const double o[3] = {50, 0, 0}, frame[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
    Vorn::SketchJA::SketchInPlaceBuilder* b = Builder();
    Select(b, DatumPlane(o, frame), AxisZ());
    sketch = b->commit();
    ASSERT_NE(sketch, 0u);
    ASSERT_EQ(SKET_activate_sketch(sketch), 0);
    ASSERT_EQ(CM_create_frec(IntersectionCurveParms::ThisClassId, &record), 0);
    parms = static_cast<IntersectionCurveParms*>(FREC_ask_parms(record));
    parms->SetDistTolerance(0.01);
    parms->SetAngTolerance(0.5);
    parms->SetFaceCollector(Faces({"top", "bottom", "front", "back"}));
    parms->SetPlacementFace(PlaneAt(50));
  }
  Vorn::SC_collector* Faces(std::initializer_list<const char*> names) {
    Vorn::SC_collector* c = Vorn::SC_collectorFactory::object(part);
    for (const char* n : names) EXPECT_EQ(SC_collector_add_input(c, OM_ask_object_tag(block.face(n))), 0) << n;
    return c;
  }
  // The reference of a datum plane x = at.
  static Vorn::FACE_REFERENCE* PlaneAt(double at) {
    const double o[3] = {at, 0, 0}, frame[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
    FEATURE_RECORD* r = fixtures::datum_plane_record(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", o, frame);
    return r ? FREF_create_dplane_fref(r) : nullptr;
  }
  std::vector<tag_t> Curves() const {
    tag_t* curves = nullptr;
    const int n = Sketch_IntersectionCurve_ask_curves_of_frec(record, &curves);
    std::vector<tag_t> out(curves, curves + n);
    SM_free(curves);
    return out;
  }
  struct Chain {
    double length = 0;
    bool closed = false, headToTail = true;
    double x[2] = {1e9, -1e9};
  };
  static Chain Measure(const std::vector<tag_t>& curves) {
    Chain c;
    double first[3], prev[3];
    for (size_t i = 0; i < curves.size(); ++i) {
      double s[3], e[3];
      EXPECT_EQ(em20(curves[i], s, e), 0);
      c.length += std::hypot(e[0] - s[0], e[1] - s[1], e[2] - s[2]);
      for (double v : {s[0], e[0]}) c.x[0] = std::fmin(c.x[0], v), c.x[1] = std::fmax(c.x[1], v);
      if (i == 0) std::copy(s, s + 3, first);
      else c.headToTail = c.headToTail && std::hypot(s[0] - prev[0], s[1] - prev[1], s[2] - prev[2]) < 1e-6;
      std::copy(e, e + 3, prev);
    }
    c.closed = !curves.empty() && std::hypot(first[0] - prev[0], first[1] - prev[1], first[2] - prev[2]) < 1e-6;
    return c;
  }
  tag_t sketch = 0;
  FEATURE_RECORD* record = nullptr;
  IntersectionCurveParms* parms = nullptr;
};

TEST_F(IntersectionCurveSections, PlaneAtFiftyMakesAClosedLoopOfFourSketchLines) {
  int created = 0;
  ASSERT_EQ(parms->CreateBody(2, &created), 0);
  const std::vector<tag_t> curves = Curves();
  ASSERT_EQ(curves.size(), 4u);
  const Chain c = Measure(curves);
  EXPECT_NEAR(c.length, 200.0, 1e-6);
  EXPECT_TRUE(c.closed);
  EXPECT_TRUE(c.headToTail);
  EXPECT_NEAR(c.x[0], 50.0, 1e-9);
  EXPECT_NEAR(c.x[1], 50.0, 1e-9);
  for (tag_t curve : curves) EXPECT_EQ(SKET_ask_parent_sketch(curve), sketch);
  // Each curve: one face it lies on, an edge of it at either end.
  Vorn::TRACK_label_table* table = Vorn::OM::ObjectAs<Vorn::TRACK_label_table>(parms->get_curve_track_label_table());
  ASSERT_NE(table, nullptr);
  std::vector<tag_t> faces;
  for (Vorn::TRACK_target_entity* t : table->Targets()) {
    ASSERT_EQ(t->OriginationCount(), 3);
    const std::vector<tag_t> f = t->Origination(0)->SourceTags(0);
    ASSERT_EQ(f.size(), 1u);
    faces.push_back(f[0]);
    EXPECT_EQ(t->Origination(1)->SourceTags(1).size(), 1u);
    EXPECT_EQ(t->Origination(2)->SourceTags(2).size(), 1u);
  }
  std::vector<tag_t> want;
  for (const char* n : {"top", "bottom", "front", "back"}) want.push_back(OM_ask_object_tag(block.face(n)));
  std::sort(faces.begin(), faces.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(faces, want);
  // The first section keeps a copy of the loop and its plane.
  ASSERT_NE(parms->GetLoopAtInitialLocation(), nullptr);
  EXPECT_EQ(parms->GetLoopAtInitialLocation()->Count(), 4);
  PLN3_s plane{};
  parms->GetPlaneAtInitialLocation(&plane);
  EXPECT_NEAR(plane.origin[0], 50.0, 1e-9);
  EXPECT_NEAR(std::fabs(plane.normal[0]), 1.0, 1e-12);
}

TEST_F(IntersectionCurveSections, PlaneMovedToSeventyKeepsTheCurveTags) {
  int created = 0;
  ASSERT_EQ(parms->CreateBody(2, &created), 0);
  const std::vector<tag_t> before = Curves();
  ASSERT_EQ(before.size(), 4u);
  parms->SetPlacementFace(PlaneAt(70));
  ASSERT_EQ(parms->CreateBody(2, &created), 0);
  std::vector<tag_t> after = Curves();
  ASSERT_EQ(after.size(), 4u);
  const Chain c = Measure(after);
  EXPECT_NEAR(c.length, 200.0, 1e-6);
  EXPECT_TRUE(c.closed);
  EXPECT_NEAR(c.x[0], 70.0, 1e-9);
  EXPECT_NEAR(c.x[1], 70.0, 1e-9);
  std::vector<tag_t> a = before;
  std::sort(a.begin(), a.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, a);
  for (tag_t curve : after) EXPECT_EQ(SKET_ask_parent_sketch(curve), sketch);
}

TEST_F(IntersectionCurveSections, FailuresLeaveTheCurvesAsTheyWere) {
  int created = 0;
  // A plane that misses the block makes nothing on the first section.
  parms->SetPlacementFace(PlaneAt(150));
  EXPECT_EQ(parms->CreateBody(2, &created), 3680011);
  EXPECT_TRUE(Curves().empty());
  parms->SetPlacementFace(PlaneAt(50));
  ASSERT_EQ(parms->CreateBody(2, &created), 0);
  const std::vector<tag_t> before = Curves();
  // Moved off the block: reported, the curves stay where they were.
  parms->SetPlacementFace(PlaneAt(150));
  EXPECT_EQ(parms->CreateBody(2, &created), 3680011);
  EXPECT_EQ(Curves(), before);
  EXPECT_NEAR(Measure(before).x[0], 50.0, 1e-9);
  // Faces that do not touch.
  parms->SetFaceCollector(Faces({"top", "bottom"}));
  EXPECT_EQ(parms->CreateBody(2, &created), 670514);
  EXPECT_EQ(Curves(), before);
}

// A face taken out of the collector opens the loop (4 curves to 3): every old
// curve carries the same fixing constraints, so of each constraint count only
// the lowest tag lives on. Put back, the loop closes again (3 to 4): the old
// tags pair with the new curves by halves and one curve is new.
TEST_F(IntersectionCurveSections, CurvesDroppedAndAddedKeepThePairedTags) {
  int created = 0;
  ASSERT_EQ(parms->CreateBody(2, &created), 0);
  const std::vector<tag_t> four = Curves();
  ASSERT_EQ(four.size(), 4u);
  parms->SetFaceCollector(Faces({"top", "front", "bottom"}));
  ASSERT_EQ(parms->CreateBody(2, &created), 0);
  const std::vector<tag_t> three = Curves();
  ASSERT_EQ(three.size(), 3u);
  EXPECT_FALSE(Measure(three).closed);
  EXPECT_NEAR(Measure(three).length, 160.0, 1e-6);
  size_t kept = 0;
  for (tag_t c : three) kept += std::count(four.begin(), four.end(), c);
  EXPECT_EQ(kept, 1u);
  EXPECT_NE(std::find(three.begin(), three.end(), *std::min_element(four.begin(), four.end())), three.end());
  parms->SetFaceCollector(Faces({"top", "bottom", "front", "back"}));
  ASSERT_EQ(parms->CreateBody(2, &created), 0);
  const std::vector<tag_t> again = Curves();
  ASSERT_EQ(again.size(), 4u);
  EXPECT_TRUE(Measure(again).closed);
  EXPECT_NEAR(Measure(again).length, 200.0, 1e-6);
  kept = 0;
  for (tag_t c : again) {
    kept += std::count(three.begin(), three.end(), c);
    EXPECT_EQ(SKET_ask_parent_sketch(c), sketch);
  }
  EXPECT_EQ(kept, 3u);
}

TEST_F(IntersectionCurveSections, EachKernelFailureOfAnUpdateComesBackWithThePartAsItWas) {
  int created = 0;
  ASSERT_EQ(parms->CreateBody(2, &created), 0);
  const std::vector<tag_t> before = Curves();
  parms->SetPlacementFace(PlaneAt(70));
  const int failed = fixtures::fail_each_kernel_call([&] {
    return Vorn::Error::firewall(__FILE__, __LINE__, [&] { return parms->CreateBody(2, &created); },
                                 Vorn::Error::CatchPolicy{Vorn::Error::passes_nothing, Vorn::Error::reports_none});
  });
  EXPECT_GT(failed, 0);
  std::vector<tag_t> after = Curves(), a = before;
  std::sort(a.begin(), a.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, a);
  EXPECT_NEAR(Measure(Curves()).x[0], 70.0, 1e-9);
}

}  // namespace

namespace {

// The fit option reaches only a joined loop: an unknown one is refused
// there; the B-curve rebuild of option 2 without refit data has no degree
// to work with and refuses the join. Refused, the feature has no curves.
TEST_F(IntersectionCurveSections, FitOptionsOfAJoinedLoop) {
  struct Case {
    int fit;
    bool join;
    int code;
    size_t curves;
  } cases[] = {{3, false, 0, 4}, {0, true, 0, 1}, {3, true, 671469, 0}, {2, true, 671373, 0}};
  for (const Case& c : cases) {
    FEATURE_RECORD* r = nullptr;
    ASSERT_EQ(CM_create_frec(IntersectionCurveParms::ThisClassId, &r), 0);
    auto* p = static_cast<IntersectionCurveParms*>(FREC_ask_parms(r));
    p->SetDistTolerance(0.01);
    p->SetAngTolerance(0.5);
    p->SetFaceCollector(Faces({"top", "bottom", "front", "back"}));
    p->SetPlacementFace(PlaneAt(50));
    p->SetCurveFitOption(c.fit);
    p->SetJoinOption(c.join);
    int created = 0;
    const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&] { return p->CreateBody(2, &created); },
                                           Vorn::Error::CatchPolicy{Vorn::Error::passes_nothing, Vorn::Error::reports_none});
    EXPECT_EQ(code, c.code) << "fit " << c.fit << " join " << c.join;
    tag_t* curves = nullptr;
    EXPECT_EQ(static_cast<size_t>(Sketch_IntersectionCurve_ask_curves_of_frec(r, &curves)), c.curves) << "fit " << c.fit;
    std::vector<tag_t> made(curves, curves + (curves ? c.curves : 0));
    SM_free(curves);
    EXPECT_EQ(CM_delete_frec(r), 0);
    for (tag_t m : made) UPDATE_log_entity_to_delete(m);  // kept by the sketch
  }
  UPDATE_do_delete_no_update();
}

// A joined loop is one spline: moved, it keeps its tag; deleted with the
// feature, its kernel curve goes with it.
TEST_F(IntersectionCurveSections, AJoinedSplineFollowsThePlaneAndGoesWithTheFeature) {
  parms->SetJoinOption(true);
  int created = 0;
  ASSERT_EQ(parms->CreateBody(2, &created), 0);
  const std::vector<tag_t> before = Curves();
  ASSERT_EQ(before.size(), 1u);
  parms->SetPlacementFace(PlaneAt(70));
  ASSERT_EQ(parms->CreateBody(2, &created), 0);
  const std::vector<tag_t> after = Curves();
  ASSERT_EQ(after.size(), 1u);
  double s[3], e[3];
  ASSERT_EQ(em20(after[0], s, e), 0);
  EXPECT_NEAR(s[0], 70.0, 1e-6);
  EXPECT_EQ(after, before);
  // The feature goes; its curve stays in the sketch until deleted itself.
  EXPECT_EQ(CM_delete_frec(record), 0);
  EXPECT_EQ(SKET_ask_parent_sketch(after[0]), sketch);
  UPDATE_log_entity_to_delete(after[0]);
  UPDATE_do_delete_no_update();
}

}  // namespace

namespace {

// A point held on the top curve by a coincident constraint: its help point
// is among the loop's help points (kind 2), and the help data record it once
// per path parameter.
TEST_F(IntersectionCurveSections, AConstraintOnACurveGivesItsHelpPoint) {
  int created = 0;
  ASSERT_EQ(parms->CreateBody(2, &created), 0);
  tag_t top = 0;
  for (tag_t c : Curves()) {
    double s[3], e[3];
    ASSERT_EQ(em20(c, s, e), 0);
    if (std::fabs(s[2] - 40) < 1e-9 && std::fabs(e[2] - 40) < 1e-9) top = c;
  }
  ASSERT_NE(top, 0u);
  const double at[3] = {50, 30, 40};
  tag_t point = 0;
  ASSERT_EQ(ES_create_point_in_part(part, at, &point), 0);
  ASSERT_EQ(SKET_add_and_fully_fix_geom(sketch, point, true), 0);
  const tag_t cs = SKET_ask_cs_of_sketch(sketch);
  const double help[6] = {50, 30, 40, 50, 30, 40};
  tag_t con = 0;
  ASSERT_EQ(CS2_create_coincident_con(cs, point, top, 1, help, false, &con), 0);
  ASSERT_EQ(CS2_evaluate_cs(cs), 0);
  Vorn::Sketch::IntersectionCurveServices* s = Vorn::Sketch::IntersectionCurveServicesFactory::Create(record);
  std::vector<Vorn::Math::Point3> points;
  std::vector<int> kinds;
  s->GetHelpPoints(points, kinds);
  bool found = false;
  for (const Vorn::Math::Point3& p : points) {
    EXPECT_NEAR(p.x, 50, 1e-9);  // every help point lies on the loop's plane
    found = found || (std::fabs(p.y - 30) < 1e-9 && std::fabs(p.z - 40) < 1e-9);
  }
  EXPECT_TRUE(found);
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), 2), kinds.end());
  Vorn::Sketch::HelpPointData data;
  s->UpdateHelperData(data, 0.25);
  s->UpdateHelperData(data, 0.25);
  s->UpdateHelperData(data, 0.5);
  ASSERT_EQ(data.count(con), 1u);
  ASSERT_EQ(data[con].size(), 2u);
  EXPECT_NEAR(data[con][0.25].y, 30, 1e-9);
  OM_delete_object(s);
  ASSERT_EQ(CS2_delete_con(con), 0);
  UPDATE_log_entity_to_delete(point);
}

}  // namespace

namespace {

// The block's faces meet at sharp edges; a quarter cylinder sewn to its
// tangent plane runs on smoothly across the joint.
TEST_F(IntersectionCurveSections, AQuiltIsTangentWhereItsFacesRunOnSmoothly) {
  Vorn::Sketch::IntersectionCurveServices* s = Vorn::Sketch::IntersectionCurveServicesFactory::Create(record);
  std::vector<int> edges;
  EXPECT_FALSE(s->IsQuiltTangent(&edges));
  EXPECT_TRUE(edges.empty());
  fixtures::ReferencedBody rounded = fixtures::reference_body(fixtures::make_rounded_sheet(20, 30, 40));
  Vorn::SC_collector* c = Vorn::SC_collectorFactory::object(part);
  for (const char* n : {"round", "flat"}) ASSERT_EQ(SC_collector_add_input(c, OM_ask_object_tag(rounded.face(n))), 0);
  s->SetCollector(c);
  EXPECT_TRUE(s->IsQuiltTangent(&edges));
  ASSERT_EQ(edges.size(), 1u);
  EXPECT_EQ(edges[0], rounded.kernel.edge("joint"));
  EXPECT_TRUE(s->IsQuiltTangent(nullptr));
  OM_delete_object(s);
  Vorn::Sketch::IntersectionCurveServices* none = Vorn::Sketch::IntersectionCurveServicesFactory::Create(nullptr);
  EXPECT_FALSE(none->IsQuiltTangent(&edges));
  OM_delete_object(none);
}

}  // namespace

namespace {

// A hole through the top face (radius 10 at (50, 30)): the plane x = 50
// cuts the top in two stretches of 20; with the fill-hole option the face
// filling the hole is cut too and the three pieces make one straight loop
// of 60 across it.
TEST_F(IntersectionCurveSections, TheFillHoleOptionCutsAcrossAHole) {
  int tool = 0;
  const double s = block.kernel.scale;
  const VX_AXIS2_sf_s basis{{50 * s, 30 * s, -10 * s}, {0, 0, 1}, {1, 0, 0}};
  ASSERT_EQ(VX_BODY_create_solid_cyl(10 * s, 60 * s, &basis, &tool), 0);
  VX_BODY_boolean_o_s options = VX_BODY_boolean_o_m;
  options.function = VX_boolean_subtract_c;
  int n = 0, *bodies = nullptr;
  ASSERT_EQ(VX_BODY_boolean_2(block.kernel.body, 1, &tool, &options, &n, &bodies, nullptr), 0);
  VX_MEMORY_free(bodies);
  const struct {
    bool fill;
    double length;
  } cases[] = {{false, 20}, {true, 60}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fill ? "filled" : "as it is");
    FEATURE_RECORD* r = nullptr;
    ASSERT_EQ(CM_create_frec(IntersectionCurveParms::ThisClassId, &r), 0);
    auto* p = static_cast<IntersectionCurveParms*>(FREC_ask_parms(r));
    p->SetDistTolerance(0.01);
    p->SetAngTolerance(0.5);
    p->SetFaceCollector(Faces({"top"}));
    p->SetPlacementFace(PlaneAt(50));
    p->SetFillHoleOption(c.fill);
    int created = 0;
    ASSERT_EQ(p->CreateBody(2, &created), 0);
    tag_t* curves = nullptr;
    const int count = Sketch_IntersectionCurve_ask_curves_of_frec(r, &curves);
    const std::vector<tag_t> loop(curves, curves + count);
    SM_free(curves);
    ASSERT_FALSE(loop.empty());
    const Chain chain = Measure(loop);
    // The filling meets the hole's edges within its fitting tolerance.
    EXPECT_NEAR(chain.length, c.length, 1e-3);
    EXPECT_FALSE(chain.closed);
    ASSERT_EQ(CM_delete_frec(r), 0);
    UPDATE_do_delete_no_update();
  }
}

}  // namespace

namespace {

// The old plane is the sketch's, turned round when the sketch feature's
// link-face parameters are flipped.
TEST_F(IntersectionCurveSections, AFlippedLinkFaceTurnsTheOldPlane) {
  Vorn::Sketch::IntersectionCurveServices* s = Vorn::Sketch::IntersectionCurveServicesFactory::Create(record);
  PLN3_s before{};
  s->GetPlaneAtOldLocation(&before);
  EXPECT_NEAR(before.origin[0], 50, 1e-9);
  FEATURE_RECORD* owner = MODL_ask_feature_of_rm_entity(sketch);
  ASSERT_NE(owner, nullptr);
  EXPECT_EQ(RPO_ask_frec_link_face_parms(owner), nullptr);
  auto* link = Vorn::OM::ObjectAs<Vorn::LINK_FACE_PARMS>(CM_create_object(Vorn::LINK_FACE_PARMS::ThisClassId));
  ASSERT_NE(link, nullptr);
  const Vorn::OM::AttributeId transforms = FEATURE_RECORD::rpo_transformsAttId;
  const int at = OM_vask_array_length(owner, transforms);
  OM_set_pointer_elem(owner, transforms, at, link);
  EXPECT_EQ(RPO_ask_frec_link_face_parms(owner), link);
  PLN3_s same{};
  s->GetPlaneAtOldLocation(&same);
  EXPECT_NEAR(same.normal[0], before.normal[0], 1e-12) << "not flipped";
  OM_set_logical(link, Vorn::LINK_FACE_PARMS::flipAttId, true);
  PLN3_s after{};
  s->GetPlaneAtOldLocation(&after);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(after.origin[k], before.origin[k], 1e-12);
    EXPECT_NEAR(after.normal[k], -before.normal[k], 1e-12);
  }
  OM_remove_elems(owner, transforms, at, 1);
  OM_delete_object(link);
  OM_delete_object(s);
}

}  // namespace

namespace {

// The three matchings refuse what they cannot pair (no old tracks, no new
// ones) with an internal error; a loop without constrained curves has no
// help points.
TEST_F(IntersectionCurveSections, MatchingsRefuseWhatTheyCannotPair) {
  Vorn::Sketch::IntersectionCurveServices* s = Vorn::Sketch::IntersectionCurveServicesFactory::Create(record);
  int n = 0, m = 0;
  tag_t *add = nullptr, *drop = nullptr;
  // The refusal's text names the matching.
  auto refusal = [](const std::function<void()>& match) -> std::string {
    try {
      match();
    } catch (const Vorn::Error::Exception& e) {
      return e.askText();
    }
    return "";
  };
  EXPECT_NE(refusal([&] { s->MatchTopologicallyIdenticalLoops(sketch, &n, &add); })
                .find("old track table is null in MatchTopologicallyIdenticalLoops"),
            std::string::npos);
  EXPECT_NE(refusal([&] { s->MatchWhenOldLoopHasLessCurves(sketch, &n, &add); })
                .find("old track table is null in MatchWhenOldLoopHasLessCurves"),
            std::string::npos);
  EXPECT_NE(refusal([&] { s->MatchWhenOldLoopHasMoreCurves(sketch, &n, &add, &m, &drop); })
                .find("old track table is null in MatchWhenOldLoopHasMoreCurves"),
            std::string::npos);
  EXPECT_FALSE(s->HasInteriorSaddlePoints());
  OM_delete_object(s);
}

}  // namespace
