// Costs of the curve-sample geometric utilities against the same work done
// directly on the geometry library: sampling an edge with tangents against a
// D1 loop over the same edge, joining a chain of pieces against the library's
// concatenation of the same pieces, the closest of 500 edges against a
// projection loop over the same edges, and the plane cut of a 100-face sheet
// against the library's section of the same sheet.

#include <benchmark/benchmark.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Section.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <GC_MakeSegment.hxx>
#include <GeomConvert.hxx>
#include <GeomConvert_CompCurveToBSplineCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <gp_Pln.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "document/part.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "curve_samples/optcrv_utils_edges.h"
#include "curve_samples/optcrv_utils_join.h"
#include "curve_samples/optcrv_utils_plane_cut.h"
#include "curve_samples/optcrv_utils_sheets.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_entity.h"
#include "reckon/curve.h"
#include "reckon/curve_frame.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"

namespace {

struct UtilsPart {
  tag_t part = 0;
  // Each utilities benchmark makes one of these before its timed loop, so creating the part stays
  // out of the figures.
  UtilsPart() {
    PART_create("bench utilities", PART_units_millimetres, &part);
    CONTEXT_set_work_part(part);
    pxsfac_set_part_units(PART_units_millimetres);
  }
};

// The front top edge of a 100 x 60 x 40 mm block.
int blockEdge(int* body) {
  VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  VX_BODY_create_solid_block(0.1, 0.06, 0.04, &basis, body);
  int n = 0, *edges = nullptr;
  VX_BODY_ask_edges(*body, &n, &edges);
  // Takes the first edge the engine lists and copies its id out before the array is freed.
  const int edge = edges[0];
  VX_MEMORY_free(edges);
  return edge;
}

void EdgeSampling_utilities(benchmark::State& state) {
  UtilsPart p;
  int body = 0;
  const int edge = blockEdge(&body);
  const int n = static_cast<int>(state.range(0));
  // Points and tangents are packed as x, y, z triples, hence 3 * n. The buffers are reused, so
  // their allocation is not timed.
  std::vector<double> t(n), pts(3 * n), tans(3 * n);
  for (auto _ : state) {
    unsigned char sense = 0;
    int status = 0;
    OPTCRV_sample_kv_edge_with_tangents(edge, 'u', n, t.data(), pts.data(), tans.data(), &sense, &status);
    benchmark::DoNotOptimize(pts.data());
  }
  // Hands n to the linear fit requested by Complexity at registration.
  state.SetComplexityN(n);
  VX_ENTITY_delete(1, &body);
}

void EdgeSampling_baseline(benchmark::State& state) {
  // The same 100 mm edge in metres, from x = 0 to x = 0.1 at y = 0 and height 0.04.
  const TopoDS_Edge edge = BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0.04), gp_Pnt(0.1, 0, 0.04));
  BRepAdaptor_Curve adaptor(edge);
  const int n = static_cast<int>(state.range(0));
  std::vector<double> pts(3 * n);
  for (auto _ : state) {
    const double t0 = adaptor.FirstParameter(), t1 = adaptor.LastParameter();
    for (int k = 0; k < n; ++k) {
      gp_Pnt p;
      gp_Vec v;
      // n samples make n - 1 steps, so both ends are included; n must be at least 2 or this
      // divides by zero. With n = 10 the parameter moves by a ninth of the range each time.
      adaptor.D1(t0 + (t1 - t0) * k / (n - 1), p, v);
      v.Normalize();
      // Metres to millimetres: x = 0.1 is stored as 100.
      pts[3 * k] = p.X() * 1000, pts[3 * k + 1] = p.Y() * 1000, pts[3 * k + 2] = p.Z() * 1000;
    }
    benchmark::DoNotOptimize(pts.data());
  }
  state.SetComplexityN(n);
}

// n straight pieces of a zigzag chain, each 1 mm along x.
std::vector<std::pair<gp_Pnt, gp_Pnt>> zigzag(int n) {
  std::vector<std::pair<gp_Pnt, gp_Pnt>> out;
  // The end of piece i uses the same expression as the start of piece i + 1, so the joints match
  // exactly: (0, 0) to (1, 0.5), then (1, 0.5) to (2, 0).
  for (int i = 0; i < n; ++i) out.emplace_back(gp_Pnt(i, (i % 2) * 0.5, 0), gp_Pnt(i + 1, ((i + 1) % 2) * 0.5, 0));
  return out;
}

