// Approximating B-surfaces of kernel faces, and their B-surface data.

#include "reckon/face_approximator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "foundry/memory.h"
#include "numerics/bspline_basis.h"
#include "numerics/dense.h"
#include "numerics/scale.h"
#include "vxengine/vx.h"

namespace Vorn::ModlSurface {

namespace {

// Applies to both u and v. A grid of n cells a side has n + 1 control points each way, so a knot
// vector holds n + 1 + 3 + 1 entries, 9 for the first grid of n = 4.
constexpr int kDegree = 3;
// The cells a side double from 4 through 8, 16 and 32 to 64. At 64 the fit is returned whatever
// its error, which ends the loop and bounds the dense matrices at 65 x 65.
constexpr int kMaxCells = 64;

// Clamped cubic knots for n + 1 uniform parameters over [a, b], the interior
// knots averaged from the parameters, so that interpolation is well posed.
std::vector<double> AveragedKnots(int n, double a, double b) {
  const int points = n + 1;
  std::vector<double> knots(static_cast<size_t>(points + kDegree + 1));
  for (int i = 0; i <= kDegree; ++i) {
    knots[static_cast<size_t>(i)] = a;
    knots[knots.size() - 1 - static_cast<size_t>(i)] = b;
  }
  // Each interior knot is the mean of three successive parameters. With n = 4 over [0, 1] there is
  // one: (0.25 + 0.5 + 0.75) / 3 = 0.5, stored at index 4 between four zeros and four ones.
  for (int j = 1; j < points - kDegree; ++j) {
    double s = 0;
    for (int i = j; i < j + kDegree; ++i) s += a + (b - a) * i / n;
    knots[static_cast<size_t>(j + kDegree)] = s / kDegree;
  }
  return knots;
}

// The interpolation matrix of the knots at the n + 1 parameters, factored.
bool FactorInterpolation(int n, double a, double b, const std::vector<double>& knots, std::vector<double>& lu,
                         std::vector<int>& piv) {
  const int points = n + 1, order = kDegree + 1;
  lu.assign(static_cast<size_t>(points * points), 0.0);
  piv.assign(static_cast<size_t>(points), 0);
  std::vector<double> basis(static_cast<size_t>(order));
  for (int k = 0; k < points; ++k) {
    const double t = a + (b - a) * k / n;
    // Only the basis functions span - 3 to span can be non-zero at t, so four entries of row k are
    // filled and the rest keep the zero from the assign.
    const int span = NUM_bspline_find_span(points, order, knots.data(), t, false);
    NUM_bspline_basis_derivs(span, t, order, knots.data(), 0, basis.data());
    for (int j = 0; j < order; ++j) lu[static_cast<size_t>(k * points + span - kDegree + j)] = basis[static_cast<size_t>(j)];
  }
  // The factors overwrite the matrix in lu, and piv belongs with them. Both must go unchanged to
  // every solve for this grid.
  return Math::lu_factor(points, lu.data(), piv.data(), Math::PivotTolerance{1e-12, 0.0});
}

bool Position(int surface, double u, double v, double out[3]) {
  VX_VECTOR_s p{};
  if (VX_SURF_eval(surface, VX_UV_s{u, v}, 0, 0, false, &p) != 0) return false;
  out[0] = p.x;
  out[1] = p.y;
  out[2] = p.z;
  return true;
}

}  // namespace

// Fits a cubic tensor-product surface through a grid of points of the face's surface, doubling the
// grid until the sampled error meets the tolerance. The type must come in as 1; it stays 1 with a
// surface the caller must delete, and becomes 0 with a null return. max_error is written only on
// success and may exceed the tolerance, so the caller has to compare it.
ModlMath::BSplineSurface* VXFaceApproximator::Approximate(int& type, int start_edge, double tolerance,
                                                          double& max_error) const {
  (void)start_edge;
  if (type != 1) {
    type = 0;
    return nullptr;
  }
  int surface = 0;
  VX_UVBOX_s box{};
  // This box is ordered low u, low v, high u, high v. The comparisons are negated so that a NaN
  // bound is refused along with an empty or inverted range, which would give coinciding knots.
  if (!m_face || VX_FACE_ask_surf(m_face, &surface) != 0 || !surface || VX_FACE_find_uvbox(m_face, &box) != 0 ||
      !(box.param[2] > box.param[0]) || !(box.param[3] > box.param[1])) {
    type = 0;
    return nullptr;
  }
  const double u0 = box.param[0], v0 = box.param[1], u1 = box.param[2], v1 = box.param[3];
  std::vector<double> ku, kv, lu_u, lu_v;
  std::vector<int> piv_u, piv_v;
  std::vector<double> net;  // (n + 1) x (n + 1) points, v outer
  double error = 0;
  int n = 4;
  for (;; n *= 2) {
    const int m = n + 1;
    ku = AveragedKnots(n, u0, u1);
    kv = AveragedKnots(n, v0, v1);
    if (!FactorInterpolation(n, u0, u1, ku, lu_u, piv_u) || !FactorInterpolation(n, v0, v1, kv, lu_v, piv_v)) {
      type = 0;
      return nullptr;
    }
    // Rows of u for each v: b[i][(j, c)] = S(u_i, v_j).
    std::vector<double> b(static_cast<size_t>(m * m * 3));
    // The tensor product lets the fit be done as two sets of one-dimensional solves. Row i is a u
    // parameter and holds 3 * m numbers, 15 for n = 4.
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < m; ++j)
        if (!Position(surface, u0 + (u1 - u0) * i / n, v0 + (v1 - v0) * j / n, &b[static_cast<size_t>(3 * (i * m + j))])) {
          type = 0;
          return nullptr;
        }
    // Every column (j, c) is its own right-hand side, so one call turns the sampled points into
    // control values along u for all v at once.
    Math::lu_solve(m, lu_u.data(), piv_u.data(), 3 * m, b.data());
    // Then along v: t[j][(i, c)].
    net.assign(static_cast<size_t>(m * m * 3), 0.0);
    // The solver works down the rows, so the array is transposed to make v the row index before
    // the second solve.
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < m; ++j)
        for (int c = 0; c < 3; ++c) net[static_cast<size_t>(3 * (j * m + i) + c)] = b[static_cast<size_t>(3 * (i * m + j) + c)];
    Math::lu_solve(m, lu_v.data(), piv_v.data(), 3 * m, net.data());
    // Deviation at the cell middles.
    std::vector<std::vector<std::vector<double>>> grid(static_cast<size_t>(m), std::vector<std::vector<double>>(static_cast<size_t>(m)));
    for (int j = 0; j < m; ++j)
      for (int i = 0; i < m; ++i) {
        const double* p = &net[static_cast<size_t>(3 * (j * m + i))];
        grid[static_cast<size_t>(j)][static_cast<size_t>(i)] = {p[0], p[1], p[2]};
      }
    // The polyhedron takes its points as grid[v][u], matching net with v outer; swapping the two
    // would exchange the directions of the surface.
    const ModlMath::BSplineSurface fitted(ModlMath::KnotVector(kDegree, ku), ModlMath::KnotVector(kDegree, kv),
                                          ModlMath::ControlPolyhedron(grid));
    error = 0;
    std::vector<double> at;
    // At the grid parameters the fit passes through the samples, so an error there would show
    // nothing. The middles lie between them: for n = 4 over [0, 1] they are 0.125, 0.375, 0.625
    // and 0.875. The result is a sampled maximum, not a bound.
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        const double u = u0 + (u1 - u0) * (i + 0.5) / n, v = v0 + (v1 - v0) * (j + 0.5) / n;
        double exact[3];
        if (!Position(surface, u, v, exact) || !fitted.Eval(u, v, {0}, {0}, at, nullptr)) {
          type = 0;
          return nullptr;
        }
        error = std::max(error, std::hypot(at[0] - exact[0], at[1] - exact[1], at[2] - exact[2]));
      }
    if (error <= tolerance || n >= kMaxCells) {
      max_error = error;
      type = 1;
      return new ModlMath::BSplineSurface(fitted);
    }
  }
}

