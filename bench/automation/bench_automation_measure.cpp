// Measurements through the automation entry points against the modelling
// library's own computations: "NewMassProperties" plus "Volume" of 1, 10 and
// 100 blocks of 100 x 60 x 40 mm against BRepGProp::VolumeProperties of the
// same solids; "NewDistance" plus "Value" of a block's top and bottom faces
// against BRepExtrema_DistShapeShape of the two faces. Records are disposed
// of in the loop, as a program does.

#include <benchmark/benchmark.h>

#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Pnt.hxx>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "automation/GenericMeasure_Interface.h"
#include "automation/MeasureBodies_Interface.h"
#include "automation/MeasureManager_Interface.h"
#include "automation/SingleMeasure_Interface.h"
#include "document/es.h"
#include "document/part.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "scribe/jam_journal.h"
#include "vxengine/vx.h"

namespace bench_automation_measure {

// A millimetre work part with up to 100 blocks side by side, their body
// entities, and the first block's top and bottom faces as face entities;
// the same boxes made directly (metres).
struct Scene {
  tag_t part = 0, top = 0, bottom = 0;
  std::vector<tag_t> bodies;
  std::vector<TopoDS_Shape> boxes;
  TopoDS_Shape topFace, bottomFace;
  // Setup runs in a fixed order: the part is created, made the work part and given its units
  // before the scale is read or a block is made. Any failure aborts the program, so no timing is
  // reported for a half-built scene.
  Scene() {
    KI_install_error_handler();
    if (PART_create("bench measure automation", PART_units_millimetres, &part) != 0 ||
        CONTEXT_set_work_part(part) != 0 || pxsfac_set_part_units(PART_units_millimetres) != 0)
      std::abort();
    // Factor from millimetres to the metres of the solids, read only after the part units are set:
    // 100 mm becomes 0.1.
    const double s = pxsfac[0];
    for (int i = 0; i < 100; ++i) {
      // Blocks are 100 mm long on a 200 mm pitch, so neighbours stay 100 mm apart and never touch;
      // block 3 starts at x = 600 mm.
      const VX_AXIS2_sf_s at{{200.0 * i * s, 0, 0}, {0, 0, 1}, {1, 0, 0}};
      int block = 0;
      tag_t body = 0;
      if (VX_BODY_create_solid_block(100 * s, 60 * s, 40 * s, &at, &block) != 0 ||
          ES_create_solid_entity(part, static_cast<tag_t>(block), RM_solid_body, &body) != 0)
        std::abort();
      // Both vectors grow in the same order, so the first n entries of each describe the same n
      // solids in the entry and direct runs.
      bodies.push_back(body);
      boxes.push_back(BRepPrimAPI_MakeBox(gp_Pnt(200.0 * i * s, 0, 0), 100 * s, 60 * s, 40 * s).Shape());
      if (i == 0) FirstFaces(block, s);
    }
    // Picks the box faces by the height of their centroid: 0.04 for the top, 0 for the bottom. The
    // four side faces have theirs at 0.02 and match neither test.
    for (TopExp_Explorer e(boxes[0], TopAbs_FACE); e.More(); e.Next()) {
      GProp_GProps g;
      BRepGProp::SurfaceProperties(e.Current(), g);
      if (std::fabs(g.CentreOfMass().Z() - 40 * s) < 1e-12) topFace = e.Current();
      if (std::fabs(g.CentreOfMass().Z()) < 1e-12) bottomFace = e.Current();
    }
    // Catches a face that either search missed; a null tag or shape would otherwise reach the
    // distance benchmarks.
    if (top == 0 || bottom == 0 || topFace.IsNull() || bottomFace.IsNull()) std::abort();
  }
  // Finds the horizontal faces by their bounding boxes, where coord[2] is the lowest Z and
  // coord[5] the highest. A side face spans 0 to 0.04 and is skipped. Writes top and bottom, which
  // the constructor checks afterwards.
  void FirstFaces(int block, double s) {
    int n = 0, *faces = nullptr;
    if (VX_BODY_ask_faces(block, &n, &faces) != 0) std::abort();
    for (int i = 0; i < n; ++i) {
      VX_BOX_s box{};
      if (VX_TOPOL_find_box(faces[i], &box) != 0 || std::fabs(box.coord[2] - box.coord[5]) > 1e-12) continue;
      // The height decides which member receives the new entity; a flat face at any other height
      // gives nullptr and no entity is created.
      tag_t* into = std::fabs(box.coord[2] - 40 * s) < 1e-12 ? &top : std::fabs(box.coord[2]) < 1e-12 ? &bottom : nullptr;
      if (into && ES_create_solid_entity(part, static_cast<tag_t>(faces[i]), RM_solid_face, into) != 0) std::abort();
    }
    VX_MEMORY_free(faces);
  }
};

Scene& scene() {
  // Built on the first call and then shared by the four benchmarks, which only read it.
  static Scene s;
  return s;
}

void MassVolume_entry(benchmark::State& state) {
  // The entry point gets this count with a pointer to the start of bodies, so n must not exceed
  // the 100 blocks made.
  const int n = static_cast<int>(state.range(0));
  const tag_t units[5] = {0, 0, 0, 0, 0};
  for (auto _ : state) {
    DLOG__ja_data_t* r = nullptr;
    double volume = 0;
    // The calls depend on each other from left to right: the record is created, read, then
    // disposed of. The || stops at the first failure, so a record that was not created is never
    // read.
    if (X35JA_MEASURE_MANAGER_new_mass_properties(scene().part, 5, units, 0.99, n, scene().bodies.data(), &r) != 0 ||
        XJA_MEASURE_BODIES_get_volume(r, &volume) != 0 || XJA_GENERIC_MEASURE_dispose(r) != 0)
      std::abort();
    benchmark::DoNotOptimize(volume);
    // Done inside the timed loop, so clearing the journal is part of the entry figure.
    JAMX_journal_clear();
  }
}
BENCHMARK(MassVolume_entry)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void MassVolume_direct(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    double volume = 0;
    for (int i = 0; i < n; ++i) {
      // A fresh accumulator for each solid: the library adds to the properties it is given, so a
      // reused one would count earlier blocks again. With unit density the mass is the volume, 0.1
      // x 0.06 x 0.04 = 0.00024 per block.
      GProp_GProps g;
      BRepGProp::VolumeProperties(scene().boxes[static_cast<size_t>(i)], g);
      volume += g.Mass();
    }
    benchmark::DoNotOptimize(volume);
  }
}
BENCHMARK(MassVolume_direct)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void Distance_entry(benchmark::State& state) {
  for (auto _ : state) {
    DLOG__ja_data_t* r = nullptr;
    double value = 0;
    if (X1JA_MEASURE_MANAGER_new_distance(scene().part, 0, scene().top, scene().bottom, &r) != 0 ||
        XJA_SINGLE_MEASURE_get_value(r, &value) != 0 || XJA_GENERIC_MEASURE_dispose(r) != 0)
      std::abort();
    benchmark::DoNotOptimize(value);
    JAMX_journal_clear();
  }
}
BENCHMARK(Distance_entry)->Unit(benchmark::kMicrosecond);

void Distance_direct(benchmark::State& state) {
  for (auto _ : state) {
    // The constructor already runs the search; Value() only reads the result, 0.04 for faces 40 mm
    // apart.
    BRepExtrema_DistShapeShape d(scene().topFace, scene().bottomFace);
    benchmark::DoNotOptimize(d.Value());
  }
}
BENCHMARK(Distance_direct)->Unit(benchmark::kMicrosecond);

}  // namespace bench_automation_measure
