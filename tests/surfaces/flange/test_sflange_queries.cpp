// The nearest of a list of block faces to a point: the nearest face wins,
// the search stops at a face holding the point, the normal is the face's,
// no faces give 1, and each kernel call failing in turn gives an answer
// without a raised error or a list left behind.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datum_fixtures.h"
#include "kernel_fixtures.h"
#include "surfaces/sflange_queries.h"
#include "teardown_check.h"
#include "vxengine/vx_testing.h"

namespace {

// Both tests put points to SFLANGE_find_closest_point on a 100 x 60 x 40 block; it returns 0 with
// a face's list index, or 1 with index -1. The first compares the answers with fixed rows. The
// second counts the kernel calls of a good query, then repeats that query with call 1, 2 and so on
// failing, which relies on each run making its calls in the same order.
class SflangeQueries : public fixtures::MillimetrePart {};

TEST_F(SflangeQueries, NearestFaceOfTheBlock) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int top = block.face("top"), front = block.face("front");
  // The index counts within the row's own list. Point (30, 20, 45) is 5 from the top but over 20
  // from the front, so {front, top} gives 1. On the shared edge both distances are 0 and list
  // order decides the normal.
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
    // Neither a list index nor the -1 for no face, so an unwritten index shows.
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
  int index = 5;
  double closest[3], normal[3];
  EXPECT_EQ(SFLANGE_find_closest_point(rows[0].point, 0, nullptr, 0.01, &index, closest, normal), 1);
  EXPECT_EQ(index, -1);
}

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
  // Taken after the good query, so whatever that one keeps is not counted as left behind.
  const fixtures::Holdings start = fixtures::holdings();
  for (long k = 1; k <= calls; ++k) {
    SCOPED_TRACE(testing::Message() << "kernel call " << k);
    VXT_fail_call(static_cast<int>(k), 999);
    int code = -1;
    EXPECT_NO_THROW(code = SFLANGE_find_closest_point(point, 2, faces, 0.01, &index, closest, normal));
    // Disarmed before the checks, so a failure not yet reached cannot hit a later call.
    VXT_fail_call(0, 0);
    EXPECT_TRUE(code == 0 || code == 1) << code;
    // The index is not reset between runs, so returning 1 without writing it fails here.
    EXPECT_EQ(index >= 0, code == 0) << index;
    EXPECT_EQ(fixtures::holdings().lists, start.lists);
    EXPECT_EQ(fixtures::holdings().pool_blocks, start.pool_blocks);
  }
}

}  // namespace
