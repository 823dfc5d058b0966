// The three strings of a trim curve feature in a run-time record: stored as
// profiles and loaded again with their directions, one string loaded from a
// curve list, every string's entities, and the feature's codes for strings
// the record refuses to store.

#include <gtest/gtest.h>

#include <vector>

#include "curves/trim/trim_curves.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "featurebase/references.h"
#include "fixtures/curve_entity_fixtures.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/scale.h"

namespace {

// Each test gets a fresh three-string record in rt. Profiles written by CMP_RT_to_om go into made,
// one slot per string, so TearDown deletes them even when a failed assertion ends the test early;
// slots still null are skipped.
class TrimStrings : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    TRCRV_init_strings(&rt);
  }
  void TearDown() override {
    TRCRV_free_strings(&rt);
    for (Vorn::CM_profile*& p : made)
      if (p) CMP_delete_profile(1, nullptr, p);
    fixtures::MillimetrePart::TearDown();
  }
  tag_t Line(double x0, double y0, double x1, double y1) {
    const double a[3] = {x0, y0, 0}, b[3] = {x1, y1, 0};
    return fixtures::line_entity(part, a, b);
  }
  // The tags are copied into a vector, so the result outlives the pool array that holds them here.
  // A string without entities leaves n at 0 and gives an empty vector.
  std::vector<tag_t> Entities(const CMP_RT_s* r, int string) {
    int n = 0;
    Vorn::PoolArray<tag_t> tags;
    CMP_RT_ask_rm_entities(r, string, false, &n, tags.out());
    return std::vector<tag_t>(tags.get(), tags.get() + n);
  }
  CMP_RT_s rt{};
  Vorn::CM_profile* made[3] = {nullptr, nullptr, nullptr};
};

TEST_F(TrimStrings, AFreshRecordHoldsThreeEmptyForwardStringsAndTheModellingTolerances) {
  EXPECT_EQ(rt.count, TRCRV_STRING_COUNT);
  ASSERT_NE(rt.items, nullptr);
  // storage is the item inside the record itself; three strings live in a separate block that
  // items points to.
  EXPECT_NE(rt.items, &rt.storage);
  for (int s = 0; s < TRCRV_STRING_COUNT; ++s) {
    EXPECT_EQ(rt.items[s].num_entities, 0);
    EXPECT_EQ(CMP_RT_ask_direction(&rt, s), 1);
  }
  // 0 is the answer for an index outside the record, distinct from 1 for forward and -1 for
  // reversed.
  EXPECT_EQ(CMP_RT_ask_direction(&rt, 3), 0) << "no fourth string";
  EXPECT_EQ(rt.tolerances[0], srfc1[0]);
  EXPECT_EQ(rt.tolerances[1], srfc1[1]);
  // Freeing twice, or a record never made, is harmless.
  TRCRV_free_strings(&rt);
  EXPECT_EQ(rt.items, nullptr);
  TRCRV_free_strings(&rt);
  TRCRV_free_strings(nullptr);
  TRCRV_init_strings(&rt);
}

TEST_F(TrimStrings, StoredAsProfilesAndLoadedBackWithTheirDirections) {
  const std::vector<tag_t> chain = {Line(0, 0, 10, 0), Line(10, 0, 10, 10)};
  const std::vector<tag_t> first = {Line(5, -5, 5, 5)};
  const std::vector<tag_t> second = {Line(-5, 8, 20, 8), Line(20, 8, 20, 20)};
  CMP_RT_replace_rm_entities(&rt, TRCRV_STRING_to_trim, 2, chain.data(), nullptr);
  CMP_RT_replace_rm_entities(&rt, TRCRV_STRING_bound1, 1, first.data(), nullptr);
  CMP_RT_replace_rm_entities(&rt, TRCRV_STRING_bound2, 2, second.data(), nullptr);
  // Only the sign of the direction counts: -7 is kept as -1.
  CMP_RT_set_direction(&rt, TRCRV_STRING_bound2, -7);
  EXPECT_EQ(CMP_RT_ask_direction(&rt, TRCRV_STRING_bound2), -1);
  CMP_RT_set_direction(&rt, 5, -1);  // no such string: nothing

  int all = 0;
  Vorn::PoolArray<tag_t> every;
  // With a null tag pointer the call only counts: 2 + 1 + 2 = 5 over the three strings.
  CMP_RT_ask_all_rm_entities(&rt, &all, nullptr);
  EXPECT_EQ(all, 5);
  CMP_RT_ask_all_rm_entities(&rt, &all, every.out());
  ASSERT_EQ(all, 5);
  // The tags come string by string, each string in its own order.
  EXPECT_EQ(std::vector<tag_t>(every.get(), every.get() + 5),
            (std::vector<tag_t>{chain[0], chain[1], first[0], second[0], second[1]}));

  ASSERT_EQ(CMP_RT_to_om(&rt, nullptr, nullptr, made), 0);
  CMP_RT_s back{};
  // A fresh record starts with all strings forward, so the -1 found on the second bound below can
  // only have come from its stored profile.
  TRCRV_init_strings(&back);
  ASSERT_EQ(CMP_RT_from_om(&back, false, made, nullptr), 0);
  EXPECT_EQ(Entities(&back, TRCRV_STRING_to_trim), chain);
  EXPECT_EQ(Entities(&back, TRCRV_STRING_bound1), first);
  EXPECT_EQ(Entities(&back, TRCRV_STRING_bound2), second);
  EXPECT_EQ(CMP_RT_ask_direction(&back, TRCRV_STRING_to_trim), 1);
  EXPECT_EQ(CMP_RT_ask_direction(&back, TRCRV_STRING_bound2), -1);
  TRCRV_free_strings(&back);
}

