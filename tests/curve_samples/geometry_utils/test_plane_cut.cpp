// Overlaps of curves and plane cuts of faces and sheets.

#include <cmath>
#include <utility>
#include <vector>

#include "docshape/sweep_curves.h"
#include "docutil/px.h"
#include "foundry/memory.h"
#include "fixtures/kernel_fixtures.h"
#include "ledger/ki.h"
#include "curve_samples/optcrv_edge.h"
#include "curve_samples/optcrv_utils_overlap.h"
#include "curve_samples/optcrv_utils_plane_cut.h"
#include "curve_samples/optcrv_utils_sheets.h"
#include "reckon/entity.h"
#include "curve_samples/geometry_utils/utils_fixture.h"
#include "vxengine/vx.h"

using namespace sampletest;
using UtilsPlaneCuts = fixtures::MillimetrePart;

namespace {

// The exchange takes the tag out and leaves 0 in e, so e no longer holds the curve when it goes
// out of scope. The caller owns the returned tag and has to free it.
tag_t cut_entity(OZ_CURVE_struct_s* curve) {
  CurveEntity e(curve);
  return std::exchange(e.tag, 0u);
}

double cut_length(tag_t c) { return OPTCRV_ask_arc_length(nullptr, c); }

// The curves go first, as their tags are read from the array that is freed last. The pointer is
// passed by value, so the caller's copy keeps the old address afterwards.
void cut_free(int n, tag_t* curves) {
  for (int i = 0; i < n; ++i) EVM_free_wb_curve(&curves[i]);
  SM_free(curves);
}

}  // namespace

TEST_F(UtilsPlaneCuts, OverlapCodesOfCurvePairs) {
  // In the first row the curves share the stretch from x = 1 to 2 and each has a part of its own,
  // hence 1. The coincident row has the second line running backwards, so direction does not
  // matter to the code.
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
    // Without an overlap the parameter ranges must come back as zeros and not be left unset.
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
  // The half circle of radius 1 ends at (1, 0, 0) and (-1, 0, 0), both on the line, but its middle
  // is 1 mm away at (0, 1, 0). Comparing end points alone would wrongly report containment.
  EXPECT_EQ(OPTCRV_ask_do_2_curves_overlap(arc, line, 0.001, r1, r2), 0);
  EVM_free_wb_curve(&arc);
  EVM_free_wb_curve(&line);
}

TEST_F(UtilsPlaneCuts, OverlapRemovalTrimsTheLaterAndDropsContainedCurves) {
  tag_t curves[4] = {cut_entity(line_curve({0, 0, 0}, {2, 0, 0})), cut_entity(line_curve({1, 0, 0}, {3, 0, 0})),
                     cut_entity(line_curve({0.5, 0, 0}, {1.5, 0, 0})), cut_entity(line_curve({0, 0, 0}, {0, 5, 0}))};
  int n = 4;
  // Earlier curves win. The second, from x = 1 to 3, loses the part up to 2 that the first covers;
  // the third, from 0.5 to 1.5, lies wholly on the first and is dropped; the fourth moves down
  // into its slot. So n goes from 4 to 3.
  OPTCRV_remove_overlaps_of_curves(0.001, &n, curves);
  ASSERT_EQ(n, 3);
  EXPECT_NEAR(cut_length(curves[0]), 2.0, 1e-9);  // the earlier stays whole
  EXPECT_NEAR(cut_length(curves[1]), 1.0, 1e-6);  // trimmed to [2, 3]
  // The length of 1 would also fit the stretch from 1 to 2, so a point inside the remaining
  // stretch is tested as well.
  EXPECT_LT(curve_distance(curves[1], {2.5, 0, 0}), 1e-9);
  EXPECT_NEAR(cut_length(curves[2]), 5.0, 1e-9);
  // The slot left over is cleared, otherwise the curve that moved down would be held twice and
  // could be freed twice.
  EXPECT_EQ(curves[3], 0u);
  for (int i = 0; i < n; ++i) EVM_free_wb_curve(&curves[i]);
}

