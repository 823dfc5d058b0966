// The nearest of a list of block faces to a point: the nearest face wins,
// the search stops at a face holding the point, the normal is the face's,
// no faces give 1, and each kernel call failing in turn gives an answer
// without a raised error or a list left behind. Points classified against
// faces, the side, gap and decoding tables, the angle limit, the tangent
// point searches and the law helpers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "curve_sample_fixtures.h"
#include "datum_fixtures.h"
#include "kernel_fixtures.h"
#include "laws/modl_law_rd_ini.h"
#include "reckon/bsurface_ops.h"
#include "surfaces/section/flange/sflange_queries.h"
#include "teardown_check.h"
#include "vxengine/vx.h"
#include "vxengine/vx_testing.h"

namespace {

// Runs the flange query functions on a 100 x 60 x 40 mm block and on small hand-built curves, and
// compares them with answers that can be worked out by hand. Most tests walk a table of rows, so a
// new case is usually one more row. Tests that need a flange record open it with
// SFLANGE_init_api_data(0, &d), set the fields the query reads, and close it with
// SFLANGE_init_api_data(1, &d). Curves, sheets and laws that a test makes for one row are released
// before the next row replaces them.
class SflangeQueries : public fixtures::MillimetrePart {};

using sampletest::line_curve;

// The same two faces are passed in both orders. The point (30, 0, 40) is at distance 0 from both,
// so index 0 is expected either way and the normal tells which face was taken: +z with the top
// first, -y with the front first.
TEST_F(SflangeQueries, NearestFaceOfTheBlock) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int top = block.face("top"), front = block.face("front");
  const struct {
    const char* what;
    std::vector<int> faces;
    double point[3];
    int index;
    double closest[3], normal[3];
  } rows[] = {
      {"above the top", {front, top}, {30, 20, 45}, 1, {30, 20, 40}, {0, 0, 1}},
      {"on the shared edge, top first", {top, front}, {30, 0, 40}, 0, {30, 0, 40}, {0, 0, 1}},
      {"on the shared edge, front first", {front, top}, {30, 0, 40}, 0, {30, 0, 40}, {0, -1, 0}},
      {"in front", {top, front}, {50, -7, 10}, 1, {50, 0, 10}, {0, -1, 0}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Starts at -2, which is neither a list position nor the -1 reported for an empty list, so an
    // output left unwritten shows up.
    int index = -2;
    double closest[3], normal[3];
    ASSERT_EQ(SFLANGE_find_closest_point(row.point, static_cast<int>(row.faces.size()), row.faces.data(), 0.01,
                                         &index, closest, normal),
              0);
    EXPECT_EQ(index, row.index);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(closest[i], row.closest[i], 1e-9);
      EXPECT_NEAR(normal[i], row.normal[i], 1e-12);
    }
  }
  // Starts at 5 so that the -1 below proves the empty list resets the index and does not leave the
  // caller's old value.
  int index = 5;
  double closest[3], normal[3];
  EXPECT_EQ(SFLANGE_find_closest_point(rows[0].point, 0, nullptr, 0.01, &index, closest, normal), 1);
  EXPECT_EQ(index, -1);
}

// A clean run counts the kernel calls first, then the search is repeated with call 1, 2, ... made
// to fail. The point lies off the front face, which comes first, so the search goes on to the top
// face and the count covers both.
TEST_F(SflangeQueries, EachKernelCallFailingInTurn) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int faces[2] = {block.face("front"), block.face("top")};
  const double point[3] = {30, 20, 45};
  int index = 0;
  double closest[3], normal[3];
  const long before = VXT_call_count();
  ASSERT_EQ(SFLANGE_find_closest_point(point, 2, faces, 0.01, &index, closest, normal), 0);
  const long calls = VXT_call_count() - before;
  ASSERT_GT(calls, 0);
  // Taken after the clean run, so anything the first search sets up once and keeps is not counted
  // as left behind.
  const fixtures::Holdings start = fixtures::holdings();
  for (long k = 1; k <= calls; ++k) {
    SCOPED_TRACE(testing::Message() << "kernel call " << k);
    VXT_fail_call(static_cast<int>(k), 999);
    int code = -1;
    EXPECT_NO_THROW(code = SFLANGE_find_closest_point(point, 2, faces, 0.01, &index, closest, normal));
    // Disarms the failure before the checks, so that it cannot strike a later kernel call in this
    // pass.
    VXT_fail_call(0, 0);
    EXPECT_TRUE(code == 0 || code == 1) << code;
    // Either code is accepted, since one face can fail while the other still answers, but the
    // index must agree with it: 0 or more with code 0, negative with code 1.
    EXPECT_EQ(index >= 0, code == 0) << index;
    EXPECT_EQ(fixtures::holdings().lists, start.lists);
    EXPECT_EQ(fixtures::holdings().pool_blocks, start.pool_blocks);
  }
}

