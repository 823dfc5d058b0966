// Section records of the styled sweep on straight and circular guides with
// known section planes and frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "featureapp/stysweep.h"
#include "fixtures/curve_entity_fixtures.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_faults.h"
#include "fixtures/teardown_check.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "surfaces/styled/sweep/stysweep.h"

namespace {

using Vorn::CM_profile;

// Default tolerance for comparing coordinates. Callers pass 1e-6 for points that come from meeting
// or fitting curves, and 1e-12 for frames that are turned by right angles.
constexpr double kTol = 1e-7;

// Both pointers must reach three doubles. The checks do not stop the test, so one failure can
// report several wrong components.
void ExpectNear3(const double* a, const double* b, double tol = kTol) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tol) << "component " << i;
}

// Inputs of a creation; each test changes what it needs.
struct Inputs {
  // Index i holds argument s(i+1): s[0] ends up as the record's type, s[1] as its subtype, s[4] to
  // s[8] as settings 5 to 9 and s[9] as the placement mode. The distinct values 5 to 9 make a
  // swapped argument show up in the settings test.
  int s[11] = {0, 1, 0, 0, 5, 6, 7, 8, 9, 1, 0};  // s1 .. s11
  CM_profile* guide1 = nullptr;
  CM_profile* guide2 = nullptr;
  CM_profile* orientation = nullptr;
  CM_profile* extra = nullptr;
  unsigned vector = 0;
  std::vector<CM_profile*> sections;
  // May be shorter than sections: Create and Update pad their copy with zeros to the section
  // count.
  std::vector<int> options;
  // Borrowed array with the distance text first and the angle text second; it must outlive the
  // Create call. Null leaves the modelling tolerances in the record.
  const Vorn::UString* texts = nullptr;
  // Start and end of the first range, then of the second. Creation accepts a pair within 0 to 1
  // that is at least 0.01 long.
  double ranges[4] = {0.0, 1.0, 0.0, 1.0};
};

// Owns what the tests make through Create and LocalUpdate, so a test may overwrite its record or
// curve variable without releasing the old one.
class SweepPart : public fixtures::MillimetrePart {
 protected:
  // Records and curves are released before the base class tears the part down, because the records
  // still point at profiles made in that part.
  void TearDown() override {
    // Taken by reference because the release routine wants the address of the record pointer.
    for (STYSWEEP_data_t*& d : records) STYSWEEP_init_api_data(1, &d);
    for (OZ_CURVE_struct_s* c : curves) evcrvf(c);
    fixtures::MillimetrePart::TearDown();
  }

  CM_profile* Line(double x0, double y0, double z0, double x1, double y1, double z1) {
    const double a[3] = {x0, y0, z0}, b[3] = {x1, y1, z1};
    return fixtures::curve_profile({fixtures::line_entity(part, a, b)});
  }
  // Quarter circle of radius r about the origin in the xy plane, from the x axis.
  CM_profile* QuarterCircle(double r) {
    const double c[3] = {0, 0, 0};
    return fixtures::curve_profile({fixtures::arc_entity(part, c, r, 0.0, M_PI / 2)});
  }
  // A V of two lines in the plane of the rows (x along the chord, corner
  // height h along the second row) from the start point.
  CM_profile* Vee(const double start[3], const double x[3], const double y[3], double w, double h) {
    double mid[3], end[3];
    for (int i = 0; i < 3; ++i) {
      // With start at the origin, x = (0,1,0), y = (0,0,1), w = 10 and h = 5 the corner is (0,5,5)
      // and the end (0,10,0). The rows must be perpendicular unit vectors, or w and h are no
      // longer the chord length and the corner height.
      mid[i] = start[i] + 0.5 * w * x[i] + h * y[i];
      end[i] = start[i] + w * x[i];
    }
    return fixtures::curve_profile({fixtures::line_entity(part, start, mid), fixtures::line_entity(part, mid, end)});
  }

  // Returns the error code of the creation and tracks a successful record for TearDown. The
  // sections, options and ranges are copied first, so the call works on its own arrays and a test
  // can use the same Inputs again.
  int Create(const Inputs& in, STYSWEEP_data_t** out) {
    int error = -99;
    // A non-null start value, so that a failed creation passes the null check below only if it
    // really clears the output.
    STYSWEEP_data_t* d = reinterpret_cast<STYSWEEP_data_t*>(0x1);
    std::vector<CM_profile*> sections = in.sections;
    std::vector<int> options = in.options;
    options.resize(sections.size(), 0);
    double ranges[4];
    std::copy(in.ranges, in.ranges + 4, ranges);
    STYSWEEP_create_st_swp_data(in.s[0], in.s[1], in.s[2], in.s[3], in.s[4], in.s[5], in.s[6], in.s[7], in.s[8],
                                in.s[9], in.s[10], in.guide1, in.guide2, in.orientation, in.extra, in.vector,
                                static_cast<int>(sections.size()), sections.data(), options.data(), in.texts, ranges,
                                &d, &error);
    if (error == 0) {
      EXPECT_NE(d, nullptr);
      records.push_back(d);
    } else {
      EXPECT_EQ(d, nullptr) << "a failed creation hands out no record";
    }
    // On failure the caller's pointer becomes null, even if it held a record from an earlier
    // creation; that record stays tracked.
    if (out) *out = error == 0 ? d : nullptr;
    return error;
  }

  // The defaults 16 to 19 differ from the 6 to 9 given at creation, so a test can tell a setting
  // written by the update from one left over.
  int Update(STYSWEEP_data_t** d, const Inputs& in, int s6 = 16, int s7 = 17, int s8 = 18, int s9 = 19) {
    std::vector<CM_profile*> sections = in.sections;
    std::vector<int> options = in.options;
    options.resize(sections.size(), 0);
    double ranges[4];
    std::copy(in.ranges, in.ranges + 4, ranges);
    STYSWEEP_data_t* before = *d;
    int error = -99;
    STYSWEEP_update_st_swp_data(d, s6, s7, s8, s9, in.guide1, in.guide2, in.orientation, in.extra, in.vector,
                                static_cast<int>(sections.size()), sections.data(), options.data(), ranges, &error);
    // An update that rebuilds hands back another record through d. The tracked pointer has to
    // follow, or TearDown would release the old address and miss the new record.
    if (*d != before)
      for (STYSWEEP_data_t*& r : records)
        if (r == before) r = *d;
    return error;
  }

