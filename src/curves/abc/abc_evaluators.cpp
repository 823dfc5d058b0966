// Closed-form constructions of associative lines and arcs.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "curves/abc/abc_curves.h"
#include "curves/projected/cproj.h"
#include "document/es.h"
#include "document/es_curves.h"
#include "document/update.h"
#include "featureapp/support_plane.h"
#include "foundry/memory.h"
#include "numerics/layouts.h"
#include "numerics/mtx3.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/arcui.h"
#include "document/point_coordinates.h"

namespace vm = Vorn::Math;

namespace {

// The object's current coordinates win. The stored location serves when the constraint names no
// object or the query returns nonzero, so p is filled either way.
void ConstraintPoint(const CURVE_ABC_constraint_s* c, double p[3]) {
  if (c->object && ES_ask_coordinates_of_point(c->object, p) == 0) return;
  vm::copy(c->location, p);
}

// Drops p perpendicularly onto the frame's xy plane and writes the result back into p. The plane
// is passed as six doubles, origin first and then normal.
void Project(const vm::Frame& frame, double p[3]) {
  double plane[6];
  vm::copy(frame.origin, plane);
  vm::copy(frame.z(), plane + 3);
  int status = 0;
  CPROJ_point_vec_plane(p, plane, frame.z(), 1, p, &status);
}

}  // namespace

