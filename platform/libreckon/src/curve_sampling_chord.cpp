// Sampling parameters of a curve record by chord height, turning angle and
// arc length: each span of an even start is halved until it meets the
// limits that are set.

#include <cmath>
#include <vector>

#include "foundry/memory.h"
#include "numerics/vec3.h"
#include "reckon/curve_sampling.h"

namespace {

namespace M = Vorn::Math;

// Chooses parameters by working through the curve from left to right, halving where needed.
// Finished samples are in done, and the back of pending is the right end of the span that starts
// at the back of done; the loop depends on this pairing. A span that breaks a limit gets its
// middle pushed as the new right end, while one that passes moves its right end to done. Limits
// that are not positive are off, and the sample count is capped.
struct Limits {
  double chord, angle, arclen;
};

struct Sample {
  double t;
  double p[3];
  double d[3];
};

bool At(const OZ_CURVE_struct_s* curve, double t, Sample* s) {
  double out[6];
  if (evcrve(curve, 1, t, out) != 0) return false;
  s->t = t;
  M::copy(out, s->p);
  M::copy(out + 3, s->d);
  return true;
}

double TurnBetween(const double* a, const double* b) {
  const double la = M::length(a), lb = M::length(b);
  // A zero tangent has no direction, so it counts as no turn and cannot force a split.
  if (!(la > 0) || !(lb > 0)) return 0.0;
  const double c = M::dot(a, b) / (la * lb);
  // Rounding can push the cosine slightly past 1, where acos would give NaN.
  return std::acos(std::fmax(-1.0, std::fmin(1.0, c)));
}

// Whether the span a..b (with its middle m) keeps within the limits.
bool Meets(const Sample& a, const Sample& m, const Sample& b, const Limits& l) {
  double chord[3], mid[3];
  M::difference(b.p, a.p, chord);
  M::add_scaled(a.p, 0.5, chord, mid);
  const double along = M::length(chord);
  if (l.chord > 0) {
    double off[3], q[3];
    M::difference(m.p, a.p, q);
    // With a = (0, 0, 0), b = (2, 0, 0) and m = (1, 0.5, 0), s = 0.5 and the offset is 0.5. When
    // the ends coincide, s = 0 and the full distance from a to m counts, so a closed span is still
    // split.
    const double s = along > 0 ? M::dot(q, chord) / (along * along) : 0.0;
    M::add_scaled(q, -s, chord, off);
    if (M::length(off) > l.chord) return false;
  }
  // The middle catches a span that turns away and back.
  if (l.angle > 0 && (TurnBetween(a.d, b.d) > l.angle || TurnBetween(a.d, m.d) > l.angle ||
                      TurnBetween(m.d, b.d) > l.angle))
    return false;
  if (l.arclen > 0 && M::distance(a.p, m.p) + M::distance(m.p, b.p) > l.arclen) return false;
  return true;
}

}  // namespace

extern "C" {

int em0152_with_chord_angle_arclen_opt(const OZ_CURVE_struct_s* curve, double chord, double angle, double arclen,
                                       const EM_sampling_options_s* options, int* count, double** params) {
  if (count) *count = 0;
  if (params) *params = nullptr;
  if (!curve || !count || !params) return 1;
  const EM_sampling_options_s defaults = EM_sampling_default_options();
  const EM_sampling_options_s& o = options ? *options : defaults;
  Limits l{chord, angle, arclen};
  if (!(l.chord > 0) && !(l.angle > 0) && !(l.arclen > 0)) l.angle = o.default_angle;
  double lim[2];
  if (evcrvp(curve, lim) != 0 || !(lim[1] > lim[0])) return 1;
  // The default minimum of 9 samples gives 8 even spans.
  const int start = o.min_samples > 2 ? o.min_samples - 1 : 1;
  const int most = o.max_samples > start + 1 ? o.max_samples : start + 1;
  std::vector<Sample> done;
  // Spans to split, right to left so that the back is the leftmost.
  std::vector<std::pair<Sample, int>> pending;
  std::vector<Sample> even(start + 1);
  // The last parameter is taken from lim[1] itself, so rounding cannot move the end.
  for (int i = 0; i <= start; ++i)
    if (!At(curve, i == start ? lim[1] : lim[0] + (lim[1] - lim[0]) * i / start, &even[i])) return 1;
  done.push_back(even[0]);
  for (int i = start; i >= 1; --i) pending.push_back({even[i], 0});
  constexpr int kDeepest = 30;
  while (!pending.empty()) {
    const Sample a = done.back();
    // This must be a copy, because the push below may reallocate pending.
    const auto [b, depth] = pending.back();
    Sample m;
    if (!At(curve, 0.5 * (a.t + b.t), &m)) return 1;
    // Every pending entry ends up in done, so the sum is the final count so far, and a split adds
    // one. With no room left, the remaining spans are accepted as they are.
    const int room = most - static_cast<int>(done.size() + pending.size());
    if (depth < kDeepest && room > 0 && !Meets(a, m, b, l)) {
      pending.back().second = depth + 1;
      pending.push_back({m, depth + 1});
      continue;
    }
    done.push_back(b);
    pending.pop_back();
  }
  auto* out = static_cast<double*>(SM_alloc(sizeof(double) * done.size()));
  for (size_t i = 0; i < done.size(); ++i) out[i] = done[i].t;
  *params = out;
  *count = static_cast<int>(done.size());
  return 0;
}

int em0152_with_chord_angle_arclen(const OZ_CURVE_struct_s* curve, double chord, double angle, double arclen,
                                   int* count, double** params) {
  return em0152_with_chord_angle_arclen_opt(curve, chord, angle, arclen, nullptr, count, params);
}

EM_sampling_options_s EM_sampling_default_options(void) { return EM_sampling_options_s{9, 4097, 0.1}; }

}  // extern "C"
