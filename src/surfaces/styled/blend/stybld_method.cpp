// The styled blend family in the feature core: registration, creation and
// editing, the update and body callbacks, labelling, and the callbacks that
// list, check, copy, repair and delete styled blends.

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

using Vorn::CM_profile;
using Vorn::FEATURE_RECORD;
using Vorn::STYBLD_crv_opt_parms;
using Vorn::STYBLD_feature_parms;
using Vorn::STYBLD_law_opt_parms;
using Vorn::STYBLD_proj_crv_opt_parms;
using Vorn::OM::AttributeId;
using Vorn::OM::Object;

namespace {

constexpr const char* kToken = "Styled Blend";
constexpr int kDatumPlaneType = 197;

// Features just turned into unparametrised ones, by tag: their next body
// creation runs with update mode 2. (A plain array: the library exports no
// standard containers' instantiations.)
class ConvertedSet {
 public:
  bool contains(tag_t tag) const { return find(tag) != end(); }
  void insert(tag_t tag) {
    if (!contains(tag)) tags_.push_back(tag);
  }
  // Whether the tag was there.
  bool erase(tag_t tag) {
    tag_t* at = find(tag);
    if (at == end()) return false;
    *at = tags_.back();
    tags_.pop_back();
    return true;
  }

 private:
  tag_t* begin() const { return const_cast<tag_t*>(tags_.data()); }
  tag_t* end() const { return begin() + tags_.size(); }
  tag_t* find(tag_t tag) const { return std::find(begin(), end(), tag); }
  std::vector<tag_t> tags_;
};

ConvertedSet& ConvertedFeatures() {
  static ConvertedSet converted;
  return converted;
}

bool Debug() { return MACH__checking_level > 0 && RDEBUG_ask_flag(kToken, 1) == 1; }

void Trace(const char* name) {
  if (Debug()) std::printf("%s\n", name);
}

template <class T>
T* OfClass(Object* o, int class_id) {
  return o && OM_is_subclass(OM_ask_object_class(o), class_id) ? static_cast<T*>(o) : nullptr;
}

STYBLD_feature_parms* ParmsOf(FEATURE_RECORD* frec) {
  return frec ? OfClass<STYBLD_feature_parms>(FREC_ask_parms(frec), Vorn::STYBLD_feature_parmsClassId) : nullptr;
}

const AttributeId& FacesAttribute(int wall) {
  return wall == 1 ? STYBLD_feature_parms::tangent_faces_1AttId : STYBLD_feature_parms::tangent_faces_2AttId;
}

int FaceCount(STYBLD_feature_parms* p, int wall) { return p ? OM_vask_array_length(p, FacesAttribute(wall)) : 0; }

// The wall's i-th face reference; null past the end of the wall.
Vorn::FACE_REFERENCE* FaceRef(STYBLD_feature_parms* p, int wall, int i) {
  if (i < 0 || i >= FaceCount(p, wall)) return nullptr;
  return OfClass<Vorn::FACE_REFERENCE>(OM_ask_pointer_elem(p, FacesAttribute(wall), i), Vorn::FACE_REFERENCEClassId);
}

// Wall 2 is one reference to a datum plane (which needs no collector).
bool WallTwoIsOneDatumPlane(STYBLD_feature_parms* p) {
  int type = 0, subtype = 0;
  Vorn::FACE_REFERENCE* only = FaceCount(p, 2) == 1 ? FaceRef(p, 2, 0) : nullptr;
  const tag_t entity = only ? FREF_ask_wb_eid_of_fref(only) : 0;
  return entity && RM_ask_entity_type_and_subtype(entity, &type, &subtype) == 0 && type == kDatumPlaneType;
}

CM_profile* ProfileAt(Object* o, const AttributeId& a) {
  return OfClass<CM_profile>(OM_ask_pointer(o, a), Vorn::CM_profileClassId);
}

// The profiles of the option object besides the spine, with their attributes.
struct OptionProfile {
  Object* owner;
  const AttributeId* attribute;
};
std::vector<OptionProfile> OptionProfiles(STYBLD_feature_parms* p) {
  std::vector<OptionProfile> out;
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

// A profile detached from its attribute, its links fixed and deleted with its collectors.
void DropProfile(FEATURE_RECORD* frec, Object* owner, const AttributeId& a) {
  CM_profile* profile = ProfileAt(owner, a);
  Vorn::OM::SetReferencedSubObject(owner, a, nullptr);
  if (!profile) return;
  CMP_fix_up_links(2, frec, profile);
  CMP_delete_profile_and_collectors(1, frec, profile);
}

// A working record with its settings record for one update, freed at scope exit.
class UpdateRecord {
 public:
  UpdateRecord(FEATURE_RECORD* frec, int mode) {
    data_ = static_cast<STYBLD_data_s*>(SM_calloc(1, sizeof(STYBLD_data_s)));
    data_->dialog = static_cast<STYBLD_data_ui_t*>(SM_calloc(1, sizeof(STYBLD_data_ui_t)));
    STYBLD__init_data(data_, true);
    data_->frec = frec;
    data_->in_update = 1;
    data_->from_feature = 1;
    data_->update_mode = mode != 1 ? 1 : 0;
  }
  ~UpdateRecord() {
    STYBLD__clean_data(data_, 1);
    SM_free(data_->dialog);
    SM_free(data_);
  }
  UpdateRecord(const UpdateRecord&) = delete;
  UpdateRecord& operator=(const UpdateRecord&) = delete;
  STYBLD_data_s* get() const { return data_; }

 private:
  STYBLD_data_s* data_ = nullptr;
};

bool KernelAlive(int entity) {
  logical alive = false;
  return entity && Vorn::Error::KernelCode([&] { return VX_ENTITY_is(entity, &alive); }) == 0 && alive;
}

// The features the record modifies.
std::vector<FEATURE_RECORD*> ModifiedFrecs(FEATURE_RECORD* frec) {
  int n = 0;
  Vorn::PoolArray<FEATURE_RECORD*> list;
  FREC_ask_modified_frecs(frec, &n, list.out());
  return std::vector<FEATURE_RECORD*>(list.get(), list.get() + n);
}

Vorn::BREF* ToolAt(STYBLD_feature_parms* p, int i) {
  return OfClass<Vorn::BREF>(OM_ask_pointer_elem(p, STYBLD_feature_parms::toolsAttId, i), Vorn::BREFClassId);
}

// The body reference a wall face stands for as the feature's input: a body
// this feature absorbed counts as itself, not as the body it went into.
Vorn::BREF* InputBref(Vorn::FACE_REFERENCE* ref, FEATURE_RECORD* frec) {
  Vorn::BREF* own = CM_reference_ask_bref(ref);
  if (own && BREF_ask_meta_frec_of_bref(own) == frec) return own;
  return CM_reference_ask_top_bref(ref, frec);
}

// A tool whose body this feature has already joined into its own: the part
// keeps no earlier state to rebuild it from, so its faces now lie in the
// feature's body.
bool Consumed(Vorn::BREF* tool, FEATURE_RECORD* frec) {
  return BREF_ask_meta_frec_of_bref(tool) == frec && !KernelAlive(BREF_ask_kvtag_of_bref(tool));
}

// The side code of a laminar edge from the surface parameters of its mid
// point: -3 / -4 at the low / high first parameter, -1 / -2 at the low /
// high second; else the nearest of the four parameter-box boundaries.
int SideCode(int face, int edge) {
  double tolerances[2] = {1e-6, 0.5};
  OZ_CURVE_struct_s* curve = nullptr;
  double interval[2] = {0.0, 0.0};
  int sense = 1;
  if (kfp_kv_edge_ev(edge, tolerances, &curve, interval, &sense) != 0 || !curve) return 0;
  Vorn::CurveRecord held(curve);
  double mid[3];
  if (evcrve(curve, 0, 0.5 * (interval[0] + interval[1]), mid) != 0) return 0;
  int surface = 0;
  VX_UVBOX_s box{};
  if (Vorn::Error::KernelCode([&] { return VX_FACE_ask_surf(face, &surface); }) != 0 ||
      Vorn::Error::KernelCode([&] { return VX_SURF_ask_uvbox(surface, &box); }) != 0)
    return 0;
  double kernel_mid[3];
  for (int i = 0; i < 3; ++i) kernel_mid[i] = mid[i] * pxsfac[0];
  double u = 0.0, v = 0.0;
  if (KI_enpaps(surface, kernel_mid, &u, &v) != 0) return 0;
  if (std::fabs(u) < 0.001) return -3;
  if (std::fabs(1.0 - u) < 0.001) return -4;
  if (std::fabs(v) < 0.001) return -1;
  if (std::fabs(1.0 - v) < 0.001) return -2;
  // The boundary curve nearest to the mid point.
  SURF* record = evsrfu(static_cast<tag_t>(face));
  if (!record) return 0;
  const double box_u[2] = {box.param[0], box.param[2]}, box_v[2] = {box.param[1], box.param[3]};
  const int codes[4] = {-3, -4, -1, -2};
  int best = 0;
  double nearest = 1e300;
  for (int k = 0; k < 4; ++k) {
    double best_here = 1e300;
    for (int i = 0; i <= 32; ++i) {
      const double s = i / 32.0;
      const double uu = k < 2 ? box_u[k] : box_u[0] + s * (box_u[1] - box_u[0]);
      const double vv = k < 2 ? box_v[0] + s * (box_v[1] - box_v[0]) : box_v[k - 2];
      EVM_surf_eval_data_s e{};
      if (evsrfe(record, uu, vv, 0, &e) != 0) continue;
      const double d = Vorn::Math::distance(e.point, mid);
      best_here = std::min(best_here, d);
    }
    if (best_here < nearest) {
      nearest = best_here;
      best = codes[k];
    }
  }
  evsrff(record);
  return best;
}

// The update of a joined blend: the join again, all of it taken back when
// refused. A body of its own that an earlier trim left goes.
int UpdateJoined(FEATURE_RECORD* frec, int previous) {
  Vorn::UndoMark<UNDO_WB_invisible> mark("Styled Blend Update");
  if (!mark.is_set()) return mark.error();
  const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    if (const int c = STYBLD_apply(frec, 2, 0, 0, nullptr)) return c;
    Vorn::BREF* own = FREC_ask_bref(frec);
    if (KernelAlive(previous) && (!own || BREF_ask_kvtag_of_bref(own) != previous))
      return Vorn::Error::KernelCode([&] { return VX_ENTITY_delete(1, &previous); });
    return 0;
  });
  if (code == 0) mark.keep();
  return code;
}

