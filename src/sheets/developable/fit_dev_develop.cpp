// Development of generalized cylinders: rulings along z, the directrix in
// the plane z = 0; a point of the sheet develops to (u, v), u the length
// along the directrix to its foot (arc length, or chord length of the
// directrix sample), v its height. Part units.

#include <cmath>
#include <utility>
#include <vector>

#include "arc_splines/arc_spline_data.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_ccl.h"
#include "curve_samples/optcrv_closest.h"
#include "curve_samples/optcrv_edge.h"
#include "curve_samples/optcrv_fit.h"
#include "curve_samples/optcrv_formulas.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_sampler.h"
#include "curve_samples/optcrv_sided.h"
#include "curve_samples/optcrv_tols.h"
#include "document/rm.h"
#include "numerics/arcvec.h"
#include "numerics/mtx4.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/facetops.h"
#include "reckon/facetops_offset_loops.h"
#include "sheets/developable/fit_dev_internal.h"
#include "sheets/developable/fit_dev_module.h"

using namespace Vorn::Math;

namespace {

const double kZ[3] = {0, 0, 1};

// A sample freed whole at scope exit unless released.
struct HeldSample {
  // Ownership rule: a newly made sample stays here until the last step that can fail is past; then
  // release hands it over and leaves null behind.
  curvsamp_s* s = nullptr;
  ~HeldSample() { OPTCRV_curvsamp_free(s, 0); }
  curvsamp_s* release() { return std::exchange(s, nullptr); }
};

// A curve entity made here, freed at scope exit unless released.
struct HeldCurve {
  tag_t t = 0;
  ~HeldCurve() {
    if (t != 0) EVM_free_wb_curve(&t);
  }
  tag_t release() { return std::exchange(t, 0u); }
};

void identities(MTX4_s* m, MTX4_s* inverse) {
  if (m) MTX4_init(m->m);
  if (inverse) MTX4_init(inverse->m);
}

// The frame of a point of the cylinder: x the horizontal unit tangent, y
// the ruling Z, z = x cross Z.
void frameAt(const double origin[3], const double tangent[3], MTX4_s* m, MTX4_s* inverse) {
  // The height part of the tangent is dropped, since the frame's x must stay perpendicular to the
  // ruling. A tangent along (1,0,0) gives z = (0,-1,0) and, from y cross z, x = (1,0,0) again.
  double t[3] = {tangent[0], tangent[1], 0.0}, n[3];
  VEC3_unitize(t, 1e-10, nullptr, t);
  cross(t, kZ, n);
  VEC3_unitize(n, 1e-10, nullptr, n);
  MTX4_s a, b;
  ARC_SPLINE_cre_local_csys(Point3{origin[0], origin[1], origin[2]}, Vector3{0, 0, 1}, Vector3{n[0], n[1], n[2]}, &a,
                            &b);
  if (m) *m = a;
  if (inverse) *inverse = b;
}

// last is the index of the final slot, so the array holds last + 1 points as x, y, z triples, the
// layout handed to the FACETOPS polygon calls.
std::vector<double> flat(const curvsamp_s& s) {
  std::vector<double> out;
  for (int i = 0; i <= s.last; ++i) out.insert(out.end(), {s.points[i].x, s.points[i].y, s.points[i].z});
  return out;
}

double chordLength(curvsamp_s* s, int to) {
  double length = 0.0;
  OPTCRV_curvsamp_ccl(0, to, s, &length);
  return length;
}

// exact picks the measure of u. Mapping to the development and back must use the same setting, or
// lengths along arcs and along chords get mixed and a point does not return to where it was.
double totalLength(bool exact, OZ_CURVE_struct_s* record, tag_t directrix, curvsamp_s* sample) {
  return exact ? OPTCRV_ask_arc_length(record, directrix) : chordLength(sample, sample->last);
}

// Arc length of the curve from its start parameter to t (0 before it).
double arcLengthTo(const OZ_CURVE_struct_s* curve, double t) {
  double limits[2] = {0, 0};
  evcrvp(curve, limits);
  if (!(t > limits[0])) return 0.0;
  EV_arclrepar_s repar{};
  if (ev_fill_arclrepar(curve, limits[0], t - limits[0], &repar) != 0)
    FIT_DEV_RAISE("The arc length of the directrix could not be measured.");
  const double total = repar.total;
  SM_free(repar.params);
  SM_free(repar.lengths);
  return total;
}

// A null tangent counts as not given, and so does one no longer than 1e-10, whose square is the
// 1e-20 compared here.
bool noTangent2(const double t[2]) { return !t || t[0] * t[0] + t[1] * t[1] <= 1e-20; }

}  // namespace

