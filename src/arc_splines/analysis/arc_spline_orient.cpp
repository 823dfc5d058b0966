// A curve oriented like the convex hull of a closed curve in xy: the hull
// polygon, the projection of points onto it, and the evaluation of a
// polygon at a parameter.

#include <algorithm>
#include <cmath>
#include <vector>

#include "arc_splines/arc_spline.h"
#include "arc_splines/arc_spline_analysis.h"
#include "arc_splines/arc_spline_extreme.h"
#include "arc_splines/arc_spline_orient.h"
#include "curve_samples/common/optcrv_internal.h"
#include "foundry/memory.h"
#include "numerics/arcvec.h"
#include "numerics/mtx3.h"
#include "numerics/vec.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_dist.h"
#include "curve_samples/optcrv_hull.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_sampler.h"
#include "reckon/entity.h"
#include "reckon/facetops.h"
#include "shapes/curve_entities.h"
#include "foundry/holders.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// v and out may be the same array. After false the callers fill in zeros or keep the value they
// had, and do not use out as a direction.
bool orient_unit(const double* v, double* out) { return VEC3_unitize(v, 1e-10, nullptr, out) == 0; }

// The polygon's points as doubles, xy only when flat.
std::vector<double> orient_points(const curvsamp_s* s, bool flat) {
  std::vector<double> out;
  out.reserve(3 * static_cast<size_t>(slot_count(s)));
  // Point k of the result is slot first + k, so parameters found on it count from the first slot.
  for (int i = s->first; i <= s->last; ++i) {
    out.push_back(s->points[i].x);
    out.push_back(s->points[i].y);
    out.push_back(flat ? 0.0 : s->points[i].z);
  }
  return out;
}

// Nearest polygon parameter to p (xy when flat).
double orient_nearest(const curvsamp_s* polygon, const double p[3], bool flat) {
  const std::vector<double> pts = orient_points(polygon, flat);
  const int n = static_cast<int>(pts.size() / 3);
  // The point is flattened together with the polygon; otherwise its height would enter the
  // distance.
  const double q[3] = {p[0], p[1], flat ? 0.0 : p[2]};
  double foot[3], local = 0, distance = 0;
  int segment = 0;
  if (FACETOPS_pt_polygon_dist_3d(q, 0, n - 1, pts.data(), foot, &local, &segment, &distance) != 0)
    OPTCRV_RAISE("The closest point of the hull polygon could not be found.");
  // Segment 3 with local 0.25 gives 3.25. The cap at n - 1 keeps the value in the range that
  // ARC_SPLINE_eval_polygon accepts.
  return std::min(segment + local, static_cast<double>(n - 1));
}

struct OrientHull {
  int* n_hull;
  int** hull;
  int* n_gulfs;
  int** gulfs;
};

}  // namespace

