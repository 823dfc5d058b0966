// The trimmed-surface refit's fitting steps: parameter samples, the
// automatic refit with its patch counts, the boundary complexity, the
// deviation measure and the manual and automatic refits of sampled data.
#include "surfaces/math/ModlSurface_TrimmedSurfaceRefit.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "curves/fit/tq_curve_factory.h"
#include "docutil/bsurface.h"
#include "docutil/check_points.h"
#include "docutil/px.h"
#include "document/es.h"
#include "featureapp/refit_surface.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "ledger/ki.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bsurface_ops.h"
#include "reckon/curve.h"
#include "shapes/ffu_records.h"
#include "shapes/gordon_surface.h"
#include "splinework/curve.h"
#include "splinework/surface.h"
#include "surfaces/math/ModlSurface_SurfaceFactories.h"
#include "surfaces/math/ModlSurface_TrimmedBoundaryLoop.h"
#include "surfaces/math/ModlSurface_VXFaceApproximator.h"
#include "surfaces/math/surface_math_internal.h"
#include "surfaces/math/trimmed_refit_internal.h"
#include "vxengine/vx.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlSurface {

using namespace trimmed_refit;

namespace {

// Fits B-spline surfaces to sampled data of a trimmed face and decides how many patches they need.
// The iterative refit takes starting counts from fits of the boundary curves, then samples, fits,
// measures and adjusts the counts until the adjuster reports done or a step fails. Both deviation
// measures evaluate the fit, map its parameters through m_mapper and range the point to the face's
// surface or to a boundary curve. The refits of ready sampled points make a single fitting call
// instead. Fitting records borrow their arrays, whose owners must outlive the call.
constexpr int kLargestPatchCount = 200;
constexpr int kFoundToken = VX_range_result_found_c;

}  // namespace

// --- fitting steps --------------------------------------------------------

void TrimmedSurfaceRefit::SampleParameterValues(int order, int patches, std::vector<double>& values) const {
  // Asks for two samples per pole, with order + patches - 1 poles, and at least three steps per
  // patch. Order 4 gives max(8, 4) = 8 samples for one patch and max(26, 31) = 31 for ten.
  const int n = std::max(2 * (order + patches - 1), 3 * patches + 1);
  values.clear();
  for (int i = 0; i < n; ++i) values.push_back(i == n - 1 ? 1.0 : static_cast<double>(i) / (n - 1));
}

// Applies the same two minimums to given knots. Cubic knots 0,0,0,0,1,1,1,1 have 4 poles and 1
// span; 3 + 1 is below 8, so per becomes (8 + 1 - 2) / 1 = 7, meant for 7 + 1 samples. The added
// spans - 2 rounds the division up.
void TrimmedSurfaceRefit::SampleParameterValues(const ModlMath::KnotVector& knots, std::vector<double>& values) const {
  const int ncp = knots.getSize() - (knots.getDegree() + 1);
  const int spans = knots.getDistinctSize() - 1;
  const int per = spans > 0 && 3 * spans + 1 < 2 * ncp ? (2 * ncp + spans - 2) / spans : 3;
  knots.getKnotSamples(per - 1, values);
}

