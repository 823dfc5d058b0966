// A styled blend joined into its walls' body (trim 0): the block rounded
// into one body by a created feature, the codes of walls without faces and
// of walls on no body, the other bodies of the walls as the feature's
// tools through trim edits, undo and delete, the part saved and read back,
// and every kernel call of the update failing in turn.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/face_labels.h"
#include "featurebase/meta_features.h"
#include "featurebase/references.h"
#include "fixtures/kernel_faults.h"
#include "fixtures/part_file_bytes.h"
#include "fixtures/second_process.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "ledger/ki.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "stybld_fixture.h"
#include "surfaces/styled/blend/stybld_method.h"
#include "surfaces/styled/blend/stybld_parms_io.h"
#include "surfaces/styled/blend/stybld_surface.h"
#include "vorn/STYBLD_feature_parms.h"
#include "vorn/STYBLD_law_opt_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_attrib.h"
#include "vxengine/vx_owners.h"

namespace stybld_join_test {

using stybld_test::BlendPart;
using Vorn::BREF;
using Vorn::FEATURE_RECORD;
using Vorn::STYBLD_feature_parms;

int FaceCount(int body) {
  int n = 0;
  Vorn::KernelArray<int> f;
  EXPECT_EQ(VX_BODY_ask_faces(body, &n, f.out()), 0);
  return n;
}

// The body's planar face lying in the plane coordinate axis = value
// (millimetres); 0 when none.
int PlaneFace(int body, int axis, double value) {
  int n = 0;
  Vorn::KernelArray<int> f;
  EXPECT_EQ(VX_BODY_ask_faces(body, &n, f.out()), 0);
  for (int i = 0; i < n; ++i) {
    VX_BOX_s box{};
    if (VX_TOPOL_find_box(f.get()[i], &box) != 0) continue;
    if (std::fabs(box.coord[axis] * pxsfac[1] - value) < 0.01 &&
        std::fabs(box.coord[axis + 3] * pxsfac[1] - value) < 0.01)
      return f.get()[i];
  }
  return 0;
}

// The box of that face: low x, y, z, high x, y, z; empty when none.
std::vector<double> PlaneFaceBox(int body, int axis, double value) {
  const int face = PlaneFace(body, axis, value);
  VX_BOX_s box{};
  if (!face || VX_TOPOL_find_box(face, &box) != 0) return {};
  std::vector<double> out(6);
  for (int k = 0; k < 6; ++k) out[k] = box.coord[k] * pxsfac[1];
  return out;
}

// A face's area in square millimetres.
double Area(int face) {
  VX_TOPOL_eval_mass_props_o_s options = VX_TOPOL_eval_mass_props_o_m;
  VX_mass_props_r_s props{};
  EXPECT_EQ(VX_TOPOL_eval_mass_props(1, &face, 0.999, &options, &props), 0);
  return props.amount * pxsfac[1] * pxsfac[1];
}

std::vector<BREF*> Tools(FEATURE_RECORD* r) {
  Vorn::PoolArray<BREF*> tools;
  const int n = FREC_ask_parms_of_frec(r)->ask_tool_brefs_of_meta_frec(tools.out());
  return std::vector<BREF*>(tools.get(), tools.get() + n);
}

class JoinTest : public BlendPart {
 protected:
  void SetUp() override {
    BlendPart::SetUp();
    STYBLD_init_method();
    Block();
    block_bref = Reference(block.kernel.body);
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
    BREF* b = BREF_create_bref();
    BREF_add_frec_to_bref(b, root);
    EXPECT_EQ(UNDO_CM_create_bref_partition(OM_ask_object_tag(b)), 0);
    EXPECT_EQ(VX_BODY_change_partition(body, BREF_ask_partition_of_bref(b)), 0);
    BREF_set_kvtag_of_bref(b, body);
    return b;
  }
  // A second block beside the first, with a body reference when asked.
  fixtures::ReferencedBody& Other(bool with_reference) {
    fixtures::Placement at;
    at.origin[0] = 200;
    other = fixtures::reference_body(fixtures::make_block(20, 20, 20, fixtures::kMillimetre, at));
    if (with_reference) other_bref = Reference(other.kernel.body);
    return other;
  }
  static void SetWall(FEATURE_RECORD* r, int wall, const std::vector<Vorn::FACE_REFERENCE*>& refs) {
    STYBLD_feature_parms* p = static_cast<STYBLD_feature_parms*>(FREC_ask_parms_of_frec(r));
    const Vorn::OM::AttributeId& a =
        wall == 1 ? STYBLD_feature_parms::tangent_faces_1AttId : STYBLD_feature_parms::tangent_faces_2AttId;
    OM_vset_array_length(p, a, 0, 0);
    if (refs.empty()) return;
    std::vector<Vorn::OM::Object*> objects(refs.begin(), refs.end());
    OM_set_pointers(p, a, 0, static_cast<int>(objects.size()), objects.data());
  }
  static void SetTrim(FEATURE_RECORD* r, int trim) {
    OM_set_int(FREC_ask_parms_of_frec(r), STYBLD_feature_parms::trimAttId, trim);
  }
  // A trim-0 blend of the block's top and front faces in new parameters,
  // living on the block's body as a created one does.
  FEATURE_RECORD* Joined() {
    STYBLD_data_s* d = LawTubeBlend(0, "5");
    FEATURE_RECORD* r = Record(Vorn::STYBLD_law_opt_parmsClassId);
    d->frec = r;
    EXPECT_EQ(STYBLD_populate_parms(d), 0);
    EXPECT_EQ(CM_include_frec(r, false), 0);
    return r;
  }

