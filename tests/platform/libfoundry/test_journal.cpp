// Undo journal: exact roll-back of a part, logging once per mark, nested
// marks, the life of mark ids and the bytes saved outside objects.

#include <gtest/gtest.h>

#include <vector>

#include "ft_classes.h"
#include "ft_fixture.h"
#include "foundry/file.h"
#include "foundry/introspect.h"
#include "foundry/journal.h"
#include "foundry/memory.h"

using namespace Vorn;
using OM::Object;

namespace {

class Journal : public StoreTest {};

// A part with sub-objects, arrays, strings, optional values and references in
// both directions: enough that a roll-back missing any piece shows in the dump.
struct Fixture {
  FT_PART* part;
  FT_PART* other;
  FT_ITEM* a;
  FT_ITEM* b;
  FT_HANDLE* handle;
};

Fixture Build() {
  Fixture f;
  OM_file_t* file = OM_create_file("undo-part");
  OM_set_current_file(file);
  f.part = static_cast<FT_PART*>(OM_create_object(FT_PARTClassId));
  f.other = static_cast<FT_PART*>(OM_create_object(FT_PARTClassId));
  f.handle = static_cast<FT_HANDLE*>(OM_create_object(FT_HANDLEClassId));
  OM_set_current_file(nullptr);
  f.a = static_cast<FT_ITEM*>(OM_create_object(FT_ITEMClassId));
  f.b = static_cast<FT_ITEM*>(OM_create_object(FT_ITEMClassId));
  OM_set_pointer_elem(f.part, FT_PART::itemsAttId, 0, f.a);
  OM_set_pointer_elem(f.part, FT_PART::itemsAttId, 1, f.b);
  OM_set_int(f.part, FT_PART::countAttId, 2);
  OM_set_string(f.part, FT_PART::nameAttId, "block");
  OM_set_tag(f.part, FT_PART::linkAttId, OM_ask_object_tag(f.other));
  OM_set_real(f.a, FT_ITEM::valueAttId, 1.0);
  OM_set_pointer(f.a, FT_ITEM::refAttId, f.other);
  OM_set_tag_elem(f.a, FT_ITEM::tagListAttId, 0, OM_ask_object_tag(f.other));
  OM_set_real_elem(f.b, FT_ITEM::dsAttId, 0, 3.0);
  OM_set_real(f.b, FT_ITEM::optDAttId, 9.0);
  OM_set_tag(f.handle, FT_HANDLE::targetAttId, OM_ask_object_tag(f.part));
  return f;
}

}  // namespace

