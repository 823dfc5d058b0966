// The checks of a wrap record before a create or an edit, in their order.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "curves/wrap/wrap_curves.h"
#include "fixtures/curve_entity_fixtures.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_fixtures.h"
#include "featurebase/feature_record.h"
#include "vorn/DPLANE_CONSTR_PARMS.h"

namespace {

// Hands WRAP_validate_input a series of WRAP_data_t records and compares the returned codes with
// the expected ones. The test makes a cylinder, a block and a line, and a lambda builds a fresh
// valid record from them for each row of a table, whose change function then spoils or varies it.
// Rows with more than one fault show which check answers first. The null record, the unfinished
// formula and the datum plane follow outside the table.
class WrapInput : public fixtures::MillimetrePart {};

TEST_F(WrapInput, ChecksComeInTheirOrder) {
  const fixtures::KernelBody cyl = fixtures::make_cylinder(10, 20);
  const fixtures::KernelBody block = fixtures::make_block(10, 10, 10);
  std::map<std::string, tag_t> cf = fixtures::face_entities(cyl);
  std::map<std::string, tag_t> bf = fixtures::face_entities(block);
  // Both ends have x = 10, so the line lies in the plane that touches the cylinder of radius 10
  // along its side.
  const double a[3] = {10, 0, 0}, b[3] = {10, 5, 5};
  const tag_t line = fixtures::line_entity(part, a, b);
  ASSERT_NE(cf["side"], 0u);
  ASSERT_NE(bf["top"], 0u);
  ASSERT_NE(line, 0u);
  tag_t faces[1] = {cf["side"]};
  tag_t not_face[1] = {line};
  tag_t curves[1] = {line};

  // The record is value-initialised on each call, so type starts at 0 and a change made by one
  // case cannot reach the next. Its pointers refer to the test's local arrays, which outlive the
  // records.
  const auto base = [&] {
    WRAP_data_t d{};
    d.wrap_face_count = 1;
    d.wrap_faces = faces;
    d.tangent = bf["top"];
    d.curve_count = 1;
    d.curves = curves;
    std::strcpy(d.cut_line_angle, "90 + 45");
    d.distance_tolerance = 0.01;
    d.angle_tolerance = 0.5;
    return d;
  };
  const struct {
    const char* what;
    // Lambdas without captures convert to this plain function pointer, so the array holding the
    // line's tag has to come in as a parameter.
    void (*change)(WRAP_data_t&, tag_t*);
    int code;
  } cases[] = {
      {"a good record", [](WRAP_data_t&, tag_t*) {}, 0},
      {"unwrap", [](WRAP_data_t& d, tag_t*) { d.type = 1; }, 0},
      {"no wrap face comes first",
       [](WRAP_data_t& d, tag_t*) {
         // With three faults at once, the face code shows that the face count is tested before the
         // curve count and the angle tolerance.
         d.wrap_face_count = 0;
         d.curve_count = 0;
         d.angle_tolerance = 0;
       },
       WRAP_ERR_no_wrap_faces},
      {"a wrap face that is a curve", [](WRAP_data_t& d, tag_t* nf) { d.wrap_faces = nf; },
       WRAP_ERR_not_cone_or_cylinder},
      {"no tangent", [](WRAP_data_t& d, tag_t*) { d.tangent = 0; }, WRAP_ERR_tangent_missing},
      {"a curve as tangent", [](WRAP_data_t& d, tag_t* nf) { d.tangent = nf[0]; }, WRAP_ERR_tangent_missing},
      {"no curves", [](WRAP_data_t& d, tag_t*) { d.curve_count = 0; }, WRAP_ERR_no_input_curves},
      {"type 2", [](WRAP_data_t& d, tag_t*) { d.type = 2; }, WRAP_ERR_bad_type},
      {"negative type", [](WRAP_data_t& d, tag_t*) { d.type = -1; }, WRAP_ERR_bad_type},
      {"a text without its end",
       [](WRAP_data_t& d, tag_t*) { std::memset(d.cut_line_angle, '1', sizeof d.cut_line_angle); },
       WRAP_ERR_cut_line_text_too_long},
      {"zero distance tolerance", [](WRAP_data_t& d, tag_t*) { d.distance_tolerance = 0; },
       WRAP_ERR_distance_tolerance},
      {"negative angle tolerance", [](WRAP_data_t& d, tag_t*) { d.angle_tolerance = -1; },
       WRAP_ERR_angle_tolerance},
      {"both tolerances zero",
       [](WRAP_data_t& d, tag_t*) {
         // The angle code wins here, so the angle tolerance is tested before the distance
         // tolerance.
         d.distance_tolerance = 0;
         d.angle_tolerance = 0;
       },
       WRAP_ERR_angle_tolerance},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WRAP_data_t d = base();
    c.change(d, not_face);
    EXPECT_EQ(WRAP_validate_input(&d), c.code);
  }
  EXPECT_EQ(WRAP_validate_input(nullptr), WRAP_ERR_no_wrap_faces);

  // A bad formula gives the expression's own code, before the tolerances.
  WRAP_data_t d = base();
  std::strcpy(d.cut_line_angle, "1 +");
  d.distance_tolerance = 0;
  const int code = WRAP_validate_input(&d);
  EXPECT_NE(code, 0);
  // The distance tolerance was spoiled too, so its code here would mean that the formula was
  // looked at too late.
  EXPECT_NE(code, WRAP_ERR_distance_tolerance);

  // A datum plane serves as the tangent.
  const double o[3] = {10, 0, 0}, frame[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  Vorn::FEATURE_RECORD* datum =
      fixtures::datum_plane_record(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", o, frame);
  ASSERT_NE(datum, nullptr);
  d = base();
  d.tangent = FREC_ask_body_eid_p(datum);
  EXPECT_EQ(WRAP_validate_input(&d), 0);
  // A failed EXPECT does not leave the test, so the datum is deleted even when the check refuses
  // it.
  CM_delete_frec(datum);
}

}  // namespace
