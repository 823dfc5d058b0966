// Deformation of a sheet through points and along curves: each constraint
// reduced to source and target pairs, all handed to the trivariate
// deformation.

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_ccl.h"
#include "curve_samples/optcrv_clean.h"
#include "curve_samples/optcrv_queries.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_sampler.h"
#include "curve_samples/optcrv_sheet.h"
#include "curve_samples/optcrv_tols.h"
#include "docshape/gen_vxtpad.h"
#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "laws/modl_law_rd_ini.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/ffd_queries.h"
#include "sheets/asc/asc.h"
#include "sheets/asc/asc_internal.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace asc_through_pts {

namespace M = Vorn::Math;
using asc_detail::AscFail;
using Points = Vorn::PoolArray<M::Point3>;

// The sampling tolerances: distance, 2.4, the rest filled, entry 2 a tenth.
void SamplingTols(const double* tolerances, double v[5]) {
  // The cut of entry 2 has to follow the fill, because it scales the value that OPTCRV_ask_tols
  // puts there.
  v[0] = tolerances[0];
  v[1] = 2.4;
  OPTCRV_ask_tols(5, v);
  v[2] *= 0.1;
}

// Running pairs: sources and targets appended together.
struct Pairs {
  // Both counts stay equal, and the source at an index belongs to the target at the same index.
  int n_sources = 0, n_targets = 0;
  Points sources, targets;
  // Adds one constraint's pairs behind those already held. The callers pass pool arrays and do not
  // use or free them afterwards.
  void Append(int count, M::Point3* added_sources, M::Point3* added_targets) {
    // Each call takes its count and array by address, so each side gets variables of its own and
    // the first call cannot disturb the second.
    int a = count, b = count;
    M::Point3* s = added_sources;
    M::Point3* t = added_targets;
    // The holders let go of their arrays first, because the combining call may put a different
    // pointer in place. Whatever comes back is then owned again by the resets.
    M::Point3* src = sources.release();
    M::Point3* tgt = targets.release();
    ASC_combine_arrays_of_pts(&n_sources, &src, &a, &s);
    ASC_combine_arrays_of_pts(&n_targets, &tgt, &b, &t);
    sources.reset(src);
    targets.reset(tgt);
    if (n_sources != n_targets) AscFail(__LINE__, "The two calls to ASC_combine_arrays_of_pts are not consistent.");
  }
};

using asc_detail::AscClosest;
using asc_detail::AscHit;

}  // namespace asc_through_pts

