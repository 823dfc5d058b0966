// The datum axis builder: the user's choices by axis type (selection lists,
// the on-curve section and the location on the curve), their conversion into
// the constraint record, its evaluation and sizing, the preview axis, the
// commit that creates or edits the feature, and an existing feature read back
// into choices.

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

namespace {

using Data = DATUM_CONSTRAINT_ui_data_s;
using Vorn::Math::Point3;
using datum_builders::slot_as;

enum AxisType {
  kAxisInferred = 0,
  kAxisIntersection = 1,
  kAxisCurveOrFace = 2,
  kAxisOnCurve = 3,
  kAxisWorkX = 4,
  kAxisWorkY = 5,
  kAxisWorkZ = 6,
  kAxisPointAndDirection = 7,
  kAxisTwoPoints = 8,
  kAxisFixed = 9
};
enum CurveOrientation { kAxisTangent = 0, kAxisNormal = 1, kAxisBinormal = 2, kAxisPerpendicularToObject = 3, kAxisParallelToObject = 4 };

constexpr int kErrMissingSelection = 671387;
constexpr int kErrNoSnapshot = 670305;
constexpr int kErrNoPathCurve = 674779;
constexpr int kErrSeveralPathCurves = 674780;
constexpr size_t kStatusTextLength = 133;

const char* const kOrientationTexts[] = {
    "Datum is currently tangent to selected object.", "Datum is currently normal to selected object.",
    "Datum is currently binormal to selected object.", "Datum is currently perpendicular to selected object.",
    "Datum is currently parallel to selected object."};

void bounded_text(char* out, const char* text) { std::snprintf(out, kStatusTextLength, "%s", text); }

double* p3(Point3* p) { return &p->x; }

// The next slot takes the geometry; both counts grow.
void add(CONSTR_MNGMT_data_t& c, tag_t tag, int cls, int kind) {
  if (c.num_geom >= CONSTR_MNGMT_MAX_SLOTS) return;
  slot_as(c.cst_data[c.num_geom], tag, cls, kind);
  c.num_geom += 1;
  c.num_csts = c.num_geom;
}

// A reset record that keeps the mode and versions.
void reset_keeping_versions(CONSTR_MNGMT_data_t& c) {
  const int mode = c.mode, wb = c.wb_version, algo = c.algo_version;
  CONSTR_MNGMT_init_data(&c);
  c.mode = mode;
  c.wb_version = wb;
  c.algo_version = algo;
}

bool is_frenet(const CONSTR_MNGMT_cst_data_t& s) { return s.cst_type == CONSTR_MNGMT_CONSTR_FRENET; }

bool far_apart(const double a[3], const double b[3]) {
  double d[3];
  Vorn::Math::difference(b, a, d);
  return Vorn::Math::dot(d, d) > 1e-20;
}

void unit_between(const double a[3], const double b[3], double u[3]) {
  double d[3], length = 0;
  Vorn::Math::difference(b, a, d);
  if (VEC3_unitize(d, 1e-10, &length, u) != 0) u[0] = u[1] = 0, u[2] = 1;
}

// The curve a frenet slot is solved against: for an edge reference (or a
// solid edge, through its reference) the feature's live curve snapshot, taken
// to the asked sleep state; without a record or a live snapshot the geometry
// itself. Codes: 0; kErrNoSnapshot for no geometry or a snapshot that cannot
// be asked.
int solve_geometry(const CONSTR_MNGMT_cst_data_t& s, Vorn::FEATURE_RECORD* record, bool asleep, tag_t* curve) {
  *curve = s.geom_tag;
  if (s.geom_tag == NULL_TAG) return kErrNoSnapshot;
  auto* eref = datum_class::as_kind<Vorn::EDGE_REFERENCE>(TAG_ask_pointer_of_tag(s.geom_tag));
  if (eref == nullptr && builder_snapshots::is_solid_edge_entity(s.geom_tag))
    eref = EREF_find_eref_of_edge(static_cast<int>(ES_solid_ask_kernvex_tag(s.geom_tag)));
  if (eref == nullptr) return 0;
  *curve = OM_ask_object_tag(eref);
  if (record == nullptr || !EREF_is_snapshot_alive(eref, record)) return 0;
  int error = 0;
  const tag_t snapshot = CMP_ask_curve_snapshot(*curve, record, false, -1.0, &error);
  if (error != 0) return error;
  if (snapshot == NULL_TAG) return kErrNoSnapshot;
  if (asleep) {
    gt316(snapshot);
    RM_set_sleep_state(snapshot, true);
  }
  *curve = snapshot;
  return 0;
}

// The on-curve slot of a record: slot 0 of a single frenet geometry, or
// with two geometries the first of slots 0 and 1 that is frenet; -1 none.
int on_curve_slot(const CONSTR_MNGMT_data_t& c) {
  if (c.num_geom == 1) return is_frenet(c.cst_data[0]) ? 0 : -1;
  if (c.num_geom == 2) return is_frenet(c.cst_data[0]) ? 0 : is_frenet(c.cst_data[1]) ? 1 : -1;
  return -1;
}

// --- selections as the conversions see them -------------------------------------------

Vorn::SELECT_OBJECT_list* axis_list(Vorn::OM::Object* object) { return dynamic_cast<Vorn::SELECT_OBJECT_list*>(object); }

tag_t axis_selected(Vorn::OM::Object* object) {
  const Vorn::SELECT_OBJECT_list* list = axis_list(object);
  return list != nullptr ? list->GetValue() : NULL_TAG;
}

void axis_select(Vorn::OM::Object* object, tag_t tag) {
  if (Vorn::SELECT_OBJECT_list* list = axis_list(object)) list->SetValue(tag);
}

bool axis_is_type(tag_t tag, int type) { return tag != NULL_TAG && RM_is_entity(tag) && RM_ask_entity_type(tag) == type; }
bool axis_is_point(tag_t tag) { return axis_is_type(tag, RM_type_point); }
bool axis_is_direction(tag_t tag) { return axis_is_type(tag, RM_type_direction); }
bool axis_is_linear(tag_t tag) { return tag != NULL_TAG && CONSTR_MNGMT_is_axis_eid(tag, 0); }
bool axis_is_planar_face(tag_t tag) { return tag != NULL_TAG && CONSTR_MNGMT_is_face_eid(tag, 0); }
bool axis_is_revolved(tag_t tag) { return tag != NULL_TAG && CONSTR_MNGMT_is_cyl_con_tor_rev_face(tag); }
bool axis_is_spherical(tag_t tag) { return tag != NULL_TAG && CONSTR_MNGMT_is_sph_face(tag); }
bool axis_is_curve(tag_t tag) { return tag != NULL_TAG && CONSTR_MNGMT_is_curve_or_edge(tag); }
bool axis_is_bent_curve(tag_t tag) { return axis_is_curve(tag) && !axis_is_linear(tag); }
bool axis_is_analytic(tag_t tag) { return tag != NULL_TAG && CONSTR_MNGMT_is_non_planar_analytical_surface(tag); }

// Whether a smart direction of the analytic face at the point can be made;
// the one made to tell is deleted with the next update.
bool axis_has_direction_at(tag_t face, tag_t point) {
  tag_t direction = NULL_TAG;
  CONSTR_MNGMT_get_smart_direction_of_object(face, point, &direction);
  if (direction == NULL_TAG) return false;
  UPDATE_log_entity_to_delete(direction);
  return true;
}

// The location on the curve into a frenet slot: its value as a percentage
// (parameter type 1) or a distance (0), the expression's text and, when
// asked, its tag.
void axis_take_location(CONSTR_MNGMT_cst_data_t& s, const Vorn::OnPathDimBuilder* location, bool with_tag) {
  if (location == nullptr) return;
  EXP_expression_t* exp = location->GetExp();
  s.frenet_parm_type = location->IsPercent() ? 1 : 0;
  if (exp == nullptr) return;
  s.cst_value = EXP_ask_value_of_exp(exp);
  const char* text = EXP_ask_exp_str_of_exp(exp);
  datum_builder_copy_text(s.cst_str, text != nullptr ? text : "");
  if (with_tag) s.exp_tag = OM_ask_object_tag(exp);
}

// A preview axis entity that no feature owns is deleted with the next update.
void axis_drop_preview(tag_t axis) {
  if (axis != NULL_TAG && RM_is_entity(axis) && MODL_ask_feature_of_rm_entity(axis) == nullptr)
    UPDATE_log_entity_to_delete(axis);
}

// A reference the builder held, let go of; the object is deleted with the
// next update when nothing else refers to it.
void axis_release_entity(tag_t tag) {
  if (tag == NULL_TAG || TAG_ask_pointer_of_tag(tag) == nullptr) return;
  if (OM_count_referencing_top_objects(TAG_ask_pointer_of_tag(tag), 0) == 0) UPDATE_log_entity_to_delete(tag);
}

// An existing on-curve axis gives the builder its path: the smart composite
// curve it already follows, or one made of a section of its curve.
void take_path_of_feature(Vorn::DATUM_AXIS_BUILDER* builder, Vorn::FEATURE_RECORD* record) {
  auto* parms = datum_class::as_kind<Vorn::DATUM_PARMS>(FREC_ask_parms(record));
  if (parms == nullptr) return;
  CONSTR_MNGMT_data_t c;
  DATUM_CONSTR_get_constraint_data_ui(parms, &c);
  const int slot = on_curve_slot(c);
  if (slot < 0) return;
  const tag_t geometry = c.cst_data[slot].geom_tag;
  if (geometry == NULL_TAG) return;
  if (SO_is_so(geometry)) {
    auto* composite = datum_class::as_kind<Vorn::WireFrame::SmartCompositeCurveParms>(SO_ask_parms(geometry));
    if (composite == nullptr) return;
    builder->SetSmartCompositeCurve(geometry);
    builder->SetSection(composite->GetSection());
    return;
  }
  const tag_t part = PART_ask_part_of_object(OM_ask_object_tag(record));
  auto* sections = dynamic_cast<Vorn::JAM::SectionCollection_Interface*>(
      Vorn::JAM::ClassInitializer::GetUnjournalledInterface("SectionCollection"));
  auto* curves = dynamic_cast<Vorn::JAM::CurveCollection_Interface*>(
      Vorn::JAM::ClassInitializer::GetUnjournalledInterface("CurveCollection"));
  tag_t section = NULL_TAG, curve = NULL_TAG;
  if (sections == nullptr || curves == nullptr || sections->CreateSectionOfGeometry(part, geometry, &section) != 0)
    return;
  if (curves->CreateSmartCompositeCurve(part, section, 1, TOLER_ask_distance_tol(), &curve) != 0) {
    UPDATE_log_entity_to_delete(section);
    return;
  }
  builder->SetSmartCompositeCurve(curve);
  builder->SetSection(TAG_ask_pointer_of_tag(section));
}

}  // namespace

