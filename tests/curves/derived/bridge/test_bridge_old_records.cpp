// Bridge curve features of records below version 50, whose ends and
// template curve are kept in profiles: creation, the read into the
// construction record, edits of positions and kinds, the expression list,
// navigator folders, parents and deleted links, refused profile sets,
// kernel faults and a save and read back.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bridge_fixture.h"
#include "browsetree/partnav.h"
#include "curve_sample_fixtures.h"
#include "curves/derived/bridge/bridge_curve.h"
#include "datum_fixtures.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/profile.h"
#include "fixtures/second_process.h"
#include "foundry/containers.h"
#include "foundry/file.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "kernel_faults.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "vorn/BRIDGECRV_conic_parms.h"
#include "vorn/BRIDGECRV_curv_ends_parms.h"
#include "vorn/BRIDGECRV_feature_parms.h"
#include "vorn/BRIDGECRV_inherit_parms.h"
#include "vorn/BRIDGECRV_tang_ends_parms.h"

namespace {

using sampletest::Point3;
using namespace Vorn::Math;
using Vorn::BRIDGECRV_feature_parms;

using bridge_tests::parms;
using bridge_tests::Record;

Vorn::CM_profile* profile(Vorn::OM::Object* p, Vorn::OM::AttributeId attribute) {
  return static_cast<Vorn::CM_profile*>(static_cast<Vorn::OM::Object*>(OM_ask_pointer(p, attribute)));
}

std::vector<tag_t> gref_of(const Vorn::CM_profile* profile) {
  std::vector<tag_t> out;
  if (profile && profile->gref)
    for (int i = 0; i < profile->gref->Length(); ++i) out.push_back(profile->gref->Value(i));
  return out;
}

void curve_ends(Vorn::FEATURE_RECORD* f, double a[3], double b[3]) {
  const Vorn::CurveRecord c(evcrvu(parms(f)->bridge_curve));
  ASSERT_TRUE(c);
  double lim[2];
  evcrvp(c.get(), lim);
  evcrve(c.get(), 0, lim[0], a);
  evcrve(c.get(), 0, lim[1], b);
}

class OldBridge : public bridge_tests::BridgeFeaturePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(BridgeFeaturePart::SetUp());
    first = KeptLine({0, 0, 0}, {10, 0, 0});
    second = KeptLine({30, 10, 0}, {40, 10, 0});
  }
  // A version-40 record: the profile strings of the two ends (and a
  // template), the start at the first line's end, the end at the second's
  // start.
  static void Fill(Record& b, BRDGCRV_type_t type, const std::vector<std::vector<tag_t>>& strings) {
    b->version = 40;
    b->method_type = type;
    b->old_profiles.items = static_cast<CMP_RT_item_s*>(SM_alloc(3 * sizeof(CMP_RT_item_s)));
    CMP_RT_init(&b->old_profiles, 3);
    for (size_t k = 0; k < strings.size() && k < 3; ++k) {
      CMP_RT_item_s& item = b->old_profiles.items[k];
      item.num_entities = static_cast<int>(strings[k].size());
      if (strings[k].empty()) continue;
      item.entities = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * strings[k].size()));
      std::copy(strings[k].begin(), strings[k].end(), item.entities);
    }
    for (int end = 0; end < 2; ++end) b->end_object[end] = strings.size() > static_cast<size_t>(end) && !strings[end].empty() ? strings[end][0] : 0;
    std::strcpy(b->match_u_text[0], "100.0");
    std::strcpy(b->match_u_text[1], "0.0");
    b->output_type = 0;
  }

  tag_t first = 0, second = 0;
};

// The record of version 40 is stored as version 2 with its ends in two
// profiles and no input objects; the read takes the ends back from them,
// with the continuities of the kind, associativity on and no direction
// options; the curve runs from the first line's end to the second's start.
TEST_F(OldBridge, CreatesFromProfilesAndReadsThemBack) {
  struct Case {
    BRDGCRV_type_t type;
    int continuity;
    int class_id;
  } const cases[] = {{BRDGCRV_TANG_ENDS, 1, Vorn::BRIDGECRV_tang_ends_parmsClassId},
                     {BRDGCRV_CURV_ENDS, 2, Vorn::BRIDGECRV_curv_ends_parmsClassId}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.type);
    Record b;
    Fill(b, c.type, {{first}, {second}});
    ASSERT_EQ(Create(b), 0);
    BRIDGECRV_feature_parms* p = parms(b->frec);
    EXPECT_TRUE(OM_is_subclass(OM_ask_object_class(p), c.class_id));
    EXPECT_EQ(p->version_mask, 2);
    EXPECT_EQ(p->input_obj[0], 0u);
    EXPECT_EQ(gref_of(profile(p, BRIDGECRV_feature_parms::curve1AttId)), std::vector<tag_t>{first});
    EXPECT_EQ(gref_of(profile(p, BRIDGECRV_feature_parms::curve2AttId)), std::vector<tag_t>{second});
    double a[3], e[3];
    curve_ends(b->frec, a, e);
    const double p0[3] = {10, 0, 0}, p1[3] = {30, 10, 0};
    EXPECT_LT(distance(a, p0), 1e-9);
    EXPECT_LT(distance(e, p1), 1e-9);

    Record read;
    ASSERT_EQ(BRDGCRV_read_parms(p, false, read.get()), 0);
    EXPECT_EQ(read->version, 2);
    EXPECT_EQ(read->method_type, c.type);
    EXPECT_EQ(read->end_object[0], first);
    EXPECT_EQ(read->end_object[1], second);
    EXPECT_EQ(read->end_continuity[0], c.continuity);
    EXPECT_EQ(read->end_continuity[1], c.continuity);
    EXPECT_EQ(read->associative, 1);
    EXPECT_EQ(read->end_dir_option[0], 0);
    EXPECT_NEAR(read->curve_param[0], 1.0, 1e-12);
    EXPECT_EQ(read->old_profiles.items[0].num_entities, 1);
    EXPECT_EQ(read->exp_match_u[0], nullptr);
  }
}

