// Compatible B-spline curves by degree elevation, range mapping and knot
// insertion on homogeneous poles; kernel laws of curves.

#include "splinework/compatible.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "foundry/memory.h"

namespace Vorn::ModlMath {

namespace {

// Homogeneous poles: weighted coordinates, then the weight.
std::vector<std::vector<double>> Homogeneous(const BSplineCurve& c) {
  std::vector<std::vector<double>> h;
  for (int i = 0; i < c.getNumCp(); ++i) h.push_back(c.getHomogeneousControlPoint(i));
  return h;
}

// Turns homogeneous poles back into a curve. In the rational case the last entry of each pole is
// its weight and the coordinates are divided by it, so (2, 4, 2) becomes the point (1, 2) with
// weight 2. Otherwise each entry is taken as a coordinate and the polygon gets no weights.
BSplineCurve Rebuild(int degree, const std::vector<double>& knots, const std::vector<std::vector<double>>& h,
                     bool rational) {
  std::vector<std::vector<double>> points;
  std::vector<double> weights;
  for (const std::vector<double>& p : h) {
    const double w = rational ? p.back() : 1.0;
    std::vector<double> x(p.begin(), rational ? p.end() - 1 : p.end());
    for (double& v : x) v /= w;
    points.push_back(x);
    if (rational) weights.push_back(w);
  }
  return BSplineCurve(KnotVector(degree, knots), ControlPolygon(points, weights));
}

// Inserts the knot once (Boehm) into the flat knots and homogeneous poles.
void InsertKnot(int p, std::vector<double>& knots, std::vector<std::vector<double>>& h, double u) {
  // Works on the flat knot vector, where n poles of degree p go with n + p + 1 knots. Poles and
  // knots each grow by one, so that relation still holds and the function can be called again at
  // the same u.
  const int n = static_cast<int>(h.size());
  // Finds the last span start not above u, stopping at n - 1 so that the end of the range uses the
  // last span. For p = 2, knots 0 0 0 1 1 1 and u = 0.5, k stays 2.
  int k = p;
  while (k + 1 < n && knots[k + 1] <= u) ++k;
  std::vector<std::vector<double>> next(h.size() + 1);
  for (int i = 0; i <= k - p; ++i) next[i] = h[i];
  // Only these p poles are blended; those before keep their index and those after move up by one.
  // In the example above, poles 1 and 2 both get a = 0.5, the midpoints of neighbouring old poles.
  for (int i = k - p + 1; i <= k; ++i) {
    const double d = knots[i + p] - knots[i];
    // With coincident knots the ratio would be 0/0; a = 0 takes the previous pole unchanged.
    const double a = d > 0 ? (u - knots[i]) / d : 0.0;
    next[i].resize(h[i].size());
    for (size_t j = 0; j < h[i].size(); ++j) next[i][j] = a * h[i][j] + (1 - a) * h[i - 1][j];
  }
  for (int i = k; i < n; ++i) next[i + 1] = h[i];
  h.swap(next);
  knots.insert(knots.begin() + k + 1, u);
}

// Counts within the tolerance, so knots that differ only by rounding after the range mapping count
// as one repeated knot.
int Multiplicity(const std::vector<double>& knots, double u, double tol) {
  return static_cast<int>(std::count_if(knots.begin(), knots.end(), [&](double k) { return std::fabs(k - u) <= tol; }));
}

}  // namespace

// Works in three passes: bring copies to the highest degree and the first curve's range, collect
// the knots all of them need, then insert what each one lacks. The results are allocated with new,
// in input order, and belong to the caller. Every failure return comes before the first result is
// stored, so out is then empty.
bool MakeBSplineCurvesCompatible(const std::vector<const BSplineCurve*>& curves, std::vector<BSplineCurve*>& out) {
  out.clear();
  if (curves.empty()) return false;
  int degree = 0;
  // A null first curve gives 0 here only to avoid the dereference; the loop below rejects it.
  const int dim = curves[0] ? curves[0]->getDimension() : 0;
  bool rational = false;
  for (const BSplineCurve* c : curves) {
    if (!c || !c->selfCheck() || c->IsPeriodic() || c->getDimension() != dim) return false;
    degree = std::max(degree, c->getDegree());
    rational = rational || c->isRational();
  }
  double a = 0, b = 0;
  curves[0]->GetInterval(a, b);
  std::vector<BSplineCurve> work;
  for (const BSplineCurve* c : curves) {
    BSplineCurve copy = *c;
    // The degree must be settled before multiplicities are counted, since elevation raises the
    // multiplicity of the existing knots.
    if (copy.getDegree() < degree && !copy.elevateDegree(degree - copy.getDegree())) return false;
    KnotVector kv = copy.getKnotVector();
    kv.transformKnots(a, b);
    work.emplace_back(kv, copy.getControlPolygon());
  }
  // Grows with the length of the common range but not below 1e-10: a range of length 1000 gives
  // 1e-7.
  const double tol = 1e-10 * std::max(1.0, std::fabs(b - a));
  // Every distinct knot at its highest multiplicity.
  std::vector<std::pair<double, int>> wanted;
  for (const BSplineCurve& c : work)
    for (double u : c.getKnotVector().getDistinctKnots()) {
      // If one curve has 0.5 once and another twice, the entry for 0.5 ends at 2, and the first
      // curve gets one insertion below.
      const int m = Multiplicity(c.getKnotVector().getKnots(), u, tol);
      auto it = std::find_if(wanted.begin(), wanted.end(), [&](auto& w) { return std::fabs(w.first - u) <= tol; });
      if (it == wanted.end())
        wanted.emplace_back(u, m);
      else
        it->second = std::max(it->second, m);
    }
  for (const BSplineCurve& c : work) {
    std::vector<double> knots = c.getKnotVector().getKnots();
    std::vector<std::vector<double>> h = Homogeneous(c);
    if (!c.isRational() && rational)
      for (auto& p : h) p.push_back(1.0);
    for (const auto& [u, m] : wanted) {
      // An existing knot near u is used exactly as stored.
      double at = u;
      for (double k : knots)
        if (std::fabs(k - u) <= tol) at = k;
      // Inserting the stored value keeps repeated knots bitwise equal. A value off by rounding
      // would open a tiny span between them.
      for (int have = Multiplicity(knots, at, tol); have < m; ++have) InsertKnot(degree, knots, h, at);
    }
    out.push_back(new BSplineCurve(Rebuild(degree, knots, h, rational)));
  }
  return true;
}

// Builds a scalar law from the first coordinate of the curve; further coordinates are ignored. The
// record and its three arrays are separate SM_alloc blocks. Returns null, before allocating, for a
// curve that fails its check or has no coordinate.
VX_LAW_sf_s* BSplineCurveUtility::CreateVxLawFromBSplineCurve(const BSplineCurve& curve) {
  if (!curve.selfCheck() || curve.getDimension() < 1) return nullptr;
  const int n = curve.getNumCp();
  const bool rational = curve.isRational();
  const int dim = rational ? 2 : 1;
  const std::vector<double> distinct = curve.getKnotVector().getDistinctKnots();
  auto* law = static_cast<VX_LAW_sf_s*>(SM_alloc(sizeof(VX_LAW_sf_s)));
  *law = VX_LAW_sf_s{};
  law->degree = curve.getDegree();
  law->n_vertices = n;
  law->vertex_dim = dim;
  law->is_rational = rational;
  law->vertex = static_cast<double*>(SM_alloc(sizeof(double) * n * dim));
  for (int i = 0; i < n; ++i) {
    const double w = curve.getControlPolygon().getWeight(i);
    // Rational vertices are stored premultiplied: value 3 with weight 0.5 becomes the pair 1.5,
    // 0.5.
    law->vertex[i * dim] = curve.getControlPoint(i)[0] * (rational ? w : 1.0);
    if (rational) law->vertex[i * dim + 1] = w;
  }
  law->n_knots = static_cast<int>(distinct.size());
  law->knot = static_cast<double*>(SM_alloc(sizeof(double) * distinct.size()));
  law->knot_mult = static_cast<int*>(SM_alloc(sizeof(int) * distinct.size()));
  // The law holds distinct knots with counts instead of a flat vector: 0 0 0 1 1 1 becomes knots
  // 0, 1 with multiplicities 3, 3.
  for (size_t i = 0; i < distinct.size(); ++i) {
    law->knot[i] = distinct[i];
    law->knot_mult[i] = curve.getKnotVector().getMultiplicity(static_cast<int>(i));
  }
  law->knot_type = VX_knot_unset_c;
  law->is_periodic = false;
  law->is_closed = false;
  return law;
}

}  // namespace Vorn::ModlMath
