// The update of the block's top-front sheet blend of radius 5 stored at
// version 89 (the first-generation pipeline) against the same record at
// version 90 and against the modelling library's fillet of the edge.

#include <benchmark/benchmark.h>

#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <cmath>

#include "docshape/section.h"
#include "document/part.h"
#include "faceblend/bench_blend_feature.h"
#include "featurebase/references.h"
#include "featurebase/track_label.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "vxengine/vx.h"

namespace {

tag_t LegacyPart() {
  static const tag_t part = [] {
    KI_install_error_handler();
    tag_t p = 0;
    PART_create("bench older face blend", PART_units_millimetres, &p);
    CONTEXT_set_work_part(p);
    pxsfac_set_part_units(PART_units_millimetres);
    Vorn::ModlFeature::AFBParms::InitMethod();
    return p;
  }();
  return part;
}

// The block's face whose plane is at the coordinate along the axis.
int PlaneFace(int body, int axis, double at) {
  int n = 0, found = 0;
  int* faces = nullptr;
  VX_BODY_ask_faces(body, &n, &faces);
  for (int i = 0; i < n && !found; ++i) {
    int surf = 0;
    VX_PLANE_sf_s plane{};
    if (VX_FACE_ask_surf(faces[i], &surf) != 0 || VX_PLANE_ask(surf, &plane) != 0) continue;
    const double* normal = &plane.basis_set.axis.x;
    const double* origin = &plane.basis_set.location.x;
    if (std::fabs(std::fabs(normal[axis]) - 1) < 1e-9 && std::fabs(origin[axis] - at) < 1e-9) found = faces[i];
  }
  VX_MEMORY_free(faces);
  return found;
}

tag_t Collector(int face) {
  Vorn::SC_collector* c = SC_collectorFactory_object(LegacyPart());
  const tag_t input = FREF_ask_fref_of_face(face)->GetTag();
  SC_collector_set_inputs(c, 1, &input);
  return c->GetTag();
}

// The sheet blend's update at the version (block and record made outside
// the timing; the sheet deleted with them).
void SheetUpdate(benchmark::State& state, unsigned char version) {
  LegacyPart();
  for (auto _ : state) {
    state.PauseTiming();
    const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    int body = 0;
    VX_BODY_create_solid_block(0.1, 0.06, 0.04, &basis, &body);
    BenchBlendFeature blend =
        NewRadiusFiveBlend(LegacyPart(), Collector(PlaneFace(body, 2, 0.04)), Collector(PlaneFace(body, 1, 0)));
    blend.parms->SetSewAllFaces(false);
    blend.parms->SetTrimBlendOption(0);
    blend.parms->SetAlgorithmVersion(version);
    state.ResumeTiming();
    const int code = blend.parms->ApplyFeature(blend.record, 1, 0, 0, nullptr);
    state.PauseTiming();
    if (code != 0) {
      state.SkipWithError("the update failed");
      break;
    }
    int sheet = 0;
    Vorn::TRACK_label_table* faces = blend.parms->GetFaceTrackLabelTable();
    if (faces && faces->Count() > 0) VX_FACE_ask_body(faces->Target(0)->OutputKernelEntity(), &sheet);
    CM_delete_frec(blend.record);
    if (sheet) VX_ENTITY_delete(1, &sheet);
    VX_ENTITY_delete(1, &body);
    state.ResumeTiming();
  }
}

void BM_LegacyBlendUpdate_v89(benchmark::State& state) { SheetUpdate(state, 89); }
BENCHMARK(BM_LegacyBlendUpdate_v89)->Unit(benchmark::kMillisecond);

void BM_LegacyBlendUpdate_v90(benchmark::State& state) { SheetUpdate(state, 90); }
BENCHMARK(BM_LegacyBlendUpdate_v90)->Unit(benchmark::kMillisecond);

void BM_LegacyBlendUpdate_fillet(benchmark::State& state) {
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(100, 60, 40).Shape();
  TopoDS_Edge edge;
  for (TopExp_Explorer e(box, TopAbs_EDGE); e.More() && edge.IsNull(); e.Next()) {
    Standard_Real f = 0, l = 0;
    const gp_Pnt m = BRep_Tool::Curve(TopoDS::Edge(e.Current()), f, l)->Value(0.5 * (f + l));
    if (std::fabs(m.Y()) < 1e-9 && std::fabs(m.Z() - 40) < 1e-9) edge = TopoDS::Edge(e.Current());
  }
  for (auto _ : state) {
    BRepFilletAPI_MakeFillet fillet(box);
    fillet.Add(5, edge);
    fillet.Build();
    benchmark::DoNotOptimize(fillet.Shape());
  }
}
BENCHMARK(BM_LegacyBlendUpdate_fillet)->Unit(benchmark::kMillisecond);

}  // namespace
