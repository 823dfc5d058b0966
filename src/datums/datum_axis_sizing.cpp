// Display segments of datum axes, segments over boxes, and the resizing of
// datum groups that draw their axes from a common point.

#include <cmath>
#include <cstring>

#include "datum_sizing.h"
#include "datum_sizing_common.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "featurebase/feature_record.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "visual/display.h"
#include "vxengine/vx.h"

using namespace Vorn::DatumSizing;

namespace {

// End points start and start + length * direction on the axis.
void draw_axis_from(tag_t axis, const double start[3], const double direction[3], double length) {
  double end[3];
  for (int i = 0; i < 3; ++i) end[i] = start[i] + length * direction[i];
  DAXIS_set_end_points(axis, start, end);
  // The display location follows the new start, so the axis attributes stay with the segment just
  // set.
  ES_edit_att_display_location(axis, start);
}

// The corners are four consecutive points, so c to c + 3 and c to c + 9 are the two sides meeting
// at the first corner. A rectangle of 4 by 6 gives 5.
double mean_side(const double c[12]) { return 0.5 * (dist(c, c + 3) + dist(c, c + 9)); }

// Distance between the surface points at the two corners of the face's uv
// box, in part units; false when the kernel cannot answer.
bool kernel_face_size(int face, double* size) {
  VX_UVBOX_s uvbox;
  int surf = 0;
  logical orientation = false;
  // Each kernel call answers nonzero on failure. The size is written only after all of them
  // succeed, so a false result leaves the caller's value alone.
  if (VX_FACE_find_uvbox(face, &uvbox) != 0) return false;
  if (VX_FACE_ask_oriented_surf(face, &surf, &orientation) != 0) return false;
  VX_VECTOR_s lo, hi, normal;
  // The box holds the low u and v in param[0] and param[1] and the high pair in param[2] and
  // param[3], so lo and hi are diagonally opposite in uv.
  if (VX_SURF_eval_with_normal(surf, VX_UV_s{uvbox.param[0], uvbox.param[1]}, 0, 0, false, &lo, &normal) != 0)
    return false;
  if (VX_SURF_eval_with_normal(surf, VX_UV_s{uvbox.param[2], uvbox.param[3]}, 0, 0, false, &hi, &normal) != 0)
    return false;
  // The straight distance between the corners is a diagonal: a flat rectangular face of 3 by 4
  // measures 5 before pxsfac scales it.
  const double a[3] = {lo.x, lo.y, lo.z}, b[3] = {hi.x, hi.y, hi.z};
  *size = dist(a, b) * pxsfac[1];
  return true;
}

}  // namespace

