// Limits of lines and arcs up to a limiting object: a curve, an edge, a
// face, a plane, a datum plane or a datum axis.

#include <algorithm>
#include <cmath>
#include <vector>

#include "curves/abc/abc_solve_internal.h"
#include "curves/abc/abc_temporaries.h"
#include "docshape/intersect.h"
#include "document/es.h"
#include "document/es_curves.h"
#include "document/part.h"
#include "document/update.h"
#include "docutil/crv.h"
#include "docutil/px.h"
#include "featureapp/support_plane.h"
#include "curves/projected/cproj.h"
#include "foundry/memory.h"
#include "ledger/ki.h"
#include "numerics/layouts.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/curve_entities.h"
#include "shapes/daxis.h"

namespace vm = Vorn::Math;
using abc_temps::Temporaries;

namespace {

constexpr int kOverlap = 1520021;
constexpr int kNoStart = 1520033;
constexpr int kNoEnd = 1520034;
constexpr int kNoEither = 1520035;

using Result = ABC_limit_intersection_s;

// Temporary pool memory of one attempt, freed when it ends.
class PoolMark {
 public:
  PoolMark() : mark_(SM_set_mark()) {}
  ~PoolMark() { SM_free_to_mark(mark_); }
  PoolMark(const PoolMark&) = delete;
  PoolMark& operator=(const PoolMark&) = delete;

 private:
  int mark_;
};

// The kernel's modelling tolerance in part units.
double ModellingTolerance() {
  double tolerance = 0.0;
  KI_oumodp(KI_MODP_linear_tolerance_c, &tolerance);
  return tolerance / pxsfac[0];
}

// The curve taken as far as a limit can lie: a line across the modelling
// space (a kilometre each way, as far as the kernel's), an arc as its whole
// circle. A temporary curve, or 0 for any other curve.
tag_t ExtendedCurve(tag_t curve) {
  const Vorn::CurveRecord c(evcrvu(curve));
  if (!c) return 0;
  tag_t extended = 0;
  double ends[6], u[3];
  EVC_arc_data_s arc;
  if (EVC_ask_line_data(c.get(), ends, ends + 3, u) == 0) {
    const double reach = 1000.0 * pxsfac[1];
    vm::add_scaled(ends, -reach, u, ends);
    vm::add_scaled(ends + 3, reach, u, ends + 3);
    extended = LINE__create(CONTEXT_ask_work_part(), -1, ends);
  } else if (EVC_ask_arc_data(c.get(), &arc) == 0) {
    vm::Orientation frame;
    vm::copy(arc.x_axis, frame.x());
    vm::copy(arc.y_axis, frame.y());
    vm::cross(frame.x(), frame.y(), frame.z());
    double values[6] = {arc.start_angle, arc.start_angle + 2.0 * M_PI, 0, 0, 0, arc.radius};
    frame.apply(arc.centre, values + 2);
    extended = ARC__create(CONTEXT_ask_work_part(), -1, values, frame.m);
  }
  return extended;
}

}  // namespace

// Help points are model points here: the face search and em10 read them as
// such, so they are not mapped to screen or work coordinates.
void ABC_intersect_with_limiting_entity(tag_t curve, tag_t object, const double help[3],
                                        ABC_limit_intersection_s* result) {
  Result& r = *result;
  r = Result{};
  PoolMark memory;
  Temporaries temps;
  int type = 0, subtype = 0;
  RM_ask_entity_type_and_subtype(object, &type, &subtype);
  const bool face = type == RM_type_solid && subtype == 2;
  if (face || type == RM_type_plane || type == RM_type_datum_plane) {
    int n = 0;
    INT_info_s* infos = nullptr;
    INT_object_object(curve, object, ModellingTolerance(), &n, &infos);
    for (int i = 0; i < n; ++i) {
      temps.Add(infos[i].entity);
      if (infos[i].kind == 1) r.status = 3;
    }
    if (r.status == 0) {
      double point[3], t = 0.0, uv[2] = {0.0, 0.0};
      int report = PX_intersect_edge_and_face(curve, object, help, point, &t, uv);
      if (report == 1) report = CRV_int_ext_curve_and_face(curve, object, help, point, &t, uv);
      if (report == 0) {
        r.status = 1;
        vm::copy(point, r.point);
        r.onCurve = t;
        if (face) r.onObject[0] = uv[0], r.onObject[1] = uv[1];
      }
    }
    INT_free_info(infos, n);
  } else {
    tag_t other = object;
    if (type == RM_type_datum_axis) {
      double ends[6];
      if (DAXIS_ask_end_points(object, ends, ends + 3) != 0) return;
      other = LINE__create(CONTEXT_ask_work_part(), -1, ends);
      temps.Add(other);
    }
    // em10 meets curves within their ranges; the curve goes as far as the
    // face search's extension does.
    const tag_t extended = ExtendedCurve(curve);
    temps.Add(extended);
    int status = 0;
    double t1 = 0.0, t2 = 0.0;
    em10(extended ? extended : curve, other, help, &status, r.point, &t1, &t2);
    if (status == 1 || status == 2) {
      r.status = status;
      r.onCurve = t1;
      r.onObject[0] = t2;
    }
  }
  if (r.status == 1 || r.status == 2) ABC_point_param(object, true, r.point, r.onObject);
}

