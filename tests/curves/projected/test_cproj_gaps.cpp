// Gaps between projected curves: the listing over a section's input loops
// (lines with gaps, a closed loop and its closing gap, all outputs closed,
// the trace-curve search), and the gap candidates between the chains of one
// group: segment ordering, positions along the input curve, the shortest
// end connections.

#include <gtest/gtest.h>

#include "cproj_test_support.h"

#include <cmath>
#include <vector>

#include "curves/projected/cproj_curve_tools.h"
#include "curves/projected/cproj_gaps.h"
#include "curves/projected/cproj_postprocess.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/update.h"
#include "fixtures/curve_entity_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_faults.h"
#include "fixtures/kernel_fixtures.h"
#include "fixtures/section_fixtures.h"
#include "foundry/om.h"
#include "numerics/vec3.h"
#include "shapeutil/constraint_face.h"

using Vorn::Math::Point3;
using Vorn::Math::Vector3;

namespace cproj_gaps_test {

// Puts input curves into a section, pairs them with hand-made projected pieces, and compares the
// gaps listed for them with known ends and distances. The CprojGaps fixture holds one settings
// record for a projection straight down onto the plane z = 0, and its Gaps helper passes that
// record to the listing. Tests change the record to reach other branches, so a changed field stays
// in force until it is put back. Further tests call the segment sorting, the section's loops, the
// position on the input curve and the closure check directly, some of them on faces of a block or
// a cylinder.
constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

class CprojGaps : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    // The base set-up comes first because the plane is made in its part. A fatal failure inside it
    // would return from that function alone, so the wrapper stops this one as well.
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    // Identity axes at the origin make this the plane z = 0, where most of the projected pieces
    // lie.
    const double origin[3] = {0, 0, 0}, rows[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    ASSERT_EQ(ES_create_plane(part, origin, rows, &plane), 0);
    UPDATE_log_entity_to_delete(plane);
    // The defaults go in before the fields below, which they would otherwise overwrite.
    CPROJ_init_data(&data);
    data.projection_type = CPROJ_along_vector;
    data.proj_vec[0] = data.proj_vec[1] = 0.0;
    data.proj_vec[2] = -1.0;
    data.multiplicity = 1;
  }
  tag_t Line(Point3 a, Point3 b) { return cproj_test::LoggedLine(part, a, b); }
  // Arc of the radius about (0, 0, z) between the angles in degrees.
  tag_t Arc(double z, double radius, double a0, double a1) {
    // The height comes first and the radius second: Arc(0, 10, 0, 300) has radius 10 at z = 0.
    return cproj_test::LoggedArc(part, {0, 0, z}, radius, a0 * kDeg, a1 * kDeg);
  }
  // Adds the curves in the order given and logs the section for deletion, so tests can use the tag
  // without cleaning up.
  tag_t Section(std::initializer_list<tag_t> inputs) {
    Vorn::SC_section* section = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
    EXPECT_NE(section, nullptr);
    for (tag_t t : inputs) EXPECT_EQ(SC_section_add_input(section, t), 0);
    const tag_t tag = OM_ask_object_tag(section);
    UPDATE_log_entity_to_delete(tag);
    return tag;
  }
  // Expects code 0 unless told otherwise, so an empty list in the tests below means that no gap
  // was found, not that the call failed.
  std::vector<CPROJ_gap_info_s> Gaps(tag_t section, const std::vector<CPROJ_project_curve_s>& curves,
                                     const std::vector<tag_t>& trace = {}, int expect_code = 0) {
    std::vector<CPROJ_gap_info_s> gaps;
    EXPECT_EQ(CPROJ_get_all_gaps_from_projected_curves(section, &data, trace, curves, gaps), expect_code);
    return gaps;
  }

  CPROJ_data_s data{};
  tag_t plane = 0;
};

using cproj_test::ExpectPoint;

// --- the listing ----------------------------------------------------------------

TEST_F(CprojGaps, NoSectionOrHiddenNormalGivesNoGaps) {
  const tag_t input = Line({0, 0, 10}, {30, 0, 10});
  const tag_t section = Section({input});
  const std::vector<CPROJ_project_curve_s> pieces = {{plane, input, Line({0, 0, 0}, {10, 0, 0})},
                                                     {plane, input, Line({12, 0, 0}, {30, 0, 0})}};
  // A zero section tag is accepted and gives an empty list.
  EXPECT_TRUE(Gaps(0, pieces).empty());
  data.projection_type = CPROJ_hidden_normal;
  EXPECT_TRUE(Gaps(section, pieces).empty());
  data.projection_type = CPROJ_along_vector;
  EXPECT_TRUE(Gaps(section, {}).empty());
  // The same pieces give their gap from x = 10 to x = 12 once section, type and curves are all in
  // place, so the empty lists above come from the conditions and not from the geometry.
  EXPECT_EQ(Gaps(section, pieces).size(), 1u);
}

