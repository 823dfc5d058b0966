// Feature methods of constraint datums around the update: copy and paste,
// parents and the parents shown in dialogs, expressions, deleted parents and
// the conversion of parts stored by older versions.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datums/datum_constr.h"
#include "datums/datum_constr_features.h"
#include "datums/datum_constr_solver.h"
#include "datums/datum_queries.h"
#include "datums/datum_sizing.h"
#include "datums/common/datum_class_test.h"
#include "datums/common/datum_copy_parms.h"
#include "datums/common/datum_owners.h"
#include "datums/constr/datum_constr_objects.h"
#include "datums/constr/datum_constr_methods.h"
#include "docshape/mod_ui_maps.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/cmcp.h"
#include "featurebase/cmcp_so_ui_parents.h"
#include "featurebase/datum_services.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_parms.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/so_parents.h"
#include "featurebase/references.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/referenced.h"
#include "foundry/services.h"
#include "instances/occ.h"
#include "numerics/vec3.h"
#include "scribe/interfaces.h"
#include "scribe/jam.h"
#include "scribe/object_collections.h"
#include "shapes/daxis.h"
#include "shapes/dirr.h"
#include "shapes/dirr_on_geometry.h"
#include "shapes/dplane.h"
#include "shapes/point.h"
#include "vorn/CONSTR_DIM_PARMS.h"
#include "vorn/CONSTR_DIST_PARMS.h"
#include "vorn/CONSTR_PARMS.h"
#include "vorn/DATUM_PARMS.h"
#include "vorn/DAXIS_CONSTR_PARMS.h"
#include "vorn/DPLANE_CONSTR_PARMS.h"

using Vorn::FEATURE_RECORD;

