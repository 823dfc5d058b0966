// The section makers' sweep engine against a bare sweep approximation of the
// same sections: the fillet of radius 10 between two perpendicular planes,
// 100 long, with the rho of a circle.

#include <benchmark/benchmark.h>

#include <Approx_SweepApproximation.hxx>
#include <Approx_SweepFunction.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_Array1OfVec.hxx>
#include <TColgp_Array1OfVec2d.hxx>

#include <cmath>

#include "numerics/scale.h"
#include "reckon/bsurface_ops.h"
#include "reckon/curve.h"
#include "reckon/section_surface.h"
#include "vxengine/vx.h"

namespace {

// The exact sections: from (x, 10, 40) by the corner (x, 0, 40) to (x, 0, 30).
class Exact : public Approx_SweepFunction {
 public:
  // Gives the section at x as a rational quadratic arc. A middle weight of sqrt(0.5), the cosine
  // of 45 degrees, makes it an exact quarter circle of radius 10 about (x, 10, 30): its midpoint
  // is near (x, 2.93, 37.07), 10 from that centre.
  Standard_Boolean D0(const Standard_Real x, const Standard_Real, const Standard_Real, TColgp_Array1OfPnt& p,
                      TColgp_Array1OfPnt2d&, TColStd_Array1OfReal& w) override {
    p(1) = gp_Pnt(x, 10, 40);
    p(2) = gp_Pnt(x, 0, 40);
    p(3) = gp_Pnt(x, 0, 30);
    w(1) = 1.0;
    w(2) = std::sqrt(0.5);
    w(3) = 1.0;
    return Standard_True;
  }
  Standard_Boolean D1(const Standard_Real x, const Standard_Real a, const Standard_Real b, TColgp_Array1OfPnt& p,
                      TColgp_Array1OfVec& dp, TColgp_Array1OfPnt2d& p2, TColgp_Array1OfVec2d&,
                      TColStd_Array1OfReal& w, TColStd_Array1OfReal& dw) override {
    // Poles and weights come from D0. The section only slides along x, so each pole moves at (1,
    // 0, 0) and the weights don't change.
    D0(x, a, b, p, p2, w);
    for (int i = 1; i <= 3; ++i) {
      dp(i) = gp_Vec(1, 0, 0);
      dw(i) = 0.0;
    }
    return Standard_True;
  }
  Standard_Boolean D2(const Standard_Real x, const Standard_Real a, const Standard_Real b, TColgp_Array1OfPnt& p,
                      TColgp_Array1OfVec& dp, TColgp_Array1OfVec& d2p, TColgp_Array1OfPnt2d& p2,
                      TColgp_Array1OfVec2d& dp2, TColgp_Array1OfVec2d&, TColStd_Array1OfReal& w,
                      TColStd_Array1OfReal& dw, TColStd_Array1OfReal& d2w) override {
    // D2 builds on D1 in the same way; motion at constant speed leaves all second derivatives
    // zero.
    D1(x, a, b, p, dp, p2, dp2, w, dw);
    for (int i = 1; i <= 3; ++i) {
      d2p(i) = gp_Vec(0, 0, 0);
      d2w(i) = 0.0;
    }
    return Standard_True;
  }
  // With no 2D curves, the Pnt2d and Vec2d arrays are left untouched.
  Standard_Integer Nb2dCurves() const override { return 0; }
  void SectionShape(Standard_Integer& n, Standard_Integer& nk, Standard_Integer& d) const override {
    // Three poles, two knots, degree 2. The multiplicities in Mults() must agree: 3 + 3 = 3 poles
    // + degree 2 + 1.
    n = 3;
    nk = 2;
    d = 2;
  }
  void Knots(TColStd_Array1OfReal& k) const override {
    k(k.Lower()) = 0.0;
    k(k.Lower() + 1) = 1.0;
  }
  void Mults(TColStd_Array1OfInteger& m) const override {
    m(m.Lower()) = 3;
    m(m.Lower() + 1) = 3;
  }
  Standard_Boolean IsRational() const override { return Standard_True; }
  Standard_Integer NbIntervals(const GeomAbs_Shape) const override { return 1; }
  void Intervals(TColStd_Array1OfReal& t, const GeomAbs_Shape) const override {
    t(t.Lower()) = 0.0;
    // The single interval spans the same 0 to 100 that is passed to Perform().
    t(t.Lower() + 1) = 100.0;
  }
  // With one smooth interval there is nothing to restrict.
  void SetInterval(const Standard_Real, const Standard_Real) override {}
  void GetTolerance(const Standard_Real, const Standard_Real tol, const Standard_Real,
                    TColStd_Array1OfReal& t3) const override {
    // Tightens the tolerance for the poles by the smallest weight over the section size: 0.001
    // becomes 0.001 * 0.7071 / 14.2, about 5e-5.
    for (int i = t3.Lower(); i <= t3.Upper(); ++i) t3(i) = tol * std::sqrt(0.5) / 14.2;
  }
  void SetTolerance(const Standard_Real, const Standard_Real) override {}
  // The mean of the three poles at mid-length: y = 10 / 3 and z = 110 / 3.
  gp_Pnt BarycentreOfSurf() const override { return gp_Pnt(50, 3.3, 36.7); }
  // Just above the chord of the arc, 10 * sqrt(2) = 14.14; GetTolerance() divides by the same
  // figure.
  Standard_Real MaximalSection() const override { return 14.2; }
  void GetMinimalWeight(TColStd_Array1OfReal& w) const override {
    for (int i = w.Lower(); i <= w.Upper(); ++i) w(i) = std::sqrt(0.5);
  }
};

// Two plane sheets in millimetre part units.
struct Walls {
  int top = 0, front = 0;
  Walls() {
    pxsfac_set_part_units(0);
    // Kernel lengths are metres, so this wall is the plane z = 40 mm. It meets the front wall, y =
    // 0, along the line used as the spine.
    top = sheet({0, 0, 0.04}, {0, 0, 1});
    front = sheet({0, 0, 0}, {0, -1, 0});
  }
  ~Walls() {
    int bodies[2] = {top, front};
    VX_ENTITY_delete(2, bodies);
  }
  static int sheet(VX_VECTOR_s at, VX_VECTOR_s normal) {
    VX_PLANE_sf_s pl{};
    pl.basis_set.location = at;
    pl.basis_set.axis = normal;
    // Perpendicular to both normals in use, so u runs along x. The box below then gives each wall
    // 100 mm in x and 60 mm to either side of its origin.
    pl.basis_set.ref_direction = VX_VECTOR_s{1, 0, 0};
    int plane = 0, body = 0;
    VX_PLANE_create(&pl, &plane);
    VX_SURF_make_sheet_body(plane, VX_UVBOX_s{{0.0, -0.06, 0.1, 0.06}}, &body);
    VX_ENTITY_delete(1, &plane);
    return body;
  }
};

void BM_FilletRho_engine(benchmark::State& state) {
  Walls walls;
  // These points are in part millimetres, unlike the walls. The first line lies on the top wall
  // and the second on the front wall, each 10 from the corner edge s0 to s1.
  const double a0[3] = {0, 10, 40}, a1[3] = {100, 10, 40}, b0[3] = {0, 0, 30}, b1[3] = {100, 0, 30};
  const double s0[3] = {0, 0, 40}, s1[3] = {100, 0, 40};
  Vorn::CurveRecord c0(EVC_create_line(a0, a1)), c1(EVC_create_line(b0, b1)), spine(EVC_create_line(s0, s1));
  const OZ_CURVE_struct_s* curves[6] = {c0.get(), c1.get()};
  // The rho of a circular arc, w / (1 + w) with w = sqrt(0.5), about 0.4142, so this is the same
  // section as in Exact.
  double reals[BSRF_CONIC_REALS] = {std::sqrt(2.0) - 1.0};
  int ints[BSRF_CONIC_INTS] = {0, 0, 0, 0, 90, 0, 0, 0, 0, 0};
  const double tol[2] = {0.001, 0.5};
  for (auto _ : state) {
    // Starts as a failure value, so only a call that sets it to 0 passes the check below.
    int status = -1;
    BSURF_DATA* bs = BSRF_cre_conic_bsurf(2, 2, 0, curves, tag_t(walls.top), tag_t(walls.front), spine.get(), 1, tol,
                                          0, 1, reals, ints, &status, nullptr, nullptr);
    if (status != 0) state.SkipWithError("no fillet");
    ev4350(bs);
  }
}
BENCHMARK(BM_FilletRho_engine);

void BM_FilletRho_bare_sweep(benchmark::State& state) {
  for (auto _ : state) {
    Handle(Exact) f = new Exact();
    // Function and approximation are rebuilt per iteration, so their construction is part of the
    // measured time.
    Approx_SweepApproximation approx(f);
    // Sweeps x from 0 to 100 with C2 continuity, degree at most 11 and at most 64 segments.
    approx.Perform(0.0, 100.0, 0.001, 0.001, 0.001, 1e-3, GeomAbs_C2, 11, 64);
    if (!approx.IsDone()) state.SkipWithError("no sweep");
    benchmark::DoNotOptimize(approx.MaxErrorOnSurf());
  }
}
BENCHMARK(BM_FilletRho_bare_sweep);

}  // namespace
