// The isoparametric curves feature's methods: the update that builds the
// curves into the working manager and commits them as output curves, the
// registration of the family with the feature core, and the methods the
// core calls (check, copy, parents, children, name, delete, deleted links).

#include <algorithm>
#include <cstdio>
#include <vector>

#include "curves/iso/isocrv_internal.h"
#include "curves/surface_lines/surface_line_utils.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/cmcp.h"
#include "featurebase/cmcp_so_ui_parents.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/references.h"
#include "document/so.h"
#include "foundry/check.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "toolbox/toolbox.h"
#include "vorn/ModlCurve/IsoparametricCurvesManager.h"
#include "vorn/ModlCurve/IsoparametricCurvesParms.h"

using Vorn::FEATURE_RECORD;
using Vorn::ModlCurve::IsoparametricCurvesParms;

namespace {

constexpr const char* kMethodSource = "isocrv_method";
constexpr int kIsoMethodInvalidInputs = 690000;
constexpr int kIsoMethodNoFace = 3715003;
constexpr int kBadFace = 671387;
constexpr int kNoCurves = 672086;
constexpr int kCreateFailed = 800040;
constexpr int kWrongClass = 670156;
constexpr int kPasteFailed = 671254;
constexpr int kCheckFailed = 5;

// The user-abort lock level before the update, restored on every way out.
class IsoLockLevel {
 public:
  IsoLockLevel() : m_before(ABORT_set_lock_level(0)) {}
  ~IsoLockLevel() { ABORT_set_lock_level(m_before); }
  IsoLockLevel(const IsoLockLevel&) = delete;
  IsoLockLevel& operator=(const IsoLockLevel&) = delete;