TEST_F(UtilsPlaneCuts, FaceListsEndInTheTerminatorWithTheBoxList) {
  const double box[6] = {0, 0, 0, 1, 2, 3};
  const int faces[2] = {11, 12}, companions[2] = {5, 6};
  // One slot more than there are faces, for the terminator in one array and the box list in the
  // other.
  int length = 0, face_list[3], companion_list[3];
  // Success is answered as 1 here, while the KI calls below answer 0.
  ASSERT_EQ(OPTCRV_cre_ki_face_and_box_lists(2, faces, companions, box, &length, face_list, companion_list), 1);
  EXPECT_EQ(length, 3);
  EXPECT_EQ(face_list[2], 16101);
  double back[6];
  // The companion slot beside the terminator holds the tag of a list with the six box numbers.
  // List positions start at 1.
  ASSERT_EQ(KI_gtrlli(companion_list[2], 1, 6, back), 0);
  EXPECT_EQ(std::vector<double>(back, back + 6), std::vector<double>(box, box + 6));
  // The box list belongs to the caller and would otherwise stay behind in the kernel's list count.
  KI_delist(companion_list[2]);
  // A face whose tag equals the terminator is a face: the terminator and
  // the box list still follow it.
  const int odd[2] = {11, 16101};
  // The length has to follow from the number of faces passed in. Looking for the first 16101 would
  // stop at index 1 and give 2 instead of 3.
  ASSERT_EQ(OPTCRV_cre_ki_face_and_box_lists(2, odd, companions, box, &length, face_list, companion_list), 1);
  EXPECT_EQ(length, 3);
  EXPECT_EQ(face_list[1], 16101);
  EXPECT_EQ(face_list[2], 16101);
  ASSERT_EQ(KI_gtrlli(companion_list[2], 1, 6, back), 0);
  KI_delist(companion_list[2]);
}