extern "C" int JAX_DATUM_AXIS_BUILDER_evaluate_path(Vorn::DATUM_AXIS_BUILDER* builder, tag_t section) {
  if (builder == nullptr) return kErrMissingSelection;
  if (builder->m_smartCompositeCurve != NULL_TAG) {
    SO_evaluate(builder->m_smartCompositeCurve);
    return 0;
  }
  auto* sc = datum_class::as_kind<Vorn::SC_section>(section != NULL_TAG ? TAG_ask_pointer_of_tag(section) : nullptr);
  int n = 0;
  Vorn::PoolArray<tag_t> outputs;
  if (sc != nullptr) SC_section_ask_output_curves(sc, &n, outputs.out(), nullptr);
  if (n == 0) return kErrNoPathCurve;
  if (n > 1) return kErrSeveralPathCurves;
  auto* curves = dynamic_cast<Vorn::JAM::CurveCollection_Interface*>(
      Vorn::JAM::ClassInitializer::GetUnjournalledInterface("CurveCollection"));
  if (curves == nullptr) return JAM_ERR_no_automation_class;
  tag_t curve = NULL_TAG;
  const int code = curves->CreateSmartCompositeCurve(CONTEXT_ask_work_part(), section, 1, TOLER_ask_distance_tol(), &curve);
  if (code == 0) builder->SetSmartCompositeCurve(curve);
  return code;
}

namespace Vorn {

void DATUM_AXIS_BUILDER::InitCreate(CM_part* part, FEATURE_RECORD* record) {
  auto* data = static_cast<Data*>(SM_alloc_persistent(sizeof(Data)));
  std::memset(data, 0, sizeof *data);
  DATUM_BUILDER::init_object(part, record);
  CONSTR_MNGMT_init_wb_solver();
  CONSTR_MNGMT_init_data(&data->constraint_data);
  data->constraint_data.wb_version = 4096;
  data->constraint_data.method_type = 0;
  data->constraint_data.mode = record != nullptr ? 2 : 1;
  data->frec = record;
  data->datum_tag = NULL_TAG;
  OM__log(this);
  datum_cre_data_structure = data;

  PART_part* owner = CONTEXT_ask_work_part_p();
  const tag_t owner_tag = CONTEXT_ask_work_part();
  SetObjects(SELECT_OBJECT_listFactory::Create(owner));
  SetCurve(SELECT_OBJECT_listFactory::Create(owner));
  m_smartCompositeCurve = NULL_TAG;
  if (record != nullptr) take_path_of_feature(this, record);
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
      CONSTR_MNGMT_data_t& c = data->constraint_data;
      DATUM_CONSTR_get_constraint_data_ui(parms, &c);
      const int slot = on_curve_slot(c);
      if (slot >= 0 && c.cst_data[slot].exp_tag != NULL_TAG) {
        exp = datum_class::as_kind<EXP_expression>(TAG_ask_pointer_of_tag(c.cst_data[slot].exp_tag));
        percent = is_frenet(c.cst_data[0]) && c.cst_data[0].frenet_parm_type == 1;
      }
    }
  }
  if (exp == nullptr) {
    percent = false;
    EXP_create_sys_exp_with_units_all_errors(owner_tag, "0", UNIT_ask_default_unit_obj_for_measure(0), &exp);
  }
  SetArcLength(OnPathDimBuilderFactory::New(exp, 0, false, percent, true));
  m_alternateSolutionType = 1;
  SetOrientationObject(SELECT_OBJECT_listFactory::Create(owner));
  // A new axis stays defined by its constraints until it is made fixed.
  m_isAssociative = true;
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
    EXP_expression_t* exp = location->GetExp();
    const tag_t exp_tag = exp != nullptr ? OM_ask_object_tag(exp) : NULL_TAG;
    SetArcLength(static_cast<OM::Object*>(nullptr));
    OM_delete_object(location);
    // Refused while a feature's constraint refers to it.
    if (exp_tag != NULL_TAG) EXP_delete_exp_tag(exp_tag);
  }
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
  EvaluateConstraintData(&error);
}

