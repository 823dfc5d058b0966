/*
 * Drives named work lists from creation to deletion: a list is made or found by name, filled with
 * runs of integers or doubles, rewound, and read back from a moving position. A write goes in at
 * that position, so the tests rewind before they read. The ListsGone object of a test removes its
 * lists by name, even when a failed ASSERT leaves the body early.
 */
#include <gtest/gtest.h>

#include "foundry/work_lists.h"

namespace {

// Deletes the named lists a test made, whatever it asserted.
struct ListsGone {
  std::initializer_list<const char*> names;
  ~ListsGone() {
    // The code is ignored on purpose: a test may have deleted its list already, as with ENTTYS,
    // and wf110 then answers WF_ERR_no_list.
    for (const char* n : names) wf110(n);
  }
};

TEST(WorkLists, RecordsComeBackInOrderAfterARewind) {
  const ListsGone gone{{"PLANES"}};
  const int start = WF_ask_list_count();
  const int h = wf103("PLANES", 0, 0);
  ASSERT_GT(h, 0);
  EXPECT_EQ(WF_ask_list_count(), start + 1);
  EXPECT_EQ(wf140("PLANES"), 1);
  EXPECT_EQ(wf142("PLANES"), h);
  const double first[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double second[12] = {0, 0, 10, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  ASSERT_EQ(wf223(h, 12, first), 0);
  ASSERT_EQ(wf223(h, 12, second), 0);
  ASSERT_EQ(wf243(h), 0);
  double read[12];
  // Skipping the 12 doubles of the first record makes the read below return the second, whose
  // element 2 is 10 and not 0.
  ASSERT_EQ(wf233(h, 12), 0);
  ASSERT_EQ(wf213(h, 12, read), 0);
  EXPECT_EQ(read[2], 10.0);
  EXPECT_EQ(wf213(h, 1, read), WF_ERR_past_end);
  int position = -1;
  EXPECT_EQ(wf242(h, &position), 0);
  // The position counts values, not records: 12 + 12, unmoved by the failed read.
  EXPECT_EQ(position, 24);
  // Writing after a rewind replaces the list.
  ASSERT_EQ(wf243(h), 0);
  ASSERT_EQ(wf223(h, 12, second), 0);
  int length = 0;
  EXPECT_EQ(WF_ask_length(h, &length), 0);
  EXPECT_EQ(length, 12);
}

TEST(WorkLists, MixedRecordsAndTheirKinds) {
  const ListsGone gone{{"CSDATA", "ENTTYS"}};
  ASSERT_EQ(wf100("CSDATA", 4, 5), 0);
  EXPECT_EQ(wf100("CSDATA", 4, 5), WF_ERR_exists);
  int h = 0;
  ASSERT_EQ(wf120("CSDATA", &h), 0);
  const int head[5] = {1, 77, 2, 1, 88};
  const double points[6] = {1, 2, 3, 4, 5, 6};
  ASSERT_EQ(wf222(h, 5, head), 0);
  ASSERT_EQ(wf223(h, 6, points), 0);
  ASSERT_EQ(wf243(h), 0);
  double wrong[5];
  // The refused read leaves the position at the start, so the tag read below still gets all five
  // integers.
  EXPECT_EQ(wf213(h, 5, wrong), WF_ERR_wrong_kind);
  tag_t tags[5];
  ASSERT_EQ(wf215(h, 5, tags), 0);
  EXPECT_EQ(tags[4], 88u);
  EXPECT_EQ(wf232(h, 1), WF_ERR_wrong_kind);
  EXPECT_EQ(wf233(h, 6), 0);
  // Appending at the end after skipping what is there.
  const int eh = wf103("ENTTYS", 0, 0);
  const int objects[2] = {5, 6};
  ASSERT_EQ(wf222(eh, 2, objects), 0);
  ASSERT_EQ(wf243(eh), 0);
  ASSERT_EQ(wf232(eh, 2), 0);
  const int more = 7;
  ASSERT_EQ(wf222(eh, 1, &more), 0);
  ASSERT_EQ(wf243(eh), 0);
  int all[3];
  ASSERT_EQ(wf212(eh, 3, all), 0);
  EXPECT_EQ(all[2], 7);
  // Closing clears; deleting frees the handle.
  EXPECT_EQ(wf130(eh), 0);
  // A cleared list keeps its handle: reading it is past the end, not an unknown list.
  EXPECT_EQ(wf212(eh, 1, all), WF_ERR_past_end);
  EXPECT_EQ(wf131(eh), 0);
  EXPECT_EQ(wf140("ENTTYS"), 0);
  EXPECT_EQ(wf212(eh, 1, all), WF_ERR_no_list);
}

TEST(WorkLists, PairsByIndexAndBadCalls) {
  const ListsGone gone{{"OFFCVT"}};
  const int h = wf103("OFFCVT", 0, 0);
  const int tag = 41;
  const double value = 2.5;
  ASSERT_EQ(wf222(h, 1, &tag), 0);
  ASSERT_EQ(wf223(h, 1, &value), 0);
  tag_t t = 0;
  double v = 0;
  EXPECT_EQ(wf214(h, 1, &t, &v), 0);
  EXPECT_EQ(t, 41u);
  EXPECT_EQ(v, 2.5);
  EXPECT_EQ(wf214(h, 2, &t, &v), WF_ERR_past_end);
  EXPECT_EQ(wf222(h, -1, &tag), WF_ERR_bad_argument);
  EXPECT_EQ(wf223(h, 1, nullptr), WF_ERR_bad_argument);
  EXPECT_EQ(wf100(nullptr, 0, 0), WF_ERR_bad_argument);
  // A name already in use gives 0 here, not the handle of the existing list.
  EXPECT_EQ(wf103("OFFCVT", 0, 0), 0);
  EXPECT_EQ(wf110("no such list"), WF_ERR_no_list);
  EXPECT_EQ(wf241(h, 3), WF_ERR_past_end);
}

}  // namespace
