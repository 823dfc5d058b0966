// Faces of composite developables: type and geometry read back from the
// kernel, frames, convexity, edge order and labels, and the labels written
// onto the kernel entities.

#include <gtest/gtest.h>

#include <cmath>

#include "datum_fixtures.h"
#include "developable_checks.h"
#include "curve_samples/optcrv_edge.h"
#include "featurebase/edge_labels.h"
#include "featurebase/face_labels.h"
#include "numerics/mtx4.h"
#include "sheets/developable/fit_dev_labels.h"
#include "vxengine/vx_owners.h"

namespace {

// Makes sheets from known records and checks what is read back from their kernel faces: type and
// geometry, frames, convexity, and the order of the edges with their labels. Edge labels count
// down from -1 in the order in which the edges come back, and the same edge and label arrays are
// then handed on to be written onto the entities. Each sheet is owned through the fixture's list,
// so tests can hold several faces at once. The table test at the end works on a composite record
// alone and needs no sheet.
class DevLabels : public fixtures::MillimetrePart {
 protected:
  int Face(const LSFIT_simple_developable_geom_s& g) { return devtest::face_of_new_sheet(g, owners); }
  void TearDown() override {
    // The sheets go first, while the part set up by the base fixture is still there.
    owners.clear();
    MillimetrePart::TearDown();
  }
  std::vector<Vorn::ScratchEntity> owners;
};

const double kTols[2] = {0.0254, 0.5};

// The sides differ, 30 mm in u and 60 mm in v, so a frame or an edge order that mixes up u and v
// gives other numbers.
LSFIT_simple_developable_geom_s Rectangle() {
  const double box[4] = {0, 0, 0.03, 0.06};
  LSFIT_simple_developable_geom_s g = devtest::record(2, 0, 0, box);
  return g;
}

// The arc covers 1.3 rad, about 74 degrees, so the face is open and has four edges: two rulings
// and two arcs.
LSFIT_simple_developable_geom_s CylinderQuarter() {
  const double box[4] = {0.2, -0.01, 1.5, 0.02};
  return devtest::record(3, 0.02, 0, box);
}

TEST_F(DevLabels, GeometryReadBackFromTheFace) {
  const double box[4] = {0.2, -0.01, 1.5, 0.02};
  const LSFIT_simple_developable_geom_s rows[] = {Rectangle(), CylinderQuarter(),
                                                  devtest::record(4, 0.02, 0.2, box)};
  for (const LSFIT_simple_developable_geom_s& g : rows) {
    SCOPED_TRACE(g.type);
    const int face = Face(g);
    EXPECT_EQ(FIT_DEV_ask_type_of_simple_developable(static_cast<tag_t>(face)), g.type);
    // 'p' returns metres and radians, the units of the record the sheet was made from, so the
    // values compare directly. 'u' below gives the same location in millimetres.
    LSFIT_simple_developable_geom_s k;
    ASSERT_EQ(FIT_DEV_cre_simple_developable_geom_from_sheet('p', static_cast<tag_t>(face), &k), 0);
    EXPECT_EQ(k.type, g.type);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(k.location[i], g.location[i], 1e-12);
      EXPECT_NEAR(k.axis[i], g.axis[i], 1e-12);
      EXPECT_NEAR(k.ref_direction[i], g.ref_direction[i], 1e-12);
    }
    // Were v measured along the slant, the cone's upper bound would read 0.02 / cos 0.2 = 0.0204
    // and miss this tolerance.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(k.uv_box[i], g.uv_box[i], 1e-9);  // the cone's v along its axis
    if (g.type != 2) {
      EXPECT_NEAR(k.radius, g.radius, 1e-12);
    }
    LSFIT_simple_developable_geom_s u;
    ASSERT_EQ(FIT_DEV_cre_simple_developable_geom_from_sheet('u', static_cast<tag_t>(face), &u), 0);
    EXPECT_NEAR(u.location[1], 20.0, 1e-9);
  }
  // For a null face the type query answers -1 in place of a type, while the geometry query answers
  // with the status 1.
  EXPECT_EQ(FIT_DEV_ask_type_of_simple_developable(0), -1);
  LSFIT_simple_developable_geom_s none;
  EXPECT_EQ(FIT_DEV_cre_simple_developable_geom_from_sheet('u', 0, &none), 1);
}

