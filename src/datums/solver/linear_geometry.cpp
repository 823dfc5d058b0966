// Lines of constraint geometry (edges, lines, datum axes, directions, face
// axes) and the planes and axes made from them.

#include <cmath>

#include "datums/datum_constr.h"
#include "datums/datum_axis_checks.h"
#include "datums/datum_queries.h"
#include "datums/datum_vectors.h"
#include "datums/common/datum_class_test.h"
#include "datums/common/datum_units.h"
#include "foundry/referenced.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "docshape/modl.h"
#include "document/es.h"
#include "document/rm.h"
#include "featurebase/ref_data.h"
#include "featurebase/references.h"
#include "foundry/errors.h"
#include "numerics/layouts.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "shapes/dirr.h"
#include "shapes/line_face_axis.h"
#include "document/part.h"
#include "scribe/interfaces.h"
#include "scribe/object_collections.h"
#include "datums/solver/solver_internal.h"
#include "vxengine/vx.h"

namespace constr_solver {

// The line comes from linear_entity_data; a face reference's own axial data then settle its sense.
// A failure of that second query stays in e_err and leaves the line as first read, so the caller
// sees no error.
void CONSTR_MNGMT__ask_revolved_face_axis(tag_t tag, double p1[3], double p2[3], double d[3], int* kind, int* err) {
  Vorn::Math::Point3 a, b;
  Vorn::Math::Vector3 v;
  linear_entity_data(tag, &a, &b, &v, kind, err);
  if (*err != 0) return;
  copy(d3(&a), p1), copy(d3(&b), p2), copy(d3(&v), d);
  if (auto* fref = datum_class::as_kind<Vorn::FACE_REFERENCE>(TAG_ask_pointer_of_tag(tag))) {
    double q[3], e[3];
    int e_err = 0;
    Vorn::FACE_REFERENCE* ref = fref;
    get_axial_fref_data(&ref, q, e, &e_err);
    if (e_err == 0 && dot(d, e) < 0) {
      for (int i = 0; i < 3; ++i) d[i] = -d[i];
      double t[3];
      // The ends are exchanged together with the reversal of d, so that p1 to p2 keeps its sense
      // relative to d.
      copy(p1, t), copy(p2, p1), copy(t, p2);
    }
  }
}

// Reads a tag of several classes as a line: two points, a unit direction and a kind. A null or
// dead tag returns before kind is written, so callers give it a start value. The points are not
// rescaled with d: p2 - p1 may have another length.
void CONSTR_MNGMT__ask_geometry_data(tag_t tag, bool use_references, double p1[3], double p2[3], double d[3], int* kind,
                                     int* err) {
  *err = 0;
  if (tag == NULL_TAG || TAG_ask_pointer_of_tag(tag) == nullptr) {
    *err = kErrNoGeometry;
    return;
  }
  *kind = 3001;
  // References are tested ahead of RM_is_entity, since that test turns away what is not an entity
  // with kErrNoRoutine.
  if (is_edge_reference(tag)) {
    CONSTR_MNGMT__ask_edge_line(tag, p1, p2, d, err);
  } else if (is_face_reference(tag) || is_solid_face(tag)) {
    CONSTR_MNGMT__ask_revolved_face_axis(tag, p1, p2, d, kind, err);
  } else if (!RM_is_entity(tag)) {
    *err = kErrNoRoutine;
  } else if (is_solid_edge(tag)) {
    const int edge = static_cast<int>(ES_solid_ask_kernvex_tag(tag));
    if (edge == 0) {
      *err = kErrDeadGeometry;
      return;
    }
    // With use_references an edge is read through its edge reference if one is found; without one,
    // or with the flag off, the entity's own data are used.
    Vorn::EDGE_REFERENCE* eref = use_references ? EREF_find_eref_of_edge(edge) : nullptr;
    if (eref != nullptr) {
      CONSTR_MNGMT__ask_edge_line(OM_ask_object_tag(eref), p1, p2, d, err);
    } else {
      Vorn::Math::Point3 a, b;
      Vorn::Math::Vector3 v;
      linear_entity_data(tag, &a, &b, &v, kind, err);
      copy(d3(&a), p1), copy(d3(&b), p2), copy(d3(&v), d);
    }
  } else if (is_entity_type(tag, RM_type_solid)) {
    *err = kErrNoRoutine;
  } else if (is_entity_type(tag, RM_type_direction)) {
    double q[3], u[3];
    if (!ask_direction_object(tag, q, u)) {
      *err = kErrNoRoutine;
      return;
    }
    copy(q, p1), copy(u, d);
    sum(p1, d, p2);
  } else if (is_entity_type(tag, RM_type_line)) {
    CONSTR_MNGMT__ask_line_data(tag, p1, p2, d);
  } else if (is_entity_type(tag, RM_type_datum_axis)) {
    DAXIS_ask_end_points(tag, p1, p2);
    DAXIS_ask_direction(tag, d);
  } else {
    *err = kErrNoRoutine;
  }
  if (*err != 0) return;
  unit(d, 1e-10, d);
}

// Three sources feed one set of outputs: edge references by the feature core, datum axes by their
// point and direction, solid edges and lines by the general geometry query. Both radii are 0
// unless the reference branch sets them, and other classes end in kErrUnsolved.
void CONSTR_MNGMT__ask_edge_curve_data(tag_t tag, int* kind, double p1[3], double p2[3], double d[3], double* r1,
                                       double* r2, int* err) {
  *err = 0;
  *r1 = *r2 = 0;
  if (is_edge_reference(tag)) {
    // The feature core's data of the edge, from kernel lengths to the part's.
    auto* eref = Vorn::OM::TagAs<Vorn::EDGE_REFERENCE>(tag);
    int edge = 0;
    get_edge_ref_data(eref, &edge, kind, p1, p2, d, r1, r2, err);
    if (*err != 0) return;
    const datum_units::PartUnits units(eref);
    units.to_part(p1, 3);
    units.to_part(r1, 1);
    if (*kind == VX_CLASS_ellipse) units.to_part(r2, 1);
    // For circles and ellipses p2 and d are left unscaled. For other curves d has a length of its
    // own, so it is scaled with the points, or p1 + d would miss p2.
    if (*kind != VX_CLASS_circle && *kind != VX_CLASS_ellipse) {
      // A line or free-form curve: two points and the chord between them.
      units.to_part(p2, 3);
      units.to_part(d, 3);
    }
    return;
  }
  if (is_entity_type(tag, RM_type_datum_axis)) {
    DAXIS_ask_point(tag, p1);
    DAXIS_ask_direction(tag, d);
    unit(d, 1e-10, d);
    sum(p1, d, p2);
    *kind = 3001;
    return;
  }
  if (is_solid_edge(tag) || is_entity_type(tag, RM_type_line)) {
    CONSTR_MNGMT__ask_geometry_data(tag, false, p1, p2, d, kind, err);
    return;
  }
  *err = kErrUnsolved;
}

// The result has no fixed length and is zero when no slot or geometry gives a direction; there is
// no error output, so callers test the length. Its meaning depends on the object: square to a
// line, along an edge, or along a face normal.
void CONSTR_MNGMT__ask_direction_to_object(const Record& r, const double p[3], double v[3]) {
  v[0] = v[1] = v[2] = 0;
  int index = -1;
  for (int i = 0; i < r.num_geom && i < kSlots && index < 0; ++i) {
    const int c = r.cst_data[i].geom_type;
    if (c != kCurve && c != kPoint && c != kSection) index = i;
  }
  if (index < 0) return;
  tag_t tag = r.cst_data[index].geom_tag;
  if (TAG_ask_pointer_of_tag(tag) == nullptr) ERROR_internal(__FILE__, __LINE__, "Unrecognized object &%p in WB !", nullptr);
  tag_t axis = NULL_TAG, plane = NULL_TAG;
  if (auto* eref = datum_class::as_kind<Vorn::EDGE_REFERENCE>(TAG_ask_pointer_of_tag(tag)))
    DATUM_is_a_datum_eref(eref, &axis);
  if (auto* fref = datum_class::as_kind<Vorn::FACE_REFERENCE>(TAG_ask_pointer_of_tag(tag)))
    DATUM_is_a_datum_fref(fref, &plane);
  if (is_entity_type(tag, RM_type_datum_axis)) axis = tag;
  if (is_entity_type(tag, RM_type_datum_plane)) plane = tag;
  if (axis != NULL_TAG || is_entity_type(tag, RM_type_line)) {
    double p0[3], d[3];
    if (axis != NULL_TAG) {
      DAXIS_ask_point(axis, p0);
      DAXIS_ask_direction(axis, d);
    } else {
      double ends[6];
      ES_ask_coordinates_of_line(tag, ends);
      copy(ends, p0);
      difference(ends + 3, ends, d);
    }
    unit(d, 1e-10, d);
    // From version 2048 v is the perpendicular from p to the line. With the z axis read at the
    // origin and p = (3,4,5), w is (-3,-4,-5) and v is (-3,-4,0); it is zero when p lies on the
    // line. Below 2048 v is the line's direction, whatever p is.
    if (r.wb_version >= 2048) {
      double w[3];
      difference(p0, p, w);
      project_vector_onto_plane(w, d, v);
    } else {
      copy(d, v);
    }
    return;
  }
  if (CONSTR_MNGMT__is_edge_like(tag)) {
    // The edge's curve data; within modelling too, as a reference's data are
    // those of its edge on its top target.
    double p1[3], p2[3], d[3], r1 = 0, r2 = 0;
    int kind = 0, err = 0;
    CONSTR_MNGMT__ask_edge_curve_data(tag, &kind, p1, p2, d, &r1, &r2, &err);
    if (err != 0 || kind != VX_CLASS_line) return;
    // The vector runs along the whole edge and is not unitized; its sense is opposite on the two
    // sides of version 2048.
    if (r.wb_version >= 2048)
      difference(p1, p2, v);
    else
      difference(p2, p1, v);
    return;
  }
  if (plane != NULL_TAG) {
    DPLANE_ask_direction(plane, v);
    return;
  }
  if (CONSTR_MNGMT__is_face_like(tag)) {
    // Within modelling a reference stands for its face on its top target,
    // and one without a face is raised rather than read as no direction.
    if (r.within_modeling && live_kernel_face(tag) == 0)
      ERROR_raise(__FILE__, __LINE__, kErrDeadGeometry, "%s", ERROR_decode(kErrDeadGeometry));
    int kind = 0, err = 0;
    FaceData data;
    CONSTR_MNGMT__ask_face_data(tag, &kind, &data, &err);
    if (err != 0) return;
    if (kind == kSurfPlane) {
      copy(data.direction, v);
      return;
    }
    // The face's normal (its sense applied) at the point nearest to p.
    double uv[2], n[3];
    if (MODL_ask_face_parm(tag, p, uv) == 0 && MODL_ask_face_props(tag, uv, nullptr, nullptr, n, nullptr) == 0)
      copy(n, v);
    return;
  }
  if (is_entity_type(tag, RM_type_plane)) {
    double o[3], n[3], m[9];
    int err = 0;
    CONSTR_MNGMT__ask_plane_object_data(tag, o, n, m, &err);
    // The z row of the plane's matrix is taken, not the n read beside it.
    copy(Orientation::of(m).z(), v);
  }
}

// Returns the length of the direction and leaves v as it came, not unitized. Since the direction
// query signals failure by a zero vector, a length under 1e-10 becomes kErrZeroDirection, so err
// has to be tested before dividing by the result.
double CONSTR_MNGMT__ask_proj_from_point(const Record& r, const double p[3], double v[3], int* err) {
  *err = 0;
  CONSTR_MNGMT__ask_direction_to_object(r, p, v);
  const double length = std::sqrt(dot(v, v));
  if (length < 1e-10) *err = kErrZeroDirection;
  return length;
}

// --- planes from lines ---------------------------------------------------------------------

namespace {

bool is_identity_motion(const double m[16]) {
  // In a 4 by 4 matrix stored as 16 numbers, i % 5 == 0 picks the diagonal entries 0, 5, 10 and
  // 15; these must be 1 and the rest 0, to within 1e-10.
  for (int i = 0; i < 16; ++i)
    if (std::fabs(m[i] - (i % 5 == 0 ? 1.0 : 0.0)) > 1e-10) return false;
  return true;
}

}  // namespace

// An ordinary line gives the plane normal to it at one of its ends. The axis line of a face is
// treated differently: the plane then holds the axis and a point of the face, so its normal is
// square to the axis.
int CONSTR_MNGMT_solver_plane_linear(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  *err = 0;
  const Slot& s = r->cst_data[0];
  double p1[3], p2[3], d[3], p[3], n[3];
  int kind = 0;
  tag_t tag = s.geom_tag;
  CONSTR_MNGMT__ask_geometry_data(tag, r->within_modeling, p1, p2, d, &kind, err);
  if (*err != 0) return kSolved;
  if (LINE_is_axis_line(tag)) {
    // The plane through a face's axis line and a point of the face.
    tag_t face = NULL_TAG;
    double motion[16];
    LINE_ask_prototype_face_axis(tag, &face, motion);
    copy(d, n);
    if (is_solid_face(face) || is_face_reference(face)) {
      double q[3];
      if (!CONSTR_MNGMT__ask_point_on_face(q, face, err)) return kSolved;
      if (!is_identity_motion(motion)) Vorn::Math::Placement::of(motion).apply_point(q, q);
      for (int i = 0; i < 3; ++i) p[i] = 0.5 * (p1[i] + p2[i]);
      // Below version 8192 the origin is halfway between the axis midpoint and the face point:
      // (0,0,5) and (4,0,5) give (2,0,5). From 8192 on it stays on the axis. Both lie in the same
      // plane, so the normal does not depend on the choice.
      if (r->wb_version < 8192)
        for (int i = 0; i < 3; ++i) p[i] = 0.5 * (p[i] + q[i]);
      double a[3], b[3];
      difference(q, p1, a);
      difference(p2, p1, b);
      cross(a, b, n);
      // A face point on the axis makes a and b parallel and fixes no plane.
      if (dot(n, n) <= 1e-20) {
        *err = kErrUnsolved;
        return kSolved;
      }
      unit(n, 1e-10, n);
      copy(p, d3(origin));
    }
    init_z(n, matrix);
    apply_flip(*r, n);
    copy(n, d3(normal));
    return kSolved;
  }
  const bool axis = is_entity_type(tag, RM_type_datum_axis) ||
                    (is_edge_reference(tag) && !EREF_is_solid_eref(Vorn::OM::TagAs<Vorn::EDGE_REFERENCE>(tag)));
  // A nonzero cst_attribute selects the second end and reverses the normal: an edge from (0,0,0)
  // to (0,0,10) with that direction gives origin (0,0,10) and normal (0,0,-1). Datum axes, and
  // edge references that are not of a solid edge, ignore the attribute and use p1.
  if (s.cst_attribute != 0 && !axis) {
    copy(p2, p);
    scale(d, -1.0, n);
  } else {
    copy(p1, p);
    copy(d, n);
  }
  if (trace_on("DATUM_DEBUG")) {
    static int counter = 1;
    ERROR_lprintf("Thru_Object[Linear Edge] (CONSTR_MNGMT_solver_plane_linear, %d): origin(%f,%f,%f), vector[%f,%f,%f]\n",
                  counter++, p[0], p[1], p[2], n[0], n[1], n[2]);
  }
  init_z(n, matrix);
  apply_flip(*r, n);
  copy(p, d3(origin));
  copy(n, d3(normal));
  return kSolved;
}

namespace {

// A line as the two-line solver uses it: ends a and b, midpoint m, and d and length computed from
// the ends. The field read may differ from d and serves the trace.
struct Line {
  double a[3], b[3], d[3], m[3];
  double read[3];  // the direction as the geometry query gave it
  double length;
};

bool read_line(const Record& r, int slot, Line* l, int* err) {
  int kind = 0;
  CONSTR_MNGMT__ask_geometry_data(r.cst_data[slot].geom_tag, r.within_modeling, l->a, l->b, l->read, &kind, err);
  if (*err != 0) return false;
  double v[3];
  difference(l->b, l->a, v);
  VEC3_unitize(v, 1e-10, &l->length, l->d);
  // For a = (0,0,0) and b = (0,0,10), length is 10, d is (0,0,1) and m is (0,0,5).
  for (int i = 0; i < 3; ++i) l->m[i] = l->a[i] + l->length / 2 * l->d[i];
  return true;
}

// Normal of the plane that holds line a and meets line b: across both when
// they are skew, else in their common plane, normal to a.
void normal_along_line(const Line& a, const Line& b, bool coplanar, bool parallel, double n[3]) {
  // For skew lines the cross product is square to both directions, so the plane through a runs
  // parallel to b.
  if (!coplanar) {
    cross(a.d, b.d, n);
    return;
  }
  double t[3];
  // Parallel directions have a zero cross product, so the line between the midpoints replaces b's
  // direction. For two lines along x with a 2 above b in y, w is (0,1,0), t is (0,0,1) and n is
  // (0,-1,0).
  if (parallel) {
    double w[3];
    difference(a.m, b.m, w);
    unit(w, 1e-10, w);
    cross(a.d, w, t);
  } else {
    cross(a.d, b.d, t);
  }
  cross(a.d, t, n);
}

// The two lines as read and after their midpoint step.
void trace_two_lines(const Line& l1, tag_t t1, const Line& l2, tag_t t2) {
  ERROR_lprintf("\n\n++++++++++++++++++++DATUM_2LINES (calculate_plane_linear_linear):\n");
  const struct {
    const Line& l;
    tag_t tag;
    const char *title, *p1, *p2, *dir, *end;
  } lines[2] = {{l1, t1, "First_Tag: %d\n", "point1_1", "point1_2", "dir1", "++++++++++++++++++++\n"},
                {l2, t2, "Second_Tag: %d\n", "point2_1", "point2_2", "dir2", "-------------------------------DATUM_2LINES\n\n"}};
  for (const auto& e : lines) {
    ERROR_lprintf(e.title, static_cast<int>(e.tag));
    CONSTR_MNGMT_dump_point_vector(true, e.p1, e.l.a);
    CONSTR_MNGMT_dump_point_vector(true, e.p2, e.l.b);
    CONSTR_MNGMT_dump_point_vector(false, e.dir, e.l.read);
    ERROR_lprintf("-------------------------------\n");
    CONSTR_MNGMT_dump_point_vector(true, e.p1, e.l.m);
    CONSTR_MNGMT_dump_point_vector(true, e.p2, e.l.b);
    CONSTR_MNGMT_dump_point_vector(false, e.dir, e.l.d);
    ERROR_lprintf("%s", e.end);
  }
}

}  // namespace

static int calculate_plane_linear_linear(Record* r, double p[3], double n[3], double hint[3], int* err) {
  *err = 0;
  int first = 0;
  bool has_axis_or_face = false;
  // Below version 4096 the roles of the lines are chosen here: an axis or face slot comes first,
  // else cst_attribute 1 on slot 0 puts slot 1 first. From 4096 on l1 is slot 0, and the
  // attributes decide later.
  if (r->wb_version < 4096) {
    first = -1;
    for (int i = 0; i < 2 && first < 0; ++i)
      if (r->cst_data[i].geom_type == kAxis || r->cst_data[i].geom_type == kFace) first = i, has_axis_or_face = true;
    if (first < 0) first = r->cst_data[0].cst_attribute == 1 ? 1 : 0;
  }
  Line l1, l2;
  if (!read_line(*r, first, &l1, err) || !read_line(*r, 1 - first, &l2, err)) return kSolved;
  if (trace_on("DATUM_2LINES")) trace_two_lines(l1, r->cst_data[first].geom_tag, l2, r->cst_data[1 - first].geom_tag);
  copy(l2.d, hint);
  if (are_three_points_collinear(l2.m, l2.b, l1.m) && are_three_points_collinear(l2.m, l2.b, l1.b)) {
    *err = kErrSameLine;
    return kSolved;
  }
  const int a0 = r->cst_data[0].cst_attribute, a1 = r->cst_data[1].cst_attribute;
  if (r->wb_version >= 4096) {
    double d1[3], d2[3];
    copy(l1.d, d1), copy(l2.d, d2);
    const bool parallel = are_parallel_normals(d1, d2) != 0;
    double na[3], nb[3];
    ask_normal_of_three_points(l2.m, l2.b, l1.m, na);
    ask_normal_of_three_points(l2.m, l2.b, l1.b, nb);
    // The parallel test gets copies, so na keeps its value for the fallback below whatever the
    // call does with its arguments.
    double na2[3], nb2[3];
    copy(na, na2), copy(nb, nb2);
    const bool coplanar = parallel || are_parallel_normals(na2, nb2) ||
                          CONSTR_MNGMT__are_four_points_coplanar(1e-7, l1.a, l1.b, l2.a, l2.b, true,
                                                                 "check_4points_coplanar [original endpoints]") ||
                          CONSTR_MNGMT__are_four_points_coplanar(1e-7, l1.m, l1.b, l2.m, l2.b, true,
                                                                 "check_4points_coplanar [midpoint endpoints]");
    // From version 65536 slot 0's attr2 must agree with the geometry: 0 requires coplanar lines,
    // nonzero requires skew ones; a mismatch is not solved.
    if (r->wb_version >= 65536 && (r->cst_data[0].attr2 == 0) != coplanar) {
      *err = kErrUnsolved;
      return kSolved;
    }
    if (a0 == 0 && a1 == 0) {
      copy(l1.m, p);
      normal_along_line(l1, l2, coplanar, parallel, n);
    } else if (a0 == 1 && a1 == 0) {
      copy(l2.m, p);
      normal_along_line(l2, l1, coplanar, parallel, n);
    } else if (a0 == 0 && a1 == 1) {
      if (!coplanar) {
        *err = kErrSkewLines;
        return kSolved;
      }
      for (int i = 0; i < 3; ++i) p[i] = (l1.m[i] + l1.b[i] + l2.m[i] + l2.b[i]) / 4;
      if (parallel) {
        double w[3];
        difference(l1.m, l2.m, w);
        unit(w, 1e-10, w);
        cross(l1.d, w, n);
      } else {
        cross(l1.d, l2.d, n);
      }
      // A cross product shorter than 1e-7 has no usable direction, so the triangle normal na
      // replaces it.
      if (dot(n, n) <= 1e-14) copy(na, n);
    } else {
      return kSolved;
    }
    unit(n, 1e-10, n);
    return kSolved;
  }
  // Older parts: shared end points and points on the other line decide.
  const double* A = l1.m;
  const double* B = l1.b;
  const double* C = l2.m;
  const double* E = l2.b;
  const double* tri[3] = {nullptr, nullptr, nullptr};
  auto same = [](const double* x, const double* y) { return Vorn::Math::distance2(x, y) <= 1e-20; };
  if (same(C, A)) tri[0] = C, tri[1] = E, tri[2] = B;
  if (same(C, B)) tri[0] = C, tri[1] = E, tri[2] = A;
  if (same(E, A)) tri[0] = E, tri[1] = C, tri[2] = B;
  if (same(E, B)) tri[0] = E, tri[1] = C, tri[2] = A;
  // Without a shared point, a point of one line lying on the other is sought. If C lies on the
  // line through A and B, the triangle is A, B and E, as A, B and C would have no area.
  if (tri[0] == nullptr) {
    if (are_three_points_collinear(A, B, C)) tri[0] = A, tri[1] = B, tri[2] = E;
    if (are_three_points_collinear(A, B, E)) tri[0] = A, tri[1] = B, tri[2] = C;
    if (are_three_points_collinear(C, E, A)) tri[0] = C, tri[1] = E, tri[2] = B;
    if (are_three_points_collinear(C, E, B)) tri[0] = C, tri[1] = E, tri[2] = A;
  }
  if (tri[0] != nullptr) {
    copy(tri[0], p);
    ask_normal_of_three_points(tri[0], tri[1], tri[2], n);
    return kSolved;
  }
  double na[3], nb[3];
  ask_normal_of_three_points(C, E, A, na);
  ask_normal_of_three_points(C, E, B, nb);
  bool coplanar = false;
  // From version 2048 the two triangle normals must match as vectors to within 1e-10; below it,
  // one of several tests is enough.
  if (r->wb_version >= 2048) {
    double diff[3];
    difference(na, nb, diff);
    coplanar = dot(diff, diff) <= 1e-20;
  } else {
    double d1[3], d2[3], x[3], y[3];
    copy(l1.d, d1), copy(l2.d, d2), copy(na, x), copy(nb, y);
    coplanar = are_parallel_normals(d1, d2) || are_parallel_normals(x, y) ||
               CONSTR_MNGMT__are_four_points_coplanar(1e-7, l1.a, l1.b, l2.a, l2.b, true,
                                                      "check_4points_coplanar [original endpoints]") ||
               CONSTR_MNGMT__are_four_points_coplanar(1e-7, l1.m, l1.b, l2.m, l2.b, true,
                                                      "check_4points_coplanar [midpoint endpoints]");
  }
  if (coplanar) {
    if (a0 != 0) {
      *err = kErrUnsolved;
      return kSolved;
    }
    copy(C, p);
    // Parallel lines give a zero cross product and fall back to na. Below version 512 na is used
    // directly unless mode is 1.
    if (r->mode == 1 || r->wb_version >= 512) {
      cross(l1.d, l2.d, n);
      if (dot(n, n) <= 1e-20) copy(na, n);
    } else {
      copy(na, n);
    }
    return kSolved;
  }
  if (r->wb_version < 2048) {
    *err = kErrSkewLines;
    return kSolved;
  }
  // With an axis or face in first place, attribute 1 on slot 0 exchanges the lines, so the plane
  // then holds the other one.
  if (has_axis_or_face && a0 == 1) std::swap(l1, l2);
  copy(l1.m, p);
  // For skew lines that are not perpendicular the plane holds l1 and runs parallel to l2.
  // Perpendicular ones take l2.d as normal, which still keeps l1 in the plane.
  if (std::fabs(dot(l1.d, l2.d)) > 1e-10) {
    cross(l1.d, l2.d, n);
    unit(n, 1e-10, n);
  } else {
    copy(l2.d, n);
  }
  return kSolved;
}

int CONSTR_MNGMT_solver_plane_linear_linear(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  double p[3] = {0, 0, 0}, n[3] = {0, 0, 0}, hint[3] = {0, 0, 0};
  calculate_plane_linear_linear(r, p, n, hint, err);
  if (*err != 0) return kSolved;
  unit(n, 1e-10, n);
  // The flip comes before the matrix, so the matrix is built from the final normal; the direction
  // of the second line goes in with it.
  apply_flip(*r, n);
  CONSTR_MNGMT__init_matrix_y_z(hint, n, matrix);
  copy(p, d3(origin));
  copy(n, d3(normal));
  return kSolved;
}

// The plane through a line and a point off it, before the flip: the line's
// first end, the normal of the three points and the line's direction.
static void calculate_plane_linear_point(Record* r, double p[3], double n[3], double d[3], int* err) {
  *err = 0;
  const int l = r->cst_data[1].geom_type == kPoint ? 0 : 1;
  double p2[3], q[3];
  int kind = 0;
  CONSTR_MNGMT__ask_geometry_data(r->cst_data[l].geom_tag, r->within_modeling, p, p2, d, &kind, err);
  if (*err != 0) return;
  CONSTR_MNGMT__ask_point(r->cst_data[1 - l].geom_tag, r->cst_data[1 - l].cst_attribute, q, err);
  if (*err != 0) return;
  // Tested before the normal is asked for, since a point on the line makes a triangle without
  // area.
  if (are_three_points_collinear(p, p2, q)) {
    *err = kErrPointOnLine;
    return;
  }
  ask_normal_of_three_points(p, p2, q, n);
}

int CONSTR_MNGMT_solver_plane_linear_poi(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  double p[3], d[3], n[3];
  calculate_plane_linear_point(r, p, n, d, err);
  if (*err != 0) return kSolved;
  unit(n, 1e-6, n);
  apply_flip(*r, n);
  CONSTR_MNGMT__init_matrix_y_z(d, n, matrix);
  copy(p, d3(origin));
  copy(n, d3(normal));
  return kSolved;
}

// The line supplies just the normal and the point supplies the origin, so the plane need not pass
// through the line's own points.
int CONSTR_MNGMT_solver_plane_per_linear_poi(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  *err = 0;
  const int l = r->cst_data[0].geom_type == kPoint ? 1 : 0;
  double p1[3], p2[3], n[3], q[3];
  int kind = 0;
  CONSTR_MNGMT__ask_geometry_data(r->cst_data[l].geom_tag, r->within_modeling, p1, p2, n, &kind, err);
  if (*err != 0) return kSolved;
  CONSTR_MNGMT__ask_point(r->cst_data[1 - l].geom_tag, r->cst_data[1 - l].cst_attribute, q, err);
  if (*err != 0) return kSolved;
  unit(n, 1e-6, n);
  apply_flip(*r, n);
  init_z(n, matrix);
  copy(q, d3(origin));
  copy(n, d3(normal));
  return kSolved;
}

}  // namespace constr_solver

