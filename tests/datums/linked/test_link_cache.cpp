// Linked datum features over time: following the source, the link cache of
// broken links, the inter-part state after load and the repatriation check.

#include <gtest/gtest.h>

#include <string>

#include "datums/datum_extract.h"
#include "datums/datum_extract_features.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/extract.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "foundry/containers.h"
#include "foundry/file.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/services.h"
#include "linked_fixture.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "vorn/DATUM_axis_extract_parms.h"
#include "vorn/DATUM_extract_parms.h"
#include "vorn/DATUM_plane_extract_parms.h"
#include "vorn/DPLANE_CONSTR_PARMS.h"

namespace linkedtest {
namespace {

using Vorn::DATUM_extract_parms;
using Vorn::FEATURE_RECORD;
using Vorn::ModlUtils::CachedTethraLinkData;

class LinkLifecycle : public LinkedFeatureTest {
 protected:
  // Returns the stored pointer itself, null when nothing is cached, so tests can tell a kept cache
  // object from a rebuilt one.
  static CachedTethraLinkData* Cache(FEATURE_RECORD* r) {
    return static_cast<CachedTethraLinkData*>(OM_ask_pointer(ParmsOf(r), DATUM_extract_parms::broken_link_dataAttId));
  }
  // Cached sources as a vector, with the cached feature.
  static std::vector<tag_t> CachedSources(FEATURE_RECORD* r, tag_t* feature) {
    tag_t* tags = nullptr;
    // The call allocates the tag array and the caller frees it, hence the copy into a vector
    // before SM_free. A count of 0 gives an empty vector, and feature may be null when the owner
    // is of no interest.
    int n = DATUM_extract_ask_cached_link_sources(ParmsOf(r), feature, &tags);
    std::vector<tag_t> out(tags, tags + n);
    SM_free(tags);
    return out;
  }
};

// Follows one edit of the source through its stages: the difference is reported first, the copy is
// recomputed by the update, and the report then clears.
TEST_F(LinkLifecycle, LinkFollowsItsSourceAfterAnUpdate) {
  tag_t source = Plane(kOrigin, kZ);
  tag_t datum = LinkedCopy(source);
  FEATURE_RECORD* r = DATUM_plane_extract_create(datum);
  ASSERT_NE(r, nullptr);
  const double moved[3] = {10, 20, 45};
  ASSERT_EQ(DPLANE_set_point(source, moved), 0);

  // Before the update the copy still holds the old origin; asking leaves it so.
  logical originChanged = false, directionChanged = true;
  // Only z moves, from 30 to 45, and the normal stays, so origin and direction must get different
  // answers. Both flags start at the opposite of the expected value, so a call that leaves them
  // unwritten fails.
  EXPECT_TRUE(DATUM_extract_is_source_datum_changed(ParmsOf(r), &originChanged, &directionChanged));
  EXPECT_TRUE(originChanged);
  EXPECT_FALSE(directionChanged);
  double p[3];
  DPLANE_ask_point(datum, p);
  EXPECT_VEC_NEAR(p, kOrigin, 0);

  // The smart-object update recomputes the copy, then the feature applies.
  ASSERT_EQ(SO_update(datum, true), 0);
  EXPECT_EQ(FMI_invoke_apply_feature(r, 1, 0, 0, nullptr), 0);
  DPLANE_ask_point(datum, p);
  EXPECT_VEC_NEAR(p, moved, 1e-12);
  // Both output flags are optional; with nulls only the overall answer comes back.
  EXPECT_FALSE(DATUM_extract_is_source_datum_changed(ParmsOf(r), nullptr, nullptr));
  EXPECT_EQ(DATUM_plane_ask_extracted_source_datum_plane(OM_ask_object_tag(r)), source);
}

// Runs the same steps for a plane and an axis: creation fills the cache, and neither turning the
// link dumb nor applying it afterwards may alter the cached sources.
TEST_F(LinkLifecycle, CreationCachesTheSourcesAndDumbLinksKeepThem) {
  struct Case {
    bool plane;
  } cases[] = {{true}, {false}};
  for (const Case& c : cases) {
    const double end[3] = {0, 0, 10};
    tag_t source = c.plane ? Plane(kOrigin, kZ) : Axis(kOrigin, end);
    tag_t datum = LinkedCopy(source);
    FEATURE_RECORD* r = c.plane ? DATUM_plane_extract_create(datum) : DATUM_axis_extract_create(datum);
    ASSERT_NE(r, nullptr);
    ASSERT_NE(Cache(r), nullptr) << c.plane;
    tag_t feature = NULL_TAG;
    EXPECT_EQ(CachedSources(r, &feature), std::vector<tag_t>{source}) << c.plane;
    EXPECT_EQ(feature, OM_ask_object_tag(r));

    // The link turns dumb: the datum keeps its geometry, the cache its sources.
    CachedTethraLinkData* cache = Cache(r);
    // The pointer was taken before this call, so the comparison below shows that the existing
    // cache object is kept, not replaced by an equal one.
    DATUM_extract_make_extract_dumb(ParmsOf(r));
    EXPECT_TRUE(DATUM_extract_is_extract_dumb(ParmsOf(r)));
    EXPECT_EQ(Cache(r), cache);
    EXPECT_EQ(CachedSources(r, nullptr), std::vector<tag_t>{source});
    // Applying a dumb link refreshes nothing and reports no source.
    EXPECT_EQ(FMI_invoke_apply_feature(r, 1, 0, 0, nullptr), 0);
    EXPECT_EQ(CachedSources(r, nullptr), std::vector<tag_t>{source});
    // The live query is empty for a dumb link, so the cache is the place where its former source
    // can still be found. The returned set belongs to the caller.
    Vorn::OM::Set* sources = DATUM_extract_ask_extract_sources(ParmsOf(r));
    EXPECT_EQ(OM_sizeof_set(sources), 0);
    OM_delete_object(sources);
  }
}

TEST_F(LinkLifecycle, DumbWithoutCacheFillsItFirst) {
  tag_t source = Plane(kOrigin, kZ);
  FEATURE_RECORD* r = DATUM_plane_extract_create(LinkedCopy(source));
  // Creation has already filled the cache, so it is removed here to reach the state of a live link
  // without one.
  OM_delete_referenced_object(ParmsOf(r), DATUM_extract_parms::broken_link_dataAttId);
  ASSERT_EQ(Cache(r), nullptr);
  // The sources have to be read while the link is still live, since a dumb link reports none; the
  // cache therefore gets filled before the link is cut.
  DATUM_extract_make_extract_dumb(ParmsOf(r));
  EXPECT_EQ(CachedSources(r, nullptr), std::vector<tag_t>{source});
  // Nothing cached for a link that was dumb from the start.
  FEATURE_RECORD* plain = DATUM_plane_extract_create(Plane(kOrigin, kZ));
  EXPECT_EQ(Cache(plain), nullptr);
  EXPECT_EQ(CachedSources(plain, nullptr), std::vector<tag_t>{});
}

// The two planes coincide, so geometry cannot reveal the change of source; only the cached tag,
// going from first to second, shows that apply refreshed it.
TEST_F(LinkLifecycle, ApplyRefreshesTheCacheWhenTheSourceChanges) {
  tag_t first = Plane(kOrigin, kZ);
  tag_t second = Plane(kOrigin, kZ);
  tag_t datum = LinkedCopy(first);
  FEATURE_RECORD* r = DATUM_plane_extract_create(datum);
  ASSERT_EQ(DPLANE_extract_set_definition(datum, 3, second, NULL_TAG, 0), 0);
  EXPECT_EQ(FMI_invoke_apply_feature(r, 1, 0, 0, nullptr), 0);
  EXPECT_EQ(CachedSources(r, nullptr), std::vector<tag_t>{second});
}

// Takes a dumb link through three states: source present, where apply passes; source deleted,
// where it fails; and loss acknowledged, where it passes again although the source is still gone.
TEST_F(LinkLifecycle, ApplyFailsForADumbLinkWhoseSourceWasDeleted) {
  tag_t source = Plane(kOrigin, kZ);
  FEATURE_RECORD* r = DATUM_plane_extract_create(LinkedCopy(source));
  DATUM_extract_make_extract_dumb(ParmsOf(r));
  // Source still there: a dumb link is only warned about.
  EXPECT_EQ(FMI_invoke_apply_feature(r, 1, 0, 0, nullptr), 0);
  EXPECT_FALSE(CM_update_report_tethra_delete(r));

  UPDATE_delete_objects_immediately(1, &source);
  // The checks below depend on the tag being really unloaded, so the test stops here if the
  // deletion did not take effect at once.
  ASSERT_FALSE(TAG_ask_tag_loaded(source));
  EXPECT_TRUE(CM_update_report_tethra_delete(r));
  EXPECT_EQ(FMI_invoke_apply_feature(r, 1, 0, 0, nullptr), DATUM_EXTRACT_ERR_broken_link);
  // The lost source's slot is left empty; once acknowledged, apply passes.
  EXPECT_EQ(CachedSources(r, nullptr), std::vector<tag_t>{NULL_TAG});
  DATUM_extract_acknowledge_extract_is_dumb(ParmsOf(r));
  EXPECT_EQ(FMI_invoke_apply_feature(r, 1, 0, 0, nullptr), 0);
  EXPECT_TRUE(DATUM_extract_is_extract_acknowledged_dumb(ParmsOf(r)));
}

TEST_F(LinkLifecycle, BrokenLinkDetectionNeedsAnInterPartLink) {
  // Every link of a single part is an extraction: a deleted source is not an
  // inter-part break.
  tag_t source = Plane(kOrigin, kZ);
  FEATURE_RECORD* r = DATUM_plane_extract_create(LinkedCopy(source));
  Vorn::OM::Set* deleted = OM_create_tag_set();
  Vorn::OM::Set* broken = OM_create_tag_set();
  // The source is only listed as deleted and stays in the part; detection works from the set it is
  // given.
  OM_insert_into_tag_set(deleted, source);
  EXPECT_FALSE(DATUM_extract_detect_broken_link(ParmsOf(r), deleted, broken));
  EXPECT_EQ(OM_sizeof_set(broken), 0);
  OM_delete_object(deleted);
  OM_delete_object(broken);
}

TEST_F(LinkLifecycle, InterPartStateSetOnCreateApplyAndLoad) {
  // Clearing the recorded states before each stage means that the following check can only pass if
  // that stage set the state itself.
  EXTRACT_clear_ip_states();
  FEATURE_RECORD* r = DATUM_plane_extract_create(LinkedCopy(Plane(kOrigin, kZ)));
  EXPECT_TRUE(EXTRACT_ask_ip_state_set(r));
  EXPECT_FALSE(EXTRACT_ask_has_ip_ref(r));
  EXPECT_FALSE(ParmsOf(r)->DetectIpReferences());

  EXTRACT_clear_ip_states();
  EXPECT_EQ(FMI_invoke_apply_feature(r, 1, 0, 0, nullptr), 0);
  EXPECT_TRUE(EXTRACT_ask_ip_state_set(r));

  // Written and read back: post-load sets the state of the loaded record,
  // and the cache comes back with its sources.
  ASSERT_EQ(CM_include_frec(r, false), 0);
  std::string path = ::testing::TempDir() + "linked_post_load.prt";
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(r), path.c_str()), 0);
  // Cleared after writing and before reading, so the loaded record can get its state only from the
  // load. The original's state is checked to be still unset further down.
  EXTRACT_clear_ip_states();
  OM_file_t* loaded = nullptr;
  ASSERT_EQ(OM_read_file(path.c_str(), &loaded), 0);
  int n = 0;
  OM_object_t** objects = nullptr;
  OM_ask_file_objects(loaded, &n, &objects);
  FEATURE_RECORD* copy = nullptr;
  for (int i = 0; i < n; ++i) {
    if (!OM_is_subclass(OM_ask_object_class(objects[i]), Vorn::FEATURE_RECORDClassId)) continue;
    auto* candidate = static_cast<FEATURE_RECORD*>(objects[i]);
    // The original and the loaded record are both in the session under different tags, so the
    // sub-file id is what pairs them.
    if (DATUM_is_plane_extract(candidate) && TAG_ask_sub_file_id_of_tag(OM_ask_object_tag(candidate)) ==
                                                 TAG_ask_sub_file_id_of_tag(OM_ask_object_tag(r)))
      copy = candidate;
  }
  // Frees only the array; the objects stay alive, and copy is used below.
  SM_free(objects);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(EXTRACT_ask_ip_state_set(copy));
  EXPECT_FALSE(EXTRACT_ask_ip_state_set(r));
  ASSERT_NE(Cache(copy), nullptr);
  tag_t feature = NULL_TAG;
  EXPECT_EQ(CachedSources(copy, &feature).size(), 1u);
  // The cached feature must be the loaded record, not the original it was written from.
  EXPECT_EQ(feature, OM_ask_object_tag(copy));
}

