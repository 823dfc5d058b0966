// The section surface parameter class's answers to the feature core: icon,
// names and journal class by kind, the law extension's rule attributes, the
// navigator layout, pattern support, the distance tolerance, the version
// upgrade, the copy check and the information listing.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "browsetree/partnav.h"
#include "docshape/section.h"
#include "document/exp.h"
#include "document/update.h"
#include "featureapp/pem_ls.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/pattern_support.h"
#include "featurebase/profile.h"
#include "featurebase/profile_update.h"
#include "featurebase/references.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/services.h"
#include "kelp/klink.h"
#include "kelp/klink_feature_links.h"
#include "laws/modl_law_rd_ini.h"
#include "scribe/object_collections.h"
#include "surfaces/section/secsrf.h"
#include "surfaces/section/secsrf_data.h"
#include "surfaces/section/secsrf_internal.h"
#include "toolbox/toolbox.h"
#include "vorn/MODL_law.h"
#include "vorn/SECSRF_feature_parms.h"

using Vorn::CM_profile;
using Vorn::FACE_REFERENCE;
using Vorn::FEATURE_RECORD;
using Vorn::SECSRF_feature_parms;
using Vorn::IM::InstanceValue;

namespace {

constexpr int kPatternSupport = 1030;
// CopyChecker returns one of these four codes for the first check that fails, and 0 when all of
// them pass.
constexpr int kCopyBadCurve = 670241;
constexpr int kCopyBadSpine = 670275;
constexpr int kCopyBadFaces = 670310;
constexpr int kCopyBadBase = 674481;

// Indexed by law type, with a null at 0 because the types start at 1. SECSRF_law_type_name checks
// the range, so that null is not handed out.
constexpr const char* kLawTypeNames[9] = {nullptr,          "##98Constant",   "Linear",    "Cubic Blend",
                                          "Linear on spine", "By equation",   "Cubic on spine", "By curves",
                                          "Dynamic"};
constexpr const char* kListingLabels[12] = {
    "   Starting Rho Value",    "   Ending Rho Value",     "Constant Rho ",        "   Starting Radius Value",
    "   Ending Radius Value  ", "Radius ",                 "   Starting Length Value", "   Ending Length Value  ",
    "Length ",                  "   Starting Angle Value", "   Ending Angle Value  ",  "Angle "};
// These are indices into kListingLabels, so both lists must keep the same order: kRadius is 5 and
// picks "Radius ". A label inserted in one list alone would shift all those after it.
enum { kStartRho, kEndRho, kConstRho, kStartRadius, kEndRadius, kRadius, kStartLength, kEndLength, kLength,
       kStartAngle, kEndAngle, kAngle };

SECSRF_feature_parms* Of(void* object) { return static_cast<SECSRF_feature_parms*>(object); }
bool IsExtension(const SECSRF_feature_parms* p) { return p && p->create_method == SECSRF_KIND_law_extension; }

// --- the law extension's rule attributes --------------------------------

unsigned g_tokens[3] = {};
// Each row ties an attribute name to its token slot and to the functions that read and write it.
// The rows point into g_tokens, so the slots must stay where they are.
KLINK_attribute_t g_rows[3] = {
    {"References", &g_tokens[0], KLINK_KIND_list, SECSRF_kbe_ask_references, SECSRF_kbe_set_references},
    {"Control_Curves", &g_tokens[1], KLINK_KIND_list, SECSRF_kbe_ask_control_curves, SECSRF_kbe_set_control_curves},
    {"Spine", &g_tokens[2], KLINK_KIND_list, SECSRF_kbe_ask_spine, SECSRF_kbe_set_spine},
};
// The 3 equals the length of g_rows and of g_tokens; a new attribute has to grow all three
// together.
KLINK_class_t g_table = {0, 3, g_rows};

// The table answers only for a law extension whose link answers its
// instance.
bool UsesTable(SECSRF_feature_parms* p) {
  if (!IsExtension(p)) return false;
  Vorn::KLINK_feat* link = KLINK_ask_klink_of_object(OM_ask_owner(p));
  return link && link->ask_instance() != nullptr;
}

// Turns a rule value into tags without duplicates. The setters test code before they use the list,
// so a value that cannot be resolved leaves the feature as it was.
std::vector<tag_t> RuleTags(InstanceValue* value, int* code) {
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  *code = KLINK_ask_tags_of_rule(value, &n, tags.out());
  std::vector<tag_t> out;
  for (int i = 0; tags && i < n; ++i) out.push_back(tags[i]);
  int m = static_cast<int>(out.size());
  // The duplicates are removed in place and m comes back as the new length, so the vector has to
  // be cut to it afterwards.
  KLINK_remove_duplicate_eids(&m, out.data());
  out.resize(static_cast<size_t>(m));
  return out;
}

// A null profile gives a count of 0 and no tags, so the rule value is set to an empty list.
int GiveProfileTags(CM_profile* profile, InstanceValue* value) {
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  SECSRF_ask_profile_input_tags(profile, &n, tags.out());
  return KLINK_set_tags_of_rule(value, n, tags.get());
}

// --- navigator ------------------------------------------------------------

void Folder(Vorn::OM::Object* node, const char* name, const char* icon, std::vector<Vorn::OM::Object*> objects) {
  // The objects are added only if the folder could be created. An empty list still gives a folder.
  if (PARTNAV_folder_t folder = PARTNAV_create_folder(node, 0, name, icon))
    PARTNAV_add_objects_to_folder(node, folder, static_cast<int>(objects.size()), objects.data());
}

std::vector<Vorn::OM::Object*> ProfileObjects(CM_profile* profile) {
  int n = 0;
  Vorn::PoolArray<Vorn::OM::Object*> objects;
  SECSRF_ask_profile_objects(profile, &n, objects.out());
  // Without an array the count is taken as 0, which makes the range empty instead of reading
  // through null.
  return std::vector<Vorn::OM::Object*>(objects.get(), objects.get() + (objects ? n : 0));
}

bool In(int kind, std::initializer_list<int> kinds) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// The folder label of control curve i (0-based) of the kind, empty for none.
std::string CurveLabel(int i, int kind) {
  // Builds the numbered names from a format and a shared word, so "Second %s" with "Interior
  // Curve" gives "Second Interior Curve".
  auto fill = [](const char* format, const char* word) {
    char text[128];
    std::snprintf(text, sizeof text, format, word);
    return std::string(text);
  };
  // The same position means different things by kind: curve 2 is "Second Interior Curve" for kind
  // 1, "End Edge" for kind 4 and "Shoulder" for kind 9. Kind 19 has no label at any position, and
  // an empty label makes the navigator skip the curve.
  switch (i) {
    case 0:
      if (In(kind, {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 14, 15, 18})) return "Start Edge";
      if (In(kind, {9, 10, 13, 16, 17})) return "Face Set1 String";
      if (kind == 20) return "Guide";
      break;
    case 1:
      if (kind == 1) return fill("First %s", "Interior Curve");
      if (In(kind, {2, 3, 6, 7, 11, 15})) return "Start Slope Control";
      if (In(kind, {4, 5, 12})) return "Apex";
      if (kind == 8) return "Interior Curve";
      if (In(kind, {9, 10, 13, 16})) return "Face Set2 String";
      if (kind == 14) return "End Edge";
      if (kind == 20) return "Orientation Curve";
      break;
    case 2:
      if (kind == 1) return fill("Second %s", "Interior Curve");
      if (kind == 2) return fill("First %s", "Interior Curve");
      if (In(kind, {3, 4, 5, 6, 7, 8, 11, 12, 15})) return "End Edge";
      if (kind == 9) return "Shoulder";
      if (kind == 13) return "Highlight Start";
      break;
    case 3:
      if (kind == 1) return fill("Third %s", "Interior Curve");
      if (kind == 2) return fill("Second %s", "Interior Curve");
      if (In(kind, {3, 6, 11, 15})) return "End Slope Control";
      if (kind == 4) return "Shoulder";
      if (kind == 12) return "Highlight Start";
      if (kind == 13) return "Highlight End";
      break;
    case 4:
      if (In(kind, {1, 2})) return "End Edge";
      if (kind == 3) return "Shoulder";
      if (kind == 11) return "Highlight Start";
      if (kind == 12) return "Highlight End";
      break;
    case 5:
      if (kind == 11) return "Highlight End";
      break;
    default:
      break;
  }
  return {};
}

// Null entries are left out, so the result can be shorter than FaceCount. FaceSetPasses therefore
// looks at the stored entries itself.
std::vector<Vorn::OM::Object*> FaceObjects(const SECSRF_feature_parms* p, int set) {
  std::vector<Vorn::OM::Object*> out;
  for (int i = 0; i < secsrf::FaceCount(p, set); ++i)
    if (Vorn::OM::Object* f = secsrf::Face(p, set, i)) out.push_back(f);
  return out;
}

// --- copy check -----------------------------------------------------------

int CollectedCount(const SECSRF_feature_parms* p, int set) {
  int total = 0;
  for (int i = 0; i < secsrf::CollectorCount(p, set); ++i) {
    auto* c = dynamic_cast<Vorn::SC_collector*>(TAG_ask_pointer_of_tag(secsrf::Collector(p, set, i)));
    int n = 0;
    Vorn::PoolArray<FACE_REFERENCE*> refs;
    if (c && SC_collector_ask_face_refs(c, &n, refs.out()) == 0) total += n;
  }
  return total;
}

// Faces from collectors are enough by themselves, and the stored list is then not looked at.
// Otherwise the stored list must have at least one entry and no null: three entries with one null
// fail.
bool FaceSetPasses(const SECSRF_feature_parms* p, int set) {
  if (CollectedCount(p, set) > 0) return true;
  const int n = secsrf::FaceCount(p, set);
  if (n < 1) return false;
  for (int i = 0; i < n; ++i)
    if (!secsrf::Face(p, set, i)) return false;
  return true;
}

// --- listing --------------------------------------------------------------

void ListLaw(Vorn::MODL_law* law, const char* type_format, int constant_label, int start_label, int end_label,
             bool constant_alone) {
  const secsrf::LawValues values = secsrf::ReadLaw(law);
  if (constant_alone && values.type == 1) {
    base_ListWin_OutputReal(kListingLabels[constant_label], values.pair[0]);
    return;
  }
  listUIprintf(type_format, nat110(SECSRF_law_type_name(values.type)));
  if (values.type < 4) {
    base_ListWin_OutputReal(kListingLabels[start_label], values.pair[0]);
    base_ListWin_OutputReal(kListingLabels[end_label], values.pair[1]);
  }
}

// Passing a null pointer to %s is undefined, so missing names are listed as empty text.
const char* OrNone(const char* text) { return text ? text : ""; }

}  // namespace

