// Editing a component of a composite developable grown on a planar anchor
// 100 x 60 mm: the components after it follow and keep their indices.

#include <gtest/gtest.h>

#include <cmath>

#include "curve_samples/optcrv_edge.h"
#include "datum_fixtures.h"
#include "developable_checks.h"
#include "sheets/developable/fit_dev_anchor.h"
#include "sheets/developable/fit_dev_append.h"
#include "sheets/developable/fit_dev_rebuild.h"

using Vorn::Math::Point3;

namespace {

// Grows a chain of three flat components, 30, 20 and 10 mm wide, from the anchor edge at x = 100,
// then edits, deletes, reverses and inserts components and checks where the rest end up. Positions
// are read from the geometry's handle, which lies at mid-width: the untouched chain has its
// handles at x = 115, 140 and 155. The anchor has face label index 1, and each component names its
// parent by such an index, so the tests check indices as well as positions.
const double kRebuildTols[2] = {0.0254, 0.5};

class DevRebuild : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    MillimetrePart::SetUp();
    const double box[4] = {0, 0, 0.1, 0.06};
    LSFIT_simple_developable_geom_s plate = devtest::record(2, 0, 0, box);
    plate.location[0] = plate.location[1] = plate.location[2] = 0;
    tag_t sheet = 0;
    ASSERT_EQ(FIT_DEV_create_anchor_comp(kRebuildTols, nullptr, &plate, &sheet, &cd), 0);
    for (int i = 0; i < cd->anchor.n_edges; ++i) {
      double p[6];
      int status = 0;
      OPTCRV_sample_kv_edge(cd->anchor.edges[i], 'u', 2, p, &status);
      // The midpoint of the wanted edge has x = 100, while the other edges of the plate have
      // theirs at 0 or 50. The slot found indexes edges, edge_labels and branches alike.
      if (std::fabs(0.5 * (p[0] + p[3]) - 100) < 1e-6) slot = i;
    }
    ASSERT_GE(slot, 0);
    ASSERT_EQ(FIT_DEV_append_planar_face(true, true, 1, cd->anchor.edge_labels[slot], 30.0, 0.0, cd, &index[0]), 0);
    // Each further component takes the index just returned as its parent, so the three must be
    // appended in this order to form one chain.
    ASSERT_EQ(FIT_DEV_append_planar_face(true, true, index[0], -3, 20.0, 0.0, cd, &index[1]), 0);
    ASSERT_EQ(FIT_DEV_append_planar_face(true, true, index[1], -3, 10.0, 0.0, cd, &index[2]), 0);
  }
  void TearDown() override {
    FIT_DEV_free_cd(&cd);
    MillimetrePart::TearDown();
  }
  // Valid only while the branch exists, since deleting its last component sets branches[slot] to
  // null.
  const FIT_DEV_composite_developable_comp_s& Comp(int i) const { return cd->branches[slot]->comps[i]; }
  FIT_DEV_composite_developable_s* cd = nullptr;
  int slot = -1;
  int index[3] = {0, 0, 0};
};

TEST_F(DevRebuild, EditingTheFirstMovesTheOthers) {
  ASSERT_EQ(cd->n_faces, 4);
  // Copied first, because Comp() refers into cd, which the edit changes.
  Point3 ends[2] = {Comp(0).att_edge_ends[0], Comp(0).att_edge_ends[1]};
  double lengths[2] = {50, 50}, angles[2] = {0, 0};
  ASSERT_EQ(FIT_DEV_edit_planar_face(true, true, index[0], 1, cd->anchor.edge_labels[slot], ends, lengths, angles, 0.0,
                                     cd),
            0);
  EXPECT_EQ(cd->n_faces, 4);
  // The first now spans 100 to 150 with its middle at 125, the second 150 to 170 and the third 170
  // to 180.
  EXPECT_NEAR(Comp(0).geom.handle[0], 125.0, 1e-9);
  EXPECT_NEAR(Comp(1).geom.handle[0], 160.0, 1e-9);  // 20 mm further out
  EXPECT_NEAR(Comp(2).geom.handle[0], 175.0, 1e-9);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Comp(i).face_label_index, index[i]);
}

