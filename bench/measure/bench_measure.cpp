// Cost of the measurements against the modelling library's own distance:
// a minimum-distance measure's evaluation against BRepExtrema_DistShapeShape
// on the same two blocks; the solid-set distance of n x n blocks against
// every pair measured by BRepExtrema; the facet distance of a point to a
// meshed sphere against a loop over all its triangles.

#include <benchmark/benchmark.h>

#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <gp_Pnt.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

#include "document/es.h"
#include "document/part.h"
#include "document/so.h"
#include "document/update.h"
#include "foundry/containers.h"
#include "foundry/om.h"
#include "measure/measure_utils.h"
#include "shapes/measure_so.h"
#include "tessel/facet.h"
#include "tessel/facet_distance.h"
#include "vxengine/vx.h"

namespace {

// Times the measure functions on solids built through the part layer, each next to a baseline that
// solves the same geometric problem directly. Fixtures are function-local statics: they are built
// on the first call, stay outside the timed loops and are reused when the benchmark library calls
// a function again to size its run. Block positions are given in millimetres and scaled by 1e-3,
// so the kernel bodies and the direct boxes both hold metres. The two set benchmarks share one
// fixture per n, and the two facet benchmarks share one mesh.
struct Part {
  tag_t part = 0;
  Part() {
    PART_create("bench", PART_units_millimetres, &part);
    CONTEXT_set_work_part(part);
  }
};

// A block of the part (mm) and the same box made directly (m).
tag_t Block(tag_t part, double x, double y, double z, TopoDS_Shape* shape) {
  // Only the position is scaled (30 becomes 0.03); the edge lengths below are already in metres,
  // giving a 10 mm cube.
  VX_AXIS2_sf_s at{{x * 1e-3, y * 1e-3, z * 1e-3}, {0, 0, 1}, {1, 0, 0}};
  int body = 0;
  VX_BODY_create_solid_block(0.01, 0.01, 0.01, &at, &body);
  tag_t entity = 0;
  ES_create_solid_entity(part, static_cast<tag_t>(body), RM_solid_body, &entity);
  // Callers that need only the part entity pass null and skip building the second form.
  if (shape) *shape = BRepPrimAPI_MakeBox(gp_Pnt(x * 1e-3, y * 1e-3, z * 1e-3), 0.01, 0.01, 0.01).Shape();
  return entity;
}

void MinDistanceSo_ours(benchmark::State& state) {
  static Part p;
  // The 10 mm cubes leave gaps of 20 mm in x, 10 mm in y and none in z, so the distance is
  // sqrt(500), about 22.36 mm.
  static const tag_t objects[2] = {Block(p.part, 0, 0, 0, nullptr), Block(p.part, 30, 20, 10, nullptr)};
  static const tag_t none[2] = {0, 0};
  static const tag_t so = SCALAR_create_minimum_distance(p.part, 1, objects, none);
  for (auto _ : state) benchmark::DoNotOptimize(SO_evaluate(so));
}
BENCHMARK(MinDistanceSo_ours)->Unit(benchmark::kMicrosecond);

void MinDistanceSo_direct(benchmark::State& state) {
  TopoDS_Shape a = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 0.01, 0.01, 0.01).Shape();
  TopoDS_Shape b = BRepPrimAPI_MakeBox(gp_Pnt(0.03, 0.02, 0.01), 0.01, 0.01, 0.01).Shape();
  for (auto _ : state) {
    // Constructed inside the loop because this constructor already runs the whole computation;
    // Value() only reads the result.
    BRepExtrema_DistShapeShape d(a, b);
    benchmark::DoNotOptimize(d.Value());
  }
}
BENCHMARK(MinDistanceSo_direct)->Unit(benchmark::kMicrosecond);

// The same blocks in two forms: tag sets for the measure function, shapes for the pairwise loop.
// Both are filled together, so they describe equal geometry.
struct Sets {
  Vorn::OM::Set* a = OM_create_tag_set();
  Vorn::OM::Set* b = OM_create_tag_set();
  std::vector<TopoDS_Shape> sa, sb;
};

// n blocks on a row and n on a parallel row 100 mm away.
Sets& SetsOf(int n) {
  static Part p;
  // One entry per n, shared by both set benchmarks. Holding pointers keeps the returned references
  // valid when the vector grows.
  static std::vector<std::pair<int, Sets*>> made;
  for (auto& m : made)
    if (m.first == n) return *m.second;
  auto* s = new Sets;
  for (int i = 0; i < n; ++i) {
    TopoDS_Shape x, y;
    // Blocks in a row start 20 mm apart. The other row is shifted by 5 mm in x, so facing blocks
    // still overlap there and the set distance is 100 - 10 = 90 mm for every n.
    OM_insert_into_tag_set(s->a, Block(p.part, 20.0 * i, 0, 0, &x));
    OM_insert_into_tag_set(s->b, Block(p.part, 20.0 * i + 5, 100, 0, &y));
    s->sa.push_back(x);
    s->sb.push_back(y);
  }
  made.push_back({n, s});
  return *s;
}

void SetDistance_ours(benchmark::State& state) {
  Sets& s = SetsOf(static_cast<int>(state.range(0)));
  double d = 0, p1[3], p2[3];
  tag_t closest[2];
  for (auto _ : state) benchmark::DoNotOptimize(MEASURE_distance_between_solid_sets(s.a, s.b, true, &d, closest, p1, p2));
}
BENCHMARK(SetDistance_ours)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond);

