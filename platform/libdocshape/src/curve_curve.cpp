// Crossings of two curve entities: close spans of their samples refined by
// the local curve-curve solve.

#include <cmath>
#include <vector>

#include "docshape/intersect.h"
#include "foundry/memory.h"
#include "reckon/bcurve_loops.h"
#include "reckon/entity.h"

namespace {

constexpr int kSpans = 256;

struct Sampled {
  std::vector<double> pts;  // 3 per sample
  double lo = 0.0, hi = 0.0;
};

bool sample(const OZ_CURVE_struct_s* c, Sampled* s) {
  double lim[2];
  if (evcrvp(c, lim) != 0) return false;
  s->lo = lim[0], s->hi = lim[1];
  s->pts.resize(3 * (kSpans + 1));
  for (int i = 0; i <= kSpans; ++i)
    if (evcrve(c, 0, lim[0] + (lim[1] - lim[0]) * i / kSpans, &s->pts[3 * i]) != 0) return false;
  return true;
}

bool boxes_meet(const double* a0, const double* a1, const double* b0, const double* b1, double slack) {
  for (int k = 0; k < 3; ++k) {
    if (std::fmax(b0[k], b1[k]) + slack < std::fmin(a0[k], a1[k])) return false;
    if (std::fmax(a0[k], a1[k]) + slack < std::fmin(b0[k], b1[k])) return false;
  }
  return true;
}

}  // namespace

extern "C" {

int INT_curve_curve(tag_t first, tag_t second, double tolerance, int* count, INT_info_s*** records) {
  *count = 0;
  *records = nullptr;
  const Vorn::CurveRecord a(first ? evcrvu(first) : nullptr), b(second ? evcrvu(second) : nullptr);
  if (!a || !b) return 1;
  Sampled sa, sb;
  if (!sample(a.get(), &sa) || !sample(b.get(), &sb)) return 1;
  const double da = sa.hi - sa.lo, db = sb.hi - sb.lo;
  struct Hit {
    double t1, t2, p[3];
  };
  std::vector<Hit> hits;
  const double slack = std::fmax(tolerance, 0.0);
  for (int i = 0; i < kSpans; ++i)
    for (int j = 0; j < kSpans; ++j) {
      if (!boxes_meet(&sa.pts[3 * i], &sa.pts[3 * i + 3], &sb.pts[3 * j], &sb.pts[3 * j + 3], slack)) continue;
      double t1 = sa.lo + da * (i + 0.5) / kSpans, t2 = sb.lo + db * (j + 0.5) / kSpans;
      if (em14a(a.get(), b.get(), &t1, &t2) != 0) continue;
      // Only a crossing within these two spans (a little slack) is theirs.
      const double u = (t1 - sa.lo) / da, v = (t2 - sb.lo) / db;
      if (u < (i - 0.01) / kSpans || u > (i + 1.01) / kSpans || v < (j - 0.01) / kSpans || v > (j + 1.01) / kSpans)
        continue;
      if (u < -1e-12 || u > 1.0 + 1e-12 || v < -1e-12 || v > 1.0 + 1e-12) continue;
      bool seen = false;
      for (const Hit& h : hits) seen = seen || (std::fabs(h.t1 - u) <= 1e-9 && std::fabs(h.t2 - v) <= 1e-9);
      if (seen) continue;
      Hit h{u, v, {0, 0, 0}};
      evcrve(a.get(), 0, t1, h.p);
      size_t at = hits.size();
      while (at > 0 && hits[at - 1].t1 > u) --at;
      hits.insert(hits.begin() + static_cast<long>(at), h);
    }
  if (hits.empty()) return 0;
  *records = static_cast<INT_info_s**>(SM_alloc(sizeof(INT_info_s*) * hits.size()));
  for (const Hit& h : hits) {
    auto* r = static_cast<INT_info_s*>(SM_alloc(sizeof(INT_info_s)));
    *r = INT_info_s{};
    r->kind = 0;
    for (int k = 0; k < 3; ++k) r->point[k] = h.p[k];
    r->first[0] = h.t1;
    r->second[0] = h.t2;
    (*records)[(*count)++] = r;
  }
  return 0;
}

}  // extern "C"
