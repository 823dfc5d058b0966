// Generated accessors: element writes of variable and fixed arrays, arrays
// of triples and point members, with their bounds and undo logging.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundry/errors.h"
#include "foundry/journal.h"
#include "foundry/om.h"
#include "probe_log.h"
#include "vorn/PROBE_ARRAYS.h"
#include "vorn/PROBE_BASE_PARMS.h"

// Counts the undo logs the generated code asks for; the object manager's own
// function still does the work.
int g_logCalls = 0;

namespace Vorn {
namespace OM {
// Has the same signature and namespace as the library's function, so calls resolved by the dynamic
// linker reach this definition first, which counts and then forwards.
void OM__log(Object* object) {
  using Log = void (*)(Object*);
  // RTLD_NEXT skips this definition; a plain lookup could find it again and recurse without end.
  // The mangled name must match the signature exactly, as dlsym knows nothing of C++ overloads.
  // The static keeps the lookup to one.
  static Log real = reinterpret_cast<Log>(dlsym(RTLD_NEXT, "_ZN4Vorn2OM7OM__logEPNS0_6ObjectE"));
  ++g_logCalls;
  real(object);
}
}  // namespace OM
}  // namespace Vorn

namespace {

using Vorn::PROBE_ARRAYS;

// Runs f and answers the text of the index error it raised, or "" when it
// raised none.
std::string IndexErrorOf(const std::function<void()>& f) {
  // Other exception types are not caught and fail the test. The error code is checked here, so
  // callers need to compare only the text.
  try {
    f();
  } catch (const Vorn::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), FOUNDRY_ERR_INDEX_RANGE) << e.askText();
    return e.askText();
  }
  return "";
}

// Gives each test two fresh objects of the same class: one to write to and one to serve as the
// target of references.
class AccessorTest : public testing::Test {
 protected:
  void SetUp() override {
    object = Vorn::PROBE_ARRAYSFactory::Create(4);
    other = Vorn::PROBE_ARRAYSFactory::Create(5);
    ASSERT_NE(object, nullptr);
  }
  void TearDown() override {
    OM_delete_object(object);
    OM_delete_object(other);
  }
  // The new object has no owner yet. The tests attach it to a probe object and do not delete it
  // themselves.
  Vorn::OM::Object* NewParms() {
    return Vorn::OM::ObjectFactory::CreateObject(Vorn::PROBE_BASE_PARMSClassId, 1, nullptr);
  }
  PROBE_ARRAYS* object = nullptr;
  PROBE_ARRAYS* other = nullptr;
};

TEST_F(AccessorTest, FactoryCreatesTheClassAndRunsItsInitMethod) {
  EXPECT_EQ(object->GetClassId(), Vorn::PROBE_ARRAYSClassId);
  // SetUp creates the second object last, with 5, so that is the level left in the log.
  EXPECT_EQ(probe::lastInitLevel(), 5);
}

// One variable array of references and how to write one element of it.
struct VariableArray {
  const char* name;
  // Kept as an address and read only in the test body, so building the table during static
  // initialisation does not need the id to be set yet.
  Vorn::OM::AttributeId* attribute;
  // Writes element i with a fresh value that the fixture can create.
  std::function<void(AccessorTest*, PROBE_ARRAYS*, int)> write;
};

// Found by googletest through the argument's namespace; without it a failing case would show the
// struct's raw bytes.
void PrintTo(const VariableArray& array, std::ostream* os) { *os << array.name; }

class VariableArrayTest : public AccessorTest, public testing::WithParamInterface<VariableArray> {};

// The length runs 0, 1, 2 and stays at 2. An index equal to the length appends, a smaller one
// overwrites, and a larger or negative one raises. That is why the refused index is 3: with two
// elements stored, 2 would still be accepted.
TEST_P(VariableArrayTest, ElementWriteAppendsAtTheEndAndRefusesBeyond) {
  const VariableArray& array = GetParam();
  Vorn::OM::AttributeId attribute = *array.attribute;
  // Element 0 of an array without storage creates it.
  EXPECT_EQ(OM_vask_array_length(object, attribute), 0);
  array.write(this, object, 0);
  EXPECT_EQ(OM_vask_array_length(object, attribute), 1);
  array.write(this, object, 1);
  EXPECT_EQ(OM_vask_array_length(object, attribute), 2);
  // Overwriting keeps the length.
  array.write(this, object, 0);
  EXPECT_EQ(OM_vask_array_length(object, attribute), 2);
  // n + 1 and negative indices raise and change nothing.
  EXPECT_EQ(IndexErrorOf([&] { array.write(this, object, 3); }), "index 3 out of range (0, -1)");
  EXPECT_EQ(IndexErrorOf([&] { array.write(this, object, -1); }), "index -1 out of range (0, -1)");
  EXPECT_EQ(OM_vask_array_length(object, attribute), 2);
}

