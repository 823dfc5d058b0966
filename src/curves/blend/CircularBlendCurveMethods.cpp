// Feature methods of the circular blend curve: thin wrappers around its
// parameters, the creation of a feature from computed services and the
// look-up of the feature of an output curve.

#include "curves/blend/blend_steps.h"
#include "curves/blend/blend_curve.h"
#include "document/part.h"
#include "document/rm.h"
#include "featurebase/cmcp.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/services.h"
#include "instances/occ.h"
#include "ledger/undo.h"
#include "vorn/ModlCurve/CircularBlendCurveParms.h"
#include "vorn/ModlCurve/CircularBlendCurveServices.h"

using Vorn::FEATURE_RECORD;
using Vorn::ModlCurve::CircularBlendCurveParms;

namespace {

CircularBlendCurveParms* BlendParms(FEATURE_RECORD* record) {
  Vorn::FEATURE_PARMS* p = record ? FREC_ask_parms_of_frec(record) : nullptr;
  return p && OM_is_subclass(p->GetClassId(), CircularBlendCurveParms::ThisClassId)
             ? static_cast<CircularBlendCurveParms*>(p)
             : nullptr;
}

// The feature core takes codes from these callbacks and nothing raised:
// every failure ends here, unreported, and its code is answered.
bool BlendPassesNothing(int) { return false; }

// Runs an operation on the record's parms; a failure becomes its code.
template <typename F>
int Guarded(FEATURE_RECORD* record, int line, F&& f) {
  return Vorn::Error::firewall(
      "CircularBlendCurveMethods", line,
      [&] {
        if (CircularBlendCurveParms* p = BlendParms(record)) f(p);
      },
      Vorn::Error::CatchPolicy{BlendPassesNothing, Vorn::Error::reports_none});
}

int BlendCreateBody(FEATURE_RECORD* record, int mode, int* result) {
  return Guarded(record, __LINE__, [&](CircularBlendCurveParms* p) { p->CreateCurve(mode, result); });
}
int BlendAskRMChildren(FEATURE_RECORD* record, Vorn::OM::Set** children) {
  return Guarded(record, __LINE__, [&](CircularBlendCurveParms* p) { p->AskRMChildren(children); });
}
int BlendAskExps(FEATURE_RECORD* record, Vorn::EXP_expression*** exps, char*** names, int* count) {
  return Guarded(record, __LINE__, [&](CircularBlendCurveParms* p) { p->AskExpressions(exps, names, count); });
}
int BlendCopy(FEATURE_RECORD* record, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy) {
  int result = 0;
  const int code = Guarded(record, __LINE__, [&](CircularBlendCurveParms* p) { result = p->CopyFeature(closure, copy); });
  return code ? code : result;
}
int BlendUiParents(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  return Guarded(record, __LINE__, [&](CircularBlendCurveParms* p) { p->AskUIParents(parents, count); });
}
int BlendAskParents(FEATURE_RECORD* record, int mode, Vorn::OM::Set* set) {
  return Guarded(record, __LINE__, [&](CircularBlendCurveParms* p) { p->AskParents(mode, set); });
}
int BlendAskName(FEATURE_RECORD* record, char** name) {
  return Guarded(record, __LINE__, [&](CircularBlendCurveParms* p) { p->AskName(name); });
}
int BlendTransform(bool flag, FEATURE_RECORD* record, double matrix[16]) {
  return Guarded(record, __LINE__, [&](CircularBlendCurveParms* p) { p->TransformGeometry(flag, matrix); });
}
int BlendDelete(FEATURE_RECORD* record) {
  return Guarded(record, __LINE__, [&](CircularBlendCurveParms* p) { p->DeleteParms(true); });
}
int BlendDeleteLinks(FEATURE_RECORD* record, bool flag, Vorn::OM::Set* set) {
  return Guarded(record, __LINE__, [&](CircularBlendCurveParms* p) { p->DeleteLinks(flag, set); });
}

}  // namespace

