#pragma once
// Removal of redundant topology. Same conventions as vx.h.

#include "vxengine/vx_types.h"

extern "C" {

// Merges the body's neighbouring faces that lie on one surface, and the
// edges of one curve that meet at a vertex no third edge uses; the body
// keeps its tag, each merged face or edge the tag of one of its pieces and
// the rest stop being entities. A body with nothing redundant is left as it
// was. Failures: VX_ERROR_wrong_class for a tag that is no body,
// VX_ERROR_general_failure when the merged body is not sound.
int VX_TOPOL_delete_redundant(int body);
}
