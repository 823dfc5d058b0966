// Oriented boxes of planar boundary curves of the free-form deformation.

#include <Bnd_OBB.hxx>
#include <Standard_Failure.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gp_XYZ.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/ffd_boxes.h"

namespace ffd_curve_box {

namespace M = Vorn::Math;
constexpr int kSamples = 400;

bool Sample(tag_t curve, std::vector<M::Point3>* pts) {
  Vorn::CurveRecord rec(evcrvu(curve));
  double lim[2];
  if (!rec.get() || EVC_ask_curve_limits(rec.get(), lim) != 0) return false;
  for (int i = 0; i <= kSamples; ++i) {
    double p[3];
    if (evcrve(rec.get(), 0, lim[0] + (lim[1] - lim[0]) * i / kSamples, p) != 0) return false;
    pts->push_back({p[0], p[1], p[2]});
  }
  return true;
}

// Coordinates of p in the box frame.
void Local(const double centre[3], const M::Vector3 axes[3], const M::Point3& p, double out[3]) {
  double d[3];
  M::difference(M::xyz(p), centre, d);
  for (int a = 0; a < 3; ++a) out[a] = M::dot(d, M::xyz(axes[a]));
}

// Turning angle (degrees) of the sample at index i over a window of k points.
double TurnAt(const std::vector<M::Point3>& pts, int i, int k) {
  const int n = static_cast<int>(pts.size()) - 1;  // closed: the last repeats the first
  const M::Point3& a = pts[(i - k + n) % n];
  const M::Point3& b = pts[i % n];
  const M::Point3& c = pts[(i + k) % n];
  double u[3], v[3];
  M::difference(M::xyz(b), M::xyz(a), u);
  M::difference(M::xyz(c), M::xyz(b), v);
  const double lu = M::length(u), lv = M::length(v);
  if (lu <= 0.0 || lv <= 0.0) return 0.0;
  return std::acos(std::clamp(M::dot(u, v) / (lu * lv), -1.0, 1.0)) * 180.0 / M_PI;
}

}  // namespace ffd_curve_box

