// "Features.DatumAxisBuilder": the range checks of SetPointOnCurve, made
// before the builder is touched; a feature given as second geometry; the
// path evaluated into a smart curve; the pointer operations and the
// property owner.

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "automation/Features_DatumAxisBuilder_Interface.h"
#include "automation_fixture.h"
#include "datums/datum_constr.h"
#include "datums/datum_fixed.h"
#include "docshape/section.h"
#include "featurebase/feature_record.h"
#include "foundry/property.h"
#include "foundry/referenced.h"
#include "scribe/jam_print.h"
#include "scribe/property_mapper.h"
#include "vorn/DATUM_AXIS_BUILDER.h"

namespace automation_tests {
namespace {

using Vorn::DATUM_AXIS_BUILDER;
namespace P = Vorn::Property;

// Drives a datum axis builder through entry points of two kinds, those that take its tag and those
// that take its pointer, and the journal notes which kind was used. The fixture keeps only the tag
// and resolves the pointer whenever a test needs it. Effects are judged on the builder's
// constraint data, which is copied out before and after a call, and on the smart curve tag the
// builder stores. Edges of the base fixture's block serve as input geometry. The last test repeats
// part of this through the property owner and the test print.
class AxisBuilderAutomation : public AutomationPart {
 protected:
  void SetUp() override {
    // The base set-up has to succeed first, since the builder is created in its part.
    ASSERT_NO_FATAL_FAILURE(AutomationPart::SetUp());
    ASSERT_EQ(DATUM_create_axis_builder(part, 0, &axis), 0);
    // Checked besides the return code, because later calls rely on the tag and 0 stands for no
    // object.
    ASSERT_NE(axis, 0u);
  }
  void TearDown() override {
    // Deletion takes a pointer, so the tag is resolved first. It must happen before the base
    // fixture takes its part down.
    OM_delete_object(TAG_ask_pointer_of_tag(axis));
    AutomationPart::TearDown();
  }
  // Resolved afresh on each use instead of being stored, so the tag stays the one handle the
  // fixture has to keep.
  DATUM_AXIS_BUILDER* b() { return Vorn::OM::TagAs<DATUM_AXIS_BUILDER>(axis); }
  // Returns a copy by value. A copy taken before a call keeps the old state and can be compared
  // with one taken after it.
  CONSTR_MNGMT_data_t Constraints() { return Vorn::datum_builder_data(b())->constraint_data; }
  tag_t Edge(const char* name) { return OM_ask_object_tag(block.edge(name)); }

  tag_t axis = 0;
};

// A refused call must leave the constraint data as it was, so the checks have to be finished
// before the first write to the builder.
TEST_F(AxisBuilderAutomation, PointOnCurveIsCheckedBeforeTheBuilderChanges) {
  const tag_t edge = Edge("top front");
  constexpr auto kDistance = JA_DATUM_AXIS_BUILDER_curve_option_distance;
  constexpr auto kPercent = JA_DATUM_AXIS_BUILDER_curve_option_percent;
  // Comparisons with NaN are false, so a check that merely asks whether the value is below 0 or
  // above 100 lets it through. The case makes sure it is refused.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The same position is given twice, as a number and as an expression text. A bad number answers
  // 3520001; a text that does not evaluate, or evaluates out of range, answers 3520002.
  struct Case {
    double arc;
    const char* text;
    JA_DATUM_AXIS_BUILDER_curve_option option;
    int code;
  };
  // Percent includes its upper limit: 100 passes and 100.0001 does not. A distance has no such
  // limit, so 250 is accepted as a distance and refused as a percent. Negative values are refused
  // in either form, and "1 +" stands for a text that cannot be evaluated.
  const Case cases[] = {
      {100, "100", kPercent, 0},          {100.0001, "50", kPercent, 3520001}, {250, "250", kDistance, 0},
      {250, "50", kPercent, 3520001},     {-1, "1", kDistance, 3520001},       {nan, "1", kDistance, 3520001},
      {50, "-5", kDistance, 3520002},     {50, "100.5", kPercent, 3520002},    {50, "1 +", kDistance, 3520002},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.arc));
    // Taken anew for each case, because accepted cases change the data that the next refused one
    // must preserve.
    const CONSTR_MNGMT_data_t before = Constraints();
    const int code = X4JA_DATUM_AXIS_BUILDER_set_point_on_curve_one_geometry(
        axis, c.arc, c.text, JA_DATUM_AXIS_BUILDER_alternate_solution_tangent, c.option, edge);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(Last().journal_name, "SetPointOnCurve");
    // A refused call is journaled too, and its record is closed with the code the caller received.
    EXPECT_EQ(Last().code, c.code);
    if (c.code != 0) {
      const CONSTR_MNGMT_data_t after = Constraints();
      // Compared byte for byte over the whole structure, so a change to any constraint shows, not
      // just one to the first.
      EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    } else {
      EXPECT_EQ(Constraints().cst_data[0].geom_tag, edge);
    }
  }
}

