// Meta features on a real kernel: the target search of face references, a
// tool body absorbed into the meta feature's body and released again, the
// features of a released tool logged for update, undo, and the links kept by
// a part file.

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <new>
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
#include "kernel_faults.h"
#include "featurebase/boolean.h"
#include "featurebase/bref.h"
#include "featurebase/feature_parms.h"
#include "featurebase/meta_features.h"
#include "featurebase/references.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/registration_kit.h"
#include "ledger/undo.h"
#include "vxengine/vx.h"

namespace meta_features_test {

using Vorn::BREF;
using Vorn::FEATURE_RECORD;

int MetaParmsClassId = 0;

// Parameters of a sewing feature: its tools are a tag array.
class MetaParms : public Vorn::FEATURE_PARMS {
 public:
  static Vorn::OM::AttributeId toolsAttId;
  Vorn::OM::TagVla* tools;
  static Vorn::OM::Object* Create(void* m, int t, void* c) { return m ? new (m) MetaParms(t, c) : nullptr; }
  static size_t Size(void*) { return sizeof(MetaParms); }
  bool is_a_meta_feature() override { return OM_vask_array_length(this, toolsAttId) > 0; }
  int ask_tool_brefs_of_meta_frec(BREF*** brefs) override {
    const int n = OM_vask_array_length(this, toolsAttId);
    *brefs = n ? static_cast<BREF**>(SM_alloc(n * sizeof(BREF*))) : nullptr;
    for (int i = 0; i < n; ++i)
      (*brefs)[i] = static_cast<BREF*>(TAG_ask_pointer_of_tag(OM_ask_tag_elem(this, toolsAttId, i)));
    return n;
  }

 protected:
  MetaParms(int t, void* c) : FEATURE_PARMS(t, c) {}
};
Vorn::OM::AttributeId MetaParms::toolsAttId;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const Vorn::OM::ClassAttributeStruct kMetaAtts[] = {
    Vorn::OM::MemberAttribute(&MetaParmsClassId, &MetaParms::toolsAttId, "tools", 101, offsetof(MetaParms, tools),
                              Vorn::OM::AttFlagVariable, Vorn::OM::AttTypeTag, Vorn::OM::AttCountVariable),
};
#pragma GCC diagnostic pop

void RegisterOnce() {
  static Vorn::OM::ClassRegistrant* registrant = nullptr;
  if (registrant) return;
  static const char* const schema[] = {"FB_META", "Vorn::FB_META"};
  const Vorn::OM::PlatformClass c{"Vorn::FB_META_PARMS", &MetaParmsClassId, 100, Vorn::OM::ClassFlagSubObject, 1,
                                  kMetaAtts, "Vorn::FEATURE_PARMS", MetaParms::Create, MetaParms::Size};
  registrant = Vorn::OM::BuildRegistrant(c, schema, 1);
}

using bref_checks::PartitionOf;

class MetaFeatures : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    RegisterOnce();
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    int error = 0;
    mark = UNDO_WB_set_mark(0, "meta features", &error);
    ASSERT_EQ(error, 0);
    block = fixtures::make_block(100, 60, 40);
    other = fixtures::make_block(10, 10, 10);
    root = Record(0);
    other_root = Record(0);
    meta = Record(MetaParmsClassId);
    target = Reference(root, block.body);
    tool = Reference(other_root, other.body);
  }
  void TearDown() override {
    UPDATE_do_delete_no_update();
    if (mark) {
      EXPECT_EQ(UNDO_WB_undo_to_mark(mark, nullptr), 0);
      EXPECT_EQ(UNDO_WB_delete_mark(mark, nullptr), 0);
    }
    fixtures::MillimetrePart::TearDown();
  }
  FEATURE_RECORD* Record(int class_id) {
    FEATURE_RECORD* r = nullptr;
    EXPECT_EQ(class_id ? CM_create_frec(class_id, &r) : FREC_create_frec(0, &r), 0);
    EXPECT_EQ(CM_include_frec(r, false), 0);
    return r;
  }
  BREF* Reference(FEATURE_RECORD* r, int body) {
    BREF* b = BREF_create_bref();
    EXPECT_NE(b, nullptr);
    BREF_add_frec_to_bref(b, r);
    EXPECT_EQ(UNDO_CM_create_bref_partition(OM_ask_object_tag(b)), 0);
    EXPECT_EQ(VX_BODY_change_partition(body, BREF_ask_partition_of_bref(b)), 0);
    BREF_set_kvtag_of_bref(b, body);
    return b;
  }
  Vorn::CM_reference* Face(fixtures::KernelBody& body, const char* name) {
    return FREF_ask_fref_of_face(body.face(name));
  }
  // The meta feature lists the tool and the tool names it.
  void MakeTool() {
    auto* p = static_cast<MetaParms*>(FREC_ask_parms_of_frec(meta));
    OM_set_array_length(p, MetaParms::toolsAttId, 1);
    OM_set_tag_elem(p, MetaParms::toolsAttId, 0, OM_ask_object_tag(tool));
    BREF_set_meta_frec_of_bref(tool, meta);
  }

  fixtures::KernelBody block, other;
  FEATURE_RECORD *root = nullptr, *other_root = nullptr, *meta = nullptr;
  BREF *target = nullptr, *tool = nullptr;
  UNDO_WB_mark_t mark = 0;
};

