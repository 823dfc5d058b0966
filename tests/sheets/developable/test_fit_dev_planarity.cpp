// Faceting of sheets and their planarity: resolution levels, the facet
// size cut, the two plane fits and the planarity tests on plane and
// cylinder sheets, facet bodies released by every call.

#include <gtest/gtest.h>

#include <cmath>

#include "datum_fixtures.h"
#include "developable_checks.h"
#include "document/part.h"
#include "document/update.h"
#include "foundry/memory.h"
#include "numerics/vec3.h"
#include "sheets/developable/fit_dev.h"
#include "sheets/developable/fit_dev_module.h"
#include "document/rm.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_testing.h"

using namespace devtest;
using Vorn::Math::Point3;
using Vorn::Math::Vector3;

namespace {

// Runs the facet-based planarity calls on two sheets whose answers are known beforehand, a flat
// plate and a quarter cylinder. Records are given in metres while fitted points and distances come
// back in millimetres, so the plate at 0.04 is expected at 40. Sheet() turns a record into a sheet
// and hands it to owners, which holds it until TearDown. The calls log their temporary facet
// bodies for deletion rather than deleting them at once, so tests that facet a sheet end by
// running the pending deletions and counting what remains.
class DevPlanarity : public fixtures::MillimetrePart {
 protected:
  // The top face of the 100 x 60 x 40 block as a sheet: the plane z = 40.
  int TopSheet() { return Sheet(PlaneRecord()); }
  // A quarter cylinder of radius 20 along x over 100.
  int QuarterCylinder() {
    // For a cylinder the box mixes units: u is an angle from 0 to pi/2 and v a length along the
    // axis, here 0.1 m.
    const double box[4] = {0, 0, kPi / 2, 0.1};
    LSFIT_simple_developable_geom_s g = record(3, 0.02, 0, box);
    g.location[0] = g.location[1] = g.location[2] = 0;
    const double x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
    // With the axis along x and the reference direction along z, u = 0 lies at +z and u = pi/2 at
    // -y, since x cross z is -y. The expected sign of the mean normal depends on this.
    Vorn::Math::copy(x, g.axis);
    Vorn::Math::copy(z, g.ref_direction);
    return Sheet(g);
  }
  static LSFIT_simple_developable_geom_s PlaneRecord() {
    const double box[4] = {0, 0, 0.1, 0.06};
    LSFIT_simple_developable_geom_s g = record(2, 0, 0, box);
    g.location[0] = g.location[1] = 0;
    g.location[2] = 0.04;
    return g;
  }
  int Sheet(const LSFIT_simple_developable_geom_s& g) {
    tag_t sheet = 0;
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning void.
    // After a failure the test therefore runs on with whatever tag was left in sheet.
    EXPECT_EQ(FIT_DEV_cre_sheet_from_simple_developable_geom(&g, &sheet), 0);
    owners.emplace_back(static_cast<int>(sheet));
    return static_cast<int>(sheet);
  }
  // Every facet body a call made is logged for deletion: none is left once
  // the update deletes them.
  void ExpectNoFacetBodiesLeft() {
    UPDATE_do_delete_no_update();
    EXPECT_EQ(FacetBodies(), 0);
  }
  int FacetBodies() { return devtest::facet_bodies(part); }
  void TearDown() override {
    owners.clear();
    MillimetrePart::TearDown();
  }
  std::vector<Vorn::ScratchEntity> owners;
};

TEST_F(DevPlanarity, ResolutionLevelsScaleTheFacetingTolerance) {
  const int sheet = TopSheet();
  // The tolerance scales with half the diagonal of the sheet's box: 0.5 * hypot(0.1, 0.06) =
  // 0.0583 m, so level 2 gives 0.0583 * 0.0005, about 2.9e-5 m.
  const double h = 0.5 * std::hypot(0.1, 0.06);
  struct Row {
    int level;
    // Each level from 1 to 5 halves the factor of the one before. Levels outside that range get
    // the factor of level 2.
    double factor;
  } rows[] = {{1, 0.001}, {2, 0.0005}, {3, 0.00025}, {4, 0.000125}, {5, 0.0000625},
              {0, 0.0005},  {6, 0.0005},  {-1, 0.0005}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.level);
    Vorn::Facet::Parameters p;
    FIT_DEV__ask_faceting_parms_of_body(static_cast<tag_t>(sheet), r.level, &p);
    EXPECT_EQ(p.distanceToleranceOn, 1);
    EXPECT_NEAR(p.distanceTolerance, h * r.factor, 1e-15);
    EXPECT_EQ(p.vertexNormals, 1);
  }
  Vorn::Facet::Parameters p;
  // This call has no status to return, so a missing body shows up as a raised error whose text is
  // compared.
  EXPECT_EQ(raised_text([&] { FIT_DEV__ask_faceting_parms_of_body(0, 2, &p); }), "The function VX_TOPOL_find_box failed.");
}

