// "Features.WrapBuilder": its defaults by units, the validation codes in
// their order, a plain commit that wraps a line of half the circumference
// onto a radius-10 cylinder, an associative one that makes the feature, and
// every kernel call of the commit failed in turn.

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "automation/Features_WrapBuilder_Interface.h"
#include "docshape/section.h"
#include "document/exp.h"
#include "document/part.h"
#include "featurebase/select_object_list.h"
#include "fixtures/kernel_faults.h"
#include "foundry/memory.h"
#include "scribe/jam_journal.h"
#include "scribe/jam_record.h"
#include "vorn/ModlFeatureJA/WrapBuilder.h"
#include "vorn/UNWRAP_feature_parms.h"
#include "vorn/WRAP_feature_parms.h"
#include "wrap_feature_fixture.h"

namespace automation_tests {
namespace {

using Vorn::ModlFeatureJA::WrapBuilder;
using wrap_test::kPi;
using wrap_test::kRadius;

class WrapBuilderAutomation : public wrap_test::WrapPart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(WrapPart::SetUp());
    JAMX_journal_clear();
    b = New();
  }
  void TearDown() override {
    for (WrapBuilder* w : builders) OM_delete_object(w);
    JAMX_journal_clear();
    WrapPart::TearDown();
  }
  WrapBuilder* New() {
    auto* cm = reinterpret_cast<Vorn::CM_part*>(TAG_ask_pointer_of_tag(CONTEXT_ask_work_part()));
    WrapBuilder* w = Vorn::ModlFeatureJA::WrapBuilderFactory::Create(cm, nullptr);
    JAMX_run_initialisation("Features.WrapBuilder", OM_ask_object_tag(w), true);
    builders.push_back(w);
    return w;
  }
  // A line of half the circumference in the tangent plane x = 10, across
  // the line where the plane touches the side.
  tag_t HalfTurnLine() { return Line(kRadius, -kPi * kRadius / 2, 15, kRadius, kPi * kRadius / 2, 15); }
  void Fill(WrapBuilder* w, tag_t curve) {
    ASSERT_EQ(SC_section_add_input(w->GetCurves(), curve), 0);
    ASSERT_EQ(SC_collector_add_input(w->GetFaces(), cylinder.face("side")->GetTag()), 0);
    ASSERT_EQ(XJA_WRAP_BUILDER_set_specify_plane(w, tangent), 0);
  }
  int Validate(WrapBuilder* w) { return w->validate_nothrow(); }

  WrapBuilder* b = nullptr;
  std::vector<WrapBuilder*> builders;
};

TEST_F(WrapBuilderAutomation, DefaultsFollowTheWorkPartsUnits) {
  double d = 0, a = 0;
  logical associative = false;
  ASSERT_EQ(XJA_WRAP_BUILDER_get_distance_tolerance(b, &d), 0);
  ASSERT_EQ(XJA_WRAP_BUILDER_get_angle_tolerance(b, &a), 0);
  ASSERT_EQ(XJA_WRAP_BUILDER_get_associative(b, &associative), 0);
  EXPECT_EQ(d, 0.0254);
  EXPECT_EQ(a, 0.5);
  EXPECT_TRUE(associative);
  Vorn::EXP_expression* angle = nullptr;
  ASSERT_EQ(XJA_WRAP_BUILDER_get_cut_line_angle(b, &angle), 0);
  ASSERT_NE(angle, nullptr);
  EXPECT_EQ(EXP_ask_value_of_exp(angle), 180);
  // The new curve section keeps each curve's own direction.
  EXPECT_TRUE(b->GetCurves()->GetKeepDirections());
  // The defaults leave no record; the gets above do.
  EXPECT_EQ(Vorn::JAM::Journal().front().journal_name, "DistanceTolerance");
  // An inch work part: the distance tolerance is 0.001.
  tag_t inch = 0;
  ASSERT_EQ(PART_create("inch", 1, &inch), 0);
  ASSERT_EQ(CONTEXT_set_work_part(inch), 0);
  WrapBuilder* in_inches = New();
  EXPECT_EQ(in_inches->GetDistanceTolerance(), 0.001);
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);
  EXPECT_EQ(XJA_WRAP_BUILDER_get_distance_tolerance(nullptr, &d), 3520011);
}

