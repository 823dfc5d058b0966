// Straightness of kernel edges of any curve class.

#include "featurebase/ref_data.h"
#include "internal.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "vxengine/vx.h"

namespace {

// The building tolerance of the kernel's topology (metres).
constexpr double straight_tol = 1e-7;
constexpr int samples = 16;

}  // namespace

// Measures how far sample points of the curve lie from the line through the edge's two ends. Every
// kernel failure also answers false, so false does not prove that the edge is curved.
extern "C" bool is_sp_pa_edge_straight(tag_t edge) {
  int curve = 0, cls = 0;
  VX_VECTOR_s ends[2];
  VX_INTERVAL_s range{};
  logical sense = true;
  logical alive = false;
  if (VX_ENTITY_is(static_cast<int>(edge), &alive) != 0 || !alive) return false;
  if (VX_ENTITY_ask_class(static_cast<int>(edge), &cls) != 0 || cls != VX_CLASS_edge) return false;
  if (VX_EDGE_ask_geometry(static_cast<int>(edge), true, &curve, &cls, ends, &range, &sense) != 0 || curve == 0)
    return false;
  if (cls == VX_CLASS_line) return true;
  const double d[3] = {ends[1].x - ends[0].x, ends[1].y - ends[0].y, ends[1].z - ends[0].z};
  double u[3];
  // Ends closer than the tolerance give no chord direction, so a closed edge stops here as not
  // straight.
  if (VEC3_unitize(d, straight_tol, nullptr, u) != 0) return false;
  // Interior samples, and the ends of the parameter interval themselves.
  for (int i = 0; i <= samples; ++i) {
    // Seventeen points in all: over a range of 0 to 8 the step is 0.5.
    const double t = range.low + (range.high - range.low) * i / samples;
    VX_VECTOR_s p{};
    if (VX_CURVE_eval(curve, t, 0, &p) != 0) return false;
    const double r[3] = {p.x - ends[0].x, p.y - ends[0].y, p.z - ends[0].z};
    const double along = Vorn::Math::dot(r, u);
    // Pythagoras, kept squared to avoid a root: r = (3, 4, 0) and u = (1, 0, 0) give 25 - 9 = 16,
    // a distance of 4.
    const double off2 = Vorn::Math::dot(r, r) - along * along;
    if (off2 > straight_tol * straight_tol) return false;
  }
  return true;
}
