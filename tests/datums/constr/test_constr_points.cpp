// Smart points in constraint datums: made through the journaled
// collections, their parameters listed as the feature's expressions, their
// parents labelled, and the point a user sees behind a copied point.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "datums/datum_constr.h"
#include "datums/datum_constr_features.h"
#include "datums/datum_constr_solver.h"
#include "datums/solver_fixture.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/so.h"
#include "featurebase/cmcp.h"
#include "featurebase/fmi.h"
#include "fixtures/constr_fixtures.h"
#include "foundry/memory.h"
#include "scribe/jam.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "shapes/curve_entities.h"
#include "shapes/curve_extract.h"
#include "shapes/dirr_on_geometry.h"
#include "shapes/dplane.h"
#include "shapes/point.h"
#include "shapes/scalar.h"
#include "vorn/DPLANE_CONSTR_PARMS.h"

namespace {

using solver_tests::Record;

class ConstraintPoints : public fixtures::ConstraintBlockPart {
 protected:
  tag_t Line() const {
    const double ends[6] = {0, 0, 0, 0, 10, 0};
    return LINE__create(0, 1, ends);
  }
  static std::vector<std::string> Calls() {
    std::vector<std::string> out;
    for (const auto& c : Vorn::JAM::Journal()) out.push_back(c.class_name + "." + c.journal_name);
    return out;
  }
  static std::vector<double> At(tag_t point) {
    double p[3] = {NAN, NAN, NAN};
    EXPECT_EQ(ES_ask_coordinates_of_point(point, p), 0);
    return {p[0], p[1], p[2]};
  }
  // A datum plane through the point and two plain ones.
  static Vorn::FEATURE_RECORD* PlaneThrough(tag_t point) {
    const double a[3] = {20, 0, 0}, b[3] = {0, 0, 20};
    tag_t tags[3] = {point, 0, 0};
    EXPECT_EQ(ES_create_point(a, &tags[1]), 0);
    EXPECT_EQ(ES_create_point(b, &tags[2]), 0);
    Vorn::FEATURE_RECORD* record = nullptr;
    int code = -1;
    EXPECT_EQ(DATUM_CONSTR_dplane_create_feature(tags, 1, false, &record, &code), 0);
    return record;
  }
};

TEST_F(ConstraintPoints, SmartPointsAreMadeThroughTheJournaledCollections) {
  Vorn::JAM::ClearJournal();
  const tag_t line = Line();
  const tag_t on_curve = DATUM_CONSTR_create_smart_point_on_curve(line, 0.25);
  ASSERT_TRUE(POINT_is_on_curve(on_curve));
  EXPECT_EQ(At(on_curve), (std::vector<double>{0, 2.5, 0}));
  const double uv[2] = {0.5, 0.25};
  const tag_t on_face = DATUM_CONSTR_create_smart_point_on_surface(Face("top"), uv, false, SO_update_after_modeling);
  ASSERT_TRUE(POINT_is_on_surface(on_face));
  EXPECT_EQ(SO_ask_update_option(on_face), SO_update_after_modeling);
  EXPECT_NEAR(At(on_face)[2], 40.0, 1e-9);
  const std::vector<std::string> want = {
      "ScalarCollection.CreateScalar", "PointCollection.CreatePointOnCurve", "ScalarCollection.CreateScalar",
      "ScalarCollection.CreateScalar", "PointCollection.CreatePointOnSurface"};
  EXPECT_EQ(Calls(), want);
  // A face the collection refuses raises its code.
  try {
    DATUM_CONSTR_create_smart_point_on_surface(line, uv, false, SO_update_within_modeling);
    ADD_FAILURE() << "no exception";
  } catch (const Vorn::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), SHAPES_ERR_no_surface);
  }
}

TEST_F(ConstraintPoints, UiPointParentSeesThroughCopiesOnly) {
  const double at[3] = {1, 2, 3};
  tag_t plain = 0;
  ASSERT_EQ(ES_create_point(at, &plain), 0);
  const tag_t copy = POINT_create_extract(0, 3, plain, 0);
  const tag_t on_curve = DATUM_CONSTR_create_smart_point_on_curve(Line(), 0.5);
  EXPECT_EQ(DATUM_CONSTR_ask_ui_point_parent(0), 0u);
  EXPECT_EQ(DATUM_CONSTR_ask_ui_point_parent(copy), plain);
  EXPECT_EQ(DATUM_CONSTR_ask_ui_point_parent(plain), plain);
  EXPECT_EQ(DATUM_CONSTR_ask_ui_point_parent(on_curve), on_curve);
  // No occurrences in a single part: points stay themselves.
  EXPECT_EQ(DATUM_CONSTR_create_SO_point_in_context(plain), plain);
  EXPECT_EQ(DATUM_CONSTR_create_SO_point_in_context(0), 0u);
}

