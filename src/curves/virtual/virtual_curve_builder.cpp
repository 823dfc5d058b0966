// The virtual curve builder: the face collectors of its three kinds, its
// check and its commit, and the creation of a feature from it.

#include "curves/virtual_curves.h"
#include "docshape/section.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "foundry/error_kit.h"
#include "foundry/om.h"
#include "ledger/undo.h"
#include "vorn/ModlCurve/VirtualBlendCenterlineParms.h"
#include "vorn/ModlCurve/VirtualBlendIntersectionParms.h"
#include "vorn/ModlCurve/VirtualCurveParms.h"
#include "vorn/ModlCurve/VirtualRotationAxisParms.h"
#include "vorn/ModlCurveJA/VirtualCurveBuilder.h"

using Vorn::FEATURE_RECORD;
using Vorn::SC_collector;
using Vorn::ModlCurve::VirtualBlendCenterlineParms;
using Vorn::ModlCurve::VirtualBlendIntersectionParms;
using Vorn::ModlCurve::VirtualCurveParms;
using Vorn::ModlCurve::VirtualRotationAxisParms;
using Vorn::ModlCurveJA::VirtualCurveBuilder;

namespace {

constexpr const char* kBuilderSource = "virtual_curve_builder";
constexpr int kInvalidInputs = 690000;

// The parameter class of a builder type (0 axis, 1 centre line, 2 walls'
// intersection); 0 for another type.
int ClassOfType(int type) {
  switch (type) {
    case 0: return VirtualRotationAxisParms::ThisClassId;
    case 1: return VirtualBlendCenterlineParms::ThisClassId;
    case 2: return VirtualBlendIntersectionParms::ThisClassId;
    default: return 0;
  }
}

SC_collector* CollectorOf(Vorn::OM::Object* o) {
  return o && OM_is_subclass(OM_ask_object_class(o), Vorn::SC_collectorClassId) ? static_cast<SC_collector*>(o)
                                                                                 : nullptr;
}

int FaceCount(SC_collector* collector) {
  int n = 0;
  int* faces = nullptr;
  if (!collector || SC_collector_ask_faces(collector, &n, &faces) != 0) return 0;
  SM_free(faces);
  return n;
}

}  // namespace

namespace Vorn::ModlCurveJA {

void VirtualCurveBuilder::InitCreate(CM_part* part, FEATURE_RECORD* record) {
  // The feature-model part is the document part's own object; without one
  // the builder builds in the work part.
  JAX_FEAT_BUILDER::init_object(part ? reinterpret_cast<PART_part*>(part) : CONTEXT_ask_work_part_p(), record);
}

SC_collector* VirtualCurveBuilder::GetRevolvedFace() const { return CollectorOf(m_revolvedFace); }

SC_collector* VirtualCurveBuilder::GetBlendFace() const { return CollectorOf(m_blendFace); }

int VirtualCurveBuilder::GetType() const { return m_type; }

void VirtualCurveBuilder::SetType(int type) {
  if (type != m_type) OM_set_int(this, m_typeAttId, type);
}

int VirtualCurveBuilder::validate_nothrow() {
  if (!ClassOfType(m_type)) return kInvalidInputs;
  return FaceCount(m_type == 0 ? GetRevolvedFace() : GetBlendFace()) > 0 ? 0 : VirtualCurve_ERR_no_faces;
}

// A new feature of the builder's kind; a builder of an existing feature
// makes none (its feature updates from its own collector).
int VirtualCurveBuilder::commit_feature(FEATURE_RECORD** record) {
  if (record) *record = nullptr;
  if (get_frec()) return kInvalidInputs;
  int code = 0;
  FEATURE_RECORD* made = VirtualCurveParms::CreateFeature(this, ClassOfType(m_type), &code);
  if (record) *record = made;
  return code;
}

}  // namespace Vorn::ModlCurveJA

namespace Vorn::ModlCurve {

// The record is made, given the builder's collector of its kind and its
// curves (Create), then included in the part's history and the update run,
// all in one undo mark: any failure, 4010004 included (no one is asked
// whether to go on), rolls the part back and answers null with the code.
FEATURE_RECORD* VirtualCurveParms::CreateFeature(VirtualCurveBuilder* builder, int classId, int* code) {
  FEATURE_RECORD* made = nullptr;
  int result = kInvalidInputs;
  if (builder && classId && classId != ThisClassId && OM_is_subclass(classId, ThisClassId)) {
    SC_collector* faces =
        classId == VirtualRotationAxisParms::ThisClassId ? builder->GetRevolvedFace() : builder->GetBlendFace();
    result = Vorn::Error::firewall(kBuilderSource, __LINE__, [&]() -> int {
      Vorn::UndoMark<UNDO_WB_visible> undo("Create Virtual Curve feature");
      if (!undo.is_set()) return undo.error();
      if (const int c = CM_create_frec(classId, &made)) return c;
      FREC_set_type(made, "Virtual Curve");
      auto* p = static_cast<VirtualCurveParms*>(FREC_ask_parms(made));
      p->SetFaceCollector(faces ? faces->GetTag() : 0);
      if (const int c = p->Create()) return c;
      if (const int c = CM_include_frec(made, false)) return c;
      if (const int c = UPDATE_do_update_no_message()) return c;
      undo.keep();
      return 0;
    });
  }
  if (result) made = nullptr;
  if (code) *code = result;
  return made;
}

}  // namespace Vorn::ModlCurve
