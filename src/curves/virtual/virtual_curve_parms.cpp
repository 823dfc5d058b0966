// The parameters of virtual curve features: for each collected face of the
// right kind one smart curve that recomputes itself from the face, tied to
// the face's reference by a label of the curve table.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "curves/virtual/virtual_curves.h"
#include "datums/datum_constr_solver.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "featureapp/pem_ls.h"
#include "featurebase/bref.h"
#include "featurebase/cmcp.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/references.h"
#include "featurebase/track_label.h"
#include "foundry/containers.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "numerics/scale.h"
#include "shapes/line_face_axis.h"
#include "shapes/virtual_blend_curves.h"
#include "visual/display.h"
#include "vorn/ModlCurve/VirtualBlendCenterlineParms.h"
#include "vorn/ModlCurve/VirtualBlendIntersectionParms.h"
#include "vorn/ModlCurve/VirtualCurveParms.h"
#include "vorn/ModlCurve/VirtualRotationAxisParms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_blend.h"

namespace Vorn {
namespace ModlCurve {

namespace {

// Makes and maintains the curves of a virtual curve feature. Create of each kind hands its face
// filter, creator and definition setter to CreateVirtualCurves, which reuses the curve already
// labelled with a face or makes a new one. Three pieces of state have to agree: the collector tag,
// the label table that pairs face references with curves, and a flat list of curve tags that is
// rebuilt from the table. ApplyFeature repeats Create on updates, so the table of the last run
// decides which curves survive, and the delete methods use the same table to unlink curves and log
// them for deletion.
constexpr const char* kVirtualSource = "virtual_curve_parms";
// The collector yields no face at all. This code is raised and not returned, so Create has to run
// inside a firewall, as it does in Forward and CreateFeature.
constexpr int kNoFaces = 671361;
// There were faces, but not one of them gave a curve, whether the filter refused them or the
// creation failed.
constexpr int kNoCurve = 4010002;
// At least one curve was made and at least one accepted face gave none.
constexpr int kSomeFailed = 4010004;

using FaceFilter = bool (*)(tag_t face);
using CurveCreator = tag_t (*)(tag_t part, tag_t face);
using FaceSetter = void (*)(OM_object_t* definition, tag_t face);

// What one kind of virtual curve does with a face.
struct VirtualKind {
  // Gets a face entity, not a face reference. A refused face is passed over and does not count as
  // a failure.
  FaceFilter filter;
  // Answers 0 when no curve could be made.
  CurveCreator create;
  // Points the definition of an existing curve at the current face entity before the curve is
  // updated.
  FaceSetter setFace;
};

SC_collector* CollectorOf(tag_t collector) {
  return static_cast<SC_collector*>(TAG_ask_pointer_of_tag_of_class(collector, SC_collectorClassId));
}

// The body reference a collector input stands for: the input itself, or the
// reference of the body entity it is; null for any other object.
BREF* BrefOf(tag_t input) {
  if (auto* bref = static_cast<BREF*>(TAG_ask_pointer_of_tag_of_class(input, BREFClassId))) return bref;
  return input && ES_solid_is_a_body(input) ? BREF_ask_bref_of_eidbody(input) : nullptr;
}

// Answers 0 for a tag of 0 and for an object that is not a face, so callers may pass any tag.
int KernelFaceOf(tag_t face) { return face && ES_solid_is_a_face(face) ? static_cast<int>(ES_solid_ask_kernvex_tag(face)) : 0; }

// The face references of the collector in its order: its face references,
// and a reference of every face of a body it holds.
std::vector<tag_t> CollectedFaces(SC_collector* collector) {
  // With inputs of one face reference, a body of three faces and an object of another kind, the
  // result has up to four entries: the reference, then one for each face of the body; the last
  // input adds nothing. The result holds references and not entities, because the curve table is
  // searched by reference.
  std::vector<tag_t> out;
  int n = 0;
  PoolArray<tag_t> inputs;
  SC_collector_ask_inputs(collector, &n, inputs.out());
  for (int i = 0; i < n; ++i) {
    const tag_t input = inputs.get()[i];
    if (TAG_ask_pointer_of_tag_of_class(input, FACE_REFERENCE::ThisClassId)) {
      out.push_back(input);
      continue;
    }
    if (!RM_is_entity(input) || !ES_solid_is_a_body(input)) continue;
    int nf = 0;
    int* faces = nullptr;
    // A body whose faces cannot be asked is passed over without an error, so its faces are just
    // absent from the result.
    if (VX_BODY_ask_faces(static_cast<int>(ES_solid_ask_kernvex_tag(input)), &nf, &faces) != 0) continue;
    for (int k = 0; k < nf; ++k)
      if (FACE_REFERENCE* f = FREF_ask_fref_of_face(faces[k])) out.push_back(OM_ask_object_tag(f));
    // The face array comes from the modelling kernel and goes back through the kernel's own free
    // function, not through SM_free.
    VX_MEMORY_free(faces);
  }
  return out;
}

FACE_REFERENCE* FaceReferenceOf(tag_t tag) {
  return static_cast<FACE_REFERENCE*>(TAG_ask_pointer_of_tag_of_class(tag, FACE_REFERENCE::ThisClassId));
}

// The face entity of a face reference.
tag_t FaceEntityOf(tag_t reference) {
  FACE_REFERENCE* f = FaceReferenceOf(reference);
  // Filters, creators and definitions work on this entity, while the labels keep the reference.
  // The 0 for a reference that cannot be resolved makes CreateVirtualCurves skip the face.
  return f ? FREF_ask_wb_eid_of_fref(f) : 0;
}

// Null when the parameters do not belong to a feature record; CreateVirtualCurves then makes its
// curves without links.
FEATURE_RECORD* OwnerRecord(const OM_object_t* parms) {
  OM_object_t* owner = OM_ask_owner(parms);
  return owner && OM_is_subclass(OM_ask_object_class(owner), FEATURE_RECORDClassId)
             ? static_cast<FEATURE_RECORD*>(owner)
             : nullptr;
}

bool IsBlendFace(tag_t face) { return ModlDirect::FindUtils::IsBlend(KernelFaceOf(face)); }

tag_t CreateAxis(tag_t part, tag_t face) { return LINE_create_face_axis_no_extension(part, 1, face); }
tag_t CreateCentreLine(tag_t part, tag_t face) {
  // Starts at 0, so a creation that sets no curve is answered as 0 and counted as failed by
  // CreateVirtualCurves.
  tag_t curve = 0;
  WireFrame::VirtualBlendCenterlineParms::CreateVirtualCenterlineCurve(part, 1, face, srfc1[0], &curve);
  return curve;
}
tag_t CreateSharp(tag_t part, tag_t face) {
  tag_t curve = 0;
  WireFrame::CreateVirtualBlendCurve(part, 1, face, srfc1[0], &curve);
  return curve;
}

template <class Definition>
void SetDefinitionFace(OM_object_t* definition, tag_t face) {
  // A null definition, or one of another class, is left as it is: the class test guards the cast.
  if (definition && OM_is_subclass(OM_ask_object_class(definition), Definition::ThisClassId))
    static_cast<Definition*>(definition)->SetFace(face);
}

// A curve the feature lets go: no link, asleep, logged for deletion.
void DropCurve(tag_t curve) {
  // Lets the same call serve a tag of 0 and a curve that is no longer an entity.
  if (!curve || !RM_is_entity(curve)) return;
  if (es_dcurve_ask_num_links(curve) > 0) es_dcurve_delete_link_rec(curve);
  // CleanupCurveTable recognises a dropped curve by this sleep state and removes its target from
  // the table.
  RM_set_sleep_state(curve, true);
  UPDATE_log_entity_to_delete(curve);
}

void LabelTable(FEATURE_RECORD* record, TRACK_label_table* fresh, TRACK_label_table* previous) {
  // Declared before the manager, which holds a pointer to it: locals are destroyed in reverse
  // order, so the matcher outlives the manager.
  Owned<OM_object_t, OM_delete_object> matcher(OM_create_object(TRACK_match_makerClassId));
  // The old table must be prepared before the manager is built on it. On the first run there is
  // none and the manager gets null.
  if (previous) previous->PrepareForMatching();
  const std::unique_ptr<TRACK_labeling_manager> manager(
      TRACK_labeling_managerFactory::object(fresh, previous, static_cast<TRACK_match_maker*>(matcher.get())));
  manager->Run(record);
}

// The one algorithm of the three kinds of virtual curve.
int CreateVirtualCurves(VirtualCurveParms* p, const VirtualKind& kind) {
  SC_collector* collector = CollectorOf(p->m_faceCollector);
  // No collector is not an error: the answer is 0 and the table stays as it is. This is also the
  // state after ProcessDeleteLinks has cleared the collector, so a later update leaves the
  // remaining curves alone.
  if (!collector) return 0;
  const std::vector<tag_t> faces = CollectedFaces(collector);
  // Raising leaves the function here, before the table or a curve has been touched.
  if (faces.empty()) ERROR_raise(kVirtualSource, __LINE__, kNoFaces, "%s", ERROR_decode(kNoFaces));
  FEATURE_RECORD* record = OwnerRecord(p);
  TRACK_label_table* previous = p->GetCurveTable();
  // The labels of this run go into a table of their own, because the previous table is still
  // needed to look up old curves and to match labels. The holder owns the new table until it is
  // released.
  ObjectHolder<TRACK_label_table> fresh(static_cast<TRACK_label_table*>(OM_create_object(TRACK_label_tableClassId)));
  const tag_t part = CONTEXT_ask_work_part();
  bool failed = false;
  int made = 0;
  for (tag_t f : faces) {
    const tag_t e = FaceEntityOf(f);
    // A filtered face does not set the failed flag. Of five faces where the filter refuses two,
    // one creation fails and two succeed, made is 2 and the answer is 4010004; had the filter
    // refused all five, it would be 4010002.
    if (!e || !kind.filter(e)) continue;
    tag_t curve = 0;
    // The search goes by face reference, so a curve is found again even if the face entity behind
    // the reference has changed.
    if (VirtualCurveParms::GetCurveFromFace(previous, f, &curve)) {
      // A curve in the dumb state is kept unchanged and still counts as made, since it is not to
      // be recomputed from the face.
      if (!RM_ask_got_dumb_state(curve)) {
        // Must come before SO_update, which would otherwise recompute the curve from the face it
        // was last given.
        kind.setFace(SO_ask_parms(curve), e);
        const int code = SO_update(curve, true);
        // Both tests are needed: the update may answer 0 and still leave the curve out of date.
        // Such a curve is dropped, and the 0 makes this face count as failed; no replacement is
        // created in this run.
        if (code != 0 || RM_ask_out_of_date_state(curve)) {
          DropCurve(curve);
          curve = 0;
        }
      }
    } else {
      curve = kind.create(part, e);
    }
    if (!curve) {
      failed = true;
      continue;
    }
    SO_set_visibility_option(curve, 1);
    ES_write_font(curve, 1);
    DSS_REGEN_regen_object(curve);
    // A reused curve already has its link, so one is made just for a curve without any. Repeated
    // updates therefore do not pile up links.
    if (record && es_dcurve_ask_num_links(curve) == 0) es_dcurve_create_link_rec(curve, record->GetTag());
    tag_t origin = f;
    // Also puts the curve into the feature's flat list, although the table is still the temporary
    // one.
    p->AddToCurveTable(fresh.get(), 1, &origin, curve);
    ++made;
  }
  // Returns before the labelling, so the previous table stays the feature's table with its old
  // targets.
  if (made == 0) return kNoCurve;
  // Has to run while both tables still exist apart, as it matches the new targets against the old
  // ones.
  LabelTable(record, fresh.get(), previous);
  // On an update the feature keeps its table object and just takes over the new labels. On the
  // first run the new table itself becomes the feature's, and release() stops the holder from
  // deleting it.
  if (previous) {
    previous->TakeOverLabels(fresh.get());
  } else {
    p->SetCurveTable(fresh.release());
  }
  // Comes last, since it reads the table in its final form, drops targets whose curve is gone or
  // asleep, and rebuilds the flat list.
  p->CleanupCurveTable(p->GetCurveTable(), p->GetCurveTable()->Count());
  return failed ? kSomeFailed : 0;
}

// The definition class in each of these sets must be the one its creator gives the curve, or
// SetDefinitionFace would leave a reused curve on its old face.
const VirtualKind& AxisKind() {
  static const VirtualKind kind{VirtualRotationAxisParms::FilterFace, CreateAxis, SetDefinitionFace<LineFaceAxisParms>};
  return kind;
}
const VirtualKind& CentreLineKind() {
  static const VirtualKind kind{VirtualBlendCenterlineParms::FilterFace, CreateCentreLine,
                                SetDefinitionFace<WireFrame::VirtualBlendCenterlineParms>};
  return kind;
}
const VirtualKind& SharpKind() {
  static const VirtualKind kind{VirtualBlendIntersectionParms::FilterFace, CreateSharp,
                                SetDefinitionFace<WireFrame::VirtualBlendEdgeParms>};
  return kind;
}

// The user-interface parent of a kind: its face collector, named, with the
// collector's selection data; the kinds give the collector's class and their
// face filter too.
int KindUiParents(VirtualCurveParms* p, const char* name, bool withClass, CMCP_parent_filter_f filter,
                  CMCP_parent_select_c** parents, int* count) {
  // Without both outputs nothing is written. With both but no collector the caller gets null and a
  // count of 0, and the answer is 0 in either case.
  if (!parents || !count) return 0;
  *parents = nullptr;
  *count = 0;
  if (!p->m_faceCollector) return 0;
  *parents = static_cast<CMCP_parent_select_c*>(SM_alloc(sizeof(CMCP_parent_select_c)));
  CMCP_init_cmcp_parent_select(*parents);
  (*parents)->tag = p->m_faceCollector;
  // A name longer than the label field is cut off, and the text is still terminated.
  std::snprintf((*parents)->label, sizeof (*parents)->label, "%s", name);
  CMCP_ask_triple_of_tag(p->m_faceCollector, *parents);
  if (withClass) (*parents)->collectorClass = SC_ask_sc_class(p->m_faceCollector);
  (*parents)->filter = filter;
  *count = 1;
  return 0;
}

}  // namespace

// ---------------------------------------------------------------- accessors and names

tag_t VirtualCurveParms::GetFaceCollector() const { return m_faceCollector; }
TRACK_label_table* VirtualCurveParms::GetCurveTable() const { return static_cast<TRACK_label_table*>(m_curveTable); }

char* VirtualCurveParms::ask_journal_class_name() { return SM_string_copy_persistent("Features.VirtualCurve"); }
char* VirtualCurveParms::ask_name_prefix() { return SM_string_copy_persistent("Virtual Curve"); }
void VirtualCurveParms::ask_icon(const char** icon) {
  if (icon) *icon = "extract_virtual_curve";
}

void VirtualCurveParms::implement_get_navigator_substructure(OM::Object*) {
  // Virtual curve features show no folders of their own.
}

// Gives the labeling scheme one entry for each collected face that has a curve: the face entity as
// the source, the curve as the result. Faces without a curve are passed over, and the first code
// other than 0 ends the walk.
int VirtualCurveParms::ask_labeling_scheme(PEM_ls** scheme) {
  if (!scheme || !*scheme) return 0;
  SC_collector* collector = CollectorOf(m_faceCollector);
  if (!collector) return 0;
  for (tag_t f : CollectedFaces(collector)) {
    tag_t curve = 0;
    if (!GetCurveFromFace(GetCurveTable(), f, &curve)) continue;
    if (const int code = (*scheme)->AddTrackingData(std::vector<std::vector<tag_t>>{{FaceEntityOf(f)}}, {curve}, {1})) return code;
  }
  return 0;
}

// ---------------------------------------------------------------- the curve table

bool VirtualCurveParms::GetCurveFromFace(TRACK_label_table* table, tag_t faceReference, tag_t* curve) {
  // The curve argument is optional, so the function also serves as a plain test. It is 0 whenever
  // the answer is false.
  if (curve) *curve = 0;
  if (!table) return false;
  for (TRACK_target_entity* t : table->Targets()) {
    const tag_t c = t ? t->OutputTag() : 0;
    if (!c) continue;
    for (int i = 0; i < t->OriginationCount(); ++i) {
      const std::vector<tag_t> sources = t->Origination(i)->SourceTags();
      // One matching source in any origination is enough, and the first such target in table order
      // wins.
      if (std::find(sources.begin(), sources.end(), faceReference) != sources.end()) {
        if (curve) *curve = c;
        return true;
      }
    }
  }
  return false;
}

void VirtualCurveParms::GetCurves(TRACK_label_table* table, int* count, tag_t** curves) {
  if (count) *count = 0;
  if (curves) *curves = nullptr;
  if (!table || !count || !curves) return;
  const std::vector<TRACK_target_entity*> targets = table->Targets();
  if (targets.empty()) return;
  *curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * targets.size()));
  // The array keeps one place for each target, even one without a curve: three targets with a null
  // in the middle give {c1, 0, c3} and a count of 3. Callers must therefore be ready for tags of
  // 0.
  for (size_t i = 0; i < targets.size(); ++i) (*curves)[i] = targets[i] ? targets[i]->OutputTag() : 0;
  *count = static_cast<int>(targets.size());
}

