// Overlaps of curves and plane cuts of faces and sheets.

#include <cmath>
#include <utility>
#include <vector>

#include "foundry/memory.h"
#include "kernel_fixtures.h"
#include "ledger/ki.h"
#include "optcrv_edge.h"
#include "optcrv_utils_overlap.h"
#include "optcrv_utils_plane_cut.h"
#include "reckon/entity.h"
#include "utils_fixture.h"

using namespace numtest;

namespace {

tag_t cut_entity(OZ_CURVE_struct_s* curve) {
  CurveEntity e(curve);
  // The tag is swapped for 0 before e is destroyed, so e has nothing left to delete and the entity
  // passes to the caller, who must free it with EVM_free_wb_curve.
  return std::exchange(e.tag, 0u);
}

double cut_length(tag_t c) { return OPTCRV_ask_arc_length(nullptr, c); }

void cut_free(int n, tag_t* curves) {
  for (int i = 0; i < n; ++i) EVM_free_wb_curve(&curves[i]);
  SM_free(curves);
}

}  // namespace

TEST_F(NumericsTest, OverlapCodesOfCurvePairs) {
  struct Case {
    Point3 a0, a1, b0, b1;
    int code;
  } cases[] = {
      {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3, 0, 0}, 1},  // partial
      {{0, 0, 0}, {3, 0, 0}, {1, 0, 0}, {2, 0, 0}, 2},  // the second on the first
      {{1, 0, 0}, {2, 0, 0}, {0, 0, 0}, {3, 0, 0}, 3},  // the first on the second
      {{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {0, 0, 0}, 4},  // coincident
      {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}, 0},  // touching end to end
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, 0},  // apart
  };
  for (const Case& c : cases) {
    tag_t a = cut_entity(line_curve(c.a0, c.a1)), b = cut_entity(line_curve(c.b0, c.b1));
    double r1[2], r2[2];
    EXPECT_EQ(OPTCRV_ask_do_2_curves_overlap(a, b, 0.001, r1, r2), c.code) << c.a0.x << c.a1.x << c.b0.x << c.b1.x;
    // Without an overlap the ranges are still written, as zeros; r1 and r2 have no start values
    // here.
    if (c.code == 0) {
      EXPECT_EQ(r1[0], 0.0);
      EXPECT_EQ(r2[1], 0.0);
    }
    EVM_free_wb_curve(&a);
    EVM_free_wb_curve(&b);
  }
  // Both ends of a half circle on a line, its middle off it: no overlap.
  tag_t arc = cut_entity(arc_curve(1.0, 0.0, kPi)), line = cut_entity(line_curve({-2, 0, 0}, {2, 0, 0}));
  double r1[2], r2[2];
  // The ends (1, 0) and (-1, 0) lie on the line while the middle (0, 1) is 1 away from it, so
  // testing the ends alone would report a containment.
  EXPECT_EQ(OPTCRV_ask_do_2_curves_overlap(arc, line, 0.001, r1, r2), 0);
  EVM_free_wb_curve(&arc);
  EVM_free_wb_curve(&line);
}

TEST_F(NumericsTest, OverlapRemovalTrimsTheLaterAndDropsContainedCurves) {
  tag_t curves[4] = {cut_entity(line_curve({0, 0, 0}, {2, 0, 0})), cut_entity(line_curve({1, 0, 0}, {3, 0, 0})),
                     cut_entity(line_curve({0.5, 0, 0}, {1.5, 0, 0})), cut_entity(line_curve({0, 0, 0}, {0, 5, 0}))};
  int n = 4;
  // Along x the first three curves cover [0, 2], [1, 3] and [0.5, 1.5]; the last runs up y and
  // only touches the first at the origin. The third lies wholly in the first and is dropped, so
  // the last moves up to slot 2 and slot 3 is set to 0.
  OPTCRV_remove_overlaps_of_curves(0.001, &n, curves);
  ASSERT_EQ(n, 3);
  EXPECT_NEAR(cut_length(curves[0]), 2.0, 1e-9);  // the earlier stays whole
  EXPECT_NEAR(cut_length(curves[1]), 1.0, 1e-6);  // trimmed to [2, 3]
  // A length of 1 would fit [1, 2] as well; the point at 2.5 tells that the piece beyond the first
  // curve was kept.
  EXPECT_LT(curve_distance(curves[1], {2.5, 0, 0}), 1e-9);
  EXPECT_NEAR(cut_length(curves[2]), 5.0, 1e-9);
  EXPECT_EQ(curves[3], 0u);
  for (int i = 0; i < n; ++i) EVM_free_wb_curve(&curves[i]);
}

