// The kernel's section of part files: bodies, attached and free geometry and
// transforms read back equal, under the stored tags in a new process and
// under new tags in the writing one, and taken back by a roll-back.

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "fixtures/part_file_bytes.h"
#include "foundry/errors.h"
#include "foundry/introspect.h"
#include "foundry/journal.h"
#include "foundry/memory.h"
#include "part_file_scene.h"
#include "vx_test_util.h"
#include "vxengine/vx_attrib.h"
#include "vxengine/vx_imprint.h"
#include "vxengine/vx_platform.h"

extern char** environ;

namespace vxtest {
namespace {

class KernelPartFile : public ::testing::Test {
 protected:
  void SetUp() override {
    default_partition = VXP_ask_current_partition();
    scene = make_scene(fixtures::temp_part_path("scene"));
  }
  void TearDown() override {
    delete_scene(scene);
    for (OM_object_t* o : loaded)
      if (OM_valid_pointer(o)) OM_delete_object(o);
    for (int b : loaded_roots)
      if (alive(b)) remove(b);
    std::remove(scene.path.c_str());
    VXP_set_current_partition(default_partition);
  }
  OM_file_t* read() {
    OM_file_t* file = nullptr;
    EXPECT_EQ(OM_read_file(scene.path.c_str(), &file), 0);
    if (file) loaded = Vorn::OM::FileObjects(file);
    return file;
  }

  int default_partition = 0;
  Scene scene;
  std::vector<OM_object_t*> loaded;
  std::vector<int> loaded_roots;
};

TEST_F(KernelPartFile, ReadInTheWritingSessionMakesEqualEntitiesUnderNewTags) {
  const std::string before = partition_dump(scene.partition);
  const int first_new = VXP_entity_count();
  OM_file_t* file = read();
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(loaded.size(), 2u);
  const std::vector<int> old_tags = holder_entities(scene.holders[0]);
  const std::vector<int> new_tags = holder_entities(loaded[0]);
  ASSERT_EQ(new_tags.size(), old_tags.size());
  for (size_t i = 0; i < new_tags.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GT(new_tags[i], old_tags[i]);  // new tags, in the stored order
    int old_class = 0, new_class = 0;
    EXPECT_EQ(VX_ENTITY_ask_class(old_tags[i], &old_class), 0);
    EXPECT_EQ(VX_ENTITY_ask_class(new_tags[i], &new_class), 0);
    EXPECT_EQ(new_class, old_class);
  }
  // What named nothing, and the partition, are stored as no entity.
  std::vector<int> free_tags = holder_entities(loaded[1]);
  ASSERT_EQ(free_tags.size(), 6u);
  EXPECT_EQ(std::vector<int>(free_tags.begin() + 3, free_tags.end()), (std::vector<int>{0, 0, 0}));
  EXPECT_GT(VXP_entity_count(), first_new);

  // The originals gone, what is left is the same under other tags.
  for (int t : scene.roots) remove(t);
  EXPECT_EQ(partition_dump(scene.partition), before);
  int body = 0;
  ASSERT_EQ(VX_FACE_ask_body(holder_entity(loaded[0]), &body), 0);
  loaded_roots = {body, holder_entity(loaded[1])};
  loaded_roots.insert(loaded_roots.end(), free_tags.begin(), free_tags.begin() + 3);
  for (int t : new_tags) {
    int cls = 0;
    if (VX_ENTITY_ask_class(t, &cls) == 0 && cls == VX_CLASS_body) {
      EXPECT_EQ(fixtures::check_body(t), "");
      loaded_roots.push_back(t);
    } else if (VX_FACE_ask_body(t, &body) == 0 || VX_EDGE_ask_body(t, &body) == 0) {
      EXPECT_EQ(fixtures::check_body(body), "");
      loaded_roots.push_back(body);
    }
  }
}

TEST_F(KernelPartFile, ReadingInsideMarksIsTakenBackByRollingThemBack) {
  const std::string kernel = VXP_dump_state();
  const std::string objects = text_of(OM_ask_store_dump());
  int kernel_mark = 0, journal_mark = 0;
  ASSERT_EQ(VXP_mark_create(&kernel_mark), 0);
  ASSERT_EQ(OM_journal_set_mark(&journal_mark), 0);
  ASSERT_NE(read(), nullptr);
  EXPECT_NE(VXP_dump_state(), kernel);
  EXPECT_EQ(OM_journal_goto_mark(journal_mark), 0);
  EXPECT_EQ(VXP_mark_goto(kernel_mark), 0);
  EXPECT_EQ(VXP_dump_state(), kernel);
  EXPECT_EQ(text_of(OM_ask_store_dump()), objects);
  OM_journal_delete_mark(journal_mark);
  VXP_mark_delete(kernel_mark);
}

// The group the scene's file names comes back with its key and its members
// under the new tags.
TEST_F(KernelPartFile, ANamedGroupIsReadWithItsBodyKeyAndMembers) {
  OM_file_t* file = read();
  ASSERT_NE(file, nullptr);
  loaded_roots = kernel_roots(file);
  const int group = holder_entities(loaded[0]).back();
  const int block = holder_entity(loaded[0]);  // the top face
  int key = 0, body = 0, n = 0, *m = nullptr;
  ASSERT_EQ(VX_GROUP_ask_key(group, &key), 0);
  EXPECT_EQ(key, 41);
  ASSERT_EQ(VX_FACE_ask_body(block, &body), 0);
  std::vector<int> groups;
  ASSERT_EQ(VX_PART_ask_groups(body, &n, &m), 0);
  groups = take(n, m);
  EXPECT_EQ(groups, std::vector<int>{group}) << "owned by the block read back";
  ASSERT_EQ(VX_GROUP_ask_entities(group, &n, &m), 0);
  const std::vector<int> members = take(n, m);
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0], block);
  int cls = 0;
  ASSERT_EQ(VX_ENTITY_ask_class(members[1], &cls), 0);
  EXPECT_EQ(cls, VX_CLASS_edge);
}