// A sheet of the block's top face (z = 40 over [0, 100] x [0, 60]).
int TopSheet(const fixtures::KernelBody& block) {
  const int top = block.face("top");
  int sheet = 0;
  // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not compile
  // in a function that returns an int.
  EXPECT_EQ(VX_FACE_make_sheet_body(1, &top, &sheet), 0);
  return sheet;
}

// The answers are 1 for a point on a face, 2 for one that projects inside a face and 3 for one
// beside it. The first point is 0.005 above z = 40, within the 0.01 tolerance; the last has its
// foot at y = -5, outside the face's 0 to 60.
TEST_F(SflangeQueries, PointsOnOverAndBesideFaces) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int top = block.face("top");
  const struct {
    const char* what;
    double point[3];
    int expected;
  } rows[] = {
      {"on the face", {30, 20, 40.005}, 1},
      {"straight above its inside", {30, 20, 45}, 2},
      {"beside its boundary", {30, -5, 45}, 3},
  };
  for (const auto& row : rows) EXPECT_EQ(SFLANGE_project_pt_on_faces(row.point, 1, &top, 0.01, 1e-5), row.expected) << row.what;
  EXPECT_EQ(SFLANGE_project_pt_on_faces(rows[0].point, 0, nullptr, 0.01, 1e-5), 3) << "no faces";
}

// The decoding table, with code 23 of a flange on its own curve sent to
// 672145 or 672150 by the side of the curve over the base sheet.
TEST_F(SflangeQueries, ErrorDecoding) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  SFLANGE_data_t* d = nullptr;
  SFLANGE_init_api_data(0, &d);
  d->distance_tol = 0.01;
  // Codes that decode without a curve or a base sheet, neither of which is set yet. Code 23
  // appears here with flange type 1, where the side is not asked for. The last two rows show codes
  // outside the table, -4 and 1, falling to 674082.
  const struct {
    int code, flange_type;
    bool tube;
    int expected;
  } plain[] = {{0, 1, true, 0},        {21, 0, false, 672146}, {22, 0, false, 672147}, {23, 1, false, 672151},
               {24, 0, false, 672137}, {25, 0, false, 672138}, {26, 0, false, 672153}, {27, 0, false, 672148},
               {28, 0, false, 672144}, {29, 0, false, 672156}, {30, 0, true, 672150},  {31, 0, true, 674081},
               {-4, 0, false, 674082}, {1, 1, false, 674082}};
  for (const auto& row : plain) {
    d->flange_type = row.flange_type;
    EXPECT_EQ(SFLANGE_error_decode(d, row.tube, row.code), row.expected) << row.code;
  }
  d->flange_type = 0;
  d->base_sheet = TopSheet(block);
  // The edge rows lie 0.005 inside the boundary, less than the distance tolerance of 0.01, so one
  // side counts as off the face. The side reported does not change with flip_side; the decoding
  // applies the flip. At y = 59.995 the side is 1 in both rows, giving 672145 unflipped and 672150
  // flipped. With both sides on the face the flip makes no difference.
  const struct {
    const char* what;
    double y;
    int flip_side, side, both, expected;
  } sides[] = {
      {"inside, both sides on the face", 20, 0, 1, 1, 672145},
      {"inside, flipped: both sides still", 20, 1, 1, 1, 672145},
      {"at the front edge, its left off the face", 0.005, 0, -1, 0, 672150},
      {"at the back edge, its right off", 59.995, 0, 1, 0, 672145},
      {"at the back edge, flipped", 59.995, 1, 1, 0, 672150},
  };
  for (const auto& row : sides) {
    SCOPED_TRACE(row.what);
    d->curves[0] = line_curve({10, row.y, 40}, {90, row.y, 40});
    d->flip_side = row.flip_side;
    int both = -1;
    EXPECT_EQ(SFLANGE_side_of_curve(d, &both), row.side);
    EXPECT_EQ(both, row.both);
    EXPECT_EQ(SFLANGE_error_decode(d, false, SFLANGE_ERR_no_arc), row.expected);
    evcrvf(d->curves[0]);
    // Cleared so that the record does not hold a released curve when it is closed after the loop.
    d->curves[0] = nullptr;
  }
  SFLANGE_init_api_data(1, &d);
}

