// Costs of the offset-in-face engine: a closed polygon of n sides on a
// planar face offset 5 mm inward against BRepOffsetAPI_MakeOffset on the
// same wire; the seam of a cylinder offset round it along the geodesic
// against a Geom_OffsetCurve of the seam in the tangent plane whose samples
// are projected onto the cylinder (the same number of samples).

#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepOffsetAPI_MakeOffset.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Line.hxx>
#include <Geom_OffsetCurve.hxx>
#include <Geom_Plane.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pln.hxx>
#include <TopoDS_Wire.hxx>

#include <cmath>
#include <vector>

#include "curvefabvx/ocf_engine.h"
#include "foundry/memory.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_surface_lines.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kR = 0.05;  // polygon circumradius, metres
// Inset distance in metres, shared by both polygon benchmarks. It must stay below the polygon's
// inner radius, kR * cos(pi / n), which is about 0.0476 for n = 10, or no offset polygon is left.
constexpr double kD = 0.005;

// Corners run counterclockwise from (kR, 0), and the first is not repeated at the end. Callers
// close the ring themselves with (i + 1) % n.
std::vector<gp_Pnt> Polygon(int n) {
  std::vector<gp_Pnt> p;
  for (int i = 0; i < n; ++i) p.emplace_back(kR * std::cos(2 * kPi * i / n), kR * std::sin(2 * kPi * i / n), 0.0);
  return p;
}

struct PlaneScene {
  Vorn::ScratchEntities held;
  int sheet = 0, face = 0;
  std::vector<int> curves;
  explicit PlaneScene(int n) {
    // The square reaches 0.1 from the origin on each side, so a polygon of circumradius kR lies
    // wholly inside the face.
    const VX_VECTOR_s corners[4] = {{-0.1, -0.1, 0}, {0.1, -0.1, 0}, {0.1, 0.1, 0}, {-0.1, 0.1, 0}};
    const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    VX_BODY_create_sheet_planar(4, corners, &basis, &sheet);
    held.add(sheet);
    int nf = 0;
    Vorn::KernelArray<int> faces;
    VX_BODY_ask_faces(sheet, &nf, faces.out());
    face = faces[0];
    const std::vector<gp_Pnt> p = Polygon(n);
    for (int i = 0; i < n; ++i) {
      const gp_Pnt a = p[i], b = p[(i + 1) % n];
      const double len = a.Distance(b);
      // Dividing by len makes the direction a unit vector, so the interval from 0 to len below
      // ends at b. This needs distinct neighbouring corners, since n = 1 would give len = 0.
      const VX_LINE_sf_s sf{{a.X(), a.Y(), 0}, {(b.X() - a.X()) / len, (b.Y() - a.Y()) / len, 0}};
      int line = 0, piece = 0;
      VX_LINE_create(&sf, &line);
      held.add(line);
      VX_TRCURVE_create(line, VX_INTERVAL_s{0, len}, &piece);
      curves.push_back(held.add(piece));
    }
  }
};

// Gives back one result of the engine. Here n is the number of curves returned, not the number
// passed in. The loop needs both curves and faces, so the arrays themselves are freed last.
void Release(int n, int* curves, int* sources, OCF_face_array_s* faces, csf::TransitionType* transitions) {
  for (int i = 0; i < n; ++i) {
    VX_ENTITY_delete(1, &curves[i]);
    SM_free(faces[i].faces);
  }
  SM_free(curves);
  SM_free(sources);
  SM_free(faces);
  SM_free(transitions);
}

void BM_OcfPlanar_ours(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const PlaneScene scene(n);
  // The engine takes parallel arrays with one entry per input curve, so the single face is
  // repeated n times.
  const std::vector<int> faces(n, scene.face), sp(n, 0);
  for (auto _ : state) {
    int count = 0;
    int* curves = nullptr;
    int* sources = nullptr;
    OCF_face_array_s* fa = nullptr;
    csf::TransitionType* tr = nullptr;
    const int code = OCF_CreateOffsetCurvesOnFace(scene.sheet, n, scene.curves.data(), sp.data(), faces.data(), 1, kD,
                                                  0, 1, 1, 1, 1, 0, 1, 1e-6, 0.5, 1, 1, &count, &curves, &sources, &fa,
                                                  &tr, nullptr, nullptr);
    benchmark::DoNotOptimize(code);
    // Only the engine call is timed. The results still have to go in every round, or they would
    // pile up in the kernel session.
    state.PauseTiming();
    Release(count, curves, sources, fa, tr);
    state.ResumeTiming();
  }
}

void BM_OcfPlanar_occt(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<gp_Pnt> p = Polygon(n);
  BRepBuilderAPI_MakeWire wire;
  // Each edge starts where the previous one ended, which lets MakeWire join them. The last one
  // returns to p[0] and closes the wire.
  for (int i = 0; i < n; ++i) wire.Add(BRepBuilderAPI_MakeEdge(p[i], p[(i + 1) % n]).Edge());
  const TopoDS_Wire w = wire.Wire();
  for (auto _ : state) {
    // GeomAbs_Intersection extends neighbouring sides until they meet, keeping corners sharp
    // instead of rounding them with arcs.
    BRepOffsetAPI_MakeOffset mo(w, GeomAbs_Intersection, false);
    // A negative distance offsets a closed wire inward; the engine call above takes the same kD as
    // positive.
    mo.Perform(-kD);
    benchmark::DoNotOptimize(mo.Shape());
  }
}