bool DATUM_AXIS_BUILDER::get_reverse_direction() {
  Data* d = datum_builder_data(this);
  return d != nullptr && d->constraint_data.flip;
}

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
    c.cst_data[0].geom_tag = swap ? secondGeometry : curve;
    c.cst_data[1].geom_tag = swap ? curve : secondGeometry;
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
    c.cst_data[i].cst_attribute = (useArcLength & (1 << i)) != 0 ? 1 : 0;
  }
  d->creation_method = 2;
  datum_cre_data_structure = d;
  SetIsAssociative(true);
}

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
  for (int i = 0; i < c.num_geom; ++i) {
    c.cst_data[i].cst_attribute = 0;
    c.cst_data[i].frenet_parm_type = 0;
    c.cst_data[i].cst_value = 0;
  }
  d->creation_method = 0;
  CONSTR_MNGMT_axis_ask_constraint(&c);
  datum_builders::store_choices(c, choices);
  c.flip = reverse != 0;
  datum_cre_data_structure = d;
  SetIsAssociative(true);
}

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

int DATUM_AXIS_BUILDER::GetAlternateSolutionType() const {
  return m_type == kAxisInferred || m_type == kAxisOnCurve ? m_alternateSolutionType : 0;
}

void DATUM_AXIS_BUILDER::SetAlternateSolutionType(int solution) {
  if (m_type != kAxisInferred && m_type != kAxisOnCurve) return;
  Data* d = datum_builder_data(this);
  if (d != nullptr) d->constraint_data.cst_data[0].cst_attribute = solution;
  OM__log(this);
  m_alternateSolutionType = solution;
}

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
  if (orientation < kAxisTangent || orientation > kAxisParallelToObject) return;
  bounded_text(text, kOrientationTexts[orientation]);
}

void DATUM_AXIS_BUILDER::GetAlternateSolutionString(char* text) {
  Data* d = datum_builder_data(this);
  const CONSTR_MNGMT_cst_data_t* frenet = nullptr;
  if (d != nullptr)
    for (int i = 0; i < d->constraint_data.num_csts && i < CONSTR_MNGMT_MAX_SLOTS && frenet == nullptr; ++i)
      if (is_frenet(d->constraint_data.cst_data[i])) frenet = &d->constraint_data.cst_data[i];
  if (frenet == nullptr) {
    text[0] = '\0';
    return;
  }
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
  if (m_type < kAxisInferred || m_type > kAxisFixed) return -1;
  return m_type == kAxisInferred ? CheckInferredConstraintDataStatus() : CheckRegularConstraintDataStatus();
}

int DATUM_AXIS_BUILDER::CheckInferredConstraintDataStatus() {
  if (m_type != kAxisInferred || GetObjects() == nullptr) return -1;
  const std::vector<tag_t> objects = GetObjects()->Tags();
  if (objects.size() == 1) {
    const tag_t a = objects[0];
    const bool valid = axis_is_revolved(a) || axis_is_spherical(a) || axis_is_linear(a) || axis_is_bent_curve(a);
    return valid ? 1 : -1;
  }
  if (objects.size() != 2) return -1;
  const tag_t a = objects[0], b = objects[1];
  bool valid = false;
  if (axis_is_point(b))
    valid = axis_is_point(a) || axis_is_linear(a) || axis_is_planar_face(a) || axis_is_revolved(a) ||
            axis_is_direction(a);
  if (!valid && axis_is_planar_face(b)) valid = axis_is_planar_face(a) || axis_is_curve(a) || axis_is_point(a);
  if (!valid && (axis_is_linear(b) || axis_is_revolved(b))) valid = axis_is_point(a) || axis_is_curve(a);
  if (!valid && axis_is_direction(b)) valid = axis_is_point(a);
  if (!valid && axis_is_analytic(b) && axis_is_point(a)) valid = axis_has_direction_at(b, a);
  return valid ? 1 : -1;
}

// The curve of the on-curve type: the path made of a non-empty section,
// else the selected curve.
static tag_t axis_on_curve_curve(const DATUM_AXIS_BUILDER* b) {
  SC_section* section = b->GetSection();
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
      if (m_curveOrientation >= kAxisPerpendicularToObject && axis_selected(m_orientationObject) == NULL_TAG)
        return -1;
      return 1;
    case kAxisPointAndDirection:
      return m_point != NULL_TAG && m_vector != NULL_TAG ? 1 : -1;
    case kAxisTwoPoints:
      return m_point1 != NULL_TAG && m_point2 != NULL_TAG ? 1 : -1;
    case kAxisWorkX:
    case kAxisWorkY:
    case kAxisWorkZ:
    case kAxisFixed:
      return 1;
    default:
      return -1;
  }
}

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

// --- conversion of the choices --------------------------------------------------------