// A blend joined into its walls' body follows its walls: when the body of
// its first wall face is another than its own, that body becomes its own.
int MoveToWallsBody(FEATURE_RECORD* frec) {
  int n = 0;
  Vorn::PoolArray<Vorn::BREF*> targets;
  if (const int code = FREC_find_targets_from_body_parents(frec, &n, targets.out())) return code;
  Vorn::BREF* target = n > 0 ? targets.get()[0] : nullptr;
  Vorn::BREF* own = FREC_ask_bref(frec);
  if (!target || target == own) return 0;
  const int mode = FREC_BREF_modify;
  return FREC_replace_brefs(frec, 1, &target, &own, &mode, nullptr, 0, nullptr);
}

}  // namespace

extern "C" {

bool STYBLD_is_converted_to_brep(FEATURE_RECORD* frec) {
  return frec && ConvertedFeatures().contains(OM_ask_object_tag(frec));
}

int STYBLD_ask_name(FEATURE_RECORD*, char** name) {
  *name = SM_string_copy("STYLED_BLEND");
  return 0;
}

void STYBLD_LabelBody(int body, FEATURE_RECORD* frec, bool label_edges) {
  Trace("STYBLD_LabelBody");
  int n = 0;
  Vorn::KernelArray<int> faces;
  Vorn::Error::with_site(__FILE__, __LINE__, [&] {
    if (VX_BODY_ask_faces(body, &n, faces.out()) != 0) return;
    for (int i = 0; i < n; ++i) {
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
        if (VX_EDGE_ask_faces(edge, &n_faces, edge_faces.out()) != 0 || n_faces != 1) continue;
        const int code = SideCode(face, edge);
        if (code == 0) continue;
        const EREF_edge_label_s_t label{frec, frec, i + 1, code, 0};
        EREF_set_edge_label_of_edge(edge, &label);
      }
    }
  });
}

int STYBLD_create_body(FEATURE_RECORD* frec, int mode, int* body) {
  Trace("STYBLD_create_body");
  *body = 0;
  STYBLD_feature_parms* p = ParmsOf(frec);
  if (!p) return STYBLD_ERR_not_a_blend;
  if (p->trim == 0) {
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
    if (ConvertedFeatures().erase(tag)) record.get()->update_mode = 2;
    code = STYBLD__update_body(record.get(), &made);
  }
  if (code != 0 || made == 0) {
    FREC_set_tool_body(frec, 0);
    return code;
  }
  const int previous = FREC_ask_tool_body(frec);
  if (previous && previous != made && KernelAlive(previous))
    Vorn::Error::KernelCode([&] { return VX_ENTITY_delete(1, &previous); });
  FREC_set_tool_body(frec, made);
  STYBLD_LabelBody(made, frec, (FREC_ask_frec_version(frec) & 2) != 0);
  *body = made;
  return 0;
}

