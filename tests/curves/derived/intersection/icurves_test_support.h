#pragma once
// Helpers of the intersection curve tests: the record and curves of a
// feature, a curve's ends and its turn about the test block's axis.

#include <gtest/gtest.h>

#include <vector>

#include "curves/derived/intersection/icurves_data.h"
#include "curves/derived/section/intsec.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "fixtures/feature_fixtures.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "reckon/curve.h"

namespace icurves_test {

inline Vorn::FEATURE_RECORD* RecordOf(tag_t feature) {
  return static_cast<Vorn::FEATURE_RECORD*>(TAG_ask_pointer_of_tag(feature));
}

inline std::vector<tag_t> CurvesOf(tag_t feature) {
  int n = 0;
  tag_t* curves = nullptr;
  EXPECT_EQ(ICURVES_ask_developed_curves(RecordOf(feature), &n, &curves), 0);
  std::vector<tag_t> out(curves, curves + n);
  SM_free(curves);
  return out;
}

// Start and end of a curve.
inline void EndsOf(tag_t curve, double start[3], double end[3]) {
  Vorn::CurveRecord c(evcrvu(curve));
  double limits[2] = {0, 0};
  ASSERT_TRUE(c && EVC_ask_curve_limits(c.get(), limits) == 0);
  evcrve(c.get(), 0, limits[0], start);
  evcrve(c.get(), 0, limits[1], end);
}

// +1 when the curve runs anticlockwise about the axis of the 100 x 60 block
// seen from +z, -1 clockwise.
inline int TurnOf(tag_t curve) {
  double s[3] = {0, 0, 0}, e[3] = {0, 0, 0};
  EndsOf(curve, s, e);
  const double rx = s[0] - 50, ry = s[1] - 30, dx = e[0] - s[0], dy = e[1] - s[1];
  return rx * dy - ry * dx > 0 ? 1 : -1;
}

// A plane (set 1, datum planes) against a set 2 of the given type and one
// entity (none for a null set_2), at a distance tolerance of 0.01.
inline ICURVES_data_t PlaneAgainst(tag_t* plane, tag_t* set_2, int type_2) {
  ICURVES_data_t data;
  ICURVES_init_data(&data);
  data.distance_tolerance = 0.01;
  data.type_1 = ICURVES_datum_planes;
  data.count_1 = 1;
  data.entities_1 = plane;
  data.type_2 = type_2;
  data.count_2 = set_2 ? 1 : 0;
  data.entities_2 = set_2;
  return data;
}

// A millimetre part with a 100 x 60 x 40 block; the features kept are
// deleted at tear-down.
class BlockPart : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MillimetrePart::SetUp());
    ICURVES_init_method();
    block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  }
  void TearDown() override {
    for (tag_t f : m_features)
      if (OM_object_t* o = TAG_ask_pointer_of_tag(f)) CM_delete_frec(static_cast<Vorn::FEATURE_RECORD*>(o));
    UPDATE_do_delete_no_update();
    MillimetrePart::TearDown();
  }
  void Keep(tag_t feature) { m_features.push_back(feature); }

  fixtures::ReferencedBody block;

 private:
  std::vector<tag_t> m_features;
};

}  // namespace icurves_test
