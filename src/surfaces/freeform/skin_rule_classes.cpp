// The rule classes "wb_swept", "wb_thru_curve" and "wb_curve_mesh": their
// attribute tables and readers, the pending mode of a modification through
// the rule link (the attributes then describe the feature's pending
// parameter edit), and the classes' rule-language operations.

#include <utility>
#include <vector>

#include "docshape/klink_skin_links.h"
#include "featurebase/feature_parms.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "kelp/klink.h"
#include "surfaces/freeform/skin_internal.h"
#include "surfaces/freeform/skin_rules.h"
#include "vorn/FF_CURVE_MESH_PARMS.h"
#include "vorn/FF_SWEPT_PARMS.h"
#include "vorn/FF_THRU_CURVE_PARMS.h"

using Vorn::CM_profile;
using Vorn::FEATURE_RECORD;
using Vorn::SKIN_CONSTR_feature_parms;
using Vorn::SKIN_PARMS;
using Vorn::IM::InstanceValue;

namespace skin_rule_classes {

SKIN_PARMS* Parms(void* o) { return static_cast<SKIN_PARMS*>(static_cast<Vorn::OM::Object*>(o)); }
SKIN_CONSTR_feature_parms* Constr(void* o) {
  return static_cast<SKIN_CONSTR_feature_parms*>(static_cast<Vorn::OM::Object*>(o));
}
FEATURE_RECORD* RecordOf(SKIN_PARMS* p) { return dynamic_cast<FEATURE_RECORD*>(OM_ask_owner(p)); }

std::vector<CM_profile*> Stored(SKIN_PARMS* p, bool guides) {
  std::vector<CM_profile*> out;
  const int n = guides ? skin::GuideCount(p) : skin::SectionCount(p);
  for (int i = 0; i < n; ++i) out.push_back(guides ? skin::Guide(p, i) : skin::Section(p, i));
  return out;
}

// Temporary profiles of every string of a selection (a new array of *n;
// the caller deletes the profiles and frees the array).
void SKIN_PARMS__get_cms_from_cmp(const CMP_profile_s* selection, SKIN_PARMS* p, FEATURE_RECORD* record, int* n,
                                  CM_profile*** profiles) {
  *n = selection ? selection->num_strings : 0;
  *profiles = nullptr;
  if (*n <= 0) {
    *n = 0;
    return;
  }
  *profiles = static_cast<CM_profile**>(SM_calloc(static_cast<size_t>(*n), sizeof(CM_profile*)));
  const double tolerance = skin::Tol(p, 0);
  for (int i = 1; i <= *n; ++i) (*profiles)[i - 1] = SKIN_PARMS_set_cm_from_cmp(selection, p, record, tolerance, i);
}

// Profiles made for one reading, deleted at scope exit.
class TempProfiles {
 public:
  TempProfiles(SKIN_PARMS* p, const CMP_profile_s& selection) : m_record(RecordOf(p)) {
    int n = 0;
    CM_profile** made = nullptr;
    SKIN_PARMS__get_cms_from_cmp(&selection, p, m_record, &n, &made);
    for (int i = 0; i < n; ++i) m_profiles.push_back(made[i]);
    SM_free(made);
  }
  ~TempProfiles() {
    for (CM_profile* profile : m_profiles)
      if (profile) CMP_delete_profile(0, m_record, profile);
  }
  TempProfiles(const TempProfiles&) = delete;
  TempProfiles& operator=(const TempProfiles&) = delete;
  int count() const { return static_cast<int>(m_profiles.size()); }
  CM_profile* const* data() const { return m_profiles.data(); }
  CM_profile* first() const { return m_profiles.empty() ? nullptr : m_profiles.front(); }

 private:
  FEATURE_RECORD* m_record;
  std::vector<CM_profile*> m_profiles;
};

bool PointString(const CM_profile* profile) { return profile && (profile->flags & SKIN_STRING_point); }

// The pending edit of one class: its parameters and selections, held from
// the start of a modification until its end (then freed, read or not), and
// the template profiles, each deleted by the reading that takes it.
struct Pending {
  bool pending = false;
  int params[10] = {};
  SKIN_selections_s selections{};
  CM_profile* templates[2] = {nullptr, nullptr};
  FEATURE_RECORD* record = nullptr;
  bool first_point = false, last_point = false;

