// The studio surface's mesh of trial sweeps and its body on the block's top:
// the cases by where the guide meets the section, closed-form areas, the
// continuity and string errors, the boundary sheets of the sides, the
// engines by method, and every kernel call of a build failing in turn.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "docshape/skin_engines.h"
#include "document/exp.h"
#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/profile.h"
#include "featurebase/references.h"
#include "foundry/om.h"
#include "reckon/bridge_surface.h"
#include "reckon/surface.h"
#include "vxengine/vx_owners.h"
#include "studio/studio_fixture.h"
#include "surfaces/freeform/studio/studio.h"
#include "vxengine/vx.h"

namespace skin_tests {
namespace studio_body {
namespace {

using P = Vorn::GENERAL_SURF_parms;

const double kX[3] = {1, 0, 0}, kY[3] = {0, 1, 0};

class StudioBody : public StudioPart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StudioPart::SetUp());
    GENERAL_SURF_init_method();
  }
  // The mesh of the parameters: its code, string counts; the mesh goes.
  int Mesh(P* p, int* primaries, int* crosses, std::vector<int> continuity = {0, 0, 0, 0}) {
    int sheets[4] = {0, 0, 0, 0};
    CVMESH* mesh = nullptr;
    int error = 0;
    GENERAL_SURF_get_smesh_data(nullptr, p, sheets, continuity.data(), &mesh, &error);
    *primaries = mesh ? mesh->num_primaries : -1;
    *crosses = mesh ? mesh->num_crosses : -1;
    if (mesh) {
      for (int i = 0; i < mesh->num_primaries; ++i) EXPECT_EQ(mesh->primaries[i].num_curves, 1);
      EXPECT_EQ(mesh->primaries[mesh->num_primaries].num_curves, 0);
      EXPECT_EQ(mesh->option1, 3 + 10 * 0);
      for (int i = 0; i < mesh->num_primaries; ++i) made_entities.push_back(mesh->primaries[i].curves[0]);
      for (int i = 0; i < mesh->num_crosses; ++i) made_entities.push_back(mesh->crosses[i].curves[0]);
      free_cvmesh_data(mesh);
    }
    return error;
  }
  // Builds the body; answers the code and the area (the body goes).
  int Build(P* p, double* area) {
    int body = 0;
    const int code = studio_surface_build_body(nullptr, p, 1, &body);
    *area = body ? Amount(body) : -1;
    if (body) VX_ENTITY_delete(1, &body);
    return code;
  }
  // The mesh has the string counts and the sheet the area; the
  // parameters go.
  void ExpectMeshAndSheet(P* p, int primaries, int crosses, double area) {
    int np = 0, nc = 0;
    EXPECT_EQ(Mesh(p, &np, &nc), 0);
    EXPECT_EQ(np, primaries);
    EXPECT_EQ(nc, crosses);
    double made = 0;
    EXPECT_EQ(Build(p, &made), 0);
    EXPECT_NEAR(made, area, 1e-3);
    OM_delete_object(p);
  }
  // Parameters for the swept engine: option 6, unconstrained, an alignment
  // point on the first section.
  P* Swept(std::vector<StringSpec> sections, std::vector<StringSpec> guides) {
    P* p = Construction(std::move(sections), std::move(guides), {6, 0, 0});
    auto* section = static_cast<Vorn::CM_profile*>(OM_ask_pointer_elem(p, P::profileAttId, 0));
    OM_set_array_length(section, Vorn::CM_profile::align_indexAttId, 1);
    OM_set_int_elem(section, Vorn::CM_profile::align_indexAttId, 0, 1);
    OM_set_array_length(section, Vorn::CM_profile::align_parmsAttId, 1);
    OM_set_real_elem(section, Vorn::CM_profile::align_parmsAttId, 0, 0.0);
    return p;
  }
  // Each kernel call of the build failing in turn gives a code and no
  // body; the parameters go.
  void BuildFailingEachKernelCall(P* p) {
    const int failed = FailEachCall([&] {
      int body = 0;
      const int code = studio_surface_build_body(nullptr, p, 1, &body);
      if (code == 0) EXPECT_NE(body, 0);
      else EXPECT_EQ(body, 0);
      return code;
    });
    EXPECT_GT(failed, 0);
    OM_delete_object(p);
  }
  void TearDown() override {
    for (tag_t e : made_entities) UPDATE_log_entity_to_delete(e);
    StudioPart::TearDown();
  }
  std::vector<tag_t> made_entities;
};

