// The circular blend curve between two curves: preview, feature, update,
// its options and its failures.

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>

#include "abc/abc_fixture.h"
#include "curves/blend/blend_curve.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/es_curves.h"
#include "document/exp.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/cmcp.h"
#include "featurebase/fmi.h"
#include "featurebase/cmxform.h"
#include "foundry/errors.h"
#include "foundry/file.h"
#include "foundry/introspect.h"
#include "foundry/memory.h"
#include "foundry/services.h"
#include "ledger/undo.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/curve_entities.h"
#include "shapes/dirr.h"
#include "vorn/ModlCurve/CircularBlendCurveParms.h"
#include "vorn/ModlCurve/CircularBlendCurveUIServices.h"
#include "vxengine/vx_testing.h"
#include "vxplus/algorithm_version.h"

namespace abc_tests {
namespace {

using Vorn::FEATURE_RECORD;
using Vorn::ModlCurve::CircularBlendCurveParms;
using Vorn::ModlCurve::CircularBlendCurveServices;
using Vorn::ModlCurve::CircularBlendCurveUIServices;

// Straight-line distance between two points. For the radius 2 corner the contact points are (10,
// 0, 0) and (12, 2, 0), so it gives about 2.828, and a cylinder height of about 4.243 is expected.
double Dist(const double* a, const double* b) { return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2])); }

// Fixture for blend tests in a fresh part. It holds one services object at a time in ui: a test
// that needs another deletes the current one and nulls ui first, and TearDown releases whatever is
// left. A test goes through Services, Preview and then CircularBlendCurve_create_frec, because
// creation takes over the curve that the preview made.
class Blend : public AbcPart {
 protected:
  void SetUp() override {
    // A fatal failure in the base set-up returns here, so the blend's init method does not run
    // without a part.
    ASSERT_NO_FATAL_FAILURE(AbcPart::SetUp());
    CircularBlendCurveInitMethod();
  }
  void TearDown() override {
    // The services object refers to curves and expressions of the part, so it has to go before the
    // base class tears the part down.
    if (ui) OM_delete_object(ui);
    ui = nullptr;
    AbcPart::TearDown();
  }

  // Start point first, then end point; the direction matters because arc lengths are measured from
  // the start. The check is an EXPECT because ASSERT cannot be used in a function that returns a
  // value.
  tag_t Line(double x0, double y0, double z0, double x1, double y1, double z1) {
    const double e[6] = {x0, y0, z0, x1, y1, z1};
    tag_t t = 0;
    EXPECT_EQ(ES_create_line_in_part(part, e, &t), 0);
    return t;
  }
  // Takes text rather than a number, so a test can pass a whole formula as well as a plain value.
  EXP_expression_t* Exp(const char* text) {
    EXP_expression_t* e = nullptr;
    EXPECT_EQ(EXP_create_system_exp(part, text, &e), 0);
    return e;
  }
  // UI services between two curves with a radius value.
  CircularBlendCurveUIServices* Services(tag_t c1, tag_t c2, const char* radius) {
    // Overwrites ui without deleting what it held, so ui must be null or already deleted when this
    // is called.
    ui = Vorn::ModlCurve::CircularBlendCurveUIServicesFactory::Create(nullptr);
    // The tag may be a plain curve or a section; both are handed over as an object pointer through
    // the same setter.
    ui->SetSection1(TAG_ask_pointer_of_tag(c1));
    ui->SetSection2(TAG_ask_pointer_of_tag(c2));
    // Defaults for the tests: direction option 0 needs no vector, and radius option 2 takes the
    // radius from the expression. Other values used below are direction 1 for a variable
    // direction, direction 2 for a given vector, and radius 0 for an arc through a point on a
    // curve.
    OM_set_int(ui, CircularBlendCurveServices::m_directionOptionAttId, 0);
    OM_set_int(ui, CircularBlendCurveServices::m_radiusOptionAttId, 2);
    ui->SetRadius(Exp(radius));
    ui->m_tangentInfluenceCurve1 = 1.0;
    ui->m_tangentInfluenceCurve2 = 1.0;
    return ui;
  }
  // The corner of two perpendicular lines: y = 0 up to x = 10, x = 12 from y = 2.
  void Corner(tag_t* l1, tag_t* l2) {
    *l1 = Line(0, 0, 0, 10, 0, 0);
    *l2 = Line(12, 2, 0, 12, 12, 0);
  }
  // Reads an arc in two ways. In values, entries 0 and 1 are the start and end angles and entry 5
  // is the radius, while entries 2 to 4 give the centre in the arc's own frame. The centre that
  // tests compare is therefore taken from the evaluator structure, which gives it in part
  // coordinates.
  static void ArcOf(tag_t curve, double values[6], double centre[3]) {
    ASSERT_EQ(RM_ask_entity_type(curve), RM_type_arc);
    ES_ask_data_of_arc(curve, values);
    OZ_CURVE_struct_s* c = evcrvu(curve);
    EVC_arc_data_s a;
    ASSERT_EQ(EVC_ask_arc_data(c, &a), 0);
    for (int k = 0; k < 3; ++k) centre[k] = a.centre[k];
    // Releases the structure that evcrvu made, once the centre has been copied out.
    evcrvf(c);
  }
  // Runs f and turns a thrown error into its code, with 0 for a normal return, so tests can
  // compare success and failure the same way. Other exception types are not caught and reach the
  // test framework.
  static int CodeOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const Vorn::Error::Exception& e) {
      // The code is read before endHandling, which finishes with the exception.
      const int code = e.askCode();
      e.endHandling();
      return code;
    }
    return 0;
  }

  // A feature of the corner blend with the given radius.
  FEATURE_RECORD* CornerFeature(const char* radius, tag_t* l1 = nullptr, tag_t* l2 = nullptr) {
    // Builds the feature the way a user would: inputs, preview, creation. The input lines are
    // passed back only when asked for, for tests that edit them later.
    tag_t a, b;
    Corner(&a, &b);
    if (l1) *l1 = a;
    if (l2) *l2 = b;
    Services(a, b, radius);
    EXPECT_EQ(CodeOf([&] { ui->Preview(0); }), 0);
    FEATURE_RECORD* record = nullptr;
    EXPECT_EQ(CodeOf([&] { CircularBlendCurve_create_frec(ui, &record); }), 0);
    // The feature does not need the services object once it exists. Deleting it here leaves ui
    // free for another call of Services.
    OM_delete_object(ui);
    ui = nullptr;
    return record;
  }
  // The cast is unchecked, so the record must be one of this blend feature.
  static CircularBlendCurveParms* ParmsOf(FEATURE_RECORD* r) {
    return static_cast<CircularBlendCurveParms*>(FREC_ask_parms(r));
  }
  // The arc is tangent to y = 0 and x = 12 with the given radius.
  static void ExpectCornerArc(tag_t curve, double radius) {
    // Works for the corner with its second line at x = 12. Radius 2 puts the centre at (10, 2) and
    // radius 3 at (9, 3): the same distance from both lines. Tests that move the second line check
    // the centre themselves.
    double values[6], centre[3];
    ArcOf(curve, values, centre);
    EXPECT_NEAR(values[5], radius, 1e-6);
    EXPECT_NEAR(std::fabs(centre[1]), radius, 1e-6);
    EXPECT_NEAR(std::fabs(centre[0] - 12.0), radius, 1e-6);
  }

  // Owned by the test; null while there is no services object.
  CircularBlendCurveUIServices* ui = nullptr;
};

