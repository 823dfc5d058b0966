// Links, dependencies and deleted parents of stored laws.

#include <vector>

#include "docshape/section.h"
#include "document/rm.h"
#include "featurebase/feature_record.h"
#include "foundry/containers.h"
#include "foundry/holders.h"
#include "laws/definitions/law_fixture.h"
#include "laws/modl_law_fix_up_links.h"
#include "shapes/curve_entities.h"

namespace law_tests {
namespace {

using Vorn::CM_profile;
using Vorn::MODL_law;

class LawLinks : public LawPart {
 protected:
  // The link tests never evaluate this law; it is there to carry the spine, and its values 1 and 2
  // are arbitrary.
  MODL_law* WithSpine(CM_profile* spine) {
    int error = 0;
    const int types[2] = {2, 2};
    const double t[2] = {0, 1}, v[2] = {1, 2};
    return MODL_law_mk_multi_seg_pm(2, types, t, v, nullptr, spine, &error);
  }
  Vorn::FEATURE_RECORD* Record() {
    Vorn::FEATURE_RECORD* r = nullptr;
    EXPECT_EQ(FREC_create_frec(0, &r), 0);
    return r;
  }
};

TEST_F(LawLinks, FixUpLinksRecordsTheFeatureAndLinksTheProfiles) {
  const double a[3] = {0, 0, 0}, b[3] = {50, 0, 0};
  MODL_law* law = WithSpine(Profile(Line(a, b)));
  Vorn::FEATURE_RECORD* record = Record();
  // Mode 1 without a record leaves the law with no feature.
  MODL_law_fix_up_links(1, nullptr, law);
  EXPECT_EQ(law->ap, nullptr);
  // Mode 5 writes the record's tag and the attach status into the spine profile, after which
  // MODL_law_ask_link_frec answers that record.
  MODL_law_fix_up_links(5, record, law);
  EXPECT_EQ(law->GetSpine()->linked_record, record->GetTag());
  EXPECT_EQ(law->GetSpine()->link_status, CMP_link_attach);
  EXPECT_EQ(MODL_law_ask_link_frec(law), record);
  // Mode 2 takes the link off the profile again, leaving tag 0, but the law keeps the feature in
  // ap.
  MODL_law_fix_up_links(2, record, law);
  EXPECT_EQ(law->GetSpine()->linked_record, 0u);
  EXPECT_EQ(law->ap, record);
  // Mode 3 marks the profile for relinking.
  MODL_law_fix_up_links(3, record, law);
  EXPECT_EQ(law->GetSpine()->link_status, CMP_link_relink);
  // Swapping a law with itself deletes its profiles with their builders.
  MODL_law_feat_swap_law(record, law, law);
  CM_delete_frec(record);
}

TEST_F(LawLinks, DeletedParentsJudgedBySectionsInModeOne) {
  tag_t curve = 0, builder = 0;
  ASSERT_EQ(RM_create_entity(RM_type_spline, 0, &curve), 0);
  ASSERT_EQ(RM_create_entity(RM_type_section, 0, &builder), 0);
  Vorn::FEATURE_RECORD* owner = Record();
  // Names the curve as the owner's body. This ties curve and feature together, so deleting the
  // owner counts against a profile that uses the curve.
  FREC_set_body_eid(owner, curve);
  ASSERT_EQ(CM_include_frec(owner, false), 0);
  auto* profile = static_cast<CM_profile*>(OM_create_object(Vorn::CM_profileClassId));
  OM_set_array_length(profile, CM_profile::grefAttId, 1);
  OM_set_tag_elem(profile, CM_profile::grefAttId, 0, curve);
  OM_set_array_length(profile, CM_profile::collectorsAttId, 1);
  OM_set_tag_elem(profile, CM_profile::collectorsAttId, 0, builder);
  Vorn::TagSetHolder deleted;
  OM_insert_into_set(deleted.get(), owner);
  // Only the owner is in the deleted set, not the builder. Mode 1 looks at the section builders
  // and finds none deleted, while mode 0 also follows the curve to its feature and answers 1.
  EXPECT_EQ(MODL_law_is_cmp_dep_del(profile, 1, deleted.get()), 0);
  EXPECT_EQ(MODL_law_is_cmp_dep_del(profile, 0, deleted.get()), 1);
  MODL_law* law = WithSpine(profile);
  EXPECT_EQ(MODL_law_is_dep_del(law, 0, deleted.get()), 1);
  // Dependencies: the builder, the curve's feature; mode 3 adds nothing.
  Vorn::TagSetHolder parents;
  MODL_law_dependency(law, 3, parents.get());
  EXPECT_EQ(OM_sizeof_set(parents.get()), 0);
  MODL_law_dependency(law, 0, parents.get());
  EXPECT_TRUE(OM_is_member_of_set(parents.get(), builder));
  EXPECT_TRUE(OM_is_member_of_set(parents.get(), owner->GetTag()));
  EXPECT_TRUE(MODL_law_process_delete_links(law, true, deleted.get()) == false);
  // With only the curve's feature deleted the call above answers false; adding the section builder
  // turns it to true. The builder is a bare tag and not an object, hence the tag version of the
  // insert.
  OM_insert_into_tag_set(deleted.get(), builder);
  EXPECT_TRUE(MODL_law_process_delete_links(law, true, deleted.get()));
  // Drops the deleted builder from the profile, so its collectors go from one to none.
  MODL_law_adjust_law_parms(law, deleted.get());
  EXPECT_EQ(OM_vask_array_length(profile, CM_profile::collectorsAttId), 0);
  MODL_law_pm_free(law);
  CM_delete_frec(owner);
}

TEST_F(LawLinks, BaseLinesSectionsAndFeaturesOfTheCurvesAsParents) {
  // A curve made by an earlier feature and a later feature.
  tag_t curve = 0, builder = 0, base = 0;
  ASSERT_EQ(RM_create_entity(RM_type_spline, 0, &curve), 0);
  ASSERT_EQ(RM_create_entity(RM_type_section, 0, &builder), 0);
  ASSERT_EQ(RM_create_entity(RM_type_line, 0, &base), 0);
  // The features are included in the order maker, liner, later, and the checks on
  // MODL_law_after_frec further down rely on that order.
  Vorn::FEATURE_RECORD* maker = Record();
  FREC_set_body_eid(maker, curve);
  ASSERT_EQ(CM_include_frec(maker, false), 0);
  Vorn::FEATURE_RECORD* liner = Record();
  FREC_set_body_eid(liner, base);
  ASSERT_EQ(CM_include_frec(liner, false), 0);
  Vorn::FEATURE_RECORD* later = Record();
  ASSERT_EQ(CM_include_frec(later, false), 0);
  auto* profile = static_cast<CM_profile*>(OM_create_object(Vorn::CM_profileClassId));
  OM_set_array_length(profile, CM_profile::grefAttId, 1);
  OM_set_tag_elem(profile, CM_profile::grefAttId, 0, curve);
  // A section of a line: its input is a parent through it.
  const double ends[6] = {0, 0, 0, 10, 0, 0};
  const tag_t input = LINE__create(part, 1, ends);
  Vorn::SC_section* section = Vorn::SC_sectionFactory::object(part, 0.01, 0.01, 0.5);
  ASSERT_EQ(SC_section_add_input(section, input), 0);
  // Two collectors of different kinds: a bare section entity with no inputs, and a real section
  // whose input line must be found through it.
  OM_set_array_length(profile, CM_profile::collectorsAttId, 2);
  OM_set_tag_elem(profile, CM_profile::collectorsAttId, 0, builder);
  OM_set_tag_elem(profile, CM_profile::collectorsAttId, 1, section->GetTag());
  MODL_law* law = WithSpine(profile);
  // The base line is held by the law and not by the profile, so liner can become a parent only by
  // this route.
  law->SetBaseLine(base);

  // The base line's feature is a parent, and its deletion invalidates the law;
  // the section brings its input.
  Vorn::TagSetHolder parents;
  MODL_law_dependency(law, 0, parents.get());
  EXPECT_TRUE(OM_is_member_of_set(parents.get(), liner->GetTag()));
  EXPECT_TRUE(OM_is_member_of_set(parents.get(), section->GetTag()));
  EXPECT_TRUE(OM_is_member_of_set(parents.get(), input));
  Vorn::TagSetHolder deleted;
  OM_insert_into_set(deleted.get(), liner);
  // The base line counts in mode 1 too, although that mode passes over the features behind the
  // profile's curves.
  EXPECT_EQ(MODL_law_is_dep_del(law, 1, deleted.get()), 1);
  // Here the parents were gathered beforehand, and it is enough that one of them, liner, is also
  // in the deleted set.
  EXPECT_TRUE(MODL_law_check_removed_parent(parents.get(), deleted.get()));
  Vorn::TagSetHolder unrelated;
  // None of the law's curves or sections comes from this feature, so its deletion must leave the
  // law alone.
  OM_insert_into_set(unrelated.get(), later);
  EXPECT_FALSE(MODL_law_check_removed_parent(parents.get(), unrelated.get()));
  EXPECT_EQ(MODL_law_is_dep_del(law, 1, unrelated.get()), 0);

  // By entity identifier: the feature that made the spine's curve.
  Vorn::TagSetHolder by_eid;
  EXPECT_EQ(MODL_law_om_dependency(law, by_eid.get()), 0);
  EXPECT_TRUE(OM_is_member_of_set(by_eid.get(), maker->GetTag()));
  EXPECT_FALSE(OM_is_member_of_set(by_eid.get(), later->GetTag()));

  // A feature is after the law's parents only when none of them lies after it.
  MODL_law_t_data t{};
  // The data only borrows the profile and base line that the law also uses, so it is not passed to
  // MODL_law_td_free.
  t.spine = profile;
  t.base_line = base;
  // False for later, which follows both features that made the curves. True for maker, because
  // liner, the feature of the base line, comes after it.
  EXPECT_FALSE(MODL_law_after_frec(&t, later));
  EXPECT_TRUE(MODL_law_after_frec(&t, maker));

  // Section builders, then none once the collectors are removed.
  Vorn::TagSetHolder builders;
  MODL_law_ask_section_builders(law, builders.get());
  // Both collectors count, the bare builder and the section with an input.
  EXPECT_EQ(OM_sizeof_set(builders.get()), 2);
  EXPECT_TRUE(OM_is_member_of_set(builders.get(), builder));
  MODL_law_remove_collectors_from_law_parms(law);
  // A new set, so that the 0 below cannot be mixed up with the two builders collected before.
  Vorn::TagSetHolder none;
  MODL_law_ask_section_builders(law, none.get());
  EXPECT_EQ(OM_sizeof_set(none.get()), 0);
  MODL_law_pm_free(law);
  // Deleted in the reverse of the order in which they were included.
  for (Vorn::FEATURE_RECORD* r : {later, liner, maker}) CM_delete_frec(r);
}

TEST_F(LawLinks, EmptyLawsAndCountsAnswerTheirDefaults) {
  int error = 0;
  const double v[4] = {1, 2, 0, 0};
  MODL_law* law = MODL_law_mk_smp_pm(2, nullptr, v, &error);
  CMCP_parent_select_c* parents = nullptr;
  int count = 0;
  // A simple law has no spine and so no section parents: the list stays null, the count 0 and the
  // result 0. A null law gives the same result.
  EXPECT_EQ(MODL_law_ask_section_ui_parents(0, law, 4, 5, 111, &parents, &count), 0);
  EXPECT_EQ(parents, nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(MODL_law_ask_section_ui_parents(0, nullptr, 4, 5, 111, &parents, &count), 0);
  // A count of 0 answers true, whereas one law without a builder answers false below, so a caller
  // with an empty list must not read true as a builder found.
  EXPECT_TRUE(MODL_trans_law_has_section_builder(0, nullptr));
  MODL_law_t_data* t = MODL_law_cre_new_td(2);
  EXPECT_FALSE(MODL_trans_law_has_section_builder(1, &t));
  MODL_law_td_free(t);
  // A null entry in the array is allowed and does not count as a builder.
  MODL_law* laws[2] = {nullptr, law};
  EXPECT_FALSE(MODL_parms_law_has_section_builder(2, laws));
  EXPECT_TRUE(MODL_law_is_valid_law_parms(law));
  const double half = 0.5;
  // Null pointers stand for tolerances that are not given. The second one is, and it is read back
  // at index 1.
  MODL_law_set_tolerances(law, nullptr, &half, nullptr, nullptr);
  EXPECT_EQ(law->GetTolerance(1), 0.5);
  // With no record and no old law there is nothing to swap out, and the new law still belongs to
  // the test, which frees it next.
  MODL_law_feat_swap_law(nullptr, nullptr, law);
  MODL_law_pm_free(law);
}

}  // namespace
}  // namespace law_tests
