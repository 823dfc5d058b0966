// Planar normal of curves within a tolerance, and the sampling and plane
// test behind it.

#include <cmath>
#include <vector>

#include "curve_planarity.h"
#include "featurebase/cmp.h"
#include "numerics/plane.h"
#include "reckon/curve.h"
#include "reckon/entity.h"

namespace featurebase_detail {

using Vorn::Math::cross;
using Vorn::Math::dot;

namespace {

constexpr int kSamplesPerCurve = 24;

}  // namespace

// Samples of every curve in order, ends included; false when one has no curve.
bool sample_curves(int n, const tag_t* curves, std::vector<P3>* points) {
  if (n <= 0 || !curves) return false;
  for (int c = 0; c < n; ++c) {
    OZ_CURVE_struct_s* record = evcrvu(curves[c]);
    double limits[2];
    if (!record || evcrvp(record, limits) != 0) {
      evcrvf(record);
      return false;
    }
    for (int i = 0; i <= kSamplesPerCurve; ++i) {
      double p[3];
      evcrve(record, 0, limits[0] + (limits[1] - limits[0]) * i / kSamplesPerCurve, p);
      points->push_back({p[0], p[1], p[2]});
    }
    evcrvf(record);
  }
  return true;
}

// Plane through the samples: 0 not coplanar, 1 coplanar and spanning a
// plane (normal set), 2 collinear.
int fit_plane(const std::vector<P3>& pts, double tol, P3* normal, P3* origin) {
  const P3 p0 = pts.front();
  std::vector<double> flat;
  flat.reserve(3 * pts.size());
  for (const P3& p : pts) flat.insert(flat.end(), {p.x, p.y, p.z});
  double m[3];
  const int fit = PLN3_fit_points(static_cast<int>(pts.size()), flat.data(), tol, m);
  if (fit != 1) return fit;
  P3 n{m[0], m[1], m[2]};
  // Area vector of the sample polygon: the sense the curves turn in.
  P3 area{0, 0, 0};
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    const P3 c = cross(pts[i] - p0, pts[i + 1] - p0);
    area = {area.x + c.x, area.y + c.y, area.z + c.z};
  }
  if (dot(area, n) < 0) n = {-n.x, -n.y, -n.z};
  *normal = n;
  *origin = p0;
  return 1;
}


}  // namespace featurebase_detail

extern "C" {

int CMP_find_planar_normal_tol(int n_curves, const tag_t* curves, double tol, double normal[3], double point[3]) {
  using namespace featurebase_detail;
  std::vector<P3> pts;
  if (!sample_curves(n_curves, curves, &pts)) return 0;
  P3 n{}, o{};
  if (fit_plane(pts, tol, &n, &o) != 1) return 0;
  normal[0] = n.x, normal[1] = n.y, normal[2] = n.z;
  point[0] = o.x, point[1] = o.y, point[2] = o.z;
  return 1;
}

}  // extern "C"
