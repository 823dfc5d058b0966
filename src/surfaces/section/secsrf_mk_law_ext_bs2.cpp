// The multi-patch law extension: the base curve cut at its discontinuities,
// the far side of each piece approximated by a B-curve, one lofted patch per
// piece, corner patches over the gaps, and the patches made sheets and sewn.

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

namespace M = Vorn::Math;

// The working record of one multi-patch computation.
struct SECSRF_law_ext_data_t {
  EVM_surf_law_extension_s ext{};
  int face_count = 0;
  int continuity = 0;
  int symmetric = 0;
  int bcurve_count = 0;
  BCURVE_DATA** bcurves = nullptr;  // the first profile's, borrowed
  int family = 2;
  int method = 10;
  int version = 0;
  REBUILD_data_s* refit = nullptr;  // borrowed
  double distance_tolerance = 0.0;
  double angle_tolerance = 0.0;
  // Joints never smoothed, and per piece the ratio of its first control leg
  // to the previous piece's last (NaN when that leg has no length).
  std::vector<double> fixed_joints;
  std::vector<double> joint_ratios;
};

namespace {

constexpr int kCannotPrepare = 800025;
constexpr int kNoSample = 670952;
constexpr int kShortMapped = 670368;
constexpr int kFarDirection = 670156;
constexpr int kFaces = 690034;
constexpr double kNoRatio = std::numeric_limits<double>::quiet_NaN();

using secsrf::Curve;

bool Mode3(const REBUILD_data_s* r) { return r && r->v_method == 3; }

// B-curve data of a record, or null.
BCURVE_DATA* DataOf(const OZ_CURVE_struct_s* c) {
  if (!c) return nullptr;
  int error = 0;
  return em0960(c, 1, &error);
}

// Every curve of a list, freed at scope exit.
struct Curves {
  std::vector<OZ_CURVE_struct_s*> list;
  Curves() = default;
  Curves(const Curves&) = delete;
  Curves& operator=(const Curves&) = delete;
  ~Curves() { clear(); }
  void clear() {
    for (OZ_CURVE_struct_s* c : list) evcrvf(c);
    list.clear();
  }
};

struct BCurve {
  BCURVE_DATA* data = nullptr;
  BCurve() = default;
  explicit BCurve(BCURVE_DATA* d) : data(d) {}
  BCurve(const BCurve&) = delete;
  BCurve& operator=(const BCurve&) = delete;
  ~BCurve() { ev0952(data); }
  void reset(BCURVE_DATA* d) {
    ev0952(data);
    data = d;
  }
  BCURVE_DATA* release() {
    BCURVE_DATA* d = data;
    data = nullptr;
    return d;
  }
};

void Pole(const BCURVE_DATA* c, int i, double out[3]) {
  const double* h = c->poles + 4 * i;
  for (int k = 0; k < 3; ++k) out[k] = h[k] / h[3];
}
void SetPole(BCURVE_DATA* c, int i, const double p[3]) {
  double* h = c->poles + 4 * i;
  for (int k = 0; k < 3; ++k) h[k] = p[k] * h[3];
}
// The first (end 0) or last control leg, pointing along the curve.
void Leg(const BCURVE_DATA* c, int end, double out[3]) {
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

double Length(const OZ_CURVE_struct_s* c, double a, double b) {
  const double range[2] = {a, b};
  double length = 0.0;
  return ev_crv_length(c, range, &length) == 0 ? length : 0.0;
}

bool Range(const OZ_CURVE_struct_s* c, double limits[2]) { return c && evcrvp(c, limits) == 0; }

// The curve reversed as a B-curve record, or null.
OZ_CURVE_struct_s* Reversed(const OZ_CURVE_struct_s* c) {
  int error = 0;
  BCURVE_DATA* data = em0960(c, -1, &error);
  return data ? ev09p1(data) : nullptr;
}

// The part of a curve the spine mapping covers; 0 and the curve range mapped.
int MapOnSpine(SECSRF_law_ext_data_t* le, OZ_CURVE_struct_s* curve, curvsamp_s* sample, double mapped[2]) {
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
  double p0[3], p1[3];
  if (evcrve(curve, 0, range[0], p0) != 0 || evcrve(curve, 0, range[1], p1) != 0) return nullptr;
  const double tolerances[2] = {5.0 * t, t};
  return OPTCRV_trim_curve_geom_to_pts(curve, range, p0, p1, tolerances);
}

// The prepared base: the pieces between the breaks with their knots.
struct Base {
  Curve curve;           // the prepared base curve
  Curves pieces;         // its pieces, in order
  std::vector<double> breaks;
  std::vector<double> knots;  // prescribed to a single piece without breaks
  bool partial_knot = false;
  bool closed = false;
  curvsamp_s* sample = nullptr;
  Curve own_spine;
  ~Base() { OPTCRV_curvsamp_free(sample, 0); }
};

// The base preparation: 0, 800025, or the code of the spine's sample,
// limits or mapping.
int PrepareBase(SECSRF_law_ext_data_t* le, Base& b) {
  EVM_surf_law_extension_s& e = le->ext;
  const double t = le->distance_tolerance;
  if (!e.base || e.base->type != OZ_CURVE_BCURVE || le->bcurve_count < 1 || !le->bcurves) return kCannotPrepare;
  if (le->face_count == 0 && M::dot(e.direction, e.direction) <= 1e-20) return kCannotPrepare;
  if (le->face_count > 0 && !e.seed_sheet) return kCannotPrepare;
  b.curve.reset(ev_copy_curve(e.base));
  if (!b.curve.record) return kCannotPrepare;
  if (le->version >= 90 && !Mode3(le->refit)) {
    OZ_CURVE_struct_s* clean = secsrf::CleanBaseCurve(b.curve.record, le->version, t, le->angle_tolerance);
    if (clean) b.curve.reset(clean);
  }
  // Knots at the laws' breaks; the breaks they add are never smoothed.
  std::vector<double> law_breaks;
  {
    BCurve before(DataOf(b.curve.record));
    if (!before.data) return kCannotPrepare;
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
      if (M::distance(c0, p0) > t || M::distance(c1, p1) > t) {
        double own[2];
        Range(record, own);
        const double tolerances[2] = {5.0 * t, t};
        OZ_CURVE_struct_s* trimmed = OPTCRV_trim_curve_geom_to_pts(record, own, p0, p1, tolerances);
        evcrvf(record);
        record = trimmed;
      }
      if (!record) return kCannotPrepare;
      evcrvf(piece);
      b.pieces.list[i] = record;
    }
  }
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
      for (double& x : b.breaks) x = range[0] + range[1] - x;
      std::reverse(b.breaks.data(), b.breaks.data() + b.breaks.size());
      for (double& x : law_breaks) x = range[0] + range[1] - x;
      b.knots.clear();
    }
    double mapped[2] = {0, 0};
    double range[2];
    Range(b.curve.record, range);
    if (MapOnSpine(le, b.curve.record, b.sample, mapped) == 0 && mapped[1] - mapped[0] > 1e-10) {
      if (!(Length(b.curve.record, range[0], mapped[1]) > t)) return kShortMapped;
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
          if (c0.size() == b.breaks.size()) b.breaks = c0;
        }
      }
    }
    for (OZ_CURVE_struct_s*& p : b.pieces.list) {
      double own[2];
      if (!Range(p, own) || MapOnSpine(le, p, b.sample, mapped) != 0 || !(mapped[1] - mapped[0] > 1e-10)) continue;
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
  if (le->continuity == 1 && KnotsOfMultiplicity(c, c->order - 1, 1000).size() + 2 > 2) le->continuity = 0;
  double range[2];
  if (!Range(b.curve.record, range)) return kCannotPrepare;
  if (range[0] > c->knots[c->num_poles + c->order - 1] + 1e-8 || range[1] > c->knots[c->num_poles + c->order - 1] + 1e-8)
    return kCannotPrepare;
  b.partial_knot = c->order >= 4 && !KnotsOfMultiplicity(c, 2, c->order - 2).empty();
  le->fixed_joints = c->order >= 3 ? KnotsOfMultiplicity(c, c->order - 2, c->order - 2) : std::vector<double>{};
  for (double k : law_breaks) le->fixed_joints.push_back(k);
  std::sort(le->fixed_joints.data(), le->fixed_joints.data() + le->fixed_joints.size());
  le->joint_ratios.assign(b.pieces.list.size(), 0.0);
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
  e.full_base = b.curve.record;
  e.full_length = Length(b.curve.record, range[0], range[1]);
  e.prepared = 1;
  return 0;
}

