// A tangent bridge between two lines against the cubic Hermite B-curve of
// the same ends and tangents made directly.

#include <benchmark/benchmark.h>

#include <Geom_BSplineCurve.hxx>
#include <NCollection_Array1.hxx>
#include <gp_Pnt.hxx>

#include <cmath>

#include "curves/derived/bridge/bridge_curve.h"
#include "docutil/shortest_path_curves.h"
#include "document/part.h"
#include "document/update.h"
#include "reckon/curve.h"

namespace {

// Times two ways of making a cubic that leaves (50, 0, 0) along +x and reaches (100, 40, 0) along
// +y. One works through part entities: two lines are created once, then each iteration fills a
// record naming them and asks for the bridge. The other computes four poles from these constants
// and needs no part. The tangents are read only by the second way, so the lines must be kept in
// step with them by hand.
const double kStart[3] = {50, 0, 0}, kStartTangent[3] = {1, 0, 0};
const double kEnd[3] = {100, 40, 0}, kEndTangent[3] = {0, 1, 0};

// A work part with the two lines; both are deleted at the end.
struct Lines {
  tag_t part = 0, first = 0, second = 0;
  Lines() {
    PART_create("bench bridge", PART_units_millimetres, &part);
    CONTEXT_set_work_part(part);
    // The outer ends set the directions: the first line runs along +x to kStart, the second along
    // +y from kEnd.
    const double a[3] = {0, 0, 0}, b[3] = {100, 90, 0};
    first = make(a, kStart);
    second = make(kEnd, b);
  }
  ~Lines() {
    UPDATE_log_entity_to_delete(first);
    UPDATE_log_entity_to_delete(second);
    UPDATE_do_delete_no_update();
  }
  static tag_t make(const double* a, const double* b) {
    OZ_CURVE_struct_s* c = EVC_create_line(a, b);
    tag_t t = 0;
    int error = 0;
    kcrvev(c, &t, &error);
    evcrvf(c);
    return t;
  }
};

void TangentBridge_bridge(benchmark::State& state) {
  Lines lines;
  for (auto _ : state) {
    BRDGCRV_s rec;
    BRDGCRV_init_brdg_data(&rec);
    rec.end_object[0] = lines.first;
    rec.end_object[1] = lines.second;
    // Parameter 1 picks the first line's end, which is kStart.
    rec.curve_param[0] = 1.0;
    rec.shape_value[0] = rec.shape_value[1] = 1.0;
    rec.output_type = 0;
    benchmark::DoNotOptimize(BRDGCRV_create_crv(&rec, 0));
    benchmark::DoNotOptimize(rec.result_curve);
    BRDGCRV_clean_brdg(&rec);
  }
}
BENCHMARK(TangentBridge_bridge);

// The Bezier cubic whose end tangents are the unit tangents times the chord.
void TangentBridge_hermite(benchmark::State& state) {
  for (auto _ : state) {
    const double* p0 = kStart;
    const double* p1 = kEnd;
    const double* t0 = kStartTangent;
    const double* t1 = kEndTangent;
    // Hides the pointers' values from the compiler, so the poles cannot be folded into constants.
    benchmark::DoNotOptimize(p0);
    benchmark::DoNotOptimize(p1);
    benchmark::DoNotOptimize(t0);
    benchmark::DoNotOptimize(t1);
    const double d = std::sqrt((p1[0] - p0[0]) * (p1[0] - p0[0]) + (p1[1] - p0[1]) * (p1[1] - p0[1]) +
                               (p1[2] - p0[2]) * (p1[2] - p0[2]));
    NCollection_Array1<gp_Pnt> poles(1, 4);
    poles(1) = gp_Pnt(p0[0], p0[1], p0[2]);
    // Inner poles sit a third of the chord along the tangents: d = sqrt(50 * 50 + 40 * 40), about
    // 64.03, gives (71.34, 0, 0) and (100, 18.66, 0).
    poles(2) = gp_Pnt(p0[0] + t0[0] * d / 3, p0[1] + t0[1] * d / 3, p0[2] + t0[2] * d / 3);
    poles(3) = gp_Pnt(p1[0] - t1[0] * d / 3, p1[1] - t1[1] * d / 3, p1[2] - t1[2] * d / 3);
    poles(4) = gp_Pnt(p1[0], p1[1], p1[2]);
    NCollection_Array1<double> knots(1, 2);
    knots(1) = 0.0;
    knots(2) = 1.0;
    NCollection_Array1<int> mults(1, 2);
    // Multiplicity degree + 1 clamps the curve to its outer poles; 8 - 3 - 1 matches the 4 poles.
    mults(1) = mults(2) = 4;
    Handle(Geom_BSplineCurve) curve = new Geom_BSplineCurve(poles, knots, mults, 3);
    benchmark::DoNotOptimize(curve.get());
  }
}
BENCHMARK(TangentBridge_hermite);

}  // namespace
