// Wall face queries on the faces of a 100 x 60 x 40 mm block: the nearest
// face with and without a guess, distances and parameters, null, deleted
// and far faces, ties, the answer when faces after the found one fail, and
// the curve point data on a wall.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "datum_fixtures.h"
#include "fixtures/vector_checks.h"
#include "kernel_fixtures.h"
#include "surfaces/math/wall_geom_info.h"
#include "vxengine/vx.h"
#include "vxengine/vx_testing.h"

namespace {

using Vorn::Math::Vector3;
using Vorn::ModlMath::CurvePointGeomInfo;
using Vorn::ModlMath::DG3SrfPnt;
using Vorn::ModlMath::WallFaceList;
using Vorn::ModlMath::WallGeomInfo;

constexpr double kMm = 0.001;

VX_VECTOR_s Mm(double x, double y, double z) { return VX_VECTOR_s{x * kMm, y * kMm, z * kMm}; }

// The point of the face's surface at (u, v).
VX_VECTOR_s SurfacePoint(int face, double u, double v) {
  int surface = 0;
  EXPECT_EQ(VX_FACE_ask_surf(face, &surface), 0);
  VX_VECTOR_s p{};
  EXPECT_EQ(VX_SURF_eval(surface, VX_UV_s{u, v}, 0, 0, false, &p), 0);
  return p;
}

class WallGeomInfoTest : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    block = fixtures::make_block(100, 60, 40);
    walls = WallFaceList{block.face("top"), block.face("front"), block.face("right")};
  }
  fixtures::KernelBody block;
  WallFaceList walls;
  WallGeomInfo info;
};

TEST_F(WallGeomInfoTest, BothSearchesFindTheNearestWallWithItsParameters) {
  const struct {
    VX_VECTOR_s point;
    const char* face;
    VX_VECTOR_s foot;
    double distance;
  } cases[] = {
      {Mm(50, 30, 47), "top", Mm(50, 30, 40), 7 * kMm},
      {Mm(20, -3, 10), "front", Mm(20, 0, 10), 3 * kMm},
      {Mm(104, 50, 20), "right", Mm(100, 50, 20), 4 * kMm},
      {Mm(60, 20, 39), "top", Mm(60, 20, 40), 1 * kMm},  // inside, just under the top
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.face);
    double u = 0.0, v = 0.0, distance = 0.0;
    int face = -1;
    ASSERT_EQ(info.GetClosestFaceFromWallsWithoutGuess(c.point, walls, u, v, distance, face), 0);
    EXPECT_EQ(face, block.face(c.face));
    EXPECT_NEAR(distance, c.distance, 1e-9);
    EXPECT_VEC_NEAR(SurfacePoint(face, u, v), c.foot, 1e-9);

    double gu = 0.0, gv = 0.0;
    int guessed = -1;
    ASSERT_EQ(info.GetClosestFaceFromWalls(c.point, walls, 0.0, gu, gv, guessed), 0);
    EXPECT_EQ(guessed, block.face(c.face));
    EXPECT_VEC_NEAR(SurfacePoint(guessed, gu, gv), c.foot, 1e-9);
  }
}

TEST_F(WallGeomInfoTest, NoQualifyingFaceAnswersOneAndKeepsTheGuess) {
  const fixtures::KernelBody gone = fixtures::make_block(10, 10, 10);
  const int deleted_face = gone.face("top");
  ASSERT_EQ(VX_ENTITY_delete(1, &gone.body), 0);
  const WallFaceList lists[] = {{}, {0}, {0, deleted_face, 0}};
  for (const WallFaceList& list : lists) {
    SCOPED_TRACE(list.size());
    double u = 0.25, v = 0.75, distance = 0.0;
    int face = -1;
    EXPECT_EQ(info.GetClosestFaceFromWalls(Mm(50, 30, 47), list, 0.0, u, v, face), 1);
    EXPECT_EQ(face, 0);
    EXPECT_EQ(u, 0.25);
    EXPECT_EQ(v, 0.75);
    face = -1;
    EXPECT_EQ(info.GetClosestFaceFromWallsWithoutGuess(Mm(50, 30, 47), list, u, v, distance, face), 1);
    EXPECT_EQ(face, 0);
    EXPECT_EQ(u, 0.0);
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(distance, 100000.0);
  }
}

TEST_F(WallGeomInfoTest, FacesAThousandOrMoreAwayNeverQualify) {
  const VX_VECTOR_s far{1500.0, 1500.0, 1500.0};  // far from every face's plane too
  double u = 0.5, v = 0.5, distance = 0.0;
  int face = -1;
  EXPECT_EQ(info.GetClosestFaceFromWalls(far, walls, 0.0, u, v, face), 1);
  EXPECT_EQ(face, 0);
  EXPECT_EQ(u, 0.5);
  EXPECT_EQ(v, 0.5);
  // Without a guess the parameters are those found on the last face.
  EXPECT_EQ(info.GetClosestFaceFromWallsWithoutGuess(far, walls, u, v, distance, face), 1);
  EXPECT_EQ(face, 0);
  EXPECT_EQ(distance, 100000.0);
  VX_range_o_s options = VX_range_o_m;
  int result = 0;
  VX_range_1_r_s range{};
  ASSERT_EQ(VX_TOPOL_range_vector(walls.back(), &far, &options, &result, &range), 0);
  EXPECT_DOUBLE_EQ(u, range.end.parameters[0]);
  EXPECT_DOUBLE_EQ(v, range.end.parameters[1]);
}

