// The bridge curve feature: creation under an undo mark, the update that
// rebuilds the curve, and the registered feature methods.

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
namespace {

// Ties the bridge curve to the feature system: creation, rebuild, deletion, and the questions
// about parents, children, expressions and names. BRDGCRV_init_method registers the methods by
// parameter class, and the feature core then calls them. BRDGCRV_create_frec stores the parameters
// in a new feature and applies it under an undo mark, so a failure leaves nothing behind.
// BrdgcrvApply reads the stored parameters back into a fresh record and builds or refreshes the
// curve. The stored version decides the layout: below 50 the ends are old profiles, from 50 on
// they are input objects.
constexpr const char* kMark = "BRDGCRV_create_frec";

// Restores the curve-fit version at scope exit.
struct FitVersionBack {
  // The version is read when the object is made, so it must be made before BrdgcrvApply sets
  // another one. The fit version is shared state, and a value left behind would change later fits
  // elsewhere.
  int saved = BSRF_crvfit_qur_vers();
  ~FitVersionBack() { BSRF_crvfit_version(saved); }
};

// Builds the curve from the stored parameters. Mode 2 is an update and adds the check for lost
// edges and the rebuild report. The return is 0 or a BRDGCRV_ERR code.
int BrdgcrvApply(FEATURE_RECORD* feature, int mode, int, int, Vorn::OM::Set*) {
  BRIDGECRV_feature_parms* p = parms_of(feature);
  if (!p) return BRDGCRV_ERR_read;
  if (!SUP_is_feature_suppressed(feature) && (p->m_section1 || p->m_section2)) return BRDGCRV_ERR_sections;
  // Ties init and clean to the scope, so each early return below still releases what the record
  // has loaded.
  struct Record {
    BRDGCRV_s rec;
    Record() { BRDGCRV_init_brdg_data(&rec); }
    ~Record() { BRDGCRV_clean_brdg(&rec); }
  } holder;
  BRDGCRV_s* rec = &holder.rec;
  rec->frec = feature;
  const FitVersionBack fit;
  if (int code = check_expression_values(p)) ERROR_raise("brdgcrv_method", __LINE__, code, "%s", ERROR_decode(code));
  // From version 76 the curve is fitted with the feature's own version, so an old feature rebuilds
  // as it was made. This must come before the curve is built.
  if (p->version_mask >= 76) BSRF_crvfit_version(p->version_mask);
  if (BRDGCRV_read_parms(p, false, rec) != 0) return BRDGCRV_ERR_read;
  if (mode == 2 && dead_edge_input(rec)) return BRDGCRV_ERR_lost_edge;
  // An existing curve keeps its entity and gets new geometry written into it, so objects that
  // refer to its tag stay valid. Only the first build creates an entity and stores its tag.
  if (const tag_t curve = p->bridge_curve) {
    rec->curve_entity = curve;
    if (BRDGCRV_create_crv(rec, 0) != 0) return BRDGCRV_ERR_read;
    link_curve(curve, feature);
    int error = 0;
    BCURVE_DATA* data = em0960(rec->result_curve, 1, &error);
    // No data counts as a failed write. The data is released before the result is tested, so both
    // outcomes free it.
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
  // The body is reported as 0 in every mode, and modes other than 2 do nothing, because creation
  // goes through the apply method.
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
  // The order here is the order of the returned list. The old match points carry one value per
  // end, the current ones a u and a v.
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
    // The size limit cuts a long label short instead of running past the buffer.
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
  // Asking as the base class runs AskExps. Asking through the feature's own class would come back
  // to this method without end.
  if (int code = FMI_invoke_ask_exps_as_class(feature, Vorn::BRIDGECRV_feature_parmsClassId, &base, &base_names, &n))
    return code;
  const bool conic = is_class(p, Vorn::BRIDGECRV_conic_parmsClassId);
  // The method is registered for the shape and conic classes, so what is not conic has two shape
  // controls. From version 50 the list has 7 + 1 = 8 or 7 + 2 = 9 entries.
  const int extra = conic ? 1 : 2;
  *exps = static_cast<Vorn::EXP_expression**>(SM_alloc((n + extra) * sizeof(Vorn::EXP_expression*)));
  *names = static_cast<char**>(SM_alloc((n + extra) * sizeof(char*)));
  for (int i = 0; i < n; ++i) {
    (*exps)[i] = base[i];
    (*names)[i] = base_names[i];
  }
  // The name strings now belong to the new list, so only the two base arrays are freed, not the
  // strings in them.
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

// Lets go of what the feature refers to and logs its curve for deletion. A feature without
// parameters has nothing to release and returns 0.
int BrdgcrvDelete(FEATURE_RECORD* feature) {
  BRIDGECRV_feature_parms* p = parms_of(feature);
  if (!p) return 0;
  if (const tag_t curve = p->bridge_curve) {
    // The link to the feature goes first, then the curve is logged for deletion, and last the
    // stored tag is cleared so that it does not name a deleted curve.
    unlink_curve(curve);
    UPDATE_log_entity_to_delete(curve);
    OM_set_tag(p, BRIDGECRV_feature_parms::bridge_curveAttId, 0);
  }
  // Below version 50 the ends are profiles that need remove_profile. The shape curve further down
  // follows the same split: a profile in old records, a plain tag from 50 on.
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
  // Sets the link from the curve back to its feature again once the part is loaded.
  if (BRIDGECRV_feature_parms* p = parms_of(feature)) link_curve(p->bridge_curve, feature);
  return 0;
}

int Check(FEATURE_RECORD*, Vorn::OM::OM_check_control_s*) { return 0; }

int AskChildren(FEATURE_RECORD* feature, Vorn::OM::Set** children) {
  BRIDGECRV_feature_parms* p = parms_of(feature);
  if (!p || !p->bridge_curve) return 0;
  // The caller may pass an empty pointer and gets a new set, or pass a set of its own that is
  // added to.
  if (!*children) *children = OM_create_tag_set();
  OM_insert_into_tag_set(*children, p->bridge_curve);
  return 0;
}

// Adds the object and also the feature that made it, if there is one, so that the bridge depends
// on both. A zero tag is skipped, so callers can pass unset fields.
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
  // Old records keep their ends in profiles, so the parents found through those are added too.
  if (p->version_mask < 50) old_profile_parents(p, set);
  add_parent(set, p->reference_point1);
  add_parent(set, p->reference_point2);
  for (int i = 0; i < 2; ++i) add_parent(set, p->perp_face_tag[i]);
  if (is_class(p, Vorn::BRIDGECRV_inherit_parmsClassId))
    add_parent(set, static_cast<BRIDGECRV_inherit_parms*>(static_cast<Vorn::OM::Object*>(p))->shape_curve_tag);
  return 0;
}

// Adds the bridge to the deleted set when an object it stands on is in that set. A bridge that is
// already a member returns at once and is not handled twice.
int DeleteLinks(FEATURE_RECORD* feature, bool deleting, Vorn::OM::Set* deleted) {
  BRIDGECRV_feature_parms* p = parms_of(feature);
  if (!p || !deleted || OM_is_member_of_set(deleted, OM_ask_object_tag(feature))) return 0;
  bool depends = false;
  // Unset tags are skipped. One deleted object among the two inputs, the face collector and the
  // perpendicular faces is enough.
  for (tag_t t : {p->input_obj[0], p->input_obj[1], p->face_collector, p->perp_face_tag[0], p->perp_face_tag[1]})
    depends = depends || (t && OM_is_member_of_set(deleted, t));
  if (is_class(p, Vorn::BRIDGECRV_inherit_parmsClassId)) {
    const tag_t shape = static_cast<BRIDGECRV_inherit_parms*>(static_cast<Vorn::OM::Object*>(p))->shape_curve_tag;
    depends = depends || (shape && OM_is_member_of_set(deleted, shape));
  }
  if (p->version_mask < 50) depends = depends || old_profiles_deleted(p, deleted);
  if (!depends) return 0;
  // Without the deleting flag the method changes nothing in the feature and just adds it to the
  // set.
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
  // With the bridge itself in the set, features that depend on it can be found in their turn.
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
    // The parent is not a reference itself, so it is taken as a displayed entity and its reference
    // is looked up, the face first and the edge when no face is found.
    fref = MOD_UI_ask_fref_of_disp_entity(parent);
    if (!fref) eref = MOD_UI_ask_eref_of_disp_entity(parent);
  }
  if (fref) out.push_back(FREF_ask_frec_of_fref(fref));
  if (eref) {
    FEATURE_RECORD *first = nullptr, *second = nullptr;
    // An edge may have one feature or two, so a null can end up in the list; the caller has to
    // test for it.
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
  // Plain points have no parents to follow and are passed over, as is a point whose parents cannot
  // be asked.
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
    // A sort result of -1 puts the bridge before f. The null test is needed because
    // parent_features may add nulls, and the bridge itself does not count as later.
    for (FEATURE_RECORD* f : features) later = later || (f && f != feature && FREC_sort_frecs(feature, f) == -1);
    // One later feature is enough for the point to lose its parameters; its tag in the feature
    // stays the same.
    if (later) SO_delete_parms(point);
  }
  return 0;
}

// The parents a dialog shows: the curve base's, except that a smart
// reference point or end slope object is shown through its own parents
// (when it may be shown at all) under its label.
int UiParents(FEATURE_RECORD* feature, CMCP_parent_select_c** parents, int* count) {
  BRIDGECRV_feature_parms* p = parms_of(feature);
  // On failure the part of the list already made is freed and the outputs are reset, so the caller
  // gets either a whole list or an empty one.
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
  // Closes the gaps in place: with entries A, S, B and a smart S, S is freed, B moves to place 1
  // and the count becomes 2.
  int kept = 0;
  for (int i = 0; i < *count; ++i) {
    CMCP_parent_select_c& e = (*parents)[i];
    if (std::find(smart.begin(), smart.end(), e.tag) != smart.end()) {
      CMCP_free_cmcp_parent_select(&e);
      continue;
    }
    // The bytes are moved, not copied as an object, so the pointers inside now belong to the new
    // place. What is left beyond the kept count must not be freed.
    if (kept != i) std::memcpy(static_cast<void*>(&(*parents)[kept]), static_cast<const void*>(&e), sizeof e);
    ++kept;
  }
  *count = kept;
  // Appends to the shortened list. A smart object that may not be shown is then missing from the
  // dialog altogether, since its own entry is already gone.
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
  // Without a pick point there is nothing to compare, and the new object counts as running the
  // same way.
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
  // A pick near the start of the old curve and near the end of the new one gives true; near the
  // start of both gives false.
  return nearer_start(a.get()) != nearer_start(b.get());
}

int ReplaceParents(FEATURE_RECORD* feature, Vorn::OM_tag_map* map) {
  BRIDGECRV_feature_parms* p = parms_of(feature);
  if (!p) return 0;
  if (!p->input_obj[0] || !p->input_obj[1]) return BRDGCRV_ERR_parents;
  // The old tags must be taken before the base method runs, because it puts the new objects into
  // these fields and the map is searched by old tag.
  const tag_t old[2] = {p->input_obj[0], p->input_obj[1]};
  if (int code = FMI_invoke_replace_parents_as_class(feature, Vorn::FEATURE_CURVE_PARMSClassId, map)) return code;
  const AttributeId u_att[2] = {BRIDGECRV_feature_parms::matchparm1_expAttId, BRIDGECRV_feature_parms::matchparm2_expAttId};
  for (int end = 0; end < 2; ++end) {
    const tag_t fresh = map ? OM_lookup_in_tag_map(map, old[end]) : 0;
    if (!fresh || !picked_reversed(old[end], fresh)) continue;
    // The match point is a percentage along the curve, so a reversed curve needs the rest: 30
    // becomes 100 - 30 = 70, which is the same place.
    if (EXP_expression_t* u = exp_at(p, u_att[end]))
      if (int code = EXP_edit_exp(CONTEXT_ask_work_part(), u, EXP_format_value(100.0 - EXP_ask_value_of_exp(u))))
        return code;
    if (is_shape_class(p)) {
      auto* s = static_cast<BRIDGECRV_shape_parms*>(static_cast<Vorn::OM::Object*>(p));
      // On a reversed curve the tangent points the other way; changing the sign keeps the bridge
      // leaving in the same direction.
      OM_set_int_elem(p, BRIDGECRV_shape_parms::reverseAttId, end, -s->reverse[end]);
    }
  }
  return 0;
}

}  // namespace
}  // namespace brdgcrv

