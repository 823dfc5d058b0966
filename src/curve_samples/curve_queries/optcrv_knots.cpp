// C0 and C1 knots of B-curves, counted and listed.

#include <algorithm>
#include <cmath>
#include <vector>

#include "curve_samples/common/optcrv_internal.h"
#include "document/rm.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "curve_samples/optcrv_angles.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_flats.h"
#include "curve_samples/optcrv_knots.h"
#include "curve_samples/optcrv_queries.h"
#include "curve_samples/optcrv_sided.h"
#include "reckon/bcurve_entity.h"
#include "reckon/curve_frame.h"
#include "reckon/entity.h"

using namespace optcrv;

namespace {

// Lists the parameters where a B-curve, or an iso curve of a B-surface, breaks geometrically, and
// counts knots of low continuity. OPTCRV_ask_c0_and_c1_knots reads the knot vector, groups equal
// knots with e0922, and grades the candidates through local_at. Breaks and their side codes grow
// in two parallel lists, which OPTCRV__merge_flats_of_break_list receives last.
// OPTCRV_count_c0_and_c1_knots goes by multiplicity alone and evaluates no geometry.
struct KnotVector {
  const double* knots = nullptr;
  int count = 0;
  int order = 0;
};

// The knot vector of the curve's running direction; false for a curve that
// has none.
bool knot_vector(const OZ_CURVE_struct_s* c, KnotVector* k) {
  if (c->type == OZ_CURVE_BCURVE) {
    // The KnotVector only borrows the array from the curve's data, so it must not outlive the
    // curve.
    const auto* d = static_cast<const BCURVE_DATA*>(c->data);
    *k = KnotVector{d->knots, d->num_poles + d->order, d->order};
    return true;
  }
  if (c->type != OZ_CURVE_ISO) return false;
  const auto* iso = static_cast<const EVC_iso_curve_s*>(c->data);
  if (!iso->surface || iso->surface->kind != SURF_BSURF) OPTCRV_RAISE("Input surface is not of b-spline type.");
  const auto* s = static_cast<const BSURF_DATA*>(iso->surface->data);
  if (iso->direction == 1)
    *k = KnotVector{s->knots_v, s->num_poles_v + s->order_v, s->order_v};
  else
    *k = KnotVector{s->knots_u, s->num_poles_u + s->order_u, s->order_u};
  return true;
}

// The digits name the straight sides: 1 left, 2 right, 12 both, 0 neither.
int side_code(int straight_left, int straight_right) {
  if (straight_left && straight_right) return 12;
  if (straight_left) return 1;
  return straight_right ? 2 : 0;
}

struct Local {
  int continuity = -1, left = 0, right = 0;
};

Local local_at(OZ_CURVE_struct_s* c, bool closed, double t, double a, double b, const double* tols, int eval_kind) {
  Local l;
  const double range[2] = {a, b};
  int failure = 0;
  OPTCRV_ask_local_geom_cont_at_parm(c, closed, t, 1, range, tols, eval_kind, &l.continuity, &l.left, &l.right,
                                     &failure);
  // A failed evaluation becomes -1, which matches none of the interior cases, so such a knot is
  // not listed.
  if (failure) l.continuity = -1;
  return l;
}

}  // namespace

