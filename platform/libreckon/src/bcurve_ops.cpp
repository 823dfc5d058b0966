// Edits and queries of B-curve data; records made by hand.

#include "reckon/bcurve_ops.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "bcurve_work.h"
#include "foundry/memory.h"
#include "kernel_util.h"
#include "numerics/interp.h"
#include "numerics/layouts.h"
#include "numerics/vec3.h"

using Vorn::Math::distance;
using Vorn::Math::dot;
using Vorn::Math::length;
using Vorn::Math::unit;

using namespace reckon_detail;

namespace {

// Copies, moves, edits and measures curve records and the B-curve data they hold. Edits that
// change knots or poles load the data into a BcWork, work on its vectors, and write back through
// store or build a new record with make. Poles are homogeneous, (x w, y w, z w, w), so code that
// needs a point divides by the weight and multiplies it back afterwards. Box, tangent and refit
// code samples the curve through BCEV_evaluate, whose output holds the point first and then the
// derivatives, three values each. Return conventions differ: some functions give 0 for success,
// others a count or a yes/no answer.
template <class T>
T* copy_block(const void* data) {
  auto* b = static_cast<T*>(SM_alloc(sizeof(T)));
  if (b) std::memcpy(static_cast<void*>(b), data, sizeof(T));
  return b;
}

OZ_CURVE_struct_s* shell(const OZ_CURVE_struct_s& c, void* data) {
  if (!data) return nullptr;
  auto* r = static_cast<OZ_CURVE_struct_s*>(SM_alloc(sizeof(OZ_CURVE_struct_s)));
  if (!r) {
    SM_free(data);
    return nullptr;
  }
  *r = c;
  r->data = data;
  return r;
}

// The row-vector motion p M + t of a linear part M (row by row) and a
// translation: the placement with linear part M^T.
Vorn::Math::RowMotion row_motion(const double* m, const double* t) {
  double block[12];
  Vorn::Math::Orientation::of(m).transposed().store(block);
  Vorn::Math::copy(t, block + 9);
  return Vorn::Math::Placement::of_block(block).motion();
}

double det3(const double* m) {
  return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) + m[2] * (m[3] * m[7] - m[4] * m[6]);
}

// An affine map of the poles moves every curve point with it, so the result is exact and the
// weights stay. Pole (2, 4, 6, 2) is the point (1, 2, 3); shifted by 1 in x it becomes (2, 2, 3)
// and is stored as (4, 4, 6, 2). Weights must not be zero.
BCURVE_DATA* transformed(const BCURVE_DATA* d, const Vorn::Math::RowMotion& motion) {
  BCURVE_DATA* c = BCEV_copy(d);
  if (!c) return nullptr;
  for (int i = 0; i < c->num_poles; ++i) {
    double* h = c->poles + 4 * i;
    double p[3] = {h[0] / h[3], h[1] / h[3], h[2] / h[3]}, q[3];
    motion.apply_point(p, q);
    for (int k = 0; k < 3; ++k) h[k] = q[k] * h[3];
  }
  return c;
}

// Tangent at t from the left (side < 0) or the right of a parameter.
bool side_tangent(const BCURVE_DATA* d, double t, int side, double* out) {
  BcWork w = BcWork::of(*d);
  const double lo = w.lo(), hi = w.hi();
  double e[6];
  if (side < 0) {
    if (!(t > lo)) return false;
    // Cutting at t clamps the piece there, so its end derivative belongs to this side alone.
    // Evaluating the whole curve at a kink could give just one of the two tangents.
    BcWork left = w.piece(lo, t);
    BCURVE_DATA* p = left.make();
    const int rc = p ? BCEV_evaluate(p, 1, t, e) : 1;
    ev0952(p);
    if (rc != 0) return false;
  } else {
    if (!(t < hi)) return false;
    BcWork right = w.piece(t, hi);
    BCURVE_DATA* p = right.make();
    const int rc = p ? BCEV_evaluate(p, 1, t, e) : 1;
    ev0952(p);
    if (rc != 0) return false;
  }
  return unit(e + 3, 1e-12, out);
}

}  // namespace

