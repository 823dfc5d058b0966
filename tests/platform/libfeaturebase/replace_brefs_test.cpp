// Relinking a record to other bodies on a real kernel: the targets of its
// body parents, one reference replaced, added and removed lists, a new
// reference the record becomes the root of, a reference left with no
// contributor, what is queued for update, undo, a part file, refused input
// and kernel failures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <map>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

#include "bref_checks.h"
#include "datum_fixtures.h"
#include "document/update.h"
#include "feature_fixtures.h"
#include "featurebase/bref.h"
#include "featurebase/feature_parms.h"
#include "featurebase/fmi.h"
#include "featurebase/references.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/registration_kit.h"
#include "kernel_faults.h"
#include "ledger/undo.h"
#include "vxengine/vx.h"

namespace replace_brefs_test {

using Vorn::BREF;
using Vorn::FEATURE_RECORD;

int BodyParentsParmsClassId = 0;

// Parameters whose body parents are a tag array of objects.
class BodyParentsParms : public Vorn::FEATURE_PARMS {
 public:
  static Vorn::OM::AttributeId parentsAttId;
  Vorn::OM::TagVla* parents;
  static Vorn::OM::Object* Create(void* m, int t, void* c) { return m ? new (m) BodyParentsParms(t, c) : nullptr; }
  static size_t Size(void*) { return sizeof(BodyParentsParms); }