TEST_F(TrimStrings, AnEmptyStringIsRefusedWithTheFeaturesCode) {
  const tag_t one = Line(0, 0, 10, 0);
  CMP_RT_replace_rm_entities(&rt, TRCRV_STRING_to_trim, 1, &one, nullptr);
  CMP_RT_replace_rm_entities(&rt, TRCRV_STRING_bound1, 1, &one, nullptr);
  // The code is a thousand times the string's position counted from one, plus a reason. The third
  // string with reason 0 gives 3000.
  const int code = CMP_RT_to_om(&rt, nullptr, nullptr, made);
  EXPECT_EQ(code, 3000) << "the second bounding string is empty";
  EXPECT_EQ(TRCRV_map_profile_code(code), TRCRV_ERR_bound2_later);
  // The first two strings could be stored, yet their slots stay null too: one bad string stops the
  // whole record.
  for (Vorn::CM_profile* p : made) EXPECT_EQ(p, nullptr) << "nothing made";
}

// A stored profile updated in place for a rule's entries: an edge's entity
// goes in as its edge reference, an entry that is no entity is skipped, and
// the direction sets the reversal; entries that leave nothing are refused
// and the profile stays as it was.
TEST_F(TrimStrings, AProfileIsUpdatedInPlaceForARule) {
  const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(40, 30, 20));
  // The reference's own tag and the tag of the edge it stands for differ. The entity tag is passed
  // in below, and the reference's tag is expected in the profile.
  const tag_t edge = EREF_ask_wb_eid_of_eref(block.edge("top front"));
  ASSERT_NE(edge, 0u);
  const tag_t line = Line(0, 0, 10, 0), other = Line(0, 5, 10, 5);
  CMP_RT_s one{};
  // The profile starts out holding a different line, so the update has to replace its contents and
  // not add to them.
  tag_t curves[1] = {other};
  CMP_STRING_s string{1, 0, curves, nullptr, nullptr};
  ASSERT_EQ(CMP_RT_from_string(&one, &string, 0, nullptr), 0);
  ASSERT_EQ(CMP_RT_to_om(&one, nullptr, nullptr, made), 0);
  CMP_RT_free(&one);
  Vorn::CM_profile* profile = made[0];
  ASSERT_NE(profile, nullptr);

  // The null tag and the profile's own tag are dropped, so two of the four entries remain, in the
  // order given.
  const tag_t entries[4] = {line, 0, OM_ask_object_tag(profile), edge};
  ASSERT_EQ(CMP_update_profile_for_klink(nullptr, profile, 4, entries, -1), 0);
  const std::vector<tag_t> refs = {line, OM_ask_object_tag(block.edge("top front"))};
  std::vector<tag_t> held;
  for (int i = 0; i < OM_vask_array_length(profile, Vorn::CM_profile::grefAttId); ++i)
    held.push_back(OM_ask_tag_elem(profile, Vorn::CM_profile::grefAttId, i));
  EXPECT_EQ(held, refs);
  EXPECT_TRUE(profile->flags & CMP_PROFILE_reversed);
  // The second update shortens the array from two references to one and clears the reversal that
  // -1 had set.
  ASSERT_EQ(CMP_update_profile_for_klink(nullptr, profile, 1, &line, 1), 0);
  EXPECT_FALSE(profile->flags & CMP_PROFILE_reversed);

  // Both entries are dropped. The call also asks for -1, so the flag still being clear afterwards
  // shows that a refusal leaves the direction alone as well.
  const tag_t nothing[2] = {0, OM_ask_object_tag(profile)};
  EXPECT_EQ(CMP_update_profile_for_klink(nullptr, profile, 2, nothing, -1), CMP_ERR_no_strings);
  EXPECT_EQ(OM_vask_array_length(profile, Vorn::CM_profile::grefAttId), 1);
  EXPECT_EQ(OM_ask_tag_elem(profile, Vorn::CM_profile::grefAttId, 0), line);
  EXPECT_FALSE(profile->flags & CMP_PROFILE_reversed);
  EXPECT_EQ(CMP_update_profile_for_klink(nullptr, nullptr, 1, &line, 1), CMP_ERR_no_profile);
}

