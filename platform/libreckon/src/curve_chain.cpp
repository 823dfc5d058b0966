// Curves chained into one B-curve, linear end extensions and piecewise
// cubics.

#include "reckon/curve_chain.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundry/memory.h"
#include "numerics/bcdf.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bridge_makers.h"
#include "reckon/entity.h"

namespace {

namespace M = Vorn::Math;

// A straight B-curve of order 2 from a to b over [t0, t1].
BCURVE_DATA* Segment(const double a[3], const double b[3], double t0, double t1) {
  // Poles are stored four doubles apiece as x, y, z and weight, so two poles take eight; weight 1
  // at both ends keeps the segment polynomial.
  auto* knots = static_cast<double*>(SM_alloc(4 * sizeof(double)));
  auto* poles = static_cast<double*>(SM_alloc(8 * sizeof(double)));
  knots[0] = knots[1] = t0;
  knots[2] = knots[3] = t1;
  for (int c = 0; c < 3; ++c) poles[c] = a[c], poles[4 + c] = b[c];
  poles[3] = poles[7] = 1.0;
  BCURVE_DATA* s = BCEV_from_nurb(2, 2, knots, poles);
  // The arrays still belong to this function when no curve was made, so they are freed here.
  if (!s) SM_free(knots), SM_free(poles);
  return s;
}

// The valid range leaves out the outer knots: with order 4 and 7 poles there are 11 knots, and the
// curve runs from knots[3] to knots[7].
double RangeStart(const BCURVE_DATA* d) { return d->knots[d->order - 1]; }
double RangeEnd(const BCURVE_DATA* d) { return d->knots[d->num_poles]; }

// A cubic through samples of the piece within the tolerance; null when 257
// samples do not reach it.
BCURVE_DATA* CubicOf(const BCURVE_DATA* piece, double tolerance) {
  const double t0 = RangeStart(piece), t1 = RangeEnd(piece);
  // The count goes 9, 17, 33, 65, 129, 257: each round halves the spacing, so the earlier samples
  // are all kept.
  for (int n = 9; n <= 257; n = 2 * n - 1) {
    std::vector<double> points(3 * static_cast<size_t>(n)), params(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      params[static_cast<size_t>(i)] = t0 + (t1 - t0) * i / (n - 1);
      if (BCEV_evaluate(piece, 0, params[static_cast<size_t>(i)], &points[3 * static_cast<size_t>(i)]) != 0)
        return nullptr;
    }
    BCDF_s* df = BCDF_create_df_from_pts(points.data(), n, 3, 4, params.data());
    BCURVE_DATA* cubic = df ? BCEV_create_exact(df) : nullptr;
    BCDF_free_structure(df);
    if (!cubic) return nullptr;
    double worst = 0.0;
    // The error is measured halfway between neighbouring samples, where the fit is not tied to the
    // piece.
    for (int i = 0; i + 1 < n; ++i) {
      const double t = 0.5 * (params[static_cast<size_t>(i)] + params[static_cast<size_t>(i + 1)]);
      double p[3], q[3];
      if (BCEV_evaluate(piece, 0, t, p) != 0 || BCEV_evaluate(cubic, 0, t, q) != 0) worst = 1e300;
      worst = std::max(worst, M::distance(p, q));
    }
    if (worst <= tolerance) return cubic;
    // A cubic that misses the tolerance is freed before the next, denser try; the one returned
    // belongs to the caller.
    ev0952(cubic);
  }
  return nullptr;
}

// A plain struct without a destructor: copying it copies the pointer, so each data pointer must
// sit in just one list when the lists are freed. start and end follow the direction of data.
struct Piece {
  BCURVE_DATA* data;
  double start[3], end[3];
};

}  // namespace

