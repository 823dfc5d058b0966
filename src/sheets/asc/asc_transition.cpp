// Transition regions of a sheet deformation: admissibility of the boundary
// curves, their reduction to boxes, and local boxes.

#include <algorithm>
#include <cmath>

#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_sampler.h"
#include "curve_samples/optcrv_tols.h"
#include "curve_samples/optcrv_utils_corners.h"
#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/ffd_boxes.h"
#include "sheets/asc/asc.h"
#include "sheets/asc/asc_internal.h"

namespace asc_transition {

namespace M = Vorn::Math;
using asc_detail::AscFail;

// Findings for one boundary curve. The defaults are also what counts for a curve that was not
// given: no box, no corners, kind 3, zero deviation. The pair function can therefore compare two
// of these without asking again which curve exists.
struct Analysis {
  bool is_box = false, has_corners = false;
  double box[6] = {}, centre[3] = {}, half[3] = {}, extras[3] = {};
  M::Vector3 axes[3] = {};
  int kind = 3;
  double deviation = 0.0;
};

// Turns a non-zero return of the analysis into a raised failure, so the pair function goes on only
// with a filled Analysis. A curve that merely is no box does not fail here; it comes back with
// is_box false.
void Analyse(const double* tolerances, const M::Vector3* direction, tag_t curve, Analysis* a) {
  if (ASC_ask_is_transition_region_curve_reducible_to_box(tolerances, direction, curve, &a->is_box, a->box,
                                                          a->centre, a->axes, a->half, a->extras, &a->kind,
                                                          &a->deviation, &a->has_corners) != 0)
    AscFail(__LINE__, "The 1st call to ASC_ask_is_transition_region_curve_reducible_to_box failed.");
}

}  // namespace asc_transition

