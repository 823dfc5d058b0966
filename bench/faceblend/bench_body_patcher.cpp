// The body patcher: an open box cap 60 x 40 x 5 mm patched into the top of
// a 100 x 60 x 40 mm block, against the modelling library's fuse of the
// closed cap with the block; and the patch's growth with the block's top
// cut into 1, 4, 16 and 64 faces.

#include <benchmark/benchmark.h>

#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepPrimAPI_MakeBox.hxx>

#include <string>
#include <vector>

#include "faceblend/washout/vx_body_patcher.h"
#include "ledger/ki.h"
#include "vxengine/vx.h"
#include "vxengine/vx_face_delete_2.h"
#include "vxengine/vx_offset_in_face.h"

namespace {

using Vorn::ModlMath::VxBodyPatcher;

// The block, its top cut into n strips across x, and the open cap; the
// lid's tag in lid.
struct Scene {
  // All three tags start at 0, so a lid that no face matches stays 0.
  int block = 0, cap = 0, lid = 0;
  explicit Scene(int n) {
    const VX_AXIS2_sf_s base{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    VX_BODY_create_solid_block(0.1, 0.06, 0.04, &base, &block);
    std::vector<int> lines;
    std::vector<VX_INTERVAL_s> intervals;
    // There are n - 1 cuts: n = 4 gives x = 0.025, 0.05 and 0.075, and n = 1 gives none, which
    // skips the imprint below.
    for (int k = 1; k < n; ++k) {
      const VX_LINE_sf_s sf{{0.1 * k / n, 0, 0.04}, {0, 1, 0}};
      int line = 0;
      VX_LINE_create(&sf, &line);
      lines.push_back(line);
      // Kept in step with lines, one interval per line; 0 to 0.06 along y spans the block's full
      // depth.
      intervals.push_back({0, 0.06});
    }
    if (!lines.empty()) {
      const VX_BODY_imprint_cus_normal_o_s options = VX_BODY_imprint_cus_normal_o_m;
      VX_TOPOL_track_r_s tracking{0, nullptr};
      VX_BODY_imprint_cus_normal(block, int(lines.size()), lines.data(), intervals.data(), 1e-7, &options, &tracking);
      VX_TOPOL_track_r_f(&tracking);
      VX_ENTITY_delete(int(lines.size()), lines.data());
    }
    // The cap stands on the block's top at x 0.02 to 0.08 and y 0.01 to 0.05, clear of the top's
    // outer edges. With n = 16 the cuts k = 4 to 12 run beneath it, so its foot crosses 10 strips.
    const VX_AXIS2_sf_s at{{0.02, 0.01, 0.04}, {0, 0, 1}, {1, 0, 0}};
    VX_BODY_create_solid_block(0.06, 0.04, 0.005, &at, &cap);
    int count = 0, *faces = nullptr;
    VX_BODY_ask_faces(cap, &count, &faces);
    int bottom = 0;
    for (int i = 0; i < count; ++i) {
      VX_BOX_s box{};
      VX_TOPOL_find_box(faces[i], &box);
      // coord[5] is a box's highest z and coord[2] its lowest. The side faces reach from 0.04 to
      // 0.045 and so pass neither test, which leaves the bottom here and the lid on the next line.
      if (box.coord[5] < 0.04 + 1e-9) bottom = faces[i];
      if (box.coord[2] > 0.045 - 1e-9) lid = faces[i];
    }
    VX_MEMORY_free(faces);
    const VX_FACE_delete_2_o_s options = VX_FACE_delete_2_o_m;
    VX_TOPOL_track_r_s tracking{0, nullptr};
    VX_FACE_delete_2(1, &bottom, &options, &tracking);
    VX_TOPOL_track_r_f(&tracking);
  }
  ~Scene() {
    logical alive = false;
    // Each tag is tested before deletion, so the cleanup works whether or not a body outlived the
    // patching.
    for (int body : {block, cap})
      if (VX_ENTITY_is(body, &alive) == 0 && alive) VX_ENTITY_delete(1, &body);
  }
};

void Patch(benchmark::State& state, int n) {
  KI_install_error_handler();
  for (auto _ : state) {
    state.PauseTiming();
    {
      // The inner braces end the scene's life while the timer is still paused, so deleting the
      // bodies isn't timed. The patcher is declared after the scene and so is destroyed before it.
      Scene scene(n);
      VxBodyPatcher patcher(scene.block, scene.cap, 1e-5);
      patcher.SetRemoveDirection(scene.lid, true);
      state.ResumeTiming();
      const int code = patcher.PatchBody();
      state.PauseTiming();
      if (code != 0) {
        state.SkipWithError(("the patch failed: " + std::to_string(code)).c_str());
        // SkipWithError doesn't leave the loop by itself; the break does, and the scene is still
        // destroyed on the way out.
        break;
      }
    }
    state.ResumeTiming();
  }
}

void BM_PatchCap_ours(benchmark::State& state) { Patch(state, 1); }
BENCHMARK(BM_PatchCap_ours)->Unit(benchmark::kMillisecond);

void BM_PatchCap_fuse(benchmark::State& state) {
  const TopoDS_Shape block = BRepPrimAPI_MakeBox(0.1, 0.06, 0.04).Shape();
  const TopoDS_Shape cap = BRepPrimAPI_MakeBox(gp_Pnt(0.02, 0.01, 0.04), 0.06, 0.04, 0.005).Shape();
  for (auto _ : state) {
    // The constructor runs the whole boolean operation, so building it is the work being timed.
    // The two solids are only read and serve all iterations.
    BRepAlgoAPI_Fuse fuse(block, cap);
    benchmark::DoNotOptimize(fuse.Shape());
  }
}
BENCHMARK(BM_PatchCap_fuse)->Unit(benchmark::kMillisecond);

void BM_PatchGrowth(benchmark::State& state) { Patch(state, static_cast<int>(state.range(0))); }
BENCHMARK(BM_PatchGrowth)->Arg(1)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace
