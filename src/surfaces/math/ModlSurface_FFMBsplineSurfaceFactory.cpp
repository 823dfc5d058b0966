// Math-library B-spline surfaces of B-surface records and kernel B-surfaces.

#include <algorithm>
#include <cmath>
#include <vector>

#include "curves/fit/wrapped_poles.h"
#include "numerics/scale.h"
#include "splinework/surface.h"
#include "surfaces/math/ModlSurface_SurfaceFactories.h"
#include "surfaces/math/surface_factory_internal.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlSurface {

namespace {

// The distinct knots expanded by their multiplicities.
std::vector<double> Expanded(int count, const double* knots, const int* multiplicities) {
  // Distinct knots 0, 1, 2 with multiplicities 4, 1, 4 come out as 0 0 0 0 1 2 2 2 2, the flat
  // layout that KnotVector is built from below. A multiplicity of zero or less adds nothing.
  std::vector<double> full;
  for (int i = 0; i < count; ++i)
    for (int m = 0; m < multiplicities[i]; ++m) full.push_back(knots[i]);
  return full;
}

// Builds a throwaway vector with continuity -1, because the real continuity is not known yet: it
// follows from the wrapped pole count, and that count needs this tolerance first.
double KnotTolerance(int degree, const std::vector<double>& knots) {
  return ModlMath::KnotVector(degree, knots, -1).getDefaultKnotTol();
}

}  // namespace

namespace factory_detail {

// Splits homogeneous poles into plain points and separate weights, both indexed [v][u] and both
// overwritten. Without the rational flag weights stays empty. Each pole's fourth entry must be
// nonzero, as the coordinates are divided by it.
void RecordNet(const BSURF_DATA& data, bool rational, ModlMath::ControlPolyhedron::Grid& points,
               std::vector<std::vector<double>>& weights) {
  const int nu = data.num_poles_u, nv = data.num_poles_v;
  points.assign(static_cast<size_t>(nv), std::vector<std::vector<double>>(static_cast<size_t>(nu)));
  weights.clear();
  if (rational) weights.assign(static_cast<size_t>(nv), std::vector<double>(static_cast<size_t>(nu)));
  for (int iv = 0; iv < nv; ++iv)
    for (int iu = 0; iu < nu; ++iu) {
      // All nv poles of one u index lie together, four doubles each: with nv = 4, the pole at iu =
      // 2, iv = 1 is number 9 and starts at double 36.
      const double* h = data.poles + 4 * (iu * nv + iv);
      // The division is made for non-rational nets too, since their common weight need not be 1:
      // (4, 2, 0, 2) gives the point (2, 1, 0).
      points[static_cast<size_t>(iv)][static_cast<size_t>(iu)] = {h[0] / h[3], h[1] / h[3], h[2] / h[3]};
      if (rational) weights[static_cast<size_t>(iv)][static_cast<size_t>(iu)] = h[3];
    }
}

}  // namespace factory_detail

// Direction 1 is u and 2 is v. A null record, another direction or a direction not flagged
// periodic gives 0, which callers turn into continuity -1 by subtracting one.
int FFMBsplineSurfaceFactory::GetNumOfDupCPForClosedBSurface(const BSURF_DATA* data, int direction,
                                                             double tolerance) const {
  if (!data || (direction != 1 && direction != 2)) return 0;
  const bool u = direction == 1;
  if (!(u ? data->periodic_u : data->periodic_v)) return 0;
  const int order = u ? data->order_u : data->order_v;
  // A flat knot array holds order plus poles entries, so order 4 with 7 poles means 11 knots.
  const int count = order + (u ? data->num_poles_u : data->num_poles_v);
  return ModlCurve::fit_detail::WrappedPoleCount(u ? data->knots_u : data->knots_v, count, order, true, tolerance);
}

// The same count for the kernel form. Its knots come as distinct values with multiplicities, so
// they are expanded first, and it stores the degree, so one is added to get the order.
int FFMBsplineSurfaceFactory::GetNumOfDupCPForClosedBSurface(const VX_BSURF_sf_s* form, int direction,
                                                             double tolerance) const {
  if (!form || (direction != 1 && direction != 2)) return 0;
  const bool u = direction == 1;
  if (!(u ? form->is_u_periodic : form->is_v_periodic)) return 0;
  const std::vector<double> full = u ? Expanded(form->n_u_knots, form->u_knot, form->u_knot_mult)
                                     : Expanded(form->n_v_knots, form->v_knot, form->v_knot_mult);
  const int order = (u ? form->u_degree : form->v_degree) + 1;
  return ModlCurve::fit_detail::WrappedPoleCount(full.data(), static_cast<int>(full.size()), order, true, tolerance);
}

// True when both end knots have multiplicity degree + 1 and the knots between them leave some
// continuity; continuity then receives the lowest one found. On false it is left at -1. Fewer than
// three distinct knots means no interior knot to judge by.
bool FFMBsplineSurfaceFactory::IsConversionToPeriodicNeeded(int degree, int knotCount, const int* multiplicities,
                                                            int* continuity) const {
  *continuity = -1;
  if (!multiplicities || knotCount < 3 || multiplicities[0] != degree + 1 ||
      multiplicities[knotCount - 1] != degree + 1)
    return false;
  // Each interior knot leaves degree minus multiplicity: degree 3 with multiplicities 4, 1, 2, 4
  // gives 2 and 1, so the result is 1. An interior multiplicity above the degree makes it negative
  // and is refused.
  int candidate = degree;
  for (int i = 1; i + 1 < knotCount; ++i) candidate = std::min(candidate, degree - multiplicities[i]);
  if (candidate == degree || candidate < 0) return false;
  *continuity = candidate;
  return true;
}

