// Frames, angular analysis and the point maps between the tangent plane and
// a cylinder or cone.

#include <cmath>
#include <vector>

#include "curves/wrap/wrap_internal.h"
#include "curves/wrap/wrap_curves.h"
#include "numerics/layouts.h"
#include "numerics/mtx3.h"
#include "numerics/vec3.h"
#include "foundry/memory.h"
#include "reckon/curve.h"
#include "reckon/curve_sampling.h"
#include "reckon/evc_evaluate.h"

namespace Vorn::WrapMaps {
namespace M = Vorn::Math;

namespace {

constexpr double kTwoPi = 2.0 * M_PI;
constexpr double kExact = 1e-10;
// Compared with squared distances, so it stands for the same 1e-10 as kExact.
constexpr double kOnAxis = 1e-20;
constexpr int kSamples = 30;

// Components of a point (relative to the origin) or a vector along the axes.
void ToFrame(const WRAP_frame_t& f, const double* p, bool point, double* out) {
  double d[3];
  if (point) {
    M::difference(p, f.origin, d);
  } else {
    M::copy(p, d);
  }
  M::Orientation::of(f.axes).apply(d, out);
}

// Inverse of ToFrame: the axes are orthonormal, so the transpose undoes the rotation. The origin
// is added for points only, since a vector has no position.
void FromFrame(const WRAP_frame_t& f, const double* c, bool point, double* out) {
  double r[3];
  M::Orientation::of(f.axes).apply_transpose(c, r);
  if (point) M::sum(r, f.origin, r);
  M::copy(r, out);
}

// (a, b) turned by angle about the frame's Z axis, from X towards Y.
void Turn(double angle, double* c) {
  const double a = c[0] * std::cos(angle) - c[1] * std::sin(angle);
  const double b = c[0] * std::sin(angle) + c[1] * std::cos(angle);
  c[0] = a;
  c[1] = b;
}

// A vector of length 1e-10 or less becomes zero instead of being scaled up from noise;
// WRAP_fit_mapped reads a zero tangent as unknown.
void Unitize(double* v) {
  const double len = M::length(v);
  if (len > kExact) {
    M::scale(v, 1.0 / len, v);
  } else {
    v[0] = v[1] = v[2] = 0.0;
  }
}

int Evaluate(const WRAP_work_data_t* work, double t, double* p, double* d) {
  if (!work->current_curve) return 1;
  return EVC_evaluate(work->current_curve, t, p, d) == 0 ? 0 : 1;
}

// Tells the curve's start from its end by the current window, so the window has to be set before
// the maps are called. The midpoint counts as the second half.
bool SecondHalf(const WRAP_work_data_t* work, double t) {
  return t >= work->window_start + (work->window_end - work->window_start) / 2.0;
}

// Angle of a sample in the frame; on the axis the derivative's, negated for
// the second half of the samples.
double SampleAngle(const WRAP_frame_t& f, const double* p, const double* d, bool second_half) {
  double c[3];
  ToFrame(f, p, true, c);
  // On the axis the position has no angle. At the start the derivative points the way the curve
  // leaves; at the end it points onward through the axis, so it is negated to give the side the
  // curve came from.
  if (c[0] * c[0] + c[1] * c[1] > kOnAxis) return std::atan2(c[1], c[0]);
  double v[3];
  ToFrame(f, d, false, v);
  if (second_half) {
    v[0] = -v[0];
    v[1] = -v[1];
  }
  return std::atan2(v[1], v[0]);
}

// The unwrap angle of a surface point with coordinates c and derivative
// coordinates dv, brought next to the reference angle.
double UnwrapAngle(const WRAP_work_data_t* work, const double* c, const double* dv, double t) {
  double theta;
  if (c[0] * c[0] + c[1] * c[1] <= kOnAxis) {
    const double s = SecondHalf(work, t) ? -1.0 : 1.0;
    theta = std::atan2(s * dv[1], s * dv[0]);
  } else {
    theta = std::atan2(c[1], c[0]);
  }
  const double tau = work->angle_tolerance * M_PI / 180.0;
  const double ref = work->reference_angle;
  // Away from the seam at half a turn from the reference, one turn is added or taken off to land
  // within π of it: with a reference of 2, the angle -3 becomes 3.283.
  if (std::fabs(theta - (ref + M_PI)) > tau && std::fabs(theta - (ref - M_PI)) > tau) {
    if (theta > ref + M_PI) {
      theta -= kTwoPi;
    } else if (theta < ref - M_PI) {
      theta += kTwoPi;
    }
  } else {
    // Within the tolerance of the seam the raw angle may come out on either side, so the half of
    // the window and the sense decide. With a reference of 0 and a rising angle, the start gets -π
    // and the end gets π.
    const double mid = (work->window_start + work->window_end) / 2.0;
    theta = t >= mid ? ref + work->sense * M_PI : ref - work->sense * M_PI;
  }
  return theta;
}

}  // namespace

// Takes the first face present as the reference surface, requires the others to match it, then
// checks the tangent plane and builds both frames. It normalizes plane_normal in place, and the
// point maps depend on the frames and the development_factor set here.
int SetFrames(WRAP_work_data_t* work) {
  if (work->face_refs) WRAP_read_face_surfaces(work);
  Unitize(work->plane_normal);
  const WRAP_surface_t* first = nullptr;
  double apex[3] = {0, 0, 0};
  for (int i = 0; i < work->face_count; ++i) {
    const WRAP_surface_t& s = work->faces[i];
    if (s.missing) continue;
    double axis[3];
    M::copy(s.axis_direction, axis);
    Unitize(axis);
    if (!first) {
      if (s.surface_class != WRAP_CYLINDER && s.surface_class != WRAP_CONE) return WRAP_ERR_not_cone_or_cylinder;
      // A degenerate surface (no radius, a flat or closed-up cone) has no development.
      if (!(s.radius > 0.0) ||
          (s.surface_class == WRAP_CONE && !(s.half_angle > 0.0 && s.half_angle < M_PI / 2)))
        return WRAP_ERR_not_cone_or_cylinder;
      first = &s;
      work->surface_class = s.surface_class;
      M::copy(s.axis_point, work->axis_point);
      M::copy(axis, work->axis_direction);
      work->radius = s.radius;
      work->half_angle = s.half_angle;
      // The apex lies along the axis where the radius has shrunk to zero: radius 3 and a half
      // angle whose tangent is 0.5 put it 6 from the axis point.
      if (s.surface_class == WRAP_CONE) M::add_scaled(s.axis_point, s.radius / std::tan(s.half_angle), axis, apex);
      continue;
    }
    if (s.surface_class != work->surface_class || M::distance2(axis, work->axis_direction) > kOnAxis)
      return WRAP_ERR_not_one_surface;
    if (s.surface_class == WRAP_CYLINDER) {
      double d[3];
      M::difference(work->axis_point, s.axis_point, d);
      // The axis points lie on one line along the axis.
      if (s.radius != work->radius || std::fabs(std::fabs(M::dot(work->axis_direction, d)) - M::length(d)) > kExact)
        return WRAP_ERR_not_one_surface;
    } else {
      // The same cone can be given by different axis points and radii, so the apexes are compared
      // instead.
      double other[3];
      M::add_scaled(s.axis_point, s.radius / std::tan(s.half_angle), axis, other);
      if (s.half_angle != work->half_angle || M::distance2(other, apex) > kOnAxis) return WRAP_ERR_not_one_surface;
    }
  }
  if (!first) return WRAP_ERR_wrap_face_missing;

  const double* N = work->plane_normal;
  const double* A = work->axis_direction;
  double n[3], x[3], y[3];
  if (work->surface_class == WRAP_CYLINDER) {
    double d[3];
    M::difference(work->axis_point, work->plane_point, d);
    const double s = M::dot(d, N);
    // The plane touches the cylinder when its normal is square to the axis and the axis lies one
    // radius away. The vector n then points from the axis to the plane, whichever way the given
    // normal faced.
    if (std::fabs(M::dot(N, A)) > kExact || std::fabs(std::fabs(s) - work->radius) > kExact)
      return WRAP_ERR_plane_not_tangent;
    M::scale(N, s >= 0 ? -1.0 : 1.0, n);
    work->development_factor = 0.0;
    M::copy(work->axis_point, work->surface_frame.origin);
    // Both frames share this Y axis: the angle grows towards it on the cylinder, and the arc
    // length grows along it in the plane.
    M::cross(A, n, y);
    MTX3_init(n, y, work->surface_frame.axes);
    M::add_scaled(work->axis_point, work->radius, n, work->plane_frame.origin);
    M::scale(A, -1.0, x);
    MTX3_init(x, y, work->plane_frame.axes);
    return 0;
  }
  const double beta = std::acos(std::fmax(-1.0, std::fmin(1.0, M::dot(N, A))));
  const double off = beta > M_PI / 2 ? beta - M_PI / 2 : M_PI / 2 - beta;
  double d[3];
  M::difference(apex, work->plane_point, d);
  if (std::fabs(off - work->half_angle) > kExact || std::fabs(M::dot(d, N)) > kExact)
    return WRAP_ERR_plane_not_tangent;
  // Ratio of the angle in the plane to the angle round the cone: at a half angle of 30 degrees it
  // is 0.5, so a full turn opens out to a half circle.
  work->development_factor = std::sin(work->half_angle);
  M::scale(N, M::dot(A, N) > 0 ? 1.0 : -1.0, n);
  double c[3];
  M::cross(A, n, c);
  Unitize(c);
  M::copy(apex, work->plane_frame.origin);
  M::cross(c, n, x);
  MTX3_init(x, c, work->plane_frame.axes);
  M::copy(apex, work->surface_frame.origin);
  M::cross(c, A, x);
  MTX3_init(x, c, work->surface_frame.axes);
  return 0;
}

// The sampling parameters of the angular analysis: 30 even ones, or those
// of the evaluator's chord, angle and arc-length sampling (the even ones when
// it fails).
std::vector<double> AnalysisParameters(const WRAP_work_data_t* work, double t0, double t1, bool uniform) {
  std::vector<double> ts;
  if (!uniform && work->current_curve) {
    // The sampling runs over the curve's limits; the window's part is taken.
    int n = 0;
    double* params = nullptr;
    if (em0152_with_chord_angle_arclen_opt(work->current_curve, -1, -1, -1, nullptr, &n, &params) == 0) {
      for (int i = 0; i < n; ++i)
        if (params[i] > t0 && params[i] < t1) ts.push_back(params[i]);
      SM_free(params);
      ts.insert(ts.begin(), t0);
      ts.push_back(t1);
      return ts;
    }
  }
  const double step = (t1 - t0) / (kSamples - 1);
  for (int i = 0; i < kSamples; ++i) ts.push_back(i == kSamples - 1 ? t1 : t0 + i * step);
  return ts;
}

// Follows the curve's angle round the frame's Z axis and leaves the reference angle, the full-turn
// flag and the sense in work. These are set even when the winding code is returned, but not when
// an evaluation fails. The unwinding assumes that neighbouring samples are less than half a turn
// apart.
int AngleRange(WRAP_work_data_t* work, const WRAP_frame_t* frame, double t0, double t1, double w0, double w1,
               int uniform, int max_splits, double* splits, int* split_count) {
  if (split_count) *split_count = 0;
  const std::vector<double> ts = AnalysisParameters(work, t0, t1, uniform != 0);
  const int count = static_cast<int>(ts.size());
  double first = 0, prev = 0, lo = 0, hi = 0, run_lo = 0, run_hi = 0;
  for (int i = 0; i < count; ++i) {
    const double t = ts[i];
    double p[3], d[3];
    if (Evaluate(work, t, p, d)) return 1;
    double a = SampleAngle(*frame, p, d, 2 * i >= count);
    if (i == 0) {
      first = prev = lo = hi = run_lo = run_hi = a;
      continue;
    }
    while (a - prev > M_PI) a -= kTwoPi;
    while (prev - a > M_PI) a += kTwoPi;
    lo = std::fmin(lo, a);
    hi = std::fmax(hi, a);
    run_lo = std::fmin(run_lo, a);
    run_hi = std::fmax(run_hi, a);
    // The current run no longer fits in one turn, so the cut goes to the sample before and a new
    // run starts there. Thirty even samples turning steadily through 5π are cut at indices 11 and
    // 22. Cuts beyond max_splits are dropped.
    if (run_hi - run_lo > kTwoPi + kExact) {
      if (split_count && splits && *split_count < max_splits) splits[(*split_count)++] = ts[i - 1];
      run_lo = std::fmin(prev, a);
      run_hi = std::fmax(prev, a);
    }
    prev = a;
  }
  // The middle of the range is moved by whole turns into the window: with a window from -2π to 0,
  // a range from 0 to π gives -3π/2.
  double ref = (lo + hi) / 2.0;
  while (ref > w1 + kExact) ref -= kTwoPi;
  while (ref < w0 - kExact) ref += kTwoPi;
  work->reference_angle = ref;
  work->full_turn = std::fabs((hi - lo) - (w1 - w0)) <= kExact;
  // A rising angle gives 1; a falling one, or one that ends where it began, gives -1.
  work->sense = first >= prev - kExact ? -1 : 1;
  return hi - lo > kTwoPi + kExact ? WRAP_ERR_winds_more_than_once : 0;
}

void CutLineWindow(const WRAP_work_data_t* work, int unwrap, double window[2]) {
  const double k = work->cut_line_angle;
  // The window is the turn that ends at the cut line. For a wrap with algorithm_version below 1 it
  // is measured in the developed plane, so a cut line at 2π and a factor of 0.5 give 0 to π.
  if (unwrap || work->algorithm_version >= 1) {
    window[0] = k - kTwoPi;
    window[1] = k;
  } else {
    window[0] = (k - kTwoPi) * work->development_factor;
    window[1] = k * work->development_factor;
  }
}

// Carries a plane point back to the line of contact, crosses from the plane frame to the surface
// frame there, and turns it round the axis. On a cylinder the Y offset is arc length: radius 10
// and Y 15.708 give a quarter turn. Height above the plane is dropped.
int MapWrap(const WRAP_work_data_t* work, double t, double point[3], double tangent[3]) {
  double p[3], d[3];
  if (Evaluate(work, t, p, d)) return 1;
  double c[3], dv[3];
  ToFrame(work->plane_frame, p, true, c);
  ToFrame(work->plane_frame, d, false, dv);
  dv[2] = 0.0;
  double theta, phi = 0.0, q[3] = {0, 0, 0};
  if (work->surface_class == WRAP_CYLINDER) {
    theta = c[1] / work->radius;
    q[0] = c[0];
  } else {
    if (c[0] * c[0] + c[1] * c[1] <= kOnAxis) {
      const double s = SecondHalf(work, t) ? -1.0 : 1.0;
      phi = std::atan2(s * dv[1], s * dv[0]);
    } else {
      phi = std::atan2(c[1], c[0]);
    }
    if (phi - work->reference_angle > M_PI) {
      phi -= kTwoPi;
    } else if (work->reference_angle - phi > M_PI) {
      phi += kTwoPi;
    }
    q[0] = std::sqrt(c[0] * c[0] + c[1] * c[1]);
    // The distance from the apex is kept and the plane angle is widened: 45 degrees at a factor of
    // 0.5 becomes 90 round the cone. The derivative is turned back by phi so that it starts from
    // the same line as the point.
    theta = phi / work->development_factor;
    Turn(-phi, dv);
  }
  double w[3];
  FromFrame(work->plane_frame, q, true, w);
  ToFrame(work->surface_frame, w, true, c);
  Turn(theta, c);
  FromFrame(work->surface_frame, c, true, point);
  if (tangent) {
    FromFrame(work->plane_frame, dv, false, w);
    ToFrame(work->surface_frame, w, false, c);
    Turn(theta, c);
    FromFrame(work->surface_frame, c, false, tangent);
    Unitize(tangent);
  }
  return 0;
}

int MapUnwrap(const WRAP_work_data_t* work, double t, double point[3], double tangent[3]) {
  const double t0 = work->window_start, t1 = work->window_end;
  // The parameter is brought into the window by one window length at most, so it must not lie
  // farther outside than that.
  if (t > t1) {
    t -= t1 - t0;
  } else if (t < t0) {
    t += t1 - t0;
  }
  double p[3], d[3];
  if (Evaluate(work, t, p, d)) return 1;
  double c[3], dv[3];
  ToFrame(work->surface_frame, p, true, c);
  ToFrame(work->surface_frame, d, false, dv);
  if (c[0] * c[0] + c[1] * c[1] <= kOnAxis) {
    // Only an end of the curve may lie on the axis.
    double e[3], ed[3];
    if (Evaluate(work, SecondHalf(work, t) ? t1 : t0, e, ed)) return 1;
    if (M::distance2(e, p) > kOnAxis) return WRAP_ERR_crosses_axis;
  }
  const double theta = UnwrapAngle(work, c, dv, t);
  // The wrap in reverse: the point is turned back to the line of contact, passed to the plane
  // frame, then spread out by its angle, as arc length on a cylinder and as a sector angle on a
  // cone.
  double q[3] = {std::sqrt(c[0] * c[0] + c[1] * c[1]), 0.0, c[2]};
  double w[3];
  FromFrame(work->surface_frame, q, true, w);
  ToFrame(work->plane_frame, w, true, q);
  q[2] = 0.0;
  double turn;
  if (work->surface_class == WRAP_CYLINDER) {
    q[1] += theta * work->radius;
    turn = 0.0;
  } else {
    turn = theta * work->development_factor;
    Turn(turn, q);
  }
  FromFrame(work->plane_frame, q, true, point);
  if (tangent) {
    Turn(-theta, dv);
    FromFrame(work->surface_frame, dv, false, w);
    ToFrame(work->plane_frame, w, false, dv);
    dv[2] = 0.0;
    Turn(turn, dv);
    FromFrame(work->plane_frame, dv, false, tangent);
    Unitize(tangent);
  }
  return 0;
}

// Moves the window of a closed curve that makes a full turn, so that it begins or ends where the
// curve meets the cut line. Other curves keep t0 to t1. AngleRange must have run before, since
// full_turn, sense and reference_angle are read.
int AlignCutLine(WRAP_work_data_t* work, double t0, double t1, int periodic) {
  work->window_start = t0;
  work->window_end = t1;
  const double kappa = work->cut_line_angle;
  auto angle_at = [&](double t, double* out) {
    double p[3], d[3], c[3], dv[3];
    if (Evaluate(work, t, p, d)) return false;
    ToFrame(work->surface_frame, p, true, c);
    ToFrame(work->surface_frame, d, false, dv);
    *out = UnwrapAngle(work, c, dv, t);
    return true;
  };
  double g, f;
  if (!angle_at(t0, &g) || !angle_at(t1, &f)) return 1;
  if (!periodic || !work->full_turn || std::fabs(work->reference_angle - (kappa - M_PI)) <= kExact) return 0;
  // The cut line is shifted by a turn if needed to fall within the curve's angles: a cut line at 0
  // and a range from -5π/2 to -π/2 give -2π.
  double k = kappa;
  const double lo = std::fmin(g, f), hi = std::fmax(g, f);
  if (k < lo) {
    k += kTwoPi;
  } else if (k > hi) {
    k -= kTwoPi;
  }
  const double tau = work->angle_tolerance * M_PI / 180.0;
  double a = t0, b = t1, fa = g, m = (t0 + t1) / 2.0;
  for (int i = 0; i < 500; ++i) {
    m = (a + b) / 2.0;
    double fm;
    if (!angle_at(m, &fm)) return 1;
    if (std::fabs(fm - k) <= tau) break;
    if ((fa - k) * (fm - k) <= 0) {
      b = m;
    } else {
      a = m;
      fa = fm;
    }
  }
  const double span = t1 - t0;
  // The span stays the same: with 0 to 1 and the crossing at 0.3, the window becomes 0.3 to 1.3 or
  // -0.7 to 0.3. Window and reference are changed only after the search, because angle_at depends
  // on both.
  if (std::fabs(kappa - M_PI - g) >= std::fabs(kappa - M_PI - f)) {
    work->window_start = m;
    work->window_end = m + span;
  } else {
    work->window_start = m - span;
    work->window_end = m;
  }
  work->reference_angle = kappa - M_PI;
  return 0;
}

void PlacePiece(const WRAP_work_data_t* work, const double prev_end[3], const double prev_direction[3],
                      const double start_tangent[3], int count, double* points) {
  if (count <= 0) return;
  double shift[3];
  M::difference(prev_end, points, shift);
  // The first point lands on the previous end and stays there as the centre of the turn, which is
  // why the rotation loop starts at 1.
  for (int i = 0; i < count; ++i) M::sum(points + 3 * i, shift, points + 3 * i);
  const double tol = 0.1 * work->angle_tolerance;
  const double c = std::fmax(-1.0, std::fmin(1.0, M::dot(start_tangent, prev_direction)));
  const double angle = std::fabs(c - 1.0) > tol ? std::acos(c) : 0.0;
  if (angle <= tol || count < 2) return;
  const double* joint = points;
  auto rotated = [&](double a, int i, double* out) {
    double m[9], d[3];
    MTX3_rot_about_axis(a, M::Orientation::of(work->plane_frame.axes).z(), m);
    M::difference(points + 3 * i, joint, d);
    h100(d, m, out);
    M::sum(out, joint, out);
  };
  // The turn whose sense brings the start tangent onto the previous
  // direction (a turn the wrong way would double the kink).
  double m[9], turned[3];
  MTX3_rot_about_axis(angle, M::Orientation::of(work->plane_frame.axes).z(), m);
  h100(start_tangent, m, turned);
  const double ahead = M::dot(turned, prev_direction);
  MTX3_rot_about_axis(-angle, M::Orientation::of(work->plane_frame.axes).z(), m);
  h100(start_tangent, m, turned);
  const double use = M::dot(turned, prev_direction) > ahead ? -angle : angle;
  for (int i = 1; i < count; ++i) rotated(use, i, points + 3 * i);
}

}  // namespace Vorn::WrapMaps