void DATUM_AXIS_BUILDER::ConvertBuilderDataToRegularConstraintData() {
  Data* d = datum_builder_data(this);
  if (d == nullptr) return;
  CONSTR_MNGMT_data_t& c = d->constraint_data;
  reset_keeping_versions(c);
  c.flip = m_isAxisReversed;
  c.resized_distance_at_start = m_resizedStartDistance;
  c.resized_distance_at_end = m_resizedEndDistance;
  switch (m_type) {
    case kAxisIntersection:
      for (OM::Object* face : {m_object1, m_object2}) {
        const tag_t t = axis_selected(face);
        if (t != NULL_TAG) add(c, t, CONSTR_MNGMT_GEOM_FACE, CONSTR_MNGMT_CONSTR_COINCIDENT);
      }
      break;
    case kAxisCurveOrFace: {
      const tag_t t = axis_selected(m_curveOrFace);
      if (axis_is_revolved(t) || axis_is_spherical(t))
        add(c, t, CONSTR_MNGMT_GEOM_FACE, CONSTR_MNGMT_CONSTR_COINCIDENT);
      else if (axis_is_linear(t))
        add(c, t, CONSTR_MNGMT_GEOM_LINEAR, CONSTR_MNGMT_CONSTR_COINCIDENT);
      break;
    }
    case kAxisOnCurve: {
      const tag_t curve = axis_on_curve_curve(this);
      const bool to_object =
          m_curveOrientation == kAxisPerpendicularToObject || m_curveOrientation == kAxisParallelToObject;
      if (curve != NULL_TAG) {
        // A line has no normal or binormal of its own: a new axis keeps its tangent.
        const bool straight = c.mode == 1 && CONSTR_MNGMT_is_valid_linear_curve(curve, &c) != 0;
        int attribute = 1;
        if (m_curveOrientation == kAxisNormal && !straight) attribute = 2;
        if (m_curveOrientation == kAxisBinormal && !straight) attribute = 3;
        add(c, curve, CONSTR_MNGMT_GEOM_CURVE, CONSTR_MNGMT_CONSTR_FRENET);
        CONSTR_MNGMT_cst_data_t& slot = c.cst_data[c.num_geom - 1];
        slot.cst_attribute = attribute;
        const OnPathDimBuilder* location = GetArcLength();
        if (location != nullptr && location->HasPath()) axis_take_location(slot, location, true);
      }
      const tag_t object = axis_selected(m_orientationObject);
      if (to_object && object != NULL_TAG) {
        const int kind = m_curveOrientation == kAxisParallelToObject ? CONSTR_MNGMT_CONSTR_PARALLEL
                                                                     : CONSTR_MNGMT_CONSTR_PERPENDICULAR;
        const int before = c.num_geom;
        if (axis_is_planar_face(object) || axis_is_revolved(object))
          add(c, object, CONSTR_MNGMT_GEOM_FACE, kind);
        else if (axis_is_linear(object))
          add(c, object, CONSTR_MNGMT_GEOM_LINEAR, kind);
        if (curve != NULL_TAG && c.num_geom > before) c.cst_data[0].cst_attribute = 7;
      }
      break;
    }
    case kAxisPointAndDirection:
      if (m_point == NULL_TAG) break;
      add(c, m_point, CONSTR_MNGMT_GEOM_POINT, CONSTR_MNGMT_CONSTR_COINCIDENT);
      if (m_vector != NULL_TAG) {
        // A point on a surface takes the direction as its normal: parallel.
        const bool on_surface = POINT_is_on_surface(DATUM_CONSTR_ask_ui_point_parent(m_point));
        add(c, m_vector, CONSTR_MNGMT_GEOM_DIRECTION,
            on_surface || m_directionOrientation != 1 ? CONSTR_MNGMT_CONSTR_PARALLEL
                                                      : CONSTR_MNGMT_CONSTR_PERPENDICULAR);
      }
      break;
    case kAxisTwoPoints:
      if (m_point1 == NULL_TAG) break;
      add(c, m_point1, CONSTR_MNGMT_GEOM_POINT, CONSTR_MNGMT_CONSTR_COINCIDENT);
      if (m_point2 != NULL_TAG) add(c, m_point2, CONSTR_MNGMT_GEOM_POINT, CONSTR_MNGMT_CONSTR_COINCIDENT);
      break;
    default:
      break;
  }
}

void DATUM_AXIS_BUILDER::ConvertBuilderDataToInferredConstraintData() {
  Data* d = datum_builder_data(this);
  if (d == nullptr || m_type != kAxisInferred) return;
  CONSTR_MNGMT_data_t& c = d->constraint_data;
  reset_keeping_versions(c);
  c.flip = m_isAxisReversed;
  c.resized_distance_at_start = m_resizedStartDistance;
  c.resized_distance_at_end = m_resizedEndDistance;
  if (GetObjects() == nullptr) return;
  const std::vector<tag_t> objects = GetObjects()->Tags();
  // The curve A as the frenet slot: its alternate solution (or the one
  // given) and the location on it.
  auto frenet = [&](tag_t curve, int attribute) {
    add(c, curve, CONSTR_MNGMT_GEOM_CURVE, CONSTR_MNGMT_CONSTR_FRENET);
    CONSTR_MNGMT_cst_data_t& slot = c.cst_data[c.num_geom - 1];
    slot.cst_attribute = attribute;
    axis_take_location(slot, GetArcLength(), false);
  };
  auto point_along_vector = [&](tag_t point) {
    add(c, point, CONSTR_MNGMT_GEOM_POINT, CONSTR_MNGMT_CONSTR_COINCIDENT);
    add(c, m_vector, CONSTR_MNGMT_GEOM_DIRECTION, CONSTR_MNGMT_CONSTR_PARALLEL);
    c.method_type = kAxisPointAndDirection;
  };
  if (objects.size() == 1) {
    const tag_t a = objects[0];
    if (axis_is_linear(a)) {
      add(c, a, CONSTR_MNGMT_GEOM_LINEAR, CONSTR_MNGMT_CONSTR_COINCIDENT);
      c.method_type = kAxisCurveOrFace;
    } else if (axis_is_revolved(a) || axis_is_spherical(a)) {
      add(c, a, CONSTR_MNGMT_GEOM_FACE, CONSTR_MNGMT_CONSTR_COINCIDENT);
      c.method_type = kAxisCurveOrFace;
    } else if (axis_is_bent_curve(a)) {
      frenet(a, GetAlternateSolutionType());
      c.method_type = kAxisOnCurve;
    }
    return;
  }
  if (objects.size() != 2) return;
  const tag_t a = objects[0], b = objects[1];
  if (axis_is_point(a) && axis_is_point(b)) {
    add(c, a, CONSTR_MNGMT_GEOM_POINT, CONSTR_MNGMT_CONSTR_COINCIDENT);
    add(c, b, CONSTR_MNGMT_GEOM_POINT, CONSTR_MNGMT_CONSTR_COINCIDENT);
    c.method_type = kAxisTwoPoints;
  } else if (axis_is_point(b) &&
             (axis_is_linear(a) || axis_is_planar_face(a) || axis_is_revolved(a) || axis_is_direction(a))) {
    // The direction is the one given, not the object's own.
    add(c, b, CONSTR_MNGMT_GEOM_POINT, CONSTR_MNGMT_CONSTR_COINCIDENT);
    add(c, axis_is_direction(a) ? a : m_vector, CONSTR_MNGMT_GEOM_DIRECTION, CONSTR_MNGMT_CONSTR_PARALLEL);
    c.method_type = kAxisPointAndDirection;
  } else if (axis_is_planar_face(b) || axis_is_analytic(b)) {
    if (axis_is_point(a)) {
      point_along_vector(a);
    } else if (axis_is_planar_face(a)) {
      add(c, a, CONSTR_MNGMT_GEOM_FACE, CONSTR_MNGMT_CONSTR_COINCIDENT);
      add(c, b, CONSTR_MNGMT_GEOM_FACE, CONSTR_MNGMT_CONSTR_COINCIDENT);
      c.method_type = kAxisIntersection;
    } else if (axis_is_curve(a)) {
      frenet(a, 7);
      add(c, b, CONSTR_MNGMT_GEOM_FACE, CONSTR_MNGMT_CONSTR_PERPENDICULAR);
      c.method_type = kAxisOnCurve;
    }
  } else if (axis_is_linear(b) || axis_is_revolved(b)) {
    if (axis_is_point(a)) {
      point_along_vector(a);
    } else if (axis_is_curve(a)) {
      frenet(a, 7);
      add(c, b, CONSTR_MNGMT_GEOM_LINEAR, CONSTR_MNGMT_CONSTR_PERPENDICULAR);
      c.method_type = kAxisOnCurve;
    }
  } else if (axis_is_direction(b) && axis_is_point(a)) {
    add(c, a, CONSTR_MNGMT_GEOM_POINT, CONSTR_MNGMT_CONSTR_COINCIDENT);
    add(c, b, CONSTR_MNGMT_GEOM_DIRECTION, CONSTR_MNGMT_CONSTR_PARALLEL);
    c.method_type = kAxisPointAndDirection;
  }
}

