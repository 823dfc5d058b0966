// Support plane queries over datum planes, planes and planar faces.

#include "featureapp/support_plane.h"

#include <cmath>
#include <cstring>

#include "document/es.h"
#include "document/rm.h"
#include "foundry/journal.h"
#include "numerics/layouts.h"
#include "numerics/mtx3.h"
#include "numerics/vec3.h"
#include "reckon/entity.h"
#include "reckon/surface.h"
#include "shapes/dplane.h"
#include "shapes/plane.h"

namespace {

// The frame of a plane: its axes (Z the normal) and a point on it.
using PlaneFrame = Vorn::Math::Frame;

// A planar face: the frame of its plane surface (origin, X, Z = normal).
bool FaceFrame(tag_t face, PlaneFrame* f) {
  SURF* s = evsrfu_01(face);
  if (!s) return false;
  bool ok = false;
  if (s->kind == SURF_PLANE && s->data) {
    const auto* a = static_cast<const SURF_analytic_s*>(s->data);
    std::memcpy(f->origin, a->origin, sizeof f->origin);
    double y[3];
    Vorn::Math::cross(a->z_axis, a->x_axis, y);
    ok = MTX3_init_x_y_z(a->x_axis, y, a->z_axis, f->axes) == 1;
  }
  evsrff(s);
  return ok;
}

bool ReadFrame(tag_t plane, int type, PlaneFrame* f) {
  switch (type) {
    case RM_type_datum_plane:
      return DPLANE_ask_point(plane, f->origin) == 0 && DPLANE_ask_matrix(plane, f->axes) == 0;
    case RM_type_plane:
      return PLANE_ask_point(plane, f->origin) == 0 && PLANE_ask_matrix(plane, f->axes) == 0;
    case RM_type_solid:
      return ES_solid_is_a_face(plane) && FaceFrame(plane, f);
    default:
      return false;
  }
}

// The frame last read of a datum plane or plane, kept while the object
// store does not change (their frames are object data; a face's is not).
struct KeptFrame {
  tag_t plane = 0;
  uint64_t epoch = 0;
  PlaneFrame frame{};
} g_kept;

bool FrameOf(tag_t plane, PlaneFrame* f) {
  const uint64_t epoch = OM_ask_change_epoch();
  if (plane != 0 && g_kept.plane == plane && g_kept.epoch == epoch) {
    *f = g_kept.frame;
    return true;
  }
  const int type = RM_ask_entity_type(plane);
  if (!ReadFrame(plane, type, f)) return false;
  if (type == RM_type_datum_plane || type == RM_type_plane) g_kept = {plane, epoch, *f};
  return true;
}

}  // namespace

extern "C" {

int ABC_SUPPORT_PLANE_ask_point(tag_t plane, double point[3]) {
  PlaneFrame f;
  if (!FrameOf(plane, &f)) return FEATAPP_ERR_no_plane;
  std::memcpy(point, f.origin, sizeof f.origin);
  return 0;
}

int ABC_SUPPORT_PLANE_ask_matrix(tag_t plane, double matrix[9]) {
  PlaneFrame f;
  if (!FrameOf(plane, &f)) return FEATAPP_ERR_no_plane;
  f.orientation().store(matrix);
  return 0;
}

int ABC_SUPPORT_PLANE_ask_direction(tag_t plane, double normal[3]) {
  PlaneFrame f;
  if (!FrameOf(plane, &f)) return FEATAPP_ERR_no_plane;
  Vorn::Math::copy(f.z(), normal);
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
  PlaneFrame f;
  if (!FrameOf(plane, &f)) return FEATAPP_ERR_no_plane;
  std::memcpy(first, f.origin, sizeof f.origin);
  std::memcpy(second, f.origin, sizeof f.origin);
  return 0;
}

}  // extern "C"
