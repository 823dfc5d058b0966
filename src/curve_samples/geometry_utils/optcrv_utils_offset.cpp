// Planar offsets of curves: the machining module's, a constant law's as
// fallback, loops removed, and the refit that keeps straights and corners.

#include <cmath>

#include "curves/offset/bc_remove_loops.h"
#include "curve_samples/common/optcrv_internal.h"
#include "docshape/gen_vxtpad.h"
#include "document/exp.h"
#include "document/module_roots.h"
#include "document/rm.h"
#include "document/update.h"
#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "ledger/undo.h"
#include "laws/modl_law_rd_ini.h"
#include "numerics/scale.h"
#include "curve_samples/optcrv_assembly.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_ccl.h"
#include "curve_samples/optcrv_closest.h"
#include "curve_samples/optcrv_data_reduction.h"
#include "curve_samples/optcrv_edge.h"
#include "curve_samples/optcrv_fit.h"
#include "ode_tracing/optcrv_ode_solver.h"
#include "curve_samples/optcrv_queries.h"
#include "curve_samples/optcrv_shape.h"
#include "curve_samples/optcrv_utils_offset.h"
#include "reckon/bcurve_entity.h"
#include "reckon/entity.h"
#include "reckon/law_fit.h"

using namespace optcrv;

namespace {

// Owns one global-info record and frees it when the scope ends, so a raise between the two queries
// in offset_refit still releases the record already obtained.
struct OffsetInfo {
  OPTCRV_global_info_of_curve_s* g = nullptr;
  ~OffsetInfo() { OPTCRV_free_global_info_of_curve(&g); }
};

// The input's straights and flag-0 corners put back into the offset's
// sample, which is then reduced and refitted. Returns 0, or 1 after a
// caught failure (the offset curve unchanged).
int offset_refit(tag_t input, const double* t, tag_t* offset_curve) {
  // Both records are declared outside the guarded block, so they outlive a caught failure and are
  // freed on return either way.
  OffsetInfo in, out;
  return VORN_REPORT_AND_CONTINUE({
    const double gtols[5] = {t[0], t[1], 15.0, t[0], 0.05};
    if (OPTCRV_ask_global_info_of_curve(15.0, gtols, input, 0, nullptr, nullptr, -1, nullptr, 1, 0, 0, 0, &in.g) !=
            0 ||
        !in.g)
      OPTCRV_RAISE("The call to OPTCRV_ask_global_info_of_curve failed.");
    if (OPTCRV_ask_global_info_of_curve(15.0, gtols, *offset_curve, 0, nullptr, nullptr, -1, nullptr, 0, 0, 0, 0,
                                        &out.g) != 0 ||
        !out.g)
      OPTCRV_RAISE("The call to OPTCRV_ask_global_info_of_curve failed.");
    curvsamp_s* si = in.g->discrete_curve;
    curvsamp_s* so = out.g->discrete_curve;
    int count = in.g->n_straights > 0 ? in.g->n_straights : 0;
    if (OPTCRV_curvsamp_remove_c1_pts_not_ends_of_strts(t, input, si, 0, &count, &in.g->straights) != 0)
      OPTCRV_RAISE("The call to OPTCRV_curvsamp_remove_c1_pts_not_ends_of_strts failed.");
    in.g->n_straights = count;
    for (int i = so->first + 1; i < so->last; ++i)
      if (so->breaks[i] == OPTCRV_BREAK_SOFT) so->breaks[i] = OPTCRV_BREAK_REGULAR;
    auto corner_flag = [&](int slot) {
      // Looks the slot up among the input's corners and gives its convexity flag. The callers
      // compare the answer with 0 only.
      for (int c = 0; c < in.g->n_corners; ++c)
        if (in.g->corners[c] == slot) return in.g->corner_convexity[c];
      // -2 means the slot is no corner at all. It has to differ from 0, or plain straight ends
      // would be marked as corners.
      return -2;
    };
    auto foot = [&](int slot) {
      // Carries a sample point of the input over to the offset curve: the parameter of the nearest
      // point there. Slots of si mean nothing in so, so parameters are the link between the two
      // samples.
      double param = 0.0, closest[3], tangent[3], d = 0.0;
      if (OPTCRV_ask_min_data_pt_to_curve(2, *offset_curve, xyz(si->points[slot]), &param, closest, tangent, &d) != 0)
        OPTCRV_RAISE("The 1st call to OPTCRV_ask_min_data_pt_to_curve failed.");
      return param;
    };
    auto insert = [&](double param, int code) {
      // The slot starts at -1 so that no break code is written when the insertion gives no slot.
      // The code goes to whatever slot is handed back.
      int inserted = 0, slot = -1;
      OPTCRV_curvsamp_insert_by_parm(out.g->curve_geom, param, 5.0 * t[0], so, &inserted, &slot);
      if (slot >= 0) so->breaks[slot] = code;
    };
    for (int k = 0; k < in.g->n_straights; ++k) {
      // Straights are stored as slot pairs: straight 1 has its ends in entries 2 and 3.
      const int a = in.g->straights[2 * k], b = in.g->straights[2 * k + 1];
      const double pa = foot(a), pb = foot(b);
      int sa = -1, sb = -1, on = 0;
      // The slots are located again for each straight, because the inserts of an earlier round can
      // change the sample. The on flag is not used afterwards.
      OPTCRV_curvsamp_locate_parm(so, pa, nullptr, t[0], &sa, &on);
      OPTCRV_curvsamp_locate_parm(so, pb, nullptr, t[0], &sb, &on);
      const double flat_tols[2] = {t[0], 0.05};
      double chord = 0.0, curvature = 0.0, dev = 0.0;
      // A straight is put back only if the offset is still flat between the two feet. The slots
      // must also ascend: 4 and 9 go on to the flatness test, while 9 and 4, as on a span running
      // over the seam of a closed curve, are skipped.
      if (sa >= 0 && sa < sb && OPTCRV_curvsamp_is_flat(so, sa, sb, flat_tols, &chord, &curvature, &dev)) {
        // Flag 0 gives a corner break. Any other flag, and the -2 of an end that is no corner,
        // gives a soft one.
        insert(pa, corner_flag(a) == 0 ? OPTCRV_BREAK_CORNER : OPTCRV_BREAK_SOFT);
        insert(pb, corner_flag(b) == 0 ? OPTCRV_BREAK_CORNER : OPTCRV_BREAK_SOFT);
      }
    }
    for (int c = 0; c < in.g->n_corners; ++c) {
      if (in.g->corner_convexity[c] != 0) continue;
      const int slot = in.g->corners[c];
      // Corners at the end of a straight are left to the loop above, which gives them their code
      // when the straight passes its flatness test. Only free-standing corners are inserted here.
      bool on_straight = false;
      for (int k = 0; k < in.g->n_straights; ++k)
        on_straight = on_straight || in.g->straights[2 * k] == slot || in.g->straights[2 * k + 1] == slot;
      if (!on_straight) insert(foot(slot), OPTCRV_BREAK_CORNER);
    }
    const double criteria[6] = {t[0], t[1], t[3], t[3], t[4], 45.0};
    int corners = 0, seam = 0;
    OPTCRV_curvsamp_reduction(2, criteria, so, &corners, &seam);
    if (EVM_hide_logical_req(false)) so->geom->curve_tag = *offset_curve;
    const double fit_tols[5] = {t[0], t[1], t[3], t[3], t[4]};
    tag_t fitted = 0;
    OPTCRV_curvsamp_fit_bcurve(so, fit_tols, 103, &fitted);
    if (fitted != 0) {
      // The old offset is freed only once a fitted curve exists. With no fit the caller keeps the
      // curve it passed in.
      EVM_free_wb_curve(offset_curve);
      *offset_curve = fitted;
    }
  }) != 0;
}

// The module's offset; 0 when the module fails (its curves are dropped).
tag_t offset_by_module(Vorn::Part::CamModuleRoot* root, tag_t curve, const double* normal, double offset,
                       const double* tols) {
  tag_t result = 0;
  // The count and the array live outside the guarded block because the failure branch below walks
  // them.
  int count = 0;
  Vorn::PoolArray<tag_t> curves;
  // The module takes a distance and a side flag in place of a signed offset: -2.5 goes in as 2.5
  // with flag 0, and 2.5 as 2.5 with flag 1. Of several returned curves the first is kept. Its
  // entry is set to 0 before the array's curves are freed, so that the result is not freed with
  // them.
  const int code = VORN_REPORT_AND_CONTINUE({
    double ends[6], tans[6];
    const bool closed = OPTCRV_curve_is_closed(Curve(evcrvu(curve)).get(), tols, 0);
    OPTCRV_extract_end_pts_and_tans_of_curve(curve, ends, tans);
    const int status = root->PlanarOffset(1, &curve, ends, ends + 3, tans, tans + 3, normal, std::fabs(offset),
                                          offset > 0.0 ? 1 : 0, closed ? 0 : 1, 2, tols, 2000, &count, curves.out());
    if (status != 0 || count < 1 || !curves) OPTCRV_RAISE("The planar offset of the machining module failed.");
    result = curves[0];
    curves[0] = 0;
    EVM_free_wb_curves(count, curves.slot());
  }) != 0;
  if (code != 0) {
    // A failed call may have returned curves already, or no array at all. Entries still holding a
    // tag are logged for deletion, and the 0 returned sends the caller on to the law offset.
    for (int i = 0; curves && i < count; ++i)
      if (curves[i]) UPDATE_log_entity_to_delete(curves[i]);
    return 0;
  }
  return result;
}

}  // namespace