// The plane through a smart point on a line lists the point's parameter; its
// UI parents show the point's parents (the line and the scalar) labelled by
// the constraint in place of the point, and the plain points label nothing.
// A point kept out of dialogs (internal) is listed itself, unlabelled.
TEST_F(ConstraintPoints, PlaneThroughAPointOnACurveListsItsParameterAndLabelsThePointsParents) {
  const tag_t line = Line();
  const tag_t t = [&] {
    EXP_expression_t* e = nullptr;
    EXPECT_EQ(EXP_create_exp_with_name(CONTEXT_ask_work_part(), "t", "0.5", nullptr, &e), 0);
    return OM_ask_object_tag(e);
  }();
  const tag_t scalar = SCALAR_create_exp(0, 1, t, 0);
  const tag_t point = POINT_create_on_curve(0, 1, line, scalar);
  Vorn::FEATURE_RECORD* record = PlaneThrough(point);
  ASSERT_NE(record, nullptr);

  Vorn::EXP_expression** exps = nullptr;
  char** names = nullptr;
  int count = 0;
  ASSERT_EQ(FMI_invoke_ask_exps_as_class(record, Vorn::DPLANE_CONSTR_PARMS::ThisClassId, &exps, &names, &count), 0);
  ASSERT_EQ(count, 1);
  EXPECT_STREQ(names[0], "Curve parameter");
  EXPECT_EQ(OM_ask_object_tag(exps[0]), t);
  SM_free(names[0]);
  SM_free(names);
  SM_free(exps);

  using Entries = std::vector<std::pair<tag_t, std::string>>;
  auto ui_parents = [&] {
    Entries out;
    CMCP_parent_select_c* parents = nullptr;
    int n = 0;
    EXPECT_EQ(FMI_invoke_ui_parents(record, &parents, &n), 0);
    for (int i = 0; i < n; ++i) out.emplace_back(parents[i].tag, parents[i].label);
    CMCP_free_cmcp_parent_select_array(parents, n);
    return out;
  };
  CONSTR_MNGMT_data_t data;
  DATUM_CONSTR_get_constraint_data(static_cast<Vorn::DATUM_PARMS*>(FREC_ask_parms(record)), &data, false);
  ASSERT_EQ(data.num_geom, 3);
  ASSERT_EQ(data.cst_data[0].geom_tag, point);
  const tag_t a = data.cst_data[1].geom_tag, b = data.cst_data[2].geom_tag;
  EXPECT_EQ(ui_parents(), (Entries{{a, ""}, {b, ""}, {line, "Coincident Point"}, {scalar, "Coincident Point"}}));
  // The constraint keeps its whole geometry.
  DATUM_CONSTR_get_constraint_data(static_cast<Vorn::DATUM_PARMS*>(FREC_ask_parms(record)), &data, false);
  EXPECT_EQ(data.cst_data[0].geom_tag, point);
  EXPECT_EQ(data.num_geom, 3);

  SO_set_internal(point, true);
  EXPECT_EQ(ui_parents(), (Entries{{point, ""}, {a, ""}, {b, ""}}));
}

