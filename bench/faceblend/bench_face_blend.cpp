// The face blend's knitting of wall sheets (10, 50 and 200 squares in a row)
// against the modelling library's sewing of the same squares; the update of
// a face blend on a block's top front edge against the bare kernel blend.

#include <benchmark/benchmark.h>

#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>


#include <cmath>
#include <vector>

#include "common/sewing_baseline.h"
#include "docshape/section.h"
#include "document/exp.h"
#include "document/part.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/referenced.h"
#include "laws/modl_law_rd_ini.h"
#include "vorn/MODL_law.h"
#include "vorn/ModlFeature/AFBParms.h"
#include "faceblend/bench_blend_feature.h"
#include "vxengine/vx_face_blend.h"
#include "faceblend/sheet/afb_helper.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "vxengine/vx.h"

namespace {

// The static's initializer runs once, on the first call; later calls just return the same tag. The
// units are set here, so a benchmark has to call this before it reads pxsfac.
tag_t Part() {
  static const tag_t part = [] {
    KI_install_error_handler();
    tag_t p = 0;
    PART_create("bench face blend", PART_units_millimetres, &p);
    CONTEXT_set_work_part(p);
    pxsfac_set_part_units(PART_units_millimetres);
    Vorn::ModlFeature::AFBParms::InitMethod();
    return p;
  }();
  return part;
}

// n squares of 10 mm in a row, each a sheet body of its own.
std::vector<int> Row(int n) {
  std::vector<int> bodies;
  // Turns the millimetre corners below into kernel lengths, hence the need for the part's units to
  // be set first.
  const double s = pxsfac[0];
  const VX_AXIS2_sf_s frame{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  for (int i = 0; i < n; ++i) {
    // Square i runs from x = 10i to 10(i + 1), its corners counter-clockwise about z. Square 0
    // ends and square 1 begins at 10 * 1 * s, worked out by the same expression, so neighbours
    // share an edge without a gap.
    const VX_VECTOR_s p[4] = {{10 * i * s, 0, 0}, {10 * (i + 1) * s, 0, 0}, {10 * (i + 1) * s, 10 * s, 0},
                              {10 * i * s, 10 * s, 0}};
    int body = 0;
    VX_BODY_create_sheet_planar(4, p, &frame, &body);
    bodies.push_back(body);
  }
  return bodies;
}

void BM_KnitWalls_ours(benchmark::State& state) {
  Part();
  for (auto _ : state) {
    state.PauseTiming();
    // New squares for each iteration, since knitting joins the sheets it is given; making and
    // deleting them stays outside the timing.
    std::vector<int> bodies = Row(static_cast<int>(state.range(0)));
    state.ResumeTiming();
    if (Vorn::ModlMath::AfbHelper::KnitWalls(bodies, 1e-5) != 0) {
      state.SkipWithError("the knitting failed");
      break;
    }
    state.PauseTiming();
    VX_ENTITY_delete(static_cast<int>(bodies.size()), bodies.data());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_KnitWalls_ours)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_KnitWalls_occt(benchmark::State& state) { bench_common::SewStripsInARow(state); }
BENCHMARK(BM_KnitWalls_occt)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

// A 100 x 60 x 40 mm block and its top and front faces.
struct Block {
  int body = 0, top = 0, front = 0;
  Block() {
    const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    VX_BODY_create_solid_block(0.1, 0.06, 0.04, &basis, &body);
    int n = 0;
    int* faces = nullptr;
    VX_BODY_ask_faces(body, &n, &faces);
    for (int i = 0; i < n; ++i) {
      int surf = 0;
      VX_PLANE_sf_s plane{};
      // A face whose surface can't be read as a plane is passed over.
      if (VX_FACE_ask_surf(faces[i], &surf) != 0 || VX_PLANE_ask(surf, &plane) != 0) continue;
      // Both signs of the normal are accepted, so the choice doesn't depend on which way a plane's
      // axis points.
      if (plane.basis_set.axis.z > 0.5 || plane.basis_set.axis.z < -0.5) {
        // For a level plane the location's z is its height wherever on the plane the location
        // lies. Half the block's height, 0.02, parts the top at 0.04 from the bottom at 0. The
        // front is told from the back in the same way, with 0.03 between y = 0 and y = 0.06.
        if (plane.basis_set.location.z > 0.02) top = faces[i];
      } else if ((plane.basis_set.axis.y > 0.5 || plane.basis_set.axis.y < -0.5) && plane.basis_set.location.y < 0.03) {
        front = faces[i];
      }
    }
    VX_MEMORY_free(faces);
  }
};

tag_t CollectorOf(int face) {
  Vorn::SC_collector* c = SC_collectorFactory_object(Part());
  // The collector takes tags of face references, not kernel face tags, so the face goes through
  // its reference first.
  const tag_t input = FREF_ask_fref_of_face(face)->GetTag();
  SC_collector_set_inputs(c, 1, &input);
  return c->GetTag();
}

// The update of a sewn face blend of radius 5 on the block (record and
// block made outside the timing).
void BM_FaceBlendUpdate_ours(benchmark::State& state) {
  Part();
  for (auto _ : state) {
    state.PauseTiming();
    // Block, collectors and record are made anew each time, so no update starts from an edge that
    // is already blended.
    Block block;
    const BenchBlendFeature blend = NewRadiusFiveBlend(Part(), CollectorOf(block.top), CollectorOf(block.front));
    Vorn::FEATURE_RECORD* record = blend.record;
    Vorn::ModlFeature::AFBParms* p = blend.parms;
    state.ResumeTiming();
    // Zero means success. On failure the break skips the cleanup below and ends the run.
    if (p->ApplyFeature(record, 1, 0, 0, nullptr) != 0) {
      state.SkipWithError("the update failed");
      break;
    }
    state.PauseTiming();
    // The record goes first, while the block whose faces its collectors refer to still exists.
    CM_delete_frec(record);
    VX_ENTITY_delete(1, &block.body);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FaceBlendUpdate_ours)->Unit(benchmark::kMillisecond);

void BM_FaceBlendUpdate_kernel(benchmark::State& state) {
  Part();
  for (auto _ : state) {
    state.PauseTiming();
    Block block;
    VX_FACE_make_blend_o_s options;
    VX_FACE_make_blend_o_init(&options);
    // In kernel lengths, where the block is 0.1 long: 0.005 is the 5 mm that the feature
    // benchmark's radius 5 means in its millimetre part.
    options.radius = 0.005;
    state.ResumeTiming();
    int n_sheets = 0, n_blends = 0;
    int *sheets = nullptr, *blends = nullptr;
    VX_fxf_error_s fault{};
    VX_FACE_make_blend(1, &block.top, 1, &block.front, true, true, &options, &n_sheets, &sheets, &n_blends, &blends,
                       nullptr, &fault);
    // The timer stops before the returned arrays are freed, so the timed part holds the blend call
    // alone.
    state.PauseTiming();
    VX_MEMORY_free(sheets);
    VX_MEMORY_free(blends);
    VX_fxf_error_r_f(&fault);
    VX_ENTITY_delete(1, &block.body);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FaceBlendUpdate_kernel)->Unit(benchmark::kMillisecond);

// The kernel's rolling-ball sheet alone (walls unattached) on the block's
// top front edge against the modelling library's fillet of that edge.
void BM_FaceBlendSheet_kernel(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Block block;
    VX_FACE_make_blend_o_s options;
    VX_FACE_make_blend_o_init(&options);
    options.radius = 0.005;
    // With the walls unattached the blend comes back as a sheet body apart from the block, which
    // is why the cleanup deletes the sheet as well as the block.
    options.walls = VX_blend_walls_unattached_c;
    state.ResumeTiming();
    int n_sheets = 0, n_blends = 0;
    int *sheets = nullptr, *blends = nullptr;
    VX_TOPOL_array_s* walls = nullptr;
    VX_fxf_error_s fault{};
    VX_FACE_make_blend(1, &block.top, 1, &block.front, true, true, &options, &n_sheets, &sheets, &n_blends, &blends,
                       &walls, &fault);
    state.PauseTiming();
    // Each entry holds an array of its own, so these are freed before the outer array that points
    // to them. The test on walls skips the loop when no array came back.
    for (int i = 0; walls && i < n_blends; ++i) VX_MEMORY_free(walls[i].topols);
    VX_MEMORY_free(walls);
    // The sheet is deleted before the array holding its tag is freed.
    if (n_sheets == 1) VX_ENTITY_delete(1, sheets);
    VX_MEMORY_free(sheets);
    VX_MEMORY_free(blends);
    VX_fxf_error_r_f(&fault);
    VX_ENTITY_delete(1, &block.body);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FaceBlendSheet_kernel)->Unit(benchmark::kMillisecond);

void BM_FaceBlendSheet_fillet(benchmark::State& state) {
  // This model is in plain millimetre numbers, so the edge test looks for z = 40 and the radius is
  // 5. The kernel benchmark has the same shape in its own lengths, 0.04 and 0.005.
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(100, 60, 40).Shape();
  TopoDS_Edge edge;
  // The loop stops at the first match. An explorer meets an edge once for each face that uses it,
  // so going on would only find the same edge again.
  for (TopExp_Explorer e(box, TopAbs_EDGE); e.More() && edge.IsNull(); e.Next()) {
    Standard_Real f = 0, l = 0;
    // The middle of the edge is enough to tell it apart. The top front edge has (50, 0, 40); the
    // top back edge has y = 60, the top's two side edges have y = 30, and the uprights have z =
    // 20.
    const gp_Pnt m = BRep_Tool::Curve(TopoDS::Edge(e.Current()), f, l)->Value(0.5 * (f + l));
    if (std::fabs(m.Y()) < 1e-9 && std::fabs(m.Z() - 40) < 1e-9) edge = TopoDS::Edge(e.Current());
  }
  for (auto _ : state) {
    // Box and edge are found once outside the loop, while the fillet object is new in each
    // iteration because it holds the result of its Build.
    BRepFilletAPI_MakeFillet fillet(box);
    fillet.Add(5, edge);
    fillet.Build();
    benchmark::DoNotOptimize(fillet.Shape());
  }
}
BENCHMARK(BM_FaceBlendSheet_fillet)->Unit(benchmark::kMillisecond);

}  // namespace
