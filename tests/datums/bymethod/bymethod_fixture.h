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

inline double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

inline void expect_vec(const double* got, const double* want, double tol = 1e-9) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tol) << "component " << i;
}

// The datum plane entity lies in the plane through point with unit normal
// (either sense), and its frame is orthonormal with Z the normal.
inline void expect_plane_entity(tag_t plane, const double point[3], const double normal[3]) {
  double origin[3], frame[9];
  ASSERT_EQ(DPLANE_ask_point(plane, origin), 0);
  ASSERT_EQ(DPLANE_ask_matrix(plane, frame), 0);
  for (int r = 0; r < 3; ++r) EXPECT_NEAR(dot(frame + 3 * r, frame + 3 * r), 1.0, 1e-9) << "row " << r;
  EXPECT_NEAR(dot(frame, frame + 3), 0.0, 1e-9);
  EXPECT_NEAR(std::fabs(dot(frame + 6, normal)), 1.0, 1e-9);
  const double d[3] = {origin[0] - point[0], origin[1] - point[1], origin[2] - point[2]};
  EXPECT_NEAR(dot(d, normal), 0.0, 1e-9);
}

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

  Vorn::EXP_expression* Exp(const char* text) {
    EXP_expression_t* exp = nullptr;
    EXPECT_EQ(EXP_create_system_exp(part, text, &exp), 0);
    return exp;
  }

  // Reference of a datum axis from start to end (part units).
  Vorn::EDGE_REFERENCE* DatumAxis(const double start[3], const double end[3]) {
    Vorn::FEATURE_RECORD* record = nullptr;
    EXPECT_EQ(CM_create_frec(Vorn::DATUM_AXIS_PARMS::ThisClassId, &record), 0);
    FREC_set_type(record, "DATUM_AXIS");
    const tag_t axis = DAXIS_create_doubles(OM_ask_object_tag(record), 0, start, end);
    EXPECT_NE(axis, 0u);
    FREC_set_body_eid(record, axis);
    return EREF_create_daxis_eref(record);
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