extern "C" {

// Types 1 to 8 give a constant string. Others are written as digits, 12 as "12", into one static
// buffer that the next such call overwrites, so use the result before calling again. The caller
// must not free either.
const char* SECSRF_law_type_name(int type) {
  static char number[16];
  if (type >= 1 && type <= 8) return kLawTypeNames[type];
  std::snprintf(number, sizeof number, "%d", type);
  return number;
}

// Gives the faces of set 1 only. For other kinds of feature it returns 0 and leaves the value
// untouched.
int SECSRF_kbe_ask_references(void* object, InstanceValue* value) {
  SECSRF_feature_parms* p = Of(object);
  if (!IsExtension(p)) return 0;
  std::vector<tag_t> tags;
  for (Vorn::OM::Object* f : FaceObjects(p, 1)) tags.push_back(OM_ask_object_tag(f));
  return KLINK_set_tags_of_rule(value, static_cast<int>(tags.size()), tags.data());
}

// Replaces the faces of set 1 with those the rule names. Nothing is written until the rule has
// been resolved, so a failing rule keeps the old faces.
int SECSRF_kbe_set_references(void* object, InstanceValue* value) {
  SECSRF_feature_parms* p = Of(object);
  if (!IsExtension(p)) return 0;
  int code = 0;
  const std::vector<tag_t> tags = RuleTags(value, &code);
  if (code != 0) return code;
  std::vector<Vorn::OM::Object*> refs;
  for (tag_t t : tags)
    if (Vorn::OM::Object* o = TAG_ask_pointer_of_tag(t)) refs.push_back(o);
  // The length is tested before index 3 is read, as the integer list may be shorter. A value of 1
  // there widens the given faces to all faces of the sheets they belong to.
  if (secsrf::IntCount(p) > 3 && secsrf::IntValue(p, 3) == 1) {
    std::vector<FACE_REFERENCE*> given;
    for (Vorn::OM::Object* o : refs)
      if (auto* f = dynamic_cast<FACE_REFERENCE*>(o)) given.push_back(f);
    int n = 0;
    Vorn::PoolArray<int> faces;
    // When this returns false, the references stay as the rule gave them.
    if (SECSRF_find_all_faces_of_sheets(secsrf::RecordOf(p), static_cast<int>(given.size()), given.data(), &n,
                                        faces.out())) {
      refs.clear();
      for (int i = 0; i < n; ++i)
        if (FACE_REFERENCE* f = FREF_ask_fref_of_face(faces[i])) refs.push_back(f);
    }
  }
  // Emptying the array first keeps old faces from surviving behind a shorter new list.
  OM_vset_array_length(p, SECSRF_feature_parms::tangent_faces_1AttId, 0, 0);
  OM_set_pointers(p, SECSRF_feature_parms::tangent_faces_1AttId, 0, static_cast<int>(refs.size()), refs.data());
  return 0;
}

// A law extension exposes only its first control profile through this attribute.
int SECSRF_kbe_ask_control_curves(void* object, InstanceValue* value) {
  SECSRF_feature_parms* p = Of(object);
  return IsExtension(p) ? GiveProfileTags(secsrf::Control(p, 0), value) : 0;
}

int SECSRF_kbe_set_control_curves(void* object, InstanceValue* value) {
  SECSRF_feature_parms* p = Of(object);
  if (!IsExtension(p)) return 0;
  int code = 0;
  const std::vector<tag_t> tags = RuleTags(value, &code);
  if (code != 0) return code;
  // A missing control profile is accepted: the update returns 0 for null.
  return SECSRF_update_profile_inputs(p, secsrf::Control(p, 0), static_cast<int>(tags.size()), tags.data());
}

int SECSRF_kbe_ask_spine(void* object, InstanceValue* value) {
  SECSRF_feature_parms* p = Of(object);
  // Without a spine the rule value is not written and the result is still 0.
  return IsExtension(p) && p->spine_curve ? GiveProfileTags(secsrf::Spine(p), value) : 0;
}

// An empty list removes the spine and a non-empty one changes the inputs of the existing profile.
// No profile is created here.
int SECSRF_kbe_set_spine(void* object, InstanceValue* value) {
  SECSRF_feature_parms* p = Of(object);
  if (!IsExtension(p)) return 0;
  int code = 0;
  const std::vector<tag_t> tags = RuleTags(value, &code);
  if (code != 0) return code;
  CM_profile* spine = secsrf::Spine(p);
  if (tags.empty()) {
    if (spine) {
      FEATURE_RECORD* record = secsrf::RecordOf(p);
      // The order matters: links are fixed up while the profile still exists, then the parameters
      // drop their reference, and only then is the profile deleted. Deleting it earlier would
      // leave spine_curve pointing at a deleted object.
      CMP_fix_up_links(2, record, spine);
      Vorn::OM::SetReferencedSubObject(p, SECSRF_feature_parms::spine_curveAttId, nullptr);
      CMP_delete_profile(0, record, spine);
    }
    return 0;
  }
  return spine ? SECSRF_update_profile_inputs(p, spine, static_cast<int>(tags.size()), tags.data()) : 0;
}

// Joins the profile's two input lists into one, references first and collectors after them: two
// references and one collector give three tags with the collector last. The caller owns the array,
// which is null when there are no inputs.
void SECSRF_ask_profile_input_tags(CM_profile* profile, int* count, tag_t** tags) {
  *count = 0;
  *tags = nullptr;
  if (!profile) return;
  std::vector<tag_t> out;
  for (int i = 0; i < OM_vask_array_length(profile, CM_profile::grefAttId); ++i)
    out.push_back(OM_ask_tag_elem(profile, CM_profile::grefAttId, i));
  for (int i = 0; i < OM_vask_array_length(profile, CM_profile::collectorsAttId); ++i)
    out.push_back(OM_ask_tag_elem(profile, CM_profile::collectorsAttId, i));
  if (out.empty()) return;
  *tags = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * out.size()));
  std::copy(out.begin(), out.end(), *tags);
  *count = static_cast<int>(out.size());
}

