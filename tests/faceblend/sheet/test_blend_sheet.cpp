// The kernel blend sheet, its factory and its analysis, on the 100 x 60 x
// 40 mm block with the top (left) and front (right) faces blended, ball
// inside the block.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <type_traits>
#include <memory>
#include <string>
#include <vector>

#include "datum_fixtures.h"
#include "faceblend/sheet/afb_blend_creator.h"
#include "faceblend/sheet/afb_blend_sheet.h"
#include "faceblend/sheet/afb_helper.h"
#include "faceblend/sheet/afb_sheet_analyzer.h"
#include "faceblend/sheet/afb_sheet_factory.h"
#include "featurebase/cmerr.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/services.h"
#include "splinework/locators.h"
#include "kernel_faults.h"
#include "kernel_fixtures.h"
#include "numerics/scale.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_platform.h"

namespace Vorn::ModlMath {

// The factory's private option steps, for the tables below.
struct AfbFaceBlendSheetFactoryProbe {
  // The members are static and pass the factory's results on unchanged, so a test can fill an
  // option record and inspect it without making a blend.
  static int Load(const AfbFaceBlendSheetFactory& f, VX_blend_rib_control_s* rib, VX_FACE_make_blend_o_s* o) {
    return f.LoadVXBlendOptions(rib, o);
  }
  static int Size(const AfbFaceBlendSheetFactory& f, VX_FACE_make_blend_o_s* o) {
    return f.SetVXBlendParameterAndSize(o);
  }
  static void Fault(const AfbFaceBlendSheetFactory& f, VX_fxf_error_s* fault, int* code, double* value,
                    std::vector<int>& faces) {
    f.ProcessVXFaultData(fault, code, value, faces);
  }
};

}  // namespace Vorn::ModlMath

