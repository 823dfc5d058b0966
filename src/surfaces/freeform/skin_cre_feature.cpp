// Creation and update of the skin features: the body by kind, its face
// labels, the strings brought up to date or replaced by a pending edit, the
// lateral references other features hold, and the used-by links after a
// profile update.

#include <algorithm>
#include <cstring>
#include <vector>

#include "curves/derived/on_surface/dcurve_tools.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/cmp.h"
#include "featurebase/face_labels.h"
#include "featurebase/profile_update.h"
#include "featurebase/ref_queries.h"
#include "featurebase/references.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "numerics/scale.h"
#include "reckon/law_fit.h"
#include "surfaces/freeform/skin_internal.h"
#include "visual/display.h"
#include "vorn/FF_BOUNDED_PLANE_PARMS.h"
#include "vorn/SKIN_PARMS.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using Vorn::CM_profile;
using Vorn::FEATURE_RECORD;
using Vorn::SKIN_PARMS;

namespace {

constexpr const char* kCreFeatureSource = "skin_cre_feature";
constexpr int kSolidBody = 5601;

int g_last_body_type = 0;

const char* CreationMessage(int kind) {
  switch (kind) {
    case 1: return "Creating Swept Feature";
    case 2: return "Creating Through Curve Mesh Feature";
    case 3: return "Creating Through Curves Feature";
    case 4: return "Creating Ruled Feature";
    case 5: return "Creating Bounded Plane Feature";
    default: return "";
  }
}

// Kinds with cap positions: swept, curve mesh, through curves, ruled.
bool HasCaps(int kind) { return kind >= 1 && kind <= 4; }

std::vector<int> Faces(int body) {
  std::vector<int> faces;
  int n = 0;
  Vorn::KernelArray<int> array;
  if (skin::KernelKnows(body) && Vorn::Error::KernelCode([&] { return VX_BODY_ask_faces(body, &n, array.out()); }) == 0)
    faces.assign(array.get(), array.get() + n);
  return faces;
}

int Release() {
  const tag_t part = CONTEXT_ask_work_part();
  return part ? PART_ask_release_number(part) : 0;
}

void SetParam(SKIN_PARMS* p, int i, int value) {
  if (i < skin::ParamCount(p) && skin::Param(p, i) != value) OM_set_int_elem(p, SKIN_PARMS::paramsAttId, i, value);
}

void SetCapPositions(SKIN_PARMS* p, const int positions[2]) {
  int index[2] = {-1, -1};
  if (!SKIN_ask_cap_label_index(skin::Kind(p), index)) return;
  SetParam(p, index[0], positions[0]);
  SetParam(p, index[1], positions[1]);
}

// The category-14 data of all the feature's strings.
std::vector<int> Builders(FEATURE_RECORD* record) {
  skin::List list;
  SKIN_ask_parm_profiles(14, record, list.slot());
  return list.values();
}

void Difference(const std::vector<int>& before, const std::vector<int>& after, int gained, int dropped) {
  for (int b : before)
    if (std::find(after.begin(), after.end(), b) == after.end() && dropped) KI_ptinli(dropped, 0, 1, &b);
  for (int a : after)
    if (std::find(before.begin(), before.end(), a) == before.end() && gained) KI_ptinli(gained, 0, 1, &a);
}

// Labels the record's edges of a sheet body (creation step 10 and update step 7).
int LabelSheetEdges(FEATURE_RECORD* record, SKIN_PARMS* p, int new_labelling) {
  const int kind = skin::Kind(p);
  const int body = FREC_ask_tool_body(record);
  int error = 0, code = 0;
  if (kind == 4) {
    LOFT* raw = nullptr;
    get_tcurve_data(record, &raw, &error);
    if (error) return error;
    Vorn::Owned<LOFT, free_tcurve_data> input(raw);
    input->new_labelling = new_labelling;
    SKIN_label_tcurve_edges(input.get(), body, skin::Tol(p, 0), &code);
  } else if (kind == 1) {
    SKIN_IN* raw = nullptr;
    get_skin_data(record, &raw, &error);
    if (error) return error;
    Vorn::Owned<SKIN_IN, skin_free_skin_in> input(raw);
    input->new_labelling = new_labelling;
    const bool single = skin::SectionCount(p) == 1 && skin::Param(p, 2) == 3;
    if (single && k43skin_single_at_mid_status() != 0)
      SKIN_label_swept_edges_2(input.get(), body, skin::Tol(p, 0), &code);
    else
      SKIN_label_swept_edges(input.get(), body, skin::Tol(p, 0), &code);
  }
  return code > 0 ? SKIN_ERR_string_failed : 0;
}

}  // namespace

