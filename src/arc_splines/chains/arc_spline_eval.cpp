// Arc-spline evaluation: segment data, points along a chain, end points,
// lengths and distances to a chain.

#include <algorithm>
#include <cmath>
#include <vector>

#include "arc_splines/arc_spline_internal.h"
#include "numerics/arc_spline_ode.h"
#include "numerics/mtx4.h"
#include "numerics/vec.h"

using namespace arcspl;

namespace {

// Apex of an arc: the crossing of its end tangent lines; false when they
// are parallel. The pair is the distance tolerance and the cosine of the
// angle whose sine is 0.005.
bool eval_apex(const double* p0, const double* t0, const double* p1, const double* t1, double* apex) {
  static const double kApexTols[2] = {1e-10, 0.9999875};
  double params[2];
  // Return code 1 is the one value read as parallel lines. For any other code the caller may use
  // apex as a real crossing.
  return ARC_SPLINE_inter_line_line_2d(p0, t0, p1, t1, kApexTols, 1, apex, params) != 1;
}

// Arc length from radius and turn. The stored end angle goes into a local copy because the helper
// may rewrite it to suit the orientation, so the segment itself stays const. Callers that go on to
// evaluate the arc's end take the adjusted angle through normalised_end. With radius 10 and a
// central angle of 90 degrees the length is 10 * 90 * pi / 180, about 15.708.
double eval_arc_length(const ARC_SPLINE_1_seg_2d_s* seg, double* normalised_end) {
  double end = seg->end_angle;
  const double central = ARC_SPLINE_ask_central_angle_from_inclination_angles(seg->start_angle, &end, seg->orientation);
  if (normalised_end) *normalised_end = end;
  return central * seg->radius_or_length * optcrv::kDegree;
}

// A null target means the caller does not want this value, which lets the query functions pass
// their optional outputs straight through.
void eval_copy2(const double* a, double* out) {
  if (out) out[0] = a[0], out[1] = a[1];
}

void eval_to_3d_point(const MTX4_s* m, const double* p2, double* p3) {
  if (p3) ARC_SPLINE_transform_pt_vec_2d_to_3d(p2, nullptr, m->m, p3, nullptr);
}

// The vector is brought back to unit length after the transform, so a scale in the matrix does not
// reach tangents. The work is done in place in v3.
void eval_to_3d_unit(const MTX4_s* m, const double* v2, double* v3) {
  if (!v3) return;
  ARC_SPLINE_transform_pt_vec_2d_to_3d(nullptr, v2, m->m, nullptr, v3);
  VEC3_unitize(v3, 1e-10, nullptr, v3);
}

// Sum of the arc lengths of the occupied slots among the first n.
double eval_sum_lengths(const ARC_SPLINE_seg_chain_2d_s* chain, int n) {
  double sum = 0.0;
  for (int k = 0; k < n; ++k) {
    const ARC_SPLINE_1_seg_2d_s* seg = chain->segs[k];
    // An empty slot adds nothing but does not end the sum, whereas
    // ARC_SPLINE_evaluate_seg_chain_2d_at_arcl stops at a gap that follows an occupied slot.
    if (!seg) continue;
    if (seg->type == 0) {
      // The shared field holds a length for a straight segment and a radius for an arc, so the
      // type must be tested before it is read.
      sum += seg->radius_or_length;
    } else if (seg->type == 1) {
      // There is no status argument here, so bad data is raised as an error instead of being
      // skipped, which would give a total that is too short.
      if (seg->radius_or_length < 1e-10) ARCSPL_RAISE(kDataOps, "A circular arc found with zero radius.");
      sum += eval_arc_length(seg, nullptr);
    } else {
      ARCSPL_RAISE(kDataOps, "Unrecognizable segment type was encountereed.");
    }
  }
  return sum;
}

}  // namespace

namespace arcspl {

// Fills d from the 1-based segment i and reports whether that worked. Centre and apex go to
// scratch variables and are dropped. After a false result d may be partly filled, for instance
// with type -1 and zero length for an index out of range.
bool read_seg_data(int i, const ARC_SPLINE_seg_chain_2d_s* chain, SegData* d) {
  int st = 0;
  double centre[2], apex[2];
  ARC_SPLINE_ask_ith_seg_2d_data(i, chain, 0, &d->type, &d->orientation, d->angles, &d->length, &d->curvature, centre,
                                 d->start, d->start_tangent, d->end, d->end_tangent, apex, &st);
  return st == 0;
}

}  // namespace arcspl

