// Cost of a sketch intersection curve's update: the plane of the sketch moved
// between x = 50 and x = 70 through the 100 x 60 x 40 mm block's four side
// faces, the loop followed and its four curve tags kept, against the
// modelling library's section of the same four faces by the same plane; and
// of following the loop over a whole path (eleven planes normal to a line
// along the block) against the eleven bare sections; and the matching of a
// loop of n curves to the previous loop of n (n = 10, 100, 1000).

#include <benchmark/benchmark.h>

#include <BRepAlgoAPI_Section.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <vector>

#include "datums/datum_fixed.h"
#include "datums/datum_methods.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/part.h"
#include "drafter/sketches.h"
#include "featurebase/feature_record.h"
#include "document/update.h"
#include "shapes/curve_entities.h"
#include "vorn/Sketch/IntersectionCurveServices.h"
#include "featurebase/references.h"
#include "featurebase/track_label.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "sketch/sketch_intersection_curve.h"
#include "vorn/Sketch/IntersectionCurveParms.h"
#include "railplane/evaluators.h"
#include "railplane/quilt_mapping.h"
#include "railplane/quilt_plane.h"
#include "vorn/PDATUM_csys_evaluator.h"
#include "vxengine/vx.h"
#include "vxplus/quilt.h"

namespace {

// The part, its block, a sketch on x = 50 and the intersection curve of the
// four side faces, made once.
struct Scene {
  tag_t part = 0;
  Vorn::FEATURE_RECORD* record = nullptr;
  Vorn::Sketch::IntersectionCurveParms* parms = nullptr;
  Vorn::FACE_REFERENCE* planes[2] = {nullptr, nullptr};
  std::vector<int> sides;  // kernel faces
  // The constructor runs in dependency order: the class methods are initialised before any record
  // is created, and the part exists before the block, sketch and planes that are placed in it. It
  // ends with a first CreateBody, so the benchmarks find a finished loop.
  Scene() {
    DATUM_init_method();
    ABS_DPLANE_init_method();
    Sketch_IntersectionCurve_init_method();
    PART_create("bench sketches", PART_units_millimetres, &part);
    CONTEXT_set_work_part(part);
    // This has to come before the first use of pxsfac[0], which turns part millimetres into the
    // kernel's metres: 100 * pxsfac[0] is 0.1, the length the library's box below is given
    // directly.
    pxsfac_set_part_units(PART_units_millimetres);
    const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    int block = 0;
    VX_BODY_create_solid_block(100 * pxsfac[0], 60 * pxsfac[0], 40 * pxsfac[0], &basis, &block);
    tag_t body = 0;
    ES_create_solid_entity(part, static_cast<tag_t>(block), RM_solid_body, &body);
    // Three unit vectors in a row: the in-plane axes along y and z, then the normal along x. The
    // same nine numbers orient the sketch and both datum planes, so they stay parallel.
    const double rows[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
    SKET_activate_sketch(OM_ask_object_tag(Vorn::SKETCH_new_sketchFactory::Sketch(part, "SKETCH_000", rows)));
    CM_create_frec(Vorn::Sketch::IntersectionCurveParms::ThisClassId, &record);
    parms = static_cast<Vorn::Sketch::IntersectionCurveParms*>(FREC_ask_parms(record));
    parms->SetDistTolerance(0.01);
    parms->SetAngTolerance(0.5);
    Vorn::SC_collector* faces = Vorn::SC_collectorFactory::object(part);
    int n = 0;
    int* all = nullptr;
    VX_BODY_ask_faces(block, &n, &all);
    for (int i = 0; i < n; ++i) {
      VX_BOX_s box{};
      VX_TOPOL_find_box(all[i], &box);
      // A face is kept when its box spans the whole length in x, from 0 to 100 mm. The two end
      // faces are flat in x (0 to 0, or 100 to 100) and fail one of the tests, which leaves the
      // four faces that a plane of constant x cuts.
      if (std::fabs(box.coord[0]) < 1e-9 && std::fabs(box.coord[3] - 100 * pxsfac[0]) < 1e-9) {  // the side faces
        // The collector takes the tag of a face reference, while the raw kernel face goes into
        // sides, from which Path later builds its quilt.
        SC_collector_add_input(faces, OM_ask_object_tag(FREF_ask_fref_of_face(all[i])));
        sides.push_back(all[i]);
      }
    }
    VX_MEMORY_free(all);
    parms->SetFaceCollector(faces);
    for (int k = 0; k < 2; ++k) {
      // k = 0 puts the plane at x = 50 and k = 1 at x = 70, in part units, so no pxsfac here.
      const double at[3] = {50.0 + 20.0 * k, 0, 0};
      Vorn::FEATURE_RECORD* plane = nullptr;
      ABS_DPLANE_create_frec(at, rows, &plane);
      planes[k] = FREF_create_dplane_fref(plane);
    }
    parms->SetPlacementFace(planes[0]);
    int created = 0;
    parms->CreateBody(2, &created);
  }
};

Scene& TheScene() {
  // Built on the first call and shared by the benchmarks that use it. The placement face set by
  // one run therefore stays in place for the next.
  static Scene s;
  return s;
}

void IntersectionCurveUpdate_ours(benchmark::State& state) {
  Scene& s = TheScene();
  int k = 0, created = 0;
  tag_t* curves = nullptr;
  const int n = Sketch_IntersectionCurve_ask_curves_of_frec(s.record, &curves);
  // Only the count matters here, so the array is released at once.
  SM_free(curves);
  // One curve per side face is expected. Skipping before the loop starts means that no iteration
  // is timed.
  if (n != 4) state.SkipWithError("the first section made no loop of four curves");
  for (auto _ : state) {
    // k runs 1, 0, 1, and so on, so successive iterations section at x = 70, 50, 70 and each has a
    // moved plane to follow.
    k = 1 - k;
    s.parms->SetPlacementFace(s.planes[k]);
    if (s.parms->CreateBody(2, &created) != 0) state.SkipWithError("an update failed");
  }
}
BENCHMARK(IntersectionCurveUpdate_ours)->Unit(benchmark::kMicrosecond);

void IntersectionCurveUpdate_section(benchmark::State& state) {
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(0.1, 0.06, 0.04).Shape();
  TopoDS_Compound sides;
  BRep_Builder builder;
  builder.MakeCompound(sides);
  for (TopExp_Explorer e(box, TopAbs_FACE); e.More(); e.Next()) {
    const TopoDS_Face& f = TopoDS::Face(e.Current());
    const BRepAdaptor_Surface surface(f);  // the faces the plane x = constant cuts
    // The normals of the end faces have an x component of 1 or -1 and those of the other four have
    // 0, so 0.5 separates them clearly. Plane() is valid because a box has only planar faces.
    if (std::fabs(surface.Plane().Axis().Direction().X()) < 0.5) builder.Add(sides, f);
  }
  int k = 0;
  for (auto _ : state) {
    k = 1 - k;
    // Lengths are in metres: k = 1 gives 0.05 + 0.02 = 0.07, the 70 mm plane of the other
    // benchmark. The constructor performs the section itself, so Shape() only reads the result.
    BRepAlgoAPI_Section section(sides, gp_Pln(gp_Pnt(0.05 + 0.02 * k, 0, 0), gp_Dir(1, 0, 0)));
    benchmark::DoNotOptimize(section.Shape());
  }
}
BENCHMARK(IntersectionCurveUpdate_section)->Unit(benchmark::kMicrosecond);

// The block's four side faces as a quilt, and the planes normal to the line
// (5, 0, 40) to (95, 0, 40).
struct Path {
  Scene& scene;
  Vorn::VXPlus::Quilt* quilt = nullptr;
  Vorn::PDATUM_csys_evaluator* evaluator = nullptr;
  const Vorn::PGS::IPlaneEvaluator* planes = nullptr;
  explicit Path(Scene& s) : scene(s) {
    quilt = Vorn::VXPlus::QuiltFactory::CreateFromFaces(static_cast<int>(s.sides.size()), s.sides.data());
    // The ends are 5 mm inside the block's end faces, so planes between them cut the four side
    // faces and never coincide with an end.
    const double ends[6] = {5, 0, 40, 95, 0, 40};
    tag_t line = 0;
    ES_create_line_in_part(s.part, ends, &line);
    Vorn::SC_section* section = Vorn::SC_sectionFactory::object(s.part, 0.0095, 0.01, 0.5);
    SC_section_add_input(section, line);
    evaluator = Vorn::PDATUM_csys_evaluatorFactory::normal_to_path(section);
    void *p = nullptr, *cse = nullptr;
    evaluator->get_cache(&p, &cse);
    // The cache hands out an untyped pointer, so the compiler cannot check this cast; it must
    // match the type the evaluator stored.
    planes = static_cast<const Vorn::PGS::IPlaneEvaluator*>(p);
  }
  PLN3_s PlaneAt(double t) const {
    const csf::Plane plane = planes->Evaluate(t);
    PLN3_s out{};
    plane.Origin().CopyTo(out.origin);
    plane.Normal().CopyTo(out.normal);
    return out;
  }
};

Path& ThePath() {
  // Calling TheScene() here guarantees that the part and its faces exist before the path is built,
  // and that the scene outlives the reference to it.
  static Path path(TheScene());
  return path;
}

void FollowAlongThePath_ours(benchmark::State& state) {
  Path& path = ThePath();
  if (!path.planes) state.SkipWithError("no planes along the path");
  // The loop at the start of the path, as the previous update left it.
  Vorn::PGS::QuiltPlaneIntersect* start = Vorn::PGS::QuiltPlaneIntersectFactory::CreateFromQuilt(path.quilt);
  start->SetDistTolerance(0.01 * pxsfac[0]);
  PLN3_s first = path.PlaneAt(0.0);
  // Dividing by pxsfac[0] turns metres back into part millimetres for IntersectPlane: 0.005
  // becomes 5. The normal is a direction and needs no scaling. The mapping below is given the
  // plane undivided.
  for (double& c : first.origin) c /= pxsfac[0];
  start->IntersectPlane(first);
  if (start->LoopCount() != 1) state.SkipWithError("no loop at the start of the path");
  for (auto _ : state) {
    // A new mapping per iteration keeps a run from reusing sections found by the one before. Each
    // one starts from the loop held by start, which must therefore live until the timing loop
    // ends.
    Vorn::PGS::RobustQuiltMapping mapping(
        path.quilt, nullptr, new Vorn::PGS::AILoopsData(start->GetLoop(0), 0.0, path.PlaneAt(0.0), false), path.planes,
        true);
    mapping.SetDistTolerance(0.01 * pxsfac[0]);
    Vorn::VXPlus::Loop* loop = nullptr;
    // Eleven sections are required so that the work compares with the eleven bare sections of the
    // next benchmark.
    if (mapping.GetAILoopAt(1.0, loop) != 0 || mapping.SectionCount() != 11) state.SkipWithError("the loop was lost");
    delete loop;
  }
  OM_delete_object(start);
}
BENCHMARK(FollowAlongThePath_ours)->Unit(benchmark::kMillisecond);

void FollowAlongThePath_sections(benchmark::State& state) {
  Path& path = ThePath();
  Vorn::PGS::QuiltPlaneIntersect* x = Vorn::PGS::QuiltPlaneIntersectFactory::CreateFromQuilt(path.quilt);
  x->SetDistTolerance(0.01 * pxsfac[0]);
  for (auto _ : state) {
    // The bound is inclusive: i = 0 to 10 gives t = 0, 0.1, up to 1.0, which is eleven planes.
    // Evaluating each plane is part of the measured time.
    for (int i = 0; i <= 10; ++i) {
      PLN3_s plane = path.PlaneAt(0.1 * i);
      for (double& c : plane.origin) c /= pxsfac[0];
      x->IntersectPlane(plane);
      benchmark::DoNotOptimize(x->LoopCount());
    }
  }
  OM_delete_object(x);
}
BENCHMARK(FollowAlongThePath_sections)->Unit(benchmark::kMillisecond);

// The closed n-gon of lines about (50, 30, 20) in the plane x = 50, turned
// by the angle.
std::vector<tag_t> Polygon(tag_t part, int n, double turn) {
  std::vector<tag_t> lines;
  for (int i = 0; i < n; ++i) {
    const double a0 = turn + 2 * M_PI * i / n, a1 = turn + 2 * M_PI * (i + 1) / n;
    const double ends[6] = {50, 30 + 20 * std::cos(a0), 20 + 20 * std::sin(a0),
                            50, 30 + 20 * std::cos(a1), 20 + 20 * std::sin(a1)};
    lines.push_back(LINE__create(part, 0, ends));
  }
  return lines;
}

void MatchLoop(benchmark::State& state) {
  Scene& s = TheScene();
  const int n = static_cast<int>(state.range(0));
  // A record of its own keeps the track table of the shared scene's curve untouched; only the face
  // collector and the plane are borrowed.
  Vorn::FEATURE_RECORD* record = nullptr;
  CM_create_frec(Vorn::Sketch::IntersectionCurveParms::ThisClassId, &record);
  auto* parms = static_cast<Vorn::Sketch::IntersectionCurveParms*>(FREC_ask_parms(record));
  parms->SetDistTolerance(0.01);
  parms->SetAngTolerance(0.5);
  parms->SetFaceCollector(s.parms->GetFaceCollector());
  parms->SetPlacementFace(s.planes[0]);
  Vorn::Sketch::IntersectionCurveServices* services = Vorn::Sketch::IntersectionCurveServicesFactory::Create(record);
  std::vector<tag_t> old = Polygon(s.part, n, 0.0);
  // The unturned polygon becomes the previous loop that every iteration is matched against.
  parms->set_curve_track_label_table(services->CreateTrackTables(n, old.data(), nullptr, false, false));
  for (auto _ : state) {
    state.PauseTiming();
    // The turn shrinks with n as the sides do: a side spans 2 pi / n, so 0.1 / n is about 1.6
    // percent of it at every size, and each new line stays close to its old counterpart.
    std::vector<tag_t> fresh = Polygon(s.part, n, 0.1 / n);
    // Building the new tracks is set-up and stays outside the timing; MatchTracks alone is
    // measured.
    services->CreateTrackTables(n, fresh.data(), nullptr, true, false);
    state.ResumeTiming();
    int nAdd = 0, nDrop = 0;
    tag_t *add = nullptr, *drop = nullptr;
    services->MatchTracks(&nAdd, &add, &nDrop, &drop);
    state.PauseTiming();
    SM_free(add);
    SM_free(drop);
    // The new lines are deleted in each iteration so that the part does not grow with the
    // iteration count.
    for (tag_t c : fresh) UPDATE_log_entity_to_delete(c);
    UPDATE_do_delete_no_update();
    state.ResumeTiming();
  }
  // The services object was created on the record, so it goes first.
  OM_delete_object(services);
  CM_delete_frec(record);
  UPDATE_do_delete_no_update();
}
// Tenfold steps show how the matching grows: about ten times the time per step means linear, about
// a hundred times means quadratic.
BENCHMARK(MatchLoop)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