void VirtualCurveParms::AddToCurveTable(TRACK_label_table* table, int n, tag_t* faces, tag_t curve) {
  // Without a table the curve does not enter the flat list either, which keeps the two in step.
  if (!table) return;
  auto* origination = static_cast<TRACK_origination*>(OM_create_object(TRACK_originationClassId));
  for (int i = 0; i < n; ++i) origination->AddTagSource(faces[i]);
  table->Append(TRACK_curve_target_entityFactory::object(curve, origination));
  AddCurve(curve);
}

void VirtualCurveParms::AddCurve(tag_t curve) {
  const int n = OM_vask_array_length(this, m_curvesAttId);
  // The list holds a curve once. This lets Create add its curves again on each update before
  // CleanupCurveTable rebuilds the list.
  for (int i = 0; i < n; ++i)
    if (OM_ask_tag_elem(this, m_curvesAttId, i) == curve) return;
  OM_set_array_length(this, m_curvesAttId, n + 1);
  OM_set_tag_elem(this, m_curvesAttId, n, curve);
}

// Despite the name this resets the list to what the table still holds. It comes out empty if there
// is no table or the table has no curves left.
void VirtualCurveParms::RemoveCurves() {
  OM_set_array_length(this, m_curvesAttId, 0);
  if (TRACK_label_table* table = GetCurveTable())
    for (TRACK_target_entity* t : table->Targets())
      if (const tag_t c = t ? t->OutputTag() : 0) AddCurve(c);
}

