// The piecewise quintic join, by hand: polynomial pieces of degree 5 or less
// are raised to degree 5; other pieces (rational ones, higher degrees) are
// replaced by quintic Hermite spans, each matching the piece's point, first
// and second derivative at both span ends, halved until the span lies
// within the distance tolerance of the piece. The pieces are then joined end
// to end exactly.

#include <algorithm>
#include <array>
#include <vector>

#include "docutil/join.h"
#include "foundry/memory.h"
#include "join_pieces.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/entity.h"

namespace {

using docutil_join::Pieces;

constexpr int kQuinticOrder = 6;
// Halvings of one span at most: 2^-24 of a knot span is far below any
// modelling tolerance on curves of a sane parameterisation.
constexpr int kMaxDepth = 24;
// Interior points at which a span is compared with the piece.
constexpr int kChecks = 8;

struct Jet {
  double p[3], d1[3], d2[3];
};

bool jet_at(const BCURVE_DATA* d, double t, Jet* j) {
  double out[9];
  if (BCEV_evaluate(d, 2, t, out) != 0) return false;
  for (int c = 0; c < 3; ++c) {
    j->p[c] = out[c];
    j->d1[c] = out[3 + c];
    j->d2[c] = out[6 + c];
  }
  return true;
}

// The jet at a span end: the point at t, the derivatives a little inside the
// span (side +1 after t, -1 before it), so that a knot where the piece is
// only C1 or C0 gives each span its own side's derivatives.
bool end_jet_at(const BCURVE_DATA* d, double t, int side, double span, Jet* j) {
  Jet inside;
  if (!jet_at(d, t, j) || !jet_at(d, t + side * 1e-9 * span, &inside)) return false;
  std::copy(inside.d1, inside.d1 + 3, j->d1);
  std::copy(inside.d2, inside.d2 + 3, j->d2);
  return true;
}

// The six Bezier points of the quintic on [a, b] with the two jets: in the
// span's own parameter u = (t - a) / h the derivatives scale by h and h^2.
std::array<double, 18> hermite_bezier(const Jet& s, const Jet& e, double h) {
  std::array<double, 18> b{};
  for (int c = 0; c < 3; ++c) {
    const double d0 = h * s.d1[c], a0 = h * h * s.d2[c], d1 = h * e.d1[c], a1 = h * h * e.d2[c];
    b[c] = s.p[c];
    b[3 + c] = s.p[c] + d0 / 5;
    b[6 + c] = s.p[c] + 2 * d0 / 5 + a0 / 20;
    b[9 + c] = e.p[c] - 2 * d1 / 5 + a1 / 20;
    b[12 + c] = e.p[c] - d1 / 5;
    b[15 + c] = e.p[c];
  }
  return b;
}

void bezier_point(const std::array<double, 18>& b, double u, double out[3]) {
  double w[18];
  std::copy(b.begin(), b.end(), w);
  for (int r = 5; r > 0; --r)
    for (int i = 0; i < r; ++i)
      for (int c = 0; c < 3; ++c) w[3 * i + c] = (1 - u) * w[3 * i + c] + u * w[3 * (i + 1) + c];
  for (int c = 0; c < 3; ++c) out[c] = w[c];
}

// Appends the spans of [a, b] (ending at b) to bezier; false when the
// tolerance is not reached within the depth.
bool approximate(const BCURVE_DATA* d, double a, double b, const Jet& ja, const Jet& jb, double tolerance, int depth,
                 std::vector<double>& breaks, std::vector<std::array<double, 18>>& bezier) {
  const std::array<double, 18> span = hermite_bezier(ja, jb, b - a);
  bool within = true;
  for (int i = 1; i <= kChecks && within; ++i) {
    const double u = static_cast<double>(i) / (kChecks + 1);
    Jet j;
    if (!jet_at(d, a + u * (b - a), &j)) return false;
    double q[3];
    bezier_point(span, u, q);
    within = Vorn::Math::distance(q, j.p) <= tolerance;
  }
  if (within) {
    breaks.push_back(b);
    bezier.push_back(span);
    return true;
  }
  if (depth >= kMaxDepth) return false;
  const double m = 0.5 * (a + b);
  Jet jm;
  return jet_at(d, m, &jm) && approximate(d, a, m, ja, jm, tolerance, depth + 1, breaks, bezier) &&
         approximate(d, m, b, jm, jb, tolerance, depth + 1, breaks, bezier);
}

// Quintic data of a piece through Hermite spans over its knot spans; null
// when the tolerance is not reached.
BCURVE_DATA* quintic_of(const BCURVE_DATA* d, double tolerance) {
  const int n = d->num_poles, k = d->order;
  std::vector<double> knots;
  for (int i = k - 1; i <= n; ++i)
    if (knots.empty() || d->knots[i] > knots.back()) knots.push_back(d->knots[i]);
  if (knots.size() < 2) return nullptr;
  std::vector<double> breaks{knots.front()};
  std::vector<std::array<double, 18>> bezier;
  for (size_t s = 0; s + 1 < knots.size(); ++s) {
    const double span = knots[s + 1] - knots[s];
    Jet ja, jb;
    if (!end_jet_at(d, knots[s], 1, span, &ja) || !end_jet_at(d, knots[s + 1], -1, span, &jb)) return nullptr;
    if (!approximate(d, knots[s], knots[s + 1], ja, jb, tolerance, 0, breaks, bezier)) return nullptr;
  }
  const int spans = static_cast<int>(bezier.size()), poles = 5 * spans + 1;
  auto* kv = static_cast<double*>(SM_alloc(sizeof(double) * (poles + kQuinticOrder)));
  auto* pv = static_cast<double*>(SM_alloc(sizeof(double) * 4 * poles));
  int at = 0;
  for (int r = 0; r < kQuinticOrder; ++r) kv[at++] = breaks.front();
  for (int s = 1; s < spans; ++s)
    for (int r = 0; r < kQuinticOrder - 1; ++r) kv[at++] = breaks[s];
  for (int r = 0; r < kQuinticOrder; ++r) kv[at++] = breaks.back();
  for (int s = 0; s < spans; ++s)
    for (int i = s == 0 ? 0 : 1; i < 6; ++i) {
      double* h = pv + 4 * (5 * s + i);
      for (int c = 0; c < 3; ++c) h[c] = bezier[s][3 * i + c];
      h[3] = 1.0;
    }
  BCURVE_DATA* q = BCEV_from_nurb(kQuinticOrder, poles, kv, pv);
  if (!q) {
    SM_free(kv);
    SM_free(pv);
  }
  return q;
}

}  // namespace

