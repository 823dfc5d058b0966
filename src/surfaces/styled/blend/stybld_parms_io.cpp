// Styled blend parameters read into the working record.

#include "surfaces/styled/blend/stybld_parms_io.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "docutil/px.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/help_direction.h"
#include "featurebase/profile.h"
#include "featurebase/profile_update.h"
#include "featurebase/references.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/services.h"
#include "foundry/ustring.h"
#include "laws/modl_law_fix_up_links.h"
#include "laws/modl_refit.h"
#include "ledger/ki.h"
#include "surfaces/styled/blend/stybld_laws.h"
#include "surfaces/styled/blend/stybld_parms_internal.h"
#include "vorn/MODL_law.h"
#include "vorn/MODL_refit_data.h"
#include "vorn/STYBLD_crv_opt_parms.h"
#include "vorn/STYBLD_curve_transition.h"
#include "vorn/STYBLD_feature_parms.h"
#include "vorn/STYBLD_law_opt_parms.h"
#include "vorn/STYBLD_proj_crv_opt_parms.h"
#include "vorn/STYBLD_shape_transition.h"
#include "vxengine/vx.h"

namespace {

using namespace stybld_parms;

// At most the buffer's length less one, the end marked; the text may lie in the buffer.
void CopyText(char* buffer, const char* text) {
  const char* from = text ? text : "";
  const size_t n = strnlen(from, STYBLD_TEXT_LENGTH - 1);
  std::memmove(buffer, from, n);
  buffer[n] = '\0';
}

// Value and text of an expression.
void ReadExp(EXP_expression* e, double* value, char* text) {
  *value = EXP_ask_value_of_exp(e);
  CopyText(text, Vorn::TemporaryNameString(EXP_ask_exp_str_of_exp(e)));
}

// Modeller face entities of a wall's face references; 0 for a reference
// without a face. Count 0 when any is missing.
void ReadWall(STYBLD_feature_parms* p, const AttributeId& attribute, uint32_t** faces, int32_t* count) {
  if (*faces) SM_free(*faces);
  *faces = nullptr;
  *count = 0;
  const int n = OM_vask_array_length(p, attribute);
  if (n <= 0) return;
  *faces = static_cast<uint32_t*>(SM_calloc(static_cast<size_t>(n), sizeof(uint32_t)));
  bool whole = true;
  for (int i = 0; i < n; ++i) {
    auto* ref = OfClass<FACE_REFERENCE>(OM_ask_pointer_elem(p, attribute, i), Vorn::FACE_REFERENCEClassId);
    int face = 0, target = 0;
    if (ref) FREF_ask_face_on_top_target(ref, &face, &target);
    (*faces)[i] = face ? pxlook(face) : 0;
    if ((*faces)[i] == 0) whole = false;
  }
  *count = whole ? n : 0;
}

int SlotOfShape(int shape_control, bool depth) { return shape_control == 4 ? (depth ? 4 : 5) : (depth ? 2 : 3); }

void ReadShape(STYBLD_data_ui_t* d, Object* transition, int slot, MODL_law** law) {
  auto* t = OfClass<STYBLD_shape_transition>(transition, Vorn::STYBLD_shape_transitionClassId);
  if (!t) return;
  d->law_type[slot] = t->type;
  STYBLD_law_slots_s& s = d->laws;
  s.law_start[slot] = t->start;
  s.law_end[slot] = t->end;
  s.law_peak[slot] = t->peak;
  s.law_slope[slot] = t->slope;
  s.law_position[slot] = t->position;
  *law = OfClass<MODL_law>(t->dyn_law_parm, Vorn::MODL_lawClassId);
}

void CopySlotFrom(STYBLD_data_ui_t* d, int to, int from) {
  STYBLD_law_slots_s& s = d->laws;
  d->law_type[to] = d->law_type[from];
  s.law_start[to] = s.law_start[from];
  s.law_end[to] = s.law_end[from];
  s.law_peak[to] = s.law_peak[from];
  s.law_slope[to] = s.law_slope[from];
  s.law_position[to] = s.law_position[from];
  CopyText(s.law_start_text[to], s.law_start_text[from]);
  CopyText(s.law_end_text[to], s.law_end_text[from]);
  CopyText(s.law_peak_text[to], s.law_peak_text[from]);
  CopyText(s.law_slope_text[to], s.law_slope_text[from]);
  CopyText(s.law_position_text[to], s.law_position_text[from]);
}

// A tube radius transition into its slot: a missing start reads 10.
void ReadTube(STYBLD_data_s* data, Object* control, int slot, bool radius_fields) {
  STYBLD_data_ui_t* d = data->dialog;
  STYBLD_law_slots_s& s = d->laws;
  auto* t = OfClass<STYBLD_curve_transition>(control, Vorn::STYBLD_curve_transitionClassId);
  d->law_type[slot] = t ? t->type : 0;
  data->tube_law[slot] = t ? OfClass<MODL_law>(t->dyn_law_parm, Vorn::MODL_lawClassId) : nullptr;
  auto* start = t ? OfClass<EXP_expression>(t->start, Vorn::EXP_expressionClassId) : nullptr;
  if (start) {
    ReadExp(start, &s.law_start[slot], s.law_start_text[slot]);
    if (radius_fields) {
      d->tube_radius = s.law_start[slot];
      CopyText(d->tube_radius_text, s.law_start_text[slot]);
    }
  } else {
    s.law_start[slot] = 10.0;
    CopyText(s.law_start_text[slot], "10.0");
  }
  auto other = [&](Object* o, bool wanted, double* value, char* text) {
    auto* e = wanted ? OfClass<EXP_expression>(o, Vorn::EXP_expressionClassId) : nullptr;
    if (e) {
      ReadExp(e, value, text);
    } else {
      *value = s.law_start[slot];
      CopyText(text, s.law_start_text[slot]);
    }
  };
  other(t ? t->end : nullptr, d->law_type[slot] != 0, &s.law_end[slot], s.law_end_text[slot]);
  other(t ? t->peak : nullptr, d->law_type[slot] == 2, &s.law_peak[slot], s.law_peak_text[slot]);
  s.law_slope[slot] = t ? t->slope : 0.0;
  s.law_position[slot] = t ? t->position : 0.0;
}

// Moves the face to the front of the wall's faces, the others keeping their order.
void MoveFaceToFront(uint32_t* faces, int count, uint32_t face) {
  for (int i = 1; i < count; ++i)
    if (faces[i] == face) {
      std::memmove(faces + 1, faces, sizeof(uint32_t) * static_cast<size_t>(i));
      faces[0] = face;
      return;
    }
}

// The modeller face of a help direction's face reference, or 0.
uint32_t HelpDirectionFace(STYBLD_feature_parms* p, int index) {
  Vorn::HELPDIR* h = p->ask_direction_reference(index);
  if (!h) return 0;
  auto* ref = OfClass<FACE_REFERENCE>(TAG_ask_pointer_of_tag(h->GetReferenceEntity()), Vorn::FACE_REFERENCEClassId);
  if (!ref) return 0;
  int face = 0, target = 0;
  FREF_ask_face_on_top_target(ref, &face, &target);
  return face ? pxlook(face) : 0;
}

void OrderWallFaces(STYBLD_feature_parms* p, STYBLD_data_s* data) {
  if (data->num_wall1_faces < 2 && data->num_wall2_faces < 2) return;
  if (p->ask_direction_reference_count() != 2 || !p->ask_direction_reference(0) || !p->ask_direction_reference(1))
    return;
  const uint32_t first = HelpDirectionFace(p, 0), second = HelpDirectionFace(p, 1);
  if (!first || !second) return;
  if (data->num_wall1_faces > 0 && data->wall1_faces[0] != first)
    MoveFaceToFront(data->wall1_faces, data->num_wall1_faces, first);
  if (data->num_wall2_faces > 1 && !data->wall2_is_datum_plane && data->wall2_faces[0] != second)
    MoveFaceToFront(data->wall2_faces, data->num_wall2_faces, second);
}

void SetCurrentTransition(STYBLD_data_ui_t* d) {
  const int option = d->shape_control_option;
  if (option >= 0 && option < STYBLD_LAW_SLOTS) d->current_law_type = d->law_type[option];
  CopyText(d->current_law_texts[0], d->laws.law_start_text[0]);
  CopyText(d->current_law_texts[1], d->laws.law_end_text[0]);
  CopyText(d->current_law_texts[2], d->laws.law_peak_text[0]);
  CopyText(d->current_law_texts[3], d->laws.law_slope_text[0]);
  CopyText(d->current_law_texts[4], d->laws.law_position_text[0]);
}

int UpdateProfiles(STYBLD_data_s* data) {
  int lists[2] = {0, 0};
  KI_crlist(10001, &lists[0]);
  KI_crlist(10001, &lists[1]);
  const double tolerances[4] = {data->dialog->distance_tol, 0.0, 0.0, 0.0};
  int code = 0;
  for (CM_profile** profile : RecordProfiles(data)) {
    if (!*profile) continue;
    if (data->algorithm_version >= 40) CMP_set_section_tolerances(*profile, tolerances);
    int error = 0;
    code = CMP_update_frec_profile(false, 0, data->frec, *profile, 0, tolerances, 4, lists[0], lists[1], &error);
    if (code == 0) code = error;
    if (code != 0) break;
  }
  for (int list : lists)
    if (list) KI_delist(list);
  return code;
}

}  // namespace

