// The twelve measurement feature classes: names, icons, navigator folders,
// how each becomes dumb, their method registration, class tests and the
// record creators that turn a measure smart object into a feature.

#include <cstring>
#include <string>
#include <vector>

#include "browsetree/partnav.h"
#include "document/exp.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/referenced.h"
#include "foundry/services.h"
#include "ledger/undo.h"
#include "document/part.h"
#include "foundry/error_kit.h"
#include "instances/occ.h"
#include "measure/measure_body.h"
#include "measure/measure_feature.h"
#include "measure/measure_interface.h"
#include "shapes/ip.h"
#include "measure_features_internal.h"
#include "shapes/measure_so.h"
#include "vorn/ANGLE_3_POINTS_PARMS.h"
#include "vorn/ANGLE_FEATURE_PARMS.h"
#include "vorn/AREA_PROPERTY_FEATURE_PARMS.h"
#include "vorn/ARC_RADIUS_PARMS.h"
#include "vorn/DISTANCE_COMP_SETS_PARMS.h"
#include "vorn/DISTANCE_FEATURE_PARMS.h"
#include "vorn/GEOM_PROPERTY_FEATURE_PARMS.h"
#include "vorn/LENGTH_FEATURE_PARMS.h"
#include "vorn/LOCAL_DISTANCE_PARMS.h"
#include "vorn/MASS_PROPERTY_FEATURE_PARMS.h"
#include "vorn/MAXIMUM_DISTANCE_PARMS.h"
#include "vorn/PROJECTED_DISTANCE_PARMS.h"

using Vorn::FEATURE_RECORD;

namespace {

// Builds a record, hangs an expression on each smart object, stores the expressions in the parms,
// sets the type text and then includes, applies and updates the record. Errors on that path are
// raised rather than returned, so the face measurement's create and edit calls run inside a
// firewall. The class hooks travel the other way, from the parms to the owning record and on to
// its smart objects. Going dumb works on those smart objects, with each class doing its own
// clearing before it calls its base.
constexpr const char* kClassesSource = "measure_classes";

// The feature's smart objects that are smart objects.
std::vector<tag_t> SmartSos(Vorn::FEATURE_PARMS* p) {
  // The record is reached through the owner of the parms; without one the list is empty. Entries
  // that fail SO_is_so are dropped because the callers go on to rewrite the definitions or parms
  // of what they get.
  std::vector<tag_t> out;
  FEATURE_RECORD* record = Vorn::OM::ObjectAs<FEATURE_RECORD>(OM_ask_owner(p));
  int n = 0;
  Vorn::PoolArray<unsigned> sos;
  if (record) MEASURE__ask_so_of_frec(record, &n, sos.out());
  for (int i = 0; i < n; ++i)
    if (SO_is_so(sos[i])) out.push_back(sos[i]);
  return out;
}

// Unlike SmartSos this keeps every entry, so index 0 is the first smart object the record reports.
// FirstObjects and the Direction folder read that one.
std::vector<tag_t> AllSos(Vorn::FEATURE_PARMS* p) {
  std::vector<tag_t> out;
  FEATURE_RECORD* record = Vorn::OM::ObjectAs<FEATURE_RECORD>(OM_ask_owner(p));
  int n = 0;
  Vorn::PoolArray<unsigned> sos;
  if (record) MEASURE__ask_so_of_frec(record, &n, sos.out());
  for (int i = 0; i < n; ++i) out.push_back(sos[i]);
  return out;
}

// The folder is created before the objects are looked at, so one whose object is gone shows up
// empty instead of missing. Objects are added singly because zero tags and tags without an object
// are skipped.
void Folder(Vorn::OM::Object* node, const char* name, const char* icon, const std::vector<tag_t>& objects) {
  PARTNAV_folder_t folder = PARTNAV_create_folder(node, 0, name, icon);
  for (tag_t t : objects)
    if (Vorn::OM::Object* o = t ? TAG_ask_pointer_of_tag(t) : nullptr) PARTNAV_add_objects_to_folder(node, folder, 1, &o);
}

// The result has exactly count entries, filled up with zeros, so callers index it without a test.
// With count 3 and a smart object that reports two objects a and b it is {a, b, 0}; objects beyond
// count are dropped.
std::vector<tag_t> FirstObjects(Vorn::FEATURE_PARMS* p, int count) {
  std::vector<tag_t> out(count, 0);
  const std::vector<tag_t> sos = AllSos(p);
  if (sos.empty()) return out;
  int n = 0;
  Vorn::PoolArray<tag_t> objects;
  MEASURE_ask_so_objects(sos[0], &n, objects.out(), nullptr);
  for (int i = 0; i < n && i < count; ++i) out[i] = objects[i];
  return out;
}

void DistanceFolders(Vorn::FEATURE_PARMS* p, Vorn::OM::Object* node) {
  const std::vector<tag_t> o = FirstObjects(p, 2);
  Folder(node, "Object 1", nullptr, {o[0]});
  Folder(node, "Object 2", nullptr, {o[1]});
}

// The set returned by ask_extract_sources is deleted here, once its tags have been flattened into
// the pool array. With no sources no folder appears, unlike the object folders, which are made
// even when empty.
void SectionFolder(Vorn::FEATURE_PARMS* p, Vorn::OM::Object* node) {
  Vorn::OM::Set* set = p->ask_extract_sources();
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  OM_flatten_tag_set(set, &n, tags.out());
  OM_delete_object(set);
  if (n > 0) Folder(node, "Section", nullptr, std::vector<tag_t>(tags.get(), tags.get() + n));
}

// Passes zero tags for both objects, so the definition names neither. The local and projected
// distance classes get here as well, through their call to the distance class.
void DumbDistance(Vorn::FEATURE_PARMS* p) {
  const tag_t none[2] = {0, 0};
  for (tag_t so : SmartSos(p)) SCALAR_distance_set_definition(so, 3, none, none);
}

// One-expression record of the class around the smart object.
tag_t CreateRecord(int classId, const char* type, tag_t so, Vorn::UNIT_type* unit) {
  FEATURE_RECORD* record = nullptr;
  // A failing call is raised with its own code, so the eid is returned only when the expression,
  // the include and the apply have all succeeded.
  if (const int code = CM_create_frec(classId, &record))
    ERROR_raise(kClassesSource, __LINE__, code, "Error code %d from CM_create_frec", code);
  const tag_t eid = CM_ask_eid_of_object(record);
  Vorn::EXP_expression* exp = nullptr;
  if (const int code = MEASURE_create_measure_exp(so, unit, &exp))
    ERROR_raise(kClassesSource, __LINE__, code, "Error code %d from MEASURE_create_measure_exp", code);
  // The parms and the type must be complete before the next call, because it includes and applies
  // the record.
  Vorn::Measure::ParmsOf(record)->set_exps(1, &exp);
  FREC_set_type(record, type);
  Vorn::Measure::IncludeApplyAndUpdate(record);
  return eid;
}

}  // namespace

