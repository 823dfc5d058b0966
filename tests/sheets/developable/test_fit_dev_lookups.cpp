// Lookups of a composite developable over a chain of three sewn planar
// faces labelled 1 (the anchor), 2 and 3 (branch 0).

#include <gtest/gtest.h>

#include <utility>

#include "curve_samples/optcrv_utils_sheets.h"
#include "datum_fixtures.h"
#include "featurebase/cm_attr_edgr.h"
#include "featurebase/edge_labels.h"
#include "developable_checks.h"
#include "sheets/developable/fit_dev_labels.h"
#include "sheets/developable/fit_dev_lookups.h"
#include "vxengine/vx.h"
#include "vxengine/vx_attrib.h"
#include "vxengine/vx_owners.h"

namespace {

class DevLookups : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    MillimetrePart::SetUp();
    body = devtest::sewn_chain_of_three(face);
    owner.reset(body);
    const int indices[3] = {1, 2, 3};
    for (int i = 0; i < 3; ++i) FIT_DEV__set_face_label(nullptr, face[i], indices[i]);
  }
  void TearDown() override {
    owner.reset();
    MillimetrePart::TearDown();
  }
  int body = 0;
  tag_t face[3] = {0, 0, 0};
  Vorn::ScratchEntity owner;
};

TEST_F(DevLookups, FacesAndSharedEdges) {
  EXPECT_EQ(FIT_DEV_FindIndexOfFace(face[2]), 3);
  EXPECT_EQ(FIT_DEV_AskFaceOfIndex(2, 3, face), face[1]);
  EXPECT_EQ(FIT_DEV_AskFaceOfIndex(7, 3, face), 0u);
  int position = 9;
  EXPECT_EQ(FIT_DEV_ask_face_in_array_of_given_label(3, 3, face, &position), 0);
  EXPECT_EQ(position, 2);
  EXPECT_EQ(FIT_DEV_ask_face_in_array_of_given_label(0, 3, face, &position), 1);
  const tag_t e01 = FIT_DEV_ask_edge_shared_by_two_faces(face[0], face[1]);
  const tag_t e12 = FIT_DEV_ask_edge_shared_by_two_faces(face[1], face[2]);
  EXPECT_NE(e01, 0u);
  EXPECT_NE(e12, 0u);
  EXPECT_NE(e01, e12);
  EXPECT_EQ(FIT_DEV_ask_edge_shared_by_two_faces(face[1], face[0]), e01);
  // The last face has one neighbour: its single shared edge comes back
  // whatever the other face.
  EXPECT_EQ(FIT_DEV_ask_edge_shared_by_two_faces(face[0], face[2]), e12);
  EXPECT_EQ(FIT_DEV_ask_edge_shared_by_two_faces(0, face[2]), 0u);
  tag_t other = 0;
  EXPECT_EQ(FIT_DEV__ask_anchor_face_of_edge(e01, &other), face[0]);
  EXPECT_EQ(other, face[1]);
  EXPECT_EQ(FIT_DEV__ask_anchor_face_of_edge(e12, &other), 0u);  // neither face is the anchor
  EXPECT_EQ(FIT_DEV__ask_next_face_of_chain(face[0], face[1]), face[2]);
  EXPECT_EQ(FIT_DEV__ask_next_face_of_chain(face[1], face[2]), 0u);  // one two-face edge only
  EXPECT_EQ(FIT_DEV_ask_face_of_comp_body(static_cast<tag_t>(body)), 0u);
}

