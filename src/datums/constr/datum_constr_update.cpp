// Update of constraint datum features: the feature methods registered for
// them, the plane and axis computed from the stored constraints into the
// datum entity, load upgrades of older parts, and the queries around them.

#include <cmath>
#include <cstring>

#include "datums/datum_constr.h"
#include "datums/datum_constr_features.h"
#include "datums/datum_constr_solver.h"
#include "datums/datum_entity_update.h"
#include "datums/datum_queries.h"
#include "datums/datum_sizing.h"
#include "datums/common/datum_class_test.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "datums/datum_frenet.h"
#include "datums/constr/datum_constr_methods.h"
#include "document/env.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "featurebase/cmp.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/references.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/services.h"
#include "numerics/wcs.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "toolbox/toolbox.h"
#include "visual/display.h"
#include "vorn/CONSTR_PARMS.h"
#include "vorn/DATUM_PARMS.h"
#include "vorn/DAXIS_CONSTR_PARMS.h"
#include "vorn/DPLANE_CONSTR_PARMS.h"
#include "vxengine/vx.h"

using Vorn::FEATURE_RECORD;

namespace {

// Code for a parent that can no longer be used. check_parents raises it, while the calculations
// below return it.
constexpr int kDeadParent = 671387;

using datum_constr::parms_of;

// Tracing needs kind 2, a checking level above 0 and the debug flag. The flag is asked last, so
// ordinary updates skip that query.
bool trace_update(int kind) {
  return kind == 2 && MACH__checking_level > 0 && RDEBUG_ask_flag("DATUM_UPDATE", 0) != 0;
}

// Parents that are gone or suppressed stop the update of the datum.
void check_parents(FEATURE_RECORD* record) {
  Vorn::DATUM_PARMS* parms = parms_of(record);
  if (parms == nullptr) return;
  const int count = OM_vask_array_length(parms, Vorn::DATUM_PARMS::constraintsAttId);
  // Walks every geometry tag of every constraint. Problems are raised, not returned, so the create
  // functions call this before they change anything.
  for (int i = 0; i < count; ++i) {
    OM_object_t* c = OM_ask_pointer_elem(parms, Vorn::DATUM_PARMS::constraintsAttId, i);
    const int n = OM_vask_array_length(c, Vorn::CONSTR_PARMS::geomAttId);
    for (int j = 0; j < n; ++j) {
      const tag_t g = OM_ask_tag_elem(c, Vorn::CONSTR_PARMS::geomAttId, j);
      // Live smart objects are judged by their own state: one that is out of date counts as
      // removed unless its parent status is 4. They are then done with and skip the reference test
      // below.
      if (SO_is_so(g) && RM_is_entity(g)) {
        if (SO_ask_parent_status(g) != 4 && RM_ask_out_of_date_state(g))
          ERROR_raise(__FILE__, __LINE__, kDeadParent, "Parent has been removed");
        continue;
      }
      if (auto* fref = datum_class::as_kind<Vorn::FACE_REFERENCE>(TAG_ask_pointer_of_tag(g))) {
        FEATURE_RECORD* owner = FREF_ask_frec_of_fref(fref);
        // Suppression matters here only for a face reference owned by a datum feature whose
        // version has bit 0x8000 set; other owners pass.
        if (owner != nullptr && DATUM_is_frec_a_datum(owner) && (FREC_ask_frec_version(owner) & 0x8000) != 0 &&
            SUP_is_feature_suppressed(owner))
          ERROR_raise(__FILE__, __LINE__, kDeadParent, "Parent has been suppressed");
      }
    }
  }
}

// The curve of an on-curve constraint: a curve entity, or the edge of an edge reference.
tag_t frenet_curve(FEATURE_RECORD* record, tag_t geometry, int* error) {
  *error = 0;
  // An entity that is not of solid type is taken as the curve itself. A solid edge is not, and
  // goes on to the reference test.
  if (RM_is_entity(geometry) && RM_ask_entity_type(geometry) != RM_type_solid) return geometry;
  if (datum_class::is_kind_of(TAG_ask_pointer_of_tag(geometry), Vorn::EDGE_REFERENCE::ThisClassId)) {
    const tag_t curve = CMP_ask_curve_snapshot(geometry, record, false, -1.0, nullptr);
    // Sets an error only for an edge reference that yields no curve. Geometry of another sort
    // gives a null tag with no error, so callers have to look at both.
    if (curve == NULL_TAG) *error = 670305;
    return curve;
  }
  return NULL_TAG;
}

// Turns the axis's curve snapshot of an on-curve reference to run the way of
// its edge: a live snapshot is taken as it is, any other is made again from
// the edge (an asleep one is refreshed and woken, so that it keeps its curve
// when the edge is gone). Codes: 0; 671423 no snapshot; 671387 dead edge;
// the entity or frame query's error.
int orient_axis_snapshot(const CONSTR_MNGMT_data_t& data, FEATURE_RECORD* record, Vorn::EDGE_REFERENCE* eref) {
  const tag_t reference = OM_ask_object_tag(eref);
  if (!EREF_is_snapshot_alive(eref, record)) CMP_create_snapshot(eref, record, true);
  const tag_t snapshot = EREF_find_curve_snapshot(eref, record);
  if (snapshot == NULL_TAG) return FEATBASE_ERR_no_snapshot;
  int err = 0;
  const tag_t entity = CONSTR_MNGMT_get_wb_eid(&data, reference, &err);
  if (err != 0) return err;
  // Data older than version 4096 keeps the direction its snapshot has, as does a reference with no
  // entity to compare with.
  if (entity == NULL_TAG || data.wb_version < 4096) return 0;
  double origin[3], edge_tangent[3], snap_tangent[3], normal[3], binormal[3], matrix[9];
  // A solid edge must still be alive in the kernel before its tangent is asked.
  if (RM_is_entity(entity) && RM_ask_entity_type(entity) == RM_type_solid && ES_solid_is_an_edge(entity)) {
    const int edge = static_cast<int>(ES_solid_ask_kernvex_tag(entity));
    logical alive = false;
    if (edge == 0 || VX_ENTITY_is(edge, &alive) != 0 || !alive) return kDeadParent;
  }
  // Both tangents are taken at parameter 0.0; the other frame outputs are not used. Tangents
  // (1,0,0) and (-1,0,0) give a dot product of -1, so the snapshot is reversed, while a product of
  // 0 or more leaves it alone.
  DATUM_ask_frenet_of_curve(entity, 0.0, false, origin, edge_tangent, normal, binormal, matrix, &err);
  if (err != 0) return err;
  DATUM_ask_frenet_of_curve(snapshot, 0.0, false, origin, snap_tangent, normal, binormal, matrix, &err);
  if (err != 0) return err;
  if (Vorn::Math::dot(edge_tangent, snap_tangent) < 0) return EREF_reverse_snapshot_curve(eref, record);
  return 0;
}

}  // namespace

