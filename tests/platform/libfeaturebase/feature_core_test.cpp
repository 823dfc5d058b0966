// Feature records on a real kernel: creation, update, roll-back, references,
// reference data, transforms, copy and deletion.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <new>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "feature_fixtures.h"
#include "fixtures/kernel_faults.h"
#include "featurebase/cmcp.h"
#include "featurebase/cmerr.h"
#include "featurebase/datum_services.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/face_labels.h"
#include "featurebase/model_attributes.h"
#include "featurebase/fmi.h"
#include "featurebase/pattern_support.h"
#include "featurebase/ref_data.h"
#include "featurebase/transforms.h"
#include "foundry/errors.h"
#include "foundry/introspect.h"
#include "foundry/memory.h"
#include "ledger/undo.h"
#include "part_file_bytes.h"
#include "second_process.h"
#include "shapes/daxis.h"
#include "vxengine/vx.h"
#include "vxengine/vx_attrib.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_testing.h"

namespace Vorn {

// Zero until registration. RegisterOnce hands the addresses of both ids to the class registrants
// and the attribute tables, so a test must have called it before it names either class by id.
int FT_BLOCK_PARMSClassId = 0;
int FT_TRANSFORMClassId = 0;
// Code that creating block parameters raises (0: an internal error); -1 none.
int FT_createRaises = -1;

// Parameters of a test family: a cube of the given edge (part units) that
// refers to a face; fail makes its body step answer that code.
class FT_BLOCK_PARMS : public FEATURE_PARMS {
 public:
  // Bound to the namespace-level id instead of copying it, so a value written to
  // FT_BLOCK_PARMSClassId after static initialisation is seen through this member as well.
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::FT_BLOCK_PARMS"; }
  // The attribute table in RegisterOnce ties these ids to the members below. Tests write the
  // fields through the OM setters with these ids, so that undo can take the writes back, while
  // BlockBody reads the members directly.
  static OM::AttributeId sizeAttId, faceAttId, failAttId;
  // Edge length in part units. The fixture's part is in millimetres, so 10 means 10 mm, which
  // BlockBody turns into 0.01 for the kernel.
  double size;
  tag_t face;
  // 0 lets the body step succeed, a positive code is returned, and a negative one is raised with
  // its sign turned. kSelfReported is logged against the record first and then returned like any
  // other positive code.
  int fail;
  // The injected failures come before the placement new, so nothing has been constructed in the
  // storage m when an exception leaves. Null storage gives null and no constructor call.
  static OM::Object* Create(void* m, int t, void* c) {
    if (FT_createRaises == 0) ERROR_internal(__FILE__, __LINE__, "broken invariant");
    if (FT_createRaises > 0) ERROR_raise(__FILE__, __LINE__, FT_createRaises, "raised by the constructor");
    return m ? new (m) FT_BLOCK_PARMS(t, c) : nullptr;
  }
  static size_t Size(void*) { return sizeof(FT_BLOCK_PARMS); }

 protected:
  FT_BLOCK_PARMS(int t, void* c) : FEATURE_PARMS(t, c) {}
};
int& FT_BLOCK_PARMS::ThisClassId = FT_BLOCK_PARMSClassId;
OM::AttributeId FT_BLOCK_PARMS::sizeAttId, FT_BLOCK_PARMS::faceAttId, FT_BLOCK_PARMS::failAttId;

// Stand-in of the library's transform class.
class FT_TRANSFORM : public OM::TaggedObject {
 public:
  // The registration marks parms and matrix as owned pointers and type as a plain integer. The
  // transform test reads what create_transform made through these ids.
  static OM::AttributeId typeAttId, parmsAttId, matrixAttId;
  int type;
  OM::Object* parms;
  OM::Object* matrix;
  static OM::Object* Create(void* m, int t, void* c) { return m ? new (m) FT_TRANSFORM(t, c) : nullptr; }
  static size_t Size(void*) { return sizeof(FT_TRANSFORM); }

 protected:
  FT_TRANSFORM(int t, void* c) : TaggedObject(t, c) {}
};
OM::AttributeId FT_TRANSFORM::typeAttId, FT_TRANSFORM::parmsAttId, FT_TRANSFORM::matrixAttId;

}  // namespace Vorn

namespace {

using namespace Vorn;

// Builds one row of an attribute table. The initialiser is positional, so the order here has to
// follow the fields of ClassAttributeStruct exactly; what the tables vary is the two id addresses,
// name, number, member offset, flags and type.
OM::ClassAttributeStruct Att(int* cls, OM::AttributeId* id, const char* name, uint32_t number, size_t position,
                             uint32_t flags, uint32_t type) {
  return OM::ClassAttributeStruct{cls, id, name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, -1, -1,
                                  number, 0, static_cast<int32_t>(position), flags, 0, type, 0};
}

// Counts body steps by mode: slot 2 for mode 2, slot 1 for other modes. The history test relies on
// this to tell the creation of a body from its rebuild in an update.
int g_bodyCalls[3] = {0, 0, 0};

// A failure the block's rebuild reports against its record itself, as the
// datum rebuilds do, before returning it.
constexpr int kSelfReported = 670001;

// The count goes up before a failure is tried, so failed calls are counted too. The record must
// carry FT_BLOCK_PARMS, because the cast is not checked.
int BlockBody(FEATURE_RECORD* record, int mode, int* body) {
  ++g_bodyCalls[mode == 2 ? 2 : 1];
  auto* p = static_cast<FT_BLOCK_PARMS*>(FREC_ask_parms(record));
  if (p->fail == kSelfReported) CMERR_log_error_frec(record, p->fail);
  // The sign is turned back before raising, so a fail of -66 raises code 66. This test must stand
  // before the next one, which would otherwise return the negative number as a code.
  if (p->fail < 0) ERROR_raise(__FILE__, __LINE__, -p->fail, "raised by the rebuild");
  if (p->fail) return p->fail;
  // Millimetres to metres: size 10 gives s = 0.01 and so a volume of 1e-6. Every successful call
  // makes a new body and does not touch the one before, which the tests on replacing the tool body
  // depend on.
  double s = p->size * 0.001;
  VX_AXIS2_sf_s basis = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  return VX_BODY_create_solid_block(s, s, s, &basis, body);
}

// The tool body the last update's apply saw, and the code it refuses with.
int g_appliedTool = 0;
// Answered by BlockApply in mode 2; 0 lets the apply succeed. SetUp does not reset it, so a test
// that sets it must put it back to 0 or later updates are refused as well.
int g_refuseApply = 0;

// Mode 1 names the record's type, which the history test reads back as FT_BLOCK after
// CM_apply_frec. Mode 2 notes the tool body before it answers, so even a refused apply leaves
// behind which body it saw.
int BlockApply(FEATURE_RECORD* record, int mode, int, int, OM::Set*) {
  if (mode == 1) FREC_set_type(record, "FT_BLOCK");
  if (mode == 2) {
    g_appliedTool = FREC_ask_tool_body(record);
    return g_refuseApply;
  }
  return 0;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// Registration holds for the whole process while SetUp runs for each test, hence the static flag.
// The read-back tests do not use the fixture and call this themselves, before they read a file
// that holds objects of these classes.
void RegisterOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  // The schema names and both attribute tables are static, so the pointers given to the
  // registrants stay valid after this function returns.
  static const char* const schema[] = {"FTEST", "Vorn::FTEST"};
  // The offsets bind the attributes to the C++ members, so moving a member needs no change here.
  // The row count, 3 for each table, is passed to the registrant by hand and must follow when a
  // row is added or removed.
  static const OM::ClassAttributeStruct parms[] = {
      Att(&FT_BLOCK_PARMSClassId, &FT_BLOCK_PARMS::sizeAttId, "size", 101, offsetof(FT_BLOCK_PARMS, size), 0,
          OM::AttTypeDouble),
      Att(&FT_BLOCK_PARMSClassId, &FT_BLOCK_PARMS::faceAttId, "face", 102, offsetof(FT_BLOCK_PARMS, face), 0,
          OM::AttTypeTag),
      Att(&FT_BLOCK_PARMSClassId, &FT_BLOCK_PARMS::failAttId, "fail", 103, offsetof(FT_BLOCK_PARMS, fail), 0,
          OM::AttTypeInt),
  };
  static const OM::ClassAttributeStruct transform[] = {
      Att(&FT_TRANSFORMClassId, &FT_TRANSFORM::typeAttId, "type", 201, offsetof(FT_TRANSFORM, type), 0,
          OM::AttTypeInt),
      Att(&FT_TRANSFORMClassId, &FT_TRANSFORM::parmsAttId, "parms", 202, offsetof(FT_TRANSFORM, parms),
          OM::AttFlagOwned, OM::AttTypePointer),
      Att(&FT_TRANSFORMClassId, &FT_TRANSFORM::matrixAttId, "matrix", 203, offsetof(FT_TRANSFORM, matrix),
          OM::AttFlagOwned, OM::AttTypePointer),
  };
  // The registrants are built in allocated storage and are not destroyed when the function ends,
  // so they last as long as the classes they describe.
  void* m1 = Memory::CppMemory::allocate(sizeof(OM::ClassRegistrant));
  new (m1) OM::ClassRegistrant("Vorn::FT_BLOCK_PARMS", 0, nullptr, &FT_BLOCK_PARMSClassId, 100,
                               OM::ClassFlagSubObject, 3, parms, "Vorn::FEATURE_PARMS", "Vorn::FTEST", 2, schema, 1,
                               FT_BLOCK_PARMS::Create, FT_BLOCK_PARMS::Size, nullptr, nullptr);
  void* m2 = Memory::CppMemory::allocate(sizeof(OM::ClassRegistrant));
  // The registered name is Vorn::TRANSFORM, not the C++ name. The transform test expects
  // create_transform to make an object that these attribute ids can read, so the name and the
  // three attributes belong together.
  new (m2) OM::ClassRegistrant("Vorn::TRANSFORM", 0, nullptr, &FT_TRANSFORMClassId, 200, 0, 3, transform,
                               "Vorn::OM::TaggedObject", "Vorn::FTEST", 2, schema, 1, FT_TRANSFORM::Create,
                               FT_TRANSFORM::Size, nullptr, nullptr);
  // The two hooks are filed under the class id, so they are set after the registrants. A test that
  // swaps a hook has to put it back, since this function does its work once per process.
  FMI_set_create_body(FT_BLOCK_PARMSClassId, BlockBody);
  FMI_set_apply_feature(FT_BLOCK_PARMSClassId, BlockApply);
}
#pragma GCC diagnostic pop

class FeatureCore : public ::testing::Test {
 protected:
  // Each test gets a new part as the work part. CM_create_frec takes no part argument, so this
  // must be in place before a test makes a record. A failed ASSERT here keeps the test body from
  // running.
  void SetUp() override {
    RegisterOnce();
    ASSERT_EQ(PART_create("core", PART_units_millimetres, &part), 0);
    ASSERT_EQ(CONTEXT_set_work_part(part), 0);
    // The counters are globals shared by all tests in the process; without this reset the exact
    // counts in the history test would depend on which tests ran before.
    g_bodyCalls[1] = g_bodyCalls[2] = 0;
  }
  void TearDown() override {
    UPDATE_do_delete_no_update();
    // Undoing to a mark leaves the mark in place, so a test that sets one must also delete it, or
    // it fails here even when its own checks passed.
    EXPECT_EQ(UNDO_WB_ask_mark_count(), 0);
  }

