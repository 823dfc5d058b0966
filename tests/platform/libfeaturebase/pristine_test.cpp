// Pristine bodies: a 10 mm cube made by a root record and two records that
// cut its side faces by a plane each (the first cut keeps the cube as it
// was). An update of either cut starts from the kept cube and cuts again in
// time-stamp order; a failing cut leaves the part as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <unistd.h>
#include <new>
#include <string>
#include <vector>

#include "datum_fixtures.h"
#include "fixtures/kernel_faults.h"
#include "document/part.h"
#include "document/update.h"
#include "foundry/containers.h"
#include "foundry/file.h"
#include "featurebase/boolean.h"
#include "featurebase/bref.h"
#include "featurebase/cmerr.h"
#include "featurebase/feature_parms.h"
#include "featurebase/fmi.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "ledger/undo.h"
#include "vxengine/vx.h"
#include "vxengine/vx_imprint.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_platform.h"

namespace Vorn {

int PT_CUT_PARMSClassId = 0;

// A cut of its root's body by the plane z = height (part units); fail makes
// its rebuild answer that code.
class PT_CUT_PARMS : public FEATURE_PARMS {
 public:
  static int& ThisClassId;
  static OM::AttributeId rootAttId, heightAttId, failAttId;
  tag_t root;
  double height;
  int fail;
  static OM::Object* Create(void* m, int t, void* c) { return m ? new (m) PT_CUT_PARMS(t, c) : nullptr; }
  static size_t Size(void*) { return sizeof(PT_CUT_PARMS); }

 protected:
  PT_CUT_PARMS(int t, void* c) : FEATURE_PARMS(t, c) {}
};
int& PT_CUT_PARMS::ThisClassId = PT_CUT_PARMSClassId;
OM::AttributeId PT_CUT_PARMS::rootAttId, PT_CUT_PARMS::heightAttId, PT_CUT_PARMS::failAttId;

int PT_ROOT_PARMSClassId = 0;

// A root that makes a new cube of the given edge (part units) each rebuild.
class PT_ROOT_PARMS : public FEATURE_PARMS {
 public:
  static int& ThisClassId;
  static OM::AttributeId sizeAttId;
  double size;
  static OM::Object* Create(void* m, int t, void* c) { return m ? new (m) PT_ROOT_PARMS(t, c) : nullptr; }
  static size_t Size(void*) { return sizeof(PT_ROOT_PARMS); }

 protected:
  PT_ROOT_PARMS(int t, void* c) : FEATURE_PARMS(t, c) {}
};
int& PT_ROOT_PARMS::ThisClassId = PT_ROOT_PARMSClassId;
OM::AttributeId PT_ROOT_PARMS::sizeAttId;

}  // namespace Vorn

