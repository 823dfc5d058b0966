// Datum axis entities: end points, display points, flags, transforms and roll-back.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "shapes_checks.h"
#include "test_constants.h"

using namespace shapestest;

namespace {

using test_constants::kNaN;

// Datum axes are made by tag, changed through their setters and read back, so the tests check what
// the entity stores rather than what a call claims to have done. A snapshot gathers the ends, the
// shown points, the resize distances, the flags and the index. Tests of refused input and of undo
// take one before the calls and compare it with another afterwards. The shown points are stored
// apart from the ends: a new resize distance reaches them at the next display update, while
// setting new ends refreshes them at once.
struct AxisState {
  double ends[6], shown[6], resized[2];
  logical fixed, sop;
  int index;
  // The point arrays are compared byte for byte, so 0.0 and -0.0 count as different there, while
  // the distances use ordinary equality. Comparing field by field keeps any padding in the struct
  // out of the result.
  bool operator==(const AxisState& o) const {
    return std::memcmp(ends, o.ends, sizeof ends) == 0 && std::memcmp(shown, o.shown, sizeof shown) == 0 &&
           resized[0] == o.resized[0] && resized[1] == o.resized[1] && fixed == o.fixed && sop == o.sop &&
           index == o.index;
  }
};

// Uses EXPECT rather than ASSERT because gtest's fatal checks need a function returning void. A
// failed ask is reported and the remaining ones still run.
AxisState ReadAxis(tag_t axis) {
  AxisState s{};
  EXPECT_EQ(DAXIS_ask_end_points(axis, s.ends, s.ends + 3), 0);
  EXPECT_EQ(DAXIS_ask_display_points(axis, s.shown, s.shown + 3), 0);
  EXPECT_EQ(DAXIS_ask_resized_distance_at_start(axis, &s.resized[0]), 0);
  EXPECT_EQ(DAXIS_ask_resized_distance_at_end(axis, &s.resized[1]), 0);
  EXPECT_EQ(DAXIS_ask_fixed_flag(axis, &s.fixed), 0);
  EXPECT_EQ(DAXIS_ask_sop_ai_axis(axis, &s.sop), 0);
  EXPECT_EQ(DAXIS_ask_axis_index(axis, &s.index), 0);
  return s;
}

TEST(DatumAxis, CreateAnswersPointAndUnitDirection) {
  struct Case {
    double start[3], end[3], direction[3];
  };
  const double r = 1.0 / std::sqrt(3.0);
  // The third case is the 3-4-5 triangle: the ends differ by (3, 4, 0), length 5, so the direction
  // is (0.6, 0.8, 0). The last has ends only about 1.7e-6 apart, which must still be accepted as
  // an axis.
  const std::vector<Case> cases = {
      {{0, 0, 0}, {10, 0, 0}, {1, 0, 0}},
      {{1, 2, 3}, {1, 2, -4}, {0, 0, -1}},
      {{-5, 5, 0}, {-2, 9, 0}, {0.6, 0.8, 0}},
      {{1, 1, 1}, {1 + 1e-6, 1 + 1e-6, 1 + 1e-6}, {r, r, r}},
  };
  ASSERT_FALSE(cases.empty());
  for (const Case& c : cases) {
    tag_t axis = DAXIS_create_doubles(3, 1, c.start, c.end);
    ASSERT_NE(axis, NULL_TAG);
    EXPECT_TRUE(DAXIS_is_daxis(axis));
    EXPECT_FALSE(DPLANE_is_dplane(axis));
    EXPECT_EQ(SHAPES_ask_entity_type(axis), SHAPES_type_datum_axis);
    double p[3], d[3];
    ASSERT_EQ(DAXIS_ask_point(axis, p), 0);
    ASSERT_EQ(DAXIS_ask_direction(axis, d), 0);
    // Tolerance 0: the start point comes back exactly as given, while the direction is computed
    // and gets 1e-9.
    EXPECT_VEC_NEAR(p, c.start, 0);
    EXPECT_VEC_NEAR(d, c.direction, 1e-9);
    AxisState s = ReadAxis(axis);
    EXPECT_VEC_NEAR(s.ends + 3, c.end, 0);
    // With no resize distance set, the display runs exactly from end to end.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s.shown[i], s.ends[i]);
    EXPECT_EQ(s.index, 0);
    EXPECT_FALSE(s.fixed);
  }
}

TEST(DatumAxis, ResizedDistancesLengthenTheDisplayOnUpdate) {
  const double s0[3] = {0, 0, 0}, e0[3] = {10, 0, 0};
  tag_t axis = DAXIS_create_doubles(3, 1, s0, e0);
  ASSERT_EQ(DAXIS_set_resized_distance_at_start(axis, 5.0), 0);
  ASSERT_EQ(DAXIS_set_resized_distance_at_end(axis, 2.0), 0);
  AxisState s = ReadAxis(axis);
  EXPECT_EQ(s.shown[0], 0.0);  // not yet refreshed
  ASSERT_EQ(DAXIS_update_display_points(axis), 0);
  s = ReadAxis(axis);
  // Each distance pushes its own end outward along the axis: 0 - 5 = -5 at the start and 10 + 2 =
  // 12 at the end.
  const double shownStart[3] = {-5, 0, 0}, shownEnd[3] = {12, 0, 0};
  EXPECT_VEC_NEAR(s.shown, shownStart, 1e-12);
  EXPECT_VEC_NEAR(s.shown + 3, shownEnd, 1e-12);
  EXPECT_VEC_NEAR(s.ends, s0, 0);
  // Moving the ends keeps the distances.
  const double s1[3] = {0, 0, 1}, e1[3] = {0, 0, 5};
  // No display update is called after this. The axis now runs along Z from 1 to 5, so the kept
  // distances give 1 - 5 = -4 and 5 + 2 = 7.
  ASSERT_EQ(DAXIS_set_end_points(axis, s1, e1), 0);
  s = ReadAxis(axis);
  const double shownStart1[3] = {0, 0, -4}, shownEnd1[3] = {0, 0, 7};
  EXPECT_VEC_NEAR(s.shown, shownStart1, 1e-12);
  EXPECT_VEC_NEAR(s.shown + 3, shownEnd1, 1e-12);
  EXPECT_EQ(s.resized[0], 5.0);
  EXPECT_EQ(s.resized[1], 2.0);
}

TEST(DatumAxis, TransformMapsBothEnds) {
  // Quarter turn about Z, then a move by (1, 2, 3).
  const double m[16] = {0, -1, 0, 1, 1, 0, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1};
  const double s0[3] = {0, 0, 0}, e0[3] = {10, 0, 0};
  tag_t axis = DAXIS_create_doubles(3, 1, s0, e0);
  ASSERT_EQ(DAXIS_transform(axis, m), 0);
  double s[3], e[3], d[3];
  DAXIS_ask_end_points(axis, s, e);
  DAXIS_ask_direction(axis, d);
  // The translation sits in the fourth column: (10, 0, 0) turns to (0, 10, 0) and then moves to
  // (1, 12, 3). The direction turns but does not shift.
  const double es[3] = {1, 2, 3}, ee[3] = {1, 12, 3}, ed[3] = {0, 1, 0};
  EXPECT_VEC_NEAR(s, es, 1e-12);
  EXPECT_VEC_NEAR(e, ee, 1e-12);
  EXPECT_VEC_NEAR(d, ed, 1e-12);
  const AxisState before = ReadAxis(axis);
  // The linear part is zero, so both ends would land on (1, 2, 3) and leave no direction. The call
  // must refuse and keep the old axis.
  const double flat[16] = {0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 1};
  EXPECT_EQ(DAXIS_transform(axis, flat), SHAPES_ERR_degenerate);
  EXPECT_TRUE(ReadAxis(axis) == before);
}

TEST(DatumAxis, RefusedCallsWriteNothing) {
  const double s0[3] = {1, 1, 1}, e0[3] = {1, 1, 4}, nan[3] = {kNaN, 0, 0};
  // 1e-11 from the start point counts as coincident, though the ends are not equal.
  const double near[3] = {1, 1, 1 + 1e-11};
  EXPECT_EQ(DAXIS_create_doubles(3, 1, s0, s0), NULL_TAG);
  EXPECT_EQ(DAXIS_create_doubles(3, 1, s0, near), NULL_TAG);
  EXPECT_EQ(DAXIS_create_doubles(3, 1, s0, nan), NULL_TAG);
  EXPECT_EQ(DAXIS_create_doubles(3, 1, nullptr, e0), NULL_TAG);

  tag_t axis = DAXIS_create_doubles(3, 1, s0, e0);
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  tag_t plane = DPLANE_create_doubles(3, 1, s0, identity);
  const AxisState before = ReadAxis(axis);
  struct Case {
    const char* name;
    int code, expected;
  };
  // The calls run while this table is being built, in the order written. The snapshot therefore
  // has to be taken above it and compared below it.
  const Case cases[] = {
      {"coincident ends", DAXIS_set_end_points(axis, e0, e0), SHAPES_ERR_degenerate},
      {"NaN end", DAXIS_set_end_points(axis, s0, nan), SHAPES_ERR_not_finite},
      {"null end", DAXIS_set_end_points(axis, s0, nullptr), SHAPES_ERR_null_argument},
      {"index 7", DAXIS_set_axis_index(axis, 7), SHAPES_ERR_bad_value},
      {"index -1", DAXIS_set_axis_index(axis, -1), SHAPES_ERR_bad_value},
      {"NaN distance", DAXIS_set_resized_distance_at_end(axis, kNaN), SHAPES_ERR_not_finite},
      {"plane tag", DAXIS_set_fixed_flag(plane, true), SHAPES_ERR_not_daxis},
      {"null tag", DAXIS_update_display_points(NULL_TAG), SHAPES_ERR_not_daxis},
      {"null output", DAXIS_ask_direction(axis, nullptr), SHAPES_ERR_null_argument},
  };
  for (const Case& c : cases) EXPECT_EQ(c.code, c.expected) << c.name;
  EXPECT_TRUE(ReadAxis(axis) == before);
}

TEST(DatumAxis, UndoMarkRestoresEveryAttribute) {
  const double s0[3] = {0, 0, 0}, e0[3] = {0, 5, 0};
  tag_t axis = DAXIS_create_doubles(3, 1, s0, e0);
  const AxisState before = ReadAxis(axis);
  {
    Mark mark;
    const double s1[3] = {1, 1, 1}, e1[3] = {2, 2, 2};
    ASSERT_EQ(DAXIS_set_end_points(axis, s1, e1), 0);
    ASSERT_EQ(DAXIS_set_resized_distance_at_start(axis, 3.0), 0);
    ASSERT_EQ(DAXIS_set_resized_distance_at_end(axis, 4.0), 0);
    ASSERT_EQ(DAXIS_update_display_points(axis), 0);
    ASSERT_EQ(DAXIS_set_fixed_flag(axis, true), 0);
    ASSERT_EQ(DAXIS_set_axis_index(axis, 2), 0);
    ASSERT_EQ(DAXIS_set_sop_ai_axis(axis, true), 0);
    // Reading the changed state first shows that the setters took effect, so the comparison after
    // the undo cannot pass merely because nothing happened.
    AxisState changed = ReadAxis(axis);
    EXPECT_EQ(changed.index, 2);
    EXPECT_TRUE(changed.fixed && changed.sop);
    ASSERT_EQ(mark.Undo(), 0);
  }
  EXPECT_TRUE(ReadAxis(axis) == before);
}

}  // namespace
