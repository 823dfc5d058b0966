/*
 * Registers two small classes with the object model and gives each document test a part of its
 * own. RegisterClasses builds the attribute tables and passes them to Make, which constructs the
 * registrants with the Create and Size callbacks of the classes. The class and attribute ids are
 * shared statics, and MakeNode and the tests use them to create objects and write attributes, so
 * registration has to come first. SetUp keeps that order, and TearDown flushes pending deletions
 * before it checks what the test left behind.
 */
#include "doc_fixture.h"

#include <new>

#include "document/update.h"
#include "foundry/memory.h"
#include "ledger/undo.h"

namespace Vorn {

// Both ids start at 0 and their addresses go to the registrants. ThisClassId in each class is a
// reference to the same integer, so the two names can't disagree.
int DT_NODEClassId = 0;
int DT_PARMSClassId = 0;
int& DT_NODE::ThisClassId = DT_NODEClassId;
int& DT_PARMS::ThisClassId = DT_PARMSClassId;
OM::AttributeId DT_NODE::orderAttId, DT_NODE::parentsAttId, DT_NODE::expAttId;
OM::AttributeId DT_PARMS::baseAttId, DT_PARMS::dxAttId;

// Placement new must not run on null memory, so a failed allocation is passed back as null.
OM::Object* DT_NODE::Create(void* memory, int type, void* context) {
  return memory ? new (memory) DT_NODE(type, context) : nullptr;
}
OM::Object* DT_PARMS::Create(void* memory, int type, void* context) {
  return memory ? new (memory) DT_PARMS(type, context) : nullptr;
}

}  // namespace Vorn

namespace doctest {

using namespace Vorn;

namespace {

// The value type takes the low 16 bits of the packed word and the count the high 16: a count of 1
// adds 65536 to the type, and a count of 0 leaves the type alone.
OM::ClassAttributeStruct Att(int* cls, OM::AttributeId* id, const char* name, uint32_t number, int32_t position,
                             uint32_t flags, uint32_t type, uint32_t count) {
  return OM::ClassAttributeStruct{cls,     id,      name,    nullptr,  nullptr, nullptr, nullptr, nullptr, nullptr, 0,
                                  -1,      -1,      number,  0,        position, flags,  0,       type | (count << 16),
                                  0};
}

const char* const kSchema[] = {"DTEST", "Vorn::DTEST"};

// The count must equal the number of entries in atts, 3 for the nodes and 2 for the parameters.
// The registrant is not deleted here, so it stays for the rest of the process.
void Make(const char* name, int* id, unsigned number, unsigned flags, unsigned count,
          const OM::ClassAttributeStruct* atts, const char* base, OM::CreateCallback create, OM::SizeCallback size) {
  void* memory = Memory::CppMemory::allocate(sizeof(OM::ClassRegistrant));
  new (memory) OM::ClassRegistrant(name, 0, nullptr, id, number, flags, count, atts, base, "Vorn::DTEST", 2, kSchema,
                                   1, create, size, nullptr, nullptr);
}

}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// SetUp calls this for every test, but the flag lets only the first call register the classes.
void RegisterClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  // The table is static because the registrant is given a pointer to it, which must not refer to a
  // dead stack frame once this function returns.
  static const OM::ClassAttributeStruct node[] = {
      Att(&DT_NODEClassId, &DT_NODE::orderAttId, "order", 101, offsetof(DT_NODE, order), 0, OM::AttTypeInt, 0),
      Att(&DT_NODEClassId, &DT_NODE::parentsAttId, "parents", 102, offsetof(DT_NODE, parents), OM::AttFlagVariable,
          OM::AttTypeTag, OM::AttCountVariable),
      Att(&DT_NODEClassId, &DT_NODE::expAttId, "exp", 103, offsetof(DT_NODE, exp), OM::AttFlagTwoWay,
          OM::AttTypePointer, 0),
  };
  Make("Vorn::DT_NODE", &DT_NODEClassId, 100, 0, 3, node, "Vorn::OM::TaggedObject", DT_NODE::Create, DT_NODE::Size);
  static const OM::ClassAttributeStruct parms[] = {
      Att(&DT_PARMSClassId, &DT_PARMS::baseAttId, "base", 201, offsetof(DT_PARMS, base), 0, OM::AttTypeTag, 0),
      Att(&DT_PARMSClassId, &DT_PARMS::dxAttId, "dx", 202, offsetof(DT_PARMS, dx), 0, OM::AttTypeDouble, 0),
  };
  Make("Vorn::DT_PARMS", &DT_PARMSClassId, 200, OM::ClassFlagSubObject, 2, parms, "Vorn::OM::SubObject",
       DT_PARMS::Create, DT_PARMS::Size);
}
#pragma GCC diagnostic pop

DT_NODE* MakeNode(int order, std::vector<tag_t> parents) {
  auto* n = static_cast<DT_NODE*>(OM_create_object(DT_NODEClassId));
  OM_set_int(n, DT_NODE::orderAttId, order);
  // The array gets its length before the loop fills it. With no parents the length is 0 and the
  // loop does not run.
  OM_vset_array_length(n, DT_NODE::parentsAttId, static_cast<int>(parents.size()), 0);
  for (size_t i = 0; i < parents.size(); ++i)
    OM_set_tag_elem(n, DT_NODE::parentsAttId, static_cast<int>(i), parents[i]);
  return n;
}

void DocTest::SetUp() {
  RegisterClasses();
  part = MakePart(PART_units_millimetres);
  check.watch_writes();
}

void DocTest::TearDown() {
  // Leave no work behind for the next test.
  UPDATE_lock(false);
  UPDATE_do_delete_no_update();
  int n = 0;
  UPDATE_ask_update_warnings(0, &n, nullptr);
  // Undoing to a mark does not remove it, so a test that sets a mark must also delete it or this
  // count fails.
  EXPECT_EQ(UNDO_WB_ask_mark_count(), 0);
  check.expect_back();
}

// The new part also becomes the work part, so a test that makes a second one works there until it
// sets the context back.
tag_t DocTest::MakePart(int units) {
  tag_t p = 0;
  EXPECT_EQ(PART_create("test", units, &p), 0);
  EXPECT_EQ(CONTEXT_set_work_part(p), 0);
  return p;
}

EXP_expression* DocTest::Exp(const char* name, const char* text) {
  EXP_expression* e = nullptr;
  EXPECT_EQ(EXP_create_exp_with_name(part, name, text, nullptr, &e), 0) << name << " = " << text;
  return e;
}

}  // namespace doctest
