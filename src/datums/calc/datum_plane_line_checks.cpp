// Datum plane checks through axes, edges, cylinder axes and points, on
// feature references.

#include "datums/datum_plane_line_checks.h"

#include "datums/datum_axis_checks.h"
#include "datums/calc/datum_edge_data.h"
#include "datums/datum_errors.h"
#include "datums/datum_line_planes.h"
#include "datums/common/datum_record_methods.h"
#include "datums/common/datum_tolerances.h"
#include "numerics/vec3.h"
#include "datums/datum_vectors.h"
#include "featurebase/feature_record.h"
#include "featurebase/ref_data.h"
#include "numerics/plane.h"
#include "numerics/scale.h"
#include "numerics/vec.h"

namespace {

using Vorn::Math::copy;
using Vorn::Math::cross;
using Vorn::Math::dot;


using datum_edges::EdgeData;
using datum_edges::read_edge;
using datum_record::algo_version_of;
using datum_tolerance::unit_tol;

// A line as two points in part units.
struct Line {
  // First point in 0 to 2, second in 3 to 5, kept contiguous because check_two_lines_dplane takes
  // each line as one array of six.
  double p[6] = {0, 0, 0, 0, 0, 0};
  const double* a() const { return p; }
  const double* b() const { return p + 3; }
};

// Lets the edge checks treat a freeform curve that is in fact straight like a line, although its
// class is not VX_CLASS_line.
bool straight_freeform(const EdgeData& e) {
  return datum_edges::is_straight_freeform(e.kind, static_cast<tag_t>(e.edge));
}

// A datum axis (or edge) as the line A, A + C.
int axis_line(Vorn::EDGE_REFERENCE* ref, Line& line, double direction[3] = nullptr) {
  EdgeData e;
  if (const int error = read_edge(ref, e)) return error;
  // The second point is A + C, not B: A = (1,2,0) and C = (0,0,1) give the points (1,2,0) and
  // (1,2,1). A zero C would make both points equal, so the line would have no direction.
  for (int i = 0; i < 3; ++i) line.p[i] = e.A[i], line.p[3 + i] = e.A[i] + e.C[i];
  if (direction) copy(e.C, direction);
  return 0;
}

// Counterpart of axis_line for a cylinder's axis: same two-point form, so the plane calculations
// below need not know where a line came from. On failure neither line nor direction is written.
int cyl_line(Vorn::FACE_REFERENCE** slot, Line& line, double direction[3] = nullptr) {
  double point[3], d[3];
  int failure = 0;
  get_axial_fref_data(slot, point, d, &failure);
  if (failure) return failure;
  for (int i = 0; i < 3; ++i) line.p[i] = point[i], line.p[3 + i] = point[i] + d[i];
  if (direction) copy(d, direction);
  return 0;
}

int point_of(int what_point, Vorn::EDGE_REFERENCE** slot, double point[3]) {
  return get_point_ref_data(what_point, slot ? *slot : nullptr, point);
}

// Plane of two lines, with the normal by the record's algorithm version.
void plane_of_lines(Vorn::FEATURE_RECORD* record, const Line& l1, const Line& l2, double origin[3],
                    double normal[3], int* failure) {
  // Bit 0x80 of the feature version turns on the strict comparison; without a record it is on.
  const unsigned char strict = record ? ((FREC_ask_frec_version(record) & 0x80) != 0) : 1;
  int result = 0;
  check_two_lines_dplane(strict, l1.p, l2.p, &result, origin, normal);
  // -1 means the lines coincide and 0 that they share no plane. In other cases origin and normal
  // are already filled by the call.
  if (result == -1) {
    *failure = DATUM_ERR_same_line;
    return;
  }
  if (result == 0) {
    *failure = DATUM_ERR_skew_lines;
    return;
  }
  // Records below algorithm version 4 keep the normal from the call above, so old planes do not
  // flip. Without a record the newer calculation applies. The origin comes from the call either
  // way.
  if (record && algo_version_of(record) < 4) return;
  double d1[3], d2[3], n[3];
  // Both differences run from second point to first. In the cross product the two reversals
  // cancel, so the normal has the sign of direction 1 × direction 2.
  const double v1[3] = {l1.a()[0] - l1.b()[0], l1.a()[1] - l1.b()[1], l1.a()[2] - l1.b()[2]};
  const double v2[3] = {l2.a()[0] - l2.b()[0], l2.a()[1] - l2.b()[1], l2.a()[2] - l2.b()[2]};
  VEC3_unitize(v1, unit_tol, nullptr, d1);
  VEC3_unitize(v2, unit_tol, nullptr, d2);
  cross(d1, d2, n);
  VEC3_unitize(n, unit_tol, nullptr, normal);
  const double tol = EQ_ask_number_tolerance();
  // A cross product near zero means parallel lines, whose directions alone give no normal.
  if (dot(normal, normal) <= tol * tol) {
    // Parallel lines: the first direction and the way across to the second.
    const double w[3] = {l1.a()[0] - l2.a()[0], l1.a()[1] - l2.a()[1], l1.a()[2] - l2.a()[2]};
    // Example: lines along (0,0,1) through (0,0,0) and (2,0,0) give d1 = (0,0,-1) and w =
    // (-2,0,0), so n = (0,2,0) and the normal is (0,1,0). Swapping the lines reverses it.
    cross(d1, w, n);
    VEC3_unitize(n, unit_tol, nullptr, normal);
  }
}

void line_and_point(const Line& line, const double point[3], double origin[3], double normal[3], int* failure) {
  // Set before the collinearity test, so origin is written even when the point turns out to lie on
  // the line. The normal is written only on success.
  copy(line.a(), origin);
  if (are_three_points_collinear(line.a(), line.b(), point)) {
    *failure = DATUM_ERR_point_on_axis;
    return;
  }
  ask_normal_of_three_points(line.a(), line.b(), point, normal);
}

}  // namespace

