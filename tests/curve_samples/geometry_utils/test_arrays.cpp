// Compaction, search and sorts of plain arrays.

#include <algorithm>
#include <vector>

#include "fixtures/curve_sample_fixtures.h"
#include "curve_samples/optcrv_utils_arrays.h"

TEST(UtilsArrays, CompactionAndSearch) {
  // Compaction keeps the order of the nonzero tags, moves them to the front, fills the rest with
  // zeros and lowers n to the number kept, here from 4 to 2.
  int tags[4] = {0, 7, 0, 3}, n = 4;
  OPTCRV_consolidate_array_of_kv_topol_entities(&n, tags);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(std::vector<int>(tags, tags + 4), (std::vector<int>{7, 3, 0, 0}));
  const int with_zero[5] = {0, 5, 9, 5, 0};
  // One variable serves all cases, so a miss has to overwrite the index of an earlier hit with -1.
  // Tag 0 is never found, though the array contains it twice.
  int at = 7;
  struct Case {
    int n, tag;
    bool found;
    int index;
  } cases[] = {{5, 5, true, 1}, {5, 9, true, 2}, {5, 0, false, -1}, {5, 4, false, -1}, {0, 5, false, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(OPTCRV_kv_entity_is_in_array(c.n, with_zero, c.tag, &at), c.found) << c.tag;
    EXPECT_EQ(at, c.index) << c.tag;
  }
  EXPECT_FALSE(OPTCRV_kv_entity_is_in_array(3, nullptr, 5, &at));
  // With duplicates the first index is reported, 1 and not 2.
  const tag_t wb[3] = {4u, 8u, 8u};
  EXPECT_TRUE(OPTCRV_wb_entity_is_in_array(3, wb, 8u, &at));
  EXPECT_EQ(at, 1);
}

TEST(UtilsArrays, Sorts) {
  // Three of the values differ by only 5e-11, and they still have to end in strict numerical
  // order; a sort treating them as equal could leave them as they stand.
  double d[5] = {1.0, 1.0 + 5e-11, 0.5, -2.0, 1.0 - 5e-11};
  OPTCRV_sort_doubles(5, d);
  EXPECT_TRUE(std::is_sorted(d, d + 5));
  EXPECT_EQ(d[0], -2.0);
  EXPECT_EQ(d[1], 0.5);
  int i[4] = {3, -1, 3, 0};
  OPTCRV_sort_integers(4, i);
  EXPECT_EQ(std::vector<int>(i, i + 4), (std::vector<int>{-1, 0, 3, 3}));
  int tags[3] = {30, 10, 20}, keys[3] = {3, 1, 2};
  OPTCRV_sort_kv_tags_on_integers(3, tags, keys);
  EXPECT_EQ(std::vector<int>(keys, keys + 3), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(std::vector<int>(tags, tags + 3), (std::vector<int>{10, 20, 30}));
  // Each parameter carries three consecutive coordinates: 0.1 moves from index 1 to 0 and takes
  // (0, 0, 0) with it.
  double pts[9] = {2, 2, 2, 0, 0, 0, 1, 1, 1}, parms[3] = {0.9, 0.1, 0.5};
  OPTCRV_sort_pts_on_parms(3, pts, parms);
  EXPECT_EQ(std::vector<double>(parms, parms + 3), (std::vector<double>{0.1, 0.5, 0.9}));
  EXPECT_EQ(std::vector<double>(pts, pts + 9), (std::vector<double>{0, 0, 0, 1, 1, 1, 2, 2, 2}));
  // n = 0 leaves everything as it was.
  int untouched[2] = {2, 1};
  OPTCRV_sort_integers(0, untouched);
  OPTCRV_sort_kv_tags_on_integers(0, untouched, untouched);
  EXPECT_EQ(untouched[0], 2);
}
