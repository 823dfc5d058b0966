// The path composite curve and the rail-plane intersection over block edges.

#include <gtest/gtest.h>

#include <cmath>

#include "curvefab/composite.h"
#include "datums/datum_path.h"
#include "foundry/errors.h"
#include "foundry/journal.h"
#include "path_fixture.h"
#include "railplane/rail_plane.h"
#include "reckon/curve.h"
#include "vorn/PDATUM_point_state.h"
#include "vorn/PDATUM_rail_plane_intersect.h"
#include "vorn/PDATUM_smart_composite.h"

namespace {

using path_tests::PathPart;
using path_tests::raised_code;
using Vorn::Math::Point3;

using PathComposite = PathPart;

// The composite caches its curve. Limits replace it with a window over a wider or narrower range,
// and resetting them brings the plain curve back.
TEST_F(PathComposite, LimitsBuildAnArcLengthWindowAndResetDropsIt) {
  auto* path = Keep(Vorn::PDATUM_smart_compositeFactory::from_section(Section({"top front"})));
  // Switched off so that the arc-length window further down can only come from the limits.
  path->set_arc_length_reparam_option(false);
  void* plain = path->get_curve_cpp();
  path->reset_limits();  // no limits: the caches stay
  EXPECT_EQ(path->get_curve_cpp(), plain);
  EXPECT_EQ(path->get_extended_curve_cpp(), plain);  // no extensions: the composite itself
  EXPECT_FALSE(path->has_extension());

  path->set_limits(-10, 110);
  // The curve is handed out as a void pointer, which dynamic_cast does not accept. It is first
  // cast to the interface, and then its real type is tested.
  const auto* window = dynamic_cast<const csf::ExtensibleCompositeCurve*>(
      static_cast<csf::IParametricCurve*>(path->get_curve_cpp()));
  ASSERT_NE(window, nullptr);
  // Limits are given in percent and the interval in fractions: -10 and 110 become -0.1 and 1.1.
  EXPECT_EQ(window->GetInterval(), csf::Interval(-0.1, 1.1));
  // The window runs by arc length although the option was set to false above.
  EXPECT_TRUE(window->IsArcLength());
  EXPECT_TRUE(path->has_extension());
  path->reset_limits();
  EXPECT_EQ(dynamic_cast<const csf::ExtensibleCompositeCurve*>(static_cast<csf::IParametricCurve*>(path->get_curve_cpp())),
            nullptr);
}

TEST_F(PathComposite, ParametersOutsideAWindowAreMappedIntoIt) {
  auto* open = Keep(Vorn::PDATUM_smart_compositeFactory::from_section(Section({"top front"})));
  struct Row {
    // The window from lo to hi and the parameter t to be tested against it.
    double lo, hi, t;
    bool outside, changed;
    double mapped, fallback;
  };
  // A parameter outside goes to the middle of the window, held within 0 to 1. The window 0.2 to
  // 0.4 gives 0.3; 1.2 to 1.5 has its middle at 1.35, which becomes 1; -0.5 to -0.2 has it at
  // -0.35, which becomes 0.
  const Row rows[] = {
      {0.2, 0.4, 0.9, true, true, 0.3, 0.3},
      {1.2, 1.5, 0.9, true, true, 1.0, 1.0},
      {-0.5, -0.2, 0.5, true, true, 0.0, 0.0},
      {0.0, 1.0, 0.5, false, false, 0.5, 0.5},
  };
  for (const Row& r : rows) {
    bool changed = false;
    // The start value -1 shows that both results are written also in the last row, where nothing
    // changes.
    double mapped = -1, fallback = -1;
    EXPECT_EQ(open->is_parameter_outside_limits(r.lo, r.hi, r.t, &changed, &mapped, &fallback), r.outside) << r.lo;
    EXPECT_EQ(changed, r.changed);
    EXPECT_NEAR(mapped, r.mapped, 1e-12);
    EXPECT_NEAR(fallback, r.fallback, 1e-12);
  }
  // On a closed path a parameter a period away from the window moves into it.
  auto* closed = Keep(Vorn::PDATUM_smart_compositeFactory::from_section(Square()));
  bool changed = false;
  double mapped = 0, fallback = 0;
  // 0.1 is not between 0.8 and 1.3, but 0.1 + 1 = 1.1 is. The parameter therefore counts as inside
  // and is reported as changed, while the fallback keeps the 0.1 passed in.
  EXPECT_FALSE(closed->is_parameter_outside_limits(0.8, 1.3, 0.1, &changed, &mapped, &fallback));
  EXPECT_TRUE(changed);
  EXPECT_NEAR(mapped, 1.1, 1e-12);
  EXPECT_NEAR(fallback, 0.1, 1e-12);
  // No whole period brings 0.7 into 0.2 to 0.4: -0.3 and 1.7 miss it too. The middle of the window
  // answers, as on an open path.
  EXPECT_TRUE(closed->is_parameter_outside_limits(0.2, 0.4, 0.7, &changed, &mapped, &fallback));
  EXPECT_NEAR(mapped, 0.3, 1e-12);
  EXPECT_NEAR(closed->from_periodic_to_non_periodic(1.25), 0.25, 1e-12);
}

TEST_F(PathComposite, OriginationBreaksWhereOneSectionCurveEndsAndTheNextBegins) {
  auto* single = Keep(Vorn::PDATUM_smart_compositeFactory::from_section(Section({"top front"})));
  // The result is not needed; the call makes sure the curve is built before its origins are read.
  single->get_curve_cpp();
  std::vector<double> breaks;
  std::vector<tag_t> tags;
  single->get_origination(breaks, tags);
  // One section curve has no neighbour to break against, so there is a tag but no break.
  EXPECT_TRUE(breaks.empty());
  EXPECT_EQ(tags, std::vector<tag_t>{Tag(block.edge("top front"))});

  auto* square = Keep(Vorn::PDATUM_smart_compositeFactory::from_section(Square()));
  square->set_arc_length_reparam_option(true);
  square->get_curve_cpp();
  // The vectors still hold the answer for the single edge. The four tags expected next show that
  // the call replaces the contents and does not append.
  square->get_origination(breaks, tags);
  ASSERT_EQ(tags.size(), 4u);
  EXPECT_EQ(tags[0], Tag(block.edge("top front")));
  // Four curves give three breaks: the seam, where the last curve meets the first, is not listed.
  ASSERT_EQ(breaks.size(), 3u);
  // 100, 60, 100 and 60 mm of 320.
  EXPECT_NEAR(breaks[0], 100.0 / 320.0, 1e-9);
  // Breaks are running sums of the lengths: 100 + 60 = 160, half of the path, and then 260 of 320,
  // or 0.8125.
  EXPECT_NEAR(breaks[1], 160.0 / 320.0, 1e-9);
  EXPECT_NEAR(breaks[2], 260.0 / 320.0, 1e-9);
  // A change of a hundredth of a millimetre, a thousandth of the 100 mm edge's parameter per 0.1 mm.
  EXPECT_NEAR(single->get_parameter_tolerance(0.01, 0.5), 1e-4, 1e-12);
}

TEST_F(PathComposite, TheEvaluatorRecordGivesPartUnits) {
  auto* path = Keep(Vorn::PDATUM_smart_compositeFactory::from_section(Section({"top front"})));
  path->set_arc_length_reparam_option(true);
  OZ_CURVE_struct_s* record = path->get_evc_curve();
  ASSERT_NE(record, nullptr);
  // The record is cached: a second request returns the same pointer.
  EXPECT_EQ(path->get_evc_curve(), record);
  double limits[2], e[6];
  ASSERT_EQ(evcrvp(record, limits), 0);
  EXPECT_EQ(limits[0], 0.0);
  EXPECT_EQ(limits[1], 1.0);
  // With one derivative asked for, the first three numbers are the position and the next three the
  // derivative, so six are needed.
  ASSERT_EQ(evcrve(record, 1, 0.5, e), 0);
  EXPECT_NEAR(e[0], 50.0, 1e-9);
  EXPECT_NEAR(e[1], 0.0, 1e-9);
  EXPECT_NEAR(e[2], 40.0, 1e-9);
  // The parameter runs from 0 to 1 over 100 mm at an even speed, so the derivative is 100 long. In
  // metres it would be 0.1.
  EXPECT_NEAR(std::sqrt(e[3] * e[3] + e[4] * e[4] + e[5] * e[5]), 100.0, 1e-9);
}

TEST_F(PathComposite, AnEmptyPathRaisesItsCode) {
  auto* path = Keep(Vorn::PDATUM_smart_compositeFactory::from_section(
      Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5)));
  EXPECT_EQ(raised_code([&] { path->get_curve_cpp(); }), PDATUM_ERR_empty_path);
  // A build that fails must leave no half-made curve in the cache.
  EXPECT_EQ(path->the_curve_cpp, nullptr);
}