 private:
  int m_before;
};

bool IsoReportedCode(int code) { return code >= 800040 && code <= 800042; }

int IsoApplyBody(FEATURE_RECORD* record, int mode, IsoparametricCurvesParms* p) {
  try {
    if (SUP_ask_suppress_frec(record)) return 0;
    if (p->GetFacesLength() <= 0) return kIsoMethodNoFace;
    if (!p->IsValidFaceReference(p->GetFace(0))) return kBadFace;
    p->CreateCurvesFromApply(record, mode);
    if (p->GetNumWorkingCurves() == 0) {
      // Nothing to commit: the feature keeps its faces, points and output
      // curves, only the empty working set goes.
      p->ClearTransientData();
      return kNoCurves;
    }
    p->ReplaceOutputCurvesWithWorkingCurves();
    return 0;
  } catch (Vorn::Error::Exception& e) {  // 800040 to 800042 end here reported; any other code gets a diagnostic
    e.addSite(kMethodSource, __LINE__, 0);
    const int code = e.askCode();
    if (IsoReportedCode(code)) {
      e.report();
      e.endHandling();
      return code;
    }
    IsoparametricCurvesParms::DoErrorRaiseWithDiagnostic(code);
    throw;
  }
}

int IsoApply(FEATURE_RECORD* record, int mode, int, int, Vorn::OM::Set*) {
  if (mode == 3) return 0;
  IsoLockLevel lock;
  IsoparametricCurvesParms* p = Vorn::ModlCurve::IsoParmsOfRecord(record);
  if (!p) return kIsoMethodInvalidInputs;
  return IsoApplyBody(record, mode, p);
}

int IsoCheck(FEATURE_RECORD* record, Vorn::OM::OM_check_control_s* control) {
  IsoparametricCurvesParms* p = Vorn::ModlCurve::IsoParmsOfRecord(record);
  if (!p) return kWrongClass;
  if (p->GetFacesLength() <= 0) {
    OM_check_message_with_severity(control, p, IsoparametricCurvesParms::m_facesAttId, 1,
                                   "Feature record &%p face collection is NULL", static_cast<void*>(record));
    return kCheckFailed;
  }
  if (p->ValidateNoThrow() != 0) {
    OM_check_message_with_severity(control, p, IsoparametricCurvesParms::m_facesAttId, 1,
                                   "Feature record &%p missing required parameters", static_cast<void*>(record));
    return kCheckFailed;
  }
  return 0;
}

int IsoCopy(FEATURE_RECORD* source, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy) {
  IsoparametricCurvesParms* p = Vorn::ModlCurve::IsoParmsOfRecord(copy);
  int code = kPasteFailed;
  if (p) {
    p->ClearOutputCurvesReferences();
    p->ClearTransientData();
    code = CMCP_copy_subobject(p, closure);
  }
  if (code != 0 || !p || p->GetFacesLength() <= 0) {
    CMCP_register_paste_failed_feature(__LINE__, source, copy, kPasteFailed);
    return kPasteFailed;
  }
  return 0;
}

int IsoAskRmChildren(FEATURE_RECORD* record, Vorn::OM::Set** children) {
  if (!children) return 0;
  if (!*children) *children = OM_create_tag_set();
  if (IsoparametricCurvesParms* p = Vorn::ModlCurve::IsoParmsOfRecord(record)) {
    std::vector<tag_t> curves;
    p->GetOutputCurvesNoCache(curves);
    for (tag_t c : curves)
      if (Vorn::ModlCurve::SurfaceLineUtils::IsTqTagAlive(c)) (*children)->Insert(c);
  }
  return 0;
}

int IsoLogRmDependencies(FEATURE_RECORD* record) {
  Vorn::OM::Set* children = nullptr;
  FMI_invoke_ask_rm_children(record, &children);
  Vorn::TagSetHolder held(children);
  if (!children) return 0;
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  OM_flatten_tag_set(children, &n, tags.out());
  for (int i = 0; i < n; ++i) UPDATE_log_entity_to_update(tags.get()[i]);
  return 0;
}

int IsoAskParents(FEATURE_RECORD* record, int, Vorn::OM::Set* set) {
  IsoparametricCurvesParms* p = Vorn::ModlCurve::IsoParmsOfRecord(record);
  if (!p || !set) return 0;
  for (int i = 0, n = p->GetFacesLength(); i < n; ++i)
    if (Vorn::FACE_REFERENCE* f = p->GetFace(i); f && !set->IsMember(f)) set->Insert(f);
  for (int i = 0, n = p->GetPointsLength(); i < n; ++i) {
    const tag_t point = p->GetPoint(i);
    if (!point) continue;
    Vorn::OM::Object* o = TAG_ask_pointer_of_tag(point);
    if (o && !set->IsMember(o)) set->Insert(o);
  }
  return 0;
}

int IsoUiParents(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  if (!parents || !count) return 0;
  *parents = nullptr;
  *count = 0;
  IsoparametricCurvesParms* p = Vorn::ModlCurve::IsoParmsOfRecord(record);
  if (!p) return 0;
  for (int i = 0, n = p->GetFacesLength(); i < n; ++i) {
    Vorn::FACE_REFERENCE* f = p->GetFace(i);
    const tag_t face = f ? OM_ask_object_tag(f) : 0;
    if (!face) continue;
    *parents = static_cast<CMCP_parent_select_c*>(SM_realloc(*parents, sizeof(CMCP_parent_select_c) * (*count + 1)));
    CMCP_parent_select_c* entry = *parents + *count;
    CMCP_init_cmcp_parent_select(entry);
    entry->tag = face;
    std::snprintf(entry->label, sizeof entry->label, "%s", "Face");
    CMCP_ask_triple_of_tag(face, entry);
    ++*count;
  }
  const tag_t owner = OM_ask_object_tag(record);
  for (int i = 0, n = p->GetPointsLength(); i < n; ++i) {
    const tag_t point = p->GetPoint(i);
    if (point && CMCP_IsValidSoToExposeInUi(point))
      CMCP_ask_so_ui_parents(point, owner, true, "Point", SO_IsSoInternal(point), -1, -1, parents, count);
  }
  return 0;
}

int IsoAskName(FEATURE_RECORD*, char** name) {
  if (name) *name = SM_string_copy_persistent("Isoparametric Curve");
  return 0;
}

int IsoDelete(FEATURE_RECORD* record) {
  if (IsoparametricCurvesParms* p = Vorn::ModlCurve::IsoParmsOfRecord(record)) p->DeleteFeature();
  return 0;
}

int IsoProcessDeleteLinks(FEATURE_RECORD* record, bool, Vorn::OM::Set* deleted) {
  IsoparametricCurvesParms* p = Vorn::ModlCurve::IsoParmsOfRecord(record);
  if (!p || !deleted || deleted->IsMember(record)) return 0;
  for (int i = 0, n = p->GetFacesLength(); i < n; ++i)
    if (Vorn::FACE_REFERENCE* f = p->GetFace(i); f && deleted->IsMember(f)) {
      deleted->Insert(record);
      break;
    }
  return 0;
}

}  // namespace

