// Straight spans, straight runs of break lists and thresholds of entities.

#include "foundry/memory.h"
#include "fixtures/kernel_fixtures.h"
#include "fixtures/curve_sample_fixtures.h"
#include "curve_samples/optcrv_flats.h"
#include "reckon/entity.h"

using namespace sampletest;
using SpanFlatness = fixtures::MillimetrePart;

namespace {

KNOT_DATA* knot_list(std::initializer_list<KNOT_DATA> items) {
  auto* k = static_cast<KNOT_DATA*>(SM_alloc(sizeof(KNOT_DATA) * items.size()));
  std::copy(items.begin(), items.end(), k);
  return k;
}

}  // namespace

TEST_F(SpanFlatness, SpanFlatnessNeedsZeroSidedCurvatures) {
  // An arc of radius 1e5 over a unit chord: its chord test passes.
  const double c[3] = {0, 1e5, 0}, x[3] = {0, -1, 0}, y[3] = {1, 0, 0};
  CurveOwner arc(EVC_create_arc(c, x, y, 1e5, 0, 1e-5));
  double crit[6] = {0.001, 0.05, 1e-10, 0.0127, 0.0012, 15};
  int zeros = -1;
  bool start_zero, end_zero, sagitta_ok, chord_flat;
  double sagitta;
  EXPECT_FALSE(OPTCRV_ask_is_span_flat(arc.get(), crit, 3, 0, 0, 1e-5, &zeros, &start_zero, &end_zero, &sagitta_ok,
                                       &sagitta, &chord_flat));
  EXPECT_TRUE(chord_flat);
  EXPECT_TRUE(sagitta_ok);
  EXPECT_NEAR(sagitta, 1.25e-6, 1e-8);
  EXPECT_EQ(zeros, 0);
  crit[2] = 1e-3;  // its curvature of 1e-5 now counts as none
  EXPECT_TRUE(OPTCRV_ask_is_span_flat(arc.get(), crit, 3, 0, 0, 1e-5, &zeros, &start_zero, &end_zero, &sagitta_ok,
                                      &sagitta, &chord_flat));
  EXPECT_EQ(zeros, 3);
}

TEST_F(SpanFlatness, EverySpanIsFlatOnlyForLinesPolylinesAndCollinearPoles) {
  const double tols[2] = {0.001, 0.5};
  CurveOwner straight(bcurve(4, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}));
  EXPECT_TRUE(OPTCRV_ask_are_all_spans_flat(straight.get(), 0, tols));
  CurveOwner polyline(bcurve(2, {{0, 0, 0}, {10, 0, 0}, {20, 5, 0}}));  // degree 1: every span straight
  EXPECT_TRUE(OPTCRV_ask_are_all_spans_flat(polyline.get(), 0, tols));
  CurveOwner bent3(bcurve(4, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 3, 0}}, {0.25, 0.5, 0.75}));
  // The clamped knots make the first spans straight (collinear poles) and the last bent.
  EXPECT_TRUE(OPTCRV_ask_are_all_spans_flat(bent3.get(), 1, tols));
  EXPECT_FALSE(OPTCRV_ask_are_all_spans_flat(bent3.get(), 0, tols));
  CurveOwner line(line_curve({0, 0, 0}, {5, 5, 5}));  // a line record of either kind is straight
  EXPECT_TRUE(OPTCRV_ask_are_all_spans_flat(line.get(), 0, tols));
  CurveOwner arc(arc_curve(5, 0, 1));
  EXPECT_FALSE(OPTCRV_ask_are_all_spans_flat(arc.get(), 0, tols));
}

TEST_F(SpanFlatness, StraightRunsOfABreakList) {
  // A polyline: straight, straight on, then a corner and straight again.
  CurveOwner c(bcurve(2, {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {20, 10, 0}}, {1.0 / 3, 2.0 / 3}));
  const double tols[3] = {0.001, 0.5, 1e-6};
  int count = 4;
  KNOT_DATA* items = knot_list({{0, 3}, {1.0 / 3, 1}, {2.0 / 3, 3}, {1, 3}});
  int codes[4] = {12, 12, 12, 12};
  OPTCRV__merge_flats_of_break_list(0, c.get(), codes, tols, &count, &items);
  ASSERT_EQ(count, 3);
  EXPECT_DOUBLE_EQ(items[1].value, 2.0 / 3);
  EXPECT_EQ(items[1].multiplicity, 3);
  EXPECT_EQ(codes[1], 12);
  SM_free(items);
  // A straight run shorter than 1 mm is no flat: its inner smooth knot goes
  // without being marked.
  CurveOwner short_line(bcurve(2, {{0, 0, 0}, {0.4, 0, 0}, {0.8, 0, 0}}, {0.5}));
  count = 3;
  items = knot_list({{0, 3}, {0.5, 1}, {1, 3}});
  OPTCRV__merge_flats_of_break_list(0, short_line.get(), codes, tols, &count, &items);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(codes[1], 0);
  SM_free(items);
}

TEST_F(SpanFlatness, FlatnessTolerancesOfKernelEntities) {
  fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const tag_t edge = static_cast<tag_t>(block.edge("top front"));
  // 100 mm long: 1 / (10 * 100 mm).
  EXPECT_NEAR(OPTCRV_ask_flatness_tol_from_edge(edge, 10), 1e-3, 1e-12);
  EXPECT_EQ(OPTCRV_ask_flatness_tol_from_edge(0, 10), 1e-10);
  double box_u[6], box_p[6];
  OPTCRV_ask_kv_entity_box_in_req_units(static_cast<tag_t>(block.body), 'u', box_u);
  OPTCRV_ask_kv_entity_box_in_req_units(static_cast<tag_t>(block.body), 'p', box_p);
  EXPECT_NEAR(box_u[3], 100, 1e-6);
  EXPECT_NEAR(box_p[3], 0.1, 1e-9);
  EXPECT_THROW(OPTCRV_ask_kv_entity_box_in_req_units(0, 'u', box_u), Vorn::Error::Exception);
  const double diag = std::sqrt(100.0 * 100 + 60 * 60 + 40 * 40);
  EXPECT_NEAR(OPTCRV_ask_flatness_tol_from_kv_entity(static_cast<tag_t>(block.body), 30), 1.0 / diag, 1e-9);
}
