// Planes against planar faces and tangent to axial faces, on resolved geometry.
#include <gtest/gtest.h>

#include <cmath>

#include "datums/datum_face_planes.h"

#include "datum_fixtures.h"

namespace {

// Checks, row by row, how a datum plane is derived when one input is a planar face: from an axis,
// from an edge, or tangent to an axial face. A row holds resolved geometry as plain numbers, a
// flag that selects the normal or the parallel routine, and either the expected failure code or
// the expected result. The loops compare the code first and skip the geometry of rows that expect
// a failure, so outputs of a failed call are not read. The last test covers the six orientations a
// plane or axis can take from a Frenet frame.
struct AxisFace {
  const char* what;
  bool normal_to_face;
  double dir[3];
  int face_class;
  double face_normal[3];
  int failure;
  double normal[3];
};

TEST(DatumFacePlanes, AxisAndPlanarFace) {
  // In the normal case the expected vector is the unit of face normal x axis: (0, 1, 0) x (0, 0,
  // 5) = (5, 0, 0), hence (1, 0, 0). Swapping the factors would flip the sign. An axis along the
  // face normal makes that product zero, and an axis such as (0, 1, 1) has a part along the normal
  // and so cannot be parallel to the face; both end in 670309.
  const AxisFace cases[] = {
      {"normal", true, {0, 0, 5}, 4001, {0, 1, 0}, 0, {1, 0, 0}},
      {"normal, axis along the face normal", true, {0, -3, 0}, 4001, {0, 1, 0}, 670309, {}},
      {"normal, face not planar", true, {0, 0, 5}, 4002, {0, 1, 0}, 670321, {}},
      {"parallel", false, {0, 0, 5}, 4001, {0, 2, 0}, 0, {0, 1, 0}},
      {"parallel, axis across the face", false, {0, 1, 1}, 4001, {0, 2, 0}, 670309, {}},
      {"parallel, face not planar", false, {0, 0, 5}, 4003, {0, 2, 0}, 670321, {}},
  };
  const double point[3] = {10, 20, 30};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    double origin[3], normal[3];
    int failure = 0;
    if (c.normal_to_face)
      check_axi_nor_dplane_validity(point, c.dir, c.face_class, c.face_normal, origin, normal, &failure);
    else
      check_axi_par_dplane_validity(point, c.dir, c.face_class, c.face_normal, origin, normal, &failure);
    // ASSERT returns from the test body, so a wrong code leaves the remaining rows unrun; the
    // trace above names the row that stopped it.
    ASSERT_EQ(failure, c.failure);
    if (failure) continue;
    EXPECT_VEC_NEAR(origin, point, 1e-9);
    EXPECT_VEC_NEAR(normal, c.normal, 1e-9);
  }
}

// Vectors given as {} are zeros. In failure rows the expected origin and normal are left that way
// because they are never compared.
struct EdgeFace {
  const char* what;
  bool normal_to_face;
  int curve_class;
  double A[3], B[3], C[3];
  int face_class;
  double face_normal[3];
  int failure;
  double origin[3], normal[3];
};

TEST(DatumFacePlanes, EdgeAndPlanarFace) {
  // Line, normal: (4, 0, 0) x (0, 0, 10) = (0, -40, 0), hence (0, -1, 0). For the ellipse the
  // plane normal is (1, 0, 0) x (0, 1, 0) = (0, 0, 1). In the parallel circle row the face normal
  // is (0, 0, -3) but (0, 0, 1) is expected, so the sign follows the circle and not the face.
  const EdgeFace cases[] = {
      {"line, normal", true, 3001, {1, 2, 3}, {1, 2, 13}, {0, 0, 10}, 4001, {4, 0, 0}, 0, {1, 2, 3}, {0, -1, 0}},
      {"line along the face normal", true, 3001, {1, 2, 3}, {}, {5, 0, 0}, 4001, {4, 0, 0}, 670309, {}, {}},
      {"circle, normal", true, 3002, {5, 5, 0}, {0, 0, 2}, {1, 0, 0}, 4001, {1, 0, 0}, 0, {5, 5, 0}, {0, 0, 1}},
      {"circle in the face's plane", true, 3002, {5, 5, 0}, {0, 0, 2}, {1, 0, 0}, 4001, {0, 0, 1}, 670327, {}, {}},
      {"ellipse, normal", true, 3003, {5, 5, 0}, {1, 0, 0}, {0, 1, 0}, 4001, {0, 1, 0}, 0, {5, 5, 0}, {0, 0, 1}},
      {"line, parallel", false, 3001, {1, 2, 3}, {}, {0, 0, 10}, 4001, {4, 0, 0}, 0, {1, 2, 3}, {1, 0, 0}},
      {"line across the face", false, 3001, {1, 2, 3}, {}, {1, 0, 1}, 4001, {4, 0, 0}, 670309, {}, {}},
      {"circle, parallel", false, 3002, {5, 5, 0}, {0, 0, 2}, {}, 4001, {0, 0, -3}, 0, {5, 5, 0}, {0, 0, 1}},
      {"circle across the face", false, 3002, {5, 5, 0}, {0, 0, 2}, {}, 4001, {1, 0, 0}, 670326, {}, {}},
      {"free-form edge", true, 3005, {}, {}, {0, 0, 1}, 4001, {1, 0, 0}, 670297, {}, {}},
      {"face not planar", false, 3001, {}, {}, {0, 0, 1}, 4002, {1, 0, 0}, 670321, {}, {}},
  };
  // Not on the edges of the success rows; their expected origins, such as (1, 2, 3), come from the
  // edge and not from this point.
  const double face_point[3] = {0, 0, 0};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    double origin[3], normal[3];
    // Starting at -1 means a success row passes only if the routine itself writes 0.
    int failure = -1;
    if (c.normal_to_face)
      check_edg_nor_dplane_validity(c.curve_class, 0, c.A, c.B, c.C, c.face_class, face_point, c.face_normal,
                                    origin, normal, &failure);
    else
      check_edg_par_dplane_validity(c.curve_class, 0, c.A, c.B, c.C, c.face_class, face_point, c.face_normal,
                                    origin, normal, &failure);
    ASSERT_EQ(failure, c.failure);
    if (failure) continue;
    EXPECT_VEC_NEAR(origin, c.origin, 1e-9);
    EXPECT_VEC_NEAR(normal, c.normal, 1e-9);
  }
}

