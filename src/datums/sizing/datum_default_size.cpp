// The default size of a datum plane over the part's bodies, kept between
// updates. Finding the bodies walks every entity of the part, so an update of
// one datum would cost more the more datums the part holds; the answer only
// changes when the bodies or the plane's orientation change, so it is asked
// again only then and otherwise moved with the plane.

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "datums/datum_constr.h"
#include "datums/sizing/datum_sizing_common.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "numerics/layouts.h"
#include "shapes/plane.h"
#include "vxengine/vx_platform.h"

namespace {

struct Body {
  tag_t entity;
  tag_t kernel;
};

// One answer of the libshapes query: the work part and its body entities
// with their kernel bodies, the kernel's change epoch, the frame's X and Y
// rows, the centre given and the answer.
struct KeptSize {
  tag_t part = NULL_TAG;
  uint64_t kernel = 0;
  double axes[6] = {0, 0, 0, 0, 0, 0};
  double root[3] = {0, 0, 0};
  double width = 0, height = 0;
  double centre[3] = {0, 0, 0};
  std::vector<Body> bodies;
  unsigned long used = 0;
};

KeptSize g_kept[4];
unsigned long g_uses = 0;

std::vector<Body> bodies_of(tag_t part) {
  std::vector<Body> out;
  for (tag_t e = RM_cycle_entities_by_type(part, RM_type_solid); e != NULL_TAG;
       e = RM_next_entity_of_type(part, RM_type_solid, e))
    if (ES_solid_is_a_body(e)) out.push_back({e, ES_solid_ask_kernvex_tag(e)});
  return out;
}

// The bodies walked for the answer are still the part's: each still a body
// entity of the part on the same kernel body. A body entity comes with its
// kernel body, which moves the kernel's epoch, so a new one is seen there.
bool bodies_hold(const KeptSize& k) {
  for (const Body& b : k.bodies)
    if (!RM_is_entity(b.entity) || !ES_solid_is_a_body(b.entity) || ES_solid_ask_kernvex_tag(b.entity) != b.kernel ||
        PART_ask_part_of_object(b.entity) != k.part)
      return false;
  return true;
}

}  // namespace

int Vorn::DatumSizing::default_plane_size(const CONSTR_MNGMT_data_t& frame, double* width, double* height,
                                          double centre[3]) {
  const tag_t part = CONTEXT_ask_work_part();
  const uint64_t kernel = VXP_ask_change_epoch();
  KeptSize* oldest = &g_kept[0];
  for (KeptSize& k : g_kept) {
    if (k.used < oldest->used) oldest = &k;
    if (k.used == 0 || k.part != part || k.kernel != kernel ||
        std::memcmp(k.axes, frame.root_matrix, sizeof k.axes) != 0 || !bodies_hold(k))
      continue;
    k.used = ++g_uses;
    *width = k.width;
    *height = k.height;
    // Without a size the centre stays on the point; else it moves with the
    // point along the normal and keeps its place within the plane.
    if (k.width == 0 && k.height == 0) return 0;
    const Vorn::Math::Orientation axes = Vorn::Math::Orientation::of(frame.root_matrix);
    const double* x = axes.x();
    const double* y = axes.y();
    double d[3];
    Vorn::Math::difference(centre, k.root, d);
    const double u = Vorn::Math::dot(d, x), v = Vorn::Math::dot(d, y);
    for (int i = 0; i < 3; ++i) centre[i] = k.centre[i] + (d[i] - u * x[i] - v * y[i]);
    return 0;
  }
  KeptSize k;
  k.part = part;
  std::memcpy(k.axes, frame.root_matrix, sizeof k.axes);
  std::memcpy(k.root, centre, sizeof k.root);
  k.bodies = bodies_of(part);
  const int code = PLANE__ask_default_size_2(&frame, width, height, centre);
  // Kept only from a query that changed nothing in the kernel: a failed
  // call undone or a box attached moves the epoch, and the next one asks again.
  if (code != 0 || VXP_ask_change_epoch() != kernel) return code;
  k.kernel = kernel;
  k.width = *width;
  k.height = *height;
  std::memcpy(k.centre, centre, sizeof k.centre);
  k.used = ++g_uses;
  *oldest = std::move(k);
  return 0;
}
