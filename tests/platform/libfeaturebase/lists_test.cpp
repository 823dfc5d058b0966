// Linked lists of the feature core: order, search, removal, deletion and
// roll-back; the dimension objects and the sides of a positioning dimension.

#include <gtest/gtest.h>

#include <vector>

#include "document/exp.h"
#include "document/part.h"
#include "featurebase/cmerr.h"
#include "featurebase/dimension_sides.h"
#include "featurebase/dimensions.h"
#include "featurebase/feature_parms.h"
#include "featurebase/feature_record.h"
#include "featurebase/lists.h"
#include "foundry/introspect.h"

namespace {

// Drives the linked lists, the creation of dimensions and the order of the history on objects in a
// newly made work part. A list begins as a null pointer, the first append creates it, and Objects
// or Ints then flatten it so that a test can compare the whole order at once. HistoryMoves reuses
// the part: it includes records, moves them with insert_feature and reads the result back by
// sorting with FREC_sort_frecs.
class Lists : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(PART_create("lists", PART_units_millimetres, &part), 0);
    ASSERT_EQ(CONTEXT_set_work_part(part), 0);
  }
  // Each call creates another expression with the same text, which gives the tests distinct
  // objects to put in lists.
  OM_object_t* Object() {
    EXP_expression_t* exp = nullptr;
    EXPECT_EQ(EXP_create_system_exp(part, "1", &exp), 0);
    return exp;
  }
  tag_t part = 0;
};

std::vector<OM_object_t*> Objects(Vorn::CM_LIST* list) {
  std::vector<OM_object_t*> out;
  // A null list has a null head, so the loop does not run and the result is empty.
  for (Vorn::CM_NODE* n = CM_LIST_ask_list_head(list); n; n = CM_LIST_ask_next_node(n))
    out.push_back(CM_LIST_ask_cm_node_object(n));
  return out;
}

std::vector<int> Ints(Vorn::CM_LIST* list) {
  std::vector<int> out;
  for (Vorn::CM_NODE* n = CM_LIST_ask_list_head(list); n; n = CM_LIST_ask_next_node(n))
    out.push_back(CM_LIST_ask_cm_node_int(n));
  return out;
}

}  // namespace

TEST_F(Lists, NodesKeepTheOrderOfAppendingAndSearchFindsTheFirstMatch) {
  OM_object_t* a = Object();
  OM_object_t* b = Object();
  Vorn::CM_LIST* list = nullptr;
  EXPECT_EQ(CM_LIST_ask_list_head(list), nullptr);
  EXPECT_EQ(CM_LIST_ask_count(list), 0);
  // The append takes the address of the pointer because it has to store the new list there when
  // the pointer is null.
  CM_add_node_to_tail(&list, a);
  ASSERT_NE(list, nullptr);
  CM_add_node_to_tail(&list, b);
  CM_add_node_to_tail(&list, a);
  EXPECT_EQ(Objects(list), (std::vector<OM_object_t*>{a, b, a}));
  EXPECT_EQ(CM_LIST_ask_count(list), 3);

  // Here a nonzero result means a match, the reverse of the comparison passed to
  // CM_delete_int_node, where 0 matches.
  auto same = [](OM_object_t* object, void* key) { return object == key ? 1 : 0; };
  EXPECT_EQ(CM_search_node_list(list, same, b), CM_LIST_ask_next_node(CM_LIST_ask_list_head(list)));
  // The list's own address serves as a key that no node holds.
  EXPECT_EQ(CM_search_node_list(list, same, list), nullptr);

  // Deleting the list leaves the objects it held.
  const int live = OM_ask_live_object_count();
  CM_delete_node_list(list);
  // Four objects go: the list and its three nodes. The object a was held twice and still survives.
  EXPECT_EQ(OM_ask_live_object_count(), live - 4);
  EXPECT_TRUE(OM_valid_pointer(a));
  CM_delete_node_list(nullptr);
}

TEST_F(Lists, IntegerNodesAreRemovedOneAtATime) {
  Vorn::CM_LIST* list = nullptr;
  for (int v : {4, 7, 4, 9}) CM_add_int_node_to_tail(&list, v);
  // Without a comparison the values themselves are compared, and just the first 4 goes; the one
  // behind 7 stays.
  CM_delete_int_node(list, 4, nullptr);
  EXPECT_EQ(Ints(list), (std::vector<int>{7, 4, 9}));
  CM_delete_int_node(list, 9, nullptr);  // the tail
  EXPECT_EQ(Ints(list), (std::vector<int>{7, 4}));
  // A comparison decides what matches: here, equal parity.
  CM_delete_int_node(list, 2, [](int a, int b) { return (a - b) % 2 == 0 ? 0 : 1; });
  // For key 2 the value 7 gives an odd difference of 5 and is kept, while 4 gives 2, remainder 0,
  // and is removed.
  EXPECT_EQ(Ints(list), (std::vector<int>{7}));
  CM_delete_int_node(list, 5, nullptr);  // absent
  EXPECT_EQ(CM_LIST_ask_count(list), 1);
  CM_delete_int_node_list(list);
}

