// Costs of the trajectory tracer: a geodesic of up to 4000 points on a
// B-spline face (kernel calls per accepted step, time against seven direct
// surface evaluations per step, growth with the point count), and the
// transport of a vector along a circle against a plain Runge-Kutta-Fehlberg
// loop on a struct.

#include <benchmark/benchmark.h>

#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <cmath>
#include <vector>

#include "document/part.h"
#include "numerics/scale.h"
#include "ode_tracing/optcrv_ode_solver.h"
#include "curve_samples/optcrv_sample.h"
#include "vxengine/vx.h"
#include "vxengine/vx_testing.h"

namespace {

// Times the trajectory tracer in two settings, each against a hand-written baseline. A Sheet owns
// the kernel face, geodesic() runs one whole trace on it, and the benchmark reads the kernel's
// call counter around that trace; the baseline evaluates a modelling-library surface with the same
// poles. The transport benchmark instead drives the tracer's single step itself: one OPTCRV_odeva
// call sets up the derivative and domain state, which the following steps carry on. Its baseline
// integrates the same equation with the same 1000 steps of 0.005.
constexpr double kPiB = 3.14159265358979323846;
constexpr double kMaxPointsB = OPTCRV_ODE_MAX_POINTS;

double bump_z(int iu, int iv) { return (iu == 1 || iu == 2) && (iv == 1 || iv == 2) ? 0.01 : 0.0; }

// A 100 mm bicubic sheet with a 10 mm bump, in a millimetre part.
struct Sheet {
  tag_t part = 0;
  int face = 0, surf = 0, body = 0;
  // geodesic() passes this array on by pointer, so the Sheet has to outlive the trace.
  Vorn::Math::Point2 rect[5];
  Sheet() {
    PART_create("bench tracing", PART_units_millimetres, &part);
    CONTEXT_set_work_part(part);
    pxsfac_set_part_units(PART_units_millimetres);
    std::vector<double> v;
    for (int iu = 0; iu < 4; ++iu)
      for (int iv = 0; iv < 4; ++iv) v.insert(v.end(), {0.1 * iu / 3.0, 0.1 * iv / 3.0, bump_z(iu, iv)});
    // Multiplicity 4 at both ends with degree 3 gives one Bezier patch: 8 knots - 3 - 1 = 4 poles
    // each way.
    int mult[2] = {4, 4};
    double knots[2] = {0.0, 1.0};
    VX_BSURF_sf_s sf{3, 3, 4, 4, 3, false, v.data(), VX_BSURF_form_unset_c, 2, 2, mult, mult, knots, knots,
                     VX_knot_unset_c, VX_knot_unset_c, false, false, false, false, VX_self_int_unset_c,
                     VX_convexity_unset_c};
    VX_BSURF_create(&sf, &surf);
    VX_SURF_make_sheet_body(surf, VX_UVBOX_s{{0.0, 0.0, 1.0, 1.0}}, &body);
    int n = 0, *faces = nullptr;
    VX_BODY_ask_faces(body, &n, &faces);
    face = faces[0];
    // The kernel allocated this array, so it is returned once the handle of the sheet's face is
    // copied out.
    VX_MEMORY_free(faces);
    OPTCRV_create_rectangle_for_box_domain_of_face(static_cast<tag_t>(face), rect);
  }
  ~Sheet() {
    // The body goes before the surface it was built on.
    VX_ENTITY_delete(1, &body);
    VX_ENTITY_delete(1, &surf);
  }
};

// One geodesic of at most points points across the sheet; its step count.
int geodesic(Sheet& s, int points) {
  OPTCRV_ode_defining_data_s r;
  OPTCRV_init_ode_defining_data(&r);
  r.trajectory_type = OPTCRV_TRAJ_GEODESIC;
  r.domain = OPTCRV_DOMAIN_FACE;
  r.face = static_cast<tag_t>(s.face);
  int surf = 0;
  VX_FACE_ask_surf(s.face, &surf);
  r.surface = static_cast<tag_t>(surf);
  r.n_domain_pts = 5;
  r.domain_pts = s.rect;
  r.dist_tol = 1e-5;
  r.abs_tol = 1e-5;
  r.rel_tol = 1e-8;
  OPTCRV_init_data_s init;
  OPTCRV_init_init_data(&init);
  init.init_uv[0] = 0.05;
  init.init_uv[1] = 0.3;
  // Equal first, smallest and largest steps pin the step size, so the point count follows the
  // length criterion and not the error control.
  init.h_init = init.h_min = init.h_max = 0.9 / kMaxPointsB;
  OPTCRV_direction_info_s dir;
  OPTCRV_init_direction_info(&dir);
  dir.orientation = 1;
  dir.ref_dir[0] = 1.0;
  dir.ref_dir[1] = 0.2;
  // A length criterion ends the trace after about the points asked for.
  OPTCRV_stopping_criterion_s crit{2, 0.1 * points / kMaxPointsB * 0.9};
  const double tols[2] = {1e-5, 0.5};
  const samplmts_s limits{178.0, 1.2e-5, 4e-3};
  curvsamp_s* sample = nullptr;
  int status = 0;
  OPTCRV_ode_trajectory_on_surface(&r, &init, &dir, &crit, tols, &limits, &sample, &status);
  // Counts intervals, one fewer than the points from first to last. A trace that leaves no sample
  // counts as 0 steps.
  const int steps = sample ? sample->last - sample->first : 0;
  OPTCRV_curvsamp_free(sample, 0);
  return steps;
}

void BM_GeodesicOnBSplineFace(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  Sheet sheet;
  long calls = 0;
  int steps = 0;
  for (auto _ : state) {
    // Taking the difference around the trace keeps the calls that built the sheet out of the
    // count.
    const long before = VXT_call_count();
    steps = geodesic(sheet, points);
    calls += VXT_call_count() - before;
  }
  state.counters["steps"] = steps;
  // calls adds up over all iterations while steps belongs to one trace, hence the product: 14000
  // calls in 2 iterations of 1000 steps give 7. Zero steps would divide by zero.
  state.counters["kernel_calls_per_step"] = steps > 0 ? static_cast<double>(calls) / (steps * state.iterations()) : 0;
  // The complexity fit uses the steps really taken, not the points asked for.
  state.SetComplexityN(steps);
}
BENCHMARK(BM_GeodesicOnBSplineFace)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity();

// The baseline: seven second-order evaluations per step of the same surface.
void BM_SevenD2PerStep(benchmark::State& state) {
  const int steps = static_cast<int>(state.range(0));
  // These arrays are indexed from 1, so the loops below add 1 to iu and iv.
  TColgp_Array2OfPnt poles(1, 4, 1, 4);
  for (int iu = 0; iu < 4; ++iu)
    for (int iv = 0; iv < 4; ++iv) poles(iu + 1, iv + 1) = gp_Pnt(0.1 * iu / 3.0, 0.1 * iv / 3.0, bump_z(iu, iv));
  TColStd_Array1OfReal knots(1, 2);
  knots(1) = 0.0;
  knots(2) = 1.0;
  TColStd_Array1OfInteger mult(1, 2);
  mult(1) = mult(2) = 4;
  Handle(Geom_BSplineSurface) s = new Geom_BSplineSurface(poles, knots, knots, mult, mult, 3, 3);
  for (auto _ : state) {
    gp_Pnt p;
    gp_Vec du, dv, duu, dvv, duv;
    double u = 0.05, v = 0.3;
    for (int i = 0; i < steps; ++i) {
      // The small shift in u gives each of the seven calls its own parameter.
      for (int k = 0; k < 7; ++k) s->D2(u + 1e-5 * k, v, p, du, dv, duu, dvv, duv);
      u += 0.9 / kMaxPointsB;
      // v moves a fifth as fast as u, the slope of ref_dir in geodesic(). From (0.05, 0.3),
      // kMaxPointsB steps end at (0.95, 0.48), still inside the patch.
      v += 0.18 / kMaxPointsB;
      benchmark::DoNotOptimize(p);
    }
  }
  state.SetComplexityN(steps);
}
BENCHMARK(BM_SevenD2PerStep)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity();

// 1000 transport steps along the unit circle through the tracer's step.
void BM_CurveTransport(benchmark::State& state) {
  const double centre[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  OZ_CURVE_struct_s* circle = EVC_create_arc(centre, x, y, 1.0, 0.0, 2.0 * kPiB);
  curvsamp_s* s = nullptr;
  OPTCRV_curvsamp_init(1, 0, &s);
  // 65 samples bound 64 intervals; last = 64 is inclusive, and the final sample repeats the start
  // of the circle.
  OPTCRV_curvsamp_allo(65, 1, 0, 0, s);
  s->first = 0;
  s->last = 64;
  for (int i = 0; i <= 64; ++i) {
    double e[6];
    s->parms[i] = 2.0 * kPiB * i / 64;
    // One derivative is asked for, so e receives the point in 0..2 and the tangent in 3..5.
    evcrve(circle, 1, s->parms[i], e);
    s->points[i] = {e[0], e[1], e[2]};
    s->d1[i] = {e[3], e[4], e[5]};
    s->breaks[i] = 2;
  }
  OPTCRV_ode_defining_data_s r;
  OPTCRV_init_ode_defining_data(&r);
  r.trajectory_type = 0;
  r.domain = OPTCRV_DOMAIN_CURVE;
  r.curve = circle;
  r.t_start = 0.0;
  // Far beyond the t = 1000 * 0.005 = 5 that a run reaches, so the end of the range does not cut
  // it short.
  r.t_end = 1e6;
  r.discrete_curve = s;
  r.abs_tol = 1e-5;
  r.rel_tol = 1e-8;
  OPTCRV_init_data_s init;
  OPTCRV_init_init_data(&init);
  init.h_max = 1.0;
  for (auto _ : state) {
    OPTCRV_direction_info_s dir{};
    dir.orientation = 1;
    // Steps update these in place, so every iteration starts again from (1, 0, 0) at t = 0.
    double yv[3] = {1, 0, 0}, k0[3], t = 0.0;
    evalcurv_s c{};
    OPTCRV_ode_domain_point_s p{};
    int inside = 0, end = 0, status = 0;
    OPTCRV_odeva(&r, 0, &init, nullptr, t, 3, yv, &dir, k0, nullptr, &c, &p, &inside, &end, &status);
    for (int i = 0; i < 1000; ++i) {
      // Passed by address, so it is set anew before each step to keep the step length at 0.005.
      double h = 0.005;
      OPTCRV__ode_step(&r, &init, &dir, nullptr, nullptr, 3, yv, &t, &h, k0, nullptr, &c, &p, &inside, &end, &status);
    }
    benchmark::DoNotOptimize(yv);
  }
  // r points at both the sample and the circle, so they are released only after the last step.
  OPTCRV_curvsamp_free(s, 0);
  evcrvf(circle);
}
BENCHMARK(BM_CurveTransport)->Unit(benchmark::kMicrosecond);

// The same transport as a plain fourth-order Fehlberg loop on a struct.
struct Transport {
  double v[3];
};
void transport_rhs(double t, const double* v, double* dv) {
  // Unit circle: C' = (-sin, cos, 0), C'' = (-cos, -sin, 0).
  const double T[3] = {-std::sin(t), std::cos(t), 0.0}, C2[3] = {-std::cos(t), -std::sin(t), 0.0};
  // This choice of f keeps v . T constant. Starting from (1, 0, 0), perpendicular to T, f stays 1
  // and the solution is (cos t, sin t, 0), about (0.284, -0.959, 0) at t = 5.
  const double f = -(C2[0] * v[0] + C2[1] * v[1] + C2[2] * v[2]);
  for (int i = 0; i < 3; ++i) dv[i] = f * T[i];
}
void BM_PlainRkfLoop(benchmark::State& state) {
  // Row m uses only its first m entries, which add up to c[m]; for m = 2, 3/32 + 9/32 = 0.375.
  static const double a[6][5] = {{0}, {0.25}, {3.0 / 32, 9.0 / 32}, {1932.0 / 2197, -7200.0 / 2197, 7296.0 / 2197},
                                 {439.0 / 216, -8.0, 3680.0 / 513, -845.0 / 4104},
                                 {-8.0 / 27, 2.0, -3544.0 / 2565, 1859.0 / 4104, -11.0 / 40}};
  static const double c[6] = {0, 0.25, 0.375, 12.0 / 13, 1.0, 0.5};
  static const double b4[6] = {25.0 / 216, 0, 1408.0 / 2565, 2197.0 / 4104, -0.2, 0};
  // Fifth-order minus fourth-order weights, so the same six stages also yield an error estimate.
  static const double e[6] = {1.0 / 360, 0, -128.0 / 4275, -2197.0 / 75240, 1.0 / 50, 2.0 / 55};
  for (auto _ : state) {
    Transport s{{1, 0, 0}};
    double t = 0.0;
    for (int i = 0; i < 1000; ++i) {
      const double h = 0.005;
      double k[6][3], y[3], err = 0.0;
      for (int m = 0; m < 6; ++m) {
        for (int j = 0; j < 3; ++j) {
          y[j] = s.v[j];
          for (int q = 0; q < m; ++q) y[j] += h * a[m][q] * k[q][j];
        }
        transport_rhs(t + c[m] * h, y, k[m]);
      }
      for (int j = 0; j < 3; ++j) {
        double d = 0.0, ev = 0.0;
        for (int m = 0; m < 6; ++m) d += b4[m] * k[m][j], ev += e[m] * k[m][j];
        s.v[j] += h * d;
        // The error never changes h; it is computed so that the loop bears the cost of an
        // estimate.
        err = std::fmax(err, std::fabs(ev) * h);
      }
      t += h;
      benchmark::DoNotOptimize(err);
    }
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_PlainRkfLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
