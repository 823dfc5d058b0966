// Styled blend updates on the 100 x 60 x 40 mm block, between its top and
// front faces by law tubes of radius 5 about their common edge: the blend's
// update into a sheet against BRepFilletAPI_MakeFillet of radius 5 on the
// same edge of the same block, and the feature's edit-update (radius 5 to 4
// and back, then the part's update) against that update.

#include <benchmark/benchmark.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Shape.hxx>

#include <cmath>
#include <cstring>

#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "foundry/memory.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "surfaces/styled/blend/stybld_data.h"
#include "surfaces/styled/blend/stybld_method.h"
#include "surfaces/styled/blend/stybld_surface.h"
#include "vxengine/vx.h"

#include "../block_faces.h"

namespace {

using block_bench::FaceAt;

struct Walls {
  tag_t top = 0, front = 0;
};

// The part, the block and its top and front face entities, made once.
const Walls& Block() {
  static const Walls walls = [] {
    KI_install_error_handler();
    tag_t part = 0;
    PART_create("bench styled blend", PART_units_millimetres, &part);
    CONTEXT_set_work_part(part);
    pxsfac_set_part_units(PART_units_millimetres);
    STYBLD_init_method();
    const VX_AXIS2_sf_s frame{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    int block = 0;
    VX_BODY_create_solid_block(100 * pxsfac[0], 60 * pxsfac[0], 40 * pxsfac[0], &frame, &block);
    tag_t body = 0;
    Walls w;
    ES_create_solid_entity(part, block, 0, &body);
    ES_create_solid_entity(part, FaceAt(block, 2, 40), RM_solid_face, &w.top);
    ES_create_solid_entity(part, FaceAt(block, 1, 0), RM_solid_face, &w.front);
    return w;
  }();
  return walls;
}

// A working record of a sheet blend of the top (wall 1) and front (wall 2)
// faces by law tubes of the radius, freed with the holder.
struct Record {
  explicit Record(const char* radius) {
    const Walls& w = Block();
    d = static_cast<STYBLD_data_s*>(SM_calloc(1, sizeof(STYBLD_data_s)));
    d->dialog = static_cast<STYBLD_data_ui_t*>(SM_calloc(1, sizeof(STYBLD_data_ui_t)));
    STYBLD__init_data(d, true);
    d->auto_center = 1;
    d->algorithm_version = STYBLD_VERSION;
    STYBLD_data_ui_t* u = d->dialog;
    u->tangent_method = 1;
    u->trim = 1;
    u->continuity[0] = u->continuity[1] = 1;
    for (int slot : {0, 1}) {
      u->law_type[slot] = 0;
      std::strcpy(u->laws.law_start_text[slot], radius);
      std::strcpy(u->laws.law_end_text[slot], radius);
      std::strcpy(u->laws.law_peak_text[slot], radius);
    }
    d->wall1_faces = static_cast<uint32_t*>(SM_alloc(sizeof(uint32_t)));
    d->wall2_faces = static_cast<uint32_t*>(SM_alloc(sizeof(uint32_t)));
    d->wall1_faces[0] = w.top;
    d->wall2_faces[0] = w.front;
    d->num_wall1_faces = d->num_wall2_faces = 1;
  }
  ~Record() {
    STYBLD__clean_data(d, 1);
    SM_free(d->dialog);
    SM_free(d);
  }
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;
  STYBLD_data_s* d = nullptr;
};

// The styled blend feature of radius 5, created once.
Vorn::FEATURE_RECORD* Feature() {
  static Vorn::FEATURE_RECORD* const feature = [] {
    Record r("5");
    return STYBLD_create_frec(r.d) == 0 ? r.d->frec : nullptr;
  }();
  return feature;
}

// The feature's parameters read and its sheet made, as an update of the
// feature does; the sheet goes after each run.
void BM_StyledBlendUpdate_ours(benchmark::State& state) {
  Vorn::FEATURE_RECORD* feature = Feature();
  if (!feature) {
    state.SkipWithError("no styled blend");
    return;
  }
  for (auto _ : state) {
    Record r("5");
    r.d->frec = feature;
    int sheet = 0;
    if (STYBLD__update_body(r.d, &sheet) != 0 || !sheet) {
      state.SkipWithError("the update failed");
      break;
    }
    VX_ENTITY_delete(1, &sheet);
  }
}

// The top front edge of the same block rounded with radius 5.
void BM_StyledBlendUpdate_occt(benchmark::State& state) {
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(100, 60, 40).Shape();
  TopoDS_Edge edge;
  for (TopExp_Explorer e(box, TopAbs_EDGE); e.More() && edge.IsNull(); e.Next()) {
    BRepAdaptor_Curve c(TopoDS::Edge(e.Current()));
    const gp_Pnt m = c.Value(0.5 * (c.FirstParameter() + c.LastParameter()));
    if (std::fabs(m.Y()) < 1e-9 && std::fabs(m.Z() - 40) < 1e-9) edge = TopoDS::Edge(e.Current());
  }
  for (auto _ : state) {
    BRepFilletAPI_MakeFillet fillet(box);
    fillet.Add(5.0, edge);
    fillet.Build();
    if (!fillet.IsDone()) {
      state.SkipWithError("no fillet");
      break;
    }
    benchmark::DoNotOptimize(fillet.Shape());
  }
}

// The feature's radius edited (5 to 4 and back) and the part updated: the
// edit, the update's bookkeeping and the blend's own update.
void BM_StyledBlendEditUpdate(benchmark::State& state) {
  Vorn::FEATURE_RECORD* feature = Feature();
  if (!feature) {
    state.SkipWithError("no styled blend");
    return;
  }
  bool four = false;
  for (auto _ : state) {
    four = !four;
    Record r(four ? "4" : "5");
    r.d->frec = feature;
    r.d->update_mode = 1;
    if (STYBLD_edit_frec(r.d) != 0 || UPDATE_do_update() != 0 || !FREC_ask_tool_body(feature)) {
      state.SkipWithError("the edit-update failed");
      break;
    }
  }
}

}  // namespace

BENCHMARK(BM_StyledBlendUpdate_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StyledBlendUpdate_occt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StyledBlendEditUpdate)->Unit(benchmark::kMillisecond);