namespace datum_constr {

int calculate_dplane_constr_data(FEATURE_RECORD* record, int kind, double origin[3], double normal[3], double matrix[9]) {
  // The solver is set up before any evaluation, as in the other functions here that solve.
  CONSTR_MNGMT_init_wb_solver();
  CONSTR_MNGMT_data_t data;
  DATUM_CONSTR_get_constraint_data(parms_of(record), &data, false);
  // From version 2048 on, edge references get their snapshot, with a direction check, before the
  // solve. Older data takes its curve from frenet_curve further down.
  if (data.wb_version >= 2048)
    for (int i = 0; i < data.num_geom && i < CONSTR_MNGMT_MAX_SLOTS; ++i) {
      const tag_t geometry = data.cst_data[i].geom_tag;
      tag_t snapshot = NULL_TAG;
      if (datum_class::is_kind_of(TAG_ask_pointer_of_tag(geometry), Vorn::EDGE_REFERENCE::ThisClassId))
        CONSTR_MNGMT_create_snapshot_with_dir_check(&data, record, geometry, &snapshot);
    }
  const bool trace_geometry = MACH__checking_level > 0 && RDEBUG_ask_flag("DATUM_GEOMETRY", 0);
  for (int i = 0; i < data.num_csts && i < CONSTR_MNGMT_MAX_SLOTS; ++i) {
    // A face or edge reference gives no error, whatever entity it resolves
    // to: only the trace needs that entity, and finding it scans the part.
    OM_object_t* geometry = data.cst_data[i].geom_tag ? TAG_ask_pointer_of_tag(data.cst_data[i].geom_tag) : nullptr;
    if (!trace_geometry && (datum_class::is_kind_of(geometry, Vorn::FACE_REFERENCE::ThisClassId) ||
                            datum_class::is_kind_of(geometry, Vorn::EDGE_REFERENCE::ThisClassId)))
      continue;
    int err = 0;
    const tag_t eid = CONSTR_MNGMT_get_wb_eid(&data, data.cst_data[i].geom_tag, &err);
    if (trace_geometry)
      ERROR_lprintf("DATUM_GEOMETRY (calculate_dplane_constr_data-1): cst_data[%d].geom_tag=%d; wb_eid=%d; error_flag=%d\n",
                    i, static_cast<int>(data.cst_data[i].geom_tag), static_cast<int>(eid), err);
    // An entity lookup that fails ends the calculation before the solver runs, and the outputs
    // stay untouched.
    if (err != 0) return err;
  }
  data.mode = kind;
  int curve_error = 0;
  bool found = false;
  // Puts a curve in place of the geometry of the first on-curve constraint that yields one, then
  // stops. Only the local data changes, not the stored constraints.
  for (int i = 0; i < data.num_csts && i < CONSTR_MNGMT_MAX_SLOTS && !found; ++i) {
    CONSTR_MNGMT_cst_data_t& slot = data.cst_data[i];
    if (slot.cst_type != CONSTR_MNGMT_CONSTR_FRENET) continue;
    tag_t curve = NULL_TAG;
    // Before version 2048 the curve or snapshot is put in whenever there is one. Later versions do
    // so only when the edge's entity is missing or asleep, so a live edge stays in the slot as a
    // reference.
    if (data.wb_version < 2048) {
      curve = frenet_curve(record, slot.geom_tag, &curve_error);
    } else if (datum_class::is_kind_of(TAG_ask_pointer_of_tag(slot.geom_tag), Vorn::EDGE_REFERENCE::ThisClassId)) {
      int err = 0;
      const tag_t eid = CONSTR_MNGMT_get_wb_eid(&data, slot.geom_tag, &err);
      if (err != 0) return err;
      if (eid == NULL_TAG || RM_ask_sleep_state(eid)) curve = frenet_curve(record, slot.geom_tag, &curve_error);
    }
    if (curve != NULL_TAG) {
      slot.geom_tag = curve;
      found = true;
    }
  }
  if (curve_error != 0) return kDeadParent;
  if (trace_update(kind)) CONSTR_MNGMT_dump_data(&data, "Before_update_solve");
  Vorn::Math::Point3 o;
  Vorn::Math::Vector3 n;
  MTX3_s m;
  int err = 0;
  const int status = CONSTR_MNGMT_plane_evaluate(&data, &o, &n, &m, &err);
  if (trace_update(kind)) CONSTR_MNGMT_dump_data(&data, "After_update_solve");
  // A status of -1 is reported as a dead parent whatever the error says, so it has to be tested
  // first.
  if (status == -1) return kDeadParent;
  if (err != 0) return err;
  // The outputs are written only here, so a caller that gets a non-zero code must not read them.
  origin[0] = o.x, origin[1] = o.y, origin[2] = o.z;
  normal[0] = n.x, normal[1] = n.y, normal[2] = n.z;
  std::memcpy(matrix, m.m, sizeof m.m);
  return 0;
}

int calculate_daxis_constr_data(FEATURE_RECORD* record, int kind, double start[3], double end[3]) {
  CONSTR_MNGMT_init_wb_solver();
  CONSTR_MNGMT_data_t data;
  DATUM_CONSTR_get_constraint_data(parms_of(record), &data, false);
  const tag_t axis = FREC_ask_body_eid_p(record);
  // An existing axis supplies its old direction and end points, and the current ones start out
  // equal to them. On first creation there is no axis yet, and the solver works without this
  // history.
  if (DAXIS_is_daxis(axis)) {
    DAXIS_ask_direction(axis, data.old_normal);
    DAXIS_ask_end_points(axis, data.old_axis_start, data.old_axis_end);
    std::memcpy(data.axis_start, data.old_axis_start, sizeof data.axis_start);
    std::memcpy(data.axis_end, data.old_axis_end, sizeof data.axis_end);
    double d[3];
    Vorn::Math::difference(data.old_axis_end, data.old_axis_start, d);
    VEC3_unitize(d, 1e-10, nullptr, data.direction);
  }
  data.mode = kind;
  // The snapshots are oriented in a pass of their own, because the next loop can replace the edge
  // reference in the slot with a curve, and orienting needs the reference.
  for (int i = 0; i < data.num_csts && i < CONSTR_MNGMT_MAX_SLOTS; ++i) {
    const CONSTR_MNGMT_cst_data_t& slot = data.cst_data[i];
    if (slot.cst_type != CONSTR_MNGMT_CONSTR_FRENET) continue;
    if (auto* eref = datum_class::as_kind<Vorn::EDGE_REFERENCE>(TAG_ask_pointer_of_tag(slot.geom_tag)))
      orient_axis_snapshot(data, record, eref);
  }
  int curve_error = 0;
  for (int i = 0; i < data.num_csts && i < CONSTR_MNGMT_MAX_SLOTS; ++i) {
    CONSTR_MNGMT_cst_data_t& slot = data.cst_data[i];
    if (slot.cst_type != CONSTR_MNGMT_CONSTR_FRENET) continue;
    const tag_t curve = frenet_curve(record, slot.geom_tag, &curve_error);
    if (curve != NULL_TAG) {
      slot.geom_tag = curve;
      // As for the plane, one curve is put in at most.
      break;
    }
  }
  Vorn::Math::Point3 s, e;
  int err = 0;
  const int status = CONSTR_MNGMT_axis_evaluate(&data, &s, &e, &err);
  // The axis accepts status 1 only, where the plane calculation turns away just -1. A curve error
  // also ends here as a dead parent, ahead of the solver's own error.
  if (curve_error != 0 || status != 1) return kDeadParent;
  if (err != 0) return err;
  start[0] = s.x, start[1] = s.y, start[2] = s.z;
  end[0] = e.x, end[1] = e.y, end[2] = e.z;
  return 0;
}

}  // namespace datum_constr

