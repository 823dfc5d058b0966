// Chords, splits at points, boxes of curves in a frame, the working extent
// of a set of curves and the side test of a projected curve against its
// input curve along the projection vector.

#include <algorithm>
#include <cmath>
#include <vector>

#include "curves/projected/cproj_curve_tools.h"
#include "curves/projected/cproj_internal.h"
#include "docutil/crv_length.h"
#include "docutil/shortest_path_curves.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "foundry/error_kit.h"
#include "foundry/memory.h"
#include "numerics/layouts.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/curve_part.h"
#include "reckon/entity.h"
#include "reckon/evc_evaluate.h"

using Vorn::Math::Point3;
using Vorn::Math::Vector3;

namespace {

// Outputs hold this value until something has been measured, so a caller can tell "not measured"
// from a real length. It also seeds the running minimum and maximum when boxes are merged.
constexpr double kCprojUnset = 1e19;
constexpr double kCprojDegrees = Vorn::Math::kDegreesPerRadian;

// Box of a curve record along three unit axes: for each axis the least and
// greatest coordinate, found from samples and refined around the extreme
// samples by golden-section search.
constexpr int kCprojBoxSamples = 128;
// Each step shrinks the bracket by a factor of about 0.618, so 60 steps leave roughly 3e-13 of its
// starting width.
constexpr int kCprojRefineSteps = 60;

double CprojCoordinate(const OZ_CURVE_struct_s* curve, double t, const double axis[3]) {
  double p[3], d[3];
  EVC_evaluate(curve, t, p, d);
  return Vorn::Math::dot(p, axis);
}

// The extreme of the coordinate (sign +1 the least, -1 the greatest) near
// parameter t, within one sample step on either side.
double CprojRefine(const OZ_CURVE_struct_s* curve, const double axis[3], double sign, double lo, double hi) {
  // This ratio satisfies g * g = 1 - g, so after the bracket shrinks one of the two inner points
  // falls where the new bracket needs one. Only one new evaluation per step is then required.
  const double g = 0.5 * (std::sqrt(5.0) - 1.0);
  double a = lo, b = hi;
  double c = b - g * (b - a), d = a + g * (b - a);
  // Multiplying by `sign` turns the search for a greatest coordinate into a search for a least
  // one. A greatest value of 7 is found as -7 and turned back on return.
  double fc = sign * CprojCoordinate(curve, c, axis), fd = sign * CprojCoordinate(curve, d, axis);
  for (int i = 0; i < kCprojRefineSteps; ++i) {
    // The smaller value at `c` means the minimum is kept between `a` and `d`. The point and its
    // value must be shifted together, or `fc` and `fd` would no longer belong to `c` and `d`.
    if (fc < fd) {
      b = d;
      d = c;
      fd = fc;
      c = b - g * (b - a);
      fc = sign * CprojCoordinate(curve, c, axis);
    } else {
      a = c;
      c = d;
      fc = fd;
      d = a + g * (b - a);
      fd = sign * CprojCoordinate(curve, d, axis);
    }
  }
  return sign * std::min(fc, fd);
}

// Handles the three axes independently: 129 samples find the rough extremes, then a search around
// each one refines it. The results are coordinates measured from the coordinate origin, not from
// the origin of a frame.
void CprojRecordBox(const OZ_CURVE_struct_s* curve, const Vorn::Math::Orientation& axes, double low[3], double high[3]) {
  double limits[2] = {0.0, 1.0};
  evcrvp(curve, limits);
  const double step = (limits[1] - limits[0]) / kCprojBoxSamples;
  for (int k = 0; k < 3; ++k) {
    const double* axis = axes.row(k);
    int lo_at = 0, hi_at = 0;
    double lo = CprojCoordinate(curve, limits[0], axis), hi = lo;
    for (int i = 1; i <= kCprojBoxSamples; ++i) {
      // The last sample takes the upper limit itself, so rounding in `i * step` can't place it
      // short of or beyond the end of the curve.
      const double v = CprojCoordinate(curve, i == kCprojBoxSamples ? limits[1] : limits[0] + i * step, axis);
      if (v < lo) lo = v, lo_at = i;
      if (v > hi) hi = v, hi_at = i;
    }
    // Gives the interval one sample step to either side, clipped to the curve. With limits 0 and 1
    // the step is 0.0078125, so sample 10 gives 0.0703125 to 0.0859375, while sample 0 gives 0 to
    // 0.0078125.
    auto bracket = [&](int at, double* a, double* b) {
      *a = limits[0] + std::max(0, at - 1) * step;
      *b = std::min(limits[1], limits[0] + (at + 1) * step);
    };
    double a, b;
    bracket(lo_at, &a, &b);
    // The search evaluates only inside its bracket and merely approaches the ends. Comparing with
    // the sampled value keeps an extreme that lies exactly at a curve end, as on a straight line.
    low[k] = std::min(lo, CprojRefine(curve, axis, 1.0, a, b));
    bracket(hi_at, &a, &b);
    high[k] = std::max(hi, CprojRefine(curve, axis, -1.0, a, b));
  }
}

// Row k holds frame axis k, so `apply` turns a part vector into coordinates along the frame axes
// and `apply_transpose` turns them back.
Vorn::Math::Orientation CprojFrameAxes(const CPROJ_frame_s& frame) {
  Vorn::Math::Orientation axes;
  for (int k = 0; k < 3; ++k) Vorn::Math::copy(Vorn::Math::xyz(frame.axis[k]), axes.row(k));
  return axes;
}

const CPROJ_frame_s kCprojPartFrame{{0.0, 0.0, 0.0}, {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}}};

}  // namespace

