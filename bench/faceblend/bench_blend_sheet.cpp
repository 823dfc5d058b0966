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

#include <algorithm>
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
#include "vxengine/vx_thicken.h"

namespace {

using namespace Vorn::ModlMath;

// The block (kernel metres) and the options of its round.
struct BlockRound {
  // The factory is handed the addresses of the members below, so a BlockRound must not be copied
  // or moved while its factory is in use. As the last member, the factory is destroyed before the
  // options it points to.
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
      // The box holds the minimum x, y, z and then the maximum. Only the top face has its lowest z
      // above 0.039, and only the front face has its highest y not above 0.
      if (box.coord[2] > 0.039) top = faces[i];
      if (box.coord[4] < 1e-9) front = faces[i];
    }
    VX_MEMORY_free(faces);
    walls.SetLeftWalls({top});
    walls.SetRightWalls({front});
    // The ball of a round on a convex edge sits inside the block, while the normals of a solid's
    // faces point outwards, so both are reversed.
    walls.SetLeftWallNormalReversed(true);
    walls.SetRightWallNormalReversed(true);
    // The constant law value is the radius in metres, 5 mm.
    line.AskLaw()->SetConstant(true, 0.005);
    const double tolerances[3] = {1e-6, 0.01, 0.1};
    tolerance.SetTol(tolerances);
    // The continuity is not given to the factory; it is used by the benchmarks that pass it to an
    // analyzer.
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

// The faces are read from the sheet object, so this has to run while that object is alive. Several
// faces may belong to one body, so the body is asked for afresh each time and a failed or empty
// answer is skipped.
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
    // The kernel bodies are removed with the clock stopped. The sheet object itself goes at the
    // end of the iteration, after the clock has started again.
    state.PauseTiming();
    DeleteSheetBodies(sheet.get());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BlendSheet_ours)->Unit(benchmark::kMillisecond);

void BM_BlendSheet_fillet(benchmark::State& state) {
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(0.1, 0.06, 0.04).Shape();
  TopoDS_Edge edge;
  // The explorer reaches each edge through both of its faces, 24 visits for 12 edges, so the
  // wanted edge is found twice and the later visit stays. Summing absolute values makes the test
  // hold only if both ends have y = 0 and z = 0.04.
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
  // The sheet is tested first, so the analysis does not start on a null one.
  if (!sheet || analyzer.Create() != 0) {
    state.SkipWithError("no analysed sheet");
    return;
  }
  AfbSectionGenerator generator(6, false, AfbSectionGenerator::Arc);
  AfbAccProceduralCreator creator(&analyzer);
  AfbAcceleratedProceduralSurf* first = nullptr;
  AfbConstraintMap constraints;
  // The chain and its constraints are made once and reused by every iteration, so they are freed
  // only after the loop.
  creator.Create(&round.walls, &round.tolerance, &round.continuity, &round.trim, &generator, first, constraints);
  // Six zeros and six ones suit degree 5: 12 knots - 5 - 1 = 6 poles, a single span along the run.
  KnotVector loft(5, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1});
  for (auto _ : state) {
    ParameterizedBlendSurfacer surfacer;
    AfbPatchMap patches;
    if (surfacer.PerformSurfacing(first, constraints, loft, patches) != 0 || patches.empty()) {
      state.SkipWithError("the surfacing failed");
      break;
    }
    state.PauseTiming();
    // The surface is reached through its patch, so it has to be deleted first. The clock is
    // stopped to keep this cleanup out of the result.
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
  // The arc has its centre at y = 0.005, z = 0.035 and runs from the top face to the front face.
  // Its middle point lies at 45 degrees, y = 0.00146 and z = 0.03854. With i from 0 to 20, x
  // covers the full 0.1 m.
  for (int i = 0; i <= 20; ++i) {
    const double x = 0.005 * i;
    const Handle(Geom_TrimmedCurve) arc =
        GC_MakeArcOfCircle(gp_Pnt(x, 0.005, 0.04), gp_Pnt(x, 0.005 - 0.005 * M_SQRT1_2, 0.035 + 0.005 * M_SQRT1_2),
                           gp_Pnt(x, 0, 0.035))
            .Value();
    wires.push_back(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(arc).Edge()).Wire());
  }
  for (auto _ : state) {
    // The two flags ask for a shell rather than a solid and for a smooth surface rather than ruled
    // strips between sections.
    BRepOffsetAPI_ThruSections loft(false, false);
    for (const TopoDS_Wire& w : wires) loft.AddWire(w);
    loft.Build();
    benchmark::DoNotOptimize(loft.Shape());
  }
}
BENCHMARK(BM_BlendSurfacing_loft)->Unit(benchmark::kMillisecond);

