// Analytic data of a kernel surface (kernel units).

#include "ledger/ki.h"
#include "ledger_internal.h"
#include "vxengine/vx.h"

namespace {

void put3(double* out, const VX_VECTOR_s& v) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

}  // namespace

// Point and direction are the location and axis of the surface's basis. The outputs are written
// together at the end, so an error return leaves the caller's values as they were.
extern "C" int KI_outsur(int surface, int* kind, double point[3], double direction[3], double* radius,
                         double* half_angle) {
  ledger::KiCall call;
  if (!kind || !point || !direction || !radius || !half_angle) return KI_ERROR_bad_position;
  int cls = 0;
  if (const int code = VX_ENTITY_ask_class(surface, &cls)) return code;
  VX_AXIS2_sf_s basis{};
  // Seeded from the caller's own values: a plane replaces neither, and a cylinder, sphere or torus
  // leaves the angle alone. What the caller passed in comes back for those, so both must hold a
  // value before the call.
  double r = *radius, angle = *half_angle;
  switch (cls) {
    case VX_CLASS_plane: {
      VX_PLANE_sf_s sf{};
      if (const int code = VX_PLANE_ask(surface, &sf)) return code;
      basis = sf.basis_set;
      break;
    }
    case VX_CLASS_cyl: {
      VX_CYL_sf_s sf{};
      if (const int code = VX_CYL_ask(surface, &sf)) return code;
      basis = sf.basis_set;
      r = sf.radius;
      break;
    }
    case VX_CLASS_cone: {
      VX_CONE_sf_s sf{};
      if (const int code = VX_CONE_ask(surface, &sf)) return code;
      basis = sf.basis_set;
      r = sf.radius;
      angle = sf.semi_angle;
      break;
    }
    case VX_CLASS_sphere: {
      VX_SPHERE_sf_s sf{};
      if (const int code = VX_SPHERE_ask(surface, &sf)) return code;
      basis = sf.basis_set;
      r = sf.radius;
      break;
    }
    case VX_CLASS_torus: {
      VX_TORUS_sf_s sf{};
      if (const int code = VX_TORUS_ask(surface, &sf)) return code;
      basis = sf.basis_set;
      // For a torus the single radius output carries the minor radius.
      r = sf.minor_radius;
      break;
    }
    // A class without a case above ends here, before any output is written.
    default: return KI_ERROR_wrong_type;
  }
  *kind = cls;
  put3(point, basis.location);
  put3(direction, basis.axis);
  *radius = r;
  *half_angle = angle;
  return 0;
}
