// A point projected on a kernel sheet with the surface evaluated there, and
// the view in which a sheet shows its largest area (kernel units).

#include <cmath>

#include "foundry/holders.h"
#include "numerics/lsfit.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "sheets/developable/fit_dev_internal.h"
#include "sheets/developable/fit_dev_module.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using namespace Vorn::Math;
using Vorn::Error::KernelCode;

namespace {

// Projects a point onto a sheet and evaluates the surface at the spot, then builds on that to
// choose a viewing direction for the sheet. The view function first fills in what the caller left
// at zero, the view and the axes, then projects the point to learn the surface normal, turns the
// view to that side and compares it with the axes. Its point, view and axes arguments are
// therefore both inputs and outputs.
void put(const VX_VECTOR_s& v, double out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

// Compares the squared length, so a vector no longer than 1e-10 counts as not given.
bool zero(const double v[3]) { return dot(v, v) <= 1e-20; }

// The oriented surface of a face; raises when it has none.
void orientedSurface(int face, int* surface, logical* orientation) {
  if (KernelCode([&] { return VX_FACE_ask_oriented_surf(face, surface, orientation); }) != 0)
    FIT_DEV_RAISE("The call to VX_FACE_ask_oriented_surf failed.");
}

// The first face of an edge or vertex.
int firstFace(int entity, int cls) {
  int n = 0;
  Vorn::KernelArray<int> faces;
  const int code = KernelCode([&] {
    return cls == VX_CLASS_edge ? VX_EDGE_ask_faces(entity, &n, faces.out()) : VX_VERTEX_ask_faces(entity, &n, faces.out());
  });
  if (code != 0 || n < 1) FIT_DEV_RAISE("There are no faces.");
  return faces[0];
}

// Index of the smallest and the largest of three angles, the lower index
// winning ties.
int closest(const double a[3]) {
  if (a[1] >= a[0]) return a[2] >= a[0] ? 0 : 2;
  return a[2] < a[1] ? 2 : 1;
}
int farthest(const double a[3]) {
  if (a[1] > a[0]) return a[2] > a[1] ? 2 : 1;
  return a[2] > a[0] ? 2 : 0;
}

}  // namespace

extern "C" {

// The distance is signed: it is the offset from the given point to its projection, measured along
// the surface normal, so a point 3 above a sheet whose normal points up gives -3. That normal is
// the surface's own, kept in eval->rest; a false orientation tells the caller that the face turns
// it round. normal_projection is true if the offset is no longer than 1e-10 or runs along the
// normal within angle_tol degrees.
int FIT_DEV_proj_pt_on_kv_sheet(const double point[3], tag_t sheet, double angle_tol, evalsurf_s* eval, tag_t* face,
                                tag_t* surface, double* distance, logical* normal_projection, logical* reserved,
                                logical* orientation) {
  *face = 0;
  *surface = 0;
  *distance = 0.0;
  *normal_projection = true;
  *reserved = false;
  *orientation = true;
  // The parallel test is given the sine of the tolerance, not the angle.
  const double s = std::sin(angle_tol * fit_dev::kDegToRad);
  return FIT_DEV_GUARDED({
    if (sheet == 0) FIT_DEV_RAISE("The input sheet is null tag.");
    const VX_VECTOR_s p{point[0], point[1], point[2]};
    VX_range_o_s options = VX_range_o_m;
    options.guess_1 = VX_range_guess_none_c;
    int result = 0;
    VX_range_1_r_s range{};
    if (KernelCode([&] { return VX_TOPOL_range_vector(static_cast<int>(sheet), &p, &options, &result, &range); }) != 0)
      FIT_DEV_RAISE("The call to VX_TOPOL_range_vector failed.");
    if (result != VX_range_result_found_c) FIT_DEV_RAISE("The call to VX_TOPOL_range_vector produced no valid answer.");
    const int sub = range.end.entity;
    if (sub == 0) FIT_DEV_RAISE("The call to VX_TOPOL_range_vector output null sub-entity.");
    int cls = 0;
    KernelCode([&] { return VX_ENTITY_ask_class(sub, &cls); });
    int f = 0, surf = 0;
    logical sense = true;
    VX_UV_s uv{range.end.parameters[0], range.end.parameters[1]};
    if (cls == VX_CLASS_face) {
      f = sub;
      orientedSurface(f, &surf, &sense);
    } else if (cls == VX_CLASS_edge || cls == VX_CLASS_vertex) {
      // The parameters of a hit on an edge or vertex are not surface u and v, so the found
      // position is projected once more, on the surface of the first face, and uv comes from
      // there.
      f = firstFace(sub, cls);
      orientedSurface(f, &surf, &sense);
      VX_range_o_s onSurface = VX_range_o_m;
      onSurface.guess_1 = VX_range_guess_surf_c;
      int found = 0;
      VX_range_1_r_s r2{};
      if (KernelCode([&] { return VX_GEOM_range_vector(surf, &range.end.vector, &onSurface, &found, &r2); }) != 0)
        FIT_DEV_RAISE("The call to VX_GEOM_range_vector failed.");
      if (found != VX_range_result_found_c) FIT_DEV_RAISE("The call to VX_GEOM_range_vector produced invalid results.");
      uv = VX_UV_s{r2.end.parameters[0], r2.end.parameters[1]};
    } else {
      FIT_DEV_RAISE("There are no faces.");
    }
    *face = static_cast<tag_t>(f);
    *surface = static_cast<tag_t>(surf);
    *orientation = sense;
    VX_VECTOR_s d[6], n{};
    if (KernelCode([&] { return VX_SURF_eval_with_normal(surf, uv, 2, 2, true, d, &n); }) != 0)
      FIT_DEV_RAISE("The call to VX_SURF_eval_with_normal failed.");
    eval->u = uv.u;
    eval->v = uv.v;
    put(d[0], eval->point);
    put(d[1], eval->su);
    put(d[3], eval->sv);
    put(d[2], eval->suu);
    put(d[5], eval->svv);
    put(d[4], eval->suv);
    put(n, eval->rest);
    double offset[3];
    difference(eval->point, point, offset);
    *distance = dot(offset, eval->rest);
    *normal_projection = dot(offset, offset) <= 1e-20 || VEC3_is_parallel(offset, eval->rest, s);
    *reserved = false;
  });
}

int FIT_DEV_ask_max_area_view_of_sheet_body(bool reorder, const double* view_tol, tag_t sheet, double point[3],
                                            double view[3], Vector3 axes[3], double chosen[3]) {
  chosen[0] = chosen[1] = chosen[2] = 0.0;
  int status = 0;
  const int raised = FIT_DEV_GUARDED({
    if (zero(view)) {
      if (sheet == 0) FIT_DEV_RAISE("The input sheet is null.");
      fit_dev::FacetData data;
      double d[2];
      status = FIT_DEV__plane_to_sheet_based_on_points(sheet, view_tol, &data.body, &data.n, &data.centroids,
                                                       &data.normals, point, view, d);
      if (status != 0) return;
    }
    if (zero(xyz(axes[0]))) {
      if (sheet == 0) FIT_DEV_RAISE("The input sheet is null.");
      // The call below overwrites point with the centroid, so the projection that follows starts
      // from there and not from the caller's point.
      int body = static_cast<int>(sheet);
      double moments[3];
      status = FIT_DEV_ask_inertia_ellipsoid(1, &body, 0.99, point, moments, axes);
      if (status != 0) return;
    }
    evalsurf_s eval{};
    tag_t face = 0, surface = 0;
    double distance = 0;
    logical along = false, reserved = false, orientation = true;
    status = FIT_DEV_proj_pt_on_kv_sheet(point, sheet, view_tol[1], &eval, &face, &surface, &distance, &along,
                                         &reserved, &orientation);
    if (status != 0) return;
    double n[3];
    scale(eval.rest, orientation ? 1.0 : -1.0, n);
    if (dot(view, n) < 0.0) scale(view, -1.0, view);
    if (reorder) {
      double a[3];
      for (int i = 0; i < 3; ++i) a[i] = LSFIT_ask_acute_angle_of_lines_3d(view, xyz(axes[i]), view_tol[1]);
      const int c = closest(a), f = farthest(a);
      // Copied before axes is written, as axes[c] or axes[f] may be one of the slots filled below.
      const Vector3 first = axes[c], last = axes[f];
      Vector3 middle{};
      unit(cross(first, last), 0.0, &middle);
      axes[0] = first;
      axes[1] = middle;
      axes[2] = last;
      // If even the nearest axis is more than 10 off, the view itself becomes the first axis, and
      // last loses its part along the view: view (0, 0, 1) and last (0.6, 0, 0.8) leave (0.6, 0,
      // 0), so the axes become z, y, x.
      if (std::fabs(a[c]) > 10.0) {
        double e[3], v[3];
        copy(view, v);
        // Taking off the projection leaves a perpendicular vector only if the view has unit
        // length.
        add_scaled(xyz(last), -dot(xyz(last), v), v, e);
        Vector3 e2{}, m2{};
        unit(e, 0.0, xyz(e2));
        const Vector3 vv{v[0], v[1], v[2]};
        unit(cross(vv, e2), 0.0, &m2);
        axes[0] = vv;
        axes[1] = m2;
        axes[2] = e2;
        copy(v, chosen);
      } else {
        copy(xyz(axes[0]), chosen);
      }
    } else {
      // Without reorder the axes stay as they are and the nearer of the first two is taken; equal
      // angles go to the second.
      const double a0 = LSFIT_ask_acute_angle_of_lines_3d(view, xyz(axes[0]), view_tol[1]);
      const double a1 = LSFIT_ask_acute_angle_of_lines_3d(view, xyz(axes[1]), view_tol[1]);
      copy(xyz(a0 >= a1 ? axes[1] : axes[0]), chosen);
    }
    if (dot(chosen, n) < 0.0 && !orientation) scale(chosen, -1.0, chosen);
  });
  // A raised error gives 1; otherwise the status of the last helper called passes through
  // unchanged.
  return raised != 0 ? 1 : status;
}

// The zero view and zero axes make the call below work both out itself, so point is purely an
// output here and comes back as the centroid.
int FIT_DEV_ask_max_area_view_of_sheet_body_2(const double* view_tol, tag_t sheet, double point[3], double chosen[3]) {
  for (int i = 0; i < 3; ++i) point[i] = chosen[i] = 0.0;
  double view[3] = {0, 0, 0};
  Vector3 axes[3] = {};
  return FIT_DEV_ask_max_area_view_of_sheet_body(true, view_tol, sheet, point, view, axes, chosen);
}

}  // extern "C"
