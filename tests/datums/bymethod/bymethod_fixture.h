#pragma once
// A millimetre work part with a block and a cylinder whose faces and edges
// have references, and helpers that make the record and free parameter object
// a creator by method is handed.

#include <gtest/gtest.h>

#include <cmath>

#include "document/exp.h"
#include "datum_fixtures.h"
#include "document/part.h"
#include "document/update.h"
#include "feature_fixtures.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/om.h"
#include "numerics/scale.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "vorn/DATUM_AXIS_PARMS.h"
#include "vorn/DATUM_PARMS.h"
#include "vorn/TRANSFORM.h"

namespace bymethod {

using fixtures::dot;
using fixtures::expect_plane_entity;

class ByMethodTest : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    ASSERT_EQ(pxsfac_set_part_units(0), 0);
    block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
    cyl = fixtures::reference_body(fixtures::make_cylinder(20, 50));
  }

  // A bare record of the type and subtype, as the feature core makes it.
  Vorn::FEATURE_RECORD* NewRecord(const char* type, int subtype = 0) {
    Vorn::FEATURE_RECORD* record = nullptr;
    EXPECT_EQ(FREC_create_frec(0, &record), 0);
    FREC_set_type(record, type);
    FREC_set_subtype(record, subtype);
    return record;
  }

  // A free parameter object of the class, not reversed.
  template <class P>
  P* NewParms(short dir_type = 1) {
    auto* parms = static_cast<P*>(CM_create_object(P::ThisClassId));
    EXPECT_NE(parms, nullptr);
    static_cast<Vorn::DATUM_PARMS*>(static_cast<OM_object_t*>(parms))->dir_type = dir_type;
    return parms;
  }

  // Reference of a datum axis from start to end (part units).
  Vorn::EDGE_REFERENCE* DatumAxis(const double start[3], const double end[3]) {
    return fixtures::datum_axis_reference(Vorn::DATUM_AXIS_PARMS::ThisClassId, start, end);
  }

  // The transform held by the record's parameters through the attribute,
  // and its parameter object.
  static OM_object_t* TransformOf(Vorn::FEATURE_RECORD* record, Vorn::OM::AttributeId transform_tag) {
    return OM_ask_pointer(FREC_ask_parms(record), transform_tag);
  }
  static OM_object_t* TransformParmsOf(Vorn::FEATURE_RECORD* record, Vorn::OM::AttributeId transform_tag) {
    OM_object_t* transform = TransformOf(record, transform_tag);
    return transform ? OM_ask_pointer(transform, Vorn::TRANSFORM::parmsAttId) : nullptr;
  }

  fixtures::ReferencedBody block, cyl;
};

}  // namespace bymethod
