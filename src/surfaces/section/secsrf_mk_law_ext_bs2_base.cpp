// The multi-patch law extension: curve helpers, the base preparation and the
// far-side direction.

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

// Readies the base curve of a multi-patch extension and fixes its far-side direction. PrepareBase
// copies the caller's base, cleans it, knots it at the laws' breaks, cuts it into pieces and,
// where there is a spine, turns and trims it to follow that spine. It leaves curves in Base and
// lengths, joints and pointers in the extension record, so Base must outlive the use of that
// record. FarDirection then settles the angle, mode and plane. The small helpers read and write
// weighted poles, find repeated knots and measure, reverse or trim curves.
bool Mode3(const REBUILD_data_s* r) { return r && r->v_method == 3; }

// B-curve data of a record, or null.
BCURVE_DATA* DataOf(const OZ_CURVE_struct_s* c) {
  // The data is the caller's to free, which is why the callers below put it straight into a BCurve
  // holder.
  if (!c) return nullptr;
  int error = 0;
  return em0960(c, 1, &error);
}


// Gives the true point by dividing out the weight, which must not be zero.
void Pole(const BCURVE_DATA* c, int i, double out[3]) {
  const double* h = c->poles + 4 * i;
  for (int k = 0; k < 3; ++k) out[k] = h[k] / h[3];
}
// Moves a pole and keeps its weight: (1, 2, 3) with weight 2 is stored as (2, 4, 6).
void SetPole(BCURVE_DATA* c, int i, const double p[3]) {
  double* h = c->poles + 4 * i;
  for (int k = 0; k < 3; ++k) h[k] = p[k] * h[3];
}
// The first (end 0) or last control leg, pointing along the curve.
void Leg(const BCURVE_DATA* c, int end, double out[3]) {
  // Both legs run with the curve, so the last one goes from the last pole but one to the last. The
  // curve needs at least two poles.
  double a[3], b[3];
  if (end == 0) {
    Pole(c, 0, a);
    Pole(c, 1, b);
  } else {
    Pole(c, c->num_poles - 2, a);
    Pole(c, c->num_poles - 1, b);
  }
  M::difference(b, a, out);
}

// Knots of multiplicity m or more strictly inside the curve's range.
std::vector<double> KnotsOfMultiplicity(const BCURVE_DATA* c, int low, int high) {
  // For order 4 and knots 0 0 0 0 1 2 2 2 3 3 3 3, asking for 3 or more gives just 2: knot 1 is
  // single and the end knots are outside the search. Callers pass 1000 as high to mean no upper
  // limit.
  std::vector<double> out;
  const int n = c->num_poles, k = c->order;
  const double lo = c->knots[k - 1], hi = c->knots[n];
  for (int i = k; i < n;) {
    int j = i;
    while (j + 1 < n && c->knots[j + 1] == c->knots[i]) ++j;
    const int m = j - i + 1;
    if (c->knots[i] > lo && c->knots[i] < hi && m >= low && m <= high) out.push_back(c->knots[i]);
    i = j + 1;
  }
  return out;
}

// A failed measurement gives 0, so the callers' tests against the tolerance treat it as a curve
// that is too short.
double Length(const OZ_CURVE_struct_s* c, double a, double b) {
  const double range[2] = {a, b};
  double length = 0.0;
  return ev_crv_length(c, range, &length) == 0 ? length : 0.0;
}

bool Range(const OZ_CURVE_struct_s* c, double limits[2]) { return c && evcrvp(c, limits) == 0; }

// The curve reversed as a B-curve record, or null.
OZ_CURVE_struct_s* Reversed(const OZ_CURVE_struct_s* c) {
  int error = 0;
  // The -1 asks for the data in the opposite direction; the other calls pass 1.
  BCURVE_DATA* data = em0960(c, -1, &error);
  return data ? ev09p1(data) : nullptr;
}

// The part of a curve the spine mapping covers; 0 and the curve range mapped.
int MapOnSpine(SECSRF_law_ext_data_t* le, OZ_CURVE_struct_s* curve, curvsamp_s* sample, double mapped[2]) {
  // The mapped range is written even when the mapping fails, so the status must be tested before
  // it is used. The spline that comes along is not needed and is freed at once.
  const double tolerances[2] = {le->distance_tolerance, le->angle_tolerance};
  double ranges[4] = {0, 0, 0, 0};
  EVM_scalar_cubic_spline_s* law = nullptr;
  const int status = ASC_map_curve_to_spine(tolerances, 0, curve, le->ext.spine, sample, 1, ranges, &law);
  EVM_free_scalar_cubic_spline(law);
  mapped[0] = ranges[0];
  mapped[1] = ranges[1];
  return status;
}

