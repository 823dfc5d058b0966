// Datum planes through three points, in a millimetre part.
#include <gtest/gtest.h>

#include <cmath>

#include "datum_plane_calc.h"
#include "document/part.h"
#include "document/update.h"
#include "feature_fixtures.h"
#include "featurebase/feature_record.h"
#include "foundry/om.h"
#include "vorn/DATUM_PLANE_PARMS.h"
#include "vorn/THREE_POINTS_XFORM_PARMS.h"
#include "vorn/TRANSFORM.h"

namespace {

using Vorn::EDGE_REFERENCE;
using Vorn::FEATURE_RECORD;

class DatumPlaneCalc : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(PART_create("planes", PART_units_millimetres, &part), 0);
    ASSERT_EQ(CONTEXT_set_work_part(part), 0);
  }
  void TearDown() override { UPDATE_do_delete_no_update(); }

  struct Pick {
    EDGE_REFERENCE* ref;
    int what;
  };

  FEATURE_RECORD* ThreePointPlane(const Pick (&picks)[3], short dir_type) {
    FEATURE_RECORD* record = nullptr;
    EXPECT_EQ(CM_create_frec(Vorn::DATUM_PLANE_PARMS::ThisClassId, &record), 0);
    auto* parms = static_cast<Vorn::DATUM_PLANE_PARMS*>(FREC_ask_parms(record));
    parms->dir_type = dir_type;
    OM_object_t* transform = OM_create_object(Vorn::TRANSFORM::ThisClassId);
    OM_object_t* method = OM_create_object(Vorn::THREE_POINTS_XFORM_PARMS::ThisClassId);
    OM_set_pointer(transform, Vorn::TRANSFORM::parmsAttId, method);
    auto* m = static_cast<Vorn::THREE_POINTS_XFORM_PARMS*>(method);
    OM_set_pointer(method, Vorn::THREE_POINTS_XFORM_PARMS::edge_ref1AttId, picks[0].ref);
    OM_set_pointer(method, Vorn::THREE_POINTS_XFORM_PARMS::edge_ref2AttId, picks[1].ref);
    OM_set_pointer(method, Vorn::THREE_POINTS_XFORM_PARMS::edge_ref3AttId, picks[2].ref);
    m->what_point1 = picks[0].what;
    m->what_point2 = picks[1].what;
    m->what_point3 = picks[2].what;
    OM_set_pointer(parms, Vorn::DATUM_PLANE_PARMS::transform_tagAttId, transform);
    return record;
  }

  tag_t part = 0;
};

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

TEST_F(DatumPlaneCalc, ThroughThreePoints) {
  auto block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  // Middles of the top front (50, 0, 40), top back (50, 60, 40) and bottom
  // right (100, 30, 0) edges.
  const Pick picks[3] = {{block.edge("top front"), 3}, {block.edge("top back"), 3}, {block.edge("bottom right"), 3}};
  const double p0[3] = {50, 0, 40}, p2[3] = {100, 30, 0};
  // Normal of the plane through them: unit((0, 60, 0) x (50, 30, -40)).
  const double n_len = std::sqrt(2400.0 * 2400.0 + 3000.0 * 3000.0);
  const double want_n[3] = {-2400.0 / n_len, 0, -3000.0 / n_len};

  for (short dir_type : {1, 2}) {
    SCOPED_TRACE(dir_type);
    double origin[3], normal[3], frame[9];
    int error = -1;
    calculate_3points_dplane_data(ThreePointPlane(picks, dir_type), origin, normal, frame, &error);
    ASSERT_EQ(error, 0);
    const double sign = dir_type == 2 ? -1.0 : 1.0;
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(origin[i], p0[i], 1e-9);
      EXPECT_NEAR(normal[i], sign * want_n[i], 1e-9);
      EXPECT_NEAR(frame[6 + i], normal[i], 1e-9);
    }
    // The third point lies on the plane; the frame is orthonormal.
    const double d[3] = {p2[0] - origin[0], p2[1] - origin[1], p2[2] - origin[2]};
    EXPECT_NEAR(dot(d, normal), 0, 1e-9);
    EXPECT_NEAR(dot(frame, frame + 3), 0, 1e-12);
    EXPECT_NEAR(dot(frame, frame), 1, 1e-12);
    if (dir_type == 1) {
      // Not reversed: the frame's X runs from the first point to the second.
      EXPECT_NEAR(frame[1], 1, 1e-12);
    }
  }

  // Three points on one line: the ends and the middle of one edge.
  const Pick on_line[3] = {{block.edge("top front"), 1}, {block.edge("top front"), 2}, {block.edge("top front"), 3}};
  double origin[3], normal[3], frame[9];
  int error = 0;
  calculate_3points_dplane_data(ThreePointPlane(on_line, 1), origin, normal, frame, &error);
  EXPECT_EQ(error, 670293);
}

}  // namespace