TEST_F(WrapBuilderAutomation, ValidationCodesInTheirOrder) {
  EXPECT_EQ(Validate(b), 1395051);  // no curves, before anything else
  ASSERT_EQ(SC_section_add_input(b->GetCurves(), HalfTurnLine()), 0);
  EXPECT_EQ(Validate(b), 1395050);
  ASSERT_EQ(SC_collector_add_input(b->GetFaces(), cylinder.face("side")->GetTag()), 0);
  EXPECT_EQ(Validate(b), 1395043);
  ASSERT_EQ(XJA_WRAP_BUILDER_set_specify_plane(b, tangent), 0);
  EXPECT_EQ(Validate(b), 0);
  // The adapter stores a type out of range; validation refuses it.
  ASSERT_EQ(XJA_WRAP_BUILDER_set_type(b, static_cast<JA_WRAP_BUILDER_types>(2)), 0);
  EXPECT_EQ(b->GetType(), 2);
  EXPECT_EQ(Validate(b), 1395052);
  ASSERT_EQ(XJA_WRAP_BUILDER_set_type(b, JA_WRAP_BUILDER_types_wrap), 0);
  const tag_t part_tag = CONTEXT_ask_work_part();
  struct Angle {
    const char* text;
    int code;
  };
  for (const Angle& c : {Angle{"360", 0}, Angle{"360.001", 1395058}, Angle{"-0.5", 1395058}, Angle{"0", 0}}) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(EXP_edit_exp_no_update(part_tag, b->GetCutLineAngle(), c.text), 0);
    EXPECT_EQ(Validate(b), c.code);
  }
  ASSERT_EQ(XJA_WRAP_BUILDER_set_angle_tolerance(b, 0), 0);
  ASSERT_EQ(XJA_WRAP_BUILDER_set_distance_tolerance(b, 0), 0);
  EXPECT_EQ(Validate(b), 1395053);  // before the angle tolerance
  ASSERT_EQ(XJA_WRAP_BUILDER_set_distance_tolerance(b, 0.001), 0);
  EXPECT_EQ(Validate(b), 1395054);
}

TEST_F(WrapBuilderAutomation, APlainCommitWrapsHalfATurn) {
  Fill(b, HalfTurnLine());
  ASSERT_EQ(XJA_WRAP_BUILDER_set_associative(b, false), 0);
  ASSERT_EQ(XJA_WRAP_BUILDER_set_distance_tolerance(b, 0.001), 0);
  ASSERT_EQ(XJA_WRAP_BUILDER_set_angle_tolerance(b, 0.05), 0);
  EXPECT_TRUE(b->CanHaveMultipleCommittedObjects());
  Vorn::FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(b->commit(&record), 0);
  EXPECT_EQ(record, nullptr);
  const int n = b->GetOutputWrapCurvesCount();
  ASSERT_GE(n, 1);
  int count = 0;
  tag_t* committed = b->GetCommittedObjects(&count);
  ASSERT_EQ(count, n);
  // Half a turn: the pieces add up to the line's length, every point lies
  // on the side, and the ends are a diameter apart.
  double length = 0, span = 0;
  std::vector<std::array<double, 3>> ends;
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(committed[i], b->GetOutputWrapCurve(i));
    length += fixtures::curve_length(committed[i]);
    for (double u : {0.0, 0.3, 0.5, 1.0}) {
      std::array<double, 3> at{};
      fixtures::curve_at(committed[i], u, at.data());
      EXPECT_NEAR(std::hypot(at[0], at[1]), kRadius, 0.01) << u;
      if (u == 0.0 || u == 1.0) ends.push_back(at);
    }
  }
  for (const auto& p : ends)
    for (const auto& q : ends) span = std::max(span, std::hypot(p[0] - q[0], p[1] - q[1]));
  EXPECT_NEAR(length, kPi * kRadius, 0.01);
  EXPECT_NEAR(span, 2 * kRadius, 0.01);
  for (int i = 0; i < n; ++i) UPDATE_log_entity_to_delete(committed[i]);
  SM_free(committed);
}