// The attributes of a body, a face and an edge come back on the entities
// read, fields whole, a rolled-back read keeping none. A stored definition
// unlike the session's of its name is damage; one the session lacks is made.
TEST_F(KernelPartFile, AttributesOfBodiesFacesAndEdgesAreReadWithTheirEntities) {
  OM_file_t* file = read();
  ASSERT_NE(file, nullptr);
  loaded_roots = kernel_roots(file);
  const int cylinder = holder_entities(loaded[0]).front();
  const int top = holder_entity(loaded[0]);
  ASSERT_NE(cylinder, holder_entities(scene.holders[0]).front());
  int n = 0, *edges = nullptr;
  ASSERT_EQ(VX_BODY_ask_edges(cylinder, &n, &edges), 0);
  const std::vector<int> cylinder_edges = take(n, edges);
  ASSERT_FALSE(cylinder_edges.empty());
  using Fields = std::vector<std::vector<int>>;
  EXPECT_EQ(attribute_fields(cylinder), (Fields{{1, 2, 3}, {9}}));
  EXPECT_EQ(attribute_fields(top), (Fields{{7, -3}, {}}));
  EXPECT_EQ(attribute_fields(cylinder_edges.front()), (Fields{{-2147483647 - 1}, {2147483647, 0}}));
  for (size_t i = 1; i < cylinder_edges.size(); ++i) EXPECT_EQ(attribute_fields(cylinder_edges[i]), Fields{});

  fixtures::PartFileBytes f;
  ASSERT_TRUE(f.split(fixtures::read_bytes(scene.path)));
  fixtures::PartFileSection* kernel = f.find(16);
  ASSERT_NE(kernel, nullptr);
  const std::string name = "KT_note";
  auto renamed = [&](const std::string& to) {
    fixtures::PartFileBytes g = f;
    fixtures::Bytes& body = g.find(16)->body;
    auto at = std::search(body.begin(), body.end(), name.begin(), name.end());
    EXPECT_NE(at, body.end());
    std::copy(to.begin(), to.end(), at);
    return g.join();
  };
  // Owners unlike the session's definition of the name.
  int other = 0;
  const int owners[1] = {VX_CLASS_face}, fields[2] = {VX_ATTRIB_field_int_c, VX_ATTRIB_field_int_c};
  if (VX_ATTDEF_find("KT_face", &other) == 0 && other == 0) {
    const VX_ATTDEF_sf_s sf{"KT_face", VX_ATTDEF_class_simple_c, 1, owners, 2, fields};
    ASSERT_EQ(VX_ATTDEF_create(&sf, &other), 0);
  }
  const int before = VXP_entity_count();
  const fixtures::Bytes clash = renamed("KT_face");
  OM_file_t* refused = nullptr;
  EXPECT_EQ(OM_read_file_bytes(clash.data(), clash.size(), "clash", &refused), FOUNDRY_ERR_FILE_CORRUPT);
  EXPECT_EQ(refused, nullptr);
  EXPECT_EQ(VXP_entity_count(), before);

  const fixtures::Bytes fresh = renamed("KT_nova");
  OM_file_t* made = nullptr;
  ASSERT_EQ(OM_read_file_bytes(fresh.data(), fresh.size(), "fresh", &made), 0);
  const std::vector<OM_object_t*> holders = Vorn::OM::FileObjects(made);
  ASSERT_EQ(holders.size(), 2u);
  int attdef = 0, count = 0, *attribs = nullptr;
  ASSERT_EQ(VX_ATTDEF_find("KT_nova", &attdef), 0);
  EXPECT_NE(attdef, 0);
  ASSERT_EQ(VX_ENTITY_ask_attribs(holder_entity(holders[0]), attdef, &count, &attribs), 0);
  EXPECT_EQ(take(count, attribs).size(), 1u);
  delete_read_file(made);

  // Read inside a mark and rolled back: the attributes go with the entities.
  int mark = 0;
  ASSERT_EQ(VXP_mark_create(&mark), 0);
  OM_file_t* again = nullptr;
  const fixtures::Bytes whole = f.join();
  ASSERT_EQ(OM_read_file_bytes(whole.data(), whole.size(), "again", &again), 0);
  const int face = holder_entity(Vorn::OM::FileObjects(again)[0]);
  EXPECT_EQ(attribute_fields(face).size(), 2u);
  for (OM_object_t* h : Vorn::OM::FileObjects(again)) OM_delete_object(h);
  EXPECT_EQ(VXP_mark_goto(mark), 0);
  VXP_mark_delete(mark);
  EXPECT_NE(VX_ENTITY_ask_attribs(face, scene_attdef(), &count, &attribs), 0) << "the face went";
}

