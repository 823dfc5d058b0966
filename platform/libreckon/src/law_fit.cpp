// Fitted B-curves of profiles, spines, equations and laws; conics, lines and
// kernel B-curves; feet and arc-length samples of curves.

#include "reckon/law_fit.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "bcurve_work.h"
#include "fit_function.h"
#include "foundry/memory.h"
#include "kernel_util.h"
#include "numerics/layouts.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/entity.h"

using Vorn::Math::distance;
using Vorn::Math::dot;
using Vorn::Math::length;

using namespace reckon_detail;

namespace {

int g_crvfit_version = 0;
// A copy of the host's callbacks, empty until they are set. The functions here test the callbacks
// they need before calling them.
EVC_law_services_s g_law{};

// Turns the evaluator's zero for success into true. The output holds the point and then each
// derivative up to the order, three doubles apiece, so order 2 needs nine.
bool eval(const OZ_CURVE_struct_s* c, int order, double t, double* out) { return evcrve(c, order, t, out) == 0; }

void end_points(const BCURVE_DATA* d, double* s, double* e) {
  const BcWork w = BcWork::of(*d);
  double a[12], b[12];
  BCEV_evaluate(d, 0, w.lo(), a);
  BCEV_evaluate(d, 0, w.hi(), b);
  std::copy_n(a, 3, s);
  std::copy_n(b, 3, e);
}

// Parameter u of the curve whose offset from spine point q is
// perpendicular to the spine tangent d, by Newton from u.
bool foot_parameter(const OZ_CURVE_struct_s* c, const double* lim, const double* q, const double* d, double* u) {
  for (int it = 0; it < 50; ++it) {
    double e[6];
    if (!eval(c, 1, *u, e)) return false;
    const double w[3] = {e[0] - q[0], e[1] - q[1], e[2] - q[2]};
    const double g = dot(w, d), dg = dot(e + 3, d);
    if (std::fabs(g) <= 1e-13 * (1 + length(q))) return true;
    // A curve tangent lying in the plane gives no usable step. The negated test also stops on NaN.
    if (!(std::fabs(dg) > 1e-300)) return false;
    const double next = std::clamp(*u - g / dg, lim[0], lim[1]);
    // The clamped step did not move, typically because u is pinned at an end of the range. Such an
    // end still counts when it meets a looser tolerance.
    if (next == *u) return std::fabs(g) <= 1e-9 * (1 + length(q));
    *u = next;
  }
  return true;
}

}  // namespace

