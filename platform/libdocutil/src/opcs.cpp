// Curve clean-up: joints of chains made G1 by turning the end legs of the
// control polygons, short pieces dropped, chains joined.

#include "docutil/opcs.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "docutil/curve_entity.h"
#include "document/rm.h"
#include "foundry/memory.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/entity.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kLatestVersion = 1;
constexpr int kMaxRefinements = 40;

using Data = Vorn::BCurveData;

void Pole(const BCURVE_DATA* d, int i, double p[3]) {
  const double* h = d->poles + 4 * i;
  for (int k = 0; k < 3; ++k) p[k] = h[k] / h[3];
}

void SetPole(BCURVE_DATA* d, int i, const double p[3]) {
  double* h = d->poles + 4 * i;
  for (int k = 0; k < 3; ++k) h[k] = p[k] * h[3];
}

double Distance(const double a[3], const double b[3]) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

bool Unit(const double a[3], const double b[3], double u[3]) {
  const double l = Distance(a, b);
  if (!(l > 1e-14)) return false;
  for (int k = 0; k < 3; ++k) u[k] = (b[k] - a[k]) / l;
  return true;
}

// A linear B-curve as a cubic one of the same shape: each span a cubic
// Bezier piece (degree elevation is linear in homogeneous coordinates).
BCURVE_DATA* Cubic(const BCURVE_DATA* d) {
  const int spans = d->num_poles - 1;
  const int n = 3 * spans + 1;
  auto* knots = static_cast<double*>(SM_alloc((n + 4) * sizeof(double)));
  auto* poles = static_cast<double*>(SM_alloc(4 * n * sizeof(double)));
  int k = 0;
  for (int i = 0; i < 4; ++i) knots[k++] = d->knots[1];
  for (int s = 1; s < spans; ++s)
    for (int i = 0; i < 3; ++i) knots[k++] = d->knots[s + 1];
  for (int i = 0; i < 4; ++i) knots[k++] = d->knots[spans + 1];
  for (int s = 0; s < spans; ++s) {
    const double* a = d->poles + 4 * s;
    const double* b = d->poles + 4 * (s + 1);
    for (int j = 0; j < 3; ++j)
      for (int c = 0; c < 4; ++c) poles[4 * (3 * s + j) + c] = a[c] + j / 3.0 * (b[c] - a[c]);
  }
  for (int c = 0; c < 4; ++c) poles[4 * (n - 1) + c] = d->poles[4 * spans + c];
  BCURVE_DATA* out = BCEV_from_nurb(4, n, knots, poles);
  if (!out) {
    SM_free(knots);
    SM_free(poles);
  }
  return out;
}

// A record whose two end legs can move apart: at least cubic in effect (a
// linear record raised) and with four poles.
bool Prepare(Data& d) {
  if (!d || d->num_poles < 2 || d->periodic) return false;
  if (d->order < 3) {
    Data cubic(Cubic(d.get()));
    if (!cubic) return false;
    d = std::move(cubic);
  }
  while (d->num_poles < 4) {
    const double a = d->knots[d->order - 1], b = d->knots[d->num_poles];
    if (bc_add_m_knot(d.get(), 0.5 * (a + b), 1) != 0) return false;
  }
  return true;
}

// The unit tangent at the start (from its first leg) or the end (last leg).
bool EndTangent(const BCURVE_DATA* d, bool at_end, double u[3]) {
  double a[3], b[3];
  if (at_end) {
    Pole(d, d->num_poles - 2, a);
    Pole(d, d->num_poles - 1, b);
  } else {
    Pole(d, 0, a);
    Pole(d, 1, b);
  }
  return Unit(a, b, u);
}

