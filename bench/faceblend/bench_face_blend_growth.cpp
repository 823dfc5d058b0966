// Growth of the face blend's update with the wall faces per side: the
// block's top and front each cut into 1, 4 and 16 faces across the top front
// edge, blended with radius 5 and sewn.

#include <benchmark/benchmark.h>

#include <vector>

#include "docshape/section.h"
#include "document/exp.h"
#include "document/part.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/referenced.h"
#include "laws/modl_law_rd_ini.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "vorn/MODL_law.h"
#include "vorn/ModlFeature/AFBParms.h"
#include "faceblend/bench_blend_feature.h"
#include "vxengine/vx.h"
#include "vxengine/vx_offset_in_face.h"

namespace {

// Made once, on the first call, and shared by all sizes of the benchmark; the collectors and
// records of the different runs live in this one part.
tag_t GrowthPart() {
  static const tag_t part = [] {
    KI_install_error_handler();
    tag_t p = 0;
    PART_create("bench face blend growth", PART_units_millimetres, &p);
    CONTEXT_set_work_part(p);
    pxsfac_set_part_units(PART_units_millimetres);
    Vorn::ModlFeature::AFBParms::InitMethod();
    return p;
  }();
  return part;
}

// A 100 x 60 x 40 mm block whose top and front are cut into n faces each by
// lines across the top front edge at equal steps along it.
struct CutBlock {
  int body = 0;
  // Face tags in the order the kernel lists them, not sorted along x.
  std::vector<int> top, front;
  explicit CutBlock(int n) {
    const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    VX_BODY_create_solid_block(0.1, 0.06, 0.04, &basis, &body);
    std::vector<int> lines;
    std::vector<VX_INTERVAL_s> intervals;
    for (int k = 1; k < n; ++k) {
      const double x = 0.1 * k / n;
      // Each cut is a pair of lines, one running back over the top and one running up the front,
      // and they meet at (x, 0, 0.04) on the shared edge. So the faces on both sides change at the
      // same places. n = 4 gives three pairs at x = 0.025, 0.05 and 0.075, six lines in all.
      const VX_LINE_sf_s across[2] = {{{x, 0, 0.04}, {0, 1, 0}}, {{x, 0, 0}, {0, 0, 1}}};
      for (const VX_LINE_sf_s& sf : across) {
        int line = 0;
        VX_LINE_create(&sf, &line);
        lines.push_back(line);
      }
      // Pushed in the order of the pair above: 0.06 is the top's depth and 0.04 the front's
      // height. Swapping the two would give the lines the wrong lengths.
      intervals.push_back({0, 0.06});
      intervals.push_back({0, 0.04});
    }
    if (!lines.empty()) {
      const VX_BODY_imprint_cus_normal_o_s options = VX_BODY_imprint_cus_normal_o_m;
      VX_TOPOL_track_r_s tracking{0, nullptr};
      VX_BODY_imprint_cus_normal(body, int(lines.size()), lines.data(), intervals.data(), 1e-7, &options, &tracking);
      VX_TOPOL_track_r_f(&tracking);
      VX_ENTITY_delete(int(lines.size()), lines.data());
    }
    int count = 0;
    int* faces = nullptr;
    VX_BODY_ask_faces(body, &count, &faces);
    for (int i = 0; i < count; ++i) {
      VX_BOX_s box{};
      if (VX_TOPOL_find_box(faces[i], &box) != 0) continue;
      // A lowest z at 0.04 means the whole face lies in the top plane, and a highest y at 0 on the
      // next line means it lies in the front plane. The other faces reach beyond these limits, so
      // they join neither list.
      if (box.coord[2] > 0.04 - 1e-9) top.push_back(faces[i]);
      if (box.coord[4] < 1e-9) front.push_back(faces[i]);
    }
    VX_MEMORY_free(faces);
  }
};

tag_t FacesCollector(const std::vector<int>& faces) {
  Vorn::SC_collector* c = SC_collectorFactory_object(GrowthPart());
  std::vector<tag_t> inputs;
  for (int face : faces) inputs.push_back(FREF_ask_fref_of_face(face)->GetTag());
  SC_collector_set_inputs(c, int(inputs.size()), inputs.data());
  return c->GetTag();
}

void BM_FaceBlendGrowth(benchmark::State& state) {
  GrowthPart();
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    CutBlock block(n);
    // Guards the meaning of the measurement: a failed imprint or an unread box would otherwise
    // time fewer walls under the label n.
    if (int(block.top.size()) != n || int(block.front.size()) != n) {
      state.SkipWithError("the walls were not cut into n faces each");
      break;
    }
    const BenchBlendFeature blend = NewRadiusFiveBlend(GrowthPart(), FacesCollector(block.top), FacesCollector(block.front));
    Vorn::FEATURE_RECORD* record = blend.record;
    Vorn::ModlFeature::AFBParms* p = blend.parms;
    state.ResumeTiming();
    // Only the update is timed; cutting the block and building the two collectors, which also grow
    // with n, happen while the timer is paused.
    if (p->ApplyFeature(record, 1, 0, 0, nullptr) != 0) {
      state.SkipWithError("the update failed");
      break;
    }
    state.PauseTiming();
    CM_delete_frec(record);
    VX_ENTITY_delete(1, &block.body);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FaceBlendGrowth)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
