// Feature methods of datum coordinate systems: the update that re-places the
// seven components from the coordinate system's xform, the reference checks
// and warnings, motion, parents, children, deletion, highlighting, repair,
// point, direction, expressions and the conversion of older parts.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "datums/common/datum_journal.h"
#include "datums/csys/csys_internal.h"
#include "datums/datum_csys.h"
#include "datums/datum_entity_update.h"
#include "datums/datum_sizing.h"
#include "docshape/modl.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/sketch.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/cmcp.h"
#include "featurebase/datum_services.h"
#include "featurebase/extract.h"
#include "featurebase/fmi.h"
#include "foundry/containers.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/layouts.h"
#include "shapes/csystem.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "shapes/ip.h"
#include "shapes/xform.h"
#include "visual/display.h"

using datum_csys::csys_parms_of;
using Vorn::DATUM_CSYS_PARMS;
using Vorn::FEATURE_RECORD;

namespace {

constexpr int kDumbLinkWarning = DATUM_CSYS_WARN_dumb_link;

bool IsKind(const OM_object_t* object, int class_id) {
  return object && OM_is_subclass(OM_ask_object_class(object), class_id);
}

OM_object_t* XformParms(tag_t xform) { return xform ? SO_ask_parms(xform) : nullptr; }

// The xform of a smart coordinate system, 0 for a plain one.
using datum_csys::SmartXform;

// A record that owns itself is reported as having no owner, so callers can take null to mean that
// the feature stands alone.
FEATURE_RECORD* OwnerOf(FEATURE_RECORD* record) {
  FEATURE_RECORD* owner = record ? record->ask_owning_feature() : nullptr;
  return owner != record ? owner : nullptr;
}

void Warn(OM_object_t* object, int code) {
  if (object) UPDATE_log_update_warning(object, code);
}

tag_t PartOf(FEATURE_RECORD* record) { return PART_ask_part_of_object(OM_ask_object_tag(record)); }

// Parents of the smart object that are live, in the part, and not stubs.
std::vector<tag_t> PartParents(tag_t so, tag_t part) {
  // A failed query gives an empty list, which callers treat just like an object without parents.
  std::vector<tag_t> out;
  int n = 0;
  Vorn::PoolArray<tag_t> parents;
  if (SO_ask_parent_tags(so, 24, &n, parents.out()) != 0) return out;
  for (int i = 0; i < n; ++i) {
    OM_object_t* o = TAG_ask_pointer_of_tag(parents[i]);
    if (o && !OM_is_stub(o) && PART_ask_part_of_object(parents[i]) == part) out.push_back(parents[i]);
  }
  return out;
}

// The origin, then plane i and axis i for i 0 to 2.
std::vector<tag_t> Components(const DATUM_CSYS_PARMS* p) {
  return {p->origin, p->plane[0], p->axis[0], p->plane[1], p->axis[1], p->plane[2], p->axis[2]};
}

bool IsShapeClass(tag_t object) {
  OM_object_t* o = TAG_ask_pointer_of_tag(object);
  if (!o || !SO_is_so(object)) return false;
  // The classes are looked up by name at run time. An id of 0 means that the class is not known,
  // and the next name is tried; the entity type below is the last test.
  for (const char* name : {"Vorn::DIRR", "Vorn::POINT", "Vorn::AXIS"})
    if (const int id = OM_ask_class_id_of_name(name); id && OM_is_subclass(OM_ask_object_class(o), id)) return true;
  const int type = RM_ask_entity_type(object);
  return type == RM_type_point || type == RM_type_direction;
}

// A smart component follows its definition; a plain one moves as an entity.
void MoveComponent(tag_t component, const double matrix[16]) {
  if (!component) return;
  // A smart component must be moved through its definition, as a change to the entity alone would
  // be undone by its next evaluation.
  if (SO_is_so(component)) {
    SO_transform(component, matrix);
    return;
  }
  const auto placement = Vorn::Math::Placement::of(matrix);
  if (RM_ask_entity_type(component) == RM_type_point) {
    double at[3];
    if (ES_ask_coordinates_of_point(component, at) != 0) return;
    placement.apply_point(at, at);
    POINT_set_coordinates(component, at);
    return;
  }
  // Planes and axes are moved by the 12-number form of the placement; points were dealt with above
  // through their coordinates.
  double block[12];
  placement.store_block(block);
  datum_ftn_xform_datum(&component, block, false);
}

// Matches a unit direction with an absolute axis in either sense, within a distance of 1e-10. (0,
// -1, 0) gives 2; a slanted direction such as (0.6, 0.8, 0) gives 0 for no match.
int AxisIndexOf(const double d[3]) {
  auto near = [&](double x, double y, double z) {
    const double a = d[0] - x, b = d[1] - y, c = d[2] - z;
    return a * a + b * b + c * c <= 1e-20;
  };
  if (near(1, 0, 0) || near(-1, 0, 0)) return 1;
  if (near(0, 1, 0) || near(0, -1, 0)) return 2;
  if (near(0, 0, 1) || near(0, 0, -1)) return 3;
  return 0;
}

void ConvertOldComponents(FEATURE_RECORD* record, DATUM_CSYS_PARMS* p, double scale) {
  // Components that exist already only need their scaling data; making them again would leave two
  // sets.
  if (p->plane[0]) {
    for (int i = 0; i < 3; ++i) {
      if (p->plane[i]) DPLANE_set_datum_csys_data(p->plane[i], true, true, scale);
      if (p->axis[i]) DAXIS_set_datum_csys_data(p->axis[i], true, true, scale);
    }
    return;
  }
  if (SO_is_so(p->csys)) SO_set_update_option(p->csys, 1);
  // Display is left out of the creation, since the new components are to look like the old system
  // and not like a newly made feature.
  DATUM_CSYS__create_feature_components(p->csys, true, true, true, scale, false, record);
  int color = 0, font = 0, width = 0, layer = 0;
  ES_ask_display_atts(p->csys, &color, &font, &width);
  ES_ask_entity_layer(p->csys, &layer);
  const bool blanked = ES_is_blanked(p->csys);
  const bool asleep = RM_ask_sleep_state(p->csys) != 0;
  const bool condemned = RM_ask_condemned_state(p->csys);
  // The new components also take over layer, blanking, sleep and condemned state. Without this, a
  // hidden or suppressed old system would suddenly show its planes and axes.
  for (tag_t c : Components(p)) {
    if (!c) continue;
    ES_change_color_font_width(c, color, font, width);
    ES_set_layer(c, layer);
    ES_write_blank_status(c, blanked);
    RM_set_sleep_state(c, asleep);
    if (condemned) RM_condemn_entity(c);
  }
}

// Gives numbers to axes that have none, by their direction where possible and otherwise by their
// place in the array.
void NumberOldAxes(DATUM_CSYS_PARMS* p) {
  if (!p->axis[0] || !p->axis[1] || !p->axis[2]) return;
  int unnumbered = 0, numbered = 0;
  for (int i = 0; i < 3; ++i) {
    int index = 0;
    DAXIS_ask_axis_index(p->axis[i], &index);
    if (index != 0) continue;
    ++unnumbered;
    double d[3] = {0, 0, 0};
    DAXIS_ask_direction(p->axis[i], d);
    if (const int found = AxisIndexOf(d)) {
      DAXIS_set_axis_index(p->axis[i], found);
      ++numbered;
    }
  }
  // One axis without a match is enough to number all three by place. In a system turned 30 degrees
  // about Z only Z is recognised, so 1 is less than 3 and the axes get 1, 2 and 3. If all were
  // numbered before, 0 < 0 leaves them alone.
  if (numbered < unnumbered)
    for (int i = 0; i < 3; ++i) DAXIS_set_axis_index(p->axis[i], i + 1);
}

// Adapts the listing to the signature of the inquire method; the other arguments are not used.
int Inquire(FEATURE_RECORD* record, unsigned int, INQUIRE_PARAMETERS*, int*) { return DATUM_CSYS__inquire(record); }

}  // namespace