// Turns the leg at one end onto the unit direction t (pointing along the
// curve there), halving the end span until the leg's pole moves by at most
// the deviation. False when it cannot.
bool TurnLeg(BCURVE_DATA* d, bool at_end, const double t[3], double deviation) {
  for (int round = 0; round <= kMaxRefinements; ++round) {
    const int end = at_end ? d->num_poles - 1 : 0;
    const int next = at_end ? d->num_poles - 2 : 1;
    double e[3], q[3], moved[3];
    Pole(d, end, e);
    Pole(d, next, q);
    const double leg = Distance(e, q);
    if (!(leg > 1e-14)) return false;
    for (int k = 0; k < 3; ++k) moved[k] = at_end ? e[k] - leg * t[k] : e[k] + leg * t[k];
    if (Distance(moved, q) <= deviation) {
      SetPole(d, next, moved);
      return true;
    }
    // The end span halved: its leg shortens.
    const double low = at_end ? d->knots[d->num_poles - 1] : d->knots[d->order - 1];
    const double high = at_end ? d->knots[d->num_poles] : d->knots[d->order];
    if (!(high > low) || bc_add_m_knot(d, 0.5 * (low + high), 1) != 0) return false;
  }
  return false;
}

// Makes the joints of the chain G1; closed: the last meets the first.
// touched (may be null) marks the curves that changed.
bool MakeG1(std::vector<Data>& chain, bool closed, double deviation, double angle_degrees,
            std::vector<bool>* touched = nullptr) {
  if (touched) touched->assign(chain.size(), false);
  const double limit = angle_degrees * kPi / 180.0;
  const size_t n = chain.size();
  const size_t joints = closed ? n : n - 1;
  // Only the curves at a joint to turn are prepared (a line stays a line
  // elsewhere).
  std::vector<bool> turn(n, false);
  for (size_t j = 0; j < joints; ++j) {
    double ua[3], ub[3];
    if (!EndTangent(chain[j].get(), true, ua) || !EndTangent(chain[(j + 1) % n].get(), false, ub)) return false;
    const double c = std::fmax(-1.0, std::fmin(1.0, ua[0] * ub[0] + ua[1] * ub[1] + ua[2] * ub[2]));
    const double angle = std::acos(c);
    if (angle > 1e-12 && angle <= limit) turn[j] = turn[(j + 1) % n] = true;
  }
  for (size_t i = 0; i < n; ++i)
    if (turn[i] && !Prepare(chain[i])) return false;
  if (touched) *touched = turn;
  for (size_t j = 0; j < joints; ++j) {
    BCURVE_DATA* a = chain[j].get();
    BCURVE_DATA* b = chain[(j + 1) % n].get();
    double ua[3], ub[3];
    if (!EndTangent(a, true, ua) || !EndTangent(b, false, ub)) return false;
    const double c = std::fmax(-1.0, std::fmin(1.0, ua[0] * ub[0] + ua[1] * ub[1] + ua[2] * ub[2]));
    const double angle = std::acos(c);
    if (angle <= 1e-12 || angle > limit) continue;
    double t[3] = {ua[0] + ub[0], ua[1] + ub[1], ua[2] + ub[2]};
    const double l = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
    for (double& x : t) x /= l;
    if (!TurnLeg(a, true, t, deviation) || !TurnLeg(b, false, t, deviation)) return false;
  }
  return true;
}

void Ends(const BCURVE_DATA* d, double s[3], double e[3]) {
  Pole(d, 0, s);
  Pole(d, d->num_poles - 1, e);
}

double PolygonLength(const BCURVE_DATA* d) {
  double sum = 0.0;
  for (int i = 1; i < d->num_poles; ++i) {
    double a[3], b[3];
    Pole(d, i - 1, a);
    Pole(d, i, b);
    sum += Distance(a, b);
  }
  return sum;
}

bool Closed(const std::vector<Data>& chain, double gap) {
  if (chain.empty()) return false;
  double s[3], e[3], x[3];
  Ends(chain.front().get(), s, x);
  Ends(chain.back().get(), x, e);
  return Distance(s, e) <= gap && (chain.size() > 1 || PolygonLength(chain.front().get()) > 2.0 * gap);
}

}  // namespace

