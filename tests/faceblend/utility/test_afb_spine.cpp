// The spine of walls that share no edge: where the walls' surfaces meet,
// over the stretch both walls reach (planes, a cylinder, a B-surface), else
// along their facing boundaries; a record that outlives the walls; a
// varying ball runs along it.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "datum_fixtures.h"
#include "faceblend/afb_utility.h"
#include "kernel_faults.h"
#include "kernel_fixtures.h"
#include "reckon/curve.h"
#include "vxengine/vx.h"
#include "vxengine/vx_testing.h"
#include "vxengine/vx_thicken.h"

namespace afb_spine_test {

using Vorn::ModlSurface::AFBUtility;

class AfbSpineTest : public fixtures::MillimetrePart {};

fixtures::Placement At(double x, double y, double z) {
  fixtures::Placement p;
  p.origin[0] = x, p.origin[1] = y, p.origin[2] = z;
  return p;
}

struct Spine {
  double length = 0;
  double start[3] = {0, 0, 0}, end[3] = {0, 0, 0};
  std::vector<std::vector<double>> points;  // nine along it
};

Spine Measure(OZ_CURVE_struct_s* spine) {
  Spine s;
  double limits[2] = {0, 0};
  EXPECT_EQ(evcrvp(spine, limits), 0);
  EXPECT_EQ(ev_crv_length(spine, limits, &s.length), 0);
  for (int k = 0; k <= 8; ++k) {
    double p[3] = {0, 0, 0};
    EXPECT_EQ(evcrve(spine, 0, limits[0] + (limits[1] - limits[0]) * k / 8, p), 0);
    s.points.push_back({p[0], p[1], p[2]});
  }
  for (int i = 0; i < 3; ++i) s.start[i] = s.points.front()[i], s.end[i] = s.points.back()[i];
  return s;
}

OZ_CURVE_struct_s* SpineOf(int left, int right) {
  return AFBUtility::CreateSpineCurve(1, &left, 1, &right, 1e-7, 0.5, 90);
}

// Walls of three kinds that do not touch (millimetres):
//  - the block's top (z 40) and a second block's front (y 62) above it:
//    the line y 62, z 40 over the walls' common x from 0 to 100;
//  - a floor (z 10, x from 22, y within 30) beside a cylinder of
//    radius 20: the arc of the foot circle facing the floor, across the
//    cylinder's seam;
//  - a B-surface sheet with a bump and a block's left face (x 0.05) above
//    it: the sheet's curve at x 50 across its whole width.
TEST_F(AfbSpineTest, WallsThatDoNotMeetRunAlongTheirSurfacesIntersection) {
  struct Case {
    const char* name;
    std::function<std::pair<int, int>()> walls;
    double length;  // 0: at least the width
    std::function<void(const std::vector<double>&)> on;
  };
  const double arc = 2 * 20 * std::atan2(30.0, 22.0);
  const Case cases[] = {
      {"planes",
       [] {
         const fixtures::KernelBody a = fixtures::make_block(100, 60, 40);
         const fixtures::KernelBody b = fixtures::make_block(100, 18, 58, fixtures::kMillimetre, At(0, 62, 42));
         return std::pair{a.face("top"), b.face("front")};
       },
       100,
       [](const std::vector<double>& p) {
         EXPECT_NEAR(p[1], 62, 1e-6);
         EXPECT_NEAR(p[2], 40, 1e-6);
       }},
      {"cylinder",
       [] {
         const fixtures::KernelBody c = fixtures::make_cylinder(20, 50);
         const fixtures::KernelBody floor = fixtures::make_block(38, 60, 10, fixtures::kMillimetre, At(22, -30, 0));
         return std::pair{floor.face("top"), c.face("side")};
       },
       arc,
       [](const std::vector<double>& p) {
         EXPECT_NEAR(std::hypot(p[0], p[1]), 20, 1e-4);
         EXPECT_NEAR(p[2], 10, 1e-4);
         EXPECT_GT(p[0], 0.0);
       }},
      {"B-surface",
       [] {
         const fixtures::KernelBody sheet = fixtures::make_bspline_sheet(100, 10);
         const fixtures::KernelBody b = fixtures::make_block(30, 100, 32, fixtures::kMillimetre, At(50, 0, 8));
         return std::pair{sheet.face("surface"), b.face("left")};
       },
       0,
       [](const std::vector<double>& p) {
         EXPECT_NEAR(p[0], 50, 1e-3);
         EXPECT_GE(p[2], -1e-6);
         EXPECT_LT(p[2], 8);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [left, right] = c.walls();
    OZ_CURVE_struct_s* spine = SpineOf(left, right);
    ASSERT_NE(spine, nullptr);
    const Spine s = Measure(spine);
    if (c.length > 0)
      EXPECT_NEAR(s.length, c.length, 1e-3);
    else
      EXPECT_GT(s.length, 100 - 1e-3);
    for (const auto& p : s.points) c.on(p);
    // Either way round, the same spine.
    OZ_CURVE_struct_s* swapped = SpineOf(right, left);
    ASSERT_NE(swapped, nullptr);
    EXPECT_NEAR(Measure(swapped).length, s.length, 1e-6);
    evcrvf(swapped);
    evcrvf(spine);
    fixtures::delete_kernel_bodies(first_body);
  }
}

// A spine along a common edge is a curve of its own: it still runs after
// the walls' body is gone. Walls whose surfaces never meet (the block's top
// and bottom) run along their facing boundaries: the nearest edges, along
// the first where the normals agree, one of the block's edges.
TEST_F(AfbSpineTest, TheSpineOutlivesTheWalls) {
  fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  OZ_CURVE_struct_s* spine = SpineOf(block.face("top"), block.face("front"));
  ASSERT_NE(spine, nullptr);
  OZ_CURVE_struct_s* facing = SpineOf(block.face("top"), block.face("bottom"));
  ASSERT_NE(facing, nullptr);
  {
    const Spine f = Measure(facing);
    EXPECT_TRUE(std::fabs(f.length - 100) < 1e-6 || std::fabs(f.length - 60) < 1e-6) << f.length;
    const double bounds[3] = {100, 60, 40};
    for (const auto& p : f.points) {
      int on = 0;
      for (int i = 0; i < 3; ++i) on += std::fabs(p[i]) < 1e-9 || std::fabs(p[i] - bounds[i]) < 1e-9;
      EXPECT_GE(on, 2) << p[0] << ", " << p[1] << ", " << p[2];
    }
  }
  evcrvf(facing);
  fixtures::delete_kernel_bodies(first_body);
  const Spine s = Measure(spine);
  EXPECT_NEAR(s.length, 100, 1e-6);
  EXPECT_NEAR(s.start[1], 0.0, 1e-9);
  EXPECT_NEAR(s.start[2], 40, 1e-9);
  evcrvf(spine);
}

// A plate standing across the block's top (x 50 mm, from y -10 to 70,
// z 20 to 60): the walls' copies imprinted on one another meet along the
// line x 50, z 40 over the top's width.
TEST_F(AfbSpineTest, WallsThatCrossMeetWhereTheirCopiesImprint) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  fixtures::Placement across;
  across.origin[0] = 50, across.origin[1] = -10, across.origin[2] = 20;
  across.axis[0] = 1, across.axis[1] = 0, across.axis[2] = 0;
  across.ref[0] = 0, across.ref[1] = 1, across.ref[2] = 0;
  const fixtures::KernelBody plate = fixtures::make_block(80, 40, 1, fixtures::kMillimetre, across);
  OZ_CURVE_struct_s* spine = SpineOf(block.face("top"), plate.face("bottom"));
  ASSERT_NE(spine, nullptr);
  const Spine s = Measure(spine);
  EXPECT_NEAR(s.length, 60, 1e-6);
  for (const auto& p : s.points) {
    EXPECT_NEAR(p[0], 50, 1e-6);
    EXPECT_NEAR(p[2], 40, 1e-6);
  }
  evcrvf(spine);
  fixtures::delete_kernel_bodies(first_body);
}

// The block's top rising by 2 degrees from x 50 on (a prism of the profile
// in the front plane, 60 mm deep): the meeting line with the front has a
// corner at x 50, which the spine rounds; a spine made and freed leaves the
// kernel as it was.
TEST_F(AfbSpineTest, AMeetingLineWithACornerLeavesNothingBehind) {
  const double rise = 0.05 * std::tan(2 * M_PI / 180);
  const VX_VECTOR_s profile[5] = {{0, 0, 0}, {0.1, 0, 0}, {0.1, 0.04 + rise, 0}, {0.05, 0.04, 0}, {0, 0.04, 0}};
  const VX_AXIS2_sf_s frame{{0, 0, 0}, {0, -1, 0}, {1, 0, 0}};
  int prism = 0;
  ASSERT_EQ(VX_BODY_create_sheet_planar(5, profile, &frame, &prism), 0);
  const VX_BODY_thicken_o_s options = VX_BODY_thicken_o_m;
  VX_TOPOL_track_r_s tracking{};
  VX_TOPOL_local_r_s results{};
  ASSERT_EQ(VX_BODY_thicken_3(prism, 0.06, 0, 1e-6, &options, &tracking, &results), 0);
  VX_TOPOL_track_r_f(&tracking);
  VX_TOPOL_local_r_f(&results);
  std::vector<int> top, front;
  for (int face : AFBUtility::KernelList(VX_BODY_ask_faces, prism)) {
    VX_BOX_s box{};
    ASSERT_EQ(VX_TOPOL_find_box(face, &box), 0);
    if (box.coord[2] > 0.04 - 1e-9) top.push_back(face);
    if (box.coord[1] > -1e-9 && box.coord[4] < 1e-9) front.push_back(face);
    int surface = 0;  // made on first asking: asked before the count
    ASSERT_EQ(VX_FACE_ask_surf(face, &surface), 0);
  }
  ASSERT_EQ(top.size(), 2u);
  ASSERT_EQ(front.size(), 1u);
  for (int edge : AFBUtility::KernelList(VX_BODY_ask_edges, prism)) {
    int curve = 0;
    VX_EDGE_ask_curve(edge, &curve);
  }
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const std::string before = fixtures::dump_all();
    OZ_CURVE_struct_s* spine =
        AFBUtility::CreateSpineCurve(2, top.data(), 1, front.data(), 1e-5, 0.5, 90);
    ASSERT_NE(spine, nullptr);
    const Spine s = Measure(spine);
    EXPECT_NEAR(s.length, 50 + 50 / std::cos(2 * M_PI / 180), 0.05);
    for (const auto& p : s.points) EXPECT_NEAR(p[1], 0, 1e-6);
    evcrvf(spine);
    EXPECT_EQ(fixtures::dump_all(), before);
  }
  VX_ENTITY_delete(1, &prism);
}

// Every kernel call of the spine failing in turn: no spine, or (a failed
// knit or imprint goes on with what it has) a spine of the walls all the
// same; the sheet copies are gone and the kernel is as it was.
TEST_F(AfbSpineTest, EveryKernelFailureLeavesNoSpine) {
  const fixtures::KernelBody c = fixtures::make_cylinder(20, 50);
  const fixtures::KernelBody floor = fixtures::make_block(38, 60, 10, fixtures::kMillimetre, At(22, -30, 0));
  const long calls = fixtures::count_kernel_calls([&] { evcrvf(SpineOf(floor.face("top"), c.face("side"))); });
  ASSERT_GT(calls, 5);
  const std::string before = fixtures::dump_all();
  int none = 0;
  for (long k = 1; k <= calls; ++k) {
    SCOPED_TRACE(k);
    VXT_fail_call(int(k), fixtures::kInjectedKernelFailure);
    OZ_CURVE_struct_s* spine = nullptr;
    const int raised = fixtures::raised_code([&] { spine = SpineOf(floor.face("top"), c.face("side")); });
    VXT_fail_call(0, 0);
    if (raised != 0 || !spine) {
      ++none;
    } else {
      for (const auto& p : Measure(spine).points) EXPECT_NEAR(std::hypot(p[0], p[1]), 20, 1e-3);
      evcrvf(spine);
    }
    EXPECT_EQ(fixtures::dump_all(), before);
  }
  EXPECT_GT(none, 0);
}

}  // namespace afb_spine_test

