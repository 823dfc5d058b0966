// Initialisers, destruction hooks and navigator folders of the path datum
// objects: path evaluators, intersection-point parameters and data, and the
// parameters and services of the datum on a path.

#include <vector>

#include "browsetree/partnav.h"
#include "docshape/section.h"
#include "datums/common/datum_class_test.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "foundry/om.h"
#include "shapes/dplane.h"
#include "visual/display.h"
#include "vorn/AI_point_data.h"
#include "vorn/AI_point_parms.h"
#include "vorn/AI_services.h"
#include "vorn/DOP_from_vector.h"
#include "vorn/DOP_loc_by_point.h"
#include "vorn/DOP_location.h"
#include "vorn/DOP_normal_to_vector.h"
#include "vorn/DOP_orientation.h"
#include "vorn/DOP_parallel_to_vector.h"
#include "vorn/DOP_parms.h"
#include "vorn/DOP_services.h"
#include "vorn/DOP_thru_axis.h"
#include "vorn/DOP_ui_services.h"
#include "vorn/PDATUM_csys_evaluator.h"
#include "vorn/PDATUM_parms.h"
#include "vorn/PDATUM_point_state.h"
#include "vorn/PDATUM_rail_plane_intersect.h"
#include "vorn/PDATUM_ribbon_evaluator.h"
#include "vorn/PDATUM_smart_composite.h"
#include "vorn/PGS/PdatumOrientingRibbonEvaluator.h"
#include "featurebase/feature_versions.h"
#include "vxplus/algorithm_version.h"

