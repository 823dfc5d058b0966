// Covers of a smooth stretch of a sample: the circle through its points and
// convex bi-arcs over slot ranges.

#include <cmath>
#include <string>
#include <vector>

#include "arc_splines/arc_chain_fixture.h"
#include "arc_splines/arc_spline_trim_domain.h"
#include "foundry/errors.h"
#include "curve_samples/optcrv_tols.h"
#include "reckon/evc_evaluate.h"

using namespace sampletest;
using namespace arctest;

using ArcSplineTrimDomain = ArcSplineTest;

namespace {

const double kTrimTols[5] = {0.0254, 0.05, 15, 1, 0.0254};

// Points on the circle of the radius about the origin from angle a0 to a1
// (degrees), each pushed out radially by the wobble alternately, with unit
// tangents; parameters by chord length.
curvsamp_s* trim_arc_points(double radius, double a0, double a1, int n, double wobble = 0) {
  SampleSpec spec;
  for (int i = 0; i < n; ++i) {
    const double a = (a0 + (a1 - a0) * i / (n - 1)) * kPi / 180;
    const double r = radius + (i % 2 ? wobble : -wobble);
    spec.points.push_back({r * std::cos(a), r * std::sin(a), 0});
    spec.d1.push_back({-std::sin(a), std::cos(a), 0});
  }
  return make_sample(spec);
}

double trim_only_radius(const ARC_SPLINE_seg_chain_2d_s* c) {
  int type = 0;
  EXPECT_EQ(ARC_SPLINE_ask_last_seg_index_2d(c, &type), 1);
  return ARC_SPLINE_ask_radius_of_1_seg_2d(c->segs[0]);
}

// Internal errors carry no code: the text is what tells.
void expect_trim_internal(const char* text, const std::function<void()>& call) {
  try {
    call();
    ADD_FAILURE() << "expected: " << text;
  } catch (const Vorn::Error::Exception& e) {
    EXPECT_NE(std::string(e.askText()).find(text), std::string::npos) << e.askText();
    e.endHandling();
  }
}

}  // namespace

TEST_F(ArcSplineTrimDomain, CircleThroughTheDomain) {
  struct Case {
    const char* name;
    double radius, a0, a1;
    int n;
    double wobble, min_radius;
    double expect_radius;  // 0: no chain
  } cases[] = {
      {"two points give the straight", 5, 0, 90, 2, 0, 1, 1e19},
      {"three points give their circle", 5, 0, 90, 3, 0, 1, 5},
      {"three collinear points give the straight", 0, 0, 0, 3, 0, 1, 1e19},
      {"many points give the least-squares circle", 5, 0, 120, 9, 0.01, 1, 5},
      {"a circle below the minimum radius is rejected", 5, 0, 90, 9, 0, 6, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SampleSpec line;
    line.points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    line.d1 = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
    SampleOwner s(c.radius == 0 ? make_sample(line) : trim_arc_points(c.radius, c.a0, c.a1, c.n, c.wobble));
    const int range[2] = {0, c.n - 1};
    Chain2 chain;
    int flag = -1, status = 0;
    double dev[3];
    ARC_SPLINE_fit_circle_to_trim_domain_2d(s.s, range, kTrimTols, c.min_radius, &flag, &chain.c, dev, &status);
    if (c.expect_radius == 0) {
      EXPECT_EQ(chain.c, nullptr);
      EXPECT_EQ(flag, 1);
      continue;
    }
    ASSERT_NE(chain.c, nullptr);
    EXPECT_EQ(flag, 0);
    expect_valid_chain(chain.c);
    const double r = trim_only_radius(chain.c);
    if (c.expect_radius >= 1e19) {
      EXPECT_GE(r, 1e19);
    } else {
      EXPECT_NEAR(r, c.expect_radius, 0.02);
    }
  }
}

TEST_F(ArcSplineTrimDomain, CircleFitRejectsBadInput) {
  SampleOwner s(trim_arc_points(5, 0, 90, 4));
  SampleOwner bare(make_sample({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}}));
  const int one[2] = {1, 1}, all[2] = {0, 2};
  Chain2 chain;
  int flag = 0, status = 0;
  double dev[3];
  expect_trim_internal("The trimmed part has less than two points.", [&] {
    ARC_SPLINE_fit_circle_to_trim_domain_2d(s.s, one, kTrimTols, 1, &flag, &chain.c, dev, &status);
  });
  expect_trim_internal("The discrete curve is missing.", [&] {
    ARC_SPLINE_fit_circle_to_trim_domain_2d(nullptr, all, kTrimTols, 1, &flag, &chain.c, dev, &status);
  });
  expect_trim_internal("The discrete curve contains no derivatives as expected.", [&] {
    ARC_SPLINE_fit_circle_to_trim_domain_2d(bare.s, all, kTrimTols, 1, &flag, &chain.c, dev, &status);
  });
}

