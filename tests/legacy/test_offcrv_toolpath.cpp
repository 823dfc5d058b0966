// The rough planar offset of the block's top rectangle: outward by 5 as four
// lines (version 2000) or one joined curve (1900), with fillets, inward, an
// open edge, and what makes no offset.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "datum_fixtures.h"
#include "document/rm.h"
#include "document/update.h"
#include "fixtures/curve_entity_fixtures.h"
#include "foundry/memory.h"
#include "legacy/offsets/offcrv_toolpath.h"

namespace {

// Calls the rough planar offset directly, without a feature, on the four lines of a 100 by 60
// rectangle at z 40. The Offset helper fixes the start point, tangent, normal and tolerances, and
// turns the returned array into a vector. Results are also kept in a shared list, so that TearDown
// can delete those that are still entities.
class RoughOffset : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    fixtures::MillimetrePart::SetUp();
    const double c[5][3] = {{0, 0, 40}, {100, 0, 40}, {100, 60, 40}, {0, 60, 40}, {0, 0, 40}};
    for (int i = 0; i < 4; ++i) top.push_back(fixtures::line_entity(part, c[i], c[i + 1]));
  }
  void TearDown() override {
    for (tag_t t : made)
      if (RM_is_entity(t)) UPDATE_log_entity_to_delete(t);
    for (tag_t t : top) UPDATE_log_entity_to_delete(t);
    fixtures::MillimetrePart::TearDown();
  }
  // The offset's curves (kept for tear-down) and its code.
  int Offset(std::vector<tag_t> chain, double distance, int side, int open, int trim, int version,
             std::vector<tag_t>* out) {
    double start[3] = {0, 0, 40}, tangent[3] = {1, 0, 0}, normal[3] = {0, 0, 1}, tols[2] = {0.0254, 0.5};
    int count = 0;
    tag_t* curves = nullptr;
    const int code = OFFCRV_toolpath_2d(static_cast<int>(chain.size()), chain.data(), start, tangent, normal, distance,
                                        side, open, trim, tols, version, &count, &curves);
    // The count and pointer start at 0 and null, so a call that sets neither gives an empty
    // vector. Assigning also drops the results of an earlier call. Only the array is freed next;
    // the curve entities live until TearDown.
    out->assign(curves, curves + count);
    SM_free(curves);
    made.insert(made.end(), out->begin(), out->end());
    return code;
  }
  std::vector<tag_t> top, made;
};

TEST_F(RoughOffset, TheTopRectangleOutwardByFive) {
  struct Case {
    int trim, version;
    size_t curves;
    double length;
  };
  // Trim 1 extends the sides to 360 in total, whether they come as four lines or as one joined
  // curve. Trim 2 adds four arcs, 10 pi together. Trim 0 bridges each corner with a straight
  // chord, as from (100, -5) to (105, 0), of length 5 * sqrt(2), so four of them add 20 * sqrt(2).
  for (const Case& c : {Case{1, 2000, 4, 360.0}, Case{1, 1900, 1, 360.0}, Case{2, 2000, 8, 320.0 + 10.0 * M_PI},
                        Case{0, 2000, 8, 320.0 + 20.0 * std::sqrt(2.0)}}) {
    // One number holds both values: trim 2 with version 2000 shows as 22000.
    SCOPED_TRACE(c.trim * 10000 + c.version);
    std::vector<tag_t> out;
    ASSERT_EQ(Offset(top, 5.0, -1, 0, c.trim, c.version, &out), 0);
    ASSERT_EQ(out.size(), c.curves);
    double total = 0.0;
    for (tag_t t : out) total += fixtures::curve_length(t);
    EXPECT_NEAR(total, c.length, 1e-6);
  }
  std::vector<tag_t> lines;
  ASSERT_EQ(Offset(top, 5.0, -1, 0, 1, 2000, &lines), 0);
  // The results follow the order of the input lines, and each side grows by 5 at both ends.
  const double lengths[4] = {110, 70, 110, 70};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(fixtures::curve_length(lines[i]), lengths[i], 1e-6);
  double p[3];
  fixtures::curve_at(lines[0], 0.0, p);
  EXPECT_NEAR(p[0], -5, 1e-9);
  EXPECT_NEAR(p[1], -5, 1e-9);
  EXPECT_NEAR(p[2], 40, 1e-9);
}

TEST_F(RoughOffset, InwardAnOpenEdgeAndNothingLeft) {
  std::vector<tag_t> out;
  ASSERT_EQ(Offset(top, 5.0, 1, 0, 1, 2000, &out), 0);
  double total = 0.0;
  for (tag_t t : out) total += fixtures::curve_length(t);
  // Inward, each side loses 5 at both ends: 100 becomes 90 and 60 becomes 50.
  EXPECT_NEAR(total, 2 * 90 + 2 * 50, 1e-6);
  // The top front edge alone, to its left (into the face).
  ASSERT_EQ(Offset({top[0]}, 5.0, 1, 1, 1, 2000, &out), 0);
  ASSERT_EQ(out.size(), 1u);
  // With no neighbours to meet, the open edge keeps its length of 100 and only moves to y = 5.
  double a[3], b[3];
  fixtures::curve_at(out[0], 0.0, a);
  fixtures::curve_at(out[0], 1.0, b);
  EXPECT_NEAR(a[0], 0, 1e-9);
  EXPECT_NEAR(a[1], 5, 1e-9);
  EXPECT_NEAR(b[0], 100, 1e-9);
  EXPECT_NEAR(b[1], 5, 1e-9);
  // Inward past half the width nothing is left.
  EXPECT_EQ(Offset(top, 31.0, 1, 0, 1, 2000, &out), 1395038);
  // Half of 60 is 30, so 31 makes the long sides pass each other. The empty chain below gives the
  // same code.
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(Offset({}, 5.0, 1, 0, 1, 2000, &out), 1395038);
}

}  // namespace
