// The older build's offsets: the rough planar offset and the older planar
// offset of a closed chain of 4, 40 and 400 line segments against
// BRepOffsetAPI_MakeOffset on the polygon's wire; the 3D axial offset of a
// 100 mm spline against the kernel's axial offset of the same curve alone.

#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepOffsetAPI_MakeOffset.hxx>
#include <TopoDS_Wire.hxx>

#include <cmath>
#include <vector>

#include "document/es.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "foundry/memory.h"
#include "legacy/offsets/offcrv_toolpath.h"
#include "numerics/scale.h"
#include "reckon/bcurve.h"
#include "reckon/entity.h"
#include "reckon/law_fit.h"
#include "docutil/curve_entity.h"
#include "vorn/OFFCRV_feature_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_curve_offset.h"

namespace {

// The corners of a regular polygon of n sides, radius 100.
std::vector<gp_Pnt> polygon(int n) {
  // Corner 0 is (100, 0) and the rest follow counterclockwise; n = 4 gives (100, 0), (0, 100),
  // (-100, 0), (0, -100).
  std::vector<gp_Pnt> p;
  for (int i = 0; i < n; ++i) {
    const double a = 2.0 * M_PI * i / n;
    p.emplace_back(100.0 * std::cos(a), 100.0 * std::sin(a), 0.0);
  }
  return p;
}

// Owns the polygon's sides as line entities in a new work part and deletes them at the end of its
// scope. Chain(0) makes no lines and serves just to set up the part and its units.
struct Chain {
  tag_t part = 0;
  std::vector<tag_t> lines;
  explicit Chain(int n) {
    PART_create("bench older offsets", PART_units_millimetres, &part);
    CONTEXT_set_work_part(part);
    // Sets the factors behind pxsfac[0], which the kernel axial benchmark uses to scale its
    // distance.
    pxsfac_set_part_units(PART_units_millimetres);
    const std::vector<gp_Pnt> p = polygon(n);
    lines.resize(n);
    for (int i = 0; i < n; ++i) {
      const gp_Pnt& a = p[i];
      // The remainder closes the chain: for n = 4, side 3 runs from corner 3 back to corner 0.
      // With n = 0 the loop body is never entered, so there is no division by zero.
      const gp_Pnt& b = p[(i + 1) % n];
      const double ends[6] = {a.X(), a.Y(), 0, b.X(), b.Y(), 0};
      ES_create_line_in_part(part, ends, &lines[i]);
    }
  }
  ~Chain() {
    for (tag_t line : lines) UPDATE_log_entity_to_delete(line);
    UPDATE_do_delete_no_update();
  }
};

// Logs the nonzero tags and deletes them in one update. The array itself stays the caller's to
// free.
void retire(int count, const tag_t* curves) {
  for (int i = 0; i < count; ++i)
    if (curves[i]) UPDATE_log_entity_to_delete(curves[i]);
  UPDATE_do_delete_no_update();
}

void BM_RoughOffset_ours(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Chain chain(n);
  // The start point is the polygon's corner 0, and the direction +y agrees with its
  // counterclockwise run.
  double normal[3] = {0, 0, 1}, tols[2] = {0.01, 0.5}, start[3] = {100, 0, 0}, along[3] = {0, 1, 0};
  for (auto _ : state) {
    int count = 0;
    unsigned int* result = nullptr;
    if (OFFCRV_toolpath_2d(n, chain.lines.data(), start, along, normal, 5.0, -1, 0, 1, tols, 2000, &count,
                           &result) != 0) {
      state.SkipWithError("the offset failed");
      break;
    }
    // The curves are deleted within the timed loop so that each pass meets the same part; SM_free
    // then releases the tag array, which retire still had to read.
    retire(count, result);
    SM_free(result);
  }
  // Gives the complexity fit its size, the number of sides: 4, 40 or 400.
  state.SetComplexityN(n);
}
BENCHMARK(BM_RoughOffset_ours)->Arg(4)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond)->Complexity();

void BM_OlderOffset_ours(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Chain chain(n);
  using P = Vorn::OFFCRV_feature_parms;
  Vorn::FEATURE_RECORD* record = nullptr;
  CM_create_frec(P::ThisClassId, &record);
  // The parameters are reached through the record and are not freed separately; deleting the
  // record after the loop is the only cleanup, and a failed pass breaks out to it as well.
  auto* parms = static_cast<P*>(FREC_ask_parms(record));
  OM_set_int(parms, P::version_maskAttId, 2 | 16);
  OM_set_int(parms, P::side_directionAttId, 1);
  OM_set_int(parms, P::trim_methodAttId, 1);
  // The lines run head to tail, so one sense value serves for all of them.
  std::vector<int> senses(n, 1);
  // Room for four tags per side, 16 for a square. The arrays are reused between passes, and only
  // the first count entries of curves are read.
  std::vector<tag_t> curves(4 * n), first(4 * n), second(4 * n);
  double normal[3] = {0, 0, 1}, tols[2] = {0.01, 0.5};
  for (auto _ : state) {
    int count = 0;
    if (OFFCRV_2d_old(parms, 2000, static_cast<OFFCRV_copy_type_items_t>(0), n, chain.lines.data(), nullptr, 0,
                      normal, 5.0, 0.0, nullptr, false, false, chain.lines.data(), senses.data(), first.data(),
                      second.data(), 0, tols, &count, curves.data()) != 0) {
      state.SkipWithError("the offset failed");
      break;
    }
    retire(count, curves.data());
  }
  CM_delete_frec(record);
  state.SetComplexityN(n);
}
BENCHMARK(BM_OlderOffset_ours)->Arg(4)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond)->Complexity();