TEST(TrimStringCodes, EachStringAndReasonHasItsFeatureCode) {
  // 2001 is the second string with reason 1 and maps to 671304. 1003 names a valid string but no
  // known reason, and 4000 a fourth string, so neither is mapped.
  const int table[][2] = {
      {1000, 671314}, {1001, 671306}, {1002, 671341}, {2000, 671312}, {2001, 671304},
      {2002, 671336}, {3000, 671313}, {3001, 671305}, {3002, 671338},
      // Anything else comes back unchanged.
      {0, 0},         {1003, 1003},   {4000, 4000},   {670952, 670952},
  };
  for (const auto& row : table) EXPECT_EQ(TRCRV_map_profile_code(row[0]), row[1]) << row[0];
}

TEST_F(TrimStrings, OneStringLoadedFromACurveList) {
  tag_t curves[3] = {Line(0, 0, 1, 0), 0, Line(1, 0, 1, 1)};
  int directions[3] = {-1, 1, 1};
  // The string points at the local arrays, so writing directions[0] later changes what the next
  // load sees.
  CMP_STRING_s string{3, 0, curves, directions, nullptr};
  const double tolerances[2] = {0.01, 0.2};
  // Into the trim record: its first string holds the list, the block stays.
  CMP_RT_item_s* block = rt.items;
  ASSERT_EQ(CMP_RT_from_string(&rt, &string, 0, tolerances), 0);
  EXPECT_EQ(rt.items, block);
  EXPECT_EQ(Entities(&rt, 0), (std::vector<tag_t>{curves[0], curves[2]})) << "null entries dropped";
  // The first curve is reversed and the other two entries are forward, so the string's direction
  // is not a majority vote.
  EXPECT_EQ(CMP_RT_ask_direction(&rt, 0), -1);
  EXPECT_EQ(CMP_RT_ask_direction(&rt, 1), 0) << "one string now";
  EXPECT_EQ(rt.tolerances[0], 0.01);
  EXPECT_EQ(rt.tolerances[1], 0.2);

  // A plain record, forward by its flags, the modelling tolerances.
  CMP_RT_s one{};
  directions[0] = 1;
  ASSERT_EQ(CMP_RT_from_string(&one, &string, 0, nullptr), 0);
  EXPECT_EQ(CMP_RT_ask_direction(&one, 0), 1);
  EXPECT_EQ(one.tolerances[0], srfc1[0]);
  // The directions are all forward by now, so the -1 comes from the flag alone.
  string.flags = CMP_STRING_reversed;
  ASSERT_EQ(CMP_RT_from_string(&one, &string, 0, nullptr), 0);
  EXPECT_EQ(CMP_RT_ask_direction(&one, 0), -1);
  // The record was loaded twice without being freed between; two entities and not four show that a
  // load replaces what was there.
  EXPECT_EQ(Entities(&one, 0).size(), 2u);

  // No curve: refused, the record left empty.
  tag_t none[1] = {0};
  CMP_STRING_s empty{1, 0, none, nullptr, nullptr};
  EXPECT_EQ(CMP_RT_from_string(&one, &empty, 0, nullptr), CMP_RT_ERR_empty);
  // The two curves loaded before are gone: a refused load empties the record, whereas a refused
  // profile update keeps the old contents.
  EXPECT_TRUE(Entities(&one, 0).empty());
  EXPECT_EQ(CMP_RT_from_string(&one, nullptr, 0, nullptr), CMP_RT_ERR_empty);
  EXPECT_EQ(CMP_RT_from_string(nullptr, &string, 0, nullptr), CMP_RT_ERR_empty);
  // This record is local to the test, so TearDown does not free it.
  CMP_RT_free(&one);
}

}  // namespace