using namespace constr_solver;

extern "C" {

// Returns -1 when a line cannot be read or both are the same line, 1 for parallel, 0 for other
// lines in one plane and 2 for skew. The 18 numbers are first end, second end and direction of the
// first line, then of the second. They are written before the same-line test, but not when a read
// fails.
int CONSTR_MNGMT__check_spatial_relationship_of_two_linear(tag_t first, tag_t second, bool use_references,
                                                          double lines[18]) {
  double a1[3], b1[3], d1[3], a2[3], b2[3], d2[3];
  int kind = 0, err = 0;
  CONSTR_MNGMT__ask_geometry_data(first, use_references, a1, b1, d1, &kind, &err);
  if (err != 0) return -1;
  CONSTR_MNGMT__ask_geometry_data(second, use_references, a2, b2, d2, &kind, &err);
  if (err != 0) return -1;
  double v[3];
  difference(b1, a1, v);
  if (!unit(v, 1e-7, d1)) copy(v, d1);
  difference(b2, a2, v);
  if (!unit(v, 1e-7, d2)) copy(v, d2);
  copy(a1, lines), copy(b1, lines + 3), copy(d1, lines + 6);
  copy(a2, lines + 9), copy(b2, lines + 12), copy(d2, lines + 15);
  if (CONSTR_MNGMT_points_collinear(1e-7, a2, b2, a1, false, "") && CONSTR_MNGMT_points_collinear(1e-7, a2, b2, b1, false, ""))
    return -1;
  double u1[3], u2[3];
  copy(d1, u1), copy(d2, u2);
  // Parallel lines are coplanar as well, so this test has to come first for 1 to be returned.
  if (are_parallel_normals(u1, u2)) return 1;
  return CONSTR_MNGMT__are_four_points_coplanar(1e-7, a1, b1, a2, b2, false, "") ? 0 : 2;
}

}  // extern "C"