  // The local update's outputs.
  struct Local {
    OZ_CURVE_struct_s* curve = nullptr;
    int error = -99;
    // The rows of csys are the x, y and z axes of the placed frame; rectangle holds four corner
    // points.
    double section_point[3] = {}, guide_point[3] = {}, csys[3][3] = {}, rectangle[4][3] = {};
  };
  // The defaults leave a section unchanged: no axis, offset or flip, and the same scale 1, stretch
  // 1 and ratio 0.5 that creation gives a new section. Angles are in degrees.
  struct Settings {
    int apply = 1;
    double guide_parameter = 0.0;
    double station = 0.0;
    int axis = 0, rotate = 0;
    double angle = 0.0;
    // Components along the rows of the placed frame, not along the part's axes; the same holds for
    // offset. With a frame z of (-1,0,0), an offset of 5 in the third component moves the section
    // by -5 in x.
    double direction[3] = {0, 0, 0};
    double offset[3] = {0, 0, 0};
    int flip_x = 0, flip_y = 0;
    double scale = 1.0, stretch = 1.0, ratio = 0.5;
  };
  // The returned curve belongs to the caller and is separate from the one the section keeps, so it
  // is tracked here for TearDown. Settings come by value, and a test can change one field and call
  // again.
  Local LocalUpdate(STYSWEEP_data_t* d, int index, Settings s) {
    Local l;
    l.curve = STYSWEEP_update_local_section(d, index, s.apply, s.guide_parameter, s.station, s.axis, s.rotate,
                                            s.angle, s.direction, s.offset, s.flip_x, s.flip_y, s.scale, s.stretch,
                                            s.ratio, l.section_point, l.guide_point, l.csys, l.rectangle, &l.error);
    if (l.curve) curves.push_back(l.curve);
    return l;
  }

  // Type 1, subtype 1 on stations: two sections starting on a straight first
  // guide, the second guide 5 above it.
  void TurnedSweep(STYSWEEP_data_t** d) {
    Inputs in;
    in.s[0] = 1, in.s[1] = 1, in.s[9] = 1;
    in.guide1 = Line(0, 0, 0, 100, 0, 0);
    in.guide2 = Line(0, 0, 5, 100, 0, 5);
    in.sections = {Line(0, 0, 0, 0, 10, 0), Line(0, 0, 0, 0, 10, 0)};
    // A fatal assertion leaves only this helper, not the test that called it. Callers therefore
    // wrap it in ASSERT_NO_FATAL_FAILURE, which keeps them from using a null record.
    ASSERT_EQ(Create(in, d), 0);
  }

  // Point of a curve at a fraction of its range.
  static void AtStation(const OZ_CURVE_struct_s* c, double f, double p[3]) {
    // The fraction is taken of the parameter range, not of the arc length. If an assertion fails,
    // p stays unwritten.
    double lim[2];
    ASSERT_EQ(evcrvp(c, lim), 0);
    ASSERT_EQ(evcrve(c, 0, lim[0] + f * (lim[1] - lim[0]), p), 0);
  }
  // Largest distance of the curve from the line through a and b.
  static double Height(const OZ_CURVE_struct_s* c, const double a[3], const double b[3]) {
    // The distance of a point is |chord x to| / |chord|, so a and b must differ. For a chord of
    // (0,15,0) and a point at (0,7.5,15) from a, that is 225 / 15 = 15. The maximum is taken over
    // 201 samples, so a peak between two of them reads slightly low.
    double lim[2], best = 0.0;
    EXPECT_EQ(evcrvp(c, lim), 0);
    for (int i = 0; i <= 200; ++i) {
      double p[3], chord[3], to[3], x[3];
      evcrve(c, 0, lim[0] + i * (lim[1] - lim[0]) / 200, p);
      Vorn::Math::difference(b, a, chord);
      Vorn::Math::difference(p, a, to);
      Vorn::Math::cross(chord, to, x);
      best = std::max(best, Vorn::Math::length(x) / Vorn::Math::length(chord));
    }
    return best;
  }

  // Ends of a curve.
  static void Ends(const OZ_CURVE_struct_s* c, double a[3], double b[3]) {
    double lim[2];
    ASSERT_EQ(evcrvp(c, lim), 0);
    ASSERT_EQ(evcrve(c, 0, lim[0], a), 0);
    ASSERT_EQ(evcrve(c, 0, lim[1], b), 0);
  }

  // Holds the current address of each record made by Create; Update replaces an entry when its
  // record is rebuilt.
  std::vector<STYSWEEP_data_t*> records;
  std::vector<OZ_CURVE_struct_s*> curves;
};

// ---- the local coordinate system turned about an axis ------------------------

TEST(StyledSweepRotation, TurnsRowsAboutEachAxis) {
  // A right-handed frame whose rows differ from the part's axes, so a turn about the part's z
  // instead of the frame's own z row would give other results.
  const double frame[3][3] = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};  // x, y, z rows
  struct Case {
    int axis;
    double angle;
    double rows[3][3];
  };
  // For axis 3 the new x is cos x + sin y and the new y is cos y - sin x. At -90 degrees x
  // therefore becomes the negated old y, (0,0,-1), and y the old x, (0,1,0). Axis numbers 0 and 4
  // name no row: the frame is copied unchanged and the error is still 0.
  const Case cases[] = {
      // About z by 90: x becomes the old y, y the old negated x.
      {3, 90.0, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}}},
      // About x by 90: y becomes the old z, z the old negated y.
      {1, 90.0, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}},
      // About y by 90: x becomes the old negated z, z the old x.
      {2, 90.0, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}},
      {3, -90.0, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}},
      {0, 90.0, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}},
      {4, 45.0, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "axis " << c.axis << " angle " << c.angle);
    double out[3][3];
    int error = -1;
    STYSWEEP_rot_local_csys(frame, c.axis, c.angle, out, &error);
    EXPECT_EQ(error, 0);
    for (int i = 0; i < 3; ++i) ExpectNear3(out[i], c.rows[i], 1e-12);
  }
}