extern "C" {

void OPTCRV__cre_offset_curve_by_law_offset(OZ_CURVE_struct_s* curve, const Vector3* normal, double offset,
                                            const double* tols, tag_t* result) {
  *result = 0;
  // The holder frees the law on every way out, raises included. The run data made from it below is
  // declared later and so is released first.
  Vorn::Owned<Vorn::MODL_law, MODL_law_pm_free> law;
  // The law is constant: its text is simply the offset value formatted as an expression.
  if (MODL_law_create_pm(1, EXP_format_value(offset), "", nullptr, 0, nullptr, nullptr, 0, 0, law.out()) != 0 ||
      !law)
    OPTCRV_RAISE("The call to MODL_law_create_pm failed.");
  int error = 0;
  // The conversion reports through both its return value and the error code, so either one counts
  // as a failure.
  const Vorn::Owned<MODL_law_r_data, MODL_law_rd_free> run(MODL_law_pm_2_rd(law.get(), &error));
  if (!run || error != 0) OPTCRV_RAISE("The call to MODL_law_pm_2_rd failed.");
  const int options[3] = {1, 0, 1};
  int bc_error = 0;
  MODL_law_register_evaluator_services();
  // If no curve data comes back, *result stays 0, which OPTCRV_offset_curve_2d treats as a
  // failure.
  const BCurveData data(BC_by_law_offset(curve, run.get(), xyz(*normal), tols, options, &bc_error));
  // A curve entity as the toolkit's other makers give them.
  if (data) *result = BC_generate_eid(nullptr, data.get(), 0);
}

void OPTCRV_offset_curve_2d(int method, tag_t curve, const Vector3* normal, double offset, const double* tols,
                            tag_t* result, int* failed) {
  *result = 0;
  *failed = 0;
  // The method packs two options above the base method: 1000 keeps loops and 100 asks for the
  // refit. 1100 thus means base 0 with both, and 101 means base 1 with the refit. The thousand
  // must come off first, otherwise 1001 would also pass the test for 100.
  const bool keep_loops = method >= 1000;
  if (keep_loops) method -= 1000;
  const bool refit = method >= 100;
  if (refit) method -= 100;
  // An offset this small is answered with a copy of the input. This exit passes by the refit and
  // the condemning at the end.
  if (std::fabs(offset) < 1e-10) {
    *result = GEN_VXTPAD_curve_copy_asleep(curve);
    return;
  }
  // loops_stay can become true only in the branch for base method 0, so a law offset asked for
  // directly goes through loop removal.
  bool law = method == 1, loops_stay = false;
  if (method == 0) {
    // Without a machining module the warning is recorded and the law offset
    // does the work.
    Vorn::Part::CamModuleRoot* root = PART_ask_cam_module_root(0);
    if (!root)
      VORN_REPORT_AND_CONTINUE(
          { ERROR_raise(__FILE__, __LINE__, 641139, "%s", "warning : expected module not found"); });
    else
      *result = offset_by_module(root, curve, xyz(*normal), offset, tols);
    // No module and a failed module both leave *result at 0, and both lead to the law offset.
    law = *result == 0;
    loops_stay = keep_loops;
  }
  if (law) {
    int mark_error = 0;
    const UNDO_WB_mark_t mark = UNDO_WB_set_mark(1, "OPTCRV__cre_offset_curve_by_law_offset", &mark_error);
    // If the mark is missing but no error code was given, 1 is reported in its place, so the error
    // raised carries a nonzero code.
    if (mark == 0 || mark_error != 0)
      ERROR_severe(__FILE__, __LINE__, mark_error != 0 ? mark_error : 1, "Unable to set mark");
    optcrv::Curve record(evcrvu(curve));
    // Both tags are declared outside the guarded block so that the failure branch can free
    // whatever had been made by then.
    tag_t made = 0, clean = 0;
    const int code = VORN_REPORT_AND_CONTINUE({
      OPTCRV__cre_offset_curve_by_law_offset(record.get(), normal, offset, tols, &made);
      if (made == 0) OPTCRV_RAISE("The call to OPTCRV__cre_offset_curve_by_law_offset failed.");
      if (!loops_stay) {
        int status = 0;
        bc_remove_loops(made, &clean, EQ_ask_length_squared_tolerance(), &status);
        // 1 and 2 give the curve without (some of) its loops.
        if ((status == 1 || status == 2) && clean != 0) {
          // The looped curve is freed before made takes over the new one. The exchange also sets
          // clean to 0, so one curve is not held by two tags. With any other status the curve
          // stays as it was made.
          EVM_free_wb_curve(&made);
          made = std::exchange(clean, 0u);
        }
      }
    }) != 0;
    // Curves left over from the attempt are freed first, then the model is rolled back to the
    // mark.
    if (code != 0) {
      *failed = 1;
      EVM_free_wb_curve(&made);
      EVM_free_wb_curve(&clean);
      UNDO_WB_undo_to_mark(mark, "OPTCRV__cre_offset_curve_by_law_offset");
    }
    // The mark goes on success and on failure alike. It comes after the roll-back, which still
    // needs it.
    UNDO_WB_delete_mark(mark, "OPTCRV__cre_offset_curve_by_law_offset");
    *result = made;
  }
  // When the refit fails, *failed is set but *result still holds the offset as it was before the
  // refit, so a caller can receive a curve together with the failure flag.
  if (refit && *failed == 0 && *result != 0 && offset_refit(curve, tols, result) != 0) *failed = 1;
  if (*result) RM_condemn_entity_quick(*result);
}

}  // extern "C"
