// Curves imprinted on the block and read back, edges joined along a spine,
// linear extensions, the distances of curve ends to face edges and the
// smooth patch test; every kernel call of a projection failing in turn.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "curve_sample_fixtures.h"
#include "datum_fixtures.h"
#include "kernel_faults.h"
#include "kernel_fixtures.h"
#include "ledger/ki.h"
#include "reckon/bcurve_ops.h"
#include "surfaces/section/flange/sflange_curve_ops.h"
#include "surfaces/section/flange/sflange_projection.h"
#include "surfaces/section/flange/sflange_queries.h"
#include "teardown_check.h"
#include "vxengine/vx.h"
#include "vxengine/vx_testing.h"

namespace {

// Adds no state of its own: each test builds its block and curves itself and releases what it
// makes, so the tests share nothing but the base fixture's set-up.
class SflangeCurveOps : public fixtures::MillimetrePart {};

using sampletest::arc_curve;
using sampletest::bcurve;
using sampletest::line_curve;

// Evaluates with no derivatives, so e holds just the position. A fatal failure in here returns
// from this helper only; the calling test carries on with its next line.
void ExpectAt(const BCURVE_DATA* c, double t, const std::vector<double>& p, double tol = 1e-6) {
  double e[3];
  ASSERT_EQ(BCEV_evaluate(c, 0, t, e), 0);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(e[i], p[i], tol) << "coordinate " << i << " at " << t;
}

// A sheet of the block's top face (z = 40 over [0, 100] x [0, 60]).
int ImprintSheet(const fixtures::KernelBody& block) {
  const int top = block.face("top");
  int sheet = 0;
  // EXPECT is used because a fatal assertion cannot stand in a function that returns a value. The
  // sheet belongs to the caller, which deletes it with KI_delent.
  EXPECT_EQ(VX_FACE_make_sheet_body(1, &top, &sheet), 0);
  return sheet;
}

// The valid range of a B-curve runs from knots[order - 1] to knots[num_poles]. A cubic with 4
// poles has order 4 and 8 knots, so its range lies between knots 3 and 4.
double Start(const BCURVE_DATA* c) { return c->knots[c->order - 1]; }
double End(const BCURVE_DATA* c) { return c->knots[c->num_poles]; }

TEST_F(SflangeCurveOps, ProjectionImprintsAndRollsBack) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int sheet = ImprintSheet(block);
  // Taken after the sheet is made, so the sheet counts as part of the state each projection has to
  // give back.
  const std::string before = fixtures::dump_all();
  double tolerances[2] = {0.01, 0.5};
  {
    OZ_CURVE_struct_s* above = line_curve({10, 30, 50}, {90, 30, 50});
    int ifail = -1;
    BCURVE_DATA* c = SFLANGE_project_curve_to_body(sheet, above, nullptr, false, nullptr, nullptr,
                                                   tolerances, &ifail);
    EXPECT_EQ(ifail, 0);
    ASSERT_NE(c, nullptr);
    ExpectAt(c, Start(c), {10, 30, 40});
    ExpectAt(c, End(c), {90, 30, 40});
    // The caller owns the returned curve and releases it here, before the state is compared and c
    // is reused.
    ev0952(c);
    EXPECT_EQ(fixtures::dump_all(), before) << "the imprint is rolled back";
    // Along a vector pointing away from the block: tried again the other way.
    double up[3] = {0, 0, 1};
    // From z = 50 the vector (0, 0, 1) leads away from the face at z = 40, so only the reversed
    // direction can give a curve.
    c = SFLANGE_project_curve_to_body(sheet, above, nullptr, true, up, nullptr, tolerances, &ifail);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(ifail, 0);
    // The middle is x = 50 whichever way the curve runs, so this check says nothing about its
    // direction.
    ExpectAt(c, 0.5 * (Start(c) + End(c)), {50, 30, 40}, 1e-4);
    ev0952(c);
    // A spine running the other way turns the result round.
    OZ_CURVE_struct_s* back = line_curve({95, 30, 40}, {5, 30, 40});
    // The projected line would start at x = 10, but the spine goes from x = 95 down to 5, so the
    // result has to start at x = 90.
    c = SFLANGE_project_curve_to_body(sheet, above, back, false, nullptr, nullptr, tolerances, &ifail);
    ASSERT_NE(c, nullptr);
    ExpectAt(c, Start(c), {90, 30, 40});
    ev0952(c);
    evcrvf(back);
    evcrvf(above);
  }
  {
    // Along a vector that misses the block both ways.
    OZ_CURVE_struct_s* beside = line_curve({10, -30, 50}, {90, -30, 50});
    // Moving along z keeps y at -30, while the block covers y from 0 to 60, so neither direction
    // can hit it.
    double up[3] = {0, 0, 1};
    int ifail = -1;
    EXPECT_EQ(SFLANGE_project_curve_to_body(sheet, beside, nullptr, true, up, nullptr, tolerances, &ifail),
              nullptr);
    EXPECT_EQ(ifail, SFLANGE_ERR_no_imprint);
    // A zero body is reported with a code of its own, distinct from the one for a projection that
    // finds nothing.
    EXPECT_EQ(SFLANGE_project_curve_to_body(0, beside, nullptr, false, nullptr, nullptr, tolerances, &ifail),
              nullptr);
    EXPECT_EQ(ifail, 1) << "no body";
    evcrvf(beside);
  }
  EXPECT_EQ(fixtures::dump_all(), before);
  // Deleted only after the last comparison, because the dump it is compared with includes the
  // sheet.
  KI_delent(sheet);
}