  // The record comes back created but neither included nor applied: it has no time stamp until it
  // enters the history and no tool body until it is applied. A face of 0 means it refers to
  // nothing.
  FEATURE_RECORD* Block(double size, tag_t face = 0) {
    FEATURE_RECORD* record = nullptr;
    EXPECT_EQ(CM_create_frec(FT_BLOCK_PARMSClassId, &record), 0);
    auto* p = FREC_ask_parms(record);
    OM_set_real(p, FT_BLOCK_PARMS::sizeAttId, size);
    OM_set_tag(p, FT_BLOCK_PARMS::faceAttId, face);
    return record;
  }

  // Two kernel blocks of 10 and 20 mm at the origin, and the first one's faces.
  static void TwoBlocks(int* body, int* second, std::vector<int>* faces) {
    VX_AXIS2_sf_s basis = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    // The results go out through pointers because ASSERT_EQ returns from the function on failure,
    // which compiles only in a function that returns void.
    ASSERT_EQ(VX_BODY_create_solid_block(0.01, 0.01, 0.01, &basis, body), 0);
    ASSERT_EQ(VX_BODY_create_solid_block(0.02, 0.02, 0.02, &basis, second), 0);
    *faces = FacesOf(*body);
  }
  // The caller-freed array a kernel query hands out, as a vector.
  static std::vector<int> Listed(const std::function<int(int*, int**)>& ask) {
    // Starting from 0 and null gives an empty vector when the query writes neither. The entries
    // are copied out before the kernel's array is freed, so callers hold no kernel memory.
    int n = 0, *e = nullptr;
    EXPECT_EQ(ask(&n, &e), 0);
    std::vector<int> out(e, e + n);
    VX_MEMORY_free(e);
    return out;
  }
  static std::vector<int> FacesOf(int body) {
    return Listed([body](int* n, int** e) { return VX_BODY_ask_faces(body, n, e); });
  }
  static std::vector<int> Members(int group) {
    return Listed([group](int* n, int** e) { return VX_GROUP_ask_entities(group, n, e); });
  }

  // Multiplies the sides of the bounding box, which equals the volume only for a block lying along
  // the axes. The first three coordinates are the low corner and the last three the high one, in
  // metres: a 10 mm cube gives 0.01 cubed = 1e-6.
  static double Volume(int body) {
    VX_BOX_s box;
    EXPECT_EQ(VX_TOPOL_find_box(body, &box), 0);
    return (box.coord[3] - box.coord[0]) * (box.coord[4] - box.coord[1]) * (box.coord[5] - box.coord[2]);
  }

  tag_t part = 0;
};

// a is created first but b is applied first, so the checks on order can tell the place in the
// history from the order of creation.
TEST_F(FeatureCore, CreateIncludeApplyAndUpdateInHistoryOrder) {
  FEATURE_RECORD* a = Block(10);
  FEATURE_RECORD* b = Block(20);
  EXPECT_EQ(FREC_ask_time_stamp(a), FREC_no_time_stamp);
  EXPECT_TRUE(FREC_is_not_added_yet(a));
  ASSERT_EQ(CM_apply_frec(b, true), 0);  // apply includes
  ASSERT_EQ(CM_apply_frec(a, true), 0);
  EXPECT_STREQ(FREC_ask_type(a), "FT_BLOCK");
  // The comparison answers -1 when its first record stands earlier in the history and 1 when it
  // stands later. b was included first, so b sorts before a, whichever way round the two are
  // passed.
  EXPECT_EQ(FREC_sort_frecs(b, a), -1);
  EXPECT_EQ(FREC_sort_frecs(a, b), 1);
  EXPECT_TRUE(FREC_search_greater_time_stamp(a, FREC_ask_time_stamp(b)));
  EXPECT_EQ(FREC_search_lower_time_stamp(a, FREC_ask_time_stamp(b)), 0);
  // One body step in mode 1 for each of the two applies. The update below must then raise slot 2
  // and leave this count out of play.
  EXPECT_EQ(g_bodyCalls[1], 2);
  ASSERT_NE(FREC_ask_tool_body(a), 0);
  EXPECT_NEAR(Volume(FREC_ask_tool_body(a)), 1e-6, 1e-12);

  OM_set_real(FREC_ask_parms(a), FT_BLOCK_PARMS::sizeAttId, 30);
  UPDATE_log_object_to_update(a);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(g_bodyCalls[2], 1);  // b is not affected
  // The edge of 30 mm gives 0.03 cubed = 27e-6 cubic metres, so the tool body asked for here is
  // the rebuilt one and not the 10 mm cube.
  EXPECT_NEAR(Volume(FREC_ask_tool_body(a)), 27e-6, 1e-12);

  FREC_set_frec_version(a, 2);
  // The version is a set of bits that adds up and is not replaced: 2 with 0x800 gives 0x802.
  FREC_set_frec_version(a, 0x800);
  EXPECT_EQ(FREC_ask_frec_version(a), 0x802);
  int n = 0;
  FEATURE_RECORD** list = nullptr;
  FREC_ask_frecs_of_part(part, &n, &list);
  ASSERT_EQ(n, 2);
  // The list comes in history order, so b leads although a is the older object. The array belongs
  // to the caller and is released with SM_free; the records in it are not.
  EXPECT_EQ(list[0], b);
  SM_free(list);
}

// A rebuild that makes a new body each time leaves one body behind: the one
// it replaces goes, unless a body entity or another record still holds it.
TEST_F(FeatureCore, UpdateReplacesTheToolBodyLeakingNoneDeletingNoHeldOne) {
  FEATURE_RECORD* a = Block(10);
  ASSERT_EQ(CM_apply_frec(a, true), 0);
  // Taken after the first apply, so it already includes one tool body with its topology. A cube of
  // another size has the same number of entities, so an equal count after an update means the
  // replaced body has gone.
  const int start = VXP_entity_count();
  const auto update = [&](double size) {
    OM_set_real(FREC_ask_parms(a), FT_BLOCK_PARMS::sizeAttId, size);
    UPDATE_log_object_to_update(a);
    return UPDATE_do_update();
  };
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(update(20 + i), 0);
    EXPECT_EQ(VXP_entity_count(), start) << "update " << i;
  }
  const auto alive = [](int body) {
    int cls = 0;
    // Once the body has been deleted its tag names nothing and the query answers an error, so the
    // class is compared only after a zero code.
    return VX_ENTITY_ask_class(body, &cls) == 0 && cls == VX_CLASS_body;
  };
  const int saved = FREC_ask_tool_body(a);
  tag_t entity = 0;
  // From here on each case builds on the one before: saved is held by this entity, shared by a
  // second record, and last by a alone.
  ASSERT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(saved), RM_solid_body, &entity), 0);
  ASSERT_EQ(update(30), 0);
  EXPECT_NE(FREC_ask_tool_body(a), saved);
  EXPECT_TRUE(alive(saved)) << "a body entity the part saves still names it";

  FEATURE_RECORD* b = Block(5);
  ASSERT_EQ(CM_apply_frec(b, true), 0);
  const int shared = FREC_ask_tool_body(a);
  // b gives up its own 5 mm body and names a's, so two records hold one kernel body when a is
  // rebuilt.
  FREC_set_tool_body(b, shared);
  ASSERT_EQ(update(40), 0);
  EXPECT_TRUE(alive(shared)) << "another record's tool body";
  // b lets go before the next update. The body that the 40 mm update made is then named by a
  // alone, and the 50 mm update has to delete it.
  FREC_set_tool_body(b, 0);
  const int last = FREC_ask_tool_body(a);
  ASSERT_EQ(update(50), 0);
  EXPECT_FALSE(alive(last)) << "held by nothing else";
}

// A class that applies besides its create-body gets its apply in the update
// after the create-body, with the new body in place as the tool body; a
// refused apply leaves the record's body and the kernel as before the update.
TEST_F(FeatureCore, UpdateAppliesTheNewBodyAndARefusedApplyKeepsTheOldOne) {
  FEATURE_RECORD* a = Block(10);
  ASSERT_EQ(CM_apply_frec(a, true), 0);
  const int created = FREC_ask_tool_body(a);
  const auto update = [&](double size) {
    OM_set_real(FREC_ask_parms(a), FT_BLOCK_PARMS::sizeAttId, size);
    UPDATE_log_object_to_update(a);
    return UPDATE_do_update();
  };
  // Cleared after the creation, so a match with the rebuilt body below can come only from an apply
  // that ran in this update, once the new body was in place.
  g_appliedTool = 0;
  ASSERT_EQ(update(20), 0);
  const int rebuilt = FREC_ask_tool_body(a);
  EXPECT_NE(rebuilt, created);
  EXPECT_EQ(g_appliedTool, rebuilt);
  // The state to return to is the one after the 20 mm update. The 30 mm body is made before the
  // apply refuses, so an equal dump afterwards shows that this body was removed again.
  const std::string kernel = VXP_dump_state();
  g_refuseApply = 670002;
  EXPECT_EQ(update(30), 670002);
  g_refuseApply = 0;
  EXPECT_EQ(FREC_ask_error(a), 670002);
  EXPECT_EQ(FREC_ask_tool_body(a), rebuilt);
  EXPECT_EQ(VXP_dump_state(), kernel) << "the refused rebuild's body went";
  ASSERT_EQ(update(40), 0);
  // The code of the refused update stays on the record until an update succeeds, which sets it
  // back to 0.
  EXPECT_EQ(FREC_ask_error(a), 0);
}

// Inside one mark the test adds a record, edits a parameter and lets an update fail. The dumps of
// the object store and of the kernel, taken before the mark, must then match those after the
// roll-back.
TEST_F(FeatureCore, FailingUpdateInsideAMarkLeavesPartAndKernelAsBefore) {
  FEATURE_RECORD* a = Block(10);
  ASSERT_EQ(CM_apply_frec(a, true), 0);
  char* before = OM_ask_store_dump();
  std::string kernelBefore = VXP_dump_state();

  int mark = 0;
  ASSERT_EQ(CMERR_set_temp_undo_mark(&mark, "Edit FT BLOCK feature"), 0);
  FEATURE_RECORD* extra = Block(5);
  ASSERT_EQ(CM_apply_frec(extra, true), 0);
  // Written after the mark was set, so the undo also returns fail to 0. Otherwise the two store
  // dumps would differ in this attribute.
  OM_set_int(FREC_ask_parms(a), FT_BLOCK_PARMS::failAttId, 670000);
  UPDATE_log_object_to_update(a);
  EXPECT_EQ(UPDATE_do_update(), 670000);
  EXPECT_EQ(FREC_ask_error(a), 670000);
  // Read before the roll-back, because the object behind extra is gone afterwards and its pointer
  // must not be used. A tag can still be asked about and then gives null.
  tag_t extraTag = extra->GetTag();
  ASSERT_EQ(CMERR_undo_and_delete_mark(&mark, nullptr), 0);
  EXPECT_EQ(mark, 0);

  char* after = OM_ask_store_dump();
  EXPECT_STREQ(before, after);
  EXPECT_EQ(kernelBefore, VXP_dump_state());
  EXPECT_EQ(TAG_ask_pointer_of_tag(extraTag), nullptr);
  // The first call set mark to 0 as it deleted the mark, so this second call passes 0 and is
  // refused with a code.
  EXPECT_EQ(CMERR_undo_and_delete_mark(&mark, nullptr), UNDO_ERR_bad_mark);
  SM_free(before);
  SM_free(after);
}

