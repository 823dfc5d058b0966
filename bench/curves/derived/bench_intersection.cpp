// Costs of the intersection curves: a datum plane through a block (tracked
// imprint, fit and curve entities) against sectioning the same box with the
// plane and converting its edges to B-splines; a block face against a
// cylinder's side against intersecting their two surfaces.

#include <benchmark/benchmark.h>

#include <BRepAlgoAPI_Section.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_IntSS.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pln.hxx>

#include <cmath>

#include "curves/derived/intersection/icurves_data.h"
#include "document/part.h"
#include "document/update.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "reckon/entity.h"
#include "shapes/dplane.h"
#include "vxengine/vx.h"

#include "section_bench_support.h"

namespace {

// A millimetre work part with a 100 x 60 x 40 mm block and a 10 mm cylinder
// standing through its top; both bodies go at the end.
struct Scene {
  tag_t part = 0, plane = 0;
  int block = 0, cylinder = 0, top = 0, side = 0;
  Scene() {
    PART_create("bench", PART_units_millimetres, &part);
    CONTEXT_set_work_part(part);
    const VX_AXIS2_sf_s corner{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    VX_BODY_create_solid_block(0.1, 0.06, 0.04, &corner, &block);
    const VX_AXIS2_sf_s axis{{0.05, 0.03, 0.02}, {0, 0, 1}, {1, 0, 0}};
    VX_BODY_create_solid_cyl(0.01, 0.04, &axis, &cylinder);
    top = face_at(block, true, 0.04);
    side = face_at(cylinder, false, 0);
    const double o[3] = {0, 0, 20}, f[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    plane = DPLANE_create_doubles(part, 1, o, f);
  }
  ~Scene() {
    VX_ENTITY_delete(1, &block);
    VX_ENTITY_delete(1, &cylinder);
    UPDATE_log_entity_to_delete(plane);
    UPDATE_do_delete_no_update();
  }
  // The flat face at that height, or the first face that is not flat.
  static int face_at(int body, bool flat_one, double z) {
    int n = 0, *faces = nullptr, found = 0;
    VX_BODY_ask_faces(body, &n, &faces);
    for (int i = 0; i < n && !found; ++i) {
      VX_BOX_s box{};
      VX_TOPOL_find_box(faces[i], &box);
      const bool flat = box.coord[2] == box.coord[5];
      if (flat_one ? flat && std::abs(box.coord[2] - z) < 1e-9 : !flat) found = faces[i];
    }
    VX_MEMORY_free(faces);
    return found;
  }
};

void run(ICURVES_update_data_t& data, benchmark::State& state) {
  int count = 0;
  Vorn::CM_reference **refs1 = nullptr, **refs2 = nullptr;
  unsigned* curves = nullptr;
  ICURVES_create_optimized_icurves(&data, &count, &refs1, &refs2, &curves, nullptr);
  state.PauseTiming();
  state.counters["curves"] = count;
  for (int i = 0; i < count; ++i) {
    tag_t c = curves[i];
    EVM_free_wb_curve(&c);
  }
  SM_free(refs1);
  SM_free(refs2);
  SM_free(curves);
  state.ResumeTiming();
}

// The computation of the two sets, run over and over.
void run_sets(benchmark::State& state, int type_1, tag_t* planes_1, int* entities_1, int type_2, int* entities_2) {
  ICURVES_update_data_t data;
  ICURVES_init_update_data(&data);
  data.type_1 = type_1;
  data.count_1 = 1;
  data.planes_1 = planes_1;
  data.entities_1 = entities_1;
  data.type_2 = type_2;
  data.count_2 = 1;
  data.entities_2 = entities_2;
  for (auto _ : state) run(data, state);
}

void PlaneThroughBlock_icurves(benchmark::State& state) {
  Scene s;
  run_sets(state, ICURVES_datum_planes, &s.plane, nullptr, ICURVES_bodies, &s.block);
}

void PlaneThroughBlock_section(benchmark::State& state) {
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(0.1, 0.06, 0.04).Shape();
  gp_Pln plane(gp_Pnt(0, 0, 0.02), gp_Dir(0, 0, 1));
  for (auto _ : state) {
    benchmark::DoNotOptimize(&box);
    benchmark::DoNotOptimize(&plane);
    state.counters["curves"] = section_bench::SectionToBCurves(box, plane);
  }
}

void FaceAgainstCylinder_icurves(benchmark::State& state) {
  Scene s;
  run_sets(state, ICURVES_faces, nullptr, &s.top, ICURVES_faces, &s.side);
}

void FaceAgainstCylinder_intss(benchmark::State& state) {
  Handle(Geom_Plane) top = new Geom_Plane(gp_Pln(gp_Pnt(0, 0, 0.04), gp_Dir(0, 0, 1)));
  Handle(Geom_CylindricalSurface) side =
      new Geom_CylindricalSurface(gp_Ax3(gp_Pnt(0.05, 0.03, 0.02), gp_Dir(0, 0, 1)), 0.01);
  for (auto _ : state) {
    benchmark::DoNotOptimize(top.get());
    benchmark::DoNotOptimize(side.get());
    GeomAPI_IntSS meet(top, side, 1e-7);
    int n = meet.IsDone() ? meet.NbLines() : 0;
    for (int i = 1; i <= n; ++i) benchmark::DoNotOptimize(GeomConvert::CurveToBSplineCurve(meet.Line(i)).get());
    state.counters["curves"] = n;
  }
}

}  // namespace

BENCHMARK(PlaneThroughBlock_icurves);
BENCHMARK(PlaneThroughBlock_section);
BENCHMARK(FaceAgainstCylinder_icurves);
BENCHMARK(FaceAgainstCylinder_intss);
BENCHMARK_MAIN();
