// Single-measure angles: three-point, two-object, true and screen angles of
// a measure record, reduced to a three-point figure (first point, vertex,
// second point).

#include <cmath>

#include "document/exp_measure.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "featureapp/dfo_util.h"
#include "foundry/errors.h"
#include "measure/measure_manager.h"
#include "measure/measure_units.h"
#include "measure/measure_utils.h"
#include "measure/single_measure.h"
#include "measure_single_internal.h"
#include "numerics/layouts.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/dirr.h"

using namespace Vorn::Measure;
namespace M = Vorn::Math;

namespace {

// Turns a measure record into a first point, a vertex and a second point, then measures the angle
// between the two rays that leave the vertex. The points come straight from the record or are
// built from its two objects: a true plane or line angle first when the mode asks for it,
// otherwise one point and direction per object. An optional pass measures the same figure in the
// three WCS planes and keeps those results in file-wide state. The final figure may be flattened
// too, and its angle is converted from radians to the record's unit.
constexpr int kAngleLine = 3, kAnglePolygon = 31, kAngleSolid = 70, kAngleFacet = 139, kAngleDatumAxis = 196, kAngleDatumPlane = 197,
              kFeature = 205, kAngleDirection = 217;
constexpr double kDegrees = 57.29577951308232;

// Switches on the extra pass in JAUTL_SINGLE_MEASURE_compute_single_angle_checked. The array below
// is written only by that pass, so it keeps older angles while the flag is off.
bool g_projected = false;
double g_projected_angles[3] = {0, 0, 0};

// A null tag or a failed query gives -1 and leaves subtype as it was, so a caller that reads it
// has to set it first.
int AngleTypeOf(tag_t t, int* subtype = nullptr) {
  int type = -1, sub = -1;
  if (!t || RM_ask_entity_type_and_subtype(t, &type, &sub) != 0) return -1;
  if (subtype) *subtype = sub;
  return type;
}

tag_t RadianUnit() { return UNITS_get_unit_type_by_untranslated_name("Radian"); }

// Moves the two outer points along the normal into the plane through the vertex, which itself
// stays put. With the vertex at the origin and normal (0, 0, 1), the point (1, 2, 5) becomes (1,
// 2, 0). A normal too short to be made unit leaves the figure unchanged.
void Project(double ruler[9], const double normal[3]) {
  double n[3];
  if (!M::unit(normal, 1e-10, n)) return;
  for (double* r : {ruler, ruler + 6}) {
    double v[3];
    M::difference(r, ruler + 3, v);
    M::add_scaled(r, -M::dot(v, n), n, r);
  }
}

}  // namespace

