// Point services of the sheet deformation: faceted distances, displacement
// vectors, compensated points, outliers, invariant curve samples.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_sampler.h"
#include "curve_samples/optcrv_tols.h"
#include "document/part.h"
#include "document/update.h"
#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "sheets/asc/asc.h"
#include "sheets/asc/asc_internal.h"
#include "sheets/developable/fit_dev_module.h"
#include "tessel/facet.h"
#include "tessel/facet_distance.h"
#include "tessel/facet_section.h"
#include "vxengine/vx.h"

namespace asc_displacements {

namespace M = Vorn::Math;
using asc_detail::AscFail;

// A catch that answers status on a raised failure (reported).
// The sample of a curve entity at the deformation's sampling tolerances;
// the record stays the caller's (the sample refers to it).
curvsamp_s* SampleCurve(const double* tolerances, OZ_CURVE_struct_s* record, const char* failure) {
  // The caller supplies the first two tolerances; the other three enter OPTCRV_ask_tols as zero.
  double tols[5] = {tolerances[0], tolerances[1], 0, 0, 0};
  OPTCRV_ask_tols(5, tols);
  curvsamp_s* sample = nullptr;
  // A null record skips the sampling and ends in the same raised failure as a sampling that gives
  // nothing, so callers need no check of their own.
  if (record) OPTCRV_ask_discrete_curv_with_post_process(record, 0, 1, 1, 0, 1, tols, &sample);
  if (!sample) AscFail(__LINE__, failure);
  return sample;
}

}  // namespace asc_displacements