  // An edit as the dialog makes it: the parameters read into a working
  // record, the trim and the tube radius set, the feature queued.
  void Edit(FEATURE_RECORD* r, int trim, const char* radius) {
    STYBLD_data_s* e = Data();
    EXPECT_EQ(STYBLD_read_parms(r, e), 0);
    e->dialog->trim = trim;
    for (int slot : {0, 1}) {
      std::strcpy(e->dialog->laws.law_start_text[slot], radius);
      std::strcpy(e->dialog->laws.law_end_text[slot], radius);
      std::strcpy(e->dialog->laws.law_peak_text[slot], radius);
    }
    EXPECT_EQ(STYBLD_edit_frec(e), 0);
  }

  BREF* block_bref = nullptr;
  BREF* other_bref = nullptr;
  fixtures::ReferencedBody other;
  std::vector<FEATURE_RECORD*> roots;
};

// Created with trim 0, the blend rounds the block in place: one body of
// seven faces, the top and front trimmed back to the round, the round in
// the feature's tag; the feature lives on the block's body
// reference and has no tools.
TEST_F(JoinTest, CreatedBlendJoinsTheBlock) {
  STYBLD_data_s* d = LawTubeBlend(0, "5");
  ASSERT_EQ(STYBLD_create_frec(d), 0);
  FEATURE_RECORD* r = d->frec;
  ASSERT_NE(r, nullptr);
  records.push_back(r);
  const int body = block.kernel.body;
  EXPECT_EQ(FaceCount(body), 7);
  EXPECT_EQ(fixtures::check_body(body), "");
  const int group = FREC_ask_feature_tag(r);
  ASSERT_NE(group, 0);
  int n = 0;
  Vorn::KernelArray<int> members;
  ASSERT_EQ(VX_GROUP_ask_entities(group, &n, members.out()), 0);
  ASSERT_EQ(n, 1);
  int round_body = 0;
  ASSERT_EQ(VX_FACE_ask_body(members.get()[0], &round_body), 0);
  EXPECT_EQ(round_body, body);
  // The walls end at the tangent-holding curves, 5 mm from the edge, where
  // the round begins: the top at its far side, the front at its low side.
  const int round_face = members.get()[0];
  VX_BOX_s round{};
  ASSERT_EQ(VX_TOPOL_find_box(round_face, &round), 0);
  const std::vector<double> top = PlaneFaceBox(body, 2, 40.0), front = PlaneFaceBox(body, 1, 0.0);
  ASSERT_EQ(top.size(), 6u);
  ASSERT_EQ(front.size(), 6u);
  EXPECT_NEAR(top[1], 5.0, 0.01) << "the top trimmed back to its curve";
  EXPECT_NEAR(round.coord[4] * pxsfac[1], 5.0, 0.01);
  EXPECT_NEAR(front[5], 35.0, 0.01) << "the front trimmed down to its curve";
  EXPECT_NEAR(round.coord[2] * pxsfac[1], 35.0, 0.01);
  // The walls' areas; the round lies between the chord of its ends and the
  // corner's two legs, so its area is between 100 x 5 sqrt(2) and 100 x 10.
  EXPECT_NEAR(Area(PlaneFace(body, 2, 40.0)), 100 * 55, 0.5);
  EXPECT_NEAR(Area(PlaneFace(body, 1, 0.0)), 100 * 35, 0.5);
  const double round_area = Area(round_face);
  EXPECT_GT(round_area, 100 * 5 * std::sqrt(2.0));
  EXPECT_LT(round_area, 100 * 10);
  // The walls' references still reach their faces, now trimmed.
  EXPECT_EQ(ASSO_ask_kv_tag_of_fref(block.face("top")), PlaneFace(body, 2, 40.0));
  EXPECT_EQ(ASSO_ask_kv_tag_of_fref(block.face("front")), PlaneFace(body, 1, 0.0));

  EXPECT_EQ(FREC_ask_bref(r), block_bref);
  EXPECT_EQ(BREF_ask_root_frec_of_bref(block_bref), roots[0]);
  EXPECT_EQ(BREF_ask_current_bref(part), block_bref);
  EXPECT_TRUE(Tools(r).empty());
  EXPECT_FALSE(FREC_ask_parms_of_frec(r)->is_a_meta_feature());
  EXPECT_EQ(FREC_ask_tool_body(r), 0) << "nothing of its own";
}

// Walls without faces, and walls on a body that no body reference holds,
// give their codes and leave the block and the feature as they were.
TEST_F(JoinTest, WallsWithoutFacesOrBodyGiveTheirCodes) {
  fixtures::ReferencedBody& loose = Other(false);
  struct Case {
    const char* what;
    std::vector<Vorn::FACE_REFERENCE*> walls[2];
    int code;
  } const cases[] = {
      {"wall 1 without faces", {{}, {block.face("front")}}, 1395097},
      {"wall 2 without faces", {{block.face("top")}, {}}, 1395101},
      {"walls on a body of no reference", {{loose.face("top")}, {loose.face("front")}}, 1395146},
  };
  for (const Case& c : cases) {
    FEATURE_RECORD* r = Joined();
    SetWall(r, 1, c.walls[0]);
    SetWall(r, 2, c.walls[1]);
    EXPECT_EQ(STYBLD_apply(r, 1, 0, 0, nullptr), c.code) << c.what;
    EXPECT_EQ(FaceCount(block.kernel.body), 6) << c.what;
    EXPECT_EQ(FaceCount(loose.kernel.body), 6) << c.what;
    EXPECT_EQ(FREC_ask_bref(r), nullptr) << c.what;
    EXPECT_EQ(FREC_ask_feature_tag(r), 0) << c.what;
    // A wall without faces deletes like any other.
    EXPECT_EQ(CM_delete_frec(r), 0) << c.what;
    records.erase(std::find(records.begin(), records.end(), r));
  }
  // Created on walls of no body reference: no body to join, nothing left.
  STYBLD_data_s* d = LawTubeBlend(0, "5");
  const std::map<std::string, tag_t> loose_faces = fixtures::face_entities(loose.kernel);
  d->wall1_faces[0] = loose_faces.at("top");
  d->wall2_faces[0] = loose_faces.at("front");
  EXPECT_EQ(STYBLD_create_frec(d), 1395097);
  EXPECT_EQ(d->frec, nullptr);
  EXPECT_EQ(FaceCount(loose.kernel.body), 6);
}

// The bodies of the walls besides the first face's are the tools: listed
// once, in wall order, named by their meta feature once the update absorbs
// them; released (and their features queued) by an edit to another trim,
// found again when the trim goes back to 0; an undo restores them, and
// deleting the feature releases them.
TEST_F(JoinTest, OtherBodiesOfTheWallsAreTools) {
  Other(true);
  FEATURE_RECORD* r = Joined();
  BREF_add_frec_to_bref(block_bref, r);
  SetWall(r, 1, {block.face("top"), other.face("top"), block.face("top")});
  SetWall(r, 2, {block.face("front"), other.face("front")});
  STYBLD__update_tools(r);
  EXPECT_EQ(Tools(r), std::vector<BREF*>{other_bref});
  EXPECT_TRUE(FREC_ask_parms_of_frec(r)->is_a_meta_feature());

  // Absorbed as the update does it: a tool of the feature's body.
  BREF_set_meta_frec_of_bref(other_bref, r);
  ASSERT_EQ(ASSO_process_tool_body(r, other_bref, 1, 0, nullptr), 0);
  EXPECT_EQ(BREF_ask_top_bref_of_bref(other_bref, nullptr), block_bref);
  STYBLD__update_tools(r);
  EXPECT_EQ(Tools(r), std::vector<BREF*>{other_bref}) << "an absorbed body stays a tool";
  EXPECT_EQ(BREF_ask_meta_frec_of_bref(other_bref), r);

  int error = 0;
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(0, "trims", &error);
  ASSERT_EQ(error, 0);
  UPDATE_do_delete_no_update();
  SetTrim(r, 1);
  ASSERT_EQ(STYBLD_apply(r, 2, 0, 0, nullptr), 0);
  EXPECT_TRUE(Tools(r).empty());
  EXPECT_EQ(BREF_ask_meta_frec_of_bref(other_bref), nullptr);
  EXPECT_FALSE(BREF_is_bref_usedby_frec(other_bref, r));
  EXPECT_TRUE(UPDATE_is_object_logged(roots[1])) << "the released body's feature rebuilds";
  EXPECT_FALSE(UPDATE_is_object_logged(roots[0]));
  SetTrim(r, 0);
  STYBLD__update_tools(r);
  EXPECT_EQ(Tools(r), std::vector<BREF*>{other_bref});
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "trims"), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(mark, "trims"), 0);
  UPDATE_do_delete_no_update();
  EXPECT_EQ(Tools(r), std::vector<BREF*>{other_bref});
  EXPECT_EQ(BREF_ask_meta_frec_of_bref(other_bref), r);
  EXPECT_TRUE(BREF_is_bref_usedby_frec(other_bref, r));

  // A body this feature joined into its own (gone from the kernel) stays its tool.
  int doomed = other.kernel.body;
  ASSERT_EQ(VX_ENTITY_delete(1, &doomed), 0);
  STYBLD__update_tools(r);
  EXPECT_EQ(Tools(r), std::vector<BREF*>{other_bref});

  ASSERT_EQ(CM_delete_frec(r), 0);
  records.erase(std::find(records.begin(), records.end(), r));
  EXPECT_EQ(BREF_ask_meta_frec_of_bref(other_bref), nullptr);
  EXPECT_EQ(BREF_ask_top_bref_of_bref(other_bref, nullptr), other_bref);
}

