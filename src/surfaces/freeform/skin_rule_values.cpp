// Rule-language values of the skin features: names of parameter codes both
// ways, string values of profiles, orientation and scaling lists, alignment
// points, tolerances, constraints, and the strings of a record.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "document/rm.h"
#include "featurebase/cmp.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "featurebase/references.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "kelp/klink.h"
#include "kelp/klink_feature_links.h"
#include "surfaces/freeform/skin_internal.h"
#include "surfaces/freeform/skin_rules.h"
#include "vorn/SKIN_CONSTR_feature_parms.h"

using Vorn::CM_profile;
using Vorn::FEATURE_RECORD;
using Vorn::SKIN_CONSTR_feature_parms;
using Vorn::SKIN_PARMS;
using Vorn::IM::InstanceValue;

namespace skin_rules {

// Passed together with __LINE__ to the error calls below, so a message can be traced to the place
// that raised it.
constexpr const char* kSkinRulesSource = "skin_functions";
// Error code that skin_profile_ask_curves raises when the first entry of a sketch-based profile is
// not of sketch type.
constexpr int kSketchMissing = 671397;

// One row of a code and name table. NameOf and GetName scan a table from the front and stop at the
// first match, so the row order matters as soon as a code or a name occurs twice.
struct Named {
  int code;
  const char* name;
};

// N is deduced from the array, so tables need no end marker, but a plain pointer to rows cannot be
// passed. A code without a row gives null, which the callers turn into an internal error.
template <size_t N>
const char* NameOf(const Named (&table)[N], int code) {
  for (const Named& n : table)
    if (n.code == code) return n.name;
  return nullptr;
}

// Names are compared as tokens in this code, never as text, so both sides of a comparison have to
// come through this call or from a token obtained by it.
unsigned Token(const char* text) { return DFK_get_token(text); }
// An unknown token gives an empty string instead of null, so the result can go straight into a
// name value or a %s of a message.
const char* Text(unsigned token) {
  const char* t = DFK_ask_string(token);
  return t ? t : "";
}

// The token of a name value; 0 for any other value.
unsigned NameToken(InstanceValue* value) {
  // The cast also filters by kind: a string value holding the same text is not a name and yields
  // 0.
  auto* name = value ? dynamic_cast<Vorn::IM::NameInstanceValue*>(value) : nullptr;
  return name ? Token(name->Text().c_str()) : 0u;
}

// Used in messages about a value of the wrong type. A null value or a missing class name gives an
// empty string, which keeps %s valid.
const char* ClassNameOf(const InstanceValue* value) {
  const char* name = value ? OM_ask_class_name(OM_ask_object_class(value)) : nullptr;
  return name ? name : "";
}

// Null stands for both a null value and a value of another kind, so callers need a single test.
Vorn::IM::ListInstanceValue* AsList(InstanceValue* value) {
  return value ? dynamic_cast<Vorn::IM::ListInstanceValue*>(value) : nullptr;
}

// A list value becomes the one name.
void skin_klink_set_name_list(InstanceValue* value, unsigned token) {
  // The name is appended, not put in place of existing items, so the list has to arrive empty for
  // the name to be its first item. A value that is no list is silently left alone.
  if (auto* list = AsList(value)) list->Append(Vorn::IM::NameInstanceValue::Create(Text(token)));
}

// A name into a name or string value; a list value becomes the one name.
int WriteName(InstanceValue* value, const char* text) {
  // The three accepted kinds are tried in turn: name, string, list. A rule attribute declared as
  // any of these can therefore receive the same answer.
  if (auto* name = value ? dynamic_cast<Vorn::IM::NameInstanceValue*>(value) : nullptr) {
    name->Set(text);
    return 0;
  }
  if (auto* s = value ? dynamic_cast<Vorn::IM::StringInstanceValue*>(value) : nullptr) {
    s->Set(text);
    return 0;
  }
  if (AsList(value)) {
    skin_klink_set_name_list(value, Token(text));
    return 0;
  }
  // Null and values of other kinds end here. This is a returned code, not a raise, so the caller
  // decides what to do with it.
  return KLINK_ERR_bad_value;
}

// The common path of the ask functions: code to name by the table, then name into the value. The
// format must take exactly one int, the code, because that is the sole argument passed.
template <size_t N>
int AskName(const Named (&table)[N], int code, InstanceValue* value, const char* format) {
  const char* name = NameOf(table, code);
  // A code with no row comes from the feature data and not from the rule text, which is why it is
  // an internal error and is not raised against an attribute.
  if (!name) ERROR_internal(kSkinRulesSource, __LINE__, format, code);
  return WriteName(value, name);
}

// The code of a name value by the table; -1 for a value that is no name,
// "Unrecognized name" raised against the attribute for another name.
template <size_t N>
void GetName(const Named (&table)[N], Vorn::OM::Object* instance, unsigned token, InstanceValue* value, int* code) {
  *code = -1;
  // The output already holds -1 here, so a value that is no name returns quietly with -1. Callers
  // must test for it, since no error tells them.
  const unsigned name = NameToken(value);
  if (!name) return;
  for (const Named& n : table)
    if (Token(n.name) == name) {
      *code = n.code;
      return;
    }
  // Reached when the value is a name but no row matches; the code is still -1 at this point.
  KLINK_error_raise_on_value(instance, token, "Unrecognized name '%s'", Text(name));
}

// These tables tie the codes of the feature parameters to the words of the rule language. Changing
// a word breaks rules that use it, and changing a code misreads stored parameters.
const Named kAlignment[] = {{1, "Parameter"},  {2, "Arc_Length"},  {3, "Distance"},     {4, "Angles"},
                            {5, "Spine_Curve"}, {6, "End_Points"}, {7, "Spline_Points"}};
const Named kInterpolation[] = {{0, "None"}, {1, "Linear"}, {2, "Cubic"}, {3, "Middle"}};
// Asking and getting use separate patch tables. Codes 2 and 3 both read as "Multiple", but
// "Multiple" is read back as 2, so code 3 does not survive a round trip through its name.
const Named kPatchAsk[] = {{1, "Single"}, {2, "Multiple"}, {3, "Multiple"}};
const Named kPatchGet[] = {{1, "Single"}, {2, "Multiple"}};
const Named kStatus[] = {{0, "Open"}, {1, "Closed"}};
// There is no row for 0, so asking the name of emphasis 0 is an internal error, although the table
// for the other way accepts "None" as 0.
const Named kEmphasisAsk[] = {{1, "Primary_Curves"}, {2, "Cross_Curves"}, {3, "Both"}};
const Named kEmphasisGet[] = {{0, "None"}, {1, "Primary_Curves"}, {2, "Cross_Curves"}, {3, "Both"}};
// The codes combine like bits: first is 1, last is 2 and both is 3. The ask side does not use this
// table but picks the same words from two flags, so the spellings must be kept equal.
const Named kEndPoint[] = {{0, "None"}, {1, "First_Primary_String"}, {2, "Last_Primary_String"}, {3, "Both"}};
const Named kConstraintDir[] = {{0, "None"}, {1, "Isoparametric"}, {2, "Normal_to_String"}};
const Named kBodyType[] = {{0, "Sheet"}, {1, "Solid"}};
// The same two words and codes are written out again in
// SKIN_PARMS__convert_token_to_constraint_method; a new method has to be added in both places.
const Named kConstraintMethod[] = {{1, "Tangency"}, {2, "Curvature"}};
// Template words are split by feature kind: this table serves kind 3 and the next one kind 2.
// "System_Template" is 1 in both, while code 2 means a different template in each.
const Named kCreationThru[] = {{0, "None"}, {1, "System_Template"}, {2, "User_Template"}};
const Named kCreationMesh[] = {
    {0, "None"}, {1, "System_Template"}, {2, "Primary_Template"}, {3, "Cross_Template"}, {4, "Primary_Cross_Template"}};

// The owner is cast and not assumed, so parameters owned by something other than a feature record
// give null, as null parameters do.
FEATURE_RECORD* RecordOf(const Vorn::OM::Object* parms) {
  return parms ? dynamic_cast<FEATURE_RECORD*>(OM_ask_owner(parms)) : nullptr;
}

// The string value [flow, curves...]; nothing for no curves.
void skin_klink_set_string_list(InstanceValue* value, int n, const tag_t* tags, unsigned flow) {
  // Both tests come before anything is appended, so a string without curves leaves an empty list
  // and not one with a lone flow name.
  auto* list = AsList(value);
  if (n <= 0 || !list) return;
  list->Append(Vorn::IM::NameInstanceValue::Create(Text(flow)));
  // The pool array releases the array of pointers at the end of the function; the values
  // themselves go into the list. For flow Forward and tags a, b the list becomes [Forward, a, b],
  // the form that SKIN_PARMS__get_curves_and_token_from_list reads back.
  Vorn::PoolArray<InstanceValue*> objects(KLINK_create_objects_for_array(n, tags));
  for (int i = 0; i < n; ++i) list->Append(objects[i]);
}

// Turns a profile into one rule string. A null profile yields zero curves, so the value is left as
// it is.
void SetProfileString(InstanceValue* value, CM_profile* profile) {
  int n = 0, flow = 1;
  Vorn::PoolArray<tag_t> tags;
  skin_profile_ask_curves(profile, &n, tags.out(), &flow);
  skin_klink_set_string_list(value, n, tags.get(), SKIN_PARMS__convert_flow_to_token(flow));
}

// n new empty lists appended to a list value.
std::vector<Vorn::IM::ListInstanceValue*> skin_klink_make_sublists(int n, InstanceValue* value) {
  // An empty result means either that the value is no list or that n is not positive. Callers loop
  // over the result's size and test the value again with AsList to tell the two apart.
  std::vector<Vorn::IM::ListInstanceValue*> out;
  auto* list = AsList(value);
  if (!list) return out;
  for (int i = 0; i < n; ++i) {
    out.push_back(Vorn::IM::ListInstanceValue::Create());
    // The list gets the same pointer that is returned, so filling a returned sublist fills the
    // item inside the value.
    list->Append(out.back());
  }
  return out;
}

// A list given as [name, item]: the one name followed by the item.
void SetNameAnd(InstanceValue* value, const char* name, InstanceValue* item) {
  // This function takes over the item: it ends up in the list, or is deleted when there is no list
  // to hold it. A caller must not use or delete the item afterwards.
  auto* list = AsList(value);
  if (!list) {
    if (item) OM_delete_object(item);
    return;
  }
  // The name goes in first because the readers, SKIN_PARMS__get_orientation and
  // SKIN_PARMS__get_scaling, look for it at index 0.
  skin_klink_set_name_list(list, Token(name));
  if (item) list->Append(item);
}

// Items of a list value; a value that is no list is raised against the attribute.
struct Items {
  // Declared before the array and zeroed, as the constructor fills both in one call.
  int n = 0;
  Vorn::PoolArray<InstanceValue*> items;
  Items(Vorn::OM::Object* instance, unsigned token, InstanceValue* value) {
    if (KLINK_explode_list(value, &n, items.out()) != 0)
      KLINK_error_raise_on_value(instance, token, "Input is not in the form of a list");
  }
  // There is no range check; callers compare with n first.
  InstanceValue* operator[](int i) const { return items[i]; }
};

// The record's curve string of a method list item: a new one-string record
// (curves copied, the flow as its reversed bit) when it has curves.
int skin_method_string_from_list(Vorn::OM::Object* instance, unsigned token, InstanceValue* item, skin_method_list* record) {
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  // Preset so that an empty list, which leaves the flow token untouched, still converts to a flow
  // of 1.
  unsigned flow_token = Token("Forward");
  SKIN_PARMS__get_curves_and_token_from_list(instance, token, item, &n, tags.out(), &flow_token);
  const int flow = SKIN_PARMS__convert_token_to_flow(flow_token);
  // Without curves the record keeps its old contents and the flow alone is returned. With curves
  // the old contents are freed before the new string is attached.
  if (n > 0) {
    skin_free_method_list(record);
    // Zeroed memory matters here: the reversed bit is or-ed into flags below, and fields not set
    // here must start as zero.
    auto* s = static_cast<CMP_STRING_s*>(SM_calloc(1, sizeof(CMP_STRING_s)));
    s->num_curves = n;
    // The record takes over the curve array, so it must be released from the holder or it would be
    // freed at the end of this function.
    s->curves = tags.release();
    s->directions = static_cast<int*>(SM_alloc(static_cast<size_t>(n) * sizeof(int)));
    // Each curve keeps its own direction as 1; a reversed flow is stored once for the whole string
    // in flags. For [Reverse, a, b] the directions are {1, 1} and the reversed bit is set.
    for (int i = 0; i < n; ++i) s->directions[i] = 1;
    if (flow < 0) s->flags |= CMP_STRING_reversed;
    record->string = s;
  }
  return flow;
}

// The curve of the section with the point at one of its ends.
bool skin_find_endpoint_curve(int count, const tag_t* curves, const double point[3], double tolerance, tag_t* curve,
                       int* end) {
  // Distances are compared squared, which avoids a root. With a tolerance of 0.01 the limit is
  // 0.0001, and a point exactly at the tolerance still matches.
  const double t2 = tolerance * tolerance;
  for (int i = 0; i < count; ++i) {
    *curve = curves[i];
    double s[3], e[3];
    // A curve whose end points cannot be had stops the search at once, even if a later curve would
    // match. The curve output is written before each test, so after a false result it does not
    // hold a match.
    if (!CMP_ask_endpoints_of_gref(curves[i], nullptr, s, e)) return false;
    const auto d2 = [&](const double* q) {
      double sum = 0;
      for (int k = 0; k < 3; ++k) sum += (point[k] - q[k]) * (point[k] - q[k]);
      return sum;
    };
    // The start is tested before the end and curves in order, so a joint shared by two curves goes
    // to the earlier one, and a closed curve reports end 0.
    if (d2(s) <= t2) {
      *end = 0;
      return true;
    }
    if (d2(e) <= t2) {
      *end = 1;
      return true;
    }
  }
  return false;
}

// Profiles as strings: counts, flows and the curves one after another.
void skin_profiles_to_strings(int n, CM_profile* const* profiles, int* count, int** counts, tag_t** tags, int** flows) {
  *count = n;
  *counts = nullptr;
  *tags = nullptr;
  *flows = nullptr;
  // The outputs are nulled first, so a caller can free them in any case, also when there are no
  // profiles.
  if (n <= 0) {
    *count = 0;
    return;
  }
  // The counts and flows stay in holders until the end, so they are freed if asking a profile's
  // curves raises part way through.
  Vorn::PoolArray<int> c(static_cast<int*>(SM_alloc(static_cast<size_t>(n) * sizeof(int))));
  Vorn::PoolArray<int> f(static_cast<int*>(SM_alloc(static_cast<size_t>(n) * sizeof(int))));
  std::vector<tag_t> all;
  for (int i = 0; i < n; ++i) {
    int k = 0, flow = 1;
    Vorn::PoolArray<tag_t> t;
    skin_profile_ask_curves(profiles[i], &k, t.out(), &flow);
    c[i] = k;
    f[i] = flow;
    // Curves of all profiles lie in one array, split by the counts: profiles with {a, b} and {c}
    // give counts {2, 1} and tags {a, b, c}. A profile without curves keeps its place with count
    // 0.
    for (int j = 0; j < k; ++j) all.push_back(t[j]);
  }
  // With profiles but no curves at all the tags stay null while counts and flows are still
  // returned, so readers must go by the counts.
  if (!all.empty()) {
    *tags = static_cast<tag_t*>(SM_alloc(all.size() * sizeof(tag_t)));
    std::memcpy(*tags, all.data(), all.size() * sizeof(tag_t));
  }
  *counts = c.release();
  *flows = f.release();
}

// Picks the guides or the sections of the parameters, in index order; entries are passed on as
// found, and later steps accept null among them.
std::vector<CM_profile*> ProfilesOf(SKIN_PARMS* p, bool guides) {
  std::vector<CM_profile*> out;
  const int n = guides ? skin::GuideCount(p) : skin::SectionCount(p);
  for (int i = 0; i < n; ++i) out.push_back(guides ? skin::Guide(p, i) : skin::Section(p, i));
  return out;
}

}  // namespace skin_rules