  CM_profile* take_template(int i) { return std::exchange(templates[i], nullptr); }
  void drop_templates() {
    for (CM_profile*& t : templates)
      if (CM_profile* held = std::exchange(t, nullptr)) CMP_delete_profile(0, record, held);
  }
  void end() {
    pending = false;
    drop_templates();
    skin_free_selections(&selections);
    first_point = last_point = false;
  }
};

Pending& ThruPending() {
  static Pending p;
  return p;
}
Pending& MeshPending() {
  static Pending p;
  return p;
}

// Starts the pending mode when the link's record holds a stashed edit; the
// templates come from string 1 of the orientation (and for a mesh the
// scaling) selection.
void StartPending(Pending& state, Vorn::KLINK_feat* link, bool mesh) {
  state.end();
  FEATURE_RECORD* record = link ? dynamic_cast<FEATURE_RECORD*>(link->ask_record()) : nullptr;
  SKIN_PARMS* p = skin::ParmsOf(record);
  if (!p) return;
  state.record = record;
  state.pending = SKIN_do_new_parms(4, record, state.params, &state.selections) > 0;
  if (!state.pending) {
    skin_free_selections(&state.selections);
    return;
  }
  const double tolerance = skin::Tol(p, 0);
  state.templates[0] = SKIN_PARMS_set_cm_from_cmp(&state.selections.orientation, p, record, tolerance, 1);
  if (mesh) state.templates[1] = SKIN_PARMS_set_cm_from_cmp(&state.selections.scaling, p, record, tolerance, 1);
}

// Parameter i of the pending edit or of the stored parameters.
int PendingParam(const Pending& state, SKIN_PARMS* p, int i) { return state.pending ? state.params[i] : skin::Param(p, i); }

int AlignmentIndex(SKIN_PARMS* p) {
  int index = -1;
  return SKIN_ask_alignment_index(skin::Kind(p), &index) ? index : -1;
}

// --- readers common to the three classes ------------------------------------------

int AskTolerances(void* o, InstanceValue* v) { return SKIN_PARMS__ask_tolerances(Parms(o), v); }
int AskOperation(void* o, InstanceValue* v) { return SKIN_PARMS__ask_operation(Parms(o), v); }
int AskBodyType(void* o, InstanceValue* v) { return SKIN_PARMS__ask_body_type(Parms(o), v); }
int AskTarget(void*, InstanceValue*) { return 0; }
int AskConstrained(void* o, InstanceValue* v) { return SKIN_CONSTR_feature_parms__ask_constrained(Constr(o), v); }
int AskConstraintDir(void* o, InstanceValue* v) { return SKIN_CONSTR_feature_parms__ask_constraint_dir(Constr(o), v); }

// Strings of a selection of the pending edit, or the stored profiles.
int AskStrings(Pending& state, SKIN_PARMS* p, const CMP_profile_s& selection, bool guides, InstanceValue* v) {
  if (state.pending) {
    const TempProfiles temp(p, selection);
    return SKIN_PARMS__ask_profile(temp.count(), temp.data(), v);
  }
  const std::vector<CM_profile*> stored = Stored(p, guides);
  return SKIN_PARMS__ask_profile(static_cast<int>(stored.size()), stored.data(), v);
}

int AskSpineOf(Pending& state, SKIN_PARMS* p, InstanceValue* v) {
  if (!state.pending) return SKIN_PARMS__ask_spine(skin::Spine(p), v);
  CM_profile* spine =
      SKIN_PARMS_set_cm_from_cmp(&state.selections.spine, p, RecordOf(p), skin::Tol(p, 0), 1);
  if (!spine) return 0;
  struct Drop {
    CM_profile* profile;
    FEATURE_RECORD* record;
    ~Drop() { CMP_delete_profile(0, record, profile); }
  } drop{spine, RecordOf(p)};
  return SKIN_PARMS__ask_spine(spine, v);
}

// A template of the pending edit (deleted by this reading), or the stored one.
int AskTemplate(Pending& state, CM_profile* stored, int which, InstanceValue* v) {
  if (!state.pending) return SKIN_PARMS__ask_orient_template(stored, v);
  CM_profile* held = state.take_template(which);
  if (!held) return 0;
  struct Drop {
    CM_profile* profile;
    FEATURE_RECORD* record;
    ~Drop() { CMP_delete_profile(0, record, profile); }
  } drop{held, state.record};
  return SKIN_PARMS__ask_orient_template(held, v);
}

// --- wb_swept ----------------------------------------------------------------------

int SweptGuide(void* o, InstanceValue* v) {
  const std::vector<CM_profile*> guides = Stored(Parms(o), true);
  return SKIN_PARMS__ask_trajectory(static_cast<int>(guides.size()), guides.data(), v);
}
int SweptSection(void* o, InstanceValue* v) {
  const std::vector<CM_profile*> sections = Stored(Parms(o), false);
  return SKIN_PARMS__ask_profile(static_cast<int>(sections.size()), sections.data(), v);
}
int SweptSpine(void* o, InstanceValue* v) { return SKIN_PARMS__ask_spine(skin::Spine(Parms(o)), v); }
int SweptOrientation(void* o, InstanceValue* v) {
  return SKIN_PARMS__ask_orientation(Parms(o), skin::Orient(Parms(o)), v);
}
int SweptScaling(void* o, InstanceValue* v) {
  SKIN_PARMS* p = Parms(o);
  skin_method_list record{};
  SKIN_ask_scaling_method(p, skin::Scale(p), skin::Param(p, 4), skin::Param(p, 2), &record);
  struct Free {
    skin_method_list* m;
    ~Free() { skin_free_method_list(m); }
  } free_record{&record};
  return SKIN_PARMS__ask_scaling(&record, v);
}
int SweptAlignment(void* o, InstanceValue* v) {
  const int index = AlignmentIndex(Parms(o));
  return index >= 0 ? SKIN_PARMS__ask_alignment(skin::Param(Parms(o), index), v) : 0;
}
int SweptInterpolation(void* o, InstanceValue* v) {
  const int code = skin::Param(Parms(o), 2);
  return SKIN_PARMS__ask_interpolation(code >= 1 && code <= 3 ? code : 0, v);
}

enum SweptRow { kSGuide, kSSection, kSSpine, kSOrientation, kSScaling, kSAlignment, kSInterpolation, kSTolerances,
                kSOperation, kSBodyType, kSTarget, kSweptRows };
unsigned g_swept_tokens[kSweptRows] = {};
KLINK_attribute_t g_swept_rows[kSweptRows] = {
    {"Guide", &g_swept_tokens[kSGuide], KLINK_KIND_list, SweptGuide, nullptr},
    {"Section", &g_swept_tokens[kSSection], KLINK_KIND_list, SweptSection, nullptr},
    {"Spine", &g_swept_tokens[kSSpine], KLINK_KIND_list, SweptSpine, nullptr},
    {"Orientation", &g_swept_tokens[kSOrientation], KLINK_KIND_list, SweptOrientation, nullptr},
    {"Scaling", &g_swept_tokens[kSScaling], KLINK_KIND_list, SweptScaling, nullptr},
    {"Alignment", &g_swept_tokens[kSAlignment], KLINK_KIND_name, SweptAlignment, nullptr},
    {"Interpolation", &g_swept_tokens[kSInterpolation], KLINK_KIND_name, SweptInterpolation, nullptr},
    {"Tolerances", &g_swept_tokens[kSTolerances], KLINK_KIND_list, AskTolerances, nullptr},
    {"Operation", &g_swept_tokens[kSOperation], KLINK_KIND_name, AskOperation, nullptr},
    {"Body_Type", &g_swept_tokens[kSBodyType], KLINK_KIND_name, AskBodyType, nullptr},
    {"Target", &g_swept_tokens[kSTarget], KLINK_KIND_list, AskTarget, nullptr},
};
KLINK_class_t g_swept_table = {0, kSweptRows, g_swept_rows};

// --- wb_thru_curve -----------------------------------------------------------------

int ThruSection(void* o, InstanceValue* v) {
  return AskStrings(ThruPending(), Parms(o), ThruPending().selections.sections, false, v);
}
int ThruAlignment(void* o, InstanceValue* v) {
  const int index = AlignmentIndex(Parms(o));
  return index >= 0 ? SKIN_PARMS__ask_alignment(PendingParam(ThruPending(), Parms(o), index), v) : 0;
}
int ThruSpine(void* o, InstanceValue* v) { return AskSpineOf(ThruPending(), Parms(o), v); }
int ThruPatch(void* o, InstanceValue* v) { return SKIN_PARMS__ask_patch(PendingParam(ThruPending(), Parms(o), 1) % 10, v); }
int ThruDirection(void* o, InstanceValue* v) {
  const int index = AlignmentIndex(Parms(o));
  return index >= 0 ? SKIN_PARMS__ask_direction(Parms(o), PendingParam(ThruPending(), Parms(o), index), v) : 0;
}
int ThruPoint(void* o, InstanceValue* v) {
  const int index = AlignmentIndex(Parms(o));
  return index >= 0 ? SKIN_PARMS__ask_point(Parms(o), PendingParam(ThruPending(), Parms(o), index), v) : 0;
}
int ThruAlignmentPoints(void* o, InstanceValue* v) {
  SKIN_PARMS* p = Parms(o);
  if (ThruPending().pending) {
    const TempProfiles temp(p, ThruPending().selections.sections);
    return SKIN_PARMS__ask_aligment_points(RecordOf(p), temp.count(), temp.data(), v);
  }
  const std::vector<CM_profile*> stored = Stored(p, false);
  return SKIN_PARMS__ask_aligment_points(RecordOf(p), static_cast<int>(stored.size()), stored.data(), v);
}
int ThruDegree(void* o, InstanceValue* v) { return SKIN_PARMS__ask_degree(PendingParam(ThruPending(), Parms(o), 3), v); }
int ThruStatus(void* o, InstanceValue* v) { return SKIN_PARMS__ask_status(PendingParam(ThruPending(), Parms(o), 4), v); }
int ThruCreationMethod(void* o, InstanceValue* v) {
  SKIN_PARMS* p = Parms(o);
  const Pending& state = ThruPending();
  const bool has_template = state.pending ? state.templates[0] != nullptr : skin::Orient(p) != nullptr;
  const bool has_cross = state.pending ? false : skin::Scale(p) != nullptr;
  return SKIN_PARMS__ask_creation_method(has_template, has_cross, 3, PendingParam(state, p, 1), skin::Version(p), v);
}
int ThruUserTemplate(void* o, InstanceValue* v) { return AskTemplate(ThruPending(), skin::Orient(Parms(o)), 0, v); }

enum ThruRow { kTSection, kTAlignment, kTSpine, kTPatch, kTDirection, kTPoint, kTAlignmentPoints, kTDegree, kTStatus,
               kTCreationMethod, kTUserTemplate, kTBodyType, kTTolerances, kTConstrained, kTConstraintDirection,
               kTOperation, kTTarget, kThruRows };
unsigned g_thru_tokens[kThruRows] = {};
KLINK_attribute_t g_thru_rows[kThruRows] = {
    {"Section", &g_thru_tokens[kTSection], KLINK_KIND_list, ThruSection, nullptr},
    {"Alignment", &g_thru_tokens[kTAlignment], KLINK_KIND_name, ThruAlignment, nullptr},
    {"Spine", &g_thru_tokens[kTSpine], KLINK_KIND_list, ThruSpine, nullptr},
    {"Patch", &g_thru_tokens[kTPatch], KLINK_KIND_name, ThruPatch, nullptr},
    {"Direction", &g_thru_tokens[kTDirection], KLINK_KIND_vector, ThruDirection, nullptr},
    {"Point", &g_thru_tokens[kTPoint], KLINK_KIND_point, ThruPoint, nullptr},
    {"Alignment_Points", &g_thru_tokens[kTAlignmentPoints], KLINK_KIND_list, ThruAlignmentPoints, nullptr},
    {"Degree", &g_thru_tokens[kTDegree], KLINK_KIND_integer, ThruDegree, nullptr},
    {"Status", &g_thru_tokens[kTStatus], KLINK_KIND_name, ThruStatus, nullptr},
    {"Creation_Method", &g_thru_tokens[kTCreationMethod], KLINK_KIND_name, ThruCreationMethod, nullptr},
    {"User_Template", &g_thru_tokens[kTUserTemplate], KLINK_KIND_list, ThruUserTemplate, nullptr},
    {"Body_Type", &g_thru_tokens[kTBodyType], KLINK_KIND_name, AskBodyType, nullptr},
    {"Tolerances", &g_thru_tokens[kTTolerances], KLINK_KIND_list, AskTolerances, nullptr},
    {"Constrained", &g_thru_tokens[kTConstrained], KLINK_KIND_list, AskConstrained, nullptr},
    {"Constraint_Direction", &g_thru_tokens[kTConstraintDirection], KLINK_KIND_name, AskConstraintDir, nullptr},
    {"Operation", &g_thru_tokens[kTOperation], KLINK_KIND_name, AskOperation, nullptr},
    {"Target", &g_thru_tokens[kTTarget], KLINK_KIND_list, AskTarget, nullptr},
};
KLINK_class_t g_thru_table = {0, kThruRows, g_thru_rows};

// --- wb_curve_mesh -----------------------------------------------------------------

int MeshPrimary(void* o, InstanceValue* v) {
  SKIN_PARMS* p = Parms(o);
  Pending& state = MeshPending();
  if (!state.pending) return AskStrings(state, p, state.selections.sections, false, v);
  const TempProfiles temp(p, state.selections.sections);
  state.first_point = PointString(temp.first());
  state.last_point = temp.count() >= 2 && PointString(temp.data()[temp.count() - 1]);
  return SKIN_PARMS__ask_profile(temp.count(), temp.data(), v);
}
int MeshCross(void* o, InstanceValue* v) {
  return AskStrings(MeshPending(), Parms(o), MeshPending().selections.guides, true, v);
}
int MeshSpine(void* o, InstanceValue* v) { return AskSpineOf(MeshPending(), Parms(o), v); }
int MeshEndPointMethod(void* o, InstanceValue* v) {
  SKIN_PARMS* p = Parms(o);
  Pending& state = MeshPending();
  bool first = state.first_point, last = state.last_point;
  if (!state.pending) {
    // An empty profile list raises the object manager's index error here.
    const int n = skin::SectionCount(p);
    first = PointString(skin::Section(p, 0));
    last = n >= 2 && PointString(skin::Section(p, n - 1));
  }
  state.first_point = state.last_point = false;
  return SKIN_PARMS__ask_end_point_method(first, last, v);
}
int MeshEmphasis(void* o, InstanceValue* v) { return SKIN_PARMS__ask_emphasis(PendingParam(MeshPending(), Parms(o), 0) % 10, v); }
int MeshSplinePoints(void* o, InstanceValue* v) {
  return SKIN_PARMS__ask_spline_points(PendingParam(MeshPending(), Parms(o), 3), v);
}
int MeshCreationMethod(void* o, InstanceValue* v) {
  SKIN_PARMS* p = Parms(o);
  const Pending& state = MeshPending();
  const bool primary = state.pending ? state.templates[0] != nullptr : skin::Orient(p) != nullptr;
  const bool cross = state.pending ? state.templates[1] != nullptr : skin::Scale(p) != nullptr;
  return SKIN_PARMS__ask_creation_method(primary, cross, 2, PendingParam(state, p, 0), skin::Version(p), v);
}
int MeshPrimaryTemplate(void* o, InstanceValue* v) {
  return AskTemplate(MeshPending(), skin::Orient(Parms(o)), 0, v);
}
int MeshCrossTemplate(void* o, InstanceValue* v) { return AskTemplate(MeshPending(), skin::Scale(Parms(o)), 1, v); }

enum MeshRow { kMPrimary, kMCross, kMSpine, kMEndPointMethod, kMEmphasis, kMSplinePoints, kMCreationMethod,
               kMPrimaryTemplate, kMCrossTemplate, kMBodyType, kMTolerances, kMConstrained, kMOperation, kMTarget,
               kMeshRows };
unsigned g_mesh_tokens[kMeshRows] = {};
KLINK_attribute_t g_mesh_rows[kMeshRows] = {
    {"Primary", &g_mesh_tokens[kMPrimary], KLINK_KIND_list, MeshPrimary, nullptr},
    {"Cross", &g_mesh_tokens[kMCross], KLINK_KIND_list, MeshCross, nullptr},
    {"Spine", &g_mesh_tokens[kMSpine], KLINK_KIND_list, MeshSpine, nullptr},
    {"End_Point_Method", &g_mesh_tokens[kMEndPointMethod], KLINK_KIND_name, MeshEndPointMethod, nullptr},
    {"Emphasis", &g_mesh_tokens[kMEmphasis], KLINK_KIND_name, MeshEmphasis, nullptr},
    {"Spline_Points?", &g_mesh_tokens[kMSplinePoints], KLINK_KIND_boolean, MeshSplinePoints, nullptr},
    {"Creation_Method", &g_mesh_tokens[kMCreationMethod], KLINK_KIND_name, MeshCreationMethod, nullptr},
    {"Primary_Template", &g_mesh_tokens[kMPrimaryTemplate], KLINK_KIND_list, MeshPrimaryTemplate, nullptr},
    {"Cross_Template", &g_mesh_tokens[kMCrossTemplate], KLINK_KIND_list, MeshCrossTemplate, nullptr},
    {"Body_Type", &g_mesh_tokens[kMBodyType], KLINK_KIND_name, AskBodyType, nullptr},
    {"Tolerances", &g_mesh_tokens[kMTolerances], KLINK_KIND_list, AskTolerances, nullptr},
    {"Constrained", &g_mesh_tokens[kMConstrained], KLINK_KIND_list, AskConstrained, nullptr},
    {"Operation", &g_mesh_tokens[kMOperation], KLINK_KIND_name, AskOperation, nullptr},
    {"Target", &g_mesh_tokens[kMTarget], KLINK_KIND_list, AskTarget, nullptr},
};
KLINK_class_t g_mesh_table = {0, kMeshRows, g_mesh_rows};

// The class's attribute, else the feature parameters' own.
int AskValue(KLINK_class_t* table, Vorn::FEATURE_PARMS* parms, unsigned token, Vorn::OM::Object* value) {
  logical handled = false;
  const int code = KLINK_ask_attribute_value(table, parms, token, value, &handled);
  return code != 0 || handled ? code : parms->Vorn::FEATURE_PARMS::ask_kbe_attribute_value(token, value);
}
int SetValue(KLINK_class_t* table, Vorn::FEATURE_PARMS* parms, unsigned token, Vorn::OM::Object* value) {
  logical handled = true;
  const int code = KLINK_set_attribute_value(table, parms, token, value, &handled);
  return code != 0 || handled ? code : parms->Vorn::FEATURE_PARMS::set_kbe_attribute_value(token, value);
}
void AskAttributes(KLINK_class_t* table, Vorn::FEATURE_PARMS* parms, int* count, unsigned** tokens, int** kinds) {
  KLINK_ask_attributes(table, count, tokens, kinds);
  parms->Vorn::FEATURE_PARMS::ask_kbe_attributes(count, tokens, kinds);
}

}  // namespace skin_rule_classes

