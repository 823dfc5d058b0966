// Feature methods of constraint datums around the update: copy and paste,
// parents, expressions and deleted parents.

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
#include "datums/constr/datum_constr_copy_internal.h"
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

namespace datum_constr_copy {

std::vector<OM_object_t*> constraints_of(Vorn::DATUM_PARMS* parms) {
  std::vector<OM_object_t*> out;
  if (parms == nullptr) return out;
  const int count = OM_vask_array_length(parms, Vorn::DATUM_PARMS::constraintsAttId);
  for (int i = 0; i < count; ++i) out.push_back(OM_ask_pointer_elem(parms, Vorn::DATUM_PARMS::constraintsAttId, i));
  return out;
}

int fix_pasted_geometry(FEATURE_RECORD* copy, FEATURE_RECORD* source) {
  Vorn::DATUM_PARMS* parms = parms_of(copy);
  const std::vector<OM_object_t*> constraints = constraints_of(parms);
  if (constraints.empty()) {
    CMCP_register_paste_failed_feature(0, source, copy, 674438);
    return -1;
  }
  auto has_geometry = [](OM_object_t* c) {
    for (tag_t tag : Vorn::DatumSizing::tags_of(c, Vorn::CONSTR_PARMS::geomAttId))
      if (tag != NULL_TAG) return true;
    return false;
  };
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
      if (CMCP_ask_object_pick_point(NULL_TAG, geometry[0], pick, &side, &flag))
        OM_set_short(parms, Vorn::DATUM_PARMS::dir_typeAttId, side != 0 ? 2 : 1);
    }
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

short opposite_sense(short dir_type) { return dir_type == 1 ? 2 : 1; }

bool picked_other_side(tag_t old_geometry, Vorn::OM_tag_map* map) {
  const tag_t copied = map != nullptr ? OM_lookup_in_tag_map(map, old_geometry) : NULL_TAG;
  double pick[3];
  int side = 0, flag = 0;
  return CMCP_ask_object_pick_point(old_geometry, copied, pick, &side, &flag) && side == 1;
}

tag_t single_geometry(OM_object_t* constraint) {
  const std::vector<tag_t> geometry = Vorn::DatumSizing::tags_of(constraint, Vorn::CONSTR_PARMS::geomAttId);
  return geometry.size() == 1 ? geometry[0] : NULL_TAG;
}

void fix_copied_plane_sense(FEATURE_RECORD* source, Vorn::OM_tag_map* map, FEATURE_RECORD* copy) {
  Vorn::DATUM_PARMS* old_parms = parms_of(source);
  Vorn::DATUM_PARMS* new_parms = parms_of(copy);
  if (old_parms == nullptr || new_parms == nullptr) return;
  const std::vector<OM_object_t*> old_constraints = constraints_of(old_parms);
  const std::vector<OM_object_t*> new_constraints = constraints_of(new_parms);
  const int method = OM_ask_int(old_parms, Vorn::DATUM_PARMS::typeAttId);
  const short old_sense = OM_ask_short(old_parms, Vorn::DATUM_PARMS::dir_typeAttId);
  auto kind = [](OM_object_t* c) { return static_cast<Vorn::CONSTR_PARMS*>(c)->ask_type(); };
  if (method == 19 && old_constraints.size() == 1 && kind(old_constraints[0]) == CONSTR_MNGMT_CONSTR_DISTANCE) {
    const tag_t geometry = single_geometry(old_constraints[0]);
    if (geometry == NULL_TAG || !picked_other_side(geometry, map)) return;
    OM_set_short(new_parms, Vorn::DATUM_PARMS::dir_typeAttId, opposite_sense(old_sense));
    if (new_constraints.size() == 1 && kind(new_constraints[0]) == CONSTR_MNGMT_CONSTR_DISTANCE)
      static_cast<Vorn::CONSTR_DIST_PARMS*>(new_constraints[0])
          ->set_reverse_side(!static_cast<Vorn::CONSTR_DIST_PARMS*>(old_constraints[0])->ask_reverse_side());
  } else if (method == 20 && old_constraints.size() >= 2 && kind(old_constraints[0]) == CONSTR_MNGMT_CONSTR_ANGLE &&
             kind(old_constraints[1]) == CONSTR_MNGMT_CONSTR_COINCIDENT) {
    const tag_t angle = single_geometry(old_constraints[0]);
    if (angle != NULL_TAG && picked_other_side(angle, map))
      OM_set_short(new_parms, Vorn::DATUM_PARMS::dir_typeAttId, opposite_sense(old_sense));
    const tag_t coincident = single_geometry(old_constraints[1]);
    if (coincident != NULL_TAG && picked_other_side(coincident, map) && !new_constraints.empty())
      if (auto* dimension = datum_class::as_kind<Vorn::CONSTR_DIM_PARMS>(new_constraints[0]))
        CONSTR_MNGMT_negate_exp(dimension->ask_exp());
  }
}

void fix_copied_axis_sense(FEATURE_RECORD* source, Vorn::OM_tag_map* map, FEATURE_RECORD* copy) {
  Vorn::DATUM_PARMS* old_parms = parms_of(source);
  Vorn::DATUM_PARMS* new_parms = parms_of(copy);
  if (old_parms == nullptr || new_parms == nullptr) return;
  const std::vector<OM_object_t*> old_constraints = constraints_of(old_parms);
  if (old_constraints.size() != 1 ||
      static_cast<Vorn::CONSTR_PARMS*>(old_constraints[0])->ask_type() != CONSTR_MNGMT_CONSTR_COINCIDENT)
    return;
  const std::vector<tag_t> geometry = Vorn::DatumSizing::tags_of(old_constraints[0], Vorn::CONSTR_PARMS::geomAttId);
  bool reverse = false;
  if (geometry.size() == 1) {
    reverse = picked_other_side(geometry[0], map);
  } else if (geometry.size() == 2) {
    int sides[2] = {-1, -1};
    for (int i = 0; i < 2; ++i) {
      const tag_t copied = map != nullptr ? OM_lookup_in_tag_map(map, geometry[i]) : NULL_TAG;
      double pick[3];
      int flag = 0;
      if (!CMCP_ask_object_pick_point(geometry[i], copied, pick, &sides[i], &flag)) sides[i] = -1;
    }
    reverse = (sides[0] == 1 && sides[1] == 0) || (sides[0] == 0 && sides[1] == 1);
  }
  if (reverse)
    OM_set_short(new_parms, Vorn::DATUM_PARMS::dir_typeAttId,
                 opposite_sense(OM_ask_short(new_parms, Vorn::DATUM_PARMS::dir_typeAttId)));
}

tag_t mapped_entity(FEATURE_RECORD* source, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy) {
  const int slave = source->GetSlaveApplicationId();
  if (slave == 1 || slave == 5 || !Vorn::ModlFeature::IsDerivedOrOutputFeatureOfTQ75Pattern(copy)) return NULL_TAG;
  return OM_lookup_in_tag_map(closure->TagMap(), FREC_ask_body_eid_p(source));
}

int copy_plane(FEATURE_RECORD* source, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy) {
  if (const int code = datum_copy::copy_parms(source, closure, copy)) {
    CMCP_register_paste_failed_feature(0, source, copy, 674471);
    return code;
  }
  if (const int code = fix_pasted_geometry(copy, source)) return code;
  fix_copied_plane_sense(source, closure->TagMap(), copy);
  // A plane on a curve needs a curve that is not straight, or one that a
  // plain line stands for.
  CONSTR_MNGMT_data_t data;
  DATUM_CONSTR_get_constraint_data(parms_of(copy), &data, false);
  if (data.method_type == 21 && constraints_of(parms_of(copy)).size() == 1) {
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
  if (const int code = datum_constr::calculate_dplane_constr_data(copy, 1, origin, normal, matrix)) {
    CMCP_register_paste_failed_feature(0, source, copy, code);
    return kPasteFailed;
  }
  const tag_t old_entity = FREC_ask_body_eid_p(source);
  tag_t entity = mapped_entity(source, closure, copy);
  if (entity == NULL_TAG) entity = DPLANE_create_doubles(OM_ask_object_tag(copy), 1, origin, matrix);
  OM__log(copy);
  FREC_set_body_eid(copy, entity);
  if (FREF_ask_fref_of_dplane(entity) == nullptr) {
    FREF_create_dplane_fref(copy);
    CM_part_add_datum_plane(CM_ask_cm_part_of_object(copy), entity);
  }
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
  double at_start = 0, at_end = 0;
  DAXIS_ask_resized_distance_at_start(old_entity, &at_start);
  DAXIS_ask_resized_distance_at_end(old_entity, &at_end);
  DAXIS_set_resized_distance_at_start(entity, at_start);
  DAXIS_set_resized_distance_at_end(entity, at_end);
  OM__log(copy);
  FREC_set_body_eid(copy, entity);
  RM_set_sleep_state(entity, false);
  es0131(entity);
  if (EREF_ask_eref_of_daxis(entity) == nullptr) {
    EREF_create_daxis_eref(copy);
    CM_part_add_datum_axis(CM_ask_cm_part_of_object(copy), entity);
  }
  tag_t axis = entity;
  display_datum_axis(&axis, true);
  return 0;
}

void section_and_collector_delete_links(FEATURE_RECORD* record, bool deleting, Vorn::OM::Set* deleted) {
  Vorn::DATUM_PARMS* parms = parms_of(record);
  if (!datum_class::is_kind_of(parms, Vorn::DPLANE_CONSTR_PARMS::ThisClassId)) return;
  CONSTR_MNGMT_data_t data;
  DATUM_CONSTR_get_constraint_data(parms, &data, false);
  if (data.wb_version >= 8192 && data.method_type == 21) {
    for (int s = 0; s < data.num_geom && s < CONSTR_MNGMT_MAX_SLOTS; ++s) {
      const CONSTR_MNGMT_cst_data_t& slot = data.cst_data[s];
      if (slot.geom_type != CONSTR_MNGMT_GEOM_SECTION || slot.cst_type != CONSTR_MNGMT_CONSTR_FRENET) continue;
      if (auto* section = datum_class::as_kind<Vorn::SC_section>(TAG_ask_pointer_of_tag(slot.geom_tag))) {
        SC_section_process_delete_links(section, deleting, deleted);
        if (OM_is_member_of_set(deleted, OM_ask_object_tag(section))) OM_insert_into_set(deleted, record);
      }
      break;
    }
  }
  if (data.wb_version < 65536 || data.method_type < 11 || data.method_type > 18) return;
  for (int s = 0; s < data.num_geom && s < CONSTR_MNGMT_MAX_SLOTS; ++s) {
    if (data.cst_data[s].geom_type != CONSTR_MNGMT_GEOM_FACE) continue;
    auto* collector = datum_class::as_kind<Vorn::SC_collector>(TAG_ask_pointer_of_tag(data.cst_data[s].geom_tag));
    if (collector == nullptr) continue;
    SC_collector_process_delete_links(collector, deleting, deleted);
    if (OM_is_member_of_set(deleted, OM_ask_object_tag(collector))) OM_insert_into_set(deleted, record);
    return;
  }
}

int ask_parents(FEATURE_RECORD* record, int kind, Vorn::OM::Set* parents) {
  Vorn::TagSetHolder features;
  for (OM_object_t* c : constraints_of(parms_of(record))) {
    for (tag_t g : Vorn::DatumSizing::tags_of(c, Vorn::CONSTR_PARMS::geomAttId)) {
      if (g == NULL_TAG) continue;
      OM_object_t* object = TAG_ask_pointer_of_tag(g);
      if (SO_is_so(g)) {
        SO_ask_parent_frecs_1(g, true, record, features.get());
        if (kind == 3) SO_ask_parents_1(g, 20, record, parents);
      } else if (auto* eref = datum_class::as_kind<Vorn::EDGE_REFERENCE>(object)) {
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
      if (RM_is_entity(g))
        if (FEATURE_RECORD* owner = MODL_ask_feature_of_rm_entity(g)) OM_insert_into_set(features.get(), owner);
      OM_insert_into_tag_set(parents, g);
    }
  }
  int n = 0;
  Vorn::PoolArray<OM_object_t*> members;
  OM_flatten_set(features.get(), &n, members.out());
  const tag_t part = PART_ask_part_of_object(OM_ask_object_tag(record));
  for (int i = 0; i < n; ++i)
    if (members[i] != record && datum_class::as_kind<FEATURE_RECORD>(members[i]) != nullptr &&
        PART_ask_part_of_object(OM_ask_object_tag(members[i])) == part)
      OM_insert_into_set(parents, members[i]);
  return 0;
}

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
    const bool dimension = kind >= CONSTR_MNGMT_CONSTR_DISTANCE && kind <= CONSTR_MNGMT_CONSTR_FRENET;
    const tag_t exp = dimension ? OM_ask_tag(c, Vorn::CONSTR_DIM_PARMS::expAttId) : NULL_TAG;
    bool first = true;
    for (tag_t g : Vorn::DatumSizing::tags_of(c, Vorn::CONSTR_PARMS::geomAttId)) {
      slots.push_back({kind, g, first ? exp : NULL_TAG});
      first = false;
    }
  }
  std::vector<std::pair<tag_t, std::string>> found;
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
    if (POINT_ask_uv_param_exp(g, &u, &v) == 0) {
      const std::string along = nat110("Point on surface along");
      if (u) found.emplace_back(u, along + " u");
      if (v) found.emplace_back(v, along + " v");
    }
    if (const tag_t t = DIRR_ask_curve_u_param_exp(g); t != NULL_TAG && !listed(t))
      found.emplace_back(t, nat110("Parameter for direction on curve"));
    u = v = 0;
    if (DIRR_ask_surf_uv_param_exp(g, &u, &v) == 0) {
      const std::string along = nat110("Direction on surface along");
      if (u && !listed(u)) found.emplace_back(u, along + " u");
      if (v && !listed(v)) found.emplace_back(v, along + " v");
    }
  }
  Vorn::DATUM_PARMS* parms = parms_of(record);
  if (datum_class::is_kind_of(parms, Vorn::DPLANE_CONSTR_PARMS::ThisClassId) &&
      CONSTR_MNGMT_isOffsetAllowed(OM_ask_int(parms, Vorn::DATUM_PARMS::typeAttId))) {
    const tag_t offset = OM_ask_tag(parms, Vorn::DPLANE_CONSTR_PARMS::offsetAttId);
    if (offset != NULL_TAG) found.emplace_back(offset, "Datum Plane Offset");
  }
  if (found.empty()) return 0;
  *count = static_cast<int>(found.size());
  *exps = static_cast<Vorn::EXP_expression**>(SM_alloc(found.size() * sizeof(Vorn::EXP_expression*)));
  *names = static_cast<char**>(SM_alloc(found.size() * sizeof(char*)));
  for (size_t i = 0; i < found.size(); ++i) {
    (*exps)[i] = Vorn::OM::TagAs<Vorn::EXP_expression>(found[i].first);
    (*names)[i] = static_cast<char*>(SM_alloc(CONSTR_MNGMT_STR_LEN));
    std::snprintf((*names)[i], CONSTR_MNGMT_STR_LEN, "%s", found[i].second.c_str());
  }
  return 0;
}

