// Gashes before the thicken: a slit reported with the option off, filled
// with it on, and a missing repair add-on that only costs the gash pass.

#include <gtest/gtest.h>

#include <vector>

#include "featurebase/diagnostic.h"
#include "foundry/services.h"
#include "foundry/vxr.h"
#include "thicken_fixture.h"
#include "vxengine/vx.h"

namespace thicken_tests {
namespace {

using namespace Vorn::Diagnostic;

// Thickens plates with a slit and checks both the body and the diagnostics the construct logged.
// The log outlives a single construct, so it is emptied before and after a test, and again between
// the halves of the slit test. Construct keeps the newest feature in last, from which the body is
// measured, and Codes copies the log so that one comparison covers both number and order. The
// add-on test takes the repair interface out of the registry for one construct and puts it back.
class ThickenGashes : public ThickenPart {
 protected:
  void SetUp() override {
    // A fatal failure inside the base call only returns from that call, so the macro is needed to
    // stop here as well.
    ASSERT_NO_FATAL_FAILURE(ThickenPart::SetUp());
    CleanupDiagnostics();
  }
  void TearDown() override {
    CleanupDiagnostics();
    ThickenPart::TearDown();
  }
  // The codes of the diagnostics logged, in order.
  std::vector<int> Codes() {
    std::vector<int> codes;
    for (int i = 0; i < AskDiagnosticCount(); ++i) codes.push_back(AskDiagnosticCode(i));
    return codes;
  }
  int Construct(THICKEN_SHEET_s* request) {
    unsigned made = 0;
    const int status = THICKEN_SHEET_construct(request, &made);
    // The comma keeps both steps under the if: when nothing is made, last stays on the feature
    // before.
    if (made) features.push_back(made), last = made;
    return status;
  }
  tag_t last = 0;
};

TEST_F(ThickenGashes, SlitIsReportedWithTheOptionOffAndFilledWithItOn) {
  {
    SCOPED_TRACE("option off");
    const Sheet sheet = SlitPlate(40, 0.1);
    THICKEN_SHEET_s request = Request(sheet, "5", "0", 0.02);
    ASSERT_EQ(Construct(&request), THICKEN_SHEET_ok);
    ASSERT_EQ(Codes(), std::vector<int>{THICKEN_DIAG_gashes_found});
    EXPECT_EQ(AskDiagnosticType(0), 1);
    EXPECT_EQ(AskDiagnosticOwner(0), 46);
    const std::vector<tag_t> shown = AskDiagnosticEntities(0);
    EXPECT_EQ(shown.size(), 2u) << "the two input edges along the slit";
    // The slit is 0.1 * 30 = 3 mm^2, which leaves 5997 * 5 = 29985 mm^3.
    EXPECT_NEAR(Amount(BodyOf(last)), (6000 - 3) * 5, 1e-3) << "thickened with its slit";
    // The trial stores the gash entities in the request.
    EXPECT_EQ(THICKEN_SHEET_check_operable(&request), THICKEN_SHEET_ok);
    EXPECT_EQ(request.n_gashes, 2);
    EXPECT_EQ(request.n_removed, 0);
    Release(&request);
  }
  // Without this the code from the first half would still stand first in Codes() below.
  CleanupDiagnostics();
  {
    SCOPED_TRACE("option on");
    const Sheet sheet = SlitPlate(40, 0.1);
    THICKEN_SHEET_s request = Request(sheet, "5", "0", 0.02);
    request.remove_gashes = true;
    ASSERT_EQ(Construct(&request), THICKEN_SHEET_ok);
    ASSERT_EQ(Codes(), std::vector<int>{THICKEN_DIAG_gashes_removed}) << "nothing left to report after";
    EXPECT_EQ(AskDiagnosticEntities(0).size(), 3u) << "the slit's sides and end";
    EXPECT_NEAR(Amount(BodyOf(last)), 6000 * 5, 1e-3) << "the slit filled";
    // Two big faces and six sides: three along the front, then the right, back and left.
    EXPECT_EQ(FaceCount(BodyOf(last)), 8) << "the front edge stays in three pieces, the mouth between";
    EXPECT_NEAR(Amount(sheet.body), 6000 - 3, 1e-6) << "the input sheet keeps its slit";
    EXPECT_EQ(THICKEN_SHEET_check_operable(&request), THICKEN_SHEET_ok);
    EXPECT_EQ(request.n_gashes, 0);
    EXPECT_EQ(request.n_removed, 3);
    Release(&request);
  }
}

TEST_F(ThickenGashes, WithoutTheRepairAddOnTheThickenStillRuns) {
  void* table = Vorn::System::LibraryCallbackRegistrant::GetInterfaceInternal("vxrepair", "pvtbl");
  ASSERT_NE(table, nullptr);
  Vorn::System::LibraryCallbackRegistrant::UnregisterInterface("vxrepair", "pvtbl");
  const Sheet sheet = SlitPlate(40, 0.1);
  THICKEN_SHEET_s request = Request(sheet, "5", "0", 0.02);
  request.remove_gashes = true;
  // The status is kept and not checked yet, so that the interface is registered again before the
  // checks on the result run.
  const int status = Construct(&request);
  Vorn::System::LibraryCallbackRegistrant::RegisterInterface("vxrepair", "pvtbl", table);
  EXPECT_EQ(status, THICKEN_SHEET_ok);
  EXPECT_TRUE(Codes().empty()) << "no gash reported";
  EXPECT_NEAR(Amount(BodyOf(last)), (6000 - 3) * 5, 1e-3) << "thickened as the copy was";
  Release(&request);
}

}  // namespace
}  // namespace thicken_tests
