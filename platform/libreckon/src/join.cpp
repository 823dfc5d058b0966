// Joining B-curves and curve entities.

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "foundry/memory.h"
#include "kernel_util.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/entity.h"

using Vorn::Math::length;

using namespace reckon_detail;

namespace {

struct Piece {
  int order;
  // There are order more knots than poles: knots.size() is poles.size() / 4 + order.
  std::vector<double> knots, poles;  // poles homogeneous, 4 each
};

// Copies d, raised to the given order when it is lower. A failed raise gives an empty piece of
// order 0, which join_in_order recognises by its order.
Piece raised(const BCURVE_DATA* d, int order) {
  BCURVE_DATA* r = nullptr;
  if (d->order < order) {
    if (em0950(d, order, &r) != 0 || !r) return {};
    d = r;
  }
  Piece p{d->order, std::vector<double>(d->knots, d->knots + d->num_poles + d->order),
          std::vector<double>(d->poles, d->poles + 4 * d->num_poles)};
  // Released only now, since p was filled from r's arrays. r is null when no raise was needed.
  ev0952(r);
  return p;
}

// Divides out the weight, which must not be zero.
void point_of(const double* h, double* p) {
  for (int i = 0; i < 3; ++i) p[i] = h[i] / h[3];
}

// Reversed copy of B-curve data over the same range.
BCURVE_DATA* reversed(const BCURVE_DATA* d) {
  const int n = d->num_poles, k = d->order, nk = n + k;
  auto* knots = static_cast<double*>(SM_alloc(sizeof(double) * nk));
  auto* poles = static_cast<double*>(SM_alloc(sizeof(double) * 4 * n));
  if (!knots || !poles) {
    SM_free(knots);
    SM_free(poles);
    return nullptr;
  }
  const double lo = d->knots[0], hi = d->knots[nk - 1];
  // Mirrors the knots within their own range, so the ends stay put: {0, 0, 1, 3, 3} becomes {0, 0,
  // 2, 3, 3}.
  for (int i = 0; i < nk; ++i) knots[i] = lo + hi - d->knots[nk - 1 - i];
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < 4; ++c) poles[4 * i + c] = d->poles[4 * (n - 1 - i) + c];
  BCURVE_DATA* r = BCEV_from_nurb(k, n, knots, poles);
  // Once the record is made the arrays go with it; they are freed here only when it is not.
  if (!r) {
    SM_free(knots);
    SM_free(poles);
  }
  return r;
}

// B-curve data of a curve entity, clamped to the record's range.
BCURVE_DATA* data_of(tag_t tag) {
  OZ_CURVE_struct_s* c = evcrvu(tag);
  if (!c) return nullptr;
  OZ_CURVE_struct_s* b = c->type == OZ_CURVE_BCURVE ? c : record_as_bcurve(c);
  // A converted curve is a record of its own, so the original is released even when the conversion
  // failed.
  if (b != c) evcrvf(c);
  if (!b) return nullptr;
  auto* d = static_cast<BCURVE_DATA*>(b->data);
  // The valid range of the data runs from knot order - 1 to knot num_poles. The comparison below
  // allows 1e-12 near zero and about 1e-9 at a knot of 1000.
  const double k0 = d->knots[d->order - 1], k1 = d->knots[d->num_poles];
  double l[2];
  evcrvp(b, l);
  BCURVE_DATA* out = nullptr;
  if (std::fabs(l[0] - k0) > 1e-12 * (1 + std::fabs(k0)) || std::fabs(l[1] - k1) > 1e-12 * (1 + std::fabs(k1))) {
    out = nullptr;  // a record narrower than its data is not joined
  } else {
    out = BCEV_copy(d);
  }
  evcrvf(b);
  return out;
}

