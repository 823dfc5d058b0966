// Sets and tag maps: membership, order, undo and storage in part files.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <unistd.h>

#include "ft_classes.h"
#include "foundry/containers.h"
#include "foundry/file.h"
#include "foundry/journal.h"
#include "foundry/memory.h"

using namespace Vorn;
using OM::Object;

namespace {
// Exercises the object manager's two containers, sets and tag maps, from insertion through
// flattening and undo to storage in a part file. The fixture registers the test classes before
// each test, because the tests create parts and items by class id. The containers are objects
// themselves: a test deletes them with OM_delete_object, or they go with the object that owns
// them. Arrays handed out by the flatten calls belong to the caller, who frees them with SM_free.
class Containers : public ::testing::Test {
 protected:
  void SetUp() override { RegisterTestClasses(); }
};
}  // namespace

TEST_F(Containers, SetKeepsEachMemberOnceInInsertionOrder) {
  Object* a = OM_create_object(FT_PARTClassId);
  Object* b = OM_create_object(FT_PARTClassId);
  Object* sub = OM_create_object(FT_ITEMClassId);
  OM::Set* set = OM_create_tag_set();
  OM_insert_into_tag_set(set, OM_ask_object_tag(b));
  OM_insert_into_set(set, a);
  OM_insert_into_set(set, b);                         // the same member as b's tag
  OM_insert_into_tag_set(set, OM_ask_object_tag(a));  // and as a
  OM_insert_into_set(set, sub);                       // untagged: kept by address
  OM_insert_into_tag_set(set, 42u);                   // a kernel tag
  OM_insert_into_tag_set(set, 0u);                    // ignored
  // Seven inserts leave four members: b, a, sub and kernel tag 42. The two repeats and tag 0 add
  // nothing.
  EXPECT_EQ(OM_sizeof_set(set), 4);
  EXPECT_TRUE(set->IsMember(a));
  EXPECT_TRUE(OM_is_member_of_set(set, 42u));
  int n = 0;
  Object** objects = nullptr;
  OM_flatten_set(set, &n, &objects);
  ASSERT_EQ(n, 3);  // the kernel tag names no object
  EXPECT_EQ(objects[0], b);
  EXPECT_EQ(objects[1], a);
  EXPECT_EQ(objects[2], sub);
  SM_free(objects);
  tag_t* tags = nullptr;
  OM_flatten_tag_set(set, &n, &tags);
  ASSERT_EQ(n, 3);  // the untagged object has no tag
  EXPECT_EQ(tags[0], OM_ask_object_tag(b));
  // The skipped untagged object leaves no gap: the order is b, a, 42.
  EXPECT_EQ(tags[2], 42u);
  SM_free(tags);
  set->Remove(OM_ask_object_tag(b));
  EXPECT_EQ(OM_sizeof_set(set), 3);
  // Sets are not references: they do not count as users of their members.
  EXPECT_EQ(OM_count_referencing_top_objects(a, 0), 0);
  OM_delete_object(set);
  // The pointer is stale on purpose. A deleted set has to be reported as a bad object, and so does
  // a live object of another class on the next line.
  EXPECT_EQ(CodeOf([&] { OM_sizeof_set(set); }), FOUNDRY_ERR_BAD_OBJECT);
  EXPECT_EQ(CodeOf([&] { OM_sizeof_set(reinterpret_cast<OM::Set*>(a)); }), FOUNDRY_ERR_BAD_OBJECT);
  OM::Set* empty = OM_create_b2tree_set(nullptr, nullptr, nullptr);
  OM_flatten_tag_set(empty, &n, &tags);
  EXPECT_EQ(n, 0);
  // tags still holds the address freed above, so the null shows that the call writes its output
  // for an empty set too.
  EXPECT_EQ(tags, nullptr);
  OM_delete_object(empty);
  for (Object* o : {a, b, sub}) OM_delete_object(o);
}

