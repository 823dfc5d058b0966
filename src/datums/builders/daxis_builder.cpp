// The datum axis builder: the user's choices by axis type (selection lists,
// the on-curve section and the location on the curve), their status and
// validation.

#include <cmath>
#include <cstdio>
#include <cstring>

#include "datums/datum_builders.h"
#include "datums/datum_constr.h"
#include "datums/datum_constr_features.h"
#include "datums/datum_constr_solver.h"
#include "datums/datum_fixed.h"
#include "datums/datum_sizing.h"
#include "datums/builders/builder_internal.h"
#include "datums/builders/builder_snapshots.h"
#include "datums/builders/daxis_builder_internal.h"
#include "datums/common/datum_class_test.h"
#include "numerics/vec3.h"
#include "docshape/mod_ui_maps.h"
#include "docshape/section.h"
#include "docshape/smart_composite_curve.h"
#include "document/es.h"
#include "document/so.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/cmerr.h"
#include "featurebase/cmp.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "featurebase/select_object_list.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/services.h"
#include "foundry/holders.h"
#include "numerics/scale.h"
#include "scribe/interfaces.h"
#include "numerics/vec.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "shapes/point.h"
#include "shapeutil/on_path.h"
#include "document/exp.h"
#include "document/rm.h"
#include "visual/display.h"
#include "vorn/DATUM_AXIS_BUILDER.h"
#include "vorn/DATUM_PARMS.h"