// ---- creation -------------------------------------------------------------------

TEST_F(SweepPart, CreationRefusesBadInputsAndLeavesNothing) {
  CM_profile* guide = Line(0, 0, 0, 100, 0, 0);
  CM_profile* section = Line(0, 0, 0, 0, 10, 0);
  struct Case {
    const char* what;
    int code;
    void (*change)(Inputs&);
  };
  // Each entry spoils one thing in an otherwise valid input of one guide and one section, so the
  // code can be put down to that change. Code 1 stands for the placement mode, 2 for the guides
  // and sections, 8 for the ranges. The lengths of 0.0099 lie just under the limit of 0.01.
  const Case cases[] = {
      {"placement mode 3", 1, [](Inputs& in) { in.s[9] = 3; }},
      {"placement mode -1", 1, [](Inputs& in) { in.s[9] = -1; }},
      {"no first guide", 2, [](Inputs& in) { in.guide1 = nullptr; }},
      {"no section", 2, [](Inputs& in) { in.sections.clear(); }},
      {"151 sections", 2, [](Inputs& in) { in.sections.assign(151, in.sections[0]); }},
      {"range shorter than 0.01", 8, [](Inputs& in) { in.ranges[1] = 0.0099; }},
      {"second range shorter than 0.01", 8, [](Inputs& in) { in.ranges[2] = 0.5, in.ranges[3] = 0.5099; }},
      {"range end above 1", 8, [](Inputs& in) { in.ranges[1] = 1.0001; }},
      {"range start below 0", 8, [](Inputs& in) { in.ranges[2] = -0.001; }},
      {"exchange with a second guide", 2, [](Inputs& in) { in.s[9] = 2, in.guide2 = in.guide1; }},
      {"exchange with two sections", 2, [](Inputs& in) { in.s[9] = 2, in.sections.push_back(in.sections[0]); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Built anew for each case, so that one change does not carry over into the next.
    Inputs in;
    in.guide1 = guide;
    in.sections = {section};
    c.change(in);
    // Create also checks that the failed call handed out no record.
    EXPECT_EQ(Create(in, nullptr), c.code);
  }
}

TEST_F(SweepPart, CreationFillsSettingsTolerancesAndSectionDefaults) {
  Inputs in;
  in.guide1 = Line(0, 0, 0, 100, 0, 0);
  in.sections = {Line(0, 0, 0, 0, 10, 0)};
  in.options = {42};
  in.ranges[0] = 0.2, in.ranges[1] = 0.21, in.ranges[2] = 0.99, in.ranges[3] = 1.0;  // 0.01 long: accepted
  STYSWEEP_data_t* d = nullptr;
  ASSERT_EQ(Create(in, &d), 0);
  EXPECT_EQ(d->type, 0);
  EXPECT_EQ(d->subtype, 1);
  EXPECT_EQ(d->setting5, 5);
  EXPECT_EQ(d->setting6, 6);
  EXPECT_EQ(d->setting7, 7);
  // The input gave 8, but the type is 0 here; the type 3 record further down keeps it.
  EXPECT_EQ(d->setting8, 0) << "setting 8 only for type 3";
  // The input gave 9. With a single section 3 is stored instead; the two-section record below
  // keeps the 9.
  EXPECT_EQ(d->setting9, 3) << "one section";
  EXPECT_EQ(d->placement_mode, 1);
  EXPECT_EQ(d->orientation_method, 0);
  EXPECT_DOUBLE_EQ(d->distance_tolerance, srfc1[0]);
  EXPECT_DOUBLE_EQ(d->angle_tolerance, srfc1[1]);
  EXPECT_DOUBLE_EQ(d->range1_start, 0.2);
  EXPECT_DOUBLE_EQ(d->range2_end, 1.0);
  ASSERT_NE(d->tolerance_names[0], nullptr);
  // Without texts of its own the record still gets a name for the tolerance, formatted from the
  // modelling value.
  EXPECT_STREQ(d->tolerance_names[0], EXP_format_value(srfc1[0]));
  ASSERT_EQ(d->section_count, 1);
  const STYSWEEP_section_t* s = d->sections[0];
  EXPECT_EQ(s->option, 42);
  EXPECT_EQ(s->profile, in.sections[0]);
  EXPECT_EQ(s->section_kind, 3);
  EXPECT_EQ(s->scale, 1.0);
  EXPECT_EQ(s->ratio, 0.5);
  EXPECT_EQ(s->stretch, 1.0);
  EXPECT_EQ(s->station, 0.0);
  // Both curves exist right after creation, before a local update has run.
  EXPECT_NE(s->placed_curve, nullptr);
  EXPECT_NE(s->result_curve, nullptr);
  // The section's own frame starts as the identity, which leaves the placed frame unturned.
  EXPECT_EQ(s->csys[0][0], 1.0);
  EXPECT_EQ(s->csys[1][1], 1.0);

  // Changes the type and the section count together, so one creation shows both settings that were
  // replaced above.
  Inputs three = in;
  three.s[0] = 3;
  three.sections = {in.sections[0], in.sections[0]};
  ASSERT_EQ(Create(three, &d), 0);
  EXPECT_EQ(d->setting8, 8);
  EXPECT_EQ(d->setting9, 9);
}

TEST_F(SweepPart, CreationGivesEvenStations) {
  CM_profile* guide = Line(0, 0, 0, 100, 0, 0);
  CM_profile* section = Line(0, 0, 0, 0, 10, 0);
  // Section i of n gets station i / (n - 1): with five sections, number 3 gets 3 / 4 = 0.75. A
  // single section has no such quotient and gets 0.
  const std::vector<std::vector<double>> expected = {{0.0}, {0.0, 1.0}, {0.0, 0.25, 0.5, 0.75, 1.0}};
  for (const auto& stations : expected) {
    Inputs in;
    in.guide1 = guide;
    // The same profile may stand for several sections; they still get stations of their own.
    in.sections.assign(stations.size(), section);
    STYSWEEP_data_t* d = nullptr;
    ASSERT_EQ(Create(in, &d), 0);
    ASSERT_EQ(d->section_count, static_cast<int>(stations.size()));
    for (size_t i = 0; i < stations.size(); ++i) EXPECT_DOUBLE_EQ(d->sections[i]->station, stations[i]);
  }
}

TEST_F(SweepPart, CreationTakes150Sections) {
  Inputs in;
  in.guide1 = Line(0, 0, 0, 100, 0, 0);
  in.sections.assign(150, Line(0, 0, 0, 0, 10, 0));
  STYSWEEP_data_t* d = nullptr;
  ASSERT_EQ(Create(in, &d), 0);
  EXPECT_EQ(d->section_count, 150);
  // The last index over the section count less one: 149 / 149 = 1.
  EXPECT_DOUBLE_EQ(d->sections[149]->station, 1.0);
}

TEST_F(SweepPart, ToleranceTextsAreEvaluatedOrRefused) {
  Inputs in;
  in.guide1 = Line(0, 0, 0, 100, 0, 0);
  in.sections = {Line(0, 0, 0, 0, 10, 0)};
  const Vorn::UString texts[2] = {"0.02", ""};
  in.texts = texts;
  STYSWEEP_data_t* d = nullptr;
  ASSERT_EQ(Create(in, &d), 0);
  EXPECT_DOUBLE_EQ(d->distance_tolerance, 0.02);
  EXPECT_DOUBLE_EQ(d->angle_tolerance, srfc1[1]) << "an empty text keeps the modelling tolerance";
  EXPECT_STREQ(d->tolerance_names[0], "0.02");

  // The first text is valid, so the refusal with code 3 comes from the second: one text that
  // cannot be evaluated is enough to refuse the whole creation.
  const Vorn::UString bad[2] = {"0.01", "no_such_name +"};
  in.texts = bad;
  EXPECT_EQ(Create(in, nullptr), 3);
}

TEST_F(SweepPart, ExchangedPlacementSwapsGuideAndSection) {
  Inputs in;
  // Mode 2 takes the section as guide and the guide as section, which needs exactly one section
  // and no second guide. The lengths 10 and 100 tell the two apart.
  in.s[9] = 2;
  in.guide1 = Line(0, 0, 0, 0, 10, 0);
  in.sections = {Line(0, 0, 0, 100, 0, 0)};
  STYSWEEP_data_t* d = nullptr;
  ASSERT_EQ(Create(in, &d), 0);
  EXPECT_EQ(d->guide1_profile, in.sections[0]);
  ASSERT_EQ(d->section_count, 1);
  EXPECT_EQ(d->sections[0]->profile, in.guide1);
  double a[3], b[3];
  Ends(d->guide1_curve, a, b);
  EXPECT_NEAR(b[0], 100.0, kTol) << "the guide curve is the section's";
}

// ---- where sections meet the guides ---------------------------------------------

TEST_F(SweepPart, LocatedSectionsTakeTheirGuideStations) {
  // A section crossing a straight guide at x = 30 and a quarter circle of
  // radius 50 at 30 degrees.
  Inputs line;
  // In mode 0 the station comes from where the section meets the guide: x = 30 of 100 gives 0.3.
  // The section runs from y = -5 to 15, so it crosses y = 0 at 5 / 20 = 0.25 of its own range.
  line.s[9] = 0;
  line.guide1 = Line(0, 0, 0, 100, 0, 0);
  line.sections = {Line(30, -5, 0, 30, 15, 0)};
  STYSWEEP_data_t* d = nullptr;
  ASSERT_EQ(Create(line, &d), 0);
  EXPECT_NEAR(d->sections[0]->station, 0.3, 1e-6);
  EXPECT_NEAR(d->sections[0]->section_parameter, 0.25, 1e-6);

  Inputs arc = line;
  arc.guide1 = QuarterCircle(50.0);
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  // A radial line from radius 40 to 60 crosses the circle of radius 50 halfway along, hence the
  // section parameter 0.5.
  arc.sections = {Line(40 * c, 40 * s, 0, 60 * c, 60 * s, 0)};
  ASSERT_EQ(Create(arc, &d), 0);
  double at[3];
  // The station is turned back into a point, so the check does not rest on how the circle is
  // parametrized.
  AtStation(d->guide1_curve, d->sections[0]->station, at);
  const double crossing[3] = {50 * c, 50 * s, 0};
  ExpectNear3(at, crossing, 1e-6);
  EXPECT_NEAR(d->sections[0]->section_parameter, 0.5, 1e-6);

  Inputs missing = line;
  // Starts at y = 5 and runs away from the guide, so the two curves never touch.
  missing.sections = {Line(30, 5, 0, 30, 15, 0)};
  EXPECT_EQ(Create(missing, nullptr), 5) << "a section off the guide is not located";
}

TEST_F(SweepPart, StationSearchRepeatsTheOrientationParameter) {
  const double a[3] = {0, 0, 0}, b[3] = {100, 0, 0}, o0[3] = {0, 20, 0}, o1[3] = {100, 20, 0};
  // The section runs from y = -10 to 30. It crosses the guide at y = 0, which is 10 / 40 = 0.25,
  // and the orientation curve at y = 20, which is 30 / 40 = 0.75. Both crossings lie at x = 40, so
  // both guide parameters are 0.4.
  const double s0[3] = {40, -10, 0}, s1[3] = {40, 30, 0};
  Vorn::CurveRecord guide(EVC_create_line(a, b)), orient(EVC_create_line(o0, o1)), section(EVC_create_line(s0, s1));
  double sp[3], gp[3];
  int error = -1;
  STYSWEEP_set_sect_station(section.get(), guide.get(), nullptr, orient.get(), 0.01, sp, gp, &error);
  ASSERT_EQ(error, 0);
  EXPECT_NEAR(gp[0], 0.4, 1e-9);
  EXPECT_NEAR(gp[1], 0.4, 1e-9);
  // No second guide is given, so the orientation curve's result stands in the second slot and
  // again in the third.
  EXPECT_DOUBLE_EQ(gp[2], gp[1]);
  EXPECT_NEAR(sp[0], 0.25, 1e-9);
  EXPECT_NEAR(sp[1], 0.75, 1e-9);
  EXPECT_DOUBLE_EQ(sp[2], sp[1]);

  const double m0[3] = {40, 5, 0}, m1[3] = {40, 15, 0};
  Vorn::CurveRecord away(EVC_create_line(m0, m1));
  STYSWEEP_set_sect_station(away.get(), guide.get(), nullptr, nullptr, 0.01, sp, gp, &error);
  EXPECT_EQ(error, 9);
  // gp still held 0.4 from the call before, so the zero shows that the output is reset on failure
  // too.
  EXPECT_EQ(gp[0], 0.0);
}

// ---- update ---------------------------------------------------------------------

TEST_F(SweepPart, UpdateWithSameInputsKeepsTheRecord) {
  Inputs in;
  in.guide1 = Line(0, 0, 0, 100, 0, 0);
  in.sections = {Line(0, 0, 0, 0, 10, 0), Line(0, 0, 0, 0, 20, 0)};
  STYSWEEP_data_t* d = nullptr;
  ASSERT_EQ(Create(in, &d), 0);
  STYSWEEP_data_t* before = d;
  STYSWEEP_section_t* first = d->sections[0];
  // A changed range is no reason to rebuild: the profiles still match, so the record and its
  // section objects stay at their addresses.
  in.ranges[0] = 0.5;
  ASSERT_EQ(Update(&d, in), 0);
  EXPECT_EQ(d, before);
  EXPECT_EQ(d->sections[0], first);
  EXPECT_EQ(d->setting6, 16);
  EXPECT_EQ(d->setting7, 17);
  // 18 was passed, but the type is 0, for which setting 8 is stored as 0. Setting 9 takes its 19
  // because there are two sections.
  EXPECT_EQ(d->setting8, 0);
  EXPECT_EQ(d->setting9, 19);
  EXPECT_DOUBLE_EQ(d->range1_start, 0.5);

  Inputs bad = in;
  // With the start at 0.5 the range is 0.0099 long. The update answers this with code 4, where
  // creation gives 8.
  bad.ranges[1] = 0.5099;
  EXPECT_EQ(Update(&d, bad, 26, 27, 28, 29), 4);
  EXPECT_EQ(d->setting6, 26) << "settings are written before the ranges are checked";
  EXPECT_DOUBLE_EQ(d->range1_end, 1.0) << "invalid ranges are not stored";

  // Too many sections and a missing first guide share code 1 here, and the record keeps its two
  // sections.
  Inputs many = in;
  many.sections.assign(151, in.sections[0]);
  EXPECT_EQ(Update(&d, many), 1);
  Inputs none = in;
  none.guide1 = nullptr;
  EXPECT_EQ(Update(&d, none), 1);
  EXPECT_EQ(d->section_count, 2);
}

TEST_F(SweepPart, UpdateMovesSectionsAndAddsNewOnes) {
  Inputs in;
  in.guide1 = Line(0, 0, 0, 100, 0, 0);
  CM_profile* a = Line(0, 0, 0, 0, 10, 0);
  CM_profile* b = Line(0, 0, 0, 0, 20, 0);
  CM_profile* c = Line(0, 0, 0, 0, 30, 0);
  in.sections = {a, b};
  STYSWEEP_data_t* d = nullptr;
  ASSERT_EQ(Create(in, &d), 0);
  STYSWEEP_section_t* sa = d->sections[0];
  STYSWEEP_section_t* sb = d->sections[1];

  // Sections are matched by profile and not by position, so swapping the list moves the section
  // objects. Their stations go with them and then no longer ascend along the list.
  in.sections = {b, a};
  ASSERT_EQ(Update(&d, in), 0);
  EXPECT_EQ(d->sections[0], sb);
  EXPECT_EQ(d->sections[1], sa);
  EXPECT_DOUBLE_EQ(sb->station, 1.0) << "a moved section keeps its station";
  EXPECT_DOUBLE_EQ(sa->station, 0.0);

  in.sections = {b, c, a};
  ASSERT_EQ(Update(&d, in), 0);
  ASSERT_EQ(d->section_count, 3);
  EXPECT_EQ(d->sections[0], sb);
  EXPECT_EQ(d->sections[2], sa);
  EXPECT_EQ(d->sections[1]->profile, c);
  // The new section gets the even station for its place, 1 / (3 - 1) = 0.5, while the matched ones
  // keep theirs.
  EXPECT_DOUBLE_EQ(d->sections[1]->station, 0.5) << "added at 1 of 3";

  in.sections = {b, c};  // a goes
  ASSERT_EQ(Update(&d, in), 0);
  EXPECT_EQ(d->section_count, 2);
  EXPECT_EQ(d->sections[0], sb);

  // Kept for comparing addresses alone; once the update has rebuilt the record, it must not be
  // read through this pointer.
  STYSWEEP_data_t* before = d;
  in.sections = {Line(0, 0, 0, 0, 5, 0)};  // nothing matches: rebuilt
  ASSERT_EQ(Update(&d, in), 0);
  EXPECT_NE(d, before);
  EXPECT_EQ(d->section_count, 1);
  EXPECT_EQ(d->setting6, 16);
}

TEST_F(SweepPart, UpdateRebuildsOnNewGuidesOrKeepsTheOldRecordOnFailure) {
  Inputs in;
  in.s[9] = 0;
  in.guide1 = Line(0, 0, 0, 100, 0, 0);
  in.sections = {Line(30, -5, 0, 30, 15, 0)};
  STYSWEEP_data_t* d = nullptr;
  ASSERT_EQ(Create(in, &d), 0);
  STYSWEEP_data_t* before = d;

  Inputs off = in;
  // The guide now lies at y = 50, while the section ends at y = 15. The rebuild fails with the
  // code of a creation, and the old record stays in use with its guide and station.
  off.guide1 = Line(0, 50, 0, 100, 50, 0);  // the section no longer meets it
  EXPECT_EQ(Update(&d, off), 5);
  EXPECT_EQ(d, before);
  EXPECT_EQ(d->guide1_profile, in.guide1);
  EXPECT_NEAR(d->sections[0]->station, 0.3, 1e-6);

  Inputs moved = in;
  // The guide starts at x = 10, so the crossing at x = 30 gives (30 - 10) / 100 = 0.2.
  moved.guide1 = Line(10, 0, 0, 110, 0, 0);
  ASSERT_EQ(Update(&d, moved), 0);
  EXPECT_NE(d, before);
  // The update call has no argument for the placement mode; the rebuilt record takes it over from
  // the old one.
  EXPECT_EQ(d->placement_mode, 0);
  EXPECT_NEAR(d->sections[0]->station, 0.2, 1e-6);
}

// ---- one section placed with its local settings ---------------------------------

TEST_F(SweepPart, SectionFollowsTheStationOnAStraightGuide) {
  Inputs in;
  in.guide1 = Line(0, 0, 0, 100, 0, 0);
  in.sections = {Line(0, 0, 0, 0, 10, 0), Line(0, 0, 0, 0, 10, 0)};
  STYSWEEP_data_t* d = nullptr;
  ASSERT_EQ(Create(in, &d), 0);
  Settings s;
  // 0.4 of a guide 100 long puts the section's start at x = 40.
  s.station = 0.4;
  Local l = LocalUpdate(d, 0, s);
  ASSERT_EQ(l.error, 0);
  ASSERT_NE(l.curve, nullptr);
  const double p1[3] = {40, 0, 0};
  ExpectNear3(l.guide_point, p1);
  ExpectNear3(l.section_point, p1);
  // The frame's z runs against the guide's tangent, which decides the sign of offsets along it.
  const double minus_x[3] = {-1, 0, 0};
  ExpectNear3(l.csys[2], minus_x);
  EXPECT_NEAR(Vorn::Math::dot(l.csys[0], l.csys[1]), 0.0, 1e-12);
  double a[3], b[3];
  Ends(l.curve, a, b);
  const double top[3] = {40, 10, 0};
  ExpectNear3(b, top);
  // The framing rectangle of a straight section: 2.1 times its length by a
  // fifth of it.
  EXPECT_NEAR(Vorn::Math::distance(l.rectangle[0], l.rectangle[1]), 10.5, 1e-6);
  EXPECT_NEAR(Vorn::Math::distance(l.rectangle[1], l.rectangle[2]), 1.0, 1e-6);

  // Offset along the frame's z, and flip of the local y.
  s.offset[2] = 5.0;
  // The section lies along y with its free end at +10; after the flip that end is at -10. The
  // offset of 5 along z, which is -x here, moves the start from 40 to 35.
  s.flip_y = 1;
  l = LocalUpdate(d, 0, s);
  ASSERT_EQ(l.error, 0);
  const double shifted[3] = {35, 0, 0};
  ExpectNear3(l.section_point, shifted);
  Ends(l.curve, a, b);
  const double down[3] = {35, -10, 0};
  ExpectNear3(b, down);
  ASSERT_NE(d->sections[0]->result_curve, nullptr);
  // Two separate curves are needed because the returned one is released by TearDown and the other
  // belongs to the record.
  EXPECT_NE(d->sections[0]->result_curve, l.curve) << "the section keeps a curve of its own";
}

TEST_F(SweepPart, SettingsAreClampedAndHeldOffNeighbours) {
  Inputs in;
  in.guide1 = Line(0, 0, 0, 100, 0, 0);
  CM_profile* section = Line(0, 0, 0, 0, 10, 0);
  in.sections = {section, section, section};
  STYSWEEP_data_t* d = nullptr;
  ASSERT_EQ(Create(in, &d), 0);
  struct Case {
    double station, scale, stretch, ratio;
    double want_station, want_scale, want_stretch, want_ratio;
  };
  // The middle of three sections has neighbours at 0 and 1 and is kept 0.01 away from them: 0.995
  // becomes 0.99 and 0.001 becomes 0.01. Scale is held within 0.1 to 100, stretch within -100 to
  // 100 and ratio within 0 to 1. The last row lies inside these limits and passes unchanged.
  const Case cases[] = {
      {0.995, 1000.0, -500.0, 2.0, 0.99, 100.0, -100.0, 1.0},
      {0.001, 0.0, 500.0, -1.0, 0.01, 0.1, 100.0, 0.0},
      {0.3, 2.0, 3.0, 0.25, 0.3, 2.0, 3.0, 0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "station " << c.station);
    Settings s;
    s.station = c.station, s.scale = c.scale, s.stretch = c.stretch, s.ratio = c.ratio;
    Local l = LocalUpdate(d, 1, s);
    ASSERT_EQ(l.error, 0);
    const STYSWEEP_section_t* m = d->sections[1];
    EXPECT_DOUBLE_EQ(m->station, c.want_station);
    EXPECT_DOUBLE_EQ(m->scale, c.want_scale);
    EXPECT_DOUBLE_EQ(m->stretch, c.want_stretch);
    EXPECT_DOUBLE_EQ(m->ratio, c.want_ratio);
  }

  // Written straight into the record to reach the rule for this type: scale and stretch are not
  // taken from the call but stored as 1.
  d->type = 2;
  Settings s;
  s.station = 0.5, s.scale = 3.0, s.stretch = 2.0;
  ASSERT_EQ(LocalUpdate(d, 1, s).error, 0);
  EXPECT_EQ(d->sections[1]->scale, 1.0);
  EXPECT_EQ(d->sections[1]->stretch, 1.0);

  d->type = 0;
  // s still asks for scale 3 and stretch 2. At this version number stretch and ratio fall back to
  // 1 and 0.5, while scale is taken.
  d->version = 49;
  s.ratio = 0.9;
  ASSERT_EQ(LocalUpdate(d, 1, s).error, 0);
  EXPECT_EQ(d->sections[1]->stretch, 1.0) << "an old record ignores stretch";
  EXPECT_EQ(d->sections[1]->ratio, 0.5) << "and ratio";
  EXPECT_EQ(d->sections[1]->scale, 3.0);
}

TEST_F(SweepPart, ScaleAndStretchShapeTheSection) {
  // A V 10 wide and 5 high, stretched 2 and scaled 1.5 in its own plane.
  const double start[3] = {0, 0, 0}, x[3] = {0, 1, 0}, y[3] = {0, 0, 1};
  Inputs in;
  in.guide1 = Line(0, 0, 0, 100, 0, 0);
  in.sections = {Vee(start, x, y, 10.0, 5.0)};
  STYSWEEP_data_t* d = nullptr;
  ASSERT_EQ(Create(in, &d), 0);
  Settings s;
  // Scale acts on both directions, stretch only across the chord: the width becomes 10 x 1.5 = 15
  // and does not double.
  s.station = 0.5, s.scale = 1.5, s.stretch = 2.0;
  Local l = LocalUpdate(d, 0, s);
  ASSERT_EQ(l.error, 0);
  double a[3], b[3];
  Ends(l.curve, a, b);
  EXPECT_NEAR(Vorn::Math::distance(a, b), 15.0, 1e-6);
  EXPECT_NEAR(Height(l.curve, a, b), 15.0, 1e-6) << "the corner's height: 5 x 1.5 x 2";
  const double p1[3] = {50, 0, 0};
  ExpectNear3(l.guide_point, p1);
}

TEST_F(SweepPart, DirectionsAndRotationsTurnTheLocalFrame) {
  Inputs in;
  in.guide1 = QuarterCircle(50.0);
  in.sections = {Line(50, 0, 0, 60, 0, 0)};
  STYSWEEP_data_t* d = nullptr;
  ASSERT_EQ(Create(in, &d), 0);
  // Stays valid through the test because a local update changes the section in place.
  STYSWEEP_section_t* sec = d->sections[0];

  Settings s;
  s.station = 0.5;
  s.axis = 0;  // no axis: the frame stays
  Local l = LocalUpdate(d, 0, s);
  ASSERT_EQ(l.error, 0);
  EXPECT_EQ(sec->csys[0][0], 1.0);
  EXPECT_EQ(sec->csys[2][2], 1.0);
  // The frame at 45 degrees on the circle: z against the tangent.
  const double r = std::sqrt(0.5);
  // The tangent at 45 degrees is (-r, r, 0), so z is (r, -r, 0); the point is 50 x 0.7071 = 35.36
  // in x and y.
  const double p1[3] = {50 * r, 50 * r, 0}, z[3] = {r, -r, 0};
  ExpectNear3(l.guide_point, p1);
  ExpectNear3(l.csys[2], z);

  s.axis = 1;  // a zero direction
  l = LocalUpdate(d, 0, s);
  EXPECT_EQ(l.error, 9);
  EXPECT_EQ(l.curve, nullptr);

  s.axis = 3;
  // The chosen row, here the local z, is set to the given direction, and the other two rows are
  // made perpendicular to it.
  s.direction[0] = 1.0;  // the frame's x
  l = LocalUpdate(d, 0, s);
  ASSERT_EQ(l.error, 0);
  ExpectNear3(sec->csys[2], l.csys[0]);
  EXPECT_NEAR(Vorn::Math::dot(sec->csys[0], sec->csys[2]), 0.0, 1e-12);
  EXPECT_NEAR(Vorn::Math::dot(sec->csys[1], sec->csys[2]), 0.0, 1e-12);

  Settings turn;
  turn.station = 0.5, turn.axis = 3, turn.rotate = 1, turn.angle = 90.0;
  // Copied before the call, since the turn works on the rows left by the last update and
  // overwrites them.
  const double old_x[3] = {sec->csys[0][0], sec->csys[0][1], sec->csys[0][2]};
  const double old_y[3] = {sec->csys[1][0], sec->csys[1][1], sec->csys[1][2]};
  ASSERT_EQ(LocalUpdate(d, 0, turn).error, 0);
  ExpectNear3(sec->csys[0], old_y, 1e-12);
  const double minus_old_x[3] = {-old_x[0], -old_x[1], -old_x[2]};
  ExpectNear3(sec->csys[1], minus_old_x, 1e-12);

  // The index counts from 0, and this record has one section, so 3 names none.
  Local missing = LocalUpdate(d, 3, s);
  EXPECT_EQ(missing.error, 1);
  EXPECT_EQ(missing.curve, nullptr);
}

TEST_F(SweepPart, LocatedSectionStaysWhereItMeetsTheGuide) {
  Inputs in;
  in.s[9] = 0;
  in.guide1 = Line(0, 0, 0, 100, 0, 0);
  in.sections = {Line(30, -5, 0, 30, 15, 0), Line(60, -5, 0, 60, 15, 0)};
  STYSWEEP_data_t* d = nullptr;
  ASSERT_EQ(Create(in, &d), 0);
  Settings s;
  s.station = 0.8;  // not taken: located sections keep their station
  Local l = LocalUpdate(d, 0, s);
  ASSERT_EQ(l.error, 0);
  EXPECT_NEAR(d->sections[0]->station, 0.3, 1e-6);
  const double p1[3] = {30, 0, 0};
  ExpectNear3(l.guide_point, p1, 1e-6);
  double a[3], b[3];
  Ends(l.curve, a, b);
  // Both ends stay as drawn, so a located section is not moved onto the guide by its start point.
  const double a0[3] = {30, -5, 0}, b0[3] = {30, 15, 0};
  ExpectNear3(a, a0);
  ExpectNear3(b, b0);

  // A single sweep takes the station; its section stays where it is.
  in.sections = {in.sections[0]};
  ASSERT_EQ(Create(in, &d), 0);
  l = LocalUpdate(d, 0, s);
  ASSERT_EQ(l.error, 0);
  // With one section the station is taken even in mode 0. The guide point moves on to x = 80 while
  // the section's curve still starts at (30,-5,0).
  EXPECT_DOUBLE_EQ(d->sections[0]->station, 0.8);
  const double p80[3] = {80, 0, 0};
  ExpectNear3(l.guide_point, p80, 1e-6);
  Ends(l.curve, a, b);
  ExpectNear3(a, a0);
}

TEST_F(SweepPart, TwoGuideSectionIsFittedBetweenTheGuides) {
  // Type 3 between two guides: the oriented section's ends land on both
  // guides at its station.
  Inputs in;
  in.s[0] = 3, in.s[1] = 2, in.s[9] = 1;
  in.guide1 = Line(0, 0, 0, 100, 0, 0);
  // The second guide rises from y = 20 to 30, so at station 0.5 it is at y = 25. The section's
  // chord of 10 has to be fitted to the 25 between the guides.
  in.guide2 = Line(0, 20, 0, 100, 30, 0);
  const double start[3] = {0, 0, 0}, x[3] = {0, 1, 0}, y[3] = {0, 0, 1};
  in.sections = {Vee(start, x, y, 10.0, 4.0), Vee(start, x, y, 10.0, 4.0)};
  STYSWEEP_data_t* d = nullptr;
  ASSERT_EQ(Create(in, &d), 0);
  Settings s;
  s.station = 0.5;
  Local l = LocalUpdate(d, 0, s);
  ASSERT_EQ(l.error, 0);
  ASSERT_NE(l.curve, nullptr);
  double a[3], b[3];
  Ends(l.curve, a, b);
  const double g1[3] = {50, 0, 0}, g2[3] = {50, 25, 0};
  ExpectNear3(a, g1, 1e-6);
  ExpectNear3(b, g2, 1e-6);
  ExpectNear3(l.guide_point, g1, 1e-6);
  EXPECT_EQ(d->sections[0]->scale, 1.0) << "type 3 on stations keeps scale 1";
}

TEST_F(SweepPart, RevolvedSectionMeetsTheSecondGuide) {
  // Type 1, subtype 1: the section starting on the first guide is turned
  // about it until it meets the second guide, 5 above the first.
  STYSWEEP_data_t* d = nullptr;
  ASSERT_NO_FATAL_FAILURE(TurnedSweep(&d));
  // Taken after the creation, so that the comparison covers the local update alone.
  const fixtures::Holdings before = fixtures::holdings();
  Settings s;
  s.station = 0.5;
  Local l = LocalUpdate(d, 0, s);
  ASSERT_EQ(l.error, 0);
  ASSERT_NE(l.curve, nullptr);
  EXPECT_EQ(fixtures::holdings().kernel_entities, before.kernel_entities) << "the kernel entities made are deleted";
  double a[3], b[3];
  Ends(l.curve, a, b);
  const double p1[3] = {50, 0, 0};
  ExpectNear3(a, p1, 1e-6);
  EXPECT_NEAR(b[0], 50.0, 1e-6);
  EXPECT_NEAR(b[1], 0.0, 1e-6);
  // The section is 10 long and starts on the turning axis. Turned from +y to +z it passes the
  // second guide at (50,0,5) and ends at (50,0,10).
  EXPECT_NEAR(b[2], 10.0, 1e-9) << "turned up through the second guide";
  ExpectNear3(l.section_point, p1, 1e-6);
}

TEST_F(SweepPart, RevolvedSectionAnswersEachKernelFailure) {
  STYSWEEP_data_t* d = nullptr;
  ASSERT_NO_FATAL_FAILURE(TurnedSweep(&d));
  Settings s;
  s.station = 0.5;
  // A clean run counts the kernel calls of one local update; the loop then fails them one by one,
  // from the first to the last.
  const long start = VXT_call_count();
  ASSERT_EQ(LocalUpdate(d, 0, s).error, 0);
  const long calls = VXT_call_count() - start;
  ASSERT_GT(calls, 5);
  // Taken after the clean run, so the state it leaves is the baseline for each failing run.
  const std::string before = fixtures::dump_all();
  int failed = 0;
  for (long k = 1; k <= calls; ++k) {
    SCOPED_TRACE(testing::Message() << "kernel call " << k);
    // Read again in each round, since a round that succeeds may have stored another curve.
    OZ_CURVE_struct_s* kept = d->sections[0]->result_curve;
    VXT_fail_call(static_cast<int>(k), fixtures::kInjectedKernelFailure);
    Local l = LocalUpdate(d, 0, s);
    // The injection is switched off before the checks, which would otherwise be able to run into
    // it themselves.
    VXT_fail_call(0, 0);
    EXPECT_EQ(fixtures::dump_all(), before) << "every kernel entity made is deleted";
    if (l.error == 0) {
      // A failure the step can do without (a refused extension, a second
      // try of a deletion) still gives the section met with the guide.
      double a[3], b[3];
      Ends(l.curve, a, b);
      const double top[3] = {50, 0, 10};
      ExpectNear3(b, top, 1e-6);
    } else {
      ++failed;
      EXPECT_EQ(l.curve, nullptr);
      EXPECT_EQ(d->sections[0]->result_curve, kept) << "a failure keeps the section's curve";
    }
  }
  // Guards against an empty pass: if failures were swallowed or no longer reached the update, the
  // rounds would end without an error and this count would fall short.
  EXPECT_GE(failed, calls / 2);
}

}  // namespace
