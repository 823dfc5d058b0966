#pragma once
// A millimetre work part with a block, cylinders, a sphere and a torus whose
// faces and edges have references; method tables of one entry and the
// records the dialog creates.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "datums/datum_dialog_create.h"
#include "datum_fixtures.h"
#include "document/part.h"
#include "document/update.h"
#include "feature_fixtures.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "numerics/scale.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "vorn/DATUM_AXIS_PARMS.h"

namespace dialog {

using fixtures::dot;

// A method table whose every entry is 0 but the one of the two kinds.
struct Table {
  int cells[9][9] = {};
  Table(int kind1, int kind2, int method) { cells[kind1][kind2] = method; }
  int (*get())[9] { return cells; }
};

class DialogTest : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    ASSERT_EQ(pxsfac_set_part_units(0), 0);
    block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
    cyl = fixtures::reference_body(fixtures::make_cylinder(20, 50));
  }

  std::vector<Vorn::FEATURE_RECORD*> Records() const {
    int n = 0;
    Vorn::FEATURE_RECORD** list = nullptr;
    FREC_ask_frecs_of_part(part, &n, &list);
    std::vector<Vorn::FEATURE_RECORD*> out(list, list + n);
    SM_free(list);
    return out;
  }

  // The record the last call created, null (and a test failure) when the
  // number of records did not grow by one.
  Vorn::FEATURE_RECORD* Created(std::size_t before) const {
    const auto now = Records();
    EXPECT_EQ(now.size(), before + 1) << "one new record";
    return now.size() == before + 1 ? CM_GBL_ask_created_frec() : nullptr;
  }

  // Reference of a datum axis from start to end (part units).
  Vorn::EDGE_REFERENCE* DatumAxis(const double start[3], const double end[3], tag_t* entity = nullptr,
                                  Vorn::FEATURE_RECORD** feature = nullptr) {
    Vorn::FEATURE_RECORD* record = nullptr;
    Vorn::EDGE_REFERENCE* ref = fixtures::datum_axis_reference(Vorn::DATUM_AXIS_PARMS::ThisClassId, start, end, &record);
    if (entity) *entity = FREC_ask_body_eid_p(record);
    if (feature) *feature = record;
    return ref;
  }

  fixtures::ReferencedBody block, cyl;
};

// The datum plane entity of the record lies in the plane through point with
// unit normal (either sense), and its frame is orthonormal with Z the normal.
inline void expect_plane(Vorn::FEATURE_RECORD* record, const double point[3], const double normal[3]) {
  ASSERT_NE(record, nullptr);
  fixtures::expect_plane_entity(FREC_ask_body_eid_p(record), point, normal);
}

// The datum axis entity of the record lies on the line through point along
// the unit direction (either sense).
inline void expect_axis(Vorn::FEATURE_RECORD* record, const double point[3], const double direction[3]) {
  ASSERT_NE(record, nullptr);
  const tag_t axis = FREC_ask_body_eid_p(record);
  double start[3], end[3];
  ASSERT_EQ(DAXIS_ask_end_points(axis, start, end), 0);
  for (const double* p : {start, end}) {
    const double d[3] = {p[0] - point[0], p[1] - point[1], p[2] - point[2]};
    const double along = dot(d, direction);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(d[i] - along * direction[i], 0.0, 1e-9) << "off the line";
  }
  const double s[3] = {end[0] - start[0], end[1] - start[1], end[2] - start[2]};
  EXPECT_GT(std::sqrt(dot(s, s)), 1e-6);
}

}  // namespace dialog