extern "C" {

// Puts the points on the sheet in place and sets their targets. With offsets, a target is the
// point moved along the direction, or along the sheet normal if there is none. Without offsets,
// targets supplied by the caller are kept, and an array made here repeats the points so that they
// stay fixed.
int ASC_ask_source_and_target_discrete_pts(const double* tolerances, int sheet, bool on_sheet, int n,
                                           const double* offsets, const Vorn::Math::Vector3* direction,
                                           Vorn::Math::Point3* points, Vorn::Math::Point3** targets) {
  namespace M = Vorn::Math;
  using namespace asc_through_pts;
  // Noted before the allocation, as the pointer no longer tells afterwards. An array made here
  // stays in *targets even when the status is 1, so the caller has to free it in either case.
  const bool made_here = *targets == nullptr;
  if (made_here) *targets = asc_detail::AscNewArray<M::Point3>(n);
  return asc_detail::AscCaught(__LINE__, 1, [&] {
    const char* failure = "The call to OPTCRV_wb_range_point_sheet or FFD_kv_rayfire_point_sheet failed.";
    for (int i = 0; i < n; ++i) {
      double normal[3] = {0, 0, 0};
      // The query is skipped only for points on the sheet with a direction given. Without a
      // direction even a point on the sheet needs it, because it supplies the normal used below.
      if (!on_sheet || !direction)
        points[i] = direction ? AscHit(tolerances, sheet, *direction, points[i], 0, nullptr, failure)
                              : AscClosest(tolerances, sheet, points[i], normal, failure);
      if (offsets) {
        // The vector is used at its given length: an offset of 2 along (0, 0, 1) lifts a point by
        // 2, while along (0, 0, 2) it would lift it by 4.
        const double* along = direction ? M::xyz(*direction) : normal;
        (*targets)[i] = {points[i].x + offsets[i] * along[0], points[i].y + offsets[i] * along[1],
                         points[i].z + offsets[i] * along[2]};
      } else if (made_here) {
        (*targets)[i] = points[i];
      }
    }
    return 0;
  });
}

// Samples the curve on the sheet and pairs each sample with its displaced position. Returns 1 on
// failure with all outputs empty, otherwise 0 with arrays the caller owns. Tangents are filled
// only on request, and normals only if there is no direction as well.
int ASC_reduce_offset_curve_constraint_to_points_constraints(const double* tolerances, tag_t curve, int sheet,
                                                             const Vorn::Math::Vector3* direction, double offset,
                                                             int law, bool want_tangents, int* count,
                                                             Vorn::Math::Point3** sources,
                                                             Vorn::Math::Point3** targets,
                                                             Vorn::Math::Vector3** tangents,
                                                             Vorn::Math::Vector3** normals) {
  namespace M = Vorn::Math;
  using namespace asc_through_pts;
  *count = 0;
  *sources = *targets = nullptr;
  *tangents = *normals = nullptr;
  if (!curve || !sheet) return 1;
  // The results sit in holders outside the guarded body: a failure frees them, and only the
  // success path at the end releases them to the caller.
  Points src, tgt;
  Vorn::PoolArray<M::Vector3> tan, nrm;
  curvsamp_s* sample = nullptr;
  Vorn::CurveRecord record;
  int n = 0;
  const int rc = asc_detail::AscCaught(__LINE__, 1, [&] {
    bool on = false;
    if (ASC_ask_is_curve_on_sheet(tolerances[0], 4, curve, sheet, &on) > 0)
      AscFail(__LINE__, "The call to ASC_ask_is_curve_on_sheet failed.");
    // A curve off the sheet is projected first, and its sample comes from the projection; a curve
    // already on the sheet is sampled as it is. Either way the points below start on the sheet.
    if (!on) {
      // The projection gets a third, wider tolerance: a distance tolerance of 0.01 gives 0.12.
      const double t3[3] = {tolerances[0], tolerances[1], 12.0 * tolerances[0]};
      tag_t projected = 0;
      if (ASC_ask_discrete_project_curve_on_sheet(t3, direction, curve, sheet, &projected, &sample) >= 1)
        AscFail(__LINE__, "The call to ASC_ask_discrete_project_curve_on_sheet failed.");
      // Only the sample of the projection is needed.
      EVM_free_wb_curve(&projected);
    } else {
      double v[5];
      SamplingTols(tolerances, v);
      record.reset(evcrvu(curve));
      if (record.get()) OPTCRV_ask_discrete_curv_with_post_process(record.get(), 0, 1, 1, 0, 1, v, &sample);
    }
    if (!sample) AscFail(__LINE__, "The call to OPTCRV_ask_discrete_curv_with_post_process failed.");
    // In a periodic sample the last point repeats the first and is left out, so that no point is
    // constrained twice. With last at 100, a closed curve gives 100 points and an open one 101.
    n = OPTCRV_curvsamp_is_periodic(sample, 0, tolerances) >= 1 ? sample->last : sample->last + 1;
    src.reset(asc_detail::AscNewArray<M::Point3>(n));
    tgt.reset(asc_detail::AscNewArray<M::Point3>(n));
    if (want_tangents) {
      tan.reset(asc_detail::AscNewArray<M::Vector3>(n));
      if (!direction) nrm.reset(asc_detail::AscNewArray<M::Vector3>(n));
    }
    for (int i = 0; i < n; ++i) {
      const M::Point3 p = sample->points[i];
      double o = offset;
      // A law takes the place of the constant offset and is evaluated at the sample's own
      // parameter, so the displacement can vary along the curve.
      if (law > 0) MODL_law_ev_e(law, 0, sample->parms[i], &o);
      // Offsets within the distance tolerance count as none: with a tolerance of 0.01, an offset
      // of 0.005 leaves the point where it is.
      const bool applies = std::fabs(o) > tolerances[0];
      // Neither normal nor tangent is needed here, so the sheet query is saved and the point is
      // tied to itself.
      if (!applies && !want_tangents) {
        src.get()[i] = tgt.get()[i] = p;
        continue;
      }
      double N[3] = {0, 0, 0};
      if (!direction) {
        // Besides the normal, this gives the closest point on the sheet, which replaces the sample
        // as the source. The target is measured from that point.
        src.get()[i] = AscClosest(tolerances, sheet, p, N, "The call to OPTCRV_wb_range_point_sheet failed.");
        const M::Point3& s = src.get()[i];
        tgt.get()[i] = applies ? M::Point3{s.x + o * N[0], s.y + o * N[1], s.z + o * N[2]} : s;
        if (want_tangents) {
          nrm.get()[i] = {N[0], N[1], N[2]};
          // The normal is passed twice, as the direction of projection and as the surface normal,
          // so the curve's derivative is projected squarely onto the sheet. With a direction
          // given, the call further down projects along that direction instead.
          if (EVM_eval_unit_tan_of_projected_curve(tolerances[1], M::xyz(sample->d1[i]), N, N,
                                                   M::xyz(tan.get()[i])) > 0)
            AscFail(__LINE__, "The call to EVM_eval_unit_tan_of_projected_curve failed.");
        }
      } else if (want_tangents) {
        // Two derivatives are asked for because the normal comes with them, and the tangent below
        // needs it.
        src.get()[i] = AscHit(tolerances, sheet, *direction, p, 2, N, "The call to FFD_kv_rayfire_point_sheet failed.");
        const M::Point3& s = src.get()[i];
        tgt.get()[i] = {s.x + o * direction->x, s.y + o * direction->y, s.z + o * direction->z};
        if (EVM_eval_unit_tan_of_projected_curve(tolerances[1], M::xyz(sample->d1[i]), M::xyz(*direction), N,
                                                 M::xyz(tan.get()[i])) > 0)
          AscFail(__LINE__, "The call to EVM_eval_unit_tan_of_projected_curve failed.");
      } else {
        // No ray is needed: the sample already lies on the sheet and the displacement follows the
        // given direction.
        src.get()[i] = p;
        tgt.get()[i] = {p.x + o * direction->x, p.y + o * direction->y, p.z + o * direction->z};
      }
    }
    return 0;
  });
  // The sample is a plain pointer that no holder frees, so it is released here, before the paths
  // for success and failure part.
  OPTCRV_curvsamp_free(sample, 0);
  if (rc != 0) return 1;
  *count = n;
  *sources = src.release();
  *targets = tgt.release();
  *tangents = tan.release();
  *normals = nrm.release();
  return 0;
}

int ASC_ask_source_target_pts_from_invariant_curves(const double* tolerances, int sheet,
                                                    const Vorn::Math::Vector3*, int n, const tag_t* curves,
                                                    const int*, int* count, Vorn::Math::Point3** sources,
                                                    Vorn::Math::Point3** targets) {
  // Invariant curves are offset curves with no offsets and no laws. The offset is then 0 for each
  // point, so sources and targets coincide and the deformation is held along the curves. The
  // direction passed in is not used.
  return ASC_ask_source_target_pts_from_offset_curves(tolerances, sheet, nullptr, n, curves, nullptr, nullptr,
                                                      nullptr, count, sources, targets);
}

// Reduces the curves one by one and joins their pairs in the order given. Null offsets mean 0 and
// null laws mean none. One failing curve fails the whole call, and the pairs gathered so far are
// freed.
int ASC_ask_source_target_pts_from_offset_curves(const double* tolerances, int sheet,
                                                 const Vorn::Math::Vector3* direction, int n, const tag_t* curves,
                                                 const double* offsets, const int* laws, const bool*, int* count,
                                                 Vorn::Math::Point3** sources, Vorn::Math::Point3** targets) {
  namespace M = Vorn::Math;
  using namespace asc_through_pts;
  *count = 0;
  *sources = *targets = nullptr;
  Pairs pairs;
  const int rc = asc_detail::AscCaught(__LINE__, 1, [&] {
    for (int i = 0; i < n; ++i) {
      int k = 0;
      M::Point3 *s = nullptr, *t = nullptr;
      M::Vector3 *tan = nullptr, *nrm = nullptr;
      // Tangents are not requested, so tan and nrm come back null and need no release.
      if (ASC_reduce_offset_curve_constraint_to_points_constraints(tolerances, curves[i], sheet, direction,
                                                                   offsets ? offsets[i] : 0.0, laws ? laws[i] : 0,
                                                                   false, &k, &s, &t, &tan, &nrm) > 0)
        AscFail(__LINE__, "The call to ASC_reduce_offset_curve_constraint_to_points_constraints failed.");
      pairs.Append(k, s, t);
    }
    return 0;
  });
  if (rc != 0) return 1;
  *count = pairs.n_sources;
  *sources = pairs.sources.release();
  *targets = pairs.targets.release();
  return 0;
}

// Pairs points of two curves at equal fractions of their lengths. The target's sampling sets the
// number of pairs, and the source is evaluated to match. The outputs are ordered targets first,
// then sources, unlike in the neighbouring functions.
int ASC_reduce_curve_constraint_to_points_constraints(const double* tolerances, tag_t target_curve,
                                                      tag_t source_curve, int* count, Vorn::Math::Point3** targets,
                                                      Vorn::Math::Point3** sources) {
  namespace M = Vorn::Math;
  using namespace asc_through_pts;
  *count = 0;
  *targets = *sources = nullptr;
  if (!target_curve || !source_curve) return 1;
  tag_t copy = 0, clean_source = 0, clean_target = 0;
  curvsamp_s *ssample = nullptr, *tsample = nullptr;
  Vorn::CurveRecord source_record(evcrvu(source_curve)), copy_record;
  Points src, tgt;
  int m = 0;
  const int rc = asc_detail::AscCaught(__LINE__, 1, [&] {
    // Making the target run the same way as the source changes the curve, so this is done on a
    // copy and the caller's target stays as it was.
    copy = GEN_VXTPAD_curve_copy_asleep(target_curve);
    if (!copy || ASC_make_curve_flow_as_other(tolerances, nullptr, nullptr, source_curve, copy) > 0)
      AscFail(__LINE__, "The call to ASC_make_curve_flow_as_other failed.");
    // Read only after the copy has been adjusted, so that the record describes the curve in its
    // new sense.
    copy_record.reset(evcrvu(copy));
    double v[5];
    SamplingTols(tolerances, v);
    OPTCRV_clean_curve_get_sample(source_record.get(), 0, 103, 1, v, &ssample, &clean_source);
    OPTCRV_clean_curve_get_sample(copy_record.get(), 0, 103, 1, v, &tsample, &clean_target);
    if (!ssample || !tsample) AscFail(__LINE__, "The call to OPTCRV_clean_curve_get_sample failed.");
    // Here m is the last index, so there are m + 1 pairs, both ends included.
    m = tsample->last;
    double lt = 0.0, ls = 0.0;
    // Total lengths of target and source. The first is a divisor in the loop, hence the test for a
    // target without length, which ends with status 1.
    OPTCRV_curvsamp_ccl(0, m, tsample, &lt);
    OPTCRV_curvsamp_ccl(0, ssample->last, ssample, &ls);
    // A target of no length has nothing to match.
    if (lt <= 1e-10) return 1;
    // The parameters in the source sample belong to the cleaned curve if one was made, so that
    // curve has to be evaluated. The original serves only when there is no cleaned one.
    Vorn::CurveRecord clean(clean_source ? evcrvu(clean_source) : nullptr);
    OZ_CURVE_struct_s* eval = clean.get() ? clean.get() : source_record.get();
    tgt.reset(asc_detail::AscNewArray<M::Point3>(m + 1));
    src.reset(asc_detail::AscNewArray<M::Point3>(m + 1));
    std::copy(tsample->points, tsample->points + m + 1, tgt.get());
    // The ends are copied from the sample rather than found by length, so that rounding cannot
    // shift them.
    src.get()[0] = ssample->points[0];
    src.get()[m] = ssample->points[ssample->last];
    for (int i = 1; i < m; ++i) {
      double di = 0.0;
      OPTCRV_curvsamp_ccl(0, i, tsample, &di);
      // Carries the length over in proportion. With a target of length 200 and a source of length
      // 120, a target point at 50 is matched at 30 on the source.
      const double d = di / lt * ls;
      int k = 0, prev = 0, next = 0;
      double c = 0.0;
      // Walks the source sample to slot k, reached at length c. The rest, d - c, is covered by
      // interpolating towards the neighbouring slot.
      OPTCRV_curvsamp_advance_by_ccl(ssample, 0, d, 1e-10, &k, &c);
      OPTCRV_curvsamp_ask_adjacent_slots(k, 0, 1, ssample, &prev, &next);
      const double* p = ssample->parms;
      double L = 0.0;
      // The neighbour may have the lower index, so the two are put in rising order for the
      // measurement. With no distinct neighbour L stays 0.
      if (next != k) OPTCRV_curvsamp_ccl(std::min(k, next), std::max(k, next), ssample, &L);
      double t = p[k];
      // For example, parameters 0.4 and 0.5, c at 28, d at 30 and L at 4 give t = 0.45. When L is
      // practically zero, t stays at p[k], which avoids the division.
      if (L > 1e-10 && k < next) t = p[k] + (d - c) / L * (p[next] - p[k]);
      else if (L > 1e-10 && next < k) t = p[k] + (d - c) / L * (p[k] - p[next]);
      double e[3];
      // The point comes from the curve itself and not from the chord between samples, so it lies
      // on the source between slots too.
      if (evcrve(eval, 0, t, e) != 0) AscFail(__LINE__, "The source curve cannot be evaluated.");
      src.get()[i] = {e[0], e[1], e[2]};
    }
    return 0;
  });
  // Reached on success and failure alike. The points have been copied out by now, so the curves
  // and samples are no longer needed.
  EVM_free_wb_curve(&clean_source);
  EVM_free_wb_curve(&clean_target);
  EVM_free_wb_curve(&copy);
  OPTCRV_curvsamp_free(ssample, 0);
  OPTCRV_curvsamp_free(tsample, 0);
  if (rc != 0) return 1;
  *count = m + 1;
  *targets = tgt.release();
  *sources = src.release();
  return 0;
}

int ASC_ask_source_target_pts_from_pairs_of_curves(const double* tolerances, int sheet, const Vorn::Math::Vector3*,
                                                   int n, const tag_t* curve_pairs, const int*, int* count,
                                                   Vorn::Math::Point3** sources, Vorn::Math::Point3** targets) {
  namespace M = Vorn::Math;
  using namespace asc_through_pts;
  *count = 0;
  *sources = *targets = nullptr;
  Pairs pairs;
  const int rc = asc_detail::AscCaught(__LINE__, 1, [&] {
    for (int i = 0; i < n; ++i) {
      // The pairs lie flat in the array: pair 1 is made of entries 2 and 3.
      const tag_t first = curve_pairs[2 * i], second = curve_pairs[2 * i + 1];
      bool on = false;
      // The order within a pair is free, as the curve on the sheet becomes the source. Only the
      // first is tested, with five times the distance tolerance; if it is off the sheet, the
      // second is taken as the source without a test of its own.
      if (ASC_ask_is_curve_on_sheet(5.0 * tolerances[0], 5, first, sheet, &on) > 0)
        AscFail(__LINE__, "The call to ASC_ask_is_curve_on_sheet failed.");
      const tag_t source = on ? first : second, target = on ? second : first;
      int k = 0;
      M::Point3 *s = nullptr, *t = nullptr;
      // The target comes first, both for the curves and for the arrays returned.
      if (ASC_reduce_curve_constraint_to_points_constraints(tolerances, target, source, &k, &t, &s) > 0)
        AscFail(__LINE__, "The call to ASC_reduce_curve_constraint_to_points_constraints failed.");
      pairs.Append(k, s, t);
    }
    return 0;
  });
  if (rc != 0) return 1;
  *count = pairs.n_sources;
  *sources = pairs.sources.release();
  *targets = pairs.targets.release();
  return 0;
}

// Turns the points, invariant curves, offset curves and curve pairs into one list of source and
// target points, then deforms the sheet once with all of them. Returns 1 without a sheet, 3 for a
// failure and 0 with the new body, which the caller owns. The points, and *targets if null, are
// changed as described for the discrete points.
int ASC_through_pts_and_curves_with_tvd(double* tolerances, int control_1, int control_2, int control_3,
                                        double relaxation, int sheet, PLN3_s* plane, Vorn::Math::Vector3* direction,
                                        int no_direction, int n_points, double* offsets, Vorn::Math::Point3* points,
                                        bool on_sheet, Vorn::Math::Point3** targets, int n_invariant,
                                        tag_t* invariant, int n_offset, tag_t* offset_curves, double* offset_values,
                                        int* laws, int n_pairs, tag_t* curve_pairs, int* body) {
  namespace M = Vorn::Math;
  using namespace asc_through_pts;
  *body = 0;
  if (!sheet) return 1;
  // Null here makes the constraints work along the sheet normal. The deformation call further down
  // still receives the direction itself.
  const M::Vector3* along = no_direction == 1 ? nullptr : direction;
  Pairs pairs;
  const int rc = asc_detail::AscCaught(__LINE__, 3, [&] {
    if (n_points > 0) {
      const int r = ASC_ask_source_and_target_discrete_pts(tolerances, sheet, on_sheet, n_points, offsets, along,
                                                           points, targets);
      if (r > 0) AscFail(__LINE__, "The call to ASC_ask_source_and_target_discrete_pts failed.");
      // The points and targets belong to the caller, while Append takes over the arrays it is
      // given, so it gets copies.
      M::Point3* s = asc_detail::AscNewArray<M::Point3>(n_points);
      M::Point3* t = asc_detail::AscNewArray<M::Point3>(n_points);
      std::copy(points, points + n_points, s);
      std::copy(*targets, *targets + n_points, t);
      pairs.Append(n_points, s, t);
    }
    // One entry for each kind of curve constraint, so that the loop below treats them alike. The
    // functions capture by reference and are valid only inside this body.
    struct Step {
      int count;
      std::function<int(int*, M::Point3**, M::Point3**)> run;
      const char* failure;
    } steps[] = {
        {n_invariant,
         [&](int* k, M::Point3** s, M::Point3** t) {
           return ASC_ask_source_target_pts_from_invariant_curves(tolerances, sheet, along, n_invariant, invariant,
                                                                  nullptr, k, s, t);
         },
         "The call to ASC_ask_source_target_pts_from_invariant_curves failed."},
        {n_offset,
         [&](int* k, M::Point3** s, M::Point3** t) {
           return ASC_ask_source_target_pts_from_offset_curves(tolerances, sheet, along, n_offset, offset_curves,
                                                               offset_values, laws, nullptr, k, s, t);
         },
         "The call to ASC_ask_source_target_pts_from_offset_curves failed."},
        {n_pairs,
         [&](int* k, M::Point3** s, M::Point3** t) {
           return ASC_ask_source_target_pts_from_pairs_of_curves(tolerances, sheet, along, n_pairs, curve_pairs,
                                                                 nullptr, k, s, t);
         },
         "The call to ASC_ask_source_target_pts_from_pairs_of_curves failed."},
    };
    for (const Step& step : steps) {
      // A kind without curves is skipped, so its array may be null.
      if (step.count <= 0) continue;
      int k = 0;
      M::Point3 *s = nullptr, *t = nullptr;
      if (step.run(&k, &s, &t) > 0) AscFail(__LINE__, step.failure);
      pairs.Append(k, s, t);
    }
    const int total = pairs.n_sources;
    if (total > 0) {
      int index_pair[2] = {-1, 0};
      double deviation = 0.0;
      int at = -1;
      // A missing body is treated as a failure even if the status is good.
      if (ASC_deform_sheet_by_trivariate_volume(control_1, index_pair, false, sheet, plane, control_2, control_3,
                                                tolerances, direction, 's', 1.0, relaxation, total,
                                                pairs.sources.get(), pairs.targets.get(), 0, 0.5, 0, 0, 0.0, body,
                                                &deviation, &at) > 0 ||
          !*body)
        AscFail(__LINE__, "The call to ASC_deform_sheet_by_trivariate_volume failed.");
    } else if (VX_ENTITY_copy(sheet, body) != 0 || !*body) {
      // Reached when no constraint gave any pair: the result is then a plain copy of the sheet, so
      // the caller gets a body of its own in either case.
      AscFail(__LINE__, "The call to VX_ENTITY_copy failed.");
    }
    return 0;
  });
  if (rc != 0) {
    // The body may already exist when a later check fails, so it is deleted and the output reset
    // to 0.
    Vorn::DeleteScratchEntity(*body);
    *body = 0;
    return 3;
  }
  return 0;
}

}  // extern "C"
