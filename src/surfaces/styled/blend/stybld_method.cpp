// The styled blend family in the feature core: creation and editing, the
// update and body callbacks and labelling.

#include "surfaces/styled/blend/stybld_method.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <utility>
#include <vector>

#include "docshape/mod_ui_maps.h"
#include "docshape/section.h"
#include "document/exp.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/boolean.h"
#include "featurebase/bref.h"
#include "featurebase/cmerr.h"
#include "featurebase/cmcp.h"
#include "featurebase/edge_labels.h"
#include "featurebase/face_labels.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/meta_features.h"
#include "featurebase/profile.h"
#include "featurebase/references.h"
#include "foundry/check.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/services.h"
#include "laws/modl_law_fix_up_links.h"
#include "laws/modl_law_rd_ini.h"
#include "ledger/ki.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/bridge_surface.h"
#include "reckon/surface.h"
#include "surfaces/styled/blend/stybld_method_internal.h"
#include "surfaces/styled/blend/stybld_parms_io.h"
#include "surfaces/styled/blend/stybld_surface.h"
#include "surfaces/styled/blend/stybld_trim.h"
#include "vorn/STYBLD_crv_opt_parms.h"
#include "vorn/STYBLD_curve_transition.h"
#include "vorn/STYBLD_feature_parms.h"
#include "vorn/STYBLD_law_opt_parms.h"
#include "vorn/MODL_law.h"
#include "vorn/STYBLD_proj_crv_opt_parms.h"
#include "vorn/STYBLD_shape_transition.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace stybld_method {

// Creates, edits and updates styled blend features and labels their bodies. The trim setting
// decides the path: with trim 0 STYBLD_apply joins the blend into its walls' body, and with
// another trim STYBLD_create_body gives it a body of its own. Both pass an UpdateRecord to
// STYBLD__update_body for the geometry. Creation and editing store the dialog through
// STYBLD_populate_parms under an undo mark, so that a failure takes the changes back. The set of
// converted features lives as long as the process and is keyed by object tag.
ConvertedSet& ConvertedFeatures() {
  static ConvertedSet converted;
  return converted;
}

bool Debug() { return MACH__checking_level > 0 && RDEBUG_ask_flag(kToken, 1) == 1; }

void Trace(const char* name) {
  if (Debug()) std::printf("%s\n", name);
}

// Null for a null feature and for parameters of another class, so callers use it as the test for a
// styled blend.
STYBLD_feature_parms* ParmsOf(FEATURE_RECORD* frec) {
  return frec ? OfClass<STYBLD_feature_parms>(FREC_ask_parms(frec), Vorn::STYBLD_feature_parmsClassId) : nullptr;
}

int FaceCount(STYBLD_feature_parms* p, int wall) { return p ? OM_vask_array_length(p, FacesAttribute(wall)) : 0; }

Vorn::FACE_REFERENCE* FaceRef(STYBLD_feature_parms* p, int wall, int i) {
  // A null p has a face count of 0, so it ends here along with any index out of range.
  if (i < 0 || i >= FaceCount(p, wall)) return nullptr;
  return OfClass<Vorn::FACE_REFERENCE>(OM_ask_pointer_elem(p, FacesAttribute(wall), i), Vorn::FACE_REFERENCEClassId);
}

bool WallTwoIsOneDatumPlane(STYBLD_feature_parms* p) {
  int type = 0, subtype = 0;
  Vorn::FACE_REFERENCE* only = FaceCount(p, 2) == 1 ? FaceRef(p, 2, 0) : nullptr;
  const tag_t entity = only ? FREF_ask_wb_eid_of_fref(only) : 0;
  return entity && RM_ask_entity_type_and_subtype(entity, &type, &subtype) == 0 && type == kDatumPlaneType;
}

CM_profile* ProfileAt(Object* o, const AttributeId& a) {
  return OfClass<CM_profile>(OM_ask_pointer(o, a), Vorn::CM_profileClassId);
}

