/*
 * Registers a small object class with the object manager and gives the tests helpers to make
 * notes, to compare whole states and to drain tag lists. MakeNote registers the class on first
 * use, so a test need not do so itself.
 */
#include "ledger_fixture.h"

#include <cstddef>

#include <gtest/gtest.h>

#include "foundry/errors.h"
#include "ledger/ki.h"
#include "foundry/introspect.h"
#include "foundry/memory.h"
#include "vxengine/vx_platform.h"

namespace Vorn {

int LT_NOTEClassId = 0;
int& LT_NOTE::ThisClassId = LT_NOTEClassId;
OM::AttributeId LT_NOTE::valueAttId;

OM::Object* LT_NOTE::Create(void* memory, int type, void* context) {
  // Builds the object in storage supplied by the caller, and passes a failed allocation on as
  // null.
  return memory ? new (memory) LT_NOTE(type, context) : nullptr;
}

}  // namespace Vorn

namespace ledgertest {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
void RegisterClasses() {
  static bool done = false;
  // Registration must happen once in a process, since several tests call this.
  if (done) return;
  done = true;
  using namespace Vorn;
  static const char* const schemaNames[] = {"LTEST", "Vorn::LTEST"};
  static const OM::ClassAttributeStruct atts[] = {
      {&LT_NOTEClassId, &LT_NOTE::valueAttId, "value", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, -1,
       -1, 101, 0, static_cast<int32_t>(offsetof(LT_NOTE, value)), 0, 0, OM::AttTypeInt, 0},
  };
  void* memory = Memory::CppMemory::allocate(sizeof(OM::ClassRegistrant));
  new (memory) OM::ClassRegistrant("Vorn::LT_NOTE", 0, nullptr, &LT_NOTEClassId, 100, 0, 1, atts,
                                   "Vorn::OM::TaggedObject", "Vorn::LTEST", 2, schemaNames, 1, LT_NOTE::Create,
                                   LT_NOTE::Size, nullptr, nullptr);
}
#pragma GCC diagnostic pop

Vorn::LT_NOTE* MakeNote(int value) {
  RegisterClasses();
  auto* note = static_cast<Vorn::LT_NOTE*>(OM_create_object(Vorn::LT_NOTEClassId));
  OM_set_int(note, Vorn::LT_NOTE::valueAttId, value);
  return note;
}

std::string DumpAll() {
  char* store = OM_ask_store_dump();
  // The dump may be null, and building a string from null is undefined, so empty text stands in
  // for it.
  std::string text = VXP_dump_state() + "--- objects\n" + (store ? store : "");
  SM_free(store);
  return text;
}

std::vector<int> Tags(int list) {
  int n = 0;
  EXPECT_EQ(KI_colist(list, &n), 0);
  std::vector<int> v(static_cast<size_t>(n));
  // An empty list has no position 1 to read from.
  if (n) {
    EXPECT_EQ(KI_gttgli(list, 1, n, v.data()), 0);
  }
  // The list is gone after this, so a handle can be passed here once.
  EXPECT_EQ(KI_delist(list), 0);
  return v;
}

}  // namespace ledgertest