 protected:
  BodyParentsParms(int t, void* c) : FEATURE_PARMS(t, c) {}
};
Vorn::OM::AttributeId BodyParentsParms::parentsAttId;

constexpr int kRefusedParents = 4242;

// The listed parents; a listed tag of 0 stands for a refusal.
int AskBodyParents(FEATURE_RECORD* record, Vorn::OM::Set* parents) {
  auto* p = static_cast<BodyParentsParms*>(FREC_ask_parms_of_frec(record));
  for (int i = 0; i < OM_vask_array_length(p, BodyParentsParms::parentsAttId); ++i) {
    const tag_t t = OM_ask_tag_elem(p, BodyParentsParms::parentsAttId, i);
    if (t == 0) return kRefusedParents;
    parents->Insert(t);
  }
  return 0;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const Vorn::OM::ClassAttributeStruct kParentsAtts[] = {
    Vorn::OM::MemberAttribute(&BodyParentsParmsClassId, &BodyParentsParms::parentsAttId, "parents", 101,
                              offsetof(BodyParentsParms, parents), Vorn::OM::AttFlagVariable, Vorn::OM::AttTypeTag,
                              Vorn::OM::AttCountVariable),
};
#pragma GCC diagnostic pop

void RegisterOnce() {
  static Vorn::OM::ClassRegistrant* registrant = nullptr;
  if (registrant) return;
  static const char* const schema[] = {"FB_RELINK", "Vorn::FB_RELINK"};
  const Vorn::OM::PlatformClass c{"Vorn::FB_RELINK_PARMS", &BodyParentsParmsClassId, 100,
                                  Vorn::OM::ClassFlagSubObject,  1,
                                  kParentsAtts, "Vorn::FEATURE_PARMS", BodyParentsParms::Create,
                                  BodyParentsParms::Size};
  registrant = Vorn::OM::BuildRegistrant(c, schema, 1);
  FMI_set_ask_body_parents(BodyParentsParmsClassId, AskBodyParents);
}

std::vector<FEATURE_RECORD*> Contributors(BREF* b) {
  int n = 0;
  Vorn::PoolArray<FEATURE_RECORD*> records;
  BREF_ask_frecs_of_bref(b, &n, records.out());
  return std::vector<FEATURE_RECORD*>(records.get(), records.get() + n);
}

std::vector<BREF*> BrefsOf(FEATURE_RECORD* r) {
  int n = 0;
  Vorn::PoolArray<BREF*> brefs;
  FREC_ask_brefs(r, &n, brefs.out());
  return std::vector<BREF*>(brefs.get(), brefs.get() + n);
}

// Two blocks, A and B, each with its root and body reference; the record
// relinked lies after both roots, and B has a later feature after it.
class Relink : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    RegisterOnce();
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    int error = 0;
    mark = UNDO_WB_set_mark(0, "relink", &error);
    ASSERT_EQ(error, 0);
    block_a = fixtures::make_block(100, 60, 40);
    fixtures::Placement at;
    at.origin[0] = 200;
    block_b = fixtures::make_block(20, 20, 20, fixtures::kMillimetre, at);
    root_a = Record("ROOT_A");
    root_b = Record("ROOT_B");
    record = Record("RELINKED", BodyParentsParmsClassId);
    later = Record("LATER");
    a = Reference(root_a, block_a.body);
    b = Reference(root_b, block_b.body);
    BREF_add_frec_to_bref(b, later);
    BREF_add_frec_to_bref(a, record);
    UPDATE_do_delete_no_update();
  }
  void TearDown() override {
    UPDATE_do_delete_no_update();
    if (mark) {
      EXPECT_EQ(UNDO_WB_undo_to_mark(mark, nullptr), 0);
      EXPECT_EQ(UNDO_WB_delete_mark(mark, nullptr), 0);
    }
    fixtures::MillimetrePart::TearDown();
  }
  FEATURE_RECORD* Record(const char* type, int class_id = 0) {
    FEATURE_RECORD* r = nullptr;
    EXPECT_EQ(class_id ? CM_create_frec(class_id, &r) : FREC_create_frec(0, &r), 0);
    FREC_set_type(r, type);
    EXPECT_EQ(CM_include_frec(r, false), 0);
    return r;
  }
  BREF* Reference(FEATURE_RECORD* root, int body) {
    BREF* r = BREF_create_bref();
    EXPECT_NE(r, nullptr);
    BREF_add_frec_to_bref(r, root);
    EXPECT_EQ(UNDO_CM_create_bref_partition(OM_ask_object_tag(r)), 0);
    EXPECT_EQ(VX_BODY_change_partition(body, BREF_ask_partition_of_bref(r)), 0);
    BREF_set_kvtag_of_bref(r, body);
    return r;
  }
  // A fresh reference with a partition and no body, as a feature making a
  // new body gets one.
  BREF* Fresh() {
    BREF* r = BREF_create_bref();
    EXPECT_EQ(UNDO_CM_create_bref_partition(OM_ask_object_tag(r)), 0);
    return r;
  }
  void SetParents(const std::vector<tag_t>& tags) {
    auto* p = FREC_ask_parms_of_frec(record);
    OM_set_array_length(p, BodyParentsParms::parentsAttId, static_cast<int>(tags.size()));
    for (size_t i = 0; i < tags.size(); ++i)
      OM_set_tag_elem(p, BodyParentsParms::parentsAttId, static_cast<int>(i), tags[i]);
  }
  static tag_t FaceRef(const fixtures::KernelBody& body, const char* name) {
    return OM_ask_object_tag(FREF_ask_fref_of_face(body.face(name)));
  }
  static std::vector<BREF*> Targets(FEATURE_RECORD* r, int* code) {
    int n = -1;
    Vorn::PoolArray<BREF*> targets;
    *code = FREC_find_targets_from_body_parents(r, &n, targets.out());
    return std::vector<BREF*>(targets.get(), targets.get() + std::max(n, 0));
  }
  int ReplaceOne(BREF* to, BREF* from) {
    const int mode = FREC_BREF_modify;
    return FREC_replace_brefs(record, 1, &to, &from, &mode, nullptr, 0, nullptr);
  }

  fixtures::KernelBody block_a, block_b;
  FEATURE_RECORD *root_a = nullptr, *root_b = nullptr, *record = nullptr, *later = nullptr;
  BREF *a = nullptr, *b = nullptr;
  UNDO_WB_mark_t mark = 0;
};

// The targets are the top references of the face references among the body
// parents, once each, in the parents' order; a datum plane and objects that
// are no references are passed over; a tool's face leads to the body it went
// into. Nothing changes; a refusal of the callback is the answer.
TEST_F(Relink, TargetsOfTheBodyParents) {
  const double origin[3] = {0, 0, 0}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  Vorn::CM_reference* plane =
      FREF_create_dplane_fref(fixtures::datum_plane_record(BodyParentsParmsClassId, "DATUM_PLANE", origin, frame));
  SetParents({FaceRef(block_b, "top"), OM_ask_object_tag(plane), OM_ask_object_tag(root_a), FaceRef(block_a, "top"),
              FaceRef(block_b, "front")});
  const std::string before = fixtures::dump_all();
  int code = -1;
  EXPECT_EQ(Targets(record, &code), (std::vector<BREF*>{b, a}));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(fixtures::dump_all(), before) << "a query changes nothing";
  EXPECT_EQ(BrefsOf(record), std::vector<BREF*>{a});

  // B absorbed as a tool by a feature before the record: its face leads to A.
  BREF_add_frec_to_bref(a, root_b);
  BREF_set_meta_frec_of_bref(b, root_b);
  EXPECT_EQ(Targets(record, &code), std::vector<BREF*>{a});
  BREF_remove_meta_frec_of_bref(b, root_b);

  SetParents({OM_ask_object_tag(plane)});
  EXPECT_TRUE(Targets(record, &code).empty());
  EXPECT_EQ(code, 0);
  SetParents({FaceRef(block_a, "top"), 0});
  EXPECT_TRUE(Targets(record, &code).empty());
  EXPECT_EQ(code, kRefusedParents);
  EXPECT_TRUE(Targets(root_a, &code).empty()) << "a class without body parents";
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(Targets(nullptr, &code).empty());
  EXPECT_EQ(code, FEATBASE_ERR_no_record);
  EXPECT_EQ(FREC_find_targets_from_body_parents(record, nullptr, nullptr), FEATBASE_ERR_bad_argument);
}