TEST_F(WrapBuilderAutomation, AnAssociativeCommitMakesTheFeatureOfItsType) {
  Fill(b, HalfTurnLine());
  ASSERT_EQ(XJA_WRAP_BUILDER_set_distance_tolerance(b, 0.001), 0);
  EXPECT_FALSE(b->CanHaveMultipleCommittedObjects());
  Vorn::FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(b->commit(&record), 0);
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(OM_is_subclass(OM_ask_object_class(FREC_ask_parms(record)), Vorn::WRAP_feature_parms::ThisClassId));
  int count = 0;
  tag_t* committed = b->GetCommittedObjects(&count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(committed[0], OM_ask_object_tag(record));
  SM_free(committed);
  // A builder made for the feature edits it: its values come from the feature.
  auto* cm = reinterpret_cast<Vorn::CM_part*>(TAG_ask_pointer_of_tag(part));
  WrapBuilder* editor = Vorn::ModlFeatureJA::WrapBuilderFactory::Create(cm, record);
  builders.push_back(editor);
  EXPECT_TRUE(editor->GetAssociative());
  EXPECT_EQ(editor->GetType(), 0);
  EXPECT_EQ(editor->GetDistanceTolerance(), 0.001);
}

TEST_F(WrapBuilderAutomation, EditingRefusesInputsOfALaterFeature) {
  Fill(b, HalfTurnLine());
  b->SetDistanceTolerance(0.001);
  Vorn::FEATURE_RECORD* first = nullptr;
  ASSERT_EQ(b->commit(&first), 0);
  WrapBuilder* later = New();
  Fill(later, Line(kRadius, -5, 5, kRadius, 5, 5));
  later->SetDistanceTolerance(0.001);
  Vorn::FEATURE_RECORD* second = nullptr;
  ASSERT_EQ(later->commit(&second), 0);
  const std::vector<tag_t> outputs = wrap_test::Outputs(second);
  ASSERT_FALSE(outputs.empty());
  // The first feature edited with a curve of the second among its inputs.
  auto* cm = reinterpret_cast<Vorn::CM_part*>(TAG_ask_pointer_of_tag(part));
  WrapBuilder* editor = Vorn::ModlFeatureJA::WrapBuilderFactory::Create(cm, first);
  builders.push_back(editor);
  EXPECT_EQ(Validate(editor), 0);
  ASSERT_EQ(SC_section_add_input(editor->GetCurves(), outputs[0]), 0);
  EXPECT_EQ(Validate(editor), 1395045);
  // A builder made for a feature of another kind is refused.
  const double o[3] = {0, 0, 0}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  Vorn::FEATURE_RECORD* plane = fixtures::datum_plane_record(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", o,
                                                             frame);
  EXPECT_EQ(fixtures::raised_code([&] { Vorn::ModlFeatureJA::WrapBuilderFactory::Create(cm, plane); }), 670004);
}

TEST_F(WrapBuilderAutomation, EachKernelCallOfACommitFailedInTurn) {
  for (const bool associative : {false, true}) {
    SCOPED_TRACE(associative ? "associative" : "plain");
    WrapBuilder* w = New();
    Fill(w, HalfTurnLine());
    w->SetAssociative(associative);
    w->SetDistanceTolerance(0.001);
    w->SetAngleTolerance(0.05);
    const int failed = fixtures::fail_each_kernel_call([&] {
      Vorn::FEATURE_RECORD* record = nullptr;
      const int code = w->commit(&record);
      if (code != 0) {
        EXPECT_EQ(record, nullptr);
        EXPECT_EQ(w->GetOutputWrapCurvesCount(), 0);  // no tags of curves the roll-back removed
      }
      for (int i = 0; code == 0 && i < w->GetOutputWrapCurvesCount(); ++i)
        UPDATE_log_entity_to_delete(w->GetOutputWrapCurve(i));
      return code;
    });
    EXPECT_GT(failed, 0);
  }
}

}  // namespace
}  // namespace automation_tests
