// Face sections through the kernel's list interface: face against face and
// against a plane, point lists into part units, and kernel curves into part
// curves trimmed to limit points.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "curve_entity_fixtures.h"
#include "curves/derived/section/intsec.h"
#include "datum_fixtures.h"
#include "fixtures/kernel_faults.h"
#include "featurebase/cmerr.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "kernel_fixtures.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"
#include "vxengine/vx_platform.h"

namespace {

// What one face intersection gave: kernel lengths of its curves (the curves
// and lists deleted), the number of points and the code.
struct Cut {
  // Not zero, so a Cut nobody filled in cannot pass for a success.
  int code = -1;
  int n_points = 0;
  std::vector<double> lengths;
};

// Takes over what a cut handed out: measures each curve over its whole interval, then deletes it
// and the lists. The list of kinds is deleted without being read. It works after a failure too,
// since zero counts and zero lists are skipped.
Cut Collect(int code, int n_points, int points, int n_curves, int curves, int kinds) {
  Cut cut;
  cut.code = code;
  cut.n_points = n_points;
  // Kernel lists are read from position 1, so the loop runs from 1 to n_curves inclusive.
  for (int i = 1; i <= n_curves; ++i) {
    int curve = 0;
    EXPECT_EQ(KI_gttgli(curves, i, 1, &curve), 0);
    VX_INTERVAL_s t{};
    double length = 0.0;
    EXPECT_EQ(VX_CURVE_ask_interval(curve, &t), 0);
    EXPECT_EQ(VX_CURVE_find_length(curve, t, &length), 0);
    cut.lengths.push_back(length);
    // The curve goes while its tag is at hand; once the list is deleted below, nothing here could
    // name it.
    EXPECT_EQ(KI_delent(curve), 0);
  }
  for (int list : {points, curves, kinds})
    if (list) {
      EXPECT_EQ(KI_delist(list), 0);
    }
  return cut;
}

class FaceSections : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    // A fatal failure in the base SetUp returns from that function alone; the wrapper makes this
    // one stop as well instead of building blocks without a part.
    ASSERT_NO_FATAL_FAILURE(MillimetrePart::SetUp());
    ASSERT_EQ(pxsfac_set_part_units(0), 0);
    block = fixtures::make_block(100, 60, 40);
    fixtures::Placement at;
    // The wall fills x 50 to 70, y -10 to 70 and z -10 to 90, so its left face at x = 50
    // overshoots the block's top (y 0 to 60, z = 40) at both ends. The common line is then the
    // full 60 mm and does not depend on the wall's own edges.
    at.origin[0] = 50, at.origin[1] = -10, at.origin[2] = -10;
    wall = fixtures::make_block(20, 80, 100, fixtures::kMillimetre, at);  // its left face crosses the block's top
    fixtures::Placement away;
    away.origin[0] = 500;
    far = fixtures::make_block(10, 10, 10, fixtures::kMillimetre, away);
  }

  // A cut's raw outputs, or the code a kernel failure raised through it (as
  // the callers' protected runs see it).
  struct Raw {
    int code = -1, n_points = 0, points = 0, n_curves = 0, curves = 0, kinds = 0;
    // Deletes the curves and lists behind the numbers, so it may be called once for a Raw.
    Cut Collected() const { return Collect(code, n_points, points, n_curves, curves, kinds); }
  };
  // Turns a raised kernel failure into a plain code. The call writes straight into the Raw, so
  // outputs handed out before a raise are still there for Collected to delete and for the leak
  // checks to notice.
  template <class Call>
  static Raw Run(Call call) {
    Raw r;
    try {
      r.code = call(&r.n_points, &r.points, &r.n_curves, &r.curves, &r.kinds);
    } catch (const Vorn::Error::Exception& e) {
      r.code = e.askCode();
    }
    return r;
  }
  static Raw FaceAndFaceRaw(int a, int b) {
    return Run([&](int* np, int* p, int* nc, int* c, int* k) {
      return INTSEC_face_and_face(static_cast<tag_t>(a), static_cast<tag_t>(b), 0, nullptr, nullptr, np, p, nc, c, k);
    });
  }
  // The six plane numbers are a point followed by a normal, in part units: 30 0 0, 1 0 0 is the
  // plane x = 30 mm.
  static Raw FaceAndPlaneRaw(int face, const double plane[6]) {
    return Run([&](int* np, int* p, int* nc, int* c, int* k) {
      return INTSEC_face_and_plane(static_cast<tag_t>(face), plane, 0, nullptr, nullptr, np, p, nc, c, k);
    });
  }
  static Cut FaceAndFace(int a, int b) { return FaceAndFaceRaw(a, b).Collected(); }
  static Cut FaceAndPlane(int face, const double plane[6]) { return FaceAndPlaneRaw(face, plane).Collected(); }

  fixtures::KernelBody block, wall, far;
};

