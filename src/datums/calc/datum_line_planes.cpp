// Planes spanned by two lines, by an edge and a line, and by two edges.

#include "datums/datum_line_planes.h"

#include <cmath>
#include <utility>

#include "datums/calc/datum_edge_data.h"
#include "datums/datum_errors.h"
#include "datums/common/datum_pending.h"
#include "datums/common/datum_units.h"
#include "datums/common/datum_tolerances.h"
#include "numerics/vec3.h"
#include "datums/datum_vectors.h"
#include "featureapp/edge_points.h"
#include "featurebase/references.h"
#include "foundry/errors.h"
#include "foundry/services.h"
#include "datums/common/kernel_report.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "vxengine/vx.h"

namespace {

using Vorn::Math::copy;
using Vorn::Math::cross;
using Vorn::Math::difference;
using Vorn::Math::dot;

constexpr double off_plane_tol = 1e-10;
using datum_tolerance::unit_tol;


// Predicates on copies: the shared helpers unitise their arguments in place.
bool parallel(const double a[3], const double b[3]) {
  // Callers go on using the vectors they test, for instance as the normal that plane_of_edges
  // hands out, so the helper gets u and v instead.
  double u[3], v[3];
  copy(a, u);
  copy(b, v);
  return are_parallel_normals(u, v) != 0;
}

bool perpendicular(const double a[3], const double b[3]) {
  double u[3], v[3];
  copy(a, u);
  copy(b, v);
  return are_perpendicular_normals(u, v) != 0;
}

// p lies on the line through a and b.
bool on_line(const double a[3], const double b[3], const double p[3]) {
  return are_three_points_collinear(a, b, p) != 0;
}

void normal3(const double p0[3], const double p1[3], const double p2[3], double n[3]) {
  ask_normal_of_three_points(p0, p1, p2, n);
}

// An end point of segment a0 a1 that coincides with one of b0 b1 (the last
// matching pair decides), and the other end of each; false when none does.
bool shared_end(const double a0[3], const double a1[3], const double b0[3], const double b1[3],
                const double** shared, const double** other_a, const double** other_b) {
  // Held as arrays so that 1 - i and 1 - j name the opposite ends. If a1 meets b0, then i = 1 and
  // j = 0, and the other ends are a0 and b1.
  const double* a[2] = {a0, a1};
  const double* b[2] = {b0, b1};
  *shared = nullptr;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      if (Vorn::Math::distance2(a[i], b[j]) <= 1e-20) {
        *shared = a[i];
        *other_a = a[1 - i];
        *other_b = b[1 - j];
      }
  // other_a and other_b are written on a match alone, so a caller must test this result before it
  // reads them.
  return *shared != nullptr;
}

// A failing kernel-interface call is reported and the check goes on with the
// outputs the call left (zeroed).
using Vorn::Error::report_and_continue;

// The feature core's edge queries reach the kernel too: a failure there is
// reported and the query answers "no" or none.
bool straight_freeform(int curve_class, int edge) {
  bool straight = false;
  report_and_continue(
      __FILE__, __LINE__, [&] { straight = datum_edges::is_straight_freeform(curve_class, static_cast<tag_t>(edge)); },
      kernel_report::query);
  return straight;
}

// Returns 0 for a null reference without asking, and also when the query fails before setting
// edge; the caller turns 0 into FEATBASE_ERR_no_edge.
int resolve_in(Vorn::EDGE_REFERENCE* ref, int target) {
  int edge = 0;
  if (ref)
    report_and_continue(
        __FILE__, __LINE__, [&] { EREF_ask_edge_of_eref_1(ref, 1, target, &edge); }, kernel_report::query);
  return edge;
}

int edge_of(Vorn::EDGE_REFERENCE* ref) {
  int edge = 0;
  report_and_continue(__FILE__, __LINE__, [&] { edge = datum_edges::edge_of_ref(ref); }, kernel_report::query);
  return edge;
}

// The array is not cleared here, so callers pass one filled with zeros to have defined coordinates
// if the query fails.
void end_points(int edge, double ends[6]) {
  report_and_continue(__FILE__, __LINE__, [&] { edge_end_points(edge, ends); }, kernel_report::query);
}

// An edge as the two-edge plane sees it (part units).
struct PlaneEdge {
  int cls = 0;            // line (also a straight free-form edge), circle, ellipse
  // Also true when the vertex query yields no list, because the count then stays 0.
  bool closed = false;    // fewer than two vertices
  // Vertex tags, 0 where none was read. plane_of_edges skips zeros, otherwise two edges without
  // vertices would seem to share one.
  int vertices[2] = {0, 0};
  // Start point in the first three values, end point in the last three. plane_of_edges takes
  // vertices[i] to sit at ends + 3 * i, so both must keep the same order.
  double ends[6] = {0, 0, 0, 0, 0, 0};
  double centre[3] = {0, 0, 0};  // curve centre, or the start of a line
  // Stays zero for a line, so it may be used as a plane normal for the curved edge only.
  double normal[3] = {0, 0, 0};  // unit normal of a circle or ellipse
  bool line() const { return cls == VX_CLASS_line; }
  const double* a() const { return ends; }
  const double* b() const { return ends + 3; }
};

// Curve data of an edge; returns its class (a straight free-form edge as a line).
int read_curve(const datum_units::PartUnits& units, int edge, PlaneEdge& e) {
  int curve = 0, cls = 0, sense = 1;
  double start[3] = {0, 0, 0}, end[3] = {0, 0, 0}, params[2] = {0, 0};
  report_and_continue(
      __FILE__, __LINE__, [&] { return KI_ougeef(edge, 1, &curve, &cls, start, end, params, &sense); },
      kernel_report::query);
  // For the two classes excluded here no curve data is fetched, and centre and normal keep their
  // zeros.
  if (cls != VX_CLASS_curve_no_data && cls != VX_CLASS_curve_other) {
    double v1[3] = {0, 0, 0}, v2[3] = {0, 0, 0};
    report_and_continue(
        __FILE__, __LINE__, [&] { return KI_outcur(curve, start, end, e.centre, v1, v2); }, kernel_report::query);
    // The centre is later compared with end points in part units, so it is converted first. The
    // normal is a direction and needs no conversion.
    units.to_part(e.centre, 3);
    // For a circle v1 is itself the normal. For an ellipse v1 and v2 both lie in its plane, so the
    // normal is their cross product.
    if (cls == VX_CLASS_circle) VEC3_unitize(v1, unit_tol, nullptr, e.normal);
    if (cls == VX_CLASS_ellipse) {
      double n[3];
      cross(v1, v2, n);
      VEC3_unitize(n, unit_tol, nullptr, e.normal);
    }
  }
  // Done last because the tests above need the class that the kernel reported. An edge turned into
  // a line here has no normal, since it was neither circle nor ellipse.
  if (straight_freeform(cls, edge)) cls = VX_CLASS_line;
  e.cls = cls;
  return cls;
}

void read_vertices(int edge, PlaneEdge& e) {
  int list = 0, n = 0;
  report_and_continue(
      __FILE__, __LINE__, [&] { return KI_idcoen(edge, VX_CLASS_vertex, &list); }, kernel_report::query);
  // The list belongs to this function once it is returned, so it is deleted whatever its length.
  // Tags are fetched only when there are two, the number that e.vertices holds.
  if (list != 0) {
    KI_colist(list, &n);
    if (n >= 2) KI_gttgli(list, 1, 2, e.vertices);
    KI_delist(list);
  }
  // A full circle has no vertex or a single one, so its end points say nothing about its plane;
  // plane_of_edges then relies on centre and normal.
  e.closed = n < 2;
  end_points(edge, e.ends);
}

// Plane of two edges, open or closed. Returns 0 with origin and normal, or a code.
int plane_of_edges(const PlaneEdge& e1, const PlaneEdge& e2, double origin[3], double normal[3]) {
  // The cases run from special to general, and each later one relies on the earlier ones having
  // returned. origin and normal are written through take alone, so they are untouched when an
  // error code comes back.
  const double *a1 = e1.a(), *b1 = e1.b(), *a2 = e2.a(), *b2 = e2.b();
  const double *n1 = e1.normal, *n2 = e2.normal, *c1 = e1.centre, *c2 = e2.centre;
  // Returns 0, the success code, so that it can stand opposite an error code in a conditional
  // expression.
  auto take = [&](const double* o, const double* n) {
    copy(o, origin);
    copy(n, normal);
    return 0;
  };
  double d[3], n[3];

  // A closed curve lies in its plane: the other edge must lie in it too.
  if (e1.closed && !e2.closed) {
    bool ok;
    // Three points in line have no normal, so a line through the centre is tested by its
    // direction. With centre (0,0,0), normal (0,0,1) and a line from (2,0,0) to (3,0,0), d is
    // (-1,0,0) and passes. For a line from (2,0,5) to (3,0,5) the three-point normal runs along y,
    // so it is refused.
    if (e2.line()) {
      difference(a2, b2, d);
      if (on_line(a2, b2, c1)) {
        ok = perpendicular(n1, d);
      } else {
        normal3(c1, a2, b2, n);
        ok = parallel(n1, n);
      }
    } else {
      ok = parallel(n1, n2);
    }
    return ok ? take(c1, n1) : DATUM_ERR_edges_not_coplanar;
  }
  if (!e1.closed && e2.closed) {
    if (!e1.line()) return parallel(n1, n2) ? take(c1, n1) : DATUM_ERR_edges_not_coplanar;
    // The mirror of the case above: edge 2 is closed, so its centre and normal give the plane.
    difference(a1, b1, d);
    bool ok;
    if (on_line(a1, b1, c2)) {
      ok = perpendicular(n2, d);
    } else {
      normal3(c2, a1, b1, n);
      ok = parallel(n2, n);
    }
    return ok ? take(c2, n2) : DATUM_ERR_edges_not_coplanar;
  }
  if (e1.closed && e2.closed) {
    // Parallel normals would also fit two circles stacked above each other, so the step between
    // the centres must lie in the plane. Centres (0,0,0) and (0,0,4) with normals along z give d =
    // (0,0,-4), which is refused.
    difference(c1, c2, d);
    return parallel(n1, n2) && perpendicular(n1, d) ? take(c1, n1) : DATUM_ERR_edges_not_coplanar;
  }

  // Both edges are open from here on. If lines and curves are both false, one edge is straight and
  // the other curved, which is the one case that reads curve_n.
  const bool lines = e1.line() && e2.line();
  const bool curves = !e1.line() && !e2.line();
  // The normal of the curved one of a line and a curve.
  const double* curve_n = e1.line() ? n2 : n1;

  // A shared vertex; the last matching pair decides.
  const double *s = nullptr, *o1 = nullptr, *o2 = nullptr;
  // Vertices are matched by tag, not by position. For i = 1 and j = 0, s is the end of edge 1, o1
  // its start and o2 the end of edge 2.
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      if (e1.vertices[i] != 0 && e1.vertices[i] == e2.vertices[j]) {
        s = e1.ends + 3 * i;
        o1 = e1.ends + 3 * (1 - i);
        o2 = e2.ends + 3 * (1 - j);
      }
  if (s) {
    const bool straight = on_line(s, o1, o2);
    if (lines) {
      if (straight) return DATUM_ERR_edges_on_one_line;
      normal3(s, o1, o2, n);
      return take(s, n);
    }
    if (curves) return parallel(n1, n2) ? take(s, n1) : DATUM_ERR_edges_not_coplanar;
    // For a line and a curve, the shared vertex and the two far ends span a plane that must be the
    // curve's. If they are in line, the straight edge runs along the curve's chord, which already
    // lies in the curve's plane, so no test is needed.
    if (!straight) {
      normal3(s, o1, o2, n);
      if (!parallel(n, curve_n)) return DATUM_ERR_edges_not_coplanar;
    }
    return take(s, curve_n);
  }

  // Edge 2 on the line of edge 1.
  const bool a2_on_1 = on_line(a1, b1, a2), b2_on_1 = on_line(a1, b1, b2);
  // For a curved edge on_line works with its chord. Two straight edges on one line leave the plane
  // open, but if one edge is curved its normal settles it.
  if (a2_on_1 && b2_on_1) {
    if (lines) return DATUM_ERR_edges_on_one_line;
    if (e1.line()) return take(a1, n2);
    if (e2.line()) return take(a1, n1);
    return parallel(n1, n2) ? take(a1, n1) : DATUM_ERR_edges_not_coplanar;
  }

  // One end on the other edge's line; the last found decides.
  const double* t[3] = {nullptr, nullptr, nullptr};
  auto triple = [&](const double* p, const double* q, const double* r) {
    t[0] = p;
    t[1] = q;
    t[2] = r;
  };
  // Each call picks the two ends of one edge and the end of the other that is not known to be on
  // its line. For edge 1 from (0,0,0) to (4,0,0) and edge 2 from (2,0,0) to (2,3,0), a2 is on edge
  // 1, so the points are (0,0,0), (4,0,0) and (2,3,0).
  if (a2_on_1) triple(a1, b1, b2);
  if (b2_on_1) triple(a1, b1, a2);
  if (on_line(a2, b2, a1)) triple(a2, b2, b1);
  if (on_line(a2, b2, b1)) triple(a2, b2, a1);
  if (t[0]) {
    normal3(t[0], t[1], t[2], n);
    if (lines) return take(t[0], n);
    if (curves) return parallel(n1, n2) ? take(t[0], n1) : DATUM_ERR_edges_not_coplanar;
    return parallel(n, curve_n) ? take(t[0], n) : DATUM_ERR_edges_not_coplanar;
  }

  // Neither triangle is flat, since the cases above took every end lying on the other edge's line.
  // Both contain a1 and a2, so parallel normals mean one common plane. Edge 1 from (0,0,0) to
  // (1,0,0) and edge 2 from (0,1,0) to (1,1,1) give normals along (0,0,1) and (1,0,-1), which do
  // not agree.
  double na[3], nb[3];
  normal3(a1, b1, a2, na);
  normal3(a1, a2, b2, nb);
  if (!parallel(na, nb)) return DATUM_ERR_edges_not_coplanar;
  if (lines) return take(a1, na);
  if (!curves) return parallel(na, curve_n) ? take(a1, curve_n) : DATUM_ERR_edges_not_coplanar;
  return parallel(na, n1) && parallel(na, n2) ? take(a1, na) : DATUM_ERR_edges_not_coplanar;
}

}  // namespace

