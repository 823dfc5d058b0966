// A B-spline curve kept in a persistent sub-object: homogeneous control
// vertices, knots, order and flags, from and to B-curve records and spline
// curves, without unit scaling.

#include <memory>
#include <vector>

#include "curves/fit/wrapped_poles.h"
#include "foundry/om.h"
#include "reckon/bcurve_ops.h"
#include "splinework/curve.h"
#include "vorn/ModlCurve/BCurveData.h"

namespace Vorn::ModlCurve {

namespace {

// Writes count values into a variable double array.
void BCurveDataStore(BCurveData* d, OM::AttributeId attribute, const double* values, int count) {
  // The length is set first, so that all indices below exist and a shorter curve leaves no tail of
  // the previous one.
  OM_set_array_length(d, attribute, count);
  for (int i = 0; i < count; ++i) OM_set_real_elem(d, attribute, i, values[i]);
}

// Copies the array into contiguous storage, so that callers can take raw pointers from it. An
// empty attribute gives an empty vector.
std::vector<double> BCurveDataRead(const BCurveData* d, OM::AttributeId attribute) {
  std::vector<double> out(static_cast<size_t>(OM_vask_array_length(d, attribute)));
  for (size_t i = 0; i < out.size(); ++i) out[i] = OM_ask_real_elem(d, attribute, static_cast<int>(i));
  return out;
}

// Stores a curve and recomputes the wrapped poles.
void BCurveDataWrite(BCurveData* d, int poles, int order, bool periodic, bool polynomial, const double* vertices,
                     const double* knots) {
  // The lengths follow from the pole count and the order: 5 poles of order 4 take 20 vertex
  // doubles and 9 knots.
  BCurveDataStore(d, BCurveData::m_controlVerticesAttId, vertices, 4 * poles);
  BCurveDataStore(d, BCurveData::m_knotsAttId, knots, poles + order);
  OM_set_int(d, BCurveData::m_dimensionAttId, poles);
  OM_set_int(d, BCurveData::m_orderAttId, order);
  OM_set_int(d, BCurveData::m_isPeriodicAttId, periodic ? 1 : 0);
  OM_set_int(d, BCurveData::m_isPolynomialAttId, polynomial ? 1 : 0);
  // Must stay last: GetNumberDuplicatedPoles works from the dimension, order, periodic flag and
  // knots stored above, and would otherwise count for the previous curve.
  OM_set_int(d, BCurveData::m_numberDuplicatedPolesAttId, d->GetNumberDuplicatedPoles());
}

}  // namespace

void BCurveData::InitCreate() {}

// The dimension is the number of poles, not of coordinates; zero marks an empty object.
int BCurveData::GetDimension() const { return m_dimension; }
int BCurveData::GetOrder() const { return m_order; }
int BCurveData::GetNumberOfKnots() const { return OM_vask_array_length(this, m_knotsAttId); }
int BCurveData::GetNumberOfControlVertices() const { return OM_vask_array_length(this, m_controlVerticesAttId) / 4; }
bool BCurveData::IsPeriodic() const { return m_isPeriodic != 0; }
bool BCurveData::IsPolynomial() const { return m_isPolynomial != 0; }

// From the stored knots, so that a curve read back from a part file (where
// the transient count is not kept) stays periodic.
int BCurveData::GetNumberDuplicatedPoles() const {
  if (m_dimension <= 0 || !IsPeriodic()) return 0;
  const std::vector<double> knots = BCurveDataRead(this, m_knotsAttId);
  // The counts must agree before the knots are analysed, and order 1 would mean a knot vector of
  // degree 0. Either case counts as no wrapped poles.
  if (static_cast<int>(knots.size()) != m_dimension + m_order || m_order < 2) return 0;
  // This temporary knot vector serves just to derive the tolerance; -1 is the value for no
  // duplicated poles, as the count is not known yet.
  const double tolerance = ModlMath::KnotVector(m_order - 1, knots, -1).getDefaultKnotTol();
  return fit_detail::WrappedPoleCount(knots.data(), static_cast<int>(knots.size()), m_order, true, tolerance);
}

// Setting the dimension to zero is what makes both getters return null afterwards. The periodic
// and polynomial flags keep their last values.
void BCurveData::Reset() {
  OM_set_int(this, m_dimensionAttId, 0);
  OM_set_int(this, m_orderAttId, 0);
  OM_set_array_length(this, m_controlVerticesAttId, 0);
  OM_set_array_length(this, m_knotsAttId, 0);
  OM_set_int(this, m_numberDuplicatedPolesAttId, 0);
}

void BCurveData::SetBCurveData(BCURVE_DATA* record) {
  // A record that cannot be used empties the object instead of leaving the earlier curve in place.
  if (!record || record->num_poles < 1 || record->order < 1 || !record->knots || !record->poles) {
    Reset();
    return;
  }
  BCurveDataWrite(this, record->num_poles, record->order, record->periodic != 0, record->polynomial != 0,
                  record->poles, record->knots);
}

void BCurveData::GetBCurveData(BCURVE_DATA** out) {
  if (!out) return;
  *out = nullptr;
  if (m_dimension <= 0) return;
  const std::vector<double> knots = BCurveDataRead(this, m_knotsAttId);
  const std::vector<double> vertices = BCurveDataRead(this, m_controlVerticesAttId);
  // The arrays come from evallo because a successful ev091p keeps them in the record. They are
  // freed here just when it returns null.
  auto* k = static_cast<double*>(evallo(sizeof(double) * knots.size(), "bc:1"));
  auto* v = static_cast<double*>(evallo(sizeof(double) * vertices.size(), "bc:2"));
  std::copy(knots.begin(), knots.end(), k);
  std::copy(vertices.begin(), vertices.end(), v);
  // The header order is pole count, order, periodic flag. The polynomial flag is not passed on.
  const int header[3] = {m_dimension, m_order, m_isPeriodic};
  *out = ev091p(header, k, v);
  if (!*out) {
    evfree(k, "bc:1");
    evfree(v, "bc:2");
  }
}

void BCurveData::SetBSplineCurve(ModlMath::BSplineCurve* curve) {
  if (!curve || curve->getNumCp() < 1 || curve->getDimension() != 3) {
    Reset();
    return;
  }
  // The knot vector knows its degree, while the storage and the records use the order, one higher.
  const int n = curve->getNumCp(), order = curve->getKnotVector().getDegree() + 1;
  std::vector<double> vertices, knots;
  for (int i = 0; i < n; ++i) {
    // Both branches give four doubles per pole. A rational curve supplies its homogeneous form; a
    // plain point (2, 3, 4) is stored as 2, 3, 4, 1.
    if (curve->isRational()) {
      const std::vector<double> h = curve->getHomogeneousControlPoint(i);
      for (int c = 0; c < 4; ++c) vertices.push_back(h[static_cast<size_t>(c)]);
    } else {
      const std::vector<double>& p = curve->getControlPoint(i);
      for (int c = 0; c < 3; ++c) vertices.push_back(p[static_cast<size_t>(c)]);
      vertices.push_back(1.0);
    }
  }
  for (int i = 0; i < n + order; ++i) knots.push_back(curve->getKnotVector().getKnot(i));
  BCurveDataWrite(this, n, order, curve->getKnotVector().isPeriodic(), !curve->isRational(), vertices.data(),
                  knots.data());
}

void BCurveData::GetBSplineCurve(ModlMath::BSplineCurve** out) {
  if (!out) return;
  *out = nullptr;
  if (m_dimension <= 0) return;
  const std::vector<double> knots = BCurveDataRead(this, m_knotsAttId);
  const std::vector<double> vertices = BCurveDataRead(this, m_controlVerticesAttId);
  // Checked before the arrays are indexed by pole; on a mismatch the result stays null.
  if (static_cast<int>(knots.size()) != m_dimension + m_order || static_cast<int>(vertices.size()) != 4 * m_dimension)
    return;
  std::vector<std::vector<double>> points;
  std::vector<double> weights;
  for (int i = 0; i < m_dimension; ++i) {
    const double* h = vertices.data() + 4 * i;
    // Back from homogeneous to Cartesian: a stored (4, 6, 8, 2) gives the point (2, 3, 4), with
    // weight 2 if the curve is rational.
    points.push_back({h[0] / h[3], h[1] / h[3], h[2] / h[3]});
    if (!IsPolynomial()) weights.push_back(h[3]);
  }
  // The last argument is the duplicate count less one, so 3 wrapped poles pass 2 and a curve
  // without any passes -1. The new curve belongs to the caller.
  const ModlMath::KnotVector kv(m_order - 1, knots, GetNumberDuplicatedPoles() - 1);
  *out = new ModlMath::BSplineCurve(kv, ModlMath::ControlPolygon(points, weights));
}

}  // namespace Vorn::ModlCurve
