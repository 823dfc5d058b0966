// Kernel entities held by plain objects: copies, deletion and the life test.
// A raised kernel failure ends here; what the house passes on goes on.

#include "vxplus/kernvex_entities.h"

#include "foundry/error_kit.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn {
namespace VXPlus {

namespace {
constexpr Error::CatchPolicy kEntityPolicy{Error::passes_house, Error::reports_none};
}  // namespace

int CopyKernvexEntity(int entity) {
  if (!EntityIsAlive(entity)) return 0;
  int copy = 0, code = 1;
  Error::firewall(__FILE__, __LINE__, [&] { code = VX_ENTITY_copy(entity, &copy); }, kEntityPolicy);
  return code == 0 ? copy : 0;
}

void DeleteKernvexEntity(int entity) { DeleteEntity(entity, Error::passes_house); }

bool EntityIsAlive(int entity) {
  if (entity == 0) return false;
  logical is = false;
  int code = 1;
  Error::firewall(__FILE__, __LINE__, [&] { code = VX_ENTITY_is(entity, &is); }, kEntityPolicy);
  return code == 0 && is;
}

}  // namespace VXPlus
}  // namespace Vorn