void STYBLD__update_tools(FEATURE_RECORD* frec) {
  STYBLD_feature_parms* p = ParmsOf(frec);
  if (!p) return;
  const int n_tools = OM_vask_array_length(p, STYBLD_feature_parms::toolsAttId);
  if (n_tools == 0 && p->trim != 0) return;
  // The bodies of the walls besides the one of wall 1's first face.
  // Without wall 1's first face there is no body to join the others into.
  std::vector<Vorn::BREF*> kept;
  Vorn::FACE_REFERENCE* first = FaceRef(p, 1, 0);
  if (p->trim == 0 && first) {
    Vorn::BREF* target = InputBref(first, frec);
    for (int wall = 1; wall <= 2; ++wall)
      for (int i = wall == 1 ? 1 : 0; i < FaceCount(p, wall); ++i) {
        Vorn::FACE_REFERENCE* ref = FaceRef(p, wall, i);
        Vorn::BREF* b = ref ? InputBref(ref, frec) : nullptr;
        if (b && b != target && std::find(kept.begin(), kept.end(), b) == kept.end()) kept.push_back(b);
      }
    for (int i = 0; i < n_tools; ++i)
      if (Vorn::BREF* t = ToolAt(p, i); t && Consumed(t, frec) && std::find(kept.begin(), kept.end(), t) == kept.end())
        kept.push_back(t);
  }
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
      if (!t || !KernelAlive(BREF_ask_kvtag_of_bref(t))) continue;
      BREF_set_meta_frec_of_bref(t, frec);
      if (const int code = ASSO_process_tool_body(frec, t, mode, option, nullptr)) return code;
    }
  } else {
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
  const int code = STYBLD__update_body(record.get(), &body);
  if (Debug()) std::printf("STYBLD_apply: body = %d\n", body);
  return code;
}

}  // namespace

int STYBLD_apply(FEATURE_RECORD* frec, int mode, int option, int, Vorn::OM::Set*) {
  Trace("STYBLD_apply");
  STYBLD_feature_parms* p = ParmsOf(frec);
  if (!p) return STYBLD_ERR_not_a_blend;
  // The blend's kernel work runs in its body's partition; the caller's stays current after.
  const Vorn::CurrentPartitionScope partition;
  // A kernel failure raised on the way (the tools' and walls' bodies looked
  // up) is the update's failure.
  return Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int { return ApplyJoined(frec, p, mode, option); });
}

int STYBLD_create_frec(STYBLD_data_s* data) {
  Trace("STYBLD_create_frec");
  if (!data || !data->dialog) return STYBLD_ERR_not_a_blend;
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
      Vorn::BREF* bref = first ? CM_reference_ask_top_bref(first, data->frec) : nullptr;
      if (!bref) return STYBLD_ERR_no_wall1;
      BREF_set_current_bref(bref);
      // The feature joins that body: its own body reference from now on.
      BREF_add_frec_to_bref(bref, data->frec);
      new_body = false;
    }
    FREC_set_frec_version(data->frec, 2);
    if (const int c = CM_include_frec(data->frec, new_body)) return c;
    return CM_apply_frec(data->frec, new_body);
  });
  if (code != 0) {
    int m = mark;
    CMERR_undo_and_delete_mark(&m, "STYBLD_create_frec");
    if (made_here) data->frec = nullptr;
  } else {
    UNDO_WB_delete_to_mark(mark, "STYBLD_create_frec");
    UPDATE_do_update();
  }
  SM_free_to_mark(memory);
  return code;
}

int STYBLD_edit_frec(STYBLD_data_s* data) {
  Trace("STYBLD_edit_frec");
  if (!data || !data->dialog || !ParmsOf(data->frec)) return STYBLD_ERR_not_a_blend;
  // A refused edit leaves the feature as it was.
  Vorn::UndoMark<UNDO_WB_invisible> mark("STYBLD_edit_frec");
  if (!mark.is_set()) return mark.error();
  const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    if (const int c = STYBLD_populate_parms(data)) return c;
    return ParmsOf(data->frec)->trim == 0 ? MoveToWallsBody(data->frec) : 0;
  });
  if (code != 0) return code;
  mark.keep();
  UPDATE_log_object_to_update(data->frec);
  return 0;
}

int STYBLD_ask_feature_parents(FEATURE_RECORD* frec, int mode, Vorn::OM::Set* dependence) {
  STYBLD_feature_parms* p = ParmsOf(frec);
  if (!p || !dependence) return 0;
  auto add_reference = [&](Object* o) {
    auto* ref = OfClass<Vorn::FACE_REFERENCE>(o, Vorn::FACE_REFERENCEClassId);
    if (!ref) return;
    dependence->Insert(ref);
    if (FEATURE_RECORD* owner = FREF_ask_frec_of_fref(ref)) dependence->Insert(owner);
  };
  for (int wall = 1; wall <= 2; ++wall)
    for (int i = 0; i < FaceCount(p, wall); ++i) add_reference(FaceRef(p, wall, i));
  if (CM_profile* spine = ProfileAt(p, STYBLD_feature_parms::spine_curveAttId))
    MODL_law_cmp_dependency(spine, mode, dependence);
  add_reference(p->adjacent_blend_1);
  add_reference(p->adjacent_blend_2);
  if (auto* l = OfClass<STYBLD_law_opt_parms>(p, Vorn::STYBLD_law_opt_parmsClassId))
    for (Object* control : {l->tangent_crv_control1, l->tangent_crv_control2})
      if (auto* t = OfClass<Vorn::STYBLD_curve_transition>(control, Vorn::STYBLD_curve_transitionClassId))
        if (auto* law = OfClass<Vorn::MODL_law>(t->dyn_law_parm, Vorn::MODL_lawClassId))
          MODL_law_dependency(law, mode, dependence);
  for (Object* shape : {p->depth, p->skew})
    if (auto* t = OfClass<Vorn::STYBLD_shape_transition>(shape, Vorn::STYBLD_shape_transitionClassId))
      if (t->type == 4)
        if (auto* law = OfClass<Vorn::MODL_law>(t->dyn_law_parm, Vorn::MODL_lawClassId))
          MODL_law_dependency(law, mode, dependence);
  for (const OptionProfile& o : OptionProfiles(p))
    if (CM_profile* c = ProfileAt(o.owner, *o.attribute)) MODL_law_cmp_dependency(c, mode, dependence);
  return 0;
}