// The order of the axes matters: it settles the sign of the normal in plane_of_lines, and an error
// on the first axis hides one on the second.
void check_axi_axi_dplane_validity(Vorn::FEATURE_RECORD* record, Vorn::EDGE_REFERENCE* axes[2], double origin[3],
                                   double normal[3], int* failure) {
  *failure = 0;
  Line l1, l2;
  if ((*failure = axis_line(axes[0], l1)) != 0) return;
  if ((*failure = axis_line(axes[1], l2)) != 0) return;
  plane_of_lines(record, l1, l2, origin, normal, failure);
}

void check_axi_cyl_dplane_validity(Vorn::FEATURE_RECORD* record, Vorn::EDGE_REFERENCE** axis,
                                   Vorn::FACE_REFERENCE** cyl, double origin[3], double normal[3], int* failure) {
  *failure = 0;
  Line l1, l2;
  if ((*failure = axis_line(axis ? *axis : nullptr, l1)) != 0) return;
  if ((*failure = cyl_line(cyl, l2)) != 0) return;
  plane_of_lines(record, l1, l2, origin, normal, failure);
}

void check_cyl_cyl_dplane_validity(Vorn::FEATURE_RECORD* record, Vorn::FACE_REFERENCE* cyls[2], double origin[3],
                                   double normal[3], int* failure) {
  *failure = 0;
  Line l1, l2;
  // cyl_line wants a slot, hence the address of each array element.
  if ((*failure = cyl_line(&cyls[0], l1)) != 0) return;
  if ((*failure = cyl_line(&cyls[1], l2)) != 0) return;
  plane_of_lines(record, l1, l2, origin, normal, failure);
}

void check_axi_poi_dplane_validity(Vorn::EDGE_REFERENCE** axis, Vorn::EDGE_REFERENCE** point, int what_point,
                                   double origin[3], double normal[3], int* failure) {
  *failure = 0;
  Line line;
  double p[3];
  if ((*failure = axis_line(axis ? *axis : nullptr, line)) != 0) return;
  if ((*failure = point_of(what_point, point, p)) != 0) return;
  line_and_point(line, p, origin, normal, failure);
}

void check_cyl_poi_dplane_validity(Vorn::FACE_REFERENCE** cyl, int what_point, Vorn::EDGE_REFERENCE** point,
                                   double origin[3], double normal[3], int* failure) {
  *failure = 0;
  Line line;
  double p[3];
  if ((*failure = cyl_line(cyl, line)) != 0) return;
  if ((*failure = point_of(what_point, point, p)) != 0) return;
  line_and_point(line, p, origin, normal, failure);
}

