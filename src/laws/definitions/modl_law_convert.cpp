// Law curves in other forms: kernel laws and kernel B-curves, the curve of up
// to three laws over one parameterisation, smoothness at breaks, and type-8
// laws re-expressed on a trimmed spine.

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundry/holders.h"
#include "foundry/memory.h"
#include "laws/definitions/law_internal.h"
#include "laws/modl_law_rd_ini.h"
#include "numerics/scale.h"
#include "reckon/bcurve_ops.h"
#include "reckon/entity.h"
#include "reckon/law_fit.h"
#include "vorn/MODL_law.h"
#include "vxengine/vx.h"

using Vorn::CurveRecord;

namespace {

// A null curve and a curve of another type both give null, so callers need one test for either
// case.
const BCURVE_DATA* bc_of(const OZ_CURVE_struct_s* c) {
  return c && c->type == OZ_CURVE_BCURVE ? static_cast<const BCURVE_DATA*>(c->data) : nullptr;
}

// Distinct knots and multiplicities; a periodic curve gives one period.
struct Distinct {
  // Parallel arrays: mults[i] is how often knots[i] occurs.
  std::vector<double> knots;
  std::vector<int> mults;
  // For a periodic curve this is less than num_poles, because the order - 1 poles that repeat the
  // start are left out.
  int poles = 0;
  int first = 0;
};

Distinct distinct(const BCURVE_DATA* bc) {
  Distinct d;
  const int n = bc->num_poles, k = bc->order;
  // A curve with n poles of order k has n + k knots, so this is the index of the last one.
  int lo = 0, hi = n + k - 1;
  d.poles = n;
  if (bc->periodic) {
    // One period runs from knot k - 1 to knot n. With order 4 and 8 stored poles that is knots 3
    // to 8 and 5 distinct poles.
    lo = k - 1;
    hi = n;
    d.poles = n - (k - 1);
  }
  for (int i = lo; i <= hi; ++i) {
    // Knots within 1e-11 of the last kept one count as repeats. The knots 0 0 0 0 0.5 1 1 1 1
    // become 0, 0.5, 1 with multiplicities 4, 1, 4.
    if (!d.knots.empty() && std::fabs(bc->knots[i] - d.knots.back()) <= 1e-11)
      ++d.mults.back();
    else {
      d.knots.push_back(bc->knots[i]);
      d.mults.push_back(1);
    }
  }
  // The range stops at knot n, so repeats of the closing knot after it are not counted. Both ends
  // are the same knot one period apart, so the end takes the start's count.
  if (bc->periodic && d.mults.size() >= 2) d.mults.back() = d.mults.front();
  return d;
}

double length_factor() {
  double to_part = 0, to_kernel = 0;
  pxsfac_read_kvwb(&to_part, &to_kernel);
  return to_kernel;
}

// Poles are stored as four numbers, the coordinates already multiplied by the weight and then the
// weight itself: (2, 4, 6, 2) gives the point (1, 2, 3).
void convert_pole(const BCURVE_DATA* bc, int i, double* p) {
  const double* h = bc->poles + 4 * i;
  for (int c = 0; c < 3; ++c) p[c] = h[c] / h[3];
}

}  // namespace