namespace {

// The point of the limiting object at a stored help pair, else its start.
void HelpPoint(tag_t object, const double pair[2], double out[3]) {
  double t[2] = {pair[0], pair[1]};
  out[0] = out[1] = out[2] = 0.0;  // a datum plane gives no point
  if (ABC_point_param(object, false, out, t) != 0) out[0] = out[1] = out[2] = 0.0;
}

// An attempt, retried against the object projected onto the support plane
// when the object is no face or datum plane and the first found nothing usable.
Result Attempt(tag_t curve, tag_t object, const double pair[2], tag_t support_plane, bool retry) {
  double help[3];
  HelpPoint(object, pair, help);
  Result r;
  ABC_intersect_with_limiting_entity(curve, object, help, &r);
  const int type = RM_ask_entity_type(object);
  const bool flat = type == RM_type_datum_plane || (type == RM_type_solid && ES_solid_is_a_face(object));
  if (retry && !flat && (r.status == 0 || r.status == 2)) {
    Temporaries temps;
    const tag_t projected = ABC_project_entity_on_sp(object, support_plane, true);
    temps.Add(projected);
    if (projected) {
      double h[3];
      HelpPoint(projected, pair, h);
      Result second;
      ABC_intersect_with_limiting_entity(curve, projected, h, &second);
      if (r.status == 0 || second.status == 1) {
        const int keep = r.status;
        r = second;
        if (keep != 0 && second.status != 1) r.status = keep;
      }
    }
  }
  return r;
}

bool Live(tag_t t) { return RM_is_entity(t) && !RM_ask_sleep_state(t); }

// The point of an arc at an angle: centre C, frame axes X and Y, radius r.
void ArcPoint(const double C[3], const vm::Orientation& frame, double r, double angle, double q[3]) {
  const double *x = frame.x(), *y = frame.y();
  for (int i = 0; i < 3; ++i) q[i] = C[i] + r * (std::cos(angle) * x[i] + std::sin(angle) * y[i]);
}

}  // namespace

int ABC_extend_line_by_limiting_entity(double line[6], unsigned tags[2], double help[2][2], double out[6],
                                       int status[2], int support_plane, double values[2]) {
  status[0] = status[1] = 0;
  Temporaries temps;
  std::copy_n(line, 6, out);
  double u[3], d[3];
  vm::difference(line + 3, line, d);
  VEC3_unitize(d, 1e-10, nullptr, u);
  // The intersection attempt extends the line as far as the limit needs.
  const tag_t temporary = LINE__create(CONTEXT_ask_work_part(), -1, line);
  temps.Add(temporary);
  int error = 0;
  bool startFailed = false;
  for (int end = 0; end < 2; ++end) {
    const tag_t object = tags[end];
    if (!object) continue;
    if (RM_is_entity(object) && RM_ask_sleep_state(object)) {
      status[end] = 1;
      const int codes[2] = {end == 0 ? 0 : -2, end == 0 ? -2 : 0};
      ABC_extend_line_by_dist(line, values, codes, out);
      continue;
    }
    if (!Live(object)) continue;
    Result r = Attempt(temporary, object, help[end], static_cast<tag_t>(support_plane), true);
    status[end] = r.status;
    if (r.status == 1) {
      vm::copy(r.point, out + 3 * end);
      help[end][0] = r.onObject[0];
      help[end][1] = r.onObject[1];
      double v[3];
      vm::difference(r.point, line, v);
      const double s = vm::length(v);
      values[end] = vm::dot(v, u) > 0.0 ? s : -s;
    } else if (end == 0) {
      error = r.status == 3 ? kOverlap : kNoStart;
      startFailed = error == kNoStart;
    } else {
      error = r.status == 3 ? kOverlap : (startFailed ? kNoEither : kNoEnd);
    }
  }
  return error;
}

