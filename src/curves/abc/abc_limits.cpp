// Limits of associative lines and arcs by value, and the curves through
// their constraints before any limit.

#include <cmath>

#include "curves/abc/abc_curves.h"
#include "curves/abc/abc_solve_internal.h"
#include "curves/projected/cproj.h"
#include "document/es.h"
#include "numerics/layouts.h"
#include "numerics/mtx3.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "shapes/arcui.h"
#include "shapes/daxis.h"
#include "shapes/dirr.h"

namespace vm = Vorn::Math;

namespace {

// Gives the object's counterpart in the map. With no map, with object 0 or with no entry in the
// map, the object itself comes back.
tag_t MappedObject(Vorn::OM_tag_map* map, tag_t object) {
  tag_t m = map && object ? OM_lookup_in_tag_map(map, object) : 0;
  return m ? m : object;
}

// A direction counts as a line from the origin along it.
bool LineOf(tag_t object, double ends[6]) {
  if (RM_ask_entity_type(object) == RM_type_direction) {
    ends[0] = ends[1] = ends[2] = 0.0;
    return DIRR_ask_direction(object, ends + 3) == 0;
  }
  if (ES_ask_coordinates_of_line(object, ends) == 0) return true;
  return DAXIS_ask_end_points(object, ends, ends + 3) == 0;
}

// Projects p in place along the frame's normal onto the plane through the frame's origin; without
// project, p stays as it is.
void Onto(const vm::Frame& frame, bool project, double p[3]) {
  if (!project) return;
  double plane[6];
  vm::copy(frame.origin, plane);
  vm::copy(frame.z(), plane + 3);
  int status = 0;
  CPROJ_point_vec_plane(p, plane, frame.z(), 1, p, &status);
}

// Slot 0 is the line's start; every other slot writes the end.
void Place(double line[6], int slot, const double p[3]) { vm::copy(p, slot == 0 ? line : line + 3); }

}  // namespace

