// Attribute storage: every type, arrays and their index rules, optional
// values, owned sub-objects, references and the referencing queries.

#include <gtest/gtest.h>

#include <vector>

#include <cstring>
#include <functional>

#include "ft_classes.h"
#include "ft_fixture.h"
#include "foundry/check.h"
#include "foundry/introspect.h"
#include "foundry/journal.h"
#include "foundry/memory.h"
#include "foundry/om_users.h"
#include "foundry/opt_att_presence.h"

using namespace Vorn;
using OM::Object;

namespace {

// Runs the object store's attribute calls against the FT_ classes and compares what they report
// with the C++ members behind them. A test gets its objects from Part(), Item() or
// OM_create_object, sets up values, ownership and references, checks results and error codes (the
// latter through CodeOf), then deletes what it made. Ownership decides the clean-up: deleting an
// owner takes its sub-objects along, so only top objects are deleted by name. FT_HANDLE::answer
// and FT_HANDLE::calls are static and outlive a test, so a test that changes answer puts it back
// to clear.
class Attributes : public StoreTest {};

}  // namespace

// The constructors in ft_classes.h have empty bodies, so 2.5, true and 7 have to be in place by
// the time OM_create_object returns.
TEST_F(Attributes, DefaultsAppliedAndOthersStartEmpty) {
  FT_PART* p = Part();
  EXPECT_EQ(p->mass, 2.5);
  EXPECT_TRUE(p->active);
  EXPECT_EQ(p->count, 0);
  EXPECT_EQ(p->items, nullptr);
  FT_ITEM* i = Item();
  EXPECT_EQ(i->n, 7);
  EXPECT_FALSE(i->flag);
  EXPECT_EQ(OM_ask_string(i, FT_ITEM::labelAttId), nullptr);
  EXPECT_NE(OM_ask_object_tag(p), 0u);
  // Object tags start at 1 << 30 = 1073741824. Smaller numbers, such as the 12345 and 7 used
  // further down, fall in the kernel range and name no object.
  EXPECT_GE(OM_ask_object_tag(p), 1u << 30);
  // A sub-object has no tag of its own, so OM_ask_object_tag answers the null tag 0 and other
  // objects can refer to it by pointer only.
  EXPECT_EQ(OM_ask_object_tag(i), 0u);
  EXPECT_TRUE(p->GetOmFlags() & OM::ObjectFlagTagged);
  EXPECT_FALSE(i->GetOmFlags() & OM::ObjectFlagTagged);
  OM_delete_object(p);
  OM_delete_object(i);
}

// Values are written through the typed setters and read back both through the askers and, for
// some, from the struct member. The second reading shows that the attribute id leads to the right
// member.
TEST_F(Attributes, ScalarsOfEveryTypeReadBackAndLandInTheMembers) {
  FT_PART* p = Part();
  FT_ITEM* i = Item();
  FT_ITEM* other = Item();
  OM_set_int(i, FT_ITEM::nAttId, -42);
  OM_set_real(i, FT_ITEM::valueAttId, 1.25);
  OM_set_logical(i, FT_ITEM::flagAttId, true);
  OM_set_short(i, FT_ITEM::sAttId, -7);
  // 200 is above 127, so a byte handled as signed anywhere on the way would come back negative.
  OM_set_byte(i, FT_ITEM::bAttId, 200);
  OM_set_tag(i, FT_ITEM::tAttId, OM_ask_object_tag(p));
  // k holds a kernel tag, so a number that belongs to no object in the store is accepted.
  OM_set_tag(i, FT_ITEM::kAttId, 12345u);
  OM_set_pointer(i, FT_ITEM::refAttId, other);
  OM_set_string(i, FT_ITEM::labelAttId, "hello");
  OM_set_string(i, FT_ITEM::textAttId, "a text");
  EXPECT_EQ(i->n, -42);
  EXPECT_EQ(OM_ask_int(i, FT_ITEM::nAttId), -42);
  EXPECT_EQ(OM_ask_real(i, FT_ITEM::valueAttId), 1.25);
  EXPECT_TRUE(OM_ask_logical(i, FT_ITEM::flagAttId));
  EXPECT_EQ(OM_ask_short(i, FT_ITEM::sAttId), -7);
  EXPECT_EQ(OM_ask_int(i, FT_ITEM::sAttId), -7);  // reading a short as int widens it
  EXPECT_EQ(OM_ask_byte(i, FT_ITEM::bAttId), 200);
  EXPECT_EQ(OM_ask_tag(i, FT_ITEM::tAttId), OM_ask_object_tag(p));
  EXPECT_EQ(OM_ask_tag(i, FT_ITEM::kAttId), 12345u);
  EXPECT_EQ(i->k, 12345u);
  EXPECT_EQ(OM_ask_pointer(i, FT_ITEM::refAttId), other);
  EXPECT_STREQ(OM_ask_string(i, FT_ITEM::labelAttId), "hello");
  EXPECT_STREQ(OM_ask_string(i, FT_ITEM::textAttId), "a text");
  // The source points one character into the string being replaced. The setter has to finish with
  // the old text before giving it up; "hello" + 1 must arrive as "ello".
  OM_set_string(i, FT_ITEM::labelAttId, OM_ask_string(i, FT_ITEM::labelAttId) + 1);  // from its own storage
  EXPECT_STREQ(OM_ask_string(i, FT_ITEM::labelAttId), "ello");
  // Setting null brings the attribute back to the state of a new item, where the string reads as
  // null and not as empty text.
  OM_set_string(i, FT_ITEM::labelAttId, nullptr);
  EXPECT_EQ(OM_ask_string(i, FT_ITEM::labelAttId), nullptr);
  OM_delete_object(i);
  OM_delete_object(other);
  OM_delete_object(p);
}

