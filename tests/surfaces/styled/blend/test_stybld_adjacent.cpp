// Adjacent styled blends: the trim-edge records on a small fixture (the
// block's top and front faces as walls, a chamfer-like adjacent blend face
// ending on the common edge), the settings taken over and the compatibility
// of two adjacent blends.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundry/memory.h"
#include "reckon/curve.h"
#include "stybld_fixture.h"
#include "surfaces/styled/blend/stybld_adjacent.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace stybld_adjacent_test {

using stybld_test::BilinearSheet;
using stybld_test::BlendPart;
using stybld_test::EdgeAtX;


int FirstFace(int body) {
  int n = 0;
  Vorn::KernelArray<int> faces;
  EXPECT_EQ(VX_BODY_ask_faces(body, &n, faces.out()), 0);
  return n > 0 ? faces.get()[0] : 0;
}

// A working record of the adjacent blend, owned by the record it is put in.
STYBLD_data_s* NewAdjacent() {
  auto* d = static_cast<STYBLD_data_s*>(SM_calloc(1, sizeof(STYBLD_data_s)));
  d->dialog = static_cast<STYBLD_data_ui_t*>(SM_calloc(1, sizeof(STYBLD_data_ui_t)));
  STYBLD__init_data(d, true);
  return d;
}

class AdjacentTest : public BlendPart {
 protected:
  int SheetOf(const char* face) {
    Block();
    int sheet = 0;
    const int f = block.kernel.face(face);
    EXPECT_EQ(VX_FACE_make_sheet_body(1, &f, &sheet), 0);
    return sheet;
  }

  // This blend between top (wall 1) and front (wall 2); the adjacent blend at
  // the start end takes them the other way round and ends at x = 50 on the
  // common edge.
  STYBLD_data_s* Fixture() {
    STYBLD_data_s* d = Data();
    d->wall1_sheet = static_cast<uint32_t>(SheetOf("top"));
    d->wall2_sheet = static_cast<uint32_t>(SheetOf("front"));
    STYBLD_data_s* a = NewAdjacent();
    a->wall1_sheet = static_cast<uint32_t>(SheetOf("front"));
    a->wall2_sheet = static_cast<uint32_t>(SheetOf("top"));
    d->start_adjacent_data = a;
    const double corners[4][3] = {{0, 5, 40}, {50, 5, 40}, {0, 0, 35}, {50, 0, 35}};
    adjacent_sheet.reset(BilinearSheet(corners));
    d->start_adjacent.blend_face = static_cast<uint32_t>(FirstFace(adjacent_sheet.get()));
    d->start_adjacent.edge = static_cast<uint32_t>(EdgeAtX(adjacent_sheet.get(), 50));
    d->start_adjacent.edge_at_start = 0;
    d->start_adjacent.transition = 0.0;
    return d;
  }

  void TearDown() override {
    adjacent_sheet.reset();
    BlendPart::TearDown();
  }

  Vorn::ScratchEntity adjacent_sheet;
};

void ExpectPoint(const double* p, double x, double y, double z) {
  EXPECT_NEAR(p[0], x, 1e-7);
  EXPECT_NEAR(p[1], y, 1e-7);
  EXPECT_NEAR(p[2], z, 1e-7);
}

TEST_F(AdjacentTest, WithoutAdjacentEdgesNothingIsDoneOrChanged) {
  STYBLD_data_s* d = Data();
  d->dialog->continuity[0] = 2;
  d->dialog->min_radius_mode = 1;
  d->dialog->both_walls = 1;
  std::vector<unsigned char> before(reinterpret_cast<unsigned char*>(d),
                                    reinterpret_cast<unsigned char*>(d) + sizeof(*d));
  STYBLD_data_ui_t dialog_before = *d->dialog;
  EXPECT_EQ(STYBLD_set_trim_edge_to_walls(d, 1), 0);
  EXPECT_EQ(STYBLD_set_trim_edge_to_walls(d, 0), 0);
  EXPECT_EQ(STYBLD_set_trim_edge_to_curves(d, 1), 0);
  EXPECT_EQ(STYBLD_set_compatible_by_adjacent(d), 0);
  EXPECT_EQ(STYBLD_check_adjacent_compatibility(d), 0);
  EXPECT_EQ(STYBLD__check_adjacent_blends(d), 0);
  EXPECT_EQ(std::memcmp(before.data(), d, sizeof(*d)), 0);
  EXPECT_EQ(std::memcmp(&dialog_before, d->dialog, sizeof(dialog_before)), 0);
}

