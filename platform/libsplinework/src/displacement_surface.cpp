// Two-dimensional displacement fields and surfaces displaced by them.

#include <algorithm>
#include <cmath>

#include "numerics/dense.h"
#include "splinework/displacement.h"

namespace Vorn::ModlMath {

// Spreads a row of one-dimensional displacements across a second parameter r and adds the result
// to a base surface. Scodef2DDisplacement pairs displacement, parameter and shape by index and
// solves for weights on each evaluation, so that at a listed parameter the field equals that
// displacement. It deletes the shapes but not the displacements, which must outlive it.
// ProceduralDisplacementSurface scales u and v to [0, 1], assigns them to s and r, and brings the
// field's derivatives back to u and v.
Scodef2DDisplacement::Scodef2DDisplacement(const std::vector<I1DDisplacement*>& displacements,
                                           const std::vector<double>& parameters,
                                           const std::vector<I1DShapeFunction*>& shapes)
    : m_displacements(displacements), m_parameters(parameters), m_shapes(shapes) {}

// Moves r so that parameter i falls on the centre of shape i. With parameter 0.2 and centre 0.5, r
// = 0.3 is evaluated at 0.6.
double Scodef2DDisplacement::Local(int i, double r) const {
  return r - m_parameters[static_cast<size_t>(i)] + m_shapes[static_cast<size_t>(i)]->GetCentre();
}

Scodef2DDisplacement::~Scodef2DDisplacement() {
  for (I1DShapeFunction* shape : m_shapes) delete shape;
}

// Fills out with D, dD/ds and dD/dr, three values each. With no complete triple of displacement,
// parameter and shape the field is zero.
bool Scodef2DDisplacement::Evaluate(double s, double r, double out[9]) const {
  std::fill(out, out + 9, 0.0);
  const int n = static_cast<int>(std::min({m_displacements.size(), m_parameters.size(), m_shapes.size()}));
  if (n == 0) return true;
  // a[j][i] = shape i at parameter j; the right-hand sides the displacements
  // and their derivatives along s.
  std::vector<double> a(static_cast<size_t>(n * n)), rhs(static_cast<size_t>(n * 6));
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i)
      a[static_cast<size_t>(j * n + i)] = m_shapes[static_cast<size_t>(i)]->Value(Local(i, m_parameters[static_cast<size_t>(j)]));
    double d[6];
    if (!m_displacements[static_cast<size_t>(j)] || !m_displacements[static_cast<size_t>(j)]->Evaluate(s, 1, d))
      return false;
    std::copy(d, d + 6, rhs.begin() + 6 * j);
  }
  // The matrix does not depend on s, so one solve serves both D and dD/ds. Afterwards rhs holds
  // weights per shape, no longer displacements.
  if (!Math::lu_solve_system(n, a.data(), 6, rhs.data(), Math::PivotTolerance{1e-12, 0.0})) return false;
  for (int i = 0; i < n; ++i) {
    double shape[3];
    m_shapes[static_cast<size_t>(i)]->Evaluate(Local(i, r), 1, shape);
    for (int c = 0; c < 3; ++c) {
      out[c] += rhs[static_cast<size_t>(6 * i + c)] * shape[0];
      out[3 + c] += rhs[static_cast<size_t>(6 * i + 3 + c)] * shape[0];
      // Only the shapes vary with r, so dD/dr reuses the position weights with the shape's slope.
      out[6 + c] += rhs[static_cast<size_t>(6 * i + c)] * shape[1];
    }
  }
  return true;
}

// Takes ownership of the displacement and the base. With direction true, s runs along u and r
// along v; otherwise they swap.
ProceduralDisplacementSurface::ProceduralDisplacementSurface(Scodef2DDisplacement* displacement, BSplineSurface* base,
                                                             bool direction)
    : m_displacement(displacement), m_base(base), m_direction(direction) {}

ProceduralDisplacementSurface::~ProceduralDisplacementSurface() {
  delete m_displacement;
  delete m_base;
}

bool ProceduralDisplacementSurface::AskUvBox(double u_range[2], double v_range[2]) const {
  return m_base && m_base->AskUvBox(u_range, v_range);
}

bool ProceduralDisplacementSurface::Eval(double u, double v, const std::vector<int>& u_orders,
                                         const std::vector<int>& v_orders, std::vector<double>& results,
                                         double* normal) const {
  results.clear();
  if (!m_base || u_orders.size() != v_orders.size()) return false;
  // Only the position and the two first derivatives can be asked for; a pair such as (1, 1) fails,
  // leaving results empty.
  for (size_t k = 0; k < u_orders.size(); ++k)
    if (u_orders[k] < 0 || v_orders[k] < 0 || u_orders[k] + v_orders[k] > 1) return false;
  double ur[2], vr[2];
  if (!m_base->AskUvBox(ur, vr) || !(ur[1] > ur[0]) || !(vr[1] > vr[0])) return false;
  std::vector<double> base;
  if (!m_base->Eval(u, v, {0, 1, 0}, {0, 0, 1}, base, nullptr) || base.size() < 9) return false;
  const double nu = (u - ur[0]) / (ur[1] - ur[0]), nv = (v - vr[0]) / (vr[1] - vr[0]);
  double d[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  // A missing displacement leaves d at zero and gives the plain base surface.
  if (m_displacement && !m_displacement->Evaluate(m_direction ? nu : nv, m_direction ? nv : nu, d)) return false;
  // dD/du and dD/dv from dD/ds and dD/dr.
  double du[3], dv[3];
  for (int c = 0; c < 3; ++c) {
    // Scales from the unit range back to the surface's: with u in [0, 4], a dD/ds of 8 becomes 2
    // per unit of u.
    du[c] = (m_direction ? d[3 + c] : d[6 + c]) / (ur[1] - ur[0]);
    dv[c] = (m_direction ? d[6 + c] : d[3 + c]) / (vr[1] - vr[0]);
  }
  double p[9];
  for (int c = 0; c < 3; ++c) {
    p[c] = base[static_cast<size_t>(c)] + d[c];
    p[3 + c] = base[static_cast<size_t>(3 + c)] + du[c];
    p[6 + c] = base[static_cast<size_t>(6 + c)] + dv[c];
  }
  for (size_t k = 0; k < u_orders.size(); ++k) {
    // Each request appends three values in the order asked; (0, 1) picks slot 2, which is p[6] to
    // p[8].
    const int slot = u_orders[k] == 1 ? 1 : v_orders[k] == 1 ? 2 : 0;
    results.insert(results.end(), p + 3 * slot, p + 3 * slot + 3);
  }
  if (normal) {
    const double n[3] = {p[4] * p[8] - p[5] * p[7], p[5] * p[6] - p[3] * p[8], p[3] * p[7] - p[4] * p[6]};
    const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // Parallel or vanishing tangents give a zero normal, and the call still succeeds.
    for (int c = 0; c < 3; ++c) normal[c] = l > 0 ? n[c] / l : 0.0;
  }
  return true;
}

}  // namespace Vorn::ModlMath