extern "C" {

// Each coordinate of the curve is one law, hence the limit of three. The result is an array of
// count one-dimensional forms, each with its own vertex and knot arrays. A bad count or a curve
// that is not a B-curve gives null with the error left at 0.
VX_LAW_sf_s* MODL_law_cv_2_vxlaw(const OZ_CURVE_struct_s* curve, int count, const int* lengths, int* error) {
  *error = 0;
  const BCURVE_DATA* bc = bc_of(curve);
  if (count < 1 || count > 3 || !bc) return nullptr;
  const Distinct d = distinct(bc);
  const double f = length_factor();
  auto* forms = static_cast<VX_LAW_sf_s*>(SM_calloc(count, sizeof(VX_LAW_sf_s)));
  for (int i = 0; i < count; ++i) {
    VX_LAW_sf_s& form = forms[i];
    form.degree = bc->order - 1;
    form.n_vertices = d.poles;
    form.vertex_dim = 1;
    form.is_rational = 0;
    form.vertex = static_cast<double*>(SM_alloc(sizeof(double) * d.poles));
    for (int j = 0; j < d.poles; ++j) {
      double p[3];
      convert_pole(bc, j, p);
      // Laws flagged as lengths are brought to kernel units; the others, and all laws when no
      // flags are given, keep their values.
      form.vertex[j] = p[i] * (lengths && lengths[i] ? f : 1.0);
    }
    form.n_knots = static_cast<int>(d.knots.size());
    form.knot_mult = Vorn::laws::CopyArray(d.mults.data(), form.n_knots);
    form.knot = Vorn::laws::CopyArray(d.knots.data(), form.n_knots);
    form.knot_type = VX_knot_non_uniform_c;
    form.is_periodic = bc->periodic != 0;
    form.is_closed = bc->periodic != 0;
  }
  return forms;
}

// Makes one kernel curve whose dimension is the number of laws, where MODL_law_cv_2_vxlaw makes
// separate forms. The return value is the curve, or 0 when the input is refused.
int MODL_law_cv_2_vxbc(const OZ_CURVE_struct_s* curve, int count, const int* lengths, int* kernel_curve,
                       int* error) {
  *error = 0;
  *kernel_curve = 0;
  const BCURVE_DATA* bc = bc_of(curve);
  if (count < 1 || count > 3 || !bc) return 0;
  const Distinct d = distinct(bc);
  const double f = length_factor();
  std::vector<double> v(static_cast<size_t>(d.poles) * count);
  for (int j = 0; j < d.poles; ++j) {
    double p[3];
    convert_pole(bc, j, p);
    // Vertices are stored pole by pole: with two laws, pole 3 fills elements 6 and 7.
    for (int c = 0; c < count; ++c) v[j * count + c] = p[c] * (lengths && lengths[c] ? f : 1.0);
  }
  // The distinct knots are const here, so the form gets its own copies to point at.
  std::vector<int> mults = d.mults;
  std::vector<double> knots = d.knots;
  VX_BCURVE_sf_s form{bc->order - 1,
                      d.poles,
                      count,
                      false,
                      v.data(),
                      VX_BCURVE_form_arbitrary_c,
                      static_cast<int>(knots.size()),
                      mults.data(),
                      knots.data(),
                      VX_knot_non_uniform_c,
                      bc->periodic != 0,
                      bc->periodic != 0,
                      VX_self_int_false_c};
  *error = VX_BCURVE_create(&form, kernel_curve);
  return *kernel_curve;
}

// Returns 0 with the breaks whose corner exceeds the angle, in an array the caller then owns.
// Returns 1 with no breaks when nothing fails, and also when the law gives no curve.
int MODL_law_ck_law_smooth(const OZ_CURVE_struct_s* reference, int id, double angle, int* n, double** breaks,
                           int* error) {
  *n = 0;
  *breaks = nullptr;
  *error = 0;
  const double tol[2] = {0.01, 0.01};
  int status = 0;
  CurveRecord law(MODL_law_get_law_cv(id, 0, tol, &status));
  if (!law.get()) return 1;
  auto* bc = static_cast<BCURVE_DATA*>(law.get()->data);
  // The breaks come from the knots alone: a law without inner ones has no
  // corner to check, and its length against the reference is not needed.
  Vorn::PoolArray<double> b(static_cast<double*>(SM_alloc(sizeof(double) * (bc->num_poles + bc->order))));
  const int nb = find_c0_breaks(bc, b.get());
  if (nb < 3) return 1;
  // Ratio of the law's length to the reference's. It stays 0 without a reference or when the
  // reference is shorter than 1e-5, and the poles are then left as they are.
  double r = 0;
  if (reference) {
    const double unit[2] = {0, 1};
    double ll = 0, rl = 0, lim[2];
    evcrvp(reference, lim);
    ev_crv_length(law.get(), unit, &ll);
    ev_crv_length(reference, lim, &rl);
    r = rl > 1e-5 ? ll / rl : 0.0;
  }
  // The tangent angle depends on how the first coordinate compares with the others, so a very
  // different size is evened out first: a ratio of 25 multiplies it by 0.04. The lower limit of
  // 1e-8 keeps 1 / r from dividing by zero. The change is made to the curve held here.
  if (r > 10 || (r > 1e-8 && r < 0.1))
    for (int i = 0; i < bc->num_poles; ++i) bc->poles[4 * i] *= 1 / r;
  // The angle is in degrees and becomes one minus its cosine: 10 degrees gives about 0.015.
  const double closeness = 1 - std::cos(angle * 3.14159265358979323846 / 180.0);
  int failing = 0;
  // Failing breaks are packed to the front of the same array. This is possible because the write
  // position never passes the read position. Breaks at the ends 0 and 1 are not tested.
  for (int i = 0; i < nb; ++i)
    if (b[i] > 0 && b[i] < 1 && !bc_is_g1_at(bc, b[i], closeness)) b[failing++] = b[i];
  if (failing == 0) return 1;
  *n = failing;
  *breaks = b.release();
  return 0;
}

// Fits a curve to each law and, for two or three laws, joins them into one curve with a law per
// coordinate. On success the caller owns the result and the spine copy; on failure both stay null.
void MODL_law_get_mul_cv(int count, Vorn::MODL_law** laws, OZ_CURVE_struct_s** result, OZ_CURVE_struct_s** spine,
                         int* error) {
  *result = nullptr;
  *spine = nullptr;
  *error = 0;
  if (count < 1 || count > 3 || !laws) {
    *error = 1;
    return;
  }
  std::vector<CurveRecord> curves(count);
  CurveRecord spine_copy;
  for (int i = 0; i < count; ++i) {
    MODL_law_r_data* r = MODL_law_pm_2_rd(laws[i], error);
    // A law without a spine borrows the copy of the first spine met in an earlier law, so the
    // order of the laws matters.
    const bool borrowed = *error == 0 && !r->spine && spine_copy.get();
    if (borrowed) r->spine = spine_copy.get();
    int id = 0;
    if (*error == 0) id = MODL_law_rd_ini(r, error);
    // The spine is copied because the record it belongs to is freed at the end of this pass.
    if (!spine_copy.get() && r->spine) *spine_copy.slot() = ev_copy_curve(r->spine);
    // The fit uses half of the law's own first tolerance: 0.01 becomes 0.005.
    const double tol[2] = {0.5 * laws[i]->GetTolerance(0), 0};
    int status = 0;
    if (*error == 0) *curves[i].slot() = MODL_law_get_law_cv(id, 2, tol, &status);
    // Only the law registered here is freed: other features' laws stay.
    MODL_law_id_free(id);
    // The record does not own a borrowed spine, so it is detached before the record is freed.
    if (borrowed) r->spine = nullptr;
    MODL_law_rd_free(r);
    // A missing curve is an error even when no call reported one, since the code below reads every
    // curve's data.
    if (*error == 0 && !curves[i].get()) *error = 1;
    if (*error) return;
  }
  if (count == 1) {
    *result = curves[0].release();
    *spine = spine_copy.release();
    return;
  }
  std::vector<BCURVE_DATA*> bcs;
  int order = 0;
  // The laws can be combined only pole by pole, so all are brought to the highest order among
  // them.
  for (CurveRecord& c : curves) order = std::max(order, static_cast<const BCURVE_DATA*>(c.get()->data)->order);
  for (CurveRecord& c : curves) {
    auto* bc = static_cast<BCURVE_DATA*>(c.get()->data);
    BCURVE_DATA* own = nullptr;
    if (bc->order < order) {
      if (em0950(bc, order, &own) != 0 || !own) {
        // The copies gathered so far are plain pointers without a holder, so each failing path has
        // to free them itself.
        for (BCURVE_DATA* b : bcs) ev0952(b);
        *error = 5;
        return;
      }
    } else {
      // Curves already of the right order are copied too, so that bcs holds separate curves that
      // can be changed and freed alike.
      own = BCEV_copy(bc);
    }
    bcs.push_back(own);
  }
  // The loop below reads pole i of every curve up to the first curve's pole count, so the curves
  // must share their knots by then.
  if (em4322(bcs.data(), count) != 0) {
    for (BCURVE_DATA* b : bcs) ev0952(b);
    *error = 3;
    return;
  }
  BCURVE_DATA* merged = bcs[0];
  for (int i = 0; i < merged->num_poles; ++i) {
    // Coordinates without a law keep these defaults: two laws give a curve with third coordinate
    // 0.5.
    double v[3] = {0, 0, 0.5};
    for (int c = 0; c < count; ++c) {
      double p[3];
      convert_pole(bcs[c], i, p);
      v[c] = p[0];
    }
    double* h = merged->poles + 4 * i;
    // Convert_pole divided by the weight, so the values are multiplied by the merged curve's
    // weight again before they are stored. All laws of pole i are read before this, since the
    // first curve is overwritten in place.
    for (int c = 0; c < 3; ++c) h[c] = v[c] * h[3];
  }
  // Counts from 1 because the first curve lives on in the result.
  for (int i = 1; i < count; ++i) ev0952(bcs[i]);
  *result = ev09p1(merged);
  *spine = spine_copy.release();
}

}  // extern "C"