extern "C" {

int WRAP__set_frames(WRAP_work_data_t* work) {
  return Vorn::WrapMaps::SetFrames(work);
}

int WRAP__angle_range(WRAP_work_data_t* work, const WRAP_frame_t* frame, double t0, double t1, double w0,
                      double w1, int uniform, int max_splits, double* splits, int* split_count) {
  return Vorn::WrapMaps::AngleRange(work, frame, t0, t1, w0, w1, uniform, max_splits, splits, split_count);
}

void WRAP_cut_line_window(const WRAP_work_data_t* work, int unwrap, double window[2]) {
  Vorn::WrapMaps::CutLineWindow(work, unwrap, window);
}

int WRAP_map_wrap(const WRAP_work_data_t* work, double t, double point[3], double tangent[3]) {
  return Vorn::WrapMaps::MapWrap(work, t, point, tangent);
}

int WRAP_map_unwrap(const WRAP_work_data_t* work, double t, double point[3], double tangent[3]) {
  return Vorn::WrapMaps::MapUnwrap(work, t, point, tangent);
}

// On success, callers must take the limits for the fit from window_start and window_end, as these
// may differ from t0 and t1.
int WRAP_align_cut_line(WRAP_work_data_t* work, double t0, double t1, int periodic) {
  return Vorn::WrapMaps::AlignCutLine(work, t0, t1, periodic);
}

void WRAP_place_piece(const WRAP_work_data_t* work, const double prev_end[3], const double prev_direction[3],
                      const double start_tangent[3], int count, double* points) {
  Vorn::WrapMaps::PlacePiece(work, prev_end, prev_direction, start_tangent, count, points);
}

}  // extern "C"