// Caches made inside a mark that is rolled back: the restored object names
// none of them, and none is left behind (the sanitizer's leak check sees a
// lost one), nor does a restored pointer name a block dropped since.
TEST_F(PathComposite, CachesMadeInsideARolledBackMarkAreNotLost) {
  auto* path = Keep(Vorn::PDATUM_smart_compositeFactory::from_section(Section({"top front"})));
  // The first round rolls back caches alone; the second also changes the limits inside the mark,
  // which drops the caches just made there.
  for (int round = 0; round < 2; ++round) {
    int mark = 0;
    ASSERT_EQ(OM_journal_set_mark(&mark), 0);
    ASSERT_NE(path->get_section(), nullptr);
    ASSERT_NE(path->get_evc_curve(), nullptr);
    if (round == 1) path->set_limits(10, 90);  // logged, then the caches go
    ASSERT_EQ(OM_journal_goto_mark(mark), 0);
    ASSERT_EQ(OM_journal_delete_mark(mark), 0);
    // Built again from the section as it is now.
    OZ_CURVE_struct_s* record = path->get_evc_curve();
    ASSERT_NE(record, nullptr);
    double e[6];
    ASSERT_EQ(evcrve(record, 0, 0.5, e), 0);
    EXPECT_NEAR(e[2], 40.0, 1e-9);
  }
}

