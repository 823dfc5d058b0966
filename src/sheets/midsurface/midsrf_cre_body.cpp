// Corner arrays of a face pair and the exact mid sheets of plane, cylinder
// and cone pairs.

#include <algorithm>
#include <cmath>

#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "ledger/ki.h"
#include "ledger/ki_faces.h"
#include "numerics/plane_meet.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "sheets/midsurface/midsrf_analytic.h"
#include "vxengine/vx.h"
#include "vxengine/vx_check.h"
#include "vxengine/vx_owners.h"

namespace M = Vorn::Math;
using Vorn::Error::KernelCode;

namespace {

// Builds the exact middle sheet between two faces when both lie on planes or on parallel-axis
// cylinders or cones. MIDSRF_cre_analytic_body fetches the surfaces, has
// midsrf_build_corner_arrays fill and align two corner arrays, tries midsrf_cre_pln and then
// midsrf_cre_cyl, and keeps a body that passes the check. The arrays are the shared data: a row
// holds a point in part lengths followed by its u and v, and the sheet makers scale the points by
// pxsfac[0] before use. They also average equal rows of both arrays, so alignment has to come
// first. Quietly turns raised failures into codes, and a result of 0 means no sheet.
constexpr int kPeriodic = 13701;
constexpr int kDegenerate = 13741;

// A raised failure becomes its code (noted, not reported).
template <class Body>
int Quietly(Body&& body) {
  return Vorn::Error::report_and_continue(__FILE__, __LINE__, std::forward<Body>(body),
                                          Vorn::Error::CatchPolicy{Vorn::Error::passes_nothing,
                                                                   Vorn::Error::reports_none});
}

// The surface point at (u, v) in part lengths; raises the kernel's failure.
void PointAt(int surface, double u, double v, double to_part, double out[3]) {
  double p[3];
  if (const int code = KI_enpops(surface, u, v, 0, 0, 0, p)) ERROR_raise("midsrf_cre_body", __LINE__, code, "KI_enpops");
  M::scale(p, to_part, out);
}

// The two end tokens of a token list (which it deletes).
void Tokens(int list, int ends[2]) {
  ends[0] = ends[1] = 0;
  if (list) {
    KI_gtinli(list, 1, 2, ends);
    KI_delist(list);
  }
}

struct Surface {
  int kind = 0;
  double point[3] = {0, 0, 0}, direction[3] = {0, 0, 0};
  double radius = 0, half_angle = 0;
};

bool Describe(int surface, Surface* s) { return KI_outsur(surface, &s->kind, s->point, s->direction, &s->radius, &s->half_angle) == 0; }

bool Sound(int body) {
  VX_TOPOL_check_o_s options = VX_TOPOL_check_o_m;
  options.max_faults = 10;
  int n = 0;
  Vorn::KernelArray<VX_check_fault_s> faults;
  return KernelCode([&] { return VX_BODY_check(body, &options, &n, faults.out()); }) == 0 && n == 0;
}

}  // namespace

