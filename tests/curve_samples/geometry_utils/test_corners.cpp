// Corners of samples: the single-slot test, slot ranges, kinds, and the
// reset of unconfirmed corner codes.

#include <vector>

#include "foundry/memory.h"
#include "reckon/entity.h"
#include "curve_samples/optcrv_utils_corners.h"
#include "curve_samples/geometry_utils/utils_fixture.h"

using namespace sampletest;
using UtilsCorners = fixtures::MillimetrePart;
using namespace utiltest;

namespace {

const double kCornerTols[4] = {0.001, 0.5, 5.0, 1.0};

struct Corners {
  int n = 0;
  int* slots = nullptr;
  int* flags = nullptr;
  ~Corners() {
    SM_free(slots);
    SM_free(flags);
  }
  std::vector<int> list() const { return std::vector<int>(slots, slots + n); }
  std::vector<int> convexity() const { return std::vector<int>(flags, flags + n); }
};

std::vector<double> square_parms() { return {0, 0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875, 1}; }

}  // namespace

TEST_F(UtilsCorners, CornersOfSlotRanges) {
  // Open straight sample: only its ends, undecided.
  CurveOwner line(line_curve({0, 0, 0}, {4, 0, 0}));
  SampleOwner straight(even_sample_of(line.get(), 4));
  Corners open;
  OPTCRV_ask_corners_on_curve(line.get(), straight.s, 0, 0, 4, 5.0, &open.n, &open.slots, &open.flags);
  EXPECT_EQ(open.list(), (std::vector<int>{0, 4}));
  EXPECT_EQ(open.convexity(), (std::vector<int>{-1, -1}));

  // The closed square: four convex corners, the seam once at the last slot.
  CurveOwner square(square_curve());
  SampleOwner s(sample_of(square.get(), square_parms(), {0, 2, 0, 2, 0, 2, 0, 2, 0}));
  Corners all;
  OPTCRV_ask_corners_on_curve(square.get(), s.s, 0, 0, 8, 5.0, &all.n, &all.slots, &all.flags);
  EXPECT_EQ(all.list(), (std::vector<int>{2, 4, 6, 8}));
  EXPECT_EQ(all.convexity(), (std::vector<int>{1, 1, 1, 1}));

  // End below start on a closed sample: the range runs across the seam.
  Corners wrapped;
  OPTCRV_ask_corners_on_curve(square.get(), s.s, 0, 5, 3, 5.0, &wrapped.n, &wrapped.slots, &wrapped.flags);
  EXPECT_EQ(wrapped.list(), (std::vector<int>{6, 0, 2}));

  // Mode 10: slots coded soft or smooth are skipped whatever their tangents.
  s->breaks[4] = 1;
  Corners coded;
  OPTCRV_ask_corners_on_curve(square.get(), s.s, 10, 0, 8, 5.0, &coded.n, &coded.slots, &coded.flags);
  EXPECT_EQ(coded.list(), (std::vector<int>{2, 6, 8}));

  Corners none;
  expect_raise("The curve descretization is missing.", [&] {
    OPTCRV_ask_corners_on_curve(square.get(), nullptr, 0, 0, 8, 5.0, &none.n, &none.slots, &none.flags);
  });
  expect_raise("The curve geometry is missing.", [&] {
    OPTCRV_ask_corners_on_curve(nullptr, s.s, 0, 0, 8, 5.0, &none.n, &none.slots, &none.flags);
  });
}