// --- update, evaluation and sizing -----------------------------------------------------

void DATUM_AXIS_BUILDER::UpdateInferredConstraintData(int* error) {
  *error = 0;
  if (m_type != kAxisInferred || CheckInferredConstraintDataStatus() != 1) return;
  ConvertBuilderDataToInferredConstraintData();
  EvaluateConstraintData(error);
}

void DATUM_AXIS_BUILDER::UpdateRegularConstraintData(int* error) {
  *error = 0;
  if (m_type < kAxisIntersection || m_type > kAxisFixed || CheckRegularConstraintDataStatus() != 1) return;
  ConvertBuilderDataToRegularConstraintData();
  EvaluateConstraintData(error);
}

int DATUM_AXIS_BUILDER::EvaluateConstraintData(int* error) {
  *error = 0;
  Data* d = datum_builder_data(this);
  if (d == nullptr) return -1;
  CONSTR_MNGMT_data_t& c = d->constraint_data;
  // Frenet slots are solved against their curves, and keep their geometry.
  tag_t kept[CONSTR_MNGMT_MAX_SLOTS] = {};
  for (int i = 0; i < c.num_geom && i < CONSTR_MNGMT_MAX_SLOTS; ++i) {
    kept[i] = c.cst_data[i].geom_tag;
    if (!is_frenet(c.cst_data[i])) continue;
    tag_t curve = NULL_TAG;
    if ((*error = solve_geometry(c.cst_data[i], d->frec, false, &curve)) != 0) {
      for (int k = 0; k < i; ++k) c.cst_data[k].geom_tag = kept[k];
      return -1;
    }
    c.cst_data[i].geom_tag = curve;
  }
  Point3 start, end;
  const int status = CONSTR_MNGMT_axis_evaluate(&c, &start, &end, error);
  for (int i = 0; i < c.num_geom && i < CONSTR_MNGMT_MAX_SLOTS; ++i) c.cst_data[i].geom_tag = kept[i];
  if (*error != 0) return status;
  Vorn::Math::copy(p3(&start), c.axis_start);
  Vorn::Math::copy(p3(&end), c.axis_end);
  SetDefaultSize();
  Point3 s{c.axis_start[0], c.axis_start[1], c.axis_start[2]}, e{c.axis_end[0], c.axis_end[1], c.axis_end[2]};
  SetDefaultEndPoints(&s, &e);
  return 1;
}

void DATUM_AXIS_BUILDER::UpdateConstraintData(int* error) {
  *error = 0;
  Data* d = datum_builder_data(this);
  if (d == nullptr) return;
  CONSTR_MNGMT_data_t& c = d->constraint_data;
  for (int i = 0; i < c.num_geom && i < CONSTR_MNGMT_MAX_SLOTS; ++i) {
    tag_t curve = NULL_TAG;
    if (is_frenet(c.cst_data[i]) && (*error = solve_geometry(c.cst_data[i], d->frec, true, &curve)) != 0) return;
  }
  if (m_type == kAxisInferred)
    UpdateInferredConstraintData(error);
  else if (m_type >= kAxisIntersection && m_type <= kAxisFixed)
    UpdateRegularConstraintData(error);
  if (std::fabs(m_resizedStartDistance) > 1e-10 || std::fabs(m_resizedEndDistance) > 1e-10) {
    const double* d0 = m_defaultEndPoints;
    const double* d1 = m_defaultEndPoints + 3;
    double u[3];
    unit_between(d0, d1, u);
    Point3 s{d0[0], d0[1], d0[2]}, e{d1[0], d1[1], d1[2]};
    if (std::fabs(m_resizedStartDistance) > 1e-10)
      s = {d0[0] + m_resizedStartDistance * u[0], d0[1] + m_resizedStartDistance * u[1],
           d0[2] + m_resizedStartDistance * u[2]};
    if (std::fabs(m_resizedEndDistance) > 1e-10)
      e = {d0[0] + m_resizedEndDistance * u[0], d0[1] + m_resizedEndDistance * u[1],
           d0[2] + m_resizedEndDistance * u[2]};
    SetEndPoints(&s, &e);
  }
  if (!m_isAssociative) {
    double s[3], e[3];
    Vorn::Math::copy(c.axis_start, s);
    Vorn::Math::copy(c.axis_end, e);
    const double at_start = c.resized_distance_at_start, at_end = c.resized_distance_at_end;
    reset_keeping_versions(c);
    c.resized_distance_at_start = at_start;
    c.resized_distance_at_end = at_end;
    Vorn::Math::difference(e, s, c.direction);
    Vorn::Math::copy(s, c.root_point);
    Vorn::Math::copy(s, c.axis_start);
    Vorn::Math::copy(e, c.axis_end);
  }
}

void DATUM_AXIS_BUILDER::SetEndPoints(Point3* start, Point3* end) {
  Data* d = datum_builder_data(this);
  if (d == nullptr) return;
  CONSTR_MNGMT_data_t& c = d->constraint_data;
  Vorn::Math::copy(c.axis_start, c.old_axis_start);
  Vorn::Math::copy(c.axis_end, c.old_axis_end);
  Vorn::Math::copy(c.axis_start, c.old_origin);
  Vorn::Math::copy(p3(start), c.axis_start);
  Vorn::Math::copy(p3(end), c.axis_end);
  Vorn::Math::copy(p3(start), c.root_point);
  unit_between(c.axis_start, c.axis_end, c.direction);
}

void DATUM_AXIS_BUILDER::GetEndPoints(Point3* start, Point3* end) {
  Data* d = datum_builder_data(this);
  if (d == nullptr) return;
  Vorn::Math::copy(d->constraint_data.axis_start, p3(start));
  Vorn::Math::copy(d->constraint_data.axis_end, p3(end));
}