// The facet cut is strict: facets of area exactly 0.5 s^2 are dropped.
TEST_F(DevPlanarity, FacetDataKeepOnlyFacetsAboveTheSizeCut) {
  const int sheet = QuarterCylinder();
  Vorn::Facet::Parameters p;
  FIT_DEV__ask_faceting_parms_of_body(static_cast<tag_t>(sheet), 2, &p);
  tag_t facets = 0;
  ASSERT_EQ(FACET_facet_kernvex_body(part, sheet, "", &p, &facets), 0);
  const int nf = FACET_ask_number_of_facets(facets);
  ASSERT_GT(nf, 4);
  double smallest = 1e300;
  for (int i = 0; i < nf; ++i) {
    double v[9];
    ASSERT_EQ(FACET_ask_vertices_of_facet(facets, i, v), 0);
    smallest = std::fmin(smallest, FACET_ask_triangle_area(v, v + 3, v + 6));
  }
  int atSmallest = 0;
  for (int i = 0; i < nf; ++i) {
    double v[9];
    FACET_ask_vertices_of_facet(facets, i, v);
    // Facets can tie for the smallest area, so the ties are counted. The minimum itself is met
    // again here, which makes the count at least one.
    if (FACET_ask_triangle_area(v, v + 3, v + 6) <= smallest) ++atSmallest;
  }
  struct Row {
    double s;
    // The three cuts are 0, which keeps all facets, then exactly the smallest area, because 0.5 *
    // s^2 gives back smallest, and last 0.5 square metres, far above the whole sheet's 0.02 * pi/2
    // * 0.1 = 0.00314.
    int kept;
  } rows[] = {{0.0, nf}, {std::sqrt(2 * smallest), nf - atSmallest}, {1.0, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.s);
    int n = -1;
    Point3* c = nullptr;
    Vector3* nr = nullptr;
    double* w = nullptr;
    ASSERT_EQ(FIT_DEV__ask_normals_of_facets(true, &r.s, facets, &n, &c, &nr, &w), 0);
    EXPECT_EQ(n, r.kept);
    double sum = 0;
    for (int i = 0; i < n; ++i) {
      sum += w[i];
      EXPECT_NEAR(Vorn::Math::length(nr[i]), 1.0, 1e-12);
      // Centroids lie inside the cylinder, normals point away from the axis.
      const double radial = std::hypot(c[i].y, c[i].z);
      EXPECT_LE(radial, 0.02 + 1e-12);
      // The axis is the x axis, so (y, z) of the centroid is the outward radial direction and a
      // positive dot product means an outward normal.
      EXPECT_GT(nr[i].y * c[i].y + nr[i].z * c[i].z, 0.0);
    }
    // The weights are normalised to a sum of 1, which cannot hold for the row that keeps no facet.
    if (n > 0) {
      EXPECT_NEAR(sum, 1.0, 1e-12);
    }
    SM_free(c);
    SM_free(nr);
    SM_free(w);
  }
  const double s = 0.0, origin[3] = {0, 0, 0};
  double* weights = FIT_DEV_ask_weights_of_facets(&s, facets, nf, origin, origin);
  ASSERT_NE(weights, nullptr);
  SM_free(weights);
  const int from = ERROR_ask_log_count();
  EXPECT_EQ(FIT_DEV_ask_weights_of_facets(&s, facets, 0, origin, origin), nullptr);
  EXPECT_TRUE(logged_since(from, "There are no facets in the triangulation."));
  // This facet body was made directly by the test, so the test has to log it itself or the count
  // below would find it.
  UPDATE_log_entity_to_delete(facets);
  ExpectNoFacetBodiesLeft();
}

