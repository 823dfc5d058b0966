// Body references on a real kernel: the identity of a body through its
// records, users, tools and tops, the part's current body, undo, a part file
// written and read back, and records deleted from under a reference.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "bref_checks.h"
#include "datum_fixtures.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "feature_fixtures.h"
#include "featurebase/bref.h"
#include "featurebase/references.h"
#include "foundry/file.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "ledger/undo.h"
#include "vxengine/vx.h"

namespace {

using Vorn::BREF;
using Vorn::FEATURE_RECORD;

using bref_checks::Alive;
using bref_checks::PartitionOf;

// Copies the n answers of a query into a vector. The array goes to the PoolArray before the copy,
// so it has an owner whichever way the function is left, and callers must not use the pointer
// again.
template <class T>
std::vector<T*> Take(int n, T** array) {
  Vorn::PoolArray<T*> held(array);
  return std::vector<T*>(array, array + n);
}

// Runs one of the list queries that share this signature and returns its answer by value, so tests
// can compare whole lists, order included. The count starts at -1 so that a query that never sets
// it cannot pass for an empty answer.
std::vector<FEATURE_RECORD*> Frecs(void (*ask)(OM_object_t*, int*, FEATURE_RECORD***), OM_object_t* bref) {
  int n = -1;
  FEATURE_RECORD** records = nullptr;
  ask(bref, &n, &records);
  return Take(n, records);
}

// The block and its solid entity are made before the undo mark and what a test adds comes after
// it, so undoing to the mark takes back the test's work and leaves the block to the base fixture.
class BodyReferences : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    // A fatal failure in the base SetUp returns from that function alone; the wrapper stops this
    // one too, before it uses a part that may not exist.
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    block = fixtures::make_block(100, 60, 40);
    ASSERT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(block.body), RM_solid_body, &entity), 0);
    int error = 0;
    mark = UNDO_WB_set_mark(0, "body references", &error);
    ASSERT_EQ(error, 0);
  }
  // gtest runs TearDown even when SetUp failed, and mark is still 0 if SetUp stopped before
  // setting it; the test on mark keeps the undo from running without one. The undo comes before
  // the base TearDown, while the part is still there.
  void TearDown() override {
    // Everything the test made, partitions included, goes with the mark.
    if (mark) {
      EXPECT_EQ(UNDO_WB_undo_to_mark(mark, nullptr), 0);
      EXPECT_EQ(UNDO_WB_delete_mark(mark, nullptr), 0);
    }
    fixtures::MillimetrePart::TearDown();
  }
  // Makes a record and puts it in the history. The order of these calls is the age of the records,
  // and the tests rely on it: of f1, f2 and f4, made in that order, f1 is the oldest.
  FEATURE_RECORD* Record() {
    FEATURE_RECORD* r = nullptr;
    EXPECT_EQ(FREC_create_frec(0, &r), 0);
    EXPECT_EQ(CM_include_frec(r, false), 0);
    return r;
  }
  // A body reference of the block, made by root and given its partition.
  BREF* BlockReference(FEATURE_RECORD* root) {
    BREF* b = BREF_create_bref();
    EXPECT_NE(b, nullptr);
    // The root goes in first, as the tests expect it back from BREF_ask_root_frec_of_bref.
    BREF_add_frec_to_bref(b, root);
    // The partition is made for the reference's tag, not its pointer. A test that needs the
    // block's body inside this partition moves it there itself, as DeletedRecordsLeaveTheReference
    // does.
    EXPECT_EQ(UNDO_CM_create_bref_partition(OM_ask_object_tag(b)), 0);
    BREF_set_kvtag_of_bref(b, block.body);
    BREF_set_wbeid_of_bref(b, entity);
    return b;
  }

  fixtures::KernelBody block;
  tag_t entity = 0;
  // Stays 0 until SetUp has set the mark.
  UNDO_WB_mark_t mark = 0;
};

