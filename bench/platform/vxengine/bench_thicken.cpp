// The kernel's thicken of a plate split into n faces against the modelling
// library's simple thick solid of the same plate: <name>_kernel/n and
// <name>_direct/n. The kernel's run includes the copy it thickens.
// The gash search of a sheet against the free bounds of the same sheet
// (ShapeAnalysis_FreeBounds, the search's first step): Gashes_kernel/n and
// Gashes_freebounds/n, n = 1 a 100 x 60 mm plate with a 0.1 mm slit, else
// the plate split into n faces.

#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepOffsetAPI_MakeThickSolid.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shape.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <gp_Pln.hxx>

#include <cmath>

#include "vxengine/vx.h"
#include "vxengine/vx_gashes.h"
#include "vxengine/vx_imprint.h"
#include "vxengine/vx_thicken.h"

namespace {

constexpr double kSize = 0.1, kThick = 0.005;

int side_of(int n) { return static_cast<int>(std::lround(std::sqrt(static_cast<double>(n)))); }

// The plate as a kernel sheet: one face imprinted by planes into k x k.
int kernel_plate(int n) {
  const int k = side_of(n);
  const VX_AXIS2_sf_s at{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  const VX_VECTOR_s corners[4] = {{0, 0, 0}, {kSize, 0, 0}, {kSize, kSize, 0}, {0, kSize, 0}};
  int body = 0;
  VX_BODY_create_sheet_planar(4, corners, &at, &body);
  VX_BODY_imprint_plane_o_s options = VX_BODY_imprint_plane_o_m;
  for (int axis = 0; axis < 2; ++axis)
    for (int i = 1; i < k; ++i) {
      const double c = kSize * i / k;
      const VX_PLANE_sf_s sf{{{axis == 0 ? c : 0, axis == 1 ? c : 0, 0}, {axis == 0 ? 1.0 : 0, axis == 1 ? 1.0 : 0, 0},
                              {0, 0, 1}}};
      int plane = 0;
      VX_PLANE_create(&sf, &plane);
      VX_BODY_imprint_plane_2(body, plane, &options, nullptr);
      VX_ENTITY_delete(1, &plane);
    }
  return body;
}

// The same plate as k x k faces sewn into one shell.
TopoDS_Shape direct_plate(int n) {
  const int k = side_of(n);
  BRepBuilderAPI_Sewing sew(1e-7);
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j)
      sew.Add(BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), kSize * i / k, kSize * (i + 1) / k,
                                      kSize * j / k, kSize * (j + 1) / k)
                  .Face());
  sew.Perform();
  return sew.SewedShape();
}

void Thicken_kernel(benchmark::State& state) {
  const int plate = kernel_plate(static_cast<int>(state.range(0)));
  const VX_BODY_thicken_o_s options = VX_BODY_thicken_o_m;
  for (auto _ : state) {
    int copy = 0;
    VX_ENTITY_copy(plate, &copy);
    VX_TOPOL_local_r_s result{};
    VX_BODY_thicken_3(copy, kThick, 0.0, 1e-6, &options, nullptr, &result);
    benchmark::DoNotOptimize(result.status);
    VX_TOPOL_local_r_f(&result);
    VX_ENTITY_delete(1, &copy);
  }
  VX_ENTITY_delete(1, &plate);
}

void Thicken_direct(benchmark::State& state) {
  const TopoDS_Shape plate = direct_plate(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    BRepOffsetAPI_MakeThickSolid thick;
    thick.MakeThickSolidBySimple(plate, kThick);
    thick.Build();
    benchmark::DoNotOptimize(thick.Shape());
  }
}

// The slit plate's outline: 100 x 60 mm, a 0.1 mm slit 30 mm deep from the
// front edge at x = 50.
constexpr double kSlit = 0.0001;
const VX_VECTOR_s kSlitOutline[8] = {{0, 0, 0},
                                     {0.05 - kSlit / 2, 0, 0},
                                     {0.05 - kSlit / 2, 0.03, 0},
                                     {0.05 + kSlit / 2, 0.03, 0},
                                     {0.05 + kSlit / 2, 0, 0},
                                     {0.1, 0, 0},
                                     {0.1, 0.06, 0},
                                     {0, 0.06, 0}};

int kernel_sheet(int n) {
  if (n != 1) return kernel_plate(n);
  const VX_AXIS2_sf_s at{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  int body = 0;
  VX_BODY_create_sheet_planar(8, kSlitOutline, &at, &body);
  return body;
}

TopoDS_Shape direct_sheet(int n) {
  if (n != 1) return direct_plate(n);
  BRepBuilderAPI_MakePolygon outline;
  for (const VX_VECTOR_s& p : kSlitOutline) outline.Add(gp_Pnt(p.x, p.y, p.z));
  outline.Close();
  return BRepBuilderAPI_MakeFace(outline.Wire(), true).Face();
}

void Gashes_kernel(benchmark::State& state) {
  int sheet = kernel_sheet(static_cast<int>(state.range(0)));
  VXR_BODY_find_gashes_o_s options{};
  options.o_t_version = 1;
  options.max_width = 2 * kSlit;
  options.min_share = 0.1;
  for (auto _ : state) {
    int n = 0;
    VXR_BODY_gash_s* gashes = nullptr;
    VX_REPAIR_find_gashes(sheet, &options, &n, &gashes);
    benchmark::DoNotOptimize(n);
    for (int i = 0; i < n; ++i) VX_REPAIR_gashes_r_f(&gashes[i]);
    VX_MEMORY_free(gashes);
  }
  VX_ENTITY_delete(1, &sheet);
}

void Gashes_freebounds(benchmark::State& state) {
  const TopoDS_Shape sheet = direct_sheet(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ShapeAnalysis_FreeBounds bounds(sheet, 1e-7, false, false);
    benchmark::DoNotOptimize(bounds.GetClosedWires());
  }
}

}  // namespace

BENCHMARK(Thicken_kernel)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(Thicken_direct)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(Gashes_kernel)->Arg(1)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(Gashes_freebounds)->Arg(1)->Arg(64)->Unit(benchmark::kMicrosecond);