using RailPlane = PathPart;

TEST_F(RailPlane, CrossingsComeInPartUnitsAndAStoredStateChoosesTheSameOneAgain) {
  Vorn::SC_section* square = Square();
  // An origin followed by a normal: the plane x = 50, which cuts the two 100 mm sides of the
  // rectangle at their middles.
  PLN3_s plane{{50, 0, 0}, {1, 0, 0}};
  auto* rail = Keep(Vorn::PDATUM_rail_plane_intersectFactory::for_initial_creation_general(square, &plane));
  EXPECT_TRUE(rail->cannot_reevaluate_plane_normal_option);  // current version
  ASSERT_EQ(rail->compute_all_intersections(), 2);
  int back = -1;
  for (int i = 0; i < 2; ++i) {
    Point3 p;
    double t = 0;
    rail->get_intersection_point_at_index(i, &p, &t);
    EXPECT_NEAR(p.x, 50.0, 1e-9);
    // The order of the crossings is not assumed. They lie at y = 0 and y = 60, so y above 30 picks
    // the one at the back.
    if (p.y > 30) back = i;
  }
  // Two crossings allow the indices 0 and 1, so 2 and -1 are the nearest values on either side
  // that must be refused.
  EXPECT_EQ(raised_code([&] { rail->get_intersection_point_at_index(2, nullptr, nullptr); }), FOUNDRY_ERR_INDEX_RANGE);
  EXPECT_EQ(raised_code([&] { rail->get_intersection_point_at_index(-1, nullptr, nullptr); }), FOUNDRY_ERR_INDEX_RANGE);
  Vorn::PDATUM_point_state* state = Keep(rail->get_current_point_on_rail_state(back, false));
  ASSERT_NE(state, nullptr);
  EXPECT_NEAR(state->point[1], 60.0, 1e-9);
  EXPECT_NEAR(state->sketch_plane[0], 50.0, 1e-9);  // part units

  PLN3_s moved{{70, 0, 0}, {1, 0, 0}};
  // The plane has moved by 20 mm, and the stored state tells the update to follow the crossing at
  // the back, at y = 60, and not simply take the first.
  auto* update = Keep(Vorn::PDATUM_rail_plane_intersectFactory::for_update_general(square, &moved, state));
  Point3 p;
  int index = -1;
  ASSERT_TRUE(update->compute_one_intersection(&p, nullptr, &index));
  EXPECT_NEAR(p.x, 70.0, 1e-9);
  EXPECT_NEAR(p.y, 60.0, 1e-9);
  // Without the state: the first along the rail.
  auto* fresh = Keep(Vorn::PDATUM_rail_plane_intersectFactory::for_initial_creation_general(square, &moved));
  ASSERT_TRUE(fresh->compute_one_intersection(&p, nullptr, &index));
  EXPECT_EQ(index, 0);
}