TEST_F(DevLabels, FramesAndConvexity) {
  const int plane = Face(Rectangle()), cyl = Face(CylinderQuarter());
  MTX4_s frame, inverse;
  ASSERT_EQ(FIT_DEV_cre_csys_of_planar_comp(static_cast<tag_t>(plane), nullptr, &frame, &inverse), 0);
  // Origin at the middle of the uv box, part units; the normal along z.
  EXPECT_NEAR(frame.m[12], 10 + 15, 1e-9);
  EXPECT_NEAR(frame.m[13], 20 + 30, 1e-9);
  EXPECT_NEAR(frame.m[10], 1.0, 1e-12);
  double product[16];
  // The product has to be the identity, which ties the second matrix to the first without spelling
  // out its terms.
  MTX4_multiply(frame.m, inverse.m, product);
  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_TRUE(MTX4_is_equal(product, identity, 1e-9));
  // A curved face has no planar frame and is refused with 4, not with the 1 used for a null face.
  EXPECT_EQ(FIT_DEV_cre_csys_of_planar_comp(static_cast<tag_t>(cyl), nullptr, &frame, &inverse), 4);
  MTX4_s a, b;
  ASSERT_EQ(FIT_DEV_cre_csys_of_cylinder_or_cone_anchor_comp(static_cast<tag_t>(cyl), true, &a, &inverse), 0);
  ASSERT_EQ(FIT_DEV_cre_csys_of_cylinder_or_cone_anchor_comp(static_cast<tag_t>(cyl), false, &b, &inverse), 0);
  // Elements 4 to 6 are the frame's second row. The flag reverses that direction, so the two
  // frames differ there by sign.
  for (int i = 4; i < 7; ++i) EXPECT_NEAR(a.m[i], -b.m[i], 1e-12);  // the u direction turned
  // Starts at 9, which is no convexity sign, so the checks below see only what the call wrote.
  int sign = 9;
  EXPECT_EQ(FIT_DEV_ask_convexity_sign_of_simple_developable(static_cast<tag_t>(cyl), &sign), 0);
  EXPECT_EQ(sign, 1);  // the normal points away from the axis
  EXPECT_EQ(FIT_DEV_ask_convexity_sign_of_simple_developable(static_cast<tag_t>(plane), &sign), 0);
  EXPECT_EQ(sign, 0);
  EXPECT_EQ(FIT_DEV_ask_convexity_sign_of_simple_developable(0, &sign), 1);
}

TEST_F(DevLabels, EdgeOrderOfPlanesAndCylinders) {
  const int plane = Face(Rectangle());
  int n = 0;
  tag_t edges[FIT_DEV_max_edges];
  int labels[FIT_DEV_max_edges];
  ASSERT_EQ(FIT_DEV_ask_labels_of_edges_for_planar_face(kTols, false, static_cast<tag_t>(plane), nullptr, false, &n,
                                                        edges, labels),
            0);
  ASSERT_EQ(n, 4);
  // The edge on u = 0 first, the one on u = 30 opposite it.
  const auto midU = [&](tag_t e) {
    double p[6];
    int status = 0;
    OPTCRV_sample_kv_edge(e, 'u', 2, p, &status);
    return 0.5 * (p[0] + p[3]) - 10.0;  // the record's location x is 10 mm
  };
  EXPECT_NEAR(midU(edges[0]), 0.0, 1e-9);
  EXPECT_NEAR(midU(edges[2]), 30.0, 1e-9);
  EXPECT_EQ(labels[0], -1);
  EXPECT_EQ(labels[2], -3);
  // With the flag set the order starts from the edge of largest u, so the edge that was third is
  // now first.
  ASSERT_EQ(FIT_DEV_ask_labels_of_edges_for_planar_face(kTols, true, static_cast<tag_t>(plane), nullptr, false, &n, edges,
                                                        labels),
            0);
  EXPECT_NEAR(midU(edges[0]), 30.0, 1e-9);
  ASSERT_EQ(FIT_DEV_ask_labels_of_edges_for_planar_anchor_face(kTols, static_cast<tag_t>(plane), nullptr, false, &n,
                                                               edges, labels),
            0);
  EXPECT_EQ(n, 4);
  // A cylinder: the two rulings first, straight; the arcs after them.
  const int cyl = Face(CylinderQuarter());
  for (bool anchor : {true, false}) {
    SCOPED_TRACE(anchor);
    ASSERT_EQ(FIT_DEV_ask_labels_of_edges_for_cylinder_or_cone(kTols, anchor, static_cast<tag_t>(cyl), true, true, &n,
                                                               edges, labels),
              0);
    ASSERT_EQ(n, 4);
    for (int i = 0; i < 4; ++i) {
      int straight = 0;
      // Starts as true so that the check for an open edge cannot pass unless the call wrote it.
      bool closed = true;
      unsigned char sense = 0;
      FIT_DEV_examine_edge(false, kTols, edges[i], &straight, &closed, &sense);
      // The first two edges have to be the rulings and the last two the arcs, whether or not the
      // face is taken as the anchor.
      EXPECT_EQ(straight != 0, i < 2) << i;
      EXPECT_FALSE(closed);
      EXPECT_EQ(labels[i], -1 - i);
    }
  }
  EXPECT_EQ(FIT_DEV_ask_labels_of_edges_for_cylinder_or_cone(kTols, true, static_cast<tag_t>(plane), true, true, &n,
                                                             edges, labels),
            1);
}

