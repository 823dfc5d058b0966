// Rule rows, registration and dispatch of the solver: refusals reported as
// failures, the solver registered on first use, alternates of single lines,
// the geometry set up by method, the table traces, the relation of two lines
// and their trace.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "curves/abc/abc_curves.h"
#include "datums/datum_constr.h"
#include "datums/datum_constr_solver.h"
#include "datums/solver_fixture.h"
#include "docshape/mod_ui_maps.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_fixtures.h"
#include "featurebase/feature_record.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/services.h"
#include "reckon/bcurve.h"
#include "shapes/bcurve_general.h"
#include "shapes/curve_abc.h"
#include "shapes/curve_entities.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "shapes/line_face_axis.h"

namespace {

using solver_tests::LogSince;
using solver_tests::Point;
using solver_tests::Record;

// The tests share the work part that the base SetUp creates, with the unit factor set for
// millimetres, so lengths below are plain part units.
class SolverRules : public solver_tests::MillimetreUnitsPart {};

TEST_F(SolverRules, RefusedRecordsReportTheirFailure) {
  Vorn::Math::Point3 o, s, e;
  Vorn::Math::Vector3 n;
  MTX3_s m;
  // A kind outside 0..7 in use: refused with 670309, not passed with 0.
  CONSTR_MNGMT_data_t plane = Record({Point(0, 0, 0)});
  // 8 is the first value past the top of the range, so a bound that is off by one shows up here.
  plane.cst_data[0].cst_type = 8;
  // Starting at -1 keeps an error that was never written apart from both success (0) and the
  // expected 670309.
  int error = -1;
  EXPECT_EQ(CONSTR_MNGMT_plane_evaluate(&plane, &o, &n, &m, &error), -1);
  EXPECT_EQ(error, 670309);
  struct Case {
    const char* what;
    int num_geom, num_csts, kind;
  } cases[] = {{"three geometries", 3, 2, 0}, {"three constraints", 2, 3, 0}, {"bad kind", 2, 2, -5}};
  // Each record starts with three good points and three coincident kinds, then gets one thing
  // wrong. With three constraints the third slot still holds a valid kind, so only the count can
  // cause the refusal.
  for (const Case& c : cases) {
    CONSTR_MNGMT_data_t axis = Record({Point(0, 0, 0), Point(0, 0, 5), Point(0, 5, 0)});
    axis.num_geom = c.num_geom;
    axis.num_csts = c.num_csts;
    for (int i = 0; i < 3; ++i) axis.cst_data[i].cst_type = CONSTR_MNGMT_CONSTR_COINCIDENT;
    // A kind of 0 in the case table means "leave it coincident". The bad kind, -5, goes into slot
    // 1, which lies inside the two constraints in use; in slot 2 it would be beyond num_csts and
    // prove nothing.
    axis.cst_data[1].cst_type = c.kind == 0 ? CONSTR_MNGMT_CONSTR_COINCIDENT : c.kind;
    error = -1;
    EXPECT_EQ(CONSTR_MNGMT_axis_evaluate(&axis, &s, &e, &error), -1) << c.what;
    EXPECT_EQ(error, 670309) << c.what;
  }
}

TEST_F(SolverRules, SolveBeforeRegistrationUsesTheRuleTables) {
  // Tables of a host that registered nothing usable: the entry points
  // register the rule-table solver on first use instead of calling null.
  const CONSTR_MNGMT_plane_functions_t empty_plane = {};
  const CONSTR_MNGMT_axis_functions_t empty_axis = {};
  // Both tables are registered with null entries, which replaces whatever an earlier test in the
  // process left registered.
  CONSTR_MNGMT__plane_register_solver(&empty_plane);
  CONSTR_MNGMT__axis_register_solver(&empty_axis);
  CONSTR_MNGMT_data_t data = Record({Point(1, 2, 3), Point(1, 2, 8)});
  EXPECT_EQ(CONSTR_MNGMT_plane_ask_constraint(&data), 1);
  Vorn::Math::Point3 o;
  Vorn::Math::Vector3 n;
  MTX3_s m;
  int error = -1;
  EXPECT_EQ(CONSTR_MNGMT_plane_evaluate(&data, &o, &n, &m, &error), 1);
  EXPECT_EQ(error, 0);
  // The points differ only in z, from 3 to 8, so the normal runs from the first to the second: +z.
  EXPECT_NEAR(n.z, 1, 1e-12);
  // Emptied again so that the axis half starts from null entries whatever the plane calls above
  // have registered.
  CONSTR_MNGMT__axis_register_solver(&empty_axis);
  CONSTR_MNGMT_data_t axis = Record({Point(1, 2, 3), Point(1, 2, 8)});
  // With two geometries but no constraints, the ask has to find the constraints itself before the
  // record can be evaluated.
  axis.num_csts = 0;
  EXPECT_EQ(CONSTR_MNGMT_axis_ask_constraint(&axis), 1);
  Vorn::Math::Point3 s, e;
  EXPECT_EQ(CONSTR_MNGMT_axis_evaluate(&axis, &s, &e, &error), 1);
  EXPECT_NEAR(e.z, 8, 1e-12);
}

TEST_F(SolverRules, SingleLineAlternatesLeaveOutFaceAxes) {
  // A plain line offers the plane through its other end; a face's axis line
  // has no other end to offer.
  const fixtures::ReferencedBody cyl = fixtures::reference_body(fixtures::make_cylinder(5, 20));
  const tag_t axis_line = LINE_create_face_axis(part, 1, OM_ask_object_tag(cyl.face("side")));
  ASSERT_NE(axis_line, NULL_TAG);
  const double ends[6] = {0, 0, 0, 10, 0, 0};
  const tag_t plain = LINE__create(part, 1, ends);
  struct Case {
    const char* what;
    tag_t line;
    int alternates;
  } cases[] = {{"plain line", plain, 1}, {"axis line", axis_line, 0}};
  for (const Case& c : cases) {
    // A plain line is taken as a line (not a path) under the method "on a line".
    CONSTR_MNGMT_data_t data = Record({c.line});
    data.method_type = 2;
    CONSTR_MNGMT_plane_ask_constraint(&data);
    EXPECT_EQ(data.method_type, 2) << c.what;
    // The caller provides room for the largest number of alternates; only the first count entries
    // are read afterwards.
    CONSTR_MNGMT_data_t alternates[CONSTR_MNGMT_MAX_ALTERNATES];
    int count = -1;
    CONSTR_MNGMT_plane_ask_alt_constraints(&data, &count, alternates);
    EXPECT_EQ(count, c.alternates) << c.what;
    // alternates[0] is read only if the call reported one; for the axis line the array holds
    // nothing to check.
    if (count == 1) {
      EXPECT_EQ(alternates[0].cst_data[0].cst_attribute, 1) << c.what;
      EXPECT_EQ(alternates[0].method_type, 2) << c.what;
    }
  }
}

TEST_F(SolverRules, CurvesWhoseBoxIsALineAreLinear) {
  // Cubic splines through poles along x (unevenly spaced), bowed out in y,
  // and straight but shorter than the length tolerance; a quarter arc.
  auto spline = [&](double scale, double bow) {
    // A cubic with 4 poles needs 4 + 4 = 8 knots. Repeating each end value four times makes the
    // curve start and end on its outer poles.
    double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    // Each pole is x, y, z and a weight of 1. The scale shrinks x only: 1e-8 gives a length of
    // 40e-8 = 4e-7. The bow lifts the two inner poles, and the curve reaches three quarters of it
    // at mid-parameter, so 5 gives a height of 3.75 and 1e-9 gives 7.5e-10.
    double poles[16] = {0, 0, 0, 1, 10 * scale, bow, 0, 1, 30 * scale, bow, 0, 1, 40 * scale, 0, 0, 1};
    BCURVE_DATA data = {4, 4, 0, 1, 0, knots, poles};
    return SPLINE__create(part, &data);
  };
  const double arc[6] = {0, M_PI / 2, 0, 0, 0, 10}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  struct Case {
    const char* what;
    tag_t curve;
    int valid;   // CONSTR_MNGMT_is_valid_linear_curve
    int method;  // "on the object" keeps 2 for a line; a curve is a path (21)
  } cases[] = {
      {"straight spline", spline(1, 0), 3, 2},
      {"straight spline of 4e-7", spline(1e-8, 0), 3, 2},
      {"bowed spline", spline(1, 5), 0, 21},
      {"spline bowed by 1e-9", spline(1, 1e-9), 3, 2},
      {"arc", ARC__create(part, 1, arc, frame), 0, 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.curve, NULL_TAG);
    CONSTR_MNGMT_data_t data = Record({c.curve});
    EXPECT_EQ(CONSTR_MNGMT_is_valid_linear_curve(c.curve, &data), c.valid);
    // Set after the linearity check, which takes the same record. The ask then either keeps 2 or
    // turns the method into 21, so both answers must agree about the same curve.
    data.method_type = 2;
    CONSTR_MNGMT_plane_ask_constraint(&data);
    EXPECT_EQ(data.method_type, c.method);
  }
}

// Within modelling a displayed entity that an edge reference or an
// associative curve stands for is linear as that is: an associative line is,
// its arc is not, the solid edge of a block is, a cylinder's circle is not; a
// datum axis that its feature stands for still is.
TEST_F(SolverRules, WithinModellingAReferenceOrAnAssociativeCurveDecides) {
  // The curve code gets its solver before any recipe is built, since the helper below solves and
  // creates curves through it.
  CURVE_ABC_set_solver(ABC_get_solved_geom);
  ASSERT_EQ(ABC_init_method(), 0);
  const double origin[3] = {0, 0, 0}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t xy = DPLANE_create_doubles(part, 1, origin, frame);
  // Builds an associative curve in the xy plane and returns the tag of its displayed curve. Kind 0
  // with two points and no radius makes a line; kind 1 with one point and a radius makes a full
  // circle about that point. The steps depend on their order: initialise the recipe, add
  // constraints, solve, create the feature, and only then clean the recipe.
  auto associative = [&](unsigned kind, std::vector<std::array<double, 3>> points, double radius) {
    auto* recipe = static_cast<CURVE_ABC_create_data_s*>(SM_alloc(sizeof(CURVE_ABC_create_data_s)));
    // The allocation comes back as raw memory, so it is cleared before the two initialisers fill
    // in their parts.
    std::memset(recipe, 0, sizeof *recipe);
    ABC_init_recipe_data(recipe);
    ABC_common_init_recipe_data(recipe);
    recipe->curve_kind = recipe->arc_kind = kind;
    recipe->support_plane = xy;
    for (int i = 0; i < static_cast<int>(points.size()); ++i) {
      CURVE_ABC_constraint_s* c = ABC_add_constraint(recipe, ABC_CONSTR_POINT, 0, i);
      for (int k = 0; k < 3; ++k) c->location[k] = points[i][k];
    }
    // A radius of 0 means the curve has none, as for the line. Otherwise the constraint carries
    // the value both as a number and as text.
    if (radius > 0) {
      CURVE_ABC_constraint_s* c = ABC_add_constraint(recipe, ABC_CONSTR_RADIUS, 0, 1);
      c->value = radius;
      ABC_convert_real_2_string(radius, c->value_text);
      recipe->full_circle = 1;
    }
    recipe->associative = true;
    tag_t eid = 0;
    // EXPECT is used here because the lambda returns a tag, and a fatal ASSERT can only be used
    // where the function returns void.
    EXPECT_EQ(ABC_get_solved_geom(recipe), 0);
    EXPECT_EQ(ABC_create_curve_and_frec(recipe, part, 1, nullptr, nullptr, &eid), 0);
    ABC_clean_recipe_data(recipe);
    // The id written by the creation leads to the feature record, and the record to its curve, so
    // nothing is read from the cleaned recipe.
    return ABC_ask_curve(static_cast<Vorn::FEATURE_RECORD*>(CM_ask_object_of_eid(eid)));
  };
  const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  const fixtures::ReferencedBody cyl = fixtures::reference_body(fixtures::make_cylinder(5, 20));
  const double start[3] = {0, 0, 0}, end[3] = {0, 0, 10};
  const tag_t axis = DAXIS_create_doubles(part, 1, start, end);
  // Gives the datum axis a feature that stands for it: the record is created, pointed at the axis
  // and then included in the model. Without this the last case would test a bare axis.
  Vorn::FEATURE_RECORD* axis_feature = nullptr;
  ASSERT_EQ(FREC_create_frec(part, &axis_feature), 0);
  FREC_set_body_eid(axis_feature, axis);
  ASSERT_EQ(CM_include_frec(axis_feature, false), 0);
  struct Case {
    const char* what;
    tag_t entity;
    bool linear;
  } cases[] = {
      {"associative line", associative(0, {{0, 0, 0}, {10, 0, 0}}, 0), true},
      {"associative arc", associative(1, {{0, 0, 0}}, 4), false},
      {"solid edge of a block", EREF_ask_wb_eid_of_eref(block.edge("top front")), true},
      {"circle of a cylinder", EREF_ask_wb_eid_of_eref(cyl.edge("top circle")), false},
      {"datum axis of a feature", axis, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.entity, NULL_TAG);
    // A plane on a path has other frames to offer only on a path that is no line.
    CONSTR_MNGMT_data_t data = Record({c.entity}, 4095);
    // The record is filled in by hand as a plane on a path and never passes through the ask, so
    // even the straight entities reach the alternates call as curves under method 21. Whether the
    // entity is linear is then decided inside that call.
    data.within_modeling = 1;
    data.method_type = 21;
    data.cst_data[0].geom_type = CONSTR_MNGMT_GEOM_CURVE;
    data.cst_data[0].cst_type = CONSTR_MNGMT_CONSTR_FRENET;
    data.cst_data[0].cst_attribute = 1;
    CONSTR_MNGMT_data_t alternates[CONSTR_MNGMT_MAX_ALTERNATES];
    int count = -1;
    CONSTR_MNGMT_plane_ask_alt_constraints(&data, &count, alternates);
    // The count itself does not matter, only whether it is zero: a linear entity must offer no
    // alternates and a curved one at least one.
    EXPECT_EQ(count == 0, c.linear) << count;
  }
}

TEST_F(SolverRules, PlaneOnACurveTakesOnlyTheFirstCurveAsItsPath) {
  const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  const tag_t tags[2] = {MOD_UI_disp_entity_of_ref(OM_ask_object_tag(block.edge("top front"))),
                         MOD_UI_disp_entity_of_ref(OM_ask_object_tag(block.edge("top left")))};
  CONSTR_MNGMT_data_t data;
  CONSTR_MNGMT_init_data(&data);
  // The method is set before the geometry because it decides how each tag is classified; under 21
  // the first becomes the path.
  data.method_type = 21;
  data.wb_version = 65536;
  // No ask follows, so the classes, kinds and attributes checked below come from this call alone.
  CONSTR_MNGMT_plane_set_geometry(2, tags, &data);
  EXPECT_EQ(data.cst_data[0].geom_type, CONSTR_MNGMT_GEOM_CURVE);
  EXPECT_EQ(data.cst_data[0].cst_type, CONSTR_MNGMT_CONSTR_FRENET);
  EXPECT_EQ(data.cst_data[0].cst_attribute, 7);
  EXPECT_EQ(data.cst_data[0].frenet_subtype, 7);
  // The second edge orients the plane; it is no second path.
  EXPECT_EQ(data.cst_data[1].geom_type, CONSTR_MNGMT_GEOM_LINEAR);
  EXPECT_EQ(data.cst_data[1].cst_type, CONSTR_MNGMT_CONSTR_PERPENDICULAR);
  EXPECT_EQ(data.cst_data[1].cst_attribute, 0);
}

TEST_F(SolverRules, AxisTableTraceListsClassesOnly) {
  // The checking level and the trace flag are global to the process. Both are put back before the
  // log is examined, so later tests do not run with tracing on.
  const int level = MACH__checking_level;
  MACH__checking_level = 1;
  RDEBUG_set_flag("DATUM_WB_SOLVER", 1);
  // Taken before the two asks, so that the text searched below holds only what they logged.
  const int first = ERROR_ask_log_count();
  CONSTR_MNGMT_data_t axis = Record({Point(0, 0, 0), Point(0, 0, 5)});
  axis.num_csts = 0;
  CONSTR_MNGMT_axis_ask_constraint(&axis);
  CONSTR_MNGMT_data_t plane = Record({Point(0, 0, 0), Point(0, 0, 5)});
  CONSTR_MNGMT_plane_ask_constraint(&plane);
  RDEBUG_set_flag("DATUM_WB_SOLVER", 0);
  MACH__checking_level = level;
  const std::string text = LogSince(first);
  EXPECT_NE(text.find("DATUM_WB_SOLVER: traverse_axis_constraint_table()\n"), std::string::npos);
  // The two points print as class 1 and the unused third slot as 0.
  EXPECT_NE(text.find("    DATUM_WB_SOLVER: searching for constraint with num_geom [ 2 ]  geom_type [ 1 1 0]\n"),
            std::string::npos);
  EXPECT_NE(text.find("    DATUM_WB_SOLVER: cst_table_Axis[ 0 ] num_geom [ 1 ]  geom_type [ 8 0 0]\n"),
            std::string::npos);
  // The match is exact down to the spacing: the plane table's rows have one space before geom_type
  // where the axis table's rows have two.
  EXPECT_NE(text.find("    DATUM_WB_SOLVER: cst_table_plane_s[ 0 ] num_geom [ 1 ] geom_type [ 1 0 0]\n"),
            std::string::npos);
  EXPECT_NE(text.find("cst_type [ UNDEFINED UNDEFINED UNDEFINED ] geom_type [ 1 1 0]"), std::string::npos);
}

TEST_F(SolverRules, RelationOfTwoLinearGeometries) {
  auto line = [&](double x0, double y0, double z0, double x1, double y1, double z1) {
    const double ends[6] = {x0, y0, z0, x1, y1, z1};
    return LINE__create(part, 1, ends);
  };
  // The base runs along x from 0 to 10, and the other lines are placed against it. The
  // intersecting one crosses it at (3, 0, 0); the skew one is the same line raised by 1 in z, so
  // it passes over without touching.
  const tag_t base = line(0, 0, 0, 10, 0, 0);
  struct Case {
    const char* what;
    tag_t other;
    int answer;
  } cases[] = {
      {"parallel", line(0, 5, 0, 4, 5, 0), 1},
      {"intersecting", line(3, -2, 0, 3, 2, 0), 0},
      {"skew", line(3, -2, 1, 3, 2, 1), 2},
      {"the same line, reversed", line(8, 0, 0, 2, 0, 0), -1},
      {"a point", Point(1, 2, 3), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double lines[18];
    // 7.0 marks entries that were not written; no coordinate or unit direction in these cases has
    // that value.
    std::fill(lines, lines + 18, 7.0);
    EXPECT_EQ(CONSTR_MNGMT__check_spatial_relationship_of_two_linear(base, c.other, false, lines), c.answer);
    // The point is left out, as it gives no second line to write. It is found by its index, so a
    // case inserted before it means changing the 4.
    if (c.other != cases[4].other) {
      // Both lines are written before they are compared.
      const double along[3] = {1, 0, 0};
      // Entries 6 to 8 hold the unit direction of the base line.
      EXPECT_VEC_NEAR(lines + 6, along, 1e-12);
      // Each line takes nine of the 18 entries, so 15 is the second line's counterpart of 6. A
      // changed marker shows that line was written too, even where the answer is -1 for the
      // reversed line.
      EXPECT_NE(lines[15], 7.0);
    }
  }
}

TEST_F(SolverRules, TwoLinesTraceBothLinesAsReadAndAfterTheirMidpoints) {
  const double e1[6] = {0, 0, 0, 10, 0, 0}, e2[6] = {0, 5, 0, 0, 5, 4};
  const tag_t first = LINE__create(part, 1, e1), second = LINE__create(part, 1, e2);
  CONSTR_MNGMT_data_t r = Record({first, second});
  // The classes and kinds are set by hand, so the evaluation goes to the two-line rule without an
  // ask.
  for (int i = 0; i < 2; ++i) {
    r.cst_data[i].geom_type = CONSTR_MNGMT_GEOM_LINEAR;
    r.cst_data[i].cst_type = CONSTR_MNGMT_CONSTR_COINCIDENT;
  }
  const int level = MACH__checking_level;
  MACH__checking_level = 1;
  RDEBUG_set_flag("DATUM_2LINES", 1);
  const int before = ERROR_ask_log_count();
  Vorn::Math::Point3 o;
  Vorn::Math::Vector3 n;
  MTX3_s m;
  int err = -1;
  // The result is not checked. The lines are skew, one along x at y = 0 and the other along z at y
  // = 5, and only the trace matters here.
  CONSTR_MNGMT_plane_evaluate(&r, &o, &n, &m, &err);
  RDEBUG_set_flag("DATUM_2LINES", 0);
  MACH__checking_level = level;
  const std::string text = LogSince(before);
  // The first block shows the line as it was read, so its first point is still the start, (0, 0,
  // 0).
  const std::string head = "\n\n++++++++++++++++++++DATUM_2LINES (calculate_plane_linear_linear):\nFirst_Tag: " +
                           std::to_string(static_cast<int>(first)) + "\npoint1_1: {0.000000, 0.000000, 0.000000)\n";
  EXPECT_NE(text.find(head), std::string::npos) << text;
  // After the midpoint step the first point is the line's middle.
  EXPECT_NE(text.find("-------------------------------\npoint1_1: {5.000000, 0.000000, 0.000000)\n"),
            std::string::npos);
  EXPECT_NE(text.find("Second_Tag: " + std::to_string(static_cast<int>(second))), std::string::npos);
  // The second line runs from z = 0 to z = 4, which gives the unit direction (0, 0, 1); moving its
  // point to the middle leaves that unchanged.
  EXPECT_NE(text.find("dir2: [0.000000, 0.000000, 1.000000]\n-------------------------------DATUM_2LINES\n\n"),
            std::string::npos);
}

}  // namespace
