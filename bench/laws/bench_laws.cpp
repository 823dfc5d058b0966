// Costs of laws, face triangulations and continuity measures: a law
// evaluated by id against the same Newton search on the B-spline itself (and
// with many ids registered), a repeated triangulation request (a cache hit:
// a triangulation of the face is held) and a cold one (none held) against
// the first build, faceting against meshing the same face directly, and a
// continuity measure against projecting the samples and taking third
// derivatives directly.

#include <benchmark/benchmark.h>

#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

#include "laws/ModlUtils_SurfaceContinuity.h"
#include "document/es.h"
#include "document/part.h"
#include "laws/modl_law_rd_ini.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"
#include "vorn/ModlUtils/TIN.h"
#include "vorn/ModlUtils/TINSharedPtr.h"
#include "vxengine/vx.h"

namespace {

tag_t BenchPart() {
  static tag_t part = [] {
    tag_t p = 0;
    PART_create("bench laws", PART_units_millimetres, &p);
    CONTEXT_set_work_part(p);
    return p;
  }();
  return part;
}

// A registered law: a cubic from 0 to 10 with end slopes.
int CubicLaw() {
  BenchPart();
  const double v[4] = {0, 10, 2, -3};
  int error = 0;
  Vorn::MODL_law* law = MODL_law_mk_smp_pm(3, nullptr, v, &error);
  const int id = MODL_law_register(law, &error);
  MODL_law_pm_free(law);
  return id;
}

void LawEvaluation_by_id(benchmark::State& state) {
  const int id = CubicLaw();
  // Other laws registered beside it.
  std::vector<int> others;
  for (int i = 1; i < state.range(0); ++i) others.push_back(CubicLaw());
  double out[2], s = 0;
  for (auto _ : state) {
    MODL_law_ev_e(id, 1, s, out);
    benchmark::DoNotOptimize(out);
    s += 1e-6;
    if (s > 1) s = 0;
  }
  for (int o : others) MODL_law_id_free(o);
  MODL_law_id_free(id);
}
BENCHMARK(LawEvaluation_by_id)->Arg(1)->Arg(100)->Arg(10000);

// The law's B-curve in the plane (x, value), evaluated directly.
Handle(Geom2d_BSplineCurve) LawSpline(int id) {
  int status = 0;
  OZ_CURVE_struct_s* c = MODL_law_get_law_cv(id, 0, nullptr, &status);
  const auto* bc = static_cast<const BCURVE_DATA*>(c->data);
  const int n = bc->num_poles, k = bc->order;
  TColgp_Array1OfPnt2d poles(1, n);
  TColStd_Array1OfReal weights(1, n);
  for (int i = 0; i < n; ++i) {
    const double w = bc->poles[4 * i + 3];
    poles.SetValue(i + 1, gp_Pnt2d(bc->poles[4 * i] / w, bc->poles[4 * i + 1] / w));
    weights.SetValue(i + 1, w);
  }
  std::vector<double> knots;
  std::vector<int> mults;
  for (int i = 0; i < n + k; ++i) {
    if (!knots.empty() && std::fabs(bc->knots[i] - knots.back()) < 1e-12)
      ++mults.back();
    else
      knots.push_back(bc->knots[i]), mults.push_back(1);
  }
  TColStd_Array1OfReal kv(1, static_cast<int>(knots.size()));
  TColStd_Array1OfInteger mv(1, static_cast<int>(mults.size()));
  for (size_t i = 0; i < knots.size(); ++i) kv.SetValue(static_cast<int>(i) + 1, knots[i]), mv.SetValue(static_cast<int>(i) + 1, mults[i]);
  evcrvf(c);
  return new Geom2d_BSplineCurve(poles, weights, kv, mv, k - 1);
}

// The registry's damped Newton search of x(u) = target, on the spline itself.
double DirectSolve(const Handle(Geom2d_BSplineCurve)& c, double target, double u, gp_Pnt2d& p, gp_Vec2d& d) {
  c->D1(u, p, d);
  for (int step = 0; step < 20; ++step) {
    const double err = std::fabs(p.X() - target);
    if (err < 1e-7 || d.X() == 0.0) break;
    double h = (p.X() - target) / d.X();
    gp_Pnt2d tp;
    gp_Vec2d td;
    bool accepted = false;
    while (std::fabs(h) >= 1e-7) {
      c->D1(u - h, tp, td);
      if (std::fabs(tp.X() - target) <= err) {
        accepted = true;
        break;
      }
      h *= 0.8;
    }
    if (!accepted) break;
    u -= h;
    p = tp;
    d = td;
  }
  return u;
}

void LawEvaluation_direct(benchmark::State& state) {
  const int id = CubicLaw();
  const Handle(Geom2d_BSplineCurve) c = LawSpline(id);
  const double u0 = c->FirstParameter(), u1 = c->LastParameter();
  const double x0 = c->Value(u0).X(), range = c->Value(u1).X() - x0;
  double s = 0, out[2];
  for (auto _ : state) {
    gp_Pnt2d p;
    gp_Vec2d d;
    DirectSolve(c, x0 + range * s, u0 + (u1 - u0) * s, p, d);
    out[0] = p.Y();
    out[1] = std::fabs(d.X()) > 1e-10 ? d.Y() * range / d.X() : 1e10;
    benchmark::DoNotOptimize(out);
    s += 1e-6;
    if (s > 1) s = 0;
  }
  MODL_law_id_free(id);
}
BENCHMARK(LawEvaluation_direct);

// A cylinder of radius 20 mm and height 40 mm in the kernel: its side and
// top faces and the edge they share, as entities of the bench part.
struct Cylinder {
  tag_t side = 0, top = 0, edge = 0;
  Cylinder() {
    const tag_t part = BenchPart();
    const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    int body = 0;
    VX_BODY_create_solid_cyl(0.020, 0.040, &basis, &body);
    tag_t entity = 0;
    ES_create_solid_entity(part, body, 0, &entity);
    int n = 0, *faces = nullptr;
    VX_BODY_ask_faces(body, &n, &faces);
    int kside = 0, ktop = 0;
    for (int i = 0; i < n; ++i) {
      int surf = 0, cls = 0;
      logical same = true;
      VX_FACE_ask_oriented_surf(faces[i], &surf, &same);
      VX_ENTITY_ask_class(surf, &cls);
      VX_PLANE_sf_s plane{};
      if (cls != VX_CLASS_plane)
        kside = faces[i];
      else if (VX_PLANE_ask(surf, &plane) == 0 && plane.basis_set.location.z > 0.03)
        ktop = faces[i];
    }
    VX_MEMORY_free(faces);
    int* edges = nullptr;
    VX_BODY_ask_edges(body, &n, &edges);
    int kedge = 0;
    for (int i = 0; i < n && !kedge; ++i) {
      int count = 0, *of = nullptr;
      VX_EDGE_ask_faces(edges[i], &count, &of);
      if (count == 2 && (of[0] == ktop || of[1] == ktop) && (of[0] == kside || of[1] == kside)) kedge = edges[i];
      VX_MEMORY_free(of);
    }
    VX_MEMORY_free(edges);
    ES_create_solid_entity(part, static_cast<tag_t>(kside), 2, &side);
    ES_create_solid_entity(part, static_cast<tag_t>(ktop), 2, &top);
    ES_create_solid_entity(part, static_cast<tag_t>(kedge), 3, &edge);
  }
};

const Cylinder& BenchCylinder() {
  static const Cylinder c;
  return c;
}

// Chord 0.05 mm (the triangulation's tolerances are in kernel units), no
// angle or edge limits: the same request on both sides.
constexpr double kChord = 0.05e-3;

void Triangulation_first_build(benchmark::State& state) {
  const tag_t face = BenchCylinder().side;
  for (auto _ : state) {
    double tolerances[4] = {kChord, 0, 0, 0};
    bool flags[6] = {true, false, false, false, false, false};
    Vorn::ModlUtils::TIN* tin = Vorn::ModlUtils::TINFactory::Create(face, tolerances, flags);
    state.counters["triangles"] = tin->GetNumberOfFacets();
    OM_delete_object(tin);
  }
}
BENCHMARK(Triangulation_first_build)->Unit(benchmark::kMicrosecond);

void Triangulation_repeated_request(benchmark::State& state) {
  const tag_t face = BenchCylinder().side;
  double tolerances[4] = {kChord, 0, 0, 0};
  bool flags[6] = {true, false, false, false, false, false};
  Vorn::ModlUtils::TINSharedPtr* keep = Vorn::ModlUtils::TINSharedPtrFactory::Create(face, tolerances, flags);
  benchmark::DoNotOptimize(keep->GetNumberOfFacets());
  for (auto _ : state) {
    Vorn::ModlUtils::TINSharedPtr* h = Vorn::ModlUtils::TINSharedPtrFactory::Create(face, tolerances, flags);
    benchmark::DoNotOptimize(h->GetNumberOfFacets());
    OM_delete_object(h);
  }
  OM_delete_object(keep);
}
BENCHMARK(Triangulation_repeated_request)->Unit(benchmark::kMicrosecond);

// The same shared request cold: no triangulation of the face is held, so
// each request builds one (and the last handle deleted drops it).
void Triangulation_cold_request(benchmark::State& state) {
  const tag_t face = BenchCylinder().side;
  double tolerances[4] = {kChord, 0, 0, 0};
  bool flags[6] = {true, false, false, false, false, false};
  for (auto _ : state) {
    Vorn::ModlUtils::TINSharedPtr* h = Vorn::ModlUtils::TINSharedPtrFactory::Create(face, tolerances, flags);
    benchmark::DoNotOptimize(h->GetNumberOfFacets());
    OM_delete_object(h);
  }
}
BENCHMARK(Triangulation_cold_request)->Unit(benchmark::kMicrosecond);

TopoDS_Face OcctCylinderSide() {
  const TopoDS_Shape s = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 0.020, 0.040).Shape();
  for (TopExp_Explorer e(s, TopAbs_FACE); e.More(); e.Next()) {
    const TopoDS_Face f = TopoDS::Face(e.Current());
    if (BRepAdaptor_Surface(f).GetType() == GeomAbs_Cylinder) return f;
  }
  return {};
}