TEST_F(SflangeCurveOps, EdgesJoinedAlongTheSpine) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  // The edges are given against the order of the chain: the front edge leads from (0, 0) to (100,
  // 0), the right edge from there to (100, 60). The result must still start at the origin corner.
  const int edges[2] = {block.edge("top right"), block.edge("top front")};
  const double near_origin[3] = {1, 1, 40};
  const double tol = 0.01;
  OZ_CURVE_struct_s* spine = line_curve({0, 0, 40}, {100, 60, 40});
  int error = -1;
  BCURVE_DATA* c = SFLANGE_edges_to_bcurve(2, 0, edges, spine, near_origin, &tol, &error);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(error, 0);
  ExpectAt(c, Start(c), {0, 0, 40});
  ExpectAt(c, End(c), {100, 60, 40});
  // The corner between the edges makes it a piecewise cubic with a C0 joint.
  EXPECT_EQ(c->order, 4);
  // Sized by the knot count, which is more than the number of breaks can reach. The three found
  // are the two ends and the corner, so breaks[1] is the corner.
  std::vector<double> breaks(static_cast<size_t>(c->num_poles + c->order));
  ASSERT_EQ(find_c0_breaks(c, breaks.data()), 3);
  ExpectAt(c, breaks[1], {100, 0, 40});
  ev0952(c);
  // From a list; the spine against the chain turns it round.
  int list = 0;
  ASSERT_EQ(KI_crlist(KI_list_tag_c, &list), 0);
  ASSERT_EQ(KI_pttgli(list, 1, 2, edges), 0);
  OZ_CURVE_struct_s* against = line_curve({100, 60, 40}, {0, 0, 40});
  // The edges now come from the list, with a null array. The near point is still by the origin,
  // yet the curve starts at (100, 60, 40): the spine's direction decides over the near point.
  c = SFLANGE_edges_to_bcurve(2, list, nullptr, against, near_origin, &tol, &error);
  ASSERT_NE(c, nullptr);
  ExpectAt(c, Start(c), {100, 60, 40});
  ev0952(c);
  KI_delist(list);
  // Edges apart do not join.
  const int apart[2] = {block.edge("top front"), block.edge("bottom back")};
  // The top front edge lies at y = 0, z = 40 and the bottom back one at y = 60, z = 0, so they
  // share no vertex.
  EXPECT_EQ(SFLANGE_edges_to_bcurve(2, 0, apart, spine, near_origin, &tol, &error), nullptr);
  EXPECT_EQ(error, 3);
  EXPECT_EQ(SFLANGE_edges_to_bcurve(0, 0, apart, spine, near_origin, &tol, &error), nullptr);
  evcrvf(spine);
  evcrvf(against);
}