// A plane through a point and normal to a smart direction lists the
// parameter expressions of both; an expression they share is listed once.
TEST_F(ConstraintPoints, PlaneNormalToASmartDirectionListsItsParameterExpressions) {
  const tag_t line = Line();
  auto exp = [](const char* name, const char* text) {
    EXP_expression_t* e = nullptr;
    EXPECT_EQ(EXP_create_exp_with_name(CONTEXT_ask_work_part(), name, text, nullptr, &e), 0);
    return OM_ask_object_tag(e);
  };
  auto plane_of = [](tag_t point, tag_t direction) {
    CONSTR_MNGMT_data_t data = Record({point, direction});
    CONSTR_MNGMT_plane_ask_constraint(&data);
    Vorn::FEATURE_RECORD* record = nullptr;
    int code = -1;
    EXPECT_EQ(DATUM_CONSTR_plane_create_feature(&data, NULL_TAG, &record, &code), 0);
    return record;
  };
  auto listed = [](Vorn::FEATURE_RECORD* record) {
    std::vector<std::pair<std::string, tag_t>> out;
    Vorn::EXP_expression** exps = nullptr;
    char** names = nullptr;
    int count = 0;
    EXPECT_EQ(FMI_invoke_ask_exps_as_class(record, Vorn::DPLANE_CONSTR_PARMS::ThisClassId, &exps, &names, &count), 0);
    for (int i = 0; i < count; ++i) {
      out.emplace_back(names[i], OM_ask_object_tag(exps[i]));
      SM_free(names[i]);
    }
    SM_free(names);
    SM_free(exps);
    return out;
  };
  const double at[3] = {0, 5, 0};
  tag_t plain = 0;
  ASSERT_EQ(ES_create_point(at, &plain), 0);
  using Listing = std::vector<std::pair<std::string, tag_t>>;

  // Point and direction on the line at one scalar.
  const tag_t t = exp("t", "0.5");
  const tag_t shared = SCALAR_create_exp(0, 1, t, 0);
  Vorn::FEATURE_RECORD* both = plane_of(POINT_create_on_curve(0, 1, line, shared),
                                        DIRR_create_on_curve(0, 1, line, shared, DIRR_ON_CURVE_tangent, false));
  ASSERT_NE(both, nullptr);
  EXPECT_EQ(listed(both), (Listing{{"Curve parameter", t}}));

  // A plain point and a direction on the line.
  const tag_t k = exp("k", "0.25");
  Vorn::FEATURE_RECORD* on_curve =
      plane_of(plain, DIRR_create_on_curve(0, 1, line, SCALAR_create_exp(0, 1, k, 0), DIRR_ON_CURVE_tangent, false));
  ASSERT_NE(on_curve, nullptr);
  EXPECT_EQ(listed(on_curve), (Listing{{"Parameter for direction on curve", k}}));

  // A plain point and the normal of the top face at (u, v).
  const tag_t u = exp("u", "0.5"), v = exp("v", "0.5");
  const tag_t normal = DIRR_create_on_surface(0, 1, Face("top"), SCALAR_create_exp(0, 1, u, 0),
                                              SCALAR_create_exp(0, 1, v, 0), DIRR_ON_SURF_normal, 0, false);
  ASSERT_NE(normal, 0u);
  Vorn::FEATURE_RECORD* on_face = plane_of(plain, normal);
  ASSERT_NE(on_face, nullptr);
  EXPECT_EQ(listed(on_face), (Listing{{"Direction on surface along u", u}, {"Direction on surface along v", v}}));
}

// A smart line shown in dialogs stands out of the list; its source comes
// in its place labelled "Constraint", as no slot relabels a line's parents.
TEST_F(ConstraintPoints, ASmartLineIsListedThroughItsParentsAsConstraint) {
  const double ends[6] = {0, 0, 5, 10, 0, 5};
  const tag_t source = LINE__create(0, 1, ends);
  const tag_t copy = CURVE_create_extract(0, 1, source, 0, -1, 0, 0.001);
  ASSERT_TRUE(SO_is_so(copy));
  const double at[3] = {0, 5, 0};
  tag_t plain = 0;
  ASSERT_EQ(ES_create_point(at, &plain), 0);
  CONSTR_MNGMT_data_t data = Record({plain, copy});
  CONSTR_MNGMT_plane_ask_constraint(&data);
  Vorn::FEATURE_RECORD* record = nullptr;
  int code = -1;
  ASSERT_EQ(DATUM_CONSTR_plane_create_feature(&data, NULL_TAG, &record, &code), 0);
  ASSERT_NE(record, nullptr);
  CMCP_parent_select_c* parents = nullptr;
  int n = 0;
  ASSERT_EQ(FMI_invoke_ui_parents(record, &parents, &n), 0);
  std::vector<std::pair<tag_t, std::string>> got;
  for (int i = 0; i < n; ++i) got.emplace_back(parents[i].tag, parents[i].label);
  CMCP_free_cmcp_parent_select_array(parents, n);
  EXPECT_EQ(got, (std::vector<std::pair<tag_t, std::string>>{{plain, ""}, {source, "Constraint"}}));
}

