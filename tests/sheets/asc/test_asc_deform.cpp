// The trivariate sheet deformation: the local frame of a deformation (the
// top face of a block, a symmetry plane), the point services (outliers,
// compensation, box damping), the deformation of a sheet through a raised
// centre with its boundary held, its step codes, and every kernel call of
// it failed in turn.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "datum_fixtures.h"
#include "foundry/memory.h"
#include "kernel_faults.h"
#include "kernel_fixtures.h"
#include "sheets/asc/asc_sheet_fixture.h"
#include "numerics/layouts.h"
#include "reckon/ffd_boxes.h"
#include "reckon/ffd_volume.h"
#include "sheets/asc/asc.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

using Vorn::Math::Point3;
using Vorn::Math::Vector3;

// Tests the deformation of a flat 100 by 60 sheet at z = 40, first through its separate services
// and then as a whole. The services are the local frame, the outlier filter, the compensated
// points, the damping between two boxes and the boxes of a transition region. The full call then
// takes the point pairs of RaisedCentre, maps them into a local frame and returns a new body with
// its deviation. Because a successful call overwrites the pair arrays, each run that needs world
// coordinates builds its own pairs. Bodies a test receives are either put in the list of the base
// fixture or deleted on the spot.
class AscDeform : public asc_tests::AscSheetTest {
 protected:
  double tols[2] = {0.0254, 0.5};
};

// The tolerance applies to each coordinate separately, not to the distance. A tolerance of 0 asks
// for exact equality, which StepCodes uses to show that points were not touched.
void ExpectNear(const Point3& p, double x, double y, double z, double tol = 1e-9) {
  EXPECT_NEAR(p.x, x, tol);
  EXPECT_NEAR(p.y, y, tol);
  EXPECT_NEAR(p.z, z, tol);
}

TEST_F(AscDeform, LocalFrameOfTheTopSheetAlongZ) {
  const int sheet = TopSheet();
  const Vector3 z{0, 0, 1}, hint{0, 1, 0};
  // Both tags start at 1 so that the later checks for 0 prove the call wrote them.
  tag_t inner = 1, outer = 1;
  int local = 0;
  MTX4_s l2w{}, w2l{};
  Point3 centre{};
  Vector3 dir{};
  double box[6];
  ASSERT_EQ(ASC_ask_local_csys_of_sheet_deformation(tols, sheet, nullptr, &z, &hint, 0.0, 0, 0, &inner, &outer,
                                                    &local, &l2w, &w2l, &centre, &dir, box),
            0);
  // The call returns a new body in local, so it is recorded before anything else can overwrite the
  // variable.
  made.push_back(local);
  EXPECT_EQ(inner, 0u);
  EXPECT_EQ(outer, 0u);
  // A margin of 0.5 is added on every side: 100 + 1 = 101, 60 + 1 = 61, and the flat sheet's 0 + 1
  // = 1. The centre expected below is half of each.
  const double want[6] = {0, 0, 0, 101, 61, 1};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(box[i], want[i], 1e-6) << i;
  ExpectNear(centre, 50.5, 30.5, 0.5, 1e-6);
  EXPECT_NEAR(dir.z, 1.0, 1e-12);
  // The local sheet lies within the box; the origin is the box corner.
  double lb[6];
  // In local coordinates the sheet begins one margin in from the origin, at 0.5, and ends in y at
  // 60 + 0.5 = 60.5.
  ASSERT_EQ(FFD_ask_box_of_kv_entity_in_req_units(local, 'u', lb), 0);
  EXPECT_NEAR(lb[0], 0.5, 1e-6);
  EXPECT_NEAR(lb[2], 0.5, 1e-6);
  EXPECT_NEAR(lb[4], 60.5, 1e-6);
  Point3 o{};
  // The point is transformed in place, its three coordinates passed as an array. The local origin
  // lands at the sheet's low corner less the margin: (0 - 0.5, 0 - 0.5, 40 - 0.5).
  Vorn::Math::RowMotion::of(l2w.m).apply_point(&o.x, &o.x);
  ExpectNear(o, -0.5, -0.5, 39.5, 1e-6);
  EXPECT_EQ(ASC_ask_local_csys_of_sheet_deformation(tols, 0, nullptr, &z, &hint, 0.0, 0, 0, &inner, &outer, &local,
                                                    &l2w, &w2l, &centre, &dir, box),
            1);
}