TEST_F(StudioBody, CasesByWhereTheGuideMeetsTheSection) {
  struct Row {
    const char* what;
    std::vector<double> s0, s1, g0, g1;
    int primaries, crosses;
  } rows[] = {
      // One sheet: the section at the guide's start.
      {"10: guide at the section's start", {0, 0, 40}, {100, 0, 40}, {0, 0, 40}, {0, 60, 40}, 2, 2},
      {"11: guide through the section's middle", {0, 0, 40}, {100, 0, 40}, {50, 0, 40}, {50, 60, 40}, 2, 3},
      {"12: guide at the section's end", {0, 0, 40}, {100, 0, 40}, {100, 0, 40}, {100, 60, 40}, 2, 2},
      // Two sheets: the section halfway along the guide.
      {"30", {0, 30, 40}, {100, 30, 40}, {0, 0, 40}, {0, 60, 40}, 3, 2},
      {"31", {0, 30, 40}, {100, 30, 40}, {25, 0, 40}, {25, 60, 40}, 3, 3},
      {"32", {0, 30, 40}, {100, 30, 40}, {100, 0, 40}, {100, 60, 40}, 3, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // The sheet is the top rectangle, 100 x 60.
    ExpectMeshAndSheet(Construction({LineString(r.s0, r.s1)}, {LineString(r.g0, r.g1)}), r.primaries, r.crosses, 6000);
  }
}

TEST_F(StudioBody, OneSectionAlongSeveralGuides) {
  using V = std::vector<double>;
  struct Row {
    const char* what;
    V s0, s1;
    std::vector<std::pair<V, V>> guides;
    int primaries, crosses;
    double area;
  } rows[] = {
      {"13: guides at both ends", {0, 0, 40}, {100, 0, 40}, {{{0, 0, 40}, {0, 60, 40}}, {{100, 0, 40}, {100, 60, 40}}},
       2, 2, 6000},
      {"13: the second guide leaning in", {0, 0, 40}, {100, 0, 40},
       {{{0, 0, 40}, {0, 60, 40}}, {{100, 0, 40}, {80, 60, 40}}}, 2, 2, 5400},
      {"13: guides listed from the section's end", {0, 0, 40}, {100, 0, 40},
       {{{100, 0, 40}, {100, 60, 40}}, {{0, 0, 40}, {0, 60, 40}}}, 2, 2, 6000},
      {"14: the last guide inside", {0, 0, 40}, {100, 0, 40}, {{{0, 0, 40}, {0, 60, 40}}, {{50, 0, 40}, {50, 60, 40}}},
       2, 3, 6000},
      {"15: both guides inside", {0, 0, 40}, {100, 0, 40}, {{{25, 0, 40}, {25, 60, 40}}, {{75, 0, 40}, {75, 60, 40}}},
       2, 4, 6000},
      {"13: three guides", {0, 0, 40}, {100, 0, 40},
       {{{0, 0, 40}, {0, 60, 40}}, {{50, 0, 40}, {50, 60, 40}}, {{100, 0, 40}, {100, 60, 40}}}, 2, 3, 6000},
      {"33: the section halfway along both guides", {0, 30, 40}, {100, 30, 40},
       {{{0, 0, 40}, {0, 60, 40}}, {{100, 0, 40}, {100, 60, 40}}}, 3, 2, 6000},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    std::vector<StringSpec> guides;
    for (const auto& g : r.guides) guides.push_back(LineString(g.first, g.second));
    ExpectMeshAndSheet(Construction({LineString(r.s0, r.s1)}, guides), r.primaries, r.crosses, r.area);
  }
}

TEST_F(StudioBody, ThreeGuidesEachShapeTheSheet) {
  // A straight section across two flat guides and a middle one rising by 30
  // over its length: the sheet is ruled between the middle guide and each
  // outer one, z = 40 + x y / 100 on the left half (mirrored on the right).
  P* p = Construction({LineString({0, 0, 40}, {100, 0, 40})},
                      {LineString({0, 0, 40}, {0, 60, 40}), LineString({50, 0, 40}, {50, 60, 70}),
                       LineString({100, 0, 40}, {100, 60, 40})});
  int primaries = 0, crosses = 0;
  EXPECT_EQ(Mesh(p, &primaries, &crosses), 0);
  EXPECT_EQ(primaries, 2);
  EXPECT_EQ(crosses, 3);
  int body = 0;
  ASSERT_EQ(studio_surface_build_body(nullptr, p, 1, &body), 0);
  ASSERT_NE(body, 0);
  // Twice the area of the left half by Simpson's rule on a fine grid.
  const int n = 200;
  double area = 0;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) {
      const double x = 50.0 * i / n, y = 60.0 * j / n;
      const double wx = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2), wy = (j == 0 || j == n) ? 1 : (j % 2 ? 4 : 2);
      area += wx * wy * std::sqrt(1 + (x * x + y * y) / 1e4);
    }
  area *= 2 * (50.0 / n / 3) * (60.0 / n / 3);
  // The kernel's area of a curved sheet is good to about 1e-3 (a flat one
  // would be 6000).
  EXPECT_NEAR(Amount(body), area, 10);
  // The middle guide and the ruled halves lie on the sheet, within the
  // distance tolerance the mesh is fitted to.
  for (int k = 0; k <= 4; ++k) {
    SCOPED_TRACE(k);
    const double t = k / 4.0;
    for (double x : {50.0, 10.0, 35.0, 80.0}) {
      const double y = 60 * t, z = 40 + std::min(x, 100 - x) * y / 100;
      VX_VECTOR_s at{x * 1e-3, y * 1e-3, z * 1e-3};
      VX_range_o_s options = VX_range_o_m;
      int found = 0;
      VX_range_1_r_s range{};
      ASSERT_EQ(VX_TOPOL_range_vector(body, &at, &options, &found, &range), 0);
      EXPECT_LT(range.distance * 1000.0, 0.01) << x << " " << y;
    }
  }
  VX_ENTITY_delete(1, &body);
  OM_delete_object(p);
  // Two guides crossing the section at one point leave the sweep nothing
  // to blend between.
  P* same = Construction({LineString({0, 0, 40}, {100, 0, 40})},
                         {LineString({0, 0, 40}, {0, 60, 40}), LineString({0, 0, 40}, {0, 60, 50}),
                          LineString({100, 0, 40}, {100, 60, 40})});
  EXPECT_EQ(Mesh(same, &primaries, &crosses), 670941);
  OM_delete_object(same);
}

