// C0 and C1 knots of B-curves.

#include "foundry/memory.h"
#include "fixtures/curve_sample_fixtures.h"
#include "curve_samples/optcrv_knots.h"
#include "curve_samples/optcrv_utils_corners.h"
#include "reckon/bcurve_entity.h"
#include "reckon/entity.h"

using namespace sampletest;
using CurveKnots = fixtures::MillimetrePart;

namespace {

struct Breaks {
  int count = 0;
  KNOT_DATA* items = nullptr;
  ~Breaks() { SM_free(items); }
};

void breaks_of(OZ_CURVE_struct_s* c, int mode, Breaks* b) {
  const double tols[3] = {0.01, 0.5, 1e-4};
  int knots = 0;
  double* kv = nullptr;
  OPTCRV_ask_c0_and_c1_knots(c, mode, 0, 1, tols, &knots, &kv, &b->count, &b->items);
  EXPECT_EQ(kv, nullptr);
}

}  // namespace

TEST_F(CurveKnots, KinkedTangentAndStraightKnots) {
  CurveOwner kink(bcurve(4, {{0, 0, 0}, {3, 1, 0}, {6, 1, 0}, {10, 0, 0}, {12, 4, 0}, {13, 8, 0}, {15, 12, 0}},
                         {0.5, 0.5, 0.5}));
  Breaks k;
  breaks_of(kink.get(), 0, &k);
  ASSERT_EQ(k.count, 3);
  EXPECT_DOUBLE_EQ(k.items[1].value, 0.5);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(k.items[i].multiplicity, 3) << i;
  // The arc is tight enough for the three-point circles at the flat
  // detection step to see it bend.
  CurveOwner join(line_then_arc(20, 2));
  double lim[2];
  EVC_ask_curve_limits(join.get(), lim);
  Breaks j0, j1;
  breaks_of(join.get(), 0, &j0);
  EXPECT_EQ(j0.count, 2);
  breaks_of(join.get(), 1, &j1);
  ASSERT_EQ(j1.count, 3);
  EXPECT_NEAR(j1.items[1].value, lim[0] + 1, 1e-12);
  EXPECT_EQ(j1.items[1].multiplicity, 2);
  // A straight cubic with a smooth interior knot: no break inside.
  CurveOwner straight(bcurve(4, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}));
  Breaks s;
  breaks_of(straight.get(), 1, &s);
  EXPECT_EQ(s.count, 2);
  EXPECT_EQ(OPTCRV_count_c0_and_c1_knots(0, 1), 0);
}

TEST_F(CurveKnots, SeamsOfClosedCurves) {
  // A full circle as a B-curve: curvature continuous at its seam.
  CurveOwner circle(arc_curve(5, 0, 2 * kPi));
  CurveOwner smooth(EVC_convert_to_bcurve(circle.get(), 0, nullptr));
  Breaks c;
  breaks_of(smooth.get(), 1, &c);
  ASSERT_GE(c.count, 2);
  EXPECT_EQ(c.items[0].multiplicity, 1);
  EXPECT_EQ(c.items[c.count - 1].multiplicity, 1);
  // A stadium whose seam lies where a line meets an arc: tangent only.
  const double c1[3] = {0, 2, 0}, x1[3] = {0, -1, 0}, y1[3] = {1, 0, 0};
  const double c2[3] = {-10, 2, 0}, x2[3] = {0, 1, 0}, y2[3] = {-1, 0, 0};
  CurveOwner stadium(joined({line_curve({-10, 0, 0}, {0, 0, 0}), EVC_create_arc(c1, x1, y1, 2, 0, kPi),
                             line_curve({0, 4, 0}, {-10, 4, 0}), EVC_create_arc(c2, x2, y2, 2, 0, kPi)}));
  Breaks st;
  breaks_of(stadium.get(), 1, &st);
  ASSERT_GE(st.count, 2);
  EXPECT_EQ(st.items[0].multiplicity, 2);
  EXPECT_EQ(st.items[st.count - 1].multiplicity, 2);
}