// Files of the section's first version hold no groups: one without reads,
// a group in one is damage. A group no object names is not stored.
TEST_F(KernelPartFile, AFirstVersionSectionReadsWithoutGroups) {
  auto as_first_version = [](const std::string& path) {
    fixtures::PartFileBytes f;
    EXPECT_TRUE(f.split(fixtures::read_bytes(path)));
    fixtures::PartFileSection* kernel = f.find(16);
    EXPECT_NE(kernel, nullptr);
    if (!kernel) return fixtures::Bytes();
    EXPECT_EQ(fixtures::get32(kernel->body, 0), 4u);
    fixtures::put32(kernel->body, 0, 1);
    // An empty attribute list, which the first version lacks, goes.
    if (fixtures::get32(kernel->body, kernel->body.size() - 4) == 0) kernel->body.resize(kernel->body.size() - 4);
    return f.join();
  };
  const int before = VXP_entity_count();
  const fixtures::Bytes with_group = as_first_version(scene.path);
  OM_file_t* file = nullptr;
  EXPECT_EQ(OM_read_file_bytes(with_group.data(), with_group.size(), "first", &file), FOUNDRY_ERR_FILE_CORRUPT);
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(VXP_entity_count(), before);

  fixtures::KernelBody block = fixtures::make_block(10, 20, 30);
  int unnamed = 0;
  ASSERT_EQ(VX_GROUP_create(block.body, 7, &unnamed), 0);
  OM_file_t* plain = OM_create_file("first version");
  OM_object_t* holder = new_holder(plain, block.body, {}, 3);
  const std::string path = fixtures::temp_part_path("first-version");
  ASSERT_EQ(OM_write_file(plain, path.c_str()), 0);
  OM_delete_object(holder);
  const fixtures::Bytes without = as_first_version(path);
  std::remove(path.c_str());
  ASSERT_EQ(OM_read_file_bytes(without.data(), without.size(), "first", &file), 0);
  loaded = Vorn::OM::FileObjects(file);
  ASSERT_EQ(loaded.size(), 1u);
  const int body = holder_entity(loaded[0]);
  loaded_roots.push_back(body);
  int n = 0, *m = nullptr;
  ASSERT_EQ(VX_BODY_ask_faces(body, &n, &m), 0);
  EXPECT_EQ(take(n, m).size(), 6u);
  ASSERT_EQ(VX_PART_ask_groups(body, &n, &m), 0);
  EXPECT_EQ(n, 0) << "the unnamed group stayed behind";
  VX_MEMORY_free(m);
  remove(block.body);
}

