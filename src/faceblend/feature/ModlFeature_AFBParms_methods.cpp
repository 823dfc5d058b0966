// The face blend's feature methods: registration, identity, parents,
// expressions, check, deletion, copy and derive, labelling queries, tool
// bodies, wall bodies and part conversion. The update is in its own module.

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

using afb::ParmsOf;

namespace {

// --- adapters the feature core calls by class -------------------------------

int FMIGetParents(FEATURE_RECORD* record, int mode, OM::Set* set) {
  // A record without face blend parms gets afb::kNoRecord here and in the apply, derive and copy
  // adapters. The remaining adapters return 0 for it, so there such a record simply contributes
  // nothing.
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
  // ApplyFeature is the one method in these adapters that is run through Error::firewall. The null
  // test stays outside it, so the lambda can use p without asking again.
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
  // Derive and copy are dispatched on the parms of the source record. Inside those methods "this"
  // is therefore the source, and they look up the parms of the new record themselves.
  AFBParms* p = ParmsOf(source);
  return p ? p->DeriveFrec(source, derived, closure) : afb::kNoRecord;
}
int FMICopyFrec(FEATURE_RECORD* source, CMCP_closure* closure, FEATURE_RECORD* copy) {
  AFBParms* p = ParmsOf(source);
  return p ? p->CopyFrec(source, closure, copy) : afb::kNoRecord;
}
int FMIAskExps(FEATURE_RECORD* record, EXP_expression*** exps, char*** names, int* count) {
  AFBParms* p = ParmsOf(record);
  // The three outputs are cleared by hand because AskExps, which would set them, is not reached. A
  // caller that loops over the count or tests the arrays then sees an empty answer.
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
  // The count alone is reset and the array pointer stays as the caller passed it, because
  // AskUiParents grows that same array with a realloc.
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
  // A zero tag gives no collector and adds nothing, so callers may pass an unset member without
  // testing it first.
  if (SC_collector* c = CollectorOf(collector)) SC_collector_ask_parents(c, set);
}

// A zero tag, a null set and, in the overload below, a null object all answer false.
// ProcessDeleteLinks relies on this: an unset collector can never look like a deleted one.
bool InSet(const OM::Set* set, tag_t tag) { return tag && set && OM_is_member_of_set(set, tag); }
bool InSet(const OM::Set* set, const OM::Object* object) { return object && InSet(set, OM_ask_object_tag(object)); }

std::vector<tag_t> CollectorOutput(tag_t collector) {
  std::vector<tag_t> out;
  SC_collector* c = CollectorOf(collector);
  if (!c) return out;
  int n = 0;
  PoolArray<tag_t> tags;
  SC_collector_ask_objects(c, &n, tags.out());
  // The length falls back to 0 when the pool array is null, so a collector without output gives an
  // empty vector whatever n says.
  out.assign(tags.get(), tags.get() + (tags.get() ? n : 0));
  return out;
}

// Appends the entries of a law's expressions; the law's arrays are released.
void AppendLawExps(MODL_law* law, std::vector<EXP_expression*>& exps, std::vector<std::string>& names) {
  if (!law) return;
  EXP_expression** e = nullptr;
  char** n = nullptr;
  int count = 0;
  MODL_law_ask_pm_exp(law, &e, &n, &count);
  // The expressions are taken over as pointers and are not freed here. Each name is copied and
  // then released. A missing name still adds an empty string, so that exps and names keep the same
  // length and index i means the same entry in both.
  for (int i = 0; i < count; ++i) {
    exps.push_back(e[i]);
    names.emplace_back(n && n[i] ? n[i] : "");
    if (n) SM_free(n[i]);
  }
  SM_free(e);
  SM_free(n);
}

// Renumbers the names from index "from" to the end, starting at 1. With three base radius entries
// already in the list, from is 3 for the next law, so index 3 becomes number 1 and index 4 number
// 2; the entries before from are untouched.
void Rename(std::vector<std::string>& names, size_t from, const char* format) {
  for (size_t i = from; i < names.size(); ++i) {
    char* text = SM_sprintf(format, int(i - from + 1));
    names[i] = text;
    SM_free(text);
  }
}

// Gives the caller's arrays: SM memory, each name its own string.
void HandOut(const std::vector<EXP_expression*>& exps, const std::vector<std::string>& names,
             EXP_expression*** outExps, char*** outNames, int* count) {
  const int n = int(exps.size());
  *count = n;
  *outExps = nullptr;
  *outNames = nullptr;
  // An empty result is a count of 0 with both arrays null, and nothing is allocated for the caller
  // to release.
  if (n == 0) return;
  *outExps = static_cast<EXP_expression**>(SM_alloc(sizeof(EXP_expression*) * n));
  *outNames = static_cast<char**>(SM_alloc(sizeof(char*) * n));
  // The names must be copied because the strings in the vector die with the calling method, while
  // the caller keeps the arrays.
  for (int i = 0; i < n; ++i) {
    (*outExps)[i] = exps[i];
    (*outNames)[i] = SM_string_copy(names[i].c_str());
  }
}

// One selectable parent of the edit dialog.
CMCP_parent_select_c* AddUiParent(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count, tag_t object,
                                  const char* prompt) {
  *parents = static_cast<CMCP_parent_select_c*>(SM_realloc(*parents, (*count + 1) * sizeof(CMCP_parent_select_c)));
  // The realloc above may move the whole array, so an entry pointer from an earlier call is stale
  // after the next one. Finish with the returned entry before adding another. On entry *parents
  // must be null or a block that SM_realloc accepts.
  CMCP_parent_select_c* e = &(*parents)[*count];
  CMCP_init_cmcp_parent_select(e);
  e->tag = object;
  std::strncpy(e->label, prompt, CMCP_parent_label_max);
  // strncpy writes no terminator when the prompt has CMCP_parent_label_max or more characters. The
  // label then fills indices 0 to max - 1 and this line ends it at index max.
  e->label[CMCP_parent_label_max] = '\0';
  ++*count;
  (void)record;
  return e;
}

// A nonzero first or second code also marks the entry as having codes of its own: AskUiParents
// tests exactly these two when it decides whether to keep them over the ones from the object's
// tag.
void SetCodes(CMCP_parent_select_c* e, tag_t object, int first, int second) {
  e->selection[0] = first;
  e->selection[1] = second;
  e->selection[2] = 4;
  e->collectorClass = SC_ask_sc_class(object);
}

// One entry per parent of a smart plane or point.
void AddSoParents(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count, tag_t so, const char* prompt) {
  // These entries do not go through SetCodes. They keep what CMCP_init_cmcp_parent_select gave
  // them until AskUiParents fills in the filter triple. The prompt is the same for every parent of
  // the one smart object.
  int n = 0;
  PoolArray<tag_t> tags;
  CMCP_ask_so_ui_parents_2(so, so, true, &n, tags.out());
  for (int i = 0; tags.get() && i < n; ++i) AddUiParent(record, parents, count, tags.get()[i], prompt);
}

// Whether the copy's side is reversed against the source's: the pick point
// service answers for a pair of collectors, planes or faces.
bool ReversalOf(tag_t source, tag_t copy, bool* reversed) {
  double point[3] = {0, 0, 0};
  int side = 0, flag = 0;
  // When the service has no answer, *reversed keeps its old value. CopyFrec uses one variable for
  // several pairs, so it must test the return value before it stores the flag.
  if (!CMCP_ask_object_pick_point(source, copy, point, &side, &flag)) return false;
  *reversed = flag == 1;
  return true;
}

}  // namespace