namespace {

using Vorn::FEATURE_RECORD;
using Vorn::PT_CUT_PARMS;

std::vector<FEATURE_RECORD*> g_rebuilt;

int CutBody(FEATURE_RECORD* record, int, int* body) {
  *body = 0;
  g_rebuilt.push_back(record);
  auto* p = static_cast<PT_CUT_PARMS*>(FREC_ask_parms(record));
  if (p->fail) return p->fail;
  auto* root = static_cast<FEATURE_RECORD*>(TAG_ask_pointer_of_tag(p->root));
  if (FREC_can_optimize_pristine_body(root)) FREC_save_pristine_body(root);
  const int cube = BREF_ask_kvtag_of_bref(FREC_ask_bref(root));
  const VX_PLANE_sf_s sf{{{0, 0, p->height * 0.001}, {0, 0, 1}, {1, 0, 0}}};
  Vorn::ScratchEntity plane;
  if (const int code = VX_PLANE_create(&sf, plane.out())) return code;
  if (const int code = VX_BODY_imprint_plane_2(cube, plane.get(), nullptr, nullptr)) return code;
  return FREC_add_modifying_frec(record, root);
}

int RootBody(FEATURE_RECORD* record, int, int* body) {
  const double edge = static_cast<Vorn::PT_ROOT_PARMS*>(FREC_ask_parms(record))->size * 0.001;
  const VX_AXIS2_sf_s basis = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  return VX_BODY_create_solid_block(edge, edge, edge, &basis, body);
}

// The update's apply puts the new cube in the root's body reference.
int RootApply(FEATURE_RECORD* record, int mode, int, int, Vorn::OM::Set*) {
  return mode == 2 ? BOOLEAN_new_body(record, 1) : 0;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
void RegisterOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  using Vorn::OM::ClassAttributeStruct;
  const auto att = [](Vorn::OM::AttributeId* id, const char* name, uint32_t number, size_t position, uint32_t type) {
    return ClassAttributeStruct{&Vorn::PT_CUT_PARMSClassId, id, name, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, 0, -1, -1, number, 0, static_cast<int32_t>(position), 0, 0, type, 0};
  };
  static const char* const schema[] = {"PTEST", "Vorn::PTEST"};
  static const ClassAttributeStruct parms[] = {
      att(&PT_CUT_PARMS::rootAttId, "root", 101, offsetof(PT_CUT_PARMS, root), Vorn::OM::AttTypeTag),
      att(&PT_CUT_PARMS::heightAttId, "height", 102, offsetof(PT_CUT_PARMS, height), Vorn::OM::AttTypeDouble),
      att(&PT_CUT_PARMS::failAttId, "fail", 103, offsetof(PT_CUT_PARMS, fail), Vorn::OM::AttTypeInt),
  };
  void* m = Vorn::Memory::CppMemory::allocate(sizeof(Vorn::OM::ClassRegistrant));
  new (m) Vorn::OM::ClassRegistrant("Vorn::PT_CUT_PARMS", 0, nullptr, &Vorn::PT_CUT_PARMSClassId, 100,
                                    Vorn::OM::ClassFlagSubObject, 3, parms, "Vorn::FEATURE_PARMS", "Vorn::PTEST", 2,
                                    schema, 1, PT_CUT_PARMS::Create, PT_CUT_PARMS::Size, nullptr, nullptr);
  FMI_set_create_body(Vorn::PT_CUT_PARMSClassId, CutBody);
  static const ClassAttributeStruct root[] = {ClassAttributeStruct{
      &Vorn::PT_ROOT_PARMSClassId, &Vorn::PT_ROOT_PARMS::sizeAttId, "size", nullptr, nullptr, nullptr, nullptr,
      nullptr, nullptr, 0, -1, -1, 201, 0, static_cast<int32_t>(offsetof(Vorn::PT_ROOT_PARMS, size)), 0, 0,
      Vorn::OM::AttTypeDouble, 0}};
  void* r = Vorn::Memory::CppMemory::allocate(sizeof(Vorn::OM::ClassRegistrant));
  new (r) Vorn::OM::ClassRegistrant("Vorn::PT_ROOT_PARMS", 0, nullptr, &Vorn::PT_ROOT_PARMSClassId, 200,
                                    Vorn::OM::ClassFlagSubObject, 1, root, "Vorn::FEATURE_PARMS", "Vorn::PTEST", 2,
                                    schema, 1, Vorn::PT_ROOT_PARMS::Create, Vorn::PT_ROOT_PARMS::Size, nullptr,
                                    nullptr);
  FMI_set_create_body(Vorn::PT_ROOT_PARMSClassId, RootBody);
  FMI_set_apply_feature(Vorn::PT_ROOT_PARMSClassId, RootApply);
}
#pragma GCC diagnostic pop

class PristineBodies : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    RegisterOnce();
    g_rebuilt.clear();
    int error = 0;
    mark = UNDO_WB_set_mark(0, "pristine bodies", &error);
    ASSERT_EQ(error, 0);
    cube = fixtures::make_block(10, 10, 10).body;
    ASSERT_EQ(CM_create_frec(Vorn::FEATURE_PARMSClassId, &root), 0);
    FREC_set_type(root, "CUBE");
    FREC_set_tool_body(root, cube);
    ASSERT_EQ(CM_include_frec(root, true), 0);
    ASSERT_EQ(BOOLEAN_new_body(root, 1), 0);
    ASSERT_EQ(BREF_ask_kvtag_of_bref(FREC_ask_bref(root)), cube);
    cube_faces = Faces();
  }
  void TearDown() override {
    EXPECT_EQ(UNDO_WB_undo_to_mark(mark, nullptr), 0);
    EXPECT_EQ(UNDO_WB_delete_mark(mark, nullptr), 0);
    UPDATE_do_delete_no_update();
    fixtures::MillimetrePart::TearDown();
  }

  FEATURE_RECORD* Cut(double height, FEATURE_RECORD* of = nullptr) {
    FEATURE_RECORD* r = nullptr;
    EXPECT_EQ(CM_create_frec(Vorn::PT_CUT_PARMSClassId, &r), 0);
    auto* p = FREC_ask_parms(r);
    OM_set_tag(p, PT_CUT_PARMS::rootAttId, (of ? of : root)->GetTag());
    OM_set_real(p, PT_CUT_PARMS::heightAttId, height);
    EXPECT_EQ(CM_include_frec(r, false), 0);
    UPDATE_log_object_to_update(r);
    return r;
  }
  static void Set(FEATURE_RECORD* r, Vorn::OM::AttributeId att, double value) {
    auto* p = FREC_ask_parms(r);
    OM__log(p);
    if (att == PT_CUT_PARMS::failAttId)
      OM_set_int(p, att, static_cast<int>(value));
    else
      OM_set_real(p, att, value);
    UPDATE_log_object_to_update(r);
  }

  std::vector<int> Faces(int body = 0) const {
    int n = 0;
    Vorn::KernelArray<int> faces;
    EXPECT_EQ(VX_BODY_ask_faces(body ? body : cube, &n, faces.out()), 0);
    return std::vector<int>(faces.get(), faces.get() + n);
  }
  // The heights (mm) at which the cube's side face x = 0 is cut.
  std::vector<double> Cuts(int body = 0) const {
    std::vector<double> out;
    for (int f : Faces(body)) {
      VX_BOX_s box{};
      EXPECT_EQ(VX_TOPOL_find_box(f, &box), 0);
      const double z = box.coord[2] * 1000;
      if (std::fabs(box.coord[0]) < 1e-9 && std::fabs(box.coord[3]) < 1e-9 && z > 1e-6)
        out.push_back(std::round(z * 1000) / 1000);
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  UNDO_WB_mark_t mark = 0;
  int cube = 0;
  FEATURE_RECORD* root = nullptr;
  std::vector<int> cube_faces;
};

// Each update restores the cube once and cuts again in stamp order: an edit
// of the second cut rebuilds the first one ahead of it, an edit of the first
// queues the second after it. The cube's own faces keep their tags, and an
// undo gives the earlier cuts back.
TEST_F(PristineBodies, AnUpdateCutsAgainFromTheKeptBodyInStampOrder) {
  FEATURE_RECORD* first = Cut(2);
  FEATURE_RECORD* second = Cut(6);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(g_rebuilt, (std::vector<FEATURE_RECORD*>{first, second}));
  EXPECT_EQ(Cuts(), (std::vector<double>{2, 6}));
  const int kept = BREF_ask_pristine_body(FREC_ask_bref(root));
  ASSERT_NE(kept, 0) << "the first cut kept the cube";
  const struct {
    FEATURE_RECORD* edited;
    double height;
    std::vector<double> cuts;
  } edits[] = {{second, 7, {2, 7}}, {first, 3, {3, 7}}, {second, 1, {1, 3}}};
  for (const auto& e : edits) {
    SCOPED_TRACE(e.height);
    const std::string before = VXP_dump_state();
    int error = 0;
    const UNDO_WB_mark_t edit = UNDO_WB_set_mark(0, "edit", &error);
    ASSERT_EQ(error, 0);
    Set(e.edited, PT_CUT_PARMS::heightAttId, e.height);
    g_rebuilt.clear();
    ASSERT_EQ(UPDATE_do_update(), 0);
    EXPECT_EQ(g_rebuilt, (std::vector<FEATURE_RECORD*>{first, second}));
    EXPECT_EQ(Cuts(), e.cuts);
    EXPECT_EQ(Faces().size(), 14u);
    const std::vector<int> faces = Faces();
    for (int f : cube_faces) EXPECT_NE(std::find(faces.begin(), faces.end(), f), faces.end());
    EXPECT_EQ(BREF_ask_pristine_body(FREC_ask_bref(root)), kept) << "a later cut keeps the first snapshot";
    ASSERT_EQ(UNDO_WB_undo_to_mark(edit, "edit"), 0);
    ASSERT_EQ(UNDO_WB_delete_mark(edit, "edit"), 0);
    EXPECT_EQ(VXP_dump_state(), before);
    Set(e.edited, PT_CUT_PARMS::heightAttId, e.height);
    ASSERT_EQ(UPDATE_do_update(), 0);
  }
}

// A failing cut: replayed ahead of an edited later one, the whole rebuild
// goes back and the part is as it was; failing after a rebuilt earlier one,
// the update's mark takes both back.
TEST_F(PristineBodies, AFailingCutLeavesThePartAsItWas) {
  FEATURE_RECORD* first = Cut(2);
  FEATURE_RECORD* second = Cut(6);
  ASSERT_EQ(UPDATE_do_update(), 0);
  const std::string kernel = VXP_dump_state();
  char* store = OM_ask_store_dump();
  Vorn::PoolArray<char> held(store);

  int error = 0;
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(0, "failing", &error);
  ASSERT_EQ(error, 0);
  Set(first, PT_CUT_PARMS::failAttId, 670010);
  UPDATE_unlog_entity(first->GetTag(), false);
  Set(second, PT_CUT_PARMS::heightAttId, 7);
  g_rebuilt.clear();
  EXPECT_EQ(UPDATE_do_update(), 670010);
  EXPECT_EQ(g_rebuilt, (std::vector<FEATURE_RECORD*>{first}));
  EXPECT_EQ(VXP_dump_state(), kernel) << "the restore went back with the failed rebuild";
  EXPECT_EQ(Cuts(), (std::vector<double>{2, 6}));
  EXPECT_EQ(FREC_ask_error(second), 670010);
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "failing"), 0);

  Set(second, PT_CUT_PARMS::failAttId, 670011);
  Set(first, PT_CUT_PARMS::heightAttId, 3);
  g_rebuilt.clear();
  EXPECT_EQ(UPDATE_do_update(), 670011);
  EXPECT_EQ(g_rebuilt, (std::vector<FEATURE_RECORD*>{first, second}));
  EXPECT_EQ(FREC_ask_error(second), 670011);
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "failing"), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(mark, "failing"), 0);
  EXPECT_EQ(VXP_dump_state(), kernel);
  char* after = OM_ask_store_dump();
  Vorn::PoolArray<char> held_after(after);
  EXPECT_STREQ(after, store);
}

