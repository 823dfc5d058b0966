// Declared journal types, file initializers, the catalogue of outside keys,
// the interface registry and the property mapper's terminal owner.

#include <gtest/gtest.h>

#include "foundry/property.h"
#include "scribe/interfaces.h"
#include "scribe/jam.h"
#include "scribe/property_mapper.h"

namespace {

using namespace Vorn::JAM;

// Checks what the journal library knows before any call is made: types, file initializers,
// interfaces, property owners and the walk from a builder to its children. Types, initializers and
// owners are found by name, and a declaration can outlast the test that made it, so the tests that
// declare something use names of their own. The two counters are globals because FileInitializer
// takes plain functions. The traversal test borrows the probe's parent class, and the last test
// checks that kept answers follow later declarations.
int g_initialised = 0;
int g_destroyed = 0;
void Initialise() { ++g_initialised; }
void Destroy() { ++g_destroyed; }

TEST(Declare, LookupsAndCreationsAreIdempotent) {
  // Looking up an unknown class makes an entry with an empty base name. Creation then fills in
  // that same entry, so pointers taken earlier stay good.
  JAM_type_class_s* before = JAM_lookup_or_create_class("Test.Later");
  EXPECT_STREQ(BaseName(before), "");
  JAM_type_class_s* made = JAM_create_class("Test.Later", "Features.FeatureBuilder");
  EXPECT_EQ(made, before);
  EXPECT_EQ(JAM_lookup_or_create_class("Test.Later"), made);
  EXPECT_STREQ(BaseName(made), "Features.FeatureBuilder");
  // The first creation decides the base; asking for "Builder" now returns the class unchanged.
  EXPECT_EQ(JAM_create_class("Test.Later", "Builder"), made);
  EXPECT_STREQ(BaseName(made), "Features.FeatureBuilder");

  JAM_type_enum_s* e = JAM_lookup_or_create_enum("Test.Later.Kind", 4);
  EXPECT_EQ(JAM_lookup_or_create_enum("Test.Later.Kind", 4), e);
  JAM_add_enum_member(e, "One", 1);
  JAM_add_enum_member(e, "Two", 2);
  // Adding a member that is already there changes nothing: three calls, two members.
  JAM_add_enum_member(e, "One", 1);
  EXPECT_EQ(EnumMemberCount(e), 2);
  EXPECT_STREQ(EnumMemberName(e, 2), "Two");
  EXPECT_EQ(EnumMemberName(e, 3), nullptr);

  EXPECT_EQ(StructDoubles(JAM_lookup_struct("Point3d")), 3);
  EXPECT_EQ(StructDoubles(JAM_lookup_struct("Vector3d")), 3);
  EXPECT_EQ(StructDoubles(JAM_lookup_struct("Matrix3x3")), 9);
  // Unlike classes and enumerations, a structure that is not known is answered with null and not
  // created.
  EXPECT_EQ(JAM_lookup_struct("Point4d"), nullptr);

  JAM_type_class_s* t = JAM_lookup_or_create_template_class("SelectICurve", "SelectObject", "ICurve");
  EXPECT_EQ(JAM_lookup_or_create_template_class("SelectICurve", "SelectObject", "ICurve"), t);
  EXPECT_STREQ(BaseName(t), "SelectObject");
}

TEST(Declare, FileInitializersRunOnceAndTheCatalogueAnswersOutsideKeys) {
  // The counters live outside the test, so they are zeroed here to give the same counts when the
  // test is repeated.
  g_initialised = g_destroyed = 0;
  {
    FileInitializer file("Test.Initialised", &Initialise, &Destroy);
    EXPECT_EQ(g_initialised, 0);  // nothing is declared at load
    FileInitializer::Initialize("Test.Initialised");
    // The second call must find the work done and leave the counter at 1.
    FileInitializer::Initialize("Test.Initialised");
    EXPECT_EQ(g_initialised, 1);
    EXPECT_TRUE(FileInitializer::IsKnown("Test.Initialised"));
  }
  EXPECT_EQ(g_destroyed, 1);  // the manager runs the destroy function
  FileInitializer::Initialize("No.Such.Key");  // nothing, no failure
  FileInitializer::Initialize("DisplayableObject");
  // This lookup would create an empty enumeration if there were none, so the seven members are the
  // proof that the initializer above declared it.
  JAM_type_enum_s* font = JAM_lookup_or_create_enum("DisplayableObject.ObjectFont", 4);
  EXPECT_EQ(EnumMemberCount(font), 7);
  EXPECT_STREQ(EnumMemberName(font, 2), "Dashed");
  // The key need not be the name of the type it declares: "type" brings in CurveParameterType.
  FileInitializer::Initialize("type");
  EXPECT_STREQ(EnumMemberName(JAM_lookup_or_create_enum("CurveParameterType", 4), 2), "ThroughPoint");
  // IsDefined is asked because a lookup would itself create an entry for a missing name.
  for (const char* base : {"TaggedObject", "TransientObject", "Builder", "Features.FeatureBuilder", "Features.Feature",
                           "Features.CurveFeature", "TaggedObjectCollection"})
    EXPECT_TRUE(IsDefined(base)) << base;
}

TEST(Declare, UnregisteredInterfacesAnswerTheirStub) {
  auto* curves = static_cast<CurveCollection_Interface*>(ClassInitializer::GetUnjournalledInterface("CurveCollection"));
  // A caller gets an object it can call even when nothing is registered; the missing
  // implementation shows up as the error code of the method.
  ASSERT_NE(curves, nullptr);
  tag_t curve = 0;
  EXPECT_EQ(curves->CreateSmartCompositeCurve(0, 0, 1, 0.01, &curve), JAM_ERR_no_automation_class);
  EXPECT_FALSE(ClassInitializer::IsRegistered("Features.AOCS"));
}

TEST(Declare, TheTerminalOwnerListsNothingAndIgnoresWrites) {
  Vorn::Property::Owner* owner = PropertyMapper::OwnerOf("No.Owner");
  EXPECT_EQ(owner, PropertyMapper::TerminalOwner());
  Vorn::Property::List list;
  owner->GetAllProperties(nullptr, list);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(owner->GetOneProperty(nullptr, "Color"), nullptr);
  // The terminal owner is its own superclass owner. A walk up the chain has to stop by comparing
  // with it, since null does not mark the end.
  EXPECT_EQ(PropertyMapper::GetSuperclassOwner(owner), PropertyMapper::TerminalOwner());
}

TEST(Declare, PropertyNamesMatchWithoutCaseAndInTheirLowerForm) {
  // A name matches as a whole, in any case, or in its underscore form. A run of capitals stays
  // together, so WCSOption gives wcs_option. Underscores are not simply dropped, which is why
  // col_or fails for Color.
  const struct {
    const char* property;
    const char* asked;
    bool matches;
  } rows[] = {
      {"DatumName", "DatumName", true},  {"DatumName", "datum_name", true}, {"DatumName", "DATUMNAME", true},
      {"DatumName", "Datum_Name", true}, {"Color", "color", true},        {"Color", "COLOR", true},
      {"Color", "col_or", false},        {"LineFont", "line_font", true},  {"ResizeDuringUpdate", "resize_during_update", true},
      {"WCSOption", "wcs_option", true}, {"Layer", "Layers", false},
  };
  for (const auto& r : rows) EXPECT_EQ(PropertyNameMatches(r.property, r.asked), r.matches) << r.property << " " << r.asked;
}

}  // namespace

