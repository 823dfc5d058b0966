// Curve length: chains extended or trimmed by increments or to a total, at
// either end or both, naturally, linearly or circularly; the settings
// checks and their codes; the feature's creation, update, failures and its
// read-back in a fresh process.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "curve_entity_fixtures.h"
#include "curves/derived/length/curve_length.h"
#include "curves/trim/trim_curves.h"
#include "datum_fixtures.h"
#include "feature_fixtures.h"
#include "docshape/section.h"
#include "docutil/crvanl_record.h"
#include "document/es.h"
#include "document/es_curves.h"
#include "document/exp.h"
#include "document/rm.h"
#include "document/shortest_path_services.h"
#include "document/sketch.h"
#include "drafter/sketches.h"
#include "document/update.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/cmcp.h"
#include "featurebase/fmi.h"
#include "featurebase/fmi_introspect.h"
#include "featurebase/references.h"
#include "featurebase/track_label.h"
#include "foundry/error_kit.h"
#include "foundry/file.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "kernel_faults.h"
#include "numerics/numeric_mode.h"
#include "kernel_fixtures.h"
#include "part_file_bytes.h"
#include "reckon/curve.h"
#include "vector_checks.h"
#include "visual/display.h"
#include "vorn/CURVELENGTH_parms.h"

namespace {

using fixtures::arc_entity;
using fixtures::bezier_entity;
using fixtures::curve_at;
using fixtures::curve_length;
using fixtures::line_entity;

constexpr double kPi = 3.141592653589793;

class CurveLength : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    CURVELENGTH_init_method();
  }

  tag_t Section(std::initializer_list<tag_t> curves) {
    Vorn::SC_section* section = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
    EXPECT_NE(section, nullptr);
    for (tag_t c : curves) EXPECT_EQ(SC_section_add_input(section, c), 0);
    return section ? section->GetTag() : 0;
  }

  tag_t Line(double x0, double y0, double x1, double y1) {
    const double a[3] = {x0, y0, 0}, b[3] = {x1, y1, 0};
    return line_entity(part, a, b);
  }

  // Increments at both ends, or a total at a side.
  CURVELENGTH_s Increments(tag_t section, const char* start, const char* end, int side = 3, int direction = 0) {
    CURVELENGTH_s d{};
    d.section = section;
    d.extension_side = side;
    d.extension_method = CURVELENGTH_increments;
    d.extension_direction = direction;
    d.start_length = start ? Exp(start) : nullptr;
    d.end_length = end ? Exp(end) : nullptr;
    d.distance_tol = 0.01;
    return d;
  }
  CURVELENGTH_s Total(tag_t section, const char* total, int side, int direction = 0) {
    CURVELENGTH_s d{};
    d.section = section;
    d.extension_side = side;
    d.extension_method = CURVELENGTH_total;
    d.extension_direction = direction;
    d.total_length = Exp(total);
    d.distance_tol = 0.01;
    return d;
  }

  // A feature extending the line to a total of 150 at its end: the record
  // in d, its parameters, and its output.
  Vorn::CURVELENGTH_parms* Extended(tag_t line, CURVELENGTH_s* d, tag_t* output) {
    *d = Total(Section({line}), "150", 2);
    EXPECT_EQ(CURVELENGTH_create_frec(d), 0);
    auto* p = d->frec ? static_cast<Vorn::CURVELENGTH_parms*>(FREC_ask_parms(d->frec)) : nullptr;
    *output = p ? CURVELENGTH_get_target_entity_from_curve_track_label_table(p, line) : 0;
    return p;
  }

  // The copies of a run, freed here.
  // The copies go with it.
  struct Result {
    int code = -1;
    std::vector<tag_t> curves;
    Result() = default;
    Result(Result&& other) noexcept : code(other.code), curves(std::move(other.curves)) { other.curves.clear(); }
    ~Result() {
      for (tag_t t : curves)
        if (t) UPDATE_log_entity_to_delete(t);
    }
  };
  Result Run(const CURVELENGTH_s& d) {
    Result r;
    int n = 0;
    tag_t* out = nullptr;
    r.code = CURVELENGTH_trim_at_curve_length(&d, &n, &out);
    r.curves.assign(out, out + n);
    SM_free(out);
    return r;
  }
};

