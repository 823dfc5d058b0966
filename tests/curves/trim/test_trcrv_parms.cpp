// The trim curve parameters: their registration, a new object's values,
// names and icon by type, the distance tolerance, the navigator folders, the
// type's encoding as length mode and regions, and the attributes written and
// read back in a new process.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "browsetree/partnav.h"
#include "curves/trim/trim_curves.h"
#include "docshape/mod_ui_maps.h"
#include "document/exp.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "fixtures/class_table_fixtures.h"
#include "fixtures/curve_entity_fixtures.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/second_process.h"
#include "foundry/file.h"
#include "foundry/holders.h"
#include "foundry/introspect.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "vorn/DPLANE_CONSTR_PARMS.h"
#include "kelp/klink_feature_links.h"
#include "vorn/TRCRV_parms.h"

using Vorn::TRCRV_parms;

namespace {

// Fixture that keeps one feature record for the running test. Parms creates the record and hands
// out its parameter object, Line and Profile build inputs for it in the fixture's part, and the
// tests store those inputs in the object's slots. The record belongs to the fixture and is deleted
// in TearDown, while a test that creates further features or fills slots with borrowed entities
// has to undo that itself.
class TrimCurveParms : public fixtures::MillimetrePart {
 protected:
  void TearDown() override {
    // The record is still null when a test stops before Parms, hence the check. Deleting it comes
    // before the pending deletions are carried out, and both come before the base fixture's
    // teardown, as they need the part to be there.
    if (record) CM_delete_frec(record);
    UPDATE_do_delete_no_update();
    fixtures::MillimetrePart::TearDown();
  }
  // Call it once per test: a second call would overwrite the pointer to the first record, and
  // TearDown would then delete just the second. EXPECT is used because a gtest ASSERT cannot stand
  // in a function that returns a value, so callers check the result for null themselves.
  TRCRV_parms* Parms() {
    EXPECT_EQ(CM_create_frec(TRCRV_parms::ThisClassId, &record), 0);
    return static_cast<TRCRV_parms*>(FREC_ask_parms(record));
  }
  // A stored profile of the given curves (forward, or reversed).
  Vorn::CM_profile* Profile(const std::vector<tag_t>& curves, bool reversed = false) {
    // The item pointer aims at storage inside the same struct, which is enough for the single
    // string used here. Because of that the struct must stay where it is: a copy would still point
    // into the original.
    CMP_RT_s rt{};
    rt.items = &rt.storage;
    CMP_RT_init(&rt, 1);
    CMP_RT_replace_rm_entities(&rt, 0, static_cast<int>(curves.size()), curves.data(), record);
    // The sense of the string is kept as a sign, -1 for reversed and 1 for forward. The entities
    // keep the order in which they were given.
    CMP_RT_set_direction(&rt, 0, reversed ? -1 : 1);
    Vorn::CM_profile* made = nullptr;
    EXPECT_EQ(CMP_RT_to_om(&rt, nullptr, record, &made), 0);
    // This releases the working strings, not the stored profile, which the caller goes on to put
    // into a parameter slot.
    CMP_RT_free(&rt);
    return made;
  }
  // Each call makes a new line in the plane z = 0, so two calls with the same ends still give two
  // entities.
  tag_t Line(double x0, double y0, double x1, double y1) {
    const double a[3] = {x0, y0, 0}, b[3] = {x1, y1, 0};
    return fixtures::line_entity(part, a, b);
  }
  Vorn::FEATURE_RECORD* record = nullptr;
};

// Registration as read from the object manager.
TEST(TrimCurveParmsClass, RegisteredWithItsNumbersSchemaAndAttributes) {
  // The class is looked up by its text name first and compared with the compiled id afterwards, so
  // a class that is missing from the object manager shows up as id 0 and stops the test before its
  // information is asked for.
  const int id = OM_ask_class_id_of_name("Vorn::TRCRV_parms");
  ASSERT_NE(id, 0);
  EXPECT_EQ(id, Vorn::TRCRV_parmsClassId);
  EXPECT_EQ(OM_ask_class_id_of_name("TRCRV_parms"), id) << "former name";
  OM_class_info_t info{};
  ASSERT_EQ(OM_ask_class_info(id, &info), 0);
  EXPECT_STREQ(info.schema, "Vorn::CURVES");
  EXPECT_EQ(info.schemaVersion, 83u);
  EXPECT_EQ(info.number, 7700u);
  EXPECT_EQ(info.flags, 0x200u);
  EXPECT_STREQ(info.baseName, "Vorn::FEATURE_CURVE_PARMS");
  ASSERT_EQ(info.formerNameCount, 1u);
  EXPECT_STREQ(info.formerNames[0], "TRCRV_parms");
  // A row gives name, attribute number, element count and referenced class. The count is 0 for a
  // single value, 3 for the fixed region_point array and kVariableCount for arrays whose length is
  // set at run time. The order of rows matters as well: the flags compared after the table are
  // picked by position, counted from 0, where 22 is bound1_section and 24 is m_bound1Collector. A
  // new row above them shifts both. A fatal failure in the table check stops the test before those
  // positions are used.
  ASSERT_NO_FATAL_FAILURE(fixtures::expect_attribute_table(info, {
      {"distance_tol", 7716, 0, nullptr},
      {"angle_tol", 7717, 0, nullptr},
      {"string_to_trim", 7701, 0, "Vorn::CM_profile"},
      {"arc_length", 7708, 0, "Vorn::EXP_expression"},
      {"bound1_string", 7710, 0, "Vorn::CM_profile"},
      {"bound2_string", 7713, 0, "Vorn::CM_profile"},
      {"output_string", 7719, fixtures::kVariableCount, nullptr},
      {"output_bound1", 7720, fixtures::kVariableCount, nullptr},
      {"output_bound2", 7721, fixtures::kVariableCount, nullptr},
      {"trim_output_string", 7722, fixtures::kVariableCount, nullptr},
      {"m_bound1IntPointData", 7728, 0, "Vorn::ModlUtils::MultiIntPointData"},
      {"m_bound2IntPointData", 7729, 0, "Vorn::ModlUtils::MultiIntPointData"},
      {"region_point", 7702, 3, nullptr},
      {"bound1_int_point", 7703, 0, nullptr},
      {"bound2_int_point", 7704, 0, nullptr},
      {"string_ext", 7705, 0, nullptr},
      {"type", 7707, 0, nullptr},
      {"bound_view", 7709, 0, nullptr},
      {"bound1_object", 7711, 0, nullptr},
      {"bound1_direct", 7712, 0, nullptr},
      {"bound2_object", 7714, 0, nullptr},
      {"bound2_direct", 7715, 0, nullptr},
      {"bound1_section", 7723, 0, "Vorn::SC_section"},
      {"bound2_section", 7724, 0, "Vorn::SC_section"},
      {"m_bound1Collector", 7726, 0, "Vorn::SC_collector"},
      {"m_bound2Collector", 7727, 0, "Vorn::SC_collector"},
      {"version", 7718, 0, nullptr},
      {"bound_trim", 7706, 0, nullptr},
      {"curvePeriodic", 7725, 0, nullptr},
  }));
  // The two collectors use another reference kind than the sections.
  EXPECT_NE(info.attributes[24].flags, info.attributes[22].flags);
}

// Zero is a real value for several fields, not just an empty mark: type 0 is a plain trim, so an
// untouched object already answers as a trim curve and not as a length.
TEST_F(TrimCurveParms, NewObjectHoldsZeroEverywhere) {
  TRCRV_parms* p = Parms();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->type, 0);
  EXPECT_EQ(p->string_ext, 0);
  EXPECT_EQ(p->bound_view, 0);
  EXPECT_EQ(p->version, 0);
  EXPECT_FALSE(p->bound_trim);
  EXPECT_FALSE(p->curvePeriodic);
  EXPECT_EQ(p->distance_tol, 0.0);
  EXPECT_EQ(p->angle_tol, 0.0);
  EXPECT_EQ(p->string_to_trim, nullptr);
  EXPECT_EQ(p->bound1_string, nullptr);
  EXPECT_EQ(p->bound2_string, nullptr);
  EXPECT_EQ(p->arc_length, nullptr);
  EXPECT_EQ(p->GetBound1IntPointData(), nullptr);
  EXPECT_EQ(p->GetBound2IntPointData(), nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(p->region_point[i], 0u);
  const tag_t tags[] = {p->bound1_int_point, p->bound2_int_point, p->bound1_object, p->bound1_direct,
                        p->bound2_object, p->bound2_direct, p->bound1_section, p->bound2_section,
                        p->m_bound1Collector, p->m_bound2Collector};
  for (tag_t t : tags) EXPECT_EQ(t, 0u);
  // The variable arrays are asked through their attribute ids, and a new object must give length 0
  // for them, not one empty entry.
  const Vorn::OM::AttributeId arrays[] = {TRCRV_parms::output_stringAttId, TRCRV_parms::output_bound1AttId,
                                          TRCRV_parms::output_bound2AttId, TRCRV_parms::trim_output_stringAttId};
  for (const auto& a : arrays) EXPECT_EQ(OM_vask_array_length(p, a), 0);
}

TEST_F(TrimCurveParms, NamesAndIconByKind) {
  TRCRV_parms* p = Parms();
  ASSERT_NE(p, nullptr);
  // One object is switched through the kinds, so the names have to follow the stored type at the
  // moment of asking and may not be kept from an earlier call.
  for (int kind = 0; kind <= 9; ++kind) {
    SCOPED_TRACE(kind);
    OM_set_int(p, TRCRV_parms::typeAttId, kind);
    // Kinds 0, 3, 4 and 5 are trims; 1, 2 and 6 to 9 are lengths. Kind 5, for example, fails all
    // three tests and must give the trim names, while 6 is the first of the upper length kinds.
    const bool length = kind == 1 || kind == 2 || kind >= 6;
    // The prefix, like the journal name further down, is handed over as pool memory that the
    // caller has to free, so a holder takes it. The icon and the kbe name are constant strings and
    // are not freed.
    Vorn::PoolArray<char> prefix(p->ask_name_prefix());
    EXPECT_STREQ(prefix.get(), length ? "Curve Length" : "Trim Curve");
    const char* icon = nullptr;
    p->ask_icon(&icon);
    EXPECT_STREQ(icon, length ? "arclength" : "trimcurve");
  }
  Vorn::PoolArray<char> journal(p->ask_journal_class_name());
  EXPECT_STREQ(journal.get(), "Features.TrimCurve");
  EXPECT_STREQ(p->ask_kbe_class_name(), "wb_curve_trim");
}

TEST_F(TrimCurveParms, DistanceToleranceAndStoredSlots) {
  TRCRV_parms* p = Parms();
  ASSERT_NE(p, nullptr);
  // The start value -1 cannot be mistaken for a stored tolerance, so the 0.0 found below must have
  // been written by the call.
  double tol = -1.0;
  // A null output is answered with false, without a crash. With an output, a stored 0.0 still
  // counts as an existing tolerance and gives true.
  EXPECT_FALSE(p->ask_distance_tolerance_if_exists(nullptr));
  ASSERT_TRUE(p->ask_distance_tolerance_if_exists(&tol));
  EXPECT_EQ(tol, 0.0);
  EXPECT_TRUE(p->update_distance_tolerance(0.02));
  ASSERT_TRUE(p->ask_distance_tolerance_if_exists(&tol));
  EXPECT_DOUBLE_EQ(tol, 0.02);
  // Three region point slots, empty ones 0; no length expression at first.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(p->region_point[i], 0u);
  EXPECT_EQ(p->arc_length, nullptr);
}

TEST_F(TrimCurveParms, WithoutARuleLinkTheRecreateModesDoNothingAndATrimLinkIsMade) {
  TRCRV_parms* p = Parms();
  ASSERT_NE(p, nullptr);
  // The record has just been created and has no rule link, so these calls have nothing to work on.
  // The check is simply that modes 0 to 3 return.
  for (int mode = 0; mode <= 3; ++mode) p->process_output_during_recreate(mode);
  // No generic feature link: the trim curve link of the class.
  Vorn::OM::Object* link = p->create_klink(nullptr);
  ASSERT_NE(link, nullptr);
  EXPECT_TRUE(OM_is_subclass(OM_ask_object_class(link), Vorn::KLINK_trim_curve_feat::ThisClassId));
  // The link was made for this test alone and is attached to nothing here, so the test deletes it.
  OM_delete_object(link);
}

// The folders a feature's node receives, by name, with the tags added.
std::vector<const Vorn::Navigator::Folder*> FoldersOf(const void* node) {
  // The result points into the navigator's own list of folders. After a reset the pointers are
  // stale and the folders have to be asked for again, as the test below does before its second
  // round of checks.
  std::vector<const Vorn::Navigator::Folder*> out;
  for (const auto& f : PARTNAV_TEST_ask_folders())
    if (f.node == node) out.push_back(&f);
  return out;
}

TEST_F(TrimCurveParms, NavigatorFoldersFollowTheBoundsGiven) {
  // The folder list is shared between tests, so it is emptied before the test and again at its
  // end. Leftovers would otherwise add to the counts.
  PARTNAV_TEST_reset();
  TRCRV_parms* p = Parms();
  ASSERT_NE(p, nullptr);
  const tag_t a = Line(0, 0, 10, 0), b = Line(10, 0, 10, 10), bound = Line(5, -5, 5, 5);
  // The string and the second bound are given as profiles while the first bound is given as an
  // object further down, so one pass covers both ways of storing a bound. The second bound is also
  // set before the first, yet the folders must come in the fixed order string, first, second.
  Vorn::OM::SetReferencedSubObject(p, TRCRV_parms::string_to_trimAttId, Profile({a, b}));
  Vorn::OM::SetReferencedSubObject(p, TRCRV_parms::bound2_stringAttId, Profile({bound}));
  const double o[3] = {3, 0, 0}, frame[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  Vorn::FEATURE_RECORD* datum =
      fixtures::datum_plane_record(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", o, frame);
  ASSERT_NE(datum, nullptr);
  const tag_t plane = FREC_ask_body_eid_p(datum);
  // A datum plane is stored by its display entity but listed by the datum behind it. The two tags
  // must differ, or the later check on the folder's tag could not tell which of them was used.
  const tag_t shown = MOD_UI_ask_ref_of_disp_entity(plane);
  ASSERT_NE(shown, 0u);
  ASSERT_NE(shown, plane);
  OM_set_tag(p, TRCRV_parms::bound1_objectAttId, plane);

  p->get_navigator_substructure(record);
  std::vector<const Vorn::Navigator::Folder*> folders = FoldersOf(record);
  ASSERT_EQ(folders.size(), 3u);
  EXPECT_EQ(folders[0]->name, "String To Trim");
  EXPECT_EQ(folders[0]->icon, "curvetotrim");
  EXPECT_EQ(folders[0]->tags, (std::vector<tag_t>{a, b}));
  EXPECT_EQ(folders[1]->name, "First Bounding Object");
  EXPECT_EQ(folders[1]->icon, "bounding_object1");
  EXPECT_EQ(folders[1]->tags, (std::vector<tag_t>{shown})) << "the datum, not its display entity";
  EXPECT_EQ(folders[2]->name, "Second Bounding Object");
  EXPECT_EQ(folders[2]->icon, "bounding_object2");
  EXPECT_EQ(folders[2]->tags, (std::vector<tag_t>{bound}));

  // Neither bound, a direction: the string and the direction only.
  PARTNAV_TEST_reset();
  OM_set_tag(p, TRCRV_parms::bound1_objectAttId, 0);
  // The pointer is fetched before the slot is cleared, since afterwards nothing would lead to the
  // profile. The slot is cleared before the profile is deleted so that the parameters never refer
  // to a deleted object.
  Vorn::CM_profile* second = static_cast<Vorn::CM_profile*>(p->bound2_string);
  Vorn::OM::SetReferencedSubObject(p, TRCRV_parms::bound2_stringAttId, nullptr);
  CMP_delete_profile(1, record, second);
  // A line serves as the direction here, because the folder just lists the stored tag. The slot is
  // set back to 0 before the end, as the line is an input and not the feature's own direction.
  OM_set_tag(p, TRCRV_parms::bound1_directAttId, bound);
  p->get_navigator_substructure(record);
  folders = FoldersOf(record);
  ASSERT_EQ(folders.size(), 2u);
  EXPECT_EQ(folders[0]->name, "String To Trim");
  EXPECT_EQ(folders[1]->name, "Trim Direction");
  EXPECT_EQ(folders[1]->icon, "trimdirection");
  EXPECT_EQ(folders[1]->tags, (std::vector<tag_t>{bound}));
  OM_set_tag(p, TRCRV_parms::bound1_directAttId, 0);
  PARTNAV_TEST_reset();
  // The fixture knows nothing of this second feature, so the test deletes it. The bound that
  // referred to its plane was already set to 0 above.
  CM_delete_frec(datum);
}

// Each stored type as length mode, extend region and trim region, with one
// and with two bounds.
TEST(TrimCurveType, EachStoredTypeGivesItsModeAndRegions) {
  struct Row {
    int type;
    int one[3];  // mode, extend, trim with one bound
    int two[3];  // with two bounds
  };
  // The number of bounds changes the meaning of a type: 4 reads as extend 1 and trim 2 with one
  // bound, but as extend 1 and trim 0 with two. With one bound, 3 and 5 read alike as 0, 1, 1.
  // Types that are not known, such as 12 and -1, come back unchanged as the mode, with both
  // regions 0.
  const Row rows[] = {
      {0, {0, 0, 0}, {0, 0, 0}}, {3, {0, 1, 1}, {0, 0, 1}}, {4, {0, 1, 2}, {0, 1, 0}},
      {5, {0, 1, 1}, {0, 1, 1}}, {1, {1, 0, 0}, {1, 0, 0}}, {2, {2, 0, 0}, {2, 0, 0}},
      {6, {1, 1, 1}, {1, 1, 1}}, {7, {2, 1, 1}, {2, 1, 1}}, {8, {1, 0, 2}, {1, 0, 2}},
      {9, {2, 0, 2}, {2, 0, 2}}, {12, {12, 0, 0}, {12, 0, 0}}, {-1, {-1, 0, 0}, {-1, 0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    // None of the expected values is -9, so an output that the call leaves unwritten is noticed.
    int got[3] = {-9, -9, -9};
    TRCRV_ask_type_regions(row.type, 1, &got[0], &got[1], &got[2]);
    EXPECT_EQ(std::vector<int>(got, got + 3), std::vector<int>(row.one, row.one + 3));
    TRCRV_ask_type_regions(row.type, 2, &got[0], &got[1], &got[2]);
    EXPECT_EQ(std::vector<int>(got, got + 3), std::vector<int>(row.two, row.two + 3));
  }
  TRCRV_ask_type_regions(4, 1, nullptr, nullptr, nullptr);  // null outputs skipped
}

TEST(TrimCurveType, AnUpdateStoresTheTypeOfItsSettings) {
  struct Row {
    int mode, bounds, extend, trim, type;
  };
  // For lengths, mode 1 gives 1, 6 or 8 for trim region 0, 1 or 2, and mode 2 gives the number
  // after it. Larger regions act like 2: mode 2 with trim region 5 gives 9, and one bound with
  // trim region 7 gives 4. With two bounds or none a region just counts as set or not, so the pair
  // 2 and 3 gives 5, the same as 1 and 1.
  const Row rows[] = {
      // Lengths: the trim region decides, incremental adds one.
      {1, 0, 0, 0, 1}, {2, 0, 0, 0, 2}, {1, 0, 1, 1, 6}, {2, 0, 0, 1, 7}, {1, 0, 0, 2, 8}, {2, 0, 1, 5, 9},
      // One bound: only the trim region counts.
      {0, 1, 0, 0, 0}, {0, 1, 1, 1, 3}, {0, 1, 0, 2, 4}, {0, 1, 1, 7, 4},
      // No bound or two: the pair of regions.
      {0, 2, 0, 0, 0}, {0, 2, 0, 1, 3}, {0, 2, 1, 0, 4}, {0, 2, 1, 1, 5}, {0, 0, 2, 3, 5}, {0, 0, 0, 2, 3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.mode << " " << r.bounds << " " << r.extend << " " << r.trim);
    EXPECT_EQ(TRCRV_type_of_regions(r.mode, r.bounds, r.extend, r.trim), r.type);
  }
  // Reading then writing keeps every trim type with two bounds and every
  // length type.
  for (int type : {0, 3, 4, 5, 1, 2, 6, 7, 8, 9}) {
    // Two bounds are used on purpose. With one bound, type 5 reads as extend 1 and trim 1, which
    // is written back as 3, so the round trip would not hold there.
    int mode = 0, extend = 0, trim = 0;
    TRCRV_ask_type_regions(type, 2, &mode, &extend, &trim);
    EXPECT_EQ(TRCRV_type_of_regions(mode, 2, extend, trim), type) << type;
  }
}

TEST(TrimCurveType, RuleLanguageNamesByTypeAndBounds) {
  struct Row {
    int type, bounds;
    const char* trim;
    const char* extend;
  };
  // With one bound, types 0 and 4 share both names, but 3 and 5 differ in the extend name,
  // although the region table reads those two alike. The rule names therefore cannot be derived
  // from the regions alone. Length types and unknown types give "None" for both names, whatever
  // the number of bounds.
  const Row rows[] = {
      {0, 1, "Trim_Start", "Extend_Start"}, {0, 2, "Trim_Outside", "Extend_Start"},
      {3, 1, "Trim_End", "Extend_End"},     {3, 2, "Trim_Inside", "Extend_Start"},
      {4, 1, "Trim_Start", "Extend_Start"}, {4, 2, "Trim_Outside", "Extend_End"},
      {5, 1, "Trim_End", "Extend_Start"},   {5, 2, "Trim_Inside", "Extend_End"},
      // No bound: 0 and 3 as with two, 4 and 5 as with one.
      {0, 0, "Trim_Outside", "Extend_Start"}, {3, 0, "Trim_Inside", "Extend_Start"},
      {4, 0, "Trim_Start", "Extend_Start"},   {5, 0, "Trim_End", "Extend_Start"},
      {1, 1, "None", "None"}, {7, 2, "None", "None"}, {9, 0, "None", "None"}, {11, 1, "None", "None"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.type << " with " << r.bounds);
    const char* trim = nullptr;
    const char* extend = nullptr;
    TRCRV_ask_type_rule_names(r.type, r.bounds, &trim, &extend);
    EXPECT_STREQ(trim, r.trim);
    EXPECT_STREQ(extend, r.extend);
  }
  // The three extension codes run from 0 to 2, and the bound view codes from 0 to 1. A value
  // beyond either end gives "None" and not a null pointer.
  EXPECT_STREQ(TRCRV_ask_extension_rule_name(0), "Extension_Natural");
  EXPECT_STREQ(TRCRV_ask_extension_rule_name(1), "Extension_Linear");
  EXPECT_STREQ(TRCRV_ask_extension_rule_name(2), "Extension_Circular");
  EXPECT_STREQ(TRCRV_ask_extension_rule_name(3), "None");
  EXPECT_STREQ(TRCRV_ask_extension_rule_name(-1), "None");
  EXPECT_STREQ(TRCRV_ask_bound_view_rule_name(0), "Shortest_3D_Distance");
  EXPECT_STREQ(TRCRV_ask_bound_view_rule_name(1), "Along_Vector");
  EXPECT_STREQ(TRCRV_ask_bound_view_rule_name(2), "None");
}

// This environment variable carries the path of the saved part from the writing test to the
// reading process. In an ordinary run it is not set, and the reading test skips itself.
const char* const kTrcrvReadBackFile = "TRCRV_PARMS_READ_BACK_FILE";

// The reading process: the attributes came with the file as written.
TEST(TrimCurveParmsReadBack, InANewProcess) {
  const char* path = std::getenv(kTrcrvReadBackFile);
  if (!path) GTEST_SKIP() << "run by TrimCurveParms.WrittenAndReadBackInANewProcess";
  const fixtures::SavedFeature saved = fixtures::read_saved_feature(path, TRCRV_parms::ThisClassId);
  ASSERT_NE(saved.feature, nullptr);
  auto* p = static_cast<TRCRV_parms*>(FREC_ask_parms(saved.feature));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->type, 7);
  EXPECT_EQ(p->string_ext, 2);
  EXPECT_EQ(p->bound_view, 1);
  EXPECT_EQ(p->version, 50);
  EXPECT_TRUE(p->bound_trim);
  EXPECT_TRUE(p->curvePeriodic);
  EXPECT_DOUBLE_EQ(p->distance_tol, 0.025);
  EXPECT_DOUBLE_EQ(p->angle_tol, 0.5);
  Vorn::PoolArray<char> prefix(p->ask_name_prefix());
  EXPECT_STREQ(prefix.get(), "Curve Length");
  // The owned profile came back with its curves, reversed.
  ASSERT_NE(p->string_to_trim, nullptr);
  CMP_RT_s rt{};
  TRCRV_init_strings(&rt);
  // The position in this array decides the string index under which each profile is read, so the
  // order must stay string to trim, first bound, second bound to match the indexes asked for
  // below.
  Vorn::CM_profile* profiles[3] = {static_cast<Vorn::CM_profile*>(p->string_to_trim),
                                   static_cast<Vorn::CM_profile*>(p->bound1_string),
                                   static_cast<Vorn::CM_profile*>(p->bound2_string)};
  ASSERT_NE(profiles[1], nullptr);
  ASSERT_NE(profiles[2], nullptr);
  ASSERT_EQ(CMP_RT_from_om(&rt, false, profiles, saved.feature), 0);
  int n = 0;
  Vorn::PoolArray<tag_t> curves;
  CMP_RT_ask_rm_entities(&rt, TRCRV_STRING_to_trim, false, &n, curves.out());
  ASSERT_EQ(n, 2);
  // The chain was stored reversed. Its sense comes back as -1 while the curves keep their order,
  // which is why curves[1] can be taken as the second line below.
  EXPECT_EQ(CMP_RT_ask_direction(&rt, TRCRV_STRING_to_trim), -1);
  EXPECT_EQ(CMP_RT_ask_direction(&rt, TRCRV_STRING_bound1), 1);
  CMP_RT_ask_rm_entities(&rt, TRCRV_STRING_bound2, false, &n, nullptr);
  EXPECT_EQ(n, 1);
  TRCRV_free_strings(&rt);
  // The tags live in their own holder, so they stay usable after the strings are freed. Each must
  // lead to an object, which shows that the referenced curves were saved together with the
  // feature.
  for (int i = 0; i < 2; ++i) EXPECT_NE(TAG_ask_pointer_of_tag(curves[i]), nullptr);
  EXPECT_EQ(p->region_point[0], 0u);
  // Tags are compared with the curves read from the profile, as the writing process's tag values
  // are not known here. Slot 2 was filled with the second line and slot 0 left empty, so the
  // position within the array is tested too.
  EXPECT_EQ(p->region_point[2], curves[1]);
  EXPECT_EQ(p->bound1_object, curves[0]);
  ASSERT_EQ(OM_vask_array_length(p, TRCRV_parms::trim_output_stringAttId), 1);
  EXPECT_EQ(OM_ask_tag_elem(p, TRCRV_parms::trim_output_stringAttId, 0), curves[0]);
}

TEST_F(TrimCurveParms, WrittenAndReadBackInANewProcess) {
  TRCRV_parms* p = Parms();
  ASSERT_NE(p, nullptr);
  const tag_t a = Line(0, 0, 10, 0), b = Line(10, 0, 10, 10);
  Vorn::OM::SetReferencedSubObject(p, TRCRV_parms::string_to_trimAttId, Profile({a, b}, true));
  Vorn::OM::SetReferencedSubObject(p, TRCRV_parms::bound1_stringAttId, Profile({Line(5, -5, 5, 5)}));
  Vorn::OM::SetReferencedSubObject(p, TRCRV_parms::bound2_stringAttId, Profile({Line(8, -5, 8, 5)}));
  // The values written from here on differ from those of a new object, so a lost attribute cannot
  // pass as a default. They have to be kept in step with the numbers in the reading test above.
  OM_set_int(p, TRCRV_parms::typeAttId, 7);
  OM_set_int(p, TRCRV_parms::string_extAttId, 2);
  OM_set_int(p, TRCRV_parms::bound_viewAttId, 1);
  // The three fields below are written directly and not through the OM_set_ calls, so the object
  // is logged first.
  OM__log(p);
  p->version = 50;
  p->bound_trim = true;
  p->curvePeriodic = true;
  OM_set_real(p, TRCRV_parms::distance_tolAttId, 0.025);
  OM_set_real(p, TRCRV_parms::angle_tolAttId, 0.5);
  OM_set_tag_elem(p, TRCRV_parms::region_pointAttId, 2, b);
  OM_set_tag(p, TRCRV_parms::bound1_objectAttId, a);
  OM_set_array_length(p, TRCRV_parms::trim_output_stringAttId, 1);
  OM_set_tag_elem(p, TRCRV_parms::trim_output_stringAttId, 0, a);
  ASSERT_EQ(CM_include_frec(record, false), 0);
  // The process id in the name keeps test runs going on at the same time from using one file.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("trcrv_parms_" + std::to_string(getpid()) + ".prt");
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  const int status =
      fixtures::run_tests_in_second_process("TrimCurveParmsReadBack.InANewProcess", kTrcrvReadBackFile, path.string());
  // The file goes before the result is looked at, so a failed reading process leaves nothing
  // behind.
  std::filesystem::remove(path);
  EXPECT_EQ(status, 0) << "the reading process failed";
  // These slots were filled with the input lines just to have something to save. They are emptied
  // before TearDown deletes the feature, so that the lines are not taken for region points or
  // output of its own.
  OM_set_tag_elem(p, TRCRV_parms::region_pointAttId, 2, 0);
  OM_set_tag(p, TRCRV_parms::bound1_objectAttId, 0);
  OM_set_array_length(p, TRCRV_parms::trim_output_stringAttId, 0);
}

}  // namespace
