// What the feature core reaches of linked datums: the link operations asked
// through the parameter base class, suppression, transforms and the update's
// apply, against the base answers of a feature that is no link.

#include <gtest/gtest.h>

#include "datums/datum_extract.h"
#include "datums/datum_extract_features.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/extract.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "foundry/containers.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "kelp/klink.h"
#include "linked_fixture.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "shapes/ip.h"
#include "shapes/xform.h"
#include "vorn/DATUM_axis_extract_parms.h"
#include "vorn/DATUM_extract_parms.h"
#include "vorn/DATUM_plane_extract_parms.h"

namespace linkedtest {
namespace {

using Vorn::DATUM_extract_parms;
using Vorn::FEATURE_PARMS;
using Vorn::FEATURE_RECORD;

class LinkCore : public LinkedFeatureTest {
 protected:
  static FEATURE_PARMS* Core(FEATURE_RECORD* r) { return FREC_ask_parms(r); }
  static tag_t Datum(FEATURE_RECORD* r) { return FREC_ask_body_eid_p(r); }
  static int SetSize(Vorn::OM::Set* set) {
    int n = OM_sizeof_set(set);
    OM_delete_object(set);
    return n;
  }
};

// Each flag operation of the base class sets exactly its bit of a linked
// datum, for a plane and an axis alike.
TEST_F(LinkCore, StateOperationsSetTheirBits) {
  struct Case {
    const char* name;
    void (*set)(FEATURE_PARMS*);
    bool (*ask)(FEATURE_PARMS*);
    unsigned bit;
  } cases[] = {
      {"acknowledge dumb", [](FEATURE_PARMS* p) { p->acknowledge_extract_is_dumb(); },
       [](FEATURE_PARMS* p) { return p->is_extract_acknowledged_dumb(); }, DATUM_EXTRACT_ACK_DUMB},
      {"acknowledge inactive", [](FEATURE_PARMS* p) { p->acknowledge_extract_inactive(); },
       [](FEATURE_PARMS* p) { return p->is_extract_acknowledged_inactive(); }, DATUM_EXTRACT_ACK_INACTIVE},
      {"invalid", [](FEATURE_PARMS* p) { p->set_link_invalid(true); },
       [](FEATURE_PARMS* p) { return p->is_link_invalid(); }, DATUM_EXTRACT_INVALID},
      {"dormant", [](FEATURE_PARMS* p) { p->set_link_dormant(true); },
       [](FEATURE_PARMS* p) { return p->is_link_dormant(); }, DATUM_EXTRACT_DORMANT},
      {"on the fly", [](FEATURE_PARMS* p) { p->SetIpTethraLinkOnTheFly(true); },
       [](FEATURE_PARMS* p) { return p->IsIpTethraLinkOnTheFly(); }, DATUM_EXTRACT_ON_THE_FLY},
      {"not legacy", [](FEATURE_PARMS* p) { p->make_link_not_legacy_for_update(); },
       [](FEATURE_PARMS* p) { return !p->is_link_legacy_for_update(); }, DATUM_EXTRACT_NOT_LEGACY},
  };
  FEATURE_RECORD* records[] = {DATUM_plane_extract_create(LinkedCopy(Plane(kOrigin, kZ))),
                               DATUM_axis_extract_create(LinkedCopy(Axis(kStart, kEnd)))};
  for (FEATURE_RECORD* r : records) {
    ASSERT_NE(r, nullptr);
    for (const Case& c : cases) {
      OM_set_int(ParmsOf(r), DATUM_extract_parms::extract_stateAttId, 0);
      EXPECT_FALSE(c.ask(Core(r))) << c.name;
      c.set(Core(r));
      EXPECT_TRUE(c.ask(Core(r))) << c.name;
      EXPECT_EQ(State(ParmsOf(r)), c.bit) << c.name;
    }
    OM_set_int(ParmsOf(r), DATUM_extract_parms::extract_stateAttId, 0);
    Core(r)->set_link_update_state(LINK_UPDATE_STATE_UP_TO_DATE);
    Core(r)->set_link_update_state(LINK_UPDATE_STATE_OUT_OF_DATE);
    EXPECT_EQ(State(ParmsOf(r)), static_cast<unsigned>(DATUM_EXTRACT_OUT_OF_DATE));
    EXPECT_EQ(Core(r)->get_link_update_state(), LINK_UPDATE_STATE_OUT_OF_DATE);
  }
}

// The queries of a live link, and the same queries of a feature that is no
// link answered by the base class.
TEST_F(LinkCore, QueriesOfALinkAndOfAPlainFeature) {
  tag_t source = Plane(kOrigin, kZ);
  const double o[3] = {1, 2, 3};
  tag_t xform = Translation(o);
  FEATURE_RECORD* link = DATUM_plane_extract_create(LinkedCopy(source, xform));
  FEATURE_RECORD* plain = ConstraintPlane(Plane(kOrigin, kZ));
  ASSERT_TRUE(link && plain);
  struct Case {
    FEATURE_RECORD* record;
    bool extraction;
    int sources, xforms;
    Vorn::UpdateDelayedResult delay;
    const char* kbe;
  } cases[] = {{link, true, 1, 1, Vorn::UpdateDelayedResult_Delayable, "wb_extract_datum_plane"},
               {plain, false, 0, 0, Vorn::UpdateDelayedResult_Delayable, "wb_relative_datum_plane"}};
  for (const Case& c : cases) {
    FEATURE_PARMS* p = Core(c.record);
    SCOPED_TRACE(c.extraction ? "link" : "plain");
    EXPECT_EQ(p->is_extraction(), c.extraction);
    EXPECT_FALSE(p->is_extract_dumb());
    int reason = 7;
    EXPECT_FALSE(p->is_extract_inactive(&reason));
    EXPECT_EQ(reason, 0);
    EXPECT_EQ(SetSize(p->ask_extract_sources()), c.sources);
    EXPECT_EQ(SetSize(p->ask_extract_xforms()), c.xforms);
    EXPECT_EQ(p->is_delayable(false), c.delay);
    EXPECT_EQ(p->is_delayable(true), c.extraction ? Vorn::UpdateDelayedResult_NotDelayable
                                                  : Vorn::UpdateDelayedResult_Delayable);
    EXPECT_FALSE(p->can_undefer());
    char** names = reinterpret_cast<char**>(1);
    p->set_ip_parent_partnames();
    EXPECT_EQ(p->ask_ip_parent_partnames(&names), 0);
    EXPECT_EQ(names, nullptr);
    EXPECT_EQ(p->ask_stubref_resolve_rule(DATUM_extract_parms::datumAttId, 0, nullptr), Vorn::StubResolveRule_Default);
    Vorn::OM::Set* deleted = OM_create_tag_set();
    Vorn::OM::Set* broken = OM_create_tag_set();
    OM_insert_into_tag_set(deleted, source);
    EXPECT_FALSE(p->detect_broken_link(deleted, broken));
    EXPECT_EQ(SetSize(broken), 0);
    OM_delete_object(deleted);
    EXPECT_STREQ(p->ask_kbe_class_name(), c.kbe);
    EXPECT_FALSE(p->was_reference_of_assembly_context_deleted_for_object(NULL_TAG));
    p->on_reference_of_assembly_context_being_deleted(nullptr);
    EXPECT_EQ(p->was_reference_of_assembly_context_deleted_for_object(NULL_TAG), c.extraction);
  }
  // The link's sets name its source and transform.
  Vorn::OM::Set* sources = Core(link)->ask_extract_sources();
  EXPECT_TRUE(OM_is_member_of_set(sources, source));
  OM_delete_object(sources);
  Vorn::OM::Set* xforms = Core(link)->ask_extract_xforms();
  EXPECT_TRUE(OM_is_member_of_set(xforms, xform));
  OM_delete_object(xforms);
  EXPECT_EQ(ParmsOf(link)->GetDatum(), Datum(link));
  EXPECT_EQ(ParmsOf(link)->GetCachedTethraLinkData(),
            OM_ask_pointer(ParmsOf(link), DATUM_extract_parms::broken_link_dataAttId));
  EXPECT_NE(ParmsOf(link)->GetCachedTethraLinkData(), nullptr);
}

TEST_F(LinkCore, RuleLanguageLinkThroughTheBaseClass) {
  FEATURE_RECORD* records[] = {DATUM_plane_extract_create(LinkedCopy(Plane(kOrigin, kZ))),
                               DATUM_axis_extract_create(LinkedCopy(Axis(kStart, kEnd)))};
  const int classes[] = {Vorn::KLINK_extract_dplane::ThisClassId, Vorn::KLINK_extract_daxis::ThisClassId};
  for (int i = 0; i < 2; ++i) {
    FEATURE_PARMS* p = Core(records[i]);
    Vorn::IM::Instance* instance = Vorn::IM::Instance::Create(p->ask_kbe_class_name());
    Vorn::OM::Object* link = p->create_klink(instance);
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(OM_is_subclass(OM_ask_object_class(link), classes[i]));
    EXPECT_EQ(p->create_klink(instance), link);
    OM_delete_object(link);
    OM_delete_object(instance);
  }
}

// The feature core's suppression brings the datum back and has a stale
// definition recomputed.
TEST_F(LinkCore, UnsuppressOfTheRecordReachesTheLink) {
  FEATURE_RECORD* r = DATUM_plane_extract_create(LinkedCopy(Plane(kOrigin, kZ)));
  SUP_set_suppress_frec(r, 1);
  EXPECT_EQ(RM_ask_sleep_state(Datum(r)), 1);
  RM_set_out_of_date_state(Datum(r), true);
  IP_clear_logs();
  SUP_set_suppress_frec(r, 0);
  EXPECT_EQ(RM_ask_sleep_state(Datum(r)), 0);
  EXPECT_TRUE(IP_logged_for_change(Datum(r)));
  // A current definition is not logged; setting the same state again does not unsuppress.
  SUP_set_suppress_frec(r, 1);
  RM_set_out_of_date_state(Datum(r), false);
  IP_clear_logs();
  SUP_set_suppress_frec(r, 0);
  EXPECT_FALSE(IP_logged_for_change(Datum(r)));
  RM_set_out_of_date_state(Datum(r), true);
  SUP_set_suppress_frec(r, 0);
  EXPECT_FALSE(IP_logged_for_change(Datum(r)));
  EXPECT_EQ(Core(r)->unsuppress(0).Value(), 1);
  EXPECT_TRUE(IP_logged_for_change(Datum(r)));
}

// The recomputation against the source answers through the class's own
// operations; the common base class has no datum data.
TEST_F(LinkCore, SourceChangeThroughTheClassOperations) {
  tag_t source = Plane(kOrigin, kZ);
  FEATURE_RECORD* r = DATUM_plane_extract_create(LinkedCopy(source));
  const double moved[3] = {kOrigin[0], kOrigin[1], kOrigin[2] + 1};
  ASSERT_EQ(DPLANE_set_point(source, moved), 0);
  Vorn::Math::Point3 recomputed, stored;
  Vorn::Math::Vector3 recomputedDirection, storedDirection;
  ParmsOf(r)->GetDatumData(&recomputed, &stored, &recomputedDirection, &storedDirection);
  EXPECT_DOUBLE_EQ(stored.z, kOrigin[2]);
  EXPECT_DOUBLE_EQ(recomputed.z, moved[2]);
  EXPECT_DOUBLE_EQ(recomputedDirection.z, 1);
  bool origin = false, direction = true;
  EXPECT_TRUE(ParmsOf(r)->IsSourceDatumChanged(&origin, &direction));
  EXPECT_TRUE(origin);
  EXPECT_FALSE(direction);
  EXPECT_FALSE(ParmsOf(r)->is_extract_pilo());

  DATUM_extract_parms* base = Parms(Vorn::DATUM_extract_parmsClassId, Datum(r));
  stored = {1, 1, 1};
  base->GetDatumData(&recomputed, &stored, &recomputedDirection, &storedDirection);
  EXPECT_EQ(stored.x, 0);
  EXPECT_FALSE(base->IsSourceDatumChanged(nullptr, nullptr));
  const double shift[16] = {1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_EQ(base->set_transform(shift), 0);
  Delete(base);
}

// Made dumb through the base class: the definition goes, the cache stays,
// and the feature core's mark keeps the feature dumb.
TEST_F(LinkCore, MakeDumbThroughTheBaseClass) {
  tag_t source = Plane(kOrigin, kZ);
  FEATURE_RECORD* link = DATUM_plane_extract_create(LinkedCopy(source));
  FEATURE_RECORD* plain = ConstraintPlane(Plane(kOrigin, kZ));
  for (FEATURE_RECORD* r : {link, plain}) {
    Core(r)->make_extract_dumb();
    EXPECT_TRUE(Core(r)->is_extract_dumb());
    EXPECT_EQ(RM_ask_got_dumb_state(Datum(r)), 1);
  }
  EXPECT_EQ(DPLANE_ask_parms(Datum(link)), nullptr);
  ASSERT_NE(ParmsOf(link)->GetCachedTethraLinkData(), nullptr);
  EXPECT_EQ(ParmsOf(link)->GetCachedTethraLinkData()->GetSource(0), source);
  EXPECT_EQ(SetSize(Core(link)->ask_extract_sources()), 0);
}

// An axis's link transform is replaced by a moved one that starts where the
// old one put the datum, so successive moves compose.
TEST_F(LinkCore, TransformGeometryMovesTheAxisLink) {
  tag_t source = Axis(kStart, kEnd);
  const double o[3] = {1, 1, 1};
  tag_t first = Translation(o);
  tag_t datum = LinkedCopy(source, first);
  FEATURE_RECORD* r = DATUM_axis_extract_create(datum);
  // A quarter turn about Z, (x, y, z) -> (-y, x, z), then a shift of 5 along X.
  double turn[16] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  double shift[16] = {1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  auto xformOf = [&] { return OM_ask_tag(DAXIS_ask_parms(datum), Vorn::DAXIS_extract_parms::xformAttId); };

  ASSERT_EQ(FMI_invoke_transform_geometry(false, r, turn), 0);
  tag_t second = xformOf();
  EXPECT_NE(second, first);
  EXPECT_TRUE(UPDATE_is_entity_logged_to_delete(first));
  EXPECT_TRUE(IP_ask_definition_set_logged(datum));
  ASSERT_EQ(FMI_invoke_transform_geometry(false, r, shift), 0);
  EXPECT_NE(xformOf(), second);
  EXPECT_TRUE(UPDATE_is_entity_logged_to_delete(second));

  ASSERT_EQ(DAXIS_evaluate(datum), 0);
  double s[3], e[3];
  DAXIS_ask_end_points(datum, s, e);
  // Source ends (0,0,0), (0,0,10); moved by (1,1,1), turned, shifted.
  const double es[3] = {5 - 1, 1, 1}, ee[3] = {5 - 1, 1, 11};
  EXPECT_VEC_NEAR(s, es, 1e-12);
  EXPECT_VEC_NEAR(e, ee, 1e-12);

  // A matrix that is no rotation leaves the link as it was.
  const double shear[16] = {1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  tag_t current = xformOf();
  EXPECT_EQ(ParmsOf(r)->set_transform(shear), SHAPES_ERR_not_orthonormal);
  EXPECT_EQ(xformOf(), current);
  EXPECT_FALSE(UPDATE_is_entity_logged_to_delete(current));
}

// With inherited display properties the apply gives the source's colour to
// the copy; the source's user name is given only across parts.
TEST_F(LinkCore, ApplyGivesDisplayPropertiesWhenInherited) {
  tag_t source = Plane(kOrigin, kZ);
  FEATURE_RECORD* r = DATUM_plane_extract_create(LinkedCopy(source));
  for (bool inherit : {false, true}) {
    ParmsOf(r)->SetInheritDisplayPropertiesFlag(inherit);
    EXTRACT_TEST_clear_copies();
    ASSERT_EQ(FMI_invoke_apply_feature(r, 1, 0, 0, nullptr), 0);
    tag_t from = NULL_TAG, to = NULL_TAG;
    EXPECT_EQ(EXTRACT_TEST_ask_color_copies(&from, &to), inherit ? 1 : 0);
    if (inherit) {
      EXPECT_EQ(from, source);
      EXPECT_EQ(to, Datum(r));
    }
    EXPECT_EQ(EXTRACT_TEST_ask_user_name_copies(nullptr, nullptr), 0);
  }
  // The colour itself.
  ASSERT_EQ(ES_set_object_color(source, 6), 0);
  ExtractSetColorAndTranslucency(source, Datum(r));
  int color = 0;
  ASSERT_EQ(ES_ask_entity_color(Datum(r), &color), 0);
  EXPECT_EQ(color, 6);
}

TEST_F(LinkCore, ExtractOfALinkIsTheFeatureOfItsSource) {
  tag_t source = Plane(kOrigin, kZ);
  FEATURE_RECORD* owner = ConstraintPlane(source);
  FEATURE_RECORD* link = DATUM_plane_extract_create(LinkedCopy(source));
  EXPECT_EQ(EXTRACT_UTILS_FindExtractOfLink(link), owner);
  // No record owns the source, a record that is no link, a dumb link.
  EXPECT_EQ(EXTRACT_UTILS_FindExtractOfLink(DATUM_plane_extract_create(LinkedCopy(Plane(kOrigin, kZ)))), nullptr);
  EXPECT_EQ(EXTRACT_UTILS_FindExtractOfLink(owner), nullptr);
  EXPECT_EQ(EXTRACT_UTILS_FindExtractOfLink(nullptr), nullptr);
  Core(link)->make_extract_dumb();
  EXPECT_EQ(EXTRACT_UTILS_FindExtractOfLink(link), nullptr);
}

}  // namespace
}  // namespace linkedtest
