// Mid sheets from the pair analysis: the rectangle between two planes, the
// cylinder and the cone between two round walls.

#include "sheets/midsurface/midsrf_pair_sheets.h"

#include <algorithm>
#include <cmath>

#include "foundry/error_kit.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "sheets/midsurface/facepair_def_utils.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace M = Vorn::Math;
using Vorn::Error::KernelCode;

namespace {

// Builds sheet bodies halfway between two faces, as a rectangle for two planes and as a bounded
// cylinder or cone for two round walls. Both round makers first derive the mean surface, with its
// reference direction aimed at face1's low corner. They then hand it to BoundedSheet, which
// projects corners of both faces onto it to find the parameter box. The planar maker needs no
// faces, since it places its rectangle from points, normals and a size. A false return leaves
// *sheet unwritten.
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

VX_VECTOR_s V(const double p[3]) { return VX_VECTOR_s{p[0], p[1], p[2]}; }

// Evaluates the face at (u min, v min), or at (u max, v max) when high is set. KernelCode gives
// nonzero on failure, whereas FACEPAIR_DEF_UVtoXYZ reports success as 1, hence the two opposite
// tests.
bool Corner(int face, bool high, double point[3]) {
  VX_UVBOX_s b{};
  if (KernelCode([&] { return VX_FACE_find_uvbox(face, &b); })) return false;
  const double uv[2] = {high ? b.param[2] : b.param[0], high ? b.param[3] : b.param[1]};
  return FACEPAIR_DEF_UVtoXYZ(face, uv, point) == 1;
}

// The unit direction from the axis line (p, d) to the low corner of the face.
bool XDirection(int face, const double p[3], const double d[3], double x[3]) {
  int body = 0;
  double corner[3], foot[3], along[3];
  if (KernelCode([&] { return VX_FACE_ask_body(face, &body); }) || !body || !Corner(face, false, corner)) return false;
  // The projection takes a line as two points, so p + d serves as the second one.
  M::sum(p, d, along);
  FACEPAIR_DEF_project_on_line(corner, p, along, foot);
  M::difference(corner, foot, x);
  norm(x, x + 1, x + 2, true);
  // A normalised direction has length 1, so 0.5 separates a usable one from a corner lying on the
  // axis, where corner and foot coincide and no direction exists.
  return M::length(x) > 0.5;
}

// (u, v) on the new surface of its point nearest the face's corner.
bool CornerParameters(int surf, int face, bool high, VX_UV_s* uv) {
  double corner[3], near[3];
  if (!Corner(face, high, corner) || !FACEPAIR_DEF_project_onto_surface(surf, corner, near)) return false;
  const VX_VECTOR_s at = V(near);
  return KernelCode([&] { return VX_SURF_parameterise_vector(surf, &at, uv); }) == 0;
}

// Sums the distances from the surface point at (u, v) to its closest points on both faces, so a
// small value means the point lies between them. *ok is cleared on failure but not set on success,
// so the caller must start it at true and must ignore the 0 returned with a failure.
double SideDistance(int surf, double u, double v, int face1, int face2, bool* ok) {
  VX_VECTOR_s p{};
  double a[3], b[3];
  if (KernelCode([&] { return VX_SURF_eval(surf, VX_UV_s{u, v}, 0, 0, false, &p); })) {
    *ok = false;
    return 0;
  }
  const double at[3] = {p.x, p.y, p.z};
  if (!FACEPAIR_DEF_find_closest_point_on_face(face1, at, a) || !FACEPAIR_DEF_find_closest_point_on_face(face2, at, b)) {
    *ok = false;
    return 0;
  }
  return M::distance(at, a) + M::distance(at, b);
}

// The parameter box of the new round surface over both faces, and its sheet.
// clamp: the surface's own box limits the range (cones).
bool BoundedSheet(int surf, int face1, int face2, bool cylinder, const VX_UVBOX_s* clamp, int* sheet) {
  // The ranges start inverted so that the first corner replaces both ends.
  double u[2] = {1e15, -1e15}, v[2] = {1e15, -1e15};
  for (int face : {face1, face2})
    for (bool high : {false, true}) {
      VX_UV_s uv{};
      if (!CornerParameters(surf, face, high, &uv)) return false;
      // The angular range comes from face1 alone, while v below grows over the corners of both
      // faces.
      if (face == face1) {
        u[0] = std::min(u[0], uv.u);
        u[1] = std::max(u[1], uv.u);
      }
      v[0] = std::min(v[0], uv.v);
      v[1] = std::max(v[1], uv.v);
    }
  // Lengthens the sheet at both ends. The second step measures the span already widened by the
  // first, so 0..10 becomes -1..11.1.
  v[0] -= 0.1 * (v[1] - v[0]);
  v[1] += 0.1 * (v[1] - v[0]);
  // A corner on the seam can come back as a full turn instead of 0. Read as 0 it is the low end,
  // so a range of 1..2pi becomes 0..1.
  if (std::fabs(u[1] - kTwoPi) < 1e-7) {
    u[1] = u[0];
    u[0] = 0.0;
  }
  bool ok = true;
  // Two corners leave open which of the two arcs between them the faces cover. The middle of the
  // arc is compared with the point half a turn away, and the nearer one wins. For 1..2 the other
  // arc is 2..7.28, whose middle is 1.5 + pi.
  const double um = 0.5 * (u[0] + u[1]), vm = 0.5 * (v[0] + v[1]);
  const double here = SideDistance(surf, um, vm, face1, face2, &ok);
  const double there = ok ? SideDistance(surf, um + kPi, vm, face1, face2, &ok) : 0.0;
  if (ok && there < here) {
    const double lo = u[1], hi = u[0] + kTwoPi;
    u[0] = std::fabs(lo) < 1e-7 ? 0.0 : lo;
    u[1] = std::fabs(hi) < 1e-7 ? 0.0 : hi;
  }
  // Equal ends at 0 mean that both corners fell on the seam, so the wall goes all the way round
  // and the empty range is opened to a full turn.
  if (cylinder && u[0] == 0.0 && u[1] == u[0]) u[1] = kTwoPi;
  if (clamp) {
    u[0] = std::max(u[0], clamp->param[0]);
    v[0] = std::max(v[0], clamp->param[1]);
    u[1] = std::min(u[1], clamp->param[2]);
    v[1] = std::min(v[1], clamp->param[3]);
  }
  int made = 0;
  if (KernelCode([&] { return VX_SURF_make_sheet_body(surf, VX_UVBOX_s{{u[0], v[0], u[1], v[1]}}, &made); }) || !made)
    return false;
  *sheet = made;
  return true;
}

}  // namespace