namespace {

// Foot parameter of a point of the old spine on the new spine near g: the
// local search first, the global one when it does not settle.
bool project(const OZ_CURVE_struct_s* spine, const OZ_CURVE_struct_s* fresh, double f, double g, double* out) {
  // The search starts from the estimate g. When the old spine cannot be evaluated the output is
  // not written, so callers set it beforehand.
  double p[12], foot[3], t = g;
  int found = 0;
  if (evcrve(spine, 0, f, p) != 0) return false;
  if (em0157(fresh, p, g, &t, foot, &found) == 0 && found) {
    *out = t;
    return true;
  }
  if (EVC_ask_closest_point(fresh, p, 0, &t, foot) == 0) {
    *out = t;
    return false;
  }
  return false;
}

// Compares the unit tangents at both ends of the curve's range. A cosine above 0.999 allows about
// 2.5 degrees; a tangent of zero length counts as not smooth.
bool seam_is_g1(const BCURVE_DATA* bc) {
  double a[6], b[6];
  BCEV_evaluate(bc, 1, bc->knots[bc->order - 1], a);
  BCEV_evaluate(bc, 1, bc->knots[bc->num_poles], b);
  const double la = std::sqrt(a[3] * a[3] + a[4] * a[4] + a[5] * a[5]);
  const double lb = std::sqrt(b[3] * b[3] + b[4] * b[4] + b[5] * b[5]);
  return la > 0 && lb > 0 && (a[3] * b[3] + a[4] * b[4] + a[5] * b[5]) / (la * lb) > 0.999;
}

// Two pieces joined: smoothly where the seam is tangent, else with the joint
// parameter.
BCURVE_DATA* join_pieces(BCURVE_DATA* a, BCURVE_DATA* b, bool smooth, double* joint) {
  // The joint parameter is not written on this path. The caller's starting value of -1 then shows
  // that the curve has no recorded joint.
  if (smooth) return BSRF_join_2_bcv(a, b, 0, 1, 0, 1e-8);
  BCURVE_DATA* both[2] = {a, b};
  Vorn::PoolArray<double> joints;
  int status = 1;
  BCURVE_DATA* out = bc_jnt_bcs(2, both, 1, 1, 1e-8, joints.out(), &status);
  if (out && joints) {
    *joint = joints[0];
    // Joint parameters come on the joined curve's range; give it [0, 1].
    const double lo = out->knots[out->order - 1], hi = out->knots[out->num_poles];
    *joint = (*joint - lo) / (hi - lo);
    // The knots move with the joint, so both refer to the same range: a joint at 1 on a range of 0
    // to 1.5 becomes 0.667.
    for (int i = 0; i < out->num_poles + out->order; ++i) out->knots[i] = (out->knots[i] - lo) / (hi - lo);
  }
  return out;
}

}  // namespace

