#pragma once
// Datum coordinate system features in a millimetre part: fixed placements
// from a frame, and systems defined by an absolute or a three-plane xform.

#include <gtest/gtest.h>

#include <vector>

#include "datums/datum_csys.h"
#include "datum_fixtures.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "shapes/csystem.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "shapes/xform.h"
#include "vorn/DATUM_CSYS_PARMS.h"

namespace csys_tests {

// Origin (10, 20, 30); X along y, Y along -x, Z along z.
inline constexpr double kTurned[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 20, 30};

class CsysPart : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    DATUM_CSYS_init_method();
  }

  // A feature with components on a fixed xform: rows X, Y, Z, then the origin.
  Vorn::FEATURE_RECORD* Fixed(const double values[12] = kTurned, double xform_scale = 1.0) {
    Vorn::FEATURE_RECORD* record = nullptr;
    EXPECT_EQ(DatumCsysCreateFrecFromMatrix(part, values, xform_scale, 1.0, &record), 0);
    EXPECT_NE(record, nullptr);
    return record;
  }

  // A feature on a coordinate system whose xform stands on three datum planes
  // through the origin with normals x, y and z.
  Vorn::FEATURE_RECORD* OnPlanes(bool with_components = true) {
    const double o[3] = {0, 0, 0};
    const double frames[3][9] = {{0, 1, 0, 0, 0, 1, 1, 0, 0}, {0, 0, 1, 1, 0, 0, 0, 1, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}};
    for (int i = 0; i < 3; ++i) planes[i] = DPLANE_create_doubles(part, 1, o, frames[i]);
    const tag_t xform = XFORM_three_planes_parms_create(part, 1, planes[0], planes[1], planes[2]);
    EXPECT_NE(xform, 0u);
    const tag_t csys = CSYSTEM_xform_create(part, 1, xform);
    EXPECT_NE(csys, 0u);
    Vorn::FEATURE_RECORD* record = nullptr;
    EXPECT_EQ(DATUM_CSYS_create_feature(csys, with_components, true, 1.0, &record), 0);
    return record;
  }

  static Vorn::DATUM_CSYS_PARMS* Parms(Vorn::FEATURE_RECORD* record) {
    return static_cast<Vorn::DATUM_CSYS_PARMS*>(FREC_ask_parms(record));
  }

  static std::vector<int> Warnings(Vorn::FEATURE_RECORD* record) {
    int n = 0;
    int* codes = nullptr;
    UPDATE_ask_update_warnings(OM_ask_object_tag(record), &n, &codes);
    std::vector<int> out(codes, codes + n);
    SM_free(codes);
    return out;
  }

  tag_t planes[3] = {0, 0, 0};
};

inline void ExpectAxis(tag_t axis, const double start[3], const double direction[3]) {
  double s[3], e[3], d[3];
  ASSERT_EQ(DAXIS_ask_end_points(axis, s, e), 0);
  ASSERT_EQ(DAXIS_ask_direction(axis, d), 0);
  EXPECT_VEC_NEAR(s, start, 1e-9);
  EXPECT_VEC_NEAR(d, direction, 1e-9);
}

inline void ExpectPlane(tag_t plane, const double point[3], const double normal[3]) {
  double p[3], n[3];
  ASSERT_EQ(DPLANE_ask_point(plane, p), 0);
  ASSERT_EQ(DPLANE_ask_direction(plane, n), 0);
  EXPECT_VEC_NEAR(p, point, 1e-9);
  EXPECT_VEC_NEAR(n, normal, 1e-9);
}

using fixtures::raised_code;

}  // namespace csys_tests