extern "C" {

void join_poly_quintic(const JOIN_CURVES_HEADER* header, const double* tolerances, BCURVE_DATA** bcurve,
                       int* status) {
  Pieces pieces;
  if (!docutil_join::begin_polynomial_join(header, tolerances, kQuinticOrder, &pieces, bcurve, status)) return;
  const double distance = tolerances[0];
  for (size_t i = 0; i < pieces.data().size(); ++i) {
    const BCURVE_DATA* d = pieces.data()[i];
    BCURVE_DATA* quintic = nullptr;
    if (d->polynomial && d->order <= kQuinticOrder) {
      if (em0950(d, kQuinticOrder, &quintic) != 0) quintic = nullptr;
      if (!quintic) return;
    } else {
      // The span ends keep the piece's points, so the joints stay where
      // the pieces meet.
      quintic = quintic_of(d, distance);
      if (!quintic) {
        *status = -2;
        return;
      }
    }
    pieces.replace(i, quintic);
  }
  int joined = 1;
  BCURVE_DATA* out = bc_jnt_bcs(static_cast<int>(pieces.data().size()), pieces.data().data(), 1, 0, distance,
                                nullptr, &joined);
  if (!out || joined != 0) {
    ev0952(out);
    return;
  }
  *bcurve = out;
  *status = 1;
}

}  // extern "C"
