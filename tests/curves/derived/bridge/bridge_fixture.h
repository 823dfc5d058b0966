#pragma once
// A millimetre part for the bridge tests with curve, point and face
// entities; the curves are logged for deletion when made, unless the test
// keeps them past an update.

#include <gtest/gtest.h>

#include "curve_sample_fixtures.h"
#include "datum_fixtures.h"
#include "docutil/shortest_path_curves.h"
#include "document/es.h"
#include "document/update.h"
#include "reckon/curve.h"

namespace bridge_tests {

using sampletest::Point3;

class BridgePart : public fixtures::MillimetrePart {
 protected:
  // A curve entity of the record (taken over); logged for deletion unless
  // keep is set.
  tag_t Curve(OZ_CURVE_struct_s* record, bool keep = false) {
    const Vorn::CurveRecord c(record);
    tag_t t = 0;
    int error = 0;
    kcrvev(c.get(), &t, &error);
    EXPECT_EQ(error, 0);
    if (!keep) UPDATE_log_entity_to_delete(t);
    return t;
  }
  tag_t Line(const Point3& a, const Point3& b) { return Curve(sampletest::line_curve(a, b)); }
  tag_t Arc(double radius, double a0, double a1) { return Curve(sampletest::arc_curve(radius, a0, a1)); }
  tag_t Point(double x, double y, double z) {
    const double p[3] = {x, y, z};
    tag_t t = 0;
    EXPECT_EQ(ES_create_point(p, &t), 0);
    return t;
  }
  tag_t FaceEntity(int kernel_face) {
    tag_t e = 0;
    EXPECT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(kernel_face), 2, &e), 0);
    return e;
  }
};

}  // namespace bridge_tests