namespace Vorn {
namespace Measure {

// Either failure is raised as MEASURE_ERR_create_record, and the underlying code survives only in
// the message text. The record is included before it is applied, and the update runs only after
// both have succeeded.
void IncludeApplyAndUpdate(FEATURE_RECORD* record) {
  if (const int code = CM_include_frec(record, false))
    ERROR_raise(kClassesSource, __LINE__, MEASURE_ERR_create_record, "Error code %d from CM_include_frec", code);
  if (const int code = CM_apply_frec(record, false))
    ERROR_raise(kClassesSource, __LINE__, MEASURE_ERR_create_record, "Error code %d from CM_apply_frec", code);
  UPDATE_do_update();
}

}  // namespace Measure
}  // namespace Vorn

namespace {

// A null record, a record without parms or a zero class id answers false without reaching the
// class comparison. Subclasses count as a match.
bool IsOf(FEATURE_RECORD* frec, int classId) {
  Vorn::FEATURE_PARMS* p = frec ? FREC_ask_parms_of_frec(frec) : nullptr;
  return p && classId && OM_is_subclass(OM_ask_object_class(p), classId);
}

// Each callback ignores the record and hands the caller a new copy of a fixed text. Except for
// GeomName, the creators below pass the same text to FREC_set_type, so a name has to be changed in
// both places.
#define MEASURE_NAME(fn, text)           \
  int fn(FEATURE_RECORD*, char** name) { \
    *name = SM_string_copy(text);        \
    return 0;                            \
  }
MEASURE_NAME(LengthName, "LENGTH MEASUREMENT")
MEASURE_NAME(DistanceName, "DISTANCE MEASUREMENT")
MEASURE_NAME(AngleName, "ANGLE MEASUREMENT")
MEASURE_NAME(ProjectedName, "PROJ_DISTANCE MEASUREMENT")
MEASURE_NAME(Angle3Name, "3_POINT_ANGLE MEASUREMENT")
MEASURE_NAME(LocalName, "LOCAL_DISTANCE MEASUREMENT")
MEASURE_NAME(GeomName, "GEOMETRY_MEASURE")
MEASURE_NAME(AreaName, "FACE_MEASUREMENT")
MEASURE_NAME(MaxName, "MAX_DISTANCE MEASUREMENT")
MEASURE_NAME(ArcName, "ARC_RADIUS MEASUREMENT")
MEASURE_NAME(CompSetsName, "DISTANCE COMP SETS MEASUREMENT")
#undef MEASURE_NAME

const char* const kAreaNames[] = {"Face.area", "Face.perimeter"};
// Indexed by expression, in step with kExpressionSlots and kSlotTypes in measure_body.cpp: index 3
// is the radius of gyration, value type 40 there. The length 5 is repeated as a literal in
// ask_exp_name.
const char* const kMassNames[] = {"Body.surface_area", "Body.volume", "Body.mass", "Body.radius_of_gyration",
                                  "Body.weight"};

}  // namespace

