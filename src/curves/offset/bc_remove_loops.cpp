// Loops removed from planar curves: crossings of the sample's spans found
// in the curve's plane and the stretch between them cut out.

#include "curves/bc_remove_loops.h"

#include <cmath>
#include <vector>

#include "curve_samples/optcrv_fit.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_sampler.h"
#include "curve_samples/optcrv_tols.h"
#include "foundry/error_kit.h"
#include "foundry/owned.h"
#include "numerics/lsfit.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"

namespace {

constexpr int kLoopSamples = 400;

void FreeLoopSample(curvsamp_s* sample) { OPTCRV_curvsamp_free(sample, 0); }
using LoopSample = Vorn::Owned<curvsamp_s, FreeLoopSample>;

struct LoopPt {
  double p[3];
  double u, v;
  int code;
};

// The crossing parameters (a on span p-q, b on span r-s), each from its
// span's start (included, so that a crossing on a sample point is met once)
// to before its end.
bool loops_cross(const LoopPt& p, const LoopPt& q, const LoopPt& r, const LoopPt& s, double* a, double* b) {
  const double ex = q.u - p.u, ey = q.v - p.v, fx = s.u - r.u, fy = s.v - r.v;
  const double det = ex * fy - ey * fx;
  if (std::fabs(det) <= 1e-300) return false;
  const double wx = r.u - p.u, wy = r.v - p.v;
  *a = (wx * fy - wy * fx) / det;
  *b = (wx * ey - wy * ex) / det;
  return *a > -1e-12 && *a < 1.0 - 1e-9 && *b > -1e-12 && *b < 1.0 - 1e-9;
}

}  // namespace

extern "C" {

void bc_remove_loops(tag_t curve, tag_t* cleaned, double tol, int* status) {
  *cleaned = 0;
  *status = 1;
  const Vorn::CurveRecord record(evcrvu(curve));
  double lim[2];
  if (!record || evcrvp(record.get(), lim) != 0) return;
  std::vector<LoopPt> pts(kLoopSamples + 1);
  std::vector<double> flat(3 * pts.size());
  for (int i = 0; i <= kLoopSamples; ++i) {
    if (evcrve(record.get(), 0, lim[0] + (lim[1] - lim[0]) * i / kLoopSamples, pts[i].p) != 0) return;
    pts[i].code = OPTCRV_BREAK_REGULAR;
    Vorn::Math::copy(pts[i].p, &flat[3 * i]);
  }
  double centroid[3], normal[3], dev[3];
  int fit = 0;
  LSFIT_plane_to_points(flat.data(), static_cast<int>(pts.size()), centroid, normal, &fit, dev);
  double x[3] = {1, 0, 0}, y[3];
  if (std::fabs(normal[0]) > 0.9) x[0] = 0, x[1] = 1;
  Vorn::Math::add_scaled(x, -Vorn::Math::dot(x, normal), normal, x);
  VEC3_unitize(x, 1e-10, nullptr, x);
  Vorn::Math::cross(normal, x, y);
  for (LoopPt& q : pts) {
    double w[3];
    Vorn::Math::difference(q.p, centroid, w);
    q.u = Vorn::Math::dot(w, x);
    q.v = Vorn::Math::dot(w, y);
  }
  // Cut every loop: from a span to the last later span it crosses.
  std::vector<LoopPt> out;
  bool cut = false;
  const int n = static_cast<int>(pts.size());
  for (int i = 0; i < n; ++i) {
    out.push_back(pts[i]);
    if (i + 1 >= n) break;
    for (int j = n - 2; j > i + 1; --j) {
      double a = 0.0, b = 0.0;
      if (!loops_cross(pts[i], pts[i + 1], pts[j], pts[j + 1], &a, &b)) continue;
      LoopPt c{};
      for (int m = 0; m < 3; ++m) c.p[m] = pts[i].p[m] + a * (pts[i + 1].p[m] - pts[i].p[m]);
      c.code = OPTCRV_BREAK_CORNER;
      out.push_back(c);
      i = j;  // resume with the span past the crossing
      cut = true;
      break;
    }
  }
  if (!cut) {
    *status = 0;
    return;
  }
  LoopSample hold;
  OPTCRV_curvsamp_init(1, 0, hold.out());
  curvsamp_s* s = hold.get();
  const int m = static_cast<int>(out.size());
  OPTCRV_curvsamp_allo(m, 1, 0, 0, s);
  s->first = 0;
  s->last = m - 1;
  double along = 0.0;
  for (int i = 0; i < m; ++i) {
    if (i > 0) along += Vorn::Math::distance(out[i - 1].p, out[i].p);
    s->points[i] = Vorn::Math::Point3{out[i].p[0], out[i].p[1], out[i].p[2]};
    s->parms[i] = along;
    s->breaks[i] = i == 0 || i == m - 1 ? OPTCRV_BREAK_CORNER : out[i].code;
  }
  // Tangents by the chords on either side, one-sided at corners and ends.
  for (int i = 0; i < m; ++i) {
    const bool corner = s->breaks[i] == OPTCRV_BREAK_CORNER;
    const int a = i > 0 && !(corner && i + 1 < m) ? i - 1 : i, b = i + 1 < m ? i + 1 : i;
    const int from = corner && i + 1 < m ? i : a, to = corner && i + 1 < m ? i + 1 : b;
    double d[3];
    Vorn::Math::difference(out[to].p, out[from].p, d);
    const double span = s->parms[to] - s->parms[from];
    Vorn::Math::scale(d, span > 0.0 ? 1.0 / span : 0.0, d);
    s->d1[i] = Vorn::Math::Vector3{d[0], d[1], d[2]};
  }
  double tols[5] = {std::sqrt(std::fabs(tol)) > 1e-10 ? std::sqrt(std::fabs(tol)) : 1e-5, 0.5};
  OPTCRV_ask_tols(5, tols);
  tag_t made = 0;
  if (VORN_REPORT_AND_CONTINUE({ OPTCRV_curvsamp_fit_bcurve(s, tols, 103, &made); }) != 0 || made == 0) return;
  *cleaned = made;
  *status = 0;
}

}  // extern "C"