// One reference replaced: the record leaves A for B. A keeps its root and
// its users; the record is B's after B's root; A's features and the feature
// after the record on B are queued with the record. A mark takes it back.
TEST_F(Relink, OneReferenceReplaced) {
  FEATURE_RECORD* user = Record("USER");
  BREF_add_usedby_frec_to_bref(a, user);
  UPDATE_do_delete_no_update();
  int error = 0;
  const UNDO_WB_mark_t inner = UNDO_WB_set_mark(0, "replace", &error);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(ReplaceOne(b, a), 0);
  EXPECT_EQ(FREC_ask_bref(record), b);
  EXPECT_EQ(BrefsOf(record), std::vector<BREF*>{b});
  EXPECT_EQ(Contributors(a), std::vector<FEATURE_RECORD*>{root_a});
  EXPECT_EQ(Contributors(b), (std::vector<FEATURE_RECORD*>{root_b, record, later}));
  EXPECT_EQ(BREF_ask_root_frec_of_bref(b), root_b);
  EXPECT_TRUE(BREF_is_bref_usedby_frec(a, user));
  EXPECT_EQ(BREF_ask_kvtag_of_bref(a), block_a.body) << "A keeps its body";
  EXPECT_TRUE(UPDATE_is_object_logged(record));
  EXPECT_TRUE(UPDATE_is_object_logged(root_a)) << "A rebuilds without the record";
  EXPECT_TRUE(UPDATE_is_object_logged(later)) << "B's later feature builds on the record";
  EXPECT_FALSE(UPDATE_is_object_logged(root_b));
  EXPECT_FALSE(UPDATE_is_object_logged(user));
  // Relinked to where it is already: nothing more.
  for (FEATURE_RECORD* r : {record, root_a, later}) UPDATE_unlog_entity(OM_ask_object_tag(r), false);
  const int mode = FREC_BREF_modify;
  ASSERT_EQ(FREC_replace_brefs(record, 1, &b, nullptr, &mode, nullptr, 0, nullptr), 0);
  EXPECT_EQ(Contributors(b), (std::vector<FEATURE_RECORD*>{root_b, record, later}));
  EXPECT_FALSE(UPDATE_is_object_logged(record));

  ASSERT_EQ(UNDO_WB_undo_to_mark(inner, nullptr), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(inner, nullptr), 0);
  EXPECT_EQ(BrefsOf(record), std::vector<BREF*>{a});
  EXPECT_EQ(Contributors(a), (std::vector<FEATURE_RECORD*>{root_a, record}));
  EXPECT_EQ(Contributors(b), (std::vector<FEATURE_RECORD*>{root_b, later}));
  EXPECT_FALSE(UPDATE_is_object_logged(root_a));
}

