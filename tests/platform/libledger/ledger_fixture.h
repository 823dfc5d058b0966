#pragma once
// A small tagged object-manager class and state dumps for the undo tests.

#include <string>
#include <vector>

#include "foundry/errors.h"
#include "foundry/om.h"
#include "vxengine/vx.h"

namespace Vorn {

extern int LT_NOTEClassId;

// Tagged object with one logged int.
class LT_NOTE : public OM::TaggedObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::LT_NOTE"; }
  static OM::AttributeId valueAttId;
  int value;
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(LT_NOTE); }

 protected:
  LT_NOTE(int memoryType, void* context) : TaggedObject(memoryType, context) {}
};

}  // namespace Vorn

namespace ledgertest {

// The kernel frame of the tests' bodies: at the origin, Z up, X along x.
inline const VX_AXIS2_sf_s kFrame{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};

void RegisterClasses();
// New note with the value (a logged write).
Vorn::LT_NOTE* MakeNote(int value);
// Kernel state and object store together; equal dumps mean equal states.
std::string DumpAll();
// The tags of a tag list, which is deleted.
std::vector<int> Tags(int list);

// Code of the Vorn::Error::Exception a callable raises, 0 when none.
template <class F>
int RaisedCode(F f) {
  try {
    f();
  } catch (const std::exception& e) {
    if (auto* x = dynamic_cast<const Vorn::Error::Exception*>(&e)) return x->askCode();
    return -1;
  }
  return 0;
}

}  // namespace ledgertest