// A rebuild of the root that keeps its body (this root's rebuild makes
// none) starts from the snapshot and keeps the body again as the root left
// it; the cut rebuilt after it starts from there. A body another record
// changes already gets no snapshot: a save after the snapshot went (as in
// a part read back) keeps nothing.
TEST_F(PristineBodies, ARootThatKeepsItsBodyIsKeptAgain) {
  FEATURE_RECORD* cut = Cut(2);
  ASSERT_EQ(UPDATE_do_update(), 0);
  Vorn::BREF* bref = FREC_ask_bref(root);
  const int kept = BREF_ask_pristine_body(bref);
  ASSERT_NE(kept, 0);
  EXPECT_FALSE(FREC_can_optimize_pristine_body(nullptr));
  EXPECT_FALSE(FREC_can_optimize_pristine_body(cut)) << "no root";
  UPDATE_log_object_to_update(root);
  g_rebuilt.clear();
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(g_rebuilt, std::vector<FEATURE_RECORD*>{cut});
  const int again = BREF_ask_pristine_body(bref);
  EXPECT_NE(again, 0);
  EXPECT_NE(again, kept);
  EXPECT_EQ(Cuts(), std::vector<double>{2});
  ASSERT_EQ(VX_ENTITY_delete(1, &again), 0);
  EXPECT_EQ(BREF_ask_pristine_body(bref), 0);
  EXPECT_TRUE(FREC_can_optimize_pristine_body(root));
  FREC_save_pristine_body(root);
  EXPECT_EQ(BREF_ask_pristine_body(bref), 0);
}