TEST_F(AscDeform, SymmetryPlaneMakesTheRegionSymmetric) {
  // A sheet from y = -1.5 to 9.5 (with the margin -2 to 10) about y = 0.
  const fixtures::KernelBody block = fixtures::make_block(20, 11, 5, fixtures::kMillimetre,
                                                          fixtures::Placement{{0, -1.5, 0}});
  const int face = block.face("top");
  int sheet = 0;
  ASSERT_EQ(VX_FACE_make_sheet_body(1, &face, &sheet), 0);
  made.push_back(sheet);
  PLN3_s plane{{0, 0, 0}, {0, 1, 0}};
  const Vector3 z{0, 0, 1};
  tag_t inner = 0, outer = 0;
  int local = 0;
  MTX4_s l2w{}, w2l{};
  Point3 centre{};
  Vector3 dir{};
  double box[6];
  ASSERT_EQ(ASC_ask_local_csys_of_sheet_deformation(tols, sheet, &plane, &z, nullptr, 0.0, 0, 0, &inner, &outer,
                                                    &local, &l2w, &w2l, &centre, &dir, box),
            0);
  made.push_back(local);
  // The side of the plane that reaches farther decides the width: the region spans -2 to 10, so 10
  // is taken on both sides of y = 0 and the width becomes 20.
  EXPECT_NEAR(box[4] - box[1], 20.0, 1e-6);
  // The plane lies half way across the region.
  Point3 p{0, 0, 5};
  // The world point (0, 0, 5) lies on the plane and must come out at local y = 20 / 2 = 10, so
  // local y is measured across the plane.
  Vorn::Math::RowMotion::of(w2l.m).apply_point(&p.x, &p.x);
  EXPECT_NEAR(p.y, 10.0, 1e-6);
  // A direction along the normal: z becomes a perpendicular of the normal.
  const Vector3 along{0, 1, 0};
  // The variable local is used again here; that is possible only because the first body has
  // already been recorded.
  ASSERT_EQ(ASC_ask_local_csys_of_sheet_deformation(tols, sheet, &plane, &along, nullptr, 0.0, 0, 0, &inner,
                                                    &outer, &local, &l2w, &w2l, &centre, &dir, box),
            0);
  made.push_back(local);
  const double unit_z[3] = {0, 0, 1};
  double zw[3];
  // Transformed as a vector, so the translation of the frame plays no part. A zero y component
  // means that local z is at right angles to the plane's normal (0, 1, 0).
  Vorn::Math::RowMotion::of(l2w.m).apply_vector(unit_z, zw);
  EXPECT_NEAR(zw[1], 0.0, 1e-12);
}