extern "C" {

// Each line is given by two points, x y z after x y z. The result is 1 with origin and normal set,
// 0 when no common plane is found, and -1 when both lines are the same; origin and normal are not
// written for 0 and -1.
void check_two_lines_dplane(unsigned char strict, const double line1[6], const double line2[6], int* result,
                            double origin[3], double normal[3]) {
  const double* p0 = line1;
  const double* p1 = line1 + 3;
  const double* q0 = line2;
  const double* q1 = line2 + 3;
  *result = 0;

  const bool q0_on_1 = are_three_points_collinear(p0, p1, q0) != 0;
  const bool q1_on_1 = are_three_points_collinear(p0, p1, q1) != 0;
  if (q0_on_1 && q1_on_1) {
    *result = -1;
    return;
  }

  const double *shared = nullptr, *other1 = nullptr, *other2 = nullptr;
  if (shared_end(p0, p1, q0, q1, &shared, &other1, &other2)) {
    copy(shared, origin);
    ask_normal_of_three_points(shared, other1, other2, normal);
    *result = 1;
    return;
  }

  if (q0_on_1) {
    copy(q0, origin);
    ask_normal_of_three_points(q0, p0, q1, normal);
    *result = 1;
    return;
  }
  if (q1_on_1) {
    copy(q1, origin);
    ask_normal_of_three_points(q1, p0, q0, normal);
    *result = 1;
    return;
  }

  double u[3], v[3];
  ask_normal_of_three_points(p0, p1, q0, u);
  ask_normal_of_three_points(p0, p1, q1, v);
  if (!are_parallel_normals(u, v)) return;
  if (strict) {
    const double off = (p0[0] - q1[0]) * u[0] + (p0[1] - q1[1]) * u[1] + (p0[2] - q1[2]) * u[2];
    if (std::fabs(off) > off_plane_tol) return;
  }
  copy(p0, origin);
  copy(u, normal);
  *result = 1;
}

// failure is written on an error only, so the caller must set it to 0 beforehand, as
// check_edge_line_dplane does. E0 and E1 are the edge's ends; the line runs through L along D.
void check_curve_line_dplane(int curve, int sense, int curve_class, const double E0[3], const double E1[3],
                             const double L[3], const double D[3], double origin[3], double normal[3],
                             int* failure) {
  // The point tests need a second point on the line: L = (1,0,0) with D = (0,1,0) gives (1,1,0).
  const double L2[3] = {L[0] + D[0], L[1] + D[1], L[2] + D[2]};
  double centre[3] = {0, 0, 0}, curve_n[3] = {0, 0, 0};
  if (curve_class == VX_CLASS_circle || curve_class == VX_CLASS_ellipse) {
    VX_PARAM_sf_s param{};
    VX_VECTOR_s ends[2]{};
    if (report_and_continue(
            __FILE__, __LINE__, [&] { return VX_CURVE_ask_param(curve, &param); }, kernel_report::query) == 0) {
      report_and_continue(
          __FILE__, __LINE__, [&] { return VX_CURVE_eval(curve, param.range.low, 0, &ends[0]); }, kernel_report::query);
      report_and_continue(
          __FILE__, __LINE__, [&] { return VX_CURVE_eval(curve, param.range.high, 0, &ends[1]); },
          kernel_report::query);
    }
    // With sense 0 the start passed to KI_outcur is the point at the high end of the parameter
    // range.
    if (sense == 0) std::swap(ends[0], ends[1]);
    const double start[3] = {ends[0].x, ends[0].y, ends[0].z};
    const double end[3] = {ends[1].x, ends[1].y, ends[1].z};
    double v1[3] = {0, 0, 0}, v2[3] = {0, 0, 0};
    report_and_continue(
        __FILE__, __LINE__, [&] { return KI_outcur(curve, start, end, centre, v1, v2); }, kernel_report::query);
    datum_units::PartUnits().to_part(centre, 3);
    if (curve_class == VX_CLASS_ellipse) cross(v1, v2, v1);
    VEC3_unitize(v1, unit_tol, nullptr, curve_n);
  }
  // Relies on line, circle and ellipse being neighbours in the class numbering. Past this test a
  // class other than line has its centre and normal filled in above.
  if (curve_class < VX_CLASS_line || curve_class > VX_CLASS_ellipse) {
    *failure = DATUM_ERR_bad_curve_class;
    return;
  }

  if (curve_class != VX_CLASS_line) {
    double n[3];
    bool ok;
    // The same split as for a closed curve and a line in plane_of_edges: direction if the line
    // passes through the centre, three points if not.
    if (on_line(L, L2, centre)) {
      ok = perpendicular(curve_n, D);
    } else {
      normal3(centre, L, L2, n);
      ok = parallel(n, curve_n);
    }
    if (!ok) {
      *failure = DATUM_ERR_edge_line_not_coplanar;
      return;
    }
    copy(centre, origin);
    copy(curve_n, normal);
    return;
  }

  // An edge lying along the line leaves the plane free to turn about it, so there is no single
  // answer.
  if (on_line(L, L2, E0) && on_line(L, L2, E1)) {
    *failure = DATUM_ERR_edge_on_line;
    return;
  }

  const double *shared = nullptr, *other_edge = nullptr, *other_line = nullptr;
  // L and L2 stand in for ends of the line. The far end of the edge is off the line, as the test
  // above has returned otherwise, so the three points span a plane.
  if (shared_end(E0, E1, L, L2, &shared, &other_edge, &other_line)) {
    copy(shared, origin);
    normal3(shared, other_edge, other_line, normal);
    return;
  }

  // A line point on the edge's line: the two cross there. Otherwise both
  // line points must see the edge in one plane.
  if (!on_line(E0, E1, L) && !on_line(E0, E1, L2)) {
    double u[3], v[3];
    normal3(E0, E1, L, u);
    normal3(E0, E1, L2, v);
    if (!parallel(u, v)) {
      *failure = DATUM_ERR_edge_line_not_coplanar;
      return;
    }
  }
  // normal is the cross product of D and the edge, not brought to unit length. E0 = (0,0,0), E1 =
  // (1,0,0) and D = (0,1,0) give along = (-1,0,0) and normal (0,0,1).
  copy(E0, origin);
  double along[3];
  difference(E0, E1, along);
  cross(D, along, normal);
  if (std::sqrt(dot(normal, normal)) <= unit_tol) {
    // Edge parallel to the line: span the edge and the way to the line.
    double to_line[3];
    // With E0 = (0,0,0), E1 = (1,0,0) and L = (0,2,0), to_line is (0,-2,0) and the normal (0,0,2).
    // E0 at L itself would have ended in the shared end case.
    difference(E0, L, to_line);
    if (MACH__checking_level > 0 && std::sqrt(dot(to_line, to_line)) <= unit_tol)
      ERROR_assertion_failed(__FILE__, __LINE__, "!EQ_is_zero(VEC3_mag(&vec), EQ_ask_systol)");
    cross(along, to_line, normal);
  }
}

}  // extern "C"