// Asks through the parameter base class, as the feature core does, and shows that the answers
// change with the link's state. The name strings are allocated for the caller, who frees each one.
TEST_F(LinkLifecycle, FeatureCoreSeesTheLinkedClassOperations) {
  FEATURE_RECORD* r = DATUM_plane_extract_create(LinkedCopy(Plane(kOrigin, kZ)));
  Vorn::FEATURE_PARMS* parms = FREC_ask_parms(r);
  char* journal = parms->ask_journal_class_name();
  EXPECT_STREQ(journal, "Features.TethraDatum");
  SM_free(journal);
  char* prefix = parms->ask_name_prefix();
  EXPECT_STREQ(prefix, "Extracted Datum Plane");
  SM_free(prefix);
  EXPECT_TRUE(parms->CanFeatureBeEdited());
  EXPECT_TRUE(parms->CanFeatureBeDeleted());
  // From the part module, only a dumb link may be deleted.
  OM_set_logical(parms, Vorn::DATUM_PARMS::m_isFromPartModuleAttId, true);
  // The link is still live here, so the flag alone turns the earlier yes into a no; making the
  // link dumb turns it back.
  EXPECT_FALSE(parms->CanFeatureBeDeleted());
  DATUM_extract_make_extract_dumb(ParmsOf(r));
  EXPECT_TRUE(parms->CanFeatureBeDeleted());
  char* dumbPrefix = parms->ask_name_prefix();
  // The same object answered with the Extracted prefix before the flag was set and the link made
  // dumb, so the prefix must be asked afresh, not kept.
  EXPECT_STREQ(dumbPrefix, "Linked Datum Plane");
  SM_free(dumbPrefix);
}