// A prism on a regular 16-gon of circumradius 50 mm, 40 mm high: its top
// face blended with n consecutive side faces (radius 5, ball inside): the
// kernel sheet and its analysis, along 1, 2, 4 and 8 top edges.
void BM_BlendGrowth_ours(benchmark::State& state) {
  // Installed here because the prism is made before BlockRound, whose constructor also installs
  // it.
  KI_install_error_handler();
  const int n = static_cast<int>(state.range(0));
  constexpr int kSides = 16;
  std::vector<VX_VECTOR_s> corners;
  for (int i = 0; i < kSides; ++i)
    corners.push_back({0.05 * std::cos(2 * M_PI * i / kSides), 0.05 * std::sin(2 * M_PI * i / kSides), 0});
  const VX_AXIS2_sf_s frame{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  int sheet = 0;
  VX_BODY_create_sheet_planar(kSides, corners.data(), &frame, &sheet);
  const VX_BODY_thicken_o_s options = VX_BODY_thicken_o_m;
  VX_TOPOL_track_r_s tracking{};
  VX_TOPOL_local_r_s results{};
  // The thickening turns the flat sheet into the prism in place, so "sheet" names the solid from
  // here on.
  if (VX_BODY_thicken_3(sheet, 0.04, 0, 1e-6, &options, &tracking, &results) != 0) {
    state.SkipWithError("no prism");
    return;
  }
  VX_TOPOL_track_r_f(&tracking);
  int count = 0, top = 0;
  int* faces = nullptr;
  VX_BODY_ask_faces(sheet, &count, &faces);
  std::vector<std::pair<double, int>> sides;
  for (int i = 0; i < count; ++i) {
    VX_BOX_s box{};
    VX_TOPOL_find_box(faces[i], &box);
    // The top lies wholly above 0.039, a side face spans the whole height of 0.04, and the bottom
    // passes neither test. The sums of minimum and maximum are twice the box centre, which leaves
    // the angle unchanged.
    if (box.coord[2] > 0.039)
      top = faces[i];
    else if (box.coord[5] - box.coord[2] > 0.039)
      sides.emplace_back(std::atan2(box.coord[1] + box.coord[4], box.coord[0] + box.coord[3]), faces[i]);
  }
  VX_MEMORY_free(faces);
  // Sorting by angle puts neighbours next to each other, so the first n sides form an unbroken
  // row. They start at -168.75 degrees and go on in steps of 22.5, the next at -146.25.
  std::sort(sides.begin(), sides.end());
  BlockRound round;
  std::vector<int> right;
  for (int i = 0; i < n && i < int(sides.size()); ++i) right.push_back(sides[size_t(i)].second);
  // The factory was given the address of these walls, so replacing their faces is enough to move
  // the blend from the block to the prism. The reversed normals and the radius stay as the
  // constructor set them.
  round.walls.SetLeftWalls({top});
  round.walls.SetRightWalls(right);
  for (auto _ : state) {
    int error = 0;
    std::unique_ptr<IAfbBlendSheet> blend(round.factory.Create(&error));
    if (error != 0 || !blend) {
      state.SkipWithError("no blend sheet");
      break;
    }
    // Declared after the sheet, the analyzer is destroyed before the sheet it was given.
    AfbFaceBlendSheetAnalyzer analyzer(&round.walls, &round.line, &round.trim, &round.tolerance, &round.section,
                                       &round.continuity, blend.get());
    if (analyzer.Create() != 0) {
      state.SkipWithError("the analysis failed");
      break;
    }
    state.PauseTiming();
    DeleteSheetBodies(blend.get());
    state.ResumeTiming();
  }
  // This removes the prism only; the block goes with BlockRound's destructor.
  VX_ENTITY_delete(1, &sheet);
}
BENCHMARK(BM_BlendGrowth_ours)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
