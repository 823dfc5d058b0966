// Bridge and studio surfaces against the modelling library's own tools, on a
// 100 x 60 x 40 mm block: the body of a bridge loft (type 5) between the top
// and bottom front edges through offset section curves against
// BRepOffsetAPI_ThruSections of the two edges; the body of a studio surface
// sweeping the top front edge along the top left edge against
// BRepOffsetAPI_MakePipeShell of the same edges; and the bridge's offset
// section curve, the top front edge 15 mm into the top face, against
// BRepOffsetAPI_MakeOffset of that edge in the face.

#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepOffsetAPI_MakeOffset.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <cstring>

#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/fmi_introspect.h"
#include "featurebase/profile.h"
#include "featurebase/references.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "surfaces/freeform/bridge/bridge.h"
#include "surfaces/freeform/studio/studio.h"
#include "vorn/BRIDGESRF_feature_parms.h"
#include "vorn/GENERAL_SURF_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

struct Scene {
  tag_t part = 0;
  int block = 0;
};

// The part and its block, made once.
const Scene& Block() {
  static Scene scene = [] {
    KI_install_error_handler();
    Scene s;
    PART_create("bench bridge studio", PART_units_millimetres, &s.part);
    CONTEXT_set_work_part(s.part);
    pxsfac_set_part_units(PART_units_millimetres);
    BRIDGESRF_init_method();
    GENERAL_SURF_init_method();
    const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    VX_BODY_create_solid_block(100 * pxsfac[0], 60 * pxsfac[0], 40 * pxsfac[0], &basis, &s.block);
    tag_t body = 0;
    ES_create_solid_entity(s.part, static_cast<tag_t>(s.block), 0, &body);
    return s;
  }();
  return scene;
}

// The topology of the block whose box has the coordinate k at value for
// both its extremes, with the coordinate 2 at z (both extremes) when
// z is not negative.
int Topology(bool edges, int k, double value, double z) {
  const int block = Block().block;
  int n = 0;
  Vorn::KernelArray<int> items;
  if (edges) VX_BODY_ask_edges(block, &n, items.out());
  else VX_BODY_ask_faces(block, &n, items.out());
  const double s = pxsfac[0];
  for (int i = 0; i < n; ++i) {
    VX_BOX_s box{};
    if (VX_TOPOL_find_box(items.get()[i], &box) != 0) continue;
    const bool at = std::fabs(box.coord[k] - value * s) < 1e-9 && std::fabs(box.coord[k + 3] - value * s) < 1e-9;
    const bool high = z < 0 || (std::fabs(box.coord[2] - z * s) < 1e-9 && std::fabs(box.coord[5] - z * s) < 1e-9);
    if (at && high) return items.get()[i];
  }
  return 0;
}

Vorn::EXP_expression* Exp(const char* text) {
  EXP_expression_t* e = nullptr;
  EXP_create_const(Block().part, text, &e);
  return e;
}

// A version-90 bridge (the loft through offset section curves) from the
// top face's front edge to the bottom face's, tangent to both faces.
Vorn::FEATURE_RECORD* Bridge() {
  BRIDGESRF_data_s d;
  BRIDGESRF_init_data(&d);
  const double heights[2] = {40, 0};
  for (int i = 0; i < 2; ++i) {
    d.face[i] = static_cast<tag_t>(Topology(false, 2, heights[i], -1));
    d.edge[i] = static_cast<tag_t>(Topology(true, 1, 0, heights[i]));
    const double near_start[3] = {2, 1, heights[i]};
    double mid[3], end[6];
    BRIDGESRF_ask_edge_dir(nullptr, d.face[i], d.edge[i], near_start, &d.edge_sense[i], mid, end);
    d.continuity[i] = 1;
  }
  d.num_faces = 2;
  d.dist_tol = 0.01;
  d.angle_tol = 0.5;
  const char* ranges[4] = {"0", "100", "0", "100"};
  for (int i = 0; i < 4; ++i) d.range_exp[i] = Exp(ranges[i]);
  for (int i = 0; i < 2; ++i) {
    d.offset_value_exp[i] = Exp("0");
    d.drag_factor_exp[i] = Exp("1");
  }
  int rc = -1;
  BRIDGESRF_create_frec(&d, &rc);
  return rc == 0 ? d.frec : nullptr;
}

// The body of the feature through its class's body callback, each made
// and deleted.
void Bodies(benchmark::State& state, Vorn::FEATURE_RECORD* record, int classId) {
  const auto create_body = reinterpret_cast<FMI_create_body_f>(FMI_ask_callback("create_body", classId, nullptr));
  if (!record || !create_body) {
    state.SkipWithError("the feature was not made");
    return;
  }
  for (auto _ : state) {
    int body = 0;
    if (create_body(record, 2, &body) != 0 || !body) {
      state.SkipWithError("the body was not made");
      break;
    }
    state.PauseTiming();
    VX_ENTITY_delete(1, &body);
    state.ResumeTiming();
  }
}

void BM_BridgeLoft_ours(benchmark::State& state) {
  static Vorn::FEATURE_RECORD* record = Bridge();
  Bodies(state, record, Vorn::BRIDGESRF_feature_parmsClassId);
}
BENCHMARK(BM_BridgeLoft_ours)->Unit(benchmark::kMillisecond);

TopoDS_Wire Wire(const gp_Pnt& a, const gp_Pnt& b) {
  return BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(a, b).Edge()).Wire();
}