// Empties the flat list even when there is no table. The second argument is not used; the count is
// read from the table itself.
void VirtualCurveParms::CleanupCurveTable(TRACK_label_table* table, int) {
  OM_set_array_length(this, m_curvesAttId, 0);
  if (!table) return;
  std::vector<tag_t> kept;
  // Goes downwards so that RemoveTarget(i) does not move targets that are still to be checked.
  for (int i = table->Count() - 1; i >= 0; --i) {
    TRACK_target_entity* t = table->Target(i);
    const tag_t c = t ? t->OutputTag() : 0;
    if (!c || !RM_is_entity(c)) {
      table->RemoveTarget(i);
    } else if (RM_ask_sleep_state(c)) {
      // An entity still exists here, so it is logged for deletion as well; a tag that is no longer
      // an entity just loses its target.
      UPDATE_log_entity_to_delete(c);
      table->RemoveTarget(i);
    } else {
      kept.push_back(c);
    }
  }
  // The walk collected the curves from the end, so the list has them in reverse table order:
  // targets c0, c1, c2 with c1 asleep give the list c2, c0.
  for (tag_t c : kept) AddCurve(c);
}

// ---------------------------------------------------------------- methods

int VirtualCurveParms::Create() { return 0; }

int VirtualCurveParms::ApplyFeature(FEATURE_RECORD*, int) {
  const int code = Create();
  // An update goes on when some faces gave no curve; the curves that could be made stay.
  // CreateFeature calls Create directly and so still sees 4010004 as a failure.
  return code == kSomeFailed ? 0 : code;
}

