// Costs of isoparametric lines: n rulings of a cylinder's side (radius 10
// mm, height 30 mm) made by the construction (iso curve on a copy of the
// surface, cut to the face, turned into curve entities) against taking the
// surface's UIso curve of a face of the same cylinder and trimming it to
// the face through the intersections of the iso line with the face's
// parameter-space boundary.

#include <benchmark/benchmark.h>

#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Tool.hxx>
#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Geom_Surface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

#include "curves/iso/iso_curves.h"
#include "document/part.h"
#include "document/update.h"
#include "numerics/scale.h"
#include "vxengine/vx.h"

namespace {

constexpr double kRadius = 0.01, kHeight = 0.03;  // metres

struct Cylinder {
  tag_t part = 0;
  int body = 0, side = 0;
  Cylinder() {
    PART_create("bench iso", PART_units_millimetres, &part);
    CONTEXT_set_work_part(part);
    pxsfac_set_part_units(PART_units_millimetres);
    const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    VX_BODY_create_solid_cyl(kRadius, kHeight, &basis, &body);
    int n = 0;
    int* faces = nullptr;
    VX_BODY_ask_faces(body, &n, &faces);
    for (int i = 0; i < n; ++i) {
      int surf = 0, cls = 0;
      if (VX_FACE_ask_surf(faces[i], &surf) == 0 && VX_ENTITY_ask_class(surf, &cls) == 0 && cls == VX_CLASS_cyl)
        side = faces[i];
    }
    VX_MEMORY_free(faces);
  }
  ~Cylinder() {
    int del[1] = {body};
    VX_ENTITY_delete(1, del);
  }
};

// Direction 1 when u is the angle (the rulings are lines of constant u).
int RulingDirection(int side) {
  VX_UVBOX_s box{};
  VX_FACE_find_uvbox(side, &box);
  return std::fabs(box.param[2] - box.param[0] - 2 * M_PI) < 1e-9 ? 1 : 2;
}

void BM_IsoLines_ours(benchmark::State& state) {
  const Cylinder c;
  const int n = static_cast<int>(state.range(0));
  const int direction = RulingDirection(c.side);
  const double range[2] = {0.0, 0.0};
  for (auto _ : state) {
    ISOCRV_groups_t groups{};
    int made = 0, status = 0;
    ISOCRV_create_iso_curves_groups(c.side, direction, true, false, range, n, 0.0, false, srfc1[0], &groups, &made,
                                    &status);
    benchmark::DoNotOptimize(made);
    state.PauseTiming();
    int k = 0;
    for (int g = 0; g < groups.n_groups; ++g)
      for (int i = 0; i < groups.sizes[g]; ++i) UPDATE_log_entity_to_delete(groups.curves[k++]);
    ISOCRV_free_groups(&groups);
    UPDATE_do_delete_no_update();
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_IsoLines_ours)->Arg(50)->Arg(100)->Arg(200)->Complexity(benchmark::oN);

// The same rulings from the surface of an OCCT cylinder's side face: UIso
// at each angle, cut where the iso line in (u, v) meets the face's
// boundary curves.
void BM_IsoLines_uiso(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  BRepPrimAPI_MakeCylinder make(kRadius, kHeight);
  TopoDS_Face side;
  for (TopExp_Explorer e(make.Shape(), TopAbs_FACE); e.More(); e.Next()) {
    const TopoDS_Face f = TopoDS::Face(e.Current());
    if (BRep_Tool::Surface(f)->DynamicType()->Name() == std::string("Geom_CylindricalSurface")) side = f;
  }
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(side);
  std::vector<Handle(Geom2d_Curve)> boundary;
  for (TopExp_Explorer e(side, TopAbs_EDGE); e.More(); e.Next()) {
    double first = 0, last = 0;
    const Handle(Geom2d_Curve) pcurve = BRep_Tool::CurveOnSurface(TopoDS::Edge(e.Current()), side, first, last);
    if (!pcurve.IsNull()) boundary.push_back(new Geom2d_TrimmedCurve(pcurve, first, last));
  }
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      const double u = 2 * M_PI * i / (n - 1);
      const Handle(Geom2d_Line) line = new Geom2d_Line(gp_Pnt2d(u, 0), gp_Dir2d(0, 1));
      std::vector<double> vs;
      for (const auto& b : boundary) {
        Geom2dAPI_InterCurveCurve cut(line, b, 1e-9);
        for (int k = 1; k <= cut.NbPoints(); ++k) vs.push_back(cut.Point(k).Y());
      }
      if (vs.size() < 2) continue;
      const auto [lo, hi] = std::minmax_element(vs.begin(), vs.end());
      Handle(Geom_TrimmedCurve) piece = new Geom_TrimmedCurve(surface->UIso(u), *lo, *hi);
      benchmark::DoNotOptimize(piece);
    }
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_IsoLines_uiso)->Arg(50)->Arg(100)->Arg(200)->Complexity(benchmark::oN);

}  // namespace