// The argument is the number of sides. A side is about 30.9 mm long for 10 and 3.1 mm for 100, so
// in the second case it is shorter than the 5 mm offset.
BENCHMARK(BM_OcfPlanar_ours)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OcfPlanar_occt)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

struct CylinderScene {
  Vorn::ScratchEntities held;
  int sheet = 0, face = 0, seam = 0;
  explicit CylinderScene(double height) {
    const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    int body = 0;
    VX_BODY_create_solid_cyl(0.02, height, &basis, &body);
    held.add(body);
    int nf = 0;
    Vorn::KernelArray<int> faces;
    VX_BODY_ask_faces(body, &nf, faces.out());
    for (int i = 0; i < nf; ++i) {
      int surf = 0, cls = 0;
      VX_FACE_ask_surf(faces[i], &surf);
      VX_ENTITY_ask_class(surf, &cls);
      // A solid cylinder also has two planar caps; only its side wall becomes the sheet.
      if (cls != VX_CLASS_cyl) continue;
      VX_FACE_make_sheet_bodies_o_s o = VX_FACE_make_sheet_bodies_o_m;
      o.track = false;
      int nb = 0;
      Vorn::KernelArray<int> bodies;
      VX_FACE_make_sheet_bodies(1, &faces[i], &o, &nb, bodies.out(), nullptr);
      sheet = held.add(bodies[0]);
    }
    // The face is asked of the new sheet, not reused from the solid, because the engine is given
    // this sheet and a face that must belong to it.
    int n2 = 0;
    Vorn::KernelArray<int> sf;
    VX_BODY_ask_faces(sheet, &n2, sf.out());
    face = sf[0];
    const VX_LINE_sf_s line_sf{{0.02, 0, 0}, {0, 0, 1}};
    int line = 0;
    VX_LINE_create(&line_sf, &line);
    held.add(line);
    // Leaves a tenth of the height free at each end, so the seam stays clear of the circular
    // edges: 0.005 to 0.045 for a height of 0.05.
    VX_TRCURVE_create(line, VX_INTERVAL_s{0.1 * height, 0.9 * height}, &seam);
    held.add(seam);
  }
};

void BM_OcfCylinder_ours(benchmark::State& state) {
  const double height = 0.01 * static_cast<double>(state.range(0));
  const CylinderScene scene(height);
  const int sp = 0;
  for (auto _ : state) {
    int count = 0;
    int* curves = nullptr;
    int* sources = nullptr;
    OCF_face_array_s* fa = nullptr;
    csf::TransitionType* tr = nullptr;
    // An offset of 0.01 along the surface of radius 0.02 turns the seam by 0.5 radians about the
    // axis.
    const int code = OCF_CreateOffsetCurvesOnFace(scene.sheet, 1, &scene.seam, &sp, &scene.face, 1, 0.01, 0, 0, 2, 1,
                                                  1, 0, 1, 1e-6, 0.5, 1, 1, &count, &curves, &sources, &fa, &tr,
                                                  nullptr, nullptr);
    benchmark::DoNotOptimize(code);
    state.PauseTiming();
    Release(count, curves, sources, fa, tr);
    state.ResumeTiming();
  }
}

// The same number of samples as the engine takes (24 per seam and more for
// longer seams in steps of the chord limit): the offset in the tangent plane,
// each sample projected onto the cylinder.
void BM_OcfCylinder_occt(benchmark::State& state) {
  const double height = 0.01 * static_cast<double>(state.range(0));
  Handle(Geom_CylindricalSurface) cyl = new Geom_CylindricalSurface(gp_Ax3(gp::XOY()), 0.02);
  Handle(Geom_TrimmedCurve) seam =
      new Geom_TrimmedCurve(new Geom_Line(gp_Pnt(0.02, 0, 0), gp_Dir(0, 0, 1)), 0.1 * height, 0.9 * height);
  const int samples = 25;
  for (auto _ : state) {
    // The offset runs along the tangent crossed with the given direction, here z cross x, so
    // samples move to (0.02, 0.01, z). That is about 0.02236 from the axis, or 2.36 mm off the
    // cylinder.
    Handle(Geom_OffsetCurve) off = new Geom_OffsetCurve(seam, 0.01, gp_Dir(1, 0, 0));
    double sum = 0.0;
    for (int i = 0; i < samples; ++i) {
      // Dividing by samples - 1 includes both ends of the seam: 25 points, 24 equal steps.
      const double t = seam->FirstParameter() + (seam->LastParameter() - seam->FirstParameter()) * i / (samples - 1);
      GeomAPI_ProjectPointOnSurf proj(off->Value(t), cyl);
      // LowerDistance throws when the projection found no point, hence the test. The sum makes
      // every projection count towards a result that is used.
      if (proj.NbPoints() > 0) sum += proj.LowerDistance();
    }
    benchmark::DoNotOptimize(sum);
  }
}

// The argument is the height in centimetres, so the cylinders are 0.05 and 0.1 high.
BENCHMARK(BM_OcfCylinder_ours)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OcfCylinder_occt)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