extern "C" {

int STYBLD__delete_curve_trans(STYBLD_curve_transition* transition) {
  if (!transition) return 0;
  std::vector<EXP_expression*> exps;
  auto detach = [&](const AttributeId& attribute) {
    if (auto* e = OfClass<EXP_expression>(OM_ask_pointer(transition, attribute), Vorn::EXP_expressionClassId))
      exps.push_back(e);
    Vorn::OM::SetReferencedObject(transition, attribute, static_cast<Object*>(nullptr));
  };
  detach(STYBLD_curve_transition::startAttId);
  if (transition->type != 0) detach(STYBLD_curve_transition::endAttId);
  if (transition->type == 2) detach(STYBLD_curve_transition::peakAttId);
  OM_delete_object(transition);
  EXP_delete_system_exp_array(static_cast<int>(exps.size()), exps.data(), false);
  return 0;
}

int STYBLD_read_parms(FEATURE_RECORD* frec, STYBLD_data_s* data) {
  Trace("STYBLD_read_parms\n");
  if (!data || !data->dialog) return STYBLD_ERR_not_a_blend;
  data->frec = frec;
  auto* p = frec ? OfClass<STYBLD_feature_parms>(FREC_ask_parms(frec), Vorn::STYBLD_feature_parmsClassId) : nullptr;
  if (!p) return STYBLD_ERR_not_a_blend;
  STYBLD_data_ui_t* d = data->dialog;
  data->algorithm_version = p->algorithm_version;
  const int version = data->algorithm_version;
  d->distance_tol = p->distance_tol;
  d->angle_tol = p->angle_tol;
  std::snprintf(d->distance_tol_text, STYBLD_TEXT_LENGTH, "%6.6f", d->distance_tol);
  std::snprintf(d->angle_tol_text, STYBLD_TEXT_LENGTH, "%6.6f", d->angle_tol);

  ReadWall(p, STYBLD_feature_parms::tangent_faces_1AttId, &data->wall1_faces, &data->num_wall1_faces);
  if (data->num_wall1_faces > 0) data->tangent_collection_1 = p->tangent_collection_1;
  d->reverse_normal_1 = p->reverse_normal_1 ? 1 : 0;

  data->wall2_is_datum_plane = 0;
  const int n2 = OM_vask_array_length(p, STYBLD_feature_parms::tangent_faces_2AttId);
  auto* first2 = n2 > 0 ? OfClass<FACE_REFERENCE>(OM_ask_pointer_elem(p, STYBLD_feature_parms::tangent_faces_2AttId, 0),
                                                  Vorn::FACE_REFERENCEClassId)
                        : nullptr;
  const tag_t plane = first2 ? FREF_ask_wb_eid_of_fref(first2) : 0;
  if (plane && RM_ask_entity_type(plane) == RM_type_datum_plane) {
    if (data->wall2_faces) SM_free(data->wall2_faces);
    data->wall2_faces = static_cast<uint32_t*>(SM_calloc(static_cast<size_t>(n2), sizeof(uint32_t)));
    const bool alive = RM_ask_entity_state(plane) == 3;
    data->wall2_faces[0] = alive ? plane : 0;
    data->num_wall2_faces = alive ? 1 : 0;
    data->wall2_is_datum_plane = alive ? 1 : 0;
    data->tangent_collection_2 = 0;
  } else {
    ReadWall(p, STYBLD_feature_parms::tangent_faces_2AttId, &data->wall2_faces, &data->num_wall2_faces);
    data->tangent_collection_2 = p->tangent_collection_2;
  }
  d->reverse_normal_2 = p->reverse_normal_2 ? 1 : 0;
  OrderWallFaces(p, data);

  d->both_walls = p->both_walls ? 1 : 0;
  for (int i = 0; i < 2; ++i) {
    d->bridge_direction[i] = p->bridge_direction[i] ? 1 : 0;
    d->flow_direction[i] = p->flow_direction[i];
    d->continuity[i] = p->continuity[i];
  }
  d->stiffness = p->stiffness;
  d->trim = p->trim;
  if (version > 51) d->use_spine_for_tangents = d->stiffness != 0 ? 1 : 0;
  if (d->continuity[0] == 1 && d->continuity[1] == 1 && d->stiffness == 2) {
    d->continuity[0] = d->continuity[1] = 2;
    d->stiffness = 0;
  }

  d->min_radius_mode = p->min_radius_mode;
  int shape = p->shape_control;
  if (version <= 5 && shape > 1) shape = shape == 2 || shape == 3 ? 0 : 1;
  d->shape_control = shape != 0 ? 4 : d->min_radius_mode != 0 ? 3 : 2;
  d->shape_control_option = version >= 90 ? p->shape_control_option : d->shape_control;
  ReadShape(d, p->depth, SlotOfShape(d->shape_control, true), d->shape_control == 4 ? &data->depth_law_4 : &data->depth_law);
  ReadShape(d, p->skew, SlotOfShape(d->shape_control, false), d->shape_control == 4 ? &data->skew_law_4 : &data->skew_law);

  if (auto* e = OfClass<EXP_expression>(p->min_radius_exp, Vorn::EXP_expressionClassId)) {
    ReadExp(e, &d->min_radius, d->min_radius_text);
  } else {
    d->min_radius = 1.0;
    CopyText(d->min_radius_text, "1.0");
  }
  d->v_degree_is_5 = p->v_degree == 5 ? 1 : 0;
  d->v_degree = p->v_degree == 5 ? 5 : 3;

  CM_profile* spine = Profile(p->spine_curve);
  CM_profile *tangent1 = nullptr, *tangent2 = nullptr, *center = nullptr, *project = nullptr;
  auto centre_settings = [&](int spine_mode, logical auto_center, logical reverse_center, const double extension[2],
                             tag_t copy, Object* center_curve) {
    d->spine_mode = spine_mode;
    data->auto_center = auto_center ? 1 : 0;
    data->reverse_center = reverse_center ? 1 : 0;
    d->reverse_center = data->reverse_center;
    d->extension[0] = extension[0];
    d->extension[1] = extension[1];
    if (auto_center) {
      data->center_copy = copy;
      if (copy) data->has_center_copy = 1;
    } else {
      center = Profile(center_curve);
    }
  };
  if (auto* c = OfClass<STYBLD_crv_opt_parms>(p, Vorn::STYBLD_crv_opt_parmsClassId)) {
    d->tangent_method = 0;
    d->dialog_page = 1;
    d->spine_mode = 0;
    tangent1 = Profile(c->tangent_curve1);
    tangent2 = Profile(c->tangent_curve2);
  } else if (auto* j = OfClass<STYBLD_proj_crv_opt_parms>(p, Vorn::STYBLD_proj_crv_opt_parmsClassId)) {
    d->tangent_method = 2;
    d->dialog_page = 2;
    centre_settings(j->spine_mode, j->auto_center, j->reverse_center, j->extension, j->center_copy, j->center_curve);
    project = Profile(j->project_curve);
  } else if (auto* l = OfClass<STYBLD_law_opt_parms>(p, Vorn::STYBLD_law_opt_parmsClassId)) {
    d->tangent_method = 1;
    d->dialog_page = 0;
    centre_settings(l->spine_mode, l->auto_center, l->reverse_center, l->extension, l->center_copy, l->center_curve);
    ReadTube(data, l->tangent_crv_control1, 0, true);
    if (d->both_walls) {
      CopySlotFrom(d, 1, 0);
      data->tube_law[1] = data->tube_law[0];
    } else {
      ReadTube(data, l->tangent_crv_control2, 1, false);
    }
  }
  SetCurrentTransition(d);
  data->tangent_crv1_profile = tangent1;
  data->tangent_crv2_profile = tangent2;
  data->project_crv_profile = project;
  data->center_crv_profile = center;
  data->spine_profile = spine;

  if (data->update_mode == 1 && data->from_feature == 1 && version > 4)
    if (const int code = UpdateProfiles(data)) return code;

  auto replace = [](OZ_CURVE_struct_s** slot, OZ_CURVE_struct_s* curve) {
    if (*slot) evcrvf(*slot);
    *slot = curve;
  };
  replace(&data->spine_crv, STYBLD__profile_to_crv(data, spine));
  if (d->tangent_method == 1 || d->tangent_method == 2) {
    if (!data->auto_center) replace(&data->center_crv, STYBLD__profile_to_crv(data, center));
    if (d->tangent_method == 2) replace(&data->project_crv, STYBLD__profile_to_crv(data, project));
  } else {
    replace(&data->tangent_crv1, STYBLD__profile_to_crv(data, tangent1));
    replace(&data->tangent_crv2, STYBLD__profile_to_crv(data, tangent2));
  }
  if (version == 50 || version == 51)
    if (data->spine_crv || d->spine_mode != 0) d->use_spine_for_tangents = 1;

  if (d->rebuild) REBUILD_init_api_data(1, &d->rebuild);
  if (auto* refit = OfClass<Vorn::MODL_refit_data>(p->do_refit, Vorn::MODL_refit_dataClassId))
    MODL_refit_populate_parm(refit, &d->rebuild);
  else
    REBUILD_init_api_data(0, &d->rebuild);

  struct End {
    Object* face;
    Object* edge;
    STYBLD_adjacent_end_s* end;
    FEATURE_RECORD** frec;
  } ends[2] = {{p->adjacent_blend_1, p->adjacent_edge_1, &data->start_adjacent, &data->start_adjacent_frec},
               {p->adjacent_blend_2, p->adjacent_edge_2, &data->end_adjacent, &data->end_adjacent_frec}};
  for (End& e : ends) {
    if (auto* ref = OfClass<FACE_REFERENCE>(e.face, Vorn::FACE_REFERENCEClassId)) {
      int face = 0, target = 0, body = 0;
      FREF_ask_face_on_top_target(ref, &face, &target);
      e.end->blend_face = static_cast<uint32_t>(face);
      if (face && VX_FACE_ask_body(face, &body) == 0) e.end->blend_body = static_cast<uint32_t>(body);
      *e.frec = FREF_ask_frec_of_fref(ref);
    }
    if (auto* ref = OfClass<Vorn::EDGE_REFERENCE>(e.edge, Vorn::EDGE_REFERENCEClassId)) {
      int edge = 0, target = 0;
      EREF_ask_edge_on_top_target(ref, &edge, &target);
      e.end->edge = static_cast<uint32_t>(edge);
    }
  }
  if (OM_vask_array_length(p, STYBLD_feature_parms::adjacent_controlAttId) >= 2)
    for (int i = 0; i < 2; ++i) d->adjacent_control[i] = OM_ask_int_elem(p, STYBLD_feature_parms::adjacent_controlAttId, i);
  if (OM_vask_array_length(p, STYBLD_feature_parms::transition_dataAttId) >= 4) {
    data->start_adjacent.transition = OM_ask_real_elem(p, STYBLD_feature_parms::transition_dataAttId, 2);
    data->end_adjacent.transition = OM_ask_real_elem(p, STYBLD_feature_parms::transition_dataAttId, 3);
  }
  return 0;
}

}  // extern "C"