void BM_BridgeLoft_occt(benchmark::State& state) {
  const TopoDS_Wire top = Wire(gp_Pnt(0, 0, 0.04), gp_Pnt(0.1, 0, 0.04));
  const TopoDS_Wire bottom = Wire(gp_Pnt(0, 0, 0), gp_Pnt(0.1, 0, 0));
  for (auto _ : state) {
    BRepOffsetAPI_ThruSections loft(false, false);
    loft.AddWire(top);
    loft.AddWire(bottom);
    loft.Build();
    benchmark::DoNotOptimize(loft.Shape());
  }
}
BENCHMARK(BM_BridgeLoft_occt)->Unit(benchmark::kMillisecond);

// A one-string selection of the block edge, running away from the end it
// starts at; SM_ allocated.
CMP_profile_s* EdgeSelection(int edge) {
  auto* s = static_cast<CMP_profile_s*>(SM_calloc(1, sizeof(CMP_profile_s)));
  CMP_create_cmp_profile(s);
  Vorn::EDGE_REFERENCE* eref = EREF_ask_eref_of_edge(edge);
  s->num_strings = 1;
  s->strings = static_cast<CMP_STRING_s*>(SM_calloc(1, sizeof(CMP_STRING_s)));
  s->strings[0].flags = CMP_STRING_open;
  s->strings[0].num_curves = 1;
  s->strings[0].curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
  s->strings[0].curves[0] = eref ? eref->GetTag() : 0;
  return s;
}

char** Texts(const char* const* values, int n) {
  auto** out = static_cast<char**>(SM_calloc(static_cast<size_t>(n), sizeof(char*)));
  for (int i = 0; i < n; ++i) {
    out[i] = static_cast<char*>(SM_alloc(std::strlen(values[i]) + 1));
    std::strcpy(out[i], values[i]);
  }
  return out;
}

// The studio surface of the top front edge swept along the top left edge.
Vorn::FEATURE_RECORD* Studio() {
  auto* d = static_cast<GENSURF_data_t*>(SM_alloc(sizeof(GENSURF_data_t)));
  GENSURF_data_init(d);
  d->sections_cmp = EdgeSelection(Topology(true, 1, 0, 40));
  d->guides_cmp = EdgeSelection(Topology(true, 0, 0, 40));
  d->section_count = d->guide_count = 1;
  const char* const tolerances[3] = {"0.01", "0.5", "0.01"};
  const char* const ranges[8] = {"0", "2", "0", "2", "0", "2", "0", "2"};
  d->tol_texts = Texts(tolerances, 3);
  d->range_texts = Texts(ranges, 8);
  d->idata = static_cast<int*>(SM_calloc(4, sizeof(int)));
  d->idata[0] = 2;
  d->idata[3] = 1;
  unsigned eid = 0;
  int rc = -1;
  GENERAL_SURF_create_frec(d, false, &eid, &rc);
  GENSURF_data_free(&d);
  return rc == 0 ? static_cast<Vorn::FEATURE_RECORD*>(TAG_ask_pointer_of_tag(eid)) : nullptr;
}

void BM_StudioSweep_ours(benchmark::State& state) {
  static Vorn::FEATURE_RECORD* record = Studio();
  Bodies(state, record, Vorn::GENERAL_SURF_parmsClassId);
}
BENCHMARK(BM_StudioSweep_ours)->Unit(benchmark::kMillisecond);

void BM_StudioSweep_occt(benchmark::State& state) {
  const TopoDS_Wire spine = Wire(gp_Pnt(0, 0, 0.04), gp_Pnt(0, 0.06, 0.04));
  const TopoDS_Wire section = Wire(gp_Pnt(0, 0, 0.04), gp_Pnt(0.1, 0, 0.04));
  for (auto _ : state) {
    BRepOffsetAPI_MakePipeShell pipe(spine);
    pipe.Add(section);
    pipe.Build();
    benchmark::DoNotOptimize(pipe.Shape());
  }
}
BENCHMARK(BM_StudioSweep_occt)->Unit(benchmark::kMillisecond);

void BM_BridgeOffsetCurve_ours(benchmark::State& state) {
  Block();
  const tag_t top = static_cast<tag_t>(Topology(false, 2, 40, -1));
  const tag_t edge = static_cast<tag_t>(Topology(true, 1, 0, 40));
  for (auto _ : state) {
    tag_t curve = 0;
    int rc = -1;
    BRIDGESRF_create_OCF(top, edge, 15.0 * pxsfac[0], 0, 90, &curve, &rc);
    if (rc != 0 || !curve) {
      state.SkipWithError("no offset curve");
      break;
    }
    state.PauseTiming();
    UPDATE_delete_objects_immediately(1, &curve);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BridgeOffsetCurve_ours)->Unit(benchmark::kMillisecond);

void BM_BridgeOffsetCurve_occt(benchmark::State& state) {
  const TopoDS_Face top = BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0.04), gp_Dir(0, 0, 1)), 0, 0.1, 0, 0.06).Face();
  const TopoDS_Wire edge = Wire(gp_Pnt(0, 0, 0.04), gp_Pnt(0.1, 0, 0.04));
  for (auto _ : state) {
    BRepOffsetAPI_MakeOffset offset(top, GeomAbs_Arc, true);
    offset.AddWire(edge);
    offset.Perform(0.015);
    benchmark::DoNotOptimize(offset.Shape());
  }
}
BENCHMARK(BM_BridgeOffsetCurve_occt)->Unit(benchmark::kMillisecond);

}  // namespace
