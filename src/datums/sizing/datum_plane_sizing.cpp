// Display rectangles of datum planes and the reference boxes they are sized
// against.

#include <cmath>
#include <cstring>

#include "datums/datum_sizing.h"
#include "datums/datum_constr.h"
#include "datums/datum_csys.h"
#include "datums/datum_errors.h"
#include "datums/datum_queries.h"
#include "datums/common/datum_record_methods.h"
#include "datums/sizing/datum_sizing_common.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/ref_data.h"
#include "featurebase/references.h"
#include "featurebase/transforms.h"
#include "foundry/containers.h"
#include "foundry/holders.h"
#include "foundry/om.h"
#include "datums/common/kernel_report.h"
#include "ledger/ki.h"
#include "numerics/layouts.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "visual/display.h"
#include "vorn/ABS_DAXIS_PARMS.h"
#include "vorn/ABS_DPLANE_PARMS.h"
#include "vorn/DATUM_PARMS.h"
#include "vorn/DPLANE_CONSTR_PARMS.h"
#include "vxengine/vx.h"
#include "numerics/vec3.h"

using Vorn::Math::cross;
using Vorn::Math::difference;
using Vorn::Math::distance;
using Vorn::Math::dot;

using namespace Vorn::DatumSizing;

namespace Vorn::DatumSizing {

// An entity that is neither a datum plane nor a datum axis keeps a null owner, and whatever the
// lookup of the owner gives must pass the class test, so a caller gets a feature record or null.
OM_object_t* feature_of_datum_entity(tag_t entity) {
  OM_object_t* object = TAG_ask_pointer_of_tag(entity);
  if (object == nullptr) return nullptr;
  tag_t owner = NULL_TAG;
  if (DPLANE_is_dplane(entity))
    owner = OM_ask_tag(object, DPLANE::ownerAttId);
  else if (DAXIS_is_daxis(entity))
    owner = OM_ask_tag(object, DAXIS::ownerAttId);
  OM_object_t* feature = TAG_ask_pointer_of_tag(owner);
  return is_a(feature, Vorn::FEATURE_RECORD::ThisClassId) ? feature : nullptr;
}

}  // namespace Vorn::DatumSizing

namespace {

// Rotation of p about the axis (unit) through the centre by angle radians.
void rotate_point(const double centre[3], const double axis[3], double angle, const double p[3], double out[3]) {
  // Rodrigues' formula. With the centre at zero, the axis along Z and a quarter turn, (1,0,0)
  // gives k = (0,1,0), c = 0 and s = 1, so out is (0,1,0). The axis must be unit, or the k and kv
  // terms scale the result.
  double v[3], k[3];
  difference(p, centre, v);
  cross(axis, v, k);
  const double c = std::cos(angle), s = std::sin(angle), kv = dot(axis, v);
  for (int i = 0; i < 3; ++i) out[i] = centre[i] + v[i] * c + k[i] * s + axis[i] * kv * (1.0 - c);
}

// Unit normal of a rectangle, from c0 towards c1 and c3.
void rectangle_normal(const double c[12], double n[3]) {
  // Both edges are taken pointing back to c0; the two reversals cancel in the cross product, so
  // the normal is that of c0 to c1 crossed with c0 to c3.
  double a[3], b[3], ua[3], ub[3], x[3];
  difference(c, c + 3, a);
  difference(c, c + 9, b);
  VEC3_unitize(a, kLengthTol, nullptr, ua);
  VEC3_unitize(b, kLengthTol, nullptr, ub);
  cross(ua, ub, x);
  VEC3_unitize(x, kLengthTol, nullptr, n);
}

// The rectangle keeps its size and is turned about its centre onto the
// plane frame (rows X, Y, Z), then moved along Z onto the plane.
void carry_rectangle_onto_plane(const double current[12], const double origin[3],
                                const Vorn::Math::Orientation& frame, double out[12]) {
  // Copied first so that the early return below still hands back a complete rectangle, the current
  // one unchanged.
  std::memcpy(out, current, 12 * sizeof(double));
  double a[3], b[3], own[9], centre[3];
  difference(current + 3, current, a);
  difference(current + 9, current, b);
  // A side shorter than the tolerance has no direction, so no frame of the rectangle can be built
  // and nothing is moved.
  if (VEC3_unitize(a, kLengthTol, nullptr, own) != 0 || VEC3_unitize(b, kLengthTol, nullptr, own + 3) != 0) return;
  cross(own, own + 3, own + 6);
  // c0 and c2 are opposite corners, so their midpoint is the centre.
  for (int i = 0; i < 3; ++i) centre[i] = 0.5 * (current[i] + current[6 + i]);
  Vorn::Math::RowMotion motion;
  // The same centre is given for both frames, so the motion only turns the rectangle. If no motion
  // is found the corners stay unturned but are still shifted along Z below.
  if (get_rsys_dsys_motion(own, centre, frame.m, centre, motion.m) == 0)
    for (int k = 0; k < 4; ++k) motion.apply_point(current + 3 * k, out + 3 * k);
  double d[3];
  difference(origin, centre, d);
  const double* z = frame.z();
  // Only the distance along the normal is corrected: with Z up, a centre at height 2 and an origin
  // at height 5, each corner rises by 3. A sideways offset between centre and origin is kept.
  const double along = dot(d, z);
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 3; ++i) out[3 * k + i] += along * z[i];
}

}  // namespace

