// Kernel entities held by plain objects: copies, deletion and the life test.

#include "vxplus/kernvex_entities.h"

#include "foundry/errors.h"
#include "vxengine/vx.h"

namespace Vorn {
namespace VXPlus {

int CopyKernvexEntity(int entity) {
  if (!EntityIsAlive(entity)) return 0;
  int copy = 0;
  try {
    return VX_ENTITY_copy(entity, &copy) == 0 ? copy : 0;
  } catch (const Error::Exception& e) {
    if (ERROR_should_be_reraised(e.askCode())) throw;
    e.endHandling();
    return 0;
  }
}

// A failed delete of a live entity is tried once more, so that one failing
// call does not leave the entity behind; a raised kernel failure ends here.
void DeleteKernvexEntity(int entity) {
  if (entity == 0) return;
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      if (VX_ENTITY_delete(1, &entity) == 0) return;
    } catch (const Error::Exception& e) {
      if (ERROR_should_be_reraised(e.askCode())) throw;
      e.endHandling();
    }
    if (!EntityIsAlive(entity)) return;
  }
}

bool EntityIsAlive(int entity) {
  logical is = false;
  try {
    return entity != 0 && VX_ENTITY_is(entity, &is) == 0 && is;
  } catch (const Error::Exception& e) {
    if (ERROR_should_be_reraised(e.askCode())) throw;
    e.endHandling();
    return false;
  }
}

}  // namespace VXPlus
}  // namespace Vorn
