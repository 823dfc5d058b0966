// Linked copies that follow their source by a motion.

#include "featureapp/trans_copy.h"

#include "featurebase/feature_record.h"
#include "foundry/om.h"
#include "shapes/csystem.h"
#include "shapes/xform.h"
#include "document/so.h"

namespace Vorn {
namespace TransCopy {

// Gives the coordinate system held by a feature's parameters a new motion by redefining the offset
// xform already behind it, so no new xform is created here.
DatumCsys::DatumCsys(int flags) : m_flags(flags) {}

void DatumCsys::SetXform(FEATURE_RECORD* target, tag_t xform) {
  OM::Object* parms = target ? FREC_ask_parms(target) : nullptr;
  if (!parms || !xform) return;
  // Looked up by name on the object's own class, so parameters of a class without "csys" are left
  // as they are.
  const OM::AttributeId csysId = OM::ClassRegistrant::Name2AttributeId(parms->GetClassId(), "csys", false);
  if (!csysId.IsValid()) return;
  const tag_t csys = OM_ask_tag(parms, csysId);
  const tag_t current = CSYSTEM_ask_xform(csys);
  OM_object_t* definition = current ? SO_ask_parms(current) : nullptr;
  // The cast below relies on this class check; an xform defined any other way stays unchanged.
  if (!definition || !OM_is_subclass(OM_ask_object_class(definition), XFORM_offset_xform_parms::ThisClassId)) return;
  // Read before redefining, so the existing base is passed back and only the motion is replaced.
  const tag_t base = static_cast<XFORM_offset_xform_parms*>(definition)->csys;
  XFORM_offset_xform_set_definition(current, 1, base, xform, false);
}

}  // namespace TransCopy
}  // namespace Vorn