namespace Vorn::DatumSizing {

void kernel_box_in_part_units(int entity, const datum_units::PartUnits& units, double box[6]) {
  // Zeroed because execution goes on after a failed query; one that wrote nothing then yields a
  // box of zeros.
  double kb[6] = {0, 0, 0, 0, 0, 0};
  Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] { return KI_enbxen(entity, kb); }, kernel_report::query);
  units.to_part(kb, 6);
  std::memcpy(box, kb, sizeof kb);
}

bool type_contains(Vorn::FEATURE_RECORD* feature, const char* word) {
  const char* type = feature != nullptr ? FREC_ask_type(feature) : nullptr;
  // A substring match, so a type holding "FRENET_DATUM_PLANE" also answers to "DATUM_PLANE".
  // Callers that tell the two apart must test the longer word separately.
  return type != nullptr && std::strstr(type, word) != nullptr;
}

// Parents at (0,0,0) and (4,2,0) give (2,1,0). The output is written only when at least one parent
// supplied a point, so on false the caller's array is as it was.
bool average_of_datum_parents(Vorn::FEATURE_RECORD* feature, double average[3]) {
  Vorn::TagSetHolder set;
  FMI_invoke_ask_parents(feature, 1, set.get());
  int count = 0;
  Vorn::PoolArray<OM_object_t*> objects;
  OM_flatten_set(set.get(), &count, objects.out());
  int n = 0;
  double sum[3] = {0, 0, 0};
  for (int i = 0; i < count; ++i) {
    if (!is_a(objects[i], Vorn::FEATURE_RECORD::ThisClassId)) continue;
    auto* parent = static_cast<Vorn::FEATURE_RECORD*>(objects[i]);
    const tag_t entity = FREC_ask_body_eid_p(parent);
    double p[3];
    // Starts as a failure so that a parent that is neither an axis nor a plane is skipped by the
    // same test as one whose point cannot be read.
    int code = -1;
    if (type_contains(parent, "DATUM_AXIS"))
      code = DAXIS_ask_point(entity, p);
    else if (type_contains(parent, "DATUM_PLANE"))
      code = DPLANE_ask_point(entity, p);
    if (code != 0) continue;
    for (int k = 0; k < 3; ++k) sum[k] += p[k];
    ++n;
  }
  if (n == 0) return false;
  for (int k = 0; k < 3; ++k) average[k] = sum[k] / n;
  return true;
}

