// Curves against sheets: the on-sheet test, projections onto a sheet, point
// arrays appended, tangency to planes and damping by curve regions.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "curve_samples/optcrv_edge.h"
#include "curve_samples/optcrv_queries.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_sampler.h"
#include "curve_samples/optcrv_sheet.h"
#include "curve_samples/optcrv_tols.h"
#include "curve_samples/optcrv_utils_join.h"
#include "docutil/bcurve_read.h"
#include "featurebase/edge_labels.h"
#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "numerics/lsfit_developable.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/ffd_boxes.h"
#include "sheets/asc/asc.h"
#include "sheets/asc/asc_internal.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_imprint_curves.h"

namespace asc_curves_on_sheet {

namespace M = Vorn::Math;
using asc_detail::AscFail;

}  // namespace asc_curves_on_sheet

extern "C" {

// A zero tag, or a tag whose record cannot be read, answers false, so false does not prove that
// the curve is open.
bool ASC_curve_is_closed(tag_t curve, const double* tolerances, int mode) {
  if (!curve) return false;
  Vorn::CurveRecord record(evcrvu(curve));
  return record.get() && OPTCRV_curve_is_closed(record.get(), tolerances, mode);
}

// Samples the curve and measures each sample against the sheet, so the answer holds at the sampled
// points and not between them. A raised failure gives status 1, and on_sheet has meaning only when
// the status is 0.
int ASC_ask_is_curve_on_sheet(double tolerance, int n, tag_t curve, int sheet, bool* on_sheet) {
  using namespace asc_curves_on_sheet;
  *on_sheet = true;
  return asc_detail::AscCaught(__LINE__, 1, [&] {
    // At most 30 points are tested: n = 50 gives k = 30 and room for 90 doubles. The max with 1
    // keeps the buffer from being empty when n is 0.
    const int k = std::min(n, 30);
    std::vector<double> pts(3 * static_cast<size_t>(std::max(k, 1)));
    int kept = 0;
    {
      Vorn::CurveRecord record(evcrvu(curve));
      if (!record.get()) AscFail(__LINE__, "The curve is missing.");
      OPTCRV_extract_pts_from_curve(record.get(), 0, 0, k, 0, &kept, pts.data());
    }
    // The first sample found too far away settles the answer, so the loop stops there.
    for (int i = 0; i < kept && *on_sheet; ++i) {
      // The kernel works in its own length unit: coordinates and the tolerance are both multiplied
      // by pxsfac[0], so that r.distance is compared like with like.
      const VX_VECTOR_s at{pts[3 * i] * pxsfac[0], pts[3 * i + 1] * pxsfac[0], pts[3 * i + 2] * pxsfac[0]};
      VX_range_o_s options = VX_range_o_m;
      int found = 0;
      VX_range_1_r_s r{};
      if (Vorn::Error::KernelCode([&] { return VX_TOPOL_range_vector(sheet, &at, &options, &found, &r); }) == 0 &&
          found == VX_range_result_found_c && r.distance > tolerance * pxsfac[0])
        *on_sheet = false;
    }
    return 0;
  });
}

// Imprints the curve on the sheet and turns the resulting edges back into curves, joined as
// join_mode asks. Status 1 means a missing sheet or curve, 2 a raised failure, and both leave a
// zero count and a null array. On success the caller owns the array and its curves. Without
// on_copy the imprint is made on the caller's own sheet.
int ASC_project_curve_on_sheet(const double* tolerances, const Vorn::Math::Vector3* direction, tag_t curve, int sheet,
                               bool on_copy, int join_mode, int* count, tag_t** curves) {
  using namespace asc_curves_on_sheet;
  *count = 0;
  *curves = nullptr;
  if (!sheet || !curve) return 1;
  Vorn::ScratchEntity copy, kernel_curve;
  std::vector<tag_t> made;
  const int rc = Vorn::Error::firewall("asc", __LINE__, [&]() -> int {
    const double tol = tolerances[0] * pxsfac[0];
    int body = sheet;
    if (on_copy) {
      if (VX_ENTITY_copy(sheet, copy.out()) != 0 || !copy) AscFail(__LINE__, "The call to VX_ENTITY_copy failed.");
      strip_wb_body(copy.get());
      body = copy.get();
    }
    int failure = 0, kc = 0;
    pxcutc(curve, &kc, &failure);
    // The holder takes the kernel curve before the failure flag is looked at, so a curve that came
    // with a failure is still owned.
    kernel_curve.reset(kc);
    if (failure) AscFail(__LINE__, "Unexpected error creating kernvex curve by calling pxcutc.");
    int n_edges = 0;
    Vorn::KernelArray<int> edges;
    const int curves_in[1] = {kernel_curve.get()};
    int code = 0;
    // With a direction the curve is imprinted along that vector, without one along the sheet's
    // normals. The direction is passed unscaled, since only lengths need the kernel unit.
    if (direction) {
      const VX_VECTOR_s d{direction->x, direction->y, direction->z};
      code = Vorn::Error::KernelCode(
          [&] { return VX_BODY_imprint_curves_vector(body, 1, curves_in, tol, &d, &n_edges, edges.out()); });
    } else {
      code = Vorn::Error::KernelCode(
          [&] { return VX_BODY_imprint_curves_normal(body, 1, curves_in, tol, &n_edges, edges.out()); });
    }
    if (code != 0) AscFail(__LINE__, "The call to VX_BODY_imprint_curves failed.");
    for (int i = 0; i < n_edges; ++i) {
      tag_t c = 0;
      if (kfp_kv_edge(edges[i], tolerances, &c) != 0 || !c)
        ERROR_raise("asc", __LINE__, asc_detail::kAscFailed, "Error converting kv edge to WB tag. error_code = %d",
                    1);
      // Each curve is recorded as soon as it exists, so a failure on a later edge still finds the
      // earlier ones to free.
      made.push_back(c);
    }
    // Nothing is left to join with one curve or none. The array gets at least one slot, so an
    // imprint without edges succeeds with a count of 0 and an array that still has to be freed.
    if (made.size() <= 1 || join_mode == 0) {
      *count = static_cast<int>(made.size());
      *curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * std::max<size_t>(made.size(), 1)));
      std::copy(made.begin(), made.end(), *curves);
      made.clear();
      return 0;
    }
    int n1 = 0;
    Vorn::PoolArray<tag_t> joined;
    // The first pass never uses a mode above 1; a higher mode is applied in a second pass, and
    // only if several curves remain. With join_mode 2 and five edges, mode 1 might leave three
    // curves, which are then joined again with mode 2.
    OPTCRV_join_curves(static_cast<int>(made.size()), made.data(), std::min(join_mode, 1), tolerances, &n1,
                       joined.out());
    made.clear();  // the join consumed them
    if (join_mode > 1 && n1 > 1) {
      int n2 = 0;
      tag_t* again = nullptr;
      OPTCRV_join_curves(n1, joined.get(), join_mode, tolerances, &n2, &again);
      joined.reset(again);
      n1 = n2;
    }
    *count = n1;
    *curves = joined.release();
    return 0;
  });
  if (rc != 0) {
    // Frees the curves converted before the failure. After a join the list is empty, so curves
    // that the join has consumed are not freed twice.
    for (tag_t& c : made) EVM_free_wb_curve(&c);
    EVM_free_wb_curves(*count, curves);
    *count = 0;
    *curves = nullptr;
    return 2;
  }
  return 0;
}

