/*
 * Gives the measurement test suites their common base class. SetUp brings up the part, then the
 * measurement methods and last the block, so a test body can create a measurement at once. A
 * creator's eid goes through Record to the feature record, whose expressions FeatureValue reads,
 * while SoValue reads a smart object directly. A suite with its own TearDown does its clearing
 * first and then calls the base one.
 */
#pragma once
// A millimetre part with a 100 x 60 x 40 block whose faces and edges have
// references, points made on request, and the measurement methods
// registered once.

#include <gtest/gtest.h>

#include "datum_fixtures.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "feature_fixtures.h"
#include "featurebase/feature_record.h"
#include "foundry/holders.h"
#include "foundry/referenced.h"
#include "measure/measure_feature.h"
#include "measure/measure_interface.h"
#include "vorn/DISTANCE_FEATURE_PARMS.h"
#include "shapes/scalar.h"
#include "vorn/MEASURE_FEATURE_PARMS.h"

namespace measuretest {

inline void RegisterMeasureMethods() {
  // A static local is initialised once, so the list runs for the first test of the program and is
  // skipped after that. As the function is inline, all test files that include this header share
  // the same flag.
  static const bool done = [] {
    MEASURE_feature_init_method();
    MEASURE_length_feature_init_method();
    MEASURE_distance_feature_init_method();
    MEASURE_angle_feature_init_method();
    MEASURE_projected_distance_feature_init_method();
    MEASURE_angle_3_points_init_method();
    MEASURE_local_distance_feature_init_method();
    MEASURE_geom_property_feature_init_method();
    MEASURE_mass_property_feature_init_method();
    MEASURE_area_property_feature_init_method();
    MEASURE_max_distance_feature_init_method();
    MEASURE_arc_radius_feature_init_method();
    MEASURE_dist_comp_sets_feature_init_method();
    return true;
  }();
  (void)done;
}

class MeasurePart : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    // Stops here if the base set-up failed fatally, so that no block is made without a part.
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    RegisterMeasureMethods();
    block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  }
  tag_t Face(const char* name) const { return block.face(name)->GetTag(); }
  tag_t Edge(const char* name) const { return block.edge(name)->GetTag(); }
  tag_t Point(double x, double y, double z) const {
    const double p[3] = {x, y, z};
    tag_t t = 0;
    EXPECT_EQ(ES_create_point_in_part(part, p, &t), 0);
    return t;
  }
  static Vorn::FEATURE_RECORD* Record(tag_t eid) {
    // An eid of 0, as left by a failed creation, gives null without a lookup.
    return eid ? Vorn::OM::ObjectAs<Vorn::FEATURE_RECORD>(CM_ask_object_of_eid(eid)) : nullptr;
  }
  // The value of the feature's first expression.
  static double FeatureValue(Vorn::FEATURE_RECORD* record, int index = 0) {
    // An index past the end is reported as a failure and answers -1.0 instead of reading outside
    // the array. For a face measurement, index 0 is the area and 1 the perimeter.
    int n = 0;
    Vorn::PoolArray<Vorn::EXP_expression*> exps;
    MEASURE_ask_exps_of_frec(record, &n, exps.out());
    EXPECT_GT(n, index);
    return n > index ? EXP_ask_value_of_exp(exps[index]) : -1.0;
  }
  static double SoValue(tag_t so) {
    double v = -1.0;
    EXPECT_EQ(SCALAR_ask_value(so, &v), 0);
    return v;
  }
  int FeatureCount() const { return fixtures::feature_count(part, Vorn::MEASURE_FEATURE_PARMSClassId); }

  // Made anew for each test, with one corner at the origin: x runs to 100, y to 60 and z to 40.
  fixtures::ReferencedBody block;
};

}  // namespace measuretest
