// Section surfaces against the modelling library's own tools: sewing 10, 50
// and 200 faces in a row against BRepBuilderAPI_Sewing of the same faces,
// the body of a kind-10 fillet of a block's edge against BRepFilletAPI_
// MakeFillet of radius 10 on that edge, and the ruled law extension of the
// edge by 10 mm against BRepPrimAPI_MakePrism of the edge.

#include <benchmark/benchmark.h>

#include <BRepAlgoAPI_Section.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>

#include <cmath>
#include <vector>

#include "common/sewing_baseline.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "foundry/memory.h"
#include "laws/modl_law_rd_ini.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "reckon/law_fit.h"
#include "surfaces/section/secsrf_create.h"
#include "surfaces/section/secsrf_sewing.h"
#include "vxengine/vx.h"

namespace {

// Times four operations on section surfaces and sheets, most of them next to an Open CASCADE run
// on the same geometry. Part() sets up the session and the part once, through a static
// initialiser, and has to run before anything reads pxsfac, since that scales millimetres to the
// kernel's lengths. Row supplies the faces for the sewing, while Feature builds the record from
// which BodyOf makes bodies again and again. Set-up stays outside the timed loops, and bodies made
// inside them are deleted with the timer paused.
tag_t Part() {
  static tag_t part = [] {
    KI_install_error_handler();
    tag_t p = 0;
    PART_create("bench section surfaces", PART_units_millimetres, &p);
    CONTEXT_set_work_part(p);
    pxsfac_set_part_units(PART_units_millimetres);
    SECSRF_init_method();
    return p;
  }();
  return part;
}

// n squares of 10 mm in a row, each its own sheet: their faces.
std::vector<int> Row(int n) {
  std::vector<int> faces;
  const double s = pxsfac[0];
  const VX_AXIS2_sf_s frame{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  for (int i = 0; i < n; ++i) {
    // Neighbours share coordinates but no topology, which leaves the sewing a real edge to join:
    // square 3 spans x = 30 to 40 mm and square 4 starts at 40.
    const VX_VECTOR_s p[4] = {{10 * i * s, 0, 0}, {10 * (i + 1) * s, 0, 0}, {10 * (i + 1) * s, 10 * s, 0}, {10 * i * s, 10 * s, 0}};
    int body = 0, count = 0;
    int* f = nullptr;
    VX_BODY_create_sheet_planar(4, p, &frame, &body);
    VX_BODY_ask_faces(body, &count, &f);
    // A planar sheet has one face, so f[0] is the whole square. Its body is not kept here; the
    // caller finds it again from the face.
    faces.push_back(f[0]);
    VX_MEMORY_free(f);
  }
  return faces;
}

void BM_SewFaces_ours(benchmark::State& state) {
  Part();
  BSRF_crvfit_version(90);
  // Made once and sewn anew in every iteration; only the resulting sheet is deleted in between.
  std::vector<int> faces = Row(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    int sheet = 0, flipped = 0;
    if (SECSRF__mk_sewed_sheet(static_cast<int>(faces.size()), faces.data(), 0.01, &sheet, &flipped) != 0) {
      state.SkipWithError("the sewing failed");
      break;
    }
    state.PauseTiming();
    VX_ENTITY_delete(1, &sheet);
    state.ResumeTiming();
  }
  // Reached after a failed sewing too, because the break leaves only the timing loop.
  for (int f : faces) {
    int body = 0;
    VX_FACE_ask_body(f, &body);
    VX_ENTITY_delete(1, &body);
  }
}
BENCHMARK(BM_SewFaces_ours)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_SewFaces_occt(benchmark::State& state) { bench_common::SewStripsInARow(state); }
BENCHMARK(BM_SewFaces_occt)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

// Makes a part line, wraps it as a list of one string with one curve, validates that into a
// selection and converts the selection to a profile. The ends are in part units (millimetres), not
// scaled by pxsfac as kernel lengths are.
Vorn::CM_profile* Line(tag_t part, double ax, double ay, double az, double bx, double by, double bz) {
  const double ends[6] = {ax, ay, az, bx, by, bz};
  tag_t line = 0;
  ES_create_line_in_part(part, ends, &line);
  CMP_string_list_s list{};
  CMP_create_string_list(1, 1, &list);
  list.strings[0].num_curves = 1;
  list.strings[0].curves[0] = line;
  CMP_profile_s sel;
  CMP_reset_cmp_profile(&sel);
  CMP_create_cmp_profile(&sel);
  const double tol[3] = {0.01, 0.5, 0.02};
  int result = 0;
  CMP_validate_strings(3, nullptr, 1, 4, 0, &list, tol, &sel, &result);
  Vorn::CM_profile* p = CMP_set_cm_from_cmp(&sel, 0, 0, nullptr, 0.01, 1);
  // The selection and the list are only scaffolding, released once the profile has been made from
  // them.
  CMP_free_cmp_profile(&sel);
  CMP_free_string_list(&list);
  return p;
}

// Copies the values into SM_alloc memory with one extra zero at the end, so {7} becomes 7, 0 and
// an empty list still gets a slot.
int* Ints(std::initializer_list<int> values) {
  auto* out = static_cast<int*>(SM_alloc(sizeof(int) * (values.size() + 1)));
  int i = 0;
  for (int v : values) out[i++] = v;
  out[i] = 0;
  return out;
}

// The feature of a kind-10 fillet (rho sqrt(2) - 1, 10 mm) of the top front
// edge of a 100 x 60 x 40 mm block, or of the edge's ruled extension.
Vorn::FEATURE_RECORD* Feature(bool extension) {
  const tag_t part = Part();
  const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  int block = 0;
  VX_BODY_create_solid_block(100 * pxsfac[0], 60 * pxsfac[0], 40 * pxsfac[0], &basis, &block);
  tag_t body = 0;
  ES_create_solid_entity(part, block, 0, &body);
  int n = 0;
  int* faces = nullptr;
  VX_BODY_ask_faces(block, &n, &faces);
  tag_t top = 0, front = 0;
  // Faces are recognised by their boxes, so their order does not matter. coord[0..2] is the low
  // corner and coord[3..5] the high one: the top has both z values at 40 mm, while a side wall
  // runs from 0 to 40 and fails the first test.
  for (int i = 0; i < n; ++i) {
    VX_BOX_s box{};
    VX_TOPOL_find_box(faces[i], &box);
    if (std::fabs(box.coord[2] - 40 * pxsfac[0]) < 1e-9 && std::fabs(box.coord[5] - 40 * pxsfac[0]) < 1e-9)
      ES_create_solid_entity(part, faces[i], RM_solid_face, &top);
    if (std::fabs(box.coord[1]) < 1e-9 && std::fabs(box.coord[4]) < 1e-9)
      ES_create_solid_entity(part, faces[i], RM_solid_face, &front);
  }
  VX_MEMORY_free(faces);
  SECSRF_data_t* d = nullptr;
  SECSRF_init_api_data(0, &d);
  d->tolerance_exp_text = SM_string_copy("0.01");
  if (extension) {
    d->create_method = 25;
    d->curve_count = 1;
    // The profile is the block's top front edge itself.
    d->profiles[0] = Line(part, 0, 0, 40, 100, 0, 40);
    double length[4] = {10, 10, 0, 0}, angle[4] = {0, 0, 0, 0};
    int error = 0;
    d->radius_law = MODL_law_mk_smp_pm(1, nullptr, length, &error);
    d->angle_law = MODL_law_mk_smp_pm(1, nullptr, angle, &error);
    d->i_count = 5;
    d->i_values = Ints({0, 0, 0, 0, 0});
    d->r_count = 8;
    d->r_values = static_cast<double*>(SM_alloc(10 * sizeof(double)));
    const double reals[10] = {0.5, 0, 0, -1, 0, 0, 0, 40, 0.5, 0.5};
    for (int i = 0; i < 10; ++i) d->r_values[i] = reals[i];
  } else {
    d->create_method = 10;
    d->rho_method = 1;
    // With this rho the conic across a square corner is a circular arc. For legs of 10 the chord's
    // middle lies 7.071 from the corner and the arc's 4.142, and (7.071 - 4.142) / 7.071 = 0.414.
    d->rho_exp_text = SM_string_copy("0.41421356237");
    d->curve_count = 2;
    // The two profiles lie 10 mm from the edge, one on the top face and one on the front, where a
    // fillet of radius 10 touches them. The spine is the edge.
    d->profiles[0] = Line(part, 0, 10, 40, 100, 10, 40);
    d->profiles[1] = Line(part, 0, 0, 30, 100, 0, 30);
    d->spine_profile = Line(part, 0, 0, 40, 100, 0, 40);
    d->face_count_1 = d->face_count_2 = 1;
    // Same order as the profiles: the top face goes with the first, the front face with the
    // second.
    d->face_tags_1 = Ints({static_cast<int>(top)});
    d->face_tags_2 = Ints({static_cast<int>(front)});
    d->i_count = 1;
    d->i_values = Ints({0});
  }
  Vorn::FEATURE_RECORD* record = nullptr;
  double result[12];
  int error = 0;
  SECSRF_create_frec_2(d, &record, result, &error);
  // Runs whether or not the creation succeeded; the error code decides afterwards if the caller
  // gets the record or null.
  SECSRF_init_api_data(1, &d);
  return error == 0 ? record : nullptr;
}

void BodyOf(benchmark::State& state, bool extension) {
  // Built once before the loop, so the timing covers SECSRF_make_body and not the creation of the
  // feature.
  Vorn::FEATURE_RECORD* record = Feature(extension);
  if (!record) {
    state.SkipWithError("the feature was not made");
    return;
  }
  for (auto _ : state) {
    int body = 0;
    double result[12];
    // A zero body counts as a failure even when the return code is 0.
    if (SECSRF_make_body(record, 2, &body, result) != 0 || !body) {
      state.SkipWithError("the body was not made");
      break;
    }
    state.PauseTiming();
    VX_ENTITY_delete(1, &body);
    state.ResumeTiming();
  }
}

void BM_FilletBody_ours(benchmark::State& state) { BodyOf(state, false); }
BENCHMARK(BM_FilletBody_ours)->Unit(benchmark::kMillisecond);

// The top front edge of a box of 0.1 x 0.06 x 0.04 m.
TopoDS_Edge TopFrontEdge(const TopoDS_Shape& box) {
  // Both ends must lie at y = 0 and z = 0.04, which rules out the front's vertical edges, as one
  // of their ends is at z = 0. Without a match the result is a null edge.
  for (TopExp_Explorer e(box, TopAbs_EDGE); e.More(); e.Next()) {
    const TopoDS_Edge edge = TopoDS::Edge(e.Current());
    TopoDS_Vertex a, b;
    TopExp::Vertices(edge, a, b);
    const gp_Pnt p = BRep_Tool::Pnt(a), q = BRep_Tool::Pnt(b);
    if (std::fabs(p.Y()) < 1e-9 && std::fabs(q.Y()) < 1e-9 && std::fabs(p.Z() - 0.04) < 1e-9 && std::fabs(q.Z() - 0.04) < 1e-9)
      return edge;
  }
  return TopoDS_Edge();
}

void BM_FilletBody_occt(benchmark::State& state) {
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(0.1, 0.06, 0.04).Shape();
  const TopoDS_Edge edge = TopFrontEdge(box);
  for (auto _ : state) {
    // The fillet object is constructed inside the loop, so its set-up from the box is part of the
    // measured time.
    BRepFilletAPI_MakeFillet fillet(box);
    fillet.Add(0.01, edge);
    fillet.Build();
    benchmark::DoNotOptimize(fillet.Shape());
  }
}
BENCHMARK(BM_FilletBody_occt)->Unit(benchmark::kMillisecond);

void BM_RuledExtension_ours(benchmark::State& state) { BodyOf(state, true); }
BENCHMARK(BM_RuledExtension_ours)->Unit(benchmark::kMillisecond);

void BM_RuledExtension_occt(benchmark::State& state) {
  const TopoDS_Edge edge = BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0.04), gp_Pnt(0.1, 0, 0.04)).Edge();
  for (auto _ : state) {
    // Sweeps the edge 10 mm towards -y, away from the block, into a flat 100 x 10 mm face at z =
    // 40 mm.
    BRepPrimAPI_MakePrism prism(edge, gp_Vec(0, -0.01, 0));
    benchmark::DoNotOptimize(prism.Shape());
  }
}
BENCHMARK(BM_RuledExtension_occt)->Unit(benchmark::kMillisecond);

}  // namespace