// Projects the box onto the plane frame, then places the rectangle by mode: 0 and 2 centre it on
// the origin, 1 centres it on the foot of the datum parents' average and moves the caller's origin
// there, and other modes leave it over the box's projection. A null box makes the body's own box
// the source; otherwise the body is not queried.
void plane_size(int body, double* box, int mode, Vorn::Math::Orientation* frame, double* origin, double margin,
                Vorn::FEATURE_RECORD* feature, bool millimetres, double* corners) {
  // Mode 1 overwrites origin, and the last step for a coordinate system needs the point as it was
  // passed in.
  const double given_origin[3] = {origin[0], origin[1], origin[2]};
  // Normalised in place, before the row pointers are used, so that the local coordinates below are
  // true lengths.
  for (double* axis : {frame->x(), frame->y(), frame->z()}) Vorn::Math::unit(axis, kLengthTol, axis);
  const double* x_axis = frame->x();
  const double* y_axis = frame->y();
  double kb[6] = {0, 0, 0, 0, 0, 0};
  if (box == nullptr) {
    // This branch scales the kernel box by a fixed 1000 instead of asking the part for its units,
    // and calls the kernel without the reporting wrapper used by the other branch.
    if (millimetres) {
      KI_enbxen(body, kb);
      for (double& v : kb) v *= 1000.0;
    } else {
      kernel_box_in_part_units(body, datum_units::PartUnits(feature), kb);
    }
    box = kb;
  }
  // Started at the opposite infinities so that the first corner replaces them all.
  double xmin = HUGE_VAL, xmax = -HUGE_VAL, ymin = HUGE_VAL, ymax = -HUGE_VAL, zmin = HUGE_VAL, zmax = -HUGE_VAL;
  // All eight corners are needed because the frame may be turned against the box. A unit cube seen
  // in a frame turned 45 degrees about Z spans 0 to 1.414 in x and -0.707 to 0.707 in y, wider
  // than its own sides.
  for (int k = 0; k < 8; ++k) {
    double p[3], d[3];
    box_corner(box, k, p);
    difference(p, origin, d);
    double local[3];
    frame->apply(d, local);
    const double x = local[0], y = local[1], z = local[2];
    xmin = std::fmin(xmin, x);
    xmax = std::fmax(xmax, x);
    ymin = std::fmin(ymin, y);
    ymax = std::fmax(ymax, y);
    zmin = std::fmin(zmin, z);
    zmax = std::fmax(zmax, z);
  }
  // Only a plain feature record of a coordinate system gets the square.
  const bool csys = feature != nullptr && is_exactly(feature, Vorn::FEATURE_RECORD::ThisClassId) &&
                    DATUM_CSYS_is_csys_frec(feature);
  if (margin != 0.0) {
    double w = xmax - xmin, h = ymax - ymin;
    // A flat side borrows a tenth of the other one, so that it still gets some margin: w = 0 and h
    // = 50 give w = 5, and a margin of 0.1 then opens the side to 1. If both are flat, both stay
    // zero.
    if (w < kLengthTol) w = 0.1 * h;
    if (h < kLengthTol) h = 0.1 * w;
    if (csys) {
      double csys_box[6];
      double side = 0.0;
      // The box returned here is a cube starting at zero, so its x extent is the side. If its
      // query fails, the side comes from the projected extents: 10, 20 and 30 give (30 + 10) *
      // 0.25 * 0.15 = 1.5.
      if (DATUM_CSYS_get_box_size(feature, csys_box) == 0) {
        side = csys_box[3] - csys_box[0];
      } else {
        const double z = zmax - zmin;
        side = (std::fmax(std::fmax(w, h), z) + std::fmin(std::fmin(w, h), z)) * 0.25 * 0.15;
      }
      // The square is laid from the low corner only; the recentring at the end of the function
      // brings it onto the given origin.
      xmax = xmin + side;
      ymax = ymin + side;
    } else {
      // The margin is added at both ends, so a width of 10 with a margin of 0.1 becomes 12.
      xmin -= margin * w;
      xmax += margin * w;
      ymin -= margin * h;
      ymax += margin * h;
    }
  }
  // This order is relied on throughout: c1 lies along X from c0, c3 along Y, and c0 and c2 are
  // opposite. Changing it would break the centres and normals derived from the corners elsewhere.
  const double local[4][2] = {{xmin, ymin}, {xmax, ymin}, {xmax, ymax}, {xmin, ymax}};
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 3; ++i)
      corners[3 * k + i] = origin[i] + local[k][0] * x_axis[i] + local[k][1] * y_axis[i];
  auto centre_on = [corners](const double point[3]) {
    double shift[3];
    for (int i = 0; i < 3; ++i)
      shift[i] = point[i] - 0.25 * (corners[i] + corners[3 + i] + corners[6 + i] + corners[9 + i]);
    for (int k = 0; k < 4; ++k)
      for (int i = 0; i < 3; ++i) corners[3 * k + i] += shift[i];
  };
  if (mode == 0 || mode == 2) {
    centre_on(origin);
  } else if (mode == 1 && feature != nullptr) {
    double a[3];
    if (average_of_datum_parents(feature, a)) {
      // The foot of the parents' average in the plane becomes the origin.
      double d[3];
      difference(a, origin, d);
      // In the XY plane through zero, an average of (3,4,7) gives x = 3 and y = 4, so the origin
      // becomes (3,4,0). Dropping the normal component keeps the origin in the plane.
      const double x = dot(d, x_axis), y = dot(d, y_axis);
      for (int i = 0; i < 3; ++i) origin[i] += x * x_axis[i] + y * y_axis[i];
      centre_on(origin);
    }
  }
  // Done last so that it overrides the centring chosen by mode: a coordinate system's plane sits
  // on the origin passed in even when mode 1 has moved it.
  if (csys) recentre_rectangle(given_origin, corners, corners);
}

}  // namespace Vorn::DatumSizing

