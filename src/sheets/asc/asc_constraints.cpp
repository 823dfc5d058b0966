// Constraint pairs of the sheet deformation: tangency to planes at points
// by approximated normal sections, and fixed pairs along a region curve
// that runs along the sheet's free boundary.

#include <algorithm>
#include <cmath>
#include <vector>

#include "curve_samples/optcrv_closest.h"
#include "curve_samples/optcrv_edge.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_sampler.h"
#include "curve_samples/optcrv_sheet.h"
#include "curve_samples/optcrv_tols.h"
#include "curve_samples/optcrv_utils_loops.h"
#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "numerics/lsfit_developable.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/ffd_queries.h"
#include "sheets/asc/asc.h"
#include "sheets/asc/asc_internal.h"

namespace asc_constraints {

namespace M = Vorn::Math;
using asc_detail::AscFail;

// The source on the sheet of a target: along the direction, or the closest.
M::Point3 SourceOf(const double* tolerances, int sheet, const M::Vector3* direction, const M::Point3& t) {
  return direction ? asc_detail::AscHit(tolerances, sheet, *direction, t, 0, nullptr,
                                        "The call to FFD_kv_rayfire_point_sheet failed.")
                   : asc_detail::AscClosest(tolerances, sheet, t, nullptr,
                                            "The call to OPTCRV_wb_range_point_sheet failed.");
}

}  // namespace asc_constraints