int VirtualCurveParms::GetName(char** name) {
  if (name) *name = SM_string_copy("Virtual Curve");
  return 0;
}

int VirtualCurveParms::GetParents(FEATURE_RECORD*, OM::Set* parents) {
  if (SC_collector* collector = CollectorOf(m_faceCollector); collector && parents)
    SC_collector_ask_parents(collector, parents);
  return 0;
}

int VirtualCurveParms::AskUiParents(FEATURE_RECORD*, CMCP_parent_select_c** parents, int* count) {
  return KindUiParents(this, "Face", false, nullptr, parents, count);
}

int VirtualCurveParms::PopulateParmsFromSC(FEATURE_RECORD*, SC_collector* collector) {
  SetFaceCollector(collector ? OM_ask_object_tag(collector) : 0);
  return 0;
}

int VirtualCurveParms::ProcessDeleteLinks(FEATURE_RECORD* record, bool removalAllowed, OM::Set* deleted) {
  if (!deleted) return 0;
  // When the collector itself goes, the feature goes with it: its record joins the set. Without
  // removalAllowed that is all that happens; otherwise the tag is cleared too, so that it does not
  // name a deleted object.
  if (m_faceCollector && deleted->IsMember(m_faceCollector)) {
    if (!deleted->IsMember(record)) deleted->Insert(record);
    if (!removalAllowed) return 0;
    SetFaceCollector(0);
  } else if (SC_collector* collector = CollectorOf(m_faceCollector)) {
    int n = 0;
    PoolArray<tag_t> inputs;
    SC_collector_ask_inputs(collector, &n, inputs.out());
    bool added = false;
    // A body reference goes when every feature of it before this one goes
    // (also when it has none); any other object when it goes itself.
    for (int i = 0; i < n && !added; ++i) {
      const tag_t input = inputs.get()[i];
      if (BREF* bref = BrefOf(input)) {
        int count = 0;
        PoolArray<FEATURE_RECORD*> records;
        BREF_ask_frecs_of_bref(bref, &count, records.out());
        bool all = true;
        // A negative comparison means the other record comes before this one. For a body with one
        // earlier record in the set and one later record outside it, the later one is ignored, all
        // stays true and this feature is added to the set.
        for (int k = 0; k < count && all; ++k)
          if (FREC_sort_frecs(records.get()[k], record) < 0 && !deleted->IsMember(records.get()[k])) all = false;
        added = all;
      } else if (deleted->IsMember(input)) {
        added = true;
      }
    }
    if (added && !deleted->IsMember(record)) deleted->Insert(record);
    // Here too the call without removalAllowed just reports that the feature is affected and
    // changes neither body references nor curves.
    if (!removalAllowed) return 0;
    // Once the feature is to go, it stops using all bodies of its collector, not just the one that
    // caused it.
    if (added)
      for (int i = 0; i < n; ++i)
        if (BREF* bref = BrefOf(inputs.get()[i])) BREF_remove_usedby_frec_of_bref(bref, record);
  }
  TRACK_label_table* table = GetCurveTable();
  if (!table) return 0;
  for (TRACK_target_entity* t : table->Targets()) {
    const tag_t c = t ? t->OutputTag() : 0;
    if (!c) continue;
    bool gone = false;
    // One deleted source is enough to give up the curve, even if the other sources remain.
    for (int i = 0; i < t->OriginationCount() && !gone; ++i)
      for (tag_t s : t->Origination(i)->SourceTags())
        if (deleted->IsMember(s)) gone = true;
    // A curve without a link has already been let go and is not handled twice. The others lose the
    // link, are woken and are logged for deletion.
    if (gone && es_dcurve_ask_num_links(c) > 0) {
      es_dcurve_delete_link_rec(c);
      CM_wake_entity(c);
      UPDATE_log_entity_to_delete(c);
    }
  }
  // Comes after the loop, which still needs the sources and output tags that the table holds for
  // the deleted objects.
  table->ProcessDeleteLinks(deleted);
  table->cleanup_tracking_data();
  return 0;
}

