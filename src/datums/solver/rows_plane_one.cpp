// Plane rule rows of one geometry, of two points, of a curve with another
// geometry, of lines and points, and of three points.

#include "document/rm.h"
#include "document/so.h"
#include "shapes/line_face_axis.h"
#include "numerics/vec3.h"
#include "shapes/point.h"
#include "datums/solver/rows.h"

namespace constr_solver {

namespace {

// A call without an attribute resets it to 0, whereas rows that assign cst_type alone leave the
// slot's earlier attribute in place.
void set_kind(Slot& s, int kind, int attribute = 0) {
  s.cst_type = kind;
  s.cst_attribute = attribute;
}

// Alternates that the count says were made.
int finish_alternates(int* count) { return *count > 0 ? 1 : 0; }

}  // namespace

// --- one geometry ------------------------------------------------------------------

int solver_plane_point_constr(Record* r) {
  r->cst_data[0].cst_type = kCoincident;
  r->cst_data[0].cst_value = 0;
  r->method_type = 23;
  return 1;
}

// Offers the two other attribute values of the same coincident constraint, 1 and 2, so the
// caller's array needs room for two. The count is zeroed first, so every early return leaves an
// empty list.
int solver_plane_point_alt(Record* r, int* count, Record* alternates) {
  *count = 0;
  const tag_t point = r->cst_data[0].geom_tag;
  // A point on a curve or a surface keeps its own normal; there are no occurrences here.
  if (POINT_is_on_curve(point) || POINT_is_on_surface(point)) return 0;
  for (int attribute = 1; attribute <= 2; ++attribute) {
    Record a = alternate_of(*r, 1);
    a.cst_data[0].cst_type = kCoincident;
    a.cst_data[0].cst_attribute = attribute;
    a.method_type = 23;
    alternates[(*count)++] = a;
  }
  return finish_alternates(count);
}

int solver_plane_point_solve(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  const int a = r->cst_data[0].cst_attribute;
  // 0 to 2 are the values the point row and its alternates can carry. Any other value returns
  // before the origin, normal, matrix or error code is touched.
  if (a < 0 || a > 2) return kNotYet;
  return CONSTR_MNGMT_solver_plane_point(r, origin, normal, matrix, err);
}

// The kind chosen here decides which routine solver_plane_face_solve runs: a planar face is
// offset, an axial one is made coincident, anything else is tangent. The planar test comes first,
// so the version check matters only for curved faces. A sphere in a record of version 1024 becomes
// coincident at once; from 2048 on that depends on the revolved test alone.
int solver_plane_face_constr(Record* r) {
  Slot& f = r->cst_data[0];
  if (CONSTR_MNGMT__is_planar_geometry(f)) {
    f.cst_type = kDistance;
    r->method_type = 19;
  } else if ((r->wb_version < 2048 &&
              (CONSTR_MNGMT__is_axial_geometry(f) || CONSTR_MNGMT__is_sphere_geometry(f.geom_tag))) ||
             (r->wb_version >= 2048 && CONSTR_MNGMT__is_revolved_geometry(f))) {
    f.cst_type = kCoincident;
    r->method_type = 2;
  } else {
    f.cst_type = kTangent;
    r->method_type = 11;
  }
  return 1;
}

// Dispatches on the first slot's kind only. kAngle is accepted although solver_plane_face_constr
// never sets it, so such a record got its kind elsewhere. An unlisted kind returns kNotYet with
// the error code untouched.
int solver_plane_face_solve(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  switch (r->cst_data[0].cst_type) {
    case kCoincident:
      return CONSTR_MNGMT_solver_plane_face_coi(r, origin, normal, matrix, err);
    case kTangent:
      return CONSTR_MNGMT_solver_plane_tangent(r, origin, normal, matrix, err);
    case kDistance:
      return CONSTR_MNGMT_solver_plane_offset(r, origin, normal, matrix, err);
    case kAngle:
      return CONSTR_MNGMT_solver_plane_linear(r, origin, normal, matrix, err);
    default:
      return kNotYet;
  }
}

// The face row's coincident plane and offset plane read the record's first
// slot and flip only.
bool plane_row_reads_only(const PlaneRow& row, const Record& r) {
  // The same kinds lead to other routines in other rows, so the answer holds for the face row
  // alone. It must stay in step with the switch in solver_plane_face_solve: if kCoincident or
  // kDistance is sent to a routine that writes to the record, this has to become false for that
  // kind.
  if (row.cst_solver != solver_plane_face_solve) return false;
  const int kind = r.cst_data[0].cst_type;
  return kind == kCoincident || kind == kDistance;
}

int solver_plane_curve_constr(Record* r) {
  // With no geometry there is nothing to constrain; the record is left as it is and still reported
  // as handled.
  if (r->num_geom <= 0) return 1;
  Slot& s = r->cst_data[0];
  const int valid = CONSTR_MNGMT_is_valid_linear_curve(s.geom_tag, r);
  // A lone straight curve gets a plane through its line. The last clause keeps a record already on
  // method 2 there if its geometry is linear, even when the validity test gives neither 1 nor 2.
  if (r->num_geom == 1 &&
      (valid == 1 || valid == 2 || (r->method_type == 2 && CONSTR_MNGMT__is_linear_geometry(s.geom_tag, *r)))) {
    // The class must change along with the kind: solver_plane_curve_solve sends a coincident
    // kCurve slot to the plane of the curve, and a coincident kLinear one to
    // solver_plane_axis_solve.
    s.geom_type = kLinear;
    s.cst_type = kCoincident;
    r->method_type = 2;
    return 1;
  }
  r->num_csts = 1;
  set_kind(s, kFrenet, 1);
  r->method_type = 21;
  return 1;
}

int solver_plane_linear_alt(Record* r, int* count, Record* alternates) {
  *count = 0;
  const tag_t tag = r->cst_data[0].geom_tag;
  // Solid faces and lines that are axis lines get no second choice; any other geometry gets
  // exactly one alternate, with attribute 1.
  if (is_solid_face(tag) || (is_entity_type(tag, RM_type_line) && LINE_is_axis_line(tag))) return 0;
  Record a = alternate_of(*r, 1);
  a.cst_data[0].cst_attribute = 1;
  a.method_type = 2;
  alternates[(*count)++] = a;
  return 1;
}

int solver_plane_frenet_alt(Record* r, int* count, Record* alternates) {
  *count = 0;
  if (r->num_geom != 1 || CONSTR_MNGMT__is_linear_geometry(r->cst_data[0].geom_tag, *r)) return 0;
  const bool section = slot_of_class(*r, kSection, r->num_geom) >= 0;
  // The section subtypes are offered only when both hold: version 8192 or later and a section
  // among the slots. Otherwise the general list applies.
  if (r->wb_version < 8192 || !section) {
    static const int kTypes[] = {1, 2, 3, 4, 5, 6, 8};
    for (int type : kTypes) {
      // Leaves out the attribute in force, and type 8 unless the mode is 1. With attribute 1 and
      // mode 1 the list is 2, 3, 4, 5, 6, 8; in another mode it ends at 6.
      if (type == r->cst_data[0].cst_attribute || (type == 8 && r->mode != 1)) continue;
      if (*count >= CONSTR_MNGMT_MAX_ALTERNATES) break;
      Record a = alternate_of(*r, 1);
      a.cst_data[0].cst_attribute = type;
      a.method_type = 21;
      alternates[(*count)++] = a;
    }
  } else {
    for (int sub = 1; sub <= 3; ++sub) {
      // Here the current choice is read from frenet_subtype, not from the attribute. Subtype 2
      // yields alternates 1 and 3; a subtype outside 1 to 3 yields all three.
      if (sub == r->cst_data[0].frenet_subtype) continue;
      Record a = alternate_of(*r, 1);
      // Both fields take the same number, so an alternate that is adopted is skipped correctly by
      // the subtype test the next time alternates are asked for.
      a.cst_data[0].cst_attribute = a.cst_data[0].frenet_subtype = sub;
      a.method_type = 21;
      alternates[(*count)++] = a;
    }
  }
  return finish_alternates(count);
}

int solver_plane_curve_solve(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  const Slot& s0 = r->cst_data[0];
  // Coincidence is settled from slot 0 alone, before the search for a Frenet slot, so a coincident
  // first slot wins over a Frenet constraint in a later one.
  if (s0.cst_type == kCoincident) {
    if (s0.geom_type == kPlanarCurve || s0.geom_type == kCurve)
      return CONSTR_MNGMT_solver_plane_of_curve(r, origin, normal, matrix, err);
    return solver_plane_axis_solve(r, origin, normal, matrix, err);
  }
  // The Frenet slot may stand at any position, since a curve can be paired with another geometry
  // in either order. The second bound keeps the index inside the slot array whatever num_geom
  // says.
  for (int i = 0; i < r->num_geom && i < kSlots; ++i) {
    const Slot& s = r->cst_data[i];
    if ((s.geom_type == kLinear || s.geom_type == kAxis || s.geom_type == kCurve) && s.cst_type == kFrenet)
      return CONSTR_MNGMT_solver_plane_frenet(r, origin, normal, matrix, err);
  }
  *err = kErrNoRoutine;
  return kInvalid;
}

int solver_plane_axis_constr(Record* r) {
  r->num_csts = 1;
  r->cst_data[0].cst_type = kPerpendicular;
  r->cst_data[0].cst_value = 0;
  r->method_type = 2;
  return 1;
}

// Also reached from solver_plane_curve_solve for coincident straight curves, which is why it
// accepts more kinds than the perpendicular one that solver_plane_axis_constr sets.
int solver_plane_axis_solve(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  const Slot& s = r->cst_data[0];
  if (s.geom_type == kLinear || s.geom_type == kAxis || s.geom_type == kFace || s.geom_type == kPlane) {
    if (s.cst_type == kCoincident || s.cst_type == kPerpendicular || s.cst_type == kTangent)
      return CONSTR_MNGMT_solver_plane_linear(r, origin, normal, matrix, err);
    if (s.cst_type == kFrenet) return CONSTR_MNGMT_solver_plane_frenet(r, origin, normal, matrix, err);
  }
  *err = kErrNoRoutine;
  return kInvalid;
}

int solver_plane_csys_constr(Record* r) {
  r->cst_data[0].cst_type = kCoincident;
  r->cst_data[0].cst_value = 0;
  r->method_type = 2;
  return 1;
}

// --- two points, three points ------------------------------------------------------------

int solver_plane_point_point_constr(Record* r) {
  r->cst_data[0].cst_type = r->cst_data[1].cst_type = kCoincident;
  r->cst_data[1].cst_value = 0;
  r->num_csts = 2;
  r->method_type = 24;
  return 1;
}

int solver_plane_point_point_alt(Record* r, int* count, Record* alternates) {
  *count = 0;
  Record a = alternate_of(*r, 2);
  // Both slots carry the attribute together; this pair of ones is the only alternate, hence the
  // fixed return of 1.
  a.cst_data[0].cst_attribute = a.cst_data[1].cst_attribute = 1;
  a.method_type = 24;
  alternates[(*count)++] = a;
  return 1;
}

int solver_plane_three_points_constr(Record* r) {
  for (int i = 0; i < 3; ++i) r->cst_data[i].cst_type = kCoincident;
  r->num_csts = 3;
  r->method_type = 25;
  return 1;
}

// --- a curve with another geometry ---------------------------------------------------------

int solver_plane_curve_face_constr(Record* r) {
  r->num_csts = 2;
  // Curve and face may come in either order, so each slot is judged by its own class. A slot of
  // another class returns 0 at once, with slot 0 possibly already written and method_type still
  // the old one; the other two-slot loops below behave the same way.
  for (int i = 0; i < 2; ++i) {
    Slot& s = r->cst_data[i];
    if (s.geom_type == kCurve)
      set_kind(s, kFrenet, 7);
    else if (s.geom_type == kFace)
      s.cst_type = CONSTR_MNGMT__is_planar_geometry(s) ? kParallel : kTangent;
    else
      return 0;
  }
  r->method_type = 21;
  return 1;
}

int solver_plane_curve_linear_constr(Record* r) {
  r->num_csts = 2;
  for (int i = 0; i < 2; ++i) {
    Slot& s = r->cst_data[i];
    // The kind for a line or axis depends on the record's version: 1024 gives kParallel, 2048
    // gives kPerpendicular. Older records therefore keep their meaning, and the boundary must not
    // move.
    if (s.geom_type == kLinear || s.geom_type == kAxis)
      s.cst_type = r->wb_version < 2048 ? kParallel : kPerpendicular;
    else if (s.geom_type == kCurve)
      set_kind(s, kFrenet, 7);
    else
      return 0;
  }
  r->method_type = 21;
  return 1;
}

int solver_plane_curve_point_constr(Record* r) {
  r->num_csts = 2;
  for (int i = 0; i < 2; ++i) {
    Slot& s = r->cst_data[i];
    // The plane stands perpendicular to the curve and passes through the point.
    if (s.geom_type == kCurve)
      s.cst_type = kPerpendicular;
    else if (s.geom_type == kPoint)
      s.cst_type = kCoincident;
    else
      return 0;
  }
  r->method_type = 28;
  return 1;
}

int solver_plane_curve_point_solve(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  // Every used slot is checked before the routine runs, so a record with a foreign class fails
  // with an error code and no output written.
  for (int i = 0; i < r->num_geom && i < kSlots; ++i)
    if (r->cst_data[i].geom_type != kCurve && r->cst_data[i].geom_type != kPoint) {
      *err = kErrNoRoutine;
      return kInvalid;
    }
  return CONSTR_MNGMT_solver_plane_curve_poi(r, origin, normal, matrix, err);
}

int solver_plane_curve_direction_constr(Record* r) {
  r->num_csts = 2;
  for (int i = 0; i < 2; ++i) {
    Slot& s = r->cst_data[i];
    if (s.geom_type == kCurve)
      set_kind(s, kFrenet, 8);
    else if (s.geom_type == kDirection)
      s.cst_type = kPerpendicular;
    else
      return 0;
  }
  r->method_type = 21;
  return 1;
}

int solver_plane_point_direction_constr(Record* r) {
  r->num_csts = 2;
  int other = -1;
  // pick_slot looks at slots 0 and 1 and sets other to the opposite one: a point in slot 1 gives p
  // = 1 and other = 0. Only the point's class is checked; the other slot is made perpendicular
  // whatever it holds.
  const int p = pick_slot(*r, kPoint, &other);
  if (p < 0) return 0;
  r->cst_data[p].cst_type = kCoincident;
  r->cst_data[other].cst_type = kPerpendicular;
  r->method_type = 22;
  return 1;
}

// --- lines and points ------------------------------------------------------------------------

int solver_plane_linear_linear_constr(Record* r) {
  r->num_csts = 2;
  r->cst_data[0].cst_type = r->cst_data[1].cst_type = kCoincident;
  r->method_type = 27;
  return 1;
}

// Has two ways of finding alternates. Records below version 4096 solve both candidates and compare
// the planes; later ones ask how the two lines lie to each other. A face in either slot rules out
// alternates, as does an axis below version 2048.
int solver_plane_linear_linear_alt(Record* r, int* count, Record* alternates) {
  *count = 0;
  for (int i = 0; i < 2; ++i) {
    if (r->cst_data[i].geom_type == kFace) return 0;
    if (r->wb_version < 2048 && r->cst_data[i].geom_type == kAxis) return 0;
  }
  if (r->wb_version < 4096) {
    Record b = alternate_of(*r, 2);
    b.cst_data[0].cst_attribute = 1;
    P3 o1, o2;
    V3 n1, n2;
    MTX3_s m;
    int e1 = 0, e2 = 0;
    // The routine takes a record it may write to, so both trials run on copies; r and the
    // candidate b stay as they were.
    Record a = *r;
    CONSTR_MNGMT_solver_plane_linear_linear(&a, &o1, &n1, &m, &e1);
    Record c = b;
    CONSTR_MNGMT_solver_plane_linear_linear(&c, &o2, &n2, &m, &e2);
    if (e1 == 0 && e2 == 0) {
      double dp[3], dn[3];
      for (int i = 0; i < 3; ++i) dp[i] = d3(&o1)[i] - d3(&o2)[i], dn[i] = d3(&n1)[i] - d3(&n2)[i];
      // The dot products are squared lengths, so 1e-20 stands for a difference of 1e-10. The
      // alternate is offered only if origin and normal both differ by more than that; two planes
      // with the same origin give none.
      if (Vorn::Math::dot(dp, dp) > 1e-20 && Vorn::Math::dot(dn, dn) > 1e-20) alternates[(*count)++] = b;
    }
    return finish_alternates(count);
  }
  double lines[18];
  const int relation = CONSTR_MNGMT__check_spatial_relationship_of_two_linear(
      r->cst_data[0].geom_tag, r->cst_data[1].geom_tag, r->within_modeling, lines);
  if (relation == -1) return 0;
  Record a = alternate_of(*r, 2);
  a.cst_data[0].cst_attribute = 1;
  a.cst_data[1].cst_attribute = 0;
  alternates[(*count)++] = a;
  // Relation 2 leaves a single alternate, with the attribute on the first line. Any other relation
  // except -1 adds the mirrored one, with the attribute on the second line.
  if (relation != 2) {
    Record b = alternate_of(*r, 2);
    b.cst_data[0].cst_attribute = 0;
    b.cst_data[1].cst_attribute = 1;
    alternates[(*count)++] = b;
  }
  // Marks the case of exactly one alternate: relation 2 gives count 1 and attr2 = 1, two
  // alternates give 0. The mark goes into r as well as the alternates, so asking for alternates
  // changes the record itself.
  const int attr2 = *count == 1 ? 1 : 0;
  for (int k = 0; k < *count; ++k) alternates[k].cst_data[0].attr2 = alternates[k].cst_data[1].attr2 = attr2;
  r->cst_data[0].attr2 = r->cst_data[1].attr2 = attr2;
  return finish_alternates(count);
}

int solver_plane_linear_point_constr(Record* r) {
  r->num_csts = 2;
  r->cst_data[0].cst_type = r->cst_data[1].cst_type = kCoincident;
  r->method_type = 28;
  return 1;
}

namespace {
// Returns the first slot holding a line or axis, or -1 if neither does, in which case the caller
// offers no alternates.
int line_slot_of(const Record& r) {
  for (int i = 0; i < 2; ++i)
    if (r.cst_data[i].geom_type == kLinear || r.cst_data[i].geom_type == kAxis) return i;
  return -1;
}
}  // namespace

// The alternate is the opposite reading of the line: a perpendicular line is offered as
// coincident, and a coincident one as perpendicular. Either way the coincident plane is solved
// first, and nothing is offered if that fails, for instance because the point lies on the line.
int solver_plane_linear_point_alt(Record* r, int* count, Record* alternates) {
  *count = 0;
  const int l = line_slot_of(*r);
  if (l < 0) return 0;
  Record candidate = alternate_of(*r, 2);
  candidate.method_type = 28;
  P3 o;
  V3 n;
  MTX3_s m;
  int e = 0;
  if (r->cst_data[l].cst_type == kPerpendicular) {
    candidate.cst_data[l].cst_type = kCoincident;
    candidate.cst_data[l].cst_attribute = 0;
    // The trial copy absorbs anything the routine writes, so the alternate handed out is the
    // untouched candidate.
    Record trial = candidate;
    CONSTR_MNGMT_solver_plane_linear_poi(&trial, &o, &n, &m, &e);
    if (e == 0) alternates[(*count)++] = candidate;
  } else if (r->cst_data[l].cst_type == kCoincident) {
    Record trial = candidate;
    CONSTR_MNGMT_solver_plane_linear_poi(&trial, &o, &n, &m, &e);
    if (e == 0) {
      Record a = alternate_of(*r, 2);
      a.method_type = 28;
      a.cst_data[l].cst_type = kPerpendicular;
      a.cst_data[l].cst_attribute = 0;
      alternates[(*count)++] = a;
    }
  }
  return finish_alternates(count);
}

int solver_plane_linear_point_solve(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  // The line is taken to be whichever slot is not the point, with slot 0 as the default when slot
  // 0 is no point.
  const int l = r->cst_data[0].geom_type == kPoint ? 1 : 0;
  Slot& line = r->cst_data[l];
  if (line.cst_type == kPerpendicular) return CONSTR_MNGMT_solver_plane_per_linear_poi(r, origin, normal, matrix, err);
  if (line.cst_type != kCoincident) return kInvalid;
  const int status = CONSTR_MNGMT_solver_plane_linear_poi(r, origin, normal, matrix, err);
  // A point on the line fixes no single plane through both, so the plane perpendicular to the line
  // at the point is tried instead. This happens only for method types 1 and 28; other methods
  // report the error as it stands.
  if (*err == kErrPointOnLine && (r->method_type == 1 || r->method_type == 28)) {
    int retry = 0;
    const int again = CONSTR_MNGMT_solver_plane_per_linear_poi(r, origin, normal, matrix, &retry);
    if (retry == 0) {
      // The new kind is stored only after the retry succeeds. Later solves then go straight to the
      // perpendicular routine, and solver_plane_linear_point_alt sees the line as perpendicular.
      // If the retry fails, the kind stays coincident and the retry's own code replaces the first
      // error.
      line.cst_type = kPerpendicular;
      *err = 0;
    } else {
      *err = retry;
    }
    return again;
  }
  return status;
}

}  // namespace constr_solver
