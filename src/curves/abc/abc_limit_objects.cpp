// Limits of lines and arcs up to a limiting object: a curve, an edge, a
// face, a plane, a datum plane or a datum axis.

#include <cmath>
#include <cstring>
#include <vector>

#include "abc/abc_geom.h"
#include "abc/abc_solve_internal.h"
#include "abc/abc_temporaries.h"
#include "docshape/intersect.h"
#include "document/es.h"
#include "document/es_curves.h"
#include "document/part.h"
#include "document/update.h"
#include "featureapp/support_plane.h"
#include "cproj.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/curve_entities.h"
#include "shapes/daxis.h"

using namespace abc_geom;
using abc_temps::Temporaries;

namespace {

constexpr int kOverlap = 1520021;
constexpr int kNoStart = 1520033;
constexpr int kNoEnd = 1520034;
constexpr int kNoEither = 1520035;

using Result = ABC_limit_intersection_s;

bool IsFlat(tag_t t) {
  const int type = RM_ask_entity_type(t);
  return type == RM_type_datum_plane || type == RM_type_plane ||
         (type == RM_type_solid && ES_solid_is_a_face(t));
}

}  // namespace

// The curve is taken as far as it reaches: callers pass an extended curve
// (a long line, a full circle).
void ABC_intersect_with_limiting_entity(tag_t curve, tag_t object, const double help[3],
                                        ABC_limit_intersection_s* result) {
  Result& r = *result;
  r = Result{};
  Temporaries temps;
  if (IsFlat(object)) {
    int n = 0;
    INT_info_s* infos = nullptr;
    INT_object_object(curve, object, TOLER_ask_distance_tol(), &n, &infos);
    double best = 1e300;
    for (int i = 0; i < n; ++i) {
      temps.Add(infos[i].entity);
      if (infos[i].kind == 1) r.status = 3;
    }
    if (r.status == 0)
      for (int i = 0; i < n; ++i) {
        if (infos[i].kind != 0) continue;
        const double d = dist2(infos[i].point, help);
        if (d < best) {
          best = d;
          r.status = 1;
          copy(infos[i].point, r.point);
          r.onCurve = infos[i].first[0];
          r.onObject[0] = infos[i].second[0];
          r.onObject[1] = infos[i].second[1];
        }
      }
    INT_free_info(infos, n);
    if (RM_ask_entity_type(object) == RM_type_solid) {
      double uv[2] = {0, 0};
      if (r.status == 1 && ABC_point_param(object, true, r.point, uv) == 0) r.onObject[0] = uv[0], r.onObject[1] = uv[1];
    }
    return;
  }
  tag_t other = object;
  if (RM_ask_entity_type(object) == RM_type_datum_axis) {
    double ends[6];
    if (DAXIS_ask_end_points(object, ends, ends + 3) != 0) return;
    other = LINE__create(CONTEXT_ask_work_part(), -1, ends);
    temps.Add(other);
  }
  int status = 0;
  double t1 = 0.0, t2 = 0.0;
  em10(curve, other, help, &status, r.point, &t1, &t2);
  if (status == 1 || status == 2) {
    r.status = status;
    r.onCurve = t1;
    r.onObject[0] = t2;
  }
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

}  // namespace