extern "C" {

// Rows 0 to 3 go round the parameter box and row 4 is its middle: u 0 to 4 and v 0 to 2 give
// (0,0), (4,0), (4,2), (0,2) and (2,1). The points in columns 0 to 2 are left for the caller.
void midsrf_init_corner_params(const double u_range1[2], const double v_range1[2], const double u_range2[2],
                               const double v_range2[2], midsrf_corners_t* corners1, midsrf_corners_t* corners2) {
  const double* u[2] = {u_range1, u_range2};
  const double* v[2] = {v_range1, v_range2};
  midsrf_corners_t* c[2] = {corners1, corners2};
  for (int s = 0; s < 2; ++s) {
    const double us[5] = {u[s][0], u[s][1], u[s][1], u[s][0], 0.5 * (u[s][0] + u[s][1])};
    const double vs[5] = {v[s][0], v[s][0], v[s][1], v[s][1], 0.5 * (v[s][0] + v[s][1])};
    for (int r = 0; r < 5; ++r) {
      c[s]->row[r][3] = us[r];
      c[s]->row[r][4] = vs[r];
    }
  }
}

// Leaves i and j at -1 when no unused pair remains. The strict comparison keeps the first pair
// found on equal distances.
void midsrf_find_closest_corner_pair(const double points1[4][3], const double points2[4][3], int n, int used1[],
                                     int used2[], int* i, int* j) {
  double best = HUGE_VAL;
  *i = *j = -1;
  for (int a = 0; a < n; ++a) {
    if (used1[a]) continue;
    for (int b = 0; b < n; ++b) {
      if (used2[b]) continue;
      const double d = M::distance(points1[a], points2[b]);
      if (d < best) {
        best = d;
        *i = a;
        *j = b;
      }
    }
  }
}

// Works greedily: the closest pair overall is fixed first, then the closest of what remains, so
// the sum of distances need not be the least. Entries not reached keep the caller's value;
// midsrf_align_corners therefore passes in the identity.
void midsrf_match_corners(const double points1[4][3], const double points2[4][3], int n, int match[4]) {
  int used1[4] = {0, 0, 0, 0}, used2[4] = {0, 0, 0, 0};
  for (int k = 0; k < n; ++k) {
    int i = -1, j = -1;
    midsrf_find_closest_corner_pair(points1, points2, n, used1, used2, &i, &j);
    if (i < 0) return;
    match[i] = j;
    used1[i] = used2[j] = 1;
  }
}

// Returns 1 for a face that is not closed or cannot be read, 2 for one closed in one direction, 3
// or 4 when one or both ends also shrink to a point, and 5 for one closed both ways. A whole
// cylinder wall gives 2, a cone up to its apex 3, a whole sphere 4 and a whole torus 5.
int midsrf_classify_face_period(int face) {
  double fu[2], fv[2], ranges[4];
  int ut = 0, vt = 0;
  if (KI_enpben(face, fu, fv)) return 1;
  int surf = 0;
  if (KernelCode([&] { return VX_FACE_ask_surf(face, &surf); }) || KI_ensupa(surf, ranges, &ut, &vt)) return 1;
  int u[2], v[2];
  Tokens(ut, u);
  Tokens(vt, v);
  const bool u_periodic = u[0] == kPeriodic && u[1] == kPeriodic;
  const bool v_periodic = v[0] == kPeriodic && v[1] == kPeriodic;
  auto spans = [](const double face_range[2], double lo, double hi) {
    // Compares lengths and not ends, so a full turn that starts at 1 instead of 0 still counts.
    return std::fabs((face_range[1] - face_range[0]) - (hi - lo)) <= 1e-10;
  };
  const bool u_full = spans(fu, ranges[0], ranges[1]), v_full = spans(fv, ranges[2], ranges[3]);
  auto round = [](bool full, const int ends[2], const double face_range[2], double lo, double hi) {
    if (!full) return 1;
    int result = 2;
    if (ends[0] == kDegenerate && std::fabs(face_range[0] - lo) <= 1e-10) ++result;
    if (ends[1] == kDegenerate && std::fabs(face_range[1] - hi) <= 1e-10) ++result;
    return result;
  };
  if (u_periodic && !v_periodic) return round(u_full, v, fv, ranges[2], ranges[3]);
  if (v_periodic && !u_periodic) return round(v_full, u, fu, ranges[0], ranges[1]);
  if (!u_periodic && !v_periodic) return 1;
  if (!u_full && !v_full) return 1;
  return u_full && v_full ? 5 : 2;
}

void midsrf_align_corners(midsrf_corners_t* corners1, midsrf_corners_t* corners2, int face1, int face2, int surface1,
                          int surface2) {
  double to_part = 0, to_kernel = 0;
  pxsfac_read_kvwb(&to_part, &to_kernel);
  double points[2][4][3];
  midsrf_corners_t* c[2] = {corners1, corners2};
  const int faces[2] = {face1, face2}, surfaces[2] = {surface1, surface2};
  for (int s = 0; s < 2; ++s) {
    for (int r = 0; r < 4; ++r) M::copy(c[s]->row[r], points[s][r]);
    if (midsrf_classify_face_period(faces[s]) == 1) continue;
    // Corners that meet on the surface (an apex, a pole) taken 1 % inside.
    const double du = (c[s]->row[1][3] - c[s]->row[0][3]) * 0.01, dv = (c[s]->row[3][4] - c[s]->row[0][4]) * 0.01;
    // On a closed face two corners can be the same point, which leaves nothing to match by. With u
    // from 0 to 100 they are taken at 1 and 99. The shifted points serve the matching alone; the
    // rows keep the true corners.
    const double uv[4][2] = {{c[s]->row[0][3] + du, c[s]->row[0][4] + dv},
                             {c[s]->row[1][3] - du, c[s]->row[1][4] + dv},
                             {c[s]->row[2][3] - du, c[s]->row[2][4] - dv},
                             {c[s]->row[3][3] + du, c[s]->row[3][4] - dv}};
    for (int r = 0; r < 4; ++r) PointAt(surfaces[s], uv[r][0], uv[r][1], to_part, points[s][r]);
  }
  int match[4] = {0, 1, 2, 3};
  midsrf_match_corners(points[0], points[1], 4, match);
  // Rows are read from a copy because they are overwritten in turn: match {1, 2, 3, 0} puts old
  // row 1 into row 0. The middle row stays.
  const midsrf_corners_t old = *corners2;
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 5; ++k) corners2->row[r][k] = old.row[match[r]][k];
}

