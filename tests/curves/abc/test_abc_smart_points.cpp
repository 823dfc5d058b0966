// Associative curves over smart points: the parents listed by each point's
// definition, the points' expressions, transforms that move the
// definitions, and the smart objects plane inference makes.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "abc/abc_fixture.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/cmcp.h"
#include "featurebase/fmi.h"
#include "foundry/memory.h"
#include "kernel_fixtures.h"
#include "shapes/csystem.h"
#include "shapes/curve_entities.h"
#include "toolbox/ll.h"
#include "shapes/dirr.h"
#include "shapes/dirr_on_geometry.h"
#include "shapes/offset.h"
#include "shapes/point.h"
#include "shapes/scalar.h"
#include "vorn/ABC_feature_parms.h"

namespace abc_tests {
namespace {

// Builds smart points (points defined by curves, scalars, offsets, coordinate systems or surfaces)
// and checks how curve and point features treat those definitions. The helpers make geometry in
// the fixture's part, wrap a point or a two-point line in a feature record, and query that record
// through the FMI hooks, copying the returned arrays before freeing them. The tests then compare
// parent labels, expression names and moved coordinates. Edits to scalars and definitions reach
// the dependent geometry through UPDATE_do_update, so the tests run it before reading positions
// back. The last test goes the other way and looks at the smart objects that plane inference
// itself creates.
class AbcSmartPoints : public AbcPart {
 protected:
  void SetUp() override {
    // A fatal failure in the base set-up returns from here, so the method initialisation below
    // never runs on a half-built part.
    ASSERT_NO_FATAL_FAILURE(AbcPart::SetUp());
    ABC_init_method();
  }
  tag_t Segment(double x0, double y0, double x1, double y1) {
    const double ends[6] = {x0, y0, 0, x1, y1, 0};
    return LINE__create(part, 1, ends);
  }
  tag_t Scalar(double v) { return SCALAR_create_double(part, 1, v, 0); }
  // The parameter gets a scalar of its own rather than a bare number, which lets a test fetch it
  // from the point's definition later and edit it to slide the point along the curve.
  tag_t OnCurve(tag_t curve, double u) { return POINT_create_on_curve(part, 1, curve, Scalar(u)); }
  // The helper returns a value, so it can use EXPECT but not ASSERT: after a failed creation it
  // still carries on and looks up whatever eid it holds.
  Vorn::FEATURE_RECORD* PointFeature(tag_t point) {
    tag_t eid = 0;
    int error = 0;
    ABC_create_frec(point, &eid, &error);
    EXPECT_EQ(error, 0);
    return static_cast<Vorn::FEATURE_RECORD*>(CM_ask_object_of_eid(eid));
  }
  // The points go to slots 0 and 1, which later decides their order among the parents and the
  // Start and End expression names. The recipe must be marked associative and solved before the
  // feature is created from it.
  Vorn::FEATURE_RECORD* LineFeature(tag_t a, tag_t b) {
    RecipeHolder r(0, 0, xy);
    r.Add(ABC_CONSTR_POINT, a, 0);
    r.Add(ABC_CONSTR_POINT, b, 1);
    r->associative = true;
    EXPECT_EQ(ABC_get_solved_geom(r.recipe), 0);
    tag_t eid = 0;
    EXPECT_EQ(ABC_create_curve_and_frec(r.recipe, part, 1, nullptr, nullptr, &eid), 0);
    return static_cast<Vorn::FEATURE_RECORD*>(CM_ask_object_of_eid(eid));
  }
  // A copy of one parent entry that outlives the array it came from. The defaulted comparison
  // covers all four fields, so tests that don't care about the triple count set it to zero first.
  struct Listed {
    tag_t tag;
    std::string label;
    int triples;
    bool flag;
    bool operator==(const Listed&) const = default;
  };
  // Count starts at -1, so a hook that leaves it untouched gives an empty result, and the clamp
  // keeps a negative count away from the free call. The labels are copied into strings before the
  // array is released.
  static std::vector<Listed> Parents(Vorn::FEATURE_RECORD* record) {
    CMCP_parent_select_c* list = nullptr;
    int count = -1;
    EXPECT_EQ(FMI_invoke_ui_parents(record, &list, &count), 0);
    std::vector<Listed> out;
    for (int i = 0; i < count; ++i) out.push_back({list[i].tag, list[i].label, list[i].tripleCount, list[i].flag != 0});
    CMCP_free_cmcp_parent_select_array(list, count > 0 ? count : 0);
    return out;
  }
  // Reads the plane-constraint list, not the curve constraints. A position without an entry gives
  // 0, so a comparison with a real tag fails instead of crashing.
  static tag_t Entry(const CURVE_ABC_create_data_s* r, int i) {
    const auto* c = static_cast<const CURVE_ABC_constraint_s*>(LL_PTR_ask_nth(r->plane_data->constraints, i));
    return c ? c->object : 0;
  }
  // The caller owns both arrays and the name strings: each name is copied and then freed, and the
  // arrays go last. The expressions that the other array points to are left alone, as they belong
  // to the part.
  static std::vector<std::string> ExpressionNames(Vorn::FEATURE_RECORD* record) {
    Vorn::EXP_expression** exps = nullptr;
    char** names = nullptr;
    int count = 0;
    EXPECT_EQ(FMI_invoke_ask_exps_as_class(record, Vorn::ABC_feature_parms::ThisClassId, &exps, &names, &count), 0);
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(names[i]), SM_free(names[i]);
    SM_free(names);
    SM_free(exps);
    return out;
  }
};

TEST_F(AbcSmartPoints, APointFeatureListsItsParentsByItsDefinition) {
  const tag_t line = Segment(0, 0, 10, 0), other = Segment(5, -5, 5, 5);
  // Start angle, end angle, centre and radius: a half circle of radius 4 about the origin.
  const double values[6] = {0.0, M_PI, 0.0, 0.0, 0.0, 4.0};
  const double columns[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t arc = ARC__create(part, 1, values, columns);
  // The two segments cross at (5, 0, 0), so the help point sits exactly on the intersection
  // wanted.
  const double help[3] = {5, 0, 0};
  struct Case {
    tag_t point;
    std::vector<Listed> parents;
  };
  // The parameter picks the label: 0 and 1 are ends and 0.5 is the middle, while 0.5000001 already
  // counts as a general point on the curve. The match with the middle is therefore tighter than
  // 1e-7.
  const Case cases[] = {
      {OnCurve(line, 0.0), {{line, "Object for End Point", 0, false}}},
      {OnCurve(line, 1.0), {{line, "Object for End Point", 0, false}}},
      {OnCurve(line, 0.5), {{line, "Object for Mid Point", 0, false}}},
      {OnCurve(line, 0.5000001), {{line, "Object for Point on Curve", 0, false}}},
      {POINT_create_two_curves(part, 1, line, other, help),
       {{line, "First Object for Intersection Point", 0, false},
        {other, "Second Object for Intersection Point", 0, false}}},
      {POINT_create_on_arc_at_angle(part, 1, arc, Scalar(30)), {{arc, "Arc for Point on Arc at Angle", 7, false}}},
      {POINT_create_center_of_conic(part, 1, arc), {{arc, "Object for Center Point", 0, false}}},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.point, 0u);
    // Counts other than 7 become 0 here, so the arc case still fails if its count is wrong, and
    // another case fails if it wrongly reports 7.
    std::vector<Listed> got = Parents(PointFeature(c.point));
    for (Listed& e : got)
      if (e.triples != 7) e.triples = 0;  // only the arc's own filter is checked
    EXPECT_EQ(got, c.parents) << c.parents.front().label;
  }
  // An offset by a direction and distance: the base point and the line of
  // the direction.
  const tag_t base = Point(1, 2, 0);
  const tag_t along = DIRR_create_line(part, 1, line, false);
  const tag_t offset = OFFSET_create_dir_dist(part, 1, along, Scalar(3));
  const std::vector<Listed> got = Parents(PointFeature(POINT_create_offset(part, 1, base, offset)));
  // The direction's line must come last. The base point is checked when there is more than one
  // entry, so a list holding the line alone also passes.
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back().label, "Line for vector offset");
  if (got.size() > 1) { EXPECT_EQ(got.front().label, "Point to Offset"); }
}

TEST_F(AbcSmartPoints, ALineThroughSmartPointsListsTheirParentsFlagged) {
  const tag_t line = Segment(0, 0, 10, 0), other = Segment(0, 5, 10, 5);
  // Internal points (not shown in dialogs themselves) list their parents.
  const tag_t a = OnCurve(line, 0.5), b = OnCurve(other, 1.0);
  SO_set_internal(a, true);
  SO_set_internal(b, true);
  Vorn::FEATURE_RECORD* record = LineFeature(a, b);
  ASSERT_NE(ABC_ask_curve(record), 0u);
  // Same labels as for the point features, but with the flag set, because here the parents are
  // reached through the line's points. The order follows the slots: start point first, then end
  // point.
  const std::vector<Listed> expected = {{line, "Object for Mid Point", 0, true}, {other, "Object for End Point", 0, true}};
  std::vector<Listed> got = Parents(record);
  // Entries after the first two are not compared. The min keeps a shorter list short, so a missing
  // parent shows up as a mismatch and not as a padded blank entry.
  got.resize(std::min<size_t>(got.size(), 2));
  for (Listed& e : got) e.triples = 0;
  EXPECT_EQ(got, expected);
}

TEST_F(AbcSmartPoints, PointExpressionsAreListedUnderTheirPositions) {
  const tag_t line = Segment(0, 0, 10, 0);
  Vorn::EXP_expression* u = Exp("0.25");
  const tag_t su = SCALAR_create_exp(part, 1, OM_ask_object_tag(u), 0);
  const tag_t a = POINT_create_on_curve(part, 1, line, su);
  ASSERT_NE(a, 0u);
  Vorn::EXP_expression *x = Exp("1"), *y = Exp("7"), *z = Exp("0");
  const tag_t xyz[3] = {SCALAR_create_exp(part, 1, OM_ask_object_tag(x), 1),
                        SCALAR_create_exp(part, 1, OM_ask_object_tag(y), 1),
                        SCALAR_create_exp(part, 1, OM_ask_object_tag(z), 1)};
  const tag_t b = POINT_create_three_scalars(part, 1, xyz);
  ASSERT_NE(b, 0u);
  const std::vector<std::string> line_names = ExpressionNames(LineFeature(a, b));
  // One expression drives the start point's curve parameter and three drive the end point's
  // coordinates, 1 + 3 = 4.
  ASSERT_EQ(line_names.size(), 4u);
  // Searching backwards from position 0 can match nowhere but at the very start, so this is a
  // prefix test; whatever follows the prefix is left open.
  EXPECT_EQ(line_names[0].rfind("##01Start", 0), 0u) << line_names[0];
  for (int i = 1; i < 4; ++i) EXPECT_EQ(line_names[i].rfind("##01End", 0), 0u) << line_names[i];
  // A point feature lists its point's own expressions, unprefixed.
  const std::vector<std::string> point_names = ExpressionNames(PointFeature(b));
  EXPECT_EQ(point_names.size(), 3u);
}

TEST_F(AbcSmartPoints, ATransformMovesPointDefinitions) {
  // Rows of a 4 by 4 matrix with the translation in the last column: x + 10, y + 20. It is copied
  // into a writable array for the call, so the constant stays intact.
  const double shift[16] = {1, 0, 0, 10, 0, 1, 0, 20, 0, 0, 1, 0, 0, 0, 0, 1};
  double m[16];
  // Three scalars: one following an expression takes the formatted value,
  // a plain one the value.
  Vorn::EXP_expression* x = Exp("1");
  const tag_t xyz[3] = {SCALAR_create_exp(part, 1, OM_ask_object_tag(x), 1), Scalar(2), Scalar(3)};
  const tag_t p = POINT_create_three_scalars(part, 1, xyz);
  Vorn::FEATURE_RECORD* record = PointFeature(p);
  std::memcpy(m, shift, sizeof m);
  ASSERT_EQ(FMI_invoke_transform_geometry(true, record, m), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  // The move is written back into the expression itself, 1 + 10 = 11, so the coordinate goes on
  // following it instead of being cut loose.
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(x), 11.0);
  double c[3];
  ASSERT_EQ(ES_ask_coordinates_of_point(p, c), 0);
  const double moved[3] = {11, 22, 3};
  ExpectNear(c, moved, 3, 1e-9);
  // An offset point: its base moves, its offset takes the moved difference.
  const tag_t base3[3] = {Scalar(0), Scalar(0), Scalar(0)};
  const tag_t base = POINT_create_three_scalars(part, 1, base3);
  const tag_t delta[3] = {Scalar(1), Scalar(1), Scalar(0)};
  const tag_t offset = OFFSET_create_three_scalars(part, 1, delta);
  const tag_t q = POINT_create_offset(part, 1, base, offset);
  const double turn[16] = {0, -1, 0, 5, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // a quarter turn, then x + 5
  std::memcpy(m, turn, sizeof m);
  ASSERT_EQ(FMI_invoke_transform_geometry(true, PointFeature(q), m), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  ASSERT_EQ(ES_ask_coordinates_of_point(q, c), 0);
  // The point starts at (0, 0, 0) + (1, 1, 0). The turn maps (x, y) to (-y + 5, x), so (1, 1)
  // lands on (4, 1).
  const double turned[3] = {4, 1, 0};
  ExpectNear(c, turned, 3, 1e-9);
  double v[3];
  ASSERT_EQ(OFFSET_ask_offset(offset, v), 0);
  // An offset is a difference, so it takes the rotation without the translation: (1, 1) becomes
  // (-1, 1). The base moves to (5, 0), and 5 - 1 gives the x of 4 above.
  const double quarter[3] = {-1, 1, 0};
  ExpectNear(v, quarter, 3, 1e-9);
  // A point in a coordinate system turned with the flag goes plain; a
  // translation keeps it.
  const double o[3] = {0, 0, 0}, f[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t csys = CSYSTEM_create_doubles(part, 1, o, f);
  if (csys) {
    const tag_t local[3] = {Scalar(1), Scalar(0), Scalar(0)};
    const tag_t r = POINT_create_csys_3_scalars(part, 1, csys, local);
    ASSERT_NE(r, 0u);
    Vorn::FEATURE_RECORD* rr = PointFeature(r);
    std::memcpy(m, shift, sizeof m);
    ASSERT_EQ(FMI_invoke_transform_geometry(true, rr, m), 0);
    EXPECT_TRUE(SO_is_so(r));
    std::memcpy(m, turn, sizeof m);
    ASSERT_EQ(FMI_invoke_transform_geometry(true, rr, m), 0);
    EXPECT_FALSE(SO_is_so(r));
    // Plain now, it has no definition to move: its position is the
    // caller's to change.
    double before[3], after[3];
    ASSERT_EQ(ES_ask_coordinates_of_point(r, before), 0);
    std::memcpy(m, shift, sizeof m);
    // With either flag the call reports success and leaves the point where it was; the zero
    // tolerance demands identical coordinates.
    for (bool flag : {true, false}) {
      ASSERT_EQ(FMI_invoke_transform_geometry(flag, rr, m), 0);
      ASSERT_EQ(ES_ask_coordinates_of_point(r, after), 0);
      ExpectNear(after, before, 3, 0.0);
    }
  }
}

TEST_F(AbcSmartPoints, PlaneInferenceMakesSmartOffsetPointsAndDirectionsAtPoints) {
  // A line through a point on a straight curve: the plane runs through the
  // curve and a point beside it that follows the base point.
  const tag_t line = Segment(0, 0, 10, 0);
  const tag_t on = OnCurve(line, 0.3);
  // No plane is handed in, unlike the recipe in LineFeature, so the inference has to find one.
  RecipeHolder r(0, 0, 0);
  r.Add(ABC_CONSTR_POINT, on, 0);
  ASSERT_EQ(ABC_infer_plane(r.recipe, 0, 0), 0);
  ASSERT_EQ(LL_PTR_count(r->plane_data->constraints), 2);
  // The curve under the point is recorded in place of the point itself.
  EXPECT_EQ(Entry(r.recipe, 0), line);
  const tag_t beside = Entry(r.recipe, 1);
  ASSERT_TRUE(SO_is_subclass(beside, Vorn::POINT_offset_parmsClassId));
  double b0[3], b1[3];
  ES_ask_coordinates_of_point(beside, b0);
  // The cast relies on the point having been made by POINT_create_on_curve. Editing its own scalar
  // moves the base point, and the update carries the move on to the point beside it.
  ASSERT_EQ(SCALAR_set_double(static_cast<Vorn::POINT_on_curve_parms*>(SO_ask_parms(on))->parameter, 0.6), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  ES_ask_coordinates_of_point(beside, b1);
  // On a segment of length 10, going from 0.3 to 0.6 moves the base from x = 3 to x = 6, and the
  // point beside it has to move by the same 3.
  EXPECT_NEAR(b1[0] - b0[0], 3.0, 1e-9);
  // A point on a face: the plane is normal to the face there.
  const fixtures::KernelBody cylinder = fixtures::make_cylinder(10, 20);
  tag_t side = 0;
  ASSERT_EQ(ES_create_solid_entity(part, cylinder.face("side"), 2, &side), 0);
  const tag_t onFace = POINT_create_on_surf(part, 1, side, Scalar(0.0), Scalar(0.5));
  ASSERT_NE(onFace, 0u);
  RecipeHolder s(0, 0, 0);
  s.Add(ABC_CONSTR_POINT, onFace, 0);
  ASSERT_EQ(ABC_infer_plane(s.recipe, 0, 0), 0);
  ASSERT_EQ(LL_PTR_count(s->plane_data->constraints), 2);
  // Here the point itself stays as the first entry, in contrast to the point on a straight curve,
  // and the second entry is a direction instead of a point.
  EXPECT_EQ(Entry(s.recipe, 0), onFace);
  const tag_t normal = Entry(s.recipe, 1);
  EXPECT_EQ(DIRR_ask_on_surface_type(normal), DIRR_ON_SURF_normal);
}

}  // namespace
}  // namespace abc_tests
