// Simple developables (plane, cylinder, cone records): sheets, units,
// placement, radius edits, edit handles and bounded planes.

#include <cmath>

#include "arc_splines/arc_spline_data.h"
#include "numerics/arcvec.h"
#include "numerics/layouts.h"
#include "numerics/mtx3.h"
#include "numerics/mtx4.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/facetops.h"
#include "sheets/developable/fit_dev_internal.h"
#include "sheets/developable/fit_dev_module.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using namespace Vorn::Math;
using Geom = LSFIT_simple_developable_geom_s;

namespace {

// Works on geometry records of planes (type 2), cylinders (3) and cones (4): it turns them into
// kernel sheets, rescales and moves them, changes radii and finds edit handles. Records keep v
// along the axis and, outside the unit conversion, angles in radians, and the sheet builder adapts
// them to the kernel. Placement first brings a record into a frame at its handle, then moves it to
// the target. Most edits write a record first and build the sheet from it, so the record is filled
// even when sheet creation fails. Some functions return a status, while others let a raised error
// reach the caller.
constexpr double kNoRadius = 1e19;

VX_AXIS2_sf_s basisOf(const double location[3], const double axis[3], const double ref[3]) {
  return VX_AXIS2_sf_s{{location[0], location[1], location[2]}, {axis[0], axis[1], axis[2]}, {ref[0], ref[1], ref[2]}};
}

// The kernel surface of a record. The record's v runs along the axis; the
// kernel's cone runs v along its rulings, so a cone's box is stretched by
// 1 / cos(semi-angle) for the kernel.
void makeSurface(const Geom& g, Vorn::ScratchEntity& surface, VX_UVBOX_s& box) {
  const VX_AXIS2_sf_s basis = basisOf(g.location, g.axis, g.ref_direction);
  box = VX_UVBOX_s{{g.uv_box[0], g.uv_box[1], g.uv_box[2], g.uv_box[3]}};
  if (g.type == 2) {
    const VX_PLANE_sf_s sf{basis};
    VX_PLANE_create(&sf, surface.out());
  } else if (g.type == 3) {
    const VX_CYL_sf_s sf{basis, g.radius};
    VX_CYL_create(&sf, surface.out());
  } else if (g.type == 4) {
    const VX_CONE_sf_s sf{basis, g.radius, g.semi_angle};
    VX_CONE_create(&sf, surface.out());
    // A ruling is longer than its axial height by 1 / cos(semi_angle). At 60 degrees the cosine is
    // 0.5, so an axial v of 3 becomes 6 along the ruling. Only the v limits, at indexes 1 and 3,
    // are stretched; u is an angle in both.
    const double c = std::cos(g.semi_angle);
    box.param[1] /= c;
    box.param[3] /= c;
  } else {
    FIT_DEV_RAISE("Unrecognizable value for the simple developable type.");
  }
}

// Sheet of a record when asked: the creation's status, 1 when none came.
int sheetOnRequest(bool make_sheet, const Geom& g, tag_t* sheet) {
  // Nothing is written to *sheet on this path, so callers set their tag to zero beforehand.
  if (!make_sheet) return 0;
  const int status = FIT_DEV_cre_sheet_from_simple_developable_geom(&g, sheet);
  if (status != 0) return status;
  // The creation can report 0 while leaving the tag zero, when no surface or body came out, so the
  // tag is tested as well as the status.
  return *sheet == 0 ? 1 : 0;
}

void identity(double m[16]) { MTX4_init(m); }

}  // namespace