TEST_F(CprojGaps, LinesWithGapsInInputOrder) {
  // One input line above the plane; its projection broken in three places,
  // the pieces listed out of order. The joint at x = 20 is closed.
  const tag_t input = Line({0, 0, 10}, {50, 0, 10});
  const tag_t section = Section({input});
  const tag_t p1 = Line({0, 0, 0}, {10, 0, 0}), p2 = Line({12, 0, 0}, {20, 0, 0}), p3 = Line({20, 0, 0}, {30, 0, 0});
  const tag_t p4 = Line({45, 0, 0}, {33, 0, 0});  // runs against the input
  // The pieces are listed as p3, p1, p4, p2, so the gaps can come out in order only by following
  // the input line.
  const std::vector<CPROJ_project_curve_s> pieces = {
      {plane, input, p3}, {plane, input, p1}, {plane, input, p4}, {plane, input, p2}};
  const std::vector<CPROJ_gap_info_s> gaps = Gaps(section, pieces);
  ASSERT_EQ(gaps.size(), 2u);
  EXPECT_EQ(gaps[0].start.curve.output_curve, p1);
  // The index is the piece's place in the list passed in, counted from 0: p1 is the second entry.
  EXPECT_EQ(gaps[0].start.index, 1);
  EXPECT_EQ(gaps[0].end.curve.output_curve, p2);
  ExpectPoint(gaps[0].start_point, 10, 0, 0);
  ExpectPoint(gaps[0].end_point, 12, 0, 0);
  EXPECT_NEAR(gaps[0].distance, 2.0, 1e-9);
  // p1 is 10 long but the tangent has length 1, so this listing gives unit tangents.
  EXPECT_NEAR(gaps[0].start_tangent.x, 1.0, 1e-12);
  EXPECT_EQ(gaps[1].start.curve.output_curve, p3);
  EXPECT_EQ(gaps[1].end.curve.output_curve, p4);
  ExpectPoint(gaps[1].end_point, 33, 0, 0);
  // p4 runs from x = 45 to x = 33, so its near end is its end point. The tangent keeps the curve's
  // own direction, against the gap; it is not turned here.
  EXPECT_NEAR(gaps[1].end_tangent.x, -1.0, 1e-12);
  EXPECT_NEAR(gaps[1].distance, 3.0, 1e-9);
  // Closer than the threshold: no gap.
  const std::vector<CPROJ_project_curve_s> near = {{plane, input, p1},
                                                   {plane, input, Line({10 + data.distance_tolerance / 2, 0, 0},
                                                                       {20, 0, 0})}};
  EXPECT_TRUE(Gaps(section, near).empty());
}

