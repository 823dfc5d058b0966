// The sketch intersection curve's feature family: its registration with the
// feature core, the callbacks, the update's create-body step, the copy, the
// help direction that follows a copied face collector, and the check of the
// face collector.

#include <cstdio>
#include <cstring>

#include "docshape/mod_ui_maps.h"
#include "docshape/section.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/cmcp.h"
#include "featurebase/datum_services.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/help_direction.h"
#include "featurebase/references.h"
#include "featurebase/track_label.h"
#include "foundry/containers.h"
#include "ledger/ki.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/referenced.h"
#include "sketch/intersection/intersection_curve_internal.h"
#include "sketch/sketch_intersection_curve.h"
#include "vorn/Sketch/IntersectionCurveParms.h"
#include "vorn/Sketch/IntersectionCurveServices.h"
#include "vxengine/vx.h"

namespace Vorn {
namespace Sketch {

namespace {

using intersection_curve::FacesOf;
using intersection_curve::ParmsOf;
using intersection_curve::TableOf;

// Ties the intersection curve feature to the feature core. Small callbacks, registered per class
// by the init function, find the parameters object of a record and hand the work to it. An update
// runs through CreateBody, which first tests the face collector, then creates a services object to
// build the curves and decides which failures end there. A copy duplicates the subobjects, adapts
// the help direction to the copied collector and reports missing input as a failed paste. The
// codes below are raised or compared along these paths.
enum Code {
  kNoFaces = 670491,
  kNotConnected = 670514,
  kNotConnectedNext = 670515,
  kJoinFailed = 671373,
  kNoLoop = 3680011,
  kCorrupt = 671387,
  kPasteFailed = 671254,
  kNoPlacement = 674072,
};

// Like the other forwarding callbacks, this answers 0 for a record whose parameters are of another
// class, which callers see as nothing done rather than as a failure.
int Name(FEATURE_RECORD* record, char** name) {
  IntersectionCurveParms* p = ParmsOf(record);
  return p ? p->GetName(name) : 0;
}
int Parents(FEATURE_RECORD* record, int mode, OM::Set* set) {
  IntersectionCurveParms* p = ParmsOf(record);
  return p ? p->GetParents(mode, set) : 0;
}
int Body(FEATURE_RECORD* record, int mode, int* created) {
  IntersectionCurveParms* p = ParmsOf(record);
  // Cleared before the class test, so the caller reads 0 even when no parameters object takes the
  // call.
  if (created) *created = 0;
  return p ? p->CreateBody(mode, created) : 0;
}
// Does nothing, since the feature's work is done in the create-body step.
int Apply(FEATURE_RECORD*, int, int, int, OM::Set*) { return 0; }
int Copy(FEATURE_RECORD* source, CMCP_closure* closure, FEATURE_RECORD* copy) {
  IntersectionCurveParms* p = ParmsOf(source);
  return p ? p->CopyFeature(closure, copy) : 0;
}
int Delete(FEATURE_RECORD* record) {
  if (IntersectionCurveParms* p = ParmsOf(record)) p->DeleteParms(1);
  return 0;
}
int RmChildren(FEATURE_RECORD* record, OM::Set** set) {
  IntersectionCurveParms* p = ParmsOf(record);
  return p ? p->AskRmChildren(set) : 0;
}
int DeleteLinks(FEATURE_RECORD* record, bool process, OM::Set* deleted) {
  IntersectionCurveParms* p = ParmsOf(record);
  return p ? p->ProcessDeleteLinks(process, deleted) : 0;
}
int Checked(FEATURE_RECORD* record, OM::OM_check_control_s* control) {
  IntersectionCurveParms* p = ParmsOf(record);
  return p ? p->Check(control) : 0;
}
int FixCorruption(FEATURE_RECORD* record) {
  // Lifts just this one error; a record that failed for another reason keeps its code.
  if (FREC_ask_error(record) == kCorrupt) FREC_set_error(record, 0);
  return 0;
}

int ReplaceParents(FEATURE_RECORD* record, OM_tag_map* map) {
  IntersectionCurveParms* p = ParmsOf(record);
  // Done before the class-level replacement, while the parameters still hold the old collector,
  // because that collector is the key looked up in the map.
  if (p && p->GetFaceCollector()) Sketch_IntersectionCurve_ModifyHelpDir(p->GetFaceCollector(), map, p);
  return FMI_invoke_replace_parents_as_class(record, FEATURE_CURVE_PARMSClassId, map);
}

// One face-collector parent for the dialog.
int UiParents(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  *count = 0;
  *parents = static_cast<CMCP_parent_select_c*>(SM_alloc(sizeof(CMCP_parent_select_c)));
  // The entry is handed over even when count stays 0, so it must not hold stray memory on the
  // early return below.
  std::memset(*parents, 0, sizeof(CMCP_parent_select_c));
  IntersectionCurveParms* p = ParmsOf(record);
  SC_collector* collector = p ? p->GetFaceCollector() : nullptr;
  if (!collector) return 0;
  *count = 1;
  CMCP_parent_select_c* e = *parents;
  CMCP_init_cmcp_parent_select(e);
  const tag_t tag = OM_ask_object_tag(collector);
  e->collectorClass = SC_ask_sc_class(tag);
  // A collector without this class bit still counts as one parent, but its entry keeps just the
  // initial values and the class.
  if (!(e->collectorClass & 0x4)) return 0;
  e->tag = tag;
  std::snprintf(e->label, sizeof e->label, "%s", " Face Collector ");
  e->selection[0] = 32831, e->selection[1] = 16, e->selection[2] = 4;
  CMCP_ask_triple_of_tag(tag, e);
  return 0;
}

// Each output curve with the face references it lies on.
int LabelingEntities(FEATURE_RECORD* record, int* n, unsigned int** curves, OM::Set*** sets) {
  TRACK_label_table* table = TableOf(ParmsOf(record));
  if (!table) return kNoFaces;
  // Room is made for every label, although labels without an output curve are skipped. With 2
  // entries already there and 5 labels of which 3 have curves, the arrays hold 7 slots and the
  // count becomes 5.
  const int labels = table->Count();
  *curves = static_cast<unsigned int*>(SM_realloc(*curves, sizeof(unsigned int) * (*n + labels)));
  *sets = static_cast<OM::Set**>(SM_realloc(*sets, sizeof(OM::Set*) * (*n + labels)));
  int added = 0;
  for (TRACK_target_entity* t : table->Targets()) {
    const tag_t curve = t ? t->OutputTag() : NULL_TAG;
    if (!curve) continue;
    // A new set is made per curve and passes to the caller through the sets array; it is not
    // released here.
    OM::Set* faces = OM_create_tag_set();
    for (tag_t f : FacesOf(t)) OM_insert_into_tag_set(faces, f);
    (*curves)[*n + added] = curve;
    (*sets)[*n + added] = faces;
    ++added;
  }
  *n += added;
  return 0;
}

// The kernel faces of the collector's face references.
std::vector<int> FacesOfCollector(SC_collector* collector) {
  std::vector<int> out;
  int n = 0;
  PoolArray<tag_t> inputs;
  SC_collector_ask_inputs(collector, &n, inputs.out());
  for (int i = 0; i < n; ++i) {
    // Inputs that are not face references, and references without a kernel face, are left out. The
    // result can therefore be shorter than the input list, or empty for a collector that has
    // inputs.
    auto* ref = OM::TagAs<FACE_REFERENCE>(inputs[i]);
    int face = 0;
    if (ref) FREF_ask_face_of_fref_1(ref, 0, 0, &face);
    if (face) out.push_back(face);
  }
  return out;
}

// The reference entity of a help direction for the collector: the face
// reference of its implied entity, else its first object.
tag_t ReferenceEntity(SC_collector* collector) {
  // The implied entity is preferred because it can name one particular face. The result is zero
  // only when that gives nothing and the collector has no inputs.
  tag_t entity = NULL_TAG;
  SC_collector_get_imp_entity(collector, nullptr, &entity);
  if (entity)
    if (FACE_REFERENCE* fref = MOD_UI_ask_fref_of_disp_entity(entity))
      if (const tag_t t = OM_ask_object_tag(fref)) return t;
  int n = 0;
  PoolArray<tag_t> inputs;
  SC_collector_ask_inputs(collector, &n, inputs.out());
  return n > 0 ? inputs[0] : NULL_TAG;
}

}  // namespace

// Reports through exceptions and returns nothing, so callers need a try block or a firewall around
// it.
void IntersectionCurveServices::ValidateFaceCollector(SC_collector* collector, double) {
  if (!collector)
    ERROR_raise(__FILE__, __LINE__, kNoFaces, "faceCollector = NULL in IntersectionCurveServices::ValidateFaceCollector");
  const std::vector<int> faces = FacesOfCollector(collector);
  // Uses the same code as a missing collector, so a caller that must tell the two apart has to
  // test the collector itself, as CreateBody does.
  if (faces.empty()) ERROR_raise(__FILE__, __LINE__, kNoFaces, "All faces in collector is invalid");
  // This sheet body is just a probe: if the kernel can build it from all the faces, they are taken
  // as connected. It is deleted on both paths below.
  int body = 0;
  Error::CatchPolicy policy;
  policy.reports = [](int c) { return c == 820059 || c == 820096 || c == 820547; };
  const int code = Error::firewall(__FILE__, __LINE__, [&] {
    return VX_FACE_make_sheet_body(static_cast<int>(faces.size()), faces.data(), &body);
  }, policy);
  if (code != 0) {
    // Any kernel failure is turned into kNotConnected. The body has to go before the raise, since
    // nothing after it runs.
    if (body) KI_delent(body);
    ERROR_raise(__FILE__, __LINE__, kNotConnected, "Selected faces are not connected");
  }
  if (body) KI_delent(body);
}

int IntersectionCurveParms::CreateBody(int mode, int* created) {
  if (created) *created = 0;
  // In this mode no services object is created and even the collector is left unchecked.
  if (mode == 1) return 0;
  // Declared outside the try block so that the handler can delete the object when create_body
  // throws.
  IntersectionCurveServices* services = nullptr;
  Error::CatchPolicy policy;
  // The update's own failures end here, reported; the rest go on.
  policy.passes = [](int code) {
    // True lets an error travel on. The five codes listed give false and so end in this method.
    return !(code == kNotConnected || code == kNotConnectedNext || code == kJoinFailed || code == kNoLoop ||
             code == kNoFaces);
  };
  // Validation raises kNoFaces both for a missing collector and for one whose faces are all
  // invalid. This flag tells them apart in the handler: the first is thrown on, the second ends
  // here.
  const bool hasCollector = GetFaceCollector() != nullptr;
  int result = 0;
  try {
    // Validation comes before the factory, so an unusable collector fails before a services object
    // exists. The pointer is reset after the deletion so that the handler cannot delete it twice.
    result = VORN_WITH_SITE({
      IntersectionCurveServices::ValidateFaceCollector(GetFaceCollector(), GetAngTolerance());
      services = IntersectionCurveServicesFactory::Create(OM::ObjectAs<FEATURE_RECORD>(OM_ask_owner(this)));
      const int code = services->create_body(mode, created);
      OM_delete_object(services);
      services = nullptr;
      return code;
    });
  } catch (Error::Exception& e) {  // the services go, and the policy decides what passes
    if (services) OM_delete_object(services);
    if (e.askCode() == kNoFaces && !hasCollector) throw;
    return Error::end_here(e, __FILE__, __LINE__, policy);
  }
  return result;
}

int IntersectionCurveParms::CopyFeature(CMCP_closure* closure, FEATURE_RECORD* copy) {
  IntersectionCurveParms* to = ParmsOf(copy);
  if (!to) return 0;
  // The subobjects come first, because the later steps work on the copy's own help direction,
  // collector and track table.
  if (const int code = CMCP_copy_subobject(to, closure)) return code;
  if (SC_collector* collector = GetFaceCollector())
    Sketch_IntersectionCurve_ModifyHelpDir(collector, closure->TagMap(), to);
  // The track table describes the source's curves, so an ordinary copy starts without one. Copies
  // that the pattern test recognises keep theirs.
  if (!ModlFeature::IsDerivedOrOutputFeatureOfTQ75Pattern(copy)) {
    if (OM::Object* table = to->get_curve_track_label_table()) {
      // The attribute is cleared before the deletion so that the copy does not refer to a deleted
      // table.
      to->set_curve_track_label_table(nullptr);
      OM_delete_object(table);
    }
  }
  // The firewall turns a validation error into a code and reports nothing, so bad faces do not
  // break off the copy.
  int result = Error::firewall(__FILE__, __LINE__, [&] {
    IntersectionCurveServices::ValidateFaceCollector(to->GetFaceCollector(), to->GetAngTolerance());
  }, Error::CatchPolicy{Error::passes_nothing, Error::reports_none});
  // Just kNotConnected survives. A collector whose faces are all invalid gives kNoFaces, which
  // becomes 0 here, and the copy goes through; a later update then meets the same check.
  result = result == kNotConnected ? kNotConnected : 0;
  // Missing input outranks the connection result: faces that are not connected together with a
  // missing placement face end as kPasteFailed.
  if (!to->GetFaceCollector()) {
    CMCP_register_paste_failed_feature(__LINE__, copy, copy, kNoFaces);
    result = kPasteFailed;
  } else if (!to->GetPlacementFace()) {
    CMCP_register_paste_failed_feature(__LINE__, copy, copy, kNoPlacement);
    result = kPasteFailed;
  }
  return result;
}

void IntersectionCurveParms::UpdateHelpDirData() {
  SC_collector* collector = GetFaceCollector();
  // Without a usable face an existing help direction stays as it was.
  if (!collector || FacesOfCollector(collector).empty()) return;
  const tag_t entity = ReferenceEntity(collector);
  if (OM_vask_array_length(this, direction_referenceAttId) > 0) {
    // An existing help direction keeps its axis and sense and just gets the new reference.
    // Comparing first avoids changing an object that is already right.
    if (auto* help = OM::AskPointerElemAs<HELPDIR>(this, direction_referenceAttId, 0))
      if (help->GetReferenceEntity() != entity) help->SetReferenceEntity(entity);
    return;
  }
  const double zero[3] = {0, 0, 0};
  HELPDIR* help = HELPDIRFactory_from_axis_in_part(zero, zero, entity, PART_ask_part_of_object(OM_ask_object_tag(collector)));
  if (!help) return;
  help->set_flag(1);
  // The array must have its one slot before element 0 can be set.
  OM_set_array_length(this, direction_referenceAttId, 1);
  OM_set_pointer_elem(this, direction_referenceAttId, 0, help);
}

}  // namespace Sketch
}  // namespace Vorn

