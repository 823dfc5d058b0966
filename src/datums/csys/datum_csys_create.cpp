// Making, redefining and listing datum coordinate system features: the
// seven components built from the system's xform (origin, XY, YZ and ZX
// planes, X, Y and Z axes), their labels and display, and the listing.

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "datums/common/datum_class_test.h"
#include "datums/common/datum_owners.h"
#include "datums/common/datum_work_coords.h"
#include "datums/csys/csys_internal.h"
#include "datums/datum_csys.h"
#include "datums/datum_entity_update.h"
#include "datums/datum_update_by_method.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/fmi.h"
#include "featurebase/references.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/services.h"
#include "kelp/klink.h"
#include "numerics/layouts.h"
#include "numerics/mtx3.h"
#include "scribe/interfaces.h"
#include "shapes/ip.h"
#include "shapes/csystem.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "shapes/offset.h"
#include "shapes/scalar.h"
#include "shapes/xform.h"
#include "presets/presets.h"
#include "toolbox/toolbox.h"
#include "visual/display.h"
#include "vorn/DATUM_CSYS_PARMS.h"

using Vorn::DATUM_CSYS_PARMS;
using Vorn::FEATURE_RECORD;

namespace {

// One table entry serves the display of new features, the creation defaults and the reset of
// components once an edit clears their out-of-date state, so the three stay alike.
constexpr int kDisplayTableType = 257;  // creation display entry of datum coordinate systems

using datum_csys::csys_parms_of;

// The xform's origin and its X, Y and Z directions.
struct Frame {
  // axis[0] is X, axis[1] is Y and axis[2] is Z, which lets the code step from one direction to
  // the next by index modulo 3.
  double origin[3], axis[3][3];
};

Frame FrameOf(tag_t xform) {
  // The frame starts zeroed because the results of the queries are not looked at: a query that
  // writes nothing leaves zeros, not stray values.
  Frame f{};
  XFORM_ask_point(xform, f.origin);
  XFORM_ask_x_direction(xform, f.axis[0]);
  XFORM_ask_y_direction(xform, f.axis[1]);
  XFORM_ask_z_direction(xform, f.axis[2]);
  return f;
}

// Plane i spans directions i and i + 1: XY (normal Z), YZ (X), ZX (Y).
void PlaneMatrix(const Frame& f, int index, double matrix[9]) {
  // The cyclic order keeps each matrix as right-handed as the frame itself. Index 2 wraps: first
  // is Z, second is axis[(2 + 1) % 3] = axis[0], X, and the normal is axis[(2 + 2) % 3] = axis[1],
  // Y.
  const double* first = f.axis[index];
  const double* second = f.axis[(index + 1) % 3];
  const double* normal = f.axis[(index + 2) % 3];
  MTX3_init_x_y_z(first, second, normal, matrix);
}

// Ties a component to a fixed label of the feature, so that references by label find it again.
// Labels count from 1 and indices from 0: the YZ plane, index 1, gets face label 2, and the Y axis
// gets edge label 2. Without a record there is nothing to label.
void Label(FEATURE_RECORD* record, tag_t component, int index, bool plane) {
  if (!record || !component) return;
  if (plane)
    datum_csys::bind_face_reference(record, {record, index + 1, 0}, component);
  else
    datum_csys::bind_edge_reference(record, {record, record, index + 1, index + 1, 0}, component);
}

// A reference of the record's list with the label, or none.
template <class Ref, class Label, class Ask>
Ref* ListedReference(FEATURE_RECORD* record, Vorn::OM::AttributeId list, const Label& label, Ask ask) {
  // The lookup by label is not enough: the reference must also stand in this record's own list.
  // One found elsewhere counts as none, and the caller then makes and lists a new one.
  Ref* found = ask(&label);
  if (!found) return nullptr;
  const tag_t tag = OM_ask_object_tag(found);
  for (int i = 0, n = OM_vask_array_length(record, list); i < n; ++i)
    if (OM_ask_tag_elem(record, list, i) == tag) return found;
  return nullptr;
}

// Appends without looking for duplicates, so callers come here only with a reference they have
// just created.
void List(FEATURE_RECORD* record, Vorn::OM::AttributeId list, OM_object_t* ref) {
  OM_set_logical(ref, Vorn::CM_reference::datumAttId, true);
  // The length is read before the list grows, so n is the index of the new last element: a list of
  // 3 grows to 4 and the tag goes to index 3.
  const int n = OM_vask_array_length(record, list);
  OM_set_array_length(record, list, n + 1);
  OM_set_tag_elem(record, list, n, OM_ask_object_tag(ref));
}

// A fixed xform standing for a plain coordinate system while its components
// are made.
tag_t TemporaryXform(tag_t csys) {
  // Gives NULL_TAG when the origin or the matrix cannot be read. The caller owns the result and
  // must log it for deletion once the components are placed, or it stays in the part.
  double origin[3], matrix[9];
  if (ES_ask_csys_origin(csys, origin) != 0) return NULL_TAG;
  tag_t m = NULL_TAG;
  if (ES_ask_matrix_tag_of_entity(csys, &m) != 0 || ES_ask_data_of_matrix(m, matrix) != 0) return NULL_TAG;
  const Vorn::Math::Orientation axes = Vorn::Math::Orientation::of(matrix);
  return XFORM_create_doubles(CONTEXT_ask_work_part(), 0, origin, axes.x(), axes.y(), 1.0);
}

}  // namespace