TEST_F(CprojGaps, ClosedLoopAndItsClosingGap) {
  // A full circle at z = 10, so the input loop is closed and its projection is expected to close
  // too.
  const tag_t circle = Arc(10, 10, 0, 360);
  const tag_t section = Section({circle});
  // One projected piece short of closing: the closing gap from its start to
  // its end.
  const tag_t most = Arc(0, 10, 0, 300);
  std::vector<CPROJ_gap_info_s> gaps = Gaps(section, {{plane, circle, most}});
  ASSERT_EQ(gaps.size(), 1u);
  EXPECT_EQ(gaps[0].start.curve.output_curve, most);
  EXPECT_EQ(gaps[0].end.curve.output_curve, most);
  ExpectPoint(gaps[0].start_point, 10, 0, 0);
  ExpectPoint(gaps[0].end_point, 10 * std::cos(300 * kDeg), 10 * std::sin(300 * kDeg), 0);
  // The missing 60 degrees span a chord of 2 * 10 * sin(30 degrees) = 10.
  EXPECT_NEAR(gaps[0].distance, 10.0, 1e-7);
  // Along a vector in the loop's plane the projection does not close again.
  data.proj_vec[0] = 1.0;
  // The direction is now +x, which lies in the plane of the circle: seen that way the loop
  // flattens to a line.
  data.proj_vec[2] = 0.0;
  EXPECT_TRUE(Gaps(section, {{plane, circle, most}}).empty());
  // The settings are shared, so the downward direction has to be restored for the calls that
  // follow.
  data.proj_vec[0] = 0.0;
  data.proj_vec[2] = -1.0;
  // Two pieces: the gap between them and the one back to the first, each
  // between the nearest pair of ends.
  const tag_t a = Arc(0, 10, 10, 170), b = Arc(0, 10, 190, 340);
  // b is passed first, yet the gaps start from a, which comes first along the circle.
  gaps = Gaps(section, {{plane, circle, b}, {plane, circle, a}});
  ASSERT_EQ(gaps.size(), 2u);
  // The chord across the 20 degrees from 170 to 190, about 3.47.
  const double chord = 2 * 10 * std::sin(10 * kDeg);
  EXPECT_EQ(gaps[0].start.curve.output_curve, a);
  EXPECT_EQ(gaps[0].end.curve.output_curve, b);
  ExpectPoint(gaps[0].start_point, 10 * std::cos(170 * kDeg), 10 * std::sin(170 * kDeg), 0);
  EXPECT_NEAR(gaps[0].distance, chord, 1e-7);
  EXPECT_EQ(gaps[1].start.curve.output_curve, b);
  EXPECT_EQ(gaps[1].end.curve.output_curve, a);
  // The way back to a also joins the nearest ends, which are again those at 190 and 170 degrees.
  // The opening from 340 to 10 degrees is wider: 2 * 10 * sin(15 degrees) = 5.18.
  EXPECT_NEAR(gaps[1].distance, chord, 1e-7);
  // Outputs that all close into loops have no gap.
  EXPECT_TRUE(Gaps(section, {{plane, circle, Arc(0, 10, 0, 360)}}).empty());
  // Neither half closes alone, but the two meet at both ends and count as one loop.
  EXPECT_TRUE(Gaps(section, {{plane, circle, Arc(0, 10, 0, 180)}, {plane, circle, Arc(0, 10, 180, 360)}}).empty());
}

TEST_F(CprojGaps, PiecesOfNoInputGroupAreNotSearched) {
  // The stray line is not added to the section; its pieces are 10 apart and would otherwise give a
  // gap.
  const tag_t input = Line({0, 0, 10}, {50, 0, 10}), stray = Line({0, 5, 10}, {50, 5, 10});
  const tag_t section = Section({input});
  const std::vector<CPROJ_project_curve_s> pieces = {{plane, stray, Line({0, 5, 0}, {10, 5, 0})},
                                                     {plane, stray, Line({20, 5, 0}, {30, 5, 0})}};
  EXPECT_TRUE(Gaps(section, pieces).empty());
}

TEST_F(CprojGaps, BothWaysDropsRepeatsFirst) {
  const tag_t input = Line({0, 0, 10}, {50, 0, 10});
  const tag_t section = Section({input});
  // Covers the same stretch as p1 in the opposite direction, so a repeat has to be recognised
  // whichever way it runs.
  const tag_t p1 = Line({0, 0, 0}, {10, 0, 0}), p1_again = Line({10, 0, 0}, {0, 0, 0});
  const tag_t p2 = Line({15, 0, 0}, {50, 0, 0});
  data.multiplicity = 2;
  const std::vector<CPROJ_gap_info_s> gaps =
      Gaps(section, {{plane, input, p1}, {plane, input, p2}, {plane, input, p1_again}});
  // What remains is p1 and p2, with the gap from x = 10 to x = 15.
  ASSERT_EQ(gaps.size(), 1u);
  EXPECT_NEAR(gaps[0].distance, 5.0, 1e-9);
}