TEST_F(DevLookups, FacesOfABranchInOrder) {
  FIT_DEV_composite_developable_s* cd = nullptr;
  FIT_DEV_allo_cd(4, &cd);
  tag_t b = static_cast<tag_t>(owner.release());
  FIT_DEV_set_sheet_body_of_cd(&b, cd);
  int slot = 0, c = 0;
  cd->anchor.n_edges = 1;
  cd->anchor.edges[0] = FIT_DEV_ask_edge_shared_by_two_faces(face[0], face[1]);
  ASSERT_EQ(FIT_DEV_make_space_for_a_new_comp(cd->anchor.edges[0], cd, &slot, &c), 0);
  FIT_DEV_composite_developable_branch_s* br = cd->branches[0];
  br->n_comps = 2;
  br->comps[0].face_label_index = 2;
  br->comps[0].att_edge = cd->anchor.edges[0];
  br->comps[1].face_label_index = 3;
  br->comps[1].att_edge = FIT_DEV_ask_edge_shared_by_two_faces(face[1], face[2]);
  br->comps[1].parent_face_label_index = 2;
  for (int pass = 0; pass < 2; ++pass) {  // asked twice: the array is kept
    ASSERT_EQ(FIT_DEV_ask_ordered_faces_of_a_cd_branch(0, cd), 0);
    EXPECT_EQ(br->n_ordered_alloc, 12);
    EXPECT_EQ(br->ordered_face_label_indices[0], 2);
    EXPECT_EQ(br->ordered_face_label_indices[1], 3);
  }
  EXPECT_EQ(FIT_DEV_ask_ordered_faces_of_a_cd_branch(-1, cd), 1);
  // Faces of the cd.
  int index = 3;
  tag_t f = 0, attFace = 0, attEdge = 0;
  bool found = false, anchor = true;
  int branch = -1, comp = -1;
  ASSERT_EQ(FIT_DEV_ask_is_face_in_cd(true, &index, &f, cd, &found, &branch, &comp, &anchor, &attFace, &attEdge), 0);
  EXPECT_TRUE(found);
  EXPECT_FALSE(anchor);
  EXPECT_EQ(f, face[2]);
  EXPECT_EQ(branch, 0);
  EXPECT_EQ(comp, 1);
  EXPECT_EQ(attFace, face[1]);
  EXPECT_EQ(attEdge, br->comps[1].att_edge);
  f = face[0];
  index = 99;  // the face wins and its index is written back
  ASSERT_EQ(FIT_DEV_ask_is_face_in_cd(true, &index, &f, cd, &found, &branch, &comp, &anchor, &attFace, &attEdge), 0);
  EXPECT_EQ(index, 1);
  EXPECT_TRUE(anchor);
  f = 0;
  index = 0;
  EXPECT_EQ(FIT_DEV_ask_is_face_in_cd(false, &index, &f, cd, &found, &branch, &comp, &anchor, &attFace, &attEdge), 2);
  // The faces of an edge, nearer the anchor first.
  int indices[2] = {3, 2}, comps[2];
  ASSERT_EQ(FIT_DEV_ask_ordered_faces_of_edge_in_cd(cd, indices, &branch, comps), 0);
  EXPECT_EQ(indices[0], 2);
  EXPECT_EQ(indices[1], 3);
  EXPECT_EQ(comps[0], 0);
  EXPECT_EQ(comps[1], 1);
  int withAnchor[2] = {1, 2};
  const int from = ERROR_ask_log_count();
  EXPECT_EQ(FIT_DEV_ask_ordered_faces_of_edge_in_cd(cd, withAnchor, &branch, comps), 3);
  EXPECT_TRUE(devtest::logged_since(from, "The face label is not in the array of labels as expected."));
  int same[2] = {2, 2};
  EXPECT_EQ(FIT_DEV_ask_ordered_faces_of_edge_in_cd(cd, same, &branch, comps), 2);
  FIT_DEV_free_cd(&cd);
}

// Each face that labels an edge keeps its own pair on it: the edge shared
// by the first two faces carries both, in the order they were set.
TEST_F(DevLookups, SharedEdgesKeepTheLabelOfEachFace) {
  const double tols[2] = {0.0254, 0.5};
  for (int i = 0; i < 2; ++i) {
    int n = 0;
    tag_t edges[FIT_DEV_max_edges];
    int labels[FIT_DEV_max_edges];
    ASSERT_EQ(FIT_DEV_ask_labels_of_edges_for_planar_face(tols, i == 0, face[i], nullptr, false, &n, edges, labels), 0);
    ASSERT_EQ(FIT_DEV__set_labels_of_comp(nullptr, face[i], i + 1, n, edges, labels), 0);
  }
  const tag_t shared = FIT_DEV_ask_edge_shared_by_two_faces(face[0], face[1]);
  int faces[4], labels[4];
  ASSERT_EQ(FIT_DEV__ask_edge_labels(shared, 4, faces, labels), 2);
  EXPECT_EQ(faces[0], 1);
  EXPECT_EQ(labels[0], -1);  // the first face's edge of largest u
  EXPECT_EQ(faces[1], 2);
  EXPECT_EQ(labels[1], -1);  // the second face's edge at u = 0
  // Labelled again, a face's pair is replaced, not added.
  int n = 0;
  tag_t edges[FIT_DEV_max_edges];
  int l[FIT_DEV_max_edges];
  ASSERT_EQ(FIT_DEV_ask_labels_of_edges_for_planar_face(tols, false, face[1], nullptr, false, &n, edges, l), 0);
  ASSERT_EQ(FIT_DEV__set_labels_of_comp(nullptr, face[1], 2, n, edges, l), 0);
  EXPECT_EQ(FIT_DEV__ask_edge_labels(shared, 4, faces, labels), 2);
  // The pairs are the feature core's edge-label attributes, which other
  // readers take as they stand: third value the face label index, fourth
  // the label; the core's own label of the edge is the one set last.
  const int attdef = CM_ATTR_ask_edgr_attribute();
  ASSERT_NE(attdef, 0);
  EXPECT_EQ(CM_ATTR_ask_edgr_attribute(), attdef) << "one definition";
  int count = 0, *attribs = nullptr;
  ASSERT_EQ(VX_ENTITY_ask_attribs(static_cast<int>(shared), attdef, &count, &attribs), 0);
  ASSERT_EQ(count, 2);
  int first = 0;
  ASSERT_EQ(VX_ENTITY_ask_first_attrib(static_cast<int>(shared), attdef, &first), 0);
  EXPECT_EQ(first, attribs[0]);
  for (int i = 0; i < count; ++i) {
    int nv = 0, *values = nullptr;
    ASSERT_EQ(VX_ATTRIB_ask_ints(attribs[i], 0, &nv, &values), 0);
    ASSERT_EQ(nv, 5);
    EXPECT_EQ(values[2], i + 1);
    EXPECT_EQ(values[3], -1);
    VX_MEMORY_free(values);
  }
  VX_MEMORY_free(attribs);
  EREF_edge_label_s_t core{};
  ASSERT_EQ(EREF_ask_edge_label_of_edge(static_cast<int>(shared), &core), 0);
  EXPECT_EQ(core.a, 2);
}

}  // namespace