TEST_F(AdjacentTest, TrimEdgesFindTheWallsOfBothBlendsAndTheFaceDerivatives) {
  STYBLD_data_s* d = Fixture();
  ASSERT_EQ(STYBLD_set_trim_edge_to_walls(d, 1), 0);
  const STYBLD_trim_edge_s* t = d->start_adjacent.trim_edge;
  EXPECT_NE(t[0].u_end, t[1].u_end);
  // Each end point of the common edge: on the top wall (this blend's wall 1,
  // the adjacent blend's wall 2) or on the front wall (the other way round).
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const bool on_top = t[i].u_end == 1;
    if (on_top) {
      ExpectPoint(t[i].face_point, 50, 5, 40);
      ExpectPoint(t[i].wall_point.normal, 0, 0, 1);
    } else {
      ExpectPoint(t[i].face_point, 50, 0, 35);
      ExpectPoint(t[i].wall_point.normal, 0, -1, 0);
    }
    EXPECT_EQ(t[i].wall, on_top ? 1 : 2);
    EXPECT_EQ(t[i].adj_wall, on_top ? 2 : 1);
    ExpectPoint(t[i].wall_point.point, t[i].face_point[0], t[i].face_point[1], t[i].face_point[2]);
    ExpectPoint(t[i].adj_wall_point.point, t[i].face_point[0], t[i].face_point[1], t[i].face_point[2]);
    // Along the adjacent face away from the common edge, which lies at its
    // far end: the derivative is turned round.
    ExpectPoint(t[i].face_d1, -50, 0, 0);
    ExpectPoint(t[i].face_d2, 0, 0, 0);
  }
  // Crosswise walls: the continuity settings are taken crosswise.
  STYBLD_data_s* a = d->start_adjacent_data;
  a->dialog->continuity[0] = 2;
  a->dialog->continuity[1] = 1;
  EXPECT_EQ(STYBLD__check_adjacent_blends(d), 0);
  EXPECT_EQ(d->dialog->continuity[0], 1);
  EXPECT_EQ(d->dialog->continuity[1], 2);
}

TEST_F(AdjacentTest, TransitionMovesTheSectionAlongTheAdjacentFace) {
  STYBLD_data_s* d = Fixture();
  d->start_adjacent.transition = 0.25;
  ASSERT_EQ(STYBLD_set_trim_edge_to_walls(d, 1), 0);
  // The common edge at the adjacent face's far end: 25 % back from it.
  EXPECT_NEAR(d->start_adjacent.trim_edge[0].face_point[0], 37.5, 1e-7);
  EXPECT_NEAR(d->start_adjacent.trim_edge[1].face_point[0], 37.5, 1e-7);
}

TEST_F(AdjacentTest, CurveParametersOfBothBlends) {
  STYBLD_data_s* d = Fixture();
  const double a[3] = {0, 2.5, 37.5}, b[3] = {100, 2.5, 37.5}, c[3] = {50, 2.5, 0}, e[3] = {50, 2.5, 100};
  d->ext_center_crv = EVC_create_line(a, b);
  d->start_adjacent_data->ext_center_crv = EVC_create_line(c, e);
  d->start_adjacent_data->spine_crv = EVC_create_line(a, b);
  ASSERT_EQ(STYBLD_set_trim_edge_to_curves(d, 1), 0);
  for (const STYBLD_trim_edge_s& t : d->start_adjacent.trim_edge) {
    EXPECT_NEAR(t.center_param, 0.5, 1e-9);
    EXPECT_NEAR(t.adj_spine_param, 0.5, 1e-9);
    EXPECT_NEAR(t.adj_center_param, t.u_end == 1 ? 0.40 : 0.35, 1e-9);  // z / 100 of the end point
  }
}