int VirtualCurveParms::DeleteParms(FEATURE_RECORD* record) {
  if (SC_collector* collector = CollectorOf(m_faceCollector)) {
    // The feature stops using the bodies the collector names.
    int n = 0;
    PoolArray<tag_t> inputs;
    // The inputs are read and the bodies released before the collector is logged for deletion, as
    // the collector is what names them.
    SC_collector_ask_inputs(collector, &n, inputs.out());
    for (int i = 0; i < n; ++i)
      if (BREF* bref = BrefOf(inputs.get()[i])) BREF_remove_usedby_frec_of_bref(bref, record);
    UPDATE_log_entity_to_delete(m_faceCollector);
    if (TRACK_label_table* table = GetCurveTable())
      for (int i = table->Count() - 1; i >= 0; --i) {
        TRACK_target_entity* t = table->Target(i);
        const tag_t c = t ? t->OutputTag() : 0;
        if (c && es_dcurve_ask_num_links(c) > 0) {
          es_dcurve_delete_link_rec(c);
          CM_wake_entity(c);
          UPDATE_log_entity_to_delete(c);
        }
        // Removes the target whether or not its curve had a link, so the table ends up empty; the
        // downward walk keeps the remaining indices valid.
        table->RemoveTarget(i);
      }
  }
  OM_set_array_length(this, m_curvesAttId, 0);
  return 0;
}