// --- registration -----------------------------------------------------------

void AFBParms::InitMethod() {
  // The adapters have internal linkage, so these registrations are how the feature core gets hold
  // of them. A new adapter needs its own line here or it is not called for this class id.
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
  // The caller gets an SM array of pointers, but the BREFs in it are the ones the parms still
  // refer to, not copies. Without tools the answer is 0 and a null array.
  const int n = GetNumTools();
  *brefs = nullptr;
  if (n == 0) return 0;
  *brefs = static_cast<BREF**>(SM_alloc(sizeof(BREF*) * n));
  for (int i = 0; i < n; ++i) (*brefs)[i] = GetTool(i);
  return n;
}

bool AFBParms::remove_tool_brefs_of_meta(int count, BREF** brefs) {
  if (GetNumTools() == 0) return false;
  // The BREFs to remove go into a set first, so each tool needs one membership test and the order
  // or repetition of the caller's list does not matter.
  TagSetHolder set;
  for (int i = 0; i < count; ++i) OM_insert_into_set(set.get(), brefs[i]);
  bool removed = false;
  // Runs from the end because removing element i shifts the later ones down. Going upwards,
  // removing index 1 would move the old index 2 to 1 and the loop would step over it.
  for (int i = GetNumTools() - 1; i >= 0; --i)
    if (InSet(set.get(), GetTool(i))) {
      OM_remove_elems(this, m_toolsAttId, i, 1);
      removed = true;
    }
  return removed;
}