extern "C" {

// The shift is complete before the first write, and each output reads just its own input, so out
// may be the same array as corners.
void recentre_rectangle(const double point[3], const double corners[12], double out[12]) {
  double shift[3];
  for (int i = 0; i < 3; ++i) shift[i] = point[i] - 0.5 * (corners[i] + corners[6 + i]);
  const double tol = EQ_ask_number_tolerance();
  // Compares squares to avoid the root. A shift within tolerance is dropped, so repeated updates
  // do not make the corners drift.
  const bool none = dot(shift, shift) <= tol * tol;
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 3; ++i) out[3 * k + i] = corners[3 * k + i] + (none ? 0.0 : shift[i]);
}

// The first length runs along c0 to c1 and the second along c0 to c3. The sides are rebuilt from
// c0 and then centred on the point, so where c0 lay does not affect the final position.
void resize_rectangle(const double point[3], const double normal[3], const double corners[12], double first,
                      double second, double out[12]) {
  const double tol = EQ_ask_number_tolerance();
  double a[3], b[3], u[3], v[3];
  difference(corners + 3, corners, a);
  difference(corners + 9, corners, b);
  const int bad_u = VEC3_unitize(a, tol, nullptr, u);
  const int bad_v = VEC3_unitize(b, tol, nullptr, v);
  // A collapsed side takes its direction perpendicular to the other side and to the normal; this
  // needs one side that still has a length.
  if (bad_u)
    cross(normal, v, u);
  else if (bad_v)
    cross(normal, u, v);
  // Built apart from the input because callers may pass the same array for corners and out.
  double r[12];
  for (int i = 0; i < 3; ++i) {
    r[i] = corners[i];
    r[3 + i] = corners[i] + first * u[i];
    r[6 + i] = corners[i] + first * u[i] + second * v[i];
    r[9 + i] = corners[i] + second * v[i];
  }
  recentre_rectangle(point, r, out);
}

// On entry corners holds the newly computed rectangle, on return the plane's present one turned
// and shifted onto the new plane. If the present corners cannot be read, the new rectangle stays.
void keep_dplane_size(unsigned plane, double corners[12]) {
  double old[12], origin[3];
  if (DPLANE_ask_end_points(plane, old, old + 3, old + 6, old + 9) != 0) return;
  DPLANE_ask_point(plane, origin);
  double n[3], o[3];
  rectangle_normal(corners, n);
  rectangle_normal(old, o);
  double result[12];
  std::memcpy(result, old, sizeof result);
  // Parallel normals need no turn and their cross product gives no usable axis, so the old corners
  // go straight to the shift below.
  if (!VEC3_is_parallel(n, o, 1e-10)) {
    double axis_raw[3], axis[3];
    cross(n, o, axis_raw);
    if (VEC3_unitize(axis_raw, kLengthTol, nullptr, axis) == 0) {
      // Angle from o to n about the axis and its partner half a turn away:
      // the one that keeps the rectangle's centre nearer wins.
      const double alpha = VEC3_angle_between(o, n, axis);
      // Kept within one full turn: 30 degrees pairs with 210, and 270 with 90. Both turns bring
      // the rectangle parallel to the new plane, with opposite normals.
      const double beta = alpha > M_PI ? alpha - M_PI : alpha + M_PI;
      double first[12], second[12];
      for (int k = 0; k < 4; ++k) {
        // The turn is about the plane's point, not the rectangle's centre, so a rectangle lying
        // off that point lands in two different places.
        rotate_point(origin, axis, alpha, old + 3 * k, first + 3 * k);
        rotate_point(origin, axis, beta, old + 3 * k, second + 3 * k);
      }
      double new_centre[3], c1[3], c2[3];
      for (int i = 0; i < 3; ++i) {
        new_centre[i] = 0.5 * (corners[i] + corners[6 + i]);
        c1[i] = 0.5 * (first[i] + first[6 + i]);
        c2[i] = 0.5 * (second[i] + second[6 + i]);
      }
      // The margin of 1e-10 lets the first turn win a tie, so rounding does not flip the choice
      // between updates.
      const bool take_second = distance(c2, new_centre) < distance(c1, new_centre) - 1e-10;
      std::memcpy(result, take_second ? second : first, sizeof result);
    }
  }
  // Onto the plane through the new centre.
  double centre[3];
  // corners still holds the new rectangle here; it must not be overwritten before this centre is
  // taken.
  for (int i = 0; i < 3; ++i) centre[i] = 0.5 * (corners[i] + corners[6 + i]);
  for (int k = 0; k < 4; ++k) {
    double d[3];
    difference(centre, result + 3 * k, d);
    // Measured along the normal only: with n along Z, a centre at height 5 lifts a corner at
    // height 2 by 3 and leaves its x and y alone.
    const double move = dot(d, n);
    if (std::fabs(move) > kLengthTol)
      for (int i = 0; i < 3; ++i) result[3 * k + i] += move * n[i];
  }
  std::memcpy(corners, result, sizeof result);
}