extern "C" {

int FFD_find_non_aligned_box_of_curve(double angle_tolerance, const double direction[3], tag_t curve, bool planar,
                                      double centre[3], Vorn::Math::Vector3 axes[3], double half_extents[3],
                                      double extras[3], int* kind) {
  namespace M = Vorn::Math;
  using namespace ffd_curve_box;
  std::fill(centre, centre + 3, 0.0);
  std::fill(half_extents, half_extents + 3, 0.0);
  std::fill(extras, extras + 3, 0.0);
  for (int a = 0; a < 3; ++a) axes[a] = {a == 0 ? 1.0 : 0.0, a == 1 ? 1.0 : 0.0, a == 2 ? 1.0 : 0.0};
  *kind = 0;
  std::vector<M::Point3> pts;
  if (!Sample(curve, &pts) || pts.size() < 4) return 1;
  double dir[3] = {0, 0, 0};
  const bool has_dir = direction && M::unit(direction, 1e-10, dir);
  TColgp_Array1OfPnt arr(0, static_cast<int>(pts.size()) - 1);
  for (size_t i = 0; i < pts.size(); ++i) {
    double p[3] = {pts[i].x, pts[i].y, pts[i].z};
    // With a direction the box lies across it: the points flattened onto
    // the plane through the first point.
    if (has_dir) {
      double d[3];
      M::difference(p, M::xyz(pts[0]), d);
      M::add_scaled(p, -M::dot(d, dir), dir, p);
    }
    arr.SetValue(static_cast<int>(i), gp_Pnt(p[0], p[1], p[2]));
  }
  Bnd_OBB box;
  try {
    box.ReBuild(arr, nullptr, true);
  } catch (const Standard_Failure&) {  // a sample the box cannot be built of
    return 1;
  }
  const gp_XYZ dirs[3] = {box.XDirection(), box.YDirection(), box.ZDirection()};
  const double hs[3] = {box.XHSize(), box.YHSize(), box.ZHSize()};
  // The axis across the plane: the one along the direction, else the thinnest.
  int across = 0;
  for (int a = 1; a < 3; ++a) {
    const bool better = has_dir ? std::fabs(dirs[a].Dot(gp_XYZ(dir[0], dir[1], dir[2]))) >
                                      std::fabs(dirs[across].Dot(gp_XYZ(dir[0], dir[1], dir[2])))
                                : hs[a] < hs[across];
    if (better) across = a;
  }
  int in1 = (across + 1) % 3, in2 = (across + 2) % 3;
  if (hs[in2] > hs[in1]) std::swap(in1, in2);
  const int order[3] = {in1, in2, across};
  for (int a = 0; a < 3; ++a) {
    const gp_XYZ& d = dirs[order[a]];
    axes[a] = {d.X(), d.Y(), d.Z()};
    half_extents[a] = hs[order[a]];
  }
  // Right-handed, the third along the direction when given.
  if (has_dir && M::dot(M::xyz(axes[2]), dir) < 0.0) axes[2] = {-axes[2].x, -axes[2].y, -axes[2].z};
  double z[3];
  M::cross(M::xyz(axes[0]), M::xyz(axes[1]), z);
  if (M::dot(z, M::xyz(axes[2])) < 0.0) axes[1] = {-axes[1].x, -axes[1].y, -axes[1].z};
  const gp_XYZ c = box.Center();
  centre[0] = c.X(), centre[1] = c.Y(), centre[2] = c.Z();
  if (has_dir) {
    // The centre back in the curve's mean plane along the direction.
    double mean = 0.0;
    for (const M::Point3& p : pts) mean += M::dot(M::xyz(p), dir);
    mean /= static_cast<double>(pts.size());
    M::add_scaled(centre, mean - M::dot(centre, dir), dir, centre);
  }
  extras[0] = 4.0 * half_extents[0] * half_extents[1];
  extras[1] = 4.0 * (half_extents[0] + half_extents[1]);
  // Flat: thinner across than the angle tolerance seen over the width.
  const double flat = std::max(1e-7, std::tan(std::max(angle_tolerance, 0.01) * M_PI / 180.0) * half_extents[1]);
  if (!planar && half_extents[2] > flat) return 0;
  *kind = half_extents[2] <= flat || planar ? 1 : 0;
  // A rectangle: near each footprint corner a sample point turning by a
  // right angle.
  const int n = static_cast<int>(pts.size()) - 1;
  const int window = std::max(1, n / 100);
  double worst = 0.0;
  bool all = true;
  for (int corner = 0; corner < 4 && all; ++corner) {
    const double sx = corner & 1 ? 1.0 : -1.0, sy = corner & 2 ? 1.0 : -1.0;
    int best = -1;
    double best_d = 1e300;
    for (int i = 0; i < n; ++i) {
      double l[3];
      Local(centre, axes, pts[i], l);
      const double d = std::hypot(l[0] - sx * half_extents[0], l[1] - sy * half_extents[1]);
      if (d < best_d) best_d = d, best = i;
    }
    if (best < 0 || best_d > 0.02 * half_extents[1] + 1e-7) {
      all = false;
      break;
    }
    worst = std::max(worst, std::fabs(TurnAt(pts, best, window) - 90.0));
  }
  extras[2] = all ? worst : 90.0;
  if (all && *kind == 1) *kind = 2;
  return 0;
}

double FFD_ask_max_dev_of_curve_from_its_box_3d(double, const double centre[3], const Vorn::Math::Vector3 axes[3],
                                                const double half_extents[3], int kind, int n,
                                                const Vorn::Math::Point3* points) {
  double worst = 0.0;
  for (int i = 0; i < n; ++i) {
    double l[3];
    ffd_curve_box::Local(centre, axes, points[i], l);
    const int axes_used = kind == 2 ? 2 : 3;
    // Distance to the boundary of the rectangle (or box): inside, the
    // nearest side; outside, the distance to the shape.
    double out2 = 0.0, inside = 1e300;
    for (int a = 0; a < axes_used; ++a) {
      const double e = std::fabs(l[a]) - half_extents[a];
      if (e > 0.0) out2 += e * e;
      inside = std::min(inside, -e);
    }
    double d = out2 > 0.0 ? std::sqrt(out2) : std::max(inside, 0.0);
    if (kind == 2) d = std::hypot(d, l[2]);
    worst = std::max(worst, d);
  }
  return worst;
}

}  // extern "C"