extern "C" {

// The line runs one unit from the point, whatever the length of vector. A vector not perpendicular
// to axis makes the result -1, yet the line is still computed and written.
int ABC_eval_line_thro_pt_angle_to_vec(const double point[3], const double vector[3], bool at_end,
                                       const double axis[3], double angle, double line[6]) {
  const int result = VEC3_is_perpendicular(vector, axis, 1e-10) ? 0 : -1;
  const double reversed[3] = {-axis[0], -axis[1], -axis[2]};
  vm::Orientation rotation;
  double d[3];
  // Negating the axis inverts the rotation and applying the transpose inverts it again, so vector
  // turns as it would with the plain axis and apply.
  MTX3_rot_about_axis(angle, reversed, rotation.m);
  rotation.apply_transpose(vector, d);
  VEC3_unitize(d, 1e-10, nullptr, d);
  if (at_end) {
    vm::difference(point, d, line);
    vm::copy(point, line + 3);
  } else {
    vm::copy(point, line);
    vm::sum(point, d, line + 3);
  }
  return result;
}

// The vector is not unitized, so its length becomes the length of the line. With point (1,0,0),
// vector (0,2,0) and at_end set, the line runs from (1,-2,0) to (1,0,0).
int ABC_line_along_vector(const double point[3], const double vector[3], bool at_end, double line[6]) {
  if (at_end) {
    vm::difference(point, vector, line);
    vm::copy(point, line + 3);
  } else {
    vm::copy(point, line);
    vm::sum(point, vector, line + 3);
  }
  return 0;
}

// The circle routine wants two points on the circle, so the second is made by turning the radius
// 45 degrees about the frame's z. That angle keeps it from coinciding with the start or lying
// opposite to it. The start must differ from the centre, or both points collapse onto it.
int ABC_ask_arc_data_from_center_and_start(const double centre[3], const double start[3], const double frame[12],
                                           double arc[6]) {
  vm::Orientation rotation;
  double d[3], r[3], second[3];
  MTX3_rot_about_axis(M_PI / 4.0, vm::Frame::of(frame).z(), rotation.m);
  vm::difference(start, centre, d);
  rotation.apply(d, r);
  vm::sum(centre, r, second);
  return ARCUI_ask_circle_cent_two_pts(centre, start, second, frame, arc) ? ABC_ERR_no_centre : 0;
}

// Slot 3 holds the centre; slot 0 holds a start point, a radius or a diameter, told apart by type.
// The start point gives just a direction, the distance comes from the radius. Centre (0,0,0),
// start (3,4,0) and diameter 20 give direction (0.6,0.8,0) and a start at (6,8,0).
int ABC_calculate_arc_from_center_and_radius(CURVE_ABC_constraint_s* constraints[], int count, double arc[6],
                                             const double frame[12]) {
  tag_t centreObject = 0, startObject = 0;
  const CURVE_ABC_constraint_s *centreC = nullptr, *startC = nullptr;
  bool projectCentre = false;
  double radius = 0.0;
  for (int i = 0; i < count; ++i) {
    const CURVE_ABC_constraint_s* c = constraints[i];
    if (c->slot == 3) {
      centreC = c;
      centreObject = c->object;
      // Once one centre entry asks for projection the flag stays set, while the centre itself is
      // taken from the last such entry.
      projectCentre = projectCentre || c->project;
    } else if (c->slot == 0 && c->type == ABC_CONSTR_POINT) {
      startC = c;
      startObject = c->object;
    } else if (c->slot == 0 && c->type == ABC_CONSTR_RADIUS) {
      radius = c->value;
    } else if (c->slot == 0 && c->type == ABC_CONSTR_DIAMETER) {
      radius = c->value / 2.0;
    }
  }
  if (!centreC) return ABC_ERR_no_centre;  // no centre constraint: nothing to build from
  const vm::Frame plane = vm::Frame::of(frame);
  double centre[3], dir[3], start[3];
  ConstraintPoint(centreC, centre);
  (void)centreObject;
  if (projectCentre) Project(plane, centre);
  bool fromStart = false;
  if (startC) {
    double s[3];
    ConstraintPoint(startC, s);
    Project(plane, s);
    const double tol = EQ_ask_length_tolerance();
    // A start that falls on the centre after projection has no direction to offer, so the frame's
    // x axis is used instead.
    if (vm::distance2(s, centre) > tol * tol) {
      vm::difference(s, centre, dir);
      fromStart = true;
    }
  }
  if (!fromStart) vm::copy(plane.x(), dir);
  VEC3_unitize(dir, EQ_ask_length_tolerance(), nullptr, dir);
  vm::add_scaled(centre, radius, dir, start);
  // Side effect: the start point object itself is moved onto the circle, so it agrees with the arc
  // built from it.
  if (startObject) POINT_set_coordinates(startObject, start);
  return ABC_ask_arc_data_from_center_and_start(centre, start, frame, arc);
}

// Reads exactly two entries, in either order, so the array must hold at least two. Here the radius
// is the distance from centre to start, measured after the projections. The start is projected
// only when its constraint asks for it, unlike in the radius variant.
int ABC_calculate_arc_from_center_and_start(CURVE_ABC_constraint_s* constraints[], double arc[6],
                                            const double frame[12]) {
  const CURVE_ABC_constraint_s *centreC = nullptr, *startC = nullptr;
  for (int i = 0; i < 2; ++i) {
    if (constraints[i]->slot == 3) centreC = constraints[i];
    if (constraints[i]->slot == 0) startC = constraints[i];
  }
  if (!centreC || !startC) return ABC_ERR_no_centre;
  double centre[3], start[3];
  ConstraintPoint(centreC, centre);
  ConstraintPoint(startC, start);
  const vm::Frame plane = vm::Frame::of(frame);
  if (centreC->project) Project(plane, centre);
  if (startC->project) Project(plane, start);
  return ABC_ask_arc_data_from_center_and_start(centre, start, frame, arc);
}

// The complement starts where the arc ends and ends where it started, with the end raised by a
// full turn when needed to stay above the start. 0 to π/2 becomes π/2 to 2π; 3π/2 to 5π/2 becomes
// π/2 to 3π/2.
int ABC_get_complement_arc_data(double* start, double* end) {
  const double s = *start, e = *end;
  double ns = e >= 2.0 * M_PI ? e - 2.0 * M_PI : e;
  double ne = s;
  if (s <= ns) ne = s + 2.0 * M_PI;
  *start = ns;
  *end = ne;
  return 0;
}

void ABC_flip_arc_data(double arc[6], double matrix[9]) {
  for (int i = 3; i < 9; ++i) matrix[i] = -matrix[i];
  const double s = arc[0], e = arc[1];
  arc[0] = -e;
  arc[1] = -s;
  arc[3] = -arc[3];
  arc[4] = -arc[4];
}

// The rows of the matrix are the frame's axes, so the transpose takes frame coordinates to
// absolute ones. The point is converted in place.
void ABC_xform_point(const double matrix[9], double point[3]) {
  vm::Orientation::of(matrix).apply_transpose(point, point);
}

// In the record, geometry[0..2] is the centre in the arc's own frame, [3] and [4] are the angles
// and [5] is the radius. The centre must therefore be turned to absolute coordinates, and the axes
// are scaled to radius length before evaluation.
void ABC_abc_eval_point_on_arc(const CURVE_ABC_create_data_s* r, double angle, double point[3], double* derivative) {
  const vm::Orientation frame = vm::Orientation::of(r->arc_matrix);
  EVC_arc_s a;
  a.start_angle = r->geometry[3];
  a.end_angle = r->geometry[4];
  frame.apply_transpose(r->geometry, a.centre);
  a.radius = r->geometry[5];
  vm::scale(frame.x(), a.radius, a.x_axis);
  vm::scale(frame.y(), a.radius, a.y_axis);
  ev0500(&a, angle, point, derivative);
}

// Compares where the stored arc starts with where the constraints want it to start and records the
// answer in arc_reversed. Slots differ from the calculators above: the centre is in slot 0 and the
// start or radius in slot 1.
int ABC_check_arc_flipped_for_cen_rad(CURVE_ABC_create_data_s* r) {
  double plane[6];
  vm::Orientation frame;
  ABC_SUPPORT_PLANE_ask_point(r->support_plane, plane);
  ABC_SUPPORT_PLANE_ask_matrix(r->support_plane, frame.m);
  vm::copy(frame.z(), plane + 3);
  double arcStart[3];
  ABC_abc_eval_point_on_arc(r, r->geometry[3], arcStart, nullptr);
  double centre[3] = {0, 0, 0}, wanted[3];
  bool haveStart = false;
  double radius = 0.0;
  for (LL_ptr_element_t* e = r->constraints ? r->constraints->head : nullptr; e; e = e->next) {
    const auto* c = static_cast<const CURVE_ABC_constraint_s*>(e->value);
    int status = 0;
    if (c->slot == 0) {
      ConstraintPoint(c, centre);
      if (c->project) CPROJ_point_vec_plane(centre, plane, plane + 3, 1, centre, &status);
    } else if (c->slot == 1 && c->type == ABC_CONSTR_POINT) {
      ConstraintPoint(c, wanted);
      CPROJ_point_vec_plane(wanted, plane, plane + 3, 1, wanted, &status);
      haveStart = true;
    } else if (c->slot == 1 && c->type == ABC_CONSTR_RADIUS) {
      radius = c->value;
    } else if (c->slot == 1 && c->type == ABC_CONSTR_DIAMETER) {
      radius = c->value / 2.0;
    }
  }
  // This waits until the loop is over, because the centre may come after the radius in the list.
  // The default start lies along the support plane's x axis, as in the radius calculator.
  if (!haveStart) vm::add_scaled(centre, radius, frame.x(), wanted);
  double a[3], b[3];
  vm::difference(wanted, centre, a);
  vm::difference(arcStart, centre, b);
  // The tolerance is the sine of half a degree, about 0.0087, so small numerical drift of the
  // start does not count as a reversal.
  r->arc_reversed = !VEC3_is_parallel(a, b, std::sin(0.5 * M_PI / 180.0));
  return 0;
}

// Finds a point near the wanted arc through p1 and p2, so that the choice among the arcs of radius
// R follows the stored one. A is the point of the stored circle on the side the arc passes; the
// help point is then placed on the line through A and the chord's midpoint M.
void ABC_calculate_help_pt_for_ppr(const CURVE_ABC_create_data_s* r, const double p1[3], const double p2[3],
                                   double R, double help[3]) {
  if (r->solve_state == -1) {
    vm::copy(p2, help);
    return;
  }
  // f is the radius stored in the record and R the requested one. They may differ, so the two must
  // not be interchanged below.
  const double f = r->geometry[5];
  const double d = TOLER_ask_distance_tol();
  double M[3], W[3], n[3], w[3], rr[3], A[3];
  for (int i = 0; i < 3; ++i) M[i] = (p1[i] + p2[i]) / 2.0;
  const double* ref = r->arc_reversed ? p2 : p1;
  const vm::Orientation frame = vm::Orientation::of(r->arc_matrix);
  frame.apply_transpose(r->geometry, W);
  vm::copy(frame.z(), n);
  vm::difference(M, W, w);
  // When the chord is a diameter, M coincides with the centre and w has no direction. The side
  // then comes from the cross product of chord and normal.
  const bool throughCentre = vm::dot(w, w) <= d * d;
  if (!throughCentre) VEC3_unitize(w, 0.0, nullptr, w);
  double t[3];
  vm::difference(ref, M, t);
  VEC3_unitize(t, 0.0, nullptr, rr);
  if (throughCentre) {
    double k[3];
    vm::cross(rr, n, k);
    vm::add_scaled(M, -f, k, A);
  } else {
    vm::Orientation rotation;
    double q[3];
    MTX3_rot_about_axis(M_PI / 2.0, n, rotation.m);
    rotation.apply(rr, q);
    VEC3_unitize(q, 0.0, nullptr, q);
    // q is the chord direction turned a quarter turn about the normal, which is the side reached
    // counterclockwise from ref. If it disagrees with w, the arc passes on the other side of the
    // centre and A is taken there.
    bool differs = false;
    for (int i = 0; i < 3; ++i) differs = differs || std::fabs(q[i] - w[i]) > d;
    vm::add_scaled(W, differs ? -f : f, w, A);
  }
  double v[3];
  vm::difference(M, A, v);
  VEC3_unitize(v, 0.0, nullptr, v);
  const double h = vm::distance(p1, p2) / 2.0;
  // With a chord as long as the diameter both arcs are semicircles, and A alone settles the side.
  if (std::fabs(2.0 * h - 2.0 * R) <= d) {
    vm::copy(A, help);
    return;
  }
  double af[3], dd[3];
  vm::add_scaled(A, f, v, af);
  vm::difference(af, M, dd);
  double am[3];
  vm::difference(A, M, am);
  // f no larger than the distance from A to M means the stored arc is at least a semicircle, so
  // the help point moves out from M by a whole radius instead of staying close to the chord.
  if (f <= vm::length(dd) || f <= vm::length(am)) {
    vm::add_scaled(M, R <= h ? -f : -R, v, help);
  } else if (h < R) {
    // Half the height of the smaller arc above its chord. With R = 5 and h = 3 the height is 5 - 4
    // = 1, so the point lies 0.5 from M towards A.
    vm::add_scaled(M, -(R - std::sqrt(R * R - h * h)) / 2.0, v, help);
  } else {
    for (int i = 0; i < 3; ++i) help[i] = (A[i] + M[i]) / 2.0;
  }
}

// Picks a point for the other arc of the same radius through p1 and p2, whose centre P mirrors the
// given centre across the chord. Returns 1 and leaves help untouched when the chord is a diameter,
// since the two centres then coincide.
int ABC_get_help_pt_for_altn_ppr(const double p1[3], const double p2[3], double start, double end, double radius,
                                 const double centre[3], double help[3]) {
  const double d = TOLER_ask_distance_tol();
  if (std::fabs(vm::distance(p1, p2) - 2.0 * radius) <= 2.0 * d) return 1;
  double M[3], u[3], P[3];
  for (int i = 0; i < 3; ++i) M[i] = (p1[i] + p2[i]) / 2.0;
  double mc[3];
  vm::difference(M, centre, mc);
  VEC3_unitize(mc, d, nullptr, u);
  const double D = vm::length(mc);
  vm::add_scaled(centre, 2.0 * D, u, P);
  // With radius 5 and the chord 4 from the centre, P lies at 8 along u. A sweep below π gives
  // 10.5, inside the mirrored circle's larger arc; otherwise the result is 3.5, between the chord
  // and its smaller arc.
  for (int i = 0; i < 3; ++i)
    help[i] = end - start < M_PI ? (centre[i] + (2.0 * D + radius) * u[i] + P[i]) / 2.0
                                 : (P[i] - radius * u[i] + M[i]) / 2.0;
  return 0;
}

void ABC_abc_eval_mid_point_on_arc(const CURVE_ABC_rubberband_data_s* rb, const double plane[6],
                                   const double direction[3], const double p1[3], const double p2[3], double mid[3]) {
  const vm::Orientation frame = vm::Orientation::of(rb->arc_matrix);
  double c[3];
  frame.apply_transpose(rb->geometry, c);
  const Vorn::CurveRecord arc(
      EVC_create_arc(c, frame.x(), frame.y(), rb->geometry[5], rb->unextended_start, rb->unextended_end));
  // Set first so that the caller gets a usable point, p1, even when no arc can be created.
  vm::copy(p1, mid);
  if (!arc) return;
  double t1 = 0.0, t2 = 0.0, q[3];
  EVC_ask_closest_point(arc.get(), p1, 1, &t1, q);
  EVC_ask_closest_point(arc.get(), p2, 1, &t2, q);
  double v[3];
  // The middle is taken in parameter space, halfway between the points closest to p1 and p2, and
  // only then projected along direction onto the plane.
  evcrve(arc.get(), 0, (t1 + t2) / 2.0, v);
  int status = 0;
  CPROJ_point_vec_plane(v, plane, direction, 1, mid, &status);
}

// to_chars writes what %g writes, without the formatted-output machinery.
void ABC_convert_real_2_string(double value, char text[1024]) {
  if (!std::isfinite(value)) {
    std::snprintf(text, 1024, "%g", value);
    return;
  }
  // Negative zero is kept out of this shortcut because %g prints it as -0. The general conversion
  // uses six significant digits, so 0.1234567 gives 0.123457, and it writes no terminator, which
  // is why one byte is held back.
  if (value == 0.0 && !std::signbit(value)) {
    text[0] = '0', text[1] = '\0';
    return;
  }
  *std::to_chars(text, text + 1023, value, std::chars_format::general, 6).ptr = '\0';
}

}  // extern "C"