// Refits until AdjustPatchCounts reports done. A failed sampling, fit or measure gives null and
// leaves maxError unwritten; otherwise the caller takes over the returned record.
BSURF_DATA* TrimmedSurfaceRefit::RefitAuto(int uDegree, int vDegree, double tolerance, double* maxError) {
  REFIT_INFO record{};
  record.fit_kind = 1;
  record.order_u = uDegree + 1;
  record.order_v = vDegree + 1;
  record.patches_u = record.patches_v = 1;
  REFIT_CORE_data_t control{};
  control.mode = 1;
  control.tolerance = tolerance;
  double weights[2] = {1, 0};
  int estimates[2] = {1, 1}, state = 1, done = 0;
  int orders[2] = {record.order_u, record.order_v}, patches[2] = {1, 1};
  // The boundary fits choose which direction grows first: estimates {2, 5} give weights {0, 1} and
  // a start of 1 by 5 patches. Equal estimates let u lead, as does a failed estimate, which starts
  // at 1 by 1.
  if (EstimateBoundaryComplexity(orders, patches, tolerance, estimates)) {
    if (estimates[0] < estimates[1]) {
      weights[0] = 0;
      weights[1] = 1;
      record.patches_u = 1;
      record.patches_v = estimates[1];
    } else {
      record.patches_u = estimates[0];
      record.patches_v = 1;
    }
  }
  BSurfRecord best;
  double best_error = 0, previous_error = 0;
  bool first = true, state_changed = false;
  BSURF_DATA* result = nullptr;
  Points points;
  while (true) {
    std::vector<double> s, t;
    SampleParameterValues(record.order_u, record.patches_u, s);
    SampleParameterValues(record.order_v, record.patches_v, t);
    record.samples_u = static_cast<int>(s.size());
    record.samples_v = static_cast<int>(t.size());
    // Ownership is given up first because the sampler may replace the pointer. What it leaves is
    // taken back before ok is tested, so a failure does not leak it.
    DATA_POINT_INFO* sampled = points.release();
    const bool ok = SampleSurfaceGridData(s, t, &sampled);
    points.reset(sampled);
    if (!ok) break;
    record.points = points.get();
    BSURF_DATA* fitted = nullptr;
    if (REFITSRF_refit_surface(&record, &fitted) != 0) {
      ev4350(fitted);
      break;
    }
    BSurfRecord surface(fitted);
    double error = 0, average = 0, where[2] = {0, 0};
    if (ComputeError(surface.get(), &error, &average, where) != 0) break;
    // The relative gain over the last fit: 0.10 falling to 0.097 is 0.03. The first fit, and the
    // first one after a change of state, count as a full gain so that they cannot look like a
    // stall; a zero previous error does too, which avoids dividing by it.
    const double improvement =
        first || state_changed || !(previous_error > 0) ? 1.0 : (previous_error - error) / previous_error;
    const int before = state;
    AdjustPatchCounts(&record, error, improvement, weights, &state, estimates, &control, &done);
    state_changed = state != before;
    if (!done) {
      // State -1 means the counts are shrinking, so this fit and its error are kept while a
      // smaller one is tried.
      if (state == -1) {
        best.reset(surface.release());
        best_error = error;
      }
    } else {
      // Ending in state -1 means the smaller fit missed the tolerance, so the kept one is
      // returned. Other states return the current surface, which can still exceed the tolerance if
      // the patch ceiling stopped the search.
      if (state == -1) {
        result = best.release();
        *maxError = best_error;
      } else {
        result = surface.release();
        *maxError = error;
      }
      break;
    }
    previous_error = error;
    first = false;
  }
  record.points = nullptr;
  return result;
}

// A state machine: state 1 grows the leading direction, 2 the other one, 3 both together, and -1
// shrinks both after the ceiling was reached. The new counts go back through record; the caller
// must keep state and estimates between calls.
void AdjustPatchCounts(REFIT_INFO* record, double maxError, double improvement, const double weights[2], int* state,
                       int estimates[2], const REFIT_CORE_data_t* control, int* done) {
  int counts[2] = {record->patches_u, record->patches_v};
  const double tolerance = control->tolerance;
  const int k = weights[1] > weights[0] ? 1 : 0, j = 1 - k;
  // The ceiling takes effect once both counts reach 200. States 1 and 2 then stop, while state 3
  // turns to -1 and tries 199 by 199, whatever the error was.
  if (counts[0] < kLargestPatchCount || counts[1] < kLargestPatchCount) {
    if (maxError > tolerance) {
      bool settled = false;
      // A count at the ceiling or a gain under 5 percent moves on to the next state. From 1 to 2
      // the code falls through, so state 2 acts in this same call. From 2 to 3 both counts restart
      // one above their estimates, and settled keeps state 3 from adding another patch.
      if ((*state == 1 || *state == 2) &&
          (counts[0] == kLargestPatchCount || counts[1] == kLargestPatchCount || improvement < 0.05)) {
        ++*state;
        if (*state == 3) {
          counts[0] = std::min(estimates[0] + 1, kLargestPatchCount);
          counts[1] = std::min(estimates[1] + 1, kLargestPatchCount);
          settled = true;
        }
      }
      if (!settled) {
        if (*state == -1) {
          // The last reduction went one step too far, so the counts return to those of the surface
          // the caller kept.
          ++counts[0];
          ++counts[1];
          *done = 1;
        } else if (*state == 1) {
          ++counts[k];
          counts[j] = 1;
          estimates[k] = counts[k];
        } else if (*state == 2) {
          // On entry the count jumps from 1 to its estimate, say 4, and later calls step to 5 and
          // 6. An estimate of 1 equals the count and is raised to 2 at once.
          if (estimates[j] == counts[j]) ++estimates[j];
          counts[j] = estimates[j];
        } else if (*state == 3) {
          counts[0] = std::min(counts[0] + 1, kLargestPatchCount);
          counts[1] = std::min(counts[1] + 1, kLargestPatchCount);
        }
      }
    } else if (*state == -1) {
      if (counts[0] <= 1 || counts[1] <= 1) {
        // Never fewer than one patch: this surface, within the tolerance, is the result.
        *state = 3;
        *done = 1;
      } else {
        --counts[0];
        --counts[1];
      }
    } else {
      *done = 1;
    }
  } else if (*state == 1 || *state == 2) {
    *done = 1;
  } else {
    --counts[0];
    --counts[1];
    *state = -1;
  }
  record->patches_u = counts[0];
  record->patches_v = counts[1];
}

