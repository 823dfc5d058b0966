// The two-step sweep: strings into a work record, then sweep surfaces as
// B-surface data. Surfaces are exact tensor products: a section carried by
// the translations of the guide (rational inputs multiply their weights).

#include "docshape/skin_split_sweep.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "foundry/memory.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bsurface_ops.h"
#include "reckon/foot_search.h"
#include "reckon/law_fit.h"
#include "reckon/surface.h"

// File-local helpers in a namespace of their own: unity units join the
// anonymous namespaces of neighbouring sources.
namespace split_sweep {
namespace {

enum Status { kDone = 0, kNotBuilt = 4, kBadString = 5, kBadInput = 8 };

// Cartesian poles, weights and knots of a B-curve.
struct Basis {
  int order = 0, n = 0;
  std::vector<double> knots, weights, greville;
  std::vector<double> points;  // 3 per pole
};

Basis BasisOf(const BCURVE_DATA& c) {
  Basis b;
  b.order = c.order;
  b.n = c.num_poles;
  b.knots.assign(c.knots, c.knots + c.num_poles + c.order);
  for (int i = 0; i < c.num_poles; ++i) {
    const double* p = c.poles + 4 * i;
    const double w = p[3] != 0.0 ? p[3] : 1.0;
    b.weights.push_back(w);
    for (int k = 0; k < 3; ++k) b.points.push_back(p[k] / w);
    double g = 0.0;
    for (int k = i + 1; k < i + c.order; ++k) g += b.knots[static_cast<size_t>(k)];
    b.greville.push_back(c.order > 1 ? g / (c.order - 1) : b.knots[static_cast<size_t>(i)]);
  }
  return b;
}

void Point(const BCURVE_DATA* c, double t, double out[3]) { BCEV_evaluate(c, 0, t, out); }

double Distance2(const double* a, const double* b) {
  double d = 0.0;
  for (int k = 0; k < 3; ++k) d += (a[k] - b[k]) * (a[k] - b[k]);
  return d;
}

// The boxes of each span's poles of a B-curve with positive weights: the
// curve lies in their union. None for a periodic or a weightless curve.
std::vector<std::array<double, 6>> SpanBoxes(const BCURVE_DATA* c) {
  std::vector<std::array<double, 6>> boxes;
  if (c->periodic) return boxes;
  for (int i = c->order - 1; i < c->num_poles; ++i) {
    if (!(c->knots[i + 1] > c->knots[i])) continue;
    std::array<double, 6> box{HUGE_VAL, HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (int j = i - c->order + 1; j <= i; ++j) {
      const double* q = c->poles + 4 * j;
      if (!(q[3] > 0.0)) return {};
      for (int k = 0; k < 3; ++k) {
        box[k] = std::min(box[k], q[k] / q[3]);
        box[3 + k] = std::max(box[3 + k], q[k] / q[3]);
      }
    }
    boxes.push_back(box);
  }
  return boxes;
}

// A squared distance the curve of the boxes cannot come nearer p than, kept
// below the exact bound by a margin far above the rounding of a foot; 0
// without boxes.
double NearestBound2(const std::vector<std::array<double, 6>>& boxes, const double p[3]) {
  double nearest = HUGE_VAL;
  for (const auto& box : boxes) {
    double d2 = 0.0, size = 0.0;
    for (int k = 0; k < 3; ++k) {
      const double out = std::max({box[k] - p[k], p[k] - box[3 + k], 0.0});
      d2 += out * out;
      size = std::max({size, std::fabs(box[k]), std::fabs(box[3 + k]), std::fabs(p[k])});
    }
    nearest = std::min(nearest, std::max(0.0, std::sqrt(d2) - 1e-9 * (1.0 + size)));
  }
  return boxes.empty() ? 0.0 : nearest * nearest;
}

// The guide parameter nearest to the section: sampled feet refined by
// alternating local feet on both curves. The nearest sample (the first of
// equally near ones) takes the foot; samples are taken nearest bound first,
// and those the guide cannot come as near as the best foot so far need no
// foot of their own.
double Position(BCURVE_DATA* guide, BCURVE_DATA* section) {
  OZ_CURVE_struct_s* g = ev09p1(guide);
  OZ_CURVE_struct_s* s = ev09p1(section);
  double best_t = 0.0, best_s = 0.0, best = -1.0;
  constexpr int kSamples = 64;
  const std::vector<std::array<double, 6>> boxes = SpanBoxes(guide);
  std::array<double, 3 * (kSamples + 1)> points{};
  std::array<double, kSamples + 1> bounds{};
  std::array<int, kSamples + 1> order{};
  for (int i = 0; i <= kSamples; ++i) {
    Point(section, static_cast<double>(i) / kSamples, points.data() + 3 * i);
    bounds[static_cast<size_t>(i)] = NearestBound2(boxes, points.data() + 3 * i);
    order[static_cast<size_t>(i)] = i;
  }
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return bounds[static_cast<size_t>(a)] < bounds[static_cast<size_t>(b)]; });
  int best_i = -1;
  for (int i : order) {
    if (best >= 0 && bounds[static_cast<size_t>(i)] > best) break;
    const double* p = points.data() + 3 * i;
    double result[7];
    if (em015c(g, p, result) != 0) continue;
    const double d = Distance2(p, result + 1);
    if (best < 0 || d < best || (d == best && i < best_i))
      best = d, best_t = result[0], best_s = static_cast<double>(i) / kSamples, best_i = i;
  }
  for (int pass = 0; pass < 20 && best >= 0; ++pass) {
    double p[3], foot[3], t = best_t, u = best_s;
    int status = 0;
    Point(guide, best_t, p);
    if (em015a(s, p, best_s, &u, foot, nullptr, &status) != 0) break;
    Point(section, u, p);
    if (em015a(g, p, best_t, &t, foot, nullptr, &status) != 0) break;
    const double moved = std::fabs(t - best_t) + std::fabs(u - best_s);
    best_t = t, best_s = u;
    if (moved < 1e-12) break;
  }
  ev0951(g);
  ev0951(s);
  return std::clamp(best_t, 0.0, 1.0);
}

BCURVE_DATA* Joined(const PROFILE_CURVES& string, double tolerance) {
  int error = 0;
  BCURVE_DATA* c = create_bc_from_profile(&string, tolerance, 0, nullptr, &error);
  if (error != 0 && c) {
    ev0952(c);
    return nullptr;
  }
  return c;
}

// A surface of order_u x order_v from cartesian poles (u inner) and weights.
BSURF_DATA* Surface(const Basis& u, const Basis& v, const std::vector<double>& points,
                    const std::vector<double>& weights) {
  auto* ku = static_cast<double*>(SM_alloc(sizeof(double) * u.knots.size()));
  auto* kv = static_cast<double*>(SM_alloc(sizeof(double) * v.knots.size()));
  std::copy(u.knots.begin(), u.knots.end(), ku);
  std::copy(v.knots.begin(), v.knots.end(), kv);
  const size_t n = static_cast<size_t>(u.n) * static_cast<size_t>(v.n);
  auto* poles = static_cast<double*>(SM_alloc(sizeof(double) * 4 * n));
  bool rational = false;
  // The records hold u columns of v poles.
  for (int j = 0; j < v.n; ++j)
    for (int i = 0; i < u.n; ++i) {
      const size_t from = static_cast<size_t>(j) * static_cast<size_t>(u.n) + static_cast<size_t>(i);
      const size_t to = static_cast<size_t>(i) * static_cast<size_t>(v.n) + static_cast<size_t>(j);
      const double w = weights[from];
      rational = rational || std::fabs(w - 1.0) > 1e-12;
      for (size_t k = 0; k < 3; ++k) poles[4 * to + k] = points[3 * from + k] * w;
      poles[4 * to + 3] = w;
    }
  BSURF_DATA* s = BSEV_from_nurb(u.order, v.order, u.n, v.n, ku, kv, poles);
  if (!s) {
    SM_free(ku);
    SM_free(kv);
    SM_free(poles);
    return nullptr;
  }
  s->rational = rational ? 1 : 0;
  return s;
}

// Curve copies freed together.
struct Copies {
  std::vector<BCURVE_DATA*> curves;
  Copies() = default;
  Copies(const Copies&) = delete;
  Copies& operator=(const Copies&) = delete;
  ~Copies() {
    for (BCURVE_DATA* c : curves) ev0952(c);
  }
  bool complete() const { return std::find(curves.begin(), curves.end(), nullptr) == curves.end(); }
};

// One section along one or two guides (the second drawn in along v).
BSURF_DATA* OneSection(const SKIN_WORK& w) {
  const BCURVE_DATA* section = w.sections[0];
  const int last = w.num_guides - 1;
  Copies held;
  std::vector<BCURVE_DATA*>& guides = held.curves;
  guides.push_back(BCEV_copy(w.guides[0]));
  if (last > 0) guides.push_back(BCEV_copy(w.guides[last]));
  if (!held.complete()) return nullptr;
  if (guides.size() == 2 && em4322(guides.data(), 2) != 0) return nullptr;
  const Basis c = BasisOf(*section);
  std::vector<Basis> g;
  std::vector<std::vector<double>> origin;
  for (size_t k = 0; k < guides.size(); ++k) {
    g.push_back(BasisOf(*guides[k]));
    double p[3];
    Point(guides[k], w.positions[k == 0 ? 0 : last], p);
    origin.emplace_back(p, p + 3);
  }
  // The blend towards the second guide: a + b L(v) in the section's basis,
  // 0 at the first guide's crossing and 1 at the second's.
  std::vector<double> blend(static_cast<size_t>(c.n), 0.0);
  if (g.size() == 2) {
    const auto crossing = [&](int k) {
      double p[3], result[7];
      Point(guides[static_cast<size_t>(k)], w.positions[k == 0 ? 0 : last], p);
      OZ_CURVE_struct_s* s = ev09p1(const_cast<BCURVE_DATA*>(section));
      const int failed = em015c(s, p, result);
      ev0951(s);
      return failed ? -1.0 : result[0];
    };
    const double q1 = crossing(0), q2 = crossing(1);
    // L(v) = sum w_j N_j g_j / sum w_j N_j: the Greville abscissae through
    // the section's weights (v itself for a polynomial section).
    BCURVE_DATA* level = BCEV_copy(section);
    if (!level) return nullptr;
    for (int j = 0; j < c.n; ++j) {
      double* p = level->poles + 4 * j;
      const double wj = c.weights[static_cast<size_t>(j)];
      p[0] = c.greville[static_cast<size_t>(j)] * wj;
      p[1] = p[2] = 0.0;
      p[3] = wj;
    }
    double l1[3] = {0, 0, 0}, l2[3] = {0, 0, 0};
    if (q1 >= 0 && q2 >= 0) {
      Point(level, q1, l1);
      Point(level, q2, l2);
    }
    ev0952(level);
    if (q1 < 0 || q2 < 0 || std::fabs(l2[0] - l1[0]) < 1e-9) return nullptr;
    const double beta = 1.0 / (l2[0] - l1[0]), alpha = -beta * l1[0];
    for (int j = 0; j < c.n; ++j) blend[static_cast<size_t>(j)] = alpha + beta * c.greville[static_cast<size_t>(j)];
  }
  const Basis& u = g[0];
  std::vector<double> points, weights;
  for (int j = 0; j < c.n; ++j)
    for (int i = 0; i < u.n; ++i) {
      const double s = blend[static_cast<size_t>(j)];
      for (int k = 0; k < 3; ++k) {
        double d = g[0].points[static_cast<size_t>(3 * i + k)] - origin[0][static_cast<size_t>(k)];
        if (g.size() == 2) {
          const double d2 = g[1].points[static_cast<size_t>(3 * i + k)] - origin[1][static_cast<size_t>(k)];
          d += s * (d2 - d);
        }
        points.push_back(c.points[static_cast<size_t>(3 * j + k)] + d);
      }
      weights.push_back(c.weights[static_cast<size_t>(j)] * u.weights[static_cast<size_t>(i)]);
    }
  return Surface(u, c, points, weights);
}

// One section along three guides. The section gets knots of full
// multiplicity where each guide crosses it, so that one of its poles lies on
// each crossing; each pole moves by the guides' translations weighted with
// the Lagrange polynomials of the crossings at its Greville abscissa. The
// surface's curve at each crossing is then its guide, and equal guides give
// a plain translation.
BSURF_DATA* ThreeGuides(const SKIN_WORK& w) {
  Copies held;
  std::vector<BCURVE_DATA*>& curves = held.curves;
  for (int k = 0; k < 3; ++k) curves.push_back(BCEV_copy(w.guides[k]));
  curves.push_back(BCEV_copy(w.sections[0]));
  if (!held.complete()) return nullptr;
  BCURVE_DATA* section = curves[3];
  if (em4322(curves.data(), 3) != 0) return nullptr;
  const double lo = section->knots[section->order - 1], hi = section->knots[section->num_poles];
  double q[3];
  std::vector<std::vector<double>> origin;
  for (int k = 0; k < 3; ++k) {
    double p[3], result[7];
    Point(curves[static_cast<size_t>(k)], w.positions[k], p);
    origin.emplace_back(p, p + 3);
    OZ_CURVE_struct_s* s = ev09p1(section);
    const int failed = em015c(s, p, result);
    ev0951(s);
    if (failed) return nullptr;
    q[k] = std::clamp(result[0], lo, hi);
  }
  for (int a = 0; a < 3; ++a)
    for (int b = a + 1; b < 3; ++b)
      if (std::fabs(q[a] - q[b]) < 1e-6 * (hi - lo)) return nullptr;
  for (double at : q) {
    if (at <= lo || at >= hi) continue;
    int have = 0;
    for (int i = 0; i < section->num_poles + section->order; ++i)
      if (std::fabs(section->knots[i] - at) <= 1e-12 * (hi - lo)) ++have;
    if (have < section->order - 1 && bc_add_m_knot(section, at, section->order - 1 - have) != 0) return nullptr;
  }
  const Basis c = BasisOf(*section);
  std::vector<Basis> g;
  for (int k = 0; k < 3; ++k) g.push_back(BasisOf(*curves[static_cast<size_t>(k)]));
  const Basis& u = g[0];
  std::vector<double> points, weights;
  for (int j = 0; j < c.n; ++j) {
    const double v = c.greville[static_cast<size_t>(j)];
    double lagrange[3];
    for (int m = 0; m < 3; ++m) {
      lagrange[m] = 1.0;
      for (int n = 0; n < 3; ++n)
        if (n != m) lagrange[m] *= (v - q[n]) / (q[m] - q[n]);
    }
    for (int i = 0; i < u.n; ++i) {
      for (size_t k = 0; k < 3; ++k) {
        double d = 0.0;
        for (size_t m = 0; m < 3; ++m)
          d += lagrange[m] * (g[m].points[3 * static_cast<size_t>(i) + k] - origin[m][k]);
        points.push_back(c.points[3 * static_cast<size_t>(j) + k] + d);
      }
      weights.push_back(c.weights[static_cast<size_t>(j)] * u.weights[static_cast<size_t>(i)]);
    }
  }
  return Surface(u, c, points, weights);
}

// The surface between sections a and b carried along the guide between
// their positions.
BSURF_DATA* Between(const SKIN_WORK& w, int a, int b) {
  const double pa = w.positions[a], pb = w.positions[b];
  if (std::fabs(pb - pa) < 1e-9) return nullptr;
  BCURVE_DATA* piece = em0941(w.guides[0], std::min(pa, pb), std::max(pa, pb));
  BCURVE_DATA* first = BCEV_copy(w.sections[a]);
  BCURVE_DATA* second = BCEV_copy(w.sections[b]);
  BCURVE_DATA* pair[2] = {first, second};
  BSURF_DATA* out = nullptr;
  if (piece && first && second && em4322(pair, 2) == 0) {
    Basis u = BasisOf(*piece);
    // The piece on [0, 1], from section a towards section b.
    const double lo = u.knots.front(), hi = u.knots.back();
    for (double& k : u.knots) k = (k - lo) / (hi - lo);
    for (double& g : u.greville) g = (g - lo) / (hi - lo);
    if (pa > pb) {
      Basis r = u;
      for (int i = 0; i < u.n; ++i) {
        const size_t from = static_cast<size_t>(u.n - 1 - i);
        r.weights[static_cast<size_t>(i)] = u.weights[from];
        r.greville[static_cast<size_t>(i)] = 1.0 - u.greville[from];
        for (int k = 0; k < 3; ++k) r.points[static_cast<size_t>(3 * i + k)] = u.points[3 * from + static_cast<size_t>(k)];
      }
      for (size_t i = 0; i < u.knots.size(); ++i) r.knots[i] = 1.0 - u.knots[u.knots.size() - 1 - i];
      u = r;
    }
    const Basis ca = BasisOf(*first), cb = BasisOf(*second);
    const double* g0 = u.points.data();
    const double* g1 = u.points.data() + 3 * (u.n - 1);
    std::vector<double> points, weights;
    for (int j = 0; j < ca.n; ++j)
      for (int i = 0; i < u.n; ++i) {
        const double l = u.greville[static_cast<size_t>(i)];
        for (int k = 0; k < 3; ++k) {
          const double along = u.points[static_cast<size_t>(3 * i + k)] - ((1 - l) * g0[k] + l * g1[k]);
          points.push_back((1 - l) * ca.points[static_cast<size_t>(3 * j + k)] +
                           l * cb.points[static_cast<size_t>(3 * j + k)] + along);
        }
        weights.push_back(ca.weights[static_cast<size_t>(j)] * u.weights[static_cast<size_t>(i)]);
      }
    out = Surface(u, ca, points, weights);
  }
  ev0952(piece);
  ev0952(first);
  ev0952(second);
  return out;
}

}  // namespace
}  // namespace split_sweep


