// Gulfs of a shape sample split into pieces for convex arc chains.

#include <cmath>
#include <vector>

#include "arc_splines/arc_chain_fixture.h"
#include "arc_splines/arc_spline_gulf_pieces.h"
#include "foundry/memory.h"

using namespace sampletest;
using namespace arctest;

using ArcSplineGulfPieces = ArcSplineTest;

namespace {

const double kGulfTols[5] = {0.0254, 0.05, 15, 1, 0.0254};

// The lower half of a circle of the radius about (0, radius), running
// from (-radius, radius) down through the origin and up to (radius,
// radius): one gulf under the chord of its ends, with the shape data's
// side arrays (chord length, curvature; the tangent).
curvsamp_s* gulf_arc_sample(double radius, int n, double mirror = 1) {
  SampleSpec spec;
  spec.side_vectors = 2;
  for (int i = 0; i <= n; ++i) {
    const double a = kPi + kPi * i / n;
    spec.points.push_back({radius * std::cos(a), mirror * (radius + radius * std::sin(a)), 0});
    spec.d1.push_back({-std::sin(a), mirror * std::cos(a), 0});
  }
  curvsamp_s* s = make_sample(spec);
  for (int i = 0; i <= n; ++i) {
    s->side_info_1[i] = {s->parms[i], mirror / radius, mirror / radius};
    s->side_info_2[i] = s->d1[i];
  }
  return s;
}

struct GulfPieces {
  int no_piece = -1, count = 0;
  int* pieces = nullptr;
  ~GulfPieces() { SM_free(pieces); }
};

}  // namespace

TEST_F(ArcSplineGulfPieces, BadInputRaises) {
  SampleOwner s(gulf_arc_sample(10, 16));
  const int gulf[2] = {0, 16}, outside[2] = {0, 40};
  const double parms[5] = {1, 0, 0, 0.01, 0.1};
  struct Case {
    curvsamp_s* sample;
    const int* gulfs;
    int i;
    const char* text;
  } cases[] = {
      {nullptr, gulf, 0, "The discretized curve is missing."},
      {s.s, gulf, 1, "The i_gulf is not from the input discrete curve."},
      {s.s, outside, 0, "The i_gulf is not from the input discrete curve."},
  };
  for (const Case& c : cases) {
    GulfPieces g;
    expect_raise(c.text, [&] {
      ARC_SPLINE_split_gulf_into_convex_pieces(nullptr, c.sample, 1, c.gulfs, c.i, kGulfTols, parms, &g.no_piece,
                                               &g.count, &g.pieces);
    });
  }
}

// The tangent circle on the gulf's side never meets an arc that keeps its
// turn: the whole gulf is left to the general treatment, whichever way it
// runs and whatever the minimum radius.
TEST_F(ArcSplineGulfPieces, ArcGulfIsLeftWhole) {
  for (const double min_radius : {1.0, 20.0}) {
    for (const double mirror : {1.0, -1.0}) {
      SCOPED_TRACE(min_radius * mirror);
      SampleOwner s(gulf_arc_sample(10, 16, mirror));
      const int gulf[2] = {0, 16};
      const double parms[5] = {min_radius, 0, 0, 0.01, 0.1};
      GulfPieces g;
      ARC_SPLINE_split_gulf_into_convex_pieces(nullptr, s.s, 1, gulf, 0, kGulfTols, parms, &g.no_piece, &g.count,
                                               &g.pieces);
      EXPECT_EQ(g.no_piece, 0);
      ASSERT_EQ(g.count, 1);
      EXPECT_EQ(std::vector<int>(g.pieces, g.pieces + 3), (std::vector<int>{0, 16, 0}));
    }
  }
}

// A smooth dent y = -5 (1 + cos(pi x / 10)) / 2 under its chord from x = -10
// to 10: tangent circles of radius 8 on the gulf's side meet the dent, so
// convex chains are placed; the pieces run from the gulf's start to its end
// without gaps or overlaps.
TEST_F(ArcSplineGulfPieces, DentIsCoveredByConvexPieces) {
  SampleSpec spec;
  spec.side_vectors = 2;
  const int n = 40;
  std::vector<double> curvature;
  for (int i = 0; i <= n; ++i) {
    const double x = -10 + 20.0 * i / n, w = kPi / 10;
    const double dy = 2.5 * w * std::sin(w * x), ddy = 2.5 * w * w * std::cos(w * x);
    const double l = std::hypot(1.0, dy);
    spec.points.push_back({x, -2.5 * (1 + std::cos(w * x)), 0});
    spec.d1.push_back({1 / l, dy / l, 0});
    curvature.push_back(ddy / (l * l * l));
  }
  SampleOwner s(make_sample(spec));
  for (int i = 0; i <= n; ++i) {
    s->side_info_1[i] = {s->parms[i], curvature[i], curvature[i]};
    s->side_info_2[i] = s->d1[i];
  }
  const int gulf[2] = {0, n};
  const double parms[5] = {8, 0, 0, 0.01, 0.1};
  GulfPieces g;
  ARC_SPLINE_split_gulf_into_convex_pieces(nullptr, s.s, 1, gulf, 0, kGulfTols, parms, &g.no_piece, &g.count,
                                           &g.pieces);
  ASSERT_GT(g.count, 0);
  EXPECT_EQ(g.no_piece, 0);
  EXPECT_EQ(g.pieces[0], 0);
  EXPECT_EQ(g.pieces[3 * (g.count - 1) + 1], n);
  int convex_pieces = 0;
  for (int k = 0; k < g.count; ++k) {
    EXPECT_LT(g.pieces[3 * k], g.pieces[3 * k + 1]);
    if (k > 0) { EXPECT_EQ(g.pieces[3 * k], g.pieces[3 * k - 2]); }
    convex_pieces += g.pieces[3 * k + 2] == 1;
  }
  EXPECT_GT(convex_pieces, 0);
}
