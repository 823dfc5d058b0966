// "Features.GeometricConstraintData" and its two list classes: records made
// by a manager and put into its list, the list operations with positions
// checked, the property owners (the writable "Contents") and a replayed
// journal that rebuilds the list.

#include <memory>
#include <string>
#include <vector>

#include "automation/Features_GeometricConstraintDataManager_Interface.h"
#include "automation/Features_GeometricConstraintDataSetManager_Interface.h"
#include "automation/Features_GeometricConstraintData_Interface.h"
#include "automation_fixture.h"
#include "docshape/geometric_constraint_data.h"
#include "docshape/geometric_constraint_data_manager.h"
#include "foundry/memory.h"
#include "foundry/property.h"
#include "scribe/jam_print.h"
#include "scribe/property_mapper.h"

namespace automation_tests {
namespace {

namespace P = Vorn::Property;
using Vorn::ModlUtilsJA::GeometricConstraintData;
using Vorn::ModlUtilsJA::GeometricConstraintDataManager;
using Vorn::ModlUtilsJA::GeometricConstraintDataSetManager;

// Holds one list and the records obtained through Make. TearDown deletes what is in made and then
// the manager, whether or not a record is in a list at that time. Managers and records that a test
// gets in another way are not tracked here, so the test has to delete them itself, as the last two
// tests do.
class ConstraintData : public AutomationPart {
 protected:
  void SetUp() override {
    // A fatal failure inside the base SetUp only returns from that function. The macro turns it
    // into a return here as well, so no manager is made on a half-built fixture.
    ASSERT_NO_FATAL_FAILURE(AutomationPart::SetUp());
    manager = Vorn::ModlUtilsJA::GeometricConstraintDataManagerFactory::Create(nullptr);
  }
  void TearDown() override {
    // Each record from Make is deleted exactly here, even if a test has removed it from the list.
    // A test must therefore not delete such a record itself.
    for (GeometricConstraintData* r : made) OM_delete_object(r);
    OM_delete_object(manager);
    AutomationPart::TearDown();
  }
  GeometricConstraintData* Make() {
    GeometricConstraintData* r = nullptr;
    // The record is made by the automation call and not by a factory, so each Make also adds a
    // call to the journal. The checks are EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    EXPECT_EQ(XJA_GEOMETRIC_CONSTRAINT_DATA_MANAGER_create_geometric_constraint_data(manager, &r), 0);
    EXPECT_NE(r, nullptr);
    made.push_back(r);
    return r;
  }
  // Reads the list in two ways, as an array and by its length, and fails the test if they
  // disagree. Every comparison of the contents in this file thus checks get_length too.
  std::vector<GeometricConstraintData*> Contents() {
    int count = -1;
    GeometricConstraintData** array = nullptr;
    EXPECT_EQ(XJA_GEOMETRIC_CONSTRAINT_DATA_MANAGER_get_contents(manager, &count, &array), 0);
    // The pointers are copied out first, because the array is the caller's and is freed on the
    // next line. The records it points to are not touched by that.
    std::vector<GeometricConstraintData*> out(array, array + count);
    SM_free(array);
    // No list has a length of -1, so a call that returned 0 without writing the length would fail
    // the comparison with count.
    int length = -1;
    EXPECT_EQ(XJA_GEOMETRIC_CONSTRAINT_DATA_MANAGER_get_length(manager, &length), 0);
    EXPECT_EQ(length, count);
    return out;
  }

