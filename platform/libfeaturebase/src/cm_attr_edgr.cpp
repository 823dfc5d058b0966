// The feature core's edge-label attribute definition.

#include "featurebase/cm_attr_edgr.h"

#include "vxengine/vx.h"
#include "vxengine/vx_attrib.h"

extern "C" {

// Finds the attribute definition by name and creates it on first use, with one integer field on
// edges. Zero means that the lookup or the creation failed.
int CM_ATTR_ask_edgr_attribute(void) {
  static const char* const kName = "CM_edge_reference";
  int attdef = 0;
  if (VX_ATTDEF_find(kName, &attdef) != 0) return 0;
  if (attdef != 0) return attdef;
  const int owner = VX_CLASS_edge, field = VX_ATTRIB_field_int_c;
  const VX_ATTDEF_sf_s sf{kName, VX_ATTDEF_class_simple_c, 1, &owner, 1, &field};
  return VX_ATTDEF_create(&sf, &attdef) == 0 ? attdef : 0;
}

}  // extern "C"
