// The update queue: order, re-logging inside the run, failures, deletion.

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "doc_fixture.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/rm.h"
#include "document/update.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "ledger/undo.h"

using namespace Vorn;
using doctest::DocTest;
using doctest::MakeNode;

namespace {

std::vector<tag_t> g_visits;
std::map<tag_t, int> g_codes;
std::map<tag_t, std::function<void()>> g_during;
std::vector<tag_t> g_asked;  // objects whose parents the update asked for

int UpdateNode(tag_t t) {
  g_visits.push_back(t);
  if (auto it = g_during.find(t); it != g_during.end()) it->second();
  auto it = g_codes.find(t);
  return it == g_codes.end() ? 0 : it->second;
}

int NodeParents(tag_t t, int* count, tag_t** parents) {
  g_asked.push_back(t);
  auto* n = static_cast<DT_NODE*>(TAG_ask_pointer_of_tag(t));
  int k = OM_vask_array_length(n, DT_NODE::parentsAttId);
  *count = k;
  *parents = k ? static_cast<tag_t*>(SM_alloc(k * sizeof(tag_t))) : nullptr;
  for (int i = 0; i < k; ++i) (*parents)[i] = OM_ask_tag_elem(n, DT_NODE::parentsAttId, i);
  return 0;
}

long long NodeOrder(tag_t t) { return static_cast<DT_NODE*>(TAG_ask_pointer_of_tag(t))->order; }

class Update : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    g_visits.clear();
    g_codes.clear();
    g_during.clear();
    g_asked.clear();
    UPDATE_class_methods_t m{UpdateNode, NodeParents, NodeOrder};
    ASSERT_EQ(UPDATE_register_class(DT_NODEClassId, &m), 0);
    // f1 < f2 < f3 in history; f3 uses f1; f2 independent.
    f1 = MakeNode(10);
    f2 = MakeNode(20);
    f3 = MakeNode(30, {f1->GetTag()});
  }
  void TearDown() override {
    g_during.clear();
    UPDATE_unregister_class(DT_NODEClassId);
    DocTest::TearDown();
  }
  // Runs the update and answers the code it raised, 0 when it raised none.
  static int RaisedByUpdate() {
    try {
      UPDATE_do_update();
    } catch (const Error::Exception& e) {
      return e.askCode();
    }
    return 0;
  }
  std::vector<tag_t> Tags(std::initializer_list<DT_NODE*> nodes) {
    std::vector<tag_t> v;
    for (DT_NODE* n : nodes) v.push_back(n->GetTag());
    return v;
  }
  DT_NODE *f1 = nullptr, *f2 = nullptr, *f3 = nullptr;
};

TEST_F(Update, RegistrationNeedsAClassAndAnUpdateFunction) {
  UPDATE_class_methods_t none{nullptr, nullptr, nullptr};
  EXPECT_EQ(UPDATE_register_class(DT_NODEClassId, &none), UPDATE_ERR_bad_class);
  UPDATE_class_methods_t m{UpdateNode, nullptr, nullptr};
  EXPECT_EQ(UPDATE_register_class(987654, &m), UPDATE_ERR_bad_class);
  EXPECT_EQ(UPDATE_register_class(DT_NODEClassId, nullptr), UPDATE_ERR_bad_class);
}

TEST_F(Update, DependantsFollowTheirParentsInHistoryOrder) {
  UPDATE_log_object_to_update(f1);
  UPDATE_log_object_to_update(f1);  // logging twice recomputes once
  EXPECT_TRUE(UPDATE_is_object_logged(f1));
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(g_visits, Tags({f1, f3}));
  EXPECT_FALSE(UPDATE_is_object_logged(f1));
  EXPECT_TRUE(UPDATE_is_entity_updated(f3->GetTag()));
  EXPECT_FALSE(UPDATE_is_entity_updated(f2->GetTag()));
}