int VirtualCurveParms::CopyFrec(FEATURE_RECORD*, CMCP_closure* closure, FEATURE_RECORD* copy) {
  FEATURE_PARMS* target = copy ? FREC_ask_parms(copy) : nullptr;
  if (!target || !OM_is_subclass(target->GetClassId(), ThisClassId)) return CMCP_copy_subobject(target, closure);
  auto* p = static_cast<VirtualCurveParms*>(target);
  // The copy must not keep labels that name the curves of the source feature. The attribute is
  // cleared before the table is deleted, so that the parameters never point at a deleted object.
  if (OM_object_t* table = p->m_curveTable) {
    p->SetCurveTable(nullptr);
    OM_delete_object(table);
  }
  // Empties the copy's list, not this feature's: the attribute id is the same, but the object is
  // p.
  OM_set_array_length(p, m_curvesAttId, 0);
  return CMCP_copy_subobject(p, closure);
}

int VirtualCurveParms::Highlight(FEATURE_RECORD*, bool on) {
  if (TRACK_label_table* table = GetCurveTable())
    for (TRACK_target_entity* t : table->Targets())
      if (const tag_t c = t ? t->OutputTag() : 0) on ? DSS_HILT_highlight_object(c) : DSS_HILT_unhighlight_object(c);
  return 0;
}

