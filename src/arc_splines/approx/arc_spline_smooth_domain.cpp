// One smooth stretch (trim domain) of a planar sample approximated by a
// tangent-continuous chain: a direct fit between its end data, else the
// stretch resampled and covered by convex bi-arcs between and over its gulfs.

#include <algorithm>
#include <vector>

#include "arc_splines/arc_spline_analysis.h"
#include "arc_splines/arc_spline_hermite.h"
#include "arc_splines/arc_spline_part_fits.h"
#include "arc_splines/arc_spline_shape_data.h"
#include "arc_splines/arc_spline_trim_domain.h"
#include "arc_splines/arc_spline_internal.h"
#include "curve_samples/common/optcrv_internal.h"
#include "docutil/shortest_path_curves.h"
#include "foundry/memory.h"
#include "numerics/vec.h"
#include "curve_samples/optcrv_hull.h"
#include "curve_samples/optcrv_sample.h"
#include "reckon/entity.h"
#include "foundry/holders.h"

using namespace arcspl;

namespace {

constexpr const char* kSmoothUnit = "arc_spline_curve_approx_with_circles";

#define SMOOTH_RAISE(text) ERROR_raise(kSmoothUnit, __LINE__, OPTCRV_ERR, "%s", text)
#define SMOOTH_INTERNAL(text) ERROR_internal(kSmoothUnit, __LINE__, "%s", text)

// Unit xy tangent of a slot ((1, 0) when it has no extent).
void smooth_tangent(const curvsamp_s* s, int i, double t[2]) {
  if (VEC2_unitize(Vorn::Math::xyz(s->d1[i]), 1e-10, nullptr, t) != 0) t[0] = 1, t[1] = 0;
}

// Frees a sample and its record.
struct SmoothSample {
  curvsamp_s* s = nullptr;
  ~SmoothSample() { OPTCRV_curvsamp_free(s, 0); }
};

// Appends a piece's chain to the chain so far.
void smooth_append(Chain2d* chain, ARC_SPLINE_seg_chain_2d_s* piece, bool internal) {
  Chain2d p(piece);
  if (!p.get()) {
    if (internal) SMOOTH_INTERNAL("There was no convex bi_arc fit as expected.");
    SMOOTH_RAISE("There was no convex bi_arc fit as expected.");
  }
  if (!chain->get()) {
    chain->reset(p.release());
    return;
  }
  ARC_SPLINE_seg_chain_2d_s* merged = nullptr;
  int st = 0;
  ARC_SPLINE_merge_seg_chain_2d(chain->slot(), p.slot(), 0, &merged, &st);
  if (st) {
    ARC_SPLINE_free_seg_chain_2d(&merged);
    SMOOTH_RAISE("The call to ARC_SPLINE_merge_seg_chain_2d failed.");
  }
  chain->reset(merged);
}

ARC_SPLINE_seg_chain_2d_s* smooth_range_cover(curvsamp_s* s, int a, int b, const double* tols, const double* shape) {
  const int range[2] = {a, b};
  ARC_SPLINE_seg_chain_2d_s* c = nullptr;
  ARC_SPLINE_fit_convex_bi_arcs_to_range_2d(s, range, tols, shape, &c);
  return c;
}

// The fit between the end data of [a, b]; null when no fit is made.
ARC_SPLINE_seg_chain_2d_s* smooth_direct_fit(curvsamp_s* s, int a, int b, const double* tols, const double* shape,
                                             int* fit_flag) {
  double p0[2] = {s->points[a].x, s->points[a].y}, p1[2] = {s->points[b].x, s->points[b].y}, t0[2], t1[2];
  smooth_tangent(s, a, t0);
  smooth_tangent(s, b, t1);
  int convex = 0, s0 = 0, s1 = 0, arcs = 0, feasible = 0, failure = 0;
  double uv[2], r0[2], r1[2];
  char side = 0;
  ARC_SPLINE_analysis_for_tri_arc_2d(p0, t0, p1, t1, tols, shape, &convex, uv, &side, r0, r1, &s0, &s1, &arcs,
                                     fit_flag, &feasible, &failure);
  if (failure) SMOOTH_RAISE("The call to ARC_SPLINE_analysis_for_convex_tri_arc_2d failed.");
  const double u0 = s->parms[a], u1 = s->parms[b];
  Chain2d c;
  int flag = 0, kind = 0, created = 0;
  auto bi_arc = [&] {
    ARC_SPLINE_fit_convex_bi_arc_to_curve_part_2d(s, p0, t0, u0, p1, t1, u1, tols, shape, c.slot(), &kind, &flag);
    if (flag) *fit_flag = flag;
  };
  if (s0 * s1 >= 1 && feasible >= 1 && *fit_flag == 0 && !EVM_hide_logical_req(false)) {
    bi_arc();
  } else {
    ARC_SPLINE_fit_tri_arc_to_curve_part_2d(s, p0, t0, u0, p1, t1, u1, tols, shape, c.slot(), &kind, &created, &flag);
    if (flag) *fit_flag = flag;
    if (!c.get() && !EVM_hide_logical_req(false)) bi_arc();
  }
  if (flag) c.reset();  // a rejected fit gives no chain
  return c.release();
}

// Steps after the direct fit: the stretch resampled on its own curve, then
// covered between and over the gulfs that open to the right.
ARC_SPLINE_seg_chain_2d_s* smooth_gulf_cover(OZ_CURVE_struct_s* curve, curvsamp_s* sample, int a, int b,
                                             const double* tols, const double* shape) {
  const double limits[2] = {sample->parms[a], sample->parms[b]};
  OZ_CURVE_struct_s* record = crvtrm_edit_curve(curve, limits);
  if (!record) SMOOTH_RAISE("The call to ARC_SPLINE_ask_discrete_shape_data_2d failed.");
  int status = 0;
  SmoothSample fresh;
  fresh.s = ARC_SPLINE_ask_discrete_shape_data_2d(0, &record, shape[3], shape[0], shape[1], tols, &status);
  optcrv::Curve trimmed(record);
  if (status > 0 || !fresh.s) SMOOTH_RAISE("The call to ARC_SPLINE_ask_discrete_shape_data_2d failed.");
  // The sample refers to the record; the record stays with this function.
  curvsamp_s* s = fresh.s;

  int n_hull = 0, n_gulfs = 0;
  std::vector<int> all;
  {
    Vorn::PoolArray<int> hull, gulfs;
    OPTCRV_curvsamp_convex_hull_and_gulfs_xy(s, tols[4], 1, &n_hull, hull.out(), &n_gulfs, gulfs.out());
    all.assign(gulfs.get(), gulfs.get() + 2 * n_gulfs);
  }
  // The hull lists the gulfs of its two sides in opposite directions; the
  // cover walks the sample from its first slot, so the kept gulfs go in
  // slot order.
  std::vector<int> kept;
  const double side_tols[2] = {tols[0], 0.05};
  for (int i = 0; i < n_gulfs; ++i) {
    const int g[2] = {std::min(all[2 * i], all[2 * i + 1]), std::max(all[2 * i], all[2 * i + 1])};
    if (ARC_SPLINE_ask_side_of_gulf(s, 0, g, side_tols) != -1) continue;
    // Moved down past the kept gulfs that start later (few gulfs).
    kept.push_back(g[0]);
    kept.push_back(g[1]);
    for (size_t at = kept.size() - 2; at > 0 && kept[at - 2] > kept[at]; at -= 2) {
      const int lo = kept[at], hi = kept[at + 1];
      kept[at] = kept[at - 2], kept[at + 1] = kept[at - 1];
      kept[at - 2] = lo, kept[at - 1] = hi;
    }
  }
  Chain2d chain;
  const int n_kept = static_cast<int>(kept.size() / 2);
  if (n_kept == 0) {
    chain.reset(smooth_range_cover(s, 0, s->last, tols, shape));
  } else {
    if (kept[0] > 0) smooth_append(&chain, smooth_range_cover(s, 0, kept[0], tols, shape), false);
    for (int i = 0; i < n_kept; ++i) {
      ARC_SPLINE_seg_chain_2d_s* g = nullptr;
      ARC_SPLINE_fit_convex_bi_arcs_to_gulf_2d(trimmed.get(), s, n_kept, kept.data(), i, tols, shape, &g);
      smooth_append(&chain, g, false);
      const int from = kept[2 * i + 1], to = i + 1 < n_kept ? kept[2 * i + 2] : s->last;
      if (from < to) smooth_append(&chain, smooth_range_cover(s, from, to, tols, shape), true);
    }
  }
  if (!chain.get()) SMOOTH_INTERNAL("There was no convex bi_arc fit as expected.");
  int st = 0;
  ARC_SPLINE_cre_global_parms_of_seg_chain_2d(chain.get(), &st);
  if (st) SMOOTH_RAISE("The call to ARC_SPLINE_cre_global_parms_of_seg_chain_2d failed.");
  return chain.release();
}

}  // namespace