extern "C" {

int SKIN_ask_last_body_type(void) { return g_last_body_type; }

void SKIN_display_body_type(void) {
  mtStatusArea(g_last_body_type == kSolidBody ? "Solid Body Created" : "Sheet Body Created");
}

void skin_check_face_labels(int cap_flag, FEATURE_RECORD* record, const int caps[2]) {
  SKIN_PARMS* p = skin::ParmsOf(record);
  if (!p) return;
  if (cap_flag == 1) cap_flag = HasCaps(skin::Kind(p)) ? 1 : 0;
  const std::vector<int> faces = Faces(FREC_ask_tool_body(record));
  const int n = static_cast<int>(faces.size());
  int unlabelled = 0;
  int positions[2] = {-1, -1};
  for (int i = 0; i < n; ++i) {
    FREF_face_label_s_t label{};
    if (FREF_ask_face_label_of_face(faces[i], &label) != 0 || label.label == 0) {
      const FREF_face_label_s_t made{record, 10000 * n + unlabelled++, 0};
      FREF_set_face_label_of_face(faces[i], &made);
    }
    if (cap_flag) {
      if (caps[0] && faces[i] == caps[0]) positions[0] = i + 1;
      if (caps[1] && faces[i] == caps[1]) positions[1] = i + 1;
    }
  }
  if (cap_flag) {
    int index[2] = {-1, -1};
    if (SKIN_ask_cap_label_index(skin::Kind(p), index)) {
      if (positions[0] > 0) SetParam(p, index[0], positions[0]);
      if (positions[1] > 0) SetParam(p, index[1], positions[1]);
    }
  }
  if (p->hi_face_label != n) OM_set_int(p, SKIN_PARMS::hi_face_labelAttId, n);
}

void skin_label_faces_v103(FEATURE_RECORD* record, const int caps[2], int* error) {
  *error = 0;
  SKIN_PARMS* p = skin::ParmsOf(record);
  if (!p) return;
  const std::vector<int> faces = Faces(FREC_ask_tool_body(record));
  const int kind = skin::Kind(p);
  if (HasCaps(kind)) {
    int positions[2] = {0, 0};
    for (size_t i = 0; i < faces.size(); ++i) {
      if (caps[0] && faces[i] == caps[0]) positions[0] = static_cast<int>(i) + 1;
      if (caps[1] && faces[i] == caps[1]) positions[1] = static_cast<int>(i) + 1;
    }
    SetCapPositions(p, positions);
  }
  int next = 1;
  const auto give = [&](int face) {
    const FREF_face_label_s_t label{record, next++, 0};
    FREF_set_face_label_of_face(face, &label);
  };
  if (caps[0]) give(caps[0]);
  if (caps[1]) give(caps[1]);
  for (int f : faces)
    if (f != caps[0] && f != caps[1]) give(f);
}

void skin_reset_face_label(FEATURE_RECORD* record) {
  SKIN_PARMS* p = skin::ParmsOf(record);
  if (!p) return;
  FREF_reset_face_label_of_face(record, (skin::Sense(p) & SKIN_SENSE_solid) ? 3 : 1, -1, 10001);
}

void skin_list_difference(int before, int after, int gained, int dropped) {
  Difference(skin::ListValues(before), skin::ListValues(after), gained, dropped);
}

void skin_create_body(FEATURE_RECORD* record, int new_labelling, int caps[2], int* error) {
  *error = 0;
  caps[0] = caps[1] = 0;
  SKIN_PARMS* p = skin::ParmsOf(record);
  int body = 0;
  switch (skin::Kind(p)) {
    case 1: SKIN_create_swept_body(record, new_labelling, &body, caps, error); break;
    case 2: SKIN_create_cvmesh_body(record, new_labelling, &body, caps, error); break;
    case 3:
    case 4: SKIN_create_tcurve_body(record, new_labelling, &body, caps, error); break;
    case 5: SKIN_create_bplane_body(record, &body, error); break;
    default: ERROR_raise(kCreFeatureSource, __LINE__, 0, "Unknown skin type = %d ", skin::Kind(p));
  }
  if (*error) return;
  if (!skin::KernelKnows(body)) {
    *error = SKIN_ERR_body_failed;
    return;
  }
  Vorn::ScratchEntity made(body);
  // A body taken over from a legacy format stays the feature's body while
  // the rebuilt one matches it within the distance tolerance.
  if (p->marrow_flag && OM_vask_array_length(p, SKIN_PARMS::marrow_brefsAttId) >= 2) {
    const int stored = BREF_ask_kvtag_of_bref(OM_ask_pointer_elem(p, SKIN_PARMS::marrow_brefsAttId, 0));
    const int compared = BREF_ask_kvtag_of_bref(OM_ask_pointer_elem(p, SKIN_PARMS::marrow_brefsAttId, 1));
    const double tolerance = skin::Tol(p, 0) * pxsfac[0];
    double deviation = 0.0;
    int mismatch = 0, copy = 0;
    if (stored && compared) {
      GENERAL_SURF_compare_bodies(compared, made.get(), tolerance, &deviation, &mismatch);
      if (deviation < tolerance && Vorn::Error::KernelCode([&] { return VX_ENTITY_copy(stored, &copy); }) == 0) {
        int failed = 0;
        GENERAL_SURF_map_face_labels(made.get(), copy, &failed);
        made.reset(copy);
      }
    }
  }
  const int previous = FREC_ask_tool_body(record);
  if (previous && previous != body && skin::KernelKnows(previous)) {
    if (const int code = Vorn::Error::KernelCode([&] { return VX_ENTITY_delete(1, &previous); })) {
      *error = code;
      return;
    }
  }
  // The body entity names the tool body, so the part file carries it.
  tag_t entity = FREC_ask_body_eid_p(record);
  if (entity && ES_solid_is_a_body(entity)) {
    *error = ES_solid_set_kernvex_tag(entity, static_cast<tag_t>(made.get()));
  } else {
    *error = ES_create_solid_entity(PART_ask_part_of_object(record->GetTag()), static_cast<tag_t>(made.get()),
                                    RM_solid_body, &entity);
    if (*error == 0) FREC_set_body_eid(record, entity);
  }
  if (*error) return;
  FREC_set_tool_body(record, made.release());
  // The body reference follows the body it stands for.
  if (Vorn::BREF* bref = BREF_ask_bref_of_frec(record)) {
    BREF_set_kvtag_of_bref(bref, FREC_ask_tool_body(record));
    BREF_set_wbeid_of_bref(bref, FREC_ask_body_eid_p(record));
  }
}

void SKIN_create_feature(int sign, Vorn::FEATURE_PARMS* parms_in, FEATURE_RECORD** record_out, int* new_body,
                         int* error) {
  *error = 0;
  Vorn::CurveFitVersionGuard fit_version;
  fit_version.Set(90);
  FEATURE_RECORD* record = record_out ? *record_out : nullptr;
  auto* parms = static_cast<SKIN_PARMS*>(parms_in);
  if (!record || !skin::IsSkinParms(parms)) {
    *error = SKIN_ERR_body_failed;
    return;
  }
  const int release = Release();
  *error = Vorn::Error::firewall(kCreFeatureSource, __LINE__, [&]() -> int {
    OM_set_byte(parms, SKIN_PARMS::marrow_flagAttId, 0);
    OM_set_array_length(parms, SKIN_PARMS::marrow_brefsAttId, 0);
    mtStatusArea(CreationMessage(skin::Kind(parms)));
    *new_body = sign == 0 ? 1 : 0;
    if (sign == 0) sign = 1;
    OM_object_t* copy = OM_deep_copy_object(parms, record);
    if (OM_ask_pointer(record, FEATURE_RECORD::parmsAttId))
      OM_delete_referenced_object(record, FEATURE_RECORD::parmsAttId);
    OM_set_pointer(record, FEATURE_RECORD::parmsAttId, copy);
    CMP_fix_up_frec_snapshot(record);
    if (skin::Kind(parms) == 5 && release >= 30) FREC_set_frec_version(record, 2);
    int e = 0, caps[2] = {0, 0};
    skin_create_body(record, 1, caps, &e);
    if (e) return e;
    g_last_body_type = skin::BodyType(FREC_ask_tool_body(record));
    SKIN_PARMS* own = skin::ParmsOf(record);
    const short solid = static_cast<short>(g_last_body_type == kSolidBody ? SKIN_SENSE_solid : 0);
    skin::SetSense(parms, static_cast<short>((skin::Sense(parms) & ~SKIN_SENSE_solid) | solid));
    skin::SetSense(own, skin::Sense(parms));
    FREC_set_sign(record, sign);
    int assigned = 0;
    assign_feature_record(FREC_ask_tool_body(record), sign, nullptr, &record, &assigned);
    if (assigned) return assigned;
    SKIN_fix_up_usedby_links(1, record);
    skin_check_face_labels(0, record, caps);
    if (g_last_body_type != kSolidBody && release >= 30) {
      FREC_set_frec_version(record, 2);
      if (const int code = LabelSheetEdges(record, own, 1)) return code;
    }
    return 0;
  });
  if (*error) mtStatusArea("");
}

void SKIN_edit_feature(FEATURE_RECORD* record, int* error) {
  *error = 0;
  Vorn::CurveFitVersionGuard fit_version;
  SKIN_PARMS* p = skin::ParmsOf(record);
  if (!p) {
    *error = SKIN_ERR_body_failed;
    return;
  }
  if (skin::Version(p) >= 75) fit_version.Set(skin::Version(p));
  *error = Vorn::Error::firewall(kCreFeatureSource, __LINE__, [&]() -> int {
    skin::List list1, list2;
    if (const int code = SKIN_edit_parms(record, list1.get(), list2.get())) return code;
    p = skin::ParmsOf(record);
    int single = 0, ignored = 0;
    int new_labelling = 1;
    if (!(skin::Sense(p) & SKIN_SENSE_new_labels))
      new_labelling = SKIN__ask_lateral_refs(0, 1, record, nullptr, &single, &ignored) == 0 ? 1 : 0;
    int caps[2] = {0, 0}, e = 0;
    skin_create_body(record, new_labelling, caps, &e);
    if (e) return e;
    short sense = skin::Sense(p);
    if (!new_labelling) {
      skin_label_faces_v103(record, caps, &e);
      if (e) return e;
    } else if (!(sense & SKIN_SENSE_new_labels)) {
      if (single) skin_reset_face_label(record);
      sense = static_cast<short>(sense | SKIN_SENSE_new_labels);
    }
    // Flag changes are logged, so an undo of the update takes them back.
    sense = static_cast<short>(sense & ~SKIN_SENSE_lateral_refs);
    g_last_body_type = skin::BodyType(FREC_ask_tool_body(record));
    const short solid = static_cast<short>(g_last_body_type == kSolidBody ? SKIN_SENSE_solid : 0);
    skin::SetSense(p, static_cast<short>((sense & ~SKIN_SENSE_solid) | solid));
    skin_check_face_labels(new_labelling, record, caps);
    SKIN_edit_profile_assoc(record, list1.get(), list2.get());
    if (g_last_body_type != kSolidBody && Release() >= 30 && (FREC_ask_frec_version(record) & 2)) {
      Vorn::CurveFitVersionGuard labelling_version;
      if (skin::Version(p) >= 30) labelling_version.RaiseTo(skin::Version(p));
      if (const int code = LabelSheetEdges(record, p, new_labelling)) return code;
    }
    return 0;
  });
}

int SKIN_edit_parms(FEATURE_RECORD* record, int list1, int list2) {
  SKIN_PARMS* p = skin::ParmsOf(record);
  if (!p) return SKIN_ERR_body_failed;
  skin::List added, removed;
  int error = 0;
  if (!(skin::Sense(p) & SKIN_SENSE_pending)) {
    skin_update_profiles(record, list1, list2, added.get(), removed.get(), 0, &error);
  } else {
    const bool pending = SKIN_do_new_parms(3, record, nullptr, nullptr) == 1;
    if (pending) {
      // The stash is read whole before anything changes: a stash that does
      // not read back is refused with the parameters as they are.
      const int n = SKIN_ask_param_size(skin::Kind(p));
      std::vector<int> scratch(static_cast<size_t>(n > 0 ? n : 1));
      SKIN_selections_s selections{};
      SKIN_do_new_parms(4, record, scratch.data(), &selections);
      skin_free_selections(&selections);
    }
    skin::SetSense(p, static_cast<short>(skin::Sense(p) & ~SKIN_SENSE_pending));
    if ((skin::Sense(p) & SKIN_SENSE_pending_all) || !pending) {
      skin::SetSense(p, static_cast<short>(skin::Sense(p) & ~SKIN_SENSE_pending_all));
      skin_update_profiles(record, list1, list2, added.get(), removed.get(), 1, &error);
    }
    if (pending && error == 0) skin_edit_profiles(record, list1, list2, added.get(), removed.get(), &error);
  }
  SKIN_delete_sections(removed.get());
  return error;
}

void SKIN_delete_sections(int list) {
  for (int entity : skin::ListValues(list))
    if (entity != 0) UPDATE_log_entity_to_delete(static_cast<tag_t>(entity));
}

void skin_update_profiles(FEATURE_RECORD* record, int list1, int list2, int added, int removed,
                                       int renewal, int* error) {
  *error = 0;
  SKIN_PARMS* p = skin::ParmsOf(record);
  if (!p) return;
  const int version = skin::Version(p);
  double t[4] = {skin::Tol(p, 0), skin::Tol(p, 1), 0.0, 0.0};
  if (version >= 30) {
    t[0] = skin::Tol(p, 0) / 2.0, t[2] = skin::Tol(p, 2), t[3] = skin::Tol(p, 0) / 2.0;
    if (version >= 75 && skin::Kind(p) == 5) t[0] = skin::Tol(p, 0);
  }
  const std::vector<int> before = Builders(record);
  const auto update = [&](CM_profile* profile) {
    int e = 0;
    if (profile) CMP_update_frec_profile(renewal != 0, 0, record, profile, 0, t, 4, list1, list2, &e);
    return e;
  };
  for (int i = 0; i < skin::SectionCount(p); ++i)
    if ((*error = update(skin::Section(p, i))) != 0) {
      mtStatusArea("");
      return;
    }
  for (int i = 0; i < skin::GuideCount(p); ++i)
    if ((*error = update(skin::Guide(p, i))) != 0) return;
  if ((*error = update(skin::Spine(p))) != 0) return;
  const int orient = update(skin::Orient(p));
  if (orient != 0 && orient != 1070003) {
    *error = orient;
    return;
  }
  if ((*error = update(skin::Scale(p))) != 0) return;
  Difference(before, Builders(record), added, removed);
}

void skin_edit_profiles(FEATURE_RECORD* record, int list1, int list2, int added, int removed,
                                     int* error) {
  *error = 0;
  SKIN_PARMS* p = skin::ParmsOf(record);
  const int n = SKIN_ask_param_size(skin::Kind(p));
  std::vector<int> params(static_cast<size_t>(n > 0 ? n : 1));
  SKIN_selections_s selections{};
  if (SKIN_do_new_parms(2, record, params.data(), &selections) != 1) return;
  const auto listing = [&](skin::List& plain, skin::List& builders) {
    for (int kind : {10, 5, 12}) SKIN_ask_parm_profiles(kind, record, plain.slot());
    SKIN_ask_parm_profiles(14, record, builders.slot());
  };
  skin::List plain_before, builders_before;
  listing(plain_before, builders_before);
  for (int i = 0; i < n; ++i) SetParam(p, i, params[static_cast<size_t>(i)]);
  SKIN_delete_feature_record(0, 0, record);
  SKIN_create_profile_objects(&selections, skin::Tol(p, 0), record, p);
  skin::List plain_after, builders_after;
  listing(plain_after, builders_after);
  Difference(plain_before.values(), plain_after.values(), list1, list2);
  Difference(builders_before.values(), builders_after.values(), added, removed);
  skin_free_selections(&selections);
  CMP_fix_up_frec_snapshot(record);
}

int SKIN__ask_lateral_refs(int collect, int mode, const FEATURE_RECORD* record_in, Vorn::OM::Set* dependents,
                           int* single_lateral, int* error) {
  auto* record = const_cast<FEATURE_RECORD*>(record_in);
  if (error) *error = 0;
  if (single_lateral) *single_lateral = 0;
  SKIN_PARMS* p = skin::ParmsOf(record);
  if (!p) return 0;
  const int kind = skin::Kind(p);
  int d = 0;
  int index[2] = {-1, -1};
  if (HasCaps(kind) && SKIN_ask_cap_label_index(kind, index))
    for (int i : index)
      if (i < skin::ParamCount(p) && skin::Param(p, i) != 0) ++d;
  if ((skin::Sense(p) & SKIN_SENSE_solid) && d == 0) d = 2;
  int answer = 0;
  std::vector<FEATURE_RECORD*> users;
  int n = 0;
  Vorn::PoolArray<FEATURE_RECORD*> records;
  FREC_ask_frecs_of_part(PART_ask_part_of_object(record->GetTag()), &n, records.out());
  for (int pass = 0; pass < 2 && !answer; ++pass) {
    for (int r = 0; r < n; ++r) {
      if (records[r] == record) continue;
      Vorn::TagSetHolder refs;
      if (pass == 0)
        FREC_traverse_erefs_of_frec(records[r], refs.get());
      else
        FREC_traverse_frefs_of_frec(records[r], refs.get());
      int m = 0;
      Vorn::PoolArray<tag_t> tags;
      OM_flatten_tag_set(refs.get(), &m, tags.out());
      for (int k = 0; k < m; ++k) {
        OM_object_t* o = TAG_ask_pointer_of_tag(tags[k]);
        if (pass == 0 && o && OM_is_subclass(OM_ask_object_class(o), Vorn::EDGE_REFERENCE::ThisClassId)) {
          auto* eref = static_cast<Vorn::EDGE_REFERENCE*>(o);
          EREF_edge_label_s_t label{};
          EREF_ask_edge_label_of_eref(eref, &label);
          if ((label.frec1 == record || label.frec2 == record) && CMP_eref_is_usedby_others(eref, record)) {
            if (error) *error = SKIN_ERR_lateral_edge_used;
            answer = 1;
            users.push_back(records[r]);
          }
        } else if (pass == 1 && o && OM_is_subclass(OM_ask_object_class(o), Vorn::FACE_REFERENCE::ThisClassId)) {
          auto* fref = static_cast<Vorn::FACE_REFERENCE*>(o);
          FREF_face_label_s_t label{};
          FREF_ask_face_label_of_fref(fref, &label);
          if (label.frec == record && label.label > d && CMP_fref_is_usedby_others(fref, record)) {
            if (error) *error = SKIN_ERR_lateral_face_used;
            answer = 1;
            users.push_back(records[r]);
          }
        }
      }
    }
  }
  if (mode == 1 && single_lateral && !answer) {
    const bool solid = skin::Sense(p) & SKIN_SENSE_solid;
    *single_lateral = ((!solid && p->hi_face_label == 1) || (solid && p->hi_face_label - d == 1)) ? 1 : 0;
  }
  if (collect == 1 && answer && dependents)
    for (FEATURE_RECORD* user : users)
      if (user != record) dependents->Insert(user->GetTag());
  return answer;
}

void SKIN_edit_profile_assoc(FEATURE_RECORD* record, int list1, int list2) {
  int n1 = 0, n2 = 0;
  if (list1) KI_colist(list1, &n1);
  if (list2) KI_colist(list2, &n2);
  if (n1 == 0 && n2 == 0) return;
  SKIN__fix_up_usedby_links(1, list1, record);
  SKIN__fix_up_usedby_links(DCRV_is_developed_curve_feature(record) ? 2 : 3, list2, record);
  for (int item : skin::ListValues(list2)) {
    OM_object_t* o = TAG_ask_pointer_of_tag(static_cast<tag_t>(item));
    if (o && OM_is_subclass(OM_ask_object_class(o), Vorn::EDGE_REFERENCE::ThisClassId))
      CMP_delete_snapshot(static_cast<Vorn::EDGE_REFERENCE*>(o), record);
  }
}

void SKIN_edit_strings_no_update(FEATURE_RECORD* record, double* tolerances, int operation, int index,
                                 CMP_profile_s* string, int which, int* error) {
  *error = 0;
  SKIN_PARMS* p = skin::ParmsOf(record);
  if (!p) {
    *error = SKIN_ERR_body_failed;
    return;
  }
  const int n = SKIN_ask_param_size(skin::Kind(p));
  std::vector<int> params(static_cast<size_t>(n > 0 ? n : 1));
  SKIN_selections_s selections{};
  double tol[3] = {0, 0, 0};
  skin_ask_cmp_from_cm(record, tol, params.data(), &selections, error);
  if (tolerances) std::memcpy(tol, tolerances, sizeof tol);
  int changed = 0;
  skin_ask_update_status(1, record, tol, params.data(), &selections, &changed);
  int list = which - 1;
  if (skin::Kind(p) == 1) list = which == 2 ? 0 : 1;
  CMP_profile_s* lists[5] = {&selections.sections, &selections.guides, &selections.orientation, &selections.scaling,
                             &selections.spine};
  CMP_profile_s* target = list >= 0 && list < 5 ? lists[list] : nullptr;
  int code = target ? 0 : CMP_ERR_no_strings;
  if (target && operation == 0) code = CMP_insert_cmp_profile(target, index, string);
  if (target && operation == 1) code = CMP_delete_cmp_profile(target, index);
  if (target && operation == 2) {
    code = CMP_delete_cmp_profile(target, index);
    if (code == 0) code = CMP_insert_cmp_profile(target, index - 1, string);
  }
  if (code != 0) {
    skin_ask_update_status(3, record, tol, params.data(), &selections, &changed);
    skin_free_selections(&selections);
    *error = code;
    return;
  }
  skin_ask_update_status(2, record, tol, params.data(), &selections, &changed);
  if (changed) {
    skin::SetSense(p, static_cast<short>(skin::Sense(p) | SKIN_SENSE_pending));
    UPDATE_log_object_to_update(record);
    SKIN_do_new_parms(1, record, params.data(), &selections);
  }
  skin_free_selections(&selections);
}

void SKIN_get_marrow_data(FEATURE_RECORD* record, Vorn::BREF*** brefs) {
  *brefs = nullptr;
  SKIN_PARMS* p = skin::ParmsOf(record);
  if (!p || !p->marrow_flag || OM_vask_array_length(p, SKIN_PARMS::marrow_brefsAttId) < 2) return;
  *brefs = static_cast<Vorn::BREF**>(SM_alloc(sizeof(Vorn::BREF*) * 2));
  for (int i = 0; i < 2; ++i)
    (*brefs)[i] = Vorn::OM::AskPointerElemAs<Vorn::BREF>(p, SKIN_PARMS::marrow_brefsAttId, i);
}

void SKIN_update_parms_for_klink(FEATURE_RECORD* record) {
  SKIN_PARMS* p = skin::ParmsOf(record);
  if (!p || skin::Kind(p) != 1 || !(skin::Sense(p) & SKIN_SENSE_pending)) return;
  if (SKIN_do_new_parms(3, record, nullptr, nullptr) != 1) return;
  // The stash is read whole first (a damaged one is refused, nothing
  // written); then its parameters go over the regular ones.
  const int n = SKIN_ask_param_size(1);
  std::vector<int> values(static_cast<size_t>(n), 0);
  for (int i = 0; i < n; ++i) values[static_cast<size_t>(i)] = skin::Param(p, i);
  SKIN_selections_s selections{};
  SKIN_do_new_parms(4, record, values.data(), &selections);
  skin_free_selections(&selections);
  for (int i = 0; i < n; ++i) SetParam(p, i, values[static_cast<size_t>(i)]);
}

bool SKIN_is_label_same_fref(Vorn::FACE_REFERENCE* face, Vorn::EDGE_REFERENCE* edge) {
  if (!face || !edge) return false;
  FREF_face_label_s_t label{};
  FREF_ask_face_label_of_fref(face, &label);
  EREF_edge_label_s_t e{};
  EREF_ask_edge_label_of_eref(edge, &e);
  return (label.frec == e.frec1 && label.label == e.a) || (label.frec == e.frec2 && label.label == e.b);
}

}  // extern "C"
