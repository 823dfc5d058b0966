// Deletion of kernel entities for their owners and holders.

#include "foundry/error_kit.h"
#include "vxengine/vx_owners.h"

namespace Vorn {

namespace {

// VX_ENTITY_delete: true when deleted; a raised error ends here unless it passes.
bool delete_once(int entity, bool (*passes)(int)) {
  int code = 1;
  Error::firewall(__FILE__, __LINE__, [&] { code = VX_ENTITY_delete(1, &entity); }, {passes, Error::reports_none});
  return code == 0;
}

bool alive(int entity, bool (*passes)(int)) {
  logical is = false;
  int code = 1;
  Error::firewall(__FILE__, __LINE__, [&] { code = VX_ENTITY_is(entity, &is); }, {passes, Error::reports_none});
  return code == 0 && is;
}

}  // namespace

void DeleteEntity(int entity, bool (*passes)(int code)) {
  if (entity == 0) return;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (delete_once(entity, passes) || !alive(entity, passes)) return;
  }
}

void DeleteScratchEntity(int entity) noexcept { DeleteEntity(entity, Error::passes_nothing); }

}  // namespace Vorn