// Added and removed lists, as a sewing feature's edit gives them: the record
// on A and B takes a new reference of its own (mode 0, its root) and leaves
// both; then joins B again (mode 1) and leaves its own, which, left with no
// contributor, goes with its partition. A mark brings it back.
TEST_F(Relink, AddedAndRemovedLists) {
  BREF_add_frec_to_bref(b, record);
  BREF* own = Fresh();
  const tag_t own_tag = OM_ask_object_tag(own);
  const int own_partition = BREF_ask_partition_of_bref(own);
  BREF* const both[] = {a, b};
  const int new_body = FREC_BREF_new_body, modify = FREC_BREF_modify;
  const void* const no_recipe[] = {nullptr};
  ASSERT_EQ(FREC_replace_brefs(record, 1, &own, nullptr, &new_body, no_recipe, 2, both), 0);
  EXPECT_EQ(BrefsOf(record), std::vector<BREF*>{own});
  EXPECT_EQ(BREF_ask_root_frec_of_bref(own), record);
  EXPECT_EQ(Contributors(a), std::vector<FEATURE_RECORD*>{root_a});
  EXPECT_EQ(Contributors(b), (std::vector<FEATURE_RECORD*>{root_b, later}));

  int error = 0;
  const UNDO_WB_mark_t inner = UNDO_WB_set_mark(0, "back", &error);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(FREC_replace_brefs(record, 1, &b, nullptr, &modify, nullptr, 1, &own), 0);
  EXPECT_EQ(BrefsOf(record), std::vector<BREF*>{b});
  EXPECT_EQ(TAG_ask_pointer_of_tag(own_tag), nullptr) << "a reference with no contributor goes";
  EXPECT_FALSE(bref_checks::Alive(own_partition));
  ASSERT_EQ(UNDO_WB_undo_to_mark(inner, nullptr), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(inner, nullptr), 0);
  EXPECT_EQ(TAG_ask_pointer_of_tag(own_tag), own);
  EXPECT_EQ(BREF_ask_partition_of_bref(own), own_partition);
  EXPECT_EQ(BrefsOf(record), std::vector<BREF*>{own});
  EXPECT_EQ(Contributors(b), (std::vector<FEATURE_RECORD*>{root_b, later}));
}

// Input the relink cannot take: its code, and part, kernel and update
// queue as they were.
TEST_F(Relink, RefusedInputChangesNothing) {
  BREF* own = Fresh();
  BREF_add_frec_to_bref(own, later);  // made by another record
  BREF* empty = Fresh();
  FEATURE_RECORD* newest = Record("NEWEST");
  fixtures::Placement at;
  at.origin[1] = 200;
  fixtures::KernelBody block_c = fixtures::make_block(10, 10, 10, fixtures::kMillimetre, at);
  BREF* c = Reference(newest, block_c.body);  // made after the record
  BREF* not_a_bref = reinterpret_cast<BREF*>(root_a);
  UPDATE_do_delete_no_update();
  const int modify = FREC_BREF_modify, new_body = FREC_BREF_new_body, bad_mode = 2;
  const int two_modes[] = {modify, modify};
  const int marker = 0;
  const void* const a_recipe[] = {&marker};
  struct Case {
    const char* what;
    FEATURE_RECORD* record;
    std::vector<BREF*> added, replacing;
    const int* modes;
    const void* const* recipes;
    std::vector<BREF*> removed;
    int n_add, n_removed;  // -1: the list's size
    int code;
  } const cases[] = {
      {"no record", nullptr, {b}, {}, &modify, nullptr, {}, -1, -1, FEATBASE_ERR_no_record},
      {"negative count", record, {b}, {}, &modify, nullptr, {}, -1, -2, FEATBASE_ERR_bad_argument},
      {"count without references", record, {}, {}, &modify, nullptr, {}, 1, -1, FEATBASE_ERR_bad_argument},
      {"count without removed", record, {}, {}, nullptr, nullptr, {}, -1, 1, FEATBASE_ERR_bad_argument},
      {"no modes", record, {b}, {}, nullptr, nullptr, {}, -1, -1, FEATBASE_ERR_bad_argument},
      {"unknown mode", record, {b}, {}, &bad_mode, nullptr, {}, -1, -1, FEATBASE_ERR_bad_argument},
      {"a recipe", record, {b}, {}, &modify, a_recipe, {}, -1, -1, FEATBASE_ERR_bad_argument},
      {"added twice", record, {b, b}, {}, two_modes, nullptr, {}, -1, -1, FEATBASE_ERR_bad_argument},
      {"replaced by itself", record, {a}, {a}, &modify, nullptr, {}, -1, -1, FEATBASE_ERR_bad_argument},
      {"added and removed", record, {a}, {}, &modify, nullptr, {a}, -1, -1, FEATBASE_ERR_bad_argument},
      {"no body reference", record, {not_a_bref}, {}, &modify, nullptr, {}, -1, -1, FEATBASE_ERR_bad_bref},
      {"a null reference", record, {nullptr}, {}, &modify, nullptr, {}, -1, -1, FEATBASE_ERR_bad_bref},
      {"removed, not the record's", record, {}, {}, nullptr, nullptr, {b}, -1, -1, FEATBASE_ERR_bad_bref},
      {"replacing, not the record's", record, {b}, {c}, &modify, nullptr, {}, -1, -1, FEATBASE_ERR_bad_bref},
      {"a body made after the record", record, {c}, {a}, &modify, nullptr, {}, -1, -1, FEATBASE_ERR_bad_bref},
      {"modifying a body nobody made", record, {empty}, {}, &modify, nullptr, {}, -1, -1, FEATBASE_ERR_bad_bref},
      {"new, made by another", record, {own}, {}, &new_body, nullptr, {}, -1, -1, FEATBASE_ERR_bad_bref},
  };
  const std::string before = fixtures::dump_all();
  for (const Case& k : cases) {
    const int n_add = k.n_add >= 0 ? k.n_add : static_cast<int>(k.added.size());
    const int n_removed = k.n_removed != -1 ? k.n_removed : static_cast<int>(k.removed.size());
    EXPECT_EQ(FREC_replace_brefs(k.record, n_add, k.added.empty() ? nullptr : k.added.data(),
                                 k.replacing.empty() ? nullptr : k.replacing.data(), k.modes, k.recipes, n_removed,
                                 k.removed.empty() ? nullptr : k.removed.data()),
              k.code)
        << k.what;
    EXPECT_EQ(fixtures::dump_all(), before) << k.what;
    EXPECT_FALSE(UPDATE_is_object_logged(record)) << k.what;
  }
  EXPECT_EQ(BrefsOf(record), std::vector<BREF*>{a});
  // Nothing to do is no error.
  EXPECT_EQ(FREC_replace_brefs(record, 0, nullptr, nullptr, nullptr, nullptr, 0, nullptr), 0);
  EXPECT_FALSE(UPDATE_is_object_logged(record));
}

