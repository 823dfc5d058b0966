// Kernel curves as evaluator records, their points at equal steps, and
// samples of iso-parametric curves of a face.

#include <algorithm>
#include <cmath>

#include "ledger/ki.h"
#include "ode_tracing/ode_internal.h"
#include "curve_samples/optcrv_edge.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_sampler.h"
#include "reckon/bcurve_ops.h"
#include "vxengine/vx_owners.h"

using namespace optcrv;
using namespace Vorn::Math;
using namespace optcrv_ode;

namespace {

void kv_put(const VX_VECTOR_s& v, double* o) {
  o[0] = v.x;
  o[1] = v.y;
  o[2] = v.z;
}

}  // namespace

extern "C" {

// Wraps a private copy of the kernel curve in an evaluator record, so the caller keeps ownership
// of kv_curve and may delete it independently. The curve counts as periodic when its property list
// contains the periodic token. On failure the result is null and status is 1.
OZ_CURVE_struct_s* OPTCRV_create_implicit_kv_curve(int kv_curve, const double range[2], int* status) {
  *status = 0;
  OZ_CURVE_struct_s* record = nullptr;
  // The private copy the record keeps; deleted when no record is made.
  Vorn::ScratchEntity copy;
  // Zero means that there is no list to free; the cleanup at the end relies on this.
  int list = 0;
  const int code = VORN_REPORT_AND_CONTINUE({
    kernel_or_raise("The call to VX_ENTITY_copy failed.", [&] { return VX_ENTITY_copy(kv_curve, copy.out()); });
    double interval[2];
    kernel_or_raise("The call to VX_CURVE_ask_interval failed.", [&] { return encupa(copy.get(), interval, &list); });
    int length = 0;
    KI_colist(list, &length);
    int periodic = 0;
    for (int i = 1; i <= length; ++i) {
      int token = 0;
      kernel_or_raise("The call to gtinli failed.", [&] { return gtinli(list, i, 1, &token); });
      if (token == KI_PARAM_periodic_c) periodic = 1;
    }
    kernel_or_raise("The call to delist failed.", [&] { return delist(std::exchange(list, 0)); });
    record = EVC_create_kernel_curve(copy.get(), range[0], range[1], periodic);
    if (!record) OPTCRV_RAISE("The allocation of CURVE failed.");
  }) != 0;
  if (code == 0) {
    // The record now owns the copy. Releasing it only after success lets the scratch owner delete
    // the copy on each failing path.
    copy.release();
    return record;
  }
  *status = 1;
  // Reached with a list only if something failed between receiving it and deleting it. The normal
  // path clears the variable before its delete call, so the list is not deleted twice.
  if (list) Vorn::Error::KernelCode([&] { return delist(list); });
  return nullptr;
}

// Evaluates n points at equal parameter steps and drops those closer than min_spacing to the last
// one kept; the arrays need room for n entries. On a unit-speed line from 0 to 10 with n = 6 and
// spacing 3, the points at 0, 4 and 8 are kept, then 10 replaces 8, giving a count of 3.
void OPTCRV_extract_pts_and_tans_from_kv_curve(int kv_curve, double t0, double t1, int n, double min_spacing,
                                               int* count, Vorn::Math::Point3* points, Vorn::Math::Vector3* tangents) {
  if (n < 2) OPTCRV_RAISE("The input value of num_of_pts_in is less than two.");
  *count = 0;
  // An empty range stands for the whole interval of the curve.
  if (std::fabs(t1 - t0) <= 1e-10) {
    VX_INTERVAL_s in{};
    kernel_or_raise("VX_CURVE_ask_interval failed.", [&] { return VX_CURVE_ask_interval(kv_curve, &in); });
    t0 = in.low;
    t1 = in.high;
  }
  auto eval = [&](double t, double* p, double* d) {
    VX_VECTOR_s r[2];
    kernel_or_raise("VX_CURVE_eval failed.", [&] { return VX_CURVE_eval(kv_curve, t, 1, r); });
    kv_put(r[0], p);
    kv_put(r[1], d);
    VEC3_unitize(d, 1e-10, nullptr, d);
  };
  eval(t0, xyz(points[0]), xyz(tangents[0]));
  int stored = 1;
  const double dt = (t1 - t0) / (n - 1);
  double t = t0;
  for (int i = 1; i < n; ++i) {
    t += dt;
    double p[3], d[3];
    // The last point uses t1 itself, because the summed steps carry rounding error.
    eval(i == n - 1 ? t1 : t, p, d);
    const bool far = distance(p, xyz(points[stored - 1])) >= min_spacing;
    int at = stored;
    if (i == n - 1) {
      // The end point is always stored. If it is too close it overwrites the last kept point, but
      // never the first, so at least two points result.
      if (!far && stored > 1) at = stored - 1;
    } else if (!far) {
      continue;
    }
    copy(p, xyz(points[at]));
    copy(d, xyz(tangents[at]));
    stored = at + 1;
  }
  *count = stored;
}

// Makes the iso-parametric curve of the face's surface, its evaluator record and a sample of it.
// The three outputs are set together on success and remain null or zero on failure. With
// equal_steps the points are equally spaced in parameter, not in arc length; otherwise the general
// sampler places them under the five tolerances.
int OPTCRV_ask_discrete_iso_parametric_curve(const double* tols, bool equal_steps, int max_points, double spacing,
                                             tag_t face, int direction, double value, int* kv_curve,
                                             OZ_CURVE_struct_s** curve, curvsamp_s** sample) {
  *kv_curve = 0;
  *curve = nullptr;
  *sample = nullptr;
  // These owners free whatever was made if a later step raises. The record holds its own copy of
  // the curve, so the two can be deleted independently.
  Vorn::ScratchEntity made;
  Vorn::Owned<OZ_CURVE_struct_s, ev_iso_cv_f> record;
  optcrv::Sample s;
  const int code = VORN_REPORT_AND_CONTINUE({
    double box[4];
    uvbox_of(face, box, "The call to VX_FACE_find_uvbox failed.");
    const int surf = surface_of(face, "The call to VX_FACE_ask_surf failed.");
    double range[2];
    if (direction == 1) {
      kernel_or_raise("The call to VX_SURF_make_curve_u_isoparam failed.",
                      [&] { return VX_SURF_make_curve_u_isoparam(surf, value, made.out()); });
      // The box is ordered u low, v low, u high, v high. A curve of constant u runs along v, hence
      // entries 1 and 3.
      range[0] = box[1], range[1] = box[3];
    } else {
      kernel_or_raise("The call to VX_SURF_make_curve_v_isoparam failed.",
                      [&] { return VX_SURF_make_curve_v_isoparam(surf, value, made.out()); });
      range[0] = box[0], range[1] = box[2];
    }
    int st = 0;
    record.reset(OPTCRV_create_implicit_kv_curve(made.get(), range, &st));
    if (st != 0 || !record) OPTCRV_RAISE("The call to OPTCRV_create_implicit_kv_curve failed.");
    if (equal_steps) {
      // Written as a negation so that a NaN spacing is rejected too.
      if (!(spacing > 0.0)) OPTCRV_RAISE("The input spacing is not positive.");
      double length = 0.0;
      const int failed = Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] {
        if (Vorn::Error::KernelCode(
                [&] { return VX_CURVE_find_length(made.get(), VX_INTERVAL_s{range[0], range[1]}, &length); }))
          OPTCRV_RAISE("The call to VX_CURVE_find_length failed.");
      });
      // A failed length query is not fatal: an approximate length is enough to choose the number
      // of points.
      if (failed) length = OPTCRV_ask_approx_arc_length_of_kv_curve(made.get(), range[0], range[1], 100);
      const double steps = length / spacing;
      // At least 3 points and at most max_points: length 10 gives 5 for spacing 2 and 3 for
      // spacing 4. The limit is applied before the cast, so a tiny spacing cannot overflow the
      // int.
      int n = steps < 3.0 ? 3 : static_cast<int>(std::min(steps, static_cast<double>(std::max(max_points, 3))));
      OPTCRV_curvsamp_init(1, 0, s.out());
      OPTCRV_curvsamp_allo(n, 1, 0, 0, s.get());
      s->first = 0;
      s->last = n - 1;
      s->geom->curve = record.get();
      int count = 0;
      // With a minimum spacing of 0 no point is dropped, so exactly n are written and they match
      // the n parameters set next.
      OPTCRV_extract_pts_and_tans_from_kv_curve(made.get(), range[0], range[1], n, 0.0, &count, s->points, s->d1);
      for (int i = 0; i < n; ++i) s->parms[i] = range[0] + i * (range[1] - range[0]) / (n - 1);
      s->parms[n - 1] = range[1];
    } else {
      // Passes the sampler a local copy, leaving the caller's constant tolerances untouched.
      double t[5];
      std::copy(tols, tols + 5, t);
      OPTCRV_ask_discrete_curv_with_post_process(record.get(), 0, 1, 1, 1, 1, t, s.out());
      if (!s) OPTCRV_RAISE("The call to OPTCRV_ask_discrete_curv_with_post_process failed.");
    }
  }) != 0;
  if (code == 0) {
    *kv_curve = made.release();
    *curve = record.release();
    *sample = s.release();
    return 0;
  }
  // The sample does not own the record.
  if (s && s->geom) s->geom->curve = nullptr;
  return 1;
}

}  // extern "C"