extern "C" {

// Projects the eight box corners on the line through point and uses the smallest and largest
// parameter as the segment's ends. The direction is used as given, so the parameters are lengths
// only when it is a unit vector.
void get_line_size(double* box, double* point, double* direction, double* segment, int* ifail) {
  // Starting from reversed infinities lets the first corner set both limits.
  double lo = HUGE_VAL, hi = -HUGE_VAL;
  for (int k = 0; k < 8; ++k) {
    double p[3], d[3];
    box_corner(box, k, p);
    sub(p, point, d);
    const double s = dot(d, direction);
    lo = std::fmin(lo, s);
    hi = std::fmax(hi, s);
  }
  // A box that is thin along the line still gets a segment of parameter length 2 about its middle:
  // limits 3 and 3.5 have the middle 3.25 and become 2.25 and 4.25.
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

// Prefers a length measured in the work view. Without a display, without a work view or when that
// query fails, it falls back to a length derived from the work part's scale factor.
double DATUM_ask_view_length(void) {
  const tag_t view = DSS_VIEW_ask_work_vseq();
  double length = 0.0;
  // The display test comes first, so no view is queried in a session that has no root display.
  if (!DISPLAY_is_root_null() && view != NULL_TAG && DSS_ask_length_in_view(view, 1.1, &length) == 0)
    return length;
  double first = 1.0, second = 1.0;
  PART_ask_kv_scale_factors(CONTEXT_ask_work_part(), &first, &second);
  return 0.0254 * first;
}

// Leaves in segment either the axis's current end points or a stroke from the axis point, one view
// length long. When the first test fails the segment is not touched, so a caller that needs valid
// numbers must fill it beforehand, as display_datum_axis does.
void get_datum_axis_size(unsigned* axis, double* segment, bool force) {
  if (axis == nullptr || segment == nullptr || !DAXIS_is_daxis(*axis)) return;
  OM_object_t* object = feature_of_datum_entity(*axis);
  if (object != nullptr) {
    auto* feature = static_cast<Vorn::FEATURE_RECORD*>(object);
    // Loaded before the tests below, because each early return relies on the current ends already
    // being in segment.
    DAXIS_ask_end_points(*axis, segment, segment + 3);
    const char* type = FREC_ask_type(feature);
    const bool fixed = type != nullptr && std::strstr(type, "ABSOLUTE_DATUM_AXIS") != nullptr;
    // Axes sized through their owners keep their current segment here, and
    // so does a fixed axis unless forced.
    static const char* const kOwned[] = {"Vorn::DAXIS_CONSTR_PARMS", "Vorn::DOP_parms", "Vorn::AI_point_parms",
                                         "Vorn::DATUM_CSYS_PARMS"};
    OM_object_t* parms = static_cast<OM_object_t*>(FREC_ask_parms(feature));
    if (parms != nullptr)
      for (const char* name : kOwned) {
        // An id of 0 is skipped, so a name that resolves to no class cannot match the parameters.
        const int id = OM_ask_class_id_of_name(name);
        if (id != 0 && OM_is_subclass(OM_ask_object_class(parms), id)) return;
      }
    if (fixed && !force) return;
    // A newer feature's axis is a short stroke whatever the model; older
    // features keep their segment here.
    if ((FREC_ask_frec_version(feature) & 0x100) == 0) return;
  }
  // A short stroke from the axis point.
  double p[3], t[3];
  // Reached by an axis without a feature object, or by one whose feature passed all the tests
  // above.
  DAXIS_ask_point(*axis, p);
  DAXIS_ask_direction(*axis, t);
  const double b = DATUM_ask_view_length();
  for (int i = 0; i < 3; ++i) {
    segment[i] = p[i];
    segment[3 + i] = p[i] + b * t[i];
  }
}

void DATUM_calculate_daxis_size(unsigned axis, double* segment, bool force) {
  if (axis == 0) return;
  get_datum_axis_size(&axis, segment, force);
}

// The order matters: the new ends are stored first, the display points are then derived from them
// and read back, and the display location takes the first of those. Regeneration comes last so
// that it draws the finished state.
void display_datum_axis(unsigned* axis, bool force) {
  if (axis == nullptr || !DAXIS_is_daxis(*axis)) return;
  double s[6];
  DAXIS_ask_end_points(*axis, s, s + 3);
  get_datum_axis_size(axis, s, force);
  DAXIS_set_end_points(*axis, s, s + 3);
  DAXIS_update_display_points(*axis);
  DAXIS_ask_display_points(*axis, s, s + 3);
  ES_edit_att_display_location(*axis, s);
  DSS_REGEN_regen_object(*axis);
}

// Makes the plane a square whose side is the mean of its two computed sides times a factor.
// Nothing changes when the plane's point cannot be read.
void DATUM_resize_dplane(Vorn::FEATURE_RECORD* feature, unsigned plane, double size) {
  double origin[3], normal[3], frame[9], current[12];
  if (DPLANE_ask_point(plane, origin) != 0) return;
  DPLANE_ask_direction(plane, normal);
  DPLANE_ask_matrix(plane, frame);
  DPLANE_ask_end_points(plane, current, current + 3, current + 6, current + 9);
  double box[6], c[12];
  DATUM_ask_size_of_abs_dplane(feature, box);
  get_plane_size(0, box, 0, frame, origin, 0.0, false, c);
  const double q = dist(c + 3, c), r = dist(c + 9, c);
  double factor = 1.0;
  // A size other than zero is a multiplier, not a length: computed sides of 4 and 6 with size 2
  // give a square of side 10.
  if (std::fabs(size) > kLengthTol) {
    factor = size;
  } else {
    const double d0 = dist(current, current + 3), d1 = dist(current, current + 9);
    if (d0 > kLengthTol && d1 > kLengthTol && q > kLengthTol && r > kLengthTol) factor = (q + r) / (d0 + d1);
  }
  const double side = (q + r) * factor / 2.0;
  double square[12];
  resize_rectangle(origin, normal, c, side, side, square);
  DPLANE_set_end_points(plane, square, square + 3, square + 6, square + 9);
}

// Draws up to six axes from the plane's point, with a length taken from the plane. Zero entries in
// axes are empty slots, and a null array still lets the plane be resized.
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
  // The corners are read after the optional resize, so the axes follow the new square; without a
  // resize they follow the plane as it stands.
  DPLANE_ask_end_points(plane, c, c + 3, c + 6, c + 9);
  const double f = mean_side(c);
  if (axes == nullptr) return;
  for (int k = 0; k < 6; ++k) {
    if (axes[k] == 0) continue;
    double t[3];
    if (DAXIS_ask_direction(axes[k], t) != 0) continue;
    // A plane with sides of 10 gives axes of length 6.
    draw_axis_from(axes[k], origin, t, 0.6 * f);
  }
}

// Draws up to four axes from the given point, sized by a datum plane or a solid face. It returns
// without changes when the reference is neither a datum plane nor an entity, or when the point has
// no coordinates.
void AI_resize_datums(unsigned face_reference, unsigned point, unsigned* axes) {
  if (axes == nullptr || !(DPLANE_is_dplane(face_reference) || RM_is_entity(face_reference))) return;
  double p[3];
  if (ES_ask_coordinates_of_point(point, p) != 0) return;
  double e = 0.0;
  // Stays false for an entity that is neither a datum plane nor a face, and for a face the kernel
  // cannot measure.
  bool have_size = false;
  if (DPLANE_is_dplane(face_reference)) {
    double c[12];
    DPLANE_ask_end_points(face_reference, c, c + 3, c + 6, c + 9);
    e = mean_side(c);
    have_size = true;
  } else if (ES_solid_is_a_face(face_reference)) {
    const int face = static_cast<int>(ES_solid_ask_kernvex_tag(face_reference));
    have_size = face != 0 && kernel_face_size(face, &e);
  }
  for (int k = 0; k < 4; ++k) {
    if (axes[k] == 0) continue;
    double s[3], en[3], t[3];
    if (DAXIS_ask_end_points(axes[k], s, en) != 0) continue;
    DAXIS_ask_direction(axes[k], t);
    // Without a face size each axis keeps its own length.
    const double length = have_size ? e : dist(s, en);
    draw_axis_from(axes[k], p, t, 0.6 * length);
    // A sleeping axis gets its new end points but is not redrawn.
    if (!RM_ask_sleep_state(axes[k])) DSS_REGEN_regen_object(axes[k]);
  }
}

}  // extern "C"
