// The two-step sweep on straight strings, checked against the closed-form
// surfaces: a section carried along one guide, drawn between two guides,
// and a surface between two sections; the guide positions nearest to the
// section; and the refused inputs.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "datum_fixtures.h"
#include "docshape/skin_split_sweep.h"
#include "document/es.h"
#include "foundry/memory.h"
#include "reckon/bcurve.h"
#include "reckon/bsurface_ops.h"

namespace {

class SplitSweep : public fixtures::MillimetrePart {
 protected:
  tag_t Line(std::vector<double> a, std::vector<double> b) {
    const double ends[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
    tag_t line = 0;
    EXPECT_EQ(ES_create_line_in_part(part, ends, &line), 0);
    return line;
  }
  PROFILE_CURVES String(tag_t curve) {
    PROFILE_CURVES s{};
    s.num_curves = 1;
    tags.push_back(curve);
    s.curves = &tags.back();
    s.direction = 1;
    return s;
  }
  // Runs both steps; answers the sheets (or none) and the two statuses.
  std::vector<BSURF_DATA*> Sweep(std::vector<PROFILE_CURVES> sections, std::vector<PROFILE_CURVES> guides,
                                 int* process, int* surf, std::vector<double>* positions = nullptr) {
    SKIN_IN in{};
    in.num_sections = static_cast<int>(sections.size());
    in.sections = sections.data();
    in.num_guides = static_cast<int>(guides.size());
    in.guides = guides.data();
    in.tolerances[0] = 0.01;
    SKIN_WORK* work = nullptr;
    k43skin_process_input(&in, &work, process);
    std::vector<BSURF_DATA*> out;
    *surf = -1;
    if (!work) return out;
    if (positions) positions->assign(work->positions, work->positions + work->num_sections * work->num_guides);
    int n = 0;
    BSURF_DATA** sheets = nullptr;
    k43skin_surf(work, &n, &sheets, surf);
    for (int i = 0; i < n; ++i) out.push_back(sheets[i]);
    SM_free(sheets);
    free_skin_work(work);
    return out;
  }
  static void ExpectAt(const BSURF_DATA* s, double u, double v, std::vector<double> p) {
    double q[3];
    ASSERT_EQ(ev4300(s, u, v, 0, q), 0);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(q[k], p[static_cast<size_t>(k)], 1e-9) << "at " << u << ", " << v;
  }
  std::deque<tag_t> tags;
};

TEST_F(SplitSweep, OneSectionAlongOneAndTwoGuides) {
  int a = 0, b = 0;
  std::vector<double> positions;
  // Section across the x axis at y = 5; guide along y through its start.
  std::vector<BSURF_DATA*> one = Sweep({String(Line({0, 5, 0}, {10, 5, 0}))}, {String(Line({0, 0, 0}, {0, 20, 0}))},
                                       &a, &b, &positions);
  ASSERT_EQ(a, 0);
  ASSERT_EQ(b, 0);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_NEAR(positions[0], 0.25, 1e-9);
  ExpectAt(one[0], 0, 0, {0, 0, 0});
  ExpectAt(one[0], 1, 1, {10, 20, 0});
  ExpectAt(one[0], 0.25, 0.5, {5, 5, 0});
  ev4350(one[0]);
  // A second guide that leans out: the surface runs along both guides.
  std::vector<BSURF_DATA*> two = Sweep({String(Line({0, 0, 0}, {10, 0, 0}))},
                                       {String(Line({0, 0, 0}, {0, 20, 0})), String(Line({10, 0, 0}, {14, 20, 0}))},
                                       &a, &b);
  ASSERT_EQ(b, 0);
  ASSERT_EQ(two.size(), 1u);
  for (double u : {0.0, 0.5, 1.0}) {
    ExpectAt(two[0], u, 0, {0, 20 * u, 0});
    ExpectAt(two[0], u, 1, {10 + 4 * u, 20 * u, 0});
  }
  ev4350(two[0]);
}

TEST_F(SplitSweep, SurfacesBetweenConsecutiveSections) {
  int a = 0, b = 0;
  std::vector<BSURF_DATA*> sheets = Sweep(
      {String(Line({0, 0, 0}, {10, 0, 0})), String(Line({0, 10, 0}, {20, 10, 0})), String(Line({0, 20, 0}, {10, 20, 5}))},
      {String(Line({0, 0, 0}, {0, 20, 0}))}, &a, &b);
  ASSERT_EQ(b, 0);
  ASSERT_EQ(sheets.size(), 2u);
  ExpectAt(sheets[0], 0, 1, {10, 0, 0});
  ExpectAt(sheets[0], 1, 1, {20, 10, 0});
  ExpectAt(sheets[1], 0, 0.5, {10, 10, 0});
  ExpectAt(sheets[1], 1, 1, {10, 20, 5});
  ExpectAt(sheets[1], 0.5, 0, {0, 15, 0});
  for (BSURF_DATA* s : sheets) ev4350(s);
}

// Polylines through their vertices: the section and the guide, and the
// guide's point nearest to the section.
struct Nearest {
  const char* name;
  std::vector<std::vector<double>> section, guide;
  std::vector<double> foot;
};

class SplitSweepPositions : public SplitSweep, public ::testing::WithParamInterface<Nearest> {
 protected:
  PROFILE_CURVES Polyline(const std::vector<std::vector<double>>& points) {
    std::vector<tag_t>& curves = polylines.emplace_back();
    for (size_t i = 0; i + 1 < points.size(); ++i) curves.push_back(Line(points[i], points[i + 1]));
    PROFILE_CURVES s{};
    s.num_curves = static_cast<int>(curves.size());
    s.curves = curves.data();
    s.direction = 1;
    return s;
  }
  std::deque<std::vector<tag_t>> polylines;
};

TEST_P(SplitSweepPositions, FootOfTheNearestSectionPoint) {
  PROFILE_CURVES strings[2] = {Polyline(GetParam().section), Polyline(GetParam().guide)};
  SKIN_IN in{};
  in.num_sections = in.num_guides = 1;
  in.sections = &strings[0];
  in.guides = &strings[1];
  in.tolerances[0] = 0.01;
  SKIN_WORK* work = nullptr;
  int status = -1;
  k43skin_process_input(&in, &work, &status);
  ASSERT_EQ(status, 0);
  ASSERT_NE(work, nullptr);
  double at[3];
  BCEV_evaluate(work->guides[0], 0, work->positions[0], at);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(at[k], GetParam().foot[static_cast<size_t>(k)], 1e-6);
  free_skin_work(work);
}

INSTANTIATE_TEST_SUITE_P(
    Sections, SplitSweepPositions,
    ::testing::Values(Nearest{"EndingOnTheGuide", {{10, 5, 0}, {0, 5, 0}}, {{0, 0, 0}, {0, 20, 0}}, {0, 5, 0}},
                      Nearest{"AboveTheGuide", {{-5, 10, 3}, {5, 10, 3}}, {{0, 0, 0}, {0, 20, 0}}, {0, 10, 0}},
                      Nearest{"OnTheGuidesLastCurve", {{10, 15, 0}, {10, 25, 0}}, {{0, 0, 0}, {0, 20, 0}, {20, 20, 0}},
                              {10, 20, 0}},
                      Nearest{"NearerOnItsSecondPass",
                              {{-5, 5, 2}, {5, 5, 2}, {5, 15, 1}, {-5, 15, 1}},
                              {{0, 0, 0}, {0, 20, 0}},
                              {0, 15, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SplitSweep, RefusedInputs) {
  int a = 0, b = 0;
  // Several sections with two guides, and sections at one position.
  const tag_t g1 = Line({0, 0, 0}, {0, 20, 0});
  EXPECT_TRUE(Sweep({String(Line({0, 0, 0}, {10, 0, 0})), String(Line({0, 20, 0}, {10, 20, 0}))},
                    {String(g1), String(Line({10, 0, 0}, {10, 20, 0}))}, &a, &b)
                  .empty());
  EXPECT_EQ(b, 8);
  EXPECT_TRUE(Sweep({String(Line({0, 5, 0}, {10, 5, 0})), String(Line({0, 5, 0}, {0, 5, 9}))}, {String(g1)}, &a, &b)
                  .empty());
  EXPECT_EQ(b, 4);
  // A string without a curve.
  PROFILE_CURVES empty{};
  EXPECT_TRUE(Sweep({empty}, {String(g1)}, &a, &b).empty());
  EXPECT_EQ(a, 5);
  SKIN_WORK* work = reinterpret_cast<SKIN_WORK*>(1);
  k43skin_process_input(nullptr, &work, &a);
  EXPECT_EQ(a, 8);
  EXPECT_EQ(work, nullptr);
}

}  // namespace
