// The parameters of the isoparametric curves feature: the stored inputs,
// the working and output curve managers, and the hand-over of curves from
// a construction to the feature's output.

#include <algorithm>
#include <utility>
#include <vector>

#include "curves/surface_lines/surface_line_utils.h"
#include "document/rm.h"
#include "document/update.h"
#include "featureapp/pem_ls.h"
#include "featurebase/diagnostic.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "visual/display.h"
#include "vorn/ModlCurve/IsoparametricCurvesGroup.h"
#include "vorn/ModlCurve/IsoparametricCurvesManager.h"
#include "vorn/ModlCurve/IsoparametricCurvesParms.h"
#include "vxengine/vx.h"

namespace Vorn {
namespace ModlCurve {

namespace {

constexpr const char* kParmsSource = "isocrv_parms";
constexpr int kIsoUserAborted = 66;
constexpr int kIsoParmsInvalidInputs = 690000;
constexpr int kIsoParmsNoFace = 3715003;
constexpr int kDiagnosticOwner = 50;

using Groups = std::vector<std::vector<tag_t>>;
using Pairs = std::vector<std::pair<tag_t, tag_t>>;

IsoparametricCurvesManager* ManagerOf(Vorn::OM::Object* object) {
  return static_cast<IsoparametricCurvesManager*>(object);
}

// The output manager, made first for parameters the factory did not
// initialise (a record made straight by the feature core).
IsoparametricCurvesManager* OutputOf(IsoparametricCurvesParms* p) {
  if (!p->GetOutputCurveManager()) p->SetOutputCurveManager(IsoparametricCurvesManagerFactory::Create(false));
  return p->GetOutputCurveManager();
}

}  // namespace

// ---------------------------------------------------------------- class operations

char* IsoparametricCurvesParms::ask_journal_class_name() {
  return SM_string_copy_persistent("Features.IsoparametricCurves");
}
const char* IsoparametricCurvesParms::ask_ui_class_name() { return "Vorn::ModlCurveUI::IsoparametricCurves"; }
void IsoparametricCurvesParms::ask_icon(const char** icon) {
  if (icon) *icon = "isoparametric_curve";
}
char* IsoparametricCurvesParms::ask_name_prefix() { return SM_string_copy_persistent("Isoparametric Curve"); }
int IsoparametricCurvesParms::ask_labeling_scheme(PEM_ls** scheme) {
  return scheme && *scheme ? (*scheme)->PopulateGenericIndexBasedLS(this, true) : 0;
}

void IsoparametricCurvesParms::implement_destroy() { ClearTransientData(); }

void IsoparametricCurvesParms::InitCreate(PART_part*, FEATURE_RECORD* record) {
  SetOutputCurveManager(IsoparametricCurvesManagerFactory::Create(false));
  GetInitializedWorkingCurveManager();
  if (!record) return;
  FEATURE_PARMS* source = FREC_ask_parms(record);
  if (source && OM_is_subclass(source->GetClassId(), ThisClassId))
    Copy(static_cast<IsoparametricCurvesParms*>(source));
}

// ---------------------------------------------------------------- accessors

double IsoparametricCurvesParms::GetSpacingU() const { return m_spacingU; }
void IsoparametricCurvesParms::SetSpacingU(double spacing) { OM_set_real(this, m_spacingUAttId, spacing); }
double IsoparametricCurvesParms::GetSpacingV() const { return m_spacingV; }
void IsoparametricCurvesParms::SetSpacingV(double spacing) { OM_set_real(this, m_spacingVAttId, spacing); }
int IsoparametricCurvesParms::GetAlgorithmVersion() const { return m_algorithmVersion; }
void IsoparametricCurvesParms::SetAlgorithmVersion(int version) { OM_set_int(this, m_algorithmVersionAttId, version); }
int IsoparametricCurvesParms::GetPlacement() const { return m_placement; }
void IsoparametricCurvesParms::SetPlacement(int placement) { OM_set_int(this, m_placementAttId, placement); }
int IsoparametricCurvesParms::GetNumberU() const { return m_numberU; }
void IsoparametricCurvesParms::SetNumberU(int number) { OM_set_int(this, m_numberUAttId, number); }
int IsoparametricCurvesParms::GetNumberV() const { return m_numberV; }
void IsoparametricCurvesParms::SetNumberV(int number) { OM_set_int(this, m_numberVAttId, number); }
bool IsoparametricCurvesParms::GetIsUEnabled() const { return m_isUEnabled; }
void IsoparametricCurvesParms::SetIsUEnabled(bool enabled) { OM_set_logical(this, m_isUEnabledAttId, enabled); }
bool IsoparametricCurvesParms::GetIsVEnabled() const { return m_isVEnabled; }
void IsoparametricCurvesParms::SetIsVEnabled(bool enabled) { OM_set_logical(this, m_isVEnabledAttId, enabled); }
bool IsoparametricCurvesParms::GetIsUSpacingEnabled() const { return m_isUSpacingEnabled; }
void IsoparametricCurvesParms::SetIsUSpacingEnabled(bool enabled) {
  OM_set_logical(this, m_isUSpacingEnabledAttId, enabled);
}
bool IsoparametricCurvesParms::GetIsVSpacingEnabled() const { return m_isVSpacingEnabled; }
void IsoparametricCurvesParms::SetIsVSpacingEnabled(bool enabled) {
  OM_set_logical(this, m_isVSpacingEnabledAttId, enabled);
}
bool IsoparametricCurvesParms::GetIsSwitchDirectionU() const { return m_isSwitchDirectionU; }
void IsoparametricCurvesParms::SetIsSwitchDirectionU(bool switched) {
  OM_set_logical(this, m_isSwitchDirectionUAttId, switched);
}
bool IsoparametricCurvesParms::GetIsSwitchDirectionV() const { return m_isSwitchDirectionV; }
void IsoparametricCurvesParms::SetIsSwitchDirectionV(bool switched) {
  OM_set_logical(this, m_isSwitchDirectionVAttId, switched);
}

int IsoparametricCurvesParms::GetFacesLength() const { return OM_vask_array_length(this, m_facesAttId); }
FACE_REFERENCE* IsoparametricCurvesParms::GetFace(int index) const {
  const int n = GetFacesLength();
  if (index < 0 || index >= n) OM::ThrowIndexOutOfRange(index, 0, n - 1);
  return Vorn::OM::AskPointerElemAs<FACE_REFERENCE>(this, m_facesAttId, index);
}
int IsoparametricCurvesParms::GetPointsLength() const { return OM_vask_array_length(this, m_pointsAttId); }
tag_t IsoparametricCurvesParms::GetPoint(int index) const {
  const int n = GetPointsLength();
  if (index < 0 || index >= n) OM::ThrowIndexOutOfRange(index, 0, n - 1);
  return OM_ask_tag_elem(this, m_pointsAttId, index);
}
IsoparametricCurvesManager* IsoparametricCurvesParms::GetOutputCurveManager() const {
  return ManagerOf(m_outputCurveManager);
}
IsoparametricCurvesManager* IsoparametricCurvesParms::GetWorkingCurveManager() const {
  return ManagerOf(m_workingCurveManager);
}

IsoparametricCurvesManager* IsoparametricCurvesParms::GetInitializedWorkingCurveManager() {
  if (!m_workingCurveManager) SetWorkingCurveManager(IsoparametricCurvesManagerFactory::Create(true));
  return GetWorkingCurveManager();
}

void IsoparametricCurvesParms::GetFaces(std::vector<FACE_REFERENCE*>& faces) const {
  faces.clear();
  for (int i = 0, n = GetFacesLength(); i < n; ++i) faces.push_back(GetFace(i));
}

void IsoparametricCurvesParms::SetFaces(const std::vector<FACE_REFERENCE*>& faces) {
  std::vector<FACE_REFERENCE*> current;
  GetFaces(current);
  for (size_t i = 0; i < current.size(); ++i)
    if (current[i] && std::find(faces.begin(), faces.end(), current[i]) == faces.end())
      SetFace(static_cast<int>(i), nullptr);
  SetFacesLength(static_cast<int>(faces.size()));
  for (size_t i = 0; i < faces.size(); ++i) SetFace(static_cast<int>(i), static_cast<OM::Object*>(faces[i]));
}

void IsoparametricCurvesParms::GetPoints(std::vector<tag_t>& points) const {
  points.clear();
  for (int i = 0, n = GetPointsLength(); i < n; ++i) points.push_back(GetPoint(i));
}

void IsoparametricCurvesParms::SetPoints(const std::vector<tag_t>& points) {
  std::vector<tag_t> current;
  GetPoints(current);
  for (size_t i = 0; i < current.size(); ++i)
    if (current[i] && std::find(points.begin(), points.end(), current[i]) == points.end()) {
      SetPoint(static_cast<int>(i), 0);
      // The feature owns its point objects: a point it drops goes.
      UPDATE_log_entity_to_delete(current[i]);
    }
  SetPointsLength(static_cast<int>(points.size()));
  for (size_t i = 0; i < points.size(); ++i) SetPoint(static_cast<int>(i), points[i]);
}

// ---------------------------------------------------------------- validation

int IsoparametricCurvesParms::ValidateNoThrow() const {
  if (!m_isUEnabled && !m_isVEnabled) return kIsoParmsInvalidInputs;
  if (GetFacesLength() <= 0) return kIsoParmsNoFace;
  if (m_placement == 1) return GetPointsLength() > 0 ? 0 : kIsoParmsInvalidInputs;
  if (m_placement == 2 && GetPointsLength() != 2) return kIsoParmsInvalidInputs;
  if (m_numberU <= 0 && m_numberV <= 0) return kIsoParmsInvalidInputs;
  if ((m_isUSpacingEnabled && m_spacingU <= 0.0) || (m_isVSpacingEnabled && m_spacingV <= 0.0)) return kIsoParmsInvalidInputs;
  return 0;
}

bool IsoparametricCurvesParms::IsValidFaceReference(FACE_REFERENCE* face) const {
  bool valid = false;
  Error::report_and_continue(kParmsSource, __LINE__, [&] {
    if (!face) return;
    int kernel_face = 0;
    FREF_ask_face_of_fref_1(face, 0, 0, &kernel_face);
    if (!kernel_face) return;
    logical is = false;
    if (Error::KernelCode([&] { return VX_ENTITY_is(kernel_face, &is); }) == 0) valid = is;
  });
  return valid;
}

// ---------------------------------------------------------------- curves

void IsoparametricCurvesParms::GetOutputCurves(std::vector<tag_t>& curves) const {
  curves.clear();
  if (IsoparametricCurvesManager* m = GetOutputCurveManager()) m->GetAllCurves(curves);
}

void IsoparametricCurvesParms::GetOutputCurvesNoCache(std::vector<tag_t>& curves) const {
  if (IsoparametricCurvesManager* m = GetOutputCurveManager()) m->GetAllCurvesNoCache(curves);
}

void IsoparametricCurvesParms::GetWorkingCurves(std::vector<tag_t>& curves) const {
  if (IsoparametricCurvesManager* m = GetWorkingCurveManager()) m->GetAllCurves(curves);
}

int IsoparametricCurvesParms::GetNumWorkingCurves() const {
  const IsoparametricCurvesManager* m = GetWorkingCurveManager();
  return m ? m->GetNumCurves() : 0;
}

void IsoparametricCurvesParms::DeleteCurveObjects(std::vector<tag_t>& curves) const {
  for (tag_t curve : curves) {
    if (!curve) continue;
    gt316(curve);
    RM_set_sleep_state(curve, true);
    UPDATE_log_entity_to_delete(curve);
  }
}

void IsoparametricCurvesParms::SetOutputCurves(const Groups& groupsU, const Groups& groupsV,
                                               const std::vector<tag_t>& points) {
  std::vector<tag_t> doomed;
  OutputOf(this)->SetCurves(groupsU, groupsV, points, doomed);
  DeleteCurveObjects(doomed);
}

void IsoparametricCurvesParms::ReplaceOutputCurves(const Groups& groupsU, const Groups& groupsV,
                                                   const std::vector<tag_t>& points) {
  std::vector<tag_t> doomed;
  OutputOf(this)->ReplaceCurves(groupsU, groupsV, points, doomed);
  DeleteCurveObjects(doomed);
}

void IsoparametricCurvesParms::SetWorkingCurves(const Groups& groupsU, const Groups& groupsV,
                                                const std::vector<tag_t>& points) {
  std::vector<tag_t> doomed;
  GetInitializedWorkingCurveManager()->SetCurves(groupsU, groupsV, points, doomed);
  DeleteCurveObjects(doomed);
}

void IsoparametricCurvesParms::ReplaceWorkingCurves(const Groups& groupsU, const Groups& groupsV,
                                                    const std::vector<tag_t>& points) {
  std::vector<tag_t> doomed;
  GetInitializedWorkingCurveManager()->ReplaceCurves(groupsU, groupsV, points, doomed);
  DeleteCurveObjects(doomed);
}

void IsoparametricCurvesParms::DeleteAllCurves() { SetWorkingCurves({}, {}, {}); }

void IsoparametricCurvesParms::ReplaceOutputCurvesWithWorkingCurves() {
  std::vector<tag_t> doomed;
  OutputOf(this)->CopyWithClear(GetInitializedWorkingCurveManager(), doomed);
  DeleteCurveObjects(doomed);
  RegenerateWorkingOrOutputCurveDisplay(true);
  ClearTransientData();
}

void IsoparametricCurvesParms::GetReplacementOutputCurves(std::vector<tag_t>& added, Pairs& pairs,
                                                          std::vector<tag_t>& removed) {
  Groups u, v;
  GetInitializedWorkingCurveManager()->GetReplacementCurves(OutputOf(this), true, u, v, added, pairs,
                                                            removed);
}

void IsoparametricCurvesParms::GetReplacementWorkingCurves(std::vector<tag_t>& added, Pairs& pairs,
                                                           std::vector<tag_t>& removed) {
  Groups u, v;
  OutputOf(this)->GetReplacementCurves(GetInitializedWorkingCurveManager(), true, u, v, added, pairs,
                                                removed);
}

void IsoparametricCurvesParms::RegenerateWorkingOrOutputCurveDisplay(bool output) const {
  std::vector<tag_t> curves;
  if (output)
    GetOutputCurves(curves);
  else
    GetWorkingCurves(curves);
  const bool wasDeferred = DISP_OBJ_defer_display_updates(true);
  if (curves.empty()) {
    DSS_REGEN_regen_objs_in_views(0, nullptr, 0, nullptr);
  } else {
    for (tag_t c : curves) {
      if (RM_ask_sleep_state(c)) CM_wake_entity(c);
      if (RM_ask_condemned_state(c)) RM_uncondemn_entity(c);
    }
    DSS_REGEN_regen_objs_in_views(0, nullptr, static_cast<int>(curves.size()), curves.data());
  }
  if (!wasDeferred) DISP_OBJ_defer_display_updates(false);
}

void IsoparametricCurvesParms::RegenerateCurveDisplay() const { RegenerateWorkingOrOutputCurveDisplay(false); }

// ---------------------------------------------------------------- references

void IsoparametricCurvesParms::ClearOutputCurvesReferences() {
  if (IsoparametricCurvesManager* m = GetOutputCurveManager()) m->ClearCurves();
}

void IsoparametricCurvesParms::ClearWorkingCurvesReferences() {
  if (IsoparametricCurvesManager* m = GetWorkingCurveManager()) m->ClearCurves();
}

void IsoparametricCurvesParms::ClearTransientData() {
  ClearWorkingCurvesReferences();
  if (IsoparametricCurvesManager* m = GetOutputCurveManager()) m->ClearTransientData();
  if (IsoparametricCurvesManager* m = GetWorkingCurveManager()) {
    m->ClearTransientData();
    SetWorkingCurveManager(nullptr);
    OM_delete_object(m);
  }
}

void IsoparametricCurvesParms::ClearAllReferences() {
  ClearOutputCurvesReferences();
  ClearTransientData();
  for (int i = 0, n = GetFacesLength(); i < n; ++i) SetFace(i, nullptr);
  SetFacesLength(0);
  for (int i = 0, n = GetPointsLength(); i < n; ++i) SetPoint(i, 0);
  SetPointsLength(0);
}

// ---------------------------------------------------------------- copies and commits

void IsoparametricCurvesParms::Copy(IsoparametricCurvesParms* from) {
  if (!from || from == this) return;
  std::vector<FACE_REFERENCE*> faces;
  from->GetFaces(faces);
  SetFaces(faces);
  std::vector<tag_t> points;
  from->GetPoints(points);
  const int n = OutputOf(this)->GetNumCurves();
  if (from->m_placement == 1) {
    OutputOf(from)->SetInitialPoints(points);
    if (n == 0) {
      OutputOf(this)->SetInitialPoints(points);
    } else if (m_placement == 1) {
      std::vector<tag_t> own;
      GetPoints(own);
      OutputOf(this)->SetInitialPoints(own);
    }
  }
  std::vector<tag_t> doomed;
  OutputOf(this)->Copy(OutputOf(from), doomed);
  DeleteCurveObjects(doomed);
  SetPoints(points);
  SetAlgorithmVersion(from->m_algorithmVersion);
  SetPlacement(from->m_placement);
  SetIsUEnabled(from->m_isUEnabled);
  SetIsVEnabled(from->m_isVEnabled);
  SetNumberU(from->m_numberU);
  SetNumberV(from->m_numberV);
  SetIsUSpacingEnabled(from->m_isUSpacingEnabled);
  SetIsVSpacingEnabled(from->m_isVSpacingEnabled);
  SetSpacingU(from->m_spacingU);
  SetSpacingV(from->m_spacingV);
  SetIsSwitchDirectionU(from->m_isSwitchDirectionU);
  SetIsSwitchDirectionV(from->m_isSwitchDirectionV);
}

void IsoparametricCurvesParms::SaveFromBuilder(IsoparametricCurvesParms* builderParms) {
  if (!builderParms) return;
  builderParms->ReplaceOutputCurvesWithWorkingCurves();
  Copy(builderParms);
  builderParms->ClearAllReferences();
  ClearTransientData();
}

void IsoparametricCurvesParms::DeleteFeature() {
  for (int i = 0, n = GetFacesLength(); i < n; ++i) SetFace(i, nullptr);
  SetFacesLength(0);
  for (int i = 0, n = GetPointsLength(); i < n; ++i) {
    const tag_t point = GetPoint(i);
    SetPoint(i, 0);
    if (point) UPDATE_log_entity_to_delete(point);
  }
  SetPointsLength(0);
  std::vector<tag_t> curves;
  GetOutputCurves(curves);
  DeleteCurveObjects(curves);
  ClearOutputCurvesReferences();
  ClearAllReferences();
}

// ---------------------------------------------------------------- diagnostics

void IsoparametricCurvesParms::ErrorRaiseIfAbort() {
  if (SurfaceLineUtils::CheckAbortStatus(0) == kIsoUserAborted)
    ERROR_raise(kParmsSource, __LINE__, kIsoUserAborted, "%s", "User aborted.");
}

void IsoparametricCurvesParms::DoErrorRaiseWithDiagnostic(int code) {
  if (code == 0) return;
  const char* text = ERROR_decode(code);
  Diagnostic::LogDiagnostic(code, text, 0, nullptr, kDiagnosticOwner, 0);
  ERROR_raise(kParmsSource, __LINE__, code, "%s", text ? text : "");
}

void IsoparametricCurvesParms::AddDiagnosticWarning(int, const char*) {}

void IsoparametricCurvesParms::CopyChecker() const {}

}  // namespace ModlCurve
}  // namespace Vorn