int STYBLD_ask_exps(FEATURE_RECORD* frec, Vorn::EXP_expression*** exps, char*** labels, int* count) {
  *exps = nullptr;
  *labels = nullptr;
  *count = 0;
  STYBLD_feature_parms* p = ParmsOf(frec);
  if (!p) return 0;
  std::vector<Vorn::EXP_expression*> found;
  std::vector<char*> names;
  auto add = [&](Object* e, const char* label, const char* part) {
    if (auto* x = OfClass<Vorn::EXP_expression>(e, Vorn::EXP_expressionClassId)) {
      found.push_back(x);
      names.push_back(part ? SM_sprintf("%s %s", nat110(label), part) : SM_sprintf("%s", nat110(label)));
    }
  };
  // A stored law's expressions: Start, Middle, End (type 11) or Start, Slope,
  // End (type 12) of three, else numbered from 1.
  auto add_law = [&](Object* o, const char* label) {
    auto* law = OfClass<Vorn::MODL_law>(o, Vorn::MODL_lawClassId);
    if (!law) return;
    Vorn::EXP_expression** e = nullptr;
    char** n = nullptr;
    int k = 0;
    MODL_law_ask_pm_exp(law, &e, &n, &k);
    static const char* const kMiddle[3] = {"Start", "Middle", "End"};
    static const char* const kSlope[3] = {"Start", "Slope", "End"};
    const char* const* parts = k == 3 && law->type == 11 ? kMiddle : k == 3 && law->type == 12 ? kSlope : nullptr;
    for (int i = 0; i < k; ++i) {
      found.push_back(e[i]);
      names.push_back(parts ? SM_sprintf("%s %s", nat110(label), parts[i]) : SM_sprintf("%s %d", nat110(label), i + 1));
      SM_free(n[i]);
    }
    SM_free(e);
    SM_free(n);
  };
  if (auto* l = OfClass<STYBLD_law_opt_parms>(p, Vorn::STYBLD_law_opt_parmsClassId)) {
    const char* const sides[2] = {"Tube Radius 1", "Tube Radius 2"};
    Object* const controls[2] = {l->tangent_crv_control1, l->tangent_crv_control2};
    for (int k = 0; k < 2; ++k) {
      auto* t = OfClass<Vorn::STYBLD_curve_transition>(controls[k], Vorn::STYBLD_curve_transitionClassId);
      if (!t) continue;
      if (t->type == 0) {
        add(t->start, sides[k], nullptr);
      } else if (t->type == 1 || t->type == 3) {
        add(t->start, sides[k], "Start");
        add(t->end, sides[k], "End");
      } else if (t->type == 2) {
        add(t->start, sides[k], "Start");
        add(t->peak, sides[k], "Peak");
        add(t->end, sides[k], "End");
      } else if (t->type == 4) {
        add_law(t->dyn_law_parm, sides[k]);
      }
    }
  }
  const bool magnitudes = p->shape_control == 1;
  Object* const shapes[2] = {p->depth, p->skew};
  const char* const shape_labels[2] = {magnitudes ? "Tangent Magnitude 1" : "Depth",
                                       magnitudes ? "Tangent Magnitude 2" : "Skew"};
  for (int k = 0; k < 2; ++k)
    if (auto* t = OfClass<Vorn::STYBLD_shape_transition>(shapes[k], Vorn::STYBLD_shape_transitionClassId))
      if (t->type == 4) add_law(t->dyn_law_parm, shape_labels[k]);
  if (found.empty()) return 0;
  *exps = static_cast<Vorn::EXP_expression**>(SM_alloc(found.size() * sizeof(Vorn::EXP_expression*)));
  *labels = static_cast<char**>(SM_alloc(found.size() * sizeof(char*)));
  for (size_t i = 0; i < found.size(); ++i) {
    (*exps)[i] = found[i];
    (*labels)[i] = names[i];
  }
  *count = static_cast<int>(found.size());
  return 0;
}

int STYBLD_delete_feature_parms(FEATURE_RECORD* frec) {
  Trace("STYBLD_delete_feature_parms");
  STYBLD_feature_parms* p = ParmsOf(frec);
  if (!p) return 0;
  // The option's own parts first.
  if (auto* c = OfClass<STYBLD_crv_opt_parms>(p, Vorn::STYBLD_crv_opt_parmsClassId)) {
    DropProfile(frec, c, STYBLD_crv_opt_parms::tangent_curve1AttId);
    DropProfile(frec, c, STYBLD_crv_opt_parms::tangent_curve2AttId);
  } else if (auto* j = OfClass<STYBLD_proj_crv_opt_parms>(p, Vorn::STYBLD_proj_crv_opt_parmsClassId)) {
    DropProfile(frec, j, STYBLD_proj_crv_opt_parms::center_curveAttId);
    DropProfile(frec, j, STYBLD_proj_crv_opt_parms::project_curveAttId);
  } else if (auto* l = OfClass<STYBLD_law_opt_parms>(p, Vorn::STYBLD_law_opt_parmsClassId)) {
    DropProfile(frec, l, STYBLD_law_opt_parms::center_curveAttId);
    if (l->center_copy) {
      const tag_t copy = l->center_copy;
      OM_set_tag(l, STYBLD_law_opt_parms::center_copyAttId, 0);
      if (!UPDATE_is_entity_logged_to_delete(copy)) UPDATE_log_entity_to_delete(copy);
    }
    auto drop_transition = [&](const AttributeId& a) {
      auto* t = OfClass<Vorn::STYBLD_curve_transition>(OM_ask_pointer(l, a), Vorn::STYBLD_curve_transitionClassId);
      Vorn::OM::SetReferencedSubObject(l, a, nullptr);
      if (t) STYBLD__delete_curve_trans(t);
    };
    drop_transition(STYBLD_law_opt_parms::tangent_crv_control1AttId);
    if (!p->both_walls) drop_transition(STYBLD_law_opt_parms::tangent_crv_control2AttId);
  }
  for (int wall = 1; wall <= 2; ++wall) {
    const int n = FaceCount(p, wall);
    for (int i = 0; i < n; ++i) OM_set_pointer_elem(p, FacesAttribute(wall), i, nullptr);
    OM_vset_array_length(p, FacesAttribute(wall), 0, 0);
    const AttributeId& ca =
        wall == 1 ? STYBLD_feature_parms::tangent_collection_1AttId : STYBLD_feature_parms::tangent_collection_2AttId;
    const tag_t collector = wall == 1 ? p->tangent_collection_1 : p->tangent_collection_2;
    if (collector) {
      if (!UPDATE_is_entity_logged_to_delete(collector)) UPDATE_log_entity_to_delete(collector);
      OM_set_tag(p, ca, 0);
    }
  }
  DropProfile(frec, p, STYBLD_feature_parms::spine_curveAttId);
  for (const AttributeId* a : {&STYBLD_feature_parms::depthAttId, &STYBLD_feature_parms::skewAttId}) {
    Object* shape = OM_ask_pointer(p, *a);
    Vorn::OM::SetReferencedSubObject(p, *a, nullptr);
    if (shape) OM_delete_object(shape);
  }
  const int tools = OM_vask_array_length(p, STYBLD_feature_parms::toolsAttId);
  for (int i = 0; i < tools; ++i)
    if (Object* t = OM_ask_pointer_elem(p, STYBLD_feature_parms::toolsAttId, i)) BREF_remove_meta_frec_of_bref(t, frec);
  OM_vset_array_length(p, STYBLD_feature_parms::toolsAttId, 0, 0);
  for (FEATURE_RECORD* m : ModifiedFrecs(frec)) FREC_delete_modifying_frec(frec, m);
  FREC_delete_feature_tags(frec);
  ConvertedFeatures().erase(OM_ask_object_tag(frec));
  return 0;
}

