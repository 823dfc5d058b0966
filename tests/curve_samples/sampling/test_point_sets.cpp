// Point sets: lopsided points with the map of survivors, samples filled in
// from points, polygons reduced keeping their breaks.

#include "foundry/memory.h"
#include "fixtures/curve_sample_fixtures.h"
#include "curve_samples/optcrv_data_reduction.h"

using namespace sampletest;
using PointSetSamples = fixtures::MillimetrePart;

namespace {

template <class T>
T* pool(std::initializer_list<T> values) {
  auto* p = static_cast<T*>(SM_alloc(sizeof(T) * values.size()));
  std::copy(values.begin(), values.end(), p);
  return p;
}

const double kReduce[6] = {0.01, 0.5, 100, 0.05, 0.012, 45};

}  // namespace

TEST_F(PointSetSamples, LopsidedPointsAndTheMapOfSurvivors) {
  const Point3 pts[6] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2.01, 0.0001, 0}, {3, 0, 0}, {4, 0, 0}};
  int n = 0, *map = nullptr;
  Point3* out = nullptr;
  double* parms = nullptr;
  OPTCRV_remove_lopsided_pts(6, pts, nullptr, 5.0, 1e-9, 1, &n, &out, &parms, &map);
  ASSERT_EQ(n, 5);
  for (int i = 0; i < n; ++i) {
    ASSERT_GE(map[i], 0);
    EXPECT_VEC_NEAR(out[i], pts[map[i]], 1e-9);
    if (i > 0) {
      EXPECT_GT(map[i], map[i - 1]);
    }
  }
  EXPECT_NE(parms, nullptr);
  SM_free(out);
  SM_free(parms);
  SM_free(map);
  // Evenly spaced: nothing goes, the map is the identity.
  const Point3 even[4] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 1, 0}};
  OPTCRV_remove_lopsided_pts(4, even, nullptr, 5.0, 1e-9, 1, &n, &out, &parms, &map);
  ASSERT_EQ(n, 4);
  EXPECT_EQ(std::vector<int>(map, map + 4), (std::vector<int>{0, 1, 2, 3}));
  SM_free(out);
  SM_free(parms);
  SM_free(map);
}

TEST_F(PointSetSamples, SamplesFilledInFromPoints) {
  // Closed without codes: regular ends; open: corner ends.
  const Point3 ring[5] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
  SampleOwner closed, open;
  OPTCRV_curvsamp_fillin_from_pts(5, ring, nullptr, nullptr, 0, closed.out());
  EXPECT_EQ(codes_of(closed.s), (std::vector<int>{2, 2, 2, 2, 2}));
  EXPECT_DOUBLE_EQ(closed->parms[4], 4.0);
  OPTCRV_curvsamp_fillin_from_pts(4, ring, nullptr, nullptr, 0, open.out());
  EXPECT_EQ(codes_of(open.s), (std::vector<int>{0, 2, 2, 0}));

  // One interior corner, doubled: its two slots carry the sided tangents.
  const Point3 l[5] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}};
  const int codes[5] = {0, 2, 0, 2, 0};
  SampleOwner s;
  OPTCRV_curvsamp_fillin_from_pts(5, l, codes, nullptr, 1, s.out());
  ASSERT_EQ(s->last, 5);
  EXPECT_EQ(codes_of(s.s), (std::vector<int>{0, 2, 0, 0, 2, 0}));
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  EXPECT_VEC_NEAR(&s->d1[2].x, x, 1e-9);
  EXPECT_VEC_NEAR(&s->d1[3].x, y, 1e-9);
  EXPECT_VEC_NEAR(s->points[3], (Point3{2, 0, 0}), 1e-9);
  // Given parameters that are not chord lengths: used after the
  // evaluation on chord lengths.
  const double given[5] = {0, 10, 20, 30, 40};
  SampleOwner p;
  OPTCRV_curvsamp_fillin_from_pts(5, l, codes, given, 100, p.out());
  ASSERT_EQ(p->last, 4);
  EXPECT_EQ(p->parms[3], 30.0);
  EXPECT_VEC_NEAR(&p->d1[1].x, x, 1e-9);
}

TEST_F(PointSetSamples, SiftingPolygonsKeepsTheirBreaks) {
  // Without codes: the reduced polygon only.
  int n = 6;
  Point3* pts = pool<Point3>({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {4, 4, 0}});
  OPTCRV_sift_polygon_3d(kReduce, &n, &pts, nullptr, nullptr);
  ASSERT_EQ(n, 3);
  EXPECT_VEC_NEAR(pts[1], (Point3{4, 0, 0}), 1e-9);
  SM_free(pts);

  // A soft break on the straight part is put back.
  n = 6;
  pts = pool<Point3>({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {4, 4, 0}});
  int* codes = pool<int>({0, 2, 1, 2, 2, 0});
  double* parms = nullptr;
  OPTCRV_sift_polygon_3d(kReduce, &n, &pts, &codes, &parms);
  ASSERT_EQ(n, 4);
  EXPECT_VEC_NEAR(pts[1], (Point3{2, 0, 0}), 1e-9);
  EXPECT_EQ(std::vector<int>(codes, codes + 4), (std::vector<int>{0, 1, 2, 0}));
  EXPECT_EQ(parms, nullptr);
  SM_free(pts);
  SM_free(codes);
}
