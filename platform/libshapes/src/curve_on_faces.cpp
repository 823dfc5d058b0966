// A planar curve developed across the faces of a collector: developed onto
// one face as far as it stays in it, then carried over the edge onto the
// neighbouring face, the rest of the curve turned so that it crosses the
// edge at the angle it met it with (the faces unfolded about their edge).

#include <algorithm>
#include <cmath>
#include <vector>

#include "curve_internal.h"
#include "foundry/error_kit.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/map_on_surface.h"
#include "reckon/surface.h"
#include "vxengine/vx.h"

namespace Vorn {
namespace Shapes {

namespace {

namespace math = Vorn::Math;
using SurfaceRecord = Owned<SURF, evsrff>;

constexpr int kSegmentSamples = 64;
constexpr double kReach = 1e6;  // part units past a face's box

// Distance (part units) from the point to the kernel face; huge when the
// kernel finds none, or fails (*failed set).
double FaceDistance(tag_t face, const double p[3], bool* failed) {
  const VX_VECTOR_s at{p[0] * pxsfac[0], p[1] * pxsfac[0], p[2] * pxsfac[0]};
  int result = 0;
  VX_range_1_r_s range{};
  if (Error::KernelCode([&] {
        return VX_TOPOL_range_vector(static_cast<int>(face), &at, nullptr, &result, &range);
      }) != 0) {
    *failed = true;
    return 1e300;
  }
  return result == VX_range_result_found_c ? range.distance * pxsfac[1] : 1e300;
}

bool PointAndTangent(const OZ_CURVE_struct_s* c, double t, double p[3], double d[3]) {
  double e[6];
  if (evcrve(c, 1, t, e) != 0) return false;
  math::copy(e, p);
  return math::unit(e + 3, 1e-300, d);
}

// The source over [a, b] turned by angle about the z axis through o.
OZ_CURVE_struct_s* TurnedPiece(const OZ_CURVE_struct_s* source, double a, double b, const double o[3],
                               double angle) {
  std::vector<double> pts;
  const double c = std::cos(angle), s = std::sin(angle);
  for (int i = 0; i <= kSegmentSamples; ++i) {
    double q[3];
    if (evcrve(source, 0, a + (b - a) * i / kSegmentSamples, q) != 0) return nullptr;
    const double x = q[0] - o[0], y = q[1] - o[1];
    pts.insert(pts.end(), {o[0] + c * x - s * y, o[1] + s * x + c * y, q[2]});
  }
  BCURVE_DATA* fitted = nullptr;
  if (FitSplineThroughPlainPoints(pts, &fitted) != 0 || !fitted) return nullptr;
  return ev09p1(fitted);
}

struct Face {
  tag_t face = 0;
  SurfaceRecord surface;
};

}  // namespace

int DevelopAcrossFaces(const OZ_CURVE_struct_s* source, const std::vector<tag_t>& faces, const double start[2],
                       const int orientation[2], int option, double tolerance, int version, bool* within,
                       BCURVE_DATA** out) {
  *out = nullptr;
  *within = true;
  double limits[2];
  if (!source || faces.empty() || evcrvp(source, limits) != 0) return BSRF_MAP_bad_input;
  std::vector<Face> all;
  for (tag_t f : faces) {
    all.push_back(Face{f, SurfaceRecord(evsrfu_01(f))});
    if (!all.back().surface) return BSRF_MAP_bad_input;
  }
  const SURF* first = all[0].surface.get();
  if (!(first->u_range[1] > first->u_range[0]) || !(first->v_range[1] > first->v_range[0])) return BSRF_MAP_bad_input;
  double uv[2] = {first->u_range[0] + (first->u_range[1] - first->u_range[0]) * start[0],
                  first->v_range[0] + (first->v_range[1] - first->v_range[0]) * start[1]};
  // A plane, cylinder or cone goes on past its face along the directions
  // that do not wrap: the faces, not the surfaces' boxes, bound each piece.
  for (Face& f : all) {
    SURF* sf = f.surface.get();
    if (!sf || (sf->kind != SURF_PLANE && sf->kind != SURF_CYLINDER && sf->kind != SURF_CONE)) continue;
    for (int k = 0; k < 2; ++k) {
      double* r = k == 0 ? sf->u_range : sf->v_range;
      if (sf->periodic[k] || !(r[1] > r[0])) continue;
      r[0] -= kReach;
      r[1] += kReach;
    }
  }
  const double fine = tolerance > 0.0 ? tolerance : 1e-6;
  const double near = std::max(10.0 * fine, 1e-4);
  size_t current = 0;
  double from = limits[0], angle = 0.0;
  bool failed = false;  // a kernel query failed: no development
  std::vector<BCurveData> pieces;

  // The remaining source from `from` up to t, turned, developed onto the
  // current face from uv; null when the surface refuses it.
  auto develop = [&](double t, int* status) -> BCURVE_DATA* {
    double o[3], d[3];
    if (!PointAndTangent(source, from, o, d)) return nullptr;
    // The source itself while it is developed whole onto the first face.
    const bool itself = from == limits[0] && t == limits[1] && angle == 0.0;
    CurveRecord piece(itself ? nullptr : TurnedPiece(source, from, t, o, angle));
    const OZ_CURVE_struct_s* carried = itself ? source : piece.get();
    if (!carried) return nullptr;
    double tolerances[2] = {fine, 0.0};
    BCURVE_DATA* b = BSRF_map_cv_on_sf(carried, all[current].surface.get(), o, uv, orientation, option, tolerances,
                                       version, status);
    if (!b && *status == BSRF_MAP_off_tolerance) {
      *within = false;
      tolerances[0] = 100.0 * fine;
      b = BSRF_map_cv_on_sf(carried, all[current].surface.get(), o, uv, orientation, option, tolerances, version,
                            status);
    }
    return b;
  };
  auto end_of = [](BCURVE_DATA* b, double p[3], double d[3]) {
    const CurveRecord c(ev09p1(b));
    double lim[2];
    return c && evcrvp(c.get(), lim) == 0 && PointAndTangent(c.get(), lim[1], p, d);
  };
  // Where the developed curve first leaves the current face: its parameter
  // (the curve's end when it stays in the face), found on samples and
  // refined by halving.
  auto leaves_at = [&](const OZ_CURVE_struct_s* c, const double lim[2], double* s) {
    auto inside = [&](double x) {
      double q[3];
      return evcrve(c, 0, x, q) == 0 && FaceDistance(all[current].face, q, &failed) <= near;
    };
    *s = lim[1];
    for (int i = 1; i <= 32; ++i) {
      const double x = lim[0] + (lim[1] - lim[0]) * i / 32;
      if (inside(x)) continue;
      double lo = lim[0] + (lim[1] - lim[0]) * (i - 1) / 32, hi = x;
      for (int it = 0; it < 50 && hi - lo > 1e-12 * (lim[1] - lim[0]); ++it) (inside(0.5 * (lo + hi)) ? lo : hi) = 0.5 * (lo + hi);
      *s = lo;
      return true;
    }
    return false;
  };
  // The source parameter from `from` whose arc length is the given one.
  auto source_at_length = [&](double length) {
    double lo = from, hi = limits[1];
    for (int it = 0; it < 60 && hi - lo > 1e-12 * (limits[1] - limits[0]); ++it) {
      const double mid = 0.5 * (lo + hi), range[2] = {from, mid};
      double l = 0.0;
      if (ev_crv_length(source, range, &l) != 0) break;
      (l < length ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
  };

  for (size_t round = 0; round < 4 * all.size() && from < limits[1]; ++round) {
    int status = 0;
    BCurveData whole(develop(limits[1], &status));
    double lo = from, cut = 0.0, cut_from = 0.0;
    if (whole) {
      const CurveRecord c(ev09p1(BCEV_copy(whole.get())));
      double lim[2], s = 0.0;
      if (!c || evcrvp(c.get(), lim) != 0) break;
      if (!leaves_at(c.get(), lim, &s)) {
        pieces.push_back(std::move(whole));
        from = limits[1];
        break;
      }
      // Developed lengths are the source's: the source to the exit point.
      const double range[2] = {lim[0], s};
      double length = 0.0;
      if (ev_crv_length(c.get(), range, &length) != 0) break;
      lo = source_at_length(length);
      cut_from = lim[0];
      cut = s > lim[0] ? s : 0.0;
    } else {
      // Off the surface's box before the end: the last parameter up to
      // which the development stays in the face, by halving.
      double hi = limits[1];
      for (int it = 0; it < 16 && hi - lo > 1e-6 * (limits[1] - limits[0]); ++it) {
        const double mid = 0.5 * (lo + hi);
        int st = 0;
        BCurveData b(develop(mid, &st));
        bool in = false;
        if (b) {
          const CurveRecord c(ev09p1(BCEV_copy(b.get())));
          double lim[2], x = 0.0;
          in = c && evcrvp(c.get(), lim) == 0 && !leaves_at(c.get(), lim, &x);
        }
        (in ? lo : hi) = mid;
      }
    }
    if (!(lo > from)) break;
    // The piece in the face: the development cut at the exit, or (off the
    // box) the development up to it.
    BCurveData piece(cut > 0.0 ? em0941(whole.get(), cut_from, cut) : develop(lo, &status));
    if (!piece) break;
    double p[3], t1[3];
    {
      BCurveData copy(BCEV_copy(piece.get()));
      if (!copy || !end_of(copy.release(), p, t1)) break;
    }
    pieces.push_back(std::move(piece));
    from = lo;
    // The neighbouring face the curve crosses onto: the nearest other face
    // of the collector at its exit point.
    size_t next = all.size();
    double best = near;
    for (size_t k = 0; k < all.size(); ++k) {
      if (k == current || !all[k].surface) continue;
      const double dist = FaceDistance(all[k].face, p, &failed);
      if (dist <= best) best = dist, next = k;
    }
    if (next == all.size()) break;
    double uv1[2], uv2[2];
    EVM_surf_eval_data_s e1{}, e2{};
    if (em76b(all[current].surface.get(), p, uv1) != 0 || em76b(all[next].surface.get(), p, uv2) != 0 ||
        evsrfe(all[current].surface.get(), uv1[0], uv1[1], 1, &e1) != 0 ||
        evsrfe(all[next].surface.get(), uv2[0], uv2[1], 1, &e2) != 0)
      break;
    // Unfolded about the edge: the component along the edge kept, the one
    // across it turned from the first face's plane into the next one's.
    double t2[3], edge[3];
    math::cross(e1.normal, e2.normal, edge);
    if (math::unit(edge, 1e-9, edge)) {
      double m1[3], m2[3];
      math::cross(edge, e1.normal, m1);
      if (math::dot(m1, t1) < 0.0) math::scale(m1, -1.0, m1);
      math::cross(edge, e2.normal, m2);
      double probe[3];
      math::add_scaled(p, near, m2, probe);
      const double ahead = FaceDistance(all[next].face, probe, &failed);
      math::add_scaled(p, -near, m2, probe);
      if (FaceDistance(all[next].face, probe, &failed) < ahead) math::scale(m2, -1.0, m2);
      const double along = math::dot(t1, edge), across = math::dot(t1, m1);
      for (int k = 0; k < 3; ++k) t2[k] = along * edge[k] + across * m2[k];
    } else {
      math::add_scaled(t1, -math::dot(t1, e2.normal), e2.normal, t2);
    }
    // The source turned so that its tangent there develops along t2: the
    // plane's x and y run along the next surface's u and v in their senses.
    double su[3], sv[3], o[3], d[3];
    if (!math::unit(e2.du, 1e-300, su) || !math::unit(e2.dv, 1e-300, sv) || !PointAndTangent(source, from, o, d))
      break;
    const double want[2] = {(orientation[0] < 0 ? -1.0 : 1.0) * math::dot(t2, su),
                            (orientation[1] < 0 ? -1.0 : 1.0) * math::dot(t2, sv)};
    angle = std::atan2(want[1], want[0]) - std::atan2(d[1], d[0]);
    current = next;
    uv[0] = uv2[0];
    uv[1] = uv2[1];
  }
  if (failed) return BSRF_MAP_bad_input;
  if (pieces.empty() || from < limits[1]) return BSRF_MAP_off_surface;
  if (pieces.size() == 1) {
    *out = pieces[0].release();
    return BSRF_MAP_ok;
  }
  // One curve of the pieces, the kinks at the edges kept.
  std::vector<BCURVE_DATA*> raw;
  for (BCurveData& piece : pieces) raw.push_back(piece.get());
  int status = 0;
  *out = BSRF_join_bcs(static_cast<int>(raw.size()), raw.data(), near, 0.0, &status);
  return status == 0 && *out ? BSRF_MAP_ok : BSRF_MAP_off_surface;
}

}  // namespace Shapes
}  // namespace Vorn