void CONSTR_MNGMT__get_linear_geometry(tag_t geometry, bool use_references, Vorn::Math::Point3* start,
                                       Vorn::Math::Point3* end, Vorn::Math::Vector3* direction, int* kind, int* err) {
  using namespace constr_solver;
  *err = 0;
  if (geometry == NULL_TAG || TAG_ask_pointer_of_tag(geometry) == nullptr) {
    *err = kErrNoObject;
    return;
  }
  tag_t tag = geometry;
  if (use_references && !is_edge_reference(tag) && RM_is_entity(tag)) {
    // An entity is read through its reference when it has one; a query
    // makes no new reference.
    OM_object_t* ref = nullptr;
    if (is_solid_edge(tag) || is_solid_face(tag)) {
      const int kernel = static_cast<int>(ES_solid_ask_kernvex_tag(tag));
      if (kernel == 0) {
        *err = kErrDeadGeometry;
        return;
      }
      ref = is_solid_edge(tag) ? static_cast<OM_object_t*>(EREF_find_eref_of_edge(kernel))
                               : static_cast<OM_object_t*>(FREF_find_fref_of_face(kernel));
    } else if (is_entity_type(tag, RM_type_datum_axis)) {
      ref = EREF_ask_eref_of_daxis(tag);
    }
    if (ref != nullptr) tag = OM_ask_object_tag(ref);
  }
  double p1[3] = {0, 0, 0}, p2[3] = {0, 0, 0}, d[3] = {0, 0, 0};
  CONSTR_MNGMT__ask_geometry_data(tag, use_references, p1, p2, d, kind, err);
  // On an error start, end and direction keep what the caller had in them.
  if (*err != 0) return;
  copy(p1, d3(start));
  copy(p2, d3(end));
  copy(d, d3(direction));
}

