// The die-design, ship-design and sheet-metal module roots of a part,
// looked up in the module registry, and the die module's ray query.

#include "document/module_roots.h"
#include "foundry/services.h"
#include "vxengine/vx_pick.h"

namespace Vorn::Part {

namespace {
void* Root(const char* module) {
  return Vorn::System::LibraryCallbackRegistrant::GetInterfaceInternal(module, "module_root");
}
}  // namespace

DieModuleRoot* AskDieModuleRoot(tag_t) { return static_cast<DieModuleRoot*>(Root("die")); }
ShipModuleRoot* AskShipModuleRoot(tag_t) { return static_cast<ShipModuleRoot*>(Root("ship")); }
AerosmModuleRoot* AskAerosmModuleRoot(tag_t) { return static_cast<AerosmModuleRoot*>(Root("aerosm")); }

}  // namespace Vorn::Part

// The operations every die module root has: the ray query is the kernel's
// pick; the others are the module's own.

namespace Vorn::Part {

int DieModuleRoot::AskRayHit(const double start[3], const double direction[3], tag_t sheet, int, double result[5]) {
  const VX_AXIS1_sf_s ray{{start[0], start[1], start[2]}, {direction[0], direction[1], direction[2]}};
  VX_BODY_pick_topols_o_s options = VX_BODY_pick_topols_o_m;
  options.max_faces = 1;
  VX_BODY_pick_topols_r_s picked{};
  const int body = static_cast<int>(sheet);
  const int code = VX_BODY_pick_topols(1, &body, nullptr, &ray, &options, &picked);
  const bool hit = code == 0 && picked.n_faces == 1;
  if (hit) {
    result[0] = picked.face_distances[0];
    result[1] = picked.faces[0];
    result[2] = picked.face_points[0].x;
    result[3] = picked.face_points[0].y;
    result[4] = picked.face_points[0].z;
  }
  VX_BODY_pick_topols_r_f(&picked);
  return hit ? 0 : 1;
}

int DieModuleRoot::BuildUserDefinedMidsurface(OM::Object*, int, const tag_t*) { return DIE_ERR_no_operation; }

int DieModuleRoot::DeformByLawSurface(int, const tag_t*, void*, const double*, int, int, int*, tag_t*) {
  return DIE_ERR_no_operation;
}

}  // namespace Vorn::Part