// Each pass meshes a fresh copy of the face, as a mesh stays with its face.
void Faceting_direct(benchmark::State& state) {
  const TopoDS_Face face = OcctCylinderSide();
  for (auto _ : state) {
    const TopoDS_Face copy = TopoDS::Face(BRepBuilderAPI_Copy(face, true, false).Shape());
    BRepMesh_IncrementalMesh mesh(copy, kChord, false, 0.5, false);
    TopLoc_Location where;
    const Handle(Poly_Triangulation) t = BRep_Tool::Triangulation(copy, where);
    state.counters["triangles"] = t.IsNull() ? 0 : t->NbTriangles();
  }
}
BENCHMARK(Faceting_direct)->Unit(benchmark::kMicrosecond);

void Continuity_100_samples(benchmark::State& state) {
  const Cylinder& c = BenchCylinder();
  for (auto _ : state) {
    Vorn::ModlUtils::SurfaceContinuity measure;
    benchmark::DoNotOptimize(measure.Execute(c.edge, c.side, c.edge, c.top, 100));
  }
}
BENCHMARK(Continuity_100_samples)->Unit(benchmark::kMicrosecond);

void Continuity_direct(benchmark::State& state) {
  const Handle(Geom_Surface) side = new Geom_CylindricalSurface(gp_Ax3(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 0.020);
  const Handle(Geom_Surface) top = new Geom_Plane(gp_Pln(gp_Pnt(0, 0, 0.040), gp_Dir(0, 0, 1)));
  for (auto _ : state) {
    double worst = 0;
    for (int i = 0; i < 100; ++i) {
      const double a = 2 * M_PI * i / 99;
      const gp_Pnt p(0.020 * std::cos(a), 0.020 * std::sin(a), 0.040);
      for (const Handle(Geom_Surface)& s : {side, top}) {
        GeomAPI_ProjectPointOnSurf project(p, s);
        double u = 0, v = 0;
        project.LowerDistanceParameters(u, v);
        gp_Pnt q;
        gp_Vec d1u, d1v, d2u, d2v, d2uv, d3u, d3v, d3uuv, d3uvv;
        s->D3(u, v, q, d1u, d1v, d2u, d2v, d2uv, d3u, d3v, d3uuv, d3uvv);
        worst = std::max(worst, q.Distance(p));
      }
    }
    benchmark::DoNotOptimize(worst);
  }
}
BENCHMARK(Continuity_direct)->Unit(benchmark::kMicrosecond);

}  // namespace