extern "C" {

void* evallo(size_t bytes, const char* label) {
  (void)label;
  // A request for zero bytes still asks for a block of one byte.
  return SM_alloc(bytes > 0 ? bytes : 1);
}

void evfree(void* block, const char* label) {
  (void)label;
  SM_free(block);
}

// The header holds the pole count, the order and the periodic flag, in that order; the first two
// are swapped for the call. On success the record holds the knots and poles passed in, without a
// copy made here.
BCURVE_DATA* ev091p(const int header[3], double* knots, double* poles) {
  if (!header) return nullptr;
  BCURVE_DATA* d = BCEV_from_nurb(header[1], header[0], knots, poles);
  if (d) d->periodic = header[2] ? 1 : 0;
  return d;
}

// The record's flag mirrors the periodic flag of its data. On null the data is still the caller's
// to free, as evcrvx does.
OZ_CURVE_struct_s* ev09p1(BCURVE_DATA* data) {
  OZ_CURVE_struct_s* r = EVC_create_bcurve(data);
  if (r) r->flag = data->periodic ? 1 : 0;
  return r;
}

// Releases the record block and leaves its data alive, which em0960 needs when it keeps the data
// of a converted record.
void ev0951(OZ_CURVE_struct_s* record) { SM_free(record); }

OZ_CURVE_struct_s* ev_copy_curve(const OZ_CURVE_struct_s* c) {
  if (!c || !c->data) return nullptr;
  switch (c->type) {
    case OZ_CURVE_POINT: {
      auto* p = static_cast<double*>(SM_alloc(3 * sizeof(double)));
      if (p) std::memcpy(p, c->data, 3 * sizeof(double));
      return shell(*c, p);
    }
    case OZ_CURVE_LINE:
    case OZ_CURVE_LINE_2:
      return shell(*c, copy_block<EVC_line_s>(c->data));
    case OZ_CURVE_ARC:
      return shell(*c, copy_block<EVC_arc_s>(c->data));
    case OZ_CURVE_CONIC:
      return shell(*c, copy_block<EVC_conic_s>(c->data));
    case OZ_CURVE_KERNEL:
      return shell(*c, copy_block<EVC_kernel_curve_s>(c->data));
    case OZ_CURVE_BCURVE: {
      BCURVE_DATA* d = BCEV_copy(static_cast<const BCURVE_DATA*>(c->data));
      if (!d) return nullptr;
      OZ_CURVE_struct_s* r = shell(*c, d);
      if (!r) ev0952(d);
      return r;
    }
    default:
      // Other types go through record_as_bcurve, so the result may differ in type from c; read the
      // type of the copy before casting its data.
      return record_as_bcurve(c);
  }
}

// Maps p to p M + t, with M given row by row, and returns a new record while c stays unchanged. A
// singular M gives null; the negated comparison also turns away a NaN determinant.
OZ_CURVE_struct_s* evcrvx(const OZ_CURVE_struct_s* c, const double m[9], const double t[3]) {
  if (!c || !c->data || !m || !t || !(std::fabs(det3(m)) > 1e-300)) return nullptr;
  const Vorn::Math::RowMotion motion = row_motion(m, t);
  switch (c->type) {
    case OZ_CURVE_POINT: {
      OZ_CURVE_struct_s* r = ev_copy_curve(c);
      if (!r) return nullptr;
      auto* p = static_cast<double*>(r->data);
      motion.apply_point(p, p);
      return r;
    }
    case OZ_CURVE_LINE:
    case OZ_CURVE_LINE_2: {
      OZ_CURVE_struct_s* r = ev_copy_curve(c);
      if (!r) return nullptr;
      auto* l = static_cast<EVC_line_s*>(r->data);
      motion.apply_point(l->start, l->start);
      // A direction takes the linear part only; adding the translation would bend the line away
      // from its end point.
      motion.apply_vector(l->delta, l->delta);
      return r;
    }
    case OZ_CURVE_ARC:
    case OZ_CURVE_CONIC: {
      // Axes transform as vectors; a map that is not a similarity would
      // deform them, so go through B-curve data then.
      const Vorn::Math::Orientation rows = Vorn::Math::Orientation::of(m);
      const double s = length(rows.row(0));
      bool similar = s > 0;
      for (int i = 0; i < 3 && similar; ++i)
        for (int j = 0; j < 3; ++j) {
          // Rows of a similarity are mutually perpendicular and equally long, so their products
          // are s * s on the diagonal and 0 elsewhere.
          const double want = i == j ? s * s : 0.0;
          if (std::fabs(dot(rows.row(i), rows.row(j)) - want) > 1e-12 * s * s) similar = false;
        }
      // Rotations and mirrors keep the record type. A uniform scale by 2 passes the similarity
      // test with s = 2, but |2 - 1| is above 1e-12, so it too goes through B-curve data.
      if (similar && std::fabs(s - 1.0) <= 1e-12) {
        OZ_CURVE_struct_s* r = ev_copy_curve(c);
        if (!r) return nullptr;
        if (c->type == OZ_CURVE_ARC) {
          auto* a = static_cast<EVC_arc_s*>(r->data);
          motion.apply_point(a->centre, a->centre);
          motion.apply_vector(a->x_axis, a->x_axis);
          motion.apply_vector(a->y_axis, a->y_axis);
        } else {
          auto* k = static_cast<EVC_conic_s*>(r->data);
          motion.apply_point(k->centre, k->centre);
          motion.apply_vector(k->axis1, k->axis1);
          motion.apply_vector(k->axis2, k->axis2);
        }
        return r;
      }
      [[fallthrough]];
    }
    default: {
      OZ_CURVE_struct_s* b = c->type == OZ_CURVE_BCURVE ? nullptr : record_as_bcurve(c);
      // b is a temporary owned here and released once the moved copy is made; a B-curve input is
      // read in place.
      const OZ_CURVE_struct_s* src = b ? b : c;
      if (src->type != OZ_CURVE_BCURVE) {
        evcrvf(b);
        return nullptr;
      }
      BCURVE_DATA* d = transformed(static_cast<const BCURVE_DATA*>(src->data), motion);
      evcrvf(b);
      if (!d) return nullptr;
      OZ_CURVE_struct_s* r = ev09p1(d);
      if (!r) ev0952(d);
      return r;
    }
  }
}

// Returns B-curve data the caller owns, whatever the type of c. The error stays 1 until everything
// has succeeded, and direction -1 reverses the result; other values keep the sense.
BCURVE_DATA* em0960(const OZ_CURVE_struct_s* c, int direction, int* error) {
  if (error) *error = 1;
  if (!c || !c->data) return nullptr;
  BCURVE_DATA* d = nullptr;
  if (c->type == OZ_CURVE_BCURVE) {
    d = BCEV_copy(static_cast<const BCURVE_DATA*>(c->data));
  } else {
    OZ_CURVE_struct_s* b = record_as_bcurve(c);
    if (b && b->type == OZ_CURVE_BCURVE) {
      d = static_cast<BCURVE_DATA*>(b->data);
      // The data moves to the caller, so only the record around it is freed.
      ev0951(b);
    } else {
      evcrvf(b);
    }
  }
  if (!d) return nullptr;
  if (direction == -1) bc_rev_dir(d);
  if (error) *error = 0;
  return d;
}

BCURVE_DATA* em0941(const BCURVE_DATA* data, double t0, double t1) {
  if (!data) return nullptr;
  BcWork w = BcWork::of(*data);
  const double tol = w.knot_tol();
  // Ends may overshoot the range by the knot tolerance and are then pulled back. On [0, 1] the
  // tolerance is 1e-12, so t0 = -5e-13 is taken as 0, while a piece no longer than 1e-12 is
  // refused.
  if (!(t1 - t0 > tol) || t0 < w.lo() - tol || t1 > w.hi() + tol) return nullptr;
  t0 = std::max(t0, w.lo());
  t1 = std::min(t1, w.hi());
  BcWork p = w.piece(t0, t1);
  return p.make();
}

int em4322(BCURVE_DATA** curves, int count) {
  if (!curves || count < 1) return 1;
  for (int i = 0; i < count; ++i)
    if (!curves[i] || curves[i]->order != curves[0]->order) return 1;
  std::vector<BcWork> w;
  for (int i = 0; i < count; ++i) w.push_back(BcWork::of(*curves[i]));
  const double a = w[0].lo(), b = w[0].hi();
  for (BcWork& c : w) c.remap(a, b);
  const double tol = 1e-10 * std::max(1.0, std::fabs(b - a));
  // Distinct knots of all curves with their largest multiplicity.
  std::vector<std::pair<double, int>> all;
  for (const BcWork& c : w)
    for (size_t i = 0; i < c.knots.size();) {
      size_t j = i;
      while (j < c.knots.size() && std::fabs(c.knots[j] - c.knots[i]) <= tol) ++j;
      const double v = c.knots[i];
      const int m = static_cast<int>(j - i);
      bool found = false;
      for (auto& e : all)
        if (std::fabs(e.first - v) <= tol) {
          e.second = std::max(e.second, m);
          found = true;
        }
      if (!found) all.emplace_back(v, m);
      i = j;
    }
  for (BcWork& c : w) {
    for (const auto& e : all) {
      // Knots outside the range, as unclamped curves have, are not merged.
      if (e.first < c.lo() - tol || e.first > c.hi() + tol) continue;
      // End knots of a clamped curve already have the full multiplicity.
      const int want = std::min(e.second, c.order);
      for (int have = c.multiplicity(e.first); have < want; ++have) c.insert(e.first);
    }
  }
  // Outer knots left alone above can still make the counts differ. This check comes before the
  // first store, so a refusal here leaves the given curves as they were.
  for (size_t i = 1; i < w.size(); ++i)
    if (w[i].knots.size() != w[0].knots.size()) return 1;
  for (int i = 0; i < count; ++i)
    if (!w[i].store(curves[i])) return 1;
  return 0;
}

// The multiplicity is a number of further insertions, not a target: adding 2 to a simple knot
// makes it triple. The shape stays the same, but the arrays of data are replaced, so pointers to
// them must be fetched again.
int bc_add_m_knot(BCURVE_DATA* data, double value, int multiplicity) {
  if (!data || multiplicity < 1) return 1;
  BcWork w = BcWork::of(*data);
  if (value < w.lo() || value > w.hi()) return 1;
  for (int i = 0; i < multiplicity; ++i) w.insert(value);
  return w.store(data) ? 0 : 1;
}

void bc_rev_dir(BCURVE_DATA* d) {
  if (!d) return;
  const int n = d->num_poles, k = d->order, nk = n + k;
  const double lo = d->knots[k - 1], hi = d->knots[n];
  std::vector<double> knots(d->knots, d->knots + nk);
  // Mirrors the knots within the same range, so the new curve at t is the old one at lo + hi - t.
  // With order 3, knots 0 0 0 1 3 3 3 become 0 0 0 2 3 3 3. The copy is needed because the array
  // is overwritten from the front while its back is still being read.
  for (int i = 0; i < nk; ++i) d->knots[i] = lo + hi - knots[nk - 1 - i];
  for (int i = 0; i < n / 2; ++i)
    for (int c = 0; c < 4; ++c) std::swap(d->poles[4 * i + c], d->poles[4 * (n - 1 - i) + c]);
}

// Box of the part over range, as three minima followed by three maxima. A range of zero length
// gives the box of one point; a reversed one is refused.
int bc_xyz_box(const BCURVE_DATA* d, const double range[2], double box[6]) {
  if (!d || !range || !box || !(range[1] >= range[0])) return 1;
  double lo[3], hi[3], e[9];
  if (BCEV_evaluate(d, 0, range[0], e) != 0) return 1;
  for (int c = 0; c < 3; ++c) lo[c] = hi[c] = e[c];
  auto take = [&](const double* p) {
    for (int c = 0; c < 3; ++c) {
      lo[c] = std::min(lo[c], p[c]);
      hi[c] = std::max(hi[c], p[c]);
    }
  };
  // Samples per span, then Newton on each coordinate's derivative near the
  // samples where it changes sign.
  std::vector<double> ts;
  const int n = d->num_poles, k = d->order;
  for (int i = k - 1; i < n; ++i) {
    // Spans are clipped to the range, and empty ones from repeated knots are skipped.
    const double a = std::max(d->knots[i], range[0]), b = std::min(d->knots[i + 1], range[1]);
    if (!(b > a)) continue;
    for (int j = 0; j < 16; ++j) ts.push_back(a + (b - a) * j / 16.0);
  }
  ts.push_back(range[1]);
  std::vector<std::array<double, 6>> ev(ts.size());
  for (size_t i = 0; i < ts.size(); ++i) {
    if (BCEV_evaluate(d, 1, ts[i], e) != 0) return 1;
    std::copy_n(e, 6, ev[i].begin());
    take(e);
  }
  // The curve lies in its poles' box (weights positive): a coordinate whose
  // samples reach that box already has its extremes, and a constant one has
  // no roots to look for.
  double hull_lo[3] = {1e300, 1e300, 1e300}, hull_hi[3] = {-1e300, -1e300, -1e300};
  bool hull = true;
  for (int i = 0; i < n && hull; ++i) {
    const double* h = d->poles + 4 * i;
    if (!(h[3] > 0.0)) hull = false;
    for (int c = 0; c < 3 && hull; ++c) {
      hull_lo[c] = std::min(hull_lo[c], h[c] / h[3]);
      hull_hi[c] = std::max(hull_hi[c], h[c] / h[3]);
    }
  }
  for (int c = 0; c < 3; ++c)
    for (size_t i = 0; i + 1 < ts.size(); ++i) {
      // Tested at each interval, because a root found earlier may have widened the box to the
      // hull.
      if (hull && lo[c] <= hull_lo[c] && hi[c] >= hull_hi[c]) break;
      // Equal signs mean no extreme is looked for here; a product of zero goes on, since a sample
      // may sit on the extreme itself.
      if (ev[i][3 + c] * ev[i + 1][3 + c] > 0) continue;
      double a = ts[i], b = ts[i + 1], t = 0.5 * (a + b);
      // Halves the interval, keeping the end whose derivative sign matches the one at ts[i]. Signs
      // +2 and -1 start a search, and a middle value of +1 moves a up to t. If the derivative at
      // ts[i] is zero, b closes in on that sample.
      for (int it = 0; it < 40 && b - a > 1e-15 * (1 + std::fabs(t)); ++it) {
        if (BCEV_evaluate(d, 1, t, e) != 0) return 1;
        (e[3 + c] * ev[i][3 + c] > 0 ? a : b) = t;
        t = 0.5 * (a + b);
      }
      if (BCEV_evaluate(d, 0, t, e) != 0) return 1;
      take(e);
    }
  for (int c = 0; c < 3; ++c) {
    box[c] = lo[c];
    box[3 + c] = hi[c];
  }
  return 0;
}

// Lists the range start, each interior knot where only position is sure to be continuous, and the
// range end. That is a multiplicity of at least order - 1: a triple knot in a cubic counts, a
// double one does not. The caller's array needs room for every distinct interior knot plus two.
int find_c0_breaks(const BCURVE_DATA* d, double* breaks) {
  if (!d || !breaks) return 0;
  BcWork w = BcWork::of(*d);
  const double tol = w.knot_tol(), lo = w.lo(), hi = w.hi();
  int count = 0;
  breaks[count++] = lo;
  for (size_t i = 0; i < w.knots.size();) {
    size_t j = i;
    while (j < w.knots.size() && std::fabs(w.knots[j] - w.knots[i]) <= tol) ++j;
    const double v = w.knots[i];
    if (v > lo + tol && v < hi - tol && static_cast<int>(j - i) >= w.order - 1) breaks[count++] = v;
    i = j;
  }
  breaks[count++] = hi;
  return count;
}

int bc_is_g1_at(const BCURVE_DATA* d, double t, double closeness) {
  if (!d) return 0;
  BcWork w = BcWork::of(*d);
  // Below this multiplicity the first derivative is continuous, so no tangents are compared.
  if (w.multiplicity(t) < w.order - 1) return 1;
  double a[3], b[3];
  // A missing side, as at the ends of the range, counts as smooth.
  if (!side_tangent(d, t, -1, a) || !side_tangent(d, t, 1, b)) return 1;
  // Compares 1 - cos of the turn: a right angle gives 1, a turn of one degree about 0.00015.
  return 1.0 - dot(a, b) < closeness ? 1 : 0;
}

// Straightens small kinks at full-multiplicity knots and at the seam, and returns how many it
// changed. Corners at or beyond closeness are left as they are, as are joints already straight to
// 1e-15. The pole at the joint stays put, so the curve still passes through it.
int bc_mk_g1_with_tol(BCURVE_DATA* d, double closeness) {
  if (!d) return 0;
  BcWork w = BcWork::of(*d);
  const int n = w.count(), k = w.order;
  if (n < 3) return 0;
  int repaired = 0;
  // Turns the poles before and after pole j onto the mean of the two legs.
  auto mend = [&](int before, int j, int after) {
    double p[3], q[3], r[3];
    w.point(before, p);
    w.point(j, q);
    w.point(after, r);
    double l1[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]}, l2[3] = {r[0] - q[0], r[1] - q[1], r[2] - q[2]};
    const double n1 = length(l1), n2 = length(l2);
    double u1[3], u2[3];
    if (!unit(l1, 1e-12, u1) || !unit(l2, 1e-12, u2)) return;
    const double gap = 1.0 - dot(u1, u2);
    if (!(gap < closeness) || gap <= 1e-15) return;
    double m[3] = {u1[0] + u2[0], u1[1] + u2[1], u1[2] + u2[2]};
    if (!unit(m, 1e-12, m)) return;
    double* hb = &w.poles[4 * static_cast<size_t>(before)];
    double* ha = &w.poles[4 * static_cast<size_t>(after)];
    for (int c = 0; c < 3; ++c) {
      // Each neighbour keeps its distance to q but moves onto the common direction m, which makes
      // the three poles collinear. Multiplying by the weight restores the homogeneous form.
      hb[c] = (q[c] - n1 * m[c]) * hb[3];
      ha[c] = (q[c] + n2 * m[c]) * ha[3];
    }
    ++repaired;
  };
  const double tol = w.knot_tol();
  for (size_t i = static_cast<size_t>(k); i < static_cast<size_t>(n);) {
    size_t j = i;
    while (j < static_cast<size_t>(n) && std::fabs(w.knots[j] - w.knots[i]) <= tol) ++j;
    // With k - 1 equal knots starting at index i, the curve passes through pole i - 1. In a cubic
    // with knots 0 0 0 0 .5 .5 .5 1 1 1 1, i is 4 and the joint is pole 3, between poles 2 and 4.
    if (static_cast<int>(j - i) == k - 1 && i >= 2) mend(static_cast<int>(i) - 2, static_cast<int>(i) - 1, static_cast<int>(i));
    i = j;
  }
  // The seam of a closed clamped curve.
  double s[3], e[3];
  w.point(0, s);
  w.point(n - 1, e);
  // First and last pole coincide here, so the legs run from pole n - 2 into the seam and out to
  // pole 1.
  if (!d->periodic && distance(s, e) <= 1e-9 * (1 + length(s))) {
    double p1[3], pn[3];
    w.point(1, p1);
    w.point(n - 2, pn);
    double l1[3] = {s[0] - pn[0], s[1] - pn[1], s[2] - pn[2]}, l2[3] = {p1[0] - s[0], p1[1] - s[1], p1[2] - s[2]};
    double u1[3], u2[3];
    if (unit(l1, 1e-12, u1) && unit(l2, 1e-12, u2)) {
      const double gap = 1.0 - dot(u1, u2);
      if (gap < closeness && gap > 1e-15) {
        double m[3] = {u1[0] + u2[0], u1[1] + u2[1], u1[2] + u2[2]};
        if (unit(m, 1e-12, m)) {
          const double n1 = length(l1), n2 = length(l2);
          double* hb = &w.poles[4 * static_cast<size_t>(n - 2)];
          double* ha = &w.poles[4];
          for (int c = 0; c < 3; ++c) {
            hb[c] = (s[c] - n1 * m[c]) * hb[3];
            ha[c] = (s[c] + n2 * m[c]) * ha[3];
          }
          ++repaired;
        }
      }
    }
  }
  if (repaired) w.store(d);
  return repaired;
}

