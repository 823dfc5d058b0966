// Line through a point normal to an entity, and points at parameters of
// entities.

#include <cmath>
#include <memory>
#include <vector>

#include "curves/abc/abc_geom.h"
#include "curves/abc/abc_solve_internal.h"
#include "curves/abc/abc_temporaries.h"
#include "docshape/intersect.h"
#include "document/es.h"
#include "document/part.h"
#include "document/update.h"
#include "featureapp/support_plane.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/foot_search.h"
#include "reckon/surface.h"
#include "shapes/curve_entities.h"
#include "shapes/daxis.h"

using namespace abc_geom;
using abc_temps::Temporaries;

namespace {

// Result of ABC_calculate_normal when the point already lies on the object. The evaluator below
// accepts it beside 0, and then takes line[0..2] instead of line[3..5] as the point on the object.
constexpr int kOnObject = 670368;

// Edges carry the solid type as well, so the type alone does not tell a face.
bool IsFace(tag_t t) { return RM_ask_entity_type(t) == RM_type_solid && ES_solid_is_a_face(t); }

// The closest point of a face's surface to p and its parameters.
bool FaceFoot(tag_t face, const double p[3], double uv[2], double foot[3]) {
  int status = 0;
  double du[3], dv[3];
  return em700p(face, p, &status, uv, du, dv, foot) == 0;
}

struct SurfFree {
  void operator()(SURF* s) const { evsrff(s); }
};

// The foot of p on the face's surface that the parameters uv lead to. A
// failure raised on the way ends the search unreported; a user abort, the
// severe codes and internal errors go on.
bool SeededFaceFoot(tag_t face, const double p[3], double uv[2], double foot[3]) {
  bool found = false;
  const int raised = Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] {
    const std::unique_ptr<SURF, SurfFree> s(evsrfu_01(face));
    int status = -1;
    // The null test comes first because em0158 needs a surface record. Status starts at -1, so a
    // call that leaves it untouched does not count as a find.
    found = s && em0158(s.get(), p, uv, foot, nullptr, nullptr, &status) == 0 && status == 1;
  }, {.reports = Vorn::Error::reports_none});
  return raised == 0 && found;
}

// Distance from p to the face itself, its boundary included; false when the
// kernel finds no nearest point. Raised errors end as SeededFaceFoot's do.
bool DistanceToFace(tag_t face, const double p[3], double* distance) {
  bool found = false;
  const int raised = Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] {
    // The kernel works in its own length unit: p is scaled by pxsfac[0] going in and the answer by
    // pxsfac[1] coming out, so the distance is in the units of p. With factors 0.001 and 1000, a
    // coordinate of 250 goes in as 0.25.
    const double k[3] = {p[0] * pxsfac[0], p[1] * pxsfac[0], p[2] * pxsfac[0]};
    double q[3], uv[2];
    int status = 0;
    if (KI_clptfa(static_cast<int>(ES_solid_ask_kernvex_tag(face)), k, 0, nullptr, nullptr, q, uv, &status) != 0)
      return;
    for (double& c : q) c *= pxsfac[1];
    *distance = dist(p, q);
    found = true;
  }, {.reports = Vorn::Error::reports_none});
  return raised == 0 && found;
}

}  // namespace

// Converts in either direction: with to_parameter set, point is read and parameter written,
// otherwise the reverse. A face uses two parameters, a curve or datum axis one, so a caller that
// may pass a face must give room for two. Returns 0, or -1 on failure.
int ABC_point_param(tag_t entity, bool to_parameter, double point[3], double* parameter) {
  const int type = RM_ask_entity_type(entity);
  if (type == RM_type_solid && ES_solid_is_a_face(entity)) {
    if (!ES_solid_ask_kernvex_tag(entity)) {
      if (to_parameter) parameter[0] = 0.0;
      else point[0] = point[1] = point[2] = 0.0;
      return 0;
    }
    if (to_parameter) {
      int status = 0;
      double du[3], dv[3], foot[3];
      // The foot is not compared with the point, so a point off the surface gets the parameters of
      // its foot.
      if (em700p(entity, point, &status, parameter, du, dv, foot) != 0 || status != 1) return -1;
      return 0;
    }
    SURF* s = evsrfu_01(entity);
    if (!s) return -1;
    EVM_surf_eval_data_s e{};
    const int code = evsrfe(s, parameter[0], parameter[1], 0, &e);
    // Released before the code is tested, so that both outcomes free the record.
    evsrff(s);
    if (code) return -1;
    copy(e.point, point);
    return 0;
  }
  // Neither array is written for a datum plane; its callers work with the point itself.
  if (type == RM_type_datum_plane) return 0;
  tag_t curve = entity;
  Temporaries temps;
  if (type == RM_type_datum_axis) {
    double ends[6];
    if (DAXIS_ask_end_points(entity, ends, ends + 3) != 0) return -1;
    // The curve evaluator gets a line between the axis ends, so the parameter of a datum axis is
    // that of this line.
    curve = LINE__create(CONTEXT_ask_work_part(), -1, ends);
    temps.Add(curve);
  }
  OZ_CURVE_struct_s* c = EVC_initialize(curve);
  if (!c) return -1;
  if (to_parameter) {
    double q[3];
    EVC_ask_closest_point(c, point, 1, parameter, q);
  } else {
    evcrve(c, 0, parameter[0], point);
  }
  EVC_free(c);
  return 0;
}

