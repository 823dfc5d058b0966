// Display segments of datum axes, segments over boxes, and the resizing of
// datum groups that draw their axes from a common point.

#include <cmath>
#include <cstring>

#include "datums/datum_constr.h"
#include "datums/datum_csys.h"
#include "datums/datum_queries.h"
#include "datums/datum_sizing.h"
#include "datums/sizing/datum_sizing_common.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "featurebase/feature_record.h"
#include "datums/common/kernel_report.h"
#include "numerics/layouts.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "visual/display.h"
#include "vorn/AI_point_parms.h"
#include "vorn/DATUM_PARMS.h"
#include "vorn/DAXIS_CONSTR_PARMS.h"
#include "vorn/DOP_parms.h"
#include "vorn/PDATUM_parms.h"
#include "vxengine/vx.h"
#include "numerics/vec3.h"

using Vorn::Math::cross;
using Vorn::Math::difference;
using Vorn::Math::distance;
using Vorn::Math::dot;

using namespace Vorn::DatumSizing;

namespace {

// End points start and start + length * direction on the axis.
void draw_axis_from(tag_t axis, const double start[3], const double direction[3], double length) {
  double end[3];
  for (int i = 0; i < 3; ++i) end[i] = start[i] + length * direction[i];
  DAXIS_set_end_points(axis, start, end);
  ES_edit_att_display_location(axis, start);
}

// Averages the two sides that meet at the first corner, since c holds four corners in order around
// the rectangle. A rectangle of 6 by 4 gives 5.
double mean_side(const double c[12]) { return 0.5 * (distance(c, c + 3) + distance(c, c + 9)); }

// Distance between the surface points at the two corners of the face's uv
// box, in kernel units; false when the kernel cannot answer.
bool kernel_face_size(int face, double* size) {
  VX_UVBOX_s uvbox;
  int surf = 0;
  logical orientation = false;
  using Vorn::Error::report_and_continue;
  if (report_and_continue(
          __FILE__, __LINE__, [&] { return VX_FACE_find_uvbox(face, &uvbox); }, kernel_report::query) != 0)
    return false;
  if (report_and_continue(
          __FILE__, __LINE__, [&] { return VX_FACE_ask_oriented_surf(face, &surf, &orientation); },
          kernel_report::query) != 0)
    return false;
  VX_VECTOR_s lo, hi, normal;
  // The box stores both low values first and then both high ones, so entries 0 and 1 form one
  // corner and 2 and 3 the opposite one.
  const VX_UV_s low{uvbox.param[0], uvbox.param[1]}, high{uvbox.param[2], uvbox.param[3]};
  if (report_and_continue(
          __FILE__, __LINE__, [&] { return VX_SURF_eval_with_normal(surf, low, 0, 0, false, &lo, &normal); },
          kernel_report::query) != 0 ||
      report_and_continue(
          __FILE__, __LINE__, [&] { return VX_SURF_eval_with_normal(surf, high, 0, 0, false, &hi, &normal); },
          kernel_report::query) != 0)
    return false;
  // The result is a straight chord between two points, not the extent of the face. A flat 3 by 4
  // rectangle gives 5, while a full cylinder of height 10 gives 10 whatever its radius.
  const double a[3] = {lo.x, lo.y, lo.z}, b[3] = {hi.x, hi.y, hi.z};
  *size = distance(a, b);
  return true;
}

}  // namespace