TEST_F(UtilsPlaneCuts, PlaneCutsOfABlock) {
  fixtures::KernelBody block = fixtures::make_block(10, 20, 30);
  const double mid[3] = {0, 0, 15}, z[3] = {0, 0, 1}, tols[3] = {0.001, 0.5, 0.01};
  for (int method : {0, 1}) {
    int n = 0;
    tag_t* curves = nullptr;
    OPTCRV_pl_sheet_intsec(block.body, mid, z, method, 0, tols, &n, &curves);
    // Unjoined, the cut gives one curve for each of the four side faces, two of 10 mm and two of
    // 20 mm, 60 in total. Both methods must give the same.
    ASSERT_EQ(n, 4) << method;
    double total = 0;
    for (int i = 0; i < n; ++i) total += cut_length(curves[i]);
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
  // The tilted plane is y + z = 30. It meets the top face z = 30 only at y = 0 and the front face
  // y = 0 only at z = 30, so both faces yield the same edge, which must be returned once. The
  // square roots make the normal a unit vector.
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
  // The variable still holds the address freed just before, so null here shows that the call reset
  // it for an empty result.
  EXPECT_EQ(curves, nullptr);
  expect_raise("Unrecognizable plane-sheet intersection method.",
               [&] { OPTCRV_pl_sheet_intsec(block.body, mid, z, 2, 0, tols, &n, &curves); });
  // All lists made along the way must be gone, also after the call that raised an error.
  EXPECT_EQ(KI_ask_list_count(), 0);
}

// A sheet of 3 x 3 square faces of 10 mm, sewn: the cut of the sheet gives
// what cutting its faces one by one gives, in the order of the faces; also
// where the plane passes a vertex or runs along an edge of two faces (that
// edge once for each face).
TEST_F(UtilsPlaneCuts, PlaneCutOfASheetAgreesWithItsFacesCutOneByOne) {
  std::vector<int> sheets;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // Kernel lengths are in metres, so 0.01 is the 10 mm pitch. The nine squares cover 0 to 30
      // mm in x and y.
      const VX_PLANE_sf_s sf{{{0.01 * i, 0.01 * j, 0}, {0, 0, 1}, {1, 0, 0}}};
      int plane = 0, sheet = 0;
      ASSERT_EQ(VX_PLANE_create(&sf, &plane), 0);
      ASSERT_EQ(VX_SURF_make_sheet_body(plane, VX_UVBOX_s{{0, 0, 0.01, 0.01}}, &sheet), 0);
      VX_ENTITY_delete(1, &plane);
      sheets.push_back(sheet);
    }
  // Starts at 1, so the check below passes only if the sewing really sets it to 0.
  int body = 0, failed = 1;
  OPTCRV_sew_array_of_sheets(static_cast<int>(sheets.size()), sheets.data(), 0.01, 2, &body, &failed);
  ASSERT_EQ(failed, 0);
  int n_faces = 0, *face_tags = nullptr;
  ASSERT_EQ(VX_BODY_ask_faces(body, &n_faces, &face_tags), 0);
  const std::vector<int> faces(face_tags, face_tags + n_faces);
  SM_free(face_tags);
  ASSERT_EQ(n_faces, 9);
  // Points are in millimetres. The first plane, x + 0.3y = 15.5, passes x = 12.5 at y = 10 and x =
  // 9.5 at y = 20, so it changes column once and crosses four faces. The plane x = 10 follows
  // three edges with two faces each, giving 6. For the vertex case -1 leaves the count open.
  struct Case {
    const char* what;
    double point[3], normal[3];
    int curves;
  } cases[] = {
      {"across four faces", {15.5, 0, 0}, {1, 0.3, 0}, 4},
      {"through a vertex", {20, 10, 0}, {1, 1, 0}, -1},
      {"along an edge of two faces", {10, 0, 0}, {1, 0, 0}, 6},
  };
  const double tols[3] = {0.001, 0.5, 0.01};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The normals are given unnormalised for readability and are scaled to unit length before use.
    const double length = std::sqrt(c.normal[0] * c.normal[0] + c.normal[1] * c.normal[1]);
    const double unit[3] = {c.normal[0] / length, c.normal[1] / length, 0};
    // Face by face: start and end of each cut, in part units.
    std::vector<std::vector<double>> expected;
    int plane = 0;
    ASSERT_EQ(pxplsu(c.point, unit, &plane), 0);
    for (int face : faces) {
      int n_points = 0, points = 0, n = 0, results = 0, kinds = 0;
      ASSERT_EQ(KI_insufa(plane, face, 0, nullptr, nullptr, &n_points, &points, &n, &results, &kinds), 0);
      // Kernel lists count from 1, so the loop runs up to and including n.
      for (int i = 1; i <= n; ++i) {
        int curve = 0;
        ASSERT_EQ(KI_gttgli(results, i, 1, &curve), 0);
        VX_INTERVAL_s t{};
        ASSERT_EQ(VX_CURVE_ask_interval(curve, &t), 0);
        VX_VECTOR_s a{}, b{};
        ASSERT_EQ(VX_CURVE_eval(curve, t.low, 0, &a), 0);
        ASSERT_EQ(VX_CURVE_eval(curve, t.high, 0, &b), 0);
        // From metres to the millimetres in which the sheet cut returns its curves.
        expected.push_back({a.x * 1000, a.y * 1000, a.z * 1000, b.x * 1000, b.y * 1000, b.z * 1000});
        KI_delent(curve);
      }
      // Deleting the curves does not delete the lists; the three returned for each face have to go
      // too, or the final list count would not be 0.
      KI_delist(results);
      KI_delist(points);
      KI_delist(kinds);
    }
    VX_ENTITY_delete(1, &plane);
    if (c.curves >= 0) {
      EXPECT_EQ(static_cast<int>(expected.size()), c.curves);
    }
    int n = 0;
    tag_t* curves = nullptr;
    // Method 0 without joining keeps the pieces face by face, which the comparison needs; joined
    // curves would no longer match the single cuts.
    OPTCRV_pl_sheet_intsec(body, c.point, unit, 0, 0, tols, &n, &curves);
    // Has to stop the test on a mismatch, since the loop below indexes expected with the same i.
    ASSERT_EQ(n, static_cast<int>(expected.size()));
    for (int i = 0; i < n; ++i) {
      double s[3], e[3];
      ASSERT_EQ(SWEEP_extract_end_pts(curves[i], s, e), 0);
      for (int k = 0; k < 3; ++k) {
        // Compared position by position, start with start and end with end, so a different face
        // order or a reversed curve fails as well as a wrong place.
        EXPECT_NEAR(s[k], expected[i][k], 1e-9) << i;
        EXPECT_NEAR(e[k], expected[i][3 + k], 1e-9) << i;
      }
    }
    cut_free(n, curves);
  }
  VX_ENTITY_delete(1, &body);
  EXPECT_EQ(KI_ask_list_count(), 0);
}
