// The washout patch surface at the end of the plane/saddle blend (the blend
// ends short of the walls' tangency at the origin) against the modelling
// library's constrained filling of the same patch's four boundaries.

#include <benchmark/benchmark.h>

#include <GeomAdaptor_Curve.hxx>
#include <GeomFill_ConstrainedFilling.hxx>
#include <GeomFill_SimpleBound.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Curve.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <memory>
#include <vector>

#include "faceblend/sheet/afb_blend_sheet.h"
#include "faceblend/sheet/afb_option_nodes.h"
#include "faceblend/sheet/afb_sheet_analyzer.h"
#include "faceblend/sheet/afb_sheet_factory.h"
#include "faceblend/washout/afb_washout_icurve.h"
#include "faceblend/washout/afb_washout_locator.h"
#include "faceblend/washout/afb_washout_patch.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "vxengine/vx.h"

namespace {

using namespace Vorn::ModlMath;

// A sheet of the bilinear (degree 1) or flat bicubic B-surface through the
// corner points (mm, z = x y / 100 or 0), in kernel lengths (a millimetre
// part's factors).
int Sheet(double x0, double x1, double y0, double y1, bool saddle) {
  std::vector<double> v;
  // Corners go in with y varying fastest, the same row order in which ToGeom reads poles back, so
  // u runs along x and v along y.
  for (double x : {x0, x1})
    for (double y : {y0, y1}) {
      v.push_back(x * pxsfac[0]);
      v.push_back(y * pxsfac[0]);
      // Since x y / 100 is linear in x and in y, four corners at degree 1 give the saddle exactly.
      // For x -50..100 and y 0..50 the corner heights are 0, -25, 0 and 50 mm, and the middle (25,
      // 25) gets their mean, 6.25 mm, as the formula does.
      v.push_back(saddle ? x * y / 100 * pxsfac[0] : 0.0);
    }
  // Double end knots clamp the sheet to its corners: 2 + 2 knots match 2 poles + degree 1 + 1.
  int mult[2] = {2, 2};
  double knots[2] = {0.0, 1.0};
  VX_BSURF_sf_s sf{1, 1, 2, 2, 3, false, v.data(), VX_BSURF_form_unset_c, 2, 2, mult, mult, knots, knots,
                   VX_knot_unset_c, VX_knot_unset_c, false, false, false, false, VX_self_int_unset_c,
                   VX_convexity_unset_c};
  int surf = 0, body = 0;
  VX_BSURF_create(&sf, &surf);
  // The box is the full knot range, so the sheet ends at x0, x1, y0 and y1.
  VX_SURF_make_sheet_body(surf, VX_UVBOX_s{{0.0, 0.0, 1.0, 1.0}}, &body);
  VX_ENTITY_delete(1, &surf);
  return body;
}

// Gives 0 for a body without faces. The bodies passed in come from Sheet, one surface each, so the
// first face stands for the whole wall.
int FirstFace(int body) {
  int n = 0, *faces = nullptr;
  VX_BODY_ask_faces(body, &n, &faces);
  const int face = n > 0 ? faces[0] : 0;
  VX_MEMORY_free(faces);
  return face;
}

// The located washout at the end of the blend nearer the tangency.
struct SaddleWashout {
  // Even slots hold the plane and odd ones the saddle; 0 and 1 are the full walls, 2 and 3 the
  // shorter ones that start at x = 40.
  int bodies[4] = {0, 0, 0, 0};
  int sheetBody = 0;
  // The factory, analyzer and locator are handed addresses of these members, so the members have
  // to stay put; the unique_ptr members and the destructor leave the struct neither copyable nor
  // movable.
  AfbWalls walls;
  AfbSectionOrientation orientation;
  AfbTangentLine line;
  AfbTrimAndSewOptions trim;
  AfbCrossSection section;
  AfbTolerance tolerance;
  AfbContinuity continuity;
  AfbOutputOptions output;
  AfbWashoutOption option;
  std::unique_ptr<IAfbBlendSheet> sheet;
  std::unique_ptr<AfbFaceBlendSheetAnalyzer> analyzer;
  AfbWashoutICurveList chains;
  std::unique_ptr<AfbWashoutLocator> locator;
  std::vector<int> faces;
  // Set only by the constructor's last statement, so each early return leaves it false.
  bool ok = false;

