// Closest points on faces near curves.

#include "splinework/locators.h"

#include <limits>

#include "vxengine/vx.h"

namespace Vorn::ModlMath {

namespace {

// Distance within which a point counts as lying on a curve (kernel units).
constexpr double kOnCurve = 1e-8;

// Foot of the point on the nearest curve: its distance, parameter, curve and position.
bool NearestOnCurves(const std::vector<int>& curves, const double point[3], double* t, int* curve, VX_VECTOR_s* foot) {
  const VX_VECTOR_s p{point[0], point[1], point[2]};
  double best = std::numeric_limits<double>::max();
  bool found = false;
  for (int c : curves) {
    int result = 0;
    VX_range_1_r_s range{};
    if (c == 0 || VX_GEOM_range_vector(c, &p, nullptr, &result, &range) != 0 || result != VX_range_result_found_c)
      continue;
    if (range.distance < best) {
      best = range.distance;
      *t = range.end.parameters[0];
      *curve = c;
      *foot = range.end.vector;
      found = true;
    }
  }
  return found;
}

// (u, v) of a position that lies on the face's surface inside the face or
// on its boundary (taken as given when on_face), and the surface point
// there: the surface's own inverse, far cheaper than a distance search over
// the face.
// surf is the face's surface when known (0 asks the kernel for it; a known
// one is kept there).
bool OnFaceSurface(int face, int& surf, const VX_VECTOR_s& at, bool on_face, double uv[2], VX_VECTOR_s* nearest) {
  int topol = 0;
  VX_UV_s found{};
  if (surf == 0 && (VX_FACE_ask_surf(face, &surf) != 0 || surf == 0)) {
    surf = 0;
    return false;
  }
  if (VX_SURF_parameterise_vector(surf, &at, &found) != 0) return false;
  const VX_FACE_contains_vectors_o_s options = VX_FACE_contains_vectors_o_m;
  if (!on_face && (VX_FACE_contains_vectors(face, &options, 1, &found, &topol) != 0 || topol == 0)) return false;
  if (nearest && VX_SURF_eval(surf, found, 0, 0, false, nearest) != 0) return false;
  uv[0] = found.u;
  uv[1] = found.v;
  return true;
}

// (u, v) of the face's point nearest to a position, and that point.
bool OnFace(int face, int& surf, const VX_VECTOR_s& at, bool on_face, double uv[2], VX_VECTOR_s* nearest) {
  if (face == 0) return false;
  if (OnFaceSurface(face, surf, at, on_face, uv, nearest)) return true;
  int result = 0;
  VX_range_1_r_s range{};
  if (VX_TOPOL_range_vector(face, &at, nullptr, &result, &range) != 0 || result != VX_range_result_found_c)
    return false;
  uv[0] = range.end.parameters[0];
  uv[1] = range.end.parameters[1];
  if (nearest) *nearest = range.end.vector;
  return true;
}

}  // namespace

int CrvBasedFaceClstPntLocator::Locate(const double point[3], double uv[2], double* closest, int* face) const {
  const VX_VECTOR_s p{point[0], point[1], point[2]};
  double found_uv[2];
  VX_VECTOR_s nearest{};
  // A point on one of the curves, which bound the face, lies on the face.
  double t = 0;
  int on = 0;
  VX_VECTOR_s foot{};
  const bool on_curve = NearestOnCurves(m_curves, point, &t, &on, &foot) &&
                        (foot.x - p.x) * (foot.x - p.x) + (foot.y - p.y) * (foot.y - p.y) +
                                (foot.z - p.z) * (foot.z - p.z) <=
                            kOnCurve * kOnCurve;
  if (!OnFace(m_face, m_surface, p, on_curve, found_uv, closest ? &nearest : nullptr)) return 1;
  uv[0] = found_uv[0];
  uv[1] = found_uv[1];
  if (closest) {
    closest[0] = nearest.x;
    closest[1] = nearest.y;
    closest[2] = nearest.z;
  }
  if (face) *face = m_face;
  return 0;
}

int CosClstPntLocator::Locate(const double point[3], double* t, int* curve, double uv[2], bool* found) const {
  if (found) *found = false;
  double pt = 0;
  int pc = 0;
  VX_VECTOR_s foot{};
  double found_uv[2];
  int surf = 0;
  if (!NearestOnCurves(m_curves, point, &pt, &pc, &foot) || !OnFace(m_face, surf, foot, true, found_uv, nullptr))
    return 1;
  *t = pt;
  *curve = pc;
  uv[0] = found_uv[0];
  uv[1] = found_uv[1];
  if (found) *found = true;
  return 0;
}

}  // namespace Vorn::ModlMath