TEST_F(ConstraintPoints, QuadrantPointParentsGetTheArcFilter) {
  const double arc[6] = {0.0, 2.0 * M_PI, 0.0, 0.0, 0.0, 5.0};
  const double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t circle = ARC__create(0, 1, arc, frame);
  const tag_t point = POINT_create_quadrant(0, 1, circle, 1);
  Vorn::FEATURE_RECORD* record = PlaneThrough(point);
  ASSERT_NE(record, nullptr);
  CMCP_parent_select_c* parents = nullptr;
  int n = 0;
  ASSERT_EQ(FMI_invoke_ui_parents(record, &parents, &n), 0);
  // The arc stands for the point it is a parent of.
  bool seen = false;
  for (int i = 0; i < n; ++i) {
    EXPECT_NE(parents[i].tag, point);
    if (parents[i].tag == circle) {
      seen = true;
      ASSERT_EQ(parents[i].tripleCount, 2);
      const auto* t = static_cast<const SEL_filter_triple_t*>(parents[i].triples);
      EXPECT_EQ(t[0].type, 5);
      EXPECT_EQ(t[1].type, 6);
      EXPECT_EQ(t[1].subtype, 2);
      EXPECT_EQ(t[1].detail, -1);
    }
    SM_free(parents[i].triples);
  }
  SM_free(parents);
  EXPECT_TRUE(seen);
}

// Feature, smart line, smart point, feature: moving a point of the first
// datum axis must reach the plane through the point on its line in one update.
TEST_F(ConstraintPoints, UpdateRunsFeaturesAndSmartPointsInDependencyOrder) {
  const double a[3] = {0, 0, 0}, b[3] = {0, 0, 10};
  tag_t ends[2] = {0, 0};
  ASSERT_EQ(ES_create_point(a, &ends[0]), 0);
  ASSERT_EQ(ES_create_point(b, &ends[1]), 0);
  Vorn::FEATURE_RECORD* axis = nullptr;
  int code = -1;
  ASSERT_EQ(DATUM_CONSTR_daxis_create_feature(ends, 1, false, &axis, &code), 0);
  const tag_t line = LINE_create_daxis(0, 1, FREC_ask_body_eid_p(axis));
  ASSERT_NE(line, 0u);
  const tag_t middle = POINT_create_on_curve(0, 1, line, SCALAR_create_double(0, 1, 0.5, 0));
  ASSERT_NE(middle, 0u);
  // A point no feature reads: only the update moves it.
  const tag_t quarter = POINT_create_on_curve(0, 1, line, SCALAR_create_double(0, 1, 0.25, 0));
  double l[6];
  ASSERT_EQ(ES_ask_coordinates_of_line(line, l), 0);
  const std::vector<double> before = At(middle);
  Vorn::FEATURE_RECORD* plane = PlaneThrough(middle);
  ASSERT_NE(plane, nullptr);

  const double moved[3] = {0, 40, 0};  // off the plane y = 0 it was made in
  ASSERT_EQ(POINT_set_coordinates(ends[0], moved), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  // The point followed the axis's new line ...
  ASSERT_EQ(ES_ask_coordinates_of_line(line, l), 0);
  const std::vector<double> now = At(middle);
  const std::vector<double> q = At(quarter);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(now[i], 0.5 * (l[i] + l[3 + i]), 1e-9) << i;
    EXPECT_NEAR(q[i], 0.75 * l[i] + 0.25 * l[3 + i], 1e-9) << i;
  }
  EXPECT_GT(std::fabs(now[1] - before[1]), 1.0);
  // ... and the plane through it was rebuilt after it.
  double o[3], n[3];
  ASSERT_EQ(DPLANE_ask_point(FREC_ask_body_eid_p(plane), o), 0);
  ASSERT_EQ(DPLANE_ask_direction(FREC_ask_body_eid_p(plane), n), 0);
  const double d[3] = {now[0] - o[0], now[1] - o[1], now[2] - o[2]};
  EXPECT_NEAR(d[0] * n[0] + d[1] * n[1] + d[2] * n[2], 0.0, 1e-9);
}

}  // namespace