int STYBLD_delete_links(FEATURE_RECORD* frec, bool commit, Vorn::OM::Set* delete_objects) {
  Trace("STYBLD_delete_links");
  if (!frec || !delete_objects) return 0;
  ConvertedFeatures().erase(OM_ask_object_tag(frec));
  if (delete_objects->IsMember(frec)) return 0;
  if (commit)
    for (FEATURE_RECORD* m : ModifiedFrecs(frec))
      if (delete_objects->IsMember(m)) FREC_delete_modifying_frec(frec, m);
  STYBLD_feature_parms* p = ParmsOf(frec);
  if (!p) return 0;
  // The walls count as deleted with their collector, or their first face.
  bool walls = false;
  if (p->tangent_collection_1 && delete_objects->IsMember(p->tangent_collection_1))
    walls = true;
  else if (p->tangent_collection_2)
    walls = delete_objects->IsMember(p->tangent_collection_2);
  else if (Vorn::FACE_REFERENCE* first = FaceRef(p, 2, 0))
    walls = delete_objects->IsMember(first);
  bool sections = false;
  if (CM_profile* spine = ProfileAt(p, STYBLD_feature_parms::spine_curveAttId))
    sections = MODL_law_is_cmp_dep_del(spine, 1, delete_objects) != 0;
  for (const OptionProfile& o : OptionProfiles(p)) {
    if (sections) break;
    // The projected option's center curve is no section of its own.
    if (o.attribute == &STYBLD_proj_crv_opt_parms::center_curveAttId) continue;
    if (CM_profile* c = ProfileAt(o.owner, *o.attribute)) sections = MODL_law_is_cmp_dep_del(c, 1, delete_objects) != 0;
  }
  if (walls || sections) {
    if (p->trim == 1 && commit && !SUP_is_feature_suppressed(frec) && DELETE_CM_dumbify_feature()) {
      int error = 0;
      ConvertedFeatures().insert(OM_ask_object_tag(frec));
      convert_to_brep_feature(frec, &error);
      if (error != 0) {
        ConvertedFeatures().erase(OM_ask_object_tag(frec));
        delete_objects->Insert(frec);
      }
    } else {
      delete_objects->Insert(frec);
    }
    return 0;
  }
  if (!commit) return 0;
  if (CM_profile* spine = ProfileAt(p, STYBLD_feature_parms::spine_curveAttId)) CMP_adjust_cm_profile(spine, delete_objects);
  for (const OptionProfile& o : OptionProfiles(p))
    if (CM_profile* c = ProfileAt(o.owner, *o.attribute)) CMP_adjust_cm_profile(c, delete_objects);
  for (int wall = 1; wall <= 2; ++wall) {
    if (wall == 2 && !p->tangent_collection_2) break;
    for (int i = FaceCount(p, wall) - 1; i >= 0; --i)
      if (Object* ref = OM_ask_pointer_elem(p, FacesAttribute(wall), i); ref && delete_objects->IsMember(ref))
        OM_remove_elems(p, FacesAttribute(wall), i, 1);
  }
  return 0;
}

int STYBLD_rm_unused_feature_refs(FEATURE_RECORD* frec, Vorn::OM::Set* unused) {
  STYBLD_feature_parms* p = ParmsOf(frec);
  if (!p || !unused) return 0;
  // Every element is tested: an element removed in place is not stepped over.
  for (int wall = 1; wall <= 2; ++wall) {
    int i = 0;
    while (i < FaceCount(p, wall)) {
      Object* ref = OM_ask_pointer_elem(p, FacesAttribute(wall), i);
      if (ref && unused->IsMember(ref))
        OM_remove_elems(p, FacesAttribute(wall), i, 1);
      else
        ++i;
    }
    if (FaceCount(p, wall) == 0) OM_vset_array_length(p, FacesAttribute(wall), 0, 0);
  }
  return 0;
}

