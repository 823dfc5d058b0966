#pragma once
// Component sets: named groups of components (part occurrences) and of
// other component sets. A single part has no components, so a set made
// here holds what it was given and flattens to the part occurrences among
// its members, nested sets included.

#include "foundry/containers.h"
#include "foundry/om.h"

namespace Vorn {

extern int CSETClassId;

class CSET : public OM::TaggedObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::CSET"; }
  static OM::AttributeId membersAttId;
  OM::TagVla* members;
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(CSET); }

 protected:
  CSET(int memoryType, void* context) : TaggedObject(memoryType, context) {}
};

}  // namespace Vorn

extern "C" {

// A new set of the members in the current file; its tag, 0 for none.
tag_t CSET_create(int count, const tag_t* members);
logical CSET_is_cset(tag_t tag);
// The part occurrences of the set and of the sets it holds, once each, into
// components. Codes: 0; 1 for a tag that is no set.
int CSET_flatten(tag_t cset, Vorn::OM::Set* components);
// Calls fn on every member in order until it answers non-zero, which is
// answered (0 when all were visited; 1 for a tag that is no set).
typedef int (*CSET_member_fn_t)(tag_t member, void* data);
int CSET_for_all_members(tag_t cset, CSET_member_fn_t fn, void* data);

}  // extern "C"