extern "C" {

void JAUTL_SINGLE_MEASURE_set_projected_angles(bool on) { g_projected = on; }
void JAUTL_SINGLE_MEASURE_ask_projected_angles(double angles[3]) { M::copy(g_projected_angles, angles); }
bool JAUTL_SINGLE_MEASURE_ask_projected_angles_set(void) { return g_projected; }

// Lays the figure out as JAUTL_SINGLE_MEASURE_calculate_angle expects it, with the vertex in the
// middle. Mode 1 flattens it along the WCS z axis; other modes keep the spatial points.
void JAUTL_SINGLE_MEASURE_update_ruler_line(DLOG__ja_data_t* data, const double r0[3], const double r1[3],
                                            const double r2[3], double ruler[9]) {
  M::copy(r0, ruler);
  M::copy(r1, ruler + 3);
  M::copy(r2, ruler + 6);
  if (data->mode == 1) {
    double z[3];
    WCS_ask_z_axis(z);
    Project(ruler, z);
  }
}

// Both rays start at ruler + 3. Orientation 1 swaps the factors of the cross product, which
// reverses the reference normal given to VEC3_angle_between while the rays keep their order.
double JAUTL_SINGLE_MEASURE_calculate_angle(DLOG__ja_data_t* data, tag_t from_unit, tag_t to_unit,
                                            const double ruler[9]) {
  double u[3], v[3], n[3];
  M::difference(ruler, ruler + 3, u);
  M::difference(ruler + 6, ruler + 3, v);
  if (data->orientation == 1)
    M::cross(v, u, n);
  else
    M::cross(u, v, n);
  return JAUTL_GENERIC_MEASURE_convert_units(true, from_unit, to_unit, VEC3_angle_between(u, v, n));
}

// The ends are zeroed first, so an unusable object yields six zeros and not stale values.
void JAUTL_SINGLE_MEASURE_ask_coordinates_of_line(tag_t object, bool, double ends[6]) {
  for (int i = 0; i < 6; ++i) ends[i] = 0.0;
  if (!JAUTL_MEASURE_MANAGER_tag_ok(object)) return;
  if (ES_ask_coordinates_of_line(object, ends) == 0) return;
  // An edge of a solid: its curve's ends.
  OZ_CURVE_struct_s* c = EVC_initialize(object);
  if (c) {
    // range[1] is a length, not an end: a range of {2, 3} runs from 2 to 5.
    evcrve(c, 0, c->range[0], ends);
    evcrve(c, 0, c->range[0] + c->range[1], ends + 3);
  }
  EVC_free(c);
}

// Endpoint 2 selects the start of the curve, other values the end. A straight object gets a
// direction pointing from that end into the object: for (0, 0, 0) to (4, 0, 0), endpoint 2 gives
// (0, 0, 0) with (1, 0, 0), and endpoint 3 gives (4, 0, 0) with (-1, 0, 0). Without a curve the
// result is the origin and the z direction.
void JAUTL_MEASURE_MANAGER_get_seed_point(const double* reference, tag_t object, int endpoint, bool tangent, bool,
                                          double point[3], double point_copy[3], double vector[3]) {
  double e[2][3] = {{0, 0, 0}, {0, 0, 0}};
  int k = endpoint == 2 ? 0 : 1;
  double v[3] = {0, 0, 1};
  OZ_CURVE_struct_s* c = EVC_initialize(object);
  if (c) {
    const double t[2] = {c->range[0], c->range[0] + c->range[1]};
    if (!tangent) {
      evcrve(c, 0, t[0], e[0]);
      evcrve(c, 0, t[1], e[1]);
      if (endpoint == 2)
        M::difference(e[1], e[0], v);
      else
        M::difference(e[0], e[1], v);
    } else {
      double out[6];
      // With one derivative requested, out holds the point followed by the tangent. The tangent
      // follows the curve's parameter at both ends, unlike the straight case, which turns round
      // with the end.
      evcrve(c, 1, t[k], out);
      M::copy(out, e[k]);
      M::copy(out + 3, v);
    }
  }
  EVC_free(c);
  M::unit(v, 1e-10, v);
  // The reference holds a point and then a direction. With endpoint 0 the result is reversed when
  // it runs against that direction.
  if (endpoint == 0 && reference) {
    if (M::dot(v, reference + 3) < 0) M::scale(v, -1.0, v);
    k = 0;
  }
  M::copy(e[k], point);
  M::copy(e[k], point_copy);
  M::copy(v, vector);
}

// kind is reset to 2 on entry and becomes 4 for a direction object, so the caller's old value is
// lost even when the call fails.
bool JAUTL_SINGLE_MEASURE_calculate_point_and_vector(tag_t object, const double seed[3], int endpoint, bool exact,
                                                     double point[3], double vector[3], point_types_t* kind,
                                                     tag_t other) {
  *kind = 2;
  int sub = 0;
  const int type = AngleTypeOf(object, &sub);
  double copy[3];
  // Edges carry the solid type as well, so they must be caught before the solid test below, which
  // asks for a normal. A bent edge is represented by its tangent at the chosen end.
  if (type == kAngleLine || (type == kAngleSolid && sub == RM_solid_edge)) {
    const bool straight = type == kAngleLine || MEASURE_UTILS_is_linear(object, exact);
    JAUTL_MEASURE_MANAGER_get_seed_point(nullptr, object, endpoint, !straight, exact, point, copy, vector);
    return true;
  }
  if (type == kAnglePolygon || type == kAngleFacet || type == kFeature) return false;  // none in this library
  if (type == kAngleDatumAxis || type == kAngleDatumPlane || type == kAngleSolid)
    return DFO_util_ask_point_and_normal(object, point, vector) == 0 && M::unit(vector, 1e-10, vector);
  if (type == kAngleDirection) {
    *kind = 4;
    return DIRR_ask_point(object, point) == 0 && DIRR_ask_direction(object, vector) == 0;
  }
  if (!JAUTL_MEASURE_MANAGER_is_a_curve(object))
    return DFO_util_ask_point_and_normal(object, point, vector) == 0;
  (void)seed;
  (void)other;
  JAUTL_MEASURE_MANAGER_get_seed_point(nullptr, object, endpoint, true, exact, point, copy, vector);
  return true;
}

// first and second each receive six doubles, a point and then a unit ray, and the rays stand at
// the reported angle, given in degrees. Two lines are refused, as is an object that is neither
// planar nor linear.
bool JAUTL_SINGLE_MEASURE_calculate_angle_of_objects(tag_t object1, double* first, tag_t object2, double* second,
                                                     bool exact, double* angle) {
  *angle = 0.0;
  const bool planar1 = MEASURE_UTILS_is_planar(object1, exact), planar2 = MEASURE_UTILS_is_planar(object2, exact);
  if ((!planar1 && AngleTypeOf(object1) != kAngleLine && !MEASURE_UTILS_is_linear(object1, exact)) ||
      (!planar2 && AngleTypeOf(object2) != kAngleLine && !MEASURE_UTILS_is_linear(object2, exact)))
    return false;
  if (!planar1 && !planar2) return false;  // two lines
  double* p1 = first;
  double* v1 = first + 3;
  double* p2 = second;
  double* v2 = second + 3;
  if (DFO_util_ask_point_and_normal(object1, p1, v1) != 0 || DFO_util_ask_point_and_normal(object2, p2, v2) != 0)
    return false;
  double a[3];
  if (planar1 && planar2) {
    M::cross(v1, v2, a);
    // Parallel planes have no crossing line, so the normals stay as the rays: the same direction
    // shows 0 degrees, opposite ones 180.
    if (M::length(a) <= 1e-10) {
      *angle = M::dot(v1, v2) >= 0 ? 0.0 : 180.0;
    } else {
      *angle = 180.0 - std::fabs(VEC3_angle_between(v1, v2, a) * kDegrees);
      // Each new ray lies in its own plane, square to the crossing line. Normals 60 degrees apart
      // give 180 - 60 = 120, and these rays stand 120 degrees apart too.
      double n1[3], n2[3];
      M::cross(a, v1, n1);
      M::cross(v2, a, n2);
      M::copy(n1, v1);
      M::copy(n2, v2);
    }
  } else {
    double* n = planar1 ? v1 : v2;
    const double* l = planar1 ? v2 : v1;
    if (planar1)
      M::cross(n, l, a);
    else
      M::cross(l, n, a);
    if (M::length(a) <= 1e-10) {
      // The line stands on the plane: the plane's ray lies in it, so that the
      // figure shows the 90 degrees too.
      *angle = 90.0;
      // The seed axis must not be nearly parallel to n, or the cross product would vanish. For n =
      // (0, 0, 1) it is x, which gives the ray (0, 1, 0); for n = (1, 0, 0) it is y.
      const double seed[3] = {std::fabs(n[0]) < 0.9 ? 1.0 : 0.0, std::fabs(n[0]) < 0.9 ? 0.0 : 1.0, 0.0};
      double in[3];
      M::cross(n, seed, in);
      M::copy(in, n);
    } else {
      // b is measured from the normal, so the angle to the plane is its complement: 30 gives 60.
      // Past 90 the ray is reversed below, and 120 gives 270 - 120 = 150.
      const double b = std::fabs(VEC3_angle_between(n, l, a) * kDegrees);
      *angle = b > 90.0 ? 270.0 - b : 90.0 - b;
      // Either order yields the line's direction projected into the plane, because a was formed
      // above with the matching order.
      double in[3];
      if (planar1)
        M::cross(a, n, in);
      else
        M::cross(n, a, in);
      if (b > 90.0) M::scale(in, -1.0, in);
      M::copy(in, n);
    }
  }
  M::unit(v1, 1e-10, v1);
  M::unit(v2, 1e-10, v2);
  return true;
}

// The vertex is the first object's point; the second object adds only its direction, moved to that
// vertex. The three points are written only on success, so the caller can fall back to another
// method. The angle is dropped here because the caller measures the figure again.
bool JAUTL_SINGLE_MEASURE_calculate_true_angle(DLOG__ja_data_t* data, double r0[3], double r1[3], double r2[3]) {
  const tag_t a = data->object[0], b = data->object[1];
  if (!a || !b) return false;
  for (tag_t t : {a, b})
    if (AngleTypeOf(t) == kAnglePolygon || AngleTypeOf(t) == kFeature || AngleTypeOf(t) == kAngleFacet) return false;
  const bool pa = MEASURE_UTILS_is_planar(a, data->exact), pb = MEASURE_UTILS_is_planar(b, data->exact);
  // With just one planar object, the other has to be linear. Two non-planar objects get past this
  // test and are refused by JAUTL_SINGLE_MEASURE_calculate_angle_of_objects.
  if (pa != pb && !(pa ? MEASURE_UTILS_is_linear(b, data->exact) : MEASURE_UTILS_is_linear(a, data->exact)))
    return false;
  double first[6], second[6], angle = 0.0;
  if (!JAUTL_SINGLE_MEASURE_calculate_angle_of_objects(a, first, b, second, data->exact, &angle)) return false;
  M::copy(first, r1);
  M::sum(first, first + 3, r0);
  M::sum(first, second + 3, r2);
  return true;
}

// The record changes on the way: a null unit is replaced by the default one, and an object angle
// may rewrite the endpoints, points and point types. On an error code the value stays 0.
int JAUTL_SINGLE_MEASURE_compute_single_angle_checked(DLOG__ja_data_t* data, double* value) {
  *value = 0.0;
  const tag_t radian = RadianUnit();
  if (!data->unit) data->unit = UNIT_ask_default_unit_type_for_measure(UNIT_MEASURE_angle);
  double r0[3], r1[3], r2[3];
  // The vertex is point[0] in this form but screen_point[1] in form 2, hence the different copy
  // order.
  if (data->form == 0) {
    M::copy(data->point[1], r0);
    M::copy(data->point[0], r1);
    M::copy(data->point[2], r2);
  } else if (data->form == 2) {
    M::copy(data->screen_point[0], r0);
    M::copy(data->screen_point[1], r1);
    M::copy(data->screen_point[2], r2);
  } else if (!(data->mode == 2 && JAUTL_SINGLE_MEASURE_calculate_true_angle(data, r0, r1, r2))) {
    // Two lines that share an end are measured at that end.
    if (data->point_type[0] == 2 && data->point_type[1] == 2 && MEASURE_UTILS_is_linear(data->object[0], data->exact) &&
        MEASURE_UTILS_is_linear(data->object[1], data->exact)) {
      double l1[6], l2[6];
      JAUTL_SINGLE_MEASURE_ask_coordinates_of_line(data->object[0], data->exact, l1);
      JAUTL_SINGLE_MEASURE_ask_coordinates_of_line(data->object[1], data->exact, l2);
      const double* s1 = l1;
      const double* e1 = l1 + 3;
      const double* s2 = l2;
      const double* e2 = l2 + 3;
      const struct {
        const double *a, *b;
        int ea, eb;
      } matches[] = {{s1, s2, 2, 2}, {e1, s2, 3, 2}, {e1, e2, 3, 3}, {s1, e2, 2, 3}};
      // The first shared end wins. Lines (0, 0, 0)-(1, 0, 0) and (1, 0, 0)-(1, 1, 0) match as e1
      // with s2, so the endpoints become 3 and 2. The rays then leave (1, 0, 0) along (-1, 0, 0)
      // and (0, 1, 0), a right angle.
      for (const auto& m : matches)
        if (M::distance2(m.a, m.b) <= 1e-20) {
          data->endpoint[0] = m.ea, data->endpoint[1] = m.eb;
          M::copy(m.a, data->point[0]);
          M::copy(m.b, data->point[1]);
          break;
        }
    }
    double p[3], v1[3], q[3], v2[3];
    // Has to follow the search for a shared end, since it reads the endpoints set there and
    // overwrites the point types tested there.
    if (!JAUTL_SINGLE_MEASURE_calculate_point_and_vector(data->object[0], data->point[0], data->endpoint[0],
                                                         data->exact, p, v1, &data->point_type[0], data->object[1]) ||
        !JAUTL_SINGLE_MEASURE_calculate_point_and_vector(data->object[1], data->point[1], data->endpoint[1],
                                                         data->exact, q, v2, &data->point_type[1], data->object[0]))
      return JAUTL_MEASURE_ERR_first_object;
    M::copy(p, r1);
    // Both rays are drawn from p, so objects that lie apart are compared by direction alone; q
    // does not enter the figure.
    M::sum(p, v1, r0);
    M::sum(p, v2, r2);
  }
  double ruler[9];
  if (g_projected) {
    double raw[9], z[3];
    WCS_ask_matrix(raw);
    WCS_ask_z_axis(z);
    const Vorn::Math::Orientation wcs = Vorn::Math::Orientation::of(raw);
    // This order fixes the meaning of the stored angles: entry 0 is seen along WCS z, entry 1
    // along x, entry 2 along y.
    const double* normals[3] = {z, wcs.x(), wcs.y()};
    for (int i = 0; i < 3; ++i) {
      // Project works in place, so each plane starts again from the unflattened points.
      M::copy(r0, ruler), M::copy(r1, ruler + 3), M::copy(r2, ruler + 6);
      Project(ruler, normals[i]);
      g_projected_angles[i] = JAUTL_SINGLE_MEASURE_calculate_angle(data, radian, data->unit, ruler);
    }
  }
  JAUTL_SINGLE_MEASURE_update_ruler_line(data, r0, r1, r2, ruler);
  *value = JAUTL_SINGLE_MEASURE_calculate_angle(data, radian, data->unit, ruler);
  return 0;
}

// Drops the status code, so a result of 0 can be a zero angle or a failure. A caller that must
// tell them apart needs the checked form.
double JAUTL_SINGLE_MEASURE_compute_single_angle(DLOG__ja_data_t* data) {
  double value = 0.0;
  JAUTL_SINGLE_MEASURE_compute_single_angle_checked(data, &value);
  return value;
}

}  // extern "C"
