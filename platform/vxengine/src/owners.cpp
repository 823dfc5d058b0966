// Deletion of scratch entities for their owners.

#include <exception>

#include "foundry/errors.h"
#include "vxengine/vx_owners.h"

namespace Vorn {

namespace {

// VX_ENTITY_delete with any raised error ended: 0 when deleted.
int delete_once(int entity) noexcept {
  try {
    return VX_ENTITY_delete(1, &entity);
  } catch (const Error::Exception& e) {
    e.endHandling();
  } catch (const std::exception&) {
  }
  return 1;
}

bool alive(int entity) noexcept {
  logical is = false;
  try {
    return VX_ENTITY_is(entity, &is) == 0 && is;
  } catch (const Error::Exception& e) {
    e.endHandling();
  } catch (const std::exception&) {
  }
  return false;
}

}  // namespace

void DeleteScratchEntity(int entity) noexcept {
  if (entity == 0) return;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (delete_once(entity) == 0 || !alive(entity)) return;
  }
}

}  // namespace Vorn