TEST_F(NumericsTest, FaceAndBoxLists) {
  const double box[6] = {0, 0, 0, 1, 2, 3};
  const int faces[2] = {11, 12}, companions[2] = {5, 6};
  // The lists need one slot more than there are faces: after the two faces come the terminator
  // 16101 in one list and the tag of the box list in the other.
  int length = 0, face_list[3], companion_list[3];
  ASSERT_EQ(OPTCRV_cre_ki_face_and_box_lists(2, faces, companions, box, &length, face_list, companion_list), 1);
  EXPECT_EQ(length, 3);
  EXPECT_EQ(face_list[2], 16101);
  double back[6];
  ASSERT_EQ(KI_gtrlli(companion_list[2], 1, 6, back), 0);
  EXPECT_EQ(std::vector<double>(back, back + 6), std::vector<double>(box, box + 6));
  KI_delist(companion_list[2]);
  // A face whose tag equals the terminator is a face: the terminator and
  // the box list still follow it.
  const int odd[2] = {11, 16101};
  ASSERT_EQ(OPTCRV_cre_ki_face_and_box_lists(2, odd, companions, box, &length, face_list, companion_list), 1);
  EXPECT_EQ(length, 3);
  EXPECT_EQ(face_list[1], 16101);
  EXPECT_EQ(face_list[2], 16101);
  ASSERT_EQ(KI_gtrlli(companion_list[2], 1, 6, back), 0);
  KI_delist(companion_list[2]);
}

TEST_F(NumericsTest, PlaneCutsOfABlock) {
  fixtures::KernelBody block = fixtures::make_block(10, 20, 30);
  const double mid[3] = {0, 0, 15}, z[3] = {0, 0, 1}, tols[3] = {0.001, 0.5, 0.01};
  for (int method : {0, 1}) {
    int n = 0;
    tag_t* curves = nullptr;
    OPTCRV_pl_sheet_intsec(block.body, mid, z, method, 0, tols, &n, &curves);
    ASSERT_EQ(n, 4) << method;
    double total = 0;
    for (int i = 0; i < n; ++i) total += cut_length(curves[i]);
    // The plane z = 15 cuts the four side faces in a 10 by 20 rectangle: 10 + 20 + 10 + 20 = 60.
    EXPECT_NEAR(total, 60.0, 1e-6);
    cut_free(n, curves);
    // Joined: one closed outline.
    OPTCRV_pl_sheet_intsec(block.body, mid, z, method, 1, tols, &n, &curves);
    ASSERT_EQ(n, 1) << method;
    EXPECT_NEAR(cut_length(curves[0]), 60.0, 1e-5);
    cut_free(n, curves);
  }
  // A plane through the common edge of the top and front faces: the edge once.
  const int faces[2] = {block.face("top"), block.face("front")};
  // The plane is y + z = 30 and meets both faces only in their edge at y = 0, z = 30. The edge
  // belongs to both, so without a check for duplicates it would come out twice.
  const double on_edge[3] = {0, 0, 30}, tilted[3] = {0, std::sqrt(0.5), std::sqrt(0.5)};
  int n = 0;
  tag_t* curves = nullptr;
  OPTCRV_pl_faces_intsec(2, faces, on_edge, tilted, 0.001, &n, &curves);
  ASSERT_EQ(n, 1);
  EXPECT_NEAR(cut_length(curves[0]), 10.0, 1e-6);
  cut_free(n, curves);
  // A plane that misses.
  const double far[3] = {0, 0, 100};
  OPTCRV_pl_sheet_intsec(block.body, far, z, 1, 1, tols, &n, &curves);
  EXPECT_EQ(n, 0);
  // curves still held the pointer freed above, so the null checked here must have been written by
  // the call.
  EXPECT_EQ(curves, nullptr);
  expect_raise("Unrecognizable plane-sheet intersection method.",
               [&] { OPTCRV_pl_sheet_intsec(block.body, mid, z, 2, 0, tols, &n, &curves); });
  // Lists made on the way must be gone after every path above, the raise included.
  EXPECT_EQ(KI_ask_list_count(), 0);
}
