// The older planar offset: one curve at a time, lines moved sideways, arcs
// changing radius, other curves offset by a law as B-curves; consecutive
// offsets connected at their corners by trimming, matching end points, a
// tangent arc or extended tangents with connecting lines.

#include <cmath>
#include <vector>

#include "curves/offset/offcrv.h"
#include "docshape/curve_copy.h"
#include "docshape/intersect.h"
#include "docshape/sweep_curves.h"
#include "docutil/bcurve_entity.h"
#include "docutil/curve_entity.h"
#include "docutil/px_distance.h"
#include "document/es.h"
#include "document/es_curves.h"
#include "document/part.h"
#include "featurebase/cmerr.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "laws/modl_law_rd_ini.h"
#include "laws/modl_refit.h"
#include "ledger/ki.h"
#include "ledger/undo.h"
#include "legacy/offsets/offcrv_toolpath.h"
#include "legacy/offsets/offcrv_toolpath_internal.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/curve_d1.h"
#include "reckon/entity.h"
#include "reckon/law_fit.h"
#include "shapes/curve_entities.h"
#include "vorn/OFFCRV_feature_parms.h"

namespace offcrv_toolpath_old {

namespace m = Vorn::Math;
using offcrv_toolpath::Retire;

constexpr int kCollapsed = 1395071;
constexpr int kLawFailed = 670938;
constexpr int kGapFailed = 671322;
constexpr int kNoRoom = 641142;  // more results than the caller's arrays hold
// RM_ask_entity_type codes that this code handles in their own way. OFFCRV_2d_old uses type 0 for
// every curve when a law is given, so even lines and arcs then go through the law offset.
constexpr int kLine = 3, kArc = 5, kBCurve = 9;

// Fills lim with the start and end of the curve's parameter range. The values count only when this
// returns true, so callers test the result before they use them.
bool Limits(tag_t c, double lim[2]) { return es0330(&c, lim) == 0; }

// Point and unit tangent at t.
bool PointTangent(tag_t c, double t, double p[3], double u[3]) {
  // The record lives only for this call. A derivative too short to unitize also gives false, so a
  // caller never works with a meaningless direction.
  const Vorn::CurveRecord r(e7009(c));
  double d[3];
  return r && e7008(r.get(), t, p, d) == 0 && VEC3_unitize(d, 1e-10, nullptr, u) == 0;
}

bool PointAt(tag_t c, double t, double p[3]) {
  const Vorn::CurveRecord r(e7009(c));
  return r && e7008(r.get(), t, p, nullptr) == 0;
}

double ModellingTolerance() {
  double v = 0.0;
  KI_oumodp(1, &v);
  return v / pxsfac[0];
}

// The line goes into the part that holds owner, not the work part. A tag left at 0 reads as "no
// connector" in Connectors.
tag_t LineIn(tag_t owner, const double a[3], const double b[3]) {
  const double ends[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
  tag_t t = 0;
  ES_create_line_in_part(PART_ask_part_of_object(owner), ends, &t);
  return t;
}

// Owns the records and their array, and frees both at the end of the scope, so whoever fills it
// must use SM_alloc memory. first[0] and second[0] are fractions of each curve's range, not
// parameters: the trimming code maps them back with low + (high - low) * fraction.
struct Crossings {
  int count = 0;
  INT_info_s** records = nullptr;
  ~Crossings() {
    for (int i = 0; i < count; ++i) SM_free(records[i]);
    SM_free(records);
  }
};

// The crossing of two lines that are not parallel, in closed form: the
// pair of nearest points, kept when they meet within both ranges (what the
// general curve crossing finds for them). False for any other pair.
bool LineCrossing(tag_t a, tag_t b, Crossings* x) {
  const Vorn::CurveRecord ra(evcrvu(a)), rb(evcrvu(b));
  const auto is_line = [](const OZ_CURVE_struct_s* c) {
    return c && (c->type == OZ_CURVE_LINE || c->type == OZ_CURVE_LINE_2);
  };
  if (!is_line(ra.get()) || !is_line(rb.get())) return false;
  const auto* la = static_cast<const EVC_line_s*>(ra->data);
  const auto* lb = static_cast<const EVC_line_s*>(rb->data);
  double ia[2], ib[2];
  if (evcrvp(ra.get(), ia) != 0 || evcrvp(rb.get(), ib) != 0 || !(ia[1] > ia[0]) || !(ib[1] > ib[0])) return false;
  const double* u = la->delta;
  // With b's direction negated, the vector between the two moving points is f + t1 u + t2 v.
  // Setting its dot products with u and v to zero gives the two equations solved below, and is
  // also why q subtracts t2 v.
  const double v[3] = {-lb->delta[0], -lb->delta[1], -lb->delta[2]};
  const double uu = m::dot(u, u), uv = m::dot(u, v), vv = m::dot(v, v), det = uu * vv - uv * uv;
  // det equals uu * vv times the squared sine of the angle between the lines, so the test is
  // relative and does not depend on their lengths. The negated comparison also turns away NaN.
  // Such pairs go on to the general crossing in Cross.
  if (!(std::fabs(det) > 1e-30 * (uu * vv + 1e-300))) return false;
  // Nearest points of the two infinite lines.
  double f[3];
  m::difference(la->start, lb->start, f);
  const double uf = m::dot(u, f), vf = m::dot(v, f);
  const double t1 = (-uf * vv + vf * uv) / det, t2 = (-vf * uu + uf * uv) / det;
  double p[3], q[3];
  for (int k = 0; k < 3; ++k) {
    p[k] = la->start[k] + t1 * u[k];
    q[k] = lb->start[k] - t2 * v[k];
  }
  // The allowed miss grows with the size of the coordinates, as rounding does. For points near
  // (300, 400, 0) the sum is 700 and the lines may pass 7e-6 apart; near the origin the scale
  // stays at 1 and the allowance at 1e-8.
  const double scale = std::fmax(1.0, std::fmax(std::fabs(p[0]) + std::fabs(p[1]) + std::fabs(p[2]),
                                                std::fabs(q[0]) + std::fabs(q[1]) + std::fabs(q[2])));
  // Turns line parameters into fractions of each range: t1 = 1 on a range of 0 to 4 gives 0.25.
  // The 1e-12 slack below keeps a crossing that lies exactly at an end.
  const double s1 = (t1 - ia[0]) / (ia[1] - ia[0]), s2 = (t2 - ib[0]) / (ib[1] - ib[0]);
  x->count = 0;
  x->records = nullptr;
  // A miss still returns true with a count of 0. The question is answered, and Cross must not run
  // the general crossing for it.
  if (m::distance(p, q) > 1e-8 * scale || s1 < -1e-12 || s1 > 1.0 + 1e-12 || s2 < -1e-12 || s2 > 1.0 + 1e-12)
    return true;
  x->records = static_cast<INT_info_s**>(SM_alloc(sizeof(INT_info_s*)));
  auto* r = static_cast<INT_info_s*>(SM_alloc(sizeof(INT_info_s)));
  *r = INT_info_s{};
  for (int k = 0; k < 3; ++k) r->point[k] = p[k];
  r->first[0] = s1;
  r->second[0] = s2;
  x->records[0] = r;
  x->count = 1;
  return true;
}

// Every crossing of the two curves.
int Cross(tag_t a, tag_t b, Crossings* x) {
  return LineCrossing(a, b, x) ? 0 : INT_curve_curve(a, b, ModellingTolerance(), &x->count, &x->records);
}

// Sets the start (sense 1) or the end of a curve's range to t.
void SetLimit(tag_t c, int sense, double t) {
  // Callers at a corner pass the negated sense for the incoming curve and the plain sense for the
  // outgoing one: a curve run forwards is cut at its end when it comes in and at its start when it
  // goes out. A change of 1e-10 or less leaves the entity untouched.
  double lim[2];
  if (!Limits(c, lim)) return;
  double& at = sense == 1 ? lim[0] : lim[1];
  if (std::fabs(at - t) <= 1e-10) return;
  at = t;
  j0012(c, lim);
}

// Trims A and B at their crossing furthest along A from its sA end; 0 when
// they already touch at an end or do not cross more than mode times.
int trim_at_intersection(int mode, tag_t a, int sa, tag_t b, int sb) {
  double la[2], lb[2], a0[3], a1[3], b0[3], b1[3];
  if (!Limits(a, la) || !Limits(b, lb) || !PointAt(a, la[0], a0) || !PointAt(a, la[1], a1) ||
      !PointAt(b, lb[0], b0) || !PointAt(b, lb[1], b1))
    return 0;
  const double tol = EQ_ask_length_tolerance();
  // Any two ends within the length tolerance mean the corner is already closed. A result of 0
  // therefore does not tell touching curves from curves that miss each other;
  // connect_offset_corner sorts that out by measuring the gap.
  for (const auto& [p, q] : {std::pair{a0, b0}, {a0, b1}, {a1, b1}, {a1, b0}})
    if (m::distance(p, q) <= tol) return 0;
  Crossings x;
  if (VORN_REPORT_AND_CONTINUE({ return Cross(a, b, &x); }) != 0)
    return 0;
  // Trimming needs more than mode crossings, but the count is returned either way: with mode 1, a
  // single crossing returns 1 and changes nothing.
  if (x.count > mode) {
    double ta = sa == 1 ? la[0] : la[1], tb = 0.0;
    bool taken = false;
    for (int i = 0; i < x.count; ++i) {
      const double t = la[0] + (la[1] - la[0]) * x.records[i]->first[0];
      // Each accepted crossing becomes the new mark to beat, so the one that cuts most off A wins.
      // With a range of 0 to 10, sense -1 and crossings at 9 and then 6, ta goes 10, 9, 6. A first
      // record of kind 0 is taken even when it lies right at A's end, where the comparison alone
      // would refuse it.
      if ((i == 0 && x.records[i]->kind == 0) || (sa == 1 ? t > ta : t < ta)) {
        ta = t;
        tb = lb[0] + (lb[1] - lb[0]) * x.records[i]->second[0];
        taken = true;
      }
    }
    if (taken) {
      SetLimit(a, sa, ta);
      SetLimit(b, sb, tb);
    }
  }
  return x.count;
}

// Trims the two curves of a closed pair at their crossing before A's
// middle; a single crossing beyond B's middle is rolled back.
int trim_2_intersecting_curves(int mode, tag_t a, int sa, tag_t b, int sb) {
  int error = 0;
  // The mark is set before any change because A is trimmed before B's crossing is judged, and a
  // refusal must give A its old range back.
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(1, "trim_2_intersecting_curves", &error);
  if (error) {
    ERROR_note(__FILE__, __LINE__, "Failed to set mark = code %d", error);
    return 0;
  }
  double la[2], lb[2];
  int result = 0;
  bool rejected = false;
  if (Limits(a, la) && Limits(b, lb)) {
    // Two curves that close on each other can cross near both corners, so each call looks only at
    // the half of A next to its own corner. With a range of 0 to 10 and sense -1, crossings at 2
    // and 8 leave just 8; the one at 2 is for the other corner.
    const double ma = 0.5 * (la[0] + la[1]), mb = 0.5 * (lb[0] + lb[1]);
    Crossings x;
    Cross(a, b, &x);
    if (x.count > mode) {
      double ta = sa == 1 ? la[0] : la[1], tb = 0.0;
      bool taken = false;
      for (int i = 0; i < x.count; ++i) {
        const double t = la[0] + (la[1] - la[0]) * x.records[i]->first[0];
        if (sa == 1 ? (ta < t && t < ma) : (ma < t && t < ta)) {
          ta = t;
          tb = lb[0] + (lb[1] - lb[0]) * x.records[i]->second[0];
          taken = true;
        }
      }
      if (taken) {
        SetLimit(a, sa, ta);
        const double at = sb == 1 ? lb[0] : lb[1];
        if (std::fabs(at - tb) > 1e-10) {
          // A lone crossing past B's middle would cut away more than half of B. It counts as no
          // crossing, and the result of 0 sends connect_offset_corner on to close the corner in
          // another way.
          rejected = x.count == 1 && (sb == 1 ? tb > mb : tb < mb);
          if (!rejected) SetLimit(b, sb, tb);
        }
        result = rejected ? 0 : x.count;
      }
    }
  }
  // The rollback has to come before the mark is deleted.
  if (rejected) CMERR_undo_to_mark(mark);
  UNDO_WB_delete_mark(mark, "trim_2_intersecting_curves");
  return result;
}

// Moves the curve's end (end 1) or start to the point.
void match_endpoint(int end, const double point[3], tag_t curve) {
  // Lines take the point exactly, arcs only turn towards it, and B-curves have their end pole
  // moved. Any other type is left as it is.
  const int type = RM_ask_entity_type(curve);
  if (type == kLine) {
    if (end == 1)
      LINE_set_end_point(curve, point);
    else
      LINE_set_start_point(curve, point);
    return;
  }
  if (type == kArc) {
    double c[3], s[3], st[3], e[3], et[3], values[6];
    if (em0210(curve, c) != 0 || SWEEP_ask_wb_endpoints(curve, s, st, e, et) != 0 ||
        ES_ask_data_of_arc(curve, values) != 0)
      return;
    const double* from = end == 1 ? e : s;
    double u[3], v[3], w[3];
    const double ec[3] = {from[0] - c[0], from[1] - c[1], from[2] - c[2]};
    // Only the direction from the centre to the point matters, so the arc keeps its radius and
    // centre, and its new end lies on the ray through the point, not always on the point itself.
    const double qc[3] = {point[0] - c[0], point[1] - c[1], point[2] - c[2]};
    if (VEC3_unitize(ec, 1e-10, nullptr, u) != 0 || VEC3_unitize(qc, 1e-10, nullptr, v) != 0) return;
    m::cross(u, v, w);
    // The angle has no sign, and the arc is always lengthened by it. An end at 80 degrees with the
    // point at 90 moves to 90. With the point at 70 it also moves to 90, which is further away, so
    // the distance check below undoes it. An arc is never shortened here.
    const double angle = std::atan2(m::length(w), m::dot(u, v));
    const double before = m::distance(from, point);
    int error = 0;
    const UNDO_WB_mark_t mark = UNDO_WB_set_mark(1, "match_endpoint", &error);
    if (end == 1)
      values[1] += angle;
    else
      values[0] -= angle;
    ARC_set_data(curve, values);
    double now[3];
    if (SWEEP_ask_wb_endpoints(curve, s, st, e, et) == 0) {
      for (int i = 0; i < 3; ++i) now[i] = end == 1 ? e[i] : s[i];
      if (m::distance(now, point) > before) UNDO_WB_undo_to_mark(mark, "match_endpoint");
    }
    UNDO_WB_delete_mark(mark, "match_endpoint");
    return;
  }
  if (type == kBCurve) {
    Vorn::BCurveData data(es0950(curve));
    if (!data) return;
    // Poles are four numbers each, with the coordinates already multiplied by the weight in the
    // fourth. Point (1, 0, 3) at weight 2 is stored as 2, 0, 6, 2. Writing the plain point would
    // misplace the end wherever the weight is not 1.
    double* pole = data->poles + 4 * (end == 1 ? data->num_poles - 1 : 0);
    for (int i = 0; i < 3; ++i) pole[i] = point[i] * pole[3];
    j0990c(curve, data.get());
  }
}

// Connectors made at one corner, in order.
struct Connectors {
  // A tag of 0 means no connector. The order matters, since WriteConnectors puts them in the
  // results as j, k, l.
  tag_t j = 0, k = 0, l = 0;
};

// out = p + s t.
void Along(const double* p, double s, const double* t, double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = p[i] + s * t[i];
}

// Joins P's corner end to N's corner start.
int connect_offset_corner(int two_curve_loop, int option, tag_t p, int sp, tag_t n, int sn, double limit,
                          Connectors* c) {
  *c = {};
  const double tol = srfc1[0];
  // Trimming comes first because offsets that overlap need no connector. Any nonzero result ends
  // the work on this corner.
  const int cut = two_curve_loop ? trim_2_intersecting_curves(0, p, -sp, n, sn) : trim_at_intersection(0, p, -sp, n, sn);
  if (cut != 0) return 0;
  double lp[2], ln[2], p1[3], t1[3], p2[3], t2[3];
  if (!Limits(p, lp) || !Limits(n, ln) || !PointTangent(p, sp == 1 ? lp[1] : lp[0], p1, t1) ||
      !PointTangent(n, sn == 1 ? ln[0] : ln[1], p2, t2))
    return 0;
  // Tangents follow the curve's own parameter. After these flips t1 leaves P and t2 leaves N, both
  // pointing outwards into the corner, so positive distances along them extend the curves.
  if (sp == -1)
    for (double& x : t1) x = -x;
  if (sn == 1)
    for (double& x : t2) x = -x;
  const int kp = RM_ask_entity_type(p), kn = RM_ask_entity_type(n);
  double gap[7] = {};
  int error = 0;
  // If the first attempt with the corner points fails, the gap is measured again without them
  // before the corner is given up.
  if (VORN_REPORT_AND_CONTINUE({ s392(p, n, p1, p2, gap, &error); }) != 0) s392(p, n, nullptr, nullptr, gap, &error);
  if (error) return kGapFailed;
  if (std::fabs(gap[0]) <= tol) {
    // The curves already touch, so one end is moved onto the other without a connector. P normally
    // moves, but where an arc P meets something other than an arc, N moves, so the arc is left
    // alone.
    if (kp != kArc || kn == kArc)
      match_endpoint(sp, p2, p);
    else
      match_endpoint(-sn, p1, n);
    return 0;
  }
  if (option == 2) {
    if (const int code = OFFCRV_create_tangent_arc(p1, t1, p2, t2, &c->j)) return code;
    trim_at_intersection(1, c->j, 1, p, -sp);
    trim_at_intersection(1, c->j, -1, n, sn);
    return 0;
  }
  double x[3];
  // Parallel tangents, or tangent lines that do not meet: a straight connector.
  if (VEC3_is_parallel(t1, t2, tol) || OFFCRV_find_2_vec_int(p1, t1, p2, t2, x) != 0) {
    if (m::distance(p1, p2) > 0.5 * tol) c->j = LineIn(p, p1, p2);
    return 0;
  }
  auto move_p = [&](const double* to) {
    if (sp == 1)
      LINE_set_end_point(p, to);
    else
      LINE_set_start_point(p, to);
  };
  auto move_n = [&](const double* to) {
    if (sn == -1)
      LINE_set_end_point(n, to);
    else
      LINE_set_start_point(n, to);
  };
  const bool meets = m::distance2(p2, x) > 0.0;
  // The limit picks one of three ways. From 0 up to the tolerance there is no extension, only a
  // straight line across. From the tolerance upwards each side is extended by at most the limit. A
  // negative limit extends both sides all the way to x.
  if (limit >= 0.0 && limit < tol) {
    if (m::distance(p1, p2) >= tol) c->j = LineIn(p, p1, p2);
    return 0;
  }
  if (limit >= tol) {
    const double d1 = m::distance(p1, x), d2 = m::distance(p2, x);
    bool extended = false, bridge = false;
    double e1[3], e2[3];
    if (kp == kLine) {
      // A line is lengthened itself and gets no connector. With a limit of 5 and x at distance 8
      // it stops 5 along its tangent, and a bridge from e1 to e2 closes what is left; with x at
      // distance 3 it ends on x.
      if (limit >= d1) {
        for (int i = 0; i < 3; ++i) e1[i] = x[i];
      } else {
        Along(p1, limit, t1, e1);
        extended = true;
      }
      move_p(e1);
    } else if (meets) {
      if (d1 >= limit) {
        Along(p1, limit, t1, e1);
        extended = true;
      } else {
        for (int i = 0; i < 3; ++i) e1[i] = x[i];
      }
      if (m::distance(e1, p1) > tol) c->j = LineIn(p, p1, e1);
      if (c->j && !extended) trim_at_intersection(1, c->j, 1, p, -sp);
    } else {
      for (int i = 0; i < 3; ++i) e1[i] = p1[i];
    }
    if (kn == kLine) {
      if (limit >= d2)
        for (int i = 0; i < 3; ++i) e2[i] = x[i];
      else
        Along(p2, limit, t2, e2);
      move_n(e2);
      // A line N leaves no connector of its own, so this flag makes the check below bridge e1 and
      // e2 whenever they are still apart.
      bridge = true;
    } else if (meets) {
      if (d2 >= limit) {
        Along(p2, limit, t2, e2);
        extended = true;
      } else {
        for (int i = 0; i < 3; ++i) e2[i] = x[i];
      }
      if (m::distance(p2, e2) > 0.5 * tol) c->k = LineIn(p, p2, e2);
      if (c->k && !extended) trim_at_intersection(1, c->k, 1, n, sn);
    } else {
      for (int i = 0; i < 3; ++i) e2[i] = p2[i];
    }
    if ((extended || bridge) && m::distance(e1, e2) > 0.5 * tol) {
      // N's extension moves to the last place so that the bridge sits between the two extensions.
      // For two arcs with a limit of 5 and x at distance 8 from both, j runs from p1 to e1, k from
      // e1 to e2 and l from p2 to e2.
      c->l = c->k;
      c->k = LineIn(p, e1, e2);
    }
  } else {
    if (kp == kLine) {
      move_p(x);
    } else if (meets && m::distance(p1, x) > 0.5 * tol) {
      c->j = LineIn(p, p1, x);
      trim_at_intersection(1, c->j, 1, p, -sp);
    }
    if (kn == kLine) {
      move_n(x);
    } else if (meets && m::distance(p2, x) > 0.5 * tol) {
      c->k = LineIn(p, p2, x);
      trim_at_intersection(1, c->k, 1, n, sn);
    }
  }
  if (c->j && c->k && !c->l) {
    // With just two connectors, one may reach the other curve by itself. If j crosses N, both are
    // trimmed there and k is dropped; failing that, k is tried against P in the same way.
    if (trim_at_intersection(0, c->j, -1, n, sn) != 0) {
      Retire(c->k);
      c->k = 0;
    } else if (trim_at_intersection(0, c->k, -1, p, -sp) != 0) {
      Retire(c->j);
      c->j = 0;
    }
  }
  return 0;
}

// The cosine between the arc's outward radius and the offset direction at
// its sense start.
double arc_offset_side(bool flip, tag_t arc, int sense, const double normal[3]) {
  double lim[2], p[3], t[3], c[3], v[3], u[3], w[3];
  if (!Limits(arc, lim) || !PointTangent(arc, sense == 1 ? lim[0] : lim[1], p, t) || em0210(arc, c) != 0) return 0.0;
  // normal x tangent is the side a line would move to, so arcs and lines of one chain go the same
  // way. For a counter-clockwise arc about normal Z, at (5, 0, 0) with its centre at the origin,
  // the tangent is +Y and the side is -X. The result is -1, towards the centre; flip makes it +1.
  m::cross(normal, t, w);
  VEC3_unitize(w, 1e-10, nullptr, v);
  if (flip)
    for (double& x : v) x = -x;
  const double r[3] = {p[0] - c[0], p[1] - c[1], p[2] - c[2]};
  VEC3_unitize(r, 1e-10, nullptr, u);
  return m::dot(u, v);
}

// The results as the caller's three arrays hold them.
struct Results {
  int room, count = 0;
  unsigned int *curves, *first, *second;
  int Write(tag_t t, tag_t f, tag_t s) {
    // Takes charge of the tag even on failure: one that does not fit is retired here, so the
    // caller must not retire it again.
    if (count >= room) {
      Retire(t);
      return kNoRoom;
    }
    curves[count] = t;
    first[count] = f;
    second[count] = s;
    ++count;
    return 0;
  }
  int WriteConnectors(const Connectors& c, tag_t f, tag_t s) {
    int code = 0;
    // The loop goes on after a failure so that the remaining connectors are retired and not left
    // in the part unrecorded.
    for (tag_t t : {c.j, c.k, c.l})
      if (t) {
        if (code)
          Retire(t);
        else
          code = Write(t, f, s);
      }
    return code;
  }
};

}  // namespace offcrv_toolpath_old

extern "C" {

int OFFCRV_2d_old(Vorn::OFFCRV_feature_parms* parms, int version, OFFCRV_copy_type_items_t copy_type, int count,
                  unsigned int* curves, OZ_CURVE_struct_s* curve, int profile_flags, double* normal, double distance,
                  double extension_limit, MODL_law_r_data* law, bool is_law, bool direction_changed,
                  unsigned int* references, int* senses, unsigned int* first_parents, unsigned int* second_parents,
                  int two_curve_loop, double* tolerances, int* out_count, unsigned int* out_curves) {
  namespace o = offcrv_toolpath_old;
  namespace m = Vorn::Math;
  *out_count = 0;
  if (count < 1) return 0;
  if (!parms || !curves || !normal || !references || !senses || !first_parents || !second_parents || !out_curves)
    return o::kNoRoom;
  // Four entries per curve are enough: one offset for each curve and at most three connectors for
  // each corner, with no more corners than curves. A closed chain of 3 needs at most 3 + 9 = 12.
  o::Results results{4 * count, 0, out_curves, first_parents, second_parents};
  const int mask = parms->version_mask, option = parms->trim_method;
  OZ_CURVE_struct_s* prepared = curve;
  tag_t first_result = 0, previous = 0;
  int first_sense = 1, previous_sense = 1, first_index = 0, previous_index = 0;
  int status = 0;
  for (int i = 0; i < count && status == 0; ++i) {
    bool flip = false;
    // Decides whether this curve's own direction runs against the side asked for. In the last case
    // later curves are compared with the first: senses 1, -1, 1 with direction_changed false flip
    // only the second, so all three offsets fall on one side of the chain.
    if ((mask & 0x20) && is_law)
      flip = direction_changed;
    else if (mask & 0x8)
      flip = senses[i] < 0;
    else
      flip = i > 0 ? senses[i] != senses[0] : direction_changed;
    const int type = is_law ? 0 : RM_ask_entity_type(curves[i]);
    tag_t made = 0;
    bool collapsed = false;
    if (type == o::kLine) {
      made = GEN_VXTPAD_curve_copy(curves[i]);
      double ends[6], d[3], w[3], side[3];
      if (made && ES_ask_coordinates_of_line(made, ends) == 0) {
        const double run[3] = {ends[3] - ends[0], ends[4] - ends[1], ends[5] - ends[2]};
        VEC3_unitize(run, 1e-10, nullptr, d);
        m::cross(normal, d, w);
        VEC3_unitize(w, 1e-10, nullptr, side);
        const double s = flip ? -distance : distance;
        // Both ends move by the same vector. With normal Z, a line along +X and a distance of 2,
        // the side is +Y and both y values grow by 2, or drop by 2 when flipped. The side is
        // unitized, so the length of the normal does not change the distance.
        for (int k = 0; k < 6; ++k) ends[k] += s * side[k % 3];
        if (LINE_set_end_points(made, ends) != 0) {
          offcrv_toolpath::Retire(made);
          made = 0;
        }
      } else if (made) {
        offcrv_toolpath::Retire(made);
        made = 0;
      }
    } else if (type == o::kArc) {
      made = GEN_VXTPAD_curve_copy(curves[i]);
      double values[6];
      if (made && ES_ask_data_of_arc(made, values) == 0) {
        const double cosine = o::arc_offset_side(flip, made, senses[i], normal);
        // An offset away from the centre grows the radius, one towards it shrinks it: radius 5 and
        // distance 2 give 7 or 3. Distance 6 towards the centre gives -1, which counts as
        // collapsed below.
        const double radius = cosine > 0.0 ? values[5] + distance : values[5] - distance;
        if (radius <= 1e-10) {
          offcrv_toolpath::Retire(made);
          made = 0;
          collapsed = true;
          // With copy type 0 a collapsed arc is left out and the chain goes on; with any other
          // copy type it ends the run with this code.
          if (copy_type != 0) status = o::kCollapsed;
        } else if (ARC_set_radius(made, radius) != 0) {
          offcrv_toolpath::Retire(made);
          made = 0;
        }
      } else if (made) {
        offcrv_toolpath::Retire(made);
        made = 0;
      }
    } else {
      int opts[5] = {parms->out_quintic_type, 0, 1, 0, 0};
      bc_rebuild_option_data_s rebuild{};
      if (parms->out_quintic_type == 2 && bc_rebuild_ask_parm(&rebuild, parms) == 0) {
        opts[3] = rebuild.degree;
        opts[4] = rebuild.segments;
      }
      Vorn::CurveRecord own(prepared ? nullptr : EVC_initialize(curves[i]));
      OZ_CURVE_struct_s* along = prepared ? prepared : own.get();
      // The caller's record serves only the first curve that gets here. Clearing it makes each
      // later curve load its own, which own then releases.
      prepared = nullptr;
      Vorn::CurveRecord rebuilt;
      if (along && version >= 2000) {
        int error = 0;
        BCURVE_DATA* data = em0960(along, 1, &error);
        if (data && !error) {
          // rebuilt is declared outside this block because along points into it until the law
          // offset below is done. If the conversion fails, along still holds the curve as it was.
          rebuilt = Vorn::CurveRecord(ev09p1(data));
          along = rebuilt.get();
        } else {
          ev0952(data);
        }
      }
      // With a law, side_direction and flip combine: a negative side_direction or a flip alone
      // reverses the direction, and both together cancel out. A side_direction of 0 never reverses
      // it.
      const bool negate = is_law ? ((parms->side_direction < 0 && !flip) || (parms->side_direction > 0 && flip)) : flip;
      // The law offset moves towards C' x direction: -normal gives normal x
      // tangent, the side a line of the same distance moves to.
      const double direction[3] = {negate ? normal[0] : -normal[0], negate ? normal[1] : -normal[1],
                                   negate ? normal[2] : -normal[2]};
      int error = 0;
      Vorn::BCurveData data(along ? BC_by_law_offset(along, law, direction, tolerances, opts, &error) : nullptr);
      if (!data) {
        status = o::kLawFailed;
      } else {
        made = k09evb(data.get());
        if (made) es0131(made);
      }
    }
    // A copy or an entity the part refused is a failure, not a curve that
    // offsets to nothing.
    if (status == 0 && !made && !collapsed)
      status = type == o::kLine || type == o::kArc ? offcrv_toolpath::kNoOffset : o::kLawFailed;
    // A collapsed arc leaves previous untouched, so the next offset is joined directly to the one
    // before the arc.
    if (status || !made) continue;
    if (!first_result) {
      first_result = made;
      first_sense = senses[i];
      first_index = i;
      status = results.Write(made, references[i], 0);
    } else {
      o::Connectors c;
      // Connecting may trim or move previous, which is already in the results. That works because
      // the entity is changed in place and its tag stays the same.
      if (option != 0) status = o::connect_offset_corner(two_curve_loop, option, previous, previous_sense, made,
                                                         senses[i], extension_limit, &c);
      // Connectors go in before the new offset, so the results follow the chain. They name both
      // neighbours as parents, while an offset has 0 as its second parent.
      if (status == 0) status = results.WriteConnectors(c, references[previous_index], references[i]);
      // Write retires made itself when there is no room. The else branch covers only a status that
      // was already set, when made has not been handed over.
      if (status == 0) status = results.Write(made, references[i], 0);
      else offcrv_toolpath::Retire(made);
    }
    previous = made;
    previous_sense = senses[i];
    previous_index = i;
  }
  // The closing corner of a closed profile; never of a result with itself.
  if (status == 0 && !(profile_flags & 4) && option != 0 && first_result && previous != first_result) {
    o::Connectors c;
    // The first offset now plays the part of the outgoing curve. It is already recorded, so only
    // the connectors are added, at the end of the results.
    status = o::connect_offset_corner(two_curve_loop, option, previous, previous_sense, first_result, first_sense,
                                      extension_limit, &c);
    if (status == 0) status = results.WriteConnectors(c, references[previous_index], references[first_index]);
  }
  *out_count = results.count;
  // After a failure inside the loop or at the closing corner, the results written so far stay in
  // the arrays and are counted in *out_count.
  return status;
}

}  // extern "C"