// A creation rolls the part back to where it started on every failure; a
// raised modelling error comes back as the code, while a user abort, a
// severe error and an internal error (code 0) pass on.
TEST_F(FeatureCore, CreationFailuresRollBackAndOnlyModellingErrorsBecomeCodes) {
  char* before = OM_ask_store_dump();
  const std::string kernelBefore = VXP_dump_state();
  struct Case {
    const char* what;
    int fail;     // the rebuild's failure; negative: raised
    int failure;  // answered, when nothing passes on
    int raised;   // code passed on, -1 none
  } cases[] = {
      {"returned modelling error", 670000, 670000, -1}, {"raised modelling error", -670000, 670000, -1},
      {"user abort", -66, -1, 66},                        {"severe error", -903, -1, 903},
      {"internal error", -1, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* parms = static_cast<FEATURE_PARMS*>(CM_create_object(FT_BLOCK_PARMSClassId));
    ASSERT_NE(parms, nullptr);
    OM_set_real(parms, FT_BLOCK_PARMS::sizeAttId, 10);
    // For the internal error fail stays 0, since there the swapped-in body step does the failing.
    // In the other cases BlockBody reads this value and returns or raises it.
    OM_set_int(parms, FT_BLOCK_PARMS::failAttId, c.raised == 0 ? 0 : c.fail);
    // An internal error carries no code: the rebuild asserts instead.
    if (c.raised == 0)
      FMI_set_create_body(FT_BLOCK_PARMSClassId, [](FEATURE_RECORD*, int, int*) -> int {
        ERROR_internal(__FILE__, __LINE__, "broken invariant");
      });
    // failure and raised begin at -1, the table's word for nothing answered and nothing passed on,
    // so an outcome that never came about cannot look like a real code.
    int count = 3, type = 80, subtype = 0, sign = 0, failure = -1, raised = -1;
    try {
      ui_create_feature(&count, &type, &subtype, &sign, parms, &failure);
    } catch (const Vorn::Error::Exception& e) {
      raised = e.askCode();
    }
    // Put back before the checks and in every case, so the next case and the tests after this one
    // get BlockBody again.
    FMI_set_create_body(FT_BLOCK_PARMSClassId, BlockBody);
    EXPECT_EQ(raised, c.raised);
    // When an exception passes through ui_create_feature, the test does not rely on what stands in
    // failure, so the value is compared only where a code was expected.
    if (c.raised < 0) {
      EXPECT_EQ(failure, c.failure);
    }
    // The parameters were made by the test after the first dump and are still its own after a
    // failed creation. They have to go before the second dump, or the two would differ by this
    // object.
    OM_delete_object(parms);
    char* after = OM_ask_store_dump();
    EXPECT_STREQ(before, after);
    SM_free(after);
    EXPECT_EQ(VXP_dump_state(), kernelBefore);
    EXPECT_EQ(UNDO_WB_ask_mark_count(), 0);
  }
  SM_free(before);
}

// Creating an object passes on what the house rule passes (an internal error,
// a user abort, a severe error) and answers null for any other failure.
TEST_F(FeatureCore, CreateObjectPassesOnInternalAndSevereErrors) {
  const struct {
    int raise;
    int passed;  // -1: none, null answered
  } cases[] = {{0, 0}, {66, 66}, {903, 903}, {FOUNDRY_ERR_BAD_OBJECT, -1}};
  // Compared again after each case, so an object that was registered but not finished when its
  // constructor raised would show up as one too many.
  const int live = OM_ask_live_object_count();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raise);
    FT_createRaises = c.raise;
    OM_object_t* made = nullptr;
    int passed = -1;
    try {
      made = CM_create_object(FT_BLOCK_PARMSClassId);
    } catch (const Vorn::Error::Exception& e) {
      passed = e.askCode();
    }
    // Switched off before the checks; left on, it would make every later creation of block
    // parameters raise, in other tests too.
    FT_createRaises = -1;
    EXPECT_EQ(passed, c.passed);
    // Null in both outcomes: an exception skips the assignment, and a failure that is not passed
    // on is answered with null by the call itself.
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(OM_ask_live_object_count(), live);
  }
}

// BlockBody logs kSelfReported against the record and then returns it as well, so the update meets
// that code twice, while 670000 is only returned. Either way one warning must remain.
TEST_F(FeatureCore, AFailureTheRebuildReportedItselfIsWarnedOnce) {
  FEATURE_RECORD* a = Block(10);
  ASSERT_EQ(CM_apply_frec(a, true), 0);
  for (int fail : {kSelfReported, 670000}) {
    OM_set_int(FREC_ask_parms(a), FT_BLOCK_PARMS::failAttId, fail);
    UPDATE_log_object_to_update(a);
    EXPECT_EQ(UPDATE_do_update(), fail);
    int n = 0;
    int* codes = nullptr;
    UPDATE_ask_update_warnings(a->GetTag(), &n, &codes);
    ASSERT_EQ(n, 1) << fail;
    EXPECT_EQ(codes[0], fail);
    EXPECT_EQ(FREC_ask_error(a), fail);
    SM_free(codes);
    // Takes the failed record out of the log before the next code is tried, so the second pass
    // counts its own warning and not the one from the first.
    UPDATE_unlog_entity(a->GetTag(), false);
  }
}

// Follows references from objects to kernel faces and edges and back, then reads their geometry.
// get_face_ref_data and get_edge_ref_data answer in the kernel's metres, get_point_ref_data in
// part units, so 30 mm is 0.030 in the first part and 30 in the last.
TEST_F(FeatureCore, ReferencesResolveAndGiveKernelData) {
  fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(10, 20, 30));
  fixtures::ReferencedBody cyl = fixtures::reference_body(fixtures::make_cylinder(5, 10));
  FACE_REFERENCE* top = block.face("top");
  EXPECT_EQ(ASSO_ask_kv_tag_of_fref(top), block.kernel.face("top"));
  EXPECT_EQ(FREF_find_fref_of_face(block.kernel.face("top")), top);
  EXPECT_EQ(FREF_ask_fref_of_face(block.kernel.face("top")), top);
  int target = 0;
  FREF_ask_top_target_of_fref(top, &target);
  EXPECT_EQ(target, block.kernel.body);
  EXPECT_TRUE(FREF_is_solid_fref(top));
  EXPECT_TRUE(FREF_is_planer(top));

  // Flat faces answer kind 4001 with a direction that points out of the block, +1 in z for the top
  // and -1 for the bottom. The side of the cylinder answers 4002 with the axis direction and the
  // radius, 5 mm = 0.005.
  struct FaceCase {
    FACE_REFERENCE* ref;
    int kind;
    double point_z, dir_z, r1;
  } faces[] = {
      {top, 4001, 0.030, 1.0, 0.0},
      {block.face("bottom"), 4001, 0.0, -1.0, 0.0},
      {cyl.face("side"), 4002, 0.0, 1.0, 0.005},
  };
  for (const FaceCase& c : faces) {
    double p[3], d[3], r1, r2;
    int kind = 0, error = -1, face = 0;
    EXPECT_EQ(get_face_ref_data(c.ref, &face, p, d, &r1, &r2, &kind, &error), 0);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(face, ASSO_ask_kv_tag_of_fref(c.ref));
    // Only the flat faces have a point height worth comparing; for the side of the cylinder the
    // test checks direction and radius and leaves its point_z unused.
    if (c.kind == 4001) {
      EXPECT_NEAR(p[2], c.point_z, 1e-12);
    }
    EXPECT_NEAR(d[2], c.dir_z, 1e-12);
    EXPECT_NEAR(r1, c.r1, 1e-12);
  }

  double A[3], B[3], C[3], r1, r2;
  int kind = 0, error = 0, edge = 0;
  ASSERT_EQ(get_edge_ref_data(cyl.edge("top circle"), &edge, &kind, A, B, C, &r1, &r2, &error), 0);
  EXPECT_EQ(kind, 3002);
  EXPECT_NEAR(A[0], 0, 1e-9);
  EXPECT_NEAR(A[2], 0.010, 1e-9);
  // The circle's axis may point up or down depending on the sense of the edge, so only its size
  // along z is checked.
  EXPECT_NEAR(std::fabs(B[2]), 1, 1e-9);
  EXPECT_NEAR(r1, 0.005, 1e-9);

  ASSERT_EQ(get_edge_ref_data(block.edge("top front"), &edge, &kind, A, B, C, &r1, &r2, &error), 0);
  EXPECT_EQ(kind, 3001);
  // For a line the third vector runs along the edge with the edge's own length, here 10 mm =
  // 0.010.
  EXPECT_NEAR(std::hypot(C[0], C[1], C[2]), 0.010, 1e-12);
  double mid[3];
  ASSERT_EQ(get_point_ref_data(2, block.edge("top front"), mid), 0);  // part units
  EXPECT_NEAR(mid[0], 5, 1e-9);
  EXPECT_NEAR(mid[2], 30, 1e-9);
  ASSERT_EQ(get_point_ref_data(1, cyl.edge("top circle"), mid), 0);
  EXPECT_NEAR(mid[2], 10, 1e-9);
  EXPECT_EQ(get_point_ref_data(1, block.edge("top front"), mid), FEATBASE_ERR_bad_argument);

  // The geometry is gone: the reference no longer resolves.
  int body = block.kernel.body;
  ASSERT_EQ(VX_ENTITY_delete(1, &body), 0);
  // Filled with ones so that the zero found below must have been written by the failing call. It
  // clears the point, unlike get_point_ref_data, which leaves its output alone when it refuses.
  double p[3] = {1, 1, 1};
  EXPECT_EQ(get_face_ref_data(top, nullptr, p, nullptr, nullptr, nullptr, &kind, &error), 670269);
  EXPECT_EQ(error, 670269);
  EXPECT_EQ(p[0], 0.0);
  // An edge that no longer resolves answers its own code, 670305, where a face answers 670269.
  EXPECT_EQ(get_edge_ref_data(block.edge("top front"), nullptr, &kind, A, B, C, &r1, &r2, &error), 670305);
}

// The entity-id map finds the reference bound to a solid face or edge entity
// through the binding, also once the kernel body has gone.
TEST_F(FeatureCore, EntityIdMapFindsTheReferenceOfAFaceOrEdgeEntity) {
  fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(10, 20, 30));
  FACE_REFERENCE* top = block.face("top");
  EDGE_REFERENCE* front = block.edge("top front");
  const tag_t face = FREF_ask_wb_eid_of_fref(top), edge = EREF_ask_wb_eid_of_eref(front);
  ASSERT_NE(face, 0u);
  ASSERT_NE(edge, 0u);
  EXPECT_EQ(ASSO_lookup_into_eid_ref_map(face), top);
  EXPECT_EQ(ASSO_lookup_into_eid_ref_map(edge), front);
  // Neither a body entity, a point, a datum entity nor 0 is in the map.
  tag_t point = 0, datum = 0;
  ASSERT_EQ(ES_create_point(std::array<double, 3>{1, 2, 3}.data(), &point), 0);
  FEATURE_RECORD* rec = nullptr;
  ASSERT_EQ(create_feature_record(81, 0, 0, &rec), 0);
  ASSERT_EQ(ES_create_point(std::array<double, 3>{0, 0, 0}.data(), &datum), 0);
  FREC_set_body_eid(rec, datum);
  // Gives the datum entity a face reference of its own before the map is asked, so the null answer
  // below shows that datum references stay out of the map even when they exist.
  ASSERT_NE(FREF_create_dplane_fref(rec), nullptr);
  for (tag_t t : {block.body_entity, point, datum, tag_t{0}}) EXPECT_EQ(ASSO_lookup_into_eid_ref_map(t), nullptr) << t;
  // Without the kernel body the kernel road finds nothing; the map still does.
  int body = block.kernel.body;
  ASSERT_EQ(VX_ENTITY_delete(1, &body), 0);
  // Resolving through the kernel and looking up in the map are separate ways to an answer: the
  // first needs the live body, the second only the binding between reference and entity.
  EXPECT_EQ(ASSO_ask_kv_tag_of_fref(top), 0);
  EXPECT_EQ(ASSO_lookup_into_eid_ref_map(face), top);
  EXPECT_EQ(ASSO_lookup_into_eid_ref_map(edge), front);
  // A reference let go of its entity leaves the map.
  ASSO_set_wb_eid_of_fref(top, 0);
  EXPECT_EQ(ASSO_lookup_into_eid_ref_map(face), nullptr);
}