TEST_F(StudioBody, SweptEngineFollowsEveryGuide) {
  // One straight section swept by the swept engine (option 6, unconstrained,
  // an alignment point on the section) along two and three straight guides.
  // The exact sheets: ruled between the two guides at equal parameters; with
  // three, ruled between the middle guide and each outer one.
  using V = std::vector<double>;
  struct Row {
    const char* what;
    std::vector<std::pair<V, V>> guides;
  } rows[] = {
      {"two guides, the second leaning in and rising",
       {{{0, 0, 40}, {0, 60, 40}}, {{100, 0, 40}, {80, 60, 70}}}},
      {"three guides, the middle one rising",
       {{{0, 0, 40}, {0, 60, 40}}, {{50, 0, 40}, {50, 60, 70}}, {{100, 0, 40}, {100, 60, 40}}}},
  };
  // The point at sweep parameter u of the exact sheet, at x0 along the
  // section (the guides' starts lie on it).
  const auto exact = [](const Row& r, double u, double x0) {
    const auto at = [&](size_t g) {
      V p(3);
      for (int k = 0; k < 3; ++k) p[k] = r.guides[g].first[k] + u * (r.guides[g].second[k] - r.guides[g].first[k]);
      return p;
    };
    size_t a = 0;
    while (a + 2 < r.guides.size() && x0 > r.guides[a + 1].first[0]) ++a;
    const double xa = r.guides[a].first[0], xb = r.guides[a + 1].first[0], w = (x0 - xa) / (xb - xa);
    const V pa = at(a), pb = at(a + 1);
    return V{pa[0] + w * (pb[0] - pa[0]), pa[1] + w * (pb[1] - pa[1]), pa[2] + w * (pb[2] - pa[2])};
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    std::vector<StringSpec> guides;
    for (const auto& g : r.guides) guides.push_back(LineString(g.first, g.second));
    P* p = Swept({LineString({0, 0, 40}, {100, 0, 40})}, guides);
    int body = 0;
    ASSERT_EQ(studio_surface_build_body(nullptr, p, 1, &body), 0);
    ASSERT_NE(body, 0);
    // Every guide, and the ruled lines between them, lie on the sheet.
    double worst = 0;
    for (int i = 0; i <= 6; ++i)
      for (double x0 : {0.0, 20.0, 50.0, 65.0, 100.0}) {
        const V e = exact(r, i / 6.0, x0);
        VX_VECTOR_s at{e[0] * 1e-3, e[1] * 1e-3, e[2] * 1e-3};
        VX_range_o_s options = VX_range_o_m;
        int found = 0;
        VX_range_1_r_s range{};
        ASSERT_EQ(VX_TOPOL_range_vector(body, &at, &options, &found, &range), 0);
        worst = std::max(worst, range.distance * 1000.0);
      }
    EXPECT_LT(worst, 1e-4);
    // The area of the exact sheet by Simpson's rule over each ruled strip.
    const int n = 100;
    double area = 0;
    for (size_t a = 0; a + 1 < r.guides.size(); ++a)
      for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
          const double u = 1.0 * i / n, w = 1.0 * j / n, h = 1e-6;
          const double xa = r.guides[a].first[0], xb = r.guides[a + 1].first[0], x0 = xa + w * (xb - xa);
          const V p0 = exact(r, u, x0), pu = exact(r, u + h, x0), pw = exact(r, u, x0 + h * (xb - xa));
          const double du[3] = {(pu[0] - p0[0]) / h, (pu[1] - p0[1]) / h, (pu[2] - p0[2]) / h};
          const double dw[3] = {(pw[0] - p0[0]) / h, (pw[1] - p0[1]) / h, (pw[2] - p0[2]) / h};
          const double c[3] = {du[1] * dw[2] - du[2] * dw[1], du[2] * dw[0] - du[0] * dw[2],
                               du[0] * dw[1] - du[1] * dw[0]};
          const double wi = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2), wj = (j == 0 || j == n) ? 1 : (j % 2 ? 4 : 2);
          area += wi * wj * std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) / (9.0 * n * n);
        }
    EXPECT_NEAR(Amount(body), area, 2e-3 * area);
    VX_ENTITY_delete(1, &body);
    OM_delete_object(p);
  }
  // The engine refuses two sections along two guides (the studio surface
  // makes them a curve mesh) rather than sweep along the first guide alone.
  const StringSpec strings[4] = {LineString({0, 0, 40}, {100, 0, 40}), LineString({0, 60, 40}, {100, 60, 40}),
                                 LineString({0, 0, 40}, {0, 60, 40}), LineString({100, 0, 40}, {100, 60, 40})};
  tag_t curves[4];
  PROFILE_CURVES profiles[4]{};
  for (int i = 0; i < 4; ++i) {
    curves[i] = strings[i].curves[0];
    profiles[i].num_curves = 1;
    profiles[i].curves = &curves[i];
    profiles[i].direction = 1;
  }
  SKIN_IN in{};
  in.num_sections = in.num_guides = 2;
  in.sections = profiles;
  in.guides = profiles + 2;
  in.tolerances[0] = in.tolerances[2] = 0.01;
  in.tolerances[1] = 0.5;
  SKIN_OUT out{};
  int status = 0;
  k43skin(&in, &out, &status);
  EXPECT_EQ(status, 4);
  EXPECT_EQ(out.body, 0);
  SKIN_OUT_free(&out);
}