namespace Vorn {

namespace {

using datum_class::is_kind_of;

// The tests run in order: null, then a pointer the object manager accepts, then the class, so the
// class is asked only of an object that passed the first two. The destroy hooks test an evaluator
// or array entry this way before deleting it.
bool IsA(const OM::Object* object, int classId) {
  return object && OM_valid_pointer(object) && is_kind_of(object, classId);
}

// Null values write three zeros; the attribute is not left as it was.
void SetTriple(OM::Object* object, OM::AttributeId attribute, const double* values) {
  for (int i = 0; i < 3; ++i) OM_set_real_elem(object, attribute, i, values ? values[i] : 0.0);
}

// Copies the point into an array and forwards to the overload above, so a null point is stored as
// (0, 0, 0).
void SetTriple(OM::Object* object, OM::AttributeId attribute, const Math::Point3* p) {
  const double values[3] = {p ? p->x : 0.0, p ? p->y : 0.0, p ? p->z : 0.0};
  SetTriple(object, attribute, values);
}

// Temporary entities of a dialog go with it: off the display, asleep, and
// logged for deletion.
void Dispose(OM::Object* object, OM::AttributeId attribute, int index = -1) {
  // The default index of -1 reads a single tag attribute; 0 or more reads that element of a tag
  // array.
  const tag_t entity = index < 0 ? OM_ask_tag(object, attribute) : OM_ask_tag_elem(object, attribute, index);
  // A tag that names no entity is passed over. The attribute itself keeps its value, so a caller
  // that needs it empty clears it afterwards, as AI_services does for pt_on_rail.
  if (!RM_is_entity(entity)) return;
  gt316(entity);
  RM_set_sleep_state(entity, true);
  UPDATE_log_entity_to_delete(entity);
}

}  // namespace

void PDATUM_parms::InitCreate(tag_t placement_face) { OM::SetReferencedObject(this, placement_faceAttId, placement_face); }

// The rail is stored as a plain pointer, while the point state is set as a referenced sub-object.
// A null point_state leaves that attribute unwritten.
void AI_point_parms::InitCreate(tag_t placement_face, SC_section* rail, PDATUM_point_state* point_state) {
  PDATUM_parms::InitCreate(placement_face);
  OM_set_pointer(this, railAttId, rail);
  if (point_state) OM::SetReferencedSubObject(this, point_stateAttId, point_state);
}

// Fills the services from the record's parameters when these are AI_point_parms; otherwise only
// the index and the matrix are set here. The face and rail are shared with the parameters.
void AI_services::InitCreate(FEATURE_RECORD* record, double* values) {
  FEATURES_SERVICES::InitCreate(record);
  FEATURE_init_algorithm_version(record);
  OM::Object* parms = record ? FREC_ask_parms(record) : nullptr;
  if (is_kind_of(parms, AI_point_parms::ThisClassId)) {
    auto* point = static_cast<AI_point_parms*>(parms);
    OM_set_tag(this, placement_faceAttId, point->placement_face);
    OM_set_pointer(this, railAttId, point->rail);
    // The services get their own deep copy, so a change to it does not reach the state held by the
    // feature's parameters.
    if (point->point_state) OM_set_pointer(this, point_stateAttId, OM_deep_copy_object(point->point_state, this));
  }
  // -1 is no element index, so it cannot be confused with the first entry at 0.
  OM_set_int(this, pt_indexAttId, -1);
  // Without values the matrix becomes the identity: i % 5 == 0 holds for 0, 5, 10 and 15, the
  // diagonal of a 4 by 4 matrix. When values is given it must hold 16 doubles.
  for (int i = 0; i < 16; ++i) OM_set_real_elem(this, motion_matrixAttId, i, values ? values[i] : (i % 5 == 0 ? 1.0 : 0.0));
}

// A preview never outlives the services: the crossings, the evaluator and
// the preview point go with them.
void AI_services::implement_destroy() {
  // The entries leave the array first, then go.
  std::vector<OM::Object*> entries;
  // Only valid AI_point_data entries are collected; a null slot or an object of another class is
  // dropped with the array but not deleted.
  for (int i = 0; i < OM_vask_array_length(this, ai_dataAttId); ++i)
    if (OM::Object* data = OM_ask_pointer_elem(this, ai_dataAttId, i); IsA(data, AI_point_data::ThisClassId))
      entries.push_back(data);
  // With the array cut to length 0 first, it holds no pointer to an entry while OM_delete_object
  // runs on it.
  if (OM_vask_array_length(this, ai_dataAttId) > 0) OM_set_array_length(this, ai_dataAttId, 0);
  for (OM::Object* data : entries) OM_delete_object(data);
  if (IsA(rail_evaluator, PDATUM_rail_plane_intersect::ThisClassId))
    OM_delete_referenced_object(this, rail_evaluatorAttId);
  if (pt_on_rail) {
    Dispose(this, pt_on_railAttId);
    // Dispose only logs the entity for deletion, so the tag is cleared here to keep the services
    // from naming an entity that is due to go.
    OM_set_tag(this, pt_on_railAttId, 0);
  }
}

// Orientation and location are set as referenced sub-objects of the parameters, the path as a
// plain pointer to a section.
void DOP_parms::init_datum_on_path(DOP_orientation* orientation, DOP_location* location, SC_section* path) {
  OM::SetReferencedSubObject(this, orientationAttId, orientation);
  OM::SetReferencedSubObject(this, locationAttId, location);
  OM_set_pointer(this, pathAttId, path);
  // The cast selects the double overload of SetTriple; a bare nullptr would fit both overloads and
  // not compile. The axis is stored as (0, 0, 0).
  SetTriple(this, initial_x_axisAttId, static_cast<const double*>(nullptr));
}

// Builds up to three top-level folders (parent 0), one for each member that is set. Passing a
// folder as the parent nests the next one below it, for example Location, then Through Point, then
// the point.
void DOP_parms::implement_get_navigator_substructure(OM::Object* navigator) {
  if (path) {
    PARTNAV_folder_t folder = PARTNAV_create_folder(navigator, 0, "Path", nullptr);
    PARTNAV_add_object_to_folder(navigator, folder, path);
  }
  if (location) {
    PARTNAV_folder_t folder = PARTNAV_create_folder(navigator, 0, "Location", nullptr);
    if (is_kind_of(location, DOP_loc_by_point::ThisClassId)) {
      PARTNAV_folder_t through = PARTNAV_create_folder(navigator, folder, "Through Point", nullptr);
      PARTNAV_add_object_to_folder(navigator, through,
                                   TAG_ask_pointer_of_tag(static_cast<DOP_loc_by_point*>(location)->point_3d));
    } else {
      // A location that is not by point is cast without a test, so it must be a DOP_location. A
      // parent_flag of 1 shows as Arclength and every other value as Percentage.
      const bool by_length = static_cast<DOP_location*>(location)->parent_flag == 1;
      PARTNAV_create_folder(navigator, folder, by_length ? "Arclength" : "Percentage", nullptr);
    }
  }
  if (orientation) {
    PARTNAV_folder_t folder = PARTNAV_create_folder(navigator, 0, "Orientation", nullptr);
    // An orientation without a vector has no object to list, so its folder holds just a label.
    if (!is_kind_of(orientation, DOP_from_vector::ThisClassId)) {
      PARTNAV_create_folder(navigator, folder, "Normal to Path", nullptr);
    } else {
      OM::Object* vector = TAG_ask_pointer_of_tag(static_cast<DOP_from_vector*>(orientation)->direction);
      // The first class that matches names the folder. A DOP_normal_to_vector, for instance, gives
      // Orientation, then Normal to Vector, then the vector itself.
      const char* kind = is_kind_of(orientation, DOP_thru_axis::ThisClassId)            ? "Through Vector"
                         : is_kind_of(orientation, DOP_normal_to_vector::ThisClassId)   ? "Normal to Vector"
                         : is_kind_of(orientation, DOP_parallel_to_vector::ThisClassId) ? "Parallel to Vector"
                                                                                  : nullptr;
      // When none of the three classes matched, folder still names Orientation and the vector goes
      // directly under it.
      if (kind) folder = PARTNAV_create_folder(navigator, folder, kind, nullptr);
      PARTNAV_add_object_to_folder(navigator, folder, vector);
    }
  }
}

// Copies the parameters into the services for editing. Location and orientation are deep copies,
// so changes to them stay in the services; the path and the orienting faces are the same pointers
// the parameters hold.
void DOP_services::InitCreate(FEATURE_RECORD* record) {
  FEATURES_SERVICES::InitCreate(record);
  FEATURE_init_algorithm_version(record);
  OM::Object* parms = record ? FREC_ask_parms(record) : nullptr;
  // For parameters of another class the base set-up and the algorithm version stand, and no member
  // below is written.
  if (!is_kind_of(parms, DOP_parms::ThisClassId)) return;
  auto* from = static_cast<DOP_parms*>(parms);
  if (from->location) OM_set_pointer(this, locationAttId, OM_deep_copy_object(from->location, this));
  if (from->orientation)
    OM_set_pointer(this, orientationAttId, OM_deep_copy_object(from->orientation, this));
  OM_set_pointer(this, pathAttId, from->path);
  OM_set_int(this, m_orientingMethodAttId, from->m_orientingMethod);
  OM_set_pointer(this, m_orientingFacesAttId, from->m_orientingFaces);
  OM_set_logical(this, m_createAllAttId, from->m_createAll);
}

void DOP_ui_services::InitCreate(FEATURE_RECORD* record) { DOP_services::InitCreate(record); }

void DOP_services::implement_destroy() {
  // The evaluator is deleted with the services, but only while it is still a valid object of its
  // class.
  if (IsA(csys_evaluator, PDATUM_csys_evaluator::ThisClassId)) OM_delete_referenced_object(this, csys_evaluatorAttId);
  // The path was taken over as a pointer from the parameters, which still use the section, so it
  // is let go and not deleted.
  OM_set_pointer(this, pathAttId, nullptr);
}

void DOP_ui_services::implement_destroy() {
  Dispose(this, planeAttId);
  Dispose(this, pt_on_pathAttId);
  // The axes attribute has six elements, 0 to 5; those that name no entity are skipped inside
  // Dispose.
  for (int i = 0; i < 6; ++i) Dispose(this, axesAttId, i);
}

namespace {

// Writes the five values common to both kinds of point state, so the two initialisers below differ
// only in how they describe the plane.
void SetPointState(PDATUM_point_state* state, int curves, bool closed, double zip_key, const Math::Point3* point,
                   double fraction) {
  OM_set_int(state, PDATUM_point_state::number_of_curves_in_loopAttId, curves);
  OM_set_logical(state, PDATUM_point_state::loop_closureAttId, closed);
  OM_set_real(state, PDATUM_point_state::rail_zip_geometry_keyAttId, zip_key);
  SetTriple(state, PDATUM_point_state::pointAttId, point);
  OM_set_real(state, PDATUM_point_state::arc_length_fractionAttId, fraction);
}

// A plane attribute of six doubles: origin, then normal.
void SetPlane(OM::Object* object, OM::AttributeId attribute, const double origin[3], const double normal[3]) {
  // Elements 0 to 2 take the origin and 3 to 5 the normal. get_rpi and transform_geometry read the
  // normal from offset 3, so this layout must stay the same in all of them.
  for (int i = 0; i < 3; ++i) {
    OM_set_real_elem(object, attribute, i, origin[i]);
    OM_set_real_elem(object, attribute, 3 + i, normal[i]);
  }
}

// Stands in for the origin and normal of a null plane. A zero normal stored in a rail evaluator
// makes get_rpi return no engine.
constexpr double kZero[3] = {0, 0, 0};

// Stores the datum plane together with its origin and normal as they are at this moment; the
// numbers are a copy and do not follow the datum when it moves.
void SetRailDatumPlane(PDATUM_rail_plane_intersect* rail, DPLANE* plane) {
  double origin[3] = {0, 0, 0}, normal[3] = {0, 0, 0};
  const tag_t tag = plane ? OM_ask_object_tag(plane) : 0;
  // A null plane, or one without a tag, leaves both triples at zero.
  if (tag) {
    DPLANE_ask_point(tag, origin);
    DPLANE_ask_direction(tag, normal);
  }
  OM_set_pointer(rail, PDATUM_rail_plane_intersect::datum_planeAttId, plane);
  SetPlane(rail, PDATUM_rail_plane_intersect::planeAttId, origin, normal);
}

// The datum pointer is cleared so that it cannot name a plane other than the one whose numbers are
// stored.
void SetRailGeneralPlane(PDATUM_rail_plane_intersect* rail, const PLN3_s* plane) {
  OM_set_pointer(rail, PDATUM_rail_plane_intersect::datum_planeAttId, nullptr);
  SetPlane(rail, PDATUM_rail_plane_intersect::planeAttId, plane ? plane->origin : kZero, plane ? plane->normal : kZero);
}

// The evaluator keeps its own copy, so it does not depend on the caller's state afterwards. A null
// state leaves the attribute unwritten.
void SetPreviousPointState(PDATUM_rail_plane_intersect* rail, PDATUM_point_state* state) {
  if (state)
    OM_set_pointer(rail, PDATUM_rail_plane_intersect::previous_point_stateAttId, OM_deep_copy_object(state, rail));
}

// Every rail-plane evaluator starts as a ribbon evaluator over the rail and,
// from algorithm version 5000 on, keeps the plane normals it is given.
void InitRail(PDATUM_rail_plane_intersect* rail, SC_section* section) {
  rail->init_from_section(section);
  // Below 5000 the option is not written at all and stays as init_from_section left it, so 4999
  // keeps the earlier behaviour.
  if (AlgorithmVersionGet() >= 5000)
    OM_set_logical(rail, PDATUM_ribbon_evaluator::cannot_reevaluate_plane_normal_optionAttId, true);
}

}  // namespace

void PDATUM_point_state::init_defined_by_simple_plane(int curves, bool closed, double zip_key, Math::Point3* point,
                                                      double fraction, PLN3_s* plane) {
  SetPointState(this, curves, closed, zip_key, point, fraction);
  SetPlane(this, sketch_planeAttId, plane ? plane->origin : kZero, plane ? plane->normal : kZero);
  // The false flag marks the sketch plane as the valid description; the evaluator key and
  // parameter are zeroed so that no old values remain.
  OM_set_logical(this, driven_by_plane_evaluatorAttId, false);
  OM_set_real(this, zip_plane_evaluator_keyAttId, 0.0);
  OM_set_real(this, plane_evaluator_parameterAttId, 0.0);
}

// The counterpart for a moving plane: the key and parameter identify the plane, the flag is true,
// and sketch_plane is not written.
void PDATUM_point_state::init_defined_by_plane_evaluator(int curves, bool closed, double zip_key,
                                                         Math::Point3* point, double fraction, double evaluator_key,
                                                         double evaluator_parameter) {
  SetPointState(this, curves, closed, zip_key, point, fraction);
  OM_set_logical(this, driven_by_plane_evaluatorAttId, true);
  OM_set_real(this, zip_plane_evaluator_keyAttId, evaluator_key);
  OM_set_real(this, plane_evaluator_parameterAttId, evaluator_parameter);
}

// No previous state is stored here, so get_rpi builds an engine that has no earlier crossing to
// match.
void PDATUM_rail_plane_intersect::init_for_initial_creation(SC_section* section, DPLANE* plane) {
  InitRail(this, section);
  SetRailDatumPlane(this, plane);
}

void PDATUM_rail_plane_intersect::init_for_initial_creation_general(SC_section* section, PLN3_s* plane) {
  InitRail(this, section);
  SetRailGeneralPlane(this, plane);
}

// Same as the initial creation, plus a copy of the earlier point state, which get_rpi passes to
// the engine so the same crossing can be picked again.
void PDATUM_rail_plane_intersect::init_for_update(SC_section* section, DPLANE* plane,
                                                  PDATUM_point_state* point_state) {
  InitRail(this, section);
  SetRailDatumPlane(this, plane);
  SetPreviousPointState(this, point_state);
}

void PDATUM_rail_plane_intersect::init_for_update_general(SC_section* section, PLN3_s* plane,
                                                          PDATUM_point_state* point_state) {
  InitRail(this, section);
  SetRailGeneralPlane(this, plane);
  SetPreviousPointState(this, point_state);
}

void PDATUM_smart_composite::implement_destroy() { invalidate(); }

void PDATUM_ribbon_evaluator::implement_destroy() { implement_invalidate(); }

void PGS::PdatumOrientingRibbonEvaluator::implement_destroy() { invalidate(); }

// This class releases nothing of its own on invalidation.
void PGS::PdatumOrientingRibbonEvaluator::implement_invalidate() {}

}  // namespace Vorn
