// The loft surfacer: sections become fit points of dimension D = d x n
// (their control points, homogeneous when any section is rational), one
// constrained fit along the loft knot vector gives nV points of dimension D,
// and each is cut into a row of n control points of the net.

#include <cmath>
#include <memory>
#include <vector>

#include "numerics/scale.h"
#include "splinework/constrained_fitter.h"
#include "surfaces/math/loft_surfacer.h"

namespace Vorn::ModlMath {

// Builds a surface through or near a row of section curves by fitting one curve in a
// high-dimensional space. BuildSurface first has the sections checked for matching knots, pole
// counts and dimensions, since it lines their control points up index by index. It then flattens
// each section into one long point, fits these points along the loft knots under energies and
// constraints, and cuts the fitted poles back into rows of the net.
bool LoftSurfacer::areSectionsCompatible(const std::vector<BSplineCurve*>& sections) const {
  if (sections.empty() || !sections[0]) return false;
  const KnotVector& ref = sections[0]->getKnotVector();
  const double tol = ref.getDefaultKnotTol();
  for (const BSplineCurve* s : sections) {
    if (!s) return false;
    const KnotVector& k = s->getKnotVector();
    if (k.getDegree() != ref.getDegree() || k.getSize() != ref.getSize() ||
        k.getPeriodicity() != ref.getPeriodicity() ||
        std::fabs(k.getStartParameter() - ref.getStartParameter()) > tol ||
        std::fabs(k.getEndParameter() - ref.getEndParameter()) > tol)
      return false;
    for (int i = 0; i < k.getSize(); ++i)
      if (std::fabs(k.getKnot(i) - ref.getKnot(i)) > tol) return false;
    // One dimension and pole count for every section, so the blocks line up.
    if (s->getNumCp() != sections[0]->getNumCp() || s->getDimension() != sections[0]->getDimension()) return false;
  }
  return true;
}

// Returns null when the input does not fit together, the fit fails or the net does not pass its
// own check. Otherwise the caller owns the new surface. Its u knots come from the first section
// and its v knots are the loft knots.
BSplineSurface* LoftSurfacer::BuildSurface(const std::vector<BSplineCurve*>& sections,
                                           const std::vector<double>& influences,
                                           const std::vector<double>& loftParameters,
                                           const std::vector<double>& interpolationParameters,
                                           const KnotVector& loftKnots, double springWeight, double stretchWeight,
                                           double bendWeight) const {
  const size_t m = sections.size();
  if (m < 2 || influences.size() != m || loftParameters.size() != m || interpolationParameters.size() > m ||
      !loftKnots.selfCheck())
    return nullptr;
  const double ktol = loftKnots.getDefaultKnotTol();
  // The first and last sections must sit at the ends of the loft knot range, within the knot
  // tolerance.
  if (std::fabs(loftParameters.front() - loftKnots.getStartParameter()) > ktol ||
      std::fabs(loftParameters.back() - loftKnots.getEndParameter()) > ktol || !areSectionsCompatible(sections))
    return nullptr;

  const int n = sections[0]->getNumCp(), dim = sections[0]->getDimension();
  bool rational = false;
  for (const BSplineCurve* s : sections) rational = rational || s->isRational();
  // For three-dimensional rational sections with 5 control points d is 4 and D is 20.
  const int d = rational ? dim + 1 : dim, D = d * n, p = loftKnots.getDegree();
  // A knot vector of 10 knots and degree 3 carries 6 control points.
  const int nV = loftKnots.getSize() - p - 1;
  if (n < 1 || dim < 1 || nV < 1) return nullptr;

  CurveEnergySpringProxy spring(springWeight);
  CurveEnergyStretchProxy stretch(stretchWeight);
  CurveEnergyBendProxy bend(bendWeight);
  // The zero control points are placeholders; this curve hands the fitter the knots, the pole
  // count and the dimension D.
  const BSplineCurve working(loftKnots, ControlPolygon(std::vector<std::vector<double>>(
                                            static_cast<size_t>(nV), std::vector<double>(static_cast<size_t>(D), 0.0))));
  CurveConstrainedFitter fitter(&working);
  fitter.AddQuadraticEnergy(&spring);
  fitter.AddQuadraticEnergy(&stretch);
  fitter.AddQuadraticEnergy(&bend);

  std::vector<std::unique_ptr<CurveFitPnt>> points;
  std::vector<std::unique_ptr<CurveLinearConstraint>> pointConstraints, sameConstraints;
  const double ntol = EQ_ask_number_tolerance();
  for (size_t j = 0; j < m; ++j) {
    const BSplineCurve* s = sections[j];
    std::vector<double> data;
    data.reserve(static_cast<size_t>(D));
    for (int c = 0; c < n; ++c) {
      std::vector<double> block = rational ? s->getHomogeneousControlPoint(c) : s->getControlPoint(c);
      if (rational && j == 0 && !s->isRational()) {
        // A plain first section takes the weights of the second.
        const double w = sections[1]->getControlPolygon().getWeight(c);
        // Homogeneous coordinates are stored multiplied by the weight, so the point keeps its
        // place: (2, 0, 0) with weight 0.5 becomes (1, 0, 0, 0.5).
        for (int k = 0; k < dim; ++k) block[static_cast<size_t>(k)] *= w;
        block[static_cast<size_t>(dim)] = w;
      }
      for (double x : block) data.push_back(x);
    }
    auto fp = std::make_unique<CurveFitPnt>(data);
    fp->m_parameter = loftParameters[j];
    fp->m_influence = influences[j];
    // A section whose parameter is listed becomes a point constraint of the fit. The others act
    // through the spring energy, which is given all the sections as data points.
    for (double t : interpolationParameters)
      if (std::fabs(t - loftParameters[j]) <= ntol) {
        pointConstraints.push_back(std::make_unique<CurveConstraintPoint>(data, loftParameters[j]));
        fitter.AddConstraint(pointConstraints.back().get());
      }
    points.push_back(std::move(fp));
  }
  std::vector<CurveFitPnt*> raw;
  for (const auto& fp : points) raw.push_back(fp.get());
  spring.SetDataPoints(raw);
  // Closes a periodic loft by tying the first p control points to the last p: with p = 3 and nV =
  // 8 the pairs are 0 and 5, 1 and 6, 2 and 7.
  if (loftKnots.getPeriodicity() >= 0 && p > 0)
    for (int i = 0; i < p; ++i) {
      sameConstraints.push_back(std::make_unique<CurveConstraintSameControlPoint>(i, nV - p + i, D));
      fitter.AddConstraint(sameConstraints.back().get());
    }
  std::unique_ptr<BSplineCurve> fitted(fitter.Fit());
  // The constraints belong to the local lists, which are destroyed before the fitter because they
  // were declared after it, so they are taken out of it first.
  for (const auto& c : pointConstraints) fitter.RemoveConstraint(c.get());
  for (const auto& c : sameConstraints) fitter.RemoveConstraint(c.get());
  if (!fitted || fitted->getNumCp() != nV || fitted->getDimension() != D) return nullptr;

  ControlPolyhedron::Grid homogeneous(static_cast<size_t>(nV));
  for (int i = 0; i < nV; ++i) {
    const std::vector<double>& row = fitted->getControlPoint(i);
    for (int c = 0; c < n; ++c) {
      // Undoes the flattening: with d = 4 the control point c = 2 occupies elements 8 to 11 of the
      // row, the last of them its weight. Non-rational rows hold no weight and get 1.
      const double* from = row.data() + c * d;
      std::vector<double> h(from, from + dim);
      h.push_back(rational ? row[static_cast<size_t>(c * d + dim)] : 1.0);
      homogeneous[static_cast<size_t>(i)].push_back(std::move(h));
    }
  }
  // The one-point rational polyhedron is just a starting object; the next call replaces its
  // content with the fitted net.
  ControlPolyhedron net = rational ? ControlPolyhedron(ControlPolyhedron::Grid{{std::vector<double>(static_cast<size_t>(dim), 0.0)}},
                                                       {{1.0}})
                                   : ControlPolyhedron();
  net.setHomogeneousControlPoints(homogeneous, rational);
  if (!net.selfCheck()) return nullptr;
  const KnotVector uKnots = sections[0]->getKnotVector();
  const KnotVector vKnots = loftKnots;
  return new BSplineSurface(uKnots, vKnots, net);
}

}  // namespace Vorn::ModlMath