TEST_F(BodyReferences, RecordsUsersToolsAndTops) {
  FEATURE_RECORD* f1 = Record();
  FEATURE_RECORD* f2 = Record();
  FEATURE_RECORD* user = Record();
  FEATURE_RECORD* f4 = Record();
  BREF* b = BlockReference(f1);
  BREF_add_frec_to_bref(b, f2);
  BREF_add_frec_to_bref(b, f2);  // once only
  BREF_add_usedby_frec_to_bref(b, user);

  EXPECT_NE(BREF_ask_partition_of_bref(b), 0);
  EXPECT_EQ(BREF_ask_root_frec_of_bref(b), f1);
  EXPECT_EQ(BREF_ask_latest_frec_of_bref(b, nullptr), f2);
  // The second argument is an inclusive limit in the history: up to f1 the latest contributor is
  // f1 itself, while null sets no limit and gives f2.
  EXPECT_EQ(BREF_ask_latest_frec_of_bref(b, f1), f1);
  EXPECT_EQ(Frecs(BREF_ask_frecs_of_bref, b), (std::vector<FEATURE_RECORD*>{f1, f2}));
  EXPECT_EQ(Frecs(BREF_ask_frecs_using_bref, b), std::vector<FEATURE_RECORD*>{user});
  EXPECT_TRUE(BREF_is_bref_usedby_frec(b, user));
  // Using a body and contributing to it are separate relations: user is found by the used-by
  // queries but does not live on b, and so has no reference of its own below.
  EXPECT_FALSE(BREF_frec_lives_on_bref(b, user));
  EXPECT_TRUE(BREF_frec_lives_on_bref(b, f2));
  EXPECT_EQ(BREF_ask_bref_of_target(block.body), b);
  EXPECT_EQ(BREF_ask_bref_of_eidbody(entity), b);
  EXPECT_EQ(BREF_ask_bref_of_frec(f2), b);
  EXPECT_EQ(BREF_ask_bref_of_frec(user), nullptr);
  EXPECT_EQ(BREF_ask_kvtag_of_bref(b), block.body);
  EXPECT_EQ(BREF_ask_wbeid_of_bref(b), entity);
  BREF_remove_usedby_frec_of_bref(b, user);
  EXPECT_FALSE(BREF_is_bref_usedby_frec(b, user));

  // The part's current body.
  EXPECT_EQ(BREF_ask_current_bref(part), nullptr);
  EXPECT_EQ(BREF_ask_current_target(part), 0);
  // The current body is set by kernel tag here and read back as the reference that holds the tag,
  // which works because BlockReference stored it.
  BREF_set_current_target(block.body);
  EXPECT_EQ(BREF_ask_current_bref(part), b);
  EXPECT_EQ(BREF_ask_current_target(part), block.body);
  BREF_set_current_bref(nullptr);
  EXPECT_EQ(BREF_ask_current_bref(part), nullptr);

  // A second body absorbed by f2 as a tool: its top is the block's reference,
  // except for a record older than f2.
  fixtures::KernelBody tool_body = fixtures::make_block(10, 10, 10);
  BREF* tool = BREF_create_bref();
  BREF_add_frec_to_bref(tool, f4);
  BREF_set_kvtag_of_bref(tool, tool_body.body);
  // This is the link that makes a tool: f2 lives on b, so the reference whose meta feature is f2
  // has b above it.
  BREF_set_meta_frec_of_bref(tool, f2);
  EXPECT_EQ(BREF_ask_meta_frec_of_bref(tool), f2);
  EXPECT_TRUE(BREF_is_tool_bref(b, tool));
  EXPECT_FALSE(BREF_is_tool_bref(tool, b));
  EXPECT_EQ(BREF_ask_top_bref_of_bref(tool, nullptr), b);
  // At f1 the absorption by f2 has not happened yet, so the tool is still its own top.
  EXPECT_EQ(BREF_ask_top_bref_of_bref(tool, f1), tool);
  EXPECT_EQ(BREF_ask_top_bref_of_bref(b, nullptr), b);
  // Goes from f4 to the reference it lives on, tool, and from there up to b.
  EXPECT_EQ(BREF_ask_topmost_bref_of_frec(f4, nullptr), b);
  // The "all" queries also take in the contributors of the tools, so f4 follows b's own f1 and f2.
  EXPECT_EQ(Frecs(BREF_ask_all_frecs_of_bref, b), (std::vector<FEATURE_RECORD*>{f1, f2, f4}));
  EXPECT_EQ(Frecs(BREF_ask_all_cont_frecs_of_bref_1, b), (std::vector<FEATURE_RECORD*>{f1, f2, f4}));
  int n = 0;
  BREF** all = nullptr;
  BREF_ask_all_brefs_of_bref(tool, &n, &all);
  // The list starts with the reference asked about, followed by the one above it.
  EXPECT_EQ(Take(n, all), (std::vector<BREF*>{tool, b}));
  EXPECT_TRUE(BREF_is_body_valid_wrt_frec(f2, b, nullptr));
  EXPECT_FALSE(BREF_is_body_valid_wrt_frec(f2, tool, nullptr));  // its root lies after f2

  // Face references find their body's reference, a tool's face its top.
  Vorn::FACE_REFERENCE* top = FREF_ask_fref_of_face(block.face("top"));
  Vorn::FACE_REFERENCE* small = FREF_ask_fref_of_face(tool_body.face("top"));
  ASSERT_NE(top, nullptr);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(FREF_ask_bref_of_fref(top), b);
  EXPECT_EQ(CM_reference_ask_bref(small), tool);
  EXPECT_EQ(CM_reference_ask_top_bref(small, nullptr), b);
  OM_object_t** frefs = nullptr;
  BREF_ask_frefs_of_bref(b, &n, &frefs);
  // The tool's face is not listed, although its top reference is b: this query does not descend
  // into tools.
  EXPECT_EQ(Take(n, frefs), std::vector<OM_object_t*>{top});

  BREF_remove_meta_frec_of_bref(tool, f1);  // not its meta feature: kept
  EXPECT_EQ(BREF_ask_meta_frec_of_bref(tool), f2);
  // With null the meta feature is removed whichever record it is; with a record, as above, it has
  // to match.
  BREF_remove_meta_frec_of_bref(tool, nullptr);
  EXPECT_FALSE(BREF_is_tool_bref(b, tool));
  EXPECT_EQ(BREF_ask_top_bref_of_bref(tool, nullptr), tool);

  // A record moved to another body.
  BREF_change_bref_of_meta_frec(f2, tool);
  EXPECT_EQ(Frecs(BREF_ask_frecs_of_bref, b), std::vector<FEATURE_RECORD*>{f1});
  // f2 comes before f4 although f4 joined the tool first: the list follows the history, not the
  // order of adding.
  EXPECT_EQ(Frecs(BREF_ask_frecs_of_bref, tool), (std::vector<FEATURE_RECORD*>{f2, f4}));
}