TEST_F(CprojGaps, OtherProjectionsListTheShortestLinksBetweenChains) {
  data.projection_type = CPROJ_toward_point;
  const tag_t input = Line({0, 0, 10}, {100, 0, 10});
  const tag_t section = Section({input});
  // Three chains: [0,10]+[10,20], [23,30], [40,50]: links of 3 and 10 (not
  // the 20 from the first to the last).
  const tag_t a = Line({0, 0, 0}, {10, 0, 0}), b = Line({10, 0, 0}, {20, 0, 0});
  const tag_t c = Line({23, 0, 0}, {30, 0, 0}), d = Line({40, 0, 0}, {50, 0, 0});
  const std::vector<CPROJ_gap_info_s> gaps =
      Gaps(section, {{plane, input, d}, {plane, input, a}, {plane, input, c}, {plane, input, b}});
  // Three chains need two links to connect. The candidates are 3 (20 to 23), 10 (30 to 40) and 20
  // (20 to 40), and the longest is not needed.
  ASSERT_EQ(gaps.size(), 2u);
  EXPECT_NEAR(gaps[0].distance, 3.0, 1e-9);
  EXPECT_EQ(gaps[0].start.curve.output_curve, b);
  EXPECT_EQ(gaps[0].end.curve.output_curve, c);
  ExpectPoint(gaps[0].start_point, 20, 0, 0);
  ExpectPoint(gaps[0].end_point, 23, 0, 0);
  EXPECT_NEAR(gaps[1].distance, 10.0, 1e-9);
  // The second link may run either way, so both orders of c and d are accepted.
  const tag_t ends[2] = {gaps[1].start.curve.output_curve, gaps[1].end.curve.output_curve};
  EXPECT_TRUE((ends[0] == c && ends[1] == d) || (ends[0] == d && ends[1] == c));
  // The tangents are the curves' first derivatives, not unitized.
  EXPECT_NEAR(Vorn::Math::length(gaps[1].start_tangent) + Vorn::Math::length(gaps[1].end_tangent), 17.0, 1e-9);
}

TEST_F(CprojGaps, TraceCurveSearch) {
  const tag_t input = Line({0, 0, 10}, {50, 0, 10});
  const tag_t section = Section({input});
  const tag_t trace = Line({0, 0, 0}, {50, 0, 0});
  const tag_t p1 = Line({0, 0, 0}, {10, 0, 0}), p2 = Line({14, 0, 0}, {25, 0, 0});
  // Its midpoint is x = 18 and that of p2 is 19.5, so p2_part comes before p2 although p2 starts
  // earlier, at 14.
  const tag_t p2_part = Line({16, 0, 0}, {20, 0, 0});  // overlaps p2
  const tag_t p3 = Line({40, 0, 0}, {27, 0, 0});
  const std::vector<CPROJ_gap_info_s> gaps =
      Gaps(section, {{plane, input, p3}, {plane, input, p2_part}, {plane, input, p1}, {plane, input, p2}}, {trace});
  // In trace order (by midpoints) p1, p2_part, p2, p3; p2_part and p2
  // overlap. Each gap leaves a curve at its exit end and reaches the next
  // at its entry end.
  ASSERT_EQ(gaps.size(), 2u);
  // The first gap therefore runs from 10 to 16, not to p2's start at 14; the overlap of the next
  // two pieces gives no gap.
  EXPECT_EQ(gaps[0].start.curve.output_curve, p1);
  EXPECT_EQ(gaps[0].end.curve.output_curve, p2_part);
  ExpectPoint(gaps[0].start_point, 10, 0, 0);
  ExpectPoint(gaps[0].end_point, 16, 0, 0);
  EXPECT_EQ(gaps[1].start.curve.output_curve, p2);
  EXPECT_EQ(gaps[1].end.curve.output_curve, p3);
  ExpectPoint(gaps[1].start_point, 25, 0, 0);
  ExpectPoint(gaps[1].end_point, 27, 0, 0);
  // p3 runs from 40 to 27, so the trace enters it at its end point; the tangent there still
  // follows p3 itself.
  EXPECT_NEAR(gaps[1].end_tangent.x, -1.0, 1e-12);
  // A zero trace curve: nothing.
  EXPECT_TRUE(Gaps(section, {{plane, input, p1}, {plane, input, p2}}, {0}).empty());
}

// --- the candidates --------------------------------------------------------------