// Returns 1 for a face reference, 2 for a feature record, 4 for a tag whose SC class is 2 and 0
// for the rest, including a tag without an object. SECSRF_update_profile_inputs relies on 4 to
// choose the collector list.
int SECSRF_classify_profile_input(tag_t tag) {
  Vorn::OM::Object* o = TAG_ask_pointer_of_tag(tag);
  if (o) {
    const int cls = OM_ask_object_class(o);
    if (OM_is_subclass(cls, Vorn::FACE_REFERENCE::ThisClassId)) return 1;
    if (OM_is_subclass(cls, FEATURE_RECORD::ThisClassId)) return 2;
    if (SC_ask_sc_class(tag) == 2) return 4;
    return 0;
  }
  return 0;
}

// Both arrays must hold count tags, which are compared by position, so a changed order counts as a
// change. Two empty lists are the same.
bool SECSRF_same_profile_inputs(int count, const tag_t* old_tags, const tag_t* new_tags) {
  for (int i = 0; i < count; ++i) {
    const int c = SECSRF_classify_profile_input(new_tags[i]);
    // An equal tag is not enough for face references, features and collectors: one such input
    // makes the lists count as different, so the profile is updated again. Only inputs of class 0
    // can match.
    if ((c >= 1 && c <= 4) || new_tags[i] != old_tags[i]) return false;
  }
  return true;
}