// Projects on a copy of the sheet, leaving the caller's sheet without the imprint, and samples the
// result. The projection must come out as exactly one curve after joining: none or several count
// as failure. On success the caller owns both the projected curve and the sample.
int ASC_ask_discrete_project_curve_on_sheet(const double* tolerances, const Vorn::Math::Vector3* direction,
                                            tag_t curve, int sheet, tag_t* projected, curvsamp_s** sample) {
  using namespace asc_curves_on_sheet;
  *projected = 0;
  *sample = nullptr;
  // Held outside the guarded block so that the record outlives the sampling and is still there
  // when the sample's pointer to it is cleared.
  Vorn::CurveRecord record;
  const int rc = asc_detail::AscCaught(__LINE__, 1, [&] {
    int n = 0;
    tag_t* curves = nullptr;
    if (ASC_project_curve_on_sheet(tolerances, direction, curve, sheet, true, 2, &n, &curves) > 0 || n != 1) {
      EVM_free_wb_curves(n, &curves);
      AscFail(__LINE__, "The call to ASC_project_curve_on_sheet failed.");
    }
    *projected = curves[0];
    // Only the array is freed here; the curve itself lives on through its tag in projected.
    SM_free(curves);
    double v[5] = {tolerances[0], 2.4, 0, 0, 0};
    OPTCRV_ask_tols(5, v);
    record.reset(evcrvu(*projected));
    if (record.get()) OPTCRV_ask_discrete_curv_with_post_process(record.get(), 0, 1, 1, 0, 1, v, sample);
    if (!*sample) AscFail(__LINE__, "The call to OPTCRV_ask_discrete_curv_with_post_process failed.");
    // The sample is the caller's alone: it keeps no record of the curve.
    if ((*sample)->geom) (*sample)->geom->curve = nullptr;
    return 0;
  });
  if (rc != 0) {
    EVM_free_wb_curve(projected);
    return 1;
  }
  return 0;
}

