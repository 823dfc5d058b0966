// Sections over block edges: chaining into loops, output curves, the
// continuity checks of a loop, restarting a closed loop, collectors.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "docshape/partmodl.h"
#include "docshape/section_join.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "docutil/curve_entity.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/bcurve_general.h"
#include "shapes/curve_entities.h"
#include "vxengine/vx.h"
#include "featurebase/references.h"
#include "foundry/containers.h"
#include "foundry/file.h"
#include "foundry/holders.h"
#include "ledger/undo.h"
#include "section_fixtures.h"

namespace {

using section_tests::BlockPart;
using section_tests::Loops;
using Vorn::PoolArray;
using Vorn::TagSetHolder;

using Sections = BlockPart;

TEST_F(Sections, EdgesChainIntoLoopsInTheOrderOfTheFirstInput) {
  struct Row {
    std::vector<const char*> edges;
    std::vector<int> sizes;
    std::vector<bool> closed;
  };
  const Row rows[] = {
      {{"top front", "top back", "top right", "top left"}, {4}, {true}},
      {{"top front", "front right"}, {2}, {false}},
      {{"front right", "top front"}, {2}, {false}},
      {{"top front", "bottom back"}, {1, 1}, {false, false}},
      {{"top front"}, {1}, {false}},
  };
  for (const Row& row : rows) {
    Vorn::SC_section* section = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
    for (const char* e : row.edges) ASSERT_EQ(SC_section_add_input(section, Tag(block.edge(e))), 0);
    const auto loops = Loops(section);
    ASSERT_EQ(loops.size(), row.sizes.size()) << row.edges[0];
    for (size_t l = 0; l < loops.size(); ++l) {
      EXPECT_EQ(loops[l]->Count(), row.sizes[l]);
      EXPECT_EQ(loops[l]->IsClosed(), row.closed[l]);
    }
    // The first input starts the first loop and keeps its own direction.
    EXPECT_EQ(loops[0]->Input(0), Tag(block.edge(row.edges[0])));
    EXPECT_FALSE(loops[0]->IsReversed(0));
    int n = 0;
    PoolArray<tag_t> curves;
    ASSERT_EQ(SC_section_ask_output_curves(section, &n, curves.out(), nullptr), 0);
    EXPECT_EQ(n, static_cast<int>(row.edges.size()));
    EXPECT_FALSE(SC_section_is_empty(section));
  }
}

// A builder's result is the section evaluated again from its inputs as they
// stand: an input gone since the last evaluation drops out (the kept loops
// still name it), and with every input gone the result has no output.
TEST_F(Sections, TheBuildersResultFollowsTheInputsAsTheyStand) {
  const double a[6] = {0, 0, 0, 10, 0, 0}, b[6] = {10, 0, 0, 10, 10, 0};
  tag_t first = 0, second = 0;
  ASSERT_EQ(ES_create_line_in_part(part, a, &first), 0);
  ASSERT_EQ(ES_create_line_in_part(part, b, &second), 0);
  Vorn::SC_section* section = Vorn::SC_sectionFactory::object(part, 0.01, 0.01, 0.5);
  const tag_t inputs[2] = {first, second};
  ASSERT_EQ(SC_section_set_inputs(section, 2, inputs), 0);
  ASSERT_EQ(SC_section_ask_num_loops(section), 1);
  UPDATE_delete_objects_immediately(1, &second);
  int n = 0;
  PoolArray<tag_t> curves;
  ASSERT_EQ(SC_section_ask_output_curves(section, &n, curves.out(), nullptr), 0);
  EXPECT_EQ(n, 2) << "the kept loops";
  logical has_output = false;
  ASSERT_EQ(SC_section_ask_builder_result(section, &has_output, &n, curves.out()), 0);
  EXPECT_TRUE(has_output);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(curves[0], first);
  UPDATE_delete_objects_immediately(1, &first);
  ASSERT_EQ(SC_section_ask_builder_result(section, &has_output, &n, curves.out()), 0);
  EXPECT_FALSE(has_output);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(SC_section_ask_builder_result(nullptr, &has_output, &n, curves.out()), DOCSHAPE_ERR_bad_input);
}

TEST_F(Sections, ALoopJoinsIntoOneCurveEntity) {
  Vorn::SC_section* section = Section({"top front", "front right"});
  PartModl::Section wrapper(section);
  const PartModl::Loop& loop = wrapper.GetLoop(0);
  const double kernel_length = loop.Curve(0).curve->Length() + loop.Curve(1).curve->Length();
  tag_t curve = 0;
  ASSERT_EQ(SC_loop_ask_joined_curve(Loops(section)[0], 0.01, &curve), 0);
  ASSERT_TRUE(RM_is_entity(curve));
  OZ_CURVE_struct_s* c = evcrvu(curve);
  ASSERT_NE(c, nullptr);
  double range[2], length = 0;
  evcrvp(c, range);
  ev_crv_length(c, range, &length);
  evcrvf(c);
  EXPECT_NEAR(length, 1000.0 * kernel_length, 1e-6);  // millimetres
  OM_delete_object(TAG_ask_pointer_of_tag(curve));
}

// Length of a curve entity in part units.
double EntityLength(tag_t curve) {
  OZ_CURVE_struct_s* c = evcrvu(curve);
  double range[2] = {0, 0}, length = -1;
  if (c && evcrvp(c, range) == 0) ev_crv_length(c, range, &length);
  evcrvf(c);
  return length;
}

// A section over curve entities, every one of them resolved.
Vorn::SC_section* MemberSection(tag_t part, std::initializer_list<tag_t> inputs) {
  Vorn::SC_section* section = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
  for (tag_t input : inputs) EXPECT_EQ(SC_section_add_input(section, input), 0);
  int n = 0;
  PoolArray<tag_t> gone;
  EXPECT_EQ(SC_section_ask_unresolved_inputs(section, &n, gone.out()), 0);
  EXPECT_EQ(n, 0);
  return section;
}

// The members of the loop meet tangentially: no gaps, no corners, and a
// joined curve entity of the given length (mm), which comes back.
tag_t ExpectSmoothJoin(Vorn::SC_loop* loop, double length) {
  int n = -1;
  PoolArray<tag_t> at;
  EXPECT_EQ(loop->find_discontinuities(0.01, 0.5, true, true, &n, at.out()), 0);
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(loop->CheckInternalG1Continuity(0.5));
  tag_t joined = 0;
  EXPECT_EQ(SC_loop_ask_joined_curve(loop, 0.01, &joined), 0);
  EXPECT_NEAR(EntityLength(joined), length, 1e-6);
  return joined;
}

// Logs the curve entities for deletion, with the kernel curves of those that have one.
void DeleteCurves(std::initializer_list<tag_t> curves) {
  for (tag_t curve : curves) {
    if (const Vorn::RM_entity* e = RM_ask_entity_of_tag(curve, 0)) {
      int kernel = static_cast<int>(e->kernelTag);
      if (kernel) VX_ENTITY_delete(1, &kernel);
    }
    UPDATE_log_entity_to_delete(curve);
  }
}

// Arc and spline entities are members: the half circle of radius 10 mm above
// the x axis, from (10, 0) to (-10, 0), closed by a cubic from (10, 0) down
// through (10, -10) and (-10, -10) to (-10, 0), which the loop runs backwards.
// The two meet tangentially at both joints.
TEST_F(Sections, ArcAndSplineEntitiesAreMembers) {
  const double half[6] = {0, M_PI, 0, 0, 0, 10}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t arc = ARC__create(0, 0, half, frame);
  ASSERT_NE(arc, 0u);
  auto* knots = static_cast<double*>(SM_alloc(8 * sizeof(double)));
  auto* poles = static_cast<double*>(SM_alloc(16 * sizeof(double)));
  const double cubic[16] = {10, 0, 0, 1, 10, -10, 0, 1, -10, -10, 0, 1, -10, 0, 0, 1};
  for (int i = 0; i < 8; ++i) knots[i] = i < 4 ? 0 : 1;
  for (int i = 0; i < 16; ++i) poles[i] = cubic[i];
  BCURVE_DATA* data = BCEV_from_nurb(4, 4, knots, poles);
  ASSERT_NE(data, nullptr);
  const tag_t spline = k0990c(data);
  ev0952(data);
  ASSERT_NE(spline, 0u);
  Vorn::SC_section* section = MemberSection(part, {arc, spline});
  const auto loops = Loops(section);
  ASSERT_EQ(loops.size(), 1u);
  ASSERT_EQ(loops[0]->Count(), 2);
  EXPECT_TRUE(loops[0]->IsClosed());
  EXPECT_FALSE(loops[0]->IsReversed(0));
  EXPECT_TRUE(loops[0]->IsReversed(1));
  {
    PartModl::Section wrapper(section);
    ASSERT_EQ(wrapper.LoopCount(), 1);
    const PartModl::Loop& loop = wrapper.GetLoop(0);
    ASSERT_EQ(loop.Count(), 2);
    const csf::IParametricCurve& a = *loop.Curve(0).curve;
    const csf::IParametricCurve& b = *loop.Curve(1).curve;
    EXPECT_EQ(loop.Curve(1).output, spline);
    // Kernel units: metres.
    EXPECT_NEAR((a.Point(a.GetInterval().Left()) - csf::Vector3d(0.010, 0, 0)).Length(), 0.0, 1e-12);
    EXPECT_NEAR((a.Point(a.GetInterval().Right()) - b.Point(b.GetInterval().Left())).Length(), 0.0, 1e-12);
    EXPECT_NEAR((b.Point(b.GetInterval().Right()) - a.Point(a.GetInterval().Left())).Length(), 0.0, 1e-12);
    EXPECT_NEAR(a.Length(), 0.010 * M_PI, 1e-9);
    EXPECT_NEAR(b.Length(), 0.001 * EntityLength(spline), 1e-9);
    // The spline run backwards starts down the y axis, as the arc ends.
    const csf::Vector3d turn = b.Derivative(b.GetInterval().Left());
    EXPECT_NEAR(turn.x, 0.0, 1e-12);
    EXPECT_LT(turn.y, 0.0);
  }
  // The joined curve runs round both; the members stay.
  const tag_t joined = ExpectSmoothJoin(loops[0], 10 * M_PI + EntityLength(spline));
  EXPECT_TRUE(RM_is_entity(arc));
  EXPECT_TRUE(RM_is_entity(spline));
  DeleteCurves({joined, spline, arc});
}

// A conic entity of the record; the record is freed.
tag_t ConicEntity(OZ_CURVE_struct_s* record) {
  const tag_t conic = record ? CURVE__create_from_record(0, record) : 0;
  evcrvf(record);
  EXPECT_EQ(RM_ask_entity_type(conic), RM_type_conic);
  return conic;
}

// Conic entities are members: a hyperbola up to its vertex (10, 0), a
// quarter of the ellipse of semi-axes 10 and 6 on to (0, 6), and a parabola
// of focal length 2 drawn from (-5, 9.125) to its vertex (0, 6), which the
// loop runs backwards. They meet tangentially at both joints (millimetres).
// Two lines meeting end to end, the second running back towards the first's
// end: chained into one loop with the second turned round, or, with the
// directions kept, two loops that turn nothing round.
TEST_F(Sections, KeptDirectionsChainOnlyCurvesThatRunOn) {
  tag_t a = 0, b = 0;
  const double ab[6] = {0, 0, 0, 10, 0, 0}, cb[6] = {10, 10, 0, 10, 0, 0};
  ASSERT_EQ(ES_create_line_in_part(part, ab, &a), 0);
  ASSERT_EQ(ES_create_line_in_part(part, cb, &b), 0);
  Vorn::SC_section* section = MemberSection(part, {a, b});
  EXPECT_FALSE(section->GetKeepDirections());
  auto loops = Loops(section);
  ASSERT_EQ(loops.size(), 1u);
  ASSERT_EQ(loops[0]->Count(), 2);
  EXPECT_TRUE(loops[0]->IsReversed(1));
  section->SetKeepDirections(true);
  EXPECT_TRUE(section->GetKeepDirections());
  loops = Loops(section);
  ASSERT_EQ(loops.size(), 2u);
  for (Vorn::SC_loop* loop : loops) {
    ASSERT_EQ(loop->Count(), 1);
    EXPECT_FALSE(loop->IsReversed(0));
  }
}

TEST_F(Sections, ConicEntitiesAreMembers) {
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, minus_x[3] = {-1, 0, 0};
  const double origin[3] = {0, 0, 0}, hyperbola_centre[3] = {14, 0, 0}, vertex[3] = {0, 6, 0};
  const tag_t hyperbola =
      ConicEntity(EVC_create_conic(EVC_CONIC_HYPERBOLA, hyperbola_centre, minus_x, y, 4, 3, -1, 0));
  const tag_t ellipse = ConicEntity(EVC_create_conic(EVC_CONIC_ELLIPSE, origin, x, y, 10, 6, 0, M_PI / 2));
  const tag_t parabola = ConicEntity(EVC_create_conic(EVC_CONIC_PARABOLA, vertex, y, x, 2, 0, -5, 0));
  ASSERT_TRUE(hyperbola && ellipse && parabola);
  Vorn::SC_section* section = MemberSection(part, {hyperbola, ellipse, parabola});
  const auto loops = Loops(section);
  ASSERT_EQ(loops.size(), 1u);
  ASSERT_EQ(loops[0]->Count(), 3);
  EXPECT_FALSE(loops[0]->IsClosed());
  EXPECT_FALSE(loops[0]->IsReversed(0));
  EXPECT_FALSE(loops[0]->IsReversed(1));
  EXPECT_TRUE(loops[0]->IsReversed(2));
  // Lengths in millimetres: the hyperbola's integrated by Simpson's rule,
  // the ellipse's a complete elliptic integral, the parabola's closed form.
  double hyperbola_length = 0;
  const int steps = 2000;
  for (int i = 0; i <= steps; ++i) {
    const double t = -1.0 + 1.0 * i / steps, speed = std::hypot(4 * std::sinh(t), 3 * std::cosh(t));
    hyperbola_length += speed * (i == 0 || i == steps ? 1 : i % 2 ? 4 : 2) / (3.0 * steps);
  }
  const double u = 5.0 / (2 * 2);
  const double lengths[3] = {hyperbola_length, 10 * std::comp_ellint_2(0.8),
                             2 * (u * std::sqrt(1 + u * u) + std::asinh(u))};
  const csf::Vector3d joints[2] = {{0.010, 0, 0}, {0, 0.006, 0}};
  const tag_t members[3] = {hyperbola, ellipse, parabola};
  {
    PartModl::Section wrapper(section);
    ASSERT_EQ(wrapper.LoopCount(), 1);
    const PartModl::Loop& loop = wrapper.GetLoop(0);
    ASSERT_EQ(loop.Count(), 3);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const csf::IParametricCurve& c = *loop.Curve(i).curve;
      EXPECT_EQ(loop.Curve(i).output, members[i]);
      EXPECT_NEAR(c.Length(), 0.001 * lengths[i], 1e-9);  // metres
      if (i == 2) break;
      const csf::IParametricCurve& next = *loop.Curve(i + 1).curve;
      const double end = c.GetInterval().Right(), start = next.GetInterval().Left();
      EXPECT_NEAR((c.Point(end) - joints[i]).Length(), 0.0, 1e-12);
      EXPECT_NEAR((next.Point(start) - joints[i]).Length(), 0.0, 1e-12);
      const csf::Vector3d a = c.Derivative(end), b = next.Derivative(start);
      EXPECT_NEAR((a * (1 / a.Length()) - b * (1 / b.Length())).Length(), 0.0, 1e-12);
    }
    // The parabola run backwards leaves its vertex along -x and ends at (-5, 9.125).
    const csf::IParametricCurve& p = *loop.Curve(2).curve;
    const csf::Vector3d lead = p.Derivative(p.GetInterval().Left());
    EXPECT_LT(lead.x, 0.0);
    EXPECT_NEAR(lead.y, 0.0, 1e-12);
    EXPECT_NEAR((p.Point(p.GetInterval().Right()) - csf::Vector3d(-0.005, 0.009125, 0)).Length(), 0.0, 1e-12);
  }
  // The joined curve runs along all three; the members stay.
  const tag_t joined = ExpectSmoothJoin(loops[0], lengths[0] + lengths[1] + lengths[2]);
  for (tag_t conic : {hyperbola, ellipse, parabola}) EXPECT_TRUE(RM_is_entity(conic));
  // A loop of one conic joins into a copy of it, a conic too.
  Vorn::SC_section* single = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
  ASSERT_EQ(SC_section_add_input(single, ellipse), 0);
  tag_t copy = 0;
  ASSERT_EQ(SC_loop_ask_joined_curve(Loops(single)[0], 0.01, &copy), 0);
  EXPECT_EQ(RM_ask_entity_type(copy), RM_type_conic);
  EXPECT_EQ(RM_ask_entity_subtype(copy), EVC_CONIC_ELLIPSE);
  EXPECT_NEAR(EntityLength(copy), lengths[1], 1e-9);
  DeleteCurves({joined, copy, hyperbola, ellipse, parabola});
}