double ABC_arc_angle_to_limit_point(int count, CURVE_ABC_constraint_s* constraints[], const double arc[6],
                                    const Vorn::Math::Orientation& frame, tag_t support_plane, bool from_centre,
                                    int method, bool reversed, const double values[2], const double point[3],
                                    bool is_end) {
  double C[3];
  frame.apply_transpose(arc + 2, C);
  double plane[6];
  vm::Orientation supportFrame;
  ABC_SUPPORT_PLANE_ask_point(support_plane, plane);
  ABC_SUPPORT_PLANE_ask_matrix(support_plane, supportFrame.m);
  vm::copy(supportFrame.z(), plane + 3);
  auto pointOf = [&](const CURVE_ABC_constraint_s* c, double R[3]) {
    if (c->type == ABC_CONSTR_POINT) {
      if (!c->object || ES_ask_coordinates_of_point(c->object, R) != 0) vm::copy(c->location, R);
      int s = 0;
      if (c->project) CPROJ_point_vec_plane(R, plane, plane + 3, 1, R, &s);
    } else {
      ABC_get_help_data_from_constraint(c, R);
    }
  };
  double R[3] = {C[0] + 1.0, C[1], C[2]};
  const int wanted = from_centre ? 1 : 0;
  for (int i = 0; i < count; ++i) {
    const CURVE_ABC_constraint_s* c = constraints[i];
    if (c->slot != wanted) continue;
    if (from_centre && method == ABC_METHOD_ARC_CENTER_RADIUS && c->type != ABC_CONSTR_POINT) continue;
    pointOf(c, R);
    break;
  }
  double a[3], b[3], ua[3], ub[3];
  vm::difference(R, C, a);
  vm::difference(point, C, b);
  VEC3_unitize(a, 1e-10, nullptr, ua);
  VEC3_unitize(b, 1e-10, nullptr, ub);
  double angle = VEC3_angle_between(ua, ub, frame.z()) * 180.0 / M_PI;
  if (reversed) angle = 360.0 - angle;
  if (is_end && angle > values[1]) return angle - 360.0;
  return angle;
}

