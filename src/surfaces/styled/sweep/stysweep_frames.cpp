// Frames of a styled sweep: the frame at a station of the guides, a
// section's own frame, the placing of a section in its frame, the scale and
// stretch of section data, the turn of a local frame about an axis and
// where a section meets the guides.

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "foundry/holders.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve_sampling.h"
#include "reckon/ruled_surface.h"
#include "reckon/spine_limits.h"
#include "reckon/sweep_frames.h"
#include "docshape/curve_crossings.h"
#include "shapes/stysweep_geometry.h"
#include "surfaces/styled/sweep/stysweep_internal.h"

namespace Vorn::ModlSurface::Styled::Sweep {

namespace {

// Builds a frame whose rows are its x, y and z axes, the layout used throughout these functions.
// Nothing is normalised or made perpendicular, so the caller must pass suitable vectors.
Math::Orientation Rows(const double x[3], const double y[3], const double z[3]) {
  Math::Orientation m{};
  Math::copy(x, m.row(0));
  Math::copy(y, m.row(1));
  Math::copy(z, m.row(2));
  return m;
}

// A unit vector perpendicular to the unit x, made by zeroing x's smallest
// component.
void Perpendicular(const double x[3], double out[3]) {
  const double a[3] = {std::fabs(x[0]), std::fabs(x[1]), std::fabs(x[2])};
  double p[3];
  // For x = (0, 0.6, 0.8) this gives (0, -0.8, 0.6), whose dot product with x is 0. Dropping the
  // smallest component of a unit vector leaves a length of at least about 0.82, so the result
  // cannot collapse.
  if (a[0] <= a[1] && a[0] <= a[2]) {
    p[0] = 0.0, p[1] = -x[2], p[2] = x[1];
  } else if (a[1] <= a[2]) {
    p[0] = x[2], p[1] = 0.0, p[2] = -x[0];
  } else {
    p[0] = -x[1], p[1] = x[0], p[2] = 0.0;
  }
  if (!Math::unit(p, kTiny, out)) Math::copy(p, out);
}

// Parameter of station s on a curve whose range is read linearly.
double ParameterAt(const double limits[2], double s) { return limits[0] + s * (limits[1] - limits[0]); }

// Point and first derivative of B-curve data at the start or end of its range.
bool DataPoint(const BCURVE_DATA* data, bool at_end, double point[3], double tangent[3]) {
  // A temporary curve that borrows the data just for evaluation. It lives on the stack and must
  // not be released as a curve, or the caller's data would go with it.
  OZ_CURVE_struct_s view{};
  view.data = const_cast<BCURVE_DATA*>(data);
  view.type = OZ_CURVE_BCURVE;
  // The usable knots of a B-curve run from index order - 1 to index num_poles: order 4 with 6
  // poles gives knots[3] to knots[6].
  const double t0 = data->knots[data->order - 1], t1 = data->knots[data->num_poles];
  view.range[0] = t0;
  // The range field holds the start and the length, not the start and the end.
  view.range[1] = t1 - t0;
  double ev[6];
  if (evcrve(&view, 1, at_end ? t1 : t0, ev) != 0) return false;
  Math::copy(ev, point);
  if (tangent) Math::copy(ev + 3, tangent);
  return true;
}

// Takes data over as S's placed curve at section parameter x, first mapped
// into the frame (when given) at the point of curve at x with the factor.
int StorePlaced(STYSWEEP_section_t* s, BCURVE_DATA* data, const Math::Orientation* frame,
                const OZ_CURVE_struct_s* curve, double x, double factor) {
  if (frame) {
    double at[3], rows[9];
    frame->store(rows);
    // The origin is the curve's own point at x, so that point lands on the frame's origin. On
    // failure the data is freed, since this function owns it on every path.
    if (evcrve(curve, 0, x, at) != 0 || ev0940_x(data, 0, rows, at, factor, 0) != 0) {
      ev0952(data);
      return kDegenerate;
    }
  }
  OZ_CURVE_struct_s* placed = CurveOfData(data);
  if (!placed) return kConversion;
  // The old placed curve is freed only now, because curve may be that very one and was evaluated
  // above.
  evcrvf(s->placed_curve);
  s->placed_curve = placed;
  s->section_parameter = x;
  return 0;
}

}  // namespace

// The general distance tolerance from srfc1, or 1e-6 when that is not positive. The record's own
// distance_tolerance plays no part here.
double LengthTolerance() { return srfc1[0] > 0.0 ? srfc1[0] : 1e-6; }

// Note the order of the arguments: type, placement, subtype. Is(d, 3, 1, 4) means type 3 with
// placement mode 1 and subtype 4.
bool Is(const STYSWEEP_data_t* d, int type, int placement, int subtype) {
  return d->type == type && d->placement_mode == placement && d->subtype == subtype;
}

// True when the chord between the two guides shapes the section's frame: type 1 with subtype 2 or
// 3 in any placement mode, or type 3, placement 1, subtype 2. It is false without a second guide
// curve.
bool TwoGuideFrame(const STYSWEEP_data_t* d) {
  if (!d->guide2_curve) return false;
  return (d->type == 1 && (d->subtype == 2 || d->subtype == 3)) || Is(d, 3, 1, 2);
}

// Evaluates a curve at a fraction of its range. The tangent is the raw derivative, not a unit
// vector, and may be left out by passing null.
int PointAtStation(const OZ_CURVE_struct_s* curve, double s, double point[3], double tangent[3]) {
  double limits[2], ev[6];
  if (!curve || evcrvp(curve, limits) != 0 || evcrve(curve, 1, ParameterAt(limits, s), ev) != 0) return kDegenerate;
  Math::copy(ev, point);
  if (tangent) Math::copy(ev + 3, tangent);
  return 0;
}

// Crosses the chord from guide 1 to guide 2 with the sum of their tangents. A chord (1, 0, 0) and
// two tangents (0, 1, 0) give (0, 0, 2). The result is not normalised and is zero where the guide
// points coincide, so it serves as a direction only.
int GuideNormal(const STYSWEEP_data_t* d, double t, double normal[3]) {
  double p1[3], t1[3], p2[3], t2[3];
  if (PointAtStation(d->guide1_curve, t, p1, t1) != 0 || PointAtStation(d->guide2_curve, t, p2, t2) != 0)
    return kDegenerate;
  double chord[3], sum[3];
  Math::difference(p2, p1, chord);
  Math::sum(t1, t2, sum);
  Math::cross(chord, sum, normal);
  return 0;
}

// Builds a frame from the curve's shape alone: x points from the start to the first point clearly
// away from it, z is the start tangent crossed with x, and y is z crossed with x. This makes y
// point against the start tangent, which PlaceSection relies on when it decides whether to flip
// the frame.
Math::Orientation OwnFrame(const OZ_CURVE_struct_s* curve) {
  const double tol = LengthTolerance();
  static const double x0[3] = {1, 0, 0}, y0[3] = {0, 1, 0}, z0[3] = {0, 0, -1};
  double limits[2], start[6], ev[3], x[3], z[3], y[3];
  if (evcrvp(curve, limits) != 0 || evcrve(curve, 1, limits[0], start) != 0) return Rows(x0, y0, z0);
  // The first point farther than the tolerance from the start: the end, the
  // middle, the control points from the last to the second.
  std::vector<std::array<double, 3>> candidates;
  // On a closed curve the end falls on the start and gives no direction, so the later candidates
  // are needed.
  if (evcrve(curve, 0, limits[1], ev) == 0) candidates.push_back({ev[0], ev[1], ev[2]});
  if (evcrve(curve, 0, 0.5 * (limits[0] + limits[1]), ev) == 0) candidates.push_back({ev[0], ev[1], ev[2]});
  int error = 1;
  if (BCURVE_DATA* data = em0960(curve, 1, &error)) {
    // Poles are stored as weighted coordinates with the weight fourth, so dividing by h[3] gives
    // the actual point. Pole 0 is left out because it belongs to the start.
    for (int i = data->num_poles - 1; i >= 1; --i) {
      const double* h = data->poles + 4 * i;
      candidates.push_back({h[0] / h[3], h[1] / h[3], h[2] / h[3]});
    }
    ev0952(data);
  }
  bool found = false;
  for (const auto& c : candidates) {
    double chord[3];
    Math::difference(c.data(), start, chord);
    if (Math::length(chord) > tol && Math::unit(chord, kTiny, x)) {
      found = true;
      break;
    }
  }
  // Every candidate lies within the tolerance. A tiny chord to the end is still taken if it can be
  // normalised; otherwise fixed axes are returned, so the caller gets a frame in any case.
  if (!found) {
    double chord[3];
    if (evcrve(curve, 0, limits[1], ev) == 0) {
      Math::difference(ev, start, chord);
      if (Math::unit(chord, kTiny, x)) found = true;
    }
    if (!found) return Rows(x0, y0, z0);
    Perpendicular(x, z);
  } else {
    double c[3];
    Math::cross(start + 3, x, c);
    // A start tangent along x, as on a straight line, spans no plane with it, so some
    // perpendicular has to stand in for z.
    if (!Math::unit(c, kTiny, z)) Perpendicular(x, z);
  }
  Math::cross(z, x, y);
  return Rows(x, y, z);
}

// Works in three steps: the sweep direction with the points p1 and p2 on the guides, then a
// section normal, then the axes put together from them. The frame's z runs against the sweep
// direction. Which rule supplies each step depends on type, subtype, placement mode and
// orientation method, and the order of the tests decides where several apply.
int FrameAtStation(const STYSWEEP_data_t* d, const STYSWEEP_section_t* s, double station, Math::Orientation& csys,
                   double p1[3], double p2[3]) {
  const double tol = LengthTolerance();
  const OZ_CURVE_struct_s* g1 = d->guide1_curve;
  const OZ_CURVE_struct_s* g2 = d->guide2_curve;
  // For type 1 with subtype 1 a second guide does not by itself lead to the two-guide rules.
  const bool second_counts = g2 && !(d->type == 1 && d->subtype == 1);
  double direction[3] = {0, 0, 0}, t1[3], t2[3];
  if (!g1) return kDegenerate;
  if (d->orientation_curve || second_counts) {
    if (g2 && d->orientation_method == 4) {
      if (PointAtStation(g1, station, p1, t1) != 0 || PointAtStation(g2, station, p2, t2) != 0) return kDegenerate;
      double u1[3], u2[3];
      if (!Math::unit(t1, kTiny, u1) || !Math::unit(t2, kTiny, u2)) return kDegenerate;
      // Unit tangents are summed so that both guides count equally, however fast each is
      // parametrised.
      Math::sum(u1, u2, direction);
    } else if (Is(d, 3, 1, 4)) {
      if (!g2 || PointAtStation(g1, station, p1, t1) != 0 || PointAtStation(g2, station, p2, t2) != 0)
        return kDegenerate;
      if (!Math::unit(t1, kTiny, direction)) return kDegenerate;
    } else {
      // The general case cuts the guides with a plane square to the spine. The spine is the
      // orientation curve or, failing that, the first guide, and the station is read on the range
      // that spine_limits_1 returns, not on the spine's full limits.
      const OZ_CURVE_struct_s* spine = d->orientation_curve ? d->orientation_curve : g1;
      const OZ_CURVE_struct_s* curves[2] = {g1, g2};
      double range[2];
      if (const int e = spine_limits_1(g2 ? 2 : 1, curves, spine, 0, range); e != 0) return e;
      double ev[6];
      if (evcrve(spine, 1, ParameterAt(range, station), ev) != 0 || !Math::unit(ev + 3, kTiny, direction))
        return kDegenerate;
      // Unit normal first, then its dot product with the spine point, so a point lies on the plane
      // when its own dot product with the normal equals plane[3].
      const double plane[4] = {direction[0], direction[1], direction[2], Math::dot(direction, ev)};
      const OZ_CURVE_struct_s* guides[2] = {g1, g2};
      double* points[2] = {p1, p2};
      for (int k = 0; k < (g2 ? 2 : 1); ++k) {
        double limits[2], hit[4];
        if (evcrvp(guides[k], limits) != 0) return kDegenerate;
        // From the guide's own station parameter; from its start when the
        // plane meets it before that.
        if (em7011(guides[k], plane, ParameterAt(limits, station), hit) != 0 &&
            em7011(guides[k], plane, limits[0], hit) != 0)
          return kDegenerate;
        // Shifts the hit along the normal exactly onto the plane. With the plane z = 5 and a hit
        // at z = 5.001 it moves by -0.001.
        Math::add_scaled(hit + 1, plane[3] - Math::dot(direction, hit + 1), direction, points[k]);
      }
    }
  } else {
    if (PointAtStation(g1, station, p1, t1) != 0) return kDegenerate;
    // With vector option 2 the sections stay square to a fixed vector instead of turning with the
    // guide tangent.
    if (d->orientation_method == 2 && d->vector_option == 2) {
      if (!Math::unit(d->vector, kTiny, direction)) return kDegenerate;
    } else if (!Math::unit(t1, kTiny, direction)) {
      return kDegenerate;
    }
  }
  if (!g2) Math::copy(p1, p2);

  // The section normal.
  const bool excepted = d->placement_mode != 0 && d->type == 0 && d->subtype == 2;
  const bool by_vector = d->orientation_method == 2 && !d->orientation_curve && d->vector_option == 0 &&
                         d->vector_normal_option == 1;
  double n[3] = {0, 0, 0};
  bool normal_is_vector = false, have_normal = false;
  if (by_vector && !excepted) {
    have_normal = Math::unit(d->vector, kTiny, n);
    normal_is_vector = have_normal;
  } else if (by_vector && excepted && s && s->curve) {
    const Math::Orientation own = OwnFrame(s->curve);
    double c[3];
    Math::cross(direction, own.x(), c);
    // Both vectors have length 1, so the cross product's length is the sine of the angle between
    // them. Below 1e-6 they are practically parallel and the frame's y axis takes over.
    if (Math::length(c) < 1e-6) Math::cross(own.y(), direction, c);
    have_normal = Math::length(c) >= 1e-6 && Math::unit(c, kTiny, n);
  }
  // Reached when no vector rule applies or when it gave nothing usable; the normal of the guide's
  // own plane is tried next.
  if (!have_normal) {
    double ref[9];
    if (STYSWEEP__get_cv_ref(g1, 0, ref)) {
      have_normal = Math::unit(Math::Orientation::of(ref).z(), kTiny, n);
    }
    // A guide without a plane of its own: a perpendicular of the direction.
    if (!have_normal) {
      double u[3];
      if (!Math::unit(direction, kTiny, u)) return kDegenerate;
      Perpendicular(u, n);
    }
  }

  double rows[9];
  Math::Orientation& m = csys;
  double z[3];
  Math::scale(direction, -1.0, z);
  const bool chord_frame = (d->type == 1 && (d->subtype == 2 || d->subtype == 3)) || d->orientation_method == 4;
  if (chord_frame || Is(d, 3, 1, 2)) {
    double x[3], zero[3] = {0, 0, 0};
    Math::difference(p2, p1, x);
    if (d->orientation_method == 4 && !Is(d, 3, 1, 2)) {
      double ux[3], uz[3], y[3];
      // With orientation method 4 the chord and the reversed direction become x and z as they are,
      // without passing through BSRF_get_a_mtx.
      if (!Math::unit(x, kTiny, ux) || !Math::unit(z, kTiny, uz)) return kDegenerate;
      Math::cross(uz, ux, y);
      m = Rows(ux, y, uz);
      return 0;
    }
    // BSRF_get_a_mtx works on the rows in place, with y going in as zero; any answer but 0 means
    // that no frame could be formed.
    Rows(x, zero, z).store(rows);
    if (BSRF_get_a_mtx(rows) != 0) return kDegenerate;
    m = Math::Orientation::of(rows);
    return 0;
  }
  if (Is(d, 3, 1, 4)) {
    double x[3], y[3], c[3], uz[3];
    Math::difference(p2, p1, x);
    if (Math::length(x) < tol || !Math::unit(x, kTiny, x) || !Math::unit(z, kTiny, uz)) return kDegenerate;
    // The chord keeps its exact direction as x, and z gives way. With z (0, 0, -1) and a chord
    // along (1, 0, 1), y becomes (0, -1, 0) and z turns to (0.707, 0, -0.707), square to the
    // chord.
    Math::cross(uz, x, c);
    if (!Math::unit(c, 1e-10, y)) return kDegenerate;
    Math::cross(x, y, c);
    if (!Math::unit(c, kTiny, uz)) return kDegenerate;
    m = Rows(x, y, uz);
    return 0;
  }
  // Here the normal goes in as the x axis, whereas the vector case further down keeps it as y.
  if (d->orientation_curve || !normal_is_vector) {
    const double zero[3] = {0, 0, 0};
    Rows(n, zero, z).store(rows);
    // A normal along the direction is reported from version 44 on; below
    // it the rows stay as they are.
    if (BSRF_get_a_mtx(rows) != 0 && d->version >= 44) return kDegenerate;
    m = Math::Orientation::of(rows);
    return 0;
  }
  double y[3], x[3], c[3];
  Math::copy(n, y);
  // Keeps the vector exactly as y and removes its share from the reversed direction to get z. For
  // n = (0, 0, 1) and direction (0.6, 0, 0.8) the difference is (-0.6, 0, 0), so z is (-1, 0, 0)
  // and x is (0, -1, 0).
  Math::scale(n, Math::dot(direction, n), c);
  Math::difference(c, direction, c);
  const bool z_ok = Math::unit(c, 1e-10, z);
  Math::cross(y, z, c);
  const bool x_ok = z_ok && Math::unit(c, 1e-10, x);
  // Fails when the direction runs along the vector, leaving nothing for z. Records from version 44
  // on are refused; older ones go on with the reversed direction as z.
  if (!x_ok) {
    if (d->version >= 44) return kDegenerate;
    if (!z_ok) Math::scale(direction, -1.0, z);
    Math::cross(y, z, x);
  }
  m = Rows(x, y, z);
  return 0;
}

// Puts the section into its own frame with the point at parameter x as the origin. The first call
// starts from s->curve and chooses the frame; a later call finds placed_curve and only moves its
// origin. The orientation vector only settles which way round the frame faces, except for type 0
// with subtype 2, where it can become the y axis.
int PlaceSection(const STYSWEEP_data_t* d, STYSWEEP_section_t* s, double x, const double orientation[3]) {
  if (!s || !s->curve) return kDegenerate;
  const double tol = LengthTolerance();
  const Math::Orientation identity = Math::Orientation::identity();
  int error = 1;
  if (s->placed_curve) {
    // The same parameter within 1e-9 means the curve is already in place.
    if (std::fabs(s->section_parameter - x) <= 1e-9) return 0;
    BCURVE_DATA* data = em0960(s->placed_curve, 1, &error);
    if (!data || error != 0) {
      ev0952(data);
      return kConversion;
    }
    // The identity frame shifts the origin without turning, and the factor is 1.0 because the
    // section's scale went in when it was first placed.
    return StorePlaced(s, data, d->placement_mode != 0 ? &identity : nullptr, s->placed_curve, x, 1.0);
  }

  const OZ_CURVE_struct_s* curve = s->curve;
  double limits[2], start[6], end[3];
  if (evcrvp(curve, limits) != 0 || evcrve(curve, 1, limits[0], start) != 0 || evcrve(curve, 0, limits[1], end) != 0)
    return kDegenerate;
  const bool two_guide = TwoGuideFrame(d);
  // In placement mode 0 no mapping takes place, so the section keeps its drawn position and
  // s->scale is not applied.
  bool use_frame = d->placement_mode != 0;
  Math::Orientation frame = identity;
  // Reversing y and z together is a half turn about x, so the frame keeps its handedness.
  // Reversing one alone would mirror the section.
  auto negate_yz = [](Math::Orientation& f) {
    Math::scale(f.y(), -1.0, f.row(1));
    Math::scale(f.z(), -1.0, f.row(2));
  };
  if (d->keep_orientation || two_guide) {
    if (d->placement_mode != 0) {
      double ref[9];
      // The curve's plane supplies the frame, turned over when its y opposes the orientation,
      // unless the orientation is to be kept. A curve without such a plane stays with the
      // identity.
      if (STYSWEEP__get_cv_ref(curve, two_guide ? 1 : 0, ref)) {
        frame = Math::Orientation::of(ref);
        if (Math::dot(frame.y(), orientation) < 0.0 && !d->keep_orientation) negate_yz(frame);
      }
    }
  } else if (d->placement_mode == 0 || d->type != 0) {
    if (Is(d, 3, 1, 4)) {
      // A section whose ends meet has no chord to lay between the two guides.
      if (Math::distance(start, end) < tol) return kOrientation;
      frame = OwnFrame(curve);
      double t0[3];
      // The own frame's y points against the start tangent, so when that tangent goes with the
      // orientation the half turn brings y round to the orientation's side.
      if (Math::unit(start + 3, kTiny, t0) && Math::dot(t0, orientation) > 0.0) negate_yz(frame);
    }
  } else if (d->type == 0 && d->subtype == 2) {
    double ev[6], t[3], c[3];
    if (evcrve(curve, 1, x, ev) != 0 || !Math::unit(ev + 3, kTiny, t)) return kDegenerate;
    const Math::Orientation own = OwnFrame(curve);
    Math::cross(t, orientation, c);
    // True when the tangent at x lies in the plane of the section's own x and y. Then, or when the
    // tangent runs along the orientation, the own frame is used in place of one built from the
    // tangent.
    const bool perpendicular = std::fabs(Math::dot(t, own.z())) <= 1e-10;
    const bool parallel = Math::length(c) <= 1e-10 * std::max(1.0, Math::length(orientation));
    if (!perpendicular && !parallel) {
      // Makes the tangent agree with the own x axis, so the result does not depend on the
      // direction in which the curve runs.
      if (Math::dot(t, own.x()) < 0.0) Math::scale(t, -1.0, t);
      double y[3], z[3], xx[3];
      if (!Math::unit(orientation, kTiny, y)) return kDegenerate;
      Math::cross(t, y, c);
      if (!Math::unit(c, kTiny, z)) return kDegenerate;
      // The orientation stays exactly y and x is recomputed, because the tangent need not be
      // square to it.
      Math::cross(y, z, c);
      if (!Math::unit(c, kTiny, xx)) return kDegenerate;
      frame = Rows(xx, y, z);
    } else {
      frame = own;
      double t0[3];
      if (Math::unit(start + 3, kTiny, t0) && Math::dot(t0, orientation) > 0.0) negate_yz(frame);
    }
  }

  BCURVE_DATA* data = em0960(curve, 1, &error);
  if (!data || error != 0) {
    ev0952(data);
    return kConversion;
  }
  return StorePlaced(s, data, use_frame ? &frame : nullptr, curve, x, s->scale);
}

// Scales the curve data in place by a in all directions and by a further b along its local y axis.
// It reports nothing: when no local frame can be formed, it returns before scaling any pole.
void ScaleAndStretch(BCURVE_DATA* data, double a, double b, int placement) {
  if (!data || data->num_poles < 1) return;
  const double tol = LengthTolerance();
  double p0[3], t0[3], p1[3], x[3];
  if (!DataPoint(data, false, p0, t0) || !DataPoint(data, true, p1, nullptr)) return;
  Math::difference(p1, p0, x);
  // A closed section has no chord, so its start tangent serves as the x axis.
  if (Math::length(x) <= tol) {
    if (!Math::unit(t0, kTiny, x)) return;
  } else {
    Math::unit(x, kTiny, x);
  }
  double normal[3] = {0, 0, 1}, ref[9], c[3];
  OZ_CURVE_struct_s view{};
  view.data = data;
  view.type = OZ_CURVE_BCURVE;
  view.range[0] = data->knots[data->order - 1];
  view.range[1] = data->knots[data->num_poles] - view.range[0];
  if (STYSWEEP__get_cv_ref(&view, 0, ref)) Math::copy(Math::Orientation::of(ref).z(), normal);
  Math::cross(x, normal, c);
  // The normal runs along x and cannot span a frame with it, so world y is tried instead.
  if (Math::length(c) < tol) {
    normal[0] = 0.0, normal[1] = 1.0, normal[2] = 0.0;
    Math::cross(x, normal, c);
  }
  double rows[9];
  Rows(x, c, normal).store(rows);
  if (BSRF_get_a_mtx(rows) != 0) return;
  const double world[3] = {0, 0, 0};
  // Placement 0 scales about the curve's start point, which therefore stays fixed; the other modes
  // scale about the world origin.
  const double* origin = placement == 0 ? p0 : world;
  if (ev0940_x(data, 0, rows, origin, 1.0, 0) != 0) return;
  for (int i = 0; i < data->num_poles; ++i) {
    // The weight h[3] is left alone, so scaling the weighted coordinates scales the point itself.
    // With a = 2 and b = 0.5, a pole at (3, 4, 0) moves to (6, 4, 0).
    double* h = data->poles + 4 * i;
    h[0] *= a;
    h[1] *= a * b;
    h[2] *= a;
  }
  // Has to use the same rows and origin as the step into the frame, or the curve would end up
  // moved as well as scaled.
  ev0940_x(data, 1, rows, origin, 1.0, 0);
}

// Takes the data over in every case: it ends up in the curve or is freed when no curve can be
// made. Callers must not touch it afterwards.
OZ_CURVE_struct_s* CurveOfData(BCURVE_DATA* data) {
  if (!data) return nullptr;
  OZ_CURVE_struct_s* c = ev09p1(data);
  if (!c) ev0952(data);
  return c;
}

// Turns the section's csys so that the chosen axis, 1 to 3 for x to z, points along a direction
// given in the coordinates of frame. Any other axis number changes nothing and counts as success.
int TurnToDirection(const Math::Orientation& frame, STYSWEEP_section_t* s, int axis, const double direction[3]) {
  if (axis < 1 || axis > 3) return 0;
  double n[3], c[3];
  // Converts the direction to world coordinates: (0, 1, 0) becomes the frame's y axis.
  Math::scale(frame.x(), direction[0], n);
  Math::add_scaled(n, direction[1], frame.y(), n);
  Math::add_scaled(n, direction[2], frame.z(), n);
  if (Math::length(n) < 1e-9 || !Math::unit(n, kTiny, n)) return kDegenerate;
  Math::Orientation m = Math::Orientation::of(&s->csys[0][0]);
  double X[3], Y[3], Z[3];
  Math::copy(m.x(), X);
  Math::copy(m.y(), Y);
  Math::copy(m.z(), Z);
  auto unit_cross = [&](const double* a, const double* b, double* out) {
    Math::cross(a, b, c);
    return Math::unit(c, kTiny, out);
  };
  bool ok = true;
  double X2[3], Y2[3], Z2[3];
  if (axis == 1) {
    Math::copy(n, X2);
    // Of the two other axes, the one less aligned with n goes into the cross product, so that it
    // cannot vanish. With the identity csys and n = (0, 1, 0), old y lies along n, so old z is
    // used and gives y = (-1, 0, 0) and z = (0, 0, 1).
    if (std::fabs(Math::dot(Y, n)) > std::fabs(Math::dot(Z, n)))
      ok = unit_cross(Z, n, Y2) && unit_cross(n, Y2, Z2);
    else
      ok = unit_cross(n, Y, Z2) && unit_cross(Z2, n, Y2);
  } else if (axis == 2) {
    Math::copy(n, Y2);
    if (std::fabs(Math::dot(X, n)) > std::fabs(Math::dot(Z, n)))
      ok = unit_cross(n, Z, X2) && unit_cross(X2, n, Z2);
    else
      ok = unit_cross(X, n, Z2) && unit_cross(n, Z2, X2);
  } else {
    Math::copy(n, Z2);
    if (std::fabs(Math::dot(X, n)) > std::fabs(Math::dot(Y, n)))
      ok = unit_cross(Y, n, X2) && unit_cross(n, X2, Y2);
    else
      ok = unit_cross(n, X, Y2) && unit_cross(Y2, n, X2);
  }
  // The csys is written only after this test, so a refused turn leaves the section as it was.
  if (!ok) return kDegenerate;
  Rows(X2, Y2, Z2).store(&s->csys[0][0]);
  return 0;
}

}  // namespace Vorn::ModlSurface::Styled::Sweep

