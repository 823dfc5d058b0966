/*
 * Gives the sketch builder tests a block whose faces and two top edges can be picked by name,
 * helpers that make datum axes and planes to pick, and a way to read where a sketch landed. SetUp
 * fills the name maps with entity tags; Select hands a plane or face and an axis to a builder, and
 * placement_of reads the sketch after the commit. Builder notes what it makes for deletion at
 * tear-down, so a test that deletes one earlier has to go through Drop.
 */
#pragma once
// A millimetre part with the 100 x 60 x 40 block, solid entities of its
// faces and of the edges the tests name, datum axes along x, y and z
// through the origin, and in-place sketch builders that are deleted after
// the test.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "datums/datum_csys.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/sketch.h"
#include "drafter/sketches.h"
#include "featurebase/feature_record.h"
#include "featurebase/select_object.h"
#include "fixtures/constr_fixtures.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "vorn/DAXIS_CONSTR_PARMS.h"
#include "vorn/DPLANE_CONSTR_PARMS.h"
#include "vorn/SketchJA/SketchInPlaceBuilder.h"

namespace fixtures {

class SketchBlockPart : public ConstraintBlockPart {
 protected:
  static void SetUpTestSuite() {
    // This static function hides the one of the base class, so the base has to be called by hand.
    ConstraintBlockPart::SetUpTestSuite();
    DATUM_CSYS_init_method();
  }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ConstraintBlockPart::SetUp());
    // The entity each reference is bound to is the one the user picks.
    for (const auto& [name, face] : block.kernel.faces) {
      Vorn::FACE_REFERENCE* ref = block.face(name);
      tag_t e = FREF_ask_wb_eid_of_fref(ref);
      // An entity is made only where the reference has none, and is then bound to it, so that the
      // tag in faces and the reference stand for one face. The kernel tag is compared before the
      // binding, to be sure the name means the same face on both sides.
      if (!e) {
        ASSERT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(face), RM_solid_face, &e), 0);
        ASSERT_NE(ref, nullptr);
        ASSERT_EQ(ASSO_ask_kv_tag_of_fref(ref), face);
        ASSO_set_wb_eid_of_fref(ref, e);
      }
      faces[name] = e;
    }
    for (const char* name : {"top front", "top left"}) {
      Vorn::EDGE_REFERENCE* ref = block.edge(name);
      tag_t e = EREF_ask_wb_eid_of_eref(ref);
      if (!e) {
        ASSERT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(block.kernel.edge(name)), RM_solid_edge, &e), 0);
        ASSO_set_wb_eid_of_eref(ref, e);
      }
      edges[name] = e;
    }
  }
  void TearDown() override {
    // The builders go before the base tears down the part they work on.
    for (Vorn::SketchJA::SketchInPlaceBuilder* b : builders) OM_delete_object(b);
    SKET_activate_sketch(0);
    ConstraintBlockPart::TearDown();
  }

  // A datum axis entity from a to b, with its reference.
  tag_t Axis(const double a[3], const double b[3]) {
    Vorn::FEATURE_RECORD* r =
        datum_axis_record(Vorn::DAXIS_CONSTR_PARMS::ThisClassId, "DATUM_AXIS", a, b);
    if (r) {
      EXPECT_NE(EREF_create_daxis_eref(r), nullptr);
    }
    return r ? FREC_ask_body_eid_p(r) : 0;
  }
  tag_t AxisX() {
    const double a[3] = {0, 0, 0}, b[3] = {10, 0, 0};
    return Axis(a, b);
  }
  tag_t AxisZ() {
    const double a[3] = {0, 0, 0}, b[3] = {0, 0, 10};
    return Axis(a, b);
  }
  tag_t DatumPlane(const double origin[3], const double frame[9]) {
    Vorn::FEATURE_RECORD* r = datum_plane_record(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", origin, frame);
    if (r) {
      EXPECT_NE(FREF_create_dplane_fref(r), nullptr);
    }
    return r ? FREC_ask_body_eid_p(r) : 0;
  }

  Vorn::SketchJA::SketchInPlaceBuilder* Builder(tag_t sketch = 0) {
    // The cast is unchecked, so a tag other than 0 has to be a sketch's.
    auto* s = static_cast<Vorn::SKETCH_new_sketch*>(TAG_ask_pointer_of_tag(sketch));
    Vorn::SketchJA::SketchInPlaceBuilder* b =
        Vorn::SketchJA::SketchInPlaceBuilderFactory::Create(CONTEXT_ask_work_part_p(), s);
    if (b) builders.push_back(b);
    return b;
  }
  void Drop(Vorn::SketchJA::SketchInPlaceBuilder* b) {
    // Taken off the list first, so that TearDown does not delete it a second time.
    builders.erase(std::remove(builders.begin(), builders.end(), b), builders.end());
    OM_delete_object(b);
  }

  static void Select(Vorn::SketchJA::SketchInPlaceBuilder* b, tag_t plane, tag_t axis) {
    b->GetPlaneOrFace()->SetValue(plane);
    b->GetAxis()->SetValue(axis);
  }

  std::map<std::string, tag_t> faces;
  std::map<std::string, tag_t> edges;
  std::vector<Vorn::SketchJA::SketchInPlaceBuilder*> builders;
};

// The sketch's orientation rows and origin.
struct SketchPlacement {
  double x[3], y[3], z[3], origin[3];
};
inline SketchPlacement placement_of(tag_t sketch) {
  double m[16] = {};
  EXPECT_EQ(SKET_ask_sketch_matrix(sketch, m), 0);
  SketchPlacement p{};
  // The matrix is 4 by 4, stored by rows: m[0..2], m[4..6] and m[8..10] are the axes, and the
  // origin is the last column, m[3], m[7] and m[11]. A sketch on the block's top face has m[11] =
  // 40.
  for (int i = 0; i < 3; ++i) p.x[i] = m[i], p.y[i] = m[4 + i], p.z[i] = m[8 + i], p.origin[i] = m[4 * i + 3];
  return p;
}

}  // namespace fixtures
