// Cross-section curves: arcs, bridges and conics between two curve ends,
// as one Bezier segment (rational where allowed, else fitted to the shape
// by least squares with the ends and their directions kept).

#include "splinework/sections.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "numerics/dense.h"
#include "numerics/vec3.h"

namespace Vorn::ModlMath {

namespace sections_detail {

using Math::Vector3;

Vector3 V(const double* a) { return Vector3{a[0], a[1], a[2]}; }

Vector3 UnitOr(const Vector3& v, const Vector3& fallback) {
  const double l = Math::length(v);
  return l > 1e-12 ? v * (1.0 / l) : fallback;
}

// All Bernstein polynomials of degree p at t, by the triangle of their
// recurrence (out holds p + 1 values).
void Bernsteins(int p, double t, double* out) {
  out[0] = 1;
  const double u = 1 - t;
  for (int k = 1; k <= p; ++k) {
    double saved = 0;
    for (int i = 0; i < k; ++i) {
      const double b = out[i];
      out[i] = saved + u * b;
      saved = t * b;
    }
    out[k] = saved;
  }
}

// Point, first and second derivative of a Bezier segment at t.
void BezierDerivatives(const std::vector<Vector3>& poles, double t, Vector3 d[3]) {
  const int p = int(poles.size()) - 1;
  double b[32];
  d[0] = d[1] = d[2] = Vector3{};
  Bernsteins(p, t, b);
  for (int i = 0; i <= p; ++i) d[0] = d[0] + poles[size_t(i)] * b[i];
  if (p >= 1) {
    Bernsteins(p - 1, t, b);
    for (int i = 0; i < p; ++i) d[1] = d[1] + (poles[size_t(i + 1)] - poles[size_t(i)]) * (p * b[i]);
  }
  if (p >= 2) {
    Bernsteins(p - 2, t, b);
    for (int i = 0; i + 1 < p; ++i)
      d[2] = d[2] + (poles[size_t(i + 2)] - poles[size_t(i + 1)] * 2.0 + poles[size_t(i)]) * (p * (p - 1) * b[i]);
  }
}

BSplineCurve* Bezier(const std::vector<std::vector<double>>& poles, const std::vector<double>& weights) {
  const int p = int(poles.size()) - 1;
  std::vector<double> knots(size_t(p + 1), 0.0);
  knots.insert(knots.end(), size_t(p + 1), 1.0);
  return new BSplineCurve(KnotVector(p, knots), ControlPolygon(poles, weights));
}

// The poles of the Bezier segment of degree p nearest the samples (at
// their parameters) whose ends are p0 and p1 and whose end legs run along
// t0 and t1; empty when the system is singular.
std::vector<Vector3> FitBezier(int p, const Vector3& p0, const Vector3& t0, const Vector3& p1, const Vector3& t1,
                               const std::vector<double>& params, const std::vector<Vector3>& samples) {
  if (p < 3) p = 3;
  const int inner = p - 3;  // free inner poles P2 .. P(p-2)
  const int n = 2 + 3 * inner;
  std::vector<double> a(size_t(n * n), 0.0), b(size_t(n), 0.0);
  // A row of one coordinate c touches the two leg lengths and the inner
  // poles' c coordinates only: its entries and their columns.
  std::vector<double> value(size_t(2 + inner));
  std::vector<int> column(size_t(2 + inner));
  double B[32];
  for (size_t s = 0; s < samples.size(); ++s) {
    Bernsteins(p, params[s], B);
    const Vector3 fixed = p0 * (B[0] + B[1]) + p1 * (B[p] + B[p - 1]);
    const Vector3 r = samples[s] - fixed;
    for (int c = 0; c < 3; ++c) {
      value[0] = B[1] * Math::xyz(t0)[c];
      value[1] = -B[p - 1] * Math::xyz(t1)[c];
      column[0] = 0;
      column[1] = 1;
      for (int k = 0; k < inner; ++k) {
        value[size_t(2 + k)] = B[2 + k];
        column[size_t(2 + k)] = 2 + 3 * k + c;
      }
      const double rc = Math::xyz(r)[c];
      for (size_t i = 0; i < value.size(); ++i) {
        const double vi = value[i];
        if (vi == 0) continue;
        const size_t ci = size_t(column[i]);
        b[ci] += vi * rc;
        for (size_t j = 0; j < value.size(); ++j) a[ci * size_t(n) + size_t(column[j])] += vi * value[j];
      }
    }
  }
  if (!Math::lu_solve_system(n, a.data(), 1, b.data(), Math::PivotTolerance{1e-14, 1e-300})) return {};
  std::vector<Vector3> poles{p0, p0 + t0 * b[0]};
  for (int k = 0; k < inner; ++k) poles.push_back(Vector3{b[size_t(2 + 3 * k)], b[size_t(3 + 3 * k)], b[size_t(4 + 3 * k)]});
  poles.push_back(p1 - t1 * b[1]);
  poles.push_back(p1);
  return poles;
}

// The conic's own points, at parameters spaced by its arc length so that a
// fitted segment keeps an even speed; answers the arc length (0: none).
double ConicSamples(const Vector3& p0, const Vector3& a, const Vector3& p1, double weight, int count,
                    std::vector<double>& params, std::vector<Vector3>& samples) {
  std::vector<Vector3> raw;
  raw.reserve(size_t(4 * count + 1));
  params.reserve(size_t(count + 1));
  samples.reserve(size_t(count + 1));
  for (int i = 0; i <= 4 * count; ++i) {
    const double t = double(i) / (4 * count), u = 1 - t;
    const double d = u * u + 2 * weight * t * u + t * t;
    raw.push_back((p0 * (u * u) + a * (2 * weight * t * u) + p1 * (t * t)) * (1.0 / d));
  }
  std::vector<double> arc(1, 0.0);
  arc.reserve(raw.size());
  for (size_t i = 1; i < raw.size(); ++i) arc.push_back(arc.back() + Math::length(raw[i] - raw[i - 1]));
  if (!(arc.back() > 0)) return 0;
  for (size_t i = 0; i < raw.size(); i += 4) {
    params.push_back(arc[i] / arc.back());
    samples.push_back(raw[i]);
  }
  return arc.back();
}

// Fits, then refits a few times with each sample's parameter moved toward
// its foot on the last fit: a Newton step, over-relaxed since the feet
// converge slowly (twice the step reaches in three passes what six plain
// ones do). A pass whose fit lies farther from the samples than the last
// one ends the refits with the last fit.
template <class Fit>
std::vector<Vector3> Refitted(std::vector<double>& params, const std::vector<Vector3>& samples, Fit&& fitOnce) {
  constexpr int kPasses = 3;
  constexpr double kRelaxation = 2.0;
  std::vector<Vector3> fit = fitOnce(), previous;
  double previousCost = 0;
  for (int pass = 0; !fit.empty() && pass <= kPasses; ++pass) {
    double cost = 0, moved = 0;
    std::vector<double> next(params);
    for (size_t i = 1; i + 1 < params.size(); ++i) {
      Vector3 d[3];
      BezierDerivatives(fit, params[i], d);
      const Vector3 e = d[0] - samples[i];
      cost += Math::dot(e, e);
      const double denominator = Math::dot(d[1], d[1]) + Math::dot(e, d[2]);
      if (!(denominator > 0)) continue;
      next[i] = std::clamp(params[i] - kRelaxation * Math::dot(e, d[1]) / denominator, 0.0, 1.0);
      moved = std::max(moved, std::fabs(next[i] - params[i]));
    }
    if (pass > 0 && cost > previousCost) return previous;
    if (pass == kPasses || moved < 1e-13) break;
    previous = fit;
    previousCost = cost;
    params.swap(next);
    fit = fitOnce();
  }
  return fit;
}

// A pole as a fixed part plus unknown scalars times directions.
struct AffinePole {
  Vector3 base;
  std::vector<std::pair<int, Vector3>> terms;
};

// The least-squares values of the unknowns for poles affine in them; the
// poles at those values, empty when the system is singular.
std::vector<Vector3> FitAffinePoles(const std::vector<AffinePole>& poles, int unknowns,
                                    const std::vector<double>& params, const std::vector<Vector3>& samples) {
  const int p = int(poles.size()) - 1;
  const size_t n = size_t(unknowns);
  std::vector<double> a(n * n, 0.0), b(n, 0.0), row(n, 0.0);
  double B[32];
  for (size_t s = 0; s < samples.size(); ++s) {
    Bernsteins(p, params[s], B);
    Vector3 fixed{};
    for (int i = 0; i <= p; ++i) fixed = fixed + poles[size_t(i)].base * B[i];
    const Vector3 r = samples[s] - fixed;
    for (int c = 0; c < 3; ++c) {
      std::fill(row.begin(), row.end(), 0.0);
      for (int i = 0; i <= p; ++i)
        for (const auto& [j, direction] : poles[size_t(i)].terms) row[size_t(j)] += B[i] * Math::xyz(direction)[c];
      const double rc = Math::xyz(r)[c];
      for (size_t i = 0; i < n; ++i) {
        if (row[i] == 0) continue;
        b[i] += row[i] * rc;
        for (size_t j = 0; j < n; ++j) a[i * n + j] += row[i] * row[j];
      }
    }
  }
  if (n && !Math::lu_solve_system(int(n), a.data(), 1, b.data(), Math::PivotTolerance{1e-14, 1e-300})) return {};
  std::vector<Vector3> out;
  for (const AffinePole& pole : poles) {
    Vector3 v = pole.base;
    for (const auto& [j, direction] : pole.terms) v = v + direction * b[size_t(j)];
    out.push_back(v);
  }
  return out;
}

// The polynomial Bezier of degree p (3 or more) of the arc that turns by
// twice phi from p0 through the apex a to p1 (the conic of middle weight
// cos phi), in closed form. The conic is the affine image of the circle's
// arc of half turn phi, so the arc is worked in the triangle's own
// coordinates (x from the chord's middle to the apex, y from -1 at p0 to 1
// at p1) and mapped onto p0, a, p1. The Bezier keeps the ends and their
// directions and meets the arc at p - 2 points evenly spaced in angle: one
// linear solve, no samples (for a cubic, legs of 4/3 tan(phi / 2) of the
// radius). A quintic of a quarter turn lies within 1.5e-6 of the radius.
// Empty when singular.
std::vector<Vector3> ArcBezier(int p, const Vector3& p0, const Vector3& a, const Vector3& p1, double phi) {
  const int inner = p - 3, n = 2 + 2 * inner;
  const double s = std::sin(phi), c = std::cos(phi);
  if (p < 3 || !(s > 1e-12)) return {};
  std::vector<double> m(size_t(n * n), 0.0), rhs(size_t(n), 0.0);
  // Start (0, -1) along (1, 1) to the apex (1, 0); end (0, 1) along (1, -1).
  const double d0[2] = {1, 1}, d1[2] = {1, -1}, r0[2] = {0, -1}, r1[2] = {0, 1};
  double B[32];
  for (int j = 1; j <= p - 2; ++j) {
    const double t = double(j) / (p - 1);
    Bernsteins(p, t, B);
    // The arc's point at the angle -phi + 2 phi t, without cancellation.
    const double target[2] = {2 * c * std::sin(phi * t) * std::sin(phi * (1 - t)) / (s * s),
                              std::sin(phi * (2 * t - 1)) / s};
    for (int k = 0; k < 2; ++k) {
      double* row = m.data() + size_t((2 * (j - 1) + k) * n);
      row[0] = B[1] * d0[k];
      row[1] = B[p - 1] * d1[k];
      for (int i = 0; i < inner; ++i) row[2 + 2 * i + k] = B[2 + i];
      rhs[size_t(2 * (j - 1) + k)] = target[k] - (B[0] + B[1]) * r0[k] - (B[p] + B[p - 1]) * r1[k];
    }
  }
  if (!Math::lu_solve_system(n, m.data(), 1, rhs.data(), Math::PivotTolerance{1e-14, 1e-300})) return {};
  const Vector3 middle = (p0 + p1) * 0.5, up = a - middle, across = (p1 - p0) * 0.5;
  const auto at = [&](double x, double y) { return middle + up * x + across * y; };
  std::vector<Vector3> poles{p0, at(rhs[0] * d0[0] + r0[0], rhs[0] * d0[1] + r0[1])};
  for (int i = 0; i < inner; ++i) poles.push_back(at(rhs[size_t(2 + 2 * i)], rhs[size_t(3 + 2 * i)]));
  poles.push_back(at(rhs[1] * d1[0] + r1[0], rhs[1] * d1[1] + r1[1]));
  poles.push_back(p1);
  return poles;
}

BSplineCurve* BezierOf(const std::vector<Vector3>& poles) {
  if (poles.empty()) return nullptr;
  std::vector<std::vector<double>> rows;
  for (const Vector3& v : poles) rows.push_back({v.x, v.y, v.z});
  return Bezier(rows, {});
}

}  // namespace sections_detail

using namespace sections_detail;

bool SectionCurveImp::Apex(const CurvePointGeomInfo& start, const CurvePointGeomInfo& end, double apex[3]) {
  const Vector3 a0 = V(start.m_point), b0 = V(end.m_point);
  const Vector3 da = V(start.m_direction), db = V(end.m_direction) * -1.0;
  const Vector3 w = a0 - b0;
  const double alpha = Math::dot(da, da), beta = Math::dot(da, db), gamma = Math::dot(db, db);
  const double delta = Math::dot(da, w), eps = Math::dot(db, w);
  const double d = alpha * gamma - beta * beta;
  if (std::fabs(d) < 1e-20 * std::max(1.0, alpha * gamma)) return false;
  const double s = (beta * eps - gamma * delta) / d, t = (alpha * eps - beta * delta) / d;
  if (s <= 0 || t <= 0) return false;
  const Vector3 m = ((a0 + da * s) + (b0 + db * t)) * 0.5;
  apex[0] = m.x;
  apex[1] = m.y;
  apex[2] = m.z;
  return true;
}

BSplineCurve* SectionCurveImp::MakeConic(const CurvePointGeomInfo& start, const CurvePointGeomInfo& end,
                                         double weight) const {
  double apex[3];
  if (!(weight > 0) || !Apex(start, end, apex)) return nullptr;
  const Vector3 p0 = V(start.m_point), a = V(apex), p1 = V(end.m_point);
  if (m_rational) {
    BSplineCurve* conic = Bezier({{p0.x, p0.y, p0.z}, {a.x, a.y, a.z}, {p1.x, p1.y, p1.z}}, {1.0, weight, 1.0});
    if (m_order > 3 && !conic->elevateDegree(m_order - 3)) {
      delete conic;
      return nullptr;
    }
    return conic;
  }
  const int p = std::min(m_order - 1, 30), count = 4 * std::max(p, 3) + 8;
  // Below degree 3 nothing is free to fit: the chord, or the parabola on the
  // conic's own polygon.
  if (p <= 1) return Bezier({{p0.x, p0.y, p0.z}, {p1.x, p1.y, p1.z}}, {});
  if (p == 2) return Bezier({{p0.x, p0.y, p0.z}, {a.x, a.y, a.z}, {p1.x, p1.y, p1.z}}, {});
  std::vector<double> params;
  std::vector<Vector3> samples;
  if (ConicSamples(p0, a, p1, weight, count, params, samples) <= 0) return nullptr;
  const Vector3 t0 = UnitOr(a - p0, V(start.m_direction)), t1 = UnitOr(p1 - a, V(end.m_direction));
  return BezierOf(Refitted(params, samples, [&] { return FitBezier(p, p0, t0, p1, t1, params, samples); }));
}

BSplineCurve* SectionCurveImp::MakeBridge(const CurvePointGeomInfo& start, const CurvePointGeomInfo& end,
                                          double startMagnitude, double endMagnitude) const {
  const Vector3 p0 = V(start.m_point), p1 = V(end.m_point);
  const Vector3 t0 = UnitOr(V(start.m_direction), p1 - p0) * startMagnitude;
  const Vector3 t1 = UnitOr(V(end.m_direction), p1 - p0) * endMagnitude;
  const Vector3 q1 = p0 + t0 * (1.0 / 3), q2 = p1 - t1 * (1.0 / 3);
  BSplineCurve* cubic = Bezier({{p0.x, p0.y, p0.z}, {q1.x, q1.y, q1.z}, {q2.x, q2.y, q2.z}, {p1.x, p1.y, p1.z}}, {});
  if (m_order > 4 && !cubic->elevateDegree(m_order - 4)) {
    delete cubic;
    return nullptr;
  }
  return cubic;
}

BSplineCurve* ArcSection::MakeSectionCurve(const CurvePointGeomInfo& start, const CurvePointGeomInfo& end) const {
  const Vector3 t0 = UnitOr(V(start.m_direction), Vector3{}), t1 = UnitOr(V(end.m_direction), Vector3{});
  const double c = std::clamp(Math::dot(t0, t1), -1.0, 1.0);
  // The middle weight of an arc turning by the angle between the ends'
  // directions: the cosine of half that angle. Exact as a rational
  // quadratic; a polynomial one of degree 3 or more in closed form.
  const int p = std::min(m_order - 1, 30);
  if (m_rational || p < 3) return MakeConic(start, end, std::sqrt((1 + c) / 2));
  double apex[3];
  if (!Apex(start, end, apex)) return nullptr;
  const double half = 0.5 * std::atan2(Math::length(Math::cross(t0, t1)), Math::dot(t0, t1));
  return BezierOf(ArcBezier(p, V(start.m_point), V(apex), V(end.m_point), half));
}

BSplineCurve* PlanarBridgeSection::MakeSectionCurve(const CurvePointGeomInfo& start,
                                                    const CurvePointGeomInfo& end) const {
  const double chord = Math::length(V(end.m_point) - V(start.m_point));
  if (m_useMagnitudes) return MakeBridge(start, end, m_magnitudes[0], m_magnitudes[1]);
  return MakeBridge(start, end, start.m_tangentMagnitude * chord, end.m_tangentMagnitude * chord);
}

double ConicalSection::WeightForShoulderCurvature(const CurvePointGeomInfo& start, const CurvePointGeomInfo& end,
                                                  double curvature) {
  double apex[3];
  if (!Apex(start, end, apex)) return 0;
  const Vector3 p0 = V(start.m_point), p1 = V(end.m_point);
  const Vector3 m = (p0 + p1) * 0.5;
  const double c = Math::length(p1 - p0) / 2, h = Math::length(V(apex) - m);
  // A symmetric conic of middle weight w has the curvature w h / c^2 at its
  // shoulder.
  return h > 0 ? curvature * c * c / h : 0;
}

BSplineCurve* ConicalSection::MakeSectionCurve(const CurvePointGeomInfo& start,
                                               const CurvePointGeomInfo& end) const {
  return MakeConic(start, end, WeightForShoulderCurvature(start, end, m_shoulderCurvature));
}

}  // namespace Vorn::ModlMath