namespace {

// General code the copy methods return when the pasted datum cannot be computed. The cause itself
// goes into the registered paste failure, so a caller sees one code while the failure record keeps
// the detail.
constexpr int kPasteFailed = 671254;

using datum_constr::parms_of;

// The pointers come in stored order, which callers rely on when they treat element 0 as the
// dimension and element 1 as its partner. Null parameters give an empty list, so calls can be
// chained on parms_of without a test in between.
std::vector<OM_object_t*> constraints_of(Vorn::DATUM_PARMS* parms) {
  std::vector<OM_object_t*> out;
  if (parms == nullptr) return out;
  const int count = OM_vask_array_length(parms, Vorn::DATUM_PARMS::constraintsAttId);
  for (int i = 0; i < count; ++i) out.push_back(OM_ask_pointer_elem(parms, Vorn::DATUM_PARMS::constraintsAttId, i));
  return out;
}

// Geometry of pasted constraints: every constraint keeps some geometry; a
// perpendicular constraint takes the side of the pick on its geometry; solid
// edges become their references and features their display entities.
int fix_pasted_geometry(FEATURE_RECORD* copy, FEATURE_RECORD* source) {
  Vorn::DATUM_PARMS* parms = parms_of(copy);
  const std::vector<OM_object_t*> constraints = constraints_of(parms);
  // A copy with no constraints at all cannot be placed. The failure is registered here, so the
  // copy methods just pass the -1 on.
  if (constraints.empty()) {
    CMCP_register_paste_failed_feature(0, source, copy, 674438);
    return -1;
  }
  // A list that holds nothing but null tags counts as no geometry; one real tag among nulls is
  // enough.
  auto has_geometry = [](OM_object_t* c) {
    for (tag_t tag : Vorn::DatumSizing::tags_of(c, Vorn::CONSTR_PARMS::geomAttId))
      if (tag != NULL_TAG) return true;
    return false;
  };
  // The check runs over the whole list before the next loop changes anything, so a failure here
  // leaves the constraints as the parameter copy made them. It also guarantees that geometry[0]
  // exists below.
  for (OM_object_t* c : constraints)
    if (!has_geometry(c)) {
      CMCP_register_paste_failed_feature(0, source, copy, 674439);
      return -1;
    }
  for (OM_object_t* c : constraints) {
    auto* constraint = static_cast<Vorn::CONSTR_PARMS*>(c);
    std::vector<tag_t> geometry = Vorn::DatumSizing::tags_of(c, Vorn::CONSTR_PARMS::geomAttId);
    if (constraint->ask_type() == CONSTR_MNGMT_CONSTR_PERPENDICULAR) {
      double pick[3];
      int side = 0, flag = 0;
      // A nonzero side gives sense 2, side zero gives sense 1. Without a recorded pick the copied
      // sense stays. With several perpendicular constraints the last one that has a pick decides,
      // since they share one field of the datum.
      if (CMCP_ask_object_pick_point(NULL_TAG, geometry[0], pick, &side, &flag))
        OM_set_short(parms, Vorn::DATUM_PARMS::dir_typeAttId, side != 0 ? 2 : 1);
    }
    // The loop variable is a reference, so each tag is replaced in place. An edge without a
    // reference, or a feature without a display entity, keeps the tag it has.
    for (tag_t& tag : geometry) {
      if (RM_is_entity_an_edge(tag)) {
        if (Vorn::EDGE_REFERENCE* eref = MOD_UI_ask_eref_of_disp_entity(tag)) tag = OM_ask_object_tag(eref);
      } else if (auto* feature = datum_class::as_kind<FEATURE_RECORD>(TAG_ask_pointer_of_tag(tag))) {
        if (const tag_t shown = MOD_UI_ask_disp_entity_of_frec(feature)) tag = shown;
      }
    }
    constraint->set_geom(static_cast<int>(geometry.size()), geometry.data());
  }
  return 0;
}

// Swaps 1 and 2. A value other than 1, such as an unset 0, becomes 1.
short opposite_sense(short dir_type) { return dir_type == 1 ? 2 : 1; }

// The pick of an old geometry against its copy: true with side 1.
bool picked_other_side(tag_t old_geometry, Vorn::OM_tag_map* map) {
  // Without a map the pick is looked up with a null copy.
  const tag_t copied = map != nullptr ? OM_lookup_in_tag_map(map, old_geometry) : NULL_TAG;
  double pick[3];
  int side = 0, flag = 0;
  // A geometry with no recorded pick counts as not turned, so the callers then leave the sense
  // alone.
  return CMCP_ask_object_pick_point(old_geometry, copied, pick, &side, &flag) && side == 1;
}

// The single geometry of a constraint, or 0.
tag_t single_geometry(OM_object_t* constraint) {
  // Two or more geometries also give 0, so the callers skip such a constraint instead of judging
  // it by its first entry.
  const std::vector<tag_t> geometry = Vorn::DatumSizing::tags_of(constraint, Vorn::CONSTR_PARMS::geomAttId);
  return geometry.size() == 1 ? geometry[0] : NULL_TAG;
}

// A pasted offset or angle plane whose geometry was picked on its other side
// turns round.
void fix_copied_plane_sense(FEATURE_RECORD* source, Vorn::OM_tag_map* map, FEATURE_RECORD* copy) {
  Vorn::DATUM_PARMS* old_parms = parms_of(source);
  Vorn::DATUM_PARMS* new_parms = parms_of(copy);
  if (old_parms == nullptr || new_parms == nullptr) return;
  const std::vector<OM_object_t*> old_constraints = constraints_of(old_parms);
  const std::vector<OM_object_t*> new_constraints = constraints_of(new_parms);
  // The method and the sense are read from the source and the result is written to the copy. Since
  // the new sense comes from the old one, it replaces whatever fix_pasted_geometry set before.
  const int method = OM_ask_int(old_parms, Vorn::DATUM_PARMS::typeAttId);
  const short old_sense = OM_ask_short(old_parms, Vorn::DATUM_PARMS::dir_typeAttId);
  auto kind = [](OM_object_t* c) { return static_cast<Vorn::CONSTR_PARMS*>(c)->ask_type(); };
  // Offset plane: one distance constraint on one geometry. The sense and the reverse side flag of
  // the copy are turned together, because both describe the side on which the offset is laid.
  if (method == 19 && old_constraints.size() == 1 && kind(old_constraints[0]) == CONSTR_MNGMT_CONSTR_DISTANCE) {
    const tag_t geometry = single_geometry(old_constraints[0]);
    if (geometry == NULL_TAG || !picked_other_side(geometry, map)) return;
    OM_set_short(new_parms, Vorn::DATUM_PARMS::dir_typeAttId, opposite_sense(old_sense));
    // The flag is written only when the copy has the same shape as the source, as the casts to the
    // distance class depend on it. The value is the opposite of the source's flag, not of the
    // copy's.
    if (new_constraints.size() == 1 && kind(new_constraints[0]) == CONSTR_MNGMT_CONSTR_DISTANCE)
      static_cast<Vorn::CONSTR_DIST_PARMS*>(new_constraints[0])
          ->set_reverse_side(!static_cast<Vorn::CONSTR_DIST_PARMS*>(old_constraints[0])->ask_reverse_side());
  } else if (method == 20 && old_constraints.size() >= 2 && kind(old_constraints[0]) == CONSTR_MNGMT_CONSTR_ANGLE &&
             kind(old_constraints[1]) == CONSTR_MNGMT_CONSTR_COINCIDENT) {
    // Angle plane: the two geometries are judged independently. A turn of the angle's reference
    // flips the sense of the plane, while a turn of the coincident geometry changes the sign of
    // the angle, so both changes can apply to one paste.
    const tag_t angle = single_geometry(old_constraints[0]);
    if (angle != NULL_TAG && picked_other_side(angle, map))
      OM_set_short(new_parms, Vorn::DATUM_PARMS::dir_typeAttId, opposite_sense(old_sense));
    const tag_t coincident = single_geometry(old_constraints[1]);
    // The expression belongs to the first constraint, the angle, although the pick tested is on
    // the second one. The class is checked because the copy's first constraint is not known to be
    // a dimension.
    if (coincident != NULL_TAG && picked_other_side(coincident, map) && !new_constraints.empty())
      if (auto* dimension = datum_class::as_kind<Vorn::CONSTR_DIM_PARMS>(new_constraints[0]))
        CONSTR_MNGMT_negate_exp(dimension->ask_exp());
  }
}

// A pasted axis on one coincident constraint turns round when its geometry
// was picked on the other side (of two geometries, exactly one).
void fix_copied_axis_sense(FEATURE_RECORD* source, Vorn::OM_tag_map* map, FEATURE_RECORD* copy) {
  Vorn::DATUM_PARMS* old_parms = parms_of(source);
  Vorn::DATUM_PARMS* new_parms = parms_of(copy);
  if (old_parms == nullptr || new_parms == nullptr) return;
  const std::vector<OM_object_t*> old_constraints = constraints_of(old_parms);
  // Just one coincident constraint qualifies; the cast is reached only after the size test, so an
  // empty list is never indexed.
  if (old_constraints.size() != 1 ||
      static_cast<Vorn::CONSTR_PARMS*>(old_constraints[0])->ask_type() != CONSTR_MNGMT_CONSTR_COINCIDENT)
    return;
  const std::vector<tag_t> geometry = Vorn::DatumSizing::tags_of(old_constraints[0], Vorn::CONSTR_PARMS::geomAttId);
  bool reverse = false;
  if (geometry.size() == 1) {
    reverse = picked_other_side(geometry[0], map);
  } else if (geometry.size() == 2) {
    // The value -1 marks a geometry without a pick. It matches neither 0 nor 1 below, so one
    // missing pick is enough to leave the axis as it is.
    int sides[2] = {-1, -1};
    for (int i = 0; i < 2; ++i) {
      const tag_t copied = map != nullptr ? OM_lookup_in_tag_map(map, geometry[i]) : NULL_TAG;
      double pick[3];
      int flag = 0;
      if (!CMCP_ask_object_pick_point(geometry[i], copied, pick, &sides[i], &flag)) sides[i] = -1;
    }
    // Turns on both geometries cancel out. For example sides 1 and 0 reverse the axis, sides 1 and
    // 1 do not, and sides 1 and -1 do not either.
    reverse = (sides[0] == 1 && sides[1] == 0) || (sides[0] == 0 && sides[1] == 1);
  }
  // Here the copy's own sense is turned, unlike the plane, where the new sense is taken from the
  // source.
  if (reverse)
    OM_set_short(new_parms, Vorn::DATUM_PARMS::dir_typeAttId,
                 opposite_sense(OM_ask_short(new_parms, Vorn::DATUM_PARMS::dir_typeAttId)));
}

// The pattern's own copy of the old datum entity, when the copy is made by a
// pattern and the closure has one; 0 otherwise.
tag_t mapped_entity(FEATURE_RECORD* source, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy) {
  // Sources with slave application id 1 or 5 do not take a mapped entity, even inside a pattern,
  // and so get a newly created one. The closure must not be null once the pattern test has passed.
  const int slave = source->GetSlaveApplicationId();
  if (slave == 1 || slave == 5 || !Vorn::ModlFeature::IsDerivedOrOutputFeatureOfTQ75Pattern(copy)) return NULL_TAG;
  return OM_lookup_in_tag_map(closure->TagMap(), FREC_ask_body_eid_p(source));
}

// Copies a plane in a fixed order: parameters, geometry, sense, then the position calculated from
// them, and last the entity with its reference and display. Steps that fail return before the
// entity exists, so a failed paste leaves no plane behind from here.
int copy_plane(FEATURE_RECORD* source, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy) {
  if (const int code = datum_copy::copy_parms(source, closure, copy)) {
    CMCP_register_paste_failed_feature(0, source, copy, 674471);
    return code;
  }
  // The helper has registered the failure itself, so the code is passed on without a second
  // record.
  if (const int code = fix_pasted_geometry(copy, source)) return code;
  // The sense has to be settled before the plane is calculated below, because the calculation
  // starts from the copy's parameters.
  fix_copied_plane_sense(source, closure->TagMap(), copy);
  // A plane on a curve needs a curve that is not straight, or one that a
  // plain line stands for.
  CONSTR_MNGMT_data_t data;
  DATUM_CONSTR_get_constraint_data(parms_of(copy), &data, false);
  if (data.method_type == 21 && constraints_of(parms_of(copy)).size() == 1) {
    // Results 1 and 2 refuse the paste. Result 3 is accepted, but the slot must then carry
    // attribute 1, and the constraint data is written back only if it did not have it yet.
    const int linear = CONSTR_MNGMT_is_valid_linear_curve(data.cst_data[0].geom_tag, &data);
    if (linear == 1 || linear == 2) {
      CMCP_register_paste_failed_feature(0, source, copy, kPasteFailed);
      return kPasteFailed;
    }
    if (linear == 3 && data.cst_data[0].cst_attribute != 1) {
      data.cst_data[0].cst_attribute = 1;
      DATUM_CONSTR_set_constraint_data(parms_of(copy), &data);
    }
  }
  double origin[3], normal[3], matrix[9];
  // The calculation's own code is registered while the general one is returned.
  if (const int code = datum_constr::calculate_dplane_constr_data(copy, 1, origin, normal, matrix)) {
    CMCP_register_paste_failed_feature(0, source, copy, code);
    return kPasteFailed;
  }
  const tag_t old_entity = FREC_ask_body_eid_p(source);
  tag_t entity = mapped_entity(source, closure, copy);
  // A plane is created only when the pattern brought none; a mapped plane is reused and the
  // calculated origin and matrix are then not needed.
  if (entity == NULL_TAG) entity = DPLANE_create_doubles(OM_ask_object_tag(copy), 1, origin, matrix);
  OM__log(copy);
  FREC_set_body_eid(copy, entity);
  // A mapped entity may already have its face reference. Creating the reference and listing the
  // plane in the part are tied to the same test, so neither is done twice for one entity.
  if (FREF_ask_fref_of_dplane(entity) == nullptr) {
    FREF_create_dplane_fref(copy);
    CM_part_add_datum_plane(CM_ask_cm_part_of_object(copy), entity);
  }
  // The array c holds four corner points of three numbers each, at offsets 0, 3, 6 and 9. The copy
  // takes the source's point, normal and corners together or not at all: if one of the three
  // queries fails, it keeps the values it already has.
  double p[3], n[3], c[12];
  if (DPLANE_ask_point(old_entity, p) == 0 && DPLANE_ask_direction(old_entity, n) == 0 &&
      DPLANE_ask_end_points(old_entity, c, c + 3, c + 6, c + 9) == 0) {
    DPLANE_set_direction(entity, n);
    DPLANE_set_point(entity, p);
    DPLANE_set_end_points(entity, c, c + 3, c + 6, c + 9);
  }
  RM_set_sleep_state(entity, false);
  es0131(entity);
  parms_of(copy)->set_resize_during_update(true);
  tag_t plane = entity;
  display_datum_plane(&plane, true);
  return 0;
}

// Follows the same path as the plane: parameters, geometry, sense, calculation, entity, reference
// and display. The sense is fixed before the end points are calculated from the copy.
int copy_axis(FEATURE_RECORD* source, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy) {
  if (const int code = datum_copy::copy_parms(source, closure, copy)) return code;
  if (const int code = fix_pasted_geometry(copy, source)) return code;
  fix_copied_axis_sense(source, closure->TagMap(), copy);
  double start[3], end[3];
  if (const int code = datum_constr::calculate_daxis_constr_data(copy, 1, start, end)) {
    CMCP_register_paste_failed_feature(0, source, copy, code);
    return kPasteFailed;
  }
  const tag_t old_entity = FREC_ask_body_eid_p(source);
  tag_t entity = mapped_entity(source, closure, copy);
  if (entity == NULL_TAG) entity = DAXIS_create_doubles(OM_ask_object_tag(copy), 1, start, end);
  // The distances by which the source was resized at its two ends are carried to the copy. They
  // start at zero, so a query that sets nothing passes zero on.
  double at_start = 0, at_end = 0;
  DAXIS_ask_resized_distance_at_start(old_entity, &at_start);
  DAXIS_ask_resized_distance_at_end(old_entity, &at_end);
  DAXIS_set_resized_distance_at_start(entity, at_start);
  DAXIS_set_resized_distance_at_end(entity, at_end);
  OM__log(copy);
  FREC_set_body_eid(copy, entity);
  RM_set_sleep_state(entity, false);
  es0131(entity);
  // As with the plane, an entity that already has its reference is neither given a second one nor
  // listed in the part again.
  if (EREF_ask_eref_of_daxis(entity) == nullptr) {
    EREF_create_daxis_eref(copy);
    CM_part_add_datum_axis(CM_ask_cm_part_of_object(copy), entity);
  }
  tag_t axis = entity;
  display_datum_axis(&axis, true);
  return 0;
}

// A plane on a section path lets the first section slot process the deleted
// objects, a tangent plane on a face collector the first collector among its
// face slots; the datum goes when that section or collector does.
void section_and_collector_delete_links(FEATURE_RECORD* record, bool deleting, Vorn::OM::Set* deleted) {
  Vorn::DATUM_PARMS* parms = parms_of(record);
  // The method is registered for axes too, but only planes hold sections or collectors in the way
  // handled here.
  if (!datum_class::is_kind_of(parms, Vorn::DPLANE_CONSTR_PARMS::ThisClassId)) return;
  CONSTR_MNGMT_data_t data;
  DATUM_CONSTR_get_constraint_data(parms, &data, false);
  // The two parts of this function exclude each other: this one needs method 21, the one below a
  // method from 11 to 18.
  if (data.wb_version >= 8192 && data.method_type == 21) {
    for (int s = 0; s < data.num_geom && s < CONSTR_MNGMT_MAX_SLOTS; ++s) {
      const CONSTR_MNGMT_cst_data_t& slot = data.cst_data[s];
      // Slots of other kinds are passed over. The first one that is both a section and a curve
      // point constraint ends the search, even when its tag no longer leads to a section.
      if (slot.geom_type != CONSTR_MNGMT_GEOM_SECTION || slot.cst_type != CONSTR_MNGMT_CONSTR_FRENET) continue;
      if (auto* section = datum_class::as_kind<Vorn::SC_section>(TAG_ask_pointer_of_tag(slot.geom_tag))) {
        SC_section_process_delete_links(section, deleting, deleted);
        // The membership test comes after the section has processed the links, since that call may
        // be what puts the section into the set.
        if (OM_is_member_of_set(deleted, OM_ask_object_tag(section))) OM_insert_into_set(deleted, record);
      }
      break;
    }
  }
  // Data below 65536 holds no collectors to process, and only the methods from 11 to 18 are
  // considered.
  if (data.wb_version < 65536 || data.method_type < 11 || data.method_type > 18) return;
  for (int s = 0; s < data.num_geom && s < CONSTR_MNGMT_MAX_SLOTS; ++s) {
    if (data.cst_data[s].geom_type != CONSTR_MNGMT_GEOM_FACE) continue;
    auto* collector = datum_class::as_kind<Vorn::SC_collector>(TAG_ask_pointer_of_tag(data.cst_data[s].geom_tag));
    // A face slot with a plain face does not end the search; the loop goes on until it meets a
    // collector, handles that one and returns.
    if (collector == nullptr) continue;
    SC_collector_process_delete_links(collector, deleting, deleted);
    if (OM_is_member_of_set(deleted, OM_ask_object_tag(collector))) OM_insert_into_set(deleted, record);
    return;
  }
}

// Collects two things at once. The geometry tags go straight into the caller's set, while the
// features behind them are first gathered in a local set, so that they can be filtered once at the
// end.
int ask_parents(FEATURE_RECORD* record, int kind, Vorn::OM::Set* parents) {
  Vorn::TagSetHolder features;
  for (OM_object_t* c : constraints_of(parms_of(record))) {
    for (tag_t g : Vorn::DatumSizing::tags_of(c, Vorn::CONSTR_PARMS::geomAttId)) {
      if (g == NULL_TAG) continue;
      OM_object_t* object = TAG_ask_pointer_of_tag(g);
      if (SO_is_so(g)) {
        SO_ask_parent_frecs_1(g, true, record, features.get());
        // Smart objects add their own parents to the caller's set only for kind 3; their parent
        // features are gathered for each kind.
        if (kind == 3) SO_ask_parents_1(g, 20, record, parents);
      } else if (auto* eref = datum_class::as_kind<Vorn::EDGE_REFERENCE>(object)) {
        // An edge can come from two features, and either may be missing.
        FEATURE_RECORD *a = nullptr, *b = nullptr;
        EREF_ask_frecs_of_eref(eref, &a, &b);
        if (a != nullptr) OM_insert_into_set(features.get(), a);
        if (b != nullptr) OM_insert_into_set(features.get(), b);
      } else if (auto* fref = datum_class::as_kind<Vorn::FACE_REFERENCE>(object)) {
        if (FEATURE_RECORD* f = FREF_ask_frec_of_fref(fref)) OM_insert_into_set(features.get(), f);
      } else if (auto* section = datum_class::as_kind<Vorn::SC_section>(object)) {
        SC_section_ask_parents(section, features.get());
      } else if (auto* collector = datum_class::as_kind<Vorn::SC_collector>(object)) {
        SC_collector_ask_parents(collector, features.get());
      }
      // This test is not part of the chain above: a geometry that is a model entity also adds the
      // feature that owns it, whatever branch it took before.
      if (RM_is_entity(g))
        if (FEATURE_RECORD* owner = MODL_ask_feature_of_rm_entity(g)) OM_insert_into_set(features.get(), owner);
      OM_insert_into_tag_set(parents, g);
    }
  }
  int n = 0;
  Vorn::PoolArray<OM_object_t*> members;
  OM_flatten_set(features.get(), &n, members.out());
  const tag_t part = PART_ask_part_of_object(OM_ask_object_tag(record));
  // The record itself is left out, so that it never becomes its own parent. Members that are not
  // features, and features of another part, are dropped as well.
  for (int i = 0; i < n; ++i)
    if (members[i] != record && datum_class::as_kind<FEATURE_RECORD>(members[i]) != nullptr &&
        PART_ask_part_of_object(OM_ask_object_tag(members[i])) == part)
      OM_insert_into_set(parents, members[i]);
  return 0;
}

// Works in two passes. The first flattens the constraints into slots, the second walks the slots
// and appends an expression and its name to one list, which is finally copied into the arrays
// handed to the caller.
int ask_exps(FEATURE_RECORD* record, Vorn::EXP_expression*** exps, char*** names, int* count) {
  // One slot per geometry, in constraint order; a dimension constraint's
  // expression sits in its first slot.
  struct Slot {
    int kind;
    tag_t geometry;
    tag_t exp;
  };
  std::vector<Slot> slots;
  for (OM_object_t* c : constraints_of(parms_of(record))) {
    const int kind = Vorn::DatumSizing::constraint_kind(c);
    // The kinds from distance to Frenet carry an expression. The range has to stay three
    // consecutive values, because the names below are indexed by the kind minus the distance kind.
    const bool dimension = kind >= CONSTR_MNGMT_CONSTR_DISTANCE && kind <= CONSTR_MNGMT_CONSTR_FRENET;
    const tag_t exp = dimension ? OM_ask_tag(c, Vorn::CONSTR_DIM_PARMS::expAttId) : NULL_TAG;
    bool first = true;
    // Only the first geometry gets the expression, so a dimension on two geometries lists it once.
    // A constraint without geometry makes no slot, and its expression is not listed.
    for (tag_t g : Vorn::DatumSizing::tags_of(c, Vorn::CONSTR_PARMS::geomAttId)) {
      slots.push_back({kind, g, first ? exp : NULL_TAG});
      first = false;
    }
  }
  std::vector<std::pair<tag_t, std::string>> found;
  // Used for direction parameters. A direction that shares an expression with a point found
  // earlier does not list it again, so the expression keeps the point's name.
  auto listed = [&](tag_t exp) {
    for (const auto& f : found)
      if (f.first == exp) return true;
    return false;
  };
  static const char* const kNames[] = {"Offset", "Angle", "Curve parameter"};
  for (const Slot& slot : slots) {
    if (slot.kind >= CONSTR_MNGMT_CONSTR_DISTANCE && slot.kind <= CONSTR_MNGMT_CONSTR_FRENET && slot.exp != NULL_TAG)
      found.emplace_back(slot.exp, nat110(kNames[slot.kind - CONSTR_MNGMT_CONSTR_DISTANCE]));
    const tag_t g = slot.geometry;
    // Parameters of smart points and directions among the geometries.
    if (const tag_t t = POINT_on_curve_ask_scalar_exp(g)) found.emplace_back(t, nat110("Curve parameter"));
    tag_t u = 0, v = 0;
    // Zero means that the geometry has such parameters; each of the two may still be missing and
    // is then left out.
    if (POINT_ask_uv_param_exp(g, &u, &v) == 0) {
      const std::string along = nat110("Point on surface along");
      if (u) found.emplace_back(u, along + " u");
      if (v) found.emplace_back(v, along + " v");
    }
    if (const tag_t t = DIRR_ask_curve_u_param_exp(g); t != NULL_TAG && !listed(t))
      found.emplace_back(t, nat110("Parameter for direction on curve"));
    // The variables are shared with the point query above. Without the reset, the point's
    // expressions could be taken for those of a direction.
    u = v = 0;
    if (DIRR_ask_surf_uv_param_exp(g, &u, &v) == 0) {
      const std::string along = nat110("Direction on surface along");
      if (u && !listed(u)) found.emplace_back(u, along + " u");
      if (v && !listed(v)) found.emplace_back(v, along + " v");
    }
  }
  Vorn::DATUM_PARMS* parms = parms_of(record);
  // The class is tested first because the offset field read below belongs to the plane's
  // parameters. The offset comes last in the list.
  if (datum_class::is_kind_of(parms, Vorn::DPLANE_CONSTR_PARMS::ThisClassId) &&
      CONSTR_MNGMT_isOffsetAllowed(OM_ask_int(parms, Vorn::DATUM_PARMS::typeAttId))) {
    const tag_t offset = OM_ask_tag(parms, Vorn::DPLANE_CONSTR_PARMS::offsetAttId);
    if (offset != NULL_TAG) found.emplace_back(offset, "Datum Plane Offset");
  }
  // With nothing found the three outputs are not touched, so the caller has to set them
  // beforehand.
  if (found.empty()) return 0;
  *count = static_cast<int>(found.size());
  *exps = static_cast<Vorn::EXP_expression**>(SM_alloc(found.size() * sizeof(Vorn::EXP_expression*)));
  *names = static_cast<char**>(SM_alloc(found.size() * sizeof(char*)));
  // The arrays and each name are allocated separately with SM_alloc and pass to the caller. Both
  // arrays share the index, so a name always belongs to the expression at the same place.
  for (size_t i = 0; i < found.size(); ++i) {
    (*exps)[i] = Vorn::OM::TagAs<Vorn::EXP_expression>(found[i].first);
    (*names)[i] = static_cast<char*>(SM_alloc(CONSTR_MNGMT_STR_LEN));
    // Longer names are cut to the buffer size less one and still end with a null character.
    std::snprintf((*names)[i], CONSTR_MNGMT_STR_LEN, "%s", found[i].second.c_str());
  }
  return 0;
}

int process_delete_links(FEATURE_RECORD* record, bool deleting, Vorn::OM::Set* deleted) {
  // The base class goes first, and a failure there stops the rest. Its work may already add the
  // record to the deleted set, which the last step looks at.
  if (const int code = FMI_invoke_process_delete_links_as_class(record, Vorn::FEATURE_PARMS::ThisClassId, deleting,
                                                                 deleted))
    return code;
  // This has to run before the membership test below, because it can add the record when its
  // section or collector goes.
  if (deleted != nullptr) section_and_collector_delete_links(record, deleting, deleted);
  // Snapshots are removed only when the record itself is deleted. While the datum lives on, its
  // edge references keep them.
  if (deleting && deleted != nullptr && OM_is_member_of_set(deleted, OM_ask_object_tag(record)))
    for (OM_object_t* c : constraints_of(parms_of(record)))
      for (tag_t g : Vorn::DatumSizing::tags_of(c, Vorn::CONSTR_PARMS::geomAttId))
        if (auto* eref = datum_class::as_kind<Vorn::EDGE_REFERENCE>(TAG_ask_pointer_of_tag(g)))
          EREF_delete_snapshot(eref, record);
  return 0;
}

// Older parts keep the sense of the plane as the datum's own, and solid
// faces and edges of the datum's part as model entities where newer ones hold
// their references.
int plane_part_convert(FEATURE_RECORD* record, int version) {
  Vorn::DATUM_PARMS* parms = parms_of(record);
  if (parms == nullptr) return 0;
  // The two limits overlap. A part of version 38 gets both changes, one of version 40 only the
  // references, and one of version 47 neither.
  if (version <= 38) OM_set_short(parms, Vorn::DATUM_PARMS::dir_typeAttId, 1);
  if (version > 46) return 0;
  const tag_t part = PART_ask_part_of_object(OM_ask_object_tag(record));
  for (OM_object_t* c : constraints_of(parms)) {
    std::vector<tag_t> geometry = Vorn::DatumSizing::tags_of(c, Vorn::CONSTR_PARMS::geomAttId);
    bool changed = false;
    for (tag_t& g : geometry) {
      // Left as they are: null tags, objects that are not solid faces or edges, entities of
      // another part and occurrences. The cheap null and entity tests come first, since the later
      // queries expect a model entity.
      if (g == NULL_TAG || !RM_is_entity(g) || RM_ask_entity_type(g) != RM_type_solid ||
          !(ES_solid_is_a_face(g) || ES_solid_is_an_edge(g)) || PART_ask_part_of_object(g) != part ||
          OCC_is_occurrence(g))
        continue;
      // A face or edge without an entry in the map keeps its entity tag.
      if (Vorn::CM_reference* reference = ASSO_lookup_into_eid_ref_map(g)) {
        g = OM_ask_object_tag(reference);
        changed = true;
      }
    }
    // Constraints without a replaced tag are not written, so untouched data stays as it was
    // stored.
    if (changed) static_cast<Vorn::CONSTR_PARMS*>(c)->set_geom(static_cast<int>(geometry.size()), geometry.data());
  }
  return 0;
}

bool is_curve_entity(tag_t tag) {
  // The type is asked only of model entities; other tags get type 0, which lies outside the range
  // and gives false.
  const int type = RM_is_entity(tag) ? RM_ask_entity_type(tag) : 0;
  return type >= 5 && type <= 9;
}

}  // namespace