void CONSTR_MNGMT__get_linear_geometry(tag_t geometry, Vorn::Math::Point3* start, Vorn::Math::Point3* end,
                                       Vorn::Math::Vector3* direction, int* kind, int* err) {
  CONSTR_MNGMT__get_linear_geometry(geometry, true, start, end, direction, kind, err);
}

// Reads a point and direction for a face or axis object; point, direction and err may each be
// null. A tag of neither class yields zeros with no error. With a null tag, point and direction
// are left untouched. For a face, planar chooses between its plane data and its axis frame.
void CONSTR_MNGMT__askObjectData(tag_t tag, Vorn::Math::Point3* point, Vorn::Math::Vector3* direction, int* err,
                                 bool planar) {
  using namespace constr_solver;
  double p[3] = {0, 0, 0}, d[3] = {0, 0, 0};
  int e = 0;
  if ((point != nullptr || direction != nullptr) && tag != NULL_TAG) {
    if (CONSTR_MNGMT_is_face_eid(tag, 1)) {
      int kind = 0;
      double m[9];
      if (planar)
        CONSTR_MNGMT__ask_planar_data(tag, &kind, p, d, &e);
      else
        CONSTR_MNGMT__ask_revolved_face_frame(tag, p, d, m, &e);
    } else if (CONSTR_MNGMT_is_axis_eid(tag, 1)) {
      Vorn::Math::Point3 a, b;
      Vorn::Math::Vector3 v;
      int kind = 0;
      CONSTR_MNGMT__get_linear_geometry(tag, true, &a, &b, &v, &kind, &e);
      copy(d3(&a), p), copy(d3(&v), d);
    }
    if (point != nullptr) copy(p, d3(point));
    if (direction != nullptr) copy(d, d3(direction));
  }
  if (err != nullptr) *err = e;
}