std::vector<OptionProfile> OptionProfiles(STYBLD_feature_parms* p) {
  std::vector<OptionProfile> out;
  // The parameter class decides which curves exist: curve and projection options have two
  // profiles, law options one. Other parameters give an empty list.
  if (auto* c = OfClass<STYBLD_crv_opt_parms>(p, Vorn::STYBLD_crv_opt_parmsClassId)) {
    out.push_back({c, &STYBLD_crv_opt_parms::tangent_curve1AttId});
    out.push_back({c, &STYBLD_crv_opt_parms::tangent_curve2AttId});
  } else if (auto* j = OfClass<STYBLD_proj_crv_opt_parms>(p, Vorn::STYBLD_proj_crv_opt_parmsClassId)) {
    out.push_back({j, &STYBLD_proj_crv_opt_parms::center_curveAttId});
    out.push_back({j, &STYBLD_proj_crv_opt_parms::project_curveAttId});
  } else if (auto* l = OfClass<STYBLD_law_opt_parms>(p, Vorn::STYBLD_law_opt_parmsClassId)) {
    out.push_back({l, &STYBLD_law_opt_parms::center_curveAttId});
  }
  return out;
}

void DropProfile(FEATURE_RECORD* frec, Object* owner, const AttributeId& a) {
  CM_profile* profile = ProfileAt(owner, a);
  // The attribute is cleared before the profile goes, so the owner does not point at a deleted
  // object.
  Vorn::OM::SetReferencedSubObject(owner, a, nullptr);
  if (!profile) return;
  CMP_fix_up_links(2, frec, profile);
  CMP_delete_profile_and_collectors(1, frec, profile);
}

bool KernelAlive(int entity) {
  logical alive = false;
  // A tag of 0 and a kernel error both count as not alive, so tags of bodies that may already be
  // gone can be passed.
  return entity && Vorn::Error::KernelCode([&] { return VX_ENTITY_is(entity, &alive); }) == 0 && alive;
}

std::vector<FEATURE_RECORD*> ModifiedFrecs(FEATURE_RECORD* frec) {
  int n = 0;
  Vorn::PoolArray<FEATURE_RECORD*> list;
  FREC_ask_modified_frecs(frec, &n, list.out());
  return std::vector<FEATURE_RECORD*>(list.get(), list.get() + n);
}

Vorn::BREF* ToolAt(STYBLD_feature_parms* p, int i) {
  return OfClass<Vorn::BREF>(OM_ask_pointer_elem(p, STYBLD_feature_parms::toolsAttId, i), Vorn::BREFClassId);
}

Vorn::BREF* InputBref(Vorn::FACE_REFERENCE* ref, FEATURE_RECORD* frec) {
  Vorn::BREF* own = CM_reference_ask_bref(ref);
  // A body reference this feature has already absorbed remains the input; otherwise the top
  // reference as seen from this feature is used.
  if (own && BREF_ask_meta_frec_of_bref(own) == frec) return own;
  return CM_reference_ask_top_bref(ref, frec);
}

bool Consumed(Vorn::BREF* tool, FEATURE_RECORD* frec) {
  return BREF_ask_meta_frec_of_bref(tool) == frec && !KernelAlive(BREF_ask_kvtag_of_bref(tool));
}