std::vector<int> body_faces(int body) {
  int n = 0, *f = nullptr;
  EXPECT_EQ(VX_BODY_ask_faces(body, &n, &f), 0);
  return take(n, f);
}

// A snapshot a file names is stored with its body: read back, a restore
// gives the body its faces as they were, a live face under its twin's new
// tag and a face killed since under a tag reserved by the read (never handed
// out again), the group too; a mark takes the restore back. A section of the
// version before snapshots holding one is damage.
TEST_F(KernelPartFile, ASnapshotIsStoredWithItsBodyAndRestoresAfterTheRead) {
  int original = 0, copy = 0;
  ASSERT_EQ(VXP_partition_create(&original), 0);
  ASSERT_EQ(VXP_set_current_partition(original), 0);
  fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int top = block.face("top");
  const int front = block.face("front");
  const int bottom = block.face("bottom");
  int group = 0;
  ASSERT_EQ(VX_GROUP_create(block.body, 5, &group), 0);
  const int both[2] = {front, top};
  ASSERT_EQ(VX_GROUP_add_entities(group, 2, both), 0);
  int snapshot = 0;
  ASSERT_EQ(VXP_BODY_take_snapshot(block.body, &snapshot), 0);
  // The side faces split, the top face deleted: the snapshot holds a face
  // killed since.
  const VX_PLANE_sf_s sf{{{0, 0, 0.02}, {0, 0, 1}, {1, 0, 0}}};
  int plane = 0;
  ASSERT_EQ(VX_PLANE_create(&sf, &plane), 0);
  ASSERT_EQ(VX_BODY_imprint_plane_2(block.body, plane, nullptr, nullptr), 0);
  remove(plane);
  ASSERT_EQ(VX_FACE_delete(1, &top), 0);
  const size_t pieces = body_faces(block.body).size();
  ASSERT_GT(pieces, 6u);
  ASSERT_FALSE(alive(top));

  OM_file_t* file = OM_create_file("snapshot");
  OM_object_t* holder = new_holder(file, bottom, {snapshot, front, group}, 4);
  const std::string path = fixtures::temp_part_path("snapshot");
  ASSERT_EQ(OM_write_file(file, path.c_str()), 0);
  OM_delete_object(holder);
  const fixtures::Bytes bytes = fixtures::read_bytes(path);
  std::remove(path.c_str());

  ASSERT_EQ(VXP_partition_create(&copy), 0);
  ASSERT_EQ(VXP_set_current_partition(copy), 0);
  OM_file_t* read = nullptr;
  ASSERT_EQ(OM_read_file_bytes(bytes.data(), bytes.size(), "snapshot", &read), 0);
  loaded = Vorn::OM::FileObjects(read);
  ASSERT_EQ(loaded.size(), 1u);
  const int read_bottom = holder_entity(loaded[0]);
  const std::vector<int> held = holder_entities(loaded[0]);
  ASSERT_EQ(held.size(), 3u);
  const int read_snapshot = held[0];
  const int read_front = held[1];
  int body = 0, of = 0;
  ASSERT_EQ(VX_FACE_ask_body(read_bottom, &body), 0);
  loaded_roots.push_back(body);
  ASSERT_EQ(VXP_SNAPSHOT_ask_body(read_snapshot, &of), 0);
  EXPECT_EQ(of, body);
  const std::vector<int> split = body_faces(body);
  EXPECT_EQ(split.size(), pieces);
  // Made after the read: above every tag the read reserved.
  int later = 0;
  ASSERT_EQ(VX_PLANE_create(&sf, &later), 0);

  // A key set after the read (as the feature core sets its groups' keys)
  // stays through a restore, on the copy and on the original.
  int groups_n = 0, *groups = nullptr;
  ASSERT_EQ(VX_PART_ask_groups(body, &groups_n, &groups), 0);
  const std::vector<int> read_groups = take(groups_n, groups);
  ASSERT_EQ(read_groups, std::vector<int>{held[2]});
  ASSERT_EQ(VX_GROUP_set_key(read_groups[0], 9), 0);
  ASSERT_EQ(VX_GROUP_set_key(group, 9), 0);
  const std::string split_dump = partition_dump(copy);
  int mark = 0;
  ASSERT_EQ(VX_MARK_create(&mark), 0);
  ASSERT_EQ(VXP_BODY_restore_snapshot(read_snapshot), 0);
  const std::vector<int> restored = body_faces(body);
  ASSERT_EQ(restored.size(), 6u);
  EXPECT_NE(std::find(restored.begin(), restored.end(), read_bottom), restored.end()) << "a live face keeps its tag";
  ASSERT_EQ(VX_PART_ask_groups(body, &groups_n, &groups), 0);
  EXPECT_EQ(take(groups_n, groups), read_groups);
  int key = 0;
  ASSERT_EQ(VX_GROUP_ask_key(read_groups[0], &key), 0);
  EXPECT_EQ(key, 9);
  int n = 0, *m = nullptr;
  ASSERT_EQ(VX_GROUP_ask_entities(read_groups[0], &n, &m), 0);
  const std::vector<int> members = take(n, m);
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0], read_front);
  EXPECT_EQ(std::count(split.begin(), split.end(), members[1]), 0) << "the killed face under a tag of its own";
  EXPECT_LT(members[1], later);
  EXPECT_TRUE(alive(later));
  remove(later);
  // The original restored: the same body under other tags (the snapshots'
  // lines name their tags unrenamed).
  ASSERT_EQ(VXP_BODY_restore_snapshot(snapshot), 0);
  auto without_snapshot = [](const std::string& dump) {
    std::istringstream in(dump);
    std::string out;
    for (std::string line; std::getline(in, line);)
      if (line.find(" class=5501 ") == std::string::npos) out += line + "\n";
    return out;
  };
  EXPECT_EQ(without_snapshot(partition_dump(copy)), without_snapshot(partition_dump(original)));
  EXPECT_EQ(fixtures::check_body(body), "");
  ASSERT_EQ(VX_MARK_goto(mark), 0);
  ASSERT_EQ(VX_MARK_delete(mark), 0);
  EXPECT_EQ(partition_dump(copy), split_dump);

  // A section of the version before snapshots may not hold one.
  fixtures::PartFileBytes f;
  ASSERT_TRUE(f.split(bytes));
  fixtures::PartFileSection* kernel = f.find(16);
  ASSERT_NE(kernel, nullptr);
  fixtures::put32(kernel->body, 0, 2);
  const fixtures::Bytes older = f.join();
  const int before = VXP_entity_count();
  OM_file_t* refused = nullptr;
  EXPECT_EQ(OM_read_file_bytes(older.data(), older.size(), "older", &refused), FOUNDRY_ERR_FILE_CORRUPT);
  EXPECT_EQ(refused, nullptr);
  EXPECT_EQ(VXP_entity_count(), before);
  remove(block.body);
  EXPECT_FALSE(alive(snapshot));
}