TEST_F(AscDeform, OutlierExclusion) {
  // In the row with one far value the mean is 111 / 12 = 9.25, so the value 100 lies 90.75 away.
  // Three standard deviations are about 82 with divisor 12, or 86 with divisor 11, so it is
  // dropped either way. The row needs this many equal values: among ten in all, a lone far value
  // lies just three deviations (divisor 10) from the mean, however large it is.
  struct Row {
    const char* what;
    std::vector<double> lengths;
    bool use_direction;
    int kept;
  } rows[] = {
      // A uniform displacement keeps every pair (deviation 0).
      {"uniform", {1, 1}, false, 2},
      {"one far", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 100}, false, 11},
      {"within the spread", {1, 2, 3}, false, 3},
      {"off the direction", {1, 1, 1}, true, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The count goes in as the number of pairs and comes back as the number kept, so the checks of
    // the statistics use the size of the row instead.
    int n = static_cast<int>(row.lengths.size());
    std::vector<Point3> pts(n), tgt(n);
    std::vector<Vector3> vec(n);
    for (int i = 0; i < n; ++i) {
      pts[i] = {double(i), 0, 0};
      tgt[i] = {double(i), 0, row.lengths[i]};
      // The last of the directional row runs sideways.
      vec[i] = row.use_direction && i == n - 1 ? Vector3{row.lengths[i], 0, 0} : Vector3{0, 0, row.lengths[i]};
    }
    const Vector3 up{0, 0, 1};
    double mean = 0, dev = 0, lo = 0, hi = 0;
    ASSERT_EQ(ASC_exclude_outliers_displacement_vecs(tols, 3.0, row.use_direction, &up, 15.0, &n, pts.data(),
                                                     vec.data(), tgt.data(), &mean, &dev, &lo, &hi),
              0);
    EXPECT_EQ(n, row.kept);
    // Mean, minimum and maximum describe all the pairs passed in, the dropped ones included: the
    // row with one far value still reports a mean of 9.25 and a maximum of 100.
    double sum = 0;
    for (double l : row.lengths) sum += l;
    EXPECT_NEAR(mean, sum / row.lengths.size(), 1e-12);
    EXPECT_DOUBLE_EQ(lo, *std::min_element(row.lengths.begin(), row.lengths.end()));
    EXPECT_DOUBLE_EQ(hi, *std::max_element(row.lengths.begin(), row.lengths.end()));
    // Kept pairs move forward together.
    for (int i = 0; i < n; ++i) EXPECT_DOUBLE_EQ(tgt[i].x, pts[i].x);
  }
  int zero = 0;
  double m, s, lo, hi;
  // A count of zero is refused with 1, as there would be no mean to form.
  EXPECT_EQ(ASC_exclude_outliers_displacement_vecs(tols, 3.0, false, nullptr, 15.0, &zero, nullptr, nullptr,
                                                   nullptr, &m, &s, &lo, &hi),
            1);
}

TEST_F(AscDeform, CompensatedPointsAndSprungPairs) {
  const Point3 p[2] = {{1, 2, 3}, {4, 5, 6}};
  const Vector3 v[2] = {{1, 1, 1}, {0, 0, -2}};
  Point3* out = nullptr;
  // Each result is the point minus its vector: (4, 5, 6) - (0, 0, -2) = (4, 5, 8). The array is
  // allocated by the call and freed by the caller.
  ASSERT_EQ(ASC_ask_discrete_compensated_body(nullptr, 0, 2, p, v, &out), 0);
  ExpectNear(out[0], 0, 1, 2);
  ExpectNear(out[1], 4, 5, 8);
  SM_free(out);
  // The pointer still holds the address just freed; the refused call must set it to null, not
  // leave it dangling.
  EXPECT_EQ(ASC_ask_discrete_compensated_body(nullptr, 0, 0, p, v, &out), 1);
  EXPECT_EQ(out, nullptr);
  int n = 0;
  Point3 *a = nullptr, *b = nullptr;
  // The call supplies both arrays and the count itself, and the caller frees each array.
  ASC_fill_in_small_num_of_sprung_pts(&n, &a, &b);
  EXPECT_EQ(n, 4);
  ExpectNear(a[2], 626.207501121, 35.636311926, 7.643320556);
  ExpectNear(b[3], 567.556745072, 56.6019661, 12.297191247);
  SM_free(a);
  SM_free(b);
}