namespace datum_csys {

// Collects the objects an xform is defined by, chosen by the class of its parameters. Entries can
// be null and must be tested before use. Absolute and dynamic offset definitions give an empty
// list.
std::vector<tag_t> xform_references(tag_t xform, bool for_check) {
  using namespace Vorn;
  OM_object_t* parms = XformParms(xform);
  if (!parms) return {};
  if (IsKind(parms, XFORM_point_two_dirs_parms::ThisClassId)) {
    auto* d = static_cast<XFORM_point_two_dirs_parms*>(parms);
    return {d->point, d->direction0, d->direction1};
  }
  if (IsKind(parms, XFORM_three_points_parms::ThisClassId)) {
    auto* d = static_cast<XFORM_three_points_parms*>(parms);
    return {d->point0, d->point1, d->point2};
  }
  if (IsKind(parms, XFORM_offset_xform_parms::ThisClassId)) {
    auto* d = static_cast<XFORM_offset_xform_parms*>(parms);
    // An offset xform answers differently by purpose: the reference check wants its two points,
    // while a move wants the coordinate system and either the second point or, failing that, the
    // base xform.
    if (for_check) return {d->point0, d->point1};
    return {d->csys, d->point1 ? d->point1 : d->xform};
  }
  if (IsKind(parms, XFORM_three_planes_parms::ThisClassId)) {
    auto* d = static_cast<XFORM_three_planes_parms*>(parms);
    return {d->plane0, d->plane1, d->plane2};
  }
  if (IsKind(parms, XformPlaneXaxisPointParms::ThisClassId)) {
    auto* d = static_cast<XformPlaneXaxisPointParms*>(parms);
    return {d->plane, d->xAxis, d->point};
  }
  return {};
}

}  // namespace datum_csys

