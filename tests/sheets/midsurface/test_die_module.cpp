// The die module as the sheet features reach it: absent, every call raises
// 641139; present, its ray query meets the sheet.

#include <gtest/gtest.h>

#include <string>

#include "foundry/errors.h"
#include "foundry/services.h"
#include "midsurface_fixture.h"
#include "sheets/midsurface/die_module.h"

namespace midsurface_tests {
namespace {

using Vorn::System::LibraryCallbackRegistrant;

// A module root with the operations every root has.
struct Die : Vorn::Part::DieModuleRoot {
  // These stubs fill in what the root class leaves open. The ray query and
  // BuildUserDefinedMidsurface are not overridden, so the calls below reach the root's own
  // versions.
  int AskRegionCentre(int, const tag_t*, double, double*, double*) override { return 0; }
  bool OwnsBodyLinks(Vorn::OM::Object*) override { return false; }
  void AskFineFaceting(tag_t, double, bool* fine) override { *fine = false; }
  bool IsCurveFeature(Vorn::OM::Object*) override { return false; }
  bool RemoveParms(Vorn::OM::Object*, int*) override { return false; }
};

using DieModule = BlockPart;

// Nothing is registered here, so this holds only while tests that install a module also take it
// out again.
TEST_F(DieModule, AbsentModuleRaisesItsCode) {
  // Kernel lengths are metres: the ray starts 100 mm up, 60 mm above the block's 40 mm top, and
  // points down.
  const double start[3] = {0.05, 0.03, 0.1}, down[3] = {0, 0, -1};
  double hit[3] = {0, 0, 0};
  try {
    Vorn::Sheets::DieRayHit(start, down, static_cast<tag_t>(block.body), hit);
    ADD_FAILURE() << "no module, yet an answer";
  } catch (const Vorn::Error::Exception& e) {  // the missing module is the answer
    EXPECT_EQ(e.askCode(), MIDSRF_ERR_no_die_module);
    EXPECT_EQ(e.askText(), "warning : expected module not found");
    e.endHandling();
  }
}

TEST_F(DieModule, RayQueryMeetsTheSheetInKernelUnits) {
  Die die;
  // The registered address is that of a local, so it has to be unregistered before die goes out of
  // scope. The checks in between are EXPECTs, which do not leave the test early.
  LibraryCallbackRegistrant::RegisterInterface("die", "module_root", static_cast<Vorn::Part::DieModuleRoot*>(&die));
  const double start[3] = {0.05, 0.03, 0.1}, down[3] = {0, 0, -1}, up[3] = {0, 0, 1};
  double hit[3] = {0, 0, 0};
  EXPECT_EQ(Vorn::Sheets::DieRayHit(start, down, static_cast<tag_t>(block.body), hit), 0);
  EXPECT_NEAR(hit[0], 0.05, 1e-12);
  EXPECT_NEAR(hit[2], 0.04, 1e-9) << "the block's top";
  // The query answers 0 for a hit and 1 for a miss.
  EXPECT_EQ(Vorn::Sheets::DieRayHit(start, up, static_cast<tag_t>(block.body), hit), 1) << "away from the block";
  EXPECT_EQ(die.BuildUserDefinedMidsurface(nullptr, 0, nullptr), Vorn::Part::DIE_ERR_no_operation);
  LibraryCallbackRegistrant::UnregisterInterface("die", "module_root");
}

}  // namespace
}  // namespace midsurface_tests
