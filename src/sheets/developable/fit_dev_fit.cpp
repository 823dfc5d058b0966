// A plane, cylinder or cone fitted to a sheet through its facets, bounded
// to cover the sheet with a margin, falling back to a plane when the sheet
// is flat enough or a curved fit degenerates.

#include <cmath>
#include <vector>

#include "numerics/lsfit_rulings.h"
#include "numerics/layouts.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/entity.h"
#include "reckon/facetops.h"
#include "sheets/developable/fit_dev_internal.h"
#include "sheets/developable/fit_dev_module.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using namespace Vorn::Math;
using Geom = LSFIT_simple_developable_geom_s;

namespace {

// Fits a plane, cylinder or cone to a sheet and returns both a geometry record and, on request, a
// new sheet. Facet centroids and normals first give a best plane. If the sheet deviates too little
// from it, or a plane was asked for, the bounded plane is the answer. Otherwise a cone request may
// step down to a cylinder and a cylinder to a plane, each fit reusing the same facet arrays,
// inertia axes and view axes. An error raised along the way ends the fit and becomes the return
// code.
constexpr double kFitTwoPi = 2.0 * fit_dev::kPi;

// Packs the points as consecutive x, y, z values, so point i starts at index 3 * i, the layout
// handed to the LSFIT calls with data.n as the count.
std::vector<double> flat(int n, const Point3* p) {
  std::vector<double> out;
  for (int i = 0; i < n; ++i) out.insert(out.end(), {p[i].x, p[i].y, p[i].z});
  return out;
}

std::vector<double> flat(int n, const Vector3* v) {
  std::vector<double> out;
  for (int i = 0; i < n; ++i) out.insert(out.end(), {v[i].x, v[i].y, v[i].z});
  return out;
}

struct Fitted {
  bool made = false;
  int type = -1;
};

// The uv box of a cylinder or cone over the axis segment of length h and
// the angular range (degrees), widened by the margin.
void boxOver(double h, const double range[2], double margin, double box[4]) {
  // The range arrives in degrees, while uv_box holds u in radians. With range 0 to 90, h = 20 and
  // margin 0.1, the box is u from -9 to 99 degrees (stored in radians) and v from -2 to 22.
  const double start = range[0] * fit_dev::kDegToRad, end = range[1] * fit_dev::kDegToRad;
  const double theta = end - start;
  double eu = theta * margin;
  // When the gap left in the full turn is smaller than the margin on one side, the angular range
  // is not widened. A range of 350 degrees with margin 0.1 would want 35 degrees but has only 10
  // left, so it stays 350; v is widened regardless.
  if (kFitTwoPi - theta < eu) eu = 0.0;
  const double ev = h * margin;
  box[0] = start - eu;
  box[1] = -ev;
  box[2] = end + eu;
  box[3] = h + ev;
}

}  // namespace

