// Curves in a section plane: frame completion, the traced section of faces
// by a plane and the fillet arc between two curves of the plane.

#include "reckon/section_curves.h"

#include <BSplCLib.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Standard_Failure.hxx>
#include <TColgp_HArray1OfPnt.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>

#include "face_set.h"
#include "foundry/memory.h"
#include "geom_bspline.h"
#include "numerics/layouts.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/foot_search.h"
#include "section_forms.h"

namespace M = Vorn::Math;
using reckon_detail::FaceSet;

namespace section_curves {

// A point of the faces on the plane {n . x = d} near p: the foot of p on the
// faces moved within the face towards the plane and projected again until
// it lies on the plane (the index of its face in *face). false when p's
// first foot is farther than reach or the faces run parallel to the plane
// there.
bool on_faces_and_plane(const FaceSet& set, const double n[3], double d, double p[3], double normal[3],
                        double reach, int* face = nullptr) {
  double x[3];
  M::copy(p, x);
  for (int k = 0; k < 30; ++k) {
    FaceSet::Near nn{};
    if (!set.nearest(x, nn)) return false;
    if (k == 0 && M::distance(x, nn.foot) > reach) return false;
    const double off = M::dot(n, nn.foot) - d;
    if (std::fabs(off) < 1e-9 * std::max(1.0, std::fabs(d))) {
      M::copy(nn.foot, p);
      M::copy(nn.normal, normal);
      if (face) *face = nn.index;
      return true;
    }
    // The direction within the face along which the plane's value grows most.
    double along[3];
    M::add_scaled(n, -M::dot(n, nn.normal), nn.normal, along);
    const double g = M::dot(n, along);
    if (g < 1e-12) return false;
    M::add_scaled(nn.foot, -off / g, along, x);
  }
  return false;
}

// The cubic over [0, 1] from a to b whose point moves along the segment in
// proportion to its parameter; null when it cannot be made.
BCURVE_DATA* straight_section(const double a[3], const double b[3]) {
  double q[4][3];
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 3; ++c) q[i][c] = a[c] + (b[c] - a[c]) * i / 3.0;
  return reckon_detail::cubic_bezier_data(q);
}

// The cubic through the traced points by their chord lengths over [0, 1];
// null when the geometry library refuses them.
BCURVE_DATA* interpolated_section(const std::deque<std::array<double, 3>>& pts) {
  try {
    Handle(TColgp_HArray1OfPnt) arr = new TColgp_HArray1OfPnt(1, int(pts.size()));
    for (size_t i = 0; i < pts.size(); ++i) arr->SetValue(int(i) + 1, gp_Pnt(pts[i][0], pts[i][1], pts[i][2]));
    GeomAPI_Interpolate interpolate(arr, false, 1e-12);
    interpolate.Perform();
    if (!interpolate.IsDone()) return nullptr;
    Handle(Geom_BSplineCurve) c = interpolate.Curve();
    // Parameters over [0, 1].
    TColStd_Array1OfReal knots(1, c->NbKnots());
    c->Knots(knots);
    BSplCLib::Reparametrize(0.0, 1.0, knots);
    c->SetKnots(knots);
    return reckon_detail::data_of_spline(c);
  } catch (const Standard_Failure&) {  // the geometry library refused the traced points: no section
    return nullptr;
  }
}

}  // namespace section_curves