TEST_F(Journal, RollBackRestoresThePartExactly) {
  Fixture f = Build();
  std::string before = Dump();
  tag_t partTag = OM_ask_object_tag(f.part), otherTag = OM_ask_object_tag(f.other);
  int mark = 0;
  ASSERT_EQ(OM_journal_set_mark(&mark), 0);
  // Change every kind of state, delete objects and make new ones.
  OM_set_int(f.part, FT_PART::countAttId, 99);
  OM_set_string(f.part, FT_PART::nameAttId, "a much longer name than before");
  if (!(f.a->GetOmFlags() & OM::ObjectFlagLogged)) OM::OM__log(f.a);  // direct member write
  f.a->value = -5.0;
  OM_set_tag_elem(f.a, FT_ITEM::tagListAttId, 1, partTag);
  OM_set_array_length(f.b, FT_ITEM::dsAttId, 50);
  OM_set_real(f.b, FT_ITEM::optDAttId, -1.0);
  OM_set_real(f.a, FT_ITEM::optDAttId, 4.0);  // first optional value of a: a new holder
  FT_ITEM* c = Item();
  OM_set_pointer_elem(f.part, FT_PART::itemsAttId, 2, c);
  OM_set_string(c, FT_ITEM::labelAttId, "new");
  FT_PART* created = Part();
  OM_set_pointer(c, FT_ITEM::refAttId, created);
  OM_delete_object(f.other);  // clears references to it in part and a
  OM_delete_object(f.b);
  EXPECT_FALSE(OM_valid_pointer(f.b));
  EXPECT_EQ(TAG_ask_pointer_of_tag(otherTag), nullptr);
  EXPECT_NE(Dump(), before);

  ASSERT_EQ(OM_journal_goto_mark(mark), 0);
  EXPECT_EQ(Dump(), before);
  // Objects came back at the same addresses and tags.
  EXPECT_TRUE(OM_valid_pointer(f.b));
  EXPECT_TRUE(OM_valid_pointer(f.other));
  EXPECT_EQ(TAG_ask_pointer_of_tag(otherTag), f.other);
  EXPECT_EQ(OM_ask_pointer_elem(f.part, FT_PART::itemsAttId, 1), f.b);
  EXPECT_EQ(OM_ask_owner(f.b), f.part);
  EXPECT_EQ(OM_count_referencing_top_objects(f.other, FT_PARTClassId), 1);
  EXPECT_EQ(OM_count_referencing_top_objects(f.part, FT_HANDLEClassId), 1);
  EXPECT_EQ(OM_ask_file_of_object(f.other), OM_ask_file_of_object(f.part));
  // What was made after the mark is gone.
  EXPECT_FALSE(OM_valid_pointer(c));
  EXPECT_FALSE(OM_valid_pointer(created));
  EXPECT_TRUE(OM_journal_mark_exists(mark));
  // The kept mark works again.
  OM_set_int(f.part, FT_PART::countAttId, 5);
  ASSERT_EQ(OM_journal_goto_mark(mark), 0);
  EXPECT_EQ(Dump(), before);
  ASSERT_EQ(OM_journal_delete_mark(mark), 0);
  OM_delete_object(f.part);
  OM_delete_object(f.other);
  OM_delete_object(f.handle);
  EXPECT_EQ(OM_ask_live_object_count(), 0);
}

TEST_F(Journal, DeletedReferencesComeBackWithBothSides) {
  FT_PART* b = Part();
  FT_ITEM* a = Item();  // plain reference, default action: cleared
  FT_HANDLE* c = static_cast<FT_HANDLE*>(OM_create_object(FT_HANDLEClassId));  // two-way, action 4
  OM_set_pointer(a, FT_ITEM::refAttId, b);
  OM_set_tag(c, FT_HANDLE::targetAttId, OM_ask_object_tag(b));
  std::string before = Dump();
  int mark;
  OM_journal_set_mark(&mark);
  FT_HANDLE::answer = OM::OM_deleted_ref_action_delete_owner;
  OM_delete_object(b);
  FT_HANDLE::answer = OM::OM_deleted_ref_action_clear;
  EXPECT_EQ(a->ref, nullptr);
  EXPECT_FALSE(OM_valid_pointer(c));
  EXPECT_EQ(OM_journal_goto_mark(mark), 0);
  EXPECT_EQ(Dump(), before);
  EXPECT_EQ(a->ref, b);
  EXPECT_EQ(c->target, OM_ask_object_tag(b));
  EXPECT_EQ(OM_count_referencing_top_objects(b, 0), 2);
  OM_journal_delete_mark(mark);
  OM_delete_object(a);
  OM_delete_object(b);
  OM_delete_object(c);
}

