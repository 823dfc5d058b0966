#pragma once
// Groups: named collections of objects of the work part (a plain curve
// set left behind when a feature lets its curves go, say). A group holds
// its members by tag; with unique membership set, an object belongs to no
// other group that also asks for unique membership: it leaves those groups
// when it joins this one. Every write is logged.

#include "foundry/om.h"

namespace Vorn {

extern int GROUPClassId;

class GROUP : public OM::TaggedObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::GROUP"; }
  static OM::AttributeId membersAttId, uniqueAttId;
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(GROUP); }

  OM::ValueVla* members = nullptr;
  logical unique = false;

 protected:
  GROUP(int memoryType, void* context) : TaggedObject(memoryType, context) {}
};

}  // namespace Vorn

extern "C" {

enum GROUP_error_e {
  GROUP_ERR_not_group = 1400101,  // the tag is no live group
};

// A new group of the work part holding the live objects of the list (dead
// and null tags are left out, repeats kept once). Codes: 0 with *group set;
// PART_ERR_no_part without a work part.
int GROUP_create(int count, const tag_t* members, tag_t* group);
// Sets unique membership: the members leave every other group with unique
// membership. Codes: 0; GROUP_ERR_not_group.
int GROUP_set_unique_membership(tag_t group, logical unique);
// The members in order, a caller-freed (SM_free) array. Codes: 0; GROUP_ERR_not_group.
int GROUP_ask_members(tag_t group, int* count, tag_t** members);
// The groups of the work part that hold the object, caller-freed; null with
// *count 0 when none.
tag_t* GROUP_ask_groups_of_object(tag_t object, int* count);

}  // extern "C"
