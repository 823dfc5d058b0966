// Mid sheets of thin walls against the modelling library's own tools, on a
// 100 x 60 x 40 mm block: the kernel's neutral sheet of the top and bottom
// (a constant wall) against BRepOffsetAPI_MakeOffsetShape::PerformBySimple
// of the top face by half the wall; the constant-offset test of the top
// against the bottom against 25 bare IntCurvesFace_ShapeIntersector rays
// into the block; the Hermite fit of a half cylinder against
// GeomAPI_PointsToBSplineSurface through a grid of its points.

#include <benchmark/benchmark.h>

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <Bnd_Box.hxx>
#include <BRepOffsetAPI_MakeOffsetShape.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <GeomAPI_PointsToBSplineSurface.hxx>
#include <IntCurvesFace_ShapeIntersector.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Lin.hxx>

#include <cmath>
#include <tuple>

#include "document/part.h"
#include "foundry/memory.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "sheets/midsurface/facepair_def_utils.h"
#include "sheets/midsurface/midsrf_patches.h"
#include "vxengine/vx.h"
#include "vxengine/vx_neutral_sheet.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_pick.h"

namespace {

// Tags shared by the kernel-side runs. They are looked up once and only read afterwards, so a run
// must not delete or change the block.
struct Scene {
  tag_t part = 0;
  int block = 0, top = 0, bottom = 0;
};

// The part and its block, made once.
const Scene& Block() {
  // The initializer runs on the first call only, so whichever benchmark comes first pays for the
  // setup. Each caller fetches the scene before its timed loop.
  static Scene scene = [] {
    KI_install_error_handler();
    Scene s;
    PART_create("bench midsurface", PART_units_millimetres, &s.part);
    // The part has to exist before it can become the work part, and both steps come before the
    // block is made.
    CONTEXT_set_work_part(s.part);
    pxsfac_set_part_units(PART_units_millimetres);
    const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    VX_BODY_create_solid_block(0.1, 0.06, 0.04, &basis, &s.block);
    // The faces the rays from above and below meet first.
    for (const auto& [z, d, face] : {std::tuple{0.1, -1.0, &s.top}, std::tuple{-0.1, 1.0, &s.bottom}}) {
      VX_AXIS1_sf_s ray{{0.05, 0.03, z}, {0, 0, d}};
      VX_BODY_pick_topols_r_s r{};
      VX_BODY_pick_topols(1, &s.block, nullptr, &ray, nullptr, &r);
      *face = r.n_faces ? r.faces[0] : 0;
      // The face tag is copied out before the pick result is freed. A ray that meets nothing
      // leaves the tag at 0.
      VX_BODY_pick_topols_r_f(&r);
    }
    return s;
  }();
  return scene;
}

TopoDS_Shape OcctBlock() {
  // The box is built in metres, like the kernel's block, so offsets and tolerances compare
  // directly.
  static const TopoDS_Shape box = BRepPrimAPI_MakeBox(0.1, 0.06, 0.04).Shape();
  return box;
}

TopoDS_Face OcctTop() {
  for (TopExp_Explorer e(OcctBlock(), TopAbs_FACE); e.More(); e.Next()) {
    const TopoDS_Face f = TopoDS::Face(e.Current());
    Bnd_Box b;
    BRepBndLib::Add(f, b);
    double x0, y0, z0, x1, y1, z1;
    b.Get(x0, y0, z0, x1, y1, z1);
    // The bounding box is widened by the face's tolerance, so the top's lower bound falls just
    // under 0.04; the limit 0.039 allows for that. The side faces start near 0 and fail the test.
    if (z0 > 0.039) return f;
  }
  return TopoDS_Face();
}

void BM_NeutralSheet_ours(benchmark::State& state) {
  const Scene& s = Block();
  for (auto _ : state) {
    int sheet = 0;
    VX_FACE_make_neutral_sheet(s.top, s.bottom, 0.0, &sheet, nullptr);
    benchmark::DoNotOptimize(sheet);
    // The deletion is inside the timing. It keeps sheets from piling up in the session from pass
    // to pass.
    VX_ENTITY_delete(1, &sheet);
  }
}
BENCHMARK(BM_NeutralSheet_ours)->Unit(benchmark::kMicrosecond);

void BM_NeutralSheet_occt(benchmark::State& state) {
  const TopoDS_Face top = OcctTop();
  for (auto _ : state) {
    BRepOffsetAPI_MakeOffsetShape maker;
    // Half of the 0.04 wall; the minus sign goes against the outward normal, down into the block
    // to z = 0.02.
    maker.PerformBySimple(top, -0.02);
    benchmark::DoNotOptimize(maker.Shape());
  }
}
BENCHMARK(BM_NeutralSheet_occt)->Unit(benchmark::kMicrosecond);

void BM_ConstantOffset_ours(benchmark::State& state) {
  const Scene& s = Block();
  for (auto _ : state) {
    double half = 0;
    benchmark::DoNotOptimize(FACEPAIR_DEF_are_faces_constant_offset(s.top, 1, &s.bottom, 0.1, &half));
  }
}
BENCHMARK(BM_ConstantOffset_ours)->Unit(benchmark::kMicrosecond);

void BM_ConstantOffset_rays(benchmark::State& state) {
  const TopoDS_Shape box = OcctBlock();
  for (auto _ : state) {
    // The intersector is built and loaded on every pass, so its setup counts as part of the test.
    IntCurvesFace_ShapeIntersector rays;
    rays.Load(box, 1e-7);
    int hits = 0;
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 5; ++j) {
        // The grid spans x 0.005 to 0.081 and y 0.003 to 0.0486, inside the face. Rays start on
        // the top face itself, and the lower limit 1e-6 leaves out that first contact, so each ray
        // counts the bottom, 0.04 further on.
        const gp_Lin line(gp_Pnt(0.005 + 0.019 * i, 0.003 + 0.0114 * j, 0.04), gp_Dir(0, 0, -1));
        rays.Perform(line, 1e-6, 1.0);
        hits += rays.NbPnt();
      }
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_ConstantOffset_rays)->Unit(benchmark::kMicrosecond);

constexpr double kRadius = 0.0175;

void HalfCylinder(void*, int, double uv[2], double* r) {
  // Only the entries that are not zero are written below, so the rest must be cleared first.
  for (int i = 0; i < 18; ++i) r[i] = 0;
  const double c = std::cos(uv[0]), s = std::sin(uv[0]);
  // Three values each: the point, its derivative by the angle uv[0], its derivative by the height
  // uv[1], then the unit normal. At angle 0 these are (0.0175, 0, v), (0, 0.0175, 0), (0, 0, 1)
  // and (1, 0, 0).
  r[0] = kRadius * c;
  r[1] = kRadius * s;
  r[2] = uv[1];
  r[3] = -kRadius * s;
  r[4] = kRadius * c;
  r[8] = 1;
  r[9] = c;
  r[10] = s;
}

void BM_HermiteFit_ours(benchmark::State& state) {
  // Called for its setup alone: the error handler, work part and units are in place before the fit
  // runs.
  Block();
  const double box[4] = {0, 3.14159265358979, 0, 0.05}, tol[2] = {1e-6, 0.01};
  for (auto _ : state) {
    int status = 0, nu = 0, nv = 0;
    double *us = nullptr, *vs = nullptr;
    HPATCH* patches = nullptr;
    midsrf_h7101(nullptr, HalfCylinder, box, tol, &status, &nu, &us, &nv, &vs, &patches);
    benchmark::DoNotOptimize(patches);
    // The fit hands back three separate arrays, and the caller frees each one on every pass.
    SM_free(us);
    SM_free(vs);
    SM_free(patches);
  }
}
BENCHMARK(BM_HermiteFit_ours)->Unit(benchmark::kMicrosecond);

void BM_HermiteFit_occt(benchmark::State& state) {
  // The same surface through a grid as fine as the fit's.
  TColgp_Array2OfPnt grid(1, 17, 1, 3);
  for (int i = 1; i <= 17; ++i)
    for (int j = 1; j <= 3; ++j) {
      // Both ends of each range are on the grid: i = 9 gives a quarter turn and j = 2 gives v =
      // 0.025.
      const double u = 3.14159265358979 * (i - 1) / 16, v = 0.05 * (j - 1) / 2;
      grid(i, j) = gp_Pnt(kRadius * std::cos(u), kRadius * std::sin(u), v);
    }
  for (auto _ : state) {
    GeomAPI_PointsToBSplineSurface fit(grid, 3, 8, GeomAbs_C2, 1e-6);
    benchmark::DoNotOptimize(fit.Surface());
  }
}
BENCHMARK(BM_HermiteFit_occt)->Unit(benchmark::kMicrosecond);

}  // namespace