TEST_F(Journal, LoggingOncePerMark) {
  FT_ITEM* a = Item();
  FT_ITEM* other = Item();
  EXPECT_TRUE(a->GetOmFlags() & OM::ObjectFlagLogged);  // nothing to log into without a mark
  int m1, m2;
  OM_journal_set_mark(&m1);
  EXPECT_FALSE(a->GetOmFlags() & OM::ObjectFlagLogged);
  OM_set_int(a, FT_ITEM::nAttId, 1);
  OM_set_int(a, FT_ITEM::nAttId, 2);
  OM_set_real(a, FT_ITEM::valueAttId, 2.0);
  EXPECT_TRUE(a->GetOmFlags() & OM::ObjectFlagLogged);
  EXPECT_EQ(OM_journal_ask_entry_count(m1), 1);
  OM_journal_set_mark(&m2);
  EXPECT_FALSE(a->GetOmFlags() & OM::ObjectFlagLogged);
  OM_set_int(a, FT_ITEM::nAttId, 3);
  EXPECT_EQ(OM_journal_ask_entry_count(m2), 1);
  // An array element write logs the storage object, not its holder, once.
  OM_set_real_elem(other, FT_ITEM::dsAttId, 0, 1.0);  // creates storage: holder logged, storage made
  int afterCreate = OM_journal_ask_entry_count(m2);
  EXPECT_EQ(afterCreate, 3);
  OM_journal_delete_mark(m2);  // merge: a is in m1 already, keep the older state
  EXPECT_EQ(OM_journal_ask_entry_count(m1), 1 + 2);
  EXPECT_TRUE(a->GetOmFlags() & OM::ObjectFlagLogged);
  int m3;
  OM_journal_set_mark(&m3);
  OM_set_real_elem(other, FT_ITEM::dsAttId, 0, 2.0);
  OM_set_real_elem(other, FT_ITEM::dsAttId, 0, 3.0);
  EXPECT_EQ(OM_journal_ask_entry_count(m3), 1);  // the storage alone
  EXPECT_FALSE(other->GetOmFlags() & OM::ObjectFlagLogged);
  EXPECT_EQ(OM_journal_goto_mark(m1), 0);
  EXPECT_EQ(a->n, 7);
  EXPECT_EQ(other->ds, nullptr);
  EXPECT_FALSE(OM_journal_mark_exists(m3));
  OM_journal_delete_mark(m1);
  OM_delete_object(a);
  OM_delete_object(other);
}

TEST_F(Journal, NestedMarksKeepTheOlderStateWhenMerged) {
  FT_ITEM* a = Item();
  a->n = 1;
  int outer, middle, inner;
  OM_journal_set_mark(&outer);
  OM_set_int(a, FT_ITEM::nAttId, 2);
  OM_journal_set_mark(&middle);
  OM_set_int(a, FT_ITEM::nAttId, 3);
  OM_journal_set_mark(&inner);
  OM_set_int(a, FT_ITEM::nAttId, 4);
  EXPECT_EQ(OM_journal_goto_mark(inner), 0);
  EXPECT_EQ(a->n, 3);
  OM_set_int(a, FT_ITEM::nAttId, 5);
  EXPECT_EQ(OM_journal_delete_to_mark(middle), 0);  // drops middle and inner, keeps the changes
  EXPECT_EQ(OM_journal_ask_mark_count(), 1);
  EXPECT_EQ(a->n, 5);
  EXPECT_EQ(OM_journal_goto_mark(outer), 0);  // the state before outer, not an inner one
  EXPECT_EQ(a->n, 1);
  OM_journal_delete_mark(outer);
  OM_delete_object(a);
}

TEST_F(Journal, MarkIdsAreNeverReusedAndStaleIdsAnswerACode) {
  int m1, m2, m3;
  OM_journal_set_mark(&m1);
  OM_journal_set_mark(&m2);
  OM_journal_set_mark(&m3);
  EXPECT_LT(m1, m2);
  EXPECT_LT(m2, m3);
  EXPECT_EQ(OM_journal_goto_mark(m2), 0);  // drops m3, keeps m2
  EXPECT_TRUE(OM_journal_mark_exists(m2));
  EXPECT_FALSE(OM_journal_mark_exists(m3));
  EXPECT_EQ(OM_journal_goto_mark(m3), FOUNDRY_ERR_BAD_MARK);
  EXPECT_EQ(OM_journal_delete_mark(m3), FOUNDRY_ERR_BAD_MARK);
  EXPECT_EQ(OM_journal_delete_mark(m2), 0);
  EXPECT_EQ(OM_journal_delete_mark(m2), FOUNDRY_ERR_BAD_MARK);
  EXPECT_EQ(OM_journal_delete_to_mark(m2), FOUNDRY_ERR_BAD_MARK);
  EXPECT_EQ(OM_journal_goto_mark(0), FOUNDRY_ERR_BAD_MARK);
  EXPECT_EQ(OM_journal_goto_mark(-7), FOUNDRY_ERR_BAD_MARK);
  EXPECT_EQ(OM_journal_ask_entry_count(m2), -1);
  int m4;
  OM_journal_set_mark(&m4);
  EXPECT_GT(m4, m3);
  EXPECT_EQ(OM_journal_delete_to_mark(m1), 0);
  EXPECT_EQ(OM_journal_ask_mark_count(), 0);
}

