// Silhouette flanges on the 100 x 60 x 40 mm block's top face: the flange
// surface along the 100 mm line y = 30 (radius 3, angle 90, length 15)
// against BRepOffsetAPI_MakePipeShell of the same section (half a circle of
// radius 3 and a 15 mm line) along the same line; and the tracer marching
// the centre curve of a radius growing from 3 to 6 beside a parent (gap 2,
// parent radius 5) at n stations against a plain loop of math_FunctionSetRoot
// solving the same two equations at the same stations.

#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <Geom_Plane.hxx>
#include <TopoDS_Wire.hxx>
#include <math_FunctionSetRoot.hxx>
#include <math_FunctionSetWithDerivatives.hxx>
#include <math_Matrix.hxx>
#include <math_Vector.hxx>

#include <cmath>
#include <cstring>

#include "document/part.h"
#include "foundry/memory.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "reckon/bsurface_ops.h"
#include "reckon/law_fit.h"
#include "reckon/curve.h"
#include "reckon/tracer.h"
#include "surfaces/section/flange/sflange_base_curves.h"
#include "surfaces/section/flange/sflange_data.h"
#include "surfaces/section/flange/sflange_queries.h"
#include "surfaces/section/flange/sflange_surface.h"
#include "vxengine/vx.h"

#include "../block_faces.h"

namespace {

using block_bench::FaceAt;

// The part and the block's top face, made once.
int TopFace() {
  static const int top = [] {
    KI_install_error_handler();
    tag_t part = 0;
    PART_create("bench silhouette flanges", PART_units_millimetres, &part);
    CONTEXT_set_work_part(part);
    pxsfac_set_part_units(PART_units_millimetres);
    const VX_AXIS2_sf_s frame{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    int block = 0;
    VX_BODY_create_solid_block(100 * pxsfac[0], 60 * pxsfac[0], 40 * pxsfac[0], &frame, &block);
    return FaceAt(block, 2, 40);
  }();
  return top;
}

// A line record between two points (millimetres).
OZ_CURVE_struct_s* Line(double x0, double y0, double z0, double x1, double y1, double z1) {
  const double a[3] = {x0, y0, z0}, b[3] = {x1, y1, z1};
  return EVC_create_line(a, b);
}

// The working record of the flange along y = 30 on a sheet of the top face.
SFLANGE_data_t* FlangeRecord() {
  SFLANGE_data_t* d = nullptr;
  SFLANGE_init_api_data(0, &d);
  const int top = TopFace();
  VX_FACE_make_sheet_body(1, &top, &d->base_sheet);
  d->curves[0] = Line(0, 30, 40, 100, 30, 40);
  d->curve_count = 1;
  d->flange_type = 0;
  d->ref_dir = 0;
  d->radius = 3;
  d->angle = 90;
  d->length = 15;
  d->distance_tol = 0.01;
  d->angle_tol = 0.5;
  return d;
}

void BM_Flange100_ours(benchmark::State& state) {
  BSRF_crvfit_version(90);
  for (auto _ : state) {
    state.PauseTiming();
    SFLANGE_data_t* d = FlangeRecord();
    state.ResumeTiming();
    int error = 0;
    BSURF_DATA* bs = SFLANGE_update_flange(d, &error);
    state.PauseTiming();
    if (error || !bs) state.SkipWithError("the flange failed");
    ev4350(bs);
    SFLANGE_init_api_data(1, &d);
    state.ResumeTiming();
    if (error) break;
  }
}
BENCHMARK(BM_Flange100_ours)->Unit(benchmark::kMillisecond);

void BM_Flange100_pipe(benchmark::State& state) {
  const gp_Pnt a(0, 27, 40), side(0, 30, 43), top(0, 27, 46), end(0, 12, 46);
  const TopoDS_Wire spine = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 30, 40), gp_Pnt(100, 30, 40)));
  const Handle(Geom_TrimmedCurve) arc = GC_MakeArcOfCircle(a, side, top).Value();
  const TopoDS_Wire section =
      BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(arc), BRepBuilderAPI_MakeEdge(top, end));
  for (auto _ : state) {
    BRepOffsetAPI_MakePipeShell pipe(spine);
    pipe.Add(section);
    pipe.Build();
    if (!pipe.IsDone()) {
      state.SkipWithError("the pipe failed");
      break;
    }
    benchmark::DoNotOptimize(pipe.Shape());
  }
}
BENCHMARK(BM_Flange100_pipe)->Unit(benchmark::kMillisecond);

