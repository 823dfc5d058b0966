// The bridge surface's creation record: initial values, the record filled
// from a feature, the older construction types and the side of a face's
// parameter box an edge lies on.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fixtures/kernel_faults.h"
#include "fixtures/kernel_fixtures.h"
#include "foundry/errors.h"
#include "numerics/vec3.h"
#include "foundry/om.h"
#include "numerics/scale.h"
#include "skin_fixture.h"
#include "surfaces/freeform/bridge/bridge.h"
#include "vorn/BRIDGESRF_feature_parms.h"

namespace skin_tests {
namespace {

using B = Vorn::BRIDGESRF_feature_parms;

// These tests check how the bridge creation record is initialised, filled from a feature and
// classified, and how an edge is placed against a face's parameter box. They work on the fixture's
// 100 x 60 x 40 block: `referenced` supplies the reference objects stored in a feature, and
// `block` supplies the kernel tags the record should end up with. Coordinates written in the
// tests, such as the top front edge from (0, 0, 40) to (100, 0, 40), depend on those dimensions.
class BridgeData : public SkinPart {
 protected:
  // Sets the length before the elements, so the attribute ends up with exactly the values given
  // and nothing left from a longer array.
  static void IntArray(B* p, const Vorn::OM::AttributeId& a, std::vector<int> v) {
    OM_set_array_length(p, a, static_cast<int>(v.size()));
    for (size_t i = 0; i < v.size(); ++i) OM_set_int_elem(p, a, static_cast<int>(i), v[i]);
  }
};

TEST_F(BridgeData, InitialValues) {
  BRIDGESRF_data_s d;
  // The next three fields start with values other than the expected ones, so their checks pass
  // only if the call writes them.
  d.mode = 7;
  d.type = 3;
  d.face[1] = 9;
  BRIDGESRF_init_data(&d);
  EXPECT_EQ(d.mode, 1);
  EXPECT_EQ(d.type, 0);
  EXPECT_EQ(d.face[1], 0u);
  EXPECT_EQ(d.continuity[0], 1);
  EXPECT_EQ(d.side_continuity[1], 1);
  EXPECT_EQ(d.dist_tol, srfc1[0]);
  EXPECT_EQ(d.angle_tol, 0.0);
  EXPECT_EQ(d.shape_factor[0], 1.0);
  EXPECT_TRUE(d.end_to_end[0] && d.end_to_end[1]);
  EXPECT_FALSE(d.old_version);
  EXPECT_EQ(d.refit_data, nullptr);
}

TEST_F(BridgeData, RecordFromAFeature) {
  auto* p = static_cast<B*>(CM_create_object(Vorn::BRIDGESRF_feature_parmsClassId));
  // The two lists are parallel: face i goes with edge i. The first two pairs are the primary faces
  // and the third is a side face with its edge.
  const std::vector<std::string> faces = {"top", "bottom", "front"}, edges = {"top front", "bottom back", "front left"};
  OM_set_array_length(p, B::frefAttId, 3);
  OM_set_array_length(p, B::erefAttId, 3);
  for (int i = 0; i < 3; ++i) {
    OM_set_pointer_elem(p, B::frefAttId, i, referenced.face(faces[static_cast<size_t>(i)]));
    OM_set_pointer_elem(p, B::erefAttId, i, referenced.edge(edges[static_cast<size_t>(i)]));
  }
  // The index and continuity arrays run in the same order as the faces. Element 1 (-1 and 2) must
  // come out as edge_sense[1] and continuity[1], and element 2 of the continuities (0) as
  // side_continuity[0].
  IntArray(p, B::e_indexAttId, {1, -1, 1});
  IntArray(p, B::continuityAttId, {1, 2, 0});
  OM_set_int(p, B::nfrefAttId, 3);
  OM_set_int(p, B::typeAttId, 4);
  OM_set_pointer_elem(p, B::tolsAttId, 0, Exp("0.02"));
  OM_set_pointer_elem(p, B::tolsAttId, 1, Exp("0.5"));
  OM_set_real_elem(p, B::shape_factorsAttId, 1, 2.0);
  // The record is added to the fixture's feature list, so TearDown deletes it and the test has no
  // delete of its own.
  Vorn::FEATURE_RECORD* record = RecordOwning(p);
  ASSERT_NE(record, nullptr);

  BRIDGESRF_data_s d;
  EXPECT_EQ(BRIDGESRF_set_data_from_frec(record, &d), 0);
  // Mode 0 marks a record filled from a feature, while BRIDGESRF_init_data gives 1.
  EXPECT_EQ(d.mode, 0);
  EXPECT_EQ(d.frec, record);
  EXPECT_EQ(d.type, 4);
  // The feature stores reference objects, but the record must hold the kernel tags they stand for,
  // hence the comparison with `block`.
  EXPECT_EQ(d.face[0], static_cast<tag_t>(block.face("top")));
  EXPECT_EQ(d.face[1], static_cast<tag_t>(block.face("bottom")));
  EXPECT_EQ(d.edge[1], static_cast<tag_t>(block.edge("bottom back")));
  EXPECT_EQ(d.edge_sense[1], -1);
  EXPECT_EQ(d.continuity[1], 2);
  // The third stored pair lands in side slot 0, as the first two fill face[0..1] and edge[0..1].
  EXPECT_EQ(d.side_face[0], static_cast<tag_t>(block.face("front")));
  EXPECT_EQ(d.side_edge[0], static_cast<tag_t>(block.edge("front left")));
  EXPECT_EQ(d.side_continuity[0], 0);
  EXPECT_EQ(d.num_faces, 3);
  EXPECT_EQ(d.num_strings, 0);
  EXPECT_DOUBLE_EQ(d.dist_tol, 0.02);
  EXPECT_DOUBLE_EQ(d.angle_tol, 0.5);
  EXPECT_EQ(d.shape_factor[1], 2.0);

  // Fewer than two edges stored.
  OM_set_array_length(p, B::erefAttId, 1);
  EXPECT_EQ(BRIDGESRF_set_data_from_frec(record, &d), 1);
}

// The type follows from the shape of both faces, the sides and continuity[0]. Replacing a
// rectangular face by a round one changes the answer: a side face with one string gives 4 on two
// rectangular faces and 6 with the disk as one of them.
TEST_F(BridgeData, OlderConstructionTypes) {
  fixtures::KernelBody cylinder = fixtures::make_cylinder(20, 30);
  const tag_t top = block.face("top"), bottom = block.face("bottom"), front = block.face("front");
  const tag_t disk = cylinder.face("top");
  struct Row {
    const char* what;
    tag_t faces[2];
    int num_faces;
    tag_t side;
    int strings, continuity, answer, type;
  } rows[] = {
      {"rectangular, nothing at the sides, tangent", {top, bottom}, 2, 0, 0, 1, 0, 1},
      {"rectangular, nothing at the sides, curvature", {top, bottom}, 2, 0, 0, 2, 0, 2},
      {"rectangular, two side strings", {top, bottom}, 2, 0, 2, 1, 0, 3},
      {"rectangular, a side face and a string", {top, bottom}, 3, front, 1, 1, 0, 4},
      {"rectangular, side strings, curvature", {top, bottom}, 2, 0, 2, 2, 0, 6},
      {"a round face, nothing at the sides", {top, disk}, 2, 0, 0, 1, 0, 5},
      {"a round face, a side face and a string", {disk, bottom}, 3, front, 1, 1, 0, 6},
      {"a round face, one side string", {disk, bottom}, 2, 0, 1, 1, 1, 0},
      {"a face missing", {top, 0}, 2, 0, 0, 1, 1, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    BRIDGESRF_data_s d;
    // Each row starts from the initial values, so nothing carries over from the row before. The
    // initial type is 0, which is also what the two refused rows expect.
    BRIDGESRF_init_data(&d);
    d.face[0] = r.faces[0];
    d.face[1] = r.faces[1];
    d.num_faces = r.num_faces;
    d.side_face[0] = r.side;
    d.num_strings = r.strings;
    d.continuity[0] = r.continuity;
    EXPECT_EQ(BRIDGESRF_set_type(&d), r.answer);
    EXPECT_EQ(d.type, r.type);
  }
}

TEST_F(BridgeData, EdgeSidesOfTheFaceBox) {
  const int top = block.face("top");
  std::set<int> along_one, along_other;
  int index[4] = {0}, sense = 0;
  const char* edges[4] = {"top front", "top back", "top left", "top right"};
  for (int i = 0; i < 4; ++i) {
    // The side to look up is given either as an edge with a zero curve, as here, or as a zero edge
    // with a curve, as further down.
    EXPECT_EQ(BRIDGESRF_ask_edge_index(top, block.edge(edges[i]), 0, 0.01, 1, &sense, &index[i]), 0);
    EXPECT_TRUE(sense == 1 || sense == -1);
  }
  // Opposite edges lie on opposite sides of one direction.
  EXPECT_NE(index[0], index[1]);
  EXPECT_NE(index[2], index[3]);
  // Halving index - 1 as an integer gives the direction of the box: 1 and 2 give 0, 3 and 4 give
  // 1. Opposite edges must agree in it and neighbouring edges must differ.
  EXPECT_EQ((index[0] - 1) / 2, (index[1] - 1) / 2);
  EXPECT_EQ((index[2] - 1) / 2, (index[3] - 1) / 2);
  EXPECT_NE((index[0] - 1) / 2, (index[2] - 1) / 2);
  // A curve along the front edge: the same side, and its sense turns with it.
  const double a[3] = {0, 0, 40}, b[3] = {100, 0, 40};
  int forward_sense = 0, backward_sense = 0, forward_index = 0, backward_index = 0;
  BRIDGESRF_ask_edge_index(top, 0, Line(a, b), 0.01, 1, &forward_sense, &forward_index);
  BRIDGESRF_ask_edge_index(top, 0, Line(b, a), 0.01, 1, &backward_sense, &backward_index);
  EXPECT_EQ(forward_index, index[0]);
  EXPECT_EQ(backward_index, index[0]);
  EXPECT_EQ(forward_sense, -backward_sense);
  int negated = 0, same = 0;
  // The same curve with -1 as the sense argument instead of 1 must give the opposite sense.
  BRIDGESRF_ask_edge_index(top, 0, Line(a, b), 0.01, -1, &negated, &same);
  EXPECT_EQ(negated, -forward_sense);
  // On a cylinder's side, its two circles lie on the two ends of the axis.
  fixtures::KernelBody cylinder = fixtures::make_cylinder(20, 30);
  int upper = 0, lower = 0;
  BRIDGESRF_ask_edge_index(cylinder.face("side"), cylinder.edge("top circle"), 0, 0.01, 1, &sense, &upper);
  BRIDGESRF_ask_edge_index(cylinder.face("side"), cylinder.edge("bottom circle"), 0, 0.01, 1, &sense, &lower);
  EXPECT_NE(upper, lower);
  EXPECT_EQ((upper - 1) / 2, (lower - 1) / 2);
}

TEST_F(BridgeData, EndOfAnEdgeNearAPoint) {
  const int top = block.face("top"), edge = block.edge("top front");
  const double corners[2][3] = {{0, 0, 40}, {100, 0, 40}};
  int senses[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    // Above the corner, a little inside: its projection is nearer that end.
    const double point[3] = {corners[k][0] + (k ? -5 : 5), 3, 55};
    // `end` holds the position in its first three values and the derivative in the last three, so
    // the derivative is read from end + 3.
    double mid[3], end[6];
    EXPECT_EQ(BRIDGESRF_ask_edge_dir(nullptr, top, edge, point, &senses[k], mid, end), 0);
    EXPECT_LT(Vorn::Math::distance(end, corners[k]), 1e-9);
    EXPECT_NEAR(mid[0], 50, 1e-9);
    // The derivative handed back runs from that end into the edge.
    double inward[3];
    // The direction from this corner to the other one, for k = 0 along +x and for k = 1 along -x.
    // A positive dot product means that the derivative points into the edge from either end.
    Vorn::Math::difference(corners[1 - k], corners[k], inward);
    EXPECT_GT(Vorn::Math::dot(end + 3, inward), 0);
  }
  EXPECT_EQ(senses[0], -senses[1]);
  // Exactly midway: the start.
  const double middle[3] = {50, 10, 60};
  int sense = 0;
  double mid[3], end[6];
  BRIDGESRF_ask_edge_dir(nullptr, top, edge, middle, &sense, mid, end);
  EXPECT_EQ(sense, 1);
}

TEST_F(BridgeData, EdgeSideUnderEveryKernelFailure) {
  const int top = block.face("top"), edge = block.edge("top back");
  int expected = 0, sense = 0;
  BRIDGESRF_ask_edge_index(top, edge, 0, 0.01, 1, &sense, &expected);
  // The answer of an undisturbed run is the yardstick for the runs with failures, so it has to be
  // a real index and not the initial 0.
  ASSERT_NE(expected, 0);
  const int failed = fixtures::fail_each_kernel_call([&] {
    int index = 0, s = 0;
    const int code = Vorn::Error::KernelCode([&] { return BRIDGESRF_ask_edge_index(top, edge, 0, 0.01, 1, &s, &index); });
    if (code) return code;
    // A run that reports no error must still give the undisturbed index and sense. Otherwise it
    // returns 1, so a wrong answer does not pass as success.
    return index == expected && s == sense ? 0 : 1;
  });
  EXPECT_GT(failed, 0);
}

}  // namespace
}  // namespace skin_tests