TEST_F(Sections, ConsecutiveMembersMeetWhateverTheEdgeDirections) {
  Vorn::SC_section* section = Section({"top front", "top back", "top right", "top left"});
  PartModl::Section wrapper(section);
  ASSERT_EQ(wrapper.LoopCount(), 1);
  const PartModl::Loop& loop = wrapper.GetLoop(0);
  ASSERT_EQ(loop.Count(), 4);
  double length = 0;
  for (int i = 0; i < loop.Count(); ++i) {
    const csf::IParametricCurve& a = *loop.Curve(i).curve;
    const csf::IParametricCurve& b = *loop.Curve((i + 1) % 4).curve;
    EXPECT_NEAR((a.Point(a.GetInterval().Right()) - b.Point(b.GetInterval().Left())).Length(), 0.0, 1e-12);
    length += a.Length();
    EXPECT_EQ(loop.Curve(i).kind, 1);  // edges lie on faces
    ASSERT_EQ(loop.Curve(i).faces.size(), 1u);
    // The top face is on one side of every member, the same side all round.
    EXPECT_EQ(loop.Curve(i).faces[0].left == block.kernel.face("top"),
              loop.Curve(0).faces[0].left == block.kernel.face("top"));
  }
  EXPECT_NEAR(length, 0.32, 1e-12);  // metres: the kernel's units
  EXPECT_TRUE(loop.IsClosed());
  EXPECT_NEAR(loop.DistanceTolerance(), 1e-5, 1e-15);
  EXPECT_TRUE(wrapper.HasCurveOnSurface());
}