extern "C" {

// Decides whether a curve can be replaced by a box. tolerances[0] drives the sampling and the
// deviation measure, [1] the box search, [2] is the largest accepted deviation and [3] an angle in
// degrees, used for extras[2] and the corner search. The return is 1 on a failure and 0 otherwise,
// so "not a box" has to be read from is_box.
int ASC_ask_is_transition_region_curve_reducible_to_box(const double* tolerances, const Vorn::Math::Vector3* direction,
                                                        tag_t curve, bool* is_box, double box[6], double centre[3],
                                                        Vorn::Math::Vector3 axes[3], double half_extents[3],
                                                        double extras[3], int* kind, double* max_deviation,
                                                        bool* has_corners) {
  namespace M = Vorn::Math;
  using asc_detail::AscFail;
  *is_box = *has_corners = false;
  // All outputs are cleared before any call that can fail, so a caller that gets 1 back has no
  // stale values in the parts not reached.
  std::fill(box, box + 6, 0.0);
  std::fill(centre, centre + 3, 0.0);
  std::fill(half_extents, half_extents + 3, 0.0);
  std::fill(extras, extras + 3, 0.0);
  for (int i = 0; i < 3; ++i) axes[i] = {0, 0, 0};
  *kind = 3;
  *max_deviation = 0.0;
  Vorn::CurveRecord record;
  curvsamp_s* sample = nullptr;
  const int rc = Vorn::Error::firewall("asc", __LINE__, [&]() -> int {
    // The direction is optional and goes on as null when the caller gave none.
    if (FFD_find_non_aligned_box_of_curve(tolerances[1], direction ? M::xyz(*direction) : nullptr, curve, true,
                                          centre, axes, half_extents, extras, kind) > 0)
      AscFail(__LINE__, "The call to FFD_find_non_aligned_box_of_curve failed.");
    double tols5[5] = {tolerances[0], 2.4, 0, 0, 0};
    OPTCRV_ask_tols(5, tols5);
    record.reset(evcrvu(curve));
    if (record.get()) OPTCRV_ask_discrete_curv_with_post_process(record.get(), 0, 1, 1, 0, 1, tols5, &sample);
    // The lines below read sample->last and sample->points, so an empty result must stop here. The
    // same check catches a curve without an evaluator record, because then the sampler is not
    // called.
    if (!sample) AscFail(__LINE__, "The call to OPTCRV_ask_discrete_curv_with_post_process failed.");
    *max_deviation = FFD_ask_max_dev_of_curve_from_its_box_3d(tolerances[0], centre, axes, half_extents, *kind,
                                                               sample->last + 1, sample->points);
    // All three conditions must hold. With the limits the trivariate deformation passes, a
    // tolerances[0] of 0.01 allows a deviation of 0.12 and an extras[2] of 15. An accepted box
    // reports corners too, without a corner search.
    if (*kind == 2 && extras[2] <= tolerances[3] && *max_deviation <= tolerances[2]) {
      *is_box = *has_corners = true;
      // The box is centred on the origin of its own frame: half extents 4, 3, 1 give -4, -3, -1,
      // 4, 3, 1. Its position is held in centre alone.
      for (int i = 0; i < 3; ++i) box[i] = -half_extents[i], box[i + 3] = half_extents[i];
      return 0;
    }
    int n = 0;
    Vorn::PoolArray<int> slots, convexity;
    OPTCRV_ask_corners_on_curve(record.get(), sample, 1, 0, sample->last, tolerances[3], &n, slots.out(),
                                convexity.out());
    *has_corners = n > 0;
    return 0;
  });
  // Runs after the firewall, so the sample is released on success, on the early return for a box
  // and on a failure.
  OPTCRV_curvsamp_free(sample, 0);
  return rc != 0 ? 1 : 0;
}

// Analyses one or both curves and delivers two boxes in one common frame. The verdict is in
// status: 1 is the normal result, 0 means two boxes with centres too far apart, -1 axes not
// parallel, -2 outer curve not a box while the inner is, -3 the reverse, -4 no box but corners.
// The return is 1 just when no curve is given; a negative status still returns 0.
int ASC_ask_are_transition_region_curves_reducible_to_boxes(const double* tolerances,
                                                            const Vorn::Math::Vector3* direction, tag_t inner_curve,
                                                            tag_t outer_curve, double offset, bool* inner_is_box,
                                                            bool* outer_is_box, double inner_box[6],
                                                            double outer_box[6], double centre[3],
                                                            Vorn::Math::Vector3 axes[3], int* status) {
  namespace M = Vorn::Math;
  using namespace asc_transition;
  *inner_is_box = *outer_is_box = false;
  std::fill(inner_box, inner_box + 6, 0.0);
  std::fill(outer_box, outer_box + 6, 0.0);
  std::fill(centre, centre + 3, 0.0);
  for (int i = 0; i < 3; ++i) axes[i] = {0, 0, 0};
  *status = 1;
  if (!inner_curve && !outer_curve) return 1;
  Analysis in, out;
  if (inner_curve) Analyse(tolerances, direction, inner_curve, &in);
  if (outer_curve) Analyse(tolerances, direction, outer_curve, &out);
  // The distance for a derived box is at least 1 mm in part units, so an offset of zero or below
  // still separates the two boxes.
  const double d = std::max(EVM_convert_mm_to_part_units(1.0), offset);
  auto take_frame = [&](const Analysis& a) {
    M::copy(a.centre, centre);
    for (int i = 0; i < 3; ++i) axes[i] = a.axes[i];
  };
  if (!in.is_box && !out.is_box) {
    // Without a box the two box arrays stay zero, but the frame is still delivered because the
    // caller takes its second direction from it. The outer curve has precedence.
    take_frame(outer_curve ? out : in);
    if (in.has_corners || out.has_corners) *status = -4;
  } else if (out.is_box && !in.is_box) {
    take_frame(out);
    std::copy(out.box, out.box + 6, outer_box);
    // The inner box is derived from the outer one with a negative increase. It is written even if
    // an inner curve exists that is no box; status -3 then tells that the pair does not match.
    std::copy(out.box, out.box + 6, inner_box);
    FFD_increase_box_3d(-d, inner_box);
    *outer_is_box = true;
    if (!inner_curve) *inner_is_box = true;
    else *status = -3;
  } else if (in.is_box && !out.is_box) {
    take_frame(in);
    std::copy(in.box, in.box + 6, inner_box);
    std::copy(in.box, in.box + 6, outer_box);
    FFD_increase_box_3d(d, outer_box);
    *inner_is_box = true;
    if (!outer_curve) *outer_is_box = true;
    else *status = -2;
  } else {
    // Both boxes are reported in the outer curve's frame, though the inner box was measured in its
    // own. This holds up only for parallel axes and close centres, which the checks below test in
    // that order.
    take_frame(out);
    std::copy(in.box, in.box + 6, inner_box);
    std::copy(out.box, out.box + 6, outer_box);
    *inner_is_box = *outer_is_box = true;
    // The angle limit is converted to a sine: 15 degrees gives about 0.259. The first axes alone
    // are compared.
    if (!VEC3_is_parallel(M::xyz(in.axes[0]), M::xyz(out.axes[0]), std::sin(tolerances[3] * M_PI / 180.0)))
      *status = -1;
    else if (M::distance(in.centre, out.centre) > tolerances[2])
      *status = 0;
  }
  return 0;
}

// Places the two boxes in the local system. The extents are used without rotation, so local x and
// y have to line up with the box axes; the deformation ensures this by building its system from
// the same frame. Entries 3 and 4 serve as half extents, since the boxes are symmetric about the
// centre.
void ASC_ask_transition_region_boxes_from_non_aligned(const double centre[3], const double inner_box[6],
                                                      const double outer_box[6], const MTX4_s* world_to_local,
                                                      const double region_box[6], double local_inner[6],
                                                      double local_outer[6]) {
  std::fill(local_inner, local_inner + 6, 0.0);
  std::fill(local_outer, local_outer + 6, 0.0);
  const double m = EVM_convert_mm_to_part_units(0.5);
  Vorn::Math::Point3 c{centre[0], centre[1], centre[2]};
  // Without a matrix the centre is taken to be local already.
  if (world_to_local) c = asc_detail::AscMapPoint(*world_to_local, c);
  local_inner[0] = c.x - inner_box[3], local_inner[3] = c.x + inner_box[3];
  local_inner[1] = c.y - inner_box[4], local_inner[4] = c.y + inner_box[4];
  // The height comes from the region and not from the boxes. For a region from z 0 to 10 mm the
  // inner box spans -0.5 to 10.5 and the outer one -1 to 11, so the outer box encloses the inner
  // one in z.
  local_inner[2] = region_box[2] - m, local_inner[5] = region_box[5] + m;
  local_outer[0] = c.x - outer_box[3], local_outer[3] = c.x + outer_box[3];
  local_outer[1] = c.y - outer_box[4], local_outer[4] = c.y + outer_box[4];
  local_outer[2] = local_inner[2] - m, local_outer[5] = local_inner[5] + m;
}

}  // extern "C"