// The displayed name: the parameters' name prefix, with the time stamp once
// the record is in the history; the type for a record without parameters.
TEST_F(FeatureCore, DisplayedNameIsThePrefixWithTheTimeStamp) {
  // Copies the name and releases it, since the caller owns the string. A null name, which a null
  // record gives, becomes a text that can be compared.
  auto text = [](FEATURE_RECORD* r) {
    char* name = FREC_ask_displayed_name(r);
    std::string s = name ? name : "(null)";
    SM_free(name);
    return s;
  };
  FEATURE_RECORD* a = Block(10);
  // FT_BLOCK_PARMS supplies no prefix, so this is the one of the base class. Once the record is in
  // the history with, say, time stamp 4, the name reads "Feature (4)".
  EXPECT_EQ(text(a), "Feature");
  ASSERT_EQ(CM_apply_frec(a, true), 0);
  EXPECT_EQ(text(a), "Feature (" + std::to_string(FREC_ask_time_stamp(a)) + ")");
  FEATURE_RECORD* bare = nullptr;
  ASSERT_EQ(create_feature_record(81, 0, 0, &bare), 0);
  ASSERT_EQ(FREC_ask_parms(bare), nullptr);
  EXPECT_EQ(text(bare), "DATUM_PLANE");
  EXPECT_EQ(text(nullptr), "(null)");
}

TEST_F(FeatureCore, ParametersOfferNoReusableParentsUnlessTheirClassDoes) {
  std::vector<PatternDataReuse> parents;
  // FT_BLOCK_PARMS does not override this method, so the call reaches what it inherits from
  // FEATURE_PARMS, which must add nothing to the vector.
  FREC_ask_parms(Block(10))->AskPatternReusableParents(parents);
  EXPECT_TRUE(parents.empty());
}

// The root's sixth pointer field holds the work part's feature history, the
// object keeping its datum lists; it follows the work part.
TEST_F(FeatureCore, RootObjectHoldsTheWorkPartsDatumListsInItsSixthField) {
  CM_root_object* root = CM_root_object::Ask();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->AskPointerField(6), nullptr) << "no history yet";
  tag_t entity = 0;
  ASSERT_EQ(ES_create_point(std::array<double, 3>{1, 2, 3}.data(), &entity), 0);
  // Adding the first datum plane is what brings the history object into being; before this call
  // the field answered null.
  CM_part_add_datum_plane(nullptr, entity);
  OM::Object* lists = root->AskPointerField(6);
  ASSERT_NE(lists, nullptr);
  EXPECT_EQ(lists->GetClassId(), FEATURE_HISTORYClassId);
  EXPECT_EQ(OM_ask_tag(lists, FEATURE_HISTORY::partAttId), part);
  for (int n : {0, 1, 5, 7}) EXPECT_EQ(root->AskPointerField(n), nullptr) << n;
  tag_t other = 0;
  ASSERT_EQ(PART_create("other", PART_units_millimetres, &other), 0);
  ASSERT_EQ(CONTEXT_set_work_part(other), 0);
  // The same root pointer is asked after each switch, so the field has to be worked out from the
  // current work part. The new part has no history yet and gives null; switching back gives the
  // same object as before.
  EXPECT_EQ(root->AskPointerField(6), nullptr);
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);
  EXPECT_EQ(root->AskPointerField(6), lists);
}

// What a reference resolves to follows every change between two questions:
// its body moved, the reference written, a kernel mark rolled back, an undo
// past the write, the reference deleted and brought back.
TEST_F(FeatureCore, ReferenceResolutionFollowsEveryChange) {
  fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(10, 20, 30));
  FACE_REFERENCE* top = block.face("top");
  const int top_face = block.kernel.face("top"), bottom_face = block.kernel.face("bottom");
  // Asks afresh at each call and turns a failure into -1.0, a height none of the planes in this
  // test has, so a face that is not found cannot pass for the bottom face at 0.
  auto plane_z = [&]() {
    double p[3] = {0, 0, 0}, d[3] = {0, 0, 0};
    int kind = 0, error = 0, face = 0;
    get_face_ref_data(top, &face, p, d, nullptr, nullptr, &kind, &error);
    return error == 0 ? p[2] : -1.0;
  };
  ASSERT_EQ(ASSO_ask_kv_tag_of_fref(top), top_face);
  ASSERT_NEAR(plane_z(), 0.030, 1e-12);
  // The body moved and moved back: the same face, its surface read again.
  for (const double dz : {0.010, -0.010}) {
    // The shift stands in the last column of the matrix. Moving by 10 mm up takes the top from
    // 0.030 to 0.040, and the second pass brings it back, while the face keeps its tag throughout.
    const VX_TRANSF_sf_s move{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, dz}, {0, 0, 0, 1}}};
    int transform = 0;
    ASSERT_EQ(VX_TRANSF_create(&move, &transform), 0);
    ASSERT_EQ(VX_BODY_transform(block.kernel.body, transform, 1e-8), 0);
    ASSERT_EQ(VX_ENTITY_delete(1, &transform), 0);
    EXPECT_EQ(ASSO_ask_kv_tag_of_fref(top), top_face);
    EXPECT_NEAR(plane_z(), dz > 0 ? 0.040 : 0.030, 1e-12);
  }
  int error = 0;
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(0, "re-point", &error);
  ASSERT_NE(mark, 0);
  // Points the reference at another face of the same body, so both the tag and the plane's height
  // must change at once, from 0.030 to 0.
  ASSO_set_kv_tag_of_fref(top, bottom_face);  // a logged write
  EXPECT_EQ(ASSO_ask_kv_tag_of_fref(top), bottom_face);
  EXPECT_NEAR(plane_z(), 0.0, 1e-12);
  int kernel_mark = 0;
  ASSERT_EQ(VX_MARK_create(&kernel_mark), 0);
  int body = block.kernel.body;
  ASSERT_EQ(VX_ENTITY_delete(1, &body), 0);  // kernel only: the entity still names the top face
  EXPECT_EQ(ASSO_ask_kv_tag_of_fref(top), 0);
  EXPECT_EQ(plane_z(), -1.0);
  // The roll-back revives the body with the same tags, so the reference, which still names the
  // bottom face, resolves again without having been written.
  ASSERT_EQ(VX_MARK_goto(kernel_mark), 0);
  ASSERT_EQ(VX_MARK_delete(kernel_mark), 0);
  EXPECT_EQ(ASSO_ask_kv_tag_of_fref(top), bottom_face);
  // Goes back past the re-pointing, so the reference names the top face again. The mark stays
  // usable and serves a second time for the deletion below.
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "re-point"), 0);
  EXPECT_EQ(ASSO_ask_kv_tag_of_fref(top), top_face);
  EXPECT_NEAR(plane_z(), 0.030, 1e-12);
  // The pointer is still asked after the deletion and has to be recognised as dead. After the undo
  // the object is back at the same address, so the same pointer resolves again.
  OM_delete_object(top);
  EXPECT_FALSE(FREF_is_solid_fref(top));
  EXPECT_EQ(ASSO_ask_kv_tag_of_fref(top), 0);
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "re-point"), 0);
  EXPECT_TRUE(FREF_is_solid_fref(top));
  EXPECT_EQ(ASSO_ask_kv_tag_of_fref(top), top_face);
  ASSERT_EQ(UNDO_WB_delete_mark(mark, "re-point"), 0);
}

// A reference's feature record and its class tests follow every change
// between two questions: the owner written, the owning record deleted, an
// undo past both; a face reference is never taken for an edge reference,
// whichever is asked first.
TEST_F(FeatureCore, ReferenceRecordFollowsItsOwner) {
  fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(10, 20, 30));
  FACE_REFERENCE* top = block.face("top");
  EDGE_REFERENCE* edge = block.edge("top front");
  ASSERT_NE(top, nullptr);
  ASSERT_NE(edge, nullptr);
  FEATURE_RECORD* a = Block(10);
  FEATURE_RECORD* b = Block(20);
  OM_set_tag(top, CM_reference::owner1AttId, OM_ask_object_tag(a));
  EXPECT_EQ(FREF_ask_frec_of_fref(top), a);
  // Passes a reference of the wrong class on purpose and expects 0. The proper questions follow on
  // the same two objects, so an answer kept from the wrong question would be caught.
  EXPECT_EQ(EREF_ask_wb_eid_of_eref(reinterpret_cast<EDGE_REFERENCE*>(top)), 0u);
  EXPECT_EQ(FREF_ask_wb_eid_of_fref(reinterpret_cast<FACE_REFERENCE*>(edge)), 0u);
  EXPECT_NE(EREF_ask_wb_eid_of_eref(edge), 0u);
  EXPECT_NE(FREF_ask_wb_eid_of_fref(top), 0u);
  int error = 0;
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(0, "owner", &error);
  ASSERT_NE(mark, 0);
  OM_set_tag(top, CM_reference::owner1AttId, OM_ask_object_tag(b));  // a logged write
  EXPECT_EQ(FREF_ask_frec_of_fref(top), b);
  // The reference stores its owner as a tag. With b deleted that tag leads nowhere, and the answer
  // must be null and not the pointer found a moment ago.
  OM_delete_object(b);
  EXPECT_EQ(FREF_ask_frec_of_fref(top), nullptr);
  // The mark lies before both the write and the deletion, so one undo returns the owner to a.
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "owner"), 0);
  EXPECT_EQ(FREF_ask_frec_of_fref(top), a);
  ASSERT_EQ(UNDO_WB_delete_mark(mark, "owner"), 0);
  OM_set_tag(top, CM_reference::owner1AttId, 0);
  EXPECT_EQ(FREF_ask_frec_of_fref(top), nullptr);
}

