// The wrap builder: curves wrapped onto, or unwrapped from, cylindrical and
// conical faces tangent to a plane; an associative commit makes a wrap or
// unwrap feature, a plain one only the curves, kept in the builder.

#include <cmath>
#include <cstring>

#include "curves/wrap/wrap_curves.h"
#include "docshape/section.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/cmerr.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/select_object_list.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "visual/display.h"
#include "vorn/ModlFeatureJA/WrapBuilder.h"
#include "vorn/UNWRAP_feature_parms.h"
#include "vorn/WRAP_UNWRAP_feature_parms.h"
#include "vorn/WRAP_feature_parms.h"

namespace ModlFeatureJA_WrapBuilder {

using Vorn::FEATURE_RECORD;
using Vorn::ModlFeatureJA::WrapBuilder;

constexpr char kSource[] = "ModlFeatureJA_WrapBuilder";
constexpr char kMark[] = "DIEENG_create_frec";
constexpr int kAngleMeasure = 7;

enum WrapCode {
  kInputsAfterEdited = 1395042,  // faces from a later feature
  kNoPlane = 1395043,
  kPlaneAfterEdited = 1395044,
  kCurvesAfterEdited = 1395045,
  kNoFaces = 1395050,
  kNoCurves = 1395051,
  kBadType = 1395052,
  kBadDistanceTolerance = 1395053,
  kBadAngleTolerance = 1395054,
  kNoCurvesMade = 1395057,
  kBadCutLineAngle = 1395058,
  kNotWrapFeature = 670004,
  kNotCreated = 670156,
};

Vorn::WRAP_UNWRAP_feature_parms* ParmsOf(FEATURE_RECORD* record) {
  return record ? dynamic_cast<Vorn::WRAP_UNWRAP_feature_parms*>(FREC_ask_parms(record)) : nullptr;
}

// Whether any parent in the set is, or is made by, a feature later in the
// history than the edited one.
bool HasLaterFeature(Vorn::OM::Set* parents, int stamp) {
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  OM_flatten_tag_set(parents, &n, tags.out());
  for (int i = 0; i < n; ++i) {
    auto* record = dynamic_cast<FEATURE_RECORD*>(TAG_ask_pointer_of_tag(tags[i]));
    if (record == nullptr) record = MODL_ask_feature_of_rm_entity(tags[i]);
    if (record != nullptr && FREC_search_greater_time_stamp(record, stamp)) return true;
  }
  return false;
}

tag_t SelectedOf(Vorn::OM::Object* selection) {
  auto* list = dynamic_cast<Vorn::SELECT_OBJECT_list*>(selection);
  return list ? list->GetValue() : 0;
}

// A creating commit's steps inside its undo mark: the feature of the
// builder's type when associative, else the curves alone, kept in the
// builder (none when their computation fails).
int CommitSteps(WrapBuilder* w, FEATURE_RECORD** made) {
  if (w->GetAssociative()) {
    const int cls = w->m_type == 0 ? Vorn::WRAP_feature_parms::ThisClassId : Vorn::UNWRAP_feature_parms::ThisClassId;
    if (CM_create_frec(cls, made) != 0 || *made == nullptr)
      ERROR_raise(__FILE__, __LINE__, kNotCreated, "%s", "Feature not created");
    if (const int c = ParmsOf(*made)->FromBuilder(w)) return c;
    char* name = nullptr;
    FMI_invoke_ask_name(*made, &name);
    FREC_set_type(*made, name != nullptr ? name : (w->m_type == 0 ? "WRAP" : "UNWRAP"));
    SM_free(name);
    if (const int c = CM_apply_frec(*made, true)) return c;
    return UPDATE_do_update();
  }
  int n = 0;
  Vorn::PoolArray<tag_t> curves;
  const bool built = WRAP_BuildCurves(w, &n, curves.out());
  if (!built) n = 0;  // a failed computation keeps none
  w->SetOutputWrapCurvesCount(n);
  for (int i = 0; i < n; ++i) {
    w->SetOutputWrapCurve(i, curves[i]);
    DSS_REGEN_regen_object(curves[i]);
  }
  return built ? 0 : kNoCurvesMade;
}

}  // namespace ModlFeatureJA_WrapBuilder