// The step from the point to the line of the direction.
static bool CONSTR_MNGMT__ask_offset_to_direction_line(tag_t point, tag_t direction, double v[3]) {
  // On failure v is left untouched, so callers have to initialise it if they read it regardless of
  // the result.
  double p[3], q[3], d[3];
  if (ES_ask_coordinates_of_point(point, p) != 0 || DIRR_ask_point(direction, q) != 0 ||
      DIRR_ask_direction(direction, d) != 0)
    return false;
  const double w[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
  // Removes from w its part along d, which is the perpendicular step when d has unit length. For
  // the point (0,0,0) and a line through (3,4,0) along (1,0,0), w is (3,4,0), k is 3 and v is
  // (0,4,0).
  const double k = Vorn::Math::dot(w, d);
  for (int i = 0; i < 3; ++i) v[i] = w[i] - k * d[i];
  return true;
}

namespace {

// A direction object for the non-coincident geometry of an old axis, or 0.
// *kept is set when an existing direction is used as it is.
tag_t axis_direction_object(const CONSTR_MNGMT_data_t& ui, int slot, tag_t point, tag_t part, bool* kept) {
  const CONSTR_MNGMT_cst_data_t& s = ui.cst_data[slot];
  const tag_t g = s.geom_tag;
  *kept = false;
  if (g == NULL_TAG || TAG_ask_pointer_of_tag(g) == nullptr) return NULL_TAG;
  if (DIRR_is_dirr(g)) {
    // Below 4096 an existing direction is used only for a perpendicular constraint. The caller
    // relies on this when it skips the comparison with the axis.
    if (ui.wb_version < 4096) {
      if (s.cst_type != CONSTR_MNGMT_CONSTR_PERPENDICULAR) return NULL_TAG;
      *kept = true;
      return g;
    }
    // This is a bit test, not a comparison: 12288 contains the bit and passes, 8192 does not and
    // gives no direction.
    if ((ui.wb_version & 4096) == 0) return NULL_TAG;
    *kept = true;
    return g;
  }
  if (!RM_is_entity(g)) return NULL_TAG;
  // The first matching kind wins: line, face, curved surface, then curve. A direction made here
  // belongs to the conversion until it is stored, so the caller must log it for deletion if it is
  // not used.
  if (CONSTR_MNGMT_is_axis_eid(g, 1)) return DIRR_create_line(part, 1, g, false);
  if (CONSTR_MNGMT_is_face_eid(g, 1)) return DIRR_create_plane(part, 1, g, false);
  if (CONSTR_MNGMT_is_non_planar_analytical_surface(g)) {
    // A parallel constraint needs a surface with an axis to be parallel to; other curved surfaces
    // give no direction.
    if (s.cst_type == CONSTR_MNGMT_CONSTR_PARALLEL && !CONSTR_MNGMT_is_cyl_con_tor_rev_face(g)) return NULL_TAG;
    // The tag stays null if the service makes nothing, and the caller then leaves the datum
    // unconverted.
    tag_t made = NULL_TAG;
    CONSTR_MNGMT_get_smart_direction_of_object(g, point, &made);
    return made;
  }
  if (is_curve_entity(g)) return DIRR_create_on_curve_at_point(part, 1, g, point, DIRR_ON_CURVE_tangent, false);
  return NULL_TAG;
}

// An axis of a coincident point and a parallel, perpendicular or tangent
// geometry stored by an older version takes a direction object in place of
// the geometry.
int axis_part_convert(FEATURE_RECORD* record, int version) {
  Vorn::DATUM_PARMS* parms = parms_of(record);
  if (version > 45 || parms == nullptr) return 0;
  // The conversion fits one pattern: two stored constraints that also make two slots. Anything
  // else returns 0 and keeps its old form.
  if (OM_vask_array_length(parms, Vorn::DATUM_PARMS::constraintsAttId) != 2) return 0;
  CONSTR_MNGMT_data_t ui;
  DATUM_CONSTR_get_constraint_data_ui(parms, &ui);
  if (ui.num_geom != 2) return 0;
  int at = -1, other = -1;
  for (int s = 0; s < 2; ++s) {
    const int kind = ui.cst_data[s].cst_type;
    if (kind == CONSTR_MNGMT_CONSTR_COINCIDENT)
      at = s;
    else if (kind == CONSTR_MNGMT_CONSTR_PARALLEL || kind == CONSTR_MNGMT_CONSTR_PERPENDICULAR ||
             kind == CONSTR_MNGMT_CONSTR_TANGENT)
      other = s;
  }
  // Both roles must be filled. Two coincident slots, for example, leave the second role empty, and
  // the axis is not converted.
  if (at < 0 || other < 0) return 0;
  const tag_t point = DATUM_CONSTR_ask_ui_point_parent(ui.cst_data[at].geom_tag);
  double p[3];
  if (point == NULL_TAG || TAG_ask_pointer_of_tag(point) == nullptr || ES_ask_coordinates_of_point(point, p) != 0)
    return 0;
  const int kind = ui.cst_data[other].cst_type;
  const tag_t geometry = ui.cst_data[other].geom_tag;
  const tag_t part = PART_ask_part_of_object(OM_ask_object_tag(record));
  bool kept = false;
  tag_t direction = axis_direction_object(ui, other, point, part, &kept);
  if (direction == NULL_TAG) return 0;

  // The axis's own direction wins over one that differs from it.
  double axis_dir[3] = {0, 0, 1}, start[3] = {p[0], p[1], p[2]}, end[3];
  // Without an axis entity the default stays: the direction (0,0,1) starting at the point.
  const tag_t axis = FREC_ask_body_eid_p(record);
  if (axis != NULL_TAG) {
    DAXIS_ask_direction(axis, axis_dir);
    DAXIS_ask_end_points(axis, start, end);
  }
  // An existing direction of old data belongs to a perpendicular constraint. It is not meant to
  // agree with the axis, so comparing the two would replace it wrongly.
  if (!(kept && ui.wb_version < 4096)) {
    double d[3] = {0, 0, 0};
    DIRR_ask_direction(direction, d);
    double gap = 0;
    for (int i = 0; i < 3; ++i) gap += (d[i] - axis_dir[i]) * (d[i] - axis_dir[i]);
    // The gap is a squared length, so the limit stands for a difference of 1e-8. An opposite
    // direction also counts as different: (0,0,-1) against (0,0,1) gives 4.
    if (gap > 1e-16) {
      auto* directions = static_cast<Vorn::JAM::DirectionCollection_Interface*>(
          Vorn::JAM::ClassInitializer::GetUnjournalledInterface("DirectionCollection"));
      tag_t fresh = NULL_TAG;
      if (directions == nullptr || directions->CreateDirection(part, start, axis_dir, 1, &fresh) != 0 ||
          fresh == NULL_TAG) {
        // A direction made above has no user yet and must not stay behind. An existing one belongs
        // to the part and is left alone.
        if (!kept) UPDATE_log_entity_to_delete(direction);
        return 0;
      }
      // The new direction takes the place of the one made before, which is now without a user.
      if (!kept) UPDATE_log_entity_to_delete(direction);
      direction = fresh;
    }
  }

  // The first write to the parameters. The returns above leave them exactly as they were stored,
  // so the conversion either happens as a whole or not at all.
  OM_set_byte(parms, Vorn::DATUM_PARMS::algo_versionAttId, 2);
  CONSTR_MNGMT_data_t data;
  DATUM_CONSTR_get_constraint_data(parms, &data, false);
  // The slot index was found in the dialog form of the data and is used here in the stored form,
  // so both must list the constraints in the same order. The geometry may differ between them: a
  // reference here, the entity there.
  CONSTR_MNGMT_cst_data_t& slot = data.cst_data[other];
  bool parallel = false;
  if (kind == CONSTR_MNGMT_CONSTR_PERPENDICULAR) {
    double v[3] = {0, 0, 0};
    const bool made = !kept;
    auto* fref = datum_class::as_kind<Vorn::FACE_REFERENCE>(TAG_ask_pointer_of_tag(slot.geom_tag));
    // An axis perpendicular to a face runs along the face's normal. Once the geometry is that
    // direction instead of the face, the same axis is parallel to it, so the constraint type has
    // to change too.
    if (fref != nullptr && (CONSTR_MNGMT_is_face_eid(geometry, 1) ||
                            (made && CONSTR_MNGMT_is_non_planar_analytical_surface(geometry))))
      parallel = true;
    else if (kept && CONSTR_MNGMT__ask_offset_to_direction_line(point, direction, v) &&
             Vorn::Math::dot(v, v) <= 1e-20)
      parallel = true;
  } else if (kind == CONSTR_MNGMT_CONSTR_TANGENT) {
    // Being tangent to a curve at the point is the same as being parallel to the tangent direction
    // made there.
    parallel = is_curve_entity(slot.geom_tag);
  }
  if (parallel) slot.cst_type = CONSTR_MNGMT_CONSTR_PARALLEL;
  slot.geom_tag = direction;
  slot.geom_type = CONSTR_MNGMT_GEOM_DIRECTION;
  // The sense must reproduce the way the old axis points. For a perpendicular one the step from
  // the point to the line is compared: with a step of (0,5,0) and an axis along (0,-1,0) the
  // product is -5 and the sense becomes 2.
  if (slot.cst_type == CONSTR_MNGMT_CONSTR_PARALLEL || slot.cst_type == CONSTR_MNGMT_CONSTR_PERPENDICULAR) {
    // Zeros stay if the direction cannot be read; the product is then 0 and the sense 1.
    double d[3] = {0, 0, 0};
    if (slot.cst_type == CONSTR_MNGMT_CONSTR_PERPENDICULAR)
      CONSTR_MNGMT__ask_offset_to_direction_line(point, direction, d);
    else
      DIRR_ask_direction(direction, d);
    const double dot = Vorn::Math::dot(d, axis_dir);
    OM_set_short(parms, Vorn::DATUM_PARMS::dir_typeAttId, dot >= 0 ? 1 : 2);
  }
  DATUM_CONSTR_replace_constraint_data(parms, &data);
  return 0;
}

// A tangent plane on face collectors lists each collector as one entry in
// place of the entries of its faces.
void list_face_collectors(const CONSTR_MNGMT_data_t& data, FEATURE_RECORD* record, CMCP_parent_select_c** parents,
                          int* count) {
  if (data.wb_version < 65536 || data.method_type < 11 || data.method_type > 18) return;
  std::vector<CMCP_parent_select_c> added;
  std::vector<tag_t> faces;
  bool any = false;
  // The new entries go with a failure; the caller frees its own list.
  datum_owners::AtExit drop_added([&added] {
    for (CMCP_parent_select_c& entry : added) CMCP_free_cmcp_parent_select(&entry);
  });
  Vorn::Error::with_site("datum_constr_method", __LINE__, [&] {
    for (int s = 0; s < data.num_geom && s < CONSTR_MNGMT_MAX_SLOTS; ++s) {
      const CONSTR_MNGMT_cst_data_t& slot = data.cst_data[s];
      if (slot.geom_type != CONSTR_MNGMT_GEOM_FACE || slot.cst_type != CONSTR_MNGMT_CONSTR_TANGENT ||
          !CONSTR_MNGMT_isFaceCollector(slot.geom_tag))
        continue;
      // The collector's own entry when the base list has one, else a new one.
      CMCP_parent_select_c* entry = nullptr;
      // An entry of the base list is changed in place and keeps its position. A pointer into the
      // new entries is used just within this pass, because the vector may move them when it grows.
      for (int i = 0; i < *count && entry == nullptr; ++i)
        if ((*parents)[i].tag == slot.geom_tag) entry = &(*parents)[i];
      if (entry == nullptr) {
        added.emplace_back();
        entry = &added.back();
        CMCP_init_cmcp_parent_select(entry);
        entry->tag = slot.geom_tag;
        CMCP_ask_triple_of_tag(slot.geom_tag, entry);
      }
      std::snprintf(entry->label, sizeof entry->label, "%s", nat110(" Face Collector "));
      entry->selection[0] = 4;
      entry->selection[1] = 16;
      // The third selection value is the one that depends on the method: 16511 for method 13,
      // otherwise 1.
      entry->selection[2] = data.method_type != 13 ? 1 : 16511;
      entry->collectorClass = SC_ask_sc_class(slot.geom_tag);
      // A collector from another part than the datum is marked 3, one from the same part 1.
      entry->partFlag =
          PART_ask_part_of_object(slot.geom_tag) != PART_ask_part_of_object(OM_ask_object_tag(record)) ? 3 : 1;
      any = true;
      int n = 0;
      Vorn::PoolArray<tag_t> inputs;
      SC_collector_ask_inputs(Vorn::OM::TagAs<Vorn::SC_collector>(slot.geom_tag), &n,
                              inputs.out());
      // The inputs of the collectors are remembered so that their own entries can be taken out
      // below, once the slots have been read.
      for (int i = 0; i < n; ++i) faces.push_back(inputs[i]);
    }
  });
  // From here the new entries move into the caller's list. Freeing them at the end of the function
  // would leave that list with released memory.
  drop_added.dismiss();
  // Entries are added only in passes that also set this flag, so nothing is lost by leaving here.
  if (!any) return;
  // Each old entry is either freed or carried over, never both. Copies of an entry share the
  // memory it points to, so releasing a carried one would damage the new list.
  std::vector<CMCP_parent_select_c> kept;
  for (int i = 0; i < *count; ++i) {
    CMCP_parent_select_c& old = (*parents)[i];
    bool face = false;
    for (tag_t f : faces) face = face || f == old.tag;
    if (face)
      CMCP_free_cmcp_parent_select(&old);
    else
      kept.push_back(old);
  }
  for (const CMCP_parent_select_c& e : added) kept.push_back(e);
  auto* list = static_cast<CMCP_parent_select_c*>(SM_alloc(kept.size() * sizeof(CMCP_parent_select_c)));
  for (size_t i = 0; i < kept.size(); ++i) std::memcpy(&list[i], &kept[i], sizeof(CMCP_parent_select_c));
  // Just the old array is released; what its remaining entries own now belongs to the new one.
  SM_free(*parents);
  *parents = list;
  *count = static_cast<int>(kept.size());
}

// A plane on a section path lists the section as one entry in place of the
// curves it is made of.
void list_section_path(const CONSTR_MNGMT_data_t& data, FEATURE_RECORD* record, CMCP_parent_select_c** parents,
                       int* count) {
  if (data.wb_version < 8192 || data.method_type != 21) return;
  int path = -1;
  for (int s = 0; s < data.num_geom && s < CONSTR_MNGMT_MAX_SLOTS && path < 0; ++s) {
    const CONSTR_MNGMT_cst_data_t& slot = data.cst_data[s];
    if (slot.cst_type != CONSTR_MNGMT_CONSTR_FRENET) continue;
    // A path that is a plain curve or a line already has a suitable entry, so the list stays as
    // the base made it.
    if (slot.geom_type == CONSTR_MNGMT_GEOM_CURVE || slot.geom_type == CONSTR_MNGMT_GEOM_LINEAR) return;
    if (slot.geom_type == CONSTR_MNGMT_GEOM_SECTION) path = s;
  }
  if (path < 0) return;
  const CONSTR_MNGMT_cst_data_t& slot = data.cst_data[path];
  CMCP_parent_select_c entry;
  CMCP_init_cmcp_parent_select(&entry);
  entry.tag = slot.geom_tag;
  CMCP_ask_triple_of_tag(slot.geom_tag, &entry);
  std::snprintf(entry.label, sizeof entry.label, "%s", nat110(" section path "));
  entry.collectorClass = SC_ask_sc_class(slot.geom_tag);
  entry.selection[0] = 4;
  entry.selection[1] = 5;
  entry.selection[2] = 4207;
  // The flag is set just for a section of another part; otherwise it keeps its initial value.
  if (PART_ask_part_of_object(slot.geom_tag) != PART_ask_part_of_object(OM_ask_object_tag(record))) entry.partFlag = 5;
  std::vector<tag_t> inputs;
  // Subtypes 1 to 3 drop the old entries altogether, so the section's inputs need not be asked
  // for.
  const bool whole_path = slot.frenet_subtype >= 1 && slot.frenet_subtype <= 3;
  if (!whole_path) {
    int n = 0;
    Vorn::PoolArray<tag_t> tags;
    CONSTR_MNGMT_extract_SC_section_inputs(slot.geom_tag, tags.out(), &n);
    inputs.assign(tags.get(), tags.get() + n);
  }
  // The section's entry first; the old entries but the section's inputs and
  // the section itself follow.
  std::vector<CMCP_parent_select_c> kept{entry};
  for (int i = 0; i < *count; ++i) {
    CMCP_parent_select_c& old = (*parents)[i];
    // With old entries c1, c2 and p and a section made of c1 and c2, the result is the section
    // followed by p. With subtype 2 it is the section alone.
    const bool dropped = whole_path || old.tag == slot.geom_tag ||
                         std::find(inputs.begin(), inputs.end(), old.tag) != inputs.end();
    if (dropped)
      CMCP_free_cmcp_parent_select(&old);
    else
      kept.push_back(old);
  }
  auto* list = static_cast<CMCP_parent_select_c*>(SM_alloc(kept.size() * sizeof(CMCP_parent_select_c)));
  for (size_t i = 0; i < kept.size(); ++i) std::memcpy(&list[i], &kept[i], sizeof(CMCP_parent_select_c));
  // The carried entries were copied byte by byte and keep what they point to, so only the array
  // itself is freed.
  SM_free(*parents);
  *parents = list;
  *count = static_cast<int>(kept.size());
}

// The base class's UI parents with the smart objects a dialog shows by
// themselves left out of the constraints' geometry while it lists them; those
// objects' own UI parents follow, labelled "Constraint". The geometry is put
// back whatever the base answers.
int ui_parents_without_exposed(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  const std::vector<OM_object_t*> constraints = constraints_of(parms_of(record));
  // Without constraints there is nothing to hide, and the base's list and code are passed on
  // unchanged.
  if (constraints.empty()) return FMI_invoke_ui_parents_as_class(record, Vorn::FEATURE_PARMS::ThisClassId, parents, count);
  struct Held {
    Vorn::CONSTR_PARMS* constraint;
    std::vector<tag_t> geometry;
  };
  // Keeps the full geometry in its original order for each constraint that is shortened, as the
  // order carries meaning elsewhere, such as which geometry is first.
  std::vector<Held> held;
  std::vector<tag_t> exposed;
  for (OM_object_t* o : constraints) {
    auto* constraint = datum_class::as_kind<Vorn::CONSTR_PARMS>(o);
    if (constraint == nullptr) continue;
    std::vector<tag_t> geometry = Vorn::DatumSizing::tags_of(constraint, Vorn::CONSTR_PARMS::geomAttId);
    std::vector<tag_t> kept;
    for (tag_t t : geometry) (CMCP_IsValidSoToExposeInUi(t) ? exposed : kept).push_back(t);
    // Equal sizes mean that nothing was exposed; such a constraint is neither changed nor
    // remembered for restoring.
    if (kept.size() == geometry.size()) continue;
    constraint->SetGeomsWithoutDelete(static_cast<int>(kept.size()), kept.data());
    held.push_back({constraint, std::move(geometry)});
  }
  int code = 0;
  {
    // The constraints get their geometry back, also when an error passes.
    const datum_owners::AtExit restore([&held] {
      for (Held& h : held) h.constraint->SetGeomsWithoutDelete(static_cast<int>(h.geometry.size()), h.geometry.data());
    });
    code = FMI_invoke_ui_parents_as_class(record, Vorn::FEATURE_PARMS::ThisClassId, parents, count);
  }
  if (code != 0) {
    // A partly filled list is released and the outputs are reset, so a failure hands back an empty
    // list.
    CMCP_free_cmcp_parent_select_array(*parents, *count);
    *parents = nullptr;
    *count = 0;
    return code;
  }
  const tag_t part = PART_ask_part_of_object(OM_ask_object_tag(record));
  // Runs after the inner block has ended, so the constraints already hold their full geometry
  // again when the smart objects are asked.
  for (tag_t so : exposed) CMCP_ask_so_ui_parents(so, part, 1, "Constraint", SO_IsSoInternal(so), -1, -1, parents, count);
  return 0;
}

int ui_parents(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  const int code = ui_parents_without_exposed(record, parents, count);
  if (code != 0) return code;
  // Labels from the kinds and classes of the constraints.
  CONSTR_MNGMT_data_t data;
  DATUM_CONSTR_get_constraint_data(parms_of(record), &data, false);
  // Both replacements come before the labels are given, because the loop below finds entries by
  // tag and would otherwise work on entries that are about to go.
  list_section_path(data, record, parents, count);
  list_face_collectors(data, record, parents, count);
  static const char* const kKinds[] = {"Coincident", "##01Parallel", "Perpendicular", "Center",
                                       "Tangent",    "Offset",       "Angle",         "##02Point on Curve"};
  for (int s = 0; s < data.num_geom && s < CONSTR_MNGMT_MAX_SLOTS; ++s) {
    const CONSTR_MNGMT_cst_data_t& slot = data.cst_data[s];
    const char* cls = nullptr;
    switch (slot.geom_type) {
      case 1: cls = "##78Point"; break;
      case 2: cls = "Linear Geometry"; break;
      case 4: cls = "Datum Axis"; break;
      case 8: cls = "Face"; break;
      case 16: cls = "Direction"; break;
      case 32: cls = "Curve or Edge"; break;
      case 1024: cls = "##04Section"; break;
      default: break;
    }
    // Slots of an unlisted geometry type or constraint kind are skipped, and their entries keep
    // the label they have. The range check also protects the index into the eight names.
    if (cls == nullptr || slot.cst_type < 0 || slot.cst_type > 7) continue;
    char label[133];
    // Two combinations have a fixed text; the rest join the kind and the class. Type 8 with kind
    // 5, for example, joins "Offset" and "Face".
    if (slot.geom_type == 32 && slot.cst_type == CONSTR_MNGMT_CONSTR_FRENET)
      std::snprintf(label, sizeof label, "%s", nat110("##01Point on Curve"));
    else if (slot.geom_type == 8 && slot.cst_type == CONSTR_MNGMT_CONSTR_COINCIDENT && data.num_geom == 1)
      std::snprintf(label, sizeof label, "%s", nat110("Through Face Axis"));
    else
      std::snprintf(label, sizeof label, "%s %s", nat110(kKinds[slot.cst_type]), nat110(cls));
    // The slot's geometry; for a point or direction, the smart object's
    // parents instead (a plain one labels nothing).
    std::vector<tag_t> targets;
    if (slot.geom_type == 1 || slot.geom_type == 16) {
      int n = 0;
      Vorn::PoolArray<tag_t> tags;
      // A point or direction that is not a smart object, or whose parents cannot be read, leaves
      // the targets empty, so no entry matches.
      if (SO_is_so(slot.geom_tag) && SO_ask_parent_tags(slot.geom_tag, 8, &n, tags.out()) == 0)
        for (int k = 0; k < n; ++k) targets.push_back(tags[k]);
    } else {
      targets.push_back(slot.geom_tag);
    }
    // A face collector keeps its own label.
    if (CONSTR_MNGMT_isFaceCollector(slot.geom_tag)) continue;
    const bool quadrant = slot.geom_type == 1 && SO_is_subclass(slot.geom_tag, Vorn::POINT_quadrant_point_parmsClassId);
    // Each entry with a matching tag is labelled. If two slots lead to the same entry, the later
    // slot's label stands.
    for (int i = 0; i < *count; ++i) {
      CMCP_parent_select_c& e = (*parents)[i];
      bool target = false;
      for (tag_t t : targets) target = target || e.tag == t;
      if (!target) continue;
      std::snprintf(e.label, sizeof e.label, "%s", label);
      std::vector<SEL_filter_triple_t> filter;
      if (quadrant && RM_ask_entity_type(e.tag) == RM_type_solid) {
        filter = {{70, 3, 3}, {70, 3, 4}};
      } else if (quadrant) {
        filter = {{5, 0, -1}, {6, 2, -1}};
      } else if (slot.geom_type == 32) {
        filter = {{70, 3, 1}, {3, 0, -1}, {5, 0, -1}, {6, 0, -1}, {7, 0, -1}, {9, 0, -1}};
        // The wider filter applies to curves under other constraints; a point on a curve does not
        // take this last triple.
        if (slot.cst_type != CONSTR_MNGMT_CONSTR_FRENET) filter.push_back({196, 0, -1});
      } else if ((slot.geom_type == 2 || slot.geom_type == 4) && slot.cst_type == CONSTR_MNGMT_CONSTR_COINCIDENT &&
                 (data.method_type == 20 || data.method_type == 27)) {
        filter = {{70, 3, 2}, {196, 0, -1}, {3, 0, -1}};
      } else if ((slot.geom_type == 8 || slot.geom_type == 256) &&
                 (slot.cst_type == CONSTR_MNGMT_CONSTR_DISTANCE || slot.cst_type == CONSTR_MNGMT_CONSTR_ANGLE)) {
        filter = {{70, 2, 21}, {197, 0, 88}, {46, 0, -1}};
      }
      // Without a special filter the entry keeps the triples it came with.
      if (filter.empty()) continue;
      // The entry owns its triples, so the old array is released before the new one takes its
      // place. The count is set along with it, since the two must agree.
      SM_free(e.triples);
      e.triples = SM_alloc(filter.size() * sizeof(SEL_filter_triple_t));
      std::memcpy(e.triples, filter.data(), filter.size() * sizeof(SEL_filter_triple_t));
      e.tripleCount = static_cast<int>(filter.size());
    }
  }
  return 0;
}

}  // namespace

namespace datum_constr {

// Planes and axes differ in the copy and the part conversion. The other methods are shared and
// test the class of the parameters themselves where a step is meant for planes.
void register_copy_methods(int class_id, bool plane) {
  FMI_set_copy(class_id, plane ? copy_plane : copy_axis);
  FMI_set_ask_parents(class_id, ask_parents);
  FMI_set_ask_exps(class_id, ask_exps);
  FMI_set_process_delete_links(class_id, process_delete_links);
  FMI_set_ui_parents(class_id, ui_parents);
  FMI_set_part_convert(class_id, plane ? plane_part_convert : axis_part_convert);
}

}  // namespace datum_constr