// Every kernel call of a relink that ends a reference's partition failing
// in turn: a code, with part and kernel as they were.
TEST_F(Relink, KernelFailuresChangeNothing) {
  BREF* own = Fresh();
  BREF_add_frec_to_bref(own, record);
  EXPECT_GT(fixtures::fail_each_kernel_call([&] {
              const int modify = FREC_BREF_modify;
              return FREC_replace_brefs(record, 1, &b, &own, &modify, nullptr, 1, &a);
            }),
            0);
  EXPECT_EQ(BrefsOf(record), std::vector<BREF*>{b});
}

// The relinked record and a new reference it made come back from a part file.
TEST_F(Relink, SavedAndReadBack) {
  BREF* own = Fresh();
  const int new_body = FREC_BREF_new_body;
  ASSERT_EQ(FREC_replace_brefs(record, 1, &own, nullptr, &new_body, nullptr, 0, nullptr), 0);
  ASSERT_EQ(ReplaceOne(b, a), 0);
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("relink_" + std::to_string(getpid()) + ".prt");
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  OM_file_t* file = nullptr;
  const int read = OM_read_file(path.c_str(), &file);
  std::filesystem::remove(path);
  ASSERT_EQ(read, 0);
  std::map<std::string, FEATURE_RECORD*> copies;
  for (OM_object_t* o : Vorn::OM::FileObjects(file))
    if (OM_is_subclass(OM_ask_object_class(o), Vorn::FEATURE_RECORDClassId))
      if (const char* type = FREC_ask_type(static_cast<FEATURE_RECORD*>(o)))
        copies[type] = static_cast<FEATURE_RECORD*>(o);
  ASSERT_EQ(copies.count("RELINKED"), 1u);
  FEATURE_RECORD* copy = copies["RELINKED"];
  const std::vector<BREF*> brefs = BrefsOf(copy);
  ASSERT_EQ(brefs.size(), 2u);
  // Creation order: B's reference before the new one.
  EXPECT_EQ(Contributors(brefs[0]), (std::vector<FEATURE_RECORD*>{copies["ROOT_B"], copy, copies["LATER"]}));
  EXPECT_EQ(Contributors(brefs[1]), std::vector<FEATURE_RECORD*>{copy});
  ASSERT_NE(BREF_ask_bref_of_frec(copies["ROOT_A"]), nullptr);
  EXPECT_EQ(Contributors(BREF_ask_bref_of_frec(copies["ROOT_A"])), std::vector<FEATURE_RECORD*>{copies["ROOT_A"]});
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);
}

}  // namespace replace_brefs_test