// The line is centred on `point` and is 2 * extent long, provided `unit` has length 1. From the
// origin along X with extent 50 it runs from -50 to 50. The result is 0 if no line was made;
// otherwise the caller has to dispose of the line.
tag_t CPROJ_make_line_along(const Point3& point, const Vector3& unit, double extent) {
  tag_t line = 0;
  VORN_REPORT_AND_CONTINUE({
    const Point3 a = point - extent * unit, b = point + extent * unit;
    const double ends[6] = {a.x, a.y, a.z, b.x, b.y, b.z};
    return ES_create_line_in_part(CONTEXT_ask_work_part(), ends, &line);
  });
  return line;
}

// Measures the straight distance between the two curve points, not the length along the curve. A
// null curve returns 0 but leaves `chord` at 1e19, so a zero code alone doesn't prove that a
// length was measured.
int CPROJ_ask_chord_length(tag_t curve, double a, double b, double* chord) {
  if (chord) *chord = kCprojUnset;
  if (!curve) return 0;
  const Vorn::CurveRecord record(EVC_initialize(curve));
  if (!record) return CPROJ_ERR_curve_not_loaded;
  double pa[3], pb[3], d[3];
  EVC_evaluate(record.get(), a, pa, d);
  EVC_evaluate(record.get(), b, pb, d);
  if (chord) *chord = Vorn::Math::distance(pa, pb);
  return 0;
}

// Creates new curves between the usable split points and doesn't delete the input curve. A zero
// code with no pieces means there was nothing to split. The caller takes over the `SM_alloc`
// array.
int CPROJ_split_curve_at_points(tag_t curve, int point_count, const Point3* points, int* piece_count,
                                tag_t** pieces) {
  if (piece_count) *piece_count = 0;
  if (pieces) *pieces = nullptr;
  if (!curve) return 0;
  const Vorn::CurveRecord record(EVC_initialize(curve));
  if (!record) return CPROJ_ERR_curve_not_loaded;
  double limits[2] = {0.0, 1.0};
  EVC_ask_curve_limits(record.get(), limits);
  const double t0 = limits[0], t1 = limits[1], tol = srfc1[0];
  std::vector<double> parms;
  for (int i = 0; i < point_count && points; ++i) {
    double t = 0.0, closest[3];
    if (EVC_ask_closest_point(record.get(), Vorn::Math::xyz(points[i]), 1, &t, closest) != 0) continue;
    // Points off the curve by more than the tolerance are ignored, as are those that land on
    // either end, where a cut would produce an empty piece.
    if (t > t0 && t < t1 && Vorn::Math::distance(Vorn::Math::xyz(points[i]), closest) <= tol) parms.push_back(t);
  }
  // On raw pointers: vector iterator algorithms would export their code.
  std::sort(parms.data(), parms.data() + parms.size());
  // Sorting must come first because `unique` removes only neighbouring equals. Nearly equal
  // parameters survive this and are handled by the chord test below.
  parms.resize(static_cast<size_t>(std::unique(parms.data(), parms.data() + parms.size()) - parms.data()));
  if (parms.empty()) return 0;
  // Each kept parameter is farther than the tolerance from the one kept
  // before it; the last piece always ends at t1 (a last split point too
  // near t1 is dropped for it).
  std::vector<double> kept{t0};
  // Take a straight curve with parameter equal to length, from 0 to 10, and tolerance 0.01. Splits
  // at 3, 3.005 and 9.995 keep 0, 3 and 9.995; the last is then dropped for 10, leaving pieces 0
  // to 3 and 3 to 10.
  for (double t : parms) {
    double chord = kCprojUnset;
    if (CPROJ_ask_chord_length(curve, kept.back(), t, &chord) == 0 && chord > tol) kept.push_back(t);
  }
  double last = kCprojUnset;
  // The size check protects the start parameter, which must stay even when the whole curve is
  // short.
  if (kept.size() > 1 && (CPROJ_ask_chord_length(curve, kept.back(), t1, &last) != 0 || !(last > tol)))
    kept.pop_back();
  kept.push_back(t1);
  // Two boundaries would only reproduce the whole curve, so no copy is made.
  if (kept.size() < 3) return 0;
  std::vector<tag_t> made;
  for (size_t i = 0; i + 1 < kept.size(); ++i) {
    VORN_REPORT_AND_CONTINUE({
      const Vorn::CurveRecord piece(kpart_cv(record.get(), kept[i], kept[i + 1]));
      if (!piece) return 0;
      tag_t tag = 0;
      int error = 0;
      kcrvev(piece.get(), &tag, &error);
      if (tag) {
        RM_set_sleep_state(tag, false);
        made.push_back(tag);
      }
      return 0;
    });
  }
  if (piece_count) *piece_count = static_cast<int>(made.size());
  if (pieces && !made.empty()) {
    *pieces = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * made.size()));
    for (size_t i = 0; i < made.size(); ++i) (*pieces)[i] = made[i];
  }
  return 0;
}