namespace Vorn {

// The icon goes out as a pointer to a literal, which the caller must not free, while the prefix is
// a new persistent copy. All twelve classes share the icon and the two angle classes share a
// prefix, so neither tells those two apart.
#define MEASURE_ICON_AND_PREFIX(Class, prefix)                                         \
  void Class::ask_icon(const char** icon) { *icon = "analyze_distance"; }             \
  char* Class::ask_name_prefix() { return SM_string_copy_persistent(prefix); }
MEASURE_ICON_AND_PREFIX(LENGTH_FEATURE_PARMS, "Length Measurement")
MEASURE_ICON_AND_PREFIX(DISTANCE_FEATURE_PARMS, "Distance Measurement")
MEASURE_ICON_AND_PREFIX(ANGLE_FEATURE_PARMS, "Angle Measurement")
MEASURE_ICON_AND_PREFIX(PROJECTED_DISTANCE_PARMS, "Projected Distance Measurement")
MEASURE_ICON_AND_PREFIX(ANGLE_3_POINTS_PARMS, "Angle Measurement")
MEASURE_ICON_AND_PREFIX(LOCAL_DISTANCE_PARMS, "Local Distance Measurement")
MEASURE_ICON_AND_PREFIX(GEOM_PROPERTY_FEATURE_PARMS, "Measure")
MEASURE_ICON_AND_PREFIX(MASS_PROPERTY_FEATURE_PARMS, "Body Measurement")
MEASURE_ICON_AND_PREFIX(AREA_PROPERTY_FEATURE_PARMS, "Face Measurement")
MEASURE_ICON_AND_PREFIX(MAXIMUM_DISTANCE_PARMS, "Maximum Distance Measurement")
MEASURE_ICON_AND_PREFIX(ARC_RADIUS_PARMS, "Arc Radius Measurement")
MEASURE_ICON_AND_PREFIX(DISTANCE_COMP_SETS_PARMS, "Distance between Component Sets")
#undef MEASURE_ICON_AND_PREFIX

void LENGTH_FEATURE_PARMS::make_extract_dumb() {
  // The definition is rewritten with a count of 0 and null arrays before the base class takes its
  // turn. The other overrides that have work of their own keep this order.
  for (tag_t so : SmartSos(this)) SCALAR_length_set_definitions(so, 3, 0, nullptr, nullptr);
  MEASURE_FEATURE_PARMS::make_extract_dumb();
}
void DISTANCE_FEATURE_PARMS::make_extract_dumb() {
  DumbDistance(this);
  MEASURE_FEATURE_PARMS::make_extract_dumb();
}
// The smart objects are cleared twice: first as local distances, including the extra pair of tags,
// then by DumbDistance inside the distance class, which goes on to the measure base.
void LOCAL_DISTANCE_PARMS::make_extract_dumb() {
  for (tag_t so : SmartSos(this)) {
    const tag_t none[2] = {0, 0};
    SCALAR_local_dist_set_definition(so, 3, none, none, none);
  }
  DISTANCE_FEATURE_PARMS::make_extract_dumb();
}
// Only the direction is cleared here, since the two objects are left to DumbDistance through the
// distance class. A smart object with other parms gets that second step alone.
void PROJECTED_DISTANCE_PARMS::make_extract_dumb() {
  for (tag_t so : SmartSos(this))
    if (auto* p = OM::ObjectAs<SCALAR_projected_dist_parms>(SO_ask_parms(so)))
      OM_set_tag(p, SCALAR_projected_dist_parms::dirAttId, 0);
  DISTANCE_FEATURE_PARMS::make_extract_dumb();
}
// The qualifiers and the last pair of tags are zeroed along with the two objects, so the new
// definition names no object.
void ANGLE_FEATURE_PARMS::make_extract_dumb() {
  const tag_t none[2] = {0, 0};
  const int qualifiers[2] = {0, 0};
  for (tag_t so : SmartSos(this)) SCALAR_angle_set_definition(so, 3, none, qualifiers, none);
  MEASURE_FEATURE_PARMS::make_extract_dumb();
}
// The angle's own definition is not rewritten here. Instead the points it is built on lose their
// parms; a point that is zero or not a smart object is skipped.
void ANGLE_3_POINTS_PARMS::make_extract_dumb() {
  for (tag_t so : SmartSos(this)) {
    tag_t points[3];
    int option = 0;
    SCALAR_angle_3_pts_ask_objects(so, points, &option);
    for (tag_t point : points)
      if (point && SO_is_so(point)) SO_delete_parms(point);
  }
  MEASURE_FEATURE_PARMS::make_extract_dumb();
}
// Adds nothing of its own: a body measurement goes dumb exactly as a geometry property does.
// measure_body::Apply tests is_extract_dumb and then stops before recalculating.
void MASS_PROPERTY_FEATURE_PARMS::make_extract_dumb() { GEOM_PROPERTY_FEATURE_PARMS::make_extract_dumb(); }

void LENGTH_FEATURE_PARMS::implement_get_navigator_substructure(OM::Object* node) { SectionFolder(this, node); }
void GEOM_PROPERTY_FEATURE_PARMS::implement_get_navigator_substructure(OM::Object* node) { SectionFolder(this, node); }
// Both folders appear even when the smart object reports fewer than two objects, because
// FirstObjects fills up with zeros.
void DISTANCE_FEATURE_PARMS::implement_get_navigator_substructure(OM::Object* node) { DistanceFolders(this, node); }
// The direction is held in the projected parms rather than in the object list, so it is read from
// the first smart object's parms directly. Without a smart object or such parms the tag is 0 and
// the folder stays empty.
void PROJECTED_DISTANCE_PARMS::implement_get_navigator_substructure(OM::Object* node) {
  const std::vector<tag_t> sos = AllSos(this);
  auto* p = sos.empty() ? nullptr : OM::ObjectAs<SCALAR_projected_dist_parms>(SO_ask_parms(sos[0]));
  Folder(node, "Direction", "insect", {p ? p->dir : 0});
}
void ANGLE_FEATURE_PARMS::implement_get_navigator_substructure(OM::Object* node) {
  const std::vector<tag_t> o = FirstObjects(this, 2);
  Folder(node, "Object 1", nullptr, {o[0]});
  Folder(node, "Object 2", nullptr, {o[1]});
}
void ANGLE_3_POINTS_PARMS::implement_get_navigator_substructure(OM::Object* node) {
  const std::vector<tag_t> o = FirstObjects(this, 3);
  Folder(node, "Point 1", nullptr, {o[0]});
  Folder(node, "Point 2", nullptr, {o[1]});
  Folder(node, "Point 3", nullptr, {o[2]});
}
// Taking entry 0 of the result needs no test, as FirstObjects(this, 1) has one entry even when the
// feature has no smart object.
void ARC_RADIUS_PARMS::implement_get_navigator_substructure(OM::Object* node) {
  Folder(node, "Arc", nullptr, {FirstObjects(this, 1)[0]});
}

// The range is tested twice: with a checking level above 0 a bad index is reported as an internal
// error, and with checking off it gives a null name instead of a read past the table. Index 1
// gives "Face.perimeter" and index 2 is out of range. The name is a copy made for the caller.
void AREA_PROPERTY_FEATURE_PARMS::ask_exp_name(int index, char** name) {
  if (MACH__checking_level > 0 && !(index >= 0 && index < 2))
    ERROR_internal(kClassesSource, __LINE__, "index >= 0 && index < N_ELEMENTS (area_parms)");
  *name = index >= 0 && index < 2 ? SM_string_copy(kAreaNames[index]) : nullptr;
}
// Same rule with five names, so index 4 is the last valid one. Both tests use a literal 5, which
// has to follow kMassNames when a name is added.
void MASS_PROPERTY_FEATURE_PARMS::ask_exp_name(int index, char** name) {
  if (MACH__checking_level > 0 && !(index >= 0 && index < 5))
    ERROR_internal(kClassesSource, __LINE__, "index >= 0 && index < N_ELEMENTS (mass_parms)");
  *name = index >= 0 && index < 5 ? SM_string_copy(kMassNames[index]) : nullptr;
}

}  // namespace Vorn

