// A composite developable read back from a labelled body: an anchor plate
// with a branch of two planar components sewn in a chain; label lookups;
// the motion of an unmoved anchor; kernel failures in turn.

#include <gtest/gtest.h>

#include <cmath>

#include "curve_samples/optcrv_utils_sheets.h"
#include "datum_fixtures.h"
#include "developable_checks.h"
#include "numerics/mtx4.h"
#include "sheets/developable/fit_dev_anchor.h"
#include "sheets/developable/fit_dev_comp_shape.h"
#include "sheets/developable/fit_dev_fill.h"
#include "sheets/developable/fit_dev_labels.h"
#include "sheets/developable/fit_dev_lookups.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_testing.h"

namespace {

const double kFillTols[2] = {0.0254, 0.5};

class DevFill : public fixtures::MillimetrePart {
 protected:
  // Three faces along x (30 mm each, 60 mm deep) sewn into one body,
  // labelled as an anchor and the branch components 2 and 3.
  int LabelledChain(tag_t face[3]) {
    const int body = devtest::sewn_chain_of_three(face);
    int n = 0;
    tag_t edges[FIT_DEV_max_edges];
    int labels[FIT_DEV_max_edges];
    EXPECT_EQ(FIT_DEV_ask_labels_of_edges_for_planar_anchor_face(kFillTols, face[0], nullptr, false, &n, edges, labels), 0);
    EXPECT_EQ(FIT_DEV__set_labels_of_comp(nullptr, face[0], 1, n, edges, labels), 0);
    for (int i = 1; i < 3; ++i) {
      EXPECT_EQ(FIT_DEV_ask_labels_of_edges_for_planar_face(kFillTols, false, face[i], nullptr, false, &n, edges, labels),
                0);
      EXPECT_EQ(FIT_DEV__set_labels_of_comp(nullptr, face[i], i + 1, n, edges, labels), 0);
    }
    return body;
  }
};

TEST_F(DevFill, BranchOfTwoComponentsReadBack) {
  tag_t face[3] = {0, 0, 0};
  tag_t body = static_cast<tag_t>(LabelledChain(face));
  const tag_t shared01 = FIT_DEV_ask_edge_shared_by_two_faces(face[0], face[1]);
  const tag_t shared12 = FIT_DEV_ask_edge_shared_by_two_faces(face[1], face[2]);
  FIT_DEV_composite_developable_s* cd = nullptr;
  ASSERT_EQ(FIT_DEV_fill_in_cd_from_body(kFillTols, nullptr, 0, &body, &cd), 0);
  EXPECT_EQ(body, 0u);
  ASSERT_NE(cd, nullptr);
  EXPECT_EQ(cd->n_branch_slots, 4);
  EXPECT_EQ(cd->n_branches, 1);
  EXPECT_EQ(cd->anchor.edges[0], shared01);  // the anchor edge of largest u leads
  ASSERT_NE(cd->branches[0], nullptr);
  const FIT_DEV_composite_developable_branch_s* b = cd->branches[0];
  EXPECT_EQ(b->n_comps, 2);
  EXPECT_EQ(b->att_edge, shared01);
  EXPECT_EQ(b->ordered_face_label_indices[0], 2);
  EXPECT_EQ(b->ordered_face_label_indices[1], 3);
  EXPECT_EQ(b->last_face_label_index, 3);
  EXPECT_EQ(b->first_face_label_index, 2);
  EXPECT_EQ(b->comps[0].parent_face_label_index, 1);
  EXPECT_EQ(b->comps[0].att_edge, shared01);
  EXPECT_EQ(b->comps[0].att_edge_label, -1);
  EXPECT_EQ(b->comps[1].parent_face_label_index, 2);
  EXPECT_EQ(b->comps[1].att_edge, shared12);
  EXPECT_EQ(b->comps[1].att_edge_label, -3);  // opposite the first component's attachment edge
  EXPECT_EQ(b->comps[1].fold_angle, 0.0);
  EXPECT_EQ(b->comps[1].radii[0], 1e19);
  EXPECT_EQ(b->comps[1].convexity_sign, 0);
  EXPECT_EQ(cd->all_tangent, 1);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(cd->branches[i], nullptr);
  // Lookups by label.
  int label = 0, index = 0;
  FIT_DEV_FindIndexOfEdge(cd, shared01, &label, &index);
  EXPECT_EQ(index, 1);  // the anchor's label, whichever was set first
  EXPECT_EQ(label, -1);
  FIT_DEV_FindIndexOfEdge(cd, shared12, &label, &index);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(label, -3);
  bool found = false, anchor = false;
  tag_t f = 0, e = 0;
  int branch = -1, comp = -1;
  ASSERT_EQ(FIT_DEV_ask_tags_from_labels(2, -3, cd, &found, &anchor, &f, &e, &branch, &comp), 0);
  EXPECT_TRUE(found);
  EXPECT_EQ(f, face[1]);
  EXPECT_EQ(e, shared12);
  EXPECT_EQ(comp, 0);
  EXPECT_EQ(FIT_DEV_ask_tags_from_labels(2, 0, cd, &found, &anchor, &f, &e, &branch, &comp), 1);
  FIT_DEV_free_cd(&cd);
}

TEST_F(DevFill, AnchorAloneAndAnUnmovedAnchor) {
  const double box[4] = {0, 0, 0.1, 0.06};
  const LSFIT_simple_developable_geom_s plate = devtest::record(2, 0, 0, box);
  tag_t sheet = 0;
  FIT_DEV_composite_developable_s* cd = nullptr;
  ASSERT_EQ(FIT_DEV_create_anchor_comp(kFillTols, nullptr, &plate, &sheet, &cd), 0);
  MTX4_s motion;
  ASSERT_EQ(FIT_DEV_recover_transformation_of_anchor_face(cd->sheet_body, cd, &motion), 0);
  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_TRUE(MTX4_is_equal(motion.m, identity, 1e-9));
  EXPECT_NE(cd->sheet_body, 0u);  // still the cd's
  // The anchor's body read back alone: every slot empty.
  tag_t body = FIT_DEV_get_sheet_body_of_cd(cd);
  FIT_DEV_free_cd(&cd);
  ASSERT_EQ(FIT_DEV_fill_in_cd_from_body(kFillTols, nullptr, 0, &body, &cd), 0);
  EXPECT_EQ(cd->n_branches, 0);
  EXPECT_EQ(cd->n_branch_slots, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(cd->branches[i], nullptr);
  FIT_DEV_free_cd(&cd);
  tag_t zero = 0;
  EXPECT_EQ(FIT_DEV_fill_in_cd_from_body(kFillTols, nullptr, 0, &zero, &cd), 1);
}

// Every kernel call failed in turn: 3, the body back, nothing left made.
TEST_F(DevFill, KernelFailuresHandTheBodyBack) {
  tag_t face[3] = {0, 0, 0};
  const int body = LabelledChain(face);
  const int entities = VXP_entity_count() + 8;  // queries attach geometry to the body
  {
    tag_t b = static_cast<tag_t>(body);
    FIT_DEV_composite_developable_s* cd = nullptr;
    const long before = VXT_call_count();
    ASSERT_EQ(FIT_DEV_fill_in_cd_from_body(kFillTols, nullptr, 0, &b, &cd), 0);
    EXPECT_GT(VXT_call_count() - before, 20);
    b = FIT_DEV_get_sheet_body_of_cd(cd);
    FIT_DEV_free_cd(&cd);
  }
  int k = 1;
  for (; k < 2000; ++k) {
    SCOPED_TRACE(k);
    const int blocks = SM_ask_block_count();
    tag_t b = static_cast<tag_t>(body);
    FIT_DEV_composite_developable_s* cd = nullptr;
    VXT_fail_call(k, 999);
    const int status = FIT_DEV_fill_in_cd_from_body(kFillTols, nullptr, 0, &b, &cd);
    VXT_fail_call(0, 0);
    if (status == 0) {
      // Only the reading of every kernel answer gives the record.
      EXPECT_EQ(cd->n_branches, 1);
      EXPECT_EQ(cd->n_branch_slots, 4);
      b = FIT_DEV_get_sheet_body_of_cd(cd);
      FIT_DEV_free_cd(&cd);
      break;
    }
    EXPECT_EQ(status, 3);
    EXPECT_EQ(b, static_cast<tag_t>(body));
    EXPECT_EQ(cd, nullptr);
    EXPECT_EQ(SM_ask_block_count(), blocks);
    EXPECT_LE(VXP_entity_count(), entities);
  }
  EXPECT_LT(k, 2000);
  EXPECT_GT(k, 20);  // the reading makes many kernel calls, each failed once
  Vorn::DeleteScratchEntity(body);
}

// The first component of the chain read as user numbers and rebuilt from
// them: a strip 30 mm wide on the anchor's 60 mm edge.
TEST_F(DevFill, PlanarComponentAsUserNumbersAndBack) {
  tag_t face[3] = {0, 0, 0};
  tag_t body = static_cast<tag_t>(LabelledChain(face));
  FIT_DEV_composite_developable_s* cd = nullptr;
  ASSERT_EQ(FIT_DEV_fill_in_cd_from_body(kFillTols, nullptr, 0, &body, &cd), 0);
  int edgeLabel = 0, parent = 0;
  LSFIT_simple_developable_geom_s g;
  FIT_DEV_boundary_of_cd_planar_comp_s b;
  ASSERT_EQ(FIT_DEV_extract_boundary_of_cd_planar_comp(cd, 2, &edgeLabel, &parent, &g, &b), 0);
  EXPECT_EQ(edgeLabel, -1);
  EXPECT_EQ(parent, 1);
  EXPECT_EQ(b.kind, 0);
  EXPECT_NEAR(b.side_lengths[0], 30.0, 1e-9);
  EXPECT_NEAR(b.side_lengths[1], 30.0, 1e-9);
  EXPECT_EQ(b.side_angles[0], 0.0);
  EXPECT_EQ(b.n_points, 0);
  EXPECT_NEAR(b.att_edge_ends[0].x, 30.0, 1e-9);
  EXPECT_NEAR(std::fabs(b.att_edge_ends[1].y - b.att_edge_ends[0].y), 60.0, 1e-9);
  // Back: the same plane, the strip on the far side of the edge.
  Vorn::Math::Point3 ends[2] = {b.att_edge_ends[0], b.att_edge_ends[1]};
  double lengths[2] = {b.side_lengths[0], b.side_lengths[1]}, angles[2] = {0, 0};
  LSFIT_simple_developable_geom_s rebuilt;
  FIT_DEV_boundary_of_cd_planar_comp_s rb;
  ASSERT_EQ(FIT_DEV_ask_planar_comp_geom_from_user_input(cd, 1, -1, ends, lengths, angles, 0.0, &rebuilt, &rb), 0);
  EXPECT_EQ(rebuilt.type, 2);
  EXPECT_NEAR(std::fabs(rebuilt.axis[2]), 1.0, 1e-9);
  EXPECT_NEAR(rebuilt.uv_box[2] - rebuilt.uv_box[0], 30.0, 1e-9);
  EXPECT_NEAR(rebuilt.uv_box[3] - rebuilt.uv_box[1], 60.0, 1e-9);
  EXPECT_NEAR(rebuilt.handle[0], 45.0, 1e-9);  // the middle of the face at x 30..60
  EXPECT_NEAR(rebuilt.handle[1], 30.0, 1e-9);
  // Slants are clamped short of a right angle, sides swap with reversed
  // ends, and two empty sides are refused.
  struct Row {
    double given, expected;
  } rows[] = {{95, 89.5}, {270, -89.5}, {-200, -89.5}, {0.3, 0.0}, {30, 30}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.given);
    double l[2] = {30, 30}, a[2] = {r.given, 0};
    Vorn::Math::Point3 e[2] = {b.att_edge_ends[0], b.att_edge_ends[1]};
    ASSERT_EQ(FIT_DEV_ask_planar_comp_geom_from_user_input(cd, 1, -1, e, l, a, 0.0, &rebuilt, &rb), 0);
    EXPECT_NEAR(rb.side_angles[0], r.expected, 1e-12);
    EXPECT_EQ(rb.kind, r.expected == 0.0 ? 0 : 2);
  }
  double l[2] = {30, 20}, a[2] = {10, 0};
  Vorn::Math::Point3 e[2] = {b.att_edge_ends[1], b.att_edge_ends[0]};
  ASSERT_EQ(FIT_DEV_ask_planar_comp_geom_from_user_input(cd, 1, -1, e, l, a, 0.0, &rebuilt, &rb), 0);
  EXPECT_EQ(l[0], 20.0);
  EXPECT_EQ(a[1], 10.0);
  EXPECT_EQ(rb.n_points, 4);
  double zero[2] = {0, 0}, none[2] = {0, 0};
  const int from = ERROR_ask_log_count();
  EXPECT_EQ(FIT_DEV_ask_planar_comp_geom_from_user_input(cd, 1, -1, e, zero, none, 0.0, &rebuilt, &rb), 1);
  EXPECT_TRUE(devtest::logged_since(from, "Both w0 and w1 are zero."));
  // A planar component has no cylinder data.
  Vorn::Math::Point3 ce[2];
  int type = 0, convexity = 0;
  double radii[2], length = 0, fold = 0;
  EXPECT_EQ(FIT_DEV_extract_data_of_cylinder_or_cone_comp(cd, 2, ce, &type, radii, &length, &fold, &convexity,
                                                          &edgeLabel, &parent),
            1);
  EXPECT_TRUE(devtest::logged_since(from, "The component is not cylindrical or conical as expected."));
  EXPECT_EQ(FIT_DEV_extract_boundary_of_cd_planar_comp(cd, 1, &edgeLabel, &parent, &g, &b), 1);
  FIT_DEV_free_cd(&cd);
}

}  // namespace
