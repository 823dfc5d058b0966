// The bridge curve feature: the parameters read into a construction record
// and stored back, creation under an undo mark, the update that rebuilds
// the curve, and the registered feature methods.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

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

using Vorn::BRIDGECRV_conic_parms;
using Vorn::BRIDGECRV_feature_parms;
using Vorn::BRIDGECRV_inherit_parms;
using Vorn::BRIDGECRV_shape_parms;
using Vorn::FEATURE_RECORD;
using Vorn::OM::AttributeId;

namespace brdgcrv {
namespace {

constexpr const char* kMark = "BRDGCRV_create_frec";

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

// Restores the curve-fit version at scope exit.
struct FitVersionBack {
  int saved = BSRF_crvfit_qur_vers();
  ~FitVersionBack() { BSRF_crvfit_version(saved); }
};

int BrdgcrvApply(FEATURE_RECORD* feature, int mode, int, int, Vorn::OM::Set*) {
  BRIDGECRV_feature_parms* p = parms_of(feature);
  if (!p) return BRDGCRV_ERR_read;
  if (!SUP_is_feature_suppressed(feature) && (p->m_section1 || p->m_section2)) return BRDGCRV_ERR_sections;
  struct Record {
    BRDGCRV_s rec;
    Record() { BRDGCRV_init_brdg_data(&rec); }
    ~Record() { BRDGCRV_clean_brdg(&rec); }
  } holder;
  BRDGCRV_s* rec = &holder.rec;
  rec->frec = feature;
  const FitVersionBack fit;
  if (int code = check_expression_values(p)) ERROR_raise("brdgcrv_method", __LINE__, code, "%s", ERROR_decode(code));
  if (p->version_mask >= 76) BSRF_crvfit_version(p->version_mask);
  if (BRDGCRV_read_parms(p, false, rec) != 0) return BRDGCRV_ERR_read;
  if (mode == 2 && dead_edge_input(rec)) return BRDGCRV_ERR_lost_edge;
  if (const tag_t curve = p->bridge_curve) {
    rec->curve_entity = curve;
    if (BRDGCRV_create_crv(rec, 0) != 0) return BRDGCRV_ERR_read;
    link_curve(curve, feature);
    int error = 0;
    BCURVE_DATA* data = em0960(rec->result_curve, 1, &error);
    const int written = data ? j0990c(curve, data) : 1;
    ev0952(data);
    if (written != 0) return BRDGCRV_ERR_read;
  } else {
    if (BRDGCRV_create_crv(rec, 1) != 0) return BRDGCRV_ERR_read;
    OM_set_tag(p, BRIDGECRV_feature_parms::bridge_curveAttId, rec->curve_entity);
    link_curve(rec->curve_entity, feature);
  }
  // An edit of a rebuilt bridge reports how the rebuild went.
  if (mode == 2 && rec->output_type == 2) bc_rebuild_check_status(1, "Bridge Curve: Edit", 0, feature);
  return 0;
}

// An update of the feature core rebuilds through create-body (mode 2): the
// bridge has no body, its update is the apply method's.
int BrdgcrvCreateBody(FEATURE_RECORD* feature, int mode, int* body) {
  if (body) *body = 0;
  return mode == 2 ? BrdgcrvApply(feature, 2, 0, 0, nullptr) : 0;
}

int BrdgcrvAskName(FEATURE_RECORD*, char** name) {
  if (name) *name = SM_string_copy("BRIDGE_CURVE");
  return 0;
}

// The base list: two match points below version 50, seven from 50.
int AskExps(FEATURE_RECORD* feature, Vorn::EXP_expression*** exps, char*** names, int* count) {
  *count = 0;
  BRIDGECRV_feature_parms* p = parms_of(feature);
  if (!p) return 0;
  struct Entry {
    AttributeId id;
    const char* name;
  };
  const Entry old[] = {{BRIDGECRV_feature_parms::matchparm1_expAttId, "Match Point 1"},
                       {BRIDGECRV_feature_parms::matchparm2_expAttId, "Match Point 2"}};
  const Entry current[] = {{BRIDGECRV_feature_parms::matchparm1_expAttId, "Match Point 1u"},
                           {BRIDGECRV_feature_parms::matchparm11_expAttId, "Match Point 1v"},
                           {BRIDGECRV_feature_parms::matchparm2_expAttId, "Match Point 2u"},
                           {BRIDGECRV_feature_parms::matchparm21_expAttId, "Match Point 2v"},
                           {BRIDGECRV_feature_parms::min_radiusAttId, "Minimum Radius"},
                           {BRIDGECRV_feature_parms::angle1AttId, "Start Sectional Angle"},
                           {BRIDGECRV_feature_parms::angle2AttId, "End Sectional Angle"}};
  const bool before50 = p->version_mask < 50;
  const Entry* list = before50 ? old : current;
  const int n = before50 ? 2 : 7;
  *exps = static_cast<Vorn::EXP_expression**>(SM_alloc(n * sizeof(Vorn::EXP_expression*)));
  *names = static_cast<char**>(SM_alloc(n * sizeof(char*)));
  for (int i = 0; i < n; ++i) {
    (*exps)[i] = exp_at(p, list[i].id);
    (*names)[i] = static_cast<char*>(SM_alloc(BRDGCRV_TEXT_SIZE));
    std::snprintf((*names)[i], BRDGCRV_TEXT_SIZE, "%s", list[i].name);
  }
  *count = n;
  return 0;
}

// The base list as it stands, then the shape controls or rho.
int AskExpsWithShape(FEATURE_RECORD* feature, Vorn::EXP_expression*** exps, char*** names, int* count) {
  *count = 0;
  BRIDGECRV_feature_parms* p = parms_of(feature);
  if (!p) return 0;
  Vorn::EXP_expression** base = nullptr;
  char** base_names = nullptr;
  int n = 0;
  if (int code = FMI_invoke_ask_exps_as_class(feature, Vorn::BRIDGECRV_feature_parmsClassId, &base, &base_names, &n))
    return code;
  const bool conic = is_class(p, Vorn::BRIDGECRV_conic_parmsClassId);
  const int extra = conic ? 1 : 2;
  *exps = static_cast<Vorn::EXP_expression**>(SM_alloc((n + extra) * sizeof(Vorn::EXP_expression*)));
  *names = static_cast<char**>(SM_alloc((n + extra) * sizeof(char*)));
  for (int i = 0; i < n; ++i) {
    (*exps)[i] = base[i];
    (*names)[i] = base_names[i];
  }
  SM_free(base);
  SM_free(base_names);
  auto add = [&](int i, EXP_expression_t* exp, const char* name) {
    (*exps)[n + i] = exp;
    (*names)[n + i] = static_cast<char*>(SM_alloc(BRDGCRV_TEXT_SIZE));
    std::snprintf((*names)[n + i], BRDGCRV_TEXT_SIZE, "%s", name);
  };
  if (conic) {
    add(0, exp_at(p, BRIDGECRV_conic_parms::conic_rho_expAttId), "Conic Rho");
  } else {
    add(0, exp_at(p, BRIDGECRV_shape_parms::shape_control1_expAttId), "Shape Control 1");
    add(1, exp_at(p, BRIDGECRV_shape_parms::shape_control2_expAttId), "Shape Control 2");
  }
  *count = n + extra;
  return 0;
}

int BrdgcrvDelete(FEATURE_RECORD* feature) {
  BRIDGECRV_feature_parms* p = parms_of(feature);
  if (!p) return 0;
  if (const tag_t curve = p->bridge_curve) {
    unlink_curve(curve);
    UPDATE_log_entity_to_delete(curve);
    OM_set_tag(p, BRIDGECRV_feature_parms::bridge_curveAttId, 0);
  }
  if (p->version_mask < 50) {
    remove_profile(p, BRIDGECRV_feature_parms::curve1AttId, feature);
    remove_profile(p, BRIDGECRV_feature_parms::curve2AttId, feature);
  }
  OM_set_pointer(p, BRIDGECRV_feature_parms::matchparm1_expAttId, nullptr);
  OM_set_pointer(p, BRIDGECRV_feature_parms::matchparm2_expAttId, nullptr);
  OM_set_tag(p, BRIDGECRV_feature_parms::reference_point1AttId, 0);
  OM_set_tag(p, BRIDGECRV_feature_parms::reference_point2AttId, 0);
  if (is_class(p, Vorn::BRIDGECRV_inherit_parmsClassId)) {
    if (p->version_mask < 50)
      remove_profile(p, BRIDGECRV_inherit_parms::shape_curveAttId, feature);
    else
      OM_set_tag(p, BRIDGECRV_inherit_parms::shape_curve_tagAttId, 0);
  }
  if (is_class(p, Vorn::BRIDGECRV_shape_parmsClassId)) {
    OM_set_pointer(p, BRIDGECRV_shape_parms::shape_control1_expAttId, nullptr);
    OM_set_pointer(p, BRIDGECRV_shape_parms::shape_control2_expAttId, nullptr);
  }
  if (is_class(p, Vorn::BRIDGECRV_conic_parmsClassId)) OM_set_pointer(p, BRIDGECRV_conic_parms::conic_rho_expAttId, nullptr);
  return 0;
}

int PostLoad(FEATURE_RECORD* feature, int) {
  if (BRIDGECRV_feature_parms* p = parms_of(feature)) link_curve(p->bridge_curve, feature);
  return 0;
}

int Check(FEATURE_RECORD*, Vorn::OM::OM_check_control_s*) { return 0; }

int AskChildren(FEATURE_RECORD* feature, Vorn::OM::Set** children) {
  BRIDGECRV_feature_parms* p = parms_of(feature);
  if (!p || !p->bridge_curve) return 0;
  if (!*children) *children = OM_create_tag_set();
  OM_insert_into_tag_set(*children, p->bridge_curve);
  return 0;
}

void add_parent(Vorn::OM::Set* set, tag_t object) {
  if (!object) return;
  OM_insert_into_tag_set(set, object);
  if (FEATURE_RECORD* f = feature_of_entity(BRDGCRV_get_rm_tag_from_om_tag(object)))
    OM_insert_into_tag_set(set, OM_ask_object_tag(f));
}

int BrdgcrvAskParents(FEATURE_RECORD* feature, int mode, Vorn::OM::Set* set) {
  BRIDGECRV_feature_parms* p = parms_of(feature);
  if (!p) return 0;
  // The curve base's parents first: the objects the parameters refer to,
  // the expressions among them.
  if (int code = FMI_invoke_ask_parents_as_class(feature, Vorn::FEATURE_CURVE_PARMSClassId, mode, set)) return code;
  for (int i = 0; i < 2; ++i) add_parent(set, p->input_obj[i]);
  if (p->version_mask < 50) old_profile_parents(p, set);
  add_parent(set, p->reference_point1);
  add_parent(set, p->reference_point2);
  for (int i = 0; i < 2; ++i) add_parent(set, p->perp_face_tag[i]);
  if (is_class(p, Vorn::BRIDGECRV_inherit_parmsClassId))
    add_parent(set, static_cast<BRIDGECRV_inherit_parms*>(static_cast<Vorn::OM::Object*>(p))->shape_curve_tag);
  return 0;
}

int DeleteLinks(FEATURE_RECORD* feature, bool deleting, Vorn::OM::Set* deleted) {
  BRIDGECRV_feature_parms* p = parms_of(feature);
  if (!p || !deleted || OM_is_member_of_set(deleted, OM_ask_object_tag(feature))) return 0;
  bool depends = false;
  for (tag_t t : {p->input_obj[0], p->input_obj[1], p->face_collector, p->perp_face_tag[0], p->perp_face_tag[1]})
    depends = depends || (t && OM_is_member_of_set(deleted, t));
  if (is_class(p, Vorn::BRIDGECRV_inherit_parmsClassId)) {
    const tag_t shape = static_cast<BRIDGECRV_inherit_parms*>(static_cast<Vorn::OM::Object*>(p))->shape_curve_tag;
    depends = depends || (shape && OM_is_member_of_set(deleted, shape));
  }
  if (p->version_mask < 50) depends = depends || old_profiles_deleted(p, deleted);
  if (!depends) return 0;
  if (deleting) {
    unlink_curve(p->bridge_curve);
    // A record below version 75 lets go of its curve here; the curve goes
    // too, so that no curve is left that nothing owns.
    if (p->version_mask < 75 && p->bridge_curve) {
      UPDATE_log_entity_to_delete(p->bridge_curve);
      OM_set_tag(p, BRIDGECRV_feature_parms::bridge_curveAttId, 0);
    }
    OM_set_tag(p, BRIDGECRV_feature_parms::reference_point1AttId, 0);
    OM_set_tag(p, BRIDGECRV_feature_parms::reference_point2AttId, 0);
  }
  OM_insert_into_set(deleted, feature);
  return 0;
}

// The features a parent of a smart object stands on: a face's reference's
// feature, an edge's reference's one or two.
void parent_features(tag_t parent, std::vector<FEATURE_RECORD*>& out) {
  OM_object_t* o = TAG_ask_pointer_of_tag(parent);
  Vorn::FACE_REFERENCE* fref = nullptr;
  Vorn::EDGE_REFERENCE* eref = nullptr;
  if (o && OM_is_subclass(OM_ask_object_class(o), Vorn::FACE_REFERENCEClassId)) {
    fref = static_cast<Vorn::FACE_REFERENCE*>(static_cast<Vorn::OM::Object*>(o));
  } else if (o && OM_is_subclass(OM_ask_object_class(o), Vorn::EDGE_REFERENCEClassId)) {
    eref = static_cast<Vorn::EDGE_REFERENCE*>(static_cast<Vorn::OM::Object*>(o));
  } else {
    fref = MOD_UI_ask_fref_of_disp_entity(parent);
    if (!fref) eref = MOD_UI_ask_eref_of_disp_entity(parent);
  }
  if (fref) out.push_back(FREF_ask_frec_of_fref(fref));
  if (eref) {
    FEATURE_RECORD *first = nullptr, *second = nullptr;
    EREF_ask_frecs_of_eref(eref, &first, &second);
    out.push_back(first);
    out.push_back(second);
  }
}

// A reference point built on a face or edge of a feature that comes after
// the bridge would make the history run backwards: such a smart point
// becomes a plain point.
int FixCorruption(FEATURE_RECORD* feature) {
  BRIDGECRV_feature_parms* p = parms_of(feature);
  if (!p) return 0;
  for (tag_t point : {p->reference_point1, p->reference_point2}) {
    if (!point || !SO_is_so(point)) continue;
    const Vorn::TagSetHolder parents;
    if (SO_ask_parents(point, 20, parents.get()) != 0) continue;
    int n = 0;
    Vorn::PoolArray<tag_t> tags;
    OM_flatten_tag_set(parents.get(), &n, tags.out());
    std::vector<FEATURE_RECORD*> features;
    for (int i = 0; i < n; ++i) parent_features(tags[i], features);
    bool later = false;
    for (FEATURE_RECORD* f : features) later = later || (f && f != feature && FREC_sort_frecs(feature, f) == -1);
    if (later) SO_delete_parms(point);
  }
  return 0;
}

// The parents a dialog shows: the curve base's, except that a smart
// reference point or end slope object is shown through its own parents
// (when it may be shown at all) under its label.
int UiParents(FEATURE_RECORD* feature, CMCP_parent_select_c** parents, int* count) {
  BRIDGECRV_feature_parms* p = parms_of(feature);
  if (int code = FMI_invoke_ui_parents_as_class(feature, Vorn::FEATURE_CURVE_PARMSClassId, parents, count)) {
    CMCP_free_cmcp_parent_select_array(*parents, *count);
    *parents = nullptr;
    *count = 0;
    return code;
  }
  if (!p) return 0;
  struct Slot {
    tag_t object;
    const char* label;
  } const slots[] = {{p->reference_point1, "First reference object"},
                     {p->reference_point2, "Second reference object"},
                     {p->point_dir_tag[0], "First end slope object"},
                     {p->point_dir_tag[1], "Second end slope object"}};
  // The base lists each of them as itself: those entries go.
  std::vector<tag_t> smart;
  for (const Slot& s : slots)
    if (s.object && SO_is_so(s.object)) smart.push_back(s.object);
  int kept = 0;
  for (int i = 0; i < *count; ++i) {
    CMCP_parent_select_c& e = (*parents)[i];
    if (std::find(smart.begin(), smart.end(), e.tag) != smart.end()) {
      CMCP_free_cmcp_parent_select(&e);
      continue;
    }
    if (kept != i) std::memcpy(static_cast<void*>(&(*parents)[kept]), static_cast<const void*>(&e), sizeof e);
    ++kept;
  }
  *count = kept;
  for (const Slot& s : slots)
    if (s.object && SO_is_so(s.object) && CMCP_IsValidSoToExposeInUi(s.object))
      CMCP_ask_so_ui_parents(s.object, OM_ask_object_tag(feature), true, s.label, SO_IsSoInternal(s.object), -1, -1,
                             parents, count);
  return 0;
}

// Whether the new object runs the other way: the point picked on the old
// object lies nearer the start of one of them and the end of the other.
bool picked_reversed(tag_t old_object, tag_t new_object) {
  double pick[3];
  int side = 0, flag = 0;
  if (!CMCP_ask_object_pick_point(old_object, new_object, pick, &side, &flag)) return false;
  const Vorn::CurveRecord a(evcrvu(prototype_entity(old_object))), b(evcrvu(prototype_entity(new_object)));
  if (!a || !b) return false;
  auto nearer_start = [&](const OZ_CURVE_struct_s* c) {
    double lim[2], s0[3], s1[3];
    evcrvp(c, lim);
    evcrve(c, 0, lim[0], s0);
    evcrve(c, 0, lim[1], s1);
    return Vorn::Math::distance(pick, s0) < Vorn::Math::distance(pick, s1);
  };
  return nearer_start(a.get()) != nearer_start(b.get());
}

int ReplaceParents(FEATURE_RECORD* feature, Vorn::OM_tag_map* map) {
  BRIDGECRV_feature_parms* p = parms_of(feature);
  if (!p) return 0;
  if (!p->input_obj[0] || !p->input_obj[1]) return BRDGCRV_ERR_parents;
  const tag_t old[2] = {p->input_obj[0], p->input_obj[1]};
  if (int code = FMI_invoke_replace_parents_as_class(feature, Vorn::FEATURE_CURVE_PARMSClassId, map)) return code;
  const AttributeId u_att[2] = {BRIDGECRV_feature_parms::matchparm1_expAttId, BRIDGECRV_feature_parms::matchparm2_expAttId};
  for (int end = 0; end < 2; ++end) {
    const tag_t fresh = map ? OM_lookup_in_tag_map(map, old[end]) : 0;
    if (!fresh || !picked_reversed(old[end], fresh)) continue;
    if (EXP_expression_t* u = exp_at(p, u_att[end]))
      if (int code = EXP_edit_exp(CONTEXT_ask_work_part(), u, EXP_format_value(100.0 - EXP_ask_value_of_exp(u))))
        return code;
    if (is_shape_class(p)) {
      auto* s = static_cast<BRIDGECRV_shape_parms*>(static_cast<Vorn::OM::Object*>(p));
      OM_set_int_elem(p, BRIDGECRV_shape_parms::reverseAttId, end, -s->reverse[end]);
    }
  }
  return 0;
}

}  // namespace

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
namespace {
FEATURE_RECORD* symmetry_feature(tag_t object, int kind, FEATURE_RECORD* asking) {
  FEATURE_RECORD* f = kind == 1 ? SO_ask_terminal_frec(object, CONTEXT_ask_work_part()) : nullptr;
  if (!f) f = feature_of_entity(BRDGCRV_get_rm_tag_from_om_tag(object));
  return f == asking ? nullptr : f;
}
}  // namespace

int store_parms(FEATURE_RECORD* feature, BRDGCRV_s* rec, int mode) {
  const bool before50 = rec->version < 50;
  if (before50) {
    const bool curvature = rec->method_type == BRDGCRV_CURV_ENDS || rec->method_type == BRDGCRV_CURV_PEAK;
    rec->end_continuity[0] = rec->end_continuity[1] = curvature ? 2 : 1;
  }
  // An edit may not make the bridge depend on a symmetry object made after
  // it; checked before anything is changed.
  if (mode == 2 && rec->symmetry_kind && rec->symmetry_object)
    if (FEATURE_RECORD* later = symmetry_feature(rec->symmetry_object, rec->symmetry_kind, feature))
      if (FREC_sort_frecs(feature, later) == -1) return BRDGCRV_ERR_order;
  if (mode == 2 && !is_class(FREC_ask_parms(feature), class_of_method_type(rec->method_type)))
    replace_parms_class(feature, class_of_method_type(rec->method_type));
  BRIDGECRV_feature_parms* p = parms_of(feature);
  if (!p) return BRDGCRV_ERR_read;
  int kinds[2] = {BRDGCRV_get_object_type(0, rec), BRDGCRV_get_object_type(1, rec)};
  if (before50) {
    // Both ends are curves of the profiles.
    for (int end = 0; end < 2; ++end)
      if (kinds[end] != kSymPlane && kinds[end] != kSymAxis) kinds[end] = kCurve;
    if (int code = store_old_profiles(feature, p, rec)) return code;
  } else {
    OM_set_logical(p, BRIDGECRV_feature_parms::associativityAttId, rec->associative != 0);
  }
  OM_set_byte(p, BRIDGECRV_feature_parms::version_maskAttId, static_cast<unsigned char>(rec->version & 0xff));
  if (!before50)
    for (int i = 0; i < 2; ++i)
      OM_set_int_elem(p, BRIDGECRV_feature_parms::end_constr_typeAttId, i, rec->end_continuity[i]);
  OM_set_real(p, BRIDGECRV_feature_parms::distance_tolAttId, rec->distance_tol);
  OM_set_real(p, BRIDGECRV_feature_parms::angle_tolAttId, rec->angle_tol);
  OM_set_real(p, BRIDGECRV_feature_parms::string_tolAttId, rec->string_tol);
  OM_set_tag(p, BRIDGECRV_feature_parms::reference_point1AttId, rec->reference_point[0]);
  OM_set_tag(p, BRIDGECRV_feature_parms::reference_point2AttId,
             rec->symmetry_kind ? rec->symmetry_object : rec->reference_point[1]);
  OM_set_tag(p, BRIDGECRV_feature_parms::bridge_curveAttId, rec->bridge_curve_tag);

  // Match positions.
  const AttributeId u_att[2] = {BRIDGECRV_feature_parms::matchparm1_expAttId, BRIDGECRV_feature_parms::matchparm2_expAttId};
  const AttributeId v_att[2] = {BRIDGECRV_feature_parms::matchparm11_expAttId,
                                BRIDGECRV_feature_parms::matchparm21_expAttId};
  for (int end = 0; end < 2; ++end) {
    const bool placed = kinds[end] == kCurve || kinds[end] == kFace;
    if (!placed) {
      replace_exp(p, u_att[end], nullptr);
      replace_exp(p, v_att[end], nullptr);
      continue;
    }
    // An edit below version 50 takes the old texts; there are no v positions.
    const char* u_text = before50 && mode == 2 ? rec->match_text_old[end] : rec->match_u_text[end];
    if (rec->exp_match_u[end] && !before50) {
      replace_exp(p, u_att[end], rec->exp_match_u[end]);
    } else if (int code = text_exp(p, u_att[end], u_text, mode)) {
      return code;
    }
    if (before50) continue;
    if (kinds[end] != kFace) {
      replace_exp(p, v_att[end], nullptr);
    } else if (rec->exp_match_v[end]) {
      replace_exp(p, v_att[end], rec->exp_match_v[end]);
    } else if (int code = text_exp(p, v_att[end], rec->match_v_text[end], mode)) {
      return code;
    }
  }

  // Shape.
  if (is_class(p, Vorn::BRIDGECRV_inherit_parmsClassId)) {
    // Below version 50 the template went with the profiles.
    if (!before50) OM_set_tag(p, BRIDGECRV_inherit_parms::shape_curve_tagAttId, rec->shape_curve_tag);
  } else if (is_class(p, Vorn::BRIDGECRV_conic_parmsClassId)) {
    if (rec->exp_rho)
      replace_exp(p, BRIDGECRV_conic_parms::conic_rho_expAttId, rec->exp_rho);
    else if (int code = text_exp(p, BRIDGECRV_conic_parms::conic_rho_expAttId, rec->shape_text[0], mode))
      return code;
  } else {
    for (int i = 0; i < 2; ++i) OM_set_int_elem(p, BRIDGECRV_shape_parms::reverseAttId, i, rec->reverse[i]);
    const bool peak = is_peak_kind(rec->method_type);
    Vorn::EXP_expression* const* group = peak ? rec->exp_shape_peak : rec->exp_shape_ends;
    const AttributeId s_att[2] = {BRIDGECRV_shape_parms::shape_control1_expAttId,
                                  BRIDGECRV_shape_parms::shape_control2_expAttId};
    for (int i = 0; i < 2; ++i) {
      if (group[0]) {
        replace_exp(p, s_att[i], group[i]);
      } else if (int code = text_exp(p, s_att[i], rec->shape_text[i], mode)) {
        return code;
      }
    }
  }

  // Options and the remaining inputs.
  if (before50 && is_class(p, Vorn::BRIDGECRV_curv_peak_parmsClassId))
    OM_set_int(p, Vorn::BRIDGECRV_curv_peak_parms::stiffness_methodAttId, rec->stiffness_method);
  for (int i = 0; i < 2; ++i) {
    if (before50) break;
    OM_set_tag_elem(p, BRIDGECRV_feature_parms::point_dir_tagAttId, i,
                    kinds[i] == kPoint && rec->end_continuity[i] != 0 ? rec->point_dir[i] : 0);
    OM_set_tag_elem(p, BRIDGECRV_feature_parms::input_objAttId, i, i == 1 && rec->symmetry_kind ? 0 : rec->end_object[i]);
    OM_set_int_elem(p, BRIDGECRV_feature_parms::end_dir_optionAttId, i, rec->end_dir_option[i]);
    OM_set_tag_elem(p, BRIDGECRV_feature_parms::perp_face_tagAttId, i, rec->perp_face[i]);
  }
  OM_set_tag(p, BRIDGECRV_feature_parms::face_collectorAttId, rec->face_collector);
  OM_set_int(p, BRIDGECRV_feature_parms::out_quintic_typeAttId, rec->output_type);
  if (rec->output_type == 2) {
    Vorn::FEATURE_CURVE_PARMS* base = p;
    bc_rebuild_set_parm(bc_rebuild_option_data_s{rec->rebuild_degree, rec->rebuild_segments}, &base);
  }
  if (before50) return 0;
  // From version 50 the ends are the input objects: profiles of an older
  // record go once the inputs are alive.
  if (inputs_alive(rec)) {
    remove_profile(p, BRIDGECRV_feature_parms::curve1AttId, feature);
    remove_profile(p, BRIDGECRV_feature_parms::curve2AttId, feature);
  }
  OM_set_int(p, BRIDGECRV_feature_parms::min_rad_typeAttId, rec->min_radius_type);
  if (rec->min_radius_type) {
    if (rec->exp_min_radius)
      replace_exp(p, BRIDGECRV_feature_parms::min_radiusAttId, rec->exp_min_radius);
    else if (int code = text_exp(p, BRIDGECRV_feature_parms::min_radiusAttId, rec->min_radius_text, mode))
      return code;
  }
  const AttributeId a_att[2] = {BRIDGECRV_feature_parms::angle1AttId, BRIDGECRV_feature_parms::angle2AttId};
  for (int i = 0; i < 2; ++i) {
    if (kinds[i] != kFace || rec->end_dir_option[i] != 0) continue;
    if (rec->exp_angle[i])
      replace_exp(p, a_att[i], rec->exp_angle[i]);
    else if (int code = text_exp(p, a_att[i], rec->angle_text[i], mode))
      return code;
  }
  return 0;
}

}  // namespace brdgcrv

