// The multi-patch law extension: side curves, joints, corner patches and the
// patches of every piece.

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "curve_samples/optcrv_queries.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_sampler.h"
#include "curve_samples/optcrv_utils_conversions.h"
#include "curve_samples/optcrv_utils_entity_helpers.h"
#include "curve_samples/optcrv_utils_normals.h"
#include "curve_samples/optcrv_utils_sheets.h"
#include "curves/fit/tq_curve_factory.h"
#include "docshape/refit.h"
#include "docutil/ruled_sheet.h"
#include "featurebase/feature_record.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "laws/modl_law_rd_ini.h"
#include "laws/modl_refit.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bsurface_ops.h"
#include "reckon/law_extension.h"
#include "reckon/procedural_approx.h"
#include "reckon/spine_limits.h"
#include "sheets/asc/asc.h"
#include "shapes/dirr.h"
#include "splinework/fit.h"
#include "splinework/law_extension_curve.h"
#include "surfaces/section/secsrf.h"
#include "surfaces/section/secsrf_create.h"
#include "surfaces/section/secsrf_data.h"
#include "surfaces/section/secsrf_internal.h"
#include "surfaces/section/secsrf_law_ext.h"
#include "surfaces/section/flange/sflange_body.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "surfaces/section/secsrf_mk_law_ext_bs2_internal.h"

namespace M = Vorn::Math;