namespace daxis_builder {

// Longer text is cut to fit and the result is still terminated, so out must hold at least
// kStatusTextLength characters.
void bounded_text(char* out, const char* text) { std::snprintf(out, kStatusTextLength, "%s", text); }

double* p3(Point3* p) { return &p->x; }

// Appends one slot and keeps num_csts equal to num_geom, so each geometry counted carries its own
// constraint. Once CONSTR_MNGMT_MAX_SLOTS slots are used, the call returns without adding and
// tells the caller nothing.
void add(CONSTR_MNGMT_data_t& c, tag_t tag, int cls, int kind) {
  if (c.num_geom >= CONSTR_MNGMT_MAX_SLOTS) return;
  slot_as(c.cst_data[c.num_geom], tag, cls, kind);
  c.num_geom += 1;
  c.num_csts = c.num_geom;
}

// The mode and the two version numbers are read before the init call and written back after it, so
// they survive a reset of the slots and of the rest of the structure.
void reset_keeping_versions(CONSTR_MNGMT_data_t& c) {
  const int mode = c.mode, wb = c.wb_version, algo = c.algo_version;
  CONSTR_MNGMT_init_data(&c);
  c.mode = mode;
  c.wb_version = wb;
  c.algo_version = algo;
}

bool is_frenet(const CONSTR_MNGMT_cst_data_t& s) { return s.cst_type == CONSTR_MNGMT_CONSTR_FRENET; }

// Compares the squared distance, which spares a square root: 1e-20 stands for a distance of 1e-10,
// the same limit unit_between uses. Points 1e-9 apart give 1e-18 and count as apart; points 1e-11
// apart give 1e-22 and do not.
bool far_apart(const double a[3], const double b[3]) {
  double d[3];
  Vorn::Math::difference(b, a, d);
  return Vorn::Math::dot(d, d) > 1e-20;
}

void unit_between(const double a[3], const double b[3], double u[3]) {
  double d[3], length = 0;
  Vorn::Math::difference(b, a, d);
  // When the two points are too close to give a direction, u becomes +Z, so callers receive a unit
  // vector and no error.
  if (VEC3_unitize(d, 1e-10, &length, u) != 0) u[0] = u[1] = 0, u[2] = 1;
}

// Picks the curve the solver should use for a slot: the slot's own geometry, the edge reference
// that stands for it, or that reference's snapshot taken at the record. It returns 0 on success,
// and *curve is set on each path, so after an error it holds the last candidate and not a solved
// curve.
int solve_geometry(const CONSTR_MNGMT_cst_data_t& s, Vorn::FEATURE_RECORD* record, bool asleep, tag_t* curve) {
  *curve = s.geom_tag;
  if (s.geom_tag == NULL_TAG) return kErrNoSnapshot;
  auto* eref = datum_class::as_kind<Vorn::EDGE_REFERENCE>(TAG_ask_pointer_of_tag(s.geom_tag));
  // A solid edge can be selected directly instead of through its reference; the reference is then
  // looked up from the edge's kernel tag. Geometry with neither form is used as it stands, and
  // that counts as success.
  if (eref == nullptr && builder_snapshots::is_solid_edge_entity(s.geom_tag))
    eref = EREF_find_eref_of_edge(static_cast<int>(ES_solid_ask_kernvex_tag(s.geom_tag)));
  if (eref == nullptr) return 0;
  *curve = OM_ask_object_tag(eref);
  // Without a record, or with no live snapshot at that record, the reference itself is the answer.
  // A snapshot is asked for only past this point.
  if (record == nullptr || !EREF_is_snapshot_alive(eref, record)) return 0;
  int error = 0;
  const tag_t snapshot = CMP_ask_curve_snapshot(*curve, record, false, -1.0, &error);
  if (error != 0) return error;
  // A null snapshot without an error code is still a failure here, because the check above said
  // that one is alive.
  if (snapshot == NULL_TAG) return kErrNoSnapshot;
  if (asleep) {
    gt316(snapshot);
    RM_set_sleep_state(snapshot, true);
  }
  *curve = snapshot;
  return 0;
}

// Gives the index of the slot that holds the on-curve constraint, or -1. With two slots the first
// one wins: Frenet in slot 0 gives 0, Frenet in slot 1 only gives 1. Zero slots or more than two
// give -1, so callers must test the sign before indexing.
int on_curve_slot(const CONSTR_MNGMT_data_t& c) {
  if (c.num_geom == 1) return is_frenet(c.cst_data[0]) ? 0 : -1;
  if (c.num_geom == 2) return is_frenet(c.cst_data[0]) ? 0 : is_frenet(c.cst_data[1]) ? 1 : -1;
  return -1;
}

// The cast yields null both for a null object and for an object of another class, which is why the
// two helpers below test the result before using it.
Vorn::SELECT_OBJECT_list* axis_list(Vorn::OM::Object* object) { return dynamic_cast<Vorn::SELECT_OBJECT_list*>(object); }

tag_t axis_selected(Vorn::OM::Object* object) {
  const Vorn::SELECT_OBJECT_list* list = axis_list(object);
  return list != nullptr ? list->GetValue() : NULL_TAG;
}

void axis_select(Vorn::OM::Object* object, tag_t tag) {
  if (Vorn::SELECT_OBJECT_list* list = axis_list(object)) list->SetValue(tag);
}

// The order of the tests matters: the entity type is asked only once the tag is known to be a
// non-null entity.
bool axis_is_type(tag_t tag, int type) { return tag != NULL_TAG && RM_is_entity(tag) && RM_ask_entity_type(tag) == type; }

bool axis_is_point(tag_t tag) { return axis_is_type(tag, RM_type_point); }

bool axis_is_direction(tag_t tag) { return axis_is_type(tag, RM_type_direction); }

bool axis_is_linear(tag_t tag) { return tag != NULL_TAG && CONSTR_MNGMT_is_axis_eid(tag, 0); }

bool axis_is_planar_face(tag_t tag) { return tag != NULL_TAG && CONSTR_MNGMT_is_face_eid(tag, 0); }

bool axis_is_revolved(tag_t tag) { return tag != NULL_TAG && CONSTR_MNGMT_is_cyl_con_tor_rev_face(tag); }

bool axis_is_spherical(tag_t tag) { return tag != NULL_TAG && CONSTR_MNGMT_is_sph_face(tag); }

bool axis_is_curve(tag_t tag) { return tag != NULL_TAG && CONSTR_MNGMT_is_curve_or_edge(tag); }

// A straight curve or edge passes axis_is_linear as well, so it is excluded here to leave only
// curves that do not define an axis by themselves.
bool axis_is_bent_curve(tag_t tag) { return axis_is_curve(tag) && !axis_is_linear(tag); }

bool axis_is_analytic(tag_t tag) { return tag != NULL_TAG && CONSTR_MNGMT_is_non_planar_analytical_surface(tag); }

// Finds out whether the face has a direction at the point by building one. The direction serves
// only as the answer, so it is logged for deletion at once; without that, each status check would
// leave another one in the part.
bool axis_has_direction_at(tag_t face, tag_t point) {
  tag_t direction = NULL_TAG;
  CONSTR_MNGMT_get_smart_direction_of_object(face, point, &direction);
  if (direction == NULL_TAG) return false;
  UPDATE_log_entity_to_delete(direction);
  return true;
}

void axis_take_location(CONSTR_MNGMT_cst_data_t& s, const Vorn::OnPathDimBuilder* location, bool with_tag) {
  if (location == nullptr) return;
  EXP_expression_t* exp = location->GetExp();
  // The percent flag is taken even when the location has no expression; value, text and expression
  // tag are then left as they were.
  s.frenet_parm_type = location->IsPercent() ? 1 : 0;
  if (exp == nullptr) return;
  s.cst_value = EXP_ask_value_of_exp(exp);
  const char* text = EXP_ask_exp_str_of_exp(exp);
  datum_builder_copy_text(s.cst_str, text != nullptr ? text : "");
  // The slot refers to the expression itself only on request. Otherwise it gets just the value and
  // a copy of the text, and does not follow later edits of the expression.
  if (with_tag) s.exp_tag = OM_ask_object_tag(exp);
}

void axis_drop_preview(tag_t axis) {
  // An axis that belongs to a feature is left alone; only one that no feature owns is treated as a
  // preview and logged for deletion.
  if (axis != NULL_TAG && RM_is_entity(axis) && MODL_ask_feature_of_rm_entity(axis) == nullptr)
    UPDATE_log_entity_to_delete(axis);
}

void axis_release_entity(tag_t tag) {
  if (tag == NULL_TAG || TAG_ask_pointer_of_tag(tag) == nullptr) return;
  // Deletes only what no top object refers to any more, so callers should drop their own links to
  // the entity first.
  if (OM_count_referencing_top_objects(TAG_ask_pointer_of_tag(tag), 0) == 0) UPDATE_log_entity_to_delete(tag);
}

// Restores the path curve and the section of an existing on-curve feature. Each early return
// leaves both members of the builder unset, and InitCreate relies on that to know that it must
// make an empty section.
void take_path_of_feature(Vorn::DATUM_AXIS_BUILDER* builder, Vorn::FEATURE_RECORD* record) {
  auto* parms = datum_class::as_kind<Vorn::DATUM_PARMS>(FREC_ask_parms(record));
  if (parms == nullptr) return;
  CONSTR_MNGMT_data_t c;
  DATUM_CONSTR_get_constraint_data_ui(parms, &c);
  const int slot = on_curve_slot(c);
  if (slot < 0) return;
  const tag_t geometry = c.cst_data[slot].geom_tag;
  if (geometry == NULL_TAG) return;
  // The geometry is already a smart composite curve: it is reused together with its own section,
  // and nothing new is created.
  if (SO_is_so(geometry)) {
    auto* composite = datum_class::as_kind<Vorn::WireFrame::SmartCompositeCurveParms>(SO_ask_parms(geometry));
    if (composite == nullptr) return;
    builder->SetSmartCompositeCurve(geometry);
    builder->SetSection(composite->GetSection());
    return;
  }
  // Plain curve or edge geometry has no section yet, so one is made around it in the feature's own
  // part, followed by a composite curve over that section.
  const tag_t part = PART_ask_part_of_object(OM_ask_object_tag(record));
  auto* sections = dynamic_cast<Vorn::JAM::SectionCollection_Interface*>(
      Vorn::JAM::ClassInitializer::GetUnjournalledInterface("SectionCollection"));
  auto* curves = dynamic_cast<Vorn::JAM::CurveCollection_Interface*>(
      Vorn::JAM::ClassInitializer::GetUnjournalledInterface("CurveCollection"));
  tag_t section = NULL_TAG, curve = NULL_TAG;
  if (sections == nullptr || curves == nullptr || sections->CreateSectionOfGeometry(part, geometry, &section) != 0)
    return;
  if (curves->CreateSmartCompositeCurve(part, section, 1, TOLER_ask_distance_tol(), &curve) != 0) {
    // The section was created just above and nobody else holds it, so it must go when the curve
    // cannot be made.
    UPDATE_log_entity_to_delete(section);
    return;
  }
  builder->SetSmartCompositeCurve(curve);
  builder->SetSection(TAG_ask_pointer_of_tag(section));
}

}  // namespace daxis_builder