void DATUM_AXIS_BUILDER::SetDefaultEndPoints(Point3* start, Point3* end) {
  OM__log(this);
  Vorn::Math::copy(p3(start), m_defaultEndPoints);
  Vorn::Math::copy(p3(end), m_defaultEndPoints + 3);
}

void DATUM_AXIS_BUILDER::GetDefaultEndPoints(Point3* start, Point3* end) {
  Vorn::Math::copy(m_defaultEndPoints, p3(start));
  Vorn::Math::copy(m_defaultEndPoints + 3, p3(end));
}

void DATUM_AXIS_BUILDER::GetResizedDistances(Point3* p0, Point3* p1, Point3* p2, Point3* p3_, double* d0,
                                             double* d1) {
  (void)p1;
  double a[3], b[3];
  Vorn::Math::difference(p3(p2), p3(p0), a);
  Vorn::Math::difference(p3(p3_), p3(p0), b);
  *d0 = std::sqrt(Vorn::Math::dot(a, a));
  *d1 = std::sqrt(Vorn::Math::dot(b, b));
}

void DATUM_AXIS_BUILDER::SetDefaultSize() {
  Data* d = datum_builder_data(this);
  if (d == nullptr) return;
  CONSTR_MNGMT_data_t& c = d->constraint_data;
  if (m_type == kAxisWorkX || m_type == kAxisWorkY || m_type == kAxisWorkZ) {
    double origin[3], matrix[9], direction[3];
    WCS_ask_origin(origin);
    WCS_ask_matrix(matrix);
    Vorn::Math::copy(matrix + 3 * (m_type - kAxisWorkX), direction);
    CONTEXT_adjust_point(3, origin, 4, origin);
    CONTEXT_adjust_direction(3, direction, 4, direction);
    if (c.flip)
      for (double& x : direction) x = -x;
    Vorn::Math::copy(origin, c.root_point);
    Vorn::Math::copy(direction, c.direction);
    Vorn::Math::copy(origin, c.axis_start);
    Vorn::Math::copy(origin, c.old_axis_start);
    for (int i = 0; i < 3; ++i) c.axis_end[i] = c.old_axis_end[i] = origin[i] + direction[i];
    Vorn::Math::copy(direction, c.old_normal);
  }
  if (far_apart(c.axis_start, c.axis_end)) {
    double u[3], ends[6];
    unit_between(c.axis_start, c.axis_end, u);
    DATUM_CONSTR_resize_daxis(c.num_geom, c.cst_data, c.axis_start, u, ends);
    Vorn::Math::copy(ends, c.axis_start);
    Vorn::Math::copy(ends + 3, c.axis_end);
  }
  if (m_type == kAxisFixed && d->frec != nullptr) {
    DAXIS_ask_end_points(FREC_ask_body_eid_p(d->frec), c.axis_start, c.axis_end);
    c.flip = m_isAxisReversed;
    Vorn::Math::difference(c.axis_end, c.axis_start, c.direction);
    if (m_isAxisReversed)
      for (double& x : c.direction) x = -x;
    for (int i = 0; i < 3; ++i) c.axis_end[i] = c.axis_start[i] + c.direction[i];
  }
}

// --- selections of the automation layer ------------------------------------------------

// A journal records the displayed edge, not the feature's snapshot of it.
OM::Object* DATUM_AXIS_BUILDER::GetJAAssocEntityForOnCurveVector() {
  if (SELECT_OBJECT_list* list = axis_list(m_curve)) {
    const tag_t curve = list->GetValue();
    const tag_t edge = AskEdgeOfSnapShotCurve(curve);
    if (edge != curve) list->SetValue(edge);
  }
  return m_curve;
}

OM::Object* DATUM_AXIS_BUILDER::GetJAAssocEntityForOnPathDim() {
  OnPathDimBuilder* location = GetArcLength();
  if (location != nullptr) {
    const tag_t path = location->AskPath();
    const tag_t edge = AskEdgeOfSnapShotCurve(path);
    if (edge != path) location->SetPath(edge);
  }
  return m_arcLength;
}

tag_t DATUM_AXIS_BUILDER::AskEdgeOfSnapShotCurve(tag_t curve) {
  // A curve snapshot of the feature's one on-curve constraint stands for the
  // displayed edge of its reference; any other curve for itself.
  Data* d = datum_builder_data(this);
  if (curve == NULL_TAG || d == nullptr || d->frec == nullptr) return curve;
  auto* parms = datum_class::as_kind<Vorn::DATUM_PARMS>(FREC_ask_parms(d->frec));
  if (parms == nullptr) return curve;
  CONSTR_MNGMT_data_t c;
  DATUM_CONSTR_get_constraint_data_ui(parms, &c);
  if (c.num_csts != 1 || !is_frenet(c.cst_data[0])) return curve;
  // The dialog's data names a solid edge by its displayed entity.
  tag_t reference = c.cst_data[0].geom_tag;
  if (builder_snapshots::is_solid_edge_entity(reference)) reference = MOD_UI_ask_ref_of_disp_entity(reference);
  auto* eref = datum_class::as_kind<Vorn::EDGE_REFERENCE>(TAG_ask_pointer_of_tag(reference));
  if (eref == nullptr || EREF_find_curve_snapshot(eref, d->frec) != curve) return curve;
  const tag_t edge = MOD_UI_disp_entity_of_ref(OM_ask_object_tag(eref));
  return edge != NULL_TAG ? edge : curve;
}

// --- preview and commit ---------------------------------------------------------------------