TEST_F(AxisBuilderAutomation, AFeatureAsSecondGeometryStandsForItsDatum) {
  // The identity matrix at the origin gives a plane that lies in the absolute axes.
  const double o[3] = {0, 0, 0}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  Vorn::FEATURE_RECORD* plane = nullptr;
  ASSERT_EQ(ABS_DPLANE_create_frec(o, frame, &plane), 0);
  // What is passed on is the tag of the feature, not that of the datum it produces. The builder is
  // expected to store the latter.
  const tag_t feature = OM_ask_object_tag(plane), edge = Edge("top front");
  ASSERT_EQ(X5JA_DATUM_AXIS_BUILDER_set_point_on_curve_two_geometries(
                axis, 50, "50", JA_DATUM_AXIS_BUILDER_curve_option_percent, edge, feature),
            0);
  const CONSTR_MNGMT_data_t c = Constraints();
  // Either slot will do: the test fixes that the datum is stored in place of the feature, not the
  // order of the two geometries.
  const bool has_datum = c.cst_data[0].geom_tag == FREC_ask_body_eid(feature) ||
                         c.cst_data[1].geom_tag == FREC_ask_body_eid(feature);
  EXPECT_TRUE(has_datum);
  // The reversed form swaps the roles; an edge is passed as it is.
  const tag_t other = Edge("top back");
  ASSERT_EQ(X6JA_DATUM_AXIS_BUILDER_set_point_on_curve_two_geometries_reverse(
                axis, 10, "10", JA_DATUM_AXIS_BUILDER_curve_option_distance, other, edge),
            0);
  const CONSTR_MNGMT_data_t r = Constraints();
  EXPECT_TRUE(r.cst_data[0].geom_tag == other || r.cst_data[1].geom_tag == other);
}

// The same call, with section tag 0, fails at the start and succeeds at the end. What differs is
// the curve the builder has stored in between.
TEST_F(AxisBuilderAutomation, EvaluatePathMakesTheSmartCurveOfOneCurve) {
  // No section and no curve yet: nothing to evaluate.
  EXPECT_EQ(XJA_DATUM_AXIS_BUILDER_evaluate_path(b(), 0), 3520001);
  EXPECT_EQ(b()->m_smartCompositeCurve, 0u);
  // A section of two edges does not come down to one curve. It answers its own code, different
  // from that for no section, and must not leave a curve behind.
  Vorn::SC_section* two = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
  ASSERT_EQ(SC_section_add_input(two, Edge("top front")), 0);
  ASSERT_EQ(SC_section_add_input(two, Edge("top right")), 0);
  EXPECT_EQ(XJA_DATUM_AXIS_BUILDER_evaluate_path(b(), OM_ask_object_tag(two)), 674780);
  EXPECT_EQ(b()->m_smartCompositeCurve, 0u);
  EXPECT_TRUE(Last().this_is_ptr);
  // A second section is made instead of changing the first, so that this one holds exactly one
  // edge.
  Vorn::SC_section* one = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
  ASSERT_EQ(SC_section_add_input(one, Edge("top back")), 0);
  ASSERT_EQ(XJA_DATUM_AXIS_BUILDER_evaluate_path(b(), OM_ask_object_tag(one)), 0);
  const tag_t curve = b()->m_smartCompositeCurve;
  EXPECT_NE(curve, 0u);
  // With its curve the builder evaluates it again, whatever the section.
  EXPECT_EQ(XJA_DATUM_AXIS_BUILDER_evaluate_path(b(), 0), 0);
  // The tag is unchanged, so evaluating again reuses the stored curve and does not add another.
  EXPECT_EQ(b()->m_smartCompositeCurve, curve);
}

