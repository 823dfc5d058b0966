// The bridge curve feature's shared helpers: parameter objects by class,
// expressions, reference points, constraint faces, the curve's link, and the
// features of entities and symmetry objects.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "curves/derived/bridge/brdgcrv_feature_support.h"
#include "curves/derived/bridge/brdgcrv_internal.h"
#include "docshape/mod_ui_maps.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "docutil/bcurve_entity.h"
#include "featurebase/cmcp.h"
#include "featurebase/cmcp_so_ui_parents.h"
#include "featurebase/cmerr.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/references.h"
#include "featurebase/so_parents.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "laws/modl_refit.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "presets/presets.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bridge_surface.h"
#include "reckon/entity.h"
#include "reckon/foot_search.h"
#include "reckon/law_fit.h"
#include "reckon/rebuild.h"
#include "vorn/BRIDGECRV_conic_parms.h"
#include "vorn/BRIDGECRV_curv_ends_parms.h"
#include "vorn/BRIDGECRV_curv_peak_parms.h"
#include "vorn/BRIDGECRV_feature_parms.h"
#include "vorn/BRIDGECRV_inherit_parms.h"
#include "vorn/BRIDGECRV_shape_parms.h"
#include "vorn/BRIDGECRV_tang_ends_parms.h"
#include "vorn/BRIDGECRV_tang_peak_parms.h"
#include "vorn/FEATURE_CURVE_PARMS.h"