TEST_F(Sections, CornersAreTangentDiscontinuitiesAndAClosedLoopRestartsAtOne) {
  Vorn::SC_section* square = Section({"top front", "top right", "top back", "top left"});
  Vorn::SC_loop* loop = Loops(square)[0];
  int n = 0;
  PoolArray<tag_t> at;
  ASSERT_EQ(loop->find_discontinuities(0.01, 0.5, true, false, &n, at.out()), 0);
  EXPECT_EQ(n, 4);
  ASSERT_EQ(loop->find_discontinuities(0.01, 0.5, false, true, &n, at.out()), 0);
  EXPECT_EQ(n, 0);  // no gaps
  EXPECT_FALSE(loop->CheckInternalG1Continuity(0.5));

  const tag_t back = Tag(block.edge("top back"));
  ASSERT_EQ(SC_loop__set_start_of_closed_loop(loop, back), 0);
  EXPECT_EQ(loop->Input(0), back);
  // The start survives a new evaluation.
  ASSERT_EQ(SC_section_evaluate(square), 0);
  EXPECT_EQ(Loops(square)[0]->Input(0), back);

  Vorn::SC_section* open = Section({"top front", "front right"});
  Vorn::SC_loop* corner = Loops(open)[0];
  EXPECT_EQ(SC_loop__set_start_of_closed_loop(corner, Tag(block.edge("front right"))), DOCSHAPE_ERR_bad_input);
  EXPECT_EQ(corner->Input(0), Tag(block.edge("top front")));
  ASSERT_EQ(corner->find_discontinuities(0.01, 0.5, true, false, &n, at.out()), 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(at[0], Tag(block.edge("front right")));
  EXPECT_TRUE(Loops(Section({"top front"}))[0]->CheckInternalG1Continuity(0.5));
}

// A section turned round runs every loop the other way: members in reverse
// order, each against its former direction; a closed loop keeps its start
// (its own, or the one set on it); turning it round again restores it.
TEST_F(Sections, ReversedSectionsRunTheirLoopsTheOtherWay) {
  struct Row {
    const char* what;
    std::vector<const char*> edges;
    const char* start;  // set on the closed loop first
  };
  const Row rows[] = {
      {"one edge", {"top front"}, nullptr},
      {"open chain", {"top front", "front right"}, nullptr},
      {"closed loop", {"top front", "top right", "top back", "top left"}, nullptr},
      {"closed loop from the back", {"top front", "top right", "top back", "top left"}, "top back"},
      {"two loops", {"top front", "bottom back"}, nullptr},
  };
  const auto output = [](Vorn::SC_section* s) {
    int n = 0;
    PoolArray<tag_t> curves;
    PoolArray<logical> flags;
    EXPECT_EQ(SC_section_ask_output_curves(s, &n, curves.out(), flags.out()), 0);
    std::vector<std::pair<tag_t, bool>> out;
    for (int i = 0; i < n; ++i) out.push_back({curves[i], flags[i] != 0});
    return out;
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Vorn::SC_section* section = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
    for (const char* e : row.edges) ASSERT_EQ(SC_section_add_input(section, Tag(block.edge(e))), 0);
    if (row.start) {
      ASSERT_EQ(SC_loop__set_start_of_closed_loop(Loops(section)[0], Tag(block.edge(row.start))), 0);
    }
    const auto loops = Loops(section);
    std::vector<std::vector<std::pair<tag_t, bool>>> before;
    for (Vorn::SC_loop* loop : loops) {
      before.emplace_back();
      for (int i = 0; i < loop->Count(); ++i) before.back().push_back({loop->Input(i), loop->IsReversed(i)});
    }
    const auto forwards = output(section);
    EXPECT_FALSE(SC_section_is_reversed(section));
    ASSERT_EQ(SC_section_reverse(section), 0);
    EXPECT_TRUE(SC_section_is_reversed(section));
    const auto turned = Loops(section);
    ASSERT_EQ(turned.size(), before.size());
    for (size_t l = 0; l < turned.size(); ++l) {
      const auto& was = before[l];
      const int n = static_cast<int>(was.size());
      ASSERT_EQ(turned[l]->Count(), n);
      EXPECT_EQ(turned[l]->IsClosed(), loops[l]->IsClosed());
      for (int i = 0; i < n; ++i) {
        // Open: member i was member n - 1 - i. Closed: the start stays, the
        // rest come round the other way.
        const int from = turned[l]->IsClosed() ? (n - i) % n : n - 1 - i;
        EXPECT_EQ(turned[l]->Input(i), was[from].first) << l << " " << i;
        EXPECT_EQ(turned[l]->IsReversed(i), !was[from].second) << l << " " << i;
      }
    }
    ASSERT_EQ(SC_section_reverse(section), 0);
    EXPECT_EQ(output(section), forwards);
  }
  EXPECT_EQ(SC_section_reverse(nullptr), DOCSHAPE_ERR_bad_input);
}

TEST_F(Sections, InputsAreCheckedParentsListedAndDeletedLinksDropped) {
  Vorn::SC_section* section = Section({"top front", "top right"});
  EXPECT_EQ(SC_section_add_input(section, OM_ask_object_tag(section)), DOCSHAPE_ERR_bad_input);
  EXPECT_EQ(SC_section_add_input(section, 0), DOCSHAPE_ERR_bad_input);
  EXPECT_EQ(SC_section_ask_num_loops(section), 1);
  EXPECT_EQ(RM_ask_entity_type(OM_ask_object_tag(section)), 113);
  EXPECT_EQ(SC_ask_sc_class(OM_ask_object_tag(section)), 1);

  TagSetHolder parents;
  SC_section_ask_parents(section, parents.get());
  EXPECT_TRUE(OM_is_member_of_set(parents.get(), Tag(block.edge("top front"))));

  TagSetHolder deleted;
  OM_insert_into_tag_set(deleted.get(), Tag(block.edge("top front")));
  SC_section_process_delete_links(section, true, deleted.get());
  EXPECT_FALSE(OM_is_member_of_set(deleted.get(), Tag(section)));
  int n = 0;
  PoolArray<tag_t> inputs;
  SC_section_ask_inputs(section, &n, inputs.out());
  ASSERT_EQ(n, 1);
  EXPECT_EQ(inputs[0], Tag(block.edge("top right")));
  OM_insert_into_tag_set(deleted.get(), Tag(block.edge("top right")));
  SC_section_process_delete_links(section, true, deleted.get());
  EXPECT_TRUE(OM_is_member_of_set(deleted.get(), Tag(section)));
  EXPECT_TRUE(SC_section_is_empty(section));
}

TEST_F(Sections, CollectorsAnswerTheFacesOfTheirInputs) {
  Vorn::SC_collector* faces = Vorn::SC_collectorFactory::object(part);
  ASSERT_NE(faces, nullptr);
  EXPECT_TRUE(SC_collector_is_empty(faces));
  ASSERT_EQ(SC_collector_add_input(faces, Tag(block.face("top"))), 0);
  ASSERT_EQ(SC_collector_add_input(faces, Tag(block.face("top"))), 0);
  ASSERT_EQ(SC_collector_add_input(faces, Tag(block.face("front"))), 0);
  EXPECT_EQ(SC_collector_add_input(faces, Tag(block.edge("top front"))), DOCSHAPE_ERR_bad_input);
  int n = 0;
  PoolArray<int> kernel;
  ASSERT_EQ(SC_collector_ask_faces(faces, &n, kernel.out()), 0);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(kernel[0], block.kernel.face("top"));
  EXPECT_EQ(kernel[1], block.kernel.face("front"));
  ASSERT_EQ(SC_collector_add_input(faces, block.body_entity), 0);
  ASSERT_EQ(SC_collector_ask_faces(faces, &n, kernel.out()), 0);
  EXPECT_EQ(n, 6);
  EXPECT_EQ(SC_ask_sc_class(Tag(faces)), 2);

  // As face references: the two given, then the body's other four, each once.
  int m = 0;
  PoolArray<Vorn::FACE_REFERENCE*> frefs;
  ASSERT_EQ(SC_collector_ask_face_refs(faces, &m, frefs.out()), 0);
  ASSERT_EQ(m, 6);
  EXPECT_EQ(frefs[0], block.face("top"));
  EXPECT_EQ(frefs[1], block.face("front"));
  for (int i = 0; i < m; ++i) EXPECT_EQ(ASSO_ask_kv_tag_of_fref(frefs[i]), kernel[i]) << i;

  // A body input whose body is gone is reported; the rest are answered.
  Vorn::SC_collector* gone = Vorn::SC_collectorFactory::object(part);
  ASSERT_EQ(SC_collector_add_input(gone, Tag(block.face("top"))), 0);
  const double at[3] = {1, 2, 3};
  tag_t point = 0;
  ASSERT_EQ(ES_create_point_in_part(part, at, &point), 0);
  OM_set_array_length(gone, Vorn::SC_collector::inputsAttId, 2);
  OM_set_tag_elem(gone, Vorn::SC_collector::inputsAttId, 1, point);
  EXPECT_EQ(SC_collector_ask_face_refs(gone, &m, frefs.out()), DOCSHAPE_ERR_input_gone);
  ASSERT_EQ(m, 1);
  EXPECT_EQ(frefs[0], block.face("top"));
  EXPECT_EQ(SC_collector_ask_face_refs(nullptr, &m, frefs.out()), DOCSHAPE_ERR_bad_input);
  EXPECT_EQ(m, 0);
}

// The objects a collector answers, copied out of their pool array.
std::vector<tag_t> Objects(Vorn::SC_collector* collector, int* code = nullptr) {
  int n = 0;
  PoolArray<tag_t> objects;
  const int answered = SC_collector_ask_objects(collector, &n, objects.out());
  if (code) *code = answered;
  return std::vector<tag_t>(objects.get(), objects.get() + n);
}

TEST_F(Sections, CollectorsFromRulesAnswerWhatTheirRulesSelect) {
  const tag_t top = Tag(block.face("top")), front = Tag(block.face("front"));
  const tag_t edge = Tag(block.edge("top front"));
  const double half[6] = {0, M_PI, 0, 0, 0, 10}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t arc = ARC__create(0, 0, half, frame);
  ASSERT_NE(arc, 0u);
  int error = 0;
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(UNDO_WB_invisible, "collector", &error);
  ASSERT_EQ(error, 0);
  const tag_t faces[2] = {front, top};
  Vorn::SC_rule* rules[4] = {
      Vorn::SC_FACEFactory::sc_face(13, {2, faces}),
      SC_FACEFactory_sc_face_wo_update(17, block.body_entity, 1, &top),
      Vorn::SC_EDGEFactory::sc_edge(0, {1, &edge}),
      Vorn::SC_CURVEFactory::sc_curve(28, {1, &arc}),
  };
  for (Vorn::SC_rule* rule : rules) ASSERT_NE(rule, nullptr);
  Vorn::SC_collector* collector = SC_collectorFactory_from_rules(part, 4, rules);
  ASSERT_NE(collector, nullptr);
  const tag_t collector_tag = Tag(collector);
  EXPECT_EQ(SC_ask_sc_class(collector_tag), 2);
  // A rule a collector holds is not given to another.
  EXPECT_EQ(Vorn::SC_collectorFactory::from_rules(part, 1, &rules[0]), nullptr);

  // Rule order: the face list, the body's other four faces, the edge, the arc.
  int code = -1;
  const std::vector<tag_t> objects = Objects(collector, &code);
  EXPECT_EQ(code, 0);
  ASSERT_EQ(objects.size(), 8u);
  EXPECT_EQ(objects[0], front);
  EXPECT_EQ(objects[1], top);
  EXPECT_EQ(objects[6], edge);
  EXPECT_EQ(objects[7], arc);
  int n = 0;
  PoolArray<int> kernel;
  ASSERT_EQ(SC_collector_ask_faces(collector, &n, kernel.out()), 0);
  ASSERT_EQ(n, 6);
  EXPECT_EQ(kernel[0], block.kernel.face("front"));
  EXPECT_FALSE(SC_collector_is_empty(collector));
  {
    TagSetHolder parents;
    SC_collector_ask_parents(collector, parents.get());
    for (tag_t parent : {top, front, edge, arc, block.body_entity})
      EXPECT_TRUE(OM_is_member_of_set(parents.get(), parent)) << parent;
  }

  // Read back from the part's file: the same rules, in order.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("collector_" + std::to_string(getpid()) + ".prt");
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  OM_file_t* file = nullptr;
  const int read = OM_read_file(path.c_str(), &file);
  std::filesystem::remove(path);
  ASSERT_EQ(read, 0);
  Vorn::SC_collector* copy = nullptr;
  for (OM_object_t* o : Vorn::OM::FileObjects(file))
    if (OM_is_subclass(OM_ask_object_class(o), Vorn::SC_collector::ThisClassId))
      copy = static_cast<Vorn::SC_collector*>(o);
  ASSERT_NE(copy, nullptr);
  int m = 0;
  PoolArray<Vorn::SC_rule*> read_rules;
  ASSERT_EQ(SC_collector_ask_rules(copy, &m, read_rules.out()), 0);
  ASSERT_EQ(m, 4);
  const int kinds[4] = {13, 17, 0, 28};
  const int classes[4] = {Vorn::SC_FACEClassId, Vorn::SC_FACEClassId, Vorn::SC_EDGEClassId, Vorn::SC_CURVEClassId};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(read_rules[i]->Kind(), kinds[i]) << i;
    EXPECT_EQ(OM_ask_object_class(read_rules[i]), classes[i]) << i;
    EXPECT_EQ(read_rules[i]->Count(), rules[i]->Count()) << i;
  }
  EXPECT_NE(read_rules[1]->Body(), 0u);
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);

  // The collector and its rules are undone with the mark.
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "collector"), 0);
  EXPECT_EQ(TAG_ask_pointer_of_tag(collector_tag), nullptr);
  UNDO_WB_delete_mark(mark, "collector");
}