// Joins in order; the joint parameters go to a new array at *joints when
// joints is not null. Null when the pieces cannot be joined.
BCURVE_DATA* join_in_order(int count, BCURVE_DATA* const* pieces, bool keep_lengths, double tolerance,
                           double** joints) {
  if (count < 1 || !pieces) return nullptr;
  int order = 0;
  for (int i = 0; i < count; ++i) {
    if (!pieces[i]) return nullptr;
    order = std::max(order, pieces[i]->order);
  }
  std::vector<Piece> ps;
  for (int i = 0; i < count; ++i) {
    ps.push_back(raised(pieces[i], order));
    if (ps.back().order != order) return nullptr;
  }
  // Clamped pieces: the end poles are the end points.
  std::vector<double> knots = ps[0].knots, poles = ps[0].poles;
  // Parameters of the joints, count - 1 of them, on the joined curve's scale.
  std::vector<double> joint;
  for (int i = 1; i < count; ++i) {
    Piece& p = ps[i];
    double a[3], b[3];
    point_of(&poles[poles.size() - 4], a);
    point_of(&p.poles[0], b);
    const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    if (length(d) > tolerance) return nullptr;
    // Meet the previous end weight, then share the middle point.
    const double f = poles.back() / p.poles[3];
    for (double& x : p.poles) x *= f;
    double* e = &poles[poles.size() - 4];
    // The midpoint is multiplied by the weight again because poles are homogeneous.
    for (int c = 0; c < 3; ++c) e[c] = 0.5 * (a[c] + b[c]) * e[3];
    // Moves the piece's knots to start where the curve so far ends. For order 2, {0, 0, 1, 1} and
    // {0, 0, 2, 2} give shift 1, joint 1 and the result {0, 0, 1, 3, 3}.
    const double shift = knots.back() - p.knots[0];
    joint.push_back(knots.back());
    // Multiplicity order - 1 at the joint: C0.
    knots.pop_back();
    for (size_t k = static_cast<size_t>(order); k < p.knots.size(); ++k) knots.push_back(p.knots[k] + shift);
    // The first pole is skipped: the last pole of the curve so far already stands for it.
    poles.insert(poles.end(), p.poles.begin() + 4, p.poles.end());
  }
  if (!keep_lengths) {
    // Maps knots and joints alike to 0 to 1; the example above becomes {0, 0, 1/3, 1, 1} with its
    // joint at 1/3.
    const double lo = knots.front(), hi = knots.back();
    if (!(hi > lo)) return nullptr;
    for (double& k : knots) k = (k - lo) / (hi - lo);
    for (double& j : joint) j = (j - lo) / (hi - lo);
  }
  double* joint_out = nullptr;
  if (joints && !joint.empty()) {
    joint_out = static_cast<double*>(SM_alloc(sizeof(double) * joint.size()));
    if (!joint_out) return nullptr;
    std::copy(joint.begin(), joint.end(), joint_out);
  }
  const int n = static_cast<int>(poles.size() / 4);
  auto* kk = static_cast<double*>(SM_alloc(sizeof(double) * knots.size()));
  auto* pp = static_cast<double*>(SM_alloc(sizeof(double) * poles.size()));
  BCURVE_DATA* out = nullptr;
  if (kk && pp) {
    std::copy(knots.begin(), knots.end(), kk);
    std::copy(poles.begin(), poles.end(), pp);
    out = BCEV_from_nurb(order, n, kk, pp);
  }
  if (!out) {
    SM_free(kk);
    SM_free(pp);
    SM_free(joint_out);
    return nullptr;
  }
  // Set on success only, and to null for a single piece, which has no joints.
  if (joints) *joints = joint_out;
  return out;
}

}  // namespace

namespace reckon_detail {

// Returns the new kernel tag, or 0 when creation fails.
int kernel_bcurve_of(const BCURVE_DATA* d) {
  const int n = d->num_poles;
  bool rational = false;
  // One weight away from 1 makes the whole curve rational; otherwise the weights are dropped and
  // the vertices have three coordinates.
  for (int i = 0; i < n; ++i) rational |= std::fabs(d->poles[4 * i + 3] - 1.0) > 1e-15;
  const int dim = rational ? 4 : 3;
  std::vector<double> v(static_cast<size_t>(dim) * n), knot;
  std::vector<int> mult;
  const double s = pxsfac[0];
  for (int i = 0; i < n; ++i) {
    // Only xyz is a length; the weight below stays unscaled.
    for (int c = 0; c < 3; ++c) v[dim * i + c] = d->poles[4 * i + c] * s;
    if (rational) v[dim * i + 3] = d->poles[4 * i + 3];
  }
  for (int i = 0; i < n + d->order; ++i) {
    // Runs of exactly equal knots become one knot with a multiplicity: {0, 0, 1, 3, 3} gives knots
    // {0, 1, 3} and multiplicities {2, 1, 2}.
    if (!knot.empty() && d->knots[i] == knot.back()) {
      ++mult.back();
    } else {
      knot.push_back(d->knots[i]);
      mult.push_back(1);
    }
  }
  VX_BCURVE_sf_s f{d->order - 1, n, dim, rational, v.data(), VX_BCURVE_form_unset_c, static_cast<int>(knot.size()),
                   mult.data(), knot.data(), VX_knot_unset_c, false, false, VX_self_int_unset_c};
  int made = 0;
  return KQ(VX_BCURVE_create(&f, &made)) == 0 ? made : 0;
}

}  // namespace reckon_detail