extern "C" {

// Makes a facet body from a kernel body in the work part. The result is logged for deletion at
// once, so it serves only until the update deletes it and must not be stored for longer.
int ASC_ask_faceted_body(int resolution, int body, int* faceted) {
  using namespace asc_displacements;
  *faceted = 0;
  // Kept outside the guarded block so that a facet body made before a raised failure can still be
  // logged for deletion.
  tag_t made = 0;
  const int rc = asc_detail::AscCaught(__LINE__, 1, [&] {
    Vorn::Facet::Parameters parameters;
    FIT_DEV__ask_faceting_parms_of_body(static_cast<tag_t>(body), resolution, &parameters);
    if (FACET_facet_kernvex_body(CONTEXT_ask_work_part(), body, "", &parameters, &made) != 0)
      AscFail(__LINE__, "The call to FACET_facet_kernvex_body failed.");
    return 0;
  });
  // The facet body goes with the update, made or not.
  if (made) UPDATE_log_entity_to_delete(made);
  if (rc != 0) return 1;
  *faceted = static_cast<int>(made);
  return 0;
}

// Measures one point against a facet body. The outputs are zeroed first and filled only on
// success, so a distance of 0 means contact only together with status 0. The accuracy pointer may
// be null.
int ASC_ask_dist_of_pt_from_faceted_body(int faceted, const Vorn::Math::Point3* point, double* distance,
                                         Vorn::Math::Point3* closest, double* accuracy) {
  using namespace asc_displacements;
  *distance = 0.0;
  *closest = {0, 0, 0};
  if (accuracy) *accuracy = 0.0;
  // The record carries input and output together: slots 1 to 3 hold the point, slot 0 receives the
  // distance and slots 4 to 6 the closest point.
  double record[7] = {0, point->x, point->y, point->z, 0, 0, 0};
  double acc = 0.0;
  const int rc = asc_detail::AscCaught(__LINE__, 1, [&] {
    // The point is the first side (no body); the facet body the second.
    if (!FACET_measure_distance_with_transform(0, static_cast<tag_t>(faceted), record, nullptr, nullptr))
      AscFail(__LINE__, "The call to FACET_measure_distance failed.");
    acc = FACET_ask_facet_tolerance(static_cast<tag_t>(faceted)) * pxsfac[1];
    return 0;
  });
  if (rc != 0) return 1;
  *distance = record[0];
  *closest = {record[4], record[5], record[6]};
  if (accuracy) *accuracy = acc;
  return 0;
}

// Finds for each point its closest point on the body and the vector from there to the point. The
// kernel body is used when both bodies are given. Status 1 means no points or a failed
// measurement, 2 no body at all. One failed point fails the whole call.
int ASC_ask_displacement_vecs(const double*, const Vorn::Math::Vector3*, int body, int faceted, int n,
                              const Vorn::Math::Point3* points, Vorn::Math::Point3** closest,
                              Vorn::Math::Vector3** vectors, double* max_distance) {
  namespace M = Vorn::Math;
  using namespace asc_displacements;
  *closest = nullptr;
  *vectors = nullptr;
  *max_distance = 0.0;
  if (n < 1 || !points) return 1;
  if (!body && !faceted) return 2;
  // The holders own both arrays until the release at the end, so a failure midway hands nothing to
  // the caller.
  Vorn::PoolArray<M::Point3> feet(asc_detail::AscNewArray<M::Point3>(n));
  Vorn::PoolArray<M::Vector3> vecs(asc_detail::AscNewArray<M::Vector3>(n));
  double worst = 0.0;
  const int rc = asc_detail::AscCaught(__LINE__, 1, [&] {
    for (int i = 0; i < n; ++i) {
      double d = 0.0;
      M::Point3 foot{};
      if (body) {
        const VX_VECTOR_s at{points[i].x * pxsfac[0], points[i].y * pxsfac[0], points[i].z * pxsfac[0]};
        VX_range_o_s options = VX_range_o_m;
        int found = 0;
        VX_range_1_r_s r{};
        if (Vorn::Error::KernelCode([&] { return VX_TOPOL_range_vector(body, &at, &options, &found, &r); }) != 0 ||
            found != VX_range_result_found_c)
          AscFail(__LINE__, "The call to VX_TOPOL_range_vector produced no valid answer.");
        // pxsfac[1] brings kernel lengths back to the unit of the input points, undoing the
        // pxsfac[0] above. The faceted branch needs no such step because its results already come
        // back in that unit.
        d = r.distance * pxsfac[1];
        foot = {r.end.vector.x * pxsfac[1], r.end.vector.y * pxsfac[1], r.end.vector.z * pxsfac[1]};
      } else if (ASC_ask_dist_of_pt_from_faceted_body(faceted, &points[i], &d, &foot, nullptr) > 0) {
        AscFail(__LINE__, "The call to ASC_ask_dist_of_pt_from_faceted_body produced no valid answer.");
      }
      feet.get()[i] = foot;
      // The vector runs from the body to the point: point (1, 2, 5) with foot (1, 2, 3) gives (0,
      // 0, 2) and a distance of 2.
      vecs.get()[i] = {points[i].x - foot.x, points[i].y - foot.y, points[i].z - foot.z};
      worst = std::max(worst, d);
    }
    return 0;
  });
  if (rc != 0) return 1;
  *max_distance = worst;
  *closest = feet.release();
  *vectors = vecs.release();
  return 0;
}

// Subtracts each vector from its point. With vectors from ASC_ask_displacement_vecs this leads
// back to the closest points, as (1, 2, 5) less (0, 0, 2) gives (1, 2, 3). The caller owns the new
// array.
int ASC_ask_discrete_compensated_body(const double*, int, int n, const Vorn::Math::Point3* points,
                                      const Vorn::Math::Vector3* vectors, Vorn::Math::Point3** out) {
  *out = nullptr;
  if (n <= 0 || !points || !vectors) return 1;
  auto* p = asc_detail::AscNewArray<Vorn::Math::Point3>(n);
  for (int i = 0; i < n; ++i)
    p[i] = {points[i].x - vectors[i].x, points[i].y - vectors[i].y, points[i].z - vectors[i].z};
  *out = p;
  return 0;
}

// Gives out four fixed point pairs, matched by index. The pointers passed in are overwritten
// without being freed, so they must not hold arrays that are still owned.
void ASC_fill_in_small_num_of_sprung_pts(int* n, Vorn::Math::Point3** first, Vorn::Math::Point3** second) {
  static const Vorn::Math::Point3 a[4] = {{518.018644593, -34.39650738, 23.496325811},
                                          {586.451374504, -13.862908584, -7.492532295},
                                          {626.207501121, 35.636311926, 7.643320556},
                                          {567.291077898, 56.625639558, 10.276537658}};
  static const Vorn::Math::Point3 b[4] = {{518.783974823, -34.331495318, 24.532401979},
                                          {586.720852182, -15.391410589, -5.720957206},
                                          {626.206515919, 35.62338588, 8.716374814},
                                          {567.556745072, 56.6019661, 12.297191247}};
  *n = 4;
  *first = asc_detail::AscNewArray<Vorn::Math::Point3>(4);
  *second = asc_detail::AscNewArray<Vorn::Math::Point3>(4);
  // The tables are copied into allocated arrays so that the caller can free or change them without
  // touching the static data.
  std::copy(a, a + 4, *first);
  std::copy(b, b + 4, *second);
}

// Drops vectors whose length lies too far from the mean or, when asked, whose direction is too far
// from the given one. The mean, deviation, minimum and maximum describe the input before the
// filtering and are not recomputed. The direction is not normalized here, so it has to be a unit
// vector for the angle test to hold.
int ASC_exclude_outliers_displacement_vecs(const double* tolerances, double factor, bool use_direction,
                                           const Vorn::Math::Vector3* direction, double angle, int* n,
                                           Vorn::Math::Point3* points, Vorn::Math::Vector3* vectors,
                                           Vorn::Math::Point3* targets, double* mean, double* deviation,
                                           double* minimum, double* maximum) {
  namespace M = Vorn::Math;
  *mean = *deviation = *minimum = *maximum = 0.0;
  if (!n || *n <= 0 || !points || !vectors) return 1;
  const int count = *n;
  std::vector<double> len(count);
  double lo = 1e19, hi = 0.0, sum = 0.0, sum2 = 0.0;
  for (int i = 0; i < count; ++i) {
    len[i] = M::length(vectors[i]);
    lo = std::min(lo, len[i]);
    hi = std::max(hi, len[i]);
    sum += len[i];
    sum2 += len[i] * len[i];
  }
  const double m = sum / count;
  // Rounding can push the variance slightly below zero for nearly equal lengths; the absolute
  // value keeps the square root valid. Lengths 1, 1, 1, 5 give mean 2 and deviation about 1.73, so
  // with factor 1.5 the limit is about 2.6 and the 5, being 3 away, is dropped.
  const double s = std::sqrt(std::fabs(sum2 / count - m * m));
  *mean = m, *deviation = s, *minimum = lo, *maximum = hi;
  const double sin_angle = std::sin(angle * M_PI / 180.0);
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    // Beyond factor deviations of the mean: equal lengths (s = 0) all stay.
    if (std::fabs(len[i] - m) > factor * s + 1e-10) continue;
    // The angle is measured from the plane across the direction, and either sense counts. With 30
    // degrees the sine is 0.5, so vectors within about 60 degrees of the direction's line stay.
    // Vectors no longer than the tolerance pass untested, which also avoids dividing by a tiny
    // length.
    const bool along = len[i] <= tolerances[0] || !use_direction ||
                       std::fabs(M::dot(vectors[i], *direction)) / len[i] >= sin_angle + 1e-10;
    if (!along) continue;
    // Compacts the arrays in place. As kept never exceeds i, only entries already read are
    // overwritten, and the order and the pairing by index survive.
    points[kept] = points[i];
    vectors[kept] = vectors[i];
    if (targets) targets[kept] = targets[i];
    ++kept;
  }
  *n = kept;
  return 0;
}

