// Support plane queries over datum planes, planes and planar faces.

#include "featureapp/support_plane.h"

#include <cmath>
#include <cstring>

#include "document/es.h"
#include "document/rm.h"
#include "numerics/mtx3.h"
#include "reckon/entity.h"
#include "reckon/surface.h"
#include "shapes/dplane.h"
#include "shapes/plane.h"

namespace {

struct Frame {
  double point[3];
  double matrix[9];
};

// A planar face: the frame of its plane surface (origin, X, Z = normal).
bool FaceFrame(tag_t face, Frame* f) {
  SURF* s = evsrfu_01(face);
  if (!s) return false;
  bool ok = false;
  if (s->kind == SURF_PLANE && s->data) {
    const auto* a = static_cast<const SURF_analytic_s*>(s->data);
    std::memcpy(f->point, a->origin, sizeof f->point);
    double y[3] = {a->z_axis[1] * a->x_axis[2] - a->z_axis[2] * a->x_axis[1],
                   a->z_axis[2] * a->x_axis[0] - a->z_axis[0] * a->x_axis[2],
                   a->z_axis[0] * a->x_axis[1] - a->z_axis[1] * a->x_axis[0]};
    ok = MTX3_init_x_y_z(a->x_axis, y, a->z_axis, f->matrix) == 1;
  }
  evsrff(s);
  return ok;
}

bool FrameOf(tag_t plane, Frame* f) {
  switch (RM_ask_entity_type(plane)) {
    case RM_type_datum_plane:
      return DPLANE_ask_point(plane, f->point) == 0 && DPLANE_ask_matrix(plane, f->matrix) == 0;
    case RM_type_plane:
      return PLANE_ask_point(plane, f->point) == 0 && PLANE_ask_matrix(plane, f->matrix) == 0;
    case RM_type_solid:
      return ES_solid_is_a_face(plane) && FaceFrame(plane, f);
    default:
      return false;
  }
}

}  // namespace

extern "C" {

int ABC_SUPPORT_PLANE_ask_point(tag_t plane, double point[3]) {
  Frame f;
  if (!FrameOf(plane, &f)) return FEATAPP_ERR_no_plane;
  std::memcpy(point, f.point, sizeof f.point);
  return 0;
}

int ABC_SUPPORT_PLANE_ask_matrix(tag_t plane, double matrix[9]) {
  Frame f;
  if (!FrameOf(plane, &f)) return FEATAPP_ERR_no_plane;
  std::memcpy(matrix, f.matrix, sizeof f.matrix);
  return 0;
}

int ABC_SUPPORT_PLANE_ask_direction(tag_t plane, double normal[3]) {
  Frame f;
  if (!FrameOf(plane, &f)) return FEATAPP_ERR_no_plane;
  std::memcpy(normal, f.matrix + 6, 3 * sizeof(double));
  return 0;
}

int ABC_SUPPORT_PLANE_ask_corner_points(tag_t plane, double first[3], double second[3]) {
  if (RM_ask_entity_type(plane) == RM_type_datum_plane) {
    double c[4][3];
    if (DPLANE_ask_end_points(plane, c[0], c[1], c[2], c[3]) == 0) {
      std::memcpy(first, c[0], sizeof c[0]);
      std::memcpy(second, c[2], sizeof c[2]);
      return 0;
    }
  }
  Frame f;
  if (!FrameOf(plane, &f)) return FEATAPP_ERR_no_plane;
  std::memcpy(first, f.point, sizeof f.point);
  std::memcpy(second, f.point, sizeof f.point);
  return 0;
}

}  // extern "C"