TEST_F(AxisBuilderAutomation, PointerOperationsAndTheOwner) {
  ASSERT_EQ(XJA_DATUM_AXIS_BUILDER_set_type(b(), JA_DATUM_AXIS_BUILDER_types_two_points), 0);
  JA_DATUM_AXIS_BUILDER_types type{};
  ASSERT_EQ(XJA_DATUM_AXIS_BUILDER_get_type(b(), &type), 0);
  EXPECT_EQ(type, JA_DATUM_AXIS_BUILDER_types_two_points);
  EXPECT_TRUE(Last().this_is_ptr);
  ASSERT_EQ(XJA_DATUM_AXIS_BUILDER_set_resized_end_distance(b(), 12.5), 0);
  // An exact comparison is fine here, because 12.5 has an exact binary form and is only stored and
  // read back.
  EXPECT_EQ(b()->GetResizedEndDistance(), 12.5);
  Vorn::SC_section* section = nullptr;
  ASSERT_EQ(XJA_DATUM_AXIS_BUILDER_get_section(b(), &section), 0);
  EXPECT_EQ(section, b()->GetSection());
  logical reversed = true;
  ASSERT_EQ(XJA_DATUM_AXIS_BUILDER_get_reverse_direction(axis, &reversed), 0);
  // This entry point takes the tag, and the record says so, in contrast to the pointer calls
  // above.
  EXPECT_FALSE(Last().this_is_ptr);
  // A null builder pointer answers a code.
  EXPECT_EQ(XJA_DATUM_AXIS_BUILDER_get_type(nullptr, &type), 3520011);
  // Tag 0 is the counterpart of the null pointer and answers the same code.
  EXPECT_EQ(XJA_DATUM_AXIS_BUILDER_get_reverse_direction(0, &reversed), 3520011);

  P::Owner* owner = Vorn::JAM::PropertyMapper::OwnerOf("Features.DatumAxisBuilder");
  ASSERT_NE(owner, nullptr);
  Vorn::OM::Object* object = TAG_ask_pointer_of_tag(axis);
  // The property is found by this spelling although the list below names it "ResizedEndDistance".
  // The value was stored through the pointer entry point above.
  std::unique_ptr<P::Value> v = owner->GetOneProperty(object, "resized_end_distance");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(static_cast<P::Double&>(*v).GetDouble(), 12.5);
  // A write of "Section" is accepted and does nothing; "Type" is journaled.
  JAMX_journal_clear();
  P::Tag none;
  owner->SetOneProperty(object, "Section", none);
  EXPECT_EQ(JAMX_journal_count(), 0);
  // Reading first yields a value object of the right kind. It is then changed from two points to
  // fixed and written back.
  std::unique_ptr<P::Value> t = owner->GetOneProperty(object, "Type");
  ASSERT_NE(t, nullptr);
  static_cast<P::Enum&>(*t).SetValue(JA_DATUM_AXIS_BUILDER_types_fixed);
  owner->SetOneProperty(object, "Type", *t);
  EXPECT_EQ(b()->GetType(), JA_DATUM_AXIS_BUILDER_types_fixed);
  // Exactly one record: neither the ignored write of "Section" nor the reads since the clear may
  // add another.
  ASSERT_EQ(JAMX_journal_count(), 1);
  EXPECT_EQ(Last().journal_name, "Type");
  P::List list;
  owner->GetAllProperties(object, list);
  // Guards index 19, which needs 20 entries; further properties may follow it.
  ASSERT_GE(list.Count(), 20);
  EXPECT_EQ(list.NameAt(0), "ReverseDirection");
  EXPECT_EQ(list.NameAt(19), "ResizedEndDistance");
  // The test print reads the pointer operations by the builder's tag, the section's block among them.
  JAMX_test_print_begin();
  JAMX_test_print_object("Features.DatumAxisBuilder", &axis, "builder");
  JAMX_test_print_end();
  const std::string text = JAMX_test_print_text();
  const size_t at_type = text.find("GetType"), at_section = text.find("GetSection"),
               at_end = text.find("resizedEndDistance");
  // Must be found before the order is compared. npos is the largest size_t, so a missing section
  // would otherwise count as coming after "GetType".
  ASSERT_NE(at_section, std::string::npos) << text;
  EXPECT_LT(at_type, at_section) << text;
  EXPECT_LT(at_section, at_end) << text;
}

}  // namespace
}  // namespace automation_tests
