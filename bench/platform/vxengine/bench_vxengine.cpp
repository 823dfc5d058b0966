// Cost of kernel calls against the same Open CASCADE call made directly.
// Each pair runs on the same geometry: <name>/kernel and <name>/direct.

#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepFill_Filling.hxx>
#include <GC_MakeSegment.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <vector>

#include "vxengine/vx.h"
#include "vxengine/vx_face_blend.h"
#include "vxengine/vx_skin.h"

namespace {

// A cubic B-curve with n poles on a helix, made both ways.
struct Curve {
  int tag = 0;
  Handle(Geom_BSplineCurve) occ;
  // Builds the same clamped cubic twice from one set of poles, knots and multiplicities, so both
  // runs evaluate equal geometry. n must be at least 4, the fewest poles a cubic can have.
  explicit Curve(int n) {
    std::vector<double> v;
    TColgp_Array1OfPnt poles(1, n);
    for (int i = 0; i < n; ++i) {
      double t = 0.3 * i;
      gp_Pnt p(0.02 * std::cos(t), 0.02 * std::sin(t), 0.001 * t);
      poles(i + 1) = p;
      // The Open CASCADE array counts from 1 and holds points; the kernel form reads a flat run of
      // x, y, z, so each pole is written in both layouts.
      v.insert(v.end(), {p.X(), p.Y(), p.Z()});
    }
    // A clamped cubic needs n + 4 knots counted with multiplicity. Two end knots of 4 and n - 4
    // single inner ones give n - 2 distinct values: for n = 8 there are 6, with multiplicities 4,
    // 1, 1, 1, 1, 4, which sum to 12.
    const int nk = n - 2;
    std::vector<int> mult(nk, 1);
    std::vector<double> knots(nk);
    // Multiplicity 4, degree plus one, makes the curve start at its first pole and end at its
    // last.
    mult.front() = mult.back() = 4;
    TColStd_Array1OfReal k(1, nk);
    TColStd_Array1OfInteger m(1, nk);
    for (int i = 0; i < nk; ++i) {
      // Knots at whole numbers make the parameter range 0 to n - 3.
      knots[i] = i;
      k(i + 1) = i;
      m(i + 1) = mult[i];
    }
    occ = new Geom_BSplineCurve(poles, k, m, 3);
    // The form holds bare pointers into v, mult and knots, so the create call has to come while
    // these locals still live.
    VX_BCURVE_sf_s sf{3, n, 3, false, v.data(), 0, nk, mult.data(), knots.data(), 0, false, false, 0};
    VX_BCURVE_create(&sf, &tag);
  }
  // The top of the parameter range, n - 3: 5 for 8 poles, 509 for 512. The evaluation loops wrap
  // there.
  double high() const { return occ->LastParameter(); }
};

struct Torus {
  int tag = 0;
  Handle(Geom_ToroidalSurface) occ;
  // Both surfaces take the same axis, x direction and radii, so a given (u, v) names the same
  // point in either run.
  Torus() {
    VX_TORUS_sf_s sf{{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, 0.05, 0.01};
    VX_TORUS_create(&sf, &tag);
    occ = new Geom_ToroidalSurface(gp_Ax3(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)), 0.05, 0.01);
  }
};

void CurveEval_kernel(benchmark::State& st) {
  Curve c(static_cast<int>(st.range(0)));
  VX_VECTOR_s p[2];
  double t = 0.0, h = c.high();
  for (auto _ : st) {
    VX_CURVE_eval(c.tag, t, 1, p);
    benchmark::DoNotOptimize(p);
    // The odd step moves the query through the knot spans, so a result for one fixed parameter is
    // not what gets measured.
    t += 0.37;
    // Subtracting h instead of restarting at 0 shifts each lap. With 8 poles the 14th step reaches
    // 5.18 and wraps to 0.18, so the next lap visits other parameters.
    if (t > h) t -= h;
  }
}

void CurveEval_direct(benchmark::State& st) {
  Curve c(static_cast<int>(st.range(0)));
  gp_Pnt p;
  gp_Vec d;
  double t = 0.0, h = c.high();
  for (auto _ : st) {
    c.occ->D1(t, p, d);
    benchmark::DoNotOptimize(p);
    benchmark::DoNotOptimize(d);
    t += 0.37;
    if (t > h) t -= h;
  }
}

void SurfEvalNormal_kernel(benchmark::State& st) {
  Torus s;
  // Six vectors are room for the point, two first and three second derivatives, the same set D2
  // computes in the direct run.
  VX_VECTOR_s r[6], n;
  double u = 0.0;
  for (auto _ : st) {
    VX_SURF_eval_with_normal(s.tag, VX_UV_s{u, 2 * u}, 2, 2, true, r, &n);
    benchmark::DoNotOptimize(r);
    u += 0.013;
    // v runs at 2 * u, so stopping u at 3.0 keeps v at 6.0 or less and both parameters inside one
    // period of the torus.
    if (u > 3.0) u = 0.0;
  }
}

void SurfEvalNormal_direct(benchmark::State& st) {
  Torus s;
  gp_Pnt p;
  gp_Vec du, dv, duu, dvv, duv;
  double u = 0.0;
  for (auto _ : st) {
    s.occ->D2(u, 2 * u, p, du, dv, duu, dvv, duv);
    // D2 returns no normal, so the cross product and its scaling belong to the timed work. The
    // tube radius 0.01 is less than the ring radius 0.05, so du and dv never vanish and Normalize
    // has a length to divide by.
    gp_Vec n = du.Crossed(dv);
    n.Normalize();
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(p);
    u += 0.013;
    if (u > 3.0) u = 0.0;
  }
}

void RangeCurve_kernel(benchmark::State& st) {
  Curve c(static_cast<int>(st.range(0)));
  VX_range_1_r_s r{};
  int result = 0;
  double x = 0.0;
  for (auto _ : st) {
    // The query point circles the z axis at radius 0.03, outside the helix radius of 0.02, so it
    // never lies on the curve and the nearest point keeps moving.
    VX_VECTOR_s p{0.03 * std::cos(x), 0.03 * std::sin(x), 0.002};
    VX_GEOM_range_vector(c.tag, &p, nullptr, &result, &r);
    benchmark::DoNotOptimize(r);
    x += 0.1;
  }
}

void RangeCurve_direct(benchmark::State& st) {
  Curve c(static_cast<int>(st.range(0)));
  double x = 0.0;
  for (auto _ : st) {
    gp_Pnt p(0.03 * std::cos(x), 0.03 * std::sin(x), 0.002);
    GeomAPI_ProjectPointOnCurve pr(p, c.occ, c.occ->FirstParameter(), c.occ->LastParameter());
    // The kernel also weighs the two ends of the curve.
    double d = pr.NbPoints() ? pr.LowerDistance() : 1e300;
    // The projection finds only perpendicular feet, and an open curve may have none for a given
    // point. The 1e300 above then loses to either end distance, so d is a real distance in both
    // cases.
    d = std::min({d, p.Distance(c.occ->StartPoint()), p.Distance(c.occ->EndPoint())});
    benchmark::DoNotOptimize(d);
    x += 0.1;
  }
}

void RangeSurf_kernel(benchmark::State& st) {
  Torus s;
  VX_range_1_r_s r{};
  int result = 0;
  double x = 0.0;
  for (auto _ : st) {
    // The circle lies outside the tube: the point is 0.02 from the ring's centre line in the
    // radial direction and 0.004 in height, about 0.0204 in all, so the surface is about 0.0104
    // away for every x.
    VX_VECTOR_s p{0.07 * std::cos(x), 0.07 * std::sin(x), 0.004};
    VX_GEOM_range_vector(s.tag, &p, nullptr, &result, &r);
    benchmark::DoNotOptimize(r);
    x += 0.1;
  }
}

void RangeSurf_direct(benchmark::State& st) {
  Torus s;
  double x = 0.0;
  for (auto _ : st) {
    gp_Pnt p(0.07 * std::cos(x), 0.07 * std::sin(x), 0.004);
    // The range covers the whole torus. It has no border, so there are no end points to weigh as
    // in the curve run.
    GeomAPI_ProjectPointOnSurf pr(p, s.occ, 0, 2 * M_PI, 0, 2 * M_PI);
    benchmark::DoNotOptimize(pr.NbPoints() ? pr.LowerDistance() : 0.0);
    x += 0.1;
  }
}

// Corners of a regular polygon of n sides, 0.1 m across.
std::vector<VX_VECTOR_s> polygon(int n) {
  std::vector<VX_VECTOR_s> points(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    // The corners run counter-clockwise seen from +z, starting at (0.05, 0, 0). The first one is
    // not repeated at the end, so a user who needs a closed outline has to close it, as
    // EdgeCurves_direct does.
    double a = 2 * M_PI * i / n;
    points[static_cast<size_t>(i)] = VX_VECTOR_s{0.05 * std::cos(a), 0.05 * std::sin(a), 0.0};
  }
  return points;
}

// Complexity in the number of edges and the time per edge beside the total.
void per_edge(benchmark::State& st, int n) {
  // This n is what the linear fit asked for in BodySizes is made against; without it the fit has
  // no size to work with.
  st.SetComplexityN(n);
  // The rate flag multiplies n by the iterations and divides by the time; the invert flag turns
  // that into time per edge. A pass of 50 us over 1000 edges shows as 50 ns.
  st.counters["per_edge"] =
      benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The first curve query of every edge of a polygon sheet of n edges, under a
// mark set after the sheet was made (as an undo mark is in the modeller). Each
// query should cost the same whatever the size of the body.
void EdgeCurves_kernel(benchmark::State& st) {
  const int n = static_cast<int>(st.range(0));
  const std::vector<VX_VECTOR_s> points = polygon(n);
  const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  for (auto _ : st) {
    // A first query can be measured only once per body, so each pass makes a new sheet with the
    // clock stopped. Only the loop over the edges is timed.
    st.PauseTiming();
    int body = 0, mark = 0, n_edges = 0;
    int* edges = nullptr;
    VX_BODY_create_sheet_planar(n, points.data(), &basis, &body);
    VX_BODY_ask_edges(body, &n_edges, &edges);
    VX_MARK_create(&mark);
    st.ResumeTiming();
    for (int i = 0; i < n_edges; ++i) {
      int curve = 0;
      VX_EDGE_ask_curve(edges[i], &curve);
      benchmark::DoNotOptimize(curve);
    }
    st.PauseTiming();
    // The rollback goes to a state in which the sheet already exists, so the body can still be
    // deleted afterwards. The mark has to outlive the rollback that uses it.
    VX_MARK_goto(mark);
    VX_MARK_delete(mark);
    VX_ENTITY_delete(1, &body);
    VX_MEMORY_free(edges);
    st.ResumeTiming();
  }
  per_edge(st, n);
}

void EdgeCurves_direct(benchmark::State& st) {
  const int n = static_cast<int>(st.range(0));
  BRepBuilderAPI_MakePolygon poly;
  // The loop itself keeps the returned vector alive until it ends, so the references into it stay
  // valid.
  for (const VX_VECTOR_s& p : polygon(n)) poly.Add(gp_Pnt(p.x, p.y, p.z));
  poly.Close();
  BRepBuilderAPI_MakeFace face(gp_Pln(gp_Ax3(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0))), poly.Wire(), true);
  // The indexed map keeps each edge once and counts from 1, so the timed loop makes exactly n
  // reads. The edges already hold their curves, so one face serves every pass.
  TopTools_IndexedMapOfShape edges;
  TopExp::MapShapes(face.Face(), TopAbs_EDGE, edges);
  for (auto _ : st) {
    for (int i = 1; i <= edges.Extent(); ++i) {
      double first = 0, last = 0;
      Handle(Geom_Curve) c = BRep_Tool::Curve(TopoDS::Edge(edges(i)), first, last);
      benchmark::DoNotOptimize(c.get());
    }
  }
  per_edge(st, n);
}

BENCHMARK(CurveEval_kernel)->Arg(8)->Arg(64)->Arg(512);
BENCHMARK(CurveEval_direct)->Arg(8)->Arg(64)->Arg(512);
BENCHMARK(SurfEvalNormal_kernel);
BENCHMARK(SurfEvalNormal_direct);
BENCHMARK(RangeCurve_kernel)->Arg(8)->Arg(64);
BENCHMARK(RangeCurve_direct)->Arg(8)->Arg(64);
BENCHMARK(RangeSurf_kernel);
BENCHMARK(RangeSurf_direct);
// A loft from the edge y = 0.06 of the plane sheet z = 0.04 (x 0 to 0.1)
// to the line y = 0.1, z = 0.02, tangent to the sheet along its first
// section: through the kernel, and as a fill of the same four-sided
// boundary with the first side tangent to the sheet's face.
const gp_Pnt kLoftCorners[4] = {gp_Pnt(0, 0.06, 0.04), gp_Pnt(0.1, 0.06, 0.04), gp_Pnt(0.1, 0.1, 0.02),
                                gp_Pnt(0, 0.1, 0.02)};

void ConstrainedLoft_kernel(benchmark::State& st) {
  const VX_VECTOR_s rectangle[4] = {{0, 0, 0}, {0.1, 0, 0}, {0.1, 0.06, 0}, {0, 0.06, 0}};
  // The rectangle has z = 0 in its own frame; this origin lifts it to 0.04, where its edge y =
  // 0.06 meets the first section.
  const VX_AXIS2_sf_s basis{{0, 0, 0.04}, {0, 0, 1}, {1, 0, 0}};
  int sheet = 0;
  VX_BODY_create_sheet_planar(4, rectangle, &basis, &sheet);
  std::vector<double> a = {0, 0.06, 0.04, 0.1, 0.06, 0.04}, b = {0, 0.1, 0.02, 0.1, 0.1, 0.02};
  // Both sections are straight: degree 1, two poles, knots 0 and 1 of multiplicity 2 (2 + 2 = 2
  // poles + degree + 1). They share these arrays, which are read through pointers on each pass and
  // so must outlive the loop.
  std::vector<double> knots = {0, 1};
  std::vector<int> mults = {2, 2};
  const VX_BCURVE_sf_s first{1, 2, 3, false, a.data(), 0, 2, mults.data(), knots.data(), 0, false, false, 0};
  const VX_BCURVE_sf_s last{1, 2, 3, false, b.data(), 0, 2, mults.data(), knots.data(), 0, false, false, 0};
  const VX_SKIN_section_s sections[2] = {{1, &first, false, false, {0, 0, 0}}, {1, &last, false, false, {0, 0, 0}}};
  VX_BODY_make_lofted_o_s options = VX_BODY_make_lofted_o_m;
  // Only the first end is set; the second keeps its default. This mirrors the direct run, where
  // just sides[0] is tied to a support.
  options.ends[0] = {sheet, VX_SKIN_continuity_tangent_c, 1.0, VX_SKIN_direction_normal_c};
  for (auto _ : st) {
    VX_SKIN_result_s made{};
    if (VX_BODY_make_lofted(2, sections, &options, &made) != 0) st.SkipWithError("loft refused");
    // Removing the loft is kept off the clock, so the time is that of making it.
    st.PauseTiming();
    VX_ENTITY_delete(1, &made.body);
    VX_SKIN_result_r_f(&made);
    st.ResumeTiming();
  }
  VX_ENTITY_delete(1, &sheet);
}

void ConstrainedLoft_direct(benchmark::State& st) {
  BRepBuilderAPI_MakePolygon rectangle(gp_Pnt(0, 0, 0.04), gp_Pnt(0.1, 0, 0.04), gp_Pnt(0.1, 0.06, 0.04),
                                       gp_Pnt(0, 0.06, 0.04), true);
  const TopoDS_Face support = BRepBuilderAPI_MakeFace(rectangle.Wire(), true).Face();
  TopoDS_Edge sides[4];
  // The index wraps at 4, so the last side returns to corner 0. sides[0] is the edge shared with
  // the sheet.
  for (int i = 0; i < 4; ++i)
    sides[i] = BRepBuilderAPI_MakeEdge(GC_MakeSegment(kLoftCorners[i], kLoftCorners[(i + 1) % 4]).Value()).Edge();
  for (auto _ : st) {
    BRepFill_Filling fill;
    fill.Add(sides[0], support, GeomAbs_G1, true);
    // The other three sides fix position only; tangency is asked of the first side alone.
    for (int i = 1; i < 4; ++i) fill.Add(sides[i], GeomAbs_C0, true);
    fill.Build();
    if (!fill.IsDone()) st.SkipWithError("fill refused");
    benchmark::DoNotOptimize(fill.Face());
  }
}

BENCHMARK(ConstrainedLoft_kernel)->Unit(benchmark::kMicrosecond);
BENCHMARK(ConstrainedLoft_direct)->Unit(benchmark::kMicrosecond);

void BodySizes(benchmark::internal::Benchmark* b) {
  // Sizes double from 250 to 4000, five in all. If a query costs the same on any body, the total
  // grows in step with n and the linear fit holds.
  for (int n = 250; n <= 4000; n *= 2) b->Arg(n);
  b->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
}
BENCHMARK(EdgeCurves_kernel)->Apply(BodySizes);
BENCHMARK(EdgeCurves_direct)->Apply(BodySizes);

// The rolling ball of radius 5 mm on the top front edge of a 100 x 60 x 40 mm
// block, sewn into it: the kernel's face blend against a fillet of the edge.
// Each run blends a fresh block (made outside the timing).
void FaceBlend_kernel(benchmark::State& state) {
  const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  for (auto _ : state) {
    // The blend changes the block it is given, so a used block cannot serve again and each pass
    // needs its own.
    state.PauseTiming();
    int block = 0;
    VX_BODY_create_solid_block(0.1, 0.06, 0.04, &basis, &block);
    int n = 0;
    int* faces = nullptr;
    VX_BODY_ask_faces(block, &n, &faces);
    int top = 0, front = 0;
    for (int i = 0; i < n; ++i) {
      int surf = 0;
      VX_PLANE_sf_s plane{};
      if (VX_FACE_ask_surf(faces[i], &surf) != 0 || VX_PLANE_ask(surf, &plane) != 0) continue;
      // A plane's axis may point either way, so the tests ignore its sign. Two faces are square to
      // z, and the location above 0.02, half the height, tells the top from the bottom; the y test
      // below uses half the depth, 0.03, in the same way.
      if (plane.basis_set.axis.z > 0.5 || plane.basis_set.axis.z < -0.5) {
        if (plane.basis_set.location.z > 0.02) top = faces[i];
      } else if (std::fabs(plane.basis_set.axis.y) > 0.5 && plane.basis_set.location.y < 0.03) {
        front = faces[i];
      }
    }
    VX_MEMORY_free(faces);
    VX_FACE_make_blend_o_s options;
    // The struct is declared without values, so this has to run before the radius is set.
    VX_FACE_make_blend_o_init(&options);
    options.radius = 0.005;
    state.ResumeTiming();
    int n_sheets = 0, n_blends = 0;
    int *sheets = nullptr, *blends = nullptr;
    // Starting from zeros leaves the later free call a defined value to read even if the blend
    // writes nothing here.
    VX_fxf_error_s fault{};
    VX_FACE_make_blend(1, &top, 1, &front, true, true, &options, &n_sheets, &sheets, &n_blends, &blends, nullptr,
                       &fault);
    state.PauseTiming();
    VX_MEMORY_free(sheets);
    VX_MEMORY_free(blends);
    VX_fxf_error_r_f(&fault);
    // The blend is sewn into the block, so it goes with the block; the two arrays freed above held
    // only tags.
    VX_ENTITY_delete(1, &block);
    state.ResumeTiming();
  }
}
BENCHMARK(FaceBlend_kernel)->Unit(benchmark::kMillisecond);

void FaceBlend_direct(benchmark::State& state) {
  // The direct run works in millimetres and the kernel in metres, so radius 5 here matches 0.005
  // there. The proportions are the same.
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(100, 60, 40).Shape();
  TopTools_IndexedMapOfShape edges;
  TopExp::MapShapes(box, TopAbs_EDGE, edges);
  TopoDS_Edge top_front;
  for (int i = 1; i <= edges.Extent(); ++i) {
    const TopoDS_Edge& e = TopoDS::Edge(edges(i));
    const gp_Pnt a = BRep_Tool::Pnt(TopExp::FirstVertex(e)), b = BRep_Tool::Pnt(TopExp::LastVertex(e));
    // Both ends must lie at y = 0 and z = 40. Only one of the box's 12 edges passes, the one from
    // (0, 0, 40) to (100, 0, 40).
    if (std::fabs(a.Y()) < 1e-9 && std::fabs(b.Y()) < 1e-9 && std::fabs(a.Z() - 40) < 1e-9 &&
        std::fabs(b.Z() - 40) < 1e-9)
      top_front = e;
  }
  for (auto _ : state) {
    // The fillet builds a new shape and leaves the box as it was, so no fresh box is needed per
    // pass.
    BRepFilletAPI_MakeFillet fillet(box);
    fillet.Add(5, top_front);
    fillet.Build();
    benchmark::DoNotOptimize(fillet.Shape());
  }
}
BENCHMARK(FaceBlend_direct)->Unit(benchmark::kMillisecond);

}  // namespace