TEST_F(DevLabels, LabelsWrittenOntoTheEntities) {
  const int plane = Face(Rectangle());
  int n = 0;
  tag_t edges[FIT_DEV_max_edges];
  int labels[FIT_DEV_max_edges];
  ASSERT_EQ(FIT_DEV_ask_labels_of_edges_for_planar_face(kTols, false, static_cast<tag_t>(plane), nullptr, false, &n,
                                                        edges, labels),
            0);
  const int from = ERROR_ask_log_count();
  // The later call with all four edges succeeds, so the count of 3 alone is refused here. The edge
  // query below shows that the refusal comes before the first edge is labelled.
  EXPECT_EQ(FIT_DEV__set_labels_of_comp(nullptr, static_cast<tag_t>(plane), 10000002, 3, edges, labels), 1);
  EXPECT_TRUE(devtest::logged_since(from, "Invalid input."));
  EREF_edge_label_s_t e{};
  EXPECT_EQ(EREF_ask_edge_label_of_edge(static_cast<int>(edges[0]), &e), 1);  // nothing labelled
  ASSERT_EQ(FIT_DEV__set_labels_of_comp(nullptr, static_cast<tag_t>(plane), 10000002, n, edges, labels), 0);
  FREF_face_label_s_t f{};
  ASSERT_EQ(FREF_ask_face_label_of_face(plane, &f), 0);
  EXPECT_EQ(f.label, 10000002);
  // Each edge gives back the face's index together with its own label: the third reads 10000002
  // and -3.
  for (int i = 0; i < n; ++i) {
    ASSERT_EQ(EREF_ask_edge_label_of_edge(static_cast<int>(edges[i]), &e), 0);
    EXPECT_EQ(e.a, 10000002);
    EXPECT_EQ(e.b, -1 - i);
    EXPECT_EQ(e.index, 0);
  }
  // Labelled again under another index: the new labels replace the old.
  ASSERT_EQ(FIT_DEV__set_labels_of_comp(nullptr, static_cast<tag_t>(plane), 1, n, edges, labels), 0);
  ASSERT_EQ(EREF_ask_edge_label_of_edge(static_cast<int>(edges[2]), &e), 0);
  EXPECT_EQ(e.a, 1);
}

TEST(DevLabelsTable, AnchorIsoLines) {
  FIT_DEV_composite_developable_s* cd = nullptr;
  FIT_DEV_allo_cd(4, &cd);
  struct Row {
    int type, label, line;
  } rows[] = {{2, -1, 2}, {2, -2, 3}, {2, -3, 0}, {2, -4, 1}, {3, -1, 2}, {3, -2, 0}, {4, -3, 1}, {4, -4, 3}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.type << " " << r.label);
    // Setting the anchor's type is enough: the lookup needs no faces or edges in the record.
    cd->anchor.geom.type = r.type;
    int line = 9;
    ASSERT_EQ(FIT_DEV_ask_anchor_iso_line_from_edge_label_index(cd, r.label, &line), 0);
    EXPECT_EQ(line, r.line);
  }
  int line = 9;
  // A label outside -1 to -4 fails and sets the line to -1, so a caller does not keep an old
  // value.
  EXPECT_EQ(FIT_DEV_ask_anchor_iso_line_from_edge_label_index(cd, -7, &line), 1);
  EXPECT_EQ(line, -1);
  // Here the label is good and only the type is unknown.
  cd->anchor.geom.type = 5;
  EXPECT_EQ(FIT_DEV_ask_anchor_iso_line_from_edge_label_index(cd, -1, &line), 1);
  FIT_DEV_free_cd(&cd);
}

}  // namespace