namespace {

using namespace Vorn::ModlMath;
using Probe = Vorn::ModlMath::AfbFaceBlendSheetFactoryProbe;

TEST(AfbFaceBlendSheet, FacesKeepTheirOrderThroughEdits) {
  AfbFaceBlendSheet sheet;
  // The 0 and the second 12 are dropped on entry, which leaves 11, 12, 13, 14 in the order of
  // first arrival.
  for (int f : {11, 12, 0, 13, 12, 14}) sheet.AddFace(f);
  // The 99 shows that the getter replaces what the vector held and does not append to it.
  std::vector<int> faces{99};
  sheet.GetBlendSheetFaces(faces);
  EXPECT_EQ(faces, (std::vector<int>{11, 12, 13, 14}));
  // Neither 0 nor 42 is in the sheet, so these two removals change nothing; only the third takes a
  // face out.
  sheet.RemoveFace(0);
  sheet.RemoveFace(42);
  sheet.RemoveFace(12);
  sheet.GetBlendSheetFaces(faces);
  EXPECT_EQ(faces, (std::vector<int>{11, 13, 14}));
  sheet.ReverseBlendSheetFaces();
  // The reversed list is 14, 13, 11. Replacing 0 matches no entry, so 7 never enters; 13 becomes
  // 17 at its own place in the middle.
  sheet.ReplaceFace(0, 7);
  sheet.ReplaceFace(13, 17);
  sheet.GetBlendSheetFaces(faces);
  EXPECT_EQ(faces, (std::vector<int>{14, 17, 11}));
  EXPECT_EQ(sheet.GetBlendSheetSize(), 3);
  // The sheet frees the tracking arrays it was given (null ones too).
  std::vector<int> tracked{14, 17};
  // The array comes from SM_alloc because the sheet releases it later; the test must not free it
  // after handing it over. The second record covers a face with no tracked topology.
  std::vector<VX_TOPOL_array_s> records{{1, static_cast<int*>(SM_alloc(sizeof(int)))}, {0, nullptr}};
  records[0].topols[0] = 5;
  sheet.SetTrackingData(tracked, records);
  std::vector<int> back;
  std::vector<VX_TOPOL_array_s> backRecords;
  sheet.GetTrackingData(back, backRecords);
  EXPECT_EQ(back, tracked);
  ASSERT_EQ(backRecords.size(), 2u);
  EXPECT_EQ(backRecords[0].topols[0], 5);
}

// The engine's owners of arrays, locators and records are never copied.
static_assert(!std::is_copy_constructible_v<AfbLaw> && !std::is_copy_assignable_v<AfbLaw>);
// A copy would leave two objects releasing the same resources. These checks fail at compile time,
// before any test could show a double release.
static_assert(!std::is_copy_constructible_v<AfbFaceBlendSheetFactory>);
static_assert(!std::is_copy_constructible_v<AfbFaceBlendSheet> && !std::is_copy_assignable_v<AfbFaceBlendSheet>);
static_assert(!std::is_copy_constructible_v<AfbFaceBlendSheetAnalyzer>);
static_assert(!std::is_copy_constructible_v<AfbBlendFaceTopology>);

// Setting the locator a record holds keeps it; another replaces it.
TEST(AfbBlendFaceTopology, LocatorsAreKeptOrReplaced) {
  AfbBlendFaceTopology record;
  double range[2];
  record.GetLoftParameterRange(range);
  EXPECT_EQ(range[0], 0.0);
  EXPECT_EQ(range[1], 1.0);
  EXPECT_EQ(record.GetLoftDirection(), AFB_loft_u);
  // The outputs start at 7 to show that they are written: without a left locator the call returns
  // 1 and sets u, v and status to 0.
  double u = 7, v = 7;
  int status = 7;
  const double point[3] = {0, 0, 0};
  EXPECT_EQ(record.LeftWallFaceLocate(point, 0, u, v, status), 1);
  EXPECT_EQ(u + v + status, 0);
  auto* left = new CrvBasedFaceClstPntLocator(0, {});
  record.SetLeftWallLocator(left);
  record.SetLeftWallLocator(left);  // the same one: kept, not freed
  EXPECT_EQ(record.GetLeftWallLocator(), left);
  // The record owns the locators it is given, so the test deletes none of them. Setting null
  // releases the one just set and leaves the side empty.
  record.SetRightWallLocator(new CrvBasedFaceClstPntLocator(0, {}));
  record.SetRightWallLocator(nullptr);
  EXPECT_EQ(record.GetRightWallLocator(), nullptr);
  // A holding line entry 0 gives no locator; a wall without lines keeps none.
  std::vector<int> lines{0};
  record.SetLeftWallFace(5);
  record.SetLeftTangentHoldingLines(lines);
  record.CreateWallLocator();
  EXPECT_EQ(record.GetLeftWallLocator(), nullptr);
}

// Straight and cubic B-curves: dimensions 2 and 3 only; the cubic's inner
// vertices a third of each tangent in.
TEST(AfbHelperCurves, LinesAndCubicsOfTwoOrThreeDimensions) {
  // The tangent (3, 3, 0) is three times (1, 1, 0), so a third of it gives whole numbers in the
  // vertex checks below.
  const double p0[3] = {0, 0, 0}, p1[3] = {3, 0, 0}, t[3] = {3, 3, 0}, none[3] = {0, 0, 0};
  for (int dimension : {0, 1, 4, 5}) {
    EXPECT_EQ(AfbHelper::CreateLineBCurve(p0, p1, dimension), 0) << dimension;
    EXPECT_EQ(AfbHelper::CreatCubicBCurve(p0, t, p1, t, dimension), 0) << dimension;
  }
  for (int dimension : {2, 3}) {
    Vorn::ScratchEntity line(AfbHelper::CreateLineBCurve(p0, p1, dimension));
    Vorn::ScratchEntity cubic(AfbHelper::CreatCubicBCurve(p0, t, p1, t, dimension));
    Vorn::ScratchEntity flat(AfbHelper::CreatCubicBCurve(p0, none, p1, none, dimension));
    ASSERT_TRUE(line && cubic && flat) << dimension;
    VX_BCURVE_sf_s sf{};
    ASSERT_EQ(VX_BCURVE_ask(cubic.get(), &sf), 0);
    EXPECT_EQ(sf.degree, 3);
    ASSERT_EQ(sf.n_vertices, 4);
    // With P0 = (0, 0), P1 = (3, 0) and tangent (3, 3) at both ends, the inner vertices are P0 + T
    // / 3 = (1, 1) and P1 - T / 3 = (2, -1). Vertices lie vertex_dim values apart, so the same
    // index works in two and three dimensions.
    EXPECT_DOUBLE_EQ(sf.vertex[sf.vertex_dim * 1 + 0], 1.0);
    EXPECT_DOUBLE_EQ(sf.vertex[sf.vertex_dim * 1 + 1], 1.0);
    EXPECT_DOUBLE_EQ(sf.vertex[sf.vertex_dim * 2 + 0], 2.0);
    EXPECT_DOUBLE_EQ(sf.vertex[sf.vertex_dim * 2 + 1], -1.0);
    // VX_BCURVE_ask hands its three arrays to the caller. They are freed before sf is filled again
    // for the flat curve, which would overwrite the pointers.
    SM_free(sf.vertex);
    SM_free(sf.knot_mult);
    SM_free(sf.knot);
    // Zero tangents put the inner vertices on the end points, so the curve is still a cubic with
    // four vertices, though its shape is a straight line.
    ASSERT_EQ(VX_BCURVE_ask(flat.get(), &sf), 0);
    EXPECT_DOUBLE_EQ(sf.vertex[sf.vertex_dim * 1], 0.0);  // P0, P0, P1, P1
    EXPECT_DOUBLE_EQ(sf.vertex[sf.vertex_dim * 2], 3.0);
    SM_free(sf.vertex);
    SM_free(sf.knot_mult);
    SM_free(sf.knot);
  }
}

// A point that no attempt projects gives t = 0 and a failure, never the
// parameter of a record that found nothing.
TEST(AfbHelperCurves, AProjectionThatFindsNothingFails) {
  const double p0[3] = {0, 0, 0}, p1[3] = {2, 0, 0};
  double t = -1;
  EXPECT_EQ(AfbHelper::ProjectPointToVxCurve(0, VX_VECTOR_s{1, 1, 0}, 1e-6, &t), 120);
  EXPECT_EQ(t, 0.0);
  // The plain number is kept beside the ScratchEntity, which deletes the line at the end of the
  // inner block. After that, dead names an entity that no longer exists.
  int dead = AfbHelper::CreateLineBCurve(p0, p1, 3);
  {
    Vorn::ScratchEntity line(dead);
    // The point lies 1 off the line, above x = 1.5. On a line from 0 to 2 with parameters 0 to 1,
    // its foot is at 1.5 / 2 = 0.75.
    ASSERT_EQ(AfbHelper::ProjectPointToVxCurve(line.get(), VX_VECTOR_s{1.5, 1, 0}, 1e-6, &t), 0);
    EXPECT_NEAR(t, 0.75, 1e-9);
  }
  // Reset to -1, so that the 0 expected below must have been written by the failing call and is
  // not left from an earlier one.
  t = -1;
  EXPECT_NE(AfbHelper::ProjectPointToVxCurve(dead, VX_VECTOR_s{1.5, 1, 0}, 1e-6, &t), 0);
  EXPECT_EQ(t, 0.0);
}

class AfbHelperTests : public fixtures::MillimetrePart {};

// Planes, parameter-space lines and the closedness and coincidence tests.
TEST_F(AfbHelperTests, PlanesLinesAndCurveTests) {
  const double origin[3] = {0, 0, 0}, far[3] = {3, 0, 0}, more[3] = {6, 0, 0};
  double zero[3] = {0, 0, 0}, normal[3] = {0, 0, 2};
  // The functions report a refusal by returning entity 0. A zero normal has no direction, and
  // three points on one line span no plane.
  EXPECT_EQ(AfbHelper::CreateVXPlane(origin, zero), 0);
  EXPECT_EQ(AfbHelper::CreateVXPlane(origin, far, more), 0);  // collinear
  Vorn::ScratchEntity plane(AfbHelper::CreateVXPlane(origin, normal));
  EXPECT_TRUE(plane);
  EXPECT_EQ(normal[2], 1.0);  // unitized in the caller's array
  // uv0 and uv1 differ by only 1e-12 in v, which is too short for a line and gives no curve; uv0
  // and uv2 are properly apart.
  const double uv0[2] = {0.1, 0.1}, uv1[2] = {0.1, 0.1 + 1e-12}, uv2[2] = {0.2, 0.3};
  EXPECT_EQ(AfbHelper::CreateLineSPCurve(uv0, uv1, plane.get()), 0);
  Vorn::ScratchEntity sp(AfbHelper::CreateLineSPCurve(uv0, uv2, plane.get()));
  EXPECT_TRUE(sp);
  // A closed test on a line whose ends are 0.09 and 0.11 tolerances apart.
  const double tolerance = 1e-3;
  // The ends count as one point only when they are within about a tenth of the tolerance: with
  // 1e-3, a gap of 0.09e-3 closes the curve and 0.11e-3 does not.
  for (const auto& [gap, closed] : {std::pair{0.09, true}, std::pair{0.11, false}}) {
    const double a[3] = {0, 0, 0}, b[3] = {gap * tolerance, 0, 0};
    Vorn::ScratchEntity line(AfbHelper::CreateLineBCurve(a, b, 3));
    EXPECT_EQ(AfbHelper::IsVxCurveClosed(line.get(), tolerance), closed) << gap;
  }
  const double a[3] = {0, 0, 0}, b[3] = {0.01, 0, 0};
  Vorn::ScratchEntity line(AfbHelper::CreateLineBCurve(a, b, 3));
  EXPECT_TRUE(AfbHelper::IsCurveCoincident(line.get(), line.get()));
  // The second line runs parallel to the first at 0.1 mm. It has the same length and direction, so
  // only the distance between the two can tell them apart.
  const double c[3] = {0, 1e-4, 0}, d[3] = {0.01, 1e-4, 0};
  Vorn::ScratchEntity apart(AfbHelper::CreateLineBCurve(c, d, 3));
  EXPECT_FALSE(AfbHelper::IsCurveCoincident(apart.get(), line.get()));
  EXPECT_NEAR(AfbHelper::FindCurveLength(line.get()), 0.01, 1e-12);
  // Degenerate in product lengths: 10 mm is not below 1 mm, 0.5 mm is.
  EXPECT_FALSE(AfbHelper::IsVxCurveDegenerate(line.get(), 1.0));
  // Kernel lengths are metres and the part is in millimetres: 0.0005 is 0.5 mm and falls below the
  // limit of 1.0, while the 0.01 line is 10 mm.
  const double e[3] = {0.0005, 0, 0};
  Vorn::ScratchEntity shortLine(AfbHelper::CreateLineBCurve(a, e, 3));
  EXPECT_TRUE(AfbHelper::IsVxCurveDegenerate(shortLine.get(), 1.0));
  // The flags choose which end of each line is compared. Both lines start at the origin, so the
  // true ends meet; the false ends lie at 10 mm and 0.5 mm.
  EXPECT_TRUE(AfbHelper::CurveCurveConnected(line.get(), true, shortLine.get(), true, 1e-9));
  EXPECT_FALSE(AfbHelper::CurveCurveConnected(line.get(), false, shortLine.get(), false, 1e-9));
  // A cylinder's side closes around, not along its axis.
  const fixtures::KernelBody cylinder = fixtures::make_cylinder(10, 30);
  int surface = 0;
  ASSERT_EQ(VX_FACE_ask_surf(cylinder.face("side"), &surface), 0);
  bool u = false, v = true;
  AfbHelper::CheckVXSurfaceCloseness(surface, 1e-6, &u, &v);
  // Exactly one direction may be closed. Which one depends on how the cylinder is parametrised, so
  // the test does not fix it.
  EXPECT_TRUE(u != v);
}

// The top face of the block: its two boundary edges of constant u with
// their iso curves, and an edge's own vertex and middle on it.
TEST_F(AfbHelperTests, HoldingLineEdgesAndCoincidentTopology) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int top = block.face("top");
  int edges[2] = {-1, -1}, curves[2] = {-1, -1};
  AfbHelper::GetAcceleratedTangentHoldingLines(top, 1e-6, edges, curves);
  ASSERT_TRUE(edges[0] && edges[1]);
  EXPECT_NE(edges[0], edges[1]);
  // The edges belong to the block, but the iso curves are new entities that the caller has to
  // delete, hence the scratch owners.
  Vorn::ScratchEntity c0(curves[0]), c1(curves[1]);
  ASSERT_TRUE(c0 && c1);
  EXPECT_NEAR(AfbHelper::FindCurveLength(c0.get()), AfbHelper::FindEdgeLength(edges[0]), 1e-9);
  int vertices[2] = {0, 0};
  ASSERT_EQ(VX_EDGE_ask_vertices(edges[0], vertices), 0);
  // The vertex lies on its own edge but not on the opposite one, which runs along the other side
  // of the face. The middle test below makes the same distinction.
  EXPECT_TRUE(AfbHelper::IsVertexEdgeCoincident(vertices[0], edges[0], 1e-9));
  EXPECT_FALSE(AfbHelper::IsVertexEdgeCoincident(vertices[0], edges[1], 1e-9));
  EXPECT_TRUE(AfbHelper::IsEdgeEdgeCoincidentAtMiddle(edges[0], edges[0], 1e-9));
  EXPECT_FALSE(AfbHelper::IsEdgeEdgeCoincidentAtMiddle(edges[0], edges[1], 1e-9));
  int status = -1;
  double parameter = 0;
  // Status 1 goes with constant u. A uv box holds low u, low v, high u, high v, so param[2] says
  // that the second edge lies at the upper u bound. The parameter is compared exactly, as it has
  // to be the bound itself.
  AfbHelper::GetIsoStatusForVxCurve(top, edges[1], 1e-6, &status, &parameter);
  EXPECT_EQ(status, 1);
  VX_UVBOX_s box{};
  ASSERT_EQ(VX_FACE_find_uvbox(top, &box), 0);
  EXPECT_EQ(parameter, box.param[2]);
}

