// A curve on a surface offset along the surface: each point of the result
// lies at arc length d from the curve, perpendicular to it in the surface,
// reached by integrating the arc length of a chain of short rays projected
// onto the surface; the points are fitted as a B-curve.

#include <algorithm>
#include <cmath>
#include <vector>

#include "curves/offset/offcrv.h"
#include "docutil/curve_entity.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/odeint.h"
#include "numerics/plane.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/bridge_surface.h"
#include "reckon/crvfit.h"
#include "reckon/curve.h"
#include "reckon/curve_sampling.h"
#include "reckon/entity.h"
#include "reckon/surface.h"
#include "toolbox/toolbox.h"
#include "visual/temp_display.h"

namespace math = Vorn::Math;

namespace {

// The surface march: the foot, normal and direction of the current curve
// point, the ray being followed and the last offset point.
struct OFFCRV_in_surface_march_s {
  SURF* surface = nullptr;
  double side = 1.0;
  double uv[2] = {0, 0};
  bool uv_valid = false;
  double foot[3] = {0, 0, 0};
  double normal[3] = {0, 0, 0};
  double direction[3] = {0, 0, 0};
  double base[3] = {0, 0, 0};       // start of the ray followed
  double base_dir[3] = {0, 0, 0};   // its unit direction
  double base_lambda = 0.0;         // the distance travelled where it starts
  double at[3] = {0, 0, 0};         // projected point of the last evaluation
  double at_dir[3] = {0, 0, 0};     // tangent-plane direction there
  double point[3] = {0, 0, 0};      // the offset point
  double point_normal[3] = {0, 0, 0};
  int status = 0;                   // 0 ok, 1 no foot, 2 evaluation, projection or integration failed
};

struct OFFCRV_in_surface_data_s {
  double x1 = 0.0, x2 = 0.0, first_step = 0.0, smallest_step = 1e-10, accuracy = 0.0, tolerance = 0.0,
         distance = 0.0;
  Vorn::CurveRecord curve;
  SURF* surface = nullptr;
  OFFCRV_in_surface_march_s march;
  double range[2] = {0, 0};
  std::vector<double> samples;  // parameter, x, y, z
  std::vector<double> sample_uv;
  ~OFFCRV_in_surface_data_s() {
    if (surface) evsrff(surface);
  }
};

// T projected along N onto the tangent plane at F (F subtracted).
bool OFFCRV_in_surface_tangent_project(const double f[3], const double n[3], const double t[3], double out[3]) {
  double tip[3], on[3];
  math::sum(f, t, tip);
  int answer = 0;
  h635(tip, n, f, n, &answer, on);
  if (answer != 2 && answer != 3) return false;
  math::difference(on, f, out);
  return true;
}

bool NormalAt(const SURF* surface, const double uv[2], double n[3]) {
  EVM_surf_eval_data_s e{};
  if (evsrfe(surface, uv[0], uv[1], 1, &e) != 0) return false;
  double length = 0.0;
  return VEC3_unitize(e.normal, EQ_ask_length_tolerance(), &length, n) == 0;
}

// The (u, v) guess at t: interpolated between the samples around it.
void OFFCRV_in_surface_uv_guess(const OFFCRV_in_surface_data_s& d, double t, double uv[2]) {
  const size_t n = d.sample_uv.size() / 2;
  for (size_t i = 0; i + 1 < n; ++i) {
    const double t0 = d.samples[4 * i], t1 = d.samples[4 * (i + 1)];
    if (t1 < t) continue;
    const double w = t1 > t0 ? (t - t0) / (t1 - t0) : 0.0;
    for (int k = 0; k < 2; ++k) uv[k] = (1 - w) * d.sample_uv[2 * i + k] + w * d.sample_uv[2 * (i + 1) + k];
    return;
  }
  uv[0] = d.sample_uv[2 * (n - 1)];
  uv[1] = d.sample_uv[2 * (n - 1) + 1];
}

// The foot, normal and offset direction of a curve point.
void OFFCRV_in_surface_foot(OFFCRV_in_surface_data_s& d, const double p[3], const double t_vec[3], double t) {
  OFFCRV_in_surface_march_s& m = d.march;
  if (!m.uv_valid) {
    OFFCRV_in_surface_uv_guess(d, t, m.uv);
    m.uv_valid = true;
  }
  int status = -1;
  if (em0158(d.surface, p, m.uv, m.foot, nullptr, nullptr, &status) != 0 || status != 1) {
    m.status = 1;
    return;
  }
  if (!NormalAt(d.surface, m.uv, m.normal)) {
    m.status = 2;
    return;
  }
  double projected[3], length = 0.0;
  if (!OFFCRV_in_surface_tangent_project(m.foot, m.normal, t_vec, projected) ||
      VEC3_unitize(projected, EQ_ask_length_tolerance(), &length, projected) != 0) {
    m.status = 1;
    return;
  }
  double dir[3];
  math::cross(projected, m.normal, dir);
  if (VEC3_unitize(dir, EQ_ask_length_tolerance(), &length, m.direction) != 0) {
    m.status = 1;
    return;
  }
  math::scale(m.direction, m.side, m.direction);
}

// The point reached after travelling lambda along the ray, on the surface,
// and the tangent-plane direction there.
bool MarchTo(OFFCRV_in_surface_march_s& m, double lambda) {
  double ray[3];
  math::add_scaled(m.base, lambda - m.base_lambda, m.base_dir, ray);
  if (em72c(m.surface, ray, m.uv, m.at) != 0) return false;
  double n[3];
  if (!NormalAt(m.surface, m.uv, n)) return false;
  math::copy(n, m.point_normal);
  return OFFCRV_in_surface_tangent_project(m.at, n, m.base_dir, m.at_dir);
}

// d lambda / d s = 1 / |dQ / d lambda| along the chain of projected rays.
int OFFCRV_in_surface_arc_rate(int mode, double, const double* y, double* dydx, void* user) {
  auto& m = *static_cast<OFFCRV_in_surface_march_s*>(user);
  if (mode == -1) {
    math::copy(m.foot, m.base);
    math::copy(m.direction, m.base_dir);
    m.base_lambda = 0.0;
  }
  // |dQ/d lambda| of the projected ray itself: the tangent-plane projection
  // of the ray's direction alone leaves out how the surface bends away, which
  // shortens long steps.
  const double delta = 1e-6 * std::max(1.0, std::fabs(y[0]));
  double ahead[3], behind[3];
  if (!MarchTo(m, y[0] + delta)) {
    m.status = 2;
    return 2;
  }
  math::copy(m.at, ahead);
  if (!MarchTo(m, y[0] - delta)) {
    m.status = 2;
    return 2;
  }
  math::copy(m.at, behind);
  if (!MarchTo(m, y[0])) {
    m.status = 2;
    return 2;
  }
  double chord[3];
  math::difference(ahead, behind, chord);
  const double rate = math::length(chord) / (2.0 * delta);
  if (!(rate > 1e-12)) {
    m.status = 2;
    return 2;
  }
  dydx[0] = 1.0 / rate;
  if (mode == -2) {
    // The point reached starts the next ray.
    math::copy(m.at, m.base);
    double length = 0.0;
    VEC3_unitize(m.at_dir, 1e-12, &length, m.base_dir);
    m.base_lambda = y[0];
  }
  return 0;
}

// The offset point at curve parameter t.
int OFFCRV_in_surface_offset_point(OFFCRV_in_surface_data_s& d, double t, double out[3]) {
  double pd[6];
  if (evcrve(d.curve.get(), 1, t, pd) != 0) return 2;
  d.march.status = 0;
  OFFCRV_in_surface_foot(d, pd, pd + 3, t);
  if (d.march.status) return d.march.status;
  double y[1] = {0.0};
  if (NR_odeint(y, 1, d.x1, d.x2, d.accuracy, d.first_step, d.smallest_step, nullptr, nullptr,
                OFFCRV_in_surface_arc_rate, &d.march) != 0)
    return 2;
  double rate[1];
  if (OFFCRV_in_surface_arc_rate(0, d.x2, y, rate, &d.march) != 0) return 2;
  math::copy(d.march.at, out);
  return 0;
}

// The fitter's point generator.
int OFFCRV_in_surface_points(void* record, const double range[2], int n, int mode, double* points, double* tangents,
                             int* status) {
  auto& d = *static_cast<OFFCRV_in_surface_data_s*>(record);
  *status = 0;
  for (int i = 0; i < n; ++i) {
    const double t = n > 1 ? range[0] + i * (range[1] - range[0]) / (n - 1) : range[0];
    if (ABORT_ask_flag_status()) {
      ABORT_clear_abort();
      return *status = 3;
    }
    d.march.uv_valid = false;
    if (const int s = OFFCRV_in_surface_offset_point(d, t, points + 3 * i)) return *status = s;
    const bool wanted = mode == 2 || (mode == 1 && (i == 0 || i == n - 1));
    if (wanted && tangents) {
      double pd[6];
      if (evcrve(d.curve.get(), 1, t, pd) != 0) return *status = 2;
      const double h = 1e-6 / std::max(math::length(pd + 3), 1e-12);
      double ts[3] = {t - h, t, t + h};
      int at = 1;
      if (ts[0] < range[0]) {
        ts[0] = t, ts[1] = t + 0.5 * h, ts[2] = t + h;
        at = 0;
      } else if (ts[2] > range[1]) {
        ts[0] = t - h, ts[1] = t - 0.5 * h, ts[2] = t;
        at = 2;
      }
      double q[3][3];
      for (int k = 0; k < 3; ++k) {
        d.march.uv_valid = false;
        if (const int s = OFFCRV_in_surface_offset_point(d, ts[k], q[k])) return *status = s;
      }
      double derivative[3];
      h550(q[0], q[1], q[2], ts, at, derivative);
      OFFCRV_in_surface_tangent_project(points + 3 * i, d.march.point_normal, derivative, tangents + 3 * i);
    }
    DSS_TEMP_display_markers(-1, 3, 0, 3, 1, points + 3 * i);
  }
  return 0;
}

// The record, the samples of the curve and their (u, v): 0, 3 when a sample
// does not project, 4 without curve or surface.
int OFFCRV_in_surface_setup(OFFCRV_in_surface_data_s& d, tag_t curve, tag_t surface, int side, double distance,
                            double tolerance) {
  d.curve = Vorn::CurveRecord(evcrvu(curve));
  if (!d.curve || evcrvp(d.curve.get(), d.range) != 0) return 4;
  Vorn::PoolArray<double> samples;
  int count = 0;
  if (em0152(d.curve.get(), d.range, samples.out(), &count) != 0 || count < 1) return 4;
  d.samples.assign(samples.get(), samples.get() + 4 * count);
  d.surface = evsrfu(surface);
  if (!d.surface) return 4;
  d.x1 = 0.0;
  d.x2 = distance;
  d.first_step = distance * 0.02;
  d.accuracy = tolerance * 0.1;
  d.tolerance = tolerance;
  d.distance = distance;
  d.march.surface = d.surface;
  d.march.side = side;
  d.sample_uv.assign(2 * count, 0.0);
  double uv[2];
  if (em76b(d.surface, &d.samples[1], uv) != 0) return 3;
  for (int i = 0; i < count; ++i) {
    double guess[2] = {uv[0], uv[1]};
    if (i == 1) guess[0] = d.sample_uv[0], guess[1] = d.sample_uv[1];
    if (i > 1)
      for (int k = 0; k < 2; ++k) guess[k] = 1.5 * d.sample_uv[2 * (i - 1) + k] - 0.5 * d.sample_uv[2 * (i - 2) + k];
    int status = -1;
    double foot[3];
    if (em0158(d.surface, &d.samples[4 * i + 1], guess, foot, nullptr, nullptr, &status) != 0 || status != 1)
      return 3;
    d.sample_uv[2 * i] = guess[0];
    d.sample_uv[2 * i + 1] = guess[1];
  }
  return 0;
}

}  // namespace

extern "C" void OFFCRV_in_surface(tag_t* curve, tag_t* surface, int* side, double* distance, double* tolerance,
                                  tag_t* result, int* status) {
  *result = 0;
  OFFCRV_in_surface_data_s data;
  *status = OFFCRV_in_surface_setup(data, *curve, *surface, *side, *distance, *tolerance);
  if (*status) return;
  const double tolerances[2] = {*tolerance, 0.0};
  Vorn::BCurveData fitted;
  int fit = 0;
  crvfit(&data, OFFCRV_in_surface_points, data.range, 0, tolerances, 1, 500, fitted.out(), &fit);
  if (fit != 0 || !fitted) {
    *status = fit ? fit : 2;
    return;
  }
  *result = k0990c(fitted.get());
  *status = *result ? 0 : 2;
}
