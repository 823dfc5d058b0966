// Composite developable records: initial values, ownership of bodies
// through copies and moves, growth of branches, room for new components,
// edge searches, boundary units and planar component sheets.

#include <gtest/gtest.h>

#include <cmath>

#include "datum_fixtures.h"
#include "developable_checks.h"
#include "sheets/developable/fit_dev_cd.h"
#include "vxengine/vx_platform.h"

namespace {

// Exercises the composite developable record and its parts mostly without building a full sheet.
// One thread is ownership: a body passes into a record, out of it or between component records,
// and the entity count shows that each is deleted once. Another is the bookkeeping of branches,
// where room for a new component is found from the tag of its attachment edge. The last converts a
// planar boundary between part and kernel units and makes a sheet from it. Bodies made by the
// helper belong to the test until a record takes them.
class DevCd : public fixtures::MillimetrePart {
 protected:
  int PlaneSheet() {
    const double box[4] = {0, 0, 0.1, 0.06};
    const LSFIT_simple_developable_geom_s g = devtest::record(2, 0, 0, box);
    tag_t sheet = 0;
    // EXPECT is used because gtest's ASSERT macros can only return from void functions.
    EXPECT_EQ(FIT_DEV_cre_sheet_from_simple_developable_geom(&g, &sheet), 0);
    return static_cast<int>(sheet);
  }
};

TEST_F(DevCd, InitialValuesAndBodyOwnership) {
  FIT_DEV_composite_developable_s* cd = nullptr;
  FIT_DEV_allo_cd(4, &cd);
  ASSERT_NE(cd, nullptr);
  EXPECT_EQ(cd->n_branch_slots, 4);
  EXPECT_EQ(cd->n_branches, 0);
  // The slots exist from the start, but a branch is allocated only when a component needs it.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(cd->branches[i], nullptr);
  EXPECT_NEAR(cd->tols[0], 0.0254, 1e-15);  // millimetre part
  EXPECT_EQ(cd->tols[1], 0.5);
  EXPECT_EQ(cd->anchor.face_label_index, 1);
  EXPECT_EQ(cd->anchor.edge_labels[0], -1);
  // Edge labels are preset for the whole array as -1 - i, so position 29 holds -30.
  EXPECT_EQ(cd->anchor.edge_labels[29], -30);
  EXPECT_EQ(cd->all_tangent, 1);
  EXPECT_EQ(cd->no_negative_fold, 1);
  // Counted before the body is made, so the equality after the free shows that the body went with
  // the record.
  const int entities = VXP_entity_count();
  tag_t body = static_cast<tag_t>(PlaneSheet());
  // The record takes the body over: the caller's tag is zeroed and the face count is brought up to
  // date.
  FIT_DEV_set_sheet_body_of_cd(&body, cd);
  EXPECT_EQ(body, 0u);
  EXPECT_EQ(cd->n_faces, 1);
  // Ownership goes back to the caller and the record is left with no body. Unless the body is set
  // again or deleted, nothing will release it.
  const tag_t taken = FIT_DEV_get_sheet_body_of_cd(cd);
  EXPECT_NE(taken, 0u);
  EXPECT_EQ(cd->sheet_body, 0u);
  tag_t back = taken;
  FIT_DEV_set_sheet_body_of_cd(&back, cd);
  FIT_DEV_free_cd(&cd);  // deletes the body it owns
  EXPECT_EQ(cd, nullptr);
  EXPECT_EQ(VXP_entity_count(), entities);
  FIT_DEV_free_cd(&cd);  // null: nothing
}

TEST_F(DevCd, ShallowCopiesMoveBodiesDeepCopiesDuplicate) {
  const int entities = VXP_entity_count();
  FIT_DEV_composite_developable_comp_s a, b, c;
  FIT_DEV_init_cd_comp(&a);
  FIT_DEV_init_cd_comp(&b);
  FIT_DEV_init_cd_comp(&c);
  EXPECT_EQ(a.branch_index, -1);
  EXPECT_EQ(a.edge_labels[3], -4);
  a.sheet_body = static_cast<tag_t>(PlaneSheet());
  a.fold_angle = 12.5;
  // With true the body is duplicated, so a and b own different bodies and each must be freed.
  FIT_DEV_copy_cd_comp(true, &a, &b);
  EXPECT_NE(a.sheet_body, 0u);
  EXPECT_NE(b.sheet_body, 0u);
  EXPECT_NE(a.sheet_body, b.sheet_body);
  EXPECT_EQ(b.fold_angle, 12.5);
  // With false the body moves and the source tag becomes zero, which keeps a single owner for it.
  FIT_DEV_copy_cd_comp(false, &a, &c);
  EXPECT_EQ(a.sheet_body, 0u);
  EXPECT_NE(c.sheet_body, 0u);
  FIT_DEV_free_cd_comp_2(&b);
  FIT_DEV_free_cd_comp_2(&c);
  EXPECT_EQ(b.sheet_body, 0u);
  // Freeing a component also restores its initial values: the copied fold angle of 12.5 is back at
  // 0.
  EXPECT_EQ(c.fold_angle, 0.0);
  EXPECT_EQ(VXP_entity_count(), entities);
}

TEST_F(DevCd, RoomForComponentsGrowsBranchesAndFindsEdges) {
  FIT_DEV_composite_developable_s* cd = nullptr;
  FIT_DEV_allo_cd(4, &cd);
  cd->anchor.n_edges = 4;
  // These tags belong to no kernel body; the searches below only have to match them against the
  // tags stored in the record.
  for (int i = 0; i < 4; ++i) cd->anchor.edges[i] = static_cast<tag_t>(101 + i);
  int branch = 0, comp = 0;
  // Tag 102 is at position 1 of the anchor, so its branch goes into slot 1 although it is the
  // first branch made.
  ASSERT_EQ(FIT_DEV_make_space_for_a_new_comp(102, cd, &branch, &comp), 0);
  EXPECT_EQ(branch, 1);
  EXPECT_EQ(comp, 0);
  EXPECT_EQ(cd->n_branches, 1);
  FIT_DEV_composite_developable_branch_s* b = cd->branches[1];
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->att_edge, 102u);
  EXPECT_EQ(b->n_comps_alloc, 10);
  EXPECT_EQ(b->last_face_label_index, -1);
  // A component on that edge with edges of its own; room after it.
  b->n_comps = 1;
  // The edges and the fold angle set here are read again after the branch has grown, to show that
  // growth keeps the contents.
  b->comps[0].n_edges = 3;
  b->comps[0].edges[0] = 201, b->comps[0].edges[1] = 202, b->comps[0].edges[2] = 203;
  b->comps[0].fold_angle = 7;
  // Tag 203 belongs to component 0 of branch 1, so the new component goes into the same branch at
  // the next index.
  ASSERT_EQ(FIT_DEV_make_space_for_a_new_comp(203, cd, &branch, &comp), 0);
  EXPECT_EQ(branch, 1);
  EXPECT_EQ(comp, 1);
  EXPECT_EQ(b->n_comps_alloc, 10);
  // At one slot more than the count the branch grows by 10, keeping what it
  // holds.
  b->n_comps = 9;
  b->comps[8].n_edges = 1;
  b->comps[8].edges[0] = 299;
  // Nine of ten slots are in use. Index 9 would still fit, yet the branch already grows to 20.
  ASSERT_EQ(FIT_DEV_make_space_for_a_new_comp(299, cd, &branch, &comp), 0);
  EXPECT_EQ(comp, 9);
  EXPECT_EQ(b->n_comps_alloc, 20);
  // b was fetched before the growth and is still used, so the branch record must stay at its
  // address while its component array grows.
  EXPECT_EQ(b->comps[0].fold_angle, 7.0);
  EXPECT_EQ(b->comps[0].edges[2], 203u);
  // Index 15 lies in the added part, which must hold the same initial values as the first ten.
  EXPECT_EQ(b->comps[15].branch_index, -1);
  EXPECT_EQ(b->comps[15].edge_labels[0], -1);
  // Searches.
  int c = 0, position = 0;
  // Starts as the opposite of the expected answer, so the search has to write it.
  bool inAnchor = true;
  EXPECT_TRUE(FIT_DEV_ask_is_edge_in_cd(202, cd, &branch, &c, &inAnchor, &position));
  EXPECT_EQ(branch, 1);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(position, 1);
  EXPECT_FALSE(inAnchor);
  // An edge of the anchor is reported with branch -1, and its position alone identifies it: 104 is
  // at index 3.
  EXPECT_TRUE(FIT_DEV_ask_is_edge_in_cd(104, cd, &branch, &c, &inAnchor, &position));
  EXPECT_TRUE(inAnchor);
  EXPECT_EQ(branch, -1);
  EXPECT_EQ(position, 3);
  EXPECT_FALSE(FIT_DEV_ask_is_edge_in_cd(555, cd, &branch, &c, &inAnchor, &position));
  EXPECT_EQ(position, -1);
  EXPECT_EQ(FIT_DEV_ask_branch_index(103, &cd->anchor), 2);
  // Indices of -1 select the anchor, as in the edge search, and a null record gives 0.
  EXPECT_EQ(FIT_DEV_get_convexity_sign_of_cd_comp(cd, -1, -1), 1);
  EXPECT_EQ(FIT_DEV_get_convexity_sign_of_cd_comp(nullptr, 0, 0), 0);
  const int from = ERROR_ask_log_count();
  // An edge found neither in the anchor nor in a component gives status 1 and branch -1, and the
  // reason is logged.
  EXPECT_EQ(FIT_DEV_make_space_for_a_new_comp(555, cd, &branch, &comp), 1);
  EXPECT_EQ(branch, -1);
  EXPECT_TRUE(devtest::logged_since(from, "The attachment edge is not in the composite developable."));
  EXPECT_EQ(FIT_DEV_make_space_for_a_new_comp(102, nullptr, &branch, &comp), 1);
  FIT_DEV_free_cd(&cd);
}