using Vorn::Sketch::IntersectionCurveParms;

extern "C" {

// Callbacks are stored under the class id, so this has to run before the core handles a record of
// this class. They are plain functions, as each finds its object from the record it is given.
void Sketch_IntersectionCurve_init_method(void) {
  const int id = IntersectionCurveParms::ThisClassId;
  using namespace Vorn::Sketch;
  FMI_set_ask_name(id, Name);
  FMI_set_ask_parents(id, Parents);
  FMI_set_create_body(id, Body);
  FMI_set_apply_feature(id, Apply);
  FMI_set_ui_parents(id, UiParents);
  FMI_set_copy(id, Copy);
  FMI_set_delete(id, Delete);
  FMI_set_ask_labeling_entites(id, LabelingEntities);
  FMI_set_ask_rm_children(id, RmChildren);
  FMI_set_process_delete_links(id, DeleteLinks);
  FMI_set_check(id, Checked);
  FMI_set_replace_parents(id, ReplaceParents);
  FMI_set_fix_corruption(id, FixCorruption);
  FMA_set_apply_when_suppressed(id, false);
  FMA_set_can_be_suppressed(id, true);
  FMA_set_without_kv_tag(id, true);
  FMA_set_use_new_recreate(id, true);
}

// Serves both copying and parent replacement. It gives up without a change when an argument is
// null, when there is no help direction, or when the map has no new collector for the old one.
void Sketch_IntersectionCurve_ModifyHelpDir(Vorn::SC_collector* old, Vorn::OM_tag_map* map,
                                            IntersectionCurveParms* parms) {
  if (!old || !map || !parms) return;
  if (OM_vask_array_length(parms, Vorn::FEATURE_PARMS::direction_referenceAttId) == 0) return;
  auto* help = Vorn::OM::AskPointerElemAs<Vorn::HELPDIR>(parms, Vorn::FEATURE_PARMS::direction_referenceAttId, 0);
  auto* fresh = Vorn::OM::TagAs<Vorn::SC_collector>(OM_lookup_in_tag_map(map, OM_ask_object_tag(old)));
  if (!help || !fresh) return;
  double point[3];
  int reversed = 0, flag = 0;
  int sense = help->ask_sense();
  // The sense is turned only when the pick point was found and reported as reversed, for instance
  // from 1 to -1. The point and the flag themselves are not used.
  if (CMCP_ask_object_pick_point(OM_ask_object_tag(old), OM_ask_object_tag(fresh), point, &reversed, &flag) &&
      reversed)
    sense = -sense;
  help->set_sense(sense);
  // A collector without inputs yields no entity, and the help direction then keeps its earlier
  // reference.
  if (const tag_t entity = Vorn::Sketch::ReferenceEntity(fresh)) help->SetReferenceEntity(entity);
}

}  // extern "C"