// The line of 100 along x, by side, method and change: the copy's ends and
// length in closed form; the input stays.
TEST_F(CurveLength, ALineBySideMethodAndChange) {
  struct Case {
    const char* what;
    int method, side;
    const char *start, *end, *total;
    double x0, x1;
  } cases[] = {
      {"symmetric increments", CURVELENGTH_increments, 3, "25", "25", nullptr, -25, 125},
      {"increments at both ends, none side", CURVELENGTH_increments, 0, "10", "20", nullptr, -10, 120},
      {"no change", CURVELENGTH_increments, 0, "0", "0", nullptr, 0, 100},
      {"a negative start increment trims", CURVELENGTH_increments, 0, "-30", "0", nullptr, 30, 100},
      {"a longer end than start: both", CURVELENGTH_increments, 0, "-10", "40", nullptr, 10, 140},
      {"total at the start", CURVELENGTH_total, 1, nullptr, nullptr, "150", -50, 100},
      {"total at the end", CURVELENGTH_total, 2, nullptr, nullptr, "150", 0, 150},
      {"total symmetric and shorter", CURVELENGTH_total, 3, nullptr, nullptr, "60", 20, 80},
      {"total equal to the length", CURVELENGTH_total, 2, nullptr, nullptr, "100", 0, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const tag_t line = Line(0, 0, 100, 0);
    const tag_t section = Section({line});
    const CURVELENGTH_s d = c.method == CURVELENGTH_total ? Total(section, c.total, c.side)
                                                          : Increments(section, c.start, c.end, c.side);
    const Result r = Run(d);
    ASSERT_EQ(r.code, 0);
    ASSERT_EQ(r.curves.size(), 1u);
    ASSERT_NE(r.curves[0], 0u);
    ASSERT_NE(r.curves[0], line);
    double ends[6];
    ASSERT_EQ(ES_ask_coordinates_of_line(r.curves[0], ends), 0);
    EXPECT_VEC_NEAR(ends, (std::array<double, 3>{c.x0, 0, 0}), 1e-6);
    EXPECT_VEC_NEAR(ends + 3, (std::array<double, 3>{c.x1, 0, 0}), 1e-6);
    EXPECT_NEAR(curve_length(line), 100, 1e-12);
  }
}

// Settings and inputs that are refused, each with its code, in the check
// order; nothing is made.
TEST_F(CurveLength, RefusedSettingsAndTheirCodes) {
  const tag_t line = Line(0, 0, 100, 0);
  const tag_t section = Section({line});
  struct Case {
    const char* what;
    int side, method, direction, option;
    int code;
  } cases[] = {
      {"side above 3", 4, 0, 0, 0, CURVELENGTH_ERR_bad_side},
      {"method above 1", 3, 2, 0, 0, CURVELENGTH_ERR_bad_method},
      {"direction above 2", 3, 0, 3, 0, CURVELENGTH_ERR_bad_direction},
      {"input option above 3", 3, 0, 0, 4, CURVELENGTH_ERR_bad_input_option},
      {"increments at the start only", 1, 0, 0, 0, CURVELENGTH_ERR_bad_side},
      {"increments at the end only", 2, 0, 0, 0, CURVELENGTH_ERR_bad_side},
      {"a total at no side", 0, 1, 0, 0, CURVELENGTH_ERR_bad_side},
      {"the side before the method", 5, 7, 9, 9, CURVELENGTH_ERR_bad_side},
      {"the method before the direction", 3, 7, 9, 9, CURVELENGTH_ERR_bad_method},
      {"the direction before the option", 3, 0, 9, 9, CURVELENGTH_ERR_bad_direction},
      {"the option before the side against the method", 1, 0, 0, 9, CURVELENGTH_ERR_bad_input_option},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CURVELENGTH_s d = Increments(section, "5", "5");
    d.extension_side = c.side;
    d.extension_method = c.method;
    d.extension_direction = c.direction;
    d.input_curve_option = c.option;
    d.total_length = d.start_length;
    EXPECT_EQ(CURVELENGTH_validate_appl_data(&d), c.code);
    const Result r = Run(d);
    EXPECT_EQ(r.code, c.code);
    EXPECT_TRUE(r.curves.empty());
  }
  // A result shorter than the tolerance.
  EXPECT_EQ(Run(Total(section, "0.001", 2)).code, CURVELENGTH_ERR_too_short);
  EXPECT_EQ(Run(Increments(section, "-60", "-40")).code, CURVELENGTH_ERR_too_short);
  // Two strings; no string.
  const tag_t apart = Section({line, Line(0, 50, 100, 50)});
  EXPECT_EQ(Run(Increments(apart, "5", "5")).code, CURVELENGTH_ERR_many_strings);
  EXPECT_EQ(Run(Increments(Section({}), "5", "5")).code, CURVELENGTH_ERR_no_curve);
  EXPECT_EQ(Run(Increments(0, "5", "5")).code, CURVELENGTH_ERR_no_curve);
}

// A quarter arc of radius 10 from (10, 0) to (0, 10), its end extended by
// 5 pi (another quarter turn's length) in each direction.
TEST_F(CurveLength, DirectionsAtACurvedEnd) {
  const double centre[3] = {0, 0, 0};
  struct Case {
    const char* what;
    int direction;
    double end[3];
  } cases[] = {
      // Round the circle to (-10, 0).
      {"natural: round its circle", CURVELENGTH_natural, {-10, 0, 0}},
      // Straight on along -x from (0, 10).
      {"linear: a tangent line", CURVELENGTH_linear, {-5 * kPi, 10, 0}},
      // An arc's osculating circle is its own: the circular request goes naturally.
      {"circular on an arc: natural", CURVELENGTH_circular, {-10, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const tag_t arc = arc_entity(part, centre, 10, 0, kPi / 2);
    const Result r = Run(Total(Section({arc}), "31.415926535897931", 2, c.direction));
    ASSERT_EQ(r.code, 0);
    int live = 0;
    for (tag_t t : r.curves) live += t != 0;
    ASSERT_EQ(live, 1);
    EXPECT_NEAR(TRCRV_length(static_cast<int>(r.curves.size()), r.curves.data()), 10 * kPi, 1e-6);
    double p[3];
    curve_at(r.curves[0], 1.0, p);
    EXPECT_VEC_NEAR(p, c.end, 1e-5);
  }
}

// A circular request at a straight end goes naturally; at a curved spline
// end the extension follows the end's osculating circle.
TEST_F(CurveLength, CircularExtensions) {
  {
    SCOPED_TRACE("a straight end");
    const Result r = Run(Total(Section({Line(0, 0, 100, 0)}), "150", 2, CURVELENGTH_circular));
    ASSERT_EQ(r.code, 0);
    double p[3];
    curve_at(r.curves[0], 1.0, p);
    EXPECT_VEC_NEAR(p, (std::array<double, 3>{150, 0, 0}), 1e-6);
  }
  SCOPED_TRACE("a spline end");
  const tag_t spline = bezier_entity({{0, 0, 0}, {30, 20, 0}, {60, 20, 0}, {90, 0, 0}});
  // The osculating circle at the end, from the curve's derivatives.
  const Vorn::CurveRecord c(evcrvu(spline));
  double lim[2], d[9];
  ASSERT_EQ(evcrvp(c.get(), lim), 0);
  ASSERT_EQ(evcrve(c.get(), 2, lim[1], d), 0);
  const double speed = std::hypot(d[3], d[4]);
  const double kappa = std::fabs(d[3] * d[7] - d[4] * d[6]) / (speed * speed * speed);
  const double r = 1 / kappa;
  // The normal points to the centre, on the inside of the bend (here -y).
  const double nx = d[4] / speed, ny = -d[3] / speed;
  const double centre[2] = {d[0] + r * nx, d[1] + r * ny};
  const double length = curve_length(spline);
  const Result out = Run(Total(Section({spline}), std::to_string(length + 10).c_str(), 2, CURVELENGTH_circular));
  ASSERT_EQ(out.code, 0);
  EXPECT_NEAR(TRCRV_length(static_cast<int>(out.curves.size()), out.curves.data()), length + 10, 1e-5);
  double p[3];
  curve_at(out.curves[0], 1.0, p);
  EXPECT_NEAR(std::hypot(p[0] - centre[0], p[1] - centre[1]), r, 1e-4);
  // An extension longer than the 356.4 degrees of the arc is refused.
  const Result far = Run(Total(Section({spline}), std::to_string(length + 2 * kPi * r + 1).c_str(), 2,
                               CURVELENGTH_circular));
  EXPECT_EQ(far.code, CURVELENGTH_ERR_extension_short);
  EXPECT_TRUE(far.curves.empty());
  UPDATE_log_entity_to_delete(spline);
  UPDATE_do_update();
}

// A chain of two lines, the section starting it at the second input, which
// runs against the chain: (100,50) -> (100,0) -> (0,0). The start grows from
// that line's own end point; the end is cut back into the other line.
TEST_F(CurveLength, ChainsWithAReversedCurve) {
  const tag_t first = Line(100, 0, 0, 0);
  const tag_t second = Line(100, 0, 100, 50);
  const tag_t section = Section({first, second});
  int n = 0;
  Vorn::PoolArray<tag_t> inputs;
  Vorn::PoolArray<logical> reversed;
  SC_section_ask_output_curves(static_cast<Vorn::SC_section*>(TAG_ask_pointer_of_tag(section)), &n, inputs.out(),
                               reversed.out());
  ASSERT_EQ(n, 2);
  ASSERT_EQ(inputs[0], second);
  ASSERT_TRUE(reversed[0]);
  ASSERT_FALSE(reversed[1]);
  struct Case {
    const char* what;
    const char *start, *end;
    double a[6], b[6];  // the copies of second and first, 0 when removed
    bool keep_b;
  } cases[] = {
      {"grow the start, cut the end", "10", "-60", {100, 0, 0, 100, 60, 0}, {100, 0, 0, 60, 0, 0}, true},
      {"grow the end, cut the start into the second line", "-20", "5", {100, 0, 0, 100, 30, 0},
       {100, 0, 0, -5, 0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Result r = Run(Increments(section, c.start, c.end, 0));
    ASSERT_EQ(r.code, 0);
    ASSERT_EQ(r.curves.size(), 2u);
    double ends[6];
    ASSERT_EQ(ES_ask_coordinates_of_line(r.curves[0], ends), 0);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(ends[k], c.a[k], 1e-9) << k;
    ASSERT_EQ(r.curves[1] != 0, c.keep_b);
    ASSERT_EQ(ES_ask_coordinates_of_line(r.curves[1], ends), 0);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(ends[k], c.b[k], 1e-9) << k;
  }
}

// The feature: created under its own mark, its output at the requested
// length with a link to the record; edited and updated, the output keeps its
// tag; deleted, the output goes.
TEST_F(CurveLength, FeatureCreateUpdateDelete) {
  const tag_t line = Line(0, 0, 100, 0);
  CURVELENGTH_s d = Total(Section({line}), "150", 2);
  EXP_expression_t* total = d.total_length;
  ASSERT_EQ(CURVELENGTH_create_frec(&d), 0);
  ASSERT_NE(d.frec, nullptr);
  EXPECT_STREQ(FREC_ask_type(d.frec), "CURVE_LENGTH");
  auto* p = static_cast<Vorn::CURVELENGTH_parms*>(FREC_ask_parms(d.frec));
  int n = 0;
  Vorn::PoolArray<tag_t> outputs;
  ASSERT_EQ(CURVELENGTH_ask_output_curves(p, &n, outputs.out()), 0);
  ASSERT_EQ(n, 1);
  const tag_t output = outputs[0];
  EXPECT_NEAR(curve_length(output), 150, 1e-9);
  EXPECT_EQ(es_dcurve_ask_num_links(output), 1);
  EXPECT_EQ(CURVELENGTH_get_target_entity_from_curve_track_label_table(p, line), output);
  // The input moves: the output follows, keeping its tag and the total;
  // the update regenerates it in all views and puts the caller's numeric
  // mode back.
  const double moved[6] = {0, 0, 0, 0, 80, 0};
  ASSERT_EQ(ES_edit_line(line, moved), 0);
  UPDATE_log_entity_to_update(line);
  const int numeric = cu0007();
  cu0008(7);
  DISP_TEST_clear_calls();
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(cu0007(), 7);
  cu0008(numeric);
  bool regenerated = false;
  for (const Vorn::Display::Call& call : DISP_TEST_ask_calls())
    regenerated = regenerated || (call.name == "DSS_REGEN_regen_objs_in_views" && call.ints == std::vector<int>{0} &&
                                  call.tags == std::vector<tag_t>{output});
  EXPECT_TRUE(regenerated);
  EXPECT_EQ(CURVELENGTH_get_target_entity_from_curve_track_label_table(p, line), output);
  double ends[6];
  ASSERT_EQ(ES_ask_coordinates_of_line(output, ends), 0);
  EXPECT_VEC_NEAR(ends + 3, (std::array<double, 3>{0, 150, 0}), 1e-6);
  // The total edited.
  ASSERT_EQ(EXP_edit_exp(part, total, "40"), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_NEAR(curve_length(output), 40, 1e-9);
  Vorn::EXP_expression** exps = nullptr;
  char** names = nullptr;
  int count = 0;
  ASSERT_EQ(FMI_invoke_ask_exps_as_class(d.frec, Vorn::CURVELENGTH_parms::ThisClassId, &exps, &names, &count), 0);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(exps[0], total);
  EXPECT_STREQ(names[0], "Total Length applied to End");
  SM_free(names[0]);
  SM_free(names);
  SM_free(exps);
  // Deleted with its record.
  ASSERT_EQ(CM_delete_frec(d.frec), 0);
  UPDATE_do_update();
  EXPECT_FALSE(RM_is_entity(output));
  EXPECT_TRUE(RM_is_entity(line));
}

// The input-curve options on the output of a run: kept, hidden, deleted
// (asleep and logged) or replaced (the input takes the output's geometry
// and its tag stands for the output); the input's curve-analysis display
// goes over to a new output. An edge of a solid is never hidden.
TEST_F(CurveLength, InputCurveOptions) {
  struct Case {
    int option;
    bool hidden, asleep, replaced;
  } const cases[] = {
      {CURVELENGTH_keep, false, false, false},
      {CURVELENGTH_hide, true, false, false},
      {CURVELENGTH_delete, false, true, false},
      {CURVELENGTH_replace, false, false, true},
  };
  const CRVANL_CA_record_t shown{CRVANL_show_comb, 12, 2.5, 0.0, 1.0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    const tag_t line = Line(0, 0, 100, 0);
    ASSERT_EQ(CRVANL_write_CARecord(line, &shown), 0);
    const tag_t section = Section({line});
    Result r = Run(Total(section, "150", 2));
    ASSERT_EQ(r.code, 0);
    ASSERT_EQ(r.curves.size(), 1u);
    tag_t outputs[1] = {r.curves[0]};
    ASSERT_EQ(CURVELENGTH_input_curve_method(section, true, c.option, CURVELENGTH_natural, outputs), 0);
    EXPECT_EQ(ES_is_blanked(line) != 0, c.hidden);
    EXPECT_EQ(RM_ask_sleep_state(line) != 0, c.asleep);
    EXPECT_EQ(outputs[0] == line, c.replaced);
    EXPECT_NEAR(curve_length(line), c.replaced ? 150 : 100, 1e-9);
    CRVANL_CA_record_t record{};
    logical found = false;
    ASSERT_EQ(CRVANL_read_CARecord(r.curves[0], &record, &found), 0);
    EXPECT_TRUE(found);
    EXPECT_EQ(record.comb_density, 12);
    if (!c.asleep) UPDATE_log_entity_to_delete(line);
    UPDATE_log_entity_to_delete(section);
  }
  UPDATE_do_update();

  fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  const tag_t edge = OM_ask_object_tag(block.edge("top front"));
  const tag_t section = Section({edge});
  Result r = Run(Total(section, "150", 2));
  ASSERT_EQ(r.code, 0);
  ASSERT_EQ(r.curves.size(), 1u);
  tag_t outputs[1] = {r.curves[0]};
  ASSERT_EQ(CURVELENGTH_input_curve_method(section, true, CURVELENGTH_hide, CURVELENGTH_natural, outputs), 0);
  EXPECT_FALSE(ES_is_blanked(EREF_ask_wb_eid_of_eref(block.edge("top front"))));
  UPDATE_log_entity_to_delete(section);
}

// In the modelling sketcher (the modelling application with a sketch
// active) a replaced input joins the active sketch; extended along lines
// from an arc, the outputs join it and no option applies.
TEST_F(CurveLength, TheModellingSketcherTakesTheCurvesIntoItsSketch) {
  const double rows[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  Vorn::SKETCH_new_sketch* s = Vorn::SKETCH_new_sketchFactory::Sketch(part, "SKETCH_000", rows);
  ASSERT_NE(s, nullptr);
  const tag_t sketch = OM_ask_object_tag(s);
  ASSERT_EQ(SKET_activate_sketch(sketch), 0);
  APP_set_current_application(40);
  EXPECT_TRUE(CurvelengthIsInModelingSketcher());
  const tag_t line = Line(0, 0, 100, 0);
  tag_t section = Section({line});
  Result r = Run(Total(section, "150", 2));
  ASSERT_EQ(r.code, 0);
  ASSERT_EQ(r.curves.size(), 1u);
  tag_t outputs[1] = {r.curves[0]};
  ASSERT_EQ(CURVELENGTH_input_curve_method(section, true, CURVELENGTH_replace, CURVELENGTH_natural, outputs), 0);
  EXPECT_EQ(outputs[0], line);
  EXPECT_EQ(SKET_ask_parent_sketch(line), sketch);
  const double centre[3] = {0, 0, 0};
  const tag_t arc = arc_entity(part, centre, 50, 0, 1.0);
  section = Section({arc});
  Result e = Run(Total(section, "100", 2, CURVELENGTH_linear));
  ASSERT_EQ(e.code, 0);
  ASSERT_EQ(e.curves.size(), 1u);
  outputs[0] = e.curves[0];
  ASSERT_EQ(CURVELENGTH_input_curve_method(section, true, CURVELENGTH_delete, CURVELENGTH_linear, outputs), 0);
  EXPECT_EQ(SKET_ask_parent_sketch(e.curves[0]), sketch);
  EXPECT_FALSE(RM_ask_sleep_state(arc));  // no option applied
  APP_set_current_application(0);
  ASSERT_EQ(SKET_activate_sketch(0), 0);
  EXPECT_FALSE(CurvelengthIsInModelingSketcher());
  for (tag_t c : {line, arc, e.curves[0], sketch}) UPDATE_log_entity_to_delete(c);
  UPDATE_do_update();
}

// A failed creation raises its code and leaves the part as it was.
TEST_F(CurveLength, AFailedCreationLeavesNothing) {
  const tag_t line = Line(0, 0, 100, 0);
  CURVELENGTH_s d = Total(Section({line}), "0.001", 2);
  const std::string before = fixtures::dump_all();
  const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&] { return CURVELENGTH_create_frec(&d); },
                                         {Vorn::Error::passes_severe, Vorn::Error::reports_none});
  EXPECT_EQ(code, CURVELENGTH_ERR_too_short);
  EXPECT_EQ(d.frec, nullptr);
  EXPECT_EQ(fixtures::dump_all(), before);
}

// Every kernel call of the creation failing in turn: a code comes back and
// the part and kernel are where they were; the first failure's code is kept.
TEST_F(CurveLength, KernelFailuresLeaveNoHalfMadeFeature) {
  const tag_t spline = bezier_entity({{0, 0, 0}, {30, 20, 0}, {60, 20, 0}, {90, 0, 0}});
  const tag_t section = Section({spline});
  EXP_expression_t* start = Exp("12");
  EXP_expression_t* end = Exp("20");
  Vorn::FEATURE_RECORD* made = nullptr;
  const int failed = fixtures::fail_each_kernel_call([&] {
    CURVELENGTH_s d{};
    d.section = section;
    d.extension_side = CURVELENGTH_side_none;
    d.extension_method = CURVELENGTH_increments;
    d.extension_direction = CURVELENGTH_linear;
    d.start_length = start;
    d.end_length = end;
    d.distance_tol = 0.01;
    const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&] { return CURVELENGTH_create_frec(&d); },
                                           {Vorn::Error::passes_severe, Vorn::Error::reports_none});
    made = d.frec;
    return code;
  });
  EXPECT_GT(failed, 0);
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(CM_delete_frec(made), 0);
  UPDATE_log_entity_to_delete(spline);
  UPDATE_do_update();
}

// The section is the dialog's one parent; each output is labelled with its
// input; a copy leaves the outputs with the source.
TEST_F(CurveLength, DialogParentsLabelsAndCopy) {
  const tag_t line = Line(0, 0, 100, 0);
  CURVELENGTH_s d = Total(Section({line}), "150", 2);
  ASSERT_EQ(CURVELENGTH_create_frec(&d), 0);
  auto* p = static_cast<Vorn::CURVELENGTH_parms*>(FREC_ask_parms(d.frec));
  CMCP_parent_select_c* ui = nullptr;
  int n = 0;
  ASSERT_EQ(FMI_invoke_ui_parents(d.frec, &ui, &n), 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(ui[0].tag, d.section);
  EXPECT_STREQ(ui[0].label, " Section ");
  EXPECT_EQ(ui[0].selection[0], 128);
  EXPECT_EQ(ui[0].selection[1], 5);
  EXPECT_EQ(ui[0].selection[2], 239);
  EXPECT_EQ(ui[0].partFlag, 1);
  EXPECT_EQ(ui[0].collectorClass, 1);
  EXPECT_EQ(ui[0].flag, 1);
  CMCP_free_cmcp_parent_select_array(ui, n);

  const auto labels = reinterpret_cast<FMI_ask_labeling_entites_f>(
      FMI_ask_callback("ask_labeling_entites", Vorn::CURVELENGTH_parms::ThisClassId, nullptr));
  ASSERT_NE(labels, nullptr);
  unsigned int* entities = nullptr;
  Vorn::OM::Set** sets = nullptr;
  ASSERT_EQ(labels(d.frec, &n, &entities, &sets), 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(entities[0], CURVELENGTH_get_target_entity_from_curve_track_label_table(p, line));
  EXPECT_TRUE(OM_is_member_of_set(sets[0], line));
  OM_delete_object(sets[0]);
  SM_free(sets);
  SM_free(entities);

  Vorn::CMCP_closure closure;
  Vorn::FEATURE_RECORD* copy = nullptr;
  ASSERT_EQ(CMCP_copy_feature(d.frec, &closure, &copy), 0);
  auto* q = static_cast<Vorn::CURVELENGTH_parms*>(FREC_ask_parms(copy));
  EXPECT_EQ(q->get_curve_track_label_table(), nullptr);
  EXPECT_NE(p->get_curve_track_label_table(), nullptr);
  EXPECT_EQ(q->section, p->section);
  OM_set_tag(q, Vorn::CURVELENGTH_parms::sectionAttId, 0);  // the section stays the source's
  EXPECT_EQ(CM_delete_frec(copy), 0);
  EXPECT_EQ(CM_delete_frec(d.frec), 0);
  UPDATE_do_update();
}

// The input to output map of an old part: on load the entries whose input
// left the section go (their output loses its link); the conversion makes
// the rest the feature's table of outputs.
TEST_F(CurveLength, OldPartsMapIsLoadedAndConverted) {
  const tag_t line = Line(0, 0, 100, 0);
  CURVELENGTH_s d{};
  tag_t output = 0;
  Vorn::CURVELENGTH_parms* p = Extended(line, &d, &output);
  ASSERT_NE(output, 0u);
  const tag_t gone = Line(0, 10, 50, 10), stale = Line(0, 20, 50, 20);
  ASSERT_EQ(es_dcurve_create_link_rec(stale, d.frec->GetTag()), 0);
  Vorn::OM_tag_map* old = OM_create_tag_map();
  OM_insert_into_tag_map(old, line, output);
  OM_insert_into_tag_map(old, gone, stale);
  OM_set_pointer(p, Vorn::CURVELENGTH_parms::lookup_tableAttId, old);
  const auto post_load = reinterpret_cast<FMI_post_load_f>(
      FMI_ask_callback("post_load", Vorn::CURVELENGTH_parms::ThisClassId, nullptr));
  ASSERT_NE(post_load, nullptr);
  ASSERT_EQ(post_load(d.frec, 0), 0);
  EXPECT_EQ(OM_sizeof_tag_map(old), 1);
  EXPECT_EQ(OM_lookup_in_tag_map(old, gone), 0u);
  EXPECT_EQ(es_dcurve_ask_num_links(stale), 0);
  EXPECT_EQ(es_dcurve_ask_num_links(output), 1);

  ASSERT_EQ(FMI_invoke_part_convert(d.frec, 0), 0);
  EXPECT_EQ(OM_ask_pointer(p, Vorn::CURVELENGTH_parms::lookup_tableAttId), nullptr);
  EXPECT_EQ(CURVELENGTH_get_target_entity_from_curve_track_label_table(p, line), output);
  EXPECT_EQ(FMI_invoke_part_convert(d.frec, 0), 0);  // nothing left to convert
  EXPECT_EQ(CM_delete_frec(d.frec), 0);
  for (tag_t t : {gone, stale}) UPDATE_log_entity_to_delete(t);
  UPDATE_do_update();
}

// The outputs are labelled by their inputs: two updates keep each output's
// tag and label; an input that leaves the chain takes its output and label
// with it, and the one that stays keeps both.
TEST_F(CurveLength, UpdatesKeepLabelsAndTags) {
  const tag_t a = Line(0, 0, 100, 0), b = Line(100, 0, 100, 50);
  const tag_t section = Section({a, b});
  CURVELENGTH_s d = Increments(section, "10", "20", 3);
  ASSERT_EQ(CURVELENGTH_create_frec(&d), 0);
  auto* p = static_cast<Vorn::CURVELENGTH_parms*>(FREC_ask_parms(d.frec));
  auto* table = static_cast<Vorn::TRACK_label_table*>(p->get_curve_track_label_table());
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(OM_is_subclass(OM_ask_object_class(table), Vorn::TRACK_label_tableClassId));
  ASSERT_EQ(table->Count(), 2);
  const tag_t out_a = CURVELENGTH_get_target_entity_from_curve_track_label_table(p, a);
  const tag_t out_b = CURVELENGTH_get_target_entity_from_curve_track_label_table(p, b);
  ASSERT_NE(out_a, 0u);
  ASSERT_NE(out_b, 0u);
  EXPECT_EQ(CURVELENGTH_ask_input_object_of_target(table->Target(0)), a);
  const int label_a = table->Target(0)->Label(), label_b = table->Target(1)->Label();
  EXPECT_NE(label_a, label_b);
  for (double y : {60.0, 70.0}) {
    const double moved[6] = {100, 0, 0, 100, y, 0};
    ASSERT_EQ(ES_edit_line(b, moved), 0);
    UPDATE_log_entity_to_update(b);
    ASSERT_EQ(UPDATE_do_update(), 0);
    table = static_cast<Vorn::TRACK_label_table*>(p->get_curve_track_label_table());
    ASSERT_EQ(table->Count(), 2);
    EXPECT_EQ(table->Target(0)->OutputTag(), out_a) << y;
    EXPECT_EQ(table->Target(1)->OutputTag(), out_b) << y;
    EXPECT_EQ(table->Target(0)->Label(), label_a) << y;
    EXPECT_EQ(table->Target(1)->Label(), label_b) << y;
    EXPECT_NEAR(curve_length(out_b), y + 10, 1e-9) << y;  // symmetric: the start increment at both ends
    EXPECT_EQ(es_dcurve_ask_num_links(out_b), 1);
  }
  // The first line leaves the chain.
  Vorn::SC_section* sc = static_cast<Vorn::SC_section*>(TAG_ask_pointer_of_tag(section));
  ASSERT_EQ(SC_section_set_inputs(sc, 1, &b), 0);
  UPDATE_log_entity_to_update(b);
  ASSERT_EQ(UPDATE_do_update(), 0);
  table = static_cast<Vorn::TRACK_label_table*>(p->get_curve_track_label_table());
  ASSERT_EQ(table->Count(), 1);
  EXPECT_EQ(table->Target(0)->OutputTag(), out_b);
  EXPECT_EQ(table->Target(0)->Label(), label_b);
  EXPECT_FALSE(RM_is_entity(out_a));
  EXPECT_EQ(CURVELENGTH_get_target_entity_from_curve_track_label_table(p, a), 0u);
  EXPECT_EQ(CM_delete_frec(d.frec), 0);
  UPDATE_log_entity_to_delete(a);
  UPDATE_do_update();
}

// Records written before label tables keep an input to output map in the
// table slot: it is read as it stands, and the part conversion (or the next
// update) turns it into a labelled table with the same outputs.
TEST_F(CurveLength, AnOldMapInTheTableSlotIsConverted) {
  const tag_t line = Line(0, 0, 100, 0);
  CURVELENGTH_s d{};
  tag_t output = 0;
  Vorn::CURVELENGTH_parms* p = Extended(line, &d, &output);
  ASSERT_NE(output, 0u);
  for (const bool by_conversion : {true, false}) {
    Vorn::OM_tag_map* map = OM_create_tag_map();
    OM_insert_into_tag_map(map, line, output);
    OM_object_t* table = p->get_curve_track_label_table();
    p->set_curve_track_label_table(nullptr);
    OM_delete_object(table);
    p->set_curve_track_label_table(map);
    EXPECT_EQ(CURVELENGTH_get_target_entity_from_curve_track_label_table(p, line), output) << "read as it stands";
    if (by_conversion) {
      ASSERT_EQ(FMI_invoke_part_convert(d.frec, 0), 0);
    } else {
      UPDATE_log_entity_to_update(line);
      ASSERT_EQ(UPDATE_do_update(), 0);
    }
    auto* converted = static_cast<Vorn::TRACK_label_table*>(p->get_curve_track_label_table());
    ASSERT_TRUE(OM_is_subclass(OM_ask_object_class(converted), Vorn::TRACK_label_tableClassId)) << by_conversion;
    ASSERT_EQ(converted->Count(), 1);
    EXPECT_EQ(converted->Target(0)->OutputTag(), output);
    EXPECT_GT(converted->Target(0)->Label(), 0);
    EXPECT_EQ(CURVELENGTH_get_target_entity_from_curve_track_label_table(p, line), output);
  }
  EXPECT_EQ(CM_delete_frec(d.frec), 0);
  UPDATE_do_update();
  EXPECT_FALSE(RM_is_entity(output));
}

// The dialog's builder filled from the record and read back into one.
class TestLengthData : public Vorn::CRVLENGTH_DATA {
 public:
  EXP_expression_t* exps[3] = {nullptr, nullptr, nullptr};
  std::string texts[3];
  int direction = -1, side = -1;
  bool total = false;
  EXP_expression_t* StartLength() override { return exps[0]; }
  EXP_expression_t* EndLength() override { return exps[1]; }
  EXP_expression_t* TotalLength() override { return exps[2]; }
  void SetStartLength(const char* t) override { texts[0] = t; }
  void SetEndLength(const char* t) override { texts[1] = t; }
  void SetTotalLength(const char* t) override { texts[2] = t; }
  int Direction() override { return direction; }
  void SetDirection(int v) override { direction = v; }
  bool IsTotalLength() override { return total; }
  void SetIsTotalLength(bool v) override { total = v; }
  int Side() override { return side; }
  void SetSide(int v) override { side = v; }
};

class TestLengthBuilder : public Vorn::CRVLENGTH_BUILDER {
 public:
  TestLengthData data;
  Vorn::FEATURE_RECORD* edited = nullptr;
  tag_t section = 0;
  bool associative = false;
  double tolerance = 0;
  int option = -1;
  Vorn::FEATURE_RECORD* EditedFeature() override { return edited; }
  void SetEditedFeature(Vorn::FEATURE_RECORD* r) override { edited = r; }
  tag_t Section() override { return section; }
  void SetSection(tag_t s) override { section = s; }
  Vorn::CRVLENGTH_DATA* CurveLengthData() override { return &data; }
  bool Associative() override { return associative; }
  void SetAssociative(bool v) override { associative = v; }
  double DistanceTolerance() override { return tolerance; }
  void SetDistanceTolerance(double v) override { tolerance = v; }
  int InputCurveOption() override { return option; }
  void SetInputCurveOption(int v) override { option = v; }
};

TEST_F(CurveLength, BuilderMapping) {
  const tag_t section = Section({Line(0, 0, 100, 0)});
  CURVELENGTH_s d = Increments(section, "5", "7", 3, CURVELENGTH_circular);
  d.associative = true;
  d.input_curve_option = CURVELENGTH_hide;
  TestLengthBuilder b;
  ASSERT_EQ(CURVELENGTH_populate_builder(&d, &b), 0);
  EXPECT_EQ(b.section, section);
  EXPECT_EQ(b.data.texts[0], "5");
  EXPECT_EQ(b.data.texts[1], "7");
  EXPECT_EQ(b.data.texts[2], "");
  EXPECT_EQ(b.data.direction, CURVELENGTH_circular);
  EXPECT_FALSE(b.data.total);
  EXPECT_EQ(b.data.side, 3);
  EXPECT_TRUE(b.associative);
  EXPECT_DOUBLE_EQ(b.tolerance, 0.01);
  EXPECT_EQ(b.option, CURVELENGTH_hide);

  b.data.exps[2] = Exp("180");
  b.data.total = true;
  b.data.side = 2;
  CURVELENGTH_s back{};
  ASSERT_EQ(CURVELENGTH_populate_appl_data(&b, &back), 0);
  EXPECT_EQ(back.section, section);
  EXPECT_EQ(back.total_length, b.data.exps[2]);
  EXPECT_EQ(back.extension_method, CURVELENGTH_total);
  EXPECT_EQ(back.extension_side, 2);
  EXPECT_EQ(back.extension_direction, CURVELENGTH_circular);
  EXPECT_TRUE(back.associative);
  EXPECT_EQ(back.input_curve_option, CURVELENGTH_hide);
  EXPECT_DOUBLE_EQ(back.distance_tol, 0.01);
}

// Saved, then read back and updated in a fresh process of this test.
TEST_F(CurveLength, SavedAndReadBackInAFreshProcess) {
  const tag_t line = Line(0, 0, 100, 0);
  CURVELENGTH_s d = Total(Section({line}), "150", 2);
  ASSERT_EQ(CURVELENGTH_create_frec(&d), 0);
  const std::string path = fixtures::temp_part_path("curve-length");
  OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(part));
  ASSERT_EQ(OM_write_file(file, path.c_str()), 0);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child reads the part, checks the feature's output, edits the total,
  // updates and checks again; its exit code says how far it got.
  EXPECT_EXIT(
      {
        OM_file_t* read = nullptr;
        if (OM_read_file(path.c_str(), &read) != 0) std::_Exit(2);
        Vorn::CURVELENGTH_parms* found = nullptr;
        for (OM_object_t* o : Vorn::OM::FileObjects(read)) {
          if (!OM_is_subclass(OM_ask_object_class(o), Vorn::FEATURE_RECORD::ThisClassId)) continue;
          Vorn::FEATURE_PARMS* parms = FREC_ask_parms(static_cast<Vorn::FEATURE_RECORD*>(o));
          if (parms && OM_is_subclass(parms->GetClassId(), Vorn::CURVELENGTH_parms::ThisClassId))
            found = static_cast<Vorn::CURVELENGTH_parms*>(parms);
        }
        if (!found) std::_Exit(3);
        int n = 0;
        tag_t* outs = nullptr;
        CURVELENGTH_ask_output_curves(found, &n, &outs);
        if (n != 1) std::_Exit(7);
        if (std::fabs(curve_length(outs[0]) - 150) > 1e-9) std::_Exit(4);
        auto* total = static_cast<EXP_expression_t*>(found->total_length);
        if (!total || EXP_edit_exp(0, total, "175") != 0 || UPDATE_do_update() != 0) std::_Exit(5);
        if (std::fabs(curve_length(outs[0]) - 175) > 1e-9) std::_Exit(6);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  std::remove(path.c_str());
}

}  // namespace