TEST_F(Sections, RulesRefuseWhatTheyCannotSelect) {
  const tag_t top = Tag(block.face("top")), edge = Tag(block.edge("top front"));
  const double at[3] = {1, 2, 3};
  tag_t point = 0;
  ASSERT_EQ(ES_create_point_in_part(part, at, &point), 0);
  const tag_t null_tag = 0;
  // Wrong kinds, objects the rule does not select and null tags make no rule.
  EXPECT_EQ(Vorn::SC_FACEFactory::sc_face(0, {1, &top}), nullptr);
  EXPECT_EQ(Vorn::SC_FACEFactory::sc_face(13, {1, &edge}), nullptr);
  EXPECT_EQ(Vorn::SC_EDGEFactory::sc_edge(13, {1, &edge}), nullptr);
  EXPECT_EQ(Vorn::SC_EDGEFactory::sc_edge(0, {1, &top}), nullptr);
  EXPECT_EQ(Vorn::SC_CURVEFactory::sc_curve(28, {1, &point}), nullptr);
  EXPECT_EQ(Vorn::SC_FACEFactory::sc_face(13, {-1, &top}), nullptr);
  EXPECT_EQ(SC_FACEFactory_sc_face_wo_update(13, 0, 1, &null_tag), nullptr);
  EXPECT_EQ(SC_FACEFactory_sc_face_wo_update(17, point, 1, &top), nullptr);

  // Without evaluation a rule is made over what selects nothing now; its
  // collector answers the rest and says so.
  const tag_t faces[2] = {point, top};
  Vorn::SC_rule* rule = SC_FACEFactory_sc_face_wo_update(13, 0, 2, faces);
  ASSERT_NE(rule, nullptr);
  EXPECT_EQ(SC_collectorFactory_from_rules(0, 1, &rule), nullptr);
  Vorn::SC_collector* collector = SC_collectorFactory_from_rules(top, 1, &rule);
  ASSERT_NE(collector, nullptr);
  int code = 0;
  const std::vector<tag_t> objects = Objects(collector, &code);
  EXPECT_EQ(code, DOCSHAPE_ERR_input_gone);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0], top);

  // Deleted inputs leave the rules; a collector left with none is deleted too.
  TagSetHolder deleted;
  OM_insert_into_tag_set(deleted.get(), point);
  SC_collector_process_delete_links(collector, true, deleted.get());
  EXPECT_FALSE(OM_is_member_of_set(deleted.get(), Tag(collector)));
  EXPECT_EQ(rule->Count(), 1);
  OM_insert_into_tag_set(deleted.get(), top);
  {
    // Asked without deleting: the collector would go, its rule is kept.
    TagSetHolder asked;
    OM_insert_into_tag_set(asked.get(), top);
    SC_collector_process_delete_links(collector, false, asked.get());
    EXPECT_TRUE(OM_is_member_of_set(asked.get(), Tag(collector)));
    EXPECT_EQ(rule->Count(), 1);
  }
  SC_collector_process_delete_links(collector, true, deleted.get());
  EXPECT_TRUE(OM_is_member_of_set(deleted.get(), Tag(collector)));
  EXPECT_TRUE(SC_collector_is_empty(collector));
}

