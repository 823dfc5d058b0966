// A styled blend joined into its walls' body (trim 0) whose walls an edit
// moves to another body: the feature moves to that body's reference on the
// edit and joins it on the update; the body it left is restored as its root
// made it (its pristine body, kept by the join). An undo takes it
// back; walls on a body made after the blend refuse the edit; every kernel
// call of the edit and update may fail.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/references.h"
#include "fixtures/kernel_faults.h"
#include "foundry/holders.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "stybld_fixture.h"
#include "surfaces/styled/blend/stybld_method.h"
#include "surfaces/styled/blend/stybld_parms_io.h"
#include "vorn/STYBLD_law_opt_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_attrib.h"

namespace stybld_retarget_test {

using stybld_test::BlendPart;
using Vorn::BREF;
using Vorn::FEATURE_RECORD;

int FaceCount(int body) {
  int n = 0;
  Vorn::KernelArray<int> f;
  EXPECT_EQ(VX_BODY_ask_faces(body, &n, f.out()), 0);
  return n;
}

// The low y of the body's top face (z 40 mm), in millimetres: where the
// round trimmed it back to; -1 when the body has no such face.
double TopFrom(int body) {
  int n = 0;
  Vorn::KernelArray<int> f;
  EXPECT_EQ(VX_BODY_ask_faces(body, &n, f.out()), 0);
  for (int i = 0; i < n; ++i) {
    VX_BOX_s box{};
    if (VX_TOPOL_find_box(f.get()[i], &box) != 0) continue;
    if (std::fabs(box.coord[2] * pxsfac[1] - 40) < 0.01 && std::fabs(box.coord[5] * pxsfac[1] - 40) < 0.01)
      return box.coord[1] * pxsfac[1];
  }
  return -1;
}

// The body of the feature's tag's one face; 0 when it holds another number.
int RoundBody(FEATURE_RECORD* r) {
  int n = 0, body = 0;
  Vorn::KernelArray<int> members;
  const int group = FREC_ask_feature_tag(r);
  if (!group || VX_GROUP_ask_entities(group, &n, members.out()) != 0 || n != 1) return 0;
  return VX_FACE_ask_body(members.get()[0], &body) == 0 ? body : 0;
}

std::vector<FEATURE_RECORD*> Contributors(BREF* b) {
  int n = 0;
  Vorn::PoolArray<FEATURE_RECORD*> records;
  BREF_ask_frecs_of_bref(b, &n, records.out());
  return std::vector<FEATURE_RECORD*>(records.get(), records.get() + n);
}

// Block A (the fixture's) and block B beside it, each with a root record
// and a body reference; a trim-0 blend on A's top and front, made after
// both roots and joined into A by the update queue.
class RetargetTest : public BlendPart {
 protected:
  void SetUp() override {
    BlendPart::SetUp();
    STYBLD_init_method();
    Block();
    a_bref = Reference(block.kernel.body);
    fixtures::Placement at;
    at.origin[0] = 300;
    b = fixtures::reference_body(fixtures::make_block(100, 60, 40, fixtures::kMillimetre, at));
    b_bref = Reference(b.kernel.body);
    STYBLD_data_s* d = LawTubeBlend(0, "5");
    blend = Record(Vorn::STYBLD_law_opt_parmsClassId);
    d->frec = blend;
    ASSERT_EQ(STYBLD_populate_parms(d), 0);
    ASSERT_EQ(CM_include_frec(blend, false), 0);
    BREF_add_frec_to_bref(a_bref, blend);
    UPDATE_log_object_to_update(blend);
    ASSERT_EQ(UPDATE_do_update(), 0);
    ASSERT_EQ(RoundBody(blend), block.kernel.body);
  }
  void TearDown() override {
    DropUpdateGeometry();
    BlendPart::TearDown();
  }
  // A body reference of the body with a root record of its own and its
  // partition, as the feature that made the body leaves it.
  BREF* Reference(int body) {
    FEATURE_RECORD* root = nullptr;
    EXPECT_EQ(FREC_create_frec(part, &root), 0);
    EXPECT_EQ(CM_include_frec(root, false), 0);
    records.push_back(root);
    roots.push_back(root);
    BREF* r = BREF_create_bref();
    BREF_add_frec_to_bref(r, root);
    EXPECT_EQ(UNDO_CM_create_bref_partition(OM_ask_object_tag(r)), 0);
    EXPECT_EQ(VX_BODY_change_partition(body, BREF_ask_partition_of_bref(r)), 0);
    BREF_set_kvtag_of_bref(r, body);
    return r;
  }
  // An edit as the dialog makes it: the parameters read into a working
  // record and the walls set to the top and front of the face entities.
  int EditWalls(const std::map<std::string, tag_t>& entities) {
    STYBLD_data_s* e = Data();
    EXPECT_EQ(STYBLD_read_parms(blend, e), 0);
    e->wall1_faces[0] = entities.at("top");
    e->wall2_faces[0] = entities.at("front");
    return STYBLD_edit_frec(e);
  }

