// Local minima of the distance from a point to a curve and between two
// curves: a sampled search brackets every minimum, Newton steps refine it.

#include <algorithm>
#include <cmath>
#include <vector>

#include "docshape/min.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"

namespace {

using Vorn::Math::dot;

// Finds local minima of distance by sampling curves evenly, picking samples no farther than their
// neighbours and refining each with Newton steps. Curve wraps the evaluator record with an ordered
// parameter range, and a failed load leaves its rec empty, which both entry points test first.
// Refined candidates pass through add_unique, which drops repeats, and publish sorts them by
// distance into records for the caller. The entry points return 0 on success and 1 on bad input or
// a failed sample.
struct Curve {
  Vorn::CurveRecord rec;
  double lo = 0.0, hi = 0.0;
  bool periodic = false;
  explicit Curve(tag_t tag) : rec(evcrvu(tag)) {
    double l[2];
    if (rec && evcrvp(rec.get(), l) == 0) {
      lo = std::min(l[0], l[1]);
      hi = std::max(l[0], l[1]);
      periodic = EVC_is_curve_periodic(rec.get());
    } else {
      rec.reset();
    }
  }
  int samples() const {
    int n = 64;
    // B-curves get 8 samples per pole: 20 poles give 160, while 200 poles would give 1600 and are
    // held to 1024.
    if (rec->type == OZ_CURVE_BCURVE) n = std::max(n, 8 * static_cast<const BCURVE_DATA*>(rec->data)->num_poles);
    return std::min(n, 1024);
  }
  double at(int i, int n) const { return lo + (hi - lo) * i / n; }
  // Fills nine doubles: the point, the first derivative from e + 3 and the second from e + 6.
  bool eval(double t, double* e) const { return evcrve(rec.get(), 2, t, e) == 0; }
  double clamp(double t) const {
    // The inner fmod can be negative, so a period is added and the result folded again. For the
    // range 0 to 10, t = -3 becomes -3, then 7.
    if (periodic && hi > lo) return lo + std::fmod(std::fmod(t - lo, hi - lo) + (hi - lo), hi - lo);
    return std::clamp(t, lo, hi);
  }
};

// For a point and a curve, pa is the given point and ta is 0.
struct Minimum {
  double distance;
  double pa[3], ta;
  double pb[3], tb;
};

// Newton on f(t) = |C(t) - P|^2 / 2 from t.
double refine_point(const Curve& c, const double* p, double t) {
  for (int it = 0; it < 40; ++it) {
    double e[9];
    if (!c.eval(t, e)) break;
    const double d[3] = {e[0] - p[0], e[1] - p[1], e[2] - p[2]};
    // g and h are the first and second derivatives of f.
    const double g = dot(d, e + 3), h = dot(e + 3, e + 3) + dot(d, e + 6);
    // Where f does not curve upwards a Newton step could head for a maximum, so the current t
    // stands. The negated test also stops on NaN.
    if (!(h > 0.0)) break;
    const double next = c.clamp(t - g / h);
    if (std::fabs(next - t) <= 1e-15 * (1.0 + std::fabs(t))) return next;
    t = next;
  }
  return t;
}

// Newton on the squared distance of two curves from (s, t).
void refine_pair(const Curve& a, const Curve& b, double* s, double* t) {
  for (int it = 0; it < 60; ++it) {
    double ea[9], eb[9];
    if (!a.eval(*s, ea) || !b.eval(*t, eb)) return;
    double f[3];
    for (int i = 0; i < 3; ++i) f[i] = ea[i] - eb[i];
    // The second component is negative because f is a minus b.
    const double g1 = dot(f, ea + 3), g2 = -dot(f, eb + 3);
    const double h11 = dot(ea + 3, ea + 3) + dot(f, ea + 6), h22 = dot(eb + 3, eb + 3) - dot(f, eb + 6);
    const double h12 = -dot(ea + 3, eb + 3), det = h11 * h22 - h12 * h12;
    double d1, d2;
    // The Newton step is taken only where the Hessian is positive definite; elsewhere it could
    // climb or divide by almost nothing.
    if (det > 1e-300 && h11 > 0.0) {
      d1 = -(h22 * g1 - h12 * g2) / det;
      d2 = -(h11 * g2 - h12 * g1) / det;
    } else {
      // Otherwise a step goes down the gradient, scaled by the squared tangent lengths. If both
      // tangents vanish there is no direction to follow.
      const double n = dot(ea + 3, ea + 3) + dot(eb + 3, eb + 3);
      if (!(n > 0.0)) return;
      d1 = -g1 / n;
      d2 = -g2 / n;
    }
    const double ns = a.clamp(*s + d1), nt = b.clamp(*t + d2);
    const double step = std::fabs(ns - *s) + std::fabs(nt - *t);
    *s = ns;
    *t = nt;
    if (step <= 1e-15 * (1.0 + std::fabs(*s) + std::fabs(*t))) return;
  }
}

void add_unique(std::vector<Minimum>& out, const Minimum& m, double tolerance) {
  for (const Minimum& o : out) {
    const double da[3] = {o.pa[0] - m.pa[0], o.pa[1] - m.pa[1], o.pa[2] - m.pa[2]};
    const double db[3] = {o.pb[0] - m.pb[0], o.pb[1] - m.pb[1], o.pb[2] - m.pb[2]};
    // Both ends must agree, so two minima that share a point on one curve but differ on the other
    // are both kept. The earlier entry wins.
    if (std::sqrt(dot(da, da)) <= tolerance && std::sqrt(dot(db, db)) <= tolerance) return;
  }
  out.push_back(m);
}

int publish(std::vector<Minimum>& found, int* count, MIN_info_s*** records) {
  std::stable_sort(found.begin(), found.end(),
                   [](const Minimum& x, const Minimum& y) { return x.distance < y.distance; });
  const int n = static_cast<int>(found.size());
  // At least one slot is allocated, so an empty result still hands out an array. The array and its
  // records, each allocated separately, pass to the caller.
  Vorn::PoolArray<MIN_info_s*> list(static_cast<MIN_info_s**>(SM_calloc(std::max(n, 1), sizeof(MIN_info_s*))));
  for (int i = 0; i < n; ++i) {
    auto* r = static_cast<MIN_info_s*>(SM_calloc(1, sizeof(MIN_info_s)));
    const Minimum& m = found[i];
    r->distance = m.distance;
    for (int k = 0; k < 3; ++k) {
      r->point_a[k] = m.pa[k];
      r->point_b[k] = m.pb[k];
    }
    r->parms_a[0] = m.ta;
    r->parms_b[0] = m.tb;
    list[i] = r;
  }
  *count = n;
  *records = list.release();
  return 0;
}

}  // namespace