using namespace Vorn::ModlSurface::Styled::Sweep;

// Turns the frame about one of its own axes by an angle in degrees. An axis number other than 1, 2
// or 3 copies the frame unchanged.
void STYSWEEP_rot_local_csys(const double csys[3][3], int axis, double angle, double result[3][3], int* error) {
  if (error) *error = 0;
  if (!csys || !result) return;
  const double a = angle * M_PI * 0.005555555555555556;
  const double c = std::cos(a), s = std::sin(a);
  double r[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  if (axis == 1) {
    r[1][1] = c, r[1][2] = s, r[2][1] = -s, r[2][2] = c;
  } else if (axis == 2) {
    r[0][0] = c, r[0][2] = -s, r[2][0] = s, r[2][2] = c;
  } else if (axis == 3) {
    r[0][0] = c, r[0][1] = s, r[1][0] = -s, r[1][1] = c;
  }
  double out[3][3];
  // The rotation multiplies from the left because the rows are the axes. For axis 3 and 90
  // degrees, the new x is the old y and the new y is the old x reversed. Collecting in out first
  // lets result be the same array as csys.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out[i][j] = r[i][0] * csys[0][j] + r[i][1] * csys[1][j] + r[i][2] * csys[2][j];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) result[i][j] = out[i][j];
}

// Finds where the section meets each guide: one search over all guides gives starting parameters,
// then each guide is sampled and its parameter refined against the section's point. A failure
// partway can leave some slots filled, so the caller must go by the error code.
void STYSWEEP_set_sect_station(OZ_CURVE_struct_s* section, OZ_CURVE_struct_s* guide1, OZ_CURVE_struct_s* guide2,
                               OZ_CURVE_struct_s* orientation, double tolerance, double* sectionParameters,
                               double* guideParameters, int* error) {
  if (error) *error = 0;
  if (sectionParameters) std::fill(sectionParameters, sectionParameters + 3, 0.0);
  if (guideParameters) std::fill(guideParameters, guideParameters + 3, 0.0);
  int code = 0;
  // The order of this list decides the answer slots: first guide, second guide, orientation curve,
  // with absent ones closing up.
  std::vector<OZ_CURVE_struct_s*> guides;
  if (guide1) guides.push_back(guide1);
  if (guide2) guides.push_back(guide2);
  if (orientation) guides.push_back(orientation);
  if (!section || guides.empty() || !sectionParameters || !guideParameters) {
    code = kSearch;
  } else {
    const int n = static_cast<int>(guides.size());
    std::vector<double> s_params(static_cast<size_t>(n)), g_params(static_cast<size_t>(n)),
        points(4 * static_cast<size_t>(n));
    OZ_CURVE_struct_s* sections[1] = {section};
    if (k43254(1, sections, n, guides.data(), 0.5, tolerance, s_params.data(), g_params.data(), points.data()) != 0)
      code = kSearch;
    for (int j = 0; j < n && code == 0; ++j) {
      double limits[2], at[3];
      Vorn::PoolArray<double> samples;
      int count = 0;
      if (evcrvp(guides[j], limits) != 0 || evcrve(section, 0, s_params[j], at) != 0 ||
          em0152(guides[j], limits, samples.out(), &count) != 0) {
        code = kSearch;
        break;
      }
      // The first search's parameter serves as the starting value and is replaced by the refined
      // one.
      double u = g_params[j];
      if (BSRF_find_spine_u(guides[j], samples.get(), count, at, &u) != 0) {
        code = kSearch;
        break;
      }
      sectionParameters[j] = s_params[j];
      // Keeps the parameter inside the guide's range, so the station derived from it cannot leave
      // 0 to 1.
      guideParameters[j] = std::clamp(u, limits[0], limits[1]);
    }
    // With no second guide the orientation curve was found in slot 1. It is copied to slot 2,
    // where MakeSection reads the orientation station.
    if (code == 0 && guide1 && orientation && !guide2) {
      sectionParameters[2] = sectionParameters[1];
      guideParameters[2] = guideParameters[1];
    }
  }
  if (error) *error = code;
}