// Two candidates are packed into each array of six: values 0 to 2 belong to the first, 3 to 5 to
// the second. Their order is part of what is checked.
struct Tangent {
  const char* what;
  bool normal_to_face;
  int class1;
  double point[3], axis[3];
  double r, s;
  int class2;
  double plane_normal[3];
  int failure;
  double points[6], normals[6];
};

TEST(DatumFacePlanes, TangentCandidates) {
  const double h = 1.0 / std::sqrt(2.0);
  // Used by the cone row, whose angle is 0.3. Its two normals are (0, ct, st) and (0, -ct, st):
  // the part along the axis keeps its sign, so unlike the other rows the second is not the
  // negative of the first.
  const double ct = std::cos(0.3), st = std::sin(0.3);
  // Sphere: z = 3 +- 5 gives 8 and -2. A tilted torus goes 30 outwards along x and then 5 along
  // the unit normal (h, 0, h), giving (30 + 5h, 0, 5h). With its axis on the plane normal there is
  // no outward direction to choose, and the points stay on the axis at z = +-5. In the normal rows
  // the first candidate lies along axis x plane normal: (0, 0, 1) x (1, 0, 0) = (0, 1, 0).
  const Tangent cases[] = {
      {"cylinder, parallel", false, 4002, {0, 0, 0}, {0, 0, 2}, 20, 0, 4001, {3, 0, 0}, 0,
       {20, 0, 0, -20, 0, 0}, {1, 0, 0, -1, 0, 0}},
      {"cylinder across the plane", false, 4002, {0, 0, 0}, {1, 0, 0}, 20, 0, 4001, {1, 0, 0}, 670309, {}, {}},
      {"sphere, parallel", false, 4004, {1, 2, 3}, {0, 0, 1}, 5, 0, 4001, {0, 0, 1}, 0,
       {1, 2, 8, 1, 2, -2}, {0, 0, 1, 0, 0, -1}},
      {"torus on the plane normal", false, 4005, {0, 0, 0}, {0, 0, 1}, 30, 5, 4001, {0, 0, 1}, 0,
       {0, 0, 5, 0, 0, -5}, {0, 0, 1, 0, 0, -1}},
      {"torus axis in the plane", false, 4005, {0, 0, 0}, {1, 0, 0}, 30, 5, 4001, {0, 0, 1}, 0,
       {0, 0, 35, 0, 0, -35}, {0, 0, 1, 0, 0, -1}},
      {"torus tilted", false, 4005, {0, 0, 0}, {0, 0, 1}, 30, 5, 4001, {1, 0, 1}, 0,
       {30 + 5 * h, 0, 5 * h, -30 - 5 * h, 0, -5 * h}, {h, 0, h, -h, 0, -h}},
      {"torus against the plane normal", false, 4005, {0, 0, 0}, {0, 0, -1}, 30, 5, 4001, {0, 0, 1}, 670332, {}, {}},
      {"cone, parallel", false, 4003, {0, 0, 0}, {0, 0, 1}, 10, 0.3, 4001, {1, 0, 0}, 670310, {}, {}},
      {"parallel to a cylinder", false, 4002, {0, 0, 0}, {0, 0, 1}, 10, 0, 4002, {1, 0, 0}, 670315, {}, {}},
      {"cylinder, normal", true, 4002, {0, 0, 0}, {0, 0, 1}, 20, 0, 4001, {1, 0, 0}, 0,
       {0, 20, 0, 0, -20, 0}, {0, 1, 0, 0, -1, 0}},
      {"oblique cylinder, normal", true, 4002, {0, 0, 0}, {1, 0, 1}, 20, 0, 4001, {1, 0, 0}, 0,
       {0, 20, 0, 0, -20, 0}, {0, 1, 0, 0, -1, 0}},
      {"cylinder on the plane normal", true, 4002, {0, 0, 0}, {1, 0, 0}, 20, 0, 4001, {1, 0, 0}, 670309, {}, {}},
      {"oblique torus", true, 4005, {0, 0, 0}, {1, 0, 1}, 30, 5, 4001, {1, 0, 0}, 670309, {}, {}},
      {"torus, normal", true, 4005, {0, 0, 0}, {0, 0, 1}, 30, 5, 4001, {1, 0, 0}, 0,
       {0, 35, 0, 0, -35, 0}, {0, 1, 0, 0, -1, 0}},
      {"cone, normal", true, 4003, {0, 0, 0}, {0, 0, 1}, 10, 0.3, 4001, {1, 0, 0}, 0,
       {0, 10, 0, 0, -10, 0}, {0, ct, st, 0, -ct, st}},
      {"sphere, normal", true, 4004, {0, 0, 0}, {0, 0, 1}, 10, 0, 4001, {1, 0, 0}, 670310, {}, {}},
      {"normal to a cone", true, 4002, {0, 0, 0}, {0, 0, 1}, 10, 0, 4003, {1, 0, 0}, 670316, {}, {}},
  };
  const double plane_point[3] = {0, 0, 0};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    double points[6], normals[6];
    int failure = -1;
    if (c.normal_to_face)
      get_tan_nor_planes(c.class1, c.point, c.axis, c.r, c.s, c.class2, plane_point, c.plane_normal, 0, 0, points,
                         normals, &failure);
    else
      get_tan_para_planes(c.class1, c.point, c.axis, c.r, c.s, c.class2, plane_point, c.plane_normal, 0, 0, points,
                          normals, &failure);
    ASSERT_EQ(failure, c.failure);
    if (failure) continue;
    EXPECT_VEC_NEAR(points, c.points, 1e-9);
    EXPECT_VEC_NEAR(points + 3, c.points + 3, 1e-9);
    EXPECT_VEC_NEAR(normals, c.normals, 1e-9);
    EXPECT_VEC_NEAR(normals + 3, c.normals + 3, 1e-9);
  }
}

