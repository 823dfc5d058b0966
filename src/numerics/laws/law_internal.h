#pragma once
// Helpers shared by the law modules.

#include "featurebase/cmcp.h"
#include "foundry/om.h"
#include "foundry/types.h"

namespace Vorn {
class SC_section;
}

namespace Vorn::laws {

// The section object of a spine tag; null for 0 or a dead tag. Sections
// derive from the object manager's Object alone, so the object's address is
// the section's.
SC_section* SectionOfTag(tag_t tag);

// Appends UI parent entries for the parents of a smart object (each entry
// initialised, with its tag, the label and its selection triple) to
// *parents, grown with SM_realloc. owner, flag and internal are accepted as
// the feature core's UI-parent query takes them.
void AskSmartObjectUIParents(tag_t so, tag_t owner, bool flag, const char* label, bool internal,
                             CMCP_parent_select_c** parents, int* count);

}  // namespace Vorn::laws
