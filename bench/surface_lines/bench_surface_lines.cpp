// Costs of the shortest path and of planar marching against the same work
// done directly: the shortest path over grids of 100 to 10,000 line curves
// against a plain Dijkstra over the same curves (their ends and lengths read
// from the part the same way), and planar marching per chord plane against
// the geometry library's section of the same face by one plane.

#include <benchmark/benchmark.h>

#include <BRepAlgoAPI_Section.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <map>
#include <queue>
#include <tuple>
#include <vector>

#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "curves/surface_lines/shortest_path.h"
#include "vorn/ModlCurve/SurfaceLineMarchingPlanar.h"
#include "vxengine/vx.h"

namespace {

using Vorn::Math::Point3;
using Vorn::Math::Vector3;

struct BenchPart {
  tag_t part = 0;
  BenchPart() {
    PART_create("bench surface lines", PART_units_millimetres, &part);
    CONTEXT_set_work_part(part);
    pxsfac_set_part_units(PART_units_millimetres);
  }
};
BenchPart& Part() {
  static BenchPart p;
  return p;
}

// A k x k grid of points 10 mm apart joined by lines along x and y: about
// 2 k (k - 1) curves, made once per size.
const std::vector<tag_t>& Grid(int curves) {
  static std::map<int, std::vector<tag_t>> grids;
  auto it = grids.find(curves);
  if (it != grids.end()) return it->second;
  for (auto& [n, lines] : grids) {
    for (tag_t l : lines) RM_condemn_entity(l);
    UPDATE_do_delete_no_update();
    lines.clear();
  }
  grids.clear();
  const int k = static_cast<int>(std::ceil(0.5 + std::sqrt(0.25 + curves / 2.0)));
  std::vector<tag_t>& out = grids[curves];
  for (int x = 0; x < k; ++x)
    for (int y = 0; y < k; ++y) {
      tag_t t = 0;
      if (x + 1 < k) {
        const double e[6] = {10.0 * x, 10.0 * y, 0, 10.0 * (x + 1), 10.0 * y, 0};
        ES_create_line_in_part(Part().part, e, &t);
        out.push_back(t);
      }
      if (y + 1 < k) {
        const double e[6] = {10.0 * x, 10.0 * y, 0, 10.0 * x, 10.0 * (y + 1), 0};
        ES_create_line_in_part(Part().part, e, &t);
        out.push_back(t);
      }
    }
  return out;
}

double GridEnd(int curves) {
  const int k = static_cast<int>(std::ceil(0.5 + std::sqrt(0.25 + curves / 2.0)));
  return 10.0 * (k - 1);
}

void BM_ShortestPath(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Grid(n);
  const double far = GridEnd(n);
  for (auto _ : state) {
    Vorn::ShortestPath path(Point3{0, 0, 0}, Point3{far, far, 0});
    std::vector<tag_t> curves;
    benchmark::DoNotOptimize(path.GetPath(curves));
  }
  state.counters["curves"] = static_cast<double>(Grid(n).size());
}

// The plain road: each curve's ends and length read as the path search
// reads them, then Dijkstra with a binary heap over exact end points.
void BM_PlainDijkstra(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<tag_t>& grid = Grid(n);
  const double far = GridEnd(n);
  using Key = std::tuple<double, double, double>;
  for (auto _ : state) {
    std::map<Key, std::vector<std::pair<Key, double>>> graph;
    for (tag_t t : grid) {
      OZ_CURVE_struct_s* c = evcrvu(t);
      double limits[2], a[3], b[3], length = 0;
      evcrvp(c, limits);
      evcrve(c, 0, limits[0], a);
      evcrve(c, 0, limits[1], b);
      ev_crv_length(c, limits, &length);
      evcrvf(c);
      const Key ka{a[0], a[1], a[2]}, kb{b[0], b[1], b[2]};
      graph[ka].push_back({kb, length});
      graph[kb].push_back({ka, length});
    }
    std::map<Key, double> dist;
    using Item = std::pair<double, Key>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
    const Key start{0, 0, 0}, goal{far, far, 0};
    dist[start] = 0;
    queue.push({0, start});
    while (!queue.empty()) {
      auto [d, v] = queue.top();
      queue.pop();
      if (v == goal) break;
      if (d > dist[v]) continue;
      for (auto& [w, c] : graph[v]) {
        auto it = dist.find(w);
        if (it == dist.end() || d + c < it->second) {
          dist[w] = d + c;
          queue.push({d + c, w});
        }
      }
    }
    benchmark::DoNotOptimize(dist[goal]);
  }
}

// A planar line across the top face of a block: the cost of one chord plane
// (the run over the planes it cut).
void BM_PlanarMarchPerPlane(benchmark::State& state) {
  Part();
  const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  int body = 0;
  VX_BODY_create_solid_block(0.1, 0.06, 0.04, &basis, &body);
  int n = 0, *faces = nullptr, top = 0;
  VX_BODY_ask_faces(body, &n, &faces);
  for (int i = 0; i < n; ++i) {
    VX_BOX_s box{};
    VX_TOPOL_find_box(faces[i], &box);
    if (std::fabs(box.coord[2] - 0.04) < 1e-9 && std::fabs(box.coord[5] - 0.04) < 1e-9) top = faces[i];
  }
  VX_MEMORY_free(faces);
  const double step = 100.0 / static_cast<double>(state.range(0));
  for (auto _ : state) {
    Vector3 flow{1, 0, 0};
    Point3 at{50, 30, 40};
    auto* line = Vorn::ModlCurve::SurfaceLineMarchingPlanarFactory::Create(1, 0.01, 1.0, 1, &top, &flow, &at, 0,
                                                                           step, 0.0, 1.0, true, 0.0);
    std::vector<tag_t> curves;
    line->CreateSurfaceLineCurve(curves);
    OM_delete_object(line);
    for (tag_t c : curves) {
      int k = static_cast<int>(c);
      if (RM_is_entity(c)) UPDATE_delete_objects_immediately(1, &c);
      else VX_ENTITY_delete(1, &k);
    }
  }
  state.SetItemsProcessed(state.iterations() * (state.range(0) + 1));  // planes cut per run
  VX_ENTITY_delete(1, &body);
}

// The geometry library's section of the same face by one plane.
void BM_SectionOfTheFace(benchmark::State& state) {
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(0.1, 0.06, 0.04).Shape();
  TopoDS_Shape top;
  for (TopExp_Explorer e(box, TopAbs_FACE); e.More(); e.Next()) top = e.Current();
  int i = 0;
  for (auto _ : state) {
    BRepAlgoAPI_Section section(top, gp_Pln(gp_Pnt(0.01 + 0.0001 * (i++ % 100), 0, 0), gp_Dir(1, 0, 0)), false);
    section.Build();
    benchmark::DoNotOptimize(section.Shape());
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_ShortestPath)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainDijkstra)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanarMarchPerPlane)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SectionOfTheFace)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
