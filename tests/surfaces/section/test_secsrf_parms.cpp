// The section surface parameter class: names, icons and journal classes by
// kind, the version upgrade, pattern support, the distance tolerance, the
// navigator folders, the copy check, the listing, and the conversion of
// kind-26 surfaces into silhouette flanges.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "browsetree/partnav.h"
#include "document/exp.h"
#include "featurebase/help_direction.h"
#include "featurebase/pattern_support.h"
#include "foundry/holders.h"
#include "foundry/om.h"
#include "secsrf_fixture.h"
#include "surfaces/section/secsrf.h"
#include "surfaces/section/flange/sflange_convert.h"
#include "toolbox/toolbox.h"
#include "vorn/SFLANGE_feature_parms.h"

using Vorn::FEATURE_RECORD;
using Vorn::SECSRF_feature_parms;
using Vorn::SFLANGE_feature_parms;

namespace {

// Checks the parameter class directly on records of several kinds: a test fills attributes through
// the fixture, calls one method or free function, and compares the result with literal tables.
// Folders and the inquiry tests read what the navigator and the listing window recorded, and those
// recorders are shared between calls, so they are reset around each use. The last test replaces
// the parameter object of a record, after which it has to be asked from the record again.
class SectionParms : public secsrf_test::SectionPart {
 protected:
  void SetTolerance(FEATURE_RECORD* r, const char* text) {
    Vorn::OM::SetReferencedObject(Parms(r), SECSRF_feature_parms::tolerance_expAttId, Exp(text));
  }
  // Each folder becomes "name/icon", so one vector comparison covers names, icons and order. The
  // first reset drops what an earlier call recorded, the second leaves nothing for the next one.
  std::vector<std::string> Folders(SECSRF_feature_parms* p) {
    PARTNAV_TEST_reset();
    p->get_navigator_substructure(p);
    std::vector<std::string> names;
    for (const auto& f : PARTNAV_TEST_ask_folders()) names.push_back(f.name + "/" + f.icon);
    PARTNAV_TEST_reset();
    return names;
  }
};

TEST_F(SectionParms, NamesByKind) {
  struct Row {
    int kind;
    const char *icon, *prefix, *journal;
  } rows[] = {{10, "section_sheet", "Section Surface", "Features.SectionSurface"},
              {23, "swoop", "Swoop", "Features.SectionSurface"},
              {25, "extension_law", "Law Extension", "Features.LawExtension"},
              {26, "section_sheet", "Silhouette Flange", "Features.SectionSurface"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    SECSRF_feature_parms* p = Parms(Record(r.kind));
    const char* icon = nullptr;
    p->ask_icon(&icon);
    EXPECT_STREQ(icon, r.icon);
    // The prefix and the journal name are pool strings that the caller must free, hence the
    // holders; the icon is a borrowed pointer and isn't freed.
    Vorn::PoolArray<char> prefix(p->ask_name_prefix()), journal(p->ask_journal_class_name());
    EXPECT_STREQ(prefix.get(), r.prefix);
    EXPECT_STREQ(journal.get(), r.journal);
    Vorn::ModlFeature::PatternSupportModes modes;
    p->CanFeatureBePatterned(modes);
    EXPECT_EQ(modes.mode, 1030);
  }
}

TEST_F(SectionParms, VersionUpgradeOfLawExtensions) {
  struct Row {
    int kind, version, after;
  } rows[] = {{25, 80, 90}, {25, 95, 95}, {10, 80, 80}};
  for (const Row& r : rows) {
    SECSRF_feature_parms* p = Parms(Record(r.kind));
    OM_set_byte(p, SECSRF_feature_parms::algorithm_versionAttId, static_cast<unsigned char>(r.version));
    EXPECT_TRUE(p->UpdateParmsVersion());
    EXPECT_EQ(p->algorithm_version, r.after) << r.kind << " " << r.version;
  }
}

TEST_F(SectionParms, DistanceTolerance) {
  FEATURE_RECORD* r = Record(10);
  SetTolerance(r, "0.01");
  SECSRF_feature_parms* p = Parms(r);
  // A null output pointer gives false although the record has a tolerance, so false alone doesn't
  // prove that there is none.
  EXPECT_FALSE(p->ask_distance_tolerance_if_exists(nullptr));
  double t = 0.0;
  ASSERT_TRUE(p->ask_distance_tolerance_if_exists(&t));
  EXPECT_DOUBLE_EQ(t, 0.01);
  EXPECT_TRUE(p->update_distance_tolerance(0.025));
  // t still holds 0.01 from the first read, so 0.025 below can only come from a fresh read after
  // the update.
  ASSERT_TRUE(p->ask_distance_tolerance_if_exists(&t));
  EXPECT_DOUBLE_EQ(t, 0.025);
}

TEST_F(SectionParms, NavigatorFolders) {
  EXPECT_TRUE(Folders(Parms(Record(23))).empty()) << "a swoop shows nothing";
  FEATURE_RECORD* fillet = Record(10);
  SetCurves(fillet, 2);
  SetSpine(fillet);
  SetFaces(fillet, 1, {"top"});
  SetFaces(fillet, 2, {"front"});
  // The order is part of the expectation: the two strings, the spine, then the two face sets.
  EXPECT_EQ(Folders(Parms(fillet)),
            (std::vector<std::string>{"Face Set1 String/insect", "Face Set2 String/insect", "Spine/spinecurve",
                                      "Face Set1/insect", "Face Set2/insect"}));
  FEATURE_RECORD* extension = Record(25);
  SetSpine(extension);
  SetFaces(extension, 1, {"top"});
  // The same face set 1 that a fillet lists as "Face Set1" appears for a law extension as "Base
  // Face", with its own icon.
  EXPECT_EQ(Folders(Parms(extension)),
            (std::vector<std::string>{"Spine/spinecurve", "Base Face/extension_law_face_lc"}));
  FEATURE_RECORD* five = Record(1);
  SetCurves(five, 5);
  EXPECT_EQ(Folders(Parms(five)),
            (std::vector<std::string>{"Start Edge/insect", "First Interior Curve/insect", "Second Interior Curve/insect",
                                      "Third Interior Curve/insect", "End Edge/insect"}));
}

TEST_F(SectionParms, CopyCheck) {
  FEATURE_RECORD* fillet = Record(10);
  SetCurves(fillet, 2);
  SetFaces(fillet, 1, {"top"});
  SetFaces(fillet, 2, {"front"});
  EXPECT_EQ(Parms(fillet)->CopyChecker(), 0);
  // Emptying the second face set of a record that has just passed makes that set the sole cause of
  // the error code.
  OM_vset_array_length(Parms(fillet), SECSRF_feature_parms::tangent_faces_2AttId, 0, 0);
  EXPECT_EQ(Parms(fillet)->CopyChecker(), 670310);
  FEATURE_RECORD* gap = Record(5);
  SetCurves(gap, 3);
  // The middle profile is fetched before its element is cleared, since the cleared array no longer
  // leads to it and it still has to be deleted.
  Vorn::CM_profile* second = static_cast<Vorn::CM_profile*>(
      OM_ask_pointer_elem(Parms(gap), SECSRF_feature_parms::control_curvesAttId, 1));
  OM_set_pointer_elem(Parms(gap), SECSRF_feature_parms::control_curvesAttId, 1, nullptr);
  CMP_delete_profile(0, gap, second);
  EXPECT_EQ(Parms(gap)->CopyChecker(), 670241);
  FEATURE_RECORD* extension = Record(25);
  SetCurves(extension, 1);
  EXPECT_EQ(Parms(extension)->CopyChecker(), 674481);
  // An expression's tag stands in for a direction here: the check accepts it, so a non-zero tag is
  // enough and the object's class isn't examined.
  OM_set_tag(Parms(extension), SECSRF_feature_parms::smart_dirAttId, OM_ask_object_tag(Exp("1")));
  EXPECT_EQ(Parms(extension)->CopyChecker(), 0) << "a direction stands for the base faces";
  // Cleared again so that the record doesn't keep an expression as its direction into teardown.
  OM_set_tag(Parms(extension), SECSRF_feature_parms::smart_dirAttId, 0);
}

TEST_F(SectionParms, Listing) {
  EXPECT_STREQ(SECSRF_law_type_name(2), "Linear");
  EXPECT_STREQ(SECSRF_law_type_name(8), "Dynamic");
  // Types without a name in the listing come back as their decimal number, so 11 gives "11", and
  // unknown values such as 99 don't fail.
  for (int type : {11, 12, 13, 0, 99}) EXPECT_EQ(std::string(SECSRF_law_type_name(type)), std::to_string(type));
  FEATURE_RECORD* r = Record(5);
  SetInts(r, {1});
  OM_set_int(Parms(r), SECSRF_feature_parms::rho_defn_methodAttId, 1);
  SetRho(r, "0.25");
  TBX_TEST_reset();
  EXPECT_EQ(SECSRF_inquire(r), 0);
  // The printf lines keep their own new lines; the labelled values have none.
  const std::vector<std::string> expected = {"Creation Method       - Ends, Apex, Rho\n", "Section Type          - Conic\n",
                                             "Fitting Type          - Quintic\n", "Rho Definition Method - Constant\n",
                                             "Constant Rho  = 0.25"};
  EXPECT_EQ(TBX_TEST_ask_listing(), expected);
  TBX_TEST_reset();
  FEATURE_RECORD* e = Record(25);
  // Different ends, 10 and 20, list the type and both values; the angle law below has equal ends,
  // 30 and 30, and is listed as the single line "Angle  = 30".
  SetLaw(e, SECSRF_feature_parms::radius_law_parmAttId, 10, 20);
  SetLaw(e, SECSRF_feature_parms::angle_law_parmAttId, 30, 30);
  EXPECT_EQ(SECSRF_inquire(e), 0);
  const std::vector<std::string> law = {"Creation Method       - Law Controlled Extension\n",
                                        "Length Type           - Linear\n", "   Starting Length Value = 10",
                                        "   Ending Length Value   = 20", "Angle  = 30"};
  EXPECT_EQ(TBX_TEST_ask_listing(), law);
  TBX_TEST_reset();
}

// Kind 26 becomes a silhouette flange with the same inputs; a short old
// array reads 0 where it ends.
TEST_F(SectionParms, SilhouetteFlangeConversion) {
  struct Case {
    std::vector<int> ints;
    int flange_cont;
  } cases[] = {{{3, 1, 0, 2, 0, 0, 0, 0}, 0}, {{3, 1, 0, 1}, 1}, {{}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ints.size());
    FEATURE_RECORD* r = Record(26);
    SECSRF_feature_parms* old = Parms(r);
    SetTolerance(r, "0.01");
    // Kept before the conversion, because the test later compares pointers to show that the
    // expression was moved and not made anew.
    Vorn::OM::Object* tolerance = old->tolerance_exp;
    SetInts(r, c.ints);
    // The first three plain numbers come out as expressions: 0.5 as the angle tolerance, 12 as the
    // radius and 2 as the gap. The fourth, 7, becomes element 0 of r_data.
    const double reals[5] = {0.5, 12.0, 2.0, 7.0, 8.0};
    OM_vset_array_length(old, SECSRF_feature_parms::r_valuesAttId, 5, 0);
    for (int i = 0; i < 5; ++i) OM_set_real_elem(old, SECSRF_feature_parms::r_valuesAttId, i, reals[i]);
    SetCurves(r, 1);
    SetLaw(r, SECSRF_feature_parms::radius_law_parmAttId, 10, 10);
    const double origin[3] = {1, 2, 3}, along[3] = {0, 0, 1};
    Vorn::HELPDIR* h = Vorn::HELPDIRFactory::from_axis_in_part(origin, along, 0, part);
    h->set_sense(-1);
    // Only place 1 is filled, so place 0 stays null and the count is 2. A conversion that closed
    // the gap would shift the direction to the wrong place.
    old->set_direction_reference(1, h);
    SFLANGE_convert_parms(r);
    // Asked from the record anew: the conversion has put an object of another class in place of
    // the old parameters, so old isn't used past this point.
    auto* p = static_cast<SFLANGE_feature_parms*>(FREC_ask_parms(r));
    ASSERT_TRUE(OM_is_subclass(OM_ask_object_class(p), SFLANGE_feature_parms::ThisClassId));
    EXPECT_EQ(p->flange_cont, c.flange_cont);
    EXPECT_EQ(p->distance_tol_exp, tolerance) << "the tolerance expression itself moves";
    EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(static_cast<Vorn::EXP_expression*>(p->radius_exp)), 12.0);
    EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(static_cast<Vorn::EXP_expression*>(p->gap_exp)), 2.0);
    EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(static_cast<Vorn::EXP_expression*>(p->angle_tol_exp)), 0.5);
    EXPECT_EQ(OM_vask_array_length(p, SFLANGE_feature_parms::control_curvesAttId), 1);
    // The old radius_law_parm attribute feeds length_law, not the new radius_law, which stays null
    // despite the similar name.
    EXPECT_NE(p->length_law, nullptr);
    EXPECT_EQ(p->radius_law, nullptr);
    EXPECT_EQ(p->parent_frec, nullptr) << "no second tangent faces, no parent flange";
    // The new integer array has 17 elements whether the old one had 8, 4 or none.
    EXPECT_EQ(OM_vask_array_length(p, SFLANGE_feature_parms::i_dataAttId), 17);
    ASSERT_EQ(OM_vask_array_length(p, SFLANGE_feature_parms::r_dataAttId), 2);
    EXPECT_DOUBLE_EQ(OM_ask_real_elem(p, SFLANGE_feature_parms::r_dataAttId, 0), 7.0);
    // The direction references are copied at their places.
    ASSERT_EQ(p->ask_direction_reference_count(), 2);
    EXPECT_EQ(p->ask_direction_reference(0), nullptr);
    const Vorn::HELPDIR* copied = p->ask_direction_reference(1);
    ASSERT_NE(copied, nullptr);
    // The sense was reversed after the direction was built, so -1 shows that the copy carries the
    // later state as well as the origin.
    EXPECT_EQ(copied->ask_sense(), -1);
    EXPECT_DOUBLE_EQ(copied->origin[2], 3.0);
  }
}

}  // namespace