TEST_F(AdjacentTest, FailuresAnswerMinusTwoAndTheCheckAnswersIncompatible) {
  STYBLD_data_s* d = Fixture();
  const uint32_t sheet = d->start_adjacent_data->wall2_sheet;
  d->start_adjacent_data->wall2_sheet = 0;  // the adjacent blend has no second wall
  EXPECT_EQ(STYBLD_set_trim_edge_to_walls(d, 1), -2);
  EXPECT_EQ(STYBLD__check_adjacent_blends(d), STYBLD_ERR_adjacent_incompatible);
  d->start_adjacent_data->wall2_sheet = sheet;
  const uint32_t edge = d->start_adjacent.edge;
  d->start_adjacent.trim_edge[0].u_end = d->start_adjacent.trim_edge[1].u_end = 0;
  d->start_adjacent.edge = d->start_adjacent.blend_face;  // not an edge
  EXPECT_EQ(STYBLD_set_trim_edge_to_walls(d, 1), -2);
  d->start_adjacent.edge = edge;
  EXPECT_EQ(STYBLD_set_trim_edge_to_walls(d, 1), 0);
}

// The settings taken over from the adjacent blends.
struct Transfer {
  const char* name;
  bool both;                 // an adjacent blend at each end
  int wall, adj_wall;        // record 0 of the start end
  int mode_a, mode_b;        // minimum-radius modes of the adjacent blends
  int option_a, option_b;    // their shape control options
  int own_mode;              // this blend's minimum-radius mode
  int mode, shape;           // expected
  int continuity[2];         // expected, from the start blend's (1, 2)
};

class TransferTest : public AdjacentTest, public testing::WithParamInterface<Transfer> {};

TEST_P(TransferTest, SettingsFollowTheAdjacentBlends) {
  const Transfer& c = GetParam();
  STYBLD_data_s* d = Data();
  d->start_adjacent.edge = 1;
  d->start_adjacent.trim_edge[0].wall = c.wall;
  d->start_adjacent.trim_edge[0].adj_wall = c.adj_wall;
  d->start_adjacent_data = NewAdjacent();
  STYBLD_data_ui_t* a = d->start_adjacent_data->dialog;
  a->continuity[0] = 1;
  a->continuity[1] = 2;
  a->min_radius_mode = c.mode_a;
  a->min_radius = 7.5;
  std::strcpy(a->min_radius_text, "7.5");
  a->shape_control_option = c.option_a;
  if (c.both) {
    d->end_adjacent.edge = 2;
    d->end_adjacent_data = NewAdjacent();
    d->end_adjacent_data->dialog->min_radius_mode = c.mode_b;
    d->end_adjacent_data->dialog->shape_control_option = c.option_b;
  }
  d->dialog->both_walls = 1;
  d->dialog->min_radius_mode = c.own_mode;
  d->dialog->shape_control = d->dialog->shape_control_option = 3;
  ASSERT_EQ(STYBLD_set_compatible_by_adjacent(d), 0);
  EXPECT_EQ(d->dialog->both_walls, 0);
  EXPECT_EQ(d->dialog->continuity[0], c.continuity[0]);
  EXPECT_EQ(d->dialog->continuity[1], c.continuity[1]);
  EXPECT_EQ(d->dialog->min_radius_mode, c.mode);
  EXPECT_EQ(d->dialog->shape_control, c.shape);
  EXPECT_EQ(d->dialog->shape_control_option, c.shape);
  if (!c.both && c.own_mode != 0) {
    EXPECT_DOUBLE_EQ(d->dialog->min_radius, 7.5);
    EXPECT_STREQ(d->dialog->min_radius_text, "7.5");
  }
}