// Splits the tags over the profile's two lists and then has the profile updated. A null profile,
// or inputs that count as unchanged, return 0 without touching anything.
int SECSRF_update_profile_inputs(SECSRF_feature_parms* parms, CM_profile* profile, int count, const tag_t* tags) {
  if (!profile) return 0;
  int n = 0;
  Vorn::PoolArray<tag_t> old;
  SECSRF_ask_profile_input_tags(profile, &n, old.out());
  // The counts are compared first, so the position by position comparison cannot run past the old
  // array.
  if (n == count && SECSRF_same_profile_inputs(count, old.get(), tags)) return 0;
  std::vector<tag_t> refs, collectors;
  for (int i = 0; i < count; ++i) {
    // Inputs already logged for deletion are left out, so the profile does not take up references
    // to objects that are about to go.
    if (UPDATE_is_entity_logged_to_delete(tags[i])) continue;
    (SECSRF_classify_profile_input(tags[i]) == 4 ? collectors : refs).push_back(tags[i]);
  }
  // Both lists are emptied before they are refilled, even when one gets no new entries. An input
  // that moved from one list to the other would otherwise remain in both.
  OM_vset_array_length(profile, CM_profile::grefAttId, 0, 0);
  for (size_t i = 0; i < refs.size(); ++i)
    OM_set_tag_elem(profile, CM_profile::grefAttId, static_cast<int>(i), refs[i]);
  OM_vset_array_length(profile, CM_profile::collectorsAttId, 0, 0);
  for (size_t i = 0; i < collectors.size(); ++i)
    OM_set_tag_elem(profile, CM_profile::collectorsAttId, static_cast<int>(i), collectors[i]);
  const double t = secsrf::ExpValue(parms->tolerance_exp);
  // Half the distance tolerance goes into three of the four slots and the second stays 0: a
  // tolerance of 0.02 gives 0.01, 0, 0.01, 0.01.
  const double tolerances[4] = {t / 2, 0.0, t / 2, t / 2};
  int error = 0;
  return CMP_update_frec_profile(true, 1, secsrf::RecordOf(parms), profile, 0, tolerances, 4, 0, 0, &error);
}