// Where the walls end and what holds the round: the top's low y, the
// front's high z (millimetres), the body's face count, and whether the
// feature's tag holds one face of the body.
struct Joint {
  double top_from, front_to;
  int faces;
  bool round_in_body;
};

Joint JointOf(int body, FEATURE_RECORD* r) {
  const std::vector<double> top = PlaneFaceBox(body, 2, 40.0), front = PlaneFaceBox(body, 1, 0.0);
  Joint j{top.empty() ? -1 : top[1], front.empty() ? -1 : front[5], FaceCount(body), false};
  int n = 0, round_body = 0;
  Vorn::KernelArray<int> members;
  if (const int group = FREC_ask_feature_tag(r); group && VX_GROUP_ask_entities(group, &n, members.out()) == 0 && n == 1)
    j.round_in_body = VX_FACE_ask_body(members.get()[0], &round_body) == 0 && round_body == body;
  return j;
}

void ExpectJoint(int body, FEATURE_RECORD* r, double radius, const char* what) {
  const Joint j = JointOf(body, r);
  EXPECT_NEAR(j.top_from, radius, 0.01) << what;
  EXPECT_NEAR(j.front_to, 40.0 - radius, 0.01) << what;
  EXPECT_EQ(j.faces, 7) << what;
  EXPECT_TRUE(j.round_in_body) << what;
  EXPECT_EQ(fixtures::check_body(body), "") << what;
  EXPECT_EQ(FREC_ask_error(r), 0) << what;
}