// A (u, v) found past the seam of a cylinder's side comes back onto the
// face; one inside stays.
TEST_F(AfbHelperTests, RangeParametersPastTheSeam) {
  const fixtures::KernelBody cylinder = fixtures::make_cylinder(10, 30);
  const int side = cylinder.face("side");
  VX_UVBOX_s box{};
  ASSERT_EQ(VX_FACE_find_uvbox(side, &box), 0);
  bool closedU = false, closedV = false;
  int surface = 0;
  ASSERT_EQ(VX_FACE_ask_surf(side, &surface), 0);
  AfbHelper::CheckVXSurfaceCloseness(surface, 1e-6, &closedU, &closedV);
  // Entries k and k + 2 of the box are the low and high bounds of direction k; 1 - k and 3 - k are
  // those of the other. For k = 1 the bounds around are entries 1 and 3, those along the axis 0
  // and 2.
  const int k = closedU ? 0 : 1;  // the direction around
  const double lo = box.param[k], hi = box.param[k + 2], mid = 0.5 * (box.param[1 - k] + box.param[3 - k]);
  // Runs one range result through the adjustment and returns the parameter around the cylinder.
  // The parameter along the axis is set mid-face and must come back unchanged.
  const auto adjusted = [&](double around) {
    VX_range_1_r_s r{};
    r.end.parameters[k] = around;
    r.end.parameters[1 - k] = mid;
    AfbHelper::AdjustRangeParameter(side, &r);
    EXPECT_EQ(r.end.parameters[1 - k], mid);
    return r.end.parameters[k];
  };
  const double inside = lo + 0.3 * (hi - lo);
  EXPECT_EQ(adjusted(inside), inside);
  // An overshoot of 1e-12 is pulled to the bound it passed and not carried round to the other one:
  // just above hi gives hi, just below lo gives lo.
  EXPECT_EQ(adjusted(hi + 1e-12), hi);
  EXPECT_EQ(adjusted(lo - 1e-12), lo);
}