// Tags that no longer lead to an object are dropped, so the count can be lower than the number of
// inputs. The result is 0 even when nothing is found, so callers must look at count. The array
// belongs to the caller, the objects do not.
int SECSRF_ask_profile_objects(CM_profile* profile, int* count, Vorn::OM::Object*** objects) {
  *count = 0;
  *objects = nullptr;
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  SECSRF_ask_profile_input_tags(profile, &n, tags.out());
  std::vector<Vorn::OM::Object*> out;
  for (int i = 0; i < n; ++i)
    if (Vorn::OM::Object* o = TAG_ask_pointer_of_tag(tags[i])) out.push_back(o);
  if (out.empty()) return 0;
  *objects = static_cast<Vorn::OM::Object**>(SM_alloc(sizeof(Vorn::OM::Object*) * out.size()));
  std::copy(out.begin(), out.end(), *objects);
  *count = static_cast<int>(out.size());
  return 0;
}

// Writes the feature's settings to the listing window, leaving out lines that do not apply to its
// kind. A record without these parameters lists nothing and also returns 0.
int SECSRF_inquire(FEATURE_RECORD* record) {
  SECSRF_feature_parms* p = secsrf::ParmsOf(record);
  if (!p) return 0;
  const int kind = p->create_method;
  listUIprintf("Creation Method       - %s\n", OrNone(SECSRF_get_surf_type_str(kind)));
  if (kind <= 20) listUIprintf("Section Type          - %s\n", OrNone(SECSRF_get_cubic_status_str(p->polynomial_cubic_status)));
  if (kind != SECSRF_KIND_law_extension)
    listUIprintf("Fitting Type          - %s\n", OrNone(SECSRF_get_lofting_status_str(secsrf::IntValue(p, 0))));
  if (SECSRF_has_a_rho(p)) {
    listUIprintf("Rho Definition Method - %s\n", OrNone(SECSRF_get_rho_defn_method_str(p->rho_defn_method)));
    if (SECSRF_has_constant_rho(p)) base_ListWin_OutputReal(kListingLabels[kConstRho], secsrf::ExpValue(p->const_rho_exp));
    if (SECSRF_has_rho_law(p))
      ListLaw(secsrf::RhoLaw(p), "Rho Law Type          - %s\n", kConstRho, kStartRho, kEndRho, false);
  }
  if (SECSRF_has_a_radius_law(p) && p->radius_law_parm) {
    // A law extension keeps its length in the radius law, so the same law is listed under the
    // length labels for that kind.
    if (kind == SECSRF_KIND_law_extension)
      ListLaw(secsrf::RadiusLaw(p), "Length Type           - %s\n", kLength, kStartLength, kEndLength, true);
    else
      ListLaw(secsrf::RadiusLaw(p), "Radius Type           - %s\n", kRadius, kStartRadius, kEndRadius, true);
  }
  if (SECSRF_has_an_angle_law(p) && p->angle_law_parm)
    ListLaw(secsrf::AngleLaw(p), "Angle Type            - %s\n", kAngle, kStartAngle, kEndAngle, true);
  return 0;
}

}  // extern "C"