TEST_F(DevRebuild, DeletingComponents) {
  // Deleting the first: the second hangs from the anchor with its width.
  ASSERT_EQ(FIT_DEV_delete_cd_comp(index[0], cd), 0);
  ASSERT_EQ(cd->branches[slot]->n_comps, 2);
  EXPECT_EQ(Comp(0).face_label_index, index[1]);
  EXPECT_EQ(Comp(0).parent_face_label_index, 1);
  // The 20 mm component now starts at the anchor edge and spans 100 to 120, and the 10 mm one
  // follows from 120 to 130.
  EXPECT_NEAR(Comp(0).geom.handle[0], 110.0, 1e-9);
  EXPECT_NEAR(Comp(0).geom.uv_box[2] - Comp(0).geom.uv_box[0], 20.0, 1e-9);
  EXPECT_NEAR(Comp(1).geom.handle[0], 125.0, 1e-9);
  EXPECT_EQ(cd->n_faces, 3);
  // Deleting every component frees the branch.
  for (int i = 0; i < 2; ++i) ASSERT_EQ(FIT_DEV_delete_cd_comp(Comp(0).face_label_index, cd), 0);
  EXPECT_EQ(cd->branches[slot], nullptr);
  EXPECT_EQ(cd->n_branches, 0);
  EXPECT_EQ(cd->n_faces, 1);
}

TEST_F(DevRebuild, ReversalsAndRefusals) {
  Point3 ends[2] = {};
  double radii[2] = {20, 20};
  int made = 0;
  ASSERT_EQ(FIT_DEV_append_cylindrical_or_conical_face(3, true, true, index[2], -3, ends, radii, 45.0, 0.0, -1, cd, &made),
            0);
  // Read back rather than assumed, so the check is on the change of sign alone.
  const int before = Comp(3).convexity_sign;
  ASSERT_EQ(FIT_DEV_reverse_convexity_of_cd_comp(true, true, made, cd), 0);
  EXPECT_EQ(Comp(3).convexity_sign, -before);
  EXPECT_EQ(Comp(3).face_label_index, made);
  EXPECT_EQ(cd->n_faces, 5);
  // A planar component has no convexity to reverse.
  EXPECT_EQ(FIT_DEV_reverse_convexity_of_cd_comp(true, true, index[1], cd), 0);
  // A cylinder of no radius is refused.
  Point3 none[2] = {};
  double zero[2] = {0, 0};
  const int from = ERROR_ask_log_count();
  EXPECT_EQ(FIT_DEV_edit_cylindrical_or_conical_face(3, true, true, made, index[2], -3, none, zero, 30.0, 0.0, 1, cd), 3);
  EXPECT_TRUE(devtest::logged_since(from, "The input radius and/or cenral angle are invalid."));
  tag_t sheet = 5;
  const double box[4] = {0, 0, 0.1, 0.06};
  const LSFIT_simple_developable_geom_s plate = devtest::record(2, 0, 0, box);
  // A plate together with a non-zero sheet tag is answered with 2, and neither of them, below,
  // with 1.
  EXPECT_EQ(FIT_DEV_edit_anchor_face(true, true, &plate, &sheet, cd), 2);
  tag_t empty = 0;
  EXPECT_EQ(FIT_DEV_edit_anchor_face(true, true, nullptr, &empty, cd), 1);
  EXPECT_EQ(FIT_DEV_reverse_convexity_of_anchor_face(cd), 0);  // a planar anchor
}

// A default plane inserted at the anchor edge: the chain follows it and the
// new face gets the next unused label index.
TEST_F(DevRebuild, InsertingAtTheAnchorEdge) {
  int made = 0;
  ASSERT_EQ(FIT_DEV_insert_cd_comp(2, true, true, 1, cd->anchor.edge_labels[slot], cd, &made), 0);
  EXPECT_EQ(made, index[2] + 1);
  ASSERT_EQ(cd->branches[slot]->n_comps, 4);
  EXPECT_EQ(Comp(0).face_label_index, made);
  EXPECT_EQ(Comp(1).face_label_index, index[0]);
  EXPECT_EQ(Comp(1).parent_face_label_index, made);
  EXPECT_NEAR(Comp(0).geom.handle[0], 115.0, 1e-9);  // half of the 60 mm edge wide
  // The new plane takes 100 to 130, which pushes the old first to 130 to 160 and the last to 180
  // to 190, 30 mm further out each.
  EXPECT_NEAR(Comp(1).geom.handle[0], 145.0, 1e-9);
  EXPECT_NEAR(Comp(3).geom.handle[0], 185.0, 1e-9);
  EXPECT_EQ(cd->n_faces, 5);
  // After the last component nothing follows.
  int last = 0;
  ASSERT_EQ(FIT_DEV_insert_cd_comp(2, true, true, index[2], -3, cd, &last), 0);
  EXPECT_EQ(cd->branches[slot]->n_comps, 5);
  EXPECT_EQ(cd->n_faces, 6);
  // Label index 0 names no parent face, so the insertion is refused.
  EXPECT_EQ(FIT_DEV_insert_cd_comp(2, true, true, 0, -1, cd, &last), 1);
}

}  // namespace
