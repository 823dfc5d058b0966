// Component sets.

#include "instances/cset.h"

#include <cstddef>
#include <set>

#include "foundry/registration_kit.h"
#include "instances/occ.h"
#include "instances/occ_kinds.h"

namespace Vorn {

// Implements component sets as a persistent object class with one variable-length tag array, and
// registers that class during static initialisation. Every query first resolves its tag to a set
// object, and a tag that gives none is answered as not a set. Flattening walks nested sets depth
// first and collects part occurrences, while the member walk stays on one level and passes nested
// sets on as they are.
int CSETClassId = 0;
int& CSET::ThisClassId = CSETClassId;
OM::AttributeId CSET::membersAttId;
OM::Object* CSET::Create(void* memory, int type, void* context) {
  // Builds the object in storage the caller supplies; null storage gives null.
  return memory ? new (memory) CSET(type, context) : nullptr;
}

}  // namespace Vorn

namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const Vorn::OM::ClassAttributeStruct kCsetAtts[] = {
    Vorn::OM::MemberAttribute(&Vorn::CSETClassId, &Vorn::CSET::membersAttId, "members", 101,
                              offsetof(Vorn::CSET, members), Vorn::OM::AttFlagVariable, Vorn::OM::AttTypeTag,
                              Vorn::OM::AttCountVariable),
};
#pragma GCC diagnostic pop

struct CsetRegistration {
  Vorn::OM::ClassRegistrant* registrant = nullptr;
  CsetRegistration() {
    static const char* const names[] = {"INSTANCES", "Vorn::INSTANCES"};
    const Vorn::OM::PlatformClass c = {"Vorn::CSET", &Vorn::CSETClassId, 100, 0, 1, kCsetAtts,
                                       "Vorn::OM::TaggedObject", Vorn::CSET::Create, Vorn::CSET::Size};
    registrant = Vorn::OM::BuildRegistrant(c, names, 1);
  }
  ~CsetRegistration() {
    if (registrant) Vorn::OM::ClassRegistrant::Destroy(registrant);
  }
} g_cset_registration;

// Tag 0 is answered here without a lookup.
Vorn::CSET* SetOf(tag_t tag) {
  return tag ? static_cast<Vorn::CSET*>(TAG_ask_pointer_of_tag_of_class(tag, Vorn::CSETClassId)) : nullptr;
}

void Flatten(tag_t cset, Vorn::OM::Set* out, std::set<tag_t>& seen) {
  Vorn::CSET* s = SetOf(cset);
  // A set is entered once per flattening, which also ends cycles. If A holds B and p, and B holds
  // A and p, the inner visit to A returns at once, B adds p, and A then finds p already present.
  if (!s || !seen.insert(cset).second) return;
  const int n = OM_vask_array_length(s, Vorn::CSET::membersAttId);
  for (int i = 0; i < n; ++i) {
    const tag_t m = OM_ask_tag_elem(s, Vorn::CSET::membersAttId, i);
    // Members that are neither sets nor part occurrences are skipped silently.
    if (SetOf(m))
      Flatten(m, out, seen);
    else if (OCC_is_part_occurrence(m) && !OM_is_member_of_set(out, m))
      OM_insert_into_tag_set(out, m);
  }
}

}  // namespace

extern "C" {

tag_t CSET_create(int count, const tag_t* members) {
  auto* s = static_cast<Vorn::CSET*>(OM_create_object(Vorn::CSETClassId));
  if (!s) return 0;
  // The array gets its length before the elements are stored by index.
  OM_vset_array_length(s, Vorn::CSET::membersAttId, count, 0);
  for (int i = 0; i < count; ++i) OM_set_tag_elem(s, Vorn::CSET::membersAttId, i, members[i]);
  return s->GetTag();
}

logical CSET_is_cset(tag_t tag) { return SetOf(tag) != nullptr; }

int CSET_flatten(tag_t cset, Vorn::OM::Set* components) {
  if (!SetOf(cset)) return 1;
  // Starts empty for each call, whereas components is not cleared: occurrences already in it stay
  // and are not added twice.
  std::set<tag_t> seen;
  Flatten(cset, components, seen);
  return 0;
}

int CSET_for_all_members(tag_t cset, CSET_member_fn_t fn, void* data) {
  Vorn::CSET* s = SetOf(cset);
  if (!s) return 1;
  // The length is read once, before fn runs for the first time.
  const int n = OM_vask_array_length(s, Vorn::CSET::membersAttId);
  for (int i = 0; i < n; ++i)
    if (int code = fn(OM_ask_tag_elem(s, Vorn::CSET::membersAttId, i), data)) return code;
  return 0;
}

}  // extern "C"