extern "C" {

int MIN_point_curve(const double point[3], tag_t curve, double tolerance, int* count, MIN_info_s*** records) {
  if (count) *count = 0;
  if (records) *records = nullptr;
  if (!point || !count || !records) return 1;
  const Curve c(curve);
  if (!c.rec) return 1;
  const int n = c.samples();
  std::vector<double> f(n + 1);
  for (int i = 0; i <= n; ++i) {
    double e[9];
    if (!c.eval(c.at(i, n), e)) return 1;
    const double d[3] = {e[0] - point[0], e[1] - point[1], e[2] - point[2]};
    f[i] = dot(d, d);
  }
  std::vector<Minimum> found;
  for (int i = 0; i <= n; ++i) {
    // A periodic curve wraps: its first and last samples are the same point.
    const int left = i > 0 ? i - 1 : (c.periodic ? n - 1 : -1);
    // Since samples 0 and n coincide on a periodic curve, the neighbours of 0 are n - 1 and 1, and
    // those of n are the same. On an open curve -1 means no neighbour, which lets an end be a
    // minimum.
    const int right = i < n ? i + 1 : (c.periodic ? 1 : -1);
    // Only a strictly nearer neighbour rules a sample out. Equal samples are all refined, and
    // add_unique merges those that arrive at the same place.
    if ((left >= 0 && f[left] < f[i]) || (right >= 0 && f[right] < f[i])) continue;
    const double t = refine_point(c, point, c.at(i, n));
    double e[9];
    if (!c.eval(t, e)) continue;
    Minimum m{};
    const double d[3] = {e[0] - point[0], e[1] - point[1], e[2] - point[2]};
    m.distance = std::sqrt(dot(d, d));
    for (int k = 0; k < 3; ++k) {
      m.pa[k] = point[k];
      m.pb[k] = e[k];
    }
    m.ta = 0.0;
    m.tb = t;
    add_unique(found, m, std::max(tolerance, 0.0));
  }
  return publish(found, count, records);
}

int MIN_curve_curve(tag_t curve1, tag_t curve2, double tolerance, int* count, MIN_info_s*** records) {
  if (count) *count = 0;
  if (records) *records = nullptr;
  if (!count || !records) return 1;
  const Curve a(curve1), b(curve2);
  if (!a.rec || !b.rec) return 1;
  // The cost grows with the product of both counts, hence the lower cap of 256 each.
  const int na = std::min(a.samples(), 256), nb = std::min(b.samples(), 256);
  std::vector<double> pa(3 * (na + 1)), pb(3 * (nb + 1));
  for (int i = 0; i <= na; ++i) {
    double e[9];
    if (!a.eval(a.at(i, na), e)) return 1;
    std::copy(e, e + 3, &pa[3 * i]);
  }
  for (int j = 0; j <= nb; ++j) {
    double e[9];
    if (!b.eval(b.at(j, nb), e)) return 1;
    std::copy(e, e + 3, &pb[3 * j]);
  }
  // Squared distance between two stored samples, without evaluating the curves again.
  auto f = [&](int i, int j) {
    const double d[3] = {pa[3 * i] - pb[3 * j], pa[3 * i + 1] - pb[3 * j + 1], pa[3 * i + 2] - pb[3 * j + 2]};
    return dot(d, d);
  };
  std::vector<Minimum> found;
  for (int i = 0; i <= na; ++i)
    for (int j = 0; j <= nb; ++j) {
      const double v = f(i, j);
      bool local = true;
      for (int di = -1; di <= 1 && local; ++di)
        for (int dj = -1; dj <= 1 && local; ++dj) {
          if (di == 0 && dj == 0) continue;
          const int ii = i + di, jj = j + dj;
          // Pairs on the border of the grid are compared with the neighbours they have, so curve
          // ends can qualify. The grid does not wrap for periodic curves.
          if (ii < 0 || ii > na || jj < 0 || jj > nb) continue;
          if (f(ii, jj) < v) local = false;
        }
      if (!local) continue;
      double s = a.at(i, na), t = b.at(j, nb);
      refine_pair(a, b, &s, &t);
      double ea[9], eb[9];
      if (!a.eval(s, ea) || !b.eval(t, eb)) continue;
      Minimum m{};
      const double d[3] = {ea[0] - eb[0], ea[1] - eb[1], ea[2] - eb[2]};
      m.distance = std::sqrt(dot(d, d));
      for (int k = 0; k < 3; ++k) {
        m.pa[k] = ea[k];
        m.pb[k] = eb[k];
      }
      m.ta = s;
      m.tb = t;
      // A negative tolerance counts as 0, which merges only identical point pairs.
      add_unique(found, m, std::max(tolerance, 0.0));
    }
  return publish(found, count, records);
}

}  // extern "C"