// An arc of the sample is covered by one convex bi-arc that follows it.
TEST_F(ArcSplineTrimDomain, ConvexBiArcsOverARange) {
  SampleSpec spec;
  spec.side_vectors = 2;
  const int n = 13;
  for (int i = 0; i < n; ++i) {
    const double a = kPi / 2 * i / (n - 1);
    spec.points.push_back({8 * std::cos(a), 8 * std::sin(a), 0});
    spec.d1.push_back({-std::sin(a), std::cos(a), 0});
  }
  SampleOwner s(make_sample(spec));
  for (int i = 0; i < n; ++i) s->side_info_1[i] = {s->parms[i], 1 / 8.0, 1 / 8.0};
  const int range[2] = {0, n - 1};
  const double shape[5] = {0.5, 0, 0, 0.01, 0.1};
  Chain2 chain;
  ARC_SPLINE_fit_convex_bi_arcs_to_range_2d(s.s, range, kTrimTols, shape, &chain.c);
  ASSERT_NE(chain.c, nullptr);
  expect_valid_chain(chain.c);
  int st = 0;
  EXPECT_LT(ARC_SPLINE_ask_max_dist_pts_to_seg_chain_2d(chain.c, &s->points[0].x, 0, n - 1, nullptr, kTrimTols, &st),
            1e-6);
  EXPECT_NEAR(ARC_SPLINE_ask_arcl_of_seg_chain_2d(chain.c), 4 * kPi, 1e-6);
}