TEST_F(FaceSections, CrossingFacesGiveTheirCommonLineAndNothingElseLeaks) {
  FaceAndFace(block.face("top"), wall.face("left"));  // names the face geometry once
  const int entities = VXP_entity_count();
  const Cut cut = FaceAndFace(block.face("top"), wall.face("left"));
  EXPECT_EQ(VXP_entity_count(), entities);
  ASSERT_EQ(cut.code, 0);
  EXPECT_EQ(cut.n_points, 0);
  // Fatal, because the next line indexes the first length.
  ASSERT_EQ(cut.lengths.size(), 1u);
  EXPECT_NEAR(cut.lengths[0], 0.060, 1e-7);  // x = 50 across the top, kernel metres
}

// Inputs that cannot meet are answered with code 0 and empty results, not with an error. That
// covers a tag that is a body instead of a face, and tag 0.
TEST_F(FaceSections, SameFaceDisjointBoxesAndNonFacesGiveNothing) {
  const struct {
    const char* what;
    int a, b;
  } cases[] = {
      {"same face", block.face("top"), block.face("top")},
      {"boxes apart", block.face("top"), far.face("top")},
      {"not a face", block.face("top"), block.body},
      {"no face", 0, block.face("top")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Cut cut = FaceAndFace(c.a, c.b);
    EXPECT_EQ(cut.code, 0);
    EXPECT_EQ(cut.n_points, 0);
    EXPECT_TRUE(cut.lengths.empty());
  }
}

// The planes are given in millimetres while the lengths come back in kernel metres: x = 30 crosses
// the 60 mm side and gives 0.060, y = 30 runs along the 100 mm side and gives 0.100. The plane z =
// 70 is parallel to the top at z = 40 and never meets it, which is no error.
TEST_F(FaceSections, PlaneThroughAFaceInPartUnits) {
  const double across[6] = {30, 0, 0, 1, 0, 0};    // x = 30 mm across the top
  const double above[6] = {0, 0, 70, 0, 0, 1};     // above the block
  const double along[6] = {0, 30, 40, 0, 1, 0};    // y = 30 mm
  const Cut a = FaceAndPlane(block.face("top"), across);
  ASSERT_EQ(a.code, 0);
  ASSERT_EQ(a.lengths.size(), 1u);
  EXPECT_NEAR(a.lengths[0], 0.060, 1e-7);
  const Cut b = FaceAndPlane(block.face("top"), along);
  ASSERT_EQ(b.lengths.size(), 1u);
  EXPECT_NEAR(b.lengths[0], 0.100, 1e-7);
  const Cut c = FaceAndPlane(block.face("top"), above);
  EXPECT_EQ(c.code, 0);
  EXPECT_TRUE(c.lengths.empty());
}

TEST_F(FaceSections, EveryKernelCallFailingComesBackAsACodeAndLeavesNothing) {
  const double across[6] = {30, 0, 0, 1, 0, 0};
  const struct {
    const char* what;
    std::function<Raw()> cut;
  } cases[] = {
      {"face and face", [&] { return FaceAndFaceRaw(block.face("top"), wall.face("left")); }},
      {"face and plane", [&] { return FaceAndPlaneRaw(block.face("top"), across); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Raw raw;
    // The undisturbed run gives the number of kernel calls to fail in turn. Its curve and lists
    // are collected before the dump below, or they would become part of the state compared
    // against.
    const long calls = fixtures::count_kernel_calls([&] { raw = c.cut(); });
    ASSERT_EQ(raw.Collected().lengths.size(), 1u);
    ASSERT_GT(calls, 0);
    const std::string before = fixtures::dump_all();
    const int lists = KI_ask_list_count();
    int mark = 0, failed = 0;
    // For each call number: set an undo mark, run the cut with that call failing, then check. The
    // list count is compared before the undo, so the cut has to release its own lists; the full
    // dump is compared after it.
    fixtures::fail_every_kernel_call(
        calls, fixtures::kInjectedKernelFailure, [&](long) { EXPECT_EQ(CMERR_set_undo_mark(&mark, "cut"), 0); },
        [&] { raw = c.cut(); },
        [&](long) {
          const Cut cut = raw.Collected();
          if (cut.code != 0) {
            ++failed;
            // The injected failure may arrive as it is or with 820000 added to it; both count as
            // reported.
            EXPECT_TRUE(cut.code == fixtures::kInjectedKernelFailure ||
                        cut.code == 820000 + fixtures::kInjectedKernelFailure)
                << cut.code;
            EXPECT_TRUE(cut.lengths.empty());
          }
          EXPECT_EQ(KI_ask_list_count(), lists);
          EXPECT_EQ(CMERR_undo_and_delete_mark(&mark, nullptr), 0);
          EXPECT_EQ(fixtures::dump_all(), before);
        });
    // A failure the cut tolerates may leave code 0, so the branch above can be skipped. This makes
    // sure that at least one injected failure did come out as a code.
    EXPECT_GT(failed, 0);
  }
}

// The first argument counts points, not values: 2 points are 6 reals, which go from metres to
// millimetres (0.25 becomes 250), and the seventh real stays 9.0.
TEST_F(FaceSections, PointListsScaleIntoPartUnits) {
  int list = 0;
  ASSERT_EQ(KI_crlist(KI_list_real_c, &list), 0);
  const double metres[7] = {0.001, 0.002, 0.003, -0.1, 0.0, 0.25, 9.0};
  ASSERT_EQ(KI_ptrlli(list, 0, 7, metres), 0);
  INTSEC_scale_point_list(2, list);
  double out[7] = {};
  ASSERT_EQ(KI_gtrlli(list, 1, 7, out), 0);
  const double expected[7] = {1, 2, 3, -100, 0, 250, 9.0};  // the seventh value is not a point's
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(out[i], expected[i], 1e-9) << i;
  EXPECT_EQ(KI_delist(list), 0);
}

// Kernel curves into part curves: a copy of the 10 mm cylinder's top circle
// (centre 0 0 40) between limit points.
class OutputCurves : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MillimetrePart::SetUp());
    ASSERT_EQ(pxsfac_set_part_units(0), 0);
    cylinder = fixtures::make_cylinder(10, 40);
    // Asking here makes the edge curves before any test takes its entity count; made later, they
    // would look like leaks.
    for (const char* name : {"top circle", "bottom circle", "seam"}) {  // edge curves are made when first asked
      int curve = 0;
      ASSERT_EQ(VX_EDGE_ask_curve(cylinder.edge(name), &curve), 0);
    }
  }

  // A tag list of free copies of the named edges' curves.
  int CurveList(const std::vector<const char*>& names) {
    int list = 0;
    EXPECT_EQ(KI_crlist(KI_list_tag_c, &list), 0);
    for (const char* name : names) {
      int curve = 0, copy = 0;
      EXPECT_EQ(VX_EDGE_ask_curve(cylinder.edge(name), &curve), 0);
      // Copies, because the trimming modes delete their input curves and the cylinder must keep
      // its own.
      EXPECT_EQ(VX_ENTITY_copy(curve, &copy), 0);
      // Position 0 appends, so the list keeps the order of the names.
      EXPECT_EQ(KI_pttgli(list, 0, 1, &copy), 0);
    }
    return list;
  }

  // Lengths (part units) of the curves output.
  std::vector<double> Output(int limits, const double* start, const double* through, const double* end,
                             int* code, const std::vector<const char*>& names = {"top circle"}) {
    const int list = CurveList(names);
    int n = 0;
    EXPECT_EQ(KI_colist(list, &n), 0);
    Vorn::TagSetHolder set;
    int count = -1;
    try {
      *code = INTSEC_output_curves(n, list, 0.01, limits, start, through, end, set.get(), &count);
    } catch (const Vorn::Error::Exception& e) {
      *code = e.askCode();
      // A raise may come before the count is written, and curves may already be in the set by
      // then.
      count = 0;
    }
    std::vector<double> lengths;
    Vorn::PoolArray<tag_t> tags;
    int members = 0;
    OM_flatten_tag_set(set.get(), &members, tags.out());
    // The count has to agree with the set on success only; after a raise the set can hold pieces
    // made before it.
    if (*code == 0) {
      EXPECT_EQ(members, count);
    }
    for (int i = 0; i < members; ++i) {
      tag_t curve = tags.get()[i];
      lengths.push_back(fixtures::curve_length(curve));
      EVM_free_wb_curve(&curve);
    }
    if (limits == 0) {  // the inputs stay the caller's
      std::vector<int> curves(n);
      if (n) {
        EXPECT_EQ(KI_gttgli(list, 1, n, curves.data()), 0);
      }
      for (int c : curves) EXPECT_EQ(KI_delent(c), 0);
    }
    // The list itself stays the caller's in each mode, even when the curves in it were consumed.
    EXPECT_EQ(KI_delist(list), 0);
    return lengths;
  }

  fixtures::KernelBody cylinder;
};