// Rotates v about the unit axis by the angle (radians).
void Rotate(const double v[3], const double axis[3], double angle, double out[3]) {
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
      for (int k = 1; k <= 10 && constant; ++k) {
        const double s = e.law_range[0] + (e.law_range[1] - e.law_range[0]) * k / 10.0;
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
  M::add_scaled(e.direction, -M::dot(e.direction, chord), chord, r);
  if (!M::unit(r, 1e-10, r)) {
    ERROR_raise(__FILE__, __LINE__, kFarDirection, "Invalid input ref_vec.");
  }
  const double a = (std::fabs(e.angle) > tol ? e.angle : 0.0) * M_PI / 180.0 * (e.side ? -1.0 : 1.0);
  Rotate(r, chord, a, d);
  for (int k = 0; k < 3; ++k) e.plane[3 + k] = d[k];
}

// A side curve of the piece: the approximation of the extension's far (or
// near) side. *warning when its knots are not the prescribed ones.
BCURVE_DATA* SideCurve(SECSRF_law_ext_data_t* le, const Base& b, const OZ_CURVE_struct_s* piece,
                       std::vector<double> knots, int option, bool* warning) {
  EVM_surf_law_extension_s& e = le->ext;
  BCurve own(DataOf(piece));
  if (!own.data) return nullptr;
  const int k = own.data->order;
  const bool mode3 = Mode3(le->refit);
  if (!mode3 && static_cast<int>(knots.size()) > 12 * k) knots.clear();
  double range[2];
  Range(piece, range);
  const double t = le->distance_tolerance;
  BCURVE_DATA* out = nullptr;
  const bool straight = !e.type8 || e.type8_linear;
  if (straight && (!mode3 || k == 1 || ((k == 2 || k == 4 || k == 6) && !b.partial_knot))) {
    int order = k, status = 0;
    if (b.partial_knot) knots.clear();
    if (order == 3 || order == 5 || order > 6) order = 4, knots.clear();
    out = SDM_approx_procedural_curve_by_b_curve(SECSRF__proc_curve_evaluator, &e, range, t, option, std::max(order, 2),
                                                 static_cast<int>(knots.size()), knots.empty() ? nullptr : knots.data(),
                                                 &status);
  } else {
    Vorn::ModlMath::LawExtensionFarSideCurve side(&e, SECSRF__proc_curve_evaluator, range[0], range[1], b.closed);
    std::unique_ptr<Vorn::ModlMath::BSplineCurve> fitted;
    if (!knots.empty()) {
      const int n = static_cast<int>(knots.size()) - k;
      auto* kv = static_cast<double*>(SM_alloc(sizeof(double) * knots.size()));
      auto* poles = static_cast<double*>(SM_alloc(sizeof(double) * 4 * std::max(n, 1)));
      std::copy(knots.begin(), knots.end(), kv);
      for (int i = 0; i < n; ++i) poles[4 * i] = poles[4 * i + 1] = poles[4 * i + 2] = 0.0, poles[4 * i + 3] = 1.0;
      BCurve shape(n >= k ? BCEV_from_nurb(k, n, kv, poles) : nullptr);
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
    if (!fitted) {
      Vorn::ModlMath::AbsCurveTolApproximator approx(k - 1, 100);
      fitted.reset(approx.Approximate(&side, t));
    }
    if (fitted) out = Vorn::ModlCurve::TQBsplineCurveFactory().CreateAbsBsplineCurve(fitted.get());
  }
  if (!out) return nullptr;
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
  if (M::distance(a, b) > 2.0 * tolerance) return;
  double lp[3], lc[3], mean[3], mid[3], u[3];
  Leg(prev_row, 1, lp);
  Leg(cur, 0, lc);
  for (int k = 0; k < 3; ++k) mid[k] = 0.5 * (a[k] + b[k]), mean[k] = 0.5 * (lp[k] + lc[k]);
  if (!M::unit(mean, 1e-10, u)) return;
  const double d = M::length(lp);
  if (!(d > 1e-10)) return;
  double e = M::length(lc);
  SetPole(cur, 0, mid);
  if (std::fabs(e / d - ratio) > 1e-8) {
    const double f = std::fabs(ratio - 1.0) <= 1e-10 ? (d + e) / 2.0 - e : (e - ratio * d) / (ratio - 1.0);
    if (std::fabs(f) < 0.15 * e - 1e-10) e += f;
  }
  double inner[3];
  M::add_scaled(mid, e, u, inner);
  SetPole(cur, 1, inner);
}

bool Linear(const BCURVE_DATA* c) {
  return (c->order == 2 && (c->num_poles == 2 || c->num_poles == 3)) || (c->order == 3 && c->num_poles == 3);
}

// The corner patch from one far-side end to the next, degenerate at the apex.
BSURF_DATA* CornerPatch(const double p0[3], const double leg0[3], const double p1[3], const double leg1[3],
                        const double apex[3]) {
  const int senses[2] = {1, -1};
  BCurve bridge(bc_bridge_pts(p0, leg0, p1, leg1, senses, 1));
  BCurve point(OPTCRV_makeDegenerateBCurve(4, apex));
  if (!bridge.data || !point.data) return nullptr;
  return em4328(point.data, bridge.data, 2);
}

// The patch refitted to the rebuild data as the single-surface extension is;
// below version 63 a missed tolerance is status 100 or 101.
int RefitPatch(SECSRF_law_ext_data_t* le, BSURF_DATA** patch) {
  if (!le->refit || le->refit->v_method == 0) return 0;
  return secsrf::RefitLawExtension(le->refit, le->version, patch);
}

struct Patches {
  std::vector<BSURF_DATA*> list;
  Patches() = default;
  Patches(const Patches&) = delete;
  Patches& operator=(const Patches&) = delete;
  ~Patches() {
    for (BSURF_DATA* p : list) ev4350(p);
  }
};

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
    e.law_range[0] = (b.breaks[i] - full[0]) / width;
    e.law_range[1] = (b.breaks[i + 1] - full[0]) / width;
    e.joint_ratio = le->joint_ratios[i];
    e.seed_sheet = M::length(e.direction) > 1e-10 ? 0 : seed_sheet;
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
      if (MapOnSpine(le, piece, b.sample, mapped) != 0 || !(mapped[1] - mapped[0] > 1e-10)) continue;
    }
    // The constant offset: the piece translated.
    bool offset = false;
    double far_by[3] = {0, 0, 0}, near_by[3] = {0, 0, 0};
    if (!e.spine && M::length(e.direction) > 1e-10) {
      double length = e.length, second = e.second_length, angle = e.angle;
      const bool lc = !e.length_law || secsrf::ConstantLaw(e.length_law, &length);
      const bool sc = !e.second_length_law || secsrf::ConstantLaw(e.second_length_law, &second);
      const bool ac = !e.angle_law || secsrf::ConstantLaw(e.angle_law, &angle);
      const bool at0 = std::fabs(angle) < 1e-7, at180 = std::fabs(angle - 180.0) < 1e-7;
      if (lc && sc && ac && (at0 || at180)) {
        const bool has_second = e.second_length_law != 0 || e.second_length != 0.0;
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
    if (!b.knots.empty()) {
      knots = b.knots;
    } else if (!b.partial_knot || mode3) {
      knots.assign(own.data->knots, own.data->knots + own.data->num_poles + own.data->order);
    }
    BCurve near_edge, far_curve, near_curve;
    const int option = mode3 ? 1 : 10;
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
      near_record.reset(near_curve.data ? ev09p1(BCEV_copy(near_curve.data)) : ev_copy_curve(piece));
      far_record.reset(ev09p1(BCEV_copy(far_curve.data)));
      if (near_record.record && far_record.record) patch = k2143a(near_record.record, far_record.record, 1);
    } else {
      const BCURVE_DATA* near = near_curve.data ? near_curve.data : mode3 || !near_edge.data ? own.data : near_edge.data;
      patch = em4328(near, far_curve.data, 2);
    }
    if (!patch) {
      status = 1;
      break;
    }
    if (EVM_ask_whether_to_adjust_law_ext_bsurf_for_constant_normal_field(&e)) {
      const double* n = e.plane + 3;
      for (int p = 0; p < patch->num_poles_u * patch->num_poles_v; ++p) {
        double* h = patch->poles + 4 * p;
        double x[3] = {h[0] / h[3], h[1] / h[3], h[2] / h[3]}, rel[3];
        M::difference(x, e.plane, rel);
        M::add_scaled(x, -M::dot(rel, n) / M::dot(n, n), n, x);
        for (int k = 0; k < 3; ++k) h[k] = x[k] * h[3];
      }
    }
    if (const int refit = RefitPatch(le, &patch)) {
      ev4350(patch);
      status = refit;
      break;
    }
    double near_start[3], near_end[3];
    {
      double pr[2];
      Range(piece, pr);
      evcrve(piece, 0, pr[0], near_start);
      evcrve(piece, 0, pr[1], near_end);
    }
    patches.list.push_back(patch);
    if (le->symmetric == 0 && prev_far.data) {
      double a[3], bpt[3], la[3], lb[3];
      Pole(prev_far.data, prev_far.data->num_poles - 1, a);
      Pole(far_curve.data, 0, bpt);
      if (M::distance(a, bpt) > t) {
        Leg(prev_far.data, 1, la);
        Leg(far_curve.data, 0, lb);
        BSURF_DATA* corner = CornerPatch(a, la, bpt, lb, near_start);
        if (!corner) return 1;
        patches.list.push_back(corner);
      }
    }
    if (!first_far.data) first_far.reset(BCEV_copy(far_curve.data));
    if (le->symmetric == 0 && b.closed && i + 1 == b.pieces.list.size() && first_far.data) {
      double a[3], z[3], la[3], lz[3];
      Pole(first_far.data, 0, a);
      Pole(far_curve.data, far_curve.data->num_poles - 1, z);
      if (M::distance(a, z) > 5.0 * t) {
        Leg(first_far.data, 0, la);
        Leg(far_curve.data, 1, lz);
        M::scale(la, -1.0, la);
        M::scale(lz, -1.0, lz);
        BSURF_DATA* corner = CornerPatch(a, la, z, lz, near_end);
        if (!corner) return 1;
        patches.list.push_back(corner);
      }
    }
    prev_far.reset(far_curve.release());
    prev_near.reset(near_curve.release());
  }
  e.base = b.curve.record;
  if (status == 0 && warned) status = -1;
  return status;
}

}  // namespace

