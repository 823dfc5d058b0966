// Support plane inference: which plane constraints describe the plane a set
// of curve constraints suggests, and which curve slots are projected onto it.

#include <cmath>
#include <cstring>
#include <vector>

#include "curves/abc/abc_curves.h"
#include "curves/abc/abc_support_plane.h"
#include "curves/abc/abc_temporaries.h"
#include "document/es.h"
#include "document/so.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/owned.h"
#include "numerics/layouts.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/planarity.h"
#include "reckon/surface.h"
#include "shapes/curve_entities.h"
#include "shapes/curve_extract.h"
#include "shapes/daxis.h"
#include "shapes/dirr.h"
#include "shapes/dirr_on_geometry.h"
#include "shapes/offset.h"
#include "shapes/point.h"
#include "shapes/scalar.h"
#include "visual/display.h"
#include "visual/view_matrix.h"

namespace vm = Vorn::Math;
namespace sp = abc_support_plane;

namespace {

// Tolerances of the last inference, shared by its rules.
double g_distance = 0.0;
double g_sine = 0.0;
// Whether the rule running has reset the plane-constraint list: a rule
// that records nothing leaves the list as it was.
bool g_listReset = false;

// Datum planes, points, faces and curves that cannot be classified are none; a datum axis counts
// as straight.
enum class CurveClass { none, straight, planar, spatial };

// A surface record freed with evsrff at scope exit.
using SurfaceRecord = Vorn::Owned<SURF, evsrff>;

// Does not return. Under ABC_infer_plane the firewall there catches the error and its code becomes
// the result; the exported one, two and three constraint calls have no firewall of their own.
[[noreturn]] void Fail(int line) { ERROR_raise("abc_support_plane", line, ABC_ERR_support_plane, "Failed to create support plane"); }

// Origin and normal are written once the curve has been classified, not on the early returns, so
// read them after a planar answer. The 1e-9 floor keeps the test usable while g_distance is still
// 0.
CurveClass ClassOf(tag_t object, double origin[3] = nullptr, double normal[3] = nullptr) {
  const int type = RM_ask_entity_type(object);
  if (type == RM_type_datum_axis) return CurveClass::straight;
  if (type == RM_type_datum_plane || type == RM_type_point || (type == RM_type_solid && ES_solid_is_a_face(object)))
    return CurveClass::none;
  const Vorn::CurveRecord c(evcrvu(object));
  if (!c) return CurveClass::none;
  double o[3], n[3];
  const int k = EVC_classify_curve_plane(c.get(), std::fmax(g_distance, 1e-9), o, n);
  if (origin) vm::copy(o, origin);
  if (normal) vm::copy(n, normal);
  switch (k) {
    case EVC_PLANE_linear: return CurveClass::straight;
    case EVC_PLANE_planar: return CurveClass::planar;
    case EVC_PLANE_spatial: return CurveClass::spatial;
    default: return CurveClass::none;
  }
}

// A face counts when its surface record is a plane; one whose record cannot be had does not.
bool IsFlatObject(tag_t object) {
  const int type = RM_ask_entity_type(object);
  if (type == RM_type_datum_plane) return true;
  if (type != RM_type_solid || !ES_solid_is_a_face(object)) return false;
  const SurfaceRecord s(evsrfu_01(object));
  return s && s->kind == SURF_PLANE;
}

// Fills ends[0..2] with the start and ends[3..5] with the end. The datum axis query is tried
// first, and its failure means the object is read as a curve. False means the object is not
// straight or cannot be read.
bool StraightEnds(tag_t object, double ends[6]) {
  if (DAXIS_ask_end_points(object, ends, ends + 3) == 0) return true;
  const Vorn::CurveRecord c(evcrvu(object));
  if (!c) return false;
  double d[3];
  return EVC_ask_line_data(c.get(), ends, ends + 3, d) == 0;
}

// The object's own coordinates win over the stored location. False means there is an object that
// could not be read; p then still holds the location.
bool PointOf(const CURVE_ABC_constraint_s* c, double p[3]) {
  if (c->object && ES_ask_coordinates_of_point(c->object, p) == 0) return true;
  vm::copy(c->location, p);
  return c->object == 0;
}

void Axes(double x[3], double y[3], double z[3]) {
  vm::Orientation wcs;
  WCS_ask_matrix(wcs.m);
  vm::copy(wcs.x(), x), vm::copy(wcs.y(), y), vm::copy(wcs.z(), z);
}

// The frame of a straight direction V: Z the plane normal.
vm::Orientation DirectionFrame(const double V[3]) {
  double X[3], Y[3], Z[3];
  Axes(X, Y, Z);
  vm::Orientation frame;
  const double vx = vm::dot(V, X), vy = vm::dot(V, Y), vz = vm::dot(V, Z);
  // Squared lengths of V projected onto the three work coordinate planes. One of them near zero
  // means that V runs along the axis square to that plane.
  const double pXY = vx * vx + vy * vy, pYZ = vy * vy + vz * vz, pZX = vz * vz + vx * vx;
  const double t2 = g_distance * g_distance;
  if (pXY > t2 && pYZ > t2 && pZX > t2) {
    // N is the axis square to the plane in which V projects longest. For V (3,4,0) the values are
    // 25, 16 and 9, so N is Z; for V (1,2,3) they are 5, 13 and 10, so N is X.
    const double* N = (pXY >= pYZ && pXY >= pZX) ? Z : (pYZ >= pZX && pYZ > pXY ? X : Y);
    double y[3], k[3], z[3];
    VEC3_unitize(V, 1e-10, nullptr, y);
    vm::cross(V, N, k);
    // The double cross product leaves N without its part along V, so z is the normal nearest N of
    // a plane that contains V. For V (3,4,0) the frame has y (0.6,0.8,0), z (0,0,1) and x
    // (0.8,-0.6,0).
    vm::cross(k, V, z);
    VEC3_unitize(z, 1e-10, nullptr, z);
    double x[3];
    vm::cross(y, z, x);
    VEC3_unitize(x, 1e-10, nullptr, x);
    vm::copy(x, frame.x()), vm::copy(y, frame.y()), vm::copy(z, frame.z());
    return frame;
  }
  const double mX[3] = {-X[0], -X[1], -X[2]}, mY[3] = {-Y[0], -Y[1], -Y[2]};
  // V along an axis, or too short to tell. Along X the frame is (Y,-X,Z), along Y it is (X,Y,Z)
  // and along Z it is (X,Z,-Y): each right-handed, with its y on the line of V.
  if (pXY > pYZ) vm::copy(Y, frame.x()), vm::copy(mX, frame.y()), vm::copy(Z, frame.z());
  else if (pZX < pXY && pZX < pYZ) vm::copy(X, frame.x()), vm::copy(Y, frame.y()), vm::copy(Z, frame.z());
  else vm::copy(X, frame.x()), vm::copy(Z, frame.y()), vm::copy(mY, frame.z());
  return frame;
}

// A smart offset point from the base point along a direction by a distance
// (a direction object, a distance scalar, their offset) that follows the
// base point; a plain point there when the base is no point object.
tag_t OffsetFrom(CURVE_ABC_create_data_s* r, const double base[3], tag_t basePoint, const double along[3],
                 double distance) {
  const int option = r->update_option;
  // Each step runs when the one before gave a tag, so a zero anywhere falls through to the plain
  // point.
  const tag_t direction = basePoint ? DIRR_create_doubles(r->work_part, option, base, along) : 0;
  const tag_t scalar = direction ? SCALAR_create_double(r->work_part, option, distance, 0) : 0;
  const tag_t offset = scalar ? OFFSET_create_dir_dist(r->work_part, option, direction, scalar) : 0;
  tag_t point = offset ? POINT_create_offset(r->work_part, option, basePoint, offset) : 0;
  if (point) {
    if (r->condemned_copies) abc_temps::MarkUiOnly(point);
    return point;
  }
  // Deleted in reverse order of creation, so the offset goes before the scalar and direction it
  // was built from.
  for (tag_t t : {offset, scalar, direction})
    if (t) UPDATE_log_entity_to_delete(t);
  double p[3];
  vm::add_scaled(base, distance, along, p);
  ES_create_point_in_part(r->work_part, p, &point);
  return point;
}

// A point beside the straight curve from the base point, in the plane of
// the curve's direction frame, half the curve's length away.
tag_t OffsetBeside(CURVE_ABC_create_data_s* r, tag_t line, const double base[3], tag_t basePoint) {
  double ends[6];
  if (!StraightEnds(line, ends)) Fail(872);
  double V[3];
  vm::difference(ends, ends + 3, V);
  const vm::Orientation frame = DirectionFrame(V);
  // A side effect the callers rely on: the frame stays in r->plane_frame, where TwoPoints may
  // later find its normal and keep it.
  frame.store(r->plane_frame);
  // In work axes, a line from (0,0,0) to (10,0,0) has frame x (0,1,0), so from base (5,0,0) the
  // point is (5,5,0). It is off the line, which lets the two define a plane.
  return OffsetFrom(r, base, basePoint, frame.x(), vm::distance(ends, ends + 3) / 2.0);
}

// The point at the middle of a straight curve, following it.
tag_t MiddleOf(CURVE_ABC_create_data_s* r, tag_t curve, const double mid[3]) {
  const tag_t half = SCALAR_create_double(r->work_part, r->update_option, 0.5, 0);
  tag_t point = half ? POINT_create_on_curve(r->work_part, r->update_option, curve, half) : 0;
  if (!point) {
    // The scalar would be left without a user when the point on the curve fails, so it is deleted
    // before a plain point is made at mid.
    if (half) UPDATE_log_entity_to_delete(half);
    ABC_ES_create_point_in_part_condemn(r->work_part, mid, &point, r->condemned_copies);
  }
  return point;
}

// The axis nearest the view direction, in the work coordinate system.
void ViewAxis(tag_t view, double n[3]) {
  double X[3], Y[3], Z[3];
  Axes(X, Y, Z);
  vm::Orientation viewFrame;
  const tag_t v = view ? view : DSS_VIEW_ask_active_vseq();
  // Used as it stands when there is no view or its matrix cannot be read.
  double z[3] = {0, 0, 1};
  if (v && DSS_VIEW_ask_3x3(v, viewFrame.m) == 0) vm::copy(viewFrame.z(), z);
  const double c[3] = {std::fabs(vm::dot(z, X)), std::fabs(vm::dot(z, Y)), std::fabs(vm::dot(z, Z))};
  // Ties go to Z first and then to X. Sizes of 0.7, 0.7 and 0.1 for X, Y and Z therefore give X.
  if (c[2] >= c[1] && c[2] >= c[0]) vm::copy(Z, n);
  else if (c[1] > c[0] && c[1] >= c[2]) vm::copy(Y, n);
  else vm::copy(X, n);
}

tag_t Direction(CURVE_ABC_create_data_s* r, const double at[3], const double d[3]) {
  return DIRR_create_doubles(r->work_part, r->update_option, at, d);
}

// One value per curve slot: 0 clears the projection, a positive value sets it and -1 leaves it
// alone. A rule can thus call another rule and then change one slot, as in (-1, 1, -1).
void Projections(CURVE_ABC_create_data_s* r, int a, int b, int c) {
  const int p[3] = {a, b, c};
  for (int s = 0; s < 3; ++s)
    if (p[s] >= 0) sp::set_projection(r, s, p[s] != 0);
}

// Records an entry; the first one of a rule replaces the list.
void Add(CURVE_ABC_create_data_s* r, tag_t object, int kind, int position) {
  // The flag is cleared by the exported entry points, not by the rules, so a rule that calls
  // another keeps adding to the same list.
  if (!g_listReset) {
    sp::reset_entries(r);
    g_listReset = true;
  }
  sp::add_entry(r, object, kind, position);
}

bool IsKind(const CURVE_ABC_constraint_s* c, int kind) { return c && c->type == kind; }
bool IsDirection(const CURVE_ABC_constraint_s* c) {
  return c && (c->type == ABC_CONSTR_PARALLEL_X || c->type == ABC_CONSTR_PARALLEL_Y || c->type == ABC_CONSTR_PARALLEL_Z);
}

bool Coplanar2PointsLine(const double A[3], const double B[3], const double L[6]) {
  // A point at the line's start leaves no vector to test with, and together with the line and the
  // other point it is coplanar in any case.
  if (vm::distance(A, L) <= g_distance || vm::distance(B, L) <= g_distance) return true;
  double a[3], l[3], n[3], b[3];
  vm::difference(A, L, a);
  vm::difference(L, L + 3, l);
  vm::cross(a, l, n);
  vm::difference(L, B, b);
  // When n vanishes, A is on the line and any B fits. For A (0,1,0), B (5,0,2) and a line from
  // (0,0,0) to (10,0,0), n has length 10 along Z and the product has size 20, so they are not
  // coplanar.
  return !(vm::length(n) > g_distance && std::fabs(vm::dot(n, b)) > EQ_ask_length_tolerance());
}

bool CoplanarDistinct(const double L[6], const double M[6]) {
  if (vm::distance(L, M) <= g_distance) return true;
  double lm[3], dl[3], dm[3], n[3];
  vm::difference(L, M, lm);
  vm::difference(L + 3, L, dl);
  vm::difference(M + 3, M, dm);
  // One line on top of the other leaves the plane open, so that pair is refused.
  if (VEC3_is_parallel(lm, dl, g_sine) && VEC3_is_parallel(lm, dm, g_sine)) return false;
  vm::cross(lm, dl, n);
  // The normal n spans from L and the start of M, so M lies in that plane when its direction is
  // square to n. Two lines along X, 5 apart in Y, give n along Z and pass.
  return VEC3_is_perpendicular(n, dm, g_sine);
}

bool LineInCurvePlane(tag_t line, tag_t curve) {
  double ends[6], o[3], n[3];
  if (!StraightEnds(line, ends) || ClassOf(curve, o, n) != CurveClass::planar) return false;
  for (int e = 0; e < 2; ++e) {
    double d[3];
    vm::difference(ends + 3 * e, o, d);
    // Distance of each end from the curve's plane. With both ends inside the tolerance the whole
    // line is.
    if (std::fabs(vm::dot(d, n)) > g_distance) return false;
  }
  return true;
}

bool PointOnStraight(const CURVE_ABC_constraint_s* pc, tag_t line) {
  if (pc->object) return ABC_SUPPORT_PLANE_point_lies_on_line(pc->object, line);
  double ends[6];
  if (!StraightEnds(line, ends)) return false;
  double d[3], w[3], k[3];
  vm::difference(ends + 3, ends, d);
  vm::difference(pc->location, ends, w);
  vm::cross(d, w, k);
  // The cross product over the length of d is the distance to the infinite line, so a point beyond
  // the ends still counts. With d (10,0,0) and w (25,3,0) it is 30 / 10 = 3. A line of no length
  // holds no point.
  return vm::length(d) > 0 && vm::length(k) / vm::length(d) <= g_distance;
}

// One constraint.
bool OneRule(CURVE_ABC_create_data_s* r, CURVE_ABC_constraint_s* c, tag_t view) {
  if (IsKind(c, ABC_CONSTR_POINT)) {
    // A point on a face, a curve or the centre of a conic takes its plane
    // from that object; a free point's plane runs through it normal to the
    // axis nearest the view.
    bool done = false;
    // A return inside the lambda leaves the lambda alone; done carries the answer out. Errors
    // raised in here go unreported, because the view plane below can still serve.
    const int failed = Vorn::Error::firewall("abc_support_plane", 629, [&] {
      const tag_t P = c->object;
      const tag_t on = P ? (POINT_is_on_curve(P) ? POINT_on_curve_ask_curve(P)
                            : SO_is_subclass(P, Vorn::POINT_center_of_conic_parmsClassId)
                                ? static_cast<Vorn::POINT_center_of_conic_parms*>(SO_ask_parms(P))->conic
                                : 0)
                         : 0;
      if (P && POINT_is_on_surface(P)) {
        // The plane goes through the point and touches the surface there, as its normal is the
        // surface normal.
        if (const tag_t normal = DIRR_create_on_surf_at_point(P, 0, r->update_option)) {
          Add(r, P, ABC_CONSTR_POINT, 1);
          Add(r, normal, ABC_CONSTR_NORMAL, 2);
          Projections(r, 0, -1, -1);
          done = true;
          return;
        }
      } else if (on && !TAG_ask_pointer_of_tag(on)) {
        done = true;  // a dead curve: the plane comes from the entries already listed
        return;
      } else if (on) {
        const CurveClass k = ClassOf(on);
        const bool centre = SO_is_subclass(P, Vorn::POINT_center_of_conic_parmsClassId);
        // The centre of a conic need not lie on the curve, but the conic's plane is taken all the
        // same.
        if (k == CurveClass::planar || centre) {
          Add(r, on, ABC_CONSTR_CURVE_PLANE, 1);
          Projections(r, 0, -1, -1);
          done = true;
          return;
        }
        if (k == CurveClass::straight) {
          double at[3];
          ES_ask_coordinates_of_point(P, at);
          // A point entry may hold a line's tag. The line and one point off it fix the plane.
          Add(r, on, ABC_CONSTR_POINT, 1);
          Add(r, OffsetBeside(r, on, at, P), ABC_CONSTR_POINT, 2);
          Projections(r, 0, -1, -1);
          done = true;
          return;
        }
        if (k == CurveClass::spatial)
          if (const tag_t tangent = DIRR_create_direction_from_point_on_curve(P, P, r->update_option, 1, 0)) {
            Add(r, P, ABC_CONSTR_POINT, 1);
            Add(r, tangent, ABC_CONSTR_NORMAL, 2);
            Projections(r, 0, -1, -1);
            done = true;
            return;
          }
      }
    }, {Vorn::Error::passes_house, Vorn::Error::reports_none});
    if (done) return true;
    if (failed != 0) {
      // A point whose own plane cannot be made falls back to the plane
      // normal to the view axis.
      sp::reset_entries(r);
      // Set by hand, since the reset is done here and Add must not do it again.
      g_listReset = true;
    }
    double n[3], p[3];
    ViewAxis(view, n);
    PointOf(c, p);
    tag_t point = c->object;
    if (!point) ABC_ES_create_point_in_part_condemn(r->work_part, p, &point, r->condemned_copies);
    Add(r, point, ABC_CONSTR_POINT, 1);
    Add(r, Direction(r, p, n), ABC_CONSTR_NORMAL, 2);
    // Marks a plane chosen from the view and not from the geometry. ABC_infer_plane clears the
    // mark at the start of each run.
    r->plane_data->is_default = true;
    Projections(r, 0, -1, -1);
    return true;
  }
  if (IsKind(c, ABC_CONSTR_TANGENT) || IsKind(c, ABC_CONSTR_NORMAL)) {
    const tag_t o = c->object;
    const CurveClass k = ClassOf(o);
    if (k == CurveClass::planar) {
      Add(r, o, ABC_CONSTR_CURVE_PLANE, 1);
      Projections(r, 0, -1, -1);
      return true;
    }
    if (k == CurveClass::straight) {
      // A datum axis stands in the list as the smart line along it.
      const tag_t line = RM_ask_entity_type(o) == RM_type_datum_axis ? LINE_create_daxis(r->work_part, r->update_option, o) : o;
      if (!line) Fail(1702);
      double ends[6], mid[3];
      StraightEnds(line, ends);
      for (int i = 0; i < 3; ++i) mid[i] = (ends[i] + ends[3 + i]) / 2;
      Add(r, line, ABC_CONSTR_POINT, 1);
      // The base is the middle of the line, so the second point lies half the length to its side.
      // In work axes, a line from (0,0,0) to (10,0,0) gives middle (5,0,0) and point (5,5,0).
      Add(r, OffsetBeside(r, line, mid, MiddleOf(r, line, mid)), ABC_CONSTR_POINT, 2);
      Projections(r, 0, -1, -1);
      return true;
    }
    if (IsFlatObject(o)) {
      // A flat object does not contain the curve; it is entered with its help data, and a point at
      // the constraint's location completes the plane.
      Add(r, o, ABC_CONSTR_PLANE_HELP, 1);
      sp::set_help(r, c->help_data, 2, 1);
      tag_t point = 0;
      ABC_ES_create_point_in_part_condemn(r->work_part, c->location, &point, r->condemned_copies);
      Add(r, point, ABC_CONSTR_POINT, 2);
      Projections(r, 0, 0, -1);
      return true;
    }
    // Spatial curves and faces that are not flat end here with an error instead of a false return.
    Fail(1702);
  }
  return false;
}

// The line or linear edge a point constraint's point lies on; 0 otherwise.
tag_t LineOfPoint(const CURVE_ABC_constraint_s* c) {
  const tag_t P = c->object;
  if (!P || !POINT_is_on_curve(P)) return 0;
  const tag_t on = POINT_on_curve_ask_curve(P);
  // The point may outlive its curve, so the curve's tag is checked before the curve is read.
  if (!on || !TAG_ask_pointer_of_tag(on)) return 0;
  const int type = RM_ask_entity_type(on);
  if (type == RM_type_line) return on;
  // Edges have the solid type and need a class test. Another curve that happens to be straight
  // gives 0.
  return type == RM_type_solid && RM_is_entity_an_edge(on) && ClassOf(on) == CurveClass::straight ? on : 0;
}

// Two points leave the plane free to turn about their chord. In order of preference it is settled
// by the plane already in r, by a line that one of the points lies on, or by the direction frame
// of the chord.
bool TwoPoints(CURVE_ABC_create_data_s* r, CURVE_ABC_constraint_s* a, CURVE_ABC_constraint_s* b) {
  double P1[3], P2[3];
  PointOf(a, P1);
  PointOf(b, P2);
  tag_t t1 = a->object, t2 = b->object;
  if (!t1) ABC_ES_create_point_in_part_condemn(r->work_part, P1, &t1, r->condemned_copies);
  if (!t2) ABC_ES_create_point_in_part_condemn(r->work_part, P2, &t2, r->condemned_copies);
  const double d = vm::distance(P1, P2);
  double V[3];
  vm::difference(P1, P2, V);
  const vm::Orientation planeFrame = vm::Orientation::of(r->plane_frame);
  const double* normal = planeFrame.z();
  // The present normal is reused when it is square to the chord, as a plane with that normal can
  // then hold both points. A frame whose normal has no length does not qualify.
  const bool keep = (r->plane_data->count == 1 || r->curve_kind == 1) && r->frec == 0 &&
                    vm::length(normal) > g_distance && VEC3_is_perpendicular(normal, V, g_sine);
  if (!keep) {
    // A point on a line gives the plane through that line and the other point.
    if (const tag_t L = LineOfPoint(a)) {
      const bool on = PointOnStraight(b, L);
      // When the second point is on the same line it adds nothing to the plane, so a point beside
      // the line replaces it, and that slot is marked for projection.
      const tag_t q = on ? OffsetBeside(r, L, P2, t2) : t2;
      Add(r, L, ABC_CONSTR_POINT, 1);
      Add(r, q, ABC_CONSTR_POINT, 2);
      Projections(r, 0, on ? 1 : 0, -1);
      return true;
    }
    if (const tag_t L = LineOfPoint(b)) {
      const bool on = PointOnStraight(a, L);
      const tag_t q = on ? OffsetBeside(r, L, P1, t1) : t1;
      Add(r, q, ABC_CONSTR_POINT, 1);
      Add(r, L, ABC_CONSTR_POINT, 2);
      Projections(r, on ? 1 : 0, 0, -1);
      return true;
    }
  }
  double dir[3];
  if (keep) {
    // Square to both the chord and the kept normal, so the third point stays in the present plane.
    vm::cross(V, normal, dir);
    VEC3_unitize(dir, 1e-10, nullptr, dir);
  } else {
    const vm::Orientation frame = DirectionFrame(V);
    frame.store(r->plane_frame);
    vm::copy(frame.x(), dir);
  }
  // The third point lies beside the chord, so the three are not in line. For P1 (0,0,0) and P2
  // (3,4,0) it is 2.5 from P1, square to the chord.
  const tag_t q = OffsetFrom(r, P1, t1, dir, d / 2.0);
  Add(r, t1, ABC_CONSTR_POINT, 1);
  Add(r, t2, ABC_CONSTR_POINT, 2);
  Add(r, q, ABC_CONSTR_POINT, 3);
  Projections(r, 0, 0, -1);
  return true;
}

// The order of the pair matters: c1 belongs to the first slot and c2 to the second, and the
// earlier one mostly decides the plane while the later one is projected. False means that no plane
// follows from the pair.
bool TwoRule(CURVE_ABC_create_data_s* r, CURVE_ABC_constraint_s* c1, CURVE_ABC_constraint_s* c2) {
  const bool p1 = IsKind(c1, ABC_CONSTR_POINT), p2 = IsKind(c2, ABC_CONSTR_POINT);
  const bool t1 = IsKind(c1, ABC_CONSTR_TANGENT), t2 = IsKind(c2, ABC_CONSTR_TANGENT);
  if (p1 && p2) return TwoPoints(r, c1, c2);
  if ((p1 && IsKind(c2, ABC_CONSTR_ANGLE)) || (IsKind(c1, ABC_CONSTR_ANGLE) && p2)) {
    CURVE_ABC_constraint_s* pc = p1 ? c1 : c2;
    CURVE_ABC_constraint_s* ac = p1 ? c2 : c1;
    tag_t point = pc->object;
    double P[3];
    PointOf(pc, P);
    if (!point) ABC_ES_create_point_in_part_condemn(r->work_part, P, &point, r->condemned_copies);
    if (!PointOnStraight(pc, ac->object)) {
      Add(r, point, ABC_CONSTR_POINT, 1);
      Add(r, ac->object, ABC_CONSTR_POINT, 2);
      Projections(r, 0, 0, -1);
    } else {
      // With the point on the line any plane through the line would do, so a point beside it picks
      // one and the plane is marked as a default.
      Add(r, OffsetBeside(r, ac->object, P, point), ABC_CONSTR_POINT, 1);
      Add(r, ac->object, ABC_CONSTR_POINT, 2);
      Projections(r, 1, !p1 ? 1 : -1, -1);
      r->plane_data->is_default = true;
    }
    return true;
  }
  if (p1 && t2) {
    const tag_t o = c2->object;
    double P[3];
    PointOf(c1, P);
    tag_t point = c1->object;
    if (!point) ABC_ES_create_point_in_part_condemn(r->work_part, P, &point, r->condemned_copies);
    const CurveClass k = RM_ask_entity_type(o) == RM_type_datum_axis ? CurveClass::straight : ClassOf(o);
    if (k == CurveClass::planar) {
      // The point comes first, so the plane passes through it parallel to the curve's plane, and
      // the curve is projected. With the tangent first, further down, the curve's own plane is
      // used and the point is projected.
      Add(r, o, ABC_CONSTR_PARALLEL_CURVE_PLANE, 1);
      Add(r, point, ABC_CONSTR_POINT, 2);
      Projections(r, 0, 1, -1);
      return true;
    }
    if (k != CurveClass::straight) {
      // The projections are set although no entry is recorded, so the flags change even when false
      // is returned.
      Projections(r, 0, 1, -1);
      return false;
    }
    if (PointOnStraight(c1, o)) {
      point = OffsetBeside(r, o, P, point);
      Projections(r, 1, -1, -1);
    } else {
      Projections(r, 0, 0, -1);
    }
    Add(r, point, ABC_CONSTR_POINT, 1);
    Add(r, o, ABC_CONSTR_POINT, 2);
    return true;
  }
  if ((p1 && IsKind(c2, ABC_CONSTR_NORMAL)) || (IsKind(c1, ABC_CONSTR_NORMAL) && p2)) {
    CURVE_ABC_constraint_s* nc = p1 ? c2 : c1;
    CURVE_ABC_constraint_s* pc = p1 ? c1 : c2;
    tag_t point = pc->object;
    double P[3];
    PointOf(pc, P);
    if (!point) ABC_ES_create_point_in_part_condemn(r->work_part, P, &point, r->condemned_copies);
    // Used for either order. The point and the normal's object with its help data describe the
    // plane together, and neither slot is projected.
    Add(r, nc->object, ABC_CONSTR_PLANE_HELP, 1);
    sp::set_help(r, nc->help_data, 2, 1);
    Add(r, point, ABC_CONSTR_POINT, 2);
    Projections(r, 0, 0, -1);
    return true;
  }
  if ((p1 && IsDirection(c2)) || (IsDirection(c1) && p2)) {
    CURVE_ABC_constraint_s* pc = p1 ? c1 : c2;
    CURVE_ABC_constraint_s* dc = p1 ? c2 : c1;
    double X[3], Y[3], Z[3], N[3], A[3], P[3];
    Axes(X, Y, Z);
    const int k = dc->type;
    // The normal must be square to the wanted direction so that the line can lie in the plane: X
    // serves for a line parallel to Z, and Z for one parallel to X or Y.
    vm::copy(k == ABC_CONSTR_PARALLEL_Z ? X : Z, N);
    vm::copy(k == ABC_CONSTR_PARALLEL_X ? X : k == ABC_CONSTR_PARALLEL_Y ? Y : Z, A);
    // When has_plane_point is set, r->plane_point supplies the normal, and the direction is read
    // from the constraint's object instead of the work axes.
    if (p1 && r->has_plane_point) {
      vm::copy(r->plane_point, N);
      DIRR_ask_direction(dc->object, A);
    }
    PointOf(pc, P);
    // The plane in use already contains the direction and the point is a free one, so nothing is
    // recorded and the listed entries stand.
    if (p1 && r->frec == 0 && r->plane_data->count == 1 && pc->object == 0 &&
        VEC3_is_perpendicular(vm::Orientation::of(r->plane_frame).z(), A, g_sine))
      return false;
    if (!p1) vm::copy(k == ABC_CONSTR_PARALLEL_Z ? X : Z, N);
    tag_t point = pc->object;
    if (!point) ABC_ES_create_point_in_part_condemn(r->work_part, P, &point, r->condemned_copies);
    Add(r, point, ABC_CONSTR_POINT, 1);
    Add(r, Direction(r, P, N), ABC_CONSTR_NORMAL, 2);
    Projections(r, 0, 0, -1);
    return true;
  }
  if (t1 && p2) {
    const tag_t o = c1->object;
    const CurveClass k = ClassOf(o);
    if (k == CurveClass::planar) {
      Add(r, o, ABC_CONSTR_CURVE_PLANE, 1);
      Projections(r, 0, 1, -1);
      return true;
    }
    if (k == CurveClass::straight) {
      double P[3];
      PointOf(c2, P);
      tag_t point = c2->object;
      if (!point) ABC_ES_create_point_in_part_condemn(r->work_part, P, &point, r->condemned_copies);
      // A point on the line cannot fix a plane with it. The point beside the line takes its place
      // in the list, and position 2 stays with the line in both cases.
      if (PointOnStraight(c2, o)) {
        Add(r, OffsetBeside(r, o, P, point), ABC_CONSTR_POINT, 1);
        Projections(r, -1, 1, -1);
      } else {
        Add(r, point, ABC_CONSTR_POINT, 1);
        Projections(r, 0, 0, -1);
      }
      Add(r, o, ABC_CONSTR_POINT, 2);
      return true;
    }
    Fail(2203);
  }
  if (t1 && t2) {
    const tag_t o1 = c1->object, o2 = c2->object;
    const CurveClass k1 = ClassOf(o1), k2 = ClassOf(o2);
    double l1[6], l2[6];
    // The order of the tests is a ranking: two lines sharing a plane, then the plane of the first
    // curve, then the plane of the second if it holds the first line. Otherwise the first curve
    // decides alone.
    if (k1 == CurveClass::straight && k2 == CurveClass::straight && StraightEnds(o1, l1) && StraightEnds(o2, l2) &&
        CoplanarDistinct(l1, l2)) {
      Add(r, o1, ABC_CONSTR_POINT, 1);
      Add(r, o2, ABC_CONSTR_POINT, 2);
      Projections(r, 0, 0, -1);
      return true;
    }
    if (k1 == CurveClass::planar) {
      Add(r, o1, ABC_CONSTR_CURVE_PLANE, 1);
      Projections(r, 0, 1, -1);
      return true;
    }
    if (k1 == CurveClass::straight && k2 == CurveClass::planar && LineInCurvePlane(o1, o2)) {
      Add(r, o2, ABC_CONSTR_CURVE_PLANE, 1);
      Projections(r, 1, 0, -1);
      return true;
    }
    const bool ok = OneRule(r, c1, 0);
    // After OneRule, so that its flags for the other slots survive and the second curve is marked
    // for projection.
    Projections(r, -1, 1, -1);
    return ok;
  }
  if (t1 && (IsDirection(c2) || IsKind(c2, ABC_CONSTR_ANGLE))) return OneRule(r, c1, 0);
  return false;
}

// Picks a rule by the types in slot order. Within a rule, objects that already share a plane come
// first; what does not fit the chosen plane is marked for projection.
bool ThreeRule(CURVE_ABC_create_data_s* r, CURVE_ABC_constraint_s* c[3]) {
  const bool p[3] = {IsKind(c[0], ABC_CONSTR_POINT), IsKind(c[1], ABC_CONSTR_POINT), IsKind(c[2], ABC_CONSTR_POINT)};
  const bool t[3] = {IsKind(c[0], ABC_CONSTR_TANGENT), IsKind(c[1], ABC_CONSTR_TANGENT),
                     IsKind(c[2], ABC_CONSTR_TANGENT)};
  // Each call for a constraint without an object makes a new point, so a rule asks once for each
  // entry it records.
  auto pointTag = [&](CURVE_ABC_constraint_s* k) {
    if (k->object) return k->object;
    tag_t made = 0;
    ABC_ES_create_point_in_part_condemn(r->work_part, k->location, &made, r->condemned_copies);
    return made;
  };
  if (p[0] && p[1] && p[2]) {
    double A[3], B[3], C[3], u[3], v[3];
    PointOf(c[0], A), PointOf(c[1], B), PointOf(c[2], C);
    vm::difference(A, C, u);
    vm::difference(B, C, v);
    // Three points in line, such as (0,0,0), (1,0,0) and (2,0,0), give parallel differences and no
    // plane.
    if (VEC3_is_parallel(u, v, g_sine)) return false;
    Add(r, pointTag(c[0]), ABC_CONSTR_POINT, 1);
    Add(r, pointTag(c[1]), ABC_CONSTR_POINT, 2);
    Add(r, pointTag(c[2]), ABC_CONSTR_POINT, 3);
    Projections(r, 0, 0, 0);
    return true;
  }
  if (p[0] && p[1] && t[2]) {
    const tag_t o = c[2]->object;
    const CurveClass k = ClassOf(o);
    if (k == CurveClass::straight) {
      const bool on0 = PointOnStraight(c[0], o), on1 = PointOnStraight(c[1], o);
      // With both points on the tangent line all three constraints share one line, which leaves
      // the plane open.
      if (on0 && on1) return false;
      if (on0) {
        Add(r, pointTag(c[1]), ABC_CONSTR_POINT, 1);
        Add(r, o, ABC_CONSTR_POINT, 2);
        Projections(r, 1, 0, 0);
        return true;
      }
      double A[3], B[3], l[6];
      PointOf(c[0], A), PointOf(c[1], B);
      StraightEnds(o, l);
      if (!Coplanar2PointsLine(A, B, l)) {
        // The line misses the plane of the two points, so the points alone choose the plane. The
        // -1 values keep the flags TwoPoints set, and the third slot is projected.
        const bool ok = TwoPoints(r, c[0], c[1]);
        Projections(r, -1, -1, 1);
        return ok;
      }
      Add(r, pointTag(c[0]), ABC_CONSTR_POINT, 1);
      Add(r, o, ABC_CONSTR_POINT, 2);
      Projections(r, 0, 1, 0);
      return true;
    }
    if (k == CurveClass::planar) {
      // The plane runs through the first point parallel to the curve's plane. The second point and
      // the curve may be off it, so both are projected.
      Add(r, o, ABC_CONSTR_PARALLEL_CURVE_PLANE, 1);
      Add(r, pointTag(c[0]), ABC_CONSTR_POINT, 2);
      Projections(r, 0, 1, 1);
      return true;
    }
    const bool ok = TwoPoints(r, c[0], c[1]);
    Projections(r, -1, -1, 1);
    return ok;
  }
  if (p[0] && t[1] && p[2]) {
    const tag_t o = c[1]->object;
    const CurveClass k = ClassOf(o);
    if (k == CurveClass::straight) {
      const bool on0 = PointOnStraight(c[0], o), on2 = PointOnStraight(c[2], o);
      if (on0 && on2) return false;
      // The first point adds nothing when it is on the line, so the last point fixes the plane;
      // otherwise the first does and the last is projected.
      if (on0) {
        Add(r, pointTag(c[2]), ABC_CONSTR_POINT, 1);
        Add(r, o, ABC_CONSTR_POINT, 2);
        Projections(r, 1, 0, 0);
      } else {
        Add(r, pointTag(c[0]), ABC_CONSTR_POINT, 1);
        Add(r, o, ABC_CONSTR_POINT, 2);
        Projections(r, 0, 0, 1);
      }
      return true;
    }
    if (k == CurveClass::planar) {
      Add(r, o, ABC_CONSTR_PARALLEL_CURVE_PLANE, 1);
      Add(r, pointTag(c[0]), ABC_CONSTR_POINT, 2);
      Projections(r, 0, 1, 1);
      return true;
    }
    Projections(r, 0, 1, 1);
    return false;
  }
  if (t[0] && p[1] && p[2]) {
    const tag_t o = c[0]->object;
    const CurveClass k = ClassOf(o);
    if (k == CurveClass::straight) {
      const bool e = PointOnStraight(c[1], o);
      // The line needs a point off it: the second constraint's, or the third's when the second is
      // on the line. The one not used is projected.
      Add(r, pointTag(e ? c[2] : c[1]), ABC_CONSTR_POINT, 1);
      Add(r, o, ABC_CONSTR_POINT, 2);
      Projections(r, 0, e ? 1 : 0, e ? 0 : 1);
      return true;
    }
    if (k == CurveClass::planar) {
      Add(r, o, ABC_CONSTR_CURVE_PLANE, 1);
      Projections(r, 0, 1, 1);
      return true;
    }
    Fail(2609);
  }
  if (t[0] && p[1] && t[2]) {
    const tag_t o1 = c[0]->object, o3 = c[2]->object;
    const CurveClass k1 = ClassOf(o1);
    if (k1 == CurveClass::planar) {
      Add(r, o1, ABC_CONSTR_CURVE_PLANE, 1);
      Projections(r, 0, 1, 1);
      return true;
    }
    if (k1 != CurveClass::straight) Fail(2609);
    // A middle point off the first line settles the plane with it. One on the line does not, and
    // the third constraint is then consulted.
    if (!PointOnStraight(c[1], o1)) {
      Add(r, pointTag(c[1]), ABC_CONSTR_POINT, 1);
      Add(r, o1, ABC_CONSTR_POINT, 2);
      Projections(r, 0, 0, 1);
      return true;
    }
    const CurveClass k3 = ClassOf(o3);
    if (k3 == CurveClass::planar) {
      Add(r, o3, ABC_CONSTR_CURVE_PLANE, 1);
      Projections(r, 1, 1, 0);
      return true;
    }
    double l1[6], l3[6];
    if (k3 == CurveClass::straight && StraightEnds(o1, l1) && StraightEnds(o3, l3)) {
      if (CoplanarDistinct(l1, l3)) {
        Add(r, o1, ABC_CONSTR_POINT, 1);
        Add(r, o3, ABC_CONSTR_POINT, 2);
        Projections(r, 0, 1, 0);
        return true;
      }
      // The lines share no plane. The third slot is marked for projection, but no entry is
      // recorded.
      Projections(r, -1, -1, 1);
    }
    return false;
  }
  if (p[0] && t[1] && t[2]) {
    const tag_t o2 = c[1]->object, o3 = c[2]->object;
    const CurveClass k2 = ClassOf(o2);
    if (k2 == CurveClass::straight) {
      if (!PointOnStraight(c[0], o2)) {
        Add(r, pointTag(c[0]), ABC_CONSTR_POINT, 1);
        Add(r, o2, ABC_CONSTR_POINT, 2);
        Projections(r, 0, 0, 1);
        return true;
      }
      const CurveClass k3 = ClassOf(o3);
      const bool on3 = PointOnStraight(c[0], o3);
      double l2[6], l3[6];
      if (k3 == CurveClass::straight && StraightEnds(o2, l2) && StraightEnds(o3, l3)) {
        if (CoplanarDistinct(l2, l3)) {
          Add(r, o2, ABC_CONSTR_POINT, 1);
          Add(r, o3, ABC_CONSTR_POINT, 2);
          Projections(r, 1, 0, 0);
          // With the point on both lines the rule reports false although entries were added, and
          // ABC_infer_plane then builds no plane from them.
          return !on3;
        }
        Projections(r, -1, -1, 1);
        return false;
      }
      if (k3 == CurveClass::planar) {
        Add(r, o3, ABC_CONSTR_PARALLEL_CURVE_PLANE, 1);
        Add(r, pointTag(c[0]), ABC_CONSTR_POINT, 2);
        Projections(r, 0, 1, 1);
        return !on3;
      }
      return !on3;
    }
    if (k2 == CurveClass::planar) {
      Add(r, o2, ABC_CONSTR_PARALLEL_CURVE_PLANE, 1);
      Add(r, pointTag(c[0]), ABC_CONSTR_POINT, 2);
      Projections(r, 0, 1, 1);
      return true;
    }
    Projections(r, 0, 1, 1);
    return false;
  }
  if (t[0] && t[1] && (p[2] || t[2])) {
    const tag_t o1 = c[0]->object, o2 = c[1]->object;
    const CurveClass k1 = ClassOf(o1), k2 = ClassOf(o2);
    if (k1 == CurveClass::planar) {
      Add(r, o1, ABC_CONSTR_CURVE_PLANE, 1);
      Projections(r, 0, 1, 1);
      return true;
    }
    double l1[6], l2[6];
    if (k1 == CurveClass::straight && k2 == CurveClass::straight && StraightEnds(o1, l1) && StraightEnds(o2, l2) &&
        CoplanarDistinct(l1, l2)) {
      Add(r, o1, ABC_CONSTR_POINT, 1);
      Add(r, o2, ABC_CONSTR_POINT, 2);
      Projections(r, 0, 0, 1);
      return true;
    }
    if (k1 == CurveClass::straight && k2 == CurveClass::planar && LineInCurvePlane(o1, o2)) {
      Add(r, o2, ABC_CONSTR_CURVE_PLANE, 1);
      Projections(r, 1, 0, 1);
      return true;
    }
    // Neither pair of curves shares a usable plane, so the first decides alone; the flags of the
    // other two slots are set afterwards.
    const bool ok = OneRule(r, c[0], 0);
    Projections(r, -1, 1, 1);
    return ok;
  }
  return false;
}

}  // namespace