// `minimum` is a corner in part coordinates, `diagonal` is measured along the frame axes, and
// `rotation` takes frame directions to part directions. The diagonal must therefore be rotated
// before it is added to the corner, unless the frame is aligned with the part.
int CPROJ_ask_curve_box_in_frame(tag_t curve, const CPROJ_frame_s& frame, Point3* minimum, double rotation[9],
                                 Vector3* diagonal) {
  if (minimum) *minimum = Point3{};
  if (diagonal) *diagonal = Vector3{};
  if (rotation) std::fill(rotation, rotation + 9, 0.0);
  return Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    const Vorn::CurveRecord record(EVC_initialize(curve));
    if (!record) return CPROJ_ERR_curve_not_loaded;
    const Vorn::Math::Orientation axes = CprojFrameAxes(frame);
    double low[3], high[3];
    CprojRecordBox(record.get(), axes, low, high);
    // Corners along the frame axes, relative to its origin.
    double origin[3];
    // The box was measured from the part origin, so the frame origin is expressed along the same
    // axes and subtracted before the corner is turned back and added to `frame.origin`.
    axes.apply(Vorn::Math::xyz(frame.origin), origin);
    double local[3];
    for (int k = 0; k < 3; ++k) local[k] = low[k] - origin[k];
    if (minimum) {
      double world[3];
      axes.apply_transpose(local, world);
      *minimum = frame.origin + Vector3{world[0], world[1], world[2]};
    }
    if (diagonal) *diagonal = Vector3{high[0] - low[0], high[1] - low[1], high[2] - low[2]};
    if (rotation) axes.transposed().store(rotation);
    return 0;
  });
}

// The part frame has identity axes, so the diagonal can be added to the low corner without
// rotation. Both outputs are written even on failure; check the code first.
int CPROJ_ask_curve_box(tag_t curve, Point3* minimum, Point3* maximum) {
  Point3 low;
  Vector3 diagonal;
  const int code = CPROJ_ask_curve_box_in_frame(curve, kCprojPartFrame, &low, nullptr, &diagonal);
  if (minimum) *minimum = low;
  if (maximum) *maximum = low + diagonal;
  return code;
}

// Returns both corners in frame coordinates relative to the frame origin. Take origin (0,2,0),
// first axis along part Y, and a line from (0,0,0) to (0,5,0): the diagonal (5,0,0) becomes
// (0,5,0) in the part, and the first coordinates come out as -2 and 3.
int CPROJ_ask_curve_box_in_view(tag_t curve, const CPROJ_frame_s& frame, Point3* minimum, Point3* maximum) {
  Point3 low;
  Vector3 diagonal;
  double rotation[9];
  const int code = CPROJ_ask_curve_box_in_frame(curve, frame, &low, rotation, &diagonal);
  const Vorn::Math::Orientation to_part = Vorn::Math::Orientation::of(rotation);
  double world_diagonal[3];
  to_part.apply(Vorn::Math::xyz(diagonal), world_diagonal);
  const Point3 high = low + Vector3{world_diagonal[0], world_diagonal[1], world_diagonal[2]};
  auto in_frame = [&](const Point3& p) {
    const Vector3 d = p - frame.origin;
    return Point3{Vorn::Math::dot(d, frame.axis[0]), Vorn::Math::dot(d, frame.axis[1]),
                  Vorn::Math::dot(d, frame.axis[2])};
  };
  if (minimum) *minimum = in_frame(low);
  if (maximum) *maximum = in_frame(high);
  return code;
}