namespace {

// The record's sample at n + 1 even parameters with unit first derivatives.
curvsamp_s* smooth_sample_of(OZ_CURVE_struct_s* rec, int n) {
  double l[2];
  evcrvp(rec, l);
  SampleSpec spec;
  for (int i = 0; i <= n; ++i) {
    const double u = l[0] + (l[1] - l[0]) * i / n;
    double p[3], d[3];
    EVC_evaluate(rec, u, p, d);
    const double len = std::hypot(d[0], d[1]);
    spec.points.push_back({p[0], p[1], p[2]});
    spec.d1.push_back({d[0] / len, d[1] / len, 0});
    spec.parms.push_back(u);
  }
  return make_sample(spec);
}

struct SmoothRun {
  CurveOwner rec;
  SampleOwner s;
  Chain2 chain;
  int fit_flag = -1, failed = -1;
  double tols[6] = {0.01, 0.5};
  double shape[5] = {0.5, 0, 0, 0.01, 0.1};
  explicit SmoothRun(OZ_CURVE_struct_s* curve, int n = 24) : rec(curve), s(smooth_sample_of(curve, n)) {
    OPTCRV_ask_tols(6, tols);
    tols[4] = 0.01;
  }
  void run(int single_fit) {
    const int range[2] = {s->first, s->last};
    ARC_SPLINE_approx_smooth_curve_in_trim_domain_2d(rec.c, s.s, range, single_fit, tols, shape, &fit_flag,
                                                     &chain.c, &failed);
  }
  // Distance of the chain's ends from the domain's end slots.
  double end_gap() const {
    double a[2], ta[2], b[2], tb[2], len = 0;
    int last = 0;
    ARC_SPLINE_ask_end_pts_of_seg_chain_2d(chain.c, a, ta, b, tb, &last, &len);
    const Point3& p = s->points[s->first];
    const Point3& q = s->points[s->last];
    return std::max(std::hypot(a[0] - p.x, a[1] - p.y), std::hypot(b[0] - q.x, b[1] - q.y));
  }
  // Largest distance of the slots from the chain.
  double slot_deviation() const {
    Chain3 c3;
    ARC_SPLINE_seg_chain_2d_s* copy = nullptr;
    ARC_SPLINE_copy_seg_chain_2d(chain.c, 0, &copy);
    const double I[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ARC_SPLINE_2d_to_3d_seg_chain(I, &copy, nullptr, 0, &c3.c);
    double worst = 0;
    for (int i = s->first; i <= s->last; ++i) {
      double p[3] = {s->points[i].x, s->points[i].y, 0}, foot[3], g, l;
      int seg, where, st;
      worst = std::max(worst, ARC_SPLINE_ask_dist_pt_to_seg_chain_3d(c3.c, p, nullptr, foot, &seg, &g, &l, &where,
                                                                     &st));
    }
    return worst;
  }
};

}  // namespace

// The direct fit is the answer to a single fit; without a single fit the
// stretch is resampled and covered piece by piece. Either chain runs from
// the first slot of the domain to its last and stays near the slots.
TEST_F(ArcSplineTrimDomain, SmoothDomainByDirectFitOrCovers) {
  struct Case {
    const char* name;
    std::function<OZ_CURVE_struct_s*()> make;
    int single_fit;
    double bound;
  } cases[] = {
      {"arc, single fit", [] { return arc_curve(10, -80 * kPi / 180, -10 * kPi / 180); }, 1, 0.01},
      {"arc, covers", [] { return arc_curve(10, -80 * kPi / 180, -10 * kPi / 180); }, 0, 0.05},
      {"inflection, covers", [] { return bcurve(4, {{0, 0, 0}, {10, 10, 0}, {20, -10, 0}, {30, 0, 0}}); }, 0, 0.2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SmoothRun r(k.make());
    r.run(k.single_fit);
    EXPECT_EQ(r.failed, 0);
    ASSERT_NE(r.chain.c, nullptr);
    EXPECT_EQ(r.fit_flag, 0);
    // Some convex bi-arcs end up to about 2.5 fit tolerances short of their
    // end slot (seen on the arc's covers).
    EXPECT_LT(r.end_gap(), 0.05);
    EXPECT_LT(r.slot_deviation(), k.bound);
    int st = 0;
    ARC_SPLINE_cre_global_parms_of_seg_chain_2d(r.chain.c, &st);
    EXPECT_EQ(st, 0);
  }
}

// A single fit without a solution raises; a failure of the covers (a stretch
// turning back against x loses its slots to the draft) is reported and
// ends with no chain and the failure flag; bad slot ranges are refused.
TEST_F(ArcSplineTrimDomain, SmoothDomainFailures) {
  {
    SmoothRun r(arc_curve(10, -85 * kPi / 180, -5 * kPi / 180));
    r.shape[0] = 100;
    r.tols[3] = 100;
    try {
      r.run(1);
      ADD_FAILURE() << "no error";
    } catch (const Vorn::Error::Exception& e) {
      EXPECT_EQ(e.askCode(), OPTCRV_ERR);
      EXPECT_EQ(e.askText(), "The called  function ARC_SPLINE_cre_bi_arc_2d failed.");
      e.endHandling();
    }
    EXPECT_EQ(r.chain.c, nullptr);
  }
  {
    SmoothRun r(arc_curve(10, 100 * kPi / 180, 170 * kPi / 180));
    const int mark = ERROR_ask_log_count();
    r.run(0);
    EXPECT_EQ(r.failed, 1);
    EXPECT_EQ(r.chain.c, nullptr);
    EXPECT_TRUE(logged_since(mark, "The call to ARC_SPLINE_ask_discrete_shape_data_2d failed."));
  }
  SmoothRun r(arc_curve(10, -80 * kPi / 180, -10 * kPi / 180));
  for (const auto& range : {std::vector<int>{3, 3}, std::vector<int>{0, 99}}) {
    expect_trim_internal("The trimmed part has less than two points.", [&] {
      ARC_SPLINE_approx_smooth_curve_in_trim_domain_2d(r.rec.c, r.s.s, range.data(), 0, r.tols, r.shape, &r.fit_flag,
                                                       &r.chain.c, &r.failed);
    });
  }
}
