// Class registration: identifiers, numbering rules, late bases, unregistering.

#include <gtest/gtest.h>

#include <vector>

#include "ft_classes.h"
#include "foundry/introspect.h"
#include "foundry/memory.h"

using namespace Vorn;
using OM::AttributeId;
using OM::ClassAttributeStruct;
using OM::ClassRegistrant;

namespace {

struct Rec {
  const char* name;
  uint32_t number;
  int32_t position;
  uint32_t flags;
  uint32_t type;
};

// One throw-away class: its own id variable, identifiers and table.
struct Probe {
  int id = 0;
  AttributeId ids[8];
  std::vector<ClassAttributeStruct> table;
  ClassRegistrant* registrant = nullptr;

  struct Blob : OM::SubObject {
    Blob(int m, void* c) : SubObject(m, c) {}
    double d[4];
    int i[4];
  };
  static OM::Object* Create(void* memory, int type, void* context) { return new (memory) Blob(type, context); }
  static size_t Size(void*) { return sizeof(Blob); }

  // Registers; returns the raised code (0 on success) and its text.
  int Register(const char* name, const char* schema, unsigned version, unsigned number, unsigned flags,
               const std::vector<Rec>& attrs, std::string* text = nullptr, const char* base = "Vorn::OM::SubObject") {
    table.clear();
    for (size_t k = 0; k < attrs.size(); ++k) {
      const Rec& r = attrs[k];
      table.push_back(ClassAttributeStruct{&id, &ids[k], r.name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                           0, -1, -1, r.number, 0, r.position, r.flags, 0, r.type, 0});
    }
    void* memory = Memory::CppMemory::allocate(sizeof(ClassRegistrant));
    try {
      registrant = new (memory) ClassRegistrant(name, 0, nullptr, &id, number, flags,
                                                static_cast<unsigned>(table.size()),
                                                table.empty() ? nullptr : table.data(), base, schema, 0, nullptr,
                                                version, Create, Size, nullptr, nullptr);
    } catch (const Error::Exception& e) {
      ClassRegistrant::operator delete(memory);
      if (text) *text = e.askText();
      return e.askCode();
    }
    return 0;
  }
  ~Probe() { ClassRegistrant::Destroy(registrant); }
};

}  // namespace

TEST(Registry, BuiltinsAndTestClassesAreNumbered) {
  RegisterTestClasses();
  EXPECT_GT(OM::SubObjectClassId, 0);
  EXPECT_EQ(OM_ask_parent_class(OM::SubObjectClassId), OM::MethodicObjectClassId);
  EXPECT_EQ(OM_ask_parent_class(OM::MethodicObjectClassId), OM::ObjectClassId);
  EXPECT_EQ(OM_ask_parent_class(OM::ObjectClassId), 0);
  EXPECT_GT(FT_ITEMClassId, 0);
  EXPECT_NE(FT_ITEMClassId, FT_PARTClassId);
  EXPECT_TRUE(FT_ITEM::valueAttId.IsValid());
  EXPECT_NE(FT_ITEM::valueAttId, FT_ITEM::pointAttId);
  EXPECT_TRUE(OM_IsSubClass(FT_ITEMClassId, OM::SubObjectClassId));
  EXPECT_TRUE(OM::IsSubClass(FT_ITEMClassId, FT_ITEMClassId));
  EXPECT_FALSE(OM_is_subclass(FT_ITEMClassId, OM::TaggedObjectClassId));
  EXPECT_EQ(OM_ask_class_id_of_name("Vorn::FT_ITEM"), FT_ITEMClassId);
  EXPECT_EQ(OM_ask_class_id_of_name("FT_ITEM"), FT_ITEMClassId);  // former name
  EXPECT_EQ(OM_ask_class_id_of_name("Vorn::NOPE"), 0);
  EXPECT_STREQ(OM_ask_class_name(FT_PARTClassId), "Vorn::FT_PART");
  EXPECT_EQ(ClassRegistrant::Name2AttributeId(FT_ITEMClassId, "flag", true), FT_ITEM::flagAttId);
  EXPECT_FALSE(ClassRegistrant::Name2AttributeId(FT_ITEMClassId, "nope", false).IsValid());
  EXPECT_EQ(CodeOf([] { ClassRegistrant::Name2AttributeId(FT_ITEMClassId, "nope", true); }),
            FOUNDRY_ERR_BAD_ATTRIBUTE);

  OM_class_info_t info;
  ASSERT_EQ(OM_ask_class_info(FT_ITEMClassId, &info), 0);
  EXPECT_STREQ(info.schema, "Vorn::FTEST");
  EXPECT_EQ(info.number, 200u);
  EXPECT_EQ(info.parentClassId, OM::SubObjectClassId);
  EXPECT_TRUE(info.hasSizeCallback);
  EXPECT_EQ(OM_ask_class_info(987654, &info), FOUNDRY_ERR_UNKNOWN_CLASS);
}

