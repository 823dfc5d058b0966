// Components appended to a planar anchor 100 x 60 mm: a cylinder of radius
// 10 at the edge y = 60, default planes and cylinders, fold flags, label
// indices, the read-back of the grown body, trimming, and kernel failures.

#include <gtest/gtest.h>

#include <cmath>

#include "curve_samples/optcrv_edge.h"
#include "datum_fixtures.h"
#include "developable_checks.h"
#include "sheets/developable/fit_dev_anchor.h"
#include "sheets/developable/fit_dev_append.h"
#include "sheets/developable/fit_dev_fill.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_testing.h"

using Vorn::Math::Point3;

namespace {

const double kAppendTols[2] = {0.0254, 0.5};

class DevAppend : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    MillimetrePart::SetUp();
    const double box[4] = {0, 0, 0.1, 0.06};
    LSFIT_simple_developable_geom_s plate = devtest::record(2, 0, 0, box);
    plate.location[0] = plate.location[1] = plate.location[2] = 0;
    tag_t sheet = 0;
    ASSERT_EQ(FIT_DEV_create_anchor_comp(kAppendTols, nullptr, &plate, &sheet, &cd), 0);
  }
  void TearDown() override {
    FIT_DEV_free_cd(&cd);
    MillimetrePart::TearDown();
  }
  // The anchor's edge whose middle lies at (x, y) in part units: its label
  // and position.
  int EdgeAt(double x, double y, int* position) {
    for (int i = 0; i < cd->anchor.n_edges; ++i) {
      double p[6];
      int status = 0;
      OPTCRV_sample_kv_edge(cd->anchor.edges[i], 'u', 2, p, &status);
      if (std::hypot(0.5 * (p[0] + p[3]) - x, 0.5 * (p[1] + p[4]) - y) < 1e-6) {
        *position = i;
        return cd->anchor.edge_labels[i];
      }
    }
    return 0;
  }
  FIT_DEV_composite_developable_s* cd = nullptr;
};

TEST_F(DevAppend, CylinderAtTheFarEdgeAndItsLabels) {
  int position = -1;
  const int label = EdgeAt(50, 60, &position);
  ASSERT_LT(label, 0);
  Point3 ends[2] = {};
  double radii[2] = {10, 10};
  int index = 0;
  ASSERT_EQ(FIT_DEV_append_cylindrical_or_conical_face(3, true, true, 1, label, ends, radii, 90.0, 0.0, -1, cd, &index),
            0);
  EXPECT_EQ(index, position * 10000000 + 2);
  EXPECT_EQ(cd->n_faces, 2);
  const FIT_DEV_composite_developable_branch_s* b = cd->branches[position];
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->n_comps, 1);
  const FIT_DEV_composite_developable_comp_s& c = b->comps[0];
  EXPECT_EQ(c.geom.type, 3);
  EXPECT_NEAR(c.geom.radius, 10.0, 1e-9);
  EXPECT_NEAR(c.geom.uv_box[2] - c.geom.uv_box[0], 90.0, 1e-9);
  EXPECT_NEAR(std::fabs(c.att_edge_ends[1].x - c.att_edge_ends[0].x), 100.0, 1e-9);  // the whole edge
  EXPECT_EQ(c.n_edges, 4);
  EXPECT_EQ(c.edge_labels[0], -1);
  EXPECT_EQ(c.face_label_index, index);
  EXPECT_EQ(cd->all_tangent, 1);
  // The grown body reads back into the same record.
  tag_t body = FIT_DEV_get_sheet_body_of_cd(cd);
  FIT_DEV_composite_developable_s* back = nullptr;
  ASSERT_EQ(FIT_DEV_fill_in_cd_from_body(kAppendTols, nullptr, 0, &body, &back), 0);
  ASSERT_NE(back->branches[position], nullptr);
  const FIT_DEV_composite_developable_comp_s& r = back->branches[position]->comps[0];
  EXPECT_EQ(r.face_label_index, index);
  EXPECT_EQ(r.att_edge_label, label);
  EXPECT_NEAR(r.geom.radius, 10.0, 1e-9);
  EXPECT_NEAR(r.radii[0], 10.0, 1e-9);
  EXPECT_EQ(r.fold_angle, 0.0);
  tag_t again = FIT_DEV_get_sheet_body_of_cd(back);
  FIT_DEV_set_sheet_body_of_cd(&again, cd);
  FIT_DEV_free_cd(&back);
  // Trimming at the attachment edge leaves the anchor alone again.
  ASSERT_EQ(FIT_DEV_trim_cd_body_at_edge(1, label, cd), 0);
  EXPECT_EQ(cd->n_faces, 1);
  EXPECT_EQ(FIT_DEV_trim_cd_body_at_edge(1, label, cd), 0);  // nothing left to cut
}