TEST_F(SflangeQueries, GapAndSideTestsBesideAParent) {
  SFLANGE_data_t* d = nullptr;
  SFLANGE_init_api_data(0, &d);
  d->flange_type = 1;
  d->curves[0] = line_curve({0, 0, 0}, {100, 0, 0});
  d->curves[1] = line_curve({0, 10, 0}, {100, 10, 0});
  // The second parent curve is at y = 10, so unflipped the tube's start belongs on the +y side of
  // the first curve, and flipped on the -y side. A start at y = 5 passes unflipped and is a gap
  // when flipped; y = -5 is the reverse, and y = 0, on the curve itself, passes both ways.
  const struct {
    double y;
    int flip_side, expected;
  } gaps[] = {{5, 1, SFLANGE_ERR_gap}, {5, 0, 0}, {-5, 0, SFLANGE_ERR_gap}, {-5, 1, 0}, {0, 0, 0}, {0, 1, 0}};
  for (const auto& row : gaps) {
    SCOPED_TRACE(testing::Message() << row.y << " " << row.flip_side);
    // A straight line as a B-curve of order 2: two poles of four numbers each, x, y, z and a
    // weight of 1.
    double knots[4] = {0, 0, 1, 1}, poles[8] = {0, row.y, 0, 1, 100, row.y, 0, 1};
    double* k = static_cast<double*>(SM_alloc(sizeof knots));
    double* p = static_cast<double*>(SM_alloc(sizeof poles));
    std::copy(knots, knots + 4, k);
    std::copy(poles, poles + 8, p);
    d->start_curve = BCEV_from_nurb(2, 2, k, p);
    d->flip_side = row.flip_side;
    EXPECT_EQ(SFLANGE_check_gap_tube(d), row.expected);
    ev0952(d->start_curve);
    d->start_curve = nullptr;
  }
  // The side test against the block's top face (normal +z), the parent's
  // flange direction up or down.
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  d->base_face_count = 1;
  d->base_faces = static_cast<int*>(SM_alloc(sizeof(int)));
  d->base_faces[0] = block.face("top");
  OZ_CURVE_struct_s* curve = line_curve({10, 20, 40}, {90, 20, 40});
  // In these rows flip is 1 when the parent's direction opposes this flange's own, which is the
  // face normal turned by flip_dir, or ref_vector when ref_dir is 1. Third row: the parent points
  // up and flip_dir turns +z down, so flip is 1. The offset side is 1 when exactly one of "parent
  // points down" and flip_dir holds.
  const struct {
    double parent_z, ref_z;
    int ref_dir, flip_dir, parent_section_side;
    int flip, section_side, offset_side;
  } rows[] = {
      {1, 0, 0, 0, 0, 0, 1, 0},  {-1, 0, 0, 0, 0, 1, 1, 1}, {1, 0, 0, 1, 1, 1, 1, 1},
      {-1, 0, 0, 1, 0, 0, 0, 0}, {1, -1, 1, 0, 0, 1, 1, 0}, {-1, -1, 1, 0, 1, 0, 0, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.parent_z << " " << row.ref_z << " " << row.flip_dir);
    d->parent_flange_direction[2] = row.parent_z;
    d->ref_vector[2] = row.ref_z;
    d->ref_dir = row.ref_dir;
    d->flip_dir = row.flip_dir;
    d->parent_section_side = row.parent_section_side;
    int flip = -1, section_side = -1, offset_side = -1;
    SFLANGE_side_test(d, curve, &flip, &section_side, &offset_side);
    EXPECT_EQ(flip, row.flip);
    EXPECT_EQ(section_side, row.section_side);
    EXPECT_EQ(offset_side, row.offset_side);
  }
  d->flange_type = 0;
  // Outputs left unwritten would sum to -3, so the 0 below shows that they are set even when there
  // is no parent to compare with.
  int flip = -1, section_side = -1, offset_side = -1;
  SFLANGE_side_test(d, curve, &flip, &section_side, &offset_side);
  EXPECT_EQ(flip + section_side + offset_side, 0) << "nothing for a flange on its own curve";
  evcrvf(curve);
  SFLANGE_init_api_data(1, &d);
}

