// The face blend's feature methods: registration, identity, tool bodies,
// wall bodies, labelling queries and parents. Expressions, checks, deletion,
// copies and conversion are in their own module, and so is the update.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "browsetree/partnav.h"
#include "docshape/section.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/so.h"
#include "document/update.h"
#include "faceblend/feature/afb_parms_internal.h"
#include "featurebase/bref.h"
#include "featurebase/cmcp.h"
#include "featurebase/cmcp_so_ui_parents.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/meta_features.h"
#include "featurebase/references.h"
#include "featurebase/so_parents.h"
#include "featurebase/track_label.h"
#include "featurebase/tracking_entities.h"
#include "foundry/check.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/services.h"
#include "laws/modl_law_fix_up_links.h"
#include "laws/modl_law_rd_ini.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "vorn/MODL_law.h"
#include "vorn/ModlFeature/AFBTrimObject.h"
#include "vorn/ModlFeature/AFBWashoutObject.h"
#include "vxengine/vx.h"

namespace Vorn::ModlFeature {

using afb::InSet;
using afb::ParmsOf;

namespace {

// --- adapters the feature core calls by class -------------------------------

int FMIGetParents(FEATURE_RECORD* record, int mode, OM::Set* set) {
  AFBParms* p = ParmsOf(record);
  return p ? p->GetParents(record, mode, set) : afb::kNoRecord;
}
int FMIProcessDeleteLinks(FEATURE_RECORD* record, bool apply, OM::Set* set) {
  AFBParms* p = ParmsOf(record);
  return p ? p->ProcessDeleteLinks(record, apply, set) : 0;
}
int FMICreateBody(FEATURE_RECORD* record, int mode, int* body) {
  AFBParms* p = ParmsOf(record);
  return p ? p->CreateBody(record, mode, body) : 0;
}
int FMIApplyFeature(FEATURE_RECORD* record, int mode, int a, int b, OM::Set* set) {
  AFBParms* p = ParmsOf(record);
  if (!p) return afb::kNoRecord;
  return Error::firewall(__FILE__, __LINE__, [&] { return p->ApplyFeature(record, mode, a, b, set); });
}
int FMIGetName(FEATURE_RECORD* record, char** name) {
  AFBParms* p = ParmsOf(record);
  return p ? p->GetName(record, name) : 0;
}
int FMIDeleteParms(FEATURE_RECORD* record) {
  AFBParms* p = ParmsOf(record);
  return p ? p->DeleteParms(record) : 0;
}
int FMICheck(FEATURE_RECORD* record, OM::OM_check_control_s* control) {
  AFBParms* p = ParmsOf(record);
  return p ? p->Check(record, control) : 0;
}
int FMIDeriveFrec(FEATURE_RECORD* source, FEATURE_RECORD* derived, CMCP_closure* closure) {
  AFBParms* p = ParmsOf(source);
  return p ? p->DeriveFrec(source, derived, closure) : afb::kNoRecord;
}
int FMICopyFrec(FEATURE_RECORD* source, CMCP_closure* closure, FEATURE_RECORD* copy) {
  AFBParms* p = ParmsOf(source);
  return p ? p->CopyFrec(source, closure, copy) : afb::kNoRecord;
}
int FMIAskExps(FEATURE_RECORD* record, EXP_expression*** exps, char*** names, int* count) {
  AFBParms* p = ParmsOf(record);
  if (!p) {
    *exps = nullptr;
    *names = nullptr;
    *count = 0;
    return 0;
  }
  return p->AskExps(record, exps, names, count);
}
int FMIAskUiParents(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  AFBParms* p = ParmsOf(record);
  if (!p) {
    *count = 0;
    return 0;
  }
  return p->AskUiParents(record, parents, count);
}
int FMIPopulateParmsFromSC(FEATURE_RECORD* record, SC_collector* collector, OM::AttributeId attribute,
                           OM::Object* object, int count1, unsigned* tags1, int count2, unsigned* tags2) {
  AFBParms* p = ParmsOf(record);
  return p ? p->PopulateParmsFromSC(record, collector, attribute, object, count1, tags1, count2, tags2) : 0;
}
int FMIAskBodyParents(FEATURE_RECORD* record, OM::Set* set) {
  AFBParms* p = ParmsOf(record);
  return p ? p->AskBodyParents(record, set) : 0;
}
int FMIAskLabelingEntites(FEATURE_RECORD* record, int* count, unsigned** tags, OM::Set*** sets) {
  AFBParms* p = ParmsOf(record);
  return p ? p->AskLabelingEntites(record, count, tags, sets) : 0;
}
int FMIDeleteWithParents(FEATURE_RECORD* record, OM::Set* set, bool apply, bool* deleted) {
  AFBParms* p = ParmsOf(record);
  if (!p) {
    if (deleted) *deleted = false;
    return 0;
  }
  return p->DeleteWithParents(record, set, apply, deleted);
}

// --- helpers -------------------------------------------------------------

SC_collector* CollectorOf(tag_t tag) { return tag ? OM::TagAs<SC_collector>(tag) : nullptr; }

void AddCollectorParents(tag_t collector, OM::Set* set) {
  if (SC_collector* c = CollectorOf(collector)) SC_collector_ask_parents(c, set);
}


std::vector<tag_t> CollectorOutput(tag_t collector) {
  std::vector<tag_t> out;
  SC_collector* c = CollectorOf(collector);
  if (!c) return out;
  int n = 0;
  PoolArray<tag_t> tags;
  SC_collector_ask_objects(c, &n, tags.out());
  out.assign(tags.get(), tags.get() + (tags.get() ? n : 0));
  return out;
}

// One selectable parent of the edit dialog.
CMCP_parent_select_c* AddUiParent(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count, tag_t object,
                                  const char* prompt) {
  *parents = static_cast<CMCP_parent_select_c*>(SM_realloc(*parents, (*count + 1) * sizeof(CMCP_parent_select_c)));
  CMCP_parent_select_c* e = &(*parents)[*count];
  CMCP_init_cmcp_parent_select(e);
  e->tag = object;
  std::strncpy(e->label, prompt, CMCP_parent_label_max);
  e->label[CMCP_parent_label_max] = '\0';
  ++*count;
  (void)record;
  return e;
}

void SetCodes(CMCP_parent_select_c* e, tag_t object, int first, int second) {
  e->selection[0] = first;
  e->selection[1] = second;
  e->selection[2] = 4;
  e->collectorClass = SC_ask_sc_class(object);
}

// One entry per parent of a smart plane or point.
void AddSoParents(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count, tag_t so, const char* prompt) {
  int n = 0;
  PoolArray<tag_t> tags;
  CMCP_ask_so_ui_parents_2(so, so, true, &n, tags.out());
  for (int i = 0; tags.get() && i < n; ++i) AddUiParent(record, parents, count, tags.get()[i], prompt);
}

}  // namespace

// --- registration -----------------------------------------------------------

void AFBParms::InitMethod() {
  const int c = AFBParms::ThisClassId;
  FMI_set_ask_parents(c, FMIGetParents);
  FMI_set_process_delete_links(c, FMIProcessDeleteLinks);
  FMI_set_create_body(c, FMICreateBody);
  FMI_set_apply_feature(c, FMIApplyFeature);
  FMI_set_ask_name(c, FMIGetName);
  FMI_set_delete(c, FMIDeleteParms);
  FMI_set_check(c, FMICheck);
  FMI_set_derive(c, FMIDeriveFrec);
  FMI_set_copy(c, FMICopyFrec);
  FMI_set_ask_exps(c, FMIAskExps);
  FMI_set_ui_parents(c, FMIAskUiParents);
  FMI_set_populate_parms_from_sc(c, FMIPopulateParmsFromSC);
  FMI_set_ask_body_parents(c, FMIAskBodyParents);
  FMI_set_ask_labeling_entites(c, FMIAskLabelingEntites);
  FMI_set_delete_with_parent(c, FMIDeleteWithParents);
  FMI_set_part_convert(c, FMIPartConvert);
  FMA_set_can_be_moved(c, false);
  FMA_set_use_new_recreate(c, true);
  FMA_set_can_be_instanced(c, false);
  FMA_set_can_be_converted(c, true);
  FMA_set_mbf(c, true);
  RDEBUG_register_token("AFB_aesthetic_face_blend");
}

// --- identity ---------------------------------------------------------------

char* AFBParms::ask_journal_class_name() { return SM_string_copy("Features.AestheticFaceBlend"); }
void AFBParms::ask_icon(const char** icon) { *icon = "aesthetic_face_blend"; }
char* AFBParms::ask_name_prefix() { return SM_string_copy_persistent("Aesthetic Face Blend"); }

int AFBParms::GetName(FEATURE_RECORD*, char** name) {
  *name = SM_string_copy("AESTHETIC_BLEND");
  return 0;
}

int AFBParms::CreateBody(FEATURE_RECORD*, int, int*) { return 0; }

// --- tool bodies ---------------------------------------------------------

bool AFBParms::is_a_meta_feature() { return GetNumTools() > 0; }

int AFBParms::ask_tool_brefs_of_meta_frec(BREF*** brefs) {
  const int n = GetNumTools();
  *brefs = nullptr;
  if (n == 0) return 0;
  *brefs = static_cast<BREF**>(SM_alloc(sizeof(BREF*) * n));
  for (int i = 0; i < n; ++i) (*brefs)[i] = GetTool(i);
  return n;
}

bool AFBParms::remove_tool_brefs_of_meta(int count, BREF** brefs) {
  if (GetNumTools() == 0) return false;
  TagSetHolder set;
  for (int i = 0; i < count; ++i) OM_insert_into_set(set.get(), brefs[i]);
  bool removed = false;
  for (int i = GetNumTools() - 1; i >= 0; --i)
    if (InSet(set.get(), GetTool(i))) {
      OM_remove_elems(this, m_toolsAttId, i, 1);
      removed = true;
    }
  return removed;
}

void AFBParms::SetToolBrefs(FEATURE_RECORD* record, bool keep) {
  std::vector<BREF*> list;
  auto collect = [&](int n, FACE_REFERENCE* (AFBParms::*face)(int) const) {
    for (int i = 0; i < n; ++i) {
      FACE_REFERENCE* f = (this->*face)(i);
      BREF* b = f ? CM_reference_ask_bref(f) : nullptr;
      if (b && std::find(list.begin(), list.end(), b) == list.end()) list.push_back(b);
    }
  };
  collect(GetNumLeftFaces(), &AFBParms::GetLeftFace);
  collect(GetNumRightFaces(), &AFBParms::GetRightFace);
  if (!list.empty()) list.erase(list.begin());
  if (!keep) {
    for (int i = 0; i < GetNumTools(); ++i) {
      BREF* tool = GetTool(i);
      if (tool && std::find(list.begin(), list.end(), tool) == list.end()) {
        BREF_remove_meta_frec_of_bref(tool, record);
        FREC_log_bref_features_to_update(record, tool);
      }
    }
    SetNumTools(0);
  }
  if (m_sewAllFaces) {
    SetNumTools(int(list.size()));
    for (size_t i = 0; i < list.size(); ++i) SetTool(int(i), list[i]);
  }
}

// --- wall bodies ---------------------------------------------------------

void AFBParms::GetFrefSetOfCollector(tag_t collector, OM::Set* frefs) {
  SC_collector* c = CollectorOf(collector);
  if (!c || !frefs) return;
  int n = 0;
  PoolArray<FACE_REFERENCE*> refs;
  SC_collector_ask_face_refs(c, &n, refs.out());
  for (int i = 0; refs.get() && i < n; ++i)
    if (OM::ObjectAs<FACE_REFERENCE>(refs.get()[i])) OM_insert_into_set(frefs, refs.get()[i]);
}

void AFBParms::GetValidBodies(OM::Set* frefs, OM::Set* excluded, std::vector<int>& bodies) {
  bodies.clear();
  int n = 0;
  PoolArray<OM_object_t*> objects;
  if (frefs) OM_flatten_set(frefs, &n, objects.out());
  for (int i = 0; objects.get() && i < n; ++i) {
    FACE_REFERENCE* f = OM::ObjectAs<FACE_REFERENCE>(objects.get()[i]);
    if (!f || InSet(excluded, f)) continue;
    const int face = ASSO_ask_kv_tag_of_fref(f);
    int body = 0;
    if (face && VX_FACE_ask_body(face, &body) == 0 && body &&
        std::find(bodies.begin(), bodies.end(), body) == bodies.end())
      bodies.push_back(body);
  }
  if (frefs) OM_delete_object(frefs);
  if (excluded) OM_delete_object(excluded);
}

bool AFBParms::AreFaceCollectorsIdentical(tag_t first, tag_t second) {
  if (!CollectorOf(first) || !CollectorOf(second)) return false;
  const std::vector<tag_t> a = CollectorOutput(first), b = CollectorOutput(second);
  if (a.size() != b.size()) return false;
  for (tag_t t : a)
    if (std::find(b.begin(), b.end(), t) == b.end()) return false;
  return true;
}

bool AFBParms::AreFrefsMissingOnFeature(FEATURE_RECORD* record, OM::Set* frefs, OM::Set* missing) {
  bool answer = true;
  int n = 0;
  PoolArray<OM_object_t*> objects;
  if (frefs) OM_flatten_set(frefs, &n, objects.out());
  for (int i = 0; objects.get() && i < n; ++i) {
    FACE_REFERENCE* f = OM::ObjectAs<FACE_REFERENCE>(objects.get()[i]);
    if (!f) continue;
    if (ASSO_ask_kv_tag_of_fref(f) && FREF_find_face_of_fref_on_body_parents(record, f) != 0)
      answer = false;
    else if (missing)
      OM_insert_into_set(missing, f);
  }
  return answer;
}

void AFBParms::MoveAllBodiesToSamePartition(const std::vector<int>& bodies) {
  if (bodies.size() < 2) return;
  VORN_REPORT_AND_CONTINUE({
    int first = 0;
    Error::KernelCode([&] { return VX_ENTITY_ask_partition(bodies[0], &first); });
    for (size_t i = 1; i < bodies.size(); ++i) {
      int partition = 0;
      Error::KernelCode([&] { return VX_ENTITY_ask_partition(bodies[i], &partition); });
      if (partition != first) Error::KernelCode([&] { return VX_BODY_change_partition(bodies[i], first); });
    }
  });
}

// --- labelling ---------------------------------------------------------------

int AFBParms::AskLabelingEntites(FEATURE_RECORD* record, int* count, unsigned** tags, OM::Set*** sets) {
  *count = 0;
  *tags = nullptr;
  *sets = nullptr;
  if (TRACK_label_table* faces = GetFaceTrackLabelTable()) {
    const int code = TRACKING_ask_labeling_entities_of_faces(record, faces, count, tags, sets);
    if (code != 0) return code;
  }
  if (TRACK_label_table* edges = GetEdgeTrackLabelTable())
    return TRACKING_ask_labeling_entities_of_faces(record, edges, count, tags, sets);
  return 0;
}

// --- parents -----------------------------------------------------------------

int AFBParms::GetParents(FEATURE_RECORD* record, int, OM::Set* set) {
  if (!record) return afb::kNoRecord;
  AddCollectorParents(m_leftFaceCollector, set);
  AddCollectorParents(m_rightFaceCollector, set);
  if (m_sectionAlignmentMethod == 1 && m_spineCurve) OM_insert_into_set(set, m_spineCurve);
  if (m_sectionAlignmentMethod == 2 && m_smartVector && SO_is_so(m_smartVector))
    SO_ask_parent_frecs_1(m_smartVector, true, record, set);
  for (int i = 0; i < GetNumberOfTrimObjects(); ++i) {
    AFBTrimObject* t = GetTrimObject(i);
    if (!t) continue;
    if (t->m_trimFaceCollector) {
      AddCollectorParents(t->m_trimFaceCollector, set);
    } else if (t->m_trimPlane) {
      if (SO_is_so(t->m_trimPlane)) SO_ask_parent_frecs_1(t->m_trimPlane, true, record, set);
      if (t->m_originPoint && SO_is_so(t->m_originPoint)) SO_ask_parent_frecs_1(t->m_originPoint, true, record, set);
    } else if (t->m_trimEdgeCollector) {
      AddCollectorParents(t->m_trimEdgeCollector, set);
    }
  }
  return 0;
}

int AFBParms::AskBodyParents(FEATURE_RECORD* record, OM::Set* set) {
  if (!m_trimInputFaces || m_sewAllFaces) return 0;
  (void)record;
  // A collector's body parents are the face references it yields: they name
  // the bodies the walls are trimmed in.
  GetFrefSetOfCollector(m_leftFaceCollector, set);
  GetFrefSetOfCollector(m_rightFaceCollector, set);
  return 0;
}

int AFBParms::AskUiParents(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  *count = 0;
  const int first = *count;
  auto collector = [&](tag_t tag, const char* prompt, int a, int b) {
    if (tag) SetCodes(AddUiParent(record, parents, count, tag, prompt), tag, a, b);
  };
  collector(m_leftFaceCollector, "Face Chain 1", 127, 16);
  collector(m_rightFaceCollector, "Face Chain 2", 127, 16);
  if (m_spineCurve && OM_ask_object_tag(m_spineCurve))
    collector(OM_ask_object_tag(m_spineCurve), "Spine", 2271, 5);
  if (m_smartVector && CMCP_IsValidSoToExposeInUi(m_smartVector))
    CMCP_ask_so_ui_parents(m_smartVector, record->GetTag(), true, "Select a vector", SO_IsSoInternal(m_smartVector),
                           -1, -1, parents, count);
  for (int i = 0; i < GetNumberOfTrimObjects(); ++i) {
    AFBTrimObject* t = GetTrimObject(i);
    if (!t) continue;
    if (t->m_trimFaceCollector) {
      collector(t->m_trimFaceCollector, "Select faces to trim blend", 55, 16);
    } else if (t->m_trimPlane) {
      if (SO_is_so(t->m_trimPlane)) AddSoParents(record, parents, count, t->m_trimPlane, "Select a plane to trim blend");
      if (t->m_originPoint && SO_is_so(t->m_originPoint))
        AddSoParents(record, parents, count, t->m_originPoint, "Select a point for plane origin");
    } else if (t->m_trimEdgeCollector) {
      collector(t->m_trimEdgeCollector, "Select edges to trim blend", 2911, 1);
    }
  }
  const tag_t home = PART_ask_part_of_object(record->GetTag());
  for (int i = first; i < *count; ++i) {
    CMCP_parent_select_c* e = &(*parents)[i];
    // The filter triple of the object; the entry's own codes stay.
    const int codes[3] = {e->selection[0], e->selection[1], e->selection[2]};
    const int collector = e->collectorClass;
    CMCP_ask_triple_of_tag(e->tag, e);
    if (codes[0] || codes[1]) {
      for (int k = 0; k < 3; ++k) e->selection[k] = codes[k];
      e->collectorClass = collector;
    }
    e->partFlag = PART_ask_part_of_object(e->tag) != home ? 3 : 1;
  }
  return 0;
}

}  // namespace Vorn::ModlFeature