TEST_F(Update, OrderKeyDecidesAmongIndependentObjects) {
  OM_set_int(f2, DT_NODE::orderAttId, 5);  // f2 now first in history
  UPDATE_log_object_to_update(f3);
  UPDATE_log_object_to_update(f2);
  UPDATE_log_object_to_update(f1);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(g_visits, Tags({f2, f1, f3}));
}

TEST_F(Update, ParentLaterInHistoryStillComesFirst) {
  DT_NODE* f0 = MakeNode(1, {f2->GetTag()});  // earlier key, but depends on f2
  UPDATE_log_object_to_update(f2);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(g_visits, Tags({f2, f0}));
}

TEST_F(Update, ExpressionEditReachesTheObjectsThatUseIt) {
  EXP_expression* len = Exp("len", "5");
  EXP_expression* twice = Exp("twice", "len*2");
  OM_set_pointer(f3, DT_NODE::expAttId, twice);
  ASSERT_EQ(EXP_edit_exp(part, len, "6"), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(g_visits, Tags({f3}));
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(twice), 12);
}

TEST_F(Update, WorkLoggedByACallback) {
  // A later object logged meanwhile joins the run; an earlier, already
  // recomputed one stays logged for the next update.
  g_during[f1->GetTag()] = [&] { UPDATE_log_object_to_update(f2); };
  g_during[f3->GetTag()] = [&] {
    UPDATE_log_object_to_update(f1);
    EXPECT_TRUE(UPDATE_is_update_in_progress());
    EXPECT_EQ(UPDATE_do_update(), UPDATE_ERR_reentered);
  };
  UPDATE_log_object_to_update(f1);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(g_visits, Tags({f1, f2, f3}));
  EXPECT_TRUE(UPDATE_is_object_logged(f1));
  EXPECT_FALSE(UPDATE_is_update_in_progress());
  g_during.clear();
  g_visits.clear();
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(g_visits, Tags({f1, f3}));
}

// An object that logs itself while it is recomputed (as a smart object's
// evaluation marks it changed) is done with once the run has recomputed it
// and its dependants: the next update has nothing to run.
TEST_F(Update, WhatAnObjectLogsOfItselfInItsRecomputeIsSpent) {
  g_during[f1->GetTag()] = [&] {
    UPDATE_log_object_changed(f1);
    UPDATE_log_object_to_update(f1);
  };
  UPDATE_log_object_to_update(f1);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(g_visits, Tags({f1, f3}));
  EXPECT_FALSE(UPDATE_is_object_logged(f1));
  g_visits.clear();
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_TRUE(g_visits.empty());
  EXPECT_FALSE(UPDATE_is_entity_updated(f1->GetTag()));
}

// Outside an undo mark nobody rolls the queue back: the failed object and
// what depends on it leave the queue, independent work stays, and later
// updates of the same part and of another part do not fail with the old code.
TEST_F(Update, FailureOutsideAMarkLeavesNoFailingWork) {
  g_codes[f1->GetTag()] = 670314;  // f1 keeps failing whenever it runs
  UPDATE_log_object_to_update(f1);
  UPDATE_log_object_to_update(f2);
  tag_t doomed = 0;
  const double p[3] = {0, 0, 0};
  ASSERT_EQ(ES_create_point(p, &doomed), 0);
  UPDATE_log_entity_to_delete(doomed);
  EXPECT_EQ(UPDATE_do_update(), 670314);
  EXPECT_EQ(g_visits, Tags({f1}));
  EXPECT_FALSE(UPDATE_is_object_logged(f1));
  EXPECT_FALSE(UPDATE_is_object_logged(f3));  // depends on f1
  EXPECT_TRUE(UPDATE_is_object_logged(f2));   // independent work stays
  EXPECT_TRUE(RM_is_entity(doomed));          // nothing deleted by a failed run

  // The same part again: the independent work runs and the deletion happens.
  g_visits.clear();
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(g_visits, Tags({f2}));
  EXPECT_FALSE(RM_is_entity(doomed));

  // Another part: its own work only.
  const tag_t first = part;
  MakePart(PART_units_millimetres);
  DT_NODE* g = MakeNode(5);
  g_visits.clear();
  UPDATE_log_object_to_update(g);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(g_visits, Tags({g}));

  // A change that reaches a failing object fails once, then is gone.
  ASSERT_EQ(CONTEXT_set_work_part(first), 0);
  EXP_expression* len = Exp("len", "5");
  OM_set_pointer(f3, DT_NODE::expAttId, len);
  g_codes[f3->GetTag()] = 670305;
  g_visits.clear();
  ASSERT_EQ(EXP_edit_exp(first, len, "6"), 0);
  EXPECT_EQ(UPDATE_do_update(), 670305);
  EXPECT_EQ(g_visits, Tags({f3}));
  g_visits.clear();
  UPDATE_log_object_to_update(g);
  EXPECT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(g_visits, Tags({g}));

  // Mended and logged again, the failed objects run as usual.
  g_codes.clear();
  g_visits.clear();
  UPDATE_log_object_to_update(f1);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(g_visits, Tags({f1, f3}));
}

