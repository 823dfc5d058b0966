// Equal arc-length projection: the curve, seen in the plane through the
// projection point across the projection vector, is laid onto the face from
// the point where the vector pierces it, keeping its lengths along the
// surface's parameter directions.

#include <algorithm>
#include <cmath>
#include <vector>

#include "curves/projected/cproj_kernel_lists.h"
#include "curves/projected/cproj_project.h"
#include "curves/projected/cproj_swept.h"
#include "docutil/curve_entity.h"
#include "document/es.h"
#include "featureapp/optimize_curve_data.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "ledger/ki.h"
#include "ledger/ki_curve_face.h"
#include "numerics/layouts.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bridge_surface.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/map_on_surface.h"
#include "reckon/ruled_surface.h"
#include "reckon/surface.h"
#include "vxengine/vx_owners.h"

namespace {

// Doubles as the starting status of CPROJ_arclength_point: it is set on entry and replaced by 0
// only after a pierce point and its (u, v) have been written, so an early return reads as "no
// pierce".
constexpr int kCprojNoPierce = 670615;
constexpr int kCprojArclKernelBase = 820000;
// A span of ±1e19 stands for "without limit" along a closed direction.
constexpr double kCprojArclUnbounded = 1e19;

using CprojSurface = Vorn::Owned<SURF, evsrff>;

// False for the kernel failures that mean "no pierce point" (reported);
// other failures are raised.
template <class Call>
bool cproj_arcl_kernel(Call&& call) {
  // A zero code is success. The five codes listed below are reported with the base added, so 67
  // goes out as 820067, and the caller sees false; with any other code control does not come back
  // here.
  const int code = Vorn::Error::KernelCode(std::forward<Call>(call));
  if (code == 0) return true;
  if (code == 67 || code == 96 || code == 157 || code == 941 || code == 999) {
    Vorn::Error::report_code(kCprojArclKernelBase + code, __FILE__, __LINE__, 0);
    return false;
  }
  ERROR_raise(__FILE__, __LINE__, kCprojArclKernelBase + code, "kernel error %d", code);
}

// The infinite line p + t d clipped to the box (slabs): 1 with the range,
// 0 for a line that misses the box, 2 for a zero direction.
int cproj_arcl_clip(const double p[3], const double d[3], const double box[6], double* t1, double* t2) {
  // The range comes back in multiples of d, which need not be a unit vector. With p = (0, 0, 5), d
  // = (0, 0, -1) and a box from z = 0 to 2 around the origin in x and y, the z slab gives 5 and 3,
  // swapped to the range 3 to 5.
  if (Vorn::Math::dot(d, d) <= 0.0) return 2;
  double low = -1e300, high = 1e300;
  for (int k = 0; k < 3; ++k) {
    // A line parallel to a slab has no crossing to divide out: it either runs between the two
    // planes for its whole length and leaves the range alone, or misses the box.
    if (d[k] == 0.0) {
      if (p[k] < box[k] || p[k] > box[3 + k]) return 0;
      continue;
    }
    double a = (box[k] - p[k]) / d[k], b = (box[3 + k] - p[k]) / d[k];
    if (a > b) std::swap(a, b);
    low = std::max(low, a);
    high = std::min(high, b);
  }
  // The slabs' ranges must overlap. Equal ends are still a hit, as for a flat face square to the
  // line, whose box has no depth.
  if (low > high) return 0;
  *t1 = low;
  *t2 = high;
  return 1;
}

// Pierce point with (u, v) of the face's surface record.
int cproj_arcl_pierce(int face, const SURF* surface, const double point[3], const double direction[3],
                      double pierce[3], double uv[2]) {
  int status = kCprojNoPierce;
  CPROJ_arclength_point(face, point, direction, pierce, uv, &status);
  if (status == 0) {
    // CPROJ_arclength_point gives the kernel's parameters, while the evaluators here work on the
    // surface record, so both values are scaled before use. On failure uv is left as it is.
    uv[0] *= surface->scale[0];
    uv[1] *= surface->scale[1];
  }
  return status;
}

// Moves a parameter by the step inward: down unless it is near the lower end only.
double cproj_arcl_step_in(double value, const double range[2], double step) {
  // With the range 0 to 1 and a step of 0.00001, 0 becomes 0.00001, 1 becomes 0.99999 and 0.5
  // becomes 0.49999.
  const bool near_low = value - range[0] <= step, near_high = range[1] - value <= step;
  return near_low && !near_high ? value + step : value - step;
}

}  // namespace