void BM_PlanarOffset_occt(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<gp_Pnt> p = polygon(n);
  BRepBuilderAPI_MakePolygon poly;
  // Corners are scaled from millimetres to metres, and the 5e-3 below is the same 5 mm that the
  // other two planar benchmarks pass as 5.0.
  for (const gp_Pnt& q : p) poly.Add(gp_Pnt(q.X() * 1e-3, q.Y() * 1e-3, 0));
  poly.Close();
  const TopoDS_Wire wire = poly.Wire();
  for (auto _ : state) {
    // The intersection join extends neighbouring sides until they meet, so corners stay sharp
    // instead of gaining arcs.
    BRepOffsetAPI_MakeOffset offset(wire, GeomAbs_Intersection, false);
    offset.Perform(5e-3);
    benchmark::DoNotOptimize(offset.Shape());
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_PlanarOffset_occt)->Arg(4)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond)->Complexity();

// A cubic spline of about 100 mm in the plane z = 0.
tag_t spline(tag_t part) {
  // Eight knots are 4 poles + order 4, a single cubic segment. Poles are x, y, z, weight in part
  // millimetres, all of weight 1. The result is 0 if no curve data could be made.
  double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  double poles[16] = {0, 0, 0, 1, 33, 20, 0, 1, 66, -20, 0, 1, 100, 0, 0, 1};
  BCURVE_DATA* data = BCEV_from_nurb(4, 4, knots, poles);
  const tag_t t = data ? k09evb(data) : 0;
  ev0952(data);
  (void)part;
  return t;
}

void BM_AxialOffset_ours(benchmark::State& state) {
  Chain chain(0);
  tag_t curve = spline(chain.part);
  // The origin is the spline's first pole and the axis is the normal of its plane.
  double origin[3] = {0, 0, 0}, tangent[3] = {1, 0, 0}, axis[3] = {0, 0, 1}, tols[2] = {0.01, 0.5};
  for (auto _ : state) {
    int count = 0;
    unsigned int* result = nullptr;
    if (OFFCRV_toolpath_3d(2000, 1, &curve, origin, tangent, axis, 5.0, tols, &count, &result) != 0) {
      state.SkipWithError("the offset failed");
      break;
    }
    retire(count, result);
    SM_free(result);
  }
  // The chain holds no tag for the spline, so it is deleted here, after a failed pass too.
  UPDATE_log_entity_to_delete(curve);
  UPDATE_do_delete_no_update();
}
BENCHMARK(BM_AxialOffset_ours)->Unit(benchmark::kMillisecond);

void BM_AxialOffset_kernel(benchmark::State& state) {
  Chain chain(0);
  // The same knots and poles as in spline(), so that both axial benchmarks offset one curve; a
  // change to either must be made in both.
  double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  double poles[16] = {0, 0, 0, 1, 33, 20, 0, 1, 66, -20, 0, 1, 100, 0, 0, 1};
  BCURVE_DATA* data = BCEV_from_nurb(4, 4, knots, poles);
  int kernel = 0;
  if (!data || kfp_bcurve_to_kernel(data, &kernel) != 0) {
    ev0952(data);
    state.SkipWithError("no kernel curve");
    return;
  }
  ev0952(data);
  // Filled with the curve's whole interval, so the full length is offset.
  VX_INTERVAL_s range{0, 0};
  VX_CURVE_ask_interval(kernel, &range);
  const double axis[3] = {0, 0, 1};
  for (auto _ : state) {
    int moved = 0;
    // The kernel takes its own lengths, hence the factor on the 5 mm; the benchmark above passes
    // plain part units.
    if (VX_CURVE_offset_axial(kernel, range, axis, 5.0 * pxsfac[0], &moved) != 0) {
      state.SkipWithError("the kernel's offset failed");
      break;
    }
    VX_ENTITY_delete(1, &moved);
  }
  VX_ENTITY_delete(1, &kernel);
}
BENCHMARK(BM_AxialOffset_kernel)->Unit(benchmark::kMillisecond);

}  // namespace