// Says which side of the face's parameter range an edge lies on: -3 and -4 for low and high u, -1
// and -2 for low and high v, 0 when that cannot be found.
int SideCode(int face, int edge) {
  double tolerances[2] = {1e-6, 0.5};
  OZ_CURVE_struct_s* curve = nullptr;
  double interval[2] = {0.0, 0.0};
  int sense = 1;
  if (kfp_kv_edge_ev(edge, tolerances, &curve, interval, &sense) != 0 || !curve) return 0;
  Vorn::CurveRecord held(curve);
  double mid[3];
  // The edge is judged by one point, the middle of its parameter interval.
  if (evcrve(curve, 0, 0.5 * (interval[0] + interval[1]), mid) != 0) return 0;
  int surface = 0;
  VX_UVBOX_s box{};
  if (Vorn::Error::KernelCode([&] { return VX_FACE_ask_surf(face, &surface); }) != 0 ||
      Vorn::Error::KernelCode([&] { return VX_SURF_ask_uvbox(surface, &box); }) != 0)
    return 0;
  double kernel_mid[3];
  // The surface query works in kernel units, so the point is scaled for it; the unscaled mid
  // serves the distances further down.
  for (int i = 0; i < 3; ++i) kernel_mid[i] = mid[i] * pxsfac[0];
  double u = 0.0, v = 0.0;
  if (KI_enpaps(surface, kernel_mid, &u, &v) != 0) return 0;
  // The quick tests suit a surface with parameters from 0 to 1: u = 0.9995 gives -4. Since u comes
  // first, a point near a corner gets a u code.
  if (std::fabs(u) < 0.001) return -3;
  if (std::fabs(1.0 - u) < 0.001) return -4;
  if (std::fabs(v) < 0.001) return -1;
  if (std::fabs(1.0 - v) < 0.001) return -2;
  // The boundary curve nearest to the mid point.
  SURF* record = evsrfu(static_cast<tag_t>(face));
  if (!record) return 0;
  // The box lists low u, low v, high u, high v, so the two bounds of u are entries 0 and 2.
  const double box_u[2] = {box.param[0], box.param[2]}, box_v[2] = {box.param[1], box.param[3]};
  const int codes[4] = {-3, -4, -1, -2};
  int best = 0;
  double nearest = 1e300;
  for (int k = 0; k < 4; ++k) {
    double best_here = 1e300;
    // Each side is sampled at 33 points, both ends included. A point that fails to evaluate is
    // skipped, and a side with none left stays at 1e300 and cannot be chosen.
    for (int i = 0; i <= 32; ++i) {
      const double s = i / 32.0;
      // Sides 0 and 1 hold u at a bound while v runs; sides 2 and 3 hold v while u runs.
      const double uu = k < 2 ? box_u[k] : box_u[0] + s * (box_u[1] - box_u[0]);
      const double vv = k < 2 ? box_v[0] + s * (box_v[1] - box_v[0]) : box_v[k - 2];
      EVM_surf_eval_data_s e{};
      if (evsrfe(record, uu, vv, 0, &e) != 0) continue;
      const double d = Vorn::Math::distance(e.point, mid);
      best_here = std::min(best_here, d);
    }
    // The strict comparison gives a tie to the side listed first in codes.
    if (best_here < nearest) {
      nearest = best_here;
      best = codes[k];
    }
  }
  evsrff(record);
  return best;
}

int UpdateJoined(FEATURE_RECORD* frec, int previous) {
  Vorn::UndoMark<UNDO_WB_invisible> mark("Styled Blend Update");
  if (!mark.is_set()) return mark.error();
  const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    if (const int c = STYBLD_apply(frec, 2, 0, 0, nullptr)) return c;
    Vorn::BREF* own = FREC_ask_bref(frec);
    // The earlier body is deleted only if the update has not kept it as the feature's own body;
    // deleting it then would destroy the result.
    if (KernelAlive(previous) && (!own || BREF_ask_kvtag_of_bref(own) != previous))
      return Vorn::Error::KernelCode([&] { return VX_ENTITY_delete(1, &previous); });
    return 0;
  });
  // A mark that is not kept takes the update back when it goes out of scope.
  if (code == 0) mark.keep();
  return code;
}

int MoveToWallsBody(FEATURE_RECORD* frec) {
  int n = 0;
  Vorn::PoolArray<Vorn::BREF*> targets;
  if (const int code = FREC_find_targets_from_body_parents(frec, &n, targets.out())) return code;
  Vorn::BREF* target = n > 0 ? targets.get()[0] : nullptr;
  Vorn::BREF* own = FREC_ask_bref(frec);
  // Without a target, or when the feature is already on it, there is nothing to move, which counts
  // as success.
  if (!target || target == own) return 0;
  const int mode = FREC_BREF_modify;
  return FREC_replace_brefs(frec, 1, &target, &own, &mode, nullptr, 0, nullptr);
}

}  // namespace stybld_method

using namespace stybld_method;