extern "C" {

// n2 is turned in the caller's array when it opposes n1, so that the sum of the normals gives the
// bisecting direction and does not cancel out.
bool FACEPAIR_make_planar_planar_midsheet(const double p1[3], double n1[3], const double p2[3], double n2[3],
                                          int body, int* sheet, const double centre[3], double size,
                                          const VX_NABOX_sf_s* nabox) {
  if (M::dot(n1, n2) < 0) M::scale(n2, -1.0, n2);
  double m[3];
  M::sum(n1, n2, m);
  bool parallel = true;
  for (int i = 0; i < 3; ++i)
    if (std::fabs(n1[i] - n2[i]) > 1e-5 && std::fabs(n1[i] + n2[i]) > 1e-5) parallel = false;
  VX_BOX_s box{};
  if (KernelCode([&] { return VX_TOPOL_find_box(body, &box); })) return false;
  double c1[3], mid[3];
  if (!FACEPAIR_DEF_project_onto_plane(centre[0], centre[1], centre[2], n1[0], n1[1], n1[2], p1[0], p1[1], p1[2],
                                       n1[0], n1[1], n1[2], c1, c1 + 1, c1 + 2))
    return false;
  if (parallel) {
    // Carries the projected centre along n1 to the second plane and takes the midpoint. With
    // planes z = 0 and z = 4 and a centre of (1, 1, 9), c1 is (1, 1, 0), c2 is (1, 1, 4) and mid
    // is (1, 1, 2).
    double c2[3];
    if (!FACEPAIR_DEF_project_onto_plane(c1[0], c1[1], c1[2], n1[0], n1[1], n1[2], p2[0], p2[1], p2[2], n2[0], n2[1],
                                         n2[2], c2, c2 + 1, c2 + 2))
      return false;
    for (int i = 0; i < 3; ++i) mid[i] = 0.5 * (c1[i] + c2[i]);
  } else {
    // For tilted planes, turning c1 about their common line by half the angle between the normals
    // puts it on the bisecting plane. Normals 30 degrees apart give a turn of 15.
    double l[3], e[3];
    if (!FACEPAIR_DEF_find_plane_plane_intersection(p1, n1, p2, n2, l, e)) return false;
    const double angle = FACEPAIR_DEF_signed_angle_around_vector(n1[0], n1[1], n1[2], n2[0], n2[1], n2[2], e[0], e[1],
                                                                 e[2]);
    FACEPAIR_DEF_rotate_around_vector(0.5 * angle, l[0], l[1], l[2], e[0], e[1], e[2], c1[0], c1[1], c1[2], mid,
                                      mid + 1, mid + 2);
  }
  norm(m, m + 1, m + 2, true);
  double x[3];
  VEC3_ask_perpendicular(m, x);
  double width = size, height = size;
  // The box sizes the rectangle only when its axis matches m, to within about 2.6 degrees, and its
  // reference direction is along or across x. A 30 by 10 box then gives 60 by 20, or 20 by 60 when
  // across. Otherwise the square of side size stays.
  if (nabox) {
    const double* axis = &nabox->basis_set.axis.x;
    const double* xd = &nabox->basis_set.ref_direction.x;
    const double dx = std::fabs(nabox->box[3] - nabox->box[0]), dy = std::fabs(nabox->box[4] - nabox->box[1]);
    if (std::fabs(std::fabs(M::dot(m, axis)) - 1) <= 0.001) {
      if (std::fabs(std::fabs(M::dot(x, xd)) - 1) <= 0.001) {
        width = 2 * dx;
        height = 2 * dy;
      } else if (std::fabs(M::dot(x, xd)) <= 0.001) {
        width = 2 * dy;
        height = 2 * dx;
      }
    }
  }
  const VX_AXIS2_sf_s frame{V(mid), V(m), V(x)};
  int made = 0;
  if (KernelCode([&] { return VX_BODY_create_sheet_rectangle(width, height, &frame, &made); }) || !made) return false;
  *sheet = made;
  return true;
}

// Takes the axis from the first cylinder alone and the mean of the radii, so walls of 10 and 14
// give 12. The second cylinder's point and direction are unnamed because they play no part.
bool FACEPAIR_make_cylinder_cylinder_midsheet(const double p1[3], const double d1[3], const double*, const double*,
                                              double r1, double r2, int face1, int face2, int* sheet) {
  double x[3];
  if (!XDirection(face1, p1, d1, x)) return false;
  double axis[3] = {d1[0], d1[1], d1[2]};
  norm(axis, axis + 1, axis + 2, true);
  const VX_CYL_sf_s sf{VX_AXIS2_sf_s{V(p1), V(axis), V(x)}, 0.5 * (r1 + r2)};
  int surf = 0;
  if (KernelCode([&] { return VX_CYL_create(&sf, &surf); }) || !surf) return false;
  const Vorn::ScratchEntity held(surf);
  return BoundedSheet(surf, face1, face2, true, nullptr, sheet);
}

bool FACEPAIR_make_cone_cone_midsheet(bool mean_cone, const double p1[3], const double d1[3], const double p2[3],
                                      const double*, double r1, double r2, double a1, double a2, int face1, int face2,
                                      int* sheet) {
  VX_CONE_sf_s sf{};
  double location[3], axis[3];
  double radius = 0, angle = 0;
  if (mean_cone) {
    for (int i = 0; i < 3; ++i) location[i] = 0.5 * (p1[i] + p2[i]);
    M::copy(d1, axis);
    radius = 0.5 * (r1 + r2);
    angle = 0.5 * (a1 + a2);
  } else {
    const double length = M::distance(p1, p2);
    if (!(length > 0)) return false;  // coincident reference points: no axis between them
    // w is the mean radius at p1 and v the mean radius at p2, each found by carrying the other
    // cone's radius along the distance between the points. With r1 = 10, r2 = 8, length 10 and
    // tangents 0.5 and 0.1, w is 8.5 and v is 6.5.
    const double w = 0.5 * (r1 + r2 - std::tan(a2) * length), v = 0.5 * (r1 + r2 - std::tan(a1) * length);
    // The frame sits at the wider end with its axis pointing away from the narrower one, so the
    // radius grows along the axis and the half angle is not negative. The numbers above give
    // radius 8.5 at p1 and atan(0.2), about 11.3 degrees.
    if (w > v) {
      M::copy(p1, location);
      M::difference(p1, p2, axis);
      radius = w;
      angle = std::atan((w - v) / length);
    } else {
      M::copy(p2, location);
      M::difference(p2, p1, axis);
      radius = v;
      angle = std::atan((v - w) / length);
    }
  }
  norm(axis, axis + 1, axis + 2, true);
  double x[3];
  if (!XDirection(face1, location, axis, x)) return false;
  sf = VX_CONE_sf_s{VX_AXIS2_sf_s{V(location), V(axis), V(x)}, radius, angle};
  int surf = 0;
  if (KernelCode([&] { return VX_CONE_create(&sf, &surf); }) || !surf) return false;
  const Vorn::ScratchEntity held(surf);
  VX_UVBOX_s box{};
  // The corner range is widened in v, which could run past the end of the cone, so the surface's
  // own box is passed as the limit.
  if (KernelCode([&] { return VX_SURF_ask_uvbox(surf, &box); })) return false;
  return BoundedSheet(surf, face1, face2, false, &box, sheet);
}

}  // extern "C"
