// The face blend engine's option nodes, its fault decoding and its driver's
// first check.

#include <gtest/gtest.h>

#include <vector>

#include "datum_fixtures.h"
#include "faceblend/sheet/afb_blend_creator.h"
#include "faceblend/sheet/afb_helper.h"
#include "faceblend/sheet/afb_option_nodes.h"
#include "foundry/memory.h"
#include "kernel_faults.h"
#include "kernel_fixtures.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

using namespace Vorn::ModlMath;

// A law record of the first coordinates given (degree 1, SM memory the node
// takes over).
VX_LAW_sf_s LawOf(const std::vector<double>& values) {
  VX_LAW_sf_s law{};
  const int n = int(values.size());
  law.degree = 1;
  law.n_vertices = n;
  law.vertex_dim = 1;
  // At least one element is allocated, so a law without vertices still owns real blocks that can
  // be released in the same way as the others.
  law.vertex = static_cast<double*>(SM_alloc(sizeof(double) * (n ? n : 1)));
  for (int i = 0; i < n; ++i) law.vertex[i] = values[i];
  law.n_knots = n;
  law.knot_mult = static_cast<int*>(SM_alloc(sizeof(int) * (n ? n : 1)));
  law.knot = static_cast<double*>(SM_alloc(sizeof(double) * (n ? n : 1)));
  for (int i = 0; i < n; ++i) {
    // Double end knots clamp the degree 1 law to its first and last value. Three values give knots
    // 0, 0.5, 1 with multiplicities 2, 1, 2: five in all, which is 3 vertices + degree 1 + 1.
    law.knot_mult[i] = (i == 0 || i == n - 1) ? 2 : 1;
    // A single value has no interval to divide, so its knot is 0 and a division by zero is
    // avoided.
    law.knot[i] = n > 1 ? double(i) / (n - 1) : 0;
  }
  law.knot_type = VX_knot_unset_c;
  return law;
}

TEST(AfbOptionNodes, FreshNodesHoldTheEngineDefaults) {
  AfbOutputOptions output;
  EXPECT_EQ(output.AskUDegree(), 5);
  EXPECT_EQ(output.AskVDegree(), 5);
  EXPECT_FALSE(output.IsRational());
  EXPECT_EQ(AfbTrimAndSewOptions().AskTrimOption(), AfbTrimAndSewOptions::Extended);
  EXPECT_EQ(AfbCrossSection().AskCrossSectionType(), AfbCrossSection::TangentMagnitude);
  AfbWashoutOption washout;
  EXPECT_EQ(washout.GetWashoutScaling(), 1.0);
  double range[2] = {};
  washout.GetStartAngleRange(range);
  EXPECT_EQ(range[0], 10.0);
  EXPECT_EQ(range[1], 30.0);
  EXPECT_EQ(AfbTrimObject().GetRunoutAngle(), 0.1);
  // Reading the defaults must not mark a node either, so the check comes after the getters. The
  // casts give both list elements one pointer type, which the braced list needs.
  for (const Vorn::ModlMath::UpdateGraphNode* n :
       {static_cast<const UpdateGraphNode*>(&output), static_cast<const UpdateGraphNode*>(&washout)})
    EXPECT_FALSE(n->NeedToUpdate());
}

