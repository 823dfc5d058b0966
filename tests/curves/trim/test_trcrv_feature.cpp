// The trim curve and curve length features: creation and update against
// planes, points and curves for each region (ends and lengths in closed
// form), output tags kept over edits and updates, the family's methods,
// bad input and every kernel call of a creation failing in turn.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "curves/trim/trim_curves.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/rm.h"
#include "document/update.h"
#include "drafter/sketch.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/cmcp.h"
#include "featurebase/fmi.h"
#include "featurebase/profile.h"
#include "fixtures/curve_entity_fixtures.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/kernel_faults.h"
#include "fixtures/kernel_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "foundry/check.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "numerics/scale.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "shapes/multi_int_point_data.h"
#include "toolbox/toolbox.h"
#include "featurebase/references.h"
#include "featurebase/so_parents.h"
#include "shapes/dirr.h"
#include "vorn/DAXIS_CONSTR_PARMS.h"
#include "vorn/TRCRV_parms.h"

using Vorn::FEATURE_RECORD;
using Vorn::TRCRV_parms;

namespace trim_feature_tests {

constexpr double kPi = 3.141592653589793;

TRCRV_parms* ParmsOf(FEATURE_RECORD* r) { return static_cast<TRCRV_parms*>(FREC_ask_parms(r)); }

std::vector<tag_t> Outputs(FEATURE_RECORD* r, Vorn::OM::AttributeId a = TRCRV_parms::trim_output_stringAttId) {
  std::vector<tag_t> out;
  TRCRV_parms* p = ParmsOf(r);
  const int n = OM_vask_array_length(p, a);
  for (int i = 0; i < n; ++i) out.push_back(OM_ask_tag_elem(p, a, i));
  return out;
}

void Ends(tag_t curve, double a[3], double b[3]) {
  fixtures::curve_at(curve, 0.0, a);
  fixtures::curve_at(curve, 1.0, b);
}

class TrimFeature : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    TRCRV_init_method();
    TRCRV_init_trcrv_appl_data(&rec);
  }
  void TearDown() override {
    TRCRV_free_trcrv_appl_data(&rec);
    for (FEATURE_RECORD* f : features)
      if (f && TAG_ask_pointer_of_tag(f->GetTag())) CM_delete_frec(f);
    for (tag_t t : made)
      if (t && RM_is_entity(t)) UPDATE_log_entity_to_delete(t);
    UPDATE_do_delete_no_update();
    fixtures::MillimetrePart::TearDown();
  }
  tag_t Keep(tag_t t) {
    made.push_back(t);
    return t;
  }
  tag_t Line(double x0, double y0, double x1, double y1) {
    const double a[3] = {x0, y0, 0}, b[3] = {x1, y1, 0};
    return Keep(fixtures::line_entity(part, a, b));
  }
  tag_t Arc(double radius, double a0, double a1) {
    const double centre[3] = {0, 0, 0};
    return Keep(fixtures::arc_entity(part, centre, radius, a0, a1));
  }
  // A datum plane through the point with the unit normal along x or y.
  tag_t Plane(double x, double y, bool normal_x) {
    const double origin[3] = {x, y, 0};
    const double fx[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0}, fy[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0};
    const tag_t t = DPLANE_create_doubles(part, 1, origin, normal_x ? fx : fy);
    EXPECT_NE(t, 0u);
    return Keep(t);
  }
  void String(int which, std::initializer_list<tag_t> tags) {
    const std::vector<tag_t> v(tags);
    CMP_RT_replace_rm_entities(&rec.rt, which, static_cast<int>(v.size()), v.data(), nullptr);
  }
  int Create() {
    const int code = TRCRV_create_frec(&rec);
    if (code == 0) features.push_back(rec.frec);
    return code;
  }
  int Update(FEATURE_RECORD* f) {
    UPDATE_log_object_to_update(f);
    return UPDATE_do_update();
  }
  TRCRV_s rec;
  std::vector<FEATURE_RECORD*> features;
  std::vector<tag_t> made;
};