TEST_F(SflangeQueries, AngleLimitOfTheOpening) {
  // Three points in a row: the corner at the origin, then one point on each arm, 90 degrees apart
  // about the up direction. The limit stops half a degree short of the opening: -95 becomes -89.5,
  // and turned the other way 360 - 90 = 270 gives -269.5. Positive angles pass unlimited, as 120
  // shows.
  const double right[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0}, up[3] = {0, 0, 1};
  const struct {
    const char* what;
    double angle;
    int orientation;
    double expected;
  } rows[] = {
      {"beyond a 90 degree opening", -95, 0, -89.5},
      {"within it", -80, 0, -80},
      {"a positive angle", 120, 0, 120},
      {"turned the other way: 270 degrees", -95, 1, -95},
      {"beyond 270 degrees", -300, 1, -269.5},
  };
  for (const auto& row : rows) {
    double angle = row.angle;
    int failed = -1;
    SFLANGE_limit_angle(&angle, right, up, row.orientation, &failed);
    EXPECT_NEAR(angle, row.expected, 1e-9) << row.what;
    EXPECT_EQ(failed, 0) << row.what;
  }
  // The first two points coincide, so one arm has no direction and there is no opening to measure.
  // The call must report failure and leave the angle as it was.
  const double coincident[9] = {0, 0, 0, 0, 0, 0, 0, 1, 0};
  double angle = -10;
  int failed = 0;
  SFLANGE_limit_angle(&angle, coincident, up, 0, &failed);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(angle, -10);
}

// An arc of radius 10 about (0, 10) tangent to the x axis at the origin: the
// older search walks P2 out to the point 10 along the line, where the
// radius meets the line's tangent; the newer one keeps P2 on the circle.
TEST_F(SflangeQueries, TangentPointSearches) {
  OZ_CURVE_struct_s* line = line_curve({-100, 0, 0}, {100, 0, 0});
  // Three points in one array: the centre, P1 and P2. The search rewrites P2 in place, so the
  // start (3, 0.5) is replaced by the result (10, 10).
  double points[9] = {0, 10, 0, 0, 0, 0, 3, 0.5, 0};
  ASSERT_EQ(SFLANGE_tangent_point_iterative(line, 10, 0.01, points), 0);
  EXPECT_NEAR(points[6], 10, 1e-4);
  EXPECT_NEAR(points[7], 10, 1e-9);
  // A fresh array, because the first search has moved its P2. This P2 starts 6 from the centre, so
  // the radius check of 10 below cannot pass on the starting value.
  double again[9] = {0, 10, 0, 0, 0, 0, 6, 10, 0};
  ASSERT_EQ(SFLANGE_tangent_point(line, again), 0);
  EXPECT_NEAR(std::hypot(again[6], again[7] - 10), 10, 1e-9);
  double degenerate[9] = {0, 10, 0, 0, 10, 0, 6, 10, 0};
  EXPECT_EQ(SFLANGE_tangent_point(line, degenerate), 1) << "P1 on the centre";
  evcrvf(line);
}

TEST_F(SflangeQueries, LawsOfTheFlange) {
  const double five[4] = {5, 5, 0, 0};
  int error = -1;
  const int constant = SFLANGE_register_constant_law(1, five, &error);
  ASSERT_EQ(error, 0);
  ASSERT_NE(constant, 0);
  double out[2] = {0, 0};
  MODL_law_ev_e(constant, 0, 0.3, out);
  EXPECT_NEAR(out[0], 5, 1e-12);
  const double ramp[4] = {0, 10, 0, 0};
  const int linear = SFLANGE_register_constant_law(2, ramp, &error);
  ASSERT_EQ(error, 0);
  OZ_CURVE_struct_s* first = line_curve({0, 0, 0}, {100, 0, 0});
  OZ_CURVE_struct_s* second = line_curve({0, 10, 0}, {50, 10, 0});
  const double range[2] = {0, 1};
  // A quarter along the first is halfway along the second.
  SFLANGE_eval_law_on_curve(first, second, linear, range, 0, 0.25, out);
  EXPECT_NEAR(out[0], 5, 1e-6);
  // With the same curve given twice there is nothing to map: 0.25 of the ramp from 0 to 10 is 2.5.
  SFLANGE_eval_law_on_curve(first, first, linear, range, 0, 0.25, out);
  EXPECT_NEAR(out[0], 2.5, 1e-9);
  const double half[2] = {0.5, 1};
  // The halfway point of the second curve falls halfway through the range 0.5 to 1, at 0.75, where
  // the ramp gives 7.5.
  SFLANGE_eval_law_on_curve(first, second, linear, half, 0, 0.25, out);
  EXPECT_NEAR(out[0], 7.5, 1e-6) << "mapped into the law range";
  evcrvf(first);
  evcrvf(second);
  MODL_law_id_free(constant);
  MODL_law_id_free(linear);
}