// Parameters come first, points are evaluated from them, and the alignment needs both. Returns 0
// on success; a failure raised in PointAt comes back as its code.
int midsrf_build_corner_arrays(int face1, int surface1, int face2, int surface2, midsrf_corners_t* corners1,
                               midsrf_corners_t* corners2) {
  return Quietly([&] {
    double to_part = 0, to_kernel = 0;
    pxsfac_read_kvwb(&to_part, &to_kernel);
    VX_UVBOX_s b1{}, b2{};
    if (const int code = KernelCode([&] { return VX_FACE_find_uvbox(face1, &b1); })) return code;
    if (const int code = KernelCode([&] { return VX_FACE_find_uvbox(face2, &b2); })) return code;
    const double u1[2] = {b1.param[0], b1.param[2]}, v1[2] = {b1.param[1], b1.param[3]};
    const double u2[2] = {b2.param[0], b2.param[2]}, v2[2] = {b2.param[1], b2.param[3]};
    midsrf_init_corner_params(u1, v1, u2, v2, corners1, corners2);
    midsrf_corners_t* c[2] = {corners1, corners2};
    const int surfaces[2] = {surface1, surface2};
    for (int s = 0; s < 2; ++s)
      for (int r = 0; r < 5; ++r) PointAt(surfaces[s], c[s]->row[r][3], c[s]->row[r][4], to_part, c[s]->row[r]);
    midsrf_align_corners(corners1, corners2, face1, face2, surface1, surface2);
    return 0;
  });
}

int midsrf_cre_pln(int surface1, int surface2, const midsrf_corners_t* corners1, const midsrf_corners_t* corners2) {
  Surface s1, s2;
  if (!Describe(surface1, &s1) || !Describe(surface2, &s2) || s1.kind != 4001 || s2.kind != 4001) return 0;
  const double k = pxsfac[0];
  double m[3], m1[3], m2[3];
  // The mid plane goes through three midpoints between equal rows, those of the middles and of
  // corners 1 and 2. If they fall on one line, n has no length and no sheet is made.
  for (int i = 0; i < 3; ++i) {
    m[i] = k * 0.5 * (corners1->row[4][i] + corners2->row[4][i]);
    m1[i] = k * 0.5 * (corners1->row[1][i] + corners2->row[1][i]);
    m2[i] = k * 0.5 * (corners1->row[2][i] + corners2->row[2][i]);
  }
  double a[3], b[3], n[3];
  M::difference(m1, m, a);
  M::difference(m2, m1, b);
  M::cross(a, b, n);
  int relation = 0;
  double point[3], direction[3];
  h634(s1.point, s1.direction, s2.point, s2.direction, &relation, point, direction);
  if (relation < 1 || relation > 3) return 0;
  // d is the distance from the middle to each corner of the square. For 30 x 40 faces and k = 1
  // the diagonal is 50 and d is 100, well past the face corners at 25.
  const double d = 2 * k * std::max(M::distance(corners1->row[0], corners1->row[2]),
                                    M::distance(corners2->row[0], corners2->row[2]));
  if (!M::unit(n, 1e-10, n) || !M::unit(a, 1e-10, a)) return 0;
  double w[3], e1[3], e2[3];
  M::cross(n, a, w);
  // e1 and e2 lie 45 degrees either side of w and at right angles to each other, so e1, e2, -e1,
  // -e2 go round a square in order.
  M::sum(a, w, e1);
  M::difference(w, a, e2);
  if (!M::unit(e1, 1e-10, e1) || !M::unit(e2, 1e-10, e2)) return 0;
  // The square in its plane's frame: x along e1, y along n x e1.
  double y[3];
  M::cross(n, e1, y);
  auto local = [&](const double dir[3], double s) {
    return VX_VECTOR_s{s * d * M::dot(dir, e1), s * d * M::dot(dir, y), 0.0};
  };
  const VX_VECTOR_s corners[4] = {local(e1, 1), local(e2, 1), local(e1, -1), local(e2, -1)};
  const VX_AXIS2_sf_s frame{{m[0], m[1], m[2]}, {n[0], n[1], n[2]}, {e1[0], e1[1], e1[2]}};
  int sheet = 0;
  if (KernelCode([&] { return VX_BODY_create_sheet_planar(4, corners, &frame, &sheet); })) return 0;
  return sheet;
}