// The target is the body of the references' top body reference; the record
// joins it. Failures by table leave the record on no body.
TEST_F(MetaFeatures, TargetSearch) {
  const double origin[3] = {0, 0, 0}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  Vorn::CM_reference* plane =
      FREF_create_dplane_fref(fixtures::datum_plane_record(MetaParmsClassId, "DATUM_PLANE", origin, frame));
  struct Case {
    const char* what;
    std::vector<Vorn::CM_reference*> refs;
    FEATURE_RECORD* record;
    int code;
  } const cases[] = {
      {"no references", {}, meta, FEATBASE_ERR_bad_argument},
      {"no record", {Face(block, "top")}, nullptr, FEATBASE_ERR_no_record},
      {"only a datum plane and a null", {plane, nullptr}, meta, FEATBASE_ERR_no_target},
      {"two bodies", {Face(block, "top"), Face(other, "top")}, meta, FEATBASE_ERR_other_body},
  };
  for (const Case& c : cases) {
    int error = -1;
    EXPECT_EQ(ask_target_body_of_refs(c.record, static_cast<int>(c.refs.size()), c.refs.data(), 1, 0, &error), 0)
        << c.what;
    EXPECT_EQ(error, c.code) << c.what;
    EXPECT_EQ(FREC_ask_bref(meta), nullptr) << c.what;
    EXPECT_EQ(BREF_ask_current_bref(part), nullptr) << c.what;
  }
  // A datum plane among faces of one body is passed over.
  std::vector<Vorn::CM_reference*> walls{Face(block, "top"), plane, Face(block, "front")};
  int error = -1;
  EXPECT_EQ(ask_target_body_of_refs(meta, 3, walls.data(), 1, 0, &error), block.body);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(FREC_ask_bref(meta), target);
  EXPECT_EQ(BREF_ask_current_bref(part), target);
  EXPECT_EQ(BREF_ask_root_frec_of_bref(target), root) << "the body's root stays first";

  // Absorbed as a tool, the small block's faces lead to the same target.
  MakeTool();
  std::vector<Vorn::CM_reference*> both{Face(block, "top"), Face(other, "top")};
  EXPECT_EQ(ask_target_body_of_refs(meta, 2, both.data(), 1, 0, &error), block.body);
  EXPECT_EQ(error, 0);
  // For a record older than the meta feature the tool is a body of its own.
  EXPECT_EQ(ask_target_body_of_refs(root, 2, both.data(), 1, 0, &error), 0);
  EXPECT_EQ(error, FEATBASE_ERR_other_body);

  // A target whose body is gone, found through its tool.
  int doomed = block.body;
  ASSERT_EQ(VX_ENTITY_delete(1, &doomed), 0);
  std::vector<Vorn::CM_reference*> front{FREF_ask_fref_of_face(other.face("front"))};
  EXPECT_EQ(ask_target_body_of_refs(meta, 1, front.data(), 1, 0, &error), 0);
  EXPECT_EQ(error, FEATBASE_ERR_no_body);
}

