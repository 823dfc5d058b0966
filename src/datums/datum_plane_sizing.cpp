// Display rectangles of datum planes and the reference boxes they are sized
// against.

#include <cmath>
#include <cstring>

#include "datum_sizing.h"
#include "datum_sizing_common.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "foundry/om.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "visual/display.h"
#include "vxengine/vx.h"

using namespace Vorn::DatumSizing;

namespace Vorn::DatumSizing {

// Works out the rectangles that datum planes are shown with and the boxes they are sized against.
// A rectangle is twelve doubles, four corners in order round the outline, so corners 0 and 2 are
// opposite and their midpoint is the centre. A box is six doubles, minimum before maximum. Body
// boxes come from the kernel and are scaled before use, and sizing then chooses between them and
// the view. The lookup here accepts an entity's owner only if it is a feature record, which is how
// planes without a feature are told apart.
OM_object_t* feature_of_datum_entity(tag_t entity) {
  OM_object_t* object = TAG_ask_pointer_of_tag(entity);
  if (object == nullptr) return nullptr;
  tag_t owner = NULL_TAG;
  if (DPLANE_is_dplane(entity))
    owner = OM_ask_tag(object, DPLANE::ownerAttId);
  else if (DAXIS_is_daxis(entity))
    owner = OM_ask_tag(object, DAXIS::ownerAttId);
  OM_object_t* feature = TAG_ask_pointer_of_tag(owner);
  if (feature == nullptr) return nullptr;
  const int record_class = OM_ask_class_id_of_name("Vorn::FEATURE_RECORD");
  if (record_class == 0 || !OM_is_subclass(OM_ask_object_class(feature), record_class)) return nullptr;
  return feature;
}

}  // namespace Vorn::DatumSizing

namespace {

void read_corners(tag_t plane, double c[12]) { DPLANE_ask_end_points(plane, c, c + 3, c + 6, c + 9); }

// Rotation of p about the axis (unit) through the centre by angle radians.
void rotate_point(const double centre[3], const double axis[3], double angle, const double p[3], double out[3]) {
  double v[3], k[3];
  sub(p, centre, v);
  cross(axis, v, k);
  const double c = std::cos(angle), s = std::sin(angle), kv = dot(axis, v);
  // Rodrigues' formula: the part of v along the axis is kept and the rest turns. With the axis
  // along Z, an angle of 90 degrees and v = (1, 0, 0), k is (0, 1, 0) and the point lands at
  // centre + (0, 1, 0).
  for (int i = 0; i < 3; ++i) out[i] = centre[i] + v[i] * c + k[i] * s + axis[i] * kv * (1.0 - c);
}

// Unit normal of a rectangle, from c0 towards c1 and c3.
void rectangle_normal(const double c[12], double n[3]) {
  double a[3], b[3], ua[3], ub[3], x[3];
  // Both differences point towards c0 instead of away from it; the two reversals cancel in the
  // cross product.
  sub(c, c + 3, a);
  sub(c, c + 9, b);
  VEC3_unitize(a, kLengthTol, nullptr, ua);
  VEC3_unitize(b, kLengthTol, nullptr, ub);
  cross(ua, ub, x);
  VEC3_unitize(x, kLengthTol, nullptr, n);
}

void kernel_box_in_part_units(int entity, double factor, double box[6]) {
  // Zeroed first, so a kernel call that fails without writing yields an empty box at the origin
  // instead of stray values.
  double kb[6] = {0, 0, 0, 0, 0, 0};
  // A failure leaves the box as the kernel returned it; sizing goes on.
  KI_enbxen(entity, kb);
  for (int i = 0; i < 6; ++i) box[i] = kb[i] * factor;
}

}  // namespace

extern "C" {

void recentre_rectangle(const double point[3], const double corners[12], double out[12]) {
  double shift[3];
  // The midpoint of corners 0 and 2 is the centre as long as the corners form a parallelogram. The
  // shift is complete before any corner is written, so out may be the same array as corners.
  for (int i = 0; i < 3; ++i) shift[i] = point[i] - 0.5 * (corners[i] + corners[6 + i]);
  const double tol = EQ_ask_number_tolerance();
  // A shift within the tolerance is dropped, so a rectangle that is already centred keeps its
  // exact coordinates.
  const bool none = dot(shift, shift) <= tol * tol;
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 3; ++i) out[3 * k + i] = corners[3 * k + i] + (none ? 0.0 : shift[i]);
}