extern "C" {

// Clips the infinite projection line to the face's box, cuts the resulting segment with the face
// and keeps the hit nearest to the point. Hits on both sides of the point count, since the range
// may hold negative multiples of the direction. The point and pierce are in part units, the kernel
// calls in between in kernel units.
void CPROJ_arclength_point(int face, const double point[3], const double direction[3], double pierce[3],
                           double uv[2], int* status) {
  *status = kCprojNoPierce;
  double p[3];
  Vorn::Math::scale(point, pxsfac[0], p);
  double box[6];
  if (!cproj_arcl_kernel([&] { return KI_enbxen(face, box); })) return;
  double t1 = 0.0, t2 = 0.0;
  if (cproj_arcl_clip(p, direction, box, &t1, &t2) != 1) return;
  // A box without depth along the line gives one parameter instead of a range, and a line entity
  // needs two distinct ends, so a fixed amount is added on both sides.
  if (t2 - t1 <= 1e-10) {
    t1 -= 0.001;
    t2 += 0.001;
  } else {
    // A face on the box's boundary is met at the segment's very ends, where
    // the kernel's cut may miss it: the segment reaches a little beyond.
    const double pad = 0.01 * (t2 - t1);
    t1 -= pad;
    t2 += pad;
  }
  double a[3], b[3];
  Vorn::Math::add_scaled(p, t1, direction, a);
  Vorn::Math::add_scaled(p, t2, direction, b);
  Vorn::ScratchEntity line;
  int made = 0;
  if (!cproj_arcl_kernel([&] { return KI_crlicu(a, b, &made); })) return;
  line.reset(made);
  CprojKernelLists lists;
  int n = 0, points = 0, params = 0;
  if (!cproj_arcl_kernel([&] { return KI_incufa(line.get(), face, &n, &points, &params); })) return;
  // Both lists are handed to the holder before the test for no hits, so the returns below need no
  // clean-up of their own.
  lists.lists = {points, params};
  if (n <= 0) return;
  std::vector<double> xyz(size_t(3 * n)), st(size_t(2 * n));
  if (!cproj_arcl_kernel([&] { return KI_gtrlli(points, 1, 3 * n, xyz.data()); })) return;
  if (!cproj_arcl_kernel([&] { return KI_gtrlli(params, 1, 2 * n, st.data()); })) return;
  int best = -1;
  double nearest = 0.0;
  for (int i = 0; i < n; ++i) {
    double q[3];
    // The hit goes back to part units before it is measured, because the point was never scaled in
    // place; squared distances are enough to rank the hits. On a tie the earlier hit stays.
    Vorn::Math::scale(&xyz[size_t(3 * i)], pxsfac[1], q);
    const double d = Vorn::Math::distance2(q, point);
    if (best < 0 || d < nearest) {
      best = i;
      nearest = d;
    }
  }
  Vorn::Math::scale(&xyz[size_t(3 * best)], pxsfac[1], pierce);
  uv[0] = st[size_t(2 * best)];
  uv[1] = st[size_t(2 * best + 1)];
  *status = 0;
}

// Builds a frame from the two axes and makes copies of the curve and surface in its coordinates,
// so that the projection plane becomes the XY plane. On success the caller owns both copies; on
// failure both outputs are null.
bool CPROJ_arclength_map(const OZ_CURVE_struct_s* curve, const SURF* surface, const double point[3],
                         const double x_axis[3], double y_axis[3], OZ_CURVE_struct_s** rotated_curve,
                         SURF** rotated_surface, double origin[3], double rotation[9]) {
  *rotated_curve = nullptr;
  *rotated_surface = nullptr;
  double z[3], y[3];
  Vorn::Math::cross(x_axis, y_axis, z);
  // Makes y square to x within the plane of the two, since the caller's axes need not be
  // perpendicular. With x = (1, 0, 0) and y = (1, 1, 0), z is (0, 0, 1) and y becomes (0, 1, 0).
  // The caller's y_axis is overwritten even when a later step fails.
  Vorn::Math::cross(z, x_axis, y);
  Vorn::Math::copy(y, y_axis);
  Vorn::Math::Orientation axes;
  // Parallel or zero axes give a zero cross product and are refused here, before any copy is made.
  if (!Vorn::Math::unit(x_axis, 1e-12, axes.x()) || !Vorn::Math::unit(y, 1e-12, axes.y()) ||
      !Vorn::Math::unit(z, 1e-12, axes.z()))
    return false;
  // The origin is the projection point in frame coordinates, so it can be subtracted directly from
  // points of the rotated curve.
  axes.apply(point, origin);
  // Row vectors times the transpose are the frame coordinates.
  double transposed[9];
  axes.transposed().store(transposed);
  const double no_move[3] = {0.0, 0.0, 0.0};
  OZ_CURVE_struct_s* c = evcrvx(curve, transposed, no_move);
  SURF* s = evsrfx(surface, transposed, no_move);
  if (!c || !s) {
    // One of the two copies may have succeeded, so both are released before giving up.
    evcrvf(c);
    evsrff(s);
    return false;
  }
  *rotated_curve = c;
  *rotated_surface = s;
  // The frame itself, not its transpose, is handed back: it turns results from frame coordinates
  // to part space again.
  axes.store(rotation);
  return true;
}

}  // extern "C"

