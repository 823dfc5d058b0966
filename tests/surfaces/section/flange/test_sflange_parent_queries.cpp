// The turning check of a curve against a direction, the faces reached across
// smooth edges, the radius law carried over from a parent flange and the
// conic radius tube.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "curve_sample_fixtures.h"
#include "datum_fixtures.h"
#include "foundry/memory.h"
#include "kernel_fixtures.h"
#include "laws/modl_law_rd_ini.h"
#include "ledger/ki_sets.h"
#include "reckon/bsurface_ops.h"
#include "surfaces/section/flange/sflange_queries.h"

namespace {

// Checks four flange queries against hand-worked answers: a curve's turning against a direction, a
// face search, a parent radius law carried to a new curve, and a tube swept about a line. Inputs
// are simple lines, arcs and blocks, so the expected numbers can be worked out by eye. The two set
// and law helpers turn kernel handles into plain values, and ParentLaw builds the record for the
// law test and frees it at scope end. Sets, curves and new law ids belong to the test that makes
// them and are released there.
class SflangeParentQueries : public fixtures::MillimetrePart {};

using sampletest::arc_curve;
using sampletest::bcurve;
using sampletest::line_curve;

TEST_F(SflangeParentQueries, CurveTurningAgainstADirection) {
  const double z[3] = {0, 0, 1};
  const struct {
    const char* what;
    OZ_CURVE_struct_s* curve;
    int expected;
  } rows[] = {
      {"a closed circle", arc_curve(10, 0, 2 * M_PI), 1},
      {"a line is no B-curve", line_curve({0, 0, 0}, {100, 0, 0}), 0},
      {"straight B-curve: turns as its chord", bcurve(3, {{0, 0, 0}, {40, 0, 0}, {100, 0, 0}}), 1},
      {"a U-turn across its chord", bcurve(4, {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}}), 0},
      {"starting along the direction", bcurve(4, {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {20, 0, 10}}), 1},
  };
  for (const auto& row : rows) {
    // The curves are built in the table and given up here one by one, so two rows must not share a
    // curve.
    EXPECT_EQ(SFLANGE_check_curve_parallel_dir(row.curve, z), row.expected) << row.what;
    evcrvf(row.curve);
  }
}

// Members of a tag set, freed.
std::vector<int> Members(int set) {
  int n = 0, *tags = nullptr;
  EXPECT_EQ(KI_SET_flatten_set(set, &n, &tags), 0);
  // The tags are copied before the array is freed. An empty set with a null array still gives an
  // empty vector.
  std::vector<int> out(tags, tags + n);
  SM_free(tags);
  return out;
}

TEST_F(SflangeParentQueries, FacesReachedAcrossSmoothEdges) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const fixtures::KernelBody rounded = fixtures::make_rounded_sheet(5, 20, 30);
  const int round = rounded.face("round"), flat = rounded.face("flat");
  const struct {
    const char* what;
    int start;
    std::vector<int> candidates;
    double angle;
    std::vector<int> reached;
  } rows[] = {
      {"across the tangent joint", flat, {flat, round}, 1e-3, {round, flat}},
      {"the joint outside the candidates", flat, {flat}, 1e-3, {flat}},
      {"square block edges are not smooth", block.face("top"),
       {block.face("top"), block.face("front"), block.face("left")}, 1.5, {}},
      {"square edges within a wide angle", block.face("top"), {block.face("top"), block.face("front")}, 1.6,
       {block.face("front"), block.face("top")}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    int candidates = 0, result = 0;
    ASSERT_EQ(KI_SET_create_set(&candidates), 0);
    ASSERT_EQ(KI_SET_create_set(&result), 0);
    for (int f : row.candidates) KI_SET_add_to_set(candidates, f);
    SFLANGE_collect_g1_faces(row.start, candidates, row.angle, result);
    std::vector<int> got = Members(result), want = row.reached;
    // Both lists are sorted because the order in which a set hands out its tags is not part of the
    // check.
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    KI_SET_delete_set(candidates);
    KI_SET_delete_set(result);
  }
}

// A record beside a parent whose radius law runs 5 to 7 along a parent curve
// over part of slot 0 (x 0 to 100): an end of slot 0 beyond it is free.
struct ParentLaw {
  SFLANGE_data_t* d = nullptr;
  // Held apart from the record's own pointer, which a test clears, so the destructor can still
  // free the law.
  Vorn::MODL_law* law = nullptr;
  ParentLaw(double parent_start, double parent_end) {
    SFLANGE_init_api_data(0, &d);
    d->flange_type = 1;
    d->distance_tol = 0.01;
    d->gap = 2;
    d->radius = 3;
    // A marker the tests compare with: getting 77 back means the parent's id was passed on and no
    // new law was made.
    d->parent_radius_law_id = 77;
    d->curves[0] = line_curve({0, 0, 0}, {100, 0, 0});
    // Both curves lie on the x axis, so a parent point's foot on slot 0 is at x / 100. With a
    // parent from 10 to 90, its ends land at 0.1 and 0.9.
    d->parent_curve = line_curve({parent_start, 0, 0}, {parent_end, 0, 0});
    const int kinds[2] = {2, 2};
    const double params[2] = {0, 1}, values[2] = {5, 7};
    int error = 0;
    law = MODL_law_mk_multi_seg_pm(2, kinds, params, values, nullptr, nullptr, &error);
    EXPECT_EQ(error, 0);
    d->parent_radius_law = law;
  }
  ~ParentLaw() {
    // The record goes first, while the law it points at still exists.
    SFLANGE_init_api_data(1, &d);
    MODL_law_pm_free(law);
  }
};