bool TrimmedSurfaceRefit::EstimateBoundaryComplexity(int* const orders, int* const patches, double tolerance,
                                                     int* const estimates) {
  for (int d = 0; d < 2; ++d) {
    const int slots[2] = {d == 0 ? 0 : 1, d == 0 ? 2 : 3};
    // p carries over between the two slots, so the more demanding curve decides: if slot 0 needs 4
    // patches, slot 2 starts at 4 and may raise it to 6. A slot without samples leaves p as it is.
    int p = patches[d];
    for (int slot : slots) {
      while (true) {
        std::vector<double> values;
        SampleParameterValues(orders[d], p, values);
        DATA_POINT_INFO* sampled = nullptr;
        if (!SampleBoundaryCurveData(slot, values, &sampled)) break;
        const Points points(sampled);
        REFIT_INFO record{};
        record.points = points.get();
        record.order_u = orders[d];
        record.patches_u = p;
        record.samples_u = static_cast<int>(values.size());
        BCURVE_DATA* fitted = nullptr;
        if (REFITSRF_refit_curve(&record, &fitted) != 0) {
          ev0952(fitted);
          return false;
        }
        const BCurveRecord curve(fitted);
        double error = 0, average = 0, where[2] = {0, 0};
        if (ComputeError(curve.get(), slot, &error, &average, where) != 0) return false;
        if (error > tolerance && p != kLargestPatchCount) {
          ++p;
          continue;
        }
        break;
      }
    }
    estimates[d] = p;
  }
  return true;
}

// Returns 0 with distance and found filled, -1 for a point to skip and 1 to end the measure; the
// outputs are untouched in the last two cases. On a boundary curve found[0] is the curve
// parameter, on the surface found is the uv pair.
int TrimmedSurfaceRefit::RangePoint(const double point[3], int slot, double running, double fu, double fv,
                                    double* distance, double* found) const {
  // The slot test must come before the array access, because interior grid points arrive with slot
  // -1.
  const bool on_curve = m_algorithmVersion > 75 && slot >= 0 && m_boundaryCurves[slot] != 0;
  const int target = static_cast<int>(on_curve ? m_boundaryCurves[slot] : m_surface);
  VX_range_o_s options = VX_range_o_m;
  options.guess_1 = VX_range_guess_given_c;
  options.guess_param_1 = on_curve ? VX_UV_s{running, 0} : VX_UV_s{fu, fv};
  const VX_VECTOR_s p{point[0] * pxsfac[0], point[1] * pxsfac[0], point[2] * pxsfac[0]};
  int result = 0;
  VX_range_1_r_s range{};
  try {
    if (VX_TOPOL_range_vector(target, &p, &options, &result, &range) != 0 || result != kFoundToken) return -1;
  } catch (Error::Exception& e) {  // a kernel error skips the point; any other ends the measure
    const bool kernel = KI_is_kernvex_error(e.askCode());
    Error::end_here(e, kRefitSource, __LINE__, math_detail::kEndAllKernelReported);
    return kernel ? -1 : 1;
  }
  *distance = range.distance * pxsfac[1];
  found[0] = range.end.parameters[0];
  found[1] = range.end.parameters[1];
  return 0;
}