int STYBLD_check(FEATURE_RECORD* frec, Vorn::OM::OM_check_control_s* control) {
  STYBLD_feature_parms* p = ParmsOf(frec);
  if (!frec || SUP_is_feature_suppressed(frec)) return 0;
  int result = 0;
  auto message = [&](const char* format) {
    OM_check_message(control, format, static_cast<void*>(frec));
    result = 5;
  };
  if (!p) {
    message("Feature record &%p has no styled blend parameters");
    return result;
  }
  if (!p->tangent_faces_1) message("Feature record &%p Tangent Faces 1 is NULL");
  if (!p->tangent_faces_2) message("Feature record &%p Tangent Faces 2 is NULL");
  for (int wall = 1; wall <= 2; ++wall) {
    const int n = FaceCount(p, wall);
    // Every face reference of the wall must be among its collector's objects.
    std::vector<tag_t> held;
    const tag_t collector_tag = wall == 1 ? p->tangent_collection_1 : p->tangent_collection_2;
    auto* collector = OfClass<Vorn::SC_collector>(TAG_ask_pointer_of_tag(collector_tag), Vorn::SC_collectorClassId);
    if (collector) {
      int count = 0;
      Vorn::PoolArray<tag_t> objects;
      SC_collector_ask_objects(collector, &count, objects.out());
      held.assign(objects.get(), objects.get() + count);
    }
    for (int i = 0; i < n; ++i)
      if (Vorn::FACE_REFERENCE* ref = FaceRef(p, wall, i);
          !ref || (collector && std::find(held.begin(), held.end(), OM_ask_object_tag(ref)) == held.end())) {
        message(wall == 1 ? "Feature record &%p Tangent Collection 1 is out of sync with array"
                          : "Feature record &%p Tangent Collection 2 is out of sync with array");
        break;
      }
  }
  if (!p->tangent_collection_1) message("Feature record &%p Tangent Collection 1 is NULL");
  if (!p->tangent_collection_2 && !WallTwoIsOneDatumPlane(p)) message("Feature record &%p Tangent Collection 2 is NULL");
  if (Object* spine = p->spine_curve) {
    auto* profile = OfClass<CM_profile>(spine, Vorn::CM_profileClassId);
    if (!profile || !CMP_is_valid_cm_profile(profile)) message("spine_curve of feature record &%p is corrupted");
  }
  for (const OptionProfile& o : OptionProfiles(p)) {
    Object* value = OM_ask_pointer(o.owner, *o.attribute);
    if (!value) continue;
    auto* profile = OfClass<CM_profile>(value, Vorn::CM_profileClassId);
    if (profile && CMP_is_valid_cm_profile(profile)) continue;
    if (o.attribute == &STYBLD_crv_opt_parms::tangent_curve1AttId)
      message("tangent_curve1 of feature record &%p is corrupted");
    else if (o.attribute == &STYBLD_crv_opt_parms::tangent_curve2AttId)
      message("tangent_curve2 of feature record &%p is corrupted");
    else if (o.attribute != &STYBLD_proj_crv_opt_parms::project_curveAttId)
      message("law center_curve of feature record &%p is corrupted");
  }
  return result;
}

int STYBLD_copy_frec(FEATURE_RECORD* source, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy) {
  Trace("STYBLD_copy_frec");
  STYBLD_feature_parms* from = ParmsOf(source);
  if (!from || !copy) return STYBLD_ERR_not_a_blend;
  // The copy's parameter object, of the source's class, takes the source's through the closure.
  if (!FREC_ask_parms_of_frec(copy))
    Vorn::OM::SetReferencedSubObject(copy, FEATURE_RECORD::parmsAttId, CM_create_object(OM_ask_object_class(from)));
  if (const int code = CMCP_copy_subobject(FREC_ask_parms_of_frec(copy), closure)) return code;
  STYBLD_feature_parms* to = ParmsOf(copy);
  if (!from || !to || OfClass<STYBLD_crv_opt_parms>(to, Vorn::STYBLD_crv_opt_parmsClassId)) return 0;
  const tag_t pairs[2][2] = {{from->tangent_collection_1, to->tangent_collection_1},
                             {from->tangent_collection_2, to->tangent_collection_2}};
  for (int k = 0; k < 2; ++k) {
    if (!pairs[k][0] || !pairs[k][1]) continue;
    double point[3] = {0, 0, 0};
    int side = 0, flag = 0;
    if (CMCP_ask_object_pick_point(pairs[k][0], pairs[k][1], point, &side, &flag))
      OM_set_logical(to, k == 0 ? STYBLD_feature_parms::reverse_normal_1AttId : STYBLD_feature_parms::reverse_normal_2AttId,
                     side == 1);
  }
  return 0;
}

int STYBLD_replace_parents(FEATURE_RECORD* frec, Vorn::OM_tag_map* map) {
  STYBLD_feature_parms* p = ParmsOf(frec);
  if (!p) return 0;
  const tag_t before[2] = {p->tangent_collection_1, p->tangent_collection_2};
  if (const int code = FMI_invoke_replace_parents_as_class(frec, Vorn::FEATURE_PARMSClassId, map)) return code;
  const tag_t after[2] = {p->tangent_collection_1, p->tangent_collection_2};
  for (int k = 0; k < 2; ++k) {
    if (!before[k] || !after[k]) continue;
    double point[3] = {0, 0, 0};
    int side = 0, flag = 0;
    if (CMCP_ask_object_pick_point(before[k], after[k], point, &side, &flag) && side != 0) {
      const AttributeId& a =
          k == 0 ? STYBLD_feature_parms::reverse_normal_1AttId : STYBLD_feature_parms::reverse_normal_2AttId;
      OM_set_logical(p, a, !(k == 0 ? p->reverse_normal_1 : p->reverse_normal_2));
    }
  }
  return 0;
}

int STYBLD_ask_body_parents(FEATURE_RECORD* frec, Vorn::OM::Set* parents) {
  STYBLD_feature_parms* p = ParmsOf(frec);
  if (!p || !parents || p->trim != 0) return 0;
  if (Vorn::FACE_REFERENCE* first = FaceRef(p, 1, 0)) parents->Insert(first);
  return 0;
}

int STYBLD_delete_with_parent(FEATURE_RECORD* frec, Vorn::OM::Set* deleted, bool flag, bool* out) {
  *out = false;
  STYBLD_feature_parms* p = ParmsOf(frec);
  if (!flag || !p || !deleted || p->trim != 0) return 0;
  for (int i = OM_vask_array_length(p, STYBLD_feature_parms::toolsAttId) - 1; i >= 0; --i)
    if (Object* t = OM_ask_pointer_elem(p, STYBLD_feature_parms::toolsAttId, i); t && deleted->IsMember(t))
      OM_remove_elems(p, STYBLD_feature_parms::toolsAttId, i, 1);
  return 0;
}

int STYBLD_populate_from_collectors(FEATURE_RECORD* frec, Vorn::SC_collector*, AttributeId attribute, Object*,
                                    int count, unsigned int* tags, int, unsigned int*) {
  STYBLD_feature_parms* p = ParmsOf(frec);
  if (!p) return 0;
  int wall = 0;
  if (attribute == STYBLD_feature_parms::tangent_collection_1AttId) wall = 1;
  if (attribute == STYBLD_feature_parms::tangent_collection_2AttId) wall = 2;
  if (wall == 0) return 0;
  std::vector<Object*> objects;
  for (int i = 0; i < count && tags; ++i) objects.push_back(TAG_ask_pointer_of_tag(tags[i]));
  OM_vset_array_length(p, FacesAttribute(wall), 0, 0);
  if (!objects.empty()) OM_replace_pointer_elems(p, FacesAttribute(wall), 0, int(objects.size()), objects.data());
  return 0;
}