// A raised failure leaves the queue the same way; a user abort interrupts the
// run and leaves its work logged for the next update.
TEST_F(Update, RaisedFailureIsDroppedAndAnAbortKeepsTheWork) {
  struct Case {
    int code;
    bool kept;
  };
  for (const Case& c : {Case{1395100, false}, Case{66, true}}) {
    SCOPED_TRACE(c.code);
    g_during[f1->GetTag()] = [&] { ERROR_raise(__FILE__, __LINE__, c.code, "refused"); };
    UPDATE_log_object_to_update(f1);
    EXPECT_EQ(RaisedByUpdate(), c.code);
    EXPECT_EQ(UPDATE_is_object_logged(f1), c.kept);
    EXPECT_EQ(UPDATE_is_object_logged(f3), c.kept);
    g_during.clear();
    g_visits.clear();
    ASSERT_EQ(UPDATE_do_update(), 0);
    EXPECT_EQ(g_visits, c.kept ? Tags({f1, f3}) : Tags({}));
  }
}

TEST_F(Update, RaisedErrorsPassThroughAndAMarkRollsBack) {
  UNDO_WB_mark_t mark = UNDO_WB_set_mark(UNDO_WB_invisible, "try", nullptr);
  g_during[f1->GetTag()] = [] { ERROR_raise(__FILE__, __LINE__, 1395100, "refused"); };
  UPDATE_log_object_to_update(f1);
  EXPECT_EQ(RaisedByUpdate(), 1395100);
  EXPECT_FALSE(UPDATE_is_update_in_progress());
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "try"), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(mark, "try"), 0);
  EXPECT_FALSE(UPDATE_is_object_logged(f1));  // the log rolled back with the mark
}

TEST_F(Update, WarningsStayWithTheirObject) {
  g_during[f3->GetTag()] = [&] { UPDATE_log_update_warning(f3, 671387); };
  UPDATE_log_object_to_update(f1);
  ASSERT_EQ(UPDATE_do_update(), 0);
  int n = 0;
  int* codes = nullptr;
  UPDATE_ask_update_warnings(f3->GetTag(), &n, &codes);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(codes[0], 671387);
  SM_free(codes);
  UPDATE_ask_update_warnings(f1->GetTag(), &n, &codes);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(codes, nullptr);
}