// A flange sheet along x over [0, 100]: across it a 5 mm rise (the radius
// part) and then the 15 mm flange line, a C0 corner between them.
BSURF_DATA* FlangeSheet() {
  // Two poles by three, order 2 in both directions. The knot counts follow as poles plus order, 4
  // and 5, and the arrays below must keep to that.
  const int header[6] = {2, 3, 2, 2, 0, 0};
  auto* ku = static_cast<double*>(SM_alloc(4 * sizeof(double)));
  auto* kv = static_cast<double*>(SM_alloc(5 * sizeof(double)));
  // The inner knot 0.5 stands once in a direction of order 2, which is what lets the sheet have a
  // corner there.
  const double u[4] = {0, 0, 1, 1}, v[5] = {0, 0, 0.5, 1, 1};
  std::copy(u, u + 4, ku);
  std::copy(v, v + 5, kv);
  const double across[3][2] = {{0, 0}, {5, 0}, {5, 15}};
  auto** rows = static_cast<double**>(SM_alloc(3 * sizeof(double*)));
  for (int j = 0; j < 3; ++j) {
    rows[j] = static_cast<double*>(SM_alloc(8 * sizeof(double)));
    const double row[8] = {0, across[j][0], across[j][1], 1, 100, across[j][0], across[j][1], 1};
    std::copy(row, row + 8, rows[j]);
  }
  return ev43p0(header, ku, kv, rows);
}

TEST_F(SflangeQueries, FlangeLengthCheck) {
  BSURF_DATA* sheet = FlangeSheet();
  ASSERT_NE(sheet, nullptr);
  SFLANGE_data_t* d = nullptr;
  SFLANGE_init_api_data(0, &d);
  d->distance_tol = 0.01;
  // The error needs all of these: a continuity of 2 or more, a blend extent above 0, a length
  // above the tolerance, and a flange line still as long as the law says. The sheet's line is 15,
  // so a law of 15 means the blend used none of it, while a law of 20 leaves 5 taken and passes.
  const struct {
    const char* what;
    double length;
    int cont, scale, expected;
  } rows[] = {
      {"the blend took nothing of the line", 15, 2, 50, SFLANGE_ERR_flange_length},
      {"curvature blend, the same", 15, 3, 50, SFLANGE_ERR_flange_length},
      {"the line is shorter than the law", 20, 2, 50, 0},
      {"no flange blend asked", 15, 1, 50, 0},
      {"no blend extent", 15, 2, 0, 0},
      {"a length below the tolerance", 0.001, 2, 50, 0},
  };
  for (const auto& row : rows) {
    const double values[4] = {row.length, row.length, 0, 0};
    int error = 0;
    d->length_law_id = SFLANGE_register_constant_law(1, values, &error);
    ASSERT_EQ(error, 0);
    d->flange_cont = row.cont;
    d->flange_scale = row.scale;
    EXPECT_EQ(SFLANGE_check_flange_length(d, sheet), row.expected) << row.what;
    MODL_law_id_free(d->length_law_id);
  }
  SFLANGE_init_api_data(1, &d);
  ev4350(sheet);
}

TEST_F(SflangeQueries, ZeroAndConstantLaws) {
  // Zero and constant are separate questions with their own tolerances. The ramp from 0 to 0.005
  // stays within 0.01 of zero, so it counts as zero, yet it varies by more than 0.001, so it is
  // not constant.
  const struct {
    int type;
    double start, end;
    bool zero, constant;
  } rows[] = {{1, 0, 0, true, true}, {1, 4, 4, false, true}, {2, 0, 0.005, true, false}, {2, 1, 3, false, false}};
  for (const auto& row : rows) {
    const double values[4] = {row.start, row.end, 0, 0};
    int error = 0;
    const int id = SFLANGE_register_constant_law(row.type, values, &error);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(SFLANGE_law_is_zero(id, 0.01), row.zero) << row.start << " " << row.end;
    EXPECT_EQ(SFLANGE_law_is_constant(id, 0.001), row.constant) << row.start << " " << row.end;
    MODL_law_id_free(id);
    // The id is used after its release on purpose: a law that no longer exists must answer false,
    // even in the rows where it was zero a moment before.
    EXPECT_FALSE(SFLANGE_law_is_zero(id, 0.01)) << "a freed law";
  }
}

}  // namespace
