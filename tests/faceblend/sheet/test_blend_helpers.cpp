// The face blend helpers between kernel curves and product curve records,
// and the projections of curves onto bodies and onto other curves.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "datum_fixtures.h"
#include "faceblend/sheet/afb_helper.h"
#include "foundry/errors.h"
#include "kernel_faults.h"
#include "kernel_fixtures.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "vxengine/vx.h"
#include "vxengine/vx_blend_queries.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlMath {

struct AfbHelperProbe {
  static void Scale(const double range[2], BCURVE_DATA* data) { AfbHelper::ScaleKnotVectorForBCurve(range, data); }
  static bool Coincident(int a, int b) { return AfbHelper::IsEdgeCoincident(a, b); }
};

}  // namespace Vorn::ModlMath

namespace {

using namespace Vorn::ModlMath;
using HelperProbe = Vorn::ModlMath::AfbHelperProbe;

class AfbHelperRecords : public fixtures::MillimetrePart {};

VX_VECTOR_s At(int curve, double t) {
  VX_VECTOR_s p{};
  EXPECT_EQ(VX_CURVE_eval(curve, t, 0, &p), 0);
  return p;
}

// Kernel curve to B-curve data, to a record and back to a kernel curve:
// the same points, the record in product lengths.
TEST_F(AfbHelperRecords, CurvesGoThroughRecordsAndBack) {
  const double a[3] = {0.01, 0.02, 0.03}, b[3] = {0.04, 0.02, 0.07};
  Vorn::ScratchEntity line(AfbHelper::CreateLineBCurve(a, b, 3));
  ASSERT_TRUE(line);
  EXPECT_EQ(AfbHelper::ConvertVXCurveToBCurve(0, 1e-6), nullptr);
  EXPECT_EQ(AfbHelper::ConvertWBCurveToKvCurve(nullptr), 0);
  Vorn::CurveRecord record(AfbHelper::ConvertVXCurveToWbCurve(line.get(), 1e-6));
  ASSERT_TRUE(record);
  double limits[2] = {0, 0}, p[3] = {0, 0, 0};
  ASSERT_EQ(evcrvp(record.get(), limits), 0);
  ASSERT_EQ(evcrve(record.get(), 0, limits[1], p), 0);
  EXPECT_NEAR(p[0], 40, 1e-9);  // mm
  EXPECT_NEAR(p[2], 70, 1e-9);
  Vorn::ScratchEntity back(AfbHelper::ConvertWBCurveToKvCurve(record.get()));
  ASSERT_TRUE(back);
  VX_INTERVAL_s interval{};
  ASSERT_EQ(VX_CURVE_ask_interval(back.get(), &interval), 0);
  const VX_VECTOR_s s = At(back.get(), interval.low), e = At(back.get(), interval.high);
  EXPECT_NEAR(s.x, 0.01, 1e-12);
  EXPECT_NEAR(s.z, 0.03, 1e-12);
  EXPECT_NEAR(e.x, 0.04, 1e-12);
  EXPECT_NEAR(e.z, 0.07, 1e-12);
}

// Knots are mapped onto the range; the iso curve of a face comes back as a
// record over [0, its span] starting at the face's edge.
TEST_F(AfbHelperRecords, KnotsAndIsoRecords) {
  BCURVE_DATA data{};
  double knots[6] = {2, 2, 2, 4, 4, 4};
  data.num_poles = 3;
  data.order = 3;
  data.knots = knots;
  const double range[2] = {0, 1};
  HelperProbe::Scale(range, &data);
  EXPECT_EQ(std::vector<double>(knots, knots + 6), (std::vector<double>{0, 0, 0, 1, 1, 1}));
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int top = block.face("top");
  VX_UVBOX_s box{};
  ASSERT_EQ(VX_FACE_find_uvbox(top, &box), 0);
  Vorn::CurveRecord iso(AfbHelper::GetWBIsoCurveFromProcedureFace(top, true, 0.5 * (box.param[0] + box.param[2]), 1e-7));
  ASSERT_TRUE(iso);
  EXPECT_EQ(iso->range[0], 0.0);
  EXPECT_NEAR(iso->range[1], box.param[3] - box.param[1], 1e-12);
  const auto* bc = static_cast<const BCURVE_DATA*>(iso->data);
  EXPECT_EQ(bc->knots[bc->order - 1], 0.0);
  double p[3] = {0, 0, 0};
  ASSERT_EQ(evcrve(iso.get(), 0, 0.0, p), 0);
  EXPECT_NEAR(p[2], 40, 1e-9);
  EXPECT_TRUE(std::fabs(p[1]) < 1e-9 || std::fabs(p[1] - 60) < 1e-9) << p[1];
  EXPECT_EQ(AfbHelper::GetWBIsoCurveFromProcedureFace(0, true, 0, 1e-7), nullptr);
}

TEST_F(AfbHelperRecords, EdgesOnEdges) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  // Seed points of an edge and of a curve, in kernel and product lengths.
  VX_VECTOR_s s{}, m{}, e{};
  AfbHelper::FindSeedpointsFromVxEdge(block.edge("top front"), s, m, e);
  EXPECT_NEAR(m.x, 0.05, 1e-12);
  EXPECT_NEAR(m.z, 0.04, 1e-12);
  EXPECT_NEAR(std::fabs(e.x - s.x), 0.1, 1e-12);
  const double a[3] = {0, 0, 0}, b[3] = {0.01, 0.02, 0};
  Vorn::ScratchEntity line(AfbHelper::CreateLineBCurve(a, b, 3));
  double ps[3] = {7, 7, 7}, pm[3] = {7, 7, 7}, pe[3] = {7, 7, 7};
  AfbHelper::FindSeedpointsFromVxEdge(line.get(), ps, pm, pe);
  EXPECT_NEAR(pm[1], 10, 1e-9);  // mm
  EXPECT_NEAR(pe[0], 10, 1e-9);
  EXPECT_NEAR(ps[2], 0, 1e-12);
  double untouched[3] = {7, 7, 7};
  AfbHelper::FindSeedpointsFromVxEdge(0, untouched, untouched, untouched);
  EXPECT_EQ(untouched[0], 7.0);
  EXPECT_TRUE(HelperProbe::Coincident(block.edge("top front"), block.edge("top front")));
  EXPECT_FALSE(HelperProbe::Coincident(block.edge("top front"), block.edge("top back")));
  EXPECT_FALSE(HelperProbe::Coincident(block.edge("top front"), block.edge("front left")));
}

