// The share of a thicken's update that goes to its labels: a sheet of the
// 100 x 60 x 40 mm block's top face thickened by 5 and 0 into a new body.
// ThickenUpdate_whole is the feature's whole update (body creation with its
// labels, the new body applied). ThickenUpdate_labelling runs in each
// iteration the update, the body creation with labels and the same creation
// without them, and reports share = (labelled - bare creation) / update;
// the difference also counts the labelled road's clean-up of the body, so
// it bounds the labelling from above.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "document/es.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/om.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "sheets/thicken/thicken_sheet.h"
#include "vxengine/vx.h"

namespace {

struct Scene {
  tag_t part = 0;
  Vorn::FEATURE_RECORD* feature = nullptr;
  double scale = 1.0;
};

int topFace(int block) {
  int n = 0, *faces = nullptr;
  VX_BODY_ask_faces(block, &n, &faces);
  int top = 0;
  for (int i = 0; i < n; ++i) {
    VX_BOX_s box{};
    if (VX_TOPOL_find_box(faces[i], &box) == 0 && box.coord[2] > 0.0399 && box.coord[5] < 0.0401) top = faces[i];
  }
  VX_MEMORY_free(faces);
  return top;
}

// The part, its block held by a body reference, and the thicken made once.
const Scene& Thickened() {
  static Scene scene = [] {
    KI_install_error_handler();
    THICKEN_SHEET_init_method();
    Scene s;
    PART_create("bench thicken", PART_units_millimetres, &s.part);
    CONTEXT_set_work_part(s.part);
    pxsfac_set_part_units(PART_units_millimetres);
    double first = 1.0;
    PART_ask_kv_scale_factors(s.part, &first, &s.scale);
    const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    int block = 0;
    VX_BODY_create_solid_block(0.1, 0.06, 0.04, &basis, &block);
    tag_t blockEntity = 0;
    ES_create_solid_entity(s.part, static_cast<tag_t>(block), 0, &blockEntity);
    Vorn::FEATURE_RECORD* root = nullptr;
    FREC_create_frec(0, &root);
    CM_include_frec(root, false);
    Vorn::BREF* bref = BREF_create_bref();
    BREF_add_frec_to_bref(bref, root);
    BREF_set_kvtag_of_bref(bref, block);
    BREF_set_wbeid_of_bref(bref, blockEntity);
    BREF_set_current_bref(bref);
    const int top = topFace(block);
    int sheet = 0;
    VX_FACE_make_sheet_body(1, &top, &sheet);
    tag_t sheetEntity = 0;
    ES_create_solid_entity(s.part, static_cast<tag_t>(sheet), 0, &sheetEntity);
    int n = 0, *faces = nullptr;
    VX_BODY_ask_faces(sheet, &n, &faces);
    for (int i = 0; i < n; ++i) FREF_ask_fref_of_face(faces[i]);
    VX_MEMORY_free(faces);
    THICKEN_SHEET_s request;
    std::memset(&request, 0, sizeof request);
    request.sheet_body = sheetEntity;
    std::strcpy(request.first_offset, "5");
    std::strcpy(request.second_offset, "0");
    request.tolerance = 0.01;
    request.approximate_offset = true;
    unsigned made = 0;
    THICKEN_SHEET_construct(&request, &made);
    s.feature = static_cast<Vorn::FEATURE_RECORD*>(TAG_ask_pointer_of_tag(made));
    return s;
  }();
  return scene;
}

void ThickenUpdate_whole(benchmark::State& state) {
  const Scene& s = Thickened();
  if (!s.feature) {
    state.SkipWithError("no thicken feature");
    return;
  }
  const int before = BREF_ask_kvtag_of_bref(FREC_ask_bref(s.feature));
  for (auto _ : state) {
    UPDATE_log_object_to_update(s.feature);
    benchmark::DoNotOptimize(UPDATE_do_update_no_message());
  }
  // Each update makes the feature's body again.
  if (BREF_ask_kvtag_of_bref(FREC_ask_bref(s.feature)) == before) state.SkipWithError("the update made no new body");
}

void ThickenUpdate_labelling(benchmark::State& state) {
  const Scene& s = Thickened();
  if (!s.feature) {
    state.SkipWithError("no thicken feature");
    return;
  }
  using Clock = std::chrono::steady_clock;
  Vorn::FEATURE_PARMS* parms = FREC_ask_parms(s.feature);
  const int version = FREC_ask_frec_version(s.feature);
  std::chrono::duration<double> update{0}, labels{0};
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    UPDATE_log_object_to_update(s.feature);
    UPDATE_do_update_no_message();
    const Clock::time_point t1 = Clock::now();
    int labelled = 0, bare = 0;
    // The record keeps the labelled body as its tool body (the next run's
    // replaces it).
    THICKEN_SHEET_create_body2(s.feature, version, parms, s.scale, 1, true, true, false, &labelled, nullptr);
    const Clock::time_point t2 = Clock::now();
    THICKEN_SHEET_create_body2(nullptr, version, parms, s.scale, 1, false, true, false, &bare, nullptr);
    const Clock::time_point t3 = Clock::now();
    if (bare) VX_ENTITY_delete(1, &bare);
    update += t1 - t0;
    labels += (t2 - t1) - (t3 - t2);
  }
  state.counters["share"] = update.count() > 0 ? std::max(0.0, labels.count()) / update.count() : 0.0;
}

}  // namespace

BENCHMARK(ThickenUpdate_whole)->Unit(benchmark::kMicrosecond);
BENCHMARK(ThickenUpdate_labelling)->Unit(benchmark::kMicrosecond);
