// The datum parameter base classes: accessors of the common attributes and
// the operations every datum parameter class answers for its feature.

#include <cstdint>

#include "datums/datum_queries.h"
#include "featurebase/feature_record.h"
#include "featurebase/pattern_support.h"
#include "featurebase/references.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "datums/transform/transform_classes.h"
#include "foundry/referenced.h"
#include "vorn/CONSTR_PARMS.h"
#include "vorn/DATUM_AXIS_PARMS.h"
#include "vorn/DATUM_PARMS.h"
#include "vorn/DATUM_PLANE_PARMS.h"

namespace Vorn {

namespace {

// Climbs from a parameter object to the feature that owns it. It answers null when there is no
// owner or the owner is not a feature record, and the callers in this file test for that.
FEATURE_RECORD* OwningRecord(const OM::Object* parms) {
  OM_object_t* owner = OM_ask_owner(const_cast<OM::Object*>(parms));
  if (owner == nullptr || !OM_is_subclass(OM_ask_object_class(owner), FEATURE_RECORD::ThisClassId)) return nullptr;
  return static_cast<FEATURE_RECORD*>(owner);
}

}  // namespace

short DATUM_PARMS::GetDirType() const { return dir_type; }

// Throws for an index outside 0 to length - 1. With length 2, index 2 fails, and -1 fails as
// 4294967295; with length 0 every index fails. The callers' upper bound is GetConstraintsCount,
// which reads the same array.
CONSTR_PARMS* DATUM_PARMS::GetConstraint(int index) const {
  const int length = OM_vask_array_length(this, constraintsAttId);
  // A negative index compares as a huge unsigned one.
  if (static_cast<unsigned>(index) >= static_cast<unsigned>(length)) OM::ThrowIndexOutOfRange(index, 0, length);
  return Vorn::OM::AskPointerElemAs<CONSTR_PARMS>(this, constraintsAttId, index);
}

int DATUM_PARMS::GetConstraintsCount() const { return OM_vask_array_length(this, constraintsAttId); }

bool DATUM_PARMS::GetInheritDisplayPropertiesFlag() const { return m_inheritDisplayProperties; }

// The setters go through OM with an attribute id, while the getters read the member directly.
void DATUM_PARMS::SetInheritDisplayPropertiesFlag(bool value) {
  OM_set_logical(this, m_inheritDisplayPropertiesAttId, value);
}

bool DATUM_PARMS::GetInCreation() const { return m_bInCreate; }

void DATUM_PARMS::SetInCreation(bool value) { OM_set_logical(this, m_bInCreateAttId, value); }

bool DATUM_PARMS::IsFromPartModule() const { return m_isFromPartModule; }

void DATUM_PARMS::SetFromPartModule(bool value) { OM_set_logical(this, m_isFromPartModuleAttId, value); }

char* DATUM_PARMS::ask_journal_class_name() { return SM_string_copy("Features.DatumFeature"); }

// A datum from the part module answers false without asking the base class.
bool DATUM_PARMS::DetectIpReferences() const {
  if (m_isFromPartModule) return false;
  return FEATURE_PARMS::DetectIpReferences();
}

// The caller may pass null when it has no use for the category.
void DATUM_PARMS::ask_category(int* category) {
  if (category) *category = 0;
}

bool DATUM_PARMS::AllowEditInNoHistory() { return true; }

bool DATUM_PARMS::SetNoHistory() {
  FEATURE_RECORD* record = OwningRecord(this);
  // For a suppressed feature, unless its suppression is the kind SUP_is_edu_suppressed_frec
  // reports, just the base class's removal runs, so the datum is not converted to a fixed one. The
  // true result marks this path; the normal removal below answers false.
  if (record && SUP_is_feature_suppressed(record) && !SUP_is_edu_suppressed_frec(record)) {
    FEATURE_PARMS::RemoveParameters();
    return true;
  }
  RemoveParameters();
  return false;
}

void DATUM_PARMS::RemoveParameters() {
  // The conversion replaces the parameter object: nothing of this object is
  // used after it.
  FEATURE_RECORD* record = OwningRecord(this);
  // Parameters without an owning feature have nothing to convert, so the call does nothing.
  if (record == nullptr) return;
  // The record was fetched first because the owner could not be asked through this object once it
  // has been replaced. The work below uses the record alone.
  DATUM_convert_to_fixed_datum(record);
  int count = 0;
  Vorn::PoolArray<OM_object_t*> referencing;
  // Finds the edge references that refer to the feature so that the snapshots they hold for it can
  // be deleted, now that the datum is fixed.
  OM_ask_referencing_top_objects(record, EDGE_REFERENCE::ThisClassId, &count, referencing.out());
  for (int i = 0; i < count; ++i) EREF_delete_snapshot(static_cast<EDGE_REFERENCE*>(referencing[i]), record);
}

void DATUM_PARMS::CanFeatureBePatterned(ModlFeature::PatternSupportModes& modes) const { modes.mode = 1; }

tag_t DATUM_PARMS::ask_cyl_target_body() { return 0; }

bool DATUM_PARMS::ask_resize_during_update() { return resize_during_update; }

void DATUM_PARMS::set_resize_during_update(bool value) { OM_set_logical(this, resize_during_updateAttId, value); }

void DATUM_PARMS::resize() {
  FEATURE_RECORD* record = OwningRecord(this);
  if (record == nullptr) return;
  // The size that comes back is not stored: only the sizing itself stores
  // what it must.
  double scratch[12] = {};
  // The call goes from the feature to its body entity, and DATUM_calculate_size finds the feature
  // again from that entity to choose between plane and axis. The scratch array just satisfies its
  // output argument.
  DATUM_calculate_size(FREC_ask_body_eid_p(record), scratch, true);
}

char* DATUM_PLANE_PARMS::ask_name_prefix() { return SM_string_copy_persistent("Datum Plane"); }

bool DATUM_PLANE_PARMS::CanFeatureBeEdited() { return true; }

// What the navigator shows below a datum plane comes from its transform, not from these
// parameters; the axis class does the same.
void DATUM_PLANE_PARMS::implement_get_navigator_substructure(OM::Object* navigator) {
  Datums::ShowTransformNavigator(transform_tag, navigator);
}

char* DATUM_AXIS_PARMS::ask_name_prefix() { return SM_string_copy_persistent("Datum Axis"); }

bool DATUM_AXIS_PARMS::CanFeatureBeEdited() { return true; }

void DATUM_AXIS_PARMS::implement_get_navigator_substructure(OM::Object* navigator) {
  Datums::ShowTransformNavigator(transform_tag, navigator);
}

}  // namespace Vorn
