// Datum coordinate system features as a unit: whether a feature is one, its
// components and coordinate system, the feature of a component, and the
// displayed segment of its axes.

#include <cmath>

#include "datums/common/datum_class_test.h"
#include "datums/csys/csys_internal.h"
#include "datums/datum_csys.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "featurebase/cmcp.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/references.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/om.h"
#include "foundry/services.h"
#include "numerics/vec3.h"
#include "shapes/csystem.h"
#include "shapes/daxis.h"
#include "shapes/xform.h"
#include "vorn/DATUM_CSYS_PARMS.h"

namespace {

using Vorn::DATUM_CSYS_PARMS;

using datum_csys::csys_parms_of;

// Only reports, and only when the checking level is above 0. Execution continues either way, so
// callers still have to test the condition themselves.
void Check(bool ok, const char* text) {
  if (!ok && MACH__checking_level > 0) ERROR_note("datum_csys_cre_feature", __LINE__, "assertion failed: %s", text);
}

tag_t PartOf(tag_t tag) { return PART_ask_part_of_object(tag); }

// Among the datum coordinate system records that refer to the object, the
// first in history order of the object's part.
Vorn::FEATURE_RECORD* FirstReferencing(tag_t object) {
  OM_object_t* o = TAG_ask_pointer_of_tag(object);
  if (!o) return nullptr;
  int n = 0;
  Vorn::PoolArray<OM_object_t*> referencing;
  OM_ask_referencing_top_objects(o, Vorn::FEATURE_RECORD::ThisClassId, &n, referencing.out());
  Vorn::FEATURE_RECORD* answer = nullptr;
  for (int i = 0; i < n; ++i) {
    auto* r = static_cast<Vorn::FEATURE_RECORD*>(referencing[i]);
    // References can come from other features and other parts; only coordinate system records in
    // the object's own part compete.
    if (!DATUM_CSYS_is_csys_frec(r) || PartOf(OM_ask_object_tag(r)) != PartOf(object)) continue;
    // A result of -1 means r comes before the current answer. Records at history positions 5, 2
    // and 8 give 5, then 2, and 2 stays.
    if (!answer || FREC_sort_frecs(r, answer) == -1) answer = r;
  }
  return answer;
}

bool Defined(Vorn::CM_part* part, bool with_components) {
  const tag_t tag = part ? OM_ask_object_tag(reinterpret_cast<OM_object_t*>(part)) : 0;
  int n = 0;
  Vorn::PoolArray<Vorn::FEATURE_RECORD*> records;
  FREC_ask_frecs_of_part(tag, &n, records.out());
  // The first plane stands for all components: a feature without plane[0] is passed over when
  // components are required.
  for (int i = 0; i < n; ++i)
    if (const DATUM_CSYS_PARMS* p = csys_parms_of(records[i]); p && (!with_components || p->plane[0])) return true;
  return false;
}

}  // namespace