int ABC_extend_arc_by_limiting_entity(int count, CURVE_ABC_constraint_s* constraints[], double arc[6],
                                      const Vorn::Math::Orientation& frame, unsigned support_plane, bool from_centre,
                                      int method, bool reversed, double values[2], double help[2][2],
                                      unsigned tags[2], int status[2], bool use_help_start, bool use_help_end,
                                      bool* has_point_start, Vorn::Math::Point3* point_start, bool* has_point_end,
                                      Vorn::Math::Point3* point_end, unsigned arc_tag) {
  (void)arc_tag;
  Temporaries temps;
  status[0] = status[1] = 0;
  double C[3];
  frame.apply_transpose(arc + 2, C);
  // The arc as it is, and its full circle.
  double columns[9];
  frame.transposed().store(columns);
  tag_t m = 0;
  if (ES_create_matrix_in_part(CONTEXT_ask_work_part(), columns, &m) != 0) return kNoStart;
  temps.Add(m);
  const double circle[6] = {0.0, 2.0 * M_PI, arc[2], arc[3], arc[4], arc[5]};
  tag_t own = 0, full = 0;
  ES_create_arc_in_part_condemn(CONTEXT_ask_work_part(), arc, m, &own);
  temps.Add(own);
  ES_create_arc_in_part_condemn(CONTEXT_ask_work_part(), circle, m, &full);
  temps.Add(full);
  int codes[2] = {-1, -1};
  int error = 0;
  bool startFailed = false;
  bool* hasPoint[2] = {has_point_start, has_point_end};
  Vorn::Math::Point3* points[2] = {point_start, point_end};
  const bool useHelp[2] = {use_help_start, use_help_end};
  for (int end = 0; end < 2; ++end) {
    const tag_t object = tags[end];
    if (!object) continue;
    if (RM_is_entity(object) && RM_ask_sleep_state(object)) {
      status[end] = 1;
      codes[end] = 0;
      continue;
    }
    if (!Live(object)) continue;
    if (RM_ask_entity_type(object) == RM_type_datum_plane) {
      int n = 0;
      INT_info_s* infos = nullptr;
      // Against the whole circle: the plane may cut it beyond the arc's ends.
      INT_object_object(full, object, ModellingTolerance(), &n, &infos);
      std::vector<const INT_info_s*> pts;
      for (int i = 0; i < n; ++i) {
        temps.Add(infos[i].entity);
        if (infos[i].kind == 0) pts.push_back(&infos[i]);
      }
      if (pts.empty()) {
        INT_free_info(infos, n);
        error = end == 0 ? kNoStart : kNoEnd;
        startFailed = startFailed || end == 0;
        continue;
      }
      const INT_info_s* chosen = pts[0];
      bool keepValue = false;
      if (pts.size() == 2) {
        if (*hasPoint[end]) {
          const double stored[3] = {points[end]->x, points[end]->y, points[end]->z};
          chosen = vm::distance(pts[0]->point, stored) + 1e-10 < vm::distance(pts[1]->point, stored) ? pts[0]
                                                                                                      : pts[1];
          keepValue = true;
        } else if (useHelp[end]) {
          chosen = std::fabs(pts[1]->first[0] - help[end][0]) < std::fabs(pts[0]->first[0] - help[end][0]) ? pts[1]
                                                                                                           : pts[0];
        } else {
          // The one reached first from the arc's start in its running
          // direction, the start placed by its value unless the driver has
          // placed it already (a start without limiting object).
          double placed[2] = {arc[0], arc[1]};
          const int startCodes[2] = {end == 0 || codes[0] == 0 ? 0 : -1, -1};
          ABC_extend_arc_by_angle(placed, values, startCodes, reversed);
          double q[3], dq[3];
          ArcPoint(C, frame, arc[5], reversed ? placed[1] : placed[0], q);
          vm::difference(q, C, dq);
          double n[3];
          vm::copy(frame.z(), n);
          if (!reversed) n[0] = -n[0], n[1] = -n[1], n[2] = -n[2];
          double best = 1e300;
          for (const INT_info_s* p : pts) {
            double dp[3];
            vm::difference(p->point, C, dp);
            const double a = VEC3_angle_between(dp, dq, n);
            if (a < best - 1e-12) best = a, chosen = p;
          }
        }
      } else if (pts.size() > 2) {
        INT_free_info(infos, n);
        continue;
      }
      if (!keepValue)
        values[end] = ABC_arc_angle_to_limit_point(count, constraints, arc, frame, support_plane, from_centre, method,
                                                   reversed, values, chosen->point, end == 1);
      codes[end] = 0;
      *hasPoint[end] = true;
      points[end]->x = chosen->point[0], points[end]->y = chosen->point[1], points[end]->z = chosen->point[2];
      help[end][0] = chosen->first[0];
      help[end][1] = -1;
      status[end] = 1;
      INT_free_info(infos, n);
      continue;
    }
    Result r = Attempt(own, object, help[end], support_plane, true);
    status[end] = r.status;
    if (r.status == 1) {
      values[end] = ABC_arc_angle_to_limit_point(count, constraints, arc, frame, support_plane, from_centre, method,
                                                 reversed, values, r.point, end == 1);
      codes[end] = 0;
      help[end][0] = r.onObject[0];
    } else if (end == 0) {
      error = r.status == 3 ? kOverlap : kNoStart;
      startFailed = error == kNoStart;
    } else {
      error = r.status == 3 ? kOverlap : (startFailed ? kNoEither : kNoEnd);
    }
  }
  // The values are angles from the arc's reference point. A start the driver
  // has placed already (by its value) is where the placement measures the
  // end from, so the end goes by its angle from that start.
  double placing[2] = {values[0], values[1]};
  if (codes[0] != 0 && codes[1] == 0) {
    double q[3];
    ArcPoint(C, frame, arc[5], reversed ? arc[1] : arc[0], q);
    placing[1] -= ABC_arc_angle_to_limit_point(count, constraints, arc, frame, support_plane, from_centre, method,
                                               reversed, values, q, false);
  }
  ABC_extend_arc_by_angle(arc, placing, codes, reversed);
  return error;
}
