// A section turned about the sweep's frame axis until it meets the second
// guide: the section's kernel curve is extended and spun a full turn, the
// extended second guide is met with that surface, and the section is taken
// at the turn of the meeting nearest the guide's middle.

#include <cmath>

#include "docutil/px.h"
#include "foundry/errors.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/curve_frame.h"
#include "reckon/curve_part.h"
#include "reckon/entity.h"
#include "surfaces/styled/sweep/stysweep_internal.h"
#include "vxengine/vx.h"
#include "vxengine/vx_curve_length.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_spun.h"

namespace Vorn::ModlSurface::Styled::Sweep {

namespace {

// Extension of a curve's end, in lengths of the curve.
constexpr double kExtension = 9.0;

// The kernel curve extended at its end by kExtension times its length
// (held in made), or the curve itself when the kernel finds no extension
// (*changed false). False when the kernel cannot answer for the curve.
bool Extend(int curve, ScratchEntities& made, int* out, bool* changed) {
  *changed = false;
  *out = curve;
  VX_INTERVAL_s interval{};
  double length = 0.0;
  VX_VECTOR_s at[2];
  if (Error::KernelCode([&] { return VX_CURVE_ask_interval(curve, &interval); }) != 0 ||
      Error::KernelCode([&] { return VX_CURVE_find_length(curve, interval, &length); }) != 0 ||
      Error::KernelCode([&] { return VX_CURVE_eval(curve, interval.high, 1, at); }) != 0)
    return false;
  double t[3] = {at[1].x, at[1].y, at[1].z};
  if (!(length > 0.0) || !Math::unit(t, kTiny, t)) return true;
  const VX_VECTOR_s target{at[0].x + kExtension * length * t[0], at[0].y + kExtension * length * t[1],
                           at[0].z + kExtension * length * t[2]};
  int extended = 0;
  if (Error::KernelCode([&] { return VX_CURVE_extend_to_point(curve, interval, 2, &target, 1, &extended); }) != 0 ||
      extended == 0)
    return true;
  *changed = true;
  *out = made.add(extended);
  return true;
}

}  // namespace

OZ_CURVE_struct_s* RevolveToSecondGuide(const STYSWEEP_data_t* d, const OZ_CURVE_struct_s* section,
                                        const Math::Orientation& csys, const double p1[3]) {
  if (!section || !d->guide2_curve) return nullptr;
  ScratchEntities made;
  int ks = 0, kg = 0, status = 1;
  pxcub1(section, &ks, nullptr, &status);
  made.add(ks);
  if (status != 0 || ks == 0) return nullptr;
  pxcub1(d->guide2_curve, &kg, nullptr, &status);
  made.add(kg);
  if (status != 0 || kg == 0) return nullptr;
  VX_INTERVAL_s guide_interval{};
  if (Error::KernelCode([&] { return VX_CURVE_ask_interval(kg, &guide_interval); }) != 0) return nullptr;

  bool section_changed = false, guide_changed = false;
  int spun_curve = 0, guide = 0;
  if (!Extend(ks, made, &spun_curve, &section_changed) || !Extend(kg, made, &guide, &guide_changed)) return nullptr;
  const VX_VECTOR_s point{p1[0] * pxsfac[0], p1[1] * pxsfac[0], p1[2] * pxsfac[0]};
  const VX_VECTOR_s axis{csys.z()[0], csys.z()[1], csys.z()[2]};
  int surface = 0;
  if (Error::KernelCode([&] { return VX_BCURVE_spin(spun_curve, &point, &axis, 2.0 * M_PI, &surface); }) != 0)
    return nullptr;
  made.add(surface);
  VX_INTERVAL_s bounds{};
  if (Error::KernelCode([&] { return VX_CURVE_ask_interval(guide, &bounds); }) != 0) return nullptr;
  SurfaceCurveHits hits;
  if (Error::KernelCode([&] {
        return VX_SURF_intersect_curve(surface, guide, bounds, &hits.n, hits.points.out(), hits.uvs.out(),
                                       hits.params.out(), hits.types.out());
      }) != 0 ||
      hits.n < 1)
    return nullptr;
  // The meeting whose place on the guide is nearest its middle; the first on a tie.
  const double span = guide_interval.high - guide_interval.low;
  int best = 0;
  double best_gap = 1e300;
  for (int i = 0; i < hits.n; ++i) {
    const double fraction = span > 0.0 ? (hits.params.get()[i] - guide_interval.low) / span : 0.5;
    const double gap = std::fabs(fraction - 0.5);
    if (gap < best_gap) {
      best_gap = gap;
      best = i;
    }
  }
  const double v = hits.uvs.get()[best].v;
  int iso = 0;
  if (Error::KernelCode([&] { return VX_BSURF_make_bcurve_v_isoparam(surface, v, &iso); }) != 0 || iso == 0)
    return nullptr;
  made.add(iso);
  // The iso curve in part units as B-curve data; of an extended section only
  // its first tenth, which is the section itself.
  OZ_CURVE_struct_s* whole = nullptr;
  {
    OZ_CURVE_struct_s* kernel = EVC_curve_of_kernel_tag(iso);
    const double tols[2] = {LengthTolerance(), 0.0};
    whole = kernel ? EVC_convert_to_bcurve(kernel, 0, tols) : nullptr;
    evcrvf(kernel);
  }
  if (!whole || !section_changed) return whole;
  double limits[2];
  OZ_CURVE_struct_s* part = nullptr;
  if (evcrvp(whole, limits) == 0) part = kpart_cv(whole, limits[0], limits[0] + 0.1 * (limits[1] - limits[0]));
  evcrvf(whole);
  return part;
}

}  // namespace Vorn::ModlSurface::Styled::Sweep
