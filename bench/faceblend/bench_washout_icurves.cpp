// The washout intersection curves of the block's top and front faces, and
// of two blocks' tangent tops, against the modelling library's section of
// the same two faces.

#include <benchmark/benchmark.h>

#include <BRepAlgoAPI_Section.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <TopExp_Explorer.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <TopoDS.hxx>

#include <cmath>

#include <string>
#include <vector>

#include "faceblend/washout/afb_washout_icurve.h"
#include "ledger/ki.h"
#include "vxengine/vx.h"

namespace {

using namespace Vorn::ModlMath;

// The face of the block whose box lies at the coordinate k = value.
int FaceAt(int block, int k, double value) {
  // Gives 0 when no face lies at the value.
  int count = 0, *faces = nullptr;
  VX_BODY_ask_faces(block, &count, &faces);
  int found = 0;
  for (int i = 0; i < count; ++i) {
    VX_BOX_s box{};
    VX_TOPOL_find_box(faces[i], &box);
    // coord[k] is the box's lowest and coord[k + 3] its highest value along axis k. Both must
    // equal the value, so the face is flat there: for k = 2 and 0.04 a side face fails, as it
    // starts at z = 0.
    if (std::abs(box.coord[k] - value) < 1e-9 && std::abs(box.coord[k + 3] - value) < 1e-9) found = faces[i];
  }
  VX_MEMORY_free(faces);
  return found;
}

void BM_WashoutICurves_ours(benchmark::State& state) {
  KI_install_error_handler();
  const VX_AXIS2_sf_s base{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  int block = 0;
  VX_BODY_create_solid_block(0.1, 0.06, 0.04, &base, &block);
  // The two faces are looked up once and used by all iterations; the block is made and deleted
  // outside the loop.
  const std::vector<int> top{FaceAt(block, 2, 0.04)}, front{FaceAt(block, 1, 0.0)};
  for (auto _ : state) {
    AfbWashoutICurveList list;
    const int code = CreateWashoutInterCurves(top, front, list, 1e-6);
    // Freed before the code is tested, so the failing path needs no cleanup of its own. Freeing
    // the list is part of the measured time.
    FreeWashoutInterCurveList(list);
    if (code != 0) {
      state.SkipWithError(("no intersection curve: " + std::to_string(code)).c_str());
      break;
    }
  }
  VX_ENTITY_delete(1, &block);
}
BENCHMARK(BM_WashoutICurves_ours)->Unit(benchmark::kMicrosecond);

void BM_WashoutICurves_section(benchmark::State& state) {
  // Built in the same numbers as the kernel's block, 0.1 by 0.06 by 0.04, so both sides intersect
  // faces of equal size.
  const TopoDS_Shape block = BRepPrimAPI_MakeBox(0.1, 0.06, 0.04).Shape();
  TopoDS_Face top, front;
  for (TopExp_Explorer e(block, TopAbs_FACE); e.More(); e.Next()) {
    const TopoDS_Face f = TopoDS::Face(e.Current());
    BRepAdaptor_Surface s(f);
    // The adaptor's parameter range is bounded by the face, so the middle of the range is the
    // centre of these rectangular faces: (0.05, 0.03, 0.04) for the top and (0.05, 0, 0.02) for
    // the front. The side and bottom centres match neither test below.
    const gp_Pnt c = s.Value(0.5 * (s.FirstUParameter() + s.LastUParameter()),
                             0.5 * (s.FirstVParameter() + s.LastVParameter()));
    if (std::abs(c.Z() - 0.04) < 1e-9) top = f;
    if (std::abs(c.Y()) < 1e-9) front = f;
  }
  for (auto _ : state) {
    // Given two shapes, the constructor computes the section at once, so the loop needs no
    // separate Build.
    BRepAlgoAPI_Section section(top, front);
    benchmark::DoNotOptimize(section.Shape());
  }
}
BENCHMARK(BM_WashoutICurves_section)->Unit(benchmark::kMicrosecond);

// Two blocks side by side, their tops tangent along y = 0: the knit of
// the tops' sheet copies, against the section of the two tops.
void BM_WashoutICurvesApart_ours(benchmark::State& state) {
  KI_install_error_handler();
  // The second block is moved by its own depth, to y from -0.06 to 0. The tops then share the
  // plane z = 0.04 and meet only along the line y = 0.
  const VX_AXIS2_sf_s a{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, b{{0, -0.06, 0}, {0, 0, 1}, {1, 0, 0}};
  int blocks[2] = {0, 0};
  VX_BODY_create_solid_block(0.1, 0.06, 0.04, &a, &blocks[0]);
  VX_BODY_create_solid_block(0.1, 0.06, 0.04, &b, &blocks[1]);
  // FaceAt looks at one block at a time, so the same height finds a different face in each.
  const std::vector<int> left{FaceAt(blocks[0], 2, 0.04)}, right{FaceAt(blocks[1], 2, 0.04)};
  for (auto _ : state) {
    AfbWashoutICurveList list;
    const int code = CreateWashoutInterCurves(left, right, list, 1e-6);
    FreeWashoutInterCurveList(list);
    if (code != 0) {
      state.SkipWithError(("no intersection curve: " + std::to_string(code)).c_str());
      break;
    }
  }
  // Also reached after a failure, since the break leaves only the loop; the failing path deletes
  // both blocks too.
  VX_ENTITY_delete(2, blocks);
}
BENCHMARK(BM_WashoutICurvesApart_ours)->Unit(benchmark::kMicrosecond);

void BM_WashoutICurvesApart_section(benchmark::State& state) {
  const TopoDS_Shape a = BRepPrimAPI_MakeBox(0.1, 0.06, 0.04).Shape();
  // The corner point puts this box at y from -0.06 to 0, the same place as the second kernel
  // block.
  const TopoDS_Shape b = BRepPrimAPI_MakeBox(gp_Pnt(0, -0.06, 0), 0.1, 0.06, 0.04).Shape();
  TopoDS_Face tops[2];
  const TopoDS_Shape* shapes[2] = {&a, &b};
  for (int k = 0; k < 2; ++k)
    for (TopExp_Explorer e(*shapes[k], TopAbs_FACE); e.More(); e.Next()) {
      const TopoDS_Face f = TopoDS::Face(e.Current());
      BRepAdaptor_Surface s(f);
      const gp_Pnt c = s.Value(0.5 * (s.FirstUParameter() + s.LastUParameter()),
                               0.5 * (s.FirstVParameter() + s.LastVParameter()));
      // Only the top's centre has z = 0.04; the sides have 0.02 and the bottom 0. One face is
      // therefore kept for each box.
      if (std::abs(c.Z() - 0.04) < 1e-9) tops[k] = f;
    }
  for (auto _ : state) {
    // The faces lie in one plane and touch along an edge, so this times the coplanar case, unlike
    // the crossing top and front faces above.
    BRepAlgoAPI_Section section(tops[0], tops[1]);
    benchmark::DoNotOptimize(section.Shape());
  }
}
BENCHMARK(BM_WashoutICurvesApart_section)->Unit(benchmark::kMicrosecond);

}  // namespace
