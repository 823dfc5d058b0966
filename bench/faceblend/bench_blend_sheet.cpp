// The blend-sheet engine on a 100 x 60 x 40 mm block's top front edge: the
// kernel blend sheet of radius 5 against the modelling library's fillet of
// the same edge, and the surfacing of its one run against a loft through
// 21 circular sections of the same round.

#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Tool.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>

#include <cmath>
#include <memory>
#include <vector>

#include "faceblend/sheet/afb_blend_surfacer.h"
#include "faceblend/sheet/afb_procedural_creator.h"
#include "faceblend/sheet/afb_section_generator.h"
#include "faceblend/sheet/afb_sheet_analyzer.h"
#include "faceblend/sheet/afb_sheet_factory.h"
#include "ledger/ki.h"
#include "vxengine/vx.h"

namespace {

using namespace Vorn::ModlMath;

// The block (kernel metres) and the options of its round.
struct BlockRound {
  int body = 0, top = 0, front = 0;
  AfbWalls walls;
  AfbSectionOrientation orientation;
  AfbTangentLine line;
  AfbTrimAndSewOptions trim;
  AfbCrossSection section;
  AfbTolerance tolerance;
  AfbContinuity continuity;
  AfbFaceBlendSheetFactory factory;

  BlockRound() {
    KI_install_error_handler();
    const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    VX_BODY_create_solid_block(0.1, 0.06, 0.04, &basis, &body);
    int n = 0;
    int* faces = nullptr;
    VX_BODY_ask_faces(body, &n, &faces);
    for (int i = 0; i < n; ++i) {
      VX_BOX_s box{};
      VX_TOPOL_find_box(faces[i], &box);
      if (box.coord[2] > 0.039) top = faces[i];
      if (box.coord[4] < 1e-9) front = faces[i];
    }
    VX_MEMORY_free(faces);
    walls.SetLeftWalls({top});
    walls.SetRightWalls({front});
    walls.SetLeftWallNormalReversed(true);
    walls.SetRightWallNormalReversed(true);
    line.AskLaw()->SetConstant(true, 0.005);
    const double tolerances[3] = {1e-6, 0.01, 0.1};
    tolerance.SetTol(tolerances);
    continuity.SetLeftContinuity(1);
    continuity.SetRightContinuity(1);
    factory.SetWalls(&walls);
    factory.SetSectionOrientation(&orientation);
    factory.SetTangentLine(&line);
    factory.SetTrimAndSewOptions(&trim);
    factory.SetCrossSection(&section);
    factory.SetTolerance(&tolerance);
  }
  ~BlockRound() { VX_ENTITY_delete(1, &body); }
};

void DeleteSheetBodies(IAfbBlendSheet* sheet) {
  std::vector<int> faces;
  sheet->GetBlendSheetFaces(faces);
  for (int face : faces) {
    int body = 0;
    if (VX_FACE_ask_body(face, &body) == 0 && body) VX_ENTITY_delete(1, &body);
  }
}

void BM_BlendSheet_ours(benchmark::State& state) {
  BlockRound round;
  for (auto _ : state) {
    int error = 0;
    std::unique_ptr<IAfbBlendSheet> sheet(round.factory.Create(&error));
    if (error != 0 || !sheet) {
      state.SkipWithError("no blend sheet");
      break;
    }
    state.PauseTiming();
    DeleteSheetBodies(sheet.get());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BlendSheet_ours)->Unit(benchmark::kMillisecond);

void BM_BlendSheet_fillet(benchmark::State& state) {
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(0.1, 0.06, 0.04).Shape();
  TopoDS_Edge edge;
  for (TopExp_Explorer e(box, TopAbs_EDGE); e.More(); e.Next()) {
    const TopoDS_Edge& candidate = TopoDS::Edge(e.Current());
    const gp_Pnt a = BRep_Tool::Pnt(TopExp::FirstVertex(candidate)), b = BRep_Tool::Pnt(TopExp::LastVertex(candidate));
    if (std::fabs(a.Y()) + std::fabs(b.Y()) < 1e-12 && std::fabs(a.Z() - 0.04) + std::fabs(b.Z() - 0.04) < 1e-12)
      edge = candidate;
  }
  for (auto _ : state) {
    BRepFilletAPI_MakeFillet fillet(box);
    fillet.Add(0.005, edge);
    fillet.Build();
    benchmark::DoNotOptimize(fillet.Shape());
  }
}
BENCHMARK(BM_BlendSheet_fillet)->Unit(benchmark::kMillisecond);

// The surfacing of the round's one run (its chain made outside the timing).
void BM_BlendSurfacing_ours(benchmark::State& state) {
  BlockRound round;
  int error = 0;
  std::unique_ptr<IAfbBlendSheet> sheet(round.factory.Create(&error));
  AfbFaceBlendSheetAnalyzer analyzer(&round.walls, &round.line, &round.trim, &round.tolerance, &round.section,
                                     &round.continuity, sheet.get());
  if (!sheet || analyzer.Create() != 0) {
    state.SkipWithError("no analysed sheet");
    return;
  }
  AfbSectionGenerator generator(6, false, AfbSectionGenerator::Arc);
  AfbAccProceduralCreator creator(&analyzer);
  AfbAcceleratedProceduralSurf* first = nullptr;
  AfbConstraintMap constraints;
  creator.Create(&round.walls, &round.tolerance, &round.continuity, &round.trim, &generator, first, constraints);
  KnotVector loft(5, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1});
  for (auto _ : state) {
    ParameterizedBlendSurfacer surfacer;
    AfbPatchMap patches;
    if (surfacer.PerformSurfacing(first, constraints, loft, patches) != 0 || patches.empty()) {
      state.SkipWithError("the surfacing failed");
      break;
    }
    state.PauseTiming();
    for (auto& [s, patch] : patches) {
      delete patch->GetSurface();
      delete patch;
    }
    state.ResumeTiming();
  }
  for (auto& [s, list] : constraints)
    for (ICSSConstraint* c : list) delete c;
  DeleteBlendSurfaceChain(first);
  DeleteSheetBodies(sheet.get());
}
BENCHMARK(BM_BlendSurfacing_ours)->Unit(benchmark::kMillisecond);

// A loft through the same round's 21 quarter circles, 5 mm apart.
void BM_BlendSurfacing_loft(benchmark::State& state) {
  std::vector<TopoDS_Wire> wires;
  for (int i = 0; i <= 20; ++i) {
    const double x = 0.005 * i;
    const Handle(Geom_TrimmedCurve) arc =
        GC_MakeArcOfCircle(gp_Pnt(x, 0.005, 0.04), gp_Pnt(x, 0.005 - 0.005 * M_SQRT1_2, 0.035 + 0.005 * M_SQRT1_2),
                           gp_Pnt(x, 0, 0.035))
            .Value();
    wires.push_back(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(arc).Edge()).Wire());
  }
  for (auto _ : state) {
    BRepOffsetAPI_ThruSections loft(false, false);
    for (const TopoDS_Wire& w : wires) loft.AddWire(w);
    loft.Build();
    benchmark::DoNotOptimize(loft.Shape());
  }
}
BENCHMARK(BM_BlendSurfacing_loft)->Unit(benchmark::kMillisecond);

}  // namespace