TEST_F(CurveKnots, KnotFailuresAndKnotCounts) {
  CurveOwner c(bcurve(4, {{0, 0, 0}, {3, 1, 0}, {6, 1, 0}, {10, 0, 0}, {12, 4, 0}, {13, 8, 0}, {15, 12, 0}},
                      {0.5, 0.5, 0.5}));
  const double tols[3] = {0.01, 0.5, 1e-4};
  int nk, nb;
  double* kv = nullptr;
  KNOT_DATA* b = nullptr;
  c.get()->range[1] = 3.0;  // a range beyond the knots
  EXPECT_THROW(OPTCRV_ask_c0_and_c1_knots(c.get(), 1, 0, 1, tols, &nk, &kv, &nb, &b), Vorn::Error::Exception);
  c.get()->range[1] = 1.0;
  OPTCRV_ask_c0_and_c1_knots(c.get(), 1, 1, 1, tols, &nk, &kv, &nb, &b);
  EXPECT_EQ(nk, 11);
  SM_free(kv);
  SM_free(b);
  // An isoparametric record of a plane is refused.
  auto* iso = static_cast<OZ_CURVE_struct_s*>(SM_calloc(1, sizeof(OZ_CURVE_struct_s)));
  auto* data = static_cast<EVC_iso_curve_s*>(SM_calloc(1, sizeof(EVC_iso_curve_s)));
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  data->surface = SURF_create_analytic(SURF_PLANE, o, x, z, 0, 0);
  iso->data = data;
  iso->type = OZ_CURVE_ISO;
  iso->range[1] = 1;
  CurveOwner held(iso);
  EXPECT_THROW(OPTCRV_ask_c0_and_c1_knots(iso, 1, 0, 1, tols, &nk, &kv, &nb, &b), Vorn::Error::Exception);
  // Entity counts of C0 (and C1) knots.
  const tag_t entity = BC_generate_eid(nullptr, static_cast<const BCURVE_DATA*>(c.get()->data), 0);
  EXPECT_EQ(OPTCRV_count_c0_and_c1_knots(entity, 0), 1);
  tag_t doomed = entity;
  EVM_free_wb_curve(&doomed);
}

TEST_F(CurveKnots, FalseCornersOfACurveEntityGetTheNewCode) {
  // Kinked at its middle vertex only; slot 1 is marked a corner on the
  // straight leg.
  const std::vector<Point3> vertices = {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {10, 5, 0}, {10, 10, 0}};
  CurveEntity legs(bcurve(2, vertices));
  ASSERT_NE(legs.tag, 0u);
  SampleOwner s(polyline_sample(vertices, {0, 0, 0, 2, 0}));
  const double criteria[3] = {0.01, 0.5, 15.0};
  EXPECT_EQ(OPTCRV_reset_corners_of_curve_on_sheet(0, 2, criteria, legs.tag, 0, s.s), 0);
  EXPECT_EQ(codes_of(s.s), (std::vector<int>{0, 2, 0, 2, 0}));  // open ends stay corners
  // Missing inputs are reported and answer 1.
  const int mark = ERROR_ask_log_count();
  EXPECT_EQ(OPTCRV_reset_corners_of_curve_on_sheet(0, 2, criteria, 0, 0, s.s), 1);
  EXPECT_TRUE(logged_since(mark, "tc is missing."));
  EXPECT_EQ(OPTCRV_reset_corners_of_curve_on_sheet(0, 2, criteria, legs.tag, 0, nullptr), 1);
  EXPECT_TRUE(logged_since(mark, "discrete_tc is not available as expected."));
}

TEST_F(CurveKnots, CurveEntitiesOfRecords) {
  OZ_CURVE_struct_s* arc = arc_curve(5, 0, kPi / 2);
  CurveEntity entity(OPTCRV_ask_tag_from_curve_geom(arc, 0.001));
  ASSERT_NE(entity.tag, 0u);
  for (double a : {0.0, 0.3, 1.2, kPi / 2}) EXPECT_LT(curve_distance(entity.tag, {5 * std::cos(a), 5 * std::sin(a), 0}), 0.001);
  OZ_CURVE_struct_s* b = evcrvu(entity.tag);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->type, OZ_CURVE_BCURVE);
  evcrvf(b);
  evcrvf(arc);
  EXPECT_EQ(OPTCRV_ask_tag_from_curve_geom(nullptr, 0.001), 0u);
}