// Two match positions and the shape controls make the expression list;
// an edit of the start's position moves the start along the line.
TEST_F(OldBridge, ExpressionsAndMatchEdit) {
  Record b;
  Fill(b, BRDGCRV_TANG_ENDS, {{first}, {second}});
  ASSERT_EQ(Create(b), 0);
  Vorn::EXP_expression** exps = nullptr;
  char** names = nullptr;
  int n = 0;
  ASSERT_EQ(FMI_invoke_ask_exps_as_class(b->frec, Vorn::BRIDGECRV_tang_ends_parmsClassId, &exps, &names, &n), 0);
  std::vector<std::string> listed;
  for (int i = 0; i < n; ++i) {
    listed.push_back(names[i]);
    SM_free(names[i]);
  }
  SM_free(names);
  SM_free(exps);
  EXPECT_EQ(listed, (std::vector<std::string>{"Match Point 1", "Match Point 2", "Shape Control 1", "Shape Control 2"}));

  auto* match = static_cast<EXP_expression_t*>(OM_ask_pointer(parms(b->frec), BRIDGECRV_feature_parms::matchparm1_expAttId));
  ASSERT_NE(match, nullptr);
  ASSERT_EQ(EXP_edit_exp(part, match, "50"), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  double a[3], e[3];
  curve_ends(b->frec, a, e);
  const double mid[3] = {5, 0, 0};
  EXPECT_LT(distance(a, mid), 1e-9);
}

// An edit to another kind keeps the ends: the profiles move to the object
// of the new class; an inherit record keeps its template in a third
// profile, which goes when the kind changes away from it.
TEST_F(OldBridge, KindEditsCarryTheProfiles) {
  const tag_t shape = KeptLine({0, 20, 0}, {10, 25, 0});
  Record b;
  Fill(b, BRDGCRV_INHERIT, {{first}, {second}, {shape}});
  ASSERT_EQ(Create(b), 0);
  BRIDGECRV_feature_parms* p = parms(b->frec);
  ASSERT_TRUE(OM_is_subclass(OM_ask_object_class(p), Vorn::BRIDGECRV_inherit_parmsClassId));
  EXPECT_EQ(gref_of(profile(p, Vorn::BRIDGECRV_inherit_parms::shape_curveAttId)), std::vector<tag_t>{shape});
  {
    Record read;
    ASSERT_EQ(BRDGCRV_read_parms(p, false, read.get()), 0);
    EXPECT_EQ(read->shape_curve_tag, shape);
    EXPECT_NE(read->shape_curve, nullptr);
  }
  PARTNAV_TEST_reset();
  p->get_navigator_substructure(b->frec);
  std::vector<std::string> folders;
  for (const Vorn::Navigator::Folder& f : PARTNAV_TEST_ask_folders()) folders.push_back(f.name);
  EXPECT_EQ(folders, (std::vector<std::string>{"First Curve", "Second Curve", "Shape Curve"}));
  PARTNAV_TEST_reset();

  Record edit;
  ASSERT_EQ(BRDGCRV_read_parms(p, false, edit.get()), 0);
  edit->frec = b->frec;
  edit->method_type = BRDGCRV_TANG_ENDS;
  std::strcpy(edit->shape_text[0], "1.0");
  std::strcpy(edit->shape_text[1], "1.0");
  ASSERT_EQ(BRDGCRV_update_frec(edit.get()), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  p = parms(b->frec);
  EXPECT_TRUE(OM_is_subclass(OM_ask_object_class(p), Vorn::BRIDGECRV_tang_ends_parmsClassId));
  EXPECT_EQ(gref_of(profile(p, BRIDGECRV_feature_parms::curve1AttId)), std::vector<tag_t>{first});
  EXPECT_EQ(gref_of(profile(p, BRIDGECRV_feature_parms::curve2AttId)), std::vector<tag_t>{second});
  double a[3], e[3];
  curve_ends(b->frec, a, e);
  const double p1[3] = {30, 10, 0};
  EXPECT_LT(distance(e, p1), 1e-9);
}

// A profile set with an end string empty is refused with the code of that
// string and leaves nothing; each kernel call of a creation failing in turn
// leaves nothing either.
TEST_F(OldBridge, RefusedProfileSetsAndKernelFaults) {
  struct Case {
    std::vector<std::vector<tag_t>> strings;
    int code;
  } const cases[] = {{{{}, {second}}, BRDGCRV_ERR_profile_1}, {{{first}, {}}, BRDGCRV_ERR_order}};
  for (const Case& c : cases) {
    Record b;
    Fill(b, BRDGCRV_TANG_ENDS, c.strings);
    EXPECT_EQ(Create(b), c.code);
    EXPECT_EQ(b->frec, nullptr);
  }
  const int failed = fixtures::fail_each_kernel_call(
      [&] {
        Record b;
        Fill(b, BRDGCRV_TANG_ENDS, {{first}, {second}});
        return Create(b);
      },
      "bridge");
  EXPECT_GT(failed, 0);
}

// The profiles' curves are parents; deleting one takes the feature along,
// and a record below version 75 lets go of its curve, which goes too.
TEST_F(OldBridge, ParentsAndDeletedLinks) {
  Record b;
  Fill(b, BRDGCRV_TANG_ENDS, {{first}, {second}});
  ASSERT_EQ(Create(b), 0);
  const Vorn::TagSetHolder parents;
  ASSERT_EQ(FMI_invoke_ask_parents(b->frec, 0, parents.get()), 0);
  EXPECT_TRUE(OM_is_member_of_set(parents.get(), first));
  EXPECT_TRUE(OM_is_member_of_set(parents.get(), second));
  const Vorn::TagSetHolder unrelated;
  OM_insert_into_tag_set(unrelated.get(), Point(1, 2, 3));
  ASSERT_EQ(FMI_invoke_process_delete_links(b->frec, true, unrelated.get()), 0);
  EXPECT_FALSE(OM_is_member_of_set(unrelated.get(), OM_ask_object_tag(b->frec)));
  const tag_t curve = parms(b->frec)->bridge_curve;
  ASSERT_NE(curve, 0u);
  const Vorn::TagSetHolder deleted;
  OM_insert_into_tag_set(deleted.get(), first);
  ASSERT_EQ(FMI_invoke_process_delete_links(b->frec, true, deleted.get()), 0);
  EXPECT_TRUE(OM_is_member_of_set(deleted.get(), OM_ask_object_tag(b->frec)));
  EXPECT_EQ(parms(b->frec)->bridge_curve, 0u);
  UPDATE_do_delete_no_update();
  EXPECT_FALSE(RM_is_entity(curve));
}

}  // namespace

namespace {

const char* const kOldReadBackFile = "BRENFOLD_OLD_BRIDGE_READ_BACK";

// The second process: the record comes back at version 2 with its two
// profiles, reads its ends from them and updates after an edit.
void ReadBackOld(const char* path) {
  bridge_tests::BridgeReadBack saved;
  bridge_tests::read_back_bridge_part(path, &saved);
  if (::testing::Test::HasFatalFailure()) return;
  BRIDGECRV_feature_parms* p = parms(saved.bridge);
  EXPECT_EQ(p->version_mask, 2);
  ASSERT_EQ(gref_of(profile(p, BRIDGECRV_feature_parms::curve1AttId)).size(), 1u);
  ASSERT_EQ(gref_of(profile(p, BRIDGECRV_feature_parms::curve2AttId)).size(), 1u);
  {
    Record read;
    ASSERT_EQ(BRDGCRV_read_parms(p, false, read.get()), 0);
    EXPECT_NE(read->end_object[0], 0u);
    EXPECT_NE(read->end_object[1], 0u);
  }
  auto* match = static_cast<EXP_expression_t*>(OM_ask_pointer(p, BRIDGECRV_feature_parms::matchparm1_expAttId));
  ASSERT_NE(match, nullptr);
  ASSERT_EQ(EXP_edit_exp(saved.part, match, "50"), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  double a[3], e[3];
  curve_ends(saved.bridge, a, e);
  const double mid[3] = {5, 0, 0};
  EXPECT_LT(distance(a, mid), 1e-9);
}

TEST_F(OldBridge, SavedAndReadBackInAFreshProcess) {
  Record b;
  Fill(b, BRDGCRV_TANG_ENDS, {{first}, {second}});
  ASSERT_EQ(Create(b), 0);
  EXPECT_EQ(bridge_tests::read_back_in_second_process(part, "old_bridge_read_back_", "OldBridgeReadBack.*", kOldReadBackFile), 0)
      << "the reading process failed";
}

// Runs only as the second process of the test above.
TEST(OldBridgeReadBack, SecondProcess) {
  const char* path = std::getenv(kOldReadBackFile);
  if (!path) return;
  ReadBackOld(path);
}

}  // namespace
