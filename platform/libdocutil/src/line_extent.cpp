// Lines extended through the work part.

#include "docutil/line_extent.h"

#include <algorithm>

#include "document/part.h"
#include "document/rm.h"
#include "foundry/errors.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "vxengine/vx.h"

namespace {

// Box of the work part's bodies in part units; false when it has none.
bool part_box(double lo[3], double hi[3]) {
  const tag_t part = CONTEXT_ask_work_part();
  bool any = false;
  // Without a work part the cycle starts at 0 and the box is reported as missing.
  for (tag_t e = part ? RM_cycle_entities_by_type(part, RM_type_solid) : 0; e;
       e = RM_next_entity_of_type(part, RM_type_solid, e)) {
    Vorn::RM_entity* entity = RM_ask_entity_of_tag(e, 0);
    if (!entity || entity->subtype != RM_solid_body || !entity->kernelTag) continue;
    VX_BOX_s box{};
    const int body = static_cast<int>(entity->kernelTag);
    // A body the kernel cannot box adds nothing to the reach.
    if (Vorn::Error::KernelCode([&] { return VX_TOPOL_find_box(body, &box); }) != 0) continue;
    for (int c = 0; c < 3; ++c) {
      const double a = box.coord[c] * pxsfac[1], b = box.coord[3 + c] * pxsfac[1];
      // The first box overwrites lo and hi, which the caller leaves unset; later boxes only widen
      // them.
      lo[c] = any ? std::min(lo[c], a) : a;
      hi[c] = any ? std::max(hi[c], b) : b;
    }
    any = true;
  }
  return any;
}

}  // namespace

extern "C" {

int k0314(const double start[3], const double direction[3], double ends[6]) {
  if (!start || !direction || !ends) return 1;
  double u[3];
  const double own = Vorn::Math::length(direction);
  if (!Vorn::Math::unit(direction, 0.0, u)) return 1;
  double lo[3], hi[3];
  // With nothing to reach through, the segment from start to start + direction is the answer, and
  // still a success.
  if (!part_box(lo, hi)) {
    for (int c = 0; c < 3; ++c) {
      ends[c] = start[c];
      ends[3 + c] = start[c] + direction[c];
    }
    return 0;
  }
  double centre[3], offset[3];
  for (int c = 0; c < 3; ++c) centre[c] = 0.5 * (lo[c] + hi[c]);
  Vorn::Math::difference(centre, start, offset);
  // Signed distance from start to the foot of the box centre on the line. For a line from the
  // origin along x and a box from (0, 0, 0) to (30, 40, 0), along is 15 and half is 25, so the
  // ends lie at x = -10 and x = 40.
  const double along = Vorn::Math::dot(offset, u);
  // No point of the box is farther than half the diagonal from its centre, so the whole box
  // projects between the two ends. Taking the larger value keeps the result at least as long as
  // direction.
  const double half = 0.5 * std::max(Vorn::Math::distance(lo, hi), own);
  for (int c = 0; c < 3; ++c) {
    const double foot = start[c] + along * u[c];
    ends[c] = foot - half * u[c];
    ends[3 + c] = foot + half * u[c];
  }
  return 0;
}

}  // extern "C"