namespace secsrf_lx2 {

// A side curve of the piece: the approximation of the extension's far (or
// near) side. *warning when its knots are not the prescribed ones.
BCURVE_DATA* SideCurve(SECSRF_law_ext_data_t* le, const Base& b, const OZ_CURVE_struct_s* piece,
                       std::vector<double> knots, int option, bool* warning) {
  // The extension record is shared state: which side is evaluated depends on the near_side and
  // first_approx flags that BuildPatches sets before the call. The caller owns the returned curve;
  // null means the piece has no B-curve data or every fit failed.
  EVM_surf_law_extension_s& e = le->ext;
  BCurve own(DataOf(piece));
  if (!own.data) return nullptr;
  const int k = own.data->order;
  const bool mode3 = Mode3(le->refit);
  // Outside mode 3 a long knot list is dropped and the fit picks its own knots. At order 4 the
  // limit is 48, so 49 knots are discarded, and the comparison at the end then raises the warning.
  if (!mode3 && static_cast<int>(knots.size()) > 12 * k) knots.clear();
  double range[2];
  Range(piece, range);
  const double t = le->distance_tolerance;
  BCURVE_DATA* out = nullptr;
  const bool straight = !e.type8 || e.type8_linear;
  // Extensions that are straight across go to the procedural approximator. In mode 3 that holds
  // only for order 1, or for orders 2, 4 and 6 without partial knots; an order 3 piece in mode 3
  // takes the template fit below.
  if (straight && (!mode3 || k == 1 || ((k == 2 || k == 4 || k == 6) && !b.partial_knot))) {
    int order = k, status = 0;
    if (b.partial_knot) knots.clear();
    // Orders 3, 5 and those above 6 are fitted at order 4. The knots were laid out for the old
    // order, so they must go with it.
    if (order == 3 || order == 5 || order > 6) order = 4, knots.clear();
    out = SDM_approx_procedural_curve_by_b_curve(SECSRF__proc_curve_evaluator, &e, range, t, option, std::max(order, 2),
                                                 static_cast<int>(knots.size()), knots.empty() ? nullptr : knots.data(),
                                                 &status);
  } else {
    Vorn::ModlMath::LawExtensionFarSideCurve side(&e, SECSRF__proc_curve_evaluator, range[0], range[1], b.closed);
    std::unique_ptr<Vorn::ModlMath::BSplineCurve> fitted;
    if (!knots.empty()) {
      // A B-curve of order k with n poles has n + k knots, so 8 knots at order 4 give 4 poles. The
      // poles are all put at the origin with weight 1, because the curve serves only to carry
      // order and knots to the approximator.
      const int n = static_cast<int>(knots.size()) - k;
      auto* kv = static_cast<double*>(SM_alloc(sizeof(double) * knots.size()));
      auto* poles = static_cast<double*>(SM_alloc(sizeof(double) * 4 * std::max(n, 1)));
      std::copy(knots.begin(), knots.end(), kv);
      for (int i = 0; i < n; ++i) poles[4 * i] = poles[4 * i + 1] = poles[4 * i + 2] = 0.0, poles[4 * i + 3] = 1.0;
      BCurve shape(n >= k ? BCEV_from_nurb(k, n, kv, poles) : nullptr);
      // On success the arrays belong to the curve and are freed with it; they are released here
      // only when no curve was made, which includes the case of fewer poles than the order.
      if (!shape.data) SM_free(kv), SM_free(poles);
      if (shape.data) {
        std::unique_ptr<Vorn::ModlMath::BSplineCurve> knot_template(
            Vorn::ModlCurve::FFMBsplineCurveFactory().CreateAbsBsplineCurve(shape.data));
        if (knot_template) {
          Vorn::ModlMath::AbsCurveTolApproximator approx(knot_template.get(), mode3);
          fitted.reset(approx.Approximate(&side, t));
        }
      }
    }
    // Reached without knots as well as after a template fit that gave nothing. The first argument
    // is the degree, one less than the order.
    if (!fitted) {
      Vorn::ModlMath::AbsCurveTolApproximator approx(k - 1, 100);
      fitted.reset(approx.Approximate(&side, t));
    }
    if (fitted) out = Vorn::ModlCurve::TQBsplineCurveFactory().CreateAbsBsplineCurve(fitted.get());
  }
  if (!out) return nullptr;
  // An empty knot list can never match, so any fit made without prescribed knots sets the warning.
  // The flag is only ever raised, so one variable can collect the outcome of several calls.
  bool same = !knots.empty() && static_cast<int>(knots.size()) == out->num_poles + out->order;
  for (size_t i = 0; same && i < knots.size(); ++i) same = std::fabs(knots[i] - out->knots[i]) <= 1e-10;
  if (!same) *warning = true;
  return out;
}

// Both curves' start taken to their midpoint on a common tangent, the legs
// next to it set to the piece's joint ratio (each moved by less than 15
// percent).
void SmoothJoint(const BCURVE_DATA* prev_row, BCURVE_DATA* cur, double ratio, double tolerance) {
  if (!(ratio == ratio)) return;  // no ratio: the previous leg has no length
  double a[3], b[3];
  Pole(prev_row, prev_row->num_poles - 1, a);
  Pole(cur, 0, b);
  // Every early return comes before the first SetPole, so a rejected joint leaves the curve
  // exactly as it was fitted.
  if (M::distance(a, b) > 2.0 * tolerance) return;
  double lp[3], lc[3], mean[3], mid[3], u[3];
  Leg(prev_row, 1, lp);
  Leg(cur, 0, lc);
  for (int k = 0; k < 3; ++k) mid[k] = 0.5 * (a[k] + b[k]), mean[k] = 0.5 * (lp[k] + lc[k]);
  // Opposite legs cancel in the mean and leave no common tangent to use.
  if (!M::unit(mean, 1e-10, u)) return;
  const double d = M::length(lp);
  if (!(d > 1e-10)) return;
  double e = M::length(lc);
  SetPole(cur, 0, mid);
  if (std::fabs(e / d - ratio) > 1e-8) {
    // A ratio of 1 needs its own formula, because the general one divides by ratio - 1.
    const double f = std::fabs(ratio - 1.0) <= 1e-10 ? (d + e) / 2.0 - e : (e - ratio * d) / (ratio - 1.0);
    // A change at or beyond the limit is dropped entirely, not clipped: the leg keeps its length
    // and only its direction changes. With e = 2 the change must stay below 0.3.
    if (std::fabs(f) < 0.15 * e - 1e-10) e += f;
  }
  double inner[3];
  M::add_scaled(mid, e, u, inner);
  SetPole(cur, 1, inner);
}

// Curves with so few poles are kept out of joint smoothing. With two poles the second is also the
// far end, and with three the middle pole shapes the tangent at both ends, so moving it for one
// joint would disturb the other end.
bool Linear(const BCURVE_DATA* c) {
  return (c->order == 2 && (c->num_poles == 2 || c->num_poles == 3)) || (c->order == 3 && c->num_poles == 3);
}

// The corner patch from one far-side end to the next, degenerate at the apex.
BSURF_DATA* CornerPatch(const double p0[3], const double leg0[3], const double p1[3], const double leg1[3],
                        const double apex[3]) {
  const int senses[2] = {1, -1};
  BCurve bridge(bc_bridge_pts(p0, leg0, p1, leg1, senses, 1));
  // One edge of the ruled patch is this single repeated point, the other is the bridge. Both
  // curves are only inputs and are freed on return, whether or not a patch was made.
  BCurve point(OPTCRV_makeDegenerateBCurve(4, apex));
  if (!bridge.data || !point.data) return nullptr;
  return em4328(point.data, bridge.data, 2);
}

// The patch refitted to the rebuild data as the single-surface extension is;
// below version 63 a missed tolerance is status 100 or 101.
int RefitPatch(SECSRF_law_ext_data_t* le, BSURF_DATA** patch) {
  // Without rebuild data, or with v_method 0, the patch stays as it is and this counts as success.
  // The patch goes by address, so the caller must use the pointer it holds after the call.
  if (!le->refit || le->refit->v_method == 0) return 0;
  return secsrf::RefitLawExtension(le->refit, le->version, patch);
}


// Works through the pieces in order, pointing the shared extension record at one piece at a time.
// Returns 0, -1 when all patches were built but some fit missed its knots, or a failure code.
// Patches finished before a failure stay in the list, which owns them.
int BuildPatches(SECSRF_law_ext_data_t* le, Base& b, Patches& patches) {
  EVM_surf_law_extension_s& e = le->ext;
  const double t = le->distance_tolerance;
  const bool mode3 = Mode3(le->refit);
  e.first_approx = 0;
  FarDirection(le, b.curve.record);
  {
    const double tolerances[2] = {t, le->angle_tolerance};
    b.closed = OPTCRV_curve_is_closed(b.curve.record, tolerances, 0);
  }
  std::vector<tag_t> faces;
  const int seed_sheet = e.seed_sheet;
  if (seed_sheet) {
    int n = 0;
    Vorn::KernelArray<int> listed;
    // A plain nonzero status from the query only leaves the face list empty and the work goes on;
    // an error caught by the wrapper ends the computation with kFaces.
    const int ended = Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] {
      if (VX_BODY_ask_faces(seed_sheet, &n, listed.out()) != 0) n = 0;
    });
    if (ended != 0) return kFaces;
    faces.assign(listed.get(), listed.get() + n);
  }
  double full[2];
  Range(b.curve.record, full);
  const double width = full[1] - full[0];
  int status = 0;
  bool warned = false;
  BCurve first_far, prev_far, prev_near;
  std::vector<BCURVE_DATA*> rows;  // not owned
  for (size_t i = 0; i < b.pieces.list.size() && status == 0; ++i) {
    OZ_CURVE_struct_s* piece = b.pieces.list[i];
    e.near_side = 0;
    e.base = piece;
    // Laws run over the whole base, so each piece gets its share as a fraction. With a base from 0
    // to 10 and breaks 0, 4 and 10, the second piece gets 0.4 to 1.0.
    e.law_range[0] = (b.breaks[i] - full[0]) / width;
    e.law_range[1] = (b.breaks[i + 1] - full[0]) / width;
    e.joint_ratio = le->joint_ratios[i];
    e.seed_sheet = M::length(e.direction) > 1e-10 ? 0 : seed_sheet;
    // The segments belong to one piece, but the record outlives the iteration. The destructor
    // clears them on every way out of the loop body, including continue, break and return.
    struct Segments {
      EVM_surf_law_extension_s& e;
      ~Segments() {
        BSRF_seg_prof_free_data(e.segments);
        e.segments = nullptr;
        e.pointer_160 = nullptr;
      }
    } segments{e};
    if (le->face_count > 0 && !faces.empty())
      BSRF_seg_prof_on_faces(piece, static_cast<int>(faces.size()), faces.data(), t, &e.segments);
    if (e.spine) {
      double mapped[2] = {0, 0};
      // A piece the spine does not cover adds no patch and is not a failure. The previous rows
      // stay in place, so the next piece is joined to the last one actually built.
      if (MapOnSpine(le, piece, b.sample, mapped) != 0 || !(mapped[1] - mapped[0] > 1e-10)) continue;
    }
    // The constant offset: the piece translated.
    bool offset = false;
    double far_by[3] = {0, 0, 0}, near_by[3] = {0, 0, 0};
    if (!e.spine && M::length(e.direction) > 1e-10) {
      double length = e.length, second = e.second_length, angle = e.angle;
      // A missing law counts as constant with the record's own value. One law that varies rules
      // out the shortcut of translating the piece.
      const bool lc = !e.length_law || secsrf::ConstantLaw(e.length_law, &length);
      const bool sc = !e.second_length_law || secsrf::ConstantLaw(e.second_length_law, &second);
      const bool ac = !e.angle_law || secsrf::ConstantLaw(e.angle_law, &angle);
      const bool at0 = std::fabs(angle) < 1e-7, at180 = std::fabs(angle - 180.0) < 1e-7;
      if (lc && sc && ac && (at0 || at180)) {
        const bool has_second = e.second_length_law != 0 || e.second_length != 0.0;
        // At 180 degrees both signs flip. Length 5 and second length 3 give 5 and -3 at angle 0,
        // but -5 and 3 at 180. Without a second length the near side mirrors the far one.
        double o = at0 ? length : -length;
        double r = at0 ? -second : second;
        if (!has_second) r = -o;
        double dir[3] = {e.direction[0], e.direction[1], e.direction[2]};
        M::unit(e.direction, 1e-10, dir);
        M::scale(dir, o, far_by);
        M::scale(dir, r, near_by);
        offset = true;
      }
    }
    BCurve own(DataOf(piece));
    if (!own.data) return 1;
    std::vector<double> knots;
    // Prescribed knots come first, then the piece's own. With partial knots outside mode 3 the
    // list stays empty.
    if (!b.knots.empty()) {
      knots = b.knots;
    } else if (!b.partial_knot || mode3) {
      knots.assign(own.data->knots, own.data->knots + own.data->num_poles + own.data->order);
    }
    BCurve near_edge, far_curve, near_curve;
    const int option = mode3 ? 1 : 10;
    // The near edge is fitted first with value_152 at zero, and its resulting knots are then
    // prescribed to the far curve so that the two rows match. Both fields must be restored before
    // the far fit. The warning is ignored because this call passes no knots.
    if (!offset && le->symmetric == 0 && (!mode3 || le->continuity == 1)) {
      e.first_approx = 1;
      const double saved = e.value_152;
      e.value_152 = 0.0;
      bool ignored = false;
      near_edge.reset(SideCurve(le, b, piece, {}, 10, &ignored));
      e.first_approx = 0;
      e.value_152 = saved;
      if (near_edge.data) knots.assign(near_edge.data->knots, near_edge.data->knots + near_edge.data->num_poles + near_edge.data->order);
    }
    bool warning = false;
    if (offset) {
      Curve moved;
      // A translation keeps order and knots, so this path needs no fit and raises no warning.
      moved.reset(secsrf::Translated(piece, far_by));
      far_curve.reset(DataOf(moved.record));
    } else {
      far_curve.reset(SideCurve(le, b, piece, knots, option, &warning));
    }
    if (!far_curve.data) {
      status = 1;
      break;
    }
    if (le->symmetric == 1) {
      if (offset) {
        Curve moved;
        moved.reset(secsrf::Translated(piece, near_by));
        near_curve.reset(DataOf(moved.record));
      } else {
        e.near_side = 1;
        // The knots the far curve really got are used, not those asked for, so that both rows of
        // the patch agree.
        std::vector<double> far_knots(far_curve.data->knots,
                                      far_curve.data->knots + far_curve.data->num_poles + far_curve.data->order);
        near_curve.reset(SideCurve(le, b, piece, far_knots, option, &warning));
        e.near_side = 0;
      }
    }
    if (warning) warned = true;
    // Joints smoothed to the previous patch.
    const double start = b.breaks[i];
    const bool fixed = std::any_of(le->fixed_joints.data(), le->fixed_joints.data() + le->fixed_joints.size(),
                                   [&](double j) { return std::fabs(j - start) <= 1e-10; });
    // Smoothing needs a previous patch that is still of order 2 across. prev_far holds the row
    // from before the refit, so it is not used against a patch whose order across was raised.
    if (mode3 && prev_far.data && !fixed && !Linear(far_curve.data) && !Linear(prev_far.data) &&
        !patches.list.empty() && patches.list.back()->order_v == 2) {
      SmoothJoint(prev_far.data, far_curve.data, e.joint_ratio, t);
      if (near_curve.data && prev_near.data && !Linear(near_curve.data))
        SmoothJoint(prev_near.data, near_curve.data, e.joint_ratio, t);
    }
    // The patch.
    BSURF_DATA* patch = nullptr;
    if (offset) {
      Curve near_record, far_record;
      // Copies are wrapped because the records free what they hold, while the far and near curves
      // are still needed for the corners and the next joint.
      near_record.reset(near_curve.data ? ev09p1(BCEV_copy(near_curve.data)) : ev_copy_curve(piece));
      far_record.reset(ev09p1(BCEV_copy(far_curve.data)));
      if (near_record.record && far_record.record) patch = k2143a(near_record.record, far_record.record, 1);
    } else {
      // In mode 3 the near row is the piece itself, even if a near edge was fitted; that edge then
      // served only for its knots. The pointer is borrowed from whichever owner holds the curve.
      const BCURVE_DATA* near = near_curve.data ? near_curve.data : mode3 || !near_edge.data ? own.data : near_edge.data;
      patch = em4328(near, far_curve.data, 2);
    }
    if (!patch) {
      status = 1;
      break;
    }
    if (EVM_ask_whether_to_adjust_law_ext_bsurf_for_constant_normal_field(&e)) {
      const double* n = e.plane + 3;
      // Each pole is divided by its weight, projected onto the plane and weighted again. Dividing
      // by n·n allows a normal of any length: for n = (0, 0, 2) and an offset of (1, 1, 3) the
      // factor is 6 / 4 = 1.5, which takes the height 3 to 0.
      for (int p = 0; p < patch->num_poles_u * patch->num_poles_v; ++p) {
        double* h = patch->poles + 4 * p;
        double x[3] = {h[0] / h[3], h[1] / h[3], h[2] / h[3]}, rel[3];
        M::difference(x, e.plane, rel);
        M::add_scaled(x, -M::dot(rel, n) / M::dot(n, n), n, x);
        for (int k = 0; k < 3; ++k) h[k] = x[k] * h[3];
      }
    }
    if (const int refit = RefitPatch(le, &patch)) {
      // The patch is not in the list yet, so it must be freed here.
      ev4350(patch);
      status = refit;
      break;
    }
    double near_start[3], near_end[3];
    {
      double pr[2];
      Range(piece, pr);
      // The ends of the base piece are the apexes of the corner patches: the start for the gap
      // before this piece, the end for the gap that closes the loop.
      evcrve(piece, 0, pr[0], near_start);
      evcrve(piece, 0, pr[1], near_end);
    }
    patches.list.push_back(patch);
    if (le->symmetric == 0 && prev_far.data) {
      double a[3], bpt[3], la[3], lb[3];
      Pole(prev_far.data, prev_far.data->num_poles - 1, a);
      Pole(far_curve.data, 0, bpt);
      // A smoothed start sits at the midpoint of a gap of at most 2t, so at most t remains and no
      // corner is added. The corner follows this piece's patch in the list, not the previous
      // one's.
      if (M::distance(a, bpt) > t) {
        Leg(prev_far.data, 1, la);
        Leg(far_curve.data, 0, lb);
        BSURF_DATA* corner = CornerPatch(a, la, bpt, lb, near_start);
        if (!corner) return 1;
        patches.list.push_back(corner);
      }
    }
    // A copy is needed, since the far curve itself moves to prev_far and is freed when the next
    // row replaces it.
    if (!first_far.data) first_far.reset(BCEV_copy(far_curve.data));
    if (le->symmetric == 0 && b.closed && i + 1 == b.pieces.list.size() && first_far.data) {
      double a[3], z[3], la[3], lz[3];
      Pole(first_far.data, 0, a);
      Pole(far_curve.data, far_curve.data->num_poles - 1, z);
      if (M::distance(a, z) > 5.0 * t) {
        Leg(first_far.data, 0, la);
        Leg(far_curve.data, 1, lz);
        // This corner runs from the loop's start back to its end, against the curve direction, so
        // both legs are reversed to point along the way from a to z.
        M::scale(la, -1.0, la);
        M::scale(lz, -1.0, lz);
        BSURF_DATA* corner = CornerPatch(a, la, z, lz, near_end);
        if (!corner) return 1;
        patches.list.push_back(corner);
      }
    }
    // Ownership moves on to the next iteration. Without a near curve prev_near becomes null, which
    // turns off near-side smoothing there.
    prev_far.reset(far_curve.release());
    prev_near.reset(near_curve.release());
  }
  // The record must not keep pointing at a piece, because the pieces are freed along with the
  // base's list.
  e.base = b.curve.record;
  // The warning replaces only a success, so a real failure code is kept.
  if (status == 0 && warned) status = -1;
  return status;
}

}  // namespace secsrf_lx2