namespace secsrf {

int RefitLawExtension(REBUILD_data_s* refit, int version, BSURF_DATA** bs) {
  int status = 0;
  REBUILD_data_s* flipped = nullptr;
  REBUILD_init_api_data(0, &flipped);
  char** own_texts = flipped->tolerance_texts;
  MODL_refit_flip_rb_data(flipped, refit);
  BSURF_DATA* rebuilt = MODL_refit_split_rb_bs(*bs, flipped, 0, &status);
  flipped->tolerance_texts = own_texts;  // the copied texts stay the refit data's
  // The refit is counted on the feature's record.
  refit->refit_count += flipped->refit_count;
  refit->refit_warnings += flipped->refit_warnings;
  refit->refit_failures += flipped->refit_failures;
  refit->refit_deviation = std::max(refit->refit_deviation, flipped->refit_deviation);
  REBUILD_init_api_data(1, &flipped);
  if (rebuilt) {
    ev4350(*bs);
    *bs = rebuilt;
  }
  if (version < 63 && status != 0) return refit->u_method == 2 || refit->v_method == 2 ? 101 : 100;
  return 0;
}

}  // namespace secsrf

extern "C" {

SECSRF_law_ext_data_t* SECSRF__new_law_ext_data(void) {
  auto* le = new SECSRF_law_ext_data_t;
  EVM_init_surf_law_extension(&le->ext);
  return le;
}

void SECSRF__release_law_ext_data(SECSRF_law_ext_data_t* le) { delete le; }

EVM_surf_law_extension_s* SECSRF__law_ext_record(SECSRF_law_ext_data_t* le) { return le ? &le->ext : nullptr; }

void SECSRF__fill_law_ext(SECSRF_data_t* d, int family, int method, SECSRF_law_ext_data_t* le) {
  auto iv = [&](int i) { return i < d->i_count && d->i_values ? d->i_values[i] : 0; };
  auto rv = [&](int i) { return i < d->r_count && d->r_values ? d->r_values[i] : 0.0; };
  le->face_count = d->face_count_1;
  le->continuity = iv(1);
  le->symmetric = iv(2);
  le->bcurve_count = d->bcurve_count;
  le->bcurves = d->bcurves;
  le->family = family;
  le->method = method;
  le->version = d->algorithm_version;
  le->refit = d->refit;
  le->distance_tolerance = d->distance_tolerance;
  le->angle_tolerance = d->angle_tolerance;
  EVM_surf_law_extension_s& e = le->ext;
  e.mode = 3;
  e.laws_flag = 1;
  e.laws_flag_2 = 1;
  e.seed_sheet = d->sheet_1;
  e.base = d->eval_curves[0];
  e.spine = d->eval_spine;
  double r[3] = {0, 0, 0};
  if (d->face_count_1 == 0) {
    if (d->smart_dir) {
      if (DIRR_ask_direction(d->smart_dir, r) != 0) r[0] = r[1] = r[2] = 0.0;
    } else {
      r[0] = rv(2), r[1] = rv(3), r[2] = rv(4);
    }
  }
  if (!M::unit(r, 1e-10, e.direction)) e.direction[0] = e.direction[1] = e.direction[2] = 0.0;
  e.length_law = d->radius_law_id;
  e.angle_law = d->angle_law_id;
  e.second_length_law = d->rho_law_id;
  e.side = d->algorithm_version >= 60 && iv(3) == 1 ? 1 : 0;
  e.law_range[0] = 0.0;
  e.law_range[1] = 1.0;
  e.tolerances[0] = d->distance_tolerance;
  e.tolerances[1] = d->angle_tolerance;
  e.tolerances[2] = d->curvature_tolerance;
  e.tolerance_5 = 5.0 * d->distance_tolerance;
  e.first_approx = 0;
  const int laws[3] = {e.length_law, e.angle_law, e.second_length_law};
  int types[3];
  for (int i = 0; i < 3; ++i) types[i] = laws[i] ? MODL_law_id_type(laws[i]) : 0;
  e.type8 = types[0] == 8 || types[1] == 8 || types[2] == 8;
  // Straight when every type-8 law of this record has a straight law curve.
  e.type8_linear = 0;
  if (e.type8) {
    bool linear = true;
    for (int i = 0; i < 3 && linear; ++i) {
      if (types[i] != 8) continue;
      int status = 0;
      Curve law_curve;
      law_curve.reset(MODL_law_get_law_cv(laws[i], 0, nullptr, &status));
      const OZ_CURVE_struct_s* c = law_curve.record;
      const auto* data = c && c->type == OZ_CURVE_BCURVE ? static_cast<const BCURVE_DATA*>(c->data) : nullptr;
      linear = data && data->order == 2 && data->num_poles == 2;
    }
    e.type8_linear = linear ? 1 : 0;
  }
  if (types[0] == 1 && types[1] == 1 && (types[2] == 0 || types[2] == 1)) {
    e.mode = 2;
    e.laws_flag = 0;
    e.laws_flag_2 = 0;
    double v[2] = {0, 0};
    MODL_law_ev_e(e.length_law, 0, 0.0, v);
    e.length = v[0];
    MODL_law_ev_e(e.angle_law, 0, 0.0, v);
    e.angle = v[0];
    if (e.second_length_law) {
      MODL_law_ev_e(e.second_length_law, 0, 0.0, v);
      e.second_length = v[0];
    } else if (le->symmetric == 1) {
      e.second_length = e.length;
    }
  }
}

int SECSRF__proc_curve_evaluator(const void* record, double t, int nderiv, double* out) {
  const auto* e = static_cast<const EVM_surf_law_extension_s*>(record);
  if (!e || !e->base) return 1;
  if (e->first_approx) {
    // The first approximation follows the base curve itself.
    double d[9];
    if (evcrve(e->base, std::min(nderiv, 2), t, d) != 0) return 1;
    std::copy(d, d + 3 * (std::min(nderiv, 2) + 1), out);
    return 0;
  }
  return e->spine ? EVM_eval_far_side_of_linear_extension_surf_along_spine(e, t, nderiv, out)
                  : EVM_eval_far_side_of_linear_extension_surf(e, t, nderiv, out);
}

int SECSRF__compute_law_ext(SECSRF_law_ext_data_t* le, int* count, BSURF_DATA*** patches) {
  *count = 0;
  *patches = nullptr;
  if (!le) return kCannotPrepare;
  MODL_law_register_evaluator_services();  // the evaluators read the run-time laws
  OZ_CURVE_struct_s* const base = le->ext.base;
  const OZ_CURVE_struct_s* const spine = le->ext.spine;
  Base b;
  int status = PrepareBase(le, b);
  Patches made;
  if (status == 0) {
    const int ended = Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] { status = BuildPatches(le, b, made); });
    if (ended != 0) status = ended == kFarDirection ? 1 : ended;
  }
  // The record's curves are the caller's again.
  le->ext.base = base;
  le->ext.spine = const_cast<OZ_CURVE_struct_s*>(spine);
  le->ext.full_base = nullptr;
  le->ext.spine_sample = nullptr;
  if (status != 0 && status != -1) return status;
  *count = static_cast<int>(made.list.size());
  *patches = static_cast<BSURF_DATA**>(SM_alloc(sizeof(BSURF_DATA*) * std::max<size_t>(made.list.size(), 1)));
  std::copy(made.list.begin(), made.list.end(), *patches);
  made.list.clear();
  return status;
}

