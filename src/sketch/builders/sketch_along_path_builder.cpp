// The sketch-along-a-path builder's life and preview: initialisation for a
// new sketch or an edit, the orientation of the plane, the evaluation of
// the datum-on-path preview and the display of its axes.

#include <cstdio>
#include <cstring>

#include "datums/datum_on_path.h"
#include "datums/datum_sizing.h"
#include "docshape/mod_ui_maps.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "drafter/sketch_attach.h"
#include "drafter/sketches.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "featurebase/select_object.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/referenced.h"
#include "numerics/scale.h"
#include "shapes/dirr.h"
#include "shapeutil/on_path.h"
#include "sketch/builders/sketch_builder_internal.h"
#include "visual/display.h"
#include "vorn/DOP_from_vector.h"
#include "vorn/DOP_loc_by_point.h"
#include "vorn/DOP_location.h"
#include "vorn/DOP_orientation.h"
#include "vorn/DOP_parms.h"
#include "vorn/DOP_thru_axis.h"
#include "vorn/DOP_ui_services.h"
#include "vorn/PDATUM_csys_evaluator.h"
#include "vorn/SketchJA/PathThruPointEvaluator.h"
#include "vorn/SketchJA/SketchAlongPathBuilder.h"
#include "vxengine/vx.h"

