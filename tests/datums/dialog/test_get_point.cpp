// The point a pick designates on an edge.

#include "dialog_fixture.h"
#include "featureapp/edge_points.h"

namespace dialog {
namespace {

class GetPointTest : public DialogTest {
 protected:
  // Start and end of a kernel edge in part units, in the edge's sense.
  void Ends(int edge, double start[3], double end[3]) {
    double pts[6];
    ASSERT_EQ(edge_end_points(edge, pts), 2);
    for (int i = 0; i < 3; ++i) start[i] = pts[i], end[i] = pts[3 + i];
  }
};

TEST_F(GetPointTest, LineEdgeByRequestAndPick) {
  // "top front" runs along x from one end to the other; the work view is the
  // model's x-y, so a pick's screen position is its model x and y.
  const int edge = block.kernel.edge("top front");
  double s[3], e[3];
  Ends(edge, s, e);
  const double mid[3] = {50, 0, 40};
  struct Case {
    const char* name;
    int mid_point, end_point;
    double at;  // pick at this fraction from the start
    int selector;
    const double* point;
  } cases[] = {
      {"automatic at 40 %", 1, 1, 0.40, DATUM_POINT_mid, mid},
      {"automatic at 35 %", 1, 1, 0.35, DATUM_POINT_mid, mid},
      {"automatic at 70 %", 1, 1, 0.70, DATUM_POINT_end, e},
      {"automatic at 10 %", 1, 1, 0.10, DATUM_POINT_start, s},
      {"end point at 70 %", 0, 1, 0.70, DATUM_POINT_end, e},
      {"end point at 30 %", 0, 1, 0.30, DATUM_POINT_start, s},
      {"mid point at 90 %", 1, 0, 0.90, DATUM_POINT_mid, mid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double pick[3];
    for (int i = 0; i < 3; ++i) pick[i] = s[i] + c.at * (e[i] - s[i]);
    pick[1] += 3;  // off the edge on the screen: only the projection counts
    double point[3] = {-1, -1, -1};
    int selector = -1, failure = -1;
    Get_point(0, c.mid_point, c.end_point, static_cast<unsigned>(edge), pick, point, &selector, &failure);
    EXPECT_EQ(failure, 0);
    EXPECT_EQ(selector, c.selector);
    EXPECT_VEC_NEAR(point, c.point, 1e-9);
  }
}

TEST_F(GetPointTest, EdgesWithoutEndPoints) {
  // The cylinder's top circle is a ring: no vertex, so neither end nor mid points.
  const int circle = cyl.kernel.edge("top circle");
  double pick[3] = {12, 16, 50};
  struct Case {
    const char* name;
    int mid_point, end_point;
    int failure;
    int selector;
    bool gives_pick;
  } cases[] = {
      {"automatic", 1, 1, 0, DATUM_POINT_none, true},
      {"end point", 0, 1, DATUM_ERR_bad_curve_class, -1, false},
      {"mid point", 1, 0, DATUM_ERR_bad_curve_class, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double point[3] = {-1, -1, -1};
    int selector = -1, failure = -1;
    Get_point(0, c.mid_point, c.end_point, static_cast<unsigned>(circle), pick, point, &selector, &failure);
    EXPECT_EQ(failure, c.failure);
    EXPECT_EQ(selector, c.selector);
    const double untouched[3] = {-1, -1, -1};
    EXPECT_VEC_NEAR(point, c.gives_pick ? pick : untouched, 1e-9);
  }
}

TEST_F(GetPointTest, EdgeSeenEndOn) {
  double point[3] = {-1, -1, -1};
  int selector = -1, failure = -1;
  // A vertical edge is a point on the screen: the pick's distance from its
  // start decides.
  const int vertical = block.kernel.edge("front left");
  double s[3], e[3];
  Ends(vertical, s, e);
  double on_pick[3] = {s[0], s[1], 0};
  Get_point(0, 1, 1, static_cast<unsigned>(vertical), on_pick, point, &selector, &failure);
  EXPECT_EQ(selector, DATUM_POINT_start);
  EXPECT_VEC_NEAR(point, s, 1e-9);
  double near_pick[3] = {s[0] + 0.5, s[1], 0};
  Get_point(0, 1, 1, static_cast<unsigned>(vertical), near_pick, point, &selector, &failure);
  EXPECT_EQ(selector, DATUM_POINT_mid) << "0.5 from the start reads as half way";
  double far_pick[3] = {s[0] + 5, s[1], 0};
  Get_point(0, 1, 1, static_cast<unsigned>(vertical), far_pick, point, &selector, &failure);
  EXPECT_EQ(selector, DATUM_POINT_end);
  EXPECT_VEC_NEAR(point, e, 1e-9);
}

TEST_F(GetPointTest, OtherRequestsGiveThePick) {
  const int edge = block.kernel.edge("top front");
  double pick[3] = {20, 5, 40};
  double point[3] = {-1, -1, -1};
  int selector = 7, failure = -1;
  Get_point(0, 0, 0, static_cast<unsigned>(edge), pick, point, &selector, &failure);
  EXPECT_EQ(failure, 0);
  EXPECT_EQ(selector, 7);
  EXPECT_VEC_NEAR(point, pick, 1e-9);
}

}  // namespace
}  // namespace dialog