void resize_rectangle(const double point[3], const double normal[3], const double corners[12], double first,
                      double second, double out[12]) {
  const double tol = EQ_ask_number_tolerance();
  double a[3], b[3], u[3], v[3];
  sub(corners + 3, corners, a);
  sub(corners + 9, corners, b);
  const int bad_u = VEC3_unitize(a, tol, nullptr, u);
  const int bad_v = VEC3_unitize(b, tol, nullptr, v);
  if (bad_u)
    cross(normal, v, u);
  else if (bad_v)
    cross(normal, u, v);
  // Corner 0 is just a provisional start. With first 4, second 2 and u, v along X and Y, the
  // corners lie at offsets (0,0), (4,0), (4,2) and (0,2), and recentring then puts their midpoint
  // on the given point.
  double r[12];
  for (int i = 0; i < 3; ++i) {
    r[i] = corners[i];
    r[3 + i] = corners[i] + first * u[i];
    r[6 + i] = corners[i] + first * u[i] + second * v[i];
    r[9 + i] = corners[i] + second * v[i];
  }
  recentre_rectangle(point, r, out);
}

// On entry corners holds the newly calculated rectangle, on return the plane's stored one, turned
// to the new normal and moved onto the new plane, so the displayed size survives the change. If
// the stored end points can't be read, the new rectangle stays.
void keep_dplane_size(unsigned plane, double corners[12]) {
  double old[12], origin[3];
  if (DPLANE_ask_end_points(plane, old, old + 3, old + 6, old + 9) != 0) return;
  DPLANE_ask_point(plane, origin);
  double n[3], o[3];
  rectangle_normal(corners, n);
  rectangle_normal(old, o);
  double result[12];
  std::memcpy(result, old, sizeof result);
  // Parallel normals give no usable rotation axis in their cross product, and the stored rectangle
  // needs no turning then.
  if (!VEC3_is_parallel(n, o, 1e-10)) {
    double axis_raw[3], axis[3];
    cross(n, o, axis_raw);
    if (VEC3_unitize(axis_raw, kLengthTol, nullptr, axis) == 0) {
      // Angle from o to n about the axis, in degrees, and its partner half a
      // turn away: the one that keeps the rectangle's centre nearer wins.
      const double alpha = VEC3_angle_between(o, n, axis) * 180.0 / M_PI;
      // Adding or subtracting by range keeps beta within a full turn: 30 gives 210 and 270 gives
      // 90. Both angles bring the rectangle parallel to the new plane, facing opposite ways.
      const double beta = alpha > 180.0 ? alpha - 180.0 : alpha + 180.0;
      double first[12], second[12];
      for (int k = 0; k < 4; ++k) {
        rotate_point(origin, axis, alpha * M_PI / 180.0, old + 3 * k, first + 3 * k);
        rotate_point(origin, axis, beta * M_PI / 180.0, old + 3 * k, second + 3 * k);
      }
      double new_centre[3], c1[3], c2[3];
      for (int i = 0; i < 3; ++i) {
        new_centre[i] = 0.5 * (corners[i] + corners[6 + i]);
        c1[i] = 0.5 * (first[i] + first[6 + i]);
        c2[i] = 0.5 * (second[i] + second[6 + i]);
      }
      // The margin lets alpha win a tie. That happens when the plane's point is the centre of the
      // old rectangle, since neither rotation then moves the centre.
      const bool take_second = dist(c2, new_centre) < dist(c1, new_centre) - 1e-10;
      std::memcpy(result, take_second ? second : first, sizeof result);
    }
  }
  // Onto the plane through the new centre.
  double centre[3];
  for (int i = 0; i < 3; ++i) centre[i] = 0.5 * (corners[i] + corners[6 + i]);
  // Corners move along n alone, so the rectangle keeps its place sideways and isn't pulled to the
  // new centre. A corner lying 3 behind the plane moves by +3 n.
  for (int k = 0; k < 4; ++k) {
    double d[3];
    sub(centre, result + 3 * k, d);
    const double move = dot(d, n);
    if (std::fabs(move) > kLengthTol)
      for (int i = 0; i < 3; ++i) result[3 * k + i] += move * n[i];
  }
  std::memcpy(corners, result, sizeof result);
}