// Blend faces into chains, on the block's faces: a ring starts at its
// first face, an open chain at its first end face, and faces apart make
// chains of their own, one after the other.
TEST_F(AfbHelperTests, FacesSortIntoChains) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int front = block.face("front"), right = block.face("right"), back = block.face("back"),
            left = block.face("left"), top = block.face("top"), bottom = block.face("bottom");
  // Neighbouring faces of the block share an edge, while opposite faces such as front and back
  // share none. The chains below are built from this relation.
  EXPECT_TRUE(AfbHelper::IsAdjacentFaces(front, top));
  EXPECT_FALSE(AfbHelper::IsAdjacentFaces(front, back));
  // In the second row, right and left do not touch but front touches both, so the chain runs
  // right, front, left. Front and back alone stay two chains of one face; adding top joins them as
  // front, top, back. In both rings the neighbour that is listed first follows the starting face.
  const struct {
    std::vector<int> faces, sorted;
  } rows[] = {
      {{right, front, left, back}, {right, front, left, back}},
      {{right, left, front}, {right, front, left}},
      {{front, back}, {front, back}},
      {{front, back, top}, {front, top, back}},
      {{top, front, bottom, back}, {top, front, bottom, back}},
      {{top}, {top}},
      {{}, {}},
  };
  for (const auto& row : rows) {
    std::vector<int> sorted{99};
    AfbHelper::GetSortedBlendFaces(row.faces, sorted);
    EXPECT_EQ(sorted, row.sorted);
  }
  // A sheet sorts its own faces the same way.
  AfbFaceBlendSheet sheet;
  // The same faces as in the second row of the table, added in the unsorted order.
  for (int f : {right, left, front}) sheet.AddFace(f);
  sheet.SortBlendSheetFaces();
  std::vector<int> faces;
  sheet.GetBlendSheetFaces(faces);
  EXPECT_EQ(faces, (std::vector<int>{right, front, left}));
}

// A law given its own record back keeps its arrays and its curve.
TEST_F(AfbHelperTests, ALawTakesItsOwnRecordBack) {
  VX_LAW_sf_s record{};
  record.degree = 1;
  record.n_vertices = 3;
  record.vertex_dim = 1;
  // The arrays come from SM_alloc because the law takes them over; the test keeps only pointers to
  // them and never frees them.
  record.vertex = static_cast<double*>(SM_alloc(3 * sizeof(double)));
  record.n_knots = 2;
  record.knot_mult = static_cast<int*>(SM_alloc(2 * sizeof(int)));
  record.knot = static_cast<double*>(SM_alloc(2 * sizeof(double)));
  const double values[3] = {1, -2, 3};
  std::copy(values, values + 3, record.vertex);
  record.knot_mult[0] = 2, record.knot_mult[1] = 2;
  record.knot[0] = 0, record.knot[1] = 1;
  // Only the count shrinks; the array still has room for three values and the third is no longer
  // part of the law. Two vertices of degree 1 need 2 + 1 + 1 = 4 knots, which the multiplicities 2
  // + 2 supply.
  record.n_vertices = 2;  // a line law from 1 to -2
  record.knot_type = VX_knot_unset_c;
  AfbLaw law;
  law.SetLaw(record);
  EXPECT_FALSE(law.IsLawPositive());
  // AskLaw returns a record with the law's own array pointers. Releasing the old arrays before
  // taking the new ones would leave the law with freed memory, so SetLaw has to notice that they
  // are the same.
  law.SetLaw(law.AskLaw());
  const VX_LAW_sf_s back = law.AskLaw();
  // The pointers are compared, not just the values: the law still holds the very array it was
  // first given, neither copied nor exchanged. The values are read only after this holds.
  ASSERT_EQ(back.vertex, record.vertex);
  EXPECT_EQ(back.vertex[0], 1.0);
  EXPECT_EQ(back.vertex[1], -2.0);
  EXPECT_NE(law.AskLawCurve(), 0);
  EXPECT_FALSE(law.IsLawPositive());
}

// Every fault token, its code, the entities it names and its first value.
TEST(AfbSheetFactory, FaultsBecomeCodesWithTheirFaces) {
  // The translation needs only the fault record, so the factory is used without walls, sizes or
  // options.
  AfbFaceBlendSheetFactory factory;
  // Tokens and codes are not one to one: 17468 and 17470 share 4015342, and 17999 gives the same
  // code as 17453. Both 17451 and 17475 give code 0, but only 17451 also leaves the face list
  // empty.
  const struct {
    int token, code;
  } rows[] = {{17451, 0},       {17452, 4015325}, {17453, 4015326}, {17454, 4015327}, {17456, 4015329},
              {17457, 4015330}, {17462, 4015335}, {17466, 4015339}, {17467, 4015341}, {17468, 4015342},
              {17469, 4015340}, {17470, 4015342}, {17471, 4015343}, {17473, 4015345}, {17474, 4015346},
              {17475, 0},       {17476, 4015347}, {17477, 4015348}, {17999, 4015326}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.token);
    // The 0 in the middle is skipped, so three entities give the two faces 31 and 32. Of the two
    // values only the first, 2.5, is reported.
    int entities[3] = {31, 0, 32};
    double values[2] = {2.5, 7};
    VX_fxf_error_s fault{row.token, 3, entities, 0, nullptr, 2, values};
    int code = -1;
    double value = 0;
    std::vector<int> faces;
    Probe::Fault(factory, &fault, &code, &value, faces);
    EXPECT_EQ(code, row.code);
    EXPECT_EQ(value, 2.5);
    EXPECT_EQ(faces, row.token == 17451 ? std::vector<int>{} : (std::vector<int>{31, 32}));
  }
}

