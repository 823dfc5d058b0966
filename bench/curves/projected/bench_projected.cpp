// Costs of the projected curves: a spline onto a B-spline face along a
// vector and along the face normals (sheet, imprint, fit and curve
// entities) against projecting its edge with Open CASCADE and approximating
// the result; 10,000 points onto the face against projecting them onto its
// surface; and the box prefilter of many target faces against projecting
// onto every face.

#include <benchmark/benchmark.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgo_NormalProjection.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepProj_Projection.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomConvert_ApproxCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>

#include <vector>

#include "curves/projected/cproj_imprint.h"
#include "curves/projected/cproj_plane.h"
#include "curves/projected/cproj_postprocess.h"
#include "document/es.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/references.h"
#include "foundry/containers.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "numerics/scale.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_entity.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"

namespace {

// Kernel and Open CASCADE geometry is built in metres, while the part's curves, lines and
// projected points are given in mm; 100 mm becomes 0.1.
constexpr double kMm = 0.001;
constexpr double kTolerance = 0.01;  // mm
const double kDown[3] = {0, 0, -1};

// Poles of the face (mm): a 100 mm bicubic patch with its inner poles raised 20 mm.
double SurfacePole(int iu, int iv, int k) {
  // Multiplying by 100.0 first keeps the division in floating point: indices 0 to 3 give 0, 33.3,
  // 66.7 and 100. Evenly spaced poles make x and y run linearly with the parameters.
  const double xy[2] = {100.0 * iu / 3, 100.0 * iv / 3};
  if (k < 2) return xy[k];
  // Only the inner 2 x 2 poles are raised, and the surface stays below them: in the middle they
  // weigh 0.75 * 0.75, so it peaks at 11.25 mm, not 20.
  return (iu == 1 || iu == 2) && (iv == 1 || iv == 2) ? 20.0 : 0.0;
}
// All poles have x and y between 10 and 90 and z of at least 50, so the spline lies wholly above
// the patch and its vertical projection stays inside the border.
const double kCurvePoles[4][3] = {{10, 20, 50}, {40, 80, 60}, {60, 10, 55}, {90, 70, 50}};

// A millimetre part with the B-spline sheet and the spline (a free curve).
struct Scene {
  tag_t part = 0, curve = 0;
  int sheet = 0, face = 0;
  Scene() {
    PART_create("bench", PART_units_millimetres, &part);
    CONTEXT_set_work_part(part);
    pxsfac_set_part_units(PART_units_millimetres);
    std::vector<double> v;
    // v runs fastest, giving 16 poles of three coordinates, or 48 values. OcctScene fills its
    // array from the same function, so both sides project onto the same patch.
    for (int iu = 0; iu < 4; ++iu)
      for (int iv = 0; iv < 4; ++iv)
        for (int k = 0; k < 3; ++k) v.push_back(SurfacePole(iu, iv, k) * kMm);
    // A multiplicity of 4 at both ends clamps the cubic: 4 + 4 knots match 4 poles + degree 3 + 1,
    // a single span. Both directions share these arrays.
    int mult[2] = {4, 4};
    double knots[2] = {0.0, 1.0};
    // The form holds pointers into v, mult and knots, so these locals must stay alive and
    // unchanged until the surface is created.
    VX_BSURF_sf_s sf{3, 3, 4, 4, 3, false, v.data(), VX_BSURF_form_unset_c, 2, 2, mult, mult, knots, knots,
                     VX_knot_unset_c, VX_knot_unset_c, false, false, false, false, VX_self_int_unset_c,
                     VX_convexity_unset_c};
    int surf = 0;
    VX_BSURF_create(&sf, &surf);
    VX_SURF_make_sheet_body(surf, VX_UVBOX_s{{0.0, 0.0, 1.0, 1.0}}, &sheet);
    VX_ENTITY_delete(1, &surf);
    int n = 0, *faces = nullptr;
    VX_BODY_ask_faces(sheet, &n, &faces);
    // The patch gives one face; 0 stays as the mark for none.
    face = n > 0 ? faces[0] : 0;
    VX_MEMORY_free(faces);
    // Eight knots (four poles plus order 4) and four poles of x, y, z and weight. The knots come
    // out as 0 0 0 0 1 1 1 1.
    auto* k = static_cast<double*>(SM_alloc(sizeof(double) * 8));
    auto* h = static_cast<double*>(SM_alloc(sizeof(double) * 16));
    for (int i = 0; i < 8; ++i) k[i] = i < 4 ? 0.0 : 1.0;
    for (int i = 0; i < 4; ++i) {
      for (int c = 0; c < 3; ++c) h[4 * i + c] = kCurvePoles[i][c];
      // With every weight 1 the curve is not rational, so weighted and plain coordinates are the
      // same. These poles stay in mm, unlike those of the sheet.
      h[4 * i + 3] = 1.0;
    }
    const Vorn::BCurveData data(BCEV_from_nurb(4, 4, k, h));
    curve = BC_generate_eid(nullptr, data.get(), 0);
  }
  // Runs after the benchmark loop has ended, so none of this is timed.
  ~Scene() {
    EVM_free_wb_curve(&curve);
    VX_ENTITY_delete(1, &sheet);
    UPDATE_do_delete_no_update();
  }
};

// Deletes the curves of the set, out of the timing.
void Discard(Vorn::OM::Set* set, benchmark::State& state, int count) {
  // Must be called inside the benchmark loop with the timer running, since it pauses here and
  // resumes at the end. The counter is overwritten each round and reports the last one.
  state.PauseTiming();
  state.counters["curves"] = count;
  int n = 0;
  tag_t* tags = nullptr;
  // The tags are read out before the set is deleted below; the array is a separate allocation with
  // its own free.
  OM_flatten_tag_set(set, &n, &tags);
  // The face projections make spline entities of the work part.
  for (int i = 0; i < n; ++i) UPDATE_log_entity_to_delete(tags[i]);
  SM_free(tags);
  OM_delete_object(set);
  // The loop above only logs the curves; this call carries the deletions out together, so curves
  // don't pile up in the part from round to round.
  UPDATE_do_delete_no_update();
  state.ResumeTiming();
}

// The same geometry for the baselines, in metres.
struct OcctScene {
  TopoDS_Face face;
  TopoDS_Edge edge;
  Handle(Geom_BSplineSurface) surface;
  OcctScene() {
    TColgp_Array2OfPnt poles(1, 4, 1, 4);
    // Open CASCADE arrays are built here with bounds starting at 1, hence the shift of each index
    // by one.
    for (int iu = 0; iu < 4; ++iu)
      for (int iv = 0; iv < 4; ++iv)
        poles(iu + 1, iv + 1) =
            gp_Pnt(SurfacePole(iu, iv, 0) * kMm, SurfacePole(iu, iv, 1) * kMm, SurfacePole(iu, iv, 2) * kMm);
    TColStd_Array1OfReal knots(1, 2);
    knots(1) = 0;
    knots(2) = 1;
    TColStd_Array1OfInteger mult(1, 2);
    mult(1) = mult(2) = 4;
    surface = new Geom_BSplineSurface(poles, knots, knots, mult, mult, 3, 3);
    face = BRepBuilderAPI_MakeFace(surface, 1e-7).Face();
    TColgp_Array1OfPnt cp(1, 4);
    for (int i = 0; i < 4; ++i) cp(i + 1) = gp_Pnt(kCurvePoles[i][0] * kMm, kCurvePoles[i][1] * kMm, kCurvePoles[i][2] * kMm);
    // The knots and multiplicities of the surface serve again, as the curve is also a clamped
    // cubic with four poles.
    Handle(Geom_BSplineCurve) c = new Geom_BSplineCurve(cp, knots, mult, 3);
    edge = BRepBuilderAPI_MakeEdge(c).Edge();
  }
};

// Every edge of the shape approximated as a B-spline within the tolerance.
int Approximate(const TopoDS_Shape& shape) {
  int n = 0;
  for (TopExp_Explorer e(shape, TopAbs_EDGE); e.More(); e.Next()) {
    Handle(Adaptor3d_Curve) adaptor = new BRepAdaptor_Curve(TopoDS::Edge(e.Current()));
    // The tolerance is 1e-5 m, with at most 14 segments of degree up to 16.
    GeomConvert_ApproxCurve approx(adaptor, kTolerance * kMm, GeomAbs_C2, 14, 16);
    if (approx.HasResult()) benchmark::DoNotOptimize(approx.Curve().get());
    // Counts every edge, also one whose approximation gave no result, so the counter tells how
    // many edges were projected, not how many were fitted.
    ++n;
  }
  return n;
}

void VectorOntoBsplineFace_cproj(benchmark::State& state) {
  Scene s;
  for (auto _ : state) {
    // Each round fills a new set, whose creation is timed; Discard removes it and its curves
    // untimed.
    Vorn::OM::Set* set = OM_create_tag_set();
    int count = 0;
    CPROJ_vector_face_new(s.curve, s.face, kDown, kTolerance * kMm, set, &count, false);
    Discard(set, state, count);
  }
}

void VectorOntoBsplineFace_occt(benchmark::State& state) {
  const OcctScene s;
  const gp_Dir down(0, 0, -1);
  for (auto _ : state) {
    // Letting the addresses escape keeps the compiler from treating the inputs as known constants
    // and moving work out of the loop.
    benchmark::DoNotOptimize(&s.edge);
    benchmark::DoNotOptimize(&s.face);
    BRepProj_Projection projection(s.edge, s.face, down);
    // The approximation belongs in the timing, because the other side also delivers fitted curves.
    // A failed projection shows as 0 curves.
    state.counters["curves"] = projection.IsDone() ? Approximate(projection.Shape()) : 0;
  }
}

void NormalOntoBsplineFace_cproj(benchmark::State& state) {
  Scene s;
  for (auto _ : state) {
    Vorn::OM::Set* set = OM_create_tag_set();
    int count = 0;
    CPROJ_normal_face(s.curve, s.face, kTolerance * kMm, set, &count);
    Discard(set, state, count);
  }
}

void NormalOntoBsplineFace_occt(benchmark::State& state) {
  const OcctScene s;
  for (auto _ : state) {
    benchmark::DoNotOptimize(&s.edge);
    benchmark::DoNotOptimize(&s.face);
    BRepAlgo_NormalProjection projection(s.face);
    projection.Add(s.edge);
    // The parameters must be set before Build, which uses them. The second tolerance applies in
    // the parameter space of the face.
    projection.SetParams(kTolerance * kMm, 1e-3, GeomAbs_C2, 14, 16);
    projection.Build();
    state.counters["curves"] = projection.IsDone() ? Approximate(projection.Projection()) : 0;
  }
}

// 100 x 100 points (mm) 30 mm over the face.
std::vector<double> Grid() {
  std::vector<double> p;
  for (int i = 0; i < 100; ++i)
    for (int j = 0; j < 100; ++j) {
      // Points sit at 0.5, 1.5 up to 99.5, clear of the border, and 30 mm is above the highest
      // pole. The flat array holds 30,000 values, read in steps of three.
      p.push_back(0.5 + i);
      p.push_back(0.5 + j);
      p.push_back(30.0);
    }
  return p;
}

void PointsOntoFace_cproj(benchmark::State& state) {
  Scene s;
  const std::vector<double> grid = Grid();
  for (auto _ : state) {
    int found = 0;
    for (size_t i = 0; i < grid.size(); i += 3) {
      double p[3] = {grid[i], grid[i + 1], grid[i + 2]}, out[3];
      int flag = 0;
      CPROJ_point_normal_face(p, s.face, out, &flag);
      // Sums the flags, so the counter is a number of points as long as a hit sets the flag to 1.
      found += flag;
      benchmark::DoNotOptimize(out);
    }
    state.counters["points"] = found;
  }
}

void PointsOntoFace_occt(benchmark::State& state) {
  const OcctScene s;
  const std::vector<double> grid = Grid();
  for (auto _ : state) {
    benchmark::DoNotOptimize(grid.data());
    benchmark::DoNotOptimize(s.surface.get());
    int found = 0;
    for (size_t i = 0; i < grid.size(); i += 3) {
      // Projects onto the untrimmed surface, which here covers the same area as the face. The
      // projector is built anew for each point, so its setup is part of the cost.
      GeomAPI_ProjectPointOnSurf proj(gp_Pnt(grid[i] * kMm, grid[i + 1] * kMm, grid[i + 2] * kMm), s.surface);
      // NearestPoint throws when there is no solution, so the count is tested first.
      if (proj.NbPoints() > 0) {
        ++found;
        benchmark::DoNotOptimize(proj.NearestPoint());
      }
    }
    state.counters["points"] = found;
  }
}

// N target faces (face references): 10 mm cubes every 20 mm along x, a
// line over the first.
struct Targets {
  tag_t part = 0, line = 0;
  std::vector<int> blocks;
  // frefs and faces run in parallel: entry i of both is the same face, which BoxPrefilter_cproj
  // relies on.
  std::vector<tag_t> frefs;
  std::vector<int> faces;
  explicit Targets(int n) {
    PART_create("bench_targets", PART_units_millimetres, &part);
    CONTEXT_set_work_part(part);
    pxsfac_set_part_units(PART_units_millimetres);
    // Adds cubes until there are n faces, the last one perhaps used in part: 11 faces take two
    // cubes, six from the first and five from the second.
    for (int b = 0; static_cast<int>(frefs.size()) < n; ++b) {
      const VX_AXIS2_sf_s at{{0.02 * b, 0, 0}, {0, 0, 1}, {1, 0, 0}};
      int block = 0;
      VX_BODY_create_solid_block(0.01, 0.01, 0.01, &at, &block);
      blocks.push_back(block);
      int k = 0, *fs = nullptr;
      VX_BODY_ask_faces(block, &k, &fs);
      for (int i = 0; i < k && static_cast<int>(frefs.size()) < n; ++i) {
        frefs.push_back(OM_ask_object_tag(FREF_ask_fref_of_face(fs[i])));
        faces.push_back(fs[i]);
      }
      VX_MEMORY_free(fs);
    }
    // In mm, unlike the blocks: x runs from 2 to 8 while the cubes repeat every 20, so only the
    // first lies under the line.
    const double ends[6] = {2, 2, 30, 8, 8, 30};
    ES_create_line_in_part(part, ends, &line);
  }
  ~Targets() {
    for (int b : blocks) VX_ENTITY_delete(1, &b);
    UPDATE_log_entity_to_delete(line);
    UPDATE_do_delete_no_update();
  }
};

void BoxPrefilter_cproj(benchmark::State& state) {
  Targets t(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Built anew each round, so the cost of the filter counts against the projections it saves.
    CPROJ_tag_set reached;
    CPROJ_find_frefs_using_bbox(1, &t.line, static_cast<int>(t.frefs.size()), t.frefs.data(), kDown, reached);
    Vorn::OM::Set* set = OM_create_tag_set();
    int total = 0;
    for (size_t i = 0; i < t.frefs.size(); ++i) {
      if (CPROJ_can_bypass_fref(reached, t.frefs[i])) continue;
      // Starts at zero for each face, so that total adds up this face's curves alone.
      int count = 0;
      CPROJ_vector_face_new(t.line, t.faces[i], kDown, kTolerance * kMm, set, &count, false);
      total += count;
    }
    Discard(set, state, total);
  }
}

void BoxPrefilter_all(benchmark::State& state) {
  Targets t(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Vorn::OM::Set* set = OM_create_tag_set();
    int total = 0;
    // The same projections without the filter; equal curve counters on both sides show that the
    // filter dropped no face the line reaches.
    for (int face : t.faces) {
      int count = 0;
      CPROJ_vector_face_new(t.line, face, kDown, kTolerance * kMm, set, &count, false);
      total += count;
    }
    Discard(set, state, total);
  }
}

}  // namespace

BENCHMARK(VectorOntoBsplineFace_cproj)->Unit(benchmark::kMillisecond);
BENCHMARK(VectorOntoBsplineFace_occt)->Unit(benchmark::kMillisecond);
BENCHMARK(NormalOntoBsplineFace_cproj)->Unit(benchmark::kMillisecond);
BENCHMARK(NormalOntoBsplineFace_occt)->Unit(benchmark::kMillisecond);
BENCHMARK(PointsOntoFace_cproj)->Unit(benchmark::kMillisecond);
BENCHMARK(PointsOntoFace_occt)->Unit(benchmark::kMillisecond);
BENCHMARK(BoxPrefilter_cproj)->Arg(11)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BoxPrefilter_all)->Arg(11)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
// Defines main, so no other source linked into this program may define it too.
BENCHMARK_MAIN();