const VariableArray kVariableArrays[] = {
    {"OneWayTags", &PROBE_ARRAYS::itemsAttId,
     [](AccessorTest*, PROBE_ARRAYS* o, int i) { o->SetItem(i, o->GetTag()); }},
    {"OwnedPointers", &PROBE_ARRAYS::childrenAttId,
     [](AccessorTest* t, PROBE_ARRAYS* o, int i) {
       Vorn::OM::Object* child = Vorn::OM::ObjectFactory::CreateObject(Vorn::PROBE_BASE_PARMSClassId, 1, nullptr);
       o->SetChild(i, child);
       // A refused write leaves the new object unowned.
       if (OM_ask_owner(child) == nullptr) OM_delete_object(child);
       (void)t;
     }},
    {"OneWayPointers", &PROBE_ARRAYS::linksAttId, [](AccessorTest*, PROBE_ARRAYS* o, int i) { o->SetLink(i, o); }},
    {"TwoWayPointers", &PROBE_ARRAYS::partnersAttId,
     [](AccessorTest*, PROBE_ARRAYS* o, int i) { o->SetPartner(i, o); }},
};

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, VariableArrayTest, testing::ValuesIn(kVariableArrays),
                         [](const testing::TestParamInfo<VariableArray>& p) { return std::string(p.param.name); });

// Values are read back through the object manager and not through generated getters, so a setter
// and getter sharing the same mistake could not hide it. The owned child must also name the object
// as its owner, which a plain link does not establish.
TEST_F(AccessorTest, ElementWritesStoreThroughTheObjectManager) {
  object->SetItem(0, other->GetTag());
  Vorn::OM::Object* child = NewParms();
  object->SetChild(0, child);
  object->SetLink(0, other);
  object->SetPartner(0, other);
  EXPECT_EQ(OM_ask_tag_elem(object, PROBE_ARRAYS::itemsAttId, 0), other->GetTag());
  EXPECT_EQ(OM_ask_pointer_elem(object, PROBE_ARRAYS::childrenAttId, 0), child);
  EXPECT_EQ(OM_ask_owner(child), object);
  EXPECT_EQ(OM_ask_pointer_elem(object, PROBE_ARRAYS::linksAttId, 0), other);
  EXPECT_EQ(OM_ask_pointer_elem(object, PROBE_ARRAYS::partnersAttId, 0), other);
}

TEST_F(AccessorTest, LengthSetterSizesTheArray) {
  object->SetNumItems(3);
  EXPECT_EQ(OM_vask_array_length(object, PROBE_ARRAYS::itemsAttId), 3);
  // Arrays of triples are sized in doubles.
  object->SetPointsCount(2);
  EXPECT_EQ(OM_vask_array_length(object, PROBE_ARRAYS::pointsAttId), 6);
}

// Four elements exist from the start, so 0 to 3 are valid and nothing can be appended: index 4,
// equal to the length, is refused here. The error text then carries the real limit 4 instead of
// the -1 seen for variable arrays.
TEST_F(AccessorTest, FixedArrayElementChecksItsBounds) {
  for (int i = 0; i < 4; ++i) object->SetCornerAt(i, other->GetTag());
  EXPECT_EQ(OM_ask_tag_elem(object, PROBE_ARRAYS::cornersAttId, 3), other->GetTag());
  EXPECT_EQ(IndexErrorOf([&] { object->SetCornerAt(4, 0); }), "index 4 out of range (0, 4)");
  EXPECT_EQ(IndexErrorOf([&] { object->SetCornerAt(-1, 0); }), "index -1 out of range (0, 4)");
  EXPECT_EQ(OM_ask_tag_elem(object, PROBE_ARRAYS::cornersAttId, 3), other->GetTag());
}

TEST_F(AccessorTest, ReferenceAndSubObjectSetters) {
  object->SetTarget(other->GetTag());
  EXPECT_EQ(OM_ask_tag(object, PROBE_ARRAYS::targetAttId), other->GetTag());
  Vorn::OM::Object* parms = NewParms();
  object->SetOwned(parms);
  EXPECT_EQ(OM_ask_pointer(object, PROBE_ARRAYS::ownedAttId), parms);
  EXPECT_EQ(OM_ask_owner(parms), object);
  // Zero clears the reference.
  object->SetTarget(0);
  EXPECT_EQ(OM_ask_tag(object, PROBE_ARRAYS::targetAttId), 0u);
}