// The update queue joins a trim-0 blend into its walls' body, and joins it
// again after an edit, each time from the walls as they were before the
// first join (the body's pristine snapshot): a larger tube radius moves the
// walls' ends out, a smaller one joins at its own size (walls ending at
// 3 mm); trim 1 makes a sheet of the feature's own and gives the block its
// unjoined faces back under their tags, and trim 0 again joins the blend and
// deletes that sheet; deleted, the blend leaves the block unjoined. An undo
// takes it all back.
TEST_F(JoinTest, UpdateFromTheQueueJoinsTheBlendAgain) {
  FEATURE_RECORD* r = Joined();
  BREF_add_frec_to_bref(block_bref, r);
  const int body = block.kernel.body;
  UPDATE_log_object_to_update(r);
  ASSERT_EQ(UPDATE_do_update(), 0);
  ExpectJoint(body, r, 5.0, "updated");
  EXPECT_EQ(FREC_ask_bref(r), block_bref);
  EXPECT_EQ(FREC_ask_tool_body(r), 0);

  const auto edit = [&](int trim, const char* radius) {
    Edit(r, trim, radius);
    return UPDATE_do_update();
  };
  int error = 0;
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(0, "edits", &error);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(edit(0, "8"), 0);
  ExpectJoint(body, r, 8.0, "tube radius 8");
  EXPECT_EQ(ASSO_ask_kv_tag_of_fref(block.face("top")), PlaneFace(body, 2, 40.0));

  ASSERT_EQ(edit(0, "3"), 0);
  ExpectJoint(body, r, 3.0, "tube radius 3");
  EXPECT_EQ(ASSO_ask_kv_tag_of_fref(block.face("top")), PlaneFace(body, 2, 40.0));

  ASSERT_EQ(edit(1, "8"), 0);
  const int sheet = FREC_ask_tool_body(r);
  int type = 0;
  ASSERT_EQ(VX_BODY_ask_type(sheet, &type), 0);
  EXPECT_EQ(type, VX_BODY_type_sheet_c);
  EXPECT_EQ(FREC_ask_feature_tag(r), 0);
  EXPECT_EQ(FaceCount(body), 6) << "the block as before the join";
  const struct {
    const char* name;
    int axis;
    double at, area;
  } faces[] = {{"top", 2, 40.0, 100 * 60}, {"front", 1, 0.0, 100 * 40}};
  for (const auto& f : faces) {
    const int face = PlaneFace(body, f.axis, f.at);
    EXPECT_EQ(ASSO_ask_kv_tag_of_fref(block.face(f.name)), face) << f.name;
    EXPECT_NEAR(Area(face), f.area, 1e-3) << f.name;
  }
  EXPECT_EQ(fixtures::check_body(body), "");

  ASSERT_EQ(edit(0, "8"), 0);
  ExpectJoint(body, r, 8.0, "trim 0 again");
  EXPECT_EQ(FREC_ask_tool_body(r), 0);
  logical alive = true;
  ASSERT_EQ(VX_ENTITY_is(sheet, &alive), 0);
  EXPECT_FALSE(alive) << "the sheet of trim 1 went";

  // Deleted, the blend leaves the block as before the join; an undo joins
  // it back.
  const UNDO_WB_mark_t del = UNDO_WB_set_mark(0, "delete", &error);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(CM_delete_frec(r), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(FaceCount(body), 6) << "the block as before the join";
  for (const auto& f : faces) {
    const int face = PlaneFace(body, f.axis, f.at);
    EXPECT_EQ(ASSO_ask_kv_tag_of_fref(block.face(f.name)), face) << f.name;
    EXPECT_NEAR(Area(face), f.area, 1e-3) << f.name;
  }
  EXPECT_EQ(fixtures::check_body(body), "");
  ASSERT_EQ(UNDO_WB_undo_to_mark(del, "delete"), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(del, "delete"), 0);
  ExpectJoint(body, r, 8.0, "delete undone");

  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "edits"), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(mark, "edits"), 0);
  ExpectJoint(body, r, 5.0, "undone");
}

