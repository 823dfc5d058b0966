// Covers of a smooth stretch of a planar sample: a circle through its
// points, and convex bi-arcs over slot ranges and over the pieces of gulfs.

#include <algorithm>
#include <cmath>
#include <vector>

#include "arc_spline_analysis.h"
#include "arc_spline_gulf_pieces.h"
#include "arc_spline_part_fits.h"
#include "arc_spline_trim_domain.h"
#include "arcspline/arc_spline_internal.h"
#include "common/optcrv_internal.h"
#include "foundry/memory.h"
#include "numerics/arcseg.h"
#include "numerics/lsfit.h"
#include "numerics/vec.h"
#include "reckon/curve.h"

using namespace arcspl;

namespace {

// Builds chains of 2D segments that cover slots of a sample. The circle entry makes a single
// segment and reports by flag when its radius is below the minimum. The two bi-arc entries first
// cut their range into slot intervals, by curvature stairs or by gulf pieces, then fit each
// interval, halving it where the fit strays, and merge the results in slot order. Global
// parameters are computed last, on the complete chain. Seg and Chain2d holders own the
// intermediate results until release hands them on.
constexpr const char* kTrimUnit = "arc_spline_curve_approx_with_circles";

#define TRIM_INTERNAL(text) ERROR_internal(kTrimUnit, __LINE__, "%s", text)

const double* trim_point(const curvsamp_s* s, int i) { return optcrv::xyz(s->points[i]); }

// Unit xy tangent of a slot ((1, 0) when it has no extent).
void trim_tangent(const curvsamp_s* s, int i, double t[2]) {
  if (VEC2_unitize(optcrv::xyz(s->d1[i]), 1e-10, nullptr, t) != 0) t[0] = 1, t[1] = 0;
}

// The tangent comes from the derivative at slot a, not from the chord between the two points. The
// caller owns the returned segment.
ARC_SPLINE_1_seg_2d_s* trim_straight(const curvsamp_s* s, int a, int b) {
  double t[2];
  trim_tangent(s, a, t);
  Seg seg;
  ARC_SPLINE_allo_1_seg_2d(seg.out());
  ARC_SPLINE_cre_strt_seg_2d(trim_point(s, a), trim_point(s, b), t, seg.get());
  return seg.release();
}

// The arc from a through m to b; false for collinear points.
bool trim_circle_thru_3_points(const double* a, const double* m, const double* b, Seg* out) {
  // Working relative to a leaves two linear equations for the centre. For a = (0,0), m = (1,1), b
  // = (2,0): d = -4, a2 = 2, b2 = 4, so the centre is (1,0), the orientation is -1 and the tangent
  // at a is (0,1), a clockwise arc going up first.
  const double ax = m[0] - a[0], ay = m[1] - a[1], bx = b[0] - a[0], by = b[1] - a[1];
  const double d = 2 * (ax * by - ay * bx);
  const double scale = std::max(ax * ax + ay * ay, bx * bx + by * by);
  // The limit grows with the squared size of the triangle, so the test does not depend on units.
  // Coincident points also give d = 0 and end here, before the division.
  if (std::fabs(d) <= 1e-12 * scale) return false;
  const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by;
  const double cx = (by * a2 - ay * b2) / d, cy = (ax * b2 - bx * a2) / d;  // centre less a
  const int orientation = d > 0 ? 1 : -1;
  // Tangent at a: the radius from the centre turned towards the motion.
  double t[2] = {orientation * cy, -orientation * cx};
  if (VEC2_unitize(t, 1e-12, nullptr, t) != 0) return false;
  Seg seg;
  ARC_SPLINE_allo_1_seg_2d(seg.out());
  double radius = 0.0;
  if (chord_end_arc(a, t, b, orientation, &radius, seg.get()) != 0) return false;
  out->reset(seg.release());
  return true;
}

// The bi-arc fit of slots a to b; an internal error without a chain.
ARC_SPLINE_seg_chain_2d_s* trim_bi_arc_once(curvsamp_s* s, int a, int b, const double* tols, const double* shape) {
  double t0[2], t1[2];
  trim_tangent(s, a, t0);
  trim_tangent(s, b, t1);
  Chain2d c;
  int convex = -1, flag = 0;
  ARC_SPLINE_fit_convex_bi_arc_to_curve_part_2d(s, trim_point(s, a), t0, s->parms[a], trim_point(s, b), t1,
                                                s->parms[b], tols, shape, c.out(), &convex, &flag);
  if (flag || !c.get()) TRIM_INTERNAL("There was no convex bi_arc fit as expected.");
  return c.release();
}

// Appends the piece's chain to the chain so far.
void trim_append(Chain2d* chain, ARC_SPLINE_seg_chain_2d_s* piece) {
  // The piece belongs to this function from here on, so callers pass a released chain and do not
  // free it.
  Chain2d p(piece);
  if (!chain->get()) {
    chain->reset(p.release());
    return;
  }
  ARC_SPLINE_seg_chain_2d_s* a = chain->release();
  ARC_SPLINE_seg_chain_2d_s* b = p.release();
  ARC_SPLINE_seg_chain_2d_s* merged = nullptr;
  int st = 0;
  ARC_SPLINE_merge_seg_chain_2d(&a, &b, 0, &merged, &st);
  if (st) {
    // No holder owns these chains at this point, so they are freed by hand before raising. The
    // caller's holder stays empty after a failure.
    ARC_SPLINE_free_seg_chain_2d(&a);
    ARC_SPLINE_free_seg_chain_2d(&b);
    ARC_SPLINE_free_seg_chain_2d(&merged);
    TRIM_INTERNAL("The call to ARC_SPLINE_merge_seg_chain_2d failed.");
  }
  chain->reset(merged);
}

// Largest distance from the piece's slots, and from its curve halfway
// between them, to the chain.
double trim_piece_deviation(const curvsamp_s* s, int a, int b, const ARC_SPLINE_seg_chain_2d_s* c) {
  double worst = 0.0;
  auto at = [&](const double p[2]) {
    double foot[2], g = 0, lp = 0;
    int seg = 0, where = 0, st = 0;
    worst = std::max(worst, ARC_SPLINE_ask_dist_pt_to_seg_chain_2d(c, p, nullptr, foot, &seg, &g, &lp, &where, &st));
  };
  OZ_CURVE_struct_s* curve = s->geom ? s->geom->curve : nullptr;
  for (int i = a; i <= b; ++i) {
    at(trim_point(s, i));
    // A chain can meet the slots and still bulge between them, hence the extra points at the
    // middle parameters. Without a curve only the slots are measured.
    if (curve && i < b) {
      double p[3];
      evcrve(curve, 0, (s->parms[i] + s->parms[i + 1]) / 2, p);
      at(p);
    }
  }
  return worst;
}

// The convex bi-arc fit over [a, b]; a fit that strays farther than the fit
// tolerance from its stretch is replaced by the fits of its two halves.
ARC_SPLINE_seg_chain_2d_s* trim_bi_arc(curvsamp_s* s, int a, int b, const double* tols, const double* shape) {
  Chain2d c(trim_bi_arc_once(s, a, b, tols, shape));
  // A single slot step cannot be halved, so its fit is returned whatever its deviation. From two
  // steps on, both halves keep at least one: slots 4 to 7 split into 4 to 5 and 5 to 7.
  if (b - a < 2 || trim_piece_deviation(s, a, b, c.get()) <= shape[3]) return c.release();
  // Halves that cannot be fitted leave the whole fit (the failure is reported).
  const int m = (a + b) / 2;
  // Each half goes through its own deviation test and may be halved again. Once both succeed they
  // replace the whole fit without a further comparison. If one fails, c still holds the whole fit
  // and the partly built halves are dropped.
  Chain2d halves;
  if (OPTCRV_CATCH({
        halves.reset(trim_bi_arc(s, a, m, tols, shape));
        trim_append(&halves, trim_bi_arc(s, m, b, tols, shape));
      }))
    return c.release();
  return halves.release();
}

void trim_global_parms(ARC_SPLINE_seg_chain_2d_s* chain) {
  int st = 0;
  ARC_SPLINE_cre_global_parms_of_seg_chain_2d(chain, &st);
  if (st) TRIM_INTERNAL("The call to ARC_SPLINE_cre_global_parms_of_seg_chain_2d failed.");
}

// The stair slots of the curvature over the range, at least its two ends.
std::vector<int> trim_stairs(curvsamp_s* s, int a, int b, double min_radius, double radius_tol) {
  const int range[2] = {a, b};
  int count = 0;
  int* stairs = nullptr;
  ARC_SPLINE_fit_staircase_to_curvature(s, range, min_radius, radius_tol, &count, &stairs);
  // Copying into a vector lets the allocated array be freed at once, so callers have nothing to
  // release.
  std::vector<int> out(stairs, stairs + count);
  SM_free(stairs);
  return out;
}

}  // namespace

