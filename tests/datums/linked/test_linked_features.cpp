// Linked datum features: creation, source queries and the feature methods
// registered for them.

#include <gtest/gtest.h>

#include <cstring>

#include "datums/datum_extract.h"
#include "datums/datum_extract_features.h"
#include "datums/datum_extract_kbe.h"
#include "kelp/klink.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/cmcp.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "foundry/containers.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "linked_fixture.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "shapes/xform.h"
#include "vorn/DATUM_axis_extract_parms.h"
#include "vorn/DATUM_extract_parms.h"
#include "vorn/DATUM_plane_extract_parms.h"
#include "vorn/DPLANE_CONSTR_PARMS.h"

namespace linkedtest {
namespace {

using Vorn::DATUM_extract_parms;
using Vorn::FEATURE_RECORD;

// Adds two helpers to the linked-datum fixture. The tests wrap a linked copy of a plane or axis in
// a feature record with one of the create functions, then call that record's methods through the
// FMI_invoke_ functions and look at the record, its parameters and the delete log for the effect.
class LinkedFeatures : public LinkedFeatureTest {
 protected:
  static tag_t Tag(FEATURE_RECORD* r) { return OM_ask_object_tag(r); }
  // A datum feature of the given type whose body is entity.
  static FEATURE_RECORD* DatumFeature(tag_t entity, const char* type) {
    // EXPECT is used because gtest's ASSERT macros return void and cannot stand in a function that
    // returns a record. The caller checks the pointer instead, as SourceQueries does with
    // ASSERT_TRUE.
    FEATURE_RECORD* r = nullptr;
    EXPECT_EQ(FREC_create_frec(NULL_TAG, &r), 0);
    FREC_set_type(r, type);
    FREC_set_body_eid(r, entity);
    EXPECT_EQ(CM_include_frec(r, false), 0);
    return r;
  }
};

TEST_F(LinkedFeatures, CreateRecordsAroundTheLinkedEntity) {
  tag_t plane = LinkedCopy(Plane(kOrigin, kZ));
  tag_t axis = LinkedCopy(Axis(kStart, kEnd));
  // One row per kind. isPlane is the expected answer of both plane predicates, and its negation
  // that of both axis predicates, so a record that answers to both kinds or to neither fails.
  struct Case {
    FEATURE_RECORD* (*create)(tag_t);
    tag_t datum;
    const char* type;
    bool isPlane;
  } cases[] = {{DATUM_plane_extract_create, plane, "EXTRACT_DATUM_PLANE", true},
               {DATUM_axis_extract_create, axis, "EXTRACT_DATUM_AXIS", false}};
  for (const Case& c : cases) {
    FEATURE_RECORD* r = c.create(c.datum);
    ASSERT_NE(r, nullptr) << c.type;
    EXPECT_STREQ(FREC_ask_type(r), c.type);
    // The datum's tag is held twice, as the record's body and in the datum attribute of the
    // parameters. Both must name the same entity after creation; later tests clear the attribute
    // alone and rely on the two being separate.
    EXPECT_EQ(FREC_ask_body_eid_p(r), c.datum);
    EXPECT_EQ(OM_ask_tag(ParmsOf(r), DATUM_extract_parms::datumAttId), c.datum);
    EXPECT_EQ(DATUM_is_plane_extract(r), c.isPlane);
    EXPECT_EQ(DATUM_plane_is_extracted_frec(r), c.isPlane);
    EXPECT_EQ(DATUM_is_axis_extract(r), !c.isPlane);
    EXPECT_EQ(DATUM_axis_is_extracted_frec(r), !c.isPlane);
  }
  // The entity must be of the record's kind.
  EXPECT_EQ(DATUM_plane_extract_create(axis), nullptr);
  // The refusal is a null return, so a caller has to check the pointer before using the record.
  EXPECT_EQ(DATUM_axis_extract_create(plane), nullptr);
  EXPECT_EQ(DATUM_plane_extract_create(NULL_TAG), nullptr);
}

TEST_F(LinkedFeatures, SourceQueries) {
  tag_t plane = Plane(kOrigin, kZ);
  tag_t axis = Axis(kStart, kEnd);
  // The source plane gets a feature of its own and the source axis does not. The datum queries
  // therefore succeed for both links, while the feature query finds a record for the plane and
  // nothing for the axis.
  FEATURE_RECORD* planeFeature = DatumFeature(plane, "DATUM_PLANE");
  FEATURE_RECORD* linkedPlane = DATUM_plane_extract_create(LinkedCopy(plane));
  FEATURE_RECORD* linkedAxis = DATUM_axis_extract_create(LinkedCopy(axis));
  ASSERT_TRUE(planeFeature && linkedPlane && linkedAxis);
  EXPECT_EQ(DATUM_plane_ask_extracted_source_datum_plane(Tag(linkedPlane)), plane);
  EXPECT_EQ(DATUM_axis_ask_extracted_source_datum_axis(Tag(linkedAxis)), axis);
  EXPECT_EQ(DATUM_plane_ask_extracted_source_frec(Tag(linkedPlane)), Tag(planeFeature));
  // No datum axis feature owns the source axis.
  EXPECT_EQ(DATUM_axis_ask_extracted_source_frec(Tag(linkedAxis)), NULL_TAG);
  // Wrong kind, null tag, a plain datum feature.
  EXPECT_EQ(DATUM_plane_ask_extracted_source_datum_plane(Tag(linkedAxis)), NULL_TAG);
  EXPECT_EQ(DATUM_axis_ask_extracted_source_datum_axis(Tag(linkedPlane)), NULL_TAG);
  EXPECT_EQ(DATUM_plane_ask_extracted_source_datum_plane(NULL_TAG), NULL_TAG);
  EXPECT_EQ(DATUM_plane_ask_extracted_source_frec(NULL_TAG), NULL_TAG);
  // planeFeature has a plane as its body but is no link, so it has no source to report; the query
  // must not hand back the body in its place.
  EXPECT_EQ(DATUM_plane_ask_extracted_source_datum_plane(Tag(planeFeature)), NULL_TAG);
  // The lookup from entity to record finds the feature whose body is the source plane, not
  // linkedPlane, whose body is the copy.
  EXPECT_EQ(DATUM_extract_frec_by_eid(plane), planeFeature);
}

TEST_F(LinkedFeatures, NamesFollowTheLinkState) {
  FEATURE_RECORD* plane = DATUM_plane_extract_create(LinkedCopy(Plane(kOrigin, kZ)));
  FEATURE_RECORD* axis = DATUM_axis_extract_create(LinkedCopy(Axis(kStart, kEnd)));
  // The live column is expected while the link still has its source, the dumb column once the link
  // has been cut.
  struct Case {
    FEATURE_RECORD* record;
    const char* live;
    const char* dumb;
  } cases[] = {{plane, "EXTRACTED_DATUM_PLANE", "LINKED_DATUM_PLANE"},
               {axis, "EXTRACTED_DATUM_AXIS", "LINKED_DATUM_AXIS"}};
  for (const Case& c : cases) {
    char* name = nullptr;
    EXPECT_EQ(FMI_invoke_ask_name(c.record, &name), 0);
    EXPECT_STREQ(name, c.live);
    // The returned name belongs to the caller. It is freed before the same pointer receives the
    // second name, otherwise the first string would leak.
    SM_free(name);
    // Changes the link state in the parameters of the same record. The next query must give the
    // other name, so the name has to be worked out from the current state at the time of the call.
    DATUM_extract_make_extract_dumb(ParmsOf(c.record));
    EXPECT_EQ(FMI_invoke_ask_name(c.record, &name), 0);
    EXPECT_STREQ(name, c.dumb);
    SM_free(name);
  }
}

TEST_F(LinkedFeatures, UiParentsOfLinkWithAndWithoutSource) {
  tag_t source = Plane(kOrigin, kZ);
  FEATURE_RECORD* live = DATUM_plane_extract_create(LinkedCopy(source));
  CMCP_parent_select_c* parents = nullptr;
  // Starts at a value the method cannot validly return, so a call that leaves the count untouched
  // fails the check for 1.
  int count = -1;
  ASSERT_EQ(FMI_invoke_ui_parents(live, &parents, &count), 0);
  ASSERT_EQ(count, 1);
  ASSERT_NE(parents, nullptr);
  EXPECT_EQ(parents[0].tag, source);
  EXPECT_STREQ(parents[0].label, "Datum Plane");
  ASSERT_EQ(parents[0].tripleCount, 1);
  // The triples are reached through a cast to the filter type, which is valid here because
  // tripleCount was just checked to be 1.
  const auto* t = static_cast<const SEL_filter_triple_t*>(parents[0].triples);
  EXPECT_EQ(t->type, 197);
  EXPECT_EQ(t->subtype, 0);
  EXPECT_EQ(t->detail, -1);
  EXPECT_EQ(parents[0].partFlag, 1);
  // The array belongs to the caller and is released together with its count before both variables
  // are used again for the axis.
  CMCP_free_cmcp_parent_select_array(parents, count);

  FEATURE_RECORD* axis = DATUM_axis_extract_create(LinkedCopy(Axis(kStart, kEnd)));
  ASSERT_EQ(FMI_invoke_ui_parents(axis, &parents, &count), 0);
  ASSERT_EQ(count, 1);
  EXPECT_STREQ(parents[0].label, "Datum Axis");
  EXPECT_EQ(static_cast<const SEL_filter_triple_t*>(parents[0].triples)->type, 196);
  CMCP_free_cmcp_parent_select_array(parents, count);

  // Made directly around a plane that is not a linked copy, which gives a dumb link: the record
  // exists but has no source to offer as a parent.
  FEATURE_RECORD* dumb = DATUM_plane_extract_create(Plane(kOrigin, kZ));
  // Points parents at a meaningless non-null address, and count was last seen as 1. The checks for
  // null and 0 pass only if the method writes both outputs even when it has nothing to return.
  parents = reinterpret_cast<CMCP_parent_select_c*>(&count);
  ASSERT_EQ(FMI_invoke_ui_parents(dumb, &parents, &count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(parents, nullptr);
}

TEST_F(LinkedFeatures, ParentsOfLiveLinkAreItsSource) {
  tag_t source = Plane(kOrigin, kZ);
  FEATURE_RECORD* live = DATUM_plane_extract_create(LinkedCopy(source));
  // Here the caller creates the set and the method adds to it, unlike the rm children query, which
  // hands back a set of its own through a pointer.
  Vorn::OM::Set* parents = OM_create_tag_set();
  EXPECT_EQ(FMI_invoke_ask_parents(live, 0, parents), 0);
  EXPECT_EQ(OM_sizeof_set(parents), 1);
  EXPECT_TRUE(OM_is_member_of_set(parents, source));
  OM_delete_object(parents);
}

TEST_F(LinkedFeatures, DeleteLinksAndChildren) {
  tag_t datum = LinkedCopy(Plane(kOrigin, kZ));
  FEATURE_RECORD* r = DATUM_plane_extract_create(datum);
  Vorn::OM::Set* deleted = OM_create_tag_set();
  // Not being deleted: the datum stays out.
  EXPECT_EQ(FMI_invoke_process_delete_links(r, true, deleted), 0);
  EXPECT_FALSE(OM_is_member_of_set(deleted, datum));
  // The set serves as input and output. With the record's own tag in it the record counts as being
  // deleted, so the second call extends the set from {record} to {record, datum} and logs the
  // datum for deletion.
  OM_insert_into_tag_set(deleted, Tag(r));
  EXPECT_EQ(FMI_invoke_process_delete_links(r, true, deleted), 0);
  EXPECT_TRUE(OM_is_member_of_set(deleted, datum));
  EXPECT_TRUE(UPDATE_is_entity_logged_to_delete(datum));
  OM_delete_object(deleted);

  Vorn::OM::Set* children = nullptr;
  EXPECT_EQ(FMI_invoke_ask_rm_children(r, &children), 0);
  // A link without children still returns a set. It is empty rather than null, and the caller
  // deletes it.
  ASSERT_NE(children, nullptr);
  EXPECT_EQ(OM_sizeof_set(children), 0);
  OM_delete_object(children);
}

TEST_F(LinkedFeatures, DeleteOfMasterRecordKeepsTheEntity) {
  tag_t datum = LinkedCopy(Plane(kOrigin, kZ));
  FEATURE_RECORD* r = DATUM_plane_extract_create(datum);
  EXPECT_EQ(FMI_invoke_delete(r), 0);
  // Deleting the record cuts the tie from the parameters to the datum but leaves the body tag and
  // the entity alone. Logging the datum for deletion is the work of the delete-links method tested
  // above.
  EXPECT_EQ(OM_ask_tag(ParmsOf(r), DATUM_extract_parms::datumAttId), NULL_TAG);
  EXPECT_EQ(FREC_ask_body_eid_p(r), datum);
  EXPECT_TRUE(DPLANE_is_dplane(datum));
  EXPECT_FALSE(UPDATE_is_entity_logged_to_delete(datum));
}

TEST_F(LinkedFeatures, ApplyOfActiveLinkClearsAcknowledgements) {
  FEATURE_RECORD* r = DATUM_plane_extract_create(LinkedCopy(Plane(kOrigin, kZ)));
  DATUM_extract_parms* p = ParmsOf(r);
  // Three flags are stored together in one integer. Apply must remove the two acknowledgements and
  // keep the dormant bit, so the value is compared as a whole and a lost or added bit shows.
  OM_set_int(p, DATUM_extract_parms::extract_stateAttId,
             static_cast<int>(DATUM_EXTRACT_ACK_DUMB | DATUM_EXTRACT_ACK_INACTIVE | DATUM_EXTRACT_DORMANT));
  EXPECT_EQ(FMI_invoke_apply_feature(r, 1, 0, 0, nullptr), 0);
  EXPECT_EQ(State(p), static_cast<unsigned>(DATUM_EXTRACT_DORMANT));
  // A dumb link keeps its acknowledgement.
  FEATURE_RECORD* d = DATUM_plane_extract_create(Plane(kOrigin, kZ));
  DATUM_extract_acknowledge_extract_is_dumb(ParmsOf(d));
  EXPECT_EQ(FMI_invoke_apply_feature(d, 1, 0, 0, nullptr), 0);
  EXPECT_TRUE(DATUM_extract_is_extract_acknowledged_dumb(ParmsOf(d)));
}

TEST_F(LinkedFeatures, ApplyMotionMovesTheLink) {
  tag_t source = Plane(kOrigin, kZ);
  const double o[3] = {1, 1, 1};
  // The link starts with a transform of its own, so the test can tell whether the motion edits
  // that object or replaces it.
  tag_t oldXform = Translation(o);
  tag_t datum = LinkedCopy(source, oldXform);
  FEATURE_RECORD* target = DATUM_plane_extract_create(datum);
  // A quarter turn about Z, then a shift of (5, 0, 0) mm: (x, y, z) -> (5 - y, x, z).
  const double motion[16] = {0, -1, 0, 5, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ASSERT_EQ(ExtractDatumApplyMotion(nullptr, target, motion), 0);
  // The motion gives the link a new transform object and logs the old one for deletion, so a tag
  // read before the call no longer names the link's current transform.
  tag_t newXform = OM_ask_tag(DPLANE_ask_parms(datum), Vorn::DPLANE_extract_parms::xformAttId);
  EXPECT_NE(newXform, oldXform);
  EXPECT_TRUE(UPDATE_is_entity_logged_to_delete(oldXform));
  double p[3];
  DPLANE_ask_point(datum, p);
  // The matrix is stored by rows: row 0 is (0, -1, 0, 5) and gives 5 - y, row 1 gives x and row 2
  // gives z. The (1, 1, 1) of the old transform does not enter the expected point.
  const double expected[3] = {5 - kOrigin[1], kOrigin[0], kOrigin[2]};
  EXPECT_VEC_NEAR(p, expected, 1e-12);
}

TEST_F(LinkedFeatures, ApplyMotionWithoutLinkFails) {
  const double motion[16] = {1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  FEATURE_RECORD* noDatum = DATUM_plane_extract_create(LinkedCopy(Plane(kOrigin, kZ)));
  // Clears the datum in the parameters while the record keeps its body. The error shows that the
  // motion takes the datum from the parameters and does not fall back on the body.
  OM_set_tag(ParmsOf(noDatum), DATUM_extract_parms::datumAttId, NULL_TAG);
  EXPECT_EQ(ExtractDatumApplyMotion(nullptr, noDatum, motion), 674481);
  tag_t plain = Plane(kOrigin, kZ);
  FEATURE_RECORD* dumb = DATUM_plane_extract_create(plain);
  EXPECT_EQ(ExtractDatumApplyMotion(nullptr, dumb, motion), 674481);
  double p[3];
  DPLANE_ask_point(plain, p);
  // The tolerance is 0 because a refused motion must leave the point exactly as it was, not merely
  // close.
  EXPECT_VEC_NEAR(p, kOrigin, 0);
}

TEST_F(LinkedFeatures, RepatriateChecksTheClassOfTheCopy) {
  FEATURE_RECORD* record = DATUM_plane_extract_create(LinkedCopy(Plane(kOrigin, kZ)));
  // Another linked datum's parameters are not constraint parameters: nothing changes.
  FEATURE_RECORD* wrong = DATUM_plane_extract_create(LinkedCopy(Plane(kOrigin, kZ)));
  DATUM_extract_modify_parms_for_part_module_repatriate(record, wrong);
  EXPECT_STREQ(FREC_ask_type(record), "EXTRACT_DATUM_PLANE");
  EXPECT_TRUE(DATUM_is_plane_extract(record));
  DATUM_extract_modify_parms_for_part_module_repatriate(record, nullptr);
  EXPECT_TRUE(DATUM_is_plane_extract(record));

  FEATURE_RECORD* constraint = nullptr;
  // A record whose parameters are of the constraint class is the accepted case: the linked record
  // then changes its type and its parameters' class together.
  ASSERT_EQ(CM_create_frec(Vorn::DPLANE_CONSTR_PARMSClassId, &constraint), 0);
  DATUM_extract_modify_parms_for_part_module_repatriate(record, constraint);
  EXPECT_STREQ(FREC_ask_type(record), "DATUM_PLANE");
  EXPECT_TRUE(OM_is_subclass(OM_ask_object_class(FREC_ask_parms(record)), Vorn::DPLANE_CONSTR_PARMSClassId));
  // The record must hold a parameter object of its own. If both records shared one, an edit or
  // deletion through either would reach the other. The casts give the two pointers a common type
  // to compare.
  EXPECT_NE(static_cast<OM_object_t*>(FREC_ask_parms(record)), static_cast<OM_object_t*>(FREC_ask_parms(constraint)));
}

TEST_F(LinkedFeatures, RuleLanguageAttributesReadTheLinkSource) {
  int count = 0;
  unsigned* tokens = nullptr;
  int* kinds = nullptr;
  DATUM_plane_extract_parms_ask_kbe_attributes(&count, &tokens, &kinds);
  ASSERT_EQ(count, 4);
  // The three outputs are parallel, so entry i of tokens and kinds describes the same attribute.
  // The order in this table is part of what is checked.
  const char* names[4] = {"File_Name", "Object_Name", "FromPath", "ToPath"};
  const int expectedKinds[4] = {8, 12, 0, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(tokens[i], DFK_get_token(names[i])) << names[i];
    EXPECT_EQ(kinds[i], expectedKinds[i]) << names[i];
  }
  SM_free(tokens);
  SM_free(kinds);

  FEATURE_RECORD* r = DATUM_plane_extract_create(LinkedCopy(Plane(kOrigin, kZ)));
  DATUM_extract_parms* p = ParmsOf(r);
  Vorn::IM::Instance* instance = Vorn::IM::Instance::Create("wb_extract_datum_plane");
  Vorn::OM::Object* link = DATUM_extract_create_klink(p, instance);
  ASSERT_NE(link, nullptr);
  // Asking again for the same parameters and instance returns the existing link, so the single
  // delete at the end is enough.
  EXPECT_EQ(DATUM_extract_create_klink(p, instance), link);
  KLINK_TEST_set_link_source(static_cast<Vorn::KLINK_feat*>(link), "source.prt", "DATUM_PLANE(3)", "from", "to");
  struct Case {
    const char* name;
    const char* text;
  } cases[] = {{"File_Name", "source.prt"}, {"Object_Name", "DATUM_PLANE(3)"}};
  for (const Case& c : cases) {
    Vorn::IM::StringInstanceValue* value = Vorn::IM::StringInstanceValue::Create("");
    EXPECT_EQ(DATUM_extract_ask_kbe_attribute_value(p, DFK_get_token(c.name), value), 0);
    EXPECT_EQ(value->Text(), c.text);
    // The value offered is the one just read. It is refused even though it would change nothing,
    // so the read-only rule does not depend on the content.
    EXPECT_EQ(DATUM_extract_set_kbe_attribute_value(p, DFK_get_token(c.name), value), KLINK_ERR_read_only);
    OM_delete_object(value);
  }
  // A path is read into a list value rather than a string value. The link's "to" text comes back
  // as a list with one string item.
  Vorn::IM::ListInstanceValue* path = Vorn::IM::ListInstanceValue::Create();
  EXPECT_EQ(DATUM_extract_ask_kbe_attribute_value(p, DFK_get_token("ToPath"), path), 0);
  ASSERT_EQ(path->Count(), 1);
  EXPECT_EQ(static_cast<Vorn::IM::StringInstanceValue*>(path->Item(0))->Text(), "to");
  OM_delete_object(path);
  OM_delete_object(link);
  OM_delete_object(instance);
}

}  // namespace
}  // namespace linkedtest