TEST_F(UtilsCorners, RealCornerNeedsTheChordsToTurnToo) {
  // Tangents turn by 90 degrees but the chords to the neighbours run straight.
  SampleOwner s(make_sample({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
  const Vector3 x{1, 0, 0}, y{0, 1, 0};
  double angle, chord_angle;
  int convexity, undecided;
  EXPECT_EQ(OPTCRV_ask_is_it_really_a_corner(&x, &y, nullptr, 1, 5.0, 1, s.s, 0, &angle, &chord_angle, &convexity,
                                             &undecided),
            1);
  EXPECT_NEAR(angle, 90.0, 1e-9);
  EXPECT_EQ(convexity, 1);
  EXPECT_EQ(OPTCRV_ask_is_it_really_a_corner(&x, &y, nullptr, 1, 5.0, 1, s.s, 1, &angle, &chord_angle, &convexity,
                                             &undecided),
            0);
  EXPECT_EQ(convexity, -1);
  EXPECT_EQ(undecided, 1);
  EXPECT_NEAR(chord_angle, 180.0, 1e-9);
  // The ends of an open sample never qualify.
  EXPECT_EQ(OPTCRV_ask_is_it_really_a_corner(&x, &y, nullptr, 1, 5.0, 0, s.s, 0, &angle, &chord_angle, &convexity,
                                             &undecided),
            0);
  expect_raise("Discrete curve is missing.", [&] {
    OPTCRV_ask_is_it_really_a_corner(&x, &y, nullptr, 1, 5.0, 1, nullptr, 0, &angle, &chord_angle, &convexity,
                                     &undecided);
  });
}

TEST_F(UtilsCorners, CornersOfSpecifiedKinds) {
  // An open zigzag: convex corner at slot 2, concave at slot 4 (about z).
  CurveOwner zig(bcurve(2, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}}, {1.0 / 3, 2.0 / 3}));
  SampleOwner s(sample_of(zig.get(), {0, 1.0 / 6, 1.0 / 3, 0.5, 2.0 / 3, 5.0 / 6, 1}));
  struct Case {
    int what;
    std::vector<int> selected;
  } cases[] = {{0, {4}}, {1, {2}}, {4, {}}, {5, {2, 4}}, {50, {4}}};
  for (const Case& c : cases) {
    Corners list;
    list.n = -1;
    int n_sel = -1, *sel = nullptr;
    EXPECT_EQ(OPTCRV_ask_corners_of_curve_of_specified_type(c.what, zig.get(), s.s, 0, kCornerTols, &list.n,
                                                            &list.slots, &list.flags, &n_sel, &sel),
              0)
        << c.what;
    EXPECT_EQ(list.list(), (std::vector<int>{0, 2, 4, 6})) << c.what;  // the ends delimit the open curve
    EXPECT_EQ(std::vector<int>(sel, sel + n_sel), c.selected) << c.what;
    SM_free(sel);
  }
  // A caller's list is used as it stands; unknown kinds fail with nothing selected.
  Corners given;
  given.n = 1;
  given.slots = static_cast<int*>(SM_alloc(sizeof(int)));
  given.flags = static_cast<int*>(SM_alloc(sizeof(int)));
  given.slots[0] = 3;
  given.flags[0] = 0;
  int n_sel = -1, *sel = nullptr;
  EXPECT_EQ(OPTCRV_ask_corners_of_curve_of_specified_type(0, zig.get(), s.s, 0, kCornerTols, &given.n,
                                                          &given.slots, &given.flags, &n_sel, &sel),
            0);
  EXPECT_EQ(std::vector<int>(sel, sel + n_sel), (std::vector<int>{3}));
  SM_free(sel);
  Corners computed;
  EXPECT_EQ(OPTCRV_ask_corners_of_curve_of_specified_type(7, zig.get(), s.s, 0, kCornerTols, &computed.n,
                                                          &computed.slots, &computed.flags, &n_sel, &sel),
            1);
  EXPECT_EQ(computed.n, 0);
  EXPECT_EQ(computed.slots, nullptr);
  EXPECT_EQ(n_sel, 0);
  EXPECT_EQ(sel, nullptr);
}

TEST_F(UtilsCorners, ExtremeCornersOfAClosedOutline) {
  // An L-shaped outline: five convex corners on the hull, one concave in its gulf.
  const std::vector<Point3> poles = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}, {0, 0, 0}};
  std::vector<double> knots, parms;
  for (int i = 1; i < 6; ++i) knots.push_back(i / 6.0);
  for (int i = 0; i <= 12; ++i) parms.push_back(i / 12.0);
  CurveOwner outline(bcurve(2, poles, knots));
  SampleOwner s(sample_of(outline.get(), parms));
  for (int what : {2, 3}) {
    Corners list;
    int n_sel = 0, *sel = nullptr;
    ASSERT_EQ(OPTCRV_ask_corners_of_curve_of_specified_type(what, outline.get(), s.s, 0, kCornerTols, &list.n,
                                                            &list.slots, &list.flags, &n_sel, &sel),
              0);
    EXPECT_EQ(list.list(), (std::vector<int>{2, 4, 6, 8, 10, 12}));
    const std::vector<int> got(sel, sel + n_sel);
    EXPECT_EQ(got, what == 2 ? std::vector<int>({2, 4, 8, 10, 12}) : std::vector<int>({6})) << what;
    SM_free(sel);
  }
}

TEST_F(UtilsCorners, ResetOfUnconfirmedCornerCodes) {
  CurveOwner zig(bcurve(2, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}}, {1.0 / 3, 2.0 / 3}));
  CurveEntity entity(zig.get());
  zig.c = nullptr;
  // Slot 3 is coded a corner without being one.
  SampleOwner s(sample_of(sampletest::CurveOwner(evcrvu(entity.tag)).get(),
                          {0, 1.0 / 6, 1.0 / 3, 0.5, 2.0 / 3, 5.0 / 6, 1}, {0, 2, 0, 0, 0, 2, 0}));
  EXPECT_EQ(OPTCRV_reset_corners_of_curve_on_sheet(0, 2, kCornerTols, entity.tag, 0, s.s), 0);
  EXPECT_EQ(codes_of(s.s), (std::vector<int>{0, 2, 0, 2, 0, 2, 0}));
  // With the flag the confirmed concave corner goes too; the convex one stays.
  EXPECT_EQ(OPTCRV_reset_corners_of_curve_on_sheet(1, 2, kCornerTols, entity.tag, 0, s.s), 0);
  EXPECT_EQ(codes_of(s.s), (std::vector<int>{0, 2, 0, 2, 2, 2, 0}));
  const int mark = ERROR_ask_log_count();
  EXPECT_EQ(OPTCRV_reset_corners_of_curve_on_sheet(0, 2, kCornerTols, 0, 0, s.s), 1);
  EXPECT_TRUE(logged_since(mark, "tc is missing."));
  EXPECT_EQ(OPTCRV_reset_corners_of_curve_on_sheet(0, 2, kCornerTols, entity.tag, 0, nullptr), 1);
  EXPECT_TRUE(logged_since(mark, "discrete_tc is not available as expected."));
}