// The first curve that fails ends the loop, with the outputs untouched. A count of zero succeeds
// with an inverted box, low at 1e19 and high at -1e19, so callers must rule that out themselves.
int CPROJ_ask_tags_bounding_box(int count, const tag_t* curves, Point3* minimum, Point3* maximum) {
  double low[3] = {kCprojUnset, kCprojUnset, kCprojUnset}, high[3] = {-kCprojUnset, -kCprojUnset, -kCprojUnset};
  for (int i = 0; i < count; ++i) {
    Point3 a, b;
    if (const int code = CPROJ_ask_curve_box(curves[i], &a, &b); code != 0) return code;
    const double* pa = Vorn::Math::xyz(a);
    const double* pb = Vorn::Math::xyz(b);
    for (int k = 0; k < 3; ++k) {
      low[k] = std::min({low[k], pa[k], pb[k]});
      high[k] = std::max({high[k], pa[k], pb[k]});
    }
  }
  if (minimum) *minimum = Point3{low[0], low[1], low[2]};
  if (maximum) *maximum = Point3{high[0], high[1], high[2]};
  return 0;
}

// Corners (0,0,0) and (3,4,0) are 5 apart and give 7.5. No two points in the box are farther apart
// than its diagonal, so a line reaching this far both ways from a point in the box passes beyond
// it. Zero means no curves or no box.
double CPROJ_ask_working_extent(int count, const tag_t* curves) {
  if (count <= 0 || !curves) return 0.0;
  Point3 low, high;
  if (CPROJ_ask_tags_bounding_box(count, curves, &low, &high) != 0) return 0.0;
  return 1.5 * Vorn::Math::distance(low, high);
}

// Draws a temporary line through the middle of the projected curve along `vector` and finds where
// the input curve comes nearest to it. The sign tells whether that place lies ahead of or behind
// the midpoint. Null tags return 0 without touching the outputs.
int CPROJ_ask_side_along_vector(tag_t projected, tag_t input, const Vector3& vector, double tolerance,
                                double* signed_distance, double* angle) {
  if (!projected || !input) return 0;
  Point3 mid;
  CRV_get_midpoint_of_curve(projected, Vorn::Math::xyz(mid));
  const tag_t both[2] = {projected, input};
  const double extent = CPROJ_ask_working_extent(2, both);
  Vector3 u;
  if (!Vorn::Math::unit(vector, 1e-10, &u)) return CPROJ_ERR_zero_vector;
  const tag_t line = CPROJ_make_line_along(mid, u, extent);
  if (!line) return 0;
  double d = kCprojUnset, on_input[3] = {}, on_line[3];
  const int measured = MEASUREMENT_UTIL_get_minimum_distance(input, line, &d, on_input, on_line);
  // Logged for deletion before the result is judged, so the temporary line is disposed of on the
  // failing path too.
  UPDATE_log_entity_to_delete(line);
  // The negated comparison also rejects a distance that is not a number.
  if (measured != 0 || !(d <= tolerance)) return CPROJ_ERR_line_misses_input;
  const Vector3 to_input = Point3{on_input[0], on_input[1], on_input[2]} - mid;
  // This axis is normal to both directions, and the turn about it from `vector` to `to_input` is
  // at most 180 degrees.
  const Vector3 axis = Vorn::Math::cross(vector, to_input);
  const double degrees =
      VEC3_angle_between(Vorn::Math::xyz(vector), Vorn::Math::xyz(to_input), Vorn::Math::xyz(axis)) * kCprojDegrees;
  const double distance = Vorn::Math::length(to_input);
  // With vector (0,0,1) and the midpoint at z = 0, an input point at z = 5 gives angle 0 and +5,
  // while one at z = -5 gives 180 and -5. Exactly 90 degrees counts as positive.
  if (signed_distance) *signed_distance = degrees > 90.0 ? -distance : distance;
  if (angle) *angle = degrees;
  return 0;
}

// The factor applies only from about 1 upward: factor 2 with tolerance 0.01 gives 0.02, while
// factor 0.5 or null data falls back to the modelling tolerance.
double CPROJ_ask_side_tolerance(const CPROJ_data_s* data) {
  if (data && data->distance_tolerance_factor > 0.9999999999)
    return data->distance_tolerance_factor * data->distance_tolerance;
  return srfc1[0];
}