namespace Vorn::ModlMath {

BSplineCurve* AdvancedConicalSection::MakeSectionCurve(const CurvePointGeomInfo& start,
                                                       const CurvePointGeomInfo& end) const {
  const int p = std::min(m_order - 1, 30);
  // Contact kept at each end: 1 tangent, 2 curvature, 3 its rate; an end
  // takes order + 1 poles, and a rate that does not fit drops to curvature.
  int contact[2] = {std::clamp(start.m_orderOfContact, 1, 3), std::clamp(end.m_orderOfContact, 1, 3)};
  for (int k : {1, 0})
    if (contact[k] == 3 && contact[0] + contact[1] + 2 > p + 1) contact[k] = 2;
  if ((contact[0] < 2 && contact[1] < 2) || contact[0] + contact[1] + 2 > p + 1)
    return ConicalSection::MakeSectionCurve(start, end);
  const double weight = WeightForShoulderCurvature(start, end, m_shoulderCurvature);
  double apex[3];
  if (!(weight > 0) || !Apex(start, end, apex)) return nullptr;
  const Vector3 p0 = V(start.m_point), a = V(apex), p1 = V(end.m_point);
  std::vector<double> params;
  std::vector<Vector3> samples;
  const double length = ConicSamples(p0, a, p1, weight, 4 * p + 8, params, samples);
  if (length <= 0) return nullptr;
  // Per end: its point, travel direction and inward normal (toward the
  // chord, where the section bends), and its curvature and rate along the
  // travel. Over a parameter of the arc length's scale the first
  // derivative is the length along the tangent; a curvature end fixes its
  // second pole but for a slide along the tangent (a), a rate end its third
  // but for a slide along the tangent (b) and the part the slide a brings.
  const Vector3 t[2] = {UnitOr(a - p0, V(start.m_direction)), UnitOr(p1 - a, V(end.m_direction))};
  const Vector3 n[2] = {UnitOr((p1 - p0) - t[0] * Math::dot(p1 - p0, t[0]), Vector3{}),
                        UnitOr((p0 - p1) - t[1] * Math::dot(p0 - p1, t[1]), Vector3{})};
  const double curvature[2] = {start.m_curvature, end.m_curvature};
  const double rate[2] = {start.m_curvatureDerivative, end.m_curvatureDerivative};
  const double s2 = 1.0 / (p * (p - 1)), s3 = p >= 3 ? 1.0 / (p * (p - 1) * (p - 2)) : 0.0;
  const double L = length;
  std::vector<AffinePole> poles(size_t(p + 1));
  int unknowns = 0;
  for (int k = 0; k < 2; ++k) {
    // Poles from this end inward: q(0) the end, q(1), q(2), q(3); the end's
    // own sign turns the derivatives of the reversed direction.
    const double sign = k == 0 ? 1.0 : -1.0;
    const auto q = [&](int i) -> AffinePole& { return poles[size_t(k == 0 ? i : p - i)]; };
    const Vector3 end0 = k == 0 ? p0 : p1;
    q(0).base = end0;
    if (contact[k] < 2) {
      q(1).base = end0;
      q(1).terms = {{unknowns++, t[k] * sign}};
      continue;
    }
    q(1).base = end0 + t[k] * (sign * L / p);
    const int alpha = unknowns++;
    q(2).base = q(1).base * 2.0 - end0 + n[k] * (curvature[k] * L * L * s2);
    q(2).terms = {{alpha, t[k] * s2}};
    if (contact[k] < 3) continue;
    const int beta = unknowns++;
    q(3).base = q(2).base * 3.0 - q(1).base * 3.0 + end0 + n[k] * (sign * rate[k] * L * L * L * s3);
    q(3).terms = {{alpha, t[k] * (3 * s2) + n[k] * (sign * 3 * curvature[k] * L * s3)}, {beta, t[k] * (sign * s3)}};
  }
  for (int i = contact[0] + 1; i <= p - contact[1] - 1; ++i) {
    poles[size_t(i)].terms = {{unknowns, Vector3{1, 0, 0}}, {unknowns + 1, Vector3{0, 1, 0}},
                              {unknowns + 2, Vector3{0, 0, 1}}};
    unknowns += 3;
  }
  return BezierOf(Refitted(params, samples, [&] { return FitAffinePoles(poles, unknowns, params, samples); }));
}

}  // namespace Vorn::ModlMath