// Every kernel call of a trim-0 update failing in turn: a code, with part
// and kernel as they were.
TEST_F(JoinTest, EveryKernelCallOfTheJoinMayFail) {
  FEATURE_RECORD* r = Joined();
  EXPECT_GT(fixtures::fail_each_kernel_call([&] { return STYBLD_apply(r, 1, 0, 0, nullptr); }), 0);
}

// The same through the update queue, which rolls a refused join back: the
// first join, the join again at a larger tube radius, and the join from
// trim 1 that deletes the feature's sheet.
TEST_F(JoinTest, EveryKernelCallOfTheQueuedJoinMayFail) {
  FEATURE_RECORD* r = Joined();
  BREF_add_frec_to_bref(block_bref, r);
  const auto update = [&] {
    UPDATE_log_object_to_update(r);
    return UPDATE_do_update();
  };
  EXPECT_GT(fixtures::fail_each_kernel_call(update), 0);
  ExpectJoint(block.kernel.body, r, 5.0, "joined");
  Edit(r, 0, "8");
  UPDATE_do_delete_no_update();
  EXPECT_GT(fixtures::fail_each_kernel_call(update), 0);
  ExpectJoint(block.kernel.body, r, 8.0, "joined again");
  Edit(r, 1, "8");
  ASSERT_EQ(UPDATE_do_update(), 0);
  Edit(r, 0, "8");
  UPDATE_do_delete_no_update();
  EXPECT_GT(fixtures::fail_each_kernel_call(update), 0);
  ExpectJoint(block.kernel.body, r, 8.0, "joined from trim 1");
}

