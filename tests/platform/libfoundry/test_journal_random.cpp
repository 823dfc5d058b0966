// Random sequences of writes, creations, deletions and mark operations: going
// back to any open mark must give exactly the store dumped when it was set.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "ft_classes.h"
#include "foundry/introspect.h"
#include "foundry/journal.h"
#include "foundry/memory.h"

using namespace Vorn;
using OM::Object;

namespace {

std::string Dump() {
  char* text = OM_ask_store_dump();
  std::string s = text;
  SM_free(text);
  return s;
}

struct Session {
  std::mt19937 random;
  explicit Session(unsigned seed) : random(seed) {}
  int Pick(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }

  // Live objects, found afresh each step (roll-backs change the set).
  std::vector<Object*> Live(int classId) {
    std::vector<Object*> out;
    for (Object* o : known)
      if (OM_valid_pointer(o) && OM_ask_object_class(o) == classId) out.push_back(o);
    return out;
  }
  Object* Any(int classId) {
    std::vector<Object*> live = Live(classId);
    return live.empty() ? nullptr : live[static_cast<size_t>(Pick(static_cast<int>(live.size())))];
  }

  void Step() {
    FT_PART* part = static_cast<FT_PART*>(Any(FT_PARTClassId));
    FT_ITEM* item = static_cast<FT_ITEM*>(Any(FT_ITEMClassId));
    switch (Pick(15)) {
      case 0:
        known.push_back(OM_create_object(FT_PARTClassId));
        break;
      case 1:
        if (part) {
          Object* i = OM_create_object(FT_ITEMClassId);
          known.push_back(i);
          OM_set_pointer_elem(part, FT_PART::itemsAttId, OM_vask_array_length(part, FT_PART::itemsAttId), i);
        }
        break;
      case 2:
        if (item) OM_set_int(item, FT_ITEM::nAttId, Pick(1000));
        break;
      case 3:
        if (item) OM_set_real_elem(item, FT_ITEM::dsAttId, Pick(OM_vask_array_length(item, FT_ITEM::dsAttId) + 1), Pick(100));
        break;
      case 4:
        if (item && part) OM_set_tag_elem(item, FT_ITEM::tagListAttId, 0, OM_ask_object_tag(part));
        break;
      case 5:
        if (item && part) OM_set_pointer(item, FT_ITEM::refAttId, part);
        break;
      case 6:
        if (item) OM_set_string(item, FT_ITEM::labelAttId, Pick(3) ? std::to_string(Pick(1 << 20)).c_str() : nullptr);
        break;
      case 7:
        if (item) OM_set_real(item, FT_ITEM::optDAttId, Pick(50));
        break;
      case 8:
        if (Pick(3) == 0 && part) OM_delete_object(part);
        else if (item) OM_delete_object(item);
        break;
      case 9:
        if (item && Pick(2)) {
          Object* child = OM_create_object(FT_ITEMClassId);
          known.push_back(child);
          if (!OM_ask_pointer(item, FT_ITEM::childAttId)) OM::SetReferencedSubObject(item, FT_ITEM::childAttId, child);
        }
        break;
      case 10:
        if (item && OM_vask_array_length(item, FT_ITEM::dsAttId) > 0) OM_remove_elems(item, FT_ITEM::dsAttId, 0, 1);
        break;
      case 11:
        if (part) OM_set_tag(part, FT_PART::linkAttId, item ? 0 : OM_ask_object_tag(part));
        break;
      case 12:
        if (item) known.push_back(OM_deep_copy_object(item, nullptr));
        break;
      case 13:
        if (part) {  // a handle that dies with its target, or only lets go of it
          Object* h = OM_create_object(FT_HANDLEClassId);
          known.push_back(h);
          OM_set_tag(h, FT_HANDLE::targetAttId, OM_ask_object_tag(part));
          OM_set_tag_elem(h, FT_HANDLE::listAttId, 0, OM_ask_object_tag(part));
          FT_HANDLE::answer = Pick(2) ? OM::OM_deleted_ref_action_delete_owner : OM::OM_deleted_ref_action_clear;
        }
        break;
      case 14:
        if (part && item && OM_ask_owner(item) == part) {
          Object* both[] = {item, nullptr};
          OM_replace_pointer_elems(part, FT_PART::itemsAttId, 0, Pick(2) + 1, both);
        }
        break;
    }
  }

  std::vector<Object*> known;
};

}  // namespace

class JournalRandom : public ::testing::TestWithParam<unsigned> {
 protected:
  void SetUp() override { RegisterTestClasses(); }
  // The session picks the handles' answer at random; later tests expect the
  // default.
  void TearDown() override { FT_HANDLE::answer = OM::OM_deleted_ref_action_clear; }
};

TEST_P(JournalRandom, GoingBackToAnyOpenMarkRestoresItsStore) {
  Session s(GetParam());
  struct Open {
    int id;
    std::string dump;
  };
  std::vector<Open> marks;
  for (int i = 0; i < 20; ++i) s.Step();
  for (int round = 0; round < 400; ++round) {
    int what = s.Pick(10);
    if (what < 6 || marks.empty()) {
      if (marks.size() < 6 && s.Pick(4) == 0) {
        Open m{0, Dump()};
        ASSERT_EQ(OM_journal_set_mark(&m.id), 0);
        marks.push_back(m);
      }
      s.Step();
    } else if (what < 8) {
      size_t k = static_cast<size_t>(s.Pick(static_cast<int>(marks.size())));
      ASSERT_EQ(OM_journal_goto_mark(marks[k].id), 0);
      ASSERT_EQ(Dump(), marks[k].dump) << "round " << round << " mark " << k;
      marks.resize(k + 1);
    } else {
      // Deleting a mark keeps the changes; the marks around it keep their states.
      size_t k = static_cast<size_t>(s.Pick(static_cast<int>(marks.size())));
      ASSERT_EQ(OM_journal_delete_mark(marks[k].id), 0);
      marks.erase(marks.begin() + static_cast<long>(k));
    }
  }
  while (!marks.empty()) {
    ASSERT_EQ(OM_journal_goto_mark(marks.back().id), 0);
    ASSERT_EQ(Dump(), marks.back().dump);
    ASSERT_EQ(OM_journal_delete_mark(marks.back().id), 0);
    marks.pop_back();
  }
  // Deleting one object can take others with it (owned children).
  for (int classId : {FT_PARTClassId, FT_ITEMClassId, FT_HANDLEClassId})
    for (Object* o : s.Live(classId))
      if (OM_valid_pointer(o)) OM_delete_object(o);
  EXPECT_EQ(OM_ask_live_object_count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, JournalRandom, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));