namespace brdgcrv {

bool is_class(const Vorn::OM::Object* object, int class_id) {
  return object && OM_is_subclass(OM_ask_object_class(const_cast<Vorn::OM::Object*>(object)), class_id);
}

BRIDGECRV_feature_parms* parms_of(FEATURE_RECORD* record) {
  Vorn::FEATURE_PARMS* p = record ? FREC_ask_parms(record) : nullptr;
  return is_class(p, Vorn::BRIDGECRV_feature_parmsClassId) ? static_cast<BRIDGECRV_feature_parms*>(p) : nullptr;
}

EXP_expression_t* exp_at(const Vorn::OM::Object* object, AttributeId attribute) {
  return Vorn::OM::AskPointerAs<EXP_expression_t>(object, attribute);
}

// Value and text of an expression; "0.0" and 0 without one.
double read_exp(EXP_expression_t* exp, char* text) {
  const char* formula = exp ? EXP_ask_exp_str_of_exp(exp) : nullptr;
  std::snprintf(text, BRDGCRV_TEXT_SIZE, "%s", formula ? formula : "0.0");
  return exp ? EXP_ask_value_of_exp(exp) : 0.0;
}

// The kind of a parameter class (the ends and peak kinds by the largest
// continuity).
BRDGCRV_type_t kind_of_class(const Vorn::OM::Object* p, const int continuity[2]) {
  const int c = continuity[0] > continuity[1] ? continuity[0] : continuity[1];
  if (is_class(p, Vorn::BRIDGECRV_curv_ends_parmsClassId)) return BRDGCRV_CURV_ENDS;
  if (is_class(p, Vorn::BRIDGECRV_curv_peak_parmsClassId)) return BRDGCRV_CURV_PEAK;
  if (is_class(p, Vorn::BRIDGECRV_tang_peak_parmsClassId))
    return c == 0 ? BRDGCRV_POS_PEAK : c == 3 ? BRDGCRV_FLOW_PEAK : BRDGCRV_TANG_PEAK;
  if (is_class(p, Vorn::BRIDGECRV_inherit_parmsClassId)) return BRDGCRV_INHERIT;
  if (is_class(p, Vorn::BRIDGECRV_conic_parmsClassId)) return BRDGCRV_CONIC;
  return c == 0 ? BRDGCRV_POS_ENDS : c == 3 ? BRDGCRV_FLOW_ENDS : BRDGCRV_TANG_ENDS;
}

int symmetry_kind_of(tag_t object) {
  switch (object ? RM_ask_entity_type(object) : 0) {
    case RM_type_datum_plane:
      return 2;
    case RM_type_datum_axis:
    case RM_type_direction:
      return 1;
    default:
      return 0;
  }
}

// Writes the percent text of a normalised value into the expression.
void write_percent(EXP_expression_t* exp, double fraction, char* text) {
  std::snprintf(text, BRDGCRV_TEXT_SIZE, "%.*f", 4, 100.0 * fraction);
  if (exp) EXP_edit_exp(CONTEXT_ask_work_part(), exp, text);
}

// A reference point sets the match position of its end.
void apply_reference_point(BRDGCRV_s* rec, BRIDGECRV_feature_parms* p, int end) {
  const tag_t point = rec->reference_point[end];
  double xyz[3];
  if (!point || ES_ask_coordinates_of_point(point, xyz) != 0) return;
  const int kind = BRDGCRV_get_object_type(end, rec);
  EXP_expression_t* u = exp_at(p, end == 0 ? BRIDGECRV_feature_parms::matchparm1_expAttId
                                           : BRIDGECRV_feature_parms::matchparm2_expAttId);
  if (kind == kCurve) {
    const OZ_CURVE_struct_s* c = rec->version >= 64 && rec->full_curve[end] ? rec->full_curve[end] : rec->end_curve[end];
    double result[7], lim[2];
    if (!c || em015c(c, xyz, result) != 0 || evcrvp(c, lim) != 0 || !(lim[1] > lim[0])) return;
    rec->curve_param[end] = (result[0] - lim[0]) / (lim[1] - lim[0]);
    rec->last_percent = 100.0 * rec->curve_param[end];
    write_percent(u, rec->curve_param[end], rec->match_u_text[end]);
  } else if (kind == kFace) {
    EXP_expression_t* v = exp_at(p, end == 0 ? BRIDGECRV_feature_parms::matchparm11_expAttId
                                             : BRIDGECRV_feature_parms::matchparm21_expAttId);
    double uv[2] = {rec->face_uv[end][0], rec->face_uv[end][1]}, foot[3];
    BRDGCRV_VXProjectPointOnSurface(rec->end_object[end], xyz, rec->distance_tol, uv, foot);
    rec->face_uv[end][0] = uv[0];
    rec->face_uv[end][1] = uv[1];
    write_percent(u, uv[0], rec->match_u_text[end]);
    write_percent(v, uv[1], rec->match_v_text[end]);
  }
}

// Replaces an expression attribute by the record's expression; the old one
// goes unless something else keeps it.
void replace_exp(Vorn::OM::Object* p, AttributeId attribute, EXP_expression_t* exp) {
  EXP_expression_t* old = exp_at(p, attribute);
  if (old == exp) return;
  OM_set_pointer(p, attribute, exp);
  if (old && !UPDATE_is_object_logged_to_delete(old)) EXP_delete_exp(old);
}

// A stored expression edited with the text (mode 2) or a new one (mode 1).
int text_exp(Vorn::OM::Object* p, AttributeId attribute, const char* text, int mode) {
  EXP_expression_t* old = exp_at(p, attribute);
  if (mode == 2 && old) return EXP_edit_exp(CONTEXT_ask_work_part(), old, text);
  EXP_expression_t* exp = nullptr;
  if (int code = EXP_create_system_exp(CONTEXT_ask_work_part(), text, &exp)) return code;
  OM_set_pointer(p, attribute, exp);
  if (old) EXP_delete_exp(old);
  return 0;
}

// The constraint faces of the record's face collector: the face entity of
// each face reference it evaluates to (a body in it stands for its faces)
// that resolves on a body, 0 for one that does not, into face_tags.
// Answers the number of face references.
int read_constraint_faces(BRDGCRV_s* rec) {
  SM_free(std::exchange(rec->face_tags, nullptr));
  rec->face_count = 0;
  OM_object_t* object = TAG_ask_pointer_of_tag(rec->face_collector);
  if (!object || !OM_is_subclass(OM_ask_object_class(object), Vorn::SC_collector::ThisClassId)) return 0;
  int n = 0;
  Vorn::PoolArray<Vorn::FACE_REFERENCE*> frefs;
  // A body input that is gone gives no faces; the others are answered.
  SC_collector_ask_face_refs(static_cast<Vorn::SC_collector*>(static_cast<Vorn::OM::Object*>(object)), &n,
                             frefs.out());
  std::vector<int> faces;
  for (int i = 0; i < n; ++i) {
    int target = 0;
    FREF_ask_top_target_of_fref(frefs[i], &target);
    faces.push_back(target ? static_cast<int>(BRDGCRV_get_rm_tag_from_om_tag(OM_ask_object_tag(frefs[i]))) : 0);
  }
  if (faces.empty()) return 0;
  rec->face_tags = static_cast<int*>(SM_alloc(sizeof(int) * faces.size()));
  std::copy(faces.begin(), faces.end(), rec->face_tags);
  rec->face_count = static_cast<int>(faces.size());
  return rec->face_count;
}

bool is_shape_class(const Vorn::OM::Object* p) { return is_class(p, Vorn::BRIDGECRV_shape_parmsClassId); }

tag_t link_curve(tag_t curve, FEATURE_RECORD* feature) {
  if (curve && es_dcurve_ask_num_links(curve) == 0) es_dcurve_create_link_rec(curve, OM_ask_object_tag(feature));
  return curve;
}

void unlink_curve(tag_t curve) {
  if (curve && es_dcurve_ask_num_links(curve) > 0) es_dcurve_delete_link_rec(curve);
}

bool dead_edge_input(const BRDGCRV_s* rec) {
  for (tag_t t : {rec->end_object[0], rec->end_object[1], rec->shape_curve_tag})
    if (t && is_dead_edge(prototype_entity(t))) return true;
  return false;
}

FEATURE_RECORD* feature_of_entity(tag_t entity) {
  if (!entity) return nullptr;
  if (FEATURE_RECORD* f = MODL_ask_feature_of_rm_entity(entity)) return f;
  return frec_by_eid(entity);
}

int class_of_method_type(BRDGCRV_type_t type) {
  switch (type) {
    case BRDGCRV_TANG_PEAK:
    case BRDGCRV_POS_PEAK:
    case BRDGCRV_FLOW_PEAK:
      return Vorn::BRIDGECRV_tang_peak_parmsClassId;
    case BRDGCRV_CURV_ENDS:
      return Vorn::BRIDGECRV_curv_ends_parmsClassId;
    case BRDGCRV_CURV_PEAK:
      return Vorn::BRIDGECRV_curv_peak_parmsClassId;
    case BRDGCRV_INHERIT:
      return Vorn::BRIDGECRV_inherit_parmsClassId;
    case BRDGCRV_CONIC:
      return Vorn::BRIDGECRV_conic_parmsClassId;
    default:
      return Vorn::BRIDGECRV_tang_ends_parmsClassId;
  }
}

int check_expression_values(BRIDGECRV_feature_parms* p) {
  if (is_shape_class(p))
    for (AttributeId id : {BRIDGECRV_shape_parms::shape_control1_expAttId, BRIDGECRV_shape_parms::shape_control2_expAttId})
      if (EXP_expression_t* e = exp_at(p, id))
        if (!(EXP_ask_value_of_exp(e) >= 0.0)) return BRDGCRV_ERR_expression;
  for (AttributeId id : {BRIDGECRV_feature_parms::matchparm1_expAttId, BRIDGECRV_feature_parms::matchparm2_expAttId,
                         BRIDGECRV_feature_parms::matchparm11_expAttId, BRIDGECRV_feature_parms::matchparm21_expAttId})
    if (EXP_expression_t* e = exp_at(p, id)) {
      const double v = EXP_ask_value_of_exp(e);
      if (!(v >= 0.0 && v <= 100.0)) return BRDGCRV_ERR_expression;
    }
  return 0;
}

void replace_parms_class(FEATURE_RECORD* feature, int class_id) {
  Vorn::FEATURE_PARMS* old = FREC_ask_parms(feature);
  auto* fresh = static_cast<Vorn::FEATURE_PARMS*>(CM_create_object(class_id));
  if (!fresh) ERROR_internal("brdgcrv_method", __LINE__, "Can't create the parameters of class %d", class_id);
  fresh->convert_parms(old, feature, feature);
  // The old object's profiles were copied: their links go with them.
  auto* before = static_cast<BRIDGECRV_feature_parms*>(static_cast<Vorn::OM::Object*>(old));
  if (before->version_mask < 50) {
    remove_profile(before, BRIDGECRV_feature_parms::curve1AttId, feature);
    remove_profile(before, BRIDGECRV_feature_parms::curve2AttId, feature);
    if (is_class(before, Vorn::BRIDGECRV_inherit_parmsClassId))
      remove_profile(before, BRIDGECRV_inherit_parms::shape_curveAttId, feature);
  }
  OM_delete_object(old);
}

// The feature the symmetry object comes from: a datum plane's own feature;
// for a direction or axis its terminal record in the work part, or, when it
// is no smart object (a datum axis), its own feature. Null when it has none.
FEATURE_RECORD* symmetry_feature(tag_t object, int kind, FEATURE_RECORD* asking) {
  FEATURE_RECORD* f = kind == 1 ? SO_ask_terminal_frec(object, CONTEXT_ask_work_part()) : nullptr;
  if (!f) f = feature_of_entity(BRDGCRV_get_rm_tag_from_om_tag(object));
  return f == asking ? nullptr : f;
}

}  // namespace brdgcrv