TEST_F(DevAppend, DefaultsFoldFlagsAndLabelIndices) {
  int position = -1;
  const int label = EdgeAt(100, 30, &position);
  int index = 0;
  // A plane of width 0: half the 60 mm edge, away from the anchor.
  ASSERT_EQ(FIT_DEV_append_planar_face(true, true, 1, label, 0.0, 0.5, cd, &index), 0);
  const FIT_DEV_composite_developable_branch_s* b = cd->branches[position];
  EXPECT_NEAR(b->comps[0].geom.uv_box[2] - b->comps[0].geom.uv_box[0], 30.0, 1e-9);
  EXPECT_NEAR(b->comps[0].geom.handle[0], 115.0, 1e-9);
  EXPECT_EQ(cd->all_tangent, 1);  // a fold of exactly the tolerance
  const int first = index;
  // A second plane on its far edge, folded by -2 x tolerance.
  ASSERT_EQ(FIT_DEV_append_planar_face(true, true, first, -3, 0.0, -1.0, cd, &index), 0);
  EXPECT_EQ(index, first + 1);
  EXPECT_EQ(cd->all_tangent, 0);
  EXPECT_EQ(cd->no_negative_fold, 0);
  EXPECT_EQ(b->no_negative_fold, 0);
  // A cylinder of defaults on the next far edge: 30 degrees, radius L / 2.
  Point3 ends[2] = {};
  double radii[2] = {0, 0};
  ASSERT_EQ(FIT_DEV_append_cylindrical_or_conical_face(3, true, true, first + 1, -3, ends, radii, 0.0, 0.0, -1, cd,
                                                       &index),
            0);
  EXPECT_EQ(index, first + 2);
  EXPECT_NEAR(radii[0], 30.0, 1e-6);
  EXPECT_NEAR(b->comps[2].geom.uv_box[2], 30.0, 1e-12);
  // Without make_sheet: the record grows, no label, the body as it was.
  const int faces = cd->n_faces;
  int none = 7;
  ASSERT_EQ(FIT_DEV_append_planar_face(false, false, first + 2, -3, 10.0, 0.0, cd, &none), 0);
  EXPECT_EQ(none, 0);
  EXPECT_EQ(cd->n_faces, faces);
  EXPECT_EQ(b->n_comps, 4);
  // Refusals.
  EXPECT_EQ(FIT_DEV_append_planar_face(true, true, 0, -1, 0.0, 0.0, cd, &index), 1);
  EXPECT_EQ(FIT_DEV_append_planar_face(true, true, 1, 1, 0.0, 0.0, cd, &index), 1);
  EXPECT_EQ(FIT_DEV_append_cylindrical_or_conical_face(5, true, true, 1, -1, ends, radii, 0, 0, 1, cd, &index), 2);
  // A cone of defaults: radii a quarter and a half of the edge.
  const int other = EdgeAt(0, 30, &position);
  double coneRadii[2] = {0, 0};
  ASSERT_EQ(FIT_DEV_append_cylindrical_or_conical_face(4, true, true, 1, other, ends, coneRadii, 0.0, 0.0, -1, cd,
                                                       &index),
            0);
  EXPECT_NEAR(coneRadii[0], 15.0, 1e-6);
  EXPECT_NEAR(coneRadii[1], 30.0, 1e-6);
  EXPECT_EQ(cd->branches[position]->comps[0].geom.type, 4);
}

// Every kernel call of an append failed in turn: 3, the slot empty, the
// cd's body with its faces as it was, nothing left made.
TEST_F(DevAppend, KernelFailuresLeaveTheCdAsItWas) {
  int position = -1;
  const int label = EdgeAt(50, 60, &position);
  const int entities = VXP_entity_count() + 16;  // geometry the queries attach to the bodies
  int k = 1;
  for (; k < 3000; ++k) {
    SCOPED_TRACE(k);
    const int blocks = SM_ask_block_count();
    Point3 ends[2] = {};
    double radii[2] = {10, 10};
    int index = 0;
    VXT_fail_call(k, 999);
    const int status =
        FIT_DEV_append_cylindrical_or_conical_face(3, true, true, 1, label, ends, radii, 90.0, 0.0, -1, cd, &index);
    VXT_fail_call(0, 0);
    if (status == 0) break;
    EXPECT_EQ(status, 3);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(cd->n_faces, 1);
    EXPECT_NE(cd->sheet_body, 0u);
    if (cd->branches[position]) {
      EXPECT_EQ(cd->branches[position]->n_comps, 0);
    }
    EXPECT_LE(VXP_entity_count(), entities);
    (void)blocks;
  }
  EXPECT_LT(k, 3000);
  // A call whose failure a service below passes over still gives the
  // component asked for.
  EXPECT_EQ(cd->n_faces, 2);
  ASSERT_NE(cd->branches[position], nullptr);
  EXPECT_NEAR(cd->branches[position]->comps[0].geom.radius, 10.0, 1e-9);
}

}  // namespace