TEST_F(BodyReferences, UndoTakesTheReferenceAndItsPartitionAway) {
  FEATURE_RECORD* f1 = Record();
  FEATURE_RECORD* user = Record();
  int error = 0;
  // Set after the records are made, so f1 and user outlive the undo and can be used again below.
  const UNDO_WB_mark_t inner = UNDO_WB_set_mark(0, "make", &error);
  ASSERT_EQ(error, 0);
  BREF* b = BlockReference(f1);
  // The tag and the partition are kept because b must not be followed once the undo has removed
  // the reference; the checks after it go by these values.
  const tag_t tag = OM_ask_object_tag(b);
  const int partition = BREF_ask_partition_of_bref(b);
  ASSERT_NE(partition, 0);
  ASSERT_EQ(UNDO_CM_set_bref_partition(tag), 0);
  ASSERT_EQ(UNDO_KV_ask_current_partition(), partition);
  // Steps out of the partition again before the undo deletes it.
  ASSERT_EQ(UNDO_CM_set_bref_partition(0), 0);
  BREF_set_current_bref(b);
  ASSERT_EQ(UNDO_WB_undo_to_mark(inner, nullptr), 0);
  EXPECT_EQ(TAG_ask_pointer_of_tag(tag), nullptr);
  EXPECT_FALSE(Alive(partition));
  EXPECT_EQ(UNDO_CM_ask_bref_partition(tag), 0);
  EXPECT_EQ(BREF_ask_current_bref(part), nullptr);
  EXPECT_EQ(BREF_ask_bref_of_target(block.body), nullptr);

  // A change to a reference that stays is undone alone.
  b = BlockReference(f1);
  // Undoing to a mark does not remove it, so it is deleted separately. The new reference stays,
  // and the next mark covers just the two changes after it.
  ASSERT_EQ(UNDO_WB_delete_mark(inner, nullptr), 0);
  const UNDO_WB_mark_t use = UNDO_WB_set_mark(0, "use", &error);
  BREF_add_usedby_frec_to_bref(b, user);
  BREF_set_current_bref(b);
  ASSERT_EQ(UNDO_WB_undo_to_mark(use, nullptr), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(use, nullptr), 0);
  EXPECT_FALSE(BREF_is_bref_usedby_frec(b, user));
  EXPECT_EQ(BREF_ask_current_bref(part), nullptr);
  EXPECT_EQ(BREF_ask_bref_of_target(block.body), b);
}