TEST_F(DevCd, BoundaryUnitsAndPlanarComponentSheets) {
  FIT_DEV_boundary_of_cd_planar_comp_s b;
  FIT_DEV_init_boundary_of_cd_planar_comp(&b);
  EXPECT_EQ(b.units, 'u');
  b.kind = 1;
  b.side_lengths[0] = 30;
  b.side_angles[0] = 45;
  b.fold_angle = 10;
  b.csys.m[12] = 5;
  b.uv_box[2] = 60;
  b.n_points = 4;
  const Vorn::Math::Point3 corners[4] = {{0, 0, 0}, {0, 60, 0}, {30, 60, 0}, {30, 0, 0}};
  for (int i = 0; i < 4; ++i) b.points[i] = corners[i];
  FIT_DEV_boundary_of_cd_planar_comp_s same = b;
  FIT_DEV_convert_units_of_boundary_of_cd_planar_comp('u', &same);  // already there
  EXPECT_EQ(same.side_lengths[0], 30.0);
  FIT_DEV_boundary_of_cd_planar_comp_s k = b;
  // 'p' stands for metres and radians, 'u' for part units and degrees: 30 becomes 0.03 and 45
  // degrees becomes pi / 4.
  FIT_DEV_convert_units_of_boundary_of_cd_planar_comp('p', &k);
  EXPECT_EQ(k.units, 'p');
  EXPECT_NEAR(k.side_lengths[0], 0.03, 1e-15);
  EXPECT_NEAR(k.side_angles[0], devtest::kPi / 4, 1e-15);
  EXPECT_NEAR(k.points[2].y, 0.06, 1e-15);
  EXPECT_NEAR(k.csys.m[12], 0.005, 1e-15);
  EXPECT_EQ(k.csys.m[0], 1.0);  // axes untouched
  FIT_DEV_boundary_of_cd_planar_comp_s r = k;
  FIT_DEV_convert_units_of_boundary_of_cd_planar_comp('u', &r);
  EXPECT_NEAR(r.fold_angle, 10.0, 1e-12);
  EXPECT_NEAR(r.uv_box[2], 60.0, 1e-12);
  EXPECT_EQ(devtest::raised_text([&] { FIT_DEV_convert_units_of_boundary_of_cd_planar_comp('x', &r); }),
            "Unrecognizable units request.");
  // The sheet of the boundary's corners, placed by the plane's basis.
  const double box[4] = {0, 0, 0.03, 0.06};
  const LSFIT_simple_developable_geom_s plane = devtest::record(2, 0, 0, box);
  tag_t sheet = 0;
  // The boundary is passed in its 'p' form, to match the plane record, which is in metres.
  ASSERT_EQ(FIT_DEV_cre_bounded_plane_of_cd_comp(&plane, &k, &sheet), 0);
  ASSERT_NE(sheet, 0u);
  const auto vertices = devtest::vertices_of(static_cast<int>(sheet));
  EXPECT_EQ(vertices.size(), 4u);
  // Corners are offsets from the plane's origin, so the corner (30, 60) lands at (40, 80, 30) mm.
  const double far[3] = {0.01 + 0.03, 0.02 + 0.06, 0.03};
  EXPECT_TRUE(devtest::has_vertex_at(vertices, far, 1e-9));
  // The new sheet belongs to the caller, so it is deleted here.
  const int entity = static_cast<int>(sheet);
  VX_ENTITY_delete(1, &entity);
  k.n_points = 31;
  const int from = ERROR_ask_log_count();
  // sheet still holds the tag of the deleted body, so the zero afterwards shows that a refused
  // call clears the output.
  EXPECT_EQ(FIT_DEV_cre_bounded_plane_of_cd_comp(&plane, &k, &sheet), 1);
  EXPECT_EQ(sheet, 0u);
  EXPECT_TRUE(devtest::logged_since(from, "The array length is beyond acceptable upper bound."));
}

}  // namespace
