// The feature core's face-label and split-face attribute definitions.

#include "featurebase/cm_attr_facr.h"

#include "vxengine/vx.h"
#include "vxengine/vx_attrib.h"

namespace {

// Looks a definition up by name and creates it when the lookup succeeds but finds nothing. Both
// attributes share this path, so each holds one integer on a face; zero reports failure.
int CmAttrFacrDefinition(const char* name) {
  int attdef = 0;
  if (VX_ATTDEF_find(name, &attdef) != 0) return 0;
  if (attdef != 0) return attdef;
  const int owner = VX_CLASS_face, field = VX_ATTRIB_field_int_c;
  const VX_ATTDEF_sf_s sf{name, VX_ATTDEF_class_simple_c, 1, &owner, 1, &field};
  return VX_ATTDEF_create(&sf, &attdef) == 0 ? attdef : 0;
}

}  // namespace

extern "C" {

int CM_ATTR_ask_facr_attribute(void) { return CmAttrFacrDefinition("CM_face_reference"); }

int CM_ATTR_ask_splt_attribute(void) { return CmAttrFacrDefinition("CM_split_face"); }

}  // extern "C"