extern "C" {

void ABC_SUPPORT_PLANE_ask_direction_frame(const double direction[3], double tolerance, double frame[9]) {
  // DirectionFrame reads its tolerance from the shared variable, so the caller's value is lent for
  // one call and the old one put back for the other users.
  const double saved = g_distance;
  g_distance = tolerance;
  DirectionFrame(direction).store(frame);
  g_distance = saved;
}

// Measures against the infinite line. It can be called before any inference has set g_distance,
// and the system distance tolerance then serves as the lower bound.
bool ABC_SUPPORT_PLANE_point_lies_on_line(tag_t point, tag_t line) {
  double p[3], ends[6];
  if (ES_ask_coordinates_of_point(point, p) != 0) return false;
  if (!StraightEnds(line, ends)) return false;
  if (vm::distance(p, ends) <= g_distance) return true;
  double d[3], w[3], k[3];
  vm::difference(ends + 3, ends, d);
  vm::difference(p, ends, w);
  vm::cross(d, w, k);
  return vm::length(d) > 0 && vm::length(k) / vm::length(d) <= std::fmax(g_distance, TOLER_ask_distance_tol());
}

bool ABC_SUPPORT_PLANE_infer_with_one_constr(CURVE_ABC_create_data_s* r, CURVE_ABC_constraint_s* c[], tag_t view) {
  g_listReset = false;
  const bool ok = OneRule(r, c[0], view);
  // Recorded when the constraint is in the first slot. TwoPoints takes a count of 1 as leave to
  // keep the present plane when the second point arrives.
  if (c[0]->slot == 0) r->plane_data->count = 1;
  return ok;
}

bool ABC_SUPPORT_PLANE_infer_with_two_constr(CURVE_ABC_create_data_s* r, CURVE_ABC_constraint_s* c[]) {
  g_listReset = false;
  const bool ok = TwoRule(r, c[0], c[1]);
  // Set after the rule, because the rule still reads the count left by the one-constraint step. It
  // becomes 2 whether or not a plane was found.
  r->plane_data->count = 2;
  return ok;
}

bool ABC_SUPPORT_PLANE_infer_with_three_constr(CURVE_ABC_create_data_s* r, CURVE_ABC_constraint_s* c[]) {
  g_listReset = false;
  return ThreeRule(r, c);
}

// Rebuilds the plane entries from at most three constraints and creates the plane. An n of 0 picks
// the number of constraints itself. Returns 0 or the code of a caught error; finding no plane is
// not an error and leaves r->plane_object at 0.
int ABC_infer_plane(CURVE_ABC_create_data_s* r, tag_t view, int n) {
  // Must come first, since the rules and their geometric tests read both tolerances from the
  // shared variables.
  g_distance = r->distance_tolerance;
  g_sine = r->angle_sine;
  CURVE_ABC_constraint_s* c[3] = {nullptr, nullptr, nullptr};
  int count = 0;
  for (LL_ptr_element_t* e = r->constraints ? r->constraints->head : nullptr; e && count < 3; e = e->next) {
    auto* k = static_cast<CURVE_ABC_constraint_s*>(e->value);
    if (!k || k->type == ABC_CONSTR_RADIUS || k->type == ABC_CONSTR_DIAMETER) continue;
    c[count++] = k;
    // A tangent outside slot 2 also takes up the list element after it. A list of tangent, other,
    // point therefore gives tangent and point.
    if (k->type == ABC_CONSTR_TANGENT && k->slot != 2 && e->next) e = e->next;
  }
  const CURVE_ABC_method_t method = ABC_get_method(r);
  r->plane_data->is_default = false;
  if (n == 0) n = method == ABC_METHOD_ARC_CENTER_RADIUS ? 1 : count;
  bool created = false;
  const int failed = Vorn::Error::firewall("abc_support_plane", 325, [&] {
    bool recorded = false;
    if (n == 1 && count >= 1) recorded = ABC_SUPPORT_PLANE_infer_with_one_constr(r, c, view);
    else if (n == 2 && count >= 2) recorded = ABC_SUPPORT_PLANE_infer_with_two_constr(r, c);
    else if (n == 3 && count >= 3) recorded = ABC_SUPPORT_PLANE_infer_with_three_constr(r, c);
    // A true result is not enough: a rule can report success and leave the list as it was, and an
    // empty list describes no plane.
    if (recorded && sp::entry_count(r) > 0) {
      r->preselected_face = 0;
      r->plane_mode = 3;
      ABC_SUPPORT_PLANE_create_plane(r);
      // Set after the creation, so an error raised there leaves it false and comes out through
      // failed.
      created = true;
    }
  });
  // After an error the earlier plane object is left in place; the clean-up below is for a run that
  // ended without a plane.
  if (created || failed != 0) return failed;
  if (r->plane_object) {
    DSS_HILT_unhighlight_object(r->plane_object);
    SO_set_visibility_option(r->plane_object, 0);
    DSS_REGEN_regen_object(r->plane_object);
    ABC_remove_obj_from_graphics(r->plane_object);
    // The old plane is hidden and handed to the temporary set, with a membership test so that
    // repeated runs do not enter it twice.
    if (!OM_is_member_of_set(r->temporary_objects, r->plane_object))
      OM_insert_into_tag_set(r->temporary_objects, r->plane_object);
  }
  r->plane_object = 0;
  return 0;
}

}  // extern "C"