extern "C" {

// Frame of the flat sheet: origin at the first sample point, y along the rulings and, when the
// sample has derivatives, x along the horizontal start tangent. A sample passed in is used as it
// is; if *sample is null, one is made and the caller then owns it. The handover comes last, so
// after a failure *sample is still null and the new sample is freed.
int FIT_DEV_ask_dev_plane_of_gen_cyl(bool exact, const double tolerances[2], tag_t directrix, curvsamp_s** sample,
                                     MTX4_s* m, MTX4_s* inverse, double* total) {
  identities(m, inverse);
  *total = 0.0;
  if (directrix == 0) return 1;
  return FIT_DEV_GUARDED({
    Vorn::CurveRecord record(evcrvu(directrix));
    HeldSample made;
    if (!*sample) {
      double tols[6] = {tolerances[0], tolerances[1], 0, 0, 0, 0};
      OPTCRV_ask_tols(6, tols);
      OPTCRV_ask_discrete_curv_with_post_process(record.get(), 0, 1, 1, 1, 1, tols, &made.s);
      if (!made.s) FIT_DEV_RAISE("The 1st call to OPTCRV_ask_discrete_curv_with_post_process failed.");
    }
    curvsamp_s* s = *sample ? *sample : made.s;
    double t0[3] = {0, 0, 0};
    if (s->d1) VEC3_unitize(xyz(s->d1[0]), 1e-10, nullptr, t0);
    double x[3];
    cross(t0, kZ, x);
    VEC3_unitize(x, 1e-10, nullptr, x);
    ARC_SPLINE_cre_local_csys(s->points[0], Vector3{0, 0, 1}, Vector3{x[0], x[1], x[2]}, m, inverse);
    *total = totalLength(exact, record.get(), directrix, s);
    if (made.s) *sample = made.release();
  });
}

// Unrolls one point. Its plan position is projected to the directrix, u is the length up to that
// foot, and v is the height unchanged. The tangent is expressed in the local frame, where x points
// along the directrix and y along the ruling, so its first two components are the development
// direction. Exact mode needs directrix, the other mode needs sample.
int FIT_DEV_map_pt_tan_from_gen_cyl_to_dev(bool exact, const double point[3], const double tangent[3], bool closed,
                                           tag_t directrix, curvsamp_s* sample, double dev[2], double dev_tangent[2],
                                           MTX4_s* m, MTX4_s* inverse) {
  identities(m, inverse);
  dev[0] = 0.0;
  dev[1] = point[2];
  dev_tangent[0] = dev_tangent[1] = 0.0;
  return FIT_DEV_GUARDED({
    const double q[3] = {point[0], point[1], 0.0};
    const bool given = tangent && dot(tangent, tangent) > 1e-20;
    Vorn::CurveRecord record(directrix != 0 ? evcrvu(directrix) : nullptr);
    double along[3] = {0, 0, 0};
    if (exact) {
      double t = 0, foot[3], distance = 0;
      if (OPTCRV_ask_min_data_pt_to_curve(2, directrix, q, &t, foot, along, &distance) != 0)
        FIT_DEV_RAISE("The call to OPTCRV_ask_min_data_pt_to_curve failed.");
      // The projection yields a curve parameter, not a length, so the arc from the start up to it
      // still has to be measured.
      dev[0] = arcLengthTo(record.get(), t);
    } else {
      if (!sample) FIT_DEV_RAISE("The input curve discretization is not input.");
      const std::vector<double> pts = flat(*sample);
      double s = 0, foot[3], distance = 0;
      FACETOPS_pt_polygon_dist_xy(q, sample->last + 1, pts.data(), &s, foot, &distance);
      const int i = static_cast<int>(std::floor(s));
      const double f = s - i;
      Vector3 unit;
      int j = -1;
      const double chord = OPTCRV_curvsamp_ask_chord_to_adjacent_slot(closed, 'r', i, sample, &unit, &j);
      // s joins slot and fraction, so 2.25 means i = 2 and f = 0.25. With chords of 4 and 5 before
      // slot 2 and a next chord of 6, u = 9 + 1.5 = 10.5. Where no next slot is found, the
      // fraction adds nothing.
      dev[0] = chordLength(sample, i) + (chord >= 0.0 && j >= 0 ? f * chord : 0.0);
      if (given && sample->d1) {
        copy(xyz(sample->d1[i]), along);
        // The tangent is blended between the two slots; its length does not matter, as frameAt
        // normalizes it.
        if (j >= 0)
          for (int k = 0; k < 2; ++k) along[k] = (1 - f) * xyz(sample->d1[i])[k] + f * xyz(sample->d1[j])[k];
      }
    }
    if (!given && !EVM_hide_logical_req(true)) return;
    along[2] = 0.0;
    MTX4_s a, b;
    frameAt(point, along, &a, &b);
    if (m) *m = a;
    if (inverse) *inverse = b;
    if (given) {
      double local[3];
      ARC_SPLINE_transform_vec_3d(tangent, b.m, 0, local);
      VEC2_unitize(local, 1e-10, nullptr, dev_tangent);
    }
  });
}

// Rolls a development point back onto the sheet: the foot is found by going dev[0] along the
// directrix from its start, and dev[1] becomes the height. The tangent goes through the same local
// frame as in unrolling, in the opposite direction.
int FIT_DEV_map_pt_tan_from_dev_to_gen_cyl(bool exact, const double dev[2], const double dev_tangent[2], bool closed,
                                           tag_t directrix, curvsamp_s* sample, double point[3], double tangent[3],
                                           MTX4_s* m, MTX4_s* inverse) {
  identities(m, inverse);
  point[0] = point[1] = point[2] = 0.0;
  tangent[0] = tangent[1] = tangent[2] = 0.0;
  return FIT_DEV_GUARDED({
    const bool given = !noTangent2(dev_tangent);
    double along[3] = {0, 0, 0};
    if (exact) {
      if (directrix == 0) FIT_DEV_RAISE("The input curve is not input.");
      Vorn::CurveRecord record(evcrvu(directrix));
      double t = 0, p[3], normal[3], curvature = 0;
      OPTCRV_eval_at_arc_length(record.get(), directrix, dev[0], &t, p, along, normal, &curvature);
      point[0] = p[0];
      point[1] = p[1];
      point[2] = dev[1];
    } else {
      if (!sample) FIT_DEV_RAISE("The input curve discretization is not input.");
      int i = 0, end = 0;
      double f = 0;
      // A walk of 10.5 over chords of 4, 5 and 6 stops at slot 2 with f = 0.25, undoing the sum
      // made when unrolling.
      OPTCRV_curvsamp_walk_by_ccl(closed, 'r', 0, 0.0, dev[0], sample, &i, &f, &end);
      if (f < 0.0) f = 0.0;
      const std::vector<double> pts = flat(*sample);
      FACETOPS_eval_polygon(sample->last + 1, pts.data(), i + f, point);
      // Set after the polygon is evaluated, because that call fills the whole point with a
      // position on the directrix.
      point[2] = dev[1];
      if (given && sample->d1) {
        int left = 0, j = 0;
        OPTCRV_curvsamp_ask_adjacent_slots(i, 0, 1, sample, &left, &j);
        copy(xyz(sample->d1[i]), along);
        // The blend is limited to a later slot; otherwise the tangent of slot i is used alone.
        if (j > i)
          for (int k = 0; k < 2; ++k) along[k] = (1 - f) * xyz(sample->d1[i])[k] + f * xyz(sample->d1[j])[k];
      }
    }
    if (!given && !EVM_hide_logical_req(true)) return;
    along[2] = 0.0;
    MTX4_s a, b;
    frameAt(point, along, &a, &b);
    if (m) *m = a;
    if (inverse) *inverse = b;
    if (given) {
      // Direction (0, 1) comes back as the ruling Z, and (1, 0) as the horizontal tangent at the
      // foot.
      double d[3] = {dev_tangent[0], dev_tangent[1], 0.0};
      VEC3_unitize(d, 1e-10, nullptr, d);
      ARC_SPLINE_transform_vec_3d(d, a.m, 1, tangent);
    }
  });
}

// Unrolls a row of sheet points and fits a curve through them in the plane z = 0. The points must
// run over the whole directrix from start to end, as the outer two are pinned to its ends. End
// tangents come as a pair or not at all. The outputs are set together as the last step and then
// belong to the caller; after a failure they are still 0 or null.
int FIT_DEV_cre_curve_in_development(bool exact, bool closed, const double* tolerances, int n, const Point3* points,
                                     const double* start_tangent, const double* end_tangent, tag_t directrix,
                                     curvsamp_s* sample, tag_t* curve, OZ_CURVE_struct_s** record,
                                     curvsamp_s** dev_sample) {
  *curve = 0;
  *record = nullptr;
  *dev_sample = nullptr;
  return FIT_DEV_GUARDED({
    if (directrix == 0 || !sample) FIT_DEV_RAISE("Missing input data.");
    if ((start_tangent == nullptr) != (end_tangent == nullptr))
      FIT_DEV_RAISE("The end tangents are not balanced, i.e. one is not NULL while the other is.");
    std::vector<Point3> dev(static_cast<size_t>(n));
    double startDev[3] = {0, 0, 0}, endDev[3] = {0, 0, 0};
    const double none[3] = {0, 0, 0};
    for (int k = 0; k < n; ++k) {
      const bool first = k == 0, last = k == n - 1;
      // Interior points get a zero tangent, which the mapping reads as not given.
      const double* t = first ? (start_tangent ? start_tangent : none) : last ? (end_tangent ? end_tangent : none) : none;
      double uv[2], tuv[2];
      if (FIT_DEV_map_pt_tan_from_gen_cyl_to_dev(exact, xyz(points[k]), t, closed, directrix, sample, uv, tuv, nullptr,
                                                 nullptr) != 0)
        FIT_DEV_RAISE(first  ? "The 1st call to FIT_DEV_map_pt_tan_from_gen_cyl_to_dev failed."
                      : last ? "The 2nd call to FIT_DEV_map_pt_tan_from_gen_cyl_to_dev failed."
                             : "The 3rd call to FIT_DEV_map_pt_tan_from_gen_cyl_to_dev failed.");
      if (first) {
        // On a closed directrix of length 20 the first and last points can share one foot and map
        // to the same u; pinning gives them 0 and 20, so the curve spans the sheet.
        uv[0] = 0.0;
        startDev[0] = tuv[0], startDev[1] = tuv[1];
      } else if (last) {
        Vorn::CurveRecord r(evcrvu(directrix));
        uv[0] = totalLength(exact, r.get(), directrix, sample);
        endDev[0] = tuv[0], endDev[1] = tuv[1];
      }
      dev[static_cast<size_t>(k)] = Point3{uv[0], uv[1], 0.0};
    }
    HeldCurve made;
    if (OPTCRV_interp_or_fit_pts(0, 3, 0, 0, n, dev.data(), start_tangent ? startDev : nullptr,
                                 end_tangent ? endDev : nullptr, nullptr, tolerances, &made.t) != 0 ||
        made.t == 0)
      FIT_DEV_RAISE("The call to OPTCRV_interp_or_fit_pts failed.");
    RM_condemn_entity_quick(made.t);
    Vorn::CurveRecord r(evcrvu(made.t));
    HeldSample s;
    OPTCRV_ask_discrete_curv_with_post_process(r.get(), 0, 1, 1, 1, 1, tolerances, &s.s);
    if (!s.s) FIT_DEV_RAISE("The call to OPTCRV_ask_discrete_curv_with_post_process failed.");
    *dev_sample = s.release();
    *record = r.release();
    *curve = made.release();
  });
}

// Rolls the samples of a development curve back onto the sheet and interpolates them. The
// derivatives of dev_sample are required, because the end tangents of the new curve are mapped
// from its first and last one.
int FIT_DEV_cre_curve_from_development(bool exact, const double* tolerances, tag_t directrix, curvsamp_s* sample,
                                       tag_t dev_curve, curvsamp_s* dev_sample, tag_t* curve) {
  *curve = 0;
  return FIT_DEV_GUARDED({
    if (dev_curve == 0 || !dev_sample) FIT_DEV_RAISE("The development curve or its descretization is not input.");
    if (!dev_sample->d1) FIT_DEV_RAISE("The derivatives of the discrete development curve are not available.");
    if (directrix == 0 || !sample) FIT_DEV_RAISE("The projction curve or its descretization is not input.");
    const bool closed = OPTCRV_curvsamp_is_periodic(sample, 0, tolerances) != 0;
    const int n = dev_sample->last + 1;
    std::vector<Point3> pts(static_cast<size_t>(n));
    double start[3] = {0, 0, 0}, end[3] = {0, 0, 0};
    for (int k = 0; k < n; ++k) {
      const Point3& q = dev_sample->points[k];
      // A fitted curve may dip slightly below u = 0, before the start of the directrix; -0.002 is
      // taken as 0.
      const double uv[2] = {q.x < 0.0 ? 0.0 : q.x, q.y};
      const bool ends = k == 0 || k == n - 1;
      const double tuv[2] = {ends ? dev_sample->d1[k].x : 0.0, ends ? dev_sample->d1[k].y : 0.0};
      double p[3], t[3];
      if (FIT_DEV_map_pt_tan_from_dev_to_gen_cyl(exact, uv, tuv, false, directrix, sample, p, t, nullptr, nullptr) != 0)
        FIT_DEV_RAISE("The 1st call to FIT_DEV_map_pt_tan_from_dev_to_gen_cyl failed.");
      pts[static_cast<size_t>(k)] = Point3{p[0], p[1], p[2]};
      if (k == 0) copy(t, start);
      if (k == n - 1) copy(t, end);
    }
    if (closed) {
      // Rolling back from the far end may miss the start by a small error, so the last point and
      // tangent are copied from the first to close the curve exactly. The development curve must
      // therefore begin and end at the same height.
      pts[static_cast<size_t>(n - 1)] = pts[0];
      copy(start, end);
    }
    VEC3_unitize(start, 1e-10, nullptr, start);
    VEC3_unitize(end, 1e-10, nullptr, end);
    const double tols[2] = {tolerances[0], 4.8 * tolerances[0]};
    HeldCurve made;
    bool improved = false;
    if (OPTCRV_interp_pts_with_backup(3, closed, 0, n, pts.data(), start, end, tols, &made.t, &improved) != 0 ||
        made.t == 0)
      FIT_DEV_RAISE("The call to OPTCRV_interp_pts_with_backup failed.");
    *curve = made.release();
  });
}

// Finds the directrix point nearest a plan position, and the tangent there. Near a sample slot
// whose breaks entry is 0 it returns that sample point with the left or right tangent, as side
// asks. Otherwise it projects the polygon foot onto the curve itself and takes the tangent found
// there. The height of plan_point is not used.
int FIT_DEV_map_pt_tan_from_xy_to_gen_cyl(double distance_tol, bool sampled, char side, tag_t directrix,
                                          OZ_CURVE_struct_s* record, curvsamp_s* sample, bool check_everywhere,
                                          const double plan_point[3], double point[3], double tangent[3]) {
  point[0] = point[1] = point[2] = 0.0;
  tangent[0] = tangent[1] = tangent[2] = 0.0;
  if (directrix == 0 || !record || !sample) return 1;
  return FIT_DEV_GUARDED({
    if (!sampled) FIT_DEV_RAISE("This option is currently not available.");
    const double q[3] = {plan_point[0], plan_point[1], 0.0};
    const std::vector<double> pts = flat(*sample);
    double s = 0, foot[3], distance = 0;
    FACETOPS_pt_polygon_dist_xy(q, sample->last + 1, pts.data(), &s, foot, &distance);
    const int i = static_cast<int>(std::floor(s));
    const double f = s - i;
    if (i < 0 || i > sample->last) FIT_DEV_RAISE("The index of the point was out of range.");
    if (check_everywhere || (i > 0 && i < sample->last)) {
      int left = 0, j = 0;
      OPTCRV_curvsamp_ask_adjacent_slots(i, 0, 1, sample, &left, &j);
      int candidate = -1;
      // The nearer slot is the candidate; at exactly 0.5 neither is chosen and the projection onto
      // the curve decides.
      if (f < 0.5) candidate = i;
      if (f > 0.5 && j != i && j >= 0 && j <= sample->last) candidate = j;
      if (candidate >= 0 && sample->breaks && sample->breaks[candidate] == 0) {
        const Point3& c = sample->points[candidate];
        // The distance is taken from the foot on the polygon, not from the given point, so a point
        // far off the curve can still snap to the slot.
        if (std::hypot(c.x - foot[0], c.y - foot[1]) <= distance_tol) {
          copy(xyz(c), point);
          double l[3], r[3];
          // The tangent may differ on the two sides of such a slot, so both are evaluated; a side
          // other than 'l' yields the right one.
          OPTCRV_eval_left_and_right_tans_of_curve(record, sample->parms[candidate],
                                                   OPTCRV_ask_dist_to_detect_flat(record), 1, l, r);
          copy(side == 'l' ? l : r, tangent);
          return;
        }
      }
    }
    double p[3], t = 0, d = 0;
    FACETOPS_eval_polygon(sample->last + 1, pts.data(), s, p);
    if (OPTCRV_ask_min_data_pt_to_curve(2, directrix, p, &t, point, tangent, &d) != 0)
      FIT_DEV_RAISE("The call to OPTCRV_ask_min_data_pt_to_curve failed.");
  });
}

}  // extern "C"