extern "C" {

void DATUM_CSYS__log_update_warning(FEATURE_RECORD* record, int code) {
  // A feature that belongs to another one passes its warning up, so the message appears on the
  // owner.
  FEATURE_RECORD* owner = OwnerOf(record);
  Warn(owner ? owner : record, code);
}

void DATUM_CSYS__check_references(tag_t csys) {
  FEATURE_RECORD* record = DATUM_CSYS_ask_feature_of_component(csys);
  // A plain system has no definition and so nothing to check.
  if (!SO_ask_parms(csys)) return;
  const tag_t xform = CSYSTEM_ask_xform(csys);
  if (!xform) Warn(record, DATUM_CSYS_WARN_no_xform);
  if (RM_ask_out_of_date_state(csys)) Warn(record, DATUM_CSYS_WARN_out_of_date);
  const OM_object_t* parms = XformParms(xform);
  const bool offset = IsKind(parms, Vorn::XFORM_offset_xform_parms::ThisClassId) ||
                      IsKind(parms, Vorn::XFORM_dynamic_offset_parms::ThisClassId);
  // Offset definitions are left out of this test. For the rest, an owned feature warns on its
  // owner, with a code of its own when that owner is a sketch.
  if (SO_ask_update_error_code_recursively(csys) != 0 && !offset) {
    if (FEATURE_RECORD* owner = OwnerOf(record))
      Warn(owner, SKET_is_a_sketch_frec(owner) ? DATUM_CSYS_WARN_sketch_failed : DATUM_CSYS_WARN_no_xform);
    else
      Warn(record, DATUM_CSYS_WARN_failed);
  }
  for (tag_t ref : datum_csys::xform_references(xform, true)) {
    if (!ref || !TAG_ask_tag_loaded(ref)) continue;
    // A sleeping reference is always reported. An out-of-date one is reported only if it belongs
    // to no feature.
    if (RM_ask_sleep_state(ref) || (!MODL_ask_feature_of_rm_entity(ref) && RM_ask_out_of_date_state(ref)))
      Warn(record, DATUM_CSYS_WARN_out_of_date);
  }
}

int DATUM_CSYS__ask_point(FEATURE_RECORD* record, double point[3]) {
  const DATUM_CSYS_PARMS* p = csys_parms_of(record);
  const tag_t csys = p ? p->csys : NULL_TAG;
  const tag_t xform = RM_ask_entity_type(csys) == RM_type_csys ? SmartXform(csys) : NULL_TAG;
  // Without a smart system or a readable point the answer is the absolute origin, and the result
  // is still 0. Callers cannot tell this from a system that really lies there.
  if (!xform || XFORM_ask_point(xform, point) != 0)
    for (int i = 0; i < 3; ++i) point[i] = 0.0;
  return 0;
}

int DATUM_CSYS__ask_direction(FEATURE_RECORD* record, double directions[6], int* count) {
  const DATUM_CSYS_PARMS* p = csys_parms_of(record);
  const tag_t csys = p ? p->csys : NULL_TAG;
  const tag_t xform = RM_ask_entity_type(csys) == RM_type_csys ? SmartXform(csys) : NULL_TAG;
  // X goes to elements 0 to 2 and Y to 3 to 5, so the array must hold six numbers. Z is not given.
  if (xform && XFORM_ask_x_direction(xform, directions) == 0 && XFORM_ask_y_direction(xform, directions + 3) == 0) {
    if (count) *count = 2;
    return 0;
  }
  const double fallback[6] = {1, 0, 0, 0, 1, 0};
  for (int i = 0; i < 6; ++i) directions[i] = fallback[i];
  // A count of 0 tells the caller that the directions are only the absolute X and Y filled in as a
  // default.
  if (count) *count = 0;
  return 0;
}

// Puts the display of the system and of its origin point at the xform's point, so it has to run
// after the xform is up to date.
void DATUM_CSYS__set_display_location(FEATURE_RECORD* record, tag_t csys) {
  const DATUM_CSYS_PARMS* p = csys_parms_of(record);
  if (!p || !csys) return;
  double point[3];
  DATUM_CSYS__ask_point(record, point);
  ES_edit_att_display_location(csys, point);
  ds1196a(csys);
  if (p->origin) ES_edit_att_display_location(p->origin, point);
}

void DATUM_CSYS__copy_linked_attributes(FEATURE_RECORD* record) {
  DATUM_CSYS_PARMS* p = csys_parms_of(record);
  if (!p || !p->linked_csys) return;
  Vorn::TagSetHolder sources(p->ask_extract_sources());
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  OM_flatten_tag_set(sources.get(), &n, tags.out());
  // Attributes can be taken over only from a single source; with none or several the feature keeps
  // its own.
  if (n != 1) return;
  const tag_t source = tags[0];
  // A source in a part that is not fully loaded is passed over, as its attributes may not be there
  // to copy.
  if (!source || !TAG_ask_tag_loaded(source) || PART_partially_loaded(PART_ask_part_of_object(source))) return;
  ES_cache_entity_attributes(source, p->csys, false);
  if (p->GetInheritDisplayPropertiesFlag()) {
    ExtractSetColorAndTranslucency(source, p->csys);
    ExtractSetColorAndTranslucency(source, p->origin);
    for (int i = 0; i < 3; ++i) {
      ExtractSetColorAndTranslucency(source, p->plane[i]);
      ExtractSetColorAndTranslucency(source, p->axis[i]);
    }
  }
  FEATURE_RECORD* origin_feature = MODL_ask_feature_of_rm_entity(source);
  if (!DATUM_CSYS_is_csys_frec(origin_feature)) return;
  tag_t theirs[7] = {0}, ours[7] = {0};
  DATUM_CSYS__ask_feature_components(origin_feature, theirs);
  DATUM_CSYS__ask_feature_components(record, ours);
  // Both arrays are filled by the same function, so equal positions are the same kind of
  // component. The loop stops at the first empty slot on either side, which covers a feature
  // without components.
  for (int i = 0; i < 7 && theirs[i] && ours[i]; ++i) ES_cache_entity_attributes(theirs[i], ours[i], false);
  if (!datum_journal::update_flag()) EXTRACT_apply_user_name_if_present(3, source, record);
}

// Brings the feature up to date without making a body, so *body stays 0. It wakes the system,
// checks the references, then places and redraws the components from the xform.
int DATUM_CSYS__create_body(FEATURE_RECORD* record, int, int* body) {
  if (body) *body = 0;
  DATUM_CSYS_PARMS* p = csys_parms_of(record);
  if (!p) return 0;
  const tag_t csys = p->csys;
  // A suppressed feature only has its system put to sleep; its components are not placed until it
  // is unsuppressed and updated again.
  if (SUP_ask_suppress_frec(record)) {
    gt316(csys);
    RM_set_and_propagate_sleep_state(csys, true);
    return 0;
  }
  RM_set_and_propagate_sleep_state(csys, false);
  SO_set_visibility_option(csys, 1);
  DSS_REGEN_regen_object(csys);
  if ((FREC_ask_frec_version(record) & 0x800) && SO_is_so(csys)) SO_evaluate(csys);
  DATUM_CSYS__check_references(csys);
  // A link that has lost its source warns during an update, unless the notice was already given. A
  // working link clears that mark, so a later break warns again.
  if (p->is_extract_dumb()) {
    if (UPDATE_is_update_in_progress() && !p->out_of_date_notified)
      DATUM_CSYS__log_update_warning(record, kDumbLinkWarning);
  } else {
    if (p->out_of_date_notified) OM_set_logical(p, DATUM_CSYS_PARMS::out_of_date_notifiedAttId, false);
    p->FillCachedTethraLinkData();
  }
  // A plain system gives no xform, and its components then stay where they were last placed.
  const tag_t xform = SO_ask_parms(csys) ? CSYSTEM_ask_xform(csys) : NULL_TAG;
  if (xform) {
    DATUM_CSYS__edit_origin(xform, p->origin);
    for (int i = 0; i < 3; ++i) {
      if (tag_t axis = p->axis[i]) {
        // The axis is moved before it is displayed, otherwise the old position would be drawn; the
        // plane below keeps the same order.
        DATUM_CSYS__edit_datum_axis(xform, axis, i);
        DAXIS_set_fixed_flag(axis, p->scaling_on);
        display_datum_axis(&axis, true);
      }
      if (tag_t plane = p->plane[i]) {
        DATUM_CSYS__edit_datum_plane(xform, plane, i);
        DPLANE_set_fixed_flag(plane, p->scaling_on);
        display_datum_plane(&plane, true);
      }
    }
    DATUM_CSYS__set_display_location(record, csys);
    DATUM_CSYS__copy_linked_attributes(record);
  }
  const tag_t self = OM_ask_object_tag(record);
  if (IP_logged_for_change(self)) {
    // The xform is released before the record, so the definition is ready by the time the feature
    // itself is handled.
    if (xform && IP_logged_for_change(xform)) DUC_undelay_object(xform);
    DUC_undelay_object(self);
  }
  return 0;
}

// Moves the feature by the matrix in one of two ways: a smart system through its definition, a
// plain one together with each of its components. Features derived by a pattern are left to the
// pattern.
int DATUM_CSYS__transform_geometry(bool, FEATURE_RECORD* record, double matrix[16]) {
  const DATUM_CSYS_PARMS* p = csys_parms_of(record);
  if (!p || !p->csys || Vorn::ModlFeature::IsDerivedOrOutputFeatureOfTQ75Pattern(record)) return 0;
  if (SO_is_so(p->csys)) {
    SO_transform(p->csys, matrix);
    if (const tag_t xform = CSYSTEM_ask_xform(p->csys)) {
      XFORM_transform(xform, matrix);
      // References that are smart points, directions or axes move too, or the next update would
      // pull the system back to them. The components are not touched here, as the update places
      // them from the xform.
      for (tag_t ref : datum_csys::xform_references(xform, false))
        if (IsShapeClass(ref)) SO_transform_forced(ref, matrix);
    }
    return 0;
  }
  double packed[16];
  DATUM_CSYS__mtx4_to_transform(matrix, packed);
  const tag_t csys = p->csys;
  em245(1, &csys, packed);
  // A plain system has no xform from which the update could place the components, so each must be
  // moved here.
  MoveComponent(p->origin, matrix);
  for (int i = 0; i < 3; ++i) {
    MoveComponent(p->axis[i], matrix);
    MoveComponent(p->plane[i], matrix);
  }
  return 0;
}

void DATUM_CSYS__mtx4_to_transform(const double matrix[16], double transform[16]) {
  Vorn::Math::PackedTransform::of_placement(Vorn::Math::Placement::of(matrix)).store(transform);
}

int DATUM_CSYS__ask_parents(FEATURE_RECORD* record, int, Vorn::OM::Set* parents) {
  const DATUM_CSYS_PARMS* p = csys_parms_of(record);
  if (!p || !parents) return 0;
  const tag_t xform = SmartXform(p->csys);
  // Both the system and its xform have to be smart; otherwise there is no dependency to report and
  // the set stays unchanged.
  if (!xform || !SO_is_so(xform)) return 0;
  OM_insert_into_tag_set(parents, p->csys);
  for (tag_t parent : PartParents(p->csys, PartOf(record))) OM_insert_into_tag_set(parents, parent);
  return 0;
}

int DATUM_CSYS__ui_parents(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  if (!parents || !count) return FEATBASE_ERR_bad_argument;
  *count = 0;
  *parents = nullptr;
  const DATUM_CSYS_PARMS* p = csys_parms_of(record);
  if (!p || !p->csys) return 0;
  // The general method of the feature parameters makes the list, and the rest of this function
  // filters and relabels it.
  const int code = FMI_invoke_ui_parents_as_class(record, Vorn::FEATURE_PARMS::ThisClassId, parents, count);
  if (code != 0) return code;
  // The system and its components are what the feature makes, not parents.
  std::vector<tag_t> outputs = Components(p);
  outputs.push_back(p->csys);
  int kept = 0;
  // The list is compacted in place. From A, the system and B, the system's entry is freed and B is
  // copied from slot 2 to slot 1, leaving a count of 2. A copied entry must not be freed in its
  // old slot too, as both hold the same pointers.
  for (int i = 0; i < *count; ++i) {
    CMCP_parent_select_c& entry = (*parents)[i];
    if (std::find(outputs.begin(), outputs.end(), entry.tag) != outputs.end()) {
      CMCP_free_cmcp_parent_select(&entry);
    } else {
      if (kept != i) std::memcpy(static_cast<void*>(&(*parents)[kept]), &entry, sizeof entry);
      ++kept;
    }
  }
  *count = kept;
  // An empty list is given back as null with a count of 0, so the caller has nothing to free.
  if (kept == 0) {
    SM_free(*parents);
    *parents = nullptr;
  }
  for (int i = 0; i < *count; ++i) {
    CMCP_parent_select_c& entry = (*parents)[i];
    std::string label = std::string("Entity for ") + entry.label;
    // The prefix lengthens the label, so it is cut to 256 characters; with the terminator at most
    // 257 bytes are written.
    if (label.size() > 256) label.resize(256);
    std::memcpy(entry.label, label.c_str(), label.size() + 1);
    if (p->linked_csys && SO_is_so(p->csys)) entry.partFlag = 3;
  }
  return 0;
}

int DATUM_CSYS__ask_rm_children(FEATURE_RECORD* record, Vorn::OM::Set** children) {
  const DATUM_CSYS_PARMS* p = csys_parms_of(record);
  if (!children) return 0;
  // The set is made even if the record has no parameters, so the caller always gets one. A set
  // passed in is added to, not replaced.
  if (!*children) *children = OM_create_tag_set();
  if (!p) return 0;
  for (tag_t c : {p->origin, p->axis[0], p->axis[1], p->axis[2], p->plane[0], p->plane[1], p->plane[2]})
    if (c) OM_insert_into_tag_set(*children, c);
  return 0;
}

int DATUM_CSYS__process_delete_links(FEATURE_RECORD* record, bool deleting, Vorn::OM::Set* deleted) {
  const DATUM_CSYS_PARMS* p = csys_parms_of(record);
  // If the feature itself is among the deleted objects, its links go with it and need no work.
  if (!p || !deleted || OM_is_member_of_set(deleted, OM_ask_object_tag(record)) || !SO_is_so(p->csys)) return 0;
  bool found = false;
  for (tag_t parent : PartParents(p->csys, PartOf(record)))
    if ((found = OM_is_member_of_set(deleted, parent))) break;
  if (!found || !deleting) return 0;
  // Without its parameters the system no longer depends on the deleted parent, so the feature can
  // outlive it. The record is then logged for update, unless it already is.
  SO_delete_parms(p->csys);
  if (!UPDATE_is_object_logged(record)) UPDATE_log_object_to_update(record);
  return 0;
}

int DATUM_CSYS__delete(FEATURE_RECORD* record) {
  DATUM_CSYS_PARMS* p = csys_parms_of(record);
  if (!p) return 0;
  // The tags are copied first, since the parameters are cleared before the entities are logged.
  // The record then no longer points to anything that is about to be deleted.
  const tag_t csys = p->csys, origin = p->origin;
  const tag_t planes[3] = {p->plane[0], p->plane[1], p->plane[2]};
  const tag_t axes[3] = {p->axis[0], p->axis[1], p->axis[2]};
  OM_set_tag(p, DATUM_CSYS_PARMS::csysAttId, NULL_TAG);
  OM_set_tag(p, DATUM_CSYS_PARMS::originAttId, NULL_TAG);
  for (int i = 0; i < 3; ++i) {
    Vorn::OM::SetReferencedObject(p, DATUM_CSYS_PARMS::planeAttId, i, NULL_TAG);
    Vorn::OM::SetReferencedObject(p, DATUM_CSYS_PARMS::axisAttId, i, NULL_TAG);
  }
  for (tag_t e : {csys, origin, planes[0], planes[1], planes[2], axes[0], axes[1], axes[2]})
    if (e) UPDATE_log_entity_to_delete(e);
  return 0;
}

int DATUM_CSYS__highlight(FEATURE_RECORD* record, bool on) {
  const DATUM_CSYS_PARMS* p = csys_parms_of(record);
  if (!p) return 0;
  auto light = [on](tag_t e) {
    if (on)
      DSS_HILT_highlight_object(e);
    else
      DSS_HILT_unhighlight_object(e);
  };
  light(p->csys);
  // A feature without components has only the system itself to highlight.
  if (!p->plane[0]) return 0;
  light(p->origin);
  for (int i = 0; i < 3; ++i) {
    light(p->plane[i]);
    light(p->axis[i]);
  }
  return 0;
}

// Rebuilds a lost coordinate system from the components that are left. The origin and the X and Y
// axes are enough to define it, so the Z axis is not needed.
int DATUM_CSYS__fix_corruption(FEATURE_RECORD* record) {
  DATUM_CSYS_PARMS* p = csys_parms_of(record);
  if (!p || !p->origin || !p->axis[0] || !p->axis[1]) return 0;
  OM_object_t* csys = p->csys ? TAG_ask_pointer_of_tag(p->csys) : nullptr;
  // A system that is present and not a stub is left alone, so calling this on a sound feature
  // changes nothing.
  if (csys && !OM_is_stub(csys)) return 0;
  double origin[3], x[3], y[3];
  if (ES_ask_coordinates_of_point(p->origin, origin) != 0 || DAXIS_ask_direction(p->axis[0], x) != 0 ||
      DAXIS_ask_direction(p->axis[1], y) != 0)
    return 0;
  const tag_t self = OM_ask_object_tag(record);
  const tag_t xform = XFORM_create_doubles(self, 1, origin, x, y, 1.0);
  const tag_t rebuilt = xform ? CSYSTEM_xform_create(self, 1, xform) : NULL_TAG;
  if (rebuilt) p->SetCsys(rebuilt);
  return 0;
}

int DATUM_CSYS__ask_exps(FEATURE_RECORD* record, Vorn::EXP_expression*** exps, char*** names, int* count) {
  if (count) *count = 0;
  const DATUM_CSYS_PARMS* p = csys_parms_of(record);
  OM_object_t* parms = p ? XformParms(SmartXform(p->csys)) : nullptr;
  // Only the exact class of offset xform has expressions to report here. On this early return just
  // the count is set, so callers must read it before the arrays.
  if (!parms || OM_ask_object_class(parms) != Vorn::XFORM_offset_xform_parms::ThisClassId) return 0;
  return static_cast<Vorn::XFORM_offset_xform_parms*>(parms)->AskExpressions(exps, names, count);
}

int DATUM_CSYS__ask_name(FEATURE_RECORD* record, char** name) {
  if (!name) return FEATBASE_ERR_bad_argument;
  const DATUM_CSYS_PARMS* p = csys_parms_of(record);
  *name = SM_string_copy(p && p->linked_csys ? "LINKED_DATUM_CSYS" : "DATUM_CSYS");
  return 0;
}

// Brings older features up step by step. Version 42 runs through all three steps, version 44 gets
// only the flag and the axis numbers, and version 46 only the axis numbers.
int DATUM_CSYS__part_convert(FEATURE_RECORD* record, int version) {
  DATUM_CSYS_PARMS* p = csys_parms_of(record);
  if (!p) return 0;
  if (version < 43) {
    double scale = 2.0;
    if (!p->scaling_on) {
      OM_set_logical(p, DATUM_CSYS_PARMS::scaling_onAttId, true);
      // Features that had scaling off get it switched on with the larger factor 2.8; the others
      // get 2.0.
      scale = 2.8;
    }
    CSYSTEM_set_display_scale_factor(p->csys, scale);
    ConvertOldComponents(record, p, scale);
  }
  if (version <= 45) CSYSTEM_set_datum_csys_flag(p->csys, true);
  // Runs for every version, which does no harm because axes that already have a number are
  // skipped.
  NumberOldAxes(p);
  return 0;
}

// Connects the functions above with the feature class, so the general feature code reaches them by
// class id. It has to run before features of this class are updated, listed or deleted.
void DATUM_CSYS_init_method(void) {
  const int id = DATUM_CSYS_PARMS::ThisClassId;
  FMI_set_ask_name(id, DATUM_CSYS__ask_name);
  FMI_set_ask_rm_children(id, DATUM_CSYS__ask_rm_children);
  FMI_set_process_delete_links(id, DATUM_CSYS__process_delete_links);
  FMI_set_delete(id, DATUM_CSYS__delete);
  FMI_set_ui_parents(id, DATUM_CSYS__ui_parents);
  FMI_set_ask_parents(id, DATUM_CSYS__ask_parents);
  FMI_set_copy(id, DATUM_CSYS__copy);
  FMI_set_create_body(id, DATUM_CSYS__create_body);
  FMI_set_ask_point(id, DATUM_CSYS__ask_point);
  FMI_set_ask_direction(id, DATUM_CSYS__ask_direction);
  FMI_set_transform_geometry(id, DATUM_CSYS__transform_geometry);
  FMI_set_highlight(id, DATUM_CSYS__highlight);
  FMI_set_fix_corruption(id, DATUM_CSYS__fix_corruption);
  FMI_set_ask_exps(id, DATUM_CSYS__ask_exps);
  FMI_set_part_convert(id, DATUM_CSYS__part_convert);
  FMI_set_inquire(id, Inquire);
  FMI_set_derive(id, DATUM_CSYS__derive);
  FMA_set_without_kv_tag(id, true);
  // Suppressed features must be applied as well, because it is create_body that puts their system
  // to sleep.
  FMA_set_apply_when_suppressed(id, true);
  FMA_set_can_be_moved(id, true);
}

}  // extern "C"