using namespace daxis_builder;

namespace Vorn {

// Sets up the builder for a new axis (record is null) or for editing an existing one. The
// constraint data comes first, then the selection lists, the path and section, the location on the
// curve, and last the values read from the record.
void DATUM_AXIS_BUILDER::InitCreate(CM_part* part, FEATURE_RECORD* record) {
  auto* data = static_cast<Data*>(SM_alloc_persistent(sizeof(Data)));
  // Members of Data that are not set below start as zero or null.
  std::memset(data, 0, sizeof *data);
  DATUM_BUILDER::init_object(part, record);
  CONSTR_MNGMT_init_wb_solver();
  CONSTR_MNGMT_init_data(&data->constraint_data);
  data->constraint_data.wb_version = 4096;
  data->constraint_data.method_type = 0;
  // Mode 2 is used for editing a feature and mode 1 for a new axis.
  data->constraint_data.mode = record != nullptr ? 2 : 1;
  data->frec = record;
  data->datum_tag = NULL_TAG;
  OM__log(this);
  datum_cre_data_structure = data;

  PART_part* owner = CONTEXT_ask_work_part_p();
  const tag_t owner_tag = CONTEXT_ask_work_part();
  SetObjects(SELECT_OBJECT_listFactory::Create(owner));
  SetCurve(SELECT_OBJECT_listFactory::Create(owner));
  // Cleared before the feature is read, so it stays null unless take_path_of_feature finds or
  // builds a curve.
  m_smartCompositeCurve = NULL_TAG;
  if (record != nullptr) take_path_of_feature(this, record);
  // True for a new axis and for a feature from which no path could be taken.
  if (m_section == nullptr) {
    const double tolerance = TOLER_ask_distance_tol();
    SetSection(SC_sectionFactory::object(owner_tag, tolerance, 0.95 * tolerance, TOLER_ask_angular_tol()));
  }
  SetObject1(SELECT_OBJECT_listFactory::Create(owner));
  SetObject2(SELECT_OBJECT_listFactory::Create(owner));
  SetCurveOrFace(SELECT_OBJECT_listFactory::Create(owner));

  // The location on the curve: the expression of an existing on-curve slot,
  // else a new length expression "0".
  EXP_expression_t* exp = nullptr;
  bool percent = false;
  if (record != nullptr) {
    if (auto* parms = datum_class::as_kind<DATUM_PARMS>(FREC_ask_parms(record))) {
      // This is a reference to the builder's own data, not a copy: reading the feature's
      // constraints here also fills the state that the builder goes on to edit.
      CONSTR_MNGMT_data_t& c = data->constraint_data;
      DATUM_CONSTR_get_constraint_data_ui(parms, &c);
      const int slot = on_curve_slot(c);
      if (slot >= 0 && c.cst_data[slot].exp_tag != NULL_TAG) {
        exp = datum_class::as_kind<EXP_expression>(TAG_ask_pointer_of_tag(c.cst_data[slot].exp_tag));
        percent = is_frenet(c.cst_data[0]) && c.cst_data[0].frenet_parm_type == 1;
      }
    }
  }
  // Reached for a new axis, for a feature without an on-curve slot, and for a slot whose
  // expression is missing or no longer resolves. In the last case percent may already be true, so
  // it is cleared to match the plain length created here.
  if (exp == nullptr) {
    percent = false;
    EXP_create_sys_exp_with_units_all_errors(owner_tag, "0", UNIT_ask_default_unit_obj_for_measure(0), &exp);
  }
  SetArcLength(OnPathDimBuilderFactory::New(exp, 0, false, percent, true));
  m_alternateSolutionType = 1;
  SetOrientationObject(SELECT_OBJECT_listFactory::Create(owner));
  // A new axis stays defined by its constraints until it is made fixed.
  m_isAssociative = true;
  // Runs last because the lists, the section and the location now exist and can receive the
  // feature's data.
  if (record != nullptr) {
    set_frec(record);
    ConvertFrecToBuilderData(record);
  }
}

// The builder's selection lists and location go with it; the section, the
// path curve and the location's expression too, unless a feature took them.
void DATUM_AXIS_BUILDER::implement_destroy() {
  // A preview axis no feature took goes too.
  if (const Data* d = datum_builder_data(this)) axis_drop_preview(d->datum_tag);
  // Each member is cleared through its setter before its list is deleted, so the builder does not
  // keep a pointer to a deleted object.
  for (OM::Object* list : {m_objects, m_curve, m_object1, m_object2, m_curveOrFace, m_orientationObject}) {
    if (list == nullptr) continue;
    if (list == m_objects) SetObjects(static_cast<OM::Object*>(nullptr));
    if (list == m_curve) SetCurve(static_cast<OM::Object*>(nullptr));
    if (list == m_object1) SetObject1(static_cast<OM::Object*>(nullptr));
    if (list == m_object2) SetObject2(static_cast<OM::Object*>(nullptr));
    if (list == m_curveOrFace) SetCurveOrFace(static_cast<OM::Object*>(nullptr));
    if (list == m_orientationObject) SetOrientationObject(static_cast<OM::Object*>(nullptr));
    OM_delete_object(list);
  }
  if (OnPathDimBuilder* location = GetArcLength()) {
    // The expression's tag has to be read now, since the location that leads to it is deleted
    // before the expression is.
    EXP_expression_t* exp = location->GetExp();
    const tag_t exp_tag = exp != nullptr ? OM_ask_object_tag(exp) : NULL_TAG;
    SetArcLength(static_cast<OM::Object*>(nullptr));
    OM_delete_object(location);
    // Refused while a feature's constraint refers to it.
    if (exp_tag != NULL_TAG) EXP_delete_exp_tag(exp_tag);
  }
  // Both tags are saved and both members cleared before references are counted, so the builder's
  // own links are gone when it is decided whether anyone else still uses the curve.
  const tag_t curve = m_smartCompositeCurve;
  SC_section* section = GetSection();
  const tag_t section_tag = section != nullptr ? OM_ask_object_tag(section) : NULL_TAG;
  SetSmartCompositeCurve(NULL_TAG);
  SetSection(static_cast<OM::Object*>(nullptr));
  if (curve != NULL_TAG && OM_count_referencing_top_objects(TAG_ask_pointer_of_tag(curve), 0) == 0) {
    // The curve held the section: both go.
    UPDATE_log_entity_to_delete(curve);
    if (section_tag != NULL_TAG) UPDATE_log_entity_to_delete(section_tag);
  } else {
    // There is no path curve, or something else still uses it. The section is then judged by its
    // own references and stays if it has any.
    axis_release_entity(section_tag);
  }
}

char* DATUM_AXIS_BUILDER::ask_journal_class_name() { return SM_string_copy("DatumAxisBuilder"); }

SELECT_OBJECT_list* DATUM_AXIS_BUILDER::GetObjects() const { return axis_list(m_objects); }
SELECT_OBJECT_list* DATUM_AXIS_BUILDER::GetCurve() const { return axis_list(m_curve); }
SC_section* DATUM_AXIS_BUILDER::GetSection() const { return dynamic_cast<SC_section*>(m_section); }
SELECT_OBJECT_list* DATUM_AXIS_BUILDER::GetObject1() const { return axis_list(m_object1); }
SELECT_OBJECT_list* DATUM_AXIS_BUILDER::GetObject2() const { return axis_list(m_object2); }
SELECT_OBJECT_list* DATUM_AXIS_BUILDER::GetCurveOrFace() const { return axis_list(m_curveOrFace); }
OnPathDimBuilder* DATUM_AXIS_BUILDER::GetArcLength() const { return dynamic_cast<OnPathDimBuilder*>(m_arcLength); }
SELECT_OBJECT_list* DATUM_AXIS_BUILDER::GetOrientationObject() const { return axis_list(m_orientationObject); }

// --- typed set operations -------------------------------------------------------

void DATUM_AXIS_BUILDER::set_reverse_direction(bool reverse) {
  Data* d = datum_builder_data(this);
  if (d == nullptr) return;
  d->constraint_data.flip = reverse;
  int error = 0;
  // The data is evaluated again at once so that it follows the new flip; the error code stays
  // local and is not passed on.
  EvaluateConstraintData(&error);
}

bool DATUM_AXIS_BUILDER::get_reverse_direction() {
  Data* d = datum_builder_data(this);
  return d != nullptr && d->constraint_data.flip;
}

// Slot 0 holds the point and slot 1 the direction, in the order set_point_and_direction fills
// them. The creation method is not checked, so for an axis defined another way these two getters
// return whatever geometry lies in those slots.
tag_t DATUM_AXIS_BUILDER::get_point() {
  Data* d = datum_builder_data(this);
  return d != nullptr ? d->constraint_data.cst_data[0].geom_tag : NULL_TAG;
}

tag_t DATUM_AXIS_BUILDER::get_direction() {
  Data* d = datum_builder_data(this);
  return d != nullptr ? d->constraint_data.cst_data[1].geom_tag : NULL_TAG;
}

void DATUM_AXIS_BUILDER::set_point_and_direction(tag_t point, tag_t direction) {
  Data* d = datum_builder_data(this);
  if (d == nullptr) return;
  datum_builders::point_and_direction_slots(d->constraint_data, point, direction, CONSTR_MNGMT_CONSTR_PARALLEL,
                                            point != NULL_TAG && direction != NULL_TAG);
  d->creation_method = 1;
  datum_cre_data_structure = d;
  SetIsAssociative(true);
}

// Defines the axis at a location on a curve. With the curve alone, slot 0 is a Frenet constraint
// and alternateSolution picks its variant. With a second geometry, two slots are filled and the
// constraint solver is asked which constraints fit them, so alternateSolution is not used.
void DATUM_AXIS_BUILDER::set_point_on_curve(double arcLength, const char* text, int alternateSolution, int option,
                                            tag_t curve, tag_t secondGeometry, int swap) {
  Data* d = datum_builder_data(this);
  if (d == nullptr) return;
  CONSTR_MNGMT_data_t& c = d->constraint_data;
  CONSTR_MNGMT_cst_data_t& first = c.cst_data[0];
  first.geom_tag = curve;
  first.geom_type = CONSTR_MNGMT_GEOM_CURVE;
  first.cst_type = CONSTR_MNGMT_CONSTR_FRENET;
  first.frenet_parm_type = option;
  first.cst_attribute = alternateSolution;
  c.mode = 1;
  c.flip = false;
  c.num_geom = c.num_csts = 1;
  d->creation_method = 3;
  if (secondGeometry != NULL_TAG) {
    c.num_geom = 2;
    c.num_csts = 0;
    first.cst_attribute = 0;
    // A non-zero swap puts the second geometry in slot 0 and the curve in slot 1; zero keeps the
    // curve first.
    c.cst_data[0].geom_tag = swap ? secondGeometry : curve;
    c.cst_data[1].geom_tag = swap ? curve : secondGeometry;
    // Slot 0 must describe what it now holds after the possible swap: a solid face is made
    // tangent, anything else is taken as a curve with a Frenet constraint of attribute 1.
    if (CONSTR_MNGMT__is_solid_face(c.cst_data[0].geom_tag)) {
      first.cst_type = CONSTR_MNGMT_CONSTR_TANGENT;
      first.geom_type = CONSTR_MNGMT_GEOM_FACE;
    } else {
      first.cst_type = CONSTR_MNGMT_CONSTR_FRENET;
      first.geom_type = CONSTR_MNGMT_GEOM_CURVE;
      first.cst_attribute = 1;
    }
    CONSTR_MNGMT_axis_ask_constraint(&c);
  }
  // Chosen only after the solver has run, because the constraint types may have changed and the
  // curve may be in slot 1. Length and text belong to the Frenet slot; if slot 0 is not Frenet,
  // they go to slot 1.
  CONSTR_MNGMT_cst_data_t& location = is_frenet(c.cst_data[0]) ? c.cst_data[0] : c.cst_data[1];
  location.cst_value = arcLength;
  datum_builder_copy_text(location.cst_str, text);
  datum_cre_data_structure = d;
  SetIsAssociative(true);
}

void DATUM_AXIS_BUILDER::set_two_points(tag_t point1, tag_t point2, int useArcLength) {
  Data* d = datum_builder_data(this);
  if (d == nullptr) return;
  CONSTR_MNGMT_data_t& c = d->constraint_data;
  c.num_geom = c.num_csts = 2;
  c.flip = false;
  const tag_t points[2] = {point1, point2};
  for (int i = 0; i < 2; ++i) {
    slot_as(c.cst_data[i], points[i], CONSTR_MNGMT_GEOM_POINT, CONSTR_MNGMT_CONSTR_COINCIDENT);
    // useArcLength is a bit mask, bit 0 for the first point and bit 1 for the second. A value of 2
    // gives attributes 0 and 1; a value of 3 gives 1 for both.
    c.cst_data[i].cst_attribute = (useArcLength & (1 << i)) != 0 ? 1 : 0;
  }
  d->creation_method = 2;
  datum_cre_data_structure = d;
  SetIsAssociative(true);
}

// Works in two passes: the geometries are placed and the solver proposes constraints for them,
// then the caller's types, attributes, values and texts are stored over that proposal. If no
// geometry can be placed, the method ends there and the creation method stays as it was.
void DATUM_AXIS_BUILDER::set_two_geoms(tag_t geometry1, int type1, int attribute1, double value1, const char* text1,
                                       tag_t geometry2, int type2, int attribute2, double value2, const char* text2,
                                       int reverse) {
  Data* d = datum_builder_data(this);
  if (d == nullptr) return;
  CONSTR_MNGMT_data_t& c = d->constraint_data;
  datum_builders::TypedChoice choices[2] = {{geometry1, type1, attribute1, value1, text1},
                                            {geometry2, type2, attribute2, value2, text2}};
  if (datum_builders::place_choices(c, choices) == 0) return;
  c.mode = 1;
  c.num_csts = 0;
  // Attributes, parameter types and values of an earlier definition are cleared so that they do
  // not carry over into the solver's proposal.
  for (int i = 0; i < c.num_geom; ++i) {
    c.cst_data[i].cst_attribute = 0;
    c.cst_data[i].frenet_parm_type = 0;
    c.cst_data[i].cst_value = 0;
  }
  d->creation_method = 0;
  CONSTR_MNGMT_axis_ask_constraint(&c);
  datum_builders::store_choices(c, choices);
  // Set after the solver call, so the caller's choice of direction is the one that stands.
  c.flip = reverse != 0;
  datum_cre_data_structure = d;
  SetIsAssociative(true);
}

// Types 1, 2 and 3 give the X, Y and Z axis of the work coordinate system. Type 0 also runs along
// X, but records the coordinate system in the data as well.
void DATUM_AXIS_BUILDER::set_fixed_datum_axis(int type) {
  Data* d = datum_builder_data(this);
  if (d == nullptr) return;
  CONSTR_MNGMT_data_t& c = d->constraint_data;
  d->fixed_type = type;
  d->creation_method = 4;
  if (type == 0) datum_builders::record_wcs(d);
  double direction[3] = {0, 0, 0};
  if (type == 0 || type == 1)
    direction[0] = 1;
  else if (type == 2)
    direction[1] = 1;
  else if (type == 3)
    direction[2] = 1;
  const double origin[3] = {0, 0, 0};
  datum_builders::to_absolute(origin, true, c.root_point);
  datum_builders::to_absolute(direction, false, c.direction);
  Vorn::Math::copy(c.root_point, c.axis_start);
  Vorn::Math::copy(c.root_point, c.old_axis_start);
  // The end lies one direction vector from the start: root (1, 2, 3) with direction (1, 0, 0) ends
  // at (2, 2, 3). The old start, end and normal get the same values, so old and new state agree
  // from the outset.
  for (int i = 0; i < 3; ++i) c.axis_end[i] = c.old_axis_end[i] = c.root_point[i] + c.direction[i];
  Vorn::Math::copy(c.direction, c.old_normal);
  datum_cre_data_structure = d;
}

// --- attributes ---------------------------------------------------------------------

int DATUM_AXIS_BUILDER::GetType() const { return m_type; }

void DATUM_AXIS_BUILDER::SetType(int type) {
  OM__log(this);
  m_type = type;
}

int DATUM_AXIS_BUILDER::GetDirectionOrientation() const { return m_directionOrientation; }

void DATUM_AXIS_BUILDER::SetDirectionOrientation(int orientation) {
  OM__log(this);
  m_directionOrientation = orientation;
}

int DATUM_AXIS_BUILDER::GetCurveOrientation() const { return m_curveOrientation; }

void DATUM_AXIS_BUILDER::SetCurveOrientation(int orientation) {
  OM__log(this);
  m_curveOrientation = orientation;
}

// Types without alternate solutions report 0, although the stored value is kept and shows again
// when the type changes back.
int DATUM_AXIS_BUILDER::GetAlternateSolutionType() const {
  return m_type == kAxisInferred || m_type == kAxisOnCurve ? m_alternateSolutionType : 0;
}

void DATUM_AXIS_BUILDER::SetAlternateSolutionType(int solution) {
  if (m_type != kAxisInferred && m_type != kAxisOnCurve) return;
  Data* d = datum_builder_data(this);
  // The solution is kept twice, in slot 0 for the solver and in the member for the getter. Both
  // have to change together.
  if (d != nullptr) d->constraint_data.cst_data[0].cst_attribute = solution;
  OM__log(this);
  m_alternateSolutionType = solution;
}

// Only computes the next solution; the caller has to pass it to SetAlternateSolutionType to apply
// it. Solutions cycle 1, 2, 3 and back to 1, and 7 also leads to 1. A result of 0 means there is
// no next one, as for a first slot that is not a Frenet constraint on a curve.
int DATUM_AXIS_BUILDER::SearchNextAlternateSolution() const {
  const bool on_curve = m_type == kAxisOnCurve && m_curveOrientation >= kAxisTangent && m_curveOrientation <= kAxisBinormal;
  if (m_type != kAxisInferred && !on_curve) return 0;
  const Data* d = static_cast<const Data*>(datum_cre_data_structure);
  if (d == nullptr) return 0;
  const CONSTR_MNGMT_data_t& c = d->constraint_data;
  const CONSTR_MNGMT_cst_data_t& s = c.cst_data[0];
  if (c.num_geom < 1 || !is_frenet(s) || s.geom_type != CONSTR_MNGMT_GEOM_CURVE) return 0;
  switch (s.cst_attribute) {
    case 1:
      return 2;
    case 2:
      return 3;
    case 3:
    case 7:
      return 1;
    default:
      return 0;
  }
}

double DATUM_AXIS_BUILDER::GetResizedStartDistance() const { return m_resizedStartDistance; }
double DATUM_AXIS_BUILDER::GetResizedEndDistance() const { return m_resizedEndDistance; }
bool DATUM_AXIS_BUILDER::GetIsAxisReversed() const { return m_isAxisReversed; }
bool DATUM_AXIS_BUILDER::GetIsAssociative() const { return m_isAssociative; }

void DATUM_AXIS_BUILDER::SetResizedStartDistance(double distance) {
  OM__log(this);
  m_resizedStartDistance = distance;
}

void DATUM_AXIS_BUILDER::SetResizedEndDistance(double distance) {
  OM__log(this);
  m_resizedEndDistance = distance;
}

void DATUM_AXIS_BUILDER::SetIsAxisReversed(bool reversed) {
  OM__log(this);
  m_isAxisReversed = reversed;
}

void DATUM_AXIS_BUILDER::SetIsAssociative(bool associative) {
  OM__log(this);
  m_isAssociative = associative;
}

void* DATUM_AXIS_BUILDER::GetDatumConstrUIData() { return datum_cre_data_structure; }

void DATUM_AXIS_BUILDER::GetCurveOrientationString(int orientation, char* text) {
  // Outside this range the caller's buffer is not touched, so it should hold a valid string
  // beforehand.
  if (orientation < kAxisTangent || orientation > kAxisParallelToObject) return;
  bounded_text(text, kOrientationTexts[orientation]);
}

void DATUM_AXIS_BUILDER::GetAlternateSolutionString(char* text) {
  Data* d = datum_builder_data(this);
  const CONSTR_MNGMT_cst_data_t* frenet = nullptr;
  if (d != nullptr)
    for (int i = 0; i < d->constraint_data.num_csts && i < CONSTR_MNGMT_MAX_SLOTS && frenet == nullptr; ++i)
      if (is_frenet(d->constraint_data.cst_data[i])) frenet = &d->constraint_data.cst_data[i];
  // No constraint data or no Frenet slot gives an empty string, and the first Frenet slot found
  // decides the text otherwise.
  if (frenet == nullptr) {
    text[0] = '\0';
    return;
  }
  // Attributes 4, 5 and 6 share the texts of 1, 2 and 3. A value not listed leaves the buffer as
  // the caller passed it.
  switch (frenet->cst_attribute) {
    case 1:
    case 4:
      bounded_text(text, kOrientationTexts[kAxisTangent]);
      break;
    case 2:
    case 5:
      bounded_text(text, kOrientationTexts[kAxisNormal]);
      break;
    case 3:
    case 6:
      bounded_text(text, kOrientationTexts[kAxisBinormal]);
      break;
    case 7:
      bounded_text(text, kOrientationTexts[kAxisParallelToObject]);
      break;
    case 8:
      bounded_text(text, "Datum is currently normal to work view.");
      break;
    default:
      break;
  }
}

// --- status and validation --------------------------------------------------------------

int DATUM_AXIS_BUILDER::CheckConstraintDataStatus() {
  // The status methods answer 1 for complete, usable input and -1 for anything else, including a
  // type outside the known range.
  if (m_type < kAxisInferred || m_type > kAxisFixed) return -1;
  return m_type == kAxisInferred ? CheckInferredConstraintDataStatus() : CheckRegularConstraintDataStatus();
}

int DATUM_AXIS_BUILDER::CheckInferredConstraintDataStatus() {
  if (m_type != kAxisInferred || GetObjects() == nullptr) return -1;
  const std::vector<tag_t> objects = GetObjects()->Tags();
  if (objects.size() == 1) {
    // One object is enough only if it defines an axis by itself: a revolved or spherical face,
    // something linear, or a bent curve. A single point or planar face gives -1.
    const tag_t a = objects[0];
    const bool valid = axis_is_revolved(a) || axis_is_spherical(a) || axis_is_linear(a) || axis_is_bent_curve(a);
    return valid ? 1 : -1;
  }
  if (objects.size() != 2) return -1;
  const tag_t a = objects[0], b = objects[1];
  bool valid = false;
  // The kind of the second object selects which kinds are accepted for the first, so the order of
  // selection counts. Each later test runs only while no earlier one has accepted the pair: a
  // planar face followed by a point passes here already.
  if (axis_is_point(b))
    valid = axis_is_point(a) || axis_is_linear(a) || axis_is_planar_face(a) || axis_is_revolved(a) ||
            axis_is_direction(a);
  if (!valid && axis_is_planar_face(b)) valid = axis_is_planar_face(a) || axis_is_curve(a) || axis_is_point(a);
  if (!valid && (axis_is_linear(b) || axis_is_revolved(b))) valid = axis_is_point(a) || axis_is_curve(a);
  if (!valid && axis_is_direction(b)) valid = axis_is_point(a);
  // Kept for last because this test builds a temporary direction; it runs only for a point
  // followed by an analytic face that the tests above did not accept.
  if (!valid && axis_is_analytic(b) && axis_is_point(a)) valid = axis_has_direction_at(b, a);
  return valid ? 1 : -1;
}

// The curve of the on-curve type: the path made of a non-empty section,
// else the selected curve.
tag_t axis_on_curve_curve(const DATUM_AXIS_BUILDER* b) {
  SC_section* section = b->GetSection();
  // A section with content decides alone: if its path curve has not been made, the result is null,
  // and the selected curve is not used in its place.
  if (section != nullptr && !SC_section_is_empty(section)) return b->m_smartCompositeCurve;
  return axis_selected(b->m_curve);
}

int DATUM_AXIS_BUILDER::CheckRegularConstraintDataStatus() {
  switch (m_type) {
    case kAxisIntersection:
      return axis_selected(m_object1) != NULL_TAG && axis_selected(m_object2) != NULL_TAG ? 1 : -1;
    case kAxisCurveOrFace:
      return axis_selected(m_curveOrFace) != NULL_TAG ? 1 : -1;
    case kAxisOnCurve:
      if (m_curveOrientation < kAxisTangent || m_curveOrientation > kAxisParallelToObject) return -1;
      if (axis_on_curve_curve(this) == NULL_TAG) return -1;
      // The orientations from perpendicular-to-object upward refer to another object, so they also
      // need a selection in the orientation list; tangent, normal and binormal do not.
      if (m_curveOrientation >= kAxisPerpendicularToObject && axis_selected(m_orientationObject) == NULL_TAG)
        return -1;
      return 1;
    case kAxisPointAndDirection:
      return m_point != NULL_TAG && m_vector != NULL_TAG ? 1 : -1;
    case kAxisTwoPoints:
      return m_point1 != NULL_TAG && m_point2 != NULL_TAG ? 1 : -1;
    // The work axes and the fixed axis take no selections, so they count as complete at once.
    case kAxisWorkX:
    case kAxisWorkY:
    case kAxisWorkZ:
    case kAxisFixed:
      return 1;
    default:
      return -1;
  }
}

// Reports missing input as an error code, where the status methods give 1 or -1. It is also more
// lenient: an inferred axis falls to the default and returns 0 whatever is selected, and the curve
// orientation is not checked against its range.
int DATUM_AXIS_BUILDER::validate_nothrow() {
  switch (m_type) {
    case kAxisIntersection:
      return axis_selected(m_object1) == NULL_TAG || axis_selected(m_object2) == NULL_TAG ? kErrMissingSelection
                                                                                          : 0;
    case kAxisCurveOrFace:
      return axis_selected(m_curveOrFace) == NULL_TAG ? kErrMissingSelection : 0;
    case kAxisOnCurve:
      if (axis_on_curve_curve(this) == NULL_TAG) return kErrMissingSelection;
      return (m_curveOrientation == kAxisPerpendicularToObject || m_curveOrientation == kAxisParallelToObject) &&
                     axis_selected(m_orientationObject) == NULL_TAG
                 ? kErrMissingSelection
                 : 0;
    case kAxisPointAndDirection:
      return m_point == NULL_TAG || m_vector == NULL_TAG ? kErrMissingSelection : 0;
    case kAxisTwoPoints:
      return m_point1 == NULL_TAG || m_point2 == NULL_TAG ? kErrMissingSelection : 0;
    default:
      return 0;
  }
}

}  // namespace Vorn