extern "C" {

// Moves the points of type 8 laws from the old spine to the trimmed one and registers the laws
// again. Returns 1 when at least one law was replaced; its entry in ids is then new and the caller
// gets the new spine. The range may be adjusted in place.
int MODL_law_trim_type_8_law(const OZ_CURVE_struct_s* spine, double range[2], int ids[3], MODL_law_r_data* records[3],
                             OZ_CURVE_struct_s** new_spine, int* error) {
  *error = 0;
  *new_spine = nullptr;
  // The first record's version decides between the two sets of rules for all three laws.
  const bool newer = records[0] && records[0]->algorithm_version >= 60;
  double t0 = range[0], t1 = range[1];
  if (!newer && t0 < 1e-4 && t1 > 0.999) return 0;
  if (!spine) {
    *error = 1;
    return 0;
  }
  int e = 0;
  BCURVE_DATA* whole = em0960(spine, 1, &e);
  if (!whole) {
    *error = 1;
    return 0;
  }
  // Holds the B-curve form of the spine, so the early returns below release it.
  const Vorn::BCurveData own(whole);
  double a[12], b[12];
  BCEV_evaluate(whole, 0, 0.0, a);
  BCEV_evaluate(whole, 0, 1.0, b);
  // The spine counts as closed when its ends lie within 1e-8 of each other. Only then can a range
  // run across the seam.
  const bool closed = std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]) <= 1e-8;
  // Plain is a range inside the spine, whole is the full spine, loop is a full turn from a point
  // inside it, and seam is a range that runs past the end and on from the start.
  enum Mode { kPlain, kWhole, kLoop, kSeam } mode = kPlain;
  BCURVE_DATA* fresh = nullptr;
  double joint = -1, span = t1 - t0;
  const bool smooth = seam_is_g1(whole);
  // Builds the part from one parameter to the end and on from the start to the other. Pieces not
  // longer than 1e-4 are left out. From 0.8 to 0.3 the span is 0.2 + 0.3 = 0.5.
  auto seam_pieces = [&](double from, double to) -> bool {
    BCURVE_DATA* p1 = from < 0.9999 ? em0941(whole, from, 1.0) : nullptr;
    BCURVE_DATA* p2 = to > 1e-4 ? em0941(whole, 0.0, to) : nullptr;
    span = (p1 ? 1 - from : 0) + (p2 ? to : 0);
    if (p1 && p2) {
      fresh = join_pieces(p1, p2, smooth, &joint);
      ev0952(p1);
      ev0952(p2);
      if (!fresh) *error = 2;
    } else {
      // With one piece there is nothing to join, so it becomes the new spine itself and must not
      // be freed here.
      fresh = p1 ? p1 : p2;
    }
    return fresh != nullptr;
  };
  if (!newer) {
    if (span > 1e-4) {
      fresh = em0941(whole, t0, t1);
    } else {
      if ((span >= -1e-4 && span <= 1e-4) || !closed) {
        *error = 1;
        return 0;
      }
      mode = kSeam;
      if (!seam_pieces(t0, t1)) return 0;
    }
  } else {
    if (closed && t1 - t0 <= 1e-8) {
      // On a closed spine 0 and 1 are the same point. A start at 1 becomes 0 and an end at 0
      // becomes 1, so 1 to 0.4 turns into the plain range 0 to 0.4.
      if (std::fabs(t0 - 1) <= 1e-8) range[0] = t0 = 0;
      if (std::fabs(t1) <= 1e-8) range[1] = t1 = 1;
    }
    const bool all = t0 < 1e-4 && t1 > 0.9999;
    if (t1 - t0 > 1e-4 && !all) {
      fresh = em0941(whole, t0, t1);
      span = t1 - t0;
    } else if (all) {
      mode = kWhole;
      fresh = BCEV_copy(whole);
      span = 1;
    } else if (!closed) {
      // An open spine cannot be crossed at its ends, so the laws stay as they are and no error is
      // set.
      return 0;
    } else if (t1 - t0 >= -1e-4) {
      // Start and end nearly coincide, which on a closed spine means a full turn. At the seam the
      // spine can be used as it is; elsewhere it is cut there and rejoined.
      if (t0 <= 1e-4 || t0 >= 0.9999) {
        range[0] = t0 = 0;
        range[1] = t1 = 1;
        mode = kWhole;
        fresh = BCEV_copy(whole);
        span = 1;
      } else {
        mode = kLoop;
        if (!seam_pieces(t0, t0)) return 0;
        // The ends may differ by up to 1e-4; making them equal keeps the estimates on both sides
        // of the seam consistent.
        t1 = t0;
      }
    } else {
      mode = kSeam;
      if (!seam_pieces(t0, t1)) return 0;
    }
  }
  if (!fresh) {
    if (!*error) *error = 1;
    return 0;
  }
  // The new spine runs over [0, 1].
  {
    // Trimming can leave another knot range, while the estimates and the end snapping below count
    // on 0 to 1.
    const double lo = fresh->knots[fresh->order - 1], hi = fresh->knots[fresh->num_poles];
    if (hi > lo && (lo != 0 || hi != 1))
      for (int i = 0; i < fresh->num_poles + fresh->order; ++i) fresh->knots[i] = (fresh->knots[i] - lo) / (hi - lo);
  }
  CurveRecord fresh_curve(ev09p1(fresh));
  // First guess for a parameter on the new spine. On a plain range 0.2 to 0.7, 0.45 gives 0.5.
  // From 0.8 to 0.3 with the joint at 0.4, 0.9 gives 0.2 and 0.15 gives 0.7. Without a joint the
  // pieces share the range by their parameter lengths.
  auto estimate = [&](double f) {
    if (mode == kPlain || mode == kWhole) return (f - t0) / span;
    if (joint >= 0) return f >= t0 ? (f - t0) / (1 - t0) * joint : f / t1 * (1 - joint) + joint;
    return f >= t0 ? (f - t0) / span : 1 - (1 - f / t1) * (t1 / span);
  };
  int result = 0;
  if (!newer) {
    // Checked for all records before the first parameter is changed.
    for (int r = 0; r < 3; ++r)
      if (records[r] && records[r]->type != 8) return 0;
    for (int i = 0; i < records[0]->n_points; ++i) {
      const double f = records[0]->params[i], g = estimate(f);
      double t = g;
      const bool ok = project(spine, fresh_curve.get(), f, g, &t);
      records[0]->params[i] = ok ? t : g;
      for (int r = 1; r < 3; ++r)
        if (records[r] && i < records[r]->n_points) records[r]->params[i] = t;
    }
  }
  for (int r = 0; r < 3; ++r) {
    MODL_law_r_data* rec = records[r];
    if (!rec || rec->type != 8) continue;
    if (newer) {
      // All points are checked before any is mapped to the new spine, since one point outside the
      // range rules out the whole record.
      bool usable = true;
      for (int i = 0; i < rec->n_points && usable; ++i) {
        double& f = rec->params[i];
        // On a seam range the outside is the gap between end and start: from 0.8 to 0.3, 0.5 is
        // outside. A whole or looped spine has no outside.
        const bool outside = mode == kPlain   ? (f < t0 - 1e-8 || f > t1 + 1e-8)
                             : mode == kSeam ? (f > t1 + 1e-8 && f < t0 - 1e-8)
                                             : false;
        if (!outside) continue;
        const double d0 = std::fabs(f - t0), d1 = std::fabs(f - t1);
        // A distance of almost 1 also counts as close, because 0 and 1 meet at the seam. Such
        // points move onto the bound.
        if (d0 < 1e-4 || d0 >= 0.99999999)
          f = t0;
        else if (d1 < 1e-4 || d1 >= 0.99999999)
          f = t1;
        else
          usable = false;
      }
      // The skipped record keeps its old registration, and its id stays valid.
      if (!usable) continue;
      for (int i = 0; i < rec->n_points; ++i) {
        const double f = rec->params[i];
        // With the end at 0 the estimate could divide by zero, so the point goes straight to the
        // end of the new spine.
        double g = (mode == kSeam || mode == kLoop) && t1 < 1e-8 ? 1.0 : estimate(f);
        if (g <= 1e-4) g = 0;
        if (g >= 0.9999) g = 1;
        // Where the new spine covers a full turn, its start and end can be the same place. The
        // first point then belongs at 0 and the last at 1: on a loop from 0.4, a last point at 0.4
        // is estimated as 0 and moved to 1.
        if ((mode == kWhole || mode == kLoop) && rec->n_points > 1) {
          if (i == 0 && std::fabs(g - 1) <= 1e-4) g = 0;
          if (i == rec->n_points - 1 && std::fabs(g) <= 1e-4) g = 1;
        }
        double t = g;
        rec->params[i] = project(spine, fresh_curve.get(), f, g, &t) ? t : g;
      }
    }
    MODL_law_id_free(ids[r]);
    OZ_CURVE_struct_s* kept = rec->spine;
    // The new spine is lent to the record just for the registration and the record's own is put
    // back, so the record does not end up owning the shared curve.
    rec->spine = fresh_curve.get();
    ids[r] = MODL_law_rd_ini(rec, error);
    rec->spine = kept;
    if (*error) return result;
    result = 1;
  }
  // If no law was replaced the new spine is not handed out, and its holder frees it.
  if (result) *new_spine = fresh_curve.release();
  return result;
}

}  // extern "C"