extern "C" {

// Projects the eight box corners onto the line and returns the stretch that covers them all. The
// dot products serve as lengths along the line, so direction must be a unit vector.
void get_line_size(double* box, double* point, double* direction, double* segment, int* ifail) {
  double lo = HUGE_VAL, hi = -HUGE_VAL;
  for (int k = 0; k < 8; ++k) {
    double p[3], d[3];
    box_corner(box, k, p);
    difference(p, point, d);
    const double s = dot(d, direction);
    lo = std::fmin(lo, s);
    hi = std::fmax(hi, s);
  }
  // A stretch shorter than 2 is widened about its middle to exactly 2, so that a flat box still
  // gives a visible line. Values of 3 and 3.5 have the middle 3.25 and become 2.25 and 4.25.
  if (hi - lo < 2.0) {
    const double mid = 0.5 * (lo + hi);
    lo = mid - 1.0;
    hi = mid + 1.0;
  }
  for (int i = 0; i < 3; ++i) {
    segment[i] = point[i] + lo * direction[i];
    segment[3 + i] = point[i] + hi * direction[i];
  }
  if (ifail) *ifail = 0;
}

double DATUM_ask_view_length(void) {
  const tag_t view = DSS_VIEW_ask_work_vseq();
  double length = 0.0;
  if (!DISPLAY_is_root_null() && view != NULL_TAG && DSS_ask_length_in_view(view, 1.1, &length) == 0)
    return length;
  // With no display, no work view or a failed query, a fixed length in kernel units is used,
  // converted to part units.
  return 0.0254 * datum_units::PartUnits().kernel_to_part();
}

// Finds the display ends of an axis. Features with constraint, DOP or AI parameters go to their
// own sizing and return early. The other axes are sized from a box around the target body, the
// view or the absolute datum. For a null argument or a tag that is not an axis, segment is left
// untouched.
void get_datum_axis_size(unsigned* axis, double* segment, bool force) {
  if (axis == nullptr || segment == nullptr || !DAXIS_is_daxis(*axis)) return;
  double p[3], t[3];
  DAXIS_ask_point(*axis, p);
  DAXIS_ask_direction(*axis, t);
  auto* feature = static_cast<Vorn::FEATURE_RECORD*>(feature_of_datum_entity(*axis));
  // An axis without a feature is treated like one of a newer version, which matters for the short
  // stroke at the very end.
  int version = 0x100;
  if (feature != nullptr) {
    version = FREC_ask_frec_version(feature);
    // The stored ends are written to the result first. An absolute datum axis that is not forced
    // returns below with just these.
    DAXIS_ask_end_points(*axis, segment, segment + 3);
    OM_object_t* parms = FREC_ask_parms(feature);
    if (is_a(parms, Vorn::DAXIS_CONSTR_PARMS::ThisClassId)) {
      CONSTR_MNGMT_data_t data;
      DATUM_CONSTR_get_constraint_data(static_cast<Vorn::DATUM_PARMS*>(parms), &data, false);
      // Without constraints there is no solved state to start from, so the point and direction of
      // the axis are enough.
      if (data.num_csts == 0) {
        std::memcpy(data.root_point, p, sizeof p);
        std::memcpy(data.direction, t, sizeof t);
      } else {
        // The entity holds the axis as last solved: those are both the
        // current and the evaluated ends that the constraint sizing starts from.
        std::memcpy(data.old_axis_start, segment, 3 * sizeof(double));
        std::memcpy(data.old_axis_end, segment + 3, 3 * sizeof(double));
        std::memcpy(data.axis_start, segment, 3 * sizeof(double));
        std::memcpy(data.axis_end, segment + 3, 3 * sizeof(double));
        double v[3], u[3] = {0, 0, 0};
        difference(segment + 3, segment, v);
        VEC3_unitize(v, kLengthTol, nullptr, u);
        std::memcpy(data.direction, u, sizeof u);
        std::memcpy(data.old_normal, u, sizeof u);
      }
      DATUM_CONSTR_get_constr_daxis_size(*axis, &data, segment);
      return;
    }
    if (is_a(parms, Vorn::DOP_parms::ThisClassId)) {
      unsigned axes[6] = {*axis, 0, 0, 0, 0, 0};
      // This call changes the axis entity itself, and the new ends are then read back from it. The
      // zero entries are skipped, and the last argument keeps the plane at its present size.
      DOP_resize_datums(feature, OM_ask_tag(parms, Vorn::DOP_parms::planeAttId), axes, 0.0, false);
      DAXIS_ask_end_points(*axis, segment, segment + 3);
      return;
    }
    if (is_a(parms, Vorn::AI_point_parms::ThisClassId)) {
      // As with the DOP case, the axis is edited first and its ends are read back afterwards. The
      // list must have four entries because AI_resize_datums walks over four.
      unsigned axes[4] = {*axis, 0, 0, 0};
      AI_resize_datums(OM_ask_tag(parms, Vorn::PDATUM_parms::placement_faceAttId),
                       OM_ask_tag(parms, Vorn::AI_point_parms::point_on_railAttId), axes);
      DAXIS_ask_end_points(*axis, segment, segment + 3);
      return;
    }
    if (!force && type_contains(feature, "ABSOLUTE_DATUM_AXIS")) return;
  }

  // Frame of the axis: z along it.
  double x[3];
  Vorn::Math::Orientation frame;
  VEC3_ask_perpendicular(t, x);
  // The helper vector becomes y and its product with t becomes x, which makes the frame
  // right-handed. For t = (0, 0, 1) and a helper of (1, 0, 0), x is (0, -1, 0).
  cross(x, t, frame.x());
  VEC3_unitize(frame.x(), kLengthTol, nullptr, frame.x());
  Vorn::Math::copy(x, frame.y());
  Vorn::Math::copy(t, frame.z());

  int body = 0;
  // The mode selects the later adjustment: 1 is an absolute datum, 2 a feature without a target
  // body, 3 an axis drawn one way from its point, and 0 keeps the centred segment.
  int mode = 0;
  if (feature != nullptr && !type_contains(feature, "ABSOLUTE_DATUM_AXIS")) {
    if (type_contains(feature, "ABSOLUTE_DATUM")) {
      mode = 1;
    } else {
      int target = 0;
      DATUM_ask_top_target_of_frec(feature, &target);
      if (target != 0) {
        mode = 0;
        body = target;
      } else {
        mode = 2;
      }
      const int method = FREC_ask_subtype(feature);
      // Mode 3 replaces 0 or 2, but a body found above is kept, so the length still comes from the
      // box of that body.
      if (method == 5 || method == 6 || DATUM_is_daxis_axis_frec(feature)) mode = 3;
    }
  }
  double box[6];
  if (body != 0)
    kernel_box_in_part_units(body, datum_units::PartUnits(*axis), box);
  else
    DATUM_ask_view_box(box);
  // Absolute datums and features without a target do not use the view box; their size comes from
  // the absolute datum plane.
  if (mode == 1 || mode == 2) DATUM_ask_size_of_abs_dplane(feature, box);

  double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (int k = 0; k < 8; ++k) {
    double c[3], d[3], local[3];
    box_corner(box, k, c);
    // Corners are measured from the axis point, so the z range below holds signed distances along
    // the axis from p.
    difference(c, p, d);
    frame.apply(d, local);
    for (int r = 0; r < 3; ++r) {
      lo[r] = std::fmin(lo[r], local[r]);
      hi[r] = std::fmax(hi[r], local[r]);
    }
  }
  const double ex = hi[0] - lo[0], ey = hi[1] - lo[1], ez = hi[2] - lo[2];

  if (DATUM_CSYS_is_csys_frec(feature)) {
    double csys_box[6];
    // The axis of a coordinate system starts at the origin and runs one way. If its box cannot be
    // had, extents of 100, 50 and 20 give 0.08 * (100 + 20) = 9.6.
    const double length = DATUM_CSYS_get_box_size(feature, csys_box) == 0
                              ? csys_box[3] - csys_box[0]
                              : 0.08 * (std::fmax(std::fmax(ex, ey), ez) + std::fmin(std::fmin(ex, ey), ez));
    for (int i = 0; i < 3; ++i) {
      segment[i] = p[i];
      segment[3 + i] = p[i] + length * t[i];
    }
    return;
  }

  double mean = 0.0, largest = 0.0;
  int counted = 0;
  for (double e : {ex, ey, ez}) {
    // Flat directions are left out so that they do not pull the mean down. Extents of 10, 0 and 20
    // give a mean of 15, and a box with no extent at all counts as size 1.
    if (e <= kLengthTol) continue;
    mean += e;
    largest = std::fmax(largest, e);
    ++counted;
  }
  if (counted == 0) {
    mean = largest = 1.0;
  } else {
    mean /= counted;
  }
  // The extent along the axis is used unless it is out of proportion to the box. For 10, 10 and 40
  // the mean is 20 and 40 is just accepted. For 10, 10 and 100 the mean is 40, so 100 exceeds 80
  // and 40 is used.
  const double l = ez >= 0.1 * largest - kLengthTol && ez <= 2.0 * mean + kLengthTol ? ez : mean;
  const double zc = 0.5 * (lo[2] + hi[2]);
  double seg[6];
  for (int i = 0; i < 3; ++i) {
    // The segment reaches 0.65 * l to each side of the box centre, 1.3 * l in all, so it sticks
    // out a little beyond the box.
    seg[i] = p[i] + (zc - 0.65 * l) * t[i];
    seg[3 + i] = p[i] + (zc + 0.65 * l) * t[i];
  }
  // A segment that has collapsed to a point falls back to mode 1. For an older feature the ends
  // are then rebuilt from the stored ones.
  if (feature == nullptr || Vorn::Math::distance2(seg, seg + 3) <= 1e-20) mode = 1;
  if (feature != nullptr && (mode == 2 || (mode == 1 && (version & 0x100) == 0))) {
    if (mode == 2) {
      double a[3];
      if (average_of_datum_parents(feature, a)) {
        double d[3], mid[3];
        difference(a, p, d);
        // The average of the parents is projected onto the axis and the segment slides until its
        // middle lies there, with its length kept. For p at the origin, t along z and an average
        // of (3, 4, 5), the middle moves to (0, 0, 5).
        const double s = dot(d, t);
        for (int i = 0; i < 3; ++i) mid[i] = 0.5 * (seg[i] + seg[3 + i]);
        for (int i = 0; i < 3; ++i) {
          const double shift = p[i] + s * t[i] - mid[i];
          seg[i] += shift;
          seg[3 + i] += shift;
        }
      }
    } else {
      double s0[3], e0[3], v[3], centre[3], p1[3], p2[3];
      DAXIS_ask_end_points(*axis, s0, e0);
      difference(seg + 3, seg, v);
      // Without a usable direction the stored ends are taken as they are. Otherwise two points
      // about their middle are asked for along the new direction.
      if (dot(v, v) <= kSquaredTol) {
        std::memcpy(p1, s0, sizeof p1);
        std::memcpy(p2, e0, sizeof p2);
      } else {
        for (int i = 0; i < 3; ++i) centre[i] = 0.5 * (s0[i] + e0[i]);
        DATUM_ask_two_symmetric_points(centre, v, p1, p2);
      }
      if (distance(p1, p2) > EQ_ask_length_tolerance()) {
        double reference[6], d[3], u[3];
        DATUM_ask_size_of_abs_dplane(nullptr, reference);
        difference(p2, p1, d);
        VEC3_unitize(d, kLengthTol, nullptr, u);
        // The first point is kept and the length becomes a third of the reference box diagonal, so
        // a diagonal of 30 gives 10. Points closer than the length tolerance have no direction to
        // extend and are copied instead.
        const double length = box_diagonal(reference) / 3.0;
        for (int i = 0; i < 3; ++i) {
          seg[i] = p1[i];
          seg[3 + i] = p1[i] + length * u[i];
        }
      } else {
        std::memcpy(seg, p1, sizeof p1);
        std::memcpy(seg + 3, p2, sizeof p2);
      }
    }
  }
  if (feature != nullptr && mode == 3) {
    const int method = FREC_ask_subtype(feature);
    // The centred segment is replaced by one that starts at the axis point. With a box diagonal of
    // 30 the length is 20 for subtype 5, 6 for subtype 6 and 10 for the rest.
    const double length = box_diagonal(box) / (method == 5 ? 1.5 : method == 6 ? 5.0 : 3.0);
    for (int i = 0; i < 3; ++i) {
      seg[i] = p[i];
      seg[3 + i] = p[i] + length * t[i];
    }
  }
  // A newer feature (or none) shows a short stroke from its point.
  if ((version & 0x100) != 0) DATUM_CONSTR_resize_daxis(0, nullptr, p, t, seg);
  std::memcpy(segment, seg, sizeof seg);
}

void DATUM_calculate_daxis_size(unsigned axis, double* segment, bool force) {
  // A zero tag leaves segment as it was.
  if (axis == 0) return;
  get_datum_axis_size(&axis, segment, force);
}

void DATUM_resize_dplane(Vorn::FEATURE_RECORD* feature, unsigned plane, double size) {
  double origin[3], normal[3], frame[9], current[12];
  if (DPLANE_ask_point(plane, origin) != 0) return;
  DPLANE_ask_direction(plane, normal);
  DPLANE_ask_matrix(plane, frame);
  DPLANE_ask_end_points(plane, current, current + 3, current + 6, current + 9);
  double box[6], c[12];
  DATUM_ask_size_of_abs_dplane(feature, box);
  get_plane_size(0, box, 0, frame, origin, 0.0, false, c);
  const double q = distance(c + 3, c), r = distance(c + 9, c);
  double factor = 1.0;
  // A size that is not zero acts as a factor on the fresh plane size, not as a length. With fresh
  // sides of 10 and 6, a size of 2 gives sides of 16.
  if (std::fabs(size) > kLengthTol) {
    factor = size;
  } else {
    const double d0 = distance(current, current + 3), d1 = distance(current, current + 9);
    if (d0 > kLengthTol && d1 > kLengthTol && q > kLengthTol && r > kLengthTol) factor = (q + r) / (d0 + d1);
  }
  const double side = (q + r) * factor / 2.0;
  double square[12];
  // Both side lengths are the same, so the plane becomes a square even where the fresh size was an
  // oblong.
  resize_rectangle(origin, normal, c, side, side, square);
  DPLANE_set_end_points(plane, square, square + 3, square + 6, square + 9);
}

void DOP_resize_datums(Vorn::FEATURE_RECORD* feature, unsigned plane, unsigned* axes, double size,
                       bool resize_plane) {
  double origin[3];
  if (DPLANE_ask_point(plane, origin) != 0) return;
  double c[12];
  if (resize_plane) {
    DATUM_resize_dplane(feature, plane, size);
    DPLANE_ask_end_points(plane, c, c + 3, c + 6, c + 9);
    ES_edit_att_display_location(plane, c);
  }
  // The corners are read after the optional resize, so the axes follow the new plane size.
  DPLANE_ask_end_points(plane, c, c + 3, c + 6, c + 9);
  const double f = mean_side(c);
  if (axes == nullptr) return;
  for (int k = 0; k < 6; ++k) {
    if (axes[k] == 0) continue;
    double t[3];
    if (DAXIS_ask_direction(axes[k], t) != 0) continue;
    // Every axis starts at the plane origin and has 0.6 of the mean side as its length. On a 6 by
    // 4 plane that is 3.
    draw_axis_from(axes[k], origin, t, 0.6 * f);
  }
}

void AI_resize_datums(unsigned face_reference, unsigned point, unsigned* axes) {
  // The reference must be a datum plane or another entity. An entity that is not a solid face
  // passes this test but gives no size.
  if (axes == nullptr || !(DPLANE_is_dplane(face_reference) || RM_is_entity(face_reference))) return;
  double p[3];
  if (ES_ask_coordinates_of_point(point, p) != 0) return;
  double e = 0.0;
  bool have_size = false;
  if (DPLANE_is_dplane(face_reference)) {
    double c[12];
    DPLANE_ask_end_points(face_reference, c, c + 3, c + 6, c + 9);
    e = mean_side(c);
    have_size = true;
  } else if (ES_solid_is_a_face(face_reference)) {
    const int face = static_cast<int>(ES_solid_ask_kernvex_tag(face_reference));
    have_size = face != 0 && kernel_face_size(face, &e);
    // The face size comes in kernel units and is converted here, while the plane corners above are
    // used without conversion.
    e *= datum_units::PartUnits(point).kernel_to_part();
  }
  for (int k = 0; k < 4; ++k) {
    if (axes[k] == 0) continue;
    double s[3], en[3], t[3];
    if (DAXIS_ask_end_points(axes[k], s, en) != 0) continue;
    DAXIS_ask_direction(axes[k], t);
    // Without a face size each axis keeps its own length.
    const double length = have_size ? e : distance(s, en);
    draw_axis_from(axes[k], p, t, 0.6 * length);
    // Only axes whose sleep state is zero are regenerated; the others just keep their new ends.
    if (!RM_ask_sleep_state(axes[k])) DSS_REGEN_regen_object(axes[k]);
  }
}

}  // extern "C"
