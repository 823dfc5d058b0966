// Virtual curve features: registration with the feature core, the methods
// it calls (each forwarding to the record's parameters), the C functions of
// the curve-feature inquiries and the removal of parameters, and the
// creation of a feature inside an undo mark, from a face collector or
// through the virtual curve builder.

#include <vector>

#include "curves/common/feature_creation.h"
#include "curves/virtual/virtual_curves.h"
#include "docshape/section.h"
#include "docshape/virtual_curve_builder.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/track_label.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "ledger/undo.h"
#include "vorn/ModlCurve/VirtualBlendCenterlineParms.h"
#include "vorn/ModlCurve/VirtualBlendIntersectionParms.h"
#include "vorn/ModlCurve/VirtualCurveParms.h"
#include "vorn/ModlCurve/VirtualRotationAxisParms.h"

using Vorn::FEATURE_RECORD;
using Vorn::ModlCurve::VirtualCurveParms;
using Vorn::ModlCurveJA::VirtualCurveBuilder;

namespace {

// Connects virtual curve records to the feature core. InitMethod registers the Virtual...
// callbacks, the error texts and the builder service; each callback goes through Forward, which
// finds the record's parameters and turns a raised failure into a code. New features come either
// from a builder (CreateFromBuilder, then CreateFeature) or from a collector tag
// (VirtualCurve_create_frec). In both ways the record must get its face collector before Create
// runs, since Create reads its faces from there.
constexpr const char* kVirtualMethodSource = "virtual_curve_method";
// Answered when the arguments cannot lead to a feature: a wrong class, a missing builder or
// collector, or a record without virtual curve parameters.
constexpr int kVirtualInvalidInputs = 690000;

// The row with code 0 and a null text ends the table. The question in the text of 4010004 is not
// put to anyone here: CreateFeature treats the code as a failure, while ApplyFeature turns it into
// 0.
const ERROR_decode_table_t kVirtualCurveErrors[] = {
    {4010001, ""},
    {4010002, "Cannot create virtual curve feature"},
    {4010003, "Cannot create virtual curve"},
    {4010004, "Could not extract all virtual curves. Do you want to continue?"},
    {4010005, "Invalid face type for virtual curve"},
    {4010006, "Cannot create virtual curve from spherical face"},
    {4010007, "Invalid blend surface data"},
    {4010008, "Cannot create offset face"},
    {4010009, ""},
    {0, nullptr},
};

// Null stands for three cases alike: no record, a record without parameters, and parameters of
// another class. The class test comes before the cast, so callers need to test for null and
// nothing else.
VirtualCurveParms* VirtualParmsOf(FEATURE_RECORD* record) {
  Vorn::FEATURE_PARMS* p = record ? FREC_ask_parms(record) : nullptr;
  return p && OM_is_subclass(p->GetClassId(), VirtualCurveParms::ThisClassId) ? static_cast<VirtualCurveParms*>(p)
                                                                              : nullptr;
}

// Each method forwards to the record's parameters; a raised failure is
// answered as its code (the house's severe errors go on).
template <class Body>
int Forward(FEATURE_RECORD* record, int line, Body&& body) {
  return Vorn::Error::firewall(kVirtualMethodSource, line, [&]() -> int {
    VirtualCurveParms* p = VirtualParmsOf(record);
    // A record without virtual curve parameters counts as success: the body does not run, the
    // answer is 0 and the caller's output arguments stay as they were.
    return p ? body(p) : 0;
  });
}

// The mode goes on to ApplyFeature, which runs Create again; the two other integers and the set
// belong to the callback's signature and are not used.
int VirtualApply(FEATURE_RECORD* record, int mode, int, int, Vorn::OM::Set*) {
  return Forward(record, __LINE__, [&](VirtualCurveParms* p) { return p->ApplyFeature(record, mode); });
}
int VirtualAskName(FEATURE_RECORD* record, char** name) {
  return Forward(record, __LINE__, [&](VirtualCurveParms* p) { return p->GetName(name); });
}
int VirtualAskParents(FEATURE_RECORD* record, int, Vorn::OM::Set* parents) {
  return Forward(record, __LINE__, [&](VirtualCurveParms* p) { return p->GetParents(record, parents); });
}
int VirtualUiParents(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  return Forward(record, __LINE__, [&](VirtualCurveParms* p) { return p->AskUiParents(record, parents, count); });
}
// Of the long signature just the record and the collector are used. The new collector is stored,
// and its curves come with the next Create.
int VirtualPopulate(FEATURE_RECORD* record, Vorn::SC_collector* collector, Vorn::OM::AttributeId, Vorn::OM::Object*,
                    int, unsigned int*, int, unsigned int*) {
  return Forward(record, __LINE__, [&](VirtualCurveParms* p) { return p->PopulateParmsFromSC(record, collector); });
}
int VirtualDeleteLinks(FEATURE_RECORD* record, bool removal, Vorn::OM::Set* deleted) {
  return Forward(record, __LINE__,
                 [&](VirtualCurveParms* p) { return p->ProcessDeleteLinks(record, removal, deleted); });
}
int VirtualDelete(FEATURE_RECORD* record) {
  return Forward(record, __LINE__, [&](VirtualCurveParms* p) { return p->DeleteParms(record); });
}
int VirtualCopy(FEATURE_RECORD* record, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy) {
  return Forward(record, __LINE__, [&](VirtualCurveParms* p) { return p->CopyFrec(record, closure, copy); });
}
int VirtualHighlight(FEATURE_RECORD* record, bool on) {
  return Forward(record, __LINE__, [&](VirtualCurveParms* p) { return p->Highlight(record, on); });
}
int VirtualReplaceParents(FEATURE_RECORD* record, Vorn::OM_tag_map* map) {
  return Forward(record, __LINE__, [&](VirtualCurveParms* p) { return p->ReplaceParents(record, map); });
}

// The parameter class of a builder's kind; 0 for none.
int ClassOfBuilderType(int type) {
  // The 0 for an unknown type needs no test in CreateFromBuilder, because CreateFeature refuses
  // class 0 with 690000.
  switch (type) {
    case VirtualCurveBuilder::TypesRotationAxis: return Vorn::ModlCurve::VirtualRotationAxisParms::ThisClassId;
    case VirtualCurveBuilder::TypesBlendCenterline: return Vorn::ModlCurve::VirtualBlendCenterlineParms::ThisClassId;
    case VirtualCurveBuilder::TypesBlendIntersection: return Vorn::ModlCurve::VirtualBlendIntersectionParms::ThisClassId;
    default: return 0;
  }
}

// The builder's commit: a feature of its kind.
int CreateFromBuilder(VirtualCurveBuilder* builder, FEATURE_RECORD** record) {
  // With a null builder CreateFeature does not run, so this starting value is what the caller
  // gets, together with a null record. The record argument itself must not be null, as it is
  // written in both cases.
  int code = kVirtualInvalidInputs;
  *record = builder ? VirtualCurveParms::CreateFeature(builder, ClassOfBuilderType(builder->GetType()), &code) : nullptr;
  return code;
}

// Static storage keeps the address that InitMethod registers valid for the whole run.
const Vorn::VIRTUAL_CURVE_BUILDER_feature_service_s kBuilderService = {CreateFromBuilder};

}  // namespace