TEST_F(DevPlanarity, PlaneSheetIsPlanarByNormalsAndPoints) {
  const int sheet = TopSheet();
  // tol[1] is the angle limit in degrees used by the normals fit, tol[2] the distance limit in
  // millimetres used by the points fit.
  const double tol[3] = {0.0254, 0.5, 0.01};
  // The deviations start at 9 so that a result near zero proves they were written.
  double point[3], normal[3], dev[2] = {9, 9};
  int planar = -1;
  for (bool weighted : {false, true}) {
    ASSERT_EQ(FIT_DEV_plane_to_sheet_based_on_normals(static_cast<tag_t>(sheet), tol, weighted, point, normal, dev,
                                                      &planar),
              0);
    EXPECT_EQ(planar, 1);
    EXPECT_NEAR(std::fabs(normal[2]), 1.0, 1e-12);
    EXPECT_NEAR(point[2], 40.0, 1e-9);  // part units
    EXPECT_NEAR(dev[0], 0.0, 1e-9);
  }
  // Two facets only: the points fit takes the normals plane.
  ASSERT_EQ(FIT_DEV_plane_to_sheet_based_on_points(static_cast<tag_t>(sheet), tol, point, normal, dev, &planar), 0);
  EXPECT_EQ(planar, 1);
  EXPECT_NEAR(point[2], 40.0, 1e-9);
  EXPECT_NEAR(std::fabs(normal[2]), 1.0, 1e-12);
  EXPECT_NEAR(dev[0], 0.0, 1e-9);
  EXPECT_NEAR(dev[1], 0.0, 1e-9);
  int failed = -1;
  EXPECT_EQ(FIT_DEV_ask_is_sheet_planar_on_points(static_cast<tag_t>(sheet), 0.01, point, normal, &failed), 1);
  EXPECT_EQ(failed, 0);
  EXPECT_NEAR(point[2], 40.0, 1e-9);
  EXPECT_EQ(FIT_DEV_ask_is_sheet_planar_on_normals(static_cast<tag_t>(sheet), 0.5, point, normal, &failed), 1);
  const double two[2] = {0.01, 0.5};
  EXPECT_EQ(FIT_DEV_ask_is_sheet_planar(0, static_cast<tag_t>(sheet), two, point, normal, &failed), 1);
  EXPECT_EQ(FIT_DEV_ask_is_sheet_planar(1, static_cast<tag_t>(sheet), two, point, normal, &failed), 1);
  const int from = ERROR_ask_log_count();
  EXPECT_EQ(FIT_DEV_ask_is_sheet_planar(2, static_cast<tag_t>(sheet), two, point, normal, &failed), 0);
  // An unknown method also answers 0, as a curved sheet does, so only failed tells a refusal from
  // a real "not planar".
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(point[0] + point[1] + point[2] + normal[0] + normal[1] + normal[2], 0.0);
  EXPECT_TRUE(logged_since(from, "Unrecognizable input value for method_of_planarity_check."));
  ExpectNoFacetBodiesLeft();
}

// On a quarter cylinder the facet normals spread over 90 degrees: a
// threshold equal to the largest deviation is not planar, one just above it
// is.
TEST_F(DevPlanarity, ThresholdsEqualToTheDeviationAreNotPlanar) {
  const int sheet = QuarterCylinder();
  const double base[3] = {0.0254, 0.5, 0.01};
  double point[3], normal[3], dev[2];
  int planar = -1;
  ASSERT_EQ(FIT_DEV_plane_to_sheet_based_on_normals(static_cast<tag_t>(sheet), base, false, point, normal, dev,
                                                    &planar),
            0);
  EXPECT_EQ(planar, 0);
  // The mean normal lies midway through the 90 degrees, so the end rulings lean 45 degrees from
  // it. Facet normals belong to the middle of their strips and fall slightly short of that, hence
  // the margin of 2.
  EXPECT_NEAR(dev[0], 45.0, 2.0);
  EXPECT_GT(dev[0], dev[1]);
  // The mean normal bisects the quarter: (0, 1, 1) / sqrt 2.
  EXPECT_NEAR(normal[1], -std::sqrt(0.5), 1e-3);  // u runs from z towards -y
  EXPECT_NEAR(normal[2], std::sqrt(0.5), 1e-3);
  const double angles[2] = {dev[0], dev[0] * (1 + 1e-12)};
  // The loop index is also the expected answer: limit 0 equals the deviation and must give 0,
  // limit 1 is a hair larger and must give 1. This needs the repeated fit to reproduce the same
  // deviation.
  for (int k = 0; k < 2; ++k) {
    const double tol[3] = {0.0254, angles[k], 0.01};
    double d2[2];
    ASSERT_EQ(FIT_DEV_plane_to_sheet_based_on_normals(static_cast<tag_t>(sheet), tol, false, point, normal, d2,
                                                      &planar),
              0);
    EXPECT_EQ(planar, k);
  }
  ASSERT_EQ(FIT_DEV_plane_to_sheet_based_on_points(static_cast<tag_t>(sheet), base, point, normal, dev, &planar), 0);
  EXPECT_EQ(planar, 0);
  // The arc bulges 20 * (1 - cos 45) = 5.86 mm from its chord, so even the best placed plane stays
  // about 2.9 mm away somewhere.
  EXPECT_GT(dev[0], 1.0);  // millimetres off the plane
  const double distances[2] = {dev[0], dev[0] * (1 + 1e-12)};
  for (int k = 0; k < 2; ++k) {
    const double tol[3] = {0.0254, 0.5, distances[k]};
    double d2[2];
    ASSERT_EQ(FIT_DEV_plane_to_sheet_based_on_points(static_cast<tag_t>(sheet), tol, point, normal, d2, &planar), 0);
    EXPECT_EQ(planar, k);
  }
  int failed = -1;
  EXPECT_EQ(FIT_DEV_ask_is_sheet_planar_on_normals(static_cast<tag_t>(sheet), 0.5, point, normal, &failed), 0);
  // Not planar is a valid answer here, so failed stays 0.
  EXPECT_EQ(failed, 0);
  ExpectNoFacetBodiesLeft();
}