TEST_F(StudioBody, EveryKernelCallOfASweepAlongTwoGuidesFailingInTurn) {
  P* p = Swept({LineString({0, 0, 40}, {100, 0, 40})},
               {LineString({0, 0, 40}, {0, 60, 40}), LineString({100, 0, 40}, {80, 60, 40})});
  BuildFailingEachKernelCall(p);
}

TEST_F(StudioBody, SeveralSectionsAlongOneGuide) {
  using V = std::vector<double>;
  struct Row {
    const char* what;
    std::vector<std::pair<V, V>> sections;
    V g0, g1;
    int crosses;
    double area;
  } rows[] = {
      // Two sections always sweep; the guide runs along their starts.
      {"101, two sections", {{{0, 0, 40}, {100, 0, 40}}, {{0, 60, 40}, {100, 60, 40}}}, {0, 0, 40}, {0, 60, 40}, 2,
       6000},
      // Three touching sections on an open guide: no sweep, the far
      // boundary fitted through the section ends.
      {"101, three sections", {{{0, 0, 40}, {100, 0, 40}}, {{0, 30, 40}, {100, 30, 40}}, {{0, 60, 40}, {100, 60, 40}}},
       {0, 0, 40}, {0, 60, 40}, 2, 6000},
      {"103, the guide along the ends, sections listed from the guide's end",
       {{{0, 60, 40}, {100, 60, 40}}, {{0, 0, 40}, {100, 0, 40}}}, {100, 0, 40}, {100, 60, 40}, 2, 6000},
      {"102, the guide through the middles", {{{0, 0, 40}, {100, 0, 40}}, {{0, 60, 40}, {100, 60, 40}}},
       {50, 0, 40}, {50, 60, 40}, 3, 6000},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    std::vector<StringSpec> sections;
    for (const auto& c : r.sections) sections.push_back(LineString(c.first, c.second));
    ExpectMeshAndSheet(Construction(sections, {LineString(r.g0, r.g1)}), static_cast<int>(r.sections.size()),
                       r.crosses, r.area);
  }
  // Continuity on the first section with a guide through the sections'
  // middles is allowed; on a guide side it is not.
  P* p = Construction({LineString({0, 0, 40}, {100, 0, 40}), LineString({0, 60, 40}, {100, 60, 40})},
                      {LineString({50, 0, 40}, {50, 60, 40})});
  int primaries = 0, crosses = 0;
  EXPECT_EQ(Mesh(p, &primaries, &crosses, {0, 0, 1, 0}), 671388);
  OM_delete_object(p);
  // Both sections at one guide position.
  P* same = Construction({LineString({0, 0, 40}, {100, 0, 40}), LineString({0, 0, 40}, {0, 0, 0})},
                         {LineString({0, 0, 40}, {0, 60, 40})});
  EXPECT_EQ(Mesh(same, &primaries, &crosses), 670961);
  OM_delete_object(same);
}

