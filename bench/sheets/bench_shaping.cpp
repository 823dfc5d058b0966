// Sheet deformation against the modelling library's own tools, on the top
// sheet of a 100 x 60 x 40 mm block: the volume deformation with 4, 64 and
// 256 point pairs against a bare pole displacement of the converted face
// (BRepBuilderAPI_NurbsConvert, degree 3, poles moved by the same field);
// the point-and-curve driver with 1, 4 and 16 invariant curves; the n-sided
// surface of the sheet's outline against BRepOffsetAPI_MakeFilling of the
// same four edges; the quilt of the sheet driven by itself against its iso
// lines projected (BRepProj_Projection) and a surface fitted through their
// points (GeomAPI_PointsToBSplineSurface).

#include <benchmark/benchmark.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepOffsetAPI_MakeFilling.hxx>
#include <BRepProj_Projection.hxx>
#include <GeomAPI_PointsToBSplineSurface.hxx>
#include <TColgp_Array2OfPnt.hxx>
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
#include "reckon/bsurface_ops.h"
#include "reckon/ffd_volume.h"
#include "reckon/nside.h"
#include "sheets/asc/asc.h"
#include "document/es.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

using Vorn::Math::Point3;
using Vorn::Math::Vector3;

// The part and the sheet that every kernel-side run here starts from. The runs deform or rebuild
// into new bodies and leave this sheet in place.
struct Scene {
  tag_t part = 0;
  int sheet = 0;
};

const Scene& Top() {
  // Made on the first call and kept for the whole process. The lines that later runs add go into
  // the same part.
  static Scene scene = [] {
    KI_install_error_handler();
    Scene s;
    PART_create("bench shaping", PART_units_millimetres, &s.part);
    CONTEXT_set_work_part(s.part);
    pxsfac_set_part_units(PART_units_millimetres);
    const VX_VECTOR_s corners[4] = {{0, 0, 0}, {0.1, 0, 0}, {0.1, 0.06, 0}, {0, 0.06, 0}};
    // The corners are flat in their own frame and this origin lifts them to z = 0.04 m. The point
    // and curve data below are in millimetres, so the same plane appears there as z = 40.
    const VX_AXIS2_sf_s basis{{0, 0, 0.04}, {0, 0, 1}, {1, 0, 0}};
    VX_BODY_create_sheet_planar(4, corners, &basis, &s.sheet);
    return s;
  }();
  return scene;
}