// A datum of the target whose direction is not parallel to the given one
// (unitised in place) can be the horizontal reference.
extern "C" int datum_as_horz_ref(int target, double* direction) {
  // The caller's array is overwritten with the unit vector: (0, 0, 2) comes back as (0, 0, 1).
  VEC3_unitize(direction, 1e-10, nullptr, direction);
  Vorn::PoolArray<Vorn::FEATURE_RECORD*> records;
  const int n = CM_tmp_get_all_frecs_of_target(target, records.out());
  int found = 0;
  // Stops at the first datum that fits, since only its existence is reported and not which one it
  // is.
  for (int i = 0; i < n && found == 0; ++i) {
    const char* type = FREC_ask_type(records[i]);
    if (type == nullptr) continue;
    // The type name is searched for the text, so longer names that contain it match too. The
    // distinction is needed below, because planes and axes have separate direction queries.
    const bool plane = std::strstr(type, "DATUM_PLANE") != nullptr;
    if (!plane && std::strstr(type, "DATUM_AXIS") == nullptr) continue;
    const tag_t entity = FREC_ask_body_eid_p(records[i]);
    double d[3];
    // A datum whose direction cannot be read is skipped and does not end the search.
    if ((plane ? DPLANE_ask_direction(entity, d) : DAXIS_ask_direction(entity, d)) != 0) continue;
    // With direction (0, 0, 1), a datum along (1, 0, 0) sets found to 1, while one along (0, 0, 1)
    // is passed over.
    if (!VEC3_is_parallel(d, direction, 1e-10)) found = 1;
  }
  return found;
}