TEST_F(Journal, SavedBytesAndRemovedObjectsAreReported) {
  static unsigned char table[4] = {1, 2, 3, 4};
  OM_journal_save_bytes(table, sizeof table);  // no mark: nothing kept
  std::vector<Object*> removed;
  OM_journal_set_removed_callback(
      [](OM_object_t* object, void* data) { static_cast<std::vector<Object*>*>(data)->push_back(object); }, &removed);
  int mark;
  OM_journal_set_mark(&mark);
  OM_journal_save_bytes(&table[1], 2);
  table[1] = 20;
  table[2] = 30;
  OM_journal_save_bytes(&table[1], 1);  // saved again: the older bytes still win
  table[1] = 21;
  table[0] = 10;  // not saved
  FT_PART* made = Part();
  EXPECT_EQ(OM_journal_goto_mark(mark), 0);
  EXPECT_EQ(table[0], 10);
  EXPECT_EQ(table[1], 2);
  EXPECT_EQ(table[2], 3);
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0], made);
  OM_journal_set_removed_callback(nullptr, nullptr);
  OM_journal_delete_mark(mark);
}

TEST_F(Journal, RollBackTouchesOnlyWhatChanged) {
  std::vector<FT_ITEM*> items;
  for (int i = 0; i < 2000; ++i) items.push_back(Item());
  int mark;
  OM_journal_set_mark(&mark);
  OM_set_int(items[1234], FT_ITEM::nAttId, 1);
  EXPECT_EQ(OM_journal_ask_entry_count(mark), 1);
  EXPECT_EQ(OM_journal_goto_mark(mark), 0);
  EXPECT_EQ(items[1234]->n, 7);
  OM_journal_delete_mark(mark);
  for (FT_ITEM* i : items) OM_delete_object(i);
}

// An object that refers to many others: a write that changes none of its
// references saves none of them; changes of them, in nested and merged marks
// and by deleting a target, come back as they were at each mark.
TEST_F(Journal, ReferencesComeBackAsTheyWereAtTheMark) {
  FT_ITEM* holder = Item();
  std::vector<FT_PART*> parts;
  for (int i = 0; i < 200; ++i) {
    parts.push_back(Part());
    OM_set_pointer_elem(holder, FT_ITEM::refsAttId, i, parts.back());
  }
  FT_PART* spare = Part();
  const std::string before = Dump();
  auto users = [](FT_PART* p) { return OM_count_referencing_top_objects(p, 0); };
  int outer = 0, inner = 0;
  OM_journal_set_mark(&outer);
  OM_set_int(holder, FT_ITEM::nAttId, 1);
  EXPECT_EQ(OM_journal_ask_entry_count(outer), 1);
  OM_journal_set_mark(&inner);
  OM_set_pointer_elem(holder, FT_ITEM::refsAttId, 0, spare);
  OM_set_pointer(holder, FT_ITEM::refAttId, parts[1]);
  EXPECT_EQ(OM_journal_delete_mark(inner), 0);  // merged: outer keeps the references it saw
  OM_journal_set_mark(&inner);
  const std::string merged = Dump();
  OM_set_pointer_elem(holder, FT_ITEM::refsAttId, 0, parts[2]);
  OM_delete_object(parts[3]);
  EXPECT_EQ(users(spare), 0);
  EXPECT_EQ(OM_journal_goto_mark(inner), 0);
  EXPECT_EQ(Dump(), merged);
  EXPECT_EQ(users(spare), 1);
  EXPECT_EQ(users(parts[3]), 1);
  EXPECT_EQ(OM_journal_goto_mark(outer), 0);
  EXPECT_EQ(Dump(), before);
  EXPECT_EQ(users(spare), 0);
  EXPECT_EQ(users(parts[0]), 1);
  EXPECT_EQ(holder->ref, nullptr);
  OM_journal_delete_mark(outer);
  OM_delete_object(holder);
  for (FT_PART* p : parts) OM_delete_object(p);
  OM_delete_object(spare);
}