extern "C" {

// When a > b the interval runs through the start of the period: for a = 8 and b = 2, both 9 and 1
// are inside and 5 is not. The values are compared as they stand, so they must already lie in one
// period.
bool ARC_SPLINE_ask_is_parm_in_interval(double x, double a, double b, double period) {
  if (a <= b) return x >= a && x <= b;
  (void)period;
  return x >= a || x <= b;
}

// Gives the point at x, the tangents just before and just after it, the angle between the two
// sides and its bisector. tols[0] is the gap up to which the polygon counts as closed, tols[1] the
// parameter step to either side. Without a normal the work is done about +z in xy. Bad input is
// raised, not returned.
void ARC_SPLINE_eval_polygon(int n, const double* points, double x, const double* normal, const double tols[2],
                             double point[3], double in_tangent[3], double out_tangent[3], double* angle,
                             double mean_tangent[3], double side_normal[3]) {
  double N[3] = {0, 0, 1};
  // A normal shorter than 1e-10 counts as not given, which also keeps the unitizing below from
  // failing.
  const bool given = normal && dot(normal, normal) > 1e-20;
  if (given) orient_unit(normal, N);
  std::fill_n(in_tangent, 3, 0.0);
  std::fill_n(out_tangent, 3, 0.0);
  std::fill_n(mean_tangent, 3, 0.0);
  std::fill_n(side_normal, 3, 0.0);
  *angle = 180.0;
  if (n <= 0 || !points) OPTCRV_RAISE("Invalid input polygon.");
  const int h = static_cast<int>(std::floor(x));
  if (h > n - 1 || x < 0 || x > n - 1) OPTCRV_RAISE("Invalid input polygon parameter value.");
  // A single point has no direction, so the zero vectors and the angle of 180 set above are the
  // answer.
  if (n == 1) {
    copy(points, point);
    return;
  }
  // The last point has no segment after it; interpolating there would read past the end of the
  // array.
  if (h >= n - 1) {
    copy(points + 3 * (n - 1), point);
  } else {
    const double f = x - h;
    for (int k = 0; k < 3; ++k) point[k] = points[3 * h + k] + f * (points[3 * (h + 1) + k] - points[3 * h + k]);
  }
  // The index is clamped to an existing segment, and a segment without length yields a zero
  // direction.
  auto segment_dir = [&](int i, double* out) {
    i = std::clamp(i, 0, n - 2);
    double d[3];
    difference(points + 3 * (i + 1), points + 3 * i, d);
    if (!orient_unit(d, out)) std::fill_n(out, 3, 0.0);
  };
  // One segment has no corner, so in, out and mean tangent agree. The side normal lies to the
  // right of travel: for a tangent along +x and normal +z it is -y.
  if (n == 2) {
    segment_dir(0, in_tangent);
    copy(in_tangent, out_tangent);
    copy(in_tangent, mean_tangent);
    ARC_SPLINE_adjust_vec_on_pln(1, N, mean_tangent);
    double s[3];
    cross(mean_tangent, N, s);
    if (!orient_unit(s, side_normal)) std::fill_n(side_normal, 3, 0.0);
    return;
  }
  const double d = tols[1];
  const bool closed = n >= 4 && distance(points, points + 3 * (n - 1)) <= tols[0];
  // At x = 2 the step reaches into segments 1 and 2, the two sides of the corner; inside a segment
  // both values fall into the same one. At the ends a closed polygon takes the neighbour across
  // the seam, an open one repeats its end segment.
  double lo = x - d, hi = x + d;
  if (lo < 0) lo = closed ? (n - 1) - d : 0.0;
  if (hi >= n - 1) hi = closed ? d : n - 2;
  segment_dir(static_cast<int>(std::floor(lo)), in_tangent);
  segment_dir(static_cast<int>(std::floor(hi)), out_tangent);
  double a[3], b[3];
  copy(in_tangent, a), copy(out_tangent, b);
  if (!given) a[2] = b[2] = 0.0;
  ARC_SPLINE_adjust_vec_on_pln(1, N, a);
  ARC_SPLINE_adjust_vec_on_pln(1, N, b);
  double c[3];
  cross(a, b, c);
  // D is the left turn in degrees from 0 to 360, and the angle is the one on the left side of the
  // path. A left turn of 90 gives 90; a right turn of 90 gives D = 270 and angle 270.
  double D = std::atan2(dot(c, N), dot(a, b)) / kDegree;
  if (D < 0) D += 360.0;
  // A turn below 0.001 degrees counts as straight. The dot product keeps a path that folds back on
  // itself, whose cross product is also near zero, out of this case.
  const bool parallel = length(c) <= std::sin(0.001 * kDegree) && dot(a, b) > 0;
  *angle = parallel ? 180.0 : (D < 180.0 ? 180.0 - D : 540.0 - D);
  // The incoming tangent turned clockwise about the normal by half the angle.
  MTX3_s R;
  // Going along +x and then turning left to +y, the angle is 90, and half of it turned clockwise
  // gives the direction (0.707, -0.707), the bisector on the right side.
  MTX3_rot_about_axis(-0.5 * *angle * kDegree, N, R.m);
  h100(a, R.m, side_normal);
  double m[3];
  // In that example the mean tangent comes out as (0.707, 0.707), halfway between the two
  // tangents.
  cross(N, side_normal, m);
  if (!orient_unit(m, mean_tangent)) std::fill_n(mean_tangent, 3, 0.0);
}

int ARC_SPLINE_find_convex_hull_polygon_xy(curvsamp_s* s, double t0, int* n_hull, int** hull, int* n_gulfs,
                                           int** gulfs, int* convex, curvsamp_s** polygon, int* status) {
  *polygon = nullptr;
  *convex = 0;
  *status = 0;
  // The hull is computed only while n_hull is 0, so a caller that keeps the arrays between calls
  // pays for it once.
  const int failed = VORN_REPORT_AND_CONTINUE({
    if (*n_hull == 0) OPTCRV_curvsamp_convex_hull_and_gulfs_xy(s, 5.0 * t0, 1, n_hull, hull, n_gulfs, gulfs);
    const double tols[2] = {t0, 0.5};
    int ccw = 0;
    *status = ARC_SPLINE_find_convex_hull_polygon_xy_2(0, tols, 0, s, convex, &ccw, polygon);
  }) != 0;
  // A polygon begun before the failure is given back, so the caller never holds one together with
  // a raised failure.
  if (failed) {
    OPTCRV_curvsamp_free(*polygon, 0);
    *polygon = nullptr;
    *status = 1;
  }
  return *status;
}

// Parameter, point and frame belong to the hull polygon, not to the curve. A polygon passed in is
// used again; one built here is left for the caller to free. A missing or open sample is raised to
// the caller, while later failures show only in status.
void ARC_SPLINE_proj_pt_on_convex_hull_xy(curvsamp_s* s, const double point[3], const double* tols, int* n_hull,
                                          int** hull, int* n_gulfs, int** gulfs, curvsamp_s** polygon,
                                          double* parameter, double projected[3], double in_tangent[3],
                                          double out_tangent[3], double* angle, double mean_tangent[3],
                                          double side_normal[3], int* inside, int* status) {
  *parameter = 0;
  std::fill_n(projected, 3, 0.0);
  *inside = 0;
  *angle = 180.0;
  *status = 0;
  const double t0 = tols[0];
  const double periodic_tols[2] = {t0, 0.001};
  if (!s) {
    *status = 1;
    OPTCRV_RAISE("The discrete curve is missing.");
  }
  if (OPTCRV_curvsamp_is_periodic(s, 0, periodic_tols) == 0) {
    *status = 2;
    OPTCRV_RAISE("The discrete curve is not closed as expected.");
  }
  const int failed = VORN_REPORT_AND_CONTINUE({
    const double local[2] = {t0, 1e-8};
    if (!*polygon) {
      // Status is set before the raise so that the last line of the function does not overwrite it
      // with the general 3.
      int convex = 0, st = 0;
      ARC_SPLINE_find_convex_hull_polygon_xy(s, t0, n_hull, hull, n_gulfs, gulfs, &convex, polygon, &st);
      if (st != 0 || !*polygon) {
        *status = 2;
        OPTCRV_RAISE("The call to ARC_SPLINE_find_convex_hull_polygon_xy failed.");
      }
    }
    const std::vector<double> flat = orient_points(*polygon, true);
    const int np = static_cast<int>(flat.size() / 3);
    FACETOPS_pt_is_in_polygon_xy(point, np, flat.data(), inside);
    if (*inside >= 0) {
      *parameter = orient_nearest(*polygon, point, true);
    } else {
      // Outside: the foot on the curve's own polygon, moved onto the chord of
      // a gulf that holds it.
      Point3 p{point[0], point[1], s->points[s->first].z}, foot;
      double d = 0, u = 0, position = 0;
      OPTCRV_curvsamp_dist_to_pt(tols, &p, s, s->first, s->last, &d, &foot, &u, &position);
      double target[3] = {foot.x, foot.y, foot.z};
      if (*n_gulfs > 0 && *gulfs) {
        // The position is rounded to the nearer slot: 6.7 becomes 7 and 6.5 stays 6. The bound
        // keeps the slot inside the sample.
        int slot = static_cast<int>(std::floor(position));
        if (position - slot > 0.5 && slot < s->last) ++slot;
        int found[2] = {-1, -1}, nested = 0, ends = 0;
        const int count = ARC_SPLINE_ask_gulfs_of_slot(s, *n_gulfs, *gulfs, slot, found, &nested, &ends);
        if (count == 1) {
          // The ends of a gulf may come in either order; sorting them makes a the origin from
          // which the distance along the chord is laid off.
          const int a = std::min((*gulfs)[2 * found[0]], (*gulfs)[2 * found[0] + 1]);
          const int b = std::max((*gulfs)[2 * found[0]], (*gulfs)[2 * found[0] + 1]);
          // An end slot of the gulf is a corner of the hull already, so its foot needs no move.
          if (slot != a && slot != b) {
            double along = 0;
            int side = 0;
            ARC_SPLINE_ask_dist_pt_to_line_seg_2d(point, xyz(s->points[a]), xyz(s->points[b]), t0, 1, &side, &along);
            double c[3];
            difference(xyz(s->points[b]), xyz(s->points[a]), c);
            // If both ends of the gulf coincide there is no chord direction, and the foot on the
            // curve stays the target.
            if (orient_unit(c, c))
              for (int k = 0; k < 3; ++k) target[k] = xyz(s->points[a])[k] + along * c[k];
          }
        }
      }
      *parameter = orient_nearest(*polygon, target, false);
    }
    const std::vector<double> pts = orient_points(*polygon, false);
    ARC_SPLINE_eval_polygon(np, pts.data(), *parameter, nullptr, local, projected, in_tangent, out_tangent, angle,
                            mean_tangent, side_normal);
  }) != 0;
  if (failed && *status == 0) *status = 3;
}

// Projects the start, middle and end of the second curve onto the hull of the first and keeps its
// direction when the middle parameter lies between the other two. Parameters 1, 3, 5 leave the
// curve alone; 5, 3, 1 describe the interval from 5 through the seam to 1, which misses 3, so the
// curve is reversed.
void ARC_SPLINE_orient_curve_wrt_closed_one_xy(tag_t curve1, curvsamp_s* sample1, tag_t* curve2,
                                               OZ_CURVE_struct_s** record2, curvsamp_s** sample2, const double* tols,
                                               int* reversed, int* status) {
  *reversed = 0;
  *status = 0;
  // These holders take only what is made in this call; records and samples passed in stay with the
  // caller.
  Curve rec1, rec2_owned;
  Sample s1_owned, s2_owned;
  int n_hull = 0, n_gulfs = 0;
  // The hull and its gulfs are computed once and handed to every later call.
  Vorn::PoolArray<int> hull, gulfs;
  curvsamp_s* polygon = nullptr;
  const int failed = VORN_REPORT_AND_CONTINUE({
    if (!curve1) OPTCRV_RAISE("curve_1 is not input.");
    if (!curve2 || !*curve2) OPTCRV_RAISE("curve_2 is not input.");
    OZ_CURVE_struct_s* rec2 = record2 && *record2 ? *record2 : nullptr;
    if (!rec2) {
      rec2_owned.reset(evcrvu(*curve2));
      rec2 = rec2_owned.get();
    }
    curvsamp_s* s1 = sample1;
    if (!s1) {
      rec1.reset(evcrvu(curve1));
      OPTCRV_ask_discrete_curv_with_post_process(rec1.get(), 0, 1, 1, 1, 1, tols, s1_owned.slot());
      s1 = s1_owned.get();
    }
    const double periodic_tols[2] = {tols[0], 0.001};
    if (!s1 || OPTCRV_curvsamp_is_periodic(s1, 0, periodic_tols) == 0)
      OPTCRV_RAISE("The first curve is not closed as expected.");
    curvsamp_s* s2 = sample2 && *sample2 ? *sample2 : nullptr;
    if (!s2) {
      OPTCRV_ask_discrete_curv_with_post_process(rec2, 0, 1, 1, 1, 1, tols, s2_owned.slot());
      s2 = s2_owned.get();
    }
    if (!s2) OPTCRV_RAISE("The discrete curve is missing.");
    int convex = 0, st = 0;
    ARC_SPLINE_find_convex_hull_polygon_xy(s1, tols[0], &n_hull, hull.slot(), &n_gulfs, gulfs.slot(), &convex, &polygon,
                                           &st);
    if (st != 0 || !polygon) {
      *status = 1;
      OPTCRV_RAISE("The call to ARC_SPLINE_find_convex_hull_polygon_xy failed.");
    }
    double points[3][3];
    copy(xyz(s2->points[s2->first]), points[0]);
    copy(xyz(s2->points[s2->last]), points[2]);
    if (slot_count(s2) < 3) {
      // With two slots, last / 2 would be the start again and the order of the three points could
      // not be told, so the middle is evaluated on the curve.
      double limits[2], e[3];
      evcrvp(rec2, limits);
      evcrve(rec2, 0, 0.5 * (limits[0] + limits[1]), e);
      copy(e, points[1]);
    } else {
      copy(xyz(s2->points[s2->last / 2]), points[1]);
    }
    const char* texts[3] = {"The 1st call to ARC_SPLINE_proj_pt_on_convex_hull_xyfailed.",
                            "The 2nd call to ARC_SPLINE_proj_pt_on_convex_hull_xyfailed.",
                            "The 3d call to ARC_SPLINE_proj_pt_on_convex_hull_xyfailed."};
    double parms[3];
    for (int k = 0; k < 3; ++k) {
      double projected[3], a[3], b[3], m[3], side[3], angle = 0;
      int inside = 0, pst = 0;
      // The three calls share one polygon, which is what makes their parameters comparable.
      ARC_SPLINE_proj_pt_on_convex_hull_xy(s1, points[k], tols, &n_hull, hull.slot(), &n_gulfs, gulfs.slot(), &polygon,
                                           &parms[k], projected, a, b, &angle, m, side, &inside, &pst);
      if (pst != 0) OPTCRV_RAISE(texts[k]);
    }
    if (ARC_SPLINE_ask_is_parm_in_interval(parms[1], parms[0], parms[2], polygon->last)) return;
    CURVE_reverse(*curve2);
    *reversed = 1;
    s2_owned.reset();
    rec2_owned.reset();
    if (record2 && *record2) {
      // The record was read before the curve was reversed and no longer describes it, so it is
      // replaced by a fresh one, and the sample is taken again from that.
      evcrvf(*record2);
      *record2 = nullptr;
    }
    OZ_CURVE_struct_s* fresh = evcrvu(*curve2);
    if (sample2) {
      if (*sample2) OPTCRV_curvsamp_free(*sample2, 0);
      *sample2 = nullptr;
      OPTCRV_ask_discrete_curv_with_post_process(fresh, 0, 1, 1, 1, 1, tols, sample2);
    }
    if (record2) {
      *record2 = fresh;
    } else {
      // The record goes with this call: the sample handed out keeps no
      // pointer to it.
      if (sample2 && *sample2 && (*sample2)->geom) (*sample2)->geom->curve = nullptr;
      rec2_owned.reset(fresh);
    }
  }) != 0;
  // A return inside the block above leaves only the block, so this line is reached after success,
  // after failure and when no reversal was needed.
  OPTCRV_curvsamp_free(polygon, 0);
  if (failed && *status == 0) *status = 2;
}

}  // extern "C"