// For a = (0,0,0), b = (10,0,0) and p = (4,3,0), t is 4 and the result sqrt(25 - 16) = 3. A
// segment shorter than 1e-10 is taken as the point a, and fabs keeps a rounding error from putting
// a negative value under the root.
double midsrf_point_segment_distance(const double a[3], const double b[3], const double p[3]) {
  double u[3], ap[3];
  M::difference(b, a, u);
  M::difference(p, a, ap);
  const double length = M::length(u);
  if (!M::unit(u, 1e-10, u)) return M::length(ap);
  const double t = M::dot(ap, u);
  if (t < 0) return M::length(ap);
  if (t > length) return M::distance(p, b);
  return std::sqrt(std::fabs(M::dot(ap, ap) - t * t));
}

// Finds where the line from a to b lies at distance r from the axis through c along d, which must
// be a unit vector, by solving q2 t^2 + 2 h t + q0 = 0. With the z axis, a = (10,0,0), b = (8,0,0)
// and r = 9: h = -20, q0 = 19, q2 = 4, q = 38, roots 9.5 and 0.5, so the point is (9,0,0).
void midsrf_point_at_radius(const double a[3], const double b[3], const double c[3], const double d[3], double r,
                            double out[3]) {
  double ba[3], ac[3];
  M::difference(b, a, ba);
  M::difference(a, c, ac);
  const double g = M::dot(d, ac), cp = M::dot(d, ba);
  const double h = M::dot(ba, ac) - g * cp;
  const double q0 = M::dot(ac, ac) - g * g - r * r, q2 = M::dot(ba, ba) - cp * cp;
  // h and the square root enter with the same sign, so nearly equal values are not subtracted; the
  // second root then follows as q0 / q.
  const double q = -h - (h >= 0 ? 1.0 : -1.0) * std::sqrt(std::max(0.0, h * h - q0 * q2));
  const double t1 = q2 != 0 ? q / q2 : HUGE_VAL, t2 = q != 0 ? q0 / q : HUGE_VAL;
  const bool t2_out = t2 < 0 || t2 > 1;
  const double t = t1 >= 0 && t1 <= 1 && (t2_out || std::fabs(t1 - 0.5) < std::fabs(t2 - 0.5)) ? t1 : t2;
  for (int i = 0; i < 3; ++i) out[i] = a[i] + t * ba[i];
}