TEST_F(SflangeCurveOps, LinearExtensions) {
  const double tol = 0.01;
  OZ_CURVE_struct_s* line = line_curve({0, 0, 0}, {100, 0, 0});
  // The record is passed by address because the extension may replace it. The lengths are separate
  // for start and end: 0 - 10 = -10 and 100 + 20 = 120.
  ASSERT_EQ(SFLANGE_extend_curve_linear(&line, 10, 20, &tol), 0);
  double l[2], a[3], b[3];
  // The parameter limits are read again after the extension, as the old ones need not mark the new
  // ends.
  ASSERT_EQ(evcrvp(line, l), 0);
  ASSERT_EQ(evcrve(line, 0, l[0], a), 0);
  ASSERT_EQ(evcrve(line, 0, l[1], b), 0);
  EXPECT_NEAR(a[0], -10, 1e-9);
  EXPECT_NEAR(b[0], 120, 1e-9);
  OZ_CURVE_struct_s* kept = line;
  EXPECT_NE(SFLANGE_extend_curve_linear(&line, -1, 0, &tol), 0);
  EXPECT_EQ(line, kept) << "a refused extension keeps the record";
  evcrvf(line);

  // An arc's extension leaves along its end tangents.
  OZ_CURVE_struct_s* arc = arc_curve(10, 0, M_PI / 2);
  // The quarter arc starts at (10, 0) heading along +y, so 5 backwards gives (10, -5). It ends at
  // (0, 10) heading along -x, so 5 onwards gives (-5, 10).
  ASSERT_EQ(SFLANGE_extend_curve_linear(&arc, 5, 5, &tol), 0);
  ASSERT_EQ(evcrvp(arc, l), 0);
  ASSERT_EQ(evcrve(arc, 0, l[0], a), 0);
  ASSERT_EQ(evcrve(arc, 0, l[1], b), 0);
  EXPECT_NEAR(a[0], 10, 1e-6);
  EXPECT_NEAR(a[1], -5, 1e-6);
  EXPECT_NEAR(b[0], -5, 1e-6);
  EXPECT_NEAR(b[1], 10, 1e-6);
  evcrvf(arc);

  SFLANGE_data_t* d = nullptr;
  SFLANGE_init_api_data(0, &d);
  // The extension length follows from the radius: four times 3 is 12, which takes the line from
  // 0..100 to -12..112.
  d->radius = 3;
  d->distance_tol = 0.01;
  int error = 0;
  OZ_CURVE_struct_s* r = line_curve({0, 0, 0}, {100, 0, 0});
  BCURVE_DATA* slot = em0960(r, 1, &error);
  evcrvf(r);
  SFLANGE_extend_curve_both_ends(d, &slot);
  ExpectAt(slot, Start(slot), {-12, 0, 0});
  ExpectAt(slot, End(slot), {112, 0, 0});
  ev0952(slot);
  OZ_CURVE_struct_s* circle = arc_curve(10, 0, 2 * M_PI);
  slot = em0960(circle, 1, &error);
  evcrvf(circle);
  // Compared by address below: a closed curve must keep its very record, not get an equal copy.
  const BCURVE_DATA* same = slot;
  SFLANGE_extend_curve_both_ends(d, &slot);
  EXPECT_EQ(slot, same) << "a closed curve is not extended";
  ev0952(slot);
  SFLANGE_init_api_data(1, &d);
}

TEST_F(SflangeCurveOps, EndsAgainstFaceEdges) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int top = block.face("top");
  const struct {
    const char* what;
    OZ_CURVE_struct_s* curve;
    int start_flag, end_flag;
    double start, end;
  } rows[] = {
      {"from the left edge into the face", line_curve({0, 30, 40}, {50, 30, 40}), 1, 0, 100, 50},
      {"across the face edge to edge", line_curve({0, 30, 40}, {100, 30, 40}), 1, 1, 100, 100},
      {"closed", arc_curve(10, 0, 2 * M_PI), 1, 1, 0, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    int s = -1, e = -1;
    double ds = -1, de = -1;
    // An end on an edge does not report zero. The first row starts on the edge x = 0 and reports
    // the 100 across to the opposite edge; its end at x = 50 is on no edge and reports 50. A
    // closed curve gets both flags and zero distances. The return value repeats the start
    // distance.
    const double answer = SFLANGE_ends_on_face_edges(&top, 1, row.curve, 0.01, &s, &e, &ds, &de);
    EXPECT_EQ(s, row.start_flag);
    EXPECT_EQ(e, row.end_flag);
    EXPECT_NEAR(ds, row.start, 1e-6);
    EXPECT_NEAR(de, row.end, 1e-6);
    EXPECT_NEAR(answer, ds, 1e-6);
    evcrvf(row.curve);
  }
}

