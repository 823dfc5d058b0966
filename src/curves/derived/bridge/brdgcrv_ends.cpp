// End conditions of a bridge build: the position and derivatives of each
// end from its point, curve or face, the free-end tangents and the old
// end evaluation of records below version 50.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "curves/derived/bridge/brdgcrv_internal.h"
#include "document/es.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bridge_surface.h"
#include "reckon/entity.h"
#include "reckon/foot_search.h"
#include "shapes/dirr.h"
#include "surfaces/styled/blend/stybld_end_data.h"

namespace brdgcrv {

using namespace Vorn::Math;

// Turns the end references of a bridge record into numbers: position, derivatives, senses, options
// and order. prepare_end_conditions finds both positions first, because a face end is turned by
// where the other end lies, then evaluates each end by its kind and last gives the free ends a
// tangent. eval_old_ends is the shorter way for records whose ends are both curves. End curves and
// surfaces are loaded on first use and kept in the bridge record for later steps, while the shape
// curve belongs to Ends and is released with it.
Ends::~Ends() { evcrvf(shape_curve); }

namespace {

// The end curve of a curve end, loaded into the record when the caller
// left it empty: the symmetry line for the symmetric kinds.
OZ_CURVE_struct_s* end_curve_of(BRDGCRV_s* rec, int end, int kind) {
  // A curve already in the record wins whatever the kind, so a changed end object needs this field
  // cleared first.
  if (rec->end_curve[end]) return rec->end_curve[end];
  if (kind == kSymPlane || kind == kSymAxis) {
    int sym_kind = 0, fail = 0;
    rec->end_curve[end] = BRDGCRV_cnvt_sym_obj(rec->symmetry_object, &sym_kind, &fail);
  } else {
    rec->end_curve[end] = load_curve(prototype_entity(rec->end_object[end]), rec->version > 0 ? rec->version : 1);
  }
  return rec->end_curve[end];
}

SURF* end_surface_of(BRDGCRV_s* rec, int end) {
  if (!rec->end_surface[end]) rec->end_surface[end] = load_surface(prototype_entity(rec->end_object[end]), rec->version);
  return rec->end_surface[end];
}

// The parameter of end i on its curve (step 1 of the curve end).
double curve_end_param(const BRDGCRV_s* rec, int end, const OZ_CURVE_struct_s* curve) {
  double t = map_param(curve, rec->curve_param[end]);
  const OZ_CURVE_struct_s* full = rec->full_curve[end];
  // From version 64 a full curve, when given, decides where the stored parameter lies. If the two
  // curves differ in type or map the value more than 1e-10 apart, the point on the full curve is
  // projected onto the end curve. If either call fails, the directly mapped value stands.
  if (rec->version >= 64 && full) {
    const double tf = map_param(full, rec->curve_param[end]);
    if (full->type != curve->type || std::fabs(tf - t) > 1e-10) {
      double p[3], result[7];
      if (evcrve(full, 0, tf, p) == 0 && em015c(curve, p, result) == 0) t = result[0];
    }
  }
  return t;
}

// Surface data of the direction section: point, first, second and third
// partial derivatives (30 doubles) and the unit normal.
void surface_data(SURF* surface, double u, double v, int order, double data[30], double normal[3]) {
  // Doubles 0-2 hold the point, 3-8 the first, 9-17 the second and 18-29 the third partials.
  // Partials that the evaluation does not write read as zero.
  std::memset(data, 0, 30 * sizeof(double));
  BRDGCRV_evaluate_surf(surface, u, v, order, data, normal, data + 3, data + 9, data + 18);
}

// Scales the stored fractions into the surface's box: with u from 2 to 6, a stored 0.25 gives 2 +
// 4 * 0.25 = 3. Without a box it returns 1 and leaves u and v alone.
int face_box_point(BRDGCRV_s* rec, int end, SURF* surface, double* u, double* v) {
  double box[4] = {0, 1, 0, 1};
  if (!surface_box(surface, box)) return 1;
  *u = box[0] + (box[1] - box[0]) * rec->face_uv[end][0];
  *v = box[2] + (box[3] - box[2]) * rec->face_uv[end][1];
  return 0;
}

int end_position(BRDGCRV_s* rec, int end, double p[3]) {
  const int kind = BRDGCRV_get_object_type(end, rec);
  switch (kind) {
    case kPoint:
      return ES_ask_coordinates_of_point(prototype_entity(rec->end_object[end]), p);
    case kCurve:
    case kSymPlane:
    case kSymAxis: {
      const OZ_CURVE_struct_s* c = end_curve_of(rec, end, kind);
      return c ? evcrve(c, 0, curve_end_param(rec, end, c), p) : 1;
    }
    case kFace: {
      SURF* s = end_surface_of(rec, end);
      double u = 0, v = 0;
      if (!s || face_box_point(rec, end, s, &u, &v) != 0) return 1;
      BRDGCRV_evaluate_surf(s, u, v, 0, p, nullptr, nullptr, nullptr, nullptr);
      return 0;
    }
    default:
      return 1;
  }
}

// Unit Su (option 1) or Sv (option 2) of the face end, turned toward the
// way from the other end.
bool iso_end_direction(SURF* surface, double u, double v, int option, const double here[3], const double other[3],
                       double out[3]) {
  double point[3], normal[3], d1[6];
  BRDGCRV_evaluate_surf(surface, u, v, 1, point, normal, d1, nullptr, nullptr);
  double w[3];
  difference(here, other, w);
  // Without its normal part the way lies in the tangent plane, where Su and Sv lie too.
  add_scaled(w, -dot(w, normal), normal, w);
  unit(w, 1e-10, w);
  if (!unit(option == 1 ? d1 : d1 + 3, 1e-10, out)) return false;
  if (dot(out, w) < 0) scale(out, -1.0, out);
  return true;
}

// The face end (end data up to order c).
int eval_face_end(BRDGCRV_s* rec, int end, int c, const double other[3], double* out) {
  SURF* s = end_surface_of(rec, end);
  double u = 0, v = 0;
  if (!s || face_box_point(rec, end, s, &u, &v) != 0) return 1;
  double data[30], normal[3];
  surface_data(s, u, v, std::max(c, 1), data, normal);
  copy(data, out);
  // Order 0 means that neither end asks for more than position; the tangent then comes from the
  // free-end step.
  if (c == 0) return 0;
  double dir[3];
  const int option = rec->end_dir_option[end];
  if (option == 1 || option == 2) {
    if (!iso_end_direction(s, u, v, option, data, other, dir)) return 1;
  } else {
    double su[3] = {0, 0, 0}, sv[3] = {0, 0, 0};
    unit(data + 3, 1e-10, su);
    unit(data + 6, 1e-10, sv);
    // Degrees, counted from unit Su towards unit Sv: 0 gives Su and 90 gives Sv.
    const double a = rec->angle[end] * M_PI / 180.0;
    scale(su, std::cos(a), dir);
    add_scaled(dir, std::sin(a), sv, dir);
  }
  return STYBLD_surf_direction_derivs(data, dir, normal, std::min(c, 3), out) == 0 ? 0 : 1;
}

// The curve end (end data up to order c).
int eval_curve_end(BRDGCRV_s* rec, int end, int kind, int c, double* out) {
  const OZ_CURVE_struct_s* curve = end_curve_of(rec, end, kind);
  if (!curve) return 1;
  const double t = curve_end_param(rec, end, curve);
  const int order = std::min(c, 3);
  if (rec->end_dir_option[end] && c != 0 && rec->perp_surface[end] && rec->perp_face[end]) {
    double d[6], foot[11];
    if (evcrve(curve, 1, t, d) != 0) return 1;
    if (BRDGCRV_project_points_to_surface(prototype_entity(rec->perp_face[end]), d, foot) != 1) return 1;
    double data[30], normal[3], dir[3];
    surface_data(rec->perp_surface[end], foot[0], foot[1], std::max(order, 1), data, normal);
    // Normal cross curve tangent lies in the face's tangent plane and square to the curve, so the
    // bridge leaves across the curve.
    cross(normal, d + 3, dir);
    // The section is taken at the curve's point, on the face beside it.
    if (STYBLD_surf_direction_derivs(data, dir, normal, order, out) != 0) return 1;
    // The derivatives start from the projected foot; putting the curve's point back keeps the end
    // on the curve when the face lies slightly off it.
    copy(d, out);
    return 0;
  }
  return evcrve(curve, order, t, out);
}

// The tangent of a free end from the previous result: the innermost pole
// that the opposite end fixes.
bool free_end_tangent(const BRDGCRV_s* rec, int end, const double start[3], const double finish[3], double out[3]) {
  int error = 0;
  BCURVE_DATA* data = em0960(rec->result_curve, 1, &error);
  if (!data) return false;
  const int n = data->num_poles;
  auto pole = [&](int i, double p[3]) {
    // A short curve may not have the asked pole: with 4 poles, index 5 reads pole 3.
    i = std::clamp(i, 0, n - 1);
    const double* h = data->poles + 4 * i;
    const double w = h[3] != 0.0 ? h[3] : 1.0;
    for (int k = 0; k < 3; ++k) p[k] = h[k] / w;
  };
  double p[3];
  // Both differences run from start to finish, so the tangent follows the bridge at either end.
  if (end == 0) {
    pole(rec->end_continuity[1] + 1, p);
    difference(p, start, out);
  } else {
    pole(n - 1 - rec->end_continuity[0] - 1, p);
    difference(finish, p, out);
  }
  ev0952(data);
  return length(out) > 1e-10;
}

}  // namespace

// Returns 0, or 1 when an end that is present cannot be evaluated. Both ends are evaluated to one
// common order, the larger continuity, or 2 with a shape curve.
int prepare_end_conditions(BRDGCRV_s* rec, Ends* ends) {
  const int c0 = rec->end_continuity[0], c1 = rec->end_continuity[1];
  const int c = std::max(c0, c1);
  if (c <= 1) {
    ends->kind_flag = 0;
    ends->options[0] = -2;
  } else {
    ends->kind_flag = c - 1;
    ends->options[0] = c;
  }
  auto low = [](int e) { return e == 1 || e == 2; };
  // Continuities 3 and 1 give 3, and 2 and 1 give 2; 3 and 0 give 0, because a free end does not
  // count as a lower one.
  ends->mixed = (c == 3 && (low(c0) || low(c1))) ? 3 : (c == 2 && (c0 == 1 || c1 == 1)) ? 2 : 0;
  ends->options[1] = 1;
  ends->shape[0] = rec->shape_value[0];
  ends->shape[1] = rec->shape_value[1];
  ends->order = c;
  if (rec->shape_curve_tag) {
    evcrvf(ends->shape_curve);
    ends->shape_curve = evcrvu_p(prototype_entity(rec->shape_curve_tag));
    ends->shape_method = 1;
    ends->kind_flag = 0;
    ends->order = 2;
  }
  double pos[2][3] = {};
  // An absent end may fail here and keeps the position 0, 0, 0; another failure stops the build.
  for (int end = 0; end < 2; ++end)
    if (end_position(rec, end, pos[end]) != 0 && BRDGCRV_get_object_type(end, rec) != kNone) return 1;
  ends->senses[0] = rec->reverse[0] < 0 ? -1 : 1;
  ends->senses[1] = rec->reverse[1] < 0 ? -1 : 1;
  bool free_end[2] = {false, false};
  for (int end = 0; end < 2; ++end) {
    double* data = ends->data[end];
    const int kind = BRDGCRV_get_object_type(end, rec);
    switch (kind) {
      case kPoint:
        copy(pos[end], data);
        if (rec->end_continuity[end] != 0 && rec->point_dir[end]) {
          if (DIRR_ask_direction(rec->point_dir[end], data + 3) != 0) return 1;
        } else {
          ends->no_tangent = 1;
          free_end[end] = true;
        }
        break;
      case kCurve:
      case kSymPlane:
      case kSymAxis:
        if (eval_curve_end(rec, end, kind, ends->order, data) != 0) return 1;
        break;
      case kFace:
        if (eval_face_end(rec, end, ends->order, pos[1 - end], data) != 0) return 1;
        break;
      default:
        break;
    }
    // Continuity 0 frees curve and face ends as well, so the first derivative evaluated above is
    // replaced below.
    if (rec->end_continuity[end] == 0) free_end[end] = true;
  }
  if (ends->shape_curve) return 0;
  for (int end = 0; end < 2; ++end) {
    if (!free_end[end]) continue;
    double* tangent = ends->data[end] + 3;
    // Without an earlier result, or when its pole falls on the end itself, the chord from end 0 to
    // end 1 serves as tangent.
    if (!rec->result_curve || !free_end_tangent(rec, end, pos[0], pos[1], tangent)) {
      ends->no_tangent = 1;
      difference(pos[1], pos[0], tangent);
    }
    // The tangent already runs along the bridge, so a stored reversal must not turn it round.
    ends->senses[end] = 1;
  }
  return 0;
}

int eval_old_ends(BRDGCRV_s* rec, Ends* ends) {
  // A stiffness method of 2 gives option 3; the simple types overwrite this with -2.
  ends->options[0] = rec->stiffness_method > 0 ? rec->stiffness_method + 1 : 0;
  ends->options[1] = 1;
  ends->shape[0] = rec->shape_value[0];
  ends->shape[1] = rec->shape_value[1];
  const int type = rec->method_type;
  const bool simple = type == 0 || type == 1 || type == 4 || type == 5;
  if (simple) {
    ends->order = 2;
    ends->kind_flag = 0;
    ends->options[0] = -2;
    if (rec->shape_curve_tag) {
      ends->shape_method = 1;
      evcrvf(ends->shape_curve);
      ends->shape_curve = load_curve(prototype_entity(rec->shape_curve_tag), rec->version);
    }
  } else {
    ends->kind_flag = 1;
    ends->order = ends->shape_method != 0 ? 3 : 2;
  }
  for (int end = 0; end < 2; ++end) {
    const OZ_CURVE_struct_s* curve = end_curve_of(rec, end, kCurve);
    if (!curve) return 1;
    if (evcrve(curve, ends->order, map_param(curve, rec->curve_param[end]), ends->data[end]) != 0) return 1;
    // The simple types keep position and tangent: doubles 6 to 11, the second and third
    // derivatives, are cleared after the evaluation.
    if (simple) std::fill(ends->data[end] + 6, ends->data[end] + 12, 0.0);
  }
  ends->senses[0] = rec->reverse[0] < 0 ? -1 : 1;
  ends->senses[1] = rec->reverse[1] < 0 ? -1 : 1;
  return 0;
}

}  // namespace brdgcrv