extern "C" {

// Serves both creation and editing: with create the new tag goes to *plane, without it *plane must
// already hold a plane. A new plane passes through the same two writes at the end as an existing
// one.
void DATUM_CSYS__process_datum_plane(tag_t xform, tag_t* plane, int index, bool create) {
  if (!plane || index < 0 || index > 2 || (!create && *plane == NULL_TAG)) return;
  const Frame f = FrameOf(xform);
  double matrix[9], origin[3] = {f.origin[0], f.origin[1], f.origin[2]};
  PlaneMatrix(f, index, matrix);
  if (create) {
    *plane = DPLANE_create_doubles(CONTEXT_ask_work_part(), 1, origin, matrix);
    if (*plane == NULL_TAG) return;
    es0131(*plane);
  }
  // The matrix sets the normal with the frame: one write of each.
  DPLANE_set_point(*plane, origin);
  edit_datum_plane_matrix(plane, matrix);
}

void DATUM_CSYS__process_datum_axis(tag_t xform, tag_t* axis, int index, bool create) {
  // The assertion runs only at a raised checking level. The return below it works at every level
  // and stops a null pointer, an index outside 0 to 2 and an edit without an axis.
  if (MACH__checking_level > 0 && (!xform || !axis || (!create && !*axis)))
    ERROR_note(__FILE__, __LINE__, "assertion failed: %s", !xform ? "xform_tag" : "datum_tag");
  if (!axis || index < 0 || index > 2 || (!create && *axis == NULL_TAG)) return;
  const Frame f = FrameOf(xform);
  // The axis is given by two points, the origin and the origin plus the direction. With origin (5,
  // 0, 0) and index 1 along (0, 1, 0) the end is (5, 1, 0).
  const double end[3] = {f.origin[0] + f.axis[index][0], f.origin[1] + f.axis[index][1], f.origin[2] + f.axis[index][2]};
  if (create) {
    *axis = DAXIS_create_doubles(CONTEXT_ask_work_part(), 1, f.origin, end);
    if (*axis == NULL_TAG) return;
    es0131(*axis);
    // The stored index counts from 1, since the conversion of older parts reads 0 as not numbered.
    // It is set at creation only; moving the end points later leaves it as it is.
    DAXIS_set_axis_index(*axis, index + 1);
  } else {
    DAXIS_set_end_points(*axis, f.origin, end);
  }
}

void DATUM_CSYS__edit_origin(tag_t xform, tag_t origin) {
  double point[3];
  // A feature without components has no origin point and is passed over. If the xform cannot give
  // its point, the origin keeps its old place.
  if (origin && XFORM_ask_point(xform, point) == 0) POINT_set_coordinates(origin, point);
}

void DATUM_CSYS__edit_datum_plane(tag_t xform, tag_t plane, int index) {
  // The address passed is that of the local parameter, which is enough because an edit never
  // replaces the tag. The null test lets callers loop over the planes of a feature that has no
  // components.
  if (plane) DATUM_CSYS__process_datum_plane(xform, &plane, index, false);
}

void DATUM_CSYS__edit_datum_axis(tag_t xform, tag_t axis, int index) {
  if (axis) DATUM_CSYS__process_datum_axis(xform, &axis, index, false);
}

// Makes the components from the system's xform, labels them and stores them in the record's
// parameters. Both the creation of a feature and the conversion of older parts come through here.
// With a null record the components are still made, but nothing is labelled or stored.
void DATUM_CSYS__create_feature_components(tag_t csys, bool set_csys, bool with_components, bool scaling_on,
                                           double scale, bool apply_display, FEATURE_RECORD* record) {
  if (csys == NULL_TAG)
    ERROR_raise("datum_csys_cre_feature", __LINE__, DATUM_CSYS_ERR_no_csys,
                "Cannot create feature because there is no csys");
  // The small tolerance lets rounding noise through: -1e-12 and 0 are accepted, -0.5 is refused.
  if (scale < -1e-10)
    ERROR_raise("datum_csys_cre_feature", __LINE__, DATUM_CSYS_ERR_bad_scale,
                "Cannot create feature for csys %d as scale is invalid", csys);
  DATUM_CSYS_PARMS* p = csys_parms_of(record);
  tag_t xform = CSYSTEM_ask_xform(csys);
  // The flag recorded here later decides the feature's name and whether display attributes are
  // copied from the source of the link.
  if (p && xform && SO_is_an_ip_so(xform, false)) OM_set_logical(p, DATUM_CSYS_PARMS::linked_csysAttId, true);
  tag_t origin = NULL_TAG, planes[3] = {0, 0, 0}, axes[3] = {0, 0, 0};
  if (with_components) {
    // A plain coordinate system has no xform, so a temporary one is built from its origin and
    // matrix. The same placement code then serves both kinds.
    const bool temporary = xform == NULL_TAG;
    if (temporary) xform = TemporaryXform(csys);
    const Frame f = FrameOf(xform);
    ES_create_point(f.origin, &origin);
    if (p) OM_set_logical(p, DATUM_CSYS_PARMS::scaling_onAttId, scaling_on);
    if (scaling_on) {
      CSYSTEM_set_display_scale_factor(csys, scale);
      CSYSTEM_set_datum_csys_flag(csys, true);
    }
    for (int i = 0; i < 3; ++i) {
      // The plane must exist before its scale data and its label can be attached, so the three
      // steps keep this order; the axes below follow the same one.
      DATUM_CSYS__process_datum_plane(xform, &planes[i], i, true);
      DPLANE_set_datum_csys_data(planes[i], scaling_on, true, scale);
      Label(record, planes[i], i, true);
    }
    for (int i = 0; i < 3; ++i) {
      DATUM_CSYS__process_datum_axis(xform, &axes[i], i, true);
      DAXIS_set_datum_csys_data(axes[i], scaling_on, true, scale);
      Label(record, axes[i], i, false);
    }
    if (temporary) {
      // Components of a coordinate system without a definition show as out of date.
      int color = 0;
      if (cdUIgetDefault("Sketch_outdatedCurveColor", PRESETS_KIND_colour, 0, &color) == 0)
        for (int i = 0; i < 3; ++i) {
          ES_change_color_font_width(axes[i], color, -1, -1);
          ES_change_color_font_width(planes[i], color, -1, -1);
        }
      // The frame has been read and the components placed by now, and nothing further down uses
      // the xform, so it can be logged for deletion.
      UPDATE_log_entity_to_delete(xform);
      DSS_REFRSH_refresh_display();
    }
  }
  if (set_csys && p) p->SetCsys(csys);
  // The parameters receive component tags only if components were made; otherwise the plane slots
  // stay unset, and the other methods take an empty first plane to mean a feature without
  // components.
  if (!with_components || !p) return;
  OM_set_tag(p, DATUM_CSYS_PARMS::originAttId, origin);
  for (int i = 0; i < 3; ++i) {
    Vorn::OM::SetReferencedObject(p, DATUM_CSYS_PARMS::planeAttId, i, planes[i]);
    Vorn::OM::SetReferencedObject(p, DATUM_CSYS_PARMS::axisAttId, i, axes[i]);
  }
  int color = 0, font = 0, width = 0;
  ES_ask_creation_display_data(PART_ask_part_of_object(csys), kDisplayTableType, -1, 0, &color, &font, &width);
  // The conversion of older parts passes false here, because it gives the components the colour,
  // font, width and layer of the existing system itself.
  if (!apply_display) return;
  for (tag_t e : {csys, origin, planes[0], planes[1], planes[2], axes[0], axes[1], axes[2]})
    ES_change_color_font_width(e, color, font, width);
}

// Creates the record, fills it, then includes and applies it, in that order, so that the
// components are already in the parameters when the feature is applied.
int DATUM_CSYS_create_feature(tag_t csys, bool with_components, bool scaling_on, double scale,
                              FEATURE_RECORD** record) {
  // Cleared first, so that a failure to create the record leaves the caller with null and not an
  // old pointer.
  if (record) *record = nullptr;
  SO_set_visibility_option(csys, 1);
  FEATURE_RECORD* r = nullptr;
  if (const int code = CM_create_frec(DATUM_CSYS_PARMS::ThisClassId, &r)) return code;
  FREC_set_type(r, "DATUM_CSYS");
  DATUM_CSYS__create_feature_components(csys, true, with_components, scaling_on, scale, true, r);
  int code = CM_include_frec(r, true);
  if (code == 0) code = CM_apply_frec(r, true);
  CM_process_rm_children(r);
  // The record is handed out even if including or applying it failed. A caller therefore has to
  // look at the code and the record separately.
  if (record) *record = r;
  return code;
}

namespace {

// A scalar following a new system expression of the value in the unit of
// the measure; 0 when refused (then no expression is left). The expression
// goes to *exp_tag.
tag_t csys_value_scalar(tag_t part, tag_t owner, double value, int measure, int option, tag_t* exp_tag) {
  *exp_tag = NULL_TAG;
  char text[64];
  // The value goes into the expression as text with at most six significant digits and no trailing
  // zeros: 25.40 becomes 25.4.
  std::snprintf(text, sizeof text, "%g", value);
  EXP_expression_t* exp = nullptr;
  if (EXP_create_sys_exp_with_units(part, text, UNIT_ask_default_unit_obj_for_measure(measure), &exp) != 0 || !exp)
    return NULL_TAG;
  const tag_t t = OM_ask_object_tag(exp);
  const tag_t scalar = SCALAR_create_exp(owner, 1, t, option);
  // The tag is passed on only when a scalar uses the expression. Otherwise the expression is
  // deleted at once, so the caller never has to clean up after a refused value.
  if (scalar)
    *exp_tag = t;
  else
    EXP_delete_exp(exp);
  return scalar;
}

}  // namespace

// Builds the definition from the bottom up: expressions, scalars, offset, offset xform, coordinate
// system and at last the feature. If no record results, everything made is deleted again and null
// is returned.
FEATURE_RECORD* DATUM_CSYS_create_linear_angular_feature(tag_t object, tag_t reference, const double distances[3],
                                                         const double angles[3], bool with_components) {
  const tag_t part = PART_ask_part_of_object(object) ? PART_ask_part_of_object(object) : CONTEXT_ask_work_part();
  OM_object_t* found = TAG_ask_pointer_of_tag_checked(part);
  auto* part_object = found && OM_is_subclass(OM_ask_object_class(found), Vorn::PART_part::ThisClassId)
                          ? static_cast<Vorn::PART_part*>(found)
                          : nullptr;
  // Remembered before any system expression is made, so that a failed attempt can put the part's
  // counter back.
  const int counter = part_object ? part_object->systemCounter : 0;
  tag_t lengths[3], turns[3], exps[6];
  for (int i = 0; i < 3; ++i)
    lengths[i] = csys_value_scalar(part, object, distances[i], UNIT_MEASURE_length, SCALAR_option_length, &exps[i]);
  const tag_t offset = OFFSET_create_three_scalars(object, 1, lengths);
  // The angle expressions go to exps[3] to exps[5], behind the three lengths, so one loop can
  // delete them all on failure.
  for (int i = 0; i < 3; ++i)
    turns[i] = csys_value_scalar(part, object, angles[i], UNIT_MEASURE_angle, SCALAR_option_angle, &exps[3 + i]);
  const tag_t scale = SCALAR_create_double(object, 1, 1.0, SCALAR_option_plain);
  const tag_t xform = XFORM_create_offset_xform(object, 1, reference, NULL_TAG, offset, turns, scale, NULL_TAG,
                                                NULL_TAG);
  const tag_t csys = xform ? CSYSTEM_xform_create(object, 1, xform) : NULL_TAG;
  FEATURE_RECORD* record = nullptr;
  if (csys) DATUM_CSYS_create_feature(csys, with_components, true, 1.0, &record);
  // Success is judged by the record alone; the returned code is not looked at here.
  if (record) return record;
  // Nothing of the definition stays behind: dependants go before what they use.
  const tag_t made[] = {csys, xform, offset, scale, lengths[0], lengths[1], lengths[2], turns[0], turns[1], turns[2]};
  // The objects are deleted one by one, as the order of the array matters: the system goes before
  // its xform, and the xform before the offset and scalars it was built on. Slots that were never
  // filled are skipped.
  for (tag_t t : made)
    if (t) UPDATE_delete_objects_immediately(1, &t);
  bool all_gone = true;
  // The expressions come last, since the scalars deleted above were using them.
  for (tag_t t : exps)
    if (t && EXP_delete_exp_tag(t) != 0) all_gone = false;
  // The names of the deleted expressions are free again.
  if (part_object && all_gone) OM_set_int(part_object, Vorn::PART_part::systemCounterAttId, counter);
  return nullptr;
}

// values holds the nine matrix elements first and the origin in values[9] to values[11]. The steps
// run xform, coordinate system, feature, and each failure logs what the earlier steps made for
// deletion.
int DatumCsysCreateFrecFromMatrix(tag_t object, const double values[12], double xform_scale, double display_scale,
                                  FEATURE_RECORD** record) {
  using Vorn::JAM::ClassInitializer;
  if (record) *record = nullptr;
  // UPDATE_lock returns the previous state, which is what gets restored. A caller that already
  // held the lock still holds it afterwards.
  const logical locked = UPDATE_lock(true);
  // The update lock comes back however the creation ends.
  const datum_owners::AtExit unlock([locked] { UPDATE_lock(locked); });
  int code = 0;
  Vorn::Error::with_site("datum_csys_method", __LINE__, [&] {
    const tag_t part = PART_ask_part_of_object(object);
    const tag_t owner = part ? part : CONTEXT_ask_work_part();
    auto* xforms = static_cast<Vorn::JAM::XformCollection_Interface*>(
        ClassInitializer::GetUnjournalledInterface("XformCollection"));
    tag_t xform = NULL_TAG;
    code = xforms->CreateXform(owner, values + 9, values, 1, xform_scale, &xform);
    if (code == 0 && xform) {
      auto* systems = static_cast<Vorn::JAM::CoordinateSystemCollection_Interface*>(
          ClassInitializer::GetUnjournalledInterface("CoordinateSystemCollection"));
      tag_t csys = NULL_TAG;
      code = systems->CreateCoordinateSystem(owner, xform, 1, &csys);
      if (code != 0 || !csys) {
        UPDATE_log_entity_to_delete(xform);
        // A call that reports success but gives no object is turned into an error, so a zero code
        // from this function means that a record was made.
        if (code == 0) code = DATUM_CSYS_ERR_no_csys;
      } else {
        FEATURE_RECORD* made = nullptr;
        code = DATUM_CSYS_create_feature(csys, true, true, display_scale, &made);
        if (!made) {
          UPDATE_log_entity_to_delete(xform);
          UPDATE_log_entity_to_delete(csys);
          if (code == 0) code = DATUM_CSYS_ERR_no_csys;
        }
        if (record) *record = made;
      }
    } else if (code == 0) {
      code = DATUM_CSYS_ERR_no_csys;
    }
  });
  return code;
}

// Applies a new scale and, where csys brings a new definition, moves the components to it.
// Depending on the kind of csys, the feature takes over the system itself, takes over only its
// definition, or discards it.
int DATUM_CSYS_edit_feature(tag_t csys, int, bool scaling_on, double scale, FEATURE_RECORD* record) {
  if (MACH__checking_level > 0 && !csys) ERROR_note(__FILE__, __LINE__, "assertion failed: csys_tag");
  DATUM_CSYS_PARMS* p = csys_parms_of(record);
  if (!p) return 0;
  const bool components = p->plane[0] != NULL_TAG;
  // Read before SetCsys can change the parameters, as the old system is still needed for the
  // comparison and for its deletion.
  const tag_t old_csys = p->csys;
  const bool smart = SO_is_so(csys);
  OM_set_logical(p, DATUM_CSYS_PARMS::scaling_onAttId, scaling_on);
  CSYSTEM_set_display_scale_factor(old_csys, scale);
  if (components)
    for (int i = 0; i < 3; ++i) {
      DPLANE_set_datum_csys_data(p->plane[i], scaling_on, true, scale);
      DAXIS_set_datum_csys_data(p->axis[i], scaling_on, true, scale);
    }
  bool changes = false;
  tag_t xform = NULL_TAG, temporary = NULL_TAG;
  // A linked system replaces the feature's own, and the old one is deleted. It counts as a change
  // even if the tag is the same, so the components are always placed again.
  if (KLINK_ask_klink_of_object(TAG_ask_pointer_of_tag(csys))) {
    if (csys != old_csys) {
      p->SetCsys(csys);
      UPDATE_log_entity_to_delete(old_csys);
    }
    if (!smart) xform = temporary = TemporaryXform(csys);
    changes = true;
  } else if (smart) {
    // Getting the feature's own system back means that only the display scale was edited, and the
    // components stay where they are.
    changes = csys != old_csys;
  } else {
    // A plain coordinate system does not redefine the feature: it goes.
    gt316(csys);
    RM_set_sleep_state(csys, true);
    UPDATE_log_entity_to_delete(csys);
  }
  if (smart && changes) xform = CSYSTEM_ask_xform(csys);
  if (changes && components && xform) {
    DATUM_CSYS__edit_origin(xform, p->origin);
    for (int i = 0; i < 3; ++i) {
      DATUM_CSYS__edit_datum_plane(xform, p->plane[i], i);
      DATUM_CSYS__edit_datum_axis(xform, p->axis[i], i);
    }
    int color = 0;
    const int item = 0;
    // The colour of the first plane is taken for the system and all components, so the feature has
    // one colour after a redefinition.
    RM_ask_display_data(p->plane[0], 1, &item, &color);
    for (tag_t e : {csys, p->origin, p->plane[0], p->plane[1], p->plane[2], p->axis[0], p->axis[1], p->axis[2]})
      ES_set_object_color(e, color);
  }
  // This must wait until the components are placed, because the edits above read the temporary
  // xform.
  if (temporary) UPDATE_log_entity_to_delete(temporary);
  CM_process_rm_children(record);
  UPDATE_log_object_to_update(record);
  if (smart) {
    // In the linked case SetCsys has already made the two tags equal and this is skipped.
    // Otherwise the feature keeps its own system and only takes over the definition of the new
    // one, so references to the old tag still hold.
    if (changes && csys != p->csys) {
      SO_replace_parms(p->csys, csys);
      SO_evaluate(p->csys);
      // A suppressed feature must not have its system made visible by an edit.
      if (!SUP_ask_suppress_frec(record)) SO_set_visibility_option(p->csys, 1);
    }
    if (p->out_of_date_notified) {
      OM_set_logical(p, DATUM_CSYS_PARMS::out_of_date_notifiedAttId, false);
      for (tag_t e : {p->origin, p->plane[0], p->plane[1], p->plane[2], p->axis[0], p->axis[1], p->axis[2], p->csys})
        if (e) RM_set_creation_display_data_from_table_entry(e, kDisplayTableType, -1, 0);
    }
  }
  return 0;
}

// Redefines the feature's system as an offset from the prototype. An existing offset xform is
// changed in place; a system without an xform gets a new one. An unloaded prototype leaves the
// feature as it is.
void DATUM_CSYS_set_definition(FEATURE_RECORD* record, tag_t prototype, tag_t offset_xform, bool delay_aware) {
  DATUM_CSYS_PARMS* p = csys_parms_of(record);
  if (!p || !TAG_ask_tag_loaded(prototype)) return;
  if (RM_ask_entity_type(prototype) != RM_type_csys)
    ERROR_severe("datum_csys_edt_feature", __LINE__, DATUM_CSYS_ERR_bad_proto,
                 "Invalid proto [%d] passed into DATUM_CSYS_set_definition()", prototype);
  const tag_t part = PART_ask_part_of_object(p->csys);
  const bool delayed = delay_aware && DUC_are_geometry_and_expressions_delayed(true, part);
  if (const tag_t xform = CSYSTEM_ask_xform(p->csys)) {
    OM_object_t* parms = SO_ask_parms(xform);
    // Only an offset xform can take the new definition, so any other kind of xform parameters is
    // reported as an error.
    if (parms && !OM_is_subclass(OM_ask_object_class(parms), Vorn::XFORM_offset_xform_parms::ThisClassId))
      ERROR_severe("datum_csys_edt_feature", __LINE__, DATUM_CSYS_ERR_bad_proto, "Invalid xform parms class for [%d]",
                   xform);
    XFORM_offset_xform_set_definition(xform, 1, prototype, offset_xform, delay_aware);
    // With updates delayed the system is not logged here.
    if (!delayed) UPDATE_log_entity_to_update(p->csys);
    return;
  }
  const tag_t angles[3] = {0, 0, 0};
  const tag_t xform = XFORM_create_offset_xform(p->csys, 1, prototype, 0, 0, angles, 0, 0, offset_xform);
  const tag_t definition = xform ? CSYSTEM_xform_create(p->csys, 1, xform) : NULL_TAG;
  // The old parameters are replaced only when the whole chain of xform and definition was made; a
  // failure leaves them in place.
  if (definition) SO_replace_parms(p->csys, definition);
  if (delayed) {
    UPDATE_unlog_entity(p->csys, false);
    IP_delay_so_and_its_owner_after_defining_data_change(p->csys);
  }
}

double DATUM_CSYS_ask_display_scale_factor(FEATURE_RECORD* record) {
  const DATUM_CSYS_PARMS* p = csys_parms_of(record);
  return CSYSTEM_ask_display_scale_factor(p ? p->csys : NULL_TAG);
}

void DATUM_CSYS_set_display_scale_factor(FEATURE_RECORD* record, double scale) {
  DATUM_CSYS_PARMS* p = csys_parms_of(record);
  // Written as a negated comparison so that NaN is refused along with zero, negative and tiny
  // scales.
  if (!p || !(scale > 1e-10)) return;
  CSYSTEM_set_display_scale_factor(p->csys, scale);
  for (int i = 0; i < 3; ++i) {
    DPLANE_set_datum_csys_data(p->plane[i], true, true, scale);
    DAXIS_set_datum_csys_data(p->axis[i], true, true, scale);
  }
}

void DATUM_CSYS_set_creation_display_defaults(void) {
  int color = 0, font = 0, width = 0;
  // Reads the values that apply in the work part and writes them back as the creation display, so
  // both calls must name the same table entry.
  ES_ask_creation_display_data(CONTEXT_ask_work_part(), kDisplayTableType, -1, 0, &color, &font, &width);
  ES_set_creation_display_data(kDisplayTableType, color, font, width);
}

}  // extern "C"