using namespace skin_rule_classes;

extern "C" {

void FF_SWEPT_PARMS_ask_kbe_attributes(int* count, unsigned** tokens, int** kinds) {
  KLINK_ask_attributes(&g_swept_table, count, tokens, kinds);
}
void FF_THRU_CURVE_PARMS_ask_kbe_attributes(int* count, unsigned** tokens, int** kinds) {
  KLINK_ask_attributes(&g_thru_table, count, tokens, kinds);
}
void FF_CURVE_MESH_PARMS_ask_kbe_attributes(int* count, unsigned** tokens, int** kinds) {
  KLINK_ask_attributes(&g_mesh_table, count, tokens, kinds);
}

void FF_THRU_CURVE_PARMS_on_modify(Vorn::KLINK_thru_curve_feat* link, bool starting) {
  if (!starting) ThruPending().end();
  else StartPending(ThruPending(), link, false);
}

void FF_CURVE_MESH_PARMS_on_modify(Vorn::KLINK_curve_mesh_feat* link, bool starting) {
  if (!starting) MeshPending().end();
  else StartPending(MeshPending(), link, true);
}

}  // extern "C"

namespace Vorn {

#define SKIN_RULE_CLASS_OPERATIONS(Class, table, rule_name, Factory, maker)                          \
  void Class::ask_kbe_attributes(int* count, unsigned int** tokens, int** kinds) {                  \
    AskAttributes(&table, this, count, tokens, kinds);                                               \
  }                                                                                                  \
  int Class::ask_kbe_attribute_value(unsigned int token, OM::Object* value) {                        \
    return AskValue(&table, this, token, value);                                                     \
  }                                                                                                  \
  int Class::set_kbe_attribute_value(unsigned int token, OM::Object* value) {                        \
    return SetValue(&table, this, token, value);                                                     \
  }                                                                                                  \
  const char* Class::ask_kbe_class_name() { return rule_name; }                                      \
  OM::Object* Class::create_klink(OM::Object* instance) {                                            \
    OM::Object* record = OM_ask_owner(this);                                                         \
    if (OM::Object* link = KLINK_create_wb_feature(record, instance)) return link;                   \
    return Factory::maker(instance, record);                                                         \
  }

SKIN_RULE_CLASS_OPERATIONS(FF_SWEPT_PARMS, g_swept_table, "wb_swept", KLINK_swept_featFactory, klink_swept_feat)
SKIN_RULE_CLASS_OPERATIONS(FF_THRU_CURVE_PARMS, g_thru_table, "wb_thru_curve", KLINK_thru_curve_featFactory,
                           klink_thru_curve_feat)
SKIN_RULE_CLASS_OPERATIONS(FF_CURVE_MESH_PARMS, g_mesh_table, "wb_curve_mesh", KLINK_curve_mesh_featFactory,
                           klink_curve_mesh_feat)
#undef SKIN_RULE_CLASS_OPERATIONS

}  // namespace Vorn