TEST_F(StudioBody, BlockEdgesAsSectionAndGuide) {
  P* p = Construction({Edge("top front", kX)}, {Edge("top left", kY)});
  double area = 0;
  EXPECT_EQ(Build(p, &area), 0);
  EXPECT_NEAR(area, 6000, 1e-3);
  // A trim range on the section: its first half only (range pair 0, 1.5 at
  // the crossing 0: lo 0, hi 0.5).
  EXP_edit_exp(part, static_cast<EXP_expression_t*>(OM_ask_pointer_elem(p, P::rangeAttId, 1)), "1.5");
  EXPECT_EQ(Build(p, &area), 0);
  EXPECT_NEAR(area, 3000, 1e-3);
  OM_delete_object(p);
}

TEST_F(StudioBody, RefusedStringsAndContinuity) {
  struct Row {
    const char* what;
    std::vector<double> s0, s1, g0, g1;
    std::vector<int> continuity;
    int code;
  } rows[] = {
      {"last section side with one section", {0, 0, 40}, {100, 0, 40}, {0, 0, 40}, {0, 60, 40}, {0, 1, 0, 0}, 671388},
      {"first section side when the guide runs through it", {0, 30, 40}, {100, 30, 40}, {25, 0, 40}, {25, 60, 40},
       {1, 0, 0, 0}, 671388},
      {"last guide side when the guide is at the section's start", {0, 0, 40}, {100, 0, 40}, {0, 0, 40}, {0, 60, 40},
       {0, 0, 0, 2}, 671388},
      {"a guide that does not touch the section", {0, 0, 40}, {100, 0, 40}, {0, 0, 45}, {0, 60, 45}, {1, 0, 0, 0},
       671388},
      {"the section at the end of an open guide", {0, 60, 40}, {100, 60, 40}, {0, 0, 40}, {0, 60, 40}, {0, 0, 0, 0},
       670975},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    P* p = Construction({LineString(r.s0, r.s1)}, {LineString(r.g0, r.g1)});
    int primaries = 0, crosses = 0;
    EXPECT_EQ(Mesh(p, &primaries, &crosses, r.continuity), r.code);
    EXPECT_EQ(primaries, -1);
    OM_delete_object(p);
  }
  // Numbers of strings the mesh does not take.
  P* p = Construction({Ring(40), Ring(60)}, {LineString({0, 0, 0}, {0, 0, 10}), LineString({1, 0, 0}, {1, 0, 10})});
  int primaries = 0, crosses = 0;
  EXPECT_EQ(Mesh(p, &primaries, &crosses), 670961);
  OM_delete_object(p);
}

