// Studio surface features on the block's top: creation through both
// entries, editing that waits for the next update, the preview, the
// registered callbacks, and failed creations that leave the part as it was.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "document/es_grid.h"
#include "document/exp.h"
#include "document/update.h"
#include "docutil/px.h"
#include "docutil/px_sections.h"
#include "featurebase/cmcp.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/profile.h"
#include "fixtures/kernel_faults.h"
#include "ledger/ki.h"
#include "ledger/undo.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "studio/studio_fixture.h"
#include "surfaces/freeform/studio/studio.h"
#include "vxengine/vx.h"

namespace skin_tests {
namespace studio_feature {
namespace {

using P = Vorn::GENERAL_SURF_parms;

const double kX[3] = {1, 0, 0}, kY[3] = {0, 1, 0};

char* Text(const std::string& text) {
  // The size plus one copies the terminator too. The block is the caller's, or the record's once
  // it is stored there.
  auto* out = static_cast<char*>(SM_alloc(text.size() + 1));
  std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

// The part and kernel state less the part's expression name counter.
std::string State() {
  // Goes through the dump line by line and leaves out those naming system_counter, so that two
  // dumps compare equal even when that counter has moved in between.
  std::string out, line;
  const std::string all = fixtures::dump_all();
  size_t at = 0;
  while (at < all.size()) {
    size_t end = all.find('\n', at);
    // A last line without a newline ends at the end of the text. The position then moves past the
    // size, which ends the loop.
    if (end == std::string::npos) end = all.size();
    line = all.substr(at, end - at);
    if (line.find("system_counter") == std::string::npos) out += line + "\n";
    at = end + 1;
  }
  return out;
}

// Each string gets its own block, so a test can free and replace one text without touching the
// others.
char** Texts(const std::vector<std::string>& texts) {
  auto** out = static_cast<char**>(SM_calloc(texts.size(), sizeof(char*)));
  for (size_t i = 0; i < texts.size(); ++i) out[i] = Text(texts[i]);
  return out;
}

class StudioFeature : public StudioPart {
 protected:
  void SetUp() override {
    // A fatal failure in the base set-up only returns from that function. The wrapper ends this
    // one as well, so the methods are not registered on a part that was never built.
    ASSERT_NO_FATAL_FAILURE(StudioPart::SetUp());
    GENERAL_SURF_init_method();
  }
  // A creation record of one section along one guide; freed with
  // GENSURF_data_free.
  GENSURF_data_t* Data(const StringSpec& section, const StringSpec& guide) {
    // The steps build on each other: the record is initialised, then the selections are filled,
    // then the counts are set to match the one string in each.
    auto* d = static_cast<GENSURF_data_t*>(SM_alloc(sizeof(GENSURF_data_t)));
    GENSURF_data_init(d);
    d->sections_cmp = static_cast<CMP_profile_s*>(SM_calloc(1, sizeof(CMP_profile_s)));
    d->guides_cmp = static_cast<CMP_profile_s*>(SM_calloc(1, sizeof(CMP_profile_s)));
    FillSelection(*d->sections_cmp, {section});
    FillSelection(*d->guides_cmp, {guide});
    d->section_count = d->guide_count = 1;
    d->tol_texts = Texts({"0.01", "0.5", "0.01"});
    // Four pairs of start and end. Element 1 ends the first pair, which the creation test shortens
    // to cut the section.
    d->range_texts = Texts({"0", "2", "0", "2", "0", "2", "0", "2"});
    d->idata = static_cast<int*>(SM_calloc(4, sizeof(int)));
    // The array becomes {2, 0, 0, 1}. A last element of 1 is also what GENERAL_SURF_populate_parms
    // writes for a sheet.
    d->idata[0] = 2;
    d->idata[3] = 1;
    // Every side gets one item, left at 0 for no collector. A test can then write a collector's
    // tag straight into it.
    for (int k = 0; k < 4; ++k) d->side_items[k] = static_cast<int*>(SM_calloc(1, sizeof(int)));
    return d;
  }
  // The record's section and guide as profile objects, for the newer entries.
  void GiveProfiles(GENSURF_data_t* d) {
    // Needs a record from Data, since the profiles are made from its selections. The arrays have
    // one element each, in line with the counts of 1. A creation that succeeds passes the profiles
    // to the feature, after which the counts must be set to 0.
    d->sections = static_cast<Vorn::CM_profile**>(SM_alloc(sizeof(Vorn::CM_profile*)));
    d->guides = static_cast<Vorn::CM_profile**>(SM_alloc(sizeof(Vorn::CM_profile*)));
    d->sections[0] = CMP_set_cm_from_cmp(d->sections_cmp, 0, 1, nullptr, 0.01, 1);
    d->guides[0] = CMP_set_cm_from_cmp(d->guides_cmp, 0, 1, nullptr, 0.01, 1);
  }
  // Compares evaluated values, not texts, so "2" and 2 count as the same range.
  static std::vector<double> Ranges(const P* p) {
    std::vector<double> v;
    for (int i = 0; i < OM_vask_array_length(p, P::rangeAttId); ++i)
      v.push_back(EXP_ask_value_of_exp(static_cast<EXP_expression_t*>(OM_ask_pointer_elem(p, P::rangeAttId, i))));
    return v;
  }
  // The cast is not checked, so the record must be a studio surface.
  static P* StudioParms(Vorn::FEATURE_RECORD* r) { return static_cast<P*>(FREC_ask_parms(r)); }
};

TEST_F(StudioFeature, CreatedThroughTheOlderEntry) {
  GENSURF_data_t* d = Data(Edge("top front", kX), Edge("top left", kY));
  // The record owns its texts: the old one is released before the pointer is replaced.
  SM_free(d->range_texts[1]);
  d->range_texts[1] = Text("1.5");
  unsigned eid = 0;
  int rc = -1;
  GENERAL_SURF_create_frec(d, false, &eid, &rc);
  ASSERT_EQ(rc, 0);
  ASSERT_NE(eid, 0u);
  features.push_back(eid);
  // The older entry returns a tag, which has to be resolved to reach the record.
  auto* record = static_cast<Vorn::FEATURE_RECORD*>(TAG_ask_pointer_of_tag(eid));
  EXPECT_STREQ(FREC_ask_type(record), "STUDIO_SURFACE");
  P* p = StudioParms(record);
  // One section along one guide gives method 1.
  EXPECT_EQ(p->method, 1);
  EXPECT_EQ(p->algorithm_version, 90);
  // The record's range texts: the section cut to its first half.
  EXPECT_EQ(Ranges(p), (std::vector<double>{0, 1.5, 0, 2, 0, 2, 0, 2}));
  const int body = ToolBody(record);
  ASSERT_NE(body, 0);
  // The full range gives 6000, as checked after the edit below, so ending the section at 1.5 gives
  // half of it.
  EXPECT_NEAR(Amount(body), 3000, 1e-3);
  // An edit waits for the next update, which rederives the method data.
  SM_free(d->range_texts[1]);
  d->range_texts[1] = Text("2");
  // The edit only stores the new data and marks the feature, and the body is rebuilt by the
  // update.
  GENERAL_SURF_edit_frec(d, record, &rc);
  EXPECT_EQ(rc, 0);
  // Editing changes the type: the older entry created it as STUDIO_SURFACE, and it now bears the
  // name the newer entry gives.
  EXPECT_STREQ(FREC_ask_type(record), "Studio Surface");
  // Bit 0x0800 of the sense marks the waiting edit. The edit sets it and the update clears it,
  // which the two checks around Update show.
  EXPECT_TRUE(OM_ask_short(p, P::senseAttId) & 0x0800);
  EXPECT_EQ(Update(), 0);
  EXPECT_FALSE(OM_ask_short(p, P::senseAttId) & 0x0800);
  EXPECT_NEAR(Amount(ToolBody(record)), 6000, 1e-3);
  GENSURF_data_free(&d);
}

TEST_F(StudioFeature, CreatedThroughTheNewerEntryAndPreviewed) {
  GENSURF_data_t* d = Data(Edge("top front", kX), Edge("top left", kY));
  GiveProfiles(d);
  // The preview leaves no parameter object behind, and the profiles are
  // still the record's.
  const std::string before = State();
  int body = 0;
  EXPECT_EQ(STUDIO_SURFACE_create_preview_body(d, nullptr, &body), 0);
  ASSERT_NE(body, 0);
  EXPECT_NEAR(Amount(body), 6000, 1e-3);
  // The preview body is the caller's to delete. It has to go, and the pending deletions have to
  // run, before the state is compared again.
  VX_ENTITY_delete(1, &body);
  UPDATE_do_delete_no_update();
  // A plain truth check keeps two whole dumps out of the output when they differ.
  EXPECT_TRUE(State() == before);
  Vorn::FEATURE_RECORD* record = nullptr;
  int rc = -1;
  STUDIO_SURFACE_create_frec(d, &record, &rc);
  ASSERT_EQ(rc, 0);
  ASSERT_NE(record, nullptr);
  features.push_back(record->GetTag());
  // The profiles went to the feature.
  d->section_count = d->guide_count = 0;
  EXPECT_STREQ(FREC_ask_type(record), "Studio Surface");
  P* p = StudioParms(record);
  EXPECT_EQ(Ranges(p), (std::vector<double>{0, 2, 0, 2, 0, 2, 0, 2}));
  // The array has an element for each of the four sides even though no side has a collector.
  EXPECT_EQ(OM_vask_array_length(p, P::constraint_collectorsAttId), 4);
  EXPECT_NEAR(Amount(ToolBody(record)), 6000, 1e-3);
  int count = 0;
  Vorn::CM_profile** profiles = nullptr;
  // The flag picks sections when true and guides when false. The array returned is the caller's to
  // free, which is done before the pointer is used again.
  STUDIO_SURFACE_get_profiles(record, true, &count, &profiles);
  EXPECT_EQ(count, 1);
  SM_free(profiles);
  STUDIO_SURFACE_get_profiles(record, false, &count, &profiles);
  EXPECT_EQ(count, 1);
  SM_free(profiles);
  // The callbacks the feature core reaches.
  char* name = nullptr;
  EXPECT_EQ(FMI_invoke_ask_name(record, &name), 0);
  // The name callback answers STUDIO_SURFACE although the record's type is "Studio Surface", so
  // the two strings are not interchangeable.
  EXPECT_STREQ(name, "STUDIO_SURFACE");
  SM_free(name);
  GENSURF_data_free(&d);
}

TEST_F(StudioFeature, ConstructionTypes) {
  // Each row holds sections, guides and the expected type. A lone section still gives 3 here,
  // while the parameter class's copy check refuses it.
  const int rows[][3] = {{1, 0, 3}, {3, 0, 3}, {1, 1, 1}, {1, 3, 1}, {4, 1, 1}, {2, 2, 2}, {3, 4, 2}};
  for (const auto& r : rows) EXPECT_EQ(STUDIO_SURFACE_construction_type(r[0], r[1]), r[2]) << r[0] << ", " << r[1];
}

TEST_F(StudioFeature, AFailedCreationLeavesThePartAsItWas) {
  GENSURF_data_t* d = Data(Edge("top front", kX), Edge("top left", kY));
  // A constrained first section side without faces.
  d->ctype[0] = 1;
  // The full dump is used here and not State, so a failed creation has to leave the expression
  // name counter alone too.
  const std::string before = fixtures::dump_all();
  // Starts at 7, so the 0 checked below shows that a failure clears the tag.
  unsigned eid = 7;
  int rc = 0;
  GENERAL_SURF_create_frec(d, false, &eid, &rc);
  EXPECT_EQ(rc, 670077);
  EXPECT_EQ(eid, 0u);
  EXPECT_TRUE(fixtures::dump_all() == before);
  // A refused tolerance text.
  d->ctype[0] = 0;
  SM_free(d->tol_texts[0]);
  // An open parenthesis is no complete expression. The side constraint has been taken back first,
  // so the text is the only reason left for a refusal.
  d->tol_texts[0] = Text("(");
  GENERAL_SURF_create_frec(d, false, &eid, &rc);
  EXPECT_NE(rc, 0);
  // Compared with the dump from before the first attempt, so neither failure may leave anything.
  EXPECT_TRUE(fixtures::dump_all() == before);
  GENSURF_data_free(&d);
}

TEST_F(StudioFeature, ANegativeToleranceStopsThePreparation) {
  GENSURF_data_t* d = Data(Edge("top front", kX), Edge("top left", kY));
  unsigned eid = 0;
  int rc = -1;
  GENERAL_SURF_create_frec(d, false, &eid, &rc);
  ASSERT_EQ(rc, 0);
  features.push_back(eid);
  auto* record = static_cast<Vorn::FEATURE_RECORD*>(TAG_ask_pointer_of_tag(eid));
  P* p = StudioParms(record);
  // The feature was created with a valid tolerance. Editing the expression itself puts the
  // negative value past the checks made at creation.
  EXP_edit_exp(part, static_cast<EXP_expression_t*>(OM_ask_pointer_elem(p, P::tolAttId, 0)), "-1");
  EXPECT_EQ(studio_surface_prepare(record), 674028);
  int body = 0;
  // Creating the body reports the same code as the preparation and gives back no body.
  EXPECT_EQ(studio_surface_create_body(record, 2, &body), 674028);
  EXPECT_EQ(body, 0);
  GENSURF_data_free(&d);
}

TEST_F(StudioFeature, SideFacesFromACollector) {
  GENSURF_data_t* d = Data(Edge("top front", kX), Edge("top left", kY));
  GiveProfiles(d);
  const tag_t front = Collector({"front"});
  // Only the collector is given and the side's face count stays 0, so the one face reference
  // expected below must come from the collector.
  d->side_items[0][0] = static_cast<int>(front);
  Vorn::FEATURE_RECORD* record = nullptr;
  int rc = -1;
  STUDIO_SURFACE_create_frec(d, &record, &rc);
  ASSERT_EQ(rc, 0);
  features.push_back(record->GetTag());
  // The feature owns the profiles now. With the counts at 0, freeing the record at the end leaves
  // them alone.
  d->section_count = d->guide_count = 0;
  P* p = StudioParms(record);
  EXPECT_EQ(OM_vask_array_length(p, P::fref1AttId), 1);
  EXPECT_EQ(OM_ask_tag_elem(p, P::constraint_collectorsAttId, 0), front);
  // Its parents through the core's skin reference query: the strings' edge
  // references, the side's collector and face reference.
  Vorn::TagSetHolder held;
  Vorn::OM::Set* parents = held.get();
  ASSERT_EQ(FMI_invoke_ask_parents(record, 0, parents), 0);
  // Starts with the two parents of the side. The loop then adds the edge reference of each string.
  std::vector<tag_t> expected = {front, OM_ask_object_tag(OM_ask_pointer_elem(p, P::fref1AttId, 0))};
  for (bool sections : {true, false}) {
    int count = 0;
    Vorn::CM_profile** profiles = nullptr;
    STUDIO_SURFACE_get_profiles(record, sections, &count, &profiles);
    for (int i = 0; i < count; ++i) {
      int list = 0;
      ASSERT_EQ(CMP_ask_data(9, profiles[i], &list), 0);
      int n = 0;
      KI_colist(list, &n);
      ASSERT_EQ(n, 1);
      int eref = 0;
      KI_gttgli(list, 1, 1, &eref);
      expected.push_back(static_cast<tag_t>(eref));
      KI_delist(list);
    }
    SM_free(profiles);
  }
  // Two parents of the side, one section edge and one guide edge. Without this check a missing
  // string would go unnoticed, as the loop below tests only what was collected.
  ASSERT_EQ(expected.size(), 4u);
  for (tag_t t : expected) EXPECT_TRUE(OM_is_member_of_set(parents, t)) << t;
  // A copy's side faces follow its collector, not the faces the source
  // holds (here made stale: the top face).
  {
    Vorn::UndoMark<UNDO_WB_invisible> mark("Copy");
    // Kept before it is overwritten, since this is the face the copy must end up with.
    Vorn::OM::Object* front_ref = OM_ask_pointer_elem(p, P::fref1AttId, 0);
    OM_set_pointer_elem(p, P::fref1AttId, 0, referenced.face("top"));
    Vorn::CMCP_closure closure;
    Vorn::FEATURE_RECORD* copy = nullptr;
    ASSERT_EQ(CMCP_copy_feature(record, &closure, &copy), 0);
    ASSERT_NE(copy, nullptr);
    P* copied = StudioParms(copy);
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(OM_vask_array_length(copied, P::fref1AttId), 1);
    // The same object is expected, not just an equal one. A copy that took over the source's list
    // would show the top face here.
    EXPECT_EQ(OM_ask_pointer_elem(copied, P::fref1AttId, 0), front_ref);
    EXPECT_EQ(OM_ask_tag_elem(copied, P::constraint_collectorsAttId, 0), front);
  }
  GENSURF_data_free(&d);
}

}  // namespace
}  // namespace studio_feature
}  // namespace skin_tests
