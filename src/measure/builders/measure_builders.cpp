// The measure dialog builders: their creation with the selection children,
// the mode and option accessors, commit and destruction. Loading an existing
// measurement is in measure_builders_load.cpp.

#include <cstring>

#include "document/part.h"
#include "featurebase/select_object.h"
#include "featurebase/select_object_list.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "foundry/services.h"
#include "vorn/Dlog/MeasureAngleBuilder.h"
#include "vorn/Dlog/MeasureBodyBuilder.h"
#include "vorn/Dlog/MeasureBuilder.h"
#include "vorn/Dlog/MeasureDistanceBuilder.h"
#include "vorn/Dlog/MeasureFaceBuilder.h"

namespace Vorn {
namespace Dlog {

namespace measure_builders {

// The part a builder works in: the given one, else the part of the object
// it is opened on.
PART_part* OwningPart(PART_part* part, FEATURE_RECORD* record) {
  // With checking off nothing stops a call that has neither a part nor a record; the next line
  // then answers a null part.
  if (MACH__checking_level > 0 && !part && !record)
    ERROR_assertion_failed(__FILE__, __LINE__, "%s", "part != NULL || obj != NULL");
  // A given part wins, even if the record lies in another one; the record's part is looked up only
  // when none is given.
  if (part || !record) return part;
  auto* object = reinterpret_cast<OM::Object*>(record);
  return PART_ask_part_of_object_p(OM_ask_object_tag(object));
}

// The selection children go with the builder.
void DropChildren(OM::Object* builder, std::initializer_list<OM::AttributeId> ids) {
  // A child that is null is skipped, and one that is dropped leaves a null reference, so running
  // this twice over the same ids does no harm.
  for (OM::AttributeId id : ids) {
    OM::Object* child = OM_ask_pointer(builder, id);
    if (!child) continue;
    // The reference is cleared before the child is deleted, so the builder never points at a
    // deleted object.
    OM::SetReferencedObject(builder, id, static_cast<OM::Object*>(nullptr));
    OM_delete_object(child);
  }
}

}  // namespace measure_builders

using measure_builders::DropChildren;
using measure_builders::OwningPart;

// --- common modes ------------------------------------------------------------

char* MeasureBuilder::ask_journal_class_name() { return SM_string_copy("MeasureBuilder"); }
// Accepts any state: the base class has no rule about which modes go together.
int MeasureBuilder::validate_nothrow() { return 0; }
// Answers the tag of the object the builder was opened on, or 0 for a builder started without one.
// It relies on InitCreate having called SetObject.
tag_t MeasureBuilder::commit() { return GetObject() ? OM_ask_object_tag(GetObject()) : 0; }
int MeasureBuilder::GetRequirementMode() { return m_requirementMode; }
// Values are read straight from the member but written through the object manager by attribute id.
// The setters in this group follow the same pattern, and a new one should too rather than assign
// the member.
void MeasureBuilder::SetRequirementMode(int mode) { OM_set_int(this, m_requirementModeAttId, mode); }
int MeasureBuilder::GetAnnotationMode() { return m_annotationMode; }
void MeasureBuilder::SetAnnotationMode(int mode) { OM_set_int(this, m_annotationModeAttId, mode); }
bool MeasureBuilder::GetInfoWindow() const { return m_infoWindow != 0; }
void MeasureBuilder::SetInfoWindow(bool on) { OM_set_logical(this, m_infoWindowAttId, on); }

// The base builder has no selection children and nothing to load. The derived builders repeat
// these steps instead of calling this, because their children have to be created between
// init_object and the loading.
void MeasureBuilder::InitCreate(PART_part* part, FEATURE_RECORD* record) {
  init_object(OwningPart(part, record));
  if (record) SetObject(reinterpret_cast<OM::Object*>(record));
}

// --- angle -------------------------------------------------------------------

char* MeasureAngleBuilder::ask_journal_class_name() { return SM_string_copy("MeasureAngleBuilder"); }
int MeasureAngleBuilder::GetPtype() { return m_ptype; }
// The loader writes 2 for a true angle and 0 otherwise, with the inner or outer choice kept apart
// in the orientation.
void MeasureAngleBuilder::SetPtype(int type) { OM_set_int(this, m_ptypeAttId, type); }
int MeasureAngleBuilder::GetOrientation() { return m_orientation; }
void MeasureAngleBuilder::SetOrientation(int orientation) { OM_set_int(this, m_orientationAttId, orientation); }
int MeasureAngleBuilder::GetObjtype1() { return m_objtype1; }
void MeasureAngleBuilder::SetObjtype1(int type) { OM_set_int(this, m_objtype1AttId, type); }
int MeasureAngleBuilder::GetObjtype2() { return m_objtype2; }
void MeasureAngleBuilder::SetObjtype2(int type) { OM_set_int(this, m_objtype2AttId, type); }
bool MeasureAngleBuilder::GetIsExact() const { return m_isExact != 0; }
void MeasureAngleBuilder::SetIsExact(bool exact) { OM_set_logical(this, m_isExactAttId, exact); }
tag_t MeasureAngleBuilder::GetBasePoint() const { return m_basePoint; }
tag_t MeasureAngleBuilder::GetBaseEnd() const { return m_baseEnd; }
tag_t MeasureAngleBuilder::GetProtractorEnd() const { return m_protractorEnd; }
tag_t MeasureAngleBuilder::GetVector1() const { return m_vector1; }
tag_t MeasureAngleBuilder::GetVector2() const { return m_vector2; }
// The reference is held as a general object and cast on each call. The loaders test the result for
// null before filling it, and new callers should do the same.
SELECT_OBJECT* MeasureAngleBuilder::GetObject1() const { return OM::ObjectAs<SELECT_OBJECT>(m_object1); }
SELECT_OBJECT* MeasureAngleBuilder::GetObject2() const { return OM::ObjectAs<SELECT_OBJECT>(m_object2); }
SELECT_OBJECT* MeasureAngleBuilder::GetFeature1() const { return OM::ObjectAs<SELECT_OBJECT>(m_feature1); }
SELECT_OBJECT* MeasureAngleBuilder::GetFeature2() const { return OM::ObjectAs<SELECT_OBJECT>(m_feature2); }

void MeasureAngleBuilder::InitCreate(PART_part* part, FEATURE_RECORD* record) {
  // Replaces the argument, so the builder and its children are made in the same part even when the
  // caller gave only a record.
  part = OwningPart(part, record);
  init_object(part);
  // The children must exist before InitFromPersistentData runs, since it puts the loaded inputs
  // into them through GetObject1 and GetObject2.
  for (OM::AttributeId id : {m_object1AttId, m_object2AttId, m_feature1AttId, m_feature2AttId})
    OM::SetReferencedObject(this, id, SELECT_OBJECTFactory::Create(part));
  // A new measurement stops here with empty selections; the exact flag is set to true only on the
  // loading path below.
  if (!record) return;
  auto* object = reinterpret_cast<OM::Object*>(record);
  SetObject(object);
  InitFromPersistentData(object);
}

void MeasureAngleBuilder::implement_destroy() {
  // These ids must match the ones given children in InitCreate. A child added there and not here
  // would outlive its builder.
  DropChildren(this, {m_object1AttId, m_object2AttId, m_feature1AttId, m_feature2AttId});
}

// --- distance ----------------------------------------------------------------

char* MeasureDistanceBuilder::ask_journal_class_name() { return SM_string_copy("MeasureDistanceBuilder"); }
int MeasureDistanceBuilder::GetMtype() { return m_mtype; }
void MeasureDistanceBuilder::SetMtype(int type) { OM_set_int(this, m_mtypeAttId, type); }
// The caller's array must hold six doubles, the first point's x, y, z and then the second's. The
// size is taken from the member because the parameter is really a pointer, whose sizeof would not
// cover the array.
void MeasureDistanceBuilder::GetLocalPoints(double points[6]) {
  std::memcpy(points, m_localPoints, sizeof m_localPoints);
}
void MeasureDistanceBuilder::SetLocalPoints(const double points[6]) {
  // Written element by element through the object manager, as the other setters do, not copied
  // into the member.
  for (int i = 0; i < 6; ++i) OM_set_real_elem(this, m_localPointsAttId, i, points[i]);
}
bool MeasureDistanceBuilder::GetIsExact() const { return m_isExact != 0; }
void MeasureDistanceBuilder::SetIsExact(bool exact) { OM_set_logical(this, m_isExactAttId, exact); }
tag_t MeasureDistanceBuilder::GetProjectionVector() const { return m_projectionVector; }
tag_t MeasureDistanceBuilder::GetStartPoint() const { return m_startPoint; }
tag_t MeasureDistanceBuilder::GetEndPoint() const { return m_endPoint; }
SELECT_OBJECT* MeasureDistanceBuilder::GetObject1() const { return OM::ObjectAs<SELECT_OBJECT>(m_object1); }
SELECT_OBJECT* MeasureDistanceBuilder::GetObject2() const { return OM::ObjectAs<SELECT_OBJECT>(m_object2); }
SELECT_OBJECT_list* MeasureDistanceBuilder::GetLengthObjects() const {
  return OM::ObjectAs<SELECT_OBJECT_list>(m_lengthObjects);
}
SELECT_OBJECT* MeasureDistanceBuilder::GetRadiusObjects() const {
  return OM::ObjectAs<SELECT_OBJECT>(m_radiusObjects);
}
SELECT_OBJECT_list* MeasureDistanceBuilder::GetSet1() const { return OM::ObjectAs<SELECT_OBJECT_list>(m_set1); }
SELECT_OBJECT_list* MeasureDistanceBuilder::GetSet2() const { return OM::ObjectAs<SELECT_OBJECT_list>(m_set2); }

void MeasureDistanceBuilder::InitCreate(PART_part* part, FEATURE_RECORD* record) {
  part = OwningPart(part, record);
  init_object(part);
  // Here SetObject1 installs the selection child itself. Choosing an object later goes through
  // GetObject1()->SetValue, so calling this setter again would replace the child without deleting
  // the old one.
  SetObject1(SELECT_OBJECTFactory::Create(part));
  SetObject2(SELECT_OBJECTFactory::Create(part));
  SetLengthObjects(SELECT_OBJECT_listFactory::Create(part));
  SetRadiusObjects(SELECT_OBJECTFactory::Create(part));
  SetSet1(SELECT_OBJECT_listFactory::Create(part));
  SetSet2(SELECT_OBJECT_listFactory::Create(part));
  if (record) {
    auto* object = reinterpret_cast<OM::Object*>(record);
    SetObject(object);
    InitFromPersistentData(object);
  }
  // Cleared after the loading and for new builders too, so both tags start at 0 whatever was
  // opened. The loaded help points are kept as coordinates in the local points instead.
  SetStartPoint(0);
  SetEndPoint(0);
}

void MeasureDistanceBuilder::implement_destroy() {
  // Six children are made in InitCreate, and the same six are dropped here.
  DropChildren(this, {m_object1AttId, m_object2AttId, m_lengthObjectsAttId, m_radiusObjectsAttId, m_set1AttId,
                      m_set2AttId});
}

// --- faces and bodies --------------------------------------------------------

char* MeasureFaceBuilder::ask_journal_class_name() { return SM_string_copy("MeasureFaceBuilder"); }
SELECT_OBJECT_list* MeasureFaceBuilder::GetFaceObjects() const {
  return OM::ObjectAs<SELECT_OBJECT_list>(m_faceObjects);
}

void MeasureFaceBuilder::InitCreate(PART_part* part, FEATURE_RECORD* record) {
  part = OwningPart(part, record);
  init_object(part);
  OM::SetReferencedObject(this, m_faceObjectsAttId, SELECT_OBJECT_listFactory::Create(part));
  if (!record) return;
  auto* object = reinterpret_cast<OM::Object*>(record);
  // Set before loading so that commit can answer this object's tag even if no face is found
  // usable.
  SetObject(object);
  InitFromPersistentData(object);
}

void MeasureFaceBuilder::implement_destroy() { DropChildren(this, {m_faceObjectsAttId}); }

char* MeasureBodyBuilder::ask_journal_class_name() { return SM_string_copy("MeasureBodyBuilder"); }
SELECT_OBJECT_list* MeasureBodyBuilder::GetBodyObjects() const {
  return OM::ObjectAs<SELECT_OBJECT_list>(m_bodyObjects);
}

void MeasureBodyBuilder::InitCreate(PART_part* part, FEATURE_RECORD* record) {
  part = OwningPart(part, record);
  init_object(part);
  OM::SetReferencedObject(this, m_bodyObjectsAttId, SELECT_OBJECT_listFactory::Create(part));
  if (!record) return;
  auto* object = reinterpret_cast<OM::Object*>(record);
  // The measurement is still remembered although its bodies are not loaded: commit answers its tag
  // while the list stays empty.
  SetObject(object);
  InitFromPersistentData(object);
}

// Opened on a body measurement, the builder starts with no bodies.
void MeasureBodyBuilder::InitFromPersistentData(OM::Object*) {}

void MeasureBodyBuilder::implement_destroy() { DropChildren(this, {m_bodyObjectsAttId}); }

}  // namespace Dlog
}  // namespace Vorn