// Builds the surface from a record without scaling its coordinates. The caller owns the result; a
// null record gives null.
ModlMath::BSplineSurface* FFMBsplineSurfaceFactory::CreateAbsBsplineSurface(BSURF_DATA* data) const {
  if (!data) return nullptr;
  const int n = data->num_poles_u * data->num_poles_v;
  bool rational = false;
  // Weights count as rational only if one differs from the first by more than the tolerance. Equal
  // weights other than 1 stay non-rational, and RecordNet divides them out.
  for (int i = 1; i < n && !rational; ++i)
    rational = std::fabs(data->poles[4 * i + 3] - data->poles[3]) > EQ_ask_length_tolerance();
  auto knots = [&](int direction) {
    const bool u = direction == 1;
    const int degree = (u ? data->order_u : data->order_v) - 1;
    const double* k = u ? data->knots_u : data->knots_v;
    const std::vector<double> flat(k, k + degree + 1 + (u ? data->num_poles_u : data->num_poles_v));
    // Three wrapped poles give continuity 2, and none gives -1, the value for a direction that
    // does not wrap.
    const int seam = GetNumOfDupCPForClosedBSurface(data, direction, KnotTolerance(degree, flat));
    ModlMath::KnotVector kv(degree, flat, seam - 1);
    if (kv.hasCondition()) kv.selfCure();
    return kv;
  };
  ModlMath::ControlPolyhedron::Grid points;
  std::vector<std::vector<double>> weights;
  factory_detail::RecordNet(*data, rational, points, weights);
  return new ModlMath::BSplineSurface(knots(1), knots(2), ModlMath::ControlPolyhedron(points, weights));
}

// Unlike the record variant, this one scales the coordinates by pxsfac[1]. Tag 0 or a failed query
// gives null; otherwise the caller owns the result.
ModlMath::BSplineSurface* FFMBsplineSurfaceFactory::CreateAbsBsplineSurface(int surface) const {
  if (surface == 0) return nullptr;
  VX_BSURF_sf_s form{};
  if (VX_BSURF_ask(surface, &form) != 0) return nullptr;
  const KernelArray<double> vertices(form.vertex), u_knots(form.u_knot), v_knots(form.v_knot);
  const KernelArray<int> u_mult(form.u_knot_mult), v_mult(form.v_knot_mult);
  auto knots = [&](int direction) {
    const bool u = direction == 1;
    const int degree = u ? form.u_degree : form.v_degree;
    std::vector<double> full = u ? Expanded(form.n_u_knots, form.u_knot, form.u_knot_mult)
                                 : Expanded(form.n_v_knots, form.v_knot, form.v_knot_mult);
    int continuity = GetNumOfDupCPForClosedBSurface(&form, direction, KnotTolerance(degree, full)) - 1;
    int converted = -1;
    // Reached when the form is flagged periodic but no wrapped poles were counted, as can happen
    // with clamped end knots. The knots are then converted with the continuity found from their
    // interior multiplicities.
    if ((u ? form.is_u_periodic : form.is_v_periodic) && continuity == -1 &&
        IsConversionToPeriodicNeeded(degree, u ? form.n_u_knots : form.n_v_knots,
                                     u ? form.u_knot_mult : form.v_knot_mult, &converted)) {
      const ModlMath::KnotVector clamped(degree, full, -1);
      // The list full is passed along and then used for the final vector, so this call has to come
      // before kv is built.
      continuity = clamped.convertToPeriodic(converted, full);
    }
    ModlMath::KnotVector kv(degree, full, continuity);
    if (kv.hasCondition()) kv.selfCure();
    return kv;
  };
  const ModlMath::KnotVector ku = knots(1), kv = knots(2);
  // A rational form keeps the weight as the last entry of each vertex: dimension 4 means three
  // coordinates and a weight.
  const int dim = form.vertex_dim, coordinates = form.is_rational ? dim - 1 : dim;
  const int nu = form.n_u_vertices, nv = form.n_v_vertices;
  ModlMath::ControlPolyhedron::Grid points(static_cast<size_t>(nv), std::vector<std::vector<double>>(static_cast<size_t>(nu)));
  std::vector<std::vector<double>> weights;
  if (form.is_rational) weights.assign(static_cast<size_t>(nv), std::vector<double>(static_cast<size_t>(nu)));
  for (int iu = 0; iu < nu; ++iu)
    for (int iv = 0; iv < nv; ++iv) {
      const double* x = form.vertex + static_cast<size_t>(iu * nv + iv) * static_cast<size_t>(dim);
      const double w = form.is_rational ? x[dim - 1] : 1.0;
      std::vector<double>& p = points[static_cast<size_t>(iv)][static_cast<size_t>(iu)];
      // Only the coordinates are scaled and divided by the weight; the weight itself is a pure
      // ratio and is stored as it is.
      for (int c = 0; c < coordinates; ++c) p.push_back(x[c] * pxsfac[1] / w);
      if (form.is_rational) weights[static_cast<size_t>(iv)][static_cast<size_t>(iu)] = w;
    }
  return new ModlMath::BSplineSurface(ku, kv, ModlMath::ControlPolyhedron(points, weights));
}

}  // namespace Vorn::ModlSurface
