// Groups of objects of a part.

#include "document/group.h"

#include <algorithm>
#include <new>
#include <vector>

#include "document/part.h"
#include "foundry/memory.h"
#include "internal.h"

namespace Vorn {

int GROUPClassId = 0;
int& GROUP::ThisClassId = GROUPClassId;
OM::AttributeId GROUP::membersAttId, GROUP::uniqueAttId;

OM::Object* GROUP::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) GROUP(type, context) : nullptr;
}

}  // namespace Vorn

using namespace Vorn;
using namespace Vorn::Doc;

namespace {

GROUP* LiveGroup(tag_t tag) { return static_cast<GROUP*>(LivePointerOfClass(TAG_ask_pointer_of_tag(tag), GROUPClassId)); }

std::vector<tag_t> Members(const GROUP* g) {
  std::vector<tag_t> out;
  const int n = OM_vask_array_length(g, GROUP::membersAttId);
  for (int i = 0; i < n; ++i) out.push_back(OM_ask_tag_elem(g, GROUP::membersAttId, i));
  return out;
}

void WriteMembers(GROUP* g, const std::vector<tag_t>& members) {
  OM_vset_array_length(g, GROUP::membersAttId, static_cast<int>(members.size()), 0);
  for (size_t i = 0; i < members.size(); ++i) OM_set_tag_elem(g, GROUP::membersAttId, static_cast<int>(i), members[i]);
}

std::vector<GROUP*> GroupsOfPart(const PART_part* part) {
  std::vector<GROUP*> out;
  for (OM::Object* o : ObjectsOfPart(part))
    if (OM_is_subclass(o->GetClassId(), GROUPClassId)) out.push_back(static_cast<GROUP*>(o));
  return out;
}

}  // namespace

extern "C" {

int GROUP_create(int count, const tag_t* members, tag_t* group) {
  if (group) *group = 0;
  PART_part* part = Live<PART_part>(CONTEXT_ask_work_part());
  if (!part) return PART_ERR_no_part;
  std::vector<tag_t> kept;
  for (int i = 0; members && i < count; ++i)
    if (members[i] && RM_is_object(members[i]) && std::find(kept.begin(), kept.end(), members[i]) == kept.end())
      kept.push_back(members[i]);
  return InPart(part, [&] {
    auto* g = static_cast<GROUP*>(OM_create_object(GROUPClassId));
    WriteMembers(g, kept);
    if (group) *group = g->GetTag();
    return 0;
  });
}

int GROUP_set_unique_membership(tag_t tag, logical unique) {
  GROUP* g = LiveGroup(tag);
  if (!g) return GROUP_ERR_not_group;
  if (g->unique != unique) OM_set_logical(g, GROUP::uniqueAttId, unique);
  if (!unique) return 0;
  const std::vector<tag_t> mine = Members(g);
  for (GROUP* other : GroupsOfPart(PartOfFile(OM_ask_file_of_object(g)))) {
    if (other == g || !other->unique) continue;
    std::vector<tag_t> theirs = Members(other);
    const auto end = std::remove_if(theirs.begin(), theirs.end(),
                                    [&](tag_t t) { return std::find(mine.begin(), mine.end(), t) != mine.end(); });
    if (end == theirs.end()) continue;
    theirs.erase(end, theirs.end());
    WriteMembers(other, theirs);
  }
  return 0;
}

int GROUP_ask_members(tag_t tag, int* count, tag_t** members) {
  if (count) *count = 0;
  if (members) *members = nullptr;
  GROUP* g = LiveGroup(tag);
  if (!g) return GROUP_ERR_not_group;
  const std::vector<tag_t> m = Members(g);
  if (count) *count = static_cast<int>(m.size());
  if (members && !m.empty()) {
    *members = static_cast<tag_t*>(SM_alloc(m.size() * sizeof(tag_t)));
    std::copy(m.begin(), m.end(), *members);
  }
  return 0;
}

tag_t* GROUP_ask_groups_of_object(tag_t object, int* count) {
  if (count) *count = 0;
  PART_part* part = Live<PART_part>(CONTEXT_ask_work_part());
  if (!part || !object) return nullptr;
  std::vector<tag_t> out;
  for (GROUP* g : GroupsOfPart(part)) {
    const std::vector<tag_t> m = Members(g);
    if (std::find(m.begin(), m.end(), object) != m.end()) out.push_back(g->GetTag());
  }
  if (out.empty()) return nullptr;
  auto* a = static_cast<tag_t*>(SM_alloc(out.size() * sizeof(tag_t)));
  std::copy(out.begin(), out.end(), a);
  if (count) *count = static_cast<int>(out.size());
  return a;
}

}  // extern "C"