void STYBLD_reset_feature_profile(STYBLD_data_s* data, int which) {
  STYBLD_feature_parms* p = data ? ParmsOf(data->frec) : nullptr;
  if (!p) return;
  if (auto* c = OfClass<STYBLD_crv_opt_parms>(p, Vorn::STYBLD_crv_opt_parmsClassId)) {
    if (which == 0) Vorn::OM::SetReferencedSubObject(c, STYBLD_crv_opt_parms::tangent_curve1AttId, nullptr);
    if (which == 1) Vorn::OM::SetReferencedSubObject(c, STYBLD_crv_opt_parms::tangent_curve2AttId, nullptr);
  } else if (auto* j = OfClass<STYBLD_proj_crv_opt_parms>(p, Vorn::STYBLD_proj_crv_opt_parmsClassId)) {
    if (which == 2) Vorn::OM::SetReferencedSubObject(j, STYBLD_proj_crv_opt_parms::project_curveAttId, nullptr);
    if (which == 3) Vorn::OM::SetReferencedSubObject(j, STYBLD_proj_crv_opt_parms::center_curveAttId, nullptr);
  } else if (auto* l = OfClass<STYBLD_law_opt_parms>(p, Vorn::STYBLD_law_opt_parmsClassId)) {
    if (which == 3) Vorn::OM::SetReferencedSubObject(l, STYBLD_law_opt_parms::center_curveAttId, nullptr);
  }
}

void STYBLD_unlink_section_from_CM_profile(STYBLD_data_s* data, tag_t center, tag_t project, tag_t tangent1,
                                           tag_t tangent2, tag_t spine) {
  STYBLD_feature_parms* p = data && data->dialog ? ParmsOf(data->frec) : nullptr;
  if (!p) return;
  // The object already is of the dialog's method: its profiles keep their builders.
  const int asked = data->dialog->tangent_method == 0   ? Vorn::STYBLD_crv_opt_parmsClassId
                    : data->dialog->tangent_method == 1 ? Vorn::STYBLD_law_opt_parmsClassId
                    : data->dialog->tangent_method == 2 ? Vorn::STYBLD_proj_crv_opt_parmsClassId
                                                        : 0;
  if (asked && OM_ask_object_class(p) == asked) return;
  auto unlink = [](Object* owner, const AttributeId& a, tag_t builder) {
    if (builder)
      if (CM_profile* profile = ProfileAt(owner, a)) CMP_remove_section_builder(profile, builder);
  };
  if (auto* c = OfClass<STYBLD_crv_opt_parms>(p, Vorn::STYBLD_crv_opt_parmsClassId)) {
    unlink(c, STYBLD_crv_opt_parms::tangent_curve1AttId, tangent1);
    unlink(c, STYBLD_crv_opt_parms::tangent_curve2AttId, tangent2);
  } else if (auto* j = OfClass<STYBLD_proj_crv_opt_parms>(p, Vorn::STYBLD_proj_crv_opt_parmsClassId)) {
    unlink(j, STYBLD_proj_crv_opt_parms::center_curveAttId, center);
    unlink(j, STYBLD_proj_crv_opt_parms::project_curveAttId, project);
  } else if (auto* l = OfClass<STYBLD_law_opt_parms>(p, Vorn::STYBLD_law_opt_parmsClassId)) {
    unlink(l, STYBLD_law_opt_parms::center_curveAttId, center);
  }
  unlink(p, STYBLD_feature_parms::spine_curveAttId, spine);
}

void STYBLD_delete_dynamic_law_parms(STYBLD_data_s* data) {
  STYBLD_feature_parms* p = data ? ParmsOf(data->frec) : nullptr;
  if (!p) return;
  // The laws are detached only: the working record keeps its pointers to them.
  for (Object* shape : {p->depth, p->skew})
    if (auto* t = OfClass<Vorn::STYBLD_shape_transition>(shape, Vorn::STYBLD_shape_transitionClassId))
      Vorn::OM::SetReferencedSubObject(t, Vorn::STYBLD_shape_transition::dyn_law_parmAttId, nullptr);
  if (auto* l = OfClass<STYBLD_law_opt_parms>(p, Vorn::STYBLD_law_opt_parmsClassId))
    for (Object* control : {l->tangent_crv_control1, l->tangent_crv_control2})
      if (auto* t = OfClass<Vorn::STYBLD_curve_transition>(control, Vorn::STYBLD_curve_transitionClassId))
        Vorn::OM::SetReferencedSubObject(t, Vorn::STYBLD_curve_transition::dyn_law_parmAttId, nullptr);
}

