// Constraint datums: the solver's offset plane against the same plane read
// from the face directly, a face row (the plane through a cylinder's axis)
// against the cylinder read directly (each twice: _solver re-evaluates an
// unchanged part and takes the reads it kept, _solver_cold reads the face
// again as after an edit), the axis builder's set, evaluate and
// preview loop from two points and from two picked faces (its cost per round
// should stay flat as rounds grow), and one datum's
// update in parts of 10, 100 and 1000 datums, and an edge's line read through
// its reference in parts of 10, 100 and 1000 features (both costs should stay
// flat as the part grows).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "datums/datum_builders.h"
#include "datums/datum_constr.h"
#include "datums/datum_constr_features.h"
#include "datums/datum_constr_solver.h"
#include "datums/datum_methods.h"
#include "document/es.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/cmerr.h"
#include "featurebase/feature_record.h"
#include "vorn/DATUM_PARMS.h"
#include "featurebase/references.h"
#include "featurebase/select_object_list.h"
#include "foundry/introspect.h"
#include "foundry/journal.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "vorn/DATUM_AXIS_BUILDER.h"
#include "vxengine/vx.h"
#include "vxengine/vx_platform.h"

namespace {

// A millimetre work part with a 100 x 60 x 40 block; its top face by kernel
// tag and by reference.
struct Scene {
  tag_t part = 0;
  int top = 0, right = 0;
  tag_t top_reference = 0;
  Scene() {
    KI_install_error_handler();
    DATUM_init_method();
    DATUM_CONSTR_init_method();
    if (PART_create("bench", PART_units_millimetres, &part) != 0 || CONTEXT_set_work_part(part) != 0 ||
        pxsfac_set_part_units(PART_units_millimetres) != 0)
      std::abort();
    const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    int body = 0, n = 0, *faces = nullptr;
    tag_t entity = 0;
    if (VX_BODY_create_solid_block(0.1, 0.06, 0.04, &basis, &body) != 0 ||
        ES_create_solid_entity(part, body, 0, &entity) != 0 || VX_BODY_ask_faces(body, &n, &faces) != 0)
      std::abort();
    for (int i = 0; i < n; ++i) {
      VX_VECTOR_s normal{};
      if (face_normal(faces[i], &normal) && normal.z > 0.5) top = faces[i];
      if (face_normal(faces[i], &normal) && normal.x > 0.5) right = faces[i];
    }
    VX_MEMORY_free(faces);
    top_reference = OM_ask_object_tag(FREF_ask_fref_of_face(top));
  }
  static bool face_normal(int face, VX_VECTOR_s* normal) {
    int surf = 0;
    logical same = true;
    VX_PLANE_sf_s plane{};
    if (VX_FACE_ask_oriented_surf(face, &surf, &same) != 0 || VX_PLANE_ask(surf, &plane) != 0) return false;
    *normal = plane.basis_set.axis;
    if (!same) *normal = {-normal->x, -normal->y, -normal->z};
    return true;
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

// Cold: the object store's change epoch moves before each round (a
// zero-byte save, which writes nothing), so the solver's kept reads of the
// face are dropped and it reads the face again, as after any edit of the part.
void OffsetPlane(benchmark::State& state, bool cold) {
  Scene& s = scene();
  CONSTR_MNGMT_data_t data;
  CONSTR_MNGMT_init_data(&data);
  data.num_geom = data.num_csts = 1;
  data.wb_version = 65536;
  data.cst_data[0].geom_tag = s.top_reference;
  CONSTR_MNGMT_plane_ask_constraint(&data);
  data.cst_data[0].cst_value = 5;
  Vorn::Math::Point3 origin;
  Vorn::Math::Vector3 normal;
  MTX3_s matrix;
  for (auto _ : state) {
    if (cold) OM_journal_save_bytes(&data, 0);
    int error = 0;
    benchmark::DoNotOptimize(CONSTR_MNGMT_plane_evaluate(&data, &origin, &normal, &matrix, &error));
    benchmark::DoNotOptimize(origin);
  }
}
void OffsetPlane_solver(benchmark::State& state) { OffsetPlane(state, false); }
void OffsetPlane_solver_cold(benchmark::State& state) { OffsetPlane(state, true); }
BENCHMARK(OffsetPlane_solver);
BENCHMARK(OffsetPlane_solver_cold);

void OffsetPlane_direct(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) {
    int surf = 0;
    logical same = true;
    VX_PLANE_sf_s plane{};
    VX_FACE_ask_oriented_surf(s.top, &surf, &same);
    VX_PLANE_ask(surf, &plane);
    const double sign = same ? 1 : -1;
    const VX_VECTOR_s& n = plane.basis_set.axis;
    double origin[3] = {plane.basis_set.location.x * 1000 + 5 * sign * n.x,
                        plane.basis_set.location.y * 1000 + 5 * sign * n.y,
                        plane.basis_set.location.z * 1000 + 5 * sign * n.z};
    benchmark::DoNotOptimize(origin);
  }
}
BENCHMARK(OffsetPlane_direct);

// A cylinder of radius 20 mm on the block's top face; its lateral face by
// kernel tag and by reference.
struct CylinderScene {
  int lateral = 0;
  tag_t reference = 0;
  CylinderScene() {
    Scene& s = scene();
    CONTEXT_set_work_part(s.part);
    const VX_AXIS2_sf_s basis{{0.05, 0.03, 0.04}, {0, 0, 1}, {1, 0, 0}};
    int body = 0, n = 0, *faces = nullptr;
    tag_t entity = 0;
    if (VX_BODY_create_solid_cyl(0.02, 0.03, &basis, &body) != 0 ||
        ES_create_solid_entity(s.part, body, 0, &entity) != 0 || VX_BODY_ask_faces(body, &n, &faces) != 0)
      std::abort();
    for (int i = 0; i < n; ++i) {
      int surf = 0, cls = 0;
      if (VX_FACE_ask_surf(faces[i], &surf) == 0 && VX_ENTITY_ask_class(surf, &cls) == 0 && cls == VX_CLASS_cyl)
        lateral = faces[i];
    }
    VX_MEMORY_free(faces);
    if (lateral == 0) std::abort();
    reference = OM_ask_object_tag(FREF_ask_fref_of_face(lateral));
  }
};

CylinderScene& cylinder_scene() {
  static CylinderScene s;
  return s;
}

// A face row: the plane through a cylinder face's axis, against the same
// surface read from the face directly; cold as OffsetPlane.
void AxisPlane(benchmark::State& state, bool cold) {
  CylinderScene& s = cylinder_scene();
  CONSTR_MNGMT_data_t data;
  CONSTR_MNGMT_init_data(&data);
  data.num_geom = data.num_csts = 1;
  data.wb_version = 1024;  // a single revolved face takes the plane through its axis
  data.cst_data[0].geom_tag = s.reference;
  CONSTR_MNGMT_plane_ask_constraint(&data);
  Vorn::Math::Point3 origin;
  Vorn::Math::Vector3 normal;
  MTX3_s matrix;
  int error = 0;
  if (CONSTR_MNGMT_plane_evaluate(&data, &origin, &normal, &matrix, &error) != 1 || error != 0) std::abort();
  for (auto _ : state) {
    if (cold) OM_journal_save_bytes(&data, 0);
    benchmark::DoNotOptimize(CONSTR_MNGMT_plane_evaluate(&data, &origin, &normal, &matrix, &error));
    benchmark::DoNotOptimize(origin);
  }
}
void AxisPlane_solver(benchmark::State& state) { AxisPlane(state, false); }
void AxisPlane_solver_cold(benchmark::State& state) { AxisPlane(state, true); }
BENCHMARK(AxisPlane_solver);
BENCHMARK(AxisPlane_solver_cold);

void AxisPlane_direct(benchmark::State& state) {
  CylinderScene& s = cylinder_scene();
  for (auto _ : state) {
    int surf = 0;
    logical same = true;
    VX_CYL_sf_s cyl{};
    VX_FACE_ask_oriented_surf(s.lateral, &surf, &same);
    VX_CYL_ask(surf, &cyl);
    const VX_VECTOR_s& x = cyl.basis_set.ref_direction;
    double plane[6] = {cyl.basis_set.location.x * 1000, cyl.basis_set.location.y * 1000,
                       cyl.basis_set.location.z * 1000, x.x, x.y, x.z};
    benchmark::DoNotOptimize(plane);
  }
}
BENCHMARK(AxisPlane_direct);

// Rounds of set, evaluate and preview on one builder; the counters give what
// is left over (pool blocks, transient objects, kernel entities) after all
// builders were deleted.
void AxisBuilder_loop(benchmark::State& state) {
  Scene& s = scene();
  const double a[3] = {0, 0, 0}, b[3] = {10, 20, 30};
  tag_t points[2] = {0, 0};
  ES_create_point(a, &points[0]);
  ES_create_point(b, &points[1]);
  const int blocks = SM_ask_block_count(), transients = OM_ask_live_transient_object_count(),
            entities = VXP_entity_count();
  for (auto _ : state) {
    tag_t tag = 0;
    DATUM_create_axis_builder(s.part, 0, &tag);
    auto* builder = static_cast<Vorn::DATUM_AXIS_BUILDER*>(TAG_ask_pointer_of_tag(tag));
    for (int64_t i = 0; i < state.range(0); ++i) {
      builder->set_two_points(points[0], points[1], 0);
      int error = 0;
      builder->EvaluateConstraintData(&error);
      tag_t preview = 0;
      builder->preview_datum_axis(&preview);
    }
    OM_delete_object(builder);
    UPDATE_do_delete_no_update();
  }
  state.counters["blocks_left"] = SM_ask_block_count() - blocks;
  state.counters["transients_left"] = OM_ask_live_transient_object_count() - transients;
  state.counters["entities_left"] = VXP_entity_count() - entities;
  state.SetComplexityN(state.range(0));
}
BENCHMARK(AxisBuilder_loop)->Arg(10)->Arg(100)->Arg(1000)->Complexity();

// The same rounds with the axis inferred from two picked faces: the
// selection list set, the choice converted and solved, the preview.
void AxisBuilder_inferred_loop(benchmark::State& state) {
  Scene& s = scene();
  const tag_t faces[2] = {FREF_ask_wb_eid_of_fref(FREF_ask_fref_of_face(s.top)),
                          FREF_ask_wb_eid_of_fref(FREF_ask_fref_of_face(s.right))};
  const int blocks = SM_ask_block_count(), transients = OM_ask_live_transient_object_count(),
            entities = VXP_entity_count();
  for (auto _ : state) {
    tag_t tag = 0;
    DATUM_create_axis_builder(s.part, 0, &tag);
    auto* builder = static_cast<Vorn::DATUM_AXIS_BUILDER*>(TAG_ask_pointer_of_tag(tag));
    builder->SetType(0);
    for (int64_t i = 0; i < state.range(0); ++i) {
      builder->GetObjects()->SetArray(2, faces);
      int error = 0;
      builder->UpdateInferredConstraintData(&error);
      tag_t preview = 0;
      builder->preview_datum_axis(&preview);
    }
    OM_delete_object(builder);
    UPDATE_do_delete_no_update();
  }
  state.counters["blocks_left"] = SM_ask_block_count() - blocks;
  state.counters["transients_left"] = OM_ask_live_transient_object_count() - transients;
  state.counters["entities_left"] = VXP_entity_count() - entities;
  state.SetComplexityN(state.range(0));
}
BENCHMARK(AxisBuilder_inferred_loop)->Arg(10)->Arg(100)->Arg(1000)->Complexity();

// A part of n offset planes over a block's top face; one of them is edited
// and updated per round.
void OneDatumUpdate(benchmark::State& state) {
  static int serial = 0;
  const std::string name = "datums_" + std::to_string(++serial);
  tag_t part = 0;
  if (PART_create(name.c_str(), PART_units_millimetres, &part) != 0 || CONTEXT_set_work_part(part) != 0)
    std::abort();
  const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  int body = 0, n = 0, *faces = nullptr;
  tag_t entity = 0;
  if (VX_BODY_create_solid_block(0.1, 0.06, 0.04, &basis, &body) != 0 ||
      ES_create_solid_entity(part, body, 0, &entity) != 0 || VX_BODY_ask_faces(body, &n, &faces) != 0)
    std::abort();
  int top = 0;
  for (int i = 0; i < n; ++i) {
    VX_VECTOR_s normal{};
    if (Scene::face_normal(faces[i], &normal) && normal.z > 0.5) top = faces[i];
  }
  VX_MEMORY_free(faces);
  const tag_t face = OM_ask_object_tag(FREF_ask_fref_of_face(top));
  Vorn::FEATURE_RECORD* edited = nullptr;
  for (int64_t i = 0; i < state.range(0); ++i) {
    CONSTR_MNGMT_data_t data;
    CONSTR_MNGMT_init_data(&data);
    data.num_geom = data.num_csts = 1;
    data.wb_version = 65536;
    data.method_type = 19;
    data.cst_data[0].geom_tag = face;
    data.cst_data[0].geom_type = CONSTR_MNGMT_GEOM_FACE;
    data.cst_data[0].cst_type = CONSTR_MNGMT_CONSTR_DISTANCE;
    data.cst_data[0].cst_value = 1.0 + static_cast<double>(i);
    std::snprintf(data.cst_data[0].cst_str, sizeof data.cst_data[0].cst_str, "%d", static_cast<int>(i) + 1);
    Vorn::FEATURE_RECORD* record = nullptr;
    int code = 0;
    if (DATUM_CONSTR_plane_create_feature(&data, 0, &record, &code) != 0 || record == nullptr) std::abort();
    if (i == state.range(0) / 2) edited = record;
  }
  CONSTR_MNGMT_data_t data;
  DATUM_CONSTR_get_constraint_data(static_cast<Vorn::DATUM_PARMS*>(FREC_ask_parms(edited)), &data, false);
  // Each edit keeps its undo mark, as in a session; the marks are dropped
  // (changes kept) every 64 rounds, untimed, so that the journal stays the
  // size a session's would be, whatever the number of rounds.
  int round = 0, mark = 0;
  CMERR_set_temp_undo_mark(&mark, "bench rounds");
  for (auto _ : state) {
    std::snprintf(data.cst_data[0].cst_str, sizeof data.cst_data[0].cst_str, "%d", 500 + (++round % 2));
    int code = 0;
    DATUM_CONSTR_plane_edit_feature(&data, edited, &code);
    if (code != 0) {
      state.SkipWithError("the datum was not updated");
      break;
    }
    if (round % 64 == 0) {
      state.PauseTiming();
      CMERR_delete_to_mark(mark, nullptr);
      CMERR_set_temp_undo_mark(&mark, "bench rounds");
      state.ResumeTiming();
    }
  }
  CMERR_delete_to_mark(mark, nullptr);
  state.SetComplexityN(state.range(0));
  CONTEXT_set_work_part(scene().part);
}
BENCHMARK(OneDatumUpdate)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Complexity()->Unit(benchmark::kMillisecond);

// A part of n features, each with a block body of its own, every tenth one
// suppressed; the line of an edge of the first body is read through its
// reference (the read asks whether the edge is suppressed).
void EdgeLineRead(benchmark::State& state) {
  static int serial = 0;
  const std::string name = "features_" + std::to_string(++serial);
  tag_t part = 0;
  if (PART_create(name.c_str(), PART_units_millimetres, &part) != 0 || CONTEXT_set_work_part(part) != 0)
    std::abort();
  int first = 0;
  for (int64_t i = 0; i < state.range(0); ++i) {
    const VX_AXIS2_sf_s basis{{0.2 * static_cast<double>(i), 0, 0}, {0, 0, 1}, {1, 0, 0}};
    int body = 0;
    tag_t entity = 0;
    Vorn::FEATURE_RECORD* record = nullptr;
    if (VX_BODY_create_solid_block(0.1, 0.06, 0.04, &basis, &body) != 0 ||
        ES_create_solid_entity(part, body, 0, &entity) != 0 || FREC_create_frec(part, &record) != 0)
      std::abort();
    FREC_set_body_eid(record, entity);
    if (CM_include_frec(record, false) != 0) std::abort();
    if (i % 10 == 9) SUP_set_suppress_frec(record, 1);
    if (i == 0) first = body;
  }
  int n = 0, *edges = nullptr;
  if (VX_BODY_ask_edges(first, &n, &edges) != 0 || n == 0) std::abort();
  const tag_t edge = OM_ask_object_tag(EREF_ask_eref_of_edge(edges[0]));
  VX_MEMORY_free(edges);
  for (auto _ : state) {
    Vorn::Math::Point3 start, end;
    Vorn::Math::Vector3 direction;
    int kind = 0, err = 0;
    CONSTR_MNGMT__get_linear_geometry(edge, &start, &end, &direction, &kind, &err);
    if (err != 0) std::abort();
    benchmark::DoNotOptimize(start);
  }
  state.SetComplexityN(state.range(0));
  CONTEXT_set_work_part(scene().part);
}
BENCHMARK(EdgeLineRead)->Arg(10)->Arg(100)->Arg(1000)->Complexity();

}  // namespace