int TrimmedSurfaceRefit::ComputeError(BSURF_DATA* surface, double* maxError, double* averageError,
                                      double* const where) {
  int mode = 0, sizes[2] = {2, 2};
  s4010init(&mode, sizes, nullptr);
  // Two samples a side keep the divisions by nu - 1 and nv - 1 defined.
  const int nu = std::max(sizes[0], 2), nv = std::max(sizes[1], 2);
  *maxError = *averageError = 0;
  where[0] = where[1] = 0;
  // The domain runs from knot order - 1 to knot num_poles. With order 4, 5 poles and knots
  // 0,0,0,0,0.5,1,1,1,1 these are indices 3 and 5, values 0 and 1.
  const double u0 = surface->knots_u[surface->order_u - 1], u1 = surface->knots_u[surface->num_poles_u];
  const double v0 = surface->knots_v[surface->order_v - 1], v1 = surface->knots_v[surface->num_poles_v];
  double sum = 0;
  int count = 0;
  for (int i = 0; i < nu; ++i) {
    const double u = i == nu - 1 ? u1 : u0 + i * (u1 - u0) / (nu - 1);
    for (int j = 0; j < nv; ++j) {
      const double v = j == nv - 1 ? v1 : v0 + j * (v1 - v0) / (nv - 1);
      // Corners fall to slots 0 and 2, because j is tested first.
      const int slot = j == 0 ? 0 : j == nv - 1 ? 2 : i == 0 ? 1 : i == nu - 1 ? 3 : -1;
      const double running = slot == 0 || slot == 2 ? u : v;
      double point[3];
      int status = 0;
      VXFaceApproximator::EvaluateBSurfacePosition(surface, u, v, point, &status);
      if (status != 0) return status;
      double fu = 0, fv = 0;
      (this->*m_mapper)(u, v, &fu, &fv, &status);
      if (status != 0) return status;
      double d = 0, found[2] = {0, 0};
      const int ranged = RangePoint(point, slot, running, fu, fv, &d, found);
      if (ranged > 0) {
        if (count > 0) *averageError = sum / count;
        return ranged;
      }
      if (ranged < 0) continue;
      sum += d;
      ++count;
      if (d > *maxError) {
        *maxError = d;
        if (m_algorithmVersion > 75 && slot >= 0 && m_boundaryCurves[slot]) {
          // A curve hit yields one parameter. The boundary supplies the other, and the mapper
          // turns the pair into face parameters, so where has the same meaning on both branches.
          const double s = slot == 0 || slot == 2 ? found[0] : u, t = slot == 0 || slot == 2 ? v : found[0];
          (this->*m_mapper)(s, t, &where[0], &where[1], &status);
          if (status != 0) return status;
        } else {
          where[0] = found[0];
          where[1] = found[1];
        }
      }
    }
  }
  if (count > 0) *averageError = sum / count;
  return 0;
}

int TrimmedSurfaceRefit::ComputeError(BCURVE_DATA* curve, int slot, double* maxError, double* averageError,
                                      double* const where) {
  if (slot < 0 || slot > 3) return 1;
  int mode = 0, sizes[2] = {2, 2};
  s4010init(&mode, sizes, nullptr);
  const int n = std::max(slot == 0 || slot == 2 ? sizes[0] : sizes[1], 2);
  *maxError = *averageError = 0;
  where[0] = where[1] = 0;
  // From here on record has to reach ev0951, so the loop stores a failure in result and breaks
  // instead of returning.
  OZ_CURVE_struct_s* record = ev09p1(curve);
  if (!record) return 1;
  const double a = curve->knots[curve->order - 1], b = curve->knots[curve->num_poles];
  double sum = 0;
  int count = 0, result = 0;
  for (int i = 0; i < n && result == 0; ++i) {
    const double x = i == n - 1 ? b : a + i * (b - a) / (n - 1);
    double point[3];
    if (evcrve(record, 0, x, point) != 0) {
      result = 1;
      break;
    }
    // The slot fixes one parameter at 0 or 1: on slot 3, x = 0.25 becomes the pair (1, 0.25).
    const double s = slot == 1 ? 0.0 : slot == 3 ? 1.0 : x;
    const double t = slot == 0 ? 0.0 : slot == 2 ? 1.0 : x;
    double fu = 0, fv = 0;
    int status = 0;
    (this->*m_mapper)(s, t, &fu, &fv, &status);
    if (status != 0) {
      result = status;
      break;
    }
    double d = 0, found[2] = {0, 0};
    const int ranged = RangePoint(point, slot, x, fu, fv, &d, found);
    if (ranged > 0) {
      result = ranged;
      break;
    }
    if (ranged < 0) continue;
    sum += d;
    ++count;
    if (d > *maxError) {
      *maxError = d;
      if (m_algorithmVersion > 75 && m_boundaryCurves[slot]) {
        const double ss = slot == 1 || slot == 3 ? s : found[0], tt = slot == 1 || slot == 3 ? found[0] : t;
        (this->*m_mapper)(ss, tt, &where[0], &where[1], &status);
        if (status != 0) {
          result = status;
          break;
        }
      } else {
        where[0] = found[0];
        where[1] = found[1];
      }
    }
  }
  ev0951(record);
  if (count > 0) *averageError = sum / count;
  return result;
}