// Without a feature, mode 1 finds no parents and leaves the rectangle over the projection, and the
// coordinate system square does not apply. The unit rows are written back into the caller's frame.
void get_plane_size(int body, double* box, int mode, double* frame, double* origin, double margin,
                    bool millimetres, double* corners) {
  Vorn::Math::Orientation axes = Vorn::Math::Orientation::of(frame);
  plane_size(body, box, mode, &axes, origin, margin, nullptr, millimetres, corners);
  axes.store(frame);
}

int ask_kernel_tag_of_solid(int entity) {
  const tag_t tag = static_cast<tag_t>(entity);
  // Entity validity is tested before the type is asked. Zero stands for "no kernel body", which
  // callers must check.
  if (!RM_is_entity(tag) || RM_ask_entity_type(tag) != RM_type_solid) return 0;
  return static_cast<int>(ES_solid_ask_kernvex_tag(static_cast<tag_t>(entity)));
}

// The box is left untouched when there is no kernel body, so a caller that cannot rule this out
// must preset it.
void ask_solid_body_box(int entity, double* box) {
  const int kernel = ask_kernel_tag_of_solid(entity);
  if (kernel == 0 || box == nullptr) return;
  kernel_box_in_part_units(kernel, datum_units::PartUnits(static_cast<tag_t>(entity)), box);
}

