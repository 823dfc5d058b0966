// The sketcher's store: sketch entities and their features, names, members
// and systems, the active sketch, re-attachment and the document's view.

#include <gtest/gtest.h>

#include <cstring>

#include "document/part.h"
#include "document/sketch.h"
#include "drafter/cs2.h"
#include "drafter/sketch.h"
#include "drafter/sketches.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "fixtures/curve_entity_fixtures.h"
#include "fixtures/datum_fixtures.h"
#include "foundry/holders.h"
#include "reckon/entity.h"
#include "shapes/matrix_queries.h"
#include "scribe/sketch_object_interfaces.h"
#include "vorn/DPLANE_CONSTR_PARMS.h"

namespace {

constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

class SketchStore : public fixtures::MillimetrePart {
 protected:
  tag_t NewSketch(const char* name, const double origin[3] = nullptr) {
    Vorn::SKETCH_new_sketch* s = Vorn::SKETCH_new_sketchFactory::Sketch(part, name, kIdentity);
    EXPECT_NE(s, nullptr);
    if (!s) return 0;
    const double zero[3] = {0, 0, 0};
    int code = -1;
    ui_create_sketch(OM_ask_object_tag(s), kIdentity, origin ? origin : zero, &code);
    EXPECT_EQ(code, 0);
    return OM_ask_object_tag(s);
  }
  void TearDown() override {
    SKET_activate_sketch(0);
    MillimetrePart::TearDown();
  }
};

TEST_F(SketchStore, ASketchHasItsFeaturePlacementAndSystem) {
  const double origin[3] = {1, 2, 3};
  const tag_t sketch = NewSketch("S", origin);
  Vorn::FEATURE_RECORD* feature = MODL_ask_feature_of_rm_entity(sketch);
  ASSERT_NE(feature, nullptr);
  EXPECT_TRUE(SKET_is_a_sketch_frec(feature));
  double m[16];
  ASSERT_EQ(SKET_ask_sketch_matrix(sketch, m), 0);
  EXPECT_DOUBLE_EQ(m[3], 1);
  EXPECT_DOUBLE_EQ(m[7], 2);
  EXPECT_DOUBLE_EQ(m[11], 3);
  const tag_t cs = SKET_ask_cs_of_sketch(sketch);
  ASSERT_NE(cs, 0u);
  EXPECT_EQ(SKET_ask_sketch_of_cs(cs), sketch);
  CS2_csys_t frame;
  ASSERT_EQ(CS2_ask_cs_csys_data(cs, &frame), 0);
  EXPECT_DOUBLE_EQ(frame.origin[2], 3);
  int code = -1;
  ui_create_sketch(sketch, kIdentity, origin, &code);
  EXPECT_EQ(code, SKET_ERR_no_feature);
  const double skew[9] = {1, 1, 0, 0, 1, 0, 0, 0, 1};
  EXPECT_EQ(Vorn::SKETCH_new_sketchFactory::Sketch(part, "T", skew), nullptr);
}

TEST_F(SketchStore, NamesFollowTheRules) {
  NewSketch("SKETCH_000");
  struct Case {
    const char* name;
    int code;
    const char* stored;
  } cases[] = {{"sketch_001", 0, "SKETCH_001"}, {"  Side  ", 0, "SIDE"},      {"", SKET_ERR_bad_name, ""},
               {"1ST", SKET_ERR_bad_name, "1ST"}, {"A-B", SKET_ERR_bad_name, "A-B"},
               {"SKETCH_000", SKET_ERR_name_in_use, "SKETCH_000"},
               {"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", SKET_ERR_bad_name, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"}};
  for (const Case& c : cases) {
    Vorn::UString valid;
    EXPECT_EQ(SKET__validate_name(c.name, &valid), c.code) << c.name;
    EXPECT_STREQ(valid.c_str(), c.stored) << c.name;
  }
  EXPECT_STREQ(Vorn::JAUTL_SKETCH_ask_default_sketch_name(0).c_str(), "SKETCH_001");
}

TEST_F(SketchStore, MembersJoinTheSystemAndTheDocumentSeesThem) {
  const tag_t sketch = NewSketch("S");
  const double a[3] = {0, 0, 0}, b[3] = {10, 0, 0};
  const tag_t line = fixtures::line_entity(part, a, b);
  EXPECT_EQ(SKET_add_new_curve(line), SKET_ERR_no_active_sketch);
  ASSERT_EQ(SKET_activate_sketch(sketch), 0);
  EXPECT_EQ(SKET_ask_active_sketch(), sketch);
  ASSERT_EQ(SKET_add_new_curve(line), 0);
  EXPECT_EQ(SKET_ask_sketch_of_member(line), sketch);
  EXPECT_EQ(ES_find_sketch_of_member(line), sketch);
  EXPECT_EQ(ES_count_sketch_members(sketch), 1);
  EXPECT_EQ(ES_read_sketch_member(sketch, 1), line);
  EXPECT_EQ(ES_read_sketch_member(sketch, 2), 0u);
  int n = 0;
  Vorn::PoolArray<tag_t> systems;
  CS2_ask_assoc_cs(line, &n, systems.out());
  ASSERT_EQ(n, 1);
  EXPECT_EQ(systems[0], SKET_ask_cs_of_sketch(sketch));
  EXPECT_EQ(SKET_remove_member(sketch, line), 0);
  EXPECT_EQ(ES_count_sketch_members(sketch), 0);
}

TEST_F(SketchStore, TheSketchInterfaceReattachesAndAnswersItsOrientation) {
  const tag_t sketch = NewSketch("S");
  const double p[3] = {0, 0, 5}, frame[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  Vorn::FEATURE_RECORD* plane =
      fixtures::datum_plane_record(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", p, frame);
  Vorn::FEATURE_RECORD* flat =
      fixtures::datum_plane_record(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", p, kIdentity);
  ASSERT_NE(plane, nullptr);
  ASSERT_NE(flat, nullptr);
  auto* sketches = static_cast<Vorn::JAM::Sketch_Interface*>(
      Vorn::JAM::ClassInitializer::GetUnjournalledInterface("Sketch"));
  const double none[3] = {0, 0, 0}, at[3] = {0, 7, 5};
  // A plane cannot orient a sketch on a plane of the same normal.
  const tag_t dplane = FREC_ask_body_eid_p(plane);
  EXPECT_EQ(sketches->Reattach(sketch, dplane, dplane, none, 0, false, true, at), SKET_ERR_parallel_ref);
  // A datum plane of normal z orients by z x n = -y; kept normal x.
  ASSERT_EQ(sketches->Reattach(sketch, dplane, FREC_ask_body_eid_p(flat), none, 0, false, true, at), 0);
  double placed[16];
  ASSERT_EQ(SKET_ask_sketch_matrix(sketch, placed), 0);
  const double expected[16] = {0, -1, 0, 0, 0, 0, -1, 7, 1, 0, 0, 5, 0, 0, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(placed[i], expected[i], 1e-12) << i;
  ASSERT_EQ(sketches->Reattach(sketch, dplane, FREC_ask_body_eid_p(flat), none, 0, false, true, nullptr), 0);
  tag_t orientation = 0;
  ASSERT_EQ(sketches->GetOrientation(sketch, &orientation), 0);
  double m[9];
  ASSERT_EQ(MATRIX_ask_matrix(orientation, m), 0);
  EXPECT_NEAR(m[1], -1, 1e-12);
  EXPECT_NEAR(m[6], 1, 1e-12);
  EXPECT_EQ(sketches->MakeDatumsInternal(sketch), 0);
  EXPECT_TRUE(SKET_ask_are_datums_internal(sketch));
}

}  // namespace