// Projects the eight box corners onto the frame's X and Y rows, measured from origin, and spans
// the rectangle over their extremes. A null box is replaced by the kernel box of the body. The
// frame's rows are unitised in place, so the caller's frame changes too.
void get_plane_size(int body, double* box, int mode, double* frame, double* origin, double margin,
                    bool millimetres, double* corners) {
  for (int r = 0; r < 3; ++r) {
    double u[3];
    if (VEC3_unitize(frame + 3 * r, kLengthTol, nullptr, u) == 0) std::memcpy(frame + 3 * r, u, sizeof u);
  }
  double kb[6];
  if (box == nullptr) {
    kernel_box_in_part_units(body, millimetres ? 1000.0 : pxsfac[1], kb);
    box = kb;
  }
  double xmin = HUGE_VAL, xmax = -HUGE_VAL, ymin = HUGE_VAL, ymax = -HUGE_VAL;
  for (int k = 0; k < 8; ++k) {
    double p[3], d[3];
    box_corner(box, k, p);
    sub(p, origin, d);
    const double x = dot(frame, d), y = dot(frame + 3, d);
    xmin = std::fmin(xmin, x);
    xmax = std::fmax(xmax, x);
    ymin = std::fmin(ymin, y);
    ymax = std::fmax(ymax, y);
  }
  if (margin != 0.0) {
    double w = xmax - xmin, h = ymax - ymin;
    // A box seen edge-on has no extent in one direction, so the margin there is based on a tenth
    // of the other. With w 10, h 0 and margin 0.1, h becomes 1 and the rectangle ends up 12 by
    // 0.2. A zero margin leaves it flat.
    if (w < kLengthTol) w = 0.1 * h;
    if (h < kLengthTol) h = 0.1 * w;
    xmin -= margin * w;
    xmax += margin * w;
    ymin -= margin * h;
    ymax += margin * h;
  }
  const double local[4][2] = {{xmin, ymin}, {xmax, ymin}, {xmax, ymax}, {xmin, ymax}};
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 3; ++i)
      corners[3 * k + i] = origin[i] + local[k][0] * frame[i] + local[k][1] * frame[3 + i];
  // Modes 0 and 2 keep the size but put the centre on origin, so the rectangle may no longer cover
  // the box: an X range of -2 to 8 becomes -5 to 5.
  if (mode == 0 || mode == 2) {
    double shift[3];
    for (int i = 0; i < 3; ++i)
      shift[i] = origin[i] - 0.25 * (corners[i] + corners[3 + i] + corners[6 + i] + corners[9 + i]);
    for (int k = 0; k < 4; ++k)
      for (int i = 0; i < 3; ++i) corners[3 * k + i] += shift[i];
  }
  // Mode 1 centres over the parents of a feature; the exported form has none,
  // so nothing moves.
}

int ask_kernel_tag_of_solid(int entity) {
  if (!ES_solid_is_a_body(static_cast<tag_t>(entity))) return 0;
  return static_cast<int>(ES_solid_ask_kernvex_tag(static_cast<tag_t>(entity)));
}

void ask_solid_body_box(int entity, double* box) {
  const int kernel = ask_kernel_tag_of_solid(entity);
  // The box is left untouched for anything that isn't a body, so a caller that can't rule this out
  // has to fill it beforehand.
  if (kernel == 0 || box == nullptr) return;
  kernel_box_in_part_units(kernel, pxsfac[1], box);
}

// Merges the boxes of the work part's solid bodies; the feature has no influence. With box and
// diagonal both null it just counts. On a kernel error count holds the bodies handled so far, the
// result is 0, and box and diagonal aren't written; with no bodies they aren't written either.
double DATUM_ask_bodies_box(Vorn::FEATURE_RECORD* /*feature*/, int* count, double* box, double* diagonal,
                            int* ifail) {
  if (ifail) *ifail = 0;
  if (count) *count = 0;
  const tag_t part = CONTEXT_ask_work_part();
  int n = 0;
  double merged[6] = {0, 0, 0, 0, 0, 0};
  tag_t entity = NULL_TAG;
  while (ES_cycle_entities_by_type(part, RM_type_solid, &entity) == 0 && entity != NULL_TAG) {
    if (!ES_solid_is_a_body(entity)) continue;
    const int kernel = static_cast<int>(ES_solid_ask_kernvex_tag(entity));
    if (kernel == 0) continue;
    int type = 0;
    // A body is left out only when its type was read successfully; a failed query keeps it in.
    if (VX_BODY_ask_type(kernel, &type) == 0 && type == 5603) continue;
    if (box != nullptr || diagonal != nullptr) {
      double kb[6];
      const int code = KI_enbxen(kernel, kb);
      if (code != 0) {
        if (ifail) *ifail = code;
        if (count) *count = n;
        return 0.0;
      }
      double b[6];
      for (int i = 0; i < 6; ++i) b[i] = kb[i] * pxsfac[1];
      if (n == 0) {
        std::memcpy(merged, b, sizeof merged);
      } else {
        // Adding the minimum and maximum corners is enough to make the merged box contain all of
        // b.
        box_add(merged, b);
        box_add(merged, b + 3);
      }
    }
    ++n;
  }
  if (count) *count = n;
  if (n == 0 || (box == nullptr && diagonal == nullptr)) return 0.0;
  if (box) std::memcpy(box, merged, sizeof merged);
  const double g = box_diagonal(merged);
  if (diagonal) *diagonal = g;
  return g;
}