TEST_F(Containers, TagMapInsertReplaceDeleteAndFlatten) {
  OM_tag_map* map = OM_create_tag_map();
  OM_insert_into_tag_map(map, 10, 100);
  OM_insert_into_tag_map(map, 20, 200);
  OM_insert_into_tag_map(map, 10, 999);  // a key keeps its first value
  EXPECT_EQ(OM_lookup_in_tag_map(map, 10), 100u);
  OM_replace_in_tag_map(map, 10, 101);
  OM_replace_in_tag_map(map, 30, 300);  // added
  EXPECT_EQ(OM_lookup_in_tag_map(map, 10), 101u);
  // A missing key answers 0.
  EXPECT_EQ(OM_lookup_in_tag_map(map, 40), 0u);
  OM_delete_from_tag_map(map, 20);
  // Deleting a key that is already gone does nothing.
  OM_delete_from_tag_map(map, 20);
  EXPECT_EQ(OM_sizeof_tag_map(map), 2);
  int n = 0;
  tag_t *keys = nullptr, *values = nullptr;
  OM_flatten_tag_map(map, &n, &keys, &values);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(keys[0], 10u);
  EXPECT_EQ(keys[1], 30u);
  EXPECT_EQ(values[1], 300u);
  SM_free(keys);
  SM_free(values);
  // Key 0 is refused with an error here, while a set silently ignores tag 0.
  EXPECT_EQ(CodeOf([&] { OM_insert_into_tag_map(map, 0, 1); }), FOUNDRY_ERR_BAD_OBJECT);
  OM_delete_object(map);
}

TEST_F(Containers, RollBackRestoresContentsAndRemovesNewContainers) {
  OM::Set* set = OM_create_tag_set();
  OM_tag_map* map = OM_create_tag_map();
  OM_insert_into_tag_set(set, 5);
  OM_insert_into_tag_map(map, 1, 2);
  int mark;
  OM_journal_set_mark(&mark);
  // At the mark the set is {5} and the map is {1: 2}. The steps below add, remove, replace and
  // insert, so each kind of change has to be undone.
  OM_insert_into_tag_set(set, 6);
  set->Remove(5);
  OM_replace_in_tag_map(map, 1, 3);
  OM_insert_into_tag_map(map, 7, 8);
  OM_tag_map* fresh = OM_create_tag_map();
  OM_journal_goto_mark(mark);
  EXPECT_EQ(OM_sizeof_set(set), 1);
  EXPECT_TRUE(set->IsMember(tag_t{5}));
  EXPECT_EQ(OM_lookup_in_tag_map(map, 1), 2u);
  EXPECT_EQ(OM_sizeof_tag_map(map), 1);
  // The roll-back itself removed this map, so it is not deleted with the others at the end.
  EXPECT_FALSE(OM_valid_pointer(fresh));
  OM_journal_delete_mark(mark);
  OM_delete_object(set);
  OM_delete_object(map);
}

TEST_F(Containers, TagMapInAPartFileHasItsTagsConverted) {
  OM_file_t* file = OM_create_file("maps");
  OM_set_current_file(file);
  Object* p = OM_create_object(FT_PARTClassId);
  Object* q = OM_create_object(FT_PARTClassId);
  // With no current file, the item created next does not become a top object of the file. It is
  // stored only because p owns it.
  OM_set_current_file(nullptr);
  Object* item = OM_create_object(FT_ITEMClassId);
  OM_set_pointer_elem(p, FT_PART::itemsAttId, 0, item);
  OM_tag_map* map = OM_create_tag_map();
  OM::SetReferencedSubObject(item, FT_ITEM::childAttId, map);
  OM_insert_into_tag_map(map, OM_ask_object_tag(p), OM_ask_object_tag(q));
  OM::Set* set = OM_create_tag_set();  // transient: not stored
  OM::SetReferencedSubObject(item, FT_ITEM::optChildAttId, set);
  std::string path = std::string(::testing::TempDir()) + "/maps-" + std::to_string(::getpid()) + ".part";
  ASSERT_EQ(OM_write_file(file, path.c_str()), 0);
  OM_file_t* loaded = nullptr;
  ASSERT_EQ(OM_read_file(path.c_str(), &loaded), 0);
  int n = 0;
  Object** tops = nullptr;
  OM_ask_file_objects(loaded, &n, &tops);
  ASSERT_EQ(n, 2);
  Object* loadedItem = OM_ask_pointer_elem(tops[0], FT_PART::itemsAttId, 0);
  auto* loadedMap = static_cast<OM_tag_map*>(OM_ask_pointer(loadedItem, FT_ITEM::childAttId));
  ASSERT_NE(loadedMap, nullptr);
  // Loaded objects get new tags, so the stored pair p, q must come back as the tags of the two
  // loaded parts and not as the numbers written.
  EXPECT_EQ(OM_lookup_in_tag_map(loadedMap, OM_ask_object_tag(tops[0])), OM_ask_object_tag(tops[1]));
  EXPECT_EQ(OM_ask_pointer(loadedItem, FT_ITEM::optChildAttId), nullptr);
  // The loaded item and its map are owned below tops[0] and go with it.
  for (int i = 0; i < n; ++i) OM_delete_object(tops[i]);
  SM_free(tops);
  OM_delete_object(p);
  OM_delete_object(q);
  std::remove(path.c_str());
}
