// The join of a chain of 100 lines into one curve entity against
// concatenating the same 100 segments as B-curves directly.

#include <benchmark/benchmark.h>

#include <GeomConvert_CompCurveToBSplineCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include <vector>

#include "curves/derived/join/crv_join.h"
#include "document/es.h"
#include "document/part.h"
#include "document/update.h"
#include "numerics/scale.h"

namespace {

// Times the chaining of a zigzag of straight segments, once through line entities in a part and
// once with Geom_BSplineCurve objects alone. Both benchmarks take their corners from the same
// function and prepare their segments before the timed loop, so only joining, and in the first
// also deleting the result, is measured.
constexpr int kCurves = 100;

// The corners of a zigzag: segment i runs from point i to point i + 1.
std::vector<gp_Pnt> zigzag() {
  std::vector<gp_Pnt> points;
  // The bound is inclusive because 100 segments need 101 corners. The points run (0, 0), (10, 5),
  // (20, 0) and so on, so every joint is a sharp corner.
  for (int i = 0; i <= kCurves; ++i) points.emplace_back(10.0 * i, (i % 2) * 5.0, 0.0);
  return points;
}

void BM_JoinCurves_ours(benchmark::State& state) {
  tag_t part = 0;
  PART_create("bench join", PART_units_millimetres, &part);
  CONTEXT_set_work_part(part);
  pxsfac_set_part_units(PART_units_millimetres);
  const std::vector<gp_Pnt> p = zigzag();
  std::vector<tag_t> lines(kCurves);
  for (int i = 0; i < kCurves; ++i) {
    const double ends[6] = {p[i].X(), p[i].Y(), p[i].Z(), p[i + 1].X(), p[i + 1].Y(), p[i + 1].Z()};
    ES_create_line_in_part(part, ends, &lines[i]);
  }
  const double tolerances[2] = {0.01, 0.5};
  for (auto _ : state) {
    tag_t curve = 0;
    int not_smooth = 0;
    if (CRV_JOIN_create_joined_curve(kCurves, lines.data(), 2, tolerances, &curve, &not_smooth) != 0) {
      // The loop must be left after SkipWithError; the input lines are still deleted below.
      state.SkipWithError("the join failed");
      break;
    }
    benchmark::DoNotOptimize(curve);
    // This deletion is inside the timing, so every iteration pays for removing its own joined
    // curve.
    UPDATE_log_entity_to_delete(curve);
    UPDATE_do_delete_no_update();
  }
  // The same lines feed each iteration, so they may go only after the loop.
  for (tag_t line : lines) UPDATE_log_entity_to_delete(line);
  UPDATE_do_delete_no_update();
}
BENCHMARK(BM_JoinCurves_ours);

void BM_JoinCurves_concatenate(benchmark::State& state) {
  std::vector<gp_Pnt> p = zigzag();
  TColStd_Array1OfReal knots(1, 2);
  knots(1) = 0.0;
  knots(2) = 1.0;
  TColStd_Array1OfInteger mults(1, 2);
  // Degree 1 with both end knots doubled gives 4 - 1 - 1 = 2 poles, a straight segment.
  mults(1) = 2;
  mults(2) = 2;
  std::vector<Handle(Geom_BSplineCurve)> segments;
  for (int i = 0; i < kCurves; ++i) {
    TColgp_Array1OfPnt poles(1, 2);
    poles(1) = p[i];
    poles(2) = p[i + 1];
    segments.push_back(new Geom_BSplineCurve(poles, knots, mults, 1));
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(segments.data());
    // Add extends the chain in place, so each iteration starts a new one from the first segment.
    GeomConvert_CompCurveToBSplineCurve chain(segments[0]);
    for (int i = 1; i < kCurves; ++i) chain.Add(segments[i], 1e-5);
    Handle(Geom_BSplineCurve) joined = chain.BSplineCurve();
    benchmark::DoNotOptimize(joined.get());
  }
}
BENCHMARK(BM_JoinCurves_concatenate);

}  // namespace