TEST_F(WallGeomInfoTest, TheEarlierOfTwoEquallyNearFacesWins) {
  // A cube of 1 m whose planes lie at exact binary values, and a point
  // exactly as far from the top face as from the front one (and from their
  // planes).
  const fixtures::KernelBody cube = fixtures::make_block(64, 64, 64, 1.0 / 64);
  const VX_VECTOR_s point{0.5, -0.25, 1.25};
  const int top = cube.face("top"), front = cube.face("front");
  for (const WallFaceList& list : {WallFaceList{top, front}, WallFaceList{front, top}}) {
    double u = 0.0, v = 0.0, distance = 0.0;
    int face = 0;
    EXPECT_EQ(info.GetClosestFaceFromWallsWithoutGuess(point, list, u, v, distance, face), 0);
    EXPECT_EQ(face, list.front());
    EXPECT_NEAR(distance, std::sqrt(0.125), 1e-12);
    face = 0;
    EXPECT_EQ(info.GetClosestFaceFromWalls(point, list, 0.0, u, v, face), 0);
    EXPECT_EQ(face, list.front());
  }
}

TEST_F(WallGeomInfoTest, AFoundFaceAnswersZeroWhateverTheFacesAfterItDo) {
  const VX_VECTOR_s point = Mm(50, 30, 47);
  const WallFaceList first{block.face("top")};
  const WallFaceList both{block.face("top"), block.face("back")};
  double u0 = 0.0, v0 = 0.0;
  int face0 = 0;
  const long start = VXT_call_count();
  ASSERT_EQ(info.GetClosestFaceFromWalls(point, first, 0.0, u0, v0, face0), 0);
  const long first_calls = VXT_call_count() - start;
  const long before = VXT_call_count();
  double u = 0.0, v = 0.0;
  int face = 0;
  ASSERT_EQ(info.GetClosestFaceFromWalls(point, both, 0.0, u, v, face), 0);
  const long all_calls = VXT_call_count() - before;
  ASSERT_GT(all_calls, first_calls);
  // Each kernel call made for the later face fails in turn.
  for (long k = first_calls + 1; k <= all_calls; ++k) {
    SCOPED_TRACE(k);
    u = v = 0.0;
    face = 0;
    VXT_fail_call(static_cast<int>(k), 999);
    const int answer = info.GetClosestFaceFromWalls(point, both, 0.0, u, v, face);
    VXT_fail_call(0, 0);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(face, face0);
    EXPECT_DOUBLE_EQ(u, u0);
    EXPECT_DOUBLE_EQ(v, v0);
  }
}

TEST_F(WallGeomInfoTest, EveryFailingRangeQueryOnlyDisqualifiesItsFace) {
  const VX_VECTOR_s point = Mm(50, 30, 47);
  const long before = VXT_call_count();
  double u = 0.0, v = 0.0, distance = 0.0;
  int face = 0;
  ASSERT_EQ(info.GetClosestFaceFromWallsWithoutGuess(point, walls, u, v, distance, face), 0);
  const long calls = VXT_call_count() - before;
  for (long k = 1; k <= calls; ++k) {
    SCOPED_TRACE(k);
    face = -1;
    VXT_fail_call(static_cast<int>(k), 999);
    const int answer = info.GetClosestFaceFromWallsWithoutGuess(point, walls, u, v, distance, face);
    VXT_fail_call(0, 0);
    // The top face still wins unless its own query failed; then a farther
    // wall is the answer.
    ASSERT_EQ(answer, 0);
    EXPECT_NE(face, 0);
    if (face == block.face("top")) EXPECT_NEAR(distance, 7 * kMm, 1e-9);
    else EXPECT_GT(distance, 7 * kMm);
  }
}

TEST_F(WallGeomInfoTest, CurvePointDataOnACylinderWallInBothForms) {
  const fixtures::KernelBody cyl = fixtures::make_cylinder(10, 20);
  const int side = cyl.face("side");
  int surface = 0;
  logical agrees = false;
  ASSERT_EQ(VX_FACE_ask_oriented_surf(side, &surface, &agrees), 0);
  VX_UVBOX_s box{};
  ASSERT_EQ(VX_FACE_find_uvbox(side, &box), 0);
  const double uv[2] = {0.5 * (box.param[0] + box.param[2]), 0.5 * (box.param[1] + box.param[3])};
  const VX_VECTOR_s on = SurfacePoint(side, uv[0], uv[1]);
  // The section runs round the axis: the tangent along it, across the plane
  // of the section through the axis direction.
  const Vector3 radial{on.x, on.y, 0.0};
  const Vector3 around{-radial.y, radial.x, 0.0};
  CurvePointGeomInfo a, b;
  a.m_orderOfContact = b.m_orderOfContact = 2;
  DG3SrfPnt pa, pb;
  info.CalculateCurvePointGeomInfo(side, uv, Vector3{0, 0, 1}, around, pa, a);
  info.CalculateCurvePointGeomInfo(side, uv[0], uv[1], Vector3{0, 0, 1}, around, pb, b);
  EXPECT_NEAR(a.m_point[0], on.x, 1e-12);
  EXPECT_NEAR(a.m_point[1], on.y, 1e-12);
  EXPECT_NEAR(a.m_point[2], on.z, 1e-12);
  EXPECT_NEAR(std::fabs(a.m_curvature), 100.0, 1e-6);  // 1 / 10 mm
  EXPECT_EQ(a.m_curvature, b.m_curvature);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(a.m_direction[i], b.m_direction[i]);

  // Face 0 leaves the record as it was.
  CurvePointGeomInfo untouched;
  untouched.m_curvature = 7.0;
  info.CalculateCurvePointGeomInfo(0, uv, Vector3{0, 0, 1}, around, pa, untouched);
  EXPECT_EQ(untouched.m_curvature, 7.0);
  EXPECT_EQ(untouched.m_point[0], 0.0);
}

}  // namespace
