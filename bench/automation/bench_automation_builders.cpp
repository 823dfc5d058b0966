// Builders driven through the automation entry points: "UpdateFeature" of
// a datum plane 10 mm above a block's top face through its entry point
// against the builder's get_feature and the part's update called directly;
// "AddCurve" of a spline on a curve-shaping builder with Number 10, 100
// and 1 000 (its cost per point should stay flat); and a replay of the host
// job's plane calls (the builder made by its creator, offset, sized and
// updated) against the same calls made live; and a plain wrap commit of a
// builder set through its journaled entry points against one set through
// the builder's own setters.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "automation/Features_DatumPlaneBuilder_Interface.h"
#include "automation/DatumCollection_Interface.h"
#include "automation/Features_WrapBuilder_Interface.h"
#include "automation/feature_collection.h"
#include "curves/wrap/wrap_curves.h"
#include "docshape/section.h"
#include "featurebase/builders.h"
#include "vorn/ModlFeatureJA/WrapBuilder.h"
#include "automation/GeometricUtilities_CurveShapingBuilder_Interface.h"
#include "datums/datum_builders.h"
#include "datums/datum_constr_features.h"
#include "datums/datum_fixed.h"
#include "datums/datum_methods.h"
#include "document/es.h"
#include "document/part.h"
#include "document/update.h"
#include "docutil/curve_entity.h"
#include "featurebase/references.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "reckon/bcurve.h"
#include "scribe/jam_journal.h"
#include "scribe/jam_record.h"
#include "vorn/DPLANE_BUILDER1.h"
#include "vorn/ModlCurveJA/CurveShapingBuilder.h"
#include "vxengine/vx.h"