extern "C" {

void k43skin_process_input(SKIN_IN* input, SKIN_WORK** work, int* status) {
  *status = split_sweep::kBadInput;
  if (!work) return;
  *work = nullptr;
  if (!input || input->num_guides < 1 || input->num_guides > 3 || input->num_sections < 1 || !input->guides ||
      !input->sections)
    return;
  auto* w = static_cast<SKIN_WORK*>(SM_calloc(1, sizeof(SKIN_WORK)));
  w->tolerance = input->tolerances[0];
  w->guides = static_cast<BCURVE_DATA**>(SM_calloc(static_cast<size_t>(input->num_guides), sizeof(BCURVE_DATA*)));
  w->sections = static_cast<BCURVE_DATA**>(SM_calloc(static_cast<size_t>(input->num_sections), sizeof(BCURVE_DATA*)));
  w->num_guides = input->num_guides;
  w->num_sections = input->num_sections;
  for (int g = 0; g < w->num_guides; ++g)
    if (!(w->guides[g] = split_sweep::Joined(input->guides[g], w->tolerance))) {
      k43_error_write_int_array(2, 1, &g);
      free_skin_work(w);
      *status = split_sweep::kBadString;
      return;
    }
  for (int i = 0; i < w->num_sections; ++i)
    if (!(w->sections[i] = split_sweep::Joined(input->sections[i], w->tolerance))) {
      k43_error_write_int_array(1, 1, &i);
      free_skin_work(w);
      *status = split_sweep::kBadString;
      return;
    }
  w->positions = static_cast<double*>(
      SM_calloc(static_cast<size_t>(w->num_sections) * static_cast<size_t>(w->num_guides), sizeof(double)));
  for (int i = 0; i < w->num_sections; ++i)
    for (int g = 0; g < w->num_guides; ++g) w->positions[i * w->num_guides + g] = split_sweep::Position(w->guides[g], w->sections[i]);
  *work = w;
  *status = split_sweep::kDone;
}

void k43skin_surf(const SKIN_WORK* work, int* n_sheets, BSURF_DATA*** sheets, int* status) {
  *status = split_sweep::kBadInput;
  *n_sheets = 0;
  *sheets = nullptr;
  if (!work || work->num_sections < 1 || work->num_guides < 1 || (work->num_sections > 1 && work->num_guides > 1))
    return;
  const int n = work->num_sections == 1 ? 1 : work->num_sections - 1;
  std::vector<BSURF_DATA*> made;
  for (int k = 0; k < n; ++k) {
    BSURF_DATA* s = work->num_sections > 1  ? split_sweep::Between(*work, k, k + 1)
                    : work->num_guides == 3 ? split_sweep::ThreeGuides(*work)
                                            : split_sweep::OneSection(*work);
    if (!s) {
      for (BSURF_DATA* m : made) ev4350(m);
      *status = split_sweep::kNotBuilt;
      return;
    }
    made.push_back(s);
  }
  *sheets = static_cast<BSURF_DATA**>(SM_alloc(sizeof(BSURF_DATA*) * made.size()));
  std::copy(made.begin(), made.end(), *sheets);
  *n_sheets = n;
  *status = split_sweep::kDone;
}

void free_skin_work(SKIN_WORK* work) {
  if (!work) return;
  for (int g = 0; work->guides && g < work->num_guides; ++g) ev0952(work->guides[g]);
  for (int i = 0; work->sections && i < work->num_sections; ++i) ev0952(work->sections[i]);
  SM_free(work->guides);
  SM_free(work->sections);
  SM_free(work->positions);
  SM_free(work);
}

}  // extern "C"
