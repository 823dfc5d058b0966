// Curve snapshots of edge references. No copies are kept: a feature reads the
// edge itself, so a snapshot can be made whenever the edge resolves.

#include "featurebase/cmp.h"
#include "featurebase/feature_record.h"
#include "foundry/om.h"

extern "C" {

int CMP_create_snapshot(Vorn::CM_reference* reference, Vorn::FEATURE_RECORD*, bool) {
  if (!reference || !OM_is_subclass(OM_ask_object_class(reference), Vorn::EDGE_REFERENCEClassId))
    return FEATBASE_ERR_no_edge;
  auto* eref = static_cast<Vorn::EDGE_REFERENCE*>(reference);
  // A datum axis reference reads its entity's end points; it needs no edge.
  if (EREF_is_solid_eref(eref) && ASSO_ask_kv_tag_of_eref(eref) == 0) return FEATBASE_ERR_no_edge;
  return 0;
}

}  // extern "C"
