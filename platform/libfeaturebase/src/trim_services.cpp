// Feature-core services of curve features that hold profiles: blanking a
// profile's curves, the curve tolerance of a record's edge snapshots, the
// snapshots of a run-time record's edges, and the terminal feature record of
// a smart object.

#include <algorithm>

#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "featurebase/cmp.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "featurebase/references.h"
#include "featurebase/so_parents.h"
#include "foundry/containers.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "numerics/scale.h"
#include "vxengine/vx.h"

namespace {

Vorn::EDGE_REFERENCE* EdgeReferenceOf(tag_t t) {
  Vorn::OM::Object* o = t ? TAG_ask_pointer_of_tag(t) : nullptr;
  return o && OM_is_subclass(OM_ask_object_class(o), Vorn::EDGE_REFERENCEClassId) ? static_cast<Vorn::EDGE_REFERENCE*>(o)
                                                                                  : nullptr;
}

// A snapshot for the record of each edge reference among the tags.
int SnapshotEdges(int n, const tag_t* tags, Vorn::FEATURE_RECORD* record) {
  for (int i = 0; i < n; ++i) {
    Vorn::EDGE_REFERENCE* eref = EdgeReferenceOf(tags[i]);
    if (!eref || EREF_find_curve_snapshot(eref, record)) continue;
    if (const int code = CMP_create_snapshot(eref, record, false)) return code;
  }
  return 0;
}

}  // namespace

extern "C" {

void FREC_CURVES_blank_profile(Vorn::CM_profile* profile) {
  if (!profile) return;
  const int n = OM_vask_array_length(profile, Vorn::CM_profile::grefAttId);
  for (int i = 0; i < n; ++i) {
    tag_t t = OM_ask_tag_elem(profile, Vorn::CM_profile::grefAttId, i);
    // An edge reference stands for its edge entity; a curve is blanked itself.
    if (Vorn::EDGE_REFERENCE* eref = EdgeReferenceOf(t)) t = EREF_ask_wb_eid_of_eref(eref);
    if (t && RM_is_entity(t)) ES_write_blank_status(t, true);
  }
}

double EREF_snapshot_ask_curve_tol(Vorn::FEATURE_RECORD* record) {
  double precision = 0.0;
  VX_SESSION_ask_precision(&precision);
  const int n = record ? OM_vask_array_length(record, Vorn::FEATURE_RECORD::snapshot_referencesAttId) : 0;
  for (int i = 0; i < n; ++i) {
    Vorn::EDGE_REFERENCE* eref =
        EdgeReferenceOf(OM_ask_tag_elem(record, Vorn::FEATURE_RECORD::snapshot_referencesAttId, i));
    const int edge = eref ? CMP_ask_edge_of_eref(eref) : 0;
    double p = 0.0;
    if (edge && VX_EDGE_ask_precision(edge, &p) == 0) precision = std::max(precision, p);
  }
  return precision * pxsfac[1];
}

int CMP_RT_add_snapshot_to_profile(CMP_RT_s* rt, Vorn::CM_profile* profile, Vorn::FEATURE_RECORD* record) {
  if (rt) {
    for (int s = 0; s < rt->count; ++s)
      if (const int code = SnapshotEdges(rt->items[s].num_entities, rt->items[s].entities, record)) return code;
    rt->snapshot = 1;
  }
  if (profile) {
    const int n = OM_vask_array_length(profile, Vorn::CM_profile::grefAttId);
    for (int i = 0; i < n; ++i) {
      const tag_t t = OM_ask_tag_elem(profile, Vorn::CM_profile::grefAttId, i);
      if (const int code = SnapshotEdges(1, &t, record)) return code;
    }
  }
  return 0;
}

}  // extern "C"
