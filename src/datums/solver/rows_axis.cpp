// Axis rule rows: a face, a line, a curve, two points, a point with a
// direction, line or face, two faces, and a curve with another geometry.

#include "foundry/holders.h"
#include "numerics/vec3.h"
#include "datums/datum_constr.h"
#include "document/so.h"
#include "datums/solver/rows.h"

namespace constr_solver {

namespace {

// start = P, end = P + v (P - v with flip).
void axis_from(const Record& r, const double p[3], const double v[3], P3* start, P3* end) {
  // The length of v is kept, so the two points lie exactly that far apart. With p = (1, 2, 3) and
  // v = (0, 0, 2), end is (1, 2, 5), or (1, 2, 1) when flip is set.
  Vorn::Math::copy(p, d3(start));
  for (int i = 0; i < 3; ++i) d3(end)[i] = r.flip ? p[i] - v[i] : p[i] + v[i];
}

}  // namespace

// Planar faces are accepted here although one plane gives no axis; solver_axis_face_solve answers
// kNotYet for them.
int solver_axis_face_constr(Record* r) {
  Slot& f = r->cst_data[0];
  if (!CONSTR_MNGMT__is_axial_geometry(f) && !CONSTR_MNGMT__is_planar_geometry(f) &&
      !CONSTR_MNGMT__is_sphere_geometry(f.geom_tag))
    return 0;
  f.cst_type = kCoincident;
  r->num_csts = 1;
  return 1;
}

int solver_axis_face_solve(Record* r, P3* start, P3* end, int* err) {
  const Slot& f = r->cst_data[0];
  if (CONSTR_MNGMT__is_planar_geometry(f)) {
    // kNotYet leaves err, start and end untouched, which separates an incomplete definition from
    // the kInvalid answer below.
    if (f.cst_type == kCoincident || f.cst_type == kPerpendicular) return kNotYet;
    *err = kErrFaceForAxis;
    return kInvalid;
  }
  if (CONSTR_MNGMT__is_axial_geometry(f) || CONSTR_MNGMT__is_sphere_geometry(f.geom_tag))
    return CONSTR_MNGMT_solver_axis_face_coi(r, start, end, err);
  *err = kErrFaceForAxis;
  return kInvalid;
}

int solver_axis_linear_constr(Record* r) {
  r->cst_data[0].cst_type = kCoincident;
  r->num_csts = 1;
  r->method_type = 26;
  return 1;
}

// Attribute 1 is the first of the six Frenet attributes that solver_axis_frenet_alt steps through.
int solver_axis_curve_constr(Record* r) {
  r->cst_data[0].cst_type = kFrenet;
  r->cst_data[0].cst_attribute = 1;
  return 1;
}

int solver_axis_frenet_alt(Record* r, int* count, Record* alternates) {
  *count = 0;
  // Alternates exist only for a lone curve that is not linear; a curve paired with other geometry
  // gets none.
  if (r->num_geom != 1 || CONSTR_MNGMT__is_linear_geometry(r->cst_data[0].geom_tag, *r)) return 0;
  // The current attribute is skipped: a record holding 1 gives five alternates, 2 to 6. A value
  // outside the range would skip nothing, so the array must have room for six.
  for (int type = 1; type <= 6; ++type) {
    if (type == r->cst_data[0].cst_attribute) continue;
    Record a = alternate_of(*r, 1);
    a.cst_data[0].cst_attribute = type;
    alternates[(*count)++] = a;
  }
  return *count > 0 ? 1 : 0;
}

int solver_axis_curve_solve(Record* r, P3* start, P3* end, int* err) {
  // All used slots are searched because the curve may stand second; kSlots bounds the loop even if
  // num_geom is larger.
  for (int i = 0; i < r->num_geom && i < kSlots; ++i)
    if (r->cst_data[i].geom_type == kCurve && r->cst_data[i].cst_type == kFrenet)
      return CONSTR_MNGMT_solver_axis_frenet(r, start, end, err);
  *err = kErrNoRoutine;
  return kInvalid;
}

int solver_axis_point_point_constr(Record* r) {
  r->cst_data[0].cst_type = r->cst_data[1].cst_type = kCoincident;
  return 1;
}

// Both points move to attribute 1 together, and exactly one alternate is produced whatever the
// current attributes are.
int solver_axis_point_point_alt(Record* r, int* count, Record* alternates) {
  *count = 0;
  Record a = alternate_of(*r, 2);
  a.cst_data[0].cst_attribute = a.cst_data[1].cst_attribute = 1;
  alternates[(*count)++] = a;
  return 1;
}

int solver_axis_point_constr(Record* r) {
  int other = -1;
  // The return value is the point's slot and other receives the partner's slot, so the two
  // geometries may come in either order.
  const int p = pick_slot(*r, kPoint, &other);
  if (p < 0) return 0;
  r->cst_data[p].cst_type = kCoincident;
  r->cst_data[other].cst_type = kParallel;
  return 1;
}

// The axis starts at the point and runs either along the direction or at right angles towards the
// line through q along u.
int solver_axis_direction_point_solve(Record* r, P3* start, P3* end, int* err) {
  int p = -1;
  const int d = pick_slot(*r, kDirection, &p);
  if (d < 0) return kInvalid;
  double point[3], v[3];
  CONSTR_MNGMT__ask_point(r->cst_data[p].geom_tag, r->cst_data[p].cst_attribute, point, err);
  // kSolved here means that this rule has dealt with the record, not that an axis exists. The
  // caller must check err, because start and end have not been written.
  if (*err != 0) return kSolved;
  const tag_t dir = r->cst_data[d].geom_tag;
  // Evaluation has to come before ask_direction_object reads the object's point and direction.
  if (SO_is_so(dir)) SO_evaluate(dir);
  double q[3], u[3];
  if (!ask_direction_object(dir, q, u)) {
    *err = kErrNoRoutine;
    return kSolved;
  }
  if (r->cst_data[d].cst_type == kParallel) {
    Vorn::Math::copy(u, v);
  } else if (r->cst_data[d].cst_type == kPerpendicular) {
    Vorn::PoolArray<tag_t> parents;
    int n = 0;
    // The test of n comes before parents[0] is read, so an empty parent list is never indexed.
    // Only the first parent decides whether the direction is refused.
    if (SO_is_so(dir) && SO_ask_parent_tags(dir, 1, &n, parents.out()) == 0 && n > 0 &&
        CONSTR_MNGMT_is_face_eid(parents[0], 1)) {
      *err = kErrUndefinable;
      return kSolved;
    }
    double w[3];
    Vorn::Math::difference(q, point, w);
    // Subtracting the part of w along u leaves the perpendicular offset. For w = (3, 0, 4) and u =
    // (0, 0, 1), t is 4 and v is (3, 0, 0). The formula needs u to have unit length.
    const double t = Vorn::Math::dot(w, u);
    for (int i = 0; i < 3; ++i) v[i] = w[i] - t * u[i];
    // The limit applies to the squared length, so it stands for a length of 1e-10. A point lying
    // on the line leaves no perpendicular direction to use.
    if (Vorn::Math::dot(v, v) <= 1e-20) {
      *err = kErrZeroDirection;
      return kSolved;
    }
  } else {
    return kInvalid;
  }
  axis_from(*r, point, v, start, end);
  return kSolved;
}

int solver_axis_linear_point_solve(Record* r, P3* start, P3* end, int* err) {
  int l = -1;
  // The slot that is not the line or axis is taken as the point, which is why only the first two
  // slots are looked at.
  for (int i = 0; i < 2; ++i)
    if (r->cst_data[i].geom_type == kLinear || r->cst_data[i].geom_type == kAxis) l = i;
  if (l < 0) return kInvalid;
  const int p = 1 - l;
  double point[3], v[3];
  CONSTR_MNGMT__ask_point(r->cst_data[p].geom_tag, r->cst_data[p].cst_attribute, point, err);
  if (*err != 0) return kSolved;
  if (r->cst_data[l].cst_type == kParallel) {
    P3 a, b;
    V3 d;
    int kind = 0;
    CONSTR_MNGMT__get_linear_geometry(r->cst_data[l].geom_tag, &a, &b, &d, &kind, err);
    if (*err != 0) return kSolved;
    // Only the direction is needed, as the axis passes through the given point; the end points a
    // and b are ignored.
    Vorn::Math::copy(d3(&d), v);
  } else if (r->cst_data[l].cst_type == kPerpendicular) {
    // axis_from adds v to the point, so v is used here as an offset from the point and not as a
    // position.
    CONSTR_MNGMT__ask_proj_from_point(*r, point, v, err);
    if (*err != 0) return kSolved;
  } else {
    return kInvalid;
  }
  axis_from(*r, point, v, start, end);
  return kSolved;
}

int solver_axis_face_point_constr(Record* r) {
  int f = -1;
  const int p = pick_slot(*r, kPoint, &f);
  if (p < 0) return 0;
  r->cst_data[p].cst_type = kCoincident;
  r->cst_data[f].cst_type = kPerpendicular;
  return 1;
}

int solver_axis_face_point_solve(Record* r, P3* start, P3* end, int* err) {
  int f = -1;
  const int p = pick_slot(*r, kPoint, &f);
  if (p < 0) return kInvalid;
  double point[3], v[3];
  CONSTR_MNGMT__ask_point(r->cst_data[p].geom_tag, r->cst_data[p].cst_attribute, point, err);
  if (*err != 0) return kSolved;
  const Slot& F = r->cst_data[f];
  if (F.cst_type == kPerpendicular) {
    CONSTR_MNGMT__ask_proj_from_point(*r, point, v, err);
    if (*err != 0) return kSolved;
  } else if (F.cst_type == kParallel) {
    // Parallel needs a face with an axis of its own to copy the direction from, so other faces are
    // refused.
    if (!CONSTR_MNGMT__is_axial_geometry(F)) return kInvalid;
    P3 a, b;
    V3 d;
    int kind = 0;
    CONSTR_MNGMT__get_linear_geometry(F.geom_tag, &a, &b, &d, &kind, err);
    if (*err != 0) return kSolved;
    Vorn::Math::copy(d3(&d), v);
  } else {
    return kInvalid;
  }
  axis_from(*r, point, v, start, end);
  return kSolved;
}

int solver_axis_face_face_constr(Record* r) {
  // Both faces are tested before either slot is written, so a refused record stays unchanged.
  if (!CONSTR_MNGMT__is_planar_geometry(r->cst_data[0]) || !CONSTR_MNGMT__is_planar_geometry(r->cst_data[1])) return 0;
  r->cst_data[0].cst_type = r->cst_data[1].cst_type = kCoincident;
  return 1;
}

// The loop accepts the two geometries in either order. Slot 0 is written before slot 1 is
// examined, so a 0 answer can leave slot 0 changed.
int solver_axis_curve_linear_constr(Record* r) {
  for (int i = 0; i < 2; ++i) {
    Slot& s = r->cst_data[i];
    if (s.geom_type == kLinear || s.geom_type == kAxis) {
      s.cst_type = kPerpendicular;
    } else if (s.geom_type == kCurve) {
      s.cst_type = kFrenet;
      // Attribute 7 lies outside the 1 to 6 range that solver_axis_frenet_alt offers for a lone
      // curve.
      s.cst_attribute = 7;
    } else {
      return 0;
    }
  }
  return 1;
}

int solver_axis_curve_face_constr(Record* r) {
  for (int i = 0; i < 2; ++i) {
    Slot& s = r->cst_data[i];
    if (s.geom_type == kCurve) {
      s.cst_type = kFrenet;
      s.cst_attribute = 7;
    } else if (s.geom_type == kFace || s.geom_type == kPlane) {
      s.cst_type = kPerpendicular;
    } else {
      return 0;
    }
  }
  return 1;
}

// The curve becomes kPerpendicular and not kFrenet, so solver_axis_curve_solve would not find it;
// solver_axis_curve_point_solve handles this pair.
int solver_axis_curve_point_constr(Record* r) {
  for (int i = 0; i < 2; ++i) {
    Slot& s = r->cst_data[i];
    if (s.geom_type == kCurve)
      s.cst_type = kPerpendicular;
    else if (s.geom_type == kPoint)
      s.cst_type = kCoincident;
    else
      return 0;
  }
  return 1;
}

int solver_axis_curve_point_solve(Record* r, P3* start, P3* end, int* err) {
  for (int i = 0; i < r->num_geom && i < kSlots; ++i)
    if (r->cst_data[i].geom_type != kCurve && r->cst_data[i].geom_type != kPoint) {
      *err = kErrNoRoutine;
      return kInvalid;
    }
  return CONSTR_MNGMT_solver_axis_curve_poi(r, start, end, err);
}

}  // namespace constr_solver
