// Datum axes through two points and along a datum plane's frame, in a millimetre part.
#include <gtest/gtest.h>

#include "datum_axis_calc.h"
#include "document/part.h"
#include "document/update.h"
#include "feature_fixtures.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/om.h"
#include "shapes/dplane.h"
#include "vorn/COORD_DAXIS_XFORM_PARMS.h"
#include "vorn/DATUM_AXIS_PARMS.h"
#include "vorn/DATUM_PLANE_PARMS.h"
#include "vorn/TRANSFORM.h"
#include "vorn/TWO_POINTS_XFORM_PARMS.h"

namespace {

using Vorn::FEATURE_RECORD;

void expect_vec(const double* got, const double* want, double tol = 1e-9) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tol) << "component " << i;
}

class DatumAxisCalc : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(PART_create("axes", PART_units_millimetres, &part), 0);
    ASSERT_EQ(CONTEXT_set_work_part(part), 0);
  }
  void TearDown() override { UPDATE_do_delete_no_update(); }

  // A transform holding a new method object of the class.
  OM_object_t* Transform(int methodClass, OM_object_t** method) {
    OM_object_t* transform = OM_create_object(Vorn::TRANSFORM::ThisClassId);
    *method = OM_create_object(methodClass);
    OM_set_pointer(transform, Vorn::TRANSFORM::parmsAttId, *method);
    return transform;
  }

  // A datum axis record through the given point references.
  FEATURE_RECORD* TwoPointAxis(Vorn::EDGE_REFERENCE* first, int what1, Vorn::EDGE_REFERENCE* second, int what2,
                               short dir_type) {
    FEATURE_RECORD* record = nullptr;
    EXPECT_EQ(CM_create_frec(Vorn::DATUM_AXIS_PARMS::ThisClassId, &record), 0);
    auto* parms = static_cast<Vorn::DATUM_AXIS_PARMS*>(FREC_ask_parms(record));
    parms->dir_type = dir_type;
    OM_object_t* method = nullptr;
    OM_object_t* transform = Transform(Vorn::TWO_POINTS_XFORM_PARMS::ThisClassId, &method);
    auto* m = static_cast<Vorn::TWO_POINTS_XFORM_PARMS*>(method);
    OM_set_pointer(method, Vorn::TWO_POINTS_XFORM_PARMS::edge_ref1AttId, first);
    OM_set_pointer(method, Vorn::TWO_POINTS_XFORM_PARMS::edge_ref2AttId, second);
    m->what_point1 = what1;
    m->what_point2 = what2;
    OM_set_pointer(parms, Vorn::DATUM_AXIS_PARMS::transform_tagAttId, transform);
    return record;
  }

  tag_t part = 0;
};

TEST_F(DatumAxisCalc, ThroughTwoPoints) {
  auto block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  Vorn::EDGE_REFERENCE* front = block.edge("top front");
  Vorn::EDGE_REFERENCE* back = block.edge("top back");
  double start[3], end[3];
  int error = -1;

  // Middles of the two top edges: across the top face, in millimetres.
  calculate_2po_daxis_data(TwoPointAxis(front, 3, back, 3, 1), start, end, &error);
  ASSERT_EQ(error, 0);
  const double a[3] = {50, 0, 40}, b[3] = {50, 60, 40};
  expect_vec(start, a);
  expect_vec(end, b);

  calculate_2po_daxis_data(TwoPointAxis(front, 3, back, 3, 2), start, end, &error);
  ASSERT_EQ(error, 0);
  expect_vec(start, b);
  expect_vec(end, a);

  calculate_2po_daxis_data(TwoPointAxis(front, 3, front, 3, 1), start, end, &error);
  EXPECT_EQ(error, 670302);

  // A circle has a centre; a line has none.
  calculate_2po_daxis_data(TwoPointAxis(front, 4, back, 3, 1), start, end, &error);
  EXPECT_NE(error, 0);
}

TEST_F(DatumAxisCalc, AlongAPlaneFrame) {
  // A plane at (10, 20, 30) whose frame is X = +y, Y = +z, Z = +x.
  const double origin[3] = {10, 20, 30};
  const double frame[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  FEATURE_RECORD* plane_record = nullptr;
  ASSERT_EQ(CM_create_frec(Vorn::DATUM_PLANE_PARMS::ThisClassId, &plane_record), 0);
  FREC_set_type(plane_record, "DATUM_PLANE");
  const tag_t plane = DPLANE_create_doubles(OM_ask_object_tag(plane_record), 0, origin, frame);
  ASSERT_NE(plane, 0u);
  FREC_set_body_eid(plane_record, plane);
  Vorn::FACE_REFERENCE* fref = FREF_create_dplane_fref(plane_record);
  ASSERT_NE(fref, nullptr);

  OM_object_t* method = nullptr;
  OM_object_t* transform = Transform(Vorn::COORD_DAXIS_XFORM_PARMS::ThisClassId, &method);
  OM_set_pointer(method, Vorn::COORD_DAXIS_XFORM_PARMS::XY_dplaneAttId, fref);
  auto* m = static_cast<Vorn::COORD_DAXIS_XFORM_PARMS*>(method);

  const double dirs[6][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
  for (int which = 1; which <= 6; ++which) {
    SCOPED_TRACE(which);
    m->which_axis = which;
    double start[3], end[3];
    int error = -1;
    calculate_coord_daxis_data(transform, start, end, &error);
    ASSERT_EQ(error, 0);
    expect_vec(start, origin);
    const double want_end[3] = {origin[0] + dirs[which - 1][0], origin[1] + dirs[which - 1][1],
                                origin[2] + dirs[which - 1][2]};
    expect_vec(end, want_end);
  }

  double start[3], end[3];
  int error = 0;
  for (int bad : {0, 7}) {
    m->which_axis = bad;
    calculate_coord_daxis_data(transform, start, end, &error);
    EXPECT_EQ(error, 670437);
  }
  m->which_axis = 1;
  OM_set_pointer(method, Vorn::COORD_DAXIS_XFORM_PARMS::XY_dplaneAttId, nullptr);
  calculate_coord_daxis_data(transform, start, end, &error);
  EXPECT_EQ(error, 670269);
}

}  // namespace
