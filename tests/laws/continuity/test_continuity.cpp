// Continuity of two faces along an edge.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "laws/ModlUtils_SurfaceContinuity.h"
#include "fixtures/datum_fixtures.h"
#include "document/es.h"
#include "fixtures/kernel_fixtures.h"
#include "vxengine/vx.h"

namespace {

using Vorn::ModlUtils::SurfaceContinuity;

class Continuity : public fixtures::MillimetrePart {
 protected:
  tag_t Entity(int kernel, int subtype) {
    tag_t e = 0;
    EXPECT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(kernel), subtype, &e), 0);
    return e;
  }
  // A bicubic sheet over x in [x0, x0 + 20] mm, y in [0, width] mm, with
  // heights z(x) given at its four pole columns (metres).
  int Sheet(double x0, double width, const double z[4]) {
    std::vector<double> v;
    for (int iu = 0; iu < 4; ++iu)
      for (int iv = 0; iv < 4; ++iv) v.insert(v.end(), {(x0 + 20.0 * iu / 3) * 1e-3, width * iv / 3 * 1e-3, z[iu]});
    int mult[2] = {4, 4};
    double knots[2] = {0.0, 1.0};
    VX_BSURF_sf_s sf{3, 3, 4, 4, 3, false, v.data(), VX_BSURF_form_unset_c, 2, 2, mult, mult, knots, knots,
                     VX_knot_unset_c, VX_knot_unset_c, false, false, false, false, VX_self_int_unset_c,
                     VX_convexity_unset_c};
    int surf = 0, body = 0;
    EXPECT_EQ(VX_BSURF_create(&sf, &surf), 0);
    EXPECT_EQ(VX_SURF_make_sheet_body(surf, VX_UVBOX_s{{0, 0, 1, 1}}, &body), 0);
    VX_ENTITY_delete(1, &surf);
    sheets.push_back(body);
    return body;
  }
  // The edge of a sheet lying at x (mm).
  int EdgeAt(int body, double x) {
    int n = 0;
    int* edges = nullptr;
    EXPECT_EQ(VX_BODY_ask_edges(body, &n, &edges), 0);
    int found = 0;
    for (int i = 0; i < n; ++i) {
      VX_BOX_s box{};
      VX_TOPOL_find_box(edges[i], &box);
      if (std::fabs(box.coord[0] - x * 1e-3) < 1e-6 && std::fabs(box.coord[3] - x * 1e-3) < 1e-6) found = edges[i];
    }
    VX_MEMORY_free(edges);
    return found;
  }
  void TearDown() override {
    if (!sheets.empty()) VX_ENTITY_delete(static_cast<int>(sheets.size()), sheets.data());
    fixtures::MillimetrePart::TearDown();
  }
  std::vector<int> sheets;
};

TEST_F(Continuity, BlockFacesMeetAtRightAngles) {
  const fixtures::KernelBody block = fixtures::make_block(10, 20, 30);
  const tag_t edge = Entity(block.edge("top front"), 3);
  const tag_t top = Entity(block.face("top"), 2), front = Entity(block.face("front"), 2);
  SurfaceContinuity c;
  double lo[4] = {-1, -1, -1, -1}, hi[4];
  EXPECT_FALSE(c.GetMinMaxDeviation(lo, hi));
  EXPECT_EQ(lo[0], -1.0);
  EXPECT_FALSE(c.Execute(0, top, edge, front, 5));
  ASSERT_TRUE(c.Execute(edge, top, edge, front, 5));
  SurfaceContinuity::List<double> g0;
  ASSERT_EQ(c.GetDeviation(0, g0), 5);
  ASSERT_TRUE(c.GetMinMaxDeviation(lo, hi));
  EXPECT_NEAR(hi[0], 0.0, 1e-9);
  EXPECT_NEAR(lo[1], 90.0, 1e-9);
  EXPECT_NEAR(hi[1], 90.0, 1e-9);
  SurfaceContinuity::List<Vorn::Math::Point3> positions;
  SurfaceContinuity::List<Vorn::Math::Vector3> normals;
  ASSERT_EQ(c.GetPositionNormal(-5, positions, normals), 5);
  EXPECT_NEAR(positions[4].z, 30.0, 1e-9);  // model units
  EXPECT_NEAR(normals[0].z, 1.0, 1e-12);    // side 0: the top
  EXPECT_EQ(c.GetPositionNormal(1, positions, normals), 5);
  EXPECT_NEAR(std::fabs(normals[0].y), 1.0, 1e-12);  // the surface normal, whatever the face sense
  // A face tag 0 takes the first face of the edge; a second run appends.
  ASSERT_TRUE(c.Execute(edge, 0, edge, 0, 3));
  EXPECT_EQ(c.GetDeviation(7, g0), 8);
  SurfaceContinuity copy = c;
  SurfaceContinuity::List<Vorn::Math::Point3> uv;
  SurfaceContinuity::List<Vorn::Math::Vector3> du, dv;
  EXPECT_EQ(copy.GetUvValueDeriv(1, uv, du, dv), 8);
}

TEST_F(Continuity, SheetsMeetingTangentiallyJumpInCurvature) {
  // Flat sheet on [0, 20] mm, then one rising as z = k (x - 20)^2 with k = 5 /m:
  // tangent planes agree at x = 20, curvatures differ by 2k = 10 /m.
  const double flat[4] = {0, 0, 0, 0};
  const double k = 5.0, L = 0.020;
  const double rise[4] = {0, 0, k * L * L / 3, k * L * L};
  const int a = Sheet(0, 20, flat), b = Sheet(20, 20, rise);
  const tag_t ea = Entity(EdgeAt(a, 20), 3), eb = Entity(EdgeAt(b, 20), 3);
  SurfaceContinuity c;
  ASSERT_TRUE(c.Execute(ea, 0, eb, 0, 11));
  double lo[4], hi[4];
  ASSERT_TRUE(c.GetMinMaxDeviation(lo, hi));
  SurfaceContinuity::List<double> g0;
  EXPECT_EQ(c.GetDeviation(0, g0), 11);
  EXPECT_NEAR(hi[0], 0.0, 1e-6);
  EXPECT_NEAR(hi[1], 0.0, 1e-6);
  EXPECT_NEAR(lo[2], 2 * k, 1e-6);
  EXPECT_NEAR(hi[2], 2 * k, 1e-6);

  // A narrower second sheet: samples beyond its ends are left out.
  const int narrow = Sheet(20, 10, rise);
  SurfaceContinuity d;
  ASSERT_TRUE(d.Execute(ea, 0, Entity(EdgeAt(narrow, 20), 3), 0, 11));
  SurfaceContinuity::List<double> g2;
  EXPECT_EQ(d.GetDeviation(2, g2), 6);
}

}  // namespace