// Builds matched source and target lists from the given pairs, followed by samples of the curves.
// Status 1 means no input, 2 sources without targets, 3 a zero curve tag, 4 a raised failure. On
// success the caller owns both arrays.
int ASC_sample_invariant_curves_of_tvd(const double* tolerances, int n, const Vorn::Math::Point3* sources,
                                       const Vorn::Math::Point3* targets, int n_curves, const tag_t* curves,
                                       int* count, Vorn::Math::Point3** out_sources,
                                       Vorn::Math::Point3** out_targets, int* first_indices) {
  namespace M = Vorn::Math;
  using namespace asc_displacements;
  *count = 0;
  *out_sources = *out_targets = nullptr;
  if ((n_curves <= 0 || !curves) && (n <= 0 || !sources)) return 1;
  if (n > 0 && sources && !targets) return 2;
  for (int i = 0; i < n_curves; ++i) first_indices[i] = -1;
  for (int i = 0; i < n_curves; ++i)
    if (!curves[i]) return 3;
  std::vector<M::Point3> src, tgt;
  if (n > 0 && sources) {
    src.assign(sources, sources + n);
    tgt.assign(targets, targets + n);
  }
  const int rc = asc_detail::AscCaught(__LINE__, 4, [&] {
    for (int c = 0; c < n_curves; ++c) {
      Vorn::CurveRecord record(evcrvu(curves[c]));
      curvsamp_s* sample =
          SampleCurve(tolerances, record.get(), "The call to OPTCRV_ask_discrete_curv_with_post_process failed.");
      // Records where this curve's samples begin. With 10 given pairs and a first curve of 5
      // samples, the first curve starts at 10 and the second at 15.
      first_indices[c] = static_cast<int>(src.size());
      // The field last is the index of the final point, so the loop includes it. The same point
      // goes into both lists, which gives it zero displacement and so keeps the curve where it is.
      for (int k = 0; k <= sample->last; ++k) {
        src.push_back(sample->points[k]);
        tgt.push_back(sample->points[k]);
      }
      // The sample refers to the record, so it is freed while the record is still held for this
      // turn of the loop.
      OPTCRV_curvsamp_free(sample, 0);
    }
    if (src.empty()) AscFail(__LINE__, "Non expected value of product_pts_out.");
    return 0;
  });
  if (rc != 0) {
    // Curves sampled before the failure have already written their indices; they go back to -1
    // because the arrays they would point into are not returned.
    for (int i = 0; i < n_curves; ++i) first_indices[i] = -1;
    return 4;
  }
  const int total = static_cast<int>(src.size());
  *out_sources = asc_detail::AscNewArray<M::Point3>(total);
  *out_targets = asc_detail::AscNewArray<M::Point3>(total);
  std::copy(src.begin(), src.end(), *out_sources);
  std::copy(tgt.begin(), tgt.end(), *out_targets);
  *count = total;
  return 0;
}

}  // extern "C"
