// A sheet through a mesh of primary and cross curves by the curve-mesh
// surfacer, with looser tolerances when it reports a tolerance failure.

#include <algorithm>
#include <vector>

#include "curve_samples/optcrv_utils_entities.h"
#include "docshape/gen_vxtpad.h"
#include "docshape/skin_engines.h"
#include "foundry/error_kit.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/ffd_queries.h"
#include "sheets/asc/asc.h"
#include "sheets/asc/asc_internal.h"
#include "visual/display.h"
#include "visual/temp_display.h"
#include "vxengine/vx_owners.h"

namespace asc_curve_mesh {

bool IsPoint(tag_t curve) {
  Vorn::CurveRecord record(evcrvu(curve));
  return record.get() && BC_is_point(record.get());
}

// End condition of the mesh from its degenerate end curves.
int EndCondition(int np, const tag_t* primaries, int nc, const tag_t* crosses) {
  const bool c0 = IsPoint(crosses[0]), c1 = IsPoint(crosses[nc - 1]);
  const bool p0 = IsPoint(primaries[0]), p1 = IsPoint(primaries[np - 1]);
  if (c0 && c1) return 3;
  if (c0) return 1;
  if (c1) return 2;
  if (p0 && p1) return 6;
  if (p0) return 4;
  if (p1) return 5;
  return 0;
}

// One string per curve; the array has two spare entries.
std::vector<PROFILE_CURVES> Strings(int n, tag_t* curves) {
  std::vector<PROFILE_CURVES> s(static_cast<size_t>(n) + 2, PROFILE_CURVES{0, nullptr, 0, 0, nullptr, nullptr, 0});
  for (int i = 0; i < n; ++i) s[i] = PROFILE_CURVES{1, &curves[i], 1, 0, nullptr, nullptr, 0};
  return s;
}

// The curves shown for a while, as copies moved to world when a matrix is
// given: the caller's curves are never moved.
void ShowTemporarily(int n, const tag_t* curves, const MTX4_s* to_world, std::vector<tag_t>* copies) {
  std::vector<tag_t> shown(curves, curves + n);
  if (to_world) {
    for (tag_t& c : shown) {
      c = GEN_VXTPAD_curve_copy_asleep(c);
      if (!c) continue;
      OPTCRV_transform_curve_tag_wb(to_world->m, 'r', &c);
      copies->push_back(c);
    }
  }
  DSS_TEMP_display_objects(static_cast<int>(shown.size()), shown.data(), -1, 0, 0);
}

}  // namespace asc_curve_mesh

extern "C" {

int ASC_interp_curve_mesh(int n_primaries, tag_t* primaries, int n_crosses, tag_t* crosses, double tolerance,
                          const MTX4_s* to_world, const MTX4_s* back, int* body) {
  using namespace asc_curve_mesh;
  *body = 0;
  std::vector<tag_t> copies;
  bool retried = false;
  Vorn::ScratchEntity made;
  const int rc = Vorn::Error::firewall("asc", __LINE__, [&]() -> int {
    if (n_primaries < 1 || n_crosses < 1 || !primaries || !crosses) asc_detail::AscFail(__LINE__, "No curve mesh.");
    // The back matrix would undo the move of the caller's curves; copies
    // are shown instead, so it has nothing to undo.
    (void)back;
    DSS_TEMP_set_protect_status(true);
    ShowTemporarily(n_primaries, primaries, to_world, &copies);
    ShowTemporarily(n_crosses, crosses, to_world, &copies);
    DSS_TEMP_set_protect_status(false);
    DSS_REFRSH_refresh_display();
    std::vector<PROFILE_CURVES> ps = Strings(n_primaries, primaries), cs = Strings(n_crosses, crosses);
    CVMESH in{};
    in.num_primaries = n_primaries;
    in.primaries = ps.data();
    in.num_crosses = n_crosses;
    in.crosses = cs.data();
    in.rebuild = nullptr;
    in.point_strings = EndCondition(n_primaries, primaries, n_crosses, crosses);
    in.option1 = 1;
    in.tolerances[0] = tolerance;
    in.tolerances[1] = TOLER_ask_angular_tol();
    in.tolerances[2] = 0.8 * tolerance;
    in.distance_tolerance = tolerance;
    in.solid = 0;
    in.new_labelling = 1;
    int code = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
      SKIN_OUT out{};
      in.rebuild = nullptr;
      k43cvmesh(&in, &out, &code);
      made.reset(out.body);
      out.body = 0;
      SKIN_OUT_free(&out);
      if (attempt == 2 || (code != 1 && code != 2 && code != 6)) break;
      made.reset();
      in.tolerances[0] *= 5.0;
      in.tolerances[1] *= 5.0;
      in.distance_tolerance *= 5.0;
      in.tolerances[2] = 0.8 * in.tolerances[0];
      ERROR_lprintf("die_add_construct_faces : 2nd call to k43cvmesh with tol = %e rc = %d \n", in.tolerances[0],
                    code);
      retried = true;
    }
    if (code == 5) ERROR_raise("asc", __LINE__, 672032, "%s", "Sections curves intersect \n");
    if (code != 0 || !made)
      ERROR_raise("asc", __LINE__, 670928, "Cannot create B-surface from curve mesh. k43cvmesh rc = %d\n", code);
    return 0;
  });
  for (tag_t& c : copies) EVM_free_wb_curve(&c);
  if (rc != 0) return 1;
  *body = made.release();
  return retried ? -1 : 0;
}

}  // extern "C"