// Raising is half of the rule; the other half is that a refused call leaves the store as it was,
// which is checked by comparing dumps.
TEST_F(Attributes, WrongAttributeOrTypeRaisesAndChangesNothing) {
  FT_PART* p = Part();
  FT_ITEM* i = Item();
  // Moves n off its default of 7, so a failing call that reset the attribute would show up in the
  // dump.
  i->n = 5;
  std::string before = Dump();
  std::string text;
  struct Case {
    const char* what;
    // Each lambda has its own type; std::function lets them share one table. They capture by
    // reference, so the objects must stay alive until the loop is done.
    std::function<void()> call;
  };
  const std::vector<Case> cases = {
      {"int write to a double", [&] { OM_set_int(i, FT_ITEM::valueAttId, 1); }},
      {"real read of an int", [&] { OM_ask_real(i, FT_ITEM::nAttId); }},
      {"attribute of another class", [&] { OM_set_int(i, FT_PART::countAttId, 1); }},
      {"unregistered attribute id", [&] { OM_set_int(i, OM::AttributeId(999999), 1); }},
      {"scalar call on a fixed array", [&] { OM_set_real(i, FT_ITEM::pointAttId, 1.0); }},
      {"string call on an int", [&] { OM_set_string(i, FT_ITEM::nAttId, "x"); }},
      {"array call on a scalar", [&] { OM_set_real_elem(i, FT_ITEM::valueAttId, 0, 1.0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CodeOf(c.call, &text), FOUNDRY_ERR_BAD_ATTRIBUTE);
    EXPECT_EQ(Dump(), before);
  }
  // After the loop, text holds the message of the last case, so this call is repeated to get its
  // own message, which must name both the object's class and the attribute.
  EXPECT_EQ(CodeOf([&] { OM_set_int(i, FT_PART::countAttId, 1); }, &text), FOUNDRY_ERR_BAD_ATTRIBUTE);
  EXPECT_NE(text.find("Vorn::FT_ITEM"), std::string::npos);
  EXPECT_NE(text.find("count"), std::string::npos);
  // The attribute fits here and the value does not: the address of a std::string is no object.
  // That is why the code is BAD_OBJECT and not BAD_ATTRIBUTE.
  EXPECT_EQ(CodeOf([&] { OM_set_pointer(i, FT_ITEM::refAttId, reinterpret_cast<Object*>(&before)); }),
            FOUNDRY_ERR_BAD_OBJECT);
  EXPECT_EQ(Dump(), before);
  OM_delete_object(i);
  OM_delete_object(p);
}

// A fixed array's length belongs to its declaration (3 for point, 9 for matrix), so it can be
// asked but not set.
TEST_F(Attributes, FixedArraysCheckTheirBounds) {
  FT_ITEM* i = Item();
  for (int k = 0; k < 3; ++k) OM_set_real_elem(i, FT_ITEM::pointAttId, k, 10.0 + k);
  EXPECT_EQ(i->point[2], 12.0);
  EXPECT_EQ(OM_vask_array_length(i, FT_ITEM::pointAttId), 3);
  EXPECT_EQ(OM_vask_array_length(i, FT_ITEM::matrixAttId), 9);
  std::string text;
  // Index 3 is one past the end. On a variable array of length 3 this write would append; here it
  // is refused, and the message gives the range.
  EXPECT_EQ(CodeOf([&] { OM_set_real_elem(i, FT_ITEM::pointAttId, 3, 0.0); }, &text), FOUNDRY_ERR_INDEX_RANGE);
  EXPECT_NE(text.find("(0, 3)"), std::string::npos) << text;
  EXPECT_EQ(CodeOf([&] { OM_ask_real_elem(i, FT_ITEM::pointAttId, -1); }), FOUNDRY_ERR_INDEX_RANGE);
  // The length 4 is not what is wrong: the attribute is of the wrong kind for this call, hence
  // BAD_ATTRIBUTE and not INDEX_RANGE.
  EXPECT_EQ(CodeOf([&] { OM_set_array_length(i, FT_ITEM::pointAttId, 4); }), FOUNDRY_ERR_BAD_ATTRIBUTE);
  FT_PART* a = Part();
  OM::SetReferencedObject(i, FT_ITEM::tagsAttId, 1, OM_ask_object_tag(a));
  EXPECT_EQ(OM_ask_tag_elem(i, FT_ITEM::tagsAttId, 1), OM_ask_object_tag(a));
  // i has no owner and so is its own top object. The one reference in tags[1] therefore counts
  // once, and the class id 0 means no filter.
  EXPECT_EQ(OM_count_referencing_top_objects(a, 0), 1);
  // The index is checked even when the value is the null tag.
  EXPECT_EQ(CodeOf([&] { OM::SetReferencedObject(i, FT_ITEM::tagsAttId, 3, tag_t{0}); }), FOUNDRY_ERR_INDEX_RANGE);
  OM_delete_object(i);
  OM_delete_object(a);
}

TEST_F(Attributes, VariableArrayIndexRules) {
  FT_ITEM* i = Item();
  // Element 0 of an array without storage creates it with length 1.
  EXPECT_EQ(i->ds, nullptr);
  OM_set_real_elem(i, FT_ITEM::dsAttId, 0, 1.5);
  ASSERT_NE(i->ds, nullptr);
  EXPECT_EQ(i->ds->Length(), 1);
  OM_set_real_elem(i, FT_ITEM::dsAttId, 1, 2.5);  // index n appends
  EXPECT_EQ(OM_vask_array_length(i, FT_ITEM::dsAttId), 2);
  // At length 2 the writable indexes are 0 to 2. Index 3 would leave a gap and -1 is no position,
  // and neither attempt may change the length.
  for (int bad : {3, -1}) {
    EXPECT_EQ(CodeOf([&] { OM_set_real_elem(i, FT_ITEM::dsAttId, bad, 9.0); }), FOUNDRY_ERR_INDEX_RANGE) << bad;
    EXPECT_EQ(OM_vask_array_length(i, FT_ITEM::dsAttId), 2);
  }
  EXPECT_EQ(OM_ask_real_elem(i, FT_ITEM::dsAttId, 1), 2.5);
  EXPECT_EQ(i->ds->Doubles()[0], 1.5);
  // Reading is stricter than writing: index 2 equals the length, so a write there would append but
  // a read has nothing to return.
  EXPECT_EQ(CodeOf([&] { OM_ask_real_elem(i, FT_ITEM::dsAttId, 2); }), FOUNDRY_ERR_INDEX_RANGE);
  // Growing fills zeros, shrinking drops the tail.
  OM_set_array_length(i, FT_ITEM::dsAttId, 4);
  EXPECT_EQ(OM_ask_real_elem(i, FT_ITEM::dsAttId, 3), 0.0);
  OM_vset_array_length(i, FT_ITEM::dsAttId, 1, 0);
  EXPECT_EQ(OM_vask_array_length(i, FT_ITEM::dsAttId), 1);
  // A negative length is reported with the same code as a bad index.
  EXPECT_EQ(CodeOf([&] { OM_set_array_length(i, FT_ITEM::dsAttId, -2); }), FOUNDRY_ERR_INDEX_RANGE);
  // Arrays of triples are counted in doubles; triple i appends at length 3i.
  OM_vset_array_length(i, FT_ITEM::ptsAttId, 3, 0);
  // d is used up before the next length change, so the test does not rely on the storage staying
  // where it is.
  double* d = i->pts->Doubles();
  d[0] = 1, d[1] = 2, d[2] = 3;
  OM_set_array_length(i, FT_ITEM::ptsAttId, 6);
  EXPECT_EQ(OM_vask_array_length(i, FT_ITEM::ptsAttId), 6);
  // Length 6 is two triples. Index 2 is the last double of the first one and must still be 3.0
  // after the growth.
  EXPECT_EQ(OM_ask_real_elem(i, FT_ITEM::ptsAttId, 2), 3.0);
  // Int arrays.
  OM_set_int_elem(i, FT_ITEM::intsAttId, 0, 4);
  OM_set_int_elem(i, FT_ITEM::intsAttId, 1, 5);
  EXPECT_EQ(OM_ask_int_elem(i, FT_ITEM::intsAttId, 1), 5);
  // Takes out one element starting at 0; the 5 moves down from index 1 to index 0.
  OM_remove_elems(i, FT_ITEM::intsAttId, 0, 1);
  EXPECT_EQ(OM_ask_int_elem(i, FT_ITEM::intsAttId, 0), 5);
  // One element is left, so removing two runs past the end. The call is refused as a whole and
  // does not remove the one it could.
  EXPECT_EQ(CodeOf([&] { OM_remove_elems(i, FT_ITEM::intsAttId, 0, 2); }), FOUNDRY_ERR_INDEX_RANGE);
  EXPECT_EQ(OM_vask_array_length(i, FT_ITEM::intsAttId), 1);
  OM_delete_object(i);
}

TEST_F(Attributes, StorageObjectElementSettersFollowTheGeneratedAlgorithm) {
  FT_ITEM* i = Item();
  FT_PART* a = Part();
  FT_PART* b = Part();
  // Grow by one, then store through the storage object, as generated setters do.
  auto setRef = [&](int index, Object* value) {
    // refs stays null until the first element is stored, so missing storage counts as length 0.
    int n = i->refs ? i->refs->Length() : 0;
    // Checked before the array grows, so a bad index leaves the length alone. Index n is allowed
    // because it appends.
    if (index < 0 || index > n) OM::ThrowIndexOutOfRange(index, 0, -1);
    // Grows first, because the storage object does not append by itself. For the first element
    // this step also creates the storage that the next line dereferences.
    if (index == n) OM_set_array_length(i, FT_ITEM::refsAttId, n + 1);
    i->refs->SetTwoWayPointerValue(FT_ITEM::refsAttId, index, value);
  };
  setRef(0, a);
  setRef(1, b);
  EXPECT_EQ(i->refs->Value(1), b);
  EXPECT_EQ(CodeOf([&] { setRef(3, a); }), FOUNDRY_ERR_INDEX_RANGE);
  // The length is 2, so index 2 would append through the OM_ calls; the storage object's own
  // setter refuses it.
  EXPECT_EQ(CodeOf([&] { i->refs->SetOneWayPointerValue(FT_ITEM::refsAttId, 2, a); }), FOUNDRY_ERR_INDEX_RANGE);
  // Index 0 is valid, so the error comes from the attribute: childAttId does not belong to this
  // array.
  EXPECT_EQ(CodeOf([&] { i->refs->SetOneWayPointerValue(FT_ITEM::childAttId, 0, a); }), FOUNDRY_ERR_BAD_ATTRIBUTE);
  EXPECT_EQ(OM_count_referencing_top_objects(a, FT_PARTClassId), 0);  // i is its own top, not a part
  EXPECT_EQ(OM_count_referencing_top_objects(a, 0), 1);
  OM_set_tag_elem(i, FT_ITEM::tagListAttId, 0, OM_ask_object_tag(b));
  // Replaces b's tag by a's, which must also drop the reference to b. The count of 0 for b at the
  // end depends on that.
  i->tagList->SetTwoWayTagValue(FT_ITEM::tagListAttId, 0, OM_ask_object_tag(a));
  EXPECT_EQ(i->tagList->Value(0), OM_ask_object_tag(a));
  // Replacing from the start over the whole length, and emptying.
  Object* both[] = {b, a};
  OM_replace_pointer_elems(i, FT_ITEM::refsAttId, 0, 2, both);
  EXPECT_EQ(OM_ask_pointer_elem(i, FT_ITEM::refsAttId, 0), b);
  // Start 2 equals the length, so one pointer, both[0], is appended and b is now held in slots 0
  // and 2.
  OM_set_pointers(i, FT_ITEM::refsAttId, 2, 1, both);
  EXPECT_EQ(OM_vask_array_length(i, FT_ITEM::refsAttId), 3);
  // A count of 0 from index 0 does not mean "change nothing": the length goes from 3 to 0. The
  // source may be null because no element is read.
  OM_replace_pointer_elems(i, FT_ITEM::refsAttId, 0, 0, nullptr);
  EXPECT_EQ(OM_vask_array_length(i, FT_ITEM::refsAttId), 0);
  // b was held twice and both references must be gone. a would not give 0 here, since tagList
  // still holds its tag.
  EXPECT_EQ(OM_count_referencing_top_objects(b, 0), 0);
  OM_delete_object(i);
  OM_delete_object(a);
  OM_delete_object(b);
}

TEST_F(Attributes, OptionalValuesAreAbsentUntilSet) {
  FT_ITEM* i = Item();
  EXPECT_EQ(OM_ask_real(i, FT_ITEM::optDAttId), 0.0);
  EXPECT_EQ(OM_ask_tag(i, FT_ITEM::optTAttId), 0u);
  EXPECT_EQ(OM_ask_pointer(i, FT_ITEM::optChildAttId), nullptr);
  EXPECT_EQ(OM_vask_array_length(i, FT_ITEM::optIntsAttId), 0);
  // The four reads above gave defaults without creating the holder; it appears once a value is
  // set.
  EXPECT_EQ(i->om_opt_att_values, nullptr);
  EXPECT_FALSE(OM_has_optional_value(i, FT_ITEM::optDAttId));
  EXPECT_TRUE(OM_has_optional_value(i, FT_ITEM::nAttId));  // not optional: always there
  // Presence is recorded apart from the value: storing 0.0, which an absent value also reads as,
  // still makes the attribute present.
  OM_set_real(i, FT_ITEM::optDAttId, 0.0);
  EXPECT_TRUE(OM_has_optional_value(i, FT_ITEM::optDAttId));  // a value, though the default one
  EXPECT_FALSE(OM_has_optional_value(i, FT_ITEM::optTAttId));
  OM_set_real(i, FT_ITEM::optDAttId, 3.5);
  ASSERT_NE(i->om_opt_att_values, nullptr);
  EXPECT_EQ(OM_ask_owner(i->om_opt_att_values), i);
  EXPECT_EQ(OM_ask_real(i, FT_ITEM::optDAttId), 3.5);
  FT_ITEM* child = Item();
  OM::SetReferencedSubObject(i, FT_ITEM::optChildAttId, child);
  // FT_ITEM has no member for this attribute, yet the owner reported is the item itself and not
  // the holder object.
  EXPECT_EQ(OM_ask_owner(child), i);
  // Optional arrays follow the index rules of ordinary ones: index 0 creates the array and index 1
  // appends.
  OM_set_int_elem(i, FT_ITEM::optIntsAttId, 0, 11);
  OM_set_int_elem(i, FT_ITEM::optIntsAttId, 1, 12);
  EXPECT_EQ(OM_ask_int_elem(i, FT_ITEM::optIntsAttId, 1), 12);
  OM_delete_object(i);  // takes the holder and the optional child with it
  EXPECT_FALSE(OM_valid_pointer(child));
}

TEST_F(Attributes, OwnedSubObjectsFollowTheirOwner) {
  FT_PART* p = Part();
  FT_ITEM* a = Item();
  FT_ITEM* b = Item();
  FT_ITEM* c = Item();
  OM_set_pointer_elem(p, FT_PART::itemsAttId, 0, a);
  OM_set_pointer_elem(p, FT_PART::itemsAttId, 1, b);
  OM::SetReferencedSubObject(a, FT_ITEM::childAttId, c);
  EXPECT_EQ(OM_ask_owner(a), p);
  EXPECT_EQ(OM_ask_top_object(c), p);
  // Ownership is followed through the levels: c belongs directly to a, and a to p. The possible
  // owner is the first argument.
  EXPECT_TRUE(OM_is_an_owner(p, c));
  EXPECT_FALSE(OM_is_an_owner(c, p));
  // An owned object cannot be owned twice, nor own its owner.
  EXPECT_EQ(CodeOf([&] { OM::SetReferencedSubObject(b, FT_ITEM::childAttId, c); }), FOUNDRY_ERR_BAD_OBJECT);
  // a already owns c, so letting c own a would close a loop with no top object.
  EXPECT_EQ(CodeOf([&] { OM::SetReferencedSubObject(c, FT_ITEM::childAttId, a); }), FOUNDRY_ERR_BAD_OBJECT);
  EXPECT_EQ(b->child, nullptr);
  // Overwriting does not delete the previous sub-object; it is no longer owned.
  FT_ITEM* d = Item();
  // d takes the slot and c becomes a top object of its own, so c survives the deletion of p below
  // and has to be deleted separately.
  OM::SetReferencedSubObject(a, FT_ITEM::childAttId, d);
  EXPECT_TRUE(OM_valid_pointer(c));
  EXPECT_EQ(OM_ask_owner(c), nullptr);
  // Moving a sub-object within the owned array keeps it owned.
  Object* moved[] = {b, nullptr};
  // The array goes from {a, b} to {b, null} in one call. b leaves one slot and enters another, so
  // it must neither be refused as already owned nor end up without an owner.
  OM_replace_pointer_elems(p, FT_PART::itemsAttId, 0, 2, moved);  // b from 1 to 0; a is let go
  EXPECT_EQ(OM_ask_owner(b), p);
  EXPECT_EQ(OM_ask_owner(a), nullptr);
  Object* back[] = {a, b};
  // a can be taken back because it has no owner at this point. It has kept d as its child, so
  // deleting p later removes d as well.
  OM_replace_pointer_elems(p, FT_PART::itemsAttId, 0, 2, back);
  EXPECT_EQ(OM_ask_owner(a), p);
  // Deleting a sub-object directly clears its owner's slot.
  OM_delete_object(b);
  // The slot is set to null and the array does not close up: index 1 can still be read.
  EXPECT_EQ(OM_ask_pointer_elem(p, FT_PART::itemsAttId, 1), nullptr);
  OM_delete_object(p);
  EXPECT_FALSE(OM_valid_pointer(a));
  EXPECT_FALSE(OM_valid_pointer(d));
  EXPECT_TRUE(OM_valid_pointer(c));
  OM_delete_referenced_object(c, FT_ITEM::childAttId);  // nothing held: no-op
  OM::SetReferencedSubObject(c, FT_ITEM::childAttId, Item());
  // Kept in a local because the call below clears c->child. Unlike overwriting the slot, that call
  // also deletes the object.
  Object* held = c->child;
  OM_delete_referenced_object(c, FT_ITEM::childAttId);
  EXPECT_EQ(c->child, nullptr);
  EXPECT_FALSE(OM_valid_pointer(held));
  OM_delete_object(c);
}

TEST_F(Attributes, ReferencingTopObjectsAreDistinctOrderedAndFiltered) {
  FT_PART* target = Part();
  FT_PART* p1 = Part();
  FT_PART* p2 = Part();
  FT_HANDLE* h = static_cast<FT_HANDLE*>(OM_create_object(FT_HANDLEClassId));
  FT_ITEM* a = Item();
  FT_ITEM* b = Item();
  OM_set_pointer_elem(p2, FT_PART::itemsAttId, 0, a);
  OM_set_pointer_elem(p1, FT_PART::itemsAttId, 0, b);
  // p1 was created before p2, so expecting p2 first shows that the order follows the making of the
  // references, not the age of the parts.
  OM_set_pointer(a, FT_ITEM::refAttId, target);                         // p2 first
  OM_set_tag(b, FT_ITEM::tAttId, OM_ask_object_tag(target));            // then p1
  OM_set_tag_elem(b, FT_ITEM::tagListAttId, 0, OM_ask_object_tag(target));  // p1 again
  OM_set_tag(h, FT_HANDLE::targetAttId, OM_ask_object_tag(target));     // a handle
  int n = 0;
  Object** tops = nullptr;
  OM_ask_referencing_top_objects(target, FT_PARTClassId, &n, &tops);
  // b refers to target twice but p1 is listed once, and the class filter leaves out h.
  ASSERT_EQ(n, 2);
  EXPECT_EQ(tops[0], p2);
  EXPECT_EQ(tops[1], p1);
  // The array of results belongs to the caller and is released with SM_free.
  SM_free(tops);
  EXPECT_EQ(OM_count_referencing_top_objects(target, 0), 3);
  EXPECT_EQ(OM_count_referencing_top_objects(target, FT_HANDLEClassId), 1);
  OM_set_tag(b, FT_ITEM::tAttId, 0);
  EXPECT_EQ(OM_count_referencing_top_objects(target, FT_PARTClassId), 2);  // tagList still refers
  OM_remove_elems(b, FT_ITEM::tagListAttId, 0, 1);
  // b has now let go of both its references, which leaves p2 through a.
  EXPECT_EQ(OM_count_referencing_top_objects(target, FT_PARTClassId), 1);
  // tops still holds the released address from above, so the call must overwrite it. With no users
  // it gives null and there is nothing to free.
  OM_ask_referencing_top_objects(p1, 0, &n, &tops);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(tops, nullptr);
  // The element type is spelled out because the pointers are of different classes. a and b are not
  // listed; their parts take them along.
  for (Object* o : std::initializer_list<Object*>{target, p1, p2, h}) OM_delete_object(o);
}

// The direct users, not their tops: the items inside the parts, each once,
// in the order their references were made, filtered by class; a non-zero
// answer ends the walk, and a user an earlier call deleted is not called.
TEST_F(Attributes, ReferencingObjectsAreTheDirectUsersInOrder) {
  FT_PART* target = Part();
  FT_PART* p1 = Part();
  FT_HANDLE* h = static_cast<FT_HANDLE*>(OM_create_object(FT_HANDLEClassId));
  FT_ITEM* a = Item();
  FT_ITEM* b = Item();
  FT_ITEM* c = Item();
  OM_set_pointer_elem(p1, FT_PART::itemsAttId, 0, a);
  // b refers to target before a does, although a was placed in its part earlier. The walk must
  // give b first.
  OM_set_tag(b, FT_ITEM::tAttId, OM_ask_object_tag(target));
  OM_set_pointer(a, FT_ITEM::refAttId, target);
  OM_set_tag_elem(b, FT_ITEM::tagListAttId, 0, OM_ask_object_tag(target));  // b again
  OM_set_tag(h, FT_HANDLE::targetAttId, OM_ask_object_tag(target));
  OM_set_pointer(c, FT_ITEM::refAttId, target);
  struct Walk {
    std::vector<Object*> seen;
    Object* stopAt = nullptr;
    Object* deleteFirst = nullptr;
  };
  // The lambda captures nothing, so its state travels through data.
  auto record = [](OM_object_t* user, void* data) {
    auto* w = static_cast<Walk*>(data);
    w->seen.push_back(user);
    if (w->deleteFirst) {
      OM_delete_object(w->deleteFirst);
      // Cleared after use; otherwise the next call would delete the same object again.
      w->deleteFirst = nullptr;
    }
    return user == w->stopAt ? 7 : 0;
  };
  Walk all;
  EXPECT_EQ(OM_for_all_referencing_objects(target, 0, record, &all), 0);
  EXPECT_EQ(all.seen, (std::vector<Object*>{b, a, h, c}));
  Walk items;
  EXPECT_EQ(OM_for_all_referencing_objects(target, FT_ITEMClassId, record, &items), 0);
  EXPECT_EQ(items.seen, (std::vector<Object*>{b, a, c}));
  Walk parts;
  EXPECT_EQ(OM_for_all_referencing_objects(target, FT_PARTClassId, record, &parts), 0);
  EXPECT_TRUE(parts.seen.empty()) << "p1 refers to it only through its item";
  Walk stopped;
  stopped.stopAt = a;
  // The callback's own answer, 7 at a, comes back as the result of the walk, and c is not reached.
  EXPECT_EQ(OM_for_all_referencing_objects(target, FT_ITEMClassId, record, &stopped), 7);
  EXPECT_EQ(stopped.seen, (std::vector<Object*>{b, a}));
  Walk deleting;
  // c is last in line and is deleted during the call for b. The walk must go on to a and then pass
  // over c.
  deleting.deleteFirst = c;
  EXPECT_EQ(OM_for_all_referencing_objects(target, FT_ITEMClassId, record, &deleting), 0);
  EXPECT_EQ(deleting.seen, (std::vector<Object*>{b, a}));
  EXPECT_EQ(OM_for_all_referencing_objects(target, 0, nullptr, nullptr), 0);
  // a goes with p1, and c was deleted by the walk above. target comes last, when nothing refers to
  // it any more.
  for (Object* o : std::initializer_list<Object*>{b, h, p1, target}) OM_delete_object(o);
}

// One deletion meets three kinds of user: an item without a hook of its own, a handle that answers
// for target, and a handle that has target in its list.
TEST_F(Attributes, DeletingAReferencedObjectAppliesTheUsersActions) {
  FT_PART* target = Part();
  FT_PART* keeper = Part();
  FT_ITEM* plain = Item();
  OM_set_pointer_elem(keeper, FT_PART::itemsAttId, 0, plain);
  OM_set_pointer(plain, FT_ITEM::refAttId, target);
  OM_set_tag(plain, FT_ITEM::tAttId, OM_ask_object_tag(target));
  FT_HANDLE* dies = static_cast<FT_HANDLE*>(OM_create_object(FT_HANDLEClassId));
  FT_HANDLE* lists = static_cast<FT_HANDLE*>(OM_create_object(FT_HANDLEClassId));
  OM_set_tag(dies, FT_HANDLE::targetAttId, OM_ask_object_tag(target));
  tag_t other = OM_ask_object_tag(keeper);
  OM_set_tag_elem(lists, FT_HANDLE::listAttId, 0, other);
  // The dying tag sits between two live ones, {keeper, target, keeper}, so closing the gap moves
  // the last element from index 2 to index 1.
  OM_set_tag_elem(lists, FT_HANDLE::listAttId, 1, OM_ask_object_tag(target));
  OM_set_tag_elem(lists, FT_HANDLE::listAttId, 2, other);
  FT_HANDLE::answer = OM::OM_deleted_ref_action_delete_owner;
  // The counter is static and would otherwise include calls from earlier tests.
  FT_HANDLE::calls = 0;
  // Read beforehand, since the object can no longer be asked once it is deleted.
  tag_t targetTag = OM_ask_object_tag(target);
  OM_delete_object(target);
  EXPECT_EQ(plain->ref, nullptr);  // default action clears
  EXPECT_EQ(plain->t, 0u);
  EXPECT_FALSE(OM_valid_pointer(dies));  // action 4: deleted too
  ASSERT_TRUE(OM_valid_pointer(lists));
  ASSERT_EQ(OM_vask_array_length(lists, FT_HANDLE::listAttId), 2);  // removed, array closed up
  EXPECT_EQ(OM_ask_tag_elem(lists, FT_HANDLE::listAttId, 1), other);
  // One call for dies through target and one for lists through list. plain adds none, because
  // FT_ITEM does not override the hook.
  EXPECT_EQ(FT_HANDLE::calls, 2);
  EXPECT_EQ(TAG_ask_pointer_of_tag(targetTag), nullptr);
  // The tag names nothing now but still counts as allocated, which sets a deleted object's tag
  // apart from one that was never given out.
  EXPECT_TRUE(TAG_allocated_tag(targetTag));
  FT_HANDLE::answer = OM::OM_deleted_ref_action_clear;
  OM_delete_object(keeper);
  OM_delete_object(lists);
}

TEST_F(Attributes, ReferenceCheckReportsOnlyDeadReferences) {
  FT_PART* target = Part();
  FT_PART* keeper = Part();
  FT_HANDLE* handle = static_cast<FT_HANDLE*>(OM_create_object(FT_HANDLEClassId));
  // Messages collect in control across the calls and are not cleared in between, so the sizes
  // below are totals.
  OM::OM_check_control_s control;
  // Null and live references are fine.
  OM_check_referenced_objects(handle, FT_HANDLE::targetAttId, &control, 0, 5);
  OM_set_tag(handle, FT_HANDLE::targetAttId, OM_ask_object_tag(target));
  OM_set_tag_elem(handle, FT_HANDLE::listAttId, 0, OM_ask_object_tag(keeper));
  OM_check_referenced_objects(handle, FT_HANDLE::targetAttId, &control, 0, 5);
  OM_check_referenced_objects(handle, FT_HANDLE::listAttId, &control, 0, 5);
  EXPECT_TRUE(control.messages.empty());
  // A reference kept past the deletion of its object dangles.
  FT_HANDLE::answer = OM::OM_deleted_ref_action_keep;
  OM_delete_object(target);
  // Put back right after the one deletion that needs it, so that later deletions do not leave
  // dangling tags too.
  FT_HANDLE::answer = OM::OM_deleted_ref_action_clear;
  OM_check_referenced_objects(handle, FT_HANDLE::targetAttId, &control, 0, 5);
  OM_check_referenced_objects(handle, FT_HANDLE::listAttId, &control, 0, 5);
  // Two checks ran and one message came out: target dangles, while list still refers to the living
  // keeper.
  ASSERT_EQ(control.messages.size(), 1u);
  EXPECT_EQ(control.messages[0].object, handle);
  EXPECT_EQ(control.messages[0].attribute, FT_HANDLE::targetAttId);
  EXPECT_EQ(control.messages[0].severity, 5);
  // A null control is ignored; an attribute of another type is refused.
  OM_check_referenced_objects(handle, FT_HANDLE::targetAttId, nullptr, 0, 5);
  FT_ITEM* item = Item();
  // value is a double and holds no reference to check.
  EXPECT_THROW(OM_check_referenced_objects(item, FT_ITEM::valueAttId, &control, 0, 5), Error::Exception);
  OM_delete_object(item);
  OM_set_tag(handle, FT_HANDLE::targetAttId, 0);
  OM_delete_object(handle);
  OM_delete_object(keeper);
}

// TagToPointer raises where TAG_ask_pointer_of_tag answers null, and its message names the class
// that was asked for.
TEST_F(Attributes, TagToPointerNamesTheClassOnFailure) {
  FT_PART* p = Part();
  tag_t tag = OM_ask_object_tag(p);
  EXPECT_EQ(OM::TagToPointer<FT_PART>(tag), p);
  EXPECT_EQ(TAG_ask_pointer_of_tag(tag), p);
  std::string text;
  // The tag is alive but belongs to an FT_PART, so the failure is BAD_OBJECT; DELETED_TAG is kept
  // for tags whose object is gone.
  EXPECT_EQ(CodeOf([&] { OM::TagToPointer<FT_HANDLE>(tag); }, &text), FOUNDRY_ERR_BAD_OBJECT);
  EXPECT_NE(text.find("Vorn::FT_HANDLE"), std::string::npos) << text;
  EXPECT_EQ(CodeOf([&] { OM::TagToPointer<FT_PART>(0); }), FOUNDRY_ERR_BAD_OBJECT);
  EXPECT_EQ(CodeOf([&] { OM::TagToPointer<FT_PART>(7); }), FOUNDRY_ERR_BAD_OBJECT);  // a kernel-range tag
  OM_delete_object(p);
  EXPECT_EQ(CodeOf([&] { OM::TagToPointer<FT_PART>(tag); }, &text), FOUNDRY_ERR_DELETED_TAG);
  EXPECT_NE(text.find("Vorn::FT_PART"), std::string::npos) << text;
  EXPECT_EQ(TAG_ask_pointer_of_tag(tag), nullptr);
  EXPECT_EQ(TAG_ask_pointer_of_tag(0), nullptr);
  EXPECT_FALSE(TAG_allocated_tag(0));
  // Tags are never reused.
  FT_PART* q = Part();
  // p is already deleted, so a recycled tag could turn up here. The old value in tag must keep
  // answering as deleted in the table below.
  EXPECT_GT(OM_ask_object_tag(q), tag);
  // The class checks answer the same codes.
  struct Case {
    const char* what;
    std::function<void()> check;
    // 0 stands for a check that raises nothing, as CodeOf returns it.
    int code;
  };
  // Gives the table a pointer that is not null and yet leads to no object.
  int local = 0;
  const std::vector<Case> cases = {
      {"right class", [&] { OM_check_ptr_class(q, FT_PARTClassId, "src"); }, 0},
      {"base class", [&] { OM_check_tag_class(OM_ask_object_tag(q), OM::TaggedObjectClassId, "src"); }, 0},
      {"wrong class", [&] { OM_check_ptr_class(q, FT_ITEMClassId, "src"); }, FOUNDRY_ERR_BAD_OBJECT},
      {"not an object", [&] { OM_check_ptr_class(&local, FT_PARTClassId, "src"); }, FOUNDRY_ERR_BAD_OBJECT},
      {"null", [&] { OM_check_ptr_class(nullptr, FT_PARTClassId, "src"); }, FOUNDRY_ERR_BAD_OBJECT},
      {"deleted tag", [&] { OM_check_tag_class(tag, FT_PARTClassId, "src"); }, FOUNDRY_ERR_DELETED_TAG},
      {"tombstone", [&] { OM_check_tag_class(OM_ask_tombstone_tag(), FT_PARTClassId, "src"); },
       FOUNDRY_ERR_BAD_OBJECT},
  };
  for (const Case& c : cases) EXPECT_EQ(CodeOf(c.check), c.code) << c.what;
  // The tombstone tag is not 0 but has no object behind it, and the class check answers BAD_OBJECT
  // for it, not DELETED_TAG.
  EXPECT_NE(OM_ask_tombstone_tag(), 0u);
  EXPECT_EQ(TAG_ask_pointer_of_tag(OM_ask_tombstone_tag()), nullptr);
  EXPECT_TRUE(TAG_ask_tag_loaded(OM_ask_object_tag(q)));
  EXPECT_FALSE(TAG_ask_tag_loaded(tag));
  EXPECT_FALSE(OM_is_stub(q));
  // rfind with position 0 tests for a prefix; what follows the "&" is left open.
  EXPECT_EQ(std::string(OM_ask_debug_object_name(q)).rfind("Vorn::FT_PART&", 0), 0u);
  OM_delete_object(q);
}

TEST_F(Attributes, DeepCopyCopiesOwnedTreesAndKeepsOutsideReferences) {
  FT_PART* outside = Part();
  FT_PART* record = Part();
  FT_ITEM* src = Item();
  FT_ITEM* child = Item();
  FT_ITEM* grandchild = Item();
  OM::SetReferencedSubObject(src, FT_ITEM::childAttId, child);
  OM::SetReferencedSubObject(child, FT_ITEM::childAttId, grandchild);
  OM_set_pointer(src, FT_ITEM::refAttId, outside);
  // This reference stays within the copied tree, unlike the one from src to outside, so the two
  // must be treated differently by the copy.
  OM_set_pointer(child, FT_ITEM::refAttId, grandchild);  // inside the tree
  OM_set_string(src, FT_ITEM::labelAttId, "copy me");
  OM_set_real_elem(src, FT_ITEM::dsAttId, 0, 4.0);
  OM_set_real(src, FT_ITEM::optDAttId, 6.0);
  src->point[1] = 8.0;
  // record becomes the owner of the copy although no attribute of record was set to it.
  auto* copy = static_cast<FT_ITEM*>(OM_deep_copy_object(src, record));
  ASSERT_NE(copy, src);
  EXPECT_EQ(OM_ask_owner(copy), record);
  ASSERT_NE(copy->child, nullptr);
  EXPECT_NE(copy->child, child);
  EXPECT_EQ(OM_ask_owner(copy->child), copy);
  auto* childCopy = static_cast<FT_ITEM*>(copy->child);
  EXPECT_NE(childCopy->child, grandchild);
  // Copied as it stood, ref would still point at the original grandchild and tie the copy to the
  // source tree.
  EXPECT_EQ(childCopy->ref, childCopy->child);  // remapped into the copy
  EXPECT_EQ(copy->ref, outside);                 // kept
  // src is its own top and the copy's top is record, which makes two. A count of 1 would mean that
  // the copied reference was not recorded.
  EXPECT_EQ(OM_count_referencing_top_objects(outside, 0), 2);
  EXPECT_STREQ(OM_ask_string(copy, FT_ITEM::labelAttId), "copy me");
  EXPECT_NE(copy->label, src->label);
  EXPECT_EQ(OM_ask_real_elem(copy, FT_ITEM::dsAttId, 0), 4.0);
  EXPECT_EQ(OM_ask_real(copy, FT_ITEM::optDAttId), 6.0);
  EXPECT_EQ(copy->point[1], 8.0);
  // Writing 5.0 into the copy must leave the source at 4.0, which shows that the arrays do not
  // share storage.
  OM_set_real_elem(copy, FT_ITEM::dsAttId, 0, 5.0);
  EXPECT_EQ(OM_ask_real_elem(src, FT_ITEM::dsAttId, 0), 4.0);
  OM_delete_object(copy);
  OM_delete_object(src);
  OM_delete_object(record);
  OM_delete_object(outside);
  // The count takes in the whole store, so the children and grandchildren on both sides must have
  // gone with copy and src.
  EXPECT_EQ(OM_ask_live_object_count(), 0);
}