// A line above the top face imprints along its part over the face; the
// block is as it was afterwards. A line beside the block imprints nowhere.
TEST_F(AfbHelperRecords, ACurveProjectsOnTheBodyWhereItIsOverIt) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int faces = fixtures::body_face_count(block.body);
  const double a[3] = {-0.05, 0.03, 0.05}, b[3] = {0.05, 0.03, 0.05};
  Vorn::ScratchEntity over(AfbHelper::CreateLineBCurve(a, b, 3));
  VX_INTERVAL_s interval{7, 7};
  ASSERT_TRUE(AfbHelper::ProjectCurveOnBody(block.body, over.get(), 1e-6, interval));
  EXPECT_NEAR(interval.low, 0.5, 1e-7);
  EXPECT_NEAR(interval.high, 1.0, 1e-7);
  EXPECT_EQ(fixtures::body_face_count(block.body), faces);
  const double c[3] = {-0.05, 0.2, 0.05}, d[3] = {0.05, 0.2, 0.05};
  Vorn::ScratchEntity beside(AfbHelper::CreateLineBCurve(c, d, 3));
  EXPECT_FALSE(AfbHelper::ProjectCurveOnBody(block.body, beside.get(), 1e-6, interval));
  EXPECT_EQ(interval.low, 1.0);
  EXPECT_EQ(interval.high, 0.0);
  EXPECT_FALSE(AfbHelper::ProjectCurveOnBody(0, beside.get(), 1e-6, interval));
}

// An edge lying on a face in part, over a top face split in two at x = 50:
// it lies on each half, on neither side face.
TEST_F(AfbHelperRecords, AnEdgeLiesOnFacesItCoversInPart) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const double c0[3] = {0.05, -0.01, 0.04}, c1[3] = {0.05, 0.07, 0.04};
  Vorn::ScratchEntity cut(AfbHelper::CreateLineBCurve(c0, c1, 3));
  int n = 0;
  Vorn::KernelArray<int> made;
  ASSERT_EQ(VX_FACE_imprint_curve(block.face("top"), cut.get(), VX_INTERVAL_s{0.125, 0.875}, &n, made.out()), 0);
  std::vector<int> halves;
  int count = 0;
  Vorn::KernelArray<int> faces;
  ASSERT_EQ(VX_BODY_ask_faces(block.body, &count, faces.out()), 0);
  for (int i = 0; i < count; ++i) {
    int surface = 0;
    VX_BOX_s box{};
    if (VX_TOPOL_find_box(faces.get()[i], &box) == 0 && box.coord[2] > 0.0399 && box.coord[5] < 0.0401)
      halves.push_back(faces.get()[i]);
    (void)surface;
  }
  ASSERT_EQ(halves.size(), 2u);
  // A strip along the top at y = 5, its own sheet.
  const VX_AXIS2_sf_s basis{{0, 0.005, 0.04}, {0, -M_SQRT1_2, M_SQRT1_2}, {1, 0, 0}};
  const VX_VECTOR_s corners[4] = {{0, 0, 0}, {0.1, 0, 0}, {0.1, -0.005 * M_SQRT2, 0}, {0, -0.005 * M_SQRT2, 0}};
  int strip = 0;
  ASSERT_EQ(VX_BODY_create_sheet_planar(4, corners, &basis, &strip), 0);
  Vorn::ScratchEntity stripOwner(strip);
  int edge = 0;
  int edgeCount = 0;
  Vorn::KernelArray<int> edges;
  ASSERT_EQ(VX_BODY_ask_edges(strip, &edgeCount, edges.out()), 0);
  for (int i = 0; i < edgeCount && !edge; ++i) {
    VX_BOX_s box{};
    if (VX_TOPOL_find_box(edges.get()[i], &box) == 0 && box.coord[2] > 0.0399 && box.coord[3] - box.coord[0] > 0.099)
      edge = edges.get()[i];
  }
  ASSERT_NE(edge, 0);
  for (int half : halves) {
    int on = 0;
    EXPECT_TRUE(AfbHelper::CheckVXEdgeOnFace(edge, {half}, &on)) << half;
    EXPECT_EQ(on, half);
  }
  EXPECT_FALSE(AfbHelper::CheckVXEdgeOnFace(edge, {block.face("front"), block.face("left")}, nullptr));
  EXPECT_TRUE(AfbHelper::CheckVXEdgeOnFace(block.edge("front left"), {block.face("front")}, nullptr));
}

