// Vertex samples of sheets, the approximate largest distance of two sheets
// by both methods, segment matching and the debug export.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "datum_fixtures.h"
#include "developable_checks.h"
#include "curve_samples/optcrv_edge.h"
#include "document/update.h"
#include "foundry/memory.h"
#include "sheets/developable/fit_dev.h"
#include "sheets/developable/fit_dev_module.h"
#include "vxengine/vx_owners.h"

using Vorn::Math::Point3;

namespace {

// Compares sampled sheets with distances known from their geometry, and checks the segment helpers
// and the debug files next to them. Plane() and Cylinder() take metres and pass through Make(),
// which gives each sheet to owners, while sampled points come back in metres or part units as
// asked. TearDown first runs the deletions logged by the calls, then releases the sheets and only
// then takes down the part.
class DevSamples : public fixtures::MillimetrePart {
 protected:
  int Plane(double z) {
    const double box[4] = {0, 0, 0.1, 0.06};
    LSFIT_simple_developable_geom_s g = devtest::record(2, 0, 0, box);
    g.location[0] = g.location[1] = 0;
    g.location[2] = z;
    return Make(g);
  }
  int Cylinder(double radius) {
    const double box[4] = {0, 0, devtest::kPi / 2, 0.1};
    LSFIT_simple_developable_geom_s g = devtest::record(3, radius, 0, box);
    g.location[0] = g.location[1] = g.location[2] = 0;
    // The axis runs along x and u starts at +z, so the distance of a point from the axis is
    // hypot(y, z).
    g.axis[0] = 1, g.axis[2] = 0;
    g.ref_direction[0] = 0, g.ref_direction[2] = 1;
    return Make(g);
  }
  int Make(const LSFIT_simple_developable_geom_s& g) {
    tag_t sheet = 0;
    // A failure here does not stop the test, as gtest's fatal assertions cannot be used in a
    // function that returns a value.
    EXPECT_EQ(FIT_DEV_cre_sheet_from_simple_developable_geom(&g, &sheet), 0);
    owners.emplace_back(static_cast<int>(sheet));
    return static_cast<int>(sheet);
  }
  void TearDown() override {
    UPDATE_do_delete_no_update();
    owners.clear();
    MillimetrePart::TearDown();
  }
  std::vector<Vorn::ScratchEntity> owners;
};

TEST_F(DevSamples, VertexSamplesInBothUnitsAndByResolution) {
  const int cyl = Cylinder(0.02);
  bool product = false;
  int nk = 0, nu = 0;
  Point3 *kernel = nullptr, *inPart = nullptr;
  ASSERT_EQ(FIT_DEV_ask_optimal_point_sample_of_sheet('p', 2, static_cast<tag_t>(cyl), &product, &nk, &kernel), 0);
  EXPECT_TRUE(product);
  ASSERT_EQ(FIT_DEV_ask_optimal_point_sample_of_sheet('u', 2, static_cast<tag_t>(cyl), &product, &nu, &inPart), 0);
  // The same level gives the same number of points in both units, which lets the loop compare them
  // index by index. 'p' answers in metres and 'u' in millimetres, hence the factor 1000.
  ASSERT_EQ(nk, nu);
  ASSERT_GT(nk, 4);
  for (int i = 0; i < nk; ++i) {
    EXPECT_NEAR(inPart[i].y, 1000 * kernel[i].y, 1e-9);
    EXPECT_NEAR(std::hypot(kernel[i].y, kernel[i].z), 0.02, 1e-9);  // on the cylinder
  }
  SM_free(kernel);
  SM_free(inPart);
  int previous = 0;
  for (int level = 1; level <= 5; ++level) {
    SCOPED_TRACE(level);
    int n = 0;
    Point3* p = nullptr;
    ASSERT_EQ(FIT_DEV_ask_optimal_point_sample_of_sheet('u', level, static_cast<tag_t>(cyl), &product, &n, &p), 0);
    // Each finer level must give strictly more vertices, not just as many.
    EXPECT_GT(n, previous);
    previous = n;
    SM_free(p);
  }
  // Not a facet model: the plain-topology reader refuses it.
  int n = 7;
  Point3* none = nullptr;
  const int from = ERROR_ask_log_count();
  EXPECT_EQ(FIT_DEV_ask_vertices_of_facet_model('u', part, &product, &n, &none), 1);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(none, nullptr);
  EXPECT_FALSE(product);
  EXPECT_TRUE(devtest::logged_since(from, "The call to FACET_ask_vertices_of_topology failed."));
}

TEST_F(DevSamples, LargestDistanceOfTwoSheetsByBothMethods) {
  const int a = Plane(0.04), same = Plane(0.04), b = Plane(0.045);
  const int inner = Cylinder(0.02), outer = Cylinder(0.021);
  struct Row {
    int from, to;
    // Expected in millimetres: planes at 0.04 and 0.045 are 5 apart, radii 0.02 and 0.021 differ
    // by 1. The cylinders are measured in both directions, as either sheet may be the one sampled.
    double distance;
  } rows[] = {{a, same, 0.0}, {a, b, 5.0}, {inner, outer, 1.0}, {outer, inner, 1.0}};
  for (int method : {1, 2}) {
    for (const Row& r : rows) {
      SCOPED_TRACE(testing::Message() << "method " << method << " expected " << r.distance);
      double d = -1, p[3];
      ASSERT_EQ(FIT_DEV_ask_approx_max_dist_of_two_sheets(2, method, 0.01, static_cast<tag_t>(r.from),
                                                          static_cast<tag_t>(r.to), &d, p),
                0);
      EXPECT_NEAR(d, r.distance, 1e-6);
    }
  }
  double d = 0, p[3];
  EXPECT_EQ(FIT_DEV_ask_approx_max_dist_of_two_sheets(2, 1, 0.01, 0, static_cast<tag_t>(a), &d, p), 1);
}

TEST(DevSegments, OrientAndCoincide) {
  const Point3 a[2] = {{0, 0, 0}, {10, 0, 0}};
  struct Row {
    const char* what;
    Point3 b[2];
    bool touches, reversed, coincide;
  } rows[] = {
      {"same", {{0, 0, 0}, {10, 0, 0}}, true, false, true},
      {"reversed", {{10, 0, 0}, {0, 0, 0}}, true, true, true},
      {"at the tolerance", {{0.1, 0, 0}, {10, 0, 0}}, true, false, true},
      {"beyond it", {{0.1 + 1e-9, 0, 0}, {10.2, 0, 0}}, false, false, false},
      {"shared first end only", {{5, 0, 0}, {0, 0, 0}}, true, true, false},
      {"equally near both ends", {{0, 0.05, 0}, {0, -0.05, 0}}, true, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Point3 b[2] = {r.b[0], r.b[1]};
    // Starts as the opposite of the expected value, so the call must write it even when nothing
    // touches.
    bool reversed = !r.reversed;
    EXPECT_EQ(FIT_DEV_orient_segment_to_point(0.1, a, b, &reversed), r.touches);
    EXPECT_EQ(reversed, r.reversed);
    // A fresh copy, since the call above may have turned b.
    Point3 c[2] = {r.b[0], r.b[1]};
    EXPECT_EQ(FIT_DEV__segments_coincide(0.1, a, c, &reversed), r.coincide);
    if (r.reversed) {
      EXPECT_EQ(c[0].x, r.b[1].x);  // turned in place either way
    }
  }
}

TEST_F(DevSamples, EdgeEndsAndDebugExport) {
  const int sheet = Plane(0.04);
  int n = 0;
  int* edges = nullptr;
  ASSERT_EQ(VX_BODY_ask_edges(sheet, &n, &edges), 0);
  ASSERT_GT(n, 0);
  const int edge = edges[0];
  // The caller owns the returned array; the edge tag was copied out before it is freed.
  VX_MEMORY_free(edges);
  double ends[6];
  int status = 0;
  OPTCRV_sample_kv_edge(static_cast<tag_t>(edge), 'u', 2, ends, &status);
  ASSERT_EQ(status, 0);
  // Seen from its second end the edge comes back reversed.
  const Point3 a[2] = {{ends[3], ends[4], ends[5]}, {ends[0], ends[1], ends[2]}};
  Point3 b[2];
  EXPECT_TRUE(FIT_DEV__orient_edge_ends_to_segment(0.01, a, static_cast<tag_t>(edge), b));
  // b holds the edge's own ends in the order of a, so b[0] is the edge's second end.
  EXPECT_NEAR(b[0].x, ends[3], 1e-12);
  EXPECT_NEAR(b[1].y, ends[1], 1e-12);
  // Without an edge the call raises an error instead of answering false.
  EXPECT_NE(devtest::raised_text([&] { FIT_DEV__orient_edge_ends_to_segment(0.01, a, 0, b); }), "");

  const std::filesystem::path folder = FIT_DEV__ask_debug_folder();
  ASSERT_FALSE(folder.empty());
  const auto files = [&] {
    int k = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder)) k += e.is_regular_file() ? 1 : 0;
    return k;
  };
  // The folder may already hold other files, so only the difference in count is checked.
  const int before = files();
  // Sheet 0 writes no file.
  FIT_DEV__export_debug_body("cd_body", 0, 0);
  EXPECT_EQ(files(), before);
  FIT_DEV__export_debug_body("cd_body", 0, static_cast<tag_t>(sheet));
  // The file name comes from the number and the label alone, so a second export replaces the first
  // and the count grows by one, not two.
  FIT_DEV__export_debug_body("cd_body", 0, static_cast<tag_t>(sheet));
  EXPECT_TRUE(std::filesystem::exists(folder / "debug_0cd_body.x_t"));
  EXPECT_EQ(files(), before + 1);
  // Left in place, the file would already be counted in before on the next run, and the expected
  // increase of one would not appear.
  std::filesystem::remove(folder / "debug_0cd_body.x_t");
}

}  // namespace
