// The datum coordinate system builder as the host creates it: a new system
// on the work coordinate system, an existing feature taken for editing and
// moved by its commit, records of other features ignored.

#include <gtest/gtest.h>

#include "datums/datum_builders.h"
#include "datums/datum_csys.h"
#include "docshape/datum_csys_builder.h"
#include "document/es.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/builders.h"
#include "featurebase/feature_record.h"
#include "fixtures/constr_fixtures.h"
#include "fixtures/datum_fixtures.h"
#include "foundry/memory.h"
#include "shapes/dplane.h"

namespace {

using Vorn::DATUM_CSYS_BUILDER;
using Vorn::FEATURE_RECORD;

class CsysBuilder : public fixtures::ConstraintDatumPart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ConstraintDatumPart::SetUp());
    DATUM_CSYS_init_method();
  }
  void TearDown() override {
    for (DATUM_CSYS_BUILDER* b : builders) OM_delete_object(b);
    WCS_set(kOrigin, kIdentity);
    ConstraintDatumPart::TearDown();
  }

  DATUM_CSYS_BUILDER* Builder(tag_t frec = NULL_TAG) {
    tag_t tag = 0;
    EXPECT_EQ(DATUM_create_csys_builder(part, frec, &tag), 0);
    auto* b = static_cast<DATUM_CSYS_BUILDER*>(TAG_ask_pointer_of_tag(tag));
    if (b != nullptr) builders.push_back(b);
    return b;
  }

  static void Frame(FEATURE_RECORD* record, double origin[3], double matrix[9]) {
    const tag_t csys = DATUM_CSYS_ask_csys_tag_of_datum_csys(record);
    ASSERT_EQ(ES_ask_csys_origin(csys, origin), 0);
    ASSERT_EQ(ES_ask_matrix_values_of_entity(csys, matrix), 0);
  }

  int Systems() const {
    int n = 0;
    tag_t e = NULL_TAG;
    while (ES_cycle_entities_by_type(part, 45, &e) == 0 && e != NULL_TAG) ++n;
    return n;
  }

  static constexpr double kOrigin[3] = {0, 0, 0};
  static constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::vector<DATUM_CSYS_BUILDER*> builders;
};

TEST_F(CsysBuilder, NewSystemOnTheWorkCoordinateSystemThenMovedByAnEdit) {
  // Work coordinates at (10, 20, 30), turned a quarter about Z.
  const double wcs_origin[3] = {10, 20, 30}, wcs[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  ASSERT_EQ(WCS_set(wcs_origin, wcs), 0);
  DATUM_CSYS_BUILDER* b = Builder();
  ASSERT_NE(b, nullptr);
  char* name = b->ask_journal_class_name();
  EXPECT_STREQ(name, "DatumCsysBuilder");
  SM_free(name);
  double o[3], m[9];
  b->GetOrigin(o);
  b->GetMatrix(m);
  EXPECT_VEC_NEAR(o, wcs_origin, 1e-9);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(m[i], wcs[i], 1e-12) << i;

  FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(b->commit(&record), 0);
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(FREC_ask_type(record), "DATUM_CSYS");
  ASSERT_EQ(UPDATE_do_update(), 0);
  Frame(record, o, m);
  EXPECT_VEC_NEAR(o, wcs_origin, 1e-9);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(m[i], wcs[i], 1e-9) << i;

  // Editing the feature: the builder takes its frame; committing unchanged
  // keeps the system, a new origin moves it and its components.
  DATUM_CSYS_BUILDER* edit = Builder(OM_ask_object_tag(record));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->get_frec(), record);
  edit->GetOrigin(o);
  EXPECT_VEC_NEAR(o, wcs_origin, 1e-9);
  const tag_t csys = DATUM_CSYS_ask_csys_tag_of_datum_csys(record);
  FEATURE_RECORD* again = nullptr;
  ASSERT_EQ(edit->commit(&again), 0);
  EXPECT_EQ(again, record);
  EXPECT_EQ(DATUM_CSYS_ask_csys_tag_of_datum_csys(record), csys);
  const int systems = Systems();
  const double moved[3] = {-5, 0, 7};
  edit->SetOrigin(moved);
  EXPECT_EQ(edit->SetMatrix(kIdentity), 0);
  const double skew[9] = {1, 0, 0, 1, 1, 0, 0, 0, 1};
  EXPECT_EQ(edit->SetMatrix(skew), DOCSHAPE_ERR_bad_frame);
  ASSERT_EQ(edit->commit(&again), 0);
  EXPECT_EQ(again, record);
  ASSERT_EQ(UPDATE_do_update(), 0);
  Frame(record, o, m);
  EXPECT_VEC_NEAR(o, moved, 1e-9);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(m[i], kIdentity[i], 1e-9) << i;
  unsigned components[7] = {};
  DATUM_CSYS__ask_feature_components(record, components);
  double p[3];
  ASSERT_EQ(DPLANE_ask_point(components[1], p), 0);
  EXPECT_VEC_NEAR(p, moved, 1e-9);
  // The system made for the commit gave the feature's its definition and went.
  EXPECT_EQ(Systems(), systems);
  EXPECT_EQ(DATUM_CSYS_ask_csys_tag_of_datum_csys(record), csys);
}

TEST_F(CsysBuilder, OtherRecordsAndMissingPartsAreNotTaken) {
  const double o[3] = {0, 0, 0};
  FEATURE_RECORD* plane = nullptr;
  ASSERT_EQ(ABS_DPLANE_create_frec(o, kIdentity, &plane), 0);
  DATUM_CSYS_BUILDER* b = Builder(OM_ask_object_tag(plane));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->get_frec(), nullptr);
  tag_t none = 77;
  EXPECT_EQ(DATUM_create_csys_builder(NULL_TAG, NULL_TAG, &none), 0);
  EXPECT_EQ(none, 0u);
}

// The plane, axis and coordinate system builders build for the part they are
// asked for, not for the work part.
TEST_F(CsysBuilder, BuildersTakeThePartTheyAreMadeFor) {
  tag_t other = 0;
  ASSERT_EQ(PART_create("builders_other", PART_units_millimetres, &other), 0);
  ASSERT_EQ(CONTEXT_ask_work_part(), part);
  using Create = int (*)(tag_t, tag_t, tag_t*);
  for (tag_t asked : {other, part}) {
    for (Create create : {Create{DATUM_create_plane_builder}, Create{DATUM_create_axis_builder},
                          Create{DATUM_create_csys_builder}}) {
      tag_t tag = 0;
      ASSERT_EQ(create(asked, NULL_TAG, &tag), 0);
      auto* b = static_cast<Vorn::JAX_BASE_BUILDER*>(TAG_ask_pointer_of_tag(tag));
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(b->AskPart(), static_cast<Vorn::PART_part*>(TAG_ask_pointer_of_tag(asked))) << asked;
      OM_delete_object(b);
    }
  }
}

}  // namespace