// The point selectors: 1 centre, 2 middle, 3 start, 4 end; anything else is
// refused. A reference bound to a point entity gives that point for any code.
TEST_F(FeatureCore, PointSelectorsOfLineCircleAndDatumAxis) {
  fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(10, 20, 30));
  fixtures::ReferencedBody cyl = fixtures::reference_body(fixtures::make_cylinder(5, 10));
  // This block record is just a carrier: it is not applied, and what counts is that the axis
  // entity becomes its body entity, from which the edge reference is made.
  FEATURE_RECORD* axisRecord = Block(1);
  const double axisStart[3] = {1, 2, 3}, axisEnd[3] = {11, 2, 3};
  const tag_t axisEntity = DAXIS_create_doubles(OM_ask_object_tag(axisRecord), 1, axisStart, axisEnd);
  ASSERT_NE(axisEntity, 0u);
  FREC_set_body_eid(axisRecord, axisEntity);
  EDGE_REFERENCE* axis = EREF_create_daxis_eref(axisRecord);
  ASSERT_NE(axis, nullptr);

  // Ends of the line in part units, in the edge's own sense.
  double A[3], B[3], C[3], r1, r2;
  int kind = 0, error = 0;
  ASSERT_EQ(get_edge_ref_data(block.edge("top front"), nullptr, &kind, A, B, C, &r1, &r2, &error), 0);
  ASSERT_EQ(kind, 3001);
  std::array<double, 3> lineStart{}, lineEnd{};
  // The edge data come in metres and the point selectors answer in millimetres, hence the factor
  // 1000. Which end counts as the start depends on the edge's sense, so both ends are read and not
  // written down.
  for (int i = 0; i < 3; ++i) lineStart[i] = A[i] * 1000, lineEnd[i] = B[i] * 1000;
  ASSERT_NEAR(std::fabs(lineEnd[0] - lineStart[0]), 10, 1e-9);
  const std::array<double, 3> lineMiddle{5, 0, 30};

  // The closed circle starts and ends on its seam, opposite its middle.
  double seam[3];
  // Where the seam lies on the circle is not fixed in advance, so it is read once and checked by
  // radius 5 and height 10. The middle is half a turn further, which turns the signs of x and y.
  ASSERT_EQ(get_point_ref_data(3, cyl.edge("top circle"), seam), 0);
  const std::array<double, 3> circleStart{seam[0], seam[1], seam[2]};
  const std::array<double, 3> circleMiddle{-seam[0], -seam[1], seam[2]};
  EXPECT_NEAR(std::hypot(seam[0], seam[1]), 5, 1e-9);
  EXPECT_NEAR(seam[2], 10, 1e-9);

  const int bad = FEATBASE_ERR_bad_argument;
  struct Case {
    const char* what;
    CM_reference* ref;
    int code;
    int result;
    std::array<double, 3> point;
  } cases[] = {
      {"line centre", block.edge("top front"), 1, bad, {}},
      {"line middle", block.edge("top front"), 2, 0, lineMiddle},
      {"line start", block.edge("top front"), 3, 0, lineStart},
      {"line end", block.edge("top front"), 4, 0, lineEnd},
      {"line code 0", block.edge("top front"), 0, bad, {}},
      {"line code 5", block.edge("top front"), 5, bad, {}},
      {"line no point", block.edge("top front"), 44, bad, {}},
      {"circle centre", cyl.edge("top circle"), 1, 0, {0, 0, 10}},
      {"circle middle", cyl.edge("top circle"), 2, 0, circleMiddle},
      {"circle start", cyl.edge("top circle"), 3, 0, circleStart},
      {"circle end", cyl.edge("top circle"), 4, 0, circleStart},
      {"circle code 5", cyl.edge("top circle"), 5, bad, {}},
      {"axis centre", axis, 1, bad, {}},
      {"axis middle", axis, 2, 0, {6, 2, 3}},
      {"axis start", axis, 3, 0, {1, 2, 3}},
      {"axis end", axis, 4, 0, {11, 2, 3}},
      {"axis code 0", axis, 0, bad, {}},
      {"axis code 5", axis, 5, bad, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The preset -7 shows what a refused call does: the three numbers must still be there. After a
    // success they have to be replaced by the expected point.
    double p[3] = {-7, -7, -7};
    ASSERT_EQ(get_point_ref_data(c.code, c.ref, p), c.result);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], c.result == 0 ? c.point[i] : -7, 1e-9) << i;
  }

  tag_t point = 0;
  ASSERT_EQ(ES_create_point(std::array<double, 3>{4, 5, 6}.data(), &point), 0);
  const EREF_edge_label_s_t label = {nullptr, nullptr, 11, 0, 0};
  EDGE_REFERENCE* onPoint = EREF_create_eref(&label);
  // Binding the reference to a point entity makes the selector irrelevant; even 0 and 44, refused
  // for a line above, now give the point.
  ASSO_set_wb_eid_of_eref(onPoint, point);
  for (int code : {0, 1, 2, 3, 4, 44}) {
    SCOPED_TRACE(code);
    double p[3] = {0, 0, 0};
    ASSERT_EQ(get_point_ref_data(code, onPoint, p), 0);
    EXPECT_EQ(p[0], 4);
    EXPECT_EQ(p[1], 5);
    EXPECT_EQ(p[2], 6);
  }
}

// An edge is suppressed with a feature whose body holds it; a datum axis's
// reference with the feature whose body is the axis.
TEST_F(FeatureCore, EdgesOfASuppressedFeaturesBodyAreSuppressed) {
  fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(10, 20, 30));
  fixtures::ReferencedBody loose = fixtures::reference_body(fixtures::make_block(5, 5, 5));
  // Makes a record without parameters, hangs it on a body entity and includes it without applying
  // it. For the question about suppression, its place in the history and its body link are enough.
  auto included = [&](tag_t body) {
    FEATURE_RECORD* r = nullptr;
    EXPECT_EQ(FREC_create_frec(part, &r), 0);
    FREC_set_body_eid(r, body);
    EXPECT_EQ(CM_include_frec(r, false), 0);
    return r;
  };
  FEATURE_RECORD* maker = included(block.body_entity);
  FEATURE_RECORD* other = included(loose.body_entity);
  const double start[3] = {1, 2, 3}, end[3] = {11, 2, 3};
  FEATURE_RECORD* axisRecord = nullptr;
  ASSERT_EQ(FREC_create_frec(part, &axisRecord), 0);
  const tag_t axisEntity = DAXIS_create_doubles(OM_ask_object_tag(axisRecord), 1, start, end);
  ASSERT_NE(axisEntity, 0u);
  FREC_set_body_eid(axisRecord, axisEntity);
  ASSERT_EQ(CM_include_frec(axisRecord, false), 0);
  EDGE_REFERENCE* axis = EREF_create_daxis_eref(axisRecord);
  ASSERT_NE(axis, nullptr);

  EDGE_REFERENCE* edge = block.edge("top front");
  EDGE_REFERENCE* loose_edge = loose.edge("top front");
  struct Case {
    const char* what;
    FEATURE_RECORD* suppressed;
    bool edge, loose_edge, axis;
  } cases[] = {
      {"nothing suppressed", nullptr, false, false, false},
      {"the body's feature", maker, true, false, false},
      {"another body's feature", other, false, true, false},
      {"the datum axis feature", axisRecord, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case suppresses one record and releases it at the end, so the cases do not add up.
    if (c.suppressed) SUP_set_suppress_frec(c.suppressed, 1);
    EXPECT_EQ(EREF_ask_suppressed_edge(edge) != 0, c.edge);
    // A second edge of the same body, to show that the suppression holds for the body and not just
    // for the edge asked first.
    EXPECT_EQ(EREF_ask_suppressed_edge(block.edge("bottom left")) != 0, c.edge);
    EXPECT_EQ(EREF_ask_suppressed_edge(loose_edge) != 0, c.loose_edge);
    EXPECT_EQ(EREF_ask_suppressed_edge(axis) != 0, c.axis);
    if (c.suppressed) SUP_set_suppress_frec(c.suppressed, 0);
  }
  EXPECT_FALSE(EREF_ask_suppressed_edge(nullptr));
  // A null reference and a face reference passed as an edge both count as not suppressed.
  EXPECT_FALSE(EREF_ask_suppressed_edge(reinterpret_cast<EDGE_REFERENCE*>(block.face("top"))));
}

// The answer follows every change between two questions: suppression and its
// undo, the body entity deleted and brought back, the kernel body deleted and
// rolled back; another work part does not change the reference's part.
TEST_F(FeatureCore, SuppressedEdgeFollowsEveryChange) {
  fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(10, 20, 30));
  FEATURE_RECORD* maker = nullptr;
  ASSERT_EQ(FREC_create_frec(part, &maker), 0);
  FREC_set_body_eid(maker, block.body_entity);
  ASSERT_EQ(CM_include_frec(maker, false), 0);
  EDGE_REFERENCE* edge = block.edge("top front");
  auto suppressed = [&]() { return EREF_ask_suppressed_edge(edge) != 0; };

  EXPECT_FALSE(suppressed());
  SUP_set_suppress_frec(maker, 1);
  EXPECT_TRUE(suppressed());
  SUP_set_suppress_frec(maker, 0);
  EXPECT_FALSE(suppressed());

  int error = 0;
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(0, "suppress", &error);
  ASSERT_NE(mark, 0);
  SUP_set_suppress_frec(maker, 1);
  EXPECT_TRUE(suppressed());
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "suppress"), 0);
  EXPECT_FALSE(suppressed());

  // Suppressed before the second mark is set, so undoing to that mark brings back the body entity
  // but keeps the suppression.
  SUP_set_suppress_frec(maker, 1);
  const UNDO_WB_mark_t suppressedMark = UNDO_WB_set_mark(0, "suppressed", &error);
  ASSERT_NE(suppressedMark, 0);
  EXPECT_TRUE(suppressed());
  UPDATE_delete_objects_immediately(1, &block.body_entity);  // the kernel body stays
  // The record is still suppressed, but without the body entity nothing links it to the edge any
  // longer, so the answer turns to false.
  EXPECT_FALSE(suppressed());
  ASSERT_EQ(UNDO_WB_undo_to_mark(suppressedMark, "suppressed"), 0);
  EXPECT_TRUE(suppressed());

  int kernelMark = 0;
  // A deletion made straight in the kernel is rolled back with a kernel mark. The undo marks of
  // the part are left standing meanwhile and are deleted at the end, the later one first.
  ASSERT_EQ(VX_MARK_create(&kernelMark), 0);
  int body = block.kernel.body;
  ASSERT_EQ(VX_ENTITY_delete(1, &body), 0);
  EXPECT_FALSE(suppressed());
  ASSERT_EQ(VX_MARK_goto(kernelMark), 0);
  ASSERT_EQ(VX_MARK_delete(kernelMark), 0);
  EXPECT_TRUE(suppressed());

  tag_t other = 0;
  ASSERT_EQ(PART_create("other", PART_units_millimetres, &other), 0);
  ASSERT_EQ(CONTEXT_set_work_part(other), 0);
  // The reference belongs to the first part, so its own part's records must be searched and not
  // those of the new, empty work part.
  EXPECT_TRUE(suppressed());
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);

  ASSERT_EQ(UNDO_WB_delete_mark(suppressedMark, "suppressed"), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(mark, "suppress"), 0);
  SUP_set_suppress_frec(maker, 0);
  EXPECT_FALSE(suppressed());
}

// A datum plane's face reference needs a body entity on its record first. It is made once, is
// found again from the entity, and does not count as a solid reference.
TEST_F(FeatureCore, DatumReferencesBelongToTheirEntity) {
  FEATURE_RECORD* rec = nullptr;
  ASSERT_EQ(create_feature_record(81, 0, 0, &rec), 0);
  EXPECT_STREQ(FREC_ask_type(rec), "DATUM_PLANE");
  EXPECT_EQ(FREF_create_dplane_fref(rec), nullptr);  // no entity yet
  tag_t entity = 0;
  ASSERT_EQ(ES_create_point(std::array<double, 3>{1, 2, 3}.data(), &entity), 0);
  FREC_set_body_eid(rec, entity);
  FACE_REFERENCE* r = FREF_create_dplane_fref(rec);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(FREF_create_dplane_fref(rec), r);
  EXPECT_EQ(FREF_ask_fref_of_dplane(entity), r);
  EXPECT_EQ(FREF_ask_frec_of_fref(r), rec);
  EXPECT_FALSE(FREF_is_solid_fref(r));
  // The datum's reference carries label 1 of its own record, which is how the search recognises
  // it.
  FREF_face_label_s_t label = {rec, 1, 0};
  EXPECT_EQ(FREF_search_face_label(r, &label), 1);
  EXPECT_EQ(create_feature_record(99, 0, 0, &rec), FEATBASE_ERR_bad_type_code);
  // A refused type code also clears the output, so the pointer to the record made above is lost
  // from here on.
  EXPECT_EQ(rec, nullptr);
}