// Runs the reader program on the scene's file; its output, or empty on failure.
std::string read_in_new_process(const std::string& path) {
  const std::string out = path + ".out";
  std::string reader = PART_FILE_READER;
  char* argv[] = {reader.data(), const_cast<char*>(path.c_str()), const_cast<char*>(out.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, reader.c_str(), nullptr, nullptr, argv, environ) != 0) return "";
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return "";
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  std::remove(out.c_str());
  return text.str();
}

TEST_F(KernelPartFile, ANewProcessReadsTheSameEntitiesUnderTheStoredTags) {
  std::string expected = text_of(OM_ask_file_dump(scene.file)) + "---\n" + partition_dump(scene.partition);
  std::string got = read_in_new_process(scene.path);
  ASSERT_FALSE(got.empty()) << "the reader failed";
  // The file dumps hold the kernel tags themselves: equal dumps, equal tags.
  EXPECT_EQ(got.substr(0, expected.size()), expected);
  std::istringstream checks(got.substr(std::min(got.size(), expected.size())));
  int bodies = 0;
  for (std::string line; std::getline(checks, line); ++bodies)
    EXPECT_NE(line.find(": sound"), std::string::npos) << line;
  EXPECT_EQ(bodies, 6);
}

}  // namespace
}  // namespace vxtest
