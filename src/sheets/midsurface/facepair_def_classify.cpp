// Recognition of a face pair's kind: two planes, two coaxial cylinders found
// by their rulings and circular edges, or two cones.

#include <cmath>

#include "foundry/error_kit.h"
#include "ledger/ki.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "sheets/midsurface/facepair_def_utils.h"
#include "sheets/midsurface/facepair_midsheet.h"
#include "vxengine/vx.h"
#include "vxengine/vx_curve_radius.h"
#include "vxengine/vx_owners.h"

namespace M = Vorn::Math;
using Vorn::Error::KernelCode;

namespace {

// Sorts a pair of faces into planes (1), coaxial cylinders (2), cones (4) or none of these (0),
// and returns the points, directions and sizes that describe them. Planes are recognised from the
// surface kind alone. For cylinders the surface need not be stored as one: the normals are tested
// first, then a straight ruling is sought, and that ruling is needed to judge the circular edges
// that give radius and axis point. Cones are tried last, after the cylinder test has failed or its
// axes did not coincide.
constexpr double kPi = 3.14159265358979323846;

bool Outsur(int face, int* kind, double point[3], double direction[3], double* radius, double* half) {
  int surface = 0, sense = 0;
  if (KI_idsoff(face, &surface, &sense)) return false;
  return KI_outsur(surface, kind, point, direction, radius, half) == 0;
}

int KindOf(int face) {
  // A refused query gives 0, which matches neither of the kinds tested below.
  int kind = 0;
  double p[3], d[3], r = 0, a = 0;
  return Outsur(face, &kind, p, d, &r, &a) ? kind : 0;
}

bool Eval(int surf, double u, double v, double p[3]) {
  VX_VECTOR_s r{};
  if (KernelCode([&] { return VX_SURF_eval(surf, VX_UV_s{u, v}, 0, 0, false, &r); })) return false;
  p[0] = r.x;
  p[1] = r.y;
  p[2] = r.z;
  return true;
}

// Directions agree componentwise within the tolerance, either way round.
bool Parallel(const double a[3], const double b[3], double tolerance) {
  // The two flags are kept apart so that all three components must agree in the same sense. At
  // 0.005, (0, 0, 1) and (0.004, 0, -1) count as parallel, because their sums are 0.004, 0 and 0.
  bool same = true, opposite = true;
  for (int i = 0; i < 3; ++i) {
    same = same && std::fabs(a[i] - b[i]) <= tolerance;
    opposite = opposite && std::fabs(a[i] + b[i]) <= tolerance;
  }
  return same || opposite;
}

bool OnLine(const double point[3], const double p[3], const double d[3], double tolerance) {
  double along[3], foot[3];
  // The projection takes two points of the line, so a second one is made by stepping from p along
  // d.
  M::sum(p, d, along);
  FACEPAIR_DEF_project_on_line(point, p, along, foot);
  return M::distance(point, foot) <= tolerance;
}

}  // namespace