// A tool absorbed: its top is the meta feature's body reference, its body
// in that reference's partition, the meta feature its user; released, it
// stands alone again. An undo takes the absorption back.
TEST_F(MetaFeatures, ToolBodyAbsorbedAndReleased) {
  BREF_add_frec_to_bref(target, meta);
  int body = -1;
  // Not yet a tool of the record.
  EXPECT_EQ(ASSO_process_tool_body(meta, tool, 1, 0, &body), FEATBASE_ERR_bad_argument);
  EXPECT_EQ(body, 0);
  BREF_set_meta_frec_of_bref(tool, meta);
  EXPECT_EQ(ASSO_process_tool_body(meta, tool, 1, 0, &body), FEATBASE_ERR_bad_argument)
      << "named as its meta feature, but not among its tools";
  MakeTool();
  EXPECT_EQ(ASSO_process_tool_body(nullptr, tool, 1, 0, &body), FEATBASE_ERR_no_record);
  EXPECT_EQ(ASSO_process_tool_body(meta, target, 1, 0, &body), FEATBASE_ERR_bad_argument);

  const int tool_partition = BREF_ask_partition_of_bref(tool);
  int error = 0;
  const UNDO_WB_mark_t absorb = UNDO_WB_set_mark(0, "absorb", &error);
  ASSERT_EQ(ASSO_process_tool_body(meta, tool, 1, 0, &body), 0);
  EXPECT_EQ(body, other.body);
  EXPECT_EQ(PartitionOf(other.body), BREF_ask_partition_of_bref(target));
  EXPECT_TRUE(BREF_is_bref_usedby_frec(tool, meta));
  EXPECT_TRUE(BREF_is_tool_bref(target, tool));
  EXPECT_EQ(BREF_ask_top_bref_of_bref(tool, nullptr), target);
  EXPECT_EQ(BREF_ask_bref_of_target(other.body), tool) << "the only reference of the body";
  ASSERT_EQ(UNDO_WB_undo_to_mark(absorb, nullptr), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(absorb, nullptr), 0);
  EXPECT_EQ(PartitionOf(other.body), tool_partition);
  EXPECT_FALSE(BREF_is_bref_usedby_frec(tool, meta));

  ASSERT_EQ(ASSO_process_tool_body(meta, tool, 1, 0, nullptr), 0);
  BREF_remove_meta_frec_of_bref(tool, meta);
  EXPECT_FALSE(BREF_is_bref_usedby_frec(tool, meta));
  EXPECT_FALSE(BREF_is_tool_bref(target, tool));
  EXPECT_EQ(BREF_ask_top_bref_of_bref(tool, nullptr), tool);

  // A tool without a live body, and a meta feature without a body.
  BREF_set_meta_frec_of_bref(tool, meta);
  BREF_set_kvtag_of_bref(tool, 0);
  EXPECT_EQ(ASSO_process_tool_body(meta, tool, 1, 0, &body), FEATBASE_ERR_no_body);
  BREF_set_kvtag_of_bref(tool, other.body);
  BREF_set_kvtag_of_bref(target, 0);
  EXPECT_EQ(ASSO_process_tool_body(meta, tool, 1, 0, &body), FEATBASE_ERR_no_target);
  EXPECT_FALSE(BREF_is_bref_usedby_frec(tool, meta));
}

// Every kernel call of the absorption and of the target search failing in
// turn: its code, nothing changed.
TEST_F(MetaFeatures, KernelFailuresChangeNothing) {
  BREF_add_frec_to_bref(target, meta);
  MakeTool();
  EXPECT_GT(fixtures::fail_each_kernel_call([&] { return ASSO_process_tool_body(meta, tool, 1, 0, nullptr); }), 0);
  std::vector<Vorn::CM_reference*> walls{Face(block, "top"), Face(other, "front")};
  EXPECT_GT(fixtures::fail_each_kernel_call([&] {
              int error = -1;
              const int body = ask_target_body_of_refs(meta, 2, walls.data(), 1, 0, &error);
              return body == block.body ? error : (error ? error : -2);
            }),
            0);
}

// A released tool's features rebuild: every contributor but the meta feature
// is logged for update.
TEST_F(MetaFeatures, ReleasedToolsFeaturesAreLoggedForUpdate) {
  BREF_add_frec_to_bref(tool, meta);
  UPDATE_do_delete_no_update();
  FREC_log_bref_features_to_update(meta, tool);
  EXPECT_TRUE(UPDATE_is_object_logged(other_root));
  EXPECT_FALSE(UPDATE_is_object_logged(meta));
  EXPECT_FALSE(UPDATE_is_object_logged(root));
  FREC_log_bref_features_to_update(meta, nullptr);  // nothing
}

// The meta links and the tools list come back from a part file.
TEST_F(MetaFeatures, LinksSavedAndReadBack) {
  BREF_add_frec_to_bref(target, meta);
  MakeTool();
  ASSERT_EQ(ASSO_process_tool_body(meta, tool, 1, 0, nullptr), 0);
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("meta_" + std::to_string(getpid()) + ".prt");
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  OM_file_t* file = nullptr;
  const int read = OM_read_file(path.c_str(), &file);
  std::filesystem::remove(path);
  ASSERT_EQ(read, 0);
  FEATURE_RECORD* meta_copy = nullptr;
  for (OM_object_t* o : Vorn::OM::FileObjects(file))
    if (OM_is_subclass(OM_ask_object_class(o), Vorn::FEATURE_RECORDClassId))
      if (auto* p = FREC_ask_parms_of_frec(static_cast<FEATURE_RECORD*>(o));
          p && OM_is_subclass(p->GetClassId(), MetaParmsClassId))
        meta_copy = static_cast<FEATURE_RECORD*>(o);
  ASSERT_NE(meta_copy, nullptr);
  Vorn::PoolArray<BREF*> tools;
  ASSERT_EQ(FREC_ask_parms_of_frec(meta_copy)->ask_tool_brefs_of_meta_frec(tools.out()), 1);
  BREF* tool_copy = tools.get()[0];
  ASSERT_NE(tool_copy, nullptr);
  EXPECT_NE(tool_copy, tool);
  EXPECT_EQ(BREF_ask_meta_frec_of_bref(tool_copy), meta_copy);
  EXPECT_TRUE(BREF_is_bref_usedby_frec(tool_copy, meta_copy));
  EXPECT_EQ(BREF_ask_top_bref_of_bref(tool_copy, nullptr), FREC_ask_bref(meta_copy));
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);
}

}  // namespace meta_features_test