double LawAt(int id, double t) {
  // The evaluation's status is not checked; zeros here make a call that writes nothing read as 0,
  // which matches none of the expected values.
  double v[2] = {0, 0};
  MODL_law_ev_e(id, 0, t, v);
  return v[0];
}

TEST_F(SflangeParentQueries, ParentLawCarriedAlongTheCurve) {
  {
    ParentLaw p(10, 90);
    int error = -1;
    const int id = SFLANGE_transfer_parent_law(p.d, 0, &error);
    ASSERT_EQ(error, 0);
    ASSERT_NE(id, 77);
    // The old points moved to the feet on slot 0, the free ends holding the
    // end values, the gap and the radius added.
    const double expected[][2] = {{0.0, 10}, {0.05, 10}, {0.1, 10}, {0.5, 11}, {0.9, 12}, {0.95, 12}, {1.0, 12}};
    // At 0.5 the point is x = 50, halfway along the parent, where the law gives 6; gap 2 and
    // radius 3 raise it to 11. The ends become 5 + 5 = 10 and 7 + 5 = 12.
    for (const auto& e : expected) EXPECT_NEAR(LawAt(id, e[0]), e[1], 1e-6) << e[0];
    MODL_law_id_free(id);
  }
  {
    ParentLaw p(10, 90);
    int error = -1;
    const int id = SFLANGE_transfer_parent_law(p.d, 1, &error);
    ASSERT_NE(id, 77) << "free ends rebuild the law even when kept";
    EXPECT_NEAR(LawAt(id, 0.1), 5, 1e-6) << "kept values";
    MODL_law_id_free(id);
  }
  {
    ParentLaw p(0, 100);
    int error = -1;
    // No new law is made here, so there is no id to free.
    EXPECT_EQ(SFLANGE_transfer_parent_law(p.d, 1, &error), 77) << "kept, both ends on the parent curve";
    const int id = SFLANGE_transfer_parent_law(p.d, 0, &error);
    EXPECT_EQ(error, 0);
    EXPECT_NE(id, 77);
    EXPECT_NEAR(LawAt(id, 0.5), 11, 1e-6) << "values raised by gap and radius";
    MODL_law_id_free(id);
    p.d->parent_radius_law = nullptr;
    EXPECT_EQ(SFLANGE_transfer_parent_law(p.d, 0, &error), 77) << "no parent law";
  }
}

TEST_F(SflangeParentQueries, ConicTubeAboutTheCurve) {
  OZ_CURVE_struct_s* axis = line_curve({0, 0, 0}, {100, 0, 0});
  OZ_CURVE_struct_s* side = line_curve({0, 10, 0}, {100, 10, 0});
  const double tolerances[2] = {0.01, 0.5};
  // Ids handed out after this point count as made by the call below.
  const int ids_before = MODL_law_ask_id_count();
  int error = -1;
  BSURF_DATA* tube = SFLANGE_conic_tube(axis, axis, side, 0, 5, tolerances, 90, &error);
  EXPECT_EQ(error, 0);
  ASSERT_NE(tube, nullptr);
  for (double u : {0.1, 0.5, 0.9})
    for (double v : {0.0, 0.3, 0.7, 1.0}) {
      double p[3];
      ASSERT_EQ(ev4300(tube, u, v, 0, p), 0);
      // The axis is the x axis, so the distance from it is the hypotenuse of y and z, whatever u
      // and v are.
      EXPECT_NEAR(std::hypot(p[1], p[2]), 5, 0.01) << u << " " << v;
    }
  ev4350(tube);
  for (int id = ids_before + 1; id <= MODL_law_ask_id_count(); ++id)
    EXPECT_EQ(MODL_law_id_type(id), -1) << "the law made for the call is freed";
  // The error is 0 from the successful call, so a non-zero value afterwards must come from this
  // one.
  tube = SFLANGE_conic_tube(axis, nullptr, side, 0, 5, tolerances, 90, &error);
  EXPECT_EQ(tube, nullptr);
  EXPECT_NE(error, 0) << "no curve to sweep about";
  evcrvf(axis);
  evcrvf(side);
}

}  // namespace