namespace Vorn::ModlFeatureJA {

using namespace ::ModlFeatureJA_WrapBuilder;

void WrapBuilder::InitCreate(CM_part* part, FEATURE_RECORD* record) {
  if (record != nullptr && ParmsOf(record) == nullptr) {
    OM_delete_object(this);  // the factory's new object goes with the refusal
    ERROR_raise(__FILE__, __LINE__, kNotWrapFeature, "%s", "Feature not a wrap or unwrap feature");
  }
  init_object(reinterpret_cast<PART_part*>(part), record);
  PART_part* owner = AskPart() != nullptr ? AskPart() : CONTEXT_ask_work_part_p();
  const tag_t owner_tag = OM_ask_object_tag(owner);
  SetPlane(SELECT_OBJECT_listFactory::Create(owner));
  if (record != nullptr) {
    set_frec(record);
    ConvertFrecToBuilderData(record);
    return;
  }
  SC_section* curves = SC_sectionFactory::object(owner_tag, m_distanceTolerance, m_distanceTolerance, m_angleTolerance);
  // Each curve is wrapped the way it runs.
  curves->SetKeepDirections(true);
  SetCurves(curves);
  SetFaces(SC_collectorFactory::object(owner_tag));
  EXP_expression_t* angle = nullptr;
  const int code = EXP_create_sys_exp_with_units_all_errors(
      owner_tag, "180.0", UNIT_ask_default_unit_obj_for_measure(kAngleMeasure), &angle);
  if (code != 0) ERROR_raise(__FILE__, __LINE__, code, "%s", "no cut line angle");
  SetCutLineAngle(angle);
}

// The plane selection is the builder's own; the curves, faces and angle
// stay in the part, where a committed feature refers to them.
void WrapBuilder::implement_destroy() {
  OM::Object* plane = m_plane;
  if (dynamic_cast<SELECT_OBJECT_list*>(plane) == nullptr) return;
  SetPlane(static_cast<OM::Object*>(nullptr));
  OM_delete_object(plane);
}

void WrapBuilder::ConvertFrecToBuilderData(FEATURE_RECORD* record) {
  WRAP_UNWRAP_feature_parms* p = ParmsOf(record);
  if (p == nullptr) ERROR_raise(__FILE__, __LINE__, kNotWrapFeature, "%s", "Feature not a wrap or unwrap feature");
  p->ToBuilder(this);
}

char* WrapBuilder::ask_journal_class_name() { return SM_string_copy("Features.WrapBuilder"); }

SC_section* WrapBuilder::GetCurves() const { return dynamic_cast<SC_section*>(m_curves); }
SC_collector* WrapBuilder::GetFaces() const { return dynamic_cast<SC_collector*>(m_faces); }
OM::Object* WrapBuilder::GetPlane() const { return m_plane; }
tag_t WrapBuilder::GetSpecifyPlane() const { return m_specifyPlane; }
bool WrapBuilder::GetAssociative() const { return m_associative != 0; }
void WrapBuilder::SetAssociative(bool associative) { OM_set_logical(this, m_associativeAttId, associative); }
EXP_expression* WrapBuilder::GetCutLineAngle() const { return dynamic_cast<EXP_expression*>(m_cutLineAngle); }
double WrapBuilder::GetDistanceTolerance() const { return m_distanceTolerance; }
void WrapBuilder::SetDistanceTolerance(double tolerance) { OM_set_real(this, m_distanceToleranceAttId, tolerance); }
double WrapBuilder::GetAngleTolerance() const { return m_angleTolerance; }
void WrapBuilder::SetAngleTolerance(double tolerance) { OM_set_real(this, m_angleToleranceAttId, tolerance); }
int WrapBuilder::GetType() const { return m_type; }
void WrapBuilder::SetType(int type) { OM_set_int(this, m_typeAttId, type); }
int WrapBuilder::GetOutputWrapCurvesCount() const { return OM_vask_array_length(this, m_outputWrapCurvesAttId); }
tag_t WrapBuilder::GetOutputWrapCurve(int index) const {
  return OM_ask_tag_elem(this, m_outputWrapCurvesAttId, index);
}

int WrapBuilder::validate_nothrow() {
  FEATURE_RECORD* edited = get_frec();
  const int stamp = edited != nullptr ? FREC_ask_time_stamp(edited) : 0;
  int n = 0;
  {
    Vorn::PoolArray<tag_t> outputs;
    if (SC_section* curves = GetCurves()) SC_section_ask_output_curves(curves, &n, outputs.out(), nullptr);
  }
  if (n == 0) return kNoCurves;
  if (edited != nullptr) {
    TagSetHolder parents;
    SC_section_ask_parents(GetCurves(), parents.get());
    if (HasLaterFeature(parents.get(), stamp)) return kCurvesAfterEdited;
  }
  n = 0;
  {
    Vorn::PoolArray<tag_t> faces;
    if (SC_collector* collector = GetFaces()) SC_collector_ask_objects(collector, &n, faces.out());
  }
  if (n == 0) return kNoFaces;
  if (edited != nullptr) {
    TagSetHolder parents;
    SC_collector_ask_parents(GetFaces(), parents.get());
    if (HasLaterFeature(parents.get(), stamp)) return kInputsAfterEdited;
  }
  tag_t plane = SelectedOf(m_plane);
  if (plane == 0) plane = m_specifyPlane;
  if (plane == 0) return kNoPlane;
  if (edited != nullptr) {
    FEATURE_RECORD* owner = frec_by_eid(plane);
    if (owner == nullptr) owner = MODL_ask_feature_of_rm_entity(plane);
    if (owner != nullptr) {
      TagSetHolder parents;
      FMI_invoke_ask_parents(owner, 0, parents.get());
      if (FREC_search_greater_time_stamp(owner, stamp) || HasLaterFeature(parents.get(), stamp))
        return kPlaneAfterEdited;
    }
  }
  if (m_type != 0 && m_type != 1) return kBadType;
  if (EXP_expression* angle = GetCutLineAngle()) {
    const double value = EXP_ask_value_of_exp(angle);
    if (!(value >= -1e-10) || value > 360.0000000001) return kBadCutLineAngle;
  }
  if (!(m_distanceTolerance >= 1e-10)) return kBadDistanceTolerance;
  if (!(m_angleTolerance >= 1e-10)) return kBadAngleTolerance;
  return 0;
}

tag_t* WrapBuilder::GetCommittedObjects(int* count) {
  if (count == nullptr) return nullptr;
  if (GetObject() != nullptr) return JAX_FEAT_BUILDER::GetCommittedObjects(count);
  *count = GetOutputWrapCurvesCount();
  auto* tags = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * (*count > 0 ? *count : 1)));
  for (int i = 0; i < *count; ++i) tags[i] = GetOutputWrapCurve(i);
  return tags;
}