// The limits are a quarter turn apart on a circle of radius 10, and the through point picks the
// arc: the 45 degree point (10 / sqrt 2 = 7.0710678) gives 15.71, the point at 180 degrees gives
// the other 47.12, and mode 0 gives the whole 62.83.
TEST_F(OutputCurves, LimitModesTrimTheCircle) {
  const double pi = std::numbers::pi;
  const double start[3] = {10, 0, 40}, end[3] = {0, 10, 40};
  const double near_side[3] = {7.0710678, 7.0710678, 40}, far_side[3] = {-10, 0, 40};
  const int entities = VXP_entity_count();
  const struct {
    const char* what;
    int limits;
    const double* through;
    double length;
  } cases[] = {
      {"whole", 0, nullptr, 2 * pi * 10},
      {"through the near side", 2, near_side, 0.5 * pi * 10},
      {"complementary arc", 2, far_side, 1.5 * pi * 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int code = -1;
    const std::vector<double> lengths = Output(c.limits, start, c.through, end, &code);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(lengths.size(), 1u);
    EXPECT_NEAR(lengths[0], c.length, 1e-4);
  }
  EXPECT_EQ(VXP_entity_count(), entities);  // inputs and trimmed pieces gone in modes 1 and 2
}

TEST_F(OutputCurves, ThroughPointOffALineGivesNothingAndAnOffStartRaises) {
  // The seam runs from (10 0 0) to (10 0 40): not periodic, so a through
  // point off the piece gives nothing for it.
  const double start[3] = {10, 0, 5}, end[3] = {10, 0, 25};
  // Between the limits z = 5 and z = 25 lies 15 but not 35; the piece kept is 25 - 5 = 20 long.
  const double on[3] = {10, 0, 15}, off[3] = {10, 0, 35};
  const int entities = VXP_entity_count();
  int code = -1;
  std::vector<double> lengths = Output(2, start, on, end, &code, {"seam"});
  EXPECT_EQ(code, 0);
  ASSERT_EQ(lengths.size(), 1u);
  EXPECT_NEAR(lengths[0], 20, 1e-6);
  lengths = Output(2, start, off, end, &code, {"seam"});
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(lengths.empty());
  lengths = Output(1, start, nullptr, nullptr, &code, {"seam"});  // start to start: no piece to trim
  EXPECT_NE(code, 0);
  // The circle misses the seam's start: its trim raises, and every input is
  // deleted all the same.
  lengths = Output(2, start, on, end, &code, {"seam", "top circle", "bottom circle"});
  EXPECT_NE(code, 0);
  // The seam comes first in the list and is trimmed before the circle raises, so its piece is
  // already in the set.
  EXPECT_EQ(lengths.size(), 1u);
  EXPECT_EQ(VXP_entity_count(), entities);

  Vorn::TagSetHolder set;
  // Preset to -1, so the zeros expected below must have been written by the calls. An empty input
  // is a success, while mode 3, which is none of 0, 1 and 2, answers 1.
  int count = -1;
  EXPECT_EQ(INTSEC_output_curves(0, 0, 0.01, 2, start, on, end, set.get(), &count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(INTSEC_output_curves(1, 0, 0.01, 3, start, on, end, set.get(), &count), 1);
  EXPECT_EQ(count, 0);
}

}  // namespace