using namespace skin_rules;

extern "C" {

// --- codes to names ------------------------------------------------------------

int SKIN_PARMS__ask_alignment(int code, InstanceValue* value) {
  return AskName(kAlignment, code, value, "Unknown alignment type '%d' returned by SKIN_ask_alignment_method");
}
int SKIN_PARMS__ask_interpolation(int code, InstanceValue* value) {
  return AskName(kInterpolation, code, value,
                 "Unknown interpolation type '%d' returned by SKIN_ask_interpolation_method");
}
int SKIN_PARMS__ask_patch(int code, InstanceValue* value) {
  return AskName(kPatchAsk, code, value, "Unrecognized patch (%d) found in feature parms");
}
int SKIN_PARMS__ask_status(int code, InstanceValue* value) {
  return AskName(kStatus, code, value, "Unrecognized Status (%d) found in feature parms.");
}
int SKIN_PARMS__ask_emphasis(int code, InstanceValue* value) {
  const char* name = NameOf(kEmphasisAsk, code);
  if (!name) ERROR_internal(kSkinRulesSource, __LINE__, "%s", "Unrecognized Emphasis Method found in feature parms");
  return WriteName(value, name);
}

int SKIN_PARMS__ask_end_point_method(bool first, bool last, InstanceValue* value) {
  // Two flags replace a code here, so no combination can fail: true and false give
  // "First_Primary_String", true and true give "Both".
  return WriteName(value, first && last ? "Both" : first ? "First_Primary_String" : last ? "Last_Primary_String" : "None");
}

int SKIN_PARMS__ask_creation_method(bool has_primary, bool has_cross, int kind, int word, int version,
                                    InstanceValue* value) {
  // A word below 10 means no creation method, whatever the kind, so this test precedes the checks
  // on kind and version.
  if (word < 10) return WriteName(value, "None");
  if (kind == 3) {
    if (version < 3)
      ERROR_internal(kSkinRulesSource, __LINE__, "Unrecognized Creation Method (%d) with specified method (%d)", word, kind);
    return WriteName(value, has_primary ? "User_Template" : "System_Template");
  }
  // For kind 2 the word follows from which templates exist. A primary without a cross gives
  // "Primary_Template"; neither gives "System_Template".
  if (kind == 2)
    return WriteName(value, has_primary && has_cross ? "Primary_Cross_Template"
                            : has_primary            ? "Primary_Template"
                            : has_cross              ? "Cross_Template"
                                                     : "System_Template");
  // No return follows, so the function relies on ERROR_internal not coming back. The same holds
  // for the converters further down.
  ERROR_internal(kSkinRulesSource, __LINE__, "Unrecognized Creation Method (%d) with specified method (%d)", word, kind);
}

int SKIN_PARMS__ask_degree(int degree, InstanceValue* value) {
  // The range is checked before the type of the value, so a bad degree is an error even if the
  // value could not take it.
  if (degree < 0 || degree > 2147483600) ERROR_internal(kSkinRulesSource, __LINE__, "Invalid degree (%d) found in feature parms", degree);
  auto* v = value ? dynamic_cast<Vorn::IM::IntegerInstanceValue*>(value) : nullptr;
  if (!v) return KLINK_ERR_bad_value;
  v->Set(degree);
  return 0;
}

int SKIN_PARMS__ask_spline_points(int flag, InstanceValue* value) {
  auto* v = value ? dynamic_cast<Vorn::IM::BooleanInstanceValue*>(value) : nullptr;
  if (!v) return KLINK_ERR_bad_value;
  v->Set(flag != 0);
  return 0;
}

int SKIN_PARMS__ask_direction(SKIN_PARMS* parms, int alignment, InstanceValue* value) {
  auto* v = value ? dynamic_cast<Vorn::IM::VectorInstanceValue*>(value) : nullptr;
  if (!v) return KLINK_ERR_bad_value;
  double d[3] = {0, 0, 0};
  // The direction is stored in the first three expressions and has meaning for Distance (3) and
  // Angles (4). Other alignments answer a zero vector and never read the expressions.
  if (alignment == 3 || alignment == 4)
    for (int i = 0; i < 3; ++i) d[i] = skin::ExpValue(parms, i);
  v->Set(d);
  return 0;
}

int SKIN_PARMS__ask_point(SKIN_PARMS* parms, int alignment, InstanceValue* value) {
  auto* v = value ? dynamic_cast<Vorn::IM::PointInstanceValue*>(value) : nullptr;
  if (!v) return KLINK_ERR_bad_value;
  double d[3] = {0, 0, 0};
  // Expressions 3 to 5 hold the point, behind the direction in 0 to 2, and are used for Angles (4)
  // alone.
  if (alignment == 4)
    for (int i = 0; i < 3; ++i) d[i] = skin::ExpValue(parms, 3 + i);
  v->Set(d);
  return 0;
}

int SKIN_PARMS__ask_tolerances(SKIN_PARMS* parms, InstanceValue* value) {
  const double t[3] = {skin::Tol(parms, 0), skin::Tol(parms, 1), skin::Tol(parms, 2)};
  return KLINK_set_numbers_of_list(value, 3, t);
}

int SKIN_PARMS__ask_body_type(SKIN_PARMS* parms, InstanceValue* value) {
  return AskName(kBodyType, SKIN_ask_body_type(parms), value, "Illegal body type '%d' returned by SKIN_ask_body_type");
}

int SKIN_PARMS__ask_operation(SKIN_PARMS* parms, InstanceValue* value) {
  FEATURE_RECORD* record = RecordOf(parms);
  // Record and link may each be missing. The operation is then still set, with a null instance or
  // a sign of 0 in their place.
  Vorn::KLINK_feat* link = record ? KLINK_ask_klink_of_object(record) : nullptr;
  return KLINK_set_operation_of_value(link ? link->ask_instance() : nullptr, 0, value, record ? record->sign : 0);
}

int SKIN_PARMS__ask_profile(int n, CM_profile* const* profiles, InstanceValue* value) {
  // One sublist is made per profile, including those without curves, so the position of a sublist
  // always equals the profile's index.
  const std::vector<Vorn::IM::ListInstanceValue*> sublists = skin_klink_make_sublists(n, value);
  for (size_t i = 0; i < sublists.size(); ++i) SetProfileString(sublists[i], profiles[i]);
  // With a value that is no list the loop above has nothing to do, and this test turns that into
  // an error code. Zero profiles with a proper list count as success.
  return AsList(value) ? 0 : KLINK_ERR_bad_value;
}
int SKIN_PARMS__ask_trajectory(int n, CM_profile* const* profiles, InstanceValue* value) {
  return SKIN_PARMS__ask_profile(n, profiles, value);
}

int SKIN_PARMS__ask_spine(CM_profile* profile, InstanceValue* value) {
  // A missing spine is no error: the value stays untouched and 0 is returned.
  if (profile) SetProfileString(value, profile);
  return 0;
}

int SKIN_PARMS__ask_orient_template(CM_profile* profile, InstanceValue* value) {
  int n = 0, flow = 1;
  Vorn::PoolArray<tag_t> tags;
  skin_profile_ask_curves(profile, &n, tags.out(), &flow);
  // Unlike a string, a template is given as bare tags; the flow is asked because the call needs
  // the argument, and then dropped.
  return n > 0 ? KLINK_set_tags_of_rule(value, n, tags.get()) : 0;
}
int SKIN_PARMS__ask_scale_template(CM_profile* profile, InstanceValue* value) {
  return SKIN_PARMS__ask_orient_template(profile, value);
}

int SKIN_PARMS__ask_aligment_points(FEATURE_RECORD* record, int n, CM_profile* const* profiles, InstanceValue* value) {
  const std::vector<Vorn::IM::ListInstanceValue*> sublists = skin_klink_make_sublists(n, value);
  for (size_t i = 0; i < sublists.size(); ++i) {
    CM_profile* p = profiles[i];
    // Both lengths are taken as 0 for a null profile, which then gives an empty set of points.
    const int points = p ? OM_vask_array_length(p, CM_profile::align_indexAttId) : 0;
    const int grefs = p ? OM_vask_array_length(p, CM_profile::grefAttId) : 0;
    std::vector<double> xyz;
    for (int k = 0; k < points; ++k) {
      const int index = OM_ask_int_elem(p, CM_profile::align_indexAttId, k);
      const double parm = OM_ask_real_elem(p, CM_profile::align_parmsAttId, k);
      double s[3], e[3];
      // Stored indices count from 1, hence the range 1 to grefs and the index - 1 in the lookup.
      // With 4 grefs, index 4 reads element 3 and index 0 is an error.
      if (index < 1 || index > grefs ||
          !CMP_ask_endpoints_of_gref(OM_ask_tag_elem(p, CM_profile::grefAttId, index - 1), record, s, e))
        ERROR_internal(kSkinRulesSource, __LINE__, "%s", "Cannot extract endpoints from grefs in profile");
      // The parameter is cut to its whole part, so it chooses an end and does not interpolate: 0.0
      // and 0.7 give the start point, 1.0 gives the end point.
      const double* at = std::fabs(std::trunc(parm)) > 1e-10 ? e : s;
      for (int c = 0; c < 3; ++c) xyz.push_back(at[c]);
    }
    KLINK_set_points_of_list(sublists[i], points, xyz.data());
  }
  return AsList(value) ? 0 : KLINK_ERR_bad_value;
}

int SKIN_PARMS__ask_orientation(SKIN_PARMS* parms, CM_profile* orient, InstanceValue* value) {
  skin_method_list m{};
  SKIN_ask_orientation_method(parms, orient, &m);
  // Frees the method list on each way out, including an error raised while the answer is built.
  // The list is zeroed above, so it is well defined from the start.
  struct Free {
    skin_method_list* m;
    ~Free() { skin_free_method_list(m); }
  } free_m{&m};
  switch (m.method) {
    case 1: {
      InstanceValue* face = nullptr;
      // A face is given for exactly one gref that resolves to an object. Otherwise the item stays
      // null and the list holds just the name.
      if (orient && OM_vask_array_length(orient, CM_profile::grefAttId) == 1)
        if (Vorn::CM_reference* ref = CMP_ask_cm_object(OM_ask_tag_elem(orient, CM_profile::grefAttId, 0)))
          face = KLINK_create_face_value(ref->GetTag());
      SetNameAnd(value, "Orientation_Face", face);
      break;
    }
    case 2:
      SetNameAnd(value, "Orientation_Vector", Vorn::IM::VectorInstanceValue::Create(m.values));
      break;
    case 3: {
      Vorn::IM::ListInstanceValue* string = Vorn::IM::ListInstanceValue::Create();
      // The curves are taken from the orientation profile, not from the string in the method list.
      SetProfileString(string, orient);
      SetNameAnd(value, "Orientation_Curve", string);
      break;
    }
    case 4:
      // A fixed orientation has no data, so the null item leaves a list of one name.
      SetNameAnd(value, "Orientation_Fixed", nullptr);
      break;
    default:
      break;
  }
  return 0;
}

int SKIN_PARMS__ask_scaling(const skin_method_list* method, InstanceValue* value) {
  // A null method is treated as 0, which matches no case, so the value stays as it is and 0 is
  // returned.
  switch (method ? method->method : 0) {
    case 1:
      SetNameAnd(value, "Scale_Constant", Vorn::IM::NumberInstanceValue::Create(method->values[0]));
      break;
    case 3: {
      Vorn::IM::ListInstanceValue* string = Vorn::IM::ListInstanceValue::Create();
      // Without a string the inner list stays empty but is still appended behind the name.
      if (const CMP_STRING_s* s = method->string)
        skin_klink_set_string_list(string, s->num_curves, s->curves,
                      SKIN_PARMS__convert_flow_to_token((s->flags & CMP_STRING_reversed) ? -1 : 1));
      SetNameAnd(value, "Scale_Curve", string);
      break;
    }
    case 7:
      SetNameAnd(value, "Scale_Uniform", nullptr);
      break;
    default:
      break;
  }
  return 0;
}

int SKIN_CONSTR_feature_parms__ask_constrained(SKIN_CONSTR_feature_parms* parms, InstanceValue* value) {
  using C = SKIN_CONSTR_feature_parms;
  // The number of slots depends on the kind of feature and not on the array lengths, which may be
  // shorter.
  const int slots = SKIN_ask_constraint_size(skin::Kind(parms));
  const int n_fref = OM_vask_array_length(parms, C::frefAttId);
  // Slots past the arrays' ends (parameters that never had constraints) hold none.
  const int n_types = OM_vask_array_length(parms, C::ctypeAttId), n_counts = OM_vask_array_length(parms, C::numfAttId);
  struct Slot {
    int type, first, count;
  };
  std::vector<Slot> reported;
  // A slot's faces start behind those of every slot before it.
  int first = 0;
  for (int k = 0; k < slots; ++k) {
    const int type = k < n_types ? OM_ask_int_elem(parms, C::ctypeAttId, k) : 0;
    const int count = k < n_counts ? OM_ask_int_elem(parms, C::numfAttId, k) : 0;
    if (type != 0 && count != 0) reported.push_back({type, first, count});
    // The start moves on even for slots that are not reported. Types {1, 0, 2} with counts {2, 1,
    // 3} report faces from 0 (two) and from 3 (three); leaving out the middle slot would shift the
    // last group by one face.
    first += std::max(count, 0);
  }
  // Nothing constrained is a success with the value untouched, so the value's kind is not checked
  // in this case.
  if (reported.empty()) return 0;
  const std::vector<Vorn::IM::ListInstanceValue*> sublists = skin_klink_make_sublists(static_cast<int>(reported.size()), value);
  for (size_t i = 0; i < sublists.size(); ++i) {
    const Slot& s = reported[i];
    const char* name = NameOf(kConstraintMethod, s.type);
    if (!name) ERROR_internal(kSkinRulesSource, __LINE__, "%s", "Uncognized Constraint Method Type found in feature parms");
    sublists[i]->Append(Vorn::IM::NameInstanceValue::Create(name));
    for (int f = s.first; f < s.first + s.count; ++f) {
      // An index past the face array is treated like a null face, so both end in the same internal
      // error and no read goes beyond the array.
      Vorn::OM::Object* face = f < n_fref ? OM_ask_pointer_elem(parms, C::frefAttId, f) : nullptr;
      if (!face) ERROR_internal(kSkinRulesSource, __LINE__, "%s", "Constraint face missing in feature parms");
      const tag_t tag = OM_ask_object_tag(face);
      sublists[i]->Append(Vorn::IM::ObjectInstanceValue::Create(1, &tag));
    }
  }
  return AsList(value) ? 0 : KLINK_ERR_bad_value;
}

int SKIN_CONSTR_feature_parms__ask_constraint_dir(SKIN_CONSTR_feature_parms* parms, InstanceValue* value) {
  const int lead = parms->lead;
  const int version = skin::Version(parms);
  // For kind 3 with a version from 40 to 50, both included, a lead of 100 carries the meaning of
  // code 2. This must come before the table, which has no row for 100.
  if (lead == 100 && skin::Kind(parms) == 3 && version >= 40 && version <= 50)
    return WriteName(value, "Normal_to_String");
  const char* name = NameOf(kConstraintDir, lead);
  if (!name) ERROR_internal(kSkinRulesSource, __LINE__, "%s", " Unrecognized Constraint Direction Type found in feature parms");
  return WriteName(value, name);
}

// --- names to codes -------------------------------------------------------------

void SKIN_PARMS__get_alignment(Vorn::OM::Object* instance, unsigned token, InstanceValue* value, int* code) {
  GetName(kAlignment, instance, token, value, code);
}
void SKIN_PARMS__get_interpolation(Vorn::OM::Object* instance, unsigned token, InstanceValue* value, int* code) {
  GetName(kInterpolation, instance, token, value, code);
}
void SKIN_PARMS__get_patch(Vorn::OM::Object* instance, unsigned token, InstanceValue* value, int* code) {
  GetName(kPatchGet, instance, token, value, code);
}
void SKIN_PARMS__get_status(Vorn::OM::Object* instance, unsigned token, InstanceValue* value, int* code) {
  GetName(kStatus, instance, token, value, code);
}
void SKIN_PARMS__get_emphasis(Vorn::OM::Object* instance, unsigned token, InstanceValue* value, int* code) {
  GetName(kEmphasisGet, instance, token, value, code);
}
void SKIN_PARMS__get_end_point_method(Vorn::OM::Object* instance, unsigned token, InstanceValue* value, int* code) {
  GetName(kEndPoint, instance, token, value, code);
}
void SKIN_PARMS__get_constraint_direction(Vorn::OM::Object* instance, unsigned token, InstanceValue* value,
                                          int* code) {
  GetName(kConstraintDir, instance, token, value, code);
}
int SKIN_PARMS__get_body_type(Vorn::OM::Object* instance, unsigned token, InstanceValue* value) {
  int code = -1;
  // The code is returned rather than written out, with -1 for a value that is no name.
  GetName(kBodyType, instance, token, value, &code);
  return code;
}

void SKIN_PARMS__get_creation_method(Vorn::OM::Object* instance, unsigned token, int kind, InstanceValue* value,
                                     int* code) {
  (void)instance;
  (void)token;
  *code = -1;
  const unsigned name = NameToken(value);
  if (!name) return;
  // A name missing from the table leaves -1 without any raise, unlike in GetName, so the caller
  // has to handle it.
  const auto find = [&](const auto& table) {
    for (const Named& n : table)
      if (Token(n.name) == name) *code = n.code;
  };
  // The kind must be known first, as the same word may belong to one table alone: "User_Template"
  // gives 2 for kind 3 but -1 for kind 2. Other kinds always give -1.
  if (kind == 3) find(kCreationThru);
  else if (kind == 2) find(kCreationMesh);
}

void SKIN_PARMS__get_tolerances(Vorn::OM::Object* instance, unsigned token, InstanceValue* value,
                                double tolerances[3]) {
  int n = 0;
  Vorn::PoolArray<double> numbers;
  KLINK_ask_numbers_of_rule(value, &n, numbers.out());
  // Fewer than three numbers are raised before the copy below would read past them; numbers beyond
  // the third are ignored.
  if (n < 3) KLINK_error_raise_on_n_values(instance, token, "Need three tolerances.");
  for (int i = 0; i < 3; ++i) tolerances[i] = numbers[i];
}

// Flows are 1 and -1, never 0. Anything else is an internal error and not a default direction.
unsigned SKIN_PARMS__convert_flow_to_token(int flow) {
  if (flow == 1) return Token("Forward");
  if (flow == -1) return Token("Reverse");
  ERROR_internal(kSkinRulesSource, __LINE__, "Unrecognized flow (%d) passed to SKIN_PARMS__convert_flow_to_token.", flow);
}

// Inverse of the function above. The unset marker of SKIN_PARMS__extract_curves_and_tokens is
// neither of the two tokens, so it must be filtered out before it is passed here.
int SKIN_PARMS__convert_token_to_flow(unsigned token) {
  if (token == Token("Forward")) return 1;
  if (token == Token("Reverse")) return -1;
  ERROR_internal(kSkinRulesSource, __LINE__, "Expecting '%s' or '%s', but receive unsupported '%s'", "Forward", "Reverse",
                 Text(token));
}

int SKIN_PARMS__convert_token_to_constraint_method(unsigned token) {
  if (token == Token("Tangency")) return 1;
  if (token == Token("Curvature")) return 2;
  ERROR_internal(kSkinRulesSource, __LINE__, "Expecting '%s' or '%s', but receive unsupported '%s'", "Tangency", "Curvature",
                 Text(token));
}

void SKIN_PARMS__get_curves_and_token_from_list(Vorn::OM::Object* instance, unsigned token, InstanceValue* value,
                                                int* count, tag_t** tags, unsigned* flow) {
  *count = 0;
  *tags = nullptr;
  const Items items(instance, token, value);
  // An empty list returns before the flow is written, so the caller's preset value survives.
  if (items.n == 0) return;
  // One item is the flow name, hence one tag fewer than items: [Forward, a, b] needs room for two.
  // The name test below keeps this true, as a curve before the name raises before it is stored.
  const int n = items.n - 1;
  Vorn::PoolArray<tag_t> out(n > 0 ? static_cast<tag_t*>(SM_alloc(static_cast<size_t>(n) * sizeof(tag_t))) : nullptr);
  int k = 0;
  bool named = false;
  for (int j = 0; j < items.n; ++j) {
    InstanceValue* item = items[j];
    if (const unsigned name = NameToken(item)) {
      // A second name is an error wherever it stands, so a list holds one flow at most.
      if (named) KLINK_error_raise_on_value(instance, token, "Unexpected name '%s' in list item '%d'", Text(name), j);
      named = true;
      *flow = name;
      continue;
    }
    if (!dynamic_cast<Vorn::IM::ObjectInstanceValue*>(item))
      KLINK_error_raise_on_value(instance, token, "Unexpected type '%s' found in list member '%d'", ClassNameOf(item),
                                 j);
    // The flow name has to precede the curves. A list that starts with a curve is raised at item
    // 0.
    if (!named) KLINK_error_raise_on_value(instance, token, "Unexpected Instance or hostpointer in list item '%d'", j);
    Vorn::OM::Object* object = KLINK_ask_object_of_value(item);
    if (!object) ERROR_internal(kSkinRulesSource, __LINE__, "%s", "Instance has no WB object.");
    out[k++] = OM_ask_object_tag(object);
  }
  *count = k;
  *tags = k > 0 ? out.release() : nullptr;
}

void SKIN_PARMS__extract_curves_and_tokens(Vorn::OM::Object* instance, unsigned token, InstanceValue* value, int* n,
                                           int** counts, tag_t** tags, unsigned** flows) {
  *n = 0;
  *counts = nullptr;
  *tags = nullptr;
  *flows = nullptr;
  const Items items(instance, token, value);
  if (items.n == 0) return;
  const size_t m = static_cast<size_t>(items.n);
  Vorn::PoolArray<int> c(static_cast<int*>(SM_alloc(m * sizeof(int))));
  Vorn::PoolArray<unsigned> f(static_cast<unsigned*>(SM_alloc(m * sizeof(unsigned))));
  std::vector<tag_t> all;
  for (int i = 0; i < items.n; ++i) {
    int k = 0;
    Vorn::PoolArray<tag_t> t;
    // Marks a sublist that named no flow. The call below overwrites it when a name is found, so an
    // empty sublist keeps the marker along with a count of 0.
    f[i] = static_cast<unsigned>(-1);
    SKIN_PARMS__get_curves_and_token_from_list(instance, token, items[i], &k, t.out(), &f[i]);
    // The same layout as in skin_profiles_to_strings, but with flow tokens in place of 1 and -1.
    c[i] = k;
    for (int j = 0; j < k; ++j) all.push_back(t[j]);
  }
  if (!all.empty()) {
    *tags = static_cast<tag_t*>(SM_alloc(all.size() * sizeof(tag_t)));
    std::memcpy(*tags, all.data(), all.size() * sizeof(tag_t));
  }
  *n = items.n;
  *counts = c.release();
  *flows = f.release();
}

void SKIN_PARMS__get_orientation(Vorn::OM::Object* instance, unsigned token, InstanceValue* value,
                                 skin_method_list* method) {
  const Items items(instance, token, value);
  const unsigned name = items.n > 0 ? NameToken(items[0]) : 0u;
  // An empty list and a list that does not begin with a name are both refused here, so the
  // comparisons below always have a real name.
  if (!name) KLINK_error_raise_on_n_values(instance, token, "Unexpected empty list.");
  if (name == Token("Orientation_Face")) {
    if (items.n != 2) KLINK_error_raise_on_value(instance, token, "'%s' need a Face", Text(name));
    method->method = 1;
    // The method is set even when the value has no object; the face field then keeps what it held
    // before.
    if (Vorn::OM::Object* face = KLINK_ask_object_of_value(items[1]))
      method->face = KLINK_ask_external_wb_object(OM_ask_object_tag(face));
  } else if (name == Token("Orientation_Vector")) {
    if (items.n != 2) KLINK_error_raise_on_value(instance, token, "'%s' need a vector", Text(name));
    auto* v = dynamic_cast<Vorn::IM::VectorInstanceValue*>(items[1]);
    if (!v)
      KLINK_error_raise_on_list_item_value_type(instance, token, "Vector", ClassNameOf(items[1]),
                                                "Expect a vector for '%s'", Text(name));
    method->method = 2;
    for (int i = 0; i < 3; ++i) method->values[i] = v->Value()[i];
  } else if (name == Token("Orientation_Curve")) {
    if (items.n < 2) KLINK_error_raise_on_value(instance, token, "'%s' needs value", Text(name));
    // The string is built before the method code is set, because building it frees the record's
    // old contents. The returned flow is not needed, as the string carries it in its reversed bit.
    skin_method_string_from_list(instance, token, items[1], method);
    method->method = 3;
  } else if (name == Token("Orientation_Fixed")) {
    // Further items behind this name are not looked at.
    method->method = 4;
  } else {
    KLINK_error_raise_on_value(instance, token, "Unrecognized name '%s'.", Text(name));
  }
}

void SKIN_PARMS__get_scaling(Vorn::OM::Object* instance, unsigned token, InstanceValue* value,
                             skin_method_list* method) {
  const Items items(instance, token, value);
  const unsigned name = items.n > 0 ? NameToken(items[0]) : 0u;
  if (!name) KLINK_error_raise_on_n_values(instance, token, "Unexpected empty list.");
  if (name == Token("Scale_Constant")) {
    if (items.n < 2) KLINK_error_raise_on_value(instance, token, "Need a value for '%s'", Text(name));
    method->method = 1;
    // The whole list is passed with index 1, the item behind the name.
    KLINK_ask_number_of_rule(value, 1, &method->values[0]);
  } else if (name == Token("Scale_Curve")) {
    if (items.n < 2) KLINK_error_raise_on_value(instance, token, "Need a value for '%s'", Text(name));
    skin_method_string_from_list(instance, token, items[1], method);
    method->method = 3;
  } else if (name == Token("Scale_Uniform")) {
    method->method = 7;
  } else {
    KLINK_error_raise_on_value(instance, token, "Unrecognized name '%s'", Text(name));
  }
}

// Frees the per-section arrays before the outer ones that point to them. Either outer pointer may
// be null, which the destructor of Held relies on after a successful read.
void skin_free_alignment_points(int sections, tag_t** point_curves, int** point_ends) {
  for (int i = 0; i < sections; ++i) {
    if (point_curves) SM_free(point_curves[i]);
    if (point_ends) SM_free(point_ends[i]);
  }
  SM_free(point_curves);
  SM_free(point_ends);
}

void SKIN_PARMS__extract_alignment_points(Vorn::OM::Object* instance, unsigned token, InstanceValue* value,
                                          double tolerance, int sections, const int* counts,
                                          const tag_t* const* curves, int* points, tag_t*** point_curves,
                                          int*** point_ends) {
  *points = 0;
  *point_curves = nullptr;
  *point_ends = nullptr;
  const Items lists(instance, token, value);
  if (lists.n == 0) return;
  // One sublist per section is required, since sublist i is matched against the curves of section
  // i. An entirely empty list was accepted above as having no points.
  if (lists.n != sections) KLINK_error_raise_on_value(instance, token, "The list must contains %d sublists", sections);
  // Held until every point is read: a raise frees what was made.
  struct Held {
    int n;
    tag_t** c;
    int** e;
    ~Held() { skin_free_alignment_points(n, c, e); }
  } held{sections, static_cast<tag_t**>(SM_calloc(static_cast<size_t>(sections), sizeof(tag_t*))),
         static_cast<int**>(SM_calloc(static_cast<size_t>(sections), sizeof(int*)))};
  int per = 0;
  for (int i = 0; i < sections; ++i) {
    const Items items(instance, token, lists[i]);
    // The first sublist sets the number of points and the others must agree, because a single
    // count is returned for all sections.
    if (i == 0) per = items.n;
    else if (items.n != per)
      KLINK_error_raise_on_value(instance, token, "%s", "All sublists does not contains same number of points");
    // With empty sublists the inner arrays stay null from the zeroed allocation, so the result is
    // zero points with outer arrays that still need freeing.
    if (per == 0) continue;
    held.c[i] = static_cast<tag_t*>(SM_alloc(static_cast<size_t>(per) * sizeof(tag_t)));
    held.e[i] = static_cast<int*>(SM_alloc(static_cast<size_t>(per) * sizeof(int)));
    for (int j = 0; j < per; ++j) {
      auto* point = dynamic_cast<Vorn::IM::PointInstanceValue*>(items[j]);
      // A point must lie within the tolerance of an end of a curve in its own section. What is
      // stored is that curve and end (0 start, 1 end), not the coordinates.
      if (!point || !skin_find_endpoint_curve(counts[i], curves[i], point->Value(), tolerance, &held.c[i][j], &held.e[i][j]))
        KLINK_error_raise_on_value(instance, token, "%s", "Element in sublists is not endpoint of section objects");
    }
  }
  *points = per;
  *point_curves = std::exchange(held.c, nullptr);
  *point_ends = std::exchange(held.e, nullptr);
}

// --- strings of a record ----------------------------------------------------

void SKIN_PARMS__get_profiles_from_frec(FEATURE_RECORD* record, int* n, int** counts, tag_t** tags, int** flows) {
  SKIN_PARMS* p = skin::ParmsOf(record);
  // A record without skin parameters is handled as one without profiles: all outputs are null and
  // the count is 0.
  const std::vector<CM_profile*> profiles = p ? ProfilesOf(p, false) : std::vector<CM_profile*>{};
  skin_profiles_to_strings(static_cast<int>(profiles.size()), profiles.data(), n, counts, tags, flows);
}

void SKIN_PARMS__get_trajectory_from_frec(FEATURE_RECORD* record, int* n, int** counts, tag_t** tags, int** flows) {
  SKIN_PARMS* p = skin::ParmsOf(record);
  const std::vector<CM_profile*> profiles = p ? ProfilesOf(p, true) : std::vector<CM_profile*>{};
  skin_profiles_to_strings(static_cast<int>(profiles.size()), profiles.data(), n, counts, tags, flows);
}

void SKIN_PARMS__get_spine_from_frec(FEATURE_RECORD* record, int* n, int** counts, tag_t** tags, int** flows) {
  SKIN_PARMS* p = skin::ParmsOf(record);
  CM_profile* spine = p ? skin::Spine(p) : nullptr;
  // The single pointer serves as an array of one. With no spine the count is 0, so the null
  // pointer is never read.
  skin_profiles_to_strings(spine ? 1 : 0, &spine, n, counts, tags, flows);
}

void skin_profile_ask_curves(CM_profile* profile, int* n, tag_t** tags, int* flow) {
  *n = 0;
  *tags = nullptr;
  *flow = 1;
  if (!profile) return;
  CMP_ask_profile_direction(profile, flow);
  std::vector<tag_t> found;
  skin::List sketches;
  // Sketches are asked first and plain curves just when there are none, so a profile is described
  // by one or the other and never by a mix.
  CMP_ask_data(7, profile, sketches.slot());
  for (int v : sketches.values()) found.push_back(static_cast<tag_t>(v));
  if (!found.empty()) {
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(found[0], &type, &subtype);
    // Just the first entry is checked, and this comes before the lookup of its owner, which is
    // made from the same tag.
    if (type != RM_type_sketch)
      ERROR_raise(kSkinRulesSource, __LINE__, kSketchMissing, "%s", "A Sketch was expected but not found\n");
    // The sketch's tag is replaced by that of the feature record found for it; without such a
    // record the sketch's own tag stays.
    if (FEATURE_RECORD* owner = frec_by_eid(found[0])) found[0] = owner->GetTag();
  } else {
    skin::List curves;
    CMP_ask_data(1, profile, curves.slot());
    for (int v : curves.values()) found.push_back(static_cast<tag_t>(v));
  }
  if (found.empty()) return;
  *tags = static_cast<tag_t*>(SM_alloc(found.size() * sizeof(tag_t)));
  // The caller receives a plain allocated copy and must free it, which the pool arrays above do.
  // The count is set last, together with tags that are not null.
  std::memcpy(*tags, found.data(), found.size() * sizeof(tag_t));
  *n = static_cast<int>(found.size());
}

}  // extern "C"