TEST_F(Journal, DeletedObjectMemoryIsKeptWhileAMarkCouldRestoreIt) {
  FT_PART* p = Part();
  int outer, inner;
  OM_journal_set_mark(&outer);
  OM_journal_set_mark(&inner);
  OM_delete_object(p);
  EXPECT_FALSE(OM_valid_pointer(p));
  EXPECT_TRUE(p->GetOmFlags() & OM::ObjectFlagDeleted);  // memory still there
  EXPECT_EQ(OM_journal_delete_mark(inner), 0);          // merged: outer can still restore it
  EXPECT_EQ(OM_journal_goto_mark(outer), 0);
  EXPECT_TRUE(OM_valid_pointer(p));
  EXPECT_EQ(CodeOf([&] { OM_set_int(p, FT_PART::countAttId, 1); }), 0);
  OM_journal_delete_mark(outer);
  OM_delete_object(p);
  EXPECT_FALSE(OM_valid_pointer(p));
  EXPECT_EQ(CodeOf([&] { OM_delete_object(reinterpret_cast<Object*>(&outer)); }), FOUNDRY_ERR_BAD_OBJECT);
}

// A reference kept to a deleted object is saved by a newer mark; dropping the
// outermost mark, which alone could bring the object back, must not free it
// while that newer mark can still restore the reference. Once no mark can,
// it goes.
TEST_F(Journal, ObjectASavedReferenceNamesOutlivesTheOutermostMark) {
  FT_PART* x = Part();
  FT_PART* other = Part();
  FT_HANDLE* h = static_cast<FT_HANDLE*>(OM_create_object(FT_HANDLEClassId));
  const tag_t xTag = OM_ask_object_tag(x);
  OM_set_tag(h, FT_HANDLE::targetAttId, xTag);
  int a = 0, b = 0;
  ASSERT_EQ(OM_journal_set_mark(&a), 0);
  FT_HANDLE::answer = OM::OM_deleted_ref_action_keep;
  OM_delete_object(x);
  FT_HANDLE::answer = OM::OM_deleted_ref_action_clear;
  EXPECT_EQ(h->target, xTag);
  ASSERT_EQ(OM_journal_set_mark(&b), 0);
  OM_set_tag(h, FT_HANDLE::targetAttId, OM_ask_object_tag(other));  // b saves the reference to x
  ASSERT_EQ(OM_journal_delete_mark(a), 0);
  EXPECT_TRUE(x->GetOmFlags() & OM::ObjectFlagDeleted);  // memory still there
  EXPECT_EQ(OM_journal_goto_mark(b), 0);
  EXPECT_EQ(h->target, xTag);
  EXPECT_FALSE(OM_valid_pointer(x));
  EXPECT_EQ(TAG_ask_pointer_of_tag(xTag), nullptr);
  EXPECT_EQ(OM_count_referencing_top_objects(other, 0), 0);
  // The same through a merge: b's saved reference moves into an outer mark.
  int c = 0, d = 0;
  ASSERT_EQ(OM_journal_set_mark(&c), 0);
  FT_PART* y = Part();
  const tag_t yTag = OM_ask_object_tag(y);
  OM_set_tag(h, FT_HANDLE::targetAttId, yTag);
  FT_HANDLE::answer = OM::OM_deleted_ref_action_keep;
  OM_delete_object(y);
  FT_HANDLE::answer = OM::OM_deleted_ref_action_clear;
  ASSERT_EQ(OM_journal_set_mark(&d), 0);
  OM_set_tag(h, FT_HANDLE::targetAttId, OM_ask_object_tag(other));
  ASSERT_EQ(OM_journal_delete_mark(b), 0);
  ASSERT_EQ(OM_journal_delete_mark(c), 0);
  EXPECT_EQ(OM_journal_goto_mark(d), 0);
  EXPECT_EQ(h->target, yTag);
  EXPECT_EQ(TAG_ask_pointer_of_tag(yTag), nullptr);
  EXPECT_EQ(OM_journal_delete_mark(d), 0);
  EXPECT_EQ(OM_journal_ask_mark_count(), 0);
  OM_delete_object(h);
  OM_delete_object(other);
  EXPECT_EQ(OM_ask_live_object_count(), 0);
}