TEST_F(DevPlanarity, TriangulationAndFailures) {
  const int sheet = QuarterCylinder();
  const double s = 0.0;
  int n = 0;
  Point3* c = nullptr;
  Vector3* nr = nullptr;
  double* w = nullptr;
  ASSERT_EQ(FIT_DEV_triangulate_kernvex_3d_body(static_cast<tag_t>(sheet), true, &s, &n, &c, &nr, &w), 0);
  EXPECT_GT(n, 4);
  ASSERT_NE(w, nullptr);
  SM_free(c);
  SM_free(nr);
  SM_free(w);
  ExpectNoFacetBodiesLeft();
  // No sheet: every call answers 1 (or not planar with failed set) and
  // leaves nothing made.
  const int from = ERROR_ask_log_count();
  EXPECT_EQ(FIT_DEV_triangulate_kernvex_3d_body(0, false, &s, &n, &c, &nr, &w), 1);
  EXPECT_EQ(n, 0);
  // c still held the address freed above, so null shows that a failing call resets its outputs.
  EXPECT_EQ(c, nullptr);
  const double tol[3] = {0.0254, 0.5, 0.01};
  double point[3], normal[3], dev[2];
  int planar = 0, failed = 0;
  EXPECT_EQ(FIT_DEV_plane_to_sheet_based_on_normals(0, tol, false, point, normal, dev, &planar), 1);
  EXPECT_TRUE(logged_since(from, "The 2nd call to FIT_DEV__plane_to_sheet_based_on_normals failed."));
  EXPECT_EQ(FIT_DEV_plane_to_sheet_based_on_points(0, tol, point, normal, dev, &planar), 1);
  EXPECT_TRUE(logged_since(from, "The 2nd call to FIT_DEV__plane_to_sheet_based_on_points failed."));
  EXPECT_EQ(FIT_DEV_ask_is_sheet_planar_on_points(0, 1.0, point, normal, &failed), 0);
  EXPECT_EQ(failed, 1);
  ExpectNoFacetBodiesLeft();
}

// Every kernel call of a planarity test failed in turn: not planar with
// failed set, no facet body left, the sheet unchanged.
TEST_F(DevPlanarity, KernelFailuresLeaveNothingBehind) {
  const int sheet = QuarterCylinder();
  int planar = 0;
  // Each pass makes a later kernel call fail. Once k exceeds the number of calls the test makes,
  // nothing fails, failed stays 0 and the loop ends.
  for (int k = 1; k < 200; ++k) {
    SCOPED_TRACE(k);
    VXT_fail_call(k, 999);
    double point[3], normal[3];
    int failed = 0;
    const int blocks = SM_ask_block_count();
    planar = FIT_DEV_ask_is_sheet_planar_on_normals(static_cast<tag_t>(sheet), 100.0, point, normal, &failed);
    // Disarmed before the checks, so that a failure still pending cannot strike the deletions they
    // run.
    VXT_fail_call(0, 0);
    EXPECT_EQ(SM_ask_block_count(), blocks);
    ExpectNoFacetBodiesLeft();
    if (failed == 0) break;
    EXPECT_EQ(planar, 0);
  }
  // Holds only if a pass without failure was reached: its limit of 100 degrees is above the 45 the
  // quarter cylinder deviates, so that pass answers planar.
  EXPECT_EQ(planar, 1);
}

}  // namespace
