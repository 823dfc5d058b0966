// Flats, planes, inflections and orientation of samples.

#include <algorithm>
#include <cmath>
#include <vector>

#include "arc_splines/arc_spline.h"
#include "curve_samples/common/optcrv_internal.h"
#include "numerics/arcvec.h"
#include "numerics/layouts.h"
#include "numerics/lsfit.h"
#include "numerics/vec.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_ccl.h"
#include "curve_samples/optcrv_dist.h"
#include "curve_samples/optcrv_flats.h"
#include "curve_samples/optcrv_formulas.h"
#include "curve_samples/optcrv_queries.h"
#include "curve_samples/optcrv_sampler.h"
#include "curve_samples/optcrv_shape.h"
#include "reckon/entity.h"
#include "reckon/facetops.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

double seg_dist(const Point3& p, const Point3& a, const Point3& b) {
  double h, foot[3], squared;
  int outside;
  FACETOPS_pt_to_side_min_dist(xyz(p), xyz(a), xyz(b), &h, foot, &squared, &outside);
  // The helper delivers the squared distance, hence the root.
  return std::sqrt(squared);
}

// Status 0 means the circle was made, and callers read a positive status as collinear points and
// -1 as any other failure. The remaining fields count only with status 0.
struct Circle {
  int status = 1;
  double normal[3] = {0, 0, 1};
  double radius = 0.0;
  double centre[3] = {0, 0, 0};
};

Circle circle_of(const Point3& a, const Point3& b, const Point3& c, const double* tols, bool xy) {
  // Works on copies, so flattening to z = 0 does not touch the sample.
  Point3 p[3] = {a, b, c};
  if (xy)
    for (Point3& q : p) q.z = 0.0;
  // Uses a thousandth of the caller's distance tolerance, so that neighbouring points of a dense
  // sample are not taken for collinear too early.
  const double pair[2] = {0.001 * tols[0], tols[1]};
  MTX4_s frame;
  EVC_arc_data_s arc;
  Circle r;
  ARC_SPLINE_cre_circle_thru_3_points_3d(xyz(p[0]), xyz(p[1]), xyz(p[2]), pair, &frame, &arc, &r.status);
  if (r.status == 0) {
    // The circle's frame is a row-vector motion: its z axis is the normal.
    Vorn::Math::RowMotion::of(frame.m).placement().axis_image(2, r.normal);
    r.radius = arc.radius;
    copy(arc.centre, r.centre);
  } else if (ARC_SPLINE_ask_3pts_collinearity_3d(xyz(p[0]), xyz(p[1]), xyz(p[2]), pair, nullptr) <= 0) {
    r.status = -1;  // not made for another reason than collinear points
  }
  return r;
}

// The normals show the sense of turn, so a negative dot product means that the two arcs bend
// opposite ways.
bool opposite(const Circle& a, const Circle& b) { return dot(a.normal, b.normal) < 0.0; }

bool straight_span(OZ_CURVE_struct_s* curve, const double* crit, int samples, double t0, double t1) {
  return OPTCRV_ask_is_span_flat(curve, crit, samples, 0, t0, t1, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr);
}

}  // namespace

