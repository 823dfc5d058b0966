// Parameters of the associative point, line and arc features: the answers
// the feature core asks of them, by the kind of their smart curve.

#include <cstring>
#include <typeinfo>

#include "curves/abc/abc_curves.h"
#include "curves/abc/abc_family.h"
#include "browsetree/partnav.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/delete_stubs.h"
#include "featurebase/pattern_support.h"
#include "foundry/services.h"
#include "foundry/check.h"
#include "foundry/memory.h"
#include "curves/common/part_module_utils.h"
#include "shapes/curve_abc.h"
#include "vorn/ABC_feature_parms.h"

using Vorn::ABC_feature_parms;

namespace {

// Kind of the curve by its entity type: 2 point, 3 line, 5 arc; 0 otherwise.
int KindOf(tag_t curve) {
  // The tag is checked before its type is asked, so an empty or stale tag gives 0 and the methods
  // below fall to their default answers.
  if (!curve || !RM_is_object(curve)) return 0;
  const int type = RM_ask_entity_type(curve);
  return type == RM_type_point || type == RM_type_line || type == RM_type_arc ? type : 0;
}

// A top object without a delete stub counts as not deleted.
bool RecordDeleted(ABC_feature_parms* parms) {
  Vorn::CM_STUB_PARMS* stub = DELETE_CM_ask_delete_stub_parms_from_obj(OM_ask_top_object(parms));
  return stub && stub->IsDeleted();
}

// Null means the constraint kind gets no folder, and the navigator code skips it. The three
// parallel kinds share one label.
const char* FolderOf(int kind) {
  switch (kind) {
    case ABC_CONSTR_POINT: return "Through";
    case ABC_CONSTR_PARALLEL_X:
    case ABC_CONSTR_PARALLEL_Y:
    case ABC_CONSTR_PARALLEL_Z: return "Parallel to";
    case ABC_CONSTR_TANGENT: return "Tangent to";
    case ABC_CONSTR_NORMAL: return "Normal to";
    case ABC_CONSTR_ANGLE: return "Angle to";
    default: return nullptr;
  }
}

// A tag that resolves to no object is passed over, leaving the folder without that entry.
void AddToFolder(Vorn::OM::Object* node, PARTNAV_folder_t folder, tag_t object) {
  if (OM_object_t* o = TAG_ask_pointer_of_tag(object)) PARTNAV_add_object_to_folder(node, folder, o);
}

}  // namespace

// The interface is looked up anew at each call by library and type name. The result comes back as
// an untyped pointer, so what is registered under that name must be exactly this interface.
// Callers check for null, as fixup_part_module_xfer does.
extern "C" Vorn::ModlFeature::IPartModuleUtils* ABC_ask_part_module_utils(void) {
  void* found = Vorn::System::LibraryCallbackRegistrant::GetInterfaceInternal(
      "libdochost", typeid(Vorn::ModlFeature::IPartModuleUtils).name());
  return static_cast<Vorn::ModlFeature::IPartModuleUtils*>(found);
}

