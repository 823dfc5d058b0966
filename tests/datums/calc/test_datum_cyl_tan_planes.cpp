// Cylinder and tangent datum planes, created and updated, on millimetre fixtures.
#include <gtest/gtest.h>

#include <cmath>

#include "datums/datum_cyl_tan_planes.h"
#include "numerics/mtx3.h"
#include "plane_method_fixture.h"
#include "vorn/CYL_CYL_DPLANE_PARMS.h"
#include "vorn/CYL_CYL_DPLANE_XFORM_PARMS.h"
#include "vorn/CYL_DATUM_PLANE_PARMS.h"
#include "vorn/CYL_DPLANE_XFORM_PARMS.h"
#include "vorn/CYL_NORMAL_DPLANE_PARMS.h"
#include "vorn/CYL_NOR_DPLANE_XFORM_PARMS.h"
#include "vorn/CYL_PARALLEL_DPLANE_PARMS.h"
#include "vorn/CYL_PAR_DPLANE_XFORM_PARMS.h"
#include "vorn/DATUM_PLANE_PARMS.h"
#include "vorn/OFFSET_PLANE_XFORM_PARMS.h"
#include "vorn/TAN_NOR_DPLANE_PARMS.h"
#include "vorn/TAN_NOR_DPLANE_XFORM_PARMS.h"
#include "vorn/TAN_PAR_DPLANE_PARMS.h"
#include "vorn/TAN_PAR_DPLANE_XFORM_PARMS.h"

namespace {

using namespace plane_tests;
using Vorn::FACE_REFERENCE;
using Vorn::FEATURE_RECORD;


// A frame with the given Z (the normal) and X rows.
void frame_of(const double z[3], const double x[3], double frame[9]) {
  // Y is Z x X, so the rows form a right-handed frame. Nothing is normalised: z and x must be
  // perpendicular unit vectors. For z = (1, 0, 0) and x = (0, 0, 1) the Y row is (0, -1, 0).
  const double y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
  for (int i = 0; i < 3; ++i) {
    frame[i] = x[i];
    frame[3 + i] = y[i];
    frame[6 + i] = z[i];
  }
}

// Fixture with a cylinder of radius 20 about the z axis and a separate block whose faces supply
// directions. The helpers link the two into records of the various plane methods. That they are
// two bodies matters on update, where the newer algorithm recomputes a plane whose parents lie on
// different bodies.
class DatumCylTanPlanes : public PlaneMethodTest {
 protected:
  void SetUp() override {
    PlaneMethodTest::SetUp();
    block = fixtures::reference_body(fixtures::make_block(100, 60, 40, fixtures::kMillimetre, at_x(50)));
    cyl = fixtures::reference_body(fixtures::make_cylinder(20, 50));
  }

  // Tangent to the cylinder and parallel to the block's right face, whose normal is +x. The
  // candidates are x = 20 for which 1 and x = -20 for which 2.
  FEATURE_RECORD* TanPar(int which, short dir_type, unsigned char algo = 0) {
    using M = Vorn::TAN_PAR_DPLANE_XFORM_PARMS;
    auto r = Method<Vorn::TAN_PAR_DPLANE_PARMS, M>("TANGENT_PARALLEL_DATUM_PLANE", dir_type, algo);
    OM_set_pointer(r.method, M::tan_frefAttId, cyl.face("side"));
    OM_set_pointer(r.method, M::para_frefAttId, block.face("right"));
    r.method->which_plane = which;
    return r.record;
  }
  // Tangent to the cylinder and square to the same right face, so the candidates are y = 20 and y
  // = -20.
  FEATURE_RECORD* TanNor(int which, short dir_type) {
    using M = Vorn::TAN_NOR_DPLANE_XFORM_PARMS;
    auto r = Method<Vorn::TAN_NOR_DPLANE_PARMS, M>("TANGENT_NORMAL_DATUM_PLANE", dir_type);
    OM_set_pointer(r.method, M::tan_frefAttId, cyl.face("side"));
    OM_set_pointer(r.method, M::nor_frefAttId, block.face("right"));
    r.method->which_plane = which;
    return r.record;
  }
  MethodRecord<Vorn::CYL_DPLANE_XFORM_PARMS> CylPlane(FACE_REFERENCE* face, tag_t direction, short dir_type = 1,
                                                      unsigned char algo = 0) {
    using P = Vorn::CYL_DATUM_PLANE_PARMS;
    using M = Vorn::CYL_DPLANE_XFORM_PARMS;
    auto r = Method<P, M>("CYL_DATUM_PLANE", dir_type, algo);
    // The face and direction are stored twice, on the record's own parms and on the method, and
    // the two must agree. A direction of 0 means that none is given.
    OM_object_t* parms = FREC_ask_parms(r.record);
    OM_set_pointer(parms, P::face_refAttId, face);
    OM_set_tag(parms, P::direction_refAttId, direction);
    OM_set_pointer(r.method, M::face_refAttId, face);
    OM_set_tag(r.method, M::direction_refAttId, direction);
    return r;
  }

