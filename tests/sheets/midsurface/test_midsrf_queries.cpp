// Midsurface queries: records and their pairs, and the sheet of a pair
// found from its body.

#include <gtest/gtest.h>

#include "document/es.h"
#include "document/rm.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "foundry/om.h"
#include "midsurface_fixture.h"
#include "sheets/midsurface/facepair.h"
#include "sheets/midsurface/facepair_def_feature.h"
#include "sheets/midsurface/midsrf.h"
#include "vorn/FACEPAIR_DEF_parms.h"
#include "vorn/MIDSRF_feature_parms.h"
#include "vorn/MIDSRF_userdef_parms.h"

namespace midsurface_tests {
namespace {

using MidsurfaceQueries = BlockPart;

TEST_F(MidsurfaceQueries, RecordsAndTheirPairs) {
  Vorn::FEATURE_RECORD* midsurface = Record(Vorn::MIDSRF_feature_parmsClassId, "MIDSURFACE");
  Vorn::FEATURE_RECORD* user = Record(Vorn::MIDSRF_userdef_parmsClassId, "MIDSRF_USER");
  Vorn::FEATURE_RECORD* pair = DefPair({"top"}, {"bottom"});
  EXPECT_TRUE(MIDSRF_is_a(midsurface));
  EXPECT_FALSE(MIDSRF_is_a(user));
  EXPECT_FALSE(MIDSRF_is_a(nullptr));
  const struct {
    Vorn::FEATURE_RECORD* record;
    int type;
  } cases[] = {{midsurface, 0}, {user, 2}, {pair, -1}, {nullptr, -1}};
  for (const auto& c : cases) EXPECT_EQ(MIDSRF_ask_type(c.record), c.type);
  auto* m = static_cast<Vorn::MIDSRF_feature_parms*>(FREC_ask_parms(midsurface));
  OM_vset_array_length(m, Vorn::MIDSRF_feature_parms::facepairsAttId, 1, 0);
  OM_set_pointer_elem(m, Vorn::MIDSRF_feature_parms::facepairsAttId, 0, pair);
  EXPECT_EQ(MIDSRF_ask_facepair_count(midsurface), 1);
  EXPECT_EQ(MIDSRF_check_face(midsurface, FREF_ask_wb_eid_of_fref(referenced.face("top"))), 1);
  EXPECT_EQ(MIDSRF_check_face(midsurface, FREF_ask_wb_eid_of_fref(referenced.face("left"))), 0);
  MIDSRF_set_create_method(midsurface, 2);
  EXPECT_EQ(MIDSRF_ask_create_method(midsurface), 2);
  EXPECT_EQ(static_cast<Vorn::FACEPAIR_parms*>(FREC_ask_parms(pair))->create_method, 2) << "the pairs follow";
  LL_ptr_s* list = LL_PTR_create();
  MIDSRF_ask_data(midsurface, list);
  EXPECT_EQ(LL_PTR_count(list), 1);
  EXPECT_EQ(LL_PTR_ask_nth(list, 0), pair);
  LL_PTR_delete(list);
}

TEST_F(MidsurfaceQueries, APairsSheetIsAMidsurface) {
  FACEPAIR_DEF_init_method();
  Vorn::FEATURE_RECORD* pair = nullptr;
  int status = 0;
  FACEPAIR_DEF_create_frec(Faces({"top"}), Faces({"bottom"}), Face("top"), Face("bottom"), 0.04, 1, 0, 0, 0, &pair,
                           &status, 0);
  ASSERT_NE(pair, nullptr);
  records.push_back(pair->GetTag());
  // An entity of the sheet in the part.
  tag_t sheet = 0;
  ASSERT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(FREC_ask_tool_body(pair)), RM_solid_body, &sheet), 0);
  ASSERT_NE(sheet, 0u);
  Vorn::FEATURE_RECORD* found = nullptr;
  FACEPAIR_midsrf_ask_facepair(sheet, &found);
  EXPECT_EQ(found, pair);
  EXPECT_TRUE(MIDSRF_midsurface_is_a(sheet));
  EXPECT_FALSE(MIDSRF_midsurface_is_a(referenced.body_entity)) << "the solid is no pair's sheet";
  unsigned solid = 77;
  MIDSRF_get_solid_tag(sheet, &solid);
  EXPECT_EQ(solid, 77u) << "a pair of no midsurface has no solid";
}

}  // namespace
}  // namespace midsurface_tests