// Leaves direction at NULL_TAG when the object is unsuitable, and has no error output. The tests
// run in order: axis, planar face, cylinder or cone, then torus and revolved faces, then other
// analytic faces. The point is read by the last group alone.
void CONSTR_MNGMT_get_smart_direction_of_object(tag_t tag, tag_t point, tag_t* direction) {
  using namespace constr_solver;
  *direction = NULL_TAG;
  if (tag == NULL_TAG || !RM_is_entity(tag)) return;
  const tag_t part = CONTEXT_ask_work_part();
  if (CONSTR_MNGMT_is_axis_eid(tag, 1)) {
    *direction = JAUTL_DIRECTION_COLLECTION_create_direction_linear_object(part, tag, 0, 1);
    return;
  }
  if (CONSTR_MNGMT_is_face_eid(tag, 1)) {
    *direction = JAUTL_DIRECTION_COLLECTION_create_direction_planar_object(part, tag, 0, 1);
    return;
  }
  if (!CONSTR_MNGMT_is_non_planar_analytical_surface(tag)) return;
  if (CONSTR_MNGMT_is_cyl_face(tag) || CONSTR_MNGMT_is_cone_face(tag)) {
    auto* directions = static_cast<Vorn::JAM::DirectionCollection_Interface*>(
        Vorn::JAM::ClassInitializer::GetJournalledInterface("DirectionCollection"));
    tag_t made = NULL_TAG;
    if (directions->CreateDirectionLinearObject(part, tag, 0, 1, &made) == 0) *direction = made;
    return;
  }
  if (CONSTR_MNGMT_is_cyl_con_tor_rev_face(tag)) {
    // A torus or revolved face: the direction along its axis line.
    auto* lines = Vorn::JAM::FindJournalledTable<Vorn::JAM::LineCollection_Interface>("LineCollection");
    tag_t line = NULL_TAG;
    // A missing collection is treated like a failed creation, so both end in the same note.
    const int code = lines != nullptr ? lines->CreateLineFaceAxis(part, tag, 1, &line) : JAM_ERR_no_automation_class;
    if (code != 0) {
      ERROR_note(__FILE__, __LINE__, "No axis line for the direction of face %u (code %d)", tag, code);
      return;
    }
    auto* directions = static_cast<Vorn::JAM::DirectionCollection_Interface*>(
        Vorn::JAM::ClassInitializer::GetJournalledInterface("DirectionCollection"));
    tag_t made = NULL_TAG;
    if (directions->CreateDirectionLinearObject(part, line, 0, 1, &made) == 0) *direction = made;
    return;
  }
  // Other analytic faces: the normal at the point's closest point on the face.
  double p[3], q[3];
  int err = 0;
  CONSTR_MNGMT__ask_point(point, 0, p, &err);
  if (err != 0 || !CONSTR_MNGMT__closest_point_on_face(tag, p, q)) return;
  double normal[3] = {0, 0, 0};
  int kind = 0;
  FaceData data;
  CONSTR_MNGMT__ask_face_data(tag, &kind, &data, &err);
  if (err != 0) return;
  // The direction runs from the face's data point to the closest point q. With a data point
  // (0,0,0) and q = (0,0,5) it is (0,0,1); if they coincide there is no normal and no direction is
  // made.
  difference(q, data.point, normal);
  if (!unit(normal, 1e-10, normal)) return;
  *direction = DIRR_create_doubles(part, 1, q, normal);
}
