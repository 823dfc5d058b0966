// Closest points on faces near curves.

#include "splinework/locators.h"

#include <limits>

#include "vxengine/vx.h"

namespace Vorn::ModlMath {

namespace {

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

// (u, v) of the face's point nearest to a position, and that point.
bool OnFace(int face, const VX_VECTOR_s& at, double uv[2], VX_VECTOR_s* nearest) {
  int result = 0;
  VX_range_1_r_s range{};
  if (face == 0 || VX_TOPOL_range_vector(face, &at, nullptr, &result, &range) != 0 ||
      result != VX_range_result_found_c)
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
  if (!OnFace(m_face, p, found_uv, &nearest)) return 1;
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
  if (!NearestOnCurves(m_curves, point, &pt, &pc, &foot) || !OnFace(m_face, foot, found_uv, nullptr)) return 1;
  *t = pt;
  *curve = pc;
  uv[0] = found_uv[0];
  uv[1] = found_uv[1];
  if (found) *found = true;
  return 0;
}

}  // namespace Vorn::ModlMath
