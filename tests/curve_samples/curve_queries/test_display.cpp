// Temporary display of vectors, points, side vectors and curves.

#include "document/es.h"
#include "fixtures/curve_sample_fixtures.h"
#include "curve_samples/optcrv_queries.h"
#include "visual/flush.h"
#include "visual/temp_display.h"

using namespace sampletest;

namespace {

// Collects what is drawn so that a test can compare it item by item. The recorded items and the
// flush count outlast a single test, so both are cleared before each one, after the base class has
// set up the part.
class DisplayTest : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    fixtures::MillimetrePart::SetUp();
    DSS_TEMP_TEST_reset();
    DSS_TEMP_TEST_reset_flush_count();
  }
  void TearDown() override {
    // Clears the recorded items while the part still exists; the base class comes last.
    DSS_TEMP_TEST_reset();
    fixtures::MillimetrePart::TearDown();
  }
  const std::vector<Vorn::Display::TempItem>& items() const { return DSS_TEMP_TEST_ask_items(); }
};

}  // namespace

TEST_F(DisplayTest, VectorsAndPoints) {
  const double p[3] = {1, 2, 3}, v[3] = {0, 2, 0};
  OPTCRV_display_3d_vec(p, v, 5);
  ASSERT_EQ(items().size(), 1u);
  EXPECT_EQ(items()[0].kind, "polyline");
  EXPECT_EQ(items()[0].context, 2);
  EXPECT_EQ(items()[0].color, 5);
  // The end is the point plus the vector as given, 2 + 2 = 4 in y, without scaling to unit length.
  EXPECT_EQ(items()[0].reals, (std::vector<double>{1, 2, 3, 1, 4, 3}));
  OPTCRV_display_3d_pt(p, 0, 6);
  EXPECT_EQ(items()[1].kind, "markers");
  OPTCRV_display_3d_pt(p, 1, 6);
  // Kind 1 draws a line of length 1 along z from the point.
  EXPECT_EQ(items()[2].reals, (std::vector<double>{1, 2, 3, 1, 2, 4}));
  // One flush for each of the three calls so far.
  EXPECT_EQ(DSS_TEMP_TEST_ask_flush_count(), 3);
  // Kind 2 is a point entity of the work part, not temporary graphics.
  OPTCRV_display_3d_pt(p, 2, 7);
  EXPECT_EQ(items().size(), 3u);
}

TEST_F(DisplayTest, SideVectorsOfSamples) {
  SampleSpec spec;
  spec.points = {{0, 0, 0}, {1, 0, 0}};
  spec.side_vectors = 2;
  SampleOwner s(make_sample(spec));
  s->side_info_2[0] = s->side_info_2[1] = Vector3{0, 1, 0};
  OPTCRV_curvsamp_display_side_info_2(s.s, 2.0, 1);
  ASSERT_EQ(items().size(), 2u);
  // The side vector (0, 1, 0) is drawn at twice its length from the second point.
  EXPECT_EQ(items()[1].reals, (std::vector<double>{1, 0, 0, 1, 2, 0}));
  // Mapped by a shift of 5 in x (transposed from a column layout).
  const double shift[16] = {1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  OPTCRV_curvsamp_display_side_info_2_x(s.s, shift, 'l', 1.0, 1);
  ASSERT_EQ(items().size(), 4u);
  // The shift moves the point from x = 1 to 6 but leaves the direction alone, so the line still
  // runs one unit in y.
  EXPECT_EQ(items()[3].reals, (std::vector<double>{6, 0, 0, 6, 1, 0}));
  expect_raise("The side info requested are not available.",
               [&] { OPTCRV_curvsamp_display_side_info_1(nullptr, 1.0, 1); });
  SampleOwner bare(make_sample({{0, 0, 0}, {1, 0, 0}}));
  // A sample without side vectors raises the same message as no sample at all.
  expect_raise("The side info requested are not available.",
               [&] { OPTCRV_curvsamp_display_side_info_1(bare.s, 1.0, 1); });
}

TEST_F(DisplayTest, Curves) {
  CurveEntity arc(arc_curve(5, 0, kPi));
  OPTCRV_display_curve(arc.tag, 4);
  ASSERT_EQ(items().size(), 2u);
  EXPECT_EQ(items()[0].kind, "curves");
  // Besides the curve, a unit line along z is drawn at its start (5, 0, 0).
  EXPECT_EQ(items()[1].reals, (std::vector<double>{5, 0, 0, 5, 0, 1}));
  OPTCRV_display_curve(0, 4);
  // A zero tag is ignored and adds no item.
  EXPECT_EQ(items().size(), 2u);
}