int ABC_extend_line_by_limiting_entity(double line[6], unsigned tags[2], double help[2][2], double out[6],
                                       int status[2], int support_plane, double values[2]) {
  status[0] = status[1] = 0;
  Temporaries temps;
  copy(line, out, 6);
  double u[3], d[3];
  sub(line + 3, line, d);
  VEC3_unitize(d, 1e-10, nullptr, u);
  // The line reaches far both ways, so that the limit can extend it.
  double a[3], b[3];
  ABC_SUPPORT_PLANE_ask_corner_points(static_cast<tag_t>(support_plane), a, b);
  const double reach = 100.0 * (dist(a, b) + dist(line, line + 3) + norm(line) + 1.0);
  double far[6];
  axpy(-reach, u, line, far);
  axpy(reach, u, line + 3, far + 3);
  const tag_t extended = LINE__create(CONTEXT_ask_work_part(), -1, far);
  temps.Add(extended);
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
    Result r = Attempt(extended, object, help[end], static_cast<tag_t>(support_plane), true);
    status[end] = r.status;
    if (r.status == 1) {
      copy(r.point, out + 3 * end);
      help[end][0] = r.onObject[0];
      help[end][1] = r.onObject[1];
      double v[3];
      sub(r.point, line, v);
      const double s = norm(v);
      values[end] = dot(v, u) > 0.0 ? s : -s;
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
                                    const double matrix[9], tag_t support_plane, bool from_centre, int method,
                                    bool reversed, const double values[2], const double point[3], bool is_end) {
  double C[3];
  copy(arc + 2, C);
  ABC_xform_point(matrix, C);
  double plane[6], m[9];
  ABC_SUPPORT_PLANE_ask_point(support_plane, plane);
  ABC_SUPPORT_PLANE_ask_matrix(support_plane, m);
  copy(m + 6, plane + 3);
  auto pointOf = [&](const CURVE_ABC_constraint_s* c, double R[3]) {
    if (c->type == ABC_CONSTR_POINT) {
      if (!c->object || ES_ask_coordinates_of_point(c->object, R) != 0) copy(c->location, R);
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
  sub(R, C, a);
  sub(point, C, b);
  VEC3_unitize(a, 1e-10, nullptr, ua);
  VEC3_unitize(b, 1e-10, nullptr, ub);
  double angle = VEC3_angle_between(ua, ub, matrix + 6) * 180.0 / M_PI;
  if (reversed) angle = 360.0 - angle;
  if (is_end && angle > values[1]) return angle - 360.0;
  return angle;
}

int ABC_extend_arc_by_limiting_entity(int count, CURVE_ABC_constraint_s* constraints[], double arc[6],
                                      double matrix[9], unsigned support_plane, bool from_centre, int method,
                                      bool reversed, double values[2], double help[2][2], unsigned tags[2],
                                      int status[2], bool use_help_start, bool use_help_end, bool* has_point_start,
                                      Vorn::Math::Point3* point_start, bool* has_point_end,
                                      Vorn::Math::Point3* point_end, unsigned arc_tag) {
  (void)arc_tag;
  Temporaries temps;
  status[0] = status[1] = 0;
  double C[3];
  copy(arc + 2, C);
  ABC_xform_point(matrix, C);
  // The full circle of the arc, to meet limits beyond its ends.
  double columns[9];
  transpose(matrix, columns);
  tag_t m = 0;
  if (ES_create_matrix_in_part(CONTEXT_ask_work_part(), columns, &m) != 0) return kNoStart;
  temps.Add(m);
  const double circle[6] = {0.0, kTwoPi, arc[2], arc[3], arc[4], arc[5]};
  tag_t full = 0;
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
      INT_object_object(full, object, TOLER_ask_distance_tol(), &n, &infos);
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
          chosen = dist(pts[0]->point, stored) + 1e-10 < dist(pts[1]->point, stored) ? pts[0] : pts[1];
          keepValue = true;
        } else if (useHelp[end]) {
          chosen = std::fabs(pts[1]->first[0] - help[end][0]) < std::fabs(pts[0]->first[0] - help[end][0]) ? pts[1]
                                                                                                           : pts[0];
        } else {
          // The one reached first from the arc's start in its running direction.
          double q[3], dq[3];
          const double startAngle = reversed ? arc[1] : arc[0];
          for (int i = 0; i < 3; ++i)
            q[i] = C[i] + arc[5] * (std::cos(startAngle) * matrix[i] + std::sin(startAngle) * matrix[3 + i]);
          sub(q, C, dq);
          double n[3];
          copy(matrix + 6, n);
          if (!reversed) n[0] = -n[0], n[1] = -n[1], n[2] = -n[2];
          double best = 1e300;
          for (const INT_info_s* p : pts) {
            double dp[3];
            sub(p->point, C, dp);
            const double a = VEC3_angle_between(dp, dq, n);
            if (a < best - 1e-12) best = a, chosen = p;
          }
        }
      } else if (pts.size() > 2) {
        INT_free_info(infos, n);
        continue;
      }
      if (!keepValue)
        values[end] = ABC_arc_angle_to_limit_point(count, constraints, arc, matrix, support_plane, from_centre, method,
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
    Result r = Attempt(full, object, help[end], support_plane, true);
    status[end] = r.status;
    if (r.status == 1) {
      values[end] = ABC_arc_angle_to_limit_point(count, constraints, arc, matrix, support_plane, from_centre, method,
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
  ABC_extend_arc_by_angle(arc, values, codes, reversed);
  return error;
}