// Entity children a test record answers: the entity of the one record named.
FEATURE_RECORD* g_childOwner = nullptr;
tag_t g_child = 0;
int BlockChildren(FEATURE_RECORD* record, OM::Set** children) {
  // A set is made only when the caller brings none, so children can be gathered into an existing
  // one. A record other than g_childOwner adds nothing.
  if (*children == nullptr) *children = OM_create_tag_set();
  if (record == g_childOwner && g_child) OM_insert_into_tag_set(*children, g_child);
  return 0;
}

// The feature of an entity is the one that made it (its developed-curve
// link, its body entity, its entity children), never a record that only
// refers to it, wherever the records stand in the history.
TEST_F(FeatureCore, FeatureOfAnEntityIsItsMakerNotARecordThatUsesIt) {
  // Two end points in one array: the line runs from (0, 0, 0) to (10, 0, 0).
  const double ends[6] = {0, 0, 0, 10, 0, 0};
  tag_t line = 0;
  ASSERT_EQ(ES_create_line_in_part(part, ends, &line), 0);
  // The line's tag goes into the face attribute, so these records refer to the line without having
  // made it. The record called maker below refers to it in the same way until it is given a
  // stronger link.
  FEATURE_RECORD* users[2] = {Block(4, line), Block(5, line)};
  for (FEATURE_RECORD* u : users) ASSERT_EQ(CM_apply_frec(u, true), 0);
  EXPECT_EQ(MODL_ask_feature_of_rm_entity(line), nullptr) << "two users and no maker";

  FEATURE_RECORD* maker = Block(6, line);
  ASSERT_EQ(CM_apply_frec(maker, true), 0);
  ASSERT_EQ(FREC_sort_frecs(users[0], maker), -1) << "the users come first in the history";
  FREC_set_body_eid(maker, line);
  EXPECT_EQ(MODL_ask_feature_of_rm_entity(line), maker) << "its body entity";
  // Cleared again so that the next case rests on the entity children alone.
  FREC_set_body_eid(maker, 0);

  FMI_set_ask_rm_children(FT_BLOCK_PARMSClassId, BlockChildren);
  g_childOwner = maker;
  g_child = line;
  EXPECT_EQ(MODL_ask_feature_of_rm_entity(line), maker) << "one of its entity children";
  g_childOwner = nullptr;
  EXPECT_EQ(MODL_ask_feature_of_rm_entity(line), nullptr) << "the class answers children without it";
  // The hook is filed under the class and would stay for later tests, so it is taken out again.
  FMI_set_ask_rm_children(FT_BLOCK_PARMSClassId, nullptr);

  ASSERT_EQ(es_dcurve_create_link_rec(line, users[1]->GetTag()), 0);
  // users[1] was a mere user until now; the link by itself makes it the maker, and deleting the
  // link takes that back.
  EXPECT_EQ(MODL_ask_feature_of_rm_entity(line), users[1]) << "its developed-curve link";
  ASSERT_EQ(es_dcurve_delete_link_rec(line), 0);
  EXPECT_EQ(MODL_ask_feature_of_rm_entity(line), nullptr);
  EXPECT_EQ(MODL_ask_feature_of_rm_entity(users[0]->GetTag()), nullptr) << "no entity";
  EXPECT_EQ(MODL_ask_feature_of_rm_entity(0), nullptr);
  for (FEATURE_RECORD* r : {users[0], users[1], maker}) ASSERT_EQ(CM_delete_frec(r), 0);
}

TEST_F(FeatureCore, TransformKeepsItsOwnCopyOfTheParameters) {
  OM_object_t* temp = CM_create_object(FT_BLOCK_PARMSClassId);
  OM_set_real(temp, FT_BLOCK_PARMS::sizeAttId, 7);
  tag_t t = 0;
  int error = -1;
  // Nine numbers for the axes followed by the shift (4, 5, 6), so element 11, read back below,
  // must be 6.
  const double matrix[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 4, 5, 6};
  create_transform(14, temp, matrix, &t, &error);
  ASSERT_EQ(error, 0);
  // Deleted before anything is read, so the size of 7 found below can only come from a copy that
  // belongs to the transform.
  OM_delete_object(temp);
  OM_object_t* transform = TAG_ask_pointer_of_tag(t);
  ASSERT_NE(transform, nullptr);
  OM_object_t* copy = OM_ask_pointer(transform, FT_TRANSFORM::parmsAttId);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(OM_ask_real(copy, FT_BLOCK_PARMS::sizeAttId), 7);
  EXPECT_EQ(OM_ask_int(transform, FT_TRANSFORM::typeAttId), 14);
  OM_object_t* m = OM_ask_pointer(transform, FT_TRANSFORM::matrixAttId);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(OM_ask_real_elem(m, CM_matrix::valuesAttId, 11), 6);
  delete_transform(t, &error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(TAG_ask_pointer_of_tag(t), nullptr);
  delete_transform(t, &error);
  // The tag is dead after the first deletion; a second one answers a code and does nothing else.
  EXPECT_EQ(error, FEATBASE_ERR_not_transform);
}

TEST_F(FeatureCore, RotationMotionsAreRightHanded) {
  double motion[16];
  int error = -1;
  // The axis has length 2 on purpose: the motion must depend on its direction alone. The point
  // puts the axis at x = 1, away from the origin, so the shift in the matrix is tested as well.
  const double point[3] = {1, 0, 0}, axis[3] = {0, 0, 2};
  get_axis_rota_motion(point, axis, 90, motion, &error);
  ASSERT_EQ(error, 0);
  // (2, 0, 0) turns about the line x = 1 to (1, 1, 0): rows applied to [p, 1].
  double p[4] = {2, 0, 0, 1}, q[3] = {0, 0, 0};
  // A row vector times the matrix. The shift stands in elements 12 to 14 and takes part because
  // p[3] is 1. The point lies (1, 0, 0) from the axis; a quarter turn makes that (0, 1, 0), and
  // adding the axis position gives (1, 1, 0).
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 4; ++i) q[j] += p[i] * motion[i * 4 + j];
  EXPECT_NEAR(q[0], 1, 1e-12);
  EXPECT_NEAR(q[1], 1, 1e-12);
  const double zero[3] = {0, 0, 0};
  // A zero vector has no direction to turn about, so it is refused with a code.
  get_axis_rota_motion(point, zero, 90, motion, &error);
  EXPECT_EQ(error, FEATBASE_ERR_bad_argument);
}

TEST_F(FeatureCore, GenericCopyMapsReferencesAndDeleteTakesDependants) {
  fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(10, 10, 10));
  FACE_REFERENCE* r1 = block.face("top");
  FACE_REFERENCE* r2 = block.face("bottom");
  FEATURE_RECORD* source = Block(10, r1->GetTag());
  ASSERT_EQ(CM_apply_frec(source, true), 0);

  CMCP_closure closure;
  // Tells the copy to refer to the bottom face wherever the source refers to the top. The source
  // itself must keep its reference, which is checked after the copy.
  OM_insert_into_tag_map(closure.TagMap(), r1->GetTag(), r2->GetTag());
  FEATURE_RECORD* copy = nullptr;
  ASSERT_EQ(CMCP_copy_feature(source, &closure, &copy), 0);
  FEATURE_PARMS* cp = FREC_ask_parms(copy);
  ASSERT_NE(cp, nullptr);
  EXPECT_EQ(cp->GetClassId(), FT_BLOCK_PARMSClassId);
  EXPECT_NE(cp, FREC_ask_parms(source));
  EXPECT_EQ(OM_ask_tag(cp, FT_BLOCK_PARMS::faceAttId), r2->GetTag());
  EXPECT_EQ(OM_ask_tag(FREC_ask_parms(source), FT_BLOCK_PARMS::faceAttId), r1->GetTag());
  EXPECT_EQ(OM_ask_real(cp, FT_BLOCK_PARMS::sizeAttId), 10);

  // A record that uses a face of the first record goes with it.
  FREF_face_label_s_t label = {source, 1, 0};
  // The label names source as the owner of this reference, so a record that refers to it depends
  // on source as well. The parents asked below therefore hold both the reference and the record.
  FACE_REFERENCE* owned = FREF_create_fref(&label);
  FEATURE_RECORD* user = Block(3, owned->GetTag());
  ASSERT_EQ(CM_apply_frec(user, true), 0);
  OM::Set* parents = OM_create_tag_set();
  ASSERT_EQ(FMI_invoke_ask_parents(user, 1, parents), 0);
  EXPECT_TRUE(parents->IsMember(owned->GetTag()));
  EXPECT_TRUE(parents->IsMember(source->GetTag()));
  OM_delete_object(parents);

  // Read before the deletion, since the pointers of the deleted records cannot be used afterwards.
  tag_t s = source->GetTag(), u = user->GetTag(), c = copy->GetTag();
  ASSERT_EQ(CM_delete_frec(source), 0);
  EXPECT_EQ(TAG_ask_pointer_of_tag(s), nullptr);
  EXPECT_EQ(TAG_ask_pointer_of_tag(u), nullptr);
  // The copy has its own parameters and refers to the bottom face of the block, so it does not
  // depend on source and stays.
  EXPECT_NE(TAG_ask_pointer_of_tag(c), nullptr);
}