// n pairs on a grid of the sheet, raised by a smooth bump of 5 mm.
void Pairs(int n, std::vector<Point3>* sources, std::vector<Vector3>* vectors) {
  // The grid is the smallest square that holds n: side 2 for 4 pairs, 8 for 64, 16 for 256. An n
  // that is not a square leaves the last cells empty.
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  for (int k = 0; k < n; ++k) {
    // Points sit at cell centres, so none falls on the sheet's border. For n = 4, u and v are 0.25
    // or 0.75, and the first source is (25, 15, 40).
    const double u = (k % side + 0.5) / side, v = (k / side + 0.5) / side;
    sources->push_back({100 * u, 60 * v, 40});
    // The bump is zero along the border and 5 at the middle. With 4 pairs each vector is 5 * 0.707
    // * 0.707 = 2.5 high.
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
    // Each pass gets its own definition as well as its own body, and both are released inside the
    // timing.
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
  // Only the field is wanted. The body is dropped at once, while def stays alive because every
  // pass of the loop evaluates it.
  Vorn::DeleteScratchEntity(made);
  BRepBuilderAPI_MakePolygon outline(gp_Pnt(0, 0, 0.04), gp_Pnt(0.1, 0, 0.04), gp_Pnt(0.1, 0.06, 0.04),
                                     gp_Pnt(0, 0.06, 0.04), true);
  const TopoDS_Face face = BRepBuilderAPI_MakeFace(outline.Wire(), true);
  for (auto _ : state) {
    BRepBuilderAPI_NurbsConvert convert(face, true);
    TopExp_Explorer e(convert.Shape(), TopAbs_FACE);
    // Working on a copy of the surface keeps the pole moves away from the converted shape.
    Handle(Geom_BSplineSurface) surf =
        Handle(Geom_BSplineSurface)::DownCast(BRep_Tool::Surface(TopoDS::Face(e.Current()))->Copy());
    // The flat face converts to a degree 1 surface with 2 x 2 poles, too few to take up a bump.
    // Degree 3 in both directions gives 4 x 4, so 16 poles are moved per pass.
    surf->IncreaseDegree(3, 3);
    for (int i = 1; i <= surf->NbUPoles(); ++i)
      for (int j = 1; j <= surf->NbVPoles(); ++j) {
        const gp_Pnt p = surf->Pole(i, j);
        // The field works in millimetres and the surface in metres, so a pole is scaled up by
        // 1000, displaced, and scaled back. A pole at x = 0.05 is looked up at 50.
        const double q[3] = {p.X() * 1000, p.Y() * 1000, p.Z() * 1000};
        double d[3];
        FFD_eval_trivariate_def(def, q, d);
        surf->SetPole(i, j, gp_Pnt((q[0] + d[0]) / 1000, (q[1] + d[1]) / 1000, (q[2] + d[2]) / 1000));
      }
    const TopoDS_Face moved = BRepBuilderAPI_MakeFace(surf, 1e-7);
    benchmark::DoNotOptimize(moved);
  }
  // This can come only after the loop, which reads the field for every pole.
  EVM_free_trivariate_def(def);
}
BENCHMARK(BM_Deform_bare)->Arg(4)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

void BM_Driver(benchmark::State& state) {
  const Scene& s = Top();
  const int n = static_cast<int>(state.range(0));
  std::vector<tag_t> curves;
  for (int i = 0; i < n; ++i) {
    // For n = 4 the lines lie at y = 5, 10, 15 and 20. No n reaches 25, so at least 5 mm remain to
    // the driven point at y = 30, and the fixed curves never contradict it.
    const double y = 5.0 + 20.0 * i / n;  // clear of the raised centre
    const double ends[6] = {10, y, 40, 90, y, 40};
    tag_t c = 0;
    // The lines are made once, before the timing, and only their tags are passed to the driver.
    ES_create_line_in_part(s.part, ends, &c);
    curves.push_back(c);
  }
  double tols[2] = {0.0254, 0.5};
  Vector3 up{0, 0, 1};
  for (auto _ : state) {
    // The point and the offset are passed by address, so each pass sets them anew and cannot start
    // from values left by the pass before.
    Point3 centre{50, 30, 40};
    double offset = 2.0;
    Point3* targets = nullptr;
    int body = 0;
    ASC_through_pts_and_curves_with_tvd(tols, 8, 7, 4, 0.0, s.sheet, nullptr, &up, 0, 1, &offset, &centre, true,
                                        &targets, n, curves.data(), 0, nullptr, nullptr, nullptr, 0, nullptr, &body);
    // The driver returns its target points in an array of its own, which has to be freed on every
    // pass apart from the body.
    SM_free(targets);
    Vorn::DeleteScratchEntity(body);
  }
}
BENCHMARK(BM_Driver)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// The corners of the sheet's outline (mm, z 40).
const double kOutline[5][3] = {{0, 0, 40}, {100, 0, 40}, {100, 60, 40}, {0, 60, 40}, {0, 0, 40}};

void BM_NSide_ours(benchmark::State& state) {
  const Scene& s = Top();
  std::vector<tag_t> lines;
  for (int i = 0; i < 4; ++i) {
    // The outline's fifth corner repeats the first, so i + 1 needs no wrap and the fourth line
    // closes the loop from (0, 60) to (0, 0).
    const double ends[6] = {kOutline[i][0], kOutline[i][1], kOutline[i][2],
                            kOutline[i + 1][0], kOutline[i + 1][1], kOutline[i + 1][2]};
    tag_t c = 0;
    ES_create_line_in_part(s.part, ends, &c);
    lines.push_back(c);
  }
  int i_values[9] = {};
  double r_values[3] = {0, 0, 1}, tols[2] = {0.01, 0.5};
  for (auto _ : state) {
    int status = 0;
    BSURF_DATA* bs = BSRF_cre_n_side_bsurf(4, lines.data(), 0, nullptr, nullptr, i_values, r_values, tols, &status);
    benchmark::DoNotOptimize(bs);
    // Either sign of failure ends the run: a null surface or a status other than 0. The break also
    // keeps such a result from reaching ev4350.
    if (!bs || status != 0) {
      state.SkipWithError("no n-sided surface");
      break;
    }
    ev4350(bs);
  }
}
BENCHMARK(BM_NSide_ours)->Unit(benchmark::kMillisecond);

void BM_NSide_filling(benchmark::State& state) {
  std::vector<TopoDS_Edge> edges;
  // The same four sides as the kernel run, divided by 1000 because the modelling library's side of
  // this bench works in metres.
  for (int i = 0; i < 4; ++i)
    edges.push_back(BRepBuilderAPI_MakeEdge(
        gp_Pnt(kOutline[i][0] / 1000, kOutline[i][1] / 1000, kOutline[i][2] / 1000),
        gp_Pnt(kOutline[i + 1][0] / 1000, kOutline[i + 1][1] / 1000, kOutline[i + 1][2] / 1000)));
  for (auto _ : state) {
    // A filling gathers the edges added to it, so each pass needs a new one; reuse would add the
    // same four edges again.
    BRepOffsetAPI_MakeFilling filling;
    for (const TopoDS_Edge& e : edges) filling.Add(e, GeomAbs_C0);
    filling.Build();
    // Asking an unfinished builder for its shape raises an exception, so this check has to come
    // first.
    if (!filling.IsDone()) {
      state.SkipWithError("no filling");
      break;
    }
    benchmark::DoNotOptimize(filling.Shape());
  }
}
BENCHMARK(BM_NSide_filling)->Unit(benchmark::kMillisecond);

// The sheet's one face.
int TopFace() {
  int n = 0;
  Vorn::KernelArray<int> faces;
  VX_BODY_ask_faces(Top().sheet, &n, faces.out());
  // A body without faces gives 0 instead of a read past the end of an empty array.
  return n > 0 ? faces[0] : 0;
}

void BM_Quilt_ours(benchmark::State& state) {
  const int face = TopFace();
  const double tols[5] = {0.01, 0.5, 0.01, 0.5, 25};
  for (auto _ : state) {
    int body = 0, achieved[3] = {0, 0, 0}, status = 0;
    // The same face is passed twice, as the face to rebuild and as the one entry of the list after
    // it, so the sheet is driven by itself.
    BSRF_reparam_face(1, 1, false, false, 0, nullptr, 0, nullptr, face, nullptr, 1, &face, tols, &body, achieved,
                      &status);
    benchmark::DoNotOptimize(body);
    if (status != 0 || !body) {
      state.SkipWithError("no quilt");
      break;
    }
    Vorn::DeleteScratchEntity(body);
  }
}
BENCHMARK(BM_Quilt_ours)->Unit(benchmark::kMillisecond);

// The 17 iso lines of the face across x projected down onto it, 17 points
// of each, and a surface through them.
void BM_Quilt_projection(benchmark::State& state) {
  BRepBuilderAPI_MakePolygon outline(gp_Pnt(0, 0, 0.04), gp_Pnt(0.1, 0, 0.04), gp_Pnt(0.1, 0.06, 0.04),
                                     gp_Pnt(0, 0.06, 0.04), true);
  const TopoDS_Face face = BRepBuilderAPI_MakeFace(outline.Wire(), true);
  constexpr int kLines = 17;
  for (auto _ : state) {
    TColgp_Array2OfPnt pts(1, kLines, 1, kLines);
    for (int i = 0; i < kLines; ++i) {
      // The lines are evenly spaced and include both borders: i = 0 gives x = 0, i = 8 gives 0.05
      // and i = 16 gives 0.1.
      const double x = 0.1 * i / (kLines - 1);
      // Each line runs 0.01 above the face and spans its full depth, so the projection along -z
      // covers the face from edge to edge.
      const TopoDS_Edge iso = BRepBuilderAPI_MakeEdge(gp_Pnt(x, 0, 0.05), gp_Pnt(x, 0.06, 0.05));
      BRepProj_Projection down(iso, face, gp_Dir(0, 0, -1));
      // The first edge is enough: a straight line dropped onto a flat rectangle leaves a single
      // piece.
      TopExp_Explorer e(down.Shape(), TopAbs_EDGE);
      // Without an edge a whole row of pts would stay unset, so the run ends here before the fit
      // can read it.
      if (!e.More()) {
        state.SkipWithError("an iso line missed the face");
        return;
      }
      const BRepAdaptor_Curve c(TopoDS::Edge(e.Current()));
      // Parameters are spread from end to end, so j = 0 and j = 16 are the ends of the projected
      // edge. Together the lines fill a grid of 17 x 17 = 289 points.
      for (int j = 0; j < kLines; ++j)
        pts.SetValue(i + 1, j + 1,
                     c.Value(c.FirstParameter() + (c.LastParameter() - c.FirstParameter()) * j / (kLines - 1)));
    }
    // The tolerance is half of 0.01 mm turned into metres, 5e-6; 0.01 is also the first tolerance
    // of the kernel run.
    GeomAPI_PointsToBSplineSurface fit(pts, 3, 8, GeomAbs_C2, 0.5 * 0.01 / 1000);
    if (!fit.IsDone()) {
      state.SkipWithError("no fit");
      return;
    }
    benchmark::DoNotOptimize(fit.Surface());
  }
}
BENCHMARK(BM_Quilt_projection)->Unit(benchmark::kMillisecond);

}  // namespace