extern "C" {

// *joints is written only when want_joints is exactly 1 and the join succeeds; the array then
// belongs to the caller. *status is 1 for failure and 0 for success.
BCURVE_DATA* bc_jnt_bcs(int count, BCURVE_DATA* const* pieces, int keep_lengths, int want_joints, double tolerance,
                        double** joints, int* status) {
  if (status) *status = 1;
  BCURVE_DATA* out = join_in_order(count, pieces, keep_lengths != 0, tolerance, want_joints == 1 ? joints : nullptr);
  if (out && status) *status = 0;
  return out;
}

// Joins the curves in the order given, turning single pieces round where needed but not sorting
// them, and makes one kernel B-curve. On failure *tag stays 0 and *status 1.
int bc_jnt_cvs(const int* count, const tag_t* tags, const int* option, const double* distance, tag_t* tag,
               int* status) {
  (void)option;
  if (!status || !tag) return 1;
  *status = 1;
  *tag = 0;
  if (!count || *count < 1 || !tags || !distance) return 1;
  std::vector<BCURVE_DATA*> data;
  bool ok = true;
  for (int i = 0; i < *count && ok; ++i) {
    data.push_back(data_of(tags[i]));
    ok = data.back() != nullptr;
  }
  auto start = [](const BCURVE_DATA* d, double* p) { point_of(&d->poles[0], p); };
  auto end = [](const BCURVE_DATA* d, double* p) { point_of(&d->poles[4 * (d->num_poles - 1)], p); };
  auto gap = [](const double* a, const double* b) {
    const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return length(d);
  };
  // The old data is released even when the reversal fails; the null left in its place ends the
  // work through ok.
  auto flip = [&](size_t i) {
    BCURVE_DATA* r = reversed(data[i]);
    ev0952(data[i]);
    data[i] = r;
    return r != nullptr;
  };
  if (ok && data.size() > 1) {
    // The first piece runs towards the second.
    double s0[3], e0[3], s1[3], e1[3];
    start(data[0], s0);
    end(data[0], e0);
    start(data[1], s1);
    end(data[1], e1);
    // If the first piece runs from 0 to 1 and the second from 0 to -1, the start is at distance 0
    // and the end at 1, so the first is turned to run from 1 to 0. A tie keeps the direction.
    if (std::min(gap(s0, s1), gap(s0, e1)) < std::min(gap(e0, s1), gap(e0, e1))) ok = flip(0);
  }
  // Runs forwards because each test uses the previous piece's end after any flip of that piece.
  for (size_t i = 1; ok && i < data.size(); ++i) {
    double reached[3], s[3], e[3];
    end(data[i - 1], reached);
    start(data[i], s);
    end(data[i], e);
    if (gap(e, reached) < gap(s, reached)) ok = flip(i);
  }
  BCURVE_DATA* joined = ok ? join_in_order(static_cast<int>(data.size()), data.data(), true, *distance, nullptr) : nullptr;
  for (BCURVE_DATA* d : data) ev0952(d);
  const int made = joined ? kernel_bcurve_of(joined) : 0;
  ev0952(joined);
  if (!made) return 1;
  *tag = static_cast<tag_t>(made);
  *status = 0;
  return 0;
}

BCURVE_DATA* bc_jnt_1(tag_t curve) { return data_of(curve); }

}  // extern "C"

// Request switches keyed by their argument.

namespace {

// A static inside a function is built on first use, so the table does not depend on the
// initialization order of other files.
std::map<bool, bool>& logical_reqs() {
  static std::map<bool, bool> answers;
  return answers;
}

std::map<int, int>& int_reqs() {
  static std::map<int, int> answers;
  return answers;
}

}  // namespace

extern "C" {

// Without a stored answer the argument itself comes back. Answers are stored for true and false
// separately.
bool EVM_hide_logical_req(bool default_value) {
  const auto it = logical_reqs().find(default_value);
  return it == logical_reqs().end() ? default_value : it->second;
}

int EVM_hide_int_req(int request) {
  const auto it = int_reqs().find(request);
  return it == int_reqs().end() ? request : it->second;
}

}  // extern "C"

// These fill and empty the process-wide tables that the two request functions read; answers stay
// until cleared.
void EVM_TEST_set_logical_req(bool request, bool answer) { logical_reqs()[request] = answer; }
void EVM_TEST_set_int_req(int request, int answer) { int_reqs()[request] = answer; }
void EVM_TEST_clear_reqs() {
  logical_reqs().clear();
  int_reqs().clear();
}