TEST(AfbOptionNodes, DoublesMarkOnlyBeyondTheirTolerance) {
  const struct {
    double change;
    // The limit itself does not count as a change: 1e-10 leaves the node unmarked and 2e-10 marks
    // it, in either direction.
    bool marks;
  } cases[] = {{0.0, false}, {1e-11, false}, {1e-10, false}, {2e-10, true}, {-2e-10, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    AfbTolerance t;
    // Starting from 0 makes the next call's change equal to the value it passes. This first call
    // leaves no mark, as the row with change 0 shows.
    t.SetG0Tol(0);
    t.SetG0Tol(c.change);
    EXPECT_EQ(t.NeedToUpdate(), c.marks);
    // A change within the tolerance is dropped and not stored, so many tiny steps are each
    // compared with the old value.
    EXPECT_EQ(t.GetG0Tol(), c.marks ? c.change : 0.0);
  }
  AfbTolerance all;
  const double same[3] = {0, 0, 0};
  all.SetTol(same);  // marks in every case
  EXPECT_TRUE(all.NeedToUpdate());
}

TEST(AfbOptionNodes, SettersThatAlwaysOrNeverMark) {
  // The mark stays once it is set, so for each node the setters that leave it unmarked come first
  // and the one that marks comes last.
  AfbTrimObject trim;
  trim.SetTrimFaces({1, 2});
  trim.SetTrimPlanes({3});
  trim.SetTrimEdges({4});
  EXPECT_FALSE(trim.NeedToUpdate());
  // An empty list marks the node too, although nothing was set before; the setter does not compare
  // old and new.
  trim.SetLimitPlanes({});
  EXPECT_TRUE(trim.NeedToUpdate());
  AfbWalls walls;
  walls.SetLeftWallBodies({5});
  walls.SetOriginalRightWalls({6});
  EXPECT_FALSE(walls.NeedToUpdate());
  walls.SetLeftWalls({});
  EXPECT_TRUE(walls.NeedToUpdate());
  AfbLaw law;
  law.SetConstant(true, 4);
  EXPECT_FALSE(law.NeedToUpdate());
  double value = 0;
  EXPECT_TRUE(law.CheckConstant(&value));
  EXPECT_EQ(value, 4.0);
  law.SetLawSpine(0);
  EXPECT_TRUE(law.NeedToUpdate());
}

TEST(AfbOptionNodes, WashoutPointsAreReplacedOneByOne) {
  AfbWashoutOption w;
  const Vorn::Math::Point3 origin[2] = {};
  w.SetWashoutPoints(origin);  // the defaults again: no change
  EXPECT_FALSE(w.NeedToUpdate());
  const Vorn::Math::Point3 small[2] = {{0, 0, 5e-11}, {0, 0, 0}};
  w.SetWashoutPoints(small);
  EXPECT_FALSE(w.NeedToUpdate());
  // Point 0 moves by far more than the tolerance and is taken over with all its coordinates,
  // including the tiny z. Point 1 is unchanged.
  const Vorn::Math::Point3 nudged[2] = {{1, 2, 1e-9}, {0, 0, 0}};
  w.SetWashoutPoints(nudged);
  Vorn::Math::Point3 read[2];
  w.GetWashoutPoints(read);
  EXPECT_EQ(read[0].x, 1.0);  // replaced whole
  EXPECT_EQ(read[0].z, 1e-9);
  EXPECT_EQ(read[1].x, 0.0);
  EXPECT_TRUE(w.NeedToUpdate());
}

class AfbLawNodes : public fixtures::MillimetrePart {};

TEST_F(AfbLawNodes, PositiveLawsBySignAndBySampling) {
  const struct {
    std::vector<double> vertices;
    // One value that is zero or negative is enough to fail. A law without vertices has none and so
    // counts as positive.
    bool positive;
  } cases[] = {{{1, 2, 3}, true}, {{0, 0}, false}, {{-1, 2}, false}, {{}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vertices.size());
    AfbLaw law;
    law.SetLaw(LawOf(c.vertices));
    EXPECT_EQ(law.IsLawPositive(), c.positive);
    EXPECT_TRUE(law.NeedToUpdate());
  }
  AfbLaw constant;
  // The constant decides when one is set: 0 is not positive, whatever the law record with its
  // values of 1 says.
  constant.SetConstant(true, 0.0);
  constant.SetLaw(LawOf({1, 1}));
  EXPECT_FALSE(constant.IsLawPositive());
}

TEST_F(AfbLawNodes, TrimEntitiesByKernelClass) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int top = block.face("top");
  const int edge = block.edge("top front");
  AfbTrimObject trim;
  trim.SetTrimFaces({top});
  trim.SetTrimEdges({edge});
  EXPECT_TRUE(trim.IsTrimEntity(top));
  EXPECT_TRUE(trim.IsTrimEntity(edge));
  EXPECT_FALSE(trim.IsTrimEntity(block.face("front")));
  EXPECT_FALSE(trim.IsTrimEntity(0));
  // The kernel allocates the array of fins and the caller must release it, which is done once the
  // first fin has been checked.
  int n = 0;
  int* fins = nullptr;
  ASSERT_EQ(VX_EDGE_ask_fins(edge, &n, &fins), 0);
  ASSERT_GT(n, 0);
  EXPECT_TRUE(trim.IsTrimEntity(fins[0]));  // a fin counts as its edge
  VX_MEMORY_free(fins);
  AfbTrimObject planes;
  planes.SetTrimFaces({top});
  // Asking before the list is emptied matters: an answer remembered from this call would show up
  // as wrong in the next check.
  EXPECT_TRUE(planes.IsTrimEntity(top));
  planes.SetTrimFaces({});
  EXPECT_FALSE(planes.IsTrimEntity(top));
}