// The core's parents of a record, each named by the attribute that holds
// it: the face the block refers to, once, as "Face"; a record without
// references has none; a bad record answers its code.
TEST_F(FeatureCore, NamedParentsOfARecord) {
  fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(10, 10, 10));
  FACE_REFERENCE* top = block.face("top");
  FEATURE_RECORD* record = Block(10, top->GetTag());
  int n = -1;
  tag_t* tags = nullptr;
  char** names = nullptr;
  OM::Set* set = nullptr;
  ASSERT_EQ(CMCP_ask_parent_of_frec(record, &n, &tags, &names, &set), 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(tags[0], top->GetTag());
  EXPECT_STREQ(names[0], "Face");
  ASSERT_NE(set, nullptr);
  EXPECT_TRUE(set->IsMember(top->GetTag()));
  // The caller owns all that comes back: the set, each name, and the two arrays. The names must be
  // released before the array that holds them.
  OM_delete_object(set);
  SM_free(names[0]);
  SM_free(names);
  SM_free(tags);

  FEATURE_RECORD* bare = Block(5);
  // The block refers to nothing, since its face is 0, and a tag of 0 is no parent. The arrays then
  // come back null and need no release. The set may be left out by passing null.
  ASSERT_EQ(CMCP_ask_parent_of_frec(bare, &n, &tags, &names, nullptr), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(tags, nullptr);
  EXPECT_EQ(names, nullptr);
  EXPECT_EQ(CMCP_ask_parent_of_frec(nullptr, &n, &tags, &names, nullptr), FEATBASE_ERR_no_record);
  EXPECT_EQ(CMCP_ask_parent_of_frec(record, nullptr, &tags, &names, nullptr), FEATBASE_ERR_bad_argument);
}

// The modifying relation: kept once per pair, undone with its mark, gone
// with either record, and refused for a record paired with itself.
TEST_F(FeatureCore, ModifyingRelationFollowsUndoAndDeletion) {
  FEATURE_RECORD* blend = Block(1);
  FEATURE_RECORD* wall = Block(2);
  FEATURE_RECORD* other = Block(3);
  // Copies the answer into a vector and releases the array, so the checks can compare whole lists,
  // order included.
  auto modified = [](FEATURE_RECORD* r) {
    int n = 0;
    FEATURE_RECORD** list = nullptr;
    EXPECT_EQ(FREC_ask_modified_frecs(r, &n, &list), 0);
    std::vector<FEATURE_RECORD*> out(list, list + n);
    SM_free(list);
    return out;
  };
  EXPECT_EQ(FREC_add_modifying_frec(blend, blend), FEATBASE_ERR_bad_argument);
  EXPECT_EQ(FREC_add_modifying_frec(nullptr, wall), FEATBASE_ERR_no_record);
  EXPECT_EQ(FREC_ask_modified_frecs(blend, nullptr, nullptr), FEATBASE_ERR_bad_argument);
  EXPECT_TRUE(modified(blend).empty());

  int error = 0;
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(0, "modify", &error);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(FREC_add_modifying_frec(blend, wall), 0);
  ASSERT_EQ(FREC_add_modifying_frec(blend, other), 0);
  ASSERT_EQ(FREC_add_modifying_frec(blend, wall), 0);
  // The repeated pair leaves the list as it was: wall keeps its first place, since it was added
  // before other.
  EXPECT_EQ(modified(blend), (std::vector<FEATURE_RECORD*>{wall, other}));
  EXPECT_TRUE(modified(wall).empty()) << "the relation has a direction";
  ASSERT_EQ(FREC_delete_modifying_frec(blend, other), 0);
  // Removing a pair that is no longer there still answers 0, so callers need not ask first.
  ASSERT_EQ(FREC_delete_modifying_frec(blend, other), 0);
  EXPECT_EQ(modified(blend), (std::vector<FEATURE_RECORD*>{wall}));
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "modify"), 0);
  EXPECT_TRUE(modified(blend).empty());
  ASSERT_EQ(UNDO_WB_delete_mark(mark, "modify"), 0);

  // Deleting the modified record drops it; undoing the deletion brings both back.
  ASSERT_EQ(FREC_add_modifying_frec(blend, wall), 0);
  ASSERT_EQ(FREC_add_modifying_frec(blend, other), 0);
  const UNDO_WB_mark_t deletion = UNDO_WB_set_mark(0, "delete", &error);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(CM_delete_frec(wall), 0);
  EXPECT_EQ(modified(blend), (std::vector<FEATURE_RECORD*>{other}));
  // Looks at the stored array itself, because the query above could pass over a dead tag and still
  // give the right list.
  EXPECT_EQ(OM_vask_array_length(blend, FEATURE_RECORD::modified_frecsAttId), 1) << "no dead tag left behind";
  ASSERT_EQ(UNDO_WB_undo_to_mark(deletion, "delete"), 0);
  EXPECT_EQ(modified(blend), (std::vector<FEATURE_RECORD*>{wall, other}));
  ASSERT_EQ(UNDO_WB_delete_mark(deletion, "delete"), 0);

  // Deleting the modifier leaves the modified records as they were.
  const tag_t w = wall->GetTag();
  ASSERT_EQ(CM_delete_frec(blend), 0);
  EXPECT_NE(TAG_ask_pointer_of_tag(w), nullptr);
  EXPECT_TRUE(modified(wall).empty());
}

// Environment variable that carries the path of the saved part to the second process. In an
// ordinary run it is not set and the read-back test skips itself.
const char* const kModifyingReadBack = "FEATURE_CORE_MODIFYING_FILE";

// The reading process: the record of size 1 modifies the one of size 2.
TEST(FeatureCoreReadBack, ModifyingRelationInANewProcess) {
  const char* path = std::getenv(kModifyingReadBack);
  if (!path) GTEST_SKIP() << "run by FeatureCore.ModifyingRelationIsSavedWithThePart";
  // The test has no fixture and runs in a new process, so the classes must be registered here
  // before the file can be read.
  RegisterOnce();
  OM_file_t* file = nullptr;
  ASSERT_EQ(OM_read_file(path, &file), 0);
  FEATURE_RECORD* by_size[3] = {nullptr, nullptr, nullptr};
  for (OM_object_t* o : OM::FileObjects(file)) {
    // The file holds other objects besides feature records. Records are told apart by their size,
    // stored under that index, as pointers and tags from the writing process mean nothing here.
    if (!OM_is_subclass(OM_ask_object_class(o), FEATURE_RECORDClassId)) continue;
    auto* r = static_cast<FEATURE_RECORD*>(o);
    FEATURE_PARMS* p = FREC_ask_parms(r);
    const int size = p ? static_cast<int>(OM_ask_real(p, FT_BLOCK_PARMS::sizeAttId)) : 0;
    if (size >= 1 && size <= 2) by_size[size] = r;
  }
  ASSERT_NE(by_size[1], nullptr);
  ASSERT_NE(by_size[2], nullptr);
  int n = 0;
  FEATURE_RECORD** list = nullptr;
  ASSERT_EQ(FREC_ask_modified_frecs(by_size[1], &n, &list), 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(list[0], by_size[2]);
  SM_free(list);
  // The list may be left out when only the count is wanted.
  ASSERT_EQ(FREC_ask_modified_frecs(by_size[2], &n, nullptr), 0);
  EXPECT_EQ(n, 0);
}

TEST_F(FeatureCore, ModifyingRelationIsSavedWithThePart) {
  FEATURE_RECORD* blend = Block(1);
  FEATURE_RECORD* wall = Block(2);
  ASSERT_EQ(CM_include_frec(blend, true), 0);
  ASSERT_EQ(CM_include_frec(wall, true), 0);
  ASSERT_EQ(FREC_add_modifying_frec(blend, wall), 0);
  // The process id in the name keeps test processes that run at the same time from writing to one
  // file.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("modifying_" + std::to_string(getpid()) + ".prt");
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  const int status =
      fixtures::run_tests_in_second_process("FeatureCoreReadBack.*", kModifyingReadBack, path.string(), false);
  // Removed before the status is checked, so a failure in the reading process leaves no file
  // behind either.
  std::filesystem::remove(path);
  EXPECT_EQ(status, 0) << "the reading process failed";
}

const char* const kTagsReadBack = "FEATURE_CORE_TAGS_FILE";

// The reading process reads the part twice: each read record finds its one
// tag with the block's two faces under its own tag, apart from the other's.
TEST(FeatureCoreReadBack, FeatureTagsTakeTheTagOfTheReadRecord) {
  const char* path = std::getenv(kTagsReadBack);
  if (!path) GTEST_SKIP() << "run by FeatureCore.FeatureTagsAreSavedWithThePart";
  RegisterOnce();
  std::vector<int> bodies;
  // Reading the same file twice gives two records with different tags in one process. Each group
  // must be keyed by the tag its record received on this read, or the two could not be told apart.
  for (int read = 0; read < 2; ++read) {
    SCOPED_TRACE(read);
    OM_file_t* file = nullptr;
    ASSERT_EQ(OM_read_file(path, &file), 0);
    FEATURE_RECORD* record = nullptr;
    for (OM_object_t* o : OM::FileObjects(file))
      if (OM_is_subclass(OM_ask_object_class(o), FEATURE_RECORDClassId)) record = static_cast<FEATURE_RECORD*>(o);
    ASSERT_NE(record, nullptr);
    const int group = FREC_ask_feature_tag(record);
    ASSERT_NE(group, 0);
    int n = 0, *tags = nullptr;
    ASSERT_EQ(VX_GROUP_find_by_key(static_cast<int>(record->GetTag()), &n, &tags), 0);
    // The record was saved with two tags, one of them on a body that had been deleted. Exactly one
    // group may be found, the one with members.
    EXPECT_EQ(std::vector<int>(tags, tags + n), std::vector<int>{group}) << "the dead tag stayed behind";
    VX_MEMORY_free(tags);
    ASSERT_EQ(VX_GROUP_ask_entities(group, &n, &tags), 0);
    const std::vector<int> members(tags, tags + n);
    VX_MEMORY_free(tags);
    ASSERT_EQ(members.size(), 2u);
    int body = 0;
    // The body is reached through a member face, as the block is not a tool body of the record.
    ASSERT_EQ(VX_FACE_ask_body(members[0], &body), 0);
    bodies.push_back(body);
  }
  EXPECT_NE(bodies[0], bodies[1]) << "each read has its own block";
}

// A record's tag on a block and one whose block was deleted, saved.
TEST_F(FeatureCore, FeatureTagsAreSavedWithThePart) {
  FEATURE_RECORD* record = Block(3);
  VX_AXIS2_sf_s basis = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  int body = 0, gone = 0, added = 0;
  ASSERT_EQ(VX_BODY_create_solid_block(0.01, 0.01, 0.01, &basis, &body), 0);
  ASSERT_EQ(VX_BODY_create_solid_block(0.02, 0.02, 0.02, &basis, &gone), 0);
  int n = 0, *faces = nullptr;
  ASSERT_EQ(VX_BODY_ask_faces(body, &n, &faces), 0);
  const std::vector<int> face(faces, faces + n);
  VX_MEMORY_free(faces);
  ASSERT_EQ(FREC_create_empty_feature_tag(record, body), 0);
  ASSERT_EQ(FREC_add_entities_to_feature_tag(record, 2, face.data()), 0);
  // This tag sits on the second block, which is deleted in the next step and before the part is
  // written. The file must then bring back the first tag alone.
  ASSERT_EQ(FREC_create_and_add_feature_tag(record, gone, &added), 0);
  ASSERT_EQ(VX_ENTITY_delete(1, &gone), 0);
  const std::string path = fixtures::temp_part_path("feature_tags");
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  const int status = fixtures::run_tests_in_second_process("FeatureCoreReadBack.FeatureTags*", kTagsReadBack, path,
                                                           false);
  std::remove(path.c_str());
  EXPECT_EQ(status, 0) << "the reading process failed";
  // Made directly in the kernel and held by no record, so the test removes it itself.
  ASSERT_EQ(VX_ENTITY_delete(1, &body), 0);
}

// Feature tags: one replaces the record's tags, another is added beside
// it; their faces, deletion and an undo of the whole.
TEST_F(FeatureCore, FeatureTagsAreKernelGroupsOfTheRecord) {
  FEATURE_RECORD* record = Block(1);
  FEATURE_RECORD* other = Block(2);
  int body = 0, second = 0;
  std::vector<int> face;
  TwoBlocks(&body, &second, &face);
  auto members = Members;
  EXPECT_EQ(FREC_ask_feature_tag(record), 0);
  EXPECT_FALSE(FREC_has_feature_tag(record));
  EXPECT_EQ(FREC_add_entities_to_feature_tag(record, 1, &face[0]), FEATBASE_ERR_no_feature_tag);
  EXPECT_EQ(FREC_create_empty_feature_tag(record, face[0]), FEATBASE_ERR_bad_argument) << "a face is no body";
  EXPECT_EQ(FREC_create_empty_feature_tag(nullptr, body), FEATBASE_ERR_no_record);

  int error = 0;
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(0, "tags", &error);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(FREC_create_empty_feature_tag(record, body), 0);
  const int first = FREC_ask_feature_tag(record);
  ASSERT_NE(first, 0);
  EXPECT_TRUE(members(first).empty());
  ASSERT_EQ(FREC_add_entities_to_feature_tag(record, 2, face.data()), 0);
  EXPECT_EQ(members(first), (std::vector<int>{face[0], face[1]}));
  EXPECT_EQ(FREC_ask_feature_tag(other), 0) << "tags are the record's own";
  int added = 0;
  ASSERT_EQ(FREC_create_and_add_feature_tag(record, second, &added), 0);
  EXPECT_NE(added, first);
  EXPECT_EQ(FREC_ask_feature_tag(record), first) << "the first tag stays the first";
  // Creating an empty tag clears the record's tags on every body, not just on the one given: first
  // on body and added on second both go.
  ASSERT_EQ(FREC_create_empty_feature_tag(record, body), 0);
  const int fresh = FREC_ask_feature_tag(record);
  EXPECT_NE(fresh, first);
  EXPECT_TRUE(members(fresh).empty()) << "an empty tag in place of both";
  // Starts as true, so a query that wrote nothing would fail the check and not pass it.
  logical alive = true;
  ASSERT_EQ(VX_ENTITY_is(added, &alive), 0);
  EXPECT_FALSE(alive);
  ASSERT_EQ(FREC_create_and_add_feature_tag(record, second, &added), 0);
  // Deletes the earliest tag only, fresh, so the one added after it moves up and becomes the
  // answer.
  ASSERT_EQ(FREC_delete_feature_tag(record), 0);
  EXPECT_EQ(FREC_ask_feature_tag(record), added);
  ASSERT_EQ(FREC_delete_feature_tags(record), 0);
  EXPECT_FALSE(FREC_has_feature_tag(record));

  // Takes back everything since the mark in one step, replacements and deletions included, to the
  // state where the record had no tag.
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "tags"), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(mark, "tags"), 0);
  EXPECT_EQ(FREC_ask_feature_tag(record), 0);
  ASSERT_EQ(FREC_create_empty_feature_tag(record, body), 0);
  const int last = FREC_ask_feature_tag(record);
  int bodies[2] = {body, second};
  ASSERT_EQ(VX_ENTITY_delete(2, bodies), 0);
  ASSERT_EQ(VX_ENTITY_is(last, &alive), 0);
  EXPECT_FALSE(alive) << "a tag goes with its body";
  EXPECT_EQ(FREC_ask_feature_tag(record), 0);
}