extern "C" {

// Status codes: 1 for an index below 1, 2 for one past the slots, 3 for an empty slot, a radius
// under 1e-10 or a missing apex, 5 for an unknown type; any other nonzero value comes from the arc
// evaluator. Each output except status may be null. A null chain is raised as an error, not
// returned as a status.
void ARC_SPLINE_ask_ith_seg_2d_data(int i, const ARC_SPLINE_seg_chain_2d_s* chain, int want_apex, int* type,
                                    int* orientation, double angles[2], double* length, double* curvature,
                                    double centre[2], double start[2], double start_tangent[2], double end[2],
                                    double end_tangent[2], double apex[2], int* status) {
  ARCSPL_REQUIRE(kDataOps, chain, "There is no section 2d geometry being input.");
  // Type, length and curvature get defaults before the checks, so an early return leaves defined
  // values there. The remaining outputs keep whatever the caller had in them.
  if (type) *type = -1;
  if (length) *length = 0.0;
  if (curvature) *curvature = 0.0;
  *status = 0;
  if (i < 1) {
    *status = 1;
    return;
  }
  if (i > chain->slot_count) {
    *status = 2;
    return;
  }
  // Callers count segments from 1 and the array counts from 0.
  const ARC_SPLINE_1_seg_2d_s* seg = chain->segs[i - 1];
  if (!seg) {
    *status = 3;
    return;
  }
  if (type) *type = seg->type;
  if (orientation) *orientation = seg->orientation;
  // These are the stored angles. For an arc, the adjusted end angle used for evaluation further
  // down is not reported here, unlike in the 3D query.
  if (angles) angles[0] = seg->start_angle, angles[1] = seg->end_angle;
  eval_copy2(seg->start_pt, start);
  eval_copy2(seg->center, centre);
  if (seg->type == 0) {
    const double len = seg->radius_or_length;
    eval_copy2(seg->direction, start_tangent);
    if (length) *length = len;
    // The end is not stored for a straight segment but derived: start (1, 2), direction (0.6, 0.8)
    // and length 5 give (4, 6). This needs direction to be a unit vector.
    const double e[2] = {seg->start_pt[0] + len * seg->direction[0], seg->start_pt[1] + len * seg->direction[1]};
    eval_copy2(e, end);
    eval_copy2(seg->direction, end_tangent);
    // A straight segment has no tangent crossing, so its stored center is handed out as the apex,
    // whatever want_apex says.
    eval_copy2(seg->center, apex);
    return;
  }
  if (seg->type != 1) {
    *status = 5;
    return;
  }
  // Must come before the curvature, which divides by the radius.
  if (seg->radius_or_length < 1e-10) {
    *status = 3;
    return;
  }
  double end_angle = 0.0;
  const double len = eval_arc_length(seg, &end_angle);
  if (length) *length = len;
  if (curvature) *curvature = 1.0 / seg->radius_or_length;
  double t0[2], e[2], t1[2];
  ARC_SPLINE_ask_tan_2d_from_inclination_angle(seg->start_angle, t0);
  eval_copy2(t0, start_tangent);
  // The arc is evaluated at the adjusted end angle, the same one the length was based on, so end
  // point and length agree. If this fails, length, curvature and start tangent have already been
  // written.
  const int rc = ARC_SPLINE_evaluate_arc_seg_2d(seg, 1, end_angle, e, t1);
  if (rc) {
    *status = rc;
    return;
  }
  eval_copy2(e, end);
  eval_copy2(t1, end_tangent);
  // The apex is computed on request because it can fail for a valid arc: a half turn has parallel
  // end tangents. Status 3 then comes with end point and end tangent already set.
  if (want_apex == 1) {
    double a[2] = {0.0, 0.0};
    if (!eval_apex(seg->start_pt, t0, e, t1, a)) {
      *status = 3;
      return;
    }
    eval_copy2(a, apex);
  }
}

// The 3D form of the segment query, with its own status codes: 1 and 2 for the index, 3 for an
// empty slot, 4 for a vanishing radius, 5 for a missing apex, 6 for an unknown type. A positive
// want asks for the apex of an arc, and want 1 also asks for a B-curve.
void ARC_SPLINE_ask_ith_seg_3d_data(int i, const ARC_SPLINE_seg_chain_3d_s* chain, int want, int* type,
                                    int* orientation, double angles[2], double* length, double* curvature,
                                    double centre[3], double start[3], double start_tangent[3], double end[3],
                                    double end_tangent[3], double apex[3], BCURVE_DATA** bcurve, int* status) {
  // Cleared ahead of the checks that can raise, so the caller does not hold a stale pointer after
  // an error.
  if (bcurve) *bcurve = nullptr;
  ARCSPL_REQUIRE(kDataOps, chain && chain->sec_to_abs_mtx && chain->seg_chain_2d,
                 "There is no section 3d geometry being input.");
  if (type) *type = -1;
  if (length) *length = 0.0;
  if (curvature) *curvature = 0.0;
  *status = 0;
  const ARC_SPLINE_seg_chain_2d_s* c2 = chain->seg_chain_2d;
  const MTX4_s* m = chain->sec_to_abs_mtx;
  if (i <= 0) {
    *status = 1;
    return;
  }
  if (i > c2->slot_count) {
    *status = 2;
    return;
  }
  const ARC_SPLINE_1_seg_2d_s* seg = c2->segs[i - 1];
  if (!seg) {
    *status = 3;
    return;
  }
  // Type and radius are checked before any segment data is written, so a rejected segment leaves
  // type at -1.
  if (seg->type != 0 && seg->type != 1) {
    *status = 6;
    return;
  }
  if (seg->type == 1 && seg->radius_or_length < 1e-10) {
    *status = 4;
    return;
  }
  if (type) *type = seg->type;
  if (orientation) *orientation = seg->orientation;
  // The end points are gathered in locals because the B-curve needs them even when the caller
  // passes null for start or end.
  double p0[3], p1[3], a3[3] = {0, 0, 0}, len = 0.0;
  eval_to_3d_point(m, seg->start_pt, p0);
  eval_to_3d_point(m, seg->center, centre);
  if (seg->type == 0) {
    len = seg->radius_or_length;
    double d[3];
    eval_to_3d_unit(m, seg->direction, d);
    // Since d is a unit vector in absolute space, the end lies at the segment's own length from
    // the start, without any scale from the matrix.
    for (int k = 0; k < 3; ++k) p1[k] = p0[k] + len * d[k];
    if (start_tangent) Vorn::Math::copy(d, start_tangent);
    if (end_tangent) Vorn::Math::copy(d, end_tangent);
    eval_to_3d_point(m, seg->center, a3);
    if (angles) angles[0] = seg->start_angle, angles[1] = seg->end_angle;
  } else {
    double end_angle = 0.0;
    len = eval_arc_length(seg, &end_angle);
    if (curvature) *curvature = 1.0 / seg->radius_or_length;
    // The end angle reported here is the adjusted one, so it fits the orientation and the length.
    if (angles) angles[0] = seg->start_angle, angles[1] = end_angle;
    double t0[2], e[2], t1[2];
    ARC_SPLINE_ask_tan_2d_from_inclination_angle(seg->start_angle, t0);
    eval_to_3d_unit(m, t0, start_tangent);
    ARC_SPLINE_evaluate_arc_seg_2d(seg, 1, end_angle, e, t1);
    eval_to_3d_point(m, e, p1);
    eval_to_3d_unit(m, t1, end_tangent);
    // An arc with orientation 0 is given no apex; a3 then stays at the origin and is what the
    // caller receives.
    if (want > 0 && seg->orientation != 0) {
      double a[2] = {0.0, 0.0};
      if (eval_apex(seg->start_pt, t0, e, t1, a)) {
        eval_to_3d_point(m, a, a3);
      } else {
        // Parallel end tangents (a half turn, or a turn too slight to
        // intersect them) leave no apex; the B-curve needs none.
        *status = 5;
        // For want above 1 this leaves length at 0 and start, end and apex unwritten. With want 1
        // the work goes on, so status 5 can accompany complete end points and a B-curve.
        if (want != 1) return;
      }
    }
  }
  if (length) *length = len;
  if (start) Vorn::Math::copy(p0, start);
  if (end) Vorn::Math::copy(p1, end);
  if (apex) Vorn::Math::copy(a3, apex);
  // The new B-curve is handed to the caller. An arc with orientation 0 gets none, and the pointer
  // stays null.
  if (want == 1 && bcurve) {
    if (seg->type == 0)
      OPTCRV_cre_bcurve_of_strt_seg(Vorn::Math::Point3{p0[0], p0[1], p0[2]}, Vorn::Math::Point3{p1[0], p1[1], p1[2]},
                                    match_tol(), bcurve);
    else if (seg->orientation != 0)
      *bcurve = arc_seg_bcurve(seg, m, match_tol());
  }
}

// Despite the chain argument, length is that of segment i alone, not the distance from the chain's
// start.
void ARC_SPLINE_ask_ith_stop_pt_2d(int i, const ARC_SPLINE_seg_chain_2d_s* chain, double* length, double end[2],
                                   int* status) {
  ARC_SPLINE_ask_ith_seg_2d_data(i, chain, 0, nullptr, nullptr, nullptr, length, nullptr, nullptr, nullptr, nullptr,
                                 end, nullptr, nullptr, status);
}

void ARC_SPLINE_ask_ith_stop_pt_3d(int i, const ARC_SPLINE_seg_chain_3d_s* chain, double* length, double end[3],
                                   int* status) {
  ARC_SPLINE_ask_ith_seg_3d_data(i, chain, 0, nullptr, nullptr, nullptr, length, nullptr, nullptr, nullptr, nullptr,
                                 end, nullptr, nullptr, nullptr, status);
}

// Walks the chain adding up lengths until the sum reaches s, then evaluates the segment found at
// its local length t. A value of s past the end gives the end of the last usable segment, while a
// negative s makes t negative and extends the first one backwards. Status 1 to 6 tells which stage
// failed.
void ARC_SPLINE_evaluate_seg_chain_2d_at_arcl(const ARC_SPLINE_seg_chain_2d_s* chain, double s, int* seg_index,
                                              int* type, int* orientation, double* angle, double* curvature,
                                              double centre[2], double point[2], double tangent[2], int* status) {
  int t_type = -1, t_orient = 0;
  double t_angle = 0.0, t_curv = 0.0;
  *status = 0;
  if (seg_index) *seg_index = 0;
  // Runs on every way out, so type, orientation, angle and curvature are defined even after a
  // failure: type is -1 until a segment has been read.
  auto publish = [&] {
    if (type) *type = t_type;
    if (orientation) *orientation = t_orient;
    if (angle) *angle = t_angle;
    if (curvature) *curvature = t_curv;
  };
  if (!chain) {
    *status = 1;
    publish();
    return;
  }
  const double tol = match_tol();
  int chosen = 0;
  double chosen_len = 0.0, sum = 0.0, t = 0.0;
  bool located = false;
  for (int k = 0; k < chain->slot_count; ++k) {
    const ARC_SPLINE_1_seg_2d_s* seg = chain->segs[k];
    if (!seg) continue;
    double len;
    if (seg->type == 0) {
      len = seg->radius_or_length;
    } else if (seg->type == 1) {
      if (seg->radius_or_length < 1e-10) {
        *status = 2;
        publish();
        return;
      }
      len = eval_arc_length(seg, nullptr);
    } else {
      *status = 3;
      publish();
      return;
    }
    // A segment shorter than the match tolerance is not chosen, since its direction means little,
    // but its length still counts. A place inside it maps to the end part of the last chosen
    // segment.
    if (len >= tol) {
      chosen = k + 1;
      chosen_len = len;
    }
    sum += len;
    // Because of <=, a joint belongs to the segment that ends there. With lengths 3 and 4, s = 3
    // gives the first segment at t = 3, and s = 5 gives the second at t = 4 - (7 - 5) = 2.
    if (s <= sum) {
      t = chosen_len - (sum - s);
      located = true;
      break;
    }
    // The chain ends at the first gap after an occupied slot, while empty slots in front of the
    // first segment are passed over.
    if (k + 1 < chain->slot_count && !chain->segs[k + 1]) break;
  }
  // s lies beyond the walked length, so the point is held at the end of the last chosen segment.
  if (!located) t = chosen_len;
  // No segment of usable length was met. If the first slot is occupied its start point serves as
  // the answer; otherwise there is nothing to evaluate.
  if (chosen == 0) {
    if (chain->slot_count < 1 || !chain->segs[0]) {
      *status = 4;
      publish();
      return;
    }
    chosen = 1;
    t = 0.0;
  }
  if (seg_index) *seg_index = chosen;
  int st = 0;
  double c[2] = {0, 0};
  // Reads type, orientation and curvature into the locals that publish hands out; the angle
  // formula for arcs below depends on them.
  ARC_SPLINE_ask_ith_seg_2d_data(chosen, chain, 0, &t_type, &t_orient, nullptr, nullptr, &t_curv, c, nullptr, nullptr,
                                 nullptr, nullptr, nullptr, &st);
  if (st) {
    *status = 5;
    publish();
    return;
  }
  eval_copy2(c, centre);
  const ARC_SPLINE_1_seg_2d_s* seg = chain->segs[chosen - 1];
  if (seg->type == 0) {
    const double p[2] = {seg->start_pt[0] + t * seg->direction[0], seg->start_pt[1] + t * seg->direction[1]};
    eval_copy2(p, point);
    eval_copy2(seg->direction, tangent);
    t_angle = seg->start_angle;
  } else {
    // Length times curvature is the turn in radians, made into degrees and signed by the
    // orientation. Radius 10, t = 5, orientation -1 and start angle 90 give 90 - 28.648 = 61.352.
    t_angle = t * optcrv::kRadToDeg * t_curv * seg->orientation + seg->start_angle;
    double p[2], d[2];
    if (ARC_SPLINE_evaluate_arc_seg_2d(seg, 1, t_angle, p, d)) {
      *status = 6;
      publish();
      return;
    }
    eval_copy2(p, point);
    eval_copy2(d, tangent);
  }
  publish();
}

// Evaluates in the section plane and then maps the results to absolute space. Any failure of the
// 2D step comes back as status 2, so its own code is lost to the caller. A null chain raises,
// while a chain without its plane data or matrix returns status 1.
void ARC_SPLINE_evaluate_seg_chain_3d_at_arcl(const ARC_SPLINE_seg_chain_3d_s* chain, double s, int* seg_index,
                                              int* type, int* orientation, double* angle, double* curvature,
                                              double centre[3], double point[3], double tangent[3], int* status) {
  ARCSPL_REQUIRE(kDataOps, chain, "There is no section 3d geometry being input.");
  if (!chain->seg_chain_2d || !chain->sec_to_abs_mtx) {
    *status = 1;
    return;
  }
  double c[2] = {0, 0}, p[2] = {0, 0}, d[2] = {1, 0};
  ARC_SPLINE_evaluate_seg_chain_2d_at_arcl(chain->seg_chain_2d, s, seg_index, type, orientation, angle, curvature, c,
                                           p, d, status);
  if (*status) {
    *status = 2;
    return;
  }
  const double* m = chain->sec_to_abs_mtx->m;
  if (centre) ARC_SPLINE_transform_pt_vec_2d_to_3d(c, nullptr, m, centre, nullptr);
  if (point) ARC_SPLINE_transform_pt_vec_2d_to_3d(p, nullptr, m, point, nullptr);
  // The tangent is not brought back to unit length here, unlike in the 3D segment query.
  if (tangent) ARC_SPLINE_transform_pt_vec_2d_to_3d(nullptr, d, m, nullptr, tangent);
}

// Both ends come from the arc-length evaluator, at 0 and at the total length. That evaluator adds
// the lengths in the same order as the total, so on a chain without gaps the second call reaches
// the last segment exactly. Failures are raised, as there is no status argument.
void ARC_SPLINE_ask_end_pts_of_seg_chain_2d(const ARC_SPLINE_seg_chain_2d_s* chain, double start[2],
                                            double start_tangent[2], double end[2], double end_tangent[2],
                                            int* last_seg, double* length) {
  if (last_seg) *last_seg = 0;
  if (length) *length = 0.0;
  int idx = 0, st = 0;
  ARC_SPLINE_evaluate_seg_chain_2d_at_arcl(chain, 0.0, &idx, nullptr, nullptr, nullptr, nullptr, nullptr, start,
                                           start_tangent, &st);
  if (st) ARCSPL_RAISE(kDataOps, "The 1st call to ARC_SPLINE_ask_ith_seg_3d_data failed.");
  const double total = ARC_SPLINE_ask_arcl_of_seg_chain_2d(chain);
  if (length) *length = total;
  ARC_SPLINE_evaluate_seg_chain_2d_at_arcl(chain, total, &idx, nullptr, nullptr, nullptr, nullptr, nullptr, end,
                                           end_tangent, &st);
  if (st) ARCSPL_RAISE(kDataOps, "The 1st call to ARC_SPLINE_ask_ith_seg_2d_data failed.");
  // This is the segment the end point was taken from, so a trailing segment below the match
  // tolerance is not the one reported.
  if (last_seg) *last_seg = idx;
}

void ARC_SPLINE_ask_end_pts_of_seg_chain_3d(const ARC_SPLINE_seg_chain_3d_s* chain, double start[3],
                                            double start_tangent[3], double end[3], double end_tangent[3],
                                            int* last_seg, double* length) {
  if (last_seg) *last_seg = 0;
  if (length) *length = 0.0;
  ARCSPL_REQUIRE(kDataOps, chain, "There is no section 3d geometry being input.");
  int idx = 0, st = 0;
  ARC_SPLINE_evaluate_seg_chain_3d_at_arcl(chain, 0.0, &idx, nullptr, nullptr, nullptr, nullptr, nullptr, start,
                                           start_tangent, &st);
  if (st) ARCSPL_RAISE(kDataOps, "The 1st call to ARC_SPLINE_ask_ith_seg_3d_data failed.");
  // The total is measured in the section plane, the same measure the 3D evaluator expects for s.
  const double total = ARC_SPLINE_ask_arcl_of_seg_chain_3d(chain);
  if (length) *length = total;
  ARC_SPLINE_evaluate_seg_chain_3d_at_arcl(chain, total, &idx, nullptr, nullptr, nullptr, nullptr, nullptr, end,
                                           end_tangent, &st);
  if (st) ARCSPL_RAISE(kDataOps, "The 1st call to ARC_SPLINE_ask_ith_seg_3d_data failed.");
  if (last_seg) *last_seg = idx;
}

double ARC_SPLINE_ask_arcl_of_seg_chain_2d(const ARC_SPLINE_seg_chain_2d_s* chain) {
  ARCSPL_REQUIRE(kDataOps, chain, "There is no section 2d geometry being input.");
  return eval_sum_lengths(chain, chain->slot_count);
}

double ARC_SPLINE_ask_arcl_of_seg_chain_3d(const ARC_SPLINE_seg_chain_3d_s* chain) {
  ARCSPL_REQUIRE(kDataOps, chain, "There is no section 3d geometry being input.");
  ARCSPL_REQUIRE(kDataOps, chain->seg_chain_2d, "There is no section 2d geometry being input.");
  return eval_sum_lengths(chain->seg_chain_2d, chain->seg_chain_2d->slot_count);
}

// k counts slots, not occupied segments: with slot 2 empty, k = 2 gives the length of slot 1
// alone. A k past the end gives the full length.
double ARC_SPLINE_ask_arcl_of_first_segs_2d(const ARC_SPLINE_seg_chain_2d_s* chain, int k) {
  ARCSPL_REQUIRE(kDataOps, chain, "There is no section geometry being input.");
  if (k <= 0) return 0.0;
  return eval_sum_lengths(chain, std::min(k, chain->slot_count));
}

// Tries the segments one by one and keeps the nearest foot. local_parm is the parameter within
// that segment, while global_parm is an arc length from the start of the chain.
double ARC_SPLINE_ask_dist_pt_to_seg_chain_2d(const ARC_SPLINE_seg_chain_2d_s* chain, const double point[2],
                                              const double* tols, double foot[2], int* seg_index,
                                              double* global_parm, double* local_parm, int* where, int* status) {
  if (seg_index) *seg_index = 0;
  if (foot) foot[0] = foot[1] = 0.0;
  if (global_parm) *global_parm = 0.0;
  if (local_parm) *local_parm = 0.0;
  if (where) *where = -1;
  *status = 0;
  if (!chain) {
    *status = 1;
    return ARC_SPLINE_STRAIGHT_RADIUS;
  }
  int dummy = 0;
  const int last = ARC_SPLINE_ask_last_seg_index_2d(chain, &dummy);
  // The large starting value is also what is returned when no segment could be measured, so the
  // status must be looked at before the distance is used.
  double best = ARC_SPLINE_STRAIGHT_RADIUS, best_foot[2] = {0, 0}, best_parm = 0.0;
  int best_index = 0, best_where = -1;
  for (int i = 1; i <= last; ++i) {
    const ARC_SPLINE_1_seg_2d_s* seg = chain->segs[i - 1];
    if (!seg) continue;
    double f[2], t = 0.0;
    int w = -1, st = 0;
    const double d = ARC_SPLINE_ask_dist_pt_to_1_seg_2d(seg, point, 1, tols, f, &t, &w, &st);
    // A failing segment ends the search, yet the best result so far is still written out, together
    // with status 3.
    if (st) {
      *status = 3;
      break;
    }
    // The strict comparison keeps the earlier segment when two are equally near, as at a shared
    // joint.
    if (d < best) {
      best = d;
      best_index = i;
      best_foot[0] = f[0], best_foot[1] = f[1];
      best_parm = t;
      best_where = w;
    }
  }
  if (best_index == 0) {
    if (*status == 0) *status = 2;
    return best;
  }
  if (seg_index) *seg_index = best_index;
  eval_copy2(best_foot, foot);
  if (local_parm) *local_parm = best_parm;
  if (where) *where = best_where;
  int st = 0;
  // Global parameter at the end of the preceding segment; for the first segment the index passed
  // is 0.
  const double before = ARC_SPLINE_ask_ith_global_parm_2d(best_index - 1, chain, &st);
  if (st && *status == 0) *status = 4;
  const double along = ARC_SPLINE_ask_arcl_to_parm_of_1_seg_2d(chain->segs[best_index - 1], best_parm);
  // A foot 2 along a segment that starts at 3 gives 5. The max keeps a negative start value out of
  // the sum.
  if (global_parm) *global_parm = std::max(before, 0.0) + along;
  return best;
}

// The point is taken into the section plane and measured there, so its height above the plane does
// not enter the distance. The early returns for a missing chain or matrix leave the outputs other
// than status as they were.
double ARC_SPLINE_ask_dist_pt_to_seg_chain_3d(const ARC_SPLINE_seg_chain_3d_s* chain, const double point[3],
                                              const double* tols, double foot[3], int* seg_index,
                                              double* global_parm, double* local_parm, int* where, int* status) {
  *status = 0;
  if (!chain) {
    *status = 1;
    return 0.0;
  }
  if (!chain->sec_to_abs_mtx) {
    *status = 2;
    return 0.0;
  }
  double inv[16], p2[2], f2[2] = {0, 0};
  MTX4_invert(chain->sec_to_abs_mtx->m, inv);
  ARC_SPLINE_transform_pt_vec_3d_to_2d(point, nullptr, inv, p2, nullptr);
  int st = 0;
  const double d = ARC_SPLINE_ask_dist_pt_to_seg_chain_2d(chain->seg_chain_2d, p2, tols, f2, seg_index, global_parm,
                                                          local_parm, where, &st);
  if (st) {
    *status = 3;
    return d;
  }
  if (foot) ARC_SPLINE_transform_pt_vec_2d_to_3d(f2, nullptr, chain->sec_to_abs_mtx->m, foot, nullptr);
  return d;
}

// Largest distance over points from to to, both included, stored as x, y, z triples: k = 2 begins
// at points[6]. An empty range gives 0.
double ARC_SPLINE_ask_max_dist_pts_to_seg_chain_2d(const ARC_SPLINE_seg_chain_2d_s* chain, const double* points,
                                                   int from, int to, const double* to_section, const double* tols,
                                                   int* status) {
  *status = 0;
  if (!chain) {
    *status = 1;
    return 0.0;
  }
  if (!points) {
    *status = 2;
    return 0.0;
  }
  double largest = 0.0;
  for (int k = from; k <= to; ++k) {
    // Without a to_section matrix the points are taken to be in section coordinates already, and z
    // is ignored.
    double p2[2] = {points[3 * k], points[3 * k + 1]};
    if (to_section) ARC_SPLINE_transform_pt_vec_3d_to_2d(points + 3 * k, nullptr, to_section, p2, nullptr);
    int where = -1, st = 0;
    const double d = ARC_SPLINE_ask_dist_pt_to_seg_chain_2d(chain, p2, tols, nullptr, nullptr, nullptr, nullptr, &where,
                                                            &st);
    // The first failure stops the loop, and the value returned covers just the points before it.
    if (st) {
      *status = 3;
      break;
    }
    // Points for which the segment query reports 1 in where do not count towards the maximum.
    if (where != 1) largest = std::max(largest, d);
  }
  return largest;
}

}  // extern "C"
