// Planar convex hulls and the openings of polygons under them.

#include <gtest/gtest.h>

#include <vector>

#include "foundry/memory.h"
#include "shapes/hull2d.h"

namespace {

std::vector<int> hull_of(const std::vector<double>& xy) {
  int* h = nullptr;
  const int n = HULL2D_find_hull(xy.data(), static_cast<int>(xy.size() / 2), &h);
  std::vector<int> out(h, h + n);
  SM_free(h);
  return out;
}

std::vector<int> openings(const std::vector<int>& hull, const std::vector<double>& xy, double depth) {
  int n = -1, *g = nullptr;
  EXPECT_EQ(HULL2D_find_openings(hull.data(), static_cast<int>(hull.size()), xy.data(), static_cast<int>(xy.size() / 2),
                                 depth, &n, &g),
            n);
  std::vector<int> out(g, g + 2 * n);
  SM_free(g);
  return out;
}

}  // namespace

TEST(Hull2d, CounterClockwiseFromTheLowestPoint) {
  // A square with an inner point, a point inside an edge and a repeated
  // corner.
  const std::vector<double> xy = {2, 2, 4, 4, 0, 4, 1, 1, 4, 0, 0, 0, 2, 0, 4, 4};
  EXPECT_EQ(hull_of(xy), (std::vector<int>{5, 4, 1, 2}));
  EXPECT_EQ(hull_of({3, 3}), (std::vector<int>{0}));
  EXPECT_EQ(hull_of({0, 0, 0, 0, 1, 5}), (std::vector<int>{0, 2}));
  int* h = reinterpret_cast<int*>(1);
  EXPECT_EQ(HULL2D_find_hull(xy.data(), 0, &h), 0);
  EXPECT_EQ(h, nullptr);
}

TEST(Hull2d, OpeningsOfPolygonsEitherWayRound) {
  // A square with a dent in its top edge, counter-clockwise and closed by
  // repeating its first point.
  std::vector<double> ccw = {0, 0, 4, 0, 4, 4, 3, 4, 2, 3, 1, 4, 0, 4, 0, 0};
  const std::vector<int> h = hull_of(ccw);
  EXPECT_EQ(h, (std::vector<int>{0, 1, 2, 6}));
  EXPECT_EQ(openings(h, ccw, 0.5), (std::vector<int>{2, 6}));
  EXPECT_TRUE(openings(h, ccw, 1.0).empty());  // the dent is exactly 1 deep
  // Clockwise: the hull runs against the polygon, the pair still in
  // polygon order.
  std::vector<double> cw;
  for (int i = 7; i >= 0; --i) cw.insert(cw.end(), {ccw[2 * i], ccw[2 * i + 1]});
  const std::vector<int> hc = hull_of(cw);
  EXPECT_EQ(openings(hc, cw, 0.5), (std::vector<int>{1, 5}));
  int n = -1, *g = reinterpret_cast<int*>(1);
  EXPECT_EQ(HULL2D_find_openings(nullptr, 0, ccw.data(), 8, 0.5, &n, &g), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(g, nullptr);
}