namespace Vorn {

// Gives out constant strings that must not be freed, unlike the two name methods below, which
// return copies.
void SECSRF_feature_parms::ask_icon(const char** icon) {
  *icon = create_method == SECSRF_KIND_law_extension ? "extension_law"
          : create_method == SECSRF_KIND_swoop       ? "swoop"
                                                     : "section_sheet";
}

// The silhouette flange has a name of its own here but shares the icon and the journal class of
// the section surface.
char* SECSRF_feature_parms::ask_name_prefix() {
  return SM_string_copy(create_method == SECSRF_KIND_law_extension     ? "Law Extension"
                        : create_method == SECSRF_KIND_swoop           ? "Swoop"
                        : create_method == SECSRF_KIND_silhouette_flange ? "Silhouette Flange"
                                                                       : "Section Surface");
}

char* SECSRF_feature_parms::ask_journal_class_name() {
  return SM_string_copy(create_method == SECSRF_KIND_law_extension ? "Features.LawExtension"
                                                                   : "Features.SectionSurface");
}

// Without a scheme to fill, the result is 0 and nothing is done.
int SECSRF_feature_parms::ask_labeling_scheme(PEM_ls** scheme) {
  return scheme && *scheme ? (*scheme)->PopulateGenericIndexBasedLS(this, true) : 0;
}

bool SECSRF_feature_parms::UpdateParmsVersion() {
  // Only law extensions below 90 are raised. Other kinds keep their stored version, which
  // SECSRF_label_body still reads to choose how faces are numbered.
  if (create_method == SECSRF_KIND_law_extension && algorithm_version < 90) OM_set_byte(this, algorithm_versionAttId, 90);
  return true;
}

void SECSRF_feature_parms::CanFeatureBePatterned(ModlFeature::PatternSupportModes& modes) const {
  modes.mode = kPatternSupport;
}

// The result is false only when there is nowhere to write the value.
bool SECSRF_feature_parms::ask_distance_tolerance_if_exists(double* tolerance) {
  if (!tolerance) return false;
  *tolerance = secsrf::ExpValue(tolerance_exp);
  return true;
}

// The tolerance lives in an expression, so it is changed by editing that expression with the value
// as text. Without an expression nothing changes and the result is still true.
bool SECSRF_feature_parms::update_distance_tolerance(double tolerance) {
  if (!tolerance_exp) return true;
  auto* expressions = static_cast<JAM::Expression_Interface*>(JAM::ClassInitializer::GetUnjournalledInterface("Expression"));
  expressions->Edit(OM_ask_object_tag(tolerance_exp), EXP_format_value(tolerance));
  return true;
}

OM::Object* SECSRF_feature_parms::create_klink(OM::Object* instance) {
  return KLINK_create_wb_feature(OM_ask_owner(this), instance);
}

const char* SECSRF_feature_parms::ask_kbe_class_name() { return FEATURE_PARMS::ask_kbe_class_name(); }

void SECSRF_feature_parms::ask_kbe_attributes(int* count, unsigned int** tokens, int** kinds) {
  if (UsesTable(this)) KLINK_ask_attributes(&g_table, count, tokens, kinds);
  FEATURE_PARMS::ask_kbe_attributes(count, tokens, kinds);
}

// The table gets the first try. The base class is asked only if the table neither failed nor
// handled the token, so an error from the table is returned and not hidden by a second lookup.
int SECSRF_feature_parms::ask_kbe_attribute_value(unsigned int token, OM::Object* value) {
  logical handled = false;
  const int code = UsesTable(this) ? KLINK_ask_attribute_value(&g_table, this, token, value, &handled) : 0;
  return code != 0 || handled ? code : FEATURE_PARMS::ask_kbe_attribute_value(token, value);
}

// Follows the same order as reading: table first, then the base class for tokens the table did not
// handle.
int SECSRF_feature_parms::set_kbe_attribute_value(unsigned int token, OM::Object* value) {
  logical handled = false;
  const int code = UsesTable(this) ? KLINK_set_attribute_value(&g_table, this, token, value, &handled) : 0;
  return code != 0 || handled ? code : FEATURE_PARMS::set_kbe_attribute_value(token, value);
}

void SECSRF_feature_parms::implement_get_navigator_substructure(OM::Object* node) {
  if (!node || create_method == SECSRF_KIND_swoop) return;
  // A law extension has folders of its own and returns before the general layout, so its curve is
  // not labelled through CurveLabel.
  if (create_method == SECSRF_KIND_law_extension) {
    if (secsrf::ControlCount(this) > 0 && secsrf::Control(this, 0))
      Folder(node, "Curve String", "extension_law_curve_lc", ProfileObjects(secsrf::Control(this, 0)));
    if (spine_curve) Folder(node, "Spine", "spinecurve", ProfileObjects(secsrf::Spine(this)));
    if (secsrf::FaceCount(this, 1) > 0) Folder(node, "Base Face", "extension_law_face_lc", FaceObjects(this, 1));
    // The base vector is stored as a tag, so its folder appears only if the tag still leads to an
    // object.
    if (smart_dir)
      if (OM::Object* o = TAG_ask_pointer_of_tag(smart_dir)) Folder(node, "Base Vector", "extension_law_vector_lc", {o});
    return;
  }
  // CurveLabel knows positions 0 to 5, so curves past the sixth get no folder.
  for (int i = 0; i < std::min(6, secsrf::ControlCount(this)); ++i) {
    CM_profile* profile = secsrf::Control(this, i);
    const std::string label = CurveLabel(i, create_method);
    if (profile && !label.empty()) Folder(node, label.c_str(), "insect", ProfileObjects(profile));
  }
  if (spine_curve) Folder(node, "Spine", "spinecurve", ProfileObjects(secsrf::Spine(this)));
  if (secsrf::FaceCount(this, 1) > 0) Folder(node, "Face Set1", "insect", FaceObjects(this, 1));
  if (secsrf::FaceCount(this, 2) > 0) Folder(node, "Face Set2", "insect", FaceObjects(this, 2));
}

// Checks the control curves first, then the spine, then the faces the kind needs, and returns the
// first failure. A copy with both a bad curve and a bad spine therefore reports 670241.
int SECSRF_feature_parms::CopyChecker() {
  for (int i = 0; i < secsrf::ControlCount(this); ++i) {
    CM_profile* profile = secsrf::Control(this, i);
    // A null entry fails just like an invalid profile, so the control list may not have holes.
    if (!profile || !CMP_is_valid_cm_profile(profile)) return kCopyBadCurve;
  }
  if (spine_curve && !CMP_is_valid_cm_profile(secsrf::Spine(this))) return kCopyBadSpine;
  const int kind = create_method;
  // Fillet kinds need both face sets, while kinds 17 to 19 need only the first. Kinds not named in
  // this chain pass without a face check.
  if (secsrf::IsFilletKind(kind)) {
    if (!FaceSetPasses(this, 1) || !FaceSetPasses(this, 2)) return kCopyBadFaces;
  } else if (kind == 17 || kind == 18 || kind == 19) {
    if (!FaceSetPasses(this, 1)) return kCopyBadFaces;
  } else if (kind == SECSRF_KIND_law_extension) {
    // Faces or a direction can serve as the base, so the check fails only when both are missing.
    if (!FaceSetPasses(this, 1) && !smart_dir) return kCopyBadBase;
  }
  return 0;
}

// The code is both returned and stored; out may be null when the caller needs only the return
// value.
int SECSRF_feature_parms::InquireCallback(FEATURE_RECORD* record, unsigned int, INQUIRE_PARAMETERS*, int* out) {
  const int code = SECSRF_inquire(record);
  if (out) *out = code;
  return code;
}

}  // namespace Vorn