TEST(AfbHelperFaults, EveryTokenHasItsCode) {
  const struct {
    // Two tokens mean no error. Those outside the table's range, such as 17450, 17478 and 0, fall
    // back to 4015326, the code that 17453 has in its own right. Codes are not unique, so a token
    // cannot be recovered from one: 17468 and 17470 share 4015342.
    int token, code;
  } cases[] = {{17451, 0},       {17475, 0},       {17452, 4015319}, {17453, 4015326}, {17454, 4015327},
               {17460, 4015333}, {17466, 4015339}, {17467, 4015341}, {17468, 4015342}, {17469, 4015340},
               {17470, 4015342}, {17471, 4015343}, {17472, 4015344}, {17473, 4015345}, {17474, 4015346},
               {17476, 4015347}, {17477, 4015348}, {17450, 4015326}, {17478, 4015326}, {0, 4015326}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    VX_fxf_error_s fault{};
    fault.fault = c.token;
    int status = -1;
    // A value no fault would report, so that a write to the position can be noticed.
    double position = -7;
    AfbHelper::ProcessVXFaultData(&fault, &status, &position);
    EXPECT_EQ(status, c.code);
    EXPECT_EQ(position, -7.0);  // no values: the position stays
  }
  double values[2] = {0.25, 0.5};
  VX_fxf_error_s fault{};
  // With values present the first one is the position: 0.25 is taken and 0.5 is ignored.
  fault.fault = 17462;
  fault.n_values = 2;
  fault.values = values;
  int status = 0;
  double position = 0;
  AfbHelper::ProcessVXFaultData(&fault, &status, &position);
  EXPECT_EQ(status, 4015335);
  EXPECT_EQ(position, 0.25);
}

TEST_F(AfbLawNodes, ACentreLawThatIsNotPositiveStopsBeforeTheKernel) {
  AfbBlendCreator creator;
  EXPECT_EQ(creator.GetVersion(), 90);
  creator.GetCrossSection()->SetCrossSectionType(AfbCrossSection::CenterRadius);
  AfbLaw law;
  law.SetConstant(true, 0.0);
  law.SetLaw(LawOf({0, 0}));
  creator.GetCrossSection()->SetCenterRadiusLaw(&law);
  // 42 is not the tag of a real body. That does no harm because the law is rejected before the
  // list is used.
  std::vector<int> bodies{42};
  // Counting an empty function gives the calls made by the counting itself. Equal counts then mean
  // that Create made none.
  const long before = fixtures::count_kernel_calls([] {});
  const long calls = fixtures::count_kernel_calls([&] { EXPECT_EQ(creator.Create(bodies), 4015330); });
  EXPECT_EQ(calls, before);
  EXPECT_EQ(bodies, std::vector<int>{42});
  // The law is declared after the creator and so is destroyed before it. Detaching it here keeps
  // the creator from holding a pointer to a dead object.
  creator.GetCrossSection()->SetCenterRadiusLaw(nullptr);
}

// Two sheets of a block's top and front faces, sharing the top front edge;
// deleted with the holder.
std::vector<int> TwoSheets(const fixtures::KernelBody& block, Vorn::ScratchEntities& held) {
  std::vector<int> sheets;
  for (const char* name : {"top", "front"}) {
    const int face = block.face(name);
    int sheet = 0;
    EXPECT_EQ(VX_FACE_make_sheet_body(1, &face, &sheet), 0);
    sheets.push_back(held.add(sheet));
  }
  return sheets;
}

int FaceCount(int body) {
  int n = 0;
  int* faces = nullptr;
  // -1 cannot be mistaken for a count, so a failed query differs from a body without faces.
  if (VX_BODY_ask_faces(body, &n, &faces) != 0) return -1;
  VX_MEMORY_free(faces);
  return n;
}