void AFBParms::SetToolBrefs(FEATURE_RECORD* record, bool keep) {
  // Gathers the distinct bodies of both walls in the order they are met, left faces before right
  // faces. The order matters because the first one is treated differently from the rest.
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
  // The first body found is not a tool; the others are. Left faces on bodies A, A, B and right
  // faces on C give the list A, B, C, and B and C remain as tools. If both walls lie on A, the
  // list ends up empty.
  if (!list.empty()) list.erase(list.begin());
  if (!keep) {
    for (int i = 0; i < GetNumTools(); ++i) {
      BREF* tool = GetTool(i);
      // Only a tool that has dropped out of the new list is unlinked from the record and has its
      // features logged for update. With old tools B and D and a new list of B and C, that is D; B
      // keeps its link.
      if (tool && std::find(list.begin(), list.end(), tool) == list.end()) {
        BREF_remove_meta_frec_of_bref(tool, record);
        FREC_log_bref_features_to_update(record, tool);
      }
    }
    SetNumTools(0);
  }
  // Tools are stored only while the faces are sewn. The length is set before the elements so that
  // each index exists when SetTool writes to it.
  if (m_sewAllFaces) {
    SetNumTools(int(list.size()));
    for (size_t i = 0; i < list.size(); ++i) SetTool(int(i), list[i]);
  }
}

// --- wall bodies ---------------------------------------------------------

void AFBParms::GetFrefSetOfCollector(tag_t collector, OM::Set* frefs) {
  SC_collector* c = CollectorOf(collector);
  // The set is added to and not cleared, so calling this for the left and then the right collector
  // with one set gives the union, as AskBodyParents does.
  if (!c || !frefs) return;
  int n = 0;
  PoolArray<FACE_REFERENCE*> refs;
  SC_collector_ask_face_refs(c, &n, refs.out());
  for (int i = 0; refs.get() && i < n; ++i)
    if (OM::ObjectAs<FACE_REFERENCE>(refs.get()[i])) OM_insert_into_set(frefs, refs.get()[i]);
}