// Every kind of change moves the change epoch on, with a mark open or not;
// reads, and marks set and dropped, leave it alone. A removed object's
// handler already sees it moved.
TEST_F(Journal, ChangeEpochMovesWithEveryChangeAndOnlyThen) {
  static unsigned char saved[2] = {1, 2};
  uint64_t seen = OM_ask_change_epoch();
  auto moved = [&seen]() {
    const uint64_t now = OM_ask_change_epoch();
    const bool changed = now != seen;
    seen = now;
    return changed;
  };
  for (bool with_mark : {false, true}) {
    SCOPED_TRACE(with_mark ? "under a mark" : "without a mark");
    int mark = 0;
    if (with_mark) {
      ASSERT_EQ(OM_journal_set_mark(&mark), 0);
    }
    EXPECT_FALSE(moved());
    FT_ITEM* item = Item();
    EXPECT_TRUE(moved()) << "creation";
    OM_set_int(item, FT_ITEM::nAttId, 3);
    EXPECT_TRUE(moved()) << "attribute write";
    OM::OM__log(item);
    EXPECT_TRUE(moved()) << "direct write, logged";
    OM_set_array_length(item, FT_ITEM::dsAttId, 4);
    EXPECT_TRUE(moved()) << "storage";
    OM_set_real_elem(item, FT_ITEM::dsAttId, 2, 1.5);
    EXPECT_TRUE(moved()) << "storage element";
    OM_journal_save_bytes(saved, sizeof saved);
    EXPECT_TRUE(moved()) << "saved bytes";
    EXPECT_EQ(OM_ask_int(item, FT_ITEM::nAttId), 3);
    EXPECT_TRUE(OM_valid_pointer(item));
    EXPECT_FALSE(moved()) << "reads";
    OM_delete_object(item);
    EXPECT_TRUE(moved()) << "deletion";
    if (!with_mark) continue;
    uint64_t at_removal = 0;
    OM_journal_set_removed_callback([](OM_object_t*, void* data) { *static_cast<uint64_t*>(data) = OM_ask_change_epoch(); },
                                    &at_removal);
    Item();
    moved();
    int inner = 0;
    ASSERT_EQ(OM_journal_set_mark(&inner), 0);
    ASSERT_EQ(OM_journal_delete_mark(inner), 0);
    EXPECT_FALSE(moved()) << "a mark set and dropped";
    ASSERT_EQ(OM_journal_goto_mark(mark), 0);
    EXPECT_NE(at_removal, 0u);
    EXPECT_GT(at_removal, seen);
    EXPECT_TRUE(moved()) << "roll-back";
    OM_journal_set_removed_callback(nullptr, nullptr);
    OM_journal_delete_mark(mark);
  }
}