BSURF_DATA* TrimmedSurfaceRefit::RefitBSurface(int* const sampleCounts, DATA_POINT_INFO* points,
                                               const ModlMath::KnotVector& u, const ModlMath::KnotVector& v) {
  const BSurfRecord base(CreateBaseSurface(u, v));
  std::vector<double> ku = u.getKnots(), kv = v.getKnots();
  REFIT_INFO record{};
  record.fit_kind = 1;
  record.base = base.get();
  record.points = points;
  record.samples_u = sampleCounts[0];
  record.samples_v = sampleCounts[1];
  record.order_u = u.getDegree() + 1;
  record.order_v = v.getDegree() + 1;
  // With clamped ends this is the number of interior knots plus one: ten cubic knots give 10 - 6 -
  // 1 = 3 patches. A repeated interior knot counts each time.
  record.patches_u = u.getSize() - 2 * u.getDegree() - 1;
  record.patches_v = v.getSize() - 2 * v.getDegree() - 1;
  record.knots_u = ku.data();
  record.knots_v = kv.data();
  for (int& f : record.flags) f = base ? 1 : 0;
  BSURF_DATA* out = nullptr;
  if (REFITSRF_refit_surface(&record, &out) != 0) {
    ev4350(out);
    return nullptr;
  }
  return out;
}

// Passes the base's own orders, knots and patch counts to the wrap call, with a callback that
// evaluates the base. Sample counts stay zero here, unlike in RefitBSurface.
BSURF_DATA* TrimmedSurfaceRefit::RefitManual(DATA_POINT_INFO* points, BSURF_DATA* base) const {
  if (!base) return nullptr;
  std::vector<double> ku(base->knots_u, base->knots_u + base->num_poles_u + base->order_u);
  std::vector<double> kv(base->knots_v, base->knots_v + base->num_poles_v + base->order_v);
  REFIT_INFO record{};
  record.fit_kind = 1;
  record.wrap = 1;
  record.base = base;
  record.evaluator = VXFaceApproximator::EvaluateBSurfacePosition;
  record.points = points;
  record.order_u = base->order_u;
  record.order_v = base->order_v;
  record.patches_u = base->num_poles_u - base->order_u + 1;
  record.patches_v = base->num_poles_v - base->order_v + 1;
  record.knots_u = ku.data();
  record.knots_v = kv.data();
  for (int& f : record.flags) f = 1;
  BSURF_DATA* out = nullptr;
  if (REFITSRF_wrap_to_points(&record, &out) != 0) {
    ev4350(out);
    return nullptr;
  }
  return out;
}

// Leaves the whole search to one REFITSRF_auto call. maxError is also zero after a failure, so the
// null return is what tells a failure from an exact fit.
BSURF_DATA* TrimmedSurfaceRefit::RefitAuto(DATA_POINT_INFO* points, BSURF_DATA* base, int uDegree, int vDegree,
                                           double tolerance, double* maxError) const {
  *maxError = 0;
  if (!points || !base) return nullptr;
  tag_t face = pxlook(static_cast<int>(m_face));
  REFIT_CORE_data_t core{};
  core.points = points;
  core.mode = 1;
  core.degree_u = uDegree;
  core.degree_v = vDegree;
  core.tolerance = tolerance;
  core.n_targets = 1;
  core.targets = &face;
  const int pair[2] = {1, 1};
  BSURF_DATA* out = nullptr;
  if (REFITSRF_auto(1, base, &core, pair, &out) != 0) {
    ev4350(out);
    return nullptr;
  }
  *maxError = core.achieved_error;
  return out;
}

}  // namespace Vorn::ModlSurface