extern "C" {

bool DATUM_CSYS_is_csys_frec(Vorn::FEATURE_RECORD* record) { return csys_parms_of(record) != nullptr; }

// Slot 0 is the origin, 1 to 3 the planes and 4 to 6 the axes, so axis[2] lands in slot 6. For a
// record of another kind the array is left untouched, so callers should initialise it.
void DATUM_CSYS__ask_feature_components(Vorn::FEATURE_RECORD* record, tag_t components[7]) {
  Check(record != nullptr, "frec");
  Check(components != nullptr, "components");
  const DATUM_CSYS_PARMS* p = csys_parms_of(record);
  if (!components || !p) return;
  components[0] = p->origin;
  for (int i = 0; i < 3; ++i) {
    components[1 + i] = p->plane[i];
    components[4 + i] = p->axis[i];
  }
}

tag_t DATUM_CSYS_ask_csys_tag_of_datum_csys(Vorn::FEATURE_RECORD* record) {
  const DATUM_CSYS_PARMS* p = csys_parms_of(record);
  return p ? p->csys : NULL_TAG;
}

bool DATUM_CSYS_is_linked(Vorn::FEATURE_RECORD* record) {
  DATUM_CSYS_PARMS* p = csys_parms_of(record);
  return p && p->is_extraction();
}

// Starts with the record that refers to the component directly. For a coordinate system component,
// the feature of its system takes precedence if found in the same part; the function calls itself
// on the system to find it.
Vorn::FEATURE_RECORD* DATUM_CSYS_ask_feature_of_component(tag_t component) {
  Vorn::FEATURE_RECORD* answer = FirstReferencing(component);
  // A component of a coordinate system is found through the one system that refers to it.
  if (RM_is_entity(component) && RM_ask_entity_type(component) == RM_type_csys_component) {
    int n = 0;
    Vorn::PoolArray<OM_object_t*> systems;
    OM_ask_referencing_top_objects(TAG_ask_pointer_of_tag(component), Vorn::CSYSTEM::ThisClassId, &n, systems.out());
    // With no system, or with several, there is no unique owner, so the direct answer stands.
    if (n == 1)
      if (Vorn::FEATURE_RECORD* r = DATUM_CSYS_ask_feature_of_component(OM_ask_object_tag(systems[0]));
          r && PartOf(OM_ask_object_tag(r)) == PartOf(component))
        answer = r;
  }
  return answer;
}

// The feature that owns the axis is found first, then its edge references are searched for one
// that knows the axis. Null means no feature or no match.
Vorn::EDGE_REFERENCE* DATUM_CSYS_ask_eref_of_daxis(tag_t axis) {
  Vorn::FEATURE_RECORD* record = DATUM_CSYS_ask_feature_of_component(axis);
  if (!record) return nullptr;
  for (int i = 0; i < OM_vask_array_length(record, Vorn::FEATURE_RECORD::edge_reference_listAttId); ++i) {
    auto* ref = datum_class::as_kind<Vorn::EDGE_REFERENCE>(
        TAG_ask_pointer_of_tag(OM_ask_tag_elem(record, Vorn::FEATURE_RECORD::edge_reference_listAttId, i)));
    if (ref && EREF_search_edge_eid(ref, axis)) return ref;
  }
  return nullptr;
}

// The counterpart for planes, searching the face reference list of the owning feature.
Vorn::FACE_REFERENCE* DATUM_CSYS_ask_fref_of_dplane(tag_t plane) {
  Vorn::FEATURE_RECORD* record = DATUM_CSYS_ask_feature_of_component(plane);
  if (!record) return nullptr;
  for (int i = 0; i < OM_vask_array_length(record, Vorn::FEATURE_RECORD::face_reference_listAttId); ++i) {
    auto* ref = datum_class::as_kind<Vorn::FACE_REFERENCE>(
        TAG_ask_pointer_of_tag(OM_ask_tag_elem(record, Vorn::FEATURE_RECORD::face_reference_listAttId, i)));
    if (ref && FREF_search_face_eid(ref, plane)) return ref;
  }
  return nullptr;
}

// Fixed means that each parent's value points to the parent's own tag. One parent that differs
// makes it false; a linked system is never fixed.
bool DATUM_CSYS_is_fixed_csys_frec(Vorn::FEATURE_RECORD* record) {
  DATUM_CSYS_PARMS* p = csys_parms_of(record);
  if (!p || p->is_extraction()) return false;
  CMCP_parent_select_c* parents = nullptr;
  int n = 0;
  // A failed query is treated as no parents, and with none the final comparison is 0 == 0, so the
  // feature counts as fixed.
  if (FMI_invoke_ui_parents(record, &parents, &n) != 0) n = 0;
  int fixed = 0;
  for (int i = 0; i < n; ++i)
    if (parents[i].value && *parents[i].value == parents[i].tag) ++fixed;
  CMCP_free_cmcp_parent_select_array(parents, n);
  return fixed == n;
}

// A system can be moved only if it is unlinked and no SO transform drives it, since such a
// transform would determine its position.
int DATUM_CSYS_is_moveable(Vorn::FEATURE_RECORD* record) {
  DATUM_CSYS_PARMS* p = csys_parms_of(record);
  if (!p || p->is_extraction() || p->csys == NULL_TAG) return 0;
  if (!SO_is_so(p->csys)) return 1;
  const tag_t xform = CSYSTEM_ask_xform(p->csys);
  return !xform || !SO_is_so(xform) ? 1 : 0;
}

bool DATUM_CSYS_is_pilo(Vorn::FEATURE_RECORD* record) {
  DATUM_CSYS_PARMS* p = csys_parms_of(record);
  if (!p) return false;
  // Tested before the parameters are read, because a dumb link may have none; it then relies on
  // the bit kept in extract_state. This also covers a missing coordinate system.
  if (p->is_extract_dumb()) return (p->extract_state & 0x10) != 0;
  const auto* parms = datum_class::as_kind<Vorn::CSYSTEM_xform_parms>(SO_ask_parms(p->csys));
  if (!p->linked_csys || !parms) return false;
  int n = 0;
  Vorn::PoolArray<tag_t> sources, xforms;
  parms->AskSources(&n, sources.out(), xforms.out());
  // One pilo transform is enough here; entries without a transform are skipped.
  for (int i = 0; i < n; ++i)
    if (xforms[i] && XFORM_is_pilo_xform(xforms[i])) return true;
  return false;
}

bool DATUM_CSYS_is_datum_csys_defined(Vorn::CM_part* part) { return Defined(part, false); }
bool DATUM_CSYS_is_datum_csys_defined_components(Vorn::CM_part* part) { return Defined(part, true); }

// The displayed segment keeps the axis's start and direction but takes its length from the display
// scale. With scale 1 in a millimetre work part it is 0.9 * 25.4 = 22.86, so an axis from 0 to 50
// along Z is shown ending at 22.86.
void DATUM_CSYS_ask_end_points_of_axis(tag_t axis, double start[3], double end[3]) {
  double f = DAXIS_ask_display_scale_factor(axis) * 0.9;
  // The units are those of the work part, not of the part that holds the axis.
  if (PART_ask_units(CONTEXT_ask_work_part()) == PART_units_millimetres) f *= 25.4;
  double p0[3] = {0, 0, 0}, p1[3] = {0, 0, 0};
  DAXIS_ask_end_points(axis, p0, p1);
  double d[3];
  Vorn::Math::difference(p1, p0, d);
  const double length = Vorn::Math::length(d);
  for (int i = 0; i < 3; ++i) {
    start[i] = p0[i];
    // An axis of practically no length has no direction to scale, so its own end point is used and
    // the division by zero avoided.
    end[i] = length > 1e-10 ? p0[i] + d[i] * f / length : p1[i];
  }
  // Parts hold no occurrences here: the points are the prototype's already.
}

}  // extern "C"