extern "C" {

// Orders and turns the curves greedily: the chain starts at the curve end nearest to the reference
// and grows at its tail or head until no curve is left. A curve that fits neither end gives
// BSRF_CHAIN_gap, and so does a failed join.
int BSRF_ck_all_cv_joinable(int count, const OZ_CURVE_struct_s* const* curves, const double reference[3],
                            double tolerance, int limit, OZ_CURVE_struct_s** joined) {
  *joined = nullptr;
  if (count < 1 || !curves || !reference) return BSRF_CHAIN_bad_input;
  if (count > limit) return BSRF_CHAIN_too_many;
  std::vector<Piece> left;
  auto free_all = [&](std::vector<Piece>& v) {
    for (Piece& p : v) ev0952(p.data);
    v.clear();
  };
  for (int i = 0; i < count; ++i) {
    int error = 0;
    BCURVE_DATA* d = curves[i] ? em0960(curves[i], 1, &error) : nullptr;
    Piece p{d, {}, {}};
    if (!d || BCEV_evaluate(d, 0, RangeStart(d), p.start) != 0 || BCEV_evaluate(d, 0, RangeEnd(d), p.end) != 0) {
      // This piece is not in the list yet, so free_all would miss it.
      ev0952(d);
      free_all(left);
      return BSRF_CHAIN_bad_input;
    }
    left.push_back(p);
  }
  // On success the data is swapped for its reversed form and the end points change places. On
  // failure p keeps its old pointer and points, and the caller still has to free it.
  auto reverse = [](Piece& p) {
    int error = 0;
    OZ_CURVE_struct_s* r = ev09p1(p.data);
    BCURVE_DATA* back = r ? em0960(r, -1, &error) : nullptr;
    if (r) ev0951(r);
    if (!back) return false;
    ev0952(p.data);
    p.data = back;
    double t[3];
    M::copy(p.start, t);
    M::copy(p.end, p.start);
    M::copy(t, p.end);
    return true;
  };
  // The first piece: the end nearest to the reference point starts the chain.
  size_t first = 0;
  bool flip = false;
  double best = 1e300;
  for (size_t i = 0; i < left.size(); ++i) {
    const double ds = M::distance(left[i].start, reference), de = M::distance(left[i].end, reference);
    // The strict comparisons let the earlier curve win a tie, and its start win over its end. With
    // ds = 5 and de = 2 on the first curve, best ends at 2 and the curve is flipped.
    if (ds < best) best = ds, first = i, flip = false;
    if (de < best) best = de, first = i, flip = true;
  }
  std::vector<Piece> chain{left[first]};
  // Ownership has moved to the chain; leaving the entry here would free its data twice.
  left.erase(left.begin() + static_cast<long>(first));
  if (flip && !reverse(chain.front())) {
    free_all(chain), free_all(left);
    return BSRF_CHAIN_bad_input;
  }
  while (!left.empty()) {
    bool found = false;
    for (size_t i = 0; i < left.size() && !found; ++i) {
      // Work on a copy, since reversal replaces the data pointer and the entry in left is erased
      // below.
      Piece p = left[i];
      const double* head = chain.front().start;
      const double* tail = chain.back().end;
      bool ok = true;
      // The tail is tried before the head, so a piece that would close the loop is appended. With
      // the tail at x = 1, a piece running from x = 2 to x = 1 is reversed and then appended.
      if (M::distance(p.start, tail) <= tolerance) {
        chain.push_back(p);
      } else if (M::distance(p.end, tail) <= tolerance) {
        ok = reverse(p);
        // The piece is added even when the reversal failed, so that free_all(chain) below releases
        // it.
        chain.push_back(p);
      } else if (M::distance(p.end, head) <= tolerance) {
        chain.insert(chain.begin(), p);
      } else if (M::distance(p.start, head) <= tolerance) {
        ok = reverse(p);
        chain.insert(chain.begin(), p);
      } else {
        continue;
      }
      // Erase before looking at ok: the piece is already in the chain and must not be in both
      // lists when they are freed.
      left.erase(left.begin() + static_cast<long>(i));
      found = true;
      if (!ok) {
        free_all(chain), free_all(left);
        return BSRF_CHAIN_bad_input;
      }
    }
    if (!found) {
      free_all(chain), free_all(left);
      return BSRF_CHAIN_gap;
    }
  }
  std::vector<BCURVE_DATA*> pieces;
  for (const Piece& p : chain) pieces.push_back(p.data);
  BCURVE_DATA* one = bc_jnt_bcs(static_cast<int>(pieces.size()), pieces.data(), 0, 0, tolerance);
  free_all(chain);
  if (!one) return BSRF_CHAIN_gap;
  *joined = ev09p1(one);
  return 0;
}

// Lengths are distances in space, not parameters; a zero length leaves that end alone. status
// stays 1 on every path that returns null.
BCURVE_DATA* bc_by_linear_extension(const BCURVE_DATA* data, double start_length, double end_length,
                                    const double tolerances[2], int flag, int* status) {
  (void)flag;
  *status = 1;
  // Written as a negated >= so that a NaN length is refused along with negative ones.
  if (!data || !(start_length >= 0.0) || !(end_length >= 0.0)) return nullptr;
  const double t0 = RangeStart(data), t1 = RangeEnd(data);
  double s[6], e[6];
  if (BCEV_evaluate(data, 1, t0, s) != 0 || BCEV_evaluate(data, 1, t1, e) != 0) return nullptr;
  const double vs = M::length(s + 3), ve = M::length(e + 3);
  // A vanishing derivative gives no direction, but it matters only at an end that is to be
  // extended.
  if ((start_length > 0.0 && !(vs > 1e-12)) || (end_length > 0.0 && !(ve > 1e-12))) return nullptr;
  std::vector<BCURVE_DATA*> pieces;
  BCURVE_DATA* copy = BCEV_copy(data);
  if (start_length > 0.0) {
    double a[3];
    M::add_scaled(s, -start_length / vs, s + 3, a);
    // Dividing by the speed keeps the first derivative equal across the joint: at speed 2 a length
    // of 1 takes 0.5 of parameter, ending at t0.
    pieces.push_back(Segment(a, s, t0 - start_length / vs, t0));
  }
  pieces.push_back(copy);
  if (end_length > 0.0) {
    double b[3];
    M::add_scaled(e, end_length / ve, e + 3, b);
    pieces.push_back(Segment(e, b, t1, t1 + end_length / ve));
  }
  BCURVE_DATA* out = nullptr;
  if (std::none_of(pieces.begin(), pieces.end(), [](BCURVE_DATA* p) { return p == nullptr; }))
    out = pieces.size() == 1 ? BCEV_copy(copy)
                             : bc_jnt_bcs(static_cast<int>(pieces.size()), pieces.data(), 1, 0,
                                          std::max(tolerances ? tolerances[0] : 0.0, 1e-9));
  // The copy of data is among the pieces, so this frees it too; the input itself is untouched.
  for (BCURVE_DATA* p : pieces) ev0952(p);
  if (out) *status = 0;
  return out;
}

// Splits at the C0 breaks, makes each piece cubic and joins them again. A missing or non-positive
// tolerance becomes 1e-6.
BCURVE_DATA* BSRF_bc_2_p_cub(const BCURVE_DATA* data, const double tolerances[2]) {
  if (!data) return nullptr;
  const double tolerance = tolerances && tolerances[0] > 0.0 ? tolerances[0] : 1e-6;
  std::vector<double> breaks(static_cast<size_t>(data->num_poles + data->order));
  const int n = find_c0_breaks(data, breaks.data());
  if (n < 2) return nullptr;
  std::vector<BCURVE_DATA*> pieces;
  bool ok = true;
  for (int i = 0; i + 1 < n && ok; ++i) {
    BCURVE_DATA* piece = em0941(data, breaks[static_cast<size_t>(i)], breaks[static_cast<size_t>(i + 1)]);
    BCURVE_DATA* cubic = nullptr;
    // A polynomial piece of order 4 or less needs no sampling, only its order brought to 4;
    // rational or higher-order pieces are fitted.
    if (piece && piece->polynomial && piece->order <= 4) {
      if (em0950(piece, 4, &cubic) != 0) cubic = nullptr;
    } else if (piece) {
      cubic = CubicOf(piece, tolerance);
    }
    ev0952(piece);
    ok = cubic != nullptr;
    if (cubic) pieces.push_back(cubic);
  }
  BCURVE_DATA* out = nullptr;
  if (ok) out = pieces.size() == 1 ? BCEV_copy(pieces[0])
                                   : bc_jnt_bcs(static_cast<int>(pieces.size()), pieces.data(), 1, 0, tolerance);
  for (BCURVE_DATA* p : pieces) ev0952(p);
  return out;
}

OZ_CURVE_struct_s* BSRF_crv_2_p_cub(const OZ_CURVE_struct_s* curve, const double tolerances[2]) {
  int error = 0;
  BCURVE_DATA* data = curve ? em0960(curve, 1, &error) : nullptr;
  if (!data) return nullptr;
  BCURVE_DATA* cubic = BSRF_bc_2_p_cub(data, tolerances);
  ev0952(data);
  return cubic ? ev09p1(cubic) : nullptr;
}

// Keeps the given order and only turns curves, each to suit the one before it.
OZ_CURVE_struct_s* bc_jnt_crv(const OZ_CURVE_struct_s* const* curves, int count, double tolerance) {
  if (count < 1 || !curves) return nullptr;
  std::vector<BCURVE_DATA*> pieces;
  auto free_pieces = [&] {
    for (BCURVE_DATA* p : pieces) ev0952(p);
  };
  auto end_point = [](const BCURVE_DATA* d, bool start) {
    const double t = start ? d->knots[d->order - 1] : d->knots[d->num_poles];
    double out[3] = {0.0, 0.0, 0.0};
    OZ_CURVE_struct_s* shell = ev09p1(BCEV_copy(d));
    if (shell) evcrve(shell, 0, t, out);
    evcrvf(shell);
    return M::Point3{out[0], out[1], out[2]};
  };
  for (int i = 0; i < count; ++i) {
    int error = 0;
    BCURVE_DATA* d = curves[i] ? em0960(curves[i], 1, &error) : nullptr;
    if (!d) {
      free_pieces();
      return nullptr;
    }
    if (!pieces.empty()) {
      const M::Point3 last = end_point(pieces.back(), false);
      // A curve is turned only if its end meets the last point and its start does not; if neither
      // meets, it stays as it is and the join decides.
      if (M::distance(end_point(d, true), last) > tolerance && M::distance(end_point(d, false), last) <= tolerance)
        bc_rev_dir(d);
    } else if (count > 1) {
      // The first piece is turned when its start, not its end, meets the second.
      BCURVE_DATA* next = curves[1] ? em0960(curves[1], 1, &error) : nullptr;
      if (next) {
        const M::Point3 s = end_point(d, true), e = end_point(d, false);
        const double ds = std::min(M::distance(s, end_point(next, true)), M::distance(s, end_point(next, false)));
        const double de = std::min(M::distance(e, end_point(next, true)), M::distance(e, end_point(next, false)));
        // If the first runs from x = 1 to 0 and the second from 1 to 2, ds is 0 and de is 1, so
        // the first is turned.
        if (ds <= tolerance && de > tolerance) bc_rev_dir(d);
        ev0952(next);
      }
    }
    pieces.push_back(d);
  }
  BCURVE_DATA* joined = nullptr;
  if (count == 1) {
    joined = pieces[0];
    // The only piece is now the result, so it is taken off the list that free_pieces releases.
    pieces.clear();
  } else {
    int join_status = 1;
    joined = BSRF_join_bcs(count, pieces.data(), tolerance, 0.0, &join_status);
    // A nonzero status discards the result even if a curve came back.
    if (join_status != 0) {
      ev0952(joined);
      joined = nullptr;
    }
  }
  free_pieces();
  if (!joined) return nullptr;
  return ev09p1(joined);
}

}  // extern "C"