void JoinEndToEnd_utilities(benchmark::State& state) {
  UtilsPart p;
  const int n = static_cast<int>(state.range(0));
  const double tols[3] = {0.001, 0.5, 0.01};
  for (auto _ : state) {
    // The input curves are made anew for each iteration with the clock stopped, so only the join
    // itself is timed.
    state.PauseTiming();
    std::vector<tag_t> pieces;
    for (const auto& [a, b] : zigzag(n)) {
      const double s[3] = {a.X(), a.Y(), a.Z()}, e[3] = {b.X(), b.Y(), b.Z()};
      OZ_CURVE_struct_s* line = EVC_create_line(s, e);
      OZ_CURVE_struct_s* bc = EVC_convert_to_bcurve(line, 0, nullptr);
      // The entity is generated from the B-curve's data, so this must come before the two records
      // are released.
      pieces.push_back(BC_generate_eid(nullptr, static_cast<const BCURVE_DATA*>(bc->data), 0));
      evcrvf(bc);
      evcrvf(line);
    }
    state.ResumeTiming();
    int count = 0;
    tag_t* results = nullptr;
    OPTCRV_join_curves(n, pieces.data(), 2, tols, &count, &results);
    state.PauseTiming();
    // The curves are freed one by one before the array that holds their tags.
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
    // Starts from piece 0, so the loop below begins at 1 and there must be at least one piece.
    // Each added piece begins where the joined curve ends.
    GeomConvert_CompCurveToBSplineCurve joined(pieces[0]);
    for (int i = 1; i < n; ++i) joined.Add(pieces[i], 1e-6);
    benchmark::DoNotOptimize(joined.BSplineCurve());
  }
  state.SetComplexityN(n);
}

// Blocks of 10 x 6 x 4 mm, one every 20 mm along x, and the 500 edges of
// the first 42 of them. Named for what the pair shows: ours prunes the
// edges by their boxes and projects onto about three of them, the baseline
// projects onto all 500, so the ratio is what the pruning saves, not the
// cost of like work.
constexpr int kClosestEdges = 500, kClosestBlocks = 42;

