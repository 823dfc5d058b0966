// Costs of the intersection curves: a datum plane through a block (tracked
// imprint, fit and curve entities) against sectioning the same box with the
// plane and converting its edges to B-splines; a block face against a
// cylinder's side against the section of the two faces, its edges converted.

#include <benchmark/benchmark.h>

#include <BRepAlgoAPI_Section.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Tool.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <type_traits>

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

// The first face of the shape whose surface is of the kind.
template <class Surface>
TopoDS_Face FaceOfKind(const TopoDS_Shape& shape, double z) {
  for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
    const TopoDS_Face f = TopoDS::Face(e.Current());
    Handle(Surface) s = Handle(Surface)::DownCast(BRep_Tool::Surface(f));
    if (s.IsNull()) continue;
    if constexpr (std::is_same_v<Surface, Geom_Plane>) {
      if (std::abs(s->Location().Z() - z) > 1e-9 || std::abs(std::abs(s->Axis().Direction().Z()) - 1) > 1e-9) continue;
    }
    return f;
  }
  return TopoDS_Face();
}

// What the user gets done by the modelling library: the section of the two
// faces (bounded by both), its edges made B-curves.
void FaceAgainstCylinder_section(benchmark::State& state) {
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(0.1, 0.06, 0.04).Shape();
  const TopoDS_Shape cylinder =
      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0.05, 0.03, 0.02), gp_Dir(0, 0, 1)), 0.01, 0.04).Shape();
  const TopoDS_Face top = FaceOfKind<Geom_Plane>(box, 0.04);
  const TopoDS_Face side = FaceOfKind<Geom_CylindricalSurface>(cylinder, 0);
  if (top.IsNull() || side.IsNull()) return state.SkipWithError("no faces");
  for (auto _ : state) {
    benchmark::DoNotOptimize(&top);
    benchmark::DoNotOptimize(&side);
    BRepAlgoAPI_Section cut(top, side);
    int n = 0;
    for (TopExp_Explorer e(cut.Shape(), TopAbs_EDGE); e.More(); e.Next(), ++n) {
      double t0 = 0, t1 = 0;
      Handle(Geom_Curve) c = BRep_Tool::Curve(TopoDS::Edge(e.Current()), t0, t1);
      benchmark::DoNotOptimize(GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(c, t0, t1)).get());
    }
    state.counters["curves"] = n;
  }
}

}  // namespace

BENCHMARK(PlaneThroughBlock_icurves);
BENCHMARK(PlaneThroughBlock_section);
BENCHMARK(FaceAgainstCylinder_icurves);
BENCHMARK(FaceAgainstCylinder_section);
BENCHMARK_MAIN();
