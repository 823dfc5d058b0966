// Sheet deformation against the modelling library's own tools, on the top
// sheet of a 100 x 60 x 40 mm block: the volume deformation with 4, 64 and
// 256 point pairs against a bare pole displacement of the converted face
// (BRepBuilderAPI_NurbsConvert, degree 3, poles moved by the same field);
// the point-and-curve driver with 1, 4 and 16 invariant curves.

#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRep_Tool.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <cmath>
#include <vector>

#include "document/part.h"
#include "foundry/memory.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "reckon/ffd_volume.h"
#include "sheets/asc/asc.h"
#include "document/es.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

using Vorn::Math::Point3;
using Vorn::Math::Vector3;

struct Scene {
  tag_t part = 0;
  int sheet = 0;
};

const Scene& Top() {
  static Scene scene = [] {
    KI_install_error_handler();
    Scene s;
    PART_create("bench shaping", PART_units_millimetres, &s.part);
    CONTEXT_set_work_part(s.part);
    pxsfac_set_part_units(PART_units_millimetres);
    const VX_VECTOR_s corners[4] = {{0, 0, 0}, {0.1, 0, 0}, {0.1, 0.06, 0}, {0, 0.06, 0}};
    const VX_AXIS2_sf_s basis{{0, 0, 0.04}, {0, 0, 1}, {1, 0, 0}};
    VX_BODY_create_sheet_planar(4, corners, &basis, &s.sheet);
    return s;
  }();
  return scene;
}

// n pairs on a grid of the sheet, raised by a smooth bump of 5 mm.
void Pairs(int n, std::vector<Point3>* sources, std::vector<Vector3>* vectors) {
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  for (int k = 0; k < n; ++k) {
    const double u = (k % side + 0.5) / side, v = (k / side + 0.5) / side;
    sources->push_back({100 * u, 60 * v, 40});
    vectors->push_back({0, 0, 5.0 * std::sin(M_PI * u) * std::sin(M_PI * v)});
  }
}

void BM_Deform_ours(benchmark::State& state) {
  const Scene& s = Top();
  std::vector<Point3> src;
  std::vector<Vector3> vec;
  Pairs(static_cast<int>(state.range(0)), &src, &vec);
  for (auto _ : state) {
    int body = 0;
    EVM_trivariate_def_s* def = nullptr;
    FFD_deform_sheet(8, -1, 8, 4, 1.0, 0.5, nullptr, nullptr, s.sheet, nullptr, static_cast<int>(src.size()),
                     src.data(), vec.data(), &body, &def);
    benchmark::DoNotOptimize(body);
    EVM_free_trivariate_def(def);
    Vorn::DeleteScratchEntity(body);
  }
}
BENCHMARK(BM_Deform_ours)->Arg(4)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

void BM_Deform_bare(benchmark::State& state) {
  const Scene& s = Top();
  std::vector<Point3> src;
  std::vector<Vector3> vec;
  Pairs(static_cast<int>(state.range(0)), &src, &vec);
  // The same field, solved once outside the loop.
  int made = 0;
  EVM_trivariate_def_s* def = nullptr;
  FFD_deform_sheet(8, -1, 8, 4, 1.0, 0.5, nullptr, nullptr, s.sheet, nullptr, static_cast<int>(src.size()),
                   src.data(), vec.data(), &made, &def);
  Vorn::DeleteScratchEntity(made);
  BRepBuilderAPI_MakePolygon outline(gp_Pnt(0, 0, 0.04), gp_Pnt(0.1, 0, 0.04), gp_Pnt(0.1, 0.06, 0.04),
                                     gp_Pnt(0, 0.06, 0.04), true);
  const TopoDS_Face face = BRepBuilderAPI_MakeFace(outline.Wire(), true);
  for (auto _ : state) {
    BRepBuilderAPI_NurbsConvert convert(face, true);
    TopExp_Explorer e(convert.Shape(), TopAbs_FACE);
    Handle(Geom_BSplineSurface) surf =
        Handle(Geom_BSplineSurface)::DownCast(BRep_Tool::Surface(TopoDS::Face(e.Current()))->Copy());
    surf->IncreaseDegree(3, 3);
    for (int i = 1; i <= surf->NbUPoles(); ++i)
      for (int j = 1; j <= surf->NbVPoles(); ++j) {
        const gp_Pnt p = surf->Pole(i, j);
        const double q[3] = {p.X() * 1000, p.Y() * 1000, p.Z() * 1000};
        double d[3];
        FFD_eval_trivariate_def(def, q, d);
        surf->SetPole(i, j, gp_Pnt((q[0] + d[0]) / 1000, (q[1] + d[1]) / 1000, (q[2] + d[2]) / 1000));
      }
    const TopoDS_Face moved = BRepBuilderAPI_MakeFace(surf, 1e-7);
    benchmark::DoNotOptimize(moved);
  }
  EVM_free_trivariate_def(def);
}
BENCHMARK(BM_Deform_bare)->Arg(4)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

void BM_Driver(benchmark::State& state) {
  const Scene& s = Top();
  const int n = static_cast<int>(state.range(0));
  std::vector<tag_t> curves;
  for (int i = 0; i < n; ++i) {
    const double y = 5.0 + 20.0 * i / n;  // clear of the raised centre
    const double ends[6] = {10, y, 40, 90, y, 40};
    tag_t c = 0;
    ES_create_line_in_part(s.part, ends, &c);
    curves.push_back(c);
  }
  double tols[2] = {0.0254, 0.5};
  Vector3 up{0, 0, 1};
  for (auto _ : state) {
    Point3 centre{50, 30, 40};
    double offset = 2.0;
    Point3* targets = nullptr;
    int body = 0;
    ASC_through_pts_and_curves_with_tvd(tols, 8, 7, 4, 0.0, s.sheet, nullptr, &up, 0, 1, &offset, &centre, true,
                                        &targets, n, curves.data(), 0, nullptr, nullptr, nullptr, 0, nullptr, &body);
    SM_free(targets);
    Vorn::DeleteScratchEntity(body);
  }
}
BENCHMARK(BM_Driver)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