TEST_F(SflangeCurveOps, SmoothPatchTest) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  fixtures::Placement beside;
  // Moves the second block to start at x = 100, so that its top continues the first block's top in
  // the same plane along that line.
  beside.origin[0] = 100;
  const fixtures::KernelBody next = fixtures::make_block(50, 60, 40, fixtures::kMillimetre, beside);
  const fixtures::KernelBody rounded = fixtures::make_rounded_sheet(5, 20, 30);
  const struct {
    const char* what;
    std::vector<tag_t> faces;
    int expected;
  } rows[] = {
      {"one face", {static_cast<tag_t>(block.face("top"))}, 0},
      {"a square edge of one body", {static_cast<tag_t>(block.face("top")), static_cast<tag_t>(block.face("front"))},
       1},
      {"round and flat joined tangentially",
       {static_cast<tag_t>(rounded.face("round")), static_cast<tag_t>(rounded.face("flat"))}, 0},
      {"coplanar tops of two blocks, sewn",
       {static_cast<tag_t>(block.face("top")), static_cast<tag_t>(next.face("top"))}, 0},
      {"the fronts of two blocks do not meet the top smoothly",
       {static_cast<tag_t>(block.face("top")), static_cast<tag_t>(next.face("front"))}, 1},
  };
  // Counted once the bodies exist, so anything a check makes for its own use, such as a sewn copy,
  // shows up as a difference. The answer is 0 for a smooth patch and 1 otherwise.
  const fixtures::Holdings start = fixtures::holdings();
  for (const auto& row : rows) {
    EXPECT_EQ(SFLANGE_check_g1_faces(static_cast<int>(row.faces.size()), row.faces.data(), 0.01, 0.5),
              row.expected)
        << row.what;
    EXPECT_EQ(fixtures::holdings().kernel_entities, start.kernel_entities) << row.what;
    EXPECT_EQ(fixtures::holdings().lists, start.lists) << row.what;
  }
}

// Each kernel call of a projection failing in turn: a code or the curve,
// never a raised error, the block as it was and nothing left behind.
TEST_F(SflangeCurveOps, ProjectionWithEachKernelCallFailing) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int sheet = ImprintSheet(block);
  OZ_CURVE_struct_s* above = line_curve({10, 30, 50}, {90, 30, 50});
  double tolerances[2] = {0.01, 0.5};
  auto run = [&](int* ifail) {
    return SFLANGE_project_curve_to_body(sheet, above, nullptr, false, nullptr, nullptr, tolerances, ifail);
  };
  const std::string before = fixtures::dump_all();
  const fixtures::Holdings start = fixtures::holdings();
  // A run without a fault measures how many kernel calls a projection makes; the loop then fails
  // call 1, 2 and so on up to that count.
  const long first = VXT_call_count();
  int ifail = 0;
  ev0952(run(&ifail));
  const long calls = VXT_call_count() - first;
  ASSERT_GT(calls, 2);
  for (long k = 1; k <= calls; ++k) {
    SCOPED_TRACE(testing::Message() << "kernel call " << k);
    VXT_fail_call(static_cast<int>(k), fixtures::kInjectedKernelFailure);
    BCURVE_DATA* c = nullptr;
    EXPECT_NO_THROW(c = run(&ifail));
    // Disarmed before the checks, so a fault that the run did not reach cannot strike a later
    // call.
    VXT_fail_call(0, 0);
    // A failed call may still be got round, so either outcome is accepted, but the curve and a
    // zero code have to come together.
    EXPECT_EQ(c != nullptr, ifail == 0) << ifail;
    // Has to come before the pool blocks are counted, since a returned curve would add to them. On
    // a failed run c is null here.
    ev0952(c);
    EXPECT_EQ(fixtures::dump_all(), before);
    EXPECT_EQ(fixtures::holdings().pool_blocks, start.pool_blocks);
    EXPECT_EQ(fixtures::holdings().lists, start.lists);
  }
  evcrvf(above);
  KI_delent(sheet);
}

}  // namespace