namespace Vorn {
namespace SketchJA {

namespace {

// Makes an empty section for a path. The first tolerance is 95% of the distance tolerance passed
// right after it, so a distance tolerance of 0.01 gives 0.0095 and 0.01.
SC_section* NewSection(tag_t part) {
  const double d = TOLER_ask_distance_tol();
  return SC_sectionFactory::object(part, 0.95 * d, d, TOLER_ask_angular_tol());
}

}  // namespace

// Sets the builder up in one of two ways: with a sketch it reloads the state through
// InitFromPersistentData, without one it builds defaults. Both ways leave a section, a plane
// location, UI services and a point evaluator in place, and the closing lines tie the last two
// path users to the section.
void SketchAlongPathBuilder::InitCreate(PART_part* part, SKETCH_new_sketch* sketch) {
  if (!part && sketch) part = PART_ask_part_of_object_p(OM_ask_object_tag(sketch));
  init_object(part);
  // Both registrations, 0 and 1, are made here and undone by implement_destroy. Without a part
  // they are made with NULL_TAG, while the new objects below go to the work part through owner.
  for (int which : {0, 1}) sketch_builder::register_with_part(this, part ? OM_ask_object_tag(part) : NULL_TAG, which);
  sketch_builder::register_links(this, part ? OM_ask_object_tag(part) : NULL_TAG);
  const tag_t owner = part ? OM_ask_object_tag(part) : CONTEXT_ask_work_part();
  OM_set_tag(this, m_vectorAttId, NULL_TAG);
  // Has to exist before the branch below, because InitFromPersistentData calls SetValue on it
  // without a null check.
  OM::SetReferencedObject(this, m_horizontalReferenceAttId, SELECT_OBJECTFactory::Create(part));
  if (sketch) {
    sketch_builder::set_edited_sketch(this, OM_ask_object_tag(sketch));
    SetObject(TAG_ask_pointer_of_tag(OM_ask_object_tag(sketch)));  // the builder edits it
    InitFromPersistentData(OM_ask_object_tag(sketch));
  } else {
    OM::SetReferencedObject(this, m_sectionAttId, NewSection(owner));
    SC_collector* faces = SC_collectorFactory::object(owner);
    // The same collector is referenced twice, by the builder here and by the UI services further
    // down, so both see the same orienting faces.
    OM::SetReferencedObject(this, m_orientingFaceAttId, faces);
    EXP_expression* exp = nullptr;
    EXP_create_sys_exp_with_units_all_errors(owner, "0", UNIT_ask_default_unit_obj_for_measure(-1), &exp);
    // The fourth argument is the percent switch, as the call in InitFromPersistentData shows, so a
    // new sketch starts at 0 percent of the path. The path tag is still 0 here because the tag is
    // set at the end of this method for both branches.
    OM::SetReferencedObject(this, m_planeLocationAttId, OnPathDimBuilderFactory::New(exp, 0, false, true, true));
    DOP_ui_services* services = DOP_ui_servicesFactory::Create(nullptr);
    // Orientation type 0 needs no vector; while it is current, AskVector answers from m_vector
    // instead of the orientation.
    services->create_orientation(0, NULL_TAG);
    services->set_thru_pt_index(0);
    services->set_in_edit(false);
    OM::SetReferencedObject(services, DOP_services::m_orientingFacesAttId, faces);
    OM::SetReferencedObject(this, m_uiServiceAttId, services);
    CreateEvaluator();
  }
  // The location and the point evaluator must follow the same section, otherwise a value and a
  // through point would be measured on different paths.
  if (OnPathDimBuilder* location = GetPlaneLocation())
    location->SetPath(GetSection() ? OM_ask_object_tag(GetSection()) : NULL_TAG);
  if (PathThruPointEvaluator* evaluator = GetPointEvaluator()) evaluator->SetPath(GetSection());
}

// Only creates and stores the evaluator. Its path is set afterwards, by InitCreate at first and by
// EvaluatePath when the path is evaluated again.
void SketchAlongPathBuilder::CreateEvaluator() {
  PathThruPointEvaluator* evaluator = PathThruPointEvaluatorFactory::Create(CONTEXT_ask_work_part_p());
  SetPointEvaluator(evaluator);
}

// Rebuilds the dialog state from the datum-on-path feature behind an existing sketch. The feature
// may be absent, in which case type 0 orientation, an empty section and 0 percent stand in. The
// steps are ordered: services are stored first, since the setters, AskVector and
// AskDopTangentNormalAxes all reach the feature through them.
void SketchAlongPathBuilder::InitFromPersistentData(tag_t sketch) {
  if (!sketch) ERROR_raise(__FILE__, __LINE__, sketch_builder::kBadReference, "The input sketch tag is invalid");
  const tag_t owner = CONTEXT_ask_work_part();
  FEATURE_RECORD* dop = nullptr;
  SKET_ask_slave_dop(sketch, &dop, nullptr);
  DOP_ui_services* services = DOP_ui_servicesFactory::Create(dop);
  // Without a feature the services have nothing to take an orientation from, so the plain type 0
  // is created.
  if (!dop) services->create_orientation(0, NULL_TAG);
  services->set_in_edit(true);
  services->set_sket_tag(sketch);
  OM::SetReferencedObject(this, m_uiServiceAttId, services);
  // Reading from the services and writing through the setter copies the value into the builder's
  // own attribute; the setter also hands it back to the services.
  SetXYAxesOrientationMethod(services->GetOrientingMethod());
  SetShowAllDatumAxes(services->GetCreateAll());
  SC_collector* faces = services->GetOrientingFaces();
  // When the services have no collector, a new one is given to them too, so that builder and
  // services still share one object.
  if (!faces) {
    faces = SC_collectorFactory::object(owner);
    OM::SetReferencedObject(services, DOP_services::m_orientingFacesAttId, faces);
  }
  OM::SetReferencedObject(this, m_orientingFaceAttId, faces);
  SC_section* path = services->ask_path();
  OM::SetReferencedObject(this, m_sectionAttId, path ? path : NewSection(owner));
  // For orientation types other than 0 this caches the orientation's own vector. For type 0
  // AskVector returns m_vector itself, so the NULL_TAG from InitCreate stays.
  OM_set_tag(this, m_vectorAttId, AskVector());

  // The orientation reference of the sketch, unless it is an axis of the datum on path.
  const tag_t ref = RPO_ask_orientation_ref_of_frec(MODL_ask_feature_of_rm_entity(sketch));
  tag_t reference = ref ? MOD_UI_disp_entity_of_ref(ref) : NULL_TAG;
  tag_t a[6] = {};
  // The six tags lie flat in pairs: 0-1, 2-3 and 4-5, the layout that the preview axes and
  // UpdateDatumAxisDisplay use as well.
  AskDopTangentNormalAxes(a, a + 2, a + 4);
  for (tag_t t : a)
    if (t && t == reference) reference = NULL_TAG;
  // A null value here makes AskNewDirectionAxis choose among the feature's axes, which is why a
  // reference that is itself one of them is dropped rather than kept as a selection.
  GetHorizontalReference()->SetValue(reference);

  DOP_location* location = services->ask_location();
  // Parent flag 1 stands for arc length, matching what commit writes. Flag 2, flag 0 of a by-point
  // location and a missing location all count as percent.
  const bool percent = !(location && location->ask_parent_flag() == 1);
  char text[64] = "0.0";
  if (location) {
    EXP_expression* e = percent ? location->ask_arc_percentage_expression() : location->ask_arc_length_expression();
    // Only the number is taken over, printed with 16 significant digits. The dialog then gets an
    // expression of its own, which matters because implement_destroy deletes the location's
    // expression.
    if (e) std::snprintf(text, sizeof text, "%.*lg", 16, EXP_ask_value_of_exp(e));
  }
  services->set_thru_pt_index(0);
  EXP_expression* exp = nullptr;
  // A percentage is a plain number and gets no units; an arc length gets the default unit of its
  // measure.
  if (percent)
    EXP_create_system_exp(owner, text, &exp);
  else
    EXP_create_sys_exp_with_units(owner, text, UNIT_ask_default_unit_obj_for_measure(0), &exp);
  OnPathDimBuilder* planeLocation =
      OnPathDimBuilderFactory::New(exp, OM_ask_object_tag(GetSection()), false, percent, true);
  OM::SetReferencedObject(this, m_planeLocationAttId, planeLocation);
  CreateEvaluator();
  // A location stored by point comes back as a through point: a new point is made at the stored
  // coordinates and set on the plane location, which then counts as having one in ValidateData and
  // commit.
  if (auto* byPoint = location ? OM::ObjectAs<DOP_loc_by_point>(location) : nullptr) {
    Math::Point3 p;
    byPoint->ask_3d_point(&p);
    const double xyz[3] = {p.x, p.y, p.z};
    tag_t point = NULL_TAG;
    ES_create_point_condemned(xyz, &point);
    planeLocation->SetThroughPoint(point);
  }
  UpdateDatumAxisDisplay(dop);
}

// Takes the dialog's helper objects apart. For each one the builder's reference is cleared before
// the object is deleted, so the builder does not keep pointing at a deleted object.
void SketchAlongPathBuilder::implement_destroy() {
  sketch_builder::set_edited_sketch(this, NULL_TAG);
  sketch_builder::remove_unused_links(this);
  for (int which : {0, 1}) sketch_builder::unregister_from_part(this, which);
  if (DOP_ui_services* services = GetUiServices()) {
    OM::SetReferencedObject(this, m_uiServiceAttId, static_cast<OM::Object*>(nullptr));
    OM_delete_object(services);
  }
  if (PathThruPointEvaluator* evaluator = GetPointEvaluator()) {
    SetPointEvaluator(nullptr);
    OM_delete_object(evaluator);
  }
  if (OnPathDimBuilder* location = GetPlaneLocation()) {
    // The expression has to be fetched while the location still exists; it is deleted separately
    // after it.
    EXP_expression* exp = location->GetExp();
    OM::SetReferencedObject(this, m_planeLocationAttId, static_cast<OM::Object*>(nullptr));
    OM_delete_object(location);
    if (exp) EXP_delete_exp(exp);
  }
  if (SELECT_OBJECT* reference = GetHorizontalReference()) {
    OM::SetReferencedObject(this, m_horizontalReferenceAttId, static_cast<OM::Object*>(nullptr));
    OM_delete_object(reference);
  }
  // The path and orienting faces of a new sketch were only the dialog's.
  if (!sketch_builder::edited_sketch(this) || !AskDopFrec()) {
    if (SC_section* path = GetSection()) {
      if (!OM_ask_owner(path) && !AskDopFrec()) UPDATE_log_object_to_delete(path);
    }
    if (SC_collector* faces = GetOrientingFace()) {
      if (!OM_ask_owner(faces) && !AskDopFrec()) UPDATE_log_object_to_delete(faces);
    }
  }
}

char* SketchAlongPathBuilder::ask_journal_class_name() { return sketch_builder::name_copy("SketchAlongPathBuilder"); }

// --- Orientation ----------------------------------------------------------

namespace {

// The orientation's vector tag, vector and (through an axis) point.
struct OrientationData {
  tag_t tag = NULL_TAG;
  // These defaults are what callers pass on when the orientation has no vector: the unit X
  // direction and the origin.
  Math::Vector3 vector{1, 0, 0};
  Math::Point3 point{0, 0, 0};
};

// Type 0, a null orientation or an object that is not a DOP_from_vector gives the defaults with a
// null tag. The point is filled for type 3 only; the other types keep the origin.
OrientationData Read(DOP_orientation* o, int type) {
  OrientationData d;
  auto* v = o && type != 0 ? OM::ObjectAs<DOP_from_vector>(o) : nullptr;
  if (!v) return d;
  d.tag = v->ask_vector_tag();
  v->ask_orientation_vector(&d.vector);
  if (auto* axis = type == 3 ? OM::ObjectAs<DOP_thru_axis>(o) : nullptr) axis->ask_point(&d.point);
  return d;
}

}  // namespace

int SketchAlongPathBuilder::GetPlaneOrientation() {
  return GetUiServices() ? GetUiServices()->ask_orientation_type() : 0;
}

// Switches the orientation type and carries the vector over. The old vector must be read before
// create_orientation replaces the orientation. Going from type 0 to 3, the tag carried over is
// null, since Read gives defaults for type 0.
void SketchAlongPathBuilder::SetPlaneOrientation(int o) {
  DOP_ui_services* services = GetUiServices();
  const int current = GetPlaneOrientation();
  if (!services || o == current) return;
  OrientationData d = Read(services->ask_orientation(), current);
  services->create_orientation(o, d.tag);
  bool hasVector = false;
  // From here AskVector speaks for the new orientation, so its data is read again to get the
  // vector and, for type 3, the axis point.
  if (o != 0 && AskVector() != NULL_TAG) {
    d = Read(services->ask_orientation(), o);
    hasVector = true;
  }
  OM_set_int(this, m_planeOrientationAttId, o);
  // With a type that needs a vector but has none, the evaluator is left as it was; SetVector
  // updates it once a vector arrives.
  if (hasVector || o == 0) services->update_evaluator(o, &d.point, &d.vector);
}

// A null tag is ignored, so this cannot clear the vector. Under type 0 the tag is kept in m_vector
// only, and the evaluator is still updated.
void SketchAlongPathBuilder::SetVector(tag_t vector) {
  DOP_ui_services* services = GetUiServices();
  if (!vector || !services) return;
  double v[3] = {1, 0, 0};
  DIRR_ask_direction(vector, v);
  Math::Vector3 direction{v[0], v[1], v[2]};
  OM_set_tag(this, m_vectorAttId, vector);
  const int type = GetPlaneOrientation();
  Math::Point3 point{0, 0, 0};
  if (auto* v = type != 0 ? OM::ObjectAs<DOP_from_vector>(services->ask_orientation()) : nullptr)
    v->set_orientation_vector(vector);
  // The axis point is asked for after the new vector is set, so it goes with that vector and not
  // the previous one.
  if (auto* axis = type == 3 ? OM::ObjectAs<DOP_thru_axis>(services->ask_orientation()) : nullptr)
    axis->ask_point(&point);
  services->update_evaluator(type, &point, &direction);
}

// For types other than 0 the orientation is the only source; m_vector is not consulted, even when
// the orientation has no vector.
tag_t SketchAlongPathBuilder::AskVector() {
  DOP_ui_services* services = GetUiServices();
  if (!services || GetPlaneOrientation() == 0) return m_vector;
  auto* v = OM::ObjectAs<DOP_from_vector>(services->ask_orientation());
  return v ? v->ask_vector_tag() : NULL_TAG;
}

// --- Evaluation and preview ---------------------------------------------------

void SketchAlongPathBuilder::EvaluatePath() {
  // Makes a fresh evaluator for the current section, where update_evaluator elsewhere only passes
  // changed orientation data. The UI services must exist before this is called.
  DOP_ui_services* services = GetUiServices();
  const int type = GetPlaneOrientation();
  OrientationData d = Read(services->ask_orientation(), type);
  services->set_path(GetSection());
  if (PathThruPointEvaluator* evaluator = GetPointEvaluator()) evaluator->SetPath(GetSection());
  services->create_evaluator(type, GetSection(), &d.point, &d.vector);
}

// Brings the preview up to date: check the input, make an evaluator if there is none, refresh it
// with the orientation, check the result, then touch the datums. The checks raise on failure, so a
// bad path or direction stops before the preview plane is created or moved.
void SketchAlongPathBuilder::EvaluateData() {
  ValidateData();
  DOP_ui_services* services = GetUiServices();
  PDATUM_csys_evaluator* evaluator = services->ask_evaluator();
  if (!evaluator) {
    EvaluatePath();
    evaluator = services->ask_evaluator();
  }
  const int type = GetPlaneOrientation();
  OrientationData d = Read(services->ask_orientation(), type);
  services->update_evaluator(type, &d.point, &d.vector);
  // Asked for again after the update instead of reusing the earlier pointer.
  evaluator = services->ask_evaluator();
  ValidateVectorDirection(evaluator, GetPathLocation(evaluator));
  UpdateDopPlane();
}

// The first run creates the plane, point and axes and stores them in the services; later runs find
// the stored plane and move the same datums, so their tags remain usable between previews.
void SketchAlongPathBuilder::UpdateDopPlane() {
  DOP_ui_services* services = GetUiServices();
  PDATUM_csys_evaluator* evaluator = services ? services->ask_evaluator() : nullptr;
  if (!evaluator) return;
  const double location = GetPathLocation(evaluator);
  tag_t plane = services->ask_plane(), point = services->ask_pt_on_path();
  tag_t axes[6] = {};
  services->ask_axes(axes);
  const bool all = IsShowAllDatumAxisApplicable();
  if (!plane) {
    DOP_create_datums(evaluator, location, &plane, &point, axes, m_sketchOrient, all);
    services->set_plane(plane);
    services->set_pt_on_path(point);
  } else {
    DOP_move_datums(plane, point, axes, evaluator, location, m_sketchOrient, all);
  }
  // Stored after both branches, because each call above receives the axes array and may change it.
  services->set_axes(axes);
  DOP_resize_datums(AskDopFrec(), plane, axes, true, true);
  RM_set_sleep_state(plane, false);
  ds1197a(plane);
  UpdateDatumAxisDisplay(axes);
  // While editing, the feature's own axes are put under the same show rule as the preview's axes.
  if (AskDopInEdit()) UpdateDatumAxisDisplay(AskDopFrec());
  // The preview point is kept out of the journal; the flag is written only when it is not already
  // set.
  if (auto* entity = static_cast<RM_entity*>(TAG_ask_pointer_of_tag_of_class(point, RM_entity::ThisClassId)))
    if (!entity->HasNoJournalOption()) entity->SetNoJournal(true);
}

// Shows all six axes when that applies, otherwise one group: method 0 shows indexes 0 to 3, any
// other method shows 4 and 5. With method 1 and no shared edge, axes 0 to 3 are put to sleep and 4
// and 5 woken. Empty slots are skipped.
void SketchAlongPathBuilder::UpdateDatumAxisDisplay(const tag_t axes[6]) {
  const bool all = IsShowAllDatumAxisApplicable();
  for (int i = 0; i < 6; ++i) {
    if (!axes[i]) continue;
    const bool show = all || (m_sketchOrient != 0 ? i >= 4 : i < 4);
    RM_set_sleep_state(axes[i], !show);
    if (show)
      ds1196a(axes[i]);
    else
      gt316(axes[i]);
  }
}

void SketchAlongPathBuilder::UpdateDatumAxisDisplay(FEATURE_RECORD* dop) {
  DOP_parms* parms = sketch_builder::dop_parms_of(dop);
  if (!parms) return;
  tag_t axes[6] = {};
  parms->ask_tangent_normal_axes(axes, axes + 2, axes + 4);
  UpdateDatumAxisDisplay(axes);
}

// The stored switch counts only when the orientation method is 1 and the path has a shared edge.
// In other cases the answer is false, though the stored value is kept.
bool SketchAlongPathBuilder::IsShowAllDatumAxisApplicable() {
  return m_sketchOrient == 1 && DoesPathContainSharedEdge() ? static_cast<bool>(m_showAllDatumAxes) : false;
}

// True as soon as one path member is a solid edge with exactly two faces. An edge bordering a
// single face gives a count of 1 and does not qualify.
bool SketchAlongPathBuilder::DoesPathContainSharedEdge() {
  SC_section* path = GetSection();
  if (!path) return false;
  int n = 0;
  tag_t* members = nullptr;
  SC_section_ask_inputs(path, &n, &members);
  bool shared = false;
  for (int i = 0; i < n && !shared; ++i) {
    tag_t m = members[i];
    // A member may be a reference to an edge, so it is resolved to the edge before the kernel is
    // asked.
    if (auto* ref = OM::TagAs<EDGE_REFERENCE>(m)) m = EREF_ask_wb_eid_of_eref(ref);
    int edge = static_cast<int>(ES_solid_ask_kernvex_tag(m));
    // Members without a kernel entity, or that are not edges, cannot have shared faces and are
    // passed over.
    if (!edge || !ES_solid_is_an_edge(m)) continue;
    int count = 0;
    int* faces = nullptr;
    if (VX_EDGE_ask_faces(edge, &count, &faces) == 0) shared = count == 2;
    // The face array is released in each round, also when the query fails, since the next round
    // starts with a new pointer.
    SM_free(faces);
  }
  SM_free(members);
  return shared;
}

bool SketchAlongPathBuilder::HasConstrainedDatumAxes(int method) {
  DOP_ui_services* services = GetUiServices();
  return services && services->HasDatumConstraints(method);
}

// --- Accessors and forwards ----------------------------------------------------

void SketchAlongPathBuilder::SetXYAxesOrientationMethod(int method) {
  // The method is held twice, here and in the services; setting the attribute alone would leave
  // the services on the old method.
  OM_set_int(this, m_sketchOrientAttId, method);
  if (DOP_ui_services* services = GetUiServices()) services->SetOrientingMethod(method);
}
int SketchAlongPathBuilder::GetXYAxesOrientationMethod() const { return m_sketchOrient; }

void SketchAlongPathBuilder::SetShowAllDatumAxes(bool show) {
  // Held in the builder and the services alike, as with the orientation method.
  OM_set_logical(this, m_showAllDatumAxesAttId, show);
  if (DOP_ui_services* services = GetUiServices()) services->SetCreateAll(show);
}
bool SketchAlongPathBuilder::GetShowAllDatumAxes() const { return m_showAllDatumAxes; }

bool SketchAlongPathBuilder::GetReversePlaneNormal() const { return m_reversePlaneNormal; }
void SketchAlongPathBuilder::SetReversePlaneNormal(bool v) { OM_set_logical(this, m_reversePlaneNormalAttId, v); }
bool SketchAlongPathBuilder::GetReverseHorizontalReference() const { return m_reverseHorizontalReference; }
void SketchAlongPathBuilder::SetReverseHorizontalReference(bool v) {
  OM_set_logical(this, m_reverseHorizontalReferenceAttId, v);
}

SC_section* SketchAlongPathBuilder::GetSection() const { return OM::AskPointerAs<SC_section>(this, m_sectionAttId); }
OnPathDimBuilder* SketchAlongPathBuilder::GetPlaneLocation() const {
  return OM::AskPointerAs<OnPathDimBuilder>(this, m_planeLocationAttId);
}
SC_collector* SketchAlongPathBuilder::GetOrientingFace() const {
  return OM::AskPointerAs<SC_collector>(this, m_orientingFaceAttId);
}
SELECT_OBJECT* SketchAlongPathBuilder::GetHorizontalReference() const {
  return OM::AskPointerAs<SELECT_OBJECT>(this, m_horizontalReferenceAttId);
}
PathThruPointEvaluator* SketchAlongPathBuilder::GetPointEvaluator() const {
  return OM::AskPointerAs<PathThruPointEvaluator>(this, m_pointEvaluatorAttId);
}
DOP_ui_services* SketchAlongPathBuilder::GetUiServices() const {
  return OM::AskPointerAs<DOP_ui_services>(this, m_uiServiceAttId);
}

tag_t SketchAlongPathBuilder::AskDopPlaneTag() { return GetUiServices() ? GetUiServices()->ask_plane() : NULL_TAG; }
void SketchAlongPathBuilder::AskDopAxes(tag_t axes[6]) {
  // Cleared first so that the caller gets six null tags when there are no services.
  for (int i = 0; i < 6; ++i) axes[i] = NULL_TAG;
  if (GetUiServices()) GetUiServices()->ask_axes(axes);
}
tag_t SketchAlongPathBuilder::AskDopPointOnPath() {
  return GetUiServices() ? GetUiServices()->ask_pt_on_path() : NULL_TAG;
}
tag_t SketchAlongPathBuilder::AskDopSketchTag() { return GetUiServices() ? GetUiServices()->ask_sket_tag() : NULL_TAG; }
bool SketchAlongPathBuilder::AskDopInEdit() { return GetUiServices() && GetUiServices()->ask_in_edit(); }
FEATURE_RECORD* SketchAlongPathBuilder::AskDopFrec() {
  return GetUiServices() ? GetUiServices()->AskFeatureRecord() : nullptr;
}
int SketchAlongPathBuilder::AskNumOfSolutions() { return GetUiServices() ? GetUiServices()->ask_num_thru_pts() : 0; }

// The Ask methods without Dop in their name evaluate first, so they can raise and can move the
// preview; their AskDop counterparts only read what is already there.
tag_t SketchAlongPathBuilder::AskPlaneTag() {
  EvaluateData();
  return AskDopPlaneTag();
}
void SketchAlongPathBuilder::AskAxes(tag_t axes[6]) {
  EvaluateData();
  AskDopAxes(axes);
}
tag_t SketchAlongPathBuilder::AskPointOnPath() {
  EvaluateData();
  return AskDopPointOnPath();
}

int SketchAlongPathBuilder::AskValueCount() { return 0; }
void SketchAlongPathBuilder::SetValueIndex(int) {
  // The argument has no effect: the index goes back to the first solution. Stepping through
  // solutions is done by CycleSolutions.
  if (GetUiServices()) GetUiServices()->set_thru_pt_index(0);
}
int SketchAlongPathBuilder::AskValueIndex() { return 0; }

void SketchAlongPathBuilder::AskDopTangentNormalAxes(tag_t a[2], tag_t b[2], tag_t c[2]) {
  // All six are cleared up front, so callers can loop over them without first asking whether a
  // feature exists.
  a[0] = a[1] = b[0] = b[1] = c[0] = c[1] = NULL_TAG;
  if (DOP_parms* parms = sketch_builder::dop_parms_of(AskDopFrec())) parms->ask_tangent_normal_axes(a, b, c);
}

void SketchAlongPathBuilder::SetDopSectionMappedFlag(bool flag) {
  if (DOP_parms* parms = sketch_builder::dop_parms_of(AskDopFrec())) parms->set_section_mapped_flag(flag);
}

}  // namespace SketchJA
}  // namespace Vorn