// Each output is optional; with neither box nor diagonal wanted, bodies are just counted and their
// boxes never asked. Box and diagonal are written only when a body counted and no box query
// failed, so callers must look at count and ifail first.
double DATUM_ask_bodies_box(Vorn::FEATURE_RECORD* feature, int* count, double* box, double* diagonal,
                            int* ifail) {
  if (ifail) *ifail = 0;
  if (count) *count = 0;
  const tag_t part = feature != nullptr ? PART_ask_part_of_object(OM_ask_object_tag(feature)) : CONTEXT_ask_work_part();
  const datum_units::PartUnits units(feature);
  // Older features size against solids only; sheets count from version bit 0x20 on.
  const int version = feature != nullptr ? FREC_ask_frec_version(feature) : 0;
  // Version 0, which is also the value without a feature, admits sheets.
  const bool all_bodies = version == 0 || (version & 0x20) != 0;
  int n = 0;
  double merged[6] = {0, 0, 0, 0, 0, 0};
  tag_t entity = NULL_TAG;
  while (ES_cycle_entities_by_type(part, RM_type_solid, &entity) == 0 && entity != NULL_TAG) {
    if (!ES_solid_is_a_body(entity)) continue;
    const int kernel = static_cast<int>(ES_solid_ask_kernvex_tag(entity));
    if (kernel == 0) continue;
    int type = 0;
    // A minimum body is left out only if its type could be read; a failed query keeps the body in
    // the count.
    if (Vorn::Error::report_and_continue(
            __FILE__, __LINE__, [&] { return VX_BODY_ask_type(kernel, &type); }, kernel_report::query) == 0 &&
        type == VX_BODY_type_minimum_c)
      continue;
    int body_type = 0;
    if (!all_bodies &&
        Vorn::Error::report_and_continue(
            __FILE__, __LINE__, [&] { return KI_enbyty(kernel, &body_type); }, kernel_report::query) == 0 &&
        body_type == VX_BODY_type_sheet_c)
      continue;
    if (box != nullptr || diagonal != nullptr) {
      double kb[6];
      // The kernel number of a failure goes to the caller.
      const int code = Vorn::Error::report_and_continue(
          __FILE__, __LINE__, [&] { return Vorn::Error::KernelCode([&] { return KI_enbxen(kernel, kb); }); },
          kernel_report::query);
      // One failure ends the whole walk: count holds the bodies finished before it, and the merged
      // box so far is not handed out.
      if (code != 0) {
        if (ifail) *ifail = code;
        if (count) *count = n;
        return 0.0;
      }
      double b[6];
      std::memcpy(b, kb, sizeof b);
      units.to_part(b, 6);
      // The first box replaces the zeros. Merging into them would pull in the part's origin,
      // turning a body from 100 to 110 into an extent from 0 to 110.
      if (n == 0) {
        std::memcpy(merged, b, sizeof merged);
      } else {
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
  // Without a usable view the limits stay at -1 and 1, so the box runs from -1/3 to 1/3 on each
  // axis.
  double lo = -1.0, hi = 1.0;
  double clip[4];
  if (!DISPLAY_is_root_null() && DSS_VIEW_ask_xy_clipping(DSS_VIEW_ask_active_vseq(), clip) == 0) {
    // The extremes of all four values are taken, so their order does not matter. Limits of -30,
    // 30, -20 and 20 give a cube from -10 to 10.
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
  // Must come before any use of bodies, which is unset in both cases. A view cube from -10 to 10
  // has a diagonal of 34.64, giving h of about 10.17.
  if (ifail != 0 || count == 0) {
    const double h = view_diagonal / std::sqrt(2.0) * 0.415;
    for (int i = 0; i < 3; ++i) {
      box[i] = -h;
      box[3 + i] = h;
    }
  } else if (diagonal < view_diagonal) {
    for (int i = 0; i < 3; ++i) {
      // Adding half the extent at each end doubles it: 10 to 20 becomes 5 to 25.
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
  // After a failed box query count can be above zero while diagonal is still 0, so this test also
  // sends failures to the fixed size. A diagonal of 100 gives a side of 8.
  if (count > 0 && diagonal > 1e-6) {
    d = 0.08 * diagonal;
  } else {
    d = 0.05 * datum_units::PartUnits(feature).kernel_to_part();
  }
  if (box != nullptr)
    for (int i = 0; i < 3; ++i) {
      box[i] = 0.0;
      box[3 + i] = d;
    }
  // The box has been filled even when this is not zero; the caller decides whether to use it.
  return ifail;
}

// A constraint plane keeps its rectangle, carried onto the current frame, unless a side has
// collapsed. Other features keep their corners unless force is set. What remains, including a
// plane without a feature, is sized against a box.
void DATUM_calculate_dplane_size(unsigned plane, double* corners, bool force) {
  double origin[3], raw[9], current[12];
  if (corners == nullptr || DPLANE_ask_point(plane, origin) != 0) return;
  DPLANE_ask_matrix(plane, raw);
  Vorn::Math::Orientation frame = Vorn::Math::Orientation::of(raw);
  read_plane_corners(plane, current);
  auto* feature = static_cast<Vorn::FEATURE_RECORD*>(feature_of_datum_entity(plane));
  OM_object_t* parms = feature != nullptr ? FREC_ask_parms(feature) : nullptr;
  const double* normal = frame.z();
  if (feature != nullptr) {
    std::memcpy(corners, current, sizeof current);
    if (is_a(parms, Vorn::DPLANE_CONSTR_PARMS::ThisClassId)) {
      double e1[3], e3[3];
      difference(current + 3, current, e1);
      difference(current + 9, current, e3);
      if (dot(e1, e1) <= kSquaredTol || dot(e3, e3) <= kSquaredTol) {
        CONSTR_MNGMT_data_t data;
        DATUM_CONSTR_get_constraint_data(static_cast<Vorn::DATUM_PARMS*>(parms), &data, false);
        // The stored frame is replaced by the plane's present point and axes, so the default size
        // is worked out for where the plane now stands.
        std::memcpy(data.root_point, origin, sizeof origin);
        std::memcpy(data.direction, normal, sizeof data.direction);
        frame.store(data.root_matrix);
        DATUM_CONSTR_get_constr_dplane_size(plane, &data, corners);
      } else {
        carry_rectangle_onto_plane(current, origin, frame, corners);
      }
      return;
    }
    if (is_a(parms, "Vorn::DOP_parms") || !force) return;
  }
  // Against the model.
  int body = 0;
  // The default leaves the rectangle over the box's projection; a plane without a feature keeps
  // it.
  int mode = 3;
  if (feature != nullptr) {
    if (type_contains(feature, "ABSOLUTE_DATUM")) {
      mode = 0;
    } else {
      mode = 1;
      int target = 0;
      DATUM_ask_top_target_of_frec(feature, &target);
      if (target != 0) {
        mode = 3;
        body = target;
      }
      // Comes after the target test so that it overrides mode 3, while the target body found there
      // stays the source of the box.
      if (type_contains(feature, "FRENET_DATUM_PLANE") || DATUM_is_dplane_axis_frec(feature)) mode = 2;
    }
    if (is_a(parms, Vorn::DATUM_PARMS::ThisClassId)) {
      const tag_t cylinder_body = static_cast<Vorn::DATUM_PARMS*>(parms)->ask_cyl_target_body();
      if (cylinder_body != 0) body = static_cast<int>(cylinder_body);
    }
  }
  double box[6];
  if (body != 0)
    kernel_box_in_part_units(body, datum_units::PartUnits(plane), box);
  else
    DATUM_ask_view_box(box);
  // For these modes the box read just above is replaced, even when a body was found.
  if (mode == 0 || mode == 1) DATUM_ask_size_of_abs_dplane(feature, box);
  plane_size(body, box, mode, &frame, origin, 0.0, feature, false, corners);
  // A collapsed side: a square on the diagonal, centred on the origin.
  const double g = distance(corners + 6, corners);
  // With one side collapsed the diagonal equals the other side: 0 by 40 becomes 40 by 40. If both
  // collapsed, the diagonal is below tolerance too and the corners are left. The origin is the one
  // mode 1 may have moved.
  if ((distance(corners + 3, corners) <= kLengthTol || distance(corners + 9, corners) <= kLengthTol) && g > kLengthTol)
    resize_rectangle(origin, normal, corners, g, g, corners);
}

void get_datum_plane_size(unsigned* plane, double* corners, bool force) {
  if (plane == nullptr || corners == nullptr || !DPLANE_is_dplane(*plane)) return;
  auto* feature = static_cast<Vorn::FEATURE_RECORD*>(feature_of_datum_entity(*plane));
  if (feature == nullptr) return;
  // Tested ahead of the parameter classes, so a coordinate system's plane skips the size-keeping
  // and version rules below.
  if (DATUM_CSYS_is_csys_frec(feature)) {
    DATUM_calculate_dplane_size(*plane, corners, force);
    return;
  }
  OM_object_t* parms = FREC_ask_parms(feature);
  const bool datum = is_a(parms, Vorn::DATUM_PARMS::ThisClassId);
  auto* datum_parms = static_cast<Vorn::DATUM_PARMS*>(parms);
  if (datum && !datum_parms->ask_resize_during_update()) {
    read_plane_corners(*plane, corners);
    DATUM_calculate_dplane_size(*plane, corners, force);
    // A fresh rectangle with a collapsed side has no normal to turn the old one onto, so it is
    // returned as calculated.
    if (distance(corners, corners + 3) > kLengthTol && distance(corners + 3, corners + 6) > kLengthTol)
      keep_dplane_size(*plane, corners);
    return;
  }
  int version = FREC_ask_frec_version(feature);
  // A record without a version is treated as meeting the 2048 threshold below.
  if (version == 0) version = 2048;
  const bool constr = is_a(parms, Vorn::DPLANE_CONSTR_PARMS::ThisClassId);
  if (version >= 2048 && (constr || is_a(parms, Vorn::ABS_DPLANE_PARMS::ThisClassId))) {
    // The resize has to precede the read, since the corners handed back are those stored on the
    // plane.
    if (force) datum_parms->resize();
    read_plane_corners(*plane, corners);
    return;
  }
  if (!constr) {
    DATUM_calculate_dplane_size(*plane, corners, force);
    return;
  }
  double origin[3], raw[9];
  DPLANE_ask_point(*plane, origin);
  DPLANE_ask_matrix(*plane, raw);
  const Vorn::Math::Orientation frame = Vorn::Math::Orientation::of(raw);
  CONSTR_MNGMT_data_t data;
  DATUM_CONSTR_get_constraint_data(datum_parms, &data, false);
  std::memcpy(data.root_point, origin, sizeof origin);
  std::memcpy(data.direction, frame.z(), sizeof data.direction);
  frame.store(data.root_matrix);
  DATUM_CONSTR_get_constr_dplane_size(*plane, &data, corners);
  const CONSTR_MNGMT_offset_data_t& offset = data.offset_data;
  if (offset.offset_allowed && offset.offset_exp != NULL_TAG) {
    double h = EXP_ask_value_of_exp_tag(offset.offset_exp);
    if (std::fabs(h) > kLengthTol) {
      // The two flags cancel when equal. An offset of 5 with only one of them set moves the
      // corners by -5 along Z, and with both or neither by 5.
      if (data.flip != offset.offset_reversed) h = -h;
      for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i) corners[3 * k + i] += h * frame.z()[i];
    }
  }
}

// On failure origin and normal keep the caller's values; only the error code, and possibly the
// surface class, change.
void get_dplane_fref_data(void** face_reference, double* origin, double* normal, int* surface_class, int* ifail) {
  if (origin == nullptr || normal == nullptr || surface_class == nullptr || ifail == nullptr) return;
  *ifail = 0;
  auto* fref = static_cast<Vorn::FACE_REFERENCE*>(face_reference != nullptr ? *face_reference : nullptr);
  int face = 0, error = 0;
  double point[3] = {0, 0, 0}, direction[3] = {0, 0, 0}, r1 = 0, r2 = 0;
  // A kernel failure inside the reference query is a face that cannot be read.
  if (Vorn::Error::report_and_continue(
          __FILE__, __LINE__,
          [&] { get_face_ref_data(fref, &face, point, direction, &r1, &r2, surface_class, &error); },
          kernel_report::query) != 0 &&
      error == 0)
    error = FEATBASE_ERR_no_face;
  if (error != 0) {
    *ifail = error == FEATBASE_ERR_no_face ? DATUM_ERR_missing_parent : error;
    return;
  }
  const datum_units::PartUnits units(fref);
  double p[3] = {point[0], point[1], point[2]}, n[3] = {0, 0, 0};
  // Converted before it meets the face box, which arrives in part units; the normal is a direction
  // and needs no scaling.
  units.to_part(p, 3);
  VEC3_unitize(direction, kLengthTol, nullptr, n);
  if (face != 0) {
    // The foot of the face's box centre on the plane stands for the origin.
    double box[6];
    kernel_box_in_part_units(face, units, box);
    double centre[3], d[3];
    for (int i = 0; i < 3; ++i) centre[i] = 0.5 * (box[i] + box[3 + i]);
    difference(p, centre, d);
    // For the plane z = 0 with n along Z and a box centre of (5,5,2), s is -2 and the origin
    // becomes (5,5,0). This holds only because n is unit.
    const double s = dot(d, n);
    for (int i = 0; i < 3; ++i) p[i] = centre[i] + s * n[i];
  }
  std::memcpy(origin, p, sizeof p);
  std::memcpy(normal, n, sizeof n);
}

void get_datum_xtransform(Vorn::FEATURE_RECORD* feature, void** transform) {
  if (transform == nullptr) return;
  OM_object_t* parms = feature != nullptr ? FREC_ask_parms(feature) : nullptr;
  // Fixed datums have their own transform_tag but are not relative datums.
  const bool fixed =
      is_a(parms, Vorn::ABS_DPLANE_PARMS::ThisClassId) || is_a(parms, Vorn::ABS_DAXIS_PARMS::ThisClassId);
  *transform = fixed ? nullptr : datum_record::pointer_named(parms, "transform_tag");
}

}  // extern "C"
