// Arc-spline chain editing: global parameters, inserting and appending,
// growing and copying, concatenating, replacing a stretch, moving the
// section origin and curves of 2D chains and loose segments.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "arc_splines/arc_spline_internal.h"
#include "docutil/curve_entity.h"
#include "document/rm.h"
#include "document/update.h"
#include "foundry/memory.h"
#include "numerics/layouts.h"
#include "numerics/mtx4.h"
#include "foundry/error_kit.h"

using namespace arcspl;

namespace {

// End point of seg (start when at_start), false when the segment is bad.
bool edit_end_point(const ARC_SPLINE_1_seg_2d_s* seg, bool at_start, double* p) {
  double s[2], e[2];
  if (ARC_SPLINE_ask_end_pts_of_1_seg_2d(seg, s, nullptr, e, nullptr)) return false;
  p[0] = at_start ? s[0] : e[0];
  p[1] = at_start ? s[1] : e[1];
  return true;
}

// Recomputes the global parameters inside the insertion's catch.
void edit_refresh_parms(ARC_SPLINE_seg_chain_2d_s* chain, int* status) {
  int st = 0;
  const int failed = VORN_REPORT_AND_CONTINUE({ ARC_SPLINE_cre_global_parms_of_seg_chain_2d(chain, &st); }) != 0;
  if (failed) {
    if (*status == 0) *status = 14;
  } else if (st) {
    *status = 13;
  }
}

void edit_detach_2d(ARC_SPLINE_seg_chain_3d_s* chain) {
  if (chain) chain->seg_chain_2d = nullptr;
}

}  // namespace