TEST_F(CprojGaps, SortAndGroupSegments) {
  // Builds one record from the fields that the sorting looks at or has to carry along; target 1
  // and input 2 are the same in each.
  auto rec = [](int group, double position, tag_t output, int index) {
    CPROJ_grouped_segment_s s;
    CPROJ_initialize_grouped_segment(&s);
    s.group = group;
    s.position = position;
    s.segment.curve = {1, 2, output};
    s.segment.index = index;
    return s;
  };
  std::vector<std::vector<CPROJ_grouped_segment_s>> chains;
  ASSERT_EQ(CPROJ_sort_and_group_segments({}, chains), 0);
  EXPECT_TRUE(chains.empty());
  // The records come with group 1 first and hold two repeats: an exact one in group 1, and 0.125
  // against 0.1250000001 in group 0, which differ only in the tenth decimal.
  ASSERT_EQ(CPROJ_sort_and_group_segments({rec(1, 0.5, 30, 2), rec(0, 7.25, 31, 0), rec(0, 0.125, 32, 1),
                                           rec(1, 0.5, 30, 2), rec(0, 0.1250000001, 32, 1)},
                                          chains),
            0);
  ASSERT_EQ(chains.size(), 2u);
  ASSERT_EQ(chains[0].size(), 2u);  // the repeats collapse, to eight decimals
  EXPECT_EQ(chains[0][0].segment.curve.output_curve, 32u);
  // The position that remains is 0.125 itself; the difference of 1e-10 would fail this comparison.
  EXPECT_DOUBLE_EQ(chains[0][0].position, 0.125);
  EXPECT_EQ(chains[0][1].segment.curve.output_curve, 31u);
  ASSERT_EQ(chains[1].size(), 1u);
  // Group 1 was listed first but comes out second, so the chains follow the group number.
  EXPECT_EQ(chains[1][0].group, 1);
  EXPECT_EQ(chains[1][0].segment.index, 2);
  EXPECT_EQ(chains[1][0].segment.curve.target, 1u);
}

TEST_F(CprojGaps, SectionLoopCurves) {
  const tag_t a = Line({0, 0, 0}, {10, 0, 0}), b = Line({10, 0, 0}, {10, 10, 0}), c = Line({50, 0, 0}, {60, 0, 0});
  std::vector<CPROJ_curve_group_s> groups;
  // c is added between a and b but touches neither, while a and b meet at (10, 0, 0). The loops
  // are thus found by contact, not by neighbours in the input list.
  ASSERT_EQ(CPROJ_ask_section_loop_curves(Section({a, c, b}), groups), 0);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].curves.size(), 2u);
  EXPECT_EQ(groups[1].curves.size(), 1u);
  EXPECT_EQ(groups[1].curves[0], c);
  EXPECT_EQ(CPROJ_ask_section_loop_curves(0, groups), CPROJ_ERR_no_section);
  // A line is a valid tag but not a section, and it gets the same code as the zero tag.
  EXPECT_EQ(CPROJ_ask_section_loop_curves(a, groups), CPROJ_ERR_no_section);
  // The two groups found earlier are gone, so a failing call empties the list.
  EXPECT_TRUE(groups.empty());
}

TEST_F(CprojGaps, PositionOnTheInputCurve) {
  const tag_t input = Line({0, 0, 10}, {50, 0, 10});
  const tag_t piece = Line({20, 0, 0}, {30, 0, 0});
  double position = -1;
  // The midpoint of the piece, x = 25, is taken back along the projection direction to the input
  // line above it.
  ASSERT_EQ(CPROJ_ask_position_on_input_curve(piece, input, plane, &data, &position), 0);
  EXPECT_NEAR(position, 0.5, 1e-9);  // x = 25 on a line of parameter 0 to 1
  // Along the plane's normal.
  data.projection_type = CPROJ_along_face_normals;
  ASSERT_EQ(CPROJ_ask_position_on_input_curve(piece, input, plane, &data, &position), 0);
  EXPECT_NEAR(position, 0.5, 1e-9);
  // A target that gives no direction; an input beside the line.
  EXPECT_EQ(CPROJ_ask_position_on_input_curve(piece, input, input, &data, &position), CPROJ_ERR_reference_not_loaded);
  // The output is set to 0 on failure, so the earlier 0.5 does not survive.
  EXPECT_EQ(position, 0.0);
  data.projection_type = CPROJ_along_vector;
  // The vertical line through (25, 0) passes this curve at a distance of 3 in y.
  const tag_t beside = Line({0, 3, 10}, {50, 3, 10});
  EXPECT_EQ(CPROJ_ask_position_on_input_curve(piece, beside, plane, &data, &position), CPROJ_ERR_line_misses_input);
  // x and y are already 0, so this leaves a vector with no direction. It takes effect because the
  // type was set back to along-vector above.
  data.proj_vec[2] = 0.0;
  EXPECT_EQ(CPROJ_ask_position_on_input_curve(piece, input, plane, &data, &position), CPROJ_ERR_zero_vector);
}

// Adds nothing to the block fixture; the separate name puts these tests into a suite of their own.
class CprojGapsOnABlock : public section_tests::BlockPart {};