void check_edge_line_dplane(Vorn::EDGE_REFERENCE* edge, const double L[3], const double D[3], double origin[3],
                            double normal[3], int* failure) {
  *failure = 0;
  const datum_units::PartUnits units(edge);
  const int kernel_edge = edge_of(edge);
  if (kernel_edge == 0) {
    *failure = FEATBASE_ERR_no_edge;
    return;
  }
  int curve = 0, cls = 0, sense = 1;
  double start[3] = {0, 0, 0}, end[3] = {0, 0, 0}, params[2] = {0, 0};
  report_and_continue(
      __FILE__, __LINE__, [&] { return KI_ougeef(kernel_edge, 1, &curve, &cls, start, end, params, &sense); },
      kernel_report::query);
  // Set before the check, so that a straight free-form edge is handled by its end points and no
  // centre or normal is looked up.
  if (straight_freeform(cls, kernel_edge)) cls = VX_CLASS_line;
  double ends[6] = {0, 0, 0, 0, 0, 0};
  end_points(kernel_edge, ends);
  check_curve_line_dplane(curve, sense, cls, ends, ends + 3, L, D, origin, normal, failure);
}

void check_edg_edg_dplane_validity(Vorn::EDGE_REFERENCE* edges[2], double origin[3], double normal[3],
                                   int* failure) {
  *failure = 0;
  // Both references are resolved in the top target of the first one, so the two edges are compared
  // in the same place. Without a first reference, k1 is 0 and the check ends with
  // FEATBASE_ERR_no_edge.
  int target = 0;
  if (edges[0])
    report_and_continue(
        __FILE__, __LINE__, [&] { EREF_ask_top_target_of_eref(edges[0], &target); }, kernel_report::query);
  const int k1 = resolve_in(edges[0], target);
  const int k2 = resolve_in(edges[1], target);
  if (k1 == 0 || k2 == 0) {
    *failure = FEATBASE_ERR_no_edge;
    return;
  }
  const datum_units::PartUnits units(edges[0]);
  PlaneEdge e1, e2;
  const int c1 = read_curve(units, k1, e1);
  const int c2 = read_curve(units, k2, e2);
  // plane_of_edges treats whatever is not a line as a curve with a plane normal, so other classes
  // must be stopped here.
  if (c1 < VX_CLASS_line || c1 > VX_CLASS_ellipse || c2 < VX_CLASS_line || c2 > VX_CLASS_ellipse) {
    *failure = DATUM_ERR_bad_curve_class;
    return;
  }
  read_vertices(k1, e1);
  read_vertices(k2, e2);
  *failure = plane_of_edges(e1, e2, origin, normal);
}