namespace Vorn {
namespace ModlCurve {

// The record takes the builder's collector of its kind and makes its curves
// (Create); with code 0 it joins the part's history and the update runs,
// all in one undo mark. Any other code, 4010004 included (no one is asked
// whether to go on), rolls the part back and answers null.
FEATURE_RECORD* VirtualCurveParms::CreateFeature(VirtualCurveBuilder* builder, int classId, int* code) {
  FEATURE_RECORD* made = nullptr;
  int result = kVirtualInvalidInputs;
  // The base class itself is refused because its Create makes no curves; the class must be one of
  // its subclasses. When this test fails, the result stays 690000 and nothing in the part has been
  // touched.
  if (builder && classId && classId != ThisClassId && OM_is_subclass(classId, ThisClassId)) {
    // The rotation axis kind takes its faces from the revolved face collector, the other kinds
    // from the blend face collector.
    SC_collector* faces =
        classId == VirtualRotationAxisParms::ThisClassId ? builder->GetRevolvedFace() : builder->GetBlendFace();
    result = Vorn::Error::firewall(kVirtualMethodSource, __LINE__, [&]() -> int {
      // Tested before the undo mark is set, so a builder without a collector leaves no mark behind
      // and needs no rollback.
      if (!faces) return kVirtualInvalidInputs;
      Vorn::UndoMark<UNDO_WB_visible> undo("Create Virtual Curve feature");
      if (!undo.is_set()) return undo.error();
      // From here on a return before undo.keep() leaves the mark unkept, and the part goes back to
      // its state before the mark.
      if (const int c = CM_create_frec(classId, &made)) return c;
      FREC_set_type(made, "Virtual Curve");
      VirtualCurveParms* p = VirtualParmsOf(made);
      if (!p) return kVirtualInvalidInputs;
      // Must come before Create: with no collector set, Create answers 0 without making a curve,
      // and an empty feature would join the history.
      p->SetFaceCollector(OM_ask_object_tag(faces));
      // Create can also raise, for example when the collector holds no faces; the firewall around
      // this body turns that into the result code.
      if (const int c = p->Create()) return c;
      if (const int c = CM_include_frec(made, false)) return c;
      if (const int c = UPDATE_do_update_no_message()) return c;
      // The last step, reached once the curves are made, the record is in the history and the
      // update has answered 0.
      undo.keep();
      return 0;
    });
  }
  // A failure after CM_create_frec leaves this pointer set although the rollback has taken the
  // record away, so it is cleared before it can reach the caller.
  if (result) made = nullptr;
  if (code) *code = result;
  return made;
}

// Must run before the feature core meets a virtual curve record or a builder commits, since both
// find their functions through what is registered here. The callbacks are registered under the
// base class id, and the kinds differ in the methods of their parameters.
void VirtualCurveParms::InitMethod() {
  const int c = ThisClassId;
  FMI_set_apply_feature(c, VirtualApply);
  FMI_set_ask_name(c, VirtualAskName);
  FMI_set_ask_parents(c, VirtualAskParents);
  FMI_set_ui_parents(c, VirtualUiParents);
  FMI_set_populate_parms_from_sc(c, VirtualPopulate);
  FMI_set_process_delete_links(c, VirtualDeleteLinks);
  FMI_set_delete(c, VirtualDelete);
  FMI_set_copy(c, VirtualCopy);
  FMI_set_highlight(c, VirtualHighlight);
  FMI_set_replace_parents(c, VirtualReplaceParents);
  FMA_set_without_kv_tag(c, true);
  FMA_set_apply_when_suppressed(c, false);
  ERROR_register_decoder_fn(4010000, 5000, ERROR_decode_in_table, kVirtualCurveErrors);
  VIRTUAL_CURVE_BUILDER_register_feature_service(&kBuilderService);
}

}  // namespace ModlCurve
}  // namespace Vorn

