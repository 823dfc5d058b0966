// Feature method table: registration by class, lookup through the class
// hierarchy, dispatch by the class of a record's parameters.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <new>
#include <string>

#include "featurebase/builders.h"
#include "featurebase/feature_parms.h"
#include "featurebase/fmi.h"
#include "featurebase/fmi_introspect.h"
#include "foundry/memory.h"
#include "foundry/om.h"

namespace {

// Checks that a method or attribute set for a class is found by walking up the class hierarchy
// from the class of a record's parameters. Register adds small classes to the object manager,
// RecordOf builds an object that holds parameters of a chosen class, and the FMI_invoke functions
// dispatch on it. The method table lasts for the whole process and is not reset between tests, so
// a new test should take a method kind that the others leave alone, or count from the current
// state as the registration test does.
int BaseParmsClassId = 0;
int DerivedParmsClassId = 0;
int LateParmsClassId = 0;
int RecordClassId = 0;

class BaseParms : public Vorn::FEATURE_PARMS {
 public:
  BaseParms(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
  // The object is built in place in memory that the caller supplies, as large as Size reports;
  // null memory gives a null object.
  static Vorn::OM::Object* Create(void* memory, int memoryType, void* context) {
    return memory ? new (memory) BaseParms(memoryType, context) : nullptr;
  }
  static size_t Size(void*) { return sizeof(BaseParms); }
};

class DerivedParms : public BaseParms {
 public:
  DerivedParms(int memoryType, void* context) : BaseParms(memoryType, context) {}
  // A subclass needs its own Create and Size, since the inherited ones would build a plain
  // BaseParms.
  static Vorn::OM::Object* Create(void* memory, int memoryType, void* context) {
    return memory ? new (memory) DerivedParms(memoryType, context) : nullptr;
  }
  static size_t Size(void*) { return sizeof(DerivedParms); }
};

// Stands in for a feature record: an object owning its parameters in "parms".
class Record : public Vorn::OM::TaggedObject {
 public:
  Record(int memoryType, void* context) : TaggedObject(memoryType, context) {}
  static Vorn::OM::Object* Create(void* memory, int memoryType, void* context) {
    return memory ? new (memory) Record(memoryType, context) : nullptr;
  }
  static size_t Size(void*) { return sizeof(Record); }
  // Registration fills this in through the attribute table below; RecordOf needs it to set the
  // parameters.
  static Vorn::OM::AttributeId parmsAttId;
  Vorn::OM::Object* parms;
};
Vorn::OM::AttributeId Record::parmsAttId;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// Ties "parms" to its byte offset in Record. The owned flag makes the parameters part of the
// record's lifetime, so deleting the record deletes them as well.
const Vorn::OM::ClassAttributeStruct kRecordAttributes[] = {
    {&RecordClassId, &Record::parmsAttId, "parms", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, -1, -1,
     301, 0, static_cast<int32_t>(offsetof(Record, parms)), Vorn::OM::AttFlagOwned, 0, Vorn::OM::AttTypePointer, 0},
};
#pragma GCC diagnostic pop

const char* const kSchemaNames[] = {"FB_TEST", "Vorn::FB_TEST"};

// The registrant is built in allocated memory and stays for the rest of the process, as the class
// does. The new class's id is written through classId, which is zero until then.
void Register(const char* name, int* classId, unsigned number, unsigned flags, const char* base,
              Vorn::OM::CreateCallback create, Vorn::OM::SizeCallback size, unsigned count = 0,
              const Vorn::OM::ClassAttributeStruct* attributes = nullptr) {
  void* memory = Vorn::Memory::CppMemory::allocate(sizeof(Vorn::OM::ClassRegistrant));
  new (memory) Vorn::OM::ClassRegistrant(name, 0, nullptr, classId, number, flags, count, attributes, base,
                                         "Vorn::FB_TEST", 2, kSchemaNames, 1, create, size, nullptr, nullptr);
}

// Registers the test classes once; the late class is registered by its test.
struct Classes {
  Classes() {
    // The base is registered first because the derived class refers to it by name.
    Register("Vorn::FB_BASE_PARMS", &BaseParmsClassId, 100, Vorn::OM::ClassFlagSubObject, "Vorn::FEATURE_PARMS",
             &BaseParms::Create, &BaseParms::Size);
    Register("Vorn::FB_DERIVED_PARMS", &DerivedParmsClassId, 200, Vorn::OM::ClassFlagSubObject,
             "Vorn::FB_BASE_PARMS", &DerivedParms::Create, &DerivedParms::Size);
    Register("Vorn::FB_RECORD", &RecordClassId, 300, 0, "Vorn::OM::TaggedObject", &Record::Create, &Record::Size, 1,
             kRecordAttributes);
  }
};
// Built during static initialisation, so the classes exist before a test runs. It has to stay
// below Record::parmsAttId, because objects in one source file are initialised in the order of
// their definition.
const Classes g_classes;

// A record whose parameters are of the given class.
struct RecordOf {
  explicit RecordOf(int parmsClassId) {
    object = Vorn::OM::ObjectFactory::CreateObject(RecordClassId, 1, nullptr);
    // From here on the record owns the parameters, so the destructor deletes just the record.
    OM_set_pointer(object, Record::parmsAttId, Vorn::OM::ObjectFactory::CreateObject(parmsClassId, 1, nullptr));
  }
  ~RecordOf() { OM_delete_object(object); }
  // The cast merely satisfies the parameter type of the FMI calls. The object is still a Record,
  // so members of FEATURE_RECORD must not be read through this pointer.
  Vorn::FEATURE_RECORD* get() const { return reinterpret_cast<Vorn::FEATURE_RECORD*>(object); }
  Vorn::OM::Object* object;
};

// Names the delete method that ran last; a test clears it to prove that none ran.
std::string g_called;

// The name is allocated for the caller, and NameOf releases it with SM_free.
int AskNameBase(Vorn::FEATURE_RECORD*, char** name) {
  *name = SM_string_copy("BASE");
  return 0;
}
int AskNameDerived(Vorn::FEATURE_RECORD*, char** name) {
  *name = SM_string_copy("DERIVED");
  return 0;
}
std::string NameOf(Vorn::FEATURE_RECORD* record) {
  char* name = nullptr;
  EXPECT_EQ(FMI_invoke_ask_name(record, &name), 0);
  // A name left null shows that no registered method answered; the text "(none)" keeps that apart
  // from an empty name.
  std::string text = name ? name : "(none)";
  SM_free(name);
  return text;
}

// The steps depend on their order: each lookup is checked before the next registration changes its
// answer.
TEST(MethodTable, MethodOfABaseReachesSubclassesUntilOneRegistersItsOwn) {
  RecordOf derived(DerivedParmsClassId), base(BaseParmsClassId);
  EXPECT_EQ(NameOf(derived.get()), "(none)");  // the generic behaviour
  FMI_set_ask_name(BaseParmsClassId, &AskNameBase);
  EXPECT_EQ(NameOf(derived.get()), "BASE");
  FMI_set_ask_name(DerivedParmsClassId, &AskNameDerived);
  EXPECT_EQ(NameOf(derived.get()), "DERIVED");
  // The method of the subclass does not leak upwards to records of the base.
  EXPECT_EQ(NameOf(base.get()), "BASE");
}

int DeleteBase(Vorn::FEATURE_RECORD*) {
  g_called = "base";
  return 0;
}
int DeleteDerived(Vorn::FEATURE_RECORD*) {
  g_called = "derived";
  return 671254;  // codes pass through unchanged
}

TEST(MethodTable, AsClassStartsTheWalkAtTheGivenClass) {
  RecordOf record(DerivedParmsClassId);
  FMI_set_delete(BaseParmsClassId, &DeleteBase);
  FMI_set_delete(DerivedParmsClassId, &DeleteDerived);
  EXPECT_EQ(FMI_invoke_delete(record.get()), 671254);
  EXPECT_EQ(g_called, "derived");
  // The record is the same, but the walk starts at the base, so the method of its own class is
  // passed over.
  EXPECT_EQ(FMI_invoke_delete_as_class(record.get(), BaseParmsClassId), 0);
  EXPECT_EQ(g_called, "base");
  // Above every registered class the generic behaviour answers.
  g_called.clear();
  // The walk goes upwards only, so starting at FEATURE_PARMS it does not meet the methods of the
  // two classes below.
  EXPECT_EQ(FMI_invoke_delete_as_class(record.get(), Vorn::FEATURE_PARMSClassId), 0);
  EXPECT_EQ(g_called, "");
}

// The different results 1 and 2 tell which of the two registrations was called.
int HighlightFirst(Vorn::FEATURE_RECORD*, bool) { return 1; }
int HighlightSecond(Vorn::FEATURE_RECORD*, bool) { return 2; }

TEST(MethodTable, LastRegistrationWinsAndEveryCallIsRecorded) {
  RecordOf record(BaseParmsClassId);
  // Other registrations may already be in the table, so the test counts from here.
  int before = FMI_ask_registration_count();
  FMI_set_highlight(BaseParmsClassId, &HighlightFirst);
  FMI_set_highlight(BaseParmsClassId, &HighlightSecond);
  FMA_set_can_be_moved(BaseParmsClassId, true);
  EXPECT_EQ(FMI_invoke_highlight(record.get(), true), 2);
  // The replaced highlight method still counts: two highlight calls and one attribute call make
  // three.
  ASSERT_EQ(FMI_ask_registration_count(), before + 3);
  const char* setter = nullptr;
  int classId = 0;
  ASSERT_EQ(FMI_ask_nth_registration(before + 2, &setter, &classId), 0);
  EXPECT_STREQ(setter, "FMA_set_can_be_moved");
  EXPECT_EQ(classId, BaseParmsClassId);
  // Numbering starts at 0, so before + 2 is the newest entry and before + 3 is one past the end.
  EXPECT_EQ(FMI_ask_nth_registration(before + 3, &setter, &classId), -1);
}

TEST(MethodTable, AttributesAreInheritedLikeMethods) {
  bool value = false;
  // The result says whether a class on the way up has the attribute; the value comes back
  // separately.
  EXPECT_EQ(FMA_ask_attribute("without_kv_tag", DerivedParmsClassId, &value), 0);
  FMA_set_without_kv_tag(BaseParmsClassId, true);
  EXPECT_EQ(FMA_ask_attribute("without_kv_tag", DerivedParmsClassId, &value), 1);
  EXPECT_TRUE(value);
  FMA_set_without_kv_tag(DerivedParmsClassId, false);
  // A registered false is an answer too: it is found, giving 1, and hides the true of the base.
  EXPECT_EQ(FMA_ask_attribute("without_kv_tag", DerivedParmsClassId, &value), 1);
  EXPECT_FALSE(value);
  EXPECT_EQ(FMA_ask_attribute("no_such_attribute", DerivedParmsClassId, &value), 0);
}

int CheckCallback(Vorn::FEATURE_RECORD*, Vorn::OM::OM_check_control_s*) { return 5; }

TEST(MethodTable, RegistrationBeforeTheClassExists) {
  // An identifier the object manager does not know is accepted and kept.
  const int unknown = 1 << 29;
  // Makes sure that the identifier really is unknown, or the test would prove nothing.
  ASSERT_EQ(OM_ask_class_name(unknown), nullptr);
  FMI_set_check(unknown, &CheckCallback);
  int owner = 0;
  // Callbacks of different signatures are kept as one general function type, so the expected one
  // is cast to compare. The owner is the class at which the method was found.
  EXPECT_EQ(FMI_ask_callback("check", unknown, &owner), reinterpret_cast<FMI_callback_t>(&CheckCallback));
  EXPECT_EQ(owner, unknown);

  // A class registered after its base's method reaches that method.
  FMI_set_check(BaseParmsClassId, &CheckCallback);
  // The method is set before this class exists, so the lookup has to work with the hierarchy as it
  // stands at the time of the call. The class adds no members and borrows Create and Size from its
  // base.
  Register("Vorn::FB_LATE_PARMS", &LateParmsClassId, 400, Vorn::OM::ClassFlagSubObject, "Vorn::FB_BASE_PARMS",
           &BaseParms::Create, &BaseParms::Size);
  ASSERT_NE(LateParmsClassId, 0);
  RecordOf record(LateParmsClassId);
  EXPECT_EQ(FMI_invoke_check(record.get(), nullptr), 5);
}

TEST(MethodTable, GenericBehaviourLeavesOutputsEmpty) {
  RecordOf record(DerivedParmsClassId);
  // Both pointers and the count start as junk, so the empty values below must have been written by
  // the call.
  Vorn::EXP_expression** exps = reinterpret_cast<Vorn::EXP_expression**>(&record);
  char** names = reinterpret_cast<char**>(&record);
  int count = 9;
  EXPECT_EQ(FMI_invoke_ask_exps_as_class(record.get(), DerivedParmsClassId, &exps, &names, &count), 0);
  EXPECT_EQ(exps, nullptr);
  EXPECT_EQ(names, nullptr);
  EXPECT_EQ(count, 0);
  // A null record or one without parameters dispatches to the generic part too.
  char* name = reinterpret_cast<char*>(&record);
  // With no record there is no class to start from, yet the output is still set to null and the
  // call succeeds.
  EXPECT_EQ(FMI_invoke_ask_name(nullptr, &name), 0);
  EXPECT_EQ(name, nullptr);
}

TEST(FeatureCoreClasses, RegisteredWithTheObjectManager) {
  struct Row {
    const char* name;
    int* classId;
    const char* parent;
  };
  const Row rows[] = {
      {"Vorn::FEATURE_PARMS", &Vorn::FEATURE_PARMSClassId, "Vorn::OM::SubObject"},
      {"Vorn::JAX_BASE_BUILDER", &Vorn::JAX_BASE_BUILDERClassId, "Vorn::OM::TaggedObject"},
      {"Vorn::JAX_BUILDER", &Vorn::JAX_BUILDERClassId, "Vorn::JAX_BASE_BUILDER"},
      {"Vorn::JAX_FEAT_BUILDER", &Vorn::JAX_FEAT_BUILDERClassId, "Vorn::JAX_BUILDER"},
  };
  for (const Row& row : rows) {
    EXPECT_NE(*row.classId, 0) << row.name;
    EXPECT_EQ(OM_ask_class_id_of_name(row.name), *row.classId) << row.name;
    // Comparing parents by id confirms each link of the chain, from the feature builder up to
    // TaggedObject.
    EXPECT_EQ(OM_ask_parent_class(*row.classId), OM_ask_class_id_of_name(row.parent)) << row.name;
  }
  // The parameter base can be created; the builder bases are abstract.
  Vorn::OM::Object* parms = Vorn::OM::ObjectFactory::CreateObject(Vorn::FEATURE_PARMSClassId, 1, nullptr);
  // The factory returns the general object type; the cast proves that a real FEATURE_PARMS was
  // built.
  auto* typed = dynamic_cast<Vorn::FEATURE_PARMS*>(parms);
  ASSERT_NE(typed, nullptr);
  // The prefix belongs to the caller and is released below.
  char* prefix = typed->ask_name_prefix();
  EXPECT_STREQ(prefix, "Feature");
  SM_free(prefix);
  OM_delete_object(parms);
}

}  // namespace