void SetDistance_allpairs(benchmark::State& state) {
  Sets& s = SetsOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    double best = 1e300;
    // Visits n * n pairs: 100 for n = 10 and 1600 for n = 40.
    for (const TopoDS_Shape& x : s.sa)
      for (const TopoDS_Shape& y : s.sb) {
        BRepExtrema_DistShapeShape d(x, y);
        best = std::min(best, d.Value());
      }
    benchmark::DoNotOptimize(best);
  }
}
BENCHMARK(SetDistance_allpairs)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond);

// A cylinder of radius 10 mm meshed finely (about 13k triangles).
tag_t MeshedCylinder() {
  static Part p;
  static tag_t facet = [] {
    int body = 0;
    VX_AXIS2_sf_s at{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    VX_BODY_create_solid_cyl(0.01, 0.02, &at, &body);
    Vorn::Facet::Parameters params;
    // Filled first, so the fields not overridden below keep the values this call returns.
    FACET_ask_faceting_parms(&params);
    params.distanceToleranceOn = 1;
    params.distanceTolerance = 2e-7;
    params.angleToleranceOn = 1;
    params.angleTolerance = 0.0038;  // radians
    tag_t f = 0;
    FACET_facet_kernvex_body(p.part, body, "", &params, &f);
    return f;
  }();
  return facet;
}

void FacetDistance_ours(benchmark::State& state) {
  const tag_t body = MeshedCylinder();
  int faces = 0, vertices = 0, triangles = 0;
  FACET_ask_mesh_sizes(body, &faces, &vertices, &triangles);
  state.counters["triangles"] = triangles;
  for (auto _ : state) {
    // Elements 1 to 3 are the millimetre form of the point (0.03, 0.02, 0.01) that the brute-force
    // loop uses.
    double r[7] = {0, 30, 20, 10, 0, 0, 0};
    benchmark::DoNotOptimize(FACET_measure_distance_with_transform(0, body, r, nullptr, nullptr));
  }
}
BENCHMARK(FacetDistance_ours)->Unit(benchmark::kMicrosecond);

// The nearest point of every triangle in turn (barycentric regions).
double PointTriangle(const double* p, const double* a) {
  auto sub = [](const double* x, const double* y, double* o) {
    for (int i = 0; i < 3; ++i) o[i] = x[i] - y[i];
  };
  auto dot = [](const double* x, const double* y) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; };
  // The nine doubles at a are three corners in a row, hence the offsets 3 and 6.
  const double* b = a + 3;
  const double* c = a + 6;
  double ab[3], ac[3], ap[3], q[3];
  sub(b, a, ab), sub(c, a, ac), sub(p, a, ap);
  double s = dot(ab, ap), t = dot(ac, ap);
  const double aa = dot(ab, ab), bb = dot(ac, ac), abac = dot(ab, ac), det = aa * bb - abac * abac;
  // Solves the 2 by 2 normal equations for the foot point a + u * ab + v * ac. With corners
  // (0,0,0), (1,0,0), (0,1,0) and p = (0.25, 0.25, 2), u = v = 0.25 and the distance is 2.
  double u = det > 0 ? (bb * s - abac * t) / det : 0, v = det > 0 ? (aa * t - abac * s) / det : 0;
  if (u < 0 || v < 0 || u + v > 1) {
    // Outside: the nearest of the three edges.
    double best = 1e300;
    const double* e[3][2] = {{a, b}, {b, c}, {c, a}};
    for (auto& ed : e) {
      double d[3], w[3];
      sub(ed[1], ed[0], d), sub(p, ed[0], w);
      // Clamping k to 0..1 makes a point beyond an edge's end measure to that corner; a
      // zero-length edge uses its start.
      const double l = dot(d, d), k = l > 0 ? std::clamp(dot(w, d) / l, 0.0, 1.0) : 0.0;
      for (int i = 0; i < 3; ++i) q[i] = ed[0][i] + k * d[i] - p[i];
      // Squared lengths are compared, so one square root after the loop is enough.
      best = std::min(best, dot(q, q));
    }
    return std::sqrt(best);
  }
  for (int i = 0; i < 3; ++i) q[i] = a[i] + u * ab[i] + v * ac[i] - p[i];
  return std::sqrt(dot(q, q));
}

void FacetDistance_bruteforce(benchmark::State& state) {
  const tag_t body = MeshedCylinder();
  const int n = FACET_ask_number_of_facets(body);
  std::vector<double> v(9 * std::max(n, 0));
  // Corners are copied out before timing, so the loop measures arithmetic and not the facet
  // queries.
  for (int t = 0; t < n; ++t) FACET_ask_vertices_of_facet(body, t, v.data() + 9 * t);
  const double p[3] = {0.03, 0.02, 0.01};
  for (auto _ : state) {
    double best = 1e300;
    for (int t = 0; t < n; ++t) best = std::min(best, PointTriangle(p, v.data() + 9 * t));
    benchmark::DoNotOptimize(best);
  }
}
BENCHMARK(FacetDistance_bruteforce)->Unit(benchmark::kMicrosecond);

}  // namespace