TEST_F(Update, DeletionIsDeferredAndCondemnedEntitiesGo) {
  const double p[3] = {1, 2, 3};
  tag_t x = 0, y = 0, z = 0;
  ASSERT_EQ(ES_create_point(p, &x), 0);
  ASSERT_EQ(ES_create_point_condemned(p, &y), 0);
  ASSERT_EQ(ES_create_point_condemned(p, &z), 0);
  RM_uncondemn_entity(z);
  UPDATE_log_entity_to_delete(x);
  EXPECT_TRUE(UPDATE_is_entity_logged_to_delete(x));
  EXPECT_TRUE(RM_is_entity(x));
  UPDATE_do_delete_no_update();
  EXPECT_FALSE(RM_is_entity(x));
  EXPECT_FALSE(RM_is_entity(y));
  EXPECT_TRUE(RM_is_entity(z));
  tag_t w = 0;
  ASSERT_EQ(ES_create_point_condemned(p, &w), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_FALSE(RM_is_entity(w));
}

TEST_F(Update, LockedUpdatesDoNothingUntilUnlocked) {
  EXPECT_FALSE(UPDATE_lock(true));
  UPDATE_log_object_to_update(f2);
  EXPECT_EQ(UPDATE_do_update(), 0);
  EXPECT_TRUE(g_visits.empty());
  EXPECT_TRUE(UPDATE_lock(false));
  EXPECT_EQ(UPDATE_check_empty_list(), 0);
  EXPECT_EQ(g_visits, Tags({f2}));
}

TEST_F(Update, CycleOfDependantsIsReported) {
  DT_NODE* a = MakeNode(40);
  DT_NODE* b = MakeNode(50, {a->GetTag()});
  OM_vset_array_length(a, DT_NODE::parentsAttId, 1, 0);
  OM_set_tag_elem(a, DT_NODE::parentsAttId, 0, b->GetTag());
  UPDATE_log_object_to_update(a);
  EXPECT_EQ(UPDATE_do_update(), UPDATE_ERR_cycle);
  EXPECT_TRUE(g_visits.empty());
  // The cycle cannot run until it is broken: it leaves the queue, so the
  // next update does not meet it again.
  EXPECT_FALSE(UPDATE_is_object_logged(a));
  EXPECT_FALSE(UPDATE_is_object_logged(b));
  UPDATE_log_object_to_update(f2);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(g_visits, Tags({f2}));
  OM_vset_array_length(a, DT_NODE::parentsAttId, 0, 0);
}

// The run is built from the logged objects outwards: objects no logged object
// reaches, in this part or another, are never asked for their parents.
TEST_F(Update, OnlyWhatTheLoggedObjectsReachIsAsked) {
  // f1 -> a -> c and f1 -> b -> c, with keys that put c first and b before a.
  DT_NODE* a = MakeNode(60, {f1->GetTag()});
  DT_NODE* b = MakeNode(55, {f1->GetTag()});
  DT_NODE* c = MakeNode(2, {a->GetTag(), b->GetTag()});
  const tag_t first = part;
  MakePart(PART_units_millimetres);
  DT_NODE* h1 = MakeNode(1);
  DT_NODE* h2 = MakeNode(2, {h1->GetTag()});
  ASSERT_EQ(CONTEXT_set_work_part(first), 0);
  UPDATE_log_object_to_update(f1);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(g_visits, Tags({f1, f3, b, a, c}));
  for (DT_NODE* n : {f2, h1, h2})
    EXPECT_EQ(std::count(g_asked.begin(), g_asked.end(), n->GetTag()), 0) << n->GetTag();

  // The other part's own work runs on its own.
  g_visits.clear();
  UPDATE_log_object_to_update(h1);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(g_visits, Tags({h1, h2}));
}

// Deleted objects: a logged object deleted before the run is not run and takes
// nothing with it; a dependant deleted by an earlier update of the run is skipped.
TEST_F(Update, DeletedObjectsAreSkipped) {
  DT_NODE* d = MakeNode(40, {f3->GetTag()});
  DT_NODE* gone = MakeNode(15);
  UPDATE_log_object_to_update(gone);
  OM_delete_object(gone);
  const tag_t doomed = f3->GetTag();
  g_during[f1->GetTag()] = [&] { OM_delete_object(TAG_ask_pointer_of_tag(doomed)); };
  UPDATE_log_object_to_update(f1);
  ASSERT_EQ(UPDATE_do_update(), 0);
  // d depended on f1 through f3: found before f3 went, it still runs.
  EXPECT_EQ(g_visits, Tags({f1, d}));
  OM_vset_array_length(d, DT_NODE::parentsAttId, 0, 0);
}

// A cycle downstream of a logged object: what comes before it runs, the
// cycle does not, and it leaves the queue.
TEST_F(Update, CycleReachedFromALoggedObject) {
  DT_NODE* a = MakeNode(40, {f1->GetTag()});
  DT_NODE* b = MakeNode(50, {a->GetTag()});
  OM_vset_array_length(a, DT_NODE::parentsAttId, 2, 0);
  OM_set_tag_elem(a, DT_NODE::parentsAttId, 1, b->GetTag());
  UPDATE_log_object_to_update(f1);
  EXPECT_EQ(UPDATE_do_update(), UPDATE_ERR_cycle);
  EXPECT_EQ(g_visits, Tags({f1, f3}));
  EXPECT_FALSE(UPDATE_is_object_logged(a));
  EXPECT_FALSE(UPDATE_is_object_logged(b));
  OM_vset_array_length(a, DT_NODE::parentsAttId, 0, 0);
}

// The logs' membership index against removals (holes, then compaction) and
// roll-backs: every answer matches what is logged, and the run visits exactly
// the logged objects.
TEST_F(Update, LogsStayRightThroughRemovalsAndRollBacks) {
  std::vector<DT_NODE*> nodes;
  for (int i = 0; i < 40; ++i) nodes.push_back(MakeNode(100 + i));
  for (DT_NODE* n : nodes) UPDATE_log_object_to_update(n);
  auto logged = [&] {
    std::vector<bool> out;
    for (DT_NODE* n : nodes) out.push_back(UPDATE_is_object_logged(n));
    return out;
  };
  const std::vector<bool> all(nodes.size(), true);
  std::vector<bool> odd(nodes.size());
  for (size_t i = 0; i < nodes.size(); ++i) odd[i] = i % 2 == 1;

  UNDO_WB_mark_t mark = UNDO_WB_set_mark(UNDO_WB_invisible, "logs", nullptr);
  for (size_t i = 0; i < nodes.size(); i += 2) UPDATE_unlog_entity(nodes[i]->GetTag(), false);
  EXPECT_EQ(logged(), odd);
  DT_NODE* later = MakeNode(500);
  UPDATE_log_object_to_update(later);
  EXPECT_TRUE(UPDATE_is_object_logged(later));
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "logs"), 0);
  EXPECT_EQ(logged(), all);

  // Again after the roll-back: the index follows the restored logs.
  for (size_t i = 0; i < nodes.size(); i += 2) UPDATE_unlog_entity(nodes[i]->GetTag(), false);
  UPDATE_log_object_to_update(nodes[0]);  // back at the end, after the holes
  std::vector<bool> expected = odd;
  expected[0] = true;
  EXPECT_EQ(logged(), expected);
  ASSERT_EQ(UNDO_WB_delete_mark(mark, "logs"), 0);

  // A logged object deleted at once leaves the logs.
  UPDATE_delete_objects_immediately(1, std::vector<tag_t>{nodes[1]->GetTag()}.data());
  ASSERT_EQ(UPDATE_do_update(), 0);
  std::vector<tag_t> visited;
  for (size_t i = 0; i < nodes.size(); ++i)
    if (expected[i] && i != 1) visited.push_back(nodes[i]->GetTag());
  EXPECT_EQ(g_visits, visited);
  EXPECT_EQ(UPDATE_check_empty_list(), 0);
  for (size_t i = 0; i < nodes.size(); ++i)
    if (i != 1) { EXPECT_FALSE(UPDATE_is_object_logged(nodes[i])); }
}

}  // namespace