  SaddleWashout() {
    KI_install_error_handler();
    bodies[0] = Sheet(-50, 100, -150, 0, false);
    bodies[1] = Sheet(-50, 100, 0, 50, true);
    // The saddle leaves the shared edge y = 0 with slope x / 100, which is 0.4 at x = 40 and 0 at
    // the origin. Starting this pair at x = 40 keeps the blend short of the tangency.
    bodies[2] = Sheet(40, 100, -60, 0, false);
    bodies[3] = Sheet(40, 100, 0, 50, true);
    const double tolerances[3] = {1e-6, 0.01, 0.1};
    tolerance.SetTol(tolerances);
    line.AskLaw()->SetConstant(true, 0.005);
    continuity.SetLeftContinuity(1);
    continuity.SetRightContinuity(1);
    output.SetUDegree(3);
    output.SetVDegree(3);
    SetWalls(2, 3);
    AfbFaceBlendSheetFactory factory;
    factory.SetWalls(&walls);
    factory.SetSectionOrientation(&orientation);
    factory.SetTangentLine(&line);
    factory.SetTrimAndSewOptions(&trim);
    factory.SetCrossSection(&section);
    factory.SetTolerance(&tolerance);
    int error = -1;
    sheet.reset(factory.Create(&error));
    if (error != 0 || !sheet) return;
    sheet->GetBlendSheetFaces(faces);
    if (faces.empty()) return;
    VX_FACE_ask_body(faces[0], &sheetBody);
    analyzer = std::make_unique<AfbFaceBlendSheetAnalyzer>(&walls, &line, &trim, &tolerance, &section, &continuity,
                                                           sheet.get());
    if (analyzer->Create() != 0) return;
    // The analyzer holds the address of this same walls object, so the change to the full walls
    // has to wait until its Create has run on the short pair the blend was built on.
    SetWalls(0, 1);
    if (CreateWashoutInterCurves({FirstFace(bodies[0])}, {FirstFace(bodies[1])}, chains, 1e-6) != 0) return;
    option.SetCreateWashout(AfbWashoutOption::Found);
    locator = std::make_unique<AfbWashoutLocator>(&walls, &option, &orientation, &tolerance, &chains);
    // A zero status alone is not enough: the locator must also have produced a spine.
    ok = locator->Locate(analyzer.get(), false) == 0 && locator->GetWashoutSpine() != 0;
  }
  ~SaddleWashout() {
    if (locator) {
      // The spine is a kernel entity reached through the locator, so it is fetched and deleted
      // before the locator goes.
      int spine = locator->GetWashoutSpine();
      if (spine) VX_ENTITY_delete(1, &spine);
    }
    // Users go before what they were given: the locator before the chains and analyzer, the
    // analyzer before the sheet.
    locator.reset();
    FreeWashoutInterCurveList(chains);
    analyzer.reset();
    sheet.reset();
    if (sheetBody) VX_ENTITY_delete(1, &sheetBody);
    VX_ENTITY_delete(4, bodies);
  }
  // Faces and bodies are set from the same indices, so the two lists can't drift apart.
  void SetWalls(int left, int right) {
    walls.SetLeftWalls({FirstFace(bodies[left])});
    walls.SetRightWalls({FirstFace(bodies[right])});
    walls.SetLeftWallBodies({bodies[left]});
    walls.SetRightWallBodies({bodies[right]});
  }
  int MakeSurface() {
    // The patch object is built anew per call, so its construction is part of the timing. The
    // caller owns the returned surface and takes 0 as failure.
    AfbWashoutPatch patch(&walls, faces, &tolerance, &continuity, &output, 90);
    return patch.MakeSurface(locator.get(), false);
  }
};

// The kernel B-surface as the modelling library's.
Handle(Geom_BSplineSurface) ToGeom(int surface) {
  VX_BSURF_sf_s sf{};
  if (VX_BSURF_ask(surface, &sf) != 0) return nullptr;
  TColgp_Array2OfPnt poles(1, sf.n_u_vertices, 1, sf.n_v_vertices);
  const int dim = sf.vertex_dim;
  for (int i = 0; i < sf.n_u_vertices; ++i)
    for (int j = 0; j < sf.n_v_vertices; ++j) {
      // Poles lie row by row with v fastest. With 4 by 4 poles of dimension 3, pole (1, 2) starts
      // at 3 * (1 * 4 + 2) = 18 and goes to the 1-based slot (2, 3).
      const double* p = sf.vertex + dim * (i * sf.n_v_vertices + j);
      const double w = sf.is_rational ? p[3] : 1.0;
      poles(i + 1, j + 1) = gp_Pnt(p[0] / w, p[1] / w, p[2] / w);
    }
  TColStd_Array1OfReal uk(1, sf.n_u_knots), vk(1, sf.n_v_knots);
  TColStd_Array1OfInteger um(1, sf.n_u_knots), vm(1, sf.n_v_knots);
  // Both libraries keep distinct knots beside their multiplicities, so only the index base
  // changes.
  for (int i = 0; i < sf.n_u_knots; ++i) uk(i + 1) = sf.u_knot[i], um(i + 1) = sf.u_knot_mult[i];
  for (int i = 0; i < sf.n_v_knots; ++i) vk(i + 1) = sf.v_knot[i], vm(i + 1) = sf.v_knot_mult[i];
  Handle(Geom_BSplineSurface) s = new Geom_BSplineSurface(poles, uk, vk, um, vm, sf.u_degree, sf.v_degree);
  VX_MEMORY_free(sf.vertex);
  VX_MEMORY_free(sf.u_knot_mult);
  VX_MEMORY_free(sf.v_knot_mult);
  VX_MEMORY_free(sf.u_knot);
  VX_MEMORY_free(sf.v_knot);
  return s;
}

void BM_WashoutPatch_ours(benchmark::State& state) {
  SaddleWashout w;
  if (!w.ok) {
    state.SkipWithError("no washout located");
    return;
  }
  for (auto _ : state) {
    int surface = w.MakeSurface();
    if (surface == 0) {
      state.SkipWithError("no patch surface");
      break;
    }
    // Deleting inside the loop is timed too, but keeps surfaces from piling up in the kernel
    // session.
    VX_ENTITY_delete(1, &surface);
  }
}
BENCHMARK(BM_WashoutPatch_ours)->Unit(benchmark::kMillisecond);

// Takes its boundaries from our own patch, so both benchmarks span the same four sides. The inner
// block ends the washout and its kernel bodies before timing starts; only the converted surface
// lives on.
void BM_WashoutPatch_filling(benchmark::State& state) {
  Handle(Geom_BSplineSurface) patch;
  {
    SaddleWashout w;
    int surface = w.ok ? w.MakeSurface() : 0;
    if (surface == 0) {
      state.SkipWithError("no patch surface");
      return;
    }
    patch = ToGeom(surface);
    VX_ENTITY_delete(1, &surface);
  }
  double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
  patch->Bounds(u0, u1, v0, v1);
  // The four sides as a loop: v low, u high, v high back, u low back.
  Handle(Geom_Curve) c[4] = {patch->VIso(v0), patch->UIso(u1), patch->VIso(v1)->Reversed(),
                             patch->UIso(u0)->Reversed()};
  for (auto _ : state) {
    try {
      Handle(GeomFill_SimpleBound) b[4];
      // The bounds are rebuilt in each pass and count towards the filling's time.
      for (int k = 0; k < 4; ++k) b[k] = new GeomFill_SimpleBound(new GeomAdaptor_Curve(c[k]), 1e-6, 1e-4);
      GeomFill_ConstrainedFilling filling(8, 2);
      filling.Init(b[0], b[1], b[2], b[3]);
      benchmark::DoNotOptimize(filling.Surface());
    } catch (const Standard_Failure&) {  // the filling refused the boundaries
      state.SkipWithError("the filling failed");
      break;
    }
  }
}
BENCHMARK(BM_WashoutPatch_filling)->Unit(benchmark::kMillisecond);

}  // namespace