// A straight edge and a point span a plane by three points. For a circle or ellipse the plane is
// the curve's own, and the point serves just to confirm that it lies there.
void check_edg_poi_dplane_validity(Vorn::EDGE_REFERENCE** edge, int what_point, Vorn::EDGE_REFERENCE** point,
                                   double origin[3], double normal[3], int* failure) {
  *failure = 0;
  EdgeData e;
  if ((*failure = read_edge(edge ? *edge : nullptr, e)) != 0) return;
  double l0[3] = {}, l1[3] = {}, centre[3] = {}, curve_n[3] = {};
  bool line = true;
  if (straight_freeform(e)) {
    // Here the points go in the order B, A, against A, B for a true line, so the origin is B and
    // the normal is asked for with the two ends exchanged.
    copy(e.B, l0);
    copy(e.A, l1);
  } else if (e.kind == VX_CLASS_line) {
    copy(e.A, l0);
    copy(e.B, l1);
  } else if (e.kind == VX_CLASS_circle) {
    line = false;
    copy(e.A, centre);
    VEC3_unitize(e.B, unit_tol, nullptr, curve_n);
  } else if (e.kind == VX_CLASS_ellipse) {
    line = false;
    double n[3];
    // For an ellipse B and C are two directions in its plane, so the normal is their cross
    // product; a circle supplies its normal directly in B.
    cross(e.B, e.C, n);
    copy(e.A, centre);
    VEC3_unitize(n, unit_tol, nullptr, curve_n);
  } else {
    *failure = DATUM_ERR_bad_curve_class;
    return;
  }
  double p[3];
  if ((*failure = point_of(what_point, point, p)) != 0) return;

  if (line) {
    if (are_three_points_collinear(l0, l1, p)) {
      *failure = DATUM_ERR_point_on_edge;
      return;
    }
    copy(l0, origin);
    ask_normal_of_three_points(l0, l1, p, normal);
    return;
  }
  // A point off the centre must lie in the curve's plane.
  if (!(Vorn::Math::distance2(p, centre) <= 1e-20)) {
    // A point at the centre skips this, as its radial vector has no usable direction. With centre
    // (0,0,0) and normal (0,0,1), the point (3,0,0) passes and (3,0,1) is refused. The distance
    // from the centre is not compared with the radius.
    double radial[3] = {p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]}, n[3];
    // The test works on a copy, so curve_n reaches the result unchanged whatever is done to the
    // arguments.
    copy(curve_n, n);
    if (!are_perpendicular_normals(radial, n)) {
      *failure = DATUM_ERR_point_off_curve;
      return;
    }
  }
  copy(centre, origin);
  copy(curve_n, normal);
}

// Reads the axis only; the edge goes unread to check_edge_line_dplane, which takes the line as
// point and direction rather than two points.
void check_edg_axi_dplane_validity(Vorn::EDGE_REFERENCE** edge, Vorn::EDGE_REFERENCE** axis, double origin[3],
                                   double normal[3], int* failure) {
  *failure = 0;
  Line line;
  double d[3];
  if ((*failure = axis_line(axis ? *axis : nullptr, line, d)) != 0) return;
  check_edge_line_dplane(edge ? *edge : nullptr, line.a(), d, origin, normal, failure);
}

void check_edg_cyl_dplane_validity(Vorn::FACE_REFERENCE** cyl, Vorn::EDGE_REFERENCE** edge, double origin[3],
                                   double normal[3], int* failure) {
  *failure = 0;
  Line line;
  double d[3];
  if ((*failure = cyl_line(cyl, line, d)) != 0) return;
  check_edge_line_dplane(edge ? *edge : nullptr, line.a(), d, origin, normal, failure);
}

void check_3po_dplane_validity(const int what_points[3], Vorn::EDGE_REFERENCE* points[3], int* failure) {
  double p[3][3];
  for (int i = 0; i < 3; ++i)
    if ((*failure = get_point_ref_data(what_points[i], points[i], p[i])) != 0) return;
  // The loop has left *failure at 0 by now, having assigned it for each point. Frame and origin
  // are needed just for the call, since this check returns no plane.
  double frame[9], origin[3];
  int status = 0;
  v6043(p[0], p[1], p[2], frame, origin, &status);
  if (status == 2) *failure = DATUM_ERR_bad_relation;
}

void check_eref_ang_dplane_validity(Vorn::EDGE_REFERENCE** edge, Vorn::FACE_REFERENCE** face, int* failure) {
  *failure = 0;
  EdgeData e;
  if ((*failure = read_edge(edge ? *edge : nullptr, e)) != 0) return;
  if (e.kind != VX_CLASS_line && !straight_freeform(e)) {
    *failure = DATUM_ERR_edge_not_straight;
    return;
  }
  double point[3], face_n[3], r1 = 0, r2 = 0;
  int kernel_face = 0, kind = 0, error = 0;
  get_face_ref_data(face ? *face : nullptr, &kernel_face, point, face_n, &r1, &r2, &kind, &error);
  // Whatever stops the face query is reported as a non-planar face, while an edge read error above
  // keeps its own code.
  if (error != 0 || kind != VX_CLASS_plane) {
    *failure = DATUM_ERR_face_not_planar;
    return;
  }
  double c[3];
  VEC3_unitize(e.C, unit_tol, nullptr, c);
  VEC3_unitize(face_n, unit_tol, nullptr, face_n);
  // An edge parallel to the face is perpendicular to its normal: direction (1,0,0) against normal
  // (0,0,1) passes, (0,0,1) against the same normal fails.
  if (!are_perpendicular_normals(c, face_n)) *failure = DATUM_ERR_edge_not_parallel;
}
