// Face constraints of the constrained kinds: slots filled from selected
// faces or collectors, refreshed from the collectors, checked, pruned after
// deletions and moved to another object.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "docshape/section.h"
#include "document/part.h"
#include "featurebase/feature_record.h"
#include "fixtures/feature_fixtures.h"
#include "foundry/check.h"
#include "foundry/containers.h"
#include "foundry/holders.h"
#include "foundry/om.h"
#include "document/update.h"
#include "skin_fixture.h"
#include "surfaces/freeform/skin_dialog.h"
#include "vorn/FF_THRU_CURVE_PARMS.h"

namespace skin_tests {
namespace {

using C = Vorn::SKIN_CONSTR_feature_parms;

// Copies the array out in index order, so comparing with a literal vector checks length, order and
// values at once. An empty array gives an empty vector.
std::vector<int> IntsOf(const OM_object_t* p, const Vorn::OM::AttributeId& a) {
  std::vector<int> v;
  for (int i = 0; i < OM_vask_array_length(p, a); ++i) v.push_back(OM_ask_int_elem(p, a, i));
  return v;
}

// A slot without a collector comes out as 0 at its own index, so positions in the result still
// match slot numbers.
std::vector<tag_t> TagsOf(const OM_object_t* p, const Vorn::OM::AttributeId& a) {
  std::vector<tag_t> v;
  for (int i = 0; i < OM_vask_array_length(p, a); ++i) v.push_back(OM_ask_tag_elem(p, a, i));
  return v;
}

// The faces of the slots lie in one flat list, and numf tells where each slot ends: {3, 1} means
// entries 0 to 2 belong to the first slot and entry 3 to the last. Null entries are kept, which
// the version 1 case below relies on.
std::vector<OM_object_t*> FacesOf(const OM_object_t* p) {
  std::vector<OM_object_t*> v;
  for (int i = 0; i < OM_vask_array_length(p, C::frefAttId); ++i) v.push_back(OM_ask_pointer_elem(p, C::frefAttId, i));
  return v;
}

// Works on bare parameter objects as well as on feature records. Faces are known here in two
// forms, entity tags for selecting and face references for what the parameters store, and the two
// are not interchangeable.
class SkinConstraints : public SkinPart {
 protected:
  void SetUp() override {
    SkinPart::SetUp();
    entities = fixtures::face_entities(block);
  }
  // Makes parameters that belong to no feature record yet. The test must delete them itself unless
  // it assigns them to a record.
  C* Constrained(int method) {
    auto* p = static_cast<C*>(CM_create_object(Vorn::FF_THRU_CURVE_PARMSClassId));
    OM_set_int(p, C::methodAttId, method);
    return p;
  }
  // Builds the collector from face-reference inputs, not from rules, in the current work part. It
  // returns the tag because selections are passed as tag arrays.
  tag_t Collector(std::vector<std::string> names) {
    Vorn::SC_collector* c = Vorn::SC_collectorFactory::object(CONTEXT_ask_work_part());
    for (const std::string& n : names) SC_collector_add_input(c, referenced.face(n)->GetTag());
    return OM_ask_object_tag(c);
  }
  Vorn::FACE_REFERENCE* Ref(const std::string& name) { return referenced.face(name); }
  std::map<std::string, tag_t> entities;
};

TEST_F(SkinConstraints, SlotsFromFacesOrCollectors) {
  C* p = Constrained(3);
  int error = 0;
  // Two faces in the first slot, none in the last.
  const unsigned faces[2] = {entities["top"], entities["front"]};
  // The counts cut the flat face array into slots: 2 takes top and front for the first slot, 0
  // leaves the last one empty, with type 0.
  const int counts[2] = {2, 0}, types[2] = {1, 0};
  SKIN_CONSTR_setup_face_constraints(p, 3, faces, counts, types, &error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(IntsOf(p, C::numfAttId), (std::vector<int>{2, 0}));
  EXPECT_EQ(IntsOf(p, C::ctypeAttId), (std::vector<int>{1, 0}));
  EXPECT_EQ(FacesOf(p), (std::vector<OM_object_t*>{Ref("top"), Ref("front")}));
  const std::vector<tag_t> made = TagsOf(p, C::constraint_collectorsAttId);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_NE(made[0], 0u);
  EXPECT_EQ(made[1], 0u);
  // Two collectors for one slot: the faces of both, the second collector.
  const tag_t first = Collector({"left"}), second = Collector({"right", "back"});
  const unsigned collectors[3] = {first, second, Collector({"bottom"})};
  // These count collectors, not faces. Two collectors holding 1 and 2 faces give the first slot 3,
  // and the single one gives the last slot 1, hence the {3, 1} expected in numf.
  const int by_collector[2] = {2, 1};
  // Runs on parameters that are already filled, so it also shows that a new selection replaces the
  // old one: top and front are gone from the list afterwards.
  SKIN_CONSTR_setup_face_constraints(p, 3, collectors, by_collector, types, &error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(IntsOf(p, C::numfAttId), (std::vector<int>{3, 1}));
  EXPECT_EQ(TagsOf(p, C::constraint_collectorsAttId), (std::vector<tag_t>{second, collectors[2]}));
  EXPECT_EQ(FacesOf(p), (std::vector<OM_object_t*>{Ref("left"), Ref("right"), Ref("back"), Ref("bottom")}));
  // Refused selections leave the parameters as they are.
  char* before = OM_ask_store_dump();
  // A face entity and a collector in one call are refused even though each has a slot of its own.
  const unsigned mixed[2] = {entities["top"], first};
  const int one_each[2] = {1, 1};
  // The tag of a face reference is refused as well; a face has to be selected by its entity.
  const unsigned other[1] = {static_cast<unsigned>(Ref("top")->GetTag())};
  const int one[2] = {1, 0};
  for (auto [tags, n] : {std::pair{mixed, one_each}, std::pair{other, one}}) {
    // Reset for each row, so that the code left by the previous refusal cannot satisfy the check.
    error = 0;
    SKIN_CONSTR_setup_face_constraints(p, 3, tags, n, types, &error);
    EXPECT_EQ(error, 670077);
    char* after = OM_ask_store_dump();
    EXPECT_STREQ(after, before);
    SM_free(after);
  }
  SM_free(before);
  // A kind without slots: empty arrays.
  SKIN_CONSTR_setup_face_constraints(p, 1, nullptr, nullptr, nullptr, &error);
  EXPECT_EQ(OM_vask_array_length(p, C::numfAttId), 0);
  EXPECT_EQ(OM_vask_array_length(p, C::frefAttId), 0);
  EXPECT_EQ(SKIN_ask_constraint_size(2), 4);
  OM_delete_object(p);
}

TEST_F(SkinConstraints, RefreshCheckPruneAndMove) {
  FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(CM_create_frec(Vorn::FF_THRU_CURVE_PARMSClassId, &record), 0);
  auto* p = static_cast<C*>(FREC_ask_parms(record));
  OM_set_int(p, C::methodAttId, 3);
  int error = 0;
  const tag_t a = Collector({"left", "right"}), b = Collector({"top"});
  const unsigned collectors[2] = {a, b};
  const int counts[2] = {1, 1}, types[2] = {1, 2};
  SKIN_CONSTR_setup_face_constraints(p, 3, collectors, counts, types, &error);
  ASSERT_EQ(error, 0);
  // The setup call takes no factors, so they are sized and set by hand. Two different values show
  // later which slot was cleared.
  OM_set_array_length(p, C::cfactorAttId, 2);
  OM_set_real_elem(p, C::cfactorAttId, 0, 0.5);
  OM_set_real_elem(p, C::cfactorAttId, 1, 0.7);
  Vorn::OM::OM_check_control_s control{};
  EXPECT_EQ(skin_constr_check_constraint_faces(record, &control), 0);
  // The collector of the second slot gains a face: the check sees it, the
  // refresh takes it.
  SC_collector_add_input(static_cast<Vorn::SC_collector*>(TAG_ask_pointer_of_tag(b)), Ref("front")->GetTag());
  // Adding to the collector does not touch the stored faces: numf is still {2, 1} while the second
  // collector now answers two faces, and the check reports that difference.
  EXPECT_EQ(skin_constr_check_constraint_faces(record, &control), 5);
  ASSERT_FALSE(control.messages.empty());
  SKIN_CONSTR_set_constraint_faces(p);
  EXPECT_EQ(IntsOf(p, C::numfAttId), (std::vector<int>{2, 2}));
  EXPECT_EQ(skin_constr_check_constraint_faces(record, &control), 0);
  // The first collector deleted: its slot emptied with its type and factor;
  // a deleted face of the second slot leaves it.
  Vorn::TagSetHolder deleted;
  OM_insert_into_tag_set(deleted.get(), a);
  OM_insert_into_tag_set(deleted.get(), Ref("front")->GetTag());
  // Before this the list is left, right, top, front with numf {2, 2}. The deleted collector takes
  // left and right, the deleted reference takes front, and top remains with numf {0, 1}. The
  // second slot keeps its type and factor because it still has a face.
  skin_constr_remove_deleted_faces(record, deleted.get());
  EXPECT_EQ(IntsOf(p, C::numfAttId), (std::vector<int>{0, 1}));
  EXPECT_EQ(IntsOf(p, C::ctypeAttId), (std::vector<int>{0, 2}));
  EXPECT_EQ(FacesOf(p), (std::vector<OM_object_t*>{Ref("top")}));
  EXPECT_DOUBLE_EQ(OM_ask_real_elem(p, C::cfactorAttId, 0), 0.0);
  EXPECT_DOUBLE_EQ(OM_ask_real_elem(p, C::cfactorAttId, 1), 0.7);
  // Pruning empties the slot but leaves the collector's tag in it, so the question can still be
  // answered by slot number. The move below carries the same tag over.
  EXPECT_TRUE(skin_constr_constraint_collector_deleted(record, 0, deleted.get()));
  Vorn::TagSetHolder parents;
  skin_constr_ask_collector_parents(record, parents.get());
  EXPECT_TRUE(OM_is_member_of_set(parents.get(), b));
  // Moved: the target holds the constraints, the source none.
  C* target = Constrained(3);
  // Given a nonzero value first, so that both its arrival in the target and its reset to 0 in the
  // source can be seen.
  OM_set_int(p, C::leadAttId, 2);
  skin_constr_move_constraints(p, target);
  EXPECT_EQ(IntsOf(target, C::numfAttId), (std::vector<int>{0, 1}));
  EXPECT_EQ(TagsOf(target, C::constraint_collectorsAttId), (std::vector<tag_t>{a, b}));
  EXPECT_EQ(target->lead, 2);
  EXPECT_EQ(p->lead, 0);
  EXPECT_EQ(OM_vask_array_length(p, C::frefAttId), 0);
  EXPECT_EQ(OM_vask_array_length(p, C::cfactorAttId), 0);
  skin_constr_remove_collectors(record);
  EXPECT_EQ(OM_vask_array_length(p, C::constraint_collectorsAttId), 0);
  // The target was never assigned to a record and needs its own deletion, while the source
  // parameters belong to the record deleted next.
  OM_delete_object(target);
  OM_delete_object(record);
}

// Released constraints: the faces of version 1 drop in place, those of
// version 2 regroup in order without collectors, or go with their collector.
TEST_F(SkinConstraints, ReleasedConstraintsLoseTheirFaces) {
  std::vector<Vorn::FEATURE_RECORD*> records;
  // Wraps parameters in a feature record, since releasing constraints works on a record. Records
  // are collected and deleted at the end of the test. The checks are non-fatal because a fatal one
  // cannot be used in a function that returns a value.
  const auto record_of = [&](C* p) {
    Vorn::FEATURE_RECORD* record = nullptr;
    EXPECT_EQ(FREC_create_frec(part, &record), 0);
    int error = 0;
    assign_feature_record(0, 0, p, &record, &error);
    EXPECT_EQ(error, 0);
    records.push_back(record);
    return record;
  };
  const unsigned faces[3] = {entities["top"], entities["front"], entities["back"]};
  // The new types by slot: 0 releases the first constraint, 2 repeats what the second already has.
  const int counts[2] = {2, 1}, types[2] = {1, 2}, release_first[2] = {0, 2};
  struct Row {
    const char* what;
    int version;
    bool collectors;
    std::vector<int> numf;
    std::vector<OM_object_t*> faces;
  };
  // Both rows start from top, front and back with numf {2, 1}. Releasing the first slot drops its
  // two faces and back moves to the front of the list, giving {0, 1}.
  const std::vector<Row> rows = {
      {"version 2 without collectors", 2, false, {0, 1}, {Ref("back")}},
      {"version 2 with collectors", 2, true, {0, 1}, {Ref("back")}},
  };
  for (const Row& row : rows) {
    C* p = Constrained(3);
    OM_set_byte(p, C::algorithm_versionAttId, static_cast<unsigned char>(row.version));
    int error = 0;
    SKIN_CONSTR_setup_face_constraints(p, 3, faces, counts, types, &error);
    ASSERT_EQ(error, 0);
    // Read before the array may be emptied, since the tag cannot be reached through the parameters
    // afterwards.
    const tag_t first = OM_ask_tag_elem(p, C::constraint_collectorsAttId, 0);
    if (!row.collectors) OM_set_array_length(p, C::constraint_collectorsAttId, 0);
    Vorn::FEATURE_RECORD* record = record_of(p);
    SKIN_CONSTR_set_face_constraint_types(record, 2, release_first);
    EXPECT_EQ(IntsOf(p, C::ctypeAttId), (std::vector<int>{0, 2})) << row.what;
    EXPECT_EQ(IntsOf(p, C::numfAttId), row.numf) << row.what;
    EXPECT_EQ(FacesOf(p), row.faces) << row.what;
    if (row.collectors) {
      EXPECT_EQ(OM_ask_tag_elem(p, C::constraint_collectorsAttId, 0), 0u) << row.what;
    }
    // In this row the test itself detached the collector, so the release had no tag to find it by
    // and it is logged for deletion here.
    if (!row.collectors) UPDATE_log_entity_to_delete(first);
  }
  // Version 1: one face per constraint, the released one cleared in place.
  C* p = Constrained(3);
  // Filled by hand without numf: with one face per constraint, the index of a face is the index of
  // its constraint.
  OM_set_byte(p, C::algorithm_versionAttId, 1);
  OM_set_array_length(p, C::ctypeAttId, 2);
  OM_set_int_elem(p, C::ctypeAttId, 0, 1);
  OM_set_int_elem(p, C::ctypeAttId, 1, 1);
  OM_set_array_length(p, C::frefAttId, 2);
  OM_set_pointer_elem(p, C::frefAttId, 0, Ref("top"));
  OM_set_pointer_elem(p, C::frefAttId, 1, Ref("front"));
  SKIN_CONSTR_set_face_constraint_types(record_of(p), 2, release_first);
  // The list keeps its length of 2 and gets a null at index 0. Closing the gap, as version 2 does,
  // would pair front with the wrong constraint.
  EXPECT_EQ(FacesOf(p), (std::vector<OM_object_t*>{nullptr, Ref("front")}));
  for (Vorn::FEATURE_RECORD* r : records) OM_delete_object(r);
}

}  // namespace
}  // namespace skin_tests