TEST_F(AscDeform, BoxDampingScalesTheBandOnly) {
  const double inner[6] = {-10, -10, -10, 10, 10, 10}, outer[6] = {-20, -20, -20, 20, 20, 20};
  // One point for each zone along x: inside the inner box, half way through the band from 10 to
  // 20, and beyond the outer box. The vectors are scaled in place by 1, by the blend, and by 0.
  const Point3 pts[3] = {{0, 0, 0}, {15, 0, 0}, {25, 0, 0}};
  Vector3 vec[3] = {{0, 0, 2}, {0, 0, 2}, {0, 0, 2}};
  ASSERT_EQ(ASC_extrapolate_displacement_vecs_with_boxes(tols, inner, outer, 0, 0.5, 3, pts, vec), 0);
  EXPECT_DOUBLE_EQ(vec[0].z, 2.0);
  // Half way across the band: 3 s^2 - 2 s^3 at s = 1/2.
  EXPECT_NEAR(vec[1].z, 2.0 * 0.5, 1e-12);
  EXPECT_NEAR(vec[2].z, 0.0, 1e-12);
  // Same size as the outer box but moved by 1 in x, so its centre is at 1 while the inner one's is
  // at 0: code 2. With the two boxes exchanged, the inner no longer fits in the outer: code 1.
  const double shifted[6] = {-19, -20, -20, 21, 20, 20};
  EXPECT_EQ(ASC_extrapolate_displacement_vecs_with_boxes(tols, inner, shifted, 0, 0.5, 3, pts, vec), 2);
  EXPECT_EQ(ASC_extrapolate_displacement_vecs_with_boxes(tols, outer, inner, 0, 0.5, 3, pts, vec), 1);
}

TEST_F(AscDeform, LocalBoxesArePrismsThroughTheRegion) {
  const double centre[3] = {50, 30, 0}, inner[6] = {-5, -4, -1, 5, 4, 1}, outer[6] = {-8, -6, -1, 8, 6, 1};
  const double region[6] = {0, 0, 0, 100, 60, 40};
  double li[6], lo[6];
  // In x and y the boxes are set about the centre: 50 - 5 = 45 and 50 + 5 = 55 for the inner one.
  // In z they follow the region's 0 to 40 instead, widened by 0.5 for the inner box and 1 for the
  // outer, so that they pass right through it.
  ASC_ask_transition_region_boxes_from_non_aligned(centre, inner, outer, nullptr, region, li, lo);
  const double want_i[6] = {45, 26, -0.5, 55, 34, 40.5}, want_o[6] = {42, 24, -1, 58, 36, 41};
  for (int i = 0; i < 6; ++i) {
    EXPECT_DOUBLE_EQ(li[i], want_i[i]) << i;
    EXPECT_DOUBLE_EQ(lo[i], want_o[i]) << i;
  }
}

// The top sheet's centre raised 5 with the four corners and edge midpoints
// held.
struct RaisedCentre {
  // Parallel arrays, nine pairs in all. Pair 0 is the raised centre; in the others source and
  // target are equal, which holds the sheet there. Pair 1 is the corner (0, 0, 40), which
  // StepCodes moves.
  std::vector<Point3> sources, targets;
  RaisedCentre() {
    sources.push_back({50, 30, 40});
    targets.push_back({50, 30, 45});
    for (double x : {0.0, 50.0, 100.0})
      for (double y : {0.0, 30.0, 60.0}) {
        // The centre is already pair 0. Adding it again from the grid would give one source two
        // targets, z = 45 and z = 40.
        if (x == 50.0 && y == 30.0) continue;
        sources.push_back({x, y, 40});
        targets.push_back({x, y, 40});
      }
  }
  int n() const { return static_cast<int>(sources.size()); }
};

TEST_F(AscDeform, RaisedCentreReachesItsTarget) {
  const int sheet = TopSheet();
  RaisedCentre pairs;
  Vector3 up{0, 0, 1};
  int index_pair[2] = {0, pairs.n() - 1};
  // The starting values cannot pass the checks below by themselves: a deviation of -1 is no
  // distance, and the index at must come back as 0 or more.
  int body = 0, at = -2;
  double deviation = -1;
  ASSERT_EQ(ASC_deform_sheet_by_trivariate_volume(6, index_pair, false, sheet, nullptr, 5, 4, tols, &up, 's', 1.0,
                                                  0.0, pairs.n(), pairs.sources.data(), pairs.targets.data(), 0,
                                                  0.5, 0, 0, 0.0, &body, &deviation, &at),
            0);
  made.push_back(body);
  ASSERT_NE(body, 0);
  EXPECT_LE(deviation, 0.0254);
  EXPECT_GE(at, 0);
  EXPECT_EQ(fixtures::check_body(body), "");
  // The new sheet runs through the raised centre and the held points.
  EXPECT_LE(DistanceTo(body, {50, 30, 45}), 0.0254);
  EXPECT_LE(DistanceTo(body, {0, 0, 40}), 0.0254);
  EXPECT_LE(DistanceTo(body, {100, 30, 40}), 0.0254);
  // On success the caller's arrays hold the local points.
  EXPECT_GT(pairs.sources[0].x, 0.0);
  EXPECT_NE(pairs.sources[0].z, 40.0);
}