extern "C" {

// Takes the three differences around the triangle of points and asks whether each pair of them is
// parallel or opposite. The direction is written only on success, and its sign follows the first
// difference.
bool FACEPAIR_DEF_points_collinear(const double p0[3], const double p1[3], const double p2[3], double direction[3]) {
  double a[3], b[3], c[3], n[3];
  M::difference(p0, p1, a);
  M::difference(p1, p2, b);
  M::difference(p2, p0, c);
  auto angle = [&](const double* x, const double* y) {
    M::cross(x, y, n);
    // Exactly parallel vectors have a zero cross product, which cannot serve as a reference axis,
    // so none is passed.
    return VEC3_angle_between(x, y, M::length(n) > 0 ? n : nullptr);
  };
  auto straight = [](double t) { return t < 0.001 || std::fabs(t - kPi) < 0.001; };
  const double ab = angle(a, b), bc = angle(b, c), ca = angle(c, a);
  if (!straight(ab) || !straight(bc) || !straight(ca)) return false;
  // The three differences close a loop and would add up to zero, so they are turned the same way
  // before summing. For points at 0, 1 and 2 on a line, the differences have lengths 1, 1 and 2
  // with the last one reversed; once it is flipped they add to 4.
  if (ab >= 0.001) M::scale(b, -1.0, b);
  double s[3];
  M::sum(a, b, s);
  if (angle(c, s) >= 0.001) M::scale(c, -1.0, c);
  double d[3];
  M::sum(s, c, d);
  double length = 0;
  VEC3_unitize(d, 0.001, &length, direction);
  return true;
}

// Samples the underlying surface along u first, then along v, and takes the first direction in
// which three points are straight. Returns 1 with the direction, 0 if neither is straight or a
// query fails.
int FACEPAIR_DEF_find_ruling_direction(int face, double direction[3]) {
  int surf = 0;
  VX_UVBOX_s b{};
  if (KernelCode([&] { return VX_FACE_ask_surf(face, &surf); }) ||
      KernelCode([&] { return VX_FACE_find_uvbox(face, &b); }))
    return 0;
  const double du = b.param[2] - b.param[0], dv = b.param[3] - b.param[1];
  double p[3][3];
  // Only the first two ninths of the range are sampled. For u from 0 to 9 and v from 0 to 18, the
  // points lie at u = 0, 1, 2 with v = 8; the second try uses v = 0, 2, 4 with u = 4.
  for (int k = 0; k < 3; ++k)
    if (!Eval(surf, b.param[0] + k * du / 9, b.param[1] + 4 * dv / 9, p[k])) return 0;
  if (FACEPAIR_DEF_points_collinear(p[0], p[1], p[2], direction)) return 1;
  for (int k = 0; k < 3; ++k)
    if (!Eval(surf, b.param[0] + 4 * du / 9, b.param[1] + k * dv / 9, p[k])) return 0;
  return FACEPAIR_DEF_points_collinear(p[0], p[1], p[2], direction) ? 1 : 0;
}

// The normals of a cylinder are all perpendicular to its axis, so the cross product of two of them
// points along the axis. The test takes normals at five points and compares such products. The
// return value and the flag carry the same answer, and a failed query reads as false.
bool FACEPAIR_DEF_is_face_cylinder_like(int face, bool* flag) {
  *flag = false;
  const int kind = KindOf(face);
  if (kind == 4002) return *flag = true;
  // A plane is refused at once: its normals are all parallel, and their cross products would give
  // no axis.
  if (kind == 4001) return false;
  int surf = 0;
  VX_UVBOX_s b{};
  if (KernelCode([&] { return VX_FACE_ask_surf(face, &surf); }) ||
      KernelCode([&] { return VX_FACE_find_uvbox(face, &b); }))
    return false;
  const double du = b.param[2] - b.param[0], dv = b.param[3] - b.param[1];
  const double at[5][2] = {{b.param[0], b.param[1] + 0.25 * dv},
                           {b.param[0] + 0.5 * du, b.param[1] + 0.5 * dv},
                           {b.param[0] + 0.75 * du, b.param[1] + 0.5 * dv},
                           {b.param[2], b.param[1] + 0.5 * dv},
                           {b.param[0] + 0.5 * du, b.param[3]}};
  double n[5][3];
  for (int k = 0; k < 5; ++k) {
    VX_VECTOR_s p{}, q{};
    if (KernelCode([&] { return VX_SURF_eval_with_normal(surf, VX_UV_s{at[k][0], at[k][1]}, 0, 0, false, &p, &q); }))
      return false;
    n[k][0] = q.x;
    n[k][1] = q.y;
    n[k][2] = q.z;
    M::unit(n[k], 1e-10, n[k]);
  }
  double c[10][3];
  int m = 0;
  for (int i = 0; i < 5; ++i)
    for (int j = i + 1; j < 5; ++j) M::cross(n[i], n[j], c[m++]);
  // The ten products are compared two by two, 0 with 1, 2 with 3 and so on, each within one degree
  // of parallel or opposite. Either sense is accepted because the order of the normals sets the
  // sign.
  for (int k = 0; k < 10; k += 2) {
    double ref[3];
    M::cross(c[k], c[k + 1], ref);
    const double angle = VEC3_angle_between(c[k], c[k + 1], M::length(ref) > 0 ? ref : nullptr);
    if (!(angle < kPi / 180 || angle > 179 * kPi / 180)) return false;
  }
  return *flag = true;
}

// Looks for at least two circular edges that agree on a radius. Point and radius may have been
// written even when the result is false, so they are to be read only after true.
bool FACEPAIR_DEF_find_circular_edges(int face, const double ruling[3], double point[3], double* radius) {
  *radius = -1;
  bool found = false;
  // A failed kernel query ends the search with no edges.
  Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] {
    int n = 0, accepted = 0;
    double first[3] = {0, 0, 0};
    Vorn::KernelArray<int> edges;
    if (KernelCode([&] { return VX_FACE_ask_edges(face, &n, edges.out()); })) return 0;
    for (int e = 0; e < n; ++e) {
      int curve = 0;
      // A refused query about a single edge passes over that edge; only the edge list itself is
      // essential.
      if (KernelCode([&] { return VX_EDGE_ask_curve(edges.get()[e], &curve); }) || !curve) continue;
      VX_INTERVAL_s range{};
      double length = 0, least = 0, at = 0;
      int cls = 0;
      VX_VECTOR_s ends[2];
      logical sense = true;
      if (KernelCode([&] { return VX_EDGE_ask_geometry(edges.get()[e], true, &curve, &cls, ends, &range, &sense); }) ||
          KernelCode([&] { return VX_CURVE_find_length(curve, range, &length); }) ||
          KernelCode([&] { return VX_CURVE_find_min_radius(curve, range, &least, &at); }))
        continue;
      // Drops an edge that is very short for its smallest radius when that radius occurs at an end
      // of the range. A length of 0.05 with a least radius of 10 gives 0.005 and is dropped in
      // that case.
      if (length / least < 0.01 && (std::fabs(at - range.low) < 0.001 || std::fabs(at - range.high) < 0.001))
        continue;
      VX_CIRCLE_sf_s circle{};
      if (KernelCode([&] { return VX_CIRCLE_ask(curve, &circle); }) || !(circle.radius > 1e-10)) continue;
      const double* v[3] = {&circle.basis_set.location.x, &circle.basis_set.axis.x, &circle.basis_set.ref_direction.x};
      bool finite = true;
      for (const double* w : v)
        for (int k = 0; k < 3; ++k) finite = finite && std::fabs(w[k]) < 1e19;
      if (!finite) continue;
      const double theta = VEC3_angle_between(v[1], ruling, nullptr);
      const bool along = std::fabs(theta) < 0.01 || std::fabs(theta - kPi) < 0.01 || std::fabs(theta - 2 * kPi) < 0.01;
      // A circle square to the ruling gives its radius directly. A tilted one is reduced by the
      // cosine of the tilt: radius 10 at 60 degrees counts as 5.
      const double value = along ? least : std::fabs(std::cos(theta) * circle.radius);
      // The value is compared with the last accepted edge, since *radius is overwritten each time.
      // The first accepted edge sets the measure for those after it.
      if (accepted > 0 && std::fabs(value - *radius) > 1e-4) continue;
      *radius = value;
      const double centre[3] = {v[0][0], v[0][1], v[0][2]};
      if (accepted == 0) {
        M::copy(centre, first);
        M::copy(centre, point);
      } else {
        double d[3], length2 = 0;
        M::difference(centre, first, d);
        VEC3_unitize(d, 1e-5, &length2, d);
        const double a = VEC3_angle_between(d, ruling, nullptr);
        // When the offset between the centres runs along the ruling, the first centre stays the
        // axis point. When it runs against the ruling or off it, this edge's centre is taken.
        if (a >= 0.001 && std::fabs(a - 2 * kPi) >= 0.001)
          M::copy(centre, point);
        else
          M::copy(first, point);
      }
      ++accepted;
    }
    found = accepted >= 2;
    return 0;
  });
  return found;
}