void AFBParms::GetValidBodies(OM::Set* frefs, OM::Set* excluded, std::vector<int>& bodies) {
  // Takes over both sets: they are deleted before the return, so the caller must not touch them
  // afterwards. Either may be null. The bodies vector is emptied first, so earlier content is
  // lost.
  bodies.clear();
  int n = 0;
  PoolArray<OM_object_t*> objects;
  if (frefs) OM_flatten_set(frefs, &n, objects.out());
  for (int i = 0; objects.get() && i < n; ++i) {
    FACE_REFERENCE* f = OM::ObjectAs<FACE_REFERENCE>(objects.get()[i]);
    if (!f || InSet(excluded, f)) continue;
    // A reference without a face tag, a face whose body query returns a nonzero code and a body of
    // 0 are all skipped in silence. Faces in bodies 12, 12 and 15 give the list 12, 15.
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
  // Two unset collectors do not count as identical; both tags must lead to a collector before
  // their output is compared.
  if (!CollectorOf(first) || !CollectorOf(second)) return false;
  const std::vector<tag_t> a = CollectorOutput(first), b = CollectorOutput(second);
  // The sizes are compared because the loop below looks in one direction only: output {4} lies
  // wholly within {4, 9} but is not the same. The order is ignored, so {4, 9} and {9, 4} match,
  // and two empty outputs match too.
  if (a.size() != b.size()) return false;
  for (tag_t t : a)
    if (std::find(b.begin(), b.end(), t) == b.end()) return false;
  return true;
}

bool AFBParms::AreFrefsMissingOnFeature(FEATURE_RECORD* record, OM::Set* frefs, OM::Set* missing) {
  // The answer stays true only while none of the references is found on the body parents, which
  // includes a null or empty set. One that is found turns it to false, but the loop goes on so
  // that missing is filled completely. With three references of which one is found, the answer is
  // false and missing gets the other two.
  bool answer = true;
  int n = 0;
  PoolArray<OM_object_t*> objects;
  if (frefs) OM_flatten_set(frefs, &n, objects.out());
  for (int i = 0; objects.get() && i < n; ++i) {
    FACE_REFERENCE* f = OM::ObjectAs<FACE_REFERENCE>(objects.get()[i]);
    if (!f) continue;
    // A reference without a face tag counts as missing without a search, because the second call
    // is reached only when the first gives a nonzero tag.
    if (ASSO_ask_kv_tag_of_fref(f) && FREF_find_face_of_fref_on_body_parents(record, f) != 0)
      answer = false;
    else if (missing)
      OM_insert_into_set(missing, f);
  }
  return answer;
}

void AFBParms::MoveAllBodiesToSamePartition(const std::vector<int>& bodies) {
  // The first body sets the target partition, so fewer than two bodies leave nothing to align.
  if (bodies.size() < 2) return;
  VORN_REPORT_AND_CONTINUE({
    int first = 0;
    Error::KernelCode([&] { return VX_ENTITY_ask_partition(bodies[0], &first); });
    for (size_t i = 1; i < bodies.size(); ++i) {
      int partition = 0;
      Error::KernelCode([&] { return VX_ENTITY_ask_partition(bodies[i], &partition); });
      // Bodies already in the target partition are left alone. With partitions 3, 5 and 3, only
      // the second body is moved, to partition 3.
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
  // Parents are added to the caller's set, which is not cleared. The record is needed because the
  // smart objects report their parent features relative to it.
  if (!record) return afb::kNoRecord;
  AddCollectorParents(m_leftFaceCollector, set);
  AddCollectorParents(m_rightFaceCollector, set);
  // The alignment method decides which input is a parent: 1 the spine curve, 2 the smart vector.
  // One left over from another method creates no dependency here; Check reports it instead.
  if (m_sectionAlignmentMethod == 1 && m_spineCurve) OM_insert_into_set(set, m_spineCurve);
  if (m_sectionAlignmentMethod == 2 && m_smartVector && SO_is_so(m_smartVector))
    SO_ask_parent_frecs_1(m_smartVector, true, record, set);
  for (int i = 0; i < GetNumberOfTrimObjects(); ++i) {
    AFBTrimObject* t = GetTrimObject(i);
    if (!t) continue;
    // A trim object is read as one kind, tested in the order face collector, plane, edge
    // collector. AskUiParents and ProcessDeleteLinks use the same order. Keep them in step, or the
    // dialog and the delete logic will disagree with the dependencies.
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
  // Body parents are reported only when the input faces are trimmed and the faces are not sewn;
  // otherwise the set is left as it came.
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
    // An unset tag makes no entry. The codes are written right after the entry is made, while its
    // pointer still points into the current array.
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
  // This pass runs after the last entry was added, so the array can no longer move under the
  // pointer e.
  for (int i = first; i < *count; ++i) {
    CMCP_parent_select_c* e = &(*parents)[i];
    // The filter triple of the object; the entry's own codes stay.
    const int codes[3] = {e->selection[0], e->selection[1], e->selection[2]};
    const int collector = e->collectorClass;
    CMCP_ask_triple_of_tag(e->tag, e);
    // CMCP_ask_triple_of_tag writes into the entry, which is why the codes and collector class
    // were saved before it. Entries made through SetCodes get theirs back; an entry with 0 in both
    // of the first two codes keeps the triple of its object.
    if (codes[0] || codes[1]) {
      for (int k = 0; k < 3; ++k) e->selection[k] = codes[k];
      e->collectorClass = collector;
    }
    // The flag is 3 for a parent that lies in another part than the feature and 1 for one in the
    // same part.
    e->partFlag = PART_ask_part_of_object(e->tag) != home ? 3 : 1;
  }
  return 0;
}

// --- expressions ---------------------------------------------------------

int AFBParms::AskLawParmsExps(MODL_law* law, EXP_expression*** exps, char*** names, int* count) {
  // Extends arrays that the caller already holds; without a law they stay untouched. Two entries
  // plus a law of three expressions come back as five, the old ones first. The law's own names are
  // kept here, while AskExps replaces them with numbered ones.
  if (!law) return 0;
  std::vector<EXP_expression*> e(*exps, *exps + *count);
  std::vector<std::string> n;
  for (int i = 0; i < *count; ++i) n.emplace_back((*names)[i] ? (*names)[i] : "");
  AppendLawExps(law, e, n);
  // The old strings and arrays are released only now, since the vectors above were filled from
  // them. HandOut then gives new ones, so pointers the caller saved from the old arrays are no
  // longer valid.
  for (int i = 0; i < *count; ++i) SM_free((*names)[i]);
  SM_free(*exps);
  SM_free(*names);
  HandOut(e, n, exps, names, count);
  return 0;
}

int AFBParms::AskExps(FEATURE_RECORD*, EXP_expression*** exps, char*** names, int* count) {
  std::vector<EXP_expression*> e;
  std::vector<std::string> n;
  auto law = [&](MODL_law* l, const char* format) {
    // Remembers where this law's entries begin, so that the numbering starts again at 1 for each
    // law. An absent law appends nothing and the rename then has nothing to do.
    const size_t from = e.size();
    AppendLawExps(l, e, n);
    Rename(n, from, format);
  };
  auto single = [&](EXP_expression* x, const char* name) {
    if (!x) return;
    e.push_back(x);
    n.emplace_back(name);
  };
  law(GetBaseRadiusLawParms(), "Base Radius %d");
  law(GetCenterRadiusLawParms(), "Center Radius %d");
  // Algorithm version 90 is the dividing line: below it the single chord length is listed, from it
  // on the two tangent magnitudes. Check uses the same limit for the references it tests.
  if (m_algorithmVersion < 90) single(GetChordLength(), "Chord Length");
  law(GetChordLengthLawParms(), "Chord Length %d");
  law(GetCenterChordLengthLawParms(), "Center Radius %d");
  if (m_algorithmVersion >= 90) {
    single(GetStartTangentMagnitude(), "Start Tangent Magnitude");
    single(GetEndTangentMagnitude(), "End Tangent Magnitude");
  }
  // A washout's scaling factor counts as an expression of the feature only while that washout is
  // switched on; an object that exists but is switched off is passed over.
  if (AFBWashoutObject* w = GetStartWashout(); w && w->m_createWashout)
    single(w->GetScalingFactor(), "Start Washout Scaling");
  if (AFBWashoutObject* w = GetEndWashout(); w && w->m_createWashout)
    single(w->GetScalingFactor(), "End Washout Scaling");
  HandOut(e, n, exps, names, count);
  return 0;
}

// --- check -------------------------------------------------------------------

int AFBParms::Check(FEATURE_RECORD*, OM::OM_check_control_s* control) {
  auto refs = [&](OM::AttributeId attribute) { OM_check_referenced_objects(this, attribute, control, 0, 5); };
  // The messages below show the meaning of the values: 0 is rolling ball, 1 spine curve and 2
  // vector alignment. A vector that is needed but absent is reported with severity 5, an input the
  // method does not need with severity 4.
  const int alignment = m_sectionAlignmentMethod;
  if (alignment == 1) refs(m_spineCurveAttId);
  if (alignment == 2 && !m_smartVector)
    OM_check_message_with_severity(control, this, m_smartVectorAttId, 5, "No vector for vector alignment method.");
  if (alignment != 1 && m_spineCurve)
    OM_check_message_with_severity(control, this, m_spineCurveAttId, 4,
                                   alignment != 0 ? "AFBParms::m_spineCurve is not needed for Vector Alignment."
                                                  : "AFBParms::m_spineCurve is not needed for Rolling Ball Alignment.");
  if (alignment != 2 && m_smartVector)
    OM_check_message_with_severity(
        control, this, m_smartVectorAttId, 4,
        alignment != 0 ? "AFBParms::m_smartVector is not needed for Spine Curve Alignment."
                       : "AFBParms::m_smartVector is not needed for Rolling Ball Alignment.");
  refs(m_baseRadiusLawParmsAttId);
  refs(m_centerRadiusLawParmsAttId);
  if (m_algorithmVersion < 90) {
    refs(m_chordLengthAttId);
  } else {
    refs(m_chordLengthLawParmsAttId);
    refs(m_centerChordLengthLawParmsAttId);
    refs(m_startTangentMagnitudeAttId);
    refs(m_endTangentMagnitudeAttId);
  }
  return 0;
}

// --- part conversion ---------------------------------------------------------

// An old part's constant chord length becomes the chord length law: the
// constant law of that length (a law of two points running to 0 would taper
// the chord away).
int AFBParms::FMIPartConvert(FEATURE_RECORD* record, int version) {
  AFBParms* p = ParmsOf(record);
  if (!p) return 0;
  EXP_expression* chord = p->GetChordLength();
  // Nothing changes for a version of 49 or more, for a tangent line method other than 1, or
  // without a chord length. The pointer is cleared below, so a second run over the same parms
  // finds no chord length and stops here.
  if (version >= 49 || p->m_tangentLineMethod != 1 || !chord) return 0;
  OM_set_pointer(p, m_chordLengthAttId, nullptr);
  EXP_expression* exps[1] = {chord};
  const double values[1] = {EXP_ask_value_of_exp(chord)};
  int error = 0;
  MODL_law_t_data* td = MODL_law_smp_td(1, exps, values, &error);
  if (!td) return 0;
  // The record and algorithm version must be set before MODL_law_td_2_pm, which reads td and
  // releases it; td must not be used after that call.
  td->record = record;
  td->algorithm_version = p->m_algorithmVersion;
  auto* law = OM::ObjectAs<MODL_law>(CM_create_object(MODL_law::ThisClassId));
  if (!law) {
    // The conversion call that would release td is not reached on this path, so it is released
    // here.
    MODL_law_td_free(td);
    return 0;
  }
  MODL_law_td_2_pm(td, law);  // frees the record
  p->SetChordLengthLawParms(law);
  return 0;
}

// --- deletion ---------------------------------------------------------------

int AFBParms::DeleteParms(FEATURE_RECORD* record) {
  auto faces = [&](int n, void (AFBParms::*set)(int, OM::Object*), void (AFBParms::*length)(int),
                   OM::AttributeId id) {
    // The elements are set to null through the setter before the array is shortened, so the
    // references are given up while their slots still exist.
    for (int i = 0; i < n; ++i) (this->*set)(i, nullptr);
    (this->*length)(0);
    OM_set_array_length(this, id, 0);
  };
  auto collector = [&](tag_t& member, OM::AttributeId id) {
    // Something else may already have logged the collector for deletion in the same update; the
    // test keeps it from being logged twice. The member is set to zero either way.
    if (member && !UPDATE_is_entity_logged_to_delete(member)) UPDATE_log_entity_to_delete(member);
    OM_set_tag(this, id, 0);
  };
  faces(GetNumLeftFaces(), &AFBParms::SetLeftFace, &AFBParms::SetNumLeftFaces, m_leftFacesAttId);
  collector(m_leftFaceCollector, m_leftFaceCollectorAttId);
  faces(GetNumRightFaces(), &AFBParms::SetRightFace, &AFBParms::SetNumRightFaces, m_rightFacesAttId);
  collector(m_rightFaceCollector, m_rightFaceCollectorAttId);
  if (m_spineCurve) {
    if (!UPDATE_is_object_logged_to_delete(m_spineCurve)) UPDATE_log_object_to_delete(m_spineCurve);
    SetSpineCurve(nullptr);
  }
  for (int i = 0; i < GetNumTools(); ++i)
    if (BREF* tool = GetTool(i)) {
      // The body has to forget this record as its meta feature while the pointer to the tool is
      // still at hand. Clearing the slot first would leave the body linked to a feature that is
      // going away.
      BREF_remove_meta_frec_of_bref(tool, record);
      SetTool(i, nullptr);
    }
  SetNumTools(0);
  auto law = [&](MODL_law* l, void (AFBParms::*set)(OM::Object*)) {
    if (!l) return;
    // The order matters: the law's links are dealt with while the record still holds it, then the
    // parms let go of it, and only then is it freed. Freeing it earlier would leave the parms
    // pointing at released memory.
    MODL_law_fix_up_links(2, record, l);
    (this->*set)(nullptr);
    MODL_law_pm_free(l);
  };
  law(GetBaseRadiusLawParms(), &AFBParms::SetBaseRadiusLawParms);
  law(GetCenterRadiusLawParms(), &AFBParms::SetCenterRadiusLawParms);
  law(GetChordLengthLawParms(), &AFBParms::SetChordLengthLawParms);
  law(GetCenterChordLengthLawParms(), &AFBParms::SetCenterChordLengthLawParms);
  SetChordLength(nullptr);
  SetMinimumRadius(nullptr);
  SetStartTangentMagnitude(nullptr);
  SetEndTangentMagnitude(nullptr);
  auto washout = [&](AFBWashoutObject* w, void (AFBParms::*set)(OM::Object*)) {
    if (!w) return;
    // The scaling factor is detached before the washout is deleted. The setter passed in is not
    // called; it only tells which of the two attributes has to be cleared.
    w->SetScalingFactor(nullptr);
    OM_set_pointer(this, set == &AFBParms::SetStartWashout ? m_startWashoutAttId : m_endWashoutAttId, nullptr);
    OM_delete_object(w);
  };
  washout(GetStartWashout(), &AFBParms::SetStartWashout);
  washout(GetEndWashout(), &AFBParms::SetEndWashout);
  return 0;
}

int AFBParms::ProcessDeleteLinks(FEATURE_RECORD* record, bool apply, OM::Set* deleted) {
  if (!record || !deleted) return 0;
  // There are two cases. If the record is not yet in the deleted set, the lost inputs decide
  // whether it must join. If it is already there, only the links to deleted objects are cleaned
  // up. With apply false the set may still grow, but the parms are not changed.
  if (!InSet(deleted, record->GetTag())) {
    auto claim = [&](tag_t collector, void (AFBParms::*clear)(tag_t)) {
      if (!InSet(deleted, collector)) return;
      // The blend cannot exist without either wall, so losing a wall collector puts the record
      // itself in the deleted set. This happens even when apply is false, which lets a caller find
      // out what would go.
      OM_insert_into_set(deleted, record);
      if (apply) (this->*clear)(0);
    };
    claim(m_leftFaceCollector, &AFBParms::SetLeftFaceCollector);
    claim(m_rightFaceCollector, &AFBParms::SetRightFaceCollector);
    // Losing the spine curve only clears the link; the record is not added to the deleted set for
    // it. A trim face or edge collector below does take the record with it.
    if (m_spineCurve && InSet(deleted, m_spineCurve) && apply) SetSpineCurve(nullptr);
    for (int i = 0; i < GetNumberOfTrimObjects(); ++i) {
      AFBTrimObject* t = GetTrimObject(i);
      if (!t) continue;
      if (t->m_trimFaceCollector) {
        if (InSet(deleted, t->m_trimFaceCollector)) {
          OM_insert_into_set(deleted, record);
          if (apply) t->SetTrimFaceCollector(0);
        }
      } else if (t->m_trimPlane) {
        // A plane that is not a smart object is simply unlinked and the feature stays. A smart
        // plane is left alone here.
        if (!SO_is_so(t->m_trimPlane) && InSet(deleted, t->m_trimPlane) && apply) t->SetTrimPlane(0);
      } else if (t->m_trimEdgeCollector && InSet(deleted, t->m_trimEdgeCollector)) {
        OM_insert_into_set(deleted, record);
        if (apply) t->SetTrimEdgeCollector(0);
      }
    }
    if (apply && m_sewAllFaces)
      for (int i = GetNumTools() - 1; i >= 0; --i) {
        BREF* tool = GetTool(i);
        if (tool && BREF_is_body_valid_wrt_frec(record, tool, deleted)) {
          OM_remove_elems(this, m_toolsAttId, i, 1);
          BREF_remove_meta_frec_of_bref(tool, record);
          FREC_log_bref_features_to_update(record, tool);
        }
      }
    return 0;
  }
  // The record is already in the set, so without apply there is nothing left to find out.
  if (!apply) return 0;
  auto drop = [&](int n, FACE_REFERENCE* (AFBParms::*face)(int) const, OM::AttributeId id) {
    // Goes from the end so that removing an element does not shift those still to be tested.
    for (int i = n - 1; i >= 0; --i)
      if (InSet(deleted, (this->*face)(i))) OM_remove_elems(this, id, i, 1);
  };
  drop(GetNumLeftFaces(), &AFBParms::GetLeftFace, m_leftFacesAttId);
  drop(GetNumRightFaces(), &AFBParms::GetRightFace, m_rightFacesAttId);
  for (TRACK_label_table* table : {GetFaceTrackLabelTable(), GetEdgeTrackLabelTable()})
    if (table) {
      // The tables first drop what refers to the deleted objects and are then prepared again, so
      // that later matching works on the reduced content.
      table->ProcessDeleteLinks(deleted);
      table->PrepareForMatching();
    }
  return 0;
}

int AFBParms::DeleteWithParents(FEATURE_RECORD*, OM::Set* set, bool apply, bool* deleted) {
  // The flag is false on every path: this method only takes deleted tools out of the list and does
  // not report the feature itself as deleted.
  if (deleted) *deleted = false;
  if (apply && m_sewAllFaces && set)
    for (int i = GetNumTools() - 1; i >= 0; --i)
      if (InSet(set, GetTool(i))) OM_remove_elems(this, m_toolsAttId, i, 1);
  return 0;
}

// --- copy and derive ---------------------------------------------------------

int AFBParms::CopyFrec(FEATURE_RECORD*, CMCP_closure* closure, FEATURE_RECORD* copy) {
  AFBParms* c = ParmsOf(copy);
  if (!c) return afb::kNoRecord;
  // The subobjects are copied first because everything below works on the copy's own collectors,
  // trim objects and label tables. A nonzero code ends the copy before any flag is set.
  const int code = CMCP_copy_subobject(c, closure);
  if (code != 0) return code;
  for (TRACK_label_table* table : {c->GetFaceTrackLabelTable(), c->GetEdgeTrackLabelTable()})
    if (table) table->PrepareForMatching();
  bool reversed = false;
  // The flag is written only when both collectors exist and the service answers; otherwise the
  // copy keeps the value it has.
  if (m_leftFaceCollector && c->m_leftFaceCollector &&
      ReversalOf(m_leftFaceCollector, c->m_leftFaceCollector, &reversed))
    c->SetReverseLeftNormal(reversed);
  if (m_rightFaceCollector && c->m_rightFaceCollector &&
      ReversalOf(m_rightFaceCollector, c->m_rightFaceCollector, &reversed))
    c->SetReverseRightNormal(reversed);
  // The trim objects are paired by index, and the smaller count guards against a copy that has
  // fewer or more of them than the source.
  const int n = std::min(GetNumberOfTrimObjects(), c->GetNumberOfTrimObjects());
  for (int i = 0; i < n; ++i) {
    AFBTrimObject* s = GetTrimObject(i);
    AFBTrimObject* t = c->GetTrimObject(i);
    if (!s || !t) continue;
    bool ok = false;
    // The trim direction is worked out only for a trim object that uses a cap blend of its kind.
    // For others ok stays false and the direction is left as it is.
    if (t->m_trimFaceCollector && t->m_useFaceCapBlend)
      ok = ReversalOf(s->m_trimFaceCollector, t->m_trimFaceCollector, &reversed);
    else if (t->m_trimPlane && t->m_usePlaneCapBlend)
      ok = ReversalOf(s->m_trimPlane, t->m_trimPlane, &reversed);
    if (ok) t->SetReverseTrimDirection(reversed);
  }
  return 0;
}

int AFBParms::DeriveFrec(FEATURE_RECORD* source, FEATURE_RECORD* derived, CMCP_closure* closure) {
  // The base feature class derives first. The lines below rely on the derived record having its
  // parms by then.
  const int code = FMI_invoke_derive_as_class(source, FEATURE_PARMSClassId, derived, closure);
  if (code != 0) return code;
  AFBParms* d = ParmsOf(derived);
  if (!d) return afb::kNoRecord;
  d->SetIsDerivedFrec(true);
  MODL_law* base = GetBaseRadiusLawParms();
  SC_section* spine = base ? base->GetSmartSpinePointsSpine() : nullptr;
  // A direction is stored only for rolling ball alignment with a base radius law that has a spine.
  // It comes from the first output curve, at the start of its parameter range.
  if (m_sectionAlignmentMethod == 0 && spine) {
    int n = 0;
    PoolArray<tag_t> curves;
    PoolArray<logical> reversed;
    SC_section_ask_output_curves(spine, &n, curves.out(), reversed.out());
    if (n > 0 && curves.get()) {
      CurveRecord curve(evcrvu(curves.get()[0]));
      double limits[2] = {0, 0}, point[6] = {0, 0, 0, 0, 0, 0};
      if (curve.get() && evcrvp(curve.get(), limits) == 0 && evcrve(curve.get(), 1, limits[0], point) == 0) {
        const double* m = closure ? closure->Motion() : nullptr;
        double dir[3] = {point[3], point[4], point[5]};
        if (m)
          for (int j = 0; j < 3; ++j) dir[j] = point[3] * m[j] + point[4] * m[4 + j] + point[5] * m[8 + j];
        double unit[3] = {0, 0, 0};
        // A tangent too short for the length tolerance has no usable direction, and the derived
        // parms then get none.
        if (Math::unit(dir, EQ_ask_length_tolerance(), unit)) d->SetDerivedSpineDir(unit);
      }
    }
  }
  const bool same = AreFaceCollectorsIdentical(m_leftFaceCollector, d->m_leftFaceCollector) &&
                    AreFaceCollectorsIdentical(m_rightFaceCollector, d->m_rightFaceCollector);
  // Success has two answers: afb::kSameCollectors when both walls yield the same faces as in the
  // source, and 0 when at least one differs. A caller must not take a nonzero result for a failure
  // without looking at it.
  return same ? afb::kSameCollectors : 0;
}

// --- collector output ---------------------------------------------------------

int AFBParms::PopulateParmsFromSC(FEATURE_RECORD*, SC_collector*, OM::AttributeId attribute, OM::Object*, int count1,
                                  unsigned* tags1, int, unsigned*) {
  OM::AttributeId faces;
  int current = 0;
  // The attribute tells which collector produced the faces and so which stored face array is
  // refreshed. The trim collectors have no such array here, and for them the call returns 0
  // without a change.
  if (attribute == m_leftFaceCollectorAttId) {
    faces = m_leftFacesAttId;
    current = GetNumLeftFaces();
  } else if (attribute == m_rightFaceCollectorAttId) {
    faces = m_rightFacesAttId;
    current = GetNumRightFaces();
  } else {
    return 0;
  }
  // A collector that yields nothing empties the stored array, so no faces of an earlier evaluation
  // remain.
  if (count1 <= 0 || !tags1) {
    OM_set_array_length(this, faces, 0);
    return 0;
  }
  std::vector<OM_object_t*> objects(count1);
  for (int i = 0; i < count1; ++i) objects[i] = TAG_ask_pointer_of_tag(tags1[i]);
  OM_replace_pointer_elems(this, faces, 0, current, objects.data());
  OM_set_array_length(this, faces, count1);
  return 0;
}

// --- navigator ---------------------------------------------------------------

void AFBParms::implement_get_navigator_substructure(OM::Object* navigator) {
  auto folder = [&](OM::Object* object, const char* name, const char* type) {
    // An input that is not set gets no folder, so the navigator shows only what the blend really
    // uses.
    if (!object) return;
    const PARTNAV_folder_t f = PARTNAV_create_folder(navigator, 0, name, type);
    PARTNAV_add_objects_to_folder(navigator, f, 1, &object);
  };
  folder(m_leftFaceCollector ? TAG_ask_pointer_of_tag(m_leftFaceCollector) : nullptr, "Left Wall", "Face Collector");
  folder(m_rightFaceCollector ? TAG_ask_pointer_of_tag(m_rightFaceCollector) : nullptr, "Right Wall",
         "Face Collector");
  folder(m_spineCurve, "Spine Curve", "Section");
  folder(m_smartVector ? TAG_ask_pointer_of_tag(m_smartVector) : nullptr, "Vector", "Vector");
}

}  // namespace Vorn::ModlFeature
