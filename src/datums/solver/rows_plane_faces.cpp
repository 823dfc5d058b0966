// Plane rule rows of faces: a face and a point, two faces, a face with a
// line or an axis, and two faces with a point; their alternates.

#include <cmath>

#include "numerics/vec3.h"
#include "foundry/errors.h"
#include "datums/solver/rows.h"

namespace constr_solver {

namespace {

// Only the first two slots count, and when both hold faces the answer is 0. Callers use 1 - f for
// the partner, so they must test for -1 first.
int face_slot_of(const Record& r) {
  for (int i = 0; i < 2; ++i)
    if (r.cst_data[i].geom_type == kFace || r.cst_data[i].geom_type == kPlane) return i;
  return -1;
}

bool planar(const Slot& s) { return CONSTR_MNGMT__is_planar_geometry(s); }

// Alternates beyond the limit are dropped silently and count stays put. The method is written into
// the stored copy, so the caller's record can serve as the base for another alternate.
void push(Record* alternates, int* count, const Record& a, int method) {
  if (*count >= CONSTR_MNGMT_MAX_ALTERNATES) return;
  alternates[*count] = a;
  alternates[*count].method_type = method;
  ++*count;
}

int done(const int* count) { return *count > 0 ? 1 : 0; }

bool alt_trace() { return trace_on("DATUM_ALTERNATE_SOLUTION"); }

// --- alternate builders ------------------------------------------------------------

int flip_tangent(const Record& r, int index, int* count, Record* alternates, int method) {
  // Swapping with 1 - attribute works for the values 0 and 1 only. When the slot is not tangent,
  // nothing is stored and count is left as it was.
  if (r.cst_data[index].cst_type != kTangent) return kInvalid;
  Record a = alternate_of(r, 2);
  a.cst_data[index].cst_attribute = 1 - a.cst_data[index].cst_attribute;
  push(alternates, count, a, method);
  return 1;
}

// Parallel has two positions, attributes 0 and 1, and both are offered. They are stored in that
// order, which lets solver_plane_face_face_alt give the first one a different method.
void to_parallel_with_coincident(const Record& r, int index, int* count, Record* alternates) {
  for (int attribute = 0; attribute <= 1; ++attribute) {
    Record a = alternate_of(r, 2);
    a.cst_data[index].cst_type = kParallel;
    a.cst_data[index].cst_attribute = attribute;
    push(alternates, count, a, 17);
  }
}

void to_perpendicular_with_coincident(const Record& r, int index, int* count, Record* alternates) {
  Record a = alternate_of(r, 2);
  a.cst_data[index].cst_type = kPerpendicular;
  push(alternates, count, a, 17);
}

int tangent_tangent_alternates(const Record& r, int* count, Record* alternates) {
  if (r.cst_data[0].cst_type != kTangent || r.cst_data[1].cst_type != kTangent) return kInvalid;
  const int a0 = r.cst_data[0].cst_attribute, b0 = r.cst_data[1].cst_attribute;
  // These are the three combinations of the two sides other than the current one. From (0, 1) they
  // are (0, 0), (1, 1) and (1, 0).
  const int pairs[3][2] = {{a0, 1 - b0}, {1 - a0, b0}, {1 - a0, 1 - b0}};
  for (auto& p : pairs) {
    Record a = alternate_of(r, 2);
    a.cst_data[0].cst_attribute = p[0];
    a.cst_data[1].cst_attribute = p[1];
    push(alternates, count, a, 17);
  }
  return 1;
}

// Index p is the planar face and t the tangent one. The five cases cover an angle, perpendicular
// and parallel plane, mixed with both tangent sides. With a tangent attribute of 0, the list
// reads: method 18 with tangent side 1 and plane attribute 0; method 16 with (1, 0) and (0, 1);
// method 15 with (1, 0) and (0, 1).
void angle_with_tangent_alternates(const Record& r, int p, int t, int* count, Record* alternates) {
  const int a = r.cst_data[t].cst_attribute, b = 1 - a;
  struct Case {
    int method, t_attr, p_attr, p_kind;
  };
  const Case cases[] = {{18, b, a, kAngle},         {16, b, a, kPerpendicular}, {16, a, b, kPerpendicular},
                        {15, b, a, kParallel},      {15, a, b, kParallel}};
  for (const Case& c : cases) {
    Record x = alternate_of(r, 2);
    x.cst_data[t].cst_attribute = c.t_attr;
    x.cst_data[p].cst_attribute = c.p_attr;
    x.cst_data[p].cst_type = c.p_kind;
    // Only the angle case needs a value; the other cases keep whatever value the copy holds.
    if (c.p_kind == kAngle) x.cst_data[p].cst_value = 90.0;
    push(alternates, count, x, c.method);
  }
}

// Builds the alternates of a planar face p and a tangent face t, where kind is the constraint type
// that p may change to. The name is used for tracing only.
int with_tangent(const Record& r, int p, int t, int* count, Record* alternates, int kind, const char* name) {
  if (r.cst_data[t].cst_type != kTangent) return kInvalid;
  // The numbering of trace lines survives between calls, with one counter for kParallel and one
  // for the other kind. It advances only while tracing is on, so it has no effect on the
  // alternates.
  static int counter[2] = {1, 1};
  int& n = counter[kind == kParallel ? 1 : 0];
  if (alt_trace())
    ERROR_lprintf("DATUM_ALTERNATE_SOLUTION (%s, %d): method = %d; constr1=%s, constr2=%s\n", name, n++,
                  r.method_type, CONSTR_MNGMT__ask_cst_type_str(r.cst_data[0].cst_type),
                  CONSTR_MNGMT__ask_cst_type_str(r.cst_data[1].cst_type));
  // Methods 15, 16 and 18 are the ones used in the angle table, so an alternate taken from that
  // table leads back to the same family of five.
  if (r.method_type == 15 || r.method_type == 16 || r.method_type == 18) {
    angle_with_tangent_alternates(r, p, t, count, alternates);
    return 1;
  }
  // Other methods give three alternates: the other tangent side, the other plane type, and both
  // changes. A perpendicular plane with tangent side 0 and kind kParallel yields perpendicular
  // with 1, parallel with 0 and parallel with 1.
  Record toggled = alternate_of(r, 2);
  toggled.cst_data[t].cst_attribute = 1 - toggled.cst_data[t].cst_attribute;
  push(alternates, count, toggled, 17);
  Record changed = alternate_of(r, 2);
  changed.cst_data[p].cst_type = kind;
  push(alternates, count, changed, 17);
  // Starting from changed keeps the new plane type, so only the tangent side still has to be
  // swapped.
  Record both = changed;
  both.cst_data[t].cst_attribute = 1 - both.cst_data[t].cst_attribute;
  push(alternates, count, both, 17);
  return 1;
}

int to_perpendicular_with_tangent(const Record& r, int p, int t, int* count, Record* alternates) {
  return with_tangent(r, p, t, count, alternates, kPerpendicular, "solver_plane_to_perpendicular_with_tangent");
}

int to_parallel_with_tangent(const Record& r, int p, int t, int* count, Record* alternates) {
  if (r.cst_data[t].cst_type != kTangent) return kInvalid;
  // For a sphere the plane keeps its own type and only the tangent side is flipped, so one
  // alternate results in place of three or five.
  if (CONSTR_MNGMT__is_sphere_geometry(r.cst_data[t].geom_tag)) return flip_tangent(r, t, count, alternates, 17);
  return with_tangent(r, p, t, count, alternates, kParallel, "solver_plane_to_parallel_with_tangent");
}

}  // namespace

// --- face and point ----------------------------------------------------------------------

int solver_plane_face_point_constr(Record* r) {
  r->num_csts = 2;
  int f = -1;
  const int p = pick_slot(*r, kPoint, &f);
  if (p < 0) return 0;
  r->cst_data[p].cst_type = kCoincident;
  Slot& face = r->cst_data[f];
  // Planar faces take the parallel rule only in records with wb_version below 65536. Later records
  // fall through to the general branch, where a planar face that is neither axial nor a collector
  // becomes perpendicular with method 13.
  if (planar(face) && r->wb_version < 65536) {
    face.cst_type = kParallel;
    r->method_type = 6;
  } else {
    // Axial faces and face collectors start out tangent; other faces start out perpendicular to
    // the plane.
    face.cst_type = CONSTR_MNGMT__is_axial_geometry(face) || CONSTR_MNGMT_isFaceCollector(face.geom_tag)
                        ? kTangent
                        : kPerpendicular;
    r->method_type = 13;
  }
  return 1;
}

int solver_plane_face_point_alt(Record* r, int* count, Record* alternates) {
  *count = 0;
  int f = -1;
  const int p = pick_slot(*r, kPoint, &f);
  if (p < 0) return 0;
  const Slot& F = r->cst_data[f];
  const tag_t point = r->cst_data[p].geom_tag;
  switch (F.cst_type) {
    case kParallel:
      return 0;
    case kTangent: {
      if (CONSTR_MNGMT_isFaceCollector(F.geom_tag)) {
        // For a collector, a trial solve finds which face is actually touched. It runs on a copy
        // so that only face_tag comes back into the record. F refers to the same slot, so the next
        // statement already sees the new tag.
        Record trial = *r;
        P3 o;
        V3 n;
        MTX3_s m;
        int e = 0;
        CONSTR_MNGMT_solver_plane_tan_poi(&trial, &o, &n, &m, &e);
        r->cst_data[f].face_tag = trial.cst_data[f].face_tag;
      }
      const tag_t face = F.face_tag != NULL_TAG ? F.face_tag : F.geom_tag;
      // Alternates are offered only while the point is off the face; a point on the face gets
      // none.
      if (!CONSTR_MNGMT__is_point_on_face(point, face)) {
        // With a tangent attribute already chosen, the offers are the coincident type with
        // attribute 0 and the tangent type with attribute 1.
        if (F.cst_attribute != 0) {
          Record a = alternate_of(*r, 2);
          a.cst_data[f].cst_type = kCoincident;
          a.cst_data[f].cst_attribute = 0;
          push(alternates, count, a, 13);
          Record b = alternate_of(*r, 2);
          b.cst_data[f].cst_type = kTangent;
          b.cst_data[f].cst_attribute = 1;
          push(alternates, count, b, 13);
        } else {
          // From attribute 0 the number of tangent choices depends on the face: 1 to 4 for a
          // cylinder, 1 to 3 for another axial face that is not revolved, and only 1 for the rest.
          int last = 1;
          if (CONSTR_MNGMT__is_axial_geometry(F) && !CONSTR_MNGMT__is_revolved_geometry(F))
            last = CONSTR_MNGMT__is_cyl_geometry(F.geom_tag) ? 4 : 3;
          for (int attribute = 1; attribute <= last; ++attribute) {
            Record a = alternate_of(*r, 2);
            a.cst_data[f].cst_type = kTangent;
            a.cst_data[f].cst_attribute = attribute;
            push(alternates, count, a, 13);
          }
        }
      }
      return -1;
    }
    case kPerpendicular:
      // Off the face, attribute 1 is offered as the other perpendicular solution; a sphere has
      // attribute 2 as well.
      if (!CONSTR_MNGMT__is_point_on_face(point, F.geom_tag)) {
        Record a = alternate_of(*r, 2);
        a.cst_data[f].cst_attribute = 1;
        push(alternates, count, a, 13);
        if (CONSTR_MNGMT__is_sphere_geometry(F.geom_tag)) {
          Record b = alternate_of(*r, 2);
          b.cst_data[f].cst_attribute = 2;
          push(alternates, count, b, 13);
        }
      }
      return done(count);
    case kCoincident: {
      // Leaving the coincident type gives three choices: either tangent side, or perpendicular
      // with attribute 0.
      const int kinds[3][2] = {{kTangent, 0}, {kTangent, 1}, {kPerpendicular, 0}};
      for (auto& k : kinds) {
        Record a = alternate_of(*r, 2);
        a.cst_data[f].cst_type = k[0];
        a.cst_data[f].cst_attribute = k[1];
        push(alternates, count, a, 13);
      }
      return done(count);
    }
    default:
      return -1;
  }
}

int solver_plane_face_point_solve(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  int f = -1;
  const int p = pick_slot(*r, kPoint, &f);
  if (p < 0) return kInvalid;
  const Slot& F = r->cst_data[f];
  // This test must come before the switch: a torus with method 13 goes to the tangent routine even
  // though its stored type is not kTangent, and the switch would send it elsewhere. Records with
  // wb_version below 2048 skip it.
  if (r->wb_version >= 2048 && r->method_type == 13 && F.cst_type != kTangent &&
      CONSTR_MNGMT__ask_face_class(F.geom_tag) == kSurfTorus)
    return CONSTR_MNGMT_solver_plane_tan_poi(r, origin, normal, matrix, err);
  if (r->cst_data[p].cst_type != kCoincident) return kInvalid;
  switch (F.cst_type) {
    case kCoincident:
      return CONSTR_MNGMT_solver_plane_linear_poi(r, origin, normal, matrix, err);
    case kParallel:
      return CONSTR_MNGMT_solver_plane_par_poi(r, origin, normal, matrix, err);
    case kPerpendicular:
      // The point's attribute, and not the face's, chooses between the two perpendicular routines
      // for an axial face. Faces without an axis use the second routine whatever the attribute.
      if (CONSTR_MNGMT__is_axial_geometry(F) && r->cst_data[p].cst_attribute == 0)
        return CONSTR_MNGMT_solver_plane_per_poi(r, origin, normal, matrix, err);
      return CONSTR_MNGMT_solver_plane_face_poi(r, origin, normal, matrix, err);
    case kTangent:
      return CONSTR_MNGMT_solver_plane_tan_poi(r, origin, normal, matrix, err);
    default:
      return kInvalid;
  }
}

// --- two faces ---------------------------------------------------------------------------------

int solver_plane_face_face_constr(Record* r) {
  const bool trace = trace_on("DATUM_WB_SOLVER");
  if (trace) ERROR_lprintf("DATUM_WB_SOLVER: solver_plane_face_face_constr()\n");
  r->num_csts = 2;
  Slot& s0 = r->cst_data[0];
  Slot& s1 = r->cst_data[1];
  const bool p0 = planar(s0), p1 = planar(s1);
  if (p0 && p1) {
    r->method_type = 10;
    // Slot 0 decides the result and slot 1 always ends as kCenter. An undefined pair becomes
    // centre with centre, solved by the general routine; parallel with centre goes to the simpler
    // one.
    if (s0.cst_type == kUndefined) {
      s0.cst_type = s1.cst_type = kCenter;
    } else if (s0.cst_type == kParallel || s0.cst_type == kCenter) {
      s1.cst_type = kCenter;
    } else {
      s0.cst_type = kParallel;
      s1.cst_type = kCenter;
    }
    if (trace)
      ERROR_lprintf("DATUM_WB_SOLVER:     cst_data[0] { [%d], FACE, PLANAR, %s } cst_data[1] { [%d], FACE, PLANAR, %s }\n",
                    static_cast<int>(s0.geom_tag), CONSTR_MNGMT__ask_cst_type_str(s0.cst_type),
                    static_cast<int>(s1.geom_tag), CONSTR_MNGMT__ask_cst_type_str(s1.cst_type));
    return 1;
  }
  if (p0 != p1) {
    // Q is the curved face and P the planar one, whichever slot they are in. Both are references,
    // so writing to them edits the record while keeping the slot order.
    Slot& Q = p0 ? s1 : s0;
    Slot& P = p0 ? s0 : s1;
    const bool cyl = CONSTR_MNGMT__is_cyl_geometry(Q.geom_tag);
    if (r->wb_version >= 2048 && CONSTR_MNGMT__is_cyl_or_cone_geometry(Q.geom_tag)) {
      // In this branch a curved face that is not coincident gets fresh types, replacing any type P
      // already had, and the function returns at once. A cylinder gives angle with method 18, a
      // cone perpendicular with method 17.
      if (Q.cst_type != kCoincident) {
        Q.cst_type = kTangent;
        if (cyl) {
          P.cst_type = kAngle;
          r->method_type = 18;
        } else {
          P.cst_type = kPerpendicular;
          r->method_type = 17;
        }
        if (alt_trace()) {
          static int n = 1;
          ERROR_lprintf("DATUM_ALTERNATE_SOLUTION (solver_plane_face_face_constr, %d): method = %d; constr1=%s, constr2=%s\n",
                        n++, r->method_type, CONSTR_MNGMT__ask_cst_type_str(s0.cst_type),
                        CONSTR_MNGMT__ask_cst_type_str(s1.cst_type));
        }
        return 1;
      }
      // Q is coincident at this point. A parallel or perpendicular plane is kept as it is; any
      // other type turns into an angle with method 20.
      if (P.cst_type != kParallel && P.cst_type != kPerpendicular) {
        P.cst_type = kAngle;
        r->method_type = 20;
      }
    } else {
      // A sphere is settled before the general rules and always pairs tangent with parallel,
      // overriding any earlier choice.
      if (CONSTR_MNGMT__is_sphere_geometry(Q.geom_tag)) {
        Q.cst_type = kTangent;
        P.cst_type = kParallel;
        r->method_type = 17;
        return 1;
      }
      if (Q.cst_type != kCoincident) Q.cst_type = kTangent;
      // Older records give an undefined plane the perpendicular type before the method is picked.
      // A cylinder at wb_version 1024 therefore ends perpendicular with method 16, while at 2048
      // or above it gets angle with method 18.
      if (r->wb_version < 2048 && P.cst_type == kUndefined) P.cst_type = kPerpendicular;
      if (Q.cst_type == kCoincident && P.cst_type != kParallel && P.cst_type != kPerpendicular) {
        P.cst_type = kAngle;
        r->method_type = 20;
      }
    }
    // Only the branch for older records and other surfaces reaches this with a tangent Q, because
    // the newer cylinder and cone branch has either returned or found Q coincident. The method
    // follows the plane's type: 16 for perpendicular, 15 for parallel.
    if (Q.cst_type == kTangent) {
      if (cyl && P.cst_type != kParallel && P.cst_type != kPerpendicular) {
        r->method_type = 18;
      } else if (P.cst_type == kUndefined) {
        P.cst_type = kPerpendicular;
        r->method_type = 17;
      } else if (P.cst_type == kPerpendicular) {
        r->method_type = 16;
      } else if (P.cst_type == kParallel) {
        r->method_type = 15;
      }
    }
    if (trace)
      ERROR_lprintf("DATUM_WB_SOLVER:     cst_data[0] { [%d], FACE, %s, %s } cst_data[1] { [%d], FACE, %s, %s }\n",
                    static_cast<int>(s0.geom_tag), p0 ? "PLANAR" : "NON PLANAR",
                    CONSTR_MNGMT__ask_cst_type_str(s0.cst_type), static_cast<int>(s1.geom_tag),
                    p1 ? "PLANAR" : "NON PLANAR", CONSTR_MNGMT__ask_cst_type_str(s1.cst_type));
    return 1;
  }
  const bool c0 = CONSTR_MNGMT__is_cyl_geometry(s0.geom_tag), c1 = CONSTR_MNGMT__is_cyl_geometry(s1.geom_tag);
  const bool sp0 = CONSTR_MNGMT__is_sphere_geometry(s0.geom_tag), sp1 = CONSTR_MNGMT__is_sphere_geometry(s1.geom_tag);
  // Two curved faces are accepted only as two cylinders or a cylinder with a sphere, in either
  // order. Two spheres are refused.
  if (!((c0 && c1) || (c0 && sp1) || (sp0 && c1))) return 0;
  Slot* slots[2] = {&s0, &s1};
  const bool cyl[2] = {c0, c1}, sph[2] = {sp0, sp1};
  for (int i = 0; i < 2; ++i) {
    // A slot that is already tangent is left alone, and if both are, method_type keeps its
    // incoming value.
    if (slots[i]->cst_type == kTangent) continue;
    if ((cyl[i] && !sph[i]) || (sph[i] && cyl[1 - i])) {
      slots[i]->cst_type = kTangent;
      r->method_type = 17;
    } else {
      return 0;
    }
  }
  if (trace)
    ERROR_lprintf("DATUM_WB_SOLVER:     cst_data[0] { [%d], FACE, %s, %s } cst_data[1] { [%d], FACE, %s, %s }\n",
                  static_cast<int>(s0.geom_tag), "NON PLANAR", CONSTR_MNGMT__ask_cst_type_str(s0.cst_type),
                  static_cast<int>(s1.geom_tag), "NON PLANAR", CONSTR_MNGMT__ask_cst_type_str(s1.cst_type));
  return 1;
}

int solver_plane_face_face_alt(Record* r, int* count, Record* alternates) {
  *count = 0;
  const Slot& s0 = r->cst_data[0];
  const Slot& s1 = r->cst_data[1];
  const bool p0 = planar(s0), p1 = planar(s1);
  if (!p0 && !p1) {
    // With two curved faces, a coincident face stays fixed and only the tangent partner changes
    // side. When both are tangent, the three other side combinations are offered.
    if (s0.cst_type == kCoincident && s1.cst_type == kTangent) flip_tangent(*r, 1, count, alternates, 17);
    else if (s1.cst_type == kCoincident && s0.cst_type == kTangent) flip_tangent(*r, 0, count, alternates, 17);
    else if (s0.cst_type == kTangent && s1.cst_type == kTangent) tangent_tangent_alternates(*r, count, alternates);
    return done(count);
  }
  if (p0 && p1) {
    // For two planes the question is whether a second solution would differ. A one-face record
    // made from slot 0 with a distance constraint gives one normal, and the general centre solve
    // of the full pair gives the other.
    Record offset;
    CONSTR_MNGMT_init_data(&offset);
    offset.num_geom = offset.num_csts = 1;
    offset.cst_data[0] = s0;
    offset.cst_data[0].cst_type = kDistance;
    // The fresh record must take over the version and the modelling flag, since
    // CONSTR_MNGMT_init_data knows nothing of this record.
    offset.wb_version = r->wb_version;
    offset.within_modeling = r->within_modeling;
    Record prepared = offset;
    CONSTR_MNGMT__prepare_geometry(offset, &prepared);
    P3 o1, o2;
    // Starting at zero lets the length test below recognise a solve that left its normal
    // unwritten.
    V3 n1{0, 0, 0}, n2{0, 0, 0};
    MTX3_s m;
    int e = 0;
    solver_plane_face_solve(&prepared, &o1, &n1, &m, &e);
    Record centre = *r;
    CONSTR_MNGMT__prepare_geometry(*r, &centre);
    e = 0;
    CONSTR_MNGMT_solver_plane_pln_center_general(&centre, &o2, &n2, &m, &e);
    // For unit normals a dot product of 1 means the same direction, and then there is nothing else
    // to offer. Opposite normals give -1 and still produce the alternate.
    if (Vorn::Math::dot(d3(&n1), d3(&n1)) <= 1e-20 || Vorn::Math::dot(d3(&n2), d3(&n2)) <= 1e-20 ||
        std::fabs(Vorn::Math::dot(d3(&n1), d3(&n2)) - 1.0) <= 1e-10)
      return 0;
    Record a = alternate_of(*r, 2);
    a.cst_data[0].cst_attribute = 1;
    push(alternates, count, a, r->method_type);
    return 1;
  }
  // From here exactly one face is planar: p is its slot and q the curved one. The planar face's
  // type c and the curved face's type d select the builder.
  const int p = p0 ? 0 : 1, q = 1 - p;
  const int c = r->cst_data[p].cst_type, d = r->cst_data[q].cst_type;
  if (c == kPerpendicular && d == kCoincident) {
    to_parallel_with_coincident(*r, p, count, alternates);
    // The builder gave both parallel alternates method 17; the first is changed to 7 and the
    // second keeps 17.
    if (*count > 0) alternates[0].method_type = 7;
  } else if (c == kPerpendicular && d == kTangent) {
    to_parallel_with_tangent(*r, p, q, count, alternates);
  } else if (c == kParallel && d == kCoincident) {
    to_perpendicular_with_coincident(*r, p, count, alternates);
  } else if (c == kParallel && d == kTangent) {
    // A sphere only gets its side flipped by the builder, so the coincident variant with both
    // attributes at 0 is added by hand. That makes two alternates.
    if (CONSTR_MNGMT__is_sphere_geometry(r->cst_data[q].geom_tag)) {
      to_parallel_with_tangent(*r, p, q, count, alternates);
      Record a = alternate_of(*r, 2);
      a.cst_data[p].cst_type = kParallel;
      a.cst_data[q].cst_type = kCoincident;
      a.cst_data[p].cst_attribute = a.cst_data[q].cst_attribute = 0;
      push(alternates, count, a, 17);
    } else {
      to_perpendicular_with_tangent(*r, p, q, count, alternates);
    }
  } else if (c == kAngle) {
    // The builder stores nothing unless the curved face is tangent, so an angle with a coincident
    // face ends with count 0.
    to_perpendicular_with_tangent(*r, p, q, count, alternates);
  }
  return done(count);
}

int solver_plane_face_face_solve(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  const int a = r->cst_data[0].cst_type, b = r->cst_data[1].cst_type;
  // Matching in both orders means that callers need not sort the slots. The geometry routines
  // still receive the record in its own order.
  auto is = [&](int x, int y) { return (a == x && b == y) || (a == y && b == x); };
  if (is(kCenter, kParallel)) return CONSTR_MNGMT_solver_plane_pln_center(r, origin, normal, matrix, err);
  if (is(kCenter, kCenter)) return CONSTR_MNGMT_solver_plane_pln_center_general(r, origin, normal, matrix, err);
  if (is(kParallel, kCoincident)) return CONSTR_MNGMT_solver_plane_coincident_parallel(r, origin, normal, matrix, err);
  if (is(kParallel, kTangent)) return CONSTR_MNGMT_solver_plane_parallel_tangent(r, origin, normal, matrix, err);
  if (is(kPerpendicular, kCoincident))
    return CONSTR_MNGMT_solver_plane_coincident_perpendicular(r, origin, normal, matrix, err);
  if (is(kPerpendicular, kTangent))
    return CONSTR_MNGMT_solver_plane_perpendicular_tangent(r, origin, normal, matrix, err);
  if (is(kAngle, kCoincident)) return CONSTR_MNGMT_solver_plane_linear_angle(r, origin, normal, matrix, err);
  if (is(kAngle, kTangent)) return CONSTR_MNGMT_solver_plane_angle_tangent(r, origin, normal, matrix, err);
  if (is(kCoincident, kCoincident)) return CONSTR_MNGMT_solver_plane_linear_linear(r, origin, normal, matrix, err);
  if (is(kCoincident, kTangent)) return CONSTR_MNGMT_solver_plane_coincident_tangent(r, origin, normal, matrix, err);
  // Two tangent types are not enough: the faces must also be a pair that
  // solver_plane_face_face_constr accepts, two cylinders or a cylinder with a sphere. Other pairs
  // fall to kInvalid.
  if (is(kTangent, kTangent)) {
    const tag_t t0 = r->cst_data[0].geom_tag, t1 = r->cst_data[1].geom_tag;
    const bool c0 = CONSTR_MNGMT__is_cyl_geometry(t0), c1 = CONSTR_MNGMT__is_cyl_geometry(t1);
    if ((c0 && c1) || (c0 && CONSTR_MNGMT__is_sphere_geometry(t1)) || (c1 && CONSTR_MNGMT__is_sphere_geometry(t0)))
      return CONSTR_MNGMT_solver_plane_tangent_tangent(r, origin, normal, matrix, err);
  }
  return kInvalid;
}

// --- faces with lines and axes --------------------------------------------------------------------

namespace {

// Records how an angle of a face and a line was asked for: attribute 1 for perpendicular, 2 for
// parallel, 0 for undefined. These keep their constraint type and need no solve; other types are
// tested by a trial solve.
int set_angle_method(Record* r, int f) {
  Slot& F = r->cst_data[f];
  if (F.cst_type == kPerpendicular) {
    r->method_type = 20;
    F.cst_attribute = 1;
    return 1;
  }
  if (F.cst_type == kParallel) {
    r->method_type = 20;
    F.cst_attribute = 2;
    return 1;
  }
  if (F.cst_type == kUndefined) {
    r->method_type = 20;
    F.cst_attribute = 0;
    return 1;
  }
  Record copy = *r;
  CONSTR_MNGMT__prepare_geometry(*r, &copy);
  // Geometry that is still undefined stops the trial before the solver runs, and the record is
  // left unchanged.
  if (CONSTR_MNGMT__has_undefined_geometry(copy)) return 0;
  P3 o;
  V3 n;
  MTX3_s m;
  int e = 0;
  CONSTR_MNGMT_solver_plane_linear_angle(&copy, &o, &n, &m, &e);
  if (e != 0) {
    r->method_type = 0;
    return 0;
  }
  F.cst_type = kAngle;
  // The attribute is taken from the copy after the solve, so a value set during preparation or
  // solving is kept.
  F.cst_attribute = copy.cst_data[f].cst_attribute;
  r->method_type = 20;
  return 1;
}

// Perpendicular and parallel faces are handed to set_angle_method. For other types a trial solve
// as an angle, with the line coincident, decides whether the pair can work.
int linear_planar_face_constr(Record* r, int f) {
  Slot& F = r->cst_data[f];
  if (F.cst_type == kPerpendicular) {
    r->method_type = 9;
    return set_angle_method(r, f);
  }
  if (F.cst_type == kParallel) {
    r->method_type = 5;
    return set_angle_method(r, f);
  }
  Record copy = *r;
  copy.cst_data[f].cst_type = kAngle;
  copy.cst_data[1 - f].cst_type = kCoincident;
  copy.method_type = 20;
  Record prepared = copy;
  CONSTR_MNGMT__prepare_geometry(copy, &prepared);
  if (CONSTR_MNGMT__has_undefined_geometry(prepared)) return 0;
  P3 o;
  V3 n;
  MTX3_s m;
  int e = 0;
  CONSTR_MNGMT_solver_plane_linear_angle(&prepared, &o, &n, &m, &e);
  if (e != 0) return 0;
  // Only the attribute is carried back; the type and method stay as they were. A face left
  // kUndefined is turned into an angle later, in solver_plane_face_axis_alt.
  F.cst_attribute = prepared.cst_data[f].cst_attribute;
  return 1;
}

}  // namespace

int solver_plane_face_axis_constr(Record* r) {
  r->num_csts = 2;
  int f = -1;
  const int a = pick_slot(*r, kAxis, &f);
  if (a < 0) return 0;
  // The axis is always coincident, so the plane contains it and only the face's constraint remains
  // to be chosen.
  r->cst_data[a].cst_type = kCoincident;
  Slot& F = r->cst_data[f];
  if (planar(F)) return linear_planar_face_constr(r, f);
  if (CONSTR_MNGMT__is_cyl_or_cone_geometry(F.geom_tag)) {
    F.cst_type = kTangent;
    r->method_type = 14;
    return 1;
  }
  return 0;
}

int solver_plane_face_linear_constr(Record* r) {
  r->num_csts = 2;
  const int f = face_slot_of(*r);
  if (f < 0) return 0;
  const int l = 1 - f;
  Slot& F = r->cst_data[f];
  Slot& L = r->cst_data[l];
  // Attributes from an earlier choice are cleared first, because set_angle_method and the trial
  // solve store new ones.
  F.cst_attribute = L.cst_attribute = 0;
  if (planar(F)) return linear_planar_face_constr(r, f);
  // A curved face already tangent or coincident is refused here, so the branches below see only
  // other types.
  if (F.cst_type == kTangent || F.cst_type == kCoincident) return 0;
  // A curve that does not count as linear turns the pair into a curve and face rule: Frenet on the
  // curve, perpendicular on the face, method 21. It applies only with the face in slot 1 and its
  // type undefined. It stands before the cylinder test, so such a curve with a cylinder also lands
  // here.
  if (f == 1 && F.cst_type == kUndefined && CONSTR_MNGMT_is_valid_linear_curve(L.geom_tag, r) != 1 &&
      CONSTR_MNGMT_is_valid_linear_curve(L.geom_tag, r) != 2) {
    L.geom_type = kCurve;
    L.cst_type = kFrenet;
    L.cst_attribute = 7;
    F.geom_type = kFace;
    F.cst_type = kPerpendicular;
    F.cst_attribute = 0;
    r->method_type = 21;
    return 1;
  }
  if (CONSTR_MNGMT__is_cyl_or_cone_geometry(F.geom_tag)) {
    r->method_type = 14;
    F.geom_type = kFace;
    F.cst_type = kTangent;
    L.cst_type = kCoincident;
    // The line slot is retyped from its entity type, so that later searches for kAxis or kLinear
    // find it.
    L.geom_type = is_entity_type(L.geom_tag, 196) ? kAxis : kLinear;
    return 1;
  }
  return 0;
}

int solver_plane_face_axis_alt(Record* r, int* count, Record* alternates) {
  *count = 0;
  const int f = face_slot_of(*r);
  if (f < 0) return 0;
  const Slot& F = r->cst_data[f];
  const Slot& other = r->cst_data[1 - f];
  if (!planar(F)) {
    if (F.cst_type != kTangent) return 0;
    // A tangent cylinder or cone has one other solution, on the opposite side, and method 14 is
    // kept for it.
    flip_tangent(*r, f, count, alternates, 14);
    return done(count);
  }
  // When the partner is a face too, the pair is treated like two faces: parallel changes to
  // perpendicular, and perpendicular to both parallel positions.
  const bool face_partner = other.geom_type == kFace || other.geom_type == kPlane;
  if (F.cst_type == kParallel && face_partner) {
    to_perpendicular_with_coincident(*r, f, count, alternates);
    return done(count);
  }
  if (F.cst_type == kPerpendicular && face_partner) {
    to_parallel_with_coincident(*r, f, count, alternates);
    return done(count);
  }
  // A perpendicular face with a nonzero attribute, such as the 1 stored by set_angle_method, is
  // left out and gets no alternates.
  if ((F.cst_type == kPerpendicular && F.cst_attribute == 0) || F.cst_type == kParallel || F.cst_type == kAngle ||
      F.cst_type == kUndefined) {
    // The solve runs on a copy, so the test cannot alter the record. For an undefined type,
    // solver_plane_face_linear_solve returns kInvalid without setting e, so the flow continues to
    // the step below.
    Record trial = *r;
    P3 o;
    V3 n;
    MTX3_s m;
    int e = 0;
    solver_plane_face_linear_solve(&trial, &o, &n, &m, &e);
    if (e != 0) return 1;
    // An undefined record is first settled as an angle with method 20. This must happen before the
    // copies are made, so that both alternates take over the coincident partner and the method.
    if (F.cst_type == kUndefined) {
      r->cst_data[f].cst_type = kAngle;
      r->cst_data[1 - f].cst_type = kCoincident;
      r->method_type = 20;
    }
    Record a = alternate_of(*r, 2);
    a.cst_data[f].cst_type = kPerpendicular;
    push(alternates, count, a, r->method_type);
    Record b = alternate_of(*r, 2);
    b.cst_data[f].cst_type = kParallel;
    push(alternates, count, b, r->method_type);
  }
  return done(count);
}

int solver_plane_face_axis_solve(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  const int f = face_slot_of(*r);
  if (f < 0) return kInvalid;
  const Slot& F = r->cst_data[f];
  if (!planar(F)) {
    // For a curved face, coincident is the only type that leads to the two-line routine; any other
    // type is solved as tangent.
    if (F.cst_type != kCoincident) return CONSTR_MNGMT_solver_plane_coincident_tangent(r, origin, normal, matrix, err);
    return CONSTR_MNGMT_solver_plane_linear_linear(r, origin, normal, matrix, err);
  }
  switch (F.cst_type) {
    case kParallel:
      return CONSTR_MNGMT_solver_plane_axis_par(r, origin, normal, matrix, err);
    case kPerpendicular:
      return CONSTR_MNGMT_solver_plane_axis_nor(r, origin, normal, matrix, err);
    case kAngle:
      return CONSTR_MNGMT_solver_plane_linear_angle(r, origin, normal, matrix, err);
    default:
      return kInvalid;
  }
}

int solver_plane_face_linear_solve(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  const int f = face_slot_of(*r);
  if (f < 0) return kInvalid;
  const Slot& F = r->cst_data[f];
  const bool face_like = CONSTR_MNGMT__is_face_or_plane(F.geom_tag, false);
  switch (F.cst_type) {
    case kAngle:
      return CONSTR_MNGMT__is_face_or_plane(F.geom_tag, true)
                 ? CONSTR_MNGMT_solver_plane_linear_angle(r, origin, normal, matrix, err)
                 : kInvalid;
    case kCoincident:
      if (!face_like) return kInvalid;
      // With a coincident face, the partner's type picks the routine: perpendicular or coincident,
      // and nothing else.
      if (r->cst_data[1 - f].cst_type == kPerpendicular)
        return CONSTR_MNGMT_solver_plane_coincident_perpendicular(r, origin, normal, matrix, err);
      if (r->cst_data[1 - f].cst_type == kCoincident)
        return CONSTR_MNGMT_solver_plane_linear_linear(r, origin, normal, matrix, err);
      return kInvalid;
    // Parallel and perpendicular share the angle routine here, unlike
    // solver_plane_face_axis_solve, which has a separate routine for each.
    case kParallel:
    case kPerpendicular:
      return CONSTR_MNGMT_solver_plane_linear_angle(r, origin, normal, matrix, err);
    case kTangent:
      return face_like ? CONSTR_MNGMT_solver_plane_coincident_tangent(r, origin, normal, matrix, err) : kInvalid;
    default:
      return kInvalid;
  }
}

// --- two faces and a point ----------------------------------------------------------------------------

namespace {
// Reduces three geometries to the two faces, in slots 0 and 2, so that the two-face functions can
// work on slots 0 and 1. Starting from a full copy keeps the version, method and flags.
Record pair_of(const Record& r) {
  Record copy = r;
  copy.num_geom = copy.num_csts = 2;
  copy.cst_data[1] = r.cst_data[2];
  return copy;
}
}  // namespace

int solver_plane_face_point_face_constr(Record* r) {
  Record copy = pair_of(*r);
  const int answer = solver_plane_face_face_constr(&copy);
  r->cst_data[0] = copy.cst_data[0];
  r->cst_data[1] = copy.cst_data[1];
  r->method_type = copy.method_type;
  return answer;
}

int solver_plane_face_point_face_solve(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  Record copy = pair_of(*r);
  const int status = solver_plane_face_face_solve(&copy, origin, normal, matrix, err);
  // The pair solver wrote its results into the copy, which is about to go out of scope. These
  // three fields must be copied back, whatever the status; other changes to the copy are dropped.
  std::memcpy(r->root_point, copy.root_point, sizeof r->root_point);
  std::memcpy(r->direction, copy.direction, sizeof r->direction);
  std::memcpy(r->root_matrix, copy.root_matrix, sizeof r->root_matrix);
  return status;
}

}  // namespace constr_solver