// Refits a closed curve as a periodic one with unit weights, through points sampled from it.
// Status 0 means success, 2 that no fit met the tolerance, and 1 any other refusal. Data already
// periodic is simply copied, and a null status pointer is allowed.
BCURVE_DATA* BSRF_mk_bc_period(const BCURVE_DATA* d, int mode, double tolerance, int* status) {
  (void)mode;
  int dummy;
  if (!status) status = &dummy;
  *status = 1;
  if (!d || d->num_poles < 2) return nullptr;
  if (d->periodic) {
    *status = 0;
    return BCEV_copy(d);
  }
  BcWork w = BcWork::of(*d);
  double s[3], e[3];
  w.point(0, s);
  w.point(w.count() - 1, e);
  if (distance(s, e) > tolerance) return nullptr;
  // At least order 3, so the refitted curve can be smooth in tangent across its knots and the
  // seam.
  const int k = std::max(3, d->order);
  const double a = w.lo(), b = w.hi(), period = b - a;
  if (!(period > 0)) return nullptr;
  // More and more uniform spans until the fit meets the tolerance.
  for (int m = std::clamp(4 * (w.count() - 1), 2 * k, 400); m <= 800; m *= 2) {
    std::vector<double> knots(static_cast<size_t>(m + 2 * k - 1));
    // Uniform knots run past both ends, with knots[k - 1] = a and knots[m + k - 1] = b.
    for (size_t j = 0; j < knots.size(); ++j) knots[j] = a + (static_cast<double>(j) - (k - 1)) * period / m;
    // Sites at the knots for odd degree, between them for even degree.
    const double shift = (k % 2 == 1) ? 0.5 : 0.0;
    std::vector<double> sites(static_cast<size_t>(m)), rows(3 * static_cast<size_t>(m));
    double ev[12];
    for (int i = 0; i < m; ++i) {
      sites[i] = a + (i + shift) * period / m;
      if (BCEV_evaluate(d, 0, sites[i], ev) != 0) return nullptr;
      std::copy_n(ev, 3, &rows[3 * static_cast<size_t>(i)]);
    }
    NUM_collocation_s f;
    if (h0928(m, k, 1, knots.data(), sites.data(), 0, nullptr, &f) != 0) return nullptr;
    std::vector<double> poles(3 * static_cast<size_t>(m));
    const int rc = h0929(&f, 3, rows.data(), poles.data());
    h0928_free(&f);
    if (rc != 0) return nullptr;
    BcWork out;
    out.order = k;
    out.periodic = 1;
    out.flag = d->flag;
    out.knots = knots;
    // The first k - 1 poles repeat at the end to close the curve. For m = 16 and k = 4 that makes
    // 19 poles with 23 knots, poles 16 to 18 equal to 0 to 2.
    for (int i = 0; i < m + k - 1; ++i) {
      const double* p = &poles[3 * static_cast<size_t>(i % m)];
      out.poles.insert(out.poles.end(), {p[0], p[1], p[2], 1.0});
    }
    BCURVE_DATA* r = out.make();
    if (!r) return nullptr;
    // Deviation from the given curve between the sites.
    double worst = 0.0, q[12];
    for (int i = 0; i < 4 * m; ++i) {
      // Checks at 1/32, 9/32, 17/32 and 25/32 of each span. These miss the sites at 0 or 1/2,
      // where the fit agrees by construction and would hide the error.
      const double t = a + (i + 0.125) * period / (4 * m);
      if (BCEV_evaluate(d, 0, t, ev) != 0 || BCEV_evaluate(r, 0, t, q) != 0) {
        ev0952(r);
        return nullptr;
      }
      worst = std::max(worst, distance(ev, q));
    }
    if (worst <= tolerance) {
      *status = 0;
      return r;
    }
    ev0952(r);
  }
  *status = 2;
  return nullptr;
}

}  // extern "C"