namespace Vorn {

tag_t ABC_feature_parms::ask_curve() { return curve; }
void ABC_feature_parms::set_curve(tag_t c) { OM_set_tag(this, curveAttId, c); }

bool ABC_feature_parms::GetOutOfDateCurveFrecNotFailed() const { return m_outOfDateCurveFrecNotFailed; }
void ABC_feature_parms::SetOutOfDateCurveFrecNotFailed(bool value) {
  OM_set_logical(this, m_outOfDateCurveFrecNotFailedAttId, value);
}
bool ABC_feature_parms::IsFromPartModule() const { return m_isFromPartModule; }
void ABC_feature_parms::SetFromPartModule(bool value) { OM_set_logical(this, m_isFromPartModuleAttId, value); }

OM::UpdateResult ABC_feature_parms::unsuppress(int reason) {
  // Logging is skipped during a running update, for reason 106 and for curves that are not smart
  // objects. Waking the curve below does not depend on any of this.
  if (SO_is_so(curve) && reason != 106 && !UPDATE_is_update_in_progress()) UPDATE_log_entity_to_update(curve);
  if (RM_ask_sleep_state(curve)) CM_wake_entity(curve);
  return OM::UpdateResult(0);
}

// Hands out a fresh copy of the name; kinds other than point, line and arc are left to the base
// class.
char* ABC_feature_parms::ask_journal_class_name() {
  switch (KindOf(curve)) {
    case RM_type_point: return SM_string_copy("Features.PointFeature");
    case RM_type_line: return SM_string_copy("Features.AssociativeLine");
    case RM_type_arc: return SM_string_copy("Features.AssociativeArc");
    default: return FEATURE_PARMS::ask_journal_class_name();
  }
}

bool ABC_feature_parms::DetectIpReferences() const {
  return m_isFromPartModule ? false : FEATURE_PARMS::DetectIpReferences();
}

// For an unknown kind *icon is not written, so the caller's own value stays. The strings are
// literals and must not be freed.
void ABC_feature_parms::ask_icon(const char** icon) {
  if (!icon) return;
  switch (KindOf(curve)) {
    case RM_type_point: *icon = "point"; break;
    case RM_type_line: *icon = "line_wendpts"; break;
    case RM_type_arc: *icon = "arc_by_3points"; break;
    default: break;
  }
}

char* ABC_feature_parms::ask_name_prefix() {
  switch (KindOf(curve)) {
    case RM_type_point: return SM_string_copy_persistent("Point");
    case RM_type_line: return SM_string_copy_persistent("Line");
    case RM_type_arc: return SM_string_copy_persistent("Arc");
    default: break;
  }
  // "Deleted" needs both an empty curve tag and a deleted record. A curve that is set but of
  // another kind gets the general name.
  return SM_string_copy_persistent(!curve && RecordDeleted(this) ? "Deleted" : "Associative Basic Curve");
}

void ABC_feature_parms::CanFeatureBePatterned(ModlFeature::PatternSupportModes& modes) const {
  FEATURE_CURVE_PARMS::CanFeatureBePatterned(modes);
  // The base class fills the modes first, so the arc's value must be set after it to prevail.
  if (KindOf(curve) == RM_type_arc) modes.mode = 4;
}

// Passes early when the curve resolves to a real object, not a stub, or when the record is deleted
// and may lack its curve. Only the remaining cases go to the general reference check.
void ABC_feature_parms::Check(OM::OM_check_control_s* control) {
  if (curve)
    if (OM_object_t* object = TAG_ask_pointer_of_tag_checked(curve); object && !OM_is_stub(object)) return;
  if (RecordDeleted(this)) return;
  OM_check_referenced_objects(this, curveAttId, control, 0, 5);
}

// A point leaves its substructure to its own definition. For a line or arc the folders come in a
// fixed order: constraints, support plane, limits.
void ABC_feature_parms::implement_get_navigator_substructure(OM::Object* node) {
  if (!curve) return;
  if (KindOf(curve) == RM_type_point) {
    if (OM::Object* definition = SO_ask_parms(curve))
      if (auto* m = dynamic_cast<OM::MethodicObject*>(definition)) m->get_navigator_substructure(node);
    return;
  }
  auto* def = dynamic_cast<CURVE_ABC_parms*>(SO_ask_parms(curve));
  if (!def) return;
  std::vector<tag_t> tangents;
  for (int i = 0; i < def->ConstraintCount(); ++i) {
    const CONSTRAINT* c = def->GetConstraint(i);
    const char* name = FolderOf(c->GetType());
    if (!name) continue;
    const tag_t object = c->GetObject();
    if (c->GetType() == ABC_CONSTR_TANGENT) tangents.push_back(object);
    // A point constraint on an object already listed as tangent would show it twice, so it is
    // dropped. This depends on order: tangent then point on one object gives one folder, point
    // then tangent gives two.
    if (c->GetType() == ABC_CONSTR_POINT && object &&
        std::find(tangents.begin(), tangents.end(), object) != tangents.end())
      continue;
    // The folder is made before the object is tested, so a constraint without an object still
    // appears, as an empty folder.
    PARTNAV_folder_t folder = PARTNAV_create_folder(node, 0, name, nullptr);
    if (!object) continue;
    AddToFolder(node, folder, abc_family::extracted_curve(object));
  }
  if (def->HasPlaneData()) {
    PARTNAV_folder_t folder = PARTNAV_create_folder(node, 0, "Support Plane", "section_plane");
    const tag_t plane = def->GetSupportPlane();
    // A smart plane object is listed itself, while a constrained datum plane is represented by the
    // objects it is built on. For a plane that is not a smart object the folder stays empty.
    if (SO_is_so(plane)) {
      if (abc_family::is_plane_object(plane)) AddToFolder(node, folder, plane);
      else
        for (tag_t o : abc_family::plane_constraint_objects(plane)) AddToFolder(node, folder, o);
    }
  }
  // The two limits are independent, so "Limit 2" can appear without "Limit 1".
  for (int end = 0; end < 2; ++end) {
    const CURVE_ABC_limit* l = def->GetLimit(end);
    if (!l || !l->object) continue;
    PARTNAV_folder_t folder = PARTNAV_create_folder(node, 0, end == 0 ? "Limit 1" : "Limit 2", "insect");
    AddToFolder(node, folder, l->object);
  }
}

void ABC_feature_parms::implement_fixup_xfered_object(OM::MethodicObject* source, OM::OM_xfer_data_s* data) {
  abc_family::fixup_part_module_xfer(this, source, abc_family::part_module_data(data));
}

// On success the record holds other parameters and this object is detached from it.
// fixup_part_module_xfer deletes it afterwards, so nothing should rely on it as the feature's
// parameters after the call.
void ABC_feature_parms::CreateLinkedParms(OM::MethodicObject* source) {
  abc_family::create_linked_parms(this, source);
}

}  // namespace Vorn