#include "../feature/afb_part.h"
#include "feature_fixtures.h"
#include "foundry/om.h"
#include "featurebase/track_label.h"
#include "laws/modl_law_rd_ini.h"
#include "vorn/ModlFeature/AFBParms.h"

namespace afb_spine_test {

using Vorn::ModlFeature::AFBParms;

// A face blend whose radius runs from 5 to 10 along the spine between two
// wall faces (millimetres).
class AfbVaryingBlend : public afbtest::AfbPart {
 protected:
  tag_t Collector(Vorn::FACE_REFERENCE* face) {
    Vorn::SC_collector* c = SC_collectorFactory_object(part);
    const tag_t tag = face->GetTag();
    EXPECT_EQ(SC_collector_set_inputs(c, 1, &tag), 0);
    return c->GetTag();
  }
  void Walls(Vorn::FACE_REFERENCE* left, Vorn::FACE_REFERENCE* right, bool reversed, bool sewn) {
    p = Parms(&r);
    ASSERT_NE(p, nullptr);
    p->SetLeftFaceCollector(Collector(left));
    p->SetRightFaceCollector(Collector(right));
    p->SetReverseLeftNormal(reversed);
    p->SetReverseRightNormal(reversed);
    p->SetSewAllFaces(sewn);
    p->SetCrossSectionType(1);
    p->SetAlgorithmVersion(90);
    Vorn::EXP_expression* exps[2] = {Exp("5"), Exp("10")};
    const double values[2] = {5, 10};
    int error = 0;
    p->SetBaseRadiusLawParms(MODL_law_mk_smp_pm(2, exps, values, &error));
    ASSERT_EQ(error, 0);
  }
  // The blend face's distance from the walls' corner line at x (mm) along it
  // is r (sqrt 2 - 1) for the ball's radius r there: the radii at x 0 to 100
  // by quarters, in millimetres.
  std::vector<double> Radii(double y, double z) {
    Vorn::TRACK_label_table* faces = p->GetFaceTrackLabelTable();
    EXPECT_NE(faces, nullptr);
    if (!faces || faces->Count() < 1) return {};
    std::vector<double> radii;
    for (double x : {0.0, 25.0, 50.0, 75.0, 100.0}) {
      const VX_VECTOR_s corner{x * 1e-3, y * 1e-3, z * 1e-3};
      double nearest = 1e9;
      for (int i = 0; i < faces->Count(); ++i) {
        int result = 0;
        VX_range_1_r_s range{};
        EXPECT_EQ(VX_TOPOL_range_vector(faces->Target(i)->OutputKernelEntity(), &corner, nullptr, &result, &range), 0);
        nearest = std::min(nearest, range.distance);
      }
      radii.push_back(nearest * 1e3 / (std::sqrt(2.0) - 1));
    }
    return radii;
  }
  // From 5 to 10 evenly, either way along the walls.
  static void ExpectFiveToTen(const std::vector<double>& radii) {
    ASSERT_EQ(radii.size(), 5u);
    const bool rising = radii[0] < radii[4];
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(radii[size_t(k)], rising ? 5 + 1.25 * k : 10 - 1.25 * k, 0.05) << k;
  }
  Vorn::FEATURE_RECORD* r = nullptr;
  AFBParms* p = nullptr;
};

// A planar sheet (millimetres) over [u0, u1] x [v0, v1] of the plane at the
// origin with the normal and the u direction, its face "surface".
fixtures::KernelBody PlaneSheet(VX_VECTOR_s origin, VX_VECTOR_s normal, VX_VECTOR_s u, double u0, double u1,
                                double v0, double v1) {
  const double s = fixtures::kMillimetre;
  VX_PLANE_sf_s sf{VX_AXIS2_sf_s{{origin.x * s, origin.y * s, origin.z * s}, normal, u}};
  int plane = 0;
  EXPECT_EQ(VX_PLANE_create(&sf, &plane), 0);
  fixtures::KernelBody kb;
  EXPECT_EQ(VX_SURF_make_sheet_body(plane, VX_UVBOX_s{{u0 * s, v0 * s, u1 * s, v1 * s}}, &kb.body), 0);
  EXPECT_EQ(VX_ENTITY_delete(1, &plane), 0);
  int n = 0, *faces = nullptr;
  EXPECT_EQ(VX_BODY_ask_faces(kb.body, &n, &faces), 0);
  if (n == 1) kb.faces["surface"] = faces[0];
  VX_MEMORY_free(faces);
  return kb;
}

// A floor sheet (z 40, y up to 60) and a wall sheet (y 62, from z 42 up)
// with a gap of 2 between them: the ball grows from 5 to 10 along the line
// where their planes meet.
TEST_F(AfbVaryingBlend, RunsBetweenWallsThatDoNotMeet) {
  const fixtures::KernelBody floorSheet = PlaneSheet({0, 0, 40}, {0, 0, 1}, {1, 0, 0}, 0, 100, 0, 60);
  const fixtures::KernelBody wallSheet = PlaneSheet({0, 62, 0}, {0, -1, 0}, {1, 0, 0}, 0, 100, 42, 100);
  const fixtures::ReferencedBody floor = fixtures::reference_body(floorSheet);
  const fixtures::ReferencedBody wall = fixtures::reference_body(wallSheet);
  Walls(floor.face("surface"), wall.face("surface"), false, false);
  ASSERT_EQ(p->ApplyFeature(r, 1, 0, 0, nullptr), 0);
  ExpectFiveToTen(Radii(62, 40));
  std::vector<int> bodies{floorSheet.body, wallSheet.body};
  if (Vorn::TRACK_label_table* faces = p->GetFaceTrackLabelTable(); faces && faces->Count() > 0) {
    int sheet = 0;
    VX_FACE_ask_body(faces->Target(0)->OutputKernelEntity(), &sheet);
    if (sheet != floorSheet.body && sheet != wallSheet.body) bodies.push_back(sheet);
  }
  EXPECT_EQ(VX_ENTITY_delete(int(bodies.size()), bodies.data()), 0);
}

// Sewn into the block, the top and front share no edge after the first
// update; the second runs along their planes' line and gives the same blend.
TEST_F(AfbVaryingBlend, ASewnBlendUpdatesTwice) {
  const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  Walls(block.face("top"), block.face("front"), true, true);
  for (int update = 0; update < 2; ++update) {
    SCOPED_TRACE(update);
    ASSERT_EQ(p->ApplyFeature(r, 1, 0, 0, nullptr), 0);
    ExpectFiveToTen(Radii(0, 40));
  }
}

}  // namespace afb_spine_test