extern "C" {

// The caller takes over *breaks, and *knots if a copy was asked for. In the returned breaks the
// multiplicity field carries a break code from 1 to 3, not a multiplicity. A curve without a knot
// vector gives empty results and no error.
void OPTCRV_ask_c0_and_c1_knots(OZ_CURVE_struct_s* c, int mode, int copy, int eval_kind, const double* tols,
                                int* knot_count, double** knots, int* break_count, KNOT_DATA** breaks) {
  *knot_count = 0;
  *knots = nullptr;
  *break_count = 0;
  *breaks = nullptr;
  if (!c) OPTCRV_RAISE("The curve geometry is missing.");
  const double pair[2] = {tols[0], tols[1]};
  const bool closed = OPTCRV_curve_is_closed(c, pair, 0);
  bool consolidate = false;
  // Adding 10 to copy asks for consolidation as well: 11 means consolidate and copy the knots, 10
  // consolidate only.
  if (copy >= 10) {
    consolidate = true;
    copy -= 10;
  }
  KnotVector kv;
  if (!knot_vector(c, &kv)) return;
  const int degree = kv.order - 1;
  const double s = c->range[0], e = c->range[0] + c->range[1];
  Vorn::PoolArray<double> knot_copy;
  if (copy) {
    knot_copy.reset(static_cast<double*>(SM_alloc(sizeof(double) * kv.count)));
    std::copy(kv.knots, kv.knots + kv.count, knot_copy.get());
  }
  std::vector<KNOT_DATA> distinct(kv.count);
  int n = 0;
  // A failure here leaves n at 0, so the index check below raises.
  if (e0922(kv.count, kv.knots, distinct.data(), &n) != 0) n = 0;
  int i_s = -1, i_e = -1;
  bool multiple = false;
  for (int i = 0; i < n; ++i) {
    const double k = distinct[i].value;
    // Picks the first distinct knot at or past each end of the range, within 1e-8. For knots 0, 1,
    // 2, 3 and the range 1 to 3, i_s is 1 and i_e is 3, leaving 2 as the interior knot.
    if (i_s < 0 && (std::fabs(k - s) <= 1e-8 || k > s)) i_s = i;
    if (i_e < 0 && (std::fabs(k - e) <= 1e-8 || k > e)) i_e = i;
    if (i > 0 && i < n - 1 && distinct[i].multiplicity >= 2) multiple = true;
  }
  if (i_s < 0 || i_e < 0 || i_s + 1 >= n)
    OPTCRV_RAISE("Lower or higher i failed; something is wrong with the bcurve knots.");
  std::vector<KNOT_DATA> list;
  std::vector<int> sides;
  const Local start = local_at(c, closed, s, s, distinct[i_s + 1].value, tols, eval_kind);
  // Open ends get 3. On a closed curve both ends are the same seam and share a code graded by the
  // continuity there.
  const int end_kind = !closed || start.continuity == 0 ? 3 : (start.continuity == 1 ? 2 : 1);
  list.push_back({s, end_kind});
  sides.push_back(side_code(start.left, start.right));
  for (int k = i_s + 1; k < i_e; ++k) {
    const double t = distinct[k].value;
    if (!(t > s + 1e-8 && t < e - 1e-8)) continue;
    // Once some inner knot is multiple, the smooth ones are skipped: in a cubic, multiplicity 1
    // leaves 3 - 1 = 2. Without a multiple knot all inner knots are evaluated.
    if (degree - distinct[k].multiplicity >= 2 && multiple) continue;
    const Local l = local_at(c, closed, t, distinct[k - 1].value, distinct[k + 1].value, tols, eval_kind);
    if (l.continuity == 0) {
      list.push_back({t, 3});
      sides.push_back(side_code(l.left, l.right));
    } else if (l.continuity == 1) {
      // A tangent-continuous knot is listed only in mode 1 and only beside a straight side.
      if (mode == 1 && (l.left || l.right)) {
        list.push_back({t, 2});
        sides.push_back(side_code(l.left, l.right));
      }
    } else if (l.continuity >= 2 && l.left && l.right) {
      list.push_back({t, 1});
      sides.push_back(12);
    }
  }
  // A closed curve ends where it starts, so the start's code serves again; an open end has only a
  // left side to judge.
  int end_side = sides[0];
  if (!closed) {
    const Local l = local_at(c, false, e, distinct[std::max(i_e - 1, 0)].value, e, tols, eval_kind);
    end_side = l.left ? 1 : 0;
  }
  list.push_back({e, end_kind});
  sides.push_back(end_side);
  int count = static_cast<int>(list.size());
  Vorn::PoolArray<KNOT_DATA> items(static_cast<KNOT_DATA*>(SM_alloc(sizeof(KNOT_DATA) * count)));
  std::copy(list.begin(), list.end(), items.get());
  // Count and array go in by address and may change, so the outputs are filled only afterwards.
  OPTCRV__merge_flats_of_break_list(consolidate ? 1 : 0, c, sides.data(), tols, &count, items.slot());
  *break_count = count;
  *breaks = items.release();
  if (copy) {
    *knot_count = kv.count;
    *knots = knot_copy.release();
  }
}

int OPTCRV_count_c0_and_c1_knots(tag_t curve, int c1) {
  if (curve == 0) return 0;
  return VORN_WITH_SITE({
    Curve c(evcrvu(curve));
    if (!c || c.get()->type != OZ_CURVE_BCURVE) return 0;
    const auto* d = static_cast<const BCURVE_DATA*>(c.get()->data);
    const int total = d->num_poles + d->order;
    std::vector<KNOT_DATA> distinct(total);
    int n = 0;
    if (e0922(total, d->knots, distinct.data(), &n) != 0) return 0;
    double lim[2];
    evcrvp(c.get(), lim);
    int count = 0;
    for (int i = 0; i < n; ++i) {
      const double t = distinct[i].value;
      // Knots at the limits themselves do not count.
      if (!(t > lim[0] && t < lim[1])) continue;
      // Degree minus multiplicity: in a cubic, a double knot gives 1 and counts only with c1 set
      // to 1, a triple knot gives 0 and counts either way.
      const int order = d->order - distinct[i].multiplicity - 1;
      if (order <= (c1 == 1 ? 1 : 0)) ++count;
    }
    return count;
  });
}

tag_t OPTCRV_ask_tag_from_curve_geom(OZ_CURVE_struct_s* curve, double tol) {
  if (!curve) return 0;
  // Owns the converted curve until return, since b and the data passed on point into it; a B-curve
  // input is used directly.
  Curve converted;
  const OZ_CURVE_struct_s* b = curve;
  if (curve->type != OZ_CURVE_BCURVE) {
    const double tols[2] = {tol, 0.1};
    converted.reset(EVC_convert_to_bcurve(curve, 0, tols));
    b = converted.get();
  }
  if (!b) return 0;
  const tag_t tag = BC_generate_eid(nullptr, static_cast<const BCURVE_DATA*>(b->data), 0);
  if (tag) RM_condemn_entity_quick(tag);
  return tag;
}

}  // extern "C"