extern "C" {

bool STYBLD_is_converted_to_brep(FEATURE_RECORD* frec) {
  // A tag stays in the set until STYBLD_create_body rebuilds the feature and takes it out.
  return frec && ConvertedFeatures().contains(OM_ask_object_tag(frec));
}

int STYBLD_ask_name(FEATURE_RECORD*, char** name) {
  *name = SM_string_copy("STYLED_BLEND");
  return 0;
}

void STYBLD_LabelBody(int body, FEATURE_RECORD* frec, bool label_edges) {
  stybld_method::Trace("STYBLD_LabelBody");
  int n = 0;
  Vorn::KernelArray<int> faces;
  Vorn::Error::with_site(__FILE__, __LINE__, [&] {
    if (VX_BODY_ask_faces(body, &n, faces.out()) != 0) return;
    for (int i = 0; i < n; ++i) {
      // Faces are numbered from 1 in the order the kernel lists them, and the edge labels below
      // use the same numbers.
      const FREF_face_label_s_t label{frec, i + 1, 0};
      FREF_set_face_label_of_face(faces.get()[i], &label);
    }
    if (!label_edges) return;
    for (int i = 0; i < n; ++i) {
      const int face = faces.get()[i];
      int n_edges = 0;
      Vorn::KernelArray<int> edges;
      if (VX_FACE_ask_edges(face, &n_edges, edges.out()) != 0) continue;
      for (int k = 0; k < n_edges; ++k) {
        const int edge = edges.get()[k];
        int n_faces = 0;
        Vorn::KernelArray<int> edge_faces;
        // Only edges with a single face, the open boundary of the sheet, are labelled.
        if (VX_EDGE_ask_faces(edge, &n_faces, edge_faces.out()) != 0 || n_faces != 1) continue;
        const int code = SideCode(face, edge);
        if (code == 0) continue;
        // The label joins face number and side code: the low v edge of the second face gets 2 and
        // -1.
        const EREF_edge_label_s_t label{frec, frec, i + 1, code, 0};
        EREF_set_edge_label_of_edge(edge, &label);
      }
    }
  });
}

int STYBLD_create_body(FEATURE_RECORD* frec, int mode, int* body) {
  stybld_method::Trace("STYBLD_create_body");
  *body = 0;
  STYBLD_feature_parms* p = ParmsOf(frec);
  if (!p) return STYBLD_ERR_not_a_blend;
  if (p->trim == 0) {
    // The earlier body is read before the feature forgets it, so that UpdateJoined can delete it
    // once the new result stands.
    const int previous = FREC_ask_tool_body(frec);
    FREC_set_tool_body(frec, 0);
    // The update (mode 2) joins the blend into its walls' body again.
    return mode == 2 ? UpdateJoined(frec, previous) : 0;
  }
  OM_set_short(frec, FEATURE_RECORD::creationAttId, 1);
  int made = 0, code = 0;
  {
    UpdateRecord record(frec, mode);
    const tag_t tag = OM_ask_object_tag(frec);
    // Erasing tells whether the tag was in the set, so a converted feature is rebuilt in update
    // mode 2 once and then no longer counts as converted.
    if (ConvertedFeatures().erase(tag)) record.get()->update_mode = 2;
    code = STYBLD__update_body(record.get(), &made);
  }
  // An update without a body and without an error code returns 0 with body 0; callers have to test
  // both.
  if (code != 0 || made == 0) {
    FREC_set_tool_body(frec, 0);
    return code;
  }
  const int previous = FREC_ask_tool_body(frec);
  // The update may hand back the body it started from, which must not be deleted.
  if (previous && previous != made && KernelAlive(previous))
    Vorn::Error::KernelCode([&] { return VX_ENTITY_delete(1, &previous); });
  FREC_set_tool_body(frec, made);
  // Edges are labelled only for features whose version has bit 2, which STYBLD_create_frec sets;
  // the others get face labels alone.
  STYBLD_LabelBody(made, frec, (FREC_ask_frec_version(frec) & 2) != 0);
  *body = made;
  return 0;
}

void STYBLD__update_tools(FEATURE_RECORD* frec) {
  STYBLD_feature_parms* p = ParmsOf(frec);
  if (!p) return;
  const int n_tools = OM_vask_array_length(p, STYBLD_feature_parms::toolsAttId);
  // With another trim and no tools there is nothing to release. With tools, the code goes on so
  // that they are all given back.
  if (n_tools == 0 && p->trim != 0) return;
  // The bodies of the walls besides the one of wall 1's first face.
  // Without wall 1's first face there is no body to join the others into.
  std::vector<Vorn::BREF*> kept;
  Vorn::FACE_REFERENCE* first = FaceRef(p, 1, 0);
  if (p->trim == 0 && first) {
    Vorn::BREF* target = InputBref(first, frec);
    // Wall 1 starts at its second face because the first supplies the target. Faces that share a
    // body add it once.
    for (int wall = 1; wall <= 2; ++wall)
      for (int i = wall == 1 ? 1 : 0; i < FaceCount(p, wall); ++i) {
        Vorn::FACE_REFERENCE* ref = FaceRef(p, wall, i);
        Vorn::BREF* b = ref ? InputBref(ref, frec) : nullptr;
        if (b && b != target && std::find(kept.begin(), kept.end(), b) == kept.end()) kept.push_back(b);
      }
    // A tool absorbed by an earlier update has no live body left. It is carried over here even if
    // no wall face leads to it any more.
    for (int i = 0; i < n_tools; ++i)
      if (Vorn::BREF* t = ToolAt(p, i); t && Consumed(t, frec) && std::find(kept.begin(), kept.end(), t) == kept.end())
        kept.push_back(t);
  }
  // Tools that are no longer wanted are released while the old list can still be read, before it
  // is emptied below. Their features are logged so that they update without this blend.
  for (int i = n_tools - 1; i >= 0; --i) {
    Vorn::BREF* t = ToolAt(p, i);
    if (!t || std::find(kept.begin(), kept.end(), t) != kept.end()) continue;
    BREF_remove_meta_frec_of_bref(t, frec);
    FREC_log_bref_features_to_update(frec, t);
  }
  OM_vset_array_length(p, STYBLD_feature_parms::toolsAttId, 0, 0);
  if (p->trim != 0) return;
  OM_vset_array_length(p, STYBLD_feature_parms::toolsAttId, static_cast<int>(kept.size()), 0);
  for (size_t i = 0; i < kept.size(); ++i)
    OM_set_pointer_elem(p, STYBLD_feature_parms::toolsAttId, static_cast<int>(i), kept[i]);
}

namespace {

// The update of STYBLD_apply: the tools refreshed; with trim 0 the tools
// absorbed, or the walls' target found, and the blend joined into the body.
int ApplyJoined(FEATURE_RECORD* frec, STYBLD_feature_parms* p, int mode, int option) {
  // Has to come first, because the tool count below reads the list rebuilt here.
  STYBLD__update_tools(frec);
  // Another trim makes a body of its own: the feature core asks for it next.
  if (p->trim != 0) return FREC_delete_feature_tags(frec);
  const int n_tools = OM_vask_array_length(p, STYBLD_feature_parms::toolsAttId);
  if (Debug()) std::printf("STYBLD_apply: num tools = %d\n", n_tools);
  int body = 0;
  if (n_tools > 0) {
    // The tools' bodies go into the feature's body.
    Vorn::BREF* own = FREC_ask_bref(frec);
    if (const int code = UNDO_CM_set_bref_partition(own ? OM_ask_object_tag(own) : 0)) return code;
    if (const int code = FREC_delete_feature_tags(frec)) return code;
    FREC_set_tool_body(frec, 0);
    for (int i = 0; i < n_tools; ++i) {
      Vorn::BREF* t = ToolAt(p, i);
      // Tools consumed by an earlier update are still listed but have no live body to process.
      if (!t || !KernelAlive(BREF_ask_kvtag_of_bref(t))) continue;
      // Records the tool as absorbed by this feature, the mark that InputBref and Consumed look
      // for in later updates.
      BREF_set_meta_frec_of_bref(t, frec);
      if (const int code = ASSO_process_tool_body(frec, t, mode, option, nullptr)) return code;
    }
  } else {
    // Empty walls are reported with their own codes before the target body is looked up from the
    // wall faces.
    if (FaceCount(p, 1) == 0) return STYBLD_ERR_no_wall1;
    if (FaceCount(p, 2) == 0) return STYBLD_ERR_no_wall2;
    std::vector<Vorn::CM_reference*> refs;
    for (int wall = 1; wall <= 2; ++wall)
      for (int i = 0; i < FaceCount(p, wall); ++i) refs.push_back(FaceRef(p, wall, i));
    int error = 0;
    body = ask_target_body_of_refs(frec, static_cast<int>(refs.size()), refs.data(), mode, option, &error);
    if (error != 0) return STYBLD_ERR_blend_failed;
  }
  UpdateRecord record(frec, mode);
  // With tools the body goes in as 0, without them as the walls' target body.
  const int code = STYBLD__update_body(record.get(), &body);
  if (Debug()) std::printf("STYBLD_apply: body = %d\n", body);
  return code;
}

}  // namespace

int STYBLD_apply(FEATURE_RECORD* frec, int mode, int option, int, Vorn::OM::Set*) {
  stybld_method::Trace("STYBLD_apply");
  STYBLD_feature_parms* p = ParmsOf(frec);
  if (!p) return STYBLD_ERR_not_a_blend;
  // The blend's kernel work runs in its body's partition; the caller's stays current after.
  const Vorn::CurrentPartitionScope partition;
  // A kernel failure raised on the way (the tools' and walls' bodies looked
  // up) is the update's failure.
  return Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int { return ApplyJoined(frec, p, mode, option); });
}