OZ_CURVE_struct_s* TrimTo(OZ_CURVE_struct_s* curve, const double range[2], double t) {
  // Trims to the points at the two parameters. The input curve is not freed, and on null the
  // caller goes on with it.
  double p0[3], p1[3];
  if (evcrve(curve, 0, range[0], p0) != 0 || evcrve(curve, 0, range[1], p1) != 0) return nullptr;
  const double tolerances[2] = {5.0 * t, t};
  return OPTCRV_trim_curve_geom_to_pts(curve, range, p0, p1, tolerances);
}


// The base preparation: 0, 800025, or the code of the spine's sample,
// limits or mapping.
int PrepareBase(SECSRF_law_ext_data_t* le, Base& b) {
  EVM_surf_law_extension_s& e = le->ext;
  const double t = le->distance_tolerance;
  // These three tests refuse a base that is not a B-curve, missing profile curves, a zero
  // direction without faces, and faces without a seed sheet.
  if (!e.base || e.base->type != OZ_CURVE_BCURVE || le->bcurve_count < 1 || !le->bcurves) return kCannotPrepare;
  if (le->face_count == 0 && M::dot(e.direction, e.direction) <= 1e-20) return kCannotPrepare;
  if (le->face_count > 0 && !e.seed_sheet) return kCannotPrepare;
  // The work is done on a copy, since the base in the record belongs to the caller.
  b.curve.reset(ev_copy_curve(e.base));
  if (!b.curve.record) return kCannotPrepare;
  // A mode 3 refit keeps the base's knots as they are further down, so the cleaning is skipped for
  // it.
  if (le->version >= 90 && !Mode3(le->refit)) {
    OZ_CURVE_struct_s* clean = secsrf::CleanBaseCurve(b.curve.record, le->version, t, le->angle_tolerance);
    if (clean) b.curve.reset(clean);
  }
  // Knots at the laws' breaks; the breaks they add are never smoothed.
  std::vector<double> law_breaks;
  {
    BCurve before(DataOf(b.curve.record));
    if (!before.data) return kCannotPrepare;
    // Breaks the curve already had are noted first, so that those added for the laws can be told
    // apart. For a cubic, a break is a knot of multiplicity 3.
    const std::vector<double> old_c0 = KnotsOfMultiplicity(before.data, before.data->order - 1, 1000);
    for (int id : {e.length_law, e.angle_law, e.second_length_law}) {
      if (!id) continue;
      OZ_CURVE_struct_s* knotted = nullptr;
      int status = 0;
      if (SECSRF__ck_law_c0(b.curve.record, id, 0, le->angle_tolerance, &knotted, le->version, &status) == 0 &&
          knotted)
        b.curve.reset(knotted);
    }
    BCurve after(DataOf(b.curve.record));
    if (!after.data) return kCannotPrepare;
    for (double k : KnotsOfMultiplicity(after.data, after.data->order - 1, 1000))
      if (std::none_of(old_c0.data(), old_c0.data() + old_c0.size(), [&](double o) { return std::fabs(o - k) <= 1e-12; }))
        law_breaks.push_back(k);
  }
  int n_breaks = 0;
  double* breaks = nullptr;
  OZ_CURVE_struct_s** pieces = nullptr;
  // Two breaks are the least that bound one piece; n breaks give n - 1 pieces.
  if (ev_bk_cv_at_c0(b.curve.record, &n_breaks, &breaks, &pieces) != 0 || n_breaks < 2) {
    SM_free(breaks);
    SM_free(pieces);
    return kCannotPrepare;
  }
  b.breaks.assign(breaks, breaks + n_breaks);
  b.pieces.list.assign(pieces, pieces + n_breaks - 1);
  SM_free(breaks);
  SM_free(pieces);
  const int n_pieces = static_cast<int>(b.pieces.list.size());
  // The counts must agree for piece i to match profile curve i. If they differ, the pieces cut
  // from the base are kept.
  if (n_pieces == le->bcurve_count) {
    // The profile's own curves, trimmed to the pieces' ends where they reach past them.
    for (int i = 0; i < n_pieces; ++i) {
      OZ_CURVE_struct_s* piece = b.pieces.list[i];
      double limits[2], p0[3], p1[3], c0[3], c1[3];
      if (!Range(piece, limits) || evcrve(piece, 0, limits[0], p0) != 0 || evcrve(piece, 0, limits[1], p1) != 0)
        return kCannotPrepare;
      BCURVE_DATA* profile = BCEV_copy(le->bcurves[i]);
      if (!profile) return kCannotPrepare;
      Pole(profile, 0, c0);
      Pole(profile, profile->num_poles - 1, c1);
      OZ_CURVE_struct_s* record = ev09p1(profile);
      // One end farther off than the tolerance is enough to trim. A trim that fails leaves a null
      // record, which ends the preparation below.
      if (M::distance(c0, p0) > t || M::distance(c1, p1) > t) {
        double own[2];
        Range(record, own);
        const double tolerances[2] = {5.0 * t, t};
        OZ_CURVE_struct_s* trimmed = OPTCRV_trim_curve_geom_to_pts(record, own, p0, p1, tolerances);
        evcrvf(record);
        record = trimmed;
      }
      if (!record) return kCannotPrepare;
      // The old piece is freed once its replacement is known to exist, so a failure above leaves
      // the list intact for its owner to free.
      evcrvf(piece);
      b.pieces.list[i] = record;
    }
  }
  // A shared knot list is kept for a single piece alone. Inner knots are taken once and end knots
  // order times: for order 4, 0 0 0 0 1 1 2 2 2 2 becomes 0 0 0 0 1 2 2 2 2. Mode 3 keeps the
  // repeats.
  if (n_pieces == 1) {
    BCurve data(DataOf(b.curve.record));
    if (!data.data) return kCannotPrepare;
    const BCURVE_DATA* c = data.data;
    const int nk = c->num_poles + c->order;
    if (Mode3(le->refit)) {
      b.knots.assign(c->knots, c->knots + nk);
    } else {
      for (int i = 0; i < c->order; ++i) b.knots.push_back(c->knots[0]);
      for (int i = c->order; i < c->num_poles; ++i)
        if (c->knots[i] != c->knots[i - 1] && c->knots[i] < c->knots[nk - 1]) b.knots.push_back(c->knots[i]);
      for (int i = 0; i < c->order; ++i) b.knots.push_back(c->knots[nk - 1]);
    }
  }
  if (e.spine || e.type8) {
    // A type 8 law needs a spine to run along; without one, a copy of the base serves. The record
    // borrows that copy from b.
    if (!e.spine) {
      b.own_spine.reset(ev_copy_curve(b.curve.record));
      e.spine = b.own_spine.record;
    }
    const double tolerances[5] = {t, le->angle_tolerance, 400.0 * t, 5.0 * t, 1.2 * t};
    const int sampled = Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] {
      OPTCRV_ask_discrete_curv_with_post_process(e.spine, 0, 1, 1, 0, 1, tolerances, &b.sample);
    });
    if (sampled != 0 || !b.sample) return kNoSample;
    e.spine_sample = b.sample;
    double limits[2] = {0, 0};
    const OZ_CURVE_struct_s* one = b.curve.record;
    if (const int code = spine_limits_1(1, &one, e.spine, 1, limits)) return code;
    // Falling limits mean the base runs against the spine. The curve, its pieces, their order and
    // the breaks must then be turned together, or piece i would no longer lie between breaks i and
    // i + 1.
    if (limits[0] > limits[1]) {
      b.curve.reset(Reversed(b.curve.record));
      if (!b.curve.record) return kCannotPrepare;
      for (OZ_CURVE_struct_s*& p : b.pieces.list) {
        OZ_CURVE_struct_s* r = Reversed(p);
        if (!r) return kCannotPrepare;
        evcrvf(p);
        p = r;
      }
      std::reverse(b.pieces.list.data(), b.pieces.list.data() + b.pieces.list.size());
      double range[2];
      Range(b.curve.record, range);
      // On a range of 0 to 10 a break at 3 moves to 7. The list now falls, so it is reversed; the
      // law breaks are left as they are because they are sorted later.
      for (double& x : b.breaks) x = range[0] + range[1] - x;
      std::reverse(b.breaks.data(), b.breaks.data() + b.breaks.size());
      for (double& x : law_breaks) x = range[0] + range[1] - x;
      // These knots described the curve before it was turned.
      b.knots.clear();
    }
    double mapped[2] = {0, 0};
    double range[2];
    Range(b.curve.record, range);
    // A failed or empty mapping is no error here: the base keeps its full extent.
    if (MapOnSpine(le, b.curve.record, b.sample, mapped) == 0 && mapped[1] - mapped[0] > 1e-10) {
      if (!(Length(b.curve.record, range[0], mapped[1]) > t)) return kShortMapped;
      // The lengths are those before the mapped part, of the mapped part, and of the whole: 10, 80
      // and 100 when the middle 80 of 100 is covered. They must be measured before the trim
      // changes the curve.
      e.spine_lengths[0] = Length(b.curve.record, range[0], mapped[0]);
      e.spine_lengths[1] = Length(b.curve.record, mapped[0], mapped[1]);
      e.spine_lengths[2] = Length(b.curve.record, range[0], range[1]);
      if (OZ_CURVE_struct_s* trimmed = TrimTo(b.curve.record, mapped, t)) {
        b.curve.reset(trimmed);
        BCurve data(DataOf(trimmed));
        if (data.data) {
          double r[2];
          Range(trimmed, r);
          std::vector<double> c0 = {r[0]};
          for (double k : KnotsOfMultiplicity(data.data, data.data->order - 1, 1000)) c0.push_back(k);
          c0.push_back(r[1]);
          // The new breaks are taken only if their number is unchanged, because the trim can cut
          // one away while the piece list keeps its size.
          if (c0.size() == b.breaks.size()) b.breaks = c0;
        }
      }
    }
    for (OZ_CURVE_struct_s*& p : b.pieces.list) {
      double own[2];
      if (!Range(p, own) || MapOnSpine(le, p, b.sample, mapped) != 0 || !(mapped[1] - mapped[0] > 1e-10)) continue;
      // A piece the spine covers from end to end needs no trim. One that cannot be mapped or
      // trimmed stays as it was.
      if (mapped[0] <= own[0] + 1e-10 && mapped[1] >= own[1] - 1e-10) continue;
      if (OZ_CURVE_struct_s* trimmed = TrimTo(p, mapped, t)) {
        evcrvf(p);
        p = trimmed;
      }
    }
  }
  BCurve data(DataOf(b.curve.record));
  if (!data.data) return kCannotPrepare;
  const BCURVE_DATA* c = data.data;
  // Adding 2 for the ends, the test is true as soon as there is one inner break, and smooth
  // continuity across the base is then given up.
  if (le->continuity == 1 && KnotsOfMultiplicity(c, c->order - 1, 1000).size() + 2 > 2) le->continuity = 0;
  double range[2];
  if (!Range(b.curve.record, range)) return kCannotPrepare;
  if (range[0] > c->knots[c->num_poles + c->order - 1] + 1e-8 || range[1] > c->knots[c->num_poles + c->order - 1] + 1e-8)
    return kCannotPrepare;
  // Looks for inner knots that are repeated but are not full breaks. For a cubic that is
  // multiplicity 2; below order 4 there is no such range.
  b.partial_knot = c->order >= 4 && !KnotsOfMultiplicity(c, 2, c->order - 2).empty();
  // For a cubic these are the double knots. The law breaks join them and the list is sorted, since
  // the two groups arrive one after the other.
  le->fixed_joints = c->order >= 3 ? KnotsOfMultiplicity(c, c->order - 2, c->order - 2) : std::vector<double>{};
  for (double k : law_breaks) le->fixed_joints.push_back(k);
  std::sort(le->fixed_joints.data(), le->fixed_joints.data() + le->fixed_joints.size());
  le->joint_ratios.assign(b.pieces.list.size(), 0.0);
  // The ratio compares the control legs that meet at a joint: a first leg of 3 after a last leg of
  // 2 gives 1.5. Entry 0 has no joint before it and stays 0, and a vanishing earlier leg gives
  // kNoRatio.
  for (size_t i = 1; i < b.pieces.list.size(); ++i) {
    BCurve prev(DataOf(b.pieces.list[i - 1])), cur(DataOf(b.pieces.list[i]));
    if (!prev.data || !cur.data) return kCannotPrepare;
    double lp[3], lc[3];
    Leg(prev.data, 1, lp);
    Leg(cur.data, 0, lc);
    const double d = M::length(lp);
    le->joint_ratios[i] = d > 1e-10 ? M::length(lc) / d : kNoRatio;
  }
  if (!(Length(b.curve.record, range[0], range[1]) > t)) return kCannotPrepare;
  // Set this late because the curve in b may have been replaced several times above, and each
  // replacement frees the one before.
  e.full_base = b.curve.record;
  e.full_length = Length(b.curve.record, range[0], range[1]);
  e.prepared = 1;
  return 0;
}