class AfbSheetOptions : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    fixtures::MillimetrePart::SetUp();
    // The factory is given the addresses of the fixture's members, so a test can change an option
    // afterwards and the next call sees it without setting it again.
    factory.SetWalls(&walls);
    factory.SetSectionOrientation(&orientation);
    factory.SetTangentLine(&line);
    factory.SetTrimAndSewOptions(&trim);
    factory.SetCrossSection(&section);
    factory.SetTolerance(&tolerance);
  }
  void TearDown() override {
    // One test points the section at a law on its own stack, which is gone by the time of
    // tear-down, so the pointer is cleared here.
    section.SetCenterRadiusLaw(nullptr);
    fixtures::MillimetrePart::TearDown();
  }
  AfbWalls walls;
  AfbSectionOrientation orientation;
  AfbTangentLine line;
  AfbTrimAndSewOptions trim;
  AfbCrossSection section;
  AfbTolerance tolerance;
  // Declared last and therefore destroyed first, while the options it points to still exist.
  AfbFaceBlendSheetFactory factory;
};

TEST_F(AfbSheetOptions, TrimOrientationAndFixedSettings) {
  line.AskLaw()->SetConstant(true, 0.005);
  // Only the trim token changes from row to row. The other expectations in the loop are the
  // settings that hold whichever trim is chosen.
  const struct {
    AfbTrimAndSewOptions::TrimType trim;
    int token;
  } trims[] = {{AfbTrimAndSewOptions::Trimmed, 17402},
               {AfbTrimAndSewOptions::Type1, 17420},
               {AfbTrimAndSewOptions::Type2, 17421},
               {AfbTrimAndSewOptions::Extended, 17401}};
  for (const auto& row : trims) {
    trim.SetTrimOptions(row.trim);
    VX_FACE_make_blend_o_s o{};
    ASSERT_EQ(Probe::Load(factory, nullptr, &o), 0);
    EXPECT_EQ(o.trim, row.token);
    EXPECT_EQ(o.walls, 18480);
    EXPECT_EQ(o.xsection, 18490);
    EXPECT_EQ(o.shape, 22993);
    EXPECT_EQ(o.constant_size, 0.005);
    EXPECT_EQ(o.size, 22712);
    EXPECT_EQ(o.runout, 24751);
    EXPECT_EQ(o.rib_control.kind, 21020);
    EXPECT_EQ(o.sharp_edges, 22201);
    EXPECT_EQ(o.update, 23341);
    EXPECT_EQ(o.end_mode, 24091);
    EXPECT_EQ(o.overflow, 24131);
    EXPECT_TRUE(o.smooth_across && o.angle_set);
    EXPECT_DOUBLE_EQ(o.angle, 3.1398473243377967);
  }
  // The cast makes a value outside the four trims of the table. It must be refused with an
  // exception that names the number and must not fall through to some default.
  trim.SetTrimOptions(AfbTrimAndSewOptions::TrimType(4));
  VX_FACE_make_blend_o_s o{};
  try {
    Probe::Load(factory, nullptr, &o);
    ADD_FAILURE() << "no failure";
  } catch (const Vorn::Error::Exception& e) {
    EXPECT_NE(std::string(e.what()).find("Unexpected blend trim option 4"), std::string::npos) << e.what();
  }
  // The kernel is not reached: no mark is set.
  int error = 0;
  const int marks = UNDO_WB_ask_mark_count();
  // Create meets the same bad trim option and throws while it is still loading options. The equal
  // mark count shows that it left no undo mark behind.
  EXPECT_THROW(factory.Create(&error), Vorn::Error::Exception);
  EXPECT_EQ(UNDO_WB_ask_mark_count(), marks);
  // The trim option is made valid again first; otherwise its failure would hide the one about the
  // orientation.
  trim.SetTrimOptions(AfbTrimAndSewOptions::Extended);
  orientation.SetOrientationType(AfbSectionOrientation::OrientationType(3));
  try {
    Probe::Load(factory, nullptr, &o);
    ADD_FAILURE() << "no failure";
  } catch (const Vorn::Error::Exception& e) {
    EXPECT_NE(std::string(e.what()).find("Unexpected cross section option 3"), std::string::npos) << e.what();
  }
  // Sewing all faces changes the walls token from 18480 to 17404, and the vector orientation
  // changes the section token from 18490 to 18491.
  trim.SetToSewAllFaces(true);
  orientation.SetOrientationType(AfbSectionOrientation::Vector);
  ASSERT_EQ(Probe::Load(factory, nullptr, &o), 0);
  EXPECT_EQ(o.walls, 17404);
  EXPECT_EQ(o.xsection, 18491);
  // With a rib record the option record takes over its kind and values, where the null used before
  // left kind 21020.
  VX_blend_rib_control_s ribs{21021, 1, 2, 3, 0.5};
  orientation.SetOrientationType(AfbSectionOrientation::RollingBall);
  ASSERT_EQ(Probe::Load(factory, &ribs, &o), 0);
  EXPECT_EQ(o.xsection, 18491);  // a rib control forces the spine orientation
  EXPECT_EQ(o.rib_control.kind, 21021);
  EXPECT_EQ(o.rib_control.int_3, 3);
  EXPECT_EQ(o.rib_control.value, 0.5);
}