extern "C" {

// True for the base class and its subclasses alike, false for a null record.
bool VirtualCurve_is_curve_frec(FEATURE_RECORD* record) { return VirtualParmsOf(record) != nullptr; }

void VirtualCurve_ask_curves(FEATURE_RECORD* record, int* count, tag_t** curves) {
  VirtualCurveParms* p = VirtualParmsOf(record);
  // A null table is allowed: GetCurves then sets the count to 0 and the array to null, so a record
  // of another kind reads as one without curves. Otherwise the array is allocated with SM_alloc.
  VirtualCurveParms::GetCurves(p ? p->GetCurveTable() : nullptr, count, curves);
}

// Cuts the curves loose from the feature but keeps them in the part: they lose their link and
// their definition and are not logged for deletion. RemoveParameters calls this before the base
// class does its share.
int VirtualCurve_remove_parms(FEATURE_RECORD* record) {
  return Forward(record, __LINE__, [&](VirtualCurveParms* p) {
    // Runs from the last target to the first, because RemoveTarget(i) would shift the targets
    // still to be visited if the walk went upwards.
    if (Vorn::TRACK_label_table* table = p->GetCurveTable())
      for (int i = table->Count() - 1; i >= 0; --i) {
        Vorn::TRACK_target_entity* t = table->Target(i);
        if (const tag_t c = t ? t->OutputTag() : 0) {
          // The link goes first, then the definition, so that the curve no longer recomputes
          // itself from the face. Curves without a link or a definition skip the step concerned.
          if (es_dcurve_ask_num_links(c) > 0) es_dcurve_delete_link_rec(c);
          if (SO_ask_parms(c)) SO_set_parms(c, nullptr);
        }
        table->RemoveTarget(i);
      }
    // RemoveCurves refills the curve list from the table, so it has to follow the loop: by now the
    // table has no targets and the list ends up empty.
    p->RemoveCurves();
    return 0;
  });
}

FEATURE_RECORD* VirtualCurve_ask_frec_of_eid(tag_t object) {
  // The test skips records of other kinds that also refer to the object, so the answer is the
  // first virtual curve record found, not the first record of the object.
  return FREC_ask_first_frec_of_entity(object, [](FEATURE_RECORD* r, tag_t) { return VirtualParmsOf(r) != nullptr; });
}

int VirtualCurve_create_frec(int class_id, tag_t face_collector, FEATURE_RECORD** record) {
  // Cleared before the checks, so a refused call leaves null and not an old pointer.
  if (record) *record = nullptr;
  if (!record || class_id == VirtualCurveParms::ThisClassId || !OM_is_subclass(class_id, VirtualCurveParms::ThisClassId) ||
      !TAG_ask_pointer_of_tag_of_class(face_collector, Vorn::SC_collectorClassId))
    return kVirtualInvalidInputs;
  return curve_common::CreateFeatureInMark(kVirtualMethodSource, "Create Virtual Curve feature", class_id,
                                           "Virtual Curve",
                                           [&](FEATURE_RECORD* made) {
                                             // The callback just stores the collector and makes no
                                             // curves itself. A made record without virtual curve
                                             // parameters is answered with 690000.
                                             VirtualCurveParms* p = VirtualParmsOf(made);
                                             if (!p) return kVirtualInvalidInputs;
                                             p->SetFaceCollector(face_collector);
                                             return 0;
                                           },
                                           record);
}

}  // extern "C"