TEST_F(Lists, RollBackUndoesAppends) {
  OM_object_t* a = Object();
  Vorn::CM_LIST* list = nullptr;
  CM_add_node_to_tail(&list, a);
  int mark = 0;
  // The mark follows the first append, so the list itself is older than the mark and the local
  // pointer stays usable after the undo.
  ASSERT_EQ(CMERR_set_undo_mark(&mark, "append"), 0);
  CM_add_node_to_tail(&list, Object());
  CM_add_node_to_tail(&list, a);
  ASSERT_EQ(CMERR_undo_to_mark(mark), 0);
  EXPECT_EQ(Objects(list), (std::vector<OM_object_t*>{a}));
  EXPECT_EQ(CM_LIST_ask_count(list), 1);
  CM_delete_node_list(list);
}

TEST_F(Lists, DimensionsAreMadePerDescriptor) {
  Vorn::FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(CM_create_frec(Vorn::FEATURE_PARMS::ThisClassId, &record), 0);
  const DIMENSION_descriptor_t descriptors[2] = {{1, "Offset"}, {0, "Angle"}};
  void* made[2] = {};
  ASSERT_EQ(create_dimensions(record, descriptors, 2, made), 0);
  for (int i = 0; i < 2; ++i) {
    auto* d = static_cast<Vorn::DIMENSION*>(made[i]);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->kind, descriptors[i].kind);
    EXPECT_STREQ(OM_ask_string(d, Vorn::DIMENSION::nameAttId), descriptors[i].name);
    EXPECT_EQ(d->feature, OM_ask_object_tag(record));
    EXPECT_EQ(d->status, 0);
  }
  // Refusals come back as codes: a null record is told apart from a negative count.
  EXPECT_EQ(create_dimensions(nullptr, descriptors, 1, made), FEATBASE_ERR_no_record);
  EXPECT_EQ(create_dimensions(record, descriptors, -1, made), FEATBASE_ERR_bad_argument);
}

// --- moving records in the history ------------------------------------------

#include <algorithm>

#include "featurebase/time_stamps.h"

namespace {

class HistoryMoves : public Lists {
 protected:
  // Records included one after another stand in the history in that order, which the expected
  // orders below build on.
  Vorn::FEATURE_RECORD* Included() {
    Vorn::FEATURE_RECORD* r = nullptr;
    EXPECT_EQ(FREC_create_frec(part, &r), 0);
    EXPECT_EQ(CM_include_frec(r, false), 0);
    return r;
  }
  // The records in history order, by their index in `all`.
  static std::vector<int> Order(const std::vector<Vorn::FEATURE_RECORD*>& all) {
    std::vector<int> idx(all.size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int>(i);
    // Indices are sorted instead of pointers, so that a result such as {3, 1, 2, 0} reads as r[3]
    // first and r[0] last.
    std::sort(idx.begin(), idx.end(), [&](int a, int b) { return FREC_sort_frecs(all[a], all[b]) < 0; });
    return idx;
  }
  // Wraps the single record in a temporary list; a null one leaves the list null, which tests the
  // refusal. The returned code and the status output must agree. Mode 2 moves r before the listed
  // record, mode 1 after it.
  static int Insert(Vorn::FEATURE_RECORD* r, Vorn::FEATURE_RECORD* at, int mode) {
    Vorn::CM_LIST* list = nullptr;
    if (at) CM_add_node_to_tail(&list, at);
    int status = -1;
    const int code = insert_feature(r, list, mode, &status);
    CM_delete_node_list(list);
    EXPECT_EQ(code, status);
    return code;
  }
};

TEST_F(HistoryMoves, InsertBeforeAndAfterOthers) {
  std::vector<Vorn::FEATURE_RECORD*> r;
  for (int i = 0; i < 4; ++i) r.push_back(Included());
  EXPECT_EQ(Insert(r[3], r[1], 2), 0);
  EXPECT_EQ(Order(r), (std::vector<int>{0, 3, 1, 2}));
  // From {0, 3, 1, 2}, record 0 goes behind record 2, which is the end of the history.
  EXPECT_EQ(Insert(r[0], r[2], 1), 0);
  EXPECT_EQ(Order(r), (std::vector<int>{3, 1, 2, 0}));
  EXPECT_EQ(Insert(r[3], r[0], 2), 0) << "already before: stays";
  EXPECT_EQ(Order(r), (std::vector<int>{3, 1, 2, 0}));
  // Refused: no listed record, another mode; nothing moves.
  EXPECT_EQ(Insert(r[0], nullptr, 2), FEATBASE_ERR_bad_argument);
  EXPECT_EQ(Insert(r[0], r[3], 3), FEATBASE_ERR_bad_argument);
  EXPECT_EQ(Order(r), (std::vector<int>{3, 1, 2, 0}));
  // A record outside the history joins it before the listed one.
  Vorn::FEATURE_RECORD* fresh = nullptr;
  ASSERT_EQ(FREC_create_frec(part, &fresh), 0);
  // The new record takes index 4 in the orders that follow.
  r.push_back(fresh);
  EXPECT_EQ(Insert(fresh, r[1], 2), 0);
  EXPECT_EQ(Order(r), (std::vector<int>{3, 4, 1, 2, 0}));
  // Later records named to the older interface move before the record.
  Vorn::CM_LIST* later = nullptr;
  // In {3, 4, 1, 2, 0}, record 0 lies after record 1 and has to move, while record 3 already lies
  // before it.
  CM_add_node_to_tail(&later, r[0]);
  CM_add_node_to_tail(&later, r[3]);
  EXPECT_EQ(FREC_insert_feature_no_checking(r[1], later, 1, nullptr), 0);
  CM_delete_node_list(later);
  EXPECT_EQ(Order(r), (std::vector<int>{3, 4, 0, 1, 2})) << "the earlier one stays where it is";
}

}  // namespace