// Tags of one key that a body holds several of merge into the earliest with
// all their members; a key held once and other bodies stay as they were.
// Each kernel call failing in turn gives a code and loses no member.
TEST_F(FeatureCore, MergingAttributesJoinsTheTagsOfOneKey) {
  FEATURE_RECORD* record = Block(1);
  FEATURE_RECORD* other = Block(2);
  int body = 0, second = 0;
  std::vector<int> face;
  TwoBlocks(&body, &second, &face);
  ASSERT_GE(face.size(), 4u);
  int tags[3] = {}, other_tag = 0, elsewhere = 0;
  ASSERT_EQ(FREC_create_empty_feature_tag(record, body), 0);
  tags[0] = FREC_ask_feature_tag(record);
  ASSERT_EQ(FREC_add_entities_to_feature_tag(record, 2, face.data()), 0);
  ASSERT_EQ(FREC_create_and_add_feature_tag(record, body, &tags[1]), 0);
  // The record's three tags on the body hold faces 0 and 1, faces 1 and 2, and face 3. Face 1
  // stands in two of them, so five entries must merge into four members.
  ASSERT_EQ(VX_GROUP_add_entities(tags[1], 2, face.data() + 1), 0);
  ASSERT_EQ(FREC_create_and_add_feature_tag(record, body, &tags[2]), 0);
  ASSERT_EQ(VX_GROUP_add_entities(tags[2], 1, &face[3]), 0);
  ASSERT_EQ(FREC_create_and_add_feature_tag(record, second, &elsewhere), 0);
  ASSERT_EQ(FREC_create_empty_feature_tag(other, body), 0);
  // The same body also carries a tag of another record, under another key. It shares face 0 with
  // the first tag and must not be drawn into the merge.
  other_tag = FREC_ask_feature_tag(other);
  ASSERT_EQ(FREC_add_entities_to_feature_tag(other, 1, &face[0]), 0);

  auto members = Members;
  // Every member of the record's tags on the body, once each, sorted.
  auto held = [&] {
    int m = 0, *groups = nullptr;
    EXPECT_EQ(VX_GROUP_find_by_key(static_cast<int>(record->GetTag()), &m, &groups), 0);
    std::vector<int> out;
    for (int g = 0; g < m; ++g) {
      // The tag on the second body has the same key and turns up in the search, but the merge
      // concerns one body, so it is left out of the comparison.
      if (groups[g] == elsewhere) continue;
      for (int e : members(groups[g]))
        if (std::find(out.begin(), out.end(), e) == out.end()) out.push_back(e);
    }
    VX_MEMORY_free(groups);
    std::sort(out.begin(), out.end());
    return out;
  };
  const std::vector<int> all = held();
  ASSERT_EQ(all.size(), 4u);

  int mark_error = 0;
  int failures = 0;
  // Lets the first kernel call of the merge fail, then the second, and so on. Once k is larger
  // than the number of calls made, the merge succeeds and the loop ends; 100 is just an upper
  // bound.
  for (int k = 1; k <= 100; ++k) {
    SCOPED_TRACE(k);
    const UNDO_WB_mark_t mark = UNDO_WB_set_mark(0, "merge", &mark_error);
    ASSERT_EQ(mark_error, 0);
    VXT_fail_call(k, fixtures::kInjectedKernelFailure);
    const int code = CM_merge_attributes(body);
    // Switched off before the check, because held() makes kernel calls of its own that could
    // otherwise be the ones to fail.
    VXT_fail_call(0, 0);
    // Checked before the undo, so a merge that broke off half way must itself have kept every face
    // in one of the tags.
    EXPECT_EQ(held(), all) << "no member lost";
    if (code == 0) {
      ASSERT_EQ(UNDO_WB_delete_mark(mark, "merge"), 0);
      break;
    }
    ++failures;
    // Returns to the three separate tags, so every k starts from the same state.
    ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "merge"), 0);
    ASSERT_EQ(UNDO_WB_delete_mark(mark, "merge"), 0);
  }
  // Guards the loop itself: if no failure had been injected, the first pass would succeed and
  // nothing would have been tested.
  EXPECT_GT(failures, 0);
  EXPECT_EQ(FREC_ask_feature_tag(record), tags[0]) << "the earliest stays";
  EXPECT_EQ(members(tags[0]), (std::vector<int>{face[0], face[1], face[2], face[3]}));
  logical alive = true;
  for (int g : {tags[1], tags[2]}) {
    ASSERT_EQ(VX_ENTITY_is(g, &alive), 0);
    EXPECT_FALSE(alive);
  }
  ASSERT_EQ(VX_ENTITY_is(elsewhere, &alive), 0);
  EXPECT_TRUE(alive) << "a tag on another body stays";
  EXPECT_EQ(FREC_ask_feature_tag(other), other_tag);
  EXPECT_EQ(members(other_tag), (std::vector<int>{face[0]}));
  EXPECT_EQ(CM_merge_attributes(body), 0) << "nothing more to merge";
  // Merging again finds a single tag under each key and must leave its four members alone.
  EXPECT_EQ(members(tags[0]).size(), 4u);

  EXPECT_EQ(CM_merge_attributes(0), FEATBASE_ERR_bad_argument);
  EXPECT_EQ(CM_merge_attributes(face[0]), FEATBASE_ERR_bad_argument) << "a face is no body";
  int bodies[2] = {body, second};
  ASSERT_EQ(VX_ENTITY_delete(2, bodies), 0);
  EXPECT_EQ(CM_merge_attributes(body), FEATBASE_ERR_bad_argument) << "a deleted body";
}

// A face of a record's body is referred to by its record's label: asked,
// the first time it gets a new reference carrying the label, then that one
// again; after the record rebuilds its body and labels the new faces, the
// reference names the new face of its label. A face without a label gets a
// reference of its own; deleting the owner leaves the reference no face.
TEST_F(FeatureCore, FaceReferencesCarryTheirRecordsLabels) {
  FEATURE_RECORD* record = Block(10);
  ASSERT_EQ(CM_apply_frec(record, true), 0);
  auto faces_of = FacesOf;
  auto label_faces = [&] {
    // Labels count from 1 in the order the kernel lists the faces, so faces[2] carries label 3.
    // The rebuilt cube is labelled the same way, which pairs rebuilt[2] with the old faces[2].
    const std::vector<int> faces = faces_of(FREC_ask_tool_body(record));
    for (size_t i = 0; i < faces.size(); ++i) {
      const FREF_face_label_s_t label{record, static_cast<int>(i) + 1, 0};
      EXPECT_EQ(FREF_set_face_label_of_face(faces[i], &label), 0);
    }
    return faces;
  };
  const std::vector<int> faces = label_faces();
  ASSERT_GE(faces.size(), 6u);
  const int third = faces[2];
  // Finding only looks and answers null while there is no reference; asking makes one when needed.
  // After the first ask both must give the same object.
  EXPECT_EQ(FREF_find_fref_of_face(third), nullptr);
  FACE_REFERENCE* r = FREF_ask_fref_of_face(third);
  ASSERT_NE(r, nullptr);
  FREF_face_label_s_t label{};
  FREF_ask_face_label_of_fref(r, &label);
  EXPECT_EQ(label.frec, record);
  EXPECT_EQ(label.label, 3);
  EXPECT_EQ(FREF_ask_fref_of_face(third), r) << "asked again";
  EXPECT_EQ(FREF_find_fref_of_face(third), r);
  const FREF_face_label_s_t third_label{record, 3, 0};
  EXPECT_EQ(FREF_ask_fref_of_face_label(&third_label), r);
  EXPECT_EQ(ASSO_ask_kv_tag_of_fref(r), third);
  FACE_REFERENCE* fourth = FREF_ask_fref_of_face(faces[3]);
  ASSERT_NE(fourth, nullptr);
  EXPECT_NE(fourth, r);

  // Placed 100 mm up, clear of the record's cube at 10 mm and also at 30 mm after the rebuild.
  VX_AXIS2_sf_s basis = {{0, 0, 0.1}, {0, 0, 1}, {1, 0, 0}};
  int plain = 0;
  ASSERT_EQ(VX_BODY_create_solid_block(0.01, 0.01, 0.01, &basis, &plain), 0);
  const int unlabelled = faces_of(plain)[0];
  FACE_REFERENCE* own = FREF_ask_fref_of_face(unlabelled);
  ASSERT_NE(own, nullptr);
  FREF_ask_face_label_of_fref(own, &label);
  // label still holds the record from the question above, so null here shows that the call
  // overwrote it.
  EXPECT_EQ(label.frec, nullptr) << "no label to carry";
  EXPECT_EQ(FREF_ask_fref_of_face(unlabelled), own);

  OM_set_real(FREC_ask_parms(record), FT_BLOCK_PARMS::sizeAttId, 30);
  UPDATE_log_object_to_update(record);
  ASSERT_EQ(UPDATE_do_update(), 0);
  // The rebuild makes new faces without labels, so they must be labelled again before the
  // references can find them.
  const std::vector<int> rebuilt = label_faces();
  ASSERT_EQ(rebuilt.size(), faces.size());
  logical alive = true;
  ASSERT_EQ(VX_ENTITY_is(third, &alive), 0);
  ASSERT_FALSE(alive) << "the rebuild made new faces";
  // The face the reference first named is dead, so it is reached by way of its label: label 3 now
  // sits on rebuilt[2].
  EXPECT_EQ(ASSO_ask_kv_tag_of_fref(r), rebuilt[2]);
  EXPECT_EQ(ASSO_ask_kv_tag_of_fref(fourth), rebuilt[3]);
  EXPECT_EQ(FREF_ask_fref_of_face(rebuilt[2]), r);
  EXPECT_EQ(FREF_find_fref_of_face(rebuilt[3]), fourth);

  ASSERT_EQ(CM_delete_frec(record), 0);
  UPDATE_do_delete_no_update();
  // Starts at -1, so the 0 expected below has to be written by the call and cannot be left over.
  int face = -1;
  FREF_ask_face_of_fref_1(r, 0, 0, &face);
  EXPECT_EQ(face, 0);
  ASSERT_EQ(VX_ENTITY_delete(1, &plain), 0);
}

}  // namespace