TEST_F(Blend, PreviewAndFeatureMakeAnArcTangentToBothCurves) {
  tag_t l1, l2;
  Corner(&l1, &l2);
  Services(l1, l2, "2");
  ASSERT_EQ(CodeOf([&] { ui->Preview(0); }), 0);
  ASSERT_NE(ui->m_outputCurve, 0u);
  double values[6], centre[3];
  ArcOf(ui->m_outputCurve, values, centre);
  EXPECT_NEAR(values[5], 2.0, 1e-6);
  // Tangent to y = 0 and x = 12: the centre is 2 from both lines.
  EXPECT_NEAR(std::fabs(centre[1]), 2.0, 1e-6);
  EXPECT_NEAR(std::fabs(centre[0] - 12.0), 2.0, 1e-6);
  // The contact points lie on the lines, the first on the first.
  double p1[3], p2[3];
  // For this corner the points are (10, 0, 0) and (12, 2, 0), exactly where the two lines end, so
  // neither line has to be extended.
  ASSERT_TRUE(ui->GetContactPoint1(p1));
  ASSERT_TRUE(ui->GetContactPoint2(p2));
  EXPECT_NEAR(p1[1], 0.0, 1e-6);
  EXPECT_NEAR(p2[0], 12.0, 1e-6);
  double a[3], b[3];
  // Reads both ends of the arc. Comparing them in order also fixes its direction: it starts on the
  // first input and ends on the second.
  em20(ui->m_outputCurve, a, b);
  ExpectNear(a, p1, 3, 1e-6);
  ExpectNear(b, p2, 3, 1e-6);
  // The cylinder is 1.5 times the contact distance high.
  EXPECT_NEAR(ui->m_cylinderHeight, 1.5 * Dist(p1, p2), 1e-9);
  FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(CodeOf([&] { CircularBlendCurve_create_frec(ui, &record); }), 0);
  ASSERT_NE(record, nullptr);
  // The feature holds the very curve the preview made, not a second copy, and the lookup by that
  // curve leads back to the record.
  const tag_t output = static_cast<CircularBlendCurveParms*>(FREC_ask_parms(record))->m_outputCurve;
  EXPECT_EQ(output, ui->m_outputCurve);
  EXPECT_EQ(CircularBlendCurveAskFeatureByEid(output), record);
  EXPECT_STREQ(FREC_ask_type(record), "CIRCULAR_BLEND_CURVE");
  EXPECT_EQ(static_cast<CircularBlendCurveParms*>(FREC_ask_parms(record))->GetAlgorithmVersion(), 8000);
}

}  // namespace
}  // namespace abc_tests
namespace abc_tests { namespace {

TEST_F(Blend, AnEditedRadiusUpdatesTheFeatureInPlace) {
  FEATURE_RECORD* record = CornerFeature("2");
  ASSERT_NE(record, nullptr);
  CircularBlendCurveParms* p = ParmsOf(record);
  const tag_t output = p->m_outputCurve;
  ExpectCornerArc(output, 2.0);
  double before[2] = {p->m_solvedArcCenterRadius[3], 0};
  EXPECT_NEAR(before[0], 2.0, 1e-6);
  // The edit changes the feature's own radius expression; nothing else is touched, so the update
  // alone has to move the centre from (10, 2) to (9, 3).
  ASSERT_EQ(EXP_edit_exp(part, static_cast<EXP_expression_t*>(p->m_radius), "3"), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  // The tag must survive the update, as anything that refers to the blend curve does so through
  // it. The arc's data is replaced under the same entity.
  EXPECT_EQ(ParmsOf(record)->m_outputCurve, output);
  ExpectCornerArc(output, 3.0);
  EXPECT_NEAR(ParmsOf(record)->m_solvedArcCenterRadius[3], 3.0, 1e-6);
  // Moving the second line carries the blend along.
  const double e[6] = {14, 2, 0, 14, 12, 0};
  // The input was a plain line, so m_section2 is that line itself and its tag can be edited
  // directly. With radius 3 and the line now at x = 14, the centre goes to (11, 3).
  ASSERT_EQ(ES_edit_line(FREC_ask_parms(record) ? ParmsOf(record)->m_section2->GetTag() : 0, e), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  double values[6], centre[3];
  ArcOf(output, values, centre);
  EXPECT_NEAR(std::fabs(centre[0] - 14.0), 3.0, 1e-6);
}

// Sections of line entities in the work part.
Vorn::SC_section* SectionOf(tag_t part, std::initializer_list<tag_t> inputs) {
  // The section is made in the part and filled in the order given. An empty list is allowed and
  // leaves a section without inputs.
  Vorn::SC_section* section = Vorn::SC_sectionFactory::object(part, 0.01, 0.01, 0.5);
  for (tag_t t : inputs) EXPECT_EQ(SC_section_add_input(section, t), 0);
  return section;
}

TEST_F(Blend, SectionsOfChainedLinesBlendAsTheirCurves) {
  const tag_t first = Line(0, 0, 0, 5, 0, 0), second = Line(12, 2, 0, 12, 12, 0);
  // Two lines that meet at (5, 0) form one chain from (0, 0) to (10, 0), so the result must equal
  // the corner made from a single line.
  Vorn::SC_section* s1 = SectionOf(part, {first, Line(5, 0, 0, 10, 0, 0)});
  Vorn::SC_section* s2 = SectionOf(part, {second});
  Services(OM_ask_object_tag(s1), OM_ask_object_tag(s2), "2");
  ASSERT_EQ(CodeOf([&] { ui->Preview(0); }), 0);
  ExpectCornerArc(ui->m_outputCurve, 2.0);
  FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(CodeOf([&] { CircularBlendCurve_create_frec(ui, &record); }), 0);
  OM_delete_object(ui);
  ui = nullptr;
  const CircularBlendCurveParms* p = ParmsOf(record);
  const tag_t output = p->GetOutputCurve();
  // The feature keeps the section objects it was given rather than copies, so later changes to
  // them reach it.
  EXPECT_EQ(p->GetSection1(), s1);
  EXPECT_EQ(p->GetSection2(), s2);
  EXPECT_EQ(EXP_ask_value_of_exp(p->GetRadius()), 2.0);
  double cr[4];
  p->GetSolvedArcCenterRadius(cr);
  EXPECT_NEAR(cr[3], 2.0, 1e-6);
  // The section's inputs drive the update.
  const double e[6] = {14, 2, 0, 14, 12, 0};
  // Edits the line inside the second section, not the section itself. The centre must follow from
  // (10, 2) to (12, 2).
  ASSERT_EQ(ES_edit_line(second, e), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  double values[6], centre[3];
  ArcOf(output, values, centre);
  EXPECT_NEAR(std::fabs(centre[0] - 14.0), 2.0, 1e-6);
  EXPECT_NEAR(std::fabs(centre[1]), 2.0, 1e-6);
}

TEST_F(Blend, TheUpdateDropsTheSeedPointsOfItsSections) {
  const tag_t first = Line(0, 0, 0, 10, 0, 0), second = Line(12, 2, 0, 12, 12, 0);
  Vorn::SC_section* s1 = SectionOf(part, {first});
  Vorn::SC_section* s2 = SectionOf(part, {second});
  const double pick1[3] = {6, 0, 0}, pick2[3] = {12, 6, 0};
  s1->SetSeedPoint(pick1);
  s2->SetSeedPoint(pick2);
  double seed[3] = {0, 0, 0};
  // With false as the second argument the seed point is read and left in place; with true, as
  // further down, it is dropped after the read.
  ASSERT_TRUE(s1->GetSeedPoint(seed, false));
  ExpectNear(seed, pick1, 3, 0.0);
  Services(OM_ask_object_tag(s1), OM_ask_object_tag(s2), "2");
  ASSERT_EQ(CodeOf([&] { ui->Preview(0); }), 0);
  FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(CodeOf([&] { CircularBlendCurve_create_frec(ui, &record); }), 0);
  OM_delete_object(ui);
  ui = nullptr;
  // The update of a current feature clears both; the arc is the corner's.
  const double e[6] = {0, 0, 0, 9, 0, 0};
  // Shortening the first line to x = 9 makes the feature out of date. The corner arc still touches
  // at (10, 0), now one unit past the line's end, so the expected arc does not change.
  ASSERT_EQ(ES_edit_line(first, e), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  // Both sections lose their seed points, although just the first one had an edited line.
  EXPECT_FALSE(s1->GetSeedPoint(seed, false));
  EXPECT_FALSE(s2->GetSeedPoint(seed, false));
  ExpectCornerArc(ParmsOf(record)->GetOutputCurve(), 2.0);
  // Setting and dropping one by hand.
  s1->SetSeedPoint(pick1);
  // The point buffer may be null when the caller wants to drop the seed point without reading it.
  EXPECT_TRUE(s1->GetSeedPoint(nullptr, true));
  EXPECT_FALSE(s1->GetSeedPoint(seed, false));
}

TEST_F(Blend, SectionOfTwoChainsIsRefused) {
  const tag_t other = Line(12, 2, 0, 12, 12, 0);
  // The gap from x = 4 to x = 6 breaks the input into two chains, which the preview refuses.
  Vorn::SC_section* split = SectionOf(part, {Line(0, 0, 0, 4, 0, 0), Line(6, 0, 0, 10, 0, 0)});
  Services(OM_ask_object_tag(split), other, "2");
  EXPECT_EQ(CodeOf([&] { ui->Preview(0); }), 674313);
  OM_delete_object(ui);
  ui = nullptr;
  // A section with no inputs has its own code, separate from the one for two chains.
  Vorn::SC_section* empty = SectionOf(part, {});
  Services(OM_ask_object_tag(empty), other, "2");
  EXPECT_EQ(CodeOf([&] { ui->Preview(0); }), 674307);
}

TEST_F(Blend, SectionThatSplitsDuringAnUpdateGivesItsCodePlusOneOrTwo) {
  // One round for each section. The added line touches nothing in the section, so the code must be
  // 674314 when the first section splits and 674315 when the second does, which tells the user
  // which input to repair.
  for (int which : {1, 2}) {
    SCOPED_TRACE(which);
    const tag_t a = Line(0, 0, 0, 10, 0, 0), b = Line(12, 2, 0, 12, 12, 0);
    Vorn::SC_section* s1 = SectionOf(part, {a});
    Vorn::SC_section* s2 = SectionOf(part, {b});
    Services(OM_ask_object_tag(s1), OM_ask_object_tag(s2), "2");
    ASSERT_EQ(CodeOf([&] { ui->Preview(0); }), 0);
    FEATURE_RECORD* record = nullptr;
    ASSERT_EQ(CodeOf([&] { CircularBlendCurve_create_frec(ui, &record); }), 0);
    OM_delete_object(ui);
    ui = nullptr;
    // A second, separate chain joins the section.
    ASSERT_EQ(SC_section_add_input(which == 1 ? s1 : s2, which == 1 ? Line(0, 5, 0, 4, 5, 0) : Line(20, 2, 0, 20, 6, 0)),
              0);
    int code = 0;
    // The update reports the failure as its return value and must not throw, so the two are
    // checked apart.
    EXPECT_EQ(CodeOf([&] { code = UPDATE_do_update(); }), 0);
    EXPECT_EQ(code, 674313 + which);
    // The feature of the first round stays in the part. Its section gets its single line back, or
    // the next round's update would meet the old failure again.
    SC_section_set_inputs(which == 1 ? s1 : s2, 1, which == 1 ? &a : &b);
  }
}

TEST_F(Blend, ASectionLeftWithoutInputsDeletesTheBlend) {
  const tag_t a = Line(0, 0, 0, 10, 0, 0), b = Line(12, 2, 0, 12, 12, 0);
  Vorn::SC_section* s1 = SectionOf(part, {a});
  Services(OM_ask_object_tag(s1), b, "2");
  ASSERT_EQ(CodeOf([&] { ui->Preview(0); }), 0);
  FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(CodeOf([&] { CircularBlendCurve_create_frec(ui, &record); }), 0);
  OM_delete_object(ui);
  ui = nullptr;
  Vorn::OM::Set* set = OM_create_tag_set();
  // The set starts with the line that is about to go. That line is the section's sole input, so
  // DeleteLinks has to add first the section and then the feature that depends on it.
  OM_insert_into_tag_set(set, a);
  ParmsOf(record)->DeleteLinks(true, set);
  EXPECT_TRUE(OM_is_member_of_set(set, OM_ask_object_tag(s1)));
  EXPECT_TRUE(OM_is_member_of_set(set, record->GetTag()));
  OM_delete_object(set);
}

// A blend on a section and a plain curve: the section's UI parent names its
// collector class, and deleting the feature logs the section and the output
// curve for deletion but leaves the user's curve.
TEST_F(Blend, DeletingTheFeatureTakesItsSectionsButNotTheCurves) {
  const tag_t a = Line(0, 0, 0, 10, 0, 0), b = Line(12, 2, 0, 12, 12, 0);
  Vorn::SC_section* s1 = SectionOf(part, {a});
  Services(OM_ask_object_tag(s1), b, "2");
  ASSERT_EQ(CodeOf([&] { ui->Preview(0); }), 0);
  FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(CodeOf([&] { CircularBlendCurve_create_frec(ui, &record); }), 0);
  OM_delete_object(ui);
  ui = nullptr;
  CMCP_parent_select_c* parents = nullptr;
  int n = 0;
  ASSERT_EQ(FMI_invoke_ui_parents(record, &parents, &n), 0);
  // The next lines index entries 0 and 1, so a shorter array must stop the test here.
  ASSERT_GE(n, 2);
  EXPECT_EQ(parents[0].collectorClass, SC_ask_sc_class(OM_ask_object_tag(s1)));
  // Class 1 marks an input held by a section and class 0 a plain curve, in the order of the two
  // inputs.
  EXPECT_EQ(parents[0].collectorClass, 1);
  EXPECT_EQ(parents[1].collectorClass, 0);
  CMCP_free_cmcp_parent_select_array(parents, n);
  // The tag is read before the deletion, while the feature still holds its parameters.
  const tag_t output = ParmsOf(record)->m_outputCurve;
  // Deletion here means being logged for it, so the checks ask the update's log rather than
  // whether the entities still exist.
  ASSERT_EQ(FMI_invoke_delete(record), 0);
  EXPECT_TRUE(UPDATE_is_entity_logged_to_delete(OM_ask_object_tag(s1)));
  EXPECT_TRUE(UPDATE_is_entity_logged_to_delete(output));
  EXPECT_FALSE(UPDATE_is_entity_logged_to_delete(a));
  EXPECT_FALSE(UPDATE_is_entity_logged_to_delete(b));
}

TEST_F(Blend, ServicesAccessorsReadWhatTheSettersWrote) {
  // The values written below differ from those that Services sets, so a setter that did nothing
  // would show up.
  Services(Line(0, 0, 0, 10, 0, 0), Line(12, 2, 0, 12, 12, 0), "2");
  ui->SetDirectionOption(1);
  ui->SetRadiusOption(0);
  ui->SetPointOption(2);
  ui->SetTangentInfluenceCurve1(0.5);
  ui->SetTangentInfluenceCurve2(1.5);
  ui->SetComplement(true);
  ui->SetCurveFitMethod(2);
  ui->SetCurveFitMaximumDegree(5);
  ui->SetCurveFitMaximumSegment(7);
  ui->SetDistanceTolerance(0.02);
  ui->SetSignTangent1(-1);
  ui->SetSignTangent2(1);
  ui->SetMode(2);
  ui->SetAlgorithmVersion(7600);
  EXPECT_EQ(ui->GetDirectionOption(), 1);
  EXPECT_EQ(ui->GetRadiusOption(), 0);
  EXPECT_EQ(ui->GetPointOption(), 2);
  EXPECT_EQ(ui->GetTangentInfluenceCurve1(), 0.5);
  EXPECT_EQ(ui->GetTangentInfluenceCurve2(), 1.5);
  EXPECT_TRUE(ui->GetComplement());
  EXPECT_EQ(ui->GetCurveFitMethod(), 2);
  EXPECT_EQ(ui->GetCurveFitMaximumDegree(), 5);
  EXPECT_EQ(ui->GetCurveFitMaximumSegment(), 7);
  EXPECT_EQ(ui->GetDistanceTolerance(), 0.02);
  EXPECT_EQ(ui->GetSignTangent1(), -1);
  EXPECT_EQ(ui->GetSignTangent2(), 1);
  EXPECT_EQ(ui->GetMode(), 2);
  EXPECT_EQ(ui->GetAlgorithmVersion(), 7600);
  // A negative version is refused with an error, and the refusal must leave the stored 7600 as it
  // was.
  EXPECT_NE(CodeOf([&] { ui->SetAlgorithmVersion(-1); }), 0);
  EXPECT_EQ(ui->GetAlgorithmVersion(), 7600);
  const double m[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  double got[9] = {};
  ui->SetSolvedArcMatrix(m);
  ui->GetSolvedArcMatrix(got);
  ExpectNear(got, m, 9, 0.0);
  // The plane axes are two vectors, so six of the nine numbers are compared, against nine for the
  // matrix above.
  ui->SetOldPlaneXYAxis(m);
  ui->GetOldPlaneXYAxis(got);
  ExpectNear(got, m, 6, 0.0);
  // The UI services' contact point marks and preview error.
  EXPECT_FALSE(ui->IsContactPoint1Set());
  EXPECT_FALSE(ui->IsContactPoint2Set());
  ui->SetContactPoint1(m);
  EXPECT_TRUE(ui->IsContactPoint1Set());
  // The mark can be changed apart from the coordinates: setting a point raises it, and lowering it
  // by hand makes the getter return false.
  ui->SetIsContactPoint1Set(false);
  EXPECT_FALSE(ui->GetContactPoint1(got));
  ExpectNear(got, m, 3, 0.0);
  ui->SetIsContactPoint2Set(true);
  EXPECT_TRUE(ui->IsContactPoint2Set());
  ui->SetPreviewError(674300);
  EXPECT_EQ(ui->GetPreviewError(), 674300);
}

TEST_F(Blend, ComplementReversesBothTangentSenses) {
  tag_t l1, l2;
  Corner(&l1, &l2);
  Services(l1, l2, "2");
  ASSERT_EQ(CodeOf([&] { ui->Preview(0); }), 0);
  double v1[6], c1[3];
  ArcOf(ui->m_outputCurve, v1, c1);
  // Saved now, because Complement changes both signs in place.
  const int s1 = ui->m_signTangent1, s2 = ui->m_signTangent2;
  // This only flips the signs; the curve changes when Preview runs again.
  ui->Complement();
  EXPECT_EQ(ui->m_signTangent1, -s1);
  EXPECT_EQ(ui->m_signTangent2, -s2);
  ASSERT_EQ(CodeOf([&] { ui->Preview(0); }), 0);
  double v2[6], c2[3];
  ArcOf(ui->m_outputCurve, v2, c2);
  // The same circle, the other part of it.
  ExpectNear(c1, c2, 3, 1e-6);
  EXPECT_NEAR(v2[5], 2.0, 1e-6);
  // The two spans make up a full turn: a quarter arc of pi/2, for example, leaves 3 pi/2 for its
  // complement.
  EXPECT_NEAR((v1[1] - v1[0]) + (v2[1] - v2[0]), 2 * M_PI, 1e-6);
}

TEST_F(Blend, BadInputsFailWithTheirCodes) {
  tag_t l1, l2;
  Corner(&l1, &l2);
  // Each case starts from valid corner inputs and spoils them in one way, so the code can come
  // from that change alone.
  struct Case {
    const char* name;
    std::function<void(CircularBlendCurveUIServices*)> setup;
    int code;
  } cases[] = {
      {"zero radius", [&](CircularBlendCurveUIServices* u) { u->SetRadius(Exp("0")); }, 674318},
      {"arc length past the path",
       [&](CircularBlendCurveUIServices* u) {
         OM_set_int(u, CircularBlendCurveServices::m_radiusOptionAttId, 0);
         OM_set_int(u, CircularBlendCurveServices::m_pointOptionAttId, 0);
         // The first line is 10 long, so an arc length of 10.5 lies beyond its end.
         EXP_edit_exp(part, static_cast<EXP_expression_t*>(u->m_pointLocationArclength), "10.5");
       },
       674324},
      {"coincident picked points",
       [&](CircularBlendCurveUIServices* u) {
         const double p[3] = {10, 0, 0};
         u->SetContactPoint1(p);
         u->SetContactPoint2(p);
       },
       674300},
      {"vector option without a vector",
       [&](CircularBlendCurveUIServices* u) { OM_set_int(u, CircularBlendCurveServices::m_directionOptionAttId, 2); },
       674316},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Services(l1, l2, "2");
    c.setup(ui);
    EXPECT_EQ(CodeOf([&] { ui->Preview(0); }), c.code);
    // The code is both thrown and kept on the services object, where it can be read after the
    // exception has been handled.
    EXPECT_EQ(ui->GetPreviewError(), c.code);
    OM_delete_object(ui);
    ui = nullptr;
  }
}

TEST_F(Blend, AnArcLengthWithinToleranceOfThePathIsAccepted) {
  tag_t l1, l2;
  Corner(&l1, &l2);
  Services(l1, l2, "2");
  OM_set_int(ui, CircularBlendCurveServices::m_radiusOptionAttId, 0);
  OM_set_int(ui, CircularBlendCurveServices::m_pointOptionAttId, 0);
  // The point at arc length 6 is (6, 0), which is 6 short of where the two lines would meet at
  // (12, 0). An arc tangent to both perpendicular lines there has radius 6 and centre (6, 6); the
  // radius "2" given above plays no part under this option.
  ASSERT_EQ(EXP_edit_exp(part, static_cast<EXP_expression_t*>(ui->m_pointLocationArclength), "6"), 0);
  ASSERT_EQ(CodeOf([&] { ui->Preview(0); }), 0);
  // The arc runs through the point 6 along the first line.
  double a[3], b[3];
  em20(ui->m_outputCurve, a, b);
  const double expected[3] = {6, 0, 0};
  ExpectNear(a, expected, 3, 1e-6);
  double values[6], centre[3];
  ArcOf(ui->m_outputCurve, values, centre);
  EXPECT_NEAR(values[5], 6.0, 1e-4);  // tangent to both lines through (6, 0)
}

// The map that carries an update's move and evaluate: new curves to old
// ones and, for an arc through a point on a curve, the new point to the old
// one, made at the last solved arc's end on that curve when missing.
TEST_F(Blend, TheUpdateMapCarriesThePointOnACurve) {
  tag_t l1, l2;
  Corner(&l1, &l2);
  Services(l1, l2, "2");
  OM_set_int(ui, CircularBlendCurveServices::m_radiusOptionAttId, 0);
  OM_set_int(ui, CircularBlendCurveServices::m_pointOptionAttId, 0);
  ASSERT_EQ(EXP_edit_exp(part, static_cast<EXP_expression_t*>(ui->m_pointLocationArclength), "6"), 0);
  ASSERT_EQ(CodeOf([&] { ui->Preview(0); }), 0);
  FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(CodeOf([&] { CircularBlendCurve_create_frec(ui, &record); }), 0);
  OM_delete_object(ui);
  ui = nullptr;
  // Services made from the finished feature, without the UI class, as an update has them.
  CircularBlendCurveServices* s = Vorn::ModlCurve::CircularBlendCurveServicesFactory::CreateFromFrec(record);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->CreateMap(), nullptr);  // not in an update
  // Mode 2 stands for an update. The map is built in this mode, whereas the call just above
  // returned null.
  OM_set_int(s, CircularBlendCurveServices::m_modeAttId, 2);
  // The first curve as it was (the arc still starts on it), the second moved.
  const tag_t new1 = Line(0, 0, 0, 10, 0, 0), new2 = Line(13, 2, 0, 13, 12, 0);
  const tag_t old1 = Line(0, 0, 0, 10, 0, 0), old2 = Line(12, 2, 0, 12, 12, 0);
  OM_set_tag(s, CircularBlendCurveServices::m_newCurve1AttId, new1);
  OM_set_tag(s, CircularBlendCurveServices::m_newCurve2AttId, new2);
  OM_set_tag(s, CircularBlendCurveServices::m_oldCurve1AttId, old1);
  OM_set_tag(s, CircularBlendCurveServices::m_oldCurve2AttId, old2);
  // The new point is at (7, 0) while the solved arc starts at (6, 0). The difference shows where
  // the old point comes from: the solved arc's end, not a copy of the new point.
  const double q[3] = {7, 0, 0};
  tag_t point = 0;
  ASSERT_EQ(ES_create_point(q, &point), 0);
  OM_set_tag(s, CircularBlendCurveServices::m_newPointOnCurveAttId, point);
  Vorn::OM_tag_map* map = s->CreateMap();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(OM_lookup_in_tag_map(map, new1), old1);
  EXPECT_EQ(OM_lookup_in_tag_map(map, new2), old2);
  const tag_t oldPoint = OM_lookup_in_tag_map(map, point);
  ASSERT_NE(oldPoint, 0u);
  // The point made for the map is also kept on the services object, so both lead to the same
  // entity.
  EXPECT_EQ(oldPoint, s->m_oldPointOnCurve);
  double at[3];
  ASSERT_EQ(ES_ask_coordinates_of_point(oldPoint, at), 0);
  const double expected[3] = {6, 0, 0};
  ExpectNear(at, expected, 3, 1e-6);
  // The map and the services object belong to the caller, who deletes both.
  OM_delete_object(map);
  OM_delete_object(s);
}

// An update re-solves the arc from where it was, following the inputs to
// their new places, also when an input line has become an arc: the update
// keeps to that road (no failure falls back to a fresh solve) and ends
// where a new blend of the same inputs does.
TEST_F(Blend, AnUpdateFollowsItsInputsAsANewBlendSolvesThem) {
  const struct {
    const char* name;
    bool arc;  // the first line becomes an arc, else the second moves
    // Expected centre for radius 2. The moved line at x = 14 gives (12, 2). For the arc, the
    // centre lies 2 left of x = 12 and 50 + 2 from (5, -50): with x = 10 the horizontal offset is
    // 5, so y = -50 + sqrt(52² - 5²), about 1.759.
    double centre[3];
  } cases[] = {{"a line moved", false, {12, 2, 0}},
               {"a line become an arc", true, {10, -50 + std::sqrt(52.0 * 52.0 - 25.0), 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tag_t l1 = 0, l2 = 0;
    FEATURE_RECORD* record = CornerFeature("2", &l1, &l2);
    ASSERT_NE(record, nullptr);
    const tag_t output = ParmsOf(record)->m_outputCurve;
    if (c.arc) {
      // The circle about (5, -50) through (5, 0), clockwise from (-20, -6.7)
      // to (30, -6.7): its frame's X runs along -x and its normal along -z.
      const double values[6] = {M_PI / 3, 2 * M_PI / 3, -5, -50, 0, 50};
      // The centre in values is written in this frame, which is why x = 5 appears there as -5.
      const double columns[9] = {-1, 0, 0, 0, 1, 0, 0, 0, -1};
      // Puts arc data under the line's existing tag, so the feature's reference to its first input
      // stays valid and the next update sees an arc.
      ASSERT_EQ(RM_replace_object_data(l1, ARC__create(part, 1, values, columns)), 0);
    } else {
      const double e[6] = {14, 2, 0, 14, 12, 0};
      ASSERT_EQ(ES_edit_line(l2, e), 0);
    }
    // Cleared just before the update so that the scan below sees messages of this update alone.
    // The finished arc could not show which way it was solved; the messages can.
    RDEBUG_clear_messages();
    ASSERT_EQ(UPDATE_do_update(), 0);
    for (int i = 0; i < RDEBUG_ask_message_count(); ++i)
      EXPECT_EQ(std::string(RDEBUG_ask_message(i)).find("Move and Evaluate"), std::string::npos) << RDEBUG_ask_message(i);
    EXPECT_EQ(ParmsOf(record)->m_outputCurve, output);
    double values[6], centre[3];
    ArcOf(output, values, centre);
    EXPECT_NEAR(values[5], 2.0, 1e-6);
    ExpectNear(centre, c.centre, 3, 1e-6);

    // A second blend on the same, already changed inputs serves as the reference, next to the
    // updated one.
    Services(l1, l2, "2");
    ASSERT_EQ(CodeOf([&] { ui->Preview(0); }), 0);
    FEATURE_RECORD* fresh = nullptr;
    ASSERT_EQ(CodeOf([&] { CircularBlendCurve_create_frec(ui, &fresh); }), 0);
    OM_delete_object(ui);
    ui = nullptr;
    ASSERT_NE(fresh, nullptr);
    double want[6], wantCentre[3];
    ArcOf(ParmsOf(fresh)->m_outputCurve, want, wantCentre);
    EXPECT_NEAR(values[5], want[5], 1e-6);
    ExpectNear(centre, wantCentre, 3, 1e-6);
    // Radius and centre fix just the circle. The ends, compared in order, show that both blends
    // also touch the inputs at the same points and run the same way.
    double a[3], b[3], fa[3], fb[3];
    em20(output, a, b);
    em20(ParmsOf(fresh)->m_outputCurve, fa, fb);
    ExpectNear(a, fa, 3, 1e-6);
    ExpectNear(b, fb, 3, 1e-6);
  }
}

// An arc input continues along its end tangent, not along its circle: the
// blend of an arc ending at 30 degrees with the line x = 0 is the corner
// blend of the arc's tangent line there (meeting x = 0 at (0, 20) at 30
// degrees) with x = 0.
TEST_F(Blend, AnArcInputIsExtendedAlongItsEndTangent) {
  // Quarter-free start: the arc has radius 10 about the origin and ends at about (8.66, 5). From
  // there its tangent climbs to the left and reaches x = 0 at y = 5 + 15 = 20.
  const double values[6] = {0.0, M_PI / 6, 0, 0, 0, 10};
  const double columns[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t arc = ARC__create(part, 1, values, columns);
  Services(arc, Line(0, 10, 0, 0, 40, 0), "2");
  ASSERT_EQ(CodeOf([&] { ui->Preview(0); }), 0);
  double v[6], centre[3];
  ArcOf(ui->m_outputCurve, v, centre);
  // The joined input is a spline: the tangency is solved within tolerance.
  EXPECT_NEAR(v[5], 2.0, 1e-6);
  // The centre lies on the bisector of the 30 degree angle at (0, 20), so half of it, 15 degrees,
  // enters: 2 / tan(15°) is about 7.464, which puts the centre at about (2, 12.536).
  const double expected[3] = {2, 20 - 2 / std::tan(M_PI / 12), 0};
  ExpectNear(centre, expected, 3, 1e-3);
}

TEST_F(Blend, ParallelContactTangentsStopTheVariableDirection) {
  // The lines are 4 apart and the radius is 2, so any centre with y = 2 fits, whatever its x.
  const tag_t l1 = Line(0, 0, 0, 10, 0, 0), l2 = Line(0, 4, 0, 10, 4, 0);
  // Between parallel lines the arc is free to slide along them: from the
  // current algorithm version the solve refuses it before the direction
  // iteration meets the parallel tangents.
  const struct {
    int version, code;
  } cases[] = {{7999, 674319}, {8000, 674300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    // Declared inside the loop so that each version setting belongs to one case.
    Vorn::VXPlus::AlgorithmVersion scope;
    scope.Set(c.version);
    Services(l1, l2, "2");
    // Option 1 lets the direction vary with the contact tangents, which is the iteration that
    // version 7999 reaches and fails in.
    OM_set_int(ui, CircularBlendCurveServices::m_directionOptionAttId, 1);
    EXPECT_EQ(CodeOf([&] { ui->Preview(0); }), c.code);
    OM_delete_object(ui);
    ui = nullptr;
  }
}

TEST_F(Blend, KernelFailuresLeaveNoBodyAndTheCylinderGives674304) {
  tag_t l1, l2;
  Corner(&l1, &l2);
  Services(l1, l2, "2");
  // Counts the kernel calls of one good preview. The rounds below use the same inputs, so k can
  // name each of these calls in turn.
  const long start = VXT_call_count();
  ASSERT_EQ(CodeOf([&] { ui->Preview(0); }), 0);
  const long calls = VXT_call_count() - start;
  OM_delete_object(ui);
  ui = nullptr;
  // Each kernel call of a preview fails in turn, up to the first failure the
  // preview absorbs (the clean-up deletions near its end): the preview fails
  // cleanly (the fixture checks that no kernel entity is left), and the
  // cylinder's own failure is 674304.
  bool cylinderFailed = false, absorbed = false;
  for (long k = 1; k <= calls && !absorbed; ++k) {
    Services(l1, l2, "2");
    VXT_fail_call(static_cast<int>(k), 7);
    const int code = CodeOf([&] { ui->Preview(0); });
    // Disarmed at once, so that neither the preview inside the branch below nor the deletion of ui
    // meets the planted failure.
    VXT_fail_call(0, 0);
    absorbed = code == 0;
    if (code == 674304 && !cylinderFailed) {
      cylinderFailed = true;
      // A failed cylinder must leave no tag behind, since a preview that is asked to keep the
      // cylinder would otherwise rely on one that was never made.
      EXPECT_EQ(ui->m_kernvexCylinder, 0u);
      // A later preview rebuilds the cylinder even when asked to keep it.
      EXPECT_EQ(CodeOf([&] { ui->Preview(1); }), 0);
      EXPECT_NE(ui->m_kernvexCylinder, 0u);
    }
    OM_delete_object(ui);
    ui = nullptr;
  }
  // Without this the loop could end before it reached the cylinder, and its checks would pass
  // unseen.
  EXPECT_TRUE(cylinderFailed);
}

TEST_F(Blend, AFailedCreationLeavesNoFeature) {
  tag_t l1, l2;
  Corner(&l1, &l2);
  Services(l1, l2, "2");
  ASSERT_EQ(CodeOf([&] { ui->Preview(0); }), 0);
  // The first kernel call of the creation is the undo mark's.
  FEATURE_RECORD* record = reinterpret_cast<FEATURE_RECORD*>(this);
  VXT_fail_call(1, 7);
  EXPECT_EQ(CodeOf([&] { CircularBlendCurve_create_frec(ui, &record); }), 820007);
  VXT_fail_call(0, 0);
  // The pointer starts out as a non-null address, so null here proves that a failed creation
  // clears it rather than leaving it alone.
  EXPECT_EQ(record, nullptr);
  // The previewed curve is still held by ui, but no feature may claim it.
  EXPECT_EQ(CircularBlendCurveAskFeatureByEid(ui->m_outputCurve), nullptr);
}

TEST_F(Blend, ExpressionsParentsAndNamesFollowTheOptions) {
  FEATURE_RECORD* record = CornerFeature("2");
  ASSERT_NE(record, nullptr);
  CircularBlendCurveParms* p = ParmsOf(record);
  struct Case {
    int radiusOption;
    std::vector<std::string> names;
  } cases[] = {{2, {"Radius", "Shape control first curve", "Shape control second curve"}},
               {0, {"Arclength", "Percentage", "Shape control first curve", "Shape control second curve"}}};
  for (const Case& c : cases) {
    // Sets the option directly on the parameters, without an update, since the list of expressions
    // depends on the option as stored.
    OM_set_int(p, CircularBlendCurveParms::m_radiusOptionAttId, c.radiusOption);
    Vorn::EXP_expression** exps = nullptr;
    char** names = nullptr;
    int n = 0;
    ASSERT_EQ(FMI_invoke_ask_exps_as_class(record, CircularBlendCurveParms::ThisClassId, &exps, &names, &n), 0);
    // Must stop on a wrong count, because the loop indexes both the expected and the returned
    // names up to n.
    ASSERT_EQ(n, static_cast<int>(c.names.size()));
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(c.names[i], names[i]);
      // The caller frees each name and then the two arrays. The expressions themselves still
      // belong to the feature and are not freed.
      SM_free(names[i]);
    }
    SM_free(names);
    SM_free(exps);
  }
  // Back to the radius option the feature was built with, so the parents are asked of its original
  // state.
  OM_set_int(p, CircularBlendCurveParms::m_radiusOptionAttId, 2);
  Vorn::OM::Set* set = OM_create_tag_set();
  EXPECT_EQ(FMI_invoke_ask_parents(record, 0, set), 0);
  EXPECT_TRUE(OM_is_member_of_set(set, p->m_section1->GetTag()));
  EXPECT_TRUE(OM_is_member_of_set(set, p->m_section2->GetTag()));
  OM_delete_object(set);
  // A fresh set, so members from the first call cannot carry over into this one.
  set = OM_create_tag_set();
  OM_set_int(p, CircularBlendCurveParms::m_directionOptionAttId, 2);
  // With the vector option set and no vector stored, asking for parents gives the same code as the
  // preview does.
  EXPECT_EQ(FMI_invoke_ask_parents(record, 0, set), 674316);
  OM_set_int(p, CircularBlendCurveParms::m_directionOptionAttId, 0);
  OM_delete_object(set);
  char* name = nullptr;
  EXPECT_EQ(FMI_invoke_ask_name(record, &name), 0);
  EXPECT_STREQ(name, "CIRCULAR_BLEND_CURVE");
  SM_free(name);
}

TEST_F(Blend, ATranslationMovesPositionsAndKeepsDirections) {
  FEATURE_RECORD* record = CornerFeature("2");
  ASSERT_NE(record, nullptr);
  CircularBlendCurveParms* p = ParmsOf(record);
  // Copies, because the transformation changes the parameters in place.
  const double o0[3] = {p->m_planeOrigin[0], p->m_planeOrigin[1], p->m_planeOrigin[2]};
  double axes0[6], m0[9];
  for (int i = 0; i < 6; ++i) axes0[i] = p->m_planeXYAxis[i];
  for (int i = 0; i < 9; ++i) m0[i] = p->m_solvedArcMatrix[i];
  const double r0 = p->m_solvedArcCenterRadius[3];
  // Stored row by row with the translation in the fourth column: 5 in x, -2 in y and 7 in z.
  double shift[16] = {1, 0, 0, 5, 0, 1, 0, -2, 0, 0, 1, 7, 0, 0, 0, 1};
  ASSERT_EQ(CMXFORM_decompose_mtx4(shift, 1e-10, nullptr), CMXFORM_rigid);
  ASSERT_EQ(FMI_invoke_transform_geometry(false, record, shift), 0);
  const double moved[3] = {o0[0] + 5, o0[1] - 2, o0[2] + 7};
  ExpectNear(p->m_planeOrigin, moved, 3, 1e-9);
  // Directions have no position, so the axes and the matrix must come through a pure translation
  // unchanged.
  ExpectNear(p->m_planeXYAxis, axes0, 6, 1e-12);
  ExpectNear(p->m_solvedArcMatrix, m0, 9, 1e-12);
  EXPECT_NEAR(p->m_solvedArcCenterRadius[3], r0, 1e-12);
}

TEST_F(Blend, CopiesRecomputeOrRefuseMissingParents) {
  FEATURE_RECORD* record = CornerFeature("2");
  ASSERT_NE(record, nullptr);
  {
    Vorn::CMCP_closure closure;
    FEATURE_RECORD* copy = nullptr;
    ASSERT_EQ(CMCP_copy_feature(record, &closure, &copy), 0);
    ASSERT_NE(copy, nullptr);
    const tag_t out = ParmsOf(copy)->m_outputCurve;
    EXPECT_NE(out, 0u);
    // The copy needs a blend curve of its own; sharing the original's would tie two features to
    // one output.
    EXPECT_NE(out, ParmsOf(record)->m_outputCurve);
    ExpectCornerArc(out, 2.0);
  }
  // A vector option whose vector is missing fails before any computation.
  OM_set_int(ParmsOf(record), CircularBlendCurveParms::m_directionOptionAttId, 2);
  // Counted before the failing copy, so the last check shows that the failure left no transient
  // object behind.
  const int live = OM_ask_live_transient_object_count();
  Vorn::CMCP_closure closure;
  FEATURE_RECORD* copy = nullptr;
  EXPECT_EQ(CMCP_copy_feature(record, &closure, &copy), 671254);
  EXPECT_EQ(OM_ask_live_transient_object_count(), live);
}

TEST_F(Blend, RemovingParametersKeepsThePlainCurve) {
  FEATURE_RECORD* record = CornerFeature("2");
  ASSERT_NE(record, nullptr);
  // Saved first, because removing the parameters sets the feature's own reference to 0.
  const tag_t out = ParmsOf(record)->m_outputCurve;
  EXPECT_TRUE(IsCurveCircularBlendCurve(out, nullptr));
  EXPECT_EQ(CircularBlendCurve__remove_param(record), 0);
  EXPECT_EQ(ParmsOf(record)->m_outputCurve, 0u);
  // The curve itself outlives its parameters, but it is no longer recognised as a blend.
  EXPECT_TRUE(RM_is_entity(out));
  EXPECT_FALSE(IsCurveCircularBlendCurve(out, nullptr));
}

TEST_F(Blend, ALongRadiusFormulaIsCarriedWhole) {
  tag_t l1, l2;
  Corner(&l1, &l2);
  // Adding "+0" lengthens the formula without changing its value of 2. It ends up 1501 characters
  // long, so a copy cut short along the way would be noticed.
  std::string text = "2";
  while (text.size() < 1500) text += "+0";
  Services(l1, l2, text.c_str());
  ASSERT_EQ(CodeOf([&] { ui->Preview(0); }), 0);
  ExpectCornerArc(ui->m_outputCurve, 2.0);
}

TEST_F(Blend, TheFeatureRoundTripsThroughThePartFile) {
  FEATURE_RECORD* record = CornerFeature("2");
  ASSERT_NE(record, nullptr);
  // The process id keeps test runs that share a temporary directory from writing the same file.
  const std::string path = ::testing::TempDir() + "/blend-" + std::to_string(::getpid()) + ".prt";
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  OM_file_t* file = nullptr;
  ASSERT_EQ(OM_read_file(path.c_str(), &file), 0);
  // The objects have been read into memory by now, so the file can go before the checks, and a
  // failing check leaves nothing on disk.
  std::remove(path.c_str());
  int records = 0;
  for (OM_object_t* o : Vorn::OM::FileObjects(file)) {
    // Walks over the objects of the file just read and skips those that are not feature records,
    // then records without blend parameters.
    if (!OM_is_subclass(OM_ask_object_class(o), FEATURE_RECORD::ThisClassId)) continue;
    Vorn::FEATURE_PARMS* fp = FREC_ask_parms(static_cast<FEATURE_RECORD*>(o));
    if (!fp || !OM_is_subclass(fp->GetClassId(), CircularBlendCurveParms::ThisClassId)) continue;
    auto* p = static_cast<CircularBlendCurveParms*>(fp);
    ++records;
    EXPECT_NEAR(p->m_solvedArcCenterRadius[3], 2.0, 1e-6);
    EXPECT_EQ(p->m_algorithmVersion, 8000);
    EXPECT_NE(p->m_outputCurve, 0u);
    EXPECT_NE(p->m_section1, nullptr);
  }
  // Exactly one blend must come back. This also catches a loop that found none, in which case the
  // checks inside it would not have run.
  EXPECT_EQ(records, 1);
}

}  // namespace
}  // namespace abc_tests