namespace {

using datum_constr::calculate_daxis_constr_data;
using datum_constr::calculate_dplane_constr_data;

int create_dplane_body(FEATURE_RECORD* record, int kind, int* failure) {
  check_parents(record);
  *failure = 0;
  double origin[3], normal[3], matrix[9];
  // A failed calculation returns before the datum entity is created or changed, so an existing
  // plane keeps its last position.
  if (const int code = calculate_dplane_constr_data(record, kind, origin, normal, matrix)) return code;
  tag_t plane = FREC_ask_body_eid_p(record);
  // The entity is made on the first update only; later ones move the same entity, so its tag stays
  // valid for those who refer to it. The record is logged before it is given its body.
  if (plane == NULL_TAG) {
    plane = DPLANE_create_doubles(OM_ask_object_tag(record), 1, origin, matrix);
    OM__log(record);
    FREC_set_body_eid(record, plane);
    es0131(plane);
  }
  // Tested outside the creation branch, so that an existing plane without a face reference gets
  // one too.
  if (FREF_ask_fref_of_dplane(plane) == nullptr) FREF_create_dplane_fref(record);
  // Runs for a new plane as well, so creation and update end with the same data. Display and
  // regeneration follow because they need the final position.
  update_wb_datum_plane_data(&plane, origin, normal, matrix);
  display_datum_plane(&plane, true);
  DSS_REGEN_regen_object(plane);
  return 0;
}

// Same order as create_dplane_body: parents, calculation, entity, reference, position, display.
// The reference is an edge reference here, and the position is set as two end points.
int create_daxis_body(FEATURE_RECORD* record, int kind, int* failure) {
  check_parents(record);
  *failure = 0;
  double start[3], end[3];
  if (const int code = calculate_daxis_constr_data(record, kind, start, end)) return code;
  tag_t axis = FREC_ask_body_eid_p(record);
  if (axis == NULL_TAG) {
    axis = DAXIS_create_doubles(OM_ask_object_tag(record), 1, start, end);
    OM__log(record);
    FREC_set_body_eid(record, axis);
    es0131(axis);
  }
  if (EREF_ask_eref_of_daxis(axis) == nullptr) EREF_create_daxis_eref(record);
  DAXIS_set_end_points(axis, start, end);
  display_datum_axis(&axis, true);
  DSS_REGEN_regen_object(axis);
  return 0;
}

// Gives a copy at each call, so the caller never holds the literal.
int ask_name(const char* name, char** out) {
  *out = SM_string_copy(name);
  return 0;
}
int ask_plane_name(FEATURE_RECORD*, char** out) { return ask_name("DATUM_PLANE", out); }
int ask_axis_name(FEATURE_RECORD*, char** out) { return ask_name("DATUM_AXIS", out); }

int inquire_plane(FEATURE_RECORD* record, unsigned, INQUIRE_PARAMETERS*, int*) {
  DATUM_CONSTR_datum_plane_output_info(FREC_ask_body_eid_p(record));
  return 0;
}
int inquire_axis(FEATURE_RECORD* record, unsigned, INQUIRE_PARAMETERS*, int*) {
  DATUM_CONSTR_datum_axis_output_info(FREC_ask_body_eid_p(record));
  return 0;
}

int fix_corruption(FEATURE_RECORD* record) {
  Vorn::DATUM_PARMS* parms = parms_of(record);
  if (parms == nullptr) return 0;
  CONSTR_MNGMT_data_t data;
  // Reads the constraints and writes them straight back, so they are stored afresh in the form the
  // setter gives them. A record without datum parameters is left alone with code 0.
  DATUM_CONSTR_get_constraint_data(parms, &data, false);
  DATUM_CONSTR_set_constraint_data(parms, &data);
  return 0;
}

int post_load(FEATURE_RECORD* record, int load_version) {
  Vorn::DATUM_PARMS* parms = parms_of(record);
  // The method is registered for both classes, but the upgrades concern planes only; an axis
  // leaves here.
  if (!datum_class::is_kind_of(parms, Vorn::DPLANE_CONSTR_PARMS::ThisClassId)) return 0;
  CONSTR_MNGMT_data_t data;
  DATUM_CONSTR_get_constraint_data(parms, &data, true);
  const int version = FREC_ask_algorithm_version(record);
  bool changed = false;
  // Each upgrade is bound to a range of algorithm versions. In this one a plane with an on-curve
  // constraint in its first slot moves from method 2 to 21.
  if (version >= 2048 && version <= 4095) {
    if (data.method_type == 2 && data.cst_data[0].cst_type == CONSTR_MNGMT_CONSTR_FRENET) {
      data.method_type = 21;
      changed = true;
    }
  } else if (version >= 512 && version <= 1023 && data.num_geom == 2) {
    for (int i = 0; i < 2; ++i)
      if (data.cst_data[i].cst_type == CONSTR_MNGMT_CONSTR_ANGLE &&
          data.cst_data[1 - i].cst_type == CONSTR_MNGMT_CONSTR_PERPENDICULAR) {
        // An angle paired with a perpendicular constraint turns the perpendicular one into a
        // coincident one: kinds {6, 2} become {6, 0} and {2, 6} become {0, 6}. The angle stays as
        // it is.
        data.cst_data[1 - i].cst_type = CONSTR_MNGMT_CONSTR_COINCIDENT;
        changed = true;
      }
  }
  // Tests a single bit, not a range: versions 1024 and 4096 pass, while 2048 to 4095 do not. For a
  // lone offset loaded at version 44 or lower, a non-zero attribute goes back to 0.
  if ((version & 2048) == 0 && load_version <= 44 && data.num_geom == 1 &&
      data.cst_data[0].cst_type == CONSTR_MNGMT_CONSTR_DISTANCE && data.cst_data[0].cst_attribute != 0) {
    data.cst_data[0].cst_attribute = 0;
    changed = true;
  }
  // Written back only after a real change, so other parts load without being modified.
  if (changed) DATUM_CONSTR_set_constraint_data(parms, &data);
  return 0;
}

// Planes and axes differ in name, body creation and inquiry; the repair and load methods are
// shared and look at the parameters themselves. The copy and parent methods are registered last
// through the shared header.
void register_class(int class_id, bool plane) {
  FMI_set_ask_name(class_id, plane ? ask_plane_name : ask_axis_name);
  FMI_set_create_body(class_id, plane ? create_dplane_body : create_daxis_body);
  FMI_set_inquire(class_id, plane ? inquire_plane : inquire_axis);
  FMI_set_fix_corruption(class_id, fix_corruption);
  FMI_set_post_load(class_id, post_load);
  FMA_set_without_kv_tag(class_id, true);
  FMA_set_can_be_moved(class_id, true);
  FMA_set_use_new_recreate(class_id, false);
  datum_constr::register_copy_methods(class_id, plane);
}

void list_point(const char* label, const char* axes, const double p[3]) {
  // Room for 80 characters and the terminator; longer text is cut off by snprintf.
  char line[81];
  std::snprintf(line, sizeof line, "%s %s = (%02f, %02f, %02f)", nat110(label), axes, p[0], p[1], p[2]);
  base_ListWin_OutputLine(line);
  base_ListWin_OutputSep(0);
}

// Takes two points, not a point and a vector, and forms the direction as their difference. From
// (1,0,0) and (1,0,2) the absolute direction is listed as (0,0,2), so its length shows.
void output_info(const double base[3], const double second[3]) {
  double direction[3];
  Vorn::Math::difference(second, base, direction);
  base_ListWin_OutputLine(nat110("Location in Absolute CS: "));
  base_ListWin_OutputSep(0);
  list_point("Base point: ", "(X,Y,Z)", base);
  list_point("Direction:", "(X,Y,Z)", direction);
  base_ListWin_OutputLine(nat110("Location in WCS: "));
  base_ListWin_OutputSep(0);
  double b[3], s[3], d[3];
  // Both points are mapped before they are subtracted, so the origin of the WCS drops out of the
  // direction.
  map13(base, b);
  map13(second, s);
  Vorn::Math::difference(s, b, d);
  // The WCS direction is listed with unit length, unlike the absolute one. Below a length of
  // 1e-10, which is 1e-20 squared, it is left as it is, because there is nothing to scale.
  if (Vorn::Math::dot(d, d) > 1e-20) VEC3_unitize(d, 1e-10, nullptr, d);
  list_point("Base point: ", "(XC,YC,ZC)", b);
  list_point("Direction:", "(XC,YC,ZC)", d);
}

}  // namespace