// Appends the added points behind the existing ones in a new array and takes over both inputs: 3
// points and 2 added give 5, the added ones at indices 3 and 4. Both old arrays are freed, so
// pointers into them must not be kept. A null added array changes nothing.
void ASC_combine_arrays_of_pts(int* count, Vorn::Math::Point3** array, int* added_count,
                               Vorn::Math::Point3** added) {
  if (!added || !*added) return;
  const int old = *count, total = old + *added_count;
  auto* grown = static_cast<Vorn::Math::Point3*>(SM_alloc(sizeof(Vorn::Math::Point3) * std::max(total, 1)));
  if (*array && old > 0) std::copy(*array, *array + old, grown);
  std::copy(*added, *added + *added_count, grown + old);
  SM_free(*array);
  *array = grown;
  *count = total;
  *added_count = 0;
  SM_free(*added);
  *added = nullptr;
}

// Multiplies each vector in place by the transition function's value at its point's normalized
// distance with respect to the two curves. No points, or no arrays, is success with nothing done;
// a missing curve gives status 1. After a failure midway the earlier vectors are already scaled,
// so they should not be scaled again.
int ASC_extrapolate_displacement_vecs(const double* tolerances, int kind, double parameter, tag_t inner_curve,
                                      tag_t outer_curve, int n, const Vorn::Math::Point3* points,
                                      Vorn::Math::Vector3* vectors) {
  using namespace asc_curves_on_sheet;
  if (n < 1 || !points || !vectors) return 0;
  if (!inner_curve || !outer_curve) return 1;
  EVM_trivariate_local_morphing_data_s data{};
  const double zero[6] = {0, 0, 0, 0, 0, 0};
  const int rc = asc_detail::AscCaught(__LINE__, 1, [&] {
    if (ASC_prepare_trivariate_local_morphing_data(tolerances, kind, parameter, zero, zero, inner_curve,
                                                   outer_curve, 0.0, &data) > 0)
      AscFail(__LINE__, "The call to ASC_prepare_trivariate_local_morphing_data failed.");
    // The search state is set up once and passed on from point to point, so it must stay outside
    // the loop.
    FFD_region_search_s state{{3, 3}, {-1, -1, -1}};
    for (int i = 0; i < n; ++i) {
      double d = 0.0;
      const double p[3] = {points[i].x, points[i].y, points[i].z};
      if (FFD_reduce_to_normalized_dist_pt_3d_with_curves(&data, p, &state, &d) > 0)
        AscFail(__LINE__, "The call to FFD_reduce_to_normalized_dist_pt_3d_with_curves failed.");
      // At a distance of practically zero the vector keeps its full length. Elsewhere a factor of
      // 0.25 turns (0, 0, 2) into (0, 0, 0.5).
      if (d <= 1e-10) continue;
      double f = 0, f1 = 0, f2 = 0;
      if (FFD_eval_transition_function(kind, parameter, d, 0, &f, &f1, &f2) > 0)
        AscFail(__LINE__, "The call to FFD_eval_transition_function failed.");
      vectors[i] = {vectors[i].x * f, vectors[i].y * f, vectors[i].z * f};
    }
    return 0;
  });
  // This runs after success and failure alike. The two curves are deleted through the tags in
  // data, so it has to come before data itself is freed.
  Vorn::DeleteScratchEntity(data.inner_curve);
  Vorn::DeleteScratchEntity(data.outer_curve);
  EVM_free_trivariate_local_morphing_data(&data);
  return rc;
}

}  // extern "C"