int SECSRF__law_ext_patch_to_sheet(const BSURF_DATA* patch, SECSRF_data_t* d, int* sheet) {
  *sheet = 0;
  int made = 0;
  const bool knit = d->algorithm_version == 70 ||
                    (d->algorithm_version > 70 && (!d->record || (FREC_ask_frec_version(d->record) & 0x4000)));
  if (knit) {
    SECSRF__sheet_from_bsurf(patch, d->record, &d->distance_tolerance, d->algorithm_version, sheet, &made);
  } else {
    SFLANGE_cre_body_from_bs(patch, &d->distance_tolerance, sheet, d->algorithm_version, &made);
    if (made == 0 && *sheet && d->algorithm_version > 70 && d->record) made = SECSRF_label_body(d->record, *sheet, 2);
  }
  return made;
}

int SECSRF__cre_law_ext_body(SECSRF_data_t* d, int* status) {
  *status = 0;
  secsrf::CurveFitVersion raised(d->algorithm_version);
  if (!d->geometry_ready) {
    SECSRF__prepare_inputs(d, status);
    if (*status != 0) {
      *status = SECSRF_ERR_bad_input;
      return 0;
    }
  }
  std::unique_ptr<SECSRF_law_ext_data_t, void (*)(SECSRF_law_ext_data_t*)> le(SECSRF__new_law_ext_data(),
                                                                            SECSRF__release_law_ext_data);
  SECSRF__fill_law_ext(d, 2, 10, le.get());
  int count = 0;
  BSURF_DATA** patches = nullptr;
  *status = SECSRF__compute_law_ext(le.get(), &count, &patches);
  struct Held {
    int n;
    BSURF_DATA** list;
    ~Held() {
      for (int i = 0; i < n; ++i) ev4350(list[i]);
      SM_free(list);
    }
  } held{count, patches};
  const bool warning = *status == -1;
  if (warning) *status = 0;
  int body = 0;
  std::vector<int> sheets;
  // A raised failure of the sheets' kernel work ends here as the status, so
  // the single-surface road can follow.
  const int ended = Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] {
    if (*status != 0 || !patches) return;
    for (int i = 0; i < count && *status == 0; ++i) {
      if (!patches[i]) continue;
      int sheet = 0;
      *status = SECSRF__law_ext_patch_to_sheet(patches[i], d, &sheet);
      if (*status == 0 && !sheet) *status = SECSRF_ERR_body;
      if (sheet && *status == 0) sheets.push_back(sheet);
    }
    if (*status != 0 || sheets.empty()) {
      if (*status == 0) *status = SECSRF_ERR_body;
      return;
    }
    if (sheets.size() == 1) {
      body = sheets[0];
      sheets.clear();
      return;
    }
    int failed = 0;
    std::vector<int> sewn = sheets;
    sheets.clear();  // the sewing consumes them
    OPTCRV_sew_array_of_sheets(static_cast<int>(sewn.size()), sewn.data(), d->distance_tolerance, 3, &body, &failed);
    if (failed || !body) {
      body = 0;
      *status = 670458;
    }
  });
  if (ended != 0) {
    if (body) sheets.push_back(body);
    body = 0;
    *status = ended;
  }
  if (body == 0 && !sheets.empty()) {
    int* list = sheets.data();
    OPTCRV_delete_bodies(true, static_cast<int>(sheets.size()), &list);
  }
  if (warning && *status == 0) *status = -1;
  return body;
}

}  // extern "C"