namespace {

// Moves the pierce point off degenerate points of the surface: corners
// where a derivative vanishes, and (u, v) where Su or Sv does.
void cproj_arclength_avoid_singularity(int face, const SURF* surface, CPROJ_data_s* data,
                                       EVM_surf_eval_data_s* value, const double point[3], double pierce[3],
                                       double uv[2]) {
  double box[4];
  int periodic[2] = {0, 0};
  if (evsrfp(surface, box, periodic) != 0) return;
  const double length_tol = TOLER_ask_distance_tol();
  bool corner = false;
  const double corners[4][2] = {{box[0], box[2]}, {box[1], box[2]}, {box[0], box[3]}, {box[1], box[3]}};
  for (const auto& c : corners) {
    EVM_surf_eval_data_s at{};
    if (evsrfe(surface, c[0], c[1], 1, &at) != 0) continue;
    const bool degenerate = Vorn::Math::length(at.du) < 1e-10 || Vorn::Math::length(at.dv) < 1e-10;
    // The corner is compared in space and not in (u, v), because along a collapsed side many
    // parameter pairs give the same point.
    if (degenerate && Vorn::Math::distance(at.point, pierce) <= length_tol) {
      corner = true;
      break;
    }
  }
  const double s = 0.00017453292519938892, c = std::cos(s), sn = std::sin(s);
  const double tilt_rows[9] = {sn * sn * sn + c * c, sn * c,  sn * sn * c - sn * c,
                               sn * sn * c - sn * c, c * c,   c * c * sn + sn * sn,
                               sn * c,               -sn,     c * c};
  const Vorn::Math::Orientation tilt = Vorn::Math::Orientation::of(tilt_rows);
  const double before[2] = {uv[0], uv[1]};
  bool changed = false, took = false, step_failed = false;
  // Pierces again along a slightly tilted vector. The pierce point and uv change only when the new
  // hit exists and is farther than the tolerance from the projection point; otherwise both keep
  // their values for the parameter step.
  const auto retry = [&]() {
    double turned[3], p[3], st[2];
    tilt.apply(data->proj_vec, turned);
    if (cproj_arcl_pierce(face, surface, point, turned, p, st) != 0 || Vorn::Math::distance(p, point) <= length_tol)
      return false;
    Vorn::Math::copy(p, pierce);
    uv[0] = st[0];
    uv[1] = st[1];
    return true;
  };
  const double v_range[2] = {box[2], box[3]}, u_range[2] = {box[0], box[1]};
  // Su vanishes along a line of constant v, as at a pole, so moving in v is what leaves the
  // degenerate place; moving in u would stay on it. The tilted pierce is tried first.
  if (corner || Vorn::Math::length(value->du) < 1e-10) {
    took = retry();
    if (!took) {
      uv[1] = cproj_arcl_step_in(uv[1], v_range, 1e-5 * (box[3] - box[2]));
      step_failed = changed = true;
    }
  }
  if (!took && (corner || Vorn::Math::length(value->dv) < 1e-10)) {
    // The tilt gives the same answer each time, so after a failed retry above it is not repeated.
    // At a corner where it failed, both parameters end up stepped.
    if (!step_failed) took = retry();
    if (!took) {
      uv[0] = cproj_arcl_step_in(uv[0], u_range, 1e-5 * (box[1] - box[0]));
      changed = true;
    }
  }
  for (int k = 0; k < 2; ++k) {
    const double lo = box[2 * k], hi = box[2 * k + 1];
    if (periodic[k]) continue;
    // Only round-off of less than 1e-10 is pulled back onto the boundary; a larger excess is left
    // as it is. Periodic directions are skipped, as values past the end still name a point there.
    if (uv[k] < lo && lo - uv[k] < 1e-10) uv[k] = lo;
    if (uv[k] > hi && uv[k] - hi < 1e-10) uv[k] = hi;
  }
  // The derivatives must belong to the final (u, v), because CPROJ_arclength reads its orientation
  // signs from them, and the pierce point must lie exactly at those parameters.
  if (changed || took || std::fabs(uv[0] - before[0]) > 1e-10 || std::fabs(uv[1] - before[1]) > 1e-10) {
    if (evsrfe(surface, uv[0], uv[1], 1, value) == 0) Vorn::Math::copy(value->point, pierce);
  }
}

// Ranges of the curve between the crossings of the arc-length limits of
// the surface's directions that are not closed (versions 75 to 79): the
// curve in the plane of the frame, signed by the orientation pair, against
// the lines x = R1 ends and y = R2 ends.
std::vector<std::pair<double, double>> cproj_arclength_intervals(const OZ_CURVE_struct_s* curve,
                                                                 const SURF* surface, const double uv[2],
                                                                 const int orientation[2], const double origin[3]) {
  std::vector<std::pair<double, double>> out;
  double limits[2];
  if (evcrvp(curve, limits) != 0) return out;
  double ranges[2][2] = {{-kCprojArclUnbounded, kCprojArclUnbounded}, {-kCprojArclUnbounded, kCprojArclUnbounded}};
  bool closed[2] = {true, true};
  const double length_tol = TOLER_ask_distance_tol();
  for (int direction = 1; direction <= 2; ++direction) {
    OZ_CURVE_struct_s* iso = nullptr;
    EV_arclrepar_s repar{};
    double range[2];
    // Without the surface's curve in this direction there is no limit to cut at, so the whole
    // curve is returned as one range.
    if (BSRF_get_map_iso_cv(surface, uv, direction, &iso, &repar, range) != 0) {
      out.emplace_back(limits[0], limits[1]);
      return out;
    }
    const Vorn::CurveRecord iso_owner(iso);
    SM_free(repar.params);
    SM_free(repar.lengths);
    double ends[2] = {0, 0}, a[6] = {0, 0, 0, 0, 0, 0}, b[6] = {0, 0, 0, 0, 0, 0};
    evcrvp(iso, ends);
    evcrve(iso, 1, ends[0], a);
    evcrve(iso, 1, ends[1], b);
    double ta[3] = {0, 0, 0}, tb[3] = {0, 0, 0};
    const bool tangents = Vorn::Math::unit(a + 3, 1e-12, ta) && Vorn::Math::unit(b + 3, 1e-12, tb);
    const int k = direction - 1;
    // Closed means that the ends meet and the tangents there are parallel, in the same or the
    // opposite sense. Ends that meet at an angle do not count, and that direction keeps its
    // limits.
    closed[k] = Vorn::Math::distance(a, b) <= length_tol && tangents && std::fabs(Vorn::Math::dot(ta, tb)) > 0.9999999999;
    if (!closed[k]) {
      ranges[k][0] = range[0];
      ranges[k][1] = range[1];
    }
  }
  // The first orientation is 1 or -1 and the second 2 or -2, so one test against 1 yields the sign
  // of either.
  const double sign[2] = {orientation[0] < 1 ? -1.0 : 1.0, orientation[1] < 1 ? -1.0 : 1.0};
  const auto plane_at = [&](double t, double xy[2]) {
    double p[3];
    if (evcrve(curve, 0, t, p) != 0) return false;
    // Measured from the projection point's place in the plane, which corresponds to the pierce
    // point on the surface. With an orientation of -2, a point 3 above the origin has y = -3.
    xy[0] = sign[0] * (p[0] - origin[0]);
    xy[1] = sign[1] * (p[1] - origin[1]);
    return true;
  };
  // Crossings of each limit, found on a fine sampling and refined by halving.
  std::vector<double> cuts = {limits[0], limits[1]};
  constexpr int kSamples = 256;
  for (int k = 0; k < 2; ++k) {
    if (closed[k]) continue;
    for (double limit : ranges[k]) {
      double t0 = limits[0], xy0[2];
      if (!plane_at(t0, xy0)) continue;
      for (int i = 1; i <= kSamples; ++i) {
        const double t1 = limits[0] + (limits[1] - limits[0]) * i / kSamples;
        double xy1[2];
        if (!plane_at(t1, xy1)) break;
        if ((xy0[k] - limit) * (xy1[k] - limit) < 0.0) {
          double lo = t0, hi = t1, flo = xy0[k] - limit;
          // The bracket, one 256th of the curve's range, is halved 60 times, which brings it down
          // to the resolution of a double. flo keeps the sign at the lower end, so the change of
          // sign stays between lo and hi.
          for (int it = 0; it < 60; ++it) {
            const double mid = 0.5 * (lo + hi);
            double xm[2];
            plane_at(mid, xm);
            if ((xm[k] - limit) * flo <= 0.0) {
              hi = mid;
            } else {
              lo = mid;
              flo = xm[k] - limit;
            }
          }
          cuts.push_back(0.5 * (lo + hi));
        }
        t0 = t1;
        xy0[0] = xy1[0];
        xy0[1] = xy1[1];
      }
    }
  }
  // A plain insertion sort: the cuts are few.
  for (size_t i = 1; i < cuts.size(); ++i) {
    const double value = cuts[i];
    size_t j = i;
    for (; j > 0 && cuts[j - 1] > value; --j) cuts[j] = cuts[j - 1];
    cuts[j] = value;
  }
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    // A curve through the corner of two limits yields the same parameter twice; the empty range
    // between the two is dropped.
    if (cuts[i + 1] - cuts[i] <= 1e-10) continue;
    double xy[2];
    // One point in the middle decides for the whole range. With cuts 0, 0.3 and 1 and only the
    // part after 0.3 within the limits, the test at 0.15 fails, the one at 0.65 passes, and just
    // (0.3, 1) is returned.
    if (!plane_at(0.5 * (cuts[i] + cuts[i + 1]), xy)) continue;
    bool inside = true;
    for (int k = 0; k < 2; ++k) {
      if (!closed[k]) inside = inside && xy[k] >= ranges[k][0] && xy[k] <= ranges[k][1];
    }
    if (inside) out.emplace_back(cuts[i], cuts[i + 1]);
  }
  return out;
}

}  // namespace