void DATUM_AXIS_BUILDER::preview_datum_axis(tag_t* datum) {
  *datum = NULL_TAG;
  Data* d = datum_builder_data(this);
  if (d == nullptr) return;
  CONSTR_MNGMT_data_t& c = d->constraint_data;
  if (d->creation_method != 4) {
    for (double* v : {c.axis_start, c.axis_end, c.root_point, c.old_origin, c.old_axis_start, c.old_axis_end})
      v[0] = v[1] = v[2] = 0;
    c.direction[0] = c.direction[1] = 0, c.direction[2] = 1;
    c.old_normal[0] = c.old_normal[1] = 0, c.old_normal[2] = 1;
    d->frec = nullptr;
    // Without a record a solid edge is solved as its edge reference.
    tag_t kept[CONSTR_MNGMT_MAX_SLOTS] = {};
    for (int i = 0; i < c.num_geom && i < CONSTR_MNGMT_MAX_SLOTS; ++i) {
      kept[i] = c.cst_data[i].geom_tag;
      tag_t curve = NULL_TAG;
      if (is_frenet(c.cst_data[i]) && solve_geometry(c.cst_data[i], nullptr, false, &curve) == 0)
        c.cst_data[i].geom_tag = curve;
    }
    Point3 start, end;
    int error = 0;
    CONSTR_MNGMT_axis_evaluate(&c, &start, &end, &error);
    for (int i = 0; i < c.num_geom && i < CONSTR_MNGMT_MAX_SLOTS; ++i) c.cst_data[i].geom_tag = kept[i];
    if (error == 0) {
      Vorn::Math::copy(p3(&start), c.axis_start);
      Vorn::Math::copy(p3(&end), c.axis_end);
      // The sizing runs along the record's direction: the solved one.
      Vorn::Math::copy(c.axis_start, c.root_point);
      unit_between(c.axis_start, c.axis_end, c.direction);
    }
  }
  if (d->datum_tag == NULL_TAG) {
    d->datum_tag = DAXIS_create_doubles(CONTEXT_ask_work_part(), 1, c.axis_start, c.axis_end);
    es0131(d->datum_tag);
  }
  unsigned axis = d->datum_tag;
  // Sizing that finds nothing to size by leaves the solved ends.
  double ends[6];
  Vorn::Math::copy(c.axis_start, ends);
  Vorn::Math::copy(c.axis_end, ends + 3);
  if (d->creation_method != 4 || c.mode == 2) {
    DATUM_CONSTR_get_constr_daxis_size(axis, &c, ends);
  } else {
    DAXIS_set_end_points(axis, c.axis_start, c.axis_end);
    get_datum_axis_size(&axis, ends, true);
  }
  DAXIS_set_end_points(axis, ends, ends + 3);
  if (d->creation_method != 4) {
    Vorn::Math::copy(ends, c.axis_start);
    Vorn::Math::copy(ends + 3, c.axis_end);
  }
  ES_edit_att_display_location(axis, ends);
  ds1196a(axis);
  *datum = d->datum_tag;
}

int DATUM_AXIS_BUILDER::commit_feature(FEATURE_RECORD** out) {
  *out = nullptr;
  Data* d = datum_builder_data(this);
  if (d == nullptr) return DATUM_BUILDER_ERR_committed;
  int error = 0;
  if (SC_section* section = GetSection(); section != nullptr && !SC_section_is_empty(section)) {
    // Only the on-curve choice reads the path: its failure stops that one.
    error = JAX_DATUM_AXIS_BUILDER_evaluate_path(this, OM_ask_object_tag(section));
    if (error != 0 && m_type == kAxisOnCurve) return error;
    error = 0;
  }
  UpdateConstraintData(&error);
  if (error != 0) return error;
  CONSTR_MNGMT_data_t& c = d->constraint_data;
  static const char kMark[] = "Datum Axis Commit Feature";
  int mark = 0;
  CMERR_set_temp_undo_mark(&mark, kMark);
  int result = 0;
  try {
    FEATURE_RECORD* feature = get_frec();
    if (feature != nullptr) {
      Vorn::PoolArray<EDGE_REFERENCE*> refs;
      const int n = DATUM_CONSTR_convert_eids_to_refs(&c, refs.out());
      // The snapshots of the feature as stored sleep while it is defined again.
      CONSTR_MNGMT_data_t stored;
      CONSTR_MNGMT_init_data(&stored);
      if (auto* parms = datum_class::as_kind<DATUM_PARMS>(FREC_ask_parms(feature)))
        DATUM_CONSTR_get_constraint_data(parms, &stored, false);
      Vorn::PoolArray<EDGE_REFERENCE*> stored_refs;
      const int n_stored = DATUM_CONSTR_convert_eids_to_refs(&stored, stored_refs.out());
      DATUM_CONSTR__sleep_snapshots(feature, n_stored, stored_refs.get());
      if (m_smartCompositeCurve != NULL_TAG) gt316(m_smartCompositeCurve);
      DATUM_CONSTR__delete_stale_snapshots(feature, n, refs.get());
      if (c.num_geom < 1) {
        const tag_t axis = FREC_ask_body_eid_p(feature);
        DATUM_CONSTR_set_resized_data(axis, &c);
        if (OnPathDimBuilder* location = GetArcLength()) location->SetPath(NULL_TAG);
        SetSmartCompositeCurve(NULL_TAG);
        DAXIS_set_end_points(axis, c.axis_start, c.axis_end);
        error = DATUM_convert_to_fixed_datum(feature);
        DSS_REGEN_regen_object(axis);
      } else {
        DATUM_CONSTR_axis_edit_feature(&c, feature, &error);
      }
      if (CONTEXT_ask_in_context()) DATUM_CONSTR__blank_snapshots(&c, feature);
      if (error == 0) UPDATE_log_object_changed(feature);
    } else if (c.num_geom < 1) {
      error = ABS_DAXIS_create_resized_frec(&c, c.axis_start, c.axis_end, &feature);
      if (error == 0 && feature != nullptr) {
        // The fixed axis has an entity of its own: the preview is not needed.
        if (d->datum_tag != FREC_ask_body_eid_p(feature)) axis_drop_preview(d->datum_tag);
        d->datum_tag = FREC_ask_body_eid_p(feature);
        d->frec = feature;
      }
    } else {
      builder_snapshots::drop_solid_edge_snapshots(c, feature);
      DATUM_CONSTR_axis_create_feature(&c, d->datum_tag, &feature, &error);
    }
    *out = feature;
    result = error == 0 ? set_display_attributes(feature) : error;
  } catch (Error::Exception& e) {  // rolled back before it passes or ends: the roll-back may raise, unlike an owner
    CMERR_undo_and_delete_mark(&mark, kMark);
    *out = nullptr;
    return Error::end_here(e, __FILE__, __LINE__, {.level = 1});
  }
  if (result != 0) {
    CMERR_undo_and_delete_mark(&mark, kMark);
    *out = nullptr;
  } else {
    CMERR_delete_to_mark(mark, kMark);
  }
  return result;
}

// --- an existing feature as choices -----------------------------------------------------