extern "C" {

// Code 0 measures the value from the old start, 1 from the old end, both along the direction start
// to end; -1 keeps the old point. For a line from x = 0 to x = 10, values {-2, 3} with codes {0,
// 1} give x = -2 and x = 13. Code -2 leaves a point already written to out by the caller.
int ABC_extend_line_by_dist(const double line[6], const double values[2], const int codes[2], double out[6]) {
  double u[3], d[3];
  vm::difference(line + 3, line, d);
  VEC3_unitize(d, 1e-10, nullptr, u);
  // Copies of both ends, so that out may be the same array as line: the second placement still
  // needs the old start after the first has written it.
  const double s[3] = {line[0], line[1], line[2]}, e[3] = {line[3], line[4], line[5]};
  auto place = [&](int code, double v, const double* keep, double* r) {
    switch (code) {
      case 0: vm::add_scaled(s, v, u, r); break;
      case 1: vm::add_scaled(e, v, u, r); break;
      case -1: vm::copy(keep, r); break;
      default: break;  // -2: untouched
    }
  };
  place(codes[0], values[0], s, out);
  place(codes[1], values[1], e, out + 3);
  return 0;
}

// Angles are radians, values degrees. Both values count from the old start in the running
// direction, which for a reversed arc is the end angle, going down. Angles of 0 and 90 degrees
// with values {30, 120} and codes {0, 0} become 30 and 120, or, reversed, 330 and 420.
int ABC_extend_arc_by_angle(double angles[2], const double values[2], const int codes[2], bool reversed) {
  // Unless one code is 0 the angles come back untouched, not even normalised.
  if (codes[0] != 0 && codes[1] != 0) return 0;
  const double s0 = angles[0], e0 = angles[1];
  double start = s0, end = e0;
  auto normalise = [](double a) {
    while (a < 0.0) a += 2.0 * M_PI;
    while (a > 2.0 * M_PI) a -= 2.0 * M_PI;
    return a;
  };
  const double a = values[0] * M_PI / 180.0, b = values[1] * M_PI / 180.0;
  if (!reversed) {
    if (codes[0] != -1) start = normalise(s0 + a);
    if (codes[1] != -1) end = s0 + b;
  } else {
    if (codes[1] != -1) start = normalise(e0 - b);
    if (codes[0] != -1) end = e0 - a;
  }
  while (end <= start + 1e-10) end += 2.0 * M_PI;
  while (end > start + 2.0 * M_PI + 1e-10) end -= 2.0 * M_PI;
  // The end now lies above the start by at most one turn, so limits that coincide give a full
  // circle.
  angles[0] = start;
  angles[1] = end;
  return 0;
}

// Constraints are taken in array order, and line is input as well as output. The parallel and
// angle cases set the end from the start held at that moment, so the start must be in place before
// them. A constraint that can't be evaluated leaves its end as it was.
int ABC_get_unextended_line(int count, CURVE_ABC_constraint_s* constraints[], Vorn::OM_tag_map* map,
                            const double frame[12], double line[6]) {
  const vm::Frame plane = vm::Frame::of(frame);
  for (int i = 0; i < count; ++i) {
    const CURVE_ABC_constraint_s* c = constraints[i];
    const tag_t object = MappedObject(map, c->object);
    const int type = object ? RM_ask_entity_type(object) : -1;
    if (c->type == ABC_CONSTR_POINT && (type == RM_type_point || object == 0)) {
      double p[3];
      if (object == 0 || ES_ask_coordinates_of_point(object, p) != 0) vm::copy(c->location, p);
      Onto(plane, c->project, p);
      Place(line, c->slot, p);
    } else if (c->type >= ABC_CONSTR_PARALLEL_X && c->type <= ABC_CONSTR_PARALLEL_Z) {
      double ends[6], d[3], u[3];
      if (!LineOf(object, ends)) continue;
      vm::difference(ends + 3, ends, d);
      VEC3_unitize(d, EQ_ask_length_tolerance(), nullptr, u);
      // A length of 1 is enough to carry the direction; the limits set the real length later.
      vm::sum(line, u, line + 3);
    } else if (c->type == ABC_CONSTR_ANGLE) {
      double ends[6], d[3], u[3], l[6];
      if (!LineOf(object, ends)) continue;
      // Both reference ends go into the plane first, so the angle is measured within it.
      Onto(plane, true, ends);
      Onto(plane, true, ends + 3);
      vm::difference(ends + 3, ends, d);
      VEC3_unitize(d, EQ_ask_length_tolerance(), nullptr, u);
      ABC_eval_line_thro_pt_angle_to_vec(line, u, false, plane.z(), c->value * M_PI / 180.0, l);
      vm::difference(l + 3, l, d);
      VEC3_unitize(d, EQ_ask_length_tolerance(), nullptr, u);
      vm::sum(line, u, line + 3);
    } else if (c->type == ABC_CONSTR_NORMAL && type != RM_type_datum_plane) {
      // The foot kept as the object's parameters in the second help point.
      double p[3], parameters[2] = {c->help_data[3], c->help_data[4]};
      // The array is a copy, so the call can't change the constraint's stored help data.
      if (ABC_point_param(object, false, p, parameters) != 0) continue;
      Onto(plane, c->project, p);
      Place(line, c->slot, p);
    } else if (c->help_type != 0 && (c->type == ABC_CONSTR_TANGENT || c->type == ABC_CONSTR_NORMAL)) {
      double p[3];
      if (ABC_get_help_data_from_constraint(c, p) != 0) continue;
      Onto(plane, c->project, p);
      Place(line, c->slot, p);
    }
  }
  return 0;
}

// Finds a help point H on the side of the chord pq where the arc is to run, then has the arc built
// through p and q with the radius kept from arc. The early returns of 1 leave arc and matrix
// unchanged.
int ABC_get_unextended_arc(double arc[6], double matrix[9], const double p[3], const double q[3], bool reversed,
                           const double plane[6], bool check_perpendicular) {
  const double r = arc[5];
  const double d = vm::distance(p, q);
  const double tol = TOLER_ask_distance_tol();
  // A chord longer than the diameter fits no circle of this radius, and coincident points give no
  // chord direction.
  if (d > 2.0 * r || d < tol) return 1;
  const double* S = reversed ? q : p;
  // The entity convention: the frame rows are the transpose.
  const vm::Orientation rows = vm::Orientation::of(matrix).transposed();
  const double* n = rows.z();
  double C[3];
  rows.apply_transpose(arc + 2, C);
  int status = 0;
  CPROJ_point_vec_plane(C, plane, n, 1, C, &status);
  double M[3], w[3], s[3], t[3];
  for (int i = 0; i < 3; ++i) M[i] = (p[i] + q[i]) / 2.0;
  vm::difference(M, C, t);
  VEC3_unitize(t, tol, nullptr, w);
  vm::difference(S, M, t);
  VEC3_unitize(t, tol, nullptr, s);
  // The line from a circle's centre to the middle of a chord is perpendicular to that chord; a
  // centre that fails this doesn't belong to p and q.
  if (check_perpendicular && !VEC3_is_perpendicular(s, w, tol)) return 1;
  double H[3];
  // In a half circle the centre is the chord's middle and w has no direction, so H comes from the
  // chord and the normal. With s along X and n along Z, k is -Y and H lies r along +Y.
  if (vm::distance2(C, M) <= tol * tol) {
    double k[3];
    vm::cross(s, n, k);
    vm::add_scaled(M, -r, k, H);
  } else {
    vm::Orientation rotation;
    double sr[3];
    MTX3_rot_about_axis(M_PI / 2.0, n, rotation.m);
    rotation.apply(s, sr);
    VEC3_unitize(sr, 0.0, nullptr, sr);
    bool differs = false;
    for (int i = 0; i < 3; ++i) differs = differs || std::fabs(sr[i] - w[i]) > tol;
    // Comparing the turned chord direction with w tells which side of the chord the arc takes. For
    // radius 5 and chord 8 the chord's middle is 3 from the centre; H is then 2 from the centre on
    // the far side when they differ, or 4 along w, just beyond the chord, when they agree.
    if (differs) {
      vm::add_scaled(C, -r, w, H);
      vm::add_scaled(H, std::sqrt(r * r - d * d / 4.0), w, H);
    } else {
      for (int i = 0; i < 3; ++i) H[i] = (C[i] + r * w[i] + M[i]) / 2.0;
    }
  }
  return ARCUI_ask_arc_two_points_radius(p, q, H, r, matrix, false, arc);
}

}  // extern "C"