void ClosestOf500Edges_pruned(benchmark::State& state) {
  UtilsPart p;
  std::vector<int> bodies, edges;
  for (int b = 0; b < kClosestBlocks; ++b) {
    VX_AXIS2_sf_s basis{{0.02 * b, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    int body = 0;
    VX_BODY_create_solid_block(0.01, 0.006, 0.004, &basis, &body);
    bodies.push_back(body);
    int n = 0, *found = nullptr;
    VX_BODY_ask_edges(body, &n, &found);
    edges.insert(edges.end(), found, found + n);
    VX_MEMORY_free(found);
  }
  // A block has 12 edges, so 42 blocks give 504 and the last four are dropped; 41 blocks would
  // give only 492.
  edges.resize(kClosestEdges);
  // In millimetres. Block 20 covers x 400 to 410, y 0 to 6 and z 0 to 4, so the nearest spot is
  // its corner (410, 6, 4), 3 mm away along each axis, or about 5.2 mm.
  const double point[3] = {413.0, 9.0, 7.0};  // beside a block mid-row
  for (auto _ : state) {
    double foot[3], tangent[3], t = 0, distance = 0;
    int index = -1, fail = 0;
    bool interior = false;
    OPTCRV_ask_edge_of_array_closest_to_pt(point, kClosestEdges, edges.data(), 1e-6, foot, tangent, &t, &index,
                                           &distance, &interior, &fail);
    benchmark::DoNotOptimize(distance);
    // An index into the edge array; with 12 edges per block, 240 to 251 belong to block 20.
    state.counters["edge"] = index;
  }
  VX_ENTITY_delete(static_cast<int>(bodies.size()), bodies.data());
}

void ClosestOf500Edges_all_projected(benchmark::State& state) {
  std::vector<Handle(Geom_TrimmedCurve)> curves;
  // Both loops test the count, so the last box contributes only 8 edges to reach 500.
  for (int b = 0; b < kClosestBlocks && static_cast<int>(curves.size()) < kClosestEdges; ++b) {
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(0.02 * b, 0, 0), 0.01, 0.006, 0.004).Shape();
    TopTools_IndexedMapOfShape edges;
    // The map keeps each edge once. Two faces share every edge of a box, so a plain explorer would
    // visit 24 instead of 12.
    TopExp::MapShapes(box, TopAbs_EDGE, edges);
    for (int e = 1; e <= edges.Extent() && static_cast<int>(curves.size()) < kClosestEdges; ++e) {
      double t0 = 0, t1 = 0;
      const Handle(Geom_Curve) c = BRep_Tool::Curve(TopoDS::Edge(edges(e)), t0, t1);
      // Trimming to the edge's range limits the projection to the edge and makes StartPoint and
      // EndPoint its real ends.
      curves.push_back(new Geom_TrimmedCurve(c, t0, t1));
    }
  }
  const gp_Pnt point(0.413, 0.009, 0.007);
  for (auto _ : state) {
    double best = 1e19;
    int index = -1;
    for (int i = 0; i < static_cast<int>(curves.size()); ++i) {
      GeomAPI_ProjectPointOnCurve projection(point, curves[i]);
      // No perpendicular foot may fall within the edge; LowerDistance would then throw, so a huge
      // distance stands in.
      double d = projection.NbPoints() > 0 ? projection.LowerDistance() : 1e19;
      // The end points must be tested as well, since here the nearest spot is a corner, which has
      // no perpendicular foot inside the edges that meet there.
      d = std::min({d, point.Distance(curves[i]->StartPoint()), point.Distance(curves[i]->EndPoint())});
      if (d < best) best = d, index = i;
    }
    benchmark::DoNotOptimize(index);
    state.counters["edge"] = index;
  }
}

// A 10 x 10 grid of 10 mm square planar faces sewn into one sheet, and the
// plane x + 0.3 y = 50.5 mm across it.
constexpr int kSheetSide = 10;
const double kCutPoint[3] = {50.5, 0, 0};
// Unit length, since 1 + 0.3 squared is 1.09. The cut runs from x = 50.5 at y = 0 to x = 20.5 at y
// = 100, crossing ten rows and the grid lines x = 50, 40 and 30, so it passes through 13 squares.
const double kCutNormal[3] = {1 / std::sqrt(1.09), 0.3 / std::sqrt(1.09), 0};

void PlaneCutOf100FaceSheet_utilities(benchmark::State& state) {
  UtilsPart p;
  std::vector<int> sheets;
  for (int i = 0; i < kSheetSide; ++i)
    for (int j = 0; j < kSheetSide; ++j) {
      // The plane's origin sits at the cell's corner, so the same 0 to 0.01 parameter box yields a
      // different square each time.
      const VX_PLANE_sf_s sf{{{0.01 * i, 0.01 * j, 0}, {0, 0, 1}, {1, 0, 0}}};
      int plane = 0, sheet = 0;
      VX_PLANE_create(&sf, &plane);
      VX_SURF_make_sheet_body(plane, VX_UVBOX_s{{0, 0, 0.01, 0.01}}, &sheet);
      sheets.push_back(sheet);
    }
  // Starts as failed, so the check below passes only if the sewing call clears it.
  int body = 0, failed = 1;
  OPTCRV_sew_array_of_sheets(static_cast<int>(sheets.size()), sheets.data(), 0.01, 2, &body, &failed);
  if (failed || !body) {
    state.SkipWithError("the sheet could not be sewn");
    // The framework requires leaving before the timed loop once an error is reported.
    return;
  }
  const double tols[3] = {0.001, 0.5, 0.01};
  for (auto _ : state) {
    int n = 0;
    tag_t* curves = nullptr;
    OPTCRV_pl_sheet_intsec(body, kCutPoint, kCutNormal, 0, 0, tols, &n, &curves);
    // Counting and freeing the resulting curves is kept out of the timing.
    state.PauseTiming();
    state.counters["curves"] = n;
    for (int i = 0; i < n; ++i) EVM_free_wb_curve(&curves[i]);
    SM_free(curves);
    state.ResumeTiming();
  }
  VX_ENTITY_delete(1, &body);
}

void PlaneCutOf100FaceSheet_baseline(benchmark::State& state) {
  BRepBuilderAPI_Sewing sewing(1e-5);
  for (int i = 0; i < kSheetSide; ++i)
    for (int j = 0; j < kSheetSide; ++j) {
      const gp_Pln plane(gp_Pnt(0.01 * i, 0.01 * j, 0), gp_Dir(0, 0, 1));
      sewing.Add(BRepBuilderAPI_MakeFace(plane, 0, 0.01, 0, 0.01).Face());
    }
  // The sewn shape exists only after Perform; all of this runs once, before the timed loop.
  sewing.Perform();
  const TopoDS_Shape sheet = sewing.SewedShape();
  // The point is scaled to metres but the normal is a direction and is not. Only x is carried
  // over, which holds while the other two coordinates of kCutPoint are 0.
  const gp_Pln cut(gp_Pnt(kCutPoint[0] * 0.001, 0, 0), gp_Dir(kCutNormal[0], kCutNormal[1], kCutNormal[2]));
  for (auto _ : state) {
    // This constructor computes the section at once, so no separate build call is needed.
    BRepAlgoAPI_Section section(sheet, cut);
    int n = 0;
    for (TopExp_Explorer e(section.Shape(), TopAbs_EDGE); e.More(); e.Next()) ++n;
    state.counters["curves"] = n;
  }
}

}  // namespace

// Range fills in powers of eight between its limits: 10, 64, 512 and 1000 here, and 8, 64 and 100
// for the joins.
BENCHMARK(EdgeSampling_utilities)->Range(10, 1000)->Complexity(benchmark::oN);
BENCHMARK(EdgeSampling_baseline)->Range(10, 1000)->Complexity(benchmark::oN);
BENCHMARK(JoinEndToEnd_utilities)->Range(8, 100)->Complexity(benchmark::oN);
BENCHMARK(JoinEndToEnd_baseline)->Range(8, 100)->Complexity(benchmark::oN);
BENCHMARK(ClosestOf500Edges_pruned);
BENCHMARK(ClosestOf500Edges_all_projected);
BENCHMARK(PlaneCutOf100FaceSheet_utilities);
BENCHMARK(PlaneCutOf100FaceSheet_baseline);
BENCHMARK_MAIN();