int midsrf_cre_cyl(int surface1, int surface2, const midsrf_corners_t* corners1, const midsrf_corners_t* corners2) {
  int sheet = 0;
  Quietly([&] {
    Surface s1, s2;
    if (!Describe(surface1, &s1) || !Describe(surface2, &s2)) return 0;
    // The order matters: kind 4002 may be followed by 4003, but not the other way round. The mixed
    // case makes a cylinder of the mean radius.
    const bool cylinder = s1.kind == 4002 && (s2.kind == 4002 || s2.kind == 4003);
    const bool cone = s1.kind == 4003 && s2.kind == 4003;
    if (!cylinder && !cone) return 0;
    double x[3], axis[3];
    M::cross(s1.direction, s2.direction, x);
    if (M::dot(x, x) > 1e-20 || !M::unit(s1.direction, 1e-10, axis)) return 0;
    double c[3];
    for (int i = 0; i < 3; ++i) c[i] = 0.5 * (s1.point[i] + s2.point[i]);
    const double r = 0.5 * (s1.radius + s2.radius);
    const double k = pxsfac[0];
    double a0[3], b0[3], a2[3], b2[3], q0[3], q2[3], d0[3], d2[3];
    M::scale(corners1->row[0], k, a0);
    M::scale(corners2->row[0], k, b0);
    M::scale(corners1->row[2], k, a2);
    M::scale(corners2->row[2], k, b2);
    midsrf_point_at_radius(a0, b0, c, axis, r, q0);
    midsrf_point_at_radius(a2, b2, c, axis, r, q2);
    M::difference(q0, c, d0);
    M::difference(q2, c, d2);
    const double s0 = M::dot(d0, axis), sv2 = M::dot(d2, axis);
    // The second base point must lie within r of the first axis, which is followed for ten times
    // the summed heights both ways: heights -5 and 15 give a reach of 200.
    const double reach = 10 * (std::fabs(s0) + std::fabs(sv2));
    double lo_end[3], hi_end[3];
    M::add_scaled(s1.point, -reach, axis, lo_end);
    M::add_scaled(s1.point, reach, axis, hi_end);
    if (!(midsrf_point_segment_distance(lo_end, hi_end, s2.point) < r)) return 0;
    double lo = std::min(s0, sv2), hi = std::max(s0, sv2);
    double ref[3];
    VEC3_ask_perpendicular(axis, ref);
    const VX_AXIS2_sf_s frame{{c[0], c[1], c[2]}, {axis[0], axis[1], axis[2]}, {ref[0], ref[1], ref[2]}};
    int surf = 0;
    if (cylinder) {
      const VX_CYL_sf_s sf{frame, r};
      if (KernelCode([&] { return VX_CYL_create(&sf, &surf); })) return 0;
    } else {
      hi = std::fabs(hi) + std::fabs(lo);
      const VX_CONE_sf_s sf{frame, r, 0.5 * (s1.half_angle + s2.half_angle)};
      if (KernelCode([&] { return VX_CONE_create(&sf, &surf); })) return 0;
      double ranges[4];
      int ut = 0, vt = 0;
      if (KI_ensupa(surf, ranges, &ut, &vt) == 0) {
        int ends[2];
        // Called to delete the token lists; the ends are not used.
        Tokens(ut, ends);
        Tokens(vt, ends);
        // Keeps the sheet within the v range of the cone just made.
        lo = std::max(lo, ranges[2]);
        hi = std::min(hi, ranges[3]);
      }
    }
    const Vorn::ScratchEntity held(surf);
    const VX_UVBOX_s box{{0.0, lo, 2 * std::acos(-1.0), hi}};
    KernelCode([&] { return VX_SURF_make_sheet_body(surf, box, &sheet); });
    return 0;
  });
  return sheet;
}

void MIDSRF_cre_analytic_body(double, double, int face1, int face2, int* sheet) {
  *sheet = 0;
  Quietly([&] {
    int surface1 = 0, surface2 = 0;
    if (KernelCode([&] { return VX_FACE_ask_surf(face1, &surface1); }) ||
        KernelCode([&] { return VX_FACE_ask_surf(face2, &surface2); }))
      return 0;
    midsrf_corners_t c1{}, c2{};
    if (midsrf_build_corner_arrays(face1, surface1, face2, surface2, &c1, &c2)) return 0;
    int made = midsrf_cre_pln(surface1, surface2, &c1, &c2);
    if (!made) made = midsrf_cre_cyl(surface1, surface2, &c1, &c2);
    // A body that fails the check, or cannot be checked, is deleted here because the caller gets 0
    // and would have no handle to it.
    if (made && !Sound(made)) {
      KI_delent(made);
      made = 0;
    }
    *sheet = made;
    return 0;
  });
}

}  // extern "C"
