// Observers registered with a part's feature model: the notices of records
// added to its history and deleted from it, registrations counted and
// removed one by one, and registrations that end with the object holding
// them.

#include <gtest/gtest.h>

#include <vector>

#include "document/exp.h"
#include "document/part.h"
#include "featurebase/feature_record.h"
#include "featurebase/part_observers.h"
#include "foundry/introspect.h"
#include "foundry/journal.h"
#include "foundry/om.h"

namespace {

using Vorn::FeatureModelNotice;

// Registers recording observers with a part's feature model, then adds and deletes records and
// compares what each observer heard. A registration is known by a positive identifier and not by
// its observer, so one observer can hold several and hears a notice once for each. The fixture
// makes a fresh pair of parts for every test, and its teardown expects the first part to have no
// registrations left. A test must therefore remove, or cause to end, whatever it registered there
// before its local observers go out of scope.
struct Recorder : Vorn::IGenericObserver {
  std::vector<std::pair<int, Vorn::FEATURE_RECORD*>> heard;
  // Zero asks for no removal. The value is not cleared after use, so each further notice repeats
  // the request.
  int removeOnNotice = 0;  // a registration this observer removes when told
  void Notify(void* changed) override {
    const auto* n = static_cast<const FeatureModelNotice*>(changed);
    // Stored before the removal below, so the notice that triggers a removal is itself on the
    // list.
    heard.emplace_back(n->event, n->record);
    if (removeOnNotice) CM_part_remove_observer(removeOnNotice);
  }
};

class PartObservers : public ::testing::Test {
 protected:
  void SetUp() override {
    // Taken before either part exists, so the same count after both are closed shows that no
    // object was left behind.
    objects = OM_ask_live_object_count();
    ASSERT_EQ(PART_create("observers", PART_units_millimetres, &part), 0);
    ASSERT_EQ(PART_create("other", PART_units_millimetres, &other), 0);
    ASSERT_EQ(CONTEXT_set_work_part(part), 0);
  }
  void TearDown() override {
    // Asked while the part is still open, since closing a part ends its registrations and would
    // hide one left over.
    EXPECT_EQ(CM_part_count_observers(part, nullptr), 0);
    EXPECT_EQ(PART_close(part), 0);
    if (other) {
      EXPECT_EQ(PART_close(other), 0);
    }
    EXPECT_EQ(OM_ask_live_object_count(), objects);
  }
  // Uses EXPECT because a gtest ASSERT cannot return from a function that has a result.
  Vorn::FEATURE_RECORD* Added() {
    Vorn::FEATURE_RECORD* r = nullptr;
    EXPECT_EQ(FREC_create_frec(part, &r), 0);
    EXPECT_EQ(CM_include_frec(r, false), 0);
    return r;
  }
  // A test that closes the second part itself sets its tag to 0, which keeps TearDown from closing
  // it again.
  tag_t part = 0, other = 0;
  int objects = 0;
};

TEST_F(PartObservers, EachRegistrationHearsTheRecordsAddedAndDeleted) {
  Recorder first, second;
  const int a = CM_part_add_observer(part, &first, nullptr);
  const int b = CM_part_add_observer(part, &first, nullptr);
  const int c = CM_part_add_observer(part, &second, nullptr);
  ASSERT_TRUE(a > 0 && b > a && c > b);
  // Given an observer, the count takes only its registrations, here a and b; given null it takes
  // all three of the part.
  EXPECT_EQ(CM_part_count_observers(part, &first), 2);
  EXPECT_EQ(CM_part_count_observers(part, nullptr), 3);
  EXPECT_EQ(CM_part_count_observers(other, nullptr), 0);
  Vorn::FEATURE_RECORD* r = Added();
  using Heard = std::vector<std::pair<int, Vorn::FEATURE_RECORD*>>;
  EXPECT_EQ(first.heard, (Heard{{FeatureModelNotice::kFeatureAdded, r}, {FeatureModelNotice::kFeatureAdded, r}}));
  EXPECT_EQ(second.heard, (Heard{{FeatureModelNotice::kFeatureAdded, r}}));
  // A record included again is not added again.
  EXPECT_EQ(CM_include_frec(r, false), 0);
  EXPECT_EQ(second.heard.size(), 1u);
  // Only a goes. The same observer stays registered through b, so the deletion below reaches it
  // once instead of twice.
  CM_part_remove_observer(a);
  EXPECT_FALSE(CM_part_has_observer(a));
  EXPECT_TRUE(CM_part_has_observer(b));
  first.heard.clear();
  second.heard.clear();
  ASSERT_EQ(CM_delete_frec(r), 0);
  EXPECT_EQ(first.heard, (Heard{{FeatureModelNotice::kFeatureDeleted, r}}));
  EXPECT_EQ(second.heard, (Heard{{FeatureModelNotice::kFeatureDeleted, r}}));
  // Removing twice, or an identifier never made, does nothing.
  CM_part_remove_observer(a);
  CM_part_remove_observer(9999999);
  CM_part_remove_observer(b);
  CM_part_remove_observer(c);
}

TEST_F(PartObservers, RefusedRegistrationsAndOnesRemovedWhileTold) {
  Recorder r;
  // A refusal answers 0, which can't be mistaken for a registration since identifiers are
  // positive.
  EXPECT_EQ(CM_part_add_observer(part, nullptr, nullptr), 0);
  EXPECT_EQ(CM_part_add_observer(0, &r, nullptr), 0);
  Vorn::FEATURE_RECORD* record = Added();
  EXPECT_EQ(CM_part_add_observer(OM_ask_object_tag(record), &r, nullptr), 0) << "a record is no part";
  EXPECT_EQ(CM_part_add_observer(part, &r, reinterpret_cast<const OM_object_t*>(&r)), 0) << "no object holds it";
  // A registration ends with its part.
  const int elsewhere = CM_part_add_observer(other, &r, nullptr);
  ASSERT_TRUE(CM_part_has_observer(elsewhere));
  ASSERT_EQ(PART_close(other), 0);
  other = 0;
  EXPECT_FALSE(CM_part_has_observer(elsewhere));
  // The first registration told removes the second before it is told.
  Recorder remover;
  const int first = CM_part_add_observer(part, &remover, nullptr);
  const int second = CM_part_add_observer(part, &r, nullptr);
  // Set only now because the identifier exists once the second registration is made. Notices go
  // out in order of registration, so the remover is told first.
  remover.removeOnNotice = second;
  ASSERT_EQ(CM_delete_frec(record), 0);
  EXPECT_EQ(remover.heard.size(), 1u);
  // Also shows that the refused registrations above left nothing behind, as the record was added
  // after the first two of them.
  EXPECT_TRUE(r.heard.empty());
  CM_part_remove_observer(first);
}

TEST_F(PartObservers, ARegistrationEndsWithItsHolder) {
  Recorder r;
  OM_object_t* holder = nullptr;
  int id = 0;
  {
    int mark = 0;
    ASSERT_EQ(OM_journal_set_mark(&mark), 0);
    EXP_expression_t* exp = nullptr;
    ASSERT_EQ(EXP_create_system_exp(part, "1", &exp), 0);
    holder = exp;
    // The holder is created after the mark, so going back to the mark undoes its creation and ends
    // this registration without a remove call.
    id = CM_part_add_observer(part, &r, holder);
    ASSERT_TRUE(CM_part_has_observer(id));
    // Rolled back, the holder is no more: nor is the registration.
    ASSERT_EQ(OM_journal_goto_mark(mark), 0);
    ASSERT_EQ(OM_journal_delete_mark(mark), 0);
  }
  EXPECT_FALSE(CM_part_has_observer(id));
  EXPECT_EQ(CM_part_count_observers(part, &r), 0);
  Vorn::FEATURE_RECORD* record = Added();
  EXPECT_TRUE(r.heard.empty());
  ASSERT_EQ(CM_delete_frec(record), 0);
}

}  // namespace