extern "C" {

// Returns kCprojNoPierce when the data, the point's coordinates or the pierce point cannot be had.
// Later failures return 0 with fewer curves or none, so the count tells what was made. New curves
// are added to the set, and data->xvec is changed on the way.
int CPROJ_arclength(tag_t curve, tag_t face, CPROJ_data_s* data, const double* tolerance, Vorn::OM::Set* set,
                    int* count) {
  *count = 0;
  if (!data) return kCprojNoPierce;
  double point[3];
  if (ES_ask_coordinates_of_point(data->proj_entity, point) != 0) return kCprojNoPierce;
  const CprojSurface surface(evsrfu(face));
  double pierce[3], uv[2];
  // A face without a surface record yields no curves, but the pierce is still tried so that a
  // missed face is told apart from one that was hit.
  if (!surface) {
    int status = kCprojNoPierce;
    CPROJ_arclength_point(static_cast<int>(face), point, data->proj_vec, pierce, uv, &status);
    return status == 0 ? 0 : kCprojNoPierce;
  }
  if (cproj_arcl_pierce(static_cast<int>(face), surface.get(), point, data->proj_vec, pierce, uv) != 0)
    return kCprojNoPierce;
  EVM_surf_eval_data_s value{};
  if (evsrfe(surface.get(), uv[0], uv[1], 2, &value) != 0) return 0;
  // Has to come before the orientation below: a vanishing Su or Sv gives a dot product of zero,
  // which says nothing about the direction.
  cproj_arclength_avoid_singularity(static_cast<int>(face), surface.get(), data, &value, point, pierce, uv);

  const double* v = data->proj_vec;
  double x_old[3], vx[3], x[3], y[3];
  Vorn::Math::copy(data->xvec, x_old);
  Vorn::Math::cross(v, x_old, vx);
  // Removes from the old X vector its part along the projection vector. For v = (0, 0, 2) and
  // x_old = (1, 0, 1), vx is (0, 2, 0) and x is (4, 0, 0): the direction is right but the length
  // is not one, and CPROJ_arclength_map normalises it.
  Vorn::Math::cross(vx, v, x);
  Vorn::Math::cross(v, x_old, y);
  Vorn::Math::copy(x, data->xvec);
  const int orientation[2] = {Vorn::Math::dot(x, value.du) >= 0.0 ? 1 : -1,
                              Vorn::Math::dot(y, value.dv) >= 0.0 ? 2 : -2};
  const int option = data->arcl_opt >= 1 && data->arcl_opt <= 4 ? data->arcl_opt : 0;

  const Vorn::CurveRecord record(evcrvu(curve));
  if (!record) return 0;
  OZ_CURVE_struct_s* rc = nullptr;
  SURF* rs = nullptr;
  double origin[3], rotation[9];
  if (!CPROJ_arclength_map(record.get(), surface.get(), point, x, y, &rc, &rs, origin, rotation)) return 0;
  const Vorn::CurveRecord rotated(rc);
  const CprojSurface rotated_surface(rs);

  std::vector<std::pair<double, double>> intervals;
  double limits[2];
  if (evcrvp(rc, limits) != 0) return 0;
  const int version = data->algorithm_version;
  // Only these versions cut the curve at the surface's limits first; the others map it whole. The
  // mapping number below is chosen separately, so version 77 uses intervals with mapping 2, and
  // version 80 the whole curve with mapping 80.
  if (version >= 75 && version <= 79)
    intervals = cproj_arclength_intervals(rc, rs, uv, orientation, origin);
  else
    intervals.emplace_back(limits[0], limits[1]);
  const int mapping = version >= 80 ? 80 : version >= 3 ? 2 : 1;
  const double tol = tolerance ? *tolerance : data->distance_tolerance;
  const double tolerances[2] = {tol, 0.0};
  const double no_origin[3] = {0.0, 0.0, 0.0};
  OptimizeCurveDataHolder* optimiser = OptimizeCurveDataHolder::GetInstance();
  for (const auto& interval : intervals) {
    const OZ_CURVE_struct_s* piece_curve = rc;
    Vorn::CurveRecord piece;
    // An interval equal to the full range uses the rotated curve directly, without the detour
    // through B-curve data.
    const bool whole = std::fabs(interval.first - limits[0]) <= 1e-10 && std::fabs(interval.second - limits[1]) <= 1e-10;
    if (!whole) {
      int error = 0;
      const Vorn::BCurveData all(em0960(rc, 1, &error));
      BCURVE_DATA* part = all ? em0941(all.get(), interval.first, interval.second) : nullptr;
      if (!part) continue;
      piece.reset(ev09p1(part));
      if (!piece) {
        // The part is released here only because no curve record was made from it.
        ev0952(part);
        continue;
      }
      piece_curve = piece.get();
    }
    int status = 1;
    const Vorn::BCurveData mapped(
        BSRF_map_cv_on_sf(piece_curve, rs, origin, uv, orientation, option, tolerances, mapping, &status));
    // A piece that fails is skipped alone; the remaining intervals are still mapped, and the count
    // grows only for a curve that reached the set.
    if (!mapped || status != 0) continue;
    // The mapped curve is still in frame coordinates and must be turned back to part space before
    // an entity is made of it. No shift is needed, since the frame was only a rotation.
    if (ev0940_x(mapped.get(), 1, rotation, no_origin, 1.0, 0) != 0) continue;
    const tag_t made = k0990c(mapped.get());
    if (!made) continue;
    if (optimiser) optimiser->GetOptimizeCurveData()->InsertCurve(made, 0);
    OM_insert_into_tag_set(set, made);
    ++*count;
  }
  return 0;
}

}  // extern "C"
