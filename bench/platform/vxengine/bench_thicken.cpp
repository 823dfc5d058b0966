// The kernel's thicken of a plate split into n faces against the modelling
// library's simple thick solid of the same plate: <name>_kernel/n and
// <name>_direct/n. The kernel's run includes the copy it thickens.

#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepOffsetAPI_MakeThickSolid.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pln.hxx>

#include <cmath>

#include "vxengine/vx.h"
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

}  // namespace

BENCHMARK(Thicken_kernel)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(Thicken_direct)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);