// On 0, line runs from the point to its foot on the object. Within the distance tolerance such a
// line would have no length, so it runs from the point along a normal for the given length and
// kOnObject is returned. -1 means no usable foot.
int ABC_calculate_normal(tag_t point, tag_t object, const double help[3], double length, bool in_plane,
                         const double plane_normal[3], double line[6], bool strict, int options) {
  Temporaries temps;
  double P[3];
  if (ES_ask_coordinates_of_point(point, P) != 0) return -1;
  tag_t target = object;
  const int type = RM_ask_entity_type(object);
  if (type == RM_type_datum_axis) {
    double ends[6];
    if (DAXIS_ask_end_points(object, ends, ends + 3) != 0) return -1;
    target = LINE__create(CONTEXT_ask_work_part(), -1, ends);
    temps.Add(target);
  }
  if (IsFace(target) && !ES_solid_ask_kernvex_tag(target)) return kOnObject;
  const double tol = TOLER_ask_distance_tol();
  double foot[3], n[3];
  if (type == RM_type_datum_plane) {
    double m[9], o[3];
    ABC_SUPPORT_PLANE_ask_matrix(target, m);
    ABC_SUPPORT_PLANE_ask_point(target, o);
    double d[3];
    sub(P, o, d);
    // Signed height of P above the plane, along the normal in the third row of m. With normal
    // (0,0,1), origin (0,0,2) and P (1,1,5), h is 3 and the foot is (1,1,2).
    const double h = dot(d, m + 6);
    axpy(-h, m + 6, P, foot);
    if (std::fabs(h) <= tol) {
      copy(m + 6, n);
      copy(P, line);
      axpy(length, n, P, line + 3);
      return kOnObject;
    }
  } else if (IsFace(target)) {
    double uv[2];
    if (!FaceFoot(target, P, uv, foot)) return -1;
    if (dist(P, foot) <= tol) {
      SURF* s = evsrfu_01(target);
      EVM_surf_eval_data_s e{};
      // Evaluated to first order, as the normal is wanted and not just the point.
      if (!s || evsrfe(s, uv[0], uv[1], 1, &e) != 0) {
        if (s) evsrff(s);
        return -1;
      }
      evsrff(s);
      copy(e.normal, n);
      copy(P, line);
      axpy(length, n, P, line + 3);
      return kOnObject;
    }
    // The foot the help point leads to. A help point off the face (one the
    // caller kept from elsewhere) leaves the closest point to lead.
    if (help) {
      double h[3], hv[2];
      // Worked on copies: ABC_point_param takes a writable point, and a failed conversion must
      // leave the closest point's uv as the seed.
      copy(help, h);
      if (ABC_point_param(target, true, h, hv) == 0) copy(hv, uv, 2);
    }
    if (!SeededFaceFoot(target, P, uv, foot)) return -1;
  } else {
    OZ_CURVE_struct_s* c = EVC_initialize(target);
    if (!c) return -1;
    double t = 0.0;
    const bool straight = EVC_ask_curve_type(c) == EVC_TYPE_LINE;
    double start[3], end[3], dir[3];
    if (straight && EVC_ask_line_data(c, start, end, dir) == 0) {
      // The foot on the infinite line.
      double d[3];
      sub(P, start, d);
      // The line's ends are ignored here. For a line from (0,0,0) to (10,0,0) and P (12,3,0) the
      // foot is (12,0,0); the closing check finds it 2 away from the line and rejects it.
      axpy(dot(d, dir), dir, start, foot);
    } else {
      EVC_ask_closest_point(c, P, 1, &t, foot);
    }
    if (dist(P, foot) <= tol) {
      double ev[6], tangent[3];
      // For a line t is still 0, which serves because its tangent is the same at every parameter.
      evcrve(c, 1, t, ev);
      VEC3_unitize(ev + 3, 1e-10, nullptr, tangent);
      // A line needs bit 0x80, another curve both 0x80 and 0x200. When strict is set and this is
      // false, the in-plane normal is passed over for the principal normal, even with in_plane
      // set.
      const bool curveInPlane = straight ? (options & 0x80) != 0 : (options & 0x200) != 0 && (options & 0x80) != 0;
      if (in_plane && !(strict && !curveInPlane)) {
        cross(tangent, plane_normal, n);
      } else {
        // The principal normal: the part of the second derivative across the tangent.
        double ev2[9];
        evcrve(c, 2, t, ev2);
        const double k = dot(ev2 + 6, tangent);
        // With tangent (1,0,0) and second derivative (2,3,0), k is 2 and n becomes (0,3,0). A line
        // or an inflection leaves nothing to unitize, so the normal within the plane stands in.
        for (int i = 0; i < 3; ++i) n[i] = ev2[6 + i] - k * tangent[i];
        if (!unit(n, 1e-12, n)) cross(tangent, plane_normal, n);
      }
      EVC_free(c);
      unit(n, 1e-12, n);
      copy(P, line);
      axpy(length, n, P, line + 3);
      return kOnObject;
    }
    if (!straight) {
      // The foot the help point leads to: a local search from the help
      // point's parameter (the help point lies on the object).
      double seed = t, q[3];
      if (help) EVC_ask_closest_point(c, help, 1, &seed, q);
      int status = 0;
      if (em015a(c, P, seed, &t, foot, nullptr, &status) != 0 || status != 1) {
        EVC_free(c);
        return -1;
      }
    }
    EVC_free(c);
  }
  // The foot must lie on the object.
  tag_t check = 0;
  ABC_ES_create_point_in_part_condemn(CONTEXT_ask_work_part(), foot, &check, true);
  temps.Add(check);
  // Half the distance tolerance, unless strict is set without bit 0x40. The checks below raise it
  // to at least 1e-9, so rounding does not reject a foot.
  const double limit = (!strict || (options & 0x40)) ? tol / 2.0 : EQ_ask_length_tolerance();
  if (IsFace(target)) {
    // The seeded search runs on the surface, which can extend past the face's boundary, so the
    // foot is measured against the bounded face. A datum plane gets no such check.
    double d = 0.0;
    if (!DistanceToFace(target, foot, &d) || d > std::fmax(limit, 1e-9)) return -1;
  } else if (type != RM_type_datum_plane) {
    OZ_CURVE_struct_s* c = EVC_initialize(target);
    double t = 0.0, q[3];
    const bool ok = c && EVC_ask_closest_point(c, foot, 1, &t, q) == 0 && dist(q, foot) <= std::fmax(limit, 1e-9);
    if (c) EVC_free(c);
    if (!ok) return -1;
  }
  copy(P, line);
  copy(foot, line + 3);
  return 0;
}