TEST_F(RailPlane, AMovingPlaneDrivesTheCrossingInConstantRailMode) {
  Vorn::PDATUM_csys_evaluator* along = Csys(Section({"top front"}));
  void* planes = nullptr;
  // These planes are only borrowed: unlike give_cache, get_cache leaves them with the evaluator,
  // so the test does not delete them.
  along->get_cache(&planes, nullptr);
  ASSERT_NE(planes, nullptr);
  PLN3_s plane{{50, 0, 0}, {1, 0, 0}};
  auto* rail = Keep(Vorn::PDATUM_rail_plane_intersectFactory::for_initial_creation_general(Square(), &plane));
  // From here the plane comes from the edge at parameter 0.25 and no longer from the fixed x = 50
  // given at creation.
  rail->set_plane_evaluator(planes, 0.25);
  rail->set_constant_rail_mode(true);
  rail->set_plane_evaluator_parameter(0.25);
  Point3 p, origin;
  int index = -1;
  ASSERT_TRUE(rail->compute_one_intersection(&p, nullptr, &index));
  EXPECT_EQ(index, 0);
  along->evaluate(0.25, &origin, nullptr, nullptr, nullptr);
  // The crossing is compared with the origin on the driving edge and not with a number, so the
  // direction of that edge does not matter.
  EXPECT_NEAR(p.x, origin.x, 1e-9);
  Vorn::Math::Vector3 tangent, normal;
  rail->evaluate_tan_nor_axis_on_rail(true, 0, &tangent, &normal);
  EXPECT_NEAR(tangent.x * tangent.x + tangent.y * tangent.y + tangent.z * tangent.z, 1.0, 1e-12);
  EXPECT_NEAR(tangent.x, 0.0, 1e-12);  // in the plane x = const
}

TEST_F(RailPlane, AHandedOutEngineBelongsToTheCallerAndANewOneIsBuilt) {
  PLN3_s plane{{50, 0, 0}, {1, 0, 0}};
  auto* rail = Keep(Vorn::PDATUM_rail_plane_intersectFactory::for_initial_creation_general(Square(), &plane));
  void* engine = rail->give_cache();
  ASSERT_NE(engine, nullptr);
  void* next = rail->get_cache();
  EXPECT_NE(next, nullptr);
  // The first engine is not deleted until after this check, so a new one cannot reuse its address.
  EXPECT_NE(next, engine);
  // Only the engine handed out is deleted here; the second still belongs to the rail object.
  delete static_cast<Vorn::PGS::HeavyDutyRailPlaneIntersect*>(engine);
  // No engine over an empty rail: the diagnostic says so and nothing is found.
  auto* empty = Keep(Vorn::PDATUM_rail_plane_intersectFactory::for_initial_creation_general(
      Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5), &plane));
  EXPECT_EQ(empty->get_diagnostic(), 6);
  EXPECT_EQ(empty->compute_all_intersections(), 0);
  EXPECT_FALSE(empty->compute_one_intersection(nullptr, nullptr, nullptr));
  bool raised = false;
  try {
    empty->get_intersection_point_at_index(0, nullptr, nullptr);
  } catch (const Vorn::Error::Exception& e) {
    // Told apart by its text: index 0 is refused because there is no engine, not because the index
    // is out of range.
    raised = e.askText().find("cannot construct C++ engine") != std::string::npos;
    e.endHandling();
  }
  EXPECT_TRUE(raised);
}

TEST_F(RailPlane, PointStatesMoveTheirSketchPlaneAndNeverDivideByZero) {
  Point3 at{1, 2, 3};
  PLN3_s plane{{1, 2, 3}, {0, 0, 1}};
  auto* state = Keep(Vorn::PDATUM_point_stateFactory::defined_by_simple_plane(4, true, 7.0, &at, 0.25, &plane));
  // The matrix is stored by rows with the shift in the fourth column: x becomes x + 10, y becomes
  // -z and z becomes y. The origin (1, 2, 3) goes to (11, -3, 2), and the normal (0, 0, 1) turns
  // to (0, -1, 0) without the shift.
  double shift[16] = {1, 0, 0, 10, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
  state->transform_geometry(shift);
  EXPECT_NEAR(state->sketch_plane[0], 11, 1e-12);
  EXPECT_NEAR(state->sketch_plane[1], -3, 1e-12);
  EXPECT_NEAR(state->sketch_plane[2], 2, 1e-12);
  EXPECT_NEAR(state->sketch_plane[4], -1, 1e-12);
  EXPECT_NEAR(state->point[0], 1, 0);  // only the plane moves
  // The last entry, the divisor of the transformed point, is 0 here.
  double flat[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
  state->transform_geometry(flat);
  // A divisor of 1e-19 is used in place of zero. The 11 is left from the first transformation, so
  // the order of the two calls matters, and the tolerance is a thousandth of the huge result.
  EXPECT_NEAR(state->sketch_plane[0], 11 / 1e-19, 1e-3 * 11 / 1e-19);
}

}  // namespace