extern "C" {

int BSRF_crvfit_qur_vers(void) { return g_crvfit_version; }
void BSRF_crvfit_version(int version) { g_crvfit_version = version; }

// Frees the arrays but not the structure itself, which is left empty for its owner.
void PROFILE_CURVES_free(PROFILE_CURVES* c) {
  if (!c) return;
  SM_free(c->curves);
  SM_free(c->align_index);
  SM_free(c->align_parms);
  *c = PROFILE_CURVES{};
}

// Converts the profile's curves to B-curves, turns them head to tail, joins them into one and
// reverses the result when the direction is -1. The caller owns the returned curve and the joints
// array. For a single curve joints stays null. The error is 1 on every failure and 0 on success.
BCURVE_DATA* create_bc_from_profile(const PROFILE_CURVES* pc, double tolerance, int option, double** joints,
                                    int* error) {
  (void)option;
  if (joints) *joints = nullptr;
  int dummy;
  if (!error) error = &dummy;
  *error = 1;
  if (!pc || pc->num_curves < 1 || !pc->curves) return nullptr;
  std::vector<BCURVE_DATA*> parts;
  auto release = [&]() {
    for (BCURVE_DATA* p : parts) ev0952(p);
  };
  for (int i = 0; i < pc->num_curves; ++i) {
    OZ_CURVE_struct_s* r = evcrvu(pc->curves[i]);
    int e = 0;
    BCURVE_DATA* d = r ? em0960(r, 1, &e) : nullptr;
    evcrvf(r);
    if (!d) {
      release();
      return nullptr;
    }
    parts.push_back(d);
  }
  // Orientation of each piece: it starts where the previous one ended.
  const double tol = std::max(tolerance, 1e-9);
  // The first piece has no predecessor, so it is turned if its start lies nearer to the second
  // piece than its end does.
  if (parts.size() > 1) {
    double s0[3], e0[3], s1[3], e1[3];
    end_points(parts[0], s0, e0);
    end_points(parts[1], s1, e1);
    const double keep = std::min(distance(e0, s1), distance(e0, e1)), flip = std::min(distance(s0, s1), distance(s0, e1));
    if (flip < keep) bc_rev_dir(parts[0]);
    // Must run in order: each piece is compared with its predecessor as already turned.
    for (size_t i = 1; i < parts.size(); ++i) {
      double pe[3], ps[3], s[3], e[3];
      end_points(parts[i - 1], ps, pe);
      end_points(parts[i], s, e);
      if (distance(pe, e) < distance(pe, s)) bc_rev_dir(parts[i]);
    }
  }
  BCURVE_DATA* out = nullptr;
  double* jt = nullptr;
  if (parts.size() == 1) {
    out = BCEV_copy(parts[0]);
    if (out) {
      BcWork w = BcWork::of(*out);
      // A lone curve is brought to the range 0 to 1, which the mirroring of joints as 1 - value
      // also relies on.
      w.remap(0.0, 1.0);
      w.store(out);
    }
  } else {
    int status = 1;
    out = bc_jnt_bcs(static_cast<int>(parts.size()), parts.data(), 0, 1, tol, &jt, &status);
  }
  release();
  if (!out) return nullptr;
  if (pc->direction == -1) {
    bc_rev_dir(out);
    // There is one joint fewer than there are curves. Reversal mirrors each value and the order:
    // joints 0.2, 0.7 swap to 0.7, 0.2 and become 0.3, 0.8, ascending again.
    const int n = pc->num_curves - 1;
    if (jt)
      for (int i = 0; i < n / 2; ++i) std::swap(jt[i], jt[n - 1 - i]);
    for (int i = 0; jt && i < n; ++i) jt[i] = 1.0 - jt[i];
  }
  // The joints pass to the caller if asked for and are freed otherwise.
  if (joints)
    *joints = jt;
  else
    SM_free(jt);
  *error = 0;
  return out;
}

// Refits each curve over the spine's parameter, so that at parameter s the fitted point lies in
// the plane through the spine point perpendicular to the spine there. Curves refitted this way
// correspond at equal parameters. Only the first tolerance is used.
int crvfit_spine(OZ_CURVE_struct_s* const* curves, int count, const OZ_CURVE_struct_s* spine, int option,
                 const double tolerances[2], BCURVE_DATA** fitted) {
  (void)option;
  if (!curves || count < 1 || !spine || !tolerances || !fitted) return 1;
  for (int i = 0; i < count; ++i) fitted[i] = nullptr;
  double sl[2];
  if (evcrvp(spine, sl) != 0) return 1;
  for (int i = 0; i < count; ++i) {
    const OZ_CURVE_struct_s* c = curves[i];
    double cl[2];
    if (!c || evcrvp(c, cl) != 0) return 1;
    // Spine parameters of the curve's ends: their feet on the spine.
    double s_ends[2];
    for (int e = 0; e < 2; ++e) {
      double p[12], foot[3];
      if (!eval(c, 0, cl[e], p) || EVC_ask_closest_point(spine, p, 0, &s_ends[e], foot) != 0) return 1;
    }
    // A curve must run the same way as the spine. One that runs backwards, or whose ends share a
    // foot, is refused and the curves fitted so far are released.
    if (!(s_ends[1] > s_ends[0])) {
      for (int k = 0; k < i; ++k) ev0952(fitted[k]);
      for (int k = 0; k < i; ++k) fitted[k] = nullptr;
      return 1;
    }
    double u = cl[0];
    auto f = [&](double s, double* out) {
      double q[6];
      if (!eval(spine, 1, s, q)) return false;
      // At and beyond the end feet the curve's own ends are taken, so the fit starts and stops on
      // them without a search.
      double uu = s <= s_ends[0] ? cl[0] : s >= s_ends[1] ? cl[1] : u;
      if (s > s_ends[0] && s < s_ends[1]) {
        // Start from the parameter interpolated between the ends.
        uu = cl[0] + (cl[1] - cl[0]) * (s - s_ends[0]) / (s_ends[1] - s_ends[0]);
        if (!foot_parameter(c, cl, q, q + 3, &uu)) return false;
      }
      u = uu;
      double p[12];
      if (!eval(c, 0, uu, p)) return false;
      std::copy_n(p, 3, out);
      return true;
    };
    BcWork w;
    if (!fit_function(f, s_ends[0], s_ends[1], tolerances[0], &w) || !(fitted[i] = w.make())) {
      // The output array is cleared as it is freed, so the caller sees no pointer to a released
      // curve.
      for (int k = 0; k < i; ++k) {
        ev0952(fitted[k]);
        fitted[k] = nullptr;
      }
      return 1;
    }
  }
  return 0;
}

// Copies the table, so the caller's structure need not outlive the call. Null removes the
// services.
void EVC_set_law_services(const EVC_law_services_s* services) { g_law = services ? *services : EVC_law_services_s{}; }

// Succeeds only when a service is set, it reports success and the value is finite.
int EVC_law_value(int id, double s, double* value) {
  if (!value || !g_law.law_value || g_law.law_value(id, s, value) != 0 || !std::isfinite(*value)) return 1;
  return 0;
}

// Fits the graph of an equation: x is the parameter, y the value and z is 0. The status is 0 on
// success and -1 otherwise.
BCURVE_DATA* bc_by_equation(int kind, void* const expressions[4], const double range[2], const double* tolerances,
                            int* status) {
  (void)kind;
  int dummy;
  if (!status) status = &dummy;
  *status = -1;
  if (!g_law.equation_value || !expressions || !range || !(range[1] > range[0])) return nullptr;
  // Without a positive first tolerance the fit uses 1e-6.
  const double tol = tolerances && tolerances[0] > 0 ? tolerances[0] : 1e-6;
  auto f = [&](double t, double* out) {
    double v = 0;
    // A failed or non-finite value is reported to the fitter as a failed evaluation, so it does
    // not enter the curve.
    if (g_law.equation_value(expressions, t, &v) != 0 || !std::isfinite(v)) return false;
    out[0] = t;
    out[1] = v;
    out[2] = 0.0;
    return true;
  };
  BcWork w;
  if (!fit_function(f, range[0], range[1], tol, &w)) return nullptr;
  BCURVE_DATA* d = w.make();
  if (d) *status = 0;
  return d;
}

// Registers three laws as the coordinate functions over 0 to 1, fits the pieces between their
// breaks and joins them. The status is 0 on success and 1 otherwise.
BCURVE_DATA* bc_by_law_equ(const double base[3], const double axes[9], int n, void* const* laws, double tolerance,
                           int* status) {
  int dummy;
  if (!status) status = &dummy;
  *status = 1;
  if (!base || !axes || n != 3 || !laws || !g_law.register_law || !g_law.law_value || !g_law.free_law)
    return nullptr;
  // Zero marks a law not registered yet, so free_ids can run after a partial registration and
  // releases just the ones obtained.
  int ids[3] = {0, 0, 0};
  auto free_ids = [&]() {
    for (int id : ids)
      if (id) g_law.free_law(id);
  };
  for (int i = 0; i < 3; ++i)
    if (!laws[i] || (ids[i] = g_law.register_law(laws[i])) == 0) {
      free_ids();
      return nullptr;
    }
  // Pieces between the laws' C0 breaks, each fitted smoothly.
  std::set<double> cuts = {0.0, 1.0};
  if (g_law.law_breaks)
    for (int id : ids) {
      double s[64];
      const int k = g_law.law_breaks(id, 64, s);
      // Breaks within 1e-9 of 0 or 1 are left out, since they would make pieces of almost no
      // length.
      for (int j = 0; j < k; ++j)
        if (s[j] > 1e-9 && s[j] < 1 - 1e-9) cuts.insert(s[j]);
    }
  // The laws give the coordinates in the frame of the axes at the base.
  Vorn::Math::Frame frame;
  std::copy(axes, axes + 9, frame.axes);
  std::copy(base, base + 3, frame.origin);
  auto f = [&](double s, double* out) {
    double v[3];
    for (int i = 0; i < 3; ++i)
      if (g_law.law_value(ids[i], s, &v[i]) != 0) return false;
    frame.to_world(v, out);
    return true;
  };
  const double tol = std::max(tolerance, 1e-7);
  std::vector<double> ends(cuts.begin(), cuts.end());
  std::vector<BCURVE_DATA*> pieces;
  bool ok = true;
  for (size_t i = 0; ok && i + 1 < ends.size(); ++i) {
    BcWork w;
    ok = fit_function(f, ends[i], ends[i + 1], tol, &w);
    if (ok) pieces.push_back(w.make());
    // A piece that could not be made is pushed as null and ends the loop here.
    ok = ok && pieces.back();
  }
  // The ids may be freed only now, because the fitted function calls the laws through them.
  free_ids();
  BCURVE_DATA* out = nullptr;
  if (ok) {
    int st = 1;
    // Holds the end parameter of every piece, the last included: cuts 0, 0.3, 1 give two pieces
    // and the joints 0.3, 1.
    std::vector<double> joints(ends.begin() + 1, ends.end());
    // A single piece is copied rather than handed out, so the loop below can release all pieces
    // alike.
    out = pieces.size() == 1 ? BCEV_copy(pieces[0])
                             : bc_jnt_2(static_cast<int>(pieces.size()), pieces.data(), 10 * tol, joints.data(), &st);
  }
  for (BCURVE_DATA* p : pieces) ev0952(p);
  if (out) *status = 0;
  return out;
}

// Makes a conic arc as one rational quadratic Bezier, tangent to the legs of the apex at both
// ends. Only shoulder1 shapes it, and it must lie strictly between 0 and 1.
BCURVE_DATA* conic_bcurv(const double p0[3], const double apex[3], const double p2[3], int kind, int segments,
                         int option, double shoulder1, double shoulder2, double tolerance, int* status) {
  (void)kind;
  (void)segments;
  (void)option;
  (void)shoulder2;
  (void)tolerance;
  int dummy;
  if (!status) status = &dummy;
  *status = 1;
  if (!p0 || !apex || !p2 || !(shoulder1 > 0 && shoulder1 < 1)) return nullptr;
  if (distance(p0, p2) <= 1e-12 * (1 + length(p0))) return nullptr;
  // The apex weight: 0.5 gives 1, a parabola; 0.25 gives 1/3, an ellipse; 0.75 gives 3, a
  // hyperbola.
  const double w = shoulder1 / (1 - shoulder1);
  BcWork c;
  c.order = 3;
  c.knots = {0, 0, 0, 1, 1, 1};
  // Poles are stored with their coordinates multiplied by the weight, which is why the apex is
  // scaled by w and the end poles, of weight 1, are not.
  c.poles = {p0[0], p0[1], p0[2], 1, apex[0] * w, apex[1] * w, apex[2] * w, w, p2[0], p2[1], p2[2], 1};
  BCURVE_DATA* d = c.make();
  if (d) *status = 0;
  return d;
}

// Copies a kernel B-curve into a record, scaling coordinates by pxsfac[1]. Anything that is not a
// B-curve, or a periodic one that cannot be matched, gives null.
BCURVE_DATA* kfp_c09_px(int bcurve) {
  VX_BCURVE_sf_s f{};
  if (kernel_class(bcurve) != VX_CLASS_bcurve || KQ(VX_BCURVE_ask(bcurve, &f)) != 0) return nullptr;
  BCURVE_DATA* d = nullptr;
  if (!f.is_periodic) {
    d = bcurve_from_sf(f, pxsfac[1]);
  } else if (f.n_knots >= 2 && f.vertex_dim >= 3) {
    // Wrapped form: the distinct poles followed by the first degree of them
    // again, and the knots of one period extended periodically.
    const int p = f.degree, k = p + 1, m = f.n_vertices, dim = f.vertex_dim;
    const double period = f.knot[f.n_knots - 1] - f.knot[0];
    std::vector<double> one;
    // The last distinct knot is left out because it is the first one a period later.
    for (int i = 0; i + 1 < f.n_knots; ++i)
      for (int r = 0; r < f.knot_mult[i]; ++r) one.push_back(f.knot[i]);
    // One period must hold exactly as many knots as there are poles, or the wrapping below would
    // not line up.
    if (static_cast<int>(one.size()) == m && period > 0) {
      BcWork w;
      w.order = k;
      w.periodic = 1;
      // Makes m + 2p + 1 knots, which is the m + p wrapped poles plus the order.
      for (int j = -p; j < m + p + 1; ++j) {
        // Both steps round towards minus infinity so that negative j works: with m = 4, j = -1
        // takes knot 3 moved back by one period.
        const int q = ((j % m) + m) % m;
        const double shift = std::floor(static_cast<double>(j) / m) * period;
        w.knots.push_back(one[q] + shift);
      }
      // The kernel's first pole need not belong to the first basis function:
      // take the cyclic shift of the poles that reproduces the kernel curve.
      VX_INTERVAL_s iv{};
      const bool have_iv = KQ(VX_CURVE_ask_interval(bcurve, &iv)) == 0;
      for (int shift = 0; shift < m && !d && have_iv; ++shift) {
        w.poles.clear();
        for (int i = 0; i < m + p; ++i) {
          const double* v = f.vertex + static_cast<size_t>((i + shift) % m) * dim;
          const double wt = f.is_rational ? v[dim - 1] : 1.0;
          // The weight is not a length and stays unscaled.
          w.poles.insert(w.poles.end(), {v[0] * pxsfac[1], v[1] * pxsfac[1], v[2] * pxsfac[1], wt});
        }
        BCURVE_DATA* trial = w.make();
        bool same = trial != nullptr;
        // Three uneven places in the period, at 0.17, 0.48 and 0.79, decide whether the trial
        // matches the kernel curve.
        for (int j = 0; same && j < 3; ++j) {
          const double t = iv.low + (iv.high - iv.low) * (0.17 + 0.31 * j);
          VX_VECTOR_s k;
          double e[12];
          same = KQ(VX_CURVE_eval(bcurve, t, 0, &k)) == 0 && BCEV_evaluate(trial, 0, t, e) == 0;
          const double kp[3] = {k.x * pxsfac[1], k.y * pxsfac[1], k.z * pxsfac[1]};
          same = same && distance(e, kp) <= 1e-9 * (1 + length(kp));
        }
        // The first matching trial is kept and ends the search; the others are freed.
        if (same)
          d = trial;
        else
          ev0952(trial);
      }
    }
  }
  free_bcurve_sf(f);
  return d;
}

// Creates a kernel B-curve from a record. The result is 0 on success, with the new entity in
// bcurve.
int kfp_bcurve_to_kernel(const BCURVE_DATA* d, int* bcurve) {
  if (bcurve) *bcurve = 0;
  if (!d || !bcurve) return 1;
  const int n = d->num_poles, k = d->order;
  const bool rational = !d->polynomial;
  const int dim = rational ? 4 : 3;
  // Distinct knots with multiplicities.
  std::vector<double> kv;
  std::vector<int> km;
  const int first = 0, last = n + k - 1;
  int poles = n;
  // Knots closer than this count as one, relative to the knot span but with a span of at least 1.
  const double tol = 1e-12 * std::max(1.0, std::fabs(d->knots[n + k - 1] - d->knots[0]));
  // A periodic record gives one period: the knots from knots[k - 1] to
  // knots[n] by value, all copies of the seam knot included, and as many
  // distinct poles as knots lie in the half-open period.
  double lo = d->knots[0] - tol, hi = d->knots[n + k - 1] + tol;
  if (d->periodic) {
    lo = d->knots[k - 1] - tol;
    hi = d->knots[n] + tol;
    // For order 4, 7 poles and knots -3 to 7, the period runs from 0 to 4 and the knots 0, 1, 2, 3
    // give 4 distinct poles.
    poles = 0;
    for (int i = 0; i < n + k; ++i)
      if (d->knots[i] >= lo && d->knots[i] < d->knots[n] - tol) ++poles;
  }
  for (int i = first; i <= last; ++i) {
    if (d->knots[i] < lo || d->knots[i] > hi) continue;
    if (!kv.empty() && std::fabs(d->knots[i] - kv.back()) <= tol)
      ++km.back();
    else {
      kv.push_back(d->knots[i]);
      km.push_back(1);
    }
  }
  // Both ends are the same seam knot, so they must carry the same multiplicity.
  if (d->periodic && km.size() >= 2) km.back() = km.front();
  auto make = [&](int shift, int* out) {
    std::vector<double> v(static_cast<size_t>(poles) * dim);
    for (int i = 0; i < poles; ++i) {
      const double* h = d->poles + 4 * ((i + shift) % poles);
      // A rational curve passes its weighted coordinates on as they are; a polynomial one divides
      // the weight out, since only three values per pole go to the kernel. pxsfac[0] scales to
      // kernel units.
      for (int c = 0; c < 3; ++c) v[i * dim + c] = (rational ? h[c] : h[c] / h[3]) * pxsfac[0];
      if (rational) v[i * dim + 3] = h[3];
    }
    VX_BCURVE_sf_s f{k - 1,     poles,     dim,   rational,        v.data(),
                     VX_BCURVE_form_unset_c, static_cast<int>(kv.size()), km.data(), kv.data(),
                     VX_knot_unset_c, d->periodic ? true : false, d->periodic ? true : false, VX_self_int_unset_c};
    return KQ(VX_BCURVE_create(&f, out));
  };
  if (!d->periodic) return make(0, bcurve);
  // The kernel's periodic poles start at another basis function than the
  // wrapped form's: take the cyclic shift that reproduces the data.
  std::vector<int> shifts = {1, 0, k - 1};
  for (int s = 2; s < poles; ++s)
    if (s != k - 1) shifts.push_back(s);
  int rc = 1;
  for (int shift : shifts) {
    if (shift >= poles) continue;
    int made = 0;
    rc = make(shift, &made);
    // A refusal by the kernel ends the search with its code; only a mismatch moves on to the next
    // shift.
    if (rc != 0) return rc;
    bool same = true;
    for (int j = 0; same && j < 3; ++j) {
      // Compares within the period from knots[k - 1] to knots[n], as the outer knots only repeat
      // it.
      const double t = d->knots[k - 1] + (d->knots[n] - d->knots[k - 1]) * (0.17 + 0.31 * j);
      VX_VECTOR_s q;
      double e[12];
      same = KQ(VX_CURVE_eval(made, t, 0, &q)) == 0 && BCEV_evaluate(d, 0, t, e) == 0;
      const double qp[3] = {q.x * pxsfac[1], q.y * pxsfac[1], q.z * pxsfac[1]};
      same = same && distance(e, qp) <= 1e-9 * (1 + length(e));
    }
    if (same) {
      *bcurve = made;
      return 0;
    }
    // A trial that does not match is deleted, so it does not stay behind in the kernel.
    KQ(VX_ENTITY_delete(1, &made));
  }
  return 1;
}

OZ_CURVE_struct_s* kfp_c03(const double point[3], const double direction[3], double length) {
  if (!point || !direction) return nullptr;
  const double end[3] = {point[0] + length * direction[0], point[1] + length * direction[1],
                         point[2] + length * direction[2]};
  return EVC_create_line(point, end);
}

// Finds the foot of a point near the start value by Newton on the squared distance, so it gives a
// local foot, not necessarily the closest. A return of 0 means only that t and foot were written;
// found tells whether they are a true foot.
int em0157(const OZ_CURVE_struct_s* c, const double point[3], double start, double* t, double foot[3],
           int* found) {
  if (!c || !point || !t || !foot || !found) return 1;
  *found = 0;
  double lim[2];
  if (evcrvp(c, lim) != 0) return 1;
  double u = std::clamp(start, lim[0], lim[1]);
  double e[9];
  for (int it = 0; it < 60; ++it) {
    if (!eval(c, 2, u, e)) return 1;
    const double w[3] = {e[0] - point[0], e[1] - point[1], e[2] - point[2]};
    // Half the first and second derivatives of the squared distance along the curve.
    const double g = dot(w, e + 3), h = dot(e + 3, e + 3) + dot(w, e + 6);
    // Makes the test on g one of the angle between offset and tangent, independent of the model's
    // size.
    const double scale = length(e + 3) * (length(w) + 1e-300);
    // A point on the curve to the rounding of its coordinates is its own foot.
    if (std::fabs(g) <= 1e-12 * std::max(scale, 1e-300) || length(w) <= 1e-14 * (1.0 + length(point))) {
      *found = 1;
      break;
    }
    // Where h is not positive a plain Newton step could head for a farthest point. Dropping the
    // curvature term leaves a positive divisor, so the step goes downhill.
    double next = h > 0 ? u - g / h : u - g / (dot(e + 3, e + 3) + 1e-300);
    next = std::clamp(next, lim[0], lim[1]);
    if (next == u) {
      // Stopped at an end of the range: the end is the foot when the curve
      // moves away from the point there.
      *found = (u == lim[0] && g >= 0) || (u == lim[1] && g <= 0) ? 1 : 0;
      break;
    }
    u = next;
  }
  // Evaluated again because u may have moved since the last evaluation.
  if (!eval(c, 0, u, e)) return 1;
  *t = u;
  std::copy_n(e, 3, foot);
  return 0;
}

// Spaces counts[0] points evenly by arc length over the range, writing one parameter and three
// coordinates for each. On failure the points before the failing one have already been written.
int ev_pts_on_arclen(const OZ_CURVE_struct_s* c, const int counts[2], const double range[2], double* params,
                     double* points) {
  if (!c || !counts || !range || !params || !points || counts[0] < 1 || !(range[1] >= range[0])) return 1;
  const int n = counts[0];
  // One point or an empty range needs no spacing, and this branch keeps n - 1 from being zero
  // below.
  if (n == 1 || range[1] == range[0]) {
    double e[12];
    for (int i = 0; i < n; ++i) {
      const double t = n == 1 ? range[0] : range[0];
      if (!eval(c, 0, t, e)) return 1;
      params[i] = t;
      std::copy_n(e, 3, points + 3 * i);
    }
    return 0;
  }
  EV_arclrepar_s rep{};
  if (ev_fill_arclrepar(c, range[0], range[1] - range[0], &rep) != 0) return 1;
  int rc = 0;
  for (int i = 0; i < n && rc == 0; ++i) {
    double t = range[0];
    // The ends take the range limits directly, so they carry no error from the length inversion.
    // Between them, 5 points over length 8 fall at 2, 4 and 6.
    if (i == n - 1)
      t = range[1];
    else if (i > 0 && ev_cv_par_by_arcl(c, &rep, rep.total * i / (n - 1), &t) != 0)
      rc = 1;
    double e[12];
    if (rc == 0 && !eval(c, 0, t, e)) rc = 1;
    if (rc == 0) {
      params[i] = t;
      std::copy_n(e, 3, points + 3 * i);
    }
  }
  // Reached after a failed point too, as the loop stops through rc instead of returning.
  SM_free(rep.params);
  SM_free(rep.lengths);
  return rc;
}

}  // extern "C"

namespace reckon_detail {
// The host's law services, for the other law users of the evaluator.
const EVC_law_services_s& law_services() { return g_law; }
}  // namespace reckon_detail