void DATUM_ask_view_box(double box[6]) {
  double lo = -1.0, hi = 1.0;
  double clip[4];
  if (!DISPLAY_is_root_null() && DSS_VIEW_ask_xy_clipping(DSS_VIEW_ask_active_vseq(), clip) == 0) {
    // One range serves all three axes, so the result is a cube. Clipping values of -30, 30, -20
    // and 20 give lo -30 and hi 30, hence a box from -10 to 10; without a usable view it runs from
    // -1/3 to 1/3.
    lo = std::fmin(std::fmin(clip[0], clip[1]), std::fmin(clip[2], clip[3]));
    hi = std::fmax(std::fmax(clip[0], clip[1]), std::fmax(clip[2], clip[3]));
  }
  for (int i = 0; i < 3; ++i) {
    box[i] = lo / 3.0;
    box[3 + i] = hi / 3.0;
  }
}

void DATUM_ask_size_of_abs_dplane(Vorn::FEATURE_RECORD* feature, double* box) {
  double view[6];
  DATUM_ask_view_box(view);
  const double view_diagonal = box_diagonal(view);
  int count = 0, ifail = 0;
  double bodies[6], diagonal = 0.0;
  DATUM_ask_bodies_box(feature, &count, bodies, &diagonal, &ifail);
  if (ifail != 0 || count == 0) {
    // No bodies, or a failed query: a cube about the origin scaled from the view. A view box from
    // -10 to 10 has a diagonal of about 34.64, which makes h about 10.17.
    const double h = view_diagonal / std::sqrt(2.0) * 0.415;
    for (int i = 0; i < 3; ++i) {
      box[i] = -h;
      box[3 + i] = h;
    }
  } else if (diagonal < view_diagonal) {
    for (int i = 0; i < 3; ++i) {
      // Bodies smaller than the view get half their extent added at both ends, which doubles each
      // side: 0 to 4 becomes -2 to 6. Bodies at least as large as the view fall through to the
      // view box.
      const double half = 0.5 * (bodies[3 + i] - bodies[i]);
      box[i] = bodies[i] - half;
      box[3 + i] = bodies[3 + i] + half;
    }
  } else {
    std::memcpy(box, view, sizeof view);
  }
}

int DATUM_CSYS_get_box_size(Vorn::FEATURE_RECORD* feature, double* box) {
  int count = 0, ifail = 0;
  double diagonal = 0.0, bodies[6];
  DATUM_ask_bodies_box(feature, &count, bodies, &diagonal, &ifail);
  double d = 0.0;
  // A failed body query leaves diagonal at 0, so it also ends in the fallback, and the box is
  // filled even when a code is returned. A diagonal of 50 gives a side of 4.
  if (count > 0 && diagonal > 1e-6) {
    d = 0.08 * diagonal;
  } else {
    double first = 1.0, second = 1.0;
    PART_ask_kv_scale_factors(CONTEXT_ask_work_part(), &first, &second);
    d = 0.05 * first;
  }
  if (box != nullptr)
    for (int i = 0; i < 3; ++i) {
      box[i] = 0.0;
      box[3 + i] = d;
    }
  return ifail;
}

void get_datum_plane_size(unsigned* plane, double* corners, bool /*force*/) {
  if (plane == nullptr || corners == nullptr || !DPLANE_is_dplane(*plane)) return;
  if (feature_of_datum_entity(*plane) == nullptr) return;
  // A feature's plane keeps its current rectangle here.
  read_corners(*plane, corners);
}

void display_datum_plane(unsigned* plane, bool force) {
  if (plane == nullptr || !DPLANE_is_dplane(*plane)) return;
  double c[12];
  read_corners(*plane, c);
  // The corners are read beforehand because this call returns without writing them for a plane
  // that has no feature; such a plane then gets its own rectangle back.
  get_datum_plane_size(plane, c, force);
  DPLANE_set_end_points(*plane, c, c + 3, c + 6, c + 9);
  // Passing c hands over the first corner as the display location. Regeneration comes last so that
  // it sees the new end points and location.
  ES_edit_att_display_location(*plane, c);
  DSS_REGEN_regen_object(*plane);
}

}  // extern "C"