// Writes seven values for each end: unit tangent, curvature vector, speed. The output is zeroed
// first and filled only when both ends succeed, so a result of -2 never leaves one end half
// described.
int BSRF_cal_bc_end_cnd(const BCURVE_DATA* data, double conditions[14]) {
  if (!conditions) return -2;
  std::fill(conditions, conditions + 14, 0.0);
  if (!data || data->num_poles < 1 || data->order < 1) return -2;
  const double ends[2] = {data->knots[data->order - 1], data->knots[data->num_poles]};
  double out[14];
  for (int e = 0; e < 2; ++e) {
    double d[9];
    if (BCEV_evaluate(data, 2, ends[e], d) != 0) return -2;
    const double* d1 = d + 3;
    const double* d2 = d + 6;
    const double speed = length(d1);
    // Both divisions below need a speed above zero; the negated form also stops NaN.
    if (!(speed >= 1e-10)) return -2;
    double* c = out + 7 * e;
    for (int k = 0; k < 3; ++k) c[k] = d1[k] / speed;
    const double along = dot(d2, c);
    // Removes the part of the second derivative along the tangent and divides by the squared
    // speed. A circle of radius 2 run by angle has speed 2 and a second derivative of length 2
    // across it, giving 2 / 4 = 0.5, its curvature.
    for (int k = 0; k < 3; ++k) c[3 + k] = (d2[k] - along * c[k]) / (speed * speed);
    c[6] = speed;
  }
  std::copy(out, out + 14, conditions);
  return 0;
}