// The joined blend and a feature with a tool saved and read back in a fresh
// process.
TEST_F(JoinTest, SavedAndReadBack) {
  Other(true);
  FEATURE_RECORD* meta = Joined();
  SetWall(meta, 1, {block.face("top")});
  SetWall(meta, 2, {other.face("front")});
  BREF_add_frec_to_bref(block_bref, meta);
  STYBLD__update_tools(meta);
  BREF_set_meta_frec_of_bref(other_bref, meta);
  ASSERT_EQ(ASSO_process_tool_body(meta, other_bref, 1, 0, nullptr), 0);
  STYBLD_data_s* d = LawTubeBlend(0, "5");
  ASSERT_EQ(STYBLD_create_frec(d), 0);
  records.push_back(d->frec);
  const std::string path = fixtures::temp_part_path("stybld_join");
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  EXPECT_EQ(fixtures::run_tests_in_second_process("StyledBlendJoinReadBack.*", "STYBLD_JOIN_PART", path, false), 0);
  std::remove(path.c_str());
}

// A trim-0 blend joined through the queue, saved: the file keeps the
// walls' body as it was before the join, so that read back in another
// session a smaller tube radius joins at its own size
// (StyledBlendJoinReadBack.SmallerRadiusJoins).
TEST_F(JoinTest, JoinedSavedAndReadBack) {
  FEATURE_RECORD* r = Joined();
  BREF_add_frec_to_bref(block_bref, r);
  UPDATE_log_object_to_update(r);
  ASSERT_EQ(UPDATE_do_update(), 0);
  ExpectJoint(block.kernel.body, r, 5.0, "joined");
  const std::string path = fixtures::temp_part_path("stybld_joined");
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  EXPECT_EQ(fixtures::run_tests_in_second_process("StyledBlendJoinReadBack.SmallerRadiusJoins", "STYBLD_JOINED_PART",
                                                  path, false),
            0);
  std::remove(path.c_str());
}