extern "C" {

// The init methods differ in what they register. Projected and maximum distance set no parent
// selection, face measurement and component sets set no highlight, and local distance sets only
// its name. Using one as the pattern for another therefore changes what the class answers to.
int MEASURE_length_feature_init_method(void) {
  FMI_set_ask_name(Vorn::LENGTH_FEATURE_PARMSClassId, LengthName);
  Vorn::Measure::RegisterHighlight(Vorn::LENGTH_FEATURE_PARMSClassId);
  Vorn::Measure::RegisterParentSelect(Vorn::LENGTH_FEATURE_PARMSClassId);
  return 0;
}
int MEASURE_distance_feature_init_method(void) {
  FMI_set_ask_name(Vorn::DISTANCE_FEATURE_PARMSClassId, DistanceName);
  Vorn::Measure::RegisterHighlight(Vorn::DISTANCE_FEATURE_PARMSClassId);
  Vorn::Measure::RegisterParentSelect(Vorn::DISTANCE_FEATURE_PARMSClassId);
  return 0;
}
int MEASURE_angle_feature_init_method(void) {
  FMI_set_ask_name(Vorn::ANGLE_FEATURE_PARMSClassId, AngleName);
  Vorn::Measure::RegisterHighlight(Vorn::ANGLE_FEATURE_PARMSClassId);
  Vorn::Measure::RegisterParentSelect(Vorn::ANGLE_FEATURE_PARMSClassId);
  return 0;
}
int MEASURE_projected_distance_feature_init_method(void) {
  FMI_set_ask_name(Vorn::PROJECTED_DISTANCE_PARMSClassId, ProjectedName);
  Vorn::Measure::RegisterHighlight(Vorn::PROJECTED_DISTANCE_PARMSClassId);
  return 0;
}
int MEASURE_angle_3_points_init_method(void) {
  FMI_set_ask_name(Vorn::ANGLE_3_POINTS_PARMSClassId, Angle3Name);
  Vorn::Measure::RegisterHighlight(Vorn::ANGLE_3_POINTS_PARMSClassId);
  Vorn::Measure::RegisterParentSelect(Vorn::ANGLE_3_POINTS_PARMSClassId);
  return 0;
}
int MEASURE_local_distance_feature_init_method(void) {
  FMI_set_ask_name(Vorn::LOCAL_DISTANCE_PARMSClassId, LocalName);
  return 0;
}
// The expression check is registered directly for this class. The body class has a check of its
// own, which runs this same one first.
int MEASURE_geom_property_feature_init_method(void) {
  FMI_set_ask_name(Vorn::GEOM_PROPERTY_FEATURE_PARMSClassId, GeomName);
  Vorn::Measure::RegisterHighlight(Vorn::GEOM_PROPERTY_FEATURE_PARMSClassId);
  FMI_set_check(Vorn::GEOM_PROPERTY_FEATURE_PARMSClassId, Vorn::Measure::CheckHasExpression);
  Vorn::Measure::RegisterParentSelect(Vorn::GEOM_PROPERTY_FEATURE_PARMSClassId);
  return 0;
}
// The body measurement brings its own highlight with the other methods of measure_body.cpp, so
// RegisterHighlight is not called here.
int MEASURE_mass_property_feature_init_method(void) {
  MEASURE__register_body_measurement_methods();
  Vorn::Measure::RegisterParentSelect(Vorn::MASS_PROPERTY_FEATURE_PARMSClassId);
  return 0;
}
int MEASURE_area_property_feature_init_method(void) {
  FMI_set_ask_name(Vorn::AREA_PROPERTY_FEATURE_PARMSClassId, AreaName);
  Vorn::Measure::RegisterParentSelect(Vorn::AREA_PROPERTY_FEATURE_PARMSClassId);
  return 0;
}
int MEASURE_max_distance_feature_init_method(void) {
  FMI_set_ask_name(Vorn::MAXIMUM_DISTANCE_PARMSClassId, MaxName);
  Vorn::Measure::RegisterHighlight(Vorn::MAXIMUM_DISTANCE_PARMSClassId);
  return 0;
}
int MEASURE_arc_radius_feature_init_method(void) {
  FMI_set_ask_name(Vorn::ARC_RADIUS_PARMSClassId, ArcName);
  Vorn::Measure::RegisterHighlight(Vorn::ARC_RADIUS_PARMSClassId);
  Vorn::Measure::RegisterParentSelect(Vorn::ARC_RADIUS_PARMSClassId);
  return 0;
}
int MEASURE_dist_comp_sets_feature_init_method(void) {
  FMI_set_ask_name(Vorn::DISTANCE_COMP_SETS_PARMSClassId, CompSetsName);
  Vorn::Measure::RegisterParentSelect(Vorn::DISTANCE_COMP_SETS_PARMSClassId);
  return 0;
}

// These tests accept subclasses. Local and projected distance derive from the distance class, so
// their records pass the distance test too; code that must tell them apart has to ask the narrower
// question first.
bool MEASURE_is_length_frec(FEATURE_RECORD* f) { return IsOf(f, Vorn::LENGTH_FEATURE_PARMSClassId); }
bool MEASURE_is_distance_frec(FEATURE_RECORD* f) { return IsOf(f, Vorn::DISTANCE_FEATURE_PARMSClassId); }
bool MEASURE_is_angle_frec(FEATURE_RECORD* f) { return IsOf(f, Vorn::ANGLE_FEATURE_PARMSClassId); }
bool MEASURE_is_projected_distance_frec(FEATURE_RECORD* f) { return IsOf(f, Vorn::PROJECTED_DISTANCE_PARMSClassId); }
bool MEASURE_is_angle_3_points_frec(FEATURE_RECORD* f) { return IsOf(f, Vorn::ANGLE_3_POINTS_PARMSClassId); }
bool MEASURE_is_local_distance_frec(FEATURE_RECORD* f) { return IsOf(f, Vorn::LOCAL_DISTANCE_PARMSClassId); }
bool MEASURE_is_mass_property_frec(FEATURE_RECORD* f) { return IsOf(f, Vorn::MASS_PROPERTY_FEATURE_PARMSClassId); }
bool MEASURE_is_area_property_frec(FEATURE_RECORD* f) { return IsOf(f, Vorn::AREA_PROPERTY_FEATURE_PARMSClassId); }
bool MEASURE_is_max_dist_frec(FEATURE_RECORD* f) { return IsOf(f, Vorn::MAXIMUM_DISTANCE_PARMSClassId); }
bool MEASURE_is_arc_radius_frec(FEATURE_RECORD* f) { return IsOf(f, Vorn::ARC_RADIUS_PARMSClassId); }
bool MEASURE_is_dist_comp_sets_frec(FEATURE_RECORD* f) { return IsOf(f, Vorn::DISTANCE_COMP_SETS_PARMSClassId); }

// The 0 returned says nothing about failure: CreateRecord raises its errors, and eid is then left
// unwritten. The void creators below behave the same way.
int MEASURE_create_length_frec(tag_t so, Vorn::UNIT_type* unit, tag_t* eid) {
  *eid = CreateRecord(Vorn::LENGTH_FEATURE_PARMSClassId, "LENGTH MEASUREMENT", so, unit);
  return 0;
}
void MEASURE_create_distance_frec(tag_t so, Vorn::UNIT_type* unit, tag_t* eid) {
  *eid = CreateRecord(Vorn::DISTANCE_FEATURE_PARMSClassId, "DISTANCE MEASUREMENT", so, unit);
}
void MEASURE_create_angle_frec(tag_t so, Vorn::UNIT_type* unit, tag_t* eid) {
  *eid = CreateRecord(Vorn::ANGLE_FEATURE_PARMSClassId, "ANGLE MEASUREMENT", so, unit);
}
void MEASURE_create_projected_distance_frec(tag_t so, Vorn::UNIT_type* unit, tag_t* eid) {
  *eid = CreateRecord(Vorn::PROJECTED_DISTANCE_PARMSClassId, "PROJ_DISTANCE MEASUREMENT", so, unit);
}
// This creator puts an undo mark around the work, so a creation that fails half way leaves no
// partial record behind.
void MEASURE_create_angle_3_points_frec(tag_t so, Vorn::UNIT_type* unit, tag_t* eid) {
  int error = 0;
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(UNDO_WB_visible, nullptr, &error);
  // A missing mark has two cases: with an error code that code is raised, without one it is an
  // internal error.
  if (!mark && error) ERROR_raise(kClassesSource, __LINE__, error, "UNDO_WB_set_mark failed code %d", error);
  if (!mark) ERROR_internal(kClassesSource, __LINE__, "UNDO_WB_set_mark failed code %d", error);
  try {
    *eid = CreateRecord(Vorn::ANGLE_3_POINTS_PARMSClassId, "3_POINT_ANGLE MEASUREMENT", so, unit);
  } catch (Vorn::Error::Exception& e) {  // the part goes back to the mark; the error goes on
    e.addSite(kClassesSource, __LINE__, 0);
    // The undo has to come before the mark is deleted, since it needs the mark to know how far to
    // go back. The bare throw then passes on the same exception, now carrying the added site.
    UNDO_WB_undo_to_mark(mark, nullptr);
    UNDO_WB_delete_mark(mark, nullptr);
    throw;
  }
  // The mark is removed after success as well, so it does not stay behind as an undo step of its
  // own.
  if (const int code = UNDO_WB_delete_mark(mark, nullptr))
    ERROR_internal(kClassesSource, __LINE__, "UNDO_WB_delete_mark failed code %d\n", code);
}
void MEASURE_create_local_distance_frec(tag_t so, Vorn::UNIT_type* unit, tag_t* eid) {
  // Called before CreateRecord, which ends by running an update; the other creators go straight to
  // CreateRecord.
  UPDATE_check_empty_list();
  *eid = CreateRecord(Vorn::LOCAL_DISTANCE_PARMSClassId, "LOCAL_DISTANCE MEASUREMENT", so, unit);
}
void MEASURE_create_max_dist_frec(tag_t so, Vorn::UNIT_type* unit, tag_t* eid) {
  *eid = CreateRecord(Vorn::MAXIMUM_DISTANCE_PARMSClassId, "MAX_DISTANCE MEASUREMENT", so, unit);
}
void MEASURE_create_arc_radius_frec(tag_t so, Vorn::UNIT_type* unit, tag_t* eid) {
  *eid = CreateRecord(Vorn::ARC_RADIUS_PARMSClassId, "ARC_RADIUS MEASUREMENT", so, unit);
}
void MEASURE_create_dist_comp_sets_frec(tag_t so, Vorn::UNIT_type* unit, tag_t* eid) {
  *eid = CreateRecord(Vorn::DISTANCE_COMP_SETS_PARMSClassId, "DISTANCE COMP SETS MEASUREMENT", so, unit);
}

}  // extern "C"