  GeometricConstraintDataManager* manager = nullptr;
  std::vector<GeometricConstraintData*> made;
};

TEST_F(ConstraintData, ListOperationsKeepTheOrderAndRefuseBadPositions) {
  GeometricConstraintData* a = Make();
  GeometricConstraintData* b = Make();
  GeometricConstraintData* c = Make();
  EXPECT_TRUE(Contents().empty());  // made records are in no list
  ASSERT_EQ(XJA_GEOMETRIC_CONSTRAINT_DATA_MANAGER_append(manager, a), 0);
  ASSERT_EQ(XJA_GEOMETRIC_CONSTRAINT_DATA_MANAGER_append(manager, b), 0);
  // Inserting at 0 moves the records already there up by one: {a, b} becomes {c, a, b}. So a is at
  // 1 and b at 2 in the checks that follow.
  ASSERT_EQ(XJA_GEOMETRIC_CONSTRAINT_DATA_MANAGER_insert(manager, 0, c), 0);
  EXPECT_EQ(Contents(), (std::vector<GeometricConstraintData*>{c, a, b}));
  GeometricConstraintData* found = nullptr;
  ASSERT_EQ(XJA_GEOMETRIC_CONSTRAINT_DATA_MANAGER_find_item(manager, 2, &found), 0);
  EXPECT_EQ(found, b);
  int index = -1;
  ASSERT_EQ(XJA_GEOMETRIC_CONSTRAINT_DATA_MANAGER_get_index(manager, a, &index), 0);
  EXPECT_EQ(index, 1);
  // Positions outside the list and records it does not hold: 3520001, the list as it was.
  GeometricConstraintData* d = Make();
  // The calls run in the order written, as the language guarantees for a braced list. With three
  // records held, 3 is the first bad position for delete and find_item; insert is tried with 4,
  // because 3 would be the place right after the last. The final entry is another case: a is
  // already in the list, and appending it again gets the same code.
  const int codes[] = {
      XJA_GEOMETRIC_CONSTRAINT_DATA_MANAGER_insert(manager, 4, d),
      XJA_GEOMETRIC_CONSTRAINT_DATA_MANAGER_insert(manager, -1, d),
      X4JA_GEOMETRIC_CONSTRAINT_DATA_MANAGER_delete(manager, 3),
      X4JA_GEOMETRIC_CONSTRAINT_DATA_MANAGER_delete(manager, -1),
      XJA_GEOMETRIC_CONSTRAINT_DATA_MANAGER_find_item(manager, 3, &found),
      X3JA_GEOMETRIC_CONSTRAINT_DATA_MANAGER_delete(manager, d),
      XJA_GEOMETRIC_CONSTRAINT_DATA_MANAGER_append(manager, a),
  };
  for (int code : codes) EXPECT_EQ(code, 3520001);
  EXPECT_EQ(Contents(), (std::vector<GeometricConstraintData*>{c, a, b}));
  // The refused calls must also have closed whatever they opened in the journal.
  EXPECT_EQ(Vorn::JAM::OpenDepth(), 0);
  // Both deletes are journaled as "Delete", by record and by position.
  ASSERT_EQ(X3JA_GEOMETRIC_CONSTRAINT_DATA_MANAGER_delete(manager, a), 0);
  EXPECT_EQ(Last().journal_name, "Delete");
  // The journal name is the same for both deletes, so the name of the argument is what tells them
  // apart.
  EXPECT_EQ(Last().arguments.at(0).name, "constraint");
  // With a gone the list is {c, b}; position 0 is c, and b is left.
  ASSERT_EQ(X4JA_GEOMETRIC_CONSTRAINT_DATA_MANAGER_delete(manager, 0), 0);
  EXPECT_EQ(Last().arguments.at(0).name, "constraintIndex");
  EXPECT_EQ(Contents(), (std::vector<GeometricConstraintData*>{b}));
  // Clearing empties the list but must leave the records alive, since TearDown still deletes all
  // four of them.
  ASSERT_EQ(XJA_GEOMETRIC_CONSTRAINT_DATA_MANAGER_clear(manager), 0);
  EXPECT_TRUE(Contents().empty());
  // A null list or record answers a code.
  int length = 0;
  EXPECT_EQ(XJA_GEOMETRIC_CONSTRAINT_DATA_MANAGER_get_length(nullptr, &length), 3520011);
  tag_t point = 0;
  EXPECT_EQ(XJA_GEOMETRIC_CONSTRAINT_DATA_get_point(nullptr, &point), 3520011);
}

TEST_F(ConstraintData, RecordValuesAndTheOwners) {
  GeometricConstraintData* r = Make();
  // The tag of a face stands in as the point: set_point accepts it and returns 0, and the same tag
  // has to come back.
  const tag_t face = Face("top");
  ASSERT_EQ(XJA_GEOMETRIC_CONSTRAINT_DATA_set_point(r, face), 0);
  ASSERT_EQ(XJA_GEOMETRIC_CONSTRAINT_DATA_set_automatic_constraint_type(
                r, JA_GEOMETRIC_CONSTRAINT_DATA_AUTO_CONSTRAINT_TYPE_curvature),
            0);
  ASSERT_EQ(XJA_GEOMETRIC_CONSTRAINT_DATA_set_has_symmetric_modeling_constraint(r, true), 0);
  EXPECT_EQ(r->GetPoint(), face);
  EXPECT_EQ(r->m_automaticConstraintType, 2);
  EXPECT_TRUE(r->m_hasSymmetricModelingConstraint);
  P::Owner* owner = Vorn::JAM::PropertyMapper::OwnerOf("Features.GeometricConstraintData");
  ASSERT_NE(owner, nullptr);
  // The property is asked for in lower case with underscores, while the list below names its
  // properties in the form HasSymmetricModelingConstraint. The owner has to accept the first
  // spelling as well.
  std::unique_ptr<P::Value> v = owner->GetOneProperty(r, "automatic_constraint_type");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(static_cast<P::Enum&>(*v).GetEnum(), 2);
  P::List all;
  owner->GetAllProperties(r, all);
  // At least nine and not exactly nine: the check only makes sure that index 8 exists before it is
  // read, and further properties may follow.
  ASSERT_GE(all.Count(), 9);
  EXPECT_EQ(all.NameAt(8), "HasSymmetricModelingConstraint");

  // The manager's "Contents": the records' tags in order; a write is one
  // journaled SetContents; a write of "Length" does nothing.
  GeometricConstraintData* s = Make();
  ASSERT_EQ(XJA_GEOMETRIC_CONSTRAINT_DATA_MANAGER_append(manager, r), 0);
  ASSERT_EQ(XJA_GEOMETRIC_CONSTRAINT_DATA_MANAGER_append(manager, s), 0);
  P::Owner* lists = Vorn::JAM::PropertyMapper::OwnerOf("Features.GeometricConstraintDataManager");
  ASSERT_NE(lists, nullptr);
  std::unique_ptr<P::Value> contents = lists->GetOneProperty(manager, "Contents");
  ASSERT_NE(contents, nullptr);
  // The kind is asserted before the static_cast below, which checks nothing by itself.
  ASSERT_EQ(contents->GetKind(), P::Kind::Array);
  const P::List* items = static_cast<P::Array&>(*contents).GetList();
  ASSERT_EQ(items->Count(), 2);
  EXPECT_EQ(static_cast<P::Tag*>(items->ValueAt(0))->GetTag(), OM_ask_object_tag(r));
  auto reversed = std::make_unique<P::List>();
  for (GeometricConstraintData* x : {s, r}) {
    auto t = std::make_unique<P::Tag>();
    t->SetTag(OM_ask_object_tag(x));
    // Count() is taken before the value is added, so it serves as the next index: s is stored
    // under "0" and r under "1".
    reversed->SetValue(std::to_string(reversed->Count()), std::move(t));
  }
  P::Array write;
  write.SetValue(std::move(reversed));
  // The creations and appends above are in the journal too. Only after clearing it does a count of
  // 1 stand for the write alone.
  JAMX_journal_clear();
  lists->SetOneProperty(manager, "Contents", write);
  ASSERT_EQ(JAMX_journal_count(), 1);
  EXPECT_EQ(Last().journal_name, "SetContents");
  P::Integer zero;
  lists->SetOneProperty(manager, "Length", zero);
  EXPECT_EQ(JAMX_journal_count(), 1);
  EXPECT_EQ(Contents(), (std::vector<GeometricConstraintData*>{s, r}));
}

TEST_F(ConstraintData, TheTestPrintOfAManagerListsItsLengthAndRecords) {
  GeometricConstraintData* a = Make();
  GeometricConstraintData* b = Make();
  ASSERT_EQ(XJA_GEOMETRIC_CONSTRAINT_DATA_MANAGER_append(manager, a), 0);
  ASSERT_EQ(XJA_GEOMETRIC_CONSTRAINT_DATA_MANAGER_append(manager, b), 0);
  JAMX_test_print_begin();
  // The print is given the address of the variable that holds the object, hence &manager.
  JAMX_test_print_object("Features.GeometricConstraintDataManager", &manager, "manager");
  JAMX_test_print_end();
  const std::string text = JAMX_test_print_text();
  const size_t length = text.find("number_of_constraints");
  const size_t contents = text.find("GetContents");
  ASSERT_NE(length, std::string::npos) << text;
  ASSERT_NE(contents, std::string::npos) << text;
  EXPECT_LT(length, contents) << text;
  // Each record once, after the method's name, as an object of its class.
  int records = 0;
  // The " = " at the end keeps this from matching Features.GeometricConstraintDataManager, which
  // begins with the same words.
  const std::string line = "Features.GeometricConstraintData = ";
  // Starts at the GetContents heading, so nothing printed before it is counted, and goes on from
  // at + 1 so that the same hit is not found twice.
  for (size_t at = text.find(line, contents); at != std::string::npos; at = text.find(line, at + 1)) ++records;
  EXPECT_EQ(records, 2) << text;
  // With object details each record prints its own properties nested.
  Vorn::JAM::Autotest::m_objectDetails = 1;
  JAMX_test_print_begin();
  JAMX_test_print_object("Features.GeometricConstraintDataManager", &manager, "manager");
  JAMX_test_print_end();
  // The setting is static and would carry over to later tests. It is put back before the first
  // ASSERT below, which could leave the test early.
  Vorn::JAM::Autotest::m_objectDetails = 0;
  const std::string details = JAMX_test_print_text();
  const size_t first = details.find("constraints[0] = Features.GeometricConstraintData");
  const size_t second = details.find("constraints[1] = Features.GeometricConstraintData");
  ASSERT_NE(first, std::string::npos) << details;
  ASSERT_NE(second, std::string::npos) << details;
  EXPECT_NE(details.find("GetAutomaticConstraintType", first), std::string::npos) << details;
  // Found after the first record's heading and before the second's, the property must be nested
  // under record 0.
  EXPECT_LT(details.find("GetAutomaticConstraintType", first), second) << details;
}

TEST_F(ConstraintData, SetManagerListsManagers) {
  GeometricConstraintDataSetManager* set = Vorn::ModlUtilsJA::GeometricConstraintDataSetManagerFactory::Create(nullptr);
  GeometricConstraintDataManager* other = nullptr;
  ASSERT_EQ(XJA_GEOMETRIC_CONSTRAINT_DATA_SET_MANAGER_create_geometric_constraint_data_manager(set, &other), 0);
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(XJA_GEOMETRIC_CONSTRAINT_DATA_SET_MANAGER_append(set, manager), 0);
  ASSERT_EQ(XJA_GEOMETRIC_CONSTRAINT_DATA_SET_MANAGER_insert(set, 0, other), 0);
  int index = -1, length = -1;
  ASSERT_EQ(XJA_GEOMETRIC_CONSTRAINT_DATA_SET_MANAGER_get_index(set, manager, &index), 0);
  EXPECT_EQ(index, 1);
  // The set holds other and manager at 0 and 1, so 2 is the first position outside it.
  EXPECT_EQ(X4JA_GEOMETRIC_CONSTRAINT_DATA_SET_MANAGER_delete(set, 2), 3520001);
  ASSERT_EQ(X3JA_GEOMETRIC_CONSTRAINT_DATA_SET_MANAGER_delete(set, other), 0);
  ASSERT_EQ(XJA_GEOMETRIC_CONSTRAINT_DATA_SET_MANAGER_get_length(set, &length), 0);
  EXPECT_EQ(length, 1);
  // Neither object is in made, so both are deleted here. The set still lists manager at this
  // point; deleting the set must leave that manager for TearDown.
  OM_delete_object(other);
  OM_delete_object(set);
}

TEST_F(ConstraintData, AReplayedJournalBuildsTheListAgain) {
  // The list is the first call's result: the replay makes a new one and
  // hands it, with a new record, to the calls after.
  GeometricConstraintDataSetManager* set = Vorn::ModlUtilsJA::GeometricConstraintDataSetManagerFactory::Create(nullptr);
  // The set is made before the journal is cleared, so the journal holds just the four calls below,
  // and the set is an object that the recorded and the replayed calls share.
  JAMX_journal_clear();
  GeometricConstraintDataManager* list = nullptr;
  ASSERT_EQ(XJA_GEOMETRIC_CONSTRAINT_DATA_SET_MANAGER_create_geometric_constraint_data_manager(set, &list), 0);
  GeometricConstraintData* r = nullptr;
  ASSERT_EQ(XJA_GEOMETRIC_CONSTRAINT_DATA_MANAGER_create_geometric_constraint_data(list, &r), 0);
  ASSERT_EQ(XJA_GEOMETRIC_CONSTRAINT_DATA_MANAGER_append(list, r), 0);
  ASSERT_EQ(XJA_GEOMETRIC_CONSTRAINT_DATA_SET_MANAGER_append(set, list), 0);
  ASSERT_EQ(JAMX_journal_count(), 4);
  int stopped = -2;
  // The replay runs over all four calls. stopped starts at -2, so a result that was not written
  // cannot pass for -1, which here means that no call stopped it.
  EXPECT_EQ(JAMX_journal_replay(0, -1, true, &stopped), 0);
  EXPECT_EQ(stopped, -1);
  int length = 0;
  ASSERT_EQ(XJA_GEOMETRIC_CONSTRAINT_DATA_SET_MANAGER_get_length(set, &length), 0);
  // The replayed append went to the same set, which now holds the first list at 0 and the rebuilt
  // one at 1.
  EXPECT_EQ(length, 2);
  GeometricConstraintDataManager** lists = nullptr;
  ASSERT_EQ(XJA_GEOMETRIC_CONSTRAINT_DATA_SET_MANAGER_get_contents(set, &length, &lists), 0);
  ASSERT_EQ(length, 2);
  EXPECT_NE(lists[1], list);
  EXPECT_EQ(lists[1]->Count(), 1);
  // The record is fetched while its list still exists, because nothing else in the test points to
  // it. Record and list are then deleted one by one; SM_free releases only the array of pointers.
  GeometricConstraintData* again = lists[1]->FindRecord(0);
  EXPECT_NE(again, r);
  OM_delete_object(again);
  OM_delete_object(lists[1]);
  SM_free(lists);
  OM_delete_object(r);
  OM_delete_object(list);
  OM_delete_object(set);
}

}  // namespace
}  // namespace automation_tests