TEST_F(StudioBody, SideSheetsFromFacesAndBodies) {
  P* p = Construction({Edge("top front", kX)}, {Edge("top left", kY)}, {2, 0, 0}, {1, 0, 0, 0});
  // A constrained side without references fails before any engine runs.
  double area = 0;
  EXPECT_EQ(Build(p, &area), 670077);
  // Two faces of the side sewn into one sheet.
  Objects(p, P::fref1AttId, {referenced.face("front"), referenced.face("left")});
  int sheets[4] = {0, 0, 0, 0}, continuity[4] = {0, 0, 0, 0}, flow = -1, code = 0;
  studio_surface_boundary_sheets(p, sheets, continuity, &flow, &code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(flow, 0);
  EXPECT_EQ(continuity[0], 1);
  ASSERT_NE(sheets[0], 0);
  EXPECT_EQ(FaceCount(sheets[0]), 2);
  EXPECT_NEAR(Amount(sheets[0]), 100 * 40 + 60 * 40, 1e-3);
  EXPECT_EQ(sheets[1] + sheets[2] + sheets[3], 0);
  VX_ENTITY_delete(1, &sheets[0]);
  // The sheet over the top face leaves the section along the front face's
  // normal: the mesh engine turns it into the face's plane, away from it,
  // and the build gives a sheet; the side sheets go (the tear-down checks).
  EXPECT_EQ(Build(p, &area), 0);
  EXPECT_GT(area, 0);
  // A solid body on a side is refused.
  Vorn::BREF* solid = BREF_create_bref();
  BREF_set_kvtag_of_bref(solid, block.body);
  Objects(p, P::bref1AttId, {reinterpret_cast<Vorn::OM::Object*>(solid)});
  studio_surface_boundary_sheets(p, sheets, continuity, &flow, &code);
  EXPECT_EQ(code, 671412);
  EXPECT_EQ(sheets[0], 0);
  OM_delete_object(p);
}

TEST_F(StudioBody, TangentToTheTopFaceAlongTheSection) {
  // The top front edge swept along a guide rising away from the block, the
  // first section side held tangent to the top face: along the edge the
  // sheet's normal is the face's.
  P* p = Construction({Edge("top front", kX)}, {LineString({0, 0, 40}, {0, -30, 60})}, {2, 0, 0}, {1, 0, 0, 0});
  Objects(p, P::fref1AttId, {referenced.face("top")});
  int body = 0;
  ASSERT_EQ(studio_surface_build_body(nullptr, p, 1, &body), 0);
  ASSERT_NE(body, 0);
  int n = 0, checked = 0;
  Vorn::KernelArray<int> faces;
  ASSERT_EQ(VX_BODY_ask_faces(body, &n, faces.out()), 0);
  for (int f = 0; f < n; ++f) {
    SURF* s = evsrfu(static_cast<tag_t>(faces.get()[f]));
    ASSERT_NE(s, nullptr);
    double box[4];
    ASSERT_EQ(evsrfp(s, box, nullptr), 0);
    for (int k = 0; k <= 8; ++k)
      for (int side = 0; side < 4; ++side) {
        const double t = k / 8.0;
        const double u = side < 2 ? box[side] : box[0] + (box[1] - box[0]) * t;
        const double v = side < 2 ? box[2] + (box[3] - box[2]) * t : box[side];
        EVM_surf_eval_data_s e{};
        evsrfe(s, u, v, 1, &e);
        if (std::fabs(e.point[1]) > 1e-6 || std::fabs(e.point[2] - 40) > 1e-6) continue;
        ++checked;
        EXPECT_NEAR(std::fabs(e.normal[2]), 1.0, 1e-6) << e.point[0];
      }
    evsrff(s);
  }
  EXPECT_GE(checked, 9);
  VX_ENTITY_delete(1, &body);
  OM_delete_object(p);
}

TEST_F(StudioBody, EnginesByMethod) {
  // Through curves of two top edges (no guide).
  P* loft = Construction({Edge("top front", kX), Edge("top back", kX)}, {}, {2, 0, 0});
  EXPECT_EQ(loft->method, 3);
  double area = 0;
  EXPECT_EQ(Build(loft, &area), 0);
  EXPECT_NEAR(area, 6000, 1e-3);
  OM_delete_object(loft);
  // The swept engine (option 6, unconstrained) needs alignment points.
  P* swept = Construction({Edge("top front", kX)}, {Edge("top left", kY)}, {6, 0, 0});
  EXPECT_EQ(Build(swept, &area), 671688);
  OM_delete_object(swept);
}

TEST_F(StudioBody, EveryKernelCallOfABuildFailingInTurn) {
  P* p = Construction({LineString({0, 30, 40}, {100, 30, 40})}, {LineString({25, 0, 40}, {25, 60, 40})});
  BuildFailingEachKernelCall(p);
}

}  // namespace
}  // namespace studio_body
}  // namespace skin_tests