extern "C" {

// Follows the steps of CreateRecord with two expressions. The arrays run in step with kAreaNames,
// so entry 0 is the area and entry 1 the perimeter. The eid is written as soon as the record
// exists, so success is told by no error being raised, not by a nonzero eid.
int MEASURE_create_area_frec(const tag_t sos[2], const tag_t units[2], tag_t* eid) {
  FEATURE_RECORD* record = nullptr;
  if (const int code = CM_create_frec(Vorn::AREA_PROPERTY_FEATURE_PARMSClassId, &record))
    ERROR_raise(kClassesSource, __LINE__, code, "Error code %d from CM_create_frec", code);
  *eid = CM_ask_eid_of_object(record);
  Vorn::EXP_expression* exps[2] = {nullptr, nullptr};
  for (int i = 0; i < 2; ++i) {
    auto* unit = units ? Vorn::OM::TagAs<Vorn::UNIT_type>(units[i]) : nullptr;
    if (const int code = MEASURE_create_measure_exp(sos[i], unit, &exps[i]))
      ERROR_raise(kClassesSource, __LINE__, code, "Error code %d from MEASURE_create_measure_exp", code);
  }
  Vorn::Measure::ParmsOf(record)->set_exps(2, exps);
  FREC_set_type(record, "FACE_MEASUREMENT");
  Vorn::Measure::IncludeApplyAndUpdate(record);
  return 0;
}

// Occurrences are refused before anything is created. Then one smart object is made for each kind,
// 0 and 1, stored at the index its name has in kAreaNames. Codes from that step are returned,
// while MEASURE_create_area_frec raises its errors inside the firewall.
int MEASURE_create_area_property_frec(int n, const tag_t* faces, const tag_t* transforms, double accuracy,
                                      const tag_t units[2], tag_t* eid) {
  *eid = 0;
  for (int i = 0; faces && i < n; ++i)
    if (OCC_is_occurrence(faces[i])) return MEASURE_ERR_occurrence;
  return Vorn::Error::firewall(kClassesSource, __LINE__, [&] {
    tag_t sos[2] = {0, 0};
    for (int kind = 0; kind < 2; ++kind) {
      if (const int code = MEASURE_create_area_property_so(CONTEXT_ask_work_part(), n, faces, transforms, kind,
                                                           accuracy, &sos[kind]))
        return code;
    }
    // Updates the new smart objects before expressions are built on them. MEASURE_create_area_frec
    // runs another update once the record is in.
    UPDATE_do_update();
    return MEASURE_create_area_frec(sos, units, eid);
  });
}

// Both smart objects get the same faces, transforms and accuracy, but each keeps the kind read
// from its parms, so the area expression still gives an area and the perimeter one a perimeter.
// The first failing code is returned at once.
int MEASURE_edit_area_property_frec(FEATURE_RECORD* frec, int n, const tag_t* faces, const tag_t* transforms,
                                    double accuracy) {
  for (int i = 0; faces && i < n; ++i)
    if (OCC_is_occurrence(faces[i])) return MEASURE_ERR_occurrence;
  return Vorn::Error::firewall(kClassesSource, __LINE__, [&] {
    int count = 0;
    Vorn::PoolArray<unsigned> sos;
    MEASURE__ask_so_of_frec(frec, &count, sos.out());
    for (int i = 0; i < count; ++i) {
      auto* p = Vorn::OM::ObjectAs<Vorn::MEASURE_obj_parms>(SO_ask_parms(sos[i]));
      const int kind = p ? p->m_valueType : 0;
      if (const int code = MEASURE_edit_area_property_so_parms(sos[i], n, faces, transforms, kind, accuracy))
        return code;
    }
    // Logged once, after all the smart objects have been rewritten. No update is run here, so the
    // feature is only marked as changed.
    IP_log_for_change(CM_ask_eid_of_object(frec));
    return 0;
  });
}

// Every output is reset before the class test, so a record of another class gives 0 with empty
// results. The first smart object answers for both, as create and edit give the two the same
// faces. Accuracy is a plain number here, so unlike the body query there is no array to free.
int MEASURE_ask_area_property_frec_objects(FEATURE_RECORD* frec, int* n, tag_t** faces, tag_t** transforms,
                                           double* accuracy, tag_t** units) {
  *n = 0;
  *faces = *transforms = *units = nullptr;
  *accuracy = 0.0;
  if (!MEASURE_is_area_property_frec(frec)) return 0;
  int count = 0;
  Vorn::PoolArray<unsigned> sos;
  MEASURE__ask_so_of_frec(frec, &count, sos.out());
  if (count == 0) return 0;
  int kind = 0;
  MEASURE_ask_area_property_so_parms(sos[0], n, faces, transforms, &kind, accuracy);
  *units = Vorn::Measure::ExpressionUnits(frec);
  return 0;
}

// A record of another class is not an error: the call returns 0 with a zero count and a null
// array, so callers must look at n and not only at the return value.
int MEASURE_ask_area_property_frec_exps(FEATURE_RECORD* frec, int* n, Vorn::EXP_expression*** exps) {
  *n = 0;
  *exps = nullptr;
  if (!MEASURE_is_area_property_frec(frec)) return 0;
  return MEASURE_ask_exps_of_frec(frec, n, exps);
}

}  // extern "C"