  fixtures::ReferencedBody b;
  BREF *a_bref = nullptr, *b_bref = nullptr;
  FEATURE_RECORD* blend = nullptr;
  std::vector<FEATURE_RECORD*> roots;
};

// The edit moves the feature to B's reference, A keeping its root, and
// queues A's feature; the update joins the blend into B, and A's rebuild
// gives A its six faces back under their tags. An undo puts the feature
// back on A with B untouched.
TEST_F(RetargetTest, EditMovesTheBlendToItsWallsBody) {
  const int body_a = block.kernel.body, body_b = b.kernel.body;
  const std::map<std::string, tag_t> b_faces = fixtures::face_entities(b.kernel);
  int error = 0;
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(0, "retarget", &error);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(EditWalls(b_faces), 0);
  EXPECT_EQ(FREC_ask_bref(blend), b_bref);
  EXPECT_EQ(Contributors(a_bref), std::vector<FEATURE_RECORD*>{roots[0]});
  EXPECT_EQ(Contributors(b_bref), (std::vector<FEATURE_RECORD*>{roots[1], blend}));
  EXPECT_TRUE(UPDATE_is_object_logged(blend));
  EXPECT_TRUE(UPDATE_is_object_logged(roots[0])) << "A's feature rebuilds its body";

  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(FREC_ask_error(blend), 0);
  EXPECT_EQ(RoundBody(blend), body_b);
  EXPECT_EQ(FaceCount(body_b), 7);
  EXPECT_NEAR(TopFrom(body_b), 5.0, 0.01);
  EXPECT_EQ(fixtures::check_body(body_b), "");
  EXPECT_EQ(BREF_ask_current_bref(part), b_bref);
  // A as its root made it: the six faces under their tags, the top whole.
  EXPECT_EQ(FaceCount(body_a), 6);
  for (const auto& [name, face] : block.kernel.faces) {
    int of = 0;
    EXPECT_EQ(VX_FACE_ask_body(face, &of), 0) << name;
    EXPECT_EQ(of, body_a) << name;
  }
  EXPECT_NEAR(TopFrom(body_a), 0.0, 0.01);
  EXPECT_EQ(fixtures::check_body(body_a), "");
  EXPECT_EQ(BREF_ask_kvtag_of_bref(a_bref), body_a);

  // Edited again on B's walls: it stays.
  ASSERT_EQ(EditWalls(b_faces), 0);
  EXPECT_EQ(Contributors(b_bref), (std::vector<FEATURE_RECORD*>{roots[1], blend}));

  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "retarget"), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(mark, "retarget"), 0);
  EXPECT_EQ(FREC_ask_bref(blend), a_bref);
  EXPECT_EQ(Contributors(a_bref), (std::vector<FEATURE_RECORD*>{roots[0], blend}));
  EXPECT_EQ(Contributors(b_bref), std::vector<FEATURE_RECORD*>{roots[1]});
  EXPECT_EQ(RoundBody(blend), body_a);
  EXPECT_EQ(FaceCount(body_b), 6);
}

// Walls on a body made after the blend: the edit is refused with its code
// and leaves part and kernel as they were.
TEST_F(RetargetTest, WallsOnALaterBodyRefuseTheEdit) {
  fixtures::Placement at;
  at.origin[1] = 300;
  fixtures::ReferencedBody c = fixtures::reference_body(fixtures::make_block(100, 60, 40, fixtures::kMillimetre, at));
  Reference(c.kernel.body);
  const std::map<std::string, tag_t> c_faces = fixtures::face_entities(c.kernel);
  const std::string before = fixtures::dump_all();
  EXPECT_EQ(EditWalls(c_faces), FEATBASE_ERR_bad_bref);
  EXPECT_EQ(fixtures::dump_all(), before);
  EXPECT_EQ(FREC_ask_bref(blend), a_bref);
}

// Every kernel call of the edit and of the update that follows failing in
// turn: a code, with part and kernel as they were; then the blend lies in B.
TEST_F(RetargetTest, EveryKernelCallOfTheMoveMayFail) {
  // The dialog's settings made afresh, the walls on B (reading the
  // parameters back asks the kernel too, which is not what is tested here).
  const std::map<std::string, tag_t> entities = fixtures::face_entities(b.kernel);
  EXPECT_GT(fixtures::fail_each_kernel_call([&] {
              STYBLD_data_s* d = LawTubeBlend(0, "5");
              d->frec = blend;
              d->wall1_faces[0] = entities.at("top");
              d->wall2_faces[0] = entities.at("front");
              if (const int code = STYBLD_edit_frec(d)) return code;
              return UPDATE_do_update();
            }),
            0);
  EXPECT_EQ(FREC_ask_bref(blend), b_bref);
  EXPECT_EQ(RoundBody(blend), b.kernel.body);
}

}  // namespace stybld_retarget_test
