// Analytic data, class, sense and box of a solid face entity, in part units.

#include "docutil/px.h"
#include "document/es.h"
#include "document/es_grid.h"
#include "numerics/scale.h"
#include "vxengine/vx.h"

namespace {

// Resolves a face entity to its kernel face with kernel_face_of and asks the kernel about it.
// Positions, radii and boxes are multiplied by pxsfac[1] to reach part units, while directions go
// through set3 with a scale of 1.0 and keep their length. A tag that is no solid face resolves to
// 0, which the queries test before they call the kernel.
void set3(double out[3], const VX_VECTOR_s& v, double scale) {
  out[0] = v.x * scale, out[1] = v.y * scale, out[2] = v.z * scale;
}

int kernel_face_of(tag_t face) {
  if (!ES_solid_is_a_face(face)) return 0;
  return static_cast<int>(ES_solid_ask_kernvex_tag(face));
}

// Point and unit surface normal at the middle of the face's parameter box, in
// kernel units.
int mid_point_and_normal(int kface, int surf, VX_VECTOR_s* p, VX_VECTOR_s* n) {
  VX_UVBOX_s box;
  if (VX_FACE_find_uvbox(kface, &box) != 0) return PX_ERR_no_face;
  // The box is ordered u low, v low, u high, v high: 0, 2, 4, 6 gives u = 2 and v = 4. The middle
  // of the box can fall in a hole of the face, so the point is on the surface but not necessarily
  // on the face.
  const VX_UV_s uv = {(box.param[0] + box.param[2]) / 2, (box.param[1] + box.param[3]) / 2};
  return VX_SURF_eval_with_normal(surf, uv, 0, 0, false, p, n) != 0 ? PX_ERR_no_face : 0;
}

}  // namespace

extern "C" {

// What the radii mean depends on kind: a cone gives its radius and its semi-angle, a torus its
// major and minor radius, a cylinder or sphere one radius, and other classes zeros. The direction
// is that of the surface and takes no account of the face's sense, which PX_face_ask_normdir
// tells. Point and direction must not be null; the last three outputs may be.
int PX_face_ask_data(tag_t face, double point[3], double direction[3], double* radius, double* radius2, int* kind) {
  const int kface = kernel_face_of(face);
  int surf = 0, cls = 0;
  if (kface == 0 || VX_FACE_ask_surf(kface, &surf) != 0 || VX_ENTITY_ask_class(surf, &cls) != 0)
    return PX_ERR_no_face;
  const double s = pxsfac[1];
  double r1 = 0, r2 = 0;
  switch (cls) {
    case VX_CLASS_plane: {
      VX_PLANE_sf_s p;
      if (VX_PLANE_ask(surf, &p) != 0) return PX_ERR_no_face;
      set3(point, p.basis_set.location, s), set3(direction, p.basis_set.axis, 1.0);
      break;
    }
    case VX_CLASS_cyl: {
      VX_CYL_sf_s c;
      if (VX_CYL_ask(surf, &c) != 0) return PX_ERR_no_face;
      set3(point, c.basis_set.location, s), set3(direction, c.basis_set.axis, 1.0), r1 = c.radius * s;
      break;
    }
    case VX_CLASS_cone: {
      VX_CONE_sf_s c;
      if (VX_CONE_ask(surf, &c) != 0) return PX_ERR_no_face;
      set3(point, c.basis_set.location, s), set3(direction, c.basis_set.axis, 1.0);
      // The semi-angle is no length, so it is left unscaled.
      r1 = c.radius * s, r2 = c.semi_angle;
      break;
    }
    case VX_CLASS_sphere: {
      VX_SPHERE_sf_s c;
      if (VX_SPHERE_ask(surf, &c) != 0) return PX_ERR_no_face;
      set3(point, c.basis_set.location, s), set3(direction, c.basis_set.axis, 1.0), r1 = c.radius * s;
      break;
    }
    case VX_CLASS_torus: {
      VX_TORUS_sf_s c;
      if (VX_TORUS_ask(surf, &c) != 0) return PX_ERR_no_face;
      set3(point, c.basis_set.location, s), set3(direction, c.basis_set.axis, 1.0);
      r1 = c.major_radius * s, r2 = c.minor_radius * s;
      break;
    }
    // Other classes are described by a sample, the point and normal at the middle of the parameter
    // box.
    default: {
      VX_VECTOR_s p, n;
      if (mid_point_and_normal(kface, surf, &p, &n) != 0) return PX_ERR_no_face;
      set3(point, p, s), set3(direction, n, 1.0);
    }
  }
  if (radius != nullptr) *radius = r1;
  if (radius2 != nullptr) *radius2 = r2;
  if (kind != nullptr) *kind = cls;
  return 0;
}

int PX_face_ask_normal_at_midpoint(tag_t face, double point[3], double normal[3], logical* reversed) {
  return PX_kernel_face_ask_normal_at_midpoint(kernel_face_of(face), point, normal, reversed);
}

// The normal is the surface's as evaluated and is not flipped here; reversed tells the caller that
// the face's sense is opposite to it.
int PX_kernel_face_ask_normal_at_midpoint(int kface, double point[3], double normal[3], logical* reversed) {
  int surf = 0;
  logical sense = true;
  VX_VECTOR_s p, n;
  if (kface == 0 || VX_FACE_ask_oriented_surf(kface, &surf, &sense) != 0 ||
      mid_point_and_normal(kface, surf, &p, &n) != 0)
    return PX_ERR_no_face;
  set3(point, p, pxsfac[1]), set3(normal, n, 1.0);
  if (reversed != nullptr) *reversed = !sense;
  return 0;
}

// A result of 0 stands for a tag without a kernel face or a surface whose class cannot be read.
int PX_face_ask_type(tag_t face) {
  const int kface = kernel_face_of(face);
  int surf = 0, cls = 0;
  if (kface == 0 || VX_FACE_ask_surf(kface, &surf) != 0 || VX_ENTITY_ask_class(surf, &cls) != 0) return 0;
  return cls;
}

void PX_ask_default_face_grid_counts(int counts[2]) { ES_ask_default_grid_counts(counts); }

int PX_remove_hatching(int kernel_face) {
  int cls = 0;
  return VX_ENTITY_ask_class(kernel_face, &cls) == 0 && cls == VX_CLASS_face ? 0 : PX_ERR_no_face;
}

// False has two readings: the face runs with its surface, or the tag gave no kernel face.
logical PX_face_ask_normdir(tag_t face) {
  const int kface = kernel_face_of(face);
  int surf = 0;
  logical sense = true;
  if (kface == 0 || VX_FACE_ask_oriented_surf(kface, &surf, &sense) != 0) return false;
  return !sense;
}

int PX_face_ask_box(tag_t face, double box[6]) {
  const int kface = kernel_face_of(face);
  VX_BOX_s b;
  if (kface == 0 || VX_TOPOL_find_box(kface, &b) != 0) return PX_ERR_no_face;
  for (int i = 0; i < 6; ++i) box[i] = b.coord[i] * pxsfac[1];
  return 0;
}

}  // extern "C"