bool WrapBuilder::CanHaveMultipleCommittedObjects() { return !GetAssociative(); }

int WrapBuilder::commit_feature(FEATURE_RECORD** record) {
  if (FEATURE_RECORD* edited = get_frec()) {
    WRAP_UNWRAP_feature_parms* p = ParmsOf(edited);
    if (p == nullptr) return kNotWrapFeature;
    const int code = p->FromBuilder(this);
    if (code != 0) return code;
    UPDATE_log_object_to_update(edited);
    if (record != nullptr) *record = edited;
    return 0;
  }
  const int memory = SM_set_mark();
  int error = 0;
  int mark = UNDO_WB_set_mark(UNDO_WB_visible, kMark, &error);
  if (error != 0) {
    SM_free_to_mark(memory);
    ERROR_note(__FILE__, __LINE__, "Failed to set mark = code %d", error);
    return error;
  }
  FEATURE_RECORD* made = nullptr;
  int code = 0;
  try {
    code = Vorn::Error::firewall(::ModlFeatureJA_WrapBuilder::kSource, __LINE__, [&] { return CommitSteps(this, &made); });
  } catch (...) {  // a severe error passes on, the part rolled back first
    CMERR_undo_and_delete_mark(&mark, kMark);
    SM_free_to_mark(memory);
    throw;
  }
  if (code != 0) {
    CMERR_undo_and_delete_mark(&mark, kMark);
    made = nullptr;
    if (!GetAssociative() && GetOutputWrapCurvesCount() != 0) SetOutputWrapCurvesCount(0);
  } else {
    UNDO_WB_delete_mark(mark, kMark);
  }
  if (record != nullptr) *record = made;
  SM_free_to_mark(memory);
  return code;
}

}  // namespace Vorn::ModlFeatureJA