// A line from 0 to 100 along x or the quarter arc of radius 10 trimmed and
// extended against one or two bounds for each region; the ends and the
// total length of the outputs in closed form.
TEST_F(TrimFeature, RegionsAgainstOneAndTwoBounds) {
  enum Bound { kNone, kPlaneX, kPlaneY, kPoint, kCurve };
  struct Case {
    const char* name;
    bool arc;
    Bound b1;
    double v1;
    Bound b2;
    double v2;
    int extend_region, trim_region;
    int outputs;
    double start[2], end[2];  // of the first and the last output
    double length;
  };
  const double s60 = 10 * std::sin(kPi / 3), c60 = 5.0;
  const Case cases[] = {
      {"plane cuts, start removed", false, kPlaneX, 60, kNone, 0, 0, 0, 1, {60, 0}, {100, 0}, 40},
      {"plane cuts, end removed", false, kPlaneX, 60, kNone, 0, 0, 1, 1, {0, 0}, {60, 0}, 60},
      {"plane beyond the end extends", false, kPlaneX, 130, kNone, 0, 0, 0, 1, {0, 0}, {130, 0}, 130},
      {"plane before the start extends", false, kPlaneX, -30, kNone, 0, 0, 1, 1, {-30, 0}, {100, 0}, 130},
      {"point beside the line", false, kPoint, 50, kNone, 0, 0, 0, 1, {50, 0}, {100, 0}, 50},
      {"crossing line", false, kCurve, 40, kNone, 0, 0, 1, 1, {0, 0}, {40, 0}, 40},
      {"two planes keep between", false, kPlaneX, 20, kPlaneX, 70, 0, 0, 1, {20, 0}, {70, 0}, 50},
      {"two planes remove between", false, kPlaneX, 20, kPlaneX, 70, 0, 1, 2, {0, 0}, {100, 0}, 50},
      {"two planes outside extend both ends", false, kPlaneX, -20, kPlaneX, 130, 0, 0, 1, {-20, 0}, {130, 0}, 150},
      {"plane and point", false, kPlaneX, 10, kPoint, 90, 0, 0, 1, {10, 0}, {90, 0}, 80},
      {"arc cut, start removed", true, kPlaneX, 5, kNone, 0, 0, 0, 1, {c60, s60}, {0, 10}, 10 * kPi / 6},
      {"arc cut, end removed", true, kPlaneX, 5, kNone, 0, 0, 1, 1, {10, 0}, {c60, s60}, 10 * kPi / 3},
      {"arc grows back by angle", true, kPlaneY, -5, kNone, 0, 0, 1, 1, {s60, -5}, {0, 10}, 10 * 2 * kPi / 3},
      {"arc between two planes", true, kPlaneY, 5, kPlaneX, 5, 0, 0, 1, {s60, c60}, {c60, s60}, 10 * kPi / 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRCRV_free_trcrv_appl_data(&rec);
    TRCRV_init_trcrv_appl_data(&rec);
    const tag_t input = c.arc ? Arc(10, 0, kPi / 2) : Line(0, 0, 100, 0);
    String(TRCRV_STRING_to_trim, {input});
    auto bound = [&](Bound kind, double v, tag_t* object, int string) {
      if (kind == kPlaneX) *object = Plane(v, 0, true);
      if (kind == kPlaneY) *object = Plane(0, v, false);
      if (kind == kPoint) {
        const double p[3] = {v, 5, 0};
        ASSERT_EQ(ES_create_point(p, object), 0);
        Keep(*object);
      }
      if (kind == kCurve) String(string, {Line(v, -10, v, 10)});
    };
    bound(c.b1, c.v1, &rec.bound1_object, TRCRV_STRING_bound1);
    bound(c.b2, c.v2, &rec.bound2_object, TRCRV_STRING_bound2);
    rec.extend_region = c.extend_region;
    rec.trim_region = c.trim_region;
    rec.extension = TRCRV_EXT_natural;
    rec.distance_tol = 0.01;
    ASSERT_EQ(Create(), 0);
    const std::vector<tag_t> out = Outputs(rec.frec);
    ASSERT_EQ(static_cast<int>(out.size()), c.outputs);
    double a[3], b[3], e[3];
    Ends(out.front(), a, e);
    Ends(out.back(), e, b);
    EXPECT_NEAR(a[0], c.start[0], 1e-6);
    EXPECT_NEAR(a[1], c.start[1], 1e-6);
    EXPECT_NEAR(b[0], c.end[0], 1e-6);
    EXPECT_NEAR(b[1], c.end[1], 1e-6);
    EXPECT_NEAR(TRCRV_length(static_cast<int>(out.size()), out.data()), c.length, 1e-6);
    // The input stays as it was, shown dashed.
    int color = 0, font = 0, width = 0;
    ES_ask_display_atts(input, &color, &font, &width);
    EXPECT_EQ(font, 2);
    for (tag_t t : out) EXPECT_EQ(es_dcurve_ask_num_links(t), 1);
  }
}

// A line trimmed to a datum plane; the plane moves and the update follows
// it, the output keeping its tag.
TEST_F(TrimFeature, UpdateFollowsTheMovedPlaneAndKeepsTheTag) {
  String(TRCRV_STRING_to_trim, {Line(0, 0, 100, 0)});
  const tag_t plane = Plane(60, 0, true);
  rec.bound1_object = plane;
  ASSERT_EQ(Create(), 0);
  FEATURE_RECORD* f = rec.frec;
  EXPECT_STREQ(FREC_ask_type(f), "TRIM_CURVE");
  const std::vector<tag_t> first = Outputs(f);
  ASSERT_EQ(first.size(), 1u);
  // Past the line's end the trim grows the line up to the plane.
  const struct {
    double x, start, end;
  } moves[] = {{70, 70, 100}, {85, 85, 100}, {130, 0, 130}};
  for (const auto& m : moves) {
    const double x = m.x;
    SCOPED_TRACE(x);
    const double to[3] = {x, 0, 0};
    ASSERT_EQ(DPLANE_set_point(plane, to), 0);
    ASSERT_EQ(Update(f), 0);
    EXPECT_EQ(Outputs(f), first);
    double a[3], b[3];
    Ends(first[0], a, b);
    EXPECT_NEAR(a[0], m.start, 1e-6) << "start";
    EXPECT_NEAR(b[0], m.end, 1e-6) << "end";
    // The help point follows the trim location.
    double help[3];
    ASSERT_EQ(ES_ask_coordinates_of_point(ParmsOf(f)->bound1_int_point, help), 0);
    EXPECT_NEAR(help[0], x, 1e-6);
  }
}

// Curve length features: total and incremental at the start, the end and
// both ends; the length edited through the record keeps the output tag.
TEST_F(TrimFeature, CurveLengths) {
  struct Case {
    int length_mode, trim_region;
    const char* text;
    double start, end;
  } cases[] = {{1, 1, "150", 0, 150},  {1, 0, "80", 20, 100},   {2, 1, "-20", 0, 80},
               {2, 0, "30", -30, 100}, {1, 2, "140", -20, 120}, {2, 2, "len=-40", 20, 80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TRCRV_free_trcrv_appl_data(&rec);
    TRCRV_init_trcrv_appl_data(&rec);
    String(TRCRV_STRING_to_trim, {Line(0, 0, 100, 0)});
    rec.length_mode = c.length_mode;
    rec.trim_region = c.trim_region;
    std::snprintf(rec.arc_length_text, sizeof rec.arc_length_text, "%s", c.text);
    ASSERT_EQ(Create(), 0);
    const std::vector<tag_t> out = Outputs(rec.frec);
    ASSERT_FALSE(out.empty());
    double a[3], b[3], e[3];
    Ends(out.front(), a, e);
    Ends(out.back(), e, b);
    EXPECT_NEAR(a[0], c.start, 1e-6);
    EXPECT_NEAR(b[0], c.end, 1e-6);
    EXPECT_NE(ParmsOf(rec.frec)->arc_length, nullptr);
  }
  // An edit of the last one's text, "name=rhs", edits the expression to its
  // right-hand side; the update keeps the output's tag.
  FEATURE_RECORD* f = rec.frec;
  const std::vector<tag_t> before = Outputs(f);
  TRCRV_s edit;
  TRCRV_init_trcrv_appl_data(&edit);
  edit.frec = f;
  ASSERT_EQ(TRCRV_read_parms(ParmsOf(f), false, &edit, false), 0);
  std::snprintf(edit.arc_length_text, sizeof edit.arc_length_text, "%s", "len = -60");
  ASSERT_EQ(TRCRV_update_frec(&edit), 0);
  TRCRV_free_trcrv_appl_data(&edit);
  EXPECT_NEAR(EXP_ask_value_of_exp(static_cast<EXP_expression_t*>(ParmsOf(f)->arc_length)), -60, 1e-12);
  ASSERT_EQ(Update(f), 0);
  EXPECT_EQ(Outputs(f), before);
  double a[3], b[3];
  Ends(before[0], a, b);
  EXPECT_NEAR(a[0], 30, 1e-6);
  EXPECT_NEAR(b[0], 70, 1e-6);
}

// A 200-character length formula, longer than the record holds, is never
// written back cut: an edit of something else keeps it whole.
TEST_F(TrimFeature, LongLengthFormulaIsNotCut) {
  String(TRCRV_STRING_to_trim, {Line(0, 0, 100, 0)});
  rec.length_mode = 1;
  rec.trim_region = 1;
  std::snprintf(rec.arc_length_text, sizeof rec.arc_length_text, "%s", "120");
  ASSERT_EQ(Create(), 0);
  FEATURE_RECORD* f = rec.frec;
  auto* exp = static_cast<EXP_expression_t*>(ParmsOf(f)->arc_length);
  std::string formula = "150";
  while (formula.size() < 200) formula += "+0";
  ASSERT_EQ(EXP_edit_exp(CONTEXT_ask_work_part(), exp, formula.c_str()), 0);
  TRCRV_s edit;
  TRCRV_init_trcrv_appl_data(&edit);
  edit.frec = f;
  ASSERT_EQ(TRCRV_read_parms(ParmsOf(f), false, &edit, false), 0);
  EXPECT_EQ(std::strlen(edit.arc_length_text), 132u);
  edit.extension = TRCRV_EXT_linear;
  ASSERT_EQ(TRCRV_update_frec(&edit), 0);
  TRCRV_free_trcrv_appl_data(&edit);
  EXPECT_EQ(std::string(EXP_ask_exp_str_of_exp(exp)), formula);
  ASSERT_EQ(Update(f), 0);
  double a[3], b[3];
  Ends(Outputs(f)[0], a, b);
  EXPECT_NEAR(b[0], 150, 1e-6);
}

// Refused input gives its code and leaves nothing behind.
TEST_F(TrimFeature, BadInputLeavesThePartAsItWas) {
  const tag_t line = Line(0, 0, 100, 0);
  const tag_t plane = Plane(50, 0, true);
  const std::string before = fixtures::dump_all();
  struct Case {
    const char* name;
    std::vector<tag_t> string, bound1;
    tag_t object;
    int length_mode;
    const char* text;
    int code;
  } cases[] = {
      {"empty string to trim", {}, {}, plane, 0, "0.0", TRCRV_ERR_string_refused},
      {"no bound", {line}, {}, 0, 0, "0.0", TRCRV_ERR_no_bound},
      {"bound inside the string", {line}, {line}, 0, 0, "0.0", TRCRV_ERR_bound_in_string},
      {"a length that does not read", {line}, {}, 0, 1, "3 +* 4", EXP_ERR_syntax},
      {"a null tag in the string", {line, 0}, {}, plane, 0, "0.0", TRCRV_ERR_string_unusable},
      {"a null tag in the bound", {line}, {0}, 0, 0, "0.0", TRCRV_ERR_bound1_unusable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRCRV_free_trcrv_appl_data(&rec);
    TRCRV_init_trcrv_appl_data(&rec);
    CMP_RT_replace_rm_entities(&rec.rt, 0, static_cast<int>(c.string.size()), c.string.data(), nullptr);
    CMP_RT_replace_rm_entities(&rec.rt, 1, static_cast<int>(c.bound1.size()), c.bound1.data(), nullptr);
    rec.bound1_object = c.object;
    rec.length_mode = c.length_mode;
    std::snprintf(rec.arc_length_text, sizeof rec.arc_length_text, "%s", c.text);
    EXPECT_EQ(TRCRV_create_frec(&rec), c.code);
    EXPECT_EQ(rec.frec, nullptr);
    EXPECT_EQ(fixtures::dump_all(), before);
  }
  EXPECT_EQ(TRCRV_create_frec(nullptr), TRCRV_ERR_no_string);
  EXPECT_EQ(TRCRV_apply_parms(nullptr, nullptr, false, true), TRCRV_ERR_no_parms);
}

// Every kernel call of a creation failing in turn: the code comes back and
// the part and kernel are as before.
TEST_F(TrimFeature, KernelFaultsOfACreation) {
  String(TRCRV_STRING_to_trim, {Line(0, 0, 50, 0), Line(50, 0, 100, 0)});
  rec.bound1_object = Plane(130, 0, true);
  rec.extension = TRCRV_EXT_linear;
  const int failed = fixtures::fail_each_kernel_call([&] {
    const int code = TRCRV_create_frec(&rec);
    if (code == 0) features.push_back(rec.frec);
    return code;
  });
  EXPECT_GT(failed, 0);
  ASSERT_FALSE(features.empty());
  const std::vector<tag_t> out = Outputs(features.back());
  EXPECT_NEAR(TRCRV_length(static_cast<int>(out.size()), out.data()), 130, 1e-6);
}

// Every kernel call failing in turn while a feature is made along a vector
// against a skew bounding line (both projected), and against a face.
TEST_F(TrimFeature, KernelFaultsAlongAVectorAndAtAFace) {
  const double a[3] = {50, -10, 0}, b[3] = {70, 10, 20};
  const tag_t skew = Keep(fixtures::line_entity(part, a, b));
  const double s0[3] = {0, 0, 0}, s1[3] = {100, 0, 50};
  const tag_t climbing = Keep(fixtures::line_entity(part, s0, s1));
  String(TRCRV_STRING_to_trim, {climbing});
  String(TRCRV_STRING_bound1, {skew});
  rec.intersection_method = 1;
  rec.direction_kind = 1;
  rec.direction[2] = 1;
  EXPECT_GT(fixtures::fail_each_kernel_call([&] {
              const int code = TRCRV_create_frec(&rec);
              if (code == 0) features.push_back(rec.frec);
              return code;
            }),
            0);
  ASSERT_FALSE(features.empty());
  double p[3], q[3];
  Ends(Outputs(features.back())[0], p, q);
  EXPECT_NEAR(p[0], 60, 1e-6);

  const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  TRCRV_free_trcrv_appl_data(&rec);
  TRCRV_init_trcrv_appl_data(&rec);
  const double c0[3] = {50, 30, 60}, c1[3] = {50, 30, 100};
  String(TRCRV_STRING_to_trim, {Keep(fixtures::line_entity(part, c0, c1))});
  rec.bound1_object = OM_ask_object_tag(block.face("top"));
  EXPECT_GT(fixtures::fail_each_kernel_call([&] {
              const int code = TRCRV_create_frec(&rec);
              if (code == 0) features.push_back(rec.frec);
              return code;
            }),
            0);
  Ends(Outputs(features.back())[0], p, q);
  EXPECT_NEAR(p[2], 40, 1e-6);
}

// Bounding strings trimmed too: the string to trim and the bounding line
// both cut at their crossing; the bound is kept on its forward side.
TEST_F(TrimFeature, BoundingStringsTrimmed) {
  String(TRCRV_STRING_to_trim, {Line(0, 0, 100, 0)});
  String(TRCRV_STRING_bound1, {Line(40, -20, 40, 30)});
  rec.bound_trim = 1;
  ASSERT_EQ(Create(), 0);
  const std::vector<tag_t> out = Outputs(rec.frec), bound = Outputs(rec.frec, TRCRV_parms::output_bound1AttId);
  ASSERT_EQ(out.size(), 1u);
  ASSERT_EQ(bound.size(), 1u);
  double a[3], b[3];
  Ends(bound[0], a, b);
  EXPECT_NEAR(a[1], 0, 1e-6);
  EXPECT_NEAR(b[1], 30, 1e-6);
  EXPECT_TRUE(Outputs(rec.frec, TRCRV_parms::output_bound2AttId).empty());
  int n[3] = {0, 0, 0};
  tag_t* lists[3] = {nullptr, nullptr, nullptr};
  ASSERT_EQ(TRCRV_ask_dependents(rec.frec, ParmsOf(rec.frec), &n[0], &lists[0], &n[1], &lists[1], &n[2], &lists[2]),
            0);
  EXPECT_EQ(n[0], 0) << "no sketch outputs";
  EXPECT_EQ(n[1], 1);
  EXPECT_EQ(n[2], 0);
  for (tag_t* l : lists) SM_free(l);
}

// The methods: name, children, check, fix-up, part conversion, transform
// and deletion.
TEST_F(TrimFeature, Methods) {
  String(TRCRV_STRING_to_trim, {Line(0, 0, 100, 0)});
  rec.length_mode = 1;
  rec.trim_region = 1;
  std::snprintf(rec.arc_length_text, sizeof rec.arc_length_text, "%s", "150");
  ASSERT_EQ(Create(), 0);
  FEATURE_RECORD* f = rec.frec;
  char* name = nullptr;
  ASSERT_EQ(FMI_invoke_ask_name(f, &name), 0);
  EXPECT_STREQ(name, "CURVE_LENGTH");
  SM_free(name);
  const std::vector<tag_t> out = Outputs(f);
  ASSERT_EQ(out.size(), 1u);

  Vorn::OM::Set* children = nullptr;
  ASSERT_EQ(FMI_invoke_ask_rm_children(f, &children), 0);
  EXPECT_TRUE(OM_is_member_of_set(children, out[0]));
  OM_delete_object(children);

  Vorn::EXP_expression** exps = nullptr;
  char** names = nullptr;
  int count = 0;
  ASSERT_EQ(FMI_invoke_ask_exps_as_class(f, TRCRV_parms::ThisClassId, &exps, &names, &count), 0);
  ASSERT_EQ(count, 1);
  EXPECT_STREQ(names[0], "Arc Length");
  SM_free(names[0]);
  SM_free(names);
  SM_free(exps);

  // A null output fails the check with 5; the fix-up drops it.
  Vorn::OM::OM_check_control_s control;
  EXPECT_EQ(FMI_invoke_check(f, &control), 0);
  OM_set_array_length(ParmsOf(f), TRCRV_parms::trim_output_stringAttId, 2);
  EXPECT_EQ(FMI_invoke_check(f, &control), 5);
  ASSERT_EQ(control.messages.size(), 1u);
  EXPECT_NE(control.messages[0].text.find("does not have a valid curve in trim output string"), std::string::npos);
  EXPECT_EQ(FMI_invoke_fix_corruption(f), 0);
  EXPECT_EQ(Outputs(f), out);

  FREC_set_type(f, "TRIM_CURVE");
  EXPECT_EQ(FMI_invoke_part_convert(f, 2049), 0);
  EXPECT_STREQ(FREC_ask_type(f), "TRIM_CURVE");
  EXPECT_EQ(FMI_invoke_part_convert(f, 2048), 0);
  EXPECT_STREQ(FREC_ask_type(f), "CURVE_LENGTH");

  // A uniform scale doubles the length; a non-uniform one removes the
  // parameters and warns.
  double uniform[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
  EXPECT_EQ(FMI_invoke_transform_geometry(false, f, uniform), 0);
  EXPECT_NEAR(EXP_ask_value_of_exp(static_cast<EXP_expression_t*>(ParmsOf(f)->arc_length)), 300, 1e-9);
  TBX_TEST_reset();
  double stretch[16] = {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_EQ(FMI_invoke_transform_geometry(false, f, stretch), -1);
  bool warned = false;
  for (const auto& call : TBX_TEST_ask_calls())
    warned = warned || call.text.find("Parametric Curve") != std::string::npos;
  EXPECT_TRUE(warned);
  EXPECT_EQ(es_dcurve_ask_num_links(out[0]), 0) << "the output is a plain curve now";
  EXPECT_EQ(ParmsOf(f)->string_to_trim, nullptr);
}

// Deleting the feature unlinks and deletes its outputs; the input stays.
TEST_F(TrimFeature, DeletionTakesTheOutputs) {
  const tag_t line = Line(0, 0, 100, 0);
  String(TRCRV_STRING_to_trim, {line});
  rec.bound1_object = Plane(60, 0, true);
  ASSERT_EQ(Create(), 0);
  const std::vector<tag_t> out = Outputs(rec.frec);
  ASSERT_EQ(FMI_invoke_delete(rec.frec), 0);
  UPDATE_do_delete_no_update();
  EXPECT_FALSE(RM_is_entity(out[0]) && RM_ask_alive_state(out[0]));
  EXPECT_TRUE(RM_is_entity(line));
  EXPECT_TRUE(Outputs(rec.frec).empty());
}

// Trimmed curves without a feature, for each input action: the input left,
// blanked, deleted or trimmed in place under its tag.
TEST_F(TrimFeature, NonAssociativeCurves) {
  struct Case {
    int action;
    bool input_alive, input_blanked;
    double input_start;  // x at the input's start afterwards
  } cases[] = {{0, true, false, 0}, {1, true, true, 0}, {2, false, false, 0}, {3, true, false, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    TRCRV_free_trcrv_appl_data(&rec);
    TRCRV_init_trcrv_appl_data(&rec);
    const tag_t line = Line(0, 0, 100, 0);
    String(TRCRV_STRING_to_trim, {line});
    rec.bound1_object = Plane(60, 0, true);
    rec.input_action = c.action;
    ASSERT_EQ(TRCRV_create_non_assoc_curves(&rec), 0);
    UPDATE_do_delete_no_update();
    EXPECT_EQ(RM_is_entity(line) && !RM_ask_sleep_state(line), c.input_alive);
    if (!c.input_alive) continue;
    EXPECT_EQ(ES_is_blanked(line) != 0, c.input_blanked);
    double a[3], b[3];
    Ends(line, a, b);
    EXPECT_NEAR(a[0], c.input_start, 1e-6);
    EXPECT_NEAR(b[0], 100, 1e-6);
    EXPECT_EQ(es_dcurve_ask_num_links(line), 0);
  }
  // Bounds trimmed in place too: the string and the bounding line meet.
  TRCRV_free_trcrv_appl_data(&rec);
  TRCRV_init_trcrv_appl_data(&rec);
  const tag_t line = Line(0, 0, 100, 0), bound = Line(40, -20, 40, 30);
  String(TRCRV_STRING_to_trim, {line});
  String(TRCRV_STRING_bound1, {bound});
  rec.bound_trim = 1;
  rec.input_action = 3;
  ASSERT_EQ(TRCRV_create_non_assoc_curves(&rec), 0);
  double a[3], b[3];
  Ends(line, a, b);
  EXPECT_NEAR(a[0], 40, 1e-6);
  Ends(bound, a, b);
  EXPECT_NEAR(a[1], 0, 1e-6);
  EXPECT_NEAR(b[1], 30, 1e-6);
  EXPECT_EQ(rec.bound1_point_owned, 0) << "the flags the operation set are cleared";
}

// A bounding arc crossing the line twice, the help point near the second
// crossing: the feature keeps both crossings and the one it used, and its
// updates go on using it.
TEST_F(TrimFeature, PointDataRemembersTheCrossing) {
  String(TRCRV_STRING_to_trim, {Line(0, 0, 100, 0)});
  const double centre[3] = {50, -10, 0};
  const tag_t arc = Keep(fixtures::arc_entity(part, centre, 20, 0, kPi));
  String(TRCRV_STRING_bound1, {arc});
  rec.has_bound1_help_point = 1;
  rec.bound1_help_point[0] = 70;
  ASSERT_EQ(Create(), 0);
  const double x = 50 + std::sqrt(300.0);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    if (pass == 1) {
      ASSERT_EQ(Update(rec.frec), 0);
    }
    auto* data = static_cast<Vorn::ModlUtils::MultiIntPointData*>(ParmsOf(rec.frec)->m_bound1IntPointData);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Count(), 2);
    double used[3];
    ASSERT_TRUE(data->AskIntersectionPoint(used));
    EXPECT_NEAR(used[0], x, 1e-6);
    double a[3], b[3];
    Ends(Outputs(rec.frec)[0], a, b);
    EXPECT_NEAR(a[0], x, 1e-6);
  }
}

// What the sketch trim operation was handed.
struct SketchCall {
  int calls = 0, bounds = 0, extension = -1;
  TRCRV_sketch_object_t curve{}, bound1{}, bound2{};
  double bound1_ends[6] = {0, 0, 0, 0, 0, 0};
  int bound1_type = 0;
};
SketchCall g_sketch_call;

void RecordSketchTrim(const TRCRV_sketch_object_t* curve, int bounds, const TRCRV_sketch_object_t* bound1,
                      const TRCRV_sketch_object_t* bound2, int, int extension, tag_t* new1, tag_t* new2, int* code) {
  SketchCall& c = g_sketch_call;
  ++c.calls;
  c.bounds = bounds;
  c.extension = extension;
  c.curve = *curve;
  c.bound1 = *bound1;
  c.bound2 = *bound2;
  c.bound1_type = RM_ask_entity_type(bound1->tag);
  if (c.bound1_type == RM_type_line) ES_ask_coordinates_of_line(bound1->tag, c.bound1_ends);
  *new1 = TRCRV_curve_copy(curve->tag);
  *new2 = 0;
  *code = 0;
}

// The one-shot trim of a sketch curve: the bounds handed on as geometry and
// the region point chosen; the constraint services find no constraint.
TEST_F(TrimFeature, SketchCurveTrimAndConstraints) {
  struct Case {
    const char* what;
    int bound;  // 1 datum plane, 2 datum axis, 3 two crossing lines
    int trim_region;
    double region[3];
    int bound1_type;
  } cases[] = {
      {"datum plane, start", 1, 0, {0, 0, 0}, RM_type_plane},
      {"datum axis, end", 2, 1, {100, 0, 0}, RM_type_line},
      {"two lines, between", 3, 1, {45, 0, 0}, RM_type_line},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TRCRV_free_trcrv_appl_data(&rec);
    TRCRV_init_trcrv_appl_data(&rec);
    g_sketch_call = SketchCall{};
    String(TRCRV_STRING_to_trim, {Line(0, 0, 100, 0)});
    if (c.bound == 1) rec.bound1_object = Plane(60, 0, true);
    if (c.bound == 2) {
      const double a[3] = {60, -10, 0}, b[3] = {60, 10, 0};
      rec.bound1_object = Keep(DAXIS_create_doubles(part, 1, a, b));
    }
    if (c.bound == 3) {
      String(TRCRV_STRING_bound1, {Line(30, -10, 30, 10)});
      String(TRCRV_STRING_bound2, {Line(60, -10, 60, 10)});
    }
    rec.trim_region = c.trim_region;
    rec.extension = TRCRV_EXT_linear;
    rec.sketch_trim_fn = RecordSketchTrim;
    ASSERT_EQ(TRCRV_create_sketch_curves(&rec), 0);
    ASSERT_EQ(g_sketch_call.calls, 1);
    EXPECT_EQ(g_sketch_call.bounds, c.bound == 3 ? 2 : 1);
    EXPECT_EQ(g_sketch_call.extension, TRCRV_EXT_linear);
    EXPECT_EQ(g_sketch_call.bound1_type, c.bound1_type);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(g_sketch_call.curve.point[k], c.region[k], 1e-6) << k;
    if (c.bound == 2) {
      EXPECT_NEAR(g_sketch_call.bound1_ends[0], 60, 1e-9);
      EXPECT_NEAR(g_sketch_call.bound1_ends[4] - g_sketch_call.bound1_ends[1], pxsfac[1], 1e-9)
          << "a line of the modelling length scale along the axis";
    }
    ASSERT_EQ(rec.num_result_curves, 1);
    Keep(rec.result_curves[0]);
    // The temporary bound geometry goes.
    if (c.bound != 3) {
      EXPECT_TRUE(!RM_is_entity(g_sketch_call.bound1.tag) || RM_ask_sleep_state(g_sketch_call.bound1.tag));
    }
  }
  // Refusals.
  TRCRV_free_trcrv_appl_data(&rec);
  TRCRV_init_trcrv_appl_data(&rec);
  String(TRCRV_STRING_to_trim, {Line(0, 0, 50, 0), Line(50, 0, 100, 0)});
  rec.bound1_object = Plane(60, 0, true);
  rec.sketch_trim_fn = RecordSketchTrim;
  EXPECT_EQ(TRCRV_create_sketch_curves(&rec), 671317);
  TRCRV_free_trcrv_appl_data(&rec);
  TRCRV_init_trcrv_appl_data(&rec);
  String(TRCRV_STRING_to_trim, {Line(0, 0, 100, 0)});
  String(TRCRV_STRING_bound1, {Line(30, -10, 30, 0), Line(30, 0, 30, 10)});
  rec.bound_trim = 1;
  EXPECT_EQ(TRCRV_create_sketch_curves(&rec), 671318);
  // Without an active sketch no trim constraint is made.
  EXPECT_EQ(TRCRV_create_sketch_parms(&rec, true), SKET_ERR_no_active_sketch);
  EXPECT_EQ(TRCRV_ask_trim_con_of_curve(Line(0, 0, 1, 0)), 0u);
  EXPECT_EQ(TRCRV_ask_dummy_spline_of_trim(0), 0u);
  int n = 5;
  tag_t* curves = reinterpret_cast<tag_t*>(&n);
  TRCRV_ask_cached_curves(0, &n, &curves);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(curves, nullptr);
}

// Parents, the user-interface parents, a copy (which makes its own outputs)
// and a parent's deletion, which takes the feature and its outputs.
TEST_F(TrimFeature, ParentsCopiesAndDeletedParents) {
  const tag_t line = Line(0, 0, 100, 0), plane = Plane(60, 0, true);
  String(TRCRV_STRING_to_trim, {line});
  rec.bound1_object = plane;
  ASSERT_EQ(Create(), 0);
  FEATURE_RECORD* f = rec.frec;
  const std::vector<tag_t> out = Outputs(f);
  Vorn::TagSetHolder parents;
  ASSERT_EQ(FMI_invoke_ask_parents(f, 0, parents.get()), 0);
  EXPECT_TRUE(OM_is_member_of_set(parents.get(), plane));
  EXPECT_TRUE(OM_is_member_of_set(parents.get(), line));

  CMCP_parent_select_c* ui = nullptr;
  int n = 0;
  ASSERT_EQ(FMI_invoke_ui_parents(f, &ui, &n), 0);
  EXPECT_GT(n, 0);
  CMCP_free_cmcp_parent_select_array(ui, n);

  Vorn::CMCP_closure closure;
  FEATURE_RECORD* copy = nullptr;
  ASSERT_EQ(CMCP_copy_feature(f, &closure, &copy), 0);
  features.push_back(copy);
  EXPECT_TRUE(Outputs(copy).empty()) << "the source's outputs stay the source's";
  EXPECT_NE(ParmsOf(copy)->string_to_trim, nullptr);
  EXPECT_EQ(ParmsOf(copy)->bound1_object, plane);

  Vorn::TagSetHolder deleted;
  OM_insert_into_tag_set(deleted.get(), plane);
  ASSERT_EQ(FMI_invoke_process_delete_links(f, true, deleted.get()), 0);
  EXPECT_TRUE(OM_is_member_of_set(deleted.get(), f->GetTag()));
  EXPECT_TRUE(Outputs(f).empty());
  UPDATE_do_delete_no_update();
  EXPECT_FALSE(RM_is_entity(out[0]) && RM_ask_alive_state(out[0]));
}

// The services the feature's writing leans on: a length text split at its
// assignment, the snapshots of a run-time record's edges with their curve
// tolerance, and a smart direction's terminal feature.
TEST_F(TrimFeature, ServicesOfTheWriting) {
  struct Split {
    const char* text;
    const char* name;
    const char* rhs;
  } splits[] = {{"len=5", "len", "5"},       {" a = b + 1 ", "a", "b + 1"}, {"5", "", "5"},
                {"a==b", "", "a==b"},       {"2*x=3", "", "2*x=3"},       {"=4", "", "=4"}};
  for (const Split& c : splits) {
    SCOPED_TRACE(c.text);
    char *name = nullptr, *rhs = nullptr;
    ASSERT_EQ(EXP_dissect_assignment(c.text, &name, &rhs), 0);
    EXPECT_STREQ(name, c.name);
    EXPECT_STREQ(rhs, c.rhs);
    SM_free(name);
    SM_free(rhs);
  }
  char* name = nullptr;
  EXPECT_NE(EXP_dissect_assignment(nullptr, &name, &name), 0);

  // A string of one block edge: its snapshot for a feature is made once.
  const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  Vorn::FEATURE_RECORD* holder = nullptr;
  ASSERT_EQ(CM_create_frec(TRCRV_parms::ThisClassId, &holder), 0);
  features.push_back(holder);
  Vorn::EDGE_REFERENCE* edge = block.edges.begin()->second;
  String(TRCRV_STRING_to_trim, {OM_ask_object_tag(edge)});
  EXPECT_EQ(EREF_find_curve_snapshot(edge, holder), 0u);
  ASSERT_EQ(CMP_RT_add_snapshot_to_profile(&rec.rt, nullptr, holder), 0);
  const tag_t snapshot = EREF_find_curve_snapshot(edge, holder);
  EXPECT_NE(snapshot, 0u);
  EXPECT_EQ(rec.rt.snapshot, 1);
  ASSERT_EQ(CMP_RT_add_snapshot_to_profile(&rec.rt, nullptr, holder), 0);
  EXPECT_EQ(EREF_find_curve_snapshot(edge, holder), snapshot) << "kept, not made again";
  EXPECT_GT(EREF_snapshot_ask_curve_tol(holder), 0.0);

  // A direction along a datum axis hangs on the axis's feature.
  const double a[3] = {0, 0, 0}, b[3] = {0, 0, 10};
  Vorn::FEATURE_RECORD* axis = fixtures::datum_axis_record(Vorn::DAXIS_CONSTR_PARMS::ThisClassId, "DATUM_AXIS", a, b);
  ASSERT_NE(axis, nullptr);
  features.push_back(axis);
  const tag_t direction = Keep(DIRR_create_line(0, 1, FREC_ask_body_eid_p(axis), false));
  ASSERT_NE(direction, 0u);
  EXPECT_EQ(SO_ask_terminal_frec(direction, part), axis);
  EXPECT_EQ(SO_ask_terminal_frec(Line(0, 0, 1, 0), part), nullptr) << "no smart object";
}

}  // namespace trim_feature_tests