// The size rows: radius or chord law, constant or with a spine, by
// orientation; a law without spine is refused with its code.
TEST_F(AfbSheetOptions, SizeRowsByTangentLineAndOrientation) {
  AfbLaw* law = line.AskLaw();
  // The spines 77 and 88 are mere numbers. The size step copies them into the option record, so no
  // such entity has to exist.
  law->SetLawSpine(77);
  // A constant size lands in one of three places: constant_size for a rolling ball radius, left
  // and right size for a radius in the other orientations, tangent_line_size for a chord. A law
  // that varies leaves them all 0 and needs a spine; without one the code is 4015009 for a radius
  // and 4015008 for a chord.
  const struct {
    AfbTangentLine::TangentLineType type;
    bool constant;
    AfbSectionOrientation::OrientationType o;
    int spineOf;  // the spine given to the law
    int code, shape, spine;
    double size, sides, thl;
  } rows[] = {
      {AfbTangentLine::Radius, true, AfbSectionOrientation::RollingBall, 77, 0, 22993, 0, 4, 0, 0},
      {AfbTangentLine::Radius, true, AfbSectionOrientation::Spine, 77, 0, 22990, 77, 0, 4, 0},
      {AfbTangentLine::Radius, true, AfbSectionOrientation::Vector, 77, 0, 22990, 77, 0, 4, 0},
      {AfbTangentLine::Radius, false, AfbSectionOrientation::RollingBall, 77, 0, 22991, 77, 0, 0, 0},
      {AfbTangentLine::Radius, false, AfbSectionOrientation::Spine, 0, 4015009, 22990, 0, 0, 0, 0},
      {AfbTangentLine::ChordLength, true, AfbSectionOrientation::RollingBall, 77, 0, 22991, 0, 0, 0, 4},
      {AfbTangentLine::ChordLength, true, AfbSectionOrientation::Spine, 77, 0, 22990, 77, 0, 0, 4},
      {AfbTangentLine::ChordLength, false, AfbSectionOrientation::Spine, 77, 0, 22990, 77, 0, 0, 0},
      {AfbTangentLine::ChordLength, false, AfbSectionOrientation::RollingBall, 0, 4015008, 22990, 0, 0, 0, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.type << " " << row.constant << " " << row.o << " " << row.spineOf);
    line.SetTangentLineType(row.type);
    orientation.SetOrientationType(row.o);
    law->SetConstant(row.constant, 4);
    law->SetLawSpine(row.spineOf);
    VX_FACE_make_blend_o_s o{};
    VX_FACE_make_blend_o_init(&o);
    // The shape starts at a known token, so the rows that are refused also show that the call left
    // it alone.
    o.shape = 22990;
    EXPECT_EQ(Probe::Size(factory, &o), row.code);
    EXPECT_EQ(o.shape, row.shape);
    EXPECT_EQ(o.spine, row.spine);
    EXPECT_EQ(o.constant_size, row.size);
    EXPECT_EQ(o.left_size, row.sides);
    EXPECT_EQ(o.right_size, row.sides);
    EXPECT_EQ(o.tangent_line_size, row.thl);
    if (row.code == 0) { EXPECT_EQ(o.size, 22712); }
  }
  // A centre-radius law that is not constant drives the centre radius and
  // its spine.
  AfbLaw centre;
  // The last row left the size law without a spine and the orientation at rolling ball, a case
  // whose constant radius sets no spine in the table. The 88 can therefore only come from the
  // centre law.
  centre.SetLawSpine(88);
  section.SetCrossSectionType(AfbCrossSection::CenterRadius);
  section.SetCenterRadiusLaw(&centre);
  line.SetTangentLineType(AfbTangentLine::Radius);
  law->SetConstant(true, 4);
  VX_FACE_make_blend_o_s o{};
  ASSERT_EQ(Probe::Size(factory, &o), 0);
  EXPECT_EQ(o.centre_radius, 22852);
  EXPECT_EQ(o.spine, 88);
}

TEST_F(AfbSheetOptions, LimitsCapsAndTolerance) {
  line.AskLaw()->SetConstant(true, 0.005);
  // The limit entities are made-up numbers too, since loading only copies them. Three planes are
  // given, and the first two are expected in the two slots checked below.
  AfbTrimObject* t = walls.GetTrimObject();
  t->SetLimitPlanes({5, 6, 7});
  t->SetCaps({8, 9});
  t->SetToReverseCaps({false, true});
  t->SetLimitTopols({10});
  t->SetToRunout(true);
  t->SetRunoutAngle(0.3);
  double precision = 0;
  VX_SESSION_ask_precision(&precision);
  const double length = EQ_ask_length_tolerance();
  VX_FACE_make_blend_o_s o{};
  ASSERT_EQ(Probe::Load(factory, nullptr, &o), 0);
  EXPECT_TRUE(o.have_limit_planes);
  EXPECT_EQ(o.limit_planes[0], 5);
  EXPECT_EQ(o.limit_planes[1], 6);
  ASSERT_EQ(o.n_caps, 2);
  EXPECT_EQ(o.caps[1], 9);
  // The flags stay paired with the caps by position: cap 8 is not reversed, cap 9 is.
  EXPECT_EQ(o.reverse_caps[0], 0);
  EXPECT_EQ(o.reverse_caps[1], 1);
  ASSERT_EQ(o.n_limit_topols, 1);
  EXPECT_EQ(o.limit_topols[0], 10);
  EXPECT_EQ(o.runout, 24750);
  EXPECT_EQ(o.runout_angle, 0.3);
  // Loading allocates these three arrays and leaves them to the caller. They have to go before o
  // is overwritten in the loop below.
  SM_free(o.caps);
  SM_free(o.reverse_caps);
  SM_free(o.limit_topols);
  // With empty lists the later calls allocate nothing, so the loop has nothing to free; the null
  // caps pointer confirms it.
  t->SetCaps({});
  t->SetLimitTopols({});
  // A tolerance far below the precision gives precision plus the length
  // tolerance; one at the precision is taken as it is.
  for (double g0 : {precision - length - 1.0, precision, 1e-3}) {
    tolerance.SetG0Tol(g0);
    o = VX_FACE_make_blend_o_s{};
    ASSERT_EQ(Probe::Load(factory, nullptr, &o), 0);
    EXPECT_EQ(o.tolerance, g0 >= precision - length ? g0 : precision + length) << g0;
    EXPECT_EQ(o.caps, nullptr);
  }
  EXPECT_EQ(o.tolerance, 1e-3);
}