int STYBLD_create_frec(STYBLD_data_s* data) {
  stybld_method::Trace("STYBLD_create_frec");
  if (!data || !data->dialog) return STYBLD_ERR_not_a_blend;
  // Memory taken after this mark is released on every return below, so nothing allocated under it
  // may be kept.
  const int memory = SM_set_mark();
  int error = 0;
  const int mark = UNDO_WB_set_mark(1, "STYBLD_create_frec", &error);
  if (error != 0 || mark == 0) {
    SM_free_to_mark(memory);
    ERROR_note(__FILE__, __LINE__, "Failed to set mark = code %d", error);
    return error ? error : UNDO_ERR_bad_mark;
  }
  const int method = data->dialog->tangent_method;
  const int class_id = method == 0   ? Vorn::STYBLD_crv_opt_parmsClassId
                       : method == 1 ? Vorn::STYBLD_law_opt_parmsClassId
                                     : Vorn::STYBLD_proj_crv_opt_parmsClassId;
  // Remembered because undoing removes a feature made here, and the pointer to it has to be
  // cleared; a feature the caller brought stays in the record.
  const bool made_here = data->frec == nullptr;
  const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    if (!data->frec)
      if (const int c = CM_create_frec(class_id, &data->frec)) return c;
    char* name = nullptr;
    STYBLD_ask_name(data->frec, &name);
    FREC_set_type(data->frec, name);
    SM_free(name);
    if (const int c = STYBLD_populate_parms(data)) return c;
    bool new_body = true;
    if (data->dialog->trim == 0) {
      STYBLD_feature_parms* p = ParmsOf(data->frec);
      Vorn::FACE_REFERENCE* first = p ? FaceRef(p, 1, 0) : nullptr;
      // A joined blend takes the body of wall 1's first face, so without that face it cannot be
      // created.
      Vorn::BREF* bref = first ? CM_reference_ask_top_bref(first, data->frec) : nullptr;
      if (!bref) return STYBLD_ERR_no_wall1;
      BREF_set_current_bref(bref);
      // The feature joins that body: its own body reference from now on.
      BREF_add_frec_to_bref(bref, data->frec);
      // Included and applied below as part of an existing body rather than with a new one.
      new_body = false;
    }
    // Sets the version bit that STYBLD_create_body tests before it labels edges.
    FREC_set_frec_version(data->frec, 2);
    if (const int c = CM_include_frec(data->frec, new_body)) return c;
    return CM_apply_frec(data->frec, new_body);
  });
  if (code != 0) {
    int m = mark;
    CMERR_undo_and_delete_mark(&m, "STYBLD_create_frec");
    if (made_here) data->frec = nullptr;
  } else {
    // The mark is dropped before the update runs, so that update is not covered by it and does not
    // change the returned code.
    UNDO_WB_delete_to_mark(mark, "STYBLD_create_frec");
    UPDATE_do_update();
  }
  SM_free_to_mark(memory);
  return code;
}

int STYBLD_edit_frec(STYBLD_data_s* data) {
  stybld_method::Trace("STYBLD_edit_frec");
  if (!data || !data->dialog || !ParmsOf(data->frec)) return STYBLD_ERR_not_a_blend;
  // A refused edit leaves the feature as it was.
  Vorn::UndoMark<UNDO_WB_invisible> mark("STYBLD_edit_frec");
  if (!mark.is_set()) return mark.error();
  const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    if (const int c = STYBLD_populate_parms(data)) return c;
    // An edit can put the walls on another body; a joined blend has to follow them there, while
    // one with its own body stays.
    return ParmsOf(data->frec)->trim == 0 ? MoveToWallsBody(data->frec) : 0;
  });
  // Returning before keep lets the mark take back what the failed edit changed.
  if (code != 0) return code;
  mark.keep();
  // The feature is only logged here; unlike creation, editing does not run the update itself.
  UPDATE_log_object_to_update(data->frec);
  return 0;
}

}  // extern "C"