// Two points occupy six doubles. Reading needs an existing triple, so index 2 already fails,
// whereas writing there would append; the refused write therefore uses 3.
TEST_F(AccessorTest, TriplesAppendAndReadBack) {
  object->SetPoint(0, {1, 2, 3});
  object->SetPoint(1, {4, 5, 6});
  EXPECT_EQ(OM_vask_array_length(object, PROBE_ARRAYS::pointsAttId), 6);
  object->SetPoint(0, {7, 8, 9});
  EXPECT_EQ(OM_vask_array_length(object, PROBE_ARRAYS::pointsAttId), 6);
  Vorn::Math::Point3 p;
  object->GetPoint(0, &p);
  EXPECT_EQ(p.x, 7);
  EXPECT_EQ(p.z, 9);
  object->GetPoint(1, &p);
  EXPECT_EQ(p.y, 5);
  EXPECT_EQ(IndexErrorOf([&] { object->SetPoint(3, {}); }), "index 3 out of range (0, -1)");
  EXPECT_EQ(IndexErrorOf([&] { object->GetPoint(2, &p); }), "index 2 out of range (0, -1)");
  EXPECT_EQ(IndexErrorOf([&] { object->GetPoint(-1, &p); }), "index -1 out of range (0, -1)");
  EXPECT_EQ(OM_vask_array_length(object, PROBE_ARRAYS::pointsAttId), 6);
}

TEST_F(AccessorTest, TripleIndicesNearTheIntegerLimitAreRefused) {
  // 3 * index would wrap around for these; the check works in whole triples.
  object->SetPoint(0, {1, 2, 3});
  Vorn::Math::Point3 p;
  // In 32 bits 3 * 0x55555556 wraps to 2, which would look like a valid offset into the three
  // doubles stored. The second value is the largest int.
  for (int index : {0x55555556, 0x7FFFFFFF}) {
    EXPECT_NE(IndexErrorOf([&] { object->GetPoint(index, &p); }), "") << index;
    EXPECT_NE(IndexErrorOf([&] { object->SetPoint(index, {}); }), "") << index;
  }
  EXPECT_EQ(OM_vask_array_length(object, PROBE_ARRAYS::pointsAttId), 3);
}

TEST_F(AccessorTest, PointMemberWritesAreUndoneWithTheirMark) {
  // Written before the mark, so this is the state the rollback must bring back.
  object->SetOrigin({1, 2, 3});
  int mark = 0;
  ASSERT_EQ(OM_journal_set_mark(&mark), 0);
  object->SetOrigin({4, 5, 6});
  object->SetPoint(0, {7, 8, 9});
  Vorn::Math::Point3 p;
  object->GetOrigin(&p);
  EXPECT_EQ(p.x, 4);
  // Undoes both later writes: the origin returns to 1, 2, 3 and the array created by SetPoint is
  // empty again.
  ASSERT_EQ(OM_journal_goto_mark(mark), 0);
  object->GetOrigin(&p);
  EXPECT_EQ(p.x, 1);
  EXPECT_EQ(p.y, 2);
  EXPECT_EQ(p.z, 3);
  EXPECT_EQ(OM_vask_array_length(object, PROBE_ARRAYS::pointsAttId), 0);
  // Going back to a mark does not remove it, so it is deleted here and does not reach into the
  // next test.
  ASSERT_EQ(OM_journal_delete_mark(mark), 0);
}

// An object needs only one undo record per mark. The first write logs it and sets the flag; later
// writes see the flag and skip the log call.
TEST_F(AccessorTest, PointSetOnALoggedObjectDoesNotLogAgain) {
  int mark = 0;
  ASSERT_EQ(OM_journal_set_mark(&mark), 0);
  EXPECT_EQ(object->GetOmFlags() & Vorn::OM::ObjectFlagLogged, 0u);
  object->SetOrigin({1, 1, 1});
  EXPECT_NE(object->GetOmFlags() & Vorn::OM::ObjectFlagLogged, 0u);
  // The counter is global and has already counted the first write, so it is cleared to measure the
  // second one alone.
  g_logCalls = 0;
  object->SetOrigin({2, 2, 2});
  EXPECT_EQ(g_logCalls, 0);
  Vorn::Math::Point3 p;
  object->GetOrigin(&p);
  EXPECT_EQ(p.y, 2);
  ASSERT_EQ(OM_journal_delete_mark(mark), 0);
  // After the mark is gone the object is no longer logged: the next write logs it.
  ASSERT_EQ(OM_journal_set_mark(&mark), 0);
  g_logCalls = 0;
  object->SetOrigin({3, 3, 3});
  // Exactly one call shows that the flag was cleared with the old mark and that the new mark gets
  // its own record.
  EXPECT_EQ(g_logCalls, 1);
  ASSERT_EQ(OM_journal_delete_mark(mark), 0);
}

}  // namespace