// The block blend of radius 5 between the top (left) and the front (right).
class AfbBlockSheet : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    fixtures::MillimetrePart::SetUp();
    // The block is measured in millimetres, but the radius and the tolerances below are kernel
    // metres, so a radius of 5 mm is written 0.005.
    block = fixtures::make_block(100, 60, 40);
    walls.SetLeftWalls({block.face("top")});
    walls.SetRightWalls({block.face("front")});
    // As both normals of the solid point outwards, both are reversed to put the ball inside the
    // block.
    walls.SetLeftWallNormalReversed(true);
    walls.SetRightWallNormalReversed(true);
    walls.SetLeftWallBodies({block.body});
    walls.SetRightWallBodies({block.body});
    line.AskLaw()->SetConstant(true, 0.005);
    tolerance.SetG0Tol(1e-6);
    tolerance.SetG1Tol(0.01);
    tolerance.SetG2Tol(0.1);
    factory.SetWalls(&walls);
    factory.SetSectionOrientation(&orientation);
    factory.SetTangentLine(&line);
    factory.SetTrimAndSewOptions(&trim);
    factory.SetCrossSection(&section);
    factory.SetTolerance(&tolerance);
  }
  void TearDown() override {
    // Members are destroyed only after TearDown has returned, so the bodies are released by hand
    // here, before the base fixture ends its part.
    held.clear();
    fixtures::MillimetrePart::TearDown();
  }
  // The sheet's bodies go at tear-down.
  void Hold(const IAfbBlendSheet& sheet) {
    std::vector<int> faces;
    sheet.GetBlendSheetFaces(faces);
    for (int face : faces) {
      int body = 0;
      // The block's own body is left out, because the block member looks after it; adding it here
      // would delete it twice.
      if (VX_FACE_ask_body(face, &body) == 0 && body != block.body) held.add(body);
    }
  }
  fixtures::KernelBody block;
  AfbWalls walls;
  AfbSectionOrientation orientation;
  AfbTangentLine line;
  AfbTrimAndSewOptions trim;
  AfbCrossSection section;
  AfbTolerance tolerance;
  AfbContinuity continuity;
  AfbFaceBlendSheetFactory factory;
  Vorn::ScratchEntities held;
};

double EdgeLength(int edge) {
  int curve = 0, kind = 0;
  VX_VECTOR_s ends[2]{};
  VX_INTERVAL_s interval{};
  logical sense = true;
  double length = 0;
  // The -1 cannot be mistaken for a length, so a failed question also fails the caller's
  // comparison with 0.1. The length is taken over the edge's interval, not over the whole curve.
  if (VX_EDGE_ask_geometry(edge, true, &curve, &kind, ends, &interval, &sense) != 0) return -1;
  VX_CURVE_find_length(curve, interval, &length);
  return length;
}

// Both ends of an edge lie on the line y = y0, z = z0 (kernel lengths).
void ExpectEdgeAlong(int edge, double y0, double z0) {
  int curve = 0, kind = 0;
  VX_VECTOR_s ends[2]{};
  VX_INTERVAL_s interval{};
  logical sense = true;
  // A failing ASSERT leaves only this helper; the calling test is marked as failed but runs on.
  ASSERT_EQ(VX_EDGE_ask_geometry(edge, true, &curve, &kind, ends, &interval, &sense), 0);
  // The x coordinate is not checked: the blended edge runs along x, so the two ends differ there.
  for (const VX_VECTOR_s& p : ends) {
    EXPECT_NEAR(p.y, y0, 1e-9);
    EXPECT_NEAR(p.z, z0, 1e-9);
  }
}

TEST_F(AfbBlockSheet, OneFaceWithItsWallsAndHoldingLines) {
  int error = -1;
  // Create returns a plain pointer that the caller owns; the unique_ptr deletes the sheet however
  // the test ends.
  std::unique_ptr<IAfbBlendSheet> sheet(factory.Create(&error));
  ASSERT_EQ(error, 0);
  ASSERT_NE(sheet, nullptr);
  // Registered before the next assertions, so that the blend's body is still cleaned up when one
  // of them ends the test early.
  Hold(*sheet);
  std::vector<int> faces;
  sheet->GetBlendSheetFaces(faces);
  ASSERT_EQ(faces.size(), 1u);
  auto* blendSheet = dynamic_cast<AfbFaceBlendSheet*>(sheet.get());
  ASSERT_NE(blendSheet, nullptr);
  std::vector<int> self{1};
  blendSheet->GetSelfIntersectFaces(self);
  EXPECT_TRUE(self.empty());
  // The analyzer works on pointers to the options and the sheet, so the sheet has to outlive it;
  // declared later, the analyzer is destroyed first.
  AfbFaceBlendSheetAnalyzer analyzer(&walls, &line, &trim, &tolerance, &section, &continuity, sheet.get());
  ASSERT_EQ(analyzer.Create(), 0);
  // The record belongs to the analyzer, so the test only reads it and does not delete it.
  const AfbBlendFaceTopology* record = analyzer.GetBlendFaceTopology(faces[0]);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->GetLeftWallFace(), block.face("top"));
  EXPECT_EQ(record->GetRightWallFace(), block.face("front"));
  std::vector<int> left, right;
  record->GetLeftTangentHoldingLines(left);
  record->GetRightTangentHoldingLines(right);
  ASSERT_EQ(left.size(), 1u);
  ASSERT_EQ(right.size(), 1u);
  EXPECT_NEAR(EdgeLength(left[0]), 0.1, 1e-9);
  EXPECT_NEAR(EdgeLength(right[0]), 0.1, 1e-9);
  // The ball's axis lies 5 mm inside both walls, at y = 0.005, z = 0.035. It touches the top
  // straight above, at y = 0.005, z = 0.040, and the front straight across, at y = 0, z = 0.035.
  ExpectEdgeAlong(left[0], 0.005, 0.040);
  ExpectEdgeAlong(right[0], 0.0, 0.035);
  EXPECT_EQ(record->GetStartMiterFlag(), AFB_miter_none);
  EXPECT_EQ(record->GetEndMiterFlag(), AFB_miter_none);
  EXPECT_EQ(record->GetStartProcedureMiterEdge(), 0);
  EXPECT_EQ(record->GetBlendSurfaceType(), AFB_surface_ordinary);
  // The 9s show that both entries are written. The sheet has a single face, so there is no
  // neighbour at either end, which is given as 0.
  int adjacent[2] = {9, 9};
  analyzer.GetAdjacentBlendFace(faces[0], adjacent);
  EXPECT_EQ(adjacent[0], 0);
  EXPECT_EQ(adjacent[1], 0);
  EXPECT_FALSE(analyzer.IsPeriodic());
  EXPECT_FALSE(analyzer.IsClosed());
  // The loft range is the face's extent along the holding lines.
  double range[2];
  record->GetLoftParameterRange(range);
  VX_UVBOX_s box{};
  ASSERT_EQ(VX_FACE_find_uvbox(faces[0], &box), 0);
  const int k = record->GetLoftDirection() == AFB_loft_u ? 0 : 1;
  EXPECT_DOUBLE_EQ(range[0], box.param[k]);
  EXPECT_DOUBLE_EQ(range[1], box.param[k + 2]);
  // A cross section runs from the left holding line to the right one.
  Vorn::ScratchEntity cross(analyzer.GetCrossSection(0.5 * (range[0] + range[1]), faces[0], true));
  ASSERT_TRUE(cross);
  VX_INTERVAL_s interval{};
  VX_VECTOR_s a{}, b{};
  ASSERT_EQ(VX_CURVE_ask_interval(cross.get(), &interval), 0);
  VX_CURVE_eval(cross.get(), interval.low, 0, &a);
  VX_CURVE_eval(cross.get(), interval.high, 0, &b);
  // The start must lie in the plane of the top, z = 0.040, and the end in the plane of the front,
  // y = 0. This fixes the direction of the curve as well as its ends.
  EXPECT_NEAR(a.z, 0.040, 1e-7);
  EXPECT_NEAR(b.y, 0.0, 1e-7);
}