extern "C" {

// A null record or an unknown type raises inside the guard and comes back as a nonzero status. A
// status of 0 alone does not prove that a sheet exists, so callers must also check the tag.
int FIT_DEV_cre_sheet_from_simple_developable_geom(const Geom* geom, tag_t* sheet) {
  if (sheet) *sheet = 0;
  return FIT_DEV_GUARDED({
    if (!geom) FIT_DEV_RAISE("The input simple developable geomtery is null.");
    Vorn::ScratchEntity surface;
    VX_UVBOX_s box{};
    makeSurface(*geom, surface, box);
    int body = 0;
    if (surface.get() != 0) VX_SURF_make_sheet_body(surface.get(), box, &body);
    if (sheet) *sheet = static_cast<tag_t>(body);
  });
}

// Scales a record in place: 'u' applies pxsfac[1] and radians to degrees, 'p' applies pxsfac[0]
// and degrees to radians. Errors here are raised, not returned, and a bad units letter raises even
// when geom is null.
void FIT_DEV_convert_units_of_simple_developable_geom(char units, Geom* geom) {
  double length = 0, angle = 0;
  if (units == 'u') {
    length = pxsfac[1];
    angle = fit_dev::kRadToDeg;
  } else if (units == 'p') {
    length = pxsfac[0];
    angle = fit_dev::kDegToRad;
  } else {
    FIT_DEV_RAISE("Unrecognizable units request.");
  }
  if (!geom) return;
  // The type is checked before anything is scaled, so a record of an
  // unknown type is left as it was.
  if (geom->type < 2 || geom->type > 4) FIT_DEV_RAISE("Unrecognizable simple developable type.");
  for (int i = 0; i < 3; ++i) {
    geom->location[i] *= length;
    geom->handle[i] *= length;
  }
  // All four limits of a plane are lengths, while a cylinder or cone has angles at 0 and 2 and
  // lengths at 1 and 3. The last limit is a length in either case and is scaled after the branch.
  // A plane's radius is left alone, so its large placeholder value survives.
  if (geom->type == 2) {
    geom->uv_box[0] *= length;
    geom->uv_box[1] *= length;
    geom->uv_box[2] *= length;
  } else {
    geom->radius *= length;
    geom->uv_box[1] *= length;
    geom->semi_angle *= angle;
    geom->uv_box[0] *= angle;
    geom->uv_box[2] *= angle;
  }
  geom->uv_box[3] *= length;
}

// Moves the points and directions in place, doing nothing if either pointer is null. Radius and
// uv_box are not changed, so the matrix must be a rigid motion for the record to keep describing
// the moved shape.
void FIT_DEV_transform_simple_developable_geom(const MTX4_s* matrix, Geom* geom) {
  if (!matrix || !geom) return;
  const RowMotion m = RowMotion::of(matrix->m);
  m.apply_point(geom->location, geom->location);
  m.apply_point(geom->handle, geom->handle);
  ARC_SPLINE_transform_vec_3d(geom->axis, matrix->m, 1, geom->axis);
  ARC_SPLINE_transform_vec_3d(geom->ref_direction, matrix->m, 1, geom->ref_direction);
}

// Re-expresses the record in a frame whose origin is its handle. A plane gets its axis on local z
// and its reference on x; a cylinder or cone gets its axis on local x and its reference on y. For
// a cylinder with axis along world z, handle (1, 2, 3) and location (1, 2, 8), the new location is
// (5, 0, 0). Axis and reference must be perpendicular unit vectors for this to hold.
void FIT_DEV__localize_simple_developable_geom(Geom* geom, MTX4_s* local_to_world) {
  double m[16];
  identity(m);
  // The handle goes into the translation row before it is zeroed, since it is the frame's origin
  // in world space.
  copy(geom->handle, m + 12);
  geom->handle[0] = geom->handle[1] = geom->handle[2] = 0.0;
  double y[3] = {0, 0, 0}, across[3];
  cross(geom->axis, geom->ref_direction, across);
  unit(across, 1e-10, y);
  double rows[9];
  if (geom->type == 2) {
    // The frame rows are taken from the world directions before axis and ref_direction are
    // overwritten with their local values. Axis cross reference gives the third direction, which
    // keeps both layouts right-handed.
    MTX3_init_x_y_z(geom->ref_direction, y, geom->axis, rows);
    const double z[3] = {0, 0, 1}, x[3] = {1, 0, 0};
    copy(z, geom->axis);
    copy(x, geom->ref_direction);
  } else {
    MTX3_init_x_y_z(geom->axis, geom->ref_direction, y, rows);
    const double x[3] = {1, 0, 0}, yy[3] = {0, 1, 0};
    copy(x, geom->axis);
    copy(yy, geom->ref_direction);
  }
  const Orientation o = Orientation::of(rows);
  for (int r = 0; r < 3; ++r) copy(o.row(r), m + 4 * r);
  double inverse[16];
  MTX4_invert(m, inverse);
  // m takes local to world, so the location needs the inverse to get into the local frame.
  RowMotion::of(inverse).apply_point(geom->location, geom->location);
  if (local_to_world) RowMotion::of(m).store(local_to_world->m);
}

// Puts the record's handle at origin, with a plane's axis along the third row of orientation and a
// cylinder's or cone's along the first. Null inputs return 1 with placement set to identity and
// the sheet to zero.
int FIT_DEV_transform_simple_developable(bool make_sheet, Point3 origin, const MTX3_s* orientation,
                                         const Geom* geom_in, MTX4_s* placement, Geom* geom_out, tag_t* sheet) {
  if (placement) identity(placement->m);
  if (sheet) *sheet = 0;
  if (!geom_in || !geom_out || !orientation) return 1;
  LSFIT_copy_simple_developable_geom(geom_in, geom_out);
  // Localizing first drops the old position and direction, so the placement below is absolute
  // rather than added to them.
  FIT_DEV__localize_simple_developable_geom(geom_out, nullptr);
  MTX4_s p;
  identity(p.m);
  const Orientation o = Orientation::of(orientation->m);
  for (int r = 0; r < 3; ++r) copy(o.row(r), p.m + 4 * r);
  copy(xyz(origin), p.m + 12);
  FIT_DEV_transform_simple_developable_geom(&p, geom_out);
  // Placement is handed out before the sheet is attempted, so it and geom_out are valid even when
  // the returned status is nonzero.
  if (placement) *placement = p;
  tag_t made = 0;
  const int status = sheetOnRequest(make_sheet, *geom_out, &made);
  if (sheet) *sheet = made;
  return status;
}

// Changes the radius while holding one surface point at v = 0 still, moving the axis instead. The
// angular range is kept, so the patch gets wider as the radius grows. A plane is only copied: the
// call returns 0 and makes no sheet, even with make_sheet set.
int FIT_DEV_edit_radius_of_simple_developable(bool make_sheet, const double* tolerances, bool use_u, double u,
                                              double radius, const Geom* geom_in, Geom* geom_out, tag_t* sheet) {
  if (sheet) *sheet = 0;
  if (!geom_in || !geom_out) return 1;
  LSFIT_copy_simple_developable_geom(geom_in, geom_out);
  if (geom_in->type == 2) return 0;
  const double smallest = tolerances ? tolerances[0] : 0.0;
  // A radius at or below tolerances[0] is raised to it, or to 0 when no tolerances are given.
  geom_out->radius = radius > smallest ? radius : smallest;
  const double lo = geom_in->uv_box[0], hi = geom_in->uv_box[2];
  double at = 0.5 * (lo + hi);
  if (use_u) {
    at = u;
    // A u outside the range, or within 1e-10 of an end, is moved to that end; without use_u the
    // middle of the range is held.
    if (at <= lo + 1e-10) at = lo;
    if (at >= hi - 1e-10) at = hi;
  }
  double p[3] = {0, 0, 0}, toAxis[3], dir[3] = {0, 0, 0};
  LSFIT_evaluate_simple_developable(geom_in, at, 0.0, p, nullptr, nullptr, nullptr);
  difference(geom_in->location, p, toAxis);
  unit(toAxis, 1e-10, dir);
  // Steps from the held point toward the old axis by the new radius. With location (0, 0, 0), old
  // radius 5 and held point (5, 0, 0), a new radius of 8 puts the location at (-3, 0, 0).
  add_scaled(p, geom_out->radius, dir, geom_out->location);
  tag_t made = 0;
  const int status = sheetOnRequest(make_sheet, *geom_out, &made);
  if (sheet) *sheet = made;
  return status;
}

// what_bound is the index into uv_box: 0 and 2 are the low and high u edges, 1 and 3 the low and
// high v edges. The handle sits at the middle of that edge and its direction points out of the
// patch, so the low edges negate the derivative. For uv_box 0, -2, 1, 22 and bound 1, it is
// evaluated at u = 0.5, v = -2. The direction is not normalized, and other values raise.
void FIT_DEV_ask_edit_handle_of_simple_developable(int what_bound, const Geom* geom, double point[3],
                                                   double direction[3]) {
  const double* b = geom->uv_box;
  const double um = 0.5 * (b[0] + b[2]), vm = 0.5 * (b[1] + b[3]);
  double u = 0, v = 0, sign = 1;
  bool alongU = true;
  switch (what_bound) {
    case 0: u = b[0], v = vm, sign = -1; break;
    case 1: u = um, v = b[1], sign = -1, alongU = false; break;
    case 2: u = b[2], v = vm; break;
    case 3: u = um, v = b[3], alongU = false; break;
    default: FIT_DEV_RAISE("Unrecognizabe value of what_bound.");
  }
  double du[3] = {0, 0, 0}, dv[3] = {0, 0, 0};
  LSFIT_evaluate_simple_developable(geom, u, v, point, du, dv, nullptr);
  scale(alongU ? du : dv, sign, direction);
}

// Gives the box's extent in the plane's own coordinates, ordered low u, low v, high u, high v like
// uv_box. The margin is a fraction of each extent, added on both sides: 0 to 10 with 0.1 becomes
// -1 to 11, while a zero extent stays zero.
void FIT_DEV_ask_plane_bounds_from_box(const MTX4_s* world_to_plane, const double box[6], double margin,
                                       double bounds[4]) {
  double corners[24];
  FACETOPS_ask_bounding_box_pts(box, corners);
  double lo[2] = {1e19, 1e19}, hi[2] = {-1e19, -1e19};
  for (int i = 0; i < 8; ++i) {
    double p[2];
    ARC_SPLINE_transform_pt_vec_3d_to_2d(corners + 3 * i, nullptr, world_to_plane->m, p, nullptr);
    for (int k = 0; k < 2; ++k) {
      if (p[k] < lo[k]) lo[k] = p[k];
      if (p[k] > hi[k]) hi[k] = p[k];
    }
  }
  const double dx = hi[0] - lo[0], dy = hi[1] - lo[1];
  bounds[0] = lo[0] - margin * dx;
  bounds[1] = lo[1] - margin * dy;
  bounds[2] = hi[0] + margin * dx;
  bounds[3] = hi[1] + margin * dy;
}

// The plane surface is created even when no sheet is wanted, so its failure is reported either
// way. The first row of the local frame serves as reference and the third as axis, and the inverse
// maps the box corners into the plane for the bounds.
int FIT_DEV_create_bounded_plane_by_box(bool make_sheet, const double point[3], const double normal[3],
                                        const double box[6], double margin, tag_t* sheet, Geom* geom) {
  if (sheet) *sheet = 0;
  LSFIT_init_simple_developable_geom(geom);
  return FIT_DEV_GUARDED({
    const double none[3] = {0, 0, 0};
    MTX4_s frame, inverse;
    LSFIT_cre_local_csys(point, none, normal, frame.m, inverse.m);
    const double* ref = frame.m;
    const double* axis = frame.m + 8;
    const VX_PLANE_sf_s sf{basisOf(point, axis, ref)};
    Vorn::ScratchEntity plane;
    if (VX_PLANE_create(&sf, plane.out()) != 0) FIT_DEV_RAISE("The call to VX_PLANE_create failed.");
    double bounds[4];
    FIT_DEV_ask_plane_bounds_from_box(&inverse, box, margin, bounds);
    int body = 0;
    if (make_sheet && VX_SURF_make_sheet_body(plane.get(), VX_UVBOX_s{{bounds[0], bounds[1], bounds[2], bounds[3]}},
                                              &body) != 0)
      FIT_DEV_RAISE("The call to VX_SURF_make_sheet_body failed.");
    if (geom) {
      // The record is filled only after the kernel calls have succeeded, so on failure it stays as
      // initialized.
      geom->type = 2;
      copy(point, geom->location);
      copy(axis, geom->axis);
      copy(ref, geom->ref_direction);
      geom->radius = kNoRadius;
      geom->semi_angle = 0.0;
      for (int i = 0; i < 4; ++i) geom->uv_box[i] = bounds[i];
      copy(point, geom->handle);
    }
    if (sheet) *sheet = static_cast<tag_t>(body);
  });
}

// Uses chord = 2 * R * sin(angle), where angle is half the arc's central angle in degrees. An
// angle of 30 and a chord of 2 give curvature 0.5, or radius 2. Chords below 1e-10 give 0 to avoid
// the division.
double FIT_DEV__ask_curvature_from_chord(double angle, double chord) {
  return chord < 1e-10 ? 0.0 : 2.0 * std::sin(angle * fit_dev::kDegToRad) / chord;
}

// Compares the radius with that of an arc whose chord is the patch diagonal and whose half angle
// is beta. A radius of 60 over 3.82 degrees spans a chord of about 4; with an axis segment of 3
// the diagonal is 5, and beta 2.4 puts the limit near 59.7, so the patch counts as flat. A patch
// with almost no diagonal has zero curvature and is reported as not flat.
bool FIT_DEV__is_simple_developable_nearly_flat(double radius, const double angle_range[2], const double points[6],
                                                double beta) {
  const double h = 2.0 * radius * std::fabs(std::sin(0.5 * (angle_range[1] - angle_range[0]) * fit_dev::kDegToRad));
  const double d = std::sqrt(distance2(points, points + 3) + h * h);
  const double k = FIT_DEV__ask_curvature_from_chord(beta, d);
  return k != 0.0 && radius > 1.0 / k;
}

}  // extern "C"