using namespace brdgcrv;

extern "C" {

int BRDGCRV_read_parms(BRIDGECRV_feature_parms* p, bool flag, BRDGCRV_s* rec) {
  rec->version = p->version_mask;
  const bool before50 = rec->version < 50;
  int result = 0;
  rec->symmetry_kind = 0;
  rec->symmetry_object = 0;
  rec->reference_point[0] = rec->reference_point[1] = 0;
  if (before50) {
    // The kind comes from the class alone; the ends and the template from
    // the profiles.
    const int plain[2] = {1, 1};
    rec->method_type = kind_of_class(p, plain);
    const bool curvature = rec->method_type == BRDGCRV_CURV_ENDS || rec->method_type == BRDGCRV_CURV_PEAK;
    rec->end_continuity[0] = rec->end_continuity[1] = curvature ? 2 : 1;
    FEATURE_RECORD* owner = static_cast<FEATURE_RECORD*>(static_cast<Vorn::OM::Object*>(OM_ask_owner(p)));
    result = read_old_profiles(p, owner, flag, rec);
  } else {
    for (int i = 0; i < 2; ++i) {
      rec->end_continuity[i] = p->end_constr_type[i];
      rec->end_object[i] = p->input_obj[i];
    }
    rec->method_type = kind_of_class(p, rec->end_continuity);
  }
  if (p->reference_point1 && RM_ask_entity_type(p->reference_point1) == RM_type_point)
    rec->reference_point[0] = p->reference_point1;
  if (!rec->end_object[1] && symmetry_kind_of(p->reference_point2)) {
    rec->symmetry_object = p->reference_point2;
    rec->symmetry_kind = symmetry_kind_of(p->reference_point2);
  } else if (p->reference_point2 && RM_ask_entity_type(p->reference_point2) == RM_type_point) {
    rec->reference_point[1] = p->reference_point2;
  }
  if (!before50 && !inputs_alive(rec)) {
    reset_shape_texts(rec, rec->method_type);
    result = BRDGCRV_ERR_read;
  }
  rec->distance_tol = p->distance_tol;
  rec->angle_tol = p->angle_tol;
  rec->string_tol = p->string_tol;
  rec->associative = before50 || p->associativity ? 1 : 0;
  rec->face_count = 0;

  const AttributeId a_att[2] = {BRIDGECRV_feature_parms::angle1AttId, BRIDGECRV_feature_parms::angle2AttId};
  for (int end = 0; end < 2; ++end) {
    const int kind = BRDGCRV_get_object_type(end, rec);
    rec->end_dir_option[end] = before50 ? 0 : p->end_dir_option[end];
    if (before50) continue;  // curve ends, loaded with their profiles
    if (kind == kFace) {
      rec->end_surface[end] = load_surface(prototype_entity(rec->end_object[end]), rec->version);
      if (rec->end_dir_option[end] == 0) {
        rec->angle[end] = read_exp(exp_at(p, a_att[end]), rec->angle_text[end]);
        rec->exp_angle[end] = exp_at(p, a_att[end]);
      } else {
        std::snprintf(rec->angle_text[end], BRDGCRV_TEXT_SIZE, "0.0");
      }
    } else if (kind == kCurve) {
      const tag_t curve = prototype_entity(rec->end_object[end]);
      rec->end_curve[end] = evcrvu_p(curve);
      if (rec->version >= 64) rec->full_curve[end] = evcrvu(curve);
      if (rec->end_dir_option[end] == 1 && p->perp_face_tag[end]) {
        rec->perp_face[end] = p->perp_face_tag[end];
        rec->perp_surface[end] = load_surface(prototype_entity(rec->perp_face[end]), rec->version);
      }
    } else if (kind == kPoint && rec->end_continuity[end] != 0) {
      rec->point_dir[end] = p->point_dir_tag[end];
    }
  }

  // Match positions in percent.
  const AttributeId u_att[2] = {BRIDGECRV_feature_parms::matchparm1_expAttId, BRIDGECRV_feature_parms::matchparm2_expAttId};
  const AttributeId v_att[2] = {BRIDGECRV_feature_parms::matchparm11_expAttId,
                                BRIDGECRV_feature_parms::matchparm21_expAttId};
  for (int end = 0; end < 2; ++end) {
    rec->curve_param[end] = 0.0;
    rec->face_uv[end][0] = rec->face_uv[end][1] = 0.0;
    const double u = read_exp(exp_at(p, u_att[end]), rec->match_u_text[end]) / 100.0;
    const double v = read_exp(exp_at(p, v_att[end]), rec->match_v_text[end]) / 100.0;
    if (before50) {
      std::snprintf(rec->match_text_old[end], BRDGCRV_TEXT_SIZE, "%s", rec->match_u_text[end]);
    } else {
      rec->exp_match_u[end] = exp_at(p, u_att[end]);
      rec->exp_match_v[end] = exp_at(p, v_att[end]);
    }
    if (BRDGCRV_get_object_type(end, rec) == kCurve) {
      rec->curve_param[end] = u;
    } else {
      rec->face_uv[end][0] = u;
      rec->face_uv[end][1] = v;
    }
  }

  // Shape.
  const BRDGCRV_type_t type = rec->method_type;
  if (type == BRDGCRV_INHERIT) {
    reset_shape_texts(rec, BRDGCRV_TANG_ENDS);
    rec->reverse[0] = rec->reverse[1] = 1;
    if (!before50)
      rec->shape_curve_tag = static_cast<BRIDGECRV_inherit_parms*>(static_cast<Vorn::OM::Object*>(p))->shape_curve_tag;
    if (!before50 && rec->shape_curve_tag) {
      rec->shape_curve = evcrvu_p(prototype_entity(rec->shape_curve_tag));
      if (rec->version >= 64) rec->full_shape_curve = evcrvu(prototype_entity(rec->shape_curve_tag));
    }
  } else if (type == BRDGCRV_CONIC) {
    EXP_expression_t* rho = exp_at(p, BRIDGECRV_conic_parms::conic_rho_expAttId);
    rec->shape_value[0] = read_exp(rho, rec->shape_text[0]);
    if (!before50) rec->exp_rho = rho;
    std::snprintf(rec->shape_text[1], BRDGCRV_TEXT_SIZE, "1.0");
    rec->reverse[0] = rec->reverse[1] = 1;
  } else {
    auto* s = static_cast<BRIDGECRV_shape_parms*>(static_cast<Vorn::OM::Object*>(p));
    const double scale = is_peak_kind(type) ? 0.01 : 1.0;
    EXP_expression_t* e[2] = {exp_at(p, BRIDGECRV_shape_parms::shape_control1_expAttId),
                              exp_at(p, BRIDGECRV_shape_parms::shape_control2_expAttId)};
    for (int i = 0; i < 2; ++i) {
      rec->shape_value[i] = read_exp(e[i], rec->shape_text[i]) * scale;
      if (!before50) (is_peak_kind(type) ? rec->exp_shape_peak : rec->exp_shape_ends)[i] = e[i];
      rec->reverse[i] = s->reverse[i] < 0 ? -1 : 1;
    }
  }
  rec->bridge_curve_tag = p->bridge_curve;
  if (rec->symmetry_object) {
    int sym = 0, fail = 0;
    evcrvf(rec->end_curve[1]);
    rec->end_curve[1] = BRDGCRV_cnvt_sym_obj(rec->symmetry_object, &sym, &fail);
    rec->curve_param[1] = 0.0;
  }
  apply_reference_point(rec, p, 0);
  apply_reference_point(rec, p, 1);
  rec->stiffness_method =
      before50 && is_class(p, Vorn::BRIDGECRV_curv_peak_parmsClassId)
          ? static_cast<Vorn::BRIDGECRV_curv_peak_parms*>(static_cast<Vorn::OM::Object*>(p))->stiffness_method
          : 0;
  rec->shape_method = is_peak_kind(type) ? 1 : type == BRDGCRV_CONIC ? 2 : 0;
  rec->result_curve = nullptr;
  rec->curve_entity = 0;
  rec->min_radius_type = before50 ? 0 : p->min_rad_type;
  if (rec->min_radius_type) {
    rec->min_radius = read_exp(exp_at(p, BRIDGECRV_feature_parms::min_radiusAttId), rec->min_radius_text);
    rec->exp_min_radius = exp_at(p, BRIDGECRV_feature_parms::min_radiusAttId);
  }
  rec->face_collector = p->face_collector;
  if (rec->face_collector) {
    const int faces = read_constraint_faces(rec);
    if (faces == 0 && result == 0) result = BRDGCRV_ERR_no_faces;
  }
  rec->output_type = p->out_quintic_type;
  if (rec->output_type == 2) {
    bc_rebuild_option_data_s options{rec->rebuild_degree, rec->rebuild_segments};
    if (bc_rebuild_ask_parm(&options, p) == 0) {
      rec->rebuild_degree = options.degree;
      rec->rebuild_segments = options.segments;
    }
  }
  return result;
}

void BRDGCRV_read_parms_expressions(FEATURE_RECORD* feature, BRDGCRV_type_t kind, BRDGCRV_s* rec) {
  if (!feature) return;
  BRDGCRV_init_brdg_data(rec);
  BRIDGECRV_feature_parms* p = parms_of(feature);
  if (!p) return;
  rec->exp_match_u[0] = exp_at(p, BRIDGECRV_feature_parms::matchparm1_expAttId);
  rec->exp_match_u[1] = exp_at(p, BRIDGECRV_feature_parms::matchparm2_expAttId);
  rec->exp_match_v[0] = exp_at(p, BRIDGECRV_feature_parms::matchparm11_expAttId);
  rec->exp_match_v[1] = exp_at(p, BRIDGECRV_feature_parms::matchparm21_expAttId);
  rec->exp_min_radius = exp_at(p, BRIDGECRV_feature_parms::min_radiusAttId);
  rec->exp_angle[0] = exp_at(p, BRIDGECRV_feature_parms::angle1AttId);
  rec->exp_angle[1] = exp_at(p, BRIDGECRV_feature_parms::angle2AttId);
  if (is_shape_class(p) && (is_ends_kind(kind) || is_peak_kind(kind))) {
    Vorn::EXP_expression** group = is_ends_kind(kind) ? rec->exp_shape_ends : rec->exp_shape_peak;
    group[0] = exp_at(p, BRIDGECRV_shape_parms::shape_control1_expAttId);
    group[1] = exp_at(p, BRIDGECRV_shape_parms::shape_control2_expAttId);
  }
  if (kind == BRDGCRV_CONIC && is_class(p, Vorn::BRIDGECRV_conic_parmsClassId))
    rec->exp_rho = exp_at(p, BRIDGECRV_conic_parms::conic_rho_expAttId);
}

int BRDGCRV_create_frec(BRDGCRV_s* rec) {
  const int memory = SM_set_mark();
  int status = 0;
  int mark = UNDO_WB_set_mark(1, kMark, &status);
  if (status != 0) {
    SM_free_to_mark(memory);
    ERROR_note("brdgcrv_method", __LINE__, "Failed to set mark = code %d", status);
    return status;
  }
  FEATURE_RECORD* made = nullptr;
  int result = 0;
  const int raised = Vorn::Error::report_and_continue("brdgcrv_method", __LINE__, [&] {
    if ((result = CM_create_frec(class_of_method_type(rec->method_type), &made)) != 0) return;
    FREC_set_type(made, "BRIDGE_CURVE");
    result = store_parms(made, rec, 1);
    BRIDGECRV_feature_parms* p = parms_of(made);
    if (p) OM_set_byte(p, BRIDGECRV_feature_parms::version_maskAttId,
                       static_cast<unsigned char>(rec->version >= 50 ? rec->version & 0xff : 2));
    if (result == 0) result = CM_apply_frec(made, true);
  });
  if (raised) result = raised;
  if (result != 0) {
    CMERR_undo_and_delete_mark(&mark, kMark);
    made = nullptr;
  } else {
    UNDO_WB_delete_mark(mark, kMark);
    UPDATE_do_update();
  }
  SM_free_to_mark(memory);
  rec->frec = made;
  return result;
}

int BRDGCRV_update_frec(BRDGCRV_s* rec) {
  if (!rec->frec) return BRDGCRV_ERR_read;
  return store_parms(rec->frec, rec, 2);
}

int BRDGCRV_fix_corruption(FEATURE_RECORD* feature) { return brdgcrv::FixCorruption(feature); }

int BRDGCRV_remove_parms(FEATURE_RECORD* feature) {
  BRIDGECRV_feature_parms* p = parms_of(feature);
  if (!p) return 0;
  if (p->bridge_curve) {
    unlink_curve(p->bridge_curve);
    OM_set_tag(p, BRIDGECRV_feature_parms::bridge_curveAttId, 0);
  }
  if (p->reference_point1) OM_set_tag(p, BRIDGECRV_feature_parms::reference_point1AttId, 0);
  if (p->reference_point2) OM_set_tag(p, BRIDGECRV_feature_parms::reference_point2AttId, 0);
  return 0;
}

int BRDGCRV_init_method(void) {
  const int base = Vorn::BRIDGECRV_feature_parmsClassId;
  FMI_set_ask_parents(base, BrdgcrvAskParents);
  FMI_set_ask_exps(base, AskExps);
  FMI_set_ask_exps(Vorn::BRIDGECRV_shape_parmsClassId, AskExpsWithShape);
  FMI_set_ask_exps(Vorn::BRIDGECRV_conic_parmsClassId, AskExpsWithShape);
  FMI_set_ask_name(base, BrdgcrvAskName);
  FMI_set_delete(base, BrdgcrvDelete);
  FMI_set_process_delete_links(base, DeleteLinks);
  FMI_set_post_load(base, PostLoad);
  FMI_set_check(base, Check);
  FMI_set_ask_rm_children(base, AskChildren);
  FMI_set_replace_parents(base, ReplaceParents);
  FMI_set_fix_corruption(base, FixCorruption);
  FMI_set_ui_parents(base, UiParents);
  FMI_set_apply_feature(base, BrdgcrvApply);
  FMI_set_create_body(base, BrdgcrvCreateBody);
  FMA_set_apply_when_suppressed(base, false);
  FMA_set_can_remove_unused_refs(base, false);
  FMA_set_update_on_wb_delete(base, true);
  return 0;
}

}  // extern "C"