namespace Vorn {
namespace ModlCurve {

IsoparametricCurvesParms* IsoParmsOfRecord(FEATURE_RECORD* record) {
  FEATURE_PARMS* p = record ? FREC_ask_parms(record) : nullptr;
  return p && OM_is_subclass(p->GetClassId(), IsoparametricCurvesParms::ThisClassId)
             ? static_cast<IsoparametricCurvesParms*>(p)
             : nullptr;
}

void IsoparametricCurvesParms::InitMethod() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  const int c = ThisClassId;
  FMI_set_apply_feature(c, IsoApply);
  FMI_set_check(c, IsoCheck);
  FMI_set_copy(c, IsoCopy);
  FMI_set_ask_rm_children(c, IsoAskRmChildren);
  FMI_set_log_rm_dependencies(c, IsoLogRmDependencies);
  FMI_set_ask_parents(c, IsoAskParents);
  FMI_set_ui_parents(c, IsoUiParents);
  FMI_set_ask_name(c, IsoAskName);
  FMI_set_delete(c, IsoDelete);
  FMI_set_process_delete_links(c, IsoProcessDeleteLinks);
  FMA_set_apply_when_suppressed(c, false);
  FMA_set_without_kv_tag(c, true);
}

void IsoparametricCurvesParms::CreateCurvesFromApply(FEATURE_RECORD*, int) {
  if (m_placement == 1) {
    std::vector<tag_t> points;
    GetPoints(points);
    if (IsoparametricCurvesManager* m = GetOutputCurveManager()) m->SetInitialPoints(points);
  }
  ReallyCreateCurves();
}

void IsoparametricCurvesParms::ReallyCreateCurves() {
  if (ValidateNoThrow() != 0 || GetFacesLength() <= 0 || !IsValidFaceReference(GetFace(0))) {
    DeleteAllCurves();
    return;
  }
  std::vector<std::vector<tag_t>> groupsU, groupsV;
  std::vector<tag_t> points;
  try {
    if (m_placement == 1) {
      CreateIsoparametricCurvesThroughPoints(groupsU, groupsV, points);
    } else {
      if (m_isUEnabled)
        CreateManyIsoparametricCurvesOneDirection(1, m_numberU, m_isUSpacingEnabled, m_spacingU,
                                                  m_isSwitchDirectionU, groupsU);
      if (m_isVEnabled)
        CreateManyIsoparametricCurvesOneDirection(2, m_numberV, m_isVSpacingEnabled, m_spacingV,
                                                  m_isSwitchDirectionV, groupsV);
    }
    ReplaceWorkingCurves(groupsU, groupsV, points);
    groupsU.clear();
    groupsV.clear();
  } catch (Error::Exception& e) {  // the curves not handed over go first; 800040 ends here, reported
    std::vector<tag_t> made;
    IsoparametricCurvesManager::Flatten(groupsU, made);
    IsoparametricCurvesManager::Flatten(groupsV, made);
    DeleteCurveObjects(made);
    e.addSite(kMethodSource, __LINE__, 0);
    if (e.askCode() != kCreateFailed) throw;
    e.report();
    e.endHandling();
  }
}

FEATURE_RECORD* IsoparametricCurvesParms::AskIsoparametricCurvesFeatureByEid(tag_t curve) {
  OM_object_t* object = curve ? TAG_ask_pointer_of_tag(curve) : nullptr;
  if (!object) return nullptr;
  int n = 0;
  OM_object_t** referencing = nullptr;
  OM_ask_referencing_top_objects(object, FEATURE_RECORDClassId, &n, &referencing);
  PoolArray<OM_object_t*> held(referencing);
  const tag_t part = PART_ask_part_of_object(curve);
  FEATURE_RECORD* kept = nullptr;
  for (int i = 0; i < n; ++i) {
    auto* candidate = static_cast<FEATURE_RECORD*>(referencing[i]);
    if (PART_ask_part_of_object(OM_ask_object_tag(candidate)) != part || !Vorn::ModlCurve::IsoParmsOfRecord(candidate)) continue;
    if (!kept || FREC_sort_frecs(candidate, kept) == -1) kept = candidate;
  }
  if (!kept) return nullptr;
  std::vector<tag_t> outputs;
  Vorn::ModlCurve::IsoParmsOfRecord(kept)->GetOutputCurvesNoCache(outputs);
  return std::find(outputs.begin(), outputs.end(), curve) != outputs.end() ? kept : nullptr;
}

}  // namespace ModlCurve
}  // namespace Vorn
