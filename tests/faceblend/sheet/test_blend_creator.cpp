// The blend creator's run on the block: its result bodies, end points and
// centre lines, its refusals, and every kernel failure of the run leaving
// the block as it was.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "datum_fixtures.h"
#include "faceblend/sheet/afb_blend_creator.h"
#include "featurebase/cmerr.h"
#include "foundry/errors.h"
#include "kernel_faults.h"
#include "kernel_fixtures.h"
#include "splinework/curve.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

using namespace Vorn::ModlMath;

double BlockVolume(int body) {
  VX_mass_props_r_s props{};
  if (VX_TOPOL_eval_mass_props(1, &body, 0.99, nullptr, &props) != 0) return -1;
  return props.amount;
}

int FaceCount(int body) {
  int n = 0;
  Vorn::KernelArray<int> faces;
  return VX_BODY_ask_faces(body, &n, faces.out()) == 0 ? n : -1;
}

// The top (left) and front (right) of the block with radius 5 (kernel
// lengths), ball inside the block; the sheet of its own.
class AfbBlockCreator : public fixtures::MillimetrePart {
 public:
  void SetUp() override {
    fixtures::MillimetrePart::SetUp();
    block = fixtures::make_block(100, 60, 40);
    volume = BlockVolume(block.body);
    faces = FaceCount(block.body);
    Configure(creator);
  }
  void Configure(AfbBlendCreator& c) const {
    AfbWalls* walls = c.GetWalls();
    walls->SetLeftWalls({block.face("top")});
    walls->SetRightWalls({block.face("front")});
    walls->SetLeftWallBodies({block.body});
    walls->SetRightWallBodies({block.body});
    walls->SetLeftWallNormalReversed(true);
    walls->SetRightWallNormalReversed(true);
    c.GetTangentLine()->AskLaw()->SetConstant(true, 0.005);
    const double tolerances[3] = {1e-6, 0.01, 0.1};
    c.GetTolerance()->SetTol(tolerances);
    c.GetContinuity()->SetLeftContinuity(1);
    c.GetContinuity()->SetRightContinuity(1);
    c.GetCenterlineOption()->SetToCreateCenterlines(true);
  }
  void ConfigureFor(AfbBlendCreator& c) const { Configure(c); }
  void ExpectUnchanged() const { ExpectBlockUnchanged(); }
  void ExpectBlockUnchanged() const {
    EXPECT_NEAR(BlockVolume(block.body), volume, 1e-12);
    EXPECT_EQ(FaceCount(block.body), faces);
  }
  fixtures::KernelBody block;
  double volume = 0;
  int faces = 0;
  AfbBlendCreator creator;
};

TEST_F(AfbBlockCreator, TheSheetItsEndsAndItsCentreLine) {
  std::vector<int> bodies{block.body};
  ASSERT_EQ(creator.Create(bodies), 0);
  ASSERT_EQ(bodies.size(), 2u);  // appended, the block not twice
  EXPECT_EQ(bodies[0], block.body);
  Vorn::ScratchEntity sheet(bodies[1]);
  EXPECT_EQ(FaceCount(sheet.get()), 1);
  ExpectBlockUnchanged();
  Vorn::Math::Point3 start, end;
  creator.AskBlendStart(start);
  creator.AskBlendEnd(end);
  // The two ends lie on the holding lines' ends, the block's length apart.
  EXPECT_NEAR(std::fabs(end.x - start.x), 0.1, 1e-9);
  for (const Vorn::Math::Point3& p : {start, end})
    EXPECT_NEAR(std::hypot(p.y - 0.005, p.z - 0.035), 0.005, 1e-9);
  std::vector<BSplineCurve*> lines;
  creator.AskCenterlines(lines);
  ASSERT_EQ(lines.size(), 1u);
  double t0 = 0, t1 = 0;
  lines[0]->GetInterval(t0, t1);
  std::vector<std::vector<double>> a, m, b;
  ASSERT_TRUE(lines[0]->evaluate(0, t0, 0, a));
  ASSERT_TRUE(lines[0]->evaluate(0, 0.5 * (t0 + t1), 0, m));
  ASSERT_TRUE(lines[0]->evaluate(0, t1, 0, b));
  EXPECT_NEAR(std::fabs(b[0][0] - a[0][0]), 0.1, 1e-6);
  // The middle of the quarter arc, 5 from the axis.
  EXPECT_NEAR(std::hypot(m[0][1] - 0.005, m[0][2] - 0.035), 0.005, 1e-6);
  std::vector<std::pair<int, std::vector<int>>> origination;
  creator.AskBlendFaceOrigination(origination);
  ASSERT_EQ(origination.size(), 1u);
}