// Rules replaced: the collector answers what the new ones select, keeps an
// own rule given again, refuses a rule held elsewhere (nothing changed), and
// an undo brings the rules it had back.
TEST_F(Sections, ReplacedRulesAnswerAloneAndUndoBringsTheOldOnesBack) {
  const tag_t top = Tag(block.face("top")), front = Tag(block.face("front"));
  const tag_t back = Tag(block.face("back"));
  Vorn::SC_rule* first = Vorn::SC_FACEFactory::sc_face(13, {1, &top});
  ASSERT_NE(first, nullptr);
  Vorn::SC_collector* collector = SC_collectorFactory_from_rules(part, 1, &first);
  ASSERT_NE(collector, nullptr);
  Vorn::SC_rule* other = Vorn::SC_FACEFactory::sc_face(13, {1, &back});
  ASSERT_NE(SC_collectorFactory_from_rules(part, 1, &other), nullptr);
  int error = 0;
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(UNDO_WB_invisible, "rules", &error);
  ASSERT_EQ(error, 0);

  Vorn::SC_rule* second = SC_FACEFactory_sc_face_wo_update(13, 0, 1, &front);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(SC_collector_set_rules(collector, 1, &second), 0);
  EXPECT_EQ(Objects(collector), std::vector<tag_t>{front});
  // The collector's own rule stays when given again, beside a new one.
  Vorn::SC_rule* third = SC_FACEFactory_sc_face_wo_update(13, 0, 1, &top);
  Vorn::SC_rule* both[2] = {third, second};
  ASSERT_EQ(SC_collector_set_rules(collector, 2, both), 0);
  EXPECT_EQ(Objects(collector), (std::vector<tag_t>{top, front}));
  // Refused: no collector, a null, repeated or other collector's rule.
  Vorn::SC_rule* repeated[2] = {second, second};
  Vorn::SC_rule* null_rule = nullptr;
  EXPECT_EQ(SC_collector_set_rules(nullptr, 1, &second), DOCSHAPE_ERR_bad_input);
  EXPECT_EQ(SC_collector_set_rules(collector, 1, &null_rule), DOCSHAPE_ERR_bad_input);
  EXPECT_EQ(SC_collector_set_rules(collector, 2, repeated), DOCSHAPE_ERR_bad_input);
  EXPECT_EQ(SC_collector_set_rules(collector, 1, &other), DOCSHAPE_ERR_bad_input);
  EXPECT_EQ(Objects(collector), (std::vector<tag_t>{top, front}));

  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "rules"), 0);
  UNDO_WB_delete_mark(mark, "rules");
  int n = 0;
  PoolArray<Vorn::SC_rule*> rules;
  ASSERT_EQ(SC_collector_ask_rules(collector, &n, rules.out()), 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(rules[0], first);
  EXPECT_EQ(Objects(collector), std::vector<tag_t>{top});
}

}  // namespace
