// Intersection curves of sheets and planes nearest a point.

#include <cmath>

#include "foundry/memory.h"
#include "fixtures/kernel_fixtures.h"
#include "curve_samples/optcrv_edge.h"
#include "curve_samples/optcrv_utils_sheet_cuts.h"
#include "reckon/entity.h"
#include "curve_samples/geometry_utils/utils_fixture.h"
#include "vxengine/vx.h"

using namespace sampletest;
using UtilsSheetCuts = fixtures::MillimetrePart;

namespace {
// The same tolerances go to each cutting call of these tests, so results differ by geometry and
// flags alone.
const double kCutTols[5] = {0.001, 0.5, 0.01, 0.005, 0.0012};

// Part units: the section 20 by 30 below measures 2 * (20 + 30) = 100.
double cuts_length(tag_t c) { return OPTCRV_ask_arc_length(nullptr, c); }
}  // namespace

TEST_F(UtilsSheetCuts, PlaneSectionNearestAPoint) {
  fixtures::KernelBody block = fixtures::make_block(10, 20, 30);
  const Point3 origin{5, 0, 0}, near_front{5, -1, 15};
  const Vector3 x{1, 0, 0};
  // One component of four lines around the section; unjoined, the nearest first.
  double distance;
  int n;
  tag_t* curves = nullptr;
  // The plane x = 5 cuts the block in a rectangle, and the point lies 1 in front of the side y =
  // 0, hence the distance 1 and curves[0] running through (5, 0, 15).
  OPTCRV_pl_sheet_intsec_wrt_pt(block.body, &origin, &x, &near_front, 0, 1, 0, kCutTols, &distance, &n, &curves);
  ASSERT_EQ(n, 4);
  EXPECT_NEAR(distance, 1.0, 1e-6);
  EXPECT_NEAR(curve_distance(curves[0], {5, 0, 15}), 0.0, 1e-6);
  // The entities and the array that lists them are released separately; freeing the array alone
  // would leave the curves in the part.
  for (int i = 0; i < n; ++i) EVM_free_wb_curve(&curves[i]);
  SM_free(curves);
  // Joined: one closed curve; by end points the distance is to the nearer end.
  OPTCRV_pl_sheet_intsec_wrt_pt(block.body, &origin, &x, &near_front, 0, 1, 1, kCutTols, &distance, &n, &curves);
  ASSERT_EQ(n, 1);
  EXPECT_NEAR(cuts_length(curves[0]), 100.0, 1e-5);
  EVM_free_wb_curve(&curves[0]);
  SM_free(curves);
  // A plane that misses.
  const Point3 far{50, 0, 0};
  // The block spans less than x = 50, so the call gives count 0, a null array and distance -1, and
  // nothing has to be freed.
  OPTCRV_pl_sheet_intsec_wrt_pt(block.body, &far, &x, &near_front, 1, 1, 0, kCutTols, &distance, &n, &curves);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(curves, nullptr);
  EXPECT_EQ(distance, -1.0);
  expect_raise("The sheet is not input.", [&] {
    OPTCRV_pl_sheet_intsec_wrt_pt(0, &origin, &x, &near_front, 0, 1, 0, kCutTols, &distance, &n, &curves);
  });
}

TEST_F(UtilsSheetCuts, SheetAgainstTrimmedPlaneNearAPoint) {
  fixtures::KernelBody sheet = fixtures::make_bspline_sheet(10, 0);
  const Point3 p{5, 5, 0};
  const double normal[3] = {1, 0, 0}, xdir[3] = {0, 1, 0}, limits[2] = {-1e19, 1e19};
  // This plane has its normal along +y and crosses the expected curve x = 5 at its middle, y = 5.
  const PLN3_s plane = {{5, 5, 0}, {0, 1, 0}};
  double distance;
  tag_t curve = 0;
  ASSERT_EQ(OPTCRV_int_sheet_with_trim_pl_wrt_pt(&p, xdir, normal, &plane, 1, sheet.body, nullptr, 0, limits, 0.0,
                                                 kCutTols, &distance, &curve),
            0);
  ASSERT_NE(curve, 0u);
  EXPECT_NEAR(distance, 0.0, 1e-6);
  EXPECT_NEAR(cuts_length(curve), 10.0, 1e-5);
  // Oriented against the plane's normal where it crosses it.
  double ends[6];
  // Indices 1 and 4 are the y values of the start and the end, so a start above the end means the
  // curve runs towards -y.
  OPTCRV_extract_end_pts_of_curve(curve, ends);
  EXPECT_GT(ends[1], ends[4]);
  EVM_free_wb_curve(&curve);
  // Sheets that do not meet.
  const Point3 off{50, 5, 0};
  // The box is in metres, while the point is in part units: 0.045 to 0.055 surrounds x = 50 mm,
  // well past the sheet's end. The call still returns 0; the missing curve shows only in the tag 0
  // and the distance -1.
  const double box[6] = {0.045, -0.01, -0.01, 0.055, 0.02, 0.01};
  ASSERT_EQ(OPTCRV_int_sheet_with_trim_pl_wrt_pt(&off, xdir, normal, nullptr, 1, sheet.body, box, 0, limits, 0.0,
                                                 kCutTols, &distance, &curve),
            0);
  EXPECT_EQ(curve, 0u);
  EXPECT_EQ(distance, -1.0);
  // The copy flag leaves the target as it was.
  fixtures::KernelBody other = fixtures::make_bspline_sheet(10, 0);
  // The count is taken before the cut, and the face array is freed at once because the pointer is
  // used again afterwards.
  int faces_before = 0, *faces = nullptr;
  VX_BODY_ask_faces(other.body, &faces_before, &faces);
  SM_free(faces);
  int n_out = 0;
  tag_t* array = nullptr;
  const Point3 q{5, 5, 0};
  OPTCRV_int_sheet_sheet_wrt_pt(other.body, sheet.body, &q, nullptr, 1, 1, 0, kCutTols, &distance, &curve, &n_out,
                                &array);
  EVM_free_wb_curve(&curve);
  int faces_after = 0;
  VX_BODY_ask_faces(other.body, &faces_after, &faces);
  SM_free(faces);
  EXPECT_EQ(faces_after, faces_before);
  // The same call with 0 in place of 3 ran through above, so the option value alone raises the
  // error.
  expect_raise("This option is not currently available.", [&] {
    OPTCRV_int_sheet_sheet_wrt_pt(other.body, sheet.body, &q, nullptr, 1, 1, 3, kCutTols, &distance, &curve, &n_out,
                                  &array);
  });
}