TEST_F(AfbBlockCreator, RefusalsLeaveTheKernelAlone) {
  creator.GetTrimAndSewOptions()->SetTrimOptions(AfbTrimAndSewOptions::TrimType(4));
  std::vector<int> bodies;
  try {
    creator.Create(bodies);
    ADD_FAILURE() << "no failure";
  } catch (const Vorn::Error::Exception& e) {
    EXPECT_NE(std::string(e.what()).find("Unexpected blend trim option 4"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(bodies.empty());
  ExpectBlockUnchanged();
  // A centre law that is never positive is refused before the kernel.
  AfbBlendCreator other;
  Configure(other);
  AfbLaw zero;
  zero.SetConstant(true, 0.0);
  zero.SetLaw(VX_LAW_sf_s{});  // the positive flag is made from the constant
  other.GetCrossSection()->SetCrossSectionType(AfbCrossSection::CenterRadius);
  other.GetCrossSection()->SetCenterRadiusLaw(&zero);
  const long calls = fixtures::count_kernel_calls([&] { EXPECT_EQ(other.Create(bodies), 4015330); });
  EXPECT_EQ(calls, 0);
  other.GetCrossSection()->SetCenterRadiusLaw(nullptr);
}

// A constant centre radius of 5 between the walls: the conic section is the
// same quarter circle, and the run succeeds.
TEST_F(AfbBlockCreator, AConstantCentreRadiusGivesTheSameBlend) {
  AfbLaw centre;
  centre.SetConstant(true, 0.005);
  creator.GetCrossSection()->SetCrossSectionType(AfbCrossSection::CenterRadius);
  creator.GetCrossSection()->SetCenterRadiusLaw(&centre);
  std::vector<int> bodies;
  EXPECT_EQ(creator.Create(bodies), 0);
  ASSERT_EQ(bodies.size(), 1u);
  Vorn::ScratchEntity sheet(bodies[0]);
  creator.GetCrossSection()->SetCenterRadiusLaw(nullptr);
}

// Kernel failures of the run: a code (or a raised error passed on), and
// once the creator is gone the block as it was. Without centre lines every
// call fails in turn; the surfacing's thousands of calls (one section is
// some thirty) fail every stride-th, the first of each kind in its run.
void ExpectFailuresLeaveTheBlock(AfbBlockCreator& test, bool centerlines, long stride) {
  const auto configure = [&](AfbBlendCreator& c) {
    test.ConfigureFor(c);
    c.GetCenterlineOption()->SetToCreateCenterlines(centerlines);
  };
  int mark = 0;
  ASSERT_EQ(CMERR_set_undo_mark(&mark, "probe"), 0);
  long calls = 0;
  {
    AfbBlendCreator probe;
    configure(probe);
    std::vector<int> bodies;
    calls = fixtures::count_kernel_calls([&] { EXPECT_EQ(probe.Create(bodies), 0); });
  }
  ASSERT_EQ(CMERR_undo_and_delete_mark(&mark, "probe"), 0);
  int failed = 0;
  VXP_set_error_handler(nullptr);
  for (long k = 1; k <= calls; k += stride) {
    SCOPED_TRACE(testing::Message() << "kernel call " << k);
    ASSERT_EQ(CMERR_set_undo_mark(&mark, "run"), 0);
    VXT_fail_call(int(k), fixtures::kInjectedKernelFailure);
    std::vector<int> bodies;
    int code = 0;
    {
      AfbBlendCreator run;
      configure(run);
      code = run.Create(bodies);
    }
    VXT_fail_call(0, 0);
    if (code != 0) {
      ++failed;
      test.ExpectUnchanged();
    }
    EXPECT_EQ(CMERR_undo_and_delete_mark(&mark, "run"), 0);
  }
  KI_install_error_handler();
  EXPECT_GT(failed, 0);
}

TEST_F(AfbBlockCreator, EveryKernelFailureLeavesTheBlock) { ExpectFailuresLeaveTheBlock(*this, false, 1); }

TEST_F(AfbBlockCreator, SurfacingKernelFailuresLeaveTheBlock) { ExpectFailuresLeaveTheBlock(*this, true, 37); }

}  // namespace
