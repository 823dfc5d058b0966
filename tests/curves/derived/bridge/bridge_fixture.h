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
#include "curves/derived/bridge_curve.h"
#include "featurebase/feature_record.h"
#include "vorn/BRIDGECRV_feature_parms.h"

namespace bridge_tests {

using sampletest::Point3;

// A construction record, initialised and cleaned.
struct Record {
  BRDGCRV_s rec;
  Record() { BRDGCRV_init_brdg_data(&rec); }
  ~Record() { BRDGCRV_clean_brdg(&rec); }
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;
  BRDGCRV_s* operator->() { return &rec; }
  BRDGCRV_s* get() { return &rec; }
};

// The bridge parameters of a feature record.
inline Vorn::BRIDGECRV_feature_parms* parms(Vorn::FEATURE_RECORD* f) {
  return static_cast<Vorn::BRIDGECRV_feature_parms*>(static_cast<Vorn::OM::Object*>(FREC_ask_parms(f)));
}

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