extern "C" {

// Must run before features of these classes are updated, inquired or loaded, since it is what ties
// the methods above to the class ids.
void DATUM_CONSTR_init_method(void) {
  register_class(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, true);
  register_class(Vorn::DAXIS_CONSTR_PARMS::ThisClassId, false);
  RDEBUG_register_token("DATUM_CONSTR_create_verify");
}

// The variable is read at the first call and the answer kept, so a later change of the environment
// has no effect in the same session. Only the exact text "1" turns it on.
bool DATUM_CONSTR_use_new_datum(void) {
  static bool read = false, value = false;
  if (!read) {
    const char* text = ENV_translate_variable("WBII_V19_DATUMS");
    value = text != nullptr && std::strcmp(text, "1") == 0;
    read = true;
  }
  return value;
}

bool DATUM_CONSTR_is_constraint_based_frec(FEATURE_RECORD* record) {
  // A null record gives null parameters and so the answer false.
  OM_object_t* parms = record != nullptr ? FREC_ask_parms(record) : nullptr;
  return datum_class::is_kind_of(parms, Vorn::DPLANE_CONSTR_PARMS::ThisClassId) ||
         datum_class::is_kind_of(parms, Vorn::DAXIS_CONSTR_PARMS::ThisClassId);
}

bool DATUM_CONSTR_is_constraint_based_datum_moveable(FEATURE_RECORD* record) {
  if (!DATUM_CONSTR_is_constraint_based_frec(record)) ERROR_internal(__FILE__, __LINE__, "Cannot move feature\n");
  // Only a datum with no constraints left can be moved, since an update would otherwise put it
  // back where its constraints say.
  return OM_vask_array_length(FREC_ask_parms(record), Vorn::DATUM_PARMS::constraintsAttId) <= 0;
}

int DATUM_CONSTR_datum_plane_output_info(tag_t plane_entity) {
  // The starting values stand for a plane at the origin facing Z, should the queries leave them
  // unset.
  double base[3] = {0, 0, 0}, normal[3] = {0, 0, 1}, second[3];
  DPLANE_ask_point(plane_entity, base);
  DPLANE_ask_direction(plane_entity, normal);
  // output_info expects a second point, so the normal is added to the base: base (1,2,3) with
  // normal (0,0,1) gives (1,2,4).
  for (int i = 0; i < 3; ++i) second[i] = base[i] + normal[i];
  output_info(base, second);
  return 1;
}

int DATUM_CONSTR_datum_axis_output_info(tag_t axis_entity) {
  double base[3] = {0, 0, 0}, second[3] = {0, 0, 0};
  // The end points go in as they are, so the absolute direction is listed with the length of the
  // axis.
  DAXIS_ask_end_points(axis_entity, base, second);
  output_info(base, second);
  return 1;
}

int DATUM_CONSTR_TEST_validate_dplane(tag_t frec, Vorn::Math::Point3* point, Vorn::Math::Vector3* normal) {
  const tag_t plane = FREC_ask_body_eid(frec);
  double o[3], n[3];
  DPLANE_ask_point(plane, o);
  DPLANE_ask_direction(plane, n);
  const double given[3] = {normal->x, normal->y, normal->z}, p[3] = {point->x, point->y, point->z};
  // Compares directions through the dot product of two vectors that must both have unit length.
  // Equal ones give 1 and pass; an opposite normal gives -1 and fails with 690009.
  if (std::fabs(Vorn::Math::dot(n, given) - 1.0) > 1e-10) return 690009;
  double d[3];
  Vorn::Math::difference(p, o, d);
  // A point that coincides with the plane's own has no direction to test and passes.
  if (Vorn::Math::dot(d, d) > 1e-20) {
    VEC3_unitize(d, 1e-10, nullptr, d);
    // The offset is scaled to unit length first, so the tolerance is on the angle, not the
    // distance. A point 100 away along the plane and 1e-6 above it gives about 1e-8 and fails.
    if (std::fabs(Vorn::Math::dot(d, n)) > 1e-10) return 670155;
  }
  return 0;
}

int DATUM_CONSTR_TEST_validate_daxis(tag_t frec, Vorn::Math::Point3* point, Vorn::Math::Vector3* direction) {
  const tag_t axis = FREC_ask_body_eid(frec);
  double a[3], d[3];
  DAXIS_ask_point(axis, a);
  DAXIS_ask_direction(axis, d);
  const double given[3] = {direction->x, direction->y, direction->z}, p[3] = {point->x, point->y, point->z};
  if (std::fabs(Vorn::Math::dot(d, given) - 1.0) > 1e-10) return 690009;
  double v[3], u[3];
  Vorn::Math::difference(p, a, v);
  // Tests the direction from the axis's point to the given one. From (0,0,0) to (0,0,5) with
  // direction (0,0,1) the product is 1 and the point passes.
  if (VEC3_unitize(v, 1e-10, nullptr, u) == 0 && std::fabs(Vorn::Math::dot(u, given) - 1.0) > 1e-10) return 670155;
  return 0;
}

int DATUM_CONSTR_TEST_create_valid_dplane(CONSTR_MNGMT_data_t* data, tag_t* frec) {
  *frec = NULL_TAG;
  // Entities are turned into references before the solve, so the solver and the feature work from
  // the same data.
  DATUM_CONSTR_convert_eids_to_refs(data, nullptr);
  CONSTR_MNGMT_init_wb_solver();
  Vorn::Math::Point3 o;
  Vorn::Math::Vector3 n;
  MTX3_s m;
  int err = 0;
  // Failure to solve and failure to create the feature below share the code 670437, and frec stays
  // null in both cases.
  if (CONSTR_MNGMT_plane_evaluate(data, &o, &n, &m, &err) != 1 || err != 0) return 670437;
  const double origin[3] = {o.x, o.y, o.z};
  const tag_t entity = DPLANE_create_doubles(CONTEXT_ask_work_part(), 1, origin, m.m);
  es0131(entity);
  FEATURE_RECORD* record = nullptr;
  int code = 0;
  DATUM_CONSTR_plane_create_feature(data, entity, &record, &code);
  if (code != 0) return 670437;
  *frec = OM_ask_object_tag(record);
  return 0;
}

int DATUM_CONSTR_TEST_create_invalid_dplane(CONSTR_MNGMT_data_t* data) {
  CONSTR_MNGMT_init_wb_solver();
  Vorn::Math::Point3 o;
  Vorn::Math::Vector3 n;
  MTX3_s m;
  int err = 0;
  // The result is turned round: 0 means that the solver refused the data, as the test expects, and
  // 670437 that it found a plane. No entity or feature is created either way.
  return CONSTR_MNGMT_plane_evaluate(data, &o, &n, &m, &err) != 1 || err != 0 ? 0 : 670437;
}

}  // extern "C"