// The line is input as well as output: with keep_length its present length is reused. The normal
// constraint's help data is rewritten with the foot found, which makes it the seed of the next
// solve.
int ABC_evaluate_line_thru_pt_normal_to_ent(CURVE_ABC_constraint_s* constraints[2], bool in_plane,
                                            unsigned support_plane, double line[6], bool keep_length, int options,
                                            bool ui_only) {
  Temporaries temps;
  double plane[6], m[9];
  ABC_SUPPORT_PLANE_ask_point(support_plane, plane);
  ABC_SUPPORT_PLANE_ask_matrix(support_plane, m);
  copy(m + 6, plane + 3);
  CURVE_ABC_constraint_s *pc = nullptr, *nc = nullptr;
  // The two may come in either order; two of the same type leave the other pointer null and fail
  // below.
  for (int i = 0; i < 2; ++i) {
    if (constraints[i]->type == ABC_CONSTR_POINT) pc = constraints[i];
    if (constraints[i]->type == ABC_CONSTR_NORMAL) nc = constraints[i];
  }
  if (!pc || !nc) return -1;
  tag_t point = pc->object;
  if (pc->project) {
    const tag_t copyTag = ABC_project_entity_on_supp_plane(point, RM_type_point, plane, ui_only);
    if (copyTag) point = copyTag;
    temps.Add(copyTag);
  }
  tag_t object = nc->object;
  const int type = RM_ask_entity_type(object);
  const bool flat = type == RM_type_datum_plane || IsFace(object);
  if (nc->project) {
    if (flat) {
      if (IsFace(object) && !ES_solid_ask_kernvex_tag(object)) return ABC_ERR_no_centre;
      int n = 0;
      INT_info_s* infos = nullptr;
      INT_object_object(support_plane, object, TOLER_ask_distance_tol(), &n, &infos);
      tag_t curve = 0;
      for (int i = 0; i < n && !curve; ++i)
        if (infos[i].kind == 2) curve = infos[i].entity;
      // All intersection entities go to temps, the chosen curve too, so it stays usable until this
      // function is done with it.
      for (int i = 0; i < n; ++i) temps.Add(infos[i].entity);
      INT_free_info(infos, n);
      if (!curve) return ABC_ERR_no_centre;
      object = curve;
    } else if (const tag_t projected = ABC_project_entity_on_supp_plane(object, type, plane, ui_only)) {
      object = projected;
      temps.Add(projected);
    }
  }
  // Asked again, because projection may have replaced a datum plane by its intersection curve.
  const bool datumPlane = RM_ask_entity_type(object) == RM_type_datum_plane;
  // A foot kept by an earlier solve leads the search; without one the
  // nearest foot is taken.
  const bool kept = nc->help_type == 2;
  nc->help_type = 2;
  double help[3];
  if (datumPlane) {
    // For a datum plane help_data[3..5] holds a point; otherwise [3] and [4] hold parameters,
    // written in that form at the end of this function.
    copy(nc->help_data + 3, help);
  } else {
    double t[2] = {nc->help_data[3], nc->help_data[4]};
    if (ABC_point_param(object, false, help, t) != 0) copy(nc->help_data + 3, help);
  }
  double length = 0.0;
  if (keep_length) {
    // Taken before ABC_calculate_normal overwrites the line.
    length = dist(line, line + 3);
  } else {
    double a[3], b[3];
    ABC_SUPPORT_PLANE_ask_corner_points(support_plane, a, b);
    length = dist(a, b);
    // The negated test catches a NaN as well as a zero diagonal.
    if (!(length > 1e-10)) length = 1.0;
  }
  int r = ABC_calculate_normal(point, object, kept || datumPlane ? help : nullptr, length, in_plane, plane + 3, line,
                               keep_length, options);
  if (r != 0 && r != kOnObject) return r;
  const bool found = r == 0;
  double onObject[3];
  copy(found ? line + 3 : line, onObject);
  r = 0;
  if (datumPlane) {
    copy(onObject, nc->help_data + 3);
  } else {
    double t[2] = {0.0, 0.0};
    // From here r is the outcome of the conversion, so callers do not see kOnObject.
    r = ABC_point_param(object, true, onObject, t);
    nc->help_data[3] = t[0];
    nc->help_data[4] = t[1];
  }
  // The line was built from the point to the foot. When the normal constraint holds the start
  // slot, the ends are swapped so that the foot comes first.
  if (found && nc->slot == 0) {
    double s[3];
    copy(line, s);
    copy(line + 3, line);
    copy(s, line + 3);
  }
  return r;
}