// Expands along the first row of a row-major matrix. For orthonormal rows the result is +1 when
// they are right-handed and -1 when mirrored, so it catches a flipped axis that unit lengths would
// hide.
double det3(const double m[9]) {
  return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
         m[2] * (m[3] * m[7] - m[4] * m[6]);
}

TEST(DatumFacePlanes, FrenetOrientations) {
  const double t[3] = {0, 0, 1}, n[3] = {1, 0, 0}, b[3] = {0, 1, 0};
  // Types 1 to 3 select T, N and B, and 4 to 6 their negatives; types start at 1, hence the index
  // type - 1.
  const double want_z[6][3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {-1, 0, 0}, {0, -1, 0}};
  for (int type = 1; type <= 6; ++type) {
    SCOPED_TRACE(type);
    double normal[3], m[9], dir[3];
    ASSERT_EQ(DATUM_frenet_plane_orientation(type, t, n, b, normal, m), 0);
    EXPECT_VEC_NEAR(normal, want_z[type - 1], 1e-9);
    EXPECT_VEC_NEAR(m + 6, normal, 1e-9);
    EXPECT_NEAR(det3(m), 1.0, 1e-12);  // right-handed
    ASSERT_EQ(DATUM_frenet_axis_direction(type, t, n, b, dir), 0);
    EXPECT_VEC_NEAR(dir, want_z[type - 1], 1e-9);
  }
  double normal[3], m[9];
  ASSERT_EQ(DATUM_frenet_plane_orientation(5, t, n, b, normal, m), 0);
  EXPECT_VEC_NEAR(m, t, 1e-9);  // -N as normal keeps T as X

  // 0 and 7 lie just outside the range 1 to 6. The two functions report different codes, and both
  // calls share one array, so the final check covers them together: a rejected type must not write
  // the output.
  for (int bad : {0, 7, -1, 99}) {
    double untouched[3] = {7, 7, 7};
    EXPECT_EQ(DATUM_frenet_plane_orientation(bad, t, n, b, untouched, m), 670331);
    EXPECT_EQ(DATUM_frenet_axis_direction(bad, t, n, b, untouched), 670437);
    EXPECT_EQ(untouched[0], 7.0);
  }
}

}  // namespace