#include "probe_class.h"
#include "scribe/jam_journal.h"

namespace {

// The lambdas registered below capture nothing and reach the list through this function.
std::vector<std::pair<tag_t, bool>>& Initialised() {
  static std::vector<std::pair<tag_t, bool>> calls;
  return calls;
}

TEST(Declare, TraversalRunsEachChildsInitialisationOnceWithTheFlag) {
  JAMX_journal_clear();
  probe::DeclareParent(501, 502);
  JAM_register_initialisation_function("Test.Child", [](tag_t t, bool d) { Initialised().emplace_back(t, d); });
  // Test.Other is registered as well, so walking into the reference by mistake would show up as an
  // entry for 502.
  JAM_register_initialisation_function("Test.Other", [](tag_t t, bool d) { Initialised().emplace_back(t, d); });
  JAM_traverse_builder_objects(probe::ParentClass(), 500, true);
  EXPECT_EQ(Initialised(), (std::vector<std::pair<tag_t, bool>>{{501, true}}));
  // Without this the second comparison would still see the entry of the first walk.
  Initialised().clear();
  JAM_traverse_builder_objects(probe::ParentClass(), 500, false);
  EXPECT_EQ(Initialised(), (std::vector<std::pair<tag_t, bool>>{{501, false}}));
  // Reading the children through their getters journals nothing.
  EXPECT_EQ(JAMX_journal_count(), 0);
  EXPECT_EQ(Vorn::JAM::OpenDepth(), 0);
}

}  // namespace

namespace {

// The owner up the chain follows the registrations and declarations made
// after it was first asked for (the mapper keeps its answers).
TEST(PropertyMapperChain, AnswersFollowLaterOwnersAndDeclarations) {
  // Static, because the mapper keeps the addresses after the test has returned.
  static TaggedObjectPropertyOwner leaf, mid, base, other;
  JAM_create_class("Chain.Base", "Builder");
  JAM_create_class("Chain.Mid", "Chain.Base");
  PropertyMapper::RegisterPropertyOwner("Chain.Base", "Builder", &base);
  PropertyMapper::RegisterPropertyOwner("Chain.Leaf", "Chain.Mid", &leaf);
  EXPECT_EQ(PropertyMapper::GetSuperclassOwner(&leaf), &base);  // Chain.Mid has none: passed over
  // Asked twice so that the second answer can come from what the mapper kept.
  EXPECT_EQ(PropertyMapper::GetSuperclassOwner(&leaf), &base);
  // The kept answer for leaf is now out of date: the nearest owner above it is mid and no longer
  // base.
  PropertyMapper::RegisterPropertyOwner("Chain.Mid", "Chain.Base", &mid);
  EXPECT_EQ(PropertyMapper::GetSuperclassOwner(&leaf), &mid);
  EXPECT_EQ(PropertyMapper::GetSuperclassOwner(&mid), &base);
  // A superclass not declared yet ends the chain, until it is declared.
  PropertyMapper::RegisterPropertyOwner("Chain.Other", "Chain.Undeclared", &other);
  EXPECT_EQ(PropertyMapper::GetSuperclassOwner(&other), PropertyMapper::TerminalOwner());
  JAM_create_class("Chain.Undeclared", "Chain.Base");
  // Declaring the class was enough to change the answer. It has no owner itself, so the search
  // goes on to Chain.Base.
  EXPECT_EQ(PropertyMapper::GetSuperclassOwner(&other), &base);
  // An owner never registered is answered by the terminal owner.
  static TaggedObjectPropertyOwner stranger;
  EXPECT_EQ(PropertyMapper::GetSuperclassOwner(&stranger), PropertyMapper::TerminalOwner());
}

}  // namespace