extern "C" {

// Judges a slot by the circle through it and two neighbours. Status 1 means straight, 3 means
// curved but below the curvature tolerance, and 0 means curved or undecided; curvature and center
// are filled only when a circle was made.
void OPTCRV_curvsamp_slot_is_on_flat(curvsamp_s* s, int slot, double* tols, int* status, double* curvature,
                                     double center[3]) {
  *status = 0;
  *curvature = 0.0;
  std::fill_n(center, 3, 0.0);
  if (!s) OPTCRV_RAISE("The curve descretization is missing.");
  if (!in_sample(s, slot)) OPTCRV_RAISE("The input index value is not within acceptable range.");
  const bool closed = OPTCRV_curvsamp_is_periodic(s, 0, tols) != 0;
  if (slot_count(s) == 2) {
    *status = 1;
    return;
  }
  int a, b, c;
  if (slot > s->first && slot < s->last) {
    a = slot - 1, b = slot, c = slot + 1;
  } else if (slot == s->first) {
    // On a closed sample first and last are the same place, so the neighbour is taken beyond the
    // duplicate. With slots 0..8, slot 0 uses 7, 0, 1 and slot 8 uses 7, 8, 1; an open sample uses
    // 0, 1, 2 for slot 0.
    if (closed)
      a = s->last - 1, b = s->first, c = s->first + 1;
    else
      a = s->first, b = s->first + 1, c = s->first + 2;
  } else if (closed) {
    a = s->last - 1, b = s->last, c = s->first + 1;
  } else {
    a = s->last, b = s->last - 1, c = s->last - 2;
  }
  // A curvature tolerance near zero is derived from the sample and stays in the caller's array for
  // later calls.
  if (std::fabs(tols[OPTCRV_CRIT_CURVATURE]) <= 1e-10) tols[OPTCRV_CRIT_CURVATURE] = OPTCRV_ask_flatness_tol_from_sm(s, 10);
  const Circle circle = circle_of(s->points[a], s->points[b], s->points[c], tols, false);
  if (circle.status > 0) {
    *status = 1;
    return;
  }
  if (circle.status != 0) return;
  *curvature = 1.0 / circle.radius;
  copy(circle.centre, center);
  if (*curvature < tols[OPTCRV_CRIT_CURVATURE]) *status = 3;
}

// Compares the largest distance of the points between i1 and i2 from their chord with what the
// angle tols[1] allows for that chord. i1 > i2 means the part through the closing point and raises
// an error on an open sample. A chord below tols[0] is never flat.
bool OPTCRV_curvsamp_is_flat(curvsamp_s* s, int i1, int i2, const double* tols, double* chord, double* curvature,
                             double* max_dev) {
  if (!s) OPTCRV_RAISE("The curve descretization is missing.");
  if (!in_sample(s, i1) || !in_sample(s, i2)) OPTCRV_RAISE("Input values i1, i2 are invalid.");
  *chord = *curvature = *max_dev = 0.0;
  *chord = distance(s->points[i1], s->points[i2]);
  if (*chord < tols[0]) return false;
  double dev = 0.0;
  auto measure = [&](int from, int to) {
    for (int k = from; k <= to; ++k) dev = std::max(dev, seg_dist(s->points[k], s->points[i1], s->points[i2]));
  };
  if (i1 < i2) {
    measure(i1 + 1, i2 - 1);
  } else {
    const double closure[2] = {5 * tols[0], 0.01};
    if (!OPTCRV_curvsamp_is_periodic(s, 0, closure)) OPTCRV_RAISE("The curve is not closed as expected.");
    // The closing point is measured once, as last; the second run therefore begins after first.
    measure(i1 + 1, s->last);
    measure(s->first + 1, i2 - 1);
  }
  *max_dev = dev;
  *curvature = OPTCRV_ask_curvature_from_sagitta_and_chord(dev, *chord);
  return *curvature < OPTCRV_ask_curvature_from_angle_and_chord(tols[1], *chord);
}

// Returns 1 for flat, 0 for not flat and -1 for a whole closed sample. More than four slots are
// judged by their points; fewer say too little, so the curve itself is examined between their
// parameters.
int OPTCRV_curvsamp_is_flat_2(const double* tols, OZ_CURVE_struct_s* curve, curvsamp_s* s, int i1, int i2,
                              int* failed) {
  *failed = 0;
  const int n = OPTCRV_curvsamp_ask_num_of_slots_in_range(s, i1, i2);
  if (n == 1) return 1;
  if (OPTCRV_curvsamp_is_periodic(s, 0, tols) && i1 == s->first && i2 == s->last) return -1;
  if (!curve) {
    *failed = 1;
    return 0;
  }
  const double crit[6] = {tols[0], 0.05, OPTCRV_ask_flatness_tol_from_cu(curve, 10), OPTCRV_ask_dist_to_detect_flat(curve),
                          1.2 * tols[0], 15.0};
  if (n > 4) {
    double chord, curvature, dev;
    return OPTCRV_curvsamp_is_flat(s, i1, i2, crit, &chord, &curvature, &dev) && dev <= tols[0] ? 1 : 0;
  }
  // Renames an end at the closing point so that the range need not wrap: with slots 0..20, (20, 3)
  // becomes (0, 3) and (18, 0) becomes (18, 20).
  if (i1 > i2 && i1 == s->last) i1 = s->first;
  if (i1 > i2 && i2 == s->first) i2 = s->last;
  if (i1 > i2) {
    if (!OPTCRV_curvsamp_is_periodic(s, 0, tols)) OPTCRV_RAISE("The input indices are not acceptable for non-closed curve.");
    const double pair[2] = {tols[0], 0.05};
    // Both pieces may be straight and still meet at an angle in the closing point, so the
    // collinearity of i1, the closing point and i2 is needed too.
    const bool flat = straight_span(curve, crit, 2 * (s->last - i1) - 1, s->parms[i1], s->parms[s->last]) &&
                      straight_span(curve, crit, 2 * (i2 - s->first) - 1, s->parms[s->first], s->parms[i2]) &&
                      ARC_SPLINE_ask_3pts_collinearity_3d(xyz(s->points[i1]), xyz(s->points[s->last]),
                                                          xyz(s->points[i2]), pair, nullptr) > 0;
    return flat ? 1 : 0;
  }
  // Twice the number of steps less one: 4 slots make 3 steps and 5 samples.
  return straight_span(curve, crit, 2 * n - 3, s->parms[i1], s->parms[i2]) ? 1 : 0;
}

// Returns 0 for not planar, 1 for planar and 2 for straight. A given buffer must hold i2 - i1 + 1
// points. Bad indices are raised to the caller, while errors after that check are reported through
// *failed with result 0.
int OPTCRV_curvsamp_fit_plane(int check_tangents, int check_straight, const double* tols, OZ_CURVE_struct_s* curve,
                              curvsamp_s* s, int i1, int i2, Point3* buffer, PLN3_s* plane, double deviations[3],
                              int* failed) {
  deviations[0] = deviations[1] = deviations[2] = 0.0;
  *failed = 0;
  int result = 0;
  if (!s || i2 - i1 + 1 < 2 || !in_sample(s, i1) || !in_sample(s, i2))
    OPTCRV_RAISE("The input component limit indices are invalid.");
  const int rc = VORN_REPORT_AND_CONTINUE({
    const int n = i2 - i1 + 1;
    std::vector<Point3> own;
    Point3* pts = buffer;
    if (!pts) {
      own.resize(n);
      pts = own.data();
    }
    for (int i = 0; i < n; ++i) pts[i] = s->points[i1 + i];
    int status = 1;
    double centroid[3] = {0, 0, 0}, normal[3] = {0, 0, 0};
    LSFIT_plane_to_points(xyz(pts[0]), n, centroid, normal, &status, deviations);
    copy(centroid, plane->origin);
    copy(normal, plane->normal);
    const double sine = sin_deg(tols[OPTCRV_CORNER_TURN]);
    const double z[3] = {0, 0, 1};
    bool straight = status == 1;
    if (!straight) {
      result = deviations[1] < tols[0] ? 1 : 0;
      // The -1 that OPTCRV_curvsamp_is_flat_2 gives for a whole closed sample does not count as
      // straight.
      if (check_straight && result == 1) {
        int f = 0;
        const int flat = OPTCRV_curvsamp_is_flat_2(tols, curve, s, i1, i2, &f);
        if (f) OPTCRV_RAISE("The call to OPTCRV_curvsamp_is_flat_2 failed.");
        straight = flat == 1;
      }
    }
    if (straight) {
      // A straight part fixes no plane, so one is chosen: the vertical plane through the chord,
      // with its normal along chord cross z. A chord along x gives (0, -1, 0). A fitted normal
      // that is already horizontal is only flipped to agree, and a chord parallel to z leaves the
      // fit alone.
      result = 2;
      double chord[3];
      difference(xyz(s->points[i2]), xyz(s->points[i1]), chord);
      if (!VEC3_is_parallel(chord, z, sine)) {
        double m[3];
        cross(chord, z, m);
        if (!VEC3_is_perpendicular(plane->normal, z, sine))
          VEC3_unitize(m, 1e-10, nullptr, plane->normal);
        else if (dot(m, plane->normal) < 0.0)
          scale(plane->normal, -1.0, plane->normal);
      }
      return;
    }
    if (!check_tangents || !s->d1) return;
    const bool closed = distance(s->points[s->first], s->points[s->last]) <= tols[0] && slot_count(s) > 2;
    for (int k = i1; k <= i2; ++k) {
      const bool open_end = !closed && (k == s->first || k == s->last);
      // A slot with break value 0 is passed over, unless it is an end of an open sample.
      if (s->breaks[k] == 0 && !open_end) continue;
      const double* t = xyz(s->d1[k]);
      // A tangent of zero length or along z has no cross product with z to orient by.
      if (VEC3_is_parallel(t, z, sine) || !(length(t) > 0.0)) continue;
      if (VEC3_is_parallel(plane->normal, z, sine)) {
        // A plane level with xy gets its normal pointing up, whatever the tangent.
        if (dot(plane->normal, z) < 0.0) scale(plane->normal, -1.0, plane->normal);
      } else {
        double tz[3];
        cross(t, z, tz);
        if (dot(tz, plane->normal) < 0.0) scale(plane->normal, -1.0, plane->normal);
      }
      // The first usable tangent decides the orientation.
      break;
    }
  }) != 0;
  if (rc != 0) {
    *failed = 1;
    return 0;
  }
  return result;
}

int OPTCRV_curvsamp_ask_is_comp_planar(const double* tols, OZ_CURVE_struct_s* curve, curvsamp_s* s, int i1, int i2,
                                       Point3* buffer, PLN3_s* plane, int* failed) {
  double deviations[3];
  return OPTCRV_curvsamp_fit_plane(1, 1, tols, curve, s, i1, i2, buffer, plane, deviations, failed);
}

// Compares the turn of the three points ending at the slot with that of the three starting there.
// 22 means two arcs of opposite turn, 12 a straight run before the slot, 21 a straight run after
// it, and 0 no inflection.
int OPTCRV_curvsamp_ask_inflection_at_slot(curvsamp_s* s, int slot, int xy_only, const double* tols) {
  if (!s || !in_sample(s, slot)) return 0;
  const int n = slot_count(s);
  const bool closed = n >= 5 && OPTCRV_curvsamp_is_periodic(s, 0, tols) != 0;
  const int f = s->first, l = s->last;
  int idx[5];
  if (closed) {
    // The windows skip the doubled closing point. With slots 0..10, slot 0 uses 8, 9, 0, 1, 2;
    // slot 1 uses 9, 10, 1, 2, 3; slot 9 uses 7, 8, 9, 0, 1.
    if (slot == f || slot == l) {
      const int w[5] = {l - 2, l - 1, slot, f + 1, f + 2};
      std::copy(w, w + 5, idx);
    } else if (slot == f + 1) {
      const int w[5] = {l - 1, l, f + 1, f + 2, f + 3};
      std::copy(w, w + 5, idx);
    } else if (slot == l - 1) {
      const int w[5] = {l - 3, l - 2, l - 1, f, f + 1};
      std::copy(w, w + 5, idx);
    } else {
      for (int i = 0; i < 5; ++i) idx[i] = slot - 2 + i;
    }
  } else {
    // An open sample needs two slots on either side.
    if (n < 4 || slot < f + 2 || slot > l - 2) return 0;
    for (int i = 0; i < 5; ++i) idx[i] = slot - 2 + i;
  }
  const bool xy = xy_only != 0;
  const Circle c1 = circle_of(s->points[idx[0]], s->points[idx[1]], s->points[idx[2]], tols, xy);
  const Circle c2 = circle_of(s->points[idx[2]], s->points[idx[3]], s->points[idx[4]], tols, xy);
  if (c1.status == 0 && c2.status == 0) return opposite(c1, c2) ? 22 : 0;
  if (c1.status > 0 && c2.status == 0) {
    // Looks back over the straight run for the nearest arc: for slot 10 it tries 6, 7, 8, then 4,
    // 5, 6. The walk does not wrap, and a run that reaches the start without an arc is no
    // inflection.
    for (int i = slot - 4; i >= f; i -= 2) {
      const Circle back = circle_of(s->points[i], s->points[i + 1], s->points[i + 2], tols, xy);
      if (back.status == 0) return opposite(back, c2) ? 12 : 0;
    }
    return 0;
  }
  if (c2.status > 0 && c1.status == 0) {
    for (int i = slot + 4; i <= l; i += 2) {
      const Circle ahead = circle_of(s->points[i - 2], s->points[i - 1], s->points[i], tols, xy);
      if (ahead.status == 0) return opposite(ahead, c1) ? 21 : 0;
    }
  }
  return 0;
}

// Writes at most room records and sets the unused ones to slot -1. Indices outside the sample
// select all of it. With mark set, break values strictly inside the range are overwritten: regular
// first, then soft where an inflection is found.
void OPTCRV_curvsamp_find_inflections(curvsamp_s* s, int i1, int i2, int xy_only, int mark, const double* tols,
                                      int room, int* count, OPTCRV_inflection_s* records) {
  *count = 0;
  for (int i = 0; i < room; ++i) records[i] = OPTCRV_inflection_s{-1, 0, -1.0, Point3{}};
  if (!s || s->last < s->first) return;
  if (!in_sample(s, i1) || !in_sample(s, i2)) {
    i1 = s->first;
    i2 = s->last;
  }
  auto visit = [&](int slot, bool inside) {
    // Once the records are full, the remaining slots keep their break values too.
    if (*count >= room) return;
    if (mark && inside) s->breaks[slot] = OPTCRV_BREAK_REGULAR;
    const int kind = OPTCRV_curvsamp_ask_inflection_at_slot(s, slot, xy_only, tols);
    if (kind == 0) return;
    records[*count] = OPTCRV_inflection_s{slot, kind, s->parms[slot], s->points[slot]};
    ++*count;
    if (mark) s->breaks[slot] = OPTCRV_BREAK_SOFT;
  };
  if (i1 <= i2) {
    for (int slot = i1; slot <= i2 && *count < room; ++slot) visit(slot, slot > i1 && slot < i2);
    return;
  }
  // A wrapped range makes sense only on a closed sample; on an open one the count stays 0.
  if (!OPTCRV_curvsamp_is_periodic(s, 0, tols)) return;
  const int e = i2 == s->first ? s->last : i2;
  for (int slot = i1; slot <= s->last && *count < room; ++slot) visit(slot, slot > i1 && slot != e);
  // Starts at 1 because slot 0 repeats the last slot, which the loop above has visited. For 8 to 2
  // with last = 10 the order is 8, 9, 10, 1, 2.
  for (int slot = 1; slot <= e && *count < room; ++slot) visit(slot, slot < e && slot != i1);
}

// Samples the curve and judges its turn in the xy projection. It returns -1 when the curve is not
// closed or the turn cannot be decided; assume_closed equal to 1 skips the closure test. A curve
// whose plane is vertical within 2.4 degrees has no usable turn in xy and yields 1.
int OPTCRV_ask_is_curve_geom_ccw(OZ_CURVE_struct_s* curve, int mode, int assume_closed) {
  const double c = small_distance();
  const double closure[2] = {c, 0.5};
  if (assume_closed != 1 && !OPTCRV_curve_is_closed(curve, closure, 0)) return -1;
  return VORN_WITH_SITE({
    const double tols[5] = {c, 2.4, 20000 * c, 25 * c, 5 * c};
    Sample s;
    OPTCRV_ask_discrete_curv_with_post_process(curve, 0, 1, 0, 0, 0, tols, s.slot());
    if (!s) OPTCRV_RAISE("The call to OPTCRV_ask_discrete_curv_with_post_process failed.");
    const double fit_tols[3] = {c, 0.5, 2.4};
    PLN3_s plane;
    double dev[3];
    int failed = 0;
    OPTCRV_curvsamp_fit_plane(1, 1, fit_tols, curve, s.get(), s->first, s->last, nullptr, &plane, dev, &failed);
    const double z[3] = {0, 0, 1};
    if (!failed && VEC3_is_perpendicular(plane.normal, z, std::sin(0.04188790204786388))) return 1;
    const int turn = FACETOPS_is_clockwise_point_set_xy(s->last + 1, xyz(s->points[0]), mode, c);
    return turn == 1 ? 1 : (turn == -1 ? 0 : -1);
  });
}

// A null tag raises an error instead of returning -1, so callers can tell it from an undecided
// turn.
int OPTCRV_ask_is_curve_tag_ccw(tag_t curve, int mode, int assume_closed) {
  if (curve == 0) OPTCRV_RAISE("The curve tag is null.");
  Curve c(evcrvu(curve));
  if (!c) OPTCRV_RAISE("The curve tag is null.");
  return OPTCRV_ask_is_curve_geom_ccw(c.get(), mode, assume_closed);
}

}  // extern "C"
