// Costs of the curve-sample geometric utilities against the same work done
// directly on the geometry library: sampling an edge with tangents against a
// D1 loop over the same edge, and joining a chain of pieces against the
// library's concatenation of the same pieces.

#include <benchmark/benchmark.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <GC_MakeSegment.hxx>
#include <GeomConvert.hxx>
#include <GeomConvert_CompCurveToBSplineCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopoDS_Edge.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <utility>
#include <vector>

#include "document/part.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "optcrv_utils_edges.h"
#include "optcrv_utils_join.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_entity.h"
#include "reckon/curve.h"
#include "reckon/curve_frame.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"

namespace {

// Creates a millimetre part and makes it the work part. There is no destructor, so the part
// remains after the benchmark function returns, and every call of that function adds another.
struct UtilsPart {
  tag_t part = 0;
  UtilsPart() {
    PART_create("bench utilities", PART_units_millimetres, &part);
    CONTEXT_set_work_part(part);
    pxsfac_set_part_units(PART_units_millimetres);
  }
};

// The front top edge of a 100 x 60 x 40 mm block.
int blockEdge(int* body) {
  VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  // The kernel works in metres, so 0.1, 0.06 and 0.04 are the block's 100, 60 and 40 mm.
  VX_BODY_create_solid_block(0.1, 0.06, 0.04, &basis, body);
  int n = 0, *edges = nullptr;
  VX_BODY_ask_edges(*body, &n, &edges);
  // The choice rests on the order in which the kernel lists the edges. The tag is copied out
  // before the array is released.
  const int edge = edges[0];
  VX_MEMORY_free(edges);
  return edge;
}

void EdgeSampling_utilities(benchmark::State& state) {
  UtilsPart p;
  int body = 0;
  const int edge = blockEdge(&body);
  const int n = static_cast<int>(state.range(0));
  // The buffers are allocated once, outside the timing, with three doubles per sample for points
  // and for tangents.
  std::vector<double> t(n), pts(3 * n), tans(3 * n);
  for (auto _ : state) {
    unsigned char sense = 0;
    int status = 0;
    OPTCRV_sample_kv_edge_with_tangents(edge, 'u', n, t.data(), pts.data(), tans.data(), &sense, &status);
    benchmark::DoNotOptimize(pts.data());
  }
  state.SetComplexityN(n);
  // The edge belongs to the body, so the body can go only after the last sampling.
  VX_ENTITY_delete(1, &body);
}

void EdgeSampling_baseline(benchmark::State& state) {
  const TopoDS_Edge edge = BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0.04), gp_Pnt(0.1, 0, 0.04));
  BRepAdaptor_Curve adaptor(edge);
  const int n = static_cast<int>(state.range(0));
  std::vector<double> pts(3 * n);
  for (auto _ : state) {
    const double t0 = adaptor.FirstParameter(), t1 = adaptor.LastParameter();
    for (int k = 0; k < n; ++k) {
      gp_Pnt p;
      gp_Vec v;
      // Dividing by n - 1 makes the samples include both ends and needs n of at least 2; the
      // registered range starts at 10.
      adaptor.D1(t0 + (t1 - t0) * k / (n - 1), p, v);
      v.Normalize();
      // Metres become millimetres, so the far end x = 0.1 is stored as 100. The unit tangent is
      // computed as part of the work but not stored.
      pts[3 * k] = p.X() * 1000, pts[3 * k + 1] = p.Y() * 1000, pts[3 * k + 2] = p.Z() * 1000;
    }
    benchmark::DoNotOptimize(pts.data());
  }
  state.SetComplexityN(n);
}

// n straight pieces of a zigzag chain, each 1 mm along x.
std::vector<std::pair<gp_Pnt, gp_Pnt>> zigzag(int n) {
  std::vector<std::pair<gp_Pnt, gp_Pnt>> out;
  // Piece 0 runs from (0, 0) to (1, 0.5) and piece 1 from there to (2, 0). An end and the next
  // start come from the same expression, so they agree exactly, and the chain has a corner at each
  // joint.
  for (int i = 0; i < n; ++i) out.emplace_back(gp_Pnt(i, (i % 2) * 0.5, 0), gp_Pnt(i + 1, ((i + 1) % 2) * 0.5, 0));
  return out;
}

void JoinEndToEnd_utilities(benchmark::State& state) {
  UtilsPart p;
  const int n = static_cast<int>(state.range(0));
  const double tols[3] = {0.001, 0.5, 0.01};
  for (auto _ : state) {
    // Every iteration joins newly made pieces, and making them is kept out of the time.
    state.PauseTiming();
    std::vector<tag_t> pieces;
    for (const auto& [a, b] : zigzag(n)) {
      const double s[3] = {a.X(), a.Y(), a.Z()}, e[3] = {b.X(), b.Y(), b.Z()};
      OZ_CURVE_struct_s* line = EVC_create_line(s, e);
      OZ_CURVE_struct_s* bc = EVC_convert_to_bcurve(line, 0, nullptr);
      pieces.push_back(BC_generate_eid(nullptr, static_cast<const BCURVE_DATA*>(bc->data), 0));
      evcrvf(bc);
      evcrvf(line);
    }
    state.ResumeTiming();
    int count = 0;
    tag_t* results = nullptr;
    OPTCRV_join_curves(n, pieces.data(), 2, tols, &count, &results);
    state.PauseTiming();
    // The curves are freed before the array that holds their tags, since the loop still reads it.
    // This cleanup is untimed too.
    for (int i = 0; i < count; ++i) EVM_free_wb_curve(&results[i]);
    SM_free(results);
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
}

void JoinEndToEnd_baseline(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Handle(Geom_BSplineCurve)> pieces;
    for (const auto& [a, b] : zigzag(n))
      pieces.push_back(GeomConvert::CurveToBSplineCurve(GC_MakeSegment(a, b).Value()));
    state.ResumeTiming();
    // The first piece starts the result and the others are added in chain order, so each new piece
    // meets the current end within 1e-6.
    GeomConvert_CompCurveToBSplineCurve joined(pieces[0]);
    for (int i = 1; i < n; ++i) joined.Add(pieces[i], 1e-6);
    benchmark::DoNotOptimize(joined.BSplineCurve());
  }
  state.SetComplexityN(n);
}

}  // namespace

// With the library's default multiplier of 8, this range runs 10, 64, 512 and 1000 samples. The
// linear fit uses the n that each function reports through SetComplexityN.
BENCHMARK(EdgeSampling_utilities)->Range(10, 1000)->Complexity(benchmark::oN);
BENCHMARK(EdgeSampling_baseline)->Range(10, 1000)->Complexity(benchmark::oN);
// This range gives chains of 8, 64 and 100 pieces, the same for both joins so that their fits
// compare.
BENCHMARK(JoinEndToEnd_utilities)->Range(8, 100)->Complexity(benchmark::oN);
BENCHMARK(JoinEndToEnd_baseline)->Range(8, 100)->Complexity(benchmark::oN);
BENCHMARK_MAIN();
