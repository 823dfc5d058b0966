// A curve made to run as another: open and closed curves against entity and
// record references (across a closed reference's seam too), a curve given
// only as a record reversed in place, the spine mapping's flow option, and
// a missing curve reported as a failure.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "curve_sample_fixtures.h"
#include "foundry/errors.h"
#include "reckon/curve_reverse.h"
#include "numerics/vec3.h"
#include "sheets/asc/asc.h"

using namespace sampletest;

namespace {

// Checks that a curve is turned round only when it runs against a reference, judging by sampled
// positions and not by any flag. Each table case builds fresh curves, samples the curve entity at
// its quarter points, makes the call and samples again. The reference goes in either as a record
// or as an entity, and a second call must leave the result alone. The later tests cover a curve
// held only as a record, the same option reached through the spine mapping, and calls with an
// input left out.
class AscCurveFlow : public fixtures::MillimetrePart {};

const double kTols[2] = {0.01, 0.5};

// The points of the entity at 0, 1/4, ... 1 of its range.
std::vector<Point3> Quarters(tag_t curve) {
  // Index 1 is the quarter point and index 3 the three-quarter point, which is what makes a
  // reversal visible. The line from x = 60 to x = 10 gives 60, 47.5, 35, 22.5, 10; once reversed,
  // index 1 holds 22.5.
  std::vector<Point3> out;
  for_points_of(curve, 4, [&](const double* e) { out.emplace_back(e[0], e[1], e[2]); });
  return out;
}

// Evaluates at the lower limit of the record's own range, not at 0, since a range may begin
// elsewhere, as that of an arc from pi does.
Point3 StartOf(const OZ_CURVE_struct_s* curve) {
  double lim[2], e[3];
  evcrvp(curve, lim);
  evcrve(curve, 0, lim[0], e);
  return Point3(e[0], e[1], e[2]);
}

// Takes over its argument: the input goes to evcrvf once the reversed record exists, so a caller
// may use only the returned pointer.
OZ_CURVE_struct_s* Reversed(OZ_CURVE_struct_s* curve) {
  OZ_CURVE_struct_s* r = ev_rev_dir(curve);
  evcrvf(curve);
  return r;
}

TEST_F(AscCurveFlow, ReversedOnlyWhenRunningAgainstTheReference) {
  // The rows hold functions instead of curves because each pass needs several records with owners
  // of their own: the reference is built three times and the curve once.
  struct Row {
    const char* what;
    OZ_CURVE_struct_s* (*reference)();
    OZ_CURVE_struct_s* (*curve)();
    bool reversed;
  } rows[] = {
      {"open, alike", [] { return line_curve({0, 0, 0}, {100, 0, 0}); },
       [] { return line_curve({10, 5, 0}, {60, 5, 0}); }, false},
      {"open, opposite", [] { return line_curve({0, 0, 0}, {100, 0, 0}); },
       [] { return line_curve({60, 5, 0}, {10, 5, 0}); }, true},
      {"closed, alike", [] { return arc_curve(12, 0, 2 * kPi); }, [] { return arc_curve(10, 0, 2 * kPi); }, false},
      {"closed, opposite", [] { return arc_curve(12, 0, 2 * kPi); },
       [] { return Reversed(arc_curve(10, 0, 2 * kPi)); }, true},
      {"closed, across the seam", [] { return arc_curve(12, 0, 2 * kPi); },
       [] { return arc_curve(10, kPi, 3 * kPi); }, false},
      {"closed across the seam, opposite", [] { return arc_curve(12, 0, 2 * kPi); },
       [] { return Reversed(arc_curve(10, kPi, 3 * kPi)); }, true},
  };
  for (const Row& row : rows) {
    for (int by_tag = 0; by_tag < 2; ++by_tag) {
      SCOPED_TRACE(std::string(row.what) + (by_tag ? ", reference entity" : ", reference record"));
      CurveOwner reference_record(row.reference());
      CurveEntity reference(row.reference());
      CurveEntity curve(row.curve());
      const std::vector<Point3> before = Quarters(curve.tag);
      // Just one form of the reference is given per pass: a null record with the tag, or the
      // record with tag 0.
      ASSERT_EQ(ASC_make_curve_flow_as_other(kTols, by_tag ? nullptr : reference_record.get(), nullptr,
                                             by_tag ? reference.tag : 0, curve.tag),
                0);
      const std::vector<Point3> after = Quarters(curve.tag);
      // Run the other way, the point at a quarter is the one that was at
      // three quarters (a closed curve keeps its start).
      EXPECT_LT(Vorn::Math::distance(after[1], before[row.reversed ? 3 : 1]), 1e-6);
      CurveOwner again(row.reference());
      // The repeat uses a new record of the reference even in the entity pass, so the two forms
      // must also agree with each other.
      ASSERT_EQ(ASC_make_curve_flow_as_other(kTols, again.get(), nullptr, 0, curve.tag), 0);
      EXPECT_LT(Vorn::Math::distance(Quarters(curve.tag)[1], after[1]), 1e-6) << "a second call changes nothing";
    }
  }
}

TEST_F(AscCurveFlow, RecordWithoutEntityIsReversedInPlace) {
  CurveOwner reference(line_curve({0, 0, 0}, {100, 0, 0}));
  CurveOwner curve(line_curve({60, 5, 0}, {10, 5, 0}));
  // With tag 0 for the curve there is no entity to change, so the record itself must be turned;
  // the same pointer is read afterwards and its start has gone from x = 60 to x = 10.
  ASSERT_EQ(ASC_make_curve_flow_as_other(kTols, reference.get(), curve.get(), 0, 0), 0);
  EXPECT_LT(Vorn::Math::distance(StartOf(curve.get()), Point3(10, 5, 0)), 1e-9);
}

TEST_F(AscCurveFlow, SpineMappingMakesTheSpineRunAsTheCurve) {
  CurveOwner curve(line_curve({10, 5, 0}, {60, 5, 0}));
  CurveOwner forward(line_curve({0, 0, 0}, {100, 0, 0}));
  CurveOwner backward(line_curve({100, 0, 0}, {0, 0, 0}));
  double plain[4], flowed[4];
  EVM_scalar_cubic_spline_s* law = nullptr;
  // The spine already runs with the curve here and the flow option is 0, which gives the four
  // reference numbers. The next call starts from the opposite spine with the option at 1 and must
  // arrive at the same four.
  ASSERT_EQ(ASC_map_curve_to_spine(kTols, 0, curve.get(), forward.get(), nullptr, 1, plain, &law), 0);
  ASSERT_EQ(ASC_map_curve_to_spine(kTols, 1, curve.get(), backward.get(), nullptr, 1, flowed, &law), 0);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(flowed[i], plain[i], 1e-6) << i;
  // It is the spine's record that gets turned, so the caller's spine is changed by the call: its
  // start moves from x = 100 to x = 0.
  EXPECT_LT(Vorn::Math::distance(StartOf(backward.get()), Point3(0, 0, 0)), 1e-9);
}

TEST_F(AscCurveFlow, MissingCurveIsAReportedFailure) {
  CurveOwner reference(line_curve({0, 0, 0}, {100, 0, 0}));
  // The count is taken before the call so that only messages logged from here on are searched.
  const int mark = ERROR_ask_log_count();
  EXPECT_EQ(ASC_make_curve_flow_as_other(kTols, reference.get(), nullptr, 0, 0), 1);
  EXPECT_TRUE(logged_since(mark, "The curve is not input."));
  CurveOwner curve(line_curve({60, 5, 0}, {10, 5, 0}));
  // Now the reference is absent in both forms; the curve must keep its start at x = 60.
  EXPECT_EQ(ASC_make_curve_flow_as_other(kTols, nullptr, curve.get(), 0, 0), 1);
  EXPECT_LT(Vorn::Math::distance(StartOf(curve.get()), Point3(60, 5, 0)), 1e-9) << "nothing reversed";
}

}  // namespace