using namespace brdgcrv;

extern "C" {

// Returns 0 with the new feature in rec->frec, or an error code with that field null. If the undo
// mark cannot be set, it returns early and leaves the field as it was.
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
  // A raised error comes back as a code instead of leaving the function, so the undo and the
  // memory release below still run.
  const int raised = Vorn::Error::report_and_continue("brdgcrv_method", __LINE__, [&] {
    if ((result = CM_create_frec(class_of_method_type(rec->method_type), &made)) != 0) return;
    FREC_set_type(made, "BRIDGE_CURVE");
    result = store_parms(made, rec, 1);
    BRIDGECRV_feature_parms* p = parms_of(made);
    // The version must be in place before the apply, which reads it to choose layout and fit. A
    // version of 76 is stored as 76, while one below 50, such as 40, is stored as 2.
    if (p) OM_set_byte(p, BRIDGECRV_feature_parms::version_maskAttId,
                       static_cast<unsigned char>(rec->version >= 50 ? rec->version & 0xff : 2));
    if (result == 0) result = CM_apply_frec(made, true);
  });
  // A raised error takes the place of the result, which may still be 0 from an earlier step.
  if (raised) result = raised;
  if (result != 0) {
    // Undoing to the mark also removes the half-made feature, so the pointer to it must be
    // dropped.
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

// Writes the record's values into the existing feature and starts no update itself; the caller has
// to do that for the curve to follow.
int BRDGCRV_update_frec(BRDGCRV_s* rec) {
  if (!rec->frec) return BRDGCRV_ERR_read;
  return store_parms(rec->frec, rec, 2);
}

int BRDGCRV_fix_corruption(FEATURE_RECORD* feature) { return brdgcrv::FixCorruption(feature); }

// Frees the curve from its feature but does not delete it, unlike BrdgcrvDelete. With its tag
// cleared, a later delete of the feature leaves the curve alone.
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

// Must run before bridge features are used, since the core reaches these methods through the
// registration.
int BRDGCRV_init_method(void) {
  const int base = Vorn::BRIDGECRV_feature_parmsClassId;
  FMI_set_ask_parents(base, BrdgcrvAskParents);
  FMI_set_ask_exps(base, AskExps);
  // The shape and conic classes replace just the expression list.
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
