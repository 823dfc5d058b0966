// Deletion of faces of a body through the list-based interface.

#include <vector>

#include "ledger/ki.h"
#include "ledger_internal.h"
#include "lists.h"
#include "vxengine/vx.h"

// Deletes the faces named in a tag list with one kernel call on a copy of the tags, turning away
// unknown handles and other list types before that.
extern "C" int KI_delfas(int faces, int option, int* result) {
  ledger::KiCall call;
  (void)option;
  if (result) *result = 0;
  const ledger::List* list = ledger::find_list(faces);
  if (!list) return KI_ERROR_not_a_list;
  if (list->type != KI_list_tag_c) return KI_ERROR_wrong_type;
  const std::vector<int> tags = list->ints;
  return VX_FACE_delete(static_cast<int>(tags.size()), tags.data());
}