TEST_F(AscDeform, StepCodes) {
  Vector3 up{0, 0, 1};
  int index_pair[2] = {-1, 0};
  // All three outputs start with values that differ from the expected 0, 0 and -1, to show that a
  // refused call resets them.
  int body = 7, at = 3;
  double deviation = 2;
  RaisedCentre pairs;
  EXPECT_EQ(ASC_deform_sheet_by_trivariate_volume(6, index_pair, false, 0, nullptr, 5, 4, tols, &up, 's', 1.0, 0.0,
                                                  pairs.n(), pairs.sources.data(), pairs.targets.data(), 0, 0.5, 0,
                                                  0, 0.0, &body, &deviation, &at),
            1);
  EXPECT_EQ(body, 0);
  EXPECT_EQ(at, -1);
  EXPECT_EQ(deviation, 0.0);
  // A source beyond the region's corner: code 4, the caller's points still
  // in world coordinates.
  const int sheet = TopSheet();
  // This corner is moved 5 off the sheet in both x and y. Its target stays where it was.
  pairs.sources[1] = {-5, -5, 40};
  const std::vector<Point3> before = pairs.sources;
  EXPECT_EQ(ASC_deform_sheet_by_trivariate_volume(6, index_pair, false, sheet, nullptr, 5, 4, tols, &up, 's', 1.0,
                                                  0.0, pairs.n(), pairs.sources.data(), pairs.targets.data(), 0,
                                                  0.5, 0, 0, 0.0, &body, &deviation, &at),
            4);
  EXPECT_EQ(body, 0);
  // Tolerance 0: a conversion to local coordinates and back would already show as rounding.
  for (int i = 0; i < pairs.n(); ++i) ExpectNear(pairs.sources[i], before[i].x, before[i].y, before[i].z, 0.0);
}

TEST_F(AscDeform, EveryKernelCallFailedInTurn) {
  const int sheet = TopSheet();
  // Taken after the sheet is made, so that the sheet's own storage is part of the starting count.
  const fixtures::Holdings start = fixtures::holdings();
  const int failed = fixtures::fail_each_kernel_call([&] {
    // The pairs are built inside the function that is run repeatedly, because a successful run
    // leaves local coordinates in them and the next one needs world coordinates.
    RaisedCentre pairs;
    const std::vector<Point3> before = pairs.sources;
    Vector3 up{0, 0, 1};
    int index_pair[2] = {-1, 0};
    int body = 0, at = 0;
    double deviation = 0;
    const int rc = ASC_deform_sheet_by_trivariate_volume(4, index_pair, false, sheet, nullptr, 3, 2, tols, &up, 's',
                                                         1.0, 0.0, pairs.n(), pairs.sources.data(),
                                                         pairs.targets.data(), 0, 0.5, 0, 0, 0.0, &body,
                                                         &deviation, &at);
    // A failure must leave nothing half done: no body, and the sources exactly as they were.
    if (rc != 0) {
      EXPECT_EQ(body, 0);
      for (int i = 0; i < pairs.n(); ++i) EXPECT_EQ(pairs.sources[i].x, before[i].x);
    } else {
      // Deleted at once and not recorded, so that the body of a successful run does not count in
      // the comparison of storage at the end.
      Vorn::DeleteScratchEntity(body);
    }
    return rc;
  });
  // Guards against a sweep that ends after a few calls and so proves little.
  EXPECT_GT(failed, 3);
  // Compares the pool with the start, so a block kept back on any of the failing paths shows up
  // here.
  EXPECT_EQ(fixtures::holdings().pool_blocks, start.pool_blocks);
}

}  // namespace