int STYBLD_ask_ui_parents(FEATURE_RECORD* frec, CMCP_parent_select_c** parents, int* count) {
  STYBLD_feature_parms* p = ParmsOf(frec);
  if (!p) return 0;
  if (p->algorithm_version < 60)
    return FMI_invoke_ui_parents_as_class(frec, Vorn::FEATURE_PARMS::ThisClassId, parents, count);
  const int first = *count;
  auto append = [&](const char* label, tag_t tag) {
    *parents = static_cast<CMCP_parent_select_c*>(SM_realloc(*parents, (*count + 1) * sizeof(CMCP_parent_select_c)));
    CMCP_parent_select_c& e = (*parents)[*count];
    CMCP_init_cmcp_parent_select(&e);
    std::snprintf(e.label, sizeof e.label, "%s", label);
    e.tag = tag;
    ++*count;
    return &e;
  };
  std::vector<int> collectors;  // entries whose selection words the triples must not replace
  auto collector = [&](const char* label, tag_t tag) {
    append(label, tag)->collectorClass = SC_ask_sc_class(tag);
    collectors.push_back(*count - 1);
  };
  if (FaceCount(p, 1) > 0 && p->tangent_collection_1) collector("Face Chain 1", p->tangent_collection_1);
  if (FaceCount(p, 2) > 0) {
    if (p->tangent_collection_2) {
      collector("Face Chain 2", p->tangent_collection_2);
    } else if (auto* ref = OfClass<Vorn::FACE_REFERENCE>(FaceRef(p, 2, 0), Vorn::FACE_REFERENCEClassId)) {
      if (const tag_t eid = FREF_ask_wb_eid_of_fref(ref)) append("Face Chain 2", eid);
    }
  }
  struct Section {
    const char* label;
    Object* owner;
    const AttributeId* attribute;
  };
  std::vector<Section> sections;
  if (auto* c = OfClass<STYBLD_crv_opt_parms>(p, Vorn::STYBLD_crv_opt_parmsClassId)) {
    sections.push_back({"Curve Chain 1", c, &STYBLD_crv_opt_parms::tangent_curve1AttId});
    sections.push_back({"Curve Chain 2", c, &STYBLD_crv_opt_parms::tangent_curve2AttId});
  } else if (auto* j = OfClass<STYBLD_proj_crv_opt_parms>(p, Vorn::STYBLD_proj_crv_opt_parmsClassId)) {
    sections.push_back({"Profile Curve", j, &STYBLD_proj_crv_opt_parms::project_curveAttId});
    if (!j->auto_center) sections.push_back({"Center Curve", j, &STYBLD_proj_crv_opt_parms::center_curveAttId});
  } else if (auto* l = OfClass<STYBLD_law_opt_parms>(p, Vorn::STYBLD_law_opt_parmsClassId)) {
    if (!l->auto_center) sections.push_back({"Center Curve", l, &STYBLD_law_opt_parms::center_curveAttId});
  }
  sections.push_back({"Spine Curve", p, &STYBLD_feature_parms::spine_curveAttId});
  for (const Section& sec : sections) {
    const CM_profile* profile = ProfileAt(sec.owner, *sec.attribute);
    if (!profile) continue;
    if (const int code = CMP_ask_section_ui_parents(sec.label, 0, false, profile, 4, 5, 255, parents, count)) {
      CMCP_free_cmcp_parent_select_array(*parents, *count);
      *parents = nullptr;
      *count = 0;
      return code;
    }
  }
  const std::pair<const char*, Object*> edges[2] = {{"Edge of Blend 1", p->adjacent_edge_1},
                                                    {"Edge of Blend 2", p->adjacent_edge_2}};
  for (const auto& [label, object] : edges)
    if (auto* ref = OfClass<Vorn::EDGE_REFERENCE>(object, Vorn::EDGE_REFERENCEClassId)) {
      int edge = 0, target = 0;
      EREF_ask_edge_on_top_target(ref, &edge, &target);
      if (edge)
        if (const tag_t eid = EREF_ask_wb_eid_of_eref(EREF_ask_eref_of_edge(edge))) append(label, eid);
    }
  for (int i = first; i < *count; ++i) CMCP_ask_triple_of_tag((*parents)[i].tag, &(*parents)[i]);
  for (int i : collectors) {
    int* selection = (*parents)[i].selection;
    selection[0] = 3711;
    selection[1] = 16;
    selection[2] = 4;
  }
  return 0;
}

int STYBLD_part_convert(FEATURE_RECORD* frec, int version) {
  STYBLD_feature_parms* p = ParmsOf(frec);
  if (!p || version > 39 || p->tangent_collection_1) return 0;
  // The display entity of wall 1's first face names the part the
  // collectors are made in (the record itself when it has none).
  tag_t owner = 0;
  for (int i = 0; i < FaceCount(p, 1) && !owner; ++i)
    if (Vorn::FACE_REFERENCE* ref = FaceRef(p, 1, i)) owner = MOD_UI_disp_entity_of_ref(OM_ask_object_tag(ref));
  if (!owner) owner = OM_ask_object_tag(frec);
  const int walls = WallTwoIsOneDatumPlane(p) ? 1 : 2;
  int error = 0;
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(UNDO_WB_invisible, "Styled Blend Convert", &error);
  if (error != 0) return error;
  int code = 0;
  tag_t made[2] = {0, 0};
  for (int wall = 1; wall <= walls && code == 0; ++wall) {
    std::vector<tag_t> refs;
    for (int i = 0; i < FaceCount(p, wall); ++i)
      if (Vorn::FACE_REFERENCE* ref = FaceRef(p, wall, i)) refs.push_back(OM_ask_object_tag(ref));
    Vorn::SC_FACE* rule = Vorn::SC_FACEFactory::sc_face_wo_update(Vorn::SC_FACE::kFaceList, 0,
                                                                   static_cast<int>(refs.size()), refs.data());
    Vorn::SC_rule* rules[1] = {rule};
    Vorn::SC_collector* collector = rule ? Vorn::SC_collectorFactory::from_rules(owner, 1, rules) : nullptr;
    if (!collector) {
      if (rule) OM_delete_object(rule);
      code = DOCSHAPE_ERR_bad_input;
      break;
    }
    made[wall - 1] = OM_ask_object_tag(collector);
  }
  if (code == 0) {
    OM_set_tag(p, STYBLD_feature_parms::tangent_collection_1AttId, made[0]);
    if (made[1]) OM_set_tag(p, STYBLD_feature_parms::tangent_collection_2AttId, made[1]);
    UNDO_WB_delete_mark(mark, "Styled Blend Convert");
  } else {
    UNDO_WB_undo_to_mark(mark, "Styled Blend Convert");
    UNDO_WB_delete_mark(mark, "Styled Blend Convert");
  }
  return code;
}

void STYBLD_init_method(void) {
  // The token is registered once however often the family registers.
  if (RDEBUG_ask_registration_count(kToken) == 0) RDEBUG_register_token(kToken);
  RDEBUG_set_flag(kToken, 0);
  const int c = Vorn::STYBLD_feature_parmsClassId;
  FMI_set_create_body(c, STYBLD_create_body);
  FMI_set_apply_feature(c, STYBLD_apply);
  FMI_set_check(c, STYBLD_check);
  FMI_set_ask_parents(c, STYBLD_ask_feature_parents);
  FMI_set_ask_exps(Vorn::STYBLD_law_opt_parmsClassId, STYBLD_ask_exps);
  FMI_set_ask_name(c, STYBLD_ask_name);
  FMI_set_delete(c, STYBLD_delete_feature_parms);
  FMI_set_process_delete_links(c, STYBLD_delete_links);
  FMI_set_rm_unused_refs(c, STYBLD_rm_unused_feature_refs);
  FMI_set_ask_body_parents(c, STYBLD_ask_body_parents);
  FMI_set_delete_with_parent(c, STYBLD_delete_with_parent);
  FMI_set_populate_parms_from_sc(c, STYBLD_populate_from_collectors);
  FMI_set_copy(c, STYBLD_copy_frec);
  FMI_set_replace_parents(c, STYBLD_replace_parents);
  FMI_set_ui_parents(c, STYBLD_ask_ui_parents);
  FMI_set_part_convert(c, STYBLD_part_convert);
  FMA_set_can_be_moved(c, false);
  FMA_set_use_new_recreate(c, true);
  FMA_set_can_be_instanced(c, false);
  FMA_set_can_be_converted(c, true);
}

}  // extern "C"
