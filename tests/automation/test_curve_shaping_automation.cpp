// "GeometricUtilities.CurveShapingBuilder": the defaults set unjournaled,
// curves added and removed with their points and constraint records,
// settings stored without reaction, the builder's own objects handed out,
// and the property owner.

#include <memory>

#include "automation/GeometricUtilities_CurveShapingBuilder_Interface.h"
#include "automation_fixture.h"
#include "docshape/geometric_constraint_data_manager.h"
#include "docutil/curve_entity.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "foundry/memory.h"
#include "foundry/property.h"
#include "reckon/bcurve.h"
#include "scribe/property_mapper.h"
#include "vorn/ModlCurveJA/CurveShapingBuilder.h"
#include "vxengine/vx.h"

namespace automation_tests {
namespace {

namespace P = Vorn::Property;
using Vorn::ModlCurveJA::CurveShapingBuilder;

// Exercises a curve shaping builder through its C entry points and compares the outcome with what
// the builder object itself reports. The fixture creates the builder in the current work part, and
// the tests feed it straight splines whose tags are remembered for deletion. Most checks follow
// one quantity, the number of constraint records held by the builder's constraint manager, as
// curves and points come and go. Others read the journal's newest record or go through the
// property owner. The builder is deleted before the curves it was given, and the base fixture is
// taken down last.
class CurveShaping : public AutomationPart {
 protected:
  void SetUp() override {
    // A fatal failure inside the base set-up only returns from that function. This wrapper makes
    // it stop here as well, before a work part is asked for.
    ASSERT_NO_FATAL_FAILURE(AutomationPart::SetUp());
    shaping = Vorn::ModlCurveJA::CurveShapingBuilderFactory::Create(CONTEXT_ask_work_part_p());
    ASSERT_NE(shaping, nullptr);
  }
  // Works in the reverse order of creation: builder, then curves, then the base fixture's own
  // state.
  void TearDown() override {
    OM_delete_object(shaping);
    for (tag_t c : curves) {
      // A tag without an entity yields null here; the kernel deletion is then skipped and only the
      // deletion of the tag is logged.
      if (const Vorn::RM_entity* e = RM_ask_entity_of_tag(c, 0)) {
        // Copied into an int because the kernel call takes the address of an array of ints, here
        // an array of one.
        int kernel = static_cast<int>(e->kernelTag);
        VX_ENTITY_delete(1, &kernel);
      }
      UPDATE_log_entity_to_delete(c);
    }
    // The loop only logs its deletions. They are carried out together here, while the base fixture
    // is still up.
    UPDATE_do_delete_no_update();
    AutomationPart::TearDown();
  }
  // A straight cubic Bezier spline along X at height y.
  tag_t Spline(double y) {
    // Order 4 with 4 poles needs 4 + 4 = 8 knots, and 4 poles of x, y, z and weight need 16
    // doubles.
    auto* knots = static_cast<double*>(SM_alloc(sizeof(double) * 8));
    auto* poles = static_cast<double*>(SM_alloc(sizeof(double) * 16));
    // Fourfold knots at both ends leave a single span, so the curve starts at the first pole and
    // ends at the last.
    const double k[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    for (int i = 0; i < 8; ++i) knots[i] = k[i];
    for (int i = 0; i < 4; ++i) {
      // x runs through 0, 33.3, 66.7 and 100, with y and z constant. Evenly spaced poles on a line
      // give a straight curve from (0, y, 0) to (100, y, 0).
      poles[4 * i] = 100.0 * i / 3.0;
      poles[4 * i + 1] = y;
      poles[4 * i + 2] = 0;
      // Equal weights of 1 keep the spline non-rational.
      poles[4 * i + 3] = 1;
    }
    BCURVE_DATA* d = BCEV_from_nurb(4, 4, knots, poles);
    const tag_t c = k0990c(d);
    ev0952(d);
    // Remembered so that TearDown can delete the curve; a test does not delete it itself.
    curves.push_back(c);
    return c;
  }
  // Counts the records over all curves together, so tests that care about one curve compare the
  // count before and after a step.
  int Records() { return shaping->GetConstraintManager()->Count(); }

  CurveShapingBuilder* shaping = nullptr;
  std::vector<tag_t> curves;
};

// The event a caller stores is the one GetEvent hands out once; the master
// point's boundary flag is stored as given.
TEST_F(CurveShaping, StoredEventAndBoundaryFlag) {
  shaping->SetEvent(7);
  EXPECT_EQ(shaping->GetEvent(), 7);
  // Reading uses the event up. An extra GetEvent placed above this line would take the 7 and make
  // the first expectation fail.
  EXPECT_EQ(shaping->GetEvent(), 0);
  // Set both ways, so a setter that ignores its argument fails one of the two checks.
  shaping->SetIsMasterPointABoundaryPoint(true);
  EXPECT_TRUE(shaping->m_isMasterPointABoundaryPoint);
  shaping->SetIsMasterPointABoundaryPoint(false);
  EXPECT_FALSE(shaping->m_isMasterPointABoundaryPoint);
}

TEST_F(CurveShaping, DefaultsAreSetUnjournaled) {
  // Clears whatever set-up recorded, so that the count of 0 below speaks only of the two
  // initialisation runs.
  JAMX_journal_clear();
  JAMX_run_initialisation("GeometricUtilities.CurveShapingBuilder", OM_ask_object_tag(shaping), false);
  EXPECT_EQ(shaping->GetMovementMethod(), 0);  // no defaults asked for: nothing set
  JAMX_run_initialisation("GeometricUtilities.CurveShapingBuilder", OM_ask_object_tag(shaping), true);
  EXPECT_EQ(JAMX_journal_count(), 0);
  // The journal is counted before this getter runs, so a record the getter might add cannot
  // disturb that check.
  JA_CURVE_SHAPING_BUIDLER_InsertionMethodOptions insertion{};
  ASSERT_EQ(XJA_CURVE_SHAPING_BUIDLER_get_InsertionMethod(shaping, &insertion), 0);
  EXPECT_EQ(insertion, JA_CURVE_SHAPING_BUIDLER_InsertionMethodOptions_uniform);
  EXPECT_EQ(shaping->GetNumber(), 1);
  EXPECT_FALSE(shaping->HasLinearTransition());
  // Differs from the 0 seen after the first run, which shows that the second run really set it.
  EXPECT_EQ(shaping->GetMovementMethod(), JA_CURVE_SHAPING_BUIDLER_MovementMethodType_normal);
  EXPECT_EQ(shaping->GetWCSOption(), JA_CURVE_SHAPING_BUIDLER_WCSOptionType_xy);
  // Journaling has to be on again once the defaults are in, or later calls on this builder would
  // go unrecorded.
  EXPECT_TRUE(shaping->GetCanJournal());
}

TEST_F(CurveShaping, CurvesBringTheirPointsAndRecords) {
  // Set before the first curve because adding a curve uses the number at that moment: one curve
  // with 3 points gives the 3 records expected below.
  ASSERT_EQ(XJA_CURVE_SHAPING_BUIDLER_set_Number(shaping, 3), 0);
  const tag_t a = Spline(0), b = Spline(50);
  ASSERT_EQ(XJA_CURVE_SHAPING_BUIDLER_AddCurve(shaping, a), 0);
  EXPECT_EQ(Records(), 3);  // Number points, one record each
  ASSERT_EQ(XJA_CURVE_SHAPING_BUIDLER_AddCurve(shaping, a), 0);
  EXPECT_EQ(Records(), 3);  // the same curve again changes nothing
  EXPECT_EQ(Last().journal_name, "AddCurve");
  // The second curve gets its points by another method. How many that makes is not asserted, which
  // is why the later check uses a measured count.
  ASSERT_EQ(XJA_CURVE_SHAPING_BUIDLER_set_InsertionMethod(shaping,
                                                          JA_CURVE_SHAPING_BUIDLER_InsertionMethodOptions_through_points),
            0);
  ASSERT_EQ(XJA_CURVE_SHAPING_BUIDLER_AddCurve(shaping, b), 0);
  EXPECT_EQ(shaping->GetNumberOfCurves(), 2);
  ASSERT_EQ(XJA_CURVE_SHAPING_BUIDLER_DeleteAllPoints(shaping, b), 0);
  // With the points of b already deleted, what is left belongs to a. Removing b must then lower
  // the curve count from 2 to 1 and leave this number alone.
  const int on_a = Records();
  ASSERT_EQ(XJA_CURVE_SHAPING_BUIDLER_RemoveCurve(shaping, b), 0);
  EXPECT_EQ(Last().journal_name, "RemoveCurve");
  EXPECT_EQ(shaping->GetNumberOfCurves(), 1);
  EXPECT_EQ(Records(), on_a);
  // Tag 0 means no particular curve: the points of all curves go, where passing b above cleared
  // only those of b.
  ASSERT_EQ(XJA_CURVE_SHAPING_BUIDLER_DeleteAllPoints(shaping, 0), 0);
  EXPECT_EQ(Records(), 0);
  // An empty active set with no master point leaves nothing active.
  ASSERT_EQ(XJA_CURVE_SHAPING_BUIDLER_SetActivePoints(shaping, 0, nullptr, 0), 0);
  EXPECT_EQ(shaping->GetMasterPoint(), 0u);
}

TEST_F(CurveShaping, SettingsObjectsAndTheOwner) {
  const tag_t a = Spline(0);
  ASSERT_EQ(XJA_CURVE_SHAPING_BUIDLER_AddCurve(shaping, a), 0);
  const int records = Records();
  // Stored without any reaction of the builder.
  ASSERT_EQ(XJA_CURVE_SHAPING_BUIDLER_set_WCSOption(shaping, JA_CURVE_SHAPING_BUIDLER_WCSOptionType_yz), 0);
  ASSERT_EQ(XJA_CURVE_SHAPING_BUIDLER_set_EndContinuity(shaping, JA_CONTINUITY_continuity_types_g2), 0);
  EXPECT_EQ(shaping->GetEndContinuity(), 2);
  EXPECT_EQ(Records(), records);
  // A real tag goes in first, so that the following 0 has something to clear. Without it the final
  // check would also hold for a setter that does nothing.
  ASSERT_EQ(XJA_CURVE_SHAPING_BUIDLER_set_MovementVector(shaping, a), 0);
  ASSERT_EQ(XJA_CURVE_SHAPING_BUIDLER_set_MovementVector(shaping, 0), 0);
  EXPECT_EQ(shaping->GetMovementVector(), 0u);
  // The builder's own objects, the same on every get.
  Vorn::ModlUtilsJA::GeometricConstraintDataManager *m1 = nullptr, *m2 = nullptr;
  // Two gets and the builder's own accessor must agree on one address. The manager is shared and
  // stays with the builder, so the caller must not delete it.
  ASSERT_EQ(XJA_CURVE_SHAPING_BUIDLER_get_ConstraintManager(shaping, &m1), 0);
  ASSERT_EQ(XJA_CURVE_SHAPING_BUIDLER_get_ConstraintManager(shaping, &m2), 0);
  EXPECT_EQ(m1, shaping->GetConstraintManager());
  EXPECT_EQ(m1, m2);
  Vorn::SELECT_OBJECT_list* points = nullptr;
  ASSERT_EQ(XJA_CURVE_SHAPING_BUIDLER_get_SpecifyPoints(shaping, &points), 0);
  EXPECT_EQ(points, shaping->GetSpecifyPoints());
  int number = 0;
  // The output address is valid, so the code can only come from the null builder.
  EXPECT_EQ(XJA_CURVE_SHAPING_BUIDLER_get_Number(nullptr, &number), 3520011);

  P::Owner* owner = Vorn::JAM::PropertyMapper::OwnerOf("GeometricUtilities.CurveShapingBuilder");
  ASSERT_NE(owner, nullptr);
  std::unique_ptr<P::Value> v = owner->GetOneProperty(shaping, "wcs_option");
  // An unknown name answers null instead of failing, which lets the test accept either spelling of
  // the property.
  if (v == nullptr) v = owner->GetOneProperty(shaping, "WCSOption");
  ASSERT_NE(v, nullptr);
  // The cast is unchecked and relies on this property being an enumeration. The expected value is
  // the one set near the start of the test.
  EXPECT_EQ(static_cast<P::Enum&>(*v).GetEnum(), JA_CURVE_SHAPING_BUIDLER_WCSOptionType_yz);
  std::unique_ptr<P::Value> cm = owner->GetOneProperty(shaping, "constraint_manager");
  ASSERT_NE(cm, nullptr);
  EXPECT_EQ(static_cast<P::Subobject&>(*cm).GetSubobject(), static_cast<void*>(m1));
  // Cleared so that the single record expected below can only stem from the property write.
  JAMX_journal_clear();
  P::Integer four;
  four.SetValue(4);
  owner->SetOneProperty(shaping, "Number", four);
  EXPECT_EQ(shaping->GetNumber(), 4);
  ASSERT_EQ(JAMX_journal_count(), 1);
  EXPECT_EQ(Last().journal_name, "Number");
  P::List list;
  owner->GetAllProperties(shaping, list);
  // Index 13 needs at least 14 entries, hence the fatal check. Properties appended after
  // "EndContinuity" leave both lines valid; one inserted before it does not.
  ASSERT_GE(list.Count(), 14);
  EXPECT_EQ(list.NameAt(13), "EndContinuity");
}

}  // namespace
}  // namespace automation_tests
