// The update of the block's top-front sheet blend of radius 5 stored at
// version 89 (the first-generation pipeline) against the same record at
// version 90 and against the modelling library's fillet of the edge; the
// older loft of that blend's one accelerated surface against a bare loft of
// quarter circles; the update's growth with the procedure faces.

#include <benchmark/benchmark.h>

#include <BRepFilletAPI_MakeFillet.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GeomConvert.hxx>
#include <GeomFill_AppSurf.hxx>
#include <GeomFill_Line.hxx>
#include <GeomFill_SectionGenerator.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <cmath>
#include <map>
#include <vector>

#include "docshape/section.h"
#include "document/part.h"
#include "faceblend/afb_feature_data.h"
#include "faceblend/bench_blend_feature.h"
#include "faceblend/legacy/afb_accelerated_surface.h"
#include "faceblend/legacy/afb_procedure_face.h"
#include "faceblend/legacy/afb_segment.h"
#include "reckon/bsurface_ops.h"
#include "featurebase/references.h"
#include "featurebase/track_label.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "vxengine/vx.h"
#include "vxengine/vx_offset_in_face.h"

namespace {

// Set up once, on the first call, and shared by the benchmarks below that build a feature record.
// The millimetre units are what make the record's radius 5 mean 0.005 in the kernel.
tag_t LegacyPart() {
  static const tag_t part = [] {
    KI_install_error_handler();
    tag_t p = 0;
    PART_create("bench older face blend", PART_units_millimetres, &p);
    CONTEXT_set_work_part(p);
    pxsfac_set_part_units(PART_units_millimetres);
    Vorn::ModlFeature::AFBParms::InitMethod();
    return p;
  }();
  return part;
}

// The block's face whose plane is at the coordinate along the axis.
int PlaneFace(int body, int axis, double at) {
  int n = 0, found = 0;
  int* faces = nullptr;
  VX_BODY_ask_faces(body, &n, &faces);
  // The search ends at the first match; when no face matches, the result is 0.
  for (int i = 0; i < n && !found; ++i) {
    int surf = 0;
    VX_PLANE_sf_s plane{};
    if (VX_FACE_ask_surf(faces[i], &surf) != 0 || VX_PLANE_ask(surf, &plane) != 0) continue;
    // Treats the x, y and z members as an array, so axis 0, 1 or 2 picks the component.
    const double* normal = &plane.basis_set.axis.x;
    const double* origin = &plane.basis_set.location.x;
    // The normal may point either way along the axis. For axis 2 at 0.04 both top and bottom pass
    // the first test, and the second rejects the bottom, whose origin has z = 0.
    if (std::fabs(std::fabs(normal[axis]) - 1) < 1e-9 && std::fabs(origin[axis] - at) < 1e-9) found = faces[i];
  }
  VX_MEMORY_free(faces);
  return found;
}

tag_t Collector(int face) {
  Vorn::SC_collector* c = SC_collectorFactory_object(LegacyPart());
  const tag_t input = FREF_ask_fref_of_face(face)->GetTag();
  SC_collector_set_inputs(c, 1, &input);
  return c->GetTag();
}

// The sheet blend's update at the version (block and record made outside
// the timing; the sheet deleted with them).
void SheetUpdate(benchmark::State& state, unsigned char version) {
  LegacyPart();
  for (auto _ : state) {
    state.PauseTiming();
    const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    int body = 0;
    VX_BODY_create_solid_block(0.1, 0.06, 0.04, &basis, &body);
    // Axis 2 at 0.04 is the top and axis 1 at 0 is the front, in the order in which the two walls
    // are passed.
    BenchBlendFeature blend =
        NewRadiusFiveBlend(LegacyPart(), Collector(PlaneFace(body, 2, 0.04)), Collector(PlaneFace(body, 1, 0)));
    // These settings replace what NewRadiusFiveBlend chose, so they have to come before
    // ApplyFeature. With sewing off the blend is a sheet of its own, and the cleanup has to delete
    // it apart from the block.
    blend.parms->SetSewAllFaces(false);
    blend.parms->SetTrimBlendOption(0);
    // The version is the one thing that differs between the two benchmarks calling this, so a gap
    // in their times comes from the path it selects.
    blend.parms->SetAlgorithmVersion(version);
    // A stored record's tolerances: 0.01 mm and half a degree.
    blend.parms->SetG0Tolerance(0.01);
    blend.parms->SetG1Tolerance(0.5);
    state.ResumeTiming();
    // The code is kept and tested after the timer has stopped, so the timed part is the update
    // alone.
    const int code = blend.parms->ApplyFeature(blend.record, 1, 0, 0, nullptr);
    state.PauseTiming();
    if (code != 0) {
      state.SkipWithError("the update failed");
      break;
    }
    int sheet = 0;
    Vorn::TRACK_label_table* faces = blend.parms->GetFaceTrackLabelTable();
    // The sheet is reached through the first face in the label table. This is done before the
    // record is deleted, because the table is reached through the record's parameters. With no
    // table or an empty one, sheet stays 0 and its deletion is skipped.
    if (faces && faces->Count() > 0) VX_FACE_ask_body(faces->Target(0)->OutputKernelEntity(), &sheet);
    CM_delete_frec(blend.record);
    if (sheet) VX_ENTITY_delete(1, &sheet);
    VX_ENTITY_delete(1, &body);
    state.ResumeTiming();
  }
}

void BM_LegacyBlendUpdate_v89(benchmark::State& state) { SheetUpdate(state, 89); }
BENCHMARK(BM_LegacyBlendUpdate_v89)->Unit(benchmark::kMillisecond);

void BM_LegacyBlendUpdate_v90(benchmark::State& state) { SheetUpdate(state, 90); }
BENCHMARK(BM_LegacyBlendUpdate_v90)->Unit(benchmark::kMillisecond);

// Works in millimetre numbers, with the box and its edge prepared once, so the loop times the
// fillet alone.
void BM_LegacyBlendUpdate_fillet(benchmark::State& state) {
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(100, 60, 40).Shape();
  TopoDS_Edge edge;
  for (TopExp_Explorer e(box, TopAbs_EDGE); e.More() && edge.IsNull(); e.Next()) {
    Standard_Real f = 0, l = 0;
    const gp_Pnt m = BRep_Tool::Curve(TopoDS::Edge(e.Current()), f, l)->Value(0.5 * (f + l));
    // Of the box's twelve edges only the top front one has its middle at y = 0 and z = 40: it is
    // (50, 0, 40), while the bottom front one is (50, 0, 0).
    if (std::fabs(m.Y()) < 1e-9 && std::fabs(m.Z() - 40) < 1e-9) edge = TopoDS::Edge(e.Current());
  }
  for (auto _ : state) {
    BRepFilletAPI_MakeFillet fillet(box);
    fillet.Add(5, edge);
    fillet.Build();
    benchmark::DoNotOptimize(fillet.Shape());
  }
}
BENCHMARK(BM_LegacyBlendUpdate_fillet)->Unit(benchmark::kMillisecond);

// The older loft of the version-89 blend's one accelerated surface (the
// procedure face and its segment made outside the timing): circular sections
// across the procedure face, their wall contacts, the loft's refinement.
void BM_LegacyAcceleratedSurface_ours(benchmark::State& state) {
  using namespace Vorn::ModlSurface;
  LegacyPart();
  const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  int body = 0;
  VX_BODY_create_solid_block(0.1, 0.06, 0.04, &basis, &body);
  BenchBlendFeature blend =
      NewRadiusFiveBlend(LegacyPart(), Collector(PlaneFace(body, 2, 0.04)), Collector(PlaneFace(body, 1, 0)));
  blend.parms->SetSewAllFaces(false);
  // The option is 3 here, where the timed updates above set 0.
  blend.parms->SetTrimBlendOption(3);
  blend.parms->SetAlgorithmVersion(89);
  blend.parms->SetG0Tolerance(0.01);
  blend.parms->SetG1Tolerance(0.5);
  {
    // The inner scope destroys the feature data, the procedure face and the segment manager before
    // the record and block they were made from are deleted.
    AFBFeatureData data;
    data.PopulateParmsData(blend.record);
    AFBProcedureFace face;
    AFBSegmentManager manager;
    std::vector<AFBSegment*> segments;
    // The order matters: the data must be filled from the record before the face is made, and the
    // face made before it is cut into segments. The || stops at the first failure. One top face
    // against one front face is expected to give exactly one segment, and another number counts as
    // an error.
    if (face.Create(&data) != 0 || manager.CreateSegments(&data, &face) != 0 || manager.GetNumberOfSegments() != 1) {
      state.SkipWithError("no segment");
    } else {
      manager.GetAllSegments(segments);
      // Data and segments are reused by all iterations; the surface object and its radius map are
      // new in each one, so the timing includes setting them up.
      for (auto _ : state) {
        // Declared before the surface, which is given its address, so the map is destroyed after
        // it.
        std::map<int, double> radii;
        AFBAcceleratedSurface surface;
        surface.SetFeatureData(&data);
        surface.SetMiterEdgeCenterRadiusMap(&radii);
        // Both places are null: the loft is given no segment to trim against at either end.
        AFBSegment* const ends[2] = {nullptr, nullptr};
        surface.SetEndTrimSegments(ends);
        surface.SetSegments(segments);
        // Create comes after the setters because it works from what they stored. A null result
        // means failure.
        BSURF_DATA* record = surface.Create();
        if (!record) {
          state.SkipWithError("no accelerated surface");
          break;
        }
        // Called inside the timed loop, so its cost counts towards the loft's time.
        ev4350(record);
      }
    }
    // Asked again because the error branch above leaves segments empty, and the cleanup runs on
    // both paths.
    manager.GetAllSegments(segments);
    for (AFBSegment* s : segments) {
      int sheet = 0;
      // A segment without an accelerated face gives 0 and is passed over. Otherwise the face leads
      // to its sheet body, which deleting the block would not remove.
      if (s->GetAcceleratedFace() && VX_FACE_ask_body(s->GetAcceleratedFace(), &sheet) == 0 && sheet)
        VX_ENTITY_delete(1, &sheet);
    }
  }
  CM_delete_frec(blend.record);
  VX_ENTITY_delete(1, &body);
}
BENCHMARK(BM_LegacyAcceleratedSurface_ours)->Unit(benchmark::kMillisecond);

// A bare loft (GeomFill_AppSurf) of the same blend's quarter circles of
// radius 5 about (x, 5, 35), 21 of them 5 mm apart, as rational quadratics.
void BM_LegacyAcceleratedSurface_appsurf(benchmark::State& state) {
  std::vector<Handle(Geom_BSplineCurve)> sections;
  // Both ends are included: i = 0 to 20 gives 21 sections from x = 0 to x = 0.1, the block's full
  // length in kernel lengths.
  for (int i = 0; i <= 20; ++i) {
    const double x = 0.005 * i;
    // The arc goes through three points: its start on the top, its end on the front and the point
    // halfway. That one is at y = 0.005 - 0.003536 = 0.001464 and z = 0.035 + 0.003536 = 0.038536,
    // which is 0.005 from the centre at (0.005, 0.035). It makes the arc the short quarter that
    // bulges towards the block's edge.
    const Handle(Geom_TrimmedCurve) arc =
        GC_MakeArcOfCircle(gp_Pnt(x, 0.005, 0.04), gp_Pnt(x, 0.005 - 0.005 * M_SQRT1_2, 0.035 + 0.005 * M_SQRT1_2),
                           gp_Pnt(x, 0, 0.035))
            .Value();
    // The conversion to B-splines happens here, outside the timing; the loop starts from finished
    // section curves.
    sections.push_back(GeomConvert::CurveToBSplineCurve(arc));
  }
  for (auto _ : state) {
    GeomFill_SectionGenerator generator;
    for (const Handle(Geom_BSplineCurve)& c : sections) generator.AddCurve(c);
    // Brings the sections to a common degree and knot vector, which the loft relies on, so it has
    // to follow the last AddCurve and precede Perform on the loft.
    generator.Perform(Precision::PConfusion());
    // One point on the line for each section.
    const Handle(GeomFill_Line) line = new GeomFill_Line(int(sections.size()));
    // Allows degrees 3 to 8 along the loft, with a 3D tolerance of 1e-7 and no further iterations.
    GeomFill_AppSurf loft(3, 8, 1e-7, Precision::PConfusion(), 0);
    loft.Perform(line, generator);
    // Tested before the poles are read, because asking an unfinished approximation for them raises
    // an exception.
    if (!loft.IsDone()) {
      state.SkipWithError("the loft failed");
      break;
    }
    benchmark::DoNotOptimize(loft.SurfPoles());
  }
}
BENCHMARK(BM_LegacyAcceleratedSurface_appsurf)->Unit(benchmark::kMillisecond);

// The block's top cut across into n faces at equal steps along the top
// front edge: the version-89 sheet blend from all of them to the front has
// n procedure faces and segments (block and record made outside the timing).
void BM_LegacyBlendGrowth(benchmark::State& state) {
  LegacyPart();
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    int body = 0;
    VX_BODY_create_solid_block(0.1, 0.06, 0.04, &basis, &body);
    std::vector<int> lines;
    std::vector<VX_INTERVAL_s> intervals;
    // Only the top is cut, so the front stays a single face that PlaneFace can still find. n = 16
    // gives 15 cuts, 0.00625 apart.
    for (int k = 1; k < n; ++k) {
      const VX_LINE_sf_s across{{0.1 * k / n, 0, 0.04}, {0, 1, 0}};
      int line = 0;
      VX_LINE_create(&across, &line);
      lines.push_back(line);
      intervals.push_back({0, 0.06});
    }
    if (!lines.empty()) {
      const VX_BODY_imprint_cus_normal_o_s options = VX_BODY_imprint_cus_normal_o_m;
      VX_TOPOL_track_r_s tracking{0, nullptr};
      VX_BODY_imprint_cus_normal(body, int(lines.size()), lines.data(), intervals.data(), 1e-7, &options, &tracking);
      VX_TOPOL_track_r_f(&tracking);
      VX_ENTITY_delete(int(lines.size()), lines.data());
    }
    Vorn::SC_collector* top = SC_collectorFactory_object(LegacyPart());
    int count = 0;
    int* faces = nullptr;
    VX_BODY_ask_faces(body, &count, &faces);
    std::vector<tag_t> inputs;
    for (int i = 0; i < count; ++i) {
      VX_BOX_s box{};
      // A lowest z at 0.04 keeps just the faces lying in the top plane; the sides start at z = 0.
      // All the strips then go into one collector in a single call.
      if (VX_TOPOL_find_box(faces[i], &box) == 0 && box.coord[2] > 0.04 - 1e-9)
        inputs.push_back(FREF_ask_fref_of_face(faces[i])->GetTag());
    }
    VX_MEMORY_free(faces);
    SC_collector_set_inputs(top, int(inputs.size()), inputs.data());
    BenchBlendFeature blend = NewRadiusFiveBlend(LegacyPart(), top->GetTag(), Collector(PlaneFace(body, 1, 0)));
    blend.parms->SetSewAllFaces(false);
    blend.parms->SetTrimBlendOption(0);
    // The same settings as in SheetUpdate at version 89, so the run with n = 1 repeats that
    // benchmark's case and the larger ones show the growth.
    blend.parms->SetAlgorithmVersion(89);
    blend.parms->SetG0Tolerance(0.01);
    blend.parms->SetG1Tolerance(0.5);
    state.ResumeTiming();
    const int code = blend.parms->ApplyFeature(blend.record, 1, 0, 0, nullptr);
    state.PauseTiming();
    Vorn::TRACK_label_table* made = blend.parms->GetFaceTrackLabelTable();
    // Makes sure that a time given for n really belongs to n faces. It also guards the lines
    // below: past it the table exists and has at least one entry, so Target(0) can be asked.
    if (code != 0 || !made || made->Count() != n) {
      state.SkipWithError("the update did not give one face per top face");
      break;
    }
    int sheet = 0;
    // Has to come before the record is deleted, since the label table is reached through its
    // parameters.
    VX_FACE_ask_body(made->Target(0)->OutputKernelEntity(), &sheet);
    CM_delete_frec(blend.record);
    if (sheet) VX_ENTITY_delete(1, &sheet);
    VX_ENTITY_delete(1, &body);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LegacyBlendGrowth)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
