// Support intervals of a curve on a face, laminar edges and the curvature
// continuity of an edge's faces.

#include "splinework/support_intervals.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_surface_lines.h"

namespace Vorn::ModlMath {

namespace support_detail {

// Whether the curve point at t lies on the face; false also when the kernel
// cannot tell.
bool OnFace(int curve, int face, double t, double tolerance, int* code) {
  VX_VECTOR_s p{};
  // The code is written only on failure, so callers start it at zero and an earlier error survives
  // later successes.
  if (const int c = VX_CURVE_eval(curve, t, 0, &p); c != 0) {
    *code = c;
    return false;
  }
  VX_range_o_s options = VX_range_o_m;
  int result = 0;
  VX_range_1_r_s range{};
  if (const int c = VX_TOPOL_range_vector(face, &p, &options, &result, &range); c != 0) {
    *code = c;
    return false;
  }
  return result == VX_range_result_found_c && range.distance <= tolerance;
}

}  // namespace support_detail

// Tests 33 evenly spaced points and refines each change between on and off. The result is a flat
// list of low, high pairs in rising order; a contact or gap that falls wholly between two samples
// goes unnoticed.
int VxCurveAskSupportIntervals(int curve, int face, int, const VX_UVBOX_s&, double tolerance,
                               std::vector<double>& intervals) {
  intervals.clear();
  VX_INTERVAL_s range{};
  if (int code = VX_CURVE_ask_interval(curve, &range); code != 0) return code;
  constexpr int kSamples = 33;
  int code = 0;
  std::vector<double> t(kSamples);
  std::vector<bool> on(kSamples);
  for (int i = 0; i < kSamples; ++i) {
    t[size_t(i)] = range.low + (range.high - range.low) * i / (kSamples - 1);
    on[size_t(i)] = support_detail::OnFace(curve, face, t[size_t(i)], tolerance, &code);
    if (code != 0) return intervals.clear(), code;
  }
  // The change between two samples, found by bisection.
  const auto edge = [&](double in, double out) {
    // Throughout, in lies on the face and out does not, whichever is larger, so one routine serves
    // both ends of a run. Returning in keeps the reported bound on the face.
    for (int k = 0; k < 40 && std::fabs(out - in) > 1e-12 * (1 + std::fabs(in)); ++k) {
      const double mid = 0.5 * (in + out);
      if (support_detail::OnFace(curve, face, mid, tolerance, &code))
        in = mid;
      else
        out = mid;
    }
    return in;
  };
  for (int i = 0; i < kSamples; ++i) {
    if (!on[size_t(i)]) continue;
    // With samples at 0, 1 .. 32 and only 5 to 8 on the face, the low bound is sought between 5
    // and 4 and the high one between 8 and 9. A run touching the curve's end takes that end as it
    // is.
    const double low = i == 0 ? t[0] : edge(t[size_t(i)], t[size_t(i - 1)]);
    int j = i;
    while (j + 1 < kSamples && on[size_t(j + 1)]) ++j;
    const double high = j + 1 == kSamples ? t[size_t(j)] : edge(t[size_t(j)], t[size_t(j + 1)]);
    intervals.push_back(low);
    intervals.push_back(high);
    i = j;
  }
  // A kernel error inside the bisection does not stop the loops, so it is caught here and the
  // partial list is dropped.
  if (code != 0) intervals.clear();
  return code;
}

// An edge without faces counts as laminar too. False can also mean a zero edge or a failed kernel
// call, not just two or more faces.
bool VxEdgeIsLaminar(int edge) {
  int n = 0;
  KernelArray<int> faces;
  return edge && VX_EDGE_ask_faces(edge, &n, faces.out()) == 0 && n <= 1;
}

// Compares the two faces' normal curvatures across the edge at points along it. An edge without
// exactly two faces, or any failed kernel call, answers false.
bool VxEdgeIsG2(int edge, int samples, double relativeTolerance) {
  int n = 0;
  KernelArray<int> faces;
  if (!edge || VX_EDGE_ask_faces(edge, &n, faces.out()) != 0 || n != 2) return false;
  int curve = 0, kind = 0;
  VX_VECTOR_s ends[2]{};
  VX_INTERVAL_s interval{};
  logical sense = true;
  if (VX_EDGE_ask_geometry(edge, true, &curve, &kind, ends, &interval, &sense) != 0 || !curve) return false;
  int surfaces[2] = {0, 0};
  for (int k = 0; k < 2; ++k)
    if (VX_FACE_ask_surf(faces.get()[k], &surfaces[k]) != 0 || !surfaces[k]) return false;
  samples = samples < 2 ? 2 : samples;
  for (int i = 0; i < samples; ++i) {
    // Samples sit in the middle of equal parts, which keeps them off the edge's ends: two samples
    // over 0 to 1 fall at 0.25 and 0.75.
    const double t = interval.low + (interval.high - interval.low) * (i + 0.5) / samples;
    VX_VECTOR_s p[2]{};
    if (VX_CURVE_eval(curve, t, 1, p) != 0) return false;
    double curvature[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
      VX_range_o_s options = VX_range_o_m;
      int result = 0;
      VX_range_1_r_s range{};
      // Each surface has its own parameters, so the edge point is projected onto both to learn
      // where to evaluate.
      if (VX_GEOM_range_vector(surfaces[k], &p[0], &options, &result, &range) != 0 ||
          result != VX_range_result_found_c)
        return false;
      VX_VECTOR_s normal{}, d1{}, d2{};
      double k1 = 0, k2 = 0;
      if (VX_SURF_eval_curvature(surfaces[k], VX_UV_s{range.end.parameters[0], range.end.parameters[1]}, &normal,
                                 &d1, &d2, &k1, &k2) != 0)
        return false;
      // The normal curvature across the edge: the principal curvatures by
      // Euler's formula in the direction across the edge's tangent.
      const double tx = p[1].x, ty = p[1].y, tz = p[1].z, tl = std::sqrt(tx * tx + ty * ty + tz * tz);
      if (tl <= 0) return false;
      const double c = (d1.x * tx + d1.y * ty + d1.z * tz) / tl;  // cos of the tangent to d1
      const double s2 = 1 - c * c;  // the direction across is at 90 degrees to the tangent
      // Along the axis of a cylinder of radius 2, with d1 running around it, c is 0 and the
      // curvature across is k1, of size 0.5; for an edge running around it, c * c is 1 and k2 = 0
      // remains.
      curvature[k] = k1 * s2 + k2 * c * c;
    }
    // The floor of 1 makes the tolerance absolute for small curvatures, so nearly flat faces are
    // not failed over noise; above 1 it is relative.
    const double scale = std::max({1.0, std::fabs(curvature[0]), std::fabs(curvature[1])});
    // Magnitudes are compared because the sign depends on which way each surface's normal points.
    if (std::fabs(std::fabs(curvature[0]) - std::fabs(curvature[1])) > relativeTolerance * scale) return false;
  }
  return true;
}

}  // namespace Vorn::ModlMath
