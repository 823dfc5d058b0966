// The older declaration forms: created and looked-up enumerations, class
// attributes, custom print functions and the creator registrar.

#include <gtest/gtest.h>

#include "scribe/jam.h"
#include "scribe/jam_legacy.h"

namespace {

using namespace Vorn::JAM;

// Checks that the older declaration calls work on the same entries as the newer ones: what one
// form creates, the other finds by name. CustomPrint has an empty body because the tests compare
// its address and do not need its output.
void CustomPrint(void*, const char*, int) {}

TEST(DeclareLegacy, CreatedEnumerationsAreFoundByName) {
  // The plain lookup creates nothing, so an unknown name gives null here, unlike with
  // JAM_lookup_or_create_enum.
  EXPECT_EQ(JAM_lookup_enum("Legacy.Probe.Mode"), nullptr);
  JAM_type_enum_s* e = JAM_create_enum("Legacy.Probe.Mode", 4);
  ASSERT_NE(e, nullptr);
  JAM_add_enum_member(e, "Rough", 0);
  JAM_add_enum_member(e, "Exact", 1);
  EXPECT_EQ(JAM_lookup_enum("Legacy.Probe.Mode"), e);
  EXPECT_EQ(JAM_create_enum("Legacy.Probe.Mode", 4), e);
  EXPECT_EQ(JAM_lookup_or_create_enum("Legacy.Probe.Mode", 4), e);
  EXPECT_EQ(EnumMemberCount(e), 2);
  EXPECT_STREQ(EnumMemberName(e, 1), "Exact");
}

TEST(DeclareLegacy, ClassAttributeIsKept) {
  JAM_type_class_s* cls = JAM_create_class("Legacy.Probe", "TransientObject");
  EXPECT_EQ(ClassAttribute(cls), 0);
  JAM_set_class_attribute(cls, 3);
  // Read back through a new lookup, which shows that the attribute is kept with the class.
  EXPECT_EQ(ClassAttribute(JAM_lookup_or_create_class("Legacy.Probe")), 3);
  // A null class is accepted; the test passes if the call returns.
  JAM_set_class_attribute(nullptr, 5);
}

TEST(DeclareLegacy, CustomPrintFunctionAndOption) {
  EXPECT_EQ(JAM_test_get_custom_print_fn("Legacy.Printed"), nullptr);
  EXPECT_EQ(JAM_test_get_custom_print_option("Legacy.Printed"), 0);
  JAM_test_register_custom_print_fn("Legacy.Printed", CustomPrint, 2);
  EXPECT_EQ(JAM_test_get_custom_print_fn("Legacy.Printed"), &CustomPrint);
  EXPECT_EQ(JAM_test_get_custom_print_option("Legacy.Printed"), 2);
  EXPECT_EQ(JAM_test_get_custom_print_fn("Legacy.Other"), nullptr);
  // Registering null takes the function away and sets the option back to 0.
  JAM_test_register_custom_print_fn("Legacy.Printed", nullptr, 0);
  EXPECT_EQ(JAM_test_get_custom_print_fn("Legacy.Printed"), nullptr);
  EXPECT_EQ(JAM_test_get_custom_print_option("Legacy.Printed"), 0);
}

TEST(DeclareLegacy, CreatorRegistrarRegistersOnce) {
  const int before = CreatorMethodCount();
  { CreatorRegistrar first("Legacy.Collection", "CreateProbe"); }
  // The first registrar is already destroyed, yet its entry remains, so this one adds nothing and
  // the count rises by one in all.
  CreatorRegistrar again("Legacy.Collection", "CreateProbe");
  EXPECT_TRUE(IsCreatorMethod("Legacy.Collection", "CreateProbe"));
  EXPECT_EQ(CreatorMethodCount(), before + 1);
}

}  // namespace