// Rotates v about the unit axis by the angle (radians).
void Rotate(const double v[3], const double axis[3], double angle, double out[3]) {
  // The axis must have unit length. Turning (1, 0, 0) about (0, 0, 1) by a quarter turn gives (0,
  // 1, 0).
  double c[3];
  M::cross(axis, v, c);
  const double ca = std::cos(angle), sa = std::sin(angle), d = M::dot(axis, v);
  for (int k = 0; k < 3; ++k) out[k] = v[k] * ca + c[k] * sa + axis[k] * d * (1.0 - ca);
}

// The constant-angle test and the far-side direction, once per extension.
void FarDirection(SECSRF_law_ext_data_t* le, const OZ_CURVE_struct_s* base) {
  EVM_surf_law_extension_s& e = le->ext;
  const double tol = le->angle_tolerance;
  bool constant = e.angle_law == 0;
  double value = e.angle;
  if (e.angle_law) {
    Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] {
      double first = 0.0;
      constant = true;
      // Ten stations are read, from a tenth of the range to its end. The slope is tested too, so a
      // law that merely returns to the same value at the stations does not pass as constant.
      for (int k = 1; k <= 10 && constant; ++k) {
        const double s = e.law_range[0] + (e.law_range[1] - e.law_range[0]) * k / 10.0;
        // Filled with NaN so that an evaluation that writes nothing is seen as not constant.
        double out[2] = {std::nan(""), std::nan("")};
        MODL_law_ev_e(e.angle_law, 1, s, out);
        if (!std::isfinite(out[0]) || !std::isfinite(out[1])) constant = false;
        if (k == 1) first = out[0];
        if (std::fabs(out[0] - first) > 1e-10 || std::fabs(out[1]) > 1e-10) constant = false;
      }
      value = first;
    });
  }
  const bool by_direction = M::length(e.direction) > 1e-10;
  if (constant) {
    // Values within the tolerance of 0 or 90 are set exactly, so that the mode below can be chosen
    // by plain equality. The law is then dropped and the number stands for it.
    e.angle = std::fabs(value) <= tol ? 0.0 : std::fabs(value - 90.0) <= tol ? 90.0 : value;
    e.angle_law = 0;
    // Against seed faces the evaluator measures the angle at each station.
    if (by_direction) e.mode = e.angle == 0.0 ? 0 : e.angle == 90.0 ? 1 : 2;
  }
  double range[2], p0[3], p1[3], chord[3];
  Range(base, range);
  evcrve(base, 0, range[0], p0);
  evcrve(base, 0, range[1], p1);
  M::difference(p1, p0, chord);
  M::unit(chord, 1e-10, chord);
  // Without a direction the seed sheet gives the reference: the plane gets an origin and a normal,
  // and no far direction is worked out. A failed test counts as a normal that varies.
  if (!by_direction && e.seed_sheet) {
    PLN3_s plane{};
    double deviation = 0.0;
    int failed = 0;
    const double tolerances[4] = {le->distance_tolerance, tol, 0.0, le->distance_tolerance};
    e.constant_normal = OPTCRV_ask_if_sheet_has_constant_normal_along_tq_curve(
        e.seed_sheet, const_cast<OZ_CURVE_struct_s*>(base), tolerances, 10, &plane, &deviation, &failed);
    if (failed) e.constant_normal = 0;
    for (int k = 0; k < 3; ++k) e.plane[k] = plane.origin[k], e.plane[3 + k] = plane.normal[k];
    return;
  }
  // At the chord the evaluator's rule: the reference direction made square
  // to the chord, turned towards chord x reference by the angle.
  double r[3], d[3];
  // Takes away the part along the chord: a direction (0.6, 0, 0.8) with a chord (1, 0, 0) leaves
  // (0, 0, 0.8), made (0, 0, 1) below.
  M::add_scaled(e.direction, -M::dot(e.direction, chord), chord, r);
  // A direction parallel to the chord leaves nothing to turn. SECSRF__compute_law_ext reports this
  // code as 1.
  if (!M::unit(r, 1e-10, r)) {
    ERROR_raise(__FILE__, __LINE__, kFarDirection, "Invalid input ref_vec.");
  }
  // Degrees become radians, and the side flag reverses the turn: 90 degrees with the flag set
  // gives minus half pi.
  const double a = (std::fabs(e.angle) > tol ? e.angle : 0.0) * M_PI / 180.0 * (e.side ? -1.0 : 1.0);
  Rotate(r, chord, a, d);
  for (int k = 0; k < 3; ++k) e.plane[3 + k] = d[k];
}

}  // namespace secsrf_lx2