extern "C" {

void ARC_SPLINE_fit_circle_to_trim_domain_2d(curvsamp_s* sample, const int range[2], const double* tols,
                                             double min_radius, int* fit_flag, ARC_SPLINE_seg_chain_2d_s** chain,
                                             double deviations[3], int* status) {
  *fit_flag = 0;
  *chain = nullptr;
  *status = -1;
  // These stay zero for two or three points, because only the least-squares branch passes them on
  // to be filled.
  deviations[0] = deviations[1] = deviations[2] = 0.0;
  const int a = range[0], b = range[1], n = b - a + 1;
  if (n < 2) TRIM_INTERNAL("The trimmed part has less than two points.");
  if (!sample) TRIM_INTERNAL("The discrete curve is missing.");
  if (!sample->d1) TRIM_INTERNAL("The discrete curve contains no derivatives as expected.");
  if (a < sample->first || b > sample->last) TRIM_INTERNAL("The trimmed part has less than two points.");
  (void)tols;
  Seg seg;
  if (n == 2) {
    seg.reset(trim_straight(sample, a, a + 1));
  } else if (n == 3) {
    // Three points determine their circle exactly; collinear ones fall back to a straight from the
    // first to the last.
    if (!trim_circle_thru_3_points(trim_point(sample, a), trim_point(sample, a + 1), trim_point(sample, b), &seg))
      seg.reset(trim_straight(sample, a, b));
  } else {
    std::vector<double> pts;
    pts.reserve(static_cast<size_t>(3 * n));
    for (int i = a; i <= b; ++i)
      for (int k = 0; k < 3; ++k) pts.push_back(trim_point(sample, i)[k]);
    double centre[3] = {0, 0, 0}, radius = 0.0;
    // Starts as failed, so the circle is used only after the fit has reported 0.
    int st = 1;
    LSFIT_circle_to_points_3d(pts.data(), n, centre, &radius, &st, deviations);
    bool made = false;
    if (st == 0) {
      // The first, a middle and the last point put onto the circle.
      double q[3][3];
      // The extra 1 still keeps the middle slot strictly between the ends, since this branch has
      // at least four points: slots 0 to 3 give 2.
      const int slots[3] = {a, (a + b) / 2 + 1, b};
      for (int k = 0; k < 3; ++k) {
        double u[3];
        optcrv::sub(trim_point(sample, slots[k]), centre, u);
        const double l = std::sqrt(optcrv::dot(u, u));
        // Moves the point radially: with centre (0,0) and radius 5, (6,8) has l = 10 and becomes
        // (3,4). A point at the centre has no direction and stays there, which avoids dividing by
        // zero. The arc's ends thus lie on the fitted circle and can differ from the sample's end
        // points.
        for (int j = 0; j < 3; ++j) q[k][j] = l > 0 ? centre[j] + radius * u[j] / l : centre[j];
      }
      made = trim_circle_thru_3_points(q[0], q[1], q[2], &seg);
    }
    if (!made) seg.reset(trim_straight(sample, a, b));
  }
  // Too small a radius is a regular outcome, not an error: the status is 0 but the chain stays
  // null, so callers must read the flag before using the chain.
  if (ARC_SPLINE_ask_radius_of_1_seg_2d(seg.get()) < min_radius) {
    *fit_flag = 1;
    *status = 0;
    return;
  }
  Chain2d c;
  ARC_SPLINE_allo_seg_chain_2d(1, c.out());
  ARC_SPLINE_1_seg_2d_s* p = seg.release();
  int ist = 0;
  ARC_SPLINE_insert_in_seg_chain_2d(c.get(), &p, 2, &ist);
  // Freed before the status is tested, so a failed insertion does not leave the segment behind.
  ARC_SPLINE_free_1_seg_2d(&p);
  if (ist) TRIM_INTERNAL("The called function ARC_SPLINE_insert_in_seg_chain_2d failed.");
  *status = 0;
  *chain = c.release();
}

void ARC_SPLINE_fit_convex_bi_arcs_to_range_2d(curvsamp_s* sample, const int range[2], const double* tols,
                                               const double* shape, ARC_SPLINE_seg_chain_2d_s** chain) {
  *chain = nullptr;
  const std::vector<int> stairs = trim_stairs(sample, range[0], range[1], shape[0], tols[0]);
  Chain2d c;
  // Neighbouring intervals share their common stair slot, so the fits join up: stairs 2, 5, 9 give
  // 2 to 5 and 5 to 9. With no inner stair the whole range is fitted in one go.
  if (stairs.size() > 2) {
    for (size_t k = 1; k < stairs.size(); ++k) trim_append(&c, trim_bi_arc(sample, stairs[k - 1], stairs[k], tols, shape));
  } else {
    c.reset(trim_bi_arc(sample, range[0], range[1], tols, shape));
  }
  trim_global_parms(c.get());
  *chain = c.release();
}

void ARC_SPLINE_fit_convex_bi_arcs_to_gulf_2d(OZ_CURVE_struct_s* curve, curvsamp_s* sample, int n_gulfs,
                                              const int* gulfs, int i, const double* tols, const double* shape,
                                              ARC_SPLINE_seg_chain_2d_s** chain) {
  *chain = nullptr;
  if (!gulfs || i < 0 || i >= n_gulfs) TRIM_INTERNAL("The i_gulf is not from the input discrete curve.");
  // A gulf's two slots are accepted in either order.
  const int g0 = std::min(gulfs[2 * i], gulfs[2 * i + 1]), g1 = std::max(gulfs[2 * i], gulfs[2 * i + 1]);
  // Upper limit for the number of entries, one for each slot of the gulf: slots 4 to 9 allow 6.
  const size_t reserved = static_cast<size_t>(g1 - g0 + 1);
  struct Entry {
    int start, end, type;
  };
  std::vector<Entry> entries;
  {
    int no_piece = 0, count = 0;
    int* pieces = nullptr;
    ARC_SPLINE_split_gulf_into_convex_pieces(curve, sample, n_gulfs, gulfs, i, tols, shape, &no_piece, &count,
                                             &pieces);
    // Copied and freed before the loop, which can raise on a bad type or count.
    std::vector<int> list(pieces, pieces + 3 * count);
    SM_free(pieces);
    for (int k = 0; k < count; ++k) {
      const int a = list[3 * k], b = list[3 * k + 1], type = list[3 * k + 2];
      if (type == 0) {
        // Type 0 pieces are cut further at their curvature stairs, while type 1 pieces stay whole.
        const std::vector<int> stairs = trim_stairs(sample, a, b, shape[0], tols[0]);
        for (size_t j = 1; j < stairs.size(); ++j) entries.push_back({stairs[j - 1], stairs[j], 0});
      } else if (type == 1) {
        entries.push_back({a, b, 1});
      } else if (type == 2) {
        // A type 2 piece discards all entries collected so far and ends the loop, leaving one
        // entry for the whole gulf.
        entries.assign(1, Entry{g0, g1, 2});
        break;
      } else {
        TRIM_INTERNAL("Unrecognizable value of gulf piece type.");
      }
      if (entries.size() > reserved) TRIM_INTERNAL("Unexpectedly large component counter value.");
    }
  }
  Chain2d c;
  if (entries.size() > 1) {
    for (const Entry& e : entries) trim_append(&c, trim_bi_arc(sample, e.start, e.end, tols, shape));
  } else {
    // With one entry or none, the fit runs over the full gulf g0 to g1, not over the entry's own
    // slots.
    c.reset(trim_bi_arc(sample, g0, g1, tols, shape));
  }
  trim_global_parms(c.get());
  *chain = c.release();
}

}  // extern "C"