extern "C" {

int CircularBlendCurveInitMethod(void) {
  const int c = CircularBlendCurveParms::ThisClassId;
  FMI_set_create_body(c, BlendCreateBody);
  FMI_set_ask_rm_children(c, BlendAskRMChildren);
  FMI_set_ask_exps(c, BlendAskExps);
  FMI_set_copy(c, BlendCopy);
  FMI_set_ui_parents(c, BlendUiParents);
  FMI_set_ask_parents(c, BlendAskParents);
  FMI_set_ask_name(c, BlendAskName);
  FMI_set_transform_geometry(c, BlendTransform);
  FMI_set_delete(c, BlendDelete);
  FMI_set_process_delete_links(c, BlendDeleteLinks);
  FMA_set_apply_when_suppressed(c, false);
  FMA_set_can_be_suppressed(c, true);
  FMA_set_without_kv_tag(c, true);
  FMA_set_use_new_recreate(c, true);
  for (const char* flag : {"CircularBlendCurve_DontUseMoveAndEvaluate", "CircularBlendCurve_ShowInitialGuess"}) {
    RDEBUG_register_token(flag);
    RDEBUG_set_flag(flag, 0);
  }
  return 0;
}

int CircularBlendCurve__remove_param(FEATURE_RECORD* record) {
  return Guarded(record, __LINE__, [&](CircularBlendCurveParms* p) { p->DeleteParms(false); });
}

void CircularBlendCurve_create_frec(Vorn::ModlCurve::CircularBlendCurveServices* services, FEATURE_RECORD** record) {
  *record = nullptr;
  int undoError = 0;
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(1, "CircularBlendCurve_create_frec", &undoError);
  if (undoError)
    ERROR_raise("CircularBlendCurveMethods", __LINE__, undoError, "Failed to set undo  mark = code %d", undoError);
  // Scratch memory of the creation goes on every path.
  const int memory = SM_set_mark();
  try {
    if (CM_create_frec(CircularBlendCurveParms::ThisClassId, record) != 0 || !*record)
      ERROR_raise("CircularBlendCurveMethods", __LINE__, 670004, "%s", "Can't create Circular Blend Curve feature, *frec = NULL");
    Vorn::PoolArray<char> name;
    BlendAskName(*record, name.out());
    FREC_set_type(*record, name ? name.get() : "CIRCULAR_BLEND_CURVE");
    CircularBlendCurveParms* parms = BlendParms(*record);
    if (!parms)
      ERROR_raise("CircularBlendCurveMethods", __LINE__, 670004, "%s", "Error from CircularBlendCurve_create_frec, parms = NULL");
    parms->PopulateParmsFromServices(services);
    parms->SetAlgorithmVersion(blend::kCurrentVersion);
    int code = CM_include_frec(*record, true);
    if (code == 0) code = CM_apply_frec(*record, true);
    if (code) ERROR_raise("CircularBlendCurveMethods", __LINE__, code, "%s", "Error from CircularBlendCurve_create_frec.");
    // A failed creation leaves no record: the part goes back to the mark
    // and the scratch memory goes before the error passes on with this site.
  } catch (Vorn::Error::Exception& e) {
    e.addSite("CircularBlendCurveMethods", __LINE__, 0);
    UNDO_WB_undo_to_mark(mark, "CircularBlendCurve_create_frec");
    *record = nullptr;
    UNDO_WB_delete_mark(mark, "CircularBlendCurve_create_frec");
    SM_free_to_mark(memory);
    throw;
  }
  UNDO_WB_delete_mark(mark, "CircularBlendCurve_create_frec");
  SM_free_to_mark(memory);
}

FEATURE_RECORD* CircularBlendCurveAskFeatureByEid(tag_t curve) {
  if (curve && OCC_is_occurrence(curve)) curve = OCC_ask_prototype_of_occ(curve);
  return FREC_ask_first_frec_of_entity(curve, [](FEATURE_RECORD* r, tag_t c) {
    CircularBlendCurveParms* p = BlendParms(r);
    return p && p->m_outputCurve == c;
  });
}

bool IsCurveCircularBlendCurve(tag_t curve, FEATURE_RECORD** record) {
  FEATURE_RECORD* r = CircularBlendCurveAskFeatureByEid(curve);
  if (record) *record = r;
  return r != nullptr;
}

}  // extern "C"
