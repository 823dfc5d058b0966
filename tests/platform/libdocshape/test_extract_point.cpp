// Parameters of linked points: the point they name, the link's source and
// transform, its dumb and acknowledged states and the cached source a broken
// link still names.

#include <gtest/gtest.h>

#include "docshape/extract_point.h"
#include "docshape/extract_utils.h"
#include "document/es.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/extract.h"
#include "featurebase/feature_record.h"
#include "fixtures/datum_fixtures.h"
#include "foundry/containers.h"
#include "foundry/holders.h"
#include "shapes/point.h"

namespace {

using ExtractPoint = fixtures::MillimetrePart;

std::vector<tag_t> Tags(Vorn::OM::Set* set) {
  Vorn::TagSetHolder owned(set);
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  OM_flatten_tag_set(owned.get(), &n, tags.out());
  return std::vector<tag_t>(tags.get(), tags.get() + n);
}

TEST_F(ExtractPoint, NamesItsPointAndFollowsItsSource) {
  const double at[3] = {1, 2, 3};
  tag_t source = 0;
  ASSERT_EQ(ES_create_point(at, &source), 0);
  const tag_t xform = EXTRACT_UTILS_CreatePiloXform(part);
  const tag_t linked = POINT_create_extract(part, 3, source, xform);
  ASSERT_NE(linked, 0u);
  Vorn::FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(CM_create_frec(Vorn::EXTRACT_point_parmsClassId, &record), 0);
  auto* p = dynamic_cast<Vorn::EXTRACT_point_parms*>(FREC_ask_parms(record));
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->is_extraction());
  EXPECT_EQ(EXTRACT_ask_child_point(p), 0u);
  EXPECT_TRUE(p->is_extract_dumb());  // no point yet
  p->SetPointTag(linked);
  EXPECT_EQ(EXTRACT_ask_child_point(p), linked);
  EXPECT_FALSE(p->is_extract_dumb());
  EXPECT_EQ(Tags(p->ask_extract_sources()), std::vector<tag_t>{source});
  EXPECT_EQ(Tags(p->ask_extract_xforms()), std::vector<tag_t>{xform});
  // The cached source: a link whose source went away reports it.
  p->FillCachedTethraLinkData();
  EXPECT_FALSE(CM_update_report_tethra_delete(record));
  // Dumb: the point stays where it is and follows nothing.
  p->make_extract_dumb();
  EXPECT_TRUE(p->is_extract_dumb());
  EXPECT_FALSE(POINT_is_extracted_point(linked));
  EXPECT_FALSE(p->is_extract_acknowledged_dumb());
  p->acknowledge_extract_is_dumb();
  EXPECT_TRUE(p->is_extract_acknowledged_dumb());
  double where[3];
  ASSERT_EQ(ES_ask_coordinates_of_point(linked, where), 0);
  EXPECT_EQ(where[2], 3.0);
  UPDATE_log_entity_to_delete(source);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_TRUE(CM_update_report_tethra_delete(record));
  EXPECT_TRUE(Tags(p->ask_extract_sources()).empty());
  // Other parameters have no child point.
  EXPECT_EQ(EXTRACT_ask_child_point(nullptr), 0u);
  ASSERT_EQ(CM_delete_frec(record), 0);
}

}  // namespace