extern "C" {

void OPCS_init_optimize_option(OPCS_data* options) {
  if (!options) return;
  std::memset(options, 0, sizeof *options);
  options->drop_short = 1;
  options->join = 1;
  options->version = kLatestVersion;
}

void OPCS_fixup_data_for_cocvs(int count, const tag_t* curves, const OPCS_data* options, const double tolerances[3],
                               int* failed) {
  if (!failed) return;
  *failed = 1;
  if (count < 1 || !curves || !tolerances) return;
  std::vector<Data> chain;
  for (int i = 0; i < count; ++i) {
    chain.emplace_back(bc_jnt_1(curves[i]));
    if (!chain.back()) return;
  }
  // The chain must hold together.
  for (int i = 0; i + 1 < count; ++i) {
    double s[3], e[3], x[3];
    Ends(chain[i].get(), x, e);
    Ends(chain[i + 1].get(), s, x);
    if (Distance(e, s) > tolerances[2]) return;
  }
  if (!options || !options->make_g1) {
    *failed = 0;
    return;
  }
  std::vector<bool> touched;
  if (!MakeG1(chain, Closed(chain, tolerances[2]), tolerances[0], tolerances[1], &touched)) return;
  // Written back in place: splines and kernel curves take the data, other
  // curves become splines under their own tags.
  for (int i = 0; i < count; ++i) {
    if (!touched[static_cast<size_t>(i)] || j0990c(curves[i], chain[i].get()) == 0) continue;
    const tag_t spline = k0990c(chain[i].get());
    if (!spline || RM_replace_object_data(curves[i], spline) != 0) return;
  }
  *failed = 0;
}

int OPCS_make_clean_cvdata_set(int count, BCURVE_DATA* const* curves, const OPCS_data* options,
                               const double tolerances[3], int* n_out, BCURVE_DATA*** out) {
  if (n_out) *n_out = 0;
  if (out) *out = nullptr;
  if (count < 1 || !curves || !tolerances || !n_out || !out) return 1;
  OPCS_data defaults;
  OPCS_init_optimize_option(&defaults);
  const OPCS_data& o = options ? *options : defaults;
  const double gap = tolerances[2] > 0.0 ? tolerances[2] : tolerances[0];
  // Chains in the given order, pieces turned to continue the one before.
  std::vector<std::vector<Data>> chains;
  for (int i = 0; i < count; ++i) {
    if (!curves[i]) continue;
    Data piece(BCEV_copy(curves[i]));
    if (!piece) return 1;
    if (o.drop_short && PolygonLength(piece.get()) <= tolerances[0]) continue;
    if (!chains.empty()) {
      double s[3], e[3], last_end[3], x[3];
      Ends(chains.back().back().get(), x, last_end);
      Ends(piece.get(), s, e);
      if (Distance(e, last_end) <= gap && Distance(s, last_end) > gap) bc_rev_dir(piece.get());
      Ends(piece.get(), s, e);
      if (Distance(s, last_end) <= gap) {
        chains.back().push_back(std::move(piece));
        continue;
      }
    }
    chains.emplace_back();
    chains.back().push_back(std::move(piece));
  }
  std::vector<Data> cleaned;
  for (std::vector<Data>& chain : chains) {
    if (o.make_g1 && !MakeG1(chain, Closed(chain, gap), tolerances[0], tolerances[1])) return 1;
    if (!o.join || chain.size() == 1) {
      for (Data& d : chain) cleaned.push_back(std::move(d));
      continue;
    }
    std::vector<BCURVE_DATA*> pieces;
    for (Data& d : chain) pieces.push_back(d.get());
    int status = 0;
    Data joined(BSRF_join_bcs(static_cast<int>(pieces.size()), pieces.data(), gap, tolerances[1], &status));
    if (!joined || status != 0) return 1;
    cleaned.push_back(std::move(joined));
  }
  if (cleaned.empty()) return 1;
  *out = static_cast<BCURVE_DATA**>(SM_alloc(cleaned.size() * sizeof(BCURVE_DATA*)));
  for (size_t i = 0; i < cleaned.size(); ++i) (*out)[i] = cleaned[i].release();
  *n_out = static_cast<int>(cleaned.size());
  return 0;
}

}  // extern "C"
