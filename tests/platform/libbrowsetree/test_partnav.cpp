/*
 * Checks the navigator's folder records through its test queries: what a folder stores, which
 * requests are refused, and how often an object is listed. Folders belong to a node and may have a
 * parent folder of the same node; id 0 means the node itself, whose objects are kept in a separate
 * record. The records outlive a single call and are shared by the tests, so the fixture resets
 * them before and after each one.
 */
#include <gtest/gtest.h>

#include <string>

#include "browsetree/partnav.h"
#include "document/part.h"
#include "foundry/containers.h"

namespace {

// Sets stand in for the navigator node and the objects put into folders.
class Navigator : public ::testing::Test {
 protected:
  void SetUp() override {
    PARTNAV_TEST_reset();
    node = OM_create_tag_set();
    other = OM_create_tag_set();
    a = OM_create_tag_set();
    b = OM_create_tag_set();
  }
  void TearDown() override {
    for (Vorn::OM::Object* o : {node, other, a, b}) OM_delete_object(o);
    // The records hold object pointers, so they are dropped along with the deleted objects and do
    // not reach the next test.
    PARTNAV_TEST_reset();
  }
  Vorn::OM::Object* node = nullptr;
  Vorn::OM::Object* other = nullptr;
  Vorn::OM::Object* a = nullptr;
  Vorn::OM::Object* b = nullptr;
};

TEST_F(Navigator, FoldersKeepCopiedNamesIconsAndObjectsInOrder) {
  std::string name = "Coincident";
  PARTNAV_folder_t top = PARTNAV_create_folder(node, 0, name.c_str(), "constraint_coincident");
  // Changes the caller's string after the call: a folder that had kept the pointer would no longer
  // read "Coincident".
  name = "overwritten";
  ASSERT_NE(top, 0u);
  // The null entry is skipped without ending the list, and b before a shows that the given order
  // is kept, not sorted.
  Vorn::OM::Object* objects[] = {b, nullptr, a};
  PARTNAV_add_objects_to_folder(node, top, 3, objects);
  PARTNAV_folder_t sub = PARTNAV_create_folder(node, top, "Through Point", nullptr);
  ASSERT_NE(sub, 0u);
  PARTNAV_add_object_to_folder(node, sub, a);

  const auto& folders = PARTNAV_TEST_ask_folders();
  ASSERT_EQ(folders.size(), 2u);
  EXPECT_EQ(folders[0].name, "Coincident");
  EXPECT_EQ(folders[0].icon, "constraint_coincident");
  EXPECT_EQ(folders[0].parent, 0u);
  EXPECT_EQ(folders[0].objects, (std::vector<const void*>{b, a}));
  EXPECT_EQ(folders[0].tags, (std::vector<tag_t>{OM_ask_object_tag(b), OM_ask_object_tag(a)}));
  EXPECT_EQ(folders[1].parent, top);
  // A null icon is stored as an empty string and does not prevent the folder.
  EXPECT_EQ(folders[1].icon, "");
  EXPECT_EQ(folders[1].objects, (std::vector<const void*>{a}));
}

TEST_F(Navigator, NoFolderForBadInputsAndNoObjectsIntoForeignFolders) {
  EXPECT_EQ(PARTNAV_create_folder(nullptr, 0, "Path", nullptr), 0u);
  EXPECT_EQ(PARTNAV_create_folder(node, 0, nullptr, nullptr), 0u);
  // No folder has id 42, so the parent is unknown. Two lines below, the parent exists but belongs
  // to another node, which is refused too.
  EXPECT_EQ(PARTNAV_create_folder(node, 42, "Location", nullptr), 0u);
  PARTNAV_folder_t mine = PARTNAV_create_folder(node, 0, "Path", nullptr);
  EXPECT_EQ(PARTNAV_create_folder(other, mine, "Location", nullptr), 0u);
  PARTNAV_add_object_to_folder(other, mine, a);
  PARTNAV_add_object_to_folder(nullptr, 0, a);
  // Only the one valid request left a folder, and the adds through the wrong node did not touch
  // it.
  ASSERT_EQ(PARTNAV_TEST_ask_folders().size(), 1u);
  EXPECT_TRUE(PARTNAV_TEST_ask_folders()[0].objects.empty());
  // A node without objects of its own answers null, not an empty record, so test the pointer
  // before use.
  EXPECT_EQ(PARTNAV_TEST_ask_node_objects(other), nullptr);
  EXPECT_EQ(PARTNAV_TEST_ask_node_objects(nullptr), nullptr);
}

TEST_F(Navigator, ObjectsWithoutAFolderGoUnderTheNodeItself) {
  PARTNAV_folder_t path = PARTNAV_create_folder(node, 0, "Path", nullptr);
  Vorn::OM::Object* objects[] = {a, nullptr};
  PARTNAV_add_objects_to_folder(node, 0, 2, objects);
  PARTNAV_add_object_to_folder(node, 0, b);
  PARTNAV_add_object_to_folder(other, 0, b);
  // b may sit under the node and in a folder at once; neither add removes it from the other place.
  PARTNAV_add_object_to_folder(node, path, b);

  const Vorn::Navigator::Folder* under = PARTNAV_TEST_ask_node_objects(node);
  ASSERT_NE(under, nullptr);
  EXPECT_EQ(under->id, 0u);
  EXPECT_EQ(under->objects, (std::vector<const void*>{a, b}));
  EXPECT_EQ(under->tags, (std::vector<tag_t>{OM_ask_object_tag(a), OM_ask_object_tag(b)}));
  ASSERT_NE(PARTNAV_TEST_ask_node_objects(other), nullptr);
  EXPECT_EQ(PARTNAV_TEST_ask_node_objects(other)->objects, (std::vector<const void*>{b}));
  // The node's own objects are no folder, and folders keep only their own.
  ASSERT_EQ(PARTNAV_TEST_ask_folders().size(), 1u);
  EXPECT_EQ(PARTNAV_TEST_ask_folders()[0].objects, (std::vector<const void*>{b}));
  // The reset also drops the objects kept directly under nodes, not just the folders.
  PARTNAV_TEST_reset();
  EXPECT_EQ(PARTNAV_TEST_ask_node_objects(node), nullptr);
}

TEST_F(Navigator, CountOfAnObjectIsTheNumberOfFoldersHoldingIt) {
  // Parts stand in for tagged objects the navigator lists.
  tag_t x = 0, y = 0;
  ASSERT_EQ(PART_create("navigated x", PART_units_millimetres, &x), 0);
  ASSERT_EQ(PART_create("navigated y", PART_units_millimetres, &y), 0);
  Vorn::OM::Object* px = TAG_ask_pointer_of_tag(x);
  Vorn::OM::Object* py = TAG_ask_pointer_of_tag(y);
  EXPECT_EQ(PN_ask_count_object_referenced(x), 0);
  PARTNAV_folder_t guide = PARTNAV_create_folder(node, 0, "Guide", "insect");
  PARTNAV_folder_t path = PARTNAV_create_folder(other, 0, "Path", nullptr);
  // px is given twice to one folder, yet its count below is 1: folders are counted, not entries.
  Vorn::OM::Object* twice[] = {px, py, px};
  PARTNAV_add_objects_to_folder(node, guide, 3, twice);
  EXPECT_EQ(PN_ask_count_object_referenced(x), 1);
  PARTNAV_add_object_to_folder(other, path, px);
  EXPECT_EQ(PN_ask_count_object_referenced(x), 2);
  // Under a node itself is one more folder; a refused add is none.
  PARTNAV_add_object_to_folder(node, 0, px);
  // path belongs to the other node, so this add is refused. The 3 is made up of guide, path and
  // the node itself.
  PARTNAV_add_object_to_folder(node, path, px);
  EXPECT_EQ(PN_ask_count_object_referenced(x), 3);
  EXPECT_EQ(PN_ask_count_object_referenced(y), 1);
  // Tag 0 stands for no object and counts as 0.
  EXPECT_EQ(PN_ask_count_object_referenced(0), 0);
}

}  // namespace