int VirtualCurveParms::ReplaceParents(FEATURE_RECORD* record, OM_tag_map* map) {
  // Passed on under the class id of FEATURE_PARMS, because InitMethod registered
  // VirtualReplaceParents for this class, and the same id would lead straight back here.
  return FMI_invoke_replace_parents_as_class(record, FEATURE_PARMSClassId, map);
}

void VirtualCurveParms::RemoveParameters() {
  // The curves are cut loose before the base class removes the parameters, because that step still
  // reads the curve table. Parameters without a record skip it.
  if (FEATURE_RECORD* record = OwnerRecord(this)) VirtualCurve_remove_parms(record);
  FEATURE_PARMS::RemoveParameters();
}

// ---------------------------------------------------------------- the three kinds

bool VirtualRotationAxisParms::FilterFace(tag_t face) { return CONSTR_MNGMT_is_cyl_con_tor_rev_face(face); }
// Takes blend faces except character and corner blends. The character test comes from another
// class than the one the intersection kind uses, so a face accepted by one kind need not be
// accepted by the other.
bool VirtualBlendCenterlineParms::FilterFace(tag_t face) {
  return IsBlendFace(face) && !WireFrame::VirtualBlendCenterlineParms::IsCharacterBlend(face) &&
         !WireFrame::VirtualBlendEdgeParms::IsCornerBlend(face);
}
bool VirtualBlendIntersectionParms::FilterFace(tag_t face) {
  return IsBlendFace(face) && !WireFrame::VirtualBlendEdgeParms::IsCharacterBlend(face) &&
         !WireFrame::VirtualBlendEdgeParms::IsCornerBlend(face);
}
// The three callbacks adapt the filters to an interface that wants an int and passes a data
// pointer, which is not used. They give the same verdict as the filters used in Create.
int VirtualRotationAxisParms::FilterFaceCB(tag_t object, void*) { return FilterFace(object) ? 1 : 0; }
int VirtualBlendCenterlineParms::FilterFaceCB(tag_t object, void*) { return FilterFace(object) ? 1 : 0; }
int VirtualBlendIntersectionParms::FilterFaceCB(tag_t object, void*) { return FilterFace(object) ? 1 : 0; }