extern "C" {

// Projects the eight box corners onto the line and returns the two extreme feet in world space,
// the one with the lowest parameter along direction first. That order matters to the cylinder fit,
// which uses the first point as its location and measures v from there. The tolerance has no
// effect on the result.
void FIT_DEV__extent_of_box_along_line(double tolerance, const double line_point[3], const double direction[3],
                                       const double second[3], const double box[6], double points[6]) {
  (void)tolerance;
  double hint[3] = {0, 0, 0}, across[3];
  cross(direction, second, across);
  unit(across, 1e-10, hint);
  MTX4_s frame, inverse;
  // The local frame has its origin at line_point and its z along direction, so the line becomes
  // the local z axis and the projection below can use a fixed origin and z.
  LSFIT_cre_local_csys(line_point, hint, direction, frame.m, inverse.m);
  double corners[24];
  FACETOPS_ask_bounding_box_pts(box, corners);
  const RowMotion toLocal = RowMotion::of(inverse.m), toWorld = RowMotion::of(frame.m);
  const double origin[3] = {0, 0, 0}, z[3] = {0, 0, 1};
  // The start values lie beyond realistic coordinates, so the first corner sets both extremes.
  double lo = 1e300, hi = -1e300, flo[3] = {0, 0, 0}, fhi[3] = {0, 0, 0};
  for (int i = 0; i < 8; ++i) {
    double local[3], foot[3], t = 0;
    toLocal.apply_point(corners + 3 * i, local);
    LSFIT_ask_dist_pt_to_line_3d(local, origin, z, foot, &t);
    if (t < lo) lo = t, copy(foot, flo);
    if (t > hi) hi = t, copy(foot, fhi);
  }
  toWorld.apply_point(flo, points);
  toWorld.apply_point(fhi, points + 3);
}

// Returns 0 on success and 1 on failure, with *type = -1 and *new_sheet = 0 on failure. On success
// *type is the type actually fitted, which can be lower than requested_type, so callers must read
// it back. tolerances[0] and [2] are lengths scaled by pxsfac[0] for the kernel, tolerances[1] is
// used unscaled, and tolerances[3] is the margin, a fraction of the extent.
int FIT_DEV_simple_developable_to_lines(bool make_sheet, int requested_type, const double tolerances[4], tag_t sheet,
                                        int* type, tag_t* new_sheet, Geom* geom) {
  *type = -1;
  *new_sheet = 0;
  LSFIT_init_simple_developable_geom(geom);
  fit_dev::FacetData data;
  Vorn::ScratchEntity made;
  const int failed = FIT_DEV_GUARDED({
    if (sheet == 0) FIT_DEV_RAISE("The input sheet is null.");
    VX_BOX_s box{};
    if (Vorn::Error::KernelCode([&] { return VX_TOPOL_find_box(static_cast<int>(sheet), &box); }) != 0)
      FIT_DEV_RAISE("The function VX_TOPOL_find_box failed.");
    const double ktol[3] = {tolerances[0] * pxsfac[0], tolerances[1], tolerances[2] * pxsfac[0]};
    const double margin = tolerances[3];
    double point[3], normal[3], dev[2];
    bool planar = false;
    if (EVM_hide_logical_req(true)) {
      // No facets counts as a failure here, since the later fits need at least one centroid and
      // normal. This branch measures deviation as a length, hence the scaled tolerance in the
      // planar test.
      if (FIT_DEV__plane_to_sheet_based_on_points(sheet, &ktol[0], &data.body, &data.n, &data.centroids,
                                                  &data.normals, point, normal, dev) != 0 ||
          data.n < 1)
        FIT_DEV_RAISE("The call to FIT_DEV__plane_to_sheet_based_on_points failed.");
      // Both sides in kernel units.
      planar = dev[0] < 5.0 * ktol[0];
    } else {
      if (FIT_DEV__plane_to_sheet_based_on_normals(sheet, &ktol[0], false, &data.body, &data.n, &data.centroids,
                                                   &data.normals, &data.weights, point, normal, dev) != 0 ||
          data.n < 1)
        FIT_DEV_RAISE("The call to FIT_DEV__plane_to_sheet_based_on_normals failed.");
      // The normals-based deviation is compared with the unscaled tolerances[1], not with the
      // length tolerance of the other branch. A planar result overrides a request for a cylinder
      // or cone.
      planar = dev[0] < tolerances[1];
    }
    int body = static_cast<int>(sheet);
    double centre[3], moments[3];
    Vector3 principal[3];
    if (FIT_DEV_ask_inertia_ellipsoid(1, &body, 0.99, centre, moments, principal) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV_ask_inertia_ellipsoid failed.");
    Vector3 viewAxes[3] = {principal[0], principal[1], principal[2]};
    double viewPoint[3], view[3], chosen[3];
    copy(point, viewPoint);
    copy(normal, view);
    const double viewTol[2] = {ktol[0], tolerances[1]};
    if (FIT_DEV_ask_max_area_view_of_sheet_body(true, viewTol, sheet, viewPoint, view, viewAxes, chosen) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV_ask_tip_of_sheet_body failed.");
    const auto plane = [&] {
      tag_t s = 0;
      // Without make_sheet a zero tag is expected and only the record is filled. With it, a zero
      // tag is an error even if the status is 0.
      if (FIT_DEV_create_bounded_plane_by_box(make_sheet, point, normal, box.coord, margin, &s, geom) != 0 ||
          (make_sheet && s == 0))
        FIT_DEV_RAISE("The call to FIT_DEV_create_bounded_plane_by_box failed.");
      made.reset(static_cast<int>(s));
      *type = 2;
    };
    if (requested_type != 2 && requested_type != 3 && requested_type != 4)
      FIT_DEV_RAISE("Unrecognizable value of the input requested_type.");
    if (requested_type == 2 || planar) return plane();
    const std::vector<double> pts = flat(data.n, data.centroids), nrm = flat(data.n, data.normals);
    double pa[9], va[9];
    for (int i = 0; i < 3; ++i) {
      // Both sets of three axes are packed as nine doubles: pa holds the inertia axes, va the axes
      // passed through the maximum-area view search.
      copy(xyz(principal[i]), pa + 3 * i);
      copy(xyz(viewAxes[i]), va + 3 * i);
    }
    const auto finish = [&](int t, const double location[3], const double axis[3], const double ref[3],
                            double radius, double semi, double h, const double range[2]) {
      // The record is built in a local copy and reaches *geom only after the sheet exists, so a
      // failed creation leaves *geom as initialized.
      Geom g;
      LSFIT_init_simple_developable_geom(&g);
      g.type = t;
      copy(location, g.location);
      copy(axis, g.axis);
      copy(ref, g.ref_direction);
      g.radius = radius;
      g.semi_angle = semi;
      // Location is the start of the axis segment, so v = 0 lies there and v = h at the other end
      // before the margin is added.
      boxOver(h, range, margin, g.uv_box);
      copy(viewPoint, g.handle);
      if (make_sheet) {
        tag_t s = 0;
        if (FIT_DEV_cre_sheet_from_simple_developable_geom(&g, &s) != 0 || s == 0)
          FIT_DEV_RAISE("The call to FIT_DEV_cre_sheet_from_simple_developable_geom failed.");
        made.reset(static_cast<int>(s));
      }
      *geom = g;
      *type = t;
    };
    const auto cylinder = [&] {
      double axisPoint[3], radius = 0, axis[3], ref[3], range[2], segment[6], deviation = 0;
      int status = 1;
      LSFIT_cylinder_to_lines(2, ktol, data.n, pts.data(), nrm.data(), pa, va, centre, axisPoint, &radius, axis, ref,
                              range, segment, &status, &deviation);
      // A status of 1 means no usable cylinder, and status starts at 1 before the call. A cylinder
      // so wide that the patch hardly bends also becomes a plane.
      if (status == 1 || FIT_DEV__is_simple_developable_nearly_flat(radius, range, segment, 2.4)) return plane();
      double ends[6];
      // The length comes from the sheet's whole bounding box rather than the fitted segment.
      // Sliding the location along the axis is harmless for a cylinder because its radius is
      // constant; a cone's radius belongs to one axis position, so the cone keeps its own segment.
      FIT_DEV__extent_of_box_along_line(ktol[0], axisPoint, axis, ref, box.coord, ends);
      finish(3, ends, axis, ref, radius, 0.0, distance(ends, ends + 3), range);
    };
    if (requested_type == 3) return cylinder();
    int status = 1;
    double segment[6], axis[3], ref[3], range[2], radius = 0, semi = 0;
    LSFIT_cone_to_lines(2, ktol, data.n, pts.data(), nrm.data(), pa, va, centre, &status, segment, axis, ref, range,
                        &radius, &semi);
    if (status != 0) return cylinder();
    if (FIT_DEV__is_simple_developable_nearly_flat(radius, range, segment, 2.4)) return plane();
    finish(4, segment, axis, ref, radius, semi * fit_dev::kDegToRad, distance(segment, segment + 3), range);
  });
  // The type is cleared again here, and *new_sheet still holds the zero set at the start because
  // the made sheet is handed over only after this check.
  if (failed != 0) {
    *type = -1;
    return 1;
  }
  *new_sheet = static_cast<tag_t>(made.release());
  return 0;
}

}  // extern "C"
