// Surface parameters and properties of a face at a point: the nearest point
// of the face found by the kernel helpers, its parameters on the face's
// surface, and the fundamental forms there for the principal radii.

#include "docshape/modl.h"

#include <cmath>

#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "featurebase/references.h"
#include "foundry/om.h"
#include "numerics/vec3.h"
#include "vxengine/vx.h"
#include "vxplus/vxp.h"

namespace {

struct ModlFace {
  int face = 0;
  int surf = 0;
  bool same_sense = true;
  double to_part = 1.0;    // kernel lengths to part lengths
  double to_kernel = 1.0;  // part lengths to kernel lengths
};

bool modl_face_of(tag_t tag, ModlFace* k) {
  OM_object_t* object = tag != 0 ? TAG_ask_pointer_of_tag(tag) : nullptr;
  if (object == nullptr) return false;
  if (OM_is_subclass(OM_ask_object_class(object), Vorn::FACE_REFERENCE::ThisClassId))
    k->face = ASSO_ask_kv_tag_of_fref(static_cast<Vorn::FACE_REFERENCE*>(object));
  else if (RM_is_entity(tag) && RM_ask_entity_type(tag) == RM_type_solid && ES_solid_is_a_face(tag))
    k->face = static_cast<int>(ES_solid_ask_kernvex_tag(tag));
  logical same = true;
  if (k->face == 0 || VX_FACE_ask_oriented_surf(k->face, &k->surf, &same) != 0 || k->surf == 0) return false;
  k->same_sense = same;
  tag_t part = PART_ask_part_of_object(tag);
  if (part == 0) part = CONTEXT_ask_work_part();
  if (PART_ask_kv_scale_factors(part, &k->to_part, &k->to_kernel) != 0) k->to_part = k->to_kernel = 1.0;
  return true;
}

using Vorn::Math::cross;
using Vorn::Math::dot;

}  // namespace

extern "C" {

int MODL_ask_face_parm(tag_t face, const double point[3], double uv[2]) {
  ModlFace k;
  if (!modl_face_of(face, &k)) return MODL_ERR_no_face;
  const double p[3] = {point[0] * k.to_kernel, point[1] * k.to_kernel, point[2] * k.to_kernel};
  double q[3], distance = 0;
  if (VXP_FACE_closest_point(k.face, p, q, &distance) != 0) return MODL_ERR_no_parameters;
  const VX_VECTOR_s at{q[0], q[1], q[2]};
  VX_UV_s found{};
  if (VX_SURF_parameterise_vector(k.surf, &at, &found) != 0) return MODL_ERR_no_parameters;
  uv[0] = found.u, uv[1] = found.v;
  return 0;
}

int MODL_ask_face_props(tag_t face, const double uv[2], double point[3], double du[3], double normal[3],
                        double radii[2]) {
  ModlFace k;
  if (!modl_face_of(face, &k)) return MODL_ERR_no_face;
  VX_VECTOR_s r[6];  // P, Su, Suu, Sv, Suv, Svv
  if (VX_SURF_eval(k.surf, VX_UV_s{uv[0], uv[1]}, 2, 2, true, r) != 0) return MODL_ERR_no_parameters;
  double p[3], su[3], suu[3], sv[3], suv[3], svv[3];
  double* const as_arrays[6] = {p, su, suu, sv, suv, svv};
  for (int i = 0; i < 6; ++i) as_arrays[i][0] = r[i].x, as_arrays[i][1] = r[i].y, as_arrays[i][2] = r[i].z;
  double n[3];
  cross(su, sv, n);
  const double length = std::sqrt(dot(n, n));
  if (!(length > 0.0)) return MODL_ERR_no_parameters;
  const double sense = k.same_sense ? 1.0 : -1.0;
  for (double& c : n) c *= sense / length;
  // Shape operator from the fundamental forms, against the face normal.
  const double E = dot(su, su), F = dot(su, sv), G = dot(sv, sv);
  const double L = dot(suu, n), M = dot(suv, n), N = dot(svv, n);
  const double det = E * G - F * F;
  double k1 = 0, k2 = 0;
  if (det > 0.0) {
    const double H = (E * N - 2 * F * M + G * L) / (2 * det);
    const double K = (L * N - M * M) / det;
    const double root = std::sqrt(std::fmax(H * H - K, 0.0));
    k1 = H + root, k2 = H - root;
    if (std::fabs(k2) > std::fabs(k1)) std::swap(k1, k2);
  }
  // A curvature this small (per kernel length) is none.
  auto radius = [&](double curvature) { return std::fabs(curvature) < 1e-12 ? 0.0 : -k.to_part / curvature; };
  for (int i = 0; i < 3; ++i) {
    if (point != nullptr) point[i] = p[i] * k.to_part;
    if (du != nullptr) du[i] = su[i] * k.to_part;
    if (normal != nullptr) normal[i] = n[i];
  }
  if (radii != nullptr) radii[0] = radius(k1), radii[1] = radius(k2);
  return 0;
}

}  // extern "C"