// Turns a three-dimensional spline surface into a new surface record, or returns null when the
// surface is null, fails its self check or has another dimension. The source surface is only read.
BSURF_DATA* TQBsplineSurfaceFactory::CreateAbsBsplineSurface(const ModlMath::BSplineSurface* surface) {
  if (!surface || !surface->selfCheck() || surface->getDimension() != 3) return nullptr;
  const ModlMath::KnotVector& U = surface->getUKnotVector();
  const ModlMath::KnotVector& V = surface->getVKnotVector();
  const ModlMath::ControlPolyhedron& net = surface->getControlPolyhedron();
  const int nu = net.getUNumCp(), nv = net.getVNumCp();
  auto* ku = static_cast<double*>(SM_alloc(sizeof(double) * static_cast<size_t>(U.getSize())));
  auto* kv = static_cast<double*>(SM_alloc(sizeof(double) * static_cast<size_t>(V.getSize())));
  auto* poles = static_cast<double*>(SM_alloc(sizeof(double) * 4 * static_cast<size_t>(nu * nv)));
  std::copy(U.getKnots().begin(), U.getKnots().end(), ku);
  std::copy(V.getKnots().begin(), V.getKnots().end(), kv);
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      const std::vector<double>& p = net.getControlPoint(i, j);
      const double w = net.getWeight(i, j);
      double* h = poles + 4 * (i * nv + j);
      // Poles are homogeneous, with v running fastest. The coordinates carry both the weight and
      // the length factor pxsfac[1], the weight neither: a point (1, 0, 0) of weight 2 is stored
      // as (2 * pxsfac[1], 0, 0, 2).
      for (int c = 0; c < 3; ++c) h[c] = w * p[static_cast<size_t>(c)] * pxsfac[1];
      h[3] = w;
    }
  BSURF_DATA* bs = BSEV_from_nurb(U.getDegree() + 1, V.getDegree() + 1, nu, nv, ku, kv, poles);
  // The three arrays are freed here only when no record was made; after a success they must not be
  // freed in this function.
  if (!bs) {
    SM_free(ku);
    SM_free(kv);
    SM_free(poles);
    return nullptr;
  }
  // The poles have four numbers even when all weights are equal, so the flag is taken from the
  // source surface.
  bs->rational = surface->isRational() ? 1 : 0;
  return bs;
}

}  // namespace Vorn::ModlSurface
