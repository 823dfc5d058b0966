// Planarity of curves.

#include "reckon/planarity.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "numerics/vec3.h"

// Decides whether a curve is a line, planar or spatial, and gives a plane only when the answer is
// planar; otherwise origin and normal are left untouched. Points, lines and arcs are settled from
// their type or arc data, where the tolerance plays no part. Any other curve is sampled at 65
// points, whose centroid and polygon normal define a plane that every sample must meet within the
// tolerance.
extern "C" int EVC_classify_curve_plane(const OZ_CURVE_struct_s* c, double tolerance, double origin[3],
                                        double normal[3]) {
  if (!c) return EVC_PLANE_none;
  const int type = EVC_ask_curve_type(c);
  if (type == EVC_TYPE_POINT || type == 0) return EVC_PLANE_none;
  if (type == EVC_TYPE_LINE) return EVC_PLANE_linear;
  EVC_arc_data_s arc;
  if (EVC_ask_arc_data(c, &arc) == 0) {
    for (int i = 0; i < 3; ++i) origin[i] = arc.centre[i];
    Vorn::Math::cross(arc.x_axis, arc.y_axis, normal);
    return EVC_PLANE_planar;
  }
  double lim[2];
  if (evcrvp(c, lim) != 0) return EVC_PLANE_none;
  const int n = 64;
  std::vector<double> pts;
  for (int i = 0; i <= n; ++i) {
    double p[3];
    if (evcrve(c, 0, lim[0] + (lim[1] - lim[0]) * i / n, p) != 0) return EVC_PLANE_none;
    pts.insert(pts.end(), p, p + 3);
  }
  const int m = n + 1;
  double centre[3] = {0, 0, 0}, nrm[3] = {0, 0, 0};
  for (int i = 0; i < m; ++i)
    for (int k = 0; k < 3; ++k) centre[k] += pts[3 * i + k] / m;
  // Newell's normal of the closed polygon through the samples.
  for (int i = 0; i < m; ++i) {
    const double* a = &pts[3 * i];
    const double* b = &pts[3 * ((i + 1) % m)];
    nrm[0] += (a[1] - b[1]) * (a[2] + b[2]);
    nrm[1] += (a[2] - b[2]) * (a[0] + b[0]);
    nrm[2] += (a[0] - b[0]) * (a[1] + b[1]);
  }
  double size = 0.0;
  for (int i = 0; i < m; ++i) {
    size = std::max(size, Vorn::Math::distance(&pts[3 * i], centre));
  }
  const double len = Vorn::Math::length(nrm);
  // The normal's length grows with the enclosed area, so it is compared with the squared size: at
  // size 100 the threshold is 1e-8. This keeps the straightness test independent of scale.
  if (!(len > 1e-12 * std::max(size * size, 1e-300))) {
    // Every sample on one line: a straight curve.
    return size > 0.0 ? EVC_PLANE_linear : EVC_PLANE_none;
  }
  for (double& v : nrm) v /= len;
  for (int i = 0; i < m; ++i) {
    const double d[3] = {pts[3 * i] - centre[0], pts[3 * i + 1] - centre[1], pts[3 * i + 2] - centre[2]};
    if (std::fabs(Vorn::Math::dot(d, nrm)) > tolerance) return EVC_PLANE_spatial;
  }
  for (int i = 0; i < 3; ++i) origin[i] = centre[i], normal[i] = nrm[i];
  return EVC_PLANE_planar;
}