// The kernel's geometry of no body and the block's faces (the geometry an
// edge is given on first request is its body's).
std::string LooseGeometryAndFaces(int body) {
  std::istringstream dump(fixtures::dump_all());
  std::string line, loose;
  while (std::getline(dump, line))
    if (line.find(" body=0") != std::string::npos && line.find(" class=5007 ") == std::string::npos &&
        line.find(" class=5301 ") == std::string::npos)
      loose += line + "\n";
  return loose + std::to_string(fixtures::body_face_count(body)) + " faces";
}

// Every kernel call of the projection onto the body and of the edge-on-edge
// test failed in turn: the failure comes through or is answered, the body
// is as it was and nothing is left behind.
TEST_F(AfbHelperRecords, EveryKernelFailureOfTheProjectionsLeavesTheBody) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const double a[3] = {-0.05, 0.03, 0.05}, b[3] = {0.05, 0.03, 0.05};
  Vorn::ScratchEntity over(AfbHelper::CreateLineBCurve(a, b, 3));
  const auto run = [&] {
    try {
      VX_INTERVAL_s interval{};
      AfbHelper::ProjectCurveOnBody(block.body, over.get(), 1e-6, interval);
      HelperProbe::Coincident(block.edge("top front"), block.edge("top front"));
    } catch (const Vorn::Error::Exception& e) {
      EXPECT_NE(std::string(e.what()).find("Kernel error 999"), std::string::npos) << e.what();
    }
  };
  const long calls = fixtures::count_kernel_calls(run);
  const std::string before = LooseGeometryAndFaces(block.body);
  fixtures::fail_every_kernel_call(calls, fixtures::kInjectedKernelFailure, nullptr, run,
                                   [&](long) { EXPECT_EQ(LooseGeometryAndFaces(block.body), before); });
}

// An arc of the top circle of a cylinder, from -30 to +30 degrees, runs
// over the circle's seam: its stretch on the circle is [330, 390] degrees;
// a piece of a line projects onto its own stretch of a longer one.
TEST_F(AfbHelperRecords, ProjectionRangesAcrossTheSeam) {
  const double p0[3] = {0, 0, 0}, p1[3] = {0.1, 0, 0}, q0[3] = {0.02, 0, 0}, q1[3] = {0.06, 0, 0};
  Vorn::ScratchEntity longLine(AfbHelper::CreateLineBCurve(p0, p1, 3)), piece(AfbHelper::CreateLineBCurve(q0, q1, 3));
  VX_INTERVAL_s out{};
  AfbHelper::FindCurveProjectionRange(piece.get(), nullptr, longLine.get(), out);
  EXPECT_NEAR(out.low, 0.2, 1e-9);
  EXPECT_NEAR(out.high, 0.6, 1e-9);
  const fixtures::KernelBody cylinder = fixtures::make_cylinder(10, 20);
  const int circle = AfbHelper::GetVXCurveFromVXEdge(cylinder.edge("top circle"));
  ASSERT_NE(circle, 0);
  const double r = 0.010, z = 0.020, c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  double vertices[12] = {r * c, -r * s, z, 1, r / c * c, 0, z * c, c, r * c, r * s, z, 1};
  int mult[2] = {3, 3};
  double knots[2] = {0, 1};
  VX_BCURVE_sf_s sf{2, 3, 4, true, vertices, VX_BCURVE_form_unset_c, 2, mult, knots, VX_knot_bezier_ends_c,
                    false, false, VX_self_int_unset_c};
  int arc = 0;
  ASSERT_EQ(VX_BCURVE_create(&sf, &arc), 0);
  Vorn::ScratchEntity arcOwner(arc);
  AfbHelper::FindCurveProjectionRange(arc, nullptr, circle, out);
  EXPECT_NEAR(out.low, 11 * M_PI / 6, 1e-7);
  EXPECT_NEAR(out.high, 13 * M_PI / 6, 1e-7);
}

}  // namespace