// The kinds share the whole algorithm and differ just in the set of functions they pass, so a
// change in CreateVirtualCurves affects all three.
int VirtualRotationAxisParms::Create() { return CreateVirtualCurves(this, AxisKind()); }
int VirtualBlendCenterlineParms::Create() { return CreateVirtualCurves(this, CentreLineKind()); }
int VirtualBlendIntersectionParms::Create() { return CreateVirtualCurves(this, SharpKind()); }

// Passes the same filter that Create uses, so faces offered for selection and faces that get a
// curve are judged alike. Unlike the base class, the kinds also ask for the collector's class.
int VirtualRotationAxisParms::AskUiParents(FEATURE_RECORD*, CMCP_parent_select_c** parents, int* count) {
  return KindUiParents(this, " Collector ", true, VirtualRotationAxisParms::FilterFace, parents, count);
}
int VirtualBlendCenterlineParms::AskUiParents(FEATURE_RECORD*, CMCP_parent_select_c** parents, int* count) {
  return KindUiParents(this, " Collector ", true, VirtualBlendCenterlineParms::FilterFace, parents, count);
}
int VirtualBlendIntersectionParms::AskUiParents(FEATURE_RECORD*, CMCP_parent_select_c** parents, int* count) {
  return KindUiParents(this, " Collector ", true, VirtualBlendIntersectionParms::FilterFace, parents, count);
}

}  // namespace ModlCurve
}  // namespace Vorn