extern "C" {

void ARC_SPLINE_cre_global_parms_of_seg_chain_2d(ARC_SPLINE_seg_chain_2d_s* chain, int* status) {
  *status = 0;
  if (!chain) {
    *status = 1;
    return;
  }
  if (chain->slot_count <= 0) {
    *status = 2;
    return;
  }
  int first = 0, last = 0;
  if (!find_run(chain, &first, &last)) return;
  for (int k = 0; k < chain->slot_count; ++k) chain->global_parms[k] = -1.0;
  double sum = 0.0;
  for (int k = first; k <= last; ++k) {
    int st = 0;
    sum += ARC_SPLINE_ask_arcl_of_1_seg_2d(chain->segs[k], &st);
    if (st) *status = k == first ? 4 : 5;
    chain->global_parms[k] = sum;
  }
}

void ARC_SPLINE_insert_in_seg_chain_2d(ARC_SPLINE_seg_chain_2d_s* chain, ARC_SPLINE_1_seg_2d_s** seg, int mode,
                                       int* status) {
  *status = 0;
  if (!chain) {
    *status = 1;
    return;
  }
  if (chain->slot_count <= 0) {
    *status = 2;
    return;
  }
  ARCSPL_REQUIRE(kDataOps, seg && *seg, "The segment geometry is missing.");
  const double tol = match_tol();
  int first = 0, last = 0;
  if (!find_run(chain, &first, &last)) {
    int st = 0;
    const double len = ARC_SPLINE_ask_arcl_of_1_seg_2d(*seg, &st);
    if (st) {
      *status = 3;
      return;
    }
    chain->global_parms[0] = len;
    chain->segs[0] = std::exchange(*seg, nullptr);
    return;
  }
  double chain_end[2], seg_end[2];
  if (mode == 1) {
    const bool at_zero = first == 0;
    if (at_zero && last == chain->slot_count - 1) ARCSPL_RAISE(kDataOps, "Invalid place index.");
    const int base = at_zero ? 4 : 7;
    if (!edit_end_point(chain->segs[first], true, chain_end)) {
      *status = base;
      return;
    }
    if (!edit_end_point(*seg, false, seg_end)) {
      *status = base + 1;
      return;
    }
    if (dist2d(chain_end, seg_end) > tol) {
      *status = base + 2;
      return;
    }
    if (at_zero) {
      for (int k = last; k >= 0; --k) chain->segs[k + 1] = chain->segs[k];
      chain->segs[0] = std::exchange(*seg, nullptr);
    } else {
      chain->segs[first - 1] = std::exchange(*seg, nullptr);
    }
  } else if (mode == 2) {
    if (last == chain->slot_count - 1) {
      *status = 15;
      return;
    }
    if (!edit_end_point(chain->segs[last], false, chain_end)) {
      *status = 10;
      return;
    }
    if (!edit_end_point(*seg, true, seg_end)) {
      *status = 11;
      return;
    }
    if (dist2d(chain_end, seg_end) > tol) {
      *status = 12;
      return;
    }
    chain->segs[last + 1] = std::exchange(*seg, nullptr);
  }
  edit_refresh_parms(chain, status);
}

void ARC_SPLINE_insert_in_seg_chain_3d(ARC_SPLINE_seg_chain_3d_s* chain, ARC_SPLINE_1_seg_2d_s** seg, int mode,
                                       int* status) {
  *status = 0;
  if (!chain) {
    *status = 1;
    return;
  }
  if (chain->curve_tag) UPDATE_log_entity_to_delete(chain->curve_tag);
  chain->curve_tag = 0;
  int st = 0;
  ARC_SPLINE_insert_in_seg_chain_2d(chain->seg_chain_2d, seg, mode, &st);
  if (st) *status = 2;
}

void ARC_SPLINE_append_array_of_segs(int n, ARC_SPLINE_1_seg_2d_s** segs, ARC_SPLINE_seg_chain_2d_s** chain,
                                     int* status) {
  *status = 0;
  ARCSPL_REQUIRE(kDataOps, chain && (segs || n <= 0), "The segments geometry is missing.");
  auto fail = [&](int code) {
    for (int k = 0; k < n; ++k) ARC_SPLINE_free_1_seg_2d(&segs[k]);
    ARC_SPLINE_free_seg_chain_2d(chain);
    *status = code;
  };
  if (!*chain) {
    ARC_SPLINE_allo_seg_chain_2d(n, chain);
  } else {
    int type = 0;
    if ((*chain)->slot_count - ARC_SPLINE_ask_last_seg_index_2d(*chain, &type) < n) return fail(2);
  }
  for (int k = 0; k < n; ++k) {
    if (!segs[k]) continue;
    int st = 0;
    ARC_SPLINE_insert_in_seg_chain_2d(*chain, &segs[k], 2, &st);
    if (st) return fail(3);
  }
}

void ARC_SPLINE_grow_seg_chain_2d(int n, ARC_SPLINE_seg_chain_2d_s* chain) {
  ARCSPL_REQUIRE(kDataOps, chain, "There is no section 2d geometry being input.");
  if (chain->slot_count >= n) return;
  auto* parms = static_cast<double*>(SM_alloc(sizeof(double) * n));
  auto* segs = static_cast<ARC_SPLINE_1_seg_2d_s**>(SM_calloc(n, sizeof(ARC_SPLINE_1_seg_2d_s*)));
  for (int k = 0; k < n; ++k) {
    parms[k] = k < chain->slot_count ? chain->global_parms[k] : -1.0;
    segs[k] = k < chain->slot_count ? chain->segs[k] : nullptr;
  }
  SM_free(chain->global_parms);
  SM_free(chain->segs);
  chain->global_parms = parms;
  chain->segs = segs;
  chain->slot_count = n;
}

void ARC_SPLINE_copy_seg_chain_2d(const ARC_SPLINE_seg_chain_2d_s* chain, int min_slots,
                                  ARC_SPLINE_seg_chain_2d_s** copy) {
  *copy = nullptr;
  int first = 0, last = 0;
  if (!find_run(chain, &first, &last)) ARCSPL_RAISE(kDataOps, "The input structure is empty.");
  Chain2d made;
  ARC_SPLINE_allo_seg_chain_2d(std::max(min_slots, chain->slot_count), made.slot());
  made->reserved = chain->reserved;
  for (int k = first; k <= last; ++k) {
    made->global_parms[k] = chain->global_parms[k];
    ARC_SPLINE_clone_1_seg_2d(chain->segs[k], &made->segs[k]);
  }
  *copy = made.release();
}

void ARC_SPLINE_copy_seg_chain_3d(const ARC_SPLINE_seg_chain_3d_s* chain, int min_slots,
                                  ARC_SPLINE_seg_chain_3d_s** copy) {
  *copy = nullptr;
  ARCSPL_REQUIRE(kDataOps, chain && chain->sec_to_abs_mtx, "The section geometry is missing.");
  Chain3d made;
  ARC_SPLINE_allo_seg_chain_3d(made.slot());
  *made->sec_to_abs_mtx = *chain->sec_to_abs_mtx;
  if (chain->seg_chain_2d) ARC_SPLINE_copy_seg_chain_2d(chain->seg_chain_2d, min_slots, &made->seg_chain_2d);
  if (chain->curve_tag) ARC_SPLINE_cre_tag_under_seg_chain_3d(match_tol(), made.get());
  *copy = made.release();
}

void ARC_SPLINE_2d_to_3d_seg_chain(const double to_absolute[16], ARC_SPLINE_seg_chain_2d_s** chain_2d,
                                   const double tols[2], int create_curve, ARC_SPLINE_seg_chain_3d_s** chain_3d) {
  *chain_3d = nullptr;
  ARCSPL_REQUIRE(kDataOps, to_absolute && chain_2d, "The section geometry is missing.");
  ARCSPL_REQUIRE(kDataOps, tols || create_curve != 1, "The tolerances are missing.");
  Chain3d made;
  ARC_SPLINE_allo_seg_chain_3d(made.slot());
  std::copy(to_absolute, to_absolute + 16, made->sec_to_abs_mtx->m);
  made->seg_chain_2d = std::exchange(*chain_2d, nullptr);
  if (create_curve == 1) {
    BCurve data;
    ARC_SPLINE_cre_bcurve_of_seg_chain_3d(made.get(), tols, data.slot());
    if (data.get()) {
      made->curve_tag = k0990c(data.get());
      RM_condemn_entity_quick(made->curve_tag);
    }
  }
  *chain_3d = made.release();
}

void ARC_SPLINE_merge_seg_chain_2d(ARC_SPLINE_seg_chain_2d_s** a, ARC_SPLINE_seg_chain_2d_s** b, int min_slots,
                                   ARC_SPLINE_seg_chain_2d_s** merged, int* status) {
  *merged = nullptr;
  *status = 0;
  int fa = 0, la = 0, fb = 0, lb = 0;
  if (!a || !b || !find_run(*a, &fa, &la) || !find_run(*b, &fb, &lb)) {
    *status = 1;
    return;
  }
  Chain2d made;
  ARC_SPLINE_allo_seg_chain_2d(std::max(min_slots, (la - fa + 1) + (lb - fb + 1)), made.slot());
  for (int pass = 0; pass < 2; ++pass) {
    ARC_SPLINE_seg_chain_2d_s* from = pass == 0 ? *a : *b;
    const int f = pass == 0 ? fa : fb, l = pass == 0 ? la : lb;
    for (int k = f; k <= l; ++k) {
      int st = 0;
      ARC_SPLINE_insert_in_seg_chain_2d(made.get(), &from->segs[k], 2, &st);
      if (st) {
        *status = pass == 0 ? 2 : 3;
        return;
      }
    }
  }
  ARC_SPLINE_free_seg_chain_2d(a);
  ARC_SPLINE_free_seg_chain_2d(b);
  *merged = made.release();
}

void ARC_SPLINE_join_straight_ends_of_seg_chains_2d(double max_angle, ARC_SPLINE_seg_chain_2d_s** a,
                                                    ARC_SPLINE_seg_chain_2d_s* b) {
  if (!a || !*a || !b) ARCSPL_RAISE(kDataOps, "One of the segment chains was not input.");
  int ta = -1, tb = -1;
  const int la = ARC_SPLINE_ask_last_seg_index_2d(*a, &ta);
  if (la == 0 || ta != 0 || b->slot_count < 1 || !b->segs[0] || b->segs[0]->type != 0) return;
  const ARC_SPLINE_1_seg_2d_s* sa = (*a)->segs[la - 1];
  const ARC_SPLINE_1_seg_2d_s* sb = b->segs[0];
  (void)tb;
  if (std::fabs(sa->start_angle - sb->start_angle) > max_angle) return;
  double start[2], end[2];
  int st = 0;
  ARC_SPLINE_ask_ith_seg_2d_data(la, *a, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, start, nullptr,
                                 nullptr, nullptr, nullptr, &st);
  if (st) ARCSPL_RAISE(kDataOps, "The 1st call to ARC_SPLINE_ask_ith_seg_2d_data failed.");
  ARC_SPLINE_ask_ith_seg_2d_data(1, b, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, end,
                                 nullptr, nullptr, &st);
  if (st) ARCSPL_RAISE(kDataOps, "The 2nd call to ARC_SPLINE_ask_ith_seg_2d_data failed.");
  // The merged straight runs along the chord, so both chains stay closed at
  // their far ends.
  ARC_SPLINE_cre_strt_seg_2d(start, end, nullptr, b->segs[0]);
  ARC_SPLINE_free_1_seg_2d(&(*a)->segs[la - 1]);
  if (la == 1 && count_segs(*a) == 0) {
    ARC_SPLINE_free_seg_chain_2d(a);
  } else {
    ARC_SPLINE_cre_global_parms_of_seg_chain_2d(*a, &st);
    if (st) ARCSPL_RAISE(kDataOps, "The call to ARC_SPLINE_cre_global_parms_of_seg_chain_2d failed.");
  }
  ARC_SPLINE_cre_global_parms_of_seg_chain_2d(b, &st);
  if (st) ARCSPL_RAISE(kDataOps, "The call to ARC_SPLINE_cre_global_parms_of_seg_chain_2d failed.");
}

void ARC_SPLINE_merge_array_of_seg_chains_2d(double max_angle, int n, ARC_SPLINE_seg_chain_2d_s** chains,
                                             ARC_SPLINE_seg_chain_2d_s** merged) {
  *merged = nullptr;
  if (n < 1 || !chains) return;
  // Every chain of the array is taken over: a failure frees them all.
  std::vector<Chain2d> taken;
  for (int i = 0; i < n; ++i) taken.emplace_back(std::exchange(chains[i], nullptr));
  Chain2d& r = taken[0];
  Vorn::Error::with_site(kDataOps, __LINE__, [&] {
    if (n > 1) {
      if (!r.get()) ARCSPL_RAISE(kDataOps, "There was no component as expected.");
      for (int i = 1; i < n; ++i) {
        Chain2d next(taken[i].release());
        if (!next.get()) ARCSPL_RAISE(kDataOps, "There was no component as expected.");
        ARC_SPLINE_join_straight_ends_of_seg_chains_2d(max_angle, r.slot(), next.get());
        if (r.get()) {
          ARC_SPLINE_seg_chain_2d_s* out = nullptr;
          int st = 0;
          ARC_SPLINE_merge_seg_chain_2d(r.slot(), next.slot(), 0, &out, &st);
          if (st > 0) ARCSPL_RAISE(kDataOps, "The call to ARC_SPLINE_merge_seg_chain_2d failed.");
          *r.slot() = out;
        } else {
          *r.slot() = next.release();
        }
      }
    }
  });
  *merged = r.release();
}

void ARC_SPLINE_merge_seg_chain_3d(ARC_SPLINE_seg_chain_3d_s** a, ARC_SPLINE_seg_chain_3d_s** b, int min_slots,
                                   ARC_SPLINE_seg_chain_3d_s** merged, int* status) {
  *merged = nullptr;
  *status = 0;
  ARCSPL_REQUIRE(kDataOps, a && *a && b && *b, "One of the segment chains was not input.");
  ARCSPL_REQUIRE(kDataOps, (*a)->sec_to_abs_mtx && (*b)->sec_to_abs_mtx, "The section geometry is missing.");
  // Both chains must live in one section: their 2D coordinates add up only then.
  if (!MTX4_is_equal((*a)->sec_to_abs_mtx->m, (*b)->sec_to_abs_mtx->m, 1e-10)) {
    *status = 2;
    return;
  }
  ARC_SPLINE_seg_chain_2d_s* joined = nullptr;
  int st = 0;
  ARC_SPLINE_merge_seg_chain_2d(&(*a)->seg_chain_2d, &(*b)->seg_chain_2d, min_slots, &joined, &st);
  if (st) {
    *status = 1;
    return;
  }
  Chain3d made;
  ARC_SPLINE_allo_seg_chain_3d(made.slot());
  *made->sec_to_abs_mtx = *(*a)->sec_to_abs_mtx;
  made->seg_chain_2d = joined;
  ARC_SPLINE_cre_tag_under_seg_chain_3d(match_tol(), made.get());
  ARC_SPLINE_free_seg_chain_3d(a);
  ARC_SPLINE_free_seg_chain_3d(b);
  *merged = made.release();
}

void ARC_SPLINE_replace_part_in_seg_chain_2d(ARC_SPLINE_seg_chain_2d_s* chain, const ARC_SPLINE_seg_chain_2d_s* part,
                                             int first, int last, const double* tols, int* misfit, int* status) {
  *misfit = 0;
  *status = 0;
  if (!chain) {
    *status = 1;
    ARCSPL_RAISE(kDataOps, "The input pointer seg_chain_2d is null.");
  }
  int type = 0;
  const int m = part ? ARC_SPLINE_ask_last_seg_index_2d(part, &type) : 0;
  if (m < 1) {
    *status = 2;
    ARCSPL_RAISE(kDataOps, "The input part has zero segments.");
  }
  const int count = ARC_SPLINE_ask_last_seg_index_2d(chain, &type);
  if (last < first || first < 0 || last + 1 > count) {
    *status = 3;
    ARCSPL_RAISE(kDataOps, "The input seg_chain_2d has less than needed segments.");
  }
  const int failed = VORN_REPORT_AND_CONTINUE({
    double c0[2], c1[2], p0[2], p1[2];
    static const char* kMessages[4] = {"The 1st call to ARC_SPLINE_ask_end_pts_of_1_seg_2d failed.",
                                       "The 2nd call to ARC_SPLINE_ask_end_pts_of_1_seg_2d failed.",
                                       "The 3rd call to ARC_SPLINE_ask_end_pts_of_1_seg_2d failed.",
                                       "The 4th call to ARC_SPLINE_ask_end_pts_of_1_seg_2d failed."};
    const ARC_SPLINE_1_seg_2d_s* ends[4] = {chain->segs[first], chain->segs[last], part->segs[0], part->segs[m - 1]};
    double* outs[4] = {c0, c1, p0, p1};
    for (int k = 0; k < 4; ++k)
      if (!edit_end_point(ends[k], k % 2 == 0, outs[k])) {
        *status = 4 + k;
        ARCSPL_RAISE(kDataOps, kMessages[k]);
      }
    const double tol = tols ? tols[0] : match_tol();
    if (dist2d(c0, p0) > tol || dist2d(c1, p1) > tol) {
      *misfit = 1;
      ARCSPL_RAISE(kDataOps, "The part to be inserted does not fit.");
    }
    // Clones first, so a failure leaves the chain as it was.
    const int k = last - first + 1;
    std::vector<Seg> clones(m);
    for (int j = 0; j < m; ++j) ARC_SPLINE_clone_1_seg_2d(part->segs[j], clones[j].out());
    if (m > k) ARC_SPLINE_grow_seg_chain_2d(count + m - k, chain);
    for (int j = first; j <= last; ++j) ARC_SPLINE_free_1_seg_2d(&chain->segs[j]);
    std::vector<ARC_SPLINE_1_seg_2d_s*> tail(chain->segs + last + 1, chain->segs + count);
    for (int j = first; j < chain->slot_count; ++j) chain->segs[j] = nullptr;
    for (int j = 0; j < m; ++j) chain->segs[first + j] = clones[j].release();
    for (size_t j = 0; j < tail.size(); ++j) chain->segs[first + m + j] = tail[j];
    int st = 0;
    ARC_SPLINE_cre_global_parms_of_seg_chain_2d(chain, &st);
    if (st) {
      *status = 8;
      ARCSPL_RAISE(kDataOps, "The call to ARC_SPLINE_cre_global_parms_of_seg_chain_2d failed.");
    }
  }) != 0;
  if (failed && *status == 0) *status = 9;
}

void ARC_SPLINE_transl_seg_chain_3d(ARC_SPLINE_seg_chain_3d_s* chain, const double origin[3]) {
  ARCSPL_REQUIRE(kDataOps, chain && chain->sec_to_abs_mtx, "The section geometry is missing.");
  ARCSPL_REQUIRE(kDataOps, origin, "The new origin is missing.");
  double inv[16], uvw[3];
  MTX4_invert(chain->sec_to_abs_mtx->m, inv);
  Vorn::Math::RowMotion::of(inv).apply_point(origin, uvw);
  if (std::fabs(uvw[2]) > match_tol()) ARCSPL_RAISE(kDataOps, "New origin is not in the section plane.");
  if (ARC_SPLINE_seg_chain_2d_s* c2 = chain->seg_chain_2d)
    for (int k = 0; k < c2->slot_count; ++k)
      if (ARC_SPLINE_1_seg_2d_s* seg = c2->segs[k]) {
        for (int j = 0; j < 2; ++j) {
          seg->start_pt[j] -= uvw[j];
          seg->center[j] -= uvw[j];
        }
      }
  Vorn::Math::copy(origin, chain->sec_to_abs_mtx->m + 12);
}

tag_t ARC_SPLINE_ask_tag_of_seg_chain_2d(ARC_SPLINE_seg_chain_2d_s* chain, const MTX4_s* to_absolute) {
  ARCSPL_REQUIRE(kDataOps, chain && to_absolute, "The section geometry is missing.");
  // The caller's chain is lent to a temporary 3D chain and detached from it
  // before that is freed, also when making the curve fails.
  Chain3d temp;
  ARC_SPLINE_allo_seg_chain_3d(temp.slot());
  *temp->sec_to_abs_mtx = *to_absolute;
  temp->seg_chain_2d = chain;
  try {
    ARC_SPLINE_cre_tag_under_seg_chain_3d(match_tol(), temp.get());
    // The error passes on: the lent chain is the caller's again before the
    // temporary goes (a hand-back, no free).
  } catch (...) {
    edit_detach_2d(temp.get());
    throw;
  }
  const tag_t tag = std::exchange(temp->curve_tag, 0u);
  const bool lost = temp->seg_chain_2d != chain;
  edit_detach_2d(temp.get());
  if (lost) {
    if (tag) UPDATE_log_entity_to_delete(tag);
    ARCSPL_RAISE(kDataOps, "The input pointer value, i_seg_chain_2d, has been lost.");
  }
  return tag;
}

tag_t ARC_SPLINE_ask_tag_of_1_seg_2d(const ARC_SPLINE_1_seg_2d_s* seg, const MTX4_s* to_absolute) {
  ARCSPL_REQUIRE(kDataOps, seg, "The segment geometry is missing.");
  ARCSPL_REQUIRE(kDataOps, to_absolute, "The section geometry is missing.");
  ARC_SPLINE_1_seg_2d_s* clone = nullptr;
  ARC_SPLINE_clone_1_seg_2d(seg, &clone);
  Chain2d chain;
  int st = 0;
  ARC_SPLINE_append_array_of_segs(1, &clone, chain.slot(), &st);
  if (st > 0) ARCSPL_RAISE(kDataOps, "The 1st call to ARC_SPLINE_append_array_of_segs failed.");
  return ARC_SPLINE_ask_tag_of_seg_chain_2d(chain.get(), to_absolute);
}

tag_t ARC_SPLINE_ask_tag_of_array_1_seg_2d(int n, ARC_SPLINE_1_seg_2d_s** segs, const MTX4_s* to_absolute) {
  if (n < 1 || !segs) ARCSPL_RAISE(kDataOps, "The segments geometry is missing.");
  ARCSPL_REQUIRE(kDataOps, to_absolute, "The section geometry is missing.");
  Chain2d chain;
  int st = 0;
  ARC_SPLINE_append_array_of_segs(n, segs, chain.slot(), &st);
  if (st > 0) ARCSPL_RAISE(kDataOps, "The 1st call to ARC_SPLINE_append_array_of_segs failed.");
  // The segments go back to the caller's array, also when making the curve
  // fails.
  auto hand_back = [&] {
    for (int k = 0; k < n && k < chain->slot_count; ++k) segs[k] = std::exchange(chain->segs[k], nullptr);
  };
  tag_t tag = 0;
  try {
    tag = ARC_SPLINE_ask_tag_of_seg_chain_2d(chain.get(), to_absolute);
    // The error passes on: the segments are the caller's again before the
    // chain goes (a hand-back, no free).
  } catch (...) {
    hand_back();
    throw;
  }
  hand_back();
  return tag;
}

}  // extern "C"