extern "C" {

void ARC_SPLINE_approx_smooth_curve_in_trim_domain_2d(OZ_CURVE_struct_s* curve, curvsamp_s* sample,
                                                      const int range[2], int single_fit, const double* tols,
                                                      const double* shape, int* fit_flag,
                                                      ARC_SPLINE_seg_chain_2d_s** out, int* failed) {
  *fit_flag = 0;
  *out = nullptr;
  *failed = 0;
  if (!sample || !sample->d1 || !sample->parms) SMOOTH_INTERNAL("The discrete curve is missing.");
  const int a = range[0], b = range[1];
  if (a < sample->first || b > sample->last || b <= a) SMOOTH_INTERNAL("The trimmed part has less than two points.");
  if (EVM_hide_int_req(0) == 0) {
    if (single_fit > 0) {
      Chain2d direct(smooth_direct_fit(sample, a, b, tols, shape, fit_flag));
      if (!direct.get()) SMOOTH_RAISE("The called  function ARC_SPLINE_cre_bi_arc_2d failed.");
      *out = direct.release();
      return;
    }
    // Only the fit's flag is kept; end data that cannot be analysed leave
    // the stretch to the gulf approach (the failure is reported).
    VORN_REPORT_AND_CONTINUE({ Chain2d direct(smooth_direct_fit(sample, a, b, tols, shape, fit_flag)); });
  } else {
    Chain2d circle;
    double deviations[3];
    int status = 0;
    ARC_SPLINE_fit_circle_to_trim_domain_2d(sample, range, tols, shape[0], fit_flag, circle.slot(), deviations,
                                            &status);
    if (deviations[2] <= tols[4] || single_fit > 0) {
      *out = circle.release();
      return;
    }
  }
  ARC_SPLINE_seg_chain_2d_s* chain = nullptr;
  if (VORN_REPORT_AND_CONTINUE({ chain = smooth_gulf_cover(curve, sample, a, b, tols, shape); })) {
    *failed = 1;
    return;
  }
  *out = chain;
}

}  // extern "C"
