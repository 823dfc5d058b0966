// Axial offset point rows through the kernel's axial offset.

#include "featureapp/rso.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "document/es.h"
#include "document/part.h"
#include "document/update.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/law_fit.h"
#include "shapes/csystem.h"
#include "shapes/xform.h"
#include "vxengine/vx.h"
#include "vxengine/vx_curve_offset.h"
#include "vxengine/vx_owners.h"

namespace rso {

// Turns a chain of curves into point entities lying on the curves' offset along the Z axis of a
// coordinate system. Senses first gives the curves a common running direction, then OffsetRow
// handles them in order and appends coordinates to one shared row, three doubles per point. The
// entry function thins that row and only then creates entities, so a geometry failure leaves
// nothing in the part. Kernel and creation errors come back as their own codes, other failures as
// kNoPoints.
constexpr int kNoPoints = 1395038;

double Gap(const double* a, const double* b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

// The curve's ends, start then end.
bool Ends(tag_t curve, double ends[6]) {
  const Vorn::CurveRecord record(evcrvu(curve));
  double limits[2];
  return record && evcrvp(record.get(), limits) == 0 && evcrve(record.get(), 0, limits[0], ends) == 0 &&
         evcrve(record.get(), 0, limits[1], ends + 3) == 0;
}

// +1 or -1 per curve so that each runs on from where the one before ends;
// the first runs away from the second.
bool Senses(const std::vector<tag_t>& curves, std::vector<int>* senses) {
  const size_t n = curves.size();
  // Six doubles per curve: the start of curve i sits at 6 * i, its end at 6 * i + 3.
  std::vector<double> ends(6 * n);
  for (size_t i = 0; i < n; ++i)
    if (!Ends(curves[i], ends.data() + 6 * i)) return false;
  senses->assign(n, 1);
  if (n > 1) {
    const double* a = ends.data();
    const double* b = ends.data() + 6;
    // The first curve turns round when its start is nearer to the second than its end is. With
    // (0,0,0) to (1,0,0) followed by (0,0,0) to (0,1,0), the gaps are 0 and 1, so it gets -1. A
    // tie, as in a loop of two curves, keeps +1.
    if (std::fmin(Gap(a, b), Gap(a, b + 3)) < std::fmin(Gap(a + 3, b), Gap(a + 3, b + 3))) (*senses)[0] = -1;
  }
  for (size_t i = 1; i < n; ++i) {
    // The point where the previous curve is left depends on its sense, so the senses must be
    // settled in chain order.
    const double* prev = ends.data() + 6 * (i - 1) + ((*senses)[i - 1] > 0 ? 3 : 0);
    const double* e = ends.data() + 6 * i;
    if (Gap(prev, e + 3) < Gap(prev, e)) (*senses)[i] = -1;
  }
  return true;
}

// The points of the axial offset of one curve (part units), its start first
// in the chain's direction, no two further apart than the step.
int OffsetRow(tag_t curve, int sense, const double axis[3], double distance, double step,
              std::vector<double>* row) {
  using Vorn::Error::KernelCode;
  const Vorn::CurveRecord record(evcrvu(curve));
  if (!record) return kNoPoints;
  int failed = 0;
  // The sense enters only here; the offset and the sampling below inherit the direction of this
  // B-curve.
  Vorn::BCurveData data(em0960(record.get(), sense, &failed));
  if (!data || failed) return kNoPoints;
  int kernel = 0;
  if (const int code = KernelCode([&] { return kfp_bcurve_to_kernel(data.get(), &kernel); })) return code;
  const Vorn::ScratchEntity along(kernel);
  VX_INTERVAL_s range{};
  if (const int code = KernelCode([&] { return VX_CURVE_ask_interval(kernel, &range); })) return code;
  int moved = 0;
  if (const int code = KernelCode(
          [&] { return VX_CURVE_offset_axial(kernel, range, axis, distance * pxsfac[0], &moved); }))
    return code;
  const Vorn::ScratchEntity offset(moved);
  const Vorn::CurveRecord shape(EVC_curve_of_kernel_tag(moved));
  double limits[2];
  // Zeroed so that the total and the two pointers are defined below even when the fill is never
  // reached.
  EV_arclrepar_s repar{};
  const bool filled = shape && evcrvp(shape.get(), limits) == 0 &&
                      ev_fill_arclrepar(shape.get(), limits[0], limits[1] - limits[0], &repar) == 0;
  // A length of 10 with step 3 gives 4 spans and 5 points. The 1e-9 keeps a ratio that rounding
  // lifts just above 3 from becoming 4 spans; a curve shorter than the step still gets its two
  // ends.
  const int k = 1 + std::max(1, static_cast<int>(std::ceil(repar.total / step - 1e-9)));
  std::vector<double> points(3 * static_cast<size_t>(k));
  const bool sampled = filled && eval_by_arcl(shape.get(), &repar, k, points.data()) == 0;
  SM_free(repar.params);
  SM_free(repar.lengths);
  if (!sampled) return kNoPoints;
  row->insert(row->end(), points.begin(), points.end());
  return 0;
}

}  // namespace rso

extern "C" {

int RSO_create_curve_points(const RSO_data_t* data, RSO_point_info_t* info) {
  namespace r = rso;
  if (!info) return r::kNoPoints;
  info->count = 0;
  info->points = nullptr;
  // Written as a negated comparison so that a NaN step is refused too; the step is a divisor
  // later.
  if (!data || data->curve_count < 1 || !data->curves || !(data->step > 0.0)) return r::kNoPoints;
  double axis[3];
  if (XFORM_ask_z_direction(CSYSTEM_ask_xform(data->csys), axis) != 0) return r::kNoPoints;
  const std::vector<tag_t> curves(data->curves, data->curves + data->curve_count);
  std::vector<int> senses;
  if (!r::Senses(curves, &senses)) return r::kNoPoints;
  std::vector<double> row;
  for (size_t i = 0; i < curves.size(); ++i)
    if (const int code = r::OffsetRow(curves[i], senses[i], axis, data->distance, data->step, &row)) return code;
  // Coincident points (the joins of the curves) count once.
  const double tol = EQ_ask_length_tolerance();
  std::vector<const double*> kept;
  // Each point is measured from the last one kept, not from its neighbour in the row. The kept
  // pointers aim into the row, so it must not grow from here on. The last point of a closed chain
  // is not compared with the first.
  for (size_t i = 0; i + 2 < row.size(); i += 3)
    if (kept.empty() || r::Gap(kept.back(), &row[i]) > tol) kept.push_back(&row[i]);
  if (kept.empty()) return r::kNoPoints;
  const tag_t part = CONTEXT_ask_work_part();
  std::vector<tag_t> points;
  for (const double* p : kept) {
    tag_t t = 0;
    if (const int code = ES_create_point_in_part(part, p, &t)) {
      // Takes back the points already created, so a failure halfway leaves no partial set.
      UPDATE_delete_objects_immediately(static_cast<int>(points.size()), points.data());
      return code;
    }
    points.push_back(t);
  }
  info->points = static_cast<tag_t*>(SM_alloc(points.size() * sizeof(tag_t)));
  for (size_t i = 0; i < points.size(); ++i) info->points[i] = points[i];
  info->count = static_cast<int32_t>(points.size());
  return 0;
}

}  // extern "C"
