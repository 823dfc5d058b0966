// Procedural sampling of whole curves, B-curves piece by piece, and the
// sampling entry points.

#include "foundry/memory.h"
#include "fixtures/curve_sample_fixtures.h"
#include "curve_samples/optcrv_sampler.h"
#include "curve_samples/optcrv_tols.h"
#include "reckon/bcurve_entity.h"
#include "reckon/entity.h"

using namespace sampletest;
using ProceduralSampling = fixtures::MillimetrePart;

namespace {

// The array is static, so the returned pointer outlives the call. Entries 0 and 1 are the inputs,
// and each call derives entries 2 to 4 again: 40, 0.05 and 0.012.
const double* tolerances() {
  static double t[5] = {0.01, 0.5};
  OPTCRV_ask_tols(5, t);
  return t;
}

// The caller owns the returned sample and hands it to a SampleOwner. The three limits correspond
// to entries 2 to 4 of the tolerance vector.
curvsamp_s* procedural(OZ_CURVE_struct_s* c, const double* limits, int order = 1) {
  curvsamp_s* s = nullptr;
  OPTCRV_ask_discrete_proc_curve(c, order, limits, &s);
  return s;
}

// Looks strictly between the end slots, so a match is never the start or end of the curve. It
// compares x and y only and returns the first hit, or -1 if there is none.
int interior_slot_at(const curvsamp_s* s, const Point3& p) {
  for (int i = s->first + 1; i < s->last; ++i)
    if (std::fabs(s->points[i].x - p.x) + std::fabs(s->points[i].y - p.y) < 1e-6) return i;
  return -1;
}

}  // namespace

TEST_F(ProceduralSampling, StraightSegmentsAndTheStraightPieceRule) {
  const double limits[3] = {40, 0.05, 0.012};  // chord 40, join distance 0.01
  CurveOwner shortline(line_curve({0, 0, 0}, {0.09, 0, 0}));
  SampleOwner a(procedural(shortline.get(), limits));
  EXPECT_EQ(a->last, 1);
  EXPECT_EQ(a->breaks[0], 0);
  EXPECT_EQ(a->breaks[1], 0);
  CurveOwner longer(line_curve({0, 0, 0}, {30, 0, 0}));
  SampleOwner b(procedural(longer.get(), limits));
  // The line is shorter than the chord limit of 40, yet one chord is not enough: the limit drops
  // to 30 / 2 = 15, which needs at least two.
  EXPECT_GE(b->last, 2);  // the chord limit is half its length
}

TEST_F(ProceduralSampling, BCurvesAreSampledBetweenTheirRealBreaks) {
  const double* t = tolerances();
  const double limits[3] = {t[2], t[3], t[4]};
  // A kink: a triple knot of a cubic.
  CurveOwner kink(bcurve(4, {{0, 0, 0}, {3, 1, 0}, {6, 1, 0}, {10, 0, 0}, {12, 4, 0}, {13, 8, 0}, {15, 12, 0}},
                         {0.5, 0.5, 0.5}));
  // A triple knot leaves a cubic merely continuous, so it passes through the pole (10, 0, 0). The
  // control legs there run along (4, -1) and (2, 4), so the tangent jumps and the slot must be a
  // corner, code 0.
  SampleOwner k(procedural(kink.get(), limits));
  const int corner = interior_slot_at(k.s, {10, 0, 0});
  ASSERT_GE(corner, 0);
  EXPECT_EQ(k->breaks[corner], 0);
  // A line continued tangentially by an arc: the joint is a soft break.
  CurveOwner join(line_then_arc(20, 2));
  SampleOwner j(procedural(join.get(), limits));
  const int soft = interior_slot_at(j.s, {0, 0, 0});
  ASSERT_GE(soft, 0);
  EXPECT_EQ(j->breaks[soft], 1);
  EXPECT_EQ(j->breaks[0], 0);
  EXPECT_EQ(j->breaks[j->last], 0);
}

TEST_F(ProceduralSampling, APieceShorterThanTheJoinDistanceAddsNoSlot) {
  // A polyline whose last leg is 0.005 long, below the join distance 0.01.
  CurveOwner c(bcurve(2, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {10.005, 10, 0}}, {0.45, 0.9}));
  const double limits[3] = {40, 0.05, 0.012};
  SampleOwner s(procedural(c.get(), limits));
  EXPECT_NEAR(s->points[s->last].x, 10.005, 1e-9);
  EXPECT_EQ(s->breaks[s->last], 0);
  // The true end point must be kept although its leg is too short. It takes the place of the slot
  // at (10, 10), so the slot before it lies well away instead of 0.005 away.
  EXPECT_GT(std::hypot(s->points[s->last - 1].x - 10.005, s->points[s->last - 1].y - 10), 1.0);
}

TEST_F(ProceduralSampling, PostProcessingReducesTheSampleAndFlatArraysFollowTheCurve) {
  const double* t = tolerances();
  CurveOwner arc(arc_curve(20, 0, kPi));
  SampleOwner raw;
  OPTCRV_ask_discrete_curv_with_post_process(arc.get(), 0, 1, -1, 0, 0, t, raw.out());
  EXPECT_EQ(raw->geom->curve, arc.get());
  SampleOwner reduced;
  OPTCRV_ask_discrete_curv_with_post_process(arc.get(), 0, 1, 0, 1, 0, t, reduced.out());
  // Reduction can drop slots but never adds any.
  EXPECT_LE(reduced->last, raw->last);
  SampleOwner none;
  EXPECT_THROW(OPTCRV_ask_discrete_curv_with_post_process(nullptr, 0, 1, 0, 0, 0, t, none.out()),
               Vorn::Error::Exception);
  // The temporary owner of the converted curve lives until the end of this full statement, so its
  // data stays valid while the entity is made from it.
  const tag_t entity = BC_generate_eid(nullptr, static_cast<const BCURVE_DATA*>(
                                                    CurveOwner(EVC_convert_to_bcurve(arc.get(), 0, nullptr)).get()->data),
                                       0);
  ASSERT_NE(entity, 0u);
  const double rova[4] = {t[2], t[3], t[4], 0.0};
  int count = 0;
  Point3* points = nullptr;
  double* parms = nullptr;
  int* codes = nullptr;
  OPTCRV_ask_discrete_curve_rova(entity, rova, &count, &points, &parms, &codes);
  EXPECT_GT(count, 2);
  // The end of the half circle must lie on the radius of 20 whichever way the arc is parametrized.
  EXPECT_NEAR(std::hypot(points[count - 1].x, points[count - 1].y), 20, 1e-6);
  EXPECT_EQ(codes[0], 0);
  // The three flat arrays belong to the caller and are released one by one.
  SM_free(points);
  SM_free(parms);
  SM_free(codes);
  SampleOwner by_tag;
  OPTCRV_ask_discrete_curve(entity, 0, rova, by_tag.out());
  // A sample taken by tag keeps neither a curve pointer nor the tag, so it holds no reference to
  // the entity deleted below.
  EXPECT_EQ(by_tag->geom->curve, nullptr);
  EXPECT_EQ(by_tag->geom->curve_tag, 0u);
  tag_t doomed = entity;
  EVM_free_wb_curve(&doomed);
}