INSTANTIATE_TEST_SUITE_P(Table, TransferTest,
                         testing::Values(Transfer{"same_walls", true, 1, 1, 2, 2, 4, 4, 0, 2, 2, {1, 2}},
                                         Transfer{"crosswise", true, 1, 2, 2, 2, 4, 4, 0, 2, 2, {2, 1}},
                                         Transfer{"modes_differ", true, 1, 1, 1, 2, 4, 4, 0, 0, 4, {1, 2}},
                                         Transfer{"both_off", true, 1, 1, 0, 0, 4, 4, 1, 0, 4, {1, 2}},
                                         Transfer{"one_option_2", true, 2, 2, 1, 0, 4, 2, 0, 0, 2, {1, 2}},
                                         Transfer{"single_own_mode", false, 1, 1, 2, 0, 4, 4, 1, 2, 3, {1, 2}},
                                         Transfer{"single_no_mode", false, 2, 1, 2, 0, 4, 4, 0, 0, 3, {2, 1}}),
                         [](const testing::TestParamInfo<Transfer>& i) { return std::string(i.param.name); });

TEST_F(AdjacentTest, SettingsTransferNeedsTheActiveAdjacentRecord) {
  STYBLD_data_s* d = Data();
  d->end_adjacent.edge = 3;
  EXPECT_EQ(STYBLD_set_compatible_by_adjacent(d), -2);
}

// The compatibility of the two adjacent blends.
struct Compat {
  const char* name;
  int s_wall, s_adj, e_wall, e_adj;  // record 0 of the start and of the end end
  int a[2], b[2];                    // continuity of the start and of the end blend
  int mode_a, mode_b, option_a, option_b;
  int code;
};

class CompatTest : public AdjacentTest, public testing::WithParamInterface<Compat> {};

TEST_P(CompatTest, Answer) {
  const Compat& c = GetParam();
  STYBLD_data_s* d = Data();
  d->start_adjacent.edge = 1;
  d->end_adjacent.edge = 2;
  d->start_adjacent.trim_edge[0].wall = c.s_wall;
  d->start_adjacent.trim_edge[0].adj_wall = c.s_adj;
  d->end_adjacent.trim_edge[0].wall = c.e_wall;
  d->end_adjacent.trim_edge[0].adj_wall = c.e_adj;
  d->start_adjacent_data = NewAdjacent();
  d->end_adjacent_data = NewAdjacent();
  STYBLD_data_ui_t* A = d->start_adjacent_data->dialog;
  STYBLD_data_ui_t* B = d->end_adjacent_data->dialog;
  for (int i = 0; i < 2; ++i) A->continuity[i] = c.a[i], B->continuity[i] = c.b[i];
  A->min_radius_mode = c.mode_a;
  B->min_radius_mode = c.mode_b;
  A->shape_control_option = c.option_a;
  B->shape_control_option = c.option_b;
  EXPECT_EQ(STYBLD_check_adjacent_compatibility(d), c.code);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CompatTest,
    testing::Values(Compat{"agree", 1, 1, 1, 1, {1, 2}, {1, 2}, 0, 0, 4, 4, 0},
                    Compat{"first_wall_differs", 1, 1, 1, 1, {0, 2}, {1, 2}, 0, 0, 4, 4, 1395178},
                    Compat{"second_wall_differs", 1, 1, 1, 1, {1, 2}, {1, 0}, 0, 0, 4, 4, 1395179},
                    Compat{"crosswise_agree", 1, 2, 1, 1, {1, 2}, {2, 1}, 0, 0, 4, 4, 0},
                    Compat{"end_on_other_wall", 1, 1, 2, 1, {1, 2}, {2, 1}, 0, 0, 4, 4, 0},
                    Compat{"end_on_other_wall_straight", 1, 1, 2, 1, {1, 2}, {1, 2}, 0, 0, 4, 4, 1395178},
                    Compat{"shape_controls_differ", 1, 1, 1, 1, {1, 1}, {1, 1}, 0, 0, 4, 2, 1395181},
                    Compat{"shape_differ_in_min_radius", 1, 1, 1, 1, {1, 1}, {1, 1}, 1, 0, 4, 2, 0},
                    Compat{"first_reported_only", 1, 1, 1, 1, {0, 0}, {1, 1}, 0, 0, 4, 2, 1395178}),
    [](const testing::TestParamInfo<Compat>& i) { return std::string(i.param.name); });

}  // namespace stybld_adjacent_test