TEST(Registry, NumberingBreachesAreRefusedAndLeaveNoClass) {
  RegisterTestClasses();
  const uint32_t I = OM::AttTypeInt, D = OM::AttTypeDouble;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
  const int p0 = offsetof(Probe::Blob, i), p1 = offsetof(Probe::Blob, d);
#pragma GCC diagnostic pop
  struct Case {
    const char* what;
    const char* schema;
    unsigned version;
    unsigned number;
    unsigned flags;
    std::vector<Rec> attrs;
  };
  const std::vector<Case> cases = {
      {"class number taken in schema", "Vorn::FTEST", 3, 200, 0x200, {}},
      {"attribute number equals a class number", "Vorn::FTEST", 3, 900, 0x200, {{"a", 100, p0, 0, I}}},
      {"attribute number taken", "Vorn::FTEST", 3, 901, 0x200, {{"a", 211, p0, 0, I}}},
      {"two attributes share a number", "Vorn::BRK1", 1, 10, 0x200, {{"a", 11, p0, 0, I}, {"b", 11, p1, 0, D}}},
      {"second version of a schema", "Vorn::FTEST", 4, 902, 0x200, {}},
      {"transient flag without bit 31", "Vorn::BRK2", 1, 10, 0x1000, {}},
      {"bit 31 without transient flag", "Vorn::BRK3", 1, 0x80000000u, 0x200, {}},
      {"transient attribute with persistent number", "Vorn::BRK4", 1, 10, 0x200,
       {{"a", 11, p0, OM::AttFlagTransient, I}}},
      {"persistent attribute with transient number", "Vorn::BRK5", 1, 10, 0x200, {{"a", 0x80000000u, p0, 0, I}}},
      {"optional attribute with a member position", "Vorn::BRK6", 1, 10, 0x200,
       {{"a", 11, p0, OM::AttFlagOptional, I}}},
      {"member attribute after an optional one", "Vorn::BRK7", 1, 10, 0x200,
       {{"a", 11, -1, OM::AttFlagOptional, I}, {"b", 12, p0, 0, I}}},
      {"member outside the object", "Vorn::BRK8", 1, 10, 0x200, {{"a", 11, 4096, 0, I}}},
      {"two attributes of one name", "Vorn::BRK9", 1, 10, 0x200, {{"a", 11, p0, 0, I}, {"a", 12, p1, 0, D}}},
      {"unknown type code", "Vorn::BRK10", 1, 10, 0x200, {{"a", 11, p0, 0, 99}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Probe probe;
    std::string text;
    EXPECT_EQ(probe.Register("Vorn::FT_BREACH", c.schema, c.version, c.number, c.flags, c.attrs, &text),
              FOUNDRY_ERR_REGISTRATION);
    EXPECT_NE(text.find("Vorn::FT_BREACH"), std::string::npos) << text;
    EXPECT_EQ(probe.id, 0);
    EXPECT_EQ(OM_ask_class_id_of_name("Vorn::FT_BREACH"), 0);
    for (const AttributeId& id : probe.ids) EXPECT_FALSE(id.IsValid());
  }
  // The refused registrations left the schemas usable.
  Probe ok;
  EXPECT_EQ(ok.Register("Vorn::FT_FINE", "Vorn::FTEST", 3, 903, 0x200, {{"a", 904, p0, 0, I}}), 0);
  EXPECT_GT(ok.id, 0);
}

TEST(Registry, BaseResolvedWhenItArrivesLater) {
  Probe child, base;
  ASSERT_EQ(child.Register("Vorn::FT_LATE_CHILD", "Vorn::FTLATE", 1, 20, 0x200, {}, nullptr, "Vorn::FT_LATE_BASE"), 0);
  EXPECT_EQ(OM_ask_parent_class(child.id), 0);
  std::string text;
  EXPECT_EQ(CodeOf([&] { OM_create_object(child.id); }, &text), FOUNDRY_ERR_UNKNOWN_CLASS);
  EXPECT_NE(text.find("Vorn::FT_LATE_BASE"), std::string::npos);
  EXPECT_NE(text.find("Vorn::FT_LATE_CHILD"), std::string::npos);
  // The subclass test reports the missing base every time it is asked, and
  // answers once the base is there.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(CodeOf([&] { OM_IsSubClass(child.id, OM::SubObjectClassId); }), FOUNDRY_ERR_UNKNOWN_CLASS);
  ASSERT_EQ(base.Register("Vorn::FT_LATE_BASE", "Vorn::FTLATE", 1, 10, 0x200, {}), 0);
  EXPECT_EQ(OM_ask_parent_class(child.id), base.id);
  EXPECT_TRUE(OM_IsSubClass(child.id, OM::SubObjectClassId));
  EXPECT_TRUE(OM_IsSubClass(child.id, base.id));
  EXPECT_FALSE(OM_IsSubClass(base.id, child.id));
  OM::Object* o = OM_create_object(child.id);
  EXPECT_EQ(OM_ask_object_class(o), child.id);
  OM_delete_object(o);
}

// Subclass answers follow a base destroyed and registered again.
TEST(Registry, SubclassAnswersFollowADestroyedBase) {
  Probe child, base, again;
  ASSERT_EQ(base.Register("Vorn::FT_GONE_BASE", "Vorn::FTGONE", 1, 10, 0x200, {}), 0);
  ASSERT_EQ(child.Register("Vorn::FT_GONE_CHILD", "Vorn::FTGONE", 1, 20, 0x200, {}, nullptr, "Vorn::FT_GONE_BASE"), 0);
  const int base_id = base.id;
  EXPECT_TRUE(OM_IsSubClass(child.id, base_id));
  EXPECT_TRUE(OM_IsSubClass(child.id, OM::SubObjectClassId));
  ClassRegistrant::Destroy(base.registrant);
  base.registrant = nullptr;
  EXPECT_FALSE(OM_IsSubClass(child.id, base_id));
  EXPECT_EQ(CodeOf([&] { OM_IsSubClass(child.id, OM::SubObjectClassId); }), FOUNDRY_ERR_UNKNOWN_CLASS);
  ASSERT_EQ(again.Register("Vorn::FT_GONE_BASE", "Vorn::FTGONE", 1, 10, 0x200, {}), 0);
  EXPECT_TRUE(OM_IsSubClass(child.id, again.id));
  EXPECT_TRUE(OM_IsSubClass(child.id, OM::SubObjectClassId));
  EXPECT_FALSE(OM_IsSubClass(child.id, base_id));
}

namespace {
std::vector<int> g_reasons;
void RecordReason(OM::ClassConstructorCallReason reason) { g_reasons.push_back(reason); }
}  // namespace

TEST(Registry, ClassConstructorRunsOnceWithReasonZeroAndDestroyUnregisters) {
  int before = OM_ask_destroyed_class_count();
  {
    Probe probe;
    ASSERT_EQ(probe.Register("Vorn::FT_CTOR", "Vorn::FTCTOR", 1, 10, 0x200, {}), 0);
    g_reasons.clear();
    probe.registrant->SetClassConstructor(RecordReason);
    EXPECT_EQ(g_reasons, std::vector<int>{0});
    OM_class_info_t info;
    ASSERT_EQ(OM_ask_class_info(probe.id, &info), 0);
    EXPECT_TRUE(info.hasClassConstructor);
    ClassRegistrant::Destroy(probe.registrant);
    probe.registrant = nullptr;
    EXPECT_EQ(probe.id, 0);
    EXPECT_EQ(OM_ask_class_id_of_name("Vorn::FT_CTOR"), 0);
  }
  ASSERT_EQ(OM_ask_destroyed_class_count(), before + 1);
  EXPECT_STREQ(OM_ask_nth_destroyed_class(before), "Vorn::FT_CTOR");
  // The name and numbers are free again.
  Probe again;
  EXPECT_EQ(again.Register("Vorn::FT_CTOR", "Vorn::FTCTOR", 2, 10, 0x200, {}), 0);
}

TEST(Registry, AbstractClassIsRefused) {
  RegisterTestClasses();
  std::string text;
  EXPECT_EQ(CodeOf([] { OM_create_object(FT_ABSTRACTClassId); }, &text), FOUNDRY_ERR_ABSTRACT_CLASS);
  EXPECT_NE(text.find("Vorn::FT_ABSTRACT"), std::string::npos);
  EXPECT_EQ(CodeOf([] { OM_create_object(OM::TaggedObjectClassId); }), FOUNDRY_ERR_ABSTRACT_CLASS);
  EXPECT_EQ(CodeOf([] { OM_create_object(123456); }), FOUNDRY_ERR_UNKNOWN_CLASS);
}