namespace datum_csys {

// Finds the reference for the label or makes and lists it, then ties it to the entity in either
// case. A component made anew under the same label thus takes over the existing reference.
Vorn::FACE_REFERENCE* bind_face_reference(FEATURE_RECORD* record, const FREF_face_label_s_t& label, tag_t entity) {
  const auto list = FEATURE_RECORD::face_reference_listAttId;
  Vorn::FACE_REFERENCE* r = ListedReference<Vorn::FACE_REFERENCE>(record, list, label, FREF_ask_fref_of_face_label);
  if (!r && (r = FREF_create_fref(&label))) List(record, list, r);
  if (r) ASSO_set_wb_eid_of_fref(r, entity);
  return r;
}

Vorn::EDGE_REFERENCE* bind_edge_reference(FEATURE_RECORD* record, const EREF_edge_label_s_t& label, tag_t entity) {
  const auto list = FEATURE_RECORD::edge_reference_listAttId;
  Vorn::EDGE_REFERENCE* r = ListedReference<Vorn::EDGE_REFERENCE>(record, list, label, EREF_ask_eref_of_edge_label);
  // Only a newly made reference is listed; listing a found one again would put it in the list
  // twice.
  if (!r && (r = EREF_create_eref(&label))) List(record, list, r);
  if (r) ASSO_set_wb_eid_of_eref(r, entity);
  return r;
}

}  // namespace datum_csys
