// Knot insertion into B-surface data, one direction at a time.

#include "reckon/bsurface_knots.h"

#include <cstddef>
#include <vector>

#include "foundry/memory.h"

namespace {

// The poles of one direction as lines: line l, pole i at
// poles[4 (l * line_stride + i * pole_stride)].
struct Direction {
  int n;  // poles along the direction
  int order;
  // Borrowed from the surface, so it must not be used once Insert has replaced that knot array.
  double* knots;
  int lines;
  // Counted in poles, not doubles.
  size_t pole_stride, line_stride;
};

Direction DirectionOf(const BSURF_DATA& bs, bool u) {
  if (u) return {bs.num_poles_u, bs.order_u, bs.knots_u, bs.num_poles_v, size_t(bs.num_poles_v), 1};
  return {bs.num_poles_v, bs.order_v, bs.knots_v, bs.num_poles_u, 1, size_t(bs.num_poles_v)};
}

// One insertion of t into knots (n + order values) and into every line of
// homogeneous poles (n poles each, 4 doubles, one line after another).
void InsertOnce(std::vector<double>& knots, std::vector<double>& lines, int& n, int order, int count, double t) {
  const int p = order - 1;
  // k ends on the last knot not greater than t, within the valid spans. With repeated knots that
  // is the last of the run, so the blend below has no zero divisor.
  int k = p;
  while (k + 1 < n && knots[size_t(k) + 1] <= t) ++k;
  std::vector<double> out(size_t(count) * size_t(n + 1) * 4);
  for (int l = 0; l < count; ++l) {
    const double* in = lines.data() + size_t(l) * size_t(n) * 4;
    double* q = out.data() + size_t(l) * size_t(n + 1) * 4;
    for (int i = 0; i <= n; ++i) {
      for (int c = 0; c < 4; ++c) {
        double value;
        // Knot insertion in three zones: poles up to k - p stay, poles past k move up by one, and
        // the p between are blends of neighbours. With order 3, knots {0, 0, 0, 1, 1, 1} and t =
        // 0.5, k is 2: pole 0 is kept, new poles 1 and 2 are midpoints, and old pole 2 becomes
        // pole 3.
        if (i <= k - p) {
          value = in[4 * i + c];
        } else if (i > k) {
          value = in[4 * (i - 1) + c];
        } else {
          // Here i runs from k - p + 1 to k, so knots[i] <= t < knots[i + p] and a lies from 0 up
          // to, but not reaching, 1.
          const double a = (t - knots[size_t(i)]) / (knots[size_t(i + p)] - knots[size_t(i)]);
          value = a * in[4 * i + c] + (1.0 - a) * in[4 * (i - 1) + c];
        }
        q[4 * i + c] = value;
      }
    }
  }
  // The knots change after the poles, since the blend needs the old sequence; n grows last for the
  // same reason.
  knots.insert(knots.begin() + k + 1, t);
  lines.swap(out);
  ++n;
}

int Insert(BSURF_DATA* bs, bool u, int count, const KNOT_DATA* records) {
  if (!bs || count < 0 || (count > 0 && !records)) return 1;
  const Direction d = DirectionOf(*bs, u);
  const double lo = d.knots[d.order - 1], hi = d.knots[d.n];
  // The whole list is checked before work starts. Values on the ends of the range, NaN and
  // multiplicities below 1 are refused.
  for (int r = 0; r < count; ++r)
    if (!(records[r].value > lo && records[r].value < hi) || records[r].multiplicity < 1) return 1;
  if (count == 0) return 0;
  // Insertion works on copies, so a failed pool allocation leaves the surface as it was.
  std::vector<double> knots(d.knots, d.knots + d.n + d.order);
  std::vector<double> lines(size_t(d.lines) * size_t(d.n) * 4);
  for (int l = 0; l < d.lines; ++l)
    for (int i = 0; i < d.n; ++i)
      for (int c = 0; c < 4; ++c)
        lines[(size_t(l) * size_t(d.n) + size_t(i)) * 4 + size_t(c)] =
            bs->poles[4 * (size_t(l) * d.line_stride + size_t(i) * d.pole_stride) + size_t(c)];
  int n = d.n;
  for (int r = 0; r < count; ++r) {
    const double t = records[r].value;
    int have = 0;
    for (double k : knots) have += k == t ? 1 : 0;
    // A knot is filled up to the degree at most, counting exact matches already there, and the
    // excess is dropped without an error. With order 4, a knot present twice and a requested
    // multiplicity of 3, one is inserted.
    for (int m = 0; m < records[r].multiplicity && have < d.order - 1; ++m, ++have)
      InsertOnce(knots, lines, n, d.order, d.lines, t);
  }
  auto* new_knots = static_cast<double*>(SM_alloc(knots.size() * sizeof(double)));
  auto* new_poles = static_cast<double*>(SM_alloc(lines.size() * sizeof(double)));
  if (!new_knots || !new_poles) {
    SM_free(new_knots);
    SM_free(new_poles);
    return 1;
  }
  for (size_t i = 0; i < knots.size(); ++i) new_knots[i] = knots[i];
  // Inserting in v changes the stride of the stored grid, so poles are written with the new nv.
  const int nu = u ? n : bs->num_poles_u, nv = u ? bs->num_poles_v : n;
  for (int l = 0; l < d.lines; ++l)
    for (int i = 0; i < n; ++i) {
      const size_t iu = size_t(u ? i : l), iv = size_t(u ? l : i);
      for (int c = 0; c < 4; ++c)
        new_poles[4 * (iu * size_t(nv) + iv) + size_t(c)] = lines[(size_t(l) * size_t(n) + size_t(i)) * 4 + size_t(c)];
    }
  // The old arrays go once both replacements are complete; the pole count is updated with them to
  // keep knots, poles and count in step.
  SM_free(bs->poles);
  bs->poles = new_poles;
  if (u) {
    SM_free(bs->knots_u);
    bs->knots_u = new_knots;
    bs->num_poles_u = nu;
  } else {
    SM_free(bs->knots_v);
    bs->knots_v = new_knots;
    bs->num_poles_v = nv;
  }
  return 0;
}

}  // namespace

// Inserts along u; em4344 does the same along v. Both change the surface in place and return 0 on
// success, 1 on refusal.
extern "C" int em4343(BSURF_DATA* bs, int count, const KNOT_DATA* knots) { return Insert(bs, true, count, knots); }

extern "C" int em4344(BSURF_DATA* bs, int count, const KNOT_DATA* knots) { return Insert(bs, false, count, knots); }