extern "C" {

int BSRF_cre_half_int_crv(const double normal[3], const double point[3], int mode, const double start[3],
                          const double frame[9], double size, int face_count, const tag_t* faces, int option_1,
                          int option_2, const double* tolerance, int* count, OZ_CURVE_struct_s*** curves) {
  (void)frame;
  (void)option_1;
  (void)option_2;
  if (count) *count = 0;
  if (curves) *curves = nullptr;
  double n[3];
  if (!normal || !point || !count || !curves || face_count < 1 || !faces || !(size > 0.0) ||
      !M::unit(normal, 1e-10, n) || (mode == 2 && !start))
    return 1;
  const double tol = tolerance && *tolerance > 0.0 ? *tolerance : 0.01;
  FaceSet set;
  if (set.add(face_count, faces) != 0 || set.empty()) return 1;
  const double d = M::dot(n, point);
  double seed[3], seed_normal[3];
  M::copy(mode == 2 ? start : point, seed);
  // The start point itself moved into the plane.
  M::add_scaled(seed, d - M::dot(n, seed), n, seed);
  int seed_face = -1;
  if (!section_curves::on_faces_and_plane(set, n, d, seed, seed_normal, size, &seed_face)) return 2;
  // The section's direction at the seed.
  double dir0[3];
  M::cross(n, seed_normal, dir0);
  if (!M::unit(dir0, 1e-12, dir0)) return 2;
  const double step = std::max(size / 32.0, 4.0 * tol);
  std::deque<std::array<double, 3>> pts;
  pts.push_back({seed[0], seed[1], seed[2]});
  // Whether every point lies on the seed's face and that face is a plane:
  // the section is then straight.
  bool straight = set.is_plane(seed_face);
  for (int side : {1, -1}) {
    double p[3], nor[3], dir[3];
    M::copy(seed, p);
    M::copy(seed_normal, nor);
    M::scale(dir0, side, dir);
    // On a plane face the section runs straight: steps of twice the length
    // each time while they stay on that face, within the size, then the
    // plain steps to the end as ever (the points are on the same line).
    int face = seed_face;
    double grow = 2.0;
    for (int i = 0; i < 512; ++i) {
      double q[3], qn[3];
      if (grow > 1.0 && set.is_plane(face)) {
        const double length = grow * step;
        M::add_scaled(p, length, dir, q);
        int at = -1;
        if (section_curves::on_faces_and_plane(set, n, d, q, qn, length, &at) && at == face &&
            std::fabs(M::distance(q, p) - length) <= 1e-9 * length && M::distance(q, point) <= size) {
          if (side > 0)
            pts.push_back({q[0], q[1], q[2]});
          else
            pts.push_front({q[0], q[1], q[2]});
          M::copy(q, p);
          grow *= 2.0;
          continue;
        }
        grow = 1.0;
      }
      M::add_scaled(p, step, dir, q);
      int at = -1;
      if (!section_curves::on_faces_and_plane(set, n, d, q, qn, step, &at)) break;
      // A step that makes no headway has met the faces' boundary.
      if (M::distance(q, p) < 0.25 * step) break;
      if (M::distance(q, point) > size) break;
      double nd[3];
      M::cross(n, qn, nd);
      if (!M::unit(nd, 1e-12, nd)) break;
      if (M::dot(nd, dir) < 0.0) M::scale(nd, -1.0, nd);
      if (side > 0)
        pts.push_back({q[0], q[1], q[2]});
      else
        pts.push_front({q[0], q[1], q[2]});
      straight = straight && at == seed_face;
      M::copy(q, p);
      M::copy(nd, dir);
    }
  }
  if (pts.size() < 2) return 2;
  // The interpolant of points along a line by their chord lengths is the
  // line itself, parameterised by length over [0, 1]: on a plane face the
  // same cubic is made directly, its poles spread evenly from the first
  // point to the last.
  BCURVE_DATA* const data = straight && pts.size() >= 4
                                ? section_curves::straight_section(pts.front().data(), pts.back().data())
                                : section_curves::interpolated_section(pts);
  if (!data) return 2;
  auto** list = static_cast<OZ_CURVE_struct_s**>(SM_alloc(sizeof(OZ_CURVE_struct_s*)));
  list[0] = ev09p1(data);
  *curves = list;
  *count = 1;
  return 0;
}

int BSRF_cre_blend_bcurv(const double guess[3], const double normal[3], int count,
                         const OZ_CURVE_struct_s* const curves[2], const double radii[2], const double sides[3],
                         double shape, int option, double tolerance, int mode, double record[9], BCURVE_DATA** arc) {
  (void)sides;
  (void)shape;
  (void)option;
  (void)mode;
  if (arc) *arc = nullptr;
  double n[3];
  if (!guess || !normal || count != 2 || !curves || !curves[0] || !curves[1] || !radii || !(radii[0] > 0.0) ||
      !record || !M::unit(normal, 1e-10, n))
    return 1;
  const double r = radii[0];
  const double tol = tolerance > 0.0 ? tolerance : 1e-6;
  double c[3];
  M::copy(guess, c);
  double feet[2][3];
  bool settled = false;
  for (int k = 0; k < 50 && !settled; ++k) {
    double dirs[2][3], gaps[2];
    for (int i = 0; i < 2; ++i) {
      double res[7];
      if (em015c(curves[i], c, res) != 0) return 2;
      M::copy(res + 1, feet[i]);
      double v[3];
      M::difference(c, feet[i], v);
      M::add_scaled(v, -M::dot(v, n), n, v);
      const double l = M::length(v);
      if (l < 1e-12) {
        // The centre on the curve: step off it across the curve's tangent.
        double t[3];
        M::cross(n, res + 4, t);
        if (!M::unit(t, 1e-12, dirs[i])) return 2;
      } else {
        M::scale(v, 1.0 / l, dirs[i]);
      }
      gaps[i] = r - l;
    }
    // n_i . delta = gap_i within the plane.
    double a[3], b[3];
    M::copy(dirs[0], a);
    M::copy(dirs[1], b);
    double ab[3];
    M::cross(a, b, ab);
    const double det = M::dot(ab, n);
    if (std::fabs(det) < 1e-9) return 3;
    // delta = (g0 (b x n) - g1 (a x n)) / ((a x b) . n) solves a.delta = g0, b.delta = g1.
    double bn[3], an[3], delta[3];
    M::cross(b, n, bn);
    M::cross(a, n, an);
    for (int j = 0; j < 3; ++j) delta[j] = (gaps[0] * bn[j] - gaps[1] * an[j]) / det;
    M::sum(c, delta, c);
    settled = M::length(delta) < 1e-3 * tol && std::fabs(gaps[0]) < tol && std::fabs(gaps[1]) < tol;
  }
  if (!settled) return 2;
  M::copy(c, record);
  M::copy(feet[0], record + 3);
  M::copy(feet[1], record + 6);
  if (arc) {
    using reckon_detail::sections::V;
    const V centre{c[0], c[1], c[2]};
    const V x = reckon_detail::sections::unit_of(V{feet[0][0], feet[0][1], feet[0][2]} - centre);
    const V e = reckon_detail::sections::unit_of(V{feet[1][0], feet[1][1], feet[1][2]} - centre);
    V y = e - x * M::dot(e, x);
    y = reckon_detail::sections::unit_of(y);
    const double sweep = std::atan2(M::dot(e, y), M::dot(e, x));
    double poles[15], weights[5];
    if (reckon_detail::sections::arc_section(centre, x, y, r, sweep, false, poles, weights) == 0) {
      auto* knots = static_cast<double*>(SM_alloc(8 * sizeof(double)));
      const double k[8] = {0, 0, 0, 0.5, 0.5, 1, 1, 1};
      std::copy(k, k + 8, knots);
      auto* hp = static_cast<double*>(SM_alloc(20 * sizeof(double)));
      for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 3; ++j) hp[4 * i + j] = poles[3 * i + j] * weights[i];
        hp[4 * i + 3] = weights[i];
      }
      *arc = BCEV_from_nurb(3, 5, knots, hp);
      if (!*arc) {
        SM_free(knots);
        SM_free(hp);
      }
    }
  }
  return 0;
}

}  // extern "C"