namespace bench_automation_builders {

// A millimetre work part holding a 100 x 60 x 40 mm block, its top face as
// a reference, and a straight cubic spline along X.
struct Scene {
  tag_t part = 0, top = 0, spline = 0;
  Scene() {
    KI_install_error_handler();
    // The datum features' methods, so that an update solves the planes.
    DATUM_init_method();
    ABS_DAXIS_init_method();
    ABS_DPLANE_init_method();
    DATUM_CONSTR_init_method();
    if (PART_create("bench builders", PART_units_millimetres, &part) != 0 || CONTEXT_set_work_part(part) != 0 ||
        pxsfac_set_part_units(PART_units_millimetres) != 0)
      std::abort();
    const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    int block = 0;
    tag_t body = 0;
    if (VX_BODY_create_solid_block(100 * pxsfac[0], 60 * pxsfac[0], 40 * pxsfac[0], &basis, &block) != 0 ||
        ES_create_solid_entity(part, static_cast<tag_t>(block), 0, &body) != 0)
      std::abort();
    int n = 0, *faces = nullptr;
    if (VX_BODY_ask_faces(block, &n, &faces) != 0) std::abort();
    for (int i = 0; i < n && top == 0; ++i) {
      int surf = 0;
      logical same = true;
      VX_PLANE_sf_s plane{};
      if (VX_FACE_ask_oriented_surf(faces[i], &surf, &same) == 0 && VX_PLANE_ask(surf, &plane) == 0 &&
          (same ? 1 : -1) * plane.basis_set.axis.z > 0.5)
        top = OM_ask_object_tag(FREF_ask_fref_of_face(faces[i]));
    }
    VX_MEMORY_free(faces);
    auto* knots = static_cast<double*>(SM_alloc(sizeof(double) * 8));
    auto* poles = static_cast<double*>(SM_alloc(sizeof(double) * 16));
    const double k[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    for (int i = 0; i < 8; ++i) knots[i] = k[i];
    for (int i = 0; i < 4; ++i) {
      const double p[4] = {100.0 * i / 3.0, 0, 0, 1};
      for (int c = 0; c < 4; ++c) poles[4 * i + c] = p[c];
    }
    BCURVE_DATA* d = BCEV_from_nurb(4, 4, knots, poles);
    spline = k0990c(d);
    ev0952(d);
    if (top == 0 || spline == 0) std::abort();
  }
  // A plane builder of the top face offset by 10, its feature made once.
  tag_t PlaneBuilder() const {
    tag_t builder = 0;
    if (DATUM_create_plane_builder(part, 0, &builder) != 0) std::abort();
    tag_t feature = 0;
    if (XJA_DPLANE_BUILDER_set_face_and_offset(builder, top, 10, "10") != 0 ||
        XJA_DPLANE_BUILDER_update_feature(builder, &feature) != 0)
      std::abort();
    return builder;
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

void UpdateFeature_entry(benchmark::State& state) {
  const tag_t builder = scene().PlaneBuilder();
  double offset = 10;
  for (auto _ : state) {
    offset = offset == 10 ? 12 : 10;
    XJA_DPLANE_BUILDER_set_face_and_offset(builder, scene().top, offset, offset == 10 ? "10" : "12");
    tag_t feature = 0;
    if (XJA_DPLANE_BUILDER_update_feature(builder, &feature) != 0) std::abort();
    benchmark::DoNotOptimize(feature);
    JAMX_journal_clear();
  }
  OM_delete_object(TAG_ask_pointer_of_tag(builder));
}
BENCHMARK(UpdateFeature_entry)->Unit(benchmark::kMicrosecond);

void UpdateFeature_direct(benchmark::State& state) {
  const tag_t builder = scene().PlaneBuilder();
  auto* b = Vorn::OM::TagAs<Vorn::DPLANE_BUILDER1>(builder);
  double offset = 10;
  for (auto _ : state) {
    offset = offset == 10 ? 12 : 10;
    XJA_DPLANE_BUILDER_set_face_and_offset(builder, scene().top, offset, offset == 10 ? "10" : "12");
    const tag_t feature = b->get_feature();
    UPDATE_log_entity_to_update(feature);
    if (UPDATE_do_update() != 0) std::abort();
    benchmark::DoNotOptimize(feature);
    JAMX_journal_clear();
  }
  OM_delete_object(TAG_ask_pointer_of_tag(builder));
}
BENCHMARK(UpdateFeature_direct)->Unit(benchmark::kMicrosecond);

void AddCurve(benchmark::State& state) {
  const int number = static_cast<int>(state.range(0));
  auto* shaping = Vorn::ModlCurveJA::CurveShapingBuilderFactory::Create(CONTEXT_ask_work_part_p());
  XJA_CURVE_SHAPING_BUIDLER_set_Number(shaping, number);
  for (auto _ : state) {
    if (XJA_CURVE_SHAPING_BUIDLER_AddCurve(shaping, scene().spline) != 0) std::abort();
    state.PauseTiming();
    XJA_CURVE_SHAPING_BUIDLER_RemoveCurve(shaping, scene().spline);
    UPDATE_do_delete_no_update();
    JAMX_journal_clear();
    state.ResumeTiming();
  }
  state.counters["per_point"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * number,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  OM_delete_object(shaping);
}
BENCHMARK(AddCurve)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The host job's plane calls, journaled: a builder made by the feature
// collection's creator, offset 10 from the top face, updated, sized to four
// corners in the solved plane and updated again.
struct Made {
  tag_t builder = 0, feature = 0;
};
Made HostPlaneCalls() {
  auto* features = dynamic_cast<Vorn::JAM::Features_FeatureCollection_Interface*>(
      Vorn::JAM::ClassInitializer::GetJournalledInterface("Features.FeatureCollection"));
  Made m;
  tag_t datum = 0;
  const double c[12] = {0, 0, 50, 100, 0, 50, 100, 60, 50, 0, 60, 50};
  if (!features || features->CreateDatumPlaneBuilder(scene().part, 0, &m.builder) != 0 ||
      XJA_DPLANE_BUILDER_set_face_and_offset(m.builder, scene().top, 10, "10") != 0 ||
      XJA_DPLANE_BUILDER_update_feature(m.builder, &m.feature) != 0 ||
      XJA_DPLANE_BUILDER_get_datum(m.builder, &datum) != 0 ||
      XJA_DPLANE_BUILDER_set_corner_points(m.builder, c, c + 3, c + 6, c + 9) != 0 ||
      XJA_DPLANE_BUILDER_update_feature(m.builder, &m.feature) != 0 ||
      XJA_DPLANE_BUILDER_get_datum(m.builder, &datum) != 0)
    std::abort();
  return m;
}
void Drop(const Made& m) {
  OM_delete_object(TAG_ask_pointer_of_tag(m.builder));
  tag_t feature = m.feature;
  UPDATE_delete_objects_immediately(1, &feature);
}

// The replay and the live calls alternate in one loop, each timed on its
// own, so that both meet the part as it grows: ratio = replay / live.
void HostJournal_replay(benchmark::State& state) {
  JAMX_journal_clear();
  Drop(HostPlaneCalls());
  const std::string path = "/tmp/bench-host-journal-" + std::to_string(::getpid()) + ".txt";
  if (JAMX_journal_save(path.c_str()) != 0) std::abort();
  // The recorded ids of the builder (the creator's result) and its feature.
  const auto& journal = Vorn::JAM::Journal();
  const int builder = static_cast<int>(journal.front().arguments.back().ints.at(0));
  int updated = 0;
  for (const auto& r : journal)
    if (r.journal_name == "UpdateFeature") updated = static_cast<int>(r.arguments.back().ints.at(0));
  JAMX_journal_clear();
  using Clock = std::chrono::steady_clock;
  double live = 0, replay = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const Made m = HostPlaneCalls();
    live += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    Drop(m);
    JAMX_journal_clear();
    if (JAMX_journal_load(path.c_str()) != 0) std::abort();
    const auto t1 = Clock::now();
    if (JAMX_journal_replay(0, -1, true, nullptr) != 0) std::abort();
    replay += std::chrono::duration<double, std::nano>(Clock::now() - t1).count();
    Drop({static_cast<tag_t>(Vorn::JAM::JournalObjectValue(builder)),
          static_cast<tag_t>(Vorn::JAM::JournalObjectValue(updated))});
    JAMX_journal_clear();
  }
  std::remove(path.c_str());
  state.counters["ratio"] = live > 0 ? replay / live : 0;
  state.counters["baseline_ns"] = live / static_cast<double>(state.iterations());
}
BENCHMARK(HostJournal_replay)->Iterations(300)->Unit(benchmark::kMicrosecond);

// A radius-10 cylinder about Z, a line of half its circumference in the
// tangent plane x = 10 and that plane as a fixed datum plane.
struct WrapScene {
  tag_t side = 0, line = 0, plane = 0;
  WrapScene() {
    scene();
    WRAP_init_method();
    const VX_AXIS2_sf_s axis{{200 * pxsfac[0], 0, 0}, {0, 0, 1}, {1, 0, 0}};
    int cylinder = 0, n = 0, *faces = nullptr;
    tag_t body = 0;
    if (VX_BODY_create_solid_cyl(10 * pxsfac[0], 30 * pxsfac[0], &axis, &cylinder) != 0 ||
        ES_create_solid_entity(scene().part, static_cast<tag_t>(cylinder), 0, &body) != 0 ||
        VX_BODY_ask_faces(cylinder, &n, &faces) != 0)
      std::abort();
    for (int i = 0; i < n && side == 0; ++i) {
      int surface = 0, cls = 0;
      if (VX_FACE_ask_surf(faces[i], &surface) == 0 && VX_ENTITY_ask_class(surface, &cls) == 0 &&
          cls == VX_CLASS_cyl)
        side = OM_ask_object_tag(FREF_ask_fref_of_face(faces[i]));
    }
    VX_MEMORY_free(faces);
    const double pi = 3.14159265358979323846;
    const double ends[6] = {210, -pi * 5, 15, 210, pi * 5, 15};
    const double origin[3] = {210, 0, 0}, frame[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
    if (side == 0 || ES_create_line_in_part(scene().part, ends, &line) != 0 ||
        XJA_DATUM_COLLECTION_create_fixed_datum_plane(scene().part, origin, frame, &plane) != 0)
      std::abort();
    JAMX_journal_clear();
  }
};

// A new builder with the curve and the face, set either way, committed as
// plain curves; the curves made go before the next run.
double WrapCommit(const WrapScene& w, bool journaled) {
  auto* cm = reinterpret_cast<Vorn::CM_part*>(TAG_ask_pointer_of_tag(scene().part));
  Vorn::ModlFeatureJA::WrapBuilder* b = Vorn::ModlFeatureJA::WrapBuilderFactory::Create(cm, nullptr);
  JAMX_run_initialisation("Features.WrapBuilder", OM_ask_object_tag(b), true);
  if (SC_section_add_input(b->GetCurves(), w.line) != 0 || SC_collector_add_input(b->GetFaces(), w.side) != 0)
    std::abort();
  const auto t0 = std::chrono::steady_clock::now();
  if (journaled) {
    if (XJA_WRAP_BUILDER_set_associative(b, false) != 0 || XJA_WRAP_BUILDER_set_distance_tolerance(b, 0.01) != 0 ||
        XJA_WRAP_BUILDER_set_angle_tolerance(b, 0.5) != 0 || XJA_WRAP_BUILDER_set_specify_plane(b, w.plane) != 0 ||
        XJA_WRAP_BUILDER_set_type(b, JA_WRAP_BUILDER_types_wrap) != 0)
      std::abort();
  } else {
    b->SetAssociative(false);
    b->SetDistanceTolerance(0.01);
    b->SetAngleTolerance(0.5);
    b->SetSpecifyPlane(w.plane);
    b->SetType(0);
  }
  Vorn::FEATURE_RECORD* record = nullptr;
  if (static_cast<Vorn::JAX_FEAT_BUILDER*>(b)->commit(&record) != 0) std::abort();
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
  int count = 0;
  tag_t* made = b->GetCommittedObjects(&count);
  for (int i = 0; i < count; ++i) UPDATE_log_entity_to_delete(made[i]);
  SM_free(made);
  OM_delete_object(b);
  UPDATE_do_delete_no_update();
  JAMX_journal_clear();
  return ns;
}

// Ratio = journaled / direct, the two alternating in one loop.
void WrapCommit_journal(benchmark::State& state) {
  static const WrapScene w;
  double journaled = 0, direct = 0;
  for (auto _ : state) {
    journaled += WrapCommit(w, true);
    direct += WrapCommit(w, false);
  }
  state.counters["ratio"] = direct > 0 ? journaled / direct : 0;
  state.counters["baseline_ns"] = direct / static_cast<double>(state.iterations());
}
BENCHMARK(WrapCommit_journal)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace bench_automation_builders