extern "C" {

// Points are laid out symmetrically about the middle index m / 2, which holds the given point
// itself, with the far ends of the section at index 0 and m - 1. Returns 1 for a negative or even
// m. The section lies in the plane that w and the part of v normal to w define, and the array
// points must have room for m entries.
int ASC__approx_normal_section_at_pt(char kind, double size, double depth_tol, const Vorn::Math::Point3* point,
                                     const Vorn::Math::Vector3* first, const Vorn::Math::Vector3* second, int m,
                                     Vorn::Math::Point3* points, MTX4_s* first_matrix, MTX4_s* second_matrix) {
  namespace M = Vorn::Math;
  using namespace asc_constraints;
  // Both matrices are set before any check, so the early returns for a bad m and for m == 1 still
  // leave the caller with usable identities.
  M::RowMotion::identity().store(first_matrix->m);
  M::RowMotion::identity().store(second_matrix->m);
  if (m < 0 || m % 2 == 0) return 1;
  return asc_detail::AscCaught(__LINE__, 1, [&] {
    const int k = m / 2;
    points[k] = *point;
    // A single point needs no frame, so first, second and kind are not looked at in this case.
    if (m == 1) return 0;
    const M::Vector3& v = *first;
    const M::Vector3& w = *second;
    const double wv = M::dot(w, v);
    // This is the part of v normal to w, with its sign reversed, which holds when w has unit
    // length. For w = (0, 0, 1) and v = (1, 0, 1), wv is 1 and u becomes (-1, 0, 0).
    double u[3] = {w.x * wv - v.x, w.y * wv - v.y, w.z * wv - v.z}, len = 0.0;
    VEC3_unitize(u, 1e-10, &len, u);
    LSFIT_cre_local_csys(M::xyz(*point), M::xyz(w), u, first_matrix->m, second_matrix->m);
    const double h0 = -depth_tol > size ? -size : -depth_tol;
    // Heights climb from h0 towards 0 at the given point, and the loop stops one step short
    // because that point is already stored. With h0 = -0.1 and m = 5, k is 2, the step is 0.05 and
    // the heights are -0.1 and -0.05.
    const double step = k == 1 ? -h0 : -h0 / k;
    for (int j = 0; j < k; ++j) {
      const double h = h0 + j * step;
      double x = 0.0;
      // This is the half width of a circle of radius size at height h, measured from its top.
      // Since h is negative the product is too, and fabs keeps the root real: size = 1 and h =
      // -0.1 give sqrt(1.9 * 0.1), about 0.436. The parabola below follows x * x = 4 * size * |h|.
      if (kind == 'c') x = std::sqrt(std::fabs((2 * size + h) * h));
      else if (kind == 'p') x = 2.0 * std::sqrt(std::fabs(size * h));
      else AscFail(__LINE__, "Unrecognizable section type.");
      // One height yields a mirrored pair, filled from the outside in: for m = 5, j = 0 writes
      // indices 0 and 4, and j = 1 writes 1 and 3.
      points[j] = asc_detail::AscMapPoint(*first_matrix, {-x, h, 0});
      points[m - 1 - j] = asc_detail::AscMapPoint(*first_matrix, {x, h, 0});
    }
    return 0;
  });
}

// For each point a three-point section is built and its two outer points become targets, one in
// each list, while SourceOf finds the matching sources on the sheet. Entry i of all four arrays
// belongs to points[i]. The outputs stay null unless everything succeeds, and then the caller owns
// the four arrays.
int ASC_cre_pts_for_plane_tangency_constraints(const double* tolerances, char kind, double size, int sheet,
                                               const Vorn::Math::Vector3* direction, int n,
                                               const Vorn::Math::Point3* reserved, const Vorn::Math::Point3* points,
                                               const Vorn::Math::Vector3* first, const Vorn::Math::Vector3* second,
                                               Vorn::Math::Point3** first_sources, Vorn::Math::Point3** first_targets,
                                               Vorn::Math::Point3** second_sources,
                                               Vorn::Math::Point3** second_targets) {
  namespace M = Vorn::Math;
  using namespace asc_constraints;
  *first_sources = *first_targets = *second_sources = *second_targets = nullptr;
  // reserved is tested here but its contents are not read. direction may be null, because SourceOf
  // then takes the closest point instead of shooting a ray.
  if (!reserved || !points || !first || !second) return 1;
  // At least one element is requested, so n = 0 does not turn into a request for zero bytes.
  auto alloc = [&] { return static_cast<M::Point3*>(SM_alloc(sizeof(M::Point3) * std::max(n, 1))); };
  Vorn::PoolArray<M::Point3> fs(alloc()), ft(alloc()), ss(alloc()), st(alloc());
  const int rc = asc_detail::AscCaught(__LINE__, 1, [&] {
    for (int i = 0; i < n; ++i) {
      M::Point3 section[3];
      MTX4_s a{}, b{};
      if (ASC__approx_normal_section_at_pt(kind, size, tolerances[0], &points[i], &first[i], &second[i], 3, section,
                                           &a, &b) > 0)
        AscFail(__LINE__, "The call to ASC__approx_normal_section_at_pt failed.");
      // section[1] is the given point itself and is left out, so the pairs hold the tangent shape
      // on both sides of it rather than the point.
      ft.get()[i] = section[0];
      st.get()[i] = section[2];
      fs.get()[i] = SourceOf(tolerances, sheet, direction, section[0]);
      ss.get()[i] = SourceOf(tolerances, sheet, direction, section[2]);
    }
    return 0;
  });
  // On failure the holders still own the arrays and free them on return. Ownership moves to the
  // caller only past this line, all four together.
  if (rc != 0) return 1;
  *first_sources = fs.release();
  *first_targets = ft.release();
  *second_sources = ss.release();
  *second_targets = st.release();
  return 0;
}

// The region curve must first be closed within the tolerance. Then one point is sampled on each
// laminar edge, and the first such point lying nearer to the region than the tolerance settles the
// answer. With want_loop set, the curve of the loop at that point is also returned, and the caller
// then owns it. An open region or a sheet without laminar edges gives 0 with coincides false.
int ASC_ask_if_region_boundary_coincides_with_outer_boundary(bool want_loop, tag_t region, int sheet,
                                                             double tolerance, bool* coincides, tag_t* loop_curve) {
  using namespace asc_constraints;
  *coincides = false;
  *loop_curve = 0;
  if (!region || !sheet) return 1;
  Vorn::PoolArray<int> edges;
  int n_loops = 0;
  VX_EDGE_array_s* loops = nullptr;
  const int rc = asc_detail::AscCaught(__LINE__, 3, [&] {
    double pts[9];
    int kept = 0;
    {
      Vorn::CurveRecord record(evcrvu(region));
      if (record.get()) OPTCRV_extract_pts_from_curve(record.get(), 0, 0, 3, 0, &kept, pts);
    }
    // kept stays 0 when there is no curve record, so this one check covers both a missing record
    // and too few points.
    if (kept < 3) AscFail(__LINE__, "The call to OPTCRV_extract_pts_from_curve failed.");
    // The first and third of the three points stand for the two ends of the curve, so a gap
    // between them means an open curve.
    if (Vorn::Math::distance(pts, pts + 6) > tolerance) return 0;
    int n = 0;
    if (OPTCRV_ask_laminar_edges_of_sheet(sheet, &n, edges.out()) != 0 || n == 0) return 0;
    for (int i = 0; i < n && !*coincides; ++i) {
      double p[3];
      int failure = 0;
      OPTCRV_sample_kv_edge(static_cast<tag_t>(edges.get()[i]), 'u', 1, p, &failure);
      // An edge that cannot be sampled is passed over, and the remaining edges can still decide
      // the result.
      if (failure) continue;
      double t = 0, foot[3], tangent[3], d = 0;
      if (OPTCRV_ask_min_data_pt_to_curve(2, region, p, &t, foot, tangent, &d) > 0)
        AscFail(__LINE__, "The call to OPTCRV_ask_min_data_pt_to_curve failed.");
      if (d >= tolerance) continue;
      *coincides = true;
      // coincides is already true, so this continue ends the loop through its condition.
      if (!want_loop) continue;
      int index = -1;
      if (OPTCRV_ask_loop_of_kv_sheet(sheet, p, true, &index, &n_loops, &loops) > 0 || index < 0)
        AscFail(__LINE__, "The call to OPTCRV_ask_loop_of_kv_sheet failed.");
      if (OPTCRV_extract_curve_of_loop(&loops[index], -1, tolerance, loop_curve) > 0 || !*loop_curve)
        AscFail(__LINE__, "The call to OPTCRV_extract_curve_of_loop failed.");
    }
    return 0;
  });
  // The loops are declared outside the lambda so that they can be released here on success and
  // failure alike.
  OPTCRV_free_loops(&n_loops, &loops);
  if (rc != 0) {
    // A curve extracted before the failure must not outlive it, since the caller gets no result to
    // free it by.
    EVM_free_wb_curve(loop_curve);
    *coincides = false;
  }
  return rc;
}

// Each sample point of the region curve is appended both as source and as target, so the pair asks
// for no movement there. On entry both arrays must hold *count entries. If the region does not
// coincide, the call succeeds and leaves the lists as they were.
int ASC_add_source_target_points_from_invariant_outer_boundary(const double* tolerances, int sheet, tag_t region,
                                                               int* count, Vorn::Math::Point3** sources,
                                                               Vorn::Math::Point3** targets, bool* coincides) {
  namespace M = Vorn::Math;
  using namespace asc_constraints;
  *coincides = false;
  if (!region) return 1;
  return asc_detail::AscCaught(__LINE__, 1, [&] {
    tag_t unused = 0;
    if (ASC_ask_if_region_boundary_coincides_with_outer_boundary(false, region, sheet, 5.0 * tolerances[0],
                                                                 coincides, &unused) > 0)
      AscFail(__LINE__, "The call to ASC_ask_if_region_boundary_coincides_with_outer_boundary failed.");
    if (!*coincides) return 0;
    double v[5] = {tolerances[0], tolerances[1], 0, 0, 0};
    OPTCRV_ask_tols(5, v);
    // The scaling has to follow OPTCRV_ask_tols, because slot 2 goes in as 0 and a tenth of that
    // would still be 0.
    v[2] *= 0.1;
    Vorn::CurveRecord record(evcrvu(region));
    curvsamp_s* sample = nullptr;
    if (record.get()) OPTCRV_ask_discrete_curv_with_post_process(record.get(), 0, 1, 1, 0, 1, v, &sample);
    if (!sample) AscFail(__LINE__, "The call to OPTCRV_ask_discrete_curv_with_post_process failed.");
    // last is an index, hence the + 1. The count is kept twice because each merge below takes its
    // own count by address.
    int k = sample->last + 1, k2 = k;
    auto* s = static_cast<M::Point3*>(SM_alloc(sizeof(M::Point3) * k));
    auto* t = static_cast<M::Point3*>(SM_alloc(sizeof(M::Point3) * k));
    std::copy(sample->points, sample->points + k, s);
    std::copy(sample->points, sample->points + k, t);
    OPTCRV_curvsamp_free(sample, 0);
    // The old count is saved before the first merge updates *count, so both merges start from the
    // same length. With 10 pairs present and 4 samples, both counts should end at 14.
    int n_targets = *count;
    ASC_combine_arrays_of_pts(count, sources, &k, &s);
    ASC_combine_arrays_of_pts(&n_targets, targets, &k2, &t);
    if (*count != n_targets) AscFail(__LINE__, "The two calls to ASC_combine_arrays_of_pts are not consistent.");
    return 0;
  });
}

}  // extern "C"
