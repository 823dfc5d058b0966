// Cost of the trimmed refit's least-squares fit against Open CASCADE's
// approximation of the same grid, of plane and cylinder faces made into
// B-spline surfaces against Open CASCADE's conversion of their surfaces,
// alone and with the library's check of the result (ours checks each result
// in the kernel), and of one pass of the
// refit controller at 50, 100 and 200 patches each way.

#include <benchmark/benchmark.h>

#include <GeomAPI_PointsToBSplineSurface.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <GeomLProp_SLProps.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Ax3.hxx>

#include <cmath>
#include <memory>
#include <vector>

#include "featureapp/refit_surface.h"
#include "numerics/scale.h"
#include "reckon/bsurface_ops.h"
#include "shapes/ffu_records.h"
#include "splinework/surface.h"
#include "surfaces/math/ModlSurface_VXFaceApproximator.h"
#include "vxengine/vx.h"

namespace {

double Height(double s, double t) { return 5 * std::sin(3 * s) * std::cos(2 * t) + 2 * s * t; }

// A grid of n x n points of a wavy sheet (s outer, t inner) with its
// parameters, as the refit samples a face.
DATA_POINT_INFO* Grid(int n) {
  DATA_POINT_INFO* points = FFU_construct_data_point_info(3, 2, n * n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const double s = static_cast<double>(i) / (n - 1), t = static_cast<double>(j) / (n - 1);
      const double p[3] = {100 * s, 60 * t, Height(s, t)}, st[2] = {s, t};
      FFU_append_data_point(points, p, st);
    }
  return points;
}

BSURF_DATA* Fit(DATA_POINT_INFO* points, int n, int patches) {
  REFIT_INFO info{};
  info.fit_kind = 1;
  info.points = points;
  info.samples_u = info.samples_v = n;
  info.order_u = info.order_v = 4;
  info.patches_u = info.patches_v = patches;
  BSURF_DATA* out = nullptr;
  REFITSRF_refit_surface(&info, &out);
  return out;
}

constexpr int kGrid = 40;

void BM_TrimmedRefitFit_ours(benchmark::State& state) {
  DATA_POINT_INFO* points = Grid(kGrid);
  for (auto _ : state) {
    BSURF_DATA* s = Fit(points, kGrid, 8);
    benchmark::DoNotOptimize(s);
    ev4350(s);
  }
  FFU_destruct_data_point_info(points);
}
BENCHMARK(BM_TrimmedRefitFit_ours);

void BM_TrimmedRefitFit_occt(benchmark::State& state) {
  TColgp_Array2OfPnt points(1, kGrid, 1, kGrid);
  for (int i = 0; i < kGrid; ++i)
    for (int j = 0; j < kGrid; ++j) {
      const double s = static_cast<double>(i) / (kGrid - 1), t = static_cast<double>(j) / (kGrid - 1);
      points(i + 1, j + 1) = gp_Pnt(100 * s, 60 * t, Height(s, t));
    }
  for (auto _ : state) {
    GeomAPI_PointsToBSplineSurface fit(points, 3, 3, GeomAbs_C2, 1e-3);
    benchmark::DoNotOptimize(fit.IsDone());
  }
}
BENCHMARK(BM_TrimmedRefitFit_occt);

// One pass of the controller: the grid it samples for the patch counts,
// fitted.
void BM_RefitPass(benchmark::State& state) {
  const int patches = static_cast<int>(state.range(0));
  const int n = std::max(2 * (4 + patches - 1), 3 * patches + 1);
  DATA_POINT_INFO* points = Grid(n);
  for (auto _ : state) {
    BSURF_DATA* s = Fit(points, n, patches);
    benchmark::DoNotOptimize(s);
    ev4350(s);
  }
  FFU_destruct_data_point_info(points);
}
BENCHMARK(BM_RefitPass)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// A face of each kind in the kernel, once per program.
struct Faces {
  int block = 0, cylinder = 0, top = 0, side = 0;
  Faces() {
    const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    VX_BODY_create_solid_block(0.1, 0.06, 0.04, &basis, &block);
    VX_BODY_create_solid_cyl(0.01, 0.02, &basis, &cylinder);
    top = FaceOf(block, VX_CLASS_plane);
    side = FaceOf(cylinder, VX_CLASS_cyl);
  }
  static int FaceOf(int body, int cls) {
    int n = 0;
    int* faces = nullptr;
    VX_BODY_ask_faces(body, &n, &faces);
    int found = 0;
    for (int i = 0; i < n && !found; ++i) {
      int surface = 0, c = VX_CLASS_entity;
      if (VX_FACE_ask_surf(faces[i], &surface) == 0 && VX_ENTITY_ask_class(surface, &c) == 0 && c == cls)
        found = faces[i];
    }
    VX_MEMORY_free(faces);
    return found;
  }
};
const Faces& TheFaces() {
  static const Faces faces;
  return faces;
}

void Approximate(benchmark::State& state, int face) {
  for (auto _ : state) {
    Vorn::ModlSurface::VXFaceApproximator approximator(face);
    double error = 0;
    std::unique_ptr<Vorn::ModlMath::BSplineSurface> s(approximator.Approximate(0.01, &error));
    benchmark::DoNotOptimize(s.get());
  }
}

void BM_PlaneApproximation_ours(benchmark::State& state) { Approximate(state, TheFaces().top); }
BENCHMARK(BM_PlaneApproximation_ours);
void BM_CylinderApproximation_ours(benchmark::State& state) { Approximate(state, TheFaces().side); }
BENCHMARK(BM_CylinderApproximation_ours);

// The modelling library's check of a converted surface, the work ours
// does in the kernel: its normal defined on a 13 x 13 grid inside its box,
// and on both sides of each interior knot at five places turning by at most
// 0.1 radians (G1).
bool CheckedByTheLibrary(const Handle(Geom_BSplineSurface)& b) {
  if (b.IsNull()) return false;
  double box[2][2];
  b->Bounds(box[0][0], box[0][1], box[1][0], box[1][1]);
  GeomLProp_SLProps props(b, 1, 1e-9);
  auto normal = [&](double u, double v, gp_Dir& n) {
    props.SetParameters(u, v);
    if (!props.IsNormalDefined()) return false;
    n = props.Normal();
    return true;
  };
  gp_Dir n, m;
  for (int i = 0; i <= 12; ++i)
    for (int j = 0; j <= 12; ++j)
      if (!normal(box[0][0] + (box[0][1] - box[0][0]) * (0.05 + 0.9 * i / 12),
                  box[1][0] + (box[1][1] - box[1][0]) * (0.05 + 0.9 * j / 12), n))
        return false;
  for (int d = 0; d < 2; ++d) {
    const int knots = d == 0 ? b->NbUKnots() : b->NbVKnots();
    const double h = 1e-7 * (box[d][1] - box[d][0]);
    for (int k = 2; k < knots; ++k) {
      const double t = d == 0 ? b->UKnot(k) : b->VKnot(k);
      for (int q = 0; q <= 4; ++q) {
        const double other = box[1 - d][0] + (box[1 - d][1] - box[1 - d][0]) * (0.1 + 0.2 * q);
        const bool both = d == 0 ? normal(t - h, other, n) && normal(t + h, other, m)
                                 : normal(other, t - h, n) && normal(other, t + h, m);
        if (both && n.Angle(m) > 0.1) return false;
      }
    }
  }
  return true;
}

// The conversion alone, and the conversion with the check above: the second
// is the work ours does (its result checked before it is given out).
void PlaneApproximation(benchmark::State& state, bool checked) {
  Handle(Geom_Plane) plane = new Geom_Plane(gp_Ax3(gp_Pnt(0, 0, 0.04), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)));
  int failed = 0;
  for (auto _ : state) {
    Handle(Geom_BSplineSurface) b =
        GeomConvert::SurfaceToBSplineSurface(new Geom_RectangularTrimmedSurface(plane, 0, 0.1, 0, 0.06));
    failed += checked && !CheckedByTheLibrary(b);
    benchmark::DoNotOptimize(b.get());
  }
  state.counters["failed"] = failed;
}
void BM_PlaneApproximation_occt(benchmark::State& state) { PlaneApproximation(state, false); }
BENCHMARK(BM_PlaneApproximation_occt);
void BM_PlaneApproximation_occt_checked(benchmark::State& state) { PlaneApproximation(state, true); }
BENCHMARK(BM_PlaneApproximation_occt_checked);

void CylinderApproximation(benchmark::State& state, bool checked) {
  Handle(Geom_CylindricalSurface) cyl = new Geom_CylindricalSurface(gp_Ax3(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 0.01);
  int failed = 0;
  for (auto _ : state) {
    Handle(Geom_BSplineSurface) b =
        GeomConvert::SurfaceToBSplineSurface(new Geom_RectangularTrimmedSurface(cyl, 0, 2 * M_PI, 0, 0.02));
    failed += checked && !CheckedByTheLibrary(b);
    benchmark::DoNotOptimize(b.get());
  }
  state.counters["failed"] = failed;
}
void BM_CylinderApproximation_occt(benchmark::State& state) { CylinderApproximation(state, false); }
BENCHMARK(BM_CylinderApproximation_occt);
void BM_CylinderApproximation_occt_checked(benchmark::State& state) { CylinderApproximation(state, true); }
BENCHMARK(BM_CylinderApproximation_occt_checked);

}  // namespace