TEST_F(BodyReferences, SavedAndReadBack) {
  FEATURE_RECORD* f1 = Record();
  FEATURE_RECORD* user = Record();
  BREF* b = BlockReference(f1);
  BREF_add_usedby_frec_to_bref(b, user);
  BREF_set_current_bref(b);
  // The process id in the name keeps test runs in parallel from writing to the same file.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("bref_" + std::to_string(getpid()) + ".prt");
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  OM_file_t* file = nullptr;
  const int read = OM_read_file(path.c_str(), &file);
  // Removed before the result is asserted, so a failed read leaves no file behind.
  std::filesystem::remove(path);
  ASSERT_EQ(read, 0);

  BREF* copy = nullptr;
  tag_t copy_part = 0;
  const int part_class = OM_ask_class_id_of_name("Vorn::PART_part");
  // The original part is still loaded, so the copies are looked up among the objects of the file
  // just read.
  for (OM_object_t* o : Vorn::OM::FileObjects(file)) {
    if (OM_is_subclass(OM_ask_object_class(o), Vorn::BREFClassId)) copy = static_cast<BREF*>(o);
    if (OM_is_subclass(OM_ask_object_class(o), part_class)) copy_part = OM_ask_object_tag(o);
  }
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, b);
  EXPECT_EQ(BREF_ask_current_bref(copy_part), copy);
  // The body read is a body of its own, in a new partition of the reference.
  const int body = BREF_ask_kvtag_of_bref(copy);
  EXPECT_TRUE(Alive(body));
  EXPECT_NE(body, block.body);
  const int partition = BREF_ask_partition_of_bref(copy);
  EXPECT_NE(partition, 0);
  EXPECT_NE(partition, BREF_ask_partition_of_bref(b));
  EXPECT_EQ(PartitionOf(body), partition);
  FEATURE_RECORD* root = BREF_ask_root_frec_of_bref(copy);
  ASSERT_NE(root, nullptr);
  EXPECT_NE(root, f1);
  EXPECT_EQ(OM_ask_file_of_object(root), file);
  std::vector<FEATURE_RECORD*> users = Frecs(BREF_ask_frecs_using_bref, copy);
  ASSERT_EQ(users.size(), 1u);
  EXPECT_EQ(OM_ask_file_of_object(users[0]), file);
  const tag_t copy_entity = BREF_ask_wbeid_of_bref(copy);
  EXPECT_NE(copy_entity, 0u);
  // The entity that was read must lead to the body that was read, not to the original block.
  EXPECT_EQ(static_cast<int>(ES_solid_ask_kernvex_tag(copy_entity)), body);
  // Makes the original part the work part again before TearDown undoes and closes the test.
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);
}

TEST_F(BodyReferences, DeletedRecordsLeaveTheReference) {
  FEATURE_RECORD* f1 = Record();
  FEATURE_RECORD* f2 = Record();
  FEATURE_RECORD* user = Record();
  BREF* b = BlockReference(f1);
  BREF_add_frec_to_bref(b, f2);
  BREF_add_usedby_frec_to_bref(b, user);
  const tag_t tag = OM_ask_object_tag(b);
  const int partition = BREF_ask_partition_of_bref(b);
  // Puts the body inside the reference's partition, so that the check for the default partition
  // after the last deletion shows a real move.
  ASSERT_EQ(VX_BODY_change_partition(block.body, partition), 0);

  ASSERT_EQ(CM_delete_frec(user), 0);
  EXPECT_TRUE(Frecs(BREF_ask_frecs_using_bref, b).empty());
  ASSERT_EQ(CM_delete_frec(f2), 0);
  EXPECT_EQ(Frecs(BREF_ask_frecs_of_bref, b), std::vector<FEATURE_RECORD*>{f1});
  EXPECT_EQ(BREF_ask_latest_frec_of_bref(b, nullptr), f1);

  // The last contributor takes the reference along; its body stays, in the
  // default partition.
  int error = 0;
  const UNDO_WB_mark_t last = UNDO_WB_set_mark(0, "last", &error);
  ASSERT_EQ(CM_delete_frec(f1), 0);
  EXPECT_EQ(TAG_ask_pointer_of_tag(tag), nullptr);
  EXPECT_FALSE(Alive(partition));
  EXPECT_TRUE(Alive(block.body));
  EXPECT_EQ(PartitionOf(block.body), UNDO_KV_ask_default_partition());
  EXPECT_EQ(BREF_ask_bref_of_target(block.body), nullptr);
  // Undone, the reference, its partition and the body's place come back.
  ASSERT_EQ(UNDO_WB_undo_to_mark(last, nullptr), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(last, nullptr), 0);
  // The reference returns under the same tag and at the same address, which is why b can be used
  // again in the checks that follow.
  EXPECT_EQ(TAG_ask_pointer_of_tag(tag), b);
  EXPECT_EQ(BREF_ask_partition_of_bref(b), partition);
  EXPECT_EQ(PartitionOf(block.body), partition);
  EXPECT_EQ(BREF_ask_root_frec_of_bref(b), f1);
}

}  // namespace