// Beside a parent whose centre curve runs along y = 30, 5 above the top face
// from x = -10 to 110 (its flange side towards y = 25): gap 2, the radius
// 3 + 3 t along it.
struct Traced {
  OZ_CURVE_struct_s* parent = Line(-10, 30, 45, 110, 30, 45);
  OZ_CURVE_struct_s* side = Line(-10, 25, 45, 110, 25, 45);
  SFLANGE_trace_data_t trace{};
  BSRF_TraceList_t* lists[3] = {nullptr, nullptr, nullptr};
  double t[2] = {0.5, 0.5}, uv[2] = {0, 0};
  bool ready = false;

  Traced() {
    int made = 0;
    const double radius[2] = {3, 6}, parent_radius[2] = {5, 5};
    trace.sheet = 0;
    const int top = TopFace();
    VX_FACE_make_sheet_body(1, &top, &trace.sheet);
    trace.side = 1;
    trace.gap = 2;
    trace.radius_law = SFLANGE_register_constant_law(2, radius, &made);
    trace.parent_law = SFLANGE_register_constant_law(1, parent_radius, &made);
    trace.range[0] = 0;
    trace.range[1] = 1;
    trace.curve = trace.spine = parent;
    trace.length = 120;
    trace.tolerance = 0.01;
    const double start[3] = {-10, 30 - 10, 43};
    for (int i = 0; i < 3; ++i) trace.start[i] = start[i] * pxsfac[0];
    BSRF_TraceBspline_t* spline = nullptr;
    BSRF_TraceMakeBsplineFromWBedge(parent, &spline);
    lists[0] = BSRF_TraceMakeBsplineList(spline, nullptr);
    BSRF_TraceMakeBsplineFromWBedge(side, &spline);
    lists[1] = BSRF_TraceMakeBsplineList(spline, nullptr);
    int n = 0, *faces = nullptr;
    VX_BODY_ask_faces(trace.sheet, &n, &faces);
    BSRF_TraceMakeBsplineFromWBface(faces[0], 1, &spline);
    VX_MEMORY_free(faces);
    lists[2] = BSRF_TraceMakeBsplineList(spline, nullptr);
    // The start point at the middle station, found once.
    BSRF_TraceParms_t parms = Parms(16);
    BSRF_Trace_t* tracer = Tracer(parms);
    BSRF_TracePoint_t** points = nullptr;
    if (SFLANGE_trace_start_point(tracer, Seeds(), 3, 0, t, uv, &points, &n) == 0 && n > 0) ready = true;
    for (int k = 0; k < n; ++k) BSRF_TraceFreePoint(tracer, points[k]);
    SM_free(points);
    BSRF_TraceFree(tracer);
  }
  ~Traced() {
    for (BSRF_TraceList_t* l : lists) BSRF_TraceListFree(l);
    VX_ENTITY_delete(1, &trace.sheet);
    evcrvf(parent);
    evcrvf(side);
  }

  // Steps of 1/n of the parent's parameter, never lengthened or refined.
  static BSRF_TraceParms_t Parms(int n) {
    BSRF_TraceParms_t p;
    std::memset(&p, 0, sizeof p);
    BSRF_TraceSetDefaultParms(&p);
    p.solve_tolerance = 1e-5;
    p.point_tolerance = 0.01 * pxsfac[0];
    p.max_step = p.start_step = 1.0 / n;
    p.step_angle = 3.0;
    p.max_points = 4 * n;
    return p;
  }
  BSRF_TraceBspline_t* const* Seeds() {
    seeds[0] = BSRF_TraceListItem(lists[0], 0);
    seeds[1] = BSRF_TraceListItem(lists[1], 0);
    seeds[2] = BSRF_TraceListItem(lists[2], 0);
    return seeds;
  }
  BSRF_Trace_t* Tracer(const BSRF_TraceParms_t& parms) {
    return BSRF_TraceInit(lists, 3, SFLANGE_trace_point_cb, SFLANGE_trace_correct_cb, nullptr,
                          SFLANGE_trace_start_point, &trace, &parms);
  }
  BSRF_TraceBspline_t* seeds[3] = {nullptr, nullptr, nullptr};
};