TEST_F(CprojGapsOnABlock, PositionAlongAFaceNormalAndKernelFaults) {
  // The block's top face is z = 40; the input runs above it.
  const double a[3] = {0, 30, 60}, b[3] = {100, 30, 60}, c[3] = {40, 30, 40}, d[3] = {60, 30, 40};
  // These lines are made directly in the part, so unlike those from the Line helper they have to
  // be logged here.
  const tag_t input = fixtures::line_entity(part, a, b), piece = fixtures::line_entity(part, c, d);
  UPDATE_log_entity_to_delete(input);
  UPDATE_log_entity_to_delete(piece);
  // This fixture has no shared settings record, so the test fills its own.
  CPROJ_data_s data;
  CPROJ_init_data(&data);
  data.projection_type = CPROJ_along_face_normals;
  const tag_t top = Tag(block.face("top"));
  double position = -1;
  ASSERT_EQ(CPROJ_ask_position_on_input_curve(piece, input, top, &data, &position), 0);
  // The piece runs from x = 40 to x = 60, so its midpoint is 50 on an input from 0 to 100.
  EXPECT_NEAR(position, 0.5, 1e-9);
  const int failed = fixtures::fail_each_kernel_call([&] {
    double p = 0;
    const int code = CPROJ_ask_position_on_input_curve(piece, input, top, &data, &p);
    // A run may get past a failed kernel call and still return 0; the position then has to be
    // right all the same.
    if (code == 0) {
      EXPECT_NEAR(p, 0.5, 1e-9);
    }
    return code;
  });
  // Shows that faults did reach the call; at zero the loop would have tested the good path alone.
  EXPECT_GT(failed, 0);
}

TEST_F(CprojGapsOnABlock, ClosureCheckAgainstOnePlanarFace) {
  // A circle above the block in a horizontal plane.
  const tag_t circle = cproj_test::LoggedArc(part, {50, 30, 60}, 10, 0, 2 * kPi);
  const double down[3] = {0, 0, -1};
  // Keeps circle, direction and type fixed, so the answers differ by the target face alone.
  auto check = [&](tag_t target) {
    return CPROJ_input_needs_closure_check(circle, CPROJ_tag_set{target}, down, CPROJ_along_face_normals);
  };
  EXPECT_TRUE(check(Tag(block.face("top"))));
  // The normal of this face lies in the plane of the circle, so along it the circle flattens to a
  // segment and there is no loop to close.
  EXPECT_FALSE(check(Tag(block.face("front"))));  // seen edge-on
  EXPECT_FALSE(check(Tag(block.face("left"))));
  // The planar normals point out of the block.
  double n[3] = {0, 0, 0};
  // Asked with the kernel's own face tags, whereas the closure check above takes the tags made by
  // Tag.
  ASSERT_TRUE(CONSTRAINT_ask_planar_face_normal(static_cast<tag_t>(block.kernel.face("bottom")), n));
  EXPECT_NEAR(n[2], -1.0, 1e-12);
  ASSERT_TRUE(CONSTRAINT_ask_planar_face_normal(static_cast<tag_t>(block.kernel.face("right")), n));
  EXPECT_NEAR(n[0], 1.0, 1e-12);
  // A body and a curve are not faces; the answer is false and not an error code.
  EXPECT_FALSE(CONSTRAINT_ask_planar_face_normal(static_cast<tag_t>(block.kernel.body), n));
  EXPECT_FALSE(CONSTRAINT_ask_planar_face_normal(circle, n));
}

TEST_F(CprojGapsOnABlock, ClosureCheckAgainstACurvedFace) {
  const fixtures::ReferencedBody cylinder = fixtures::reference_body(fixtures::make_cylinder(10, 20));
  const tag_t circle = cproj_test::LoggedArc(part, {0, 0, 60}, 5, 0, 2 * kPi);
  const double down[3] = {0, 0, -1};
  double n[3];
  // Confirms that the side face has no single planar normal, which the closure check below depends
  // on.
  EXPECT_FALSE(CONSTRAINT_ask_planar_face_normal(static_cast<tag_t>(cylinder.kernel.face("side")), n));
  // Not planar: the closing gap is asked for.
  EXPECT_TRUE(CPROJ_input_needs_closure_check(circle, CPROJ_tag_set{Tag(cylinder.face("side"))}, down,
                                              CPROJ_along_face_normals));
}

}  // namespace cproj_gaps_test