  fixtures::ReferencedBody block, cyl;
};

// The 1 passed to the calculators stands for creation and the 2 in later tests for update. At
// creation dir_type 2 reverses the normal of a tangent-parallel plane but not that of a
// tangent-normal one, so the two calculators must not be treated alike.
TEST_F(DatumCylTanPlanes, TangentPlanesAtCreation) {
  struct Case {
    const char* what;
    bool normal_plane;
    int which;
    short dir_type;
    // The point of contact in x and y. Reversing the normal does not move it.
    double x, y, normal[3];
  };
  const Case cases[] = {
      {"parallel 1", false, 1, 1, 20, 0, {1, 0, 0}},   {"parallel 2", false, 2, 1, -20, 0, {-1, 0, 0}},
      {"parallel 1 reversed", false, 1, 2, 20, 0, {-1, 0, 0}},
      {"normal 1", true, 1, 1, 0, 20, {0, 1, 0}},      {"normal 2", true, 2, 1, 0, -20, {0, -1, 0}},
      {"normal 1, dir_type 2 not reversed at creation", true, 1, 2, 0, 20, {0, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FEATURE_RECORD* record = c.normal_plane ? TanNor(c.which, c.dir_type) : TanPar(c.which, c.dir_type);
    double origin[3], normal[3], frame[9];
    int error = -1;
    if (c.normal_plane)
      calculate_tan_nor_dplane_data(record, 1, origin, normal, frame, &error);
    else
      calculate_tan_par_dplane_data(record, 1, origin, normal, frame, &error);
    ASSERT_EQ(error, 0);
    // z is not compared, since sliding the origin along the cylinder's axis leaves the plane the
    // same.
    EXPECT_NEAR(origin[0], c.x, 1e-9);
    EXPECT_NEAR(origin[1], c.y, 1e-9);
    EXPECT_VEC_NEAR(normal, c.normal, 1e-9);
    expect_frame(frame, normal);
  }
  double origin[3], normal[3], frame[9];
  int error = 0;
  // There are two tangent planes, so a choice of 3 gives 670309.
  calculate_tan_par_dplane_data(TanPar(3, 1), 1, origin, normal, frame, &error);
  EXPECT_EQ(error, 670309);
  // A tangent-normal record handed to the tangent-parallel calculator is refused with 670437.
  calculate_tan_par_dplane_data(TanNor(1, 1), 1, origin, normal, frame, &error);
  EXPECT_EQ(error, 670437);
}

// The freshly computed normal for which 1 is +x. The oldest algorithm flips it when the current
// plane faces the other way, so that the plane does not turn over on update.
TEST_F(DatumCylTanPlanes, TangentUpdateKeepsTheSideOfTheCurrentPlane) {
  const double o[3] = {20, 0, 0}, y[3] = {0, 1, 0}, minus_x[3] = {-1, 0, 0}, plus_x[3] = {1, 0, 0};
  struct Case {
    const char* what;
    unsigned char algo;
    const double* current_z;
    const double* want;
  };
  const Case cases[] = {
      {"oldest algorithm, current against the check", 0, minus_x, minus_x},
      {"oldest algorithm, current with the check", 0, plus_x, plus_x},
      // Faces on two bodies: recomputed, taken as the check gives it.
      {"newer algorithm across bodies", 1, minus_x, plus_x},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FEATURE_RECORD* record = TanPar(1, 1, c.algo);
    double current[9];
    frame_of(c.current_z, y, current);
    // The current plane has to be on the record before the update call, which takes its side from
    // it.
    GivePlane(record, o, current);
    double origin[3], normal[3], frame[9];
    int error = -1;
    calculate_tan_par_dplane_data(record, 2, origin, normal, frame, &error);
    ASSERT_EQ(error, 0);
    EXPECT_VEC_NEAR(normal, c.want, 1e-9);
    // current + 6 is the Z row, the current normal. With the oldest algorithm the result must not
    // oppose it. The newer one may, as in the last case, where (1, 0, 0) against (-1, 0, 0) gives
    // -1.
    EXPECT_GE(dot(normal, current + 6), c.algo == 0 ? 0.0 : -1.0);
  }
}

// Unlike at creation, dir_type 2 does count on update, but just when the current normal lies along
// the computed +y. A current normal along z is square to it and leaves the result as computed.
TEST_F(DatumCylTanPlanes, TangentNormalReversesOnUpdateOnlyAlongTheCurrentDirection) {
  const double o[3] = {0, 20, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
  struct Case {
    const char* what;
    short dir_type;
    const double* current_z;
    double want_y;
  };
  const Case cases[] = {{"reversed, current along the normal", 2, y, -1},
                        {"reversed, current across", 2, z, 1},
                        {"not reversed", 1, y, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FEATURE_RECORD* record = TanNor(1, c.dir_type);
    double current[9];
    // X must be perpendicular to Z, so a plane facing z gets x and the others get z. The test
    // compares pointers, which works because the cases hold the address of this very array.
    frame_of(c.current_z, c.current_z == z ? x : z, current);
    GivePlane(record, o, current);
    double origin[3], normal[3], frame[9];
    int error = -1;
    calculate_tan_nor_dplane_data(record, 2, origin, normal, frame, &error);
    ASSERT_EQ(error, 0);
    EXPECT_NEAR(normal[1], c.want_y, 1e-9);
    expect_frame(frame, normal);
  }
}

TEST_F(DatumCylTanPlanes, CylinderFamilySignContinuity) {
  using NorM = Vorn::CYL_NOR_DPLANE_XFORM_PARMS;
  using ParM = Vorn::CYL_PAR_DPLANE_XFORM_PARMS;
  const double o[3] = {0, 0, 0}, up[3] = {0, 0, 1};
  const double plus_x[3] = {1, 0, 0}, minus_x[3] = {-1, 0, 0}, minus_y[3] = {0, -1, 0};
  // Plus x turned by a thousandth and scaled back to unit length. That small turn is already too
  // much for the current plane to count as the computed one reversed.
  const double t = 1e-3, turned[3] = {1 / std::sqrt(1 + t * t), t / std::sqrt(1 + t * t), 0};
  struct Case {
    const char* what;
    bool parallel_plane;
    int kind;
    short dir_type;
    // When set, this is the normal of the plane the record already has. The computed normal is (0,
    // -1, 0) x (0, 0, 1) = (-1, 0, 0). A current +x is its exact opposite, and the result then
    // follows the current plane.
    const double* current_z;  // null: no plane yet
    const double* want;
  };
  const Case cases[] = {
      {"normal plane, created", false, 1, 1, nullptr, minus_x},  // front normal x axis
      {"normal plane, reversed", false, 1, 2, nullptr, plus_x},
      {"normal plane, current reversed", false, 2, 1, plus_x, plus_x},
      {"normal plane, current turned away", false, 2, 1, turned, minus_x},
      {"parallel plane, created", true, 1, 1, nullptr, minus_y},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FEATURE_RECORD* record;
    if (c.parallel_plane) {
      auto r = Method<Vorn::CYL_PARALLEL_DPLANE_PARMS, ParM>("CYL_PARALLEL_DATUM_PLANE", c.dir_type);
      OM_set_pointer(r.method, ParM::cyl_frefAttId, cyl.face("side"));
      OM_set_pointer(r.method, ParM::para_frefAttId, block.face("front"));
      record = r.record;
    } else {
      auto r = Method<Vorn::CYL_NORMAL_DPLANE_PARMS, NorM>("CYL_NORMAL_DATUM_PLANE", c.dir_type);
      OM_set_pointer(r.method, NorM::cyl_frefAttId, cyl.face("side"));
      OM_set_pointer(r.method, NorM::normal_frefAttId, block.face("front"));
      record = r.record;
    }
    // Cases without a current normal run as creation, so the record is left with no plane.
    if (c.current_z) {
      double current[9];
      // up is perpendicular to each of the current normals listed, which lie in the xy plane, so
      // it can serve as the X row.
      frame_of(c.current_z, up, current);
      GivePlane(record, o, current);
    }
    double origin[3], normal[3], frame[9];
    int error = -1;
    if (c.parallel_plane)
      calculate_cyl_par_dplane_data(record, c.kind, origin, normal, frame, &error);
    else
      calculate_cyl_nor_dplane_data(record, c.kind, origin, normal, frame, &error);
    ASSERT_EQ(error, 0);
    EXPECT_VEC_NEAR(normal, c.want, 1e-9);
    expect_frame(frame, normal);
    // Both planes contain the cylinder's axis, so the origin must lie on it. Its z is free.
    EXPECT_NEAR(origin[0], 0, 1e-9);
    EXPECT_NEAR(origin[1], 0, 1e-9);
  }
}

// The axes are parallel to z at x = 0 and x = 100, and the one plane through both is y = 0. The
// methods do not settle which way it faces, so the normal is compared without its sign.
TEST_F(DatumCylTanPlanes, TwoCylinders) {
  auto other = fixtures::reference_body(fixtures::make_cylinder(10, 50, fixtures::kMillimetre, at_x(100)));
  using M = Vorn::CYL_CYL_DPLANE_XFORM_PARMS;
  for (unsigned char algo : {0, 1}) {
    SCOPED_TRACE(static_cast<int>(algo));
    auto r = Method<Vorn::CYL_CYL_DPLANE_PARMS, M>("CYL_CYL_DATUM_PLANE", 1, algo);
    OM_set_pointer(r.method, M::cyl_fref1AttId, cyl.face("side"));
    OM_set_pointer(r.method, M::cyl_fref2AttId, other.face("side"));
    double origin[3], normal[3], frame[9];
    int error = -1;
    calculate_cyl_cyl_dplane_data(r.record, 1, origin, normal, frame, &error);
    ASSERT_EQ(error, 0);
    EXPECT_NEAR(std::fabs(normal[1]), 1, 1e-9);  // the plane y = 0 through both axes
    EXPECT_NEAR(origin[1], 0, 1e-9);
    // On update across two bodies the newer algorithm recomputes: the same plane.
    const double z[3] = {0, 0, 1};
    double current[9];
    frame_of(normal, z, current);
    // The plane just computed becomes the record's current plane, as it would be after creation.
    GivePlane(r.record, origin, current);
    double again[3];
    // The new normal goes to its own array, because the first one is still needed for the
    // comparison.
    calculate_cyl_cyl_dplane_data(r.record, 2, origin, again, frame, &error);
    ASSERT_EQ(error, 0);
    EXPECT_NEAR(std::fabs(dot(again, normal)), 1, 1e-9);
  }
}

// A plane through the cylinder's axis, free to turn unless a direction reference fixes its normal.
// An edge along x can be that normal, but a vertical edge runs along the axis itself, and no plane
// containing the axis has such a normal: 670309.
TEST_F(DatumCylTanPlanes, CylinderDatumPlaneAtCreation) {
  struct Case {
    const char* what;
    FACE_REFERENCE* face;
    tag_t direction;
    int error;
  };
  const Case cases[] = {
      {"one face", cyl.face("side"), 0, 0},
      {"normal along an edge", cyl.face("side"), OM_ask_object_tag(block.edge("top front")), 0},
      {"direction along the axis", cyl.face("side"), OM_ask_object_tag(block.edge("front right")), 670309},
      {"no face", nullptr, 0, 674604},
      {"planar face", block.face("top"), 0, 670306},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = CylPlane(c.face, c.direction, 2);
    double origin[3], normal[3], frame[9];
    int error = -1;
    // The kind comes before the record in this calculator, the other way round from the tangent
    // and two-cylinder ones.
    calculate_cyl_dplane_data(1, r.record, origin, normal, frame, &error);
    ASSERT_EQ(error, c.error);
    // After an error the outputs are not defined by this test, so nothing more is compared.
    if (error) continue;
    expect_frame(frame, normal);
    EXPECT_NEAR(std::fabs(normal[0]), 1, 1e-9);  // not reversed at creation
    // One face: Y along the axis; with a direction, X (Y is normal x axis).
    EXPECT_NEAR(std::fabs(c.direction ? frame[2] : frame[5]), 1, 1e-9);
    // Compared exactly: the calculator stores the very frame it returns in the method's
    // plane_csys, with no recomputation or rounding in between.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(r.method->plane_csys[i], frame[i]) << i;
  }
}

// On update the new frame is derived from the old one. In the dir_type 1 cases Y = normal x X
// comes out as (0, 0, 1), the cylinder's axis, so the plane goes on containing the axis.
TEST_F(DatumCylTanPlanes, CylinderDatumPlaneUpdateKeepsItsNormal) {
  const double o[3] = {0, 0, 0};
  struct Case {
    const char* what;
    double current[9];
    short dir_type;
    double normal[3];
    double x[3];
  };
  // The current frames are listed by rows X, Y, Z. In the first case the old X is the axis itself,
  // so the old Y, (1, 0, 0), takes over with its sign reversed while the old normal (0, 1, 0) is
  // kept. When the axis is square to the old X, that X stays and the normal becomes X x axis = (1,
  // 0, 0) x (0, 0, 1) = (0, -1, 0).
  const Case cases[] = {
      // The axis has turned onto the old X: the old Y, signed, takes its place.
      {"axis on the old X", {0, 0, 1, 1, 0, 0, 0, 1, 0}, 1, {0, 1, 0}, {-1, 0, 0}},
      {"axis on the old X, opposite", {0, 0, -1, 1, 0, 0, 0, -1, 0}, 1, {0, -1, 0}, {1, 0, 0}},
      {"axis across the old X", {1, 0, 0, 0, 1, 0, 0, 0, 1}, 1, {0, -1, 0}, {1, 0, 0}},
      {"axis across the old X, reversed", {1, 0, 0, 0, 1, 0, 0, 0, 1}, 2, {0, 1, 0}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = CylPlane(cyl.face("side"), 0, c.dir_type);
    GivePlane(r.record, o, c.current);
    double origin[3], normal[3], frame[9];
    int error = -1;
    calculate_cyl_dplane_data(2, r.record, origin, normal, frame, &error);
    ASSERT_EQ(error, 0);
    EXPECT_VEC_NEAR(normal, c.normal, 1e-9);
    expect_frame(frame, normal);
    // The reversed case lists no X, so for it just the normal and the consistency of the frame are
    // checked.
    if (c.dir_type == 1) { EXPECT_VEC_NEAR(frame, c.x, 1e-9); }
  }
  // Without a plane entity there is nothing to keep.
  auto r = CylPlane(cyl.face("side"), 0);
  double origin[3], normal[3], frame[9];
  int error = 0;
  // An update needs the record's current plane. GivePlane was not called for this record, hence
  // 670269.
  calculate_cyl_dplane_data(2, r.record, origin, normal, frame, &error);
  EXPECT_EQ(error, 670269);
}

TEST_F(DatumCylTanPlanes, OtherBodyRecomputationAndRevolveNotice) {
  // A class outside the table gives a zero normal, and the other
  // reference's direction is still asked.
  auto r = Method<Vorn::DATUM_PLANE_PARMS, Vorn::OFFSET_PLANE_XFORM_PARMS>("DATUM_PLANE");
  // Sevens, so that a zero normal must have been written by the call and cannot be left over.
  double origin[3] = {7, 7, 7}, normal[3] = {7, 7, 7};
  int error = -1;
  recompute_dplane_for_other_body(r.record, cyl.face("side"), OM_ask_object_tag(block.face("top")), origin, normal,
                                  &error);
  EXPECT_EQ(error, 0);
  const double zero[3] = {0, 0, 0};
  EXPECT_VEC_NEAR(normal, zero, 1e-9);

  // Tangent plane across bodies: the check's plane.
  FEATURE_RECORD* tan = TanPar(2, 1);
  // which 2 picks the tangent plane on the far side: x = -20, facing -x.
  recompute_dplane_for_other_body(tan, cyl.face("side"), OM_ask_object_tag(block.face("right")), origin, normal,
                                  &error);
  ASSERT_EQ(error, 0);
  EXPECT_NEAR(origin[0], -20, 1e-9);
  EXPECT_NEAR(normal[0], -1, 1e-9);

  const double d[3] = {0, 0, 1}, turned[3] = {0, 1, 0};
  // The notice returns 0 whether the direction is unchanged or has turned from z to y. The record
  // used is the offset plane from above, so this also holds for one that is not a cylinder plane.
  for (const double* to : {d, turned}) {
    // Set again for each pass, so that the second call cannot pass on the zero written by the
    // first.
    error = -1;
    notify_cyl_dplane_of_revolve(r.record, d, to, &error);
    EXPECT_EQ(error, 0);
  }
}

}  // namespace