// Offers each kind of link the parameters of the other kind and expects a refusal that leaves the
// record as it was, whatever the checking level.
TEST_F(LinkLifecycle, RepatriationChecksTheCopyAtEveryCheckingLevel) {
  const int saved = MACH__checking_level;
  for (int level : {0, 1, 2}) {
    MACH__checking_level = level;
    FEATURE_RECORD* record = DATUM_plane_extract_create(LinkedCopy(Plane(kOrigin, kZ)));
    OM_object_t* before = FREC_ask_parms(record);
    FEATURE_RECORD* axis = DATUM_axis_extract_create(LinkedCopy(Axis(kOrigin, kZ)));
    DATUM_extract_modify_parms_for_part_module_repatriate(record, axis);
    // Comparing the pointer shows that the plane link still holds its own parameter object and did
    // not take over the axis's.
    EXPECT_EQ(static_cast<OM_object_t*>(FREC_ask_parms(record)), before) << level;
    EXPECT_STREQ(FREC_ask_type(record), "EXTRACT_DATUM_PLANE") << level;
    // An axis link takes only axis constraint parameters.
    FEATURE_RECORD* plane = nullptr;
    ASSERT_EQ(CM_create_frec(Vorn::DPLANE_CONSTR_PARMSClassId, &plane), 0);
    DATUM_extract_modify_parms_for_part_module_repatriate(axis, plane);
    EXPECT_STREQ(FREC_ask_type(axis), "EXTRACT_DATUM_AXIS") << level;
    EXPECT_TRUE(DATUM_is_axis_extract(axis)) << level;
  }
  MACH__checking_level = saved;
}

}  // namespace
}  // namespace linkedtest
