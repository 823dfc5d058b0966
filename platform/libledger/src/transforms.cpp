// Kernel transforms through the list-based interface: made from a 4x4
// matrix and applied to bodies in place.

#include <vector>

#include "ledger/ki.h"
#include "ledger_internal.h"
#include "lists.h"
#include "vxengine/vx.h"

extern "C" {

int KI_cretfm(const double matrix[16], int* transform) {
  ledger::KiCall call;
  if (!transform) return KI_ERROR_bad_position;
  *transform = 0;
  VX_TRANSF_sf_s sf{};
  // The flat input is read row by row: element [1][3] comes from matrix[7].
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) sf.matrix[i][j] = matrix[4 * i + j];
  return VX_TRANSF_create(&sf, transform);
}

// Takes either one body or a tag list of bodies; a value that names no list is treated as an
// entity.
int KI_apptra(int entity, int transform) {
  ledger::KiCall call;
  std::vector<int> bodies;
  if (const ledger::List* list = ledger::find_list(entity)) {
    if (list->type != KI_list_tag_c) return KI_ERROR_wrong_type;
    // The tags are copied, so the loop does not depend on the list.
    bodies = list->ints;
  } else {
    bodies.push_back(entity);
  }
  for (int body : bodies) {
    int cls = 0;
    if (const int code = VX_ENTITY_ask_class(body, &cls)) return code;
    if (cls != VX_CLASS_body) return KI_ERROR_wrong_type;
    // Bodies are checked and moved one at a time, so an error returns after those earlier in the
    // list have been transformed.
    if (const int code = VX_BODY_transform(body, transform, 1e-8)) return code;
  }
  return 0;
}

}  // extern "C"