Traced& TracedSetUp() {
  static Traced traced;
  return traced;
}

void BM_TracePoints_ours(benchmark::State& state) {
  TopFace();
  Traced& s = TracedSetUp();
  if (!s.ready) {
    state.SkipWithError("no start point");
    return;
  }
  const BSRF_TraceParms_t parms = Traced::Parms(static_cast<int>(state.range(0)));
  int64_t points = 0;
  for (auto _ : state) {
    BSRF_Trace_t* tracer = s.Tracer(parms);
    BSRF_TracePoint_t* start = BSRF_TraceMakePoint(tracer, s.Seeds(), 3, s.t, s.uv);
    BSRF_TraceCurve_t* traced = nullptr;
    const int code = BSRF_TraceFromPoint(tracer, start, nullptr, nullptr, &traced);
    if (code || !traced) {
      state.SkipWithError("the trace failed");
      BSRF_TraceFree(tracer);
      break;
    }
    points += traced->n_points;
    state.counters["points"] = traced->n_points;
    BSRF_TraceFree(tracer);
  }
  state.SetItemsProcessed(points);
}
BENCHMARK(BM_TracePoints_ours)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

// The same locus on the plane of the top face (millimetres): at parameter t
// of the parent's line C, the face point S(u, v) whose point O = S + R N
// lies g = R + 5 + 2 from C(t) in the plane normal to the line, R = 3 + 3 t.
class Locus : public math_FunctionSetWithDerivatives {
 public:
  explicit Locus(const Handle(Geom_Plane)& plane) : m_plane(plane) {}
  void At(double t) { m_t = t; }
  Standard_Integer NbVariables() const override { return 2; }
  Standard_Integer NbEquations() const override { return 2; }
  Standard_Boolean Value(const math_Vector& x, math_Vector& f) override {
    math_Matrix j(1, 2, 1, 2);
    return Values(x, f, j);
  }
  Standard_Boolean Derivatives(const math_Vector& x, math_Matrix& j) override {
    math_Vector f(1, 2);
    return Values(x, f, j);
  }
  Standard_Boolean Values(const math_Vector& x, math_Vector& f, math_Matrix& j) override {
    gp_Pnt s;
    gp_Vec su, sv, suu, svv, suv;
    m_plane->D2(x(1), x(2), s, su, sv, suu, svv, suv);
    const gp_Vec n = su.Crossed(sv).Normalized();
    const double r = 3 + 3 * m_t, g = r + 5 + 2;
    const gp_Pnt c(-10 + 120 * m_t, 30, 45);
    const gp_Vec tangent(1, 0, 0);
    const gp_Vec oc = gp_Vec(c, s) + r * n;
    const gp_Vec sc(c, s);
    f(1) = oc.SquareMagnitude() - g * g;
    f(2) = tangent.Dot(sc);
    j(1, 1) = 2 * oc.Dot(su);
    j(1, 2) = 2 * oc.Dot(sv);
    j(2, 1) = tangent.Dot(su);
    j(2, 2) = tangent.Dot(sv);
    return Standard_True;
  }

 private:
  Handle(Geom_Plane) m_plane;
  double m_t = 0.0;
};

void BM_TracePoints_root(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Handle(Geom_Plane) plane = new Geom_Plane(gp_Pnt(0, 0, 40), gp_Dir(0, 0, 1));
  Locus locus(plane);
  math_Vector tolerance(1, 2, 1e-5), start(1, 2), low(1, 2, -1e4), high(1, 2, 1e4);
  // The stations over the face (x from 0 to 100), as the tracer's.
  const double t0 = 10.0 / 120, t1 = 110.0 / 120, dt = 1.0 / n;
  int64_t points = 0;
  for (auto _ : state) {
    start(1) = 0;
    start(2) = 20;
    int count = 0;
    for (double t = t0; t <= t1 + 1e-12; t += dt) {
      locus.At(t);
      math_FunctionSetRoot root(locus, tolerance, 10);
      root.Perform(locus, start, low, high);
      if (!root.IsDone()) {
        state.SkipWithError("no root");
        return;
      }
      start = root.Root();
      ++count;
    }
    points += count;
    state.counters["points"] = count;
  }
  state.SetItemsProcessed(points);
}
BENCHMARK(BM_TracePoints_root)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

}  // namespace