bool FACEPAIR_DEF_find_cylinder_pair(int face1, int face2, double p1[3], double d1[3], double* r1, double p2[3],
                                     double d2[3], double* r2, bool* found) {
  *found = false;
  double point[2][3], direction[2][3], radius[2];
  const int faces[2] = {face1, face2};
  for (int k = 0; k < 2; ++k) {
    bool like = false;
    // The order matters: the edge search needs the ruling direction found just before it.
    if (!FACEPAIR_DEF_is_face_cylinder_like(faces[k], &like) || !like ||
        !FACEPAIR_DEF_find_ruling_direction(faces[k], direction[k]) ||
        !FACEPAIR_DEF_find_circular_edges(faces[k], direction[k], point[k], &radius[k]))
      return false;
  }
  // Copied out only after both faces have passed, so a false result leaves the caller's points,
  // directions and radii untouched.
  M::copy(point[0], p1);
  M::copy(direction[0], d1);
  *r1 = radius[0];
  M::copy(point[1], p2);
  M::copy(direction[1], d2);
  *r2 = radius[1];
  return *found = true;
}

// The outputs belong to the returned kind. After 0 they may hold values from a test that did not
// complete, and kind 2 leaves a1 and a2 unset.
int FACEPAIR_classify_pair(int face1, int face2, double p1[3], double d1[3], double* r1, double* a1, double p2[3],
                           double d2[3], double* r2, double* a2, int* error) {
  // An error already pending gives 0, the same answer as an unrecognised pair; no error is set
  // here.
  if (error && *error) return 0;
  // A surface the kernel gives no analytic data of is of no kind here.
  int k1 = KindOf(face1), k2 = KindOf(face2);
  if (k1 == 4001 && k2 == 4001) {
    // The planes' points and normals.
    Outsur(face1, &k1, p1, d1, r1, a1);
    Outsur(face2, &k2, p2, d2, r2, a2);
    return 1;
  }
  bool found = false;
  // Two cylinders count only if they share an axis. With the first axis along z through the
  // origin, a second point at (0.003, 0, 12) is accepted and one at (0.01, 0, 12) is not.
  if (FACEPAIR_DEF_find_cylinder_pair(face1, face2, p1, d1, r1, p2, d2, r2, &found) && found &&
      Parallel(d1, d2, 0.005) && OnLine(p2, p1, d1, 0.005))
    return 2;
  if (FACEPAIR_DEF_is_face_conical(face1, p1, d1, r1, a1) && FACEPAIR_DEF_is_face_conical(face2, p2, d2, r2, a2))
    return 4;
  return 0;
}

}  // extern "C"