void DATUM_AXIS_BUILDER::ConvertFrecToBuilderData(FEATURE_RECORD* record) {
  Data* d = datum_builder_data(this);
  if (d == nullptr || record == nullptr) return;
  CONSTR_MNGMT_data_t& c = d->constraint_data;
  auto* parms = datum_class::as_kind<DATUM_PARMS>(FREC_ask_parms(record));
  if (parms != nullptr) DATUM_CONSTR_get_constraint_data_ui(parms, &c);
  bool usable = true;
  for (int i = 0; i < c.num_geom && i < CONSTR_MNGMT_MAX_SLOTS; ++i) {
    const tag_t g = c.cst_data[i].geom_tag;
    if (g == NULL_TAG || !DATUM_CONSTR_check_geom(g)) usable = false;
  }
  if (!usable) {
    char text[kStatusTextLength];
    const Vorn::PoolArray<char> name(FREC_ask_displayed_name(record));
    std::snprintf(text, sizeof text, "%s %s %s. %s", nat110(" One or more parents of "), name.get() ? name.get() : "",
                  nat110(" are not available"), nat110(" Dynamic preview may not be available."));
    mtStatusArea(text);
  }
  const tag_t axis = FREC_ask_body_eid_p(record);
  if (DAXIS_is_daxis(axis)) {
    double s[3], e[3];
    DAXIS_ask_end_points(axis, s, e);
    Vorn::Math::copy(s, c.old_axis_start);
    Vorn::Math::copy(e, c.old_axis_end);
    Vorn::Math::copy(s, c.old_origin);
    unit_between(s, e, c.old_normal);
    DAXIS_ask_resized_distance_at_start(axis, &c.resized_distance_at_start);
    DAXIS_ask_resized_distance_at_end(axis, &c.resized_distance_at_end);
    SetIsAxisReversed(c.flip);
    Point3 start{s[0], s[1], s[2]}, end{e[0], e[1], e[2]};
    SetEndPoints(&start, &end);
    SetResizedStartDistance(c.resized_distance_at_start);
    SetResizedEndDistance(c.resized_distance_at_end);
    ES_ask_entity_color(axis, &d->entity_color);
  }
  c.mode = 2;
  d->datum_tag = axis;
  auto set_type = [&](int t) {
    SetType(t);
    c.method_type = t;
  };
  const CONSTR_MNGMT_cst_data_t &a = c.cst_data[0], &b = c.cst_data[1];
  auto coincident_point = [](const CONSTR_MNGMT_cst_data_t& s) {
    return s.cst_type == CONSTR_MNGMT_CONSTR_COINCIDENT && s.geom_type == CONSTR_MNGMT_GEOM_POINT;
  };
  auto direction = [](const CONSTR_MNGMT_cst_data_t& s) {
    return s.geom_type == CONSTR_MNGMT_GEOM_DIRECTION &&
           (s.cst_type == CONSTR_MNGMT_CONSTR_PARALLEL || s.cst_type == CONSTR_MNGMT_CONSTR_PERPENDICULAR);
  };
  if (c.num_csts == 0) {
    set_type(kAxisFixed);
    SetIsAssociative(false);
    return;
  }
  // The frenet slot's curve as the on-curve selection and the location's
  // path, with its parameter type and text.
  auto take_frenet = [&](const CONSTR_MNGMT_cst_data_t& frenet, bool always) {
    SC_section* section = GetSection();
    if (always || section == nullptr || SC_section_is_empty(section)) axis_select(m_curve, frenet.geom_tag);
    SetAlternateSolutionType(frenet.cst_attribute);
    if (OnPathDimBuilder* location = GetArcLength()) {
      location->SetPath(frenet.geom_tag);
      location->SetPercent(frenet.frenet_parm_type == 1);
      EXP_expression_t* exp = location->GetExp();
      const char* current = exp != nullptr ? EXP_ask_exp_str_of_exp(exp) : nullptr;
      if (exp != nullptr && frenet.cst_str[0] != '\0' && (current == nullptr || std::strcmp(current, frenet.cst_str) != 0))
        EXP_edit_exp(CONTEXT_ask_work_part(), exp, frenet.cst_str);
    }
  };
  if (c.num_csts == 1) {
    if (is_frenet(a)) {
      set_type(kAxisOnCurve);
      SetCurveOrientation(a.cst_attribute == 1 ? kAxisTangent : a.cst_attribute == 2 ? kAxisNormal : kAxisBinormal);
      take_frenet(a, false);
    } else if (a.cst_type >= CONSTR_MNGMT_CONSTR_COINCIDENT && a.cst_type <= CONSTR_MNGMT_CONSTR_PERPENDICULAR &&
               (a.geom_type & (CONSTR_MNGMT_GEOM_LINEAR | CONSTR_MNGMT_GEOM_AXIS | CONSTR_MNGMT_GEOM_FACE)) != 0) {
      axis_select(m_curveOrFace, a.geom_tag);
      set_type(kAxisCurveOrFace);
    }
  } else if (c.num_csts == 2) {
    if (coincident_point(a) && coincident_point(b)) {
      SetPoint1(a.geom_tag);
      SetPoint2(b.geom_tag);
      set_type(kAxisTwoPoints);
    } else if (coincident_point(a) && direction(b)) {
      SetPoint(a.geom_tag);
      SetVector(b.geom_tag);
      SetDirectionOrientation(b.cst_type == CONSTR_MNGMT_CONSTR_PARALLEL ? 0 : 1);
      set_type(kAxisPointAndDirection);
    } else if (direction(a) && coincident_point(b)) {
      SetPoint(b.geom_tag);
      SetVector(a.geom_tag);
      SetDirectionOrientation(a.cst_type == CONSTR_MNGMT_CONSTR_PARALLEL ? 0 : 1);
      set_type(kAxisPointAndDirection);
    } else if (a.cst_type == CONSTR_MNGMT_CONSTR_COINCIDENT && b.cst_type == CONSTR_MNGMT_CONSTR_COINCIDENT &&
               (a.geom_type & (CONSTR_MNGMT_GEOM_FACE | CONSTR_MNGMT_GEOM_PLANE)) != 0 &&
               (b.geom_type & (CONSTR_MNGMT_GEOM_FACE | CONSTR_MNGMT_GEOM_PLANE)) != 0) {
      axis_select(m_object1, a.geom_tag);
      axis_select(m_object2, b.geom_tag);
      set_type(kAxisIntersection);
    } else if (is_frenet(a) || is_frenet(b)) {
      const CONSTR_MNGMT_cst_data_t& frenet = is_frenet(a) ? a : b;
      const CONSTR_MNGMT_cst_data_t& other = is_frenet(a) ? b : a;
      set_type(kAxisOnCurve);
      SetCurveOrientation(other.cst_type == CONSTR_MNGMT_CONSTR_PARALLEL ? kAxisParallelToObject
                                                                         : kAxisPerpendicularToObject);
      axis_select(m_orientationObject, other.geom_tag);
      take_frenet(frenet, true);
    }
  } else {
    return;
  }
  SetIsAssociative(true);
}

}  // namespace Vorn

// A datum of the target whose direction is not parallel to the given one
// (unitised in place) can be the horizontal reference.
extern "C" int datum_as_horz_ref(int target, double* direction) {
  VEC3_unitize(direction, 1e-10, nullptr, direction);
  Vorn::PoolArray<Vorn::FEATURE_RECORD*> records;
  const int n = CM_tmp_get_all_frecs_of_target(target, records.out());
  int found = 0;
  for (int i = 0; i < n && found == 0; ++i) {
    const char* type = FREC_ask_type(records[i]);
    if (type == nullptr) continue;
    const bool plane = std::strstr(type, "DATUM_PLANE") != nullptr;
    if (!plane && std::strstr(type, "DATUM_AXIS") == nullptr) continue;
    const tag_t entity = FREC_ask_body_eid_p(records[i]);
    double d[3];
    if ((plane ? DPLANE_ask_direction(entity, d) : DAXIS_ask_direction(entity, d)) != 0) continue;
    if (!VEC3_is_parallel(d, direction, 1e-10)) found = 1;
  }
  return found;
}