TEST_F(AfbBlockSheet, EndingTolerancesByOrder) {
  AfbFaceBlendSheet sheet;
  // The tolerances come from the options alone, so neither a blend nor the analyzer's Create is
  // needed and an empty sheet will do.
  AfbFaceBlendSheetAnalyzer analyzer(&walls, &line, &trim, &tolerance, &section, &continuity, &sheet);
  // Order n gives n + 1 values, starting with G0: order 1 gives two, order 2 three, and order 3
  // adds a fourth, 1e-5. Orders 0 and 4 are refused, and then both lists stay empty, even for the
  // side whose order was valid.
  const struct {
    int left, right, code;
    std::vector<double> l, r;
  } rows[] = {{2, 1, 0, {1e-6, 0.01, 0.1}, {1e-6, 0.01}},
              {3, 3, 0, {1e-6, 0.01, 0.1, 1e-5}, {1e-6, 0.01, 0.1, 1e-5}},
              {0, 2, 1, {}, {}},
              {1, 4, 1, {}, {}}};
  for (const auto& row : rows) {
    std::vector<double> l, r;
    EXPECT_EQ(analyzer.GetEndingTolerances(row.left, row.right, l, r), row.code);
    EXPECT_EQ(l, row.l);
    EXPECT_EQ(r, row.r);
  }
}

// The debug log of the face blend goes to the process's private folder,
// never to the working folder.
TEST_F(AfbBlockSheet, TheDebugLogIsPrivate) {
  // The checking level and the debug flag are global to the process. Both are put back right after
  // Create and before the first ASSERT, so that a failure here does not leave logging on for later
  // tests.
  const int level = MACH__checking_level;
  MACH__checking_level = 1;
  RDEBUG_force_flag("AFB_aesthetic_face_blend", 1);
  int error = -1;
  std::unique_ptr<IAfbBlendSheet> sheet(factory.Create(&error));
  RDEBUG_force_flag("AFB_aesthetic_face_blend", 0);
  MACH__checking_level = level;
  ASSERT_EQ(error, 0);
  Hold(*sheet);
  const std::filesystem::path folder = AfbFaceBlendSheetFactory::DebugLogFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(std::filesystem::exists(folder / "afb_kernvex_debug_log.log"));
  // Masking with all keeps only the nine access bits, and these must equal owner_all: the owner
  // has full access, group and others have none.
  EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  // A relative path is looked up in the working folder, so this checks that no log was dropped
  // there.
  EXPECT_FALSE(std::filesystem::exists("afb_kernvex_debug_log.log"));
  EXPECT_NE(folder.parent_path(), std::filesystem::current_path());
}

// Every kernel call of the factory failed in turn: a code, no sheet, the
// kernel where it was.
TEST_F(AfbBlockSheet, EveryKernelFailureGivesNoSheet) {
  int mark = 0;
  ASSERT_EQ(CMERR_set_undo_mark(&mark, "probe"), 0);
  // A first run without failures counts the kernel calls, so the loop below knows how many
  // positions to fail. The sheet is deleted inside the run, and undoing to the mark removes what
  // the run made in the kernel.
  const long calls = fixtures::count_kernel_calls([&] {
    int error = -1;
    std::unique_ptr<IAfbBlendSheet> sheet(factory.Create(&error));
    EXPECT_EQ(error, 0);
  });
  ASSERT_EQ(CMERR_undo_and_delete_mark(&mark, "probe"), 0);
  // Taken only after that undo, so it shows the kernel as it is before a blend. The failing runs
  // are compared with this text.
  const std::string before = fixtures::dump_all();
  int failed = 0;
  fixtures::fail_every_kernel_call(
      calls, fixtures::kInjectedKernelFailure, [&](long) { EXPECT_EQ(CMERR_set_undo_mark(&mark, "run"), 0); },
      [&] {
        int error = -1;
        std::unique_ptr<IAfbBlendSheet> sheet(factory.Create(&error));
        // Create may get past some failed calls and still succeed; then a sheet is required and
        // the run is not counted. Any other run must return no sheet and leave the dump unchanged,
        // even before the mark is undone.
        if (error == 0) {
          EXPECT_NE(sheet, nullptr);
          return;
        }
        ++failed;
        EXPECT_EQ(sheet, nullptr);
        EXPECT_EQ(fixtures::dump_all(), before);
      },
      [&](long) { EXPECT_EQ(CMERR_undo_and_delete_mark(&mark, "run"), 0); });
  // Without this check the test would also pass if no injected failure ever reached Create's
  // result.
  EXPECT_GT(failed, 0);
}

}  // namespace