int process_delete_links(FEATURE_RECORD* record, bool deleting, Vorn::OM::Set* deleted) {
  if (const int code = FMI_invoke_process_delete_links_as_class(record, Vorn::FEATURE_PARMS::ThisClassId, deleting,
                                                                 deleted))
    return code;
  if (deleted != nullptr) section_and_collector_delete_links(record, deleting, deleted);
  if (deleting && deleted != nullptr && OM_is_member_of_set(deleted, OM_ask_object_tag(record)))
    for (OM_object_t* c : constraints_of(parms_of(record)))
      for (tag_t g : Vorn::DatumSizing::tags_of(c, Vorn::CONSTR_PARMS::geomAttId))
        if (auto* eref = datum_class::as_kind<Vorn::EDGE_REFERENCE>(TAG_ask_pointer_of_tag(g)))
          EREF_delete_snapshot(eref, record);
  return 0;
}

int plane_part_convert(FEATURE_RECORD* record, int version) {
  Vorn::DATUM_PARMS* parms = parms_of(record);
  if (parms == nullptr) return 0;
  if (version <= 38) OM_set_short(parms, Vorn::DATUM_PARMS::dir_typeAttId, 1);
  if (version > 46) return 0;
  const tag_t part = PART_ask_part_of_object(OM_ask_object_tag(record));
  for (OM_object_t* c : constraints_of(parms)) {
    std::vector<tag_t> geometry = Vorn::DatumSizing::tags_of(c, Vorn::CONSTR_PARMS::geomAttId);
    bool changed = false;
    for (tag_t& g : geometry) {
      if (g == NULL_TAG || !RM_is_entity(g) || RM_ask_entity_type(g) != RM_type_solid ||
          !(ES_solid_is_a_face(g) || ES_solid_is_an_edge(g)) || PART_ask_part_of_object(g) != part ||
          OCC_is_occurrence(g))
        continue;
      if (Vorn::CM_reference* reference = ASSO_lookup_into_eid_ref_map(g)) {
        g = OM_ask_object_tag(reference);
        changed = true;
      }
    }
    if (changed) static_cast<Vorn::CONSTR_PARMS*>(c)->set_geom(static_cast<int>(geometry.size()), geometry.data());
  }
  return 0;
}

bool is_curve_entity(tag_t tag) {
  const int type = RM_is_entity(tag) ? RM_ask_entity_type(tag) : 0;
  return type >= 5 && type <= 9;
}

}  // namespace datum_constr_copy

using namespace datum_constr_copy;