// A deleted cut leaves the cube: the delete queues the root, whose rebuild
// restores the cube and cuts again with the cuts that remain; with none
// left the cube has its own faces under their tags. An undo gives the cuts
// back.
TEST_F(PristineBodies, ADeletedCutLeavesTheCube) {
  FEATURE_RECORD* first = Cut(2);
  FEATURE_RECORD* second = Cut(6);
  ASSERT_EQ(UPDATE_do_update(), 0);
  const std::string kernel = VXP_dump_state();
  int error = 0;
  const UNDO_WB_mark_t del = UNDO_WB_set_mark(0, "delete", &error);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(CM_delete_frec(first), 0);
  EXPECT_TRUE(UPDATE_is_object_logged(root));
  g_rebuilt.clear();
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(g_rebuilt, std::vector<FEATURE_RECORD*>{second});
  EXPECT_EQ(Cuts(), std::vector<double>{6});
  ASSERT_EQ(CM_delete_frec(second), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(Cuts(), std::vector<double>{});
  EXPECT_EQ(Faces(), cube_faces);
  ASSERT_EQ(UNDO_WB_undo_to_mark(del, "delete"), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(del, "delete"), 0);
  EXPECT_EQ(VXP_dump_state(), kernel);
  EXPECT_EQ(Cuts(), (std::vector<double>{2, 6}));
}

// Every kernel call of the delete and of the update that gives the cube
// back may fail: each failure is a code with the part as it was, and the
// run that passes leaves the one cut that remains.
TEST_F(PristineBodies, EveryKernelCallOfTheDeleteMayFail) {
  FEATURE_RECORD* first = Cut(2);
  Cut(6);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_GT(fixtures::fail_each_kernel_call([&] {
              if (const int code = CM_delete_frec(first)) return code;
              return UPDATE_do_update();
            }),
            0);
  EXPECT_EQ(Cuts(), std::vector<double>{6});
}

// A body reference that goes while its body lives on (its one record
// deleted) takes its snapshot along; an undo brings both back.
TEST_F(PristineBodies, AReferenceDeletedTakesItsSnapshot) {
  const tag_t bref = OM_ask_object_tag(FREC_ask_bref(root));
  FREC_save_pristine_body(root);
  const int kept = BREF_ask_pristine_body(FREC_ask_bref(root));
  ASSERT_NE(kept, 0);
  int error = 0;
  const UNDO_WB_mark_t del = UNDO_WB_set_mark(0, "delete", &error);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(CM_delete_frec(root), 0);
  UPDATE_do_delete_no_update();
  EXPECT_EQ(TAG_ask_pointer_of_tag(bref), nullptr);
  logical alive = false;
  ASSERT_EQ(VX_ENTITY_is(cube, &alive), 0);
  EXPECT_TRUE(alive) << "the body lives on";
  int of = -1;
  ASSERT_EQ(VXP_SNAPSHOT_ask_body(kept, &of), 0);
  EXPECT_EQ(of, 0);
  ASSERT_EQ(UNDO_WB_undo_to_mark(del, "delete"), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(del, "delete"), 0);
  EXPECT_EQ(BREF_ask_pristine_body(FREC_ask_bref(root)), kept);
}

// A root whose rebuild makes a new cube: the old cube goes with its
// snapshot, the new one is kept at once, and the cut rebuilt after it cuts
// the new cube from there.
TEST_F(PristineBodies, ARootThatMakesANewBodyIsKeptAgain) {
  FEATURE_RECORD* made = nullptr;
  ASSERT_EQ(CM_create_frec(Vorn::PT_ROOT_PARMSClassId, &made), 0);
  OM_set_real(FREC_ask_parms(made), Vorn::PT_ROOT_PARMS::sizeAttId, 10);
  ASSERT_EQ(CM_apply_frec(made, true), 0);
  ASSERT_EQ(BOOLEAN_new_body(made, 1), 0);
  Vorn::BREF* bref = FREC_ask_bref(made);
  ASSERT_NE(bref, nullptr);
  const int first = BREF_ask_kvtag_of_bref(bref);
  FEATURE_RECORD* cut = Cut(2, made);
  ASSERT_EQ(UPDATE_do_update(), 0);
  const int kept = BREF_ask_pristine_body(bref);
  ASSERT_NE(kept, 0);
  EXPECT_EQ(Cuts(first), std::vector<double>{2});

  auto* p = FREC_ask_parms(made);
  OM__log(p);
  OM_set_real(p, Vorn::PT_ROOT_PARMS::sizeAttId, 12);
  UPDATE_log_object_to_update(made);
  g_rebuilt.clear();
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(g_rebuilt, std::vector<FEATURE_RECORD*>{cut});
  const int second = BREF_ask_kvtag_of_bref(bref);
  ASSERT_NE(second, first);
  logical alive = true;
  ASSERT_EQ(VX_ENTITY_is(kept, &alive), 0);
  EXPECT_FALSE(alive);
  const int again = BREF_ask_pristine_body(bref);
  EXPECT_NE(again, 0);
  EXPECT_NE(again, kept);
  EXPECT_EQ(Cuts(second), std::vector<double>{2});
  EXPECT_EQ(Faces(second).size(), 10u);
  VX_BOX_s box{};
  ASSERT_EQ(VX_TOPOL_find_box(second, &box), 0);
  EXPECT_NEAR(box.coord[5], 0.012, 1e-9);
}

// A part file keeps the snapshot with its body: the body reference read
// back has its own for its body, and a save, even one made while the cut
// read with it rebuilds, keeps it.
TEST_F(PristineBodies, APartReadBackKeepsItsPristineBody) {
  Cut(2);
  ASSERT_EQ(UPDATE_do_update(), 0);
  const int original = BREF_ask_pristine_body(FREC_ask_bref(root));
  ASSERT_NE(original, 0);
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("pristine_" + std::to_string(getpid()) + ".prt");
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  OM_file_t* file = nullptr;
  const int read = OM_read_file(path.c_str(), &file);
  std::filesystem::remove(path);
  ASSERT_EQ(read, 0);
  Vorn::BREF* copy = nullptr;
  FEATURE_RECORD* copy_cut = nullptr;
  for (Vorn::OM::Object* o : Vorn::OM::FileObjects(file)) {
    if (OM_is_subclass(OM_ask_object_class(o), Vorn::BREFClassId)) copy = static_cast<Vorn::BREF*>(o);
    if (OM_is_subclass(OM_ask_object_class(o), Vorn::FEATURE_RECORDClassId) &&
        OM_is_subclass(OM_ask_object_class(FREC_ask_parms(static_cast<FEATURE_RECORD*>(o))),
                       Vorn::PT_CUT_PARMSClassId))
      copy_cut = static_cast<FEATURE_RECORD*>(o);
  }
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy_cut, nullptr);
  EXPECT_NE(BREF_ask_kvtag_of_bref(copy), cube);
  const int kept = BREF_ask_pristine_body(copy);
  EXPECT_NE(kept, 0);
  EXPECT_NE(kept, original);
  int of = 0;
  ASSERT_EQ(VXP_SNAPSHOT_ask_body(kept, &of), 0);
  EXPECT_EQ(of, static_cast<int>(BREF_ask_kvtag_of_bref(copy)));
  FEATURE_RECORD* copy_root = BREF_ask_root_frec_of_bref(copy);
  ASSERT_NE(copy_root, nullptr);
  EXPECT_TRUE(FREC_can_optimize_pristine_body(copy_root));
  FREC_save_pristine_body(copy_root);
  EXPECT_EQ(BREF_ask_pristine_body(copy), kept);
  FEATURE_RECORD* previous = FREC_ask_global_feature_record();
  FREC_set_global_feature_record(copy_cut);
  FREC_save_pristine_body(copy_root);
  FREC_set_global_feature_record(previous);
  EXPECT_EQ(BREF_ask_pristine_body(copy), kept);
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);
}

}  // namespace
