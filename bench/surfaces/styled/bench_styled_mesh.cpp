// Curve-network surfaces against the modelling library's own fillers: a
// 2 x 2 network without walls against GeomFill_ConstrainedFilling of its
// four boundaries, the same with its first side G1 to a block's top face
// against GeomPlate_BuildPlateSurface with that side tangent to the face's
// plane, and the growth from a 4 x 4 to an 8 x 8 network.

#include <benchmark/benchmark.h>

#include <Adaptor3d_CurveOnSurface.hxx>
#include <GC_MakeSegment.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <GeomFill_ConstrainedFilling.hxx>
#include <GeomFill_SimpleBound.hxx>
#include <GeomPlate_BuildPlateSurface.hxx>
#include <GeomPlate_CurveConstraint.hxx>
#include <GeomPlate_MakeApprox.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Plane.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gp_Pln.hxx>

#include <vector>

#include "document/part.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "reckon/bcurve.h"
#include "reckon/bsurface_ops.h"
#include "reckon/curve.h"
#include "surfaces/styled/network/styled_surf.h"
#include "vxengine/vx.h"

namespace {

using Vorn::ModlSurface::Styled::StyledMeshSurf;

tag_t Part() {
  static tag_t part = [] {
    KI_install_error_handler();
    tag_t p = 0;
    PART_create("bench styled mesh", PART_units_millimetres, &p);
    CONTEXT_set_work_part(p);
    pxsfac_set_part_units(PART_units_millimetres);
    return p;
  }();
  return part;
}

// The 100 x 60 x 40 mm block whose top face is the wall.
int Block() {
  static int body = [] {
    Part();
    const double s = pxsfac[0];
    const VX_AXIS2_sf_s frame{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    int b = 0;
    VX_BODY_create_solid_block(100 * s, 60 * s, 40 * s, &frame, &b);
    return b;
  }();
  return body;
}

// A quadratic Bezier record from three poles.
OZ_CURVE_struct_s* Quadratic(const double a[3], const double b[3], const double c[3]) {
  const double knots[6] = {0, 0, 0, 1, 1, 1};
  const double poles[12] = {a[0], a[1], a[2], 1, b[0], b[1], b[2], 1, c[0], c[1], c[2], 1};
  return EVC_create_bcurve(curvenet_create_bcurve(3, 6, 0, 0, knots, poles));
}

struct Net {
  std::vector<OZ_CURVE_struct_s*> u, v;
  ~Net() {
    for (auto* c : u) evcrvf(c);
    for (auto* c : v) evcrvf(c);
  }
};

// Two straight U curves on and above the top face at y = 10 and 50, across
// two V curves leaving the face tangentially.
void Patch(Net* net) {
  const double a0[3] = {20, 10, 40}, b0[3] = {80, 10, 40}, a1[3] = {20, 50, 48}, b1[3] = {80, 50, 48};
  net->u.push_back(EVC_create_line(a0, b0));
  net->u.push_back(EVC_create_line(a1, b1));
  for (double x : {20.0, 80.0}) {
    const double a[3] = {x, 10, 40}, m[3] = {x, 30, 40}, b[3] = {x, 50, 48};
    net->v.push_back(Quadratic(a, m, b));
  }
}

const double kTolerances[4] = {1e-3, 0.0, 1e-6, 0.5};

void Mesh(benchmark::State& state, bool g1) {
  const int wall = Block();
  Net net;
  Patch(&net);
  const int walls[4] = {g1 ? wall : 0, 0, 0, 0};
  const int continuities[4] = {g1 ? 1 : 0, 0, 0, 0};
  for (auto _ : state) {
    BSURF_DATA* s = StyledMeshSurf(net.u.data(), net.v.data(), 2, 2, 4, 4, walls, continuities, 3, kTolerances, 90,
                                   nullptr, nullptr);
    if (!s) state.SkipWithError("no surface");
    ev4350(s);
  }
}

void BM_StyledMesh2x2_ours(benchmark::State& state) { Mesh(state, false); }
void BM_StyledMeshG1_ours(benchmark::State& state) { Mesh(state, true); }

Handle(Geom_BSplineCurve) Parabola(double x) {
  TColgp_Array1OfPnt poles(1, 3);
  poles(1) = gp_Pnt(x, 10, 40);
  poles(2) = gp_Pnt(x, 30, 40);
  poles(3) = gp_Pnt(x, 50, 48);
  TColStd_Array1OfReal knots(1, 2);
  knots(1) = 0, knots(2) = 1;
  TColStd_Array1OfInteger mults(1, 2);
  mults(1) = mults(2) = 3;
  return new Geom_BSplineCurve(poles, knots, mults, 2);
}

// The four boundaries in a loop: y = 10, x = 80, y = 50 back, x = 20 back.
std::vector<Handle(Adaptor3d_Curve)> Boundaries() {
  Handle(Geom_BSplineCurve) right = Parabola(80), left = Parabola(20);
  left->Reverse();
  return {new GeomAdaptor_Curve(GC_MakeSegment(gp_Pnt(20, 10, 40), gp_Pnt(80, 10, 40)).Value()),
          new GeomAdaptor_Curve(right),
          new GeomAdaptor_Curve(GC_MakeSegment(gp_Pnt(80, 50, 48), gp_Pnt(20, 50, 48)).Value()),
          new GeomAdaptor_Curve(left)};
}

void BM_StyledMesh2x2_occt(benchmark::State& state) {
  const std::vector<Handle(Adaptor3d_Curve)> b = Boundaries();
  for (auto _ : state) {
    GeomFill_ConstrainedFilling filling(8, 2);
    filling.Init(new GeomFill_SimpleBound(b[0], 1e-3, 1e-2), new GeomFill_SimpleBound(b[1], 1e-3, 1e-2),
                 new GeomFill_SimpleBound(b[2], 1e-3, 1e-2), new GeomFill_SimpleBound(b[3], 1e-3, 1e-2));
    benchmark::DoNotOptimize(filling.Surface());
  }
}

void BM_StyledMeshG1_occt(benchmark::State& state) {
  const std::vector<Handle(Adaptor3d_Curve)> b = Boundaries();
  // The first boundary as a curve of the top face's plane, held G1.
  Handle(GeomAdaptor_Surface) plane = new GeomAdaptor_Surface(new Geom_Plane(gp_Pln(gp_Pnt(0, 0, 40), gp_Dir(0, 0, 1))));
  Handle(Geom2d_TrimmedCurve) line =
      new Geom2d_TrimmedCurve(new Geom2d_Line(gp_Pnt2d(20, 10), gp_Dir2d(1, 0)), 0.0, 60.0);
  Handle(Adaptor3d_CurveOnSurface) on = new Adaptor3d_CurveOnSurface(new Geom2dAdaptor_Curve(line), plane);
  for (auto _ : state) {
    GeomPlate_BuildPlateSurface plate(3, 10, 3);
    plate.Add(new GeomPlate_CurveConstraint(on, 1));
    for (int i = 1; i < 4; ++i) plate.Add(new GeomPlate_CurveConstraint(b[static_cast<size_t>(i)], 0));
    plate.Perform();
    GeomPlate_MakeApprox approx(plate.Surface(), 1e-3, 4, 8, 1e-3);
    benchmark::DoNotOptimize(approx.Surface());
  }
}

// An n x n network on z = 0.1 x^2 + 0.05 y^2, fitted with order n + 1.
void BM_StyledMeshGrowth(benchmark::State& state) {
  Part();
  const int n = static_cast<int>(state.range(0));
  Net net;
  for (int i = 0; i < n; ++i) {
    const double y = 8.0 * i / (n - 1), g = 0.05 * y * y;
    const double a[3] = {0, y, g}, b[3] = {5, y, g}, c[3] = {10, y, 10 + g};
    net.u.push_back(Quadratic(a, b, c));
    const double x = 10.0 * i / (n - 1), f = 0.1 * x * x;
    const double p[3] = {x, 0, f}, q[3] = {x, 4, f}, r[3] = {x, 8, f + 3.2};
    net.v.push_back(Quadratic(p, q, r));
  }
  const int none[4] = {0, 0, 0, 0};
  for (auto _ : state) {
    BSURF_DATA* s =
        StyledMeshSurf(net.u.data(), net.v.data(), n, n, n + 1, n + 1, nullptr, none, 3, kTolerances, 90, nullptr, nullptr);
    if (!s) state.SkipWithError("no surface");
    ev4350(s);
  }
}

}  // namespace

BENCHMARK(BM_StyledMesh2x2_ours);
BENCHMARK(BM_StyledMesh2x2_occt);
BENCHMARK(BM_StyledMeshG1_ours);
BENCHMARK(BM_StyledMeshG1_occt);
BENCHMARK(BM_StyledMeshGrowth)->Arg(4)->Arg(8);