// Takes the first two constraints of the list. A point constraint without an object gets a
// temporary point for the solve.
int ABC_evaluate_line_thru_pt_normal_to_ent(CURVE_ABC_create_data_s* r, double line[6]) {
  CURVE_ABC_constraint_s* two[2] = {nullptr, nullptr};
  int n = 0;
  for (LL_ptr_element_t* e = r->constraints ? r->constraints->head : nullptr; e && n < 2; e = e->next)
    two[n++] = static_cast<CURVE_ABC_constraint_s*>(e->value);
  if (n < 2) return -1;
  std::vector<CURVE_ABC_constraint_s*> given;
  for (CURVE_ABC_constraint_s* c : two)
    if (c->type == ABC_CONSTR_POINT && !c->object) {
      ABC_ES_create_point_in_part_condemn(r->work_part, c->location, &c->object, r->condemned_copies);
      given.push_back(c);
    }
  const int result =
      ABC_evaluate_line_thru_pt_normal_to_ent(two, r->project_all, r->support_plane, line, false, 0, r->condemned_copies);
  for (CURVE_ABC_constraint_s* c : given) {
    UPDATE_log_entity_to_delete(c->object);
    // Cleared again so that the constraint remains one given by its location and keeps no tag of a
    // deleted point.
    c->object = 0;
  }
  return result;
}
