// Deviations between a boundary curve of a surface and a face it should
// meet, sampled along the curve.

#include "shapes/scao.h"

#include <algorithm>
#include <cmath>

#include "numerics/dgeom_surface.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/law_extension.h"
#include "reckon/surface.h"
#include "shapes/ffu_checks.h"
#include "vxengine/vx.h"

namespace {

namespace M = Vorn::Math;

// Turns the radians of acos into degrees: acos(0.5) is about 1.0472, which gives 60.
constexpr double kDegrees = 180.0 / 3.14159265358979323846;
constexpr double kFlatCurvature = 1e-6;
// Intervals in each direction; both ends are included, so the grid has 9 by 9, or 81, points.
constexpr int kGrid = 8;

// A surface followed along the curve: each foot is searched from the last
// one found; the first from the nearest of a grid over a B-surface's knot
// box, else (or when that finds none) over the whole surface.
struct Follower {
  const SURF* surface;
  double uv[2] = {0.0, 0.0};
  bool found = false;

  // Works on a copy of the guess and stores the result on success alone, so a failed search leaves
  // the last foot in uv.
  bool Descend(const double p[3], const double guess[2]) {
    double foot[3], at[2] = {guess[0], guess[1]};
    int status = 0;
    if (em0158(surface, p, at, foot, nullptr, nullptr, &status) != 0 || status != 1) return false;
    uv[0] = at[0];
    uv[1] = at[1];
    return true;
  }
  bool GridGuess(const double p[3], double guess[2]) const {
    if (surface->kind != SURF_BSURF || !surface->data) return false;
    const BSURF_DATA* bs = static_cast<const BSURF_DATA*>(surface->data);
    // The valid range of a B-spline runs from knot order-1 to knot num_poles. With order 4 and 6
    // poles that is knots 3 to 6; the knots outside it are not part of the domain.
    const double u0 = bs->knots_u[bs->order_u - 1], u1 = bs->knots_u[bs->num_poles_u];
    const double v0 = bs->knots_v[bs->order_v - 1], v1 = bs->knots_v[bs->num_poles_v];
    // Negative means that no grid point has been evaluated yet, which a squared distance can't be.
    // Points that fail to evaluate are skipped.
    double best = -1.0;
    for (int i = 0; i <= kGrid; ++i)
      for (int j = 0; j <= kGrid; ++j) {
        const double u = u0 + (u1 - u0) * i / kGrid, v = v0 + (v1 - v0) * j / kGrid;
        EVM_surf_eval_data_s e{};
        if (evsrfe(surface, u, v, 0, &e) != 0) continue;
        const double d = M::distance2(e.point, p);
        if (best < 0.0 || d < best) {
          best = d;
          guess[0] = u;
          guess[1] = v;
        }
      }
    return best >= 0.0;
  }
  bool Foot(const double p[3]) {
    double guess[2] = {0.0, 0.0};
    if (found && Descend(p, uv)) return true;
    // The right side still sees the old value of found. If a search from an earlier foot has just
    // failed, the grid is passed over and the whole surface is searched; after a total failure the
    // next point starts with the grid again.
    found = (!found && GridGuess(p, guess) && Descend(p, guess)) || em76b(surface, p, uv) == 0;
    return found;
  }
};

// The surface at the point nearest to p: its unit normal turned to agree
// with toward and its normal curvature across the direction along. False
// where the surface gives none.
bool NormalAndCurvature(Follower& s, const double p[3], const double toward[3], const double along[3],
                        bool curvature_too, double normal[3], double* curvature) {
  // Second derivatives are requested just for the curvature; the normal needs no more than the
  // first.
  EVM_surf_eval_data_s e{};
  if (!s.Foot(p) || evsrfe(s.surface, s.uv[0], s.uv[1], curvature_too ? 2 : 1, &e) != 0) return false;
  M::copy(e.normal, normal);
  if (toward && M::dot(normal, toward) < 0.0) M::scale(normal, -1.0, normal);
  *curvature = 0.0;
  return !curvature_too || DGEOM_srf_normal_curvature(e.du, e.dv, e.duu, e.duv, e.dvv, normal, along, curvature) == 0;
}

}  // namespace

// Gives the largest distance, the largest angle in degrees and, for order 2, the largest relative
// curvature deviation. Returns 0 on success, 1 for unusable arguments and 2 if no sample could be
// compared.
extern "C" int SCAO_find_max_deviations_2edges_or_edge_face(const OZ_CURVE_struct_s* curve, const double range[2],
                                                            const SURF* surface, tag_t face, int order, int samples,
                                                            double deviations[3]) {
  if (!deviations) return 1;
  deviations[0] = deviations[1] = deviations[2] = 0.0;
  int cls = 0;
  if (!curve || !range || !surface || (order != 1 && order != 2) || samples < 1 ||
      VX_ENTITY_ask_class(static_cast<int>(face), &cls) != 0 || cls != VX_CLASS_face)
    return 1;
  // Obtained for order 2 alone and released with evsrff at the end, so a return added in between
  // would have to release it too.
  SURF* face_surface = order == 2 ? EVC_surface_of_kernel_tag(static_cast<int>(face)) : nullptr;
  if (order == 2 && !face_surface) return 1;
  const bool curvature = order == 2;
  Follower on_surface{surface}, on_face{face_surface};
  int compared = 0;
  // Both ends are sampled: 4 samples over 0 to 1 give five points, 0, 0.25, 0.5, 0.75 and 1.
  for (int i = 0; i <= samples; ++i) {
    const double t = range[0] + (range[1] - range[0]) * i / samples;
    double v[6];
    if (evcrve(curve, 1, t, v) != 0) continue;
    const double* p = v;
    const double* tangent = v + 3;
    double foot[3], face_normal[3];
    if (BSRF__get_near_nor(p, 1, &face, 0, foot, face_normal, nullptr, nullptr, nullptr) != 0) continue;
    double normal[3], k_surface = 0.0, k_face = 0.0;
    if (!NormalAndCurvature(on_surface, p, face_normal, tangent, curvature, normal, &k_surface)) continue;
    if (curvature) {
      double n[3];
      // Starts from the foot on the face, not from the curve point, so the curvature is taken
      // where the face normal was.
      if (!NormalAndCurvature(on_face, foot, face_normal, tangent, true, n, &k_face)) continue;
    }
    deviations[0] = std::max(deviations[0], M::distance(p, foot));
    // Rounding can push the product of two unit vectors just above 1, where acos gives NaN. The
    // absolute value makes opposite normals count as parallel.
    const double c = std::min(1.0, std::fabs(M::dot(normal, face_normal)));
    deviations[1] = std::max(deviations[1], std::acos(c) * kDegrees);
    if (curvature)
      deviations[2] = std::max(deviations[2], FFU_compute_relative_G2G3_deviation(k_face, k_surface, kFlatCurvature));
    // A sample that fails any step adds to none of the maxima, and one complete sample is enough
    // for success.
    ++compared;
  }
  if (face_surface) evsrff(face_surface);
  return compared > 0 ? 0 : 2;
}