TEST_F(AfbLawNodes, KnitWallsSewsIntoOneBodyOrLeavesThemAsTheyWere) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  std::vector<int> one{block.body};
  EXPECT_EQ(AfbHelper::KnitWalls(one, 1e-5), 0);  // fewer than two: nothing to do
  EXPECT_EQ(one, std::vector<int>{block.body});
  Vorn::ScratchEntities held;
  const std::vector<int> apart = TwoSheets(block, held);
  // The second block sits half a metre away in every direction, far beyond the sewing tolerance of
  // 1e-5, so its sheet cannot be joined to the others.
  const fixtures::KernelBody far = fixtures::make_block(10, 10, 10, fixtures::kMillimetre,
                                                       fixtures::Placement{{0.5, 0.5, 0.5}});
  const int lone = far.face("top");
  int sheet = 0;
  ASSERT_EQ(VX_FACE_make_sheet_body(1, &lone, &sheet), 0);
  std::vector<int> three{apart[0], apart[1], held.add(sheet)};
  const std::vector<int> given = three;
  EXPECT_EQ(AfbHelper::KnitWalls(three, 1e-5), 4015302);  // two bodies would result
  EXPECT_EQ(three, given);
  EXPECT_EQ(FaceCount(apart[0]), 1);
  EXPECT_EQ(FaceCount(apart[1]), 1);
  // The refused attempt left the first two sheets as they were, which is why they can be used
  // again here.
  std::vector<int> sewn = apart;
  ASSERT_EQ(AfbHelper::KnitWalls(sewn, 1e-5), 0);
  ASSERT_EQ(sewn.size(), 1u);
  EXPECT_EQ(sewn[0], apart[0]);  // the first keeps its tag
  EXPECT_EQ(FaceCount(sewn[0]), 2);
}

// Every kernel call failing in turn, answered or raised as a kernel error:
// the list and the bodies stay as they were, and no mark is left.
TEST_F(AfbLawNodes, KnitWallsFailuresChangeNothing) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  Vorn::ScratchEntities held;
  const std::vector<int> sheets = TwoSheets(block, held);
  int mark = 0;
  long calls = 0;
  // The trial run sews the sheets for real to learn how many kernel calls that takes. Rolling back
  // to the mark separates them again, and the reference dump is taken after that.
  ASSERT_EQ(CMERR_set_undo_mark(&mark, "probe"), 0);
  calls = fixtures::count_kernel_calls([&] {
    std::vector<int> copy = sheets;
    EXPECT_EQ(AfbHelper::KnitWalls(copy, 1e-5), 0);
  });
  ASSERT_EQ(CMERR_undo_and_delete_mark(&mark, "probe"), 0);
  const std::string before = fixtures::dump_all();
  int failed = 0;
  // Without a handler an injected failure comes back as the call's return code. The handler is put
  // back after these runs.
  VXP_set_error_handler(nullptr);
  fixtures::fail_every_kernel_call(
      calls, fixtures::kInjectedKernelFailure, [&](long) { EXPECT_EQ(CMERR_set_undo_mark(&mark, "run"), 0); },
      [&] {
        std::vector<int> copy = sheets;
        // A failure may be absorbed and the sewing still succeed; such a run has nothing to
        // compare. The counter makes sure that at least one run did report a failure, since
        // otherwise the test could pass without checking anything.
        if (AfbHelper::KnitWalls(copy, 1e-5) == 0) return;
        ++failed;
        EXPECT_EQ(copy, sheets);
        EXPECT_EQ(fixtures::dump_all(), before);
      },
      [&](long) { EXPECT_EQ(CMERR_undo_and_delete_mark(&mark, "run"), 0); });
  EXPECT_GT(failed, 0);
  KI_install_error_handler();
  // Raised as kernel errors (820000 + n): ended inside, answered as a code,
  // the bodies as they were.
  for (long k = 1; k <= calls; ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(CMERR_set_undo_mark(&mark, "run"), 0);
    // The code has to be in place before the handler that raises it is installed and the k-th call
    // is armed.
    fixtures::kernel_faults_detail::g_raise_code = 820000 + fixtures::kInjectedKernelFailure;
    VXP_set_error_handler(fixtures::kernel_faults_detail::raise_at_injected);
    VXT_fail_call(int(k), fixtures::kInjectedKernelFailure);
    std::vector<int> copy = sheets;
    const int code = AfbHelper::KnitWalls(copy, 1e-5);
    // The injection is switched off and the normal handler restored before the checks, because the
    // dump and the rollback call the kernel themselves.
    VXT_fail_call(0, 0);
    KI_install_error_handler();
    if (code != 0) {
      EXPECT_EQ(copy, sheets);
      EXPECT_EQ(fixtures::dump_all(), before);
    }
    EXPECT_EQ(CMERR_undo_and_delete_mark(&mark, "run"), 0);
  }
}

}  // namespace