// Read back, radius 3 joins with the walls ending at 3 mm, and an undo
// gives the read join back.
TEST(StyledBlendJoinReadBack, SmallerRadiusJoins) {
  const char* path = std::getenv("STYBLD_JOINED_PART");
  if (!path) GTEST_SKIP() << "run by JoinTest.JoinedSavedAndReadBack";
  STYBLD_init_method();
  fixtures::SavedFeature saved = fixtures::read_saved_feature(path, Vorn::STYBLD_feature_parmsClassId);
  ASSERT_NE(saved.feature, nullptr);
  FEATURE_RECORD* r = saved.feature;
  BREF* bref = FREC_ask_bref(r);
  ASSERT_NE(bref, nullptr);
  const int body = BREF_ask_kvtag_of_bref(bref);
  ExpectJoint(body, r, 5.0, "read");
  int error = 0;
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(0, "smaller", &error);
  ASSERT_EQ(error, 0);
  auto* e = static_cast<STYBLD_data_s*>(SM_calloc(1, sizeof(STYBLD_data_s)));
  e->dialog = static_cast<STYBLD_data_ui_t*>(SM_calloc(1, sizeof(STYBLD_data_ui_t)));
  STYBLD__init_data(e, true);
  EXPECT_EQ(STYBLD_read_parms(r, e), 0);
  e->dialog->trim = 0;
  for (int slot : {0, 1}) {
    std::strcpy(e->dialog->laws.law_start_text[slot], "3");
    std::strcpy(e->dialog->laws.law_end_text[slot], "3");
    std::strcpy(e->dialog->laws.law_peak_text[slot], "3");
  }
  EXPECT_EQ(STYBLD_edit_frec(e), 0);
  STYBLD__clean_data(e, 1);
  SM_free(e->dialog);
  SM_free(e);
  ASSERT_EQ(UPDATE_do_update(), 0);
  ExpectJoint(body, r, 3.0, "radius 3");
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "smaller"), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(mark, "smaller"), 0);
  ExpectJoint(body, r, 5.0, "undone");
}

TEST(StyledBlendJoinReadBack, BodyAndToolsCameBack) {
  const char* path = std::getenv("STYBLD_JOIN_PART");
  if (!path) GTEST_SKIP() << "run by JoinTest.SavedAndReadBack";
  STYBLD_init_method();
  OM_file_t* file = nullptr;
  ASSERT_EQ(OM_read_file(path, &file), 0);
  std::vector<FEATURE_RECORD*> blends;
  for (OM_object_t* o : Vorn::OM::FileObjects(file))
    if (OM_is_subclass(OM_ask_object_class(o), Vorn::FEATURE_RECORDClassId))
      if (Vorn::FEATURE_PARMS* p = FREC_ask_parms_of_frec(static_cast<FEATURE_RECORD*>(o));
          p && OM_is_subclass(p->GetClassId(), Vorn::STYBLD_feature_parmsClassId))
        blends.push_back(static_cast<FEATURE_RECORD*>(o));
  ASSERT_EQ(blends.size(), 2u);
  FEATURE_RECORD* joined = Tools(blends[0]).empty() ? blends[0] : blends[1];
  FEATURE_RECORD* meta = joined == blends[0] ? blends[1] : blends[0];
  BREF* bref = FREC_ask_bref(joined);
  ASSERT_NE(bref, nullptr);
  EXPECT_EQ(FREC_ask_bref(meta), bref);
  const int body = BREF_ask_kvtag_of_bref(bref);
  EXPECT_EQ(FaceCount(body), 7) << "the block with its round";
  const int group = FREC_ask_feature_tag(joined);
  ASSERT_NE(group, 0);
  std::vector<BREF*> tools = Tools(meta);
  ASSERT_EQ(tools.size(), 1u);
  EXPECT_EQ(BREF_ask_meta_frec_of_bref(tools[0]), meta);
  EXPECT_EQ(BREF_ask_top_bref_of_bref(tools[0], nullptr), bref);
  EXPECT_TRUE(BREF_is_bref_usedby_frec(tools[0], meta));
}

}  // namespace stybld_join_test
