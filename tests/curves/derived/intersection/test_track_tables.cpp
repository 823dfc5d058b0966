// Tracking tables on the parameters of an intersection curves feature: keys
// of input tags tracking output tags, in entry order, through entry,
// lookup and the deletions.

#include <gtest/gtest.h>

#include <vector>

#include "featurebase/feature_record.h"
#include "foundry/containers.h"
#include "featurebase/track_tables.h"
#include "fixtures/datum_fixtures.h"
#include "foundry/error_kit.h"
#include "foundry/introspect.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "vorn/ICURVES_parms.h"

namespace tracktest {

// Takes over an array returned by the tables: it is copied and freed here, so the lookups can
// stand directly inside an expectation.
std::vector<tag_t> taken(int n, tag_t* a) {
  std::vector<tag_t> v(a, a + n);
  SM_free(a);
  return v;
}

// The owner is a bare parameters object with no feature around it. The tags in these tests are
// plain numbers, since the tables are asked to store and match them, not to follow them to
// entities.
class TrackTables : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MillimetrePart::SetUp());
    owner = CM_create_object(Vorn::ICURVES_parms::ThisClassId);
    ASSERT_NE(owner, nullptr);
  }
  void TearDown() override {
    OM_delete_object(owner);
    MillimetrePart::TearDown();
  }
  std::vector<tag_t> tracked(std::vector<tag_t> key) {
    int n = 0;
    tag_t* t = nullptr;
    TRACK_ask_tracked_tags(owner, static_cast<int>(key.size()), key.data(), &n, &t);
    return taken(n, t);
  }
  // The lookup in reverse, from a tracked tag to the inputs of its entry; an unknown tag gives an
  // empty vector.
  std::vector<tag_t> key_of(tag_t t) {
    int n = 0;
    tag_t* k = nullptr;
    TRACK_ask_refd_tags(owner, t, &n, &k);
    return taken(n, k);
  }
  OM_object_t* owner = nullptr;
};

TEST_F(TrackTables, EntriesKeepTheirOrderAndGoWithTheirTags) {
  EXPECT_FALSE(TRACK_table_exists(owner));
  // Counted before the first entry exists, so the same number at the end shows that entries and
  // table are gone.
  const int live = OM_ask_live_object_count();
  const tag_t a[2] = {11, 12}, b[2] = {11, 0};
  // The result tells whether the key was already there: 0 for a new key, 1 for a known one, even
  // when the tag is a repeat and nothing is added.
  EXPECT_EQ(TRACK_add_to_table(owner, 2, a, 101), 0);
  EXPECT_EQ(TRACK_add_to_table(owner, 2, a, 102), 1);
  EXPECT_EQ(TRACK_add_to_table(owner, 2, a, 101), 1) << "once under a key";
  EXPECT_EQ(TRACK_add_to_table(owner, 2, b, 103), 0) << "a missing input is tag 0";
  EXPECT_TRUE(TRACK_table_exists(owner));
  EXPECT_EQ(tracked({11, 12}), (std::vector<tag_t>{101, 102}));
  EXPECT_EQ(tracked({12, 11}), std::vector<tag_t>()) << "keys are ordered";
  EXPECT_EQ(key_of(103), (std::vector<tag_t>{11, 0}));
  EXPECT_EQ(key_of(999), std::vector<tag_t>());

  // The last tracked tag of an entry takes the entry with it.
  EXPECT_EQ(TRACK_delete_tracked_tag(owner, 101), 1);
  EXPECT_EQ(tracked({11, 12}), (std::vector<tag_t>{102}));
  EXPECT_EQ(TRACK_delete_tracked_tag(owner, 103), 1);
  EXPECT_EQ(key_of(103), std::vector<tag_t>());
  // An input that goes takes every entry keyed by it.
  EXPECT_EQ(TRACK_add_to_table(owner, 2, b, 104), 0);
  // Two entries have 11 in their key at this point, {11, 12} with 102 and {11, 0} with 104.
  // Removing both empties the table, which then no longer exists.
  EXPECT_EQ(TRACK_delete_refd_entry(owner, 11), 2);
  EXPECT_FALSE(TRACK_table_exists(owner));
  EXPECT_EQ(TRACK_add_to_table(owner, 2, a, 105), 0);
  TRACK_delete_table(owner);
  EXPECT_FALSE(TRACK_table_exists(owner));
  EXPECT_EQ(OM_ask_live_object_count(), live) << "an entry taken out of the table is deleted";
}

TEST_F(TrackTables, LabelingEntitiesAreTheTrackedTagsWithTheirInputs) {
  int n = -1;
  tag_t* entities = nullptr;
  Vorn::OM::Set** sets = nullptr;
  // Having no table is not an error here: the count is set to 0 and no array is returned.
  EXPECT_EQ(TRACK_ask_labeling_entites(owner, &n, &entities, &sets), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(entities, nullptr);
  const tag_t a[2] = {11, 12}, b[2] = {11, 0};
  TRACK_add_to_table(owner, 2, a, 101);
  TRACK_add_to_table(owner, 2, a, 102);
  TRACK_add_to_table(owner, 2, b, 103);
  // Tag 101 now stands under both keys. It must be listed once, with the inputs of its first
  // entry.
  TRACK_add_to_table(owner, 2, b, 101);
  ASSERT_EQ(TRACK_ask_labeling_entites(owner, &n, &entities, &sets), 0);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(std::vector<tag_t>(entities, entities + n), (std::vector<tag_t>{101, 102, 103}));
  // The key {11, 0} comes back as {11}, because the 0 for a missing input is left out of the set.
  const std::vector<std::vector<tag_t>> inputs = {{11, 12}, {11, 12}, {11}};
  for (int i = 0; i < n; ++i) {
    int m = 0;
    tag_t* members = nullptr;
    OM_flatten_tag_set(sets[i], &m, &members);
    EXPECT_EQ(taken(m, members), inputs[i]) << i;
    // The caller owns each set as well as the two arrays.
    OM_delete_object(sets[i]);
  }
  SM_free(entities);
  SM_free(sets);
  TRACK_delete_table(owner);
}

TEST_F(TrackTables, AnOwnerWithoutATableIsRefused) {
  Vorn::FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(FREC_create_frec(part, &record), 0);
  // The refusal is raised, not returned, so the firewall turns it into a code that can be
  // compared.
  const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&] { TRACK_table_exists(record); },
                                         {Vorn::Error::passes_house, Vorn::Error::reports_none});
  EXPECT_EQ(code, TRACK_ERR_no_table);
  CM_delete_frec(record);
}

}  // namespace tracktest
